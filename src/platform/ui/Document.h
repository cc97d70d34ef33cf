#pragma once
// CDocument: the data a template's frames and views show, with its path, title, modified
// flag and views. UpdateAllViews is the only way a document tells its views of a change.

#include "platform/files/Collections.h"
#include "platform/base/String.h"
#include "platform/files/File.h"
#include "platform/ui/CmdTarget.h"

class CArchive;
class CDocTemplate;
class CException;
class CFile;
class CFileException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  // A document is deleted by OnCloseDocument (when m_bAutoDelete), never while views show it.
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  // Makes the path absolute, takes the file's name as the title and, when asked, adds the
  // path to the application's recent files.
  virtual void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE);
  void ClearPathName() { m_strPathName.Empty(); }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  // Views.
  virtual POSITION GetFirstViewPosition() const;
  virtual CView* GetNextView(POSITION& position) const;
  void AddView(CView* view);
  void RemoveView(CView* view);
  // Calls OnUpdate of every view but the sender, in the order the views were added.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  // Sends WM_INITIALUPDATE to every view.
  void SendInitialUpdate();
  // Numbers the frames showing the document when there are several ("Drawing:1", ":2").
  virtual void UpdateFrameCounts();
  virtual void OnChangedViewList();
  // True when the frame may close: the last frame showing the document asks to save.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual void PreCloseFrame(CFrameWnd* frame);

  // Life cycle.
  virtual BOOL OnNewDocument();
  // Reads the archive form from the file; a failure reports itself and leaves no contents.
  virtual BOOL OnOpenDocument(LPCTSTR path);
  // Writes the archive form; a failure reports itself and leaves any earlier file as it was.
  virtual BOOL OnSaveDocument(LPCTSTR path);
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  // Asks "Save changes to <title>?" when modified; false when the user cancels.
  virtual BOOL SaveModified();
  // Saves to the path, or asks for a name without one; `replace` makes the new name the
  // document's path.
  virtual BOOL DoSave(LPCTSTR path, BOOL replace = TRUE);
  virtual BOOL DoFileSave();
  virtual void ReportSaveLoadException(LPCTSTR path, CException* e, BOOL saving, UINT defaultPromptId);
  // The file of a load or a save (null with the error filled in when it cannot be opened).
  virtual CFile* GetFile(LPCTSTR path, UINT openFlags, CFileException* error);
  virtual void ReleaseFile(CFile* file, BOOL abort);
  void Serialize(CArchive& ar) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

 protected:
  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;

  friend class CDocTemplate;
  friend class CMultiDocTemplate;
  friend class CSingleDocTemplate;
  DECLARE_MESSAGE_MAP()
};

// The file name of a path (after the last '/').
CString AfxGetFileName(LPCTSTR path);
