// The control classes and the bars and views on templates: edits, lists, sliders, trees,
// tool tips, image lists and their drag image, toolbars, dialog bars, forms, the size box.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <iterator>
#include <string>
#include <vector>

#include "platform/afx/Dialog.h"
#include "platform/afx/DialogBars.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/ScrollBar.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

std::vector<std::string> g_log;

// A plain parent that records what its controls tell it.
class Host : public CWnd {
 public:
  BOOL Make(int width = 400, int height = 300) {
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "host",
                    WS_POPUP | WS_VISIBLE, CRect(100, 100, 100 + width, 100 + height), nullptr, 0);
  }
  std::vector<std::pair<UINT, UINT>> scrolls;  // (code, position)
  std::vector<UINT> notes;

 protected:
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar*) { scrolls.emplace_back(code, pos); }
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    notes.push_back(header->code);
    if (header->code == TTN_NEEDTEXTA && header->idFrom == 2) {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
      std::strcpy(info->szText, "Rotate");
    }
    if (header->code == TTN_NEEDTEXTW && header->idFrom == 3) {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      info->lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Mirror"));
    }
    *result = 0;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CWnd)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_log.clear();
  }
  static CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

TEST_F(ControlsTest, AnEditLimitsReplacesUndoesAndCopiesAndAlignsItsText) {
  Host host;
  ASSERT_TRUE(host.Make());
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &host, 1));
  edit.SetWindowText("plan");
  edit.LimitText(6);
  edit.SetSel(4, 4);
  edit.SetFocus();
  GestureScript(nullptr).Type(u"-123");
  PlatformPumpUntilIdle();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "plan-1");  // the limit holds
  edit.SetSel(0, 4);
  edit.ReplaceSel("elev");
  edit.GetWindowText(text);
  EXPECT_EQ(text, "elev-1");
  EXPECT_TRUE(edit.CanUndo());
  edit.Undo();
  edit.GetWindowText(text);
  EXPECT_EQ(text, "plan-1");
  edit.SetSel(0, 4);
  edit.Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "plan");
  edit.SetSel(6, 6);
  edit.Paste();
  edit.GetWindowText(text);
  EXPECT_EQ(text, "plan-1");  // still at the limit
  edit.SetSel(0, -1);
  edit.Cut();
  EXPECT_EQ(edit.GetWindowTextLength(), 0);
  int start, end;
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 0));

  // A right-aligned field shows its text against the right edge.
  CEdit right;
  ASSERT_TRUE(right.Create(WS_VISIBLE | ES_RIGHT, CRect(10, 40, 200, 60), &host, 2));
  right.SetWindowText("42");
  PlatformPumpUntilIdle();
  auto dark = [&](HWND h, int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 0; y < 20; ++y)
        if (GetRValue(WindowPixel(h, x, y)) < 100) return true;
    return false;
  };
  EXPECT_TRUE(dark(right, 150, 190));
  EXPECT_FALSE(dark(right, 0, 100));

  // A multi-line edit keeps its lines with "\r\n" between them.
  CEdit lines;
  ASSERT_TRUE(lines.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(10, 70, 200, 150), &host, 3));
  lines.SetWindowText("one\r\ntwo\r\nthree");
  EXPECT_EQ(lines.GetLineCount(), 3);
  EXPECT_EQ(lines.LineIndex(2), 10);
  EXPECT_EQ(lines.LineLength(10), 5);
  lines.SetSel(8, 8);
  lines.SetFocus();
  GestureScript(nullptr).Key(VK_RETURN).Type(u"x");
  PlatformPumpUntilIdle();
  lines.GetWindowText(text);
  EXPECT_EQ(text, "one\r\ntwo\r\nx\r\nthree");
  host.DestroyWindow();
}

TEST_F(ControlsTest, AnExtendedSelectionListTakesShiftAndControlClicks) {
  Host host;
  ASSERT_TRUE(host.Make());
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_SORT, CRect(10, 10, 150, 200), &host, 5));
  for (const char* s : {"Walls", "Doors", "Windows", "Grid", "Notes"}) list.AddString(s);
  EXPECT_EQ(ListItems(list), (std::vector<CString>{"Doors", "Grid", "Notes", "Walls", "Windows"}));
  for (int i = 0; i < 5; ++i) list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
  CRect first, third, fifth;
  list.GetItemRect(0, &first);
  list.GetItemRect(2, &third);
  list.GetItemRect(4, &fifth);
  GestureScript click(list);
  click.Click(Centre(first));
  click.KeyDown(VK_SHIFT).Click(Centre(third)).KeyUp(VK_SHIFT);
  click.KeyDown(VK_CONTROL).Click(Centre(fifth)).KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  int selected[5] = {0};
  ASSERT_EQ(list.GetSelCount(), 4);
  list.GetSelItems(5, selected);
  EXPECT_EQ(std::vector<int>(selected, selected + 4), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(list.GetItemData(4), 104u);
  EXPECT_EQ(list.FindStringExact(-1, "notes"), 2);
  host.DestroyWindow();
}

TEST_F(ControlsTest, ASliderTellsEveryMoveButNotTheProgramsSettings) {
  Host host;
  ASSERT_TRUE(host.Make());
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS | TBS_BOTH, CRect(10, 10, 310, 40), &host, 7));
  slider.SetRange(0, 100);
  slider.SetTicFreq(10);
  slider.SetPos(30);
  EXPECT_EQ(slider.GetPos(), 30);
  EXPECT_TRUE(host.scrolls.empty());
  slider.SetFocus();
  GestureScript(nullptr).Key(VK_RIGHT).Key(VK_NEXT);
  PlatformPumpUntilIdle();
  EXPECT_EQ(slider.GetPos(), 51);
  EXPECT_EQ(host.scrolls, (std::vector<std::pair<UINT, UINT>>{{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}, {TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}));
  host.scrolls.clear();
  CRect thumb;
  slider.GetThumbRect(&thumb);
  CPoint at = Centre(thumb);
  GestureScript(slider).Down(at).Move(at + CPoint(30, 0)).Move(at + CPoint(60, 0)).Up(at + CPoint(60, 0));
  PlatformPumpUntilIdle();
  ASSERT_GE(host.scrolls.size(), 4u);
  EXPECT_EQ(host.scrolls[0].first, TB_THUMBTRACK);
  EXPECT_LT(host.scrolls[0].second, host.scrolls[1].second);
  EXPECT_EQ(host.scrolls[host.scrolls.size() - 2], std::make_pair(TB_THUMBPOSITION, static_cast<UINT>(slider.GetPos())));
  EXPECT_EQ(host.scrolls.back().first, TB_ENDTRACK);
  EXPECT_GT(slider.GetPos(), 51);
  host.DestroyWindow();
}

TEST_F(ControlsTest, ATreeInsertsExpandsSelectsAndHitTests) {
  Host host;
  ASSERT_TRUE(host.Make());
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                          CRect(10, 10, 250, 250), &host, 9));
  HTREEITEM library = tree.InsertItem("Library");
  HTREEITEM doors = tree.InsertItem("Doors", library);
  HTREEITEM windows = tree.InsertItem("Windows", library);
  tree.SetItemData(windows, 42);
  EXPECT_EQ(tree.GetCount(), 3u);
  EXPECT_EQ(tree.GetRootItem(), library);
  EXPECT_EQ(tree.GetChildItem(library), doors);
  EXPECT_EQ(tree.GetNextSiblingItem(doors), windows);
  EXPECT_EQ(tree.GetParentItem(windows), library);
  EXPECT_EQ(tree.GetItemText(windows), "Windows");
  EXPECT_EQ(tree.GetItemData(windows), 42u);
  EXPECT_TRUE(tree.ItemHasChildren(library));
  // The program's expansion and selection tell nothing but the selection itself.
  tree.Expand(library, TVE_EXPAND);
  EXPECT_TRUE(tree.GetItemState(library, TVIS_EXPANDED) & TVIS_EXPANDED);
  host.notes.clear();
  tree.SelectItem(doors);
  EXPECT_EQ(host.notes, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
  EXPECT_EQ(tree.GetSelectedItem(), doors);
  // A click on an item selects it; the hit test finds it at its rectangle.
  CRect r;
  ASSERT_TRUE(tree.GetItemRect(windows, &r, TRUE));
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(Centre(r), &flags), windows);
  EXPECT_TRUE(flags & TVHT_ONITEMLABEL);
  host.notes.clear();
  GestureScript(tree).Click(Centre(r));
  PlatformPumpUntilIdle();
  EXPECT_EQ(tree.GetSelectedItem(), windows);
  EXPECT_EQ(host.notes, (std::vector<UINT>{NM_SETFOCUS, TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));
  // The keyboard moves through the shown items; Left collapses, the selection going up.
  GestureScript(nullptr).Key(VK_UP).Key(VK_LEFT).Key(VK_LEFT);
  PlatformPumpUntilIdle();
  EXPECT_EQ(tree.GetSelectedItem(), library);
  EXPECT_FALSE(tree.GetItemState(library, TVIS_EXPANDED) & TVIS_EXPANDED);
  host.notes.clear();
  tree.DeleteAllItems();
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_EQ(std::count(host.notes.begin(), host.notes.end(), TVN_DELETEITEM), 3);
  host.DestroyWindow();
}

TEST_F(ControlsTest, AToolTipShowsTheToolsTextAfterItsDelayAndAsksForCallBackTexts) {
  Host host;
  ASSERT_TRUE(host.Make());
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host, TTS_ALWAYSTIP | TTS_NOPREFIX));
  CRect zoom(0, 0, 50, 50), rotate(60, 0, 110, 50), mirror(120, 0, 170, 50);
  ASSERT_TRUE(tips.AddTool(&host, "Zoom", &zoom, 1));
  ASSERT_TRUE(tips.AddTool(&host, LPSTR_TEXTCALLBACK, &rotate, 2));
  ASSERT_TRUE(tips.AddTool(&host, LPSTR_TEXTCALLBACK, &mirror, 3));
  EXPECT_EQ(tips.GetToolCount(), 3);
  auto hover = [&](CPoint p) {
    MSG msg{host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), 0, POINT{}};
    tips.RelayEvent(&msg);
  };
  hover(CPoint(20, 20));
  PlatformRunFor(300);
  EXPECT_FALSE(tips.IsWindowVisible());
  PlatformRunFor(300);
  EXPECT_TRUE(tips.IsWindowVisible());
  EXPECT_EQ(WindowTextOf(tips), "Zoom");
  hover(CPoint(80, 20));
  PlatformRunFor(150);
  EXPECT_EQ(WindowTextOf(tips), "Rotate");
  EXPECT_TRUE(tips.IsWindowVisible());
  hover(CPoint(140, 20));
  PlatformRunFor(150);
  EXPECT_EQ(WindowTextOf(tips), "Mirror");  // the wide answer, after an empty narrow one
  // A click puts it away.
  MSG press{host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 20), 0, POINT{}};
  tips.RelayEvent(&press);
  EXPECT_FALSE(tips.IsWindowVisible());
  tips.DestroyWindow();
  host.DestroyWindow();
}

// A strip of images: blue, green, with red where the images are transparent.
HBITMAP Strip(int count, int size) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, count * size, size);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int i = 0; i < count; ++i) {
    RECT all{i * size, 0, (i + 1) * size, size};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    RECT inner{i * size + 4, 4, (i + 1) * size - 4, size - 4};
    HBRUSH fill = CreateSolidBrush(i % 2 ? RGB(0, 160, 0) : RGB(0, 0, 200));
    FillRect(dc, &inner, fill);
    DeleteObject(fill);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

TEST_F(ControlsTest, AnImageListDrawsWithItsMaskAndItsDragImageShowsAboveTheWindow) {
  Host host;
  ASSERT_TRUE(host.Make());
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
  CBitmap strip;
  strip.Attach(Strip(2, 16));
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 0)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  {
    CClientDC dc(&host);
    images.Draw(&dc, 1, CPoint(10, 10), ILD_TRANSPARENT);
  }
  EXPECT_EQ(WindowPixel(host, 10 + 8, 10 + 8), RGB(0, 160, 0));
  EXPECT_EQ(WindowPixel(host, 10 + 1, 10 + 1), GetSysColor(COLOR_WINDOW));  // the mask colour let it through

  // The drag image lies over what the window shows, not in it.
  ASSERT_TRUE(images.BeginDrag(0, CPoint(8, 8)));
  ASSERT_TRUE(CImageList::DragEnter(&host, CPoint(100, 100)));
  QImage shown = PlatformComposeWindow(host);
  EXPECT_EQ(shown.pixel(100, 100) & 0xFFFFFF, 0x0000C8u);
  EXPECT_EQ(WindowPixel(host, 100, 100), GetSysColor(COLOR_WINDOW));
  CImageList::DragMove(CPoint(200, 150));
  shown = PlatformComposeWindow(host);
  EXPECT_EQ(shown.pixel(200, 150) & 0xFFFFFF, 0x0000C8u);
  EXPECT_NE(shown.pixel(100, 100) & 0xFFFFFF, 0x0000C8u);
  CImageList::DragLeave(&host);
  CImageList::EndDrag();
  shown = PlatformComposeWindow(host);
  EXPECT_NE(shown.pixel(200, 150) & 0xFFFFFF, 0x0000C8u);
  host.DestroyWindow();
}

// ---- bars ---------------------------------------------------------------------------------

constexpr UINT ID_ZOOM = 41001, ID_PAN = 41002, ID_ROTATE = 41003, ID_SHOWSIZE = 41010;
constexpr UINT kBarTemplate = 9281;

class BarFrame : public CFrameWnd {
 public:
  bool panEnabled = false;
  CString sizeText = "12 x 34";

 protected:
  afx_msg void OnZoom() { g_log.push_back("zoom"); }
  afx_msg void OnPan() { g_log.push_back("pan"); }
  afx_msg void OnUpdatePan(CCmdUI* ui) { ui->Enable(panEnabled); }
  afx_msg void OnUpdateZoom(CCmdUI* ui) { ui->SetCheck(1); }
  afx_msg void OnUpdateSize(CCmdUI* ui) { ui->SetText(sizeText); }
  afx_msg BOOL OnToolTip(UINT, NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    std::strcpy(info->szText, header->idFrom == ID_ZOOM ? "Zoom" : "Other");
    *result = 0;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
  ON_COMMAND(ID_ZOOM, OnZoom)
  ON_COMMAND(ID_PAN, OnPan)
  ON_UPDATE_COMMAND_UI(ID_PAN, OnUpdatePan)
  ON_UPDATE_COMMAND_UI(ID_ZOOM, OnUpdateZoom)
  ON_UPDATE_COMMAND_UI(ID_SHOWSIZE, OnUpdateSize)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTip)
END_MESSAGE_MAP()

class BarsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    frame = new BarFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450)));
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    ControlsTest::TearDown();
  }
  void Idle() {
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    PlatformPumpUntilIdle();
  }
  BarFrame* frame = nullptr;
};

TEST_F(BarsTest, AToolBarLaysOutItsButtonsSendsTheirCommandsAndTakesTheirStates) {
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_FIXED, CRect(1, 1, 1, 1)));
  bar.SetSizes(CSize(27, 24), CSize(20, 18));
  CBitmap strip;
  strip.Attach(Strip(3, 20));
  EXPECT_EQ(bar.GetToolBarCtrl().AddBitmap(3, &strip), 0);
  const UINT ids[] = {ID_ZOOM, ID_PAN, ID_SEPARATOR, ID_ROTATE};
  ASSERT_TRUE(bar.SetButtons(ids, 4));
  // Two rows: the second button wraps.
  bar.SetButtonStyle(1, bar.GetButtonStyle(1) | TBBS_WRAPPED);
  CRect zoom, pan, rotate;
  bar.GetItemRect(0, &zoom);
  bar.GetItemRect(1, &pan);
  bar.GetItemRect(3, &rotate);
  EXPECT_EQ(zoom, CRect(0, 0, 27, 24));
  EXPECT_EQ(pan, CRect(27, 0, 54, 24));
  EXPECT_EQ(rotate.top, 24);
  CSize size = bar.CalcFixedLayout(FALSE, TRUE);
  EXPECT_EQ(size, CSize(54 + 2, 48 + 2 + 1));
  CPoint inPan = Centre(pan);
  EXPECT_EQ(bar.GetToolBarCtrl().HitTest(&inPan), 1);

  // The frame's update handlers set the states; a disabled button sends nothing.
  frame->RecalcLayout();
  Idle();
  EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonChecked(ID_ZOOM));
  EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_PAN));
  EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_DISABLED);
  GestureScript(bar).Click(Centre(zoom)).Click(Centre(pan));
  PlatformPumpUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"zoom"}));
  frame->panEnabled = true;
  Idle();
  GestureScript(bar).Wait(600).Click(Centre(pan));
  PlatformPumpUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"zoom", "pan"}));

  // Another command and image for a button; its style stays.
  UINT style = bar.GetButtonStyle(0);
  bar.SetButtonInfo(0, ID_ROTATE, style, 2);
  UINT id, newStyle;
  int image;
  bar.GetButtonInfo(0, id, newStyle, image);
  EXPECT_EQ(id, ID_ROTATE);
  EXPECT_EQ(image, 2);
  EXPECT_EQ(newStyle, style);
  bar.SetButtonInfo(0, ID_ZOOM, style, 0);

  // The tips ask the frame for the button's text.
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(frame, TTS_ALWAYSTIP | TTS_NOPREFIX));
  bar.SetToolTips(&tips);
  GestureScript(bar).Move(Centre(zoom)).Wait(700);
  PlatformRunFor(800);
  EXPECT_TRUE(tips.IsWindowVisible());
  EXPECT_EQ(WindowTextOf(tips), "Zoom");
  tips.DestroyWindow();
}

constexpr DWORD kV = WS_VISIBLE;
const DIALOG_RESOURCE_ITEM kBarItems[] = {
    {"Static", "", ID_SHOWSIZE, kV | SS_LEFT, 0, 4, 4, 80, 8},
    {"Button", "Zoom", ID_ZOOM, kV | BS_PUSHBUTTON | WS_TABSTOP, 0, 90, 2, 40, 12},
    // Controls of no command handler: what a missing handler disables and what it leaves.
    {"Button", "Go", 41020, kV | BS_PUSHBUTTON, 0, 140, 2, 20, 12},
    {"Edit", "", 41021, kV | WS_BORDER, 0, 160, 2, 20, 12},
    {"Button", "Check", 41022, kV | BS_AUTOCHECKBOX, 0, 180, 2, 20, 12},
    {"Button", "Radio", 41023, kV | BS_AUTORADIOBUTTON, 0, 200, 2, 20, 12},
    {"Button", "Group", 41024, kV | BS_GROUPBOX, 0, 220, 2, 20, 12},
};

TEST_F(BarsTest, ADialogBarTakesItsTemplatesSizeAndRoutesItsControlsToTheFrame) {
  AfxRegisterDialog(LANG_ENGLISH_US, kBarTemplate,
                    DIALOG_RESOURCE{WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 240, 16, "", "MS Shell Dlg", 8, kBarItems,
                                    static_cast<int>(std::size(kBarItems))});
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(frame, kBarTemplate, CBRS_BOTTOM, 20005));
  EXPECT_FALSE(bar.IsWindowVisible());  // made without WS_VISIBLE
  bar.SetBorders(1, 1, 1, 1);
  CRect expected(0, 0, 240, 16);
  ::MapDialogRect(bar, &expected);
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), expected.Size());
  bar.ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  Idle();
  EXPECT_EQ(ControlText(bar, ID_SHOWSIZE), "12 x 34");
  // A text set by its update handler, a field, and buttons that work by themselves stay
  // enabled without a command handler; a push button without one is disabled.
  for (UINT id : {ID_SHOWSIZE, 41021u, 41022u, 41023u, 41024u, ID_ZOOM})
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, static_cast<int>(id)))) << id;
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar, 41020)));
  frame->sizeText = "5 x 6";
  Idle();
  EXPECT_EQ(ControlText(bar, ID_SHOWSIZE), "5 x 6");
  CRect button;
  ::GetClientRect(::GetDlgItem(bar, ID_ZOOM), &button);
  GestureScript(::GetDlgItem(bar, ID_ZOOM)).Click(Centre(button));
  PlatformPumpUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"zoom"}));
  bar.DestroyWindow();
}

constexpr UINT kFormTemplate = 9290;
const DIALOG_RESOURCE_ITEM kFormItems[] = {
    {"Edit", "", 100, kV | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 7, 80, 12},
    {"Button", "&Unscaled", 101, kV | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 24, 80, 10},
};

class SymbolForm : public CFormView {
 public:
  SymbolForm() : CFormView(kFormTemplate) {}
  CString name = "Door";
  int unscaled = 1;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 100, name);
    DDX_Check(dx, 101, unscaled);
  }
};

TEST_F(BarsTest, AFormViewIsLaidOutFromItsTemplateAndExchangesItsMembers) {
  AfxRegisterDialog(LANG_ENGLISH_US, kFormTemplate,
                    DIALOG_RESOURCE{WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 100, 40, "", "MS Shell Dlg", 8, kFormItems, 2});
  auto* form = new SymbolForm;  // a view lets itself go with its window
  ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, AFX_IDW_PANE_FIRST));
  form->OnInitialUpdate();
  EXPECT_EQ(ControlText(*form, 100), "Door");
  EXPECT_EQ(ControlCheck(*form, 101), BST_CHECKED);
  CRect field(7, 7, 87, 19);
  ::MapDialogRect(*form, &field);
  CRect actual;
  ::GetWindowRect(::GetDlgItem(*form, 100), &actual);
  form->ScreenToClient(&actual);
  EXPECT_EQ(actual, field);
  ::SetDlgItemText(*form, 100, "Window");
  ::CheckDlgButton(*form, 101, BST_UNCHECKED);
  EXPECT_TRUE(form->UpdateData(TRUE));
  EXPECT_EQ(form->name, "Window");
  EXPECT_EQ(form->unscaled, 0);
}

TEST_F(ControlsTest, TheSizeBoxSizesItsWindowFromTheCorner) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "sized", WS_POPUP | WS_THICKFRAME | WS_VISIBLE,
                              CRect(100, 100, 400, 300), nullptr, 0));
  CRect client;
  window.GetClientRect(&client);
  CScrollBar grip;
  ASSERT_TRUE(grip.Create(WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                          CRect(client.right - 16, client.bottom - 16, client.right, client.bottom), &window, 0xEA20));
  PlatformPumpUntilIdle();
  CRect before;
  window.GetWindowRect(&before);
  GestureScript(grip).Down(CPoint(8, 8)).Move(CPoint(38, 28)).Up(CPoint(38, 28));
  PlatformPumpUntilIdle();
  CRect after;
  window.GetWindowRect(&after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  EXPECT_EQ(after.Size(), before.Size() + CSize(30, 20));
  window.DestroyWindow();
}

}  // namespace

namespace {

// An owner-drawn button that paints itself, darker while pressed.
class SwatchButton : public CButton {
 public:
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    states.push_back(dis->itemState);
    HBRUSH brush = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 0, 120) : RGB(0, 0, 240));
    FillRect(dis->hDC, &dis->rcItem, brush);
    DeleteObject(brush);
  }
};

class ClickHost : public Host {
 protected:
  afx_msg void OnSwatch() { g_log.push_back("swatch"); }
  afx_msg void OnPicture() { g_log.push_back("picture"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClickHost, Host)
  ON_BN_CLICKED(20, OnSwatch)
  ON_STN_CLICKED(21, OnPicture)
END_MESSAGE_MAP()

TEST_F(ControlsTest, OwnerDrawnAndPictureButtonsAndClickableStaticsDrawAndNotify) {
  ClickHost host;
  ASSERT_TRUE(host.Make());
  SwatchButton swatch;
  ASSERT_TRUE(swatch.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &host, 20));
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(swatch, 20, 15), RGB(0, 0, 240));
  GestureScript(swatch).Down(CPoint(20, 15));
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(swatch, 20, 15), RGB(0, 0, 120));
  GestureScript(swatch).Up(CPoint(20, 15));
  PlatformPumpUntilIdle();
  ASSERT_FALSE(swatch.states.empty());
  EXPECT_FALSE(swatch.states.back() & ODS_SELECTED);
  EXPECT_EQ(g_log, (std::vector<std::string>{"swatch"}));

  // A picture button shows its bitmap; a static with SS_NOTIFY tells of clicks, one
  // without lets the mouse through to its parent.
  CBitmap picture;
  picture.Attach(Strip(1, 16));
  CButton pictureButton;
  ASSERT_TRUE(pictureButton.Create("", WS_VISIBLE | BS_BITMAP, CRect(60, 10, 100, 40), &host, 22));
  pictureButton.SetBitmap(static_cast<HBITMAP>(picture.GetSafeHandle()));
  EXPECT_EQ(pictureButton.GetBitmap(), static_cast<HBITMAP>(picture.GetSafeHandle()));
  CStatic image, label;
  ASSERT_TRUE(image.Create("", WS_VISIBLE | SS_BITMAP | SS_NOTIFY, CRect(110, 10, 200, 80), &host, 21));
  image.SetBitmap(static_cast<HBITMAP>(picture.GetSafeHandle()));
  ASSERT_TRUE(label.Create("Label", WS_VISIBLE | SS_LEFT, CRect(110, 100, 200, 120), &host, 23));
  PlatformPumpUntilIdle();
  CRect imageRect;
  image.GetWindowRect(&imageRect);
  EXPECT_EQ(imageRect.Size(), CSize(16, 16));  // a bitmap static takes its bitmap's size
  EXPECT_EQ(WindowPixel(image, 8, 8), RGB(0, 0, 200));
  bool blue = false;
  for (int x = 0; x < 40 && !blue; ++x)
    for (int y = 0; y < 30 && !blue; ++y) blue = WindowPixel(pictureButton, x, y) == RGB(0, 0, 200);
  EXPECT_TRUE(blue);
  GestureScript(image).Click(CPoint(8, 8));
  PlatformPumpUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"swatch", "picture"}));
  CPoint onLabel(150, 110);
  host.ClientToScreen(&onLabel);
  EXPECT_EQ(::WindowFromPoint(onLabel), host.m_hWnd);
  host.DestroyWindow();
}

// A tree view of a frame: its window is the tree control.
class LibraryTree : public CTreeView {};

TEST_F(BarsTest, ATreeViewIsATreeControl) {
  auto* view = new LibraryTree;  // a view lets itself go with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), frame,
                           AFX_IDW_PANE_FIRST));
  char name[32];
  ::GetClassName(*view, name, sizeof name);
  EXPECT_STREQ(name, "SysTreeView32");
  CTreeCtrl& tree = view->GetTreeCtrl();
  HTREEITEM root = tree.InsertItem("Library");
  tree.InsertItem("Doors", root);
  EXPECT_EQ(tree.GetCount(), 2u);
  EXPECT_EQ(tree.GetItemText(tree.GetChildItem(root)), "Doors");
  PlatformPumpUntilIdle();
  bool dark = false;
  for (int x = 0; x < 100 && !dark; ++x)
    for (int y = 0; y < 20 && !dark; ++y) dark = GetRValue(WindowPixel(*view, x, y)) < 100;
  EXPECT_TRUE(dark);  // the tree painted its items
}

}  // namespace
