// Document templates.

#include "platform/ui/DocTemplate.h"

#include "platform/base/Resource.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/PlatformIds.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty())
    if (const char* text = AfxFindString(m_nIDResource)) m_strDocStrings = text;
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
  text.Empty();
  const_cast<CDocTemplate*>(this)->LoadTemplate();
  int start = 0;
  for (int i = 0; i < index; ++i) {
    int next = m_strDocStrings.Find('\n', start);
    if (next < 0) return FALSE;
    start = next + 1;
  }
  int end = m_strDocStrings.Find('\n', start);
  text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) {
  if (doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR path, CDocument*& match) {
  match = nullptr;
  CString full = AfxFullPath(path);
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    if (!doc->GetPathName().IsEmpty() && doc->GetPathName() == full) {
      match = doc;
      return yesAlreadyOpen;
    }
  }
  CString extensions;
  if (GetDocString(extensions, filterExt) && !extensions.IsEmpty()) {
    int dot = full.ReverseFind('.');
    int slash = full.ReverseFind('/');
    CString ext = dot > slash ? full.Mid(dot) : CString();
    int start = 0;
    while (!ext.IsEmpty()) {
      CString one = extensions.Tokenize(";", start);
      if (start < 0) break;
      one.Trim();
      if (one.Left(1) == "*") one = one.Mid(1);
      if (!one.IsEmpty() && ext.CompareNoCase(one) == 0) return yesAttemptNative;
    }
  }
  return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!m_pFrameClass) return nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  // A failed LoadFrame has deleted the frame already (PostNcDestroy).
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  frame->InitialUpdateFrame(doc, makeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    doc->OnCloseDocument();
    pos = GetFirstDocPosition();  // the list changed
  }
}

// ---------------------------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                                     CRuntimeClass* viewClass)
    : CDocTemplate(idResource, docClass, frameClass, viewClass) {
  LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
  for (POSITION pos = m_docList.GetHeadPosition(); pos;)
    static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(m_nIDResource));
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(m_nIDResource));
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& position) const {
  return static_cast<CDocument*>(const_cast<CPtrList&>(m_docList).GetNext(position));
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  if (!m_docList.Find(doc)) m_docList.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (POSITION pos = m_docList.Find(doc)) m_docList.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // not when the frame fails
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete doc;
    return nullptr;
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();  // the document goes with its last view
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(path)) {
      frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, fileNewName) || name.IsEmpty()) {
    const char* untitled = AfxFindString(AFX_IDS_UNTITLED);
    name = untitled ? untitled : "Untitled";
  }
  CString title;
  title.Format("%s%u", name.GetString(), m_nUntitledCount + 1);
  doc->SetTitle(title);
}

// ---------------------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                                       CRuntimeClass* viewClass)
    : CDocTemplate(idResource, docClass, frameClass, viewClass) {
  LoadTemplate();
}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return reinterpret_cast<POSITION>(m_pOnlyDoc); }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const {
  CDocument* doc = reinterpret_cast<CDocument*>(position);
  position = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    if (!doc->SaveModified()) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    if (pos) frame = doc->GetNextView(pos)->GetParentFrame();
  } else {
    doc = CreateNewDocument();
    if (!doc) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return nullptr;
    }
    created = true;
  }
  bool frameCreated = false;
  if (!frame) {
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      if (created) delete doc;
      return nullptr;
    }
    frameCreated = true;
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      if (frameCreated) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(path)) {
      if (frameCreated) {
        frame->DestroyWindow();
      } else {
        // The old contents are gone: the document starts afresh rather than half read.
        doc->OnNewDocument();
        SetDefaultTitle(doc);
      }
      return nullptr;
    }
    doc->SetPathName(path);
  }
  if (frameCreated)
    InitialUpdateFrame(frame, doc, makeVisible);
  else
    doc->SendInitialUpdate();
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, fileNewName) || name.IsEmpty()) {
    const char* untitled = AfxFindString(AFX_IDS_UNTITLED);
    name = untitled ? untitled : "Untitled";
  }
  doc->SetTitle(name);
}
