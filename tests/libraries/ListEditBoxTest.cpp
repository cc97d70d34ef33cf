// The in-place edit box with a small owner that keeps the protocol: it ends an edit when the
// box tells it and the box is still shown, and on Enter, hiding the box.

#include <gtest/gtest.h>

#include <vector>

#include "libraries/ListEditBox.h"
#include "platform/afx/Wnd.h"
#include "platform/base/Rect.h"
#include "platform/win/Input.h"
#include "support/UiTestSupport.h"

namespace {

// Checks that an in-place edit is stored once, however the box loses the focus. The owner starts
// an edit, the box reports its end by a message, and the owner stores the text only while the box
// is still shown. Storing hides the box, which takes the focus away and brings another end
// message, and that one finds the box hidden and is ignored. Tests compare the messages received
// with the texts stored.
class Owner : public CWnd {
 public:
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 300), nullptr, 0);
  }
  void StartEdit(const char* text) {
    box.SetWindowText(text);
    box.ShowWindow(SW_SHOW);
    box.SetFocus();
    // Everything is selected, so the first key typed replaces the old text.
    box.SetSel(0, -1);
  }
  // What the owner does on Enter, which it takes before the box sees it.
  void Enter() { EndEdit(); }

  CListEditBox box;
  CEdit other;
  std::vector<LPARAM> ends;  // the lParam of every end message
  std::vector<CString> stored;

 protected:
  afx_msg LRESULT OnEditEnd(WPARAM, LPARAM lParam) {
    // Recorded before the visibility check, so ignored messages are counted too.
    ends.push_back(lParam);
    if (box.IsWindowVisible()) EndEdit();
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  void EndEdit() {
    CString text;
    box.GetWindowText(text);
    stored.push_back(text);
    // Hidden before the focus moves. With the box still shown, the end message this causes could
    // store the text a second time.
    box.ShowWindow(SW_HIDE);
    SetFocus();
  }
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
  ON_MESSAGE(UM_INPLACE_EDIT_END, OnEditEnd)
END_MESSAGE_MAP()

class ListEditBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Make());
    ASSERT_TRUE(owner.box.Create(WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &owner, 7));
    ASSERT_TRUE(owner.other.Create(WS_VISIBLE | WS_BORDER, CRect(10, 50, 200, 70), &owner, 8));
    owner.box.m_pOwner = &owner;
  }
  Owner owner;
};

TEST_F(ListEditBoxTest, LosingTheFocusEndsTheEditOnce) {
  owner.StartEdit("Door");
  // Lets the pending messages run first, so the edit is settled before input arrives.
  PlatformPumpUntilIdle();
  GestureScript(owner.box).Type(u"s");
  PlatformPumpUntilIdle();
  owner.other.SetFocus();
  PlatformPumpUntilIdle();
  ASSERT_EQ(owner.ends.size(), 2u) << "the focus loss, then the one hiding causes";
  // The message carries the box's window handle in its lParam.
  EXPECT_EQ(owner.ends[0], reinterpret_cast<LPARAM>(owner.box.GetSafeHwnd()));
  ASSERT_EQ(owner.stored.size(), 1u);
  EXPECT_EQ(owner.stored[0], "s");
}

TEST_F(ListEditBoxTest, EnterCommitsOnceAndTheHidingIsIgnored) {
  owner.StartEdit("Window");
  PlatformPumpUntilIdle();
  owner.Enter();
  PlatformPumpUntilIdle();
  EXPECT_EQ(owner.stored.size(), 1u);
  EXPECT_EQ(owner.ends.size(), 1u) << "hiding took the focus, and the owner let it be";
  EXPECT_FALSE(owner.box.IsWindowVisible());
}

TEST_F(ListEditBoxTest, AClickInsidePlacesTheCaretAndKeepsEditing) {
  owner.StartEdit("Cabinet");
  PlatformPumpUntilIdle();
  // MA_ACTIVATE activates the window without discarding the click, so the press still reaches the
  // box and can place the caret.
  EXPECT_EQ(owner.box.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(owner.GetSafeHwnd()),
                                  MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_ACTIVATE);
  GestureScript(owner.box).Click(CPoint(5, 10));
  PlatformPumpUntilIdle();
  int start = -1, end = -1;
  owner.box.GetSel(start, end);
  // The edit began with all the text selected, so an equal start and end show that the click
  // arrived.
  EXPECT_EQ(start, end) << "the selection became a caret";
  EXPECT_TRUE(owner.ends.empty());
  EXPECT_TRUE(owner.box.IsWindowVisible());
}

}  // namespace
