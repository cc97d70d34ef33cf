/*
 * Shows the document's current report as rows of text and prints it with the same drawing code.
 * Open picks the report, Measure derives the font, row height and scroll sizes from it, and OnDraw
 * places each row at its index times the row height. For printing, OnBeginPrinting fixes the rows
 * a page, OnPrepareDC then shifts the origin for each page, and OnDraw picks that page's rows. The
 * view only borrows the report pointer, so OnUpdate has to drop it or look it up again when the
 * document's reports change.
 */
#include "reports/windows/ReportPreView.h"

#include <algorithm>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/PrintDialog.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"
#include "reports/KVReport.h"
#include "reports/windows/ReportFrames.h"
#include "reports/windows/ReportGrid.h"
#include "resources/AppIds.h"
#include "resources/PlatformIds.h"
#include "resources/ReportWindowsIds.h"

using report_grid::kColumns;

IMPLEMENT_DYNCREATE(CReportPreView, CScrollView)

BEGIN_MESSAGE_MAP(CReportPreView, CScrollView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND_REPLACE, OnUpdateDisabled)
END_MESSAGE_MAP()

CReportPreView::CReportPreView() = default;
CReportPreView::~CReportPreView() = default;

// Null when the view has no document or one of another class; Open and OnUpdate check for it.
CVellaraDoc* CReportPreView::GetDocument() const { return dynamic_cast<CVellaraDoc*>(m_pDocument); }

CScrollBar* CReportPreView::GetScrollBarCtrl(int bar) const {
  auto* frame = dynamic_cast<CReportFrameBase*>(GetParentFrame());
  return frame ? frame->GetScrollBar(bar) : nullptr;
}

void CReportPreView::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

void CReportPreView::OnInitialUpdate() {
  // The report is picked before the base class runs, so that an update with hint 0 coming from
  // there finds it and does not open it again.
  Open();
  CScrollView::OnInitialUpdate();
}

void CReportPreView::Open() {
  CVellaraDoc* doc = GetDocument();
  m_pReport = doc ? doc->m_pCurrentReport : nullptr;
  SetTitle();
  Measure();
  if (m_pReport) m_pReport->Calculate(doc, false);
}

void CReportPreView::SetTitle() {
  CFrameWnd* frame = GetParentFrame();
  // Without a report the old title stays.
  if (!frame || !m_pReport) return;
  CString format, title;
  format.LoadString(IDS_REPORT_PRINT_TITLE);
  title.Format(format, static_cast<LPCTSTR>(m_pReport->m_strName));
  frame->SetWindowText(title);
}

void CReportPreView::Measure() {
  CSize total(0, 0);
  if (m_pReport) {
    const LOGFONTA font = report_grid::ShownFont(*m_pReport);
    // The font object must be empty before it takes a new font. Deleting is possible here because
    // OnDraw and the lines below put the old font back into their device context.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&font);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    // One unit is added below the text, and the height is at least 1.
    m_nRowHeight = std::max<int>(1, metrics.tmHeight + 1);
    int edges[kColumns + 1];
    report_grid::ColumnEdges(*m_pReport, 0, edges);
    // The product is taken in 64 bits before it is held. 100 rows of 13 units give a height of
    // 1300, a page step of 130 and a line step of 13.
    total = CSize(edges[kColumns], report_grid::Clamp(static_cast<std::int64_t>(m_pReport->m_rows.GetSize()) * m_nRowHeight));
  }
  SetScrollSizes(MM_TEXT, total, CSize(std::max<LONG>(1, total.cx / 10), std::max<LONG>(1, total.cy / 10)),
                 CSize(16, m_nRowHeight));
}

void CReportPreView::Refresh() {
  Measure();
  if (m_pReport) m_pReport->Calculate(GetDocument(), false);
  Invalidate();
}

void CReportPreView::CloseFrame() {
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_CLOSE);
}

void CReportPreView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  switch (hint) {
    case HINT_REPORT_CHANGED: SetTitle(); return;
    case HINT_REPORT_REMOVED:
      // The pointers are only compared; the removed report is not read.
      if (hintObject && hintObject == m_pReport) {
        // Cleared before the close, as the messages sent on the way may still reach OnDraw, which
        // stops at a null report.
        m_pReport = nullptr;
        CloseFrame();
      }
      return;
    // The link id outlives the restore, where the pointer may not; 0 stands for no report.
    case HINT_BEFORE_SNAPSHOT: m_nRememberedLinkId = m_pReport ? m_pReport->m_nLinkId : 0; return;
    case HINT_AFTER_RESTORE: {
      CVellaraDoc* doc = GetDocument();
      m_pReport = doc && m_nRememberedLinkId ? doc->FindReportByLinkId(m_nRememberedLinkId) : nullptr;
      if (!m_pReport) {
        CloseFrame();
        return;
      }
      SetTitle();
      Measure();
      Invalidate();
      return;
    }
    case 0:
      if (!m_pReport) Open();
      Invalidate();
      return;
    default: return;
  }
}

void CReportPreView::OnDraw(CDC* dc) {
  const bool printing = dc->IsPrinting() != FALSE;
  CRect clip;
  dc->GetClipBox(&clip);
  if (!printing) dc->FillSolidRect(&clip, ::GetSysColor(COLOR_WINDOW));
  if (!m_pReport) return;
  dc->SetTextColor(printing ? RGB(0, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT));
  dc->SetBkColor(printing ? RGB(255, 255, 255) : ::GetSysColor(COLOR_WINDOW));
  dc->SetBkMode(TRANSPARENT);
  CFont* old = dc->SelectObject(&m_font);
  int edges[kColumns + 1];
  report_grid::ColumnEdges(*m_pReport, 0, edges);
  const int rows = static_cast<int>(m_pReport->m_rows.GetSize());
  // With 50 rows a page, page index 2 covers rows 100 to 149. 64 bits keep the product from
  // overflowing.
  const std::int64_t pageFirst = static_cast<std::int64_t>(m_nCurrentPage) * m_nRowsPerPage;
  const std::int64_t pageEnd = pageFirst + m_nRowsPerPage;
  // Only the visible rows are drawn, but each needs the criteria row above it.
  int first = std::clamp(clip.top / std::max(1, m_nRowHeight) - 1, 0, rows);
  if (printing) first = static_cast<int>(std::clamp<std::int64_t>(pageFirst, 0, rows));
  const CKVReportRow* criteria = report_grid::CriteriaAbove(*m_pReport, first);
  for (int r = first; r < rows; ++r) {
    const CKVReportRow& row = *m_pReport->m_rows[r];
    if (row.m_nKind == CKVReportRow::kindCriteria) {
      // Not drawn, but its height stays blank, since a row's top comes from its index.
      criteria = &row;
      continue;
    }
    if (printing && (r < pageFirst || r >= pageEnd)) {
      if (r >= pageEnd) break;
      continue;
    }
    const int top = report_grid::Clamp(static_cast<std::int64_t>(r) * m_nRowHeight);
    if (top >= clip.bottom) break;
    if (top + m_nRowHeight <= clip.top) continue;
    for (int c = 0; c < kColumns; ++c) {
      // A column of width 0 is hidden, and its text with it.
      if (edges[c + 1] <= edges[c]) continue;
      CRect rect(edges[c], top, edges[c + 1], top + m_nRowHeight);
      const bool result = report_grid::IsResultCell(row, criteria, c);
      if (row.m_cells[c].IsEmpty()) continue;
      if (!result) {
        int from = c, to = c;
        report_grid::TextSpan(row, criteria, c, from, to);
        // Only texts outside result cells spread over their neighbours; a result stays within its
        // own column.
        rect = CRect(edges[from] + 1, top, edges[to + 1] - 2, top + m_nRowHeight);
      }
      UINT format = report_grid::CellTextFormat(row.m_cellBytes[c]);
      // On paper a text that fits its cell needs no clip, and a page of unclipped texts goes
      // to the printer as plain runs of glyphs rather than a clipped state for every cell.
      if (printing) {
        const CSize extent = dc->GetTextExtent(row.m_cells[c]);
        if (extent.cx <= rect.Width() && extent.cy <= rect.Height()) format |= DT_NOCLIP;
      }
      dc->DrawText(row.m_cells[c], &rect, format);
    }
  }
  // Measure deletes m_font later, so it must not stay selected.
  dc->SelectObject(old);
}

// ---- printing ----

int CReportPreView::RowsPerPage(int rowHeight, int pageHeight, int dpi) {
  // A row of 13 points at 600 dpi takes 108 pixels, so a page of 6600 pixels holds 61 rows.
  const int rowPixels = MulDiv(rowHeight, dpi, 72);
  return rowPixels > 0 ? std::max(1, pageHeight / rowPixels) : 1;
}

int CReportPreView::PageCount(int rows, int rowsPerPage) {
  rowsPerPage = std::max(1, rowsPerPage);
  // Rounds up: 101 rows at 50 a page make 3 pages. No rows still make one page.
  return std::max(1, static_cast<int>((static_cast<std::int64_t>(rows) + rowsPerPage - 1) / rowsPerPage));
}

BOOL CReportPreView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CReportPreView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  // OnPrepareDC and OnDraw rely on this count, so it has to be set before the first page is
  // prepared.
  m_nRowsPerPage = RowsPerPage(m_nRowHeight, dc->GetDeviceCaps(VERTRES), dc->GetDeviceCaps(LOGPIXELSY));
  const int rows = m_pReport ? static_cast<int>(m_pReport->m_rows.GetSize()) : 0;
  // The print dialog holds page numbers in 16 bits, hence the limit.
  info->SetMaxPage(static_cast<UINT>(std::min(PageCount(rows, m_nRowsPerPage), 0xFFFF)));
}

void CReportPreView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (!info || !dc->IsPrinting()) {
    m_nCurrentPage = 0;
    CScrollView::OnPrepareDC(dc, info);
    return;
  }
  // The print info counts pages from 1, the view from 0.
  m_nCurrentPage = static_cast<int>(info->m_nCurPage) - 1;
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  dc->SetMapMode(MM_ANISOTROPIC);
  // 72 logical units cover one inch of device pixels, so that a unit is a point whatever the
  // printer's resolution.
  dc->SetWindowExt(72, 72);
  dc->SetViewportExt(dpiX, dpiY);
  const std::int64_t shift = static_cast<std::int64_t>(m_nRowsPerPage) * m_nRowHeight * m_nCurrentPage;
  // Moves the page's first row to the top edge. On the third page, with 50 rows of 13 units, the
  // shift is 1300 units, or 10833 pixels at 600 dpi.
  dc->SetViewportOrg(0, -MulDiv(report_grid::Clamp(shift), dpiY, 72));
}
