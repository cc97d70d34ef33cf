// Static controls: texts, icons, bitmaps, etched lines, rectangles and frames, owner-drawn
// statics; clickable ones (SS_NOTIFY) tell their parent, the rest let the mouse through.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>

#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Icon.h"
#include "platform/win/Paint.h"
#include "platform/win/ResourceImage.h"

namespace ui {

namespace {

class Static : public Control {
 public:
  using Control::Control;

  DWORD Type() const { return StyleOf(hwnd) & SS_TYPEMASK; }

  void Build() {
    DWORD type = Type();
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
      auto* frame = new QFrame;
      frame->setFrameShape(type == SS_ETCHEDHORZ ? QFrame::HLine : type == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
      frame->setFrameShadow(QFrame::Sunken);
      SetWidget(frame);
      return;
    }
    if ((type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type == SS_OWNERDRAW) {
      SetWidget(nullptr);
      return;
    }
    SetWidget(new QLabel);
  }

  // "#123" in the text of an icon or bitmap static names its image resource.
  void LoadTemplateImage() {
    const CString& text = Find(hwnd)->text;
    if (text.GetLength() < 2 || text[0] != '#') return;
    UINT id = static_cast<UINT>(std::strtoul(text.GetString() + 1, nullptr, 10));
    if (Type() == SS_ICON) {
      if (HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id))) SetImage(IMAGE_ICON, icon);
    } else if (Type() == SS_BITMAP) {
      if (HBITMAP bitmap = LoadBitmapResource(id)) {
        SetImage(IMAGE_BITMAP, bitmap);
        ownedBitmap = bitmap;
      }
    }
  }

  HANDLE SetImage(UINT type, HANDLE handle) {
    HANDLE old = imageHandle;
    imageType = type;
    imageHandle = handle;
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
      const QImage* icon = IconImage(static_cast<HICON>(handle));
      image = icon ? *icon : QImage();
    } else {
      image = PlatformBitmapImage(static_cast<HBITMAP>(handle));
    }
    DWORD style = StyleOf(hwnd);
    // The control takes the image's size unless it centres the image.
    if (!image.isNull() && !(style & (SS_CENTERIMAGE | 0x40))) {
      SetWindowPos(hwnd, nullptr, 0, 0, image.width(), image.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Redraw();
    return old;
  }

  void Sync() {
    auto* label = dynamic_cast<QLabel*>(m_widget);
    if (!label) return;
    DWORD style = StyleOf(hwnd);
    DWORD type = Type();
    if (type == SS_ICON || type == SS_BITMAP) {
      label->setText(QString());
      label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
      label->setAlignment((style & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
      return;
    }
    QString text;
    const CString& t = Find(hwnd)->text;
    AssignText(&text, t.GetString(), t.GetLength());
    label->setText((style & SS_NOPREFIX) ? text : WithoutMnemonic(text));
    label->setTextFormat(Qt::PlainText);
    Qt::Alignment h = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(h | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DWORD type = Type();
    RECT r{};
    GetClientRect(hwnd, &r);
    if (type == SS_OWNERDRAW) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = ControlId(hwnd);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = r;
      if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
      static const int colors[] = {COLOR_WINDOWFRAME, COLOR_BTNSHADOW, COLOR_WINDOW};
      HBRUSH brush = GetSysColorBrush(colors[(type - SS_BLACKRECT) % 3]);
      if (type <= SS_WHITERECT) {
        FillRect(dc, &r, brush);
      } else {
        Render(WM_CTLCOLORSTATIC);
        FrameRect(dc, &r, brush);
      }
    } else {
      Sync();
      Render(WM_CTLCOLORSTATIC);
    }
    EndPaint(hwnd, &ps);
  }

  ~Static() override {
    if (ownedBitmap) DeleteObject(ownedBitmap);
  }

  HANDLE imageHandle = nullptr;
  UINT imageType = IMAGE_BITMAP;
  HBITMAP ownedBitmap = nullptr;
  QImage image;
};

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<Static>(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* s = ControlOf<Static>(hwnd);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (message == WM_ENABLE && (StyleOf(hwnd) & SS_NOTIFY)) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
  if ((s = ControlOf<Static>(hwnd)) == nullptr) return 0;
  if (s->Common(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE:
      s->Build();
      s->LoadTemplateImage();
      return 0;
    case WM_PAINT: s->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      s->Redraw();
      return r;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
      if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE: return reinterpret_cast<LRESULT>(s->SetImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(wParam == s->imageType ? s->imageHandle : nullptr);
    case STM_SETICON: return reinterpret_cast<LRESULT>(s->SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->imageType == IMAGE_ICON ? s->imageHandle : nullptr);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASS wc{};
  wc.style = CS_PARENTDC | CS_DBLCLKS;
  wc.lpfnWndProc = StaticProc;
  wc.lpszClassName = WC_STATIC;
  RegisterClass(&wc);
}

}  // namespace ui
