// Tool tips: a pop-up window that shows the text of the tool under the mouse after a delay.
// The tools' windows pass their mouse messages on (TTM_RELAYEVENT); a tool whose text is a
// call back asks the tool's window each time it shows (TTN_NEEDTEXTA, then TTN_NEEDTEXTW
// when the first answer gave nothing).

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/StringConversion.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"

namespace ui {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  CString text;
  bool callback = false;
  UINT stringId = 0;
  LPARAM lParam = 0;
};

class ToolTip : public Control {
 public:
  using Control::Control;

  void Build() {
    label = new QLabel;
    label->setMargin(3);
    label->setTextFormat(Qt::PlainText);
    SetWidget(label);
  }

  int Index(const TOOLINFOA* info) const {
    if (!info) return -1;
    for (size_t i = 0; i < tools.size(); ++i)
      if (tools[i].hwnd == info->hwnd && tools[i].id == info->uId) return static_cast<int>(i);
    return -1;
  }

  void Take(Tool& tool, const TOOLINFOA* info) {
    tool.flags = info->uFlags;
    tool.hwnd = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    tool.lParam = info->lParam;
    SetText(tool, info);
  }

  static void SetText(Tool& tool, const TOOLINFOA* info) {
    tool.callback = info->lpszText == LPSTR_TEXTCALLBACKA;
    tool.stringId = 0;
    tool.text.Empty();
    tool.instance = info->hinst;
    if (tool.callback) return;
    if (info->lpszText && IS_INTRESOURCE(info->lpszText))
      tool.stringId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info->lpszText));
    else if (info->lpszText)
      tool.text = info->lpszText;
  }

  // The tool under a point of a window (client coordinates).
  int ToolAt(HWND hwnd, POINT pt) const {
    for (size_t i = 0; i < tools.size(); ++i) {
      const Tool& t = tools[i];
      if (t.flags & TTF_IDISHWND) {
        auto window = reinterpret_cast<HWND>(t.id);
        if (window == hwnd || IsChild(window, hwnd)) return static_cast<int>(i);
      } else if (t.hwnd == hwnd && pt.x >= t.rect.left && pt.x < t.rect.right && pt.y >= t.rect.top &&
                 pt.y < t.rect.bottom) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  CString TextOf(int index) {
    Tool& t = tools[static_cast<size_t>(index)];
    if (t.stringId) {
      const char* s = AfxFindString(t.stringId);
      return CString(s ? s : "");
    }
    if (!t.callback) return t.text;
    // The narrow question first; a window that answers only the wide one is asked that.
    CString text = AskText<NMTTDISPINFOA>(t, TTN_NEEDTEXTA);
    if (!text.IsEmpty() || !IsWindow(hwnd) || !t.callback) return text;
    return AskText<NMTTDISPINFOW>(t, TTN_NEEDTEXTW);
  }

  static CString FromAnswer(const char* s) { return CString(s); }
  static CString FromAnswer(const WCHAR* s) { return WideToCString(s, CP_ACP); }

  // Sends TTN_NEEDTEXTA or W for a call-back tool; the answer is a string id, a pointer
  // or the buffer, and is kept for later when TTF_DI_SETITEM says so.
  template <typename Info>
  CString AskText(Tool& t, UINT code) {
    Info info{};
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = t.id;
    info.hdr.code = code;
    info.uFlags = t.flags;
    info.lParam = t.lParam;
    info.lpszText = info.szText;
    SendMessage(t.hwnd ? t.hwnd : GetParent(hwnd), WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    if (!IsWindow(hwnd)) return CString();
    CString text;
    if (info.hinst && info.lpszText && IS_INTRESOURCE(info.lpszText)) {
      const char* s = AfxFindString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)));
      text = s ? s : "";
    } else if (info.lpszText && !IS_INTRESOURCE(info.lpszText)) {
      text = FromAnswer(info.lpszText);
    }
    if (info.uFlags & TTF_DI_SETITEM) t.text = text, t.callback = false;
    return text;
  }

  void Show(int index, POINT screen) {
    if (!active || index < 0 || index >= static_cast<int>(tools.size())) return;
    CString text = TextOf(index);
    if (!IsWindow(hwnd) || text.IsEmpty()) return;
    QString q;
    AssignText(&q, text.GetString(), text.GetLength());
    if (!(StyleOf(hwnd) & TTS_NOPREFIX)) q = WithoutMnemonic(q);
    // Lines break where the text says only when a width is set, and wrap at that width.
    if (maxWidth < 0) q.replace(u'\n', u' ');
    label->setText(q);
    label->setWordWrap(maxWidth >= 0);
    QFontMetrics fm(label->font());
    QRect bounds = maxWidth >= 0 ? fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, q)
                                 : fm.boundingRect(QRect(0, 0, 10000, 100), Qt::TextSingleLine, q);
    int width = bounds.width() + 8, height = bounds.height() + 6;
    int x = screen.x, y = screen.y + 20;
    if (tools[static_cast<size_t>(index)].flags & TTF_CENTERTIP) x -= width / 2;
    SetWindowText(hwnd, text);
    shown = index;
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    NMHDR header{hwnd, tools[static_cast<size_t>(index)].id, TTN_SHOW};
    HWND target = tools[static_cast<size_t>(index)].hwnd;
    if (target) SendMessage(target, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    SetTimer(hwnd, kHideTimer, static_cast<UINT>(autoPop), nullptr);
  }

  void Hide() {
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kHideTimer);
    if (shown < 0) return;
    int was = shown;
    shown = -1;
    ShowWindow(hwnd, SW_HIDE);
    if (was < static_cast<int>(tools.size())) {
      NMHDR header{hwnd, tools[static_cast<size_t>(was)].id, TTN_POP};
      if (HWND target = tools[static_cast<size_t>(was)].hwnd) SendMessage(target, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
  }

  void Relay(const MSG* msg) {
    if (!msg || !active) return;
    switch (msg->message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE: {
        POINT client{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        if (msg->message == WM_NCMOUSEMOVE) ScreenToClient(msg->hwnd, &client);
        int tool = ToolAt(msg->hwnd, client);
        POINT screen = client;
        ClientToScreen(msg->hwnd, &screen);
        last = screen;
        if (tool == pressed) return;
        pressed = -1;
        if (tool == shown && shown >= 0) return;
        if (tool == pending) return;
        bool reshow = shown >= 0;
        Hide();
        pending = tool;
        if (tool >= 0) SetTimer(hwnd, kShowTimer, static_cast<UINT>(reshow ? reshowDelay : initial), nullptr);
        return;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN: {
        // A click puts the tip away until the mouse goes to another tool.
        POINT client{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        pressed = ToolAt(msg->hwnd, client);
        pending = -1;
        Hide();
        return;
      }
      case WM_MOUSELEAVE:
        pending = pressed = -1;
        Hide();
        return;
      default: return;
    }
  }

  void Paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    Render(0, COLOR_INFOBK, COLOR_INFOTEXT);
    EndPaint(hwnd, &ps);
  }

  QLabel* label = nullptr;
  std::vector<Tool> tools;
  bool active = true;
  int shown = -1, pending = -1, pressed = -1;
  POINT last{0, 0};
  int initial = 500, autoPop = 5000, reshowDelay = 100;
  int maxWidth = -1;
};

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<ToolTip>(hwnd);
    // A tip is a pop-up above everything; it never takes the activation.
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & ~WS_CHILD) | WS_POPUP | WS_BORDER));
    SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* t = ControlOf<ToolTip>(hwnd);
  if (!t) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (t->Common(message, wParam, lParam, &result)) return result;
  auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
  switch (message) {
    case WM_CREATE: t->Build(); return 0;
    case WM_PAINT: t->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_CTLCOLORSTATIC: return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        KillTimer(hwnd, kShowTimer);
        int tool = t->pending;
        t->pending = -1;
        t->Show(tool, t->last);
      } else if (wParam == kHideTimer) {
        t->pressed = t->shown;
        t->Hide();
      }
      return 0;
    case TTM_ACTIVATE:
      t->active = wParam != 0;
      if (!t->active) t->Hide();
      return 0;
    case TTM_SETDELAYTIME: {
      auto ms = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      switch (static_cast<int>(wParam)) {
        case TTDT_INITIAL: t->initial = ms < 0 ? 500 : ms; break;
        case TTDT_AUTOPOP: t->autoPop = ms < 0 ? 5000 : ms; break;
        case TTDT_RESHOW: t->reshowDelay = ms < 0 ? 100 : ms; break;
        default:
          t->initial = ms < 0 ? 500 : ms;
          t->autoPop = t->initial * 10;
          t->reshowDelay = t->initial / 5;
          break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return wParam == TTDT_AUTOPOP ? t->autoPop : wParam == TTDT_RESHOW ? t->reshowDelay : t->initial;
    case TTM_ADDTOOLA: {
      if (!info) return FALSE;
      int at = t->Index(info);
      if (at >= 0) {
        t->Take(t->tools[static_cast<size_t>(at)], info);
        return TRUE;
      }
      Tool tool;
      t->Take(tool, info);
      t->tools.push_back(tool);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      int at = t->Index(info);
      if (at < 0) return 0;
      if (t->shown == at) t->Hide();
      t->tools.erase(t->tools.begin() + at);
      t->shown = t->pending = t->pressed = -1;
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      int at = t->Index(info);
      if (at >= 0) t->tools[static_cast<size_t>(at)].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      int at = t->Index(info);
      if (at < 0) return 0;
      ToolTip::SetText(t->tools[static_cast<size_t>(at)], info);
      if (t->shown == at) t->Show(at, t->last);
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      int at = t->Index(info);
      if (at < 0) return FALSE;
      const Tool& tool = t->tools[static_cast<size_t>(at)];
      info->uFlags = tool.flags;
      info->rect = tool.rect;
      info->lParam = tool.lParam;
      info->hinst = tool.instance;
      return TRUE;
    }
    case TTM_GETTEXTA: {
      int at = t->Index(info);
      if (at < 0 || !info->lpszText) return 0;
      CString text = t->TextOf(at);
      int max = wParam ? static_cast<int>(wParam) : 80;
      int n = std::min(text.GetLength(), max - 1);
      std::memcpy(info->lpszText, text.GetString(), static_cast<size_t>(n));
      info->lpszText[n] = 0;
      return n;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t->tools.size());
    case TTM_RELAYEVENT: t->Relay(reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = t->maxWidth;
      t->maxWidth = static_cast<int>(static_cast<LONG>(lParam));
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return t->maxWidth;
    case TTM_POP: t->Hide(); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterToolTipClass() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = ToolTipProc;
  wc.lpszClassName = TOOLTIPS_CLASS;
  RegisterClass(&wc);
}

}  // namespace ui
