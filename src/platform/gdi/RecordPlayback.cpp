// Playing call records back: onto another context, as metafiles and the raster patches of a
// printed page need, and onto a painter as vector drawing, as a printer driver receives a page.
// The vector form keeps lines, shapes, paths, regions, text (as text in its font) and images;
// raster operations that have no vector form (XOR, NOT, inversions, flood fills) become patches
// of the area they touch, drawn by the raster engine from the same record.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPen>
#include <QStringList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRawFont>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdi/RecordPlayer.h"

namespace gdi {

namespace {

// Replays a recording with every device point mapped into the target.
class Player {
 public:
  // The target's clip at this moment is kept, because a recorded SelectClipRgn would otherwise
  // replace it and let the record draw outside what the caller allowed. The Dc is used without a
  // test, so the caller has to know that FindDc finds the target.
  Player(HDC target, const DcRecord& record, double sx, double sy, double ox, double oy)
      : m_dc(target), m_record(record), m_sx(sx), m_sy(sy), m_ox(ox), m_oy(oy) {
    Dc* d = FindDc(target);
    m_hadClip = d->s.hasClip;
    m_clip = d->s.clip;
  }

  // Objects are deleted only when the whole playback is over: a recorded RestoreDC can bring back
  // a pen or font that was selected many entries earlier, so none may go as soon as another takes
  // its place.
  ~Player() {
    for (HGDIOBJ o : m_made) DeleteObject(o);
  }

  // The count is an exclusive end, cut to the size of the record. A patch whose last raster
  // operation is entry 7 passes 8 and gets entries 0 to 7.
  void Play(size_t count) {
    const auto& entries = m_record.Entries();
    count = std::min(count, entries.size());
    for (size_t i = 0; i < count; ++i) Step(entries[i]);
  }

 private:
  // Scales first, then moves, and rounds to the nearest whole pixel with halves going away from
  // zero: with m_ox 10 and m_sx 2.5, x = 3 gives 17.5 and so 18.
  POINT Map(POINT p) const {
    return POINT{static_cast<LONG>(std::lround(m_ox + p.x * m_sx)), static_cast<LONG>(std::lround(m_oy + p.y * m_sy))};
  }
  // The start index lets PolyBezierTo leave out its first recorded point. That point is the
  // position the curve began at, which the target context already holds as its own current
  // position.
  std::vector<POINT> MapAll(const std::vector<POINT>& pts, size_t from = 0) const {
    std::vector<POINT> out;
    for (size_t i = from; i < pts.size(); ++i) out.push_back(Map(pts[i]));
    return out;
  }
  // QRect's right and bottom are inclusive, so the edge one past them is mapped and one is taken
  // off again: columns 10 to 19 at scale 2 become 20 to 39. Neighbouring rectangles map their
  // common edge to the same number and so leave no gap. The min and max keep the corners in order
  // under a negative scale.
  QRegion MapRegion(const QRegion& r) const {
    QRegion out;
    for (const QRect& rc : r) {
      const POINT a = Map(POINT{rc.left(), rc.top()}), b = Map(POINT{rc.right() + 1, rc.bottom() + 1});
      out += QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
    }
    return out;
  }
  // Whatever passes through here belongs to the player and is deleted by its destructor. A null
  // handle is handed back but not listed.
  HGDIOBJ Keep(HGDIOBJ o) {
    if (o) m_made.push_back(o);
    return o;
  }
  // Only the description is copied, and patternBitmap is cleared so that the new brush names no
  // bitmap. The handle is the address of the Object part, hence the cast by way of Object* before
  // void*: a class with several bases may keep them at different addresses.
  HBRUSH MakeBrush(const BrushDesc& desc) {
    auto* b = new Brush();
    static_cast<BrushDesc&>(*b) = desc;
    b->patternBitmap = nullptr;
    Register(b);
    return static_cast<HBRUSH>(Keep(static_cast<void*>(static_cast<Object*>(b))));
  }
  // Builds a new object scaled to the target. A pen has one width for both directions, so it takes
  // the mean of the two scales: 2 and 4 make a geometric width of 5 into 15. Other pens keep their
  // width.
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
        // The scale is taken without its sign because the sign of lfHeight has a meaning of its
        // own: negative asks for a character height, positive for a cell height. So -12 at scale 2
        // becomes -24, and a width of 0 stays 0, the font's default.
        lf.lfHeight = static_cast<LONG>(std::lround(lf.lfHeight * std::fabs(m_sy)));
        lf.lfWidth = static_cast<LONG>(std::lround(lf.lfWidth * std::fabs(m_sx)));
        return Keep(CreateFontIndirectA(&lf));
      }
      default:
        return nullptr;
    }
  }

  // Turns one entry into the GDI call it was recorded from. Where a branch asks for points or
  // colours, an entry that lacks them falls through the chain and plays nothing.
  void Step(const DcRecordEntry& e) {
    const DcOpName op = e.op;
    const auto& p = e.points;
    // A number the entry does not carry reads as zero, so short entries need no test of their own
    // in the branches below.
    auto value = [&](size_t i) { return i < e.values.size() ? e.values[i] : 0; };
    if (op == DcOp::SelectObject) {
      if (e.snapshot) SelectObject(m_dc, MakeObject(*e.snapshot));
    } else if (op == DcOp::SelectPalette) {
      if (e.snapshot && !e.snapshot->palette.empty()) {
        // LOGPALETTE already contains one entry, so the buffer has room for one more than is
        // needed: 16 entries take 8 + 64 bytes, of which 68 are used.
        std::vector<unsigned char> bytes(sizeof(LOGPALETTE) + e.snapshot->palette.size() * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
        lp->palVersion = 0x300;
        // The count field is a WORD, so the number is held to 65535 before it is narrowed. The
        // copy below uses the field and not the size of the palette, which keeps the two in step.
        lp->palNumEntries = static_cast<WORD>(std::min<size_t>(e.snapshot->palette.size(), 0xFFFF));
        std::memcpy(bytes.data() + offsetof(LOGPALETTE, palPalEntry), e.snapshot->palette.data(),
                    lp->palNumEntries * sizeof(PALETTEENTRY));
        SelectPalette(m_dc, static_cast<HPALETTE>(Keep(CreatePalette(lp))), FALSE);
      }
    } else if (op == DcOp::SetBkColor && !e.colors.empty()) {
      SetBkColor(m_dc, e.colors[0]);
    } else if (op == DcOp::SetTextColor && !e.colors.empty()) {
      SetTextColor(m_dc, e.colors[0]);
    } else if (op == DcOp::SetBkMode) {
      SetBkMode(m_dc, value(0));
    } else if (op == DcOp::SetTextAlign) {
      SetTextAlign(m_dc, static_cast<UINT>(value(0)));
    } else if (op == DcOp::SetROP2) {
      SetROP2(m_dc, value(0));
    } else if (op == DcOp::SetPolyFillMode) {
      SetPolyFillMode(m_dc, value(0));
    } else if (op == DcOp::SetStretchBltMode) {
      SetStretchBltMode(m_dc, value(0));
    } else if (op == DcOp::SetArcDirection) {
      SetArcDirection(m_dc, value(0));
    } else if (op == DcOp::SetBrushOrg && !p.empty()) {
      // The origin moves and scales with the drawing, so that brush patterns stay in place
      // relative to the shapes they fill.
      const POINT q = Map(p[0]);
      SetBrushOrgEx(m_dc, q.x, q.y, nullptr);
    } else if (op == DcOp::SaveDC) {
      // The target may have saved states of its own before playback starts, so the level it
      // returns is kept beside the recorded one. If it already had two, the record's level 1 is
      // the target's level 3.
      m_levels.push_back(SaveDC(m_dc));
    } else if (op == DcOp::RestoreDC) {
      const LONG k = value(0);
      // A negative number counts back from the newest level: with three saved, -1 gives 3 and -3
      // gives 1. Zero, or a number outside the saved levels, is ignored.
      const LONG level = k < 0 ? static_cast<LONG>(m_levels.size()) + k + 1 : k;
      if (level >= 1 && level <= static_cast<LONG>(m_levels.size())) {
        RestoreDC(m_dc, m_levels[static_cast<size_t>(level - 1)]);
        // Restoring a level uses it up together with all those above it, as RestoreDC does, so
        // restoring level 2 of 3 leaves one.
        m_levels.resize(static_cast<size_t>(level - 1));
      }
    } else if (op == DcOp::SelectClipRgn) {
      // A first value of zero means that the record removed its clip. If the target came with a
      // clip, that goes back to the target's own clip, and a recorded region is cut down to it.
      // Only a target that came without one has its clip really taken off.
      QRegion r = value(0) ? MapRegion(e.region) : QRegion();
      if (m_hadClip) r = value(0) ? r.intersected(m_clip) : m_clip;
      if (!value(0) && !m_hadClip) {
        SelectClipRgn(m_dc, nullptr);
      } else {
        HRGN h = PlatformCreateRegion(r);
        SelectClipRgn(m_dc, h);
        // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
        DeleteObject(h);
      }
    } else if (op == DcOp::MoveTo && !p.empty()) {
      const POINT q = Map(p[0]);
      MoveToEx(m_dc, q.x, q.y, nullptr);
    } else if (op == DcOp::LineTo && p.size() >= 2) {
      // The first point is where the line began. The context supplies that itself from its current
      // position, so only the end is passed on.
      const POINT q = Map(p[1]);
      LineTo(m_dc, q.x, q.y);
    } else if (op == DcOp::Polyline || op == DcOp::PolyBezier || op == DcOp::Polygon) {
      const auto q = MapAll(p);
      if (op == DcOp::Polyline) Polyline(m_dc, q.data(), static_cast<int>(q.size()));
      else if (op == DcOp::Polygon) Polygon(m_dc, q.data(), static_cast<int>(q.size()));
      else PolyBezier(m_dc, q.data(), static_cast<DWORD>(q.size()));
    } else if (op == DcOp::PolyBezierTo && !p.empty()) {
      const auto q = MapAll(p, 1);
      PolyBezierTo(m_dc, q.data(), static_cast<DWORD>(q.size()));
    } else if ((op == DcOp::Rectangle || op == DcOp::Ellipse || op == DcOp::RoundRect) && p.size() >= 2) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      if (op == DcOp::Rectangle) Rectangle(m_dc, a.x, a.y, b.x, b.y);
      else if (op == DcOp::Ellipse) Ellipse(m_dc, a.x, a.y, b.x, b.y);
      else RoundRect(m_dc, a.x, a.y, b.x, b.y, static_cast<int>(std::lround(value(0) * std::fabs(m_sx))),
                     static_cast<int>(std::lround(value(1) * std::fabs(m_sy))));
    } else if ((op == DcOp::Arc || op == DcOp::ArcTo) && p.size() >= 4) {
      const auto q = MapAll(p);
      // Each arc carries the direction it was drawn in, which is set again here because the same
      // two radial points give the opposite piece of the ellipse in the other direction.
      SetArcDirection(m_dc, value(0));
      if (op == DcOp::Arc) Arc(m_dc, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
      else ArcTo(m_dc, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
    } else if (op == DcOp::BeginPath) {
      BeginPath(m_dc);
    } else if (op == DcOp::EndPath) {
      EndPath(m_dc);
    } else if (op == DcOp::CloseFigure) {
      CloseFigure(m_dc);
    } else if (op == DcOp::AbortPath) {
      AbortPath(m_dc);
    } else if (op == DcOp::StrokePath) {
      StrokePath(m_dc);
    } else if (op == DcOp::FillPath) {
      FillPath(m_dc);
    } else if (op == DcOp::FillRect || op == DcOp::FillRgn || op == DcOp::FrameRect || op == DcOp::FrameRgn) {
      if (!e.snapshot) return;
      // All four calls are played as a fill of the recorded area with the recorded brush, so a
      // frame is not framed anew at the target's scale but grows with its region.
      HRGN h = PlatformCreateRegion(MapRegion(e.region));
      FillRgn(m_dc, h, MakeBrush(e.snapshot->brush));
      DeleteObject(h);
    } else if (op == DcOp::InvertRect || op == DcOp::DrawFocusRect) {
      // The rectangles of a QRegion do not overlap, so each pixel is inverted once; a second
      // inversion would undo the first. A focus rectangle stops after the first one. RECT excludes
      // its right and bottom edges, hence the added one.
      for (const QRect& rc : MapRegion(e.region)) {
        const RECT r{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
        if (op == DcOp::InvertRect) InvertRect(m_dc, &r);
        else DrawFocusRect(m_dc, &r);
        if (op == DcOp::DrawFocusRect) break;
      }
    } else if (op == DcOp::PatBlt && p.size() >= 2) {
      // The width and height keep their sign, so a mapping that mirrors the page gives PatBlt a
      // negative extent and not an empty one.
      const POINT a = Map(p[0]), b = Map(p[1]);
      PatBlt(m_dc, a.x, a.y, b.x - a.x, b.y - a.y, e.rop);
    } else if ((op == DcOp::BitBlt || op == DcOp::StretchBlt || op == DcOp::StretchDIBits) && p.size() >= 2 && !e.image->isNull()) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      const QImage img = e.image->convertToFormat(QImage::Format_ARGB32);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = img.width();
      // A negative height tells GDI that the rows run from top to bottom, as they do in a QImage.
      // With a positive one the picture would come out upside down.
      info.bmiHeader.biHeight = -img.height();
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      std::vector<uint32_t> bits(static_cast<size_t>(img.width()) * img.height());
      // Copied row by row, because a QImage has its own number of bytes per line, while the buffer
      // holds exactly width times four for each row with nothing between.
      for (int y = 0; y < img.height(); ++y)
        std::memcpy(bits.data() + static_cast<size_t>(y) * img.width(), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
      const bool flipX = value(1) != 0, flipY = value(2) != 0;
      SetStretchBltMode(m_dc, value(0) ? value(0) : COLORONCOLOR);
      // A mirrored copy starts at the far edge of the source and runs back with a negative extent:
      // 40 pixels wide and flipped means source x 40 and width -40.
      StretchDIBits(m_dc, a.x, a.y, b.x - a.x, b.y - a.y, flipX ? img.width() : 0, flipY ? img.height() : 0,
                    flipX ? -img.width() : img.width(), flipY ? -img.height() : img.height(), bits.data(), &info,
                    DIB_RGB_COLORS, e.rop);
    } else if (op == DcOp::SetPixel && !p.empty() && !e.colors.empty()) {
      const POINT q = Map(p[0]);
      SetPixelV(m_dc, q.x, q.y, e.colors[0]);
    } else if (op == DcOp::ExtFloodFill && !p.empty() && !e.colors.empty()) {
      const POINT q = Map(p[0]);
      ExtFloodFill(m_dc, q.x, q.y, e.colors[0], static_cast<UINT>(value(0)));
    } else if (op == DcOp::TextOut || op == DcOp::ExtTextOut || op == DcOp::TextOutW || op == DcOp::ExtTextOutW) {
      if (p.empty()) return;
      const POINT q = Map(p[0]);
      const UINT align = static_cast<UINT>(value(0));
      // With TA_UPDATECP set, GDI would ignore the point given and write at the current position.
      // The flag is taken off for the call, and the full alignment is put back after it.
      SetTextAlign(m_dc, align & ~TA_UPDATECP);
      RECT r{0, 0, 0, 0};
      const bool hasRect = p.size() >= 3;
      if (hasRect) {
        const POINT a = Map(p[1]), b = Map(p[2]);
        r = RECT{a.x, a.y, b.x, b.y};
      }
      const UINT options = static_cast<UINT>(value(2));
      if (op == DcOp::TextOutW || op == DcOp::ExtTextOutW) {
        // The record keeps its text as UTF-8. The wide calls need UTF-16, and their length counts
        // UTF-16 units, so it is taken from the converted string.
        const std::u16string w = QString::fromStdString(e.text).toStdU16String();
        ExtTextOutW(m_dc, q.x, q.y, options, hasRect ? &r : nullptr, reinterpret_cast<LPCWSTR>(w.data()),
                    static_cast<UINT>(w.size()), nullptr);
      } else {
        ExtTextOutA(m_dc, q.x, q.y, options, hasRect ? &r : nullptr, e.text.data(), static_cast<UINT>(e.text.size()), nullptr);
      }
      SetTextAlign(m_dc, align);
    } else if (op == DcOp::DrawText && p.size() >= 2) {
      const POINT a = Map(p[0]), b = Map(p[1]);
      RECT r{a.x, a.y, b.x, b.y};
      DrawTextA(m_dc, e.text.data(), static_cast<int>(e.text.size()), &r, static_cast<UINT>(value(0)));
    } else if (op.IsGdiplus()) {
      PaintGdiplus(e);
    }
    // Anything else (measuring) has nothing to play.
  }

  // GDI+ entries have no GDI call to go back to, so they are painted straight onto the image
  // behind the context. A context without an image skips them.
  void PaintGdiplus(const DcRecordEntry& e) {
    CDC* dc = CDC::FromHandle(m_dc);
    QImage* image = dc ? dc->PlatformImage() : nullptr;
    if (!image || image->isNull()) return;
    {
      // The inner block ends the painter before the image is committed; a QPainter has to be
      // finished before its image is used elsewhere.
      QPainter p(image);
      // setClipRegion reads its region in the painter's current coordinates. The painter still has
      // its plain transform here, so the clip is mapped to image pixels by hand, and this has to
      // stay before setTransform.
      if (dc->PlatformHasClip()) p.setClipRegion(dc->PlatformDeviceTransform().map(dc->PlatformClip()));
      // Qt applies the left factor first: a recorded point goes to the target's device pixels and
      // from there to the pixels of the image.
      p.setTransform(QTransform(m_sx, 0, 0, m_sy, m_ox, m_oy) * dc->PlatformDeviceTransform());
      PaintGdiplusEntry(p, e);
    }
    dc->PlatformCommitImage();
  }

  HDC m_dc;
  const DcRecord& m_record;
  double m_sx = 1, m_sy = 1, m_ox = 0, m_oy = 0;
  bool m_hadClip = false;
  QRegion m_clip;
  std::vector<HGDIOBJ> m_made;
  std::vector<int> m_levels;
};

}  // namespace

// A recorded x lands at ox + x * sx, and y likewise. Nothing is saved or restored around the
// playback, so colours, modes, position and clip set by the record remain on the target. An
// unknown target plays nothing.
void PlayOnDc(HDC target, const DcRecord& record, size_t count, double sx, double sy, double ox, double oy) {
  if (!FindDc(target)) return;
  Player player(target, record, sx, sy, ox, oy);
  player.Play(count);
}

namespace {

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would replace with
// full opacity.
QColor ArgbColor(DWORD argb) { return QColor::fromRgba(argb); }
// A COLORREF has red in its lowest byte and a QRgb has blue there, so the channels are taken one
// by one.
QColor RefColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A shift of 0.5 puts the points on pixel centres for outlines and fills; a shift of 0 leaves them
// on pixel corners, as the corners of an image need.
QPolygonF PolygonOf(const std::vector<POINT>& pts, double shift) {
  QPolygonF poly;
  poly.reserve(static_cast<int>(pts.size()));
  for (const POINT& p : pts) poly.append(QPointF(p.x + shift, p.y + shift));
  return poly;
}

// A region's rectangles filled as rectangles: a printer's stream states each in a few bytes.
// The painter is left with no pen and the brush.
void FillRects(QPainter& p, const QRegion& region, const QBrush& brush) {
  // Leaving before the pen and brush are set keeps the painter as it was when there is nothing to
  // fill.
  if (brush.style() == Qt::NoBrush || region.isEmpty()) return;
  p.setPen(Qt::NoPen);
  p.setBrush(brush);
  p.drawRects(region.begin(), static_cast<int>(region.rectCount()));
}

// The rectangles of a region never overlap, so the path fills the same area under either fill
// rule.
QPainterPath RegionPath(const QRegion& region) {
  QPainterPath path;
  for (const QRect& r : region) path.addRect(r);
  return path;
}

}  // namespace

namespace {

// Reads a GDI+ entry's numbers from a position on (see DcRecord.h).
class GdipNumbers {
 public:
  // Holds a reference to the entry's numbers and a position in them. Readers are passed on by
  // reference, so each function goes on where the last one stopped, and their order has to match
  // the order of the numbers in the entry.
  GdipNumbers(const DcRecordEntry& e, size_t at) : m_values(e.values), m_at(at) {}
  bool More(size_t n = 1) const { return m_at + n <= m_values.size(); }
  // Past the end this gives zero and does not move, so a short entry cannot read outside its
  // numbers. More is there for callers that must tell a missing number from a zero.
  LONG Next() { return m_at < m_values.size() ? m_values[m_at++] : 0; }
  double Length() { return Next() / kGdipUnit; }
  double Fraction() { return Next() / kGdipFraction; }
  QTransform Matrix() {
    // The numbers are read into variables first because declarators are evaluated from left to
    // right. As arguments of the constructor the calls could run in another order and mix up the
    // matrix.
    const double m11 = Fraction(), m12 = Fraction(), m21 = Fraction(), m22 = Fraction();
    const double dx = Length(), dy = Length();
    return QTransform(m11, m12, m21, m22, dx, dy);
  }

 private:
  const std::vector<LONG>& m_values;
  size_t m_at;
};

// The outline a region fill gives after its paint (see DcRecord.h), in whole pixels; false
// when it gives none, or one that does not add up.
bool OutlineOf(const DcRecordEntry& e, GdipNumbers& n, QPainterPath& outline) {
  // Expects the reader just behind the paint: the fill rule, the number of figures, then a point
  // count for each figure. Counts of 4 and 3 need exactly 7 points. When the result is false the
  // outline may hold some figures already, so it must not be used.
  if (e.points.empty() || !n.More(2)) return false;
  const LONG rule = n.Next(), figures = n.Next();
  if (figures <= 0 || !n.More(static_cast<size_t>(figures))) return false;
  size_t at = 0;
  for (LONG f = 0; f < figures; ++f) {
    const LONG count = n.Next();
    // Fewer than three points enclose nothing. The count is compared with the points still left,
    // so that the index below cannot run past the end.
    if (count < 3 || static_cast<size_t>(count) > e.points.size() - at) return false;
    outline.moveTo(e.points[at].x, e.points[at].y);
    for (LONG i = 1; i < count; ++i) outline.lineTo(e.points[at + i].x, e.points[at + i].y);
    outline.closeSubpath();
    at += static_cast<size_t>(count);
  }
  outline.setFillRule(rule == 1 ? Qt::WindingFill : Qt::OddEvenFill);
  return at == e.points.size();
}

// The paint of a fill or a string; an image paint comes back as the image and its box instead.
QBrush RecordedPaint(const DcRecordEntry& e, GdipNumbers& n, QRectF* imageBox) {
  // The first colour is the whole paint of a plain fill, and also what an incomplete gradient or a
  // missing image falls back to.
  const QColor first = e.colors.empty() ? QColor(Qt::black) : ArgbColor(e.colors[0]);
  switch (n.Next()) {
    case 1: {
      // The eleven numbers are six for the matrix, four for the two end points and one for the
      // spread. The positions of the colours follow and are counted in the loop.
      if (!n.More(11)) return QBrush(first);
      const QTransform m = n.Matrix();
      const double x1 = n.Length(), y1 = n.Length(), x2 = n.Length(), y2 = n.Length();
      QLinearGradient g(QPointF(x1, y1), QPointF(x2, y2));
      const LONG spread = n.Next();
      g.setSpread(spread == 1 ? QGradient::ReflectSpread : spread == 2 ? QGradient::RepeatSpread : QGradient::PadSpread);
      QGradientStops stops;
      // Each colour takes one position. If the positions run out, the remaining colours are
      // dropped and the gradient uses the stops it has.
      for (DWORD c : e.colors) {
        if (!n.More()) break;
        stops.append({std::clamp(n.Fraction(), 0.0, 1.0), ArgbColor(c)});
      }
      if (stops.isEmpty()) return QBrush(first);
      g.setStops(stops);
      QBrush brush(g);
      brush.setTransform(m);
      return brush;
    }
    case 2: {
      if (!n.More(4) || e.image->isNull()) return QBrush(first);
      const LONG l = n.Next(), t = n.Next(), r = n.Next(), b = n.Next();
      // Filling the box is the sign to the caller that the paint is an image; the empty brush
      // returned with it paints nothing by itself.
      if (imageBox) *imageBox = QRectF(QPointF(l, t), QPointF(r, b));
      return QBrush(Qt::NoBrush);
    }
    default:
      return QBrush(first);
  }
}

// Fills an area with a recorded paint: a brush, or its image over its box within the area.
void FillWithPaint(QPainter& p, const QPainterPath& area, const DcRecordEntry& e, GdipNumbers& n) {
  QRectF imageBox;
  const QBrush brush = RecordedPaint(e, n, &imageBox);
  if (!imageBox.isEmpty()) {
    // The clip and the smoothing hint stay on the painter after this. That works because
    // PaintGdiplusEntry never counts an image paint as a plain fill and so saves and restores the
    // painter around it.
    p.setClipPath(area, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(imageBox, e.image);
    return;
  }
  p.fillPath(area, brush);
}

// A string as GDI+ laid it out: each line from its start on its baseline, in its font.
void DrawGdipString(QPainter& p, const DcRecordEntry& e) {
  GdipNumbers n(e, 4);
  // Nine numbers have to be there before the first is read: the size, the style, six for the
  // layout matrix and the count of lines.
  if (!n.More(9) || e.text.empty()) return;
  const double em = n.Length();
  const LONG style = n.Next();
  const QTransform layout = n.Matrix();
  const LONG count = n.Next();
  // The text holds the font's family name on its first line and the lines to draw after it, so two
  // lines of text split into three pieces. A count that does not agree draws nothing.
  QStringList lines = QString::fromStdString(e.text).split(u'\n');
  if (count < 0 || !n.More(2 * static_cast<size_t>(count)) || lines.size() != count + 1 || !(em > 0)) return;
  QFont font(lines.takeFirst());
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  font.setKerning(false);
  // Sized in layout units: the painter turns points into its device's pixels.
  const int dpi = p.device() && p.device()->logicalDpiY() > 0 ? p.device()->logicalDpiY() : 96;
  // The size is turned into points so that Qt's conversion at the device's resolution brings it
  // back: a size of 20 at 96 dpi is 15 points, which Qt makes 20 pixels again.
  font.setPointSizeF(em * 72.0 / dpi);
  // The start points come before the paint in the entry, so they have to be read first even though
  // they are used last.
  std::vector<QPointF> at;
  for (LONG i = 0; i < count; ++i) {
    const double x = n.Length(), y = n.Length();
    at.emplace_back(x, y);
  }
  QRectF imageBox;
  QBrush paint = RecordedPaint(e, n, &imageBox);
  if (!imageBox.isEmpty()) {
    // The image lies on the device: as a brush in layout units.
    QBrush texture(e.image);
    // The image is stretched to its box, moved there, and then taken back through the layout,
    // which the painter applies again further down. A 32 pixel image over a box 64 wide is scaled
    // by 2 and stays fixed to the device however the text is turned.
    texture.setTransform(QTransform::fromScale(imageBox.width() / e.image->width(), imageBox.height() / e.image->height()) *
                         QTransform::fromTranslate(imageBox.left(), imageBox.top()) * layout.inverted());
    paint = texture;
  } else if (paint.gradient()) {
    // A gradient is also given in device units, so the layout is undone in its own transform
    // before the painter adds it.
    paint.setTransform(paint.transform() * layout.inverted());
  }
  // Combined with the painter's transform and not put in its place, because the page may itself be
  // moved or scaled.
  p.setTransform(layout, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  // Text is painted with the brush of the pen, which is how a gradient or an image gets into the
  // letters.
  p.setPen(QPen(paint, 0));
  for (qsizetype i = 0; i < lines.size(); ++i) p.drawText(at[static_cast<size_t>(i)], lines[i]);
}

}  // namespace

// The numbers shared by GDI+ entries are the smoothing mode at 0, copying instead of blending at 1
// and the entry's own clip at 3. Images have their opacity at 2. For area fills the fill rule is
// at 4 and the paint begins at 5.
void PaintGdiplusEntry(QPainter& p, const DcRecordEntry& e) {
  const DcOpName op = e.op;
  auto value = [&](size_t i) { return i < e.values.size() ? e.values[i] : 0; };
  const QColor color = e.colors.empty() ? QColor(Qt::black) : ArgbColor(e.colors[0]);
  // Smoothing modes 2 (high quality) and 4 (antialias) smooth the edges.
  const bool smooth = value(0) == 2 || value(0) == 4;
  // A plain fill or outline (no clip of its own, no composition, no image or transform) is
  // drawn in the painter's state as it is: a printer's stream then states no state for it.
  const bool clipped = value(3) == 1 && op != DcOp::GdipClear && op != DcOp::GdipFillRegion;
  // A paint of kind 2 is an image, which needs a clip and a hint of its own and therefore a saved
  // state.
  const bool plainFill = op.IsGdiplusFill() && value(5) != 2;
  const bool plainDraw = op.IsGdiplusDraw() && op != DcOp::GdipDrawImage && op != DcOp::GdipDrawString;
  const bool ownState = clipped || value(1) == 1 || !(plainFill || plainDraw);
  // Without a saved state the pen, brush and smoothing hint stay on the painter afterwards.
  // VectorPlayer::Draw allows for this by switching antialiasing off before its next drawing.
  if (ownState) p.save();
  p.setRenderHint(QPainter::Antialiasing, smooth);
  // Source mode replaces the pixels together with their alpha, where the normal mode would blend a
  // translucent colour with what lies beneath.
  if (value(1) == 1) p.setCompositionMode(QPainter::CompositionMode_Source);
  // The clip the call was drawn in.
  if (clipped) p.setClipRegion(e.region, Qt::IntersectClip);
  if (op == DcOp::GdipClear) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // A clear recorded without an area covers the painter's whole window, limited only by the clip
    // in force.
    if (e.region->isEmpty()) p.fillRect(p.window(), color);
    else p.fillPath(RegionPath(e.region), color);
  } else if (op == DcOp::GdipFillRegion) {
    GdipNumbers n(e, 5);
    if (value(5) == 2) {
      FillWithPaint(p, RegionPath(e.region), e, n);
    } else {
      const QBrush paint = RecordedPaint(e, n, nullptr);
      QPainterPath outline;
      // OutlineOf reads on from where RecordedPaint stopped, so the two calls cannot change
      // places. A plain paint takes just the number at 5, which puts the fill rule at 6. If the
      // outline is not usable, the recorded region is filled instead.
      if (value(5) == 0 && OutlineOf(e, n, outline)) {
        p.setPen(Qt::NoPen);
        p.setBrush(paint);
        p.drawPath(outline);
      } else {
        FillRects(p, e.region, paint);
      }
    }
  } else if (op.IsGdiplusFill()) {
    // Pixel centres of GDI+ lie on whole numbers.
    QPainterPath path;
    path.addPolygon(PolygonOf(e.points, 0.5));
    path.closeSubpath();
    path.setFillRule(value(4) == 1 ? Qt::WindingFill : Qt::OddEvenFill);
    GdipNumbers n(e, 5);
    FillWithPaint(p, path, e, n);
  } else if (op == DcOp::GdipDrawImage) {
    if (e.points.size() >= 4 && !e.image->isNull()) {
      const QImage& img = e.image;
      QPolygonF corners = PolygonOf(e.points, 0);
      // quadToQuad accepts four points exactly. A QPolygonF made from a rectangle has a fifth that
      // closes it, which mid cuts off, and the recorded points are cut to four in the same way.
      // Corners that allow no mapping draw nothing.
      corners.resize(4);
      QTransform t;
      if (QTransform::quadToQuad(QPolygonF(QRectF(0, 0, img.width(), img.height())).mid(0, 4), corners, t)) {
        p.setTransform(t, true);
        p.setOpacity(std::clamp(static_cast<int>(value(2)), 0, 255) / 255.0);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QPointF(0, 0), img);
      }
    }
  } else if (op == DcOp::GdipDrawString) {
    DrawGdipString(p, e);
  } else if (op.IsGdiplusDraw()) {
    if (e.points.size() >= 2) {
      // A width of zero would give Qt's cosmetic pen, one device pixel wide at any scale, so it is
      // replaced by one unit that scales with the page.
      QPen pen(color, e.penWidth > 0 ? e.penWidth : 1.0);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(PolygonOf(e.points, 0.5));
    }
  }
  if (ownState) p.restore();
}

}  // namespace gdi

// ---- vector playback --------------------------------------------------------------------------

using namespace gdi;

namespace {

// These operations give a result that depends at most on the pen or brush colour, or they leave
// the page alone. The others need the pixels already there, which a painter writing a vector
// stream cannot read.
bool VectorRop2(DWORD rop2) {
  return rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN || rop2 == R2_NOP;
}

// GDI's codes for ternary raster operations. The first four do not need the pixels already on the
// page, and the last leaves those pixels as they are.
constexpr DWORD kSrcCopy = 0x00CC0020;
constexpr DWORD kPatCopy = 0x00F00021;
constexpr DWORD kBlackness = 0x00000042;
constexpr DWORD kWhiteness = 0x00FF0062;
constexpr DWORD kDstCopy = 0x00AA0029;

// A colour as a binary raster operation with a vector form gives it.
QColor RopColor(COLORREF c, DWORD rop2) {
  switch (rop2) {
    case R2_BLACK: return Qt::black;
    case R2_WHITE: return Qt::white;
    // Inverts each channel and clears the top byte, which is not part of the colour: red,
    // 0x0000FF, becomes cyan, 0xFFFF00.
    case R2_NOTCOPYPEN: return RefColor(~c & 0xFFFFFF);
    default: return RefColor(c);
  }
}

Qt::BrushStyle HatchStyle(int hatch) {
  switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
  }
}

}  // namespace

namespace gdi {

// Plays records onto a painter, the state running on from one record to the next.
class VectorPlayer {
 public:
  // The band size is never less than one row of the page at four bytes a pixel, 8000 bytes for a
  // page 2000 wide. The painter's transform at this point becomes the base on which everything is
  // drawn. The state is saved here and given back by the destructor, so the painter has to outlive
  // the player.
  VectorPlayer(QPainter& painter, const QRect& page, long long bandBytes)
      : m_p(painter), m_page(page), m_bandBytes(std::max(bandBytes, 4LL * std::max(1, page.width()))) {
    m_s.brush.color = RGB(255, 255, 255);
    m_s.brushColor = RGB(255, 255, 255);
    m_p.save();
    m_base = m_p.transform();
    ApplyClip();
  }
  ~VectorPlayer() { m_p.restore(); }
  VectorPlayer(const VectorPlayer&) = delete;
  VectorPlayer& operator=(const VectorPlayer&) = delete;

  // The entries from `from` on; raster patches are drawn from the record's own entries.
  void Play(const DcRecord& record, size_t from) {
    // Patches are drawn from this record and remember an index into it, so the pointer is set only
    // for the length of this call and every patch goes out before it ends. The state in m_s stays
    // for the next record.
    m_record = &record;
    const auto& entries = record.Entries();
    for (size_t i = from; i < entries.size(); ++i) {
      const DcRecordEntry& e = entries[i];
      const Kind kind = Classify(e);
      // A raster operation is not drawn at once: its box joins the waiting patch, so several of
      // them with only state changes between go out as one picture. Boxes that lie off the page
      // add nothing.
      if (kind == Kind::Raster) {
        QRect box = RasterBox(e).intersected(m_page);
        if (!box.isEmpty()) {
          m_patch = m_patch.united(box);
          m_patchEnd = i + 1;
        }
        Track(e);
        continue;
      }
      if (kind == Kind::Vector) {
        // The patch holds what came before this entry, so it has to go out first; drawn later, it
        // would cover the new drawing.
        FlushPatch();
        Draw(e);
      }
      // The state is brought up to date after drawing, because Draw needs it as it was before the
      // entry: ArcTo starts from the old position, and StrokePath uses the path that tracking then
      // clears.
      Track(e);
    }
    FlushPatch();
    FlushPending();
    m_record = nullptr;
  }

 private:
  // The lines gathered in one pen, stroked. They are gathered in whole device pixels and
  // stroked through pixel centres half a pixel in, so that a printer's stream writes whole
  // numbers. (A cleared path still holds its first element.)
  void FlushStrokes() {
    if (m_strokes.isEmpty()) return;
    if (!m_shifted) {
      // The half pixel is applied before the base transform and so grows with the page's scale; at
      // scale 4 it is two device units.
      m_p.setTransform(QTransform::fromTranslate(0.5, 0.5) * m_base);
      m_shifted = true;
    }
    m_p.setPen(m_strokePen);
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPath(m_strokes);
    m_strokes = QPainterPath();
  }

  // The characters gathered in one font and colour, drawn as one run of glyphs.
  void FlushText() {
    if (m_glyphs.empty()) return;
    m_p.setPen(TextPen(m_glyphColor));
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    // setRawData does not copy the two arrays, so they have to stay unchanged until the run is
    // drawn and are cleared only after that.
    run.setRawData(m_glyphs.data(), m_glyphPositions.data(), static_cast<int>(m_glyphs.size()));
    // Where the strokes left the painter shifted, the glyphs take the shift back.
    m_p.drawGlyphRun(m_shifted ? QPointF(-0.5, -0.5) : QPointF(0, 0), run);
    m_glyphs.clear();
    m_glyphPositions.clear();
  }

  // What is gathered goes out before anything else is drawn.
  void FlushPending() {
    // At most one of the two holds anything: Draw sends out the text before it gathers lines, and
    // GatherRun sends out the lines before it gathers glyphs. This keeps the recorded order, and
    // the order of these two calls makes no difference.
    FlushStrokes();
    FlushText();
  }

  // Everything but the gathered strokes draws in the page's own transform.
  void UseBase() {
    // Has to come after FlushPending or FlushStrokes and not before, since stroking what was
    // gathered moves the painter by half a pixel again.
    if (!m_shifted) return;
    m_p.setTransform(m_base);
    m_shifted = false;
  }

  // State entries only go through Track, Vector entries are drawn first, and Raster entries wait
  // in the patch.
  enum class Kind { State, Vector, Raster };

  // What a recorded SaveDC keeps. The whole struct is copied for each level, and the path under
  // construction is not part of it.
  struct State {
    PenDesc pen;
    BrushDesc brush;
    COLORREF brushColor = RGB(255, 255, 255);
    COLORREF bk = RGB(255, 255, 255);
    COLORREF text = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    POINT brushOrg{0, 0};
    bool hasClip = false;
    QRegion clip;
    POINT pos{0, 0};
  };

  static bool Is(DcOpName op, std::initializer_list<DcOp> codes) {
    for (DcOp c : codes)
      if (op == c) return true;
    return false;
  }

  // The answer depends on m_inPath, so entries have to be classified in order, each after the one
  // before it has been tracked.
  Kind Classify(const DcRecordEntry& e) const {
    const DcOpName op = e.op;
    if (Is(op, {DcOp::LineTo, DcOp::Polyline, DcOp::PolyBezier, DcOp::PolyBezierTo, DcOp::Polygon, DcOp::Rectangle, DcOp::RoundRect, DcOp::Ellipse, DcOp::Arc, DcOp::ArcTo})) {
      // Between BeginPath and EndPath these calls put nothing on the page; Track adds them to the
      // path instead.
      if (m_inPath) return Kind::State;
      return VectorRop2(e.rop) ? Kind::Vector : Kind::Raster;
    }
    if (Is(op, {DcOp::StrokePath, DcOp::FillPath})) return VectorRop2(e.rop) ? Kind::Vector : Kind::Raster;
    if (Is(op, {DcOp::TextOut, DcOp::ExtTextOut, DcOp::TextOutW, DcOp::ExtTextOutW, DcOp::DrawText, DcOp::SetPixel})) return Kind::Vector;
    if (Is(op, {DcOp::FillRect, DcOp::FillRgn, DcOp::FrameRect, DcOp::FrameRgn})) return e.rop == kPatCopy ? Kind::Vector : Kind::Raster;
    if (Is(op, {DcOp::InvertRect, DcOp::DrawFocusRect, DcOp::ExtFloodFill})) return Kind::Raster;
    if (op == DcOp::PatBlt) {
      // The destination stays as it is, so there is nothing to draw.
      if (e.rop == kDstCopy) return Kind::State;
      return e.rop == kPatCopy || e.rop == kBlackness || e.rop == kWhiteness ? Kind::Vector : Kind::Raster;
    }
    if (Is(op, {DcOp::BitBlt, DcOp::StretchBlt, DcOp::StretchDIBits})) {
      if (e.rop == kDstCopy) return Kind::State;
      if (e.rop == kBlackness || e.rop == kWhiteness) return Kind::Vector;
      // A copy can go out as an image only when the record holds its pixels. Any other operation
      // mixes source and destination and is left to the raster engine.
      return e.rop == kSrcCopy && !e.image->isNull() ? Kind::Vector : Kind::Raster;
    }
    if (op.IsGdiplus()) return Kind::Vector;
    return Kind::State;
  }

  QRect RasterBox(const DcRecordEntry& e) const {
    // How far a flood fill spreads depends on the pixels it meets, so the whole page is taken.
    if (e.op == DcOp::ExtFloodFill) return m_page;
    if (!e.region->isEmpty()) return e.region->boundingRect();
    if (e.points.empty()) return QRect();
    // Worked out in 64 bits so that widening the box cannot overflow near the limits of a LONG.
    // The results are then held to 2^28 either way, which leaves QRect room for its own int
    // arithmetic.
    long long l = e.points[0].x, r = l, t = e.points[0].y, b = t;
    for (const POINT& p : e.points) {
      l = std::min<long long>(l, p.x);
      r = std::max<long long>(r, p.x);
      t = std::min<long long>(t, p.y);
      b = std::max<long long>(b, p.y);
    }
    // Half the pen's width, rounded up, and two pixels more: a pen 5 wide widens the box by 3 + 2
    // = 5 on each side.
    const long long grow = static_cast<long long>(std::ceil(e.penWidth / 2)) + 2;
    auto c = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1 << 28), 1 << 28)); };
    return QRect(QPoint(c(l - grow), c(t - grow)), QPoint(c(r + grow), c(b + grow)));
  }

  // The device pixels a vector call can touch, for the clip; null when not known.
  QRect DrawBounds(const DcRecordEntry& e) const {
    const DcOpName op = e.op;
    if (op == DcOp::GdipDrawString || op == DcOp::GdipClear) return QRect();
    if (op == DcOp::StrokePath || op == DcOp::FillPath) {
      if (m_path.isEmpty()) return QRect();
      const int grow = static_cast<int>(std::ceil(e.penWidth / 2)) + 2;
      // The rectangle of the control points always contains the curves they define, so it can
      // stand for the drawn outline without following it.
      return m_path.controlPointRect().toAlignedRect().adjusted(-grow, -grow, grow, grow);
    }
    return RasterBox(e);
  }

  // The raster engine draws the record up to the last raster operation over the patch, in
  // bands of at most the band size, and the patch covers what the vector drawing put there.
  void FlushPatch() {
    if (m_patch.isEmpty()) return;
    const QRect box = m_patch;
    m_patch = QRect();
    EnsureClip(QRect());
    FlushPending();
    // As many rows as fit the band size at four bytes a pixel: 1 MiB and a box 1024 wide give 256
    // rows. The record is played from its first entry for every band, so small bands cost time.
    const int rows = static_cast<int>(std::clamp<long long>(m_bandBytes / (4LL * box.width()), 1, box.height()));
    m_p.save();
    // The playback has already applied the recorded clips inside the picture, and what lies
    // outside them there is the page as it was before. The picture therefore has to cover its
    // whole box, and the painter's clip comes back with restore.
    m_p.setClipping(false);
    m_p.setTransform(m_base);
    for (int top = box.top(); top <= box.bottom(); top += rows) {
      const int h = std::min(rows, box.bottom() + 1 - top);
      QImage band(box.width(), h, QImage::Format_RGB32);
      band.fill(Qt::white);
      HDC dc = PlatformCreateImageDC(&band);
      // Patterns keep their phase on the page.
      SetBrushOrgEx(dc, -box.left(), -top, nullptr);
      // Playback starts at the first entry so that the raster operations find the pixels they work
      // on, and ends behind the last of them. The offset brings the band's top left corner to 0,
      // 0.
      PlayOnDc(dc, *m_record, m_patchEnd, 1, 1, -box.left(), -top);
      DeleteDC(dc);
      m_p.drawImage(QPoint(box.left(), top), band);
    }
    m_p.restore();
  }

  // The clip changes with the state but goes to the painter only when something is drawn in
  // it, and only when it cuts what is drawn otherwise than the painter's clip does: a
  // printer's stream states each clip it is given anew, with the pen and brush after it (a
  // text clipped to its box, for one, is drawn within the page's clip as it stands).
  void ApplyClip() { m_clipDirty = true; }

  // For a single rectangle the bounding box is the region itself, which saves building a
  // difference for the common case.
  static bool Covers(const QRegion& region, const QRect& box) {
    if (region.rectCount() == 1) return region.boundingRect().contains(box);
    return QRegion(box).subtracted(region).isEmpty();
  }

  // `bounds`: the device pixels that the drawing to come can touch; null when not known.
  void EnsureClip(const QRect& bounds) {
    if (m_clipDirty) {
      m_clipDirty = false;
      // The clip asked for is always kept within the page, so a record without a clip of its own
      // still cannot draw beside it.
      m_wanted = QRegion(m_page);
      if (m_s.hasClip) m_wanted &= m_s.clip;
      m_wantedApplied = m_clipSet && m_wanted == m_applied;
    }
    if (m_wantedApplied) return;
    // Neither clip cuts anything off this drawing, so changing from one to the other would make no
    // visible difference. m_wantedApplied stays false, and the next drawing is tested again with
    // its own bounds.
    if (m_clipSet && !bounds.isNull() && Covers(m_wanted, bounds) && Covers(m_applied, bounds)) return;
    // What is gathered was accepted under the painter's present clip and has to be drawn before
    // that clip changes.
    FlushPending();
    // The region is given in page coordinates and read through the painter's transform, so the
    // base has to be in place. Under the half pixel shift the clip would be moved too.
    if (m_p.transform() != m_base) m_p.setTransform(m_base);
    m_shifted = false;
    m_p.setClipRegion(m_wanted);
    m_applied = m_wanted;
    m_clipSet = true;
    m_wantedApplied = true;
  }

  // ---- state ----
  void Track(const DcRecordEntry& e) {
    const DcOpName op = e.op;
    auto value = [&](size_t i) { return i < e.values.size() ? e.values[i] : 0; };
    if (op == DcOp::SelectObject) {
      if (!e.snapshot) return;
      if (e.objectType == OBJ_PEN || e.objectType == OBJ_EXTPEN) m_s.pen = e.snapshot->pen;
      if (e.objectType == OBJ_BRUSH) {
        m_s.brush = e.snapshot->brush;
        // The entry's own colour comes first, and the brush's description serves only when the
        // entry has none.
        m_s.brushColor = e.colors.empty() ? e.snapshot->brush.color : e.colors[0];
      }
    } else if (op == DcOp::SetBkColor && !e.colors.empty()) {
      m_s.bk = e.colors[0];
    } else if (op == DcOp::SetTextColor && !e.colors.empty()) {
      m_s.text = e.colors[0];
    } else if (op == DcOp::SetBkMode) {
      m_s.bkMode = value(0);
    } else if (op == DcOp::SetROP2) {
      m_s.rop2 = value(0);
    } else if (op == DcOp::SetPolyFillMode) {
      m_s.fillMode = value(0);
    } else if (op == DcOp::SetArcDirection) {
      m_s.arcDirection = value(0);
    } else if (op == DcOp::SetBrushOrg && !e.points.empty()) {
      m_s.brushOrg = e.points[0];
    } else if (op == DcOp::SaveDC) {
      m_saved.push_back(m_s);
    } else if (op == DcOp::RestoreDC) {
      const long k = value(0);
      const long n = static_cast<long>(m_saved.size());
      // Levels count as in Player: negative ones go back from the newest, so with two saved, -1
      // restores the second. A level that does not exist changes nothing.
      const long level = k < 0 ? n + k + 1 : k;
      if (level >= 1 && level <= n) {
        m_s = m_saved[static_cast<size_t>(level - 1)];
        m_saved.resize(static_cast<size_t>(level - 1));
        ApplyClip();
      }
    } else if (op == DcOp::SelectClipRgn) {
      m_s.hasClip = value(0) != 0;
      m_s.clip = m_s.hasClip ? *e.region : QRegion();
      ApplyClip();
    } else if (op == DcOp::MoveTo && !e.points.empty()) {
      m_s.pos = e.points[0];
      if (m_inPath) m_path.moveTo(Centre(m_s.pos));
    } else if (op == DcOp::BeginPath) {
      m_inPath = true;
      m_path = QPainterPath();
    } else if (op == DcOp::EndPath) {
      // The path itself is kept, since StrokePath or FillPath will use it. Either of them, or
      // PathToRegion, then empties it.
      m_inPath = false;
    } else if (op == DcOp::AbortPath) {
      m_inPath = false;
      m_path = QPainterPath();
    } else if (op == DcOp::CloseFigure) {
      if (m_inPath) m_path.closeSubpath();
    } else if (op == DcOp::StrokePath || op == DcOp::FillPath || op == DcOp::PathToRegion) {
      m_path = QPainterPath();
    } else if (m_inPath) {
      AddToPath(m_path, e);
    } else {
      // Drawing that moves the current position.
      if ((op == DcOp::LineTo || op == DcOp::PolyBezierTo || op == DcOp::ArcTo) && !e.points.empty())
        m_s.pos = op == DcOp::ArcTo ? ArcEnd(e) : e.points.back();
    }
  }

  static QPointF Centre(POINT p) { return QPointF(p.x + 0.5, p.y + 0.5); }

  QRectF ShapeBox(const DcRecordEntry& e) const {
    const POINT a = e.points[0], b = e.points[1];
    return QRectF(QPointF(std::min(a.x, b.x), std::min(a.y, b.y)), QPointF(std::max(a.x, b.x), std::max(a.y, b.y)));
  }

  // Dividing by the radii turns the ellipse into a circle, which is how Qt measures arc angles; y
  // is negated because it grows downwards. In a box from 0.5, 0.5 to 100.5, 50.5, the point 50, 0
  // lies straight above the centre and gives 90 degrees. The tiny lower limit avoids dividing by
  // zero in a flat box.
  static double AngleOn(const QRectF& box, POINT p) {
    const QPointF c = box.center();
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(p.y + 0.5 - c.y()) / ry, (p.x + 0.5 - c.x()) / rx) * 180.0 / 3.14159265358979323846;
  }

  // The arc from the start to the end radial in the arc direction.
  void AddArc(QPainterPath& path, const DcRecordEntry& e, bool connect) const {
    const QRectF box = ShapeBox(e).adjusted(0.5, 0.5, -0.5, -0.5);
    const double a0 = AngleOn(box, e.points[2]), a1 = AngleOn(box, e.points[3]);
    double sweep = a1 - a0;
    const long direction = e.values.empty() ? AD_COUNTERCLOCKWISE : e.values[0];
    // Full turns are added until the sweep has the sign of its direction: from 90 to -90 degrees
    // is 180 counterclockwise and -180 clockwise. Equal angles become a whole turn, so two radials
    // in the same direction draw the complete ellipse.
    if (direction == AD_COUNTERCLOCKWISE) {
      while (sweep <= 0) sweep += 360;
    } else {
      while (sweep >= 0) sweep -= 360;
    }
    // A connected arc is joined to the current position by a straight line; otherwise it begins a
    // figure of its own.
    if (connect) path.arcTo(box, a0, sweep);
    else {
      path.arcMoveTo(box, a0);
      path.arcTo(box, a0, sweep);
    }
  }

  // Builds the arc once without drawing it, just to learn where it ends. Rounding down takes off
  // the half pixel of the centre, so 100.5 is pixel 100. An entry with too few points leaves the
  // position alone.
  POINT ArcEnd(const DcRecordEntry& e) const {
    if (e.points.size() < 4) return m_s.pos;
    QPainterPath path;
    AddArc(path, e, false);
    const QPointF end = path.currentPosition();
    return POINT{static_cast<LONG>(std::floor(end.x())), static_cast<LONG>(std::floor(end.y()))};
  }

  // Serves both the path recorded between BeginPath and EndPath and a fresh path for a single
  // shape. Points go to pixel centres, and boxes are drawn in by half a pixel, because their right
  // and bottom edges are not part of the shape.
  void AddToPath(QPainterPath& path, const DcRecordEntry& e) const {
    const DcOpName op = e.op;
    const auto& pts = e.points;
    if (op == DcOp::LineTo && pts.size() >= 2) {
      // In a path that already has elements the line goes on from its last point; only an empty
      // one needs the recorded start.
      if (path.elementCount() == 0) path.moveTo(Centre(pts[0]));
      path.lineTo(Centre(pts[1]));
    } else if (op == DcOp::Polyline && !pts.empty()) {
      path.moveTo(Centre(pts[0]));
      for (size_t i = 1; i < pts.size(); ++i) path.lineTo(Centre(pts[i]));
    } else if (op == DcOp::Polygon && !pts.empty()) {
      path.addPolygon(PolygonOf(pts, 0.5));
      path.closeSubpath();
    } else if ((op == DcOp::PolyBezier || op == DcOp::PolyBezierTo) && !pts.empty()) {
      // Both record their start first: the current position, for the second.
      size_t i = 1;
      if (op == DcOp::PolyBezier || path.elementCount() == 0) path.moveTo(Centre(pts[0]));
      // Takes three points for each curve and leaves out an incomplete group at the end: seven
      // points give two curves, and a further one or two add nothing.
      for (; i + 2 < pts.size(); i += 3) path.cubicTo(Centre(pts[i]), Centre(pts[i + 1]), Centre(pts[i + 2]));
    } else if (op == DcOp::Rectangle && pts.size() >= 2) {
      path.addRect(ShapeBox(e).adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (op == DcOp::Ellipse && pts.size() >= 2) {
      path.addEllipse(ShapeBox(e).adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (op == DcOp::RoundRect && pts.size() >= 2) {
      // The record holds the full width and height of the corner ellipse, while Qt wants its
      // radii.
      const double rx = (e.values.size() > 0 ? e.values[0] : 0) / 2.0, ry = (e.values.size() > 1 ? e.values[1] : 0) / 2.0;
      path.addRoundedRect(ShapeBox(e).adjusted(0.5, 0.5, -0.5, -0.5), rx, ry);
    } else if ((op == DcOp::Arc || op == DcOp::ArcTo) && pts.size() >= 4) {
      AddArc(path, e, op == DcOp::ArcTo && path.elementCount() > 0);
    }
  }

  // ---- drawing ----
  QPen MakePen(const DcRecordEntry& e, DWORD rop2) const {
    const PenDesc& pen = m_s.pen;
    if (pen.Kind() == PS_NULL || rop2 == R2_NOP) return QPen(Qt::NoPen);
    const COLORREF c = e.colors.empty() ? pen.color : e.colors[0];
    // A pen of one pixel or less is drawn as one unit wide with flat ends. The cap and join styles
    // count only for wide geometric pens.
    const bool wide = e.penWidth > 1.0;
    QPen q(RopColor(c, rop2), wide ? e.penWidth : 1.0);
    if (wide && pen.Geometric()) {
      const DWORD cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
      q.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
      q.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    } else {
      q.setCapStyle(Qt::FlatCap);
      q.setJoinStyle(Qt::MiterJoin);
    }
    switch (pen.Kind()) {
      case PS_DASH: q.setDashPattern({18, 6}); break;
      case PS_DOT: q.setDashPattern({3, 3}); break;
      case PS_DASHDOT: q.setDashPattern({9, 6, 3, 6}); break;
      case PS_DASHDOTDOT: q.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      case PS_ALTERNATE: q.setDashPattern({1, 1}); break;
      case PS_USERSTYLE: {
        QList<qreal> d;
        // Qt measures dashes in pen widths, but the user's lengths are absolute, so they are
        // divided by the width: 10 with a pen 2.5 wide becomes 4. A length of zero is raised
        // slightly so that each entry remains a positive length.
        for (DWORD v : pen.userStyle) d.append(std::max<double>(0.01, std::min<DWORD>(v, 1 << 20)) / q.widthF());
        // Qt needs an even number of dashes and gaps, so an odd list repeats its last length: 4,
        // 2, 6 becomes 4, 2, 6, 6.
        if (d.size() % 2) d.append(d.back());
        if (!d.isEmpty()) q.setDashPattern(d);
        break;
      }
      default: break;
    }
    return q;
  }

  QBrush MakeBrush(const BrushDesc& b, COLORREF resolved, DWORD rop2) const {
    if (rop2 == R2_NOP) return QBrush(Qt::NoBrush);
    switch (b.style) {
      case BS_NULL: return QBrush(Qt::NoBrush);
      case BS_HATCHED: return QBrush(RopColor(resolved, rop2), HatchStyle(b.hatch));
      case BS_PATTERN:
      case BS_DIBPATTERNPT:
        if (b.pattern && b.pattern->width > 0 && b.pattern->height > 0) {
          const Pattern& pat = *b.pattern;
          QImage tile(pat.width, pat.height, QImage::Format_RGB32);
          for (int y = 0; y < pat.height; ++y)
            for (int x = 0; x < pat.width; ++x) {
              const uint32_t v = pat.pixels[static_cast<size_t>(y) * pat.width + x];
              // In a monochrome pattern a set bit takes the background colour and a clear bit the
              // text colour, both as they are when the brush is used, not when it was made.
              const QColor c = pat.mono ? RefColor(v ? m_s.bk : m_s.text) : QColor::fromRgb(v & 0xFFFFFF);
              tile.setPixel(x, y, c.rgb());
            }
          QBrush q(tile);
          q.setTransform(QTransform::fromTranslate(m_s.brushOrg.x, m_s.brushOrg.y));
          return q;
        }
        return QBrush(RopColor(resolved, rop2));
      default: return QBrush(RopColor(resolved, rop2));
    }
  }

  // Fills and strokes an outline as GDI does: the brush first (hatches over the background
  // colour when the mode is opaque), then the pen.
  template <class Area>
  void FillWith(const BrushDesc& b, COLORREF resolved, DWORD rop2, Area draw) {
    // The callback may run twice, once for the background under an opaque hatch and once for the
    // brush itself. It should therefore draw with the pen and brush it finds and change neither.
    const QBrush brush = MakeBrush(b, resolved, rop2);
    if (brush.style() == Qt::NoBrush) return;
    // The painter keeps its pen and brush between calls, so that a printer's stream states
    // each only when it changes.
    m_p.setPen(Qt::NoPen);
    if (b.style == BS_HATCHED && m_s.bkMode == OPAQUE) {
      m_p.setBrush(RefColor(m_s.bk));
      draw();
    }
    m_p.setBrush(brush);
    draw();
  }

  void FillPathWith(const QPainterPath& path, const BrushDesc& b, COLORREF resolved, DWORD rop2) {
    FillWith(b, resolved, rop2, [&] { m_p.drawPath(path); });
  }

  void FillRegionWith(const QRegion& region, const BrushDesc& b, COLORREF resolved, DWORD rop2) {
    if (region.isEmpty()) return;
    FillWith(b, resolved, rop2, [&] { m_p.drawRects(region.begin(), static_cast<int>(region.rectCount())); });
  }

  // Returns false and leaves the painter alone when nothing is to be stroked. The pen is also kept
  // in m_lastPen, from which TextPen starts when a fill has left the painter without a pen.
  bool UsePen(const DcRecordEntry& e, DWORD rop2) {
    const QPen pen = MakePen(e, rop2);
    if (pen.style() == Qt::NoPen) return false;
    m_p.setPen(pen);
    m_lastPen = pen;
    m_p.setBrush(Qt::NoBrush);
    return true;
  }

  void StrokeWith(const QPainterPath& path, const DcRecordEntry& e, DWORD rop2) {
    if (UsePen(e, rop2)) m_p.drawPath(path);
  }

  void Draw(const DcRecordEntry& e) {
    const DcOpName op = e.op;
    const auto& pts = e.points;
    const DWORD rop2 = e.rop;
    const bool text = op == DcOp::TextOut || op == DcOp::ExtTextOut || op == DcOp::TextOutW || op == DcOp::ExtTextOutW || op == DcOp::DrawText;
    // Text takes the clip for each of its runs; GDI+ strings and clears reach further than
    // their points say.
    if (!text) EnsureClip(DrawBounds(e));
    // A plain GDI+ drawing can leave smoothing on, and GDI shapes have hard edges. It is tested
    // first so that the hint is not set again without need.
    if (m_p.testRenderHint(QPainter::Antialiasing)) m_p.setRenderHint(QPainter::Antialiasing, false);
    const bool line = op == DcOp::LineTo && pts.size() >= 2;
    const bool polyline = op == DcOp::Polyline && pts.size() >= 2;
    const bool beziers = (op == DcOp::PolyBezier || op == DcOp::PolyBezierTo) && pts.size() >= 4;
    const bool path = op == DcOp::StrokePath && !m_path.isEmpty();
    if (line || polyline || beziers || path) {
      // The commonest calls: lines and curves one after another in the same solid pen go
      // out as one path, stroked once; with a thin pen, a piece that starts where the last
      // one ended carries its figure on (wide pieces keep their own ends, as GDI draws them).
      const QPen pen = MakePen(e, rop2);
      if (pen.style() == Qt::NoPen) return;
      FlushText();
      if (pen.style() == Qt::SolidLine) {
        // Only one pen can stroke the gathered path, so a different colour or width sends out the
        // lines gathered so far.
        if (!m_strokes.isEmpty() && !(pen == m_strokePen)) FlushStrokes();
        m_strokePen = pen;
        m_lastPen = pen;
        if (path) {
          // The device path runs through pixel centres already.
          m_strokes.addPath(m_path.translated(-0.5, -0.5));
          return;
        }
        auto at = [](POINT p) { return QPointF(p.x, p.y); };
        const QPointF from = at(pts[0]);
        // A thin line from 0, 0 to 10, 0 followed by one from 10, 0 to 10, 5 becomes a single
        // figure. Anything that starts elsewhere, or is wider than one, starts a new figure.
        if (m_strokes.isEmpty() || m_strokes.currentPosition() != from || pen.widthF() > 1.0) m_strokes.moveTo(from);
        if (beziers) {
          for (size_t i = 1; i + 2 < pts.size(); i += 3)
            m_strokes.cubicTo(at(pts[i]), at(pts[i + 1]), at(pts[i + 2]));
        } else {
          for (size_t i = 1; i < pts.size(); ++i) m_strokes.lineTo(at(pts[i]));
        }
        return;
      }
      // Dashed pens are not gathered. A single line is drawn directly here, and the other dashed
      // shapes go on to the general code below.
      if (line) {
        FlushStrokes();
        UseBase();
        m_p.setPen(pen);
        m_p.setBrush(Qt::NoBrush);
        m_p.drawLine(Centre(pts[0]), Centre(pts[1]));
        m_lastPen = pen;
        return;
      }
    }
    if (text) {
      DrawTextEntry(e);
      return;
    }
    FlushPending();
    UseBase();
    if (op == DcOp::LineTo || op == DcOp::Polyline || op == DcOp::PolyBezier || op == DcOp::PolyBezierTo || op == DcOp::Arc || op == DcOp::ArcTo) {
      QPainterPath path;
      // Track has not seen this entry yet, so m_s.pos is still the position before the arc, where
      // the connecting line has to begin.
      if (op == DcOp::ArcTo) path.moveTo(Centre(m_s.pos));
      if (op == DcOp::ArcTo && pts.size() >= 4) {
        AddArc(path, e, true);
      } else {
        AddToPath(path, e);
      }
      StrokeWith(path, e, rop2);
    } else if (op == DcOp::Polygon || op == DcOp::Rectangle || op == DcOp::RoundRect || op == DcOp::Ellipse) {
      QPainterPath path;
      AddToPath(path, e);
      path.setFillRule(!e.values.empty() && op == DcOp::Polygon && e.values[0] == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
      if (op != DcOp::Polygon && pts.size() >= 2) {
        // The interior reaches the outer edge of a thin outline: right and bottom excluded.
        QPainterPath inside;
        const QRectF box = ShapeBox(e);
        if (op == DcOp::Rectangle) inside.addRect(box);
        else if (op == DcOp::Ellipse) inside.addEllipse(box);
        else inside.addRoundedRect(box, (e.values.size() > 0 ? e.values[0] : 0) / 2.0, (e.values.size() > 1 ? e.values[1] : 0) / 2.0);
        // With a pen the fill follows the middle of the outline, which covers the edge. Without
        // one it takes the full box, as nothing would cover the rim: a box from 0 to 10 is filled
        // from 0 to 10 and not from 0.5 to 9.5.
        FillPathWith(m_s.pen.Kind() == PS_NULL ? inside : path, m_s.brush, e.colors.size() > 1 ? e.colors[1] : m_s.brushColor, rop2);
      } else {
        FillPathWith(path, m_s.brush, e.colors.size() > 1 ? e.colors[1] : m_s.brushColor, rop2);
      }
      StrokeWith(path, e, rop2);
    } else if (op == DcOp::StrokePath) {
      StrokeWith(m_path, e, rop2);
    } else if (op == DcOp::FillPath) {
      // The fill rule is set on a copy, so the recorded path itself stays untouched while it is
      // drawn.
      QPainterPath path = m_path;
      path.setFillRule(m_s.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
      FillPathWith(path, m_s.brush, m_s.brushColor, rop2);
    } else if (op == DcOp::FillRect || op == DcOp::FillRgn || op == DcOp::FrameRect || op == DcOp::FrameRgn) {
      if (!e.snapshot) return;
      FillRegionWith(e.region, e.snapshot->brush, e.colors.empty() ? e.snapshot->brush.color : e.colors[0], R2_COPYPEN);
    } else if (op == DcOp::PatBlt && pts.size() >= 2) {
      const QRectF box = ShapeBox(e);
      if (e.rop == kBlackness) m_p.fillRect(box, Qt::black);
      else if (e.rop == kWhiteness) m_p.fillRect(box, Qt::white);
      else {
        QPainterPath path;
        path.addRect(box);
        FillPathWith(path, m_s.brush, e.colors.empty() ? m_s.brushColor : e.colors[0], R2_COPYPEN);
      }
    } else if ((op == DcOp::BitBlt || op == DcOp::StretchBlt || op == DcOp::StretchDIBits) && pts.size() >= 2) {
      const QRectF box = ShapeBox(e);
      if (e.rop == kBlackness) m_p.fillRect(box, Qt::black);
      else if (e.rop == kWhiteness) m_p.fillRect(box, Qt::white);
      else {
        const bool flipX = e.values.size() > 1 && e.values[1], flipY = e.values.size() > 2 && e.values[2];
        // A GDI copy ignores alpha, so the image is made opaque before it goes out; otherwise a
        // leftover alpha byte could blend it with the page.
        QImage img = e.image->convertToFormat(QImage::Format_RGB32);
        if (flipX || flipY) img = img.mirrored(flipX, flipY);
        // Set on or off for every image, so that a smooth HALFTONE copy does not leave the next
        // one smoothed as well.
        m_p.setRenderHint(QPainter::SmoothPixmapTransform, !e.values.empty() && e.values[0] == HALFTONE);
        m_p.drawImage(box, img);
      }
    } else if (op == DcOp::SetPixel && !pts.empty() && !e.colors.empty()) {
      m_p.fillRect(QRectF(pts[0].x, pts[0].y, 1, 1), RefColor(e.colors[0]));
    } else if (op.IsGdiplus()) {
      PaintGdiplusEntry(m_p, e);
    }
  }

  // Text goes out in the colour given with the painter's pen as it stands otherwise, so that
  // a printer's stream states no new pen for it.
  QPen TextPen(COLORREF color) const {
    // Fills leave the painter without a pen, in which case the last stroking pen is taken up
    // again. Only its style and colour are changed.
    QPen pen = m_p.pen().style() == Qt::NoPen ? m_lastPen : m_p.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setBrush(QBrush(RefColor(color)));
    return pen;
  }

  // An upright run of characters in the text font, each where the layout put it, joins the
  // glyphs gathered for one run of glyphs when the font has every character of it. False
  // when it cannot: the run is drawn as strings.
  bool GatherRun(const DcObjectSnapshot::TextRun& run, QPointF origin, COLORREF color) {
    // Every character needs one known glyph. A character outside the basic plane, or glyph 0,
    // which stands for a missing one, gives the run back to the caller. The glyphs are collected
    // apart first, so a failure halfway leaves nothing of the run among those already gathered.
    if (!m_rawFont.isValid() || run.chars.size() != run.advances.size()) return false;
    m_runGlyphs.clear();
    m_runPositions.clear();
    QRectF ink;
    double x = 0;
    for (size_t i = 0; i < run.chars.size(); ++i) {
      const char32_t c = run.chars[i];
      const double at = x;
      x += run.advances[i];
      // Blanks only move the position on: advances of 8, 4 and 8 for a letter, a space and a
      // letter place the two glyphs at 0 and 12.
      if (c == U' ' || c == U'\t') continue;
      const QChar one = c <= 0xFFFF ? QChar(static_cast<char16_t>(c)) : QChar();
      quint32 glyph = 0;
      int count = 1;
      if (one.isNull() || one.isSurrogate() || !m_rawFont.glyphIndexesForChars(&one, 1, &glyph, &count) || count != 1 ||
          glyph == 0)
        return false;
      const QPointF position = origin + QPointF(at, 0);
      m_runGlyphs.push_back(glyph);
      m_runPositions.push_back(position);
      ink |= m_rawFont.boundingRect(glyph).translated(position);
    }
    if (m_runGlyphs.empty()) return true;
    // Antialiased edges reach a pixel further than the outlines.
    EnsureClip(ink.toAlignedRect().adjusted(-1, -1, 1, 1));
    FlushStrokes();
    if (!m_glyphs.empty() && color != m_glyphColor) FlushText();
    m_glyphColor = color;
    m_glyphs.insert(m_glyphs.end(), m_runGlyphs.begin(), m_runGlyphs.end());
    m_glyphPositions.insert(m_glyphPositions.end(), m_runPositions.begin(), m_runPositions.end());
    return true;
  }

  void DrawTextEntry(const DcRecordEntry& e) {
    const COLORREF fore = e.colors.empty() ? m_s.text : e.colors[0];
    const COLORREF back = e.colors.size() > 1 ? e.colors[1] : m_s.bk;
    const UINT options = e.op == DcOp::DrawText ? 0 : static_cast<UINT>(e.values.size() > 2 ? e.values[2] : 0);
    // The opaque box goes down before the runs so that the text lies on top, and it is painted
    // even when the entry has no layout to draw.
    if ((options & ETO_OPAQUE) && e.points.size() >= 3) {
      const POINT a = e.points[1], b = e.points[2];
      const QRectF box(QPointF(a.x, a.y), QPointF(b.x, b.y));
      EnsureClip(box.toAlignedRect());
      FlushPending();
      UseBase();
      m_p.fillRect(box, RefColor(back));
    }
    const DcObjectSnapshot* s = e.snapshot.get();
    if (!s) return;
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DcObjectSnapshot::TextRun& run : s->runs) {
      long long width = 0;
      for (int a : run.advances) width += a;
      // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so each serves
      // as the mask of its whole field. The masked values are compared for equality, because a
      // test of single bits would take centred text for right-aligned.
      const UINT h = run.align & TA_CENTER, v = run.align & TA_BASELINE;
      // The offset leads from the reference point to the left end of the run: for a width of 80 it
      // is -80 when aligned right, -40 when centred and 0 when aligned left.
      const double ox = h == TA_RIGHT ? -static_cast<double>(width) : h == TA_CENTER ? -static_cast<double>(width) / 2 : 0;
      const double baseline = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -s->descent : s->ascent;
      // A run turned or clipped takes a painter state of its own; the others are placed
      // where they are, so that a page of many short texts states no state for each.
      const bool own = run.clipped || s->angle != 0;
      if (!own && !run.opaqueCells) {
        // UseTextFont replaces the raw font that FlushText draws with, so glyphs gathered in the
        // old font have to go out first.
        if (!(s->deviceFont == m_textSource)) FlushText();
        UseTextFont(s->deviceFont);
        if (GatherRun(run, QPointF(run.ref.x + ox, run.ref.y + baseline), fore)) continue;
      }
      EnsureClip(QRect());
      FlushPending();
      UseBase();
      QPointF at(0, 0);
      if (own) {
        m_p.save();
        // The clip is set before the painter is moved and turned, as it is an upright box in page
        // coordinates. Its right and bottom are exclusive, and QRect wants the last pixel inside.
        if (run.clipped) m_p.setClipRect(QRect(QPoint(run.clip.left, run.clip.top), QPoint(run.clip.right - 1, run.clip.bottom - 1)), Qt::IntersectClip);
        m_p.translate(run.ref.x, run.ref.y);
        // Qt turns clockwise for positive angles where y grows downwards, so the recorded angle is
        // negated.
        m_p.rotate(-s->angle);
      } else {
        at = QPointF(run.ref.x, run.ref.y);
      }
      if (run.opaqueCells && width > 0)
        m_p.fillRect(QRectF(at.x() + ox, at.y() + baseline - s->ascent, static_cast<double>(width), s->ascent + s->descent), RefColor(back));
      UseTextFont(s->deviceFont);
      m_p.setPen(TextPen(fore));
      // Runs of characters at their natural spacing go out as one string, so that the
      // text reads back as words; each run starts where the layout put it.
      double x = ox;
      size_t i = 0;
      while (i < run.chars.size()) {
        while (i < run.chars.size() && (run.chars[i] == U' ' || run.chars[i] == U'\t')) x += run.advances[i++];
        if (i >= run.chars.size()) break;
        const double start = x;
        std::u32string word;
        while (i < run.chars.size() && run.chars[i] != U' ' && run.chars[i] != U'\t') {
          word.push_back(run.chars[i]);
          x += run.advances[i++];
        }
        const QString text = QString::fromUcs4(word.data(), static_cast<qsizetype>(word.size()));
        // A single character has no spacing inside it that could differ, so only longer words are
        // measured.
        const double natural = word.size() > 1 ? m_textMetrics->horizontalAdvance(text) : 0;
        // Up to half a pixel of difference is accepted. A word naturally 40 wide but laid out over
        // 44 is stretched by 1.1, about its own start, since the painter is moved there before it
        // is scaled.
        if (natural > 0 && std::fabs(natural - (x - start)) > 0.5) {
          // Spaced otherwise than the font's advances: scale the word to the width laid out.
          m_p.save();
          m_p.translate(at + QPointF(start, baseline));
          m_p.scale((x - start) / natural, 1.0);
          m_p.drawText(QPointF(0, 0), text);
          m_p.restore();
        } else {
          m_p.drawText(at + QPointF(start, baseline), text);
        }
      }
      if (own) m_p.restore();
    }
  }

  // Characters as the layout placed them: no ligatures, which would change the text. The
  // font and its metrics are made again only when the text's font changes (nothing else this
  // player draws leaves another font on the painter: GDI+ strings put theirs back).
  void UseTextFont(const QFont& deviceFont) {
    if (!m_textMetrics || !(deviceFont == m_textSource)) {
      m_textSource = deviceFont;
      m_textFont = deviceFont;
      m_textFont.setStyleStrategy(static_cast<QFont::StyleStrategy>(m_textFont.styleStrategy() | QFont::PreferNoShaping));
      m_textMetrics = std::make_unique<QFontMetricsF>(m_textFont);
      m_rawFont = QRawFont::fromFont(m_textFont);
      m_p.setFont(m_textFont);
    }
  }

  const DcRecord* m_record = nullptr;
  QPainter& m_p;
  QRect m_page;
  long long m_bandBytes;
  QTransform m_base;
  State m_s;
  std::vector<State> m_saved;
  bool m_inPath = false;
  QPainterPath m_path;
  QRect m_patch;
  // One past the last raster operation in the patch, as an index into the record being played.
  size_t m_patchEnd = 0;
  QPainterPath m_strokes;
  QPen m_strokePen;
  bool m_clipDirty = true;
  // False until the painter has been given its first clip. Until then m_applied means nothing, and
  // EnsureClip cannot skip on account of it.
  bool m_clipSet = false;
  bool m_wantedApplied = false;
  bool m_shifted = false;  // the painter stands half a pixel in, for the gathered strokes  // the painter has the clip the state asks for
  QRegion m_wanted, m_applied;
  // Characters gathered for one run of glyphs, in one raw font and colour.
  QRawFont m_rawFont;
  COLORREF m_glyphColor = 0;
  std::vector<quint32> m_glyphs;
  std::vector<QPointF> m_glyphPositions;
  std::vector<quint32> m_runGlyphs;  // one run's, before it joins them
  std::vector<QPointF> m_runPositions;
  QPen m_lastPen{QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};  // the last pen stroked with
  QFont m_textSource, m_textFont;
  std::unique_ptr<QFontMetricsF> m_textMetrics;
};

}  // namespace gdi

// Starts with a new player, so the record is drawn from the default state. Records that continue
// one another need PlatformRecordPlayer, which keeps its state between calls.
void PlatformPlayRecord(const DcRecord& record, QPainter& painter, const QRect& page, long long bandBytes) {
  VectorPlayer player(painter, page, bandBytes);
  player.Play(record, 0);
}

PlatformRecordPlayer::PlatformRecordPlayer(QPainter& painter, const QRect& page, long long bandBytes)
    : m_player(std::make_unique<VectorPlayer>(painter, page, bandBytes)) {}

// Defined here and not in the class, because destroying a std::unique_ptr needs the complete
// VectorPlayer type.
PlatformRecordPlayer::~PlatformRecordPlayer() = default;

void PlatformRecordPlayer::Play(const DcRecord& record, size_t from) { m_player->Play(record, from); }

bool PlatformRecordAtRest(HDC dc) {
  const Dc* d = FindDc(dc);
  return d && !d->textCapture && d->pathState != 1;
}

void PlatformShowRecord(HDC target, const DcRecord& record, const RECT& page, double originX, double originY,
                        double scaleX, double scaleY) {
  Dc* d = FindDc(target);
  // Written as a negated comparison so that a scale that is not a number is turned away along with
  // zero and negative ones.
  if (!d || !(scaleX > 0) || !(scaleY > 0) || page.right <= page.left || page.bottom <= page.top) return;
  const QRectF onTarget(originX + page.left * scaleX, originY + page.top * scaleY, (page.right - page.left) * scaleX,
                        (page.bottom - page.top) * scaleY);
  // Only the part inside the context's clip is drawn. toAlignedRect rounds outwards, so pixels
  // that the page covers partly are included.
  const QRect box = onTarget.toAlignedRect() & EffectiveClip(*d).boundingRect();
  // A screen shows at most a few million pixels of a page at once.
  constexpr long long kMaxPixels = 1LL << 26;
  // The product is formed in 64 bits because two ints could overflow. The limit of 67,108,864
  // pixels is 256 MiB at four bytes each; above it nothing is shown.
  if (box.isEmpty() || static_cast<long long>(box.width()) * box.height() > kMaxPixels) return;
  QImage image(box.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The move comes before the scale, so a page point x lands at originX - box.left() + x *
    // scaleX: origin 20, box at 100 and scale 0.5 put page x 200 at 20.
    painter.translate(originX - box.left(), originY - box.top());
    painter.scale(scaleX, scaleY);
    PlatformPlayRecord(record, painter, QRect(QPoint(page.left, page.top), QPoint(page.right - 1, page.bottom - 1)));
  }
  // The picture goes on in device pixels, whatever mapping the context has.
  const int saved = SaveDC(target);
  SetMapMode(target, MM_TEXT);
  SetViewportOrgEx(target, 0, 0, nullptr);
  SetWindowOrgEx(target, 0, 0, nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = box.width();
  // Negative for rows from top to bottom. A Format_RGB32 row is exactly four bytes a pixel without
  // padding, so the image's own bits can be passed as they are.
  info.bmiHeader.biHeight = -box.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(target, box.left(), box.top(), box.width(), box.height(), 0, 0, box.width(), box.height(),
                image.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
  RestoreDC(target, saved);
}
