// A page of every shape kind printed to the PDF printer through the layer's drawing, against
// the page kept from earlier versions of the program: compared as pictures (antialiased edges
// may move by a pixel), with the texts still found in the file.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/GdiPlatform.h"
#include "render/DrawContext.h"
#include "shapes/KVCircle.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/EveryShapeKind.h"
#include "support/GdiTestSupport.h"
#include "support/PlacedShape.h"
#include "support/PrintTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

constexpr int kDpi = 150;

// Each kind in a cell of its own, every other one filled.
void FillLayer(CLayer& layer) {
  int i = 0;
  for (CKVShape* shape : MakeEveryShapeKind()) {
    shape->Offset(LongPoint(Fixed(10 + 75 * (i % 6)), Fixed(20 + 75 * (i / 6))));
    if (i % 2) shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(40, 120, 200)));
    layer.m_shapes.Add(shape);
    ++i;
  }
}

// Dark pixels of one picture with no pixel of like darkness within a pixel of it in the other.
int Unmatched(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int g = qGray(a.pixel(x, y));
      if (g > 160) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < b.width() && v < b.height() && std::abs(qGray(b.pixel(u, v)) - g) <= 64) found = true;
        }
      if (!found) ++count;
    }
  }
  return count;
}

using PrintedPageTest = UiTest;

TEST_F(PrintedPageTest, APrintedPageOfEveryShapeKindLooksAsBefore) {
  PrintTestScope scope({FakePdfPrinter()});
  CVellaraDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.m_bAutoDelete = FALSE;
  FillLayer(*doc.GetLayer(0));

  const QString file = scope.File("page.pdf");
  const QByteArray name = file.toLocal8Bit();
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", nullptr));
    DOCINFOA info{sizeof(DOCINFOA), "Every kind", name.constData(), nullptr, 0};
    ASSERT_GT(dc.StartDoc(&info), 0);
    ASSERT_GT(dc.StartPage(), 0);
    CFactorMapper mapper(5.0, LongPoint());
    {
      CDrawContext context(&dc, &mapper, &doc, nullptr);
      EXPECT_FALSE(doc.GetLayer(0)->Draw(context, false, false, nullptr));
    }
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
  }

  const QImage page = RenderPdfPage(file, 1, kDpi).convertToFormat(QImage::Format_RGB32);
  const QString keptPath = QStringLiteral(VELLARA_PRINTED_PAGE);
  const QImage kept = QImage(keptPath).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(kept.isNull()) << keptPath.toStdString();
  ASSERT_EQ(page.size(), kept.size());
  const int tolerated = page.width() * page.height() / 10000;
  EXPECT_LE(Unmatched(page, kept), tolerated);
  EXPECT_LE(Unmatched(kept, page), tolerated);
  const QByteArray text = RunPoppler("pdftotext", {file, "-"});
  for (const char* word : {"ab", "12.5", "20", "81"}) EXPECT_TRUE(text.contains(word)) << word;
}

// Prints the document's layers onto one page of the PDF printer, at `factor` device pixels a
// unit (300 dots per inch).
void PrintPage(CVellaraDoc& doc, const QString& file, double factor) {
  const QByteArray name = file.toLocal8Bit();
  DEVMODEA dm = PlatformDefaultDevMode(FakePdfPrinter());
  dm.dmPrintQuality = dm.dmYResolution = 300;
  CDC dc;
  ASSERT_TRUE(dc.CreateDC("winspool", "PDF", "FILE:", &dm));
  DOCINFOA info{sizeof(DOCINFOA), "Page", name.constData(), nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  CFactorMapper mapper(factor, LongPoint());
  {
    CDrawContext context(&dc, &mapper, &doc, nullptr);
    for (int i = 0; i < doc.GetLayerCount(); ++i) doc.GetLayer(i)->Draw(context, false, false, nullptr);
  }
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);
}

LongPoint At(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// A page of many small outlines and one-word texts in their boxes states the clip and the pen
// a few times, not once a shape, each text in one text object; circles go out as curves; the
// words read back.
TEST_F(PrintedPageTest, APageOfManySmallShapesStatesItsStateOnce) {
  PrintTestScope scope({FakePdfPrinter()});
  CVellaraDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.m_bAutoDelete = FALSE;
  constexpr int kEach = 20;
  for (int i = 0; i < kEach; ++i) {
    const int x = 40 * (i % 10), y = 70 * (i / 10);
    CLayer& layer = *doc.GetLayer(0);
    layer.m_shapes.Add(PlaceShape(new CKVLineShape(At(x, y), At(x + 15, y + 10), 0)));
    layer.m_shapes.Add(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {At(x, y + 12), At(x + 15, y + 12), At(x + 15, y + 21), At(x, y + 21)}));
    layer.m_shapes.Add(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {At(x + 8, y + 30), At(x + 15, y + 30)}));
    layer.m_shapes.Add(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                                  {At(x, y + 40), At(x + 9, y + 40), At(x + 15, y + 45), At(x + 9, y + 49), At(x, y + 49)}));
    auto* text = new CKVText(CKVText::boxFixed);
    CStyledTextStyle style;
    style.font.lfHeight = -6;
    std::strcpy(style.font.lfFaceName, "DejaVu Sans");
    for (char c : {'R', 'o', 'o', 'm'}) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
    layer.m_shapes.Add(PlaceShape(text, {At(x, y + 50), At(x + 38, y + 50), At(x + 38, y + 64), At(x, y + 64)}));
  }
  const QString file = scope.File("small.pdf");
  PrintPage(doc, file, 1.0);
  const QByteArray page = PdfPageContent(file);
  ASSERT_FALSE(page.isEmpty());
  // The first text's box is the first clip the page takes, then the page's own.
  EXPECT_LE(page.count(" n\n"), 3) << "clips";
  EXPECT_LE(page.count(" w "), 3) << "pens";
  EXPECT_LE(page.count("BT\n"), kEach) << "text objects";
  EXPECT_GE(page.count(" c\n"), 4 * kEach) << "curves";
  EXPECT_EQ(RunPoppler("pdftotext", {file, "-"}).count("Room"), kEach);
}

// Lines of a pen a few device pixels wide are filled as the outlines of their bands, not as
// the bands' rows of pixels, and print where the lines lie.
TEST_F(PrintedPageTest, ThickLinesPrintAsTheirOutlines) {
  PrintTestScope scope({FakePdfPrinter()});
  CVellaraDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.m_bAutoDelete = FALSE;
  constexpr int kLines = 10;
  for (int i = 0; i < kLines; ++i)
    doc.GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(At(20, 20 + 30 * i), At(120, 40 + 30 * i), 0)));
  const QString file = scope.File("thick.pdf");
  PrintPage(doc, file, 4.0);
  const QByteArray page = PdfPageContent(file);
  ASSERT_FALSE(page.isEmpty());
  EXPECT_LT(page.count(" re\n"), kLines) << "rows of pixels";
  // 300 dots per inch at 4 pixels a unit, rendered at 75: a pixel a unit.
  const QImage image = RenderPdfPage(file, 1, 75);
  ASSERT_FALSE(image.isNull());
  for (int i = 0; i < kLines; ++i) EXPECT_LT(qGray(image.pixel(70, 30 + 30 * i)), 128) << "line " << i;
}

// What the printer had of a page, against the same drawing on a context that keeps every call
// (as metafiles and tests do): both played back onto a picture of `size` device pixels.
struct PrintedAndKept {
  DcRecord printed;
  RecordingCanvas kept;
  QImage printedPicture, keptPicture;

  PrintedAndKept(CVellaraDoc& doc, const QString& file, QSize size) : kept(size.width(), size.height()) {
    PrintPage(doc, file, 1.0);
    if (PlatformPrintJobs().empty() || PlatformPrintJobs().back().pages.empty()) {
      ADD_FAILURE() << "no page kept";
      return;
    }
    printed = PlatformPrintJobs().back().pages.back();
    CFactorMapper mapper(1.0, LongPoint());
    {
      CDrawContext context(&kept.dc(), &mapper, &doc, nullptr);
      for (int i = 0; i < doc.GetLayerCount(); ++i) doc.GetLayer(i)->Draw(context, false, false, nullptr);
    }
    printedPicture = Played(printed, size);
    keptPicture = Played(kept.record, size);
  }
  static QImage Played(const DcRecord& record, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlatformPlayRecord(record, painter, QRect(QPoint(0, 0), size));
    painter.end();
    return image;
  }
  int Count(const DcRecord& record, DcOp op) const {
    int n = 0;
    for (const DcRecordEntry& e : record) n += e.op == op;
    return n;
  }
  int Dark(const QImage& image) const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  }
};

// A text of two colours, wrapped onto two lines, reaches the printer as one call a run of a
// line ("Room ", then "12 " and "Hall" in their colours), not a call a character; played back, the page shows the same glyphs where drawing the
// characters one by one puts them.
TEST_F(PrintedPageTest, TextPrintsAsRunsWhereItsCharactersStood) {
  PrintTestScope scope({FakePdfPrinter()});
  CVellaraDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.m_bAutoDelete = FALSE;
  auto* text = new CKVText(CKVText::boxFixed);
  CStyledTextStyle style;
  style.font.lfHeight = -12;
  std::strcpy(style.font.lfFaceName, "DejaVu Sans");
  for (char c : std::string("Room 12 ")) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  style.color = RGB(200, 0, 0);
  for (char c : std::string("Hall")) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  doc.GetLayer(0)->m_shapes.Add(PlaceShape(text, {At(20, 20), At(75, 20), At(75, 80), At(20, 80)}));
  const QString file = scope.File("runs.pdf");
  const PrintedAndKept page(doc, file, QSize(400, 200));

  std::vector<std::string> printed, single;
  for (const DcRecordEntry& e : page.printed) if (e.op == DcOp::TextOut) printed.push_back(e.text);
  for (const DcRecordEntry& e : page.kept.Calls("TextOut")) single.push_back(e.text);
  EXPECT_EQ(printed, (std::vector<std::string>{"Room ", "12 ", "Hall"}));
  EXPECT_EQ(single.size(), 12u);
  EXPECT_EQ(Unmatched(page.printedPicture, page.keptPicture), 0);
  EXPECT_EQ(Unmatched(page.keptPicture, page.printedPicture), 0);
  EXPECT_GT(page.Dark(page.printedPicture), 50) << "the text printed";
  const QByteArray words = RunPoppler("pdftotext", {file, "-"});
  EXPECT_TRUE(words.contains("Room")) << words.toStdString();
  EXPECT_TRUE(words.contains("12")) << words.toStdString();
  EXPECT_TRUE(words.contains("Hall")) << words.toStdString();
}

// Shapes that select their pens and brushes and put the old ones back give the printer each
// change of state once, where it changes what is drawn: the page holds far fewer selections
// than the calls made, and plays back as the drawing of every call does.
TEST_F(PrintedPageTest, APageGetsOnlyTheStateChangesItsDrawingUses) {
  PrintTestScope scope({FakePdfPrinter()});
  CVellaraDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.m_bAutoDelete = FALSE;
  FillLayer(*doc.GetLayer(0));
  const PrintedAndKept page(doc, scope.File("state.pdf"), QSize(480, 520));
  const int printed = page.Count(page.printed, DcOp::SelectObject), kept = page.Count(page.kept.record, DcOp::SelectObject);
  EXPECT_LT(2 * printed, kept) << printed << " of " << kept;
  EXPECT_GT(page.Dark(page.printedPicture), 1000) << "the shapes printed";
  // (A printer's circles are curves, the other context's are chords: a pixel or two apart.)
  const int tolerated = 480 * 520 / 10000;
  EXPECT_LE(Unmatched(page.printedPicture, page.keptPicture), tolerated);
  EXPECT_LE(Unmatched(page.keptPicture, page.printedPicture), tolerated);
}

}  // namespace
