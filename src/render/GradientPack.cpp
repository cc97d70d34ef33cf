#include "render/GradientPack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/gdiplus/Graphics.h"

using namespace Gdiplus;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr UINT kNativeStopBytes = 12;   // double position, uint32 colour
constexpr UINT kNativeTailBytes = 24;   // angle, centre x, centre y

ARGB ToArgb(BYTE alpha, COLORREF c) {
  return (static_cast<ARGB>(alpha) << 24) | (static_cast<ARGB>(GetRValue(c)) << 16) |
         (static_cast<ARGB>(GetGValue(c)) << 8) | GetBValue(c);
}

template <class T>
void Put(std::vector<BYTE>& out, T v) {
  const auto* p = reinterpret_cast<const BYTE*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}
template <class T>
T Take(const BYTE*& p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  p += sizeof(T);
  return v;
}
}  // namespace

CGradientPack& CGradientPack::operator=(const CGradientPack& other) {
  if (&other == this) return *this;
  m_bRadial = other.m_bRadial;
  m_positions.Copy(other.m_positions);
  m_colors.Copy(other.m_colors);
  m_angle = other.m_angle;
  m_centerX = other.m_centerX;
  m_centerY = other.m_centerY;
  return *this;
}

void CGradientPack::Reset() {
  m_positions.RemoveAll();
  m_colors.RemoveAll();
  m_bRadial = false;
  m_angle = 0;
  m_centerX = 0;
  m_centerY = 0;
}

int CGradientPack::GetStopCount() const {
  return static_cast<int>(std::min(m_positions.GetSize(), m_colors.GetSize()));
}

BOOL CGradientPack::IsEqual(const CGradientPack& other) const {
  if (&other == this) return TRUE;
  if (m_bRadial != other.m_bRadial) return FALSE;
  if (std::fabs(m_angle - other.m_angle) >= 0.5) return FALSE;
  if (std::fabs(m_centerX - other.m_centerX) >= 0.001 || std::fabs(m_centerY - other.m_centerY) >= 0.001)
    return FALSE;
  if (m_positions.GetSize() != other.m_positions.GetSize() || m_colors.GetSize() != other.m_colors.GetSize())
    return FALSE;
  for (INT_PTR i = 0; i < m_positions.GetSize(); ++i)
    if (std::fabs(m_positions[i] - other.m_positions[i]) >= 0.001) return FALSE;
  for (INT_PTR i = 0; i < m_colors.GetSize(); ++i)
    if (m_colors[i] != other.m_colors[i]) return FALSE;
  return TRUE;
}

void StoreGradientPack(CArchive& ar, const CGradientPack& gradient) {
  const int n = gradient.GetStopCount();
  ar << static_cast<int>(gradient.m_bRadial ? 1 : 0) << n;
  for (int i = 0; i < n; ++i) ar << gradient.m_positions[i] << static_cast<DWORD>(gradient.m_colors[i]);
  ar << gradient.m_angle << gradient.m_centerX << gradient.m_centerY;
}

void LoadGradientPack(CArchive& ar, CGradientPack& gradient) {
  int radial = 0;
  int n = 0;
  ar >> radial >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // Stop by stop, so that a lying count runs into the end of the archive rather than into
  // one huge allocation.
  CArray<double, double> positions;
  CArray<COLORREF, COLORREF> colors;
  for (int i = 0; i < n; ++i) {
    double position = 0;
    DWORD color = 0;
    ar >> position >> color;
    positions.Add(position);
    colors.Add(color);
  }
  gradient.m_bRadial = radial != 0;
  gradient.m_positions.Copy(positions);
  gradient.m_colors.Copy(colors);
  ar >> gradient.m_angle >> gradient.m_centerX >> gradient.m_centerY;
}

void CGradientPack::WriteNative(CFile& file) const {
  const int n = GetStopCount();
  std::vector<BYTE> out;
  out.reserve(1 + 4 + n * kNativeStopBytes + kNativeTailBytes);
  Put<BYTE>(out, m_bRadial ? 1 : 0);
  Put<std::int32_t>(out, n);
  for (int i = 0; i < n; ++i) {
    Put<double>(out, m_positions[i]);
    Put<std::uint32_t>(out, m_colors[i]);
  }
  Put<double>(out, m_angle);
  Put<double>(out, m_centerX);
  Put<double>(out, m_centerY);
  file.Write(out.data(), static_cast<UINT>(out.size()));
}

BOOL CGradientPack::ReadNative(CFile& file) {
  Reset();
  BYTE head[5];
  if (file.Read(head, sizeof(head)) != sizeof(head)) return FALSE;
  std::int32_t n;
  std::memcpy(&n, head + 1, sizeof(n));
  const ULONGLONG length = file.GetLength();
  const ULONGLONG position = file.GetPosition();
  const ULONGLONG left = length > position ? length - position : 0;
  if (n < 0 || left < kNativeTailBytes || static_cast<ULONGLONG>(n) > (left - kNativeTailBytes) / kNativeStopBytes ||
      static_cast<ULONGLONG>(n) > (0xFFFFFFFFu - kNativeTailBytes) / kNativeStopBytes)
    return FALSE;
  const UINT size = static_cast<UINT>(n) * kNativeStopBytes + kNativeTailBytes;
  std::vector<BYTE> body(size);
  if (file.Read(body.data(), size) != size) return FALSE;
  const BYTE* p = body.data();
  m_positions.SetSize(n);
  m_colors.SetSize(n);
  for (int i = 0; i < n; ++i) {
    m_positions[i] = Take<double>(p);
    m_colors[i] = Take<std::uint32_t>(p);
  }
  m_angle = Take<double>(p);
  m_centerX = Take<double>(p);
  m_centerY = Take<double>(p);
  m_bRadial = head[0] != 0;
  return TRUE;
}

void WriteGradientResource(CFile& file, const CGradientPack* gradients, int count) {
  const std::int32_t n = std::max(count, 0);
  file.Write(&n, sizeof(n));
  for (int i = 0; i < n; ++i) gradients[i].WriteNative(file);
}

int ReadGradientResource(CFile& file, CGradientPack* gradients, int maxCount) {
  std::int32_t n = 0;
  if (file.Read(&n, sizeof(n)) != sizeof(n) || n < 0 || n > maxCount) return -1;
  for (int i = 0; i < n; ++i)
    if (!gradients[i].ReadNative(file)) return -1;
  return n;
}

void CGradientPack::GetPaintStops(BYTE alpha, std::vector<ARGB>& colors, std::vector<REAL>& positions) const {
  colors.clear();
  positions.clear();
  const int n = GetStopCount();
  if (n == 0) return;
  colors.push_back(ToArgb(alpha, m_colors[0]));
  positions.push_back(0.0f);
  for (int i = 0; i < n; ++i) {
    if (i == 0 && m_positions[i] == 0.0) continue;
    if (i == n - 1 && m_positions[i] == 1.0) continue;
    colors.push_back(ToArgb(alpha, m_colors[i]));
    positions.push_back(static_cast<REAL>(m_positions[i]));
  }
  colors.push_back(ToArgb(alpha, m_colors[n - 1]));
  positions.push_back(1.0f);
}

void CGradientPack::GetLinearLayout(const RECT& rect, double angle, POINT& p1, POINT& p2, RECT& fill) {
  // An angle that is no finite number (a damaged drawing) runs straight down.
  if (!std::isfinite(angle)) angle = 0;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // The axis reaches one pixel beyond each side, so that antialiased edges get full colour.
  const double w = width + 2;
  const double h = height + 2;
  const double cx = rect.left - 1 + w / 2;
  const double cy = rect.top - 1 + h / 2;
  const double e = std::fmod(std::fmod(angle + 270, 360) + 360, 360);
  double k;
  double l;
  if (e == 180) {
    k = -w / 2;
    l = 0;
  } else if (e == 0) {
    k = w / 2;
    l = 0;
  } else {
    double n;
    double m;
    if (e < 90) {
      n = w / 2;
      m = h / 2;
    } else if (e < 180) {
      n = -w / 2;
      m = h / 2;
    } else if (e <= 270) {
      n = -w / 2;
      m = -h / 2;
    } else {
      n = w / 2;
      m = -h / 2;
    }
    // The axis ends where the perpendicular through that corner meets it.
    const double t = std::tan(e * kPi / 180);
    const double o = std::tan((e + 90) * kPi / 180);
    k = (m - n * o) / (t - o);
    l = k * t;
  }
  p1 = POINT{static_cast<LONG>(cx + k), static_cast<LONG>(cy + l)};
  p2 = POINT{static_cast<LONG>(cx - k), static_cast<LONG>(cy - l)};
  const LONG x0 = std::min({rect.left, p1.x, p2.x});
  const LONG y0 = std::min({rect.top, p1.y, p2.y});
  fill = RECT{x0, y0, std::max({x0 + width, p1.x, p2.x}), std::max({y0 + height, p1.y, p2.y})};
}

void CGradientPack::GetRadialLayout(const RECT& rect, double centerX, double centerY, int& x, int& y, int& side,
                                    POINT& center) {
  // A centre that is no number (a damaged drawing) is the middle; clamping would keep it.
  const double cx = std::isnan(centerX) ? 0 : std::clamp(centerX, -100.0, 100.0);
  const double cy = std::isnan(centerY) ? 0 : std::clamp(centerY, -100.0, 100.0);
  const double width = rect.right - rect.left;
  const double height = rect.bottom - rect.top;
  // The radius reaches the farthest corner; the margin keeps the outer colour visible there.
  const double dx = (std::fabs(cx) + 0.5) * width;
  const double dy = (std::fabs(cy) + 0.5) * height;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double margin = std::trunc(0.05 * r);
  x = static_cast<int>((cx + 0.5) * width + rect.left - r - margin);
  y = static_cast<int>((cy + 0.5) * height + rect.top - r - margin);
  side = static_cast<int>(2 * margin + 2 * r);
  center = POINT{static_cast<LONG>(x + side / 2.0), static_cast<LONG>(y + side / 2.0)};
}

void CGradientPack::PaintLinear(Graphics* graphics, const RECT& rect, double angle, int alpha) const {
  std::vector<ARGB> argb;
  std::vector<REAL> positions;
  GetPaintStops(static_cast<BYTE>(alpha & 0xFF), argb, positions);
  if (argb.empty() || !graphics) return;
  POINT p1;
  POINT p2;
  RECT fill;
  GetLinearLayout(rect, angle, p1, p2, fill);
  LinearGradientBrush brush(Point(p1.x, p1.y), Point(p2.x, p2.y), Color(argb.front()), Color(argb.back()));
  brush.SetWrapMode(WrapModeTile);
  std::vector<Color> colors(argb.begin(), argb.end());
  brush.SetInterpolationColors(colors.data(), positions.data(), static_cast<INT>(colors.size()));
  graphics->FillRectangle(&brush, static_cast<INT>(fill.left), static_cast<INT>(fill.top),
                          static_cast<INT>(fill.right - fill.left), static_cast<INT>(fill.bottom - fill.top));
}

void CGradientPack::PaintRadial(Graphics* graphics, const RECT& rect, int alpha) const {
  std::vector<ARGB> argb;
  std::vector<REAL> positions;
  GetPaintStops(static_cast<BYTE>(std::clamp(alpha, 0, 255)), argb, positions);
  if (argb.empty() || !graphics) return;
  int x;
  int y;
  int side;
  POINT center;
  GetRadialLayout(rect, m_centerX, m_centerY, x, y, side, center);
  GraphicsPath path;
  path.AddEllipse(x, y, side, side);
  PathGradientBrush brush(&path);
  brush.SetCenterPoint(Point(center.x, center.y));
  brush.SetCenterColor(Color(argb.back()));
  Color surround(argb.front());
  INT surroundCount = 1;
  brush.SetSurroundColors(&surround, &surroundCount);
  std::vector<Color> colors(argb.begin(), argb.end());
  brush.SetInterpolationColors(colors.data(), positions.data(), static_cast<INT>(colors.size()));
  GraphicsState state = graphics->Save();
  graphics->SetClip(Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), CombineModeIntersect);
  graphics->FillEllipse(&brush, x, y, side, side);
  graphics->Restore(state);
}

void CGradientPack::Paint(Graphics* graphics, const RECT& rect, int alpha) const {
  if (m_bRadial)
    PaintRadial(graphics, rect, alpha);
  else
    PaintLinear(graphics, rect, m_angle, alpha);
}

void CGradientPack::Paint(CDC* dc, const RECT& rect, int alpha) const {
  if (!dc || !dc->m_hDC) return;
  Graphics graphics(dc->m_hDC);
  Paint(&graphics, rect, alpha);
}

void CGradientPack::PaintLinear(CDC* dc, const RECT& rect, double angle, int alpha) const {
  if (!dc || !dc->m_hDC) return;
  Graphics graphics(dc->m_hDC);
  PaintLinear(&graphics, rect, angle, alpha);
}

void CGradientPack::PaintRadial(CDC* dc, const RECT& rect, int alpha) const {
  if (!dc || !dc->m_hDC) return;
  Graphics graphics(dc->m_hDC);
  PaintRadial(&graphics, rect, alpha);
}

HBITMAP CGradientPack::CreatePreview(int alpha) const {
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 32);
  HDC memory = bitmap ? ::CreateCompatibleDC(screen) : nullptr;
  ::ReleaseDC(nullptr, screen);
  if (!bitmap) return nullptr;
  if (!memory) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  RECT square{0, 0, 32, 32};
  ::FillRect(memory, &square, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  {
    Graphics graphics(memory);
    Paint(&graphics, square, alpha);
  }
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
  return bitmap;
}
