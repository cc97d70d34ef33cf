#include "reports/KVReport.h"

#include <charconv>
#include <memory>
#include <unordered_set>
#include <vector>

#include "dimensions/DimUnit.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"
#include "reports/CloneDlgs.h"
#include "resources/ReportsIds.h"
#include "shapes/KVShape.h"

IMPLEMENT_SERIAL(CKVReportRow, CObject, 1)
IMPLEMENT_SERIAL(CKVReport, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

// Makes the identities of the reports of one run differ even when made in one tick.
LONG g_nReportsMade = 0;

// The row whose Serialize read it last: a row the archive hands back without reading it is a
// reference to one read before, which has an owner already.
thread_local const CKVReportRow* t_pRowRead = nullptr;

// The least a stored row takes: a class reference, kind, function and six two-byte fields
// (roles, or empty texts with their justifications).
constexpr ULONGLONG kLeastRowBytes = 2 + 2 + 2 + 2 * CKVReportRow::kCells;

[[noreturn]] void ThrowBadIndex(const CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

LOGFONTA NewReportFont() {
  LOGFONTA font{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfHeight -= 2;
  return font;
}

// Asks how a spreadsheet shall see fractional lengths and sets `units` to the choice; false
// on Cancel. Other units ask nothing.
bool AskCloneUnits(CDimUnit& units) {
  if (units.m_kind == CDimUnit::kFractionalInches) {
    CCloneUnitsDlg dlg;
    if (dlg.DoModal() != IDOK) return false;
    if (dlg.m_nChoice == CCloneUnitsDlg::useDecimal) units.SetFor(CDimUnit::kUnitDecimalInches, 72);
  } else if (units.m_kind == CDimUnit::kFeetFractionalInches) {
    CCloneFtInUnitDlg dlg;
    if (dlg.DoModal() != IDOK) return false;
    if (dlg.m_nChoice == CCloneFtInUnitDlg::useDecimalInches)
      units.SetFor(CDimUnit::kUnitDecimalInches, 72);
    else if (dlg.m_nChoice == CCloneFtInUnitDlg::useDecimalFeet)
      units.SetFor(CDimUnit::kUnitDecimalFeet, 72);
  }
  return true;
}

using Measure = double (CKVShape::*)(const LongRatio&);

// The measure a function sums, or null.
Measure MeasureOf(SHORT function) {
  switch (function) {
    case CKVReportRow::fnArea: return &CKVShape::GetAreaValue;
    case CKVReportRow::fnHeight: return &CKVShape::GetHeight;
    case CKVReportRow::fnLength: return &CKVShape::GetLength;
    case CKVReportRow::fnPerimeter: return &CKVShape::GetPerimeter;
    case CKVReportRow::fnWidth: return &CKVShape::GetWidth;
    case CKVReportRow::fnExtentWidth: return &CKVShape::GetExtentWidth;
    case CKVReportRow::fnExtentHeight: return &CKVShape::GetExtentHeight;
    default: return nullptr;
  }
}

bool IsTotal(SHORT function) { return function >= CKVReportRow::fnTotalName && function <= CKVReportRow::fnTotalLast; }

// One result row's figure while the shapes go by.
struct RowSum {
  CKVReportRow* row;
  Measure measure;
  bool counts;
  long long count = 0;
  long long total = 0;  // a 32-bit sum would turn large totals negative
  double sum = 0;
};

// The result rows of one criteria row: their figures over every top-level shape of every
// layer, hidden ones too, each measured at its own layer's scale, written into the result
// columns.
void CalculateGroup(CVellaraDoc& doc, const CKVReportRow& criteria, const std::vector<CKVReportRow*>& results,
                    const CDimUnit& units, bool spreadsheet) {
  std::vector<int> resultColumns;
  for (int c = 0; c < CKVReportRow::kCells; ++c)
    if (criteria.m_cellFlags[c] == CKVReportRow::roleResults) resultColumns.push_back(c);
  if (resultColumns.empty() || results.empty()) return;

  std::vector<RowSum> sums;
  sums.reserve(results.size());
  bool walk = false;
  for (CKVReportRow* row : results) {
    const SHORT function = row->m_nFunction;
    sums.push_back({row, MeasureOf(function), function == CKVReportRow::fnCount || IsTotal(function)});
    walk = walk || sums.back().measure || sums.back().counts;
  }
  if (walk) {
    for (int l = 0; l < doc.GetLayerCount(); ++l) {
      const CLayer* layer = doc.GetLayer(l);
      const LongRatio scale = doc.GetScale(layer->m_nScaleIndex);
      const INT_PTR count = layer->m_shapes.GetSize();
      for (INT_PTR s = 0; s < count; ++s) {
        CKVShape* shape = layer->m_shapes[s];
        for (RowSum& sum : sums) {
          if (!sum.measure && !sum.counts) continue;
          if (!shape->MatchesCriteria(criteria.m_cellFlags, sum.row->m_cells)) continue;
          if (sum.measure) {
            sum.sum += (shape->*sum.measure)(scale);
          } else if (sum.row->m_nFunction == CKVReportRow::fnCount) {
            ++sum.count;
          } else {
            sum.total += shape->GetFieldNumber(sum.row->m_nFunction);
          }
        }
      }
    }
  }

  // A count or total as its digits (the same as "%lld", without the formatter's cost for a
  // report of many result rows).
  auto digits = [](long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return CString(buffer, static_cast<int>(end - buffer));
  };
  for (const RowSum& sum : sums) {
    CString text;
    const SHORT function = sum.row->m_nFunction;
    if (function == CKVReportRow::fnCount) {
      text = digits(sum.count);
    } else if (IsTotal(function)) {
      text = digits(sum.total);
    } else if (function == CKVReportRow::fnArea) {
      text = units.FormatArea(sum.sum);
      if (spreadsheet) {
        // The number alone: the unit and its superscript mark go.
        const int space = text.ReverseFind(' ');
        text = space < 0 ? CString() : text.Left(space);
      }
    } else if (sum.measure) {
      text = units.FormatLength(sum.sum, spreadsheet);
    }
    for (int c : resultColumns) sum.row->m_cells[c] = text;
  }
}

}  // namespace

// ---- CKVReportRow ----

void CKVReportRow::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nKind << m_nFunction;
    if (m_nKind == kindCriteria) {
      for (SHORT role : m_cellFlags) ar << role;
    } else {
      for (int c = 0; c < kCells; ++c) ar << m_cells[c] << m_cellBytes[c];
    }
    return;
  }
  CKVReportRow read;
  ar >> read.m_nKind >> read.m_nFunction;
  if (read.m_nKind == kindCriteria) {
    for (SHORT& role : read.m_cellFlags) ar >> role;
  } else {
    for (int c = 0; c < kCells; ++c) ar >> read.m_cells[c] >> read.m_cellBytes[c];
  }
  m_nKind = read.m_nKind;
  m_nFunction = read.m_nFunction;
  for (int c = 0; c < kCells; ++c) {
    m_cellFlags[c] = read.m_cellFlags[c];
    m_cellBytes[c] = read.m_cellBytes[c];
    m_cells[c] = read.m_cells[c];
  }
  t_pRowRead = this;
}

// ---- CKVReport ----

LONG CKVReport::MakeLinkId() { return static_cast<LONG>(::GetTickCount() + static_cast<DWORD>(g_nReportsMade++)); }

CKVReport::CKVReport(bool withRows) : m_font(NewReportFont()), m_nLinkId(MakeLinkId()) {
  for (LONG& width : m_columnWidths) width = kNewColumnWidth;
  if (withRows)
    for (int i = 0; i < kNewRows; ++i) m_rows.Add(new CKVReportRow);
}

CKVReport::~CKVReport() {
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) delete m_rows[i];
}

void CKVReport::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strLinkName << m_nLinkMode << m_nLinkValue << m_strName;
    for (LONG width : m_columnWidths) ar << width;
    ar.Write(&m_font, sizeof m_font);
    ar << m_nLinkId;
    ar.WriteCount(static_cast<DWORD_PTR>(m_rows.GetSize()));
    for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) ar.WriteObject(m_rows[i]);
    return;
  }

  CString linkName, name;
  LONG linkMode = 0, linkValue = 0, linkId = m_nLinkId;
  LONG widths[kColumns];
  LOGFONTA font;
  ar >> linkName >> linkMode >> linkValue >> name;
  for (LONG& width : widths) {
    ar >> width;
    if (width < 0 || width > kMaxColumnWidth) ThrowBadIndex(ar);
  }
  ar.Read(&font, sizeof font);
  font.lfFaceName[LF_FACESIZE - 1] = '\0';
  // Schema 1 has no identity; a report read without its class record has.
  const UINT schema = ar.GetObjectSchema();
  if (schema == static_cast<UINT>(-1) || schema > 1) ar >> linkId;

  const DWORD_PTR count = ar.ReadCount();
  if (count > ArchiveBytesLeft(ar) / kLeastRowBytes) ThrowBadIndex(ar);
  std::vector<std::unique_ptr<CKVReportRow>> rows;
  for (DWORD_PTR n = 0; n < count; ++n) {
    t_pRowRead = nullptr;
    auto* row = static_cast<CKVReportRow*>(ar.ReadObject(RUNTIME_CLASS(CKVReportRow)));
    if (!row || row != t_pRowRead) ThrowBadIndex(ar);
    rows.emplace_back(row);
  }

  m_strLinkName = linkName;
  m_nLinkMode = linkMode;
  m_nLinkValue = linkValue;
  m_strName = name;
  for (int c = 0; c < kColumns; ++c) m_columnWidths[c] = widths[c];
  m_font = font;
  m_nLinkId = linkId;
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) delete m_rows[i];
  m_rows.RemoveAll();
  for (auto& row : rows) m_rows.Add(row.release());
}

bool CKVReport::Calculate(CVellaraDoc* doc, bool spreadsheet) {
  if (!doc) return true;
  // Results carry their unit marks whatever the document hides.
  CDimUnit units = doc->GetDimUnit();
  units.m_hideMetricUnits = false;
  if (spreadsheet && !AskCloneUnits(units)) return false;

  const CKVReportRow* criteria = nullptr;
  std::vector<CKVReportRow*> results;
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) {
    CKVReportRow* row = m_rows[i];
    if (row->m_nKind == CKVReportRow::kindCriteria) {
      if (criteria) CalculateGroup(*doc, *criteria, results, units, spreadsheet);
      criteria = row;
      results.clear();
    } else if (row->m_nKind == CKVReportRow::kindResult && criteria) {
      results.push_back(row);
    }
  }
  if (criteria) CalculateGroup(*doc, *criteria, results, units, spreadsheet);
  return true;
}

void CKVReport::BreakLink() {
  m_nLinkMode = linkNone;
  m_strLinkName.Empty();
  m_nLinkValue = 0;
}

void MakeReportLinkIdsUnique(const CTypedPtrArray<CObArray, CKVReport*>& reports) {
  std::unordered_set<LONG> taken;
  for (INT_PTR i = 0; i < reports.GetSize(); ++i) {
    CKVReport* report = reports[i];
    while (!taken.insert(report->m_nLinkId).second) report->m_nLinkId = CKVReport::MakeLinkId();
  }
}

// ---- captions ----

CString GetReportFunctionCaption(const CVellaraDoc& doc, SHORT function) {
  CString caption;
  if (function >= CKVReportRow::fnArea && function < CKVReportRow::fnTotalName) {
    caption.LoadString(IDS_REPORT_FUNCTION_FIRST + static_cast<UINT>(function - 1));
  } else if (IsTotal(function)) {
    CString format, field;
    format.LoadString(IDS_REPORT_TOTAL);
    if (function == CKVReportRow::fnTotalName)
      field.LoadString(IDS_REPORT_ROLE_NAME);
    else
      field = doc.m_fieldNames[function - CKVReportRow::fnTotalName];
    caption.Format(format.GetString(), field.GetString());
  }
  return caption;
}

CString GetReportRoleCaption(const CVellaraDoc& doc, SHORT role) {
  CString caption;
  if (role > CKVReportRow::roleName && role <= CKVReportRow::roleLastField) {
    caption = doc.m_fieldNames[role - CKVReportRow::roleName];
  } else {
    const UINT id = role == CKVReportRow::roleUndefined      ? IDS_REPORT_ROLE_UNDEFINED
                    : role == CKVReportRow::roleName         ? IDS_REPORT_ROLE_NAME
                    : role == CKVReportRow::roleFunctionName ? IDS_REPORT_ROLE_FUNCTION
                    : role == CKVReportRow::roleResults      ? IDS_REPORT_ROLE_RESULTS
                                                             : 0;
    if (id) caption.LoadString(id);
  }
  return caption;
}
