// The Save View and Select View dialogs.

#include <gtest/gtest.h>

#include <vector>

#include "document/SavedView.h"
#include "document/SavedViewDlgs.h"
#include "document/VellaraDoc.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "resources/DocumentCommandIds.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// Runs the two saved-view dialogs modally, with scripted answers in place of the user, and checks
// both the controls while a dialog is open and the members it leaves behind. A test fills
// doc.m_savedViews through AddView, queues its answers in DialogAnswers and only then calls
// DoModal. Answers queued under the same dialog id are used in order, so an OK that the dialog
// refuses leads on to the next script.
class SavedViewDlgsTest : public UiTest {
 protected:
  void TearDown() override {
    doc.DeleteContents();
    UiTest::TearDown();
  }
  void AddView(const char* name, LONG slot) {
    auto* view = new CSavedView;
    view->m_strName = name;
    view->m_nShortcutSlot = slot;
    // InsertSavedView chooses the position from the slot, so the order of AddView calls need not
    // be the order of the list.
    InsertSavedView(doc.m_savedViews, view);
  }
  CVellaraDoc doc;
};

TEST_F(SavedViewDlgsTest, SaveViewOffersTheFirstFreeShortcut) {
  // Slots 1, 2 and 4 are taken, which leaves 3 as the lowest free one. The dialog shows slot 3 as
  // Ctrl+7.
  for (LONG slot : {4, 1, 2}) AddView("v", slot);
  DialogAnswers dialogs;
  dialogs.On(IDD_SAVE_VIEW, [](HWND d) {
    EXPECT_EQ(ControlText(d, IDC_VIEW_SHORTCUT), "Use Ctrl+7");
    EXPECT_EQ(ControlCheck(d, IDC_VIEW_SHORTCUT), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_VIEW_SHORTCUT)));
    // OK with an empty name keeps the dialog open; the next answer names the view.
    return static_cast<INT_PTR>(IDOK);
  });
  dialogs.On(IDD_SAVE_VIEW, [](HWND d) {
    TypeChars(GetDlgItem(d, IDC_VIEW_NAME), "Front");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_VIEW_SHORTCUT)));
    return static_cast<INT_PTR>(IDOK);
  });
  CSaveViewDlg dialog(doc.m_savedViews);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strName, "Front");
  EXPECT_TRUE(dialog.m_bUseShortcut);
  EXPECT_EQ(dialog.m_nSlot, 3);
}

TEST_F(SavedViewDlgsTest, SaveViewWithEveryShortcutTaken) {
  // With slots 1 to 5 in use there is nothing to offer: the check box is hidden and the slot comes
  // back as 0, the value of a view without a shortcut.
  for (LONG slot : {5, 3, 1, 2, 4}) AddView("v", slot);
  DialogAnswers dialogs;
  dialogs.On(IDD_SAVE_VIEW, [](HWND d) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_VIEW_SHORTCUT)));
    TypeChars(GetDlgItem(d, IDC_VIEW_NAME), "Side");
    return static_cast<INT_PTR>(IDOK);
  });
  CSaveViewDlg dialog(doc.m_savedViews);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_nSlot, 0);
  EXPECT_FALSE(dialog.m_bUseShortcut);
}

TEST_F(SavedViewDlgsTest, SelectViewGivesTheListIndex) {
  AddView("Plain", 0);
  AddView("Second", 2);
  AddView("First", 1);
  DialogAnswers dialogs;
  dialogs.On(IDD_SELECT_VIEW, [](HWND d) {
    HWND list = GetDlgItem(d, IDC_VIEW_LIST);
    EXPECT_EQ(ListItems(list), (std::vector<CString>{"First", "Second", "Plain"}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    return static_cast<INT_PTR>(IDOK);  // nothing chosen: stays open
  });
  dialogs.On(IDD_SELECT_VIEW, [](HWND d) {
    HWND list = GetDlgItem(d, IDC_VIEW_LIST);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    // A list box does not notify its parent when LB_SETCURSEL changes the selection, so the
    // notification is sent by hand. Without it the dialog would not learn of the choice and enable
    // OK.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_VIEW_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    return static_cast<INT_PTR>(IDOK);
  });
  CSelectViewDlg dialog(&doc);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Index 2 is "Plain": it was added first, but having no slot it sorts behind slots 1 and 2.
  EXPECT_EQ(dialog.m_nSelected, 2);
}

}  // namespace
