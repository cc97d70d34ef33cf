#include "tools/ToolFactory.h"

#include "tools/Sketcher.h"

CSketcherFactory::CSketcherFactory() : m_fallback(GetViewToolFactory()) { SetViewToolFactory(this); }

CSketcherFactory::~CSketcherFactory() {
  if (GetViewToolFactory() == this) SetViewToolFactory(m_fallback);
}

std::unique_ptr<CViewSketcher> CSketcherFactory::CreateSketcher(UINT toolId, const SketcherArgs& args) {
  static constexpr int kConstrainedSteps[] = {90, 45, 30, 15, 5};
  switch (toolId) {
    case 41004:
      return std::make_unique<CLineSketcher>();
    case 41005: case 41006: case 41007: case 41008: case 41009:
      return std::make_unique<CConstrLineSketcher>(kConstrainedSteps[toolId - 41005]);
    case 41017:
      return std::make_unique<CRectSketcher>(1);
    case 41018:
      return std::make_unique<CRectSketcher>(0);
    case 41019: case 41020: case 41021: case 41022:
      return std::make_unique<CRegPolySketcher>(static_cast<int>(toolId - 41019), 0);
    case 41023: case 41024: case 41025:
      return std::make_unique<CRndRectSketcher>(static_cast<int>(41025 - toolId));
    case 41036:
      return std::make_unique<CPolySketcher>(true);
    case 41037:
      return std::make_unique<CPolySketcher>(false);
    case 41047: case 41048:
      return std::make_unique<CStarSketcher>(static_cast<int>(toolId - 41047), 0, -1);
    case 41154: case 41158:
      return std::make_unique<CRefLineSketcher>();
    case ID_EDIT_CIRCULAR_DUPLICATE: case ID_ARRANGE_ROTATE_OPTIONS:
      return std::make_unique<CRefPointSketcher>();
    default:
      return m_fallback ? m_fallback->CreateSketcher(toolId, args) : nullptr;
  }
}

std::unique_ptr<CViewEditContext> CSketcherFactory::CreateEditContext(EditContextKind kind) {
  return m_fallback ? m_fallback->CreateEditContext(kind) : nullptr;
}
