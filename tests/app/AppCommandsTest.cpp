// The application's own commands on the started program: the About box, the option toggles,
// the library palette, Close All, the manual and the web pages.

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "app/AboutDlg.h"
#include "app/AppCommands.h"
#include "document/HintView.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/afx/View.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ShellOpen.h"
#include "render/RenderOptions.h"
#include "resources/AppIds.h"
#include "resources/AppSettingsIds.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVRectangle.h"
#include "support/DialogTestSupport.h"

namespace {

// Drives the started program as a user would, through command messages to the main window, and
// reads the results from the platform's records of hints, message boxes and opened targets.
class AppCommandsTest : public AppTest {
 protected:
  // The tests rely on two values: 0 starts with one new drawing, 2 with none. The assertion leaves
  // only this helper when it fails, not the test that called it.
  void StartWith(int windowAtStartUp) {
    SetWindowAtStartUp(windowAtStartUp);
    ASSERT_TRUE(Start({}));
  }
  void Command(UINT id) {
    app->m_pMainWnd->SendMessage(WM_COMMAND, id);
    PlatformPumpUntilIdle();
  }
  // What the update handler says of the command: enabled, and its check mark.
  struct State {
    // Stays -1 when the update handler never sets it, which differs from both off and on.
    int enabled = -1;
    int check = -1;
  };
  State StateOf(UINT id) {
    // Overrides the two setters to note what the handler asks for, so no real menu item is needed.
    struct Probe : CCmdUI {
      State state;
      void Enable(BOOL on) override { state.enabled = on ? 1 : 0; }
      void SetCheck(int c) override { state.check = c; }
    } probe;
    probe.m_nID = id;
    probe.m_nIndexMax = 1;
    // FALSE means that a command without a handler is not disabled, and the state stays at -1.
    probe.DoUpdate(app->m_pMainWnd, FALSE);
    return probe.state;
  }
  // The hints the document sent since ClearHints.
  std::vector<LPARAM> HintsOf(CDocument* doc) {
    std::vector<LPARAM> hints;
    const auto& all = PlatformDocumentHints();
    for (size_t i = hintsSeen; i < all.size(); ++i)
      if (all[i].document == doc) hints.push_back(all[i].hint);
    return hints;
  }
  // The log is shared by all documents and is not emptied; only the mark from which HintsOf reads
  // moves to its end.
  void ClearHints(CDocument*) { hintsSeen = PlatformDocumentHints().size(); }
  size_t hintsSeen = 0;
};

TEST(AboutBox, FreeMemoryInKilobytesBelowTenMillionBytesElseInMegabytes) {
  const struct {
    // The unit changes at 10000 kilobytes, which is 10240000 bytes, and divisions cut off: one
    // byte less gives 9999K, while 10240000 itself is 9.77 megabytes and shows as 9M.
    unsigned long long bytes;
    const char* text;
  } cases[] = {{0, "0K bytes free"},
               {10239999, "9999K bytes free"},
               {10240000, "9M bytes free"},
               {8ull << 30, "8192M bytes free"}};
  for (const auto& c : cases) EXPECT_EQ(CAboutDlg::FreeMemoryText(c.bytes), c.text) << c.bytes;
}

TEST_F(AppCommandsTest, AboutCountsTheActiveLayerOfTheActiveDrawing) {
  StartWith(0);
  ASSERT_EQ(Drawings().size(), 1u);
  auto* drawing = static_cast<CVellaraDoc*>(Drawings()[0]);
  // The group counts as one object and its three members as three more; with the single rectangle
  // that makes 5 objects, of which 2, the group and the rectangle, can be selected.
  auto* group = new CKVGroupShape;
  for (int i = 0; i < 3; ++i) group->AddMemberHead(new CKVRectangle);
  drawing->GetActiveLayer()->m_shapes.Add(group);
  drawing->GetActiveLayer()->m_shapes.Add(new CKVRectangle);

  std::vector<CString> texts;
  {
    DialogAnswers answers;
    // The answer must be in place before the command, which returns only when the box has closed;
    // the texts are read while it is open.
    answers.On(IDD_ABOUT, [&texts](HWND d) -> INT_PTR {
      for (int id = IDC_ABOUT_VERSION; id <= IDC_ABOUT_SPARE; ++id) texts.push_back(ControlText(d, id));
      return IDOK;
    });
    Command(ID_APP_ABOUT);
    EXPECT_EQ(answers.Asked(), 1);
  }
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "Version 6.0.0");
  EXPECT_EQ(texts[1], "5 object(s) in layer.");
  EXPECT_EQ(texts[2], "2 selectable object(s) in layer.");
  // Only the ending is compared, as the amount depends on the machine.
  EXPECT_EQ(texts[3].Right(11), " bytes free");
  EXPECT_EQ(texts[4], "");

  CSymbolLibraryDoc library;
  CAboutDlg symbols(&library, 10240000);
  EXPECT_EQ(symbols.m_strObjects, "0 object(s) composing symbols.");
  EXPECT_EQ(symbols.m_strSelectable, "0 symbol(s) in library.");
  // Without a document both counts are empty texts, not zeros, and only the memory is shown.
  CAboutDlg none(nullptr, 10239999);
  EXPECT_EQ(none.m_strObjects, "");
  EXPECT_EQ(none.m_strSelectable, "");
  EXPECT_EQ(none.m_strMemory, "9999K bytes free");
}

TEST_F(AppCommandsTest, WebPagesOpenOnlyForHttpAddresses) {
  StartWith(2);
  // The About box's button opens the home page and closes the box.
  {
    DialogAnswers answers;
    // The button itself ends the box with IDOK, so DoModal returns without another answer.
    answers.Press(IDD_ABOUT, IDC_ABOUT_HOME_PAGE);
    CAboutDlg about(nullptr, 0);
    EXPECT_EQ(about.DoModal(), IDOK);
  }
  Command(ID_UPGRADE_INFORMATION);
  ASSERT_EQ(PlatformShellOpens().size(), 2u);
  EXPECT_EQ(PlatformShellOpens()[0].target, "https://vellara.example/");
  EXPECT_EQ(PlatformShellOpens()[1].target, "https://vellara.example/upgrade");
  EXPECT_TRUE(PlatformShellOpens()[1].url);
  EXPECT_TRUE(PlatformMessageBoxes().empty());

  // The number of opens tells the two failures apart: 0 means the address was turned down before
  // the desktop was asked, 1 that the desktop was asked and failed. Each ends in the same single
  // message.
  const struct {
    const char* name;
    const char* address;  // null: the built-in one, which the desktop fails to open
    std::size_t opened;
  } cases[] = {{"another scheme", "smb://vellara.example/x", 0},
               {"a program", "file:///usr/bin/xterm", 0},
               {"a scheme alone", "https://", 0},
               {"the desktop fails", nullptr, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformClearShellOpens();
    PlatformClearRecords();
    // A null value removes the entry, so the built-in address is used again in the last case.
    AfxGetProfileStore().WriteProfileString("URL", "Upgrade", c.address);
    if (!c.address) PlatformSetShellOpenResponder([](const PlatformShellOpenRecord&) { return false; });
    // Queued before the command, because the message box waits for its answer inside it.
    MessageBoxAnswers boxes({IDOK});
    Command(ID_UPGRADE_INFORMATION);
    EXPECT_EQ(PlatformShellOpens().size(), c.opened);
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformMessageBoxes()[0].text.Left(30), "The web site cannot be opened.");
  }
}

TEST_F(AppCommandsTest, TheManualBesideTheProgramOrItsMessages) {
  StartWith(2);
  {
    MessageBoxAnswers boxes({IDOK});
    Command(ID_HELP_ONLINE_MANUAL);
  }
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text,
            "The document Vellara Manual.pdf cannot be found.\nPlease ensure it is in the same folder as Vellara.");
  // A missing manual is noticed before the desktop is asked to open anything.
  EXPECT_TRUE(PlatformShellOpens().empty());
  EXPECT_FALSE(ProgramFolder().IsEmpty());
  // The Help menu's Help Topics opens the manual as well: there is no other help.
  {
    MessageBoxAnswers boxes({IDOK});
    Command(ID_HELP_FINDER);
  }
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  EXPECT_EQ(PlatformMessageBoxes()[1].text, PlatformMessageBoxes()[0].text);

  // The temporary stream closes at the end of the statement, so the file is complete when
  // OpenManualIn looks for it.
  std::ofstream(Path("Vellara Manual.pdf")) << "%PDF-1.4\n";
  EXPECT_TRUE(OpenManualIn(folder.c_str()));
  ASSERT_EQ(PlatformShellOpens().size(), 1u);
  EXPECT_EQ(PlatformShellOpens()[0].target, CString(Path("Vellara Manual.pdf").c_str()));
  // The manual is passed on as a file path and not as a web address.
  EXPECT_FALSE(PlatformShellOpens()[0].url);

  PlatformClearRecords();
  // The file is there this time but the desktop fails to open it, which gives a different message
  // from the missing file and a false result.
  PlatformSetShellOpenResponder([](const PlatformShellOpenRecord&) { return false; });
  MessageBoxAnswers boxes({IDOK});
  EXPECT_FALSE(OpenManualIn(folder.c_str()));
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text,
            "The document Vellara Manual.pdf cannot be opened.\nPlease ensure that you have installed Adobe Acrobat "
            "Reader.");
}

TEST_F(AppCommandsTest, TogglesRefreshDrawingsAndLibrariesAndWriteNoProfile) {
  ASSERT_TRUE(Start({}));  // an empty profile: a new drawing opens
  // A null path makes a new, empty library, so that there is a document of each kind to receive
  // the hints.
  CDocument* library = app->m_pSymbolLibraryTemplate->OpenDocumentFile(nullptr);
  ASSERT_EQ(Drawings().size(), 1u);
  std::vector<CDocument*> docs = {Drawings()[0], library};

  const struct {
    UINT id;
    int* option;
    // The two line options change how documents are drawn and must send each of them exactly one
    // HINT_DOCUMENT; the cursor option must send none.
    bool refreshes;
  } toggles[] = {{ID_ZOOM_LINE_WEIGHTS, &app->m_bZoomLineWeights, true},
                 {ID_HIDE_LINE_STYLES, &app->m_bHideLineStyles, true},
                 {ID_CROSS_CURSOR, &app->m_bCrossCursor, false}};
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.id);
    // The start value is read rather than assumed; the checks after the loop then show that the
    // line options began off and the cross cursor on.
    const int before = *t.option;
    EXPECT_EQ(StateOf(t.id).check, before);
    for (CDocument* doc : docs) ClearHints(doc);
    Command(t.id);
    EXPECT_EQ(*t.option, !before);
    EXPECT_EQ(StateOf(t.id).check, !before);
    for (CDocument* doc : docs)
      EXPECT_EQ(HintsOf(doc), t.refreshes ? std::vector<LPARAM>{HINT_DOCUMENT} : std::vector<LPARAM>{});
  }
  EXPECT_TRUE(app->GetZoomLineWeights());
  // Asked through the free function, which must follow the application's member; the second
  // command below checks that it also goes back.
  EXPECT_TRUE(GetHideLineStyles());
  EXPECT_EQ(app->m_bCrossCursor, 0);
  // Toggling changes the running program only and leaves the profile section empty.
  EXPECT_TRUE(AfxGetProfileStore().GetEntryNames("ApplicationDefaults").empty());
  Command(ID_HIDE_LINE_STYLES);
  EXPECT_FALSE(GetHideLineStyles());
}

TEST_F(AppCommandsTest, LibraryShowsAtItsPlaceThenHidesAndComesBackWhereItWas) {
  StartWith(2);
  EXPECT_EQ(StateOf(ID_LIBRARY_PALETTE).enabled, 1);
  EXPECT_EQ(StateOf(ID_LIBRARY_PALETTE).check, 0);
  Command(ID_LIBRARY_PALETTE);
  CFrameWnd* palette = app->m_pLibraryPaletteFrame;
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->IsWindowVisible());
  CRect placed;
  palette->GetWindowRect(&placed);
  // The first place is 320 wide and 450 high, with its corner at 100, 100.
  EXPECT_EQ(placed, CRect(100, 100, 420, 550));
  EXPECT_EQ(StateOf(ID_LIBRARY_PALETTE).check, 1);

  Command(ID_LIBRARY_PALETTE);
  EXPECT_FALSE(palette->IsWindowVisible());
  EXPECT_EQ(StateOf(ID_LIBRARY_PALETTE).check, 0);
  // MoveWindow takes a width and a height, so the rectangle expected below ends at 150 + 320 = 470
  // and 160 + 450 = 610.
  palette->MoveWindow(150, 160, 320, 450);  // moved by the user before it was hidden
  Command(ID_LIBRARY_PALETTE);
  // The same frame comes back: the command hides the palette and does not destroy it, which is why
  // its place survives.
  EXPECT_EQ(app->m_pLibraryPaletteFrame, palette);
  EXPECT_TRUE(palette->IsWindowVisible());
  CRect again;
  palette->GetWindowRect(&again);
  EXPECT_EQ(again, CRect(150, 160, 470, 610));
}

TEST_F(AppCommandsTest, CloseAllShowsTheEmptyFrameAtOnce) {
  StartWith(2);
  Command(ID_FILE_NEW_DRAWING);
  HWND frame = app->m_pMainWnd->m_hWnd;
  ASSERT_NE(WindowTextOf(frame).Find("Untitled"), -1);
  HWND client = static_cast<CMDIFrameWnd*>(app->m_pMainWnd)->m_hWndMDIClient;
  // Sent directly and not through Command, whose pumping would paint the window and empty the
  // update region before it is checked.
  app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_CLOSE_ALL);
  EXPECT_FALSE(PlatformUpdateRegion(client).isEmpty()) << "where the drawing was is not painted again";
  PlatformPumpUntilIdle(true);
  EXPECT_EQ(WindowTextOf(frame), "Vellara");
  const QImage shown = PlatformComposeWindow(frame);
  // What a full repaint shows is what was shown already.
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  PlatformPumpUntilIdle(true);
  EXPECT_TRUE(shown == PlatformComposeWindow(frame)) << "the closed drawing still shows until a repaint";
}

TEST_F(AppCommandsTest, CloseAllAsksToSaveAndKeepsThePaletteDocuments) {
  StartWith(2);
  EXPECT_EQ(StateOf(ID_FILE_CLOSE_ALL).enabled, 0) << "only the palettes' documents are open";
  Command(ID_FILE_NEW_DRAWING);
  Command(ID_FILE_NEW_SYMBOL_LIBRARY);
  ASSERT_EQ(Drawings().size(), 1u);
  EXPECT_NE(app->m_pSymbolLibraryTemplate->GetFirstDocPosition(), nullptr);
  EXPECT_EQ(StateOf(ID_FILE_CLOSE_ALL).enabled, 1);
  // Only the drawing is marked as changed, so each Close All below asks once, and one queued
  // answer is enough.
  Drawings()[0]->SetModifiedFlag(TRUE);
  {
    MessageBoxAnswers boxes({IDCANCEL});
    Command(ID_FILE_CLOSE_ALL);
    // Nothing remaining shows that the question was really asked; without this check a command
    // that did nothing would pass as a Cancel.
    EXPECT_EQ(boxes.Remaining(), 0);
  }
  EXPECT_EQ(Drawings().size(), 1u) << "Cancel keeps every document";
  EXPECT_NE(app->m_pSymbolLibraryTemplate->GetFirstDocPosition(), nullptr);
  {
    // No closes the changed drawing without saving it, and the new symbol library goes with it.
    MessageBoxAnswers boxes({IDNO});
    Command(ID_FILE_CLOSE_ALL);
    EXPECT_EQ(boxes.Remaining(), 0);
  }
  EXPECT_TRUE(Drawings().empty());
  EXPECT_EQ(app->m_pSymbolLibraryTemplate->GetFirstDocPosition(), nullptr);
  EXPECT_EQ(StateOf(ID_FILE_CLOSE_ALL).enabled, 0);
  // The library palette's document is still the first of its template and the same object as
  // before, and the layers template has kept a document too.
  POSITION pos = app->m_pLibraryTemplate->GetFirstDocPosition();
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(app->m_pLibraryTemplate->GetNextDoc(pos), app->m_pLibraryDoc);
  EXPECT_NE(app->m_pLayersTemplate->GetFirstDocPosition(), nullptr);
  // The library palette still works on its document.
  Command(ID_LIBRARY_PALETTE);
  ASSERT_NE(app->m_pLibraryPaletteFrame, nullptr);
  EXPECT_TRUE(app->m_pLibraryPaletteFrame->IsWindowVisible());
}

}  // namespace
