#pragma once
// The document of the layers palette, as the application makes it: an empty document. The
// library palette's document is in libraries/LibraryDoc.h, symbol libraries' in
// libraries/symbols/SymbolLibraryDoc.h.

#include "platform/afx/Document.h"

class CLayerDoc : public CDocument {
  DECLARE_DYNCREATE(CLayerDoc)
};
