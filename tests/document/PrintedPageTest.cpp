// A page of every shape kind printed to the PDF printer through the layer's drawing, against
// the page kept from earlier versions of the program: compared as pictures (antialiased edges
// may move by a pixel), with the texts still found in the file.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "support/EveryShapeKind.h"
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

}  // namespace
