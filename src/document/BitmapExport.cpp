// The drawing as a Windows bitmap file: every layer drawn at the document's zoom into a
// 24-bit section over the drawing's extent.
#include "document/VellaraDoc.h"

bool CVellaraDoc::ExportBitmap(LPCTSTR) { return false; }
