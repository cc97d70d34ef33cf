#pragma once
// A symbol library: named shapes, each kept with the unit system and drawing scale it was
// taken from, so that it is placed into any drawing at the right size. Its ".dsy" file is the
// class library's archive: the version, the entries, then the packed items (patterns and
// gradients) the symbols' pens and fills name by index.
//
// A file comes from anywhere: it is read whole into a library of its own, checked as it goes,
// and takes the place of what this one holds only when all of it was read.

#include "document/VersionDoc.h"
#include "platform/files/Collections.h"

class CKVShape;

class CSymLibEntry : public CObject {
  DECLARE_SERIAL(CSymLibEntry)

 public:
  CSymLibEntry() = default;
  // Takes the shape.
  CSymLibEntry(CKVShape* shape, LONG resolution, LONG scaleIndex);
  CSymLibEntry(const CSymLibEntry&) = delete;
  CSymLibEntry& operator=(const CSymLibEntry&) = delete;
  ~CSymLibEntry() override;

  // The shape as an archived object, then the resolution and the scale index. A shape of
  // another family is refused; an entry read without one keeps none (readers decide).
  void Serialize(CArchive& ar) override;

  bool IsMetric() const { return m_nResolution == 28; }

  CKVShape* m_pShape = nullptr;  // owned
  LONG m_nResolution = 0;        // 28 metric, anything else English
  LONG m_nScaleIndex = 0;        // 1-based in the unit system's table, -1 custom
};

class CSymbolLibraryDoc : public CVersionDoc {
  DECLARE_DYNCREATE(CSymbolLibraryDoc)

 public:
  CSymbolLibraryDoc();
  ~CSymbolLibraryDoc() override;

  CPalette* GetPalette() override { return nullptr; }
  const BYTE* GetDashTable() const override;
  bool GetHideFills() const override { return false; }

  // Untitled under the application's next number; false when memory is low.
  BOOL OnNewDocument() override;
  // The file read into a library of its own and put in place when it all read; a failure is
  // reported and changes nothing.
  BOOL OnOpenDocument(LPCTSTR path) override;
  void Serialize(CArchive& ar) override;
  // The entries and their shapes; the pattern, gradient and item tables stay.
  void DeleteContents() override;

  // The number of symbols, or with `objects` of the shapes making them up.
  int CountShapes(bool objects) const;
  int GetSymbolCount() const { return static_cast<int>(m_symbols.GetSize()); }
  CSymLibEntry* GetSymbol(int index) const {
    return index >= 0 && index < GetSymbolCount() ? m_symbols[index] : nullptr;
  }
  int FindSymbol(const CSymLibEntry* entry) const;
  // Appends the entry (the library owns it) and makes it the current one.
  void AddSymbol(CSymLibEntry* entry);
  // Deletes the entry with its shape.
  void RemoveSymbol(int index);

  // Reads a ".dsy" file into `into` (a library nobody shows); false after reporting why not.
  static bool ReadLibraryFile(LPCTSTR path, CSymbolLibraryDoc& into);
  // Puts what `other` read in place of this library's symbols and tables; `other` keeps this
  // library's old ones.
  void TakeContents(CSymbolLibraryDoc& other);

  // The entries as stored; the library owns them.
  CTypedPtrArray<CObArray, CSymLibEntry*> m_symbols;
  // The entry last added or selected, or null; not owned.
  CSymLibEntry* m_pCurrentSymbol = nullptr;

 protected:
  afx_msg void OnFileRevert();
  afx_msg void OnUpdateFileRevert(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void ReadSymbolList(CArchive& ar);
  void ReadPackedItems(CArchive& ar);
};
