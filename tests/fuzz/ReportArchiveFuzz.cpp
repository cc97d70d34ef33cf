// Fuzz target of the report's archive form. The first byte chooses how the rest is read (bit
// 0: as an object with its class record, else through Serialize of a report made without
// rows) and, with the bits above, the units of the drawing it is calculated over and the
// answer to the units question. A report that reads is calculated in spreadsheet mode and
// without it over a small fixed drawing of every shape kind with information fields on two
// layers at different scales, then stored, read back and stored again to the same bytes.
// It is then shown in a report editor and a preview: both painted into a bitmap, Tab walked
// from every editable cell, the printing paginated for three page heights and its pages
// drawn, and the text export checked for one line a row and five tabs a line.

#include <cstdint>
#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../bench/MixedShapes.h"
#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "document/Layer.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/PrintDialog.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "reports/windows/ReportEditView.h"
#include "reports/windows/ReportFrames.h"
#include "reports/windows/ReportGrid.h"
#include "reports/windows/ReportPreView.h"
#include "resources/AppIds.h"
#include "resources/ProgramResources.h"
#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "reports/KVReport.h"
#include "resources/ReportsIds.h"
#include "shapes/KVGroupShape.h"
#include "support/ArchiveBytes.h"

namespace {

constexpr LONG kUnits[3] = {0x404, 0x403, 1};  // feet and fractional inches, fractional inches, centimetres
int g_nChoice = 0;

// Every shape kind in turn, with information fields some criteria can meet, a group and a
// turned shape among them.
// The documents live as long as the process: destroyed at its exit they would outlive the
// tables they are entered in.
CVellaraDoc& FixedDocument(int units) {
  static CVellaraDoc* docs[3];
  CVellaraDoc*& doc = docs[units];
  if (doc) return *doc;
  doc = new CVellaraDoc;
  ScaleUnitsSettings settings;
  settings.unitsCode = kUnits[units];
  settings.places = 2;
  doc->SetScaleAndUnits(settings);
  const char* names[] = {"Door", "door", "Window", "", "\x83\x41"};
  const char* numbers[] = {"12", " 3 ", "12a", "2147483647", ""};
  for (int l = 0; l < 2; ++l) {
    auto* layer = new CLayer;
    layer->m_nScaleIndex = 4 + l;
    layer->m_bHidden = l == 1;
    doc->m_layers.Add(layer);
    for (int i = 0; i < 16; ++i) {
      CKVShape* shape = MakeMixedShape(i + 8 * l);
      shape->SetInfoFields(names[i % 5], numbers[i % 5], numbers[(i + 1) % 5], "x", "");
      if (i == 9) shape->Rotate(Fixed(30), CKVShape::pivotExtentCentre, LongPoint());
      layer->m_shapes.Add(shape);
    }
  }
  CObList members;
  members.AddTail(MakeMixedShape(1));
  members.AddTail(MakeMixedShape(2));
  auto* group = new CKVGroupShape(members);
  group->SetInfoFields("Door", "5", "", "", "");
  doc->GetLayer(0)->m_shapes.Add(group);
  doc->m_nActiveLayer = 0;
  return *doc;
}

CMDIFrameWnd* g_pMain = nullptr;

template <class View>
View* OpenFrame(CVellaraDoc& doc, CRuntimeClass* frameClass, CRuntimeClass* viewClass) {
  CCreateContext context;
  context.m_pNewViewClass = viewClass;
  context.m_pCurrentDoc = &doc;
  auto* frame = dynamic_cast<CFrameWnd*>(frameClass->CreateObject());
  if (!frame || !frame->LoadFrame(IDR_VIEW_TEMPLATE, WS_OVERLAPPEDWINDOW, g_pMain, &context)) std::abort();
  frame->InitialUpdateFrame(&doc, FALSE);
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  frame->MoveWindow(0, 0, 640, 400, TRUE);
  auto* view = dynamic_cast<View*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
  if (!view) std::abort();
  return view;
}

void PaintInto(CView& view, int width, int height) {
  CClientDC screen(&view);
  CDC dc;
  CBitmap bitmap;
  dc.CreateCompatibleDC(&screen);
  bitmap.CreateCompatibleBitmap(&screen, width, height);
  CBitmap* old = dc.SelectObject(&bitmap);
  view.OnPrepareDC(&dc);
  view.OnDraw(&dc);
  dc.SelectObject(old);
}

// The report in the windows that show it, as a user would open them.
void ShowInWindows(CVellaraDoc& doc, CKVReport& report) {
  doc.m_bAutoDelete = FALSE;  // the drawing outlives its last window here
  doc.m_reports.Add(&report);
  doc.m_pCurrentReport = &report;
  auto* editor = OpenFrame<CReportEditView>(doc, RUNTIME_CLASS(CReportEditFrame), RUNTIME_CLASS(CReportEditView));
  PaintInto(*editor, 1600, 1000);
  const int rows = static_cast<int>(report.m_rows.GetSize());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < report_grid::kColumns; ++c) {
      if (!editor->IsEditable(r, c)) continue;
      editor->EditCell(r, c);
      editor->MoveToNextCell();
      // Tab ends on an editable cell (possibly the same one).
      if (!editor->GetCellEditor() || !editor->IsEditable(editor->EditRow(), editor->EditColumn())) std::abort();
    }
  auto* preview = OpenFrame<CReportPreView>(doc, RUNTIME_CLASS(CReportPreFrame), RUNTIME_CLASS(CReportPreView));
  PaintInto(*preview, 1600, 1000);
  for (int height : {1, 400, 3150}) {
    CClientDC screen(preview);
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, 64, height);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    preview->OnBeginPrinting(&dc, &info);
    const int perPage = CReportPreView::RowsPerPage(preview->GetRowHeight(), dc.GetDeviceCaps(VERTRES), dc.GetDeviceCaps(LOGPIXELSY));
    const int pages = CReportPreView::PageCount(rows, perPage);
    if (preview->GetRowsPerPage() != perPage || info.GetMaxPage() != static_cast<UINT>(std::min(pages, 0xFFFF))) std::abort();
    for (UINT page : {1u, static_cast<UINT>(pages)}) {
      info.m_nCurPage = page;
      const int saved = dc.SaveDC();
      preview->OnPrepareDC(&dc, &info);
      preview->OnDraw(&dc);
      dc.RestoreDC(saved);
    }
    dc.SelectObject(old);
  }
  // Both windows close as the report leaves the drawing, without asking to save.
  doc.SetModifiedFlag(FALSE);
  doc.RemoveReport(static_cast<int>(doc.m_reports.GetSize()) - 1);
  PlatformPumpUntilIdle();

  const std::string text = report_grid::ExportText(report);
  std::size_t lines = 0, tabs = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') ++tabs;
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      if (text[i] == '\r' || i == 0 || text[i - 1] != '\r') std::abort();  // a line break only as CR LF
      ++lines;
    }
  }
  std::size_t shown = 0;
  for (int r = 0; r < rows; ++r) shown += report.m_rows[r]->m_nKind != CKVReportRow::kindCriteria;
  if (lines != shown || tabs != 5 * shown) std::abort();
}

std::vector<BYTE> Stored(CKVReport& report) {
  return StoreBytes([&](CArchive& ar) { report.Serialize(ar); });
}

std::vector<FuzzBytes> MakeSeeds() {
  CKVReport report(false);
  report.m_strName = "Doors";
  report.m_nLinkMode = CKVReport::linkAll;
  report.m_columnWidths[1] = 0;
  auto add = [&](SHORT kind, SHORT function) {
    auto* row = new CKVReportRow;
    row->m_nKind = kind;
    row->m_nFunction = function;
    report.m_rows.Add(row);
    return row;
  };
  add(CKVReportRow::kindText, 0)->m_cells[0] = "Doors";
  CKVReportRow* criteria = add(CKVReportRow::kindCriteria, 0);
  const SHORT roles[6] = {1, 2, 0, 6, 0, 128};
  for (int c = 0; c < 6; ++c) criteria->m_cellFlags[c] = roles[c];
  for (SHORT function = 1; function <= 14; ++function) add(CKVReportRow::kindResult, function)->m_cells[0] = "door";
  std::vector<FuzzBytes> seeds;
  seeds.push_back(FuzzSeed(0, Stored(report)));
  seeds.push_back(FuzzSeed(3, StoreBytes([&](CArchive& ar) { ar.WriteObject(&report); })));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WatchFuzzAllocations();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int qtArgc = 1;
  static char name[] = "fuzz_report_archive";
  static char* qtArgv[] = {name, nullptr};
  new QApplication(qtArgc, qtArgv);
  RegisterProgramResources();
  g_pMain = new CMDIFrameWnd;
  if (!g_pMain->Create(nullptr, "Vellara", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600))) std::abort();
  PlatformSetModalResponder([](const PlatformModalRequest& request) -> INT_PTR {
    if (request.hwnd && g_nChoice < 3)
      SendDlgItemMessage(request.hwnd, IDC_CLONE_CHOICE_FIRST + g_nChoice, BM_CLICK, 0, 0);
    return g_nChoice < 3 ? IDOK : IDCANCEL;
  });
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::vector<BYTE> bytes(data + 1, data + size);
  ResetFuzzAllocations();
  std::unique_ptr<CKVReport> report;
  try {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    if (mode & 1) {
      report.reset(static_cast<CKVReport*>(ar.ReadObject(RUNTIME_CLASS(CKVReport))));
    } else {
      report = std::make_unique<CKVReport>(false);
      report->Serialize(ar);
    }
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  // Nothing is reserved from a count: what the input holds bounds what is made.
  CheckFuzzAllocations((1 << 16) + 4 * size, "report read");
  if (!report) return 0;

  CVellaraDoc& doc = FixedDocument((mode >> 1) % 3);
  g_nChoice = (mode >> 3) % 4;
  report->Calculate(&doc, true);
  report->Calculate(&doc, false);

  const std::vector<BYTE> first = Stored(*report);
  CKVReport again(false);
  try {
    LoadBytes(first, [&](CArchive& ar) { again.Serialize(ar); });
  } catch (CException*) {
    std::abort();
  }
  if (Stored(again) != first) std::abort();
  ShowInWindows(doc, *report);
  return 0;
}
