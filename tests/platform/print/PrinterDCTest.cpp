// Printers' contexts: what they report of the page, and the jobs they write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandle.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/print/PrintApi.h"
#include "support/PrintTestSupport.h"

namespace {

// Starts from the printer's own defaults and applies a single change, so a case states only what
// differs.
DEVMODEA SettingsOf(const PlatformPrinter& printer, void (*change)(DEVMODEA&)) {
  DEVMODEA dm = PlatformDefaultDevMode(printer);
  change(dm);
  return dm;
}

TEST(PrinterDC, ReportsThePageOfItsSettings) {
  PrintTestScope scope({FakeLetterPrinter(), FakePdfPrinter()});
  struct Case {
    const char* name;
    const char* device;
    void (*change)(DEVMODEA&);
    int physicalWidth, physicalHeight, offsetX, horzRes, vertRes, horzSize, vertSize, dpi;
  };
  // Letter is 8.5 by 11 inches, so 5100 by 6600 pixels at 600 dpi. Margins of 150 on each side
  // leave 4800 by 6300, which is 203 by 267 mm. At scale 50 the page has twice the pixels each way
  // while the dpi and the millimetres stay. Custom sizes are in tenths of a millimetre: 1000 is
  // 100 mm, or 1181 pixels at 300 dpi.
  const Case cases[] = {
      {"Letter at 600", "Office", [](DEVMODEA&) {}, 5100, 6600, 150, 4800, 6300, 203, 267, 600},
      {"landscape", "Office", [](DEVMODEA& d) { d.dmOrientation = DMORIENT_LANDSCAPE; }, 6600, 5100, 150, 6300, 4800, 267, 203, 600},
      {"scale 50", "Office", [](DEVMODEA& d) { d.dmScale = 50; }, 10200, 13200, 300, 9600, 12600, 203, 267, 600},
      {"Y resolution when quality is a code", "Office",
       [](DEVMODEA& d) { d.dmPrintQuality = DMRES_HIGH; d.dmYResolution = 300; }, 2550, 3300, 75, 2400, 3150, 203, 267, 300},
      {"the printer's own when neither is set", "Office",
       [](DEVMODEA& d) { d.dmFields &= ~(DM_PRINTQUALITY | DM_YRESOLUTION); }, 5100, 6600, 150, 4800, 6300, 203, 267, 600},
      {"PDF A4 at 300", "PDF", [](DEVMODEA&) {}, 2480, 3508, 0, 2480, 3508, 210, 297, 300},
      {"custom size", "PDF",
       [](DEVMODEA& d) { d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH; d.dmPaperSize = 0; d.dmPaperWidth = 1000; d.dmPaperLength = 2000; },
       1181, 2362, 0, 1181, 2362, 100, 200, 300},
  };
  for (const Case& c : cases) {
    PlatformPrinter printer;
    ASSERT_TRUE(PlatformFindPrinter(c.device, &printer));
    // The settings must belong to the printer found for this case, because the two printers differ
    // in paper, margins and resolution.
    const DEVMODEA dm = SettingsOf(printer, c.change);
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("winspool", c.device, nullptr, &dm)) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), c.dpi) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), c.dpi) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), c.physicalWidth) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), c.physicalHeight) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), c.offsetX) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), c.horzRes) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), c.vertRes) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), c.horzSize) << c.name;
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), c.vertSize) << c.name;
  }
}

TEST(PrinterDC, UnknownPrintersAndBadSettingsMakeNoContext) {
  PrintTestScope scope({FakeLetterPrinter()});
  // One CDC serves all three attempts. The failed ones must leave it without a handle, or the last
  // creation, which passes no settings and has to succeed, could not attach its own.
  CDC dc;
  EXPECT_FALSE(dc.CreateDC("winspool", "dummy", "FILE:", nullptr));
  DEVMODEA dm = PlatformDefaultDevMode(FakeLetterPrinter());
  dm.dmScale = 2000;
  EXPECT_FALSE(dc.CreateDC("winspool", "Office", nullptr, &dm));
  EXPECT_TRUE(dc.CreateDC("winspool", "Office", nullptr, nullptr));
}

// Three pages onto the PDF printer.
bool PrintPages(CDC& dc, const QString& file, int pages, ABORTPROC abort = nullptr) {
  // DOCINFOA only points at the name, so the byte array has to live for as long as the structure
  // is used.
  const QByteArray name = file.toLocal8Bit();
  DOCINFOA info{sizeof(DOCINFOA), "Plan", name.constData(), nullptr, 0};
  if (abort) dc.SetAbortProc(abort);
  // StartDoc, StartPage and EndPage report failure as zero or a negative number, so each result is
  // compared with 0 rather than tested for truth.
  if (dc.StartDoc(&info) <= 0) return false;
  for (int i = 0; i < pages; ++i) {
    if (dc.StartPage() <= 0) return false;
    dc.MoveTo(100, 100 + i * 10);
    dc.LineTo(1000, 1000);
    // A refused page returns without EndDoc or AbortDoc. The job is then left to the context, and
    // AFailedOrCancelledJobLeavesNoFile checks that no file remains even so.
    if (dc.EndPage() <= 0) return false;
  }
  return dc.EndDoc() > 0;
}

TEST(PrinterDC, ThePdfPrinterWritesEveryPageOfTheSheet) {
  PrintTestScope scope({FakePdfPrinter()});
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", nullptr));
  const QString file = scope.File("three.pdf");
  ASSERT_TRUE(PrintPages(dc, file, 3));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5) == "%PDF-");
  const PdfInfo info = ReadPdfInfo(file);
  EXPECT_EQ(info.pages, 3);
  // PDF sizes are in points of 1/72 inch: 210 mm of A4 are 595.3 points and 297 mm are 841.9,
  // hence the tolerance of one.
  EXPECT_NEAR(info.width, 595, 1);
  EXPECT_NEAR(info.height, 842, 1);
  ASSERT_EQ(PlatformPrintJobs().size(), 1u);
  const PlatformPrintJob& job = PlatformPrintJobs()[0];
  EXPECT_EQ(job.device, "PDF");
  EXPECT_EQ(job.docName, "Plan");
  EXPECT_EQ(job.pages.size(), 3u);
  EXPECT_TRUE(job.ended);
}

// Printer settings come from drawings: a port there that names a file must not have the
// pages written over it. The printer prints through its own port; a file is the job's choice.
TEST(PrinterDC, APortFromStoredSettingsNeverNamesTheFilePrintedInto) {
  PrintTestScope scope({FakeLetterPrinter(), FakePdfPrinter()});
  const QString victim = scope.File("victim.txt");
  {
    // The inner block closes the file, so its content is on disk before anything is printed.
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  const QByteArray absolute = victim.toLocal8Bit();
  const QString before = QDir::currentPath();
  QDir().mkpath(scope.Folder() + "/sub");
  // The working folder is one level below the file, so that the relative port really leads to it;
  // otherwise the first port would test nothing.
  ASSERT_TRUE(QDir::setCurrent(scope.Folder() + "/sub"));
  for (const char* port : {"../victim.txt", absolute.constData()}) {
    for (const char* device : {"Office", "PDF"}) {
      HGLOBAL names = PlatformMakeDevNames("winspool", device, port, false);
      HDC made = PlatformCreatePrinterDC(names, nullptr);
      // The names are freed before the context prints, so the context cannot rely on the block
      // after its creation.
      GlobalFree(names);
      ASSERT_TRUE(made) << port;
      CDC dc;
      // The CDC takes over the handle, and DeleteDC at the end of the round destroys it.
      dc.Attach(made);
      const bool printed = PrintPages(dc, QString(), 1);
      // The PDF printer has no file of its own to write: without the user's choice it fails.
      EXPECT_EQ(printed, std::string(device) == "Office") << port << " " << device;
      dc.DeleteDC();
    }
  }
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  QDir::setCurrent(before);
  QFile f(victim);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("keep"));
  ASSERT_FALSE(PlatformPrintJobs().empty());
  // The log confirms it from the other side: neither stored port was taken up, and no job had an
  // output file.
  for (const PlatformPrintJob& job : PlatformPrintJobs()) {
    EXPECT_EQ(job.port, "CUPS:");
    EXPECT_TRUE(job.output.IsEmpty());
  }
}

TEST(PrinterDC, AFailedOrCancelledJobLeavesNoFile) {
  PrintTestScope scope({FakePdfPrinter()});
  {
    // Stopped by the abort procedure after the first page.
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", nullptr));
    // An abort procedure is a plain function pointer, so the lambda may capture nothing; a static
    // variable can be used without a capture.
    static int calls = 0;
    // A static keeps its value when the test is repeated in one process, so the count is started
    // again here.
    calls = 0;
    // The first two calls answer TRUE and every later one FALSE, which tells the printing to stop.
    // The check for the file comes while the context still exists, so the clean-up cannot wait for
    // its deletion.
    EXPECT_FALSE(PrintPages(dc, scope.File("stopped.pdf"), 3, [](HDC, int) -> BOOL { return ++calls < 3; }));
    EXPECT_FALSE(QFileInfo::exists(scope.File("stopped.pdf")));
    EXPECT_TRUE(PlatformPrintJobs().back().aborted);
  }
  {
    // Aborted by the program, and a context deleted in the middle of a page.
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", nullptr));
    const QByteArray name = scope.File("aborted.pdf").toLocal8Bit();
    DOCINFOA info{sizeof(DOCINFOA), "Plan", name.constData(), nullptr, 0};
    ASSERT_GT(dc.StartDoc(&info), 0);
    dc.StartPage();
    dc.EndPage();
    dc.AbortDoc();
    EXPECT_FALSE(QFileInfo::exists(scope.File("aborted.pdf")));
    // The same context must be able to start a new job after AbortDoc. This one is left with both
    // its page and its document open when the context goes.
    ASSERT_GT(dc.StartDoc(&info), 0);
    dc.StartPage();
    dc.DeleteDC();
    EXPECT_FALSE(QFileInfo::exists(scope.File("aborted.pdf")));
  }
  {
    // A file printer without a file has nothing to print into.
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", nullptr));
    // This form of StartDoc takes just a title, so no output file is named.
    EXPECT_EQ(dc.StartDoc("Plan"), SP_ERROR);
  }
  // Hidden files are listed too, so a temporary or partly written file under another name would
  // also be caught.
  EXPECT_TRUE(QDir(scope.Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PrinterDC, APrintedPageReadsBackWithItsTextAndShapes) {
  PrintTestScope scope({FakePdfPrinter()});
  PlatformPrinter pdf = FakePdfPrinter();
  DEVMODEA dm = PlatformDefaultDevMode(pdf);
  dm.dmPrintQuality = dm.dmYResolution = 100;  // a device pixel is a pixel of the rendering below
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", &dm));
  const QString file = scope.File("page.pdf");
  const QByteArray name = file.toLocal8Bit();
  DOCINFOA info{sizeof(DOCINFOA), "Plan", name.constData(), nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  dc.StartPage();
  UniqueGdiHandle<HPEN> pen(CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
  UniqueGdiHandle<HBRUSH> brush(CreateSolidBrush(RGB(0, 0, 255)));
  // The old objects are kept because a pen or brush must be out of the context before its handle
  // is deleted.
  HGDIOBJ oldPen = SelectObject(dc.m_hDC, pen), oldBrush = SelectObject(dc.m_hDC, brush);
  dc.MoveTo(50, 100);
  dc.LineTo(400, 100);
  const POINT triangle[] = {{100, 300}, {300, 300}, {200, 500}};
  // Without an outline the triangle's colour comes from the brush alone, so the samples near its
  // edges see fill or paper and nothing else.
  SelectObject(dc.m_hDC, GetStockObject(NULL_PEN));
  dc.Polygon(triangle, 3);
  LOGFONTA lf{};
  // A negative height asks for the character height instead of the height of the whole cell.
  lf.lfHeight = -30;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  UniqueGdiHandle<HFONT> font(CreateFontIndirectA(&lf));
  SelectObject(dc.m_hDC, font);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(50, 600, CString("Ground floor plan"));
  {
    // GDI+: a gradient filling a box larger than its clip, and a string in its font.
    Gdiplus::Graphics g(dc.m_hDC);
    g.SetPageUnit(Gdiplus::UnitPixel);
    Gdiplus::LinearGradientBrush gradient(Gdiplus::Point(100, 0), Gdiplus::Point(500, 0), Gdiplus::Color(255, 255, 0, 0),
                                          Gdiplus::Color(255, 0, 0, 255));
    g.SetClip(Gdiplus::Rect(100, 700, 400, 100), Gdiplus::CombineModeIntersect);
    // The box covers 0 to 800 across and 650 to 850 down, the clip only 100 to 500 and 700 to 800.
    // The samples at (50, 750) and (300, 680) lie in the box but outside the clip, so they stay
    // white only if the clip holds.
    g.FillRectangle(&gradient, 0, 650, 800, 200);
    g.ResetClip();
    Gdiplus::Font sans(u"DejaVu Sans", 30, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
    g.DrawString(u"Kitchen and dining", -1, &sans, Gdiplus::PointF(50, 900), &ink);
  }
  SelectObject(dc.m_hDC, oldPen);
  SelectObject(dc.m_hDC, oldBrush);
  // The font that was selected before was not kept, so a stock font takes the place of the one
  // about to be deleted.
  SelectObject(dc.m_hDC, GetStockObject(SYSTEM_FONT));
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);

  // The words can be extracted only if they were written as text; letters drawn as outlines or as
  // a picture would look right and still fail here.
  const QByteArray text = RunPoppler("pdftotext", {file, "-"});
  EXPECT_TRUE(text.contains("Ground floor plan"));
  EXPECT_TRUE(text.contains("Kitchen and dining"));
  const QImage page = RenderPdfPage(file, 1, 100);
  ASSERT_FALSE(page.isNull());
  // The limits leave room for smoothed edges and colour rounding in the rendering, so exact values
  // are not asked for.
  auto red = [&](int x, int y) { const QRgb c = page.pixel(x, y); return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; };
  auto blue = [&](int x, int y) { const QRgb c = page.pixel(x, y); return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; };
  // The pen is 3 wide, so the line at y 100 covers about 99 to 101 and runs from x 50 to 400. The
  // samples at y 106 and x 420 lie just beyond it.
  EXPECT_TRUE(red(200, 100));
  EXPECT_TRUE(red(60, 101));
  EXPECT_FALSE(red(200, 106));
  EXPECT_FALSE(red(420, 100));
  EXPECT_TRUE(blue(200, 310));
  EXPECT_TRUE(blue(200, 480));
  // The triangle narrows from 200 wide at y 300 to a point at (200, 500). At y 480 it reaches only
  // 10 to either side of x 200, so 190 to 210 is blue and 120 is paper.
  EXPECT_FALSE(blue(120, 480));
  EXPECT_FALSE(blue(200, 290));
  // The gradient inside its clip only, red to blue.
  EXPECT_TRUE(red(105, 750));
  EXPECT_TRUE(blue(495, 750));
  const QRgb middle = page.pixel(300, 750);
  // x 300 is half way between the gradient's ends at 100 and 500, so red and blue each stand near
  // 128.
  EXPECT_NEAR(qRed(middle), 128, 20);
  EXPECT_NEAR(qBlue(middle), 128, 20);
  EXPECT_EQ(page.pixel(50, 750), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(300, 680), qRgb(255, 255, 255));
}

// A page that changes pens, brushes, fonts, clip and saved states all along, with paths, text
// and GDI+ between; the most the page's record held while it was drawn.
size_t DrawBusyPage(CDC& dc) {
  size_t most = 0;
  // A context may have no record, which counts as size 0. The size is sampled during the drawing
  // because a page sent in pieces shrinks its record as it goes.
  auto note = [&] { most = std::max(most, dc.PlatformRecord() ? dc.PlatformRecord()->size() : 0); };
  LOGFONTA lf{};
  lf.lfHeight = -24;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  UniqueGdiHandle<HFONT> font(CreateFontIndirectA(&lf));
  HGDIOBJ oldFont = SelectObject(dc.m_hDC, font);
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < 40; ++i) {
    // Eight columns and five rows. The last cell, i = 39, starts at (740, 600) and is 80 wide, so
    // it ends at 820 and still fits an A4 page of 827 pixels at 100 dpi.
    const int x = 40 + (i % 8) * 100, y = 40 + (i / 8) * 140;
    UniqueGdiHandle<HPEN> pen(CreatePen(PS_SOLID, 1 + i % 3, RGB(i * 6, 0, 255 - i * 6)));
    UniqueGdiHandle<HBRUSH> brush(CreateSolidBrush(RGB(255, i * 6, 0)));
    HGDIOBJ oldPen = SelectObject(dc.m_hDC, pen), oldBrush = SelectObject(dc.m_hDC, brush);
    // Saved after the pen and brush are selected and before the clip, so RestoreDC removes the
    // clip and keeps both objects.
    const int saved = dc.SaveDC();
    // Every fourth cell is clipped to 60 by 60, which cuts its rectangle, its ellipse and its
    // path; the number is drawn after the restore and stays whole.
    if (i % 4 == 0) {
      CRgn clip;
      clip.CreateRectRgn(x, y, x + 60, y + 60);
      dc.SelectClipRgn(&clip);
    }
    dc.Rectangle(x, y, x + 80, y + 50);
    dc.Ellipse(x + 10, y + 55, x + 70, y + 95);
    dc.BeginPath();
    dc.MoveTo(x, y + 100);
    dc.LineTo(x + 40, y + 130);
    dc.LineTo(x + 80, y + 100);
    dc.EndPath();
    dc.StrokePath();
    note();
    dc.RestoreDC(saved);
    dc.TextOut(x, y + 105, CString(std::to_string(i).c_str()));
    if (i % 5 == 0) {
      Gdiplus::Graphics g(dc.m_hDC);
      Gdiplus::SolidBrush ink(Gdiplus::Color(128, 0, 160, 0));
      g.FillRectangle(&ink, x + 50, y + 20, 40, 40);
    }
    // Both handles are deleted at the end of each round, so they must leave the context first.
    SelectObject(dc.m_hDC, oldPen);
    SelectObject(dc.m_hDC, oldBrush);
    note();
  }
  SelectObject(dc.m_hDC, oldFont);
  return most;
}

struct PrintedPage {
  QImage image;
  std::vector<std::string> calls;
  size_t most = 0;
};

PrintedPage PrintBusyPage(PrintTestScope& scope, const char* name, size_t pieceEntries) {
  // The limit is a global setting and not part of a context, so it must be set before the page is
  // drawn and reset once the job is over.
  PlatformSetPagePieceEntries(pieceEntries);
  PlatformPrinter pdf = FakePdfPrinter();
  DEVMODEA dm = PlatformDefaultDevMode(pdf);
  dm.dmPrintQuality = dm.dmYResolution = 100;
  PrintedPage printed;
  const QString file = scope.File(name);
  const QByteArray path = file.toLocal8Bit();
  {
    // The context is gone before the file is rendered, so nothing of the job is still open by
    // then.
    CDC dc;
    EXPECT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", &dm));
    DOCINFOA info{sizeof(DOCINFOA), "Busy", path.constData(), nullptr, 0};
    EXPECT_GT(dc.StartDoc(&info), 0);
    dc.StartPage();
    printed.most = DrawBusyPage(dc);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
  }
  PlatformSetPagePieceEntries(0);
  // Both printings are brought to one pixel format, so their pixels can be compared for equality.
  printed.image = RenderPdfPage(file, 1, 100).convertToFormat(QImage::Format_RGB32);
  // The calls are taken from the newest job's last page, so this has to run before another job
  // starts.
  if (!PlatformPrintJobs().empty() && !PlatformPrintJobs().back().pages.empty())
    printed.calls = PlatformPrintJobs().back().pages.back().Operations();
  return printed;
}

// A page of many calls goes to the printer while it is drawn, so that its record never holds
// more than a piece of it; in pieces it prints what it prints whole.
TEST(PrinterDC, ALongPageGoesToThePrinterInPiecesAndPrintsTheSame) {
  PrintTestScope scope({FakePdfPrinter()});
  // A limit of about a billion entries is never reached, so this page stays in one piece and
  // serves as the reference.
  const PrintedPage whole = PrintBusyPage(scope, "whole.pdf", 1 << 30);
  const PrintedPage pieces = PrintBusyPage(scope, "pieces.pdf", 25);
  ASSERT_FALSE(whole.image.isNull());
  // The loop reads both images at the first one's coordinates, so unequal sizes must stop the test
  // here.
  ASSERT_EQ(whole.image.size(), pieces.image.size());
  int differing = 0;
  for (int y = 0; y < whole.image.height(); ++y)
    for (int x = 0; x < whole.image.width(); ++x) differing += whole.image.pixel(x, y) != pieces.image.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // Guards the test itself: more than 500 entries are over twenty pieces of 25, so the second
  // printing really was divided many times.
  EXPECT_GT(whole.most, 500u);
  // A piece, what the state that starts the next one takes, and a call that came in a path.
  EXPECT_LE(pieces.most, 25u + 20u);
  // The log still has every call of the page, in order.
  EXPECT_EQ(pieces.calls, whole.calls);
}

TEST(PrinterDC, ManyLinesStayLinesInTheFile) {
  PrintTestScope scope({FakePdfPrinter()});
  // With the keeping of jobs off, the 200000 calls below need not pile up in the log.
  PlatformKeepPrintJobs(false);
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", nullptr));
  const QString file = scope.File("lines.pdf");
  const QByteArray name = file.toLocal8Bit();
  DOCINFOA info{sizeof(DOCINFOA), "Lines", name.constData(), nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  dc.StartPage();
  for (int i = 0; i < 100000; ++i) {
    // The remainders keep the points within 2400 by 3400, inside the 2480 by 3508 pixels of A4 at
    // 300 dpi, while the different factors spread the lines over the page.
    dc.MoveTo((i * 7) % 2400, (i * 13) % 3400);
    dc.LineTo((i * 11) % 2400, (i * 17) % 3400);
  }
  dc.EndPage();
  ASSERT_GT(dc.EndDoc(), 0);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // PDF allows a name to follow another with or without a space, so both spellings are searched. A
  // page turned into a picture would contain one of them.
  EXPECT_FALSE(bytes.contains("/Subtype /Image"));
  EXPECT_FALSE(bytes.contains("/Subtype/Image"));
}

}  // namespace
