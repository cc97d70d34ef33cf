#pragma once
// What the drawing and storing code of shapes asks of the document they belong to: the archive
// version, the palette, the line styles, the hide-fills flag and the pattern store (patterns,
// gradients and the packed items that pens and fills of kind 2 index). The document implements
// it; archives find it through their m_pDocument.

#include "platform/base/WinTypes.h"
#include "platform/files/Archive.h"

class CArchive;
class CBitmap;
class CDocument;
class CGradientPack;
class CPackedDIB;
class CPackedItem;
class CPalette;

class CRenderDocument {
 public:
  static constexpr int kMaxPatterns = 2048;
  static constexpr int kMaxGradients = 2048;
  // The version of the documents this program makes; older drawings read with less.
  static constexpr LONG kCurrentVersion = 2;
  // 16 line styles of 16 bytes: a count byte, then lengths in points ended by 255.
  static constexpr int kDashStyles = 16;
  static constexpr int kDashBytes = 16;

  CRenderDocument() = default;
  CRenderDocument(const CRenderDocument&) = delete;
  CRenderDocument& operator=(const CRenderDocument&) = delete;
  virtual ~CRenderDocument();

  virtual LONG GetVersion() const = 0;
  virtual CPalette* GetPalette() = 0;
  // kDashStyles x kDashBytes bytes.
  virtual const BYTE* GetDashTable() const = 0;
  virtual bool GetHideFills() const = 0;

  // The fixed tables of kMaxPatterns patterns (with their hashes, kept in step) and
  // kMaxGradients gradients, and how many of each are in use.
  virtual CPackedDIB* GetPatterns() = 0;
  virtual DWORD* GetPatternHashes() = 0;
  virtual int GetPatternCount() const = 0;
  virtual CGradientPack* GetGradients() = 0;
  virtual int GetGradientCount() const = 0;
  // The packed items; null outside 0 .. count - 1.
  virtual int GetPackedItemCount() const = 0;
  virtual CPackedItem* GetPackedItem(int index) = 0;
  // Patterns and gradients brought in from elsewhere: the caller fills the next slot of the
  // table, then sets the new count; the item that names it goes to the end of the list, whose
  // index it returns.
  virtual void SetPatternCount(int count) = 0;
  virtual void SetGradientCount(int count) = 0;
  virtual int AppendPackedItem(CPackedItem&& item) = 0;
  // Items past the count go; new ones are empty.
  virtual void SetPackedItemCount(int count) = 0;

  // Attaches to `bitmap` the device bitmap that packed item `index` makes at that opacity;
  // an index out of range leaves the object empty.
  void AttachPatternBitmap(int index, CBitmap& bitmap, int opacity);

  // The services of the document attached to the archive, or null when it has none.
  static CRenderDocument* FromArchive(const CArchive& ar);
  // The version of the document attached to the archive; kCurrentVersion without one, so
  // that archives without a document carry every field.
  static LONG ArchiveVersion(const CArchive& ar) {
    // Every pen and fill of a stored drawing asks; a storing archive keeps the answer.
    if (ar.m_nDocumentAnswer != CArchive::kNoAnswer && ar.m_pAnsweredFor == ar.m_pDocument) return ar.m_nDocumentAnswer;
    return AskArchiveVersion(ar);
  }

 protected:
  static LONG AskArchiveVersion(const CArchive& ar);
  // Lets archives whose m_pDocument is `document` find these services; the binding ends with
  // this object.
  void BindArchiveDocument(CDocument* document);

 private:
  CDocument* m_pBoundDocument = nullptr;
};
