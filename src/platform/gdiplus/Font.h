#pragma once
// A font: a family, an em size in a unit and a style. Faces missing here are substituted the
// way the GDI fonts substitute them.

#include "platform/base/Opaque.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdiplus/Forward.h"
#include "platform/gdiplus/GdiplusTypes.h"

class QFont;
class QString;

namespace Gdiplus {

class Font {
 public:
  // The font selected as hFont, its em size in device pixels of hdc.
  Font(HDC hdc, HFONT hFont);
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint, const void* fontCollection = nullptr);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  virtual ~Font();

  Font* Clone() const;
  REAL GetSize() const { return m_size; }
  Unit GetUnit() const { return m_unit; }
  INT GetStyle() const { return m_style; }
  BOOL IsAvailable() const { return m_available ? TRUE : FALSE; }
  // The GDI twin of the font: its face, style and character height in device pixels of g
  // (96 dots per inch without one).
  Status GetLogFontA(const Graphics* g, LOGFONTA* logfontA) const;
  Status GetLogFont(const Graphics* g, LOGFONTA* logfontA) const { return GetLogFontA(g, logfontA); }
  // The line spacing in the world units of g (pixels at 96 dots per inch without one).
  REAL GetHeight(const Graphics* g) const;
  Status GetLastStatus() const;

  // The em size in device pixels at the given resolution and world-unit scale.
  double PlatformEmPixels(double dpi, double worldToDevice) const;
  // The Qt font with the family and style, its size still to be set.
  QFont PlatformFont() const;
  // The text as drawn: a symbol face without a glyph set of its own here ("Marlett") shows
  // its symbols through the characters that draw them in the substitute family.
  QString PlatformSymbolText(const QString& text) const;

 private:
  Font();
  Status Record(Status status) const;

  Opaque<QString, 24> m_face;    // as asked for
  Opaque<QString, 24> m_family;  // as drawn
  REAL m_size = 0;
  INT m_style = FontStyleRegular;
  Unit m_unit = UnitPoint;
  bool m_available = true;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
