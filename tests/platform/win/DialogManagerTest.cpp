// The dialog manager at the handle level: templates in dialog units, the keyboard interface,
// the controls' notifications, owner drawing, colours and the interface language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dialog.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kVisible = WS_VISIBLE;

struct Note {
  UINT message;
  int id;
  UINT code;
  bool operator==(const Note&) const = default;
};
std::vector<Note> g_notes;
std::vector<DRAWITEMSTRUCT> g_draws;
HBRUSH g_staticBrush = nullptr;

// Records the notifications a dialog gets and paints the statics that ask.
INT_PTR RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: g_notes.push_back(Note{message, LOWORD(wParam), HIWORD(wParam)}); return FALSE;
    case WM_DRAWITEM: g_draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20; return TRUE;
    case WM_CTLCOLORSTATIC:
      if (g_staticBrush && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 300) {
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(250, 250, 250));
        return reinterpret_cast<INT_PTR>(g_staticBrush);
      }
      return FALSE;
    default: return FALSE;
  }
}

std::vector<Note> Notes(UINT code) {
  std::vector<Note> out;
  for (const Note& n : g_notes)
    if (n.code == code) out.push_back(n);
  return out;
}

DIALOG_RESOURCE Resource(const DIALOG_RESOURCE_ITEM* items, int count, const char* face = "MS Shell Dlg",
                         const char* caption = "Test") {
  return DIALOG_RESOURCE{kDialogStyle, 0, 10, 10, 200, 120, caption, face, 8, items, count};
}

INT_PTR EndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    RecordingProc(dialog, message, wParam, lParam);
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return RecordingProc(dialog, message, wParam, lParam);
}

class DialogManagerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_notes.clear();
    g_draws.clear();
  }
  void TearDown() override {
    AfxSetUILanguage(LANG_ENGLISH_US);
    SetProgramCodePage(CP_WESTERN);
    if (g_staticBrush) DeleteObject(g_staticBrush);
    g_staticBrush = nullptr;
    UiTest::TearDown();
  }
  static void Then(std::function<void()> action) { PlatformPostAction(std::move(action), PlatformInputTime() + 10); }
  static POINT Centre(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    return POINT{r.right / 2, r.bottom / 2};
  }
};

const DIALOG_RESOURCE_ITEM kLayout[] = {
    {"Static", "Name:", 200, kVisible | SS_LEFT, 0, 7, 9, 40, 8},
    {"Edit", "", 201, kVisible | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 50, 7, 100, 12},
    {"Button", "&Locked", 202, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 25, 80, 10},
    {"ListBox", "", 203, kVisible | WS_BORDER | LBS_NOTIFY | WS_TABSTOP, 0, 7, 40, 80, 50},
    {"Button", "OK", IDOK, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 143, 99, 50, 14},
};

TEST_F(DialogManagerTest, ControlRectanglesAreTheTemplatesInDialogUnitsOfTheDialogFont) {
  DIALOG_RESOURCE resource = Resource(kLayout, 5);
  HWND dialog = CreateDialogIndirectParam(nullptr, &resource, nullptr, RecordingProc, 0);
  ASSERT_TRUE(dialog);
  for (const DIALOG_RESOURCE_ITEM& item : kLayout) {
    CRect expected(item.x, item.y, item.x + item.cx, item.y + item.cy);
    MapDialogRect(dialog, &expected);
    CRect actual;
    GetWindowRect(GetDlgItem(dialog, item.id), &actual);
    ScreenToClient(dialog, reinterpret_cast<POINT*>(&actual.left));
    ScreenToClient(dialog, reinterpret_cast<POINT*>(&actual.right));
    EXPECT_EQ(actual, expected) << item.id;
  }
  CRect client;
  GetClientRect(dialog, &client);
  CRect size(0, 0, 200, 120);
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.Size(), size.Size());
  // The units are the font's: a quarter of its average letter width, an eighth of its height.
  LOGFONTA lf{};
  GetObject(reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -11);
  SIZE base = GetFontDialogBaseUnits(reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
  CRect unit(0, 0, 4, 8);
  MapDialogRect(dialog, &unit);
  EXPECT_EQ(unit.Size(), CSize(base.cx, base.cy));

  // The dialog takes the width of the font that really draws it: "MS Shell Dlg" is drawn
  // with a wider face than "MS Gothic" here, and its dialog is wider for it.
  DIALOG_RESOURCE narrow = Resource(kLayout, 5, "MS Gothic");
  HWND narrower = CreateDialogIndirectParam(nullptr, &narrow, nullptr, RecordingProc, 0);
  CRect narrowClient;
  GetClientRect(narrower, &narrowClient);
  EXPECT_LT(narrowClient.Width(), client.Width());
  DestroyWindow(narrower);
  DestroyWindow(dialog);
}

const DIALOG_RESOURCE_ITEM kKeys[] = {
    {"Edit", "", 301, kVisible | WS_BORDER | WS_TABSTOP, 0, 7, 7, 80, 12},
    {"Static", "&Note", 302, kVisible, 0, 7, 22, 40, 8},
    {"Edit", "", 303, kVisible | WS_BORDER | WS_TABSTOP | WS_DISABLED, 0, 50, 22, 80, 12},
    {"Button", "&Locked", 304, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 38, 80, 10},
    {"Button", "&One", 305, kVisible | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 7, 52, 40, 10},
    {"Button", "&Two", 306, kVisible | BS_AUTORADIOBUTTON, 0, 50, 52, 40, 10},
    {"Button", "Th&ree", 307, kVisible | BS_AUTORADIOBUTTON, 0, 93, 52, 40, 10},
    {"Button", "OK", IDOK, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 143, 99, 50, 14},
    {"Button", "Cancel", IDCANCEL, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 0, 143, 80, 50, 14},
};

TEST_F(DialogManagerTest, TabArrowsEnterEscapeAndMnemonicsMoveAndPressAsInADialog) {
  DIALOG_RESOURCE resource = Resource(kKeys, static_cast<int>(std::size(kKeys)));
  AfxRegisterDialog(LANG_ENGLISH_US, 9300, resource);
  DialogAnswers answers;
  answers.RunOnInput(9300).RunOnInput(9300);
  std::vector<int> focus;
  auto record = [&] { focus.push_back(GetDlgCtrlID(GetFocus())); };
  GestureScript keys(nullptr);
  keys.Wait(20);
  auto step = [&](UINT vk, bool shift = false) {
    if (shift) keys.KeyDown(VK_SHIFT);
    keys.Key(vk);
    if (shift) keys.KeyUp(VK_SHIFT);
    PlatformPostAction(record, keys.Wait(5).Time());
  };
  PlatformPostAction(record, keys.Time());
  step(VK_TAB);              // over the label and the disabled edit to the check box
  step(VK_TAB);              // into the radio group
  step(VK_RIGHT);            // arrows stay in the group and check as they go
  step(VK_DOWN);
  step(VK_DOWN);             // round to the first of the group, not on to OK
  step(VK_TAB);              // Tab leaves the group to OK
  step(VK_TAB);
  step(VK_TAB);              // and wraps round to the first field
  step(VK_TAB, true);        // Shift+Tab goes back
  keys.KeyDown(VK_MENU).Key('T').KeyUp(VK_MENU);  // Alt+T: the mnemonic of "&Two"
  PlatformPostAction(record, keys.Wait(5).Time());
  keys.Key(VK_RETURN);  // the default button
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, AfxFindDialog(MAKEINTRESOURCE(9300)), nullptr, EndingProc, 0), IDOK);
  EXPECT_EQ(focus, (std::vector<int>{301, 304, 305, 306, 307, 305, IDOK, IDCANCEL, 301, IDCANCEL, 306}));
  // Moving onto an auto radio button checks it: one click notification each.
  std::vector<int> clicked;
  for (const Note& n : Notes(BN_CLICKED)) clicked.push_back(n.id);
  EXPECT_EQ(clicked, (std::vector<int>{306, 307, 305, 306, IDOK}));

  // Escape sends IDCANCEL.
  g_notes.clear();
  GestureScript(nullptr).Wait(20).Key(VK_ESCAPE);
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, AfxFindDialog(MAKEINTRESOURCE(9300)), nullptr, EndingProc, 0), IDCANCEL);
  EXPECT_EQ(Notes(BN_CLICKED), (std::vector<Note>{{WM_COMMAND, IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogManagerTest, TheUsersChangesNotifyAndTheProgramsOnlyWhereWindowsDoes) {
  const DIALOG_RESOURCE_ITEM items[] = {
      {"Edit", "", 401, kVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 7, 80, 12},
      {"Button", "Check", 402, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 25, 80, 10},
      {"ComboBox", "", 403, kVisible | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 7, 40, 80, 60},
  };
  DIALOG_RESOURCE resource = Resource(items, 3);
  HWND dialog = CreateDialogIndirectParam(nullptr, &resource, nullptr, EndingProc, 0);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  HWND edit = GetDlgItem(dialog, 401), check = GetDlgItem(dialog, 402), combo = GetDlgItem(dialog, 403);
  for (const char* s : {"Inch", "Foot", "Metre"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  PlatformPumpUntilIdle();
  g_notes.clear();

  SetWindowText(edit, "12");
  EXPECT_EQ(Notes(EN_CHANGE).size(), 1u);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(check, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_TRUE(Notes(CBN_SELCHANGE).empty());
  EXPECT_TRUE(Notes(BN_CLICKED).empty());

  GestureScript(check).Click(Centre(check));
  PlatformPumpUntilIdle();
  EXPECT_EQ(Notes(BN_CLICKED), (std::vector<Note>{{WM_COMMAND, 402, BN_CLICKED}}));
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);

  SetFocus(combo);
  GestureScript(nullptr).Key(VK_DOWN);
  PlatformPumpUntilIdle();
  EXPECT_EQ(Notes(CBN_SELCHANGE), (std::vector<Note>{{WM_COMMAND, 403, CBN_SELCHANGE}}));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(WindowTextOf(combo), "Metre");
  // A click drops the list; a click on an item chooses it and closes the list.
  GestureScript(combo).Click(Centre(combo));
  PlatformPumpUntilIdle();
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Notes(CBN_DROPDOWN).size(), 1u);
  int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  RECT comboRect{};
  GetWindowRect(combo, &comboRect);
  POINT first{comboRect.left + 10, comboRect.bottom + item / 2 + 1};
  PlatformPostMouse(WM_LBUTTONDOWN, first, PlatformInputTime() + 10);
  PlatformPostMouse(WM_LBUTTONUP, first, PlatformInputTime() + 10);
  PlatformPumpUntilIdle();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Notes(CBN_SELCHANGE).size(), 2u);
  EXPECT_EQ(Notes(CBN_CLOSEUP).size(), 1u);
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, AnOwnerDrawnListDrawsEachVisibleItemWithItsState) {
  const DIALOG_RESOURCE_ITEM items[] = {
      {"ListBox", "", 500, kVisible | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, 0, 7, 7, 80, 40},
  };
  DIALOG_RESOURCE resource = Resource(items, 1);
  HWND dialog = CreateDialogIndirectParam(nullptr, &resource, nullptr, RecordingProc, 0);
  HWND list = GetDlgItem(dialog, 500);
  ShowWindow(dialog, SW_SHOW);
  // The height the parent measured is the items' height.
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
  for (int i = 0; i < 10; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
  SendMessage(list, LB_SETCURSEL, 2, 0);
  PlatformPumpUntilIdle();
  g_draws.clear();
  InvalidateRect(list, nullptr, TRUE);
  PlatformPumpUntilIdle();
  RECT client{};
  GetClientRect(list, &client);
  int visible = (client.bottom + 19) / 20;
  ASSERT_EQ(static_cast<int>(g_draws.size()), visible);
  for (int i = 0; i < visible; ++i) {
    const DRAWITEMSTRUCT& d = g_draws[static_cast<size_t>(i)];
    EXPECT_EQ(d.itemID, static_cast<UINT>(i));
    EXPECT_EQ(d.CtlType, ODT_LISTBOX);
    EXPECT_EQ(d.hwndItem, list);
    EXPECT_EQ(CRect(d.rcItem), CRect(0, i * 20, client.right, i * 20 + 20));
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 2) << i;
  }
  DestroyWindow(dialog);
}

// A control the template makes disabled looks as disabled as one disabled later.
TEST_F(DialogManagerTest, AControlDisabledByItsTemplateLooksDisabled) {
  const DIALOG_RESOURCE_ITEM items[] = {
      {"Button", "Apply", 300, kVisible | BS_PUSHBUTTON | WS_DISABLED, 0, 8, 8, 48, 16},
      {"Button", "Apply", 301, kVisible | BS_PUSHBUTTON, 0, 8, 32, 48, 16},
      {"Button", "Apply", 302, kVisible | BS_PUSHBUTTON, 0, 8, 56, 48, 16},
      {"Button", "Keep", 303, kVisible | BS_AUTOCHECKBOX | WS_DISABLED, 0, 72, 8, 48, 8},
      {"Button", "Keep", 304, kVisible | BS_AUTOCHECKBOX, 0, 72, 32, 48, 8},
      {"Button", "Keep", 305, kVisible | BS_AUTOCHECKBOX, 0, 72, 56, 48, 8},
  };
  DIALOG_RESOURCE resource = Resource(items, static_cast<int>(std::size(items)));
  HWND dialog = CreateDialogIndirectParam(nullptr, &resource, nullptr, RecordingProc, 0);
  EnableWindow(GetDlgItem(dialog, 301), FALSE);
  EnableWindow(GetDlgItem(dialog, 304), FALSE);
  ShowWindow(dialog, SW_SHOW);
  PlatformPumpUntilIdle();
  // Placed on whole pixels, so that the three draw alike but for their state.
  auto look = [dialog](int id) { return *PlatformWindowImage(GetDlgItem(dialog, id)); };
  for (int first : {300, 303}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, first)));
    EXPECT_EQ(look(first), look(first + 1)) << first;
    EXPECT_NE(look(first), look(first + 2)) << first;
  }
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, TheColoursTheParentGivesAStaticShowInIt) {
  const DIALOG_RESOURCE_ITEM items[] = {
      {"Static", "Sample", 300, kVisible | SS_LEFT, 0, 7, 7, 80, 20},
      {"Static", "Plain", 301, kVisible | SS_LEFT, 0, 7, 30, 80, 20},
  };
  g_staticBrush = CreateSolidBrush(RGB(250, 250, 250));
  DIALOG_RESOURCE resource = Resource(items, 2);
  HWND dialog = CreateDialogIndirectParam(nullptr, &resource, nullptr, RecordingProc, 0);
  ShowWindow(dialog, SW_SHOW);
  PlatformPumpUntilIdle();
  HWND sample = GetDlgItem(dialog, 300), plain = GetDlgItem(dialog, 301);
  RECT r{};
  GetClientRect(sample, &r);
  EXPECT_EQ(WindowPixel(sample, r.right - 2, r.bottom - 2), RGB(250, 250, 250));
  EXPECT_EQ(WindowPixel(plain, r.right - 2, r.bottom - 2), GetSysColor(COLOR_3DFACE));
  // The text is drawn in the static: some pixel of it is dark.
  bool dark = false;
  for (int x = 0; x < 30 && !dark; ++x)
    for (int y = 0; y < r.bottom && !dark; ++y) dark = GetRValue(WindowPixel(sample, x, y)) < 100;
  EXPECT_TRUE(dark);
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, TheJapaneseInterfaceTakesItsTemplateAndTheEnglishOneServesAlone) {
  const DIALOG_RESOURCE_ITEM items[] = {
      {"Edit", "", 600, kVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 7, 80, 12},
  };
  AfxRegisterDialog(LANG_ENGLISH_US, 9400, Resource(items, 1, "MS Shell Dlg", "Layer"));
  AfxRegisterDialog(LANG_JAPANESE_JP, 9400, Resource(items, 1, "MS UI Gothic", "\x83\x8C\x83\x43\x83\x84\x81\x5B"));
  AfxRegisterDialog(LANG_ENGLISH_US, 9401, Resource(items, 1, "MS Shell Dlg", "Only English"));
  AfxSetUILanguage(LANG_JAPANESE_JP);
  SetProgramCodePage(CP_SJIS);
  HWND japanese = CreateDialogParam(nullptr, MAKEINTRESOURCE(9400), nullptr, RecordingProc, 0);
  HWND english = CreateDialogParam(nullptr, MAKEINTRESOURCE(9401), nullptr, RecordingProc, 0);
  ASSERT_TRUE(japanese && english);
  EXPECT_EQ(WindowTextOf(japanese), "\x83\x8C\x83\x43\x83\x84\x81\x5B");
  EXPECT_EQ(WindowTextOf(english), "Only English");

  // Text an input method commits arrives as the code page's double-byte characters.
  ShowWindow(japanese, SW_SHOW);
  HWND edit = GetDlgItem(japanese, 600);
  SetFocus(edit);
  // A composition in progress shows in the edit, caret after it, and is no part of its text.
  auto darkPixels = [edit] {
    RECT r{};
    GetClientRect(edit, &r);
    int count = 0;
    for (int x = 0; x < r.right; ++x)
      for (int y = 0; y < r.bottom; ++y) count += GetRValue(WindowPixel(edit, x, y)) < 128;
    return count;
  };
  PlatformPumpUntilIdle();
  EXPECT_EQ(darkPixels(), 0);
  POINT before{};
  GetCaretPos(&before);
  PlatformPostComposition(u"にほん", 3);
  PlatformPumpUntilIdle();
  EXPECT_GT(darkPixels(), 0);
  if (const char* path = std::getenv("VELLARA_COMPOSITION_SHOT")) PlatformComposeWindow(japanese).save(path);
  EXPECT_EQ(ControlText(japanese, 600), "");
  POINT during{};
  GetCaretPos(&during);
  EXPECT_GT(during.x, before.x);
  PlatformPostComposition(u"", 0);
  PlatformPostText(u"日本");
  PlatformPumpUntilIdle();
  EXPECT_EQ(ControlText(japanese, 600), "\x93\xFA\x96\x7B");
  EXPECT_EQ(EditSelection(GetDlgItem(japanese, 600)), std::make_pair(4, 4));
  DestroyWindow(japanese);
  DestroyWindow(english);
}

}  // namespace

namespace {

const DIALOG_RESOURCE_ITEM kGallery[] = {
    {"Static", "&Name:", -1, kVisible | SS_LEFT, 0, 7, 9, 36, 8},
    {"Edit", "Ground floor", 701, kVisible | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 45, 7, 100, 12},
    {"Button", "Options", -1, kVisible | BS_GROUPBOX, 0, 7, 24, 138, 52},
    {"Button", "&Locked", 702, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 14, 36, 60, 10},
    {"Button", "&Hidden", 703, kVisible | BS_AUTO3STATE | WS_TABSTOP, 0, 80, 36, 60, 10},
    {"Button", "&Inches", 704, kVisible | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 14, 50, 60, 10},
    {"Button", "&Metres", 705, kVisible | BS_AUTORADIOBUTTON, 0, 80, 50, 60, 10},
    {"Static", "", -1, kVisible | SS_ETCHEDHORZ, 0, 7, 82, 138, 1},
    {"ComboBox", "", 706, kVisible | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 7, 88, 80, 60},
    {"ListBox", "", 707, kVisible | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 0, 152, 7, 70, 60},
    {"msctls_trackbar32", "", 708, kVisible | TBS_AUTOTICKS | WS_TABSTOP, 0, 7, 104, 100, 16},
    {"Button", "OK", IDOK, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 116, 104, 50, 14},
    {"Button", "Cancel", IDCANCEL, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 0, 172, 104, 50, 14},
};

TEST_F(DialogManagerTest, AWholeDialogComposesWithItsControls) {
  DIALOG_RESOURCE resource{kDialogStyle, 0, 10, 10, 230, 125, "Layer Options", "MS Shell Dlg", 8, kGallery,
                           static_cast<int>(std::size(kGallery))};
  HWND dialog = CreateDialogIndirectParam(nullptr, &resource, nullptr, RecordingProc, 0);
  ASSERT_TRUE(dialog);
  for (const char* s : {"Inch", "Foot", "Metre"}) SendDlgItemMessage(dialog, 706, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessage(dialog, 706, CB_SETCURSEL, 1, 0);
  for (const char* s : {"Walls", "Doors", "Windows", "Furniture", "Notes", "Dimensions", "Grid", "Text", "Hatch"})
    SendDlgItemMessage(dialog, 707, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessage(dialog, 708, TBM_SETPOS, TRUE, 40);
  SendDlgItemMessage(dialog, 707, LB_SETCURSEL, 2, 0);
  CheckDlgButton(dialog, 702, BST_CHECKED);
  CheckDlgButton(dialog, 703, BST_INDETERMINATE);
  CheckDlgButton(dialog, 705, BST_CHECKED);
  ShowWindow(dialog, SW_SHOW);
  PlatformPumpUntilIdle();
  QImage shot = PlatformComposeWindow(dialog);
  if (const char* path = std::getenv("VELLARA_DIALOG_SHOT")) shot.save(path);
  // The list shows its white field and dark text where the template puts it; the dialog
  // around it is the button face.
  CRect edit(152, 7, 222, 67);
  MapDialogRect(dialog, &edit);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  int dx = origin.x - frame.left, dy = origin.y - frame.top;
  // (left of the list's scroll bar, in the first row, past its text)
  EXPECT_EQ(shot.pixel(dx + edit.right - 24, dy + edit.top + 4) & 0xFFFFFF, 0xFFFFFFu);
  // The check boxes and radio buttons show through the group box around them.
  CRect check(14, 36, 74, 46);
  MapDialogRect(dialog, &check);
  bool mark = false;
  for (int x = check.left; x < check.left + 16 && !mark; ++x)
    for (int y = check.top; y < check.bottom && !mark; ++y) mark = qGray(shot.pixel(dx + x, dy + y)) < 120;
  EXPECT_TRUE(mark);
  EXPECT_EQ(shot.pixel(dx + 2, dy + 2) & 0xFFFFFF, GetSysColor(COLOR_3DFACE) == RGB(240, 240, 240) ? 0xF0F0F0u : 0u);
  bool text = false;
  for (int x = edit.left; x < edit.left + 40 && !text; ++x)
    for (int y = edit.top; y < edit.bottom && !text; ++y) text = qGray(shot.pixel(dx + x, dy + y)) < 90;
  EXPECT_TRUE(text);
  // More items than the list shows: its scroll bar is there.
  EXPECT_TRUE(GetWindowLong(GetDlgItem(dialog, 707), GWL_STYLE) & WS_VSCROLL);
  // The slider draws its channel and thumb.
  HWND slider = GetDlgItem(dialog, 708);
  RECT sr{};
  GetClientRect(slider, &sr);
  int drawn = 0;
  for (int x = 0; x < sr.right; ++x)
    for (int y = 0; y < sr.bottom; ++y) drawn += WindowPixel(slider, x, y) != GetSysColor(COLOR_3DFACE);
  EXPECT_GT(drawn, sr.right);
  DestroyWindow(dialog);
}

}  // namespace
