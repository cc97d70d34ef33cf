// The drawing's life as a file: a new drawing with its defaults, opening the archive form,
// saving and Save As with their choice of format, revert and closing.

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <functional>

#include "document/DocumentHost.h"
#include "document/DrawingFiles.h"
#include "document/FileDialogEx.h"
#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "resources/AppIds.h"
#include "resources/DocumentCommandIds.h"
#include "resources/PlatformIds.h"
#include "platform/text/FileNames.h"

// Routes the document's menu commands and carries a drawing from creation to closing.
// SetUpNewDocument builds the default state, which creation, a failed open and Revert share. Save
// and Save As pick a writer by extension or filter; the binary forms go through WriteBesideTarget,
// which writes a neighbouring file and then renames it over the target. m_bSavedNative and
// m_bStationery carry the format decision from one save to the next: the first lets Save write in
// place, the second sends it to the base class's archive form. Revert keeps a memory snapshot to
// fall back on when the file does not read.
BEGIN_MESSAGE_MAP(CVellaraDoc, CVersionDoc)
  ON_COMMAND(ID_FILE_REVERT, OnFileRevert)
  ON_UPDATE_COMMAND_UI(ID_FILE_REVERT, OnUpdateFileRevert)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND_REPLACE, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_LAYER_SETUP, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_FILE_PAGE_SETUP, OnFilePageSetup)
  ON_COMMAND(ID_REPORT_FORMATS, OnReportFormats)
  ON_COMMAND(ID_NEW_COLOR, OnNewColor)
  ON_COMMAND(ID_NEW_PATTERN, OnNewPattern)
  ON_COMMAND(ID_NEW_GRADIENT, OnNewGradient)
  ON_COMMAND_RANGE(ID_EDIT_LINE_STYLE_FIRST, ID_EDIT_LINE_STYLE_LAST, OnEditLineStyle)
  ON_COMMAND_RANGE(ID_EDIT_FILL_FIRST, ID_EDIT_FILL_LAST, OnEditFill)
  ON_COMMAND_RANGE(ID_NEW_FILL_FIRST, ID_NEW_FILL_LAST, OnNewFill)
  ON_COMMAND_RANGE(ID_EDIT_COLOR_FIRST, ID_EDIT_COLOR_LAST, OnEditColor)
  ON_COMMAND(ID_REPORT_PRINT_MENU, OnReportPrintMenu)
  ON_COMMAND(ID_REPORT_UPDATE_LINK_MENU, OnReportUpdateLinkMenu)
  ON_COMMAND(ID_REPORT_BREAK_LINK_MENU, OnReportBreakLinkMenu)
  ON_COMMAND_RANGE(ID_REPORT_PRINT_FIRST, ID_REPORT_PRINT_LAST, OnPrintReport)
  ON_COMMAND_RANGE(ID_REPORT_UPDATE_LINK_FIRST, ID_REPORT_UPDATE_LINK_LAST, OnUpdateReportLink)
  ON_COMMAND_RANGE(ID_REPORT_BREAK_LINK_FIRST, ID_REPORT_BREAK_LINK_LAST, OnBreakReportLink)
END_MESSAGE_MAP()

namespace {

// The extension of the file name (after its last '.'), without the dot; empty without one.
CString FileExtension(const CString& path) {
  // The folder part goes first, so a dot in a folder name is not taken for an extension:
  // "/a.b/plan" yields an empty string, "/a.b/plan.kvd" yields "kvd".
  const CString name = AfxGetFileName(path);
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

bool EndsWithNoCase(const CString& text, LPCTSTR suffix) {
  const int n = static_cast<int>(std::char_traits<char>::length(suffix));
  // The length test comes first, so a text shorter than the suffix fails without a comparison.
  // "PLAN.KV60" matches ".kv60" through its last five characters.
  return text.GetLength() >= n && text.Right(n).CompareNoCase(suffix) == 0;
}

// Without a template, or with a template that names no view class, there is nothing to tell views
// apart by, so every view counts as a drawing view.
bool IsDrawingView(const CDocument& doc, CView* view) {
  const CDocTemplate* t = doc.GetDocTemplate();
  return !t || !t->m_pViewClass || view->IsKindOf(t->m_pViewClass);
}

}  // namespace

// Lets the callback write the whole drawing to target + ".saving" and renames that over the target
// on success. Until the rename the old file stays as it was, so a writer that returns false costs
// the user nothing. The callback must write to the path it is given, not to the target.
bool CVellaraDoc::WriteBesideTarget(const CString& target, const std::function<bool(LPCTSTR)>& write) {
  const CString temporary = target + ".saving";
  struct stat old {};
  const bool existed = ::stat(FileSystemName(target).c_str(), &old) == 0;
  // The destructor empties both names on every way out, an exception included, so
  // GetSavePathForMessages stops translating as soon as the save is over.
  struct SavingScope {
    CVellaraDoc& doc;
    ~SavingScope() {
      doc.m_strSaveTarget.Empty();
      doc.m_strSaveTemporary.Empty();
    }
  } scope{*this};
  m_strSaveTarget = target;
  m_strSaveTemporary = temporary;
  bool ok = write(temporary);
  if (ok) {
    // The rename puts a new file in the old one's place, which would otherwise bring its own
    // permissions along. The mask drops the file type bits: a mode of 0100644 is applied as 0644.
    if (existed) ::chmod(FileSystemName(temporary).c_str(), old.st_mode & 07777);
    if (std::rename(FileSystemName(temporary).c_str(), FileSystemName(target).c_str()) != 0) {
      // The writer has already succeeded here, so the failed rename needs its own report; it names
      // the target, which is the path the user knows.
      CFileException error(CFileException::accessDenied, -1, target);
      ReportSaveLoadException(target, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
      ok = false;
    }
  }
  if (!ok) std::remove(FileSystemName(temporary).c_str());
  return ok;
}

// Turns the temporary path of a running save back into the target, so that a message shows the
// name the user chose. Outside a save m_strSaveTemporary is empty and the path comes back
// unchanged.
CString CVellaraDoc::GetSavePathForMessages(LPCTSTR written) const {
  const CString path(written ? written : "");
  return !m_strSaveTemporary.IsEmpty() && path == m_strSaveTemporary ? m_strSaveTarget : path;
}

// ---- a new drawing ------------------------------------------------------------------------

BOOL CVellaraDoc::OnNewDocument() {
  // The memory check runs before the base class touches the document, so a refusal leaves the
  // current contents alone.
  if (!GetDocumentHost().CheckMemory() || !CVersionDoc::OnNewDocument()) return FALSE;
  SetTitle(GetNextUntitledTitle());
  SetUpNewDocument();
  return TRUE;
}

// Resets the whole drawing state but not the title, which is why a failed open and Revert can call
// it without using up another untitled name. Each group of settings comes from the host's stored
// defaults or, failing that, from built-in values.
void CVellaraDoc::SetUpNewDocument() {
  CDocumentHost& host = GetDocumentHost();
  DeleteContents();
  // Alt held: the built-in defaults only.
  const bool stored = ::GetAsyncKeyState(VK_MENU) >= 0;
  // Both helpers yield false while Alt is held, which sends each test below to its built-in
  // branch. GetAsyncKeyState returns a negative value while the key is down.
  auto flag = [&](DocumentDefault key) { return stored && host.GetDocumentDefaultFlag(key); };
  auto load = [&](DocumentDefault key, DocumentPartSerializer serializer) {
    return stored && host.LoadDocumentDefaultBlob(key, *this, serializer);
  };
  m_defaultPen = PenModel();
  m_defaultParallelAttr = ParallelAttr{FillModel::kindColor};
  m_defaultTextParams = TextParams();

  if (flag(DocumentDefault::ScaleAndLayerSetup) &&
      load(DocumentDefault::ScaleAndLayerSetup, &CVellaraDoc::SerializeScaleAndLayerSetup)) {
    // The blob has filled the members directly; passing them back through SetScaleAndUnits puts
    // stored values through the same setter as the built-in ones.
    ScaleUnitsSettings settings;
    settings.unitsCode = m_nUnitsCode;
    settings.hideMetricUnits = m_bHideMetricUnits;
    settings.angularUnits = m_angleSnap.m_nAngularUnits;
    settings.places = m_nPlaces;
    settings.anglePlaces = m_nAnglePlaces;
    settings.defaultScaleIndex = m_nDefaultScaleIndex;
    settings.customScale = &m_customScale;
    SetScaleAndUnits(settings);
  } else {
    // This branch also runs after a stored blob failed to load, so the layers are cleared first
    // and the drawing ends up with the one layer added below.
    DeleteAllLayers();
    ScaleUnitsSettings settings;
    settings.unitsCode = 1;  // centimetres at 1 : 100
    settings.hideMetricUnits = true;
    settings.angularUnits = 0;
    settings.places = 2;
    settings.anglePlaces = 1;
    settings.defaultScaleIndex = 14;
    SetScaleAndUnits(settings);
    AddLayer(nullptr);
  }

  if (!load(DocumentDefault::FieldNames, &CVellaraDoc::SerializeFieldNames))
    for (int i = 0; i < kFieldNames; ++i) m_fieldNames[i].LoadString(IDS_FIELD_NAME_FIRST + static_cast<UINT>(i));
  if (flag(DocumentDefault::DimStandards)) load(DocumentDefault::DimStandards, &CVellaraDoc::SerializeDimStandard);
  if (flag(DocumentDefault::DimFormats)) load(DocumentDefault::DimFormats, &CVellaraDoc::SerializeDimFormats);
  if (!load(DocumentDefault::DimEndMarks, &CVellaraDoc::SerializeDimEndMarks)) m_dimEndMarks[0] = m_dimEndMarks[1] = 6;

  // Emptied before either source fills the list, so entries of the previous drawing do not stay in
  // front of the new ones.
  m_packedItems.clear();
  if (!load(DocumentDefault::FillPatternsColors, &CVellaraDoc::SerializeFillPatternsColors)) SetBuiltInFills();
  if (!load(DocumentDefault::LineSettings, &CVellaraDoc::SerializeLineSettings)) SetBuiltInLineStyles();

  m_bHideFills = false;
  m_bHideText = false;
  m_bHidePageBreaks = flag(DocumentDefault::HidePageBreaks);
  m_bHideGridLines = flag(DocumentDefault::HideGridLines);
  // Rulers and snapping are on when Alt is held, unlike the flags read through flag(), which are
  // then off.
  m_bShowRulers = !stored || host.GetDocumentDefaultFlag(DocumentDefault::ShowRulers);
  m_bStandardRulers = false;
  m_bSnapToObject = !stored || host.GetDocumentDefaultFlag(DocumentDefault::SnapToObject);
  // A factor of zero means that the exponent alone gives the zoom, so a new drawing starts at
  // exponent 0 with no previous zoom to return to.
  m_nZoomExponent = m_nPrevZoomExponent = 0;
  m_zoomFactor = m_prevZoomFactor = 0;
  m_prevScrollPosition = POINT{0, 0};

  if (!flag(DocumentDefault::DrawAndPageSetup) ||
      !load(DocumentDefault::DrawAndPageSetup, &CVellaraDoc::SerializeDrawAndPageSetup))
    SetBuiltInPage();

  m_origin = LongPoint();
  if (flag(DocumentDefault::TextSettings)) load(DocumentDefault::TextSettings, &CVellaraDoc::SerializeTextSettings);

  m_bSavedNative = true;
  // Comes last, so that nothing the steps above did to the flag leaves a new drawing marked as
  // modified.
  SetModifiedFlag(FALSE);
}

void CVellaraDoc::SetBuiltInPage() {
  m_pageSize = kDefaultPageSize;
  // The default size set above stays in force when the document does not use a printer or no
  // default printer loads.
  if (m_bUsesPrinter && m_printerSettings.LoadDefaultPrinter()) m_pageSize = GetPrinterPageSize();
  m_nPagesAcross = m_nPagesDown = 1;
  m_nPageNumberingOrder = 0;
  m_nPrintLastPageFirst = 0;
}

// ---- opening ------------------------------------------------------------------------------

BOOL CVellaraDoc::OnOpenDocument(LPCTSTR path) {
  // The file is read over a complete new drawing, and a refusal here ends the open before the file
  // is touched.
  if (!OnNewDocument()) return FALSE;
  if (!CVersionDoc::OnOpenDocument(path)) {
    // The read emptied the document: it keeps the defaults of a new one.
    SetUpNewDocument();
    return FALSE;
  }
  if (GetDocumentHost().RemoveLinksOnOpen())
    for (int i = 0; i < GetLayerCount(); ++i) m_layers[i]->m_links.DeleteAll();
  return TRUE;
}

// ---- saving -------------------------------------------------------------------------------

BOOL CVellaraDoc::DoSave(LPCTSTR path, BOOL) {
  // Sent before anything is written, so that an edit a view commits on this hint still reaches the
  // file.
  UpdateAllViews(nullptr, HINT_END_EDITING);
  const CString target(path ? path : "");
  if (!target.IsEmpty()) {
    const CString ext = FileExtension(target);
    // Kestova binary drawings and old drawings are never saved in place.
    if (ext.CompareNoCase("kvd") != 0 && ext.CompareNoCase("drf") != 0 && m_bSavedNative) {
      // Stationery keeps the archive form, which the base class writes itself without the
      // temporary file used below.
      if (m_bStationery) return CVersionDoc::OnSaveDocument(target);
      const bool ok = WriteBesideTarget(target, [&](LPCTSTR file) {
        // The format is read from target because the name in file ends in ".saving". A name that
        // matches none of these extensions is written as V55.
        if (EndsWithNoCase(target, ".kv60")) return WriteKV60Document(this, file, false);
        if (EndsWithNoCase(target, ".kv70")) return WriteKV70Document(this, file, false);
        if (EndsWithNoCase(target, ".kvd")) return WriteKvdDocument(file);
        return WriteV55Document(file);
      });
      if (ok) SetModifiedFlag(FALSE);
      return ok;
    }
  }
  // Reached without a path, for the extensions ruled out above, and for a drawing whose
  // m_bSavedNative is false.
  return SaveAs();
}

BOOL CVellaraDoc::SaveAs() {
  CString name = GetTitle();
  if (m_bStationery || !m_bSavedNative) {
    const int dot = name.ReverseFind('.');
    if (dot >= 0) name = name.Left(dot);
  }
  const int dot = name.ReverseFind('.');
  // The suggested name always ends in ".v55", whatever the title had: "house.kv70" is offered as
  // "house.v55", and a title without a dot just gains the extension.
  name = (dot >= 0 ? name.Left(dot) : name) + ".v55";

  CString filter;
  filter.LoadString(IDS_SAVE_AS_FILTER);
  CFileDialogEx dialog(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  if (dialog.DoModal() != IDOK) return FALSE;
  CString chosen = dialog.GetPathName();
  const int filterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
  // The filter's extension goes on a file name without one (a folder may have a '.').
  if (AfxGetFileName(chosen).Find('.') < 0) chosen += dialog.GetFilterExtension(filterIndex);

  // Path and flags change only after the file is in place, so a failed write leaves the document
  // tied to its former file and still modified.
  auto native = [&](const std::function<bool(LPCTSTR)>& write) {
    if (!WriteBesideTarget(chosen, write)) return false;
    SetModifiedFlag(FALSE);
    SetPathName(chosen, TRUE);
    m_bSavedNative = true;
    // Save writes this form again, not the archive form of stationery.
    m_bStationery = false;
    return true;
  };
  // The case numbers are the one-based positions of the entries in the IDS_SAVE_AS_FILTER string,
  // so reordering that string means reordering these cases as well.
  switch (filterIndex) {
    case 1: return native([&](LPCTSTR file) { return WriteV55Document(file); });
    case 2: return native([&](LPCTSTR file) { return WriteKV70Document(this, file, false); });
    case 3: return native([&](LPCTSTR file) { return WriteKV60Document(this, file, false); });
    case 4:
      // The window keeps its title and the document its path and modified flag.
      if (!WriteBesideTarget(chosen, [&](LPCTSTR file) { return WriteKvdDocument(file); })) return FALSE;
      m_bSavedNative = true;
      return TRUE;
    case 5:
      // Done before the base class writes, so the archive receives the layers with their palette
      // colours already resolved.
      for (int i = 0; i < GetLayerCount(); ++i) m_layers[i]->ResolvePaletteColours(this);
      if (!CVersionDoc::DoSave(chosen, TRUE)) return FALSE;
      // DoSave looks at this flag and keeps later saves in the archive form.
      m_bStationery = true;
      m_bSavedNative = true;
      return TRUE;
    // An exported picture does not become the document's file: neither path nor flags change here.
    case 6: return ExportBitmap(chosen);
    default: return FALSE;
  }
}

BOOL CVellaraDoc::SaveModified() {
  // Must precede the base class call, which decides by the modified flag; an edit committed on
  // this hint can still set it.
  UpdateAllViews(nullptr, HINT_END_EDITING);
  return CVersionDoc::SaveModified();
}

// ---- closing ------------------------------------------------------------------------------

BOOL CVellaraDoc::CanCloseFrame(CFrameWnd* frame) {
  const CDocTemplate* t = GetDocTemplate();
  // Closing a frame of the template's own class asks about saving even if other windows remain,
  // because OnChangedViewList closes the document once its last drawing view is gone.
  if (frame && t && t->m_pFrameClass && frame->IsKindOf(t->m_pFrameClass)) return SaveModified();
  return CVersionDoc::CanCloseFrame(frame);
}

void CVellaraDoc::OnChangedViewList() {
  bool anyView = false, drawingView = false;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);  // always, so that the walk moves on
    anyView = true;
    if (IsDrawingView(*this, view)) drawingView = true;
  }
  // While the document closes its windows, or with no window left, the class library's rule.
  if (!m_bAutoDelete || !anyView || drawingView) {
    CVersionDoc::OnChangedViewList();
    return;
  }
  // Views remain but none is a drawing view, so the document closes and takes those windows with
  // it.
  OnCloseDocument();
}

void CVellaraDoc::SetPathName(LPCTSTR path, BOOL addToMRU) {
  const CString given(path ? path : "");
  // Throws before the base class sees the path, so the old path survives a bad one. PATH_MAX
  // counts the terminating null, hence a length equal to it is already too long.
  if (given.IsEmpty() || given.GetLength() >= PATH_MAX) AfxThrowFileException(CFileException::badPath, -1, given);
  CVersionDoc::SetPathName(given, addToMRU);
}

// ---- revert -------------------------------------------------------------------------------

void CVellaraDoc::OnFileRevert() { Revert(); }

void CVellaraDoc::OnUpdateFileRevert(CCmdUI* cmdUI) { cmdUI->Enable(!GetPathName().IsEmpty() && IsModified()); }

void CVellaraDoc::OnUpdateAlwaysEnabled(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CVellaraDoc::Revert() {
  const CString path = GetPathName();
  auto missing = [&] {
    CString format, text;
    format.LoadString(IDS_CANNOT_FIND_FILE);
    text.Format(format, static_cast<LPCTSTR>(GetTitle()));
    AfxMessageBox(text, MB_OK);
  };
  CFileStatus status;
  if (path.IsEmpty() || !CFile::GetStatus(path, status)) return missing();
  CString format, question, savedAt;
  format.LoadString(IDS_REVERT_QUESTION);
  question.Format(format, static_cast<LPCTSTR>(GetTitle()));
  format.LoadString(IDS_REVERT_SAVED_AT);
  savedAt = status.m_mtime.Format(format);
  if (AfxMessageBox(question + savedAt, MB_OKCANCEL) != IDOK) return;
  // The file may have vanished while the question was on screen, so it is looked up again before
  // the contents are given up.
  if (!CFile::GetStatus(path, status)) return missing();

  UpdateAllViews(nullptr, HINT_BEFORE_REVERT);
  UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
  // What the document holds now comes back when the file does not read.
  CMemFile snapshot;
  {
    // The archive is closed inside this block so that everything buffered is in the memory file
    // before the document is emptied.
    CArchive ar(&snapshot, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  }
  // Taken now because the reading below can overwrite them; SetUpNewDocument, for one, sets
  // m_bSavedNative to true.
  const bool savedNative = m_bSavedNative, stationery = m_bStationery, modified = IsModified();
  const CString title = GetTitle();

  bool ok;
  // The archive form's open reports its own failure; the binary readers show nothing.
  bool silentReader = false;
  const CString ext = FileExtension(path);
  if (ext.CompareNoCase("drf") == 0 || ext.CompareNoCase("drs") == 0) {
    // The archive form, over the defaults of a new drawing.
    SetUpNewDocument();
    ok = CVersionDoc::OnOpenDocument(path);
    if (ok && GetDocumentHost().RemoveLinksOnOpen())
      for (int i = 0; i < GetLayerCount(); ++i) m_layers[i]->m_links.DeleteAll();
  } else {
    DeleteContents();
    ok = ReadKvdDocument(path);
    silentReader = true;
  }
  m_bSavedNative = savedNative;
  m_bStationery = stationery;
  if (ok) {
    SetModifiedFlag(FALSE);
  } else {
    // Clears whatever the failed read left behind. The snapshot's position is at its end after
    // storing, so it must be rewound before loading.
    DeleteContents();
    snapshot.SeekToBegin();
    CArchive ar(&snapshot, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    // Puts back the state from before the attempt, so unsaved changes are still reported as
    // unsaved.
    SetModifiedFlag(modified);
  }
  SetTitle(title);
  UpdateAllViews(nullptr, HINT_AFTER_RESTORE);
  SendInitialUpdate();
  // The user asked for the file: say that it did not read, as opening it would.
  if (!ok && silentReader) AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
}
