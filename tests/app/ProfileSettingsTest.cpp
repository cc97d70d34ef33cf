// The options and new-drawing defaults in the profile: what an empty profile gives, the parts
// stored and replayed into new drawings, and the two defaults dialogs on the started program.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "platform/files/Archive.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "render/RenderOptions.h"
#include "resources/AppSettingsIds.h"
#include "support/ArchiveBytes.h"
#include "support/DialogTestSupport.h"

namespace {

// The defaults that hold a serialized piece of a drawing. A part has two profile entries, an int
// such as LineSettings that says whether it is in use and a binary value such as LineSettingsData;
// defaults not listed here, ShowRulers for one, are plain flags.
constexpr DocumentDefault kParts[] = {
    DocumentDefault::DimEndMarks,  DocumentDefault::DimFormats,        DocumentDefault::DimStandards,
    DocumentDefault::DrawAndPageSetup, DocumentDefault::FieldNames,    DocumentDefault::FillPatternsColors,
    DocumentDefault::LineSettings, DocumentDefault::ScaleAndLayerSetup, DocumentDefault::TextSettings,
};

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// BM_CLICK is sent, not posted, so the dialog has dealt with the click before this returns and the
// next line can read the new state.
void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

// Fixture that looks at the defaults from three sides: the raw entries in the profile store, the
// flags held by the running program, and the drawings its template makes.
class ProfileSettingsTest : public AppTest {
 protected:
  // Starts on an empty profile with nothing opened at start-up but the palettes' documents.
  void StartEmpty() {
    // A failed ASSERT leaves this helper only; the calling test would still go on.
    ASSERT_TRUE(Start({}));
    // With an empty profile the start-up choice is 0, which opens a new drawing, so that one has
    // to be closed here.
    for (CDocument* doc : Drawings()) doc->OnCloseDocument();
  }
  static CProfileStore& Profile() { return AfxGetProfileStore(); }
  // Gives an empty vector when the entry is missing, so the tests use empty() to mean that a part
  // was not stored.
  static std::vector<BYTE> Binary(const char* section, const CString& entry) {
    BYTE* data = nullptr;
    UINT bytes = 0;
    if (!Profile().GetProfileBinary(section, entry, &data, &bytes)) return {};
    // The store hands over an array that the caller must free; it is released after the returned
    // vector has copied the bytes.
    std::unique_ptr<BYTE[]> owned(data);
    return std::vector<BYTE>(data, data + bytes);
  }
  // Gives the bytes a stored part should have, by running the same serializer into memory.
  static std::vector<BYTE> LineSettingsOf(CVellaraDoc& doc) {
    return StoreBytes([&](CArchive& ar) { doc.SerializeLineSettings(ar); });
  }
  // A null path asks the template for a new untitled drawing, and the defaults in force at that
  // moment are applied to it.
  CVellaraDoc* NewDrawing() { return static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr)); }
  // Refers to the running program's own flag, so assigning to it changes the next new drawing but
  // not the profile.
  int& Flag(DocumentDefault key) { return app->m_documentDefaults[static_cast<int>(key)]; }
};

TEST_F(ProfileSettingsTest, AnEmptyProfileGivesTheBuiltInOptionsAndNoPart) {
  // Set to the opposite of the built-in value before the start, so the check for false below
  // passes only if loading the options has reset it.
  SetHideLineStyles(true);
  StartEmpty();
  EXPECT_EQ(app->m_bCrossCursor, 1);
  EXPECT_EQ(app->m_bLinkedDimensions, 1);
  for (int option : {app->m_nWindowAtStartUp, app->m_bHideLineStyles, app->m_bShowCursorPosition, app->m_bToolDisplay,
                     app->m_bToolSaveLocation, app->m_bZoomLineWeights})
    EXPECT_EQ(option, 0);
  EXPECT_EQ(app->m_nRemoveLinksOnOpen, 1);
  EXPECT_EQ(app->m_nClickContinuesTools, 1);
  EXPECT_FALSE(GetHideLineStyles()) << "the drawing code follows the loaded option";
  // Walks the whole enum, so a default added later is expected to be 0 unless it is named in the
  // condition.
  for (int i = 0; i < kDocumentDefaultCount; ++i) {
    const auto key = static_cast<DocumentDefault>(i);
    const bool on = key == DocumentDefault::ShowRulers || key == DocumentDefault::SnapToObject;
    EXPECT_EQ(app->m_documentDefaults[i], on ? 1 : 0) << DocumentDefaultKey(key);
  }
  CVellaraDoc probe;
  // With no binary value stored, loading reports false for each part; probe is only there to
  // receive the data.
  for (DocumentDefault part : kParts)
    EXPECT_FALSE(app->LoadDocumentDefaultBlob(part, probe, CVellaraApp::PartSerializer(part))) << DocumentDefaultKey(part);
  CVellaraDoc* drawing = NewDrawing();
  EXPECT_TRUE(drawing->m_bShowRulers);
  EXPECT_TRUE(drawing->m_bSnapToObject);
  EXPECT_FALSE(drawing->m_bHideGridLines);
}

TEST_F(ProfileSettingsTest, StoredOptionsAndFlagsAreRead) {
  const char* section = "ApplicationDefaults";
  // The store must be pointed at the program's key and filled before Start, because the options
  // are read while the program starts.
  Profile().SetRegistryKey("Ferrowick", "Vellara");
  // The seven values written here are each the opposite of, or different from, the built-in ones,
  // so falling back to a default cannot pass for reading the entry.
  Profile().WriteProfileInt(section, "CrossCursor", 0);
  Profile().WriteProfileInt(section, "WindowAtStartUp", 2);
  Profile().WriteProfileInt(section, "HideLineStyles", 1);
  Profile().WriteProfileInt(section, "ZoomLineWeights", 1);
  Profile().WriteProfileInt(section, "LinkedDimensions", 0);
  Profile().WriteProfileInt("DocumentDefaults", "ShowRulers", 0);
  Profile().WriteProfileInt("DocumentDefaults", "HideGridLines", 1);
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(app->m_bCrossCursor, 0);
  EXPECT_EQ(app->m_nWindowAtStartUp, 2);
  EXPECT_EQ(app->m_bHideLineStyles, 1);
  EXPECT_TRUE(GetHideLineStyles());
  EXPECT_TRUE(app->GetZoomLineWeights());
  EXPECT_EQ(app->m_bLinkedDimensions, 0);
  CVellaraDoc* drawing = NewDrawing();
  EXPECT_FALSE(drawing->m_bShowRulers);
  EXPECT_TRUE(drawing->m_bHideGridLines);
  // The drawing code's setting lives outside the application object, so it is put back for the
  // tests that follow.
  SetHideLineStyles(false);
}

TEST_F(ProfileSettingsTest, AStoredPartIsReplayedAndATruncatedOneCountsAsAbsent) {
  StartEmpty();
  // Made while no part is stored, so it shows the built-in pen and dash styles that the truncated
  // case must fall back to.
  CVellaraDoc* builtIn = NewDrawing();
  const std::vector<BYTE> builtInStyles(builtIn->m_lineStyles, builtIn->m_lineStyles + sizeof builtIn->m_lineStyles);

  CVellaraDoc source;
  source.m_defaultPen.width = 7;
  source.m_defaultPen.color = 0x00FF00;
  // A rising pattern of bytes 0, 1, 2 and so on, so that a shifted or partly read table would not
  // compare equal.
  for (std::size_t i = 0; i < sizeof source.m_lineStyles; ++i) source.m_lineStyles[i] = static_cast<BYTE>(i);
  app->WriteDocumentDefaultBlob(DocumentDefault::LineSettings, source, &CVellaraDoc::SerializeLineSettings);
  const std::vector<BYTE> stored = Binary("DocumentDefaults", "LineSettingsData");
  EXPECT_EQ(stored, LineSettingsOf(source));
  // The int read must ignore an entry of another type and return its default: -5 comes back as the
  // UINT 4294967291.
  EXPECT_EQ(Profile().GetProfileInt("DocumentDefaults", "LineSettingsData", -5), static_cast<UINT>(-5))
      << "a binary value, not an int";

  // Raised directly in memory, in place of a choice made in the dialog; the flag is 0 after an
  // empty start.
  Flag(DocumentDefault::LineSettings) = 1;
  CVellaraDoc* replayed = NewDrawing();
  EXPECT_EQ(replayed->m_defaultPen.width, 7);
  EXPECT_EQ(replayed->m_defaultPen.color, 0x00FF00u);
  EXPECT_EQ(std::memcmp(replayed->m_lineStyles, source.m_lineStyles, sizeof source.m_lineStyles), 0);

  // A value cut short by a hand edit: the built-in dash styles, no exception.
  Profile().WriteProfileBinary("DocumentDefaults", "LineSettingsData", stored.data(), static_cast<UINT>(stored.size() - 10));
  CVellaraDoc* truncated = NewDrawing();
  EXPECT_EQ(std::vector<BYTE>(truncated->m_lineStyles, truncated->m_lineStyles + sizeof truncated->m_lineStyles),
            builtInStyles);
  // The pen is the built-in one too, not the width 7 of the stored part, so nothing read before
  // the data ran out is kept.
  EXPECT_EQ(truncated->m_defaultPen.width, builtIn->m_defaultPen.width);
}

// ---- Application Defaults ----

TEST_F(ProfileSettingsTest, ApplicationDefaultsShowsTheClickedStartUpChoiceAlone) {
  StartEmpty();
  DialogAnswers answers;
  answers.On(IDD_APPLICATION_DEFAULTS, [](HWND d) -> INT_PTR {
    ExpectSecondRadioAloneChecked(d, {IDC_START_NEW_DRAWING, IDC_START_OPEN_DIALOG, IDC_START_NOTHING});
    return IDOK;
  });
  EXPECT_TRUE(app->EditApplicationDefaults());
  // The option is the position of the radio button: 0 for a new drawing, 1 for the Open dialog, 2
  // for nothing.
  EXPECT_EQ(app->m_nWindowAtStartUp, 1);
}

TEST_F(ProfileSettingsTest, ApplicationDefaultsOkStoresTheEightOptionsAndKeepsRemoveLinksInMemory) {
  StartEmpty();
  // The start itself writes nothing to this section, so the entries found later come from the
  // dialog.
  ASSERT_TRUE(Profile().GetEntryNames("ApplicationDefaults").empty());
  {
    // The inner scope ends the Cancel answer before the second set of answers is put in place.
    DialogAnswers answers;
    answers.Press(IDD_APPLICATION_DEFAULTS, IDCANCEL);
    EXPECT_FALSE(app->EditApplicationDefaults());
  }
  EXPECT_TRUE(Profile().GetEntryNames("ApplicationDefaults").empty()) << "Cancel writes nothing";

  DialogAnswers answers;
  answers.On(IDD_APPLICATION_DEFAULTS, [](HWND d) -> INT_PTR {
    EXPECT_EQ(ControlCheck(d, IDC_START_NEW_DRAWING), BST_CHECKED);
    EXPECT_EQ(ControlCheck(d, IDC_OPTION_CROSS_CURSOR), BST_CHECKED);
    EXPECT_EQ(ControlCheck(d, IDC_OPTION_LINKED_DIMENSIONS), BST_CHECKED);
    EXPECT_EQ(ControlCheck(d, IDC_OPTION_REMOVE_LINKS), BST_CHECKED);
    EXPECT_EQ(ControlCheck(d, IDC_OPTION_ZOOM_LINE_WEIGHTS), BST_UNCHECKED);
    Click(d, IDC_START_OPEN_DIALOG);
    // The clicks toggle the loaded values: cross cursor and remove links go from 1 to 0, the other
    // four from 0 to 1. Linked dimensions and tool save location are left alone and must be stored
    // as 1 and 0.
    for (int id : {IDC_OPTION_CROSS_CURSOR, IDC_OPTION_HIDE_LINE_STYLES, IDC_OPTION_CURSOR_POSITION,
                   IDC_OPTION_TOOL_DISPLAY, IDC_OPTION_ZOOM_LINE_WEIGHTS, IDC_OPTION_REMOVE_LINKS})
      Click(d, id);
    return IDOK;
  });
  EXPECT_TRUE(app->EditApplicationDefaults());
  EXPECT_EQ(app->m_nWindowAtStartUp, 1);
  EXPECT_EQ(app->m_nRemoveLinksOnOpen, 0);
  EXPECT_FALSE(app->RemoveLinksOnOpen());
  EXPECT_TRUE(GetHideLineStyles());
  SetHideLineStyles(false);
  const struct {
    const char* entry;
    UINT value;
  } stored[] = {{"CrossCursor", 0},        {"WindowAtStartUp", 1}, {"HideLineStyles", 1},
                {"ShowCursorPosition", 1}, {"ToolDisplay", 1},     {"ToolSaveLocation", 0},
                {"ZoomLineWeights", 1},    {"LinkedDimensions", 1}};
  // The default 99 matches no expected value, so a missing entry fails even where 0 is expected.
  for (const auto& s : stored) EXPECT_EQ(Profile().GetProfileInt("ApplicationDefaults", s.entry, 99), s.value) << s.entry;
  EXPECT_EQ(Profile().GetEntryNames("ApplicationDefaults").size(), std::size(stored)) << "remove links is not stored";
}

// ---- New Document Defaults ----

TEST_F(ProfileSettingsTest, NewDocumentDefaultsOkWaitsForSomethingToStore) {
  StartEmpty();
  CVellaraDoc doc;
  DialogAnswers answers;
  // Runs while the dialog is open. A part's box enables OK only as long as it is checked, and the
  // nested Application Defaults dialog enables it only when ended with OK.
  answers.On(IDD_DOC_DEFAULTS, [](HWND d) -> INT_PTR {
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_EQ(ControlCheck(d, IDC_DEFAULT_SHOW_RULERS), BST_CHECKED) << "the display boxes show the flags";
    EXPECT_EQ(ControlCheck(d, IDC_DEFAULT_SNAP_TO_OBJECT), BST_UNCHECKED) << "Snap To Object starts unchecked";
    Click(d, IDC_DEFAULT_LINE_SETTINGS);
    EXPECT_TRUE(Enabled(d, IDOK));
    Click(d, IDC_DEFAULT_LINE_SETTINGS);
    EXPECT_FALSE(Enabled(d, IDOK)) << "nothing checked and nothing changed";
    Click(d, IDC_DEFAULT_APPLICATION);  // cancelled
    EXPECT_FALSE(Enabled(d, IDOK));
    Click(d, IDC_DEFAULT_APPLICATION);  // ended with OK
    EXPECT_TRUE(Enabled(d, IDOK));
    return IDCANCEL;
  });
  // Answers for the nested dialog in the order of the two clicks above: first Cancel, then OK.
  // They have to be queued before SetDocumentDefaults runs the outer dialog.
  answers.Press(IDD_APPLICATION_DEFAULTS, IDCANCEL).Press(IDD_APPLICATION_DEFAULTS, IDOK);
  app->SetDocumentDefaults(doc);
  // One New Document Defaults dialog and two nested Application Defaults dialogs.
  EXPECT_EQ(answers.Asked(), 3);

  // Unlike a part's box, a display box leaves OK enabled even after a second click has put it back
  // as it was.
  answers.On(IDD_DOC_DEFAULTS, [](HWND d) -> INT_PTR {
    Click(d, IDC_DEFAULT_HIDE_GRID_LINES);
    EXPECT_TRUE(Enabled(d, IDOK)) << "a display box clicked counts as a change";
    Click(d, IDC_DEFAULT_HIDE_GRID_LINES);
    EXPECT_TRUE(Enabled(d, IDOK));
    return IDCANCEL;
  });
  app->SetDocumentDefaults(doc);
  // Only this section is looked at, since the nested dialog ended with OK stores its options under
  // ApplicationDefaults.
  EXPECT_TRUE(Profile().GetEntryNames("DocumentDefaults").empty()) << "Cancel stores nothing";
}

TEST_F(ProfileSettingsTest, PartsOnceChosenAreStoredAgainFromTheCurrentDrawing) {
  StartEmpty();
  CVellaraDoc doc;
  doc.m_defaultPen.width = 3;
  // Differs from the box checked below, so the flag kept in memory (1) and the value stored (0)
  // can be told apart.
  doc.m_bSnapToObject = false;
  DialogAnswers answers;
  answers.On(IDD_DOC_DEFAULTS, [](HWND d) -> INT_PTR {
    Click(d, IDC_DEFAULT_LINE_SETTINGS);
    Click(d, IDC_DEFAULT_SNAP_TO_OBJECT);
    Click(d, IDC_DEFAULT_SHOW_RULERS);  // off
    return IDOK;
  });
  app->SetDocumentDefaults(doc);
  EXPECT_EQ(Binary("DocumentDefaults", "LineSettingsData"), LineSettingsOf(doc));
  EXPECT_EQ(Flag(DocumentDefault::SnapToObject), 1) << "on for this run";
  EXPECT_EQ(Profile().GetProfileInt("DocumentDefaults", "SnapToObject", 7), 0u) << "stored as the drawing has it";
  EXPECT_EQ(Flag(DocumentDefault::ShowRulers), 0);
  EXPECT_EQ(Profile().GetProfileInt("DocumentDefaults", "ShowRulers", 7), 0u);
  EXPECT_EQ(Profile().GetEntryNames("DocumentDefaults").size(), 15u) << "fourteen flags and one part";

  // A changed width shows whether the second OK stores the line settings anew or leaves the old
  // bytes with width 3.
  doc.m_defaultPen.width = 9;
  answers.On(IDD_DOC_DEFAULTS, [](HWND d) -> INT_PTR {
    EXPECT_EQ(ControlCheck(d, IDC_DEFAULT_LINE_SETTINGS), BST_UNCHECKED) << "parts start unchecked";
    Click(d, IDC_DEFAULT_TEXT_SETTINGS);
    return IDOK;
  });
  app->SetDocumentDefaults(doc);
  // The line settings box was not clicked this time; the part is written again because its flag is
  // still on from the first round.
  EXPECT_EQ(Binary("DocumentDefaults", "LineSettingsData"), LineSettingsOf(doc)) << "stored again, pen width 9";
  EXPECT_FALSE(Binary("DocumentDefaults", "TextSettingsData").empty());
  EXPECT_EQ(Profile().GetProfileInt("DocumentDefaults", "LineSettings", 0), 1u);
  EXPECT_EQ(Profile().GetProfileInt("DocumentDefaults", "TextSettings", 0), 1u);
  // A part that was never chosen gets no binary value, although the flags are written at each OK.
  EXPECT_TRUE(Binary("DocumentDefaults", "FieldNamesData").empty());

  // The next new drawing takes the stored pen.
  EXPECT_EQ(NewDrawing()->m_defaultPen.width, 9);
}

}  // namespace
