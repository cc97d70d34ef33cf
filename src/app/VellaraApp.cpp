#include "app/VellaraApp.h"

#include <unistd.h>

#include <memory>

#include "app/CommandLineInfoEx.h"
#include "app/ChildFrame.h"
#include "app/FileTypeRegistration.h"
#include "app/InterfaceLanguage.h"
#include "app/MainFrame.h"
#include "mainwindow/AttributeOptionsDlg.h"
#include "document/HintView.h"
#include "document/LibraryDocuments.h"
#include "libraries/symbols/SymbolFrame.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "libraries/symbols/SymbolLibraryView.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryPalette.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/View.h"
#include "platform/files/File.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdiplus/Startup.h"
#include "platform/ole/CalcBridge.h"
#include "platform/win/PrintDialogs.h"
#include "platform/sys/MemoryStatus.h"
#include "platform/sys/ShellCommandLine.h"
#include "tools/ObjectInfoCommands.h"
#include "tools/ToolFactory.h"
#include "tools/EditCommandDlgs.h"
#include "view/ViewFrame.h"
#include "platform/text/Locale.h"
#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "view/ImageConversion.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowStyles.h"
#include "resources/AppIds.h"
#include "resources/AppSettingsIds.h"
#include "resources/PlatformIds.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVShape.h"
#include "textformats/xml/TicketTemplates.h"
#include "view/VellaraView.h"

BEGIN_MESSAGE_MAP(CVellaraApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW_DRAWING, OnFileNewDrawing)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW_SYMBOL_LIBRARY, OnFileNewSymbolLibrary)
  ON_COMMAND(ID_FILE_CLOSE_ALL, OnFileCloseAll)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE_ALL, OnUpdateFileCloseAll)
  ON_COMMAND(ID_SET_DEFAULTS, OnSetDefaults)
  ON_COMMAND(ID_ZOOM_LINE_WEIGHTS, OnZoomLineWeights)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_LINE_WEIGHTS, OnUpdateZoomLineWeights)
  ON_COMMAND(ID_HIDE_LINE_STYLES, OnHideLineStyles)
  ON_UPDATE_COMMAND_UI(ID_HIDE_LINE_STYLES, OnUpdateHideLineStyles)
  ON_COMMAND(ID_CROSS_CURSOR, OnCrossCursor)
  ON_UPDATE_COMMAND_UI(ID_CROSS_CURSOR, OnUpdateCrossCursor)
  ON_COMMAND(ID_HELP_ONLINE_MANUAL, OnHelpOnlineManual)
  ON_COMMAND(ID_UPGRADE_INFORMATION, OnUpgradeInformation)
  ON_COMMAND(ID_LIBRARY_PALETTE, OnLibraryPalette)
  ON_UPDATE_COMMAND_UI(ID_LIBRARY_PALETTE, OnUpdateLibraryPalette)
END_MESSAGE_MAP()

namespace {

// The dwData of a forwarded command line.
constexpr DWORD kCommandLineData = 1000;

}  // namespace

WORD QueryFreeSystemResources() {
  // The 16-bit thunk that would measure them does not exist: the system family that lacks it
  // answers 99.
  return 99;
}

void* GetKernelExportByOrdinal(int) { return nullptr; }

void SetKeyboardCharset(LOGFONTA& font) {
  const LANGID language = static_cast<LANGID>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)) & 0xFFFF);
  char codePage[16] = {};
  if (GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, codePage, sizeof codePage) == 0) return;
  CHARSETINFO info{};
  const auto page = static_cast<UINT_PTR>(std::strtoul(codePage, nullptr, 10));
  if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(page), &info, TCI_SRCCODEPAGE))
    font.lfCharSet = static_cast<BYTE>(info.ciCharset);
}

bool CheckMemoryFigures(WORD freeResources, const MEMORYSTATUS& memory) {
  if (freeResources <= 9) {
    AfxMessageBox(IDS_RESOURCES_LOW, MB_OK);
    return false;
  }
  // The percentage rounded as MulDiv rounds, in 64 bits: sizes here pass 32 bits.
  const unsigned long long total = memory.dwTotalVirtual, available = memory.dwAvailVirtual;
  const unsigned long long percent = total == 0 ? 0 : (available * 100 + total / 2) / total;
  if (percent > 9 && available > 0x3FFFFF) return true;
  AfxMessageBox(IDS_MEMORY_LOW, MB_OK);
  return false;
}

namespace {

// The main frame's tool palette shows the tool a drawing view chose.
class CFrameToolPalette : public IViewFrame {
 public:
  void SelectTool(UINT toolId) override {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SelectTool(toolId);
  }
  void PickUpAttributes(CKVShape* shape) override {
    if (CVellaraApp* app = GetVellaraApp()) app->PickUpAttributes(shape);
  }
  const PickedAttributes* GetPickedAttributes() override {
    CVellaraApp* app = GetVellaraApp();
    return app ? &app->m_pickedAttributes : nullptr;
  }
  void SetPickedAttributes(const PickedAttributes& picked) override {
    if (CVellaraApp* app = GetVellaraApp()) app->m_pickedAttributes = picked;
  }
  bool AskAttributeOptions(CVellaraDoc* doc, PickedAttributes& picked, int mode) override {
    CAttributeOptionsDlg dialog(doc, &picked, mode == 1, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
  }
};

}  // namespace

CVellaraApp* GetVellaraApp() { return dynamic_cast<CVellaraApp*>(AfxGetApp()); }

CVellaraApp::CVellaraApp() : CWinApp("Vellara") {
  m_pickedAttributes.fill = FillModel(FillModel::kindColor, 0x1000000);
  m_pickedAttributes.parallelFill = FillModel(FillModel::kindColor, 0x1000000);
  m_documentDefaults[static_cast<int>(DocumentDefault::ShowRulers)] = 1;
  m_documentDefaults[static_cast<int>(DocumentDefault::SnapToObject)] = 1;
}

CVellaraApp::~CVellaraApp() {
  if (&GetDocumentHost() == this) SetDocumentHost(nullptr);
  if (&GetAppOptions() == this) SetAppOptions(nullptr);
  if (&GetAppPrinter() == this) SetAppPrinter(nullptr);
  if (m_hPaletteImages) ImageList_Destroy(m_hPaletteImages);
  if (m_hSmallPaletteImages) ImageList_Destroy(m_hSmallPaletteImages);
}

BOOL CVellaraApp::InitInstance() {
  // The language first: every text, and every file name, from here on is in its code page.
  SetRegistryKey("Ferrowick");
  UseInterfaceLanguage(ChooseInterfaceLanguage(GetProfileString("Settings", "Language", "")));
  // The print-ticket templates the sibling-format writers find as resources.
  static const bool xmlRegistered = (RegisterXmlResources(), true);
  (void)xmlRegistered;
  Gdiplus::GdiplusStartupInput gdiplus;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplus, nullptr);
  CCommandLineInfoEx commandLine;
  ParseCommandLine(commandLine);
  SetDocumentHost(this);
  SetAppOptions(this);
  SetAppPrinter(this);
  static CSiblingDrawingFiles siblings;
  InstallBinaryDrawingFiles(&siblings);
  InstallFirstDrawingViewFinder();
  // The drawing tools, before the first view asks for its editing contexts; the tool palette
  // follows the tool a view chooses.
  static CSketcherFactory sketchers;
  static CEditCommandDialogBoxes editDialogs;
  SetEditCommandDialogs(&editDialogs);
  static CObjectInfoDialogBoxes infoDialogs;
  SetObjectInfoDialogs(&infoDialogs);
  static CFrameToolPalette toolPalette;
  SetViewFrame(&toolPalette);
  InstallImageConversion();
  // A report's clone and Update Link drive LibreOffice Calc as "Excel.Application".
  RegisterCalcAutomationServer();
  if (!CheckMemory()) return FALSE;

  m_strSingleInstanceName.LoadString(IDS_SINGLE_INSTANCE_NAME);
  if (m_instance.AnotherInstanceRuns(m_strSingleInstanceName)) {
    LRESULT answer = 0;
    if (m_instance.Forward(MakeForwardedCommandLine(), &answer)) return FALSE;
    // Nobody answered: this start takes the program over, so no file is dropped.
  }
  m_instance.SetHandler([this](const CopyDataPayload& payload) { return OnForwardedCommandLine(payload); });
  m_instance.Listen();

  m_nShapeListFormat = ::RegisterClipboardFormat("Vellara Shape List");
  LoadStdProfileSettings(4);
  LoadApplicationDefaults();
  LoadDocumentDefaultFlags();

  m_hPaletteImages = ImageList_LoadImage(m_hInstance, MAKEINTRESOURCE(IDB_PALETTE_IMAGES), kPaletteImageWidth, 0,
                                         RGB(255, 0, 0), IMAGE_BITMAP, 0);
  m_hSmallPaletteImages = ImageList_LoadImage(m_hInstance, MAKEINTRESOURCE(IDB_SMALL_PALETTE_IMAGES),
                                              kSmallPaletteImageWidth, 0, RGB(255, 0, 0), IMAGE_BITMAP, 0);

  // Until the palettes' and libraries' own views exist, theirs keep their hints.
  m_pDrawingTemplate = new CMultiDocTemplate(IDR_DRAWING_TYPE, RUNTIME_CLASS(CVellaraDoc), RUNTIME_CLASS(CChildFrame),
                                             RUNTIME_CLASS(CVellaraView));
  AddDocTemplate(m_pDrawingTemplate);
  m_pSymbolLibraryTemplate = new CMultiDocTemplate(IDR_SYMBOL_LIBRARY_TYPE, RUNTIME_CLASS(CSymbolLibraryDoc),
                                                   RUNTIME_CLASS(CSymbolFrame), RUNTIME_CLASS(CSymbolLibraryView));
  AddDocTemplate(m_pSymbolLibraryTemplate);
  m_pLibraryTemplate = new CSingleDocTemplate(IDR_LIBRARY_TYPE, RUNTIME_CLASS(CLibraryDoc), RUNTIME_CLASS(CLibraryFrame),
                                              RUNTIME_CLASS(CLibraryMainView));
  AddDocTemplate(m_pLibraryTemplate);
  m_pLayersTemplate = new CSingleDocTemplate(IDR_LAYERS_TYPE, RUNTIME_CLASS(CLayerDoc), RUNTIME_CLASS(CLayerFrame),
                                             RUNTIME_CLASS(CLayerMainView));
  AddDocTemplate(m_pLayersTemplate);

  m_viewTemplate.Init(IDR_VIEW_TEMPLATE);

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;
  m_pMainFrame = frame;
  EnableShellOpen();
  RegisterFileTypes();

  if (commandLine.m_nShellCommand == CCommandLineInfo::FileNew) {
    commandLine.m_nShellCommand = CCommandLineInfo::FileNothing;
    ProcessShellCommand(commandLine);
  } else if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen) {
    bool opened = false;
    for (INT_PTR i = 0; i < commandLine.m_fileNames.GetSize(); ++i)
      if (OpenDocumentFile(commandLine.m_fileNames[i])) opened = true;
    if (!opened) return FALSE;
  } else if (!ProcessShellCommand(commandLine)) {
    return FALSE;
  }

  BYTE* data = nullptr;
  UINT bytes = 0;
  bool placed = false;
  if (GetProfileBinary("MainWindow", "Placement", &data, &bytes)) {
    std::unique_ptr<BYTE[]> owned(data);
    // A value too short to be a placement is ignored, as a minimised one is.
    WINDOWPLACEMENT placement{};
    if (bytes >= sizeof placement) {
      std::memcpy(&placement, data, sizeof placement);
      if (placement.showCmd != SW_SHOWMINIMIZED) {
        placement.length = sizeof placement;
        if (m_nCmdShow != SW_SHOWNORMAL) placement.showCmd = static_cast<UINT>(m_nCmdShow);
        placed = frame->SetWindowPlacement(&placement) != FALSE;
      }
    }
  }
  if (!placed) frame->ShowWindow(m_nCmdShow == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : m_nCmdShow);
  frame->UpdateWindow();

  if (commandLine.m_nShellCommand == CCommandLineInfo::FileNothing) {
    if (m_nWindowAtStartUp == 0)
      frame->SendMessage(WM_COMMAND, ID_FILE_NEW_DRAWING);
    else if (m_nWindowAtStartUp == 1)
      frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  }

  m_pLibraryDoc = OpenHiddenPaletteDocument(m_pLibraryTemplate);
  m_pLayersDoc = OpenHiddenPaletteDocument(m_pLayersTemplate);
  return TRUE;
}

void CVellaraApp::RegisterFileTypes() {
  const UINT openAndPrint = kRegisterOpen | kRegisterPrint;
  RegisterDocumentFileTypes(m_pDrawingTemplate, 1, openAndPrint, m_strSingleInstanceName);
  RegisterDocumentFileTypesFromString(IDR_KVD_TYPE, 1, openAndPrint, m_strSingleInstanceName);
  RegisterDocumentFileTypesFromString(IDR_STATIONERY_TYPE, 3, openAndPrint, m_strSingleInstanceName);
  RegisterDocumentFileTypes(m_pSymbolLibraryTemplate, 2, kRegisterOpen, m_strSingleInstanceName);
  GetClassesStore().Commit();
}

CDocument* CVellaraApp::OpenHiddenPaletteDocument(CSingleDocTemplate* docTemplate) {
  CDocument* doc = docTemplate->OpenDocumentFile(nullptr, FALSE);
  if (!doc) return nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = pos ? doc->GetNextView(pos) : nullptr;
  if (CFrameWnd* paletteFrame = view ? view->GetParentFrame() : nullptr) {
    paletteFrame->SetOwner(m_pMainWnd);
    ::SetWindowLongPtr(paletteFrame->m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_pMainWnd->m_hWnd));
  }
  return doc;
}

int CVellaraApp::ExitInstance() {
  m_instance.Release();
  if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusToken = 0;
  return CWinApp::ExitInstance();
}

BOOL CVellaraApp::OnIdle(LONG count) {
  const BOOL more = CWinApp::OnIdle(count);
  if (count == 1)
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
      CCmdUIBatch batch;
      frame->IdleUpdate();
    }
  return more;
}

bool CVellaraApp::CheckMemory() {
  MEMORYSTATUS memory{};
  GlobalMemoryStatus(&memory);
  return CheckMemoryFigures(QueryFreeSystemResources(), memory);
}

CString CVellaraApp::GetNextUntitledTitle() {
  CString untitled, title;
  untitled.LoadString(AFX_IDS_UNTITLED);
  title.Format("%s-%d", static_cast<LPCTSTR>(untitled), ++m_nUntitledCount);
  return title;
}

bool CVellaraApp::GetPrinterDeviceDefaults(HGLOBAL& devMode, HGLOBAL& devNames) {
  PRINTDLGA pd{};
  if (!CWinApp::GetPrinterDeviceDefaults(&pd)) return false;
  devMode = pd.hDevMode;
  devNames = pd.hDevNames;
  return devMode && devNames;
}

bool CVellaraApp::IsOpenDrawing(CDocument* doc) const {
  if (!m_pDrawingTemplate || !doc) return false;
  for (POSITION pos = m_pDrawingTemplate->GetFirstDocPosition(); pos;)
    if (m_pDrawingTemplate->GetNextDoc(pos) == doc) return true;
  return false;
}

bool CVellaraApp::HasOpenDocuments() const {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (GetNextDocTemplate(pos)->GetFirstDocPosition()) return true;
  return false;
}

void CVellaraApp::PickUpAttributes(CKVShape* shape) {
  if (!shape) return;
  PickedAttributes& picked = m_pickedAttributes;
  if (DYNAMIC_DOWNCAST(CKVGroupShape, shape)) {
    picked.PickUpFromGroup();
  } else {
    picked.PickUpFillAndPen(shape->GetFillModel(), shape->GetPenModel());
    if (shape->IsParallel()) picked.PickUpParallelFill(shape->GetParallelAttr().fill);
  }
  CStringArray fields;
  shape->GetInfoFieldArray(fields);
  for (int i = 0; i < PickedAttributes::kInfoCount; ++i) picked.info[i] = i < fields.GetSize() ? fields[i] : CString();
}

std::vector<BYTE> CVellaraApp::MakeForwardedCommandLine() const {
  // The running instance has a folder of its own: names reach it absolute.
  std::u16string line;
  const char* program = m_argc > 0 ? m_argv[0] : "vellara";
  line += QuoteCommandLineProgram(CStringToWide(AfxFullPath(ProgramFileName(program)), CP_ACP).GetString());
  for (int i = 1; i < m_argc; ++i) {
    const CString arg = ProgramFileName(m_argv[i]);
    const bool isSwitch = arg.GetLength() > 1 && arg[0] == '-';
    const CString text = isSwitch ? arg : AfxFullPath(arg);
    line += u' ';
    line += QuoteCommandLineArgument(CStringToWide(text, CP_ACP).GetString());
  }
  line.push_back(u'\0');
  return MakeCopyDataPayload(kCommandLineData, line.data(), static_cast<DWORD>(line.size() * sizeof(char16_t)));
}

LRESULT CVellaraApp::OnForwardedCommandLine(const CopyDataPayload& payload) {
  CWnd* main = m_pMainWnd;
  if (!main || !::IsWindow(main->m_hWnd)) return 0;
  if (main->IsIconic()) main->ShowWindow(SW_RESTORE);
  if (CWnd* popup = main->GetLastActivePopup()) popup->SetForegroundWindow();
  COPYDATASTRUCT data{};
  data.dwData = payload.dwData;
  data.cbData = static_cast<DWORD>(payload.data.size());
  data.lpData = const_cast<BYTE*>(payload.data.data());
  return main->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

void CVellaraApp::OnFileNewDrawing() {
  if (m_pDrawingTemplate) m_pDrawingTemplate->OpenDocumentFile(nullptr);
}
