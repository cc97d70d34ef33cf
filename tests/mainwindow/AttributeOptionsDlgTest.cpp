// Attribute Options: the checks a user sets are written back to the picked record on "Set",
// attributes the last shape did not have stay disabled and kept, Cancel writes nothing, the
// one-off form from Apply Attributes, the pen's end-style icon and the field labels.

#include <gtest/gtest.h>

#include <memory>

#include "document/VellaraDoc.h"
#include "mainwindow/AttributeOptionsDlg.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// Each test fills a PickedAttributes record, queues handlers in DialogAnswers, and then opens the
// dialog with DoModal. A handler runs against the live dialog window, checks and clicks its
// controls, and returns the button id that DoModal then reports, so handlers have to be queued
// before the call. What reached the record is checked once DoModal has returned. The fixture
// supplies the owner frame and a new document, while the choice of end-style icon is also tested
// directly, without a window.
constexpr int kFill = 181, kPen = 182, kInfo = 191, kParallel = 1183;
constexpr int kFillSample = 1102, kPenSample = 1104, kIcon = 1189;

class AttributeOptionsDlgTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    doc = NewDocument();
  }
  void TearDown() override {
    doc.reset();
    // TearDown runs even when the assertion in SetUp failed, so the frame may have no window here.
    // Destroying the window also deletes the frame, so owner must not be used afterwards.
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  static std::unique_ptr<CVellaraDoc> NewDocument() {
    auto made = std::make_unique<CVellaraDoc>();
    // The unique_ptr owns the document; one that also deleted itself on closing would be freed
    // twice.
    made->m_bAutoDelete = FALSE;
    made->m_bUsesPrinter = false;
    // EXPECT rather than ASSERT, because a fatal assertion returns nothing and cannot be used in a
    // function with a result.
    EXPECT_TRUE(made->OnNewDocument());
    return made;
  }
  CFrameWnd& owner = *new CFrameWnd;  // frames delete themselves
  std::unique_ptr<CVellaraDoc> doc;
};

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }

TEST_F(AttributeOptionsDlgTest, SetWritesTheUsersChoicesAndKeepsWhatWasNotPicked) {
  PickedAttributes picked;
  picked.fillState = -1;      // the last shape had no fill to give
  picked.penState = 1;
  // A negative state means the attribute is not available. Using -5 beside the -1 above shows that
  // the exact value survives "Set" and is not turned into a common one.
  picked.parallelState = -5;  // nor a parallel fill; the choice it remembers stays
  picked.infoFlag = 1;
  picked.info[0] = "Door";
  DialogAnswers answers;
  answers.On(CAttributeOptionsDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Attribute Options");
    EXPECT_EQ(ControlText(dialog, IDOK), "Set");
    EXPECT_FALSE(Enabled(dialog, kFill));
    EXPECT_FALSE(Enabled(dialog, kFillSample));
    EXPECT_EQ(ControlCheck(dialog, kFill), BST_UNCHECKED);
    EXPECT_TRUE(Enabled(dialog, kPen));
    EXPECT_TRUE(Enabled(dialog, kPenSample));
    EXPECT_EQ(ControlCheck(dialog, kPen), BST_CHECKED);
    EXPECT_FALSE(Enabled(dialog, kParallel));
    EXPECT_EQ(ControlCheck(dialog, kInfo), BST_CHECKED);
    EXPECT_EQ(ControlText(dialog, 1001), "Name:");
    EXPECT_EQ(ControlText(dialog, 1005), "F5:");
    EXPECT_EQ(ControlText(dialog, 1011), "Door");
    // The only change made by the user: the pen goes from checked to clear, so penState goes from
    // 1 to 0.
    ClickControl(dialog, kPen);
    EXPECT_EQ(ControlCheck(dialog, kPen), BST_UNCHECKED);
    return IDOK;
  });
  CAttributeOptionsDlg dialog(doc.get(), &picked, false, &owner);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(picked.fillState, -1);
  EXPECT_EQ(picked.penState, 0);
  EXPECT_EQ(picked.parallelState, -5);
  EXPECT_EQ(picked.infoFlag, 1);  // the hidden check, written back as it was loaded
}

TEST_F(AttributeOptionsDlgTest, TheOneOffFormAndCancel) {
  PickedAttributes picked;
  picked.fillState = 0;
  picked.penState = 0;
  picked.parallelState = 1;
  DialogAnswers answers;
  answers.On(CAttributeOptionsDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Apply Attributes");
    EXPECT_EQ(ControlText(dialog, IDOK), "Apply");
    ClickControl(dialog, kFill);
    ClickControl(dialog, kParallel);
    return IDCANCEL;
  });
  // Handlers for the same template are used in the order they were queued: the first serves the
  // cancelled run, this one the run that ends with OK.
  answers.On(CAttributeOptionsDlg::kTemplateId, [&](HWND dialog) {
    ClickControl(dialog, kFill);
    return IDOK;
  });
  const PickedAttributes before = picked;
  {
    // True selects the "Apply Attributes" form with its "Apply" button; the other tests pass false
    // and get "Set".
    CAttributeOptionsDlg dialog(doc.get(), &picked, true, &owner);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(picked.fillState, before.fillState);
  EXPECT_EQ(picked.parallelState, before.parallelState);
  CAttributeOptionsDlg dialog(doc.get(), &picked, true, &owner);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The second run starts from the record again, so one click takes fill from 0 to 1. Had the
  // cancelled click leaked through, fill would have started at 1 and ended at 0 here.
  EXPECT_EQ(picked.fillState, 1);
  EXPECT_EQ(picked.penState, 0);
  EXPECT_EQ(picked.parallelState, 1);
}

TEST_F(AttributeOptionsDlgTest, ThePenIconFollowsTheEndStyleAndGoesOffWithThePen) {
  // In these cases icon 323 appears only when the top two bits are exactly 01. 0x41 shows that a
  // low bit makes no difference, and 0xC0 that bit 0x40 is not enough when 0x80 is set too.
  const struct {
    BYTE flags;
    UINT icon;
  } cases[] = {{0x40, 323}, {0xC0, 322}, {0x80, 322}, {0x41, 323}, {0x10, 322}};
  // The cast makes a failure print the flags as a number; a BYTE would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(CAttributeOptionsDlg::EndStyleIcon(c.flags), c.icon) << int(c.flags);

  PickedAttributes picked;
  picked.penState = -1;
  picked.pen.flags = 0x40;
  DialogAnswers answers;
  answers.On(CAttributeOptionsDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, kPen));
    EXPECT_FALSE(Enabled(dialog, kPenSample));
    EXPECT_FALSE(Enabled(dialog, kIcon));
    // Disabling the control does not take its image away: STM_GETICON would return 0 if no icon
    // were set.
    EXPECT_NE(::SendMessage(::GetDlgItem(dialog, kIcon), STM_GETICON, 0, 0), 0);
    return IDOK;
  });
  CAttributeOptionsDlg dialog(doc.get(), &picked, false, &owner);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(picked.penState, -1);
}

TEST_F(AttributeOptionsDlgTest, TheLabelsAreTheDocumentsFieldNamesInJapaneseToo) {
  // The UI language is shared by the whole application, so it is saved here and put back before
  // the dialog opens.
  const LANGID before = AfxGetUILanguage();
  AfxSetUILanguage(LANG_JAPANESE_JP);
  std::unique_ptr<CVellaraDoc> japanese = NewDocument();
  CString name;
  // Loaded while Japanese is active, so the expected label comes from the same language as the new
  // document's names.
  name.LoadString(674);
  AfxSetUILanguage(before);
  // Labels are numbered from 1001 by field index, so index 2 appears in control 1003. The language
  // is already restored by now, so a Japanese label can only come from the document.
  japanese->m_fieldNames[2] = "Room";
  PickedAttributes picked;
  DialogAnswers answers;
  answers.On(CAttributeOptionsDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(ControlText(dialog, 1001), name + ":");
    EXPECT_EQ(ControlText(dialog, 1003), "Room:");
    return IDCANCEL;
  });
  CAttributeOptionsDlg dialog(japanese.get(), &picked, false, &owner);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
