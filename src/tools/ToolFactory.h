#pragma once
// The drawing view's tools: the sketcher of each palette tool and of the commands that ask
// for a gesture. Rows not built here go to the factory that was installed before, if any.

#include "view/ViewTools.h"

class CSketcherFactory : public CViewToolFactory {
 public:
  // Installs itself in place of the current factory, which serves the other rows.
  CSketcherFactory();
  ~CSketcherFactory() override;
  std::unique_ptr<CViewSketcher> CreateSketcher(UINT toolId, const SketcherArgs& args) override;

 private:
  CViewToolFactory* m_fallback;
};

// Ids of the commands whose gesture is a clicked reference point.
constexpr UINT ID_EDIT_CIRCULAR_DUPLICATE = 40208;
constexpr UINT ID_ARRANGE_ROTATE_OPTIONS = 40608;
