#pragma once
// A drawing view for shape tests: a headless window with the base mapper (one drawing unit a
// pixel), answers that a test sets, and a record of every service the shapes call. It is its
// own document too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dimensions/DimUnit.h"
#include "geometry/Mapper.h"
#include "platform/afx/Wnd.h"
#include "render/TextParams.h"
#include "shapes/ShapeView.h"
#include "support/FakeUnitsDocument.h"
#include "support/UiTestSupport.h"

class CFakeShapeView : public CShapeView, public CShapeDocument {
 public:
  // The window's client area is (0, 0)-(width, height), shown at that place on the screen.
  explicit CFakeShapeView(int width = 200, int height = 200);
  ~CFakeShapeView() override;

  CMapper* GetMapper() override { return mapperInUse ? mapperInUse : &mapper; }
  CRenderDocument* GetRenderDocument() override { return nullptr; }
  CShapeDocument* GetShapeDocument() override { return this; }
  CWnd* GetViewWnd() override { return &window; }
  void PrepareViewDC(CDC* dc) override;

  void UpdateShowSize(int field, int labelKind, Fixed value) override;
  void ClearShowSize() override;
  void InvalidateShape(CKVShape* shape, bool wide) override;
  bool SelectShape(CKVShape* shape, bool add, bool withoutLabel) override;
  void DeselectShape(CKVShape* shape, bool withLabel) override;
  CLinkVertexList* GetActiveLinkVertexList() override { return links; }
  // Records the call; `linkedWhole` for key -3, else none.
  bool FindLinkedShape(CKVShape* shape, int key, CKVShape*& other) override;
  // Records the call and rounds the magnitude to the nearest multiple of the step.
  void RoundToStep(Fixed& value, const LongRatio& step) override;
  void SnapToGrid(Fixed& length) override;
  void SnapPoint(LongPoint& point, bool flag) override;
  // Into `pages`.
  bool ClampToDrawing(LongPoint& point) override;
  bool IsInsideDrawing(const LongPoint& point) override;
  // Records the call, lets 50 ms pass (so that scripted input comes due while a drag scrolls
  // by itself) and moves the scroll origin by `scrollStep`.
  void AutoScroll(POINT clientPoint, bool flag) override;
  void GetScrollOrigin(POINT& origin, bool flag) override;
  void GetRulerOffset(POINT& offset) override { offset = rulerOffset; }
  void GetDrawingAreaSize(SIZE& size) override { size = drawingArea; }
  bool UpdateCursorPosition(POINT clientPoint, bool flag) override;
  void EndMouseTracking(bool restoreArrow) override;
  void SetCursorPrompt(UINT stringId) override;
  void ShowDragImage(bool show) override;
  void ShowCursorFeedback(bool show, bool flag) override;
  void DragImageShowNolock(bool show) override;

  // Records the call; true.
  bool ActiveLayerContainsShape(CKVShape* shape) override;
  int GetZoomExponent() const override { return zoomExponent; }
  // Records the call.
  void SetZoomExponent(int exponent) override;
  // Records the call; the view keeps added shapes in `added` (owned by the test).
  void AddShape(CKVShape* shape, CKVShape* replaced) override;
  // Records the call, forgets and deletes the shape.
  void DeleteShape(CKVShape* shape) override;
  void GetActiveLayerScale(LongRatio& scale) override { scale = layerScale; }
  const CDimUnit& GetDimUnit() override { return dimUnit; }
  const TextParams& GetDefaultTextParams() override { return textParams; }
  const CUnitsDocument* GetUnitsDocument() const override { return &units; }
  // Records the choice; `gridStep` whatever it is.
  void GetGridStep(int choice, LongRatio& step) const override;

  // How many recorded calls start with the name ("SnapPoint", "AutoScroll(150,50").
  int Count(const std::string& prefix) const;

  CMapper mapper;
  CMapper* mapperInUse = nullptr;  // another mapper in place of `mapper` (not owned)
  CWnd window;
  // Answers.
  POINT scrollOrigin{0, 0};
  SIZE scrollStep{0, 0};
  POINT rulerOffset{0, 0};
  SIZE drawingArea;                // the window's client size unless set
  LongRect pages;                  // the page grid: (0, 0) to (1000, 1000) unless set
  std::function<void(LongPoint&)> snap;  // what SnapPoint does (nothing unless set)
  CLinkVertexList* links = nullptr;      // the active layer's links (none unless set)
  CKVShape* linkedWhole = nullptr;       // the shape tied to any shape as a whole (key -3)
  // The record: one entry per call, "Name(arguments)".
  mutable std::vector<std::string> calls;
  // State the calls leave.
  UINT cursorPrompt = 0;
  int zoomExponent = 0;
  int showSizeFields = 0;  // UpdateShowSize calls since the last ClearShowSize
  std::vector<CKVShape*> added;
  // What the document answers.
  LongRatio layerScale{1, 1};
  LongRatio gridStep{0, 1};
  CDimUnit dimUnit;
  TextParams textParams;
  FakeUnitsDocument units;  // feet and inches unless set
};

// A headless test with a fresh 200 x 200 view.
class ShapeViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = std::make_unique<CFakeShapeView>(200, 200);
  }
  void TearDown() override {
    view.reset();
    UiTest::TearDown();
  }

  std::unique_ptr<CFakeShapeView> view;
};
