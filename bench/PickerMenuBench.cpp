// Opening the attribute pop-up menus to their first full paint, with a work area 1080 high:
// the pattern menu of 2048 items (half of them gradients) and the colour menu of a 256-entry
// palette, each beside QPainter drawing the same cells (frames, tiled pixmaps, gradients,
// text) into an image of the menu's size in the same run; and one change of highlight.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MainWindowBench.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "resources/MainWindowIds.h"

namespace {

constexpr int kItems = 2048;

struct World {
  CFrameWnd* owner = nullptr;
  CPackedDIB pattern;
  CGradientPack gradient;
  std::vector<CPackedItem> items;
  CPalette palette;
  QImage lastImage;
  std::vector<RECT> lastRects;
};

World& TheWorld() {
  static World* world = [] {
    EnsureBenchWidgets();
    auto* w = new World;
    w->owner = new CFrameWnd;
    w->owner->Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200));
    w->owner->m_bAutoMenuEnable = FALSE;
    // An 8 x 8 two-colour pattern and a two-stop gradient.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    for (int i = 0; i < 64; ++i) px[i] = ((i / 8 + i % 8) % 2) ? 0xFFFFFF : 0x336699;
    w->pattern.CreateFromBitmap(section);
    ::DeleteObject(section);
    w->gradient.m_positions.Add(0.0);
    w->gradient.m_positions.Add(1.0);
    w->gradient.m_colors.Add(RGB(255, 0, 0));
    w->gradient.m_colors.Add(RGB(0, 0, 255));
    w->items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      if (i % 2) w->items.emplace_back(&w->gradient, false);
      else w->items.emplace_back(&w->pattern, false);
    }
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
      log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    w->palette.CreatePalette(log);
    // The menus open at once: the responder looks at the painted window and dismisses it.
    PlatformSetPopupMenuResponder([w](const PlatformPopupMenuRequest& request) -> UINT {
      if (request.image) w->lastImage = *request.image;
      w->lastRects = request.itemRects;
      return 0;
    });
    return w;
  }();
  return *world;
}

// The same cells as QPainter draws them: frame, then a tiled pattern, a gradient or a colour.
double TimeQPainter(const std::vector<RECT>& rects, const QImage& size, int kindOf) {
  QImage image(size.size(), QImage::Format_RGB32);
  QImage tile(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, ((x + y) % 2) ? 0xFFFFFF : 0x336699);
  const QPixmap pixmap = QPixmap::fromImage(tile);
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor(240, 240, 240));
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  painter.setFont(font);
  painter.drawText(80, 11, "Fill Pattern");
  int k = 0;
  for (const RECT& r : rects) {
    const QRect cell(r.left - 1, r.top + 1, 15, r.bottom - r.top - 2);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    const QRect swatch = cell.adjusted(1, 1, -1, -1);
    if (kindOf == 0) {
      painter.fillRect(swatch, QColor(k % 256, 255 - k % 256, (k * 7) % 256));
    } else if (k % 2) {
      QLinearGradient g(swatch.topLeft(), swatch.bottomLeft());
      g.setColorAt(0, Qt::red);
      g.setColorAt(1, Qt::blue);
      painter.fillRect(swatch, g);
    } else {
      painter.drawTiledPixmap(swatch, pixmap);
    }
    ++k;
  }
  painter.end();
  return BenchSeconds(std::chrono::steady_clock::now() - start);
}

void PatternMenuOpen(benchmark::State& state) {
  World& w = TheWorld();
  RunAgainstBaseline(
      state, "menu_ms",
      [&] {
        const auto start = std::chrono::steady_clock::now();
        CPatternMenu patterns;
        patterns.Build(w.items.data(), kItems, IDS_FILL_PATTERN_TITLE, 44000);
        patterns.PickAtCursor(w.owner);
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      },
      [&] { return TimeQPainter(w.lastRects, w.lastImage, 1); });
}
BENCHMARK(PatternMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void ColorMenuOpen(benchmark::State& state) {
  World& w = TheWorld();
  RunAgainstBaseline(
      state, "menu_ms",
      [&] {
        const auto start = std::chrono::steady_clock::now();
        CColorMenu colors;
        colors.Build(&w.palette, IDS_FILL_COLOR_TITLE, 49000);
        colors.PickAtCursor(w.owner);
        return BenchSeconds(std::chrono::steady_clock::now() - start);
      },
      [&] { return TimeQPainter(w.lastRects, w.lastImage, 0); });
}
BENCHMARK(ColorMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

// One change of highlight: the item losing it and the one gaining it redrawn.
void PatternMenuHighlight(benchmark::State& state) {
  World& w = TheWorld();
  CPatternMenu patterns;
  patterns.Build(w.items.data(), kItems, IDS_FILL_PATTERN_TITLE, 44000);
  patterns.PickAtCursor(w.owner);
  QImage image = w.lastImage;
  HDC dc = PlatformCreateImageDC(&image);
  auto draw = [&](int position, bool selected) {
    DRAWITEMSTRUCT dis{ODT_MENU, 0, ::GetMenuItemID(patterns, position), ODA_SELECT, selected ? ODS_SELECTED : 0u,
                       reinterpret_cast<HWND>(patterns.GetSafeHmenu()), dc, w.lastRects[static_cast<size_t>(position)],
                       ::GetMenuItemData(patterns, static_cast<UINT>(position), MF_BYPOSITION)};
    ::SendMessage(w.owner->m_hWnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  };
  int a = 1, b = 2;  // a pattern and a gradient of the first column
  for (auto _ : state) {
    draw(a, false);
    draw(b, true);
    std::swap(a, b);
  }
  ::DeleteDC(dc);
}
BENCHMARK(PatternMenuHighlight)->Unit(benchmark::kMicrosecond);

}  // namespace
