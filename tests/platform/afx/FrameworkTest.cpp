// The application framework: command routing from menus and accelerators through view,
// document, child frame, main frame and application; update handlers; pop-up menus;
// documents with their templates, saving and closing; MDI children; bars; scrolling.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/afx/PreviewView.h"
#include "platform/afx/StatusBar.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Exception.h"
#include "platform/base/Resource.h"
#include "platform/files/Archive.h"
#include "platform/afx/RecentFileList.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "support/DialogTestSupport.h"
#include "support/PrintTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// SetUp registers both ids before the application starts, because LoadFrame takes kMainResource
// and the document template takes kDocResource. The main id carries a title string and an
// accelerator table; the document id carries a string with several fields.
constexpr UINT kMainResource = 950;
constexpr UINT kDocResource = 951;
// The command ids from here to ID_APP_ONLY are graded: each is mapped by one target fewer along
// the route. The name that ends up in the log therefore shows how far a command travelled before
// it was handled.
constexpr UINT ID_ALL = 40001;       // every target maps it
constexpr UINT ID_DOC_UP = 40002;    // document and those after it
constexpr UINT ID_CHILD_UP = 40003;  // child frame and those after it
constexpr UINT ID_MAIN_UP = 40004;   // main frame and the application
constexpr UINT ID_APP_ONLY = 40005;
constexpr UINT ID_GUARDED = 40006;   // the view's, disabled by its update handler when asked
constexpr UINT ID_UNHANDLED = 40007;

// Command handlers append their target's name here, so both the target and the order of calls can
// be checked. It outlives each fixture, so SetUp clears it.
std::vector<std::string> g_log;
// Read by TestView::OnUpdateGuarded each time the item's state is asked for, so a test can flip it
// between two inputs without rebuilding anything.
bool g_guardDisabled = false;

class TestDoc : public CDocument {
  // Dynamic creation is needed because the template receives just the RUNTIME_CLASS and makes the
  // document itself. The view and the child frame need it for the same reason.
  DECLARE_DYNCREATE(TestDoc)
 public:
  CString text = "contents";
  // Makes storing throw after the text has gone into the archive, so the failure comes in the
  // middle of a save and not before it starts. Loading ignores it.
  bool failSave = false;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << text;
      if (failSave) AfxThrowArchiveException(CArchiveException::genericException);
    } else {
      ar >> text;
    }
  }

 protected:
  afx_msg void OnAll() { g_log.push_back("doc"); }
  afx_msg void OnDocUp() { g_log.push_back("doc"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
  ON_COMMAND(ID_ALL, OnAll)
  ON_COMMAND(ID_DOC_UP, OnDocUp)
END_MESSAGE_MAP()

class TestView : public CView {
  DECLARE_DYNCREATE(TestView)
 public:
  // Keeps each hint in order of arrival. Opening windows can add entries of its own, so a test
  // clears the list just before the change it wants to measure.
  std::vector<LPARAM> hints;
  void OnDraw(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(200, 220, 240));
  }
  BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    hints.push_back(hint);
    // The base call comes after the recording and keeps the normal reaction to an update in place.
    CView::OnUpdate(sender, hint, object);
  }

 protected:
  afx_msg void OnAll() { g_log.push_back("view"); }
  afx_msg void OnGuarded() { g_log.push_back("guarded"); }
  // Enabling and disabling are both set here, so the result depends on the flag alone and not on
  // the state the item had before.
  afx_msg void OnUpdateGuarded(CCmdUI* ui) { ui->Enable(!g_guardDisabled); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
  ON_COMMAND(ID_ALL, OnAll)
  ON_COMMAND(ID_GUARDED, OnGuarded)
  ON_UPDATE_COMMAND_UI(ID_GUARDED, OnUpdateGuarded)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class TestChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(TestChildFrame)

 protected:
  // One handler serves all three ids in the map, since a test needs to know which target answered,
  // not which id arrived; the log is cleared between ids.
  afx_msg void OnChild() { g_log.push_back("child"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(TestChildFrame, CMDIChildWnd)
  ON_COMMAND(ID_ALL, OnChild)
  ON_COMMAND(ID_DOC_UP, OnChild)
  ON_COMMAND(ID_CHILD_UP, OnChild)
END_MESSAGE_MAP()

class TestMainFrame : public CMDIFrameWnd {
 public:
  CStatusBar statusBar;

 protected:
  // Returning -1 from the create message makes window creation fail. LoadFrame then fails too,
  // InitInstance returns FALSE, and SetUp stops at its assertion. The base call goes first because
  // the status bar needs the frame as its parent.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    // The separator comes first and so becomes pane 0, the message pane that tests read with
    // GetPaneText(0). The key indicators follow it; the count passed to SetIndicators must match
    // this array.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 4)) return -1;
    return 0;
  }
  afx_msg void OnMain() { g_log.push_back("main"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_ALL, OnMain)
  ON_COMMAND(ID_DOC_UP, OnMain)
  ON_COMMAND(ID_CHILD_UP, OnMain)
  ON_COMMAND(ID_MAIN_UP, OnMain)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  // The name given here turns up as the caption of the application's message boxes, which the
  // closing test compares.
  TestApp() : CWinApp("Test") {}
  CMultiDocTemplate* docTemplate = nullptr;
  // Nothing here resets this pointer when the frame goes away. Use m_pMainWnd to find out whether
  // the main window still exists.
  TestMainFrame* main = nullptr;
  // No document is created, so each test starts with an empty frame and calls NewDoc if it needs
  // one. The template is added before the frame is loaded, and m_pMainWnd is set once loading has
  // succeeded.
  BOOL InitInstance() override {
    docTemplate = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChildFrame),
                                        RUNTIME_CLASS(TestView));
    AddDocTemplate(docTemplate);
    main = new TestMainFrame;
    if (!main->LoadFrame(kMainResource)) return FALSE;
    m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    main->UpdateWindow();
    return TRUE;
  }
  using CWinApp::OnFileNew;

 protected:
  afx_msg void OnApp() { g_log.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(ID_ALL, OnApp)
  ON_COMMAND(ID_DOC_UP, OnApp)
  ON_COMMAND(ID_CHILD_UP, OnApp)
  ON_COMMAND(ID_MAIN_UP, OnApp)
  ON_COMMAND(ID_APP_ONLY, OnApp)
END_MESSAGE_MAP()

class FrameworkTest : public UiTest {
 protected:
  // Order matters: the strings and accelerators must be registered before InitInstance, which
  // loads the frame by its resource id. The shared log and flag are reset so that no state comes
  // over from an earlier test.
  void SetUp() override {
    UiTest::SetUp();
    AfxRegisterString(LANG_ENGLISH_US, kMainResource, "Test");
    // Fields are separated by newlines, and the first, the window title, is left empty. The second
    // is the base of new document names, giving TestDoc1, TestDoc2 and so on; the later ones hold
    // the file filter, the extension and the registered type names.
    AfxRegisterString(LANG_ENGLISH_US, kDocResource, "\nTestDoc\nTestDoc\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document");
    // Ctrl+K leads to the guarded command and F7 to the one mapped by every target. The casts are
    // needed because ACCEL stores the command in a WORD; 40006 and 40001 both fit its range up to
    // 65535.
    static const ACCEL accels[] = {{FVIRTKEY | FCONTROL, 'K', static_cast<WORD>(ID_GUARDED)},
                                   {FVIRTKEY, VK_F7, static_cast<WORD>(ID_ALL)}};
    AfxRegisterAccelerators(LANG_ENGLISH_US, kMainResource, accels, 2);
    g_log.clear();
    g_guardDisabled = false;
    app = std::make_unique<TestApp>();
    ASSERT_TRUE(app->InitInstance());
    // Lets the messages posted during start-up run out, so that they do not mix with what a test
    // sends.
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    // The pointer is null if the test has already closed the main window, as the closing test
    // does. Otherwise the window must go while the application object still exists.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app.reset();
    UiTest::TearDown();
  }
  // Creates a document through the application's own File New, then finds it through the active
  // child. The result is null if there is no active child or its document is of another class, so
  // callers assert on it.
  TestDoc* NewDoc() {
    app->OnFileNew();
    PlatformPumpUntilIdle();
    CMDIChildWnd* child = app->main->MDIGetActive();
    return child ? dynamic_cast<TestDoc*>(child->GetActiveDocument()) : nullptr;
  }
  // Looks the view up afresh on each call, so the answer changes as soon as another child becomes
  // active. It is null without an active child or when the active view is not a TestView.
  TestView* ActiveView() {
    CMDIChildWnd* child = app->main->MDIGetActive();
    return child ? dynamic_cast<TestView*>(child->GetActiveView()) : nullptr;
  }
  std::unique_ptr<TestApp> app;
};

TEST_F(FrameworkTest, MenuCommandReachesTheFirstTargetThatMapsIt) {
  ASSERT_NE(NewDoc(), nullptr);
  struct Case {
    UINT id;
    const char* handler;
  };
  // Each id is paired with the first target on the route that maps it. ID_DOC_UP, for example, is
  // absent from the view's map, so the document gets it although the child frame, main frame and
  // application map it too.
  const Case cases[] = {{ID_ALL, "view"}, {ID_DOC_UP, "doc"}, {ID_CHILD_UP, "child"}, {ID_MAIN_UP, "main"},
                        {ID_APP_ONLY, "app"}};
  for (const Case& c : cases) {
    g_log.clear();
    app->main->PostMessage(WM_COMMAND, c.id, 0);  // as a menu posts it
    PlatformPumpUntilIdle();
    // Comparing the whole log with a one-element list also proves that routing stops at the first
    // handler: a second target answering would add a second name.
    EXPECT_EQ(g_log, std::vector<std::string>{c.handler}) << c.id;
  }
  // Without a document, view and document drop out of the route.
  app->CloseAllDocuments(FALSE);
  g_log.clear();
  app->main->PostMessage(WM_COMMAND, ID_ALL, 0);
  PlatformPumpUntilIdle();
  EXPECT_EQ(g_log, std::vector<std::string>{"main"});
}

TEST_F(FrameworkTest, DisabledCommandIsNotCarriedOutThroughItsAccelerator) {
  ASSERT_NE(NewDoc(), nullptr);
  ASSERT_EQ(GetFocus(), ActiveView()->m_hWnd);
  g_guardDisabled = true;
  GestureScript(*ActiveView()).KeyDown(VK_CONTROL).Key('K').KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  // An empty log covers the whole route: neither the guarded handler nor any other logging target
  // ran for the disabled key.
  EXPECT_TRUE(g_log.empty());
  g_guardDisabled = false;
  GestureScript(*ActiveView()).KeyDown(VK_CONTROL).Key('K').KeyUp(VK_CONTROL).Key(VK_F7);
  PlatformPumpUntilIdle();
  // The same keystroke now gets through, which shows that the flag was what held it back before.
  // F7 adds "view" because the view is the first target for ID_ALL.
  EXPECT_EQ(g_log, (std::vector<std::string>{"guarded", "view"}));
  // The accelerator swallowed the key: no character reached the view.
}

TEST_F(FrameworkTest, UpdateHandlersSetMenuItemStatesBeforeAPopUpOpens) {
  ASSERT_NE(NewDoc(), nullptr);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_GUARDED, "&Guarded");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_UNHANDLED, "&Nobody");
  menu.AppendMenu(MF_STRING, ID_ALL, "&All");
  // Three cases meet in this menu: an item disabled by its update handler, an item that no target
  // handles, and an item with a command handler but no update handler. The first two must come out
  // grey, the third enabled.
  g_guardDisabled = true;
  std::vector<UINT> states;
  // The responder stands in for the user while the menu is being tracked. It reads the states at
  // that moment, after the update handlers have run, and then picks an item.
  PopupMenuAnswers answers([&](const PlatformPopupMenuRequest& request) -> UINT {
    // Masking with MF_GRAYED drops the other state bits, so an enabled item yields 0.
    for (UINT id : {ID_GUARDED, ID_UNHANDLED, ID_ALL}) states.push_back(GetMenuState(request.menu, id, MF_BYCOMMAND) & MF_GRAYED);
    return ID_ALL;
  });
  CPoint at(300, 200);
  UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTBUTTON, at.x, at.y, app->main));
  EXPECT_EQ(chosen, ID_ALL);
  // This has to be checked before the second TrackPopupMenu, because the responder runs again
  // there and appends three more states.
  EXPECT_EQ(states, (std::vector<UINT>{MF_GRAYED, MF_GRAYED, 0}));
  // Pumping first gives a wrongly posted command the chance to arrive; without it the empty log
  // would prove little.
  PlatformPumpUntilIdle();
  EXPECT_TRUE(g_log.empty());  // a returned command is not sent

  // Without TPM_RETURNCMD the choice arrives as a command.
  menu.TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, app->main);
  PlatformPumpUntilIdle();
  EXPECT_EQ(g_log, std::vector<std::string>{"view"});
  EXPECT_EQ(answers.Asked(), 2);
}

TEST_F(FrameworkTest, PopUpMenuResponderCannotChooseADisabledItem) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | MF_GRAYED, 7, "Grey");
  // The scripted choice is the item just added as grey. It must raise an error, so that a test
  // cannot pick something a user could not.
  PopupMenuAnswers answers(std::vector<UINT>{7});
  EXPECT_THROW(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, app->main), PlatformStallError);
}

TEST_F(FrameworkTest, DocumentTellsItsOtherViewsOfChanges) {
  TestDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  TestView* first = ActiveView();
  app->main->SendMessage(WM_COMMAND, ID_WINDOW_NEW);  // a second window on the document
  PlatformPumpUntilIdle();
  TestView* second = ActiveView();
  ASSERT_NE(first, second);
  EXPECT_EQ(second->GetDocument(), doc);
  // Opening the second window may have sent updates already. Both lists and the platform's records
  // are emptied, so what follows comes from the one UpdateAllViews call.
  first->hints.clear();
  second->hints.clear();
  PlatformClearRecords();
  int object = 0;
  doc->UpdateAllViews(first, 7, reinterpret_cast<CObject*>(&object));
  // The sender is left out because it is taken to have shown its own change already; the other
  // view receives the hint 7.
  EXPECT_TRUE(first->hints.empty());
  EXPECT_EQ(second->hints, std::vector<LPARAM>{7});
  ASSERT_EQ(PlatformDocumentHints().size(), 1u);
  EXPECT_EQ(PlatformDocumentHints()[0].document, doc);
  EXPECT_EQ(PlatformDocumentHints()[0].sender, first);
  EXPECT_EQ(PlatformDocumentHints()[0].hint, 7);
  // Two frames show it: their titles carry their numbers.
  CString title;
  second->GetParentFrame()->GetWindowText(title);
  EXPECT_EQ(title, "TestDoc1:2");
}

TEST_F(FrameworkTest, ClosingAskesToSaveAndSavesWhereTheUserSays) {
  QTemporaryDir folder;
  TestDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  doc->text = "drawing";
  // The document must count as modified, or closing would not ask whether to save it.
  doc->SetModifiedFlag();
  std::string path = folder.path().toStdString() + "/saved.tst";
  // The answers are used in order: the first close is cancelled, the second is answered with Yes.
  MessageBoxAnswers boxes({IDCANCEL, IDYES});
  DialogAnswers dialogs;
  // A new document has no path, so Yes leads on to the Save As dialog, which takes its file name
  // from here.
  dialogs.SaveAs(path.c_str());
  app->main->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(app->main->m_hWnd));  // cancelled
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Save changes to TestDoc1?");
  EXPECT_EQ(PlatformMessageBoxes()[0].caption, "Test");
  EXPECT_EQ(PlatformMessageBoxes()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);

  app->main->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->m_pMainWnd, nullptr);  // closed, documents and all
  MSG msg;
  // GetMessage returns FALSE when it takes WM_QUIT from the queue, so this shows that destroying
  // the main window has posted it.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));  // the main window's end ends the loop
  CFile file(path.c_str(), CFile::modeRead);
  // Reading back through an archive reverses what TestDoc::Serialize wrote; a plain text
  // comparison would also see the archive's length prefix.
  CArchive ar(&file, CArchive::load);
  CString stored;
  ar >> stored;
  EXPECT_EQ(stored, "drawing");
}

TEST_F(FrameworkTest, OpeningAFileShowsItOnceAndKeepsItInTheRecentFiles) {
  QTemporaryDir folder;
  std::string path = folder.path().toStdString() + "/plan.tst";
  {
    // The inner block matters: at its end the archive is destroyed before the file, so the data is
    // flushed and the file closed before the application opens it.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << CString("from file");
  }
  // Sets up a recent file list of four entries before the file is opened, so that opening has
  // somewhere to record the path.
  app->LoadStdProfileSettings(4);
  auto* doc = dynamic_cast<TestDoc*>(app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  PlatformPumpUntilIdle();
  EXPECT_EQ(doc->text, "from file");
  EXPECT_EQ(doc->GetTitle(), "plan.tst");
  EXPECT_EQ(doc->GetPathName(), path.c_str());
  // Opening the same path again returns the document that is already open, and the count stays at
  // one.
  EXPECT_EQ(app->OpenDocumentFile(path.c_str()), doc);
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);
  EXPECT_EQ(app->GetProfileString("Recent File List", "File1"), path.c_str());
  // A broken file is refused with the message and leaves no window.
  std::string broken = folder.path().toStdString() + "/broken.tst";
  // One 0xFF byte is no complete archived string, so TestDoc::Serialize fails while loading. The
  // temporary stream closes at the end of the statement, so the byte is on disk before the file is
  // opened.
  std::ofstream(broken) << '\xFF';
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(broken.c_str()), nullptr);
  // The one document left is plan.tst; the refused file has not been added.
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Unexpected file format.");
}

TEST_F(FrameworkTest, AFailedSaveLeavesThePreviousFileIntact) {
  QTemporaryDir folder;
  std::string path = folder.path().toStdString() + "/kept.tst";
  // Gives the path an older content to lose. The temporary stream closes the file at once, before
  // the save begins.
  std::ofstream(path) << "previous";
  TestDoc* doc = NewDoc();
  // The exception comes after the text was stored, so a save writing straight into the target
  // would already have damaged it.
  doc->failSave = true;
  MessageBoxAnswers boxes({IDOK});
  EXPECT_FALSE(doc->DoSave(path.c_str()));
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "previous");
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to save document.");
  // The work file beside the target, named with the added ".saving", must not stay behind after
  // the failure.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".saving")));
}

TEST_F(FrameworkTest, RecentFilesKeepTheNewestFourOnce) {
  app->LoadStdProfileSettings(4);
  // After the first three the order is 3, 2, 1. Adding 2 again moves it to the front: 2, 3, 1.
  // Then 4 gives 4, 2, 3, 1, and 5 pushes out the oldest, leaving 5, 4, 2, 3.
  for (const char* p : {"/a/1.tst", "/a/2.tst", "/a/3.tst", "/a/2.tst", "/a/4.tst", "/a/5.tst"})
    app->AddToRecentFileList(p);
  std::vector<CString> listed;
  // Goes one past the limit of four on purpose: File5 must be missing, so the default "-" comes
  // back.
  for (int i = 1; i <= 5; ++i) {
    CString entry;
    entry.Format("File%d", i);
    listed.push_back(app->GetProfileString("Recent File List", entry, "-"));
  }
  EXPECT_EQ(listed, (std::vector<CString>{"/a/5.tst", "/a/4.tst", "/a/2.tst", "/a/3.tst", "-"}));
  // A menu shows them numbered in place of the placeholder.
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
  menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
  // Sent by hand, this message makes the frame update the menu as if it were about to open,
  // without any tracking.
  app->main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
  // The single placeholder becomes four file items, and Exit follows them, which makes five.
  ASSERT_EQ(menu.GetMenuItemCount(), 5u);
  CString text;
  menu.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&1 /a/5.tst");
  EXPECT_EQ(menu.GetMenuItemID(3), ID_FILE_MRU_FILE1 + 3);
  EXPECT_EQ(menu.GetMenuItemID(4), ID_APP_EXIT);
}

TEST(RecentFileListTest, ShortenedNamesKeepDoubleByteCharactersWhole) {
  const UINT previous = GetACP();
  // The code page must be set before the name is shortened, since it decides which bytes are taken
  // as the first half of a double-byte character.
  SetProgramCodePage(CP_SJIS);
  // Four double-byte characters in the folder; thirteen bytes leave room for four of them.
  CRecentFileList list(0, "Recent File List", "File%d", 1, 13);
  // The full name has 15 bytes: a slash, four characters of two bytes and the six bytes of
  // "/x.v55". That is over the limit of 13, so it has to be shortened.
  list[0] = "/\x83\x76\x83\x89\x83\x93\x83\x76/x.v55";
  CString shown;
  ASSERT_TRUE(list.GetDisplayName(shown, 0, nullptr, 0, FALSE));
  SetProgramCodePage(previous);
  // The result has 12 bytes: 1 for the slash, 2 for one whole character, 3 for the dots and 6 for
  // the file name. A thirteenth byte would fit, but it would be half a character.
  EXPECT_EQ(shown, "/\x83\x76.../x.v55");
}

TEST_F(FrameworkTest, CommandLineTakesOnlyDashesAsSwitches) {
  struct Case {
    std::vector<const char*> args;
    int command;
    const char* file;
  };
  // The second case holds the main point: an absolute path begins with a slash and must still be
  // read as a file name, not as a switch.
  const Case cases[] = {
      {{"vellara"}, CCommandLineInfo::FileNew, ""},
      {{"vellara", "/home/u/plan.v55"}, CCommandLineInfo::FileOpen, "/home/u/plan.v55"},
      {{"vellara", "-p", "/home/u/plan.v55"}, CCommandLineInfo::FilePrint, "/home/u/plan.v55"},
      {{"vellara", "-Embedding"}, CCommandLineInfo::FileNothing, ""},
  };
  for (const Case& c : cases) {
    // SetCommandLine wants the argument shape of main, with non-const pointers, hence the copy and
    // the casts. The array stays in scope until the line has been parsed.
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    CCommandLineInfo info;
    app->ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.size();
    EXPECT_EQ(info.m_strFileName, c.file);
  }
}

TEST_F(FrameworkTest, PrintPreviewHoldsTheChildFrameUntilEscape) {
  PrintTestScope printers({FakePdfPrinter()});
  TestDoc* doc = NewDoc();
  ASSERT_NE(doc, nullptr);
  TestView* view = ActiveView();
  CMDIChildWnd* child = app->main->MDIGetActive();
  app->main->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);  // routed to the active view
  PlatformPumpUntilIdle(true);
  // The cast gives null if the child's active view is not a preview, so the next assertion proves
  // that the preview has taken the view's place.
  auto* preview = DYNAMIC_DOWNCAST(CPreviewView, child->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetParentFrame(), child);
  EXPECT_EQ(preview->GetDocument(), doc);
  EXPECT_EQ(app->main->statusBar.GetPaneText(0), "Page 1");
  // The child's keys are the preview's now: Escape ends it.
  GestureScript(preview->m_hWnd).Key(VK_ESCAPE);
  PlatformPumpUntilIdle(true);
  EXPECT_EQ(child->GetActiveView(), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(app->main->statusBar.GetPaneText(0), "Ready");
  // Walking the document's view list yields the original view and then the end, so the preview is
  // no longer attached to the document.
  POSITION pos = doc->GetFirstViewPosition();
  EXPECT_EQ(doc->GetNextView(pos), view);
  EXPECT_EQ(pos, nullptr);
}

TEST_F(FrameworkTest, PrintSwitchesPrintTheFileHiddenAndEnd) {
  PrintTestScope printers({FakeLetterPrinter(), FakePdfPrinter()});
  const std::string path = printers.Folder().toStdString() + "/plan.tst";
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << CString("from file");
  }
  const std::string pdf = printers.Folder().toStdString() + "/plan.pdf";
  struct Case {
    std::vector<const char*> args;
    const char* device;  // null: nothing printed
  };
  // The first case names no printer and is expected on the PDF device. The second gives printer,
  // driver and port as well; the third asks for a printer that is not among the two set up above.
  const Case cases[] = {
      {{"vellara", "-p", path.c_str()}, "PDF"},
      {{"vellara", "-pt", path.c_str(), "Office", "hpcups", "usb:"}, "Office"},
      {{"vellara", "-pt", path.c_str(), "dummy"}, nullptr},
  };
  for (const Case& c : cases) {
    // Drops the jobs of the previous case, so that the count of one below belongs to this case.
    PlatformClearPrintJobs();
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    CCommandLineInfo info;
    app->ParseCommandLine(info);
    DialogAnswers dialogs;
    // Printing to the PDF device asks for an output file; the other cases need no such answer.
    if (c.device && std::string(c.device) == "PDF") dialogs.SaveAs(pdf.c_str());
    // An answer is supplied just for the case that should fail; where printing should work, no
    // message box is expected.
    MessageBoxAnswers boxes(c.device ? std::vector<int>{} : std::vector<int>{IDOK});
    EXPECT_FALSE(app->ProcessShellCommand(info)) << c.args[1];  // the program ends
    EXPECT_EQ(app->m_nCmdShow, SW_HIDE);
    if (!c.device) {
      EXPECT_TRUE(PlatformPrintJobs().empty());
      ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
      EXPECT_NE(PlatformMessageBoxes()[0].text.Find("dummy"), -1);
      continue;
    }
    ASSERT_EQ(PlatformPrintJobs().size(), 1u) << c.args[1];
    const PlatformPrintJob& job = PlatformPrintJobs()[0];
    EXPECT_EQ(job.device, c.device);
    EXPECT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.ended);
    if (std::string(c.device) == "Office") {
      EXPECT_EQ(job.driver, "hpcups");
      EXPECT_EQ(job.port, "CUPS:");  // the printer's own: a port it does not have is not taken
    } else {
      EXPECT_EQ(ReadPdfInfo(pdf.c_str()).pages, 1);
    }
    // Closes what this case opened, so that the next one loads the file afresh.
    app->CloseAllDocuments(FALSE);
    PlatformPumpUntilIdle();
  }
}

TEST_F(FrameworkTest, MdiChildrenActivateMaximiseAndTile) {
  NewDoc();
  NewDoc();
  CMDIChildWnd* second = app->main->MDIGetActive();
  ASSERT_NE(second, nullptr);
  // Starts out TRUE so that the check for FALSE proves the call really wrote to it.
  BOOL maximized = TRUE;
  app->main->MDIGetActive(&maximized);
  EXPECT_FALSE(maximized);
  app->main->MDIMaximize(second);
  CString title;
  app->main->GetWindowText(title);
  EXPECT_EQ(title, "Test - [TestDoc2]");
  // The client's area is the maximised child's client area.
  CRect client, childClient;
  ::GetClientRect(app->main->m_hWndMDIClient, &client);
  second->GetClientRect(&childClient);
  EXPECT_EQ(childClient.Size(), client.Size());
  // The next child takes the maximised state over.
  app->main->MDINext();
  CMDIChildWnd* first = app->main->MDIGetActive(&maximized);
  EXPECT_NE(first, second);
  EXPECT_TRUE(maximized);
  EXPECT_FALSE(second->IsZoomed());
  // Tiling is tried on normal windows, so the maximised state that the first child took over is
  // undone beforehand.
  app->main->MDIRestore(first);
  app->main->MDITile(MDITILE_VERTICAL);
  CRect a, b;
  first->GetWindowRect(&a);
  second->GetWindowRect(&b);
  CRect overlap;
  // IntersectRect returns FALSE for an empty overlap; windows that merely share an edge pass.
  EXPECT_FALSE(overlap.IntersectRect(&a, &b));
  // Closing the active child activates the other.
  first->SendMessage(WM_CLOSE);
  PlatformPumpUntilIdle();
  EXPECT_EQ(app->main->MDIGetActive(), second);
}

TEST_F(FrameworkTest, StatusBarSitsAtTheBottomAndShowsKeyIndicators) {
  CRect frameClient, bar, client;
  app->main->GetClientRect(&frameClient);
  app->main->statusBar.GetWindowRect(&bar);
  // Window rectangles come in screen coordinates, so both are converted to the frame's client area
  // before they are compared with it.
  app->main->ScreenToClient(&bar);
  ::GetWindowRect(app->main->m_hWndMDIClient, &client);
  app->main->ScreenToClient(&client);
  EXPECT_EQ(bar.bottom, frameClient.bottom);
  EXPECT_EQ(bar.Width(), frameClient.Width());
  // Equal edges mean that the MDI client ends exactly where the bar begins, with neither a gap nor
  // an overlap.
  EXPECT_EQ(client.bottom, bar.top);
  EXPECT_GT(bar.Height(), 10);

  // Idle processing runs the update handlers for the panes, so it must be called before the
  // indicator's style is read, and again after the key has changed.
  app->OnIdle(0);
  int caps = app->main->statusBar.CommandToIndex(ID_INDICATOR_CAPS);
  EXPECT_TRUE(app->main->statusBar.GetPaneStyle(caps) & SBPS_DISABLED);
  // Caps Lock is a toggle: one press with its release switches it on, and it stays on although the
  // key is up again.
  PlatformSetKeyDown(VK_CAPITAL, true);  // Caps Lock on
  PlatformSetKeyDown(VK_CAPITAL, false);
  app->OnIdle(0);
  EXPECT_FALSE(app->main->statusBar.GetPaneStyle(caps) & SBPS_DISABLED);
  // The idle message shows in the message pane.
  EXPECT_EQ(app->main->statusBar.GetPaneText(0), "Ready");
}

// A scroll view over a tall area.
class TallView : public CScrollView {
  DECLARE_DYNCREATE(TallView)
 public:
  // In MM_TEXT one unit is one pixel. The area is 300 by 2000, a page step 100 and a line step 10
  // each way; the test's page down relies on that 100.
  void OnInitialUpdate() override { SetScrollSizes(MM_TEXT, CSize(300, 2000), CSize(100, 100), CSize(10, 10)); }
  void OnDraw(CDC* dc) override { dc->FillSolidRect(0, 0, 300, 2000, RGB(255, 255, 255)); }
};
IMPLEMENT_DYNCREATE(TallView, CScrollView)

TEST_F(FrameworkTest, ScrollViewSetsItsBarsAndScrollsItsPixels) {
  CCreateContext context;
  // The frame creates its view from this class while it is being created, so the test needs
  // neither a template nor a document.
  context.m_pNewViewClass = RUNTIME_CLASS(TallView);
  auto* frame = new CFrameWnd;
  // The size decides which bars appear: 400 wide holds the 300 of the view, so no horizontal bar
  // is needed, while 300 high is far less than 2000.
  ASSERT_TRUE(frame->Create(nullptr, "scroll", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context));
  frame->InitialUpdateFrame(nullptr, TRUE);
  PlatformPumpUntilIdle();
  auto* view = DYNAMIC_DOWNCAST(TallView, frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
  EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
  CRect client;
  view->GetClientRect(&client);
  SCROLLINFO info{};
  view->GetScrollInfo(SB_VERT, &info);
  // The range includes its last value, so 2000 rows run from 0 to 1999. The furthest position is
  // nMax - nPage + 1, that is 2000 less the client height.
  EXPECT_EQ(info.nMax, 1999);
  EXPECT_EQ(info.nPage, static_cast<UINT>(client.Height()));
  EXPECT_EQ(view->GetScrollLimit(SB_VERT), 2000 - client.Height());
  // A marker at y = 150 moves up with the scroll; the strip uncovered at the bottom is invalid.
  {
    CClientDC dc(view);
    // Painted straight into the window, not by OnDraw. After a page down of 100 the line must be
    // at y = 50, and since OnDraw paints white, finding red there proves that the pixels were
    // moved and not redrawn.
    dc.FillSolidRect(0, 150, 10, 1, RGB(255, 0, 0));
  }
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 100));
  EXPECT_EQ(WindowPixel(*view, 5, 50), RGB(255, 0, 0));
  EXPECT_EQ(InvalidBounds(*view), CRect(0, client.Height() - 100, client.Width(), client.Height()));
  view->ScrollToPosition(CPoint(0, 5000));
  // A target beyond the end is limited to the last position at which the view is still filled.
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 2000 - client.Height()));
  frame->DestroyWindow();
}

}  // namespace

namespace {

// A window whose modal loop a click ends.
class ModalWnd : public CWnd {
 protected:
  // The value passed here becomes the result of RunModalLoop.
  afx_msg void OnLButtonDown(UINT, CPoint) { EndModalLoop(IDOK); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ModalWnd, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(FrameworkTest, ModalLoopRunsOnScriptedInputOrTakesTheResponderAnswer) {
  ModalWnd modal;
  ASSERT_TRUE(modal.CreateEx(0, AfxRegisterWndClass(0), "modal", WS_POPUP | WS_VISIBLE, CRect(500, 300, 600, 400),
                             app->main, 0));
  PlatformPumpUntilIdle();
  // The input is scripted before the loop starts, because RunModalLoop does not return until the
  // click has ended it.
  GestureScript(modal).Wait(100).Click({10, 10});
  EXPECT_EQ(modal.RunModalLoop(), IDOK);
  {
    ModalAnswers answers([](const PlatformModalRequest& request) -> INT_PTR {
      EXPECT_STREQ(request.kind, "modal");
      // Differs from the IDOK of the click, so the result tells which way the loop ended. The
      // block limits how long the responder is in force.
      return IDCANCEL;
    });
    EXPECT_EQ(modal.RunModalLoop(), IDCANCEL);
  }
  modal.DestroyWindow();
}

// A bar of a fixed thickness along the top.
class StripBar : public CControlBar {
 public:
  BOOL Create(CWnd* parent, UINT id) { return CreateBar(parent, WS_CHILD | WS_VISIBLE, id, CBRS_TOP); }
  // When stretched, the bar keeps the length the base class works out; otherwise it is 120 long.
  // The thickness is 30 in both cases, so the floating bar measures 120 by 30.
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override {
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    size.cy = 30;
    if (!stretch) size.cx = 120;
    return size;
  }
  // Counts the calls in place of updating any items, which lets the test see that one idle pass
  // brings exactly one update.
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++updates; }
  int updates = 0;
};

TEST_F(FrameworkTest, BarsDockFloatHideAndKeepTheirState) {
  StripBar bar;
  ASSERT_TRUE(bar.Create(app->main, 101));
  bar.SetWindowText("Strip");
  app->main->RecalcLayout();
  CRect client, strip;
  ::GetWindowRect(app->main->m_hWndMDIClient, &client);
  bar.GetWindowRect(&strip);
  EXPECT_EQ(strip.Height(), 30);
  EXPECT_EQ(client.top, strip.bottom);  // the client starts below the bar
  app->OnIdle(0);
  EXPECT_EQ(bar.updates, 1);  // idle time updates the bar's items

  app->main->FloatControlBar(&bar, CPoint(700, 100));
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_TRUE(bar.IsVisible());
  // Floating gives the bar a new parent, a small window of its own; the position passed in applies
  // to that window, not to the bar inside it.
  CWnd* floating = bar.GetParent();
  CRect floatingRect;
  floating->GetWindowRect(&floatingRect);
  EXPECT_EQ(floatingRect.TopLeft(), CPoint(700, 100));
  CRect barClient;
  bar.GetClientRect(&barClient);
  EXPECT_EQ(barClient.Size(), CSize(120, 30));
  ::GetWindowRect(app->main->m_hWndMDIClient, &client);
  // strip still holds the docked rectangle, so this compares the client's new top with the place
  // where it began before.
  EXPECT_LT(client.top, strip.bottom);  // the room went back to the client

  app->main->ShowControlBar(&bar, FALSE, FALSE);
  EXPECT_FALSE(bar.IsVisible());
  // Hiding the bar hides the floating window around it too, so no empty frame is left on the
  // screen.
  EXPECT_FALSE(floating->IsWindowVisible());
  // The hidden state is saved, the bar is shown again, and loading must hide it once more. Showing
  // it in between is what makes the last check meaningful.
  app->main->SaveBarState("Bars");
  app->main->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(bar.IsVisible());
  app->main->LoadBarState("Bars");
  EXPECT_FALSE(bar.IsVisible());

  app->main->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  EXPECT_FALSE(bar.IsFloating());
  // The bar is a local object, so its window is destroyed before the object goes out of scope.
  bar.DestroyWindow();
}

TEST_F(FrameworkTest, TheProgramLosingActivationTellsItsWindows) {
  EXPECT_EQ(GetActiveWindow(), app->main->m_hWnd);
  PlatformSetAppActive(false);
  // While the program is inactive none of its windows counts as active; on its return the main
  // window is active again without the test activating it.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  PlatformSetAppActive(true);
  EXPECT_EQ(GetActiveWindow(), app->main->m_hWnd);
}

}  // namespace
