#pragma once
// What the drawing and symbol-library documents ask of the application: its memory check,
// the untitled names, the option that drops vertex links on open, and the defaults a new
// drawing takes (the flags and stored parts of "DocumentDefaults"). The application installs
// itself here; until it does, a stand-in answers with the built-in values: enough memory,
// its own untitled counter, links dropped, "ShowRulers" and "SnapToObject" set, no part.

#include "platform/base/String.h"

class CArchive;
class CVellaraDoc;

// The "DocumentDefaults" keys in their stored order. A part key also stores a part of a
// drawing (the serializer beside it); the others are display flags.
enum class DocumentDefault {
  DimEndMarks,
  DimFormats,
  DimStandards,
  DrawAndPageSetup,
  FieldNames,
  FillPatternsColors,
  HideGridLines,
  HidePageBreaks,
  LineSettings,
  OpenAtCenter,
  ScaleAndLayerSetup,
  ShowRulers,
  SnapToObject,
  TextSettings,
};
constexpr int kDocumentDefaultCount = 14;
// The profile key of a default ("DimEndMarks" ...).
LPCTSTR DocumentDefaultKey(DocumentDefault key);

using DocumentPartSerializer = void (CVellaraDoc::*)(CArchive&);

class CDocumentHost {
 public:
  virtual ~CDocumentHost() = default;
  // False, after telling the user, when memory is too low for a new document.
  virtual bool CheckMemory() = 0;
  // "Untitled-n" with the next n; one counter for drawings and symbol libraries.
  virtual CString GetNextUntitledTitle() = 0;
  virtual bool RemoveLinksOnOpen() = 0;
  virtual bool GetDocumentDefaultFlag(DocumentDefault key) = 0;
  // Replays the stored part into the document; false when there is none (or it did not read).
  virtual bool LoadDocumentDefaultBlob(DocumentDefault key, CVellaraDoc& doc, DocumentPartSerializer serializer) = 0;
  // Set Defaults: the parts of this drawing that new drawings start from, as the user chooses.
  virtual void SetDocumentDefaults(CVellaraDoc&) {}
};

// The installed application, else the stand-in.
CDocumentHost& GetDocumentHost();
// Null goes back to the stand-in. The caller keeps the host alive while installed.
void SetDocumentHost(CDocumentHost* host);

inline CString GetNextUntitledTitle() { return GetDocumentHost().GetNextUntitledTitle(); }
