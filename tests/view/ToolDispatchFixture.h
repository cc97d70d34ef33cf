#pragma once
// A drawing in a real view for the tests of the mouse dispatch, the tool commands and the
// keyboard: shapes placed on the active layer, client points of drawing points, the undo
// steps and the selection as lists, message boxes and beeps as the user met them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Layer.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVCircle.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

inline LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ToolDispatchTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
    view->snapMode = 0;
  }
  CKVShape* Add(CKVShape* shape) {
    doc->AddShape(shape, nullptr);
    return shape;
  }
  CKVRectangle* Box(double l, double t, double r, double b) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));
    return static_cast<CKVRectangle*>(Add(shape));
  }
  CKVCircle* Circle(double cx, double cy, double r) {
    return static_cast<CKVCircle*>(Add(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(cx, cy), Pt(cx + r, cy)})));
  }
  // The client point showing a drawing point.
  POINT At(double x, double y) {
    POINT o;
    view->GetScrollOrigin(o, true);
    const CPoint d = view->GetDocMapper().ToDevicePoint(Pt(x, y));
    return POINT{d.x - o.x, d.y - o.y};
  }
  std::vector<CKVShape*> Selected() {
    std::vector<CKVShape*> out;
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;) out.push_back(view->GetSelection().GetNext(pos));
    return out;
  }
  std::vector<int> Steps() {
    std::vector<int> out;
    for (INT_PTR i = 0; i < view->undoItems.GetSize(); ++i) out.push_back(view->undoItems[i]->action);
    return out;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const PlatformMessageBoxRecord& r : PlatformMessageBoxes()) out.emplace_back(static_cast<const char*>(r.text));
    return out;
  }
  size_t Beeps() { return PlatformBeeps().size(); }
  CKVShapeArray& Shapes() { return doc->GetActiveLayer()->m_shapes; }
  // Posts the command to the view as the tool palette and the menus do, and lets it run.
  void Command(UINT id) {
    view->PostMessage(WM_COMMAND, id);
    Paint();
  }
};
