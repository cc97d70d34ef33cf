// The drawing context: the device objects its pens and fills become, the painting of regions
// and the joints between thick segments.

#include <gtest/gtest.h>

#include <cstring>

#include "DrawContextTestSupport.h"
#include "platform/base/Exception.h"
#include "platform/gdi/MetaFileDC.h"
#include "platform/gdiplus/Pen.h"
#include "render/DIBSection.h"
#include "render/GDI.h"
#include "render/GradientPack.h"

namespace {

bool HoldsStock(const CGdiObject& object, int stock) { return object.m_hObject == ::GetStockObject(stock); }

COLORREF BrushColour(CBrush& brush) {
  LOGBRUSH lb{};
  brush.GetLogBrush(&lb);
  return lb.lbColor;
}

struct DrawContextTest : ::testing::Test {
  DrawContextTest() : context(&target.dc(), &mapper, &doc, nullptr) {
    red = doc.AddPattern(pattern.bitmap);
    gradient = doc.AddGradient(RedToBlue());
  }
  RecordingCanvas target{50, 50};
  CMapper mapper;
  CDrawTestDocument doc;
  BitmapOwner pattern{MakePatternSection(8, 8, 0xFF0000, 0xFF0000)};
  int red = -1;
  int gradient = -1;
  CDrawContext context;
};

// ---- state ----------------------------------------------------------------------------------

TEST_F(DrawContextTest, GrayedLayerDrawsEveryPenSolidLightGreyAndNoFill) {
  context.m_bGrayed = true;
  PenModel dashed = PatternPen(red, 3, 2);
  dashed.SetRoundEnds();
  context.SetPen(dashed);
  EXPECT_EQ(context.m_pen.kind, PenModel::kindColor);
  EXPECT_EQ(context.m_pen.color, 0xD2D2D2u);
  EXPECT_EQ(context.m_pen.GetDashStyle(), 0);
  EXPECT_EQ(context.m_pen.width, 3);
  EXPECT_TRUE(context.m_pen.IsRoundEnds());
  EXPECT_EQ(BrushColour(context.m_penBrush), 0xD2D2D2u);

  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  EXPECT_TRUE(HoldsStock(context.m_fillBrush, NULL_BRUSH));
}

TEST_F(DrawContextTest, TranslucentColourPensAndAlphaAlwaysGetAGdiplusPen) {
  struct Case {
    const char* name;
    LONG opacity;
    bool alphaAlways;
    bool gdiplus;
  } cases[] = {{"opaque", 255, false, false}, {"opaque, alpha always", 255, true, true}, {"half", 128, false, true}};
  for (const Case& c : cases) {
    context.m_bAlphaAlways = c.alphaAlways;
    context.SetPen(ColourPen(RGB(0, 0, 255), 2, 0, c.opacity));
    ASSERT_EQ(context.m_pGdipPen != nullptr, c.gdiplus) << c.name;
    if (!c.gdiplus) continue;
    Gdiplus::Color colour;
    context.m_pGdipPen->GetColor(&colour);
    EXPECT_EQ(colour.GetValue(), Gdiplus::Color::MakeARGB(static_cast<BYTE>(c.opacity), 0, 0, 255)) << c.name;
    EXPECT_EQ(context.m_pGdipPen->GetWidth(), 2.0f) << c.name;
  }
}

TEST_F(DrawContextTest, GradientPenHasNoDeviceObjectsAndPatternPenWithoutDocumentDrawsBlack) {
  context.SetPen(PatternPen(gradient, 2));
  EXPECT_TRUE(context.IsGradientPen());
  EXPECT_EQ(context.m_nPenGradient, gradient);
  EXPECT_EQ(context.m_penObject.m_hObject, nullptr);
  EXPECT_EQ(context.m_penBrush.m_hObject, nullptr);

  CDrawContext alone(&target.dc(), &mapper, nullptr, nullptr);
  alone.SetPen(PatternPen(gradient, 2));
  EXPECT_FALSE(alone.IsGradientPen());
  EXPECT_EQ(alone.m_nPenGradient, -1);
  EXPECT_TRUE(HoldsStock(alone.m_penObject, BLACK_PEN));
  EXPECT_TRUE(HoldsStock(alone.m_penBrush, BLACK_BRUSH));
}

TEST_F(DrawContextTest, SettingTheFillResetsThePen) {
  context.SetPen(ColourPen(RGB(0, 255, 0), 5, 3, 100));
  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  const PenModel standard;
  EXPECT_EQ(context.m_pen.kind, standard.kind);
  EXPECT_EQ(context.m_pen.flags, standard.flags);
  EXPECT_EQ(context.m_pen.width, standard.width);
  EXPECT_EQ(context.m_pen.color, standard.color);
  EXPECT_EQ(context.m_pen.opacity, standard.opacity);
  EXPECT_TRUE(HoldsStock(context.m_penObject, BLACK_PEN));
  EXPECT_EQ(context.m_penBrush.m_hObject, nullptr);
  // The translucent pen of before must not draw the default pen's lines.
  EXPECT_EQ(context.m_pGdipPen, nullptr);
  EXPECT_EQ(BrushColour(context.m_fillBrush), RGB(255, 0, 0));
}

TEST_F(DrawContextTest, DashedPatternPenGetsADevicePenOnlyWhileLineStylesAreHidden) {
  context.SetPen(PatternPen(red, 3, 2));
  EXPECT_TRUE(HoldsStock(context.m_penObject, BLACK_PEN));
  ASSERT_NE(context.m_penBrush.m_hObject, nullptr);
  EXPECT_FALSE(HoldsStock(context.m_penBrush, BLACK_BRUSH));

  HiddenLineStyles hidden;
  context.SetPen(PatternPen(red, 3, 2));
  EXTLOGPEN pen{};
  ASSERT_GT(context.m_penObject.GetExtLogPen(&pen), 0);
  EXPECT_EQ(pen.elpPenStyle & PS_TYPE_MASK, PS_GEOMETRIC);
  EXPECT_EQ(pen.elpPenStyle & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
  EXPECT_EQ(pen.elpBrushStyle, BS_PATTERN);
  EXPECT_EQ(pen.elpWidth, 3u);
}

TEST_F(DrawContextTest, PatternFillsGradientFillsAndFillsBeyondThePackedItems) {
  context.SetFill(FillModel(FillModel::kindPattern, static_cast<DWORD>(red)));
  EXPECT_EQ(context.m_nFillGradient, -1);
  LOGBRUSH lb{};
  context.m_fillBrush.GetLogBrush(&lb);
  EXPECT_EQ(lb.lbStyle, BS_PATTERN);

  context.SetFill(FillModel(FillModel::kindPattern, static_cast<DWORD>(gradient)));
  EXPECT_EQ(context.m_nFillGradient, gradient);
  EXPECT_TRUE(HoldsStock(context.m_fillBrush, NULL_BRUSH));

  // Taken as a pattern, which the document cannot make: no bitmap, the null brush.
  context.SetFill(FillModel(FillModel::kindPattern, 7));
  EXPECT_EQ(context.m_nFillGradient, -1);
  EXPECT_EQ(context.m_fillBitmap.m_hObject, nullptr);
  EXPECT_TRUE(HoldsStock(context.m_fillBrush, NULL_BRUSH));
}

TEST_F(DrawContextTest, PaletteColoursResolveThroughTheDocumentAndToBlackWithoutOne) {
  doc.SetPalette({RGB(1, 2, 3), RGB(200, 100, 50)});
  context.SetPen(ColourPen(0x1000001, 1));
  EXPECT_EQ(BrushColour(context.m_penBrush), RGB(200, 100, 50));
  EXPECT_EQ(context.m_nPenColor, 0x1000001);

  CDrawContext alone(&target.dc(), &mapper, nullptr, nullptr);
  alone.SetPen(ColourPen(0x1000001, 1));
  EXPECT_EQ(BrushColour(alone.m_penBrush), RGB(0, 0, 0));
}

TEST_F(DrawContextTest, FeedbackLastsUntilTheNextPenAndTheDottedPenLeavesTheRecord) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 4));
  context.SetFeedbackMode(true);
  EXPECT_TRUE(context.m_bFeedback);
  EXPECT_EQ(context.m_pen.width, 1);
  context.SetPen(ColourPen(RGB(255, 0, 0), 4));
  EXPECT_FALSE(context.m_bFeedback);

  context.SetDottedPen();
  LOGPEN pen{};
  ASSERT_GT(context.m_penObject.GetLogPen(&pen), 0);
  EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(pen.lopnColor, RGB(0, 0, 0));
  EXPECT_EQ(context.m_penBrush.m_hObject, nullptr);
  EXPECT_EQ(context.m_fillBrush.m_hObject, nullptr);
  EXPECT_EQ(context.m_pen.width, 4);
}

TEST(DrawContextSetupTest, BindsTheDocumentsDashTableOrTheBuiltInOne) {
  DibCanvas canvas(4, 4);
  CMapper mapper;
  CDrawTestDocument doc;
  CDrawContext withDocument(&canvas.dc, &mapper, &doc, nullptr);
  EXPECT_EQ(withDocument.m_prim.m_pDashTable, doc.GetDashTable());
  EXPECT_EQ(withDocument.m_pPatternDoc, &doc);
  CDrawContext without(&canvas.dc, &mapper, nullptr, nullptr);
  EXPECT_EQ(without.m_prim.m_pDashTable, BuiltInDashTable());
  EXPECT_EQ(without.m_nPenGradient, -1);
  EXPECT_EQ(without.m_nFillGradient, -1);
  EXPECT_FALSE(without.m_bAlphaAlways);
}

TEST(GdiObjectSaverTest, SelectsForTheBlockAndNothingWithoutAHandle) {
  DibCanvas canvas(4, 4);
  const HGDIOBJ original = ::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH);
  CBrush brush(RGB(1, 2, 3));
  {
    CGDIObject<CBrush> saver(&canvas.dc, &brush);
    EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH), brush.m_hObject);
  }
  EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH), original);
  CBrush empty;
  {
    CGDIObject<CBrush> none(&canvas.dc, &empty);
    CGDIObject<CBrush> null(&canvas.dc, nullptr);
    EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH), original);
  }
  EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH), original);
  const HGDIOBJ font = ::GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT);
  CFont big;
  big.CreatePointFont(240, "Arial");
  {
    CGDIObject<CFont> saver(&canvas.dc, &big);
    EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT), big.m_hObject);
  }
  EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_FONT), font);
}

// ---- fill painting --------------------------------------------------------------------------

struct RectRegion : CRgn {
  RectRegion(int left, int top, int right, int bottom) { CreateRectRgn(left, top, right, bottom); }
};

TEST_F(DrawContextTest, OpaqueFillStillGoesThroughGdiplus) {
  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  RectRegion region(5, 5, 15, 12);
  context.PaintFill(&region);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colors, std::vector<COLORREF>{0xFFFF0000u});
  EXPECT_EQ(fills[0].region.boundingRect(), QRect(5, 5, 10, 7));
  EXPECT_EQ(fills[0].values[0], static_cast<LONG>(Gdiplus::SmoothingModeHighQuality));
}

TEST_F(DrawContextTest, FillOpacityBlendsWithWhatIsThere) {
  struct Case {
    LONG opacity;
    int green;  // and blue; red stays 255 over white
  } cases[] = {{128, 127}, {0, 255}, {255, 0}};
  for (const Case& c : cases) {
    target.canvas.Fill(0xFFFFFF);
    context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0), c.opacity));
    RectRegion region(10, 10, 30, 30);
    context.PaintFill(&region);
    const uint32_t inside = target.canvas.At(20, 20);
    EXPECT_EQ(inside >> 16, 255u) << c.opacity;
    EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), c.green, 2) << c.opacity;
    EXPECT_NEAR(static_cast<int>(inside & 0xFF), c.green, 2) << c.opacity;
    EXPECT_EQ(target.canvas.At(5, 5), 0xFFFFFFu) << c.opacity;
  }
}

TEST_F(DrawContextTest, HiddenFillsPaintNoFillButPatternPensStillPaint) {
  doc.hideFills = true;
  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  RectRegion region(10, 10, 30, 30);
  context.PaintFill(&region);
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());

  context.SetPen(PatternPen(red, 3));
  context.FillPenRgn(&region);
  EXPECT_EQ(target.Calls("GdipDrawImage").size(), 1u);
  EXPECT_EQ(target.canvas.At(20, 20), 0xFF0000u);
}

TEST_F(DrawContextTest, IntoAPictureEveryFillIsSolidInItsBrushColour) {
  CMetaFileDC meta;
  ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
  CDrawContext picture(&meta, &mapper, &doc, nullptr);
  RectRegion region(0, 0, 10, 10);
  picture.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  picture.PaintFill(&region);
  // A pattern brush reports no colour of its own: black.
  picture.SetFill(FillModel(FillModel::kindPattern, static_cast<DWORD>(red)));
  picture.PaintFill(&region);
  std::vector<COLORREF> colours;
  for (const DcRecordEntry& e : meta.PlatformRecord()->Entries()) {
    EXPECT_NE(e.op, "GdipDrawImage");
    if (e.op == "GdipFillRegion") colours.push_back(e.colors.at(0));
  }
  EXPECT_EQ(colours, (std::vector<COLORREF>{0xFFFF0000u, 0xFF000000u}));
  ::DeleteEnhMetaFile(meta.CloseEnhanced());
}

TEST_F(DrawContextTest, OnScreenAPatternStartsAtTheTopLeftOfTheRegion) {
  BitmapOwner marked(MakePatternSection(8, 8, 0xFFFFFF, 0x000000));
  FillModel fill;
  fill.SetOwnBitmap(DuplicateDIBSection(marked.bitmap));
  context.SetFill(fill);
  RectRegion region(13, 7, 40, 30);
  context.PaintFill(&region);
  for (int y = 7; y < 30; ++y)
    for (int x = 13; x < 40; ++x)
      EXPECT_EQ(target.canvas.At(x, y), (x - 13) % 8 == 0 && (y - 7) % 8 == 0 ? 0u : 0xFFFFFFu) << x << "," << y;
}

TEST_F(DrawContextTest, PatternCanvasCoversOnlyWhatTheDeviceShows) {
  context.SetFill(FillModel(FillModel::kindPattern, static_cast<DWORD>(red)));
  RectRegion region(-100000, -100000, 100000, 100000);
  context.PaintFill(&region);
  const auto draws = target.Calls("GdipDrawImage");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].image.size(), QSize(50, 50));
  EXPECT_EQ(target.canvas.At(0, 0), 0xFF0000u);
  EXPECT_EQ(target.canvas.At(49, 49), 0xFF0000u);
}

TEST_F(DrawContextTest, PrintedPatternsLieOnTheTileGridOfThePage) {
  RecordingCanvas page(100, 20);
  page.dc().m_bPrinting = TRUE;
  // Room left of the page's origin for a region that starts before it.
  page.dc().SetViewportOrg(20, 0);
  CFactorMapper twice(2.0, LongPoint());
  CDrawContext printing(&page.dc(), &twice, &doc, nullptr);
  FillModel fill;
  fill.SetOwnBitmap(MakePatternSection(8, 8, 0x00FF00, 0x00FF00));
  printing.SetFill(fill);
  for (const int left : {5, 37, -5}) {
    RectRegion region(left, 2, left + 6, 8);
    printing.PaintFill(&region);
  }
  const auto draws = page.Calls("GdipDrawImage");
  ASSERT_EQ(draws.size(), 3u);
  const LONG expected[] = {0, 32, -16};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].points.at(0).x - 20, expected[i]) << i;
    EXPECT_EQ(draws[i].points.at(0).y, 0) << i;
    // One canvas pixel per drawing unit, twice the size on paper.
    EXPECT_EQ(draws[i].points.at(2).x - draws[i].points.at(0).x, 2 * draws[i].image.width()) << i;
  }
  EXPECT_EQ(page.canvas.At(20 + 5, 4), 0x00FF00u);
  EXPECT_EQ(page.canvas.At(20 + 11, 4), 0xFFFFFFu);
  EXPECT_EQ(page.canvas.At(20 - 5, 4), 0x00FF00u);
}

TEST_F(DrawContextTest, PatternsWithoutABitmapPaintNothing) {
  FillModel oldPattern;
  oldPattern.kind = FillModel::kindBitmap;
  oldPattern.value = 12;  // the pattern number an old drawing left
  context.SetFill(oldPattern);
  RectRegion region(0, 0, 20, 20);
  context.PaintFill(&region);
  PenModel oldPen;
  oldPen.kind = PenModel::kindBitmap;
  oldPen.color = 12;
  context.SetPen(oldPen);
  context.FillPenRgn(&region);
  CMetaFileDC meta;
  ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
  CDrawContext picture(&meta, &mapper, &doc, nullptr);
  picture.SetFill(oldPattern);
  picture.PaintFill(&region);
  picture.SetPen(oldPen);
  picture.FillPenRgn(&region);
  for (const DcRecord* record : {&target.record, meta.PlatformRecord()})
    for (const DcRecordEntry& e : record->Entries()) EXPECT_NE(e.op.rfind("Gdip", 0), 0u) << e.op;
  EXPECT_EQ(target.canvas.Count(0xFFFFFF), 50 * 50);
  ::DeleteEnhMetaFile(meta.CloseEnhanced());
}

TEST_F(DrawContextTest, GradientsAreLaidOutOverTheStrokeBoundsWhileTheyAreSet) {
  context.SetFill(FillModel(FillModel::kindPattern, static_cast<DWORD>(gradient)));
  RectRegion region(10, 10, 20, 14);
  context.PaintFill(&region);
  LongRect outline(Fixed(2), Fixed(4), Fixed(40), Fixed(4));  // no height: grown by a pixel
  context.m_pStrokeBounds = &outline;
  context.PaintFill(&region);
  const auto fills = target.Calls("GdipFillRectangle");
  ASSERT_EQ(fills.size(), 2u);
  const RECT expected[] = {{10, 10, 20, 14}, {2, 3, 40, 5}};
  for (int i = 0; i < 2; ++i) {
    POINT p1, p2;
    RECT fill;
    CGradientPack::GetLinearLayout(expected[i], 0, p1, p2, fill);
    QRect box;
    for (const POINT& p : fills[i].points) box |= QRect(p.x, p.y, 1, 1);
    EXPECT_EQ(box.left(), fill.left) << i;
    EXPECT_EQ(box.right(), fill.right) << i;
    EXPECT_EQ(box.top(), fill.top) << i;
  }
}

TEST_F(DrawContextTest, PrintingPatternsAreSectionsAndOneBitPatternsShowWhiteForTheirSecondColour) {
  auto isSection = [](CBitmap& b) {
    DIBSECTION ds{};
    return b.m_hObject && ::GetObject(b.m_hObject, sizeof(ds), &ds) == static_cast<int>(sizeof(ds));
  };
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{{sizeof(BITMAPINFOHEADER), 8, -8, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {0, 0, 255, 0}}};
  void* bits = nullptr;
  HBITMAP oneBit = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  std::memset(bits, 0xFF, 8 * 4);  // every pixel the second colour, red in the table
  FillModel own;
  own.SetOwnBitmap(oneBit);

  target.canvas.Fill(0x0000FF);
  context.SetFill(own);
  EXPECT_FALSE(isSection(context.m_fillBitmap));
  RectRegion region(0, 0, 10, 10);
  context.PaintFill(&region);
  EXPECT_EQ(target.canvas.At(5, 5), 0xFFFFFFu);

  target.dc().m_bPrinting = TRUE;
  context.SetFill(FillModel(FillModel::kindPattern, static_cast<DWORD>(red)));
  EXPECT_TRUE(isSection(context.m_fillBitmap));
  context.SetPen(PatternPen(red, 2));
  EXPECT_TRUE(isSection(context.m_penBitmap));
  context.SetFill(own);
  EXPECT_TRUE(isSection(context.m_fillBitmap));
}

TEST_F(DrawContextTest, AGradientIndexBeyondThePackedItemsIsAnInvalidArgument) {
  RectRegion region(0, 0, 10, 10);
  bool thrown = false;
  try {
    context.FillRgnPattern(&region, nullptr, 99, 255);
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

// ---- joints ---------------------------------------------------------------------------------

TEST_F(DrawContextTest, ConsecutiveThickSegmentsAreJoinedUnlessTheJointIsReset) {
  for (const bool reset : {false, true}) {
    target.record.Clear();
    context.SetPen(ColourPen(RGB(255, 0, 0), 4));
    context.m_prim.LineTo(&context, POINT{10, 10}, POINT{30, 10}, false);
    if (reset) context.ResetJoint();
    context.m_prim.LineTo(&context, POINT{30, 10}, POINT{30, 30}, false);
    EXPECT_EQ(target.Calls("GdipFillRegion").size(), reset ? 2u : 3u) << reset;
    EXPECT_TRUE(context.m_bJointPending);
  }
}

TEST_F(DrawContextTest, JointsCloseFiguresAndDoNothingInFeedbackOrWithoutCorners) {
  context.SetPen(ColourPen(RGB(255, 0, 0), 4));
  const POINT first[2] = {{8, 10}, {12, 10}};
  const POINT last[2] = {{12, 30}, {8, 30}};
  context.FillJoint(LongPoint(10, 10), nullptr);
  EXPECT_EQ(context.m_jointFirst[0].x, 0);
  context.FillJoint(LongPoint(10, 10), first);
  EXPECT_EQ(context.m_jointStartPoint, LongPoint(10, 10));
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());

  context.m_bFeedback = true;
  context.SetJointEnd(LongPoint(10, 30), last);
  EXPECT_FALSE(context.m_bJointPending);
  context.m_bJointPending = true;
  context.FillJoint(LongPoint(10, 10), nullptr);
  EXPECT_TRUE(context.m_bJointPending);
  EXPECT_TRUE(target.Calls("GdipFillRegion").empty());

  // Closing the figure joins its last segment to the first corners.
  context.m_bFeedback = false;
  context.SetJointEnd(LongPoint(10, 30), last);
  context.FillJoint(LongPoint(10, 10), nullptr);
  EXPECT_FALSE(context.m_bJointPending);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].region.boundingRect(), QRect(8, 10, 4, 20));
}

}  // namespace
