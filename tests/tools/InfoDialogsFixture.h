#pragma once
// A drawing in a view that is the application's active one, as the main frame makes it, for
// the dialogs that look for the active drawing (the pickers, Find/Replace), with shapes placed
// and named by their information strings.

#include <memory>

#include "document/Layer.h"
#include "platform/afx/WinApp.h"
#include "shapes/KVCircle.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"
#include "tools/ObjectInfoCommands.h"

class InfoDialogsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(600, 400);
    app = std::make_unique<CWinApp>("Vellara");
    app->m_pMainWnd = frame;
    SetObjectInfoDialogs(&infoDialogs);
  }
  void TearDown() override {
    SetObjectInfoDialogs(nullptr);
    app->m_pMainWnd = nullptr;
    app.reset();
    ViewTest::TearDown();
  }
  static LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }
  // A square or a circle in the layer, frontmost, with its strings.
  CKVShape* AddSquare(double x, double y, const char* name = "", const char* f2 = "", int layer = -1) {
    return Add(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(x, y), Pt(x + 20, y), Pt(x + 20, y + 20), Pt(x, y + 20)}),
               name, f2, layer);
  }
  CKVShape* AddCircle(double x, double y, const char* name = "", const char* f2 = "", int layer = -1) {
    return Add(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(x, y), Pt(x + 10, y)}), name, f2, layer);
  }
  CKVShape* Add(CKVShape* shape, const char* name, const char* f2, int layer) {
    shape->SetInfoFields(name, f2, "", "", "");
    CLayer* target = layer < 0 ? doc->GetActiveLayer() : doc->GetLayer(layer);
    target->m_shapes.InsertAt(0, shape);
    return shape;
  }
  // The view's command, as the menu sends it.
  void Command(UINT id) {
    view->SendMessage(WM_COMMAND, id);
    PlatformPumpUntilIdle();
  }
  void Select(std::initializer_list<CKVShape*> shapes) {
    view->DeselectAll();
    for (CKVShape* s : shapes) view->GetSelection().AddTail(s);
  }
  std::unique_ptr<CWinApp> app;
  CObjectInfoDialogBoxes infoDialogs;
};
