#pragma once
// A drawing in its window with the routes through which the program asks the view for its
// commands' states: a menu opening in the frame, and a bar of controls (buttons, fields and
// recording panes) updated as the idle pass updates bars.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/RegisteredMessages.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Menu.h"
#include "shapes/KVRectangle.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

namespace command_state {

inline LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// A pane of the ribbon as far as the view talks to it: it keeps every registered message it
// gets, can ask for a sample size, and deletes the bitmaps it was handed.
class CRecordingPane : public CWnd {
 public:
  struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Received> received;
  CSize wantedSample{0, 0};

  const Received* Last(UINT message) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }
  void DropBitmaps() {
    for (const Received& r : received) {
      const bool bitmap = (r.message == UM_ATTRIBSETTINGS_UPDATE && (r.wParam == 1 || r.wParam == 2)) || r.message == UM_SHOWBMP_UPDATE;
      if (bitmap && r.lParam) ::DeleteObject(reinterpret_cast<HGDIOBJ>(r.lParam));
    }
    received.clear();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_ATTRIBSETTINGS_INFO) {
      if (wantedSample.cx <= 0) return 0;
      *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, wantedSample.cx, wantedSample.cy};
      return 1;
    }
    if (message >= 0xC000) {
      received.push_back({message, wParam, lParam});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The colour at the middle of a sample bitmap a pane was handed.
inline COLORREF CentreOf(LPARAM bitmap) {
  BITMAP info{};
  if (!bitmap || !::GetObject(reinterpret_cast<HBITMAP>(bitmap), sizeof(info), &info)) return CLR_INVALID;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HBITMAP>(bitmap));
  const COLORREF colour = ::GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2) & 0xFFFFFF;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return colour;
}

// A bar of controls that hands their notifications to the frame, as the program's bars do.
class CForwardingBar : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) return GetParent()->SendMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class CommandStateTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
    view->snapMode = 0;
  }
  void TearDown() override {
    for (auto& pane : panes) pane->DropBitmaps();
    panes.clear();
    fields.clear();
    if (bar && ::IsWindow(bar->m_hWnd)) bar->DestroyWindow();
    bar.reset();
    ViewTest::TearDown();
  }

  CKVShape* Box(double l, double t, double r, double b, bool select = true) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    doc->AddShape(shape, nullptr);
    if (select) view->SelectShape(shape, true, false);
    return shape;
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
  int LastStep() { return view->undoItems.IsEmpty() ? 0 : view->undoItems[view->undoItems.GetSize() - 1]->action; }

  // What a menu item of the command shows once its menu opens in the frame.
  struct ItemState {
    bool enabled;
    bool checked;
    CString text;
  };
  ItemState MenuItem(UINT id) { return MenuItems({id})[0]; }
  std::vector<ItemState> MenuItems(const std::vector<UINT>& ids) {
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT id : ids) menu.AppendMenu(MF_STRING, id, "item");
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
    std::vector<ItemState> states;
    for (UINT i = 0; i < ids.size(); ++i) {
      const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
      CString text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      states.push_back({!(state & (MF_GRAYED | MF_DISABLED)), (state & MF_CHECKED) != 0, text});
    }
    menu.DestroyMenu();
    return states;
  }

  // The bar of controls, made on first use; each command gets a control of its id.
  CWnd& Bar() {
    if (!bar) {
      bar = std::make_unique<CForwardingBar>();
      bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 40), frame, 0xE900);
    }
    return *bar;
  }
  CRecordingPane& Pane(UINT id, CSize size = CSize(40, 20)) {
    panes.push_back(std::make_unique<CRecordingPane>());
    panes.back()->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), &Bar(), id);
    return *panes.back();
  }
  HWND Field(UINT id, bool visible = true) {
    auto edit = std::make_unique<CEdit>();
    edit->Create(ES_AUTOHSCROLL | WS_CHILD | (visible ? WS_VISIBLE : 0) | WS_BORDER, CRect(0, 0, 60, 20), &Bar(), id);
    HWND hwnd = edit->m_hWnd;
    fields.push_back(std::move(edit));
    return hwnd;
  }
  // Leaving a field of the bar with this text in it.
  void LeaveField(HWND field, const char* text) {
    ::SetWindowText(field, text);
    Bar().SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(field), EN_KILLFOCUS), reinterpret_cast<LPARAM>(field));
  }
  // The client point of the view that shows a drawing point.
  POINT At(double x, double y) {
    POINT o;
    view->GetScrollOrigin(o, true);
    const CPoint d = view->GetDocMapper().ToDevicePoint(Pt(x, y));
    return POINT{d.x - o.x, d.y - o.y};
  }
  // The idle pass updates the bar's controls as the frame's bars are updated.
  void UpdateBar() { Bar().UpdateDialogControls(frame, FALSE); }

  std::unique_ptr<CForwardingBar> bar;
  std::vector<std::unique_ptr<CRecordingPane>> panes;
  std::vector<std::unique_ptr<CEdit>> fields;
};

}  // namespace command_state
