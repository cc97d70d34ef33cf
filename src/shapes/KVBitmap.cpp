#include "shapes/KVBitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/GeometryUtils.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "render/DIBSection.h"
#include "render/DrawContext.h"
#include "shapes/KvdRecord.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVBitmap, CKVFillShape, 1)

namespace {

constexpr WORD kKvdBitmap = 48;
constexpr int kKvdLength = 94;
constexpr int kCornersOffset = 44;
constexpr int kSourceOffset = 84;
constexpr int kImageOffset = 92;

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

Fixed MulDivFixed(Fixed v, std::int32_t numerator, std::int32_t denominator) {
  return Fixed::FromRaw(MulDiv(v.Raw(), numerator, denominator));
}

// The record holds 16-bit sources: larger values are held at the limit.
SHORT Clamped16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }

// The image's pixels mirrored left to right, or upside down, in place.
void FlipPixels(HBITMAP image, bool vertical) {
  DIBSECTION ds;
  if (!GetDIBSection(image, ds) || !ds.dsBm.bmBits) return;
  auto* bits = static_cast<BYTE*>(ds.dsBm.bmBits);
  const LONG rows = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
  const std::size_t stride = static_cast<std::size_t>(ds.dsBm.bmWidthBytes);
  const int bpp = ds.dsBm.bmBitsPixel;
  const LONG width = ds.dsBm.bmWidth;
  if (rows <= 0 || width <= 0 || bpp <= 0) return;
  std::vector<BYTE> row(stride);
  if (vertical) {
    for (LONG top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
      BYTE* a = bits + stride * static_cast<std::size_t>(top);
      BYTE* b = bits + stride * static_cast<std::size_t>(bottom);
      std::memcpy(row.data(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, row.data(), stride);
    }
    return;
  }
  for (LONG y = 0; y < rows; ++y) {
    BYTE* line = bits + stride * static_cast<std::size_t>(y);
    std::memcpy(row.data(), line, stride);
    if (bpp % 8 == 0) {
      const std::size_t bytes = static_cast<std::size_t>(bpp / 8);
      for (LONG x = 0; x < width; ++x)
        std::memcpy(line + bytes * static_cast<std::size_t>(x),
                    row.data() + bytes * static_cast<std::size_t>(width - 1 - x), bytes);
      continue;
    }
    // Pixels of fewer bits than a byte, the first one in the high bits.
    const auto get = [&](LONG x) {
      const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp);
      return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
    };
    for (LONG x = 0; x < width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp);
      const int shift = static_cast<int>(8 - bpp - bit % 8);
      BYTE& at = line[bit / 8];
      at = static_cast<BYTE>((at & ~(((1 << bpp) - 1) << shift)) | (get(width - 1 - x) << shift));
    }
  }
}

// Whether the source is a non-empty part of an image of that size.
bool IsPartOf(const RECT& source, SIZE image) {
  return image.cx > 0 && image.cy > 0 && source.left >= 0 && source.top >= 0 && source.left < source.right &&
         source.top < source.bottom && source.right <= image.cx && source.bottom <= image.cy;
}

const CMapper& MapperOf(const CTrackContext* track) {
  static const CMapper plain;
  const CMapper* mapper = track->m_pView ? track->m_pView->GetMapper() : nullptr;
  return mapper ? *mapper : plain;
}

}  // namespace

CKVBitmap::CKVBitmap() = default;

CKVBitmap::CKVBitmap(const RECT& source, const LongRect& placement, HBITMAP image)
    : m_placement(placement), m_source(source), m_image(image) {
  m_fill = FillModel(FillModel::kindColor, 0x1000000);
}

CKVBitmap::~CKVBitmap() = default;

SIZE CKVBitmap::GetImageSize() const {
  DIBSECTION ds;
  if (!GetDIBSection(m_image.get(), ds)) return SIZE{0, 0};
  return SIZE{ds.dsBm.bmWidth, ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight};
}

void CKVBitmap::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_source.left) << static_cast<std::int32_t>(m_source.top)
       << static_cast<std::int32_t>(m_source.right) << static_cast<std::int32_t>(m_source.bottom);
    ar << m_placement.left.Raw() << m_placement.top.Raw() << m_placement.right.Raw() << m_placement.bottom.Raw();
    WriteDIBSection(ar, m_image.get());
    return;
  }
  std::int32_t source[4] = {}, placement[4] = {};
  for (std::int32_t& v : source) ar >> v;
  for (std::int32_t& v : placement) ar >> v;
  m_source = RECT{source[0], source[1], source[2], source[3]};
  m_placement = LongRect::FromRaw(placement[0], placement[1], placement[2], placement[3]);
  m_image.reset(ReadDIBSection(ar));
  // The image is what the shape is; its source must be a part of it.
  if (!IsPartOf(m_source, GetImageSize())) AfxThrowArchiveException(CArchiveException::badIndex);
}

// ---- extent, points and handles ----

LongPoint CKVBitmap::GetCentrePoint() const { return m_placement.CenterPoint(); }

LongRect CKVBitmap::CalcExtent() const { return m_placement; }

bool CKVBitmap::IsFilled() const { return true; }

LongPoint CKVBitmap::GetShapePoint(int) const { return m_placement.GetCorner(0); }

int CKVBitmap::GetNumHandles() const { return 8; }

LongPoint CKVBitmap::GetHandle(int index) const { return BoxHandlePoint(m_placement, index); }

// ---- drawing and hit testing ----

void CKVBitmap::Draw(CDrawContext* dc) {
  dc->SetPen(m_pen);
  dc->SetFill(m_fill);
  dc->DrawBitmap(m_source, m_placement, m_image.get());
}

void CKVBitmap::DrawShape(CDrawContext* dc) {
  dc->MoveTo(m_placement.GetCorner(3));
  for (int i = 0; i < 4; ++i) dc->LineTo(m_placement.GetCorner(i), 0, 0, 0);
}

bool CKVBitmap::HitOutline(POINT devicePoint, const CMapper* mapper) {
  const int width = mapper->PenWidthToPixels(m_pen.width);
  for (int i = 0; i < 4; ++i) {
    const CPoint a = mapper->ToDevicePoint(m_placement.GetCorner(i));
    const CPoint b = mapper->ToDevicePoint(m_placement.GetCorner((i + 1) % 4));
    if (HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, width, m_pen.GetBorderPosition())) return true;
  }
  return false;
}

// ---- transforms ----

void CKVBitmap::Offset(const LongPoint& displacement) {
  m_placement = LongRect(m_placement.left + displacement.x, m_placement.top + displacement.y,
                         m_placement.right + displacement.x, m_placement.bottom + displacement.y);
  CKVFillShape::Offset(displacement);
}

void CKVBitmap::Scale(const LongRatio& ratio, double factor) {
  for (Fixed* v : {&m_placement.left, &m_placement.top, &m_placement.right, &m_placement.bottom}) {
    *v = MulDivFixed(*v, ratio.numerator, ratio.denominator);
    if (factor != 0.0) v->Scale(factor);
  }
  CKVFillShape::Scale(ratio, factor);
}

void CKVBitmap::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  const auto map = [&](const LongPoint& p) {
    return LongPoint(to.left + MulDivFixed(p.x - from.left, to.Width().Raw(), from.Width().Raw()),
                     to.top + MulDivFixed(p.y - from.top, to.Height().Raw(), from.Height().Raw()));
  };
  m_placement.SetFromPoints(map(m_placement.GetCorner(0)), map(m_placement.GetCorner(2)));
  CKVFillShape::Resize(from, to, replacement);
}

void CKVBitmap::Mirror(const LongPoint& a, const LongPoint& b) {
  const LongPoint centre = m_placement.CenterPoint();
  LongPoint foot;
  if (!PerpendicularFoot(centre, a, b, foot)) return;
  Offset((foot - centre) << 1);
  RefreshDatum();
}

void CKVBitmap::Flip(bool vertical, const LongPoint* sums) {
  if (SectionBitmap flipped(DuplicateDIBSection(m_image.get())); flipped) {
    FlipPixels(flipped.get(), vertical);
    m_image = std::move(flipped);
  }
  const SIZE image = GetImageSize();
  const LongPoint axis = sums ? *sums
                              : LongPoint(m_placement.left + m_placement.right, m_placement.top + m_placement.bottom);
  // The part shown stays the same part, now mirrored, and the placement is reflected.
  if (vertical) {
    m_source = RECT{m_source.left, image.cy - m_source.bottom, m_source.right, image.cy - m_source.top};
    m_placement = LongRect(m_placement.left, axis.y - m_placement.bottom, m_placement.right, axis.y - m_placement.top);
  } else {
    m_source = RECT{image.cx - m_source.right, m_source.top, image.cx - m_source.left, m_source.bottom};
    m_placement = LongRect(axis.x - m_placement.right, m_placement.top, axis.x - m_placement.left, m_placement.bottom);
  }
  if (m_nDatumIndex == datumFree) {
    if (vertical)
      m_ptDatum.y = axis.y - m_ptDatum.y;
    else
      m_ptDatum.x = axis.x - m_ptDatum.x;
  } else {
    RefreshDatum();
  }
}

// ---- dragging ----

CTrackContext* CKVBitmap::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  auto context = std::make_unique<CBitmapTrackContext>(handle, params);
  context->m_placement = m_placement;
  return context.release();
}

void CKVBitmap::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  auto* track = static_cast<CBitmapTrackContext*>(context);
  LongRect& w = track->m_placement;
  const int handle = track->m_nHandle;
  if (handle == CTrackContext::handleWhole) {
    w = LongRect(w.left + x, w.top + y, w.right + x, w.bottom + y);
    return;
  }
  if (handle < 0 || handle > 7) return;
  track->m_bCrop = track->m_bShift && track->m_bAlt;
  LongPoint p(x, y);
  if (track->m_bCrop) {
    // Within the whole image at the scale shown.
    const CMapper& mapper = MapperOf(track);
    const SIZE image = GetImageSize();
    const CRect device = mapper.ToDeviceRect(m_placement);
    const LONG sw = Width(m_source), sh = Height(m_source);
    const Fixed l = mapper.FromDeviceLength(-m_source.left), t = mapper.FromDeviceLength(-m_source.top);
    const Fixed r = l + mapper.FromDeviceLength(image.cx), b = t + mapper.FromDeviceLength(image.cy);
    const Fixed left = m_placement.left + MulDivFixed(l, device.Width(), sw);
    const Fixed right = m_placement.left + MulDivFixed(r, device.Width(), sw);
    const Fixed top = m_placement.top + MulDivFixed(t, device.Height(), sh);
    const Fixed bottom = m_placement.top + MulDivFixed(b, device.Height(), sh);
    p.x = Max(left, Min(p.x, right));
    p.y = Max(top, Min(p.y, bottom));
  }
  // A crop moves the edges freely, at the image's scale.
  if (!track->m_bShift || track->m_bCrop) {
    MoveBoxHandle(w, handle, p);
    return;
  }
  // In proportion to the placement as it was.
  const LongRect& old = m_placement;
  LongRect moved = old;
  MoveBoxHandle(moved, handle, p);
  const std::int32_t fx = MulDiv(moved.Width().Raw(), 0x10000, old.Width().Raw());
  const std::int32_t fy = MulDiv(moved.Height().Raw(), 0x10000, old.Height().Raw());
  w = old;
  if (handle < 4) {
    const std::int32_t f = std::min(fx, fy);
    const Fixed dw = MulDivFixed(old.Width(), f, 0x10000), dh = MulDivFixed(old.Height(), f, 0x10000);
    if (handle == 1 || handle == 2)
      w.right = old.left + dw;
    else
      w.left = old.right - dw;
    if (handle >= 2)
      w.bottom = old.top + dh;
    else
      w.top = old.bottom - dh;
    return;
  }
  const bool vertical = handle == 4 || handle == 6;
  const double grow = ((vertical ? fy : fx) / 65536.0 - 1.0) * 0.5;
  const Fixed d = Fixed::FromRawDouble(grow * (vertical ? old.Width() : old.Height()).Raw());
  if (vertical) {
    w.top = moved.top, w.bottom = moved.bottom;
    w.left = old.left - d, w.right = old.right + d;
  } else {
    w.left = moved.left, w.right = moved.right;
    w.top = old.top - d, w.bottom = old.bottom + d;
  }
}

void CKVBitmap::TrackReport(CTrackContext* context) {
  auto* track = static_cast<CBitmapTrackContext*>(context);
  if (!track->m_pView) return;
  track->m_pView->UpdateShowSize(0, 1, track->m_placement.Width().Abs());
  track->m_pView->UpdateShowSize(1, 2, track->m_placement.Height().Abs());
}

void CKVBitmap::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  const LongRect& w = static_cast<CBitmapTrackContext*>(context)->m_placement;
  dc->MoveTo(w.GetCorner(3));
  for (int i = 0; i < 4; ++i) dc->LineTo(w.GetCorner(i), 0, 0, 0);
}

void CKVBitmap::TrackApply(CTrackContext* context) {
  auto* track = static_cast<CBitmapTrackContext*>(context);
  LongRect w = track->m_placement;
  w.Normalize();
  if (track->m_bCrop) {
    // The source follows the placement at the image's scale.
    const CMapper& mapper = MapperOf(track);
    const CRect device = mapper.ToDeviceRect(m_placement);
    const LONG sw = Width(m_source), sh = Height(m_source);
    const auto pixels = [&](Fixed offset, LONG sourceSize, LONG deviceSize) {
      return mapper.ToDeviceLength(MulDivFixed(offset, sourceSize, deviceSize));
    };
    const RECT source{m_source.left + pixels(w.left - m_placement.left, sw, device.Width()),
                      m_source.top + pixels(w.top - m_placement.top, sh, device.Height()),
                      m_source.left + pixels(w.right - m_placement.left, sw, device.Width()),
                      m_source.top + pixels(w.bottom - m_placement.top, sh, device.Height())};
    if (!IsPartOf(source, GetImageSize())) return;
    m_source = source;
  }
  m_placement = w;
  UpdateExtent();
}

// ---- the other drawing formats and links ----

int CKVBitmap::WriteKvd(CMacDocConverter* converter) {
  const int d = converter->FillShift();
  CKvdRecord record(converter, kKvdLength + d);
  CKVFillShape::WriteKvd(converter);
  record.SetType(kKvdBitmap);
  for (int i = 0; i < 4; ++i)
    record.PutFlaggedPoint(kCornersOffset + d + CKvdRecord::kFlaggedPointBytes * i, 0, 0, m_placement.GetCorner(i));
  // The file may hold the image reduced: its part of the image in the image as held.
  RECT part = m_source;
  const SIZE whole = GetImageSize(), stored = converter->StoredImageSize(m_image.get());
  if (whole.cx > 0 && whole.cy > 0 && stored.cx > 0 && (stored.cx != whole.cx || stored.cy != whole.cy)) {
    auto scaled = [](LONG v, LONG to, LONG from) { return static_cast<LONG>(static_cast<long long>(v) * to / from); };
    part = RECT{scaled(part.left, stored.cx, whole.cx), scaled(part.top, stored.cy, whole.cy),
                scaled(part.right, stored.cx, whole.cx), scaled(part.bottom, stored.cy, whole.cy)};
  }
  const SHORT source[4] = {Clamped16(part.top), Clamped16(part.left), Clamped16(part.bottom), Clamped16(part.right)};
  for (int i = 0; i < 4; ++i) record.Put<SHORT>(kSourceOffset + d + 2 * i, source[i]);
  // The image's position must fit its field: a record that does not read back fails the save.
  if (converter->m_images.size() >= 0x7FFF) AfxThrowInvalidArgException();
  converter->m_images.push_back(m_image.get());
  record.Put<SHORT>(kImageOffset + d, static_cast<SHORT>(converter->m_images.size() - 1));
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapFlaggedPoints(4);
  cursor.SwapShorts(5);
  record.Write();
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVBitmap::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

void CKVBitmap::CollectLinkablePoint(CUIntArray&, CObArray&, POINT, const CMapper*) {}
