/*
 * Sends each question to one global host pointer, or to a built-in object when the pointer is
 * null. That fallback is created on first use and lives until the program ends, so its untitled
 * counter carries on if a host is installed and later removed.
 */
#include "document/DocumentHost.h"

#include "platform/base/Resource.h"
#include "resources/PlatformIds.h"

namespace {

// Indexed by the enum value, so the strings must keep the enum's order; a new default needs an
// entry in both and a higher kDocumentDefaultCount.
constexpr LPCTSTR kKeys[kDocumentDefaultCount] = {
    "DimEndMarks",    "DimFormats",   "DimStandards",       "DrawAndPageSetup", "FieldNames",
    "FillPatternsColors", "HideGridLines", "HidePageBreaks", "LineSettings",     "OpenAtCenter",
    "ScaleAndLayerSetup", "ShowRulers", "SnapToObject",     "TextSettings",
};

class CDocumentHostStandIn : public CDocumentHost {
 public:
  bool CheckMemory() override { return true; }
  CString GetNextUntitledTitle() override {
    CString title;
    const char* untitled = AfxFindString(AFX_IDS_UNTITLED);
    // The counter rises before it is printed, so the first title ends in "-1".
    title.Format("%s-%d", untitled ? untitled : "Untitled", ++m_nUntitled);
    return title;
  }
  bool RemoveLinksOnOpen() override { return true; }
  bool GetDocumentDefaultFlag(DocumentDefault key) override {
    return key == DocumentDefault::ShowRulers || key == DocumentDefault::SnapToObject;
  }
  bool LoadDocumentDefaultBlob(DocumentDefault, CVellaraDoc&, DocumentPartSerializer) override { return false; }

 private:
  int m_nUntitled = 0;
};

CDocumentHost* g_pHost = nullptr;

}  // namespace

LPCTSTR DocumentDefaultKey(DocumentDefault key) { return kKeys[static_cast<int>(key)]; }

CDocumentHost& GetDocumentHost() {
  static CDocumentHostStandIn standIn;
  return g_pHost ? *g_pHost : standIn;
}

void SetDocumentHost(CDocumentHost* host) { g_pHost = host; }
