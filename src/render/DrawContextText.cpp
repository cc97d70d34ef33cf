// Text through the drawing context: fonts in points scaled to the device, the layout of styled
// text in lines and runs (explicit line ends and, in a box of fixed width, word wrap), and its
// drawing along a box edge that may be turned.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <boost/container/small_vector.hpp>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/text/Conversion.h"
#include "platform/text/MultiByte.h"
#include "dimensions/DimStandard.h"
#include "render/DrawContext.h"
#include "render/GDI.h"
#include "render/StyledTextSource.h"

namespace {

// Fonts kept by one context; the oldest goes first.
constexpr std::size_t kKeptTextFonts = 16;

// The distance from one baseline to the next for lines whose descent and ascent add up to
// `height`.
int LineAdvance(int height, SHORT spacing) {
  switch (spacing) {
    case TextParams::spacingOneAndHalf: return height * 3 / 2;
    case TextParams::spacingDouble: return height * 2;
    default: return height;
  }
}

// Bytes of the character at i of a run: a lead byte pairs with the byte after it when the run
// holds one.
int CharBytes(const char* bytes, int length, int i) {
  return i + 1 < length && IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) ? 2 : 1;
}

unsigned CharCode(const char* bytes, int count) {
  const auto lead = static_cast<BYTE>(bytes[0]);
  return count == 2 ? (static_cast<unsigned>(lead) << 8) | static_cast<BYTE>(bytes[1]) : lead;
}

// Baselines of successive lines: the first at its ascent, each further one a spacing step
// below the previous.
class BaselineStepper {
 public:
  explicit BaselineStepper(SHORT spacing) : m_spacing(spacing) {}
  int Next(int ascent, int descent) {
    m_baseline = m_first ? ascent : m_baseline + LineAdvance(m_descent + ascent, m_spacing);
    m_first = false;
    m_descent = descent;
    return m_baseline;
  }
  int Bottom() const { return m_baseline + m_descent; }

 private:
  SHORT m_spacing;
  int m_baseline = 0;
  int m_descent = 0;
  bool m_first = true;
};

// Translucent characters go through GDI+, which draws upright text: each is turned by the text
// angle about its baseline point, as the device turns opaque text.
class TranslucentText {
 public:
  TranslucentText(CDrawContext& dc, int opacity) : m_dc(dc), m_alpha(static_cast<BYTE>(std::clamp(opacity, 0, 255))) {}

  void BeginRun(COLORREF color) {
    m_font.reset();
    m_color = m_dc.ResolveColor(color);
  }

  void Draw(const char* bytes, int count, Fixed angle) {
    CDC* dc = m_dc.m_pDC;
    const CSize size = m_dc.GetTextExtent(bytes, count);
    const CPoint at = dc->GetCurrentPosition();
    const double radians = angle.ToDouble() * kPi / 180.0;
    dc->MoveTo(at.x + static_cast<int>(std::lround(size.cx * std::cos(radians))),
               at.y - static_cast<int>(std::lround(size.cx * std::sin(radians))));
    if (!m_graphics) m_graphics = std::make_unique<Gdiplus::Graphics>(dc->m_hDC);
    if (!m_font && m_dc.m_pTextFont)
      m_font = std::make_unique<Gdiplus::Font>(dc->m_hDC, static_cast<HFONT>(m_dc.m_pTextFont->m_hObject));
    if (!m_font) return;
    WCHAR wide[4] = {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes, count, wide, 4);
    if (n <= 0) return;
    const Gdiplus::SolidBrush brush(Gdiplus::Color(m_alpha, GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
    m_graphics->ResetTransform();
    m_graphics->TranslateTransform(static_cast<Gdiplus::REAL>(at.x), static_cast<Gdiplus::REAL>(at.y));
    if (angle.Raw() != 0) m_graphics->RotateTransform(static_cast<Gdiplus::REAL>(-angle.ToDouble()));
    m_graphics->DrawString(wide, n, m_font.get(), Gdiplus::PointF(0, static_cast<Gdiplus::REAL>(-size.cy)), &brush);
  }

 private:
  CDrawContext& m_dc;
  BYTE m_alpha;
  COLORREF m_color = 0;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
  std::unique_ptr<Gdiplus::Font> m_font;
};

}  // namespace

void CDrawContext::SelectTextFont(const TextParams& params, Fixed orientation, bool useDimScale) {
  SelectTextFont(params.font, orientation, useDimScale);
}

void CDrawContext::SelectTextFont(const LOGFONTA& font, Fixed orientation, bool useDimScale) {
  RestoreFont();
  LOGFONTA lf = font;
  // Points to the device; the sign (character or cell height) stays.
  int height = MulDiv(m_pMapper->ScaleInt(lf.lfHeight), 72, 96);
  if (useDimScale && m_pDimStandard) height = MulDiv(height, m_pDimStandard->toleranceTextScale, 100);
  lf.lfHeight = height == 0 ? 1 : height;
  if (orientation.Raw() != 0) {
    const std::int64_t v = static_cast<std::int64_t>(orientation.Raw()) * 10;
    const auto tenths = static_cast<LONG>(v >= 0 ? (v + 0x7FFF) >> 16 : (v - 0x7FFF) >> 16);
    lf.lfEscapement = tenths;
    lf.lfOrientation = tenths;
  }
  CFont* made = FindOrMakeTextFont(lf);
  if (!made) return;
  m_pSavedFont = m_pDC->SelectObject(made);
  m_pTextFont = made;
}

CFont* CDrawContext::FindOrMakeTextFont(const LOGFONTA& font) {
  for (auto it = m_textFonts.begin(); it != m_textFonts.end(); ++it) {
    if (std::memcmp(&(*it)->description, &font, sizeof font) != 0) continue;
    std::rotate(it, it + 1, m_textFonts.end());
    return &m_textFonts.back()->font;
  }
  // None is selected here: the font selected last went back before.
  if (m_textFonts.size() >= kKeptTextFonts) m_textFonts.erase(m_textFonts.begin());
  auto made = std::make_unique<TextFont>();
  made->description = font;
  if (!made->font.CreateFontIndirect(&font)) return nullptr;
  m_textFonts.push_back(std::move(made));
  return &m_textFonts.back()->font;
}

void CDrawContext::RestoreFont() {
  if (!m_pTextFont) return;
  if (m_pSavedFont)
    m_pDC->SelectObject(m_pSavedFont);
  else
    m_pDC->SelectStockObject(SYSTEM_FONT);
  m_pTextFont = nullptr;
  m_pSavedFont = nullptr;
}

CSize CDrawContext::GetTextExtent(LPCSTR text, int count) const { return m_pDC->GetTextExtent(text, count); }

LongPoint CDrawContext::GetTextSize(const CString& text, const TextParams* params, bool useDimScale) {
  if (params) SelectTextFont(*params, Fixed(), useDimScale);
  const CSize size = GetTextExtent(text.GetString(), text.GetLength());
  if (params) RestoreFont();
  return LongPoint(m_pMapper->FromDeviceLength(size.cx), m_pMapper->FromDeviceLength(size.cy));
}

BOOL CDrawContext::GetTextMetrics(TEXTMETRIC& metrics) const { return m_pDC->GetTextMetrics(&metrics); }

int CDrawContext::MeasureTextLine(const CStyledTextSource& text, int start, int& maxAscent, int& maxDescent,
                                  int& width, bool noWrap, int widthLimit) {
  maxAscent = maxDescent = width = 0;
  if (text.IsEmpty() || start < 0) return -1;
  int position = start;
  int next = -1;
  int breakAt = -1;     // where the next line may start: the first character after spaces
  int breakWidth = 0;   // the width up to it, the spaces included
  int firstWidth = -1;  // of the line's first character
  bool inSpace = false;
  bool ended = false;
  CString run;
  CStyledTextStyle style;
  boost::container::small_vector<int, 64> widths;
  while (!ended) {
    const int runStart = position;
    bool lineEnded = false;
    text.GetNextRun(position, run, style, lineEnded);
    SelectTextFont(style.font, Fixed(), false);
    TEXTMETRIC metrics{};
    if (GetTextMetrics(metrics)) {
      maxAscent = std::max<int>(maxAscent, metrics.tmAscent);
      maxDescent = std::max<int>(maxDescent, metrics.tmDescent + metrics.tmExternalLeading);
    }
    const char* bytes = run.GetString();
    const int length = run.GetLength();
    if (noWrap) {
      width += GetTextExtent(bytes, length).cx;
    } else {
      // Each character measured on its own, as wrapping has always counted them, in one call.
      widths.resize(static_cast<std::size_t>(length));
      const int measured = m_pDC->PlatformCharExtents(bytes, length, widths.data());
      for (int i = 0, k = 0; i < length; ++k) {
        const int count = CharBytes(bytes, length, i);
        const int w = k < measured ? widths[static_cast<std::size_t>(k)] : 0;
        if (firstWidth < 0) firstWidth = w;
        if (width + w > widthLimit) {
          if (breakAt >= 0) {
            width = breakWidth;
            next = breakAt;
          } else {
            next = runStart + i;
          }
          ended = true;
          break;
        }
        width += w;
        if (_ismbcspace(CharCode(bytes + i, count))) {
          inSpace = true;
        } else if (inSpace) {
          inSpace = false;
          breakAt = runStart + i;
          breakWidth = width - w;
        }
        i += count;
      }
    }
    RestoreFont();
    if (!ended && (lineEnded || position < 0)) {
      next = position;
      ended = true;
    }
  }
  if (next == start) {
    // Not even the first character fits: it stands on a line of its own.
    next = text.NextCharPos(start);
    width = std::max(firstWidth, 0);
    // A line end or the end of the text right after it closes this line, so that no empty
    // line follows that the text does not hold.
    int probe = next;
    bool lineEnded = false;
    if (probe >= 0) {
      text.GetNextRun(probe, run, style, lineEnded);
      if (run.IsEmpty() && lineEnded) next = probe;
    }
  }
  return next;
}

void CDrawContext::CalcTextBounds(const CStyledTextSource& text, const TextParams& params, RECT& rect, bool noWrap,
                                  int widthLimit) {
  rect = RECT{0, 0, 0, 0};
  if (text.IsEmpty()) {
    SelectTextFont(params, Fixed(), false);
    TEXTMETRIC metrics{};
    GetTextMetrics(metrics);
    RestoreFont();
    rect.right = 1;
    rect.bottom = metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading;
    return;
  }
  BaselineStepper baselines(params.spacing);
  for (int position = text.GetStartPosition(); position != -1;) {
    int ascent = 0, descent = 0, width = 0;
    const int next = MeasureTextLine(text, position, ascent, descent, width, noWrap, widthLimit);
    baselines.Next(ascent, descent);
    rect.right = std::max<LONG>(rect.right, width);
    position = next;
  }
  rect.bottom = baselines.Bottom();
}

void CDrawContext::GetClipRegion(CRgn& region) const {
  region.DeleteObject();
  region.CreateRectRgn(0, 0, 0, 0);
  if (::GetClipRgn(m_pDC->m_hDC, static_cast<HRGN>(region.m_hObject)) == 1) return;
  CRect box;
  m_pDC->GetClipBox(&box);
  m_pDC->LPtoDP(&box);
  region.DeleteObject();
  region.CreateRectRgnIndirect(&box);
}

void CDrawContext::DrawStyledText(int opacity, const CStyledTextSource& text, const LongPoint* corners, bool noWrap,
                                  CRgn* clip, int selectionStart, int selectionEnd) {
  if (text.IsEmpty()) return;
  if (m_bGrayed) {
    MoveTo(corners[3]);
    for (int i = 0; i < 4; ++i) LineTo(corners[i], 0, 0, 0);
    return;
  }
  const Fixed angle = AngleOfVector(corners[1] - corners[0]);
  const int limit = m_pMapper->ToDeviceLength(VectorLength(corners[1] - corners[0]) - Fixed(6));

  CRgn savedClip;
  if (clip && clip->m_hObject) {
    GetClipRegion(savedClip);
    CRgn region;
    region.CreateRectRgn(0, 0, 0, 0);
    region.CopyRgn(clip);
    region.OffsetRgn(m_pDC->GetViewportOrg());
    m_pDC->SelectClipRgn(&region, RGN_AND);
  }
  {
    const CGDIBackMode transparent(m_pDC, TRANSPARENT);
    const CGDITextAlign baseline(m_pDC, TA_BASELINE | TA_UPDATECP);
    // The characters of a text, drawn one call each, may reach the device as runs of glyphs.
    const CGDITextBatch batch(m_pDC);
    const bool translucent = opacity < 255 || m_bAlphaAlways;
    // Upright opaque characters of one byte or one double-byte pair each, on a device that
    // keeps only pixels or a printer's page, draw as the runs they stand in: the same glyphs
    // at the same advances and the same position after them as drawing each on its own.
    const bool joinCharacters = !translucent && angle.Raw() == 0 && GetACP() != CP_UTF8 &&
                                (!m_pDC->PlatformRecords() || PlatformPrints(m_pDC->m_hDC));
    TranslucentText gdiplusText(*this, opacity);
    BaselineStepper baselines(m_textParams.spacing);
    int x = 0;
    for (int position = text.GetStartPosition(); position != -1;) {
      int ascent = 0, descent = 0, width = 0;
      const int lineEnd = MeasureTextLine(text, position, ascent, descent, width, noWrap, limit);
      const int y = baselines.Next(ascent, descent);
      switch (m_textParams.horzJust) {
        case TextParams::justLeft: x = 0; break;
        case TextParams::justCentre: x = (limit - width) / 2; break;
        case TextParams::justRight: x = limit - width; break;
        default: break;  // the previous line's offset
      }
      const LongPoint offset(m_pMapper->FromDeviceLength(x) + Fixed(3), m_pMapper->FromDeviceLength(y) + Fixed(3));
      m_pDC->MoveTo(m_pMapper->ToDevicePoint(corners[0] + RotateVector(offset, angle)));
      // Wrapped lines end inside a run; the others at a line end or the end of the text.
      const auto pastLine = [&](int index) { return !noWrap && lineEnd >= 0 && index >= lineEnd; };
      for (int p = position; p >= 0 && !pastLine(p);) {
        const int runStart = p;
        CString run;
        CStyledTextStyle style;
        bool lineEnded = false;
        text.GetNextRun(p, run, style, lineEnded);
        SelectTextFont(style.font, angle, false);
        bool stop = lineEnded;
        {
          const CGDITextColor colour(m_pDC, style.color);
          gdiplusText.BeginRun(style.color);
          const char* bytes = run.GetString();
          const int length = run.GetLength();
          for (int i = 0; i < length;) {
            const int index = runStart + i;
            if (pastLine(index)) {
              stop = true;
              break;
            }
            const int count = CharBytes(bytes, length, i);
            const auto selected = [&](int at) { return at >= selectionStart && at < selectionEnd; };
            if (joinCharacters && !selected(index)) {
              // Up to the line's end, the selection or the run's end.
              int end = i + count;
              while (end < length && !pastLine(runStart + end) && !selected(runStart + end))
                end += CharBytes(bytes, length, end);
              m_pDC->TextOut(0, 0, bytes + i, end - i);
              i = end;
              continue;
            }
            const CPoint before = m_pDC->GetCurrentPosition();
            if (translucent)
              gdiplusText.Draw(bytes + i, count, angle);
            else
              m_pDC->TextOut(0, 0, bytes + i, count);
            if (index >= selectionStart && index < selectionEnd) {
              const CPoint after = m_pDC->GetCurrentPosition();
              CRect selected(std::min(before.x, after.x), before.y - ascent, std::max(before.x, after.x),
                             before.y + descent);
              m_pDC->InvertRect(&selected);
            }
            i += count;
          }
        }
        RestoreFont();
        if (stop) break;
      }
      position = lineEnd;
    }
  }
  if (savedClip.m_hObject) m_pDC->SelectClipRgn(&savedClip);
}
