// The page grid a drawing lies on (the printer's page, pages added for shapes past them) and
// the zoom of its views: the zoomed sizes, the fit factor and zoom changes within their limits.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/AppPrinter.h"
#include "document/DocumentTestSupport.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/base/GlobalMemory.h"
#include "support/PrintTestSupport.h"

namespace {

// Takes whole units only. An edge that is off by less than a unit has to be built with
// Fixed::FromRaw.
LongRect Units(int l, int t, int r, int b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }

// A document on one page of 558 x 805 points with one layer, and the hints it sent since.
class PageGridTest : public ::testing::Test {
 protected:
  // The page size and counts are set directly, so no printer has a say in them. Mark comes last,
  // so that the tests start without hints from the setup.
  PageGridTest() {
    doc.m_pageSize = {558, 805};
    doc.m_nPagesAcross = doc.m_nPagesDown = 1;
    doc.m_layers.Add(new CLayer);
    doc.m_nActiveLayer = 0;
    Mark();
  }
  void AddShape(const LongRect& extent) { doc.GetLayer(0)->m_shapes.Add(new CProbeShape(extent)); }
  void Mark() {
    // The hint log is shared by all documents and only grows, so a test remembers where its own
    // part begins instead of clearing it.
    first = PlatformDocumentHints().size();
    doc.SetModifiedFlag(FALSE);
  }
  // Gives the hints of this document since the last Mark, in the order they were sent. Call Mark
  // again before a step whose hints are to be looked at alone.
  std::vector<LPARAM> Hints() const {
    std::vector<LPARAM> hints;
    const auto& all = PlatformDocumentHints();
    for (std::size_t i = first; i < all.size(); ++i)
      if (all[i].document == &doc) hints.push_back(all[i].hint);
    return hints;
  }

  CVellaraDoc doc;
  std::size_t first = 0;
};

TEST_F(PageGridTest, GrowingAddsPagesUpToTheCap) {
  // The bottom of 700 stays within the page height of 805, so the drawing is too large only
  // across.
  AddShape(Units(10, 10, 2000, 700));
  EXPECT_FALSE(doc.FitPagesToDrawing(false));
  EXPECT_EQ(doc.m_nPagesAcross, 1);
  EXPECT_TRUE(Hints().empty());

  EXPECT_TRUE(doc.FitPagesToDrawing(true));  // 2000 is taken as 1224: 1224 / 558 + 1
  // 1224 / 558 is 2 in whole numbers, and one more page makes 3.
  EXPECT_EQ(doc.m_nPagesAcross, 3);
  EXPECT_EQ(doc.m_nPagesDown, 1);
  EXPECT_EQ(doc.m_nMaxZoomExponent, 4);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_DRAWING_SIZE}));
  EXPECT_TRUE(doc.IsModified());

  // Still past the last page, but the grid neither grows nor shrinks any more.
  doc.m_nPagesAcross = 4;
  // Four pages are 2232 wide, so 3000 lies past them. Taken as 1224 it asks for 3 pages, fewer
  // than there are, and the grid is left alone.
  AddShape(Units(0, 0, 3000, 10));
  Mark();
  EXPECT_TRUE(doc.FitPagesToDrawing(true));
  EXPECT_EQ(doc.m_nPagesAcross, 4);
  EXPECT_TRUE(Hints().empty());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(PageGridTest, TheFitCheckRefusesShapesOffThePagesAndChangesNothing) {
  struct Case {
    const char* name;
    LongRect extent;
    bool fits;
  };
  // The edges of the page belong to it. The smallest step past them, 1/65536 of a unit in the
  // fourth case, is already too far.
  const Case cases[] = {
      {"on the page", Units(0, 0, 558, 805), true},
      {"left of the origin", Units(-1, 10, 20, 20), false},
      {"above the origin", Units(10, -1, 20, 20), false},
      {"past the last page across", LongRect(Fixed(0), Fixed(0), Fixed::FromRaw((558 << 16) + 1), Fixed(1)), false},
      {"past the last page down", Units(0, 0, 1, 806), false},
  };
  for (const Case& c : cases) {
    // Each case gets a new layer, since a shape left from the case before would count in its
    // result.
    doc.DeleteAllLayers();
    doc.m_layers.Add(new CLayer);
    doc.m_nActiveLayer = 0;
    AddShape(c.extent);
    Mark();
    EXPECT_EQ(doc.FitPagesToDrawing(false), c.fits) << c.name;
    EXPECT_EQ(doc.m_nPagesAcross, 1) << c.name;
    EXPECT_EQ(doc.m_nPagesDown, 1) << c.name;
    EXPECT_TRUE(Hints().empty()) << c.name;
  }
  // A drawing without shapes fits whatever grows.
  doc.DeleteAllLayers();
  EXPECT_TRUE(doc.FitPagesToDrawing(false));
  EXPECT_TRUE(doc.FitPagesToDrawing(true));
  EXPECT_TRUE(Hints().empty());
}

TEST_F(PageGridTest, TheFitCheckFollowsShapesMovedOffThePagesAndBack) {
  AddShape(Units(10, 10, 20, 20));
  auto* shape = doc.GetLayer(0)->m_shapes[0];
  EXPECT_TRUE(doc.FitPagesToDrawing(false));
  // One unit below the page height of 805.
  shape->SetExtent(Units(10, 10, 20, 806));
  EXPECT_FALSE(doc.FitPagesToDrawing(false));
  shape->SetExtent(Units(-1, 10, 20, 20));
  EXPECT_FALSE(doc.FitPagesToDrawing(false));
  shape->SetExtent(Units(10, 10, 20, 20));
  // The same extent as at the start fits again, so the answer follows the present extents and not
  // an earlier result.
  EXPECT_TRUE(doc.FitPagesToDrawing(false));
  // The extents count without their pens: a wide pen at the pages' edges still fits.
  shape->SetExtent(Units(0, 0, 558, 805));
  PenModel pen = shape->GetPenModel();
  pen.width = 40;
  // pen is a copy, and the shape takes the new width only when it is set back. Half of such a pen
  // lies outside an extent that fills the page.
  shape->SetPenModelRaw(pen);
  EXPECT_TRUE(doc.FitPagesToDrawing(false));
  // Shapes on a second layer count as well.
  doc.m_layers.Add(new CLayer);
  // The active layer is still the first one. This shape begins at 600, past the page width of 558,
  // and is enough to make the check fail.
  doc.GetLayer(1)->m_shapes.Add(new CProbeShape(Units(600, 10, 620, 20)));
  EXPECT_FALSE(doc.FitPagesToDrawing(false));
}

TEST_F(PageGridTest, TypedTextGrowsThePagesToItsBox) {
  doc.GrowPagesToRect(Units(-50, -50, 600, 100));  // left and top are not looked at
  // 600 / 558 + 1 is 2 across, and 100 / 805 + 1 is 1 down.
  EXPECT_EQ(doc.m_nPagesAcross, 2);
  EXPECT_EQ(doc.m_nPagesDown, 1);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_DRAWING_SIZE}));
  // A page without size (a damaged file) divides as one point.
  doc.m_pageSize = {0, 805};
  doc.GrowPagesToRect(Units(0, 0, 5, 0));
  // With the width taken as 1, 5 / 1 + 1 gives 6 pages.
  EXPECT_EQ(doc.m_nPagesAcross, 6);
}

TEST_F(PageGridTest, ZoomedSizesOfAPageAndOfTheDrawing) {
  doc.m_nPagesAcross = doc.m_nPagesDown = 5;
  doc.m_nZoomExponent = 2;
  // Exponent 2 is a zoom of 4, so 558 x 805 becomes 2232 x 3220.
  EXPECT_EQ(doc.GetZoomedPageSize(), CSize(2232, 3220));
  // Five pages would be 2790 x 4025. Both sides are over 1224 and are cut to it before the zoom.
  EXPECT_EQ(doc.GetZoomedDrawingSize(), CSize(4896, 4896));  // 1224 x 4 each way
  doc.m_nPagesAcross = doc.m_nPagesDown = 1;
  doc.m_zoomFactor = 0.5;
  // A factor other than zero goes before the exponent, which is still 2 here. Half of 805 is 402.5
  // and comes out as 402.
  EXPECT_EQ(doc.GetZoomedDrawingSize(), CSize(279, 402));
}

TEST_F(PageGridTest, FitZoomShowsTheShapesFromTheOrigin) {
  AddShape(LongRect(Fixed(10), Fixed(10), Fixed(98), Fixed(48)));
  // The right edge of 98 and the bottom edge of 48 count with 2 units added. The smaller of 400 /
  // 100 = 4 and 300 / 50 = 6 is taken, so that both directions fit.
  EXPECT_DOUBLE_EQ(doc.GetFitZoom(400, 300), 4.0);  // 400 / 100 beside 300 / 50
  EXPECT_DOUBLE_EQ(doc.GetFitZoom(400, 100), 2.0);
  doc.DeleteAllLayers();
  // Without shapes there is no extent to divide by, but the zoom must still be above zero.
  EXPECT_GT(doc.GetFitZoom(400, 300), 0.0);
}

TEST_F(PageGridTest, ZoomChangesStayWithinTheirLimits) {
  struct Case {
    const char* name;
    int exponent;
    double factor;
    double multiplier;
    int step;
    int newExponent;
    double newFactor;
  };
  // A factor of 0 means that the exponent is in force. A step moves the exponent and the
  // multiplier is then not applied as well: 2.0 with step 1 goes from 0 to 1, not to 2. Otherwise
  // the product counts: 1.5 x 4/3 = 2 turns into exponent 1, 20 x 2 = 40 is over 2^5 = 32 and ends
  // at 5, and 0.2 x 0.5 = 0.1 is under 1/8 and ends at -3.
  const Case cases[] = {
      {"doubling at the largest exponent", 5, 0, 2.0, 0, 5, 0},
      {"halving at the smallest", -3, 0, 0.5, 0, -3, 0},
      {"a step up", 0, 0, 2.0, 1, 1, 0},
      {"a free factor", 0, 0, 1.5, 0, 0, 1.5},
      {"a factor that becomes a power of two", 1, 1.5, 4.0 / 3.0, 0, 1, 0},
      {"an exponent above the largest", 4, 0, 1.0, 2, 5, 0},
      {"a factor above the largest", 0, 20.0, 2.0, 0, 5, 0},
      {"an exponent below the smallest", -2, 0, 1.0, -2, -3, 0},
      {"a factor below the smallest", 0, 0.2, 0.5, 0, -3, 0},
  };
  for (const Case& c : cases) {
    doc.m_nMaxZoomExponent = 5;
    doc.m_nZoomExponent = c.exponent;
    doc.m_zoomFactor = c.factor;
    // No case uses 9 as its exponent or factor, so a 9 found afterwards shows that the previous
    // zoom was not written.
    doc.m_nPrevZoomExponent = 9;
    doc.m_prevZoomFactor = 9;
    doc.m_prevScrollPosition = POINT{0, 0};
    Mark();
    doc.ChangeZoom(c.multiplier, c.step, 120, 340);
    EXPECT_EQ(doc.m_nZoomExponent, c.newExponent) << c.name;
    EXPECT_DOUBLE_EQ(doc.m_zoomFactor, c.newFactor) << c.name;
    // At a limit nothing changes, and then there must be no hint, no modified flag and no new
    // previous zoom, which would overwrite the one worth going back to.
    const bool changed = c.newExponent != c.exponent || c.newFactor != c.factor;
    EXPECT_EQ(Hints(), changed ? std::vector<LPARAM>{HINT_ZOOM} : std::vector<LPARAM>{}) << c.name;
    EXPECT_EQ(doc.IsModified(), changed) << c.name;
    // What it was before a change, for the previous-zoom command.
    EXPECT_EQ(doc.m_nPrevZoomExponent, changed ? c.exponent : 9) << c.name;
    EXPECT_DOUBLE_EQ(doc.m_prevZoomFactor, changed ? c.factor : 9) << c.name;
    EXPECT_EQ(doc.m_prevScrollPosition.x, changed ? 120 : 0) << c.name;
    EXPECT_EQ(doc.m_prevScrollPosition.y, changed ? 340 : 0) << c.name;
  }
}

std::vector<BYTE> BlockBytes(HGLOBAL block) {
  // A null block gives no bytes and is never locked.
  std::vector<BYTE> bytes(block ? ::GlobalSize(block) : 0);
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), ::GlobalLock(block), bytes.size());
    ::GlobalUnlock(block);
  }
  return bytes;
}

// Makes a new block with a copy of the data. It is not freed here: the printer settings or the
// application that receive it take it over.
HGLOBAL BlockOf(const void* data, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(::GlobalLock(block), data, size);
  ::GlobalUnlock(block);
  return block;
}

// A printer of 200 x 287 mm sheets, printable to their edges.
PlatformPrinter FakeSheetPrinter() {
  PlatformPrinter p;
  p.name = "Sheets";
  p.port = "CUPS:";
  // Paper sizes are in tenths of a millimetre, so 2000 x 2870 is the 200 x 287 mm sheet. The
  // default paper below has to name its number.
  p.papers = {{256, "Sheet", 2000, 2870}};
  p.defaultPaper = 256;
  p.resolution = 300;
  p.resolutions = {300};
  return p;
}

// The application's printer for one test: the placeholder printer's blocks.
struct PrinterPageTest : ::testing::Test {
  PrinterPageTest() {
    SetAppPrinter(&app);
    CPrinterSettings placeholder;
    placeholder.LoadDefaultPrinter();
    // The placeholder goes at the end of this constructor, so the application gets copies of its
    // blocks and not the blocks themselves.
    app.SelectPrinter(BlockOf(::GlobalLock(placeholder.GetDevNames()), ::GlobalSize(placeholder.GetDevNames())),
                      BlockOf(::GlobalLock(placeholder.GetDevMode()), ::GlobalSize(placeholder.GetDevMode())), true);
    ::GlobalUnlock(placeholder.GetDevNames());
    ::GlobalUnlock(placeholder.GetDevMode());
    // The bytes are kept for ExpectAppPrinterKept, which compares contents, so an equal block
    // under another handle also passes.
    appDevMode = BlockBytes(app.GetDevMode());
    appDevNames = BlockBytes(app.GetDevNames());
  }
  // The destructor's body runs before the members go, so the global pointer is cleared while app
  // still exists.
  ~PrinterPageTest() override { SetAppPrinter(nullptr); }
  void ExpectAppPrinterKept() {
    EXPECT_EQ(BlockBytes(app.GetDevMode()), appDevMode);
    EXPECT_EQ(BlockBytes(app.GetDevNames()), appDevNames);
    EXPECT_FALSE(doc.m_printerSettings.IsSwapped());
  }

  CAppPrinterStandIn app;
  std::vector<BYTE> appDevMode, appDevNames;
  CVellaraDoc doc;
};

TEST_F(PrinterPageTest, ThePrintersSheetInPointsAtItsScale) {
  PrintTestScope printers({FakeSheetPrinter()});
  const DEVMODEA dm = PlatformDefaultDevMode(FakeSheetPrinter());
  doc.m_printerSettings.SetBlocks(BlockOf(&dm, dm.dmSize), PlatformMakeDevNames(FakeSheetPrinter()));
  // 200 mm are 200 / 25.4 x 72 = 566.9 points and 287 mm are 813.5, both rounded to the nearest.
  EXPECT_EQ(doc.GetPrinterPageSize(), CSize(567, 814));
  ExpectAppPrinterKept();
  doc.m_printerSettings.SetScale(50);
  // At half scale twice as much fits on the sheet. The height is rounded after the scaling: 1627.1
  // gives 1627, where doubling 814 would give 1628.
  EXPECT_EQ(doc.GetPrinterPageSize(), CSize(1134, 1627));
  ExpectAppPrinterKept();
}

TEST_F(PrinterPageTest, WithoutAPrinterContextThePageIsTheDefault) {
  {
    // With no printers installed a context cannot be made, although the document still has the
    // blocks of the sheet printer.
    PrintTestScope none({});
    const DEVMODEA dm = PlatformDefaultDevMode(FakeSheetPrinter());
    doc.m_printerSettings.SetBlocks(BlockOf(&dm, dm.dmSize), PlatformMakeDevNames(FakeSheetPrinter()));
    EXPECT_EQ(doc.GetPrinterPageSize(), CSize(558, 805));
    ExpectAppPrinterKept();
  }
  doc.m_printerSettings.SetBlocks(nullptr, nullptr);  // no printer of its own either
  EXPECT_EQ(doc.GetPrinterPageSize(), CSize(558, 805));
  ExpectAppPrinterKept();
}

}  // namespace
