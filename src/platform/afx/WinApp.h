#pragma once
// CWinApp: the program object. InitInstance starts the program, Run pumps the messages
// (translating accelerators through the windows' PreTranslateMessage and calling OnIdle
// when the queue runs dry) until WM_QUIT, ExitInstance ends it. It keeps the document
// templates, the recent files and the profile.

#include "platform/afx/CmdTarget.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/afx/Forward.h"
#include "platform/afx/RecentFileList.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"

class CDC;
class CPrintDialog;
struct PRINTDLGA;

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
  // Asks for a file name to open or save in a CFileDialog with the templates' filters.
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

  // Printing: the printer the program prints on, as DEVMODE and DEVNAMES blocks the
  // application owns (null until asked for: the system's default printer, else the PDF one).
  BOOL GetPrinterDeviceDefaults(PRINTDLGA* pd);
  // Makes these blocks the application's printer, freeing the old ones unless told not to.
  void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld = TRUE);
  BOOL CreatePrinterDC(CDC& dc);
  // The print dialog over the application's printer, which it updates.
  virtual INT_PTR DoPrintDialog(CPrintDialog* pd);
  void UpdatePrinterSelection(BOOL forceDefaults);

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
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
  UINT m_nNumPreviewPages = 0;
  // The command line being carried out, while a print or print-to command runs.
  CCommandLineInfo* m_pCmdInfo = nullptr;

 protected:
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();
  afx_msg BOOL OnOpenRecentFile(UINT id);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* cmdUI);
  afx_msg void OnFilePrintSetup();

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
