// The information strings' dialogs as a user fills them in: Edit Object Info on the selection,
// Edit Field Names, and the names showing as labels wherever the strings are typed.

#include <gtest/gtest.h>

#include "dimensions/KVDimStr.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "support/DialogTestSupport.h"
#include "InfoDialogsFixture.h"
#include "tools/FindReplaceDlg.h"
#include "tools/ObjectInfoDialogs.h"
#include "tools/SelectSpecialDlg.h"
#include "view/ViewCommandUpdate.h"

using namespace info_dialog_ids;

namespace {

// Replaces a field's text by typing over all of it ("" clears it with Backspace).
void Retype(HWND dialog, int id, const char* text) {
  HWND field = ::GetDlgItem(dialog, id);
  ::SendMessage(field, EM_SETSEL, 0, -1);
  // An empty string would type nothing and leave the selected text in place, so a Backspace is
  // sent to delete it.
  TypeChars(field, *text ? text : "\b");
}

// Lists the strings in field order, the name first, so that a result compares directly with the
// arguments of `SetInfoFields`.
std::vector<CString> Strings(const CKVShape* shape) {
  std::vector<CString> strings;
  for (int i = 0; i < kInfoFieldCount; ++i) strings.push_back(shape->GetInfoField(i));
  return strings;
}

using ObjectInfoTest = InfoDialogsTest;

// With just one unlocked shape in the selection the dialog opens filled with its strings, and OK
// writes them all back, emptied ones included. A locked shape beside it neither counts as a second
// shape nor changes.
TEST_F(ObjectInfoTest, OneUnlockedShapeShowsItsStringsAndTakesThemAsTyped) {
  CKVShape* door = AddSquare(0, 0, "Door", "Oak");
  CKVShape* locked = AddSquare(40, 0, "Wall", "Brick");
  locked->SetLocked(true);
  struct Case {
    const char* name;
    bool withLocked;
  } cases[] = {{"alone", false}, {"beside a locked shape", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case has already rewritten these strings, so each case starts by restoring them.
    door->SetInfoFields("Door", "Oak", "", "", "");
    if (c.withLocked)
      Select({locked, door});
    else
      Select({door});
    DialogAnswers dialogs;
    dialogs.On(CObjectInfoDlg::IDD, [](HWND d) {
      EXPECT_EQ(ControlText(d, IDC_INFO_LABEL_FIRST), "Name");
      EXPECT_EQ(ControlText(d, IDC_INFO_VALUE_FIRST), "Door");
      EXPECT_EQ(ControlText(d, IDC_INFO_VALUE_FIRST + 1), "Oak");
      Retype(d, IDC_INFO_VALUE_FIRST + 1, "");
      Retype(d, IDC_INFO_VALUE_FIRST + 2, "Front");
      return static_cast<INT_PTR>(IDOK);
    });
    Command(layout_ids::ID_EDIT_OBJECT_INFO);
    EXPECT_EQ(dialogs.Asked(), 1);
    EXPECT_EQ(Strings(door), (std::vector<CString>{"Door", "", "Front", "", ""}));
    EXPECT_EQ(Strings(locked), (std::vector<CString>{"Wall", "Brick", "", "", ""}));
    EXPECT_TRUE(doc->IsModified());
  }
}

// With several shapes the fields open blank, and a field left blank means no change: each shape
// keeps its own name and second string and gains "Steel" in the third. The dimension text keeps
// all its strings although it is selected too.
TEST_F(ObjectInfoTest, SeveralShapesTakeOnlyTheTypedFields) {
  CKVShape* a = AddSquare(0, 0, "A", "1");
  CKVShape* b = AddSquare(40, 0, "B", "");
  CKVShape* c = AddCircle(80, 0, "", "3");
  // This shape goes into the selection but into no layer, so the test itself must delete it.
  auto* dimText = new CKVDimStr(true, nullptr);
  dimText->SetInfoFields("12.5", "", "", "", "");
  Select({a, b, c, dimText});
  DialogAnswers dialogs;
  dialogs.On(CObjectInfoDlg::IDD, [](HWND d) {
    for (int i = 0; i < kInfoFieldCount; ++i) EXPECT_EQ(ControlText(d, IDC_INFO_VALUE_FIRST + i), "");
    Retype(d, IDC_INFO_VALUE_FIRST + 2, "Steel");
    return static_cast<INT_PTR>(IDOK);
  });
  Command(layout_ids::ID_EDIT_OBJECT_INFO);
  EXPECT_EQ(dialogs.Asked(), 1);
  // Emptied before the delete below, so that the selection does not keep a pointer to a freed
  // shape.
  view->DeselectAll();
  EXPECT_EQ(Strings(a), (std::vector<CString>{"A", "1", "Steel", "", ""}));
  EXPECT_EQ(Strings(b), (std::vector<CString>{"B", "", "Steel", "", ""}));
  EXPECT_EQ(Strings(c), (std::vector<CString>{"", "3", "Steel", "", ""}));
  EXPECT_EQ(Strings(dimText), (std::vector<CString>{"12.5", "", "", "", ""}));
  delete dimText;
}

TEST_F(ObjectInfoTest, CancelChangesNothing) {
  CKVShape* door = AddSquare(0, 0, "Door", "Oak");
  // Cleared after the setup, so that the check at the end speaks for the two cancelled dialogs
  // alone.
  doc->SetModifiedFlag(FALSE);
  Select({door});
  DialogAnswers dialogs;
  dialogs.On(CObjectInfoDlg::IDD, [](HWND d) {
    Retype(d, IDC_INFO_VALUE_FIRST, "Window");
    return static_cast<INT_PTR>(IDCANCEL);
  });
  dialogs.On(CFieldNamesDlg::IDD, [](HWND d) {
    Retype(d, IDC_FIELD_NAME_EDIT_FIRST, "Maker");
    return static_cast<INT_PTR>(IDCANCEL);
  });
  Command(layout_ids::ID_EDIT_OBJECT_INFO);
  Command(layout_ids::ID_EDIT_FIELD_NAMES);
  EXPECT_EQ(dialogs.Asked(), 2);
  EXPECT_EQ(Strings(door), (std::vector<CString>{"Door", "Oak", "", "", ""}));
  EXPECT_EQ(doc->m_fieldNames[1], "F2");
  EXPECT_FALSE(doc->IsModified());
}

// One `DialogAnswers` serves the whole test, so its count runs on through the dialogs, and each
// handler is registered before the command that opens its dialog.
TEST_F(ObjectInfoTest, EditedFieldNamesLabelEveryDialogOfTheStrings) {
  Select({AddSquare(0, 0)});
  doc->SetModifiedFlag(FALSE);
  DialogAnswers dialogs;
  dialogs.On(CFieldNamesDlg::IDD, [](HWND d) {
    EXPECT_EQ(ControlText(d, IDC_INFO_LABEL_FIRST), "Name");
    EXPECT_EQ(ControlText(d, IDC_FIELD_NAME_EDIT_FIRST), "F2");
    Retype(d, IDC_FIELD_NAME_EDIT_FIRST, "Maker");
    // The name of field 0 has no edit, so the edits start at field 1: offset 3 is field 4, checked
    // below as `m_fieldNames[4]`.
    Retype(d, IDC_FIELD_NAME_EDIT_FIRST + 3, "Cost");
    return static_cast<INT_PTR>(IDOK);
  });
  Command(layout_ids::ID_EDIT_FIELD_NAMES);
  EXPECT_EQ(doc->m_fieldNames[0], "Name");
  EXPECT_EQ(doc->m_fieldNames[1], "Maker");
  EXPECT_EQ(doc->m_fieldNames[4], "Cost");
  EXPECT_TRUE(doc->IsModified());

  dialogs.On(CObjectInfoDlg::IDD, [](HWND d) {
    EXPECT_EQ(ControlText(d, IDC_INFO_LABEL_FIRST + 1), "Maker");
    EXPECT_EQ(ControlText(d, IDC_INFO_LABEL_FIRST + 4), "Cost");
    return static_cast<INT_PTR>(IDCANCEL);
  });
  Command(layout_ids::ID_EDIT_OBJECT_INFO);

  // Select Special's criteria, with a colon.
  dialogs.On(CSelectSpecialDlg::IDD, [](HWND d) {
    // The click opens the criteria dialog on top of this one, where the handler registered next
    // answers it; only then does this handler go on to cancel.
    ClickControl(d, select_special_ids::IDC_OBJECT_INFO);
    return static_cast<INT_PTR>(IDCANCEL);
  });
  dialogs.On(CSelectObjectInfoDlg::IDD, [](HWND d) {
    EXPECT_EQ(ControlText(d, IDC_INFO_LABEL_FIRST), "Name:");
    EXPECT_EQ(ControlText(d, IDC_INFO_LABEL_FIRST + 1), "Maker:");
    return static_cast<INT_PTR>(IDCANCEL);
  });
  Command(view_ids::ID_EDIT_SELECT_SPECIAL);
  // Field names, object info, Select Special and the criteria dialog opened from it.
  EXPECT_EQ(dialogs.Asked(), 4);

  // Find/Replace is modeless: it is created and shown directly, is not among the dialogs answered
  // above, and must be destroyed here.
  CFindReplaceDlg findReplace;
  ASSERT_TRUE(findReplace.Create(frame));
  findReplace.ShowWindow(SW_SHOW);
  PlatformPumpUntilIdle();
  EXPECT_EQ(ControlText(findReplace.m_hWnd, find_replace_ids::IDC_FIND_LABEL_FIRST + 1), "Maker");
  findReplace.DestroyWindow();
}

}  // namespace
