// Fonts from LOGFONTA, metrics and extents in the program code page.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/text/Conversion.h"
#include "support/CodePageGuard.h"
#include "support/GdiTestSupport.h"

namespace {

LOGFONTA Gothic(LONG height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "MS PGothic");
  return lf;
}

TEST(TextTest, LogFontIsKeptByteForByte) {
  LOGFONTA lf = Gothic(-16);
  std::memset(lf.lfFaceName + 11, 0x5A, sizeof(lf.lfFaceName) - 12);  // bytes after the name
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  LOGFONTA back{};
  EXPECT_EQ(font.GetLogFont(&back), 60);
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof(LOGFONTA)), 0);
}

TEST(TextTest, DoubleByteTextIsWiderThanItsAsciiPart) {
  CodePageGuard japanese(CP_SJIS);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  LOGFONTA lf = Gothic(-16);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  // "AB" followed by two double-byte characters (a and i in hiragana).
  const char text[] = "AB\x82\xa0\x82\xa2";
  const CSize ascii = dc.GetTextExtent(text, 2);
  const CSize mixed = dc.GetTextExtent(text, 6);
  EXPECT_GT(ascii.cx, 0);
  // Two double-byte characters, each nearly a full em wide.
  EXPECT_GE(mixed.cx - ascii.cx, 2 * 12);
  EXPECT_EQ(mixed.cy, ascii.cy);
  // The face was substituted.
  QFont substituted("IPAPGothic");
  EXPECT_EQ(QFontInfo(substituted).family(), QStringLiteral("IPAPGothic"));
  dc.SelectObject(old);
}

TEST(TextTest, MetricsAddUpToTheCellHeight) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  for (LONG height : {-16, -11, 20, -40}) {
    LOGFONTA lf = Gothic(height);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << height;
    if (height < 0) EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height) << height;
    else EXPECT_NEAR(tm.tmHeight, height, 1) << height;
    EXPECT_EQ(dc.GetTextExtent("x", 1).cy, tm.tmHeight);
    dc.SelectObject(old);
  }
}

TEST(TextTest, UpdateCurrentPositionAdvancesByTheExtent) {
  DibCanvas canvas(200, 40);
  LOGFONTA lf = Gothic(-16);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = canvas.dc.SelectObject(&font);
  canvas.dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
  canvas.dc.SetBkMode(TRANSPARENT);
  canvas.dc.SetTextColor(RGB(255, 255, 255));
  canvas.dc.MoveTo(10, 30);
  canvas.dc.TextOut(0, 0, "Wall", 4);
  const CSize extent = canvas.dc.GetTextExtent("Wall", 4);
  EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(10 + extent.cx, 30));
  // The glyphs sit above the baseline, starting at the current position.
  int lit = 0, below = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (canvas.At(x, y)) ++(y > 31 ? below : lit);
  EXPECT_GT(lit, 20);
  EXPECT_EQ(below, 0);
  canvas.dc.SelectObject(old);
}

// The cell is painted exactly, no background outside it: the reference point at its right and bottom,
// at the middle of its top (texts of odd and even widths: a cell starting half a pixel off),
// at the left of its baseline.
TEST(TextTest, OpaqueTextPaintsItsCellAndAlignmentMovesIt) {
  LOGFONTA lf = Gothic(-16);
  lf.lfQuality = NONANTIALIASED_QUALITY;
  CFont font;
  font.CreateFontIndirect(&lf);
  const struct {
    UINT align;
    const char* text;
  } cases[] = {{TA_RIGHT | TA_BOTTOM, "Hi"}, {TA_CENTER | TA_TOP, "Hi"}, {TA_CENTER | TA_TOP, "Him"},
               {TA_CENTER | TA_TOP, "i"},    {TA_CENTER | TA_TOP, "W"}, {TA_CENTER | TA_TOP, "ab"},
               {TA_LEFT | TA_BASELINE, "Hi"}};
  bool odd = false, even = false;
  for (const auto& c : cases) {
    DibCanvas canvas(120, 40);
    canvas.Fill(0xFFFFFF);
    CFont* old = canvas.dc.SelectObject(&font);
    canvas.dc.SetBkColor(RGB(0, 0, 255));
    canvas.dc.SetTextAlign(c.align);
    const int n = static_cast<int>(std::strlen(c.text));
    canvas.dc.TextOut(60, 20, c.text, n);
    const CSize extent = canvas.dc.GetTextExtent(c.text, n);
    TEXTMETRICA tm{};
    canvas.dc.GetTextMetrics(&tm);
    (extent.cx % 2 ? odd : even) = true;
    CRect cell(CPoint(60, 20), extent);
    if ((c.align & TA_CENTER) == TA_RIGHT) cell.OffsetRect(-extent.cx, 0);
    if ((c.align & TA_CENTER) == TA_CENTER) cell.OffsetRect(-extent.cx / 2, 0);
    if ((c.align & TA_BASELINE) == TA_BOTTOM) cell.OffsetRect(0, -extent.cy);
    if ((c.align & TA_BASELINE) == TA_BASELINE) cell.OffsetRect(0, -tm.tmAscent);
    int outside = 0, glyph = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const uint32_t v = canvas.At(x, y);
        // Outside, a glyph's ink may overhang its cell; the background may not.
        if (!cell.PtInRect(CPoint(x, y))) outside += v != 0xFFFFFF && v != 0;
        else if (v == 0) ++glyph;
        else ASSERT_EQ(v, Rgb(0, 0, 255)) << c.text << " aligned " << c.align << " at " << x << "," << y;
      }
    EXPECT_EQ(outside, 0) << c.text << " aligned " << c.align;
    EXPECT_GT(glyph, 3) << c.text << " aligned " << c.align;
    canvas.dc.SelectObject(old);
  }
  EXPECT_TRUE(odd && even) << "texts of both odd and even widths";
}

TEST(TextTest, DrawTextCentresASingleLine) {
  DibCanvas canvas(100, 30);
  canvas.dc.SetBkMode(TRANSPARENT);
  canvas.dc.SetTextColor(RGB(255, 255, 255));
  RECT r{0, 0, 100, 30};
  const int height = canvas.dc.DrawText("Loading...", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_GT(height, 0);
  int minX = 100, maxX = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if (canvas.At(x, y)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  ASSERT_GE(maxX, 0);
  EXPECT_NEAR(minX + maxX, 100, 6);
  RECT calc{0, 0, 0, 0};
  canvas.dc.DrawText("Loading...", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, canvas.dc.GetTextExtent("Loading...", 10).cx);
}

TEST(TextTest, EscapementTurnsTheBaseline) {
  DibCanvas canvas(60, 120);
  LOGFONTA lf = Gothic(-16);
  lf.lfEscapement = 900;  // tenths of a degree: upwards
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = canvas.dc.SelectObject(&font);
  canvas.dc.SetBkMode(TRANSPARENT);
  canvas.dc.SetTextColor(RGB(255, 255, 255));
  canvas.dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
  canvas.dc.MoveTo(30, 110);
  canvas.dc.TextOut(0, 0, "WWWW", 4);
  int minX = 60, maxX = -1, minY = 120, maxY = -1;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 60; ++x)
      if (canvas.At(x, y)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0);
  EXPECT_GT(maxY - minY, 2 * (maxX - minX));  // a column of text
  EXPECT_LE(maxX, 31);                         // left of the baseline, which runs up
  const CSize extent = canvas.dc.GetTextExtent("WWWW", 4);
  EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(30, 110 - extent.cx));
  canvas.dc.SelectObject(old);
}

// Text calls in a row on one bitmap share their drawing set-up; what changes between them (clip,
// clip rectangle, font, colour, mapping, target bitmap) must draw as a call on its own does.
// Handing the pixels out between calls makes each call start afresh.
TEST(TextTest, TextCallsInARowDrawAsCallsOnTheirOwn) {
  auto draw = [](bool afresh) {
    DibCanvas canvas(160, 90), other(160, 90);
    canvas.Fill(0xFFFFFF);
    other.Fill(0xFFFFFF);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP spare = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> white(40 * 30, 0xFFFFFF);
    std::memcpy(bits, white.data(), white.size() * sizeof(uint32_t));
    CDC& dc = canvas.dc;
    auto text = [&](CDC& on, int x, int y, const char* s) {
      if (afresh) on.PlatformImage();
      on.TextOut(x, y, s, static_cast<int>(std::strlen(s)));
    };
    dc.SetBkMode(TRANSPARENT);
    other.dc.SetBkMode(TRANSPARENT);
    text(dc, 4, 4, "Wall");
    dc.SetTextColor(RGB(200, 0, 0));
    text(dc, 4, 22, "Wall");
    text(other.dc, 4, 4, "Other");  // another bitmap in between
    LOGFONTA lf = Gothic(-16);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    text(dc, 60, 4, "Door");
    dc.IntersectClipRect(0, 0, 75, 90);
    text(dc, 60, 22, "Door");
    dc.SelectClipRgn(nullptr);
    text(dc, 60, 40, "Door");
    const RECT box{4, 44, 24, 52};
    if (afresh) dc.PlatformImage();
    dc.ExtTextOut(4, 40, ETO_CLIPPED, &box, "Clipped", 7, nullptr);
    dc.SetViewportOrg(30, 8);
    text(dc, 60, 40, "Moved");
    dc.SetViewportOrg(0, 0);
    // The context's bitmap swapped for another and back.
    HGDIOBJ previous = SelectObject(dc.m_hDC, spare);
    text(dc, 2, 2, "Spare");
    SelectObject(dc.m_hDC, previous);
    text(dc, 4, 70, "Back");
    {
      // Handed out to be painted by another, between text calls.
      QPainter painter(dc.PlatformImage());
      painter.fillRect(150, 80, 4, 4, Qt::black);
    }
    dc.SelectObject(old);
    text(dc, 80, 70, "Back");
    EXPECT_EQ(canvas.At(151, 81), 0u);
    const auto* spareBits = static_cast<const uint32_t*>(bits);
    std::vector<std::vector<uint32_t>> pixels{canvas.Snapshot(), other.Snapshot(), {spareBits, spareBits + 40 * 30}};
    DeleteObject(spare);
    return pixels;
  };
  const auto inARow = draw(false);
  EXPECT_EQ(inARow, draw(true));
  for (const auto& pixels : inARow)
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint32_t v) { return (v & 0xFFFFFF) != 0xFFFFFF; }), 10);
}

// Characters drawn a call each at the advancing position, as styled text draws them, inside a
// batch: what happens between them (colour, font, clip, a turned font, opaque cells over them,
// a line over them, a pixel read back, another bitmap) shows as it does without the batch, and
// every character is in the bits when the batch ends.
TEST(TextTest, CharactersOfABatchDrawAsCallsOnTheirOwn) {
  auto draw = [](bool batched) {
    DibCanvas canvas(200, 100);
    canvas.Fill(0xFFFFFF);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP spare = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<uint32_t*>(bits), 40 * 30, 0xFFFFFFu);
    CDC& dc = canvas.dc;
    if (batched) dc.PlatformBeginTextBatch();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    const auto chars = [&](int x, int y, const char* s) {
      dc.MoveTo(x, y);
      for (; *s; ++s) dc.TextOut(0, 0, s, 1);
    };
    LOGFONTA lf = Gothic(-14);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    chars(4, 16, "Label 12");
    dc.SetTextColor(RGB(200, 0, 0));
    chars(80, 16, "Wall");
    std::vector<COLORREF> read;
    for (int x = 4; x < 110; ++x) read.push_back(dc.GetPixel(x, 12));
    dc.SetTextColor(RGB(0, 0, 0));
    chars(4, 34, "Door");
    dc.MoveTo(0, 30);
    dc.LineTo(60, 30);
    chars(40, 34, "Door");
    dc.SetBkMode(OPAQUE);
    chars(44, 36, "X");  // its cell covers characters before it
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(0, 0, 120, 52);
    chars(100, 56, "Cut");
    dc.SelectClipRgn(nullptr);
    LOGFONTA turnedFont = Gothic(-14);
    turnedFont.lfEscapement = turnedFont.lfOrientation = 300;
    CFont turned;
    turned.CreateFontIndirect(&turnedFont);
    dc.SelectObject(&turned);
    chars(10, 90, "Turned");
    dc.SelectObject(&font);
    HGDIOBJ previous = SelectObject(dc.m_hDC, spare);
    chars(2, 20, "Spare");
    SelectObject(dc.m_hDC, previous);
    chars(120, 90, "Back");
    dc.SelectObject(old);
    if (batched) dc.PlatformEndTextBatch();
    const auto* spareBits = static_cast<const uint32_t*>(bits);
    std::vector<std::vector<uint32_t>> pixels{canvas.Snapshot(), {spareBits, spareBits + 40 * 30},
                                              {read.begin(), read.end()}};
    DeleteObject(spare);
    return pixels;
  };
  const auto alone = draw(false);
  EXPECT_EQ(alone, draw(true));
  for (const auto& pixels : alone)
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint32_t v) { return (v & 0xFFFFFF) != 0xFFFFFF; }), 5);
}

// Inside a batch an image context keeps one painter for its text: what other contexts draw on
// the same image in between (text and lines), a line of its own, a pixel read back, a painter
// of the caller's and another image's batch show as they do without the batch, in their order.
TEST(TextTest, TextOfABatchOnAnImageDrawsAsCallsOnTheirOwn) {
  auto draw = [](bool batched) {
    QImage image(200, 100, QImage::Format_RGB32), spare(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    spare.fill(Qt::white);
    CDC dc, beside, elsewhere;
    dc.Attach(PlatformCreateImageDC(&image));
    beside.Attach(PlatformCreateImageDC(&image));
    elsewhere.Attach(PlatformCreateImageDC(&spare));
    for (CDC* each : {&dc, &beside, &elsewhere}) each->SetBkMode(TRANSPARENT);
    if (batched) {
      dc.PlatformBeginTextBatch();
      elsewhere.PlatformBeginTextBatch();
    }
    const auto text = [](CDC& on, int x, int y, const char* s) { on.TextOut(x, y, s, static_cast<int>(std::strlen(s))); };
    LOGFONTA lf = Gothic(-16);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    text(dc, 4, 4, "Wall");
    text(beside, 10, 8, "Over");  // the same image, another context
    text(dc, 14, 12, "Wall");
    beside.MoveTo(0, 10);
    beside.LineTo(120, 10);
    text(elsewhere, 2, 2, "Spare");
    text(dc, 4, 30, "Door");
    dc.MoveTo(0, 36);
    dc.LineTo(80, 36);
    text(dc, 30, 30, "Door");
    std::vector<COLORREF> read;
    for (int x = 4; x < 60; ++x) read.push_back(dc.GetPixel(x, 38));
    {
      QPainter painter(dc.PlatformImage());
      painter.fillRect(40, 34, 10, 4, Qt::blue);
    }
    text(dc, 36, 32, "Back");
    dc.IntersectClipRect(0, 0, 90, 100);
    text(dc, 70, 60, "Cut");
    text(elsewhere, 20, 12, "Spare");
    dc.SelectObject(old);
    if (batched) {
      elsewhere.PlatformEndTextBatch();
      dc.PlatformEndTextBatch();
    }
    std::vector<std::vector<uint32_t>> pixels;
    for (const QImage* each : {&image, &spare}) {
      const auto* bits = reinterpret_cast<const uint32_t*>(each->constBits());
      pixels.emplace_back(bits, bits + each->width() * each->height());
    }
    pixels.emplace_back(read.begin(), read.end());
    return pixels;
  };
  const auto alone = draw(false);
  EXPECT_EQ(alone, draw(true));
  for (const auto& pixels : alone)
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint32_t v) { return (v & 0xFFFFFF) != 0xFFFFFF; }), 5);
}

// Each character's extent in one call is the extent of that character measured on its own, on
// a context that scales as on one that does not, for single bytes and double-byte pairs.
TEST(TextTest, CharacterExtentsInOneCallAreEachCharactersOwn) {
  CodePageGuard page(CP_SJIS);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  LOGFONTA lf = Gothic(-15);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  const char* const texts[] = {"Label 12", "iiWW  .,", "\x82\xa0\x82\xa2x\x88\x9f", "end\x82"};
  for (const bool scaled : {false, true}) {
    if (scaled) {
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(7, 7);
      dc.SetViewportExt(3, 3);
    }
    for (const char* text : texts) {
      const int length = static_cast<int>(std::strlen(text));
      std::vector<int> widths(static_cast<size_t>(length), -1);
      const int n = dc.PlatformCharExtents(text, length, widths.data());
      int k = 0;
      for (int i = 0; i < length; ++k) {
        const int bytes = i + 1 < length && IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
        ASSERT_LT(k, n) << text;
        EXPECT_EQ(widths[static_cast<size_t>(k)], dc.GetTextExtent(text + i, bytes).cx) << text << " " << i << " " << scaled;
        i += bytes;
      }
      EXPECT_EQ(n, k) << text;
    }
  }
  dc.SelectObject(old);
  EXPECT_EQ(CDC().PlatformCharExtents("a", 1, std::vector<int>(1).data()), -1);
}

// ASCII bytes of the code pages the program runs in measure as the wide characters they are.
TEST(TextTest, AsciiBytesMeasureAsTheirWideCharacters) {
  for (const UINT codePage : {CP_SJIS, CP_WESTERN, CP_UTF8}) {
    CodePageGuard page(codePage);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    LOGFONTA lf = Gothic(-16);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    for (int c = 0x20; c < 0x80; ++c) {
      const char byte = static_cast<char>(c);
      WCHAR wide[2] = {};
      ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &byte, 1, wide, 2), 1);
      SIZE narrow{}, widened{};
      GetTextExtentPoint32A(dc.m_hDC, &byte, 1, &narrow);
      GetTextExtentPoint32W(dc.m_hDC, wide, 1, &widened);
      EXPECT_EQ(narrow.cx, widened.cx) << codePage << " " << c;
    }
    dc.SelectObject(old);
  }
}

}  // namespace
