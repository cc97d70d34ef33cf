#pragma once
// What the report editor and the preview share about laying a report out: which criteria row
// rules a row, which cells are result cells, how far a cell's text spreads over its empty
// neighbours, the text format of a cell, the font both derive from the report's, and the
// tab-separated text of an export.

#include <cstdint>
#include <string>

#include "platform/base/String.h"
#include "platform/gdi/GdiTypes.h"

class CKVReport;
class CKVReportRow;

namespace report_grid {

constexpr int kColumns = 6;
// Grid and preview sizes are held here, so that no row count or font size read from a file
// can overflow a coordinate.
constexpr std::int64_t kMaxExtent = 0x3FFFFFFF;

int Clamp(std::int64_t v);

// The nearest criteria row above row `row` (not the row itself); null when there is none.
const CKVReportRow* CriteriaAbove(const CKVReport& report, int row);
// Index of that row, -1 when there is none.
int CriteriaIndexAbove(const CKVReport& report, int row);
// A result row's cell whose column the criteria row gives the results role.
bool IsResultCell(const CKVReportRow& row, const CKVReportRow* criteria, int column);
// The columns a non-empty text of `column` is drawn over: empty neighbours of the row that
// are not result cells, to the left for centred and right-aligned text, to the right for
// left-aligned and centred text.
void TextSpan(const CKVReportRow& row, const CKVReportRow* criteria, int column, int& first, int& last);
// DrawText's format for a cell: one line, vertically centred, an ellipsis at the end, aligned
// by the cell's justification.
UINT CellTextFormat(BYTE justification);
// Left edge of each column and the right edge of the last one, from `origin`.
void ColumnEdges(const CKVReport& report, int origin, int (&edges)[kColumns + 1]);
// The report's font at the size the windows show it: its height scaled by 72 / 96.
LOGFONTA ShownFont(const CKVReport& report);
// Every row but the criteria rows: the six cell texts separated by tabs, then CR LF. A tab,
// CR or LF inside a cell goes out as one blank, so that it cannot shift the columns or rows.
std::string ExportText(const CKVReport& report);

}  // namespace report_grid
