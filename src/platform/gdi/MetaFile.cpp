// Enhanced metafiles: a context that only records, closed into a picture that plays back onto
// any context, scaled from its frame to the rectangle given.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/MetaFileDC.h"

namespace gdi {

namespace {

struct EnhMetaFile : Object {
  EnhMetaFile() : Object(OBJ_ENHMETAFILE) {}
  DcRecord record;
  ENHMETAHEADER header{};
  QRectF framePixels;  // the frame in reference pixels
};

HENHMETAFILE Handle(EnhMetaFile* m) { return static_cast<HENHMETAFILE>(static_cast<void*>(static_cast<Object*>(m))); }

}  // namespace

}  // namespace gdi

using namespace gdi;

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

HDC CreateEnhMetaFileA(HDC refDC, LPCSTR fileName, const RECT* frame, LPCSTR description) {
  if (fileName) return nullptr;  // metafiles live in memory only
  Dc* ref = refDC ? FindDc(refDC) : nullptr;
  if (refDC && !ref) return nullptr;
  Dc* d = NewDc(OBJ_ENHMETADC, DcKind::MetaFile);
  if (ref) d->caps = ref->caps;
  d->ownRecord = std::make_unique<DcRecord>();
  d->record = d->ownRecord.get();
  if (frame) {
    d->hasFrame = true;
    d->frame = *frame;
  }
  if (description) d->description = description;
  return HandleOf(d);
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->kind != DcKind::MetaFile) return nullptr;
  auto* m = new EnhMetaFile();
  m->record = std::move(*d->ownRecord);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  ENHMETAHEADER& h = m->header;
  h.iType = EMR_HEADER;
  h.nSize = sizeof(ENHMETAHEADER);
  if (d->drewAnything)
    h.rclBounds = RECT{d->drawnBounds->left(), d->drawnBounds->top(), d->drawnBounds->right(), d->drawnBounds->bottom()};
  else
    h.rclBounds = RECT{0, 0, -1, -1};
  if (d->hasFrame) {
    h.rclFrame = d->frame;
  } else {
    const RECT& b = h.rclBounds;
    h.rclFrame = RECT{MulDiv(b.left, 2540, dpiX), MulDiv(b.top, 2540, dpiY), MulDiv(b.right + 1, 2540, dpiX),
                      MulDiv(b.bottom + 1, 2540, dpiY)};
  }
  m->framePixels = QRectF(QPointF(h.rclFrame.left * dpiX / 2540.0, h.rclFrame.top * dpiY / 2540.0),
                          QPointF(h.rclFrame.right * dpiX / 2540.0, h.rclFrame.bottom * dpiY / 2540.0));
  h.dSignature = ENHMETA_SIGNATURE;
  h.nVersion = 0x10000;
  h.nRecords = static_cast<DWORD>(m->record.size() + 2);
  h.nBytes = static_cast<DWORD>(sizeof(ENHMETAHEADER) + 20 * m->record.size() + 20);
  h.nHandles = 1;
  h.nDescription = static_cast<DWORD>(d->description.size());
  h.szlDevice = SIZE{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  h.szlMillimeters = SIZE{GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)};
  d->record = nullptr;
  DeleteDC(dc);
  Register(m);
  return Handle(m);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  auto* m = FindAs<EnhMetaFile>(metafile, OBJ_ENHMETAFILE);
  if (!m) return FALSE;
  Destroy(m);
  return TRUE;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
  auto* m = FindAs<EnhMetaFile>(metafile, OBJ_ENHMETAFILE);
  if (!m) return 0;
  if (!header) return sizeof(ENHMETAHEADER);
  if (size < sizeof(ENHMETAHEADER)) return 0;
  *header = m->header;
  return sizeof(ENHMETAHEADER);
}

namespace {

// Replays a recording with every device point mapped into the target.
class Player {
 public:
  Player(HDC target, const EnhMetaFile& m, const QRect& dest) : m_dc(target), m_m(m) {
    const QRectF& f = m.framePixels;
    m_sx = f.width() != 0 ? dest.width() / f.width() : 1.0;
    m_sy = f.height() != 0 ? dest.height() / f.height() : 1.0;
    m_ox = dest.left() - f.left() * m_sx;
    m_oy = dest.top() - f.top() * m_sy;
    Dc* d = FindDc(target);
    m_hadClip = d->s.hasClip;
    m_clip = d->s.clip;
  }

  ~Player() {
    for (HGDIOBJ o : m_made) DeleteObject(o);
  }

  void Play() {
    for (const DcRecordEntry& e : m_m.record.Entries()) Step(e);
  }

 private:
  POINT Map(POINT p) const {
    return POINT{static_cast<LONG>(std::lround(m_ox + p.x * m_sx)), static_cast<LONG>(std::lround(m_oy + p.y * m_sy))};
  }
  std::vector<POINT> MapAll(const std::vector<POINT>& pts, size_t from = 0) const {
    std::vector<POINT> out;
    for (size_t i = from; i < pts.size(); ++i) out.push_back(Map(pts[i]));
    return out;
  }
  QRegion MapRegion(const QRegion& r) const {
    QRegion out;
    for (const QRect& rc : r) {
      const POINT a = Map(POINT{rc.left(), rc.top()}), b = Map(POINT{rc.right() + 1, rc.bottom() + 1});
      out += QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
    }
    return out;
  }
  HGDIOBJ Keep(HGDIOBJ o) {
    if (o) m_made.push_back(o);
    return o;
  }
  HBRUSH MakeBrush(const BrushDesc& desc) {
    auto* b = new Brush();
    static_cast<BrushDesc&>(*b) = desc;
    b->patternBitmap = nullptr;
    Register(b);
    return static_cast<HBRUSH>(Keep(static_cast<void*>(static_cast<Object*>(b))));
  }
  HGDIOBJ MakeObject(const DcObjectSnapshot& s) {
    const double scale = (std::fabs(m_sx) + std::fabs(m_sy)) / 2;
    switch (s.type) {
      case OBJ_PEN:
      case OBJ_EXTPEN: {
        auto* p = new Pen();
        static_cast<PenDesc&>(*p) = s.pen;
        if (p->Geometric()) p->width = static_cast<int>(std::lround(p->width * scale));
        p->type = s.type;
        Register(p);
        return Keep(static_cast<void*>(static_cast<Object*>(p)));
      }
      case OBJ_BRUSH:
        return MakeBrush(s.brush);
      case OBJ_FONT: {
        LOGFONTA lf = s.font;
        lf.lfHeight = static_cast<LONG>(std::lround(lf.lfHeight * std::fabs(m_sy)));
        lf.lfWidth = static_cast<LONG>(std::lround(lf.lfWidth * std::fabs(m_sx)));
        return Keep(CreateFontIndirectA(&lf));
      }
      default:
        return nullptr;
    }
  }

  void Step(const DcRecordEntry& e) {
    const std::string& op = e.op;
    const auto& p = e.points;
    auto value = [&](size_t i) { return i < e.values.size() ? e.values[i] : 0; };
    if (op == "SelectObject") {
      if (e.snapshot) SelectObject(m_dc, MakeObject(*e.snapshot));
    } else if (op == "SelectPalette") {
      if (e.snapshot && !e.snapshot->palette.empty()) {
        std::vector<unsigned char> bytes(sizeof(LOGPALETTE) + e.snapshot->palette.size() * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<WORD>(std::min<size_t>(e.snapshot->palette.size(), 0xFFFF));
        std::memcpy(bytes.data() + offsetof(LOGPALETTE, palPalEntry), e.snapshot->palette.data(),
                    lp->palNumEntries * sizeof(PALETTEENTRY));
        SelectPalette(m_dc, static_cast<HPALETTE>(Keep(CreatePalette(lp))), FALSE);
      }
    } else if (op == "SetBkColor" && !e.colors.empty()) {
      SetBkColor(m_dc, e.colors[0]);
    } else if (op == "SetTextColor" && !e.colors.empty()) {
      SetTextColor(m_dc, e.colors[0]);
    } else if (op == "SetBkMode") {
      SetBkMode(m_dc, value(0));
    } else if (op == "SetTextAlign") {
      SetTextAlign(m_dc, static_cast<UINT>(value(0)));
    } else if (op == "SetROP2") {
      SetROP2(m_dc, value(0));
    } else if (op == "SetPolyFillMode") {
      SetPolyFillMode(m_dc, value(0));
    } else if (op == "SetStretchBltMode") {
      SetStretchBltMode(m_dc, value(0));
    } else if (op == "SetArcDirection") {
      SetArcDirection(m_dc, value(0));
    } else if (op == "SetBrushOrg" && !p.empty()) {
      const POINT q = Map(p[0]);
      SetBrushOrgEx(m_dc, q.x, q.y, nullptr);
    } else if (op == "SaveDC") {
      m_levels.push_back(SaveDC(m_dc));
    } else if (op == "RestoreDC") {
      const LONG k = value(0);
      const LONG level = k < 0 ? static_cast<LONG>(m_levels.size()) + k + 1 : k;
      if (level >= 1 && level <= static_cast<LONG>(m_levels.size())) {
        RestoreDC(m_dc, m_levels[static_cast<size_t>(level - 1)]);
        m_levels.resize(static_cast<size_t>(level - 1));
      }
    } else if (op == "SelectClipRgn") {
      QRegion r = value(0) ? MapRegion(e.region) : QRegion();
      if (m_hadClip) r = value(0) ? r.intersected(m_clip) : m_clip;
      if (!value(0) && !m_hadClip) {
        SelectClipRgn(m_dc, nullptr);
      } else {
        HRGN h = PlatformCreateRegion(r);
        SelectClipRgn(m_dc, h);
        DeleteObject(h);
      }
    } else if (op == "MoveTo" && !p.empty()) {
      const POINT q = Map(p[0]);
      MoveToEx(m_dc, q.x, q.y, nullptr);
    } else if (op == "LineTo" && p.size() >= 2) {
      const POINT q = Map(p[1]);
      LineTo(m_dc, q.x, q.y);
    } else if (op == "Polyline" || op == "PolyBezier" || op == "Polygon") {
      const auto q = MapAll(p);
      if (op == "Polyline") Polyline(m_dc, q.data(), static_cast<int>(q.size()));
      else if (op == "Polygon") Polygon(m_dc, q.data(), static_cast<int>(q.size()));
      else PolyBezier(m_dc, q.data(), static_cast<DWORD>(q.size()));
    } else if (op == "PolyBezierTo" && !p.empty()) {
      const auto q = MapAll(p, 1);
      PolyBezierTo(m_dc, q.data(), static_cast<DWORD>(q.size()));
    } else if ((op == "Rectangle" || op == "Ellipse" || op == "RoundRect") && p.size() >= 2) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      if (op == "Rectangle") Rectangle(m_dc, a.x, a.y, b.x, b.y);
      else if (op == "Ellipse") Ellipse(m_dc, a.x, a.y, b.x, b.y);
      else RoundRect(m_dc, a.x, a.y, b.x, b.y, static_cast<int>(std::lround(value(0) * std::fabs(m_sx))),
                     static_cast<int>(std::lround(value(1) * std::fabs(m_sy))));
    } else if ((op == "Arc" || op == "ArcTo") && p.size() >= 4) {
      const auto q = MapAll(p);
      SetArcDirection(m_dc, value(0));
      if (op == "Arc") Arc(m_dc, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
      else ArcTo(m_dc, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
    } else if (op == "BeginPath") {
      BeginPath(m_dc);
    } else if (op == "EndPath") {
      EndPath(m_dc);
    } else if (op == "CloseFigure") {
      CloseFigure(m_dc);
    } else if (op == "AbortPath") {
      AbortPath(m_dc);
    } else if (op == "StrokePath") {
      StrokePath(m_dc);
    } else if (op == "FillPath") {
      FillPath(m_dc);
    } else if (op == "FillRect" || op == "FillRgn" || op == "FrameRect" || op == "FrameRgn") {
      if (!e.snapshot) return;
      HRGN h = PlatformCreateRegion(MapRegion(e.region));
      FillRgn(m_dc, h, MakeBrush(e.snapshot->brush));
      DeleteObject(h);
    } else if (op == "InvertRect" || op == "DrawFocusRect") {
      for (const QRect& rc : MapRegion(e.region)) {
        const RECT r{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
        if (op == "InvertRect") InvertRect(m_dc, &r);
        else DrawFocusRect(m_dc, &r);
        if (op == "DrawFocusRect") break;
      }
    } else if (op == "PatBlt" && p.size() >= 2) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      PatBlt(m_dc, a.x, a.y, b.x - a.x, b.y - a.y, e.rop);
    } else if ((op == "BitBlt" || op == "StretchBlt" || op == "StretchDIBits") && p.size() >= 2 && !e.image->isNull()) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      const QImage img = e.image->convertToFormat(QImage::Format_ARGB32);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = img.width();
      info.bmiHeader.biHeight = -img.height();
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      std::vector<uint32_t> bits(static_cast<size_t>(img.width()) * img.height());
      for (int y = 0; y < img.height(); ++y)
        std::memcpy(bits.data() + static_cast<size_t>(y) * img.width(), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
      const bool flipX = value(1) != 0, flipY = value(2) != 0;
      SetStretchBltMode(m_dc, value(0) ? value(0) : COLORONCOLOR);
      StretchDIBits(m_dc, a.x, a.y, b.x - a.x, b.y - a.y, flipX ? img.width() : 0, flipY ? img.height() : 0,
                    flipX ? -img.width() : img.width(), flipY ? -img.height() : img.height(), bits.data(), &info,
                    DIB_RGB_COLORS, e.rop);
    } else if (op == "SetPixel" && !p.empty() && !e.colors.empty()) {
      const POINT q = Map(p[0]);
      SetPixelV(m_dc, q.x, q.y, e.colors[0]);
    } else if (op == "ExtFloodFill" && !p.empty() && !e.colors.empty()) {
      const POINT q = Map(p[0]);
      ExtFloodFill(m_dc, q.x, q.y, e.colors[0], static_cast<UINT>(value(0)));
    } else if (op == "TextOut" || op == "ExtTextOut" || op == "TextOutW" || op == "ExtTextOutW") {
      if (p.empty()) return;
      const POINT q = Map(p[0]);
      const UINT align = static_cast<UINT>(value(0));
      SetTextAlign(m_dc, align & ~TA_UPDATECP);
      RECT r{0, 0, 0, 0};
      const bool hasRect = p.size() >= 3;
      if (hasRect) {
        const POINT a = Map(p[1]), b = Map(p[2]);
        r = RECT{a.x, a.y, b.x, b.y};
      }
      const UINT options = static_cast<UINT>(value(2));
      if (op == "TextOutW" || op == "ExtTextOutW") {
        const std::u16string w = QString::fromStdString(e.text).toStdU16String();
        ExtTextOutW(m_dc, q.x, q.y, options, hasRect ? &r : nullptr, reinterpret_cast<LPCWSTR>(w.data()),
                    static_cast<UINT>(w.size()), nullptr);
      } else {
        ExtTextOutA(m_dc, q.x, q.y, options, hasRect ? &r : nullptr, e.text.data(), static_cast<UINT>(e.text.size()), nullptr);
      }
      SetTextAlign(m_dc, align);
    } else if (op == "DrawText" && p.size() >= 2) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      RECT r{a.x, a.y, b.x, b.y};
      DrawTextA(m_dc, e.text.data(), static_cast<int>(e.text.size()), &r, static_cast<UINT>(value(0)));
    }
    // Anything else (GDI+ entries, measuring) has nothing to play.
  }

  HDC m_dc;
  const EnhMetaFile& m_m;
  double m_sx = 1, m_sy = 1, m_ox = 0, m_oy = 0;
  bool m_hadClip = false;
  QRegion m_clip;
  std::vector<HGDIOBJ> m_made;
  std::vector<int> m_levels;
};

}  // namespace

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
  Dc* d = FindDc(dc);
  auto* m = FindAs<EnhMetaFile>(metafile, OBJ_ENHMETAFILE);
  if (!d || !m || !rect) return FALSE;
  const QRect dest = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  const int saved = SaveDC(dc);
  // Play in device pixels.
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  {
    Player player(dc, *m, dest);
    player.Play();
    RestoreDC(dc, saved);
  }
  return TRUE;
}

// ---- CMetaFileDC ----------------------------------------------------------------------------

CMetaFileDC::~CMetaFileDC() {
  if (m_hDC) DeleteEnhMetaFile(CloseEnhanced());
}

BOOL CMetaFileDC::CreateEnhanced(CDC* refDC, LPCSTR fileName, LPCRECT frame, LPCSTR description) {
  HDC made = CreateEnhMetaFileA(refDC ? refDC->m_hAttribDC : nullptr, fileName, frame, description);
  if (!made) return FALSE;
  if (!Attach(made)) {
    DeleteEnhMetaFile(CloseEnhMetaFile(made));
    return FALSE;
  }
  return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() {
  if (!m_hDC) return nullptr;
  return CloseEnhMetaFile(Detach());
}
