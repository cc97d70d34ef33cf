// CWinApp: the message loop, idle work, documents, recent files, the command line and the
// profile; the program's entry.

#include "platform/afx/WinApp.h"

#include <QApplication>

#include <cerrno>
#include <memory>

#include "platform/afx/AfxInternal.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/base/Resource.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/sys/ProfileStore.h"
#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/TextInput.h"
#include "platform/win/WndHooks.h"
#include "resources/PlatformIds.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {
// Set by the constructor and cleared by the destructor; the free functions below accept that there
// may be no application.
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
LPCTSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : ""; }

bool AfxPumpPreTranslate(MSG* msg) { return g_app && g_app->PreTranslateMessage(msg); }
bool AfxPumpIdle(long count) { return g_app && g_app->OnIdle(count); }

void AfxWindowDestroyed(CWnd* wnd) {
  // The main window going away ends the program's message loop.
  if (g_app && g_app->m_pMainWnd == wnd) {
    // Cleared before the quit is posted, so code that runs later sees no main window instead of a
    // dead one.
    g_app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
}

CWinApp::CWinApp(LPCTSTR appName) {
  // The name comes from the argument, else from the title string in the resources, else from the
  // executable's name.
  if (appName) {
    m_appName = appName;
  } else if (const char* title = AfxFindString(AFX_IDS_APP_TITLE)) {
    m_appName = title;
  } else {
    m_appName = program_invocation_short_name;
  }
  // Points into m_appName's buffer, so it must be set again whenever that string changes.
  m_pszAppName = m_appName;
  m_exeName = program_invocation_short_name;
  m_pszExeName = m_exeName;
  m_hInstance = AfxGetInstanceHandle();
  // The object registers itself, so it has to be constructed before AfxWinMain asks for it.
  g_app = this;
}

CWinApp::~CWinApp() {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  // The application owns the templates. GetNext moves the position on before the delete, so the
  // walk does not depend on the deleted object.
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;) delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
  m_templateList.RemoveAll();
  SelectPrinter(nullptr, nullptr);
  // Another application object may have registered since, and its registration is left alone.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  // Run comes here after WM_QUIT, whose wParam holds the code given to PostQuitMessage.
  return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
  BOOL idle = TRUE;
  LONG count = 0;
  for (;;) {
    MSG msg;
    // With an empty queue OnIdle(0) updates the commands and asks for more, then OnIdle(1) clears
    // temporary wrappers and returns FALSE. Idle work then stops and PumpMessage waits in
    // GetMessage.
    while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(count++)) idle = FALSE;
    do {
      if (!PumpMessage()) return ExitInstance();
      // A message that may have changed something starts idle work again from count 0, so command
      // states are refreshed once the queue is empty.
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        count = 0;
      }
    } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::PumpMessage() {
  // GetMessage gives 0 for WM_QUIT, which ends Run.
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinApp::IsIdleMessage(MSG* msg) {
  // Painting and a mouse that did not move change nothing a command state depends on.
  if (msg->message == WM_PAINT) return FALSE;
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
    // The system can send mouse moves without any movement; counting them would restart the idle
    // work for nothing.
    if (msg->pt.x == m_lastMousePoint.x && msg->pt.y == m_lastMousePoint.y) return FALSE;
    m_lastMousePoint = msg->pt;
  }
  return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  // A message posted to the thread has no window to offer it to.
  if (!msg->hwnd) return FALSE;
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // The window and its parents up to the top-level window each get a chance.
  for (HWND h = msg->hwnd; h;) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(h); wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    // The main window has just had its turn in the walk; stopping here keeps it from being asked
    // twice.
    if (h == main) return FALSE;
    // Only a child goes on to its parent. For a popup GetParent would give the owner, so the walk
    // ends there.
    h = (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr;
  }
  // A message for another top-level window (a palette) may still be the main frame's key.
  return m_pMainWnd && ::IsWindow(main) && m_pMainWnd->PreTranslateMessage(msg);
}

BOOL CWinApp::OnIdle(LONG count) {
  if (count <= 0) {
    CCmdUIBatch batch;
    auto update = [](CWnd* frame) {
      if (!frame || !::IsWindow(frame->m_hWnd) || !frame->IsWindowVisible()) return;
      frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
      // The first message may have destroyed the frame, so its handle is checked again before the
      // children are reached.
      if (::IsWindow(frame->m_hWnd)) frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    };
    update(m_pMainWnd);
    // Floating frames of the program update through the same routing.
    std::vector<HWND> tops;
    ::EnumWindows([](HWND h, LPARAM list) -> BOOL {
      reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&tops));
    // The handles are collected before any update runs, and each is looked up again here, so a
    // window closed by an earlier update is skipped.
    for (HWND t : tops) {
      CWnd* wnd = CWnd::FromHandlePermanent(t);
      if (wnd && wnd != m_pMainWnd && DYNAMIC_DOWNCAST(CFrameWnd, wnd)) update(wnd);
    }
  } else {
    // Wrappers handed out for foreign handles live until the loop is idle, as in the class library.
    PlatformDeleteTemporaryWrappers();
  }
  // Only the first round asks for another one, which is the round that deletes the temporary
  // wrappers.
  return count < 1;
}

int CWinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT) {
  // Without an icon of its own, a box asks with a question mark or warns.
  if ((type & MB_ICONMASK) == 0) {
    UINT kind = type & MB_TYPEMASK;
    // A box with Yes and No gets the question mark, and a plain OK box the exclamation mark. A
    // caller's own icon is kept.
    type |= (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  // The last active popup owns the box, so it appears over an open dialog rather than behind it.
  HWND owner = m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd) ? ::GetLastActivePopup(m_pMainWnd->m_hWnd) : ::GetActiveWindow();
  return ::MessageBox(owner, prompt, m_pszAppName, type);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFile, CDocTemplate* docTemplate) {
  // The filters of the templates, then all files; the first template's extension is the
  // default one.
  CString filter, defaultExt;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    // When the caller names a template, only its filter is offered beside the one for all files.
    if (docTemplate && t != docTemplate) continue;
    CString name, ext;
    if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
      continue;
    CString patterns;
    int start = 0;
    // An extension list becomes a pattern list: the name "Text" with ".txt;.log" adds
    // "Text|*.txt;*.log|" to the filter. Tokenize returns an empty string at the end, which stops
    // the loop.
    for (CString e = ext.Tokenize(";", start); !e.IsEmpty(); e = ext.Tokenize(";", start)) {
      e.Trim();
      // The default extension is stored without its dot, so ".txt" becomes "txt"; only the first
      // one found counts.
      if (defaultExt.IsEmpty()) defaultExt = e.Mid(e[0] == '.' ? 1 : 0);
      if (!patterns.IsEmpty()) patterns += ";";
      patterns += "*" + e;
    }
    filter += name + "|" + patterns + "|";
  }
  const char* all = AfxFindString(AFX_IDS_ALLFILTER);
  filter += CString(all ? all : "All Files (*.*)") + "|*.*||";
  // The name passed in is the dialog's first suggestion, and it changes only if the user confirms.
  CFileDialog dialog(openFile, defaultExt.IsEmpty() ? nullptr : defaultExt.GetString(), fileName,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags, filter);
  const char* title = AfxFindString(titleId);
  CString caption = title ? title : "";
  // The dialog keeps only a pointer, so caption must live until DoModal returns.
  if (!caption.IsEmpty()) dialog.m_ofn.lpstrTitle = caption;
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

// ---------------------------------------------------------------------------------------
// Documents

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // Adding a template twice has no effect, which matters because the destructor deletes each list
  // entry.
  if (docTemplate && !m_templateList.Find(docTemplate)) {
    docTemplate->LoadTemplate();
    m_templateList.AddTail(docTemplate);
  }
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

// Moves the position on, and it becomes null after the last template; that ends the loops in this
// class. The cast is needed because the list's GetNext is not const.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const {
  return static_cast<CDocTemplate*>(const_cast<CPtrList&>(m_templateList).GetNext(position));
}

int CWinApp::GetOpenDocumentCount() {
  int count = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    for (POSITION d = t->GetFirstDocPosition(); d; t->GetNextDoc(d)) ++count;
  }
  return count;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path) {
  // Templates are given the full path, so a relative name can be matched with a document that is
  // already open.
  CString full = AfxFullPath(path);
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(full, match);
    // Strictly greater, so the template added first wins a tie, and one that answers noAttempt is
    // never picked.
    if (c > bestMatch) {
      bestMatch = c;
      best = t;
    }
    // An open document settles the search, and the remaining templates are not asked.
    if (c == CDocTemplate::yesAlreadyOpen) {
      open = match;
      break;
    }
  }
  if (open) {
    POSITION pos = open->GetFirstViewPosition();
    if (pos) {
      CFrameWnd* frame = open->GetNextView(pos)->GetParentFrame();
      if (frame) frame->ActivateFrame();
      // In a multiple-document program the view's frame is a child, so the main frame must be
      // brought forward as well.
      if (auto* main = DYNAMIC_DOWNCAST(CFrameWnd, m_pMainWnd); main && main != frame) main->ActivateFrame();
    }
    return open;
  }
  if (!best) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  return best->OpenDocumentFile(full);
}

void CWinApp::AddToRecentFileList(LPCTSTR path) {
  if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

BOOL CWinApp::SaveAllModified() {
  // The first template that answers FALSE, for instance after a cancelled save prompt, ends the
  // walk, and later ones are not asked.
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
  // The first template makes the new document.
  POSITION pos = GetFirstDocTemplatePosition();
  // A null path asks the template for a new, empty document.
  if (pos) GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
  // Sent as a close request rather than destroying the window, so the main frame can still ask
  // about unsaved documents and refuse.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_pRecentFileList) return FALSE;
  // Menu ids run in step with the list, so the id two above ID_FILE_MRU_FILE1 means entry 2,
  // counted from 0. An id beyond the list is reported as not handled.
  int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
  CString path = (*m_pRecentFileList)[index];
  if (path.IsEmpty()) return FALSE;
  // A file that will not open leaves the list.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  if (!m_pRecentFileList) {
    // Without a list the menu's placeholder entry is greyed.
    cmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(cmdUI);
}

// ---------------------------------------------------------------------------------------
// Command line

void CWinApp::SetCommandLine(int argc, char** argv) {
  m_argc = argc;
  // Only the pointer is kept, so the argument array must outlive ParseCommandLine.
  m_argv = argv;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  // Entry 0 is the program's own name.
  for (int i = 1; i < m_argc; ++i) {
    // The arguments are the file system's names: in the program's form they show and
    // open whatever the code page.
    const CString param = ProgramFileName(m_argv[i]);
    // Only '-' begins a switch: an absolute path starting with '/' is a file name.
    BOOL isFlag = param.GetLength() > 1 && param[0] == '-';
    // The dash is removed before parsing, so "-p" arrives as "p" with the flag set. A lone "-"
    // counts as a file name. The last argument is marked, so the parser knows when to finish.
    info.ParseParam(isFlag ? param.GetString() + 1 : param.GetString(), isFlag, i == m_argc - 1);
  }
}

// The result tells the caller whether the program should go on: FALSE after printing or
// registering, or when a document could not be opened.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Routed as a command first, so a handler mapped by the derived application takes the place
      // of the default.
      if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // The main window stays hidden; the view prints to the application's printer, or for
      // print-to to the one named.
      m_nCmdShow = SW_HIDE;
      CDocument* doc = OpenDocumentFile(info.m_strFileName);
      if (doc) {
        POSITION pos = doc->GetFirstViewPosition();
        m_pCmdInfo = &info;
        // Sent, not posted: printing is over when the call returns, and only then may m_pCmdInfo,
        // which points at the caller's object, be cleared. DoPreparePrinting reads it to find the
        // named printer.
        if (pos) doc->GetNextView(pos)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        m_pCmdInfo = nullptr;
      }
      return FALSE;  // printed from the command line: the program ends
    }
    case CCommandLineInfo::FileDDE: m_nCmdShow = SW_HIDE; return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;
    default: return TRUE;
  }
}

// ---------------------------------------------------------------------------------------
// Profile

void CWinApp::SetRegistryKey(LPCTSTR key) {
  m_registryKey = key ? key : "";
  // The pointer follows the string just assigned, whose buffer may have moved.
  m_pszRegistryKey = m_registryKey;
  m_pszProfileName = m_pszAppName;
  AfxGetProfileStore().SetRegistryKey(m_pszRegistryKey, m_pszAppName);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
  // A second call replaces the list. A maximum of 0 leaves none, and the members that use the list
  // check for null.
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (maxRecentFiles) {
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(maxRecentFiles));
    m_pRecentFileList->ReadList();
  }
}

void CWinApp::SaveStdProfileSettings() {
  // ExitInstance calls this, so an override that skips the base version loses the changes to the
  // recent files.
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
  return AfxGetProfileStore().GetProfileInt(section, entry, defaultValue);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
  return AfxGetProfileStore().GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
  return AfxGetProfileStore().GetProfileBinary(section, entry, data, bytes);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  return AfxGetProfileStore().WriteProfileInt(section, entry, value);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  return AfxGetProfileStore().WriteProfileString(section, entry, value);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes) {
  return AfxGetProfileStore().WriteProfileBinary(section, entry, data, bytes);
}

// Loads from the program's own resources, whereas the null instance in LoadStandardCursor means
// the system's cursors.
HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(id)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR name) const { return ::LoadCursor(nullptr, name); }

// ---------------------------------------------------------------------------------------

int AfxWinMain(int argc, char** argv) {
  // QApplication keeps a reference to the argument count, so it needs storage that lasts as long
  // as the application object.
  static int qtArgc = argc;
  std::unique_ptr<QApplication> own;
  // An application object that the host has already made is used as it is; one made here is
  // destroyed when this function returns, after the message loop.
  if (!QCoreApplication::instance()) own = std::make_unique<QApplication>(qtArgc, argv);
  PlatformUseScreen(true);
  CWinApp* app = AfxGetApp();
  // The program must have a CWinApp object constructed before this point, usually a global one.
  if (!app) return -1;
  app->SetCommandLine(argc, argv);
  if (!app->InitInstance()) {
    // A failed or finished start never enters Run, so a window that was already made is destroyed
    // here and ExitInstance still gets its call.
    if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
