// Fonts and text: LOGFONTA to Qt fonts (with Linux substitutes for Windows faces), metrics and
// extents in whole pixels as GDI gives them, and text drawn glyph by glyph at those advances.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRawFont>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include <boost/container/small_vector.hpp>

#include "platform/base/CodePage.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Raster.h"
#include "platform/text/Conversion.h"

namespace gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Folds ASCII letters byte by byte, so a double-byte trail byte in the A to Z range is folded too.
// The result serves as a lookup key, which is why both the table and every search of it go through
// here.
std::string Lower(const char* s, size_t n) {
  std::string out(s, n);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct Substitute {
  std::string face;    // as Windows spells it
  std::string family;  // the Linux family drawn instead
};

// Keyed by the face in lower case.
std::map<std::string, Substitute>& Substitutes() {
  // The table is built on first use and stays allocated until the process ends. It is handed out
  // as a mutable reference because SetFontSubstitute edits it in place.
  static auto* table = [] {
    auto* t = new std::map<std::string, Substitute>();
    const char* pairs[][2] = {
        {"MS PGothic", "IPAPGothic"},
        {"MS Gothic", "IPAGothic"},
        {"MS UI Gothic", "IPAPGothic"},
        {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAPGothic"},  // MS PGothic in Japanese
        {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic"},           // MS Gothic in Japanese
        {"MS Shell Dlg", "DejaVu Sans"},
        {"MS Shell Dlg 2", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"Helvetica", "DejaVu Sans"},
        {"Geneva", "DejaVu Sans"},
        {"System", "DejaVu Sans"},
        {"Marlett", "DejaVu Sans"},
        {"Times New Roman", "DejaVu Serif"},
        {"Courier New", "DejaVu Sans Mono"},
        {"Courier", "DejaVu Sans Mono"},
    };
    // The map key is the folded face, while Substitute::face keeps the Windows spelling, which
    // EnumFontFamiliesExA reports back to the program.
    for (const auto& p : pairs) (*t)[Lower(p[0], std::strlen(p[0]))] = Substitute{p[0], p[1]};
    return t;
  }();
  return *table;
}

// strnlen is needed because a face that fills all LF_FACESIZE bytes has no terminator.
std::string FaceOf(const LOGFONTA& lf) {
  return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

// Picks the family in a fixed order: a substitute for the face, then an installed family of that
// very name, then charset, then pitch and family bits. A substitute therefore wins even over an
// installed face of the same name.
QString FamilyFor(const LOGFONTA& lf) {
  const std::string face = FaceOf(lf);
  auto& subs = Substitutes();
  auto it = subs.find(Lower(face.data(), face.size()));
  if (it != subs.end()) return QString::fromStdString(it->second.family);
  if (!face.empty()) {
    const QString family = QString::fromStdU16String(ToUtf16(face.data(), static_cast<int>(face.size())));
    if (QFontDatabase::hasFamily(family)) return family;
  }
  // DEFAULT_CHARSET takes its meaning from the program's code page, so the same LOGFONTA can give
  // a Japanese family under CP_SJIS and a Western one elsewhere.
  const bool japanese = lf.lfCharSet == SHIFTJIS_CHARSET || (lf.lfCharSet == DEFAULT_CHARSET && GetACP() == CP_SJIS);
  if (japanese) return QStringLiteral("IPAPGothic");
  // The low two bits of lfPitchAndFamily hold the pitch and the high four the family, hence the
  // two masks.
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
    return QStringLiteral("DejaVu Sans Mono");
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return QStringLiteral("DejaVu Serif");
  return QStringLiteral("DejaVu Sans");
}

// Sets everything about the font except its size and stretch, which depend on the context's scale
// and are added by CurrentFont.
QFont BaseFont(const LOGFONTA& lf) {
  QFont f(FamilyFor(lf));
  // A weight of 0 or less asks for the default and becomes FW_NORMAL. Others are held to 1 to
  // 1000, the range QFont takes.
  const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  // Text is laid out by adding up the advances of single characters, so kerning between pairs
  // would make drawn text disagree with measured text.
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferAntialias);
  return f;
}

// Text calls keep their characters and advances in place up to this many.
using WideChars = boost::container::small_vector<char16_t, 64>;
using CodePointList = boost::container::small_vector<char32_t, 64>;
using AdvanceList = boost::container::small_vector<int, 64>;

// Joins surrogate pairs into one code point and passes everything else through, an unpaired
// surrogate included. For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
template <class Out>
void AppendCodePoints(std::u16string_view s, Out& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(c);
    }
  }
}

CodePointList CodePoints(std::u16string_view s) {
  CodePointList out;
  AppendCodePoints(s, out);
  return out;
}

// Program code page text as UTF-16 (no character takes fewer than one byte).
WideChars WideOfBytes(const char* text, int count) {
  WideChars out;
  if (!text || count <= 0) return out;
  // One UTF-16 unit per byte is enough room for the usual case. The buffer is cut to the real
  // length after conversion.
  out.resize(static_cast<size_t>(count));
  // The code pages the program runs in take the first 128 bytes as themselves.
  const UINT codePage = GetACP();
  if (codePage == CP_SJIS || codePage == CP_WESTERN || codePage == CP_UTF8) {
    int i = 0;
    // Plain ASCII text is widened here without calling the converter. At the first byte of 0x80 or
    // more the loop stops, and the whole text is converted again from its start, overwriting what
    // was copied.
    while (i < count && static_cast<unsigned char>(text[i]) < 0x80) {
      out[static_cast<size_t>(i)] = static_cast<char16_t>(text[i]);
      ++i;
    }
    if (i == count) return out;
  }
  // Converts straight into the buffer, which avoids a measuring call. If that fails, ToUtf16 below
  // measures first and allocates to fit.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, count, out.data(), count);
  if (n > 0 && n <= count) {
    out.resize(static_cast<size_t>(n));
    return out;
  }
  const std::u16string wide = ToUtf16(text, count);
  out.assign(wide.begin(), wide.end());
  return out;
}

// The view borrows the characters of w, so w must outlive it. A temporary passed here lasts until
// the end of the full expression, which is enough for a call argument.
std::u16string_view View(const WideChars& w) { return std::u16string_view(w.data(), w.size()); }

QString Glyph(char32_t c) {
  const char32_t one[1] = {c};
  return QString::fromUcs4(one, 1);
}

}  // namespace

// Gives the advance in whole device pixels, measured once per character and then cached: the array
// for codes below 128, the map for the rest. A measured 7.5 rounds to 8, and since each character
// is rounded by itself, the width of a text is the plain sum of these values.
int FontInstance::Advance(char32_t c) {
  if (c < 128 && asciiAdvance[c] >= 0) return asciiAdvance[c];
  auto it = advances.find(c);
  if (it != advances.end()) return it->second;
  const int a = static_cast<int>(std::lround(QFontMetricsF(font).horizontalAdvance(Glyph(c))));
  if (c < 128)
    asciiAdvance[c] = a;
  else
    advances.emplace(c, a);
  return a;
}

// Gives each instance a serial of its own, counted from 1, so that 0 in TextPainter means no font
// set yet. Serials are compared instead of addresses because a new instance may take the address
// of a destroyed one. The cache arrays start at -1, meaning not looked up yet.
FontInstance::FontInstance() {
  static std::atomic<std::uint64_t> made{0};
  serial = ++made;
  std::fill(std::begin(asciiAdvance), std::end(asciiAdvance), -1);
  std::fill(std::begin(asciiGlyph), std::end(asciiGlyph), -1);
}

FontInstance::~FontInstance() = default;

// Looks up the glyph of a character in the font itself, without falling back to other families,
// and caches the answer. Index 0 means the font has no glyph for it. That answer is cached as
// well, so a missing character is not searched for again.
std::uint32_t FontInstance::GlyphIndex(char32_t c) {
  if (c < 128 && asciiGlyph[c] >= 0) return static_cast<std::uint32_t>(asciiGlyph[c]);
  if (c >= 128)
    if (auto it = glyphs.find(c); it != glyphs.end()) return it->second;
  // The raw font is made on the first lookup, so fonts that are just measured do not pay for it.
  // The flag is set even if the result is not valid, which keeps it from being made again.
  if (!rawMade) {
    rawMade = true;
    raw = QRawFont::fromFont(*font);
  }
  std::uint32_t index = 0;
  if (raw->isValid()) {
    const QList<quint32> indexes = raw->glyphIndexesForString(Glyph(c));
    // A character that does not map to exactly one glyph counts as missing, and DrawRun then draws
    // it as text.
    if (indexes.size() == 1) index = indexes[0];
  }
  if (c < 128)
    asciiGlyph[c] = index;
  else
    glyphs.emplace(c, index);
  return index;
}

// Finds or makes the font instance for the selected font at the context's present scale. The
// reference stays good until the font's instance cache is cleared, so callers should not keep it
// beyond the call they are serving.
FontInstance& CurrentFont(Dc& dc) {
  Font* font = dc.s.font ? dc.s.font : static_cast<Font*>(Stock(SYSTEM_FONT));
  const LOGFONTA& lf = font->lf;
  const double sy = std::fabs(ScaleY(dc)), sx = std::fabs(ScaleX(dc));
  // Sizes are taken to device pixels before anything is looked up, so a font has one instance per
  // size on the device. The clamp bounds the value before rounding. A negative lfWidth becomes 0,
  // which leaves the font at its natural width.
  const long long height = std::llround(std::clamp<double>(lf.lfHeight * sy, -1e6, 1e6));
  const long long width = std::llround(std::clamp<double>(lf.lfWidth * sx, 0, 1e6));
  // Width lies between 0 and 1000000, less than the multiplier, so no two pairs of height and
  // width share a key. Height -12 with width 0 gives -24000036.
  const long long key = height * 2000003LL + width;
  // Shortcut for repeated calls with the same font and size. The stamp must match as well as the
  // key, since the key says nothing about which font it belongs to.
  if (dc.fontSeen.instance && dc.fontSeen.stamp == font->stamp && dc.fontSeen.key == key) return *dc.fontSeen.instance;
  dc.fontSeen.stamp = font->stamp;
  dc.fontSeen.key = key;
  auto it = font->instances.find(key);
  if (it != font->instances.end()) return *(dc.fontSeen.instance = it->second.get());
  if (font->instances.size() >= 64) {  // zooming through many sizes
    // Clearing destroys instances that other contexts may still point to through fontSeen. The new
    // stamp makes their comparison above fail, so they look the instance up again instead of using
    // the old pointer.
    font->instances.clear();
    font->stamp = dc.fontSeen.stamp = NewFontStamp();
  }

  auto inst = std::make_unique<FontInstance>();
  QFont f = BaseFont(lf);
  int em;
  // A negative height is the em size itself: lfHeight -12 at scale 2 gives an em of 24 pixels.
  if (height < 0) {
    em = static_cast<int>(-height);
  } else {
    // A positive height is the cell (ascent plus descent); 0 asks for the default size.
    const long long cell = height == 0 ? 16 : height;
    QFont probe = f;
    // The ratio of cell to em is measured at 100 pixels, where rounding matters little, and the
    // wanted cell is divided by it. With a ratio of 1.25, a cell of 20 pixels gives an em of 16.
    probe.setPixelSize(100);
    const QFontMetricsF fm(probe);
    const double ratio = (fm.ascent() + fm.descent()) / 100.0;
    em = static_cast<int>(std::lround(cell / (ratio > 0 ? ratio : 1.0)));
  }
  // QFont needs a pixel size above zero, which a small height at a small scale would not give.
  em = std::clamp(em, 1, 16384);
  f.setPixelSize(em);
  if (width > 0) {
    const int average = QFontMetrics(f).averageCharWidth();
    // Stretch is a percentage of the natural width: asking for 6 pixels where the average is 8
    // gives 75. The upper bound is the largest stretch QFont accepts.
    if (average > 0) f.setStretch(static_cast<int>(std::clamp<long long>(width * 100 / average, 1, 4000)));
  }
  inst->font = f;
  const QFontMetrics fm(f);
  inst->ascent = fm.ascent();
  inst->descent = fm.descent();
  // The part of the cell beyond the em: ascent 15 and descent 4 with an em of 16 leave 3. Faces
  // whose cell is smaller than the em report 0.
  inst->internalLeading = std::max(0, inst->ascent + inst->descent - em);
  inst->externalLeading = std::max(0, fm.leading());
  inst->aveCharWidth = fm.averageCharWidth();
  inst->maxCharWidth = fm.maxWidth();
  inst->fixedPitch = QFontInfo(f).fixedPitch();
  // The reference is taken before the pointer is moved into the map. Moving a unique_ptr does not
  // move the object, so both the reference and fontSeen stay right.
  FontInstance& ref = *inst;
  dc.fontSeen.instance = &ref;
  font->instances.emplace(key, std::move(inst));
  return ref;
}

// Measures with a first call and fills with a second. Null text, a count of zero or less and a
// failed conversion all give an empty string, so a caller with terminated text must work out its
// length first.
std::u16string ToUtf16(const char* text, int count) {
  if (!text || count <= 0) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, count, out.data(), n);
  return out;
}

// The reverse of ToUtf16, measuring and filling in the same way. Empty input returns early and a
// failed conversion gives an empty string.
std::string ToProgramCodePage(const std::u16string& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string ToUtf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

// The painter of a bitmap's text calls and what it was last set to: the clip as the context
// gave it (its cached clip, held so that no later one takes its address), the clip rectangle
// of the call, the font instance and the text colour.
struct TextPainter {
  QPainter painter;
  std::shared_ptr<const Clip> clip;
  // Says whether clipRect applies. Without it, a call with no clip rectangle could not be told
  // from one with an empty rectangle.
  bool clipped = false;
  QRect clipRect;
  // The font last given to the painter, used when characters are drawn as text. It is tracked
  // apart from runFontSerial, the font of the glyph run, because the two are set at different
  // moments.
  std::uint64_t fontSerial = 0;
  // Starts at a value no call has set, so the first call sets the pen.
  COLORREF color = CLR_INVALID;
  // The glyphs of the call being drawn, in buffers kept from one call to the next.
  QGlyphRun run;
  std::uint64_t runFontSerial = 0;
  // Runs parallel to positions: entry i of both describes one glyph, so they must grow, shrink and
  // be cleared together.
  std::vector<quint32> indexes;
  std::vector<QPointF> positions;
};

// Draws the glyphs the painter holds, as one run at the painter's present state.
void FlushGlyphs(TextPainter& tp) {
  if (tp.indexes.empty()) return;
  // The run borrows the two arrays instead of copying them, so they must stay unchanged until
  // drawGlyphRun returns. They are cleared after that, and keep their capacity for the next call.
  tp.run.setRawData(tp.indexes.data(), tp.positions.data(), static_cast<int>(tp.indexes.size()));
  tp.painter.drawGlyphRun(QPointF(0, 0), tp.run);
  tp.indexes.clear();
  tp.positions.clear();
}

// Draws the held glyphs into the bitmap but leaves its painter open for later text.
void FlushText(Bitmap& b) {
  if (b.textPainter) FlushGlyphs(*b.textPainter);
}

void EndTextPainter(Bitmap& b) {
  if (!b.textPainter) return;
  // Held glyphs must be drawn before the painter goes, or the text of the last calls would be
  // lost.
  FlushText(b);
  delete b.textPainter;  // ends the painter
  b.textPainter = nullptr;
}

namespace {
// The image context whose text painter is open: one image takes one painter at a time.
thread_local Dc* t_imageTextOwner = nullptr;
}  // namespace

// Draws what this context holds and keeps its painter open, whereas EndImageText also closes it.
void FlushImageText(Dc& dc) {
  if (dc.textPainter) FlushGlyphs(*dc.textPainter);
}

void EndImageText(Dc& dc) {
  if (!dc.textPainter) return;
  FlushGlyphs(*dc.textPainter);
  delete dc.textPainter;  // ends the painter
  dc.textPainter = nullptr;
  // The owner is forgotten when it is this context, so that the image lookups below cannot reach a
  // painter that is gone.
  if (t_imageTextOwner == &dc) t_imageTextOwner = nullptr;
}

// Finds the holder of pending glyphs by the image it draws on. The owner is kept per thread, so
// this reaches text batched on the calling thread. It does nothing when the open painter belongs
// to another image.
void FlushImageTextOn(const QImage* image) {
  if (image && t_imageTextOwner && t_imageTextOwner->external == image) FlushImageText(*t_imageTextOwner);
}

// Like FlushImageTextOn, but also closes the painter, leaving the image free for another one.
void ReleaseImageText(const QImage* image) {
  if (image && t_imageTextOwner && t_imageTextOwner->external == image) EndImageText(*t_imageTextOwner);
}

}  // namespace gdi

DcObjectSnapshot::DcObjectSnapshot() = default;
DcObjectSnapshot::~DcObjectSnapshot() = default;

using namespace gdi;

namespace {

// Device advances of each character; dx gives them in logical units instead.
AdvanceList Advances(Dc& d, FontInstance& fi, const CodePointList& chars, const std::vector<int>* dx) {
  AdvanceList adv;
  adv.reserve(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    // Given advances may be fewer than the characters, and the rest then use the font's own. A
    // logical advance of 10 at scale 1.5 becomes 15 pixels.
    if (dx && i < dx->size())
      adv.push_back(static_cast<int>(std::lround((*dx)[i] * ScaleX(d))));
    else
      adv.push_back(fi.Advance(chars[i]));
  }
  return adv;
}

// What DrawRun needs besides the text. Positions and rectangles are in device pixels while dx is
// in logical units. The pointers are borrowed and must stay valid until DrawRun returns.
struct TextRun {
  POINT ref{0, 0};             // device reference point
  UINT align = TA_LEFT | TA_TOP;
  bool updateCP = false;
  bool opaqueCell = false;     // paint the character cells with the background colour
  const QRect* opaqueRect = nullptr;
  const QRect* clipRect = nullptr;
  const std::vector<int>* dx = nullptr;
};

// Adds the characters, as the font's own glyphs at the given advances from (ox, baseline), to
// the glyphs the painter holds: drawn as one run, they draw as drawing them one by one does,
// without shaping each again. False, adding nothing, when the font lacks one of them or draws
// decorations or a quality of its own.
bool AppendGlyphs(TextPainter& tp, FontInstance& fi, const Font& font, const CodePointList& chars,
                  const AdvanceList& adv, double ox, double baseline) {
  const LOGFONTA& lf = font.lf;
  // A width of its own is refused too, because CurrentFont turns it into a stretch of the QFont.
  // Such text is drawn through drawText instead.
  if (lf.lfUnderline || lf.lfStrikeOut || lf.lfWidth != 0 || lf.lfQuality == NONANTIALIASED_QUALITY) return false;
  // Marks where this call's glyphs begin, so that a failure halfway takes back just these and
  // leaves those of earlier calls in place.
  const size_t held = tp.indexes.size();
  double x = ox;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Spaces and tabs have nothing to draw, but their advance still moves x below.
    if (chars[i] != U' ' && chars[i] != U'\t') {
      const std::uint32_t index = fi.GlyphIndex(chars[i]);
      // A missing glyph refuses the whole text, so DrawRun draws it through drawText, where Qt can
      // take the character from another font.
      if (index == 0) {
        tp.indexes.resize(held);
        tp.positions.resize(held);
        return false;
      }
      tp.indexes.push_back(index);
      tp.positions.push_back(QPointF(x, baseline));
    }
    x += adv[i];
  }
  if (tp.runFontSerial != fi.serial) {
    tp.run.setRawFont(*fi.raw);
    tp.runFontSerial = fi.serial;
  }
  return true;
}

// The bounds of the character cell on the device. An upright cell is its rectangle moved, with
// the corners that mapping its outline gives.
QRectF BoundsOnDevice(const QTransform& toDevice, const QRectF& cell) {
  // Anything beyond a shift, such as rotated text, needs its four corners mapped.
  if (toDevice.type() > QTransform::TxTranslate) return toDevice.map(QPolygonF(cell)).boundingRect();
  // The minimum and maximum below put the corners in order, since caller-given advances can add up
  // to a negative width.
  const double x0 = cell.x() + toDevice.dx(), x1 = (cell.x() + cell.width()) + toDevice.dx();
  const double y0 = cell.y() + toDevice.dy(), y1 = (cell.y() + cell.height()) + toDevice.dy();
  return QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1)));
}

// Draws one run of text; returns its advance in device pixels.
int DrawRun(Dc& d, std::u16string_view text, const TextRun& run) {
  // The order below matters: lay out the text, note the area it touches, capture the layout for a
  // record, paint backgrounds, then draw the glyphs and last move the current position.
  FontInstance& fi = CurrentFont(d);
  const CodePointList chars = CodePoints(text);
  const AdvanceList adv = Advances(d, fi, chars, run.dx);
  // Summed in 64 bits, since many large advances could overflow an int.
  long long width = 0;
  for (int a : adv) width += a;
  const Font* font = d.s.font ? d.s.font : static_cast<Font*>(Stock(SYSTEM_FONT));
  // lfEscapement counts tenths of a degree, so 900 is 90 degrees. A context whose y scale is
  // negative turns the other way.
  double angle = font->lf.lfEscapement / 10.0;
  if (ScaleY(d) < 0) angle = -angle;

  // Each constant also serves as the mask of its group: TA_CENTER contains the TA_RIGHT bit and
  // TA_BASELINE contains the TA_BOTTOM bit. The results must therefore be compared for equality,
  // not tested as bits.
  const UINT h = run.align & TA_CENTER, v = run.align & TA_BASELINE;
  // Offset of the first character from the reference point along the text. A width of 40 starts at
  // -40 for right alignment and at -20 for centred.
  const double ox = h == TA_RIGHT ? -static_cast<double>(width) : h == TA_CENTER ? -static_cast<double>(width) / 2 : 0;
  // Offset of the baseline from the reference point, with y going down. With ascent 12 and descent
  // 4 it is 12 for top, 0 for baseline and -4 for bottom alignment.
  const double baseline = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -fi.descent : fi.ascent;
  QTransform toDevice;
  toDevice.translate(run.ref.x, run.ref.y);
  // Escapement turns counter-clockwise, while a positive angle in Qt turns clockwise when y goes
  // down, hence the sign.
  toDevice.rotate(-angle);
  const QRectF cell(ox, baseline - fi.ascent, static_cast<double>(width), fi.ascent + fi.descent);
  // The margin leaves room for glyphs that reach outside their cells, as slanted ones do.
  const QRect box = BoundsOnDevice(toDevice, cell).toAlignedRect().adjusted(-fi.ascent, -2, fi.ascent, 2);
  NoteDrawn(d, box);
  // Set by RecordText while a call is being recorded. The layout is captured before the test for a
  // surface, so a metafile, which paints nothing here, still gets its runs.
  if (DcObjectSnapshot* capture = d.textCapture) {
    // All runs of one call share font and angle, so the first one stores them for the whole
    // snapshot.
    if (capture->runs.empty()) {
      capture->deviceFont = fi.font;
      capture->ascent = fi.ascent;
      capture->descent = fi.descent;
      capture->angle = angle;
    }
    DcObjectSnapshot::TextRun r;
    r.ref = run.ref;
    r.chars.assign(chars.begin(), chars.end());
    r.advances.assign(adv.begin(), adv.end());
    r.align = run.align;
    r.opaqueCells = run.opaqueCell;
    if (run.clipRect) {
      r.clipped = true;
      // QRect names its last column and row while RECT names the one after, so one is added on the
      // right and at the bottom.
      r.clip = RECT{run.clipRect->left(), run.clipRect->top(), run.clipRect->right() + 1, run.clipRect->bottom() + 1};
    }
    capture->runs.push_back(std::move(r));
  }

  // A metafile has no pixels, a memory context needs a bitmap selected, and the other kinds need
  // an image of their own.
  if (d.kind != DcKind::MetaFile && (d.kind == DcKind::Memory ? d.s.bitmap != nullptr : d.external != nullptr)) {
    QRect surfBox = box;
    // The background rectangle may be larger than the text, and the surface has to cover both.
    if (run.opaqueRect) surfBox = surfBox.united(*run.opaqueRect);
    // Cells and boxes painted first draw what the batch holds before them.
    Surface surf(d, surfBox, !run.opaqueRect && !run.opaqueCell);
    if (surf.Valid()) {
      const Clip& clip = ClipOf(d);
      Paint bk;
      bk.kind = Paint::Solid;
      bk.color = ToPixel(ResolveColor(d, d.s.bkColor));
      // Painted before the cells and the glyphs, which lie on top of it.
      if (run.opaqueRect) {
        for (int y = run.opaqueRect->top(); y <= run.opaqueRect->bottom(); ++y)
          FillSpan(surf.t, clip, y, run.opaqueRect->left(), run.opaqueRect->right() + 1, bk, R2_COPYPEN);
      }
      if (run.opaqueCell && width > 0) {
        // An upright cell is a rectangle of the rows and columns the scan would give it.
        const std::vector<QPolygonF> onDevice{toDevice.map(QPolygonF(cell))};
        SpanList spans;
        QRegion upright;
        if (RectangleRegion(onDevice, 0, surf.t.height - 1, upright)) {
          const QRect r = upright.boundingRect();
          for (int y = r.top(); !r.isEmpty() && y <= r.bottom(); ++y) spans.push_back({y, {r.left(), r.right() + 1}});
        } else {
          ScanPolygons(onDevice, WINDING, 0, surf.t.height - 1, spans);
        }
        // Spans are half open, from first up to but not including second. A span of 10 to 30
        // against a clip rectangle with columns 15 to 24 is cut to 15 to 25.
        for (const auto& s : spans) {
          if (run.clipRect) {
            const int a = std::max(s.second.first, run.clipRect->left()), b = std::min(s.second.second, run.clipRect->right() + 1);
            if (s.first < run.clipRect->top() || s.first > run.clipRect->bottom() || a >= b) continue;
            FillSpan(surf.t, clip, s.first, a, b, bk, R2_COPYPEN);
          } else {
            FillSpan(surf.t, clip, s.first, s.second.first, s.second.second, bk, R2_COPYPEN);
          }
        }
      }
      if (!chars.empty() && surf.t.image) {
        // A direct bitmap keeps its painter from one call to the next, an image context for
        // the calls of a batch; other surfaces get one for the call.
        TextPainter** const kept = d.kind == DcKind::Memory && d.s.bitmap->Direct() ? &d.s.bitmap->textPainter
                                   : d.kind == DcKind::Image && d.textBatch > 0  ? &d.textPainter
                                                                                 : nullptr;
        std::optional<TextPainter> local;
        TextPainter* tp = nullptr;
        if (kept && !*kept) {
          // Another context's batch is drawn and closed first, which keeps t_imageTextOwner
          // pointing to the one open image painter of this thread.
          if (kept == &d.textPainter && t_imageTextOwner && t_imageTextOwner != &d) EndImageText(*t_imageTextOwner);
          auto made = std::make_unique<TextPainter>();
          // The painter is kept once it has really begun on the image. If it has not, nothing is
          // stored and the call goes on with a local painter.
          if (made->painter.begin(surf.t.image)) {
            *kept = made.release();
            if (kept == &d.textPainter) t_imageTextOwner = &d;
          }
        }
        if (kept && *kept) {
          tp = *kept;
        } else {
          // Lives inside the optional, so it ends with this block and is not seen by later calls.
          tp = &local.emplace();
          tp->painter.begin(surf.t.image);
        }
        QPainter& p = tp->painter;
        const bool clipped = run.clipRect != nullptr;
        const COLORREF c = ResolveColor(d, d.s.textColor);
        // The clip is compared by pointer, which avoids comparing regions for each call. The
        // painter's own reference keeps that pointer from being reused for a different clip.
        const bool newClip = tp->clip != d.clipCache || tp->clipped != clipped || (clipped && tp->clipRect != *run.clipRect);
        // Inside a batch, upright text on a direct bitmap joins the glyphs held from the calls
        // before, at their places on the bitmap, while the painter's state stays.
        const bool join = kept && d.textBatch > 0 && !run.opaqueRect && !run.opaqueCell &&
                          toDevice.type() <= QTransform::TxTranslate && surf.t.toImage->isIdentity();
        // Held glyphs belong to the clip, colour and font they were added under, so they are drawn
        // before any of these change below. The run's font is what counts here, not the one set
        // for drawText.
        if (!join || newClip || tp->runFontSerial != fi.serial || tp->color != c) FlushGlyphs(*tp);
        if (newClip) {
          // QPainter reads a clip region through its current transform, and this region is in
          // device coordinates, so the transform must be set first.
          p.setTransform(surf.t.toImage);
          QRegion region(QRect(0, 0, surf.t.width, surf.t.height));
          if (d.s.hasClip) region &= d.s.clip;
          if (d.hasSystemClip) region &= d.systemClip;
          if (run.clipRect) region &= QRegion(*run.clipRect);
          p.setClipRegion(region);
          tp->clip = d.clipCache;
          tp->clipped = clipped;
          tp->clipRect = clipped ? *run.clipRect : QRect();
        }
        if (tp->fontSerial != fi.serial) {
          p.setFont(fi.font);
          tp->fontSerial = fi.serial;
        }
        if (tp->color != c) {
          p.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
          tp->color = c;
        }
        bool drawn = false;
        if (join) {
          // With nothing held, an earlier call may have left its own transform in the painter.
          // With glyphs held, the right transform is already in place.
          if (tp->indexes.empty()) p.setTransform(*surf.t.toImage);
          // The positions include the reference point here, because texts from different calls
          // share one transform. In the separate path below, the transform carries it instead.
          drawn = AppendGlyphs(*tp, fi, *font, chars, adv, run.ref.x + ox, run.ref.y + baseline);
          // The fallback changes the transform and draws at once, so earlier glyphs must go first
          // to keep their place and order.
          if (!drawn) FlushGlyphs(*tp);
        }
        if (!drawn) {
          // Qt applies the left factor first: from text coordinates to the device, then from the
          // device to the image.
          p.setTransform(toDevice * *surf.t.toImage);
          drawn = AppendGlyphs(*tp, fi, *font, chars, adv, ox, baseline);
          FlushGlyphs(*tp);
        }
        if (!drawn) {
          // Draws one character at a time at the same advances, so text that cannot go as glyphs
          // takes up the same width.
          double x = ox;
          for (size_t i = 0; i < chars.size(); ++i) {
            if (chars[i] != U' ' && chars[i] != U'\t') p.drawText(QPointF(x, baseline), Glyph(chars[i]));
            x += adv[i];
          }
        }
      }
    }
  }
  if (run.updateCP) {
    // Left-aligned text moves the position forward by its width, right-aligned text backward, and
    // centred text leaves it. At 90 degrees a width of 40 takes (100, 100) to (100, 60).
    const double move = h == TA_RIGHT ? -static_cast<double>(width) : h == TA_CENTER ? 0 : static_cast<double>(width);
    const double rad = angle * kPi / 180.0;
    const long long nx = run.ref.x + std::llround(move * std::cos(rad));
    const long long ny = run.ref.y - std::llround(move * std::sin(rad));
    d.s.pos = ToLogical(d, static_cast<int>(nx), static_cast<int>(ny));
  }
  // Capped so that the 64-bit width fits an int.
  return static_cast<int>(std::min<long long>(width, 1 << 30));
}

// Records a text call; the runs it lays out are kept with it until the capture ends.
void RecordText(Dc& d, const char* op, std::vector<POINT> pts, std::string text, std::vector<LONG> values) {
  if (!Recording(d)) return;
  auto snap = std::make_shared<DcObjectSnapshot>();
  snap->type = OBJ_FONT;
  if (d.s.font) snap->font = d.s.font->lf;
  // A plain pointer into the object that the entry shares. DrawRun adds runs through it after the
  // entry has been recorded, and the caller's EndCapture clears it when the call ends.
  d.textCapture = snap.get();
  DcRecordEntry e;
  e.snapshot = std::move(snap);
  e.op = op;
  e.points = std::move(pts);
  e.text = std::move(text);
  e.colors = {ResolveColor(d, d.s.textColor), ResolveColor(d, d.s.bkColor)};
  e.values = std::move(values);
  Record(d, std::move(e));
}

// dx of multi-byte text has one entry per byte; a double-byte character takes both.
std::vector<int> WideDx(const char* text, UINT count, const INT* dx) {
  std::vector<int> out;
  // An empty result stands for no advances given, and ExtTextOutCommon then uses the font's own.
  if (!dx) return out;
  for (UINT i = 0; i < count; ++i) {
    // A lead byte at the very end has no partner and counts as one character. For one single-byte
    // and one double-byte character, advances 8, 9, 9 become 8, 18.
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < count) {
      out.push_back(dx[i] + dx[i + 1]);
      ++i;
    } else {
      out.push_back(dx[i]);
    }
  }
  return out;
}

// Common path of TextOut and ExtTextOut in both their forms: resolves the position and rectangle
// to device pixels, records the call, then hands over to DrawRun. A valid context gives TRUE even
// when there is nothing to paint on.
BOOL ExtTextOutCommon(HDC dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                      const std::vector<int>* dx, const char* op, std::string_view recorded) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  TextRun run;
  run.updateCP = (d->s.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the text starts at the current position and the x and y of the call are
  // ignored.
  run.ref = run.updateCP ? ToDevice(*d, d->s.pos) : ToDevice(*d, x, y);
  run.align = d->s.textAlign;
  run.opaqueCell = d->s.bkMode == OPAQUE;
  run.dx = dx && !dx->empty() ? dx : nullptr;
  QRect r;
  if (rect) {
    const POINT a = ToDevice(*d, rect->left, rect->top), b = ToDevice(*d, rect->right, rect->bottom);
    // A mirrored scale can swap the corners, so they are put in order. QRect includes its last
    // pixel, so edges 10 and 30 become 10 to 29.
    r = QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
    if (options & ETO_OPAQUE) run.opaqueRect = &r;
    if (options & ETO_CLIPPED) run.clipRect = &r;
  }
  if (Recording(*d)) {
    std::vector<POINT> pts{run.ref};
    if (rect) {
      pts.push_back(POINT{r.left(), r.top()});
      pts.push_back(POINT{r.right() + 1, r.bottom() + 1});
    }
    RecordText(*d, op, std::move(pts), std::string(recorded),
               {static_cast<LONG>(d->s.textAlign), d->s.bkMode, static_cast<LONG>(options)});
  }
  // Clears the capture on every way out of the function, so that later drawing cannot add runs to
  // this call's snapshot.
  struct EndCapture {
    Dc* d;
    ~EndCapture() { d->textCapture = nullptr; }
  } endCapture{d};
  if (text.empty() && run.opaqueRect) {
    NoteDrawn(*d, r);
    // Only the rectangle (FillSolidRect comes this way).
    if (d->kind == DcKind::MetaFile) return TRUE;
    Surface surf(*d, r);
    if (!surf.Valid()) return TRUE;
    Paint bk;
    bk.kind = Paint::Solid;
    bk.color = ToPixel(ResolveColor(*d, d->s.bkColor));
    const Clip& clip = ClipOf(*d);
    for (int yy = r.top(); yy <= r.bottom(); ++yy) FillSpan(surf.t, clip, yy, r.left(), r.right() + 1, bk, R2_COPYPEN);
    return TRUE;
  }
  DrawRun(*d, text, run);
  return TRUE;
}

// A negative count means the text ends at its terminator. Null gives an empty string, whatever the
// count.
std::u16string WideOf(LPCWSTR text, int count) {
  if (!text) return {};
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  return std::u16string(text, text + count);
}

// DrawText on UTF-16 text; `recorded` is what the call record keeps.
int DrawTextCommon(HDC dc, std::u16string text, LPRECT rect, UINT format, std::string recorded) {
  Dc* d = FindDc(dc);
  if (!d || !rect) return 0;
  FontInstance& fi = CurrentFont(*d);
  if (!(format & DT_NOPREFIX)) {
    // "&&" shows an ampersand; a single one marks the next character and is not shown.
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
      // "Save && E&xit" becomes "Save & Exit". The character after the mark is copied without
      // being examined, which is what keeps the second ampersand, and a mark at the very end is
      // dropped.
      if (text[i] == u'&') {
        if (i + 1 < text.size()) out.push_back(text[++i]);
        continue;
      }
      out.push_back(text[i]);
    }
    text = out;
  }
  if (format & DT_EXPANDTABS) {
    std::u16string out;
    for (char16_t c : text) {
      // Each tab becomes eight spaces wherever it stands, so columns are not aligned to tab stops.
      if (c == u'\t') out.append(8, u' ');
      else out.push_back(c);
    }
    text = out;
  }
  // Adds up device advances, so its results are to be compared with boxWidth, not with the logical
  // rectangle.
  auto widthOf = [&](const std::u16string& s) {
    long long w = 0;
    for (char32_t c : CodePoints(s)) w += fi.Advance(c);
    return w;
  };
  // A zero scale is taken as 1 because sizes are divided by it further down.
  const double sx = std::fabs(ScaleX(*d)) > 0 ? std::fabs(ScaleX(*d)) : 1.0;
  const double sy = std::fabs(ScaleY(*d)) > 0 ? std::fabs(ScaleY(*d)) : 1.0;
  const long long boxWidth = std::llround((rect->right - rect->left) * sx);
  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    // Line ends are dropped without a space in their place, so "a\r\nb" becomes "ab".
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') one.push_back(c);
    lines.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') {
        lines.push_back(cur);
        cur.clear();
        // CR followed by LF is one line end, while either of them alone also ends a line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        continue;
      }
      cur.push_back(text[i]);
    }
    lines.push_back(cur);
    if (format & DT_WORDBREAK) {
      std::vector<std::u16string> wrapped;
      for (const auto& line : lines) {
        std::u16string rest = line;
        while (widthOf(rest) > boxWidth && rest.size() > 1) {
          // Moves the cut left from space to space until the part before it fits. With 10 pixels a
          // character and a box of 80, "one two three" is cut at 7, giving "one two" and "three".
          size_t cut = rest.size();
          while (cut > 0 && widthOf(rest.substr(0, cut)) > boxWidth) {
            const size_t space = rest.rfind(u' ', cut - 1);
            // No further space to cut at. If a space was found before, the line is cut there even
            // though its first word is too wide; if none was, the test below leaves the text
            // whole.
            if (space == std::u16string::npos || space == 0) break;
            cut = space;
          }
          if (cut == rest.size() || cut == 0) break;
          wrapped.push_back(rest.substr(0, cut));
          // Skips the space at the cut, so the next line does not begin with it. The rest gets
          // shorter on each pass, which ends the loop.
          rest = rest.substr(cut + 1);
        }
        wrapped.push_back(rest);
      }
      lines = wrapped;
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (auto& line : lines) {
      // Lines that fit are left alone. Others lose characters from the end until the dots fit too,
      // and a box narrower than the dots leaves just the dots.
      if (widthOf(line) <= boxWidth) continue;
      const std::u16string dots = u"...";
      while (!line.empty() && widthOf(line + dots) > boxWidth) line.pop_back();
      line += dots;
    }
  }
  const int lineHeight = fi.ascent + fi.descent;
  const long long total = static_cast<long long>(lineHeight) * static_cast<long long>(lines.size());
  const int logicalTotal = static_cast<int>(std::lround(total / sy));
  long long maxWidth = 0;
  for (const auto& line : lines) maxWidth = std::max(maxWidth, widthOf(line));
  // Measuring returns here, before anything is recorded or painted. It changes the right and
  // bottom edges and leaves left and top as given.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + std::max<int>(static_cast<int>(std::lround(maxWidth / sx)),
                                             (format & DT_SINGLELINE) ? 0 : 0);
    rect->bottom = rect->top + logicalTotal;
    return logicalTotal;
  }
  const POINT a = ToDevice(*d, rect->left, rect->top), b = ToDevice(*d, rect->right, rect->bottom);
  const QRect box(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
  long long top = box.top();
  // Vertical placement applies to single-line text, and DT_VCENTER wins over DT_BOTTOM. A line of
  // 16 in a box of 40 starts 12 below the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = box.top() + (box.height() - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = box.bottom() + 1 - lineHeight;
  }
  RecordText(*d, "DrawText", {POINT{box.left(), box.top()}, POINT{box.right() + 1, box.bottom() + 1}}, std::move(recorded),
             {static_cast<LONG>(format), d->s.bkMode});
  // Recording is switched off while the lines are drawn, so the call stays one entry. The runs
  // still reach that entry through textCapture. Both the record and the current position are put
  // back after the loop.
  DcRecord* saved = d->record;
  d->record = nullptr;
  const POINT savedPos = d->s.pos;
  struct EndCapture {
    Dc* d;
    ~EndCapture() { d->textCapture = nullptr; }
  } endCapture{d};
  for (size_t i = 0; i < lines.size(); ++i) {
    const long long w = widthOf(lines[i]);
    long long x = box.left();
    if (format & DT_CENTER) x = box.left() + (box.width() - w) / 2;
    else if (format & DT_RIGHT) x = box.right() + 1 - w;
    TextRun run;
    run.ref = POINT{static_cast<LONG>(x), static_cast<LONG>(top + static_cast<long long>(i) * lineHeight)};
    // Alignment is already worked into x and top, so the context's own text alignment must not be
    // applied again.
    run.align = TA_LEFT | TA_TOP;
    run.opaqueCell = d->s.bkMode == OPAQUE;
    if (!(format & DT_NOCLIP)) run.clipRect = &box;
    DrawRun(*d, lines[i], run);
  }
  d->s.pos = savedPos;
  d->record = saved;
  // The distance from the top of the box to the bottom of the text, returned for vertically placed
  // single lines. In the example of 12 above a line of 16 it is 28.
  const long long bottom = top - box.top() + total;
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? static_cast<int>(std::lround(bottom / sy))
                                                                         : logicalTotal;
}

// Measures by the same advances that drawing uses, then divides by the scale to give logical
// units: 45 pixels at scale 1.5 give 30. The text is taken as one line, with no special handling
// of line ends.
BOOL ExtentOf(HDC dc, std::u16string_view text, LPSIZE size) {
  Dc* d = FindDc(dc);
  if (!d || !size) return FALSE;
  FontInstance& fi = CurrentFont(*d);
  long long w = 0;
  for (char32_t c : CodePoints(text)) w += fi.Advance(c);
  const double sx = std::fabs(ScaleX(*d)) > 0 ? std::fabs(ScaleX(*d)) : 1.0;
  const double sy = std::fabs(ScaleY(*d)) > 0 ? std::fabs(ScaleY(*d)) : 1.0;
  size->cx = static_cast<LONG>(std::lround(w / sx));
  size->cy = static_cast<LONG>(std::lround((fi.ascent + fi.descent) / sy));
  return TRUE;
}

}  // namespace

// Stores the description without choosing a family or size, which CurrentFont does when the font
// is first used with a context.
HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto* f = new Font();
  f->lf = *font;  // kept byte for byte
  Register(f);
  // The conversion goes through Object first, so the handle holds the address of that base,
  // whatever kind of object it stands for.
  return static_cast<HFONT>(static_cast<void*>(static_cast<Object*>(f)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // The structure starts zeroed and one byte less than its room is copied, so a long face is cut
  // and still terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

QString PlatformFontFamily(const LOGFONTA& font) { return FamilyFor(font); }

// Adds or replaces a substitute, or removes it when the family is null or empty. Instances a font
// has already made keep their family, so the change shows in those made afterwards.
void SetFontSubstitute(LPCSTR windowsFace, LPCSTR linuxFamily) {
  if (!windowsFace) return;
  const std::string key = Lower(windowsFace, std::strlen(windowsFace));
  if (!linuxFamily || !*linuxFamily)
    Substitutes().erase(key);
  else
    Substitutes()[key] = Substitute{windowsFace, linuxFamily};
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  const WideChars wide = WideOfBytes(text, count);
  return ExtTextOutCommon(dc, x, y, 0, nullptr, View(wide), nullptr, "TextOut",
                          std::string_view(text ? text : "", static_cast<size_t>(count)));
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  const std::u16string w = WideOf(text, count);
  return ExtTextOutCommon(dc, x, y, 0, nullptr, w, nullptr, "TextOutW", ToUtf8(w));
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  if (!text && count > 0) return FALSE;
  // The limit of 16777216 keeps the count well inside an int, to which it is converted below.
  if (count > (1u << 24)) return FALSE;
  const std::vector<int> wdx = WideDx(text, count, dx);
  const WideChars wide = WideOfBytes(text, static_cast<int>(count));
  return ExtTextOutCommon(dc, x, y, options, rect, View(wide), &wdx, "ExtTextOut", std::string_view(text ? text : "", count));
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  if (!text && count > 0) return FALSE;
  if (count > (1u << 24)) return FALSE;
  const std::u16string w = WideOf(text, static_cast<int>(count));
  std::vector<int> wdx;
  if (dx) wdx.assign(dx, dx + count);
  return ExtTextOutCommon(dc, x, y, options, rect, w, &wdx, "ExtTextOutW", ToUtf8(w));
}

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (!text) return 0;
  // The length is settled here because ToUtf16 treats a negative count as empty text.
  if (count < 0) count = static_cast<int>(std::strlen(text));
  return DrawTextCommon(dc, ToUtf16(text, count), rect, format, std::string(text, static_cast<size_t>(count)));
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text) return 0;
  const std::u16string w = WideOf(text, count);
  return DrawTextCommon(dc, w, rect, format, ToUtf8(w));
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return ExtentOf(dc, View(WideOfBytes(text, count)), size);
}

// Writes one logical width per character, not per byte, and returns how many were written, or -1
// for bad arguments. Since a character may be a single byte, widths needs room for count entries.
int PlatformCharExtents(HDC dc, LPCSTR text, int count, int* widths) {
  Dc* d = FindDc(dc);
  if (!d || count < 0 || (!text && count > 0) || !widths) return -1;
  FontInstance& fi = CurrentFont(*d);
  const double sx = std::fabs(ScaleX(*d)) > 0 ? std::fabs(ScaleX(*d)) : 1.0;
  // The code pages the program runs in take the first 128 bytes as themselves.
  const UINT codePage = GetACP();
  const bool asciiAsIs = codePage == CP_SJIS || codePage == CP_WESTERN || codePage == CP_UTF8;
  int n = 0;
  for (int i = 0; i < count; ++n) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A lead byte with nothing after it is measured by itself, so the loop does not read past
    // count.
    const int bytes = i + 1 < count && IsDBCSLeadByte(byte) ? 2 : 1;
    long long w = 0;
    if (asciiAsIs && byte < 0x80 && bytes == 1)
      w = fi.Advance(byte);
    else
      for (char32_t c : CodePoints(View(WideOfBytes(text + i, bytes)))) w += fi.Advance(c);
    // Rounded one by one, so the sum can differ from the extent of the whole text. At scale 1.5,
    // two characters of 7 pixels give 5 each, while together they give 9.
    widths[n] = static_cast<int>(std::lround(w / sx));
    i += bytes;
  }
  return n;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return ExtentOf(dc, WideOf(text, count), size);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  Dc* d = FindDc(dc);
  if (!d || !tm) return FALSE;
  FontInstance& fi = CurrentFont(*d);
  const LOGFONTA& lf = (d->s.font ? d->s.font : static_cast<Font*>(Stock(SYSTEM_FONT)))->lf;
  const double sx = std::fabs(ScaleX(*d)) > 0 ? std::fabs(ScaleX(*d)) : 1.0;
  const double sy = std::fabs(ScaleY(*d)) > 0 ? std::fabs(ScaleY(*d)) : 1.0;
  auto ly = [sy](int v) { return static_cast<LONG>(std::lround(v / sy)); };
  auto lx = [sx](int v) { return static_cast<LONG>(std::lround(v / sx)); };
  *tm = TEXTMETRICA{};
  tm->tmAscent = ly(fi.ascent);
  tm->tmDescent = ly(fi.descent);
  // Added from the rounded parts instead of rounding the sum, so that height equals ascent plus
  // descent exactly.
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  tm->tmInternalLeading = ly(fi.internalLeading);
  tm->tmExternalLeading = ly(fi.externalLeading);
  tm->tmAveCharWidth = lx(fi.aveCharWidth);
  tm->tmMaxCharWidth = lx(fi.maxCharWidth);
  tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  const bool japanese = lf.lfCharSet == SHIFTJIS_CHARSET || (lf.lfCharSet == DEFAULT_CHARSET && GetACP() == CP_SJIS);
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = japanese ? 0xFC : 0xFF;
  tm->tmDefaultChar = japanese ? 0x1F : 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  const bool fixed = fi.fixedPitch;
  // TMPF_FIXED_PITCH has the opposite sense to its name: the bit is set for fonts of variable
  // pitch.
  tm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                           (lf.lfPitchAndFamily & 0xF0));
  // Reports a definite charset even when the font asked for the default one, going by the
  // program's code page.
  tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? (GetACP() == CP_SJIS ? SHIFTJIS_CHARSET : ANSI_CHARSET) : lf.lfCharSet;
  return TRUE;
}

// Lists installed families, then the Windows faces whose substitute is installed, and calls proc
// for those that pass the filter. Returns what proc last returned, or 1 if it was not called.
int EnumFontFamiliesExA(HDC dc, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM lParam, DWORD) {
  if (!FindDc(dc) || !proc) return 0;
  const BYTE charset = filter ? filter->lfCharSet : DEFAULT_CHARSET;
  const std::string wanted = filter ? Lower(filter->lfFaceName, strnlen(filter->lfFaceName, LF_FACESIZE)) : std::string();
  std::vector<std::pair<std::string, QString>> faces;  // face as the program sees it, family drawn
  for (const QString& family : QFontDatabase::families()) {
    const std::string bytes = ToProgramCodePage(family.toStdU16String());
    // Skips names the program could not use to ask for the font: those too long for lfFaceName
    // with its terminator, and those holding a question mark, taken as a sign of characters the
    // code page lacks.
    if (bytes.empty() || bytes.size() >= LF_FACESIZE || bytes.find('?') != std::string::npos) continue;
    faces.emplace_back(bytes, family);
  }
  // Windows faces the program may ask for by name, when their substitute is installed.
  for (const auto& entry : Substitutes()) {
    const Substitute& sub = entry.second;
    if (sub.face.size() < LF_FACESIZE && QFontDatabase::hasFamily(QString::fromStdString(sub.family)))
      faces.emplace_back(sub.face, QString::fromStdString(sub.family));
  }
  int last = 1;
  for (const auto& [face, family] : faces) {
    // An empty wanted name lets every face through; otherwise the comparison ignores ASCII case.
    if (!wanted.empty() && Lower(face.data(), face.size()) != wanted) continue;
    const bool japanese = QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    if (charset == SHIFTJIS_CHARSET && !japanese) continue;
    ENUMLOGFONTEXA elf{};
    elf.elfLogFont.lfHeight = 16;
    elf.elfLogFont.lfWeight = FW_NORMAL;
    // A default filter reports each face once, under the charset its family suits, and not once
    // per charset it supports.
    elf.elfLogFont.lfCharSet = charset == DEFAULT_CHARSET ? (japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET) : charset;
    elf.elfLogFont.lfOutPrecision = 3;
    elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
    elf.elfLogFont.lfQuality = DRAFT_QUALITY;
    elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(QFontDatabase::isFixedPitch(family) ? FIXED_PITCH : VARIABLE_PITCH);
    // The structure is zeroed and the length was checked against LF_FACESIZE when the list was
    // built, so a terminator remains after the copy.
    std::memcpy(elf.elfLogFont.lfFaceName, face.data(), face.size());
    std::memcpy(elf.elfFullName, face.data(), std::min<size_t>(face.size(), 63));
    std::memcpy(elf.elfStyle, "Regular", 7);
    const char* script = japanese ? "Japanese" : "Western";
    std::memcpy(elf.elfScript, script, std::strlen(script));
    TEXTMETRICA tm{};
    // Fixed nominal sizes that agree with lfHeight above, 13 + 3 = 16, and are not measured from
    // the family. A program wanting real metrics selects the font and calls GetTextMetricsA.
    tm.tmHeight = 16;
    tm.tmAscent = 13;
    tm.tmDescent = 3;
    tm.tmWeight = FW_NORMAL;
    tm.tmCharSet = elf.elfLogFont.lfCharSet;
    tm.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR;
    last = proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
    // A zero from the callback stops the listing and becomes the return value.
    if (last == 0) break;
  }
  return last;
}
