// The options and new-drawing defaults the program keeps in its profile: "ApplicationDefaults"
// holds the options, "DocumentDefaults" the flags of what new drawings take and, for each part
// chosen, the part as the document's archive form stores it.

#include <cstdlib>
#include <memory>

#include "app/DefaultsDlgs.h"
#include "app/VellaraApp.h"
#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/win/MessageBox.h"
#include "render/RenderOptions.h"

namespace {

constexpr LPCTSTR kApplicationSection = "ApplicationDefaults";
constexpr LPCTSTR kDocumentSection = "DocumentDefaults";

// A part's data sits in the same section as its flag, under the flag's key with "Data" appended.
CString DataEntry(DocumentDefault key) { return CString(DocumentDefaultKey(key)) + "Data"; }

// These values count only while the profile has no entry for the key; a stored 0 keeps the flag
// off.
bool IsOnByDefault(DocumentDefault key) {
  return key == DocumentDefault::ShowRulers || key == DocumentDefault::SnapToObject;
}

}  // namespace

// Null means the key is a plain flag with no part to store, and SaveDocumentDefaults then writes
// no data for it. A new part needs a case here.
DocumentPartSerializer CVellaraApp::PartSerializer(DocumentDefault key) {
  switch (key) {
    case DocumentDefault::DimEndMarks: return &CVellaraDoc::SerializeDimEndMarks;
    case DocumentDefault::DimFormats: return &CVellaraDoc::SerializeDimFormats;
    case DocumentDefault::DimStandards: return &CVellaraDoc::SerializeDimStandard;
    case DocumentDefault::DrawAndPageSetup: return &CVellaraDoc::SerializeDrawAndPageSetup;
    case DocumentDefault::FieldNames: return &CVellaraDoc::SerializeFieldNames;
    case DocumentDefault::FillPatternsColors: return &CVellaraDoc::SerializeFillPatternsColors;
    case DocumentDefault::LineSettings: return &CVellaraDoc::SerializeLineSettings;
    case DocumentDefault::ScaleAndLayerSetup: return &CVellaraDoc::SerializeScaleAndLayerSetup;
    case DocumentDefault::TextSettings: return &CVellaraDoc::SerializeTextSettings;
    default: return nullptr;
  }
}

// The last argument of each read is the value used when the profile has no entry, as on a first
// start.
void CVellaraApp::LoadApplicationDefaults() {
  m_bCrossCursor = static_cast<int>(GetProfileInt(kApplicationSection, "CrossCursor", 1));
  m_nWindowAtStartUp = static_cast<int>(GetProfileInt(kApplicationSection, "WindowAtStartUp", 0));
  m_bHideLineStyles = static_cast<int>(GetProfileInt(kApplicationSection, "HideLineStyles", 0));
  m_bShowCursorPosition = static_cast<int>(GetProfileInt(kApplicationSection, "ShowCursorPosition", 0));
  m_bToolDisplay = static_cast<int>(GetProfileInt(kApplicationSection, "ToolDisplay", 0));
  m_bToolSaveLocation = static_cast<int>(GetProfileInt(kApplicationSection, "ToolSaveLocation", 0));
  m_bZoomLineWeights = static_cast<int>(GetProfileInt(kApplicationSection, "ZoomLineWeights", 0));
  m_bLinkedDimensions = static_cast<int>(GetProfileInt(kApplicationSection, "LinkedDimensions", 1));
  // Never stored: on at every start.
  m_nRemoveLinksOnOpen = 1;
  m_nClickContinuesTools = 1;
  // The option also has to be handed to the drawing code; setting the member is not enough.
  // EditApplicationDefaults does the same after a change.
  SetHideLineStyles(m_bHideLineStyles != 0);
}

// Section and key names must match those in LoadApplicationDefaults, or an option would fall back
// to its default at the next start.
void CVellaraApp::SaveApplicationDefaults() {
  WriteProfileInt(kApplicationSection, "CrossCursor", m_bCrossCursor);
  WriteProfileInt(kApplicationSection, "WindowAtStartUp", m_nWindowAtStartUp);
  WriteProfileInt(kApplicationSection, "HideLineStyles", m_bHideLineStyles);
  WriteProfileInt(kApplicationSection, "ShowCursorPosition", m_bShowCursorPosition);
  WriteProfileInt(kApplicationSection, "ToolDisplay", m_bToolDisplay);
  WriteProfileInt(kApplicationSection, "ToolSaveLocation", m_bToolSaveLocation);
  WriteProfileInt(kApplicationSection, "ZoomLineWeights", m_bZoomLineWeights);
  WriteProfileInt(kApplicationSection, "LinkedDimensions", m_bLinkedDimensions);
}

void CVellaraApp::LoadDocumentDefaultFlags() {
  // The enumeration's values double as indexes into m_documentDefaults, so they must run from 0
  // without gaps.
  for (int i = 0; i < kDocumentDefaultCount; ++i) {
    const auto key = static_cast<DocumentDefault>(i);
    m_documentDefaults[i] =
        static_cast<int>(GetProfileInt(kDocumentSection, DocumentDefaultKey(key), IsOnByDefault(key) ? 1 : 0));
  }
}

// Every flag is written, but data only for parts whose flag is set. Data stored earlier for a part
// that is not chosen is left as it is.
void CVellaraApp::SaveDocumentDefaults(CVellaraDoc& doc) {
  for (int i = 0; i < kDocumentDefaultCount; ++i) {
    const auto key = static_cast<DocumentDefault>(i);
    // Snap to object is taken from the drawing itself; the entry in m_documentDefaults is neither
    // used nor updated here.
    const int value = key == DocumentDefault::SnapToObject ? (doc.m_bSnapToObject ? 1 : 0) : m_documentDefaults[i];
    WriteProfileInt(kDocumentSection, DocumentDefaultKey(key), value);
    if (DocumentPartSerializer serializer = PartSerializer(key); serializer && m_documentDefaults[i])
      WriteDocumentDefaultBlob(key, doc, serializer);
  }
}

void CVellaraApp::WriteDocumentDefaultBlob(DocumentDefault key, CVellaraDoc& doc, DocumentPartSerializer serializer) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    (doc.*serializer)(ar);
    // Closing flushes the archive's 4096-byte buffer into the file. Before that, the length read
    // below could fall short.
    ar.Close();
  }
  // The length has to be read before Detach, which leaves the file empty. Detach also passes
  // ownership of the block to the caller, and as CMemFile allocates with malloc, it is released
  // with free.
  const auto length = static_cast<UINT>(file.GetLength());
  const std::unique_ptr<BYTE, decltype(&std::free)> block(file.Detach(), &std::free);
  WriteProfileBinary(kDocumentSection, DataEntry(key), block.get(), length);
}

bool CVellaraApp::LoadDocumentDefaultBlob(DocumentDefault key, CVellaraDoc& doc, DocumentPartSerializer serializer) {
  BYTE* data = nullptr;
  UINT bytes = 0;
  if (!GetProfileBinary(kDocumentSection, DataEntry(key), &data, &bytes)) return false;
  // GetProfileBinary allocates the block with new[] and leaves it to the caller. The memory file
  // reads it in place without taking ownership, so the owner is declared first and outlives the
  // file.
  const std::unique_ptr<BYTE[]> owned(data);
  CMemFile file(owned.get(), bytes);
  try {
    CArchive ar(&file, CArchive::load, 4096);
    (doc.*serializer)(ar);
    // Closed inside the try block, so an exception raised here also ends in a false result.
    ar.Close();
  } catch (CException* e) {
    // A value edited by hand that does not read is no default: the built-in values follow.
    e->Delete();
    return false;
  }
  return true;
}

// The dialog works on copies, so cancelling leaves the options untouched and returns false. OK
// applies and stores them at once; the remove-links choice is applied but not stored, and lasts
// until the options are next loaded.
bool CVellaraApp::EditApplicationDefaults() {
  CApplicationDefaultsDlg dialog;
  dialog.m_bCrossCursor = m_bCrossCursor;
  dialog.m_nWindowAtStartUp = m_nWindowAtStartUp;
  dialog.m_bHideLineStyles = m_bHideLineStyles;
  dialog.m_bShowCursorPosition = m_bShowCursorPosition;
  dialog.m_bToolDisplay = m_bToolDisplay;
  dialog.m_bToolSaveLocation = m_bToolSaveLocation;
  dialog.m_bZoomLineWeights = m_bZoomLineWeights;
  dialog.m_bLinkedDimensions = m_bLinkedDimensions;
  dialog.m_bRemoveLinksOnOpen = m_nRemoveLinksOnOpen;
  if (dialog.DoModal() != IDOK) return false;
  m_bCrossCursor = dialog.m_bCrossCursor;
  m_nWindowAtStartUp = dialog.m_nWindowAtStartUp;
  m_bHideLineStyles = dialog.m_bHideLineStyles;
  m_bShowCursorPosition = dialog.m_bShowCursorPosition;
  m_bToolDisplay = dialog.m_bToolDisplay;
  m_bToolSaveLocation = dialog.m_bToolSaveLocation;
  m_bZoomLineWeights = dialog.m_bZoomLineWeights;
  m_bLinkedDimensions = dialog.m_bLinkedDimensions;
  m_nRemoveLinksOnOpen = dialog.m_bRemoveLinksOnOpen;
  // Open drawings show the change when they next paint.
  SetHideLineStyles(m_bHideLineStyles != 0);
  SaveApplicationDefaults();
  return true;
}

void CVellaraApp::SetDocumentDefaults(CVellaraDoc& doc) {
  // The callback lets the dialog open the application options. Those are saved by their own OK, so
  // cancelling this dialog afterwards does not undo them.
  CDocDefaultsDlg dialog([this] { return EditApplicationDefaults(); });
  for (int i = 0; i < kDocumentDefaultCount; ++i)
    if (CDocDefaultsDlg::IsDisplayBox(static_cast<DocumentDefault>(i))) dialog.m_values[i] = m_documentDefaults[i];
  if (dialog.DoModal() != IDOK) return;
  // For example, a part stored as 1 whose box comes back clear stays 1, while a display flag of 1
  // with a clear box becomes 0.
  for (int i = 0; i < kDocumentDefaultCount; ++i) {
    // A part once chosen stays chosen; the display flags take the boxes.
    if (CDocDefaultsDlg::IsDisplayBox(static_cast<DocumentDefault>(i)))
      m_documentDefaults[i] = dialog.m_values[i];
    else if (dialog.m_values[i])
      m_documentDefaults[i] = 1;
  }
  // Because chosen parts stay chosen, this stores the data of all of them again from the given
  // drawing, including parts chosen on an earlier occasion.
  SaveDocumentDefaults(doc);
}
