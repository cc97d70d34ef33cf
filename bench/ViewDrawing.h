#pragma once
// A drawing of `count` mixed shapes in one layer, shown in a drawing view of 1640 x 1080 in a
// frame of its own, made once per size and kept to the end of the run (the documents outlive
// the benchmarks, not the program's static tables).

#include <map>
#include <memory>

#include "MainWindowBench.h"
#include "MixedShapes.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/PlatformUi.h"
#include "view/VellaraView.h"

struct BenchViewDrawing {
  std::unique_ptr<CVellaraDoc> doc;
  CFrameWnd* frame = nullptr;
  CVellaraView* view = nullptr;
};

// Fills `d` with `count` mixed shapes, then whatever `more` adds to the layer, and opens its
// view. `reserve` is the number of shapes `more` adds.
template <class More>
void OpenBenchViewDrawing(BenchViewDrawing& d, int count, More more, int reserve = 0) {
  EnsureBenchWidgets();
  d.doc = std::make_unique<CVellaraDoc>();
  d.doc->m_bAutoDelete = FALSE;
  d.doc->m_bUsesPrinter = false;
  d.doc->OnNewDocument();
  d.doc->SetScaleAndUnits(ScaleUnitsSettings{});
  // Pages enough for the shapes' 20,000 x 20,000 units.
  d.doc->m_pageSize = CVellaraDoc::kDefaultPageSize;
  d.doc->m_nPagesAcross = 36;
  d.doc->m_nPagesDown = count / 1000 * 20 / 780 + 1;
  CLayer* layer = d.doc->GetActiveLayer();
  layer->m_shapes.SetSize(0, count + reserve);
  for (int i = 0; i < count; ++i) layer->m_shapes.Add(MakeMixedShape(i));
  more(layer);
  d.doc->UpdateMaxZoom();

  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CVellaraView);
  context.m_pCurrentDoc = d.doc.get();
  d.frame = new CFrameWnd;
  d.frame->Create(nullptr, "Drawing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1640, 1080), nullptr, nullptr, 0, &context);
  d.view = static_cast<CVellaraView*>(d.frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
  d.frame->InitialUpdateFrame(d.doc.get(), TRUE);
}

inline BenchViewDrawing& BenchViewDrawingOf(int count) {
  static auto* drawings = new std::map<int, std::unique_ptr<BenchViewDrawing>>;
  auto& slot = (*drawings)[count];
  if (slot) return *slot;
  slot = std::make_unique<BenchViewDrawing>();
  OpenBenchViewDrawing(*slot, count, [](CLayer*) {});
  PlatformPumpUntilIdle();
  return *slot;
}
