// The colour dialog on a template whose controls carry the system dialog's ids: the colour
// spectrum (hue across, saturation down), the luminosity bar, the sample, the hue,
// saturation, luminosity, red, green and blue fields (typing one updates the others), the
// basic and custom colour grids. OK gives the colour in rgbResult.

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/CommonDialogsInternal.h"
#include "platform/win/ControlBase.h"
#include "platform/win/MessageBox.h"
#include "platform/win/DialogInternal.h"
#include "platform/win/Paint.h"

namespace ui {

namespace {

constexpr int kMax = 240;  // the range of hue, saturation and luminosity
constexpr int kUndefinedHue = kMax * 2 / 3;

int HueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kMax;
  if (hue > kMax) hue -= kMax;
  if (hue < kMax / 6) return n1 + ((n2 - n1) * hue + kMax / 12) / (kMax / 6);
  if (hue < kMax / 2) return n2;
  if (hue < kMax * 2 / 3) return n1 + ((n2 - n1) * (kMax * 2 / 3 - hue) + kMax / 12) / (kMax / 6);
  return n1;
}

struct ColorState {
  CHOOSECOLORA* cc = nullptr;
  COLORREF color = 0;
  WORD hue = 0, lum = 0, sat = 0;
  bool updating = false;
  COLORREF basic[48]{};
  WNDPROC staticProc = nullptr;
};

std::map<HWND, ColorState*>& States() {
  static auto* states = new std::map<HWND, ColorState*>;
  return *states;
}

ColorState* StateOf(HWND dialog) {
  auto it = States().find(dialog);
  return it == States().end() ? nullptr : it->second;
}

QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Paints the spectrum, the luminosity bar, the sample and the grids in their statics.
void PaintArea(HWND control, ColorState* s) {
  Window* w = Find(control);
  if (!w || w->image->isNull()) return;
  QImage& image = *w->image;
  int width = image.width(), height = image.height();
  QPainter p(&image);
  switch (GetDlgCtrlID(control)) {
    case COLOR_RAINBOW:
      for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
          WORD hue = static_cast<WORD>(std::min(kMax - 1, x * kMax / std::max(1, width)));
          WORD sat = static_cast<WORD>(kMax - y * kMax / std::max(1, height - 1));
          image.setPixel(x, y, Q(ColorHLSToRGB(hue, kMax / 2, sat)).rgb());
        }
      {
        // The cross hair at the colour's hue and saturation.
        int cx = s->hue * width / kMax, cy = (kMax - s->sat) * (height - 1) / kMax;
        p.setPen(Qt::black);
        p.drawLine(cx - 7, cy, cx - 3, cy);
        p.drawLine(cx + 3, cy, cx + 7, cy);
        p.drawLine(cx, cy - 7, cx, cy - 3);
        p.drawLine(cx, cy + 3, cx, cy + 7);
      }
      break;
    case COLOR_LUMSCROLL:
      for (int y = 0; y < height; ++y) {
        WORD lum = static_cast<WORD>(kMax - y * kMax / std::max(1, height - 1));
        p.fillRect(0, y, width, 1, Q(ColorHLSToRGB(s->hue, lum, s->sat)));
      }
      break;
    case COLOR_CURRENT: p.fillRect(0, 0, width, height, Q(s->color)); break;
    case COLOR_BOX1:
    case COLOR_CUSTOM1: {
      bool custom = GetDlgCtrlID(control) == COLOR_CUSTOM1;
      int columns = 8, rows = custom ? 2 : 6;
      for (int i = 0; i < columns * rows; ++i) {
        COLORREF c = custom ? (s->cc->lpCustColors ? s->cc->lpCustColors[i] : RGB(255, 255, 255)) : s->basic[i];
        QRect cell(i % columns * width / columns + 2, i / columns * height / rows + 2, width / columns - 4,
                   height / rows - 4);
        p.fillRect(cell, Q(c));
        p.setPen(Qt::gray);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
      }
      break;
    }
    default: break;
  }
  MarkPresenterDirty(w);
}

LRESULT AreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ColorState* s = StateOf(GetParent(hwnd));
  WNDPROC base = s && s->staticProc ? s->staticProc : DefWindowProc;
  if (message == WM_PAINT && s) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    PaintArea(hwnd, s);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return CallWindowProc(base, hwnd, message, wParam, lParam);
}

void Redraw(HWND dialog) {
  for (int id : {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT, COLOR_CUSTOM1})
    if (HWND c = GetDlgItem(dialog, id)) InvalidateRect(c, nullptr, FALSE);
}

// Shows the colour in every field but the one being typed in.
void Show(HWND dialog, ColorState* s, int except) {
  s->updating = true;
  const std::pair<int, int> fields[] = {{COLOR_HUE, s->hue}, {COLOR_SAT, s->sat}, {COLOR_LUM, s->lum},
                                        {COLOR_RED, GetRValue(s->color)}, {COLOR_GREEN, GetGValue(s->color)},
                                        {COLOR_BLUE, GetBValue(s->color)}};
  for (const auto& [id, value] : fields)
    if (id != except && GetDlgItem(dialog, id)) {
      BOOL ok = FALSE;
      if (static_cast<int>(GetDlgItemInt(dialog, id, &ok, FALSE)) != value || !ok) SetDlgItemInt(dialog, id, static_cast<UINT>(value), FALSE);
    }
  s->updating = false;
  Redraw(dialog);
}

void SetColor(HWND dialog, ColorState* s, COLORREF color, int except) {
  s->color = color & 0xFFFFFF;
  ColorRGBToHLS(s->color, &s->hue, &s->lum, &s->sat);
  Show(dialog, s, except);
}

void SetHls(HWND dialog, ColorState* s, WORD hue, WORD lum, WORD sat, int except) {
  s->hue = std::min<WORD>(hue, kMax - 1);
  s->lum = std::min<WORD>(lum, kMax);
  s->sat = std::min<WORD>(sat, kMax);
  s->color = ColorHLSToRGB(s->hue, s->lum, s->sat);
  Show(dialog, s, except);
}

// A number typed in a field, within its range.
int FieldValue(HWND dialog, int id, int max) {
  BOOL ok = FALSE;
  UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
  return ok ? std::min<int>(static_cast<int>(v), max) : 0;
}

void Typed(HWND dialog, ColorState* s, int id) {
  if (s->updating) return;
  if (id >= COLOR_RED && id <= COLOR_BLUE) {
    int r = FieldValue(dialog, COLOR_RED, 255), g = FieldValue(dialog, COLOR_GREEN, 255), b = FieldValue(dialog, COLOR_BLUE, 255);
    SetColor(dialog, s, RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)), id);
  } else if (id >= COLOR_HUE && id <= COLOR_LUM) {
    SetHls(dialog, s, static_cast<WORD>(FieldValue(dialog, COLOR_HUE, kMax - 1)),
           static_cast<WORD>(FieldValue(dialog, COLOR_LUM, kMax)), static_cast<WORD>(FieldValue(dialog, COLOR_SAT, kMax)), id);
  }
}

// A click in the spectrum, the luminosity bar or a grid.
bool Click(HWND dialog, ColorState* s, POINT clientPt) {
  for (int id : {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_BOX1, COLOR_CUSTOM1}) {
    HWND c = GetDlgItem(dialog, id);
    if (!c || !IsWindowVisible(c)) continue;
    POINT p = clientPt;
    MapWindowPoints(dialog, c, &p, 1);
    RECT r{};
    GetClientRect(c, &r);
    if (p.x < 0 || p.y < 0 || p.x >= r.right || p.y >= r.bottom) continue;
    switch (id) {
      case COLOR_RAINBOW:
        SetHls(dialog, s, static_cast<WORD>(p.x * kMax / std::max<LONG>(1, r.right)), s->lum,
               static_cast<WORD>(kMax - p.y * kMax / std::max<LONG>(1, r.bottom - 1)), 0);
        break;
      case COLOR_LUMSCROLL:
        SetHls(dialog, s, s->hue, static_cast<WORD>(kMax - p.y * kMax / std::max<LONG>(1, r.bottom - 1)), s->sat, 0);
        break;
      default: {
        bool custom = id == COLOR_CUSTOM1;
        int columns = 8, rows = custom ? 2 : 6;
        int i = std::min(rows - 1, static_cast<int>(p.y * rows / r.bottom)) * columns +
                std::min(columns - 1, static_cast<int>(p.x * columns / r.right));
        COLORREF c2 = custom ? (s->cc->lpCustColors ? s->cc->lpCustColors[i] : s->color) : s->basic[i];
        SetColor(dialog, s, c2, 0);
        break;
      }
    }
    return true;
  }
  return false;
}

INT_PTR ColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ColorState* s = StateOf(dialog);
  if (message == WM_INITDIALOG) {
    s = reinterpret_cast<ColorState*>(lParam);
    States()[dialog] = s;
    // The basic colours: the usual six rows of hues and greys.
    static const COLORREF basic[48] = {
        RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128), RGB(128, 255, 255), RGB(0, 128, 255),
        RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0), RGB(128, 255, 0),   RGB(0, 255, 64),
        RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255), RGB(128, 64, 64),   RGB(255, 128, 64),
        RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),  RGB(255, 0, 128),
        RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),  RGB(0, 0, 255),     RGB(0, 0, 160),
        RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),  RGB(0, 64, 0),      RGB(0, 64, 64),
        RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),  RGB(0, 0, 0),       RGB(128, 128, 0),
        RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),   RGB(255, 255, 255)};
    std::copy(std::begin(basic), std::end(basic), s->basic);
    for (int id : {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT, COLOR_BOX1, COLOR_CUSTOM1}) {
      HWND c = GetDlgItem(dialog, id);
      if (!c) continue;
      s->staticProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(c, GWLP_WNDPROC));
      SetWindowLongPtr(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AreaProc));
    }
    for (int id = COLOR_HUE; id <= COLOR_BLUE; ++id) SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 3, 0);
    SetColor(dialog, s, (s->cc->Flags & CC_RGBINIT) ? s->cc->rgbResult : 0, 0);
    if ((s->cc->Flags & CC_ENABLEHOOK) && s->cc->lpfnHook)
      return static_cast<INT_PTR>(s->cc->lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(s->cc)));
    return TRUE;
  }
  if (!s) return FALSE;
  if ((s->cc->Flags & CC_ENABLEHOOK) && s->cc->lpfnHook && s->cc->lpfnHook(dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      UINT code = HIWORD(wParam);
      if (id >= COLOR_HUE && id <= COLOR_BLUE && code == EN_CHANGE) {
        Typed(dialog, s, id);
        return TRUE;
      }
      if (id >= COLOR_HUE && id <= COLOR_BLUE && code == EN_KILLFOCUS) {
        Show(dialog, s, 0);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case IDOK:
          s->cc->rgbResult = s->color;
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case COLOR_ADD:
          if (s->cc->lpCustColors) {
            std::copy_backward(s->cc->lpCustColors, s->cc->lpCustColors + 15, s->cc->lpCustColors + 16);
            s->cc->lpCustColors[0] = s->color;
            Redraw(dialog);
          }
          return TRUE;
        case COLOR_SOLID: return TRUE;  // every colour is solid here
        default: return FALSE;
      }
    }
    case WM_LBUTTONDOWN:
      return Click(dialog, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? TRUE : FALSE;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) && Click(dialog, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return TRUE;
      return FALSE;
    case WM_NCDESTROY: States().erase(dialog); return FALSE;
    default: return FALSE;
  }
}

constexpr DWORD kV = WS_VISIBLE;
const DIALOG_RESOURCE_ITEM kDefaultItems[] = {
    {"Static", "&Basic colors:", -1, kV, 0, 4, 4, 140, 9},
    {"Static", "", COLOR_BOX1, kV | SS_SUNKEN, 0, 4, 14, 140, 86},
    {"Static", "&Custom colors:", -1, kV, 0, 4, 106, 140, 9},
    {"Static", "", COLOR_CUSTOM1, kV | SS_SUNKEN, 0, 4, 116, 140, 28},
    {"Static", "", COLOR_RAINBOW, kV | SS_SUNKEN, 0, 152, 4, 118, 116},
    {"Static", "", COLOR_LUMSCROLL, kV | SS_SUNKEN, 0, 280, 4, 8, 116},
    {"Static", "", COLOR_CURRENT, kV | SS_SUNKEN, 0, 152, 124, 40, 26},
    {"Static", "Color|S&olid", -1, kV, 0, 152, 151, 40, 9},
    {"Static", "Hu&e:", -1, kV | SS_RIGHT, 0, 194, 126, 20, 9},
    {"Edit", "", COLOR_HUE, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 216, 124, 18, 12},
    {"Static", "&Sat:", -1, kV | SS_RIGHT, 0, 194, 140, 20, 9},
    {"Edit", "", COLOR_SAT, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 216, 138, 18, 12},
    {"Static", "&Lum:", -1, kV | SS_RIGHT, 0, 194, 154, 20, 9},
    {"Edit", "", COLOR_LUM, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 216, 152, 18, 12},
    {"Static", "&Red:", -1, kV | SS_RIGHT, 0, 243, 126, 24, 9},
    {"Edit", "", COLOR_RED, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 269, 124, 18, 12},
    {"Static", "&Green:", -1, kV | SS_RIGHT, 0, 243, 140, 24, 9},
    {"Edit", "", COLOR_GREEN, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 269, 138, 18, 12},
    {"Static", "Bl&ue:", -1, kV | SS_RIGHT, 0, 243, 154, 24, 9},
    {"Edit", "", COLOR_BLUE, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 269, 152, 18, 12},
    {"Button", "&Add to Custom Colors", COLOR_ADD, kV | WS_TABSTOP, 0, 152, 168, 142, 14},
    {"Button", "OK", IDOK, kV | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 4, 168, 44, 14},
    {"Button", "Cancel", IDCANCEL, kV | WS_TABSTOP, 0, 52, 168, 44, 14},
};
const DIALOG_RESOURCE kDefaultTemplate{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       0, 0, 0, 298, 186, "Color", "MS Shell Dlg", 8, kDefaultItems,
                                       static_cast<int>(std::size(kDefaultItems))};

}  // namespace

}  // namespace ui

using namespace ui;

void ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation) {
  int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  int top = std::max({r, g, b}), bottom = std::min({r, g, b});
  int lum = ((top + bottom) * kMax + 255) / (2 * 255);
  int sat = 0, h = kUndefinedHue;
  if (top != bottom) {
    int range = top - bottom;
    if (lum <= kMax / 2)
      sat = (range * kMax + (top + bottom) / 2) / (top + bottom);
    else
      sat = (range * kMax + (2 * 255 - top - bottom) / 2) / (2 * 255 - top - bottom);
    int rd = ((top - r) * (kMax / 6) + range / 2) / range;
    int gd = ((top - g) * (kMax / 6) + range / 2) / range;
    int bd = ((top - b) * (kMax / 6) + range / 2) / range;
    if (r == top) h = bd - gd;
    else if (g == top) h = kMax / 3 + rd - bd;
    else h = kMax * 2 / 3 + gd - rd;
    if (h < 0) h += kMax;
    if (h >= kMax) h -= kMax;
  }
  if (hue) *hue = static_cast<WORD>(h);
  if (luminance) *luminance = static_cast<WORD>(lum);
  if (saturation) *saturation = static_cast<WORD>(sat);
}

COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation) {
  int h = hue, l = std::min<int>(luminance, kMax), s = std::min<int>(saturation, kMax);
  if (s == 0) {
    auto v = static_cast<BYTE>((l * 255 + kMax / 2) / kMax);
    return RGB(v, v, v);
  }
  int m2 = l <= kMax / 2 ? (l * (kMax + s) + kMax / 2) / kMax : l + s - (l * s + kMax / 2) / kMax;
  int m1 = 2 * l - m2;
  auto channel = [&](int at) { return static_cast<BYTE>(std::clamp((HueToRgb(m1, m2, at) * 255 + kMax / 2) / kMax, 0, 255)); };
  return RGB(channel(h + kMax / 3), channel(h), channel(h - kMax / 3));
}

BOOL ChooseColor(LPCHOOSECOLOR cc) {
  SetCommonDialogError(0);
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORA)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  const DIALOG_RESOURCE* resource = &kDefaultTemplate;
  UINT id = 0;
  if (cc->Flags & CC_ENABLETEMPLATE) {
    resource = AfxFindDialog(cc->lpTemplateName);
    if (!resource) {
      SetCommonDialogError(CDERR_FINDRESFAILURE);
      return FALSE;
    }
    if (IS_INTRESOURCE(cc->lpTemplateName)) id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(cc->lpTemplateName));
  }
  ColorState state;
  state.cc = cc;
  INT_PTR result = RunModalDialog(nullptr, resource, cc->hwndOwner, ColorProc, reinterpret_cast<LPARAM>(&state), "color", id);
  for (auto it = States().begin(); it != States().end();)
    it = it->second == &state ? States().erase(it) : std::next(it);
  if (result < 0) SetCommonDialogError(CDERR_DIALOGFAILURE);
  return result == IDOK ? TRUE : FALSE;
}
