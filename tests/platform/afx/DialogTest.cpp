// CDialog and data exchange driven by posted input and by answers to the modal responder.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/afx/Dialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/win/MessageBox.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

constexpr UINT kNumberDialog = 9101;
constexpr int kValue = 100;
constexpr int kRatio = 101;
constexpr int kName = 102;
constexpr int kCheck = 103;
constexpr int kFirstRadio = 104;
constexpr int kCombo = 107;

const DIALOG_RESOURCE_ITEM kNumberItems[] = {
    {"Static", "&Value:", -1, WS_VISIBLE | SS_LEFT, 0, 7, 9, 40, 8},
    {"Edit", "", kValue, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 50, 7, 60, 12},
    {"Edit", "", kRatio, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 50, 23, 60, 12},
    {"Edit", "", kName, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 50, 39, 60, 12},
    {"Button", "&Locked", kCheck, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 55, 60, 10},
    {"Button", "&One", kFirstRadio, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 7, 68, 40, 10},
    {"Button", "&Two", kFirstRadio + 1, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 50, 68, 40, 10},
    {"Button", "T&hree", kFirstRadio + 2, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 93, 68, 40, 10},
    {"ComboBox", "", kCombo, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 7, 82, 80, 60},
    {"Button", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 120, 7, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 120, 24, 50, 14},
};

void RegisterNumberDialog() {
  DIALOG_RESOURCE resource{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                           0, 0, 0, 180, 100, "Number", "MS Shell Dlg", 8,
                           kNumberItems, static_cast<int>(std::size(kNumberItems))};
  AfxRegisterDialog(LANG_ENGLISH_US, kNumberDialog, resource);
}

class NumberDialog : public CDialog {
 public:
  NumberDialog() : CDialog(kNumberDialog) {}
  int value = 7;
  double ratio = 0.5;
  CString name = "plan";
  int locked = 1;
  int choice = 2;
  int pick = 1;
  bool limited = false;
  CComboBox combo;

  BOOL OnInitDialog() override {
    // The list is filled before the members go in.
    combo.SubclassDlgItem(kCombo, this);
    for (const char* s : {"Inch", "Foot", "Metre"}) combo.AddString(s);
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kValue, value);
    if (limited) DDV_MinMaxInt(dx, value, 3, 16);
    DDX_Text(dx, kRatio, ratio);
    DDV_MinMaxDouble(dx, ratio, -10000, 10000);
    DDX_Text(dx, kName, name);
    DDX_Check(dx, kCheck, locked);
    DDX_Radio(dx, kFirstRadio, choice);
    DDX_CBIndex(dx, kCombo, pick);
  }
};

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterNumberDialog();
  }
  // Something to do once the input posted so far has been taken.
  static void Then(std::function<void()> action) { PlatformPostAction(std::move(action), PlatformInputTime() + 10); }
};

TEST_F(DialogTest, MembersGoIntoTheControlsAndTypedInputComesBackOnEnter) {
  NumberDialog dialog;
  DialogAnswers answers;
  answers.RunOnInput(kNumberDialog);
  HWND seen = nullptr;
  Then([&] {
    seen = dialog.m_hWnd;
    EXPECT_EQ(ControlText(seen, kValue), "7");
    EXPECT_EQ(ControlText(seen, kRatio), "0.5");
    EXPECT_EQ(ControlText(seen, kName), "plan");
    EXPECT_EQ(ControlCheck(seen, kCheck), BST_CHECKED);
    EXPECT_EQ(ControlCheck(seen, kFirstRadio + 2), BST_CHECKED);
    EXPECT_EQ(ComboSelection(seen, kCombo), 1);
    // The first field has the focus with its text selected, so typing replaces it.
    EXPECT_EQ(GetFocus(), GetDlgItem(seen, kValue));
    EXPECT_EQ(EditSelection(GetDlgItem(seen, kValue)), std::make_pair(0, 1));
  });
  GestureScript(nullptr).Wait(20).KeyDown('4').KeyUp('4').KeyDown('2').KeyUp('2').Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(dialog.value, 42);
  EXPECT_EQ(dialog.ratio, 0.5);
  EXPECT_EQ(dialog.choice, 2);
  EXPECT_TRUE(PlatformMessageBoxes().empty());
}

TEST_F(DialogTest, ARefusedFieldTellsTheUserAndKeepsTheDialogOpenWithTheFieldSelected) {
  struct Case {
    const char16_t* typed;
    bool limited;
    const char* message;
    int valueAfter;  // a range check runs after the member took the number
  };
  const Case cases[] = {
      {u"4x2", false, "Please enter an integer.", 7},
      {u"99999999999", false, "Please enter an integer.", 7},
      {u"20", true, "Please enter an integer between 3 and 16.", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PlatformClearRecords();
    NumberDialog dialog;
    dialog.limited = c.limited;
    DialogAnswers answers;
    answers.RunOnInput(kNumberDialog);
    MessageBoxAnswers boxes({IDOK});
    GestureScript(nullptr).Wait(20).Type(c.typed).Key(VK_RETURN);
    bool checked = false;
    Then([&] {
      checked = true;
      HWND value = GetDlgItem(dialog.m_hWnd, kValue);
      EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
      EXPECT_EQ(GetFocus(), value);
      int length = static_cast<int>(std::u16string(c.typed).size());
      EXPECT_EQ(EditSelection(value), std::make_pair(0, length));
    });
    GestureScript(nullptr).Wait(20).Key(VK_ESCAPE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformMessageBoxes()[0].text, c.message);
    EXPECT_EQ(PlatformMessageBoxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(dialog.value, c.valueAfter);
  }
}

TEST_F(DialogTest, EscapeCancelsAndLeavesTheMembers) {
  NumberDialog dialog;
  DialogAnswers answers;
  answers.RunOnInput(kNumberDialog);
  GestureScript(nullptr).Wait(20).Type(u"99").Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.value, 7);
  EXPECT_EQ(dialog.name, "plan");
}

TEST_F(DialogTest, AScriptedAnswerActsOnTheLiveDialogAndPressesItsButton) {
  NumberDialog dialog;
  DialogAnswers answers;
  MessageBoxAnswers boxes({IDOK});
  // The first answer is refused by validation, so the dialog asks again.
  answers.On(kNumberDialog, [](HWND d) -> INT_PTR {
    SetDlgItemText(d, kRatio, "20000");
    return IDOK;
  });
  answers.On(kNumberDialog, [](HWND d) -> INT_PTR {
    SetDlgItemText(d, kRatio, "-2.25");
    SetDlgItemText(d, kName, "elevation");
    SendDlgItemMessage(d, kFirstRadio, BM_CLICK, 0, 0);
    SendDlgItemMessage(d, kCheck, BM_CLICK, 0, 0);
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(answers.Asked(), 2);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Please enter a number between -10000 and 10000.");
  EXPECT_EQ(dialog.ratio, -2.25);
  EXPECT_EQ(dialog.name, "elevation");
  EXPECT_EQ(dialog.choice, 0);
  EXPECT_EQ(dialog.locked, 0);
}

// A dialog that a click on the check box ends with a value of its own.
class EndingDialog : public NumberDialog {
 protected:
  afx_msg void OnLocked() { EndDialog(0xA100); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EndingDialog, NumberDialog)
  ON_BN_CLICKED(kCheck, OnLocked)
END_MESSAGE_MAP()

TEST_F(DialogTest, EndDialogGivesItsValue) {
  EndingDialog dialog;
  DialogAnswers answers;
  answers.Press(kNumberDialog, kCheck);
  EXPECT_EQ(dialog.DoModal(), 0xA100);
}

std::vector<std::string> g_order;

// A numeric field: letters typed into it never reach the edit control.
class DigitsEdit : public CEdit {
 protected:
  afx_msg void OnChar(UINT ch, UINT, UINT) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return;
    Default();
  }
  afx_msg BOOL OnKillFocusReflect() {
    g_order.push_back("field");
    return FALSE;  // the parent hears of it too
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DigitsEdit, CEdit)
  ON_WM_CHAR()
  ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocusReflect)
END_MESSAGE_MAP()

class FieldDialog : public NumberDialog {
 public:
  DigitsEdit field;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kValue, field);
    NumberDialog::DoDataExchange(dx);
  }

 protected:
  afx_msg void OnValueKillFocus() { g_order.push_back("dialog"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FieldDialog, NumberDialog)
  ON_EN_KILLFOCUS(kValue, OnValueKillFocus)
END_MESSAGE_MAP()

TEST_F(DialogTest, ASubclassSeesEachCharacterFirstAndAReflectedNotificationRunsBeforeTheParents) {
  g_order.clear();
  FieldDialog dialog;
  DialogAnswers answers;
  answers.RunOnInput(kNumberDialog);
  GestureScript keys(nullptr);
  keys.Wait(20).Key('1').KeyDown(VK_SHIFT).Key('A').KeyUp(VK_SHIFT).Key('2').Key(VK_TAB);
  Then([&] { EXPECT_EQ(g_order, (std::vector<std::string>{"field", "dialog"})); });
  GestureScript(nullptr).Wait(20).Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.value, 12);
  EXPECT_EQ(dialog.field.m_hWnd, nullptr);  // gone with the dialog
}

}  // namespace

namespace {

constexpr UINT kPanelDialog = 9102;
const DIALOG_RESOURCE_ITEM kPanelItems[] = {
    {"Edit", "", 200, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 4, 4, 60, 12},
    {"Edit", "", 201, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 4, 20, 60, 12},
    {"Button", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 70, 4, 40, 14},
};

// A panel: a child dialog whose OK does nothing.
class Panel : public CDialog {
 public:
  Panel() : CDialog(kPanelDialog) {}
  int oks = 0;
  void OnOK() override { ++oks; }
};

TEST_F(DialogTest, AModelessDialogIsAPopUpOrAChildAndItsUnitsAreItsFonts) {
  for (bool child : {false, true}) {
    SCOPED_TRACE(child ? "child" : "pop-up");
    DWORD style = DS_SETFONT | WS_VISIBLE | (child ? WS_CHILD | DS_CONTROL : WS_POPUP | WS_CAPTION);
    AfxRegisterDialog(LANG_ENGLISH_US, kPanelDialog,
                      DIALOG_RESOURCE{style, 0, 0, 0, 120, 40, "Panel", "MS Shell Dlg", 8, kPanelItems, 3});
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    Panel panel;
    ASSERT_TRUE(panel.Create(kPanelDialog, &owner));
    EXPECT_TRUE(panel.IsWindowVisible());
    EXPECT_EQ((panel.GetStyle() & WS_CHILD) != 0, child);
    EXPECT_EQ(panel.GetParent() == &owner, true);
    CRect units(0, 0, 112, 8);
    panel.MapDialogRect(&units);
    SIZE base = GetFontDialogBaseUnits(reinterpret_cast<HFONT>(panel.SendMessage(WM_GETFONT)));
    EXPECT_EQ(units.Width(), MulDiv(112, base.cx, 4));
    EXPECT_EQ(units.Height(), base.cy);
    panel.GotoDlgCtrl(panel.GetDlgItem(201));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(panel, 201));
    // Keys reach the dialog manager through the dialog's PreTranslateMessage.
    MSG enter{::GetDlgItem(panel, 201), WM_KEYDOWN, VK_RETURN, 0, 0, POINT{}};
    EXPECT_TRUE(panel.PreTranslateMessage(&enter));
    EXPECT_EQ(panel.oks, 1);
    EXPECT_TRUE(::IsWindow(panel));
    panel.DestroyWindow();
    owner.DestroyWindow();
  }
}

// A numeric field takes Enter before the dialog's default button does.
class EnterField : public CEdit {
 public:
  int enters = 0;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && enters++ == 0) return TRUE;
    return CEdit::PreTranslateMessage(msg);
  }
};

class EnterDialog : public NumberDialog {
 public:
  EnterField field;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kValue, field);
    NumberDialog::DoDataExchange(dx);
  }
};

TEST_F(DialogTest, AFieldsPreTranslateMessageSeesEnterBeforeTheDefaultButton) {
  EnterDialog dialog;
  DialogAnswers answers;
  answers.RunOnInput(kNumberDialog);
  bool open = false;
  GestureScript(nullptr).Wait(20).Key(VK_RETURN);
  Then([&] { open = ::IsWindowVisible(dialog.m_hWnd) != FALSE; });
  GestureScript(nullptr).Wait(20).Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(open);
  EXPECT_EQ(dialog.field.enters, 2);
}

}  // namespace
