#pragma once
// CWinApp: the program object. InitInstance starts the program, Run pumps the messages
// (translating accelerators through the windows' PreTranslateMessage and calling OnIdle
// when the queue runs dry) until WM_QUIT, ExitInstance ends it. It keeps the document
// templates, the recent files and the profile.

#include "platform/files/Collections.h"
#include "platform/base/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/RecentFileList.h"

class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The one application object; the name defaults to the string AFX_IDS_APP_TITLE.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  // Idle work: count 0 updates the command states of the frames and their bars; true while
  // more idle work is wanted.
  virtual BOOL OnIdle(LONG count);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PumpMessage();
  virtual BOOL IsIdleMessage(MSG* msg);
  virtual int DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId);
  // Asks for a file name to open or save; the headless form asks the modal responder with
  // kind "file" and the CString* as object.
  virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFile, CDocTemplate* docTemplate);
  CWnd* GetMainWnd() { return m_pMainWnd; }

  // Documents.
  void AddDocTemplate(CDocTemplate* docTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& position) const;
  int GetOpenDocumentCount();
  // Opens a file through the template that claims it best; a document already open for the
  // path is activated instead.
  virtual CDocument* OpenDocumentFile(LPCTSTR path);
  virtual void AddToRecentFileList(LPCTSTR path);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);

  // Command line.
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  void SetCommandLine(int argc, char** argv);
  void EnableShellOpen() {}

  // Profile.
  void SetRegistryKey(LPCTSTR key);
  void LoadStdProfileSettings(UINT maxRecentFiles = 4);
  void SaveStdProfileSettings();
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes);
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes);

  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCTSTR name) const;
  void BeginWaitCursor() { CCmdTarget::BeginWaitCursor(); }
  void EndWaitCursor() { CCmdTarget::EndWaitCursor(); }

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = 1;  // SW_SHOWNORMAL
  HINSTANCE m_hInstance = nullptr;
  MSG m_msgCur{};
  CRecentFileList* m_pRecentFileList = nullptr;
  DWORD m_dwRestartManagerSupportFlags = 0;
  int m_argc = 0;
  char** m_argv = nullptr;

 protected:
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();
  afx_msg BOOL OnOpenRecentFile(UINT id);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

  CPtrList m_templateList;
  POINT m_lastMousePoint{-1, -1};

 private:
  CString m_appName, m_registryKey, m_exeName;
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
// The program's entry: turns the screen on, runs InitInstance, Run and ExitInstance of the
// application object, and gives the exit code.
int AfxWinMain(int argc, char** argv);
