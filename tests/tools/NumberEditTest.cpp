// The number field in a dialog of its own: what typing keeps, what focus loss and Enter make
// of the text, and lengths and angles in a document's units.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

#include "dimensions/DimUnit.h"
#include "platform/afx/Dialog.h"
#include "platform/base/Resource.h"
#include "platform/win/MessageBox.h"
#include "support/CodePageGuard.h"
#include "support/DecimalCommaLocale.h"
#include "support/DialogTestSupport.h"
#include "support/FakeUnitsDocument.h"
#include "support/UiTestSupport.h"
#include "tools/NumberEdit.h"

namespace {

// Each test puts a number field into a small modal dialog beside a plain edit and works on it
// while the dialog runs. Most go through `Run`, which prepares the field, hands the live dialog to
// a callback and then cancels. In those callbacks text is typed or pasted, and moving the focus to
// the other edit makes the field take it. Two tests instead script keyboard input before `DoModal`
// and end with Enter, so their results are the copies made in `OnOK`.
constexpr UINT kFieldDialog = 9501;
constexpr int kField = 100;
constexpr int kOther = 101;

// The second edit is there to receive the focus, and OK is the default button so that Enter
// reaches it from the field.
const DIALOG_RESOURCE_ITEM kItems[] = {
    {"Edit", "", kField, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 7, 7, 80, 12},
    {"Edit", "", kOther, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 7, 23, 80, 12},
    {"Button", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 100, 7, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 100, 24, 50, 14},
};

// Keeps what the field held at OK in members, because the test can look at it only after `DoModal`
// has returned and the window is gone.
class FieldDialog : public CDialog {
 public:
  FieldDialog() : CDialog(kFieldDialog) {}
  CNumberEdit field;
  // May be empty: the field then opens with no mode, range or value set.
  std::function<void(CNumberEdit&)> setUp;
  CString textAtOk;
  double valueAtOk = -1;

  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kField, field); }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs the data exchange that binds `field` to its
    // control; `setUp` would otherwise act on an object without a window.
    CDialog::OnInitDialog();
    if (setUp) setUp(field);
    // TRUE leaves the focus to the dialog, which gives it to the first tab stop, the number field.
    // The scripted tests type straight into it.
    return TRUE;
  }
  void OnOK() override {
    // Both reads come before the base call, which ends the dialog.
    field.GetWindowText(textAtOk);
    field.GetDouble(valueAtOk);
    CDialog::OnOK();
  }
};

class NumberEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    AfxRegisterDialog(LANG_ENGLISH_US, kFieldDialog,
                      DIALOG_RESOURCE{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 45, "Field",
                                      "MS Shell Dlg", 8, kItems, static_cast<int>(std::size(kItems))});
  }

  // Runs the dialog with the field set up; `act` works on the live dialog, which is then
  // cancelled.
  static void Run(std::function<void(CNumberEdit&)> setUp, std::function<void(HWND dialog, CNumberEdit& field)> act) {
    FieldDialog dialog;
    dialog.setUp = std::move(setUp);
    DialogAnswers answers;
    // Capturing by reference is sound here because `DoModal` returns before `dialog` and `act` go
    // out of scope.
    answers.On(kFieldDialog, [&](HWND d) -> INT_PTR {
      act(d, dialog.field);
      return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The checks sit inside `act`; without this count a dialog that never opened would skip them
    // unnoticed.
    EXPECT_EQ(answers.Asked(), 1);
  }

  // Replaces the field's text by typing, as a user would after selecting it all.
  static void Retype(CNumberEdit& field, const char* bytes) {
    ::SetFocus(field);
    // With everything selected, the first character typed replaces the old text. Empty `bytes`
    // type nothing and leave the old text selected.
    field.SetSel(0, -1);
    TypeChars(field, bytes);
  }
  // Puts text in as pasting does, past the typing filter.
  static void PasteText(CNumberEdit& field, const char* text) {
    ::SetFocus(field);
    field.SetSel(0, -1);
    field.ReplaceSel(text);
  }
  static void LeaveField(HWND dialog) { ::SetFocus(::GetDlgItem(dialog, kOther)); }
  static CString Text(const CNumberEdit& field) {
    CString text;
    field.GetWindowText(text);
    return text;
  }
};

// The filter passes digits and the comma, so the comma survives typing and only ends the number
// later: "12,5" is read as 12 and rewritten as "12.00".
TEST_F(NumberEditTest, TypingDropsLettersAndHighCharactersAndFocusLossTakesThePlainNumber) {
  Run([](CNumberEdit& f) { f.SetDouble(0); },
      [](HWND d, CNumberEdit& f) {
        // The literal is split after \xE9 because the hex escape would otherwise take the 5 as
        // another of its digits.
        Retype(f, "1Z2a,\xE9" "5");
        EXPECT_EQ(Text(f), "12,5");
        // Typed but not yet taken: the getters read the text as it stands.
        double value = 0;
        f.GetDouble(value);
        EXPECT_EQ(value, 12);
        LeaveField(d);
        EXPECT_EQ(Text(f), "12.00");
      });
}

TEST_F(NumberEditTest, OnlyARangeClampsAndTextWithoutANumberReadsAsZero) {
  struct Case {
    const char* name;
    bool range;
    const char* typed;
    const char* shown;
  };
  // 42.125 is exact in binary, so it is a true tie and goes to the even digit, 42.12. A lone "-"
  // and an empty field both read as 0; with the range 1 to 100 that 0 then becomes 1.
  const Case cases[] = {
      {"zero below the minimum", true, "0", "1.00"},
      {"negative below the minimum", true, "-3", "1.00"},
      {"above the maximum", true, "250", "100.00"},
      {"within, rounded as printf rounds", true, "42.125", "42.12"},
      {"no range keeps it", false, "250", "250.00"},
      {"no range, negative", false, "-3", "-3.00"},
      {"no number is zero", false, "-", "0.00"},
      {"no number is clamped too", true, "", "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(
        [&](CNumberEdit& f) {
          if (c.range) f.SetRange(1, 100);
          // 50 is the result of no case, so a field that failed to take its text would show up.
          f.SetDouble(50);
        },
        [&](HWND d, CNumberEdit& f) {
          Retype(f, c.typed);
          // `Retype` typed nothing for the empty case but left all the text selected; `Clear`
          // deletes that selection.
          if (!*c.typed) f.Clear();
          LeaveField(d);
          EXPECT_EQ(Text(f), c.shown);
        });
  }
}

// `SetInteger` also switches the field to no decimals, so 8.6 is taken as "9". After
// `SetDecimals(1)` the same field takes 8.64 as "8.6".
TEST_F(NumberEditTest, SettersClampAndAnIntegerKeepsNoDecimalsUntilTheyAreSet) {
  Run(
      [](CNumberEdit& f) {
        f.SetRange(1, 100);
        f.SetDouble(0.25);
      },
      [](HWND d, CNumberEdit& f) {
        EXPECT_EQ(Text(f), "1.00");
        f.SetInteger(7);
        EXPECT_EQ(Text(f), "7");
        f.SetInteger(1000);
        EXPECT_EQ(Text(f), "100");
        Retype(f, "8.6");
        LeaveField(d);
        EXPECT_EQ(Text(f), "9");
        f.SetDecimals(1);
        Retype(f, "8.64");
        LeaveField(d);
        EXPECT_EQ(Text(f), "8.6");
        int whole = 0;
        f.GetInteger(whole);
        // `GetInteger` cuts the fraction off: the shown 8.6 gives 8, although taking the text with
        // no decimals rounded 8.6 to 9.
        EXPECT_EQ(whole, 8);
      });
}

TEST_F(NumberEditTest, NumbersUseAPointWhateverTheLocale) {
  DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
  Run([](CNumberEdit& f) { f.SetDouble(2.5); },
      [](HWND d, CNumberEdit& f) {
        EXPECT_EQ(Text(f), "2.50");
        Retype(f, "3.25");
        LeaveField(d);
        EXPECT_EQ(Text(f), "3.25");
        double value = 0;
        f.GetDouble(value);
        EXPECT_EQ(value, 3.25);
        // Even where the locale's decimal sign is a comma, the comma ends the number, so 12 is
        // taken and not 12.5.
        Retype(f, "12,5");
        LeaveField(d);
        EXPECT_EQ(Text(f), "12.00");
      });
}

// Setting an edit's text normally sends the caret back to the start, so the field has to put the
// selection back after rewriting "12,5" as "12.00".
TEST_F(NumberEditTest, TakingTheTextKeepsTheCaretAndTheSelection) {
  Run([](CNumberEdit& f) { f.SetDouble(0); },
      [](HWND d, CNumberEdit& f) {
        Retype(f, "12,5");
        f.SetSel(1, 3);
        LeaveField(d);
        EXPECT_EQ(Text(f), "12.00");
        EXPECT_EQ(EditSelection(f), std::make_pair(1, 3));
      });
}

TEST_F(NumberEditTest, PastedTextIsNotFilteredButJudgedWhenTaken) {
  Run(
      [](CNumberEdit& f) {
        f.SetRange(0, 10);
        f.SetDouble(1);
      },
      [](HWND d, CNumberEdit& f) {
        QGuiApplication::clipboard()->setText(QStringLiteral("x7"));
        ::SetFocus(f);
        f.SetSel(0, -1);
        f.Paste();
        EXPECT_EQ(Text(f), "x7");
        LeaveField(d);
        EXPECT_EQ(Text(f), "0.00");  // like atof: no number before the letter
        QGuiApplication::clipboard()->setText(QStringLiteral("7e5"));
        ::SetFocus(f);
        f.SetSel(0, -1);
        f.Paste();
        LeaveField(d);
        // The exponent counts: 7e5 is 700000, clamped to the maximum of 10. Typing could not bring
        // this about, since the filter drops the e.
        EXPECT_EQ(Text(f), "10.00");
        // A number too large for a double is no number.
        PasteText(f, "1e999");
        LeaveField(d);
        EXPECT_EQ(Text(f), "0.00");
      });
}

TEST_F(NumberEditTest, TypedDoubleByteCharactersAreDropped) {
  // In code page 932 the hiragana letter and the full-width 2 take two bytes each. Both are
  // dropped whole, which leaves "12" from the two plain digits.
  CodePageGuard japanese(932);
  FieldDialog dialog;
  dialog.setUp = [](CNumberEdit& f) { f.SetDouble(0); };
  DialogAnswers answers;
  answers.RunOnInput(kFieldDialog);
  // The field has the focus with its text selected: typing replaces it.
  GestureScript(nullptr).Wait(20).Type(u"1\u3042\uFF12" u"2").Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.textAtOk, "12.00");
}

// Enter presses OK without moving the focus, so the field must take its text on the key itself.
// Otherwise `OnOK` would read "250" and not the clamped "100.00".
TEST_F(NumberEditTest, EnterTakesTheTextBeforeTheDefaultButtonReadsIt) {
  FieldDialog dialog;
  dialog.setUp = [](CNumberEdit& f) {
    f.SetRange(1, 100);
    f.SetDouble(5);
  };
  DialogAnswers answers;
  answers.RunOnInput(kFieldDialog);
  GestureScript(nullptr).Wait(20).Type(u"250").Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.textAtOk, "100.00");
  EXPECT_EQ(dialog.valueAtOk, 100);
}

TEST_F(NumberEditTest, ALengthIsReadAtTheActiveLayersScaleAndUnreadableTextGivesItBack) {
  FakeUnitsDocument doc;
  doc.unitCode = CDimUnit::kUnitDecimalInches;
  doc.lengthPlaces = 2;
  struct Layer {
    LONG numerator, denominator;
    LONG raw;  // of "2": two inches are 144 drawing units on paper, 72 at half size
  };
  // Raw values are 16.16 fixed point, hence the shift by 16. An inch on paper is 72 units, so "2"
  // gives 144 at 1:1 and 72 at 1:2.
  for (const Layer& layer : {Layer{1, 1, 144 << 16}, Layer{1, 2, 72 << 16}}) {
    SCOPED_TRACE(layer.denominator);
    doc.scaleNumerator = layer.numerator;
    doc.scaleDenominator = layer.denominator;
    Run(
        [&](CNumberEdit& f) {
          f.SetDocument(&doc);
          f.SetValue(CNumberEdit::kModeLength, Fixed::FromRaw(36 << 16));
        },
        [&](HWND d, CNumberEdit& f) {
          EXPECT_EQ(f.GetMode(), CNumberEdit::kModeLength);
          Retype(f, "2");
          Fixed value;
          f.GetValue(value);
          EXPECT_EQ(value.Raw(), 36 << 16);  // typed text counts only once taken
          LeaveField(d);
          f.GetValue(value);
          EXPECT_EQ(value.Raw(), layer.raw);
          const CString shown = Text(f);
          EXPECT_EQ(shown, "2.00\"");
          PasteText(f, "x");
          LeaveField(d);
          EXPECT_EQ(Text(f), shown);
          f.GetValue(value);
          EXPECT_EQ(value.Raw(), layer.raw);
        });
  }
}

TEST_F(NumberEditTest, AnAngleShowsInDegreesMinutesAndSeconds) {
  FakeUnitsDocument doc;
  Run(
      [&](CNumberEdit& f) {
        f.SetDocument(&doc);
        f.SetValue(CNumberEdit::kModeAngle, Fixed(45.5));
      },
      [&](HWND d, CNumberEdit& f) {
        EXPECT_EQ(Text(f), "45\xB0 30'");
        // The degree sign cannot be typed (it is above 127), so a blank parts the degrees.
        Retype(f, "30 15'");
        LeaveField(d);
        EXPECT_EQ(Text(f), "30\xB0 15'");
        // Split after \xB0 so that the digits of the minutes are not read as part of the hex
        // escape.
        PasteText(f, "10\xB0" "30'15\"");
        LeaveField(d);
        EXPECT_EQ(Text(f), "10\xB0 30' 15\"");
        PasteText(f, "12' 5\xB0");  // a mark out of place
        LeaveField(d);
        EXPECT_EQ(Text(f), "10\xB0 30' 15\"");
        Fixed angle;
        f.GetValue(angle);
        // The tolerance allows for the fixed-point fraction, whose step is 1/65536 of a degree.
        EXPECT_NEAR(angle.ToDouble(), 10 + 30 / 60.0 + 15 / 3600.0, 1e-4);
        // A whole turn stays one, typed or shown (the duplication's total angle).
        Retype(f, "360");
        LeaveField(d);
        EXPECT_EQ(Text(f), "360\xB0");
        f.GetValue(angle);
        EXPECT_EQ(angle, Fixed(360));
        Retype(f, "720");
        LeaveField(d);
        f.GetValue(angle);
        // Turns beyond the first are removed: 720 comes back as 0, while 360 itself is kept.
        EXPECT_EQ(angle, Fixed(0));
      });
}

// Nothing has given this field a mode, so losing the focus does not reformat the text; a field
// holding a number would have made "1.00" of it.
TEST_F(NumberEditTest, AFieldWithoutAModeLeavesItsText) {
  Run(nullptr, [](HWND d, CNumberEdit& f) {
    Retype(f, "1,2");
    LeaveField(d);
    EXPECT_EQ(Text(f), "1,2");
    EXPECT_EQ(f.GetMode(), CNumberEdit::kModeNone);
  });
}

}  // namespace
