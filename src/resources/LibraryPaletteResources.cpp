// The library palette's resources: its footer's template (342) and menu (132) in both
// languages, the footer's pictures (size marks, menu button, search icon) and the arrow badge
// of the item drag cursor (a 49 x 48 PNG), drawn here when first asked for.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <vector>

#include <cstdint>
#include <cstring>

#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/base/Resource.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/WindowStyles.h"
#include "resources/PixelCanvas.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/WindowStyles.h"
#include "resources/PixelCanvas.h"
#include "resources/LibrariesIds.h"
#include "resources/ProgramResources.h"

namespace {

std::vector<BYTE> DragBadge() {
  QImage image(49, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A white disc with a dark ring, holding an arrow that points up and left.
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    QPainterPath arrow;
    arrow.moveTo(14, 14);
    arrow.lineTo(32, 20);
    arrow.lineTo(25, 24);
    arrow.lineTo(34, 33);
    arrow.lineTo(31, 36);
    arrow.lineTo(22, 27);
    arrow.lineTo(19, 34);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 200));
    p.drawPath(arrow);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kInk = RGB(70, 70, 70);

// The small and large thumbnail marks: a picture frame with a hill.
std::vector<BYTE> SizeMark(int width, int height) {
  PixelCanvas canvas(width, height, kFace);
  canvas.Frame(0, 0, width - 1, height - 1, kInk);
  canvas.Line(1, height - 2, width / 2, height / 3, kInk);
  canvas.Line(width / 2, height / 3, width - 2, height - 2, kInk);
  return canvas.Dib24();
}

// The menu button: three lines and a down arrow, pressed when open.
std::vector<BYTE> MenuButton(bool open) {
  PixelCanvas canvas(44, 20, open ? RGB(205, 215, 230) : kFace);
  canvas.Frame(0, 0, 43, 19, open ? RGB(90, 110, 150) : RGB(160, 160, 160));
  for (int y : {6, 9, 12}) canvas.Line(10, y, 24, y, kInk);
  canvas.ArrowHead(33, 12, 0, 1, 4, kInk);
  return canvas.Dib24();
}

// The search box's magnifier, 16 x 16 with alpha, as an icon's top-down DIB.
std::vector<BYTE> SearchIcon() {
  constexpr int size = 16, header = 40;
  std::vector<BYTE> bytes(header + 4 * size * size, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
  put32(0, header);
  put32(4, size);
  put32(8, static_cast<std::uint32_t>(-size));
  bytes[12] = 1;
  bytes[14] = 32;
  put32(20, 4 * size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - 6, dy = y - 6, d = dx * dx + dy * dy;
      const bool ring = d >= 12 && d <= 25;
      const bool handle = x >= 9 && y >= 9 && x - y >= -1 && x - y <= 1 && x < 15;
      if (ring || handle) put32(header + 4 * static_cast<std::size_t>(y * size + x), 0xFF505050u);
    }
  return bytes;
}

#define VELLARA_V(style) (WS_VISIBLE | (style))
const DIALOG_RESOURCE_ITEM kFooterItems[] = {
    {"msctls_trackbar32", "", IDC_LIBRARY_SIZE_SLIDER, VELLARA_V(WS_TABSTOP | TBS_BOTH | TBS_NOTICKS), 0, 18, 10, 160, 11},
    {"Static", "", IDC_LIBRARY_LARGE_MARK, VELLARA_V(SS_BITMAP), 0, 179, 12, 11, 7},
    {"Static", "", IDC_LIBRARY_SMALL_MARK, VELLARA_V(SS_BITMAP), 0, 11, 12, 6, 4},
    {"Static", "", IDC_LIBRARY_MENU_BUTTON, VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 6, 22, 29, 12},
    {"Edit", "", IDC_LIBRARY_SEARCH, VELLARA_V(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL), 0, 40, 22, 107, 12},
    {"Static", "0 items", IDC_LIBRARY_ITEM_COUNT, VELLARA_V(SS_RIGHT | WS_GROUP), 0, 153, 26, 41, 11},
};
#undef VELLARA_V

void RegisterFooter(LANGID language, const char* font, WORD points, const char* countText) {
  std::vector<DIALOG_RESOURCE_ITEM> items(std::begin(kFooterItems), std::end(kFooterItems));
  items.back().text = countText;
  const DIALOG_RESOURCE footer{DS_SETFONT | WS_CHILD, 0, 0, 0, 208, 44, "", font, points, items.data(), static_cast<int>(items.size())};
  AfxRegisterDialog(language, IDD_LIBRARY_FOOTER, footer);
}

void RegisterMenu(LANGID language, const char* file, const char* newLibrary, const char* openLibrary, const char* rename) {
  const MENU_RESOURCE_ITEM items[] = {
      {0, MF_POPUP, 0, file},
      {1, 0, ID_LIBRARY_NEW, newLibrary},
      {1, 0, ID_LIBRARY_OPEN, openLibrary},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, 0, ID_LIBRARY_RENAME_ITEM, rename},
  };
  AfxRegisterMenu(language, IDR_LIBRARY_PALETTE, items, static_cast<int>(std::size(items)));
}

}  // namespace

void RegisterLibraryPaletteResources() {
  AfxRegisterResource("PNG", MAKEINTRESOURCE(IDR_LIBRARY_DRAG_BADGE), DragBadge);
  AfxRegisterBitmap(IDB_LIBRARY_SMALL_MARK, [] { return SizeMark(9, 7); });
  AfxRegisterBitmap(IDB_LIBRARY_LARGE_MARK, [] { return SizeMark(16, 12); });
  AfxRegisterBitmap(IDB_LIBRARY_MENU, [] { return MenuButton(false); });
  AfxRegisterBitmap(IDB_LIBRARY_MENU_OPEN, [] { return MenuButton(true); });
  AfxRegisterIcon(IDI_LIBRARY_SEARCH, SearchIcon);
  RegisterFooter(LANG_ENGLISH_US, "MS Shell Dlg", 8, "0 items");
  // Code page 932: "0 項目".
  RegisterFooter(LANG_JAPANESE_JP, "MS UI Gothic", 9, "0 \x8D\x80\x96\xDA");
  RegisterMenu(LANG_ENGLISH_US, "File", "New Library...", "Open Library...", "Rename Item");
  // "ファイル", "新しいライブラリ...", "ライブラリを開く...", "項目の名前の変更"
  RegisterMenu(LANG_JAPANESE_JP, "\x83t\x83@\x83" "C\x83\x8B", "\x90V\x82\xB5\x82\xA2\x83\x89\x83" "C\x83u\x83\x89\x83\x8A...",
               "\x83\x89\x83" "C\x83u\x83\x89\x83\x8A\x82\xF0\x8AJ\x82\xAD...",
               "\x8D\x80\x96\xDA\x82\xCC\x96\xBC\x91O\x82\xCC\x95\xCF\x8DX");
}
