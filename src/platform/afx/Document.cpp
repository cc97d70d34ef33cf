// CDocument.

#include "platform/afx/Document.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/afx/AfxInternal.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "resources/PlatformIds.h"
#include "platform/text/FileNames.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
std::vector<PlatformHintRecord>& Hints() {
  static std::vector<PlatformHintRecord> hints;
  return hints;
}
}  // namespace

const std::vector<PlatformHintRecord>& PlatformDocumentHints() { return Hints(); }
void AfxClearDocumentHints() { Hints().clear(); }

CString AfxGetFileName(LPCTSTR path) {
  CString p(path ? path : "");
  int slash = p.ReverseFind('/');
  return slash < 0 ? p : p.Mid(slash + 1);
}

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views still attached lose their document.
  POSITION pos = m_viewList.GetHeadPosition();
  while (pos) static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title) {
  m_strTitle = title ? title : "";
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU) {
  m_strPathName = AfxFullPath(path);
  SetTitle(AfxGetFileName(m_strPathName));
  if (addToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& position) const {
  return static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(position));
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  m_viewList.AddTail(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  POSITION pos = m_viewList.Find(view);
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  if (!PlatformHasScreen()) Hints().push_back(PlatformHintRecord{this, sender, hint, hintObject});
  // A view may go away while the others are told; walk a copy.
  std::vector<CView*> views;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) views.push_back(static_cast<CView*>(m_viewList.GetNext(pos)));
  for (CView* view : views)
    if (view != sender && m_viewList.Find(view)) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::SendInitialUpdate() {
  std::vector<CView*> views;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) views.push_back(static_cast<CView*>(m_viewList.GetNext(pos)));
  for (CView* view : views)
    if (m_viewList.Find(view)) view->OnInitialUpdate();
}

void CDocument::UpdateFrameCounts() {
  // Count the frames showing the document.
  std::vector<CFrameWnd*> frames;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
    CFrameWnd* frame = view->GetParentFrame();
    if (!frame) continue;
    bool seen = false;
    for (CFrameWnd* f : frames) seen = seen || f == frame;
    if (!seen) frames.push_back(frame);
  }
  int number = 1;
  for (CFrameWnd* frame : frames) {
    frame->m_nWindow = frames.size() > 1 ? number++ : 0;
    frame->m_nIdleFlags |= CFrameWnd::idleTitle;
    frame->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  // Only the last frame showing the document asks to save it.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
    CFrameWnd* other = view->GetParentFrame();
    if (other && other != frame) return TRUE;
  }
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR path) {
  CFileException error;
  CFile* file = GetFile(path, CFile::modeRead | CFile::shareDenyWrite, &error);
  if (!file) {
    ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag();  // while reading
  try {
    CWaitCursor wait;
    CArchive ar(file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    if (file->GetLength() != 0) Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    DeleteContents();
    ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  ReleaseFile(file, FALSE);
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR path) {
  // Written next to the file and renamed over it when complete: a failed save leaves the
  // previous file as it was.
  CString target(path ? path : "");
  CString temporary = target + ".saving";
  CFileException error;
  CFile* file = GetFile(temporary, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error);
  if (!file) {
    error.m_strFileName = target;
    ReportSaveLoadException(target, &error, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  try {
    CWaitCursor wait;
    CArchive ar(file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    file->Flush();
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    std::remove(FileSystemName(temporary).c_str());
    ReportSaveLoadException(target, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  ReleaseFile(file, FALSE);
  if (std::rename(FileSystemName(temporary).c_str(), FileSystemName(target).c_str()) != 0) {
    std::remove(FileSystemName(temporary).c_str());
    CFileException renameError(CFileException::accessDenied, -1, target);
    ReportSaveLoadException(target, &renameError, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // not while its frames go
  while (!m_viewList.IsEmpty()) {
    CView* view = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);  // a view that would not go
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strTitle;
  if (name.IsEmpty()) name = AfxGetFileName(m_strPathName);
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty() ||
      (access(FileSystemName(m_strPathName).c_str(), F_OK) == 0 && access(FileSystemName(m_strPathName).c_str(), W_OK) != 0))
    return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR path, BOOL replace) {
  CString name(path ? path : "");
  if (name.IsEmpty()) {
    name = m_strPathName;
    if (replace && name.IsEmpty()) {
      name = m_strTitle;
      // A title is no file name: keep what a name may hold, add the template's extension.
      name.Remove('/');
      CString ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        int semicolon = ext.Find(';');
        if (semicolon >= 0) ext = ext.Left(semicolon);
        if (name.Find('.') < 0) name += ext;
      }
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(name, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, 0, FALSE, m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(name)) return FALSE;
  if (replace) SetPathName(name);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR path, CException* e, BOOL saving, UINT defaultPromptId) {
  if (e && dynamic_cast<CUserException*>(e)) return;  // already told
  UINT promptId = defaultPromptId;
  if (auto* fe = dynamic_cast<CFileException*>(e)) {
    switch (fe->m_cause) {
      case CFileException::fileNotFound:
      case CFileException::badPath: promptId = AFX_IDP_FAILED_INVALID_PATH; break;
      case CFileException::diskFull: promptId = AFX_IDP_FAILED_DISK_FULL; break;
      case CFileException::accessDenied:
      case CFileException::sharingViolation:
        promptId = saving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
        break;
      case CFileException::badSeek:
      case CFileException::hardIO:
      case CFileException::genericException:
        promptId = saving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
        break;
      default: break;
    }
  } else if (auto* ae = dynamic_cast<CArchiveException*>(e)) {
    switch (ae->m_cause) {
      case CArchiveException::badSchema:
      case CArchiveException::badClass:
      case CArchiveException::badIndex:
      case CArchiveException::endOfFile: promptId = saving ? defaultPromptId : AFX_IDP_FAILED_INVALID_FORMAT; break;
      default: break;
    }
  } else if (dynamic_cast<CMemoryException*>(e)) {
    promptId = AFX_IDP_FAILED_MEMORY_ALLOC;
  }
  CString prompt;
  AfxFormatString1(prompt, promptId, path);
  if (prompt.IsEmpty()) AfxFormatString1(prompt, defaultPromptId, path);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, promptId);
}

CFile* CDocument::GetFile(LPCTSTR path, UINT openFlags, CFileException* error) {
  auto* file = new CFile;
  if (!file->Open(path, openFlags, error)) {
    delete file;
    return nullptr;
  }
  return file;
}

void CDocument::ReleaseFile(CFile* file, BOOL abort) {
  if (!file) return;
  if (abort)
    file->Abort();
  else
    file->Close();
  delete file;
}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
