// Owner-drawn menu items: measured by their owner, drawn by it into an image.

#include "platform/win/MenuOwnerDraw.h"

#include <QIcon>
#include <QPixmap>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"

namespace ui {

namespace {
HMENU g_measuring = nullptr;
}

void SetMeasuringMenu(HMENU menu) { g_measuring = menu; }
HMENU MeasuringMenu() { return g_measuring; }

QIcon OwnerDrawnIcon(HMENU menu, UINT id, ULONG_PTR data, SIZE size, HWND owner, bool enabled) {
  QImage image(std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy), QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  HDC dc = PlatformCreateImageDC(&image);
  DRAWITEMSTRUCT dis{ODT_MENU, 0, id, ODA_DRAWENTIRE, enabled ? 0u : ODS_GRAYED, reinterpret_cast<HWND>(menu), dc,
                     RECT{0, 0, size.cx, size.cy}, data};
  SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  DeleteDC(dc);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace ui
