// Presenting windows with a screen: one Qt widget per top-level window shows the window's
// backing image with its children and frames, and turns Qt's input into queued input.
// Nothing of the program runs inside a Qt event handler: input is queued, and changes made
// by the desktop (moving, sizing, closing, activation) are queued as actions.

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QAbstractEventDispatcher>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/text/FileNames.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dialog.h"
#include "platform/win/DragImage.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/ResourceImage.h"
#include "platform/win/ScrollBarDraw.h"
#include "platform/win/TextInput.h"
#include "platform/win/UiState.h"

using namespace ui;
using namespace ui::metrics;

namespace ui {

namespace {

// Paints the frame, caption, edges and scroll bars of one window, with its outer top-left corner
// at `at` in the composed image. It leaves the painter's pen, brush and font changed, so
// DrawWindowTree calls it between save and restore.
void DrawNonClient(QPainter& p, Window* w, QPoint at) {
  bool topLevel = !(w->style & WS_CHILD);
  CRect insets = NonClientInsets(w->style, w->exStyle, topLevel);
  QRect outer(at, QSize(w->rect.Width(), w->rect.Height()));
  if (insets.IsRectNull() && !(w->style & (WS_HSCROLL | WS_VSCROLL))) return;
  // The order of the tests matters: WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a
  // captioned window that can be sized matches all three conditions and must be caught by the
  // first.
  int frame = (w->style & WS_THICKFRAME)                                           ? kSizeFrame
              : ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) ? kFixedFrame
              : (w->style & WS_BORDER)                                          ? kBorder
                                                                                : 0;
  if (frame) {
    p.fillRect(outer, QColor(240, 240, 240));
    p.setPen(QColor(100, 100, 100));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size: a 100 by 50
    // window would get a 101 by 51 outline and lose its right and bottom lines to the clip.
    p.drawRect(outer.adjusted(0, 0, -1, -1));
  }
  // The whole mask is compared because WS_CAPTION is two bits; a plain test for nonzero would give
  // a title bar to a window that has just WS_BORDER.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int height = (w->exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
    QRect caption(at.x() + frame, at.y() + frame, w->rect.Width() - 2 * frame, height);
    p.fillRect(caption, w->ncActive ? QColor(153, 180, 209) : QColor(191, 205, 219));
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(std::max(9, height / 2));
    p.setFont(font);
    p.drawText(caption.adjusted(6, 0, -height, 0), Qt::AlignVCenter | Qt::AlignLeft,
               ToQString(w->text));
    if (w->style & WS_SYSMENU) {
      // QRect::right() is left + width - 1, hence the + 1. A caption starting at 0, 200 wide and
      // 20 high, has right() 199 and gets its close box on columns 180 to 199.
      QRect close(caption.right() - height + 1, caption.top(), height, height);
      p.drawLine(close.adjusted(6, 6, -6, -6).topLeft(), close.adjusted(6, 6, -6, -6).bottomRight());
      p.drawLine(close.adjusted(6, 6, -6, -6).topRight(), close.adjusted(6, 6, -6, -6).bottomLeft());
    }
  }
  if (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) {
    int edge = (w->exStyle & WS_EX_CLIENTEDGE) ? kClientEdge : kStaticEdge;
    // The insets include the edge, so stepping back by its width gives the ring around the client
    // area. With insets of 5 on all sides, an edge of 2 and a 100 by 50 window, the ring starts at
    // 3, 3 and measures 94 by 44.
    QRect inner(at.x() + insets.left - edge, at.y() + insets.top - edge,
                w->rect.Width() - insets.left - insets.right + 2 * edge, w->rect.Height() - insets.top - insets.bottom + 2 * edge);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(inner.adjusted(0, 0, -1, -1));
    if (edge > 1) {
      p.setPen(QColor(105, 105, 105));
      p.drawRect(inner.adjusted(1, 1, -2, -2));
    }
  }
  DrawWindowScrollBars(p, w, at);
}

// Paints a window and then its children, recursively. The clip parameter carries what the
// ancestors leave visible; setClipRect replaces the painter's clip instead of narrowing it, so the
// intersection has to be worked out here. An empty one ends the whole branch.
void DrawWindowTree(QPainter& p, Window* w, QPoint at, const QRect& clip) {
  QRect outer(at, QSize(w->rect.Width(), w->rect.Height()));
  QRect visible = clip & outer;
  if (visible.isEmpty()) return;
  p.save();
  p.setClipRect(visible);
  DrawNonClient(p, w, at);
  if (w->ownFrame && !w->frameImage->isNull()) p.drawImage(at, *w->frameImage);
  QPoint clientAt = at + QPoint(w->client.left, w->client.top);
  if (!w->image->isNull()) p.drawImage(clientAt, w->image);
  QRect clientClip = visible & QRect(clientAt, QSize(w->client.Width(), w->client.Height()));
  // Restored before the children are drawn: each child sets its own clip from clientClip, and must
  // not inherit the pen and font left by DrawNonClient.
  p.restore();
  // Transparent children (group boxes) lie under their siblings whatever their z-order.
  for (bool transparent : {true, false}) {
    // Walking the list backwards paints its first child last, so that child ends up on top of its
    // siblings.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      Window* c = Find(*it);
      // A hidden child is skipped together with everything below it, since the recursion never
      // enters it.
      if (!c || !(c->style & WS_VISIBLE) || ((c->exStyle & WS_EX_TRANSPARENT) != 0) != transparent) continue;
      DrawWindowTree(p, c, clientAt + QPoint(c->rect.left, c->rect.top), clientClip);
    }
  }
}

}  // namespace

// Builds the complete picture of a top-level window anew on each call; WindowWidget::paintEvent
// and PlatformComposeWindow both get their pixels here. An unknown handle gives a null image. The
// size is at least 1 by 1, because a QPainter cannot work on an empty image.
QImage ComposeTopLevel(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return QImage();
  QImage image(std::max(1, w->rect.Width()), std::max(1, w->rect.Height()), QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  QPainter p(&image);
  DrawWindowTree(p, w, QPoint(0, 0), image.rect());
  PlatformCaret caret = PlatformCaretState();
  if (caret.visible && TopLevelOf(caret.owner) == hwnd) {
    Window* owner = Find(caret.owner);
    CPoint o = ClientOrigin(owner);
    CPoint t = WindowOrigin(w);
    // Screen coordinates become image coordinates by subtracting the window's origin. With the
    // window at 100, 100, the owner's client area at 108, 130 and the caret at 5, 10 inside it,
    // the caret is drawn at 13, 40.
    QRect clientRect(o.x - t.x, o.y - t.y, owner->client.Width(), owner->client.Height());
    QRect r(o.x - t.x + caret.rect.left, o.y - t.y + caret.rect.top, caret.rect.right - caret.rect.left,
            caret.rect.bottom - caret.rect.top);
    p.setClipRect(clientRect);
    // Difference with white inverts what lies underneath, so the caret shows on dark and light
    // text areas: a channel of 240 becomes 15, and 0 becomes 255.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(r, Qt::white);
  }
  // The caret's clip and composition mode must be undone first, or the drag image would be cut to
  // the caret owner's client area and blended as a difference.
  p.setClipping(false);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  PaintDragImage(p, hwnd);
  return image;
}

namespace {

// Translates a Qt key into a virtual key, or 0 when there is none, in which case Key posts just
// the text. Qt reports the shifted symbol, while a virtual key names the physical key, so symbols
// go back to their key on a US layout: Shift+2 arrives as Key_At and gives '2'.
UINT VirtualKeyOf(const QKeyEvent* e) {
  int key = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Ctrl+Pause is the break key and has a virtual key of its own.
    case Qt::Key_Pause: return (e->modifiers() & Qt::ControlModifier) ? VK_CANCEL : VK_PAUSE;
    case Qt::Key_Cancel: return VK_CANCEL;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Menu: return VK_APPS;
    // The keypad has separate virtual keys for its operators; the same symbol typed on the main
    // block maps to the key that bears it, so '*' there is the '8' key.
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

// Maps system cursor ids to Qt's shapes. Ids not listed, 32512 among them, get the arrow.
Qt::CursorShape ShapeOf(HCURSOR cursor) {
  switch (GetCursorResourceId(cursor)) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

// A cursor of the program's resources with its hot spot.
bool ResourceCursor(UINT id, QCursor* cursor) {
  QImage image;
  POINT hot{0, 0};
  // On failure *cursor stays as it was, so the caller can go on to its next choice.
  if (!LoadResourceImage(RT_CURSOR, id, &image, &hot)) return false;
  *cursor = QCursor(QPixmap::fromImage(image), hot.x, hot.y);
  return true;
}

// The widget keeps the window's handle, not a pointer, and its queued actions capture that handle
// by value. They must not capture the widget itself, which may be gone by the time an action runs.
class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_hwnd(hwnd) {
    // Without tracking, Qt sends move events just while a button is held, and the program would
    // get no WM_MOUSEMOVE for plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Tells Qt not to clear the background before paintEvent, which lays the composed image over
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
  }

  // True while QtPresenter itself changes the widget. Geometry and the window-state branch of
  // changeEvent then queue nothing; otherwise the program's own change would come back to it as if
  // the user had made it.
  bool placing = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, ComposeTopLevel(m_hwnd));
  }
  // Refusing Qt's focus change lets Tab and Shift+Tab arrive in keyPressEvent like other keys.
  bool focusNextPrevChild(bool) override { return false; }

  void mousePressEvent(QMouseEvent* e) override { Button(e, true); }
  // Qt delivers the second press of a double click here instead of as a press; it is queued as an
  // ordinary button-down message.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override { Button(e, false); }
  void mouseMoveEvent(QMouseEvent* e) override {
    Sync(e->modifiers());
    PlatformPostMouse(WM_MOUSEMOVE, Global(e->globalPosition()));
  }
  void wheelEvent(QWheelEvent* e) override {
    Sync(e->modifiers());
    int delta = e->angleDelta().y();
    if (delta) PlatformPostWheel(Global(e->globalPosition()), delta);
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override {
    // A held key can arrive as repeated release and press pairs. Dropping the repeated releases
    // makes it a run of key-downs with one key-up at the end.
    if (!e->isAutoRepeat()) Key(e, false);
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    QString preedit = e->preeditString();
    if (preedit != m_preedit || !e->commitString().isEmpty()) {
      // The caret within the composition defaults to its end, unless the input method names a
      // position. The composition is posted before the committed text, so on a commit the program
      // first learns the new preedit state, usually empty, and then gets the characters.
      int cursor = static_cast<int>(preedit.size());
      for (const QInputMethodEvent::Attribute& a : e->attributes())
        if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
      m_preedit = preedit;
      PlatformPostComposition(preedit.toStdU16String(), cursor);
    }
    QString text = e->commitString();
    if (!text.isEmpty()) PlatformPostText(text.toStdU16String());
  }
  // The input method puts its candidates by the caret.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query != Qt::ImCursorRectangle) return QWidget::inputMethodQuery(query);
    PlatformCaret caret = PlatformCaretState();
    if (!caret.owner || TopLevelOf(caret.owner) != m_hwnd) return QWidget::inputMethodQuery(query);
    POINT origin{caret.rect.left, caret.rect.top};
    ClientToScreen(caret.owner, &origin);
    QPoint local = mapFromGlobal(QPoint(origin.x, origin.y));
    return QRect(local, QSize(std::max<LONG>(1, caret.rect.right - caret.rect.left), caret.rect.bottom - caret.rect.top));
  }
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps the widget open. The program decides when it handles SC_CLOSE, and
    // may refuse.
    e->ignore();
    HWND hwnd = m_hwnd;
    Queue([hwnd] { SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); });
  }
  // Local files dragged from the desktop: the window under the drop that accepts files gets
  // them (found when the drop is taken from the queue).
  void dragEnterEvent(QDragEnterEvent* e) override { OfferFiles(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { OfferFiles(e); }
  void dropEvent(QDropEvent* e) override {
    const POINT at = Global(mapToGlobal(e->position()));
    // Registered drop hooks come first and get the raw URI list; the WM_DROPFILES style of
    // delivery below is tried just when they do not take the point.
    if (const PlatformDesktopDropHooks& hooks = PlatformDesktopDrops(); hooks.accepts && hooks.drop && hooks.accepts(at) &&
                                                                         e->mimeData() && e->mimeData()->hasUrls()) {
      e->acceptProposedAction();
      const QByteArray list = e->mimeData()->data("text/uri-list");
      std::string uris(list.constData(), static_cast<size_t>(list.size()));
      // The hook is copied because the action runs later, from the queue, and should not depend on
      // the hooks structure still holding it.
      auto drop = hooks.drop;
      PlatformPostAction([drop, at, uris = std::move(uris)] { drop(at, uris); });
      return;
    }
    std::vector<CString> files = LocalFiles(e->mimeData());
    if (files.empty() || !AcceptsDroppedFiles(m_hwnd)) {
      e->ignore();
      return;
    }
    e->acceptProposedAction();
    PlatformPostDrop(Global(mapToGlobal(e->position())), std::move(files));
  }
  void resizeEvent(QResizeEvent*) override {
    KeepFrameOnScreen();
    Geometry();
  }
  void moveEvent(QMoveEvent*) override {
    KeepFrameOnScreen();
    Geometry();
  }
  void showEvent(QShowEvent* e) override {
    m_shownAt.start();
    QWidget::showEvent(e);
    // The desktop's frame may come only after the window shows.
    QTimer::singleShot(50, this, [this] { KeepFrameOnScreen(); });
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange && !placing && !isMinimized()) {
      // Brought back from the task bar.
      HWND hwnd = m_hwnd;
      Queue([hwnd] {
        if (Window* w = Find(hwnd); w && (w->style & WS_MINIMIZE)) ShowWindow(hwnd, SW_RESTORE);
      });
    }
    // The activation state is read now, but compared with the program's state when the action
    // runs. A window that loses activation to another window of the program queues an action that
    // changes nothing; the window gaining it makes the switch.
    if (e->type() == QEvent::ActivationChange) {
      HWND hwnd = m_hwnd;
      bool active = isActiveWindow();
      bool appActive = QApplication::activeWindow() != nullptr;
      Queue([hwnd, active, appActive] {
        State& s = S();
        if (appActive != s.appActive) {
          s.appActive = appActive;
          // The list is copied because a handler of WM_ACTIVATEAPP may create or destroy top-level
          // windows while the loop runs.
          for (HWND t : std::vector<HWND>(s.topLevels)) SendMessage(t, WM_ACTIVATEAPP, appActive ? TRUE : FALSE, 0);
        }
        if (active && Find(hwnd) && s.active != hwnd) SetActiveWindow(hwnd);
        if (!appActive && s.active) SetActiveWindow(nullptr);
      });
    }
    QWidget::changeEvent(e);
  }
  void leaveEvent(QEvent*) override {
    HWND hwnd = m_hwnd;
    Queue([hwnd] {
      State& s = S();
      // Leave tracking is one-shot: the request is cleared once WM_MOUSELEAVE is posted. While a
      // window holds the capture nothing is posted, as it still receives the mouse outside its
      // bounds.
      if (s.trackLeave && TopLevelOf(s.trackLeave) == hwnd && !s.capture) {
        PostMessage(s.trackLeave, WM_MOUSELEAVE, 0, 0);
        s.trackLeave = nullptr;
      }
    });
  }

 private:
  static POINT Global(QPointF p) { return POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))}; }
  static void Sync(Qt::KeyboardModifiers m) {
    SyncPendingModifiers(m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
  }
  static std::vector<CString> LocalFiles(const QMimeData* data) {
    std::vector<CString> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) {
        const QByteArray name = QFile::encodeName(url.toLocalFile());
        files.push_back(ProgramFileName(name.constData(), static_cast<size_t>(name.size())));
      }
    return files;
  }
  void OfferFiles(QDragMoveEvent* e) {
    const PlatformDesktopDropHooks& hooks = PlatformDesktopDrops();
    const bool registered = hooks.accepts && hooks.accepts(Global(mapToGlobal(e->position())));
    // The answer is given at once, inside the handler, since Qt reads it on return. The files must
    // be local ones; a drag of web links alone is refused.
    if ((registered || AcceptsDroppedFiles(m_hwnd)) && !LocalFiles(e->mimeData()).empty())
      e->acceptProposedAction();
    else
      e->ignore();
  }
  static void Queue(std::function<void()> action) {
    InputEvent e;
    e.kind = InputEvent::Action;
    e.time = PlatformInputTime();
    e.action = std::move(action);
    PostInput(std::move(e));
  }
  void Button(QMouseEvent* e, bool down) {
    Sync(e->modifiers());
    UINT message;
    switch (e->button()) {
      case Qt::LeftButton: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
      case Qt::RightButton: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
      case Qt::MiddleButton: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
      default: return;
    }
    PlatformPostMouse(message, Global(e->globalPosition()));
  }
  void Key(QKeyEvent* e, bool down) {
    UINT vk = VirtualKeyOf(e);
    // A key without a virtual key, such as an accented letter, still delivers its text on the
    // press; its release has nothing to report.
    if (!vk) {
      if (down && !e->text().isEmpty()) PlatformPostText(e->text().toStdU16String());
      return;
    }
    QString text = down ? e->text() : QString();
    PlatformPostKey(vk, down, text.toStdU16String());
  }
  // Reports a move or resize made by the desktop. The comparison happens when the action runs:
  // late events for a position the program chose itself then match the window and end there,
  // instead of setting off another SetWindowPos.
  void Geometry() {
    if (placing || !isVisible()) return;
    QRect g = geometry();
    HWND hwnd = m_hwnd;
    Queue([hwnd, g] {
      Window* w = Find(hwnd);
      if (!w || w->parent) return;
      CRect now(WindowOrigin(w), w->rect.Size());
      if (now == CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height())) return;
      SetWindowPos(hwnd, nullptr, g.left(), g.top(), g.width(), g.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    });
  }

  // A window the desktop frames shows its whole frame, title bar first, on the work area of
  // its monitor when it opens (a dialog placed at the corner of a maximised owner would have
  // its title bar above the screen); later moves are the user's.
  void KeepFrameOnScreen() {
    if (!isWindow() || !isVisible() || (windowFlags() & Qt::FramelessWindowHint) || isMaximized() || isMinimized()) return;
    // The time limit separates opening from later moves: showEvent starts the clock, and a second
    // after it the position is left alone.
    if (!m_shownAt.isValid() || m_shownAt.elapsed() > 1000) return;
    QScreen* on = screen();
    if (!on) return;
    const QRect area = on->availableGeometry();
    const QRect frame = frameGeometry();
    int dx = 0, dy = 0;
    if (frame.right() > area.right()) dx = area.right() - frame.right();
    // The left and top checks run last, so they win when the frame is larger than the work area.
    // With an area from 0 to 1919 and a frame from 100 to 2100, dx is first -181, which would put
    // the left side at -81, and so becomes -100.
    if (frame.left() + dx < area.left()) dx = area.left() - frame.left();
    if (frame.bottom() > area.bottom()) dy = area.bottom() - frame.bottom();
    if (frame.top() + dy < area.top()) dy = area.top() - frame.top();
    // The move causes another moveEvent, which finds nothing left to correct and passes the new
    // position on through Geometry.
    if (dx || dy) move(pos() + QPoint(dx, dy));
  }

  HWND m_hwnd;
  QString m_preedit;
  QElapsedTimer m_shownAt;
};

class QtPresenter : public Presenter {
 public:
  // Creates the widget for an existing top-level window; hwnd must be found, as w is used
  // unchecked. Qt's parent is the owner's widget, so a missing owner presenter is made first,
  // which in turn does the same for the owner's own owner.
  explicit QtPresenter(HWND hwnd) {
    Window* w = Find(hwnd);
    Qt::WindowFlags flags = Qt::Window;
    QWidget* parent = nullptr;
    if ((w->style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    Window* owner = w->owner ? Find(TopLevelOf(w->owner)) : nullptr;
    // An owner still hidden (a frame making its floating palettes while it is created) gets its
    // widget now, so that the owned window is transient for it from the start.
    if (owner && owner != w && !owner->parent && !owner->presenter) owner->presenter = MakePresenter(owner->hwnd);
    if (owner && owner != w && owner->presenter) {
      // Owned windows stay above their owner: the desktop makes them transient for it.
      parent = static_cast<QtPresenter*>(owner->presenter.get())->m_widget;
      flags |= IsClass(hwnd, WC_DIALOG) && !(w->exStyle & WS_EX_TOOLWINDOW) ? Qt::Dialog : Qt::Tool;
    } else if (w->exStyle & WS_EX_TOOLWINDOW) {
      flags |= Qt::Tool;
    }
    if (w->exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    m_widget = new WindowWidget(hwnd, parent, flags);
    m_widget->setWindowTitle(ToQString(w->text));
    Place(CRect(WindowOrigin(w), w->rect.Size()));
  }
  ~QtPresenter() override { delete m_widget; }

  void Show(bool visible) override {
    // An owned window comes up on the desktop once its owner has: the desktop learns which
    // window it is transient for as it is mapped, and one mapped before its owner floats free
    // (a click on the owner would then cover it).
    QWidget* owner = m_widget->isWindow() ? m_widget->parentWidget() : nullptr;
    // A show held back here is made up for in Raise, which RaiseOwnedPresenters calls for visible
    // owned windows. Hiding the window in the meantime clears the flag, so it does not come up
    // later.
    m_waitsForOwner = visible && owner && !owner->isVisible() && !m_widget->isVisible();
    if (m_waitsForOwner) return;
    m_widget->placing = true;
    m_widget->setVisible(visible);
    m_widget->placing = false;
  }
  void Place(const CRect& r) override {
    QRect g(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
    // Returning on an equal geometry avoids needless desktop requests when a move that came from
    // the desktop is passed back down by SetWindowPos. Sizes are at least 1 by 1.
    if (m_widget->geometry() == g) return;
    m_widget->placing = true;
    m_widget->setGeometry(g);
    m_widget->placing = false;
  }
  void Refresh() override { m_widget->update(); }
  void SetTitle(const CString& text) override { m_widget->setWindowTitle(ToQString(text)); }
  void SetCursorShape(HCURSOR cursor) override {
    // The cases go from specific to general: no cursor hides the pointer, ids below the system
    // range are looked up in the program's resources, id 0 may be a cursor made at run time, and
    // the rest, including a resource that fails to load, goes through ShapeOf.
    UINT id = GetCursorResourceId(cursor);
    QCursor fromResource;
    if (!cursor)
      m_widget->setCursor(Qt::BlankCursor);
    else if (id < 32512 && ResourceCursor(id, &fromResource))
      m_widget->setCursor(fromResource);
    else if (const QImage* made = id ? nullptr : IconImage(cursor)) {
      const POINT hot = IconHotSpot(cursor);
      m_widget->setCursor(QCursor(QPixmap::fromImage(*made), hot.x, hot.y));
    } else
      m_widget->setCursor(ShapeOf(cursor));
  }
  void Activate() override {
    if (m_widget->isVisible() && !m_widget->isActiveWindow() && QGuiApplication::platformName() != "offscreen") {
      m_widget->raise();
      m_widget->activateWindow();
    }
  }
  void Minimize(bool minimized) override {
    // The flag keeps changeEvent from taking this state change for the user's restore and queueing
    // a ShowWindow.
    m_widget->placing = true;
    if (minimized)
      m_widget->showMinimized();
    else if (m_widget->isMinimized())
      m_widget->showNormal();
    m_widget->placing = false;
  }
  void Raise() override {
    if (m_waitsForOwner) Show(true);
    if (m_widget->isVisible()) m_widget->raise();
  }
  QWidget* Widget() const { return m_widget; }

 private:
  WindowWidget* m_widget;
  bool m_waitsForOwner = false;
};

}  // namespace

QWidget* PresentingWidget(HWND hwnd) {
  Window* w = Find(TopLevelOf(hwnd));
  return w && w->presenter ? static_cast<QtPresenter*>(w->presenter.get())->Widget() : nullptr;
}

std::unique_ptr<Presenter> MakePresenter(HWND hwnd) {
  // Widgets need a full QApplication; with a console or GUI-only application object there is no
  // presenter, and callers must cope with null.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return std::make_unique<QtPresenter>(hwnd);
}

// Marks the top-level window of w, since children have no widget of their own. Many marks between
// two calls of FlushPresenters cost one repaint.
void MarkPresenterDirty(Window* w) {
  if (!S().screen || !w) return;
  if (Window* top = Find(TopLevelOf(w->hwnd))) top->presenterDirty = true;
}

void RaiseOwnedPresenters(HWND owner) {
  // Back to front, so that the owned windows keep their order among themselves.
  const std::vector<HWND> tops = S().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = Find(*it);
    if (w && *it != owner && w->presenter && (w->style & WS_VISIBLE) && w->owner && TopLevelOf(w->owner) == owner)
      w->presenter->Raise();
  }
}

void FlushPresenters() {
  for (HWND t : S().topLevels) {
    Window* w = Find(t);
    if (w && w->presenter && w->presenterDirty) {
      w->presenterDirty = false;
      w->presenter->Refresh();
    }
  }
}

void ProcessScreenEvents() {
  // What was drawn shows even while input keeps the queue busy (a drag's feedback).
  FlushPresenters();
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WakeScreenEvents() {
  if (QCoreApplication::instance())
    if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
}

void WaitForScreenEvents(int timeoutMs) {
  if (!QCoreApplication::instance()) return;
  // The timer has no handler; its firing is merely an event that ends the wait. A negative timeout
  // starts no timer and waits until something else happens, such as WakeScreenEvents.
  QTimer timer;
  if (timeoutMs >= 0) {
    timer.setSingleShot(true);
    timer.start(timeoutMs);
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RefreshAsyncModifiers() {
  if (!qGuiApp) return;
  State& s = S();
  // Queries the system for the keys as they are now, not as of Qt's last event. The helper touches
  // just the 0x80 "down" bit and leaves the other bits of each entry alone.
  Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  auto set = [&](UINT vk, bool down) {
    if (down)
      s.asyncKeys[vk] |= 0x80;
    else
      s.asyncKeys[vk] &= static_cast<BYTE>(~0x80);
  };
  set(VK_SHIFT, m & Qt::ShiftModifier);
  set(VK_CONTROL, m & Qt::ControlModifier);
  set(VK_MENU, m & Qt::AltModifier);
  Qt::MouseButtons b = QGuiApplication::mouseButtons();
  set(VK_LBUTTON, b & Qt::LeftButton);
  set(VK_RBUTTON, b & Qt::RightButton);
  set(VK_MBUTTON, b & Qt::MiddleButton);
}

POINT ScreenCursorPos() {
  QPoint p = QCursor::pos();
  return POINT{p.x(), p.y()};
}

void MoveScreenCursor(POINT pt) { QCursor::setPos(pt.x, pt.y); }

void SyncPendingModifiers(bool shift, bool ctrl, bool alt) {
  State& s = S();
  auto set = [&](UINT generic, UINT left, bool down) {
    // When the generic key already agrees, nothing is touched, so a right-hand key recorded as
    // down by a real key event stays so. Qt's modifier flags do not tell sides, so a press learned
    // from them is booked on the left key.
    if (static_cast<bool>(s.pendingKeys[generic] & 0x80) == down) return;
    if (down) {
      s.pendingKeys[generic] |= 0x80;
      s.pendingKeys[left] |= 0x80;
    } else {
      s.pendingKeys[generic] &= static_cast<BYTE>(~0x80);
      s.pendingKeys[left] &= static_cast<BYTE>(~0x80);
    }
  };
  set(VK_SHIFT, VK_LSHIFT, shift);
  set(VK_CONTROL, VK_LCONTROL, ctrl);
  set(VK_MENU, VK_LMENU, alt);
}

// Moving or sizing a window with the mouse (SC_MOVE, SC_SIZE): the desktop does it for
// presented top-level windows; others follow the mouse here until the button is released.
void SystemMove(HWND hwnd, UINT command) {
  Window* w = Find(hwnd);
  if (!w) return;
  // The low four bits of the command name the edge or corner, the rest the command. 0xF008 is
  // SC_SIZE with 8, which the tests below read as right and bottom.
  bool sizing = (command & 0xFFF0) == SC_SIZE;
  UINT edge = command & 0x000F;
  if (w->presenter && !w->parent) {
    auto* presenter = static_cast<QtPresenter*>(w->presenter.get());
    if (QWindow* window = presenter->Widget()->windowHandle()) {
      Qt::Edges edges;
      if (edge == 1 || edge == 4 || edge == 7) edges |= Qt::LeftEdge;
      if (edge == 2 || edge == 5 || edge == 8) edges |= Qt::RightEdge;
      if (edge == 3 || edge == 4 || edge == 5) edges |= Qt::TopEdge;
      if (edge == 6 || edge == 7 || edge == 8) edges |= Qt::BottomEdge;
      // A false result means the platform cannot do it, and the loop below takes over.
      if (sizing ? window->startSystemResize(edges) : window->startSystemMove()) return;
    }
  }
  POINT start;
  GetCursorPos(&start);
  CRect from = w->rect;
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  for (;;) {
    MSG msg;
    // GetMessage has taken WM_QUIT out of the queue; posting it again lets the outer message loop
    // end too.
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_CAPTURECHANGED || GetCapture() != hwnd) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      SetWindowPos(hwnd, nullptr, from.left, from.top, from.Width(), from.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      // Offsets are measured from the starting point and applied to the starting rectangle, so
      // rounding or refused steps do not add up. Dragging corner 8 of a 100 by 50 window from 200,
      // 200 to 215, 195 gives 115 by 45.
      int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
      CRect r = from;
      if (!sizing) {
        r.OffsetRect(dx, dy);
      } else {
        if (edge == 1 || edge == 4 || edge == 7) r.left += dx;
        if (edge == 2 || edge == 5 || edge == 8) r.right += dx;
        if (edge == 3 || edge == 4 || edge == 5) r.top += dy;
        if (edge == 6 || edge == 7 || edge == 8) r.bottom += dy;
      }
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace ui

QImage PlatformComposeWindow(HWND topLevel) { return ComposeTopLevel(topLevel); }
