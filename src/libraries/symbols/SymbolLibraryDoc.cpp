/*
 * Holds a library's symbols and moves them to and from its file. Reading goes through
 * ReadLibraryFile into a separate library: Serialize reads the version, ReadSymbolList the entries
 * and ReadPackedItems the pattern and gradient tables, and a refusal anywhere arrives as an
 * archive exception. OnOpenDocument and OnFileRevert take over the contents with TakeContents once
 * that has succeeded. While entries are read, CLayerLoadScope::Claim records which objects already
 * have an owner, since an archive can name one object several times and each must be deleted once.
 */
#include "libraries/symbols/SymbolLibraryDoc.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dimensions/KVDimStr.h"
#include "document/DocumentHost.h"
#include "document/GroupAccess.h"
#include "document/Layer.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/DIBSection.h"
#include "render/DrawPrim.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "resources/AppIds.h"
#include "resources/PlatformIds.h"
#include "shapes/KVShape.h"

IMPLEMENT_SERIAL(CSymLibEntry, CObject, 1)
IMPLEMENT_DYNCREATE(CSymbolLibraryDoc, CVersionDoc)

BEGIN_MESSAGE_MAP(CSymbolLibraryDoc, CVersionDoc)
  ON_COMMAND(ID_FILE_REVERT, OnFileRevert)
  ON_UPDATE_COMMAND_UI(ID_FILE_REVERT, OnUpdateFileRevert)
END_MESSAGE_MAP()

namespace {

// Form 2 is the version, the entries and the packed items. Lower versions end after the entries,
// and the legacy form lacks the version number too.
constexpr LONG kCurrentForm = 2;
constexpr LONG kLegacyForm = 1;
// An entry takes its object tag, its shape's tag and two int32 at least.
constexpr ULONGLONG kMinEntryBytes = 2 + 2 + 8;
// A packed item takes its kind and a count at least.
constexpr ULONGLONG kMinItemBytes = 8;

// What the library's own checks refuse; the report names no cause beyond the default text.
[[noreturn]] void Refuse() { AfxThrowArchiveException(CArchiveException::genericException); }

bool Finite(double v) { return std::isfinite(v); }

// Run on gradients from a file, whose raw doubles may be infinite or not a number; one such value
// has the file refused.
bool GradientIsFinite(const CGradientPack& g) {
  for (INT_PTR i = 0; i < g.m_positions.GetSize(); ++i)
    if (!Finite(g.m_positions[i])) return false;
  return Finite(g.m_angle) && Finite(g.m_centerX) && Finite(g.m_centerY);
}

// A shape's labels are shapes of a drawing's layer; a symbol keeps none. A label that is no
// symbol's own shape or part is nobody's once detached, and goes.
void DropLabels(const std::vector<CKVShape*>& shapes) {
  // Labels are collected during the walk and deleted after it, so that nothing is freed while the
  // shapes are still being visited. Claim fails for a label that already counts as a symbol's
  // shape or part, and that one is only detached.
  std::vector<CKVDimStr*> orphans;
  group_access::ForEachShapeDeep(shapes, [&](CKVShape* s) {
    if (CKVDimStr* label = s->DetachAreaLabel(); label && CLayerLoadScope::Claim(label)) orphans.push_back(label);
  });
  for (CKVDimStr* label : orphans) {
    // A label can carry a label of its own. Each is detached from the outer one before it is
    // deleted, and the chain ends at the first that belongs to somebody else.
    while (CKVDimStr* inner = label->DetachAreaLabel()) {
      if (!CLayerLoadScope::Claim(inner)) break;
      delete inner;
    }
    delete label;
  }
}

}  // namespace

// ---- entries ----

CSymLibEntry::CSymLibEntry(CKVShape* shape, LONG resolution, LONG scaleIndex)
    : m_pShape(shape), m_nResolution(resolution), m_nScaleIndex(scaleIndex) {}

CSymLibEntry::~CSymLibEntry() { delete m_pShape; }

void CSymLibEntry::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_pShape);
    ar << static_cast<std::int32_t>(m_nResolution) << static_cast<std::int32_t>(m_nScaleIndex);
    return;
  }
  // An entry read into a second time gives up its former shape. ReadObject refuses an object that
  // is not a CKVShape, which is what makes the cast valid.
  delete m_pShape;
  m_pShape = static_cast<CKVShape*>(ar.ReadObject(RUNTIME_CLASS(CKVShape)));
  std::int32_t resolution = 0, scale = 0;
  ar >> resolution >> scale;
  m_nResolution = resolution;
  m_nScaleIndex = scale;
}

// ---- the library ----

CSymbolLibraryDoc::CSymbolLibraryDoc() { m_nVersion = kCurrentForm; }

CSymbolLibraryDoc::~CSymbolLibraryDoc() { DeleteContents(); }

const BYTE* CSymbolLibraryDoc::GetDashTable() const { return BuiltInDashTable(); }

BOOL CSymbolLibraryDoc::OnNewDocument() {
  if (!GetDocumentHost().CheckMemory() || !CVersionDoc::OnNewDocument()) return FALSE;
  m_nVersion = kCurrentForm;
  SetTitle(GetNextUntitledTitle());
  return TRUE;
}

void CSymbolLibraryDoc::DeleteContents() {
  for (INT_PTR i = 0; i < m_symbols.GetSize(); ++i) delete m_symbols[i];
  m_symbols.RemoveAll();
  // The current symbol points into the list just deleted, so it has to go with it.
  m_pCurrentSymbol = nullptr;
}

int CSymbolLibraryDoc::CountShapes(bool objects) const {
  if (!objects) return GetSymbolCount();
  int count = 0;
  for (INT_PTR i = 0; i < m_symbols.GetSize(); ++i)
    if (const CKVShape* shape = m_symbols[i]->m_pShape) count += shape->CountShapes();
  return count;
}

int CSymbolLibraryDoc::FindSymbol(const CSymLibEntry* entry) const {
  for (int i = 0; i < GetSymbolCount(); ++i)
    if (m_symbols[i] == entry) return i;
  return -1;
}

void CSymbolLibraryDoc::AddSymbol(CSymLibEntry* entry) {
  m_symbols.Add(entry);
  m_pCurrentSymbol = entry;
}

void CSymbolLibraryDoc::RemoveSymbol(int index) {
  // An index out of range, such as the -1 FindSymbol returns for an unknown entry, gives null and
  // changes nothing.
  CSymLibEntry* entry = GetSymbol(index);
  if (!entry) return;
  m_symbols.RemoveAt(index);
  if (m_pCurrentSymbol == entry) m_pCurrentSymbol = nullptr;
  delete entry;
}

void CSymbolLibraryDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_nVersion = kCurrentForm;
    ar << static_cast<std::int32_t>(kCurrentForm);
    ar.WriteCount(static_cast<DWORD_PTR>(m_symbols.GetSize()));
    for (INT_PTR i = 0; i < m_symbols.GetSize(); ++i) ar.WriteObject(m_symbols[i]);
    // The items follow in list order without their indexes, because their position is the number
    // the symbols use. Skipping or sorting them would change the symbols' fills.
    ar << static_cast<std::int32_t>(m_packedItems.size());
    for (const CPackedItem& item : m_packedItems) StorePackedItem(ar, item);
    return;
  }
  std::int32_t version = 0;
  ar >> version;
  // A legacy file of 3 symbols begins with the count 3 in two bytes and the tag FFFF of a new
  // class; read as one int32 this is -65533. ReadLibraryFile finds the negative version and starts
  // over.
  m_nVersion = version;
  // A negative first value is a legacy file's count and class tag: the caller reads it again.
  if (version < 0) return;
  ReadSymbolList(ar);
  if (version < kCurrentForm) return;
  ReadPackedItems(ar);
}

void CSymbolLibraryDoc::ReadSymbolList(CArchive& ar) {
  DeleteContents();
  CLayerLoadScope scope;
  std::vector<CSymLibEntry*> read;
  std::vector<CKVShape*> shapes;
  try {
    const DWORD_PTR count = ar.ReadCount();
    // The count is held against the bytes left before memory is reserved for it: 120 bytes hold at
    // most 10 entries of 12. Dividing, rather than multiplying the count, cannot overflow.
    if (count > ArchiveBytesLeft(ar) / kMinEntryBytes) Refuse();
    read.reserve(static_cast<std::size_t>(count));
    for (DWORD_PTR n = 0; n < count; ++n) {
      auto* entry = static_cast<CSymLibEntry*>(ar.ReadObject(RUNTIME_CLASS(CSymLibEntry)));
      if (!entry || !CLayerLoadScope::Claim(entry)) Refuse();  // none, or one named twice
      CKVShape* shape = entry->m_pShape;
      // A shape of another entry, or a part of one, would go twice.
      if (!shape || shape->GetPartOwner() || !CLayerLoadScope::Claim(shape)) {
        // The shape belongs to another owner, so the entry lets go of it before it is deleted. The
        // entry is not in `read` yet, and the handler below would not free it.
        entry->m_pShape = nullptr;
        delete entry;
        Refuse();
      }
      // Recorded before the parts are checked, so that a refusal over a part still frees this
      // entry in the handler.
      read.push_back(entry);
      shapes.push_back(shape);
      bool partsFree = true;
      group_access::ForEachShapeDeep({shape}, [&](CKVShape* s) {
        // The top shape was claimed above and is left out here, or it would count as named twice.
        // Each shape below it must be new and without an owner.
        if (s != shape && (s->GetPartOwner() || !CLayerLoadScope::Claim(s))) partsFree = false;
        if (CKVShape* part = s->GetOwnedPart(); part && !CLayerLoadScope::Claim(part)) partsFree = false;
      });
      if (!partsFree) Refuse();
    }
    DropLabels(shapes);
  } catch (...) {
    // Labels go first here too, while the shapes that carry them still exist.
    DropLabels(shapes);
    // In reading order: a shape named again inside a later one leaves its first owner first.
    for (CSymLibEntry* entry : read) delete entry;
    throw;
  }
  // The library receives the entries only when the whole list was read, so after a refusal it is
  // empty.
  m_symbols.SetSize(static_cast<INT_PTR>(read.size()));
  for (std::size_t i = 0; i < read.size(); ++i) m_symbols[static_cast<INT_PTR>(i)] = read[i];
}

// Appends to what the tables hold, so the indexes match those of the symbols only in a library
// whose tables were empty. Patterns and gradients have separate slots but share one numbering:
// pattern, gradient, pattern become items 0, 1 and 2 in pattern slot 0, gradient slot 0 and
// pattern slot 1.
void CSymbolLibraryDoc::ReadPackedItems(CArchive& ar) {
  std::int32_t count = 0;
  ar >> count;
  if (count < 0 || static_cast<ULONGLONG>(count) > ArchiveBytesLeft(ar) / kMinItemBytes) Refuse();
  for (std::int32_t n = 0; n < count; ++n) {
    CPackedItem item;
    LoadPackedItem(ar, item);
    if (CGradientPack* gradient = item.GetGradient()) {
      const int slot = m_nGradientCount;
      if (slot >= kMaxGradients || !GradientIsFinite(*gradient)) Refuse();
      // The item read is local to this round, so its gradient is copied into the library's table
      // and the item appended refers to the copy.
      m_gradients[slot] = *gradient;
      SetGradientCount(slot + 1);
      AppendPackedItem(CPackedItem(&m_gradients[slot], false));
    } else if (CPackedDIB* pattern = item.GetPattern()) {
      const int slot = m_nPatternCount;
      if (slot >= kMaxPatterns) Refuse();
      // A header, colour table or bits beyond the stored bytes make no bitmap.
      SectionBitmap bitmap(pattern->CreateDIBSection());
      if (!bitmap) Refuse();
      m_patterns[slot].CopyFrom(pattern->m_hBlock);
      // The bitmap made for the check also supplies the bits for the hash and is then dropped; the
      // table keeps the packed form.
      m_patternHashes[slot] = HashBitmapBits(bitmap.get());
      m_nPatternCount = slot + 1;
      AppendPackedItem(CPackedItem(&m_patterns[slot], false));
    } else {
      // Of an unknown kind: kept empty, so that the items after it keep their indexes.
      AppendPackedItem(CPackedItem());
    }
  }
}

void CSymbolLibraryDoc::TakeContents(CSymbolLibraryDoc& other) {
  // The two symbol lists change places through a temporary copy of the pointers, so each entry
  // keeps exactly one owner. Path, title and modified flag are not exchanged; the callers set the
  // flag themselves.
  std::vector<CSymLibEntry*> mine(m_symbols.GetData(), m_symbols.GetData() + m_symbols.GetSize());
  m_symbols.RemoveAll();
  m_symbols.Append(other.m_symbols);
  other.m_symbols.RemoveAll();
  for (CSymLibEntry* entry : mine) other.m_symbols.Add(entry);
  std::swap(m_pCurrentSymbol, other.m_pCurrentSymbol);
  std::swap(m_patterns, other.m_patterns);
  std::swap(m_patternHashes, other.m_patternHashes);
  std::swap(m_nPatternCount, other.m_nPatternCount);
  std::swap(m_gradients, other.m_gradients);
  std::swap(m_nGradientCount, other.m_nGradientCount);
  std::swap(m_packedItems, other.m_packedItems);
  std::swap(m_nVersion, other.m_nVersion);
}

bool CSymbolLibraryDoc::ReadLibraryFile(LPCTSTR path, CSymbolLibraryDoc& into) {
  CFileException error;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    into.ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return false;
  }
  try {
    CWaitCursor wait;
    const ULONGLONG length = file.GetLength();
    // Shorter than a version: only a legacy list of no symbols (its count, 0) fits.
    bool legacy = length > 0 && length < 4;
    // An empty file passes both branches and gives an empty library. One of 2 bytes is too short
    // for a version and goes straight to the legacy reading.
    if (length >= 4) {
      CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
      ar.m_pDocument = &into;
      into.Serialize(ar);
      ar.Close();
      legacy = into.m_nVersion < 0;
    }
    if (legacy) {
      into.DeleteContents();
      // The first archive has already read ahead from the file, so the legacy reading starts at
      // the beginning with a new archive.
      file.SeekToBegin();
      CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
      ar.m_pDocument = &into;
      into.m_nVersion = kLegacyForm;
      into.ReadSymbolList(ar);
      ar.Close();
    }
  } catch (CException* e) {
    // Abort closes the file without throwing, which matters inside a handler.
    file.Abort();
    into.DeleteContents();
    into.ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return false;
  }
  file.Close();
  // Whatever form was read, the library is of the current one from now on.
  into.m_nVersion = kCurrentForm;
  return true;
}

BOOL CSymbolLibraryDoc::OnOpenDocument(LPCTSTR path) {
  CSymbolLibraryDoc read;
  if (!ReadLibraryFile(path, read)) return FALSE;
  // The old symbols are deleted here; the old tables pass to `read` in the exchange and end with
  // it.
  DeleteContents();
  TakeContents(read);
  SetModifiedFlag(FALSE);
  return TRUE;
}

// ---- revert ----

void CSymbolLibraryDoc::OnUpdateFileRevert(CCmdUI* cmdUI) { cmdUI->Enable(!GetPathName().IsEmpty() && IsModified()); }

void CSymbolLibraryDoc::OnFileRevert() {
  const CString path = GetPathName();
  if (path.IsEmpty()) return;
  CString format, question, savedAt;
  format.LoadString(IDS_REVERT_QUESTION);
  question.Format(format, static_cast<LPCTSTR>(GetTitle()));
  CFileStatus status;
  // When the file's status cannot be had, `savedAt` stays empty and the question is asked without
  // the time.
  if (CFile::GetStatus(path, status)) {
    format.LoadString(IDS_REVERT_SAVED_AT);
    savedAt = status.m_mtime.Format(format);
  }
  if (AfxMessageBox(question + savedAt, MB_OKCANCEL) != IDOK) return;
  // Read apart first: a file that does not read leaves the library as it is.
  CSymbolLibraryDoc read;
  if (!ReadLibraryFile(path, read)) return;
  DeleteContents();
  TakeContents(read);
  SetModifiedFlag(FALSE);
  // The views still show entries that were just deleted, so they are set up anew from the list
  // read.
  SendInitialUpdate();
}
