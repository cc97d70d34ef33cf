// The menu window of menus with owner-drawn items or columns: laid out from the items' sizes,
// drawn by the owner through WM_DRAWITEM (the whole item once, then each change of highlight),
// tracked with the mouse and the arrow keys.

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Input.h"
#include "platform/win/MenuOwnerDraw.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace ui {

namespace {

constexpr int kSeparatorHeight = 8;
constexpr int kTextItemHeight = 20;

QString Text(const CString& text) { return QString::fromLocal8Bit(text.GetString()); }

SIZE TextItemSize(const MenuWindowItem& item) {
  if (item.flags & MF_SEPARATOR) return SIZE{0, kSeparatorHeight};
  return SIZE{static_cast<LONG>(8 * item.text.GetLength() + 16), kTextItemHeight};
}

QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

bool MenuItemSelectable(const MenuWindowItem& item) {
  return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

MenuWindowLayout LayOutMenuWindow(const std::vector<MenuWindowItem>& items) {
  MenuWindowLayout layout;
  const int check = GetSystemMetrics(SM_CXMENUCHECK);
  int x = 0, y = 0, columnWidth = 0, height = 0;
  size_t columnStart = 0;
  auto closeColumn = [&](size_t end) {
    for (size_t i = columnStart; i < end; ++i) layout.rects[i].right = layout.rects[i].left + columnWidth;
    x += columnWidth;
    height = std::max(height, y);
    columnWidth = 0;
    y = 0;
    columnStart = end;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuWindowItem& item = items[i];
    if (i > 0 && (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) closeColumn(i);
    const SIZE size = (item.flags & MF_OWNERDRAW) ? item.measured : TextItemSize(item);
    const int w = std::max(0, static_cast<int>(size.cx) + check);
    const int h = std::max(0, static_cast<int>(size.cy));
    layout.rects.push_back(RECT{x, y, x + w, y + h});
    columnWidth = std::max(columnWidth, w);
    y += h;
  }
  closeColumn(items.size());
  layout.size = SIZE{x, height};
  return layout;
}

void DrawMenuWindowItem(QImage& image, HMENU menu, HWND owner, const MenuWindowItem& item, const RECT& rect,
                        UINT action, bool selected) {
  const bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
  if (!(item.flags & MF_OWNERDRAW)) {
    QPainter painter(&image);
    const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    painter.fillRect(r, FromColorRef(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU)));
    if (item.flags & MF_SEPARATOR) {
      painter.setPen(FromColorRef(GetSysColor(COLOR_BTNSHADOW)));
      painter.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
      return;
    }
    painter.setPen(FromColorRef(GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
    QString text = Text(item.text);
    text.remove(QLatin1Char('&'));
    painter.drawText(r.adjusted(GetSystemMetrics(SM_CXMENUCHECK) + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text.section(QLatin1Char('\t'), 0, 0));
    return;
  }
  HDC dc = PlatformCreateImageDC(&image);
  SetBkColor(dc, GetSysColor(COLOR_MENU));
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  UINT state = 0;
  if (selected) state |= ODS_SELECTED;
  if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
  if (grayed) state |= ODS_GRAYED;
  DRAWITEMSTRUCT dis{ODT_MENU, 0, item.id, action, state, reinterpret_cast<HWND>(menu), dc, rect, item.data};
  SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  DeleteDC(dc);
}

int MenuWindowStep(const std::vector<MenuWindowItem>& items, const MenuWindowLayout& layout, int current, UINT vk) {
  const int n = static_cast<int>(items.size());
  auto selectable = [&](int i) { return i >= 0 && i < n && MenuItemSelectable(items[static_cast<size_t>(i)]); };
  if (vk == VK_DOWN || vk == VK_UP) {
    const int step = vk == VK_DOWN ? 1 : -1;
    int i = current < 0 ? (step > 0 ? -1 : n) : current;
    for (int tries = 0; tries < n; ++tries) {
      i = ((i + step) % n + n) % n;
      if (selectable(i)) return i;
    }
    return current;
  }
  if (vk != VK_LEFT && vk != VK_RIGHT) return current;
  if (current < 0) return MenuWindowStep(items, layout, current, VK_DOWN);
  // The nearest selectable item of the next column that way, by its middle's height.
  const RECT& from = layout.rects[static_cast<size_t>(current)];
  const int middle = (from.top + from.bottom) / 2;
  int best = current, bestColumn = INT_MAX, bestDistance = INT_MAX;
  for (int i = 0; i < n; ++i) {
    if (!selectable(i)) continue;
    const RECT& r = layout.rects[static_cast<size_t>(i)];
    const int dx = vk == VK_RIGHT ? r.left - from.left : from.left - r.left;
    if (dx <= 0) continue;
    const int distance = std::abs((r.top + r.bottom) / 2 - middle);
    if (dx < bestColumn || (dx == bestColumn && distance < bestDistance)) {
      best = i;
      bestColumn = dx;
      bestDistance = distance;
    }
  }
  return best;
}

namespace {

class MenuWindow : public QWidget {
 public:
  MenuWindow(HMENU menu, HWND owner, const std::vector<MenuWindowItem>& items)
      : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_menu(menu), m_owner(owner), m_items(items),
        m_layout(LayOutMenuWindow(items)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QSize inner(std::max<LONG>(1, m_layout.size.cx), std::max<LONG>(1, m_layout.size.cy));
    m_image = QImage(inner, QImage::Format_RGB32);
    m_image.fill(FromColorRef(GetSysColor(COLOR_MENU)));
    for (size_t i = 0; i < m_items.size(); ++i)
      DrawMenuWindowItem(m_image, m_menu, m_owner, m_items[i], m_layout.rects[i], ODA_DRAWENTIRE, false);
    setFixedSize(inner + QSize(2 * kBorder, 2 * kBorder));
  }

  UINT Run(QPoint at) {
    // Kept inside the work area of the screen at that point.
    if (QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : QGuiApplication::primaryScreen()) {
      const QRect work = screen->availableGeometry();
      at.setX(std::max(work.left(), std::min(at.x(), work.right() + 1 - width())));
      at.setY(std::max(work.top(), std::min(at.y(), work.bottom() + 1 - height())));
    }
    move(at);
    show();
    setFocus();
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    hide();
    return m_chosen;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(GetSysColor(COLOR_BTNSHADOW)));
    painter.drawImage(kBorder, kBorder, m_image);
  }
  void mouseMoveEvent(QMouseEvent* event) override { Highlight(ItemAt(event->position().toPoint())); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const int i = ItemAt(event->position().toPoint());
    if (i >= 0 && MenuItemSelectable(m_items[static_cast<size_t>(i)])) Choose(i);
  }
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up: Highlight(MenuWindowStep(m_items, m_layout, m_selected, VK_UP)); break;
      case Qt::Key_Down: Highlight(MenuWindowStep(m_items, m_layout, m_selected, VK_DOWN)); break;
      case Qt::Key_Left: Highlight(MenuWindowStep(m_items, m_layout, m_selected, VK_LEFT)); break;
      case Qt::Key_Right: Highlight(MenuWindowStep(m_items, m_layout, m_selected, VK_RIGHT)); break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (m_selected >= 0) Choose(m_selected);
        break;
      case Qt::Key_Escape: Finish(); break;
      default: break;
    }
  }
  void hideEvent(QHideEvent*) override { Finish(); }

 private:
  static constexpr int kBorder = 1;

  int ItemAt(QPoint p) const {
    const int x = p.x() - kBorder, y = p.y() - kBorder;
    for (size_t i = 0; i < m_layout.rects.size(); ++i) {
      const RECT& r = m_layout.rects[i];
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
    }
    return -1;
  }
  // Grayed items never take the highlight; each change redraws the two items concerned.
  void Highlight(int i) {
    if (i >= 0 && !MenuItemSelectable(m_items[static_cast<size_t>(i)])) i = -1;
    if (i == m_selected) return;
    const int old = m_selected;
    m_selected = i;
    if (old >= 0)
      DrawMenuWindowItem(m_image, m_menu, m_owner, m_items[static_cast<size_t>(old)], m_layout.rects[static_cast<size_t>(old)],
                         ODA_SELECT, false);
    if (i >= 0)
      DrawMenuWindowItem(m_image, m_menu, m_owner, m_items[static_cast<size_t>(i)], m_layout.rects[static_cast<size_t>(i)],
                         ODA_SELECT, true);
    update();
  }
  void Choose(int i) {
    m_chosen = m_items[static_cast<size_t>(i)].id;
    Finish();
  }
  void Finish() {
    if (m_loop) m_loop->quit();
  }

  HMENU m_menu;
  HWND m_owner;
  std::vector<MenuWindowItem> m_items;
  MenuWindowLayout m_layout;
  QImage m_image;
  int m_selected = -1;
  UINT m_chosen = 0;
  QEventLoop* m_loop = nullptr;
};

}  // namespace

UINT TrackMenuWindow(HMENU menu, HWND owner, const std::vector<MenuWindowItem>& items, POINT at, UINT flags) {
  MenuWindow window(menu, owner, items);
  QPoint where(at.x, at.y);
  if (flags & TPM_CENTERALIGN) where.rx() -= window.width() / 2;
  if (flags & TPM_RIGHTALIGN) where.rx() -= window.width();
  if (flags & TPM_VCENTERALIGN) where.ry() -= window.height() / 2;
  if (flags & TPM_BOTTOMALIGN) where.ry() -= window.height();
  return window.Run(where);
}

}  // namespace ui
