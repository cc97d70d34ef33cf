#pragma once
// The drawing tools' fixture: a drawing in a real view with the tools' factory installed. The
// press that starts a tool is the view's, so a run takes it off the queue and tracks from it.

#include <gtest/gtest.h>

#include <memory>

#include "document/Layer.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "shapes/KVCircle.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"
#include "tools/ToolFactory.h"


inline LongPoint At(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class SketcherTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    factory = std::make_unique<CSketcherFactory>();
    NewDrawing(WithRulers());
    Open(800, 600);
    Grid(0, 1);
  }
  void TearDown() override {
    factory.reset();
    ViewTest::TearDown();
  }
  // The drawing shows no rulers unless a fixture asks for them.
  virtual bool WithRulers() const { return false; }

  POINT Client(const LongPoint& p) const {
    const CPoint d = view->GetDocMapper().ToDevicePoint(p);
    POINT o;
    view->GetScrollOrigin(o, true);
    return POINT{d.x - o.x, d.y - o.y};
  }
  POINT Client(double x, double y) const { return Client(At(x, y)); }

  bool Run(UINT toolId, const LongPoint& press, UINT flags = 0) { return RunOn(toolId, SketcherArgs{}, press, flags); }
  // The press that starts the tool is the view's: take it off the queue, then track from it.
  // The arguments carry what the press picked.
  // The tool is made when the press arrives, with the keys down at that moment.
  bool RunOn(UINT toolId, const SketcherArgs& args, const LongPoint& press, UINT flags = 0) {
    TakePress();
    sketcher = factory->CreateSketcher(toolId, args);
    if (!sketcher) {
      ADD_FAILURE() << "no sketcher for " << toolId;
      return false;
    }
    return TrackFrom(press, flags);
  }
  // The next press tracks the tool kept from the last gesture (a chain of dimensions).
  bool RunAgain(const LongPoint& press, UINT flags = 0) {
    TakePress();
    return TrackFrom(press, flags);
  }
  void TakePress() {
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0)) {
      if ((msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) && msg.hwnd == ViewWindow()) break;
      ::DispatchMessage(&msg);
    }
  }
  bool TrackFrom(const LongPoint& press, UINT flags) {
    CRect clip;
    view->GetDrawingClipRect(clip);
    const CPoint device = view->GetDocMapper().ToDevicePoint(press);
    return sketcher->Track(view, POINT{device.x, device.y}, clip, flags);
  }
  CKVShape* AddShape(CKVShape* shape) {
    doc->GetActiveLayer()->m_shapes.InsertAt(0, shape);
    return shape;
  }
  CKVCircle* AddCircle(double cx, double cy, double r) {
    return static_cast<CKVCircle*>(AddShape(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {At(cx, cy), At(cx + r, cy)})));
  }
  CKVRectangle* AddRectangle(double l, double t, double r, double b) {
    return static_cast<CKVRectangle*>(
        AddShape(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {At(l, t), At(r, t), At(r, b), At(l, b)})));
  }

  // The last gesture made one "Creation" step: Undo takes the shape away, Redo brings it back.
  void ExpectOneCreationStep() {
    ASSERT_EQ(view->undoItems.GetSize(), 1);
    EXPECT_EQ(view->undoItems[0]->action, 505);
    const INT_PTR count = Shapes().GetSize();
    view->Undo();
    EXPECT_EQ(Shapes().GetSize(), count - 1);
    view->Redo();
    EXPECT_EQ(Shapes().GetSize(), count);
  }
  void Grid(LONG n, LONG d) {
    view->gridStep = LongRatio{n, d};
    view->gridPhase[0] = view->gridPhase[1] = Fixed();
  }

  CKVShapeArray& Shapes() { return doc->GetActiveLayer()->m_shapes; }
  CKVShape* Front() { return Shapes().IsEmpty() ? nullptr : Shapes().GetAt(0); }
  template <class T>
  T* FrontAs() {
    return dynamic_cast<T*>(Front());
  }

  std::unique_ptr<CSketcherFactory> factory;
  std::unique_ptr<CViewSketcher> sketcher;
};

