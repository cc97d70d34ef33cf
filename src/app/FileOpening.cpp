// Opening files: every file the program opens as a document comes through OpenDocumentFile,
// which picks the reader by the file's extension; and the Open dialog.

#include <climits>

#include "app/VellaraApp.h"
#include "document/DrawingFiles.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/KvdHeader.h"
#include "fileformats/TiffReader.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "resources/AppIds.h"
#include "resources/PlatformIds.h"
#include "shapes/KVBitmap.h"

namespace {

// Whether the file's head says Kestova 6 or 7.
bool IsRecordArchive(LPCTSTR path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  BYTE head[kKvdHeaderBytes] = {};
  UINT read = 0;
  try {
    // A file shorter than the head gives fewer bytes; the count goes along, so the zeroed rest can
    // be told from file contents.
    read = file.Read(head, sizeof head);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  const DrawingFileKind kind = RecognizeDrawingFile(head, read);
  return kind == DrawingFileKind::kv60 || kind == DrawingFileKind::kv70;
}

// Null when the document has no view, or its first view no frame.
CFrameWnd* FirstFrame(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = pos ? doc->GetNextView(pos) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}

void RefreshTitle(CDocument* doc) {
  if (CFrameWnd* frame = FirstFrame(doc)) frame->OnUpdateFrameTitle(TRUE);
}

// A drawing of one bitmap shape over the image, one drawing unit a pixel; the drawing takes
// the bitmap. False, with the bitmap deleted, when the drawing has no active layer.
bool AddImageShape(CVellaraDoc* doc, HBITMAP image, int width, int height) {
  if (!doc->GetActiveLayer()) {
    ::DeleteObject(image);
    return false;
  }
  // An image of 640 by 480 pixels gets the bounds 0, 0, 640, 480 both in pixels and in drawing
  // units.
  auto* shape = new CKVBitmap(RECT{0, 0, width, height}, LongRect(Fixed(0), Fixed(0), Fixed(width), Fixed(height)), image);
  shape->UpdateExtent();
  shape->SetDatumIndex(-3);
  doc->AddShape(shape, nullptr);
  doc->DocumentChanged();
  // Last, since the pages are fitted to a drawing that must already hold the shape.
  doc->FitPagesToDrawing(true);
  return true;
}

}  // namespace

// Works in a fixed order: clean and check the path, look for a document already open on it, then
// choose the reader by extension, and leave what remains to the best matching template. The
// readers for extensions fill a new drawing, which is closed again when nothing can be put in it;
// the .drs branch keeps it.
CDocument* CVellaraApp::OpenDocumentFile(LPCTSTR path) {
  // A path given in quotes loses them; nothing else of it is touched.
  CString cleaned(path ? path : "");
  // The cut is at the last quote: "/tmp/a b.v55" x, quotes included, becomes /tmp/a b.v55. With no
  // closing quote just the opening one goes.
  if (cleaned.GetLength() > 0 && cleaned[0] == '"') {
    cleaned = cleaned.Mid(1);
    const int quote = cleaned.ReverseFind('"');
    if (quote >= 0) cleaned = cleaned.Left(quote);
  }
  CFileStatus status;
  // PATH_MAX counts the terminating null, so a path of exactly that length is already too long. An
  // empty file is refused here, before a reader sees it.
  if (cleaned.IsEmpty() || cleaned.GetLength() >= PATH_MAX || !CFile::GetStatus(cleaned, status) || status.m_size == 0) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  const CString full = AfxFullPath(cleaned);

  CDocTemplate* best = nullptr;
  // The comparison below is strict, so a template must do better than a foreign match to be
  // chosen, and among equals the first one stays.
  CDocTemplate::Confidence bestMatch = CDocTemplate::yesAttemptForeign;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    const CDocTemplate::Confidence confidence = t->MatchDocType(full, match);
    // Returning the open document keeps a file from being loaded twice. The main window is
    // activated as well, unless it is the frame just handled.
    if (confidence == CDocTemplate::yesAlreadyOpen && match) {
      CFrameWnd* frame = FirstFrame(match);
      if (frame) frame->ActivateFrame(-1);
      if (auto* main = DYNAMIC_DOWNCAST(CFrameWnd, m_pMainWnd); main && main != frame) main->ActivateFrame(-1);
      return match;
    }
    if (confidence > bestMatch) {
      bestMatch = confidence;
      best = t;
    }
  }

  const CString name = AfxGetFileName(full);
  const int dot = name.ReverseFind('.');
  // Keeps the dot and takes the last one: plan.old.V55 gives .V55, which the comparisons below
  // match in either case. A name without a dot gives an empty string.
  const CString ext = dot < 0 ? CString() : name.Mid(dot);
  auto newDrawing = [&]() -> CVellaraDoc* {
    // A null path makes the template open a new, empty document.
    return m_pDrawingTemplate ? static_cast<CVellaraDoc*>(m_pDrawingTemplate->OpenDocumentFile(nullptr, TRUE)) : nullptr;
  };

  if (ext.CompareNoCase(".dft") == 0) {
    CVellaraDoc* doc = newDrawing();
    if (!doc) return nullptr;
    if (!doc->ImportQuimbelDrawing(full)) {
      // Closing takes down the drawing's windows and by default deletes the document, so doc must
      // not be used afterwards.
      doc->OnCloseDocument();
      AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
      return nullptr;
    }
    return doc;
  }
  if (ext.CompareNoCase(".drs") == 0) {
    CVellaraDoc* doc = newDrawing();
    if (!doc) return nullptr;
    // A stationery that does not read still leaves a new drawing.
    doc->OnOpenDocument(full);
    // The views had their first update while the drawing was still empty; this one lets them take
    // up what was read.
    doc->SendInitialUpdate();
    RefreshTitle(doc);
    return doc;
  }
  if (ext.CompareNoCase(".bmp") == 0 || IsTiffExtension(ext)) {
    CVellaraDoc* doc = newDrawing();
    if (!doc) return nullptr;
    HBITMAP image = nullptr;
    int width = 0, height = 0;
    if (ext.CompareNoCase(".bmp") == 0) {
      image = static_cast<HBITMAP>(::LoadImage(nullptr, full, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
      BITMAP info{};
      if (image && ::GetObject(image, sizeof info, &info)) {
        width = info.bmWidth;
        // A negative height only tells the row order, so -480 counts as 480.
        height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
      }
      if (!image || width <= 0 || height <= 0) {
        if (image) ::DeleteObject(image);
        doc->OnCloseDocument();
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
      }
    } else if (!ReadTiffToDib(full, image, width, height)) {
      AfxMessageBox(IDS_TIFF_NOT_COMPATIBLE);
      doc->OnCloseDocument();
      return nullptr;
    }
    // On failure the bitmap is already deleted, which leaves only the drawing to close.
    if (!AddImageShape(doc, image, width, height)) {
      doc->OnCloseDocument();
      return nullptr;
    }
    return doc;
  }
  const bool kvd = ext.CompareNoCase(".kvd") == 0, v55 = ext.CompareNoCase(".v55") == 0;
  const bool kv60 = ext.CompareNoCase(".kv60") == 0, kv70 = ext.CompareNoCase(".kv70") == 0;
  if (kvd || v55 || kv60 || kv70) {
    CVellaraDoc* doc = newDrawing();
    if (!doc) return nullptr;
    const bool read = kvd   ? doc->ReadKvdDocument(full)
                      : v55 ? doc->ReadV55Document(full)
                      : kv60 ? ReadKV60Document(doc, full, false)
                             : ReadKV70Document(doc, full, false);
    if (read) {
      // Unlike the imports above, the drawing now stands for the file itself: unmodified, carrying
      // its path, and with TRUE asking for a place in the recent file list.
      doc->SetModifiedFlag(FALSE);
      doc->SetPathName(full, TRUE);
      doc->m_bSavedNative = true;
      RefreshTitle(doc);
      return doc;
    }
    doc->OnCloseDocument();
    // A record archive the class library cannot read either: one message, no second try.
    if (kv60 || kv70 || IsRecordArchive(full)) {
      AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
      return nullptr;
    }
  }
  // Reached by the other extensions too; without a template better than a foreign match there is
  // nothing to read the file.
  if (!best) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  return best->OpenDocumentFile(full, TRUE);
}

void CVellaraApp::OnFileOpen() {
  // The drawings first, then each template's own files, stationery, Quimbel drawings,
  // bitmaps and all files (TIFF images open through the last).
  CString filter, text;
  text.LoadString(IDS_FILTER_DRAWINGS);
  filter += text + "|*.v55; *.kvd; *.kv60; *.kv70|";
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CString ext, filterName;
    // A template lacking an extension or a filter name is left out, as half a pair would shift the
    // pairs after it.
    if (t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty() &&
        t->GetDocString(filterName, CDocTemplate::filterName) && !filterName.IsEmpty())
      filter += filterName + "|*" + ext + "|";
  }
  text.LoadString(IDS_FILTER_STATIONERY);
  filter += text + "|*.drs|";
  text.LoadString(IDS_FILTER_QUIMBEL);
  filter += text + "|*.dft|";
  text.LoadString(IDS_FILTER_BITMAP);
  filter += text + "|*.bmp|";
  text.LoadString(AFX_IDS_ALLFILTER);
  // The filter is a run of name and pattern pairs split by bars, and the double bar ends it.
  filter += text + "|*.*||";

  CFileDialog dialog(TRUE, "v55", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST, filter);
  CString title;
  title.LoadString(AFX_IDS_OPENFILE);
  // The dialog keeps just a pointer, so title has to live until DoModal returns.
  dialog.m_ofn.lpstrTitle = title;
  // Counted from 1, so this preselects the drawings.
  dialog.m_ofn.nFilterIndex = 1;
  if (dialog.DoModal() != IDOK) return;
  OpenDocumentFile(dialog.GetPathName());
}
