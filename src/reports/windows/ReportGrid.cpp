/*
 * Works out the geometry and text that a report's windows and its export draw on; nothing here
 * keeps state, each function reads the report or row it is given. A caller finds the criteria row
 * above its first row, then hands that row to IsResultCell and TextSpan for the rows below it.
 * ColumnEdges turns the span's column numbers into coordinates.
 */
#include "reports/windows/ReportGrid.h"

#include <algorithm>

#include "reports/KVReport.h"

namespace report_grid {

// Two held values can still be added in an int: 2 * 0x3FFFFFFF is 0x7FFFFFFE.
int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kMaxExtent, kMaxExtent)); }

int CriteriaIndexAbove(const CKVReport& report, int row) {
  // A row past the end is brought back to the count, so the scan starts at the last row; row 0
  // starts at -1 and finds nothing.
  for (int i = std::min<int>(row, static_cast<int>(report.m_rows.GetSize())) - 1; i >= 0; --i)
    if (report.m_rows[i]->m_nKind == CKVReportRow::kindCriteria) return i;
  return -1;
}

const CKVReportRow* CriteriaAbove(const CKVReport& report, int row) {
  const int i = CriteriaIndexAbove(report, row);
  return i < 0 ? nullptr : report.m_rows[i];
}

bool IsResultCell(const CKVReportRow& row, const CKVReportRow* criteria, int column) {
  return row.m_nKind == CKVReportRow::kindResult && criteria && column >= 0 && column < kColumns &&
         criteria->m_cellFlags[column] == CKVReportRow::roleResults;
}

void TextSpan(const CKVReportRow& row, const CKVReportRow* criteria, int column, int& first, int& last) {
  // A centred text in column 2, with 1 and 3 empty and 0 and 4 filled, ends with first 1 and last
  // 3.
  first = last = column;
  const BYTE justification = row.m_cellBytes[column];
  auto free = [&](int c) { return row.m_cells[c].IsEmpty() && !IsResultCell(row, criteria, c); };
  if (justification == CKVReportRow::justifyCentre || justification == CKVReportRow::justifyRight)
    while (first > 0 && free(first - 1)) --first;
  if (justification != CKVReportRow::justifyRight)
    while (last < kColumns - 1 && free(last + 1)) ++last;
}

UINT CellTextFormat(BYTE justification) {
  const UINT align = justification == CKVReportRow::justifyCentre ? DT_CENTER
                     : justification == CKVReportRow::justifyRight ? DT_RIGHT
                                                                    : DT_LEFT;
  return align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
}

void ColumnEdges(const CKVReport& report, int origin, int (&edges)[kColumns + 1]) {
  std::int64_t x = origin;
  for (int c = 0; c < kColumns; ++c) {
    edges[c] = Clamp(x);
    // A negative width counts as 0, so the edges never run backwards.
    x += std::clamp<LONG>(report.m_columnWidths[c], 0, CKVReport::kMaxColumnWidth);
  }
  edges[kColumns] = Clamp(x);
}

LOGFONTA ShownFont(const CKVReport& report) {
  LOGFONTA font = report.m_font;
  // A height of -16 becomes -12; the sign is kept.
  font.lfHeight = MulDiv(font.lfHeight, 72, 96);
  return font;
}

std::string ExportText(const CKVReport& report) {
  // One pass over the rows: a large report's rows and texts do not stay in the cache for a
  // second one, and the text growing costs less than visiting them twice.
  std::string text;
  // 48 bytes a row is only a starting size; longer rows make the string grow.
  text.reserve(static_cast<std::size_t>(report.m_rows.GetSize()) * 48);
  for (INT_PTR r = 0; r < report.m_rows.GetSize(); ++r) {
    const CKVReportRow& row = *report.m_rows[r];
    if (row.m_nKind == CKVReportRow::kindCriteria) continue;
    for (int c = 0; c < kColumns; ++c) {
      if (c) text += '\t';
      const CString& cell = row.m_cells[c];
      const char* bytes = cell.GetString();
      // Where this cell starts in the text, so that the mending below leaves the separators
      // already written alone.
      const std::size_t length = static_cast<std::size_t>(cell.GetLength()), at = text.size();
      text.append(bytes, length);
      // A plain look for the rare tab or line break first (the compiler does it many bytes at
      // a time), the mending only where one is found.
      bool breaks = false;
      for (std::size_t i = 0; i < length; ++i) breaks |= bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n';
      if (breaks)
        for (std::size_t i = at; i < text.size(); ++i)
          if (text[i] == '\t' || text[i] == '\r' || text[i] == '\n') text[i] = ' ';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace report_grid
