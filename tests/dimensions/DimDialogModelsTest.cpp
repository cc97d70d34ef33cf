// The logic of the dimension format and standard dialogs, without windows: fills, enabling,
// the leader and text display rule, both kinds of "Revert To Standard", and what OK gives.

#include <gtest/gtest.h>

#include "dimensions/DimFormatModel.h"
#include "dimensions/DimStandardModel.h"
#include "platform/win/Controls.h"
#include "resources/DimensionsIds.h"

namespace {

// Each test here writes into a model's public `controls` as a user's input would, then calls the
// notice that a dialog would send: ControlChanged, TypeChanged, RevertClicked or StandardChanged.
// The model takes the controls into its working copy and refreshes what depends on them. Tests
// read the outcome from `controls`, or from Ok, which writes the result to the caller's formats or
// standard. Format arrays are indexed by type, so the element at DimFormat::kRadial must be the
// radial format.
struct Defaults {
  DimFormat formats[3];
  explicit Defaults(bool metric) {
    for (SHORT t = 0; t < 3; ++t) formats[t].SetDefaults(t, metric);
  }
};

// A format equal to its type's defaults has nothing to revert, so the constructor alone must give
// a checked, disabled box. Three types in two unit systems make six cases, and the trace names the
// one that fails.
TEST(ToolDimFormatModel, TheDefaultsOfEveryTypeShowRevertCheckedAndDisabled) {
  for (bool metric : {false, true}) {
    for (int type = 0; type < 3; ++type) {
      SCOPED_TRACE(testing::Message() << "metric " << metric << " type " << type);
      Defaults d(metric);
      CToolDimFormatModel model(metric, type, d.formats);
      EXPECT_EQ(model.controls.type, type);
      EXPECT_EQ(model.controls.revert, BST_CHECKED);
      EXPECT_FALSE(model.controls.revertEnabled);
    }
  }
}

TEST(ToolDimFormatModel, AChangeUnchecksRevertAndCheckingItRestoresTheDefaults) {
  Defaults d(false);
  // The odd radial value proves at the end that Revert acts on the type shown and not on the whole
  // array.
  d.formats[DimFormat::kRadial].tolerance1 = 0.75;  // not shown: the linear format is
  CToolDimFormatModel model(false, DimFormat::kLinear, d.formats);
  model.controls.textFramed = BST_CHECKED;
  // Setting the field alone tells the model nothing. ControlChanged stores it in the working
  // format and compares that with the defaults again, which frees the Revert box.
  model.ControlChanged(IDC_DIM_TEXT_FRAMED);
  EXPECT_EQ(model.controls.revert, BST_UNCHECKED);
  EXPECT_TRUE(model.controls.revertEnabled);
  EXPECT_TRUE(model.Format(DimFormat::kLinear).textFramed);

  // The check state is set before RevertClicked because the model reads the box's new state, as it
  // would after a real click.
  model.controls.revert = BST_CHECKED;
  model.RevertClicked();
  EXPECT_EQ(model.controls.textFramed, BST_UNCHECKED);
  // Equal to the defaults again, so the box is checked and disabled: Cancel is the way back.
  EXPECT_EQ(model.controls.revert, BST_CHECKED);
  EXPECT_FALSE(model.controls.revertEnabled);

  DimFormat out[3];
  // Ok hands over every type, the ones not shown included, so radial still holds 0.75 while linear
  // is back at its defaults.
  model.Ok(out);
  DimFormat defaults;
  defaults.SetDefaults(DimFormat::kLinear, false);
  EXPECT_EQ(out[DimFormat::kLinear].CompareMask(defaults), 0);
  EXPECT_EQ(out[DimFormat::kRadial].tolerance1, 0.75);
}

// When TypeChanged runs, `controls.type` already holds the new type, so the model must know by
// itself which type is being left. It has to store the controls there before it loads the new
// format, or the edits would be lost or land in the wrong type.
TEST(ToolDimFormatModel, ChangingTheTypeKeepsTheEditsOfTheTypeLeft) {
  Defaults d(true);
  CToolDimFormatModel model(true, DimFormat::kLinear, d.formats);
  model.controls.arrowsInside = BST_UNCHECKED;
  model.controls.tolerance1 = 0.25;  // typed, no change noticed yet
  model.controls.type = DimFormat::kAngular;
  model.TypeChanged();
  EXPECT_EQ(model.CurrentType(), DimFormat::kAngular);
  EXPECT_EQ(model.controls.arrowsInside, BST_CHECKED);
  // The angular default, not the 0.25 just typed for linear: loading a type replaces the controls'
  // values.
  EXPECT_EQ(model.controls.tolerance1, 0.5);
  model.controls.type = DimFormat::kLinear;
  model.TypeChanged();
  EXPECT_EQ(model.controls.arrowsInside, BST_UNCHECKED);
  EXPECT_EQ(model.controls.tolerance1, 0.25);
  // The box is worked out anew for each type shown: linear differs from its defaults in two
  // fields, so it can be reverted.
  EXPECT_EQ(model.controls.revert, BST_UNCHECKED);
  DimFormat out[3];
  model.Ok(out);
  EXPECT_FALSE(out[DimFormat::kLinear].arrowsInside);
  EXPECT_TRUE(out[DimFormat::kAngular].arrowsInside);
}

TEST(DimFormatModel, LeaderAndTextDisplayExcludeEachOther) {
  struct Case {
    const char* name;
    int changed;
    int leader, display;  // after the user's choice
    int leaderAfter, displayAfter;
  };
  // The control the user changed last wins and the other gives way. Choosing Left while the text
  // is Above moves the text to Horizontal; choosing Along Line while the leader is Right sets the
  // leader to None. Leader None or Horizontal text conflicts with nothing, and a change elsewhere
  // does not start the rule.
  const Case cases[] = {
      {"leader Left resets Above", IDC_DIM_LEADER, DimFormat::kLeaderLeft, DimFormat::kAbove, DimFormat::kLeaderLeft,
       DimFormat::kHorizontal},
      {"leader None leaves Above", IDC_DIM_LEADER, DimFormat::kLeaderNone, DimFormat::kAbove, DimFormat::kLeaderNone,
       DimFormat::kAbove},
      {"Along Line resets leader Right", IDC_DIM_TEXT_DISPLAY, DimFormat::kLeaderRight, DimFormat::kAlongLine,
       DimFormat::kLeaderNone, DimFormat::kAlongLine},
      {"Horizontal keeps the leader", IDC_DIM_TEXT_DISPLAY, DimFormat::kLeaderRight, DimFormat::kHorizontal,
       DimFormat::kLeaderRight, DimFormat::kHorizontal},
      {"another control changes neither", IDC_DIM_TEXT_FRAMED, DimFormat::kLeaderLeft, DimFormat::kBelow,
       DimFormat::kLeaderLeft, DimFormat::kBelow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Defaults d(false);
    CToolDimFormatModel model(false, DimFormat::kLinear, d.formats);
    model.controls.leader = c.leader;
    model.controls.textDisplay = c.display;
    // The pair is set first and the notice sent once, with the id that says which of the two was
    // the user's choice.
    model.ControlChanged(c.changed);
    EXPECT_EQ(model.controls.leader, c.leaderAfter);
    EXPECT_EQ(model.controls.textDisplay, c.displayAfter);
    DimFormat out[3];
    // The correction must reach the stored format too, not just the controls.
    model.Ok(out);
    EXPECT_EQ(out[0].leader, c.leaderAfter);
    EXPECT_EQ(out[0].textDisplay, c.displayAfter);
  }
}

TEST(DimFormatModel, TheTypeDecidesEnablingDecimalsAndUnitText) {
  struct Case {
    int type;
    bool metric;
    bool witness, display, leader, symbol;
    int places;
    const char* unit;
  };
  // Angular ignores the metric flag: it gets the degree sign, a single byte in the Western code
  // page, and one decimal where the lengths get four.
  const Case cases[] = {
      {DimFormat::kLinear, false, true, true, true, false, 4, "in"},
      {DimFormat::kLinear, true, true, true, true, false, 4, "mm"},
      {DimFormat::kRadial, false, false, true, true, true, 4, "in"},
      {DimFormat::kAngular, true, true, false, false, false, 1, "\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Defaults d(c.metric);
    CToolDimFormatModel model(c.metric, c.type, d.formats);
    // No notice is sent, so this checks the state the constructor leaves.
    const DimFormatControls& s = model.controls;
    EXPECT_EQ(s.witnessLinesEnabled, c.witness);
    EXPECT_EQ(s.textDisplayEnabled, c.display);
    EXPECT_EQ(s.leaderEnabled, c.leader);
    EXPECT_EQ(s.symbolEnabled, c.symbol);
    EXPECT_EQ(s.tolerancePlaces, c.places);
    EXPECT_EQ(s.unitText, c.unit);
    EXPECT_EQ(s.tolerance1, 0.5);
  }
}

TEST(DimFormatModel, TheToleranceChoiceEnablesItsFieldsAndTheRoundOff) {
  struct Case {
    int tolerance;
    bool tol1, tol2, roundOff;
  };
  // Limits is the one choice that disables the round-off, though it needs both tolerance fields
  // just as Two does.
  const Case cases[] = {
      {DimFormat::kToleranceNone, false, false, true},
      {DimFormat::kToleranceOne, true, false, true},
      {DimFormat::kToleranceTwo, true, true, true},
      {DimFormat::kToleranceLimits, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    DimFormat format;
    format.SetDefaults(DimFormat::kLinear, false);
    CEditDimFormatModel model(format, DimStandard(), {});
    model.controls.tolerance = c.tolerance;
    model.ControlChanged(IDC_DIM_TOLERANCE);
    EXPECT_EQ(model.controls.tolerance1Enabled, c.tol1);
    EXPECT_EQ(model.controls.tolerance2Enabled, c.tol2);
    EXPECT_EQ(model.controls.roundOffEnabled, c.roundOff);
  }
  DimFormat angular;
  angular.SetDefaults(DimFormat::kAngular, false);
  CEditDimFormatModel model(angular, DimStandard(), {});
  // For a default angular format the round-off is disabled from construction on, before any
  // control changes.
  EXPECT_FALSE(model.controls.roundOffEnabled);
}

TEST(EditDimFormatModel, TheRoundOffListsNoneThenTheGridAndAValueItLacksIsKept) {
  DimFormat format;
  format.SetDefaults(DimFormat::kLinear, false);
  // The stored round-off is an index into the list with None at 0, so 2 means the second grid
  // entry, 1/8".
  format.roundOff = 2;
  const std::vector<CString> grid = {"1/16\"", "1/8\"", "1/4\""};
  {
    CEditDimFormatModel model(format, DimStandard(), grid);
    EXPECT_EQ(model.controls.roundOffChoices, (std::vector<CString>{"None", "1/16\"", "1/8\"", "1/4\""}));
    EXPECT_EQ(model.controls.roundOff, 2);
    EXPECT_EQ(model.controls.typeText, "Linear");
  }
  // A round-off beyond this document's grid, and bad values from a file.
  format.roundOff = 7;
  format.tolerance = 9;
  format.leader = -4;
  // A copy with the bad values, so that Ok has something to compare with and to leave alone.
  DimFormat dimension = format;
  DimStandard standard;
  CEditDimFormatModel model(format, standard, grid);
  // Index 7 lies beyond the four entries, so nothing is selected. Here -1 means "no choice made";
  // if Ok stored it, merely opening the dialog would change the dimension and give a mask other
  // than 0.
  EXPECT_EQ(model.controls.roundOff, -1);
  EXPECT_EQ(model.controls.tolerance, -1);
  EXPECT_EQ(model.controls.leader, -1);
  EXPECT_EQ(model.Ok(dimension, standard), 0);
  EXPECT_EQ(dimension.roundOff, 7);
  EXPECT_EQ(dimension.tolerance, 9);
  EXPECT_EQ(dimension.leader, -4);
}

TEST(EditDimFormatModel, OkGivesTheMaskOfWhatChanged) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(CEditDimFormatModel&);
    int mask;
  };
  // One edit may set several bits: the frame sets 0x4 and 0x8, and the first tolerance sets 0x80,
  // 0x400 and 0x800. Callers must test bits and not compare the mask with a single one.
  const Case cases[] = {
      {"nothing", [](CEditDimFormatModel&) {}, 0},
      {"text framed", [](CEditDimFormatModel& m) { m.controls.textFramed = BST_CHECKED; }, 0xC},
      {"tolerance 1", [](CEditDimFormatModel& m) { m.controls.tolerance1 = 0.125; }, 0xC80},
      {"label", [](CEditDimFormatModel& m) { m.controls.label = "A"; }, 0x200},
      {"round-off", [](CEditDimFormatModel& m) { m.controls.roundOff = 1; }, 0x1},
      {"the standard", [](CEditDimFormatModel& m) {
         // The working standard is edited in place, so StandardChanged has to follow for the model
         // to take notice.
         m.WorkingStandard().witnessGap = 0.1;
         m.StandardChanged();
       },
       0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DimFormat format;
    format.SetDefaults(DimFormat::kRadial, false);
    DimStandard standard;
    CEditDimFormatModel model(format, standard, {"1\""});
    // Most of these changes send no notice, so Ok itself must collect the controls before it
    // compares.
    c.change(model);
    // Kept because Ok overwrites `format`.
    DimFormat before = format;
    EXPECT_EQ(model.Ok(format, standard), c.mask);
    EXPECT_EQ(format.CompareMask(model.WorkingFormat()), 0);
    // Bit 0x8000 reports the standard, which a format does not hold, so it is masked out on both
    // sides. For the standard's case that leaves 0: the format stayed as it was.
    EXPECT_EQ(before.CompareMask(format) & 0x7FFF, c.mask & 0x7FFF);
  }
}

TEST(EditDimFormatModel, TolerancesFollowTheWorkingStandardsUnit) {
  DimFormat format;
  // Metric format defaults under an inch standard: the unit shown must come from the standard.
  format.SetDefaults(DimFormat::kLinear, true);
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  CEditDimFormatModel model(format, standard, {});
  EXPECT_EQ(model.controls.unitText, "in");
  model.WorkingStandard().SetDefaults(DimStandard::kMillimetres);
  model.StandardChanged();
  EXPECT_EQ(model.controls.unitText, "mm");
}

// ---- standards ----------------------------------------------------------------------------

TEST(DimStandardModel, RangesAndDecimalsFollowTheUnitAndTheDialog) {
  struct Case {
    SHORT standard;
    bool ownDefaults;
    double maximum;
    int decimals;
    const char* name;
    const char* units;
  };
  const Case cases[] = {
      {DimStandard::kInches, true, 4, 4, "ANSI", "Inches"},
      {DimStandard::kMillimetres, true, 100, 2, "Metric", "Millimeters"},
      {DimStandard::kMillimetres, false, 100, 1, "Metric", "Millimeters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decimals);
    DimStandard standard;
    standard.SetDefaults(c.standard);
    CDimStandardModel model(standard, c.ownDefaults);
    EXPECT_EQ(model.HasRevert(), c.ownDefaults);
    for (const CDimStandardModel::Field& f : model.controls.fields) {
      // The two scales are percentages, so their range of 25 to 200 without decimals holds
      // whatever the unit or dialog.
      const bool percent = f.id == IDC_STD_TOLERANCE_TEXT_SCALE || f.id == IDC_STD_TOLERANCE_SPACE_SCALE;
      EXPECT_EQ(f.minimum, percent ? 25 : 0) << f.id;
      EXPECT_EQ(f.maximum, percent ? 200 : c.maximum) << f.id;
      EXPECT_EQ(f.decimals, percent ? 0 : c.decimals) << f.id;
    }
    EXPECT_EQ(model.controls.fields[0].value, standard.witnessExtension);
    EXPECT_EQ(model.controls.standardName, c.name);
    EXPECT_EQ(model.controls.unitsName, c.units);
  }
}

// The ranges are applied twice: on loading, where 150 becomes 100 and 10 becomes 25, and in Ok,
// where 300 becomes 200 and -1 becomes 0. Pressing OK on an untouched dialog can therefore alter a
// standard that came with values out of range.
TEST(DimStandardModel, ValuesOutsideTheRangesAreHeldToThem) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kMillimetres);
  standard.leaderLength = 150;  // from a file
  standard.toleranceTextScale = 10;
  CDimStandardModel model(standard, true);
  // Fields are addressed by position: 0 is the witness extension, 1 the witness gap, 3 the leader
  // length, 5 and 6 the two tolerance scales. Reordering them breaks these tests.
  EXPECT_EQ(model.controls.fields[3].value, 100);
  EXPECT_EQ(model.controls.fields[5].value, 25);
  // Typed but never taken by its field.
  model.controls.fields[6].value = 300;
  model.controls.fields[0].value = -1;
  model.Ok(standard);
  EXPECT_EQ(standard.leaderLength, 100);
  EXPECT_EQ(standard.toleranceTextScale, 25);
  EXPECT_EQ(standard.toleranceSpaceScale, 200);
  EXPECT_EQ(standard.witnessExtension, 0);
}

TEST(DimStandardModel, RevertPutsTheDefaultsInAndUncheckingBringsTheTypedValuesBack) {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  CDimStandardModel model(standard, true);
  EXPECT_EQ(model.controls.revert, BST_UNCHECKED);  // never set by itself
  model.controls.fields[1].value = 0.5;
  model.controls.revert = BST_CHECKED;
  // Checking the box must set the typed values aside before the defaults go in, since unchecking
  // has to bring 0.5 back.
  model.RevertClicked();
  EXPECT_EQ(model.controls.fields[1].value, 0.0625);
  model.controls.revert = BST_UNCHECKED;
  model.RevertClicked();
  EXPECT_EQ(model.controls.fields[1].value, 0.5);
  model.Ok(standard);
  EXPECT_EQ(standard.witnessGap, 0.5);
}

}  // namespace
