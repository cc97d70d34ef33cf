// What the document does for shapes and for the program around it: adding and deleting
// shapes with the views told, emptying itself, and being found as the active drawing.

#include <gtest/gtest.h>

#include <memory>

#include "document/DocumentTestSupport.h"
#include "document/HintView.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "document/SavedView.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "shapes/LinkVertex.h"
#include "support/ExceptionCause.h"
#include "support/GdiTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// These numbers tie the strings registered in SetUp to the main frame and the document template,
// so both sides must use the same ones.
constexpr UINT kMainResource = 128;
constexpr UINT kDrawingResource = 129;

// A small MDI application with one document template, enough for a new drawing to get a real frame
// and a view that records its hints.
class DrawingApp : public CWinApp {
 public:
  DrawingApp() : CWinApp("Vellara") {}
  BOOL InitInstance() override {
    // The template holds run-time classes, from which OnFileNew creates the document, child frame
    // and view. The application owns the template once it is added.
    AddDocTemplate(new CMultiDocTemplate(kDrawingResource, RUNTIME_CLASS(CVellaraDoc), RUNTIME_CLASS(CMDIChildWnd),
                                         RUNTIME_CLASS(CHintView)));
    // A frame window deletes itself when its window is destroyed, so it is made with new and not
    // deleted by the application class.
    main = new CMDIFrameWnd;
    if (!main->LoadFrame(kMainResource)) return FALSE;
    m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    return TRUE;
  }
  using CWinApp::OnFileNew;
  CMDIFrameWnd* main = nullptr;
};

class ActiveDrawingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Both strings are registered before InitInstance, since the frame and the template look them
    // up by number.
    AfxRegisterString(LANG_ENGLISH_US, kMainResource, "Vellara");
    // Seven fields separated by line breaks; the first, the window title, is left empty.
    AfxRegisterString(LANG_ENGLISH_US, kDrawingResource, "\nDrawing\nDrawing\nDrawings (*.drf)\n.drf\nVellara.Drawing\nDrawing");
    app = std::make_unique<DrawingApp>();
    ASSERT_TRUE(app->InitInstance());
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    // The main window is null if InitInstance failed early. It is destroyed while the application
    // still exists, because closing its windows relies on the application object.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<DrawingApp> app;
};

TEST_F(ActiveDrawingTest, TheActiveViewsDrawingAndItsHints) {
  // Without a child window there is no active view, and the lookup must give null instead of
  // failing.
  EXPECT_EQ(GetActiveDrawingDocument(), nullptr);
  app->OnFileNew();
  PlatformPumpUntilIdle();
  CVellaraDoc* doc = GetActiveDrawingDocument();
  ASSERT_NE(doc, nullptr);
  auto* view = static_cast<CHintView*>(app->main->MDIGetActive()->GetActiveView());
  ASSERT_NE(view, nullptr);

  doc->m_layers.Add(new CLayer);
  doc->m_nActiveLayer = 0;
  auto* first = new CProbeShape(Rect(0, 0, 1, 1));
  auto* second = new CProbeShape(Rect(0, 0, 1, 1));
  auto* replacement = new CProbeShape(Rect(0, 0, 1, 1));
  doc->AddShape(first, nullptr);
  doc->AddShape(second, nullptr);
  // The two plain additions have sent hints of their own; clearing them leaves those of the
  // replacement.
  view->m_hints.clear();
  // Replacing removes the old shape and appends the new one, so {first, second} becomes {second,
  // replacement}. The views hear of the removed shape first and the new one after it.
  doc->AddShape(replacement, first);
  ASSERT_EQ(view->m_hints.size(), 2u);
  EXPECT_EQ(view->m_hints[0].hint, HINT_SHAPE);
  // The old shape's pointer serves here as an address to compare and is not read through.
  EXPECT_EQ(view->m_hints[0].object, first);
  EXPECT_EQ(view->m_hints[1].object, replacement);
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 2);
  EXPECT_EQ(shapes[0], second);
  EXPECT_EQ(shapes[1], replacement);
  EXPECT_TRUE(doc->IsModified());
}

TEST(DrawingDocumentServices, DeleteShapeTakesItsLinksAlong) {
  CVellaraDoc doc;
  auto* layer = new CLayer;
  doc.m_layers.Add(layer);
  doc.m_nActiveLayer = 0;
  auto* a = new CKVShape;
  auto* b = new CKVShape;
  layer->m_shapes.Add(a);
  layer->m_shapes.Add(b);
  layer->m_links.AddTail(new CLinkVertex(0, a, 0));
  layer->m_links.AddTail(new CLinkVertex(0, b, 0));
  EXPECT_TRUE(doc.ActiveLayerContainsShape(a));
  doc.DeleteShape(a);
  EXPECT_EQ(layer->m_shapes.GetSize(), 1);
  // Both vertices are gone, although one of them was made with b, which itself stays in the layer.
  EXPECT_TRUE(layer->m_links.IsEmpty());
  EXPECT_TRUE(doc.IsModified());
  // A shape on the stack that the layer doesn't hold: DeleteShape must leave it alone, since
  // deleting it would destroy an object that the scope destroys again.
  CKVShape stranger;
  doc.DeleteShape(&stranger);
  EXPECT_EQ(layer->m_shapes.GetSize(), 1);

  // Without an active layer nothing can take a shape.
  doc.m_nActiveLayer = -1;
  // AddShape throws before the shape is taken in, so this one can live on the stack.
  CKVShape homeless;
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { doc.AddShape(&homeless, nullptr); }));
}

TEST(DrawingDocumentServices, DeleteContentsKeepsThePatternTables) {
  CVellaraDoc doc;
  doc.m_layers.Add(new CLayer);
  doc.m_nActiveLayer = 0;
  doc.m_savedViews.Add(new CSavedView);
  doc.m_reports.Add(new CKVReport);
  // This points at a report in the array, so it has to be cleared together with the reports or it
  // would dangle.
  doc.m_pCurrentReport = doc.m_reports[0];
  // LOGPALETTE has room for one entry built in, so a single colour needs no larger allocation.
  LOGPALETTE one{0x300, 1, {PALETTEENTRY{1, 2, 3, 0}}};
  doc.m_palette.CreatePalette(&one);
  doc.AddPackedItem(CPackedItem::kindGradient, 2);
  doc.DeleteContents();
  EXPECT_EQ(doc.GetLayerCount(), 0);
  EXPECT_EQ(doc.GetActiveLayer(), nullptr);
  EXPECT_EQ(doc.m_savedViews.GetSize(), 0);
  EXPECT_EQ(doc.m_reports.GetSize(), 0);
  EXPECT_EQ(doc.m_pCurrentReport, nullptr);
  EXPECT_EQ(doc.GetPalette(), nullptr);
  EXPECT_EQ(doc.GetPackedItemCount(), 1);
  // The pattern table is present though this document never went through OnNewDocument, and
  // emptying it leaves the count as it was.
  EXPECT_EQ(doc.GetPatternCount(), 71);
}

TEST(DrawingDocumentServices, UnitsOfTheActiveLayer) {
  CVellaraDoc doc;
  // An index of -1 stands for the custom ratio instead of a scale from the list.
  doc.m_nDefaultScaleIndex = -1;
  doc.m_customScale = LongRatio{1, 48};
  // The formatter takes the default scale until a layer is active; a ratio needs the layer.
  EXPECT_EQ(doc.GetActiveLayerScaleIndex(), -1);
  LongRatio none;
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { doc.GetActiveLayerScale(none); }));
  auto* layer = new CLayer;
  // The layer too uses -1, so its scale resolves to the document's custom 1:48.
  layer->m_nScaleIndex = -1;
  doc.m_layers.Add(layer);
  doc.m_nActiveLayer = 0;
  LongRatio scale;
  doc.GetActiveLayerScale(scale);
  EXPECT_EQ(scale, (LongRatio{1, 48}));
  doc.m_nUnitsCode = 0;
  doc.m_nPlaces = 2;
  // The formatter is rebuilt after units, places and layer are set, so that it takes up the new
  // values.
  doc.ResetUnitFormatter();
  EXPECT_EQ(doc.GetDimUnit().m_kind, CDimUnit::kMillimetres);
  EXPECT_EQ(doc.GetDimUnit().m_scaleIndex, -1);
}

TEST(DrawingDocumentServices, NewReportsHaveSixRowsAndTheirOwnIdentity) {
  // Passing false leaves out the starting rows.
  CKVReport made, another, empty(false);
  EXPECT_EQ(made.m_rows.GetSize(), CKVReport::kNewRows);
  EXPECT_EQ(empty.m_rows.GetSize(), 0);
  EXPECT_NE(made.m_nLinkId, another.m_nLinkId);
}

TEST(DrawingDocumentServices, PackedItemsFillARectangleWithTheirPatternOrGradient) {
  CVellaraDoc doc;
  // A pattern of a red and a blue column, tiled from the device origin.
  BitmapOwner source(MakeSection32(2, 1));
  DIBSECTION ds{};
  // Asking for a DIBSECTION yields the address of the pixels, so the two colours can be written
  // straight into the bitmap.
  ASSERT_EQ(::GetObject(source.bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
  static_cast<DWORD*>(ds.dsBm.bmBits)[0] = Rgb(255, 0, 0);
  static_cast<DWORD*>(ds.dsBm.bmBits)[1] = Rgb(0, 0, 255);
  ASSERT_TRUE(doc.m_patterns[0].CreateFromBitmap(source.bitmap));
  const int pattern = doc.AddPackedItem(CPackedItem::kindPattern, 0);
  // Both stops have the same colour, so a pixel inside the filled rectangle is predictable
  // wherever it falls between them.
  doc.m_gradients[0].m_positions.Add(0.0);
  doc.m_gradients[0].m_positions.Add(1.0);
  doc.m_gradients[0].m_colors.Add(RGB(0, 128, 0));
  doc.m_gradients[0].m_colors.Add(RGB(0, 128, 0));
  const int gradient = doc.AddPackedItem(CPackedItem::kindGradient, 0);
  // A default item is neither pattern nor gradient, and drawing it must have no effect.
  doc.m_packedItems.emplace_back();
  const int empty = doc.GetPackedItemCount() - 1;

  DibCanvas canvas(8, 4);
  canvas.Fill(Rgb(255, 255, 255));
  // Tiling counts from device x = 0, so even columns are red and odd ones blue: x = 1 is blue, x =
  // 2 and 4 are red. Tiling from the rectangle's corner would make x = 1 red. The right and bottom
  // edges are exclusive, so x = 5 and y = 2 stay white.
  doc.DrawPackedItem(pattern, &canvas.dc, CRect(1, 0, 5, 2), 255);
  EXPECT_EQ(canvas.At(0, 0), Rgb(255, 255, 255));
  EXPECT_EQ(canvas.At(1, 0), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(2, 1), Rgb(255, 0, 0));
  EXPECT_EQ(canvas.At(4, 1), Rgb(255, 0, 0));
  EXPECT_EQ(canvas.At(5, 0), Rgb(255, 255, 255));
  EXPECT_EQ(canvas.At(1, 2), Rgb(255, 255, 255));

  doc.DrawPackedItem(gradient, &canvas.dc, CRect(5, 0, 8, 4), 255);
  EXPECT_EQ(canvas.At(6, 2), Rgb(0, 128, 0));
  EXPECT_EQ(canvas.At(4, 3), Rgb(255, 255, 255));

  const std::vector<uint32_t> before = canvas.Snapshot();
  // One index below the range, the default item and one index past the end: each must return
  // without touching a pixel.
  for (int index : {-1, empty, empty + 1}) doc.DrawPackedItem(index, &canvas.dc, CRect(0, 0, 8, 4), 255);
  EXPECT_EQ(canvas.Snapshot(), before);
}

}  // namespace
