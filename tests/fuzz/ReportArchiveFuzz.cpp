// Fuzz target of the report's archive form. The first byte chooses how the rest is read (bit
// 0: as an object with its class record, else through Serialize of a report made without
// rows) and, with the bits above, the units of the drawing it is calculated over and the
// answer to the units question. A report that reads is calculated in spreadsheet mode and
// without it over a small fixed drawing of every shape kind with information fields on two
// layers at different scales, then stored, read back and stored again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../bench/MixedShapes.h"
#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "document/Layer.h"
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
  return 0;
}
