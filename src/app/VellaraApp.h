#pragma once
// CVellaraApp: the program object. It starts the program as the one running instance (a
// later start hands its command line over and ends), sets up the profile, the document
// templates and the main frame, opens the files named on the command line, and keeps the
// options of the whole program, the attributes Copy Attributes picked up and the untitled
// counter of new drawings and symbol libraries.

#include "app/ChildFrame.h"
#include "document/AppOptions.h"
#include "document/AppPrinter.h"
#include "document/DocumentHost.h"
#include "platform/afx/WinApp.h"
#include "platform/sys/SingleInstance.h"
#include "platform/win/ImageList.h"
#include "render/PickedAttributes.h"

class CDocTemplate;
class CMultiDocTemplate;
class CSingleDocTemplate;
class CKVShape;
class CFrameWnd;
struct LOGFONTA;
struct MEMORYSTATUS;

// The percentage of free system resources; there is no such measure here, so 99.
WORD QueryFreeSystemResources();
// The address of a system-library export by ordinal; there is none here.
void* GetKernelExportByOrdinal(int ordinal);
// Sets the font's character set to the one of the keyboard's input language: 128 for a
// Japanese input method, else 0.
void SetKeyboardCharset(LOGFONTA& font);

// The memory check on given figures: 9 % or less of free resources, or free memory not above
// 9 % of the total and 0x3FFFFF bytes, shows its message and gives false.
bool CheckMemoryFigures(WORD freeResources, const MEMORYSTATUS& memory);

class CVellaraApp : public CWinApp, public CDocumentHost, public CAppOptions, public CAppPrinter {
 public:
  CVellaraApp();
  ~CVellaraApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG count) override;
  CDocument* OpenDocumentFile(LPCTSTR path) override;

  // ---- the document's host ----
  bool CheckMemory() override;
  CString GetNextUntitledTitle() override;
  bool RemoveLinksOnOpen() override { return m_nRemoveLinksOnOpen != 0; }
  bool GetDocumentDefaultFlag(DocumentDefault key) override { return m_documentDefaults[static_cast<int>(key)] != 0; }
  bool LoadDocumentDefaultBlob(DocumentDefault key, CVellaraDoc& doc, DocumentPartSerializer serializer) override;

  // ---- the options the document reads ----
  bool GetZoomLineWeights() const override { return m_bZoomLineWeights != 0; }
  bool GetShowCursorPosition() const override { return m_bShowCursorPosition != 0; }
  void SetShowCursorPosition(bool on) override { m_bShowCursorPosition = on ? 1 : 0; }
  bool GetCrossCursor() const override { return m_bCrossCursor != 0; }

  // ---- the printer the drawings borrow and lend ----
  bool GetPrinterDeviceDefaults(HGLOBAL& devMode, HGLOBAL& devNames) override;
  HGLOBAL GetDevMode() const override { return m_hDevMode; }
  HGLOBAL GetDevNames() const override { return m_hDevNames; }
  void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, bool freeOld) override {
    CWinApp::SelectPrinter(devNames, devMode, freeOld ? TRUE : FALSE);
  }

  // ---- the profile's options and defaults (ProfileSettings.cpp) ----
  // The options of "ApplicationDefaults" and the flags of "DocumentDefaults" from the
  // profile, each missing value its default.
  void LoadApplicationDefaults();
  void SaveApplicationDefaults();
  void LoadDocumentDefaultFlags();
  // The fourteen flags, "SnapToObject" as the document has it, and after each part chosen its
  // data taken from the document.
  void SaveDocumentDefaults(CVellaraDoc& doc);
  // The part as the serializer stores it from the document, as the binary value of the key
  // followed by "Data".
  void WriteDocumentDefaultBlob(DocumentDefault key, CVellaraDoc& doc, DocumentPartSerializer serializer);
  // Application Defaults: true when it ended with OK (the options then stored).
  bool EditApplicationDefaults();
  // New Document Defaults for the document: on OK the chosen parts and display flags become
  // the defaults of new drawings, stored from this document.
  void SetDocumentDefaults(CVellaraDoc& doc) override;
  // The part serializer of a part key; null for a display key.
  static DocumentPartSerializer PartSerializer(DocumentDefault key);

  // True when the document is one of the drawing template's.
  bool IsOpenDrawing(CDocument* doc) const;
  // True when any template has a document open (the hidden palette documents count).
  bool HasOpenDocuments() const;
  // True when a drawing or a symbol library is open: what Close All closes.
  bool HasOpenDrawingsOrLibraries() const;
  // Lifts the shape's attributes into the picked set (Copy Attributes).
  void PickUpAttributes(CKVShape* shape);

  // A forwarded command line reaching this instance: the main window comes to the front and
  // is sent the payload as WM_COPYDATA; its answer goes back.
  virtual LRESULT OnForwardedCommandLine(const CopyDataPayload& payload);

  // ---- fields, in their order ----
  int m_nMirrorOption = 0;
  CString m_strSingleInstanceName;
  UINT m_nShapeListFormat = 0;
  int m_bCrossCursor = 1;
  int m_nWindowAtStartUp = 0;  // 0 new drawing, 1 Open dialog, 2 nothing
  int m_bHideLineStyles = 0;
  int m_bShowCursorPosition = 0;
  int m_bToolDisplay = 0;
  int m_bToolSaveLocation = 0;
  int m_bZoomLineWeights = 0;
  int m_bLinkedDimensions = 1;
  int m_nRemoveLinksOnOpen = 1;
  int m_nClickContinuesTools = 1;
  int m_documentDefaults[kDocumentDefaultCount] = {};
  PickedAttributes m_pickedAttributes;
  HIMAGELIST m_hPaletteImages = nullptr;       // bitmap 272, 13-pixel images
  HIMAGELIST m_hSmallPaletteImages = nullptr;  // bitmap 280, 7-pixel images
  CMultiDocTemplate* m_pDrawingTemplate = nullptr;
  CMultiDocTemplate* m_pSymbolLibraryTemplate = nullptr;
  CSingleDocTemplate* m_pLibraryTemplate = nullptr;
  CDocument* m_pLibraryDoc = nullptr;
  CFrameWnd* m_pLibraryPaletteFrame = nullptr;
  CFrameWnd* m_pMainFrame = nullptr;
  CSingleDocTemplate* m_pLayersTemplate = nullptr;
  CDocument* m_pLayersDoc = nullptr;
  // The menu and accelerators of the report windows.
  CViewTemplate m_viewTemplate;

 protected:
  afx_msg void OnFileOpen();
  afx_msg void OnFileNewDrawing();
  // ---- the application's own commands (AppCommands.cpp) ----
  afx_msg void OnAppAbout();
  afx_msg void OnFileNewSymbolLibrary();
  afx_msg void OnFileCloseAll();
  afx_msg void OnUpdateFileCloseAll(CCmdUI* cmdUI);
  afx_msg void OnSetDefaults();
  afx_msg void OnZoomLineWeights();
  afx_msg void OnUpdateZoomLineWeights(CCmdUI* cmdUI);
  afx_msg void OnHideLineStyles();
  afx_msg void OnUpdateHideLineStyles(CCmdUI* cmdUI);
  afx_msg void OnCrossCursor();
  afx_msg void OnUpdateCrossCursor(CCmdUI* cmdUI);
  afx_msg void OnHelpOnlineManual();
  afx_msg void OnUpgradeInformation();
  afx_msg void OnLibraryPalette();
  afx_msg void OnUpdateLibraryPalette(CCmdUI* cmdUI);

 private:
  // The command line this start hands to the one running: every argument that is no switch
  // made absolute, all of them quoted.
  std::vector<BYTE> MakeForwardedCommandLine() const;
  // Opens the palette document of the template hidden; its frame is owned by the main frame.
  CDocument* OpenHiddenPaletteDocument(CSingleDocTemplate* docTemplate);
  // Every drawing and symbol library gets HINT_DOCUMENT.
  void RefreshDrawingsAndLibraries();
  // Registers the drawing, Kestova drawing, stationery and symbol-library file types with the
  // desktop, answered by this program.
  void RegisterFileTypes();

  int m_nUntitledCount = 0;
  CSingleInstance m_instance;
  ULONG_PTR m_gdiplusToken = 0;

  DECLARE_MESSAGE_MAP()
};

CVellaraApp* GetVellaraApp();
