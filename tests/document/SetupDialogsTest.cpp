// The drawing set-up dialogs on live windows: Layer Setup (modeless, on a document of four
// layers and a stand-in for the main frame), Scale & Units and Drawing Size (modal, answered
// on the live dialog).

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dimensions/DimStandardDlg.h"
#include "document/DocumentTestSupport.h"
#include "document/DrawingSizeDlg.h"
#include "document/Layer.h"
#include "document/LayerSetupDlg.h"
#include "document/ScaleUnitsDlg.h"
#include "document/VellaraDoc.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/DimensionsIds.h"
#include "resources/DocumentDialogIds.h"
#include "support/CodePageGuard.h"
#include "support/DialogTestSupport.h"
#include "support/GdiTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// Drives the set-up dialogs through their real controls and checks both what the controls show and
// what reaches the document. The Layer Setup window is created once per test and stays open, so
// its tests select rows, click buttons and read the outcome straight away. Scale & Units and
// Drawing Size block in DoModal, so their checks run inside scripts queued under the dialog's id,
// and results are read from the dialog object once it has closed. Answers for message boxes, menus
// and nested dialogs must be queued before the action that brings them up.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
// BM_CLICK is sent, not posted, so the button's handler has finished by the time this returns and
// the result can be checked on the next line.
void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }
void SetText(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }

// The record of message boxes keeps growing, so a test notes its size and passes that as from to
// read just the boxes shown since.
std::vector<CString> BoxTexts(std::size_t from = 0) {
  std::vector<CString> texts;
  const auto& boxes = PlatformMessageBoxes();
  for (std::size_t i = from; i < boxes.size(); ++i) texts.push_back(boxes[i].text);
  return texts;
}

// The main frame as the Layer Setup window sees it.
struct FakeLayerSetupHost : ILayerSetupHost {
  CVellaraDoc* GetActiveDrawing() override { return active; }
  bool IsOpenDrawing(CVellaraDoc* doc) override { return open.count(doc) != 0; }
  CVellaraDoc* active = nullptr;
  // The window keeps its drawing while this set contains it, even when no drawing is active.
  std::set<CVellaraDoc*> open;
};

// Starts each test with four layers at scale index 4, "Walls" active, and the window created and
// filled. Equal scales let any two layers merge unless a test changes one of them.
class LayerSetupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* name : {"Walls", "Doors", "Furniture", "Notes"}) {
      auto* layer = new CLayer;
      layer->m_strName = name;
      layer->m_nScaleIndex = 4;
      doc.m_layers.Add(layer);
    }
    doc.m_nActiveLayer = 0;
    doc.SetTitle("Plan");
    host.active = &doc;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.Refresh();
    // Cleared last, so that IsModified later reports what the test did and not the set-up.
    doc.SetModifiedFlag(FALSE);
  }
  HWND D() const { return dialog.GetSafeHwnd(); }
  HWND List() const { return GetDlgItem(D(), IDC_LAYER_LIST); }
  void Select(std::initializer_list<int> items) {
    // Index -1 addresses every row, so this clears the old selection before the new one is built.
    SendMessage(List(), LB_SETSEL, FALSE, -1);
    for (int item : items) SendMessage(List(), LB_SETSEL, TRUE, item);
    // The first item given becomes the caret row, which is the one Arrange moves. The list of
    // items must not be empty, since its first element is read here.
    SendMessage(List(), LB_SETCARETINDEX, static_cast<WPARAM>(*items.begin()), 0);
    // LB_SETSEL does not make the list box notify its parent, so the dialog is told here;
    // otherwise its buttons and name edit would still describe the old selection.
    SendMessage(D(), WM_COMMAND, MAKEWPARAM(IDC_LAYER_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(List()));
  }
  std::vector<int> Selection() const {
    std::vector<int> items;
    const int count = static_cast<int>(SendMessage(List(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (SendMessage(List(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) items.push_back(i);
    return items;
  }
  int Caret() const { return static_cast<int>(SendMessage(List(), LB_GETCARETINDEX, 0, 0)); }
  std::vector<CString> Names() const {
    std::vector<CString> names;
    for (int i = 0; i < doc.GetLayerCount(); ++i) names.push_back(doc.GetLayer(i)->m_strName);
    return names;
  }
  // One shape is enough to make Delete ask before it removes the layer.
  void AddShape(int layer) { doc.GetLayer(layer)->m_shapes.Add(new CProbeShape(Rect(0, 0, 10, 10))); }
  // Hands the key straight to PreTranslateMessage, as the message loop would, and returns whether
  // the dialog consumed it. The target shows which control had the focus.
  bool Key(HWND target, UINT vk) {
    MSG msg{target, WM_KEYDOWN, vk, 0, 0, {0, 0}};
    return dialog.PreTranslateMessage(&msg) != FALSE;
  }

  // The order of these members matters: the dialog is built from host, and members are destroyed
  // in reverse, so it goes before the host and the document it refers to.
  CVellaraDoc doc;
  FakeLayerSetupHost host;
  CLayerSetupDlg dialog{host};
};

TEST_F(LayerSetupTest, RefreshWithAndWithoutADrawing) {
  EXPECT_EQ(WindowTextOf(D()), "Plan Layer Setup");
  // One entry for each usable English scale, index 1 to 25; combo entry n is scale index n + 1.
  EXPECT_EQ(ComboItems(D(), IDC_LAYER_SCALE).size(), 25u);
  EXPECT_EQ(Selection(), std::vector<int>{0});
  EXPECT_EQ(ControlText(D(), IDC_LAYER_NAME), "Walls");

  host.active = nullptr;  // the drawing is still open: it stays
  host.open = {&doc};
  dialog.Refresh();
  EXPECT_EQ(dialog.Document(), &doc);

  host.open.clear();
  dialog.Refresh();
  EXPECT_EQ(WindowTextOf(D()), "Layer Setup");
  EXPECT_EQ(dialog.Document(), nullptr);
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ControlText(D(), IDC_LAYER_NAME), "");
  for (int id : {IDC_LAYER_ADD, IDC_LAYER_ARRANGE, IDC_LAYER_DELETE, IDC_LAYER_EDIT, IDC_LAYER_GRAYED, IDC_LAYER_HIDDEN,
                 IDC_LAYER_LIST, IDC_LAYER_NAME, IDC_LAYER_MERGE, IDC_LAYER_RENAME, IDC_LAYER_SCALE})
    EXPECT_FALSE(Enabled(D(), id)) << id;

  CVellaraDoc metric;
  metric.m_bEnglish = false;
  metric.m_nUnitsCode = 1;
  metric.m_layers.Add(new CLayer);
  metric.m_nActiveLayer = 0;
  metric.SetTitle("Site");
  host.active = &metric;
  dialog.Refresh();
  EXPECT_EQ(WindowTextOf(D()), "Site Layer Setup");
  // The combo is refilled from the metric table, whose usable scales are 1 to 22.
  EXPECT_EQ(ComboItems(D(), IDC_LAYER_SCALE).size(), 22u);
  EXPECT_TRUE(Enabled(D(), IDC_LAYER_ADD));
}

TEST_F(LayerSetupTest, DeleteRefusesTheLastLayerAndAsksForThoseWithShapes) {
  AddShape(1);
  AddShape(2);
  // Selecting all the layers is refused before any question about shapes: one box appears,
  // although two of the layers have shapes.
  Select({0, 1, 2, 3});
  {
    MessageBoxAnswers answers({IDOK});
    Click(D(), IDC_LAYER_DELETE);
  }
  EXPECT_EQ(BoxTexts(), std::vector<CString>{"You cannot delete the last layer."});
  EXPECT_EQ(doc.GetLayerCount(), 4);
  EXPECT_FALSE(doc.IsModified());

  // No to every question leaves the document as it was.
  Select({1, 2});
  {
    MessageBoxAnswers answers({IDNO, IDNO});
    Click(D(), IDC_LAYER_DELETE);
  }
  EXPECT_EQ(doc.GetLayerCount(), 4);
  EXPECT_FALSE(doc.IsModified());

  const std::size_t before = PlatformMessageBoxes().size();
  // "Doors" is kept by the No and "Furniture" goes with the Yes. "Notes" is empty and goes without
  // a question, so two answers serve three layers.
  Select({1, 2, 3});
  {
    MessageBoxAnswers answers({IDNO, IDYES});
    Click(D(), IDC_LAYER_DELETE);
  }
  EXPECT_EQ(BoxTexts(before),
            (std::vector<CString>{"The layer \"Doors\" contains shapes. Are you sure you want to delete it?",
                                  "The layer \"Furniture\" contains shapes. Are you sure you want to delete it?"}));
  // No is the default button, so pressing Enter by reflex does not delete a layer.
  EXPECT_EQ(PlatformMessageBoxes().back().type & (MB_TYPEMASK | MB_DEFMASK), UINT{MB_YESNO | MB_DEFBUTTON2});
  EXPECT_EQ(Names(), (std::vector<CString>{"Walls", "Doors"}));
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Selection(), std::vector<int>{0});
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(LayerSetupTest, HiddenAndGrayedOfASelection) {
  doc.GetLayer(1)->m_bHidden = true;
  Select({0, 1});  // with the active layer
  // With the active layer in the selection the box is disabled and shows unchecked, although layer
  // 1 is hidden.
  EXPECT_EQ(ControlCheck(D(), IDC_LAYER_HIDDEN), BST_UNCHECKED);
  EXPECT_FALSE(Enabled(D(), IDC_LAYER_HIDDEN));
  EXPECT_FALSE(Enabled(D(), IDC_LAYER_GRAYED));
  EXPECT_TRUE(Enabled(D(), IDC_LAYER_MERGE));
  // Renaming needs a single layer, while merging needs several.
  EXPECT_FALSE(Enabled(D(), IDC_LAYER_RENAME));
  EXPECT_FALSE(Enabled(D(), IDC_LAYER_NAME));

  Select({1, 2});
  // One layer of the two is hidden, so the box shows the mixed state. A click from there clears
  // the flag on both instead of setting it.
  EXPECT_EQ(ControlCheck(D(), IDC_LAYER_HIDDEN), BST_INDETERMINATE);
  EXPECT_EQ(ControlCheck(D(), IDC_LAYER_GRAYED), BST_UNCHECKED);
  Click(D(), IDC_LAYER_HIDDEN);
  EXPECT_EQ(ControlCheck(D(), IDC_LAYER_HIDDEN), BST_UNCHECKED);
  EXPECT_FALSE(doc.GetLayer(1)->m_bHidden);
  EXPECT_FALSE(doc.GetLayer(2)->m_bHidden);
  Click(D(), IDC_LAYER_GRAYED);
  EXPECT_TRUE(doc.GetLayer(1)->m_bGrayed);
  EXPECT_TRUE(doc.GetLayer(2)->m_bGrayed);
  EXPECT_TRUE(doc.IsModified());

  Select({0});  // the active layer alone
  EXPECT_FALSE(Enabled(D(), IDC_LAYER_HIDDEN));
  Select({2});
  EXPECT_TRUE(Enabled(D(), IDC_LAYER_HIDDEN));
  // Layer 2 is still grayed from the click above, so the box is read afresh from the layer on
  // selection.
  EXPECT_EQ(ControlCheck(D(), IDC_LAYER_GRAYED), BST_CHECKED);
}

TEST_F(LayerSetupTest, MergeWantsOneScaleThenConfirmation) {
  // Scale index 5 against 4 stops the merge before the confirmation, so one box is expected.
  doc.GetLayer(2)->m_nScaleIndex = 5;
  Select({1, 2});
  {
    MessageBoxAnswers answers({IDOK});
    Click(D(), IDC_LAYER_MERGE);
  }
  EXPECT_EQ(BoxTexts(), std::vector<CString>{"You can only merge layers that have the same scale."});
  EXPECT_EQ(doc.GetLayerCount(), 4);

  const std::size_t before = PlatformMessageBoxes().size();
  Select({1, 3});
  {
    MessageBoxAnswers answers({IDCANCEL});
    Click(D(), IDC_LAYER_MERGE);
  }
  EXPECT_EQ(BoxTexts(before), std::vector<CString>{"This operation is not undoable. Are you sure you wish to proceed?"});
  EXPECT_EQ(PlatformMessageBoxes().back().type & (MB_TYPEMASK | MB_DEFMASK), UINT{MB_OKCANCEL | MB_DEFBUTTON2});
  EXPECT_EQ(doc.GetLayerCount(), 4);
  EXPECT_FALSE(doc.IsModified());
  {
    // Cancel left the selection in place, so the same click can simply be repeated and confirmed.
    MessageBoxAnswers answers({IDOK});
    Click(D(), IDC_LAYER_MERGE);
  }
  EXPECT_EQ(doc.GetLayerCount(), 3);
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(LayerSetupTest, ArrangeMovesTheCaretLayer) {
  struct Case {
    int caret;
    UINT choice;
  };
  // The end of the list is the front, so the last layer cannot go forward and the first cannot go
  // back. Both choices leave the order alone and must not mark the document as modified.
  for (const Case& c : {Case{3, IDS_ARRANGE_FORWARD}, Case{0, IDS_ARRANGE_BACK}}) {
    Select({c.caret});
    PopupMenuAnswers menu({c.choice});
    Click(D(), IDC_LAYER_ARRANGE);
    EXPECT_EQ(menu.Asked(), 1);
    EXPECT_EQ(Names(), (std::vector<CString>{"Walls", "Doors", "Furniture", "Notes"}));
    EXPECT_FALSE(doc.IsModified());
  }
  Select({0});
  PopupMenuAnswers menu({IDS_ARRANGE_TO_FRONT});
  Click(D(), IDC_LAYER_ARRANGE);
  EXPECT_EQ(Names(), (std::vector<CString>{"Doors", "Furniture", "Notes", "Walls"}));
  // The active layer follows the layer and not its position: "Walls" was at index 0 and is still
  // active at index 3.
  EXPECT_EQ(doc.GetActiveLayer()->m_strName, "Walls");
  EXPECT_EQ(Selection(), std::vector<int>{3});
  EXPECT_EQ(Caret(), 3);
  // The row's data pointer has to move along with its text, because drawing a row takes the layer
  // from it.
  EXPECT_EQ(dialog.List().GetItemDataPtr(3), doc.GetLayer(3));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(LayerSetupTest, UpAndDownWrapFromAnyControl) {
  Select({0});
  // The key goes to the name edit but still moves the list: up from row 0 wraps to row 3, and the
  // edit shows the new layer's name.
  EXPECT_TRUE(Key(GetDlgItem(D(), IDC_LAYER_NAME), VK_UP));
  EXPECT_EQ(Selection(), std::vector<int>{3});
  EXPECT_EQ(ControlText(D(), IDC_LAYER_NAME), "Notes");
  EXPECT_TRUE(Key(List(), VK_DOWN));
  EXPECT_EQ(Selection(), std::vector<int>{0});
  EXPECT_TRUE(Key(D(), VK_DOWN));
  EXPECT_EQ(Caret(), 1);
}

TEST_F(LayerSetupTest, RenameRefusesATakenNameAndStoresUtf8) {
  Select({1});
  // "Notes" already belongs to layer 3, so neither the name nor the modified flag may change.
  SetText(D(), IDC_LAYER_NAME, "Notes");
  {
    MessageBoxAnswers answers({IDOK});
    Click(D(), IDC_LAYER_RENAME);
  }
  EXPECT_EQ(BoxTexts(), std::vector<CString>{"That name is already taken. Please choose another one."});
  EXPECT_EQ(doc.GetLayer(1)->m_strName, "Doors");
  EXPECT_FALSE(doc.IsModified());

  // Fixes the code page, so that the expected bytes do not depend on the machine's settings.
  CodePageGuard codePage(1252);
  const CString typed = Utf8ToCString("\xC3\x89tage");  // "Étage" in the program code page
  ASSERT_EQ(typed, "\xC9tage");
  SetText(D(), IDC_LAYER_NAME, typed);
  Click(D(), IDC_LAYER_RENAME);
  // The document keeps names in UTF-8 while the controls use the program code page: the first
  // letter is the single byte C9 in the edit and the two bytes C3 89 in the layer.
  EXPECT_EQ(doc.GetLayer(1)->m_strName, "\xC3\x89tage");
  EXPECT_TRUE(doc.IsModified());
  // Leaving the layer and coming back reloads the edit from the stored name; otherwise the check
  // below might just see the typed text still standing there.
  Select({0});
  Select({1});
  EXPECT_EQ(ControlText(D(), IDC_LAYER_NAME), typed);
  EXPECT_EQ(ListItems(List())[1], typed);
}

TEST_F(LayerSetupTest, EditLayerAndAdd) {
  doc.GetLayer(2)->m_bHidden = true;
  Select({2});
  Click(D(), IDC_LAYER_EDIT);
  // Editing a layer makes it the active one and also unhides it, so that the active layer is not
  // left hidden.
  EXPECT_EQ(doc.m_nActiveLayer, 2);
  EXPECT_FALSE(doc.GetLayer(2)->m_bHidden);
  EXPECT_EQ(dialog.List().m_pActiveLayer, doc.GetLayer(2));

  // The new layer goes to the end, index 4, and becomes both selected and active.
  Click(D(), IDC_LAYER_ADD);
  EXPECT_EQ(doc.GetLayerCount(), 5);
  EXPECT_EQ(Selection(), std::vector<int>{4});
  EXPECT_EQ(doc.m_nActiveLayer, 4);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(LayerSetupTest, AFailedScaleChangeRestoresTheEntry) {
  // A shape near the largest drawing cannot grow by a smaller scale.
  doc.GetLayer(1)->m_shapes.Add(new CProbeShape(Rect(0, 0, 4000, 4000)));
  Select({1});
  EXPECT_EQ(ComboSelection(D(), IDC_LAYER_SCALE), 3);
  {
    MessageBoxAnswers answers({IDOK});
    // Entry 0 is ten times full size, and the layer is at 1 : 1, so the 4000-unit shape would
    // reach 40000.
    ChooseComboItem(D(), IDC_LAYER_SCALE, 0);  // 10X
  }
  EXPECT_EQ(BoxTexts().back(), "The operation was not completed. The maximum drawing size will be exceeded.");
  // The combo had already moved to the new entry, so the dialog must set it back to match the
  // unchanged layer.
  EXPECT_EQ(ComboSelection(D(), IDC_LAYER_SCALE), 3);
  EXPECT_EQ(doc.GetLayer(1)->m_nScaleIndex, 4);
}

TEST(LayerListBox, DrawItemPlacesNameAndIcon) {
  CLayer active;
  active.m_strName = "Walls";
  CLayerListBox list;
  list.m_pActiveLayer = &active;
  RecordingCanvas canvas(200, 60);
  // No list window exists here: the structure Windows would pass for an owner-drawn row is filled
  // in by hand, with the layer pointer as the item data.
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTBOX;
  dis.itemID = 0;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hDC = canvas.dc().GetSafeHdc();
  dis.rcItem = RECT{10, 20, 190, 40};
  dis.itemData = reinterpret_cast<ULONG_PTR>(&active);
  list.DrawItem(&dis);
  const auto texts = canvas.Calls("ExtTextOut");
  ASSERT_EQ(texts.size(), 1u);
  TEXTMETRIC metrics{};
  canvas.dc().GetTextMetrics(&metrics);
  ASSERT_FALSE(texts[0].points.empty());
  // The name starts 20 pixels in from the row's left edge, which leaves a square of the row's
  // height for the icon.
  EXPECT_EQ(texts[0].points[0].x, 10 + 20);
  EXPECT_EQ(texts[0].points[0].y, 20 + (20 - metrics.tmHeight) / 2);
  EXPECT_EQ(texts[0].text, "Walls");
  // The active-layer mark's first pixel is its top left corner.
  EXPECT_EQ(canvas.canvas.At(10 + (20 - 9) / 2, 20 + (20 - 8) / 2), 0u);
  // The 9 by 8 mark is centred in that square and starts at x = 15, y = 26. The pixel at x = 14
  // must not be black, which fixes the left edge exactly.
  EXPECT_NE(canvas.canvas.At(10 + (20 - 9) / 2 - 1, 20 + (20 - 8) / 2), 0u);
}

// ---- Scale & Units ----

class ScaleUnitsTest : public UiTest {
 protected:
  // Runs one script on the live dialog; the value it returns is the button that ends it. Cancel is
  // the default outcome, for scripts that just look at the controls.
  void Run(DialogAnswers::Script script, INT_PTR expected = IDCANCEL) {
    CScaleUnitsDlg dialog(&doc);
    DialogAnswers answers;
    answers.On(IDD_SCALE_UNITS, std::move(script));
    EXPECT_EQ(dialog.DoModal(), expected);
  }
  static void Custom(HWND d, const char* num, const char* den) {
    SetText(d, IDC_UNITS_CUSTOM_NUM, num);
    SetText(d, IDC_UNITS_CUSTOM_DEN, den);
  }
  // The at() call throws on an index out of range, so a combo without a selection fails the test
  // instead of reading past the vector.
  static CString Chosen(HWND d) {
    return ComboItems(d, IDC_UNITS_DEFAULT_SCALE).at(static_cast<std::size_t>(ComboSelection(d, IDC_UNITS_DEFAULT_SCALE)));
  }
  CVellaraDoc doc;
};

TEST_F(ScaleUnitsTest, CustomRatiosAndSwitchingSystems) {
  Run([](HWND d) -> INT_PTR {
    EXPECT_EQ(ControlCheck(d, IDC_UNITS_ENGLISH), BST_CHECKED);
    // 1 : 2 is a table scale, so Apply selects the existing entry and the combo keeps its 25
    // entries.
    Custom(d, "1", "2");
    Click(d, IDC_UNITS_APPLY);
    EXPECT_EQ(Chosen(d), "1 : 2");
    EXPECT_EQ(ComboItems(d, IDC_UNITS_DEFAULT_SCALE).size(), 25u);

    // 6 : 14 reduces to 3 : 7, which is in neither table. It gets an entry of its own, and the
    // edits are rewritten with the reduced numbers.
    Custom(d, "6", "14");
    Click(d, IDC_UNITS_APPLY);
    EXPECT_EQ(Chosen(d), "3 : 7 (custom)");
    EXPECT_EQ(ControlText(d, IDC_UNITS_CUSTOM_NUM), "3");
    EXPECT_EQ(ControlText(d, IDC_UNITS_CUSTOM_DEN), "7");
    Click(d, IDC_UNITS_METRIC);
    EXPECT_EQ(Chosen(d), "3 : 7 (custom)");
    // The 22 metric scales plus the custom one, which carries over when the system changes.
    EXPECT_EQ(ComboItems(d, IDC_UNITS_DEFAULT_SCALE).size(), 23u);
    EXPECT_EQ(ComboSelection(d, IDC_UNITS_LIST), 1);  // centimetres

    Click(d, IDC_UNITS_ENGLISH);
    ChooseComboItem(d, IDC_UNITS_DEFAULT_SCALE, 7);  // 1" = 1', a twelfth
    EXPECT_EQ(ControlText(d, IDC_UNITS_CUSTOM_DEN), "12");
    Click(d, IDC_UNITS_METRIC);
    // A table scale is not carried over as a custom one: 1 : 12 has no metric equal, so the choice
    // falls back to 1 : 1.
    EXPECT_EQ(Chosen(d), "1 : 1");
    return IDCANCEL;
  });
}

TEST_F(ScaleUnitsTest, UnitsEntriesAndTheControlsTheyShow) {
  struct Case {
    int entry;
    LONG code;
    bool places;
  };
  CScaleUnitsDlg dialog(&doc);
  DialogAnswers answers;
  answers.On(IDD_SCALE_UNITS, [&](HWND d) -> INT_PTR {
    EXPECT_FALSE(Visible(d, IDC_UNITS_HIDE_METRIC));
    // The three decimal units offer a number of places; the last two entries hide both that
    // control and its label.
    for (const Case& c : {Case{0, 0x4000, true}, Case{1, 0x4001, true}, Case{2, 0x4002, true}, Case{3, 0x403, false},
                          Case{4, 0x404, false}}) {
      ChooseComboItem(d, IDC_UNITS_LIST, c.entry);
      EXPECT_EQ(dialog.UnitsCode(), c.code);
      EXPECT_EQ(Visible(d, IDC_UNITS_PLACES), c.places) << c.entry;
      EXPECT_EQ(Visible(d, IDC_UNITS_PLACES_LABEL), c.places);
    }
    Click(d, IDC_UNITS_METRIC);
    EXPECT_TRUE(Visible(d, IDC_UNITS_HIDE_METRIC));
    EXPECT_EQ(ComboItems(d, IDC_UNITS_LIST),
              (std::vector<CString>{"Millimeters", "Centimeters", "Decimeters", "Meters"}));

    EXPECT_FALSE(Visible(d, IDC_UNITS_PER_CIRCLE));
    Click(d, IDC_UNITS_USER_DEFINED);
    // A user-defined circle is kept as a negative number in the angular mode: -16 means 16 units
    // to the circle, and the edit shows it without the sign.
    EXPECT_EQ(dialog.AngularMode(), -16);
    EXPECT_EQ(ControlText(d, IDC_UNITS_PER_CIRCLE), "16");
    EXPECT_TRUE(Visible(d, IDC_UNITS_PER_CIRCLE));
    EXPECT_TRUE(Visible(d, IDC_UNITS_ANGLE_PLACES));
    Click(d, IDC_UNITS_DEGREES_MINUTES);
    EXPECT_FALSE(Visible(d, IDC_UNITS_ANGLE_PLACES));
    EXPECT_FALSE(Visible(d, IDC_UNITS_PER_CIRCLE));
    return IDCANCEL;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ScaleUnitsTest, ZeroInACustomEditKeepsTheDialogOpen) {
  int tries = 0;
  MessageBoxAnswers boxes({IDOK});
  CScaleUnitsDlg dialog(&doc);
  DialogAnswers answers;
  answers.On(IDD_SCALE_UNITS, [&](HWND d) -> INT_PTR {
    ++tries;
    SetText(d, IDC_UNITS_CUSTOM_NUM, "0");
    return IDOK;
  });
  // OK with a zero raises a message box and leaves the dialog open, so a second answer is needed
  // to close it. Without one DoModal would have nothing left to end it.
  answers.Press(IDD_SCALE_UNITS, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(tries, 1);
  // Nothing left in the queue proves that the box was shown.
  EXPECT_EQ(boxes.Remaining(), 0);
  EXPECT_EQ(doc.m_nUnitsCode, 0x4404);
}

TEST_F(ScaleUnitsTest, OkHandsTheEditedStandardToTheDocument) {
  doc.m_layers.Add(new CLayer);
  doc.m_nActiveLayer = 0;
  CScaleUnitsDlg dialog(&doc);
  DialogAnswers answers;
  answers.On(IDD_SCALE_UNITS, [](HWND d) -> INT_PTR {
    // This click opens the dimension standard dialog inside the running script, and it is answered
    // by the script queued below under its own id. The click returns once that dialog has closed.
    Click(d, IDC_UNITS_DIM_STANDARD);
    ChooseComboItem(d, IDC_UNITS_LIST, 0);
    return IDOK;
  });
  answers.On(IDD_DIM_STANDARD, [](HWND d) -> INT_PTR {
    SetDlgItemText(d, IDC_STD_WITNESS_GAP, "0.5");
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.Standard().witnessGap, 0.5);
  // The edited standard is held by the dialog and reaches the document with the outer OK.
  EXPECT_EQ(doc.m_dimStandard.witnessGap, 0.5);
  EXPECT_EQ(doc.m_nUnitsCode, 0x4000);
}

// ---- Drawing Size ----

// A parent that notes the grid's messages.
class GridParent : public CWnd {
 public:
  // Gets one entry for each change message, so its size shows how often the grid notified its
  // parent.
  std::vector<WPARAM> ids;

 protected:
  afx_msg LRESULT OnChanged(WPARAM id, LPARAM) {
    ids.push_back(id);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(GridParent, CWnd)
  ON_MESSAGE(UM_DRAWING_SIZE_CHANGED, OnChanged)
END_MESSAGE_MAP()

using DrawingSizeTest = UiTest;

TEST_F(DrawingSizeTest, GridCellsLimitsAndMessages) {
  GridParent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
  CDrawingSizeWnd grid;
  grid.SetPageSize(612, 792);
  grid.SetMinimum(1, 2);
  grid.SetPages(1, 2);
  ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 300), &parent, IDC_SIZE_GRID));
  // Sent by hand so that the cells are laid out for a known 300 by 300 area before they are
  // measured.
  grid.SendMessage(WM_SIZE, 0, MAKELPARAM(300, 300));
  EXPECT_EQ(grid.MaxAcross(), 2);
  EXPECT_EQ(grid.MaxDown(), 2);
  // Two pages share 290 of the 300 pixels: 290 * 612 / 1224 = 145 pixels for a page's width.
  EXPECT_EQ(grid.CellSize().cx, MulDiv(290, 612, 1224));
  EXPECT_EQ(grid.CellSize().cx, 145);

  GestureScript(grid.GetSafeHwnd()).Down({10, 10}).Move({200, 200}).Move({299, 299}).Up({299, 299});
  PlatformPumpUntilIdle();
  EXPECT_EQ(grid.Across(), 2);  // stopped at the maximum
  EXPECT_EQ(grid.Down(), 2);    // never below the drawing's pages
  // The whole drag gives one message. The press at 10,10 leaves the grid at 1 by 2, the move to
  // 200 passes the 145-pixel cell and makes it 2 across, and the move to 299 changes nothing more.
  EXPECT_EQ(parent.ids, std::vector<WPARAM>{IDC_SIZE_GRID});

  // The first cell would mean one page down, but the minimum set above holds it at 2.
  grid.SetFromPoint(CPoint(0, 0));
  EXPECT_EQ(grid.Across(), 1);
  EXPECT_EQ(grid.Down(), 2);
  EXPECT_EQ(parent.ids.size(), 2u);
  grid.SetFromPoint(CPoint(0, 0));  // no change, no message
  EXPECT_EQ(parent.ids.size(), 2u);
  // Destroying the parent window takes the grid's child window with it while both C++ objects
  // still exist.
  parent.DestroyWindow();
}

TEST_F(DrawingSizeTest, LabelsAndValuesBack) {
  EXPECT_EQ(CDrawingSizeDlg::InchesLabel(CSize(612, 792), 2, 2), "17.00 x 17.00 inches");
  EXPECT_EQ(CDrawingSizeDlg::CentimetresLabel(CSize(612, 792), 2, 2), "43.18 x 43.18 cm");
  EXPECT_EQ(CDrawingSizeDlg::InchesLabel(CSize(612, 792), 1, 1), "8.50 x 11.00 inches");

  CDrawingSizeDlg dialog;
  dialog.m_pageSize = CSize(612, 792);
  dialog.m_order = 1;
  DialogAnswers answers;
  answers.On(IDD_DRAWING_SIZE, [&](HWND d) -> INT_PTR {
    EXPECT_EQ(ControlText(d, IDC_SIZE_INCHES), "8.50 x 11.00 inches");
    EXPECT_EQ(ControlCheck(d, IDC_SIZE_ACROSS_FIRST), BST_CHECKED);
    EXPECT_NE(GetDlgItem(d, IDC_SIZE_GRID), nullptr);
    const CSize cell = dialog.Grid().CellSize();
    // One pixel beyond the first cell in both directions lies in the second column and second row,
    // whatever size the live grid has.
    dialog.Grid().SetFromPoint(CPoint(cell.cx + 1, cell.cy + 1));
    EXPECT_EQ(ControlText(d, IDC_SIZE_INCHES), "17.00 x 17.00 inches");
    Click(d, IDC_SIZE_DOWN_FIRST);
    Click(d, IDC_SIZE_REGISTRATION);
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_across, 2);
  EXPECT_EQ(dialog.m_down, 2);
  // The order started as 1, across first; the click on the other radio button turned it into 0.
  EXPECT_EQ(dialog.m_order, 0);
  EXPECT_TRUE(dialog.m_bRegistrationMarks);
  EXPECT_FALSE(dialog.m_bLastPageFirst);
}

// A click on a radio button shows it alone checked in its group, in both dialogs.
TEST_F(DrawingSizeTest, ClickedRadioButtonsAreShownAloneInTheirGroup) {
  {
    CDrawingSizeDlg dialog;
    dialog.m_pageSize = CSize(612, 792);
    DialogAnswers answers;
    answers.On(IDD_DRAWING_SIZE, [](HWND d) -> INT_PTR {
      // The check runs inside the script because the buttons exist only while the dialog is open.
      ExpectSecondRadioAloneChecked(d, {IDC_SIZE_DOWN_FIRST, IDC_SIZE_ACROSS_FIRST});
      return IDCANCEL;
    });
    dialog.DoModal();
  }
  CVellaraDoc doc;
  CScaleUnitsDlg dialog(&doc);
  DialogAnswers answers;
  answers.On(IDD_SCALE_UNITS, [](HWND d) -> INT_PTR {
    ExpectSecondRadioAloneChecked(d, {IDC_UNITS_ENGLISH, IDC_UNITS_METRIC});
    // The four angle buttons form a group of their own, apart from the unit system buttons in the
    // same dialog.
    ExpectSecondRadioAloneChecked(d, {IDC_UNITS_DECIMAL_DEGREES, IDC_UNITS_DEGREES_MINUTES, IDC_UNITS_DEGREES_SECONDS,
                                      IDC_UNITS_USER_DEFINED});
    return IDCANCEL;
  });
  dialog.DoModal();
}

}  // namespace
