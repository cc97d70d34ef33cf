// The document's commands on its own tables: colours, patterns and gradients with their packed
// items, line styles, page setup and the report commands, with the editors, dialogs and
// windows around it scripted.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/AppPrinter.h"
#include "document/DocumentCommandHost.h"
#include "document/DocumentTestSupport.h"
#include "document/Hints.h"
#include "reports/KVReport.h"
#include "document/VellaraDoc.h"
#include "platform/afx/Menu.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/afx/Wnd.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/Printers.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/PrintDialogs.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "resources/DocumentCommandIds.h"
#include "resources/PlatformIds.h"
#include "support/DialogTestSupport.h"
#include "support/PrintTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// The windows around the document: each editor and dialog answers through its script
// (Cancel without one), and every call is noted.
class FakeCommandHost : public IDocumentCommandHost {
 public:
  // Registers itself as the one host in use. The fixture declares the host before the document, so
  // it is in place before the document is built and until after it is destroyed.
  FakeCommandHost() { SetDocumentCommandHost(this); }
  ~FakeCommandHost() override { SetDocumentCommandHost(nullptr); }

  class Preview : public IReportPreview {
   public:
    Preview(FakeCommandHost& host) : m_host(host) {}
    void SendCommand(UINT id) override { m_host.calls.push_back("command " + std::to_string(id)); }
    // Deletes the object itself, so it may be called just on a preview made with plain new. The
    // shown ones belong to the vector and would be deleted twice.
    void Destroy() override {
      m_host.calls.push_back("destroy");
      delete this;
    }

   private:
    FakeCommandHost& m_host;
  };

  CWnd* GetMainWindow() override { return nullptr; }
  bool ChooseColor(COLORREF& rgb, CWnd*) override {
    calls.push_back("color");
    return color && color(rgb);
  }
  bool EditPattern(HBITMAP& bitmap, CWnd*) override {
    calls.push_back("pattern");
    return pattern && pattern(bitmap);
  }
  INT_PTR EditGradient(CVellaraDoc&, CGradientPack& g, GradientEditMode mode, CWnd*) override {
    calls.push_back(mode == kGradientNew ? "new gradient" : "edit gradient");
    return gradient ? gradient(g) : IDCANCEL;
  }
  bool EditLineStyle(BYTE* entry, CWnd*) override {
    calls.push_back("line style");
    return lineStyle && lineStyle(entry);
  }
  bool ChooseReportFormat(CVellaraDoc&, int& index) override {
    calls.push_back("report formats");
    // A negative value stands for Cancel, and index is then left as the caller set it.
    if (reportFormat < 0) return false;
    index = reportFormat;
    return true;
  }
  bool ChooseReportOutput(int& choice) override {
    calls.push_back("report output");
    if (reportOutput < 0) return false;
    choice = reportOutput;
    return true;
  }
  bool ActivateReportEditor(CVellaraDoc&, CKVReport* report) override {
    calls.push_back("activate editor");
    // True means that an open editor shows this report already. False makes the command go on to
    // OpenReportEditor.
    return report == editorShows;
  }
  void OpenReportEditor(CVellaraDoc&) override { calls.push_back("open editor"); }
  IReportPreview* OpenReportPreview(CVellaraDoc&, bool visible) override {
    calls.push_back(visible ? "preview shown" : "preview hidden");
    if (!visible) return new Preview(*this);
    shown.push_back(std::make_unique<Preview>(*this));  // a shown window stays till it is closed
    return shown.back().get();
  }
  CWnd* GetFirstDrawingView(CVellaraDoc&) override { return view; }
  POINT GetCursorPosition() override { return POINT{300, 200}; }
  // Inside this method the name shown means the menu and hides the member of that name, which
  // holds the previews.
  UINT TrackPopupMenu(CMenu& shown, POINT at, CWnd* owner) override {
    calls.push_back("menu");
    menuAt = at;
    menuOwner = owner;
    columns.clear();
    menuIds.clear();
    for (UINT i = 0; i < shown.GetMenuItemCount(); ++i) {
      // A column starts at the first item and at each item with a menu bar break, so columns ends
      // up with the number of items in each.
      if (i == 0 || (shown.GetMenuState(i, MF_BYPOSITION) & MF_MENUBARBREAK)) columns.push_back(0);
      ++columns.back();
      menuIds.push_back(shown.GetMenuItemID(static_cast<int>(i)));
    }
    // 0 is what a dismissed menu returns.
    return menuChoice;
  }
  void PostCommand(CWnd* target, UINT id) override {
    // The command is noted and not carried out, so a test sees the posting without its effects.
    calls.push_back("post " + std::to_string(id));
    postedTo = target;
  }

  std::function<bool(COLORREF&)> color;
  std::function<bool(HBITMAP&)> pattern;
  std::function<INT_PTR(CGradientPack&)> gradient;
  std::function<bool(BYTE*)> lineStyle;
  int reportFormat = -1;
  int reportOutput = -1;
  CKVReport* editorShows = nullptr;
  CWnd* view = nullptr;
  UINT menuChoice = 0;
  POINT menuAt{};
  CWnd* menuOwner = nullptr;
  CWnd* postedTo = nullptr;
  std::vector<int> columns;
  std::vector<UINT> menuIds;
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<Preview>> shown;
};

class DocumentCommandsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Fills the tables the tests count on: 83 colours, 71 patterns, 8 gradients and a packed item
    // for each pattern and gradient. The modified flag is then cleared, so that it reports just
    // what the command under test did.
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(FALSE);
  }
  void TearDown() override {
    // The document is emptied while the fixture's user interface is still up, before the base
    // class takes it down.
    doc.DeleteContents();
    UiTest::TearDown();
  }
  // Sends the id through the document's command routing, as a menu would, and fails if no handler
  // takes it.
  void Run(UINT id) { ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
  // The hints the document sent since the mark.
  std::vector<LPARAM> HintsSince(size_t mark) const {
    std::vector<LPARAM> hints;
    const auto& all = PlatformDocumentHints();
    // The hint log is shared by the documents of the program, so entries of other documents are
    // left out. The mark is the log's length before the command.
    for (size_t i = mark; i < all.size(); ++i)
      if (all[i].document == &doc) hints.push_back(all[i].hint);
    return hints;
  }
  size_t Mark() const { return PlatformDocumentHints().size(); }
  PALETTEENTRY Entry(int index) const {
    PALETTEENTRY e{};
    doc.m_palette.GetPaletteEntries(static_cast<UINT>(index), 1, &e);
    return e;
  }
  std::vector<CString> Messages() const {
    std::vector<CString> texts;
    for (const auto& box : PlatformMessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  FakeCommandHost host;
  CVellaraDoc doc;
};

TEST_F(DocumentCommandsTest, ColoursNewAndEditedTheFixedOnesRefused) {
  const int count = doc.m_palette.GetEntryCount();
  ASSERT_EQ(count, 83);
  PALETTEENTRY flagged = Entry(2);
  // Sets a flag that the colour dialog knows nothing of; editing the colour must change the three
  // components and keep it.
  flagged.peFlags = 4;
  doc.m_palette.SetPaletteEntries(2, 1, &flagged);

  {
    MessageBoxAnswers boxes({IDOK, IDOK, IDOK});
    // Command 47003 edits entry 2, so ids count from 47001 for entry 0. These three are entries 0
    // and 1 and an id just before the first entry.
    for (UINT id : {47000u, 47001u, 47002u}) Run(id);
    EXPECT_EQ(Messages(), std::vector<CString>(3, "You may not modify this fill."));
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(doc.IsModified());

  host.color = [](COLORREF& rgb) {
    rgb = RGB(10, 20, 30);
    return true;
  };
  size_t mark = Mark();
  Run(47003);
  const PALETTEENTRY edited = Entry(2);
  EXPECT_EQ((std::vector<int>{edited.peRed, edited.peGreen, edited.peBlue, edited.peFlags}),
            (std::vector<int>{10, 20, 30, 4}));
  EXPECT_EQ(HintsSince(mark), std::vector<LPARAM>{HINT_DOCUMENT});
  EXPECT_TRUE(doc.IsModified());

  COLORREF started = 0;
  host.color = [&](COLORREF& rgb) {
    started = rgb;
    rgb = RGB(1, 2, 3);
    return true;
  };
  doc.SetModifiedFlag(FALSE);
  mark = Mark();
  Run(ID_NEW_COLOR);
  // The dialog for a new colour opens on a middle grey.
  EXPECT_EQ(started, 0x808080u);
  ASSERT_EQ(doc.m_palette.GetEntryCount(), 84);
  EXPECT_EQ(Entry(83).peRed, 1);
  EXPECT_EQ(Entry(83).peBlue, 3);
  EXPECT_EQ(HintsSince(mark), std::vector<LPARAM>{HINT_DOCUMENT});
  EXPECT_TRUE(doc.IsModified());

  // Cancelled: nothing; an entry past the palette: no editor.
  host.color = nullptr;
  doc.SetModifiedFlag(FALSE);
  Run(ID_NEW_COLOR);
  // 47999 would be entry 998 of a palette that has 84.
  Run(47999);
  EXPECT_EQ(doc.m_palette.GetEntryCount(), 84);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentCommandsTest, NewGradientCancelledKeptOrApplied) {
  ASSERT_EQ(doc.GetGradientCount(), 8);
  // One item for each fill: 71 patterns and 8 gradients. Items 0 to 70 are the patterns and 71 to
  // 78 the gradients.
  ASSERT_EQ(doc.GetPackedItemCount(), 79);
  std::vector<double> positions;
  std::vector<COLORREF> colors;
  host.gradient = [&](CGradientPack& g) {
    for (int i = 0; i < g.GetStopCount(); ++i) {
      positions.push_back(g.m_positions[i]);
      colors.push_back(g.m_colors[i]);
    }
    g.m_positions[1] = 0.5;  // the editor's change, thrown away on Cancel
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Run(ID_NEW_GRADIENT);
  EXPECT_EQ(positions, (std::vector<double>{0, 1}));
  EXPECT_EQ(colors, (std::vector<COLORREF>{0xFFFFFF, 0}));
  EXPECT_EQ(doc.GetGradientCount(), 8);
  EXPECT_EQ(doc.GetPackedItemCount(), 79);
  // The gradient was being edited in slot 8, right in the table, so Cancel has to empty that slot
  // again as well as leave the count alone.
  EXPECT_EQ(doc.m_gradients[8].GetStopCount(), 0);
  EXPECT_FALSE(doc.IsModified());

  // Both results keep the new gradient. Apply also sends a hint of its own to the views, while
  // plain OK sends none.
  for (INT_PTR result : {static_cast<INT_PTR>(IDOK), kGradientApply}) {
    host.gradient = [&](CGradientPack&) { return result; };
    const int items = doc.GetPackedItemCount();
    const size_t mark = Mark();
    Run(ID_NEW_GRADIENT);
    ASSERT_EQ(doc.GetPackedItemCount(), items + 1);
    EXPECT_EQ(doc.GetPackedItem(items)->GetKind(), CPackedItem::kindGradient);
    EXPECT_EQ(doc.GetPackedItem(items)->GetGradient(), &doc.m_gradients[doc.GetGradientCount() - 1]);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(HintsSince(mark),
              result == kGradientApply ? std::vector<LPARAM>{HINT_APPLY_NEW_GRADIENT} : std::vector<LPARAM>{});
  }
  EXPECT_EQ(doc.GetGradientCount(), 10);
}

TEST_F(DocumentCommandsTest, NewPatternFromTheFirstResourcePattern) {
  CPackedDIB first;
  ASSERT_TRUE(first.LoadFromResource(5001));
  const SIZE_T bytes = ::GlobalSize(first.m_hBlock);
  bool loaded = false;
  // Runs while the editor would be open. The first resource pattern must be in slot 71, the first
  // free one, byte for byte before the editor is called.
  host.pattern = [&](HBITMAP&) {
    CPackedDIB& slot = doc.m_patterns[71];
    loaded = slot.m_hBlock && ::GlobalSize(slot.m_hBlock) == bytes &&
             std::memcmp(::GlobalLock(slot.m_hBlock), ::GlobalLock(first.m_hBlock), bytes) == 0;
    ::GlobalUnlock(slot.m_hBlock);
    ::GlobalUnlock(first.m_hBlock);
    return false;
  };
  Run(ID_NEW_PATTERN);
  EXPECT_TRUE(loaded);
  // Cancelled: the slot stays free.
  EXPECT_EQ(doc.GetPatternCount(), 71);
  EXPECT_EQ(doc.m_patterns[71].m_hBlock, nullptr);
  EXPECT_EQ(doc.GetPackedItemCount(), 79);

  // OK with pattern 2's pixels.
  ASSERT_NE(doc.m_patternHashes[2], 0u);
  host.pattern = [&](HBITMAP& bitmap) {
    ::DeleteObject(bitmap);
    // The script deletes the bitmap it was given and hands back another through the reference, so
    // the command must carry on with the handle it finds there after the call.
    bitmap = doc.m_patterns[2].CreateDIBSection();
    return true;
  };
  const size_t mark = Mark();
  Run(ID_NEW_PATTERN);
  ASSERT_EQ(doc.GetPackedItemCount(), 80);
  EXPECT_EQ(doc.GetPackedItem(79)->GetKind(), CPackedItem::kindPattern);
  EXPECT_EQ(doc.GetPackedItem(79)->GetPattern(), &doc.m_patterns[71]);
  EXPECT_EQ(doc.GetPatternCount(), 72);
  EXPECT_NE(doc.m_patternHashes[71], 0u);
  EXPECT_EQ(doc.m_patternHashes[71], doc.m_patternHashes[2]);
  EXPECT_EQ(HintsSince(mark), std::vector<LPARAM>{HINT_DOCUMENT});
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommandsTest, NewFillFromAGradientAndEditFillOfAPattern) {
  std::vector<double> angles;
  host.gradient = [&](CGradientPack& g) {
    angles.push_back(g.m_angle);
    EXPECT_EQ(&g, &doc.m_gradients[8]);
    // The editor works on a copy of gradient 1 that already lies in the new slot, so its changes
    // can't reach the original.
    EXPECT_TRUE(g.IsEqual(doc.m_gradients[1]));
    return static_cast<INT_PTR>(IDOK);
  };
  // Ids for a new fill from an old one count from 43001, so 43073 is item 72, and 72 - 71 patterns
  // is gradient 1.
  Run(43073);  // packed item 72: gradient 1
  EXPECT_EQ(host.calls, std::vector<std::string>{"new gradient"});
  ASSERT_EQ(doc.GetPackedItemCount(), 80);
  EXPECT_EQ(doc.GetPackedItem(79)->GetGradient(), &doc.m_gradients[8]);
  EXPECT_EQ(doc.GetGradientCount(), 9);

  host.calls.clear();
  doc.SetModifiedFlag(FALSE);
  {
    MessageBoxAnswers boxes({IDOK, IDOK, IDOK, IDOK});
    // These ids stand for items 0 and 1, both for editing and as the start of a new fill. They are
    // refused before an editor opens.
    for (UINT id : {42001u, 42002u, 43001u, 43002u}) Run(id);
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(doc.IsModified());

  // 42003: pattern 2 in place, hashed again.
  // A stale hash comes right again from the edited pixels.
  const DWORD hash = doc.m_patternHashes[2];
  ASSERT_NE(hash, 0u);
  doc.m_patternHashes[2] = 12345;
  const HGLOBAL block = doc.m_patterns[2].m_hBlock;
  host.pattern = [&](HBITMAP&) { return true; };
  const size_t mark = Mark();
  Run(42003);
  EXPECT_EQ(doc.m_patternHashes[2], hash);
  EXPECT_NE(doc.m_patterns[2].m_hBlock, block);  // the edited copy replaced it
  EXPECT_EQ(doc.GetPatternCount(), 71);
  EXPECT_EQ(doc.GetPackedItemCount(), 80);
  EXPECT_EQ(HintsSince(mark), std::vector<LPARAM>{HINT_DOCUMENT});
  EXPECT_TRUE(doc.IsModified());

  // A gradient edited in place: Cancel puts it back, OK keeps it and tells the views.
  host.gradient = [](CGradientPack& g) {
    g.m_angle = 45;
    return static_cast<INT_PTR>(IDCANCEL);
  };
  const double angle = doc.m_gradients[0].m_angle;
  doc.SetModifiedFlag(FALSE);
  // Ids for editing count from 42001, so 42072 is item 71, the first after the patterns. The
  // script has changed the gradient in place, and the old angle has to be put back.
  Run(42072);  // packed item 71: gradient 0
  EXPECT_EQ(doc.m_gradients[0].m_angle, angle);
  EXPECT_FALSE(doc.IsModified());
  host.gradient = [](CGradientPack& g) {
    g.m_angle = 45;
    return static_cast<INT_PTR>(IDOK);
  };
  Run(42072);
  EXPECT_EQ(doc.m_gradients[0].m_angle, 45);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommandsTest, FullTablesTakeNoNewPatternOrGradient) {
  // Just the counts are raised; the slots behind them stay empty. That is enough, since the
  // commands must refuse before they touch a slot or open an editor.
  doc.m_nPatternCount = CRenderDocument::kMaxPatterns;
  doc.m_nGradientCount = CRenderDocument::kMaxGradients;
  {
    MessageBoxAnswers boxes({IDOK, IDOK, IDOK, IDOK});
    for (UINT id : {ID_NEW_PATTERN, ID_NEW_GRADIENT, 43004u, 43073u}) Run(id);
    EXPECT_EQ(Messages(), (std::vector<CString>{"This drawing cannot hold more patterns.",
                                                 "This drawing cannot hold more gradients.",
                                                 "This drawing cannot hold more patterns.",
                                                 "This drawing cannot hold more gradients."}));
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(doc.GetPackedItemCount(), 79);
  // Puts the true counts back, so that the clean-up in TearDown finds the tables as OnNewDocument
  // made them.
  doc.m_nPatternCount = 71;
  doc.m_nGradientCount = 8;
}

TEST_F(DocumentCommandsTest, LineStyleEditedOnACopy) {
  std::vector<BYTE> before(doc.m_lineStyles, doc.m_lineStyles + sizeof doc.m_lineStyles);
  host.lineStyle = [](BYTE* entry) {
    // Written before Cancel is returned. The table must not show it, which is so just when the
    // editor gets a copy.
    entry[0] = 9;
    return false;
  };
  Run(33025);
  EXPECT_EQ(std::vector<BYTE>(doc.m_lineStyles, doc.m_lineStyles + sizeof doc.m_lineStyles), before);
  EXPECT_FALSE(doc.IsModified());

  std::vector<BYTE> given;
  host.lineStyle = [&](BYTE* entry) {
    given.assign(entry, entry + CRenderDocument::kDashBytes);
    entry[0] = 9;
    return true;
  };
  const size_t mark = Mark();
  Run(33025);
  // 33025 stands for style 5, so these ids count from 33020. The editor is given the bytes of that
  // one entry.
  EXPECT_EQ(given, std::vector<BYTE>(before.begin() + 5 * CRenderDocument::kDashBytes, before.begin() + 6 * CRenderDocument::kDashBytes));
  before[5 * CRenderDocument::kDashBytes] = 9;
  EXPECT_EQ(std::vector<BYTE>(doc.m_lineStyles, doc.m_lineStyles + sizeof doc.m_lineStyles), before);
  EXPECT_EQ(HintsSince(mark), std::vector<LPARAM>{HINT_DOCUMENT});
  EXPECT_TRUE(doc.IsModified());
}

class ReportCommandsTest : public DocumentCommandsTest {
 protected:
  void AddReports(int count) {
    for (int i = 0; i < count; ++i) {
      auto* report = new CKVReport;
      report->m_strName.Format("Report %d", i);
      doc.m_reports.Add(report);
    }
  }
  // A window that is never created; the tests compare its address alone.
  CWnd viewStandIn;
};

TEST_F(ReportCommandsTest, MenusOfTheReportNamesInColumnsOfTwenty) {
  host.view = &viewStandIn;
  // With no reports there is nothing to list, so no menu is opened.
  for (UINT id : {ID_REPORT_PRINT_MENU, ID_REPORT_UPDATE_LINK_MENU, ID_REPORT_BREAK_LINK_MENU}) Run(id);
  EXPECT_TRUE(host.calls.empty());

  AddReports(45);
  host.menuChoice = 35044;
  Run(ID_REPORT_UPDATE_LINK_MENU);
  // 45 names break into a new column after every twentieth: 20 + 20 + 5.
  EXPECT_EQ(host.columns, (std::vector<int>{20, 20, 5}));
  ASSERT_EQ(host.menuIds.size(), 45u);
  EXPECT_EQ(host.menuIds.front(), 35000u);
  EXPECT_EQ(host.menuIds.back(), 35044u);
  // The menu opens 18 to the right of the scripted cursor position and 9 below it: 300 + 18 and
  // 200 + 9.
  EXPECT_EQ(host.menuAt.x, 318);
  EXPECT_EQ(host.menuAt.y, 209);
  EXPECT_EQ(host.menuOwner, &viewStandIn);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"menu", "post 35044"}));
  EXPECT_EQ(host.postedTo, &viewStandIn);

  // Dismissed: nothing posted.
  host.calls.clear();
  host.menuChoice = 0;
  Run(ID_REPORT_PRINT_MENU);
  EXPECT_EQ(host.calls, std::vector<std::string>{"menu"});
  EXPECT_EQ(host.menuIds.front(), 34000u);

  // Past the reports: nothing.
  host.calls.clear();
  // The output is scripted as a choice, not as Cancel, so the silence that follows comes from the
  // index: 34045 is report 45, and the last one is 44.
  host.reportOutput = 0;
  Run(34045);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ReportCommandsTest, PrintReportToThePrinterOrTheScreen) {
  AddReports(3);
  Run(34001);  // cancelled
  EXPECT_EQ(host.calls, std::vector<std::string>{"report output"});
  // The report becomes the current one after the output has been chosen, so Cancel leaves none.
  EXPECT_EQ(doc.m_pCurrentReport, nullptr);

  host.calls.clear();
  host.reportOutput = 0;
  Run(34001);
  // To print, a hidden preview is opened, sent the standard MFC print command, ID_FILE_PRINT, and
  // destroyed. The order matters, since the preview deletes itself in Destroy.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"report output", "preview hidden", "command 57607", "destroy"}));
  EXPECT_EQ(doc.m_pCurrentReport, doc.m_reports[1]);

  host.calls.clear();
  host.reportOutput = 1;
  Run(34002);
  // On the screen the preview stays open: it is neither told to print nor destroyed.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"report output", "preview shown"}));
  EXPECT_EQ(doc.m_pCurrentReport, doc.m_reports[2]);
}

TEST_F(ReportCommandsTest, ReportFormatsShowsTheChosenReportInAnEditor) {
  AddReports(3);
  Run(ID_REPORT_FORMATS);
  EXPECT_EQ(doc.m_pCurrentReport, nullptr);

  host.calls.clear();
  host.reportFormat = 2;
  host.editorShows = doc.m_reports[2];
  Run(ID_REPORT_FORMATS);
  EXPECT_EQ(doc.m_pCurrentReport, doc.m_reports[2]);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"report formats", "activate editor"}));

  host.calls.clear();
  // The open editor still shows report 2, so activating it for report 0 fails and a new editor has
  // to be opened.
  host.reportFormat = 0;
  Run(ID_REPORT_FORMATS);
  EXPECT_EQ(doc.m_pCurrentReport, doc.m_reports[0]);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"report formats", "activate editor", "open editor"}));
}

// ---- page setup ----

std::vector<BYTE> BlockBytes(HGLOBAL block) {
  // A null block gives an empty result. The bytes are copied out, so they can be compared with the
  // settings at a later time.
  std::vector<BYTE> bytes(block ? ::GlobalSize(block) : 0);
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), ::GlobalLock(block), bytes.size());
    ::GlobalUnlock(block);
  }
  return bytes;
}

class PageSetupTest : public DocumentCommandsTest {
 protected:
  void SetUp() override {
    DocumentCommandsTest::SetUp();
    // The fixture owns the application printer and lends it to the program, and TearDown takes it
    // back before the object goes.
    SetAppPrinter(&app);
  }
  void TearDown() override {
    SetAppPrinter(nullptr);
    DocumentCommandsTest::TearDown();
  }
  void UsePrinter(const PlatformPrinter& printer, short paper) {
    DEVMODEA dm = PlatformDefaultDevMode(printer);
    dm.dmPaperSize = paper;
    doc.m_printerSettings.SetBlocks(PlatformMakeDevMode(dm), PlatformMakeDevNames(printer));
    // Has to come after SetBlocks, as the page size is worked out from the new printer and paper.
    // The grid starts at one page so that its growth can be seen.
    doc.m_pageSize = doc.GetPrinterPageSize();
    doc.m_nPagesAcross = doc.m_nPagesDown = 1;
  }
  // The papers of the fake printer: Letter, A4, A3, Legal.
  static DialogAnswers::Script ChoosePaper(int index) {
    // The index is captured by value, because the script runs long after this function has
    // returned.
    return [index](HWND d) {
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, edt4)));
      // CB_SETCURSEL sends no change notice to the dialog, so the paper has to be picked up from
      // the list when OK is pressed.
      SendDlgItemMessage(d, 0x0471, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      return static_cast<INT_PTR>(IDOK);
    };
  }
  CAppPrinterStandIn app;
};

TEST_F(PageSetupTest, ASmallerSheetGrowsThePageGrid) {
  PrintTestScope printers({FakeLetterPrinter()});
  UsePrinter(FakeLetterPrinter(), DMPAPER_A3);
  const CSize a3 = doc.m_pageSize;
  // The shape reaches 700 across and 900 down. At 72 units to the inch a Letter sheet is 612 by
  // 792 even without margins, so both directions need a second page.
  doc.AddShape(new CProbeShape(Rect(0, 0, 700, 900)), nullptr);
  doc.SetModifiedFlag(FALSE);

  // The same sheet: nothing changes.
  DialogAnswers dialogs;
  dialogs.On(IDD_PAGE_SETUP, ChoosePaper(2));
  size_t mark = Mark();
  Run(ID_FILE_PAGE_SETUP);
  EXPECT_EQ(doc.m_pageSize, a3);
  EXPECT_TRUE(HintsSince(mark).empty());
  EXPECT_FALSE(doc.IsModified());

  dialogs.On(IDD_PAGE_SETUP, ChoosePaper(0));
  mark = Mark();
  Run(ID_FILE_PAGE_SETUP);
  EXPECT_LT(doc.m_pageSize.cx, a3.cx);
  EXPECT_EQ(doc.m_printerSettings.GetPaperSize(), DMPAPER_LETTER);
  EXPECT_EQ(doc.m_nPagesAcross, 2);
  EXPECT_EQ(doc.m_nPagesDown, 2);
  const std::vector<LPARAM> hints = HintsSince(mark);
  // Looked up in the list, because the command may send further hints beside this one.
  EXPECT_NE(std::find(hints.begin(), hints.end(), HINT_DRAWING_SIZE), hints.end());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(doc.m_printerSettings.IsSwapped());

  // Cancel keeps the settings.
  const std::vector<BYTE> devMode = BlockBytes(doc.m_printerSettings.GetDevMode());
  dialogs.On(IDD_PAGE_SETUP, [](HWND d) {
    SendDlgItemMessage(d, 0x0471, CB_SETCURSEL, 0, 0);
    return static_cast<INT_PTR>(IDCANCEL);
  });
  doc.SetModifiedFlag(FALSE);
  Run(ID_FILE_PAGE_SETUP);
  EXPECT_EQ(BlockBytes(doc.m_printerSettings.GetDevMode()), devMode);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(dialogs.Asked(), 3);
}

TEST_F(PageSetupTest, APrinterNotFoundGivesWayToTheDefault) {
  PrintTestScope printers({FakeLetterPrinter()});
  // SelectPrinter takes the names block first and the mode block second, the other way round from
  // SetBlocks.
  app.SelectPrinter(PlatformMakeDevNames(FakeLetterPrinter()), PlatformMakeDevMode(PlatformDefaultDevMode(FakeLetterPrinter())), true);
  doc.m_printerSettings.SetBlocks(nullptr, PlatformMakeDevNames("winspool", "dummy", "FILE:", false));
  DialogAnswers dialogs;
  dialogs.Press(IDD_PAGE_SETUP, IDCANCEL);
  EXPECT_FALSE(doc.m_printerSettings.DoPageSetup(nullptr));
  EXPECT_EQ(dialogs.Asked(), 1);
  // The settings moved to the default printer before the dialog opened, and Cancel does not bring
  // the missing printer back.
  EXPECT_EQ(doc.m_printerSettings.GetPrinterName(), "Office");

  // The default not there either: asked no more.
  app.SelectPrinter(PlatformMakeDevNames("winspool", "gone", "FILE:", false),
                    PlatformMakeDevMode(PlatformDefaultDevMode(FakeLetterPrinter())), true);
  doc.m_printerSettings.SetBlocks(nullptr, PlatformMakeDevNames("winspool", "dummy", "FILE:", false));
  EXPECT_FALSE(doc.m_printerSettings.DoPageSetup(nullptr));
  // The count is still 1, so the second call returned false without opening the dialog.
  EXPECT_EQ(dialogs.Asked(), 1);
}

}  // namespace
