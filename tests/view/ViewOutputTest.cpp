// The drawing's output: printing the page grid (cells, scale, marks, modes, the printer lent
// and given back), Export File, the two imports, dropped files, and the slide show.

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Dialog.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "resources/FileformatsIds.h"
#include "resources/PlatformIds.h"
#include "resources/ViewOutputIds.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVRectangle.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/PrintTestSupport.h"
#include "support/TiffFiles.h"
#include "support/ViewTestSupport.h"
#include "view/OutputDialogs.h"
#include "view/SlideShow.h"

namespace {

// Coordinates go in as plain doubles because the metric tests need fractional units such as 71.12.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// What a page's shapes covered: the regions the drawing layer filled.
QRect DrawnBounds(const DcRecord& page) {
  // Starts as a null rectangle; uniting it with a region's bounds gives those bounds, so a page
  // without fills comes back empty, which is how the tests tell a blank page from a drawn one.
  // Registration marks are recorded as MoveTo and LineTo, so they never widen the result.
  QRect bounds;
  for (const DcRecordEntry& e : page)
    if (e.op == "GdipFillRegion" || e.op == "FillRegion") bounds |= e.region->boundingRect();
  return bounds;
}

class ViewOutputTest : public ViewTest {
 protected:
  // The responder answers OK to each message box, so a command that reports an error runs on to
  // its end and the test can read the text afterwards. The drawing is made without rulers.
  void SetUp() override {
    ViewTest::SetUp();
    app = std::make_unique<CWinApp>("VellaraOutputTest");
    PlatformSetMessageBoxResponder([](const PlatformMessageBoxRecord&) { return IDOK; });
    NewDrawing(false);
  }
  // The view is torn down first, while the application object and the responder still exist, since
  // closing may need either. The responder is global, so it is cleared here and not left to the
  // next test.
  void TearDown() override {
    ViewTest::TearDown();
    PlatformSetMessageBoxResponder(nullptr);
    app.reset();
  }
  CKVShape* Box(double l, double t, double r, double b, int layer = -1) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    if (layer >= 0) {
      // AddShape takes no layer and adds to the active one, so the wanted layer is made active for
      // the call and the old one put back. A test can therefore fill several layers without
      // disturbing the active layer it set up.
      const LONG active = doc->m_nActiveLayer;
      doc->m_nActiveLayer = layer;
      doc->AddShape(shape, nullptr);
      doc->m_nActiveLayer = active;
    } else {
      doc->AddShape(shape, nullptr);
    }
    return shape;
  }
  void Command(UINT id) {
    // SendMessage returns once the command's handler has run. The pump then drains what the
    // handler posted, so a test can check results directly after this call.
    view->SendMessage(WM_COMMAND, id);
    PlatformPumpUntilIdle();
  }
  // Keeps the layer's own order, in which a newly placed shape comes first: index 0 is the latest
  // and frontmost bitmap. Shapes of other kinds are left out, and only the active layer is
  // searched.
  std::vector<CKVBitmap*> Bitmaps() {
    std::vector<CKVBitmap*> found;
    CLayer* layer = doc->GetActiveLayer();
    for (int i = 0; i < layer->m_shapes.GetSize(); ++i)
      if (auto* b = dynamic_cast<CKVBitmap*>(static_cast<const CKVShapeArray&>(layer->m_shapes)[i])) found.push_back(b);
    return found;
  }
  QString WriteBmp(const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = files.filePath(QString::fromLatin1(name));
    // An EXPECT, because GoogleTest's ASSERT macros return without a value and so cannot be used
    // in a function that returns one.
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }
  QString WriteTiff(const char* name, uint32_t width, uint32_t height) {
    tiff_files::Image image;
    image.width = width;
    image.length = height;
    // One strip with a byte for each pixel: a 200 by 100 image gets 20,000 bytes of 0x80. The
    // length must follow width and height, or the strip would not match the size the image
    // declares.
    image.strips = {tiff_files::Bytes(width * height, 0x80)};
    const tiff_files::Bytes bytes = tiff_files::SingleImage(image);
    const QString path = files.filePath(QString::fromLatin1(name));
    // The file is closed when this object goes out of scope on return, so the whole TIFF is on
    // disk before a test hands its path to an import.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  static CString Name(const QString& path) { return CString(path.toLocal8Bit().constData()); }
  // Printed pages: the job's records.
  const std::vector<DcRecord>& Pages() {
    // A failed EXPECT doesn't stop the function, so a job list that is empty still needs something
    // to return. The static empty vector serves for that, as a reference to a local one would
    // dangle.
    EXPECT_EQ(PlatformPrintJobs().size(), 1u);
    static const std::vector<DcRecord> none;
    return PlatformPrintJobs().empty() ? none : PlatformPrintJobs()[0].pages;
  }
  // GoogleTest builds a new fixture for each test, so each has its own folder, and the folder goes
  // with the fixture. File names need to be unique only within one test.
  QTemporaryDir files;
  std::unique_ptr<CWinApp> app;
};

TEST_F(ViewOutputTest, PagesPrintTheirCellsInTheChosenOrder) {
  Open(800, 600);
  doc->m_nPagesAcross = 2;
  doc->m_nPagesDown = 3;
  // Order 1 numbers across first, order 0 down first. Page 4 has index 3: across first that is
  // column 3 % 2 = 1, row 3 / 2 = 1; down first it is column 3 / 3 = 1, row 3 % 3 = 0. Last page
  // first counts from the end, so page 2 of 6 takes index 4, which is column 0, row 2.
  struct Case {
    LONG order, lastFirst;
    UINT page;
    int column, row;
  } cases[] = {{1, 0, 4, 1, 1}, {0, 0, 4, 1, 0}, {1, 1, 2, 0, 2}, {0, 1, 1, 1, 2}};
  for (const Case& c : cases) {
    doc->m_nPageNumberingOrder = c.order;
    doc->m_nPrintLastPageFirst = c.lastFirst;
    const CVellaraView::PrintCell cell = view->GetPrintCell(c.page);
    EXPECT_EQ(cell.column, c.column) << c.order << c.lastFirst << c.page;
    EXPECT_EQ(cell.row, c.row) << c.order << c.lastFirst << c.page;
  }
  // Slides at full size over a master: 4 layers, 2 x 1 pages, 3 slides.
  doc->m_nPagesDown = 1;
  doc->m_nPrintLastPageFirst = 0;
  while (doc->GetLayerCount() < 4) doc->AddLayer(nullptr);
  view->printMode = 2;
  view->slidesMaster = true;
  // The master is printed under the slides and not counted, so 4 layers give 3 slides, and each
  // takes 2 pages at full size. Page 3 is then the first page of the second slide, whose
  // zero-based number is 1.
  EXPECT_EQ(view->PrintPageCount(), 6u);
  EXPECT_EQ(view->GetPrintCell(3).slide, 1);
  EXPECT_EQ(view->GetPrintCell(3).column, 0);
  view->slidesFit = true;
  // Fitted slides take one sheet each, however many pages the drawing has across and down.
  EXPECT_EQ(view->PrintPageCount(), 3u);
  view->printMode = 0;
}

TEST_F(ViewOutputTest, PrintingDrawsAtTrueScaleWithMarksAndGivesThePrinterBack) {
  PrintTestScope printers({FakeLetterPrinter(), FakePdfPrinter()});
  // Metric drawings have 28 units to the centimetre, so 71.12 units (28 x 2.54) make one inch, or
  // 600 pixels on this printer.
  doc->m_bEnglish = false;
  doc->m_nPrintRegistrationMarks = 1;
  Box(0, 0, 71.12, 71.12);
  Open(800, 600);
  {
    DialogAnswers dialogs;
    dialogs.OnPrint([](PlatformPrintDialog& d) {
      EXPECT_TRUE(d.SelectPrinter("Office"));
      return IDOK;
    });
    Command(ID_FILE_PRINT);
  }
  ASSERT_EQ(Pages().size(), 1u);
  const DcRecord& page = Pages()[0];
  // The first mark: (0, 24) to (0, 0) to (25, 0) at 600 dots per inch.
  std::vector<POINT> ends;
  for (const DcRecordEntry& e : page)
    if ((e.op == "MoveTo" || e.op == "LineTo") && !e.points.empty()) ends.push_back(e.points.back());
  const auto at = std::find_if(ends.begin(), ends.end(), [](const POINT& p) { return p.x == 0 && p.y == 24; });
  // The two entries after the match are read below, so at least three must remain from it to the
  // end. ASSERT stops the test before it could index past the vector.
  ASSERT_TRUE(at != ends.end() && ends.end() - at >= 3);
  EXPECT_EQ(at[1].x, 0);
  EXPECT_EQ(at[1].y, 0);
  EXPECT_EQ(at[2].x, 25);
  EXPECT_EQ(at[2].y, 0);
  // A metric inch of rectangle is about 600 device pixels wide.
  const int side = DrawnBounds(page).width();
  // QRect's width counts both edge pixels. The upper bound of 612 leaves a few pixels for the pen
  // yet still catches a wrong scale: at 72 units to the inch the side would be only about 593.
  EXPECT_GE(side, 600) << "a 71.12-unit side at 600 / 71.12 pixels a unit, and its pen";
  EXPECT_LE(side, 612);
  // The document holds the chosen printer's settings only while it prints. They must be given back
  // after a finished job and, as checked below, after a cancelled dialog too.
  EXPECT_FALSE(doc->m_printerSettings.IsSwapped());

  // A cancelled dialog prints nothing and lends nothing.
  PlatformClearPrintJobs();
  {
    DialogAnswers dialogs;
    dialogs.OnPrint([](PlatformPrintDialog&) { return IDCANCEL; });
    Command(ID_FILE_PRINT);
  }
  EXPECT_TRUE(PlatformPrintJobs().empty());
  EXPECT_FALSE(doc->m_printerSettings.IsSwapped());
}

TEST_F(ViewOutputTest, ATwoPageDrawingPrintsTwoPdfPagesEachWithItsHalf) {
  PrintTestScope printers({FakePdfPrinter()});
  doc->m_nPagesAcross = 2;
  doc->m_nPagesDown = 1;
  const double width = doc->m_pageSize.cx;
  // The seam between the pages lies at x = width, so the box ends 10 units short of it and its pen
  // cannot reach the second page.
  Box(10, 10, width - 10, 100);  // on the left page only
  Open(800, 600);
  const QString file = printers.File("plan.pdf");
  DialogAnswers dialogs;
  dialogs.OnPrint([&](PlatformPrintDialog& d) {
    d.SetFileName(Name(file));
    return IDOK;
  });
  Command(ID_FILE_PRINT);
  EXPECT_EQ(ReadPdfInfo(file).pages, 2);
  ASSERT_EQ(Pages().size(), 2u);
  auto drawsShapes = [](const DcRecord& page) { return !DrawnBounds(page).isEmpty(); };
  EXPECT_TRUE(drawsShapes(Pages()[0]));
  EXPECT_FALSE(drawsShapes(Pages()[1])) << "the right half is empty";
}

TEST_F(ViewOutputTest, ActiveLayerPrintingDrawsOnlyTheActiveLayer) {
  PrintTestScope printers({FakeLetterPrinter(), FakePdfPrinter()});
  doc->AddLayer(nullptr);
  Box(0, 0, 50, 50, 0);
  Box(100, 100, 150, 150, 1);
  // Set after both boxes are placed. The layer 1 box starts 100 units in, about 833 pixels at 72
  // units to the inch, while the layer 0 box would pull the left edge of the bounds back to the
  // origin.
  doc->m_nActiveLayer = 1;
  Open(800, 600);
  DialogAnswers dialogs;
  dialogs.OnPrint([](PlatformPrintDialog& d) {
    EXPECT_TRUE(d.SelectPrinter("Office"));
    return IDOK;
  });
  Command(ID_FILE_PRINT_ACTIVE_LAYER);
  ASSERT_EQ(Pages().size(), 1u);
  const QRect drawn = DrawnBounds(Pages()[0]);
  ASSERT_FALSE(drawn.isEmpty());
  EXPECT_GT(drawn.left(), 600) << "nothing of layer 0 near the origin";
  // The command prints in a mode of its own and must restore mode 0, or the next ordinary print
  // would still be limited to the active layer.
  EXPECT_EQ(view->printMode, 0);
}

TEST_F(ViewOutputTest, PrintSlidesDisablesTheMasterForOneLayer) {
  Open(800, 600);
  CPrintSlidesDlg dialog(doc.get(), view);
  // Neither TRUE nor FALSE, so the check below also fails if the dialog never opens. The state is
  // read inside the answer because the control exists only while the dialog is up.
  int masterEnabled = -1;
  DialogAnswers dialogs;
  dialogs.On(IDD_PRINT_SLIDES, [&](HWND d) {
    masterEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_SLIDES_MASTER));
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(masterEnabled, FALSE);
}

TEST_F(ViewOutputTest, ExportWritesOnePixelAUnitAndAsksAgainForAnUnknownEnding) {
  Box(0, 0, 300, 200);
  // Exponent 2 shows the drawing at four times its size. The export must ignore that: the 300-unit
  // side becomes 307 pixels, not about 1,200.
  doc->m_nZoomExponent = 2;
  Open(800, 600);
  const QString png = files.filePath("plan.png"), jpeg = files.filePath("plan.jpeg");
  {
    DialogAnswers dialogs;
    // Endings are matched by case, so "Png" counts as unknown. The user gets the message and a
    // second file dialog, and nothing is written under the refused name.
    dialogs.SaveAs(Name(files.filePath("plan.Png")));
    dialogs.SaveAs(Name(png));
    Command(ID_FILE_EXPORT_IMAGE);
    EXPECT_EQ(dialogs.Asked(), 2);
  }
  ASSERT_FALSE(PlatformMessageBoxes().empty());
  EXPECT_STREQ(PlatformMessageBoxes().back().text.GetString(), "Missing file extension. Unknown file type. Please choose either PNG or JPEG.");
  EXPECT_FALSE(QFile::exists(files.filePath("plan.Png")));
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(307, 207));
  {
    DialogAnswers dialogs;
    dialogs.SaveAs(Name(jpeg));
    Command(ID_FILE_EXPORT_IMAGE);
  }
  QFile written(jpeg);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // FF D8 are the bytes that open a JPEG stream, so this checks the format really written and not
  // just the name.
  EXPECT_TRUE(written.read(2) == QByteArray("\xFF\xD8", 2)) << "a JPEG";
}

TEST_F(ViewOutputTest, AnEmptyDrawingExportsSevenWhitePixelsSquare) {
  Open(800, 600);
  CSize size;
  // The caller owns the returned bitmap and must delete it. Without shapes only the 7 pixels added
  // to each dimension remain, the same 7 that turn 300 by 200 into 307 by 207.
  HBITMAP image = doc->RenderImage(&size);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(size, CSize(7, 7));
  ::DeleteObject(image);
}

TEST_F(ViewOutputTest, ImportPlacesBitmapsAtTheirScreenSizeAndTiffsAtAUnitAPixel) {
  // At 2:1 the two rules give different sizes for the same 200 by 100 pixels: the BMP keeps its
  // size on screen and covers 100 by 50 units, while the TIFF takes one unit a pixel and covers
  // 200 by 100.
  doc->m_nZoomExponent = 1;
  Open(800, 600);
  const QString bmp = WriteBmp("a.bmp", 200, 100), tif = WriteTiff("b.TIF", 200, 100);
  {
    DialogAnswers dialogs;
    dialogs.SaveAs(Name(bmp));
    Command(ID_FILE_IMPORT);
  }
  ASSERT_EQ(Bitmaps().size(), 1u);
  EXPECT_EQ(Bitmaps()[0]->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(100), Fixed(50)));
  {
    DialogAnswers dialogs;
    dialogs.SaveAs(Name(tif));
    Command(ID_FILE_IMPORT);
  }
  ASSERT_EQ(Bitmaps().size(), 2u);
  // The TIFF went in front of the BMP, so it is now index 0, and the selection has moved to it
  // alone.
  EXPECT_EQ(Bitmaps()[0]->GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(200), Fixed(100)));
  EXPECT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), Bitmaps()[0]);
}

TEST_F(ViewOutputTest, ImportImagePlacesAtTheLastClickAndRemembersTheFolder) {
  Open(800, 600);
  const QString bmp = WriteBmp("c.bmp", 40, 30);
  // The last click is kept in device pixels, so the document point is converted first. From (72,
  // 36) the 40 by 30 image reaches to (112, 66).
  view->lastClickPoint = view->GetDocMapper().ToDevicePoint(Pt(72, 36));
  {
    DialogAnswers dialogs;
    dialogs.SaveAs(Name(bmp));
    Command(ID_FILE_IMPORT_IMAGE);
  }
  ASSERT_EQ(Bitmaps().size(), 1u);
  EXPECT_EQ(Bitmaps()[0]->GetExtent(), LongRect(Fixed(72), Fixed(36), Fixed(112), Fixed(66)));
  EXPECT_EQ(AfxGetApp()->GetProfileString("Settings", "ImageImportFolder", ""), Name(files.path()));
  // This import leaves no undo item behind; the dropped files below follow the same rule.
  EXPECT_EQ(view->undoItems.GetSize(), 0);

  // A file FreeImage cannot read places nothing.
  QFile junk(files.filePath("d.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  {
    DialogAnswers dialogs;
    dialogs.SaveAs(Name(junk.fileName()));
    Command(ID_FILE_IMPORT_IMAGE);
  }
  EXPECT_EQ(Bitmaps().size(), 1u);
  EXPECT_STREQ(PlatformMessageBoxes().back().text.GetString(), "The image file could not be read.");
}

TEST_F(ViewOutputTest, DroppedFilesLandAtTheSnappedPointEachSelectedInTurn) {
  Open(800, 600);
  const QString upper = WriteBmp("X.BMP", 20, 10), second = WriteBmp("y.bmp", 30, 10);
  const QString png = files.filePath("z.png"), bad = files.filePath("bad.tif");
  QImage(5, 5, QImage::Format_RGB32).save(png, "PNG");
  QFile junk(bad);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The first four bytes are a valid little-endian TIFF signature and the rest is nonsense, so the
  // file fails only once it is read further. The explicit length is needed because the text
  // contains a zero byte.
  junk.write("II*\0junk", 8);
  junk.close();
  POINT screen{200, 150};
  ::ClientToScreen(ViewWindow(), &screen);
  // The drop is posted in screen coordinates, hence the conversion above. The names mix good and
  // unusable files so that a failure in the middle is shown not to stop the later ones.
  PlatformPostDrop(screen, {Name(upper), Name(png), Name(bad), Name(second)});
  PlatformPumpUntilIdle();
  ASSERT_EQ(Bitmaps().size(), 2u) << "the png is skipped, the bad TIFF reported and skipped";
  EXPECT_STREQ(PlatformMessageBoxes().back().text.GetString(), "This particular TIFF file is not compatible with Vellara.");
  EXPECT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), Bitmaps()[0]) << "the last one dropped, frontmost";
  EXPECT_EQ(Bitmaps()[0]->GetExtent().left, Bitmaps()[1]->GetExtent().left);
  EXPECT_EQ(Bitmaps()[0]->GetExtent().top, Bitmaps()[1]->GetExtent().top);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(ViewOutputTest, SlideShowDialogRefusesSecondsOutsideItsRange) {
  Open(800, 600);
  doc->AddLayer(nullptr);
  doc->m_nSlideInterval = 5;
  CSlideShowDlg dialog(doc.get(), view);
  EXPECT_EQ(dialog.automatic, 1);
  EXPECT_EQ(dialog.seconds, 5);
  int tries = 0;
  DialogAnswers dialogs;
  auto typeSeconds = [&](const char* text) {
    // The text is captured by value because the answer runs later, inside DoModal, when the outer
    // lambda's parameter no longer exists.
    return [&, text](HWND d) {
      ++tries;
      ::SetDlgItemText(d, IDC_SHOW_SECONDS, text);
      ::CheckDlgButton(d, IDC_SHOW_MASTER, BST_CHECKED);
      return IDOK;
    };
  };
  // 0 and 1000 lie just outside the range of 1 to 999. Each refusal leaves the dialog open, so the
  // next queued answer is used, and three tries show that just the 7 was accepted.
  dialogs.On(IDD_SLIDE_SHOW, typeSeconds("0")).On(IDD_SLIDE_SHOW, typeSeconds("1000")).On(IDD_SLIDE_SHOW, typeSeconds("7"));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(tries, 3);
  EXPECT_STREQ(PlatformMessageBoxes().back().text.GetString(), "Please enter an integer between 1 and 999.");
  EXPECT_EQ(doc->m_nSlideInterval, 7);
  EXPECT_TRUE(doc->m_bFirstLayerIsMasterSlide);
}

TEST_F(ViewOutputTest, SlidesAdvanceByKeysOrTimerAndSkipTheMaster) {
  Open(800, 600);
  doc->AddLayer(nullptr);
  doc->AddLayer(nullptr);
  doc->m_bFirstLayerIsMasterSlide = true;
  // An interval of 0 means the show is advanced by hand; the positive interval set further down
  // turns on the timer.
  doc->m_nSlideInterval = 0;
  DialogAnswers dialogs;
  dialogs.Press(IDD_SLIDE_SHOW, IDOK);
  CSlideShowFrame* frame = StartSlideShow(doc.get(), view);
  ASSERT_NE(frame, nullptr);
  auto* show = dynamic_cast<CSlideShowView*>(frame->GetActiveView());
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->currentLayer, 1) << "the master is no slide of its own";
  // The handle is copied while the view exists. The view must not be touched once the show ends,
  // but IsWindow can still be asked about the handle.
  const HWND showWindow = show->m_hWnd;
  PlatformPostKey(VK_RIGHT, true);
  PlatformPumpUntilIdle();
  EXPECT_EQ(show->currentLayer, 2);
  PlatformPostKey(VK_RIGHT, true);  // past the last slide: the show ends
  PlatformPumpUntilIdle();
  EXPECT_FALSE(::IsWindow(showWindow));

  // Timed: keys other than Escape do nothing, the timer wraps to the first slide.
  doc->m_nSlideInterval = 2;
  DialogAnswers timed;
  timed.Press(IDD_SLIDE_SHOW, IDOK);
  frame = StartSlideShow(doc.get(), view);
  ASSERT_NE(frame, nullptr);
  show = dynamic_cast<CSlideShowView*>(frame->GetActiveView());
  ASSERT_NE(show, nullptr);
  PlatformPostKey(VK_RIGHT, true);
  PlatformPumpUntilIdle();
  EXPECT_EQ(show->currentLayer, 1);
  // The interval is in seconds, so 2,000 ms is one step. After layer 2 the show returns to layer 1
  // and not to the master at layer 0.
  PlatformRunFor(2000);
  EXPECT_EQ(show->currentLayer, 2);
  PlatformRunFor(2000);
  EXPECT_EQ(show->currentLayer, 1);
  const HWND timedWindow = show->m_hWnd;
  PlatformPostKey(VK_ESCAPE, true);
  PlatformPumpUntilIdle();
  EXPECT_FALSE(::IsWindow(timedWindow));
}

TEST_F(ViewOutputTest, APrinterThatIsNotMarkedAsTheDefaultIsOfferedAndPrints) {
  PrintTestScope printers({FakeLetterPrinter()});
  Box(0, 0, 71.12, 71.12);
  Open(800, 600);
  CString offered;
  {
    DialogAnswers dialogs;
    dialogs.OnPrint([&](PlatformPrintDialog& d) {
      // No printer is selected here, so the name recorded is what the dialog offers by itself.
      offered = d.Printer();
      return IDOK;
    });
    Command(ID_FILE_PRINT);
  }
  EXPECT_EQ(offered, CString("Office"));
  EXPECT_EQ(Pages().size(), 1u);
}

}  // namespace
