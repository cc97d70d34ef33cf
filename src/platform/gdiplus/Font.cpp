#include "platform/gdiplus/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdiplus/GdiBridge.h"
#include "platform/gdiplus/Graphics.h"

namespace Gdiplus {

Font::Font() = default;
Font::~Font() = default;

Font::Font(HDC hdc, HFONT hFont) : m_unit(UnitWorld) {
  bridge::FontDesc desc;
  if (!bridge::FontOfHandle(hdc, hFont, &desc)) {
    m_available = false;
    Record(InvalidParameter);
    return;
  }
  m_face = desc.face;
  m_family = desc.family;
  m_size = static_cast<REAL>(desc.emPixels);
  m_style = (desc.bold ? FontStyleBold : 0) | (desc.italic ? FontStyleItalic : 0) | (desc.underline ? FontStyleUnderline : 0) |
            (desc.strikeout ? FontStyleStrikeout : 0);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const void*) : m_size(emSize), m_style(style), m_unit(unit) {
  if (!familyName || !(emSize > 0) || unit == UnitDisplay) {
    m_available = false;
    Record(InvalidParameter);
    return;
  }
  m_face = QString::fromUtf16(familyName);
  m_family = bridge::SubstituteFace(m_face);
}

Font* Font::Clone() const {
  auto* f = new Font();
  f->m_face = m_face;
  f->m_family = m_family;
  f->m_size = m_size;
  f->m_style = m_style;
  f->m_unit = m_unit;
  f->m_available = m_available;
  return f;
}

Status Font::Record(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Font::GetLastStatus() const {
  const Status s = m_lastStatus;
  m_lastStatus = Ok;
  return s;
}

double Font::PlatformEmPixels(double dpi, double worldToDevice) const {
  switch (m_unit) {
    case UnitWorld:
      return m_size * worldToDevice;
    case UnitPixel:
    case UnitDisplay:
      return m_size;
    case UnitPoint:
      return m_size * dpi / 72.0;
    case UnitInch:
      return m_size * dpi;
    case UnitDocument:
      return m_size * dpi / 300.0;
    case UnitMillimeter:
      return m_size * dpi / 25.4;
  }
  return m_size;
}

QString Font::PlatformSymbolText(const QString& text) const {
  if (m_face->compare(QStringLiteral("Marlett"), Qt::CaseInsensitive) != 0) return text;
  QString shown = text;
  shown.replace(QChar('r'), QChar(0x2715));  // the close cross
  return shown;
}

QFont Font::PlatformFont() const {
  QFont f(m_family);
  f.setBold((m_style & FontStyleBold) != 0);
  f.setItalic((m_style & FontStyleItalic) != 0);
  f.setUnderline((m_style & FontStyleUnderline) != 0);
  f.setStrikeOut((m_style & FontStyleStrikeout) != 0);
  f.setKerning(false);
  return f;
}

Status Font::GetLogFontA(const Graphics* g, LOGFONTA* logfontA) const {
  if (!logfontA || !m_available) return Record(InvalidParameter);
  const qreal dpi = g ? g->GetDpiY() : 96.0;
  const qreal scale = g ? g->PlatformPageScale() : 1.0;
  LOGFONTA lf{};
  lf.lfHeight = -static_cast<LONG>(std::lround(PlatformEmPixels(dpi, scale)));
  lf.lfWeight = (m_style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (m_style & FontStyleItalic) ? 1 : 0;
  lf.lfUnderline = (m_style & FontStyleUnderline) ? 1 : 0;
  lf.lfStrikeOut = (m_style & FontStyleStrikeout) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  const QByteArray face = m_face->toLatin1();
  std::memcpy(lf.lfFaceName, face.constData(), std::min<size_t>(face.size(), sizeof(lf.lfFaceName) - 1));
  *logfontA = lf;
  return Ok;
}

REAL Font::GetHeight(const Graphics* g) const {
  const qreal dpi = g ? g->GetDpiY() : 96.0;
  const qreal scale = g ? g->PlatformPageScale() : 1.0;
  const qreal em = PlatformEmPixels(dpi, scale);
  QFont f = PlatformFont();
  f.setPointSizeF(em * 72.0 / 96.0);
  const QFontMetricsF fm(f, bridge::ReferenceDevice());
  return static_cast<REAL>(fm.lineSpacing() / scale);
}

}  // namespace Gdiplus
