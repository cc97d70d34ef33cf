#pragma once
// The documents of the layers palette and of symbol libraries, as the application makes them.
// Until they are built they are empty documents: a symbol library has no symbols, an entry
// stores nothing. The library palette's document is in libraries/LibraryDoc.h.

#include "document/VersionDoc.h"
#include "platform/afx/Document.h"

class CLayerDoc : public CDocument {
  DECLARE_DYNCREATE(CLayerDoc)
};

class CSymbolLibraryDoc : public CVersionDoc {
  DECLARE_DYNCREATE(CSymbolLibraryDoc)

 public:
  CPalette* GetPalette() override { return nullptr; }
  const BYTE* GetDashTable() const override;
  bool GetHideFills() const override { return false; }
  // Untitled under the application's next number; false when memory is low.
  BOOL OnNewDocument() override;
  // No symbol library is read yet: every file is refused as one that does not open, so
  // that nothing unread is shown as a library or later saved over its file.
  BOOL OnOpenDocument(LPCTSTR path) override;
  // The number of symbols, or with `objects` of the shapes making them up.
  int CountShapes(bool objects) const;
};

class CSymLibEntry : public CObject {
  DECLARE_SERIAL(CSymLibEntry)

 public:
  void Serialize(CArchive& ar) override;
};
