// The dimension dialogs through their templates, answered on the live dialog or run on posted
// input: what they show, how their controls act on each other, and what OK and Cancel give.

#include <gtest/gtest.h>

#include "dimensions/DimFormatDlg.h"
#include "dimensions/DimStandardDlg.h"
#include "platform/base/Resource.h"
#include "platform/win/MessageBox.h"
#include "resources/DimensionsIds.h"
#include "support/CodePageGuard.h"
#include "support/DialogTestSupport.h"
#include "support/FakeUnitsDocument.h"
#include "support/UiTestSupport.h"

namespace {

// Opens the dialogs with DoModal and works their live controls from handlers registered under each
// template's id. A handler must be in place before DoModal, which does not return until the dialog
// is closed; the handler's return value is the button that closes it. Checks inside a handler look
// at what the window shows, and checks after DoModal look at the caller's formats and standards,
// which OK fills and Cancel leaves alone. The edit dialog can open the standards dialog on top of
// itself, so its runs register two handlers.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// The message is sent, not posted, so the dialog has already reacted when the call returns and the
// next line can check the result.
void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }
// Types into a field and moves the focus on, so that the field takes its text.
void Enter(HWND dialog, int id, const char* text, int next) {
  SetFocus(GetDlgItem(dialog, id));
  // 0 to -1 selects the whole text, so the typed characters replace it. Without this "0.25" would
  // be inserted into the "0.5000" already there.
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  TypeChars(GetDlgItem(dialog, id), text);
  // Losing the focus is what makes the field read, limit and reformat its text, so `next` must be
  // a different control.
  SetFocus(GetDlgItem(dialog, next));
}

// The array that the tool dialog edits, one format per type in the order of the type list; the
// dialog writes to it on OK.
struct Formats {
  DimFormat f[3];
  explicit Formats(bool metric) {
    for (SHORT t = 0; t < 3; ++t) f[t].SetDefaults(t, metric);
  }
};

using DimDialogsTest = UiTest;

TEST_F(DimDialogsTest, ToolDefaultsRevertEnablingAndTypes) {
  Formats formats(false);
  CDimFormatDlg dialog(false, DimFormat::kLinear, formats.f);
  DialogAnswers answers;
  answers.On(IDD_DIM_FORMAT, [](HWND d) -> INT_PTR {
    EXPECT_EQ(WindowTextOf(d), "Dimension Format");
    EXPECT_EQ(ComboItems(d, IDC_DIM_TYPE), (std::vector<CString>{"Linear", "Radial", "Angular"}));
    EXPECT_EQ(ComboItems(d, IDC_DIM_TOLERANCE), (std::vector<CString>{"None", "One", "Two", "Limits"}));
    EXPECT_EQ(ComboSelection(d, IDC_DIM_TYPE), 0);
    EXPECT_EQ(ControlCheck(d, IDC_DIM_REVERT), BST_CHECKED);
    EXPECT_FALSE(Enabled(d, IDC_DIM_REVERT));
    // The linear default of 0.5 with the four decimals of a length. The field shows its value even
    // while it is disabled.
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1), "0.5000");
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1_UNIT), "in");
    EXPECT_FALSE(Enabled(d, IDC_DIM_TOLERANCE1));

    Click(d, IDC_DIM_TEXT_FRAMED);
    EXPECT_EQ(ControlCheck(d, IDC_DIM_REVERT), BST_UNCHECKED);
    EXPECT_TRUE(Enabled(d, IDC_DIM_REVERT));
    // The click checks the box, which puts the defaults back; the format then equals them, so the
    // box stays checked and is disabled again.
    Click(d, IDC_DIM_REVERT);
    EXPECT_EQ(ControlCheck(d, IDC_DIM_TEXT_FRAMED), BST_UNCHECKED);
    EXPECT_EQ(ControlCheck(d, IDC_DIM_REVERT), BST_CHECKED);
    EXPECT_FALSE(Enabled(d, IDC_DIM_REVERT));

    // "Tol. 2:" only from "Two" up; typing a tolerance is a change too.
    ChooseComboItem(d, IDC_DIM_TOLERANCE, DimFormat::kToleranceOne);
    EXPECT_TRUE(Enabled(d, IDC_DIM_TOLERANCE1));
    EXPECT_FALSE(Enabled(d, IDC_DIM_TOLERANCE2));
    ChooseComboItem(d, IDC_DIM_TOLERANCE, DimFormat::kToleranceTwo);
    EXPECT_TRUE(Enabled(d, IDC_DIM_TOLERANCE2));
    Enter(d, IDC_DIM_TOLERANCE1, "0.25", IDC_DIM_TOLERANCE2);
    // The reformatted text shows that the field took the value when the focus left it.
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1), "0.2500");

    // Leader "Left" while the text shows "Above".
    ChooseComboItem(d, IDC_DIM_TEXT_DISPLAY, DimFormat::kAbove);
    ChooseComboItem(d, IDC_DIM_LEADER, DimFormat::kLeaderLeft);
    // The leader was chosen last, so the text display gives way.
    EXPECT_EQ(ComboSelection(d, IDC_DIM_TEXT_DISPLAY), DimFormat::kHorizontal);

    ChooseComboItem(d, IDC_DIM_TYPE, DimFormat::kRadial);
    EXPECT_TRUE(Enabled(d, IDC_DIM_SYMBOL));
    EXPECT_FALSE(Enabled(d, IDC_DIM_WITNESS_LINES));
    EXPECT_EQ(ComboSelection(d, IDC_DIM_LEADER), DimFormat::kLeaderLeft);  // the radial inch default
    ChooseComboItem(d, IDC_DIM_TYPE, DimFormat::kAngular);
    EXPECT_FALSE(Enabled(d, IDC_DIM_TEXT_DISPLAY));
    EXPECT_FALSE(Enabled(d, IDC_DIM_LEADER));
    EXPECT_FALSE(Enabled(d, IDC_DIM_SYMBOL));
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1_UNIT), "\xB0");
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE2_UNIT), "\xB0");
    // The same 0.5 as for linear, now with the single decimal of an angle.
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1), "0.5");
    // Back to linear: what was set there is still there.
    ChooseComboItem(d, IDC_DIM_TYPE, DimFormat::kLinear);
    EXPECT_EQ(ComboSelection(d, IDC_DIM_TOLERANCE), DimFormat::kToleranceTwo);
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1), "0.2500");
    EXPECT_EQ(ComboSelection(d, IDC_DIM_LEADER), DimFormat::kLeaderLeft);
    // OK is pressed with linear on show, after the other two types were visited.
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(formats.f[0].tolerance, DimFormat::kToleranceTwo);
  EXPECT_EQ(formats.f[0].tolerance1, 0.25);
  EXPECT_EQ(formats.f[0].leader, DimFormat::kLeaderLeft);
  EXPECT_EQ(formats.f[0].textDisplay, DimFormat::kHorizontal);
  // The frame was clicked on and then reverted, so no trace of it may remain.
  EXPECT_FALSE(formats.f[0].textFramed);
  Formats defaults(false);
  // Radial and angular were shown but not edited; loading and storing them must not change a
  // field.
  EXPECT_EQ(formats.f[1].CompareMask(defaults.f[1]), 0);
  EXPECT_EQ(formats.f[2].CompareMask(defaults.f[2]), 0);
}

TEST_F(DimDialogsTest, ToolDefaultsCancelLeavesTheFormats) {
  Formats formats(true);
  CDimFormatDlg dialog(true, DimFormat::kAngular, formats.f);
  DialogAnswers answers;
  answers.On(IDD_DIM_FORMAT, [](HWND d) -> INT_PTR {
    EXPECT_EQ(ComboSelection(d, IDC_DIM_TYPE), DimFormat::kAngular);
    // Arrows inside is on by default, so this click turns it off, in the dialog's own copy only.
    Click(d, IDC_DIM_ARROWS_INSIDE);
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Index 2 is the angular format that was on show.
  EXPECT_TRUE(formats.f[2].arrowsInside);
}

// A selected dimension's dialog, answered by `act`, which returns the button it presses.
int RunEditFormat(DimFormat& format, DimStandard& standard, const FakeUnitsDocument* doc,
                  std::function<INT_PTR(HWND)> act, INT_PTR expected = IDOK) {
  CEditDimFormatDlg dialog(format, standard, doc);
  DialogAnswers answers;
  answers.On(IDD_EDIT_DIM_FORMAT, std::move(act));
  // Used only if `act` presses the Standards button. The standards dialog then runs inside that
  // click and has closed with OK before `act` goes on.
  answers.On(IDD_EDIT_DIM_STANDARD, [](HWND d) -> INT_PTR {
    EXPECT_EQ(WindowTextOf(d), "Format Dimension Standard");
    Enter(d, IDC_STD_WITNESS_GAP, "0.1", IDC_STD_TEXT_GAP);
    return IDOK;
  });
  // The caller names the closing button it expects, since a run may end in Cancel.
  EXPECT_EQ(dialog.DoModal(), expected);
  // Read after the dialog has closed, because the mask is settled by OK.
  return dialog.GetChangeMask();
}

TEST_F(DimDialogsTest, ASelectedDimensionsChangeMask) {
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    int mask;
  };
  // The bits match those of the model's own table, here reached through real clicks and typing.
  const Case cases[] = {
      {"nothing", [](HWND) {}, 0},
      {"text framed", [](HWND d) { Click(d, IDC_DIM_TEXT_FRAMED); }, 0xC},
      {"tolerance 1", [](HWND d) { Enter(d, IDC_DIM_TOLERANCE1, "0.75", IDC_DIM_TOLERANCE2); }, 0xC80},
      {"the standard", [](HWND d) { Click(d, IDC_DIM_STANDARDS); }, 0x8000},
  };
  FakeUnitsDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DimFormat format;
    format.SetDefaults(DimFormat::kLinear, false);
    DimStandard standard;
    standard.SetDefaults(DimStandard::kInches);
    const int mask = RunEditFormat(format, standard, &doc, [&](HWND d) -> INT_PTR {
      c.act(d);
      return IDOK;
    });
    EXPECT_EQ(mask, c.mask);
    // The nested dialog's 0.1 reaches the caller's standard only in the case that opened it;
    // otherwise the inch default of 0.0625 stays.
    EXPECT_EQ(standard.witnessGap, c.mask == 0x8000 ? 0.1 : 0.0625);
  }
}

TEST_F(DimDialogsTest, ASelectedDimensionsListsTypeAndCancel) {
  FakeUnitsDocument doc;
  doc.gridChoices = {"1/8\"", "1/4\""};
  DimFormat format;
  format.SetDefaults(DimFormat::kRadial, false);
  // Counts from None at 0, so 2 selects 1/4", the last of the three entries.
  format.roundOff = 2;
  DimStandard standard;
  // Set to metric against an inch format, so that the "mm" below can only come from the standard.
  standard.SetDefaults(DimStandard::kMillimetres);
  const DimFormat before = format;
  RunEditFormat(
      format, standard, &doc,
      [](HWND d) -> INT_PTR {
        EXPECT_EQ(ControlText(d, IDC_DIM_TYPE), "Radial");
        EXPECT_EQ(ComboItems(d, IDC_DIM_ROUND_OFF), (std::vector<CString>{"None", "1/8\"", "1/4\""}));
        EXPECT_EQ(ComboSelection(d, IDC_DIM_ROUND_OFF), 2);
        EXPECT_TRUE(Enabled(d, IDC_DIM_ROUND_OFF));
        EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1_UNIT), "mm");
        ChooseComboItem(d, IDC_DIM_TOLERANCE, DimFormat::kToleranceLimits);
        // Limits switches the round-off off at once, though an entry is selected in it.
        EXPECT_FALSE(Enabled(d, IDC_DIM_ROUND_OFF));
        Click(d, IDC_DIM_LABEL_SHOWN);
        SetDlgItemText(d, IDC_DIM_LABEL, "R1");
        Click(d, IDC_DIM_STANDARDS);  // the standard changes in the dialog only
        return IDCANCEL;
      },
      IDCANCEL);
  EXPECT_EQ(format.CompareMask(before), 0);
  // The metric default. The inner dialog closed with OK and 0.1, but that went to the outer
  // dialog's working copy, which Cancel drops.
  EXPECT_EQ(standard.witnessGap, 2);
}

TEST_F(DimDialogsTest, ASelectedDimensionsLabelAndAnAngularRoundOff) {
  FakeUnitsDocument doc;
  doc.gridChoices = {"1\""};
  DimFormat format;
  format.SetDefaults(DimFormat::kAngular, false);
  DimStandard standard;
  const int mask = RunEditFormat(format, standard, &doc, [](HWND d) -> INT_PTR {
    EXPECT_FALSE(Enabled(d, IDC_DIM_ROUND_OFF));
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1), "0.5");
    Click(d, IDC_DIM_LABEL_SHOWN);
    // The text is put in directly, with no typing and no change of focus, so OK has to read the
    // label from the control itself.
    SetDlgItemText(d, IDC_DIM_LABEL, "Slope");
    return IDOK;
  });
  // Two edits, two bits: in the model's table the label text alone gives 0x200, so showing it
  // accounts for 0x400.
  EXPECT_EQ(mask, 0x400 | 0x200);
  EXPECT_TRUE(format.labelShown);
  EXPECT_EQ(format.label, "Slope");
}

// ---- standards ----------------------------------------------------------------------------

TEST_F(DimDialogsTest, StandardsShowTheirUnitsDecimals) {
  struct Case {
    SHORT standard;
    bool own;
    const char* extension;
    const char* name;
    const char* units;
  };
  // The same 3 mm reads "3.00" in the tool's dialog and "3.0" in a dimension's, while inches have
  // four decimals.
  const Case cases[] = {
      {DimStandard::kMillimetres, true, "3.00", "Metric", "Millimeters"},
      {DimStandard::kMillimetres, false, "3.0", "Metric", "Millimeters"},
      {DimStandard::kInches, true, "0.1250", "ANSI", "Inches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    DimStandard standard;
    standard.SetDefaults(c.standard);
    // Both dialogs are built but only the one chosen by `own` is run, so the handler must be
    // registered under that one's template id.
    CDimStandardDlg own(standard);
    CEditDimStandardDlg edit(standard);
    DialogAnswers answers;
    answers.On(c.own ? IDD_DIM_STANDARD : IDD_EDIT_DIM_STANDARD, [&](HWND d) -> INT_PTR {
      EXPECT_EQ(ControlText(d, IDC_STD_WITNESS_EXTENSION), c.extension);
      EXPECT_EQ(ControlText(d, IDC_STD_TOLERANCE_TEXT_SCALE), "100");
      EXPECT_EQ(ControlText(d, IDC_STD_NAME), c.name);
      EXPECT_EQ(ControlText(d, IDC_STD_UNITS), c.units);
      // A Revert box exists only in the template for the tool's own defaults.
      EXPECT_EQ(GetDlgItem(d, IDC_DIM_REVERT) != nullptr, c.own);
      return IDCANCEL;
    });
    EXPECT_EQ(c.own ? own.DoModal() : edit.DoModal(), IDCANCEL);
  }
}

TEST_F(DimDialogsTest, StandardFieldsClampWhenTheyLoseTheFocus) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kMillimetres);
  CDimStandardDlg dialog(standard);
  DialogAnswers answers;
  answers.On(IDD_DIM_STANDARD, [](HWND d) -> INT_PTR {
    // 150 is above the metric maximum of 100, so the field corrects itself as soon as the focus
    // leaves it.
    Enter(d, IDC_STD_LEADER_LENGTH, "150", IDC_STD_OUTSIDE_LENGTH);
    EXPECT_EQ(ControlText(d, IDC_STD_LEADER_LENGTH), "100.00");
    Enter(d, IDC_STD_TOLERANCE_TEXT_SCALE, "300", IDC_STD_TOLERANCE_SPACE_SCALE);
    // Here the focus leaves the first scale's field as well, which is why both scales are checked
    // only after this step.
    Enter(d, IDC_STD_TOLERANCE_SPACE_SCALE, "10", IDC_STD_CENTRE_LENGTH);
    EXPECT_EQ(ControlText(d, IDC_STD_TOLERANCE_TEXT_SCALE), "200");
    EXPECT_EQ(ControlText(d, IDC_STD_TOLERANCE_SPACE_SCALE), "25");
    // Revert puts the defaults in; unchecking it brings the typed values back.
    Click(d, IDC_DIM_REVERT);
    EXPECT_EQ(ControlText(d, IDC_STD_LEADER_LENGTH), "3.00");
    EXPECT_EQ(ControlText(d, IDC_STD_TOLERANCE_TEXT_SCALE), "100");
    // Unlike in the format dialog, the box stays enabled once the defaults are in, because
    // unchecking it is the way back to the typed values.
    EXPECT_TRUE(Enabled(d, IDC_DIM_REVERT));
    Click(d, IDC_DIM_REVERT);
    // What returns is the value the field had accepted, 100.00, and not the 150 that was typed.
    EXPECT_EQ(ControlText(d, IDC_STD_LEADER_LENGTH), "100.00");
    EXPECT_EQ(ControlText(d, IDC_STD_TOLERANCE_TEXT_SCALE), "200");
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(standard.leaderLength, 100);
  EXPECT_EQ(standard.toleranceTextScale, 200);
  EXPECT_EQ(standard.toleranceSpaceScale, 25);
}

TEST_F(DimDialogsTest, EnterInAStandardFieldClampsBeforeOkStores) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kMillimetres);
  CDimStandardDlg dialog(standard);
  DialogAnswers answers;
  // No handler answers this dialog: it runs its own message loop and is closed by the input
  // scripted below.
  answers.RunOnInput(IDD_DIM_STANDARD);
  // The first field has the focus with its text selected.
  GestureScript(nullptr).Wait(20).Type(u"150").Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(standard.witnessExtension, 100);
}

// The interface language for one test.
class UiLanguageGuard {
 public:
  // The initializer runs before the body, so the old language is saved before the new one is set.
  explicit UiLanguageGuard(LANGID language) : m_previous(AfxGetUILanguage()) { AfxSetUILanguage(language); }
  ~UiLanguageGuard() { AfxSetUILanguage(m_previous); }
  // A copy would restore the language a second time when it is destroyed, perhaps in the middle of
  // another guard's life.
  UiLanguageGuard(const UiLanguageGuard&) = delete;
  UiLanguageGuard& operator=(const UiLanguageGuard&) = delete;

 private:
  LANGID m_previous;
};

TEST_F(DimDialogsTest, JapaneseTemplatesShowTheDegreeSignOfTheirCodePage) {
  // The code page and the language are set together and before any template is looked up. Both
  // guards undo themselves in reverse order, even if an ASSERT leaves the test early.
  CodePageGuard japanese(932);
  UiLanguageGuard language(LANG_JAPANESE_JP);
  const DIALOG_RESOURCE* resource = AfxFindDialog(MAKEINTRESOURCE(IDD_DIM_FORMAT));
  // An ASSERT, because the next line reads through the pointer.
  ASSERT_NE(resource, nullptr);
  EXPECT_STREQ(resource->fontFace, "MS UI Gothic");
  for (UINT id : {IDD_DIM_STANDARD, IDD_EDIT_DIM_STANDARD, IDD_EDIT_DIM_FORMAT})
    EXPECT_STREQ(AfxFindDialog(MAKEINTRESOURCE(id))->fontFace, "MS UI Gothic") << id;
  Formats formats(true);
  CDimFormatDlg dialog(true, DimFormat::kAngular, formats.f);
  DialogAnswers answers;
  answers.On(IDD_DIM_FORMAT, [](HWND d) -> INT_PTR {
    // In code page 932 the degree sign takes two bytes. The single byte 0xB0 used with the Western
    // templates would show as a half-width kana mark here.
    EXPECT_EQ(ControlText(d, IDC_DIM_TOLERANCE1_UNIT), "\x81\x8B");
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
