/*
 * Edits a report in a grid window, with rows of text, criteria or results under a band of column
 * headers. Open takes the document's current report, MakeCellFont derives the row height from its
 * font and LayOut sets the scroll range from both, so they run in that order. Geometry is kept in
 * unscrolled grid coordinates: mouse positions have the scroll position added, and rectangles
 * meant for the window have it subtracted. At most one cell has an edit control over it, and its
 * changes go into the report as they are typed. The selection is a span of rows, of columns or of
 * both, with -1 for none.
 */
#include "reports/windows/ReportEditView.h"

#include <algorithm>
#include <cstdio>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ole/Clipboard.h"
#include "platform/text/FileNames.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageBox.h"
#include "reports/KVReport.h"
#include "reports/SpreadsheetClone.h"
#include "reports/windows/ReportFrames.h"
#include "resources/AppIds.h"
#include "resources/PlatformIds.h"
#include "resources/ReportWindowsIds.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"

using report_grid::kColumns;

namespace {

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// GetKeyState is negative while a key is down, so this is true only when Ctrl, Alt and Shift are
// all up. Combinations such as Ctrl+Tab keep their usual handling.
bool PlainKey() {
  return ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0;
}

}  // namespace

// ---- the cell editor ----

BEGIN_MESSAGE_MAP(CReportCellEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
END_MESSAGE_MAP()

void CReportCellEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if ((key == VK_TAB || key == VK_RETURN) && PlainKey() && m_pOwner) {
    m_pOwner->MoveToNextCell();  // this editor is gone afterwards
    return;
  }
  CEdit::OnKeyDown(key, repeat, flags);
}

void CReportCellEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The key press that moved to the next cell also produces a character message; a single-line
  // edit control would answer it with a beep.
  if (ch == '\t' || ch == '\r' || ch == '\n') return;
  CEdit::OnChar(ch, repeat, flags);
}

// ---- the view ----

IMPLEMENT_DYNCREATE(CReportEditView, CScrollView)

BEGIN_MESSAGE_MAP(CReportEditView, CScrollView)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_SETCURSOR()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_EN_CHANGE(IDC_REPORT_CELL_EDITOR, OnCellChange)
  ON_COMMAND(ID_REPORT_EXPORT, OnExportReport)
  ON_COMMAND(ID_REPORT_INSERT_ROW, OnInsertRow)
  ON_COMMAND(ID_REPORT_DELETE_ROW, OnDeleteRow)
  ON_UPDATE_COMMAND_UI(ID_REPORT_DELETE_ROW, OnUpdateDeleteRow)
  ON_COMMAND(ID_REPORT_FONT, OnFont)
  ON_COMMAND_RANGE(ID_REPORT_JUSTIFY_LEFT, ID_REPORT_JUSTIFY_RIGHT, OnJustify)
  ON_UPDATE_COMMAND_UI_RANGE(ID_REPORT_JUSTIFY_LEFT, ID_REPORT_JUSTIFY_RIGHT, OnUpdateJustify)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND_REPLACE, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_LAYER_SETUP, OnUpdateDisabled)
END_MESSAGE_MAP()

CReportEditView::CReportEditView() = default;
CReportEditView::~CReportEditView() = default;

CVellaraDoc* CReportEditView::GetDocument() const { return dynamic_cast<CVellaraDoc*>(m_pDocument); }

// The scroll bars belong to the frame, not to this window. Null when the view sits in a frame of
// another kind.
CScrollBar* CReportEditView::GetScrollBarCtrl(int bar) const {
  auto* frame = dynamic_cast<CReportFrameBase*>(GetParentFrame());
  return frame ? frame->GetScrollBar(bar) : nullptr;
}

int CReportEditView::RowCount() const { return m_pReport ? static_cast<int>(m_pReport->m_rows.GetSize()) : 0; }
CKVReportRow& CReportEditView::Row(int row) const { return *m_pReport->m_rows[row]; }

// The product is formed in 64 bits and then clamped, so a very long report cannot overflow the
// coordinate. With a row height of 17, row 3 starts 51 below the header. Passing RowCount() gives
// the bottom of the last row.
int CReportEditView::RowTop(int row) const {
  return report_grid::Clamp(kHeaderHeight + static_cast<std::int64_t>(row) * m_nRowHeight);
}

int CReportEditView::GridBottom() const { return RowTop(RowCount()); }

// Fills kColumns + 1 positions, of which column c covers edges[c] up to edges[c + 1]. A hidden
// column has two equal edges. A report must be set.
void CReportEditView::Edges(int (&edges)[kColumns + 1]) const { report_grid::ColumnEdges(*m_pReport, kRowHeaderWidth, edges); }

// Finds the first column whose right edge lies beyond x. With edges 100, 150, 150, 200 an x of 150
// passes over the hidden column 1 and gives column 2. Positions past the right end give the last
// column, so a drag may leave the grid.
int CReportEditView::ColumnUnder(int x) const {
  int edges[kColumns + 1];
  Edges(edges);
  for (int c = 0; c < kColumns; ++c)
    if (edges[c + 1] > x) return c;
  return kColumns - 1;
}

// Positions above the grid give the first row and those below it the last, which lets a drag run
// outside. There must be at least one row, or the result is -1; OnLButtonDown turns away an empty
// report before it gets here.
int CReportEditView::RowUnder(int y) const {
  if (y < kHeaderHeight) return 0;
  return std::min(RowCount() - 1, (y - kHeaderHeight) / m_nRowHeight);
}

bool CReportEditView::IsResultCell(int row, int column) const {
  return report_grid::IsResultCell(Row(row), report_grid::CriteriaAbove(*m_pReport, row), column);
}

// Criteria rows carry roles chosen from a menu instead of typed text, and result cells are filled
// by the calculation, so neither opens an editor.
bool CReportEditView::IsEditable(int row, int column) const {
  return Row(row).m_nKind != CKVReportRow::kindCriteria && !IsResultCell(row, column);
}

CRect CReportEditView::CellRect(int row, int column) const {
  int edges[kColumns + 1];
  Edges(edges);
  return CRect(edges[column], RowTop(row), edges[column + 1], RowTop(row + 1));
}

// The rectangle the text of a cell may use, which can take in neighbouring columns as TextSpan
// decides. Painting and the cell editor both use it, so the text stays in place when editing
// starts.
CRect CReportEditView::TextRect(int row, int column) const {
  int first = column, last = column;
  report_grid::TextSpan(Row(row), report_grid::CriteriaAbove(*m_pReport, row), column, first, last);
  int edges[kColumns + 1];
  Edges(edges);
  return CRect(edges[first], RowTop(row), edges[last + 1], RowTop(row + 1));
}

// ---- opening and the document's hints ----

void CReportEditView::OnInitialUpdate() {
  // The report and scroll sizes are set before the base class sends its first update, which then
  // finds m_pReport in place.
  Open();
  CScrollView::OnInitialUpdate();
}

void CReportEditView::Open() {
  CVellaraDoc* doc = GetDocument();
  m_pReport = doc ? doc->m_pCurrentReport : nullptr;
  // The brush and the glyphs do not depend on the report, so a later Open keeps those it already
  // has.
  if (!m_patternBrush.GetSafeHandle()) {
    if (m_patternBitmap.LoadBitmap(IDB_REPORT_PATTERN)) m_patternBrush.CreatePatternBrush(&m_patternBitmap);
    m_glyphs.Create(IDB_REPORT_GLYPHS, kReportGlyphSize, 0, RGB(255, 255, 255));
  }
  ClearSelection();
  SetTitle();
  MakeCellFont();
  LayOut();
}

void CReportEditView::SetTitle() {
  if (CFrameWnd* frame = GetParentFrame(); frame && m_pReport) frame->SetWindowText(m_pReport->m_strName);
}

// Measures the report's font on the screen and takes the row height from it: a text height of 16
// gives rows of 17, the extra pixel holding the dotted line PaintRow draws at the bottom. The
// height is at least 1 because other methods divide by it. LayOut has to follow, as the grid's
// total height changes with it.
void CReportEditView::MakeCellFont() {
  if (!m_pReport) return;
  m_cellLogFont = report_grid::ShownFont(*m_pReport);
  m_cellFont.DeleteObject();
  m_cellFont.CreateFontIndirect(&m_cellLogFont);
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_cellFont);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  // The font is selected out again before the device context goes, as a font still selected cannot
  // be deleted properly later.
  dc.SelectObject(old);
  m_nRowHeight = std::max<int>(1, metrics.tmHeight + 1);
}

void CReportEditView::LayOut() {
  CSize total(kRowHeaderWidth, kHeaderHeight);
  if (m_pReport) {
    int edges[kColumns + 1];
    Edges(edges);
    total = CSize(edges[kColumns], GridBottom());
  }
  // A click in the scroll bar's shaft moves by a tenth of the grid, its arrows by 16 pixels across
  // or one row down. A grid 900 high thus pages by 90. The lower bound of 1 keeps a tiny grid from
  // getting a step of zero.
  SetScrollSizes(MM_TEXT, total, CSize(std::max(1, total.cx / 10), std::max(1, total.cy / 10)),
                 CSize(16, m_nRowHeight));
}

// SendMessage returns only after the frame has handled the close, and the view may be destroyed
// with it, so callers must not touch a member afterwards.
void CReportEditView::CloseFrame() {
  CloseCellEditor();
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_CLOSE);
}

void CReportEditView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  switch (hint) {
    case HINT_REPORT_CHANGED: SetTitle(); return;
    case HINT_REPORT_REMOVED:
      if (hintObject && hintObject == m_pReport) {
        // Cleared before closing, because whoever removed the report deletes it next and nothing
        // run during the close may reach it.
        m_pReport = nullptr;
        CloseFrame();  // this view is gone afterwards
      }
      return;
    case HINT_BEFORE_SNAPSHOT:
      CloseCellEditor();
      // A restore can put other report objects in the document, so the link id is remembered
      // instead of the pointer. 0 stands for no report.
      m_nRememberedLinkId = m_pReport ? m_pReport->m_nLinkId : 0;
      return;
    case HINT_AFTER_RESTORE: {
      CVellaraDoc* doc = GetDocument();
      m_pReport = doc && m_nRememberedLinkId ? doc->FindReportByLinkId(m_nRememberedLinkId) : nullptr;
      // The restored state has no report with that id, for instance because it dates from before
      // the report was made. There is nothing left to show, so the window closes.
      if (!m_pReport) {
        CloseFrame();
        return;
      }
      // Row indexes, font and column widths may all differ after the restore, so everything
      // derived from the report is made anew.
      ClearSelection();
      SetTitle();
      MakeCellFont();
      LayOut();
      Invalidate();
      return;
    }
    case 0:
      if (!m_pReport) Open();
      Invalidate();
      return;
    default: return;  // the drawing's changes do not show here
  }
}

void CReportEditView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
  CScrollView::OnActivateView(activate, activateView, deactiveView);
  // Activating the view would leave the focus on the grid, so typing goes back to the open cell.
  if (activate && GetCellEditor()) m_pEditor->SetFocus();
}

void CReportEditView::OnDestroy() {
  CloseCellEditor();
  // A pick still waiting for a shape must not tell a window that is gone.
  if (CVellaraDoc* doc = GetDocument())
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* view = dynamic_cast<CVellaraView*>(doc->GetNextView(pos)); view && view->pickTarget == this)
        view->EndCommandTool();
  CScrollView::OnDestroy();
}

void CReportEditView::Modified() {
  if (CVellaraDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
}

void CReportEditView::ClearSelection() { m_rowFirst = m_rowLast = m_colFirst = m_colLast = -1; }

// ---- painting ----

BOOL CReportEditView::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint fills everything

void CReportEditView::PushButton(CDC* dc, CRect rect, bool pressed) {
  dc->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
}

// Paints in grid coordinates, first the header band, then the rows, then the closing lines. The
// background is filled even without a report, since OnEraseBkgnd leaves everything to this method.
void CReportEditView::OnDraw(CDC* dc) {
  CRect clip;
  dc->GetClipBox(&clip);
  dc->FillSolidRect(&clip, ::GetSysColor(COLOR_WINDOW));
  if (!m_pReport) return;
  int edges[kColumns + 1];
  Edges(edges);
  dc->SetBkMode(TRANSPARENT);
  CFont* oldFont = dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));

  // The header band.
  CRect corner(0, 0, kRowHeaderWidth, kHeaderHeight);
  const bool cornerPushed = IsPushed(corner);
  PushButton(dc, corner, cornerPushed);
  dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  if (cornerPushed) corner.OffsetRect(1, 1);  // a pushed button's face moves down and right
  dc->DrawText(Text(IDS_REPORT_CLONE), &corner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  for (int c = 0; c < kColumns; ++c)
    if (edges[c + 1] > edges[c]) PushButton(dc, CRect(edges[c], 0, edges[c + 1], kHeaderHeight), IsColumnSelected(c));

  // The rows: with a column selection in two clipped passes, the selected columns apart.
  if (m_colFirst < 0) {
    PaintRows(dc, clip, false);
  } else {
    // With rows 2 to 4 and columns 1 to 2 selected, the first pass paints everything outside the
    // two columns unselected, row headers included. The second is clipped to those columns and
    // highlights rows 2 to 4 alone. SaveDC and RestoreDC undo each clip before the next is set.
    const int left = edges[m_colFirst], right = edges[m_colLast + 1];
    int saved = dc->SaveDC();
    dc->ExcludeClipRect(left, 0, right, report_grid::kMaxExtent);
    PaintRows(dc, clip, false);
    dc->RestoreDC(saved);
    saved = dc->SaveDC();
    dc->IntersectClipRect(left, 0, right, report_grid::kMaxExtent);
    PaintRows(dc, clip, true);
    dc->RestoreDC(saved);
  }

  // A solid line closes the grid on its right and at its bottom.
  const int bottom = GridBottom();
  dc->MoveTo(edges[kColumns], 0);
  dc->LineTo(edges[kColumns], bottom);
  dc->MoveTo(0, bottom);
  dc->LineTo(edges[kColumns] + 1, bottom);
  dc->SelectObject(oldFont);
}

void CReportEditView::PaintRows(CDC* dc, const CRect& clip, bool columnPass) {
  const int rows = RowCount();
  // Starts one row before the first that the clip touches and stays within 0 and the row count. At
  // a row height of 17, a clip starting 100 below the header gives 100 / 17 - 1 = 4. Rows still
  // above the clip are passed over in the loop.
  const int first = std::clamp((clip.top - kHeaderHeight) / std::max(1, m_nRowHeight) - 1, 0, rows);
  for (int r = first; r < rows; ++r) {
    const int top = RowTop(r);
    if (top >= clip.bottom) break;
    if (top + m_nRowHeight <= clip.top) continue;
    // In the column pass, a selection without a row span covers whole columns, so every row counts
    // as selected. In the plain pass, rows are highlighted only when no columns are selected.
    const bool selected = columnPass ? (m_rowFirst < 0 || IsRowSelected(r)) : (m_colFirst < 0 && IsRowSelected(r));
    PaintRow(dc, r, selected);
  }
}

// Draws one row from left to right: the handle button, the row header, then the cells. A criteria
// row consists of buttons throughout and returns early; other rows get a filled background, dotted
// grid lines and their texts on top.
void CReportEditView::PaintRow(CDC* dc, int r, bool selected) {
  const CKVReportRow& row = Row(r);
  const CKVReportRow* criteria = report_grid::CriteriaAbove(*m_pReport, r);
  const CVellaraDoc* doc = GetDocument();
  int edges[kColumns + 1];
  Edges(edges);
  const int top = RowTop(r), bottom = top + m_nRowHeight;
  CFont* header = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

  const CRect handle(0, top, kHandleWidth, bottom);
  const int handleShift = IsPushed(handle) ? 1 : 0;
  PushButton(dc, handle, handleShift != 0);
  m_glyphs.Draw(dc, 0,
                CPoint((kHandleWidth - kReportGlyphSize) / 2 + handleShift,
                       top + (m_nRowHeight - kReportGlyphSize) / 2 + handleShift),
                ILD_TRANSPARENT);

  // The row painted before may have left the cell font selected, so the header font is set again
  // for each row. OnDraw puts back the original font at the end.
  dc->SelectObject(header);
  if (row.m_nKind == CKVReportRow::kindCriteria) {
    CRect caption(kHandleWidth, top, kRowHeaderWidth, bottom);
    PushButton(dc, caption, selected);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CRect text(caption.left + 3, caption.top + 1, caption.right - 3, caption.bottom - 3);
    dc->DrawText(Text(IDS_REPORT_CRITERIA), &text, centred);
    for (int c = 0; c < kColumns; ++c) {
      if (edges[c + 1] <= edges[c]) continue;
      CRect cell(edges[c], top, edges[c + 1], bottom);
      const bool pushed = IsPushed(cell, selected);
      PushButton(dc, cell, pushed);
      // Too narrow for a caption beside the arrow glyph, so the button stays blank.
      if (cell.Width() <= 16) continue;
      // The face moves by a pixel while the button is being pressed, but not when the cell merely
      // looks pushed as part of a selection.
      const int shift = pushed && !selected ? 1 : 0;
      // The right margin of 13 leaves room for the glyph, which starts 11 pixels from the cell's
      // right edge.
      CRect role(cell.left + 3 + shift, cell.top + 1 + shift, cell.right - 13 + shift, cell.bottom - 3 + shift);
      if (doc) dc->DrawText(GetReportRoleCaption(*doc, row.m_cellFlags[c]), &role, centred);
      m_glyphs.Draw(dc, 1, CPoint(cell.right - 11 + shift, top + (m_nRowHeight - kReportGlyphSize) / 2 + shift),
                    ILD_TRANSPARENT);
    }
    return;
  }

  const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF ink = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  CRect caption(kHandleWidth, top, kRowHeaderWidth, bottom);
  dc->FillSolidRect(&caption, back);
  dc->SetTextColor(ink);
  if (row.m_nKind == CKVReportRow::kindResult && doc) dc->DrawText(GetReportFunctionCaption(*doc, row.m_nFunction), &caption, centred);
  dc->FillSolidRect(kRowHeaderWidth, top, edges[kColumns] - kRowHeaderWidth, m_nRowHeight, back);

  // The lines are drawn after the background, which would cover them, and before the texts. Each
  // lies on the last pixel row or column inside its cell.
  CBrush* oldBrush = dc->SelectObject(&m_patternBrush);
  dc->PatBlt(kRowHeaderWidth, bottom - 1, edges[kColumns] - kRowHeaderWidth, 1, PATCOPY);
  for (int c = 0; c < kColumns; ++c)
    if (edges[c + 1] > edges[c]) dc->PatBlt(edges[c + 1] - 1, top, 1, m_nRowHeight, PATCOPY);
  dc->SelectObject(&m_cellFont);
  for (int c = 0; c < kColumns; ++c) {
    if (edges[c + 1] <= edges[c]) continue;  // a hidden column
    // A result cell shows the pattern in place of a text, as its value comes from the calculation.
    if (report_grid::IsResultCell(row, criteria, c)) {
      CRect cell(edges[c], top, edges[c + 1], bottom);
      dc->FillRect(&cell, &m_patternBrush);
      continue;
    }
    if (row.m_cells[c].IsEmpty()) continue;
    CRect text = TextRect(r, c);
    text.left += 1;
    text.right -= 2;
    dc->DrawText(row.m_cells[c], &text, report_grid::CellTextFormat(row.m_cellBytes[c]));
  }
  dc->SelectObject(oldBrush);
}

// ---- the mouse ----

// A quick second click acts as a click of its own.
void CReportEditView::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

// Tab or Enter without a cell being edited starts at the first editable cell.
void CReportEditView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if ((key == VK_TAB || key == VK_RETURN) && PlainKey()) {
    MoveToNextCell();
    return;
  }
  CScrollView::OnKeyDown(key, repeat, flags);
}

// Drags a span of rows or columns from the anchor to the one under the mouse, repainting when
// it changes.
void CReportEditView::TrackSpan(int anchor, const std::function<int(CPoint)>& under, int& first, int& last,
                                CPoint& release) {
  // The outcome of the tracking is not used: after Escape the span stays as the last mouse move
  // left it.
  TrackMouse(
      [&](CPoint at) {
        const int to = under(at);
        const int from = std::min(anchor, to), upTo = std::max(anchor, to);
        if (from != first || upTo != last) {
          first = from, last = upTo;
          Invalidate(FALSE);
        }
      },
      release);
}

// Runs a message loop of its own until the button is released and passes each mouse position to
// `move` in grid coordinates. True with the position in `release` when the button came up; false,
// with `release` untouched, when Escape, a lost capture or the end of the program stopped it.
// Other messages are dispatched, so the window goes on painting during a drag.
bool CReportEditView::TrackMouse(const std::function<void(CPoint)>& move, CPoint& release) {
  SetCapture();
  bool released = false;
  for (;;) {
    MSG msg;
    // GetMessage has taken the quit message out of the queue, so it is posted again for the
    // program's main loop to end on.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      // The position is relative to the window the message was meant for, which may be another
      // one, such as a child of this view.
      if (msg.hwnd != m_hWnd) ::MapWindowPoints(msg.hwnd, m_hWnd, &p, 1);
      const CPoint scroll = GetScrollPosition();
      const CPoint at(p.x + scroll.x, p.y + scroll.y);
      if (move) move(at);
      if (msg.message == WM_LBUTTONUP) {
        release = at;
        released = true;
        break;
      }
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_CANCELMODE || ::GetCapture() != m_hWnd) break;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  return released;
}

// Shows `button` pressed while the mouse is over it and returns true only for a release over it,
// so sliding off before letting go cancels the click. The rectangle is in grid coordinates.
bool CReportEditView::TrackButton(const CRect& button) {
  auto show = [&](bool pushed) {
    if (pushed == m_bPushed) return;
    m_bPushed = pushed;
    const CPoint scroll = GetScrollPosition();
    CRect shown = button;
    shown.OffsetRect(-scroll.x, -scroll.y);
    InvalidateRect(&shown, FALSE);
    // Painted at once, so the button follows the mouse without waiting for the queue to empty.
    UpdateWindow();
  };
  // Set before show(true), whose repaint compares the buttons it draws with this rectangle.
  m_pushedButton = button;
  show(true);
  CPoint release;
  const bool released = TrackMouse([&](CPoint at) { show(button.PtInRect(at) != FALSE); }, release);
  show(false);
  m_pushedButton.SetRectEmpty();
  return released && button.PtInRect(release);
}

// Closes the cell editor, drops the selection and then acts by where the click fell: the corner
// clones the report, the header band sizes or selects columns, the row header selects rows or
// opens the style menu, and the cells open the criteria menu, start a selection or start editing.
void CReportEditView::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_pReport || RowCount() == 0) {
    CScrollView::OnLButtonDown(flags, point);
    return;
  }
  CloseCellEditor();
  // Kept before ClearSelection wipes them, as a click with Shift extends the old selection.
  const int prevRowFirst = m_rowFirst, prevColFirst = m_colFirst, prevColLast = m_colLast;
  ClearSelection();
  Invalidate(FALSE);
  const CPoint scroll = GetScrollPosition();
  const CPoint p(point.x + scroll.x, point.y + scroll.y);
  const bool shift = (flags & MK_SHIFT) != 0;
  const CSize total = GetTotalSize();
  int edges[kColumns + 1];
  Edges(edges);
  CPoint release;

  if (p.y < kHeaderHeight && p.x < kRowHeaderWidth) {  // "Clone..."
    const CRect corner(0, 0, kRowHeaderWidth, kHeaderHeight);
    if (TrackButton(corner)) CloneReport(GetDocument(), m_pReport, this);
    return;
  }

  if (p.y < kHeaderHeight && p.x > kRowHeaderWidth) {  // the header band
    // How far from a border a click still counts as on it: a double-click width of 4 gives 2
    // pixels to either side. OnSetCursor uses the same distance, so the sizing cursor shows where
    // a drag would start.
    const int slop = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    for (int c = 0; c < kColumns; ++c) {
      if (std::abs(p.x - edges[c + 1]) > slop) continue;
      while (c + 1 < kColumns && edges[c + 2] == edges[c + 1]) ++c;  // hidden columns after the border
      DragColumnBorder(c);
      return;
    }
    int clicked = -1;
    for (int c = 0; c < kColumns; ++c)
      if (p.x > edges[c] && p.x < edges[c + 1]) clicked = c;
    if (clicked < 0) return;
    int anchor = clicked;
    if (shift && prevColFirst >= 0) {
      if (clicked >= prevColFirst) {
        anchor = prevColFirst;
        m_colFirst = prevColFirst, m_colLast = clicked;
      } else {
        m_colFirst = clicked, m_colLast = prevColLast;
      }
    } else {
      m_colFirst = m_colLast = clicked;
    }
    Invalidate(FALSE);
    TrackSpan(anchor, [this](CPoint at) { return ColumnUnder(at.x); }, m_colFirst, m_colLast, release);
    return;
  }

  const int rows = RowCount();
  if (p.x < kRowHeaderWidth && p.y >= kHeaderHeight && p.y < GridBottom()) {  // the row header
    const int r = std::min(rows - 1, (p.y - kHeaderHeight) / m_nRowHeight);
    // The narrow handle at the left opens the style menu, and the rest of the row header selects.
    // With Shift held the handle selects too, extending from the first row of the old selection.
    if (shift || p.x > kHandleWidth - 1) {
      const int anchor = shift && prevRowFirst >= 0 ? prevRowFirst : r;
      m_rowFirst = std::min(anchor, r), m_rowLast = std::max(anchor, r);
      Invalidate(FALSE);
      TrackSpan(anchor, [this](CPoint at) { return RowUnder(at.y); }, m_rowFirst, m_rowLast, release);
      return;
    }
    const CRect handle(0, RowTop(r), kHandleWidth, RowTop(r + 1));
    if (TrackButton(handle)) RowStyleMenu(r, p.x);
    return;
  }

  if (p.x > kRowHeaderWidth && p.y > kHeaderHeight && p.x < total.cx && p.y < total.cy) {  // the cells
    const int r = std::min(rows - 1, (p.y - kHeaderHeight) / m_nRowHeight);
    const int c = ColumnUnder(p.x);
    if (Row(r).m_nKind == CKVReportRow::kindCriteria) {
      const CRect cell = CellRect(r, c);
      if (TrackButton(cell)) CriteriaMenu(r, c);
      return;
    }
    const int rowAnchor = shift && prevRowFirst >= 0 ? prevRowFirst : r;
    const int colAnchor = shift && prevColFirst >= 0 ? prevColFirst : c;
    // Orders both spans around the anchor, so a drag may go any way: from row 2, column 1 to row
    // 0, column 3 it selects rows 0 to 2 and columns 1 to 3.
    auto span = [&](int row, int column) {
      m_rowFirst = std::min(rowAnchor, row), m_rowLast = std::max(rowAnchor, row);
      m_colFirst = std::min(colAnchor, column), m_colLast = std::max(colAnchor, column);
    };
    span(r, c);
    Invalidate(FALSE);
    TrackMouse(
        [&](CPoint at) {
          const int fr = m_rowFirst, lr = m_rowLast, fc = m_colFirst, lc = m_colLast;
          span(RowUnder(at.y), ColumnUnder(at.x));
          if (fr != m_rowFirst || lr != m_rowLast || fc != m_colFirst || lc != m_colLast) Invalidate(FALSE);
        },
        release);
    // A span of a single cell counts as a click on it: the selection is dropped, and the cell
    // opens for editing if it can be edited.
    if (m_rowFirst == m_rowLast && m_colFirst == m_colLast) {
      const int row = m_rowFirst, column = m_colFirst;
      ClearSelection();
      Invalidate(FALSE);
      if (IsEditable(row, column)) EditCell(row, column);
    }
    return;
  }
  CScrollView::OnLButtonDown(flags, point);
}

void CReportEditView::DragColumnBorder(int column) {
  int edges[kColumns + 1];
  Edges(edges);
  const int left = edges[column];
  const int height = GridBottom();
  ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_REPORT_COLUMN_RESIZE)));
  int shown = -1;
  // Inverting the same pixels twice restores them, so one call draws the line and a second removes
  // it. Every line shown must therefore be inverted exactly once more before the next one or the
  // end of the drag.
  auto invert = [&](int x) {
    CClientDC dc(this);
    const CPoint scroll = GetScrollPosition();
    CBrush* old = dc.SelectObject(&m_patternBrush);
    dc.PatBlt(x - scroll.x, -scroll.y, 1, height, PATINVERT);
    dc.SelectObject(old);
  };
  CPoint release;
  const bool released = TrackMouse(
      [&](CPoint at) {
        const int x = std::max(left, at.x);
        // A second inversion at the same place would wipe out the line.
        if (x == shown) return;
        if (shown >= 0) invert(shown);
        invert(x);
        shown = x;
      },
      release);
  if (shown >= 0) invert(shown);
  if (!released) return;
  // With the column starting at 120, a release at 200 makes it 80 wide, and one at 95 gives -25,
  // clamped to 0, which hides it. DragColumnBorder is reached with the last hidden column at a
  // border, so dragging right brings that one back.
  m_pReport->m_columnWidths[column] = std::clamp<LONG>(release.x - left, 0, CKVReport::kMaxColumnWidth);
  Modified();
  LayOut();
  Invalidate(FALSE);
}

// Offers the row styles below the handle with the present one checked. Function n sits at
// ID_ROWSTYLE_AREA + n - 1, so the command ids have to stay consecutive and in the order of the
// functions; both the check mark and the choice rely on it.
void CReportEditView::RowStyleMenu(int r, int x) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_REPORT_POPUPS)) return;
  CMenu* popup = menu.GetSubMenu(0);
  CVellaraDoc* doc = GetDocument();
  if (!popup || !doc) return;
  for (UINT id = ID_ROWSTYLE_TOTAL_NAME; id <= ID_ROWSTYLE_LAST; ++id)
    popup->ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id,
                      GetReportFunctionCaption(*doc, static_cast<SHORT>(CKVReportRow::fnTotalName + (id - ID_ROWSTYLE_TOTAL_NAME))));
  const CKVReportRow& row = Row(r);
  UINT checked = 0;
  if (row.m_nKind == CKVReportRow::kindText) checked = ID_ROWSTYLE_TEXT;
  if (row.m_nKind == CKVReportRow::kindCriteria) checked = ID_ROWSTYLE_CRITERIA;
  if (row.m_nKind == CKVReportRow::kindResult && row.m_nFunction >= 1 && row.m_nFunction <= CKVReportRow::fnTotalLast)
    checked = ID_ROWSTYLE_AREA + static_cast<UINT>(row.m_nFunction - 1);
  if (checked) popup->CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
  const CPoint scroll = GetScrollPosition();
  CPoint at(x - scroll.x, RowTop(r) - scroll.y);
  ClientToScreen(&at);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command. Dismissing the
  // menu gives 0, which matches none of the cases that follow.
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(popup->GetSafeHmenu(), TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr));
  if (chosen == ID_ROWSTYLE_TEXT) SetRowStyle(r, CKVReportRow::kindText, 0);
  if (chosen == ID_ROWSTYLE_CRITERIA) SetRowStyle(r, CKVReportRow::kindCriteria, 0);
  if (chosen >= ID_ROWSTYLE_AREA && chosen <= ID_ROWSTYLE_LAST)
    SetRowStyle(r, CKVReportRow::kindResult, static_cast<SHORT>(chosen - ID_ROWSTYLE_AREA + 1));
}

// Offers the roles of one criteria column. A role and its command differ by ID_CRITERIA_UNDEFINED,
// so these ids have to follow the order of the roles; the results and function name roles have
// commands of their own and are matched one by one.
void CReportEditView::CriteriaMenu(int r, int c) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_REPORT_POPUPS)) return;
  CMenu* popup = menu.GetSubMenu(1);
  CVellaraDoc* doc = GetDocument();
  if (!popup || !doc) return;
  for (UINT id = ID_CRITERIA_NAME; id < ID_CRITERIA_NAME + 5; ++id)
    popup->ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, GetReportRoleCaption(*doc, static_cast<SHORT>(id - ID_CRITERIA_UNDEFINED)));
  const SHORT role = Row(r).m_cellFlags[c];
  UINT checked = 0;
  if (role >= CKVReportRow::roleUndefined && role <= CKVReportRow::roleLastField) checked = ID_CRITERIA_UNDEFINED + static_cast<UINT>(role);
  if (role == CKVReportRow::roleResults) checked = ID_CRITERIA_RESULTS;
  if (role == CKVReportRow::roleFunctionName) checked = ID_CRITERIA_FX_NAME;
  if (checked) popup->CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
  const CRect cell = CellRect(r, c);
  const CPoint scroll = GetScrollPosition();
  CPoint at(cell.left - scroll.x, cell.bottom - scroll.y);
  ClientToScreen(&at);
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(popup->GetSafeHmenu(), TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr));
  if (chosen >= ID_CRITERIA_UNDEFINED && chosen < ID_CRITERIA_RESULTS) SetColumnRole(r, c, static_cast<SHORT>(chosen - ID_CRITERIA_UNDEFINED));
  if (chosen == ID_CRITERIA_RESULTS) SetColumnRole(r, c, CKVReportRow::roleResults);
  if (chosen == ID_CRITERIA_FX_NAME) SetColumnRole(r, c, CKVReportRow::roleFunctionName);
}

void CReportEditView::SetRowStyle(int r, SHORT kind, SHORT function) {
  CKVReportRow& row = Row(r);
  if (row.m_nKind == kind && row.m_nFunction == function) return;
  row.m_nKind = kind;
  row.m_nFunction = function;
  // A row turned into criteria loses its texts and starts with undefined roles, except that the
  // last column receives the results.
  if (kind == CKVReportRow::kindCriteria) {
    for (int c = 0; c < kColumns; ++c) {
      row.m_cellFlags[c] = c == kColumns - 1 ? CKVReportRow::roleResults : CKVReportRow::roleUndefined;
      row.m_cells[c].Empty();
      row.m_cellBytes[c] = CKVReportRow::justifyLeft;
    }
  }
  // Columns whose criteria ask for the function name get the new function's caption as their text.
  // Without a criteria row above there are no roles to go by, and the texts stay.
  if (kind == CKVReportRow::kindResult)
    if (const CKVReportRow* criteria = report_grid::CriteriaAbove(*m_pReport, r); criteria && GetDocument())
      for (int c = 0; c < kColumns; ++c)
        if (criteria->m_cellFlags[c] == CKVReportRow::roleFunctionName) row.m_cells[c] = GetReportFunctionCaption(*GetDocument(), function);
  Modified();
  const CPoint scroll = GetScrollPosition();
  CRect below;
  GetClientRect(&below);
  // Everything from this row down is repainted, since the rows below take their layout from the
  // criteria above them. A row scrolled partly out at the top, say at 100 with a scroll position
  // of 130, gives -30 and is cut to 0.
  below.top = std::max<LONG>(0, RowTop(r) - scroll.y);
  InvalidateRect(&below, FALSE);
}

void CReportEditView::SetColumnRole(int r, int c, SHORT role) {
  CKVReportRow& row = Row(r);
  if (row.m_cellFlags[c] == role) return;
  row.m_cellFlags[c] = role;
  // The captions go into the result rows this criteria row governs, which end at the next criteria
  // row or at the end of the report. Text rows in between keep what they hold.
  if (role == CKVReportRow::roleFunctionName && GetDocument())
    for (int below = r + 1; below < RowCount() && Row(below).m_nKind != CKVReportRow::kindCriteria; ++below)
      if (Row(below).m_nKind == CKVReportRow::kindResult)
        Row(below).m_cells[c] = GetReportFunctionCaption(*GetDocument(), Row(below).m_nFunction);
  Modified();
  const CPoint scroll = GetScrollPosition();
  CRect below;
  GetClientRect(&below);
  below.top = std::max<LONG>(0, RowTop(r) - scroll.y);
  InvalidateRect(&below, FALSE);
}

BOOL CReportEditView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_pReport && hitTest == HTCLIENT) {
    CPoint at;
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    const CPoint scroll = GetScrollPosition();
    at += scroll;
    if (at.y < kHeaderHeight && at.x > kRowHeaderWidth) {
      int edges[kColumns + 1];
      Edges(edges);
      const int slop = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2;
      // Starts at 1 because edges[0] is the border of the row header, which cannot be dragged.
      // Returning TRUE keeps the default handling from setting the arrow again.
      for (int c = 1; c <= kColumns; ++c)
        if (std::abs(at.x - edges[c]) <= slop) {
          ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_REPORT_COLUMN_RESIZE)));
          return TRUE;
        }
    }
  }
  return CScrollView::OnSetCursor(wnd, hitTest, message);
}

// ---- editing in place ----

void CReportEditView::ScrollIntoView(const CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const CPoint scroll = GetScrollPosition();
  CPoint to = scroll;
  // Right before left, and bottom before top, so that the start of a rectangle larger than the
  // window wins. In a window 300 wide, a span from 250 to 700 first asks for 400 and then settles
  // on 250.
  if (rect.right > scroll.x + client.Width()) to.x = rect.right - client.Width();
  if (rect.left < to.x) to.x = rect.left;
  if (rect.bottom > scroll.y + client.Height()) to.y = rect.bottom - client.Height();
  if (rect.top < to.y) to.y = rect.top;
  if (to != scroll) {
    ScrollToPosition(to);
    // The scrolled cells are painted before the editor is placed over them.
    UpdateWindow();
  }
}

// Places an edit control over the cell with all of its text selected. Callers check IsEditable
// first. Scrolling comes before the rectangle is turned into window coordinates, as it changes the
// scroll position they depend on.
void CReportEditView::EditCell(int r, int c) {
  CloseCellEditor();
  CRect rect = TextRect(r, c);
  // Leaves the dotted lines at the right and bottom of the cell visible.
  rect.right -= 1;
  rect.bottom -= 1;
  ScrollIntoView(rect);
  const CPoint scroll = GetScrollPosition();
  rect.OffsetRect(-scroll.x, -scroll.y);
  const BYTE justification = Row(r).m_cellBytes[c];
  const DWORD align = justification == CKVReportRow::justifyCentre ? ES_CENTER
                      : justification == CKVReportRow::justifyRight ? ES_RIGHT
                                                                     : ES_LEFT;
  auto editor = std::make_unique<CReportCellEdit>();
  editor->m_pOwner = this;
  m_nEditRow = r;
  m_nEditColumn = c;
  if (!editor->Create(WS_CHILD | align, rect, this, IDC_REPORT_CELL_EDITOR)) {
    m_nEditRow = m_nEditColumn = -1;
    return;
  }
  editor->SetFont(&m_cellFont);
  m_pEditor = std::move(editor);
  // The text goes in before the change notification can copy anything back.
  const CString text = Row(r).m_cells[c];
  m_pEditor->SetWindowText(text);
  m_pEditor->ShowWindow(SW_SHOW);
  m_pEditor->SetFocus();
  m_pEditor->SetSel(0, -1);
}

void CReportEditView::CloseCellEditor() {
  if (!m_pEditor) return;
  // The member is emptied before the window is destroyed, so a message arriving meanwhile finds no
  // editor and no edited cell. There is no text to save, as OnCellChange has already stored each
  // change.
  std::unique_ptr<CReportCellEdit> editor = std::move(m_pEditor);
  m_nEditRow = m_nEditColumn = -1;
  if (editor->m_hWnd) editor->DestroyWindow();
  Invalidate(FALSE);
}

void CReportEditView::OnCellChange() {
  if (!GetCellEditor() || !m_pReport || m_nEditRow < 0 || m_nEditRow >= RowCount()) return;
  CString text;
  m_pEditor->GetWindowText(text);
  CString& cell = Row(m_nEditRow).m_cells[m_nEditColumn];
  // Also true for the notice caused when EditCell fills in the text, so merely opening a cell does
  // not mark the drawing modified.
  if (cell == text) return;
  cell = text;
  Modified();
}

// Goes along the row, then on to the next, and from the last row back to the first, until a cell
// can be edited. Without an open editor the search starts at the first cell.
void CReportEditView::MoveToNextCell() {
  if (!m_pReport || RowCount() == 0) return;
  const int rows = RowCount();
  // Read before CloseCellEditor resets them to -1.
  int r = m_nEditRow, c = m_nEditColumn;
  const bool editing = r >= 0;
  CloseCellEditor();
  auto advance = [&] {
    if (++c >= kColumns) {
      c = 0;
      if (++r >= rows) r = 0;
    }
  };
  if (editing)
    advance();
  else
    r = 0, c = 0;
  const int startRow = r, startColumn = c;
  for (;;) {
    if (IsEditable(r, c)) {
      EditCell(r, c);
      return;
    }
    advance();
    // The search has come full circle. The cell just left is tried last, so it opens again if it
    // is the only editable one.
    if (r == startRow && c == startColumn) return;  // no editable cell
  }
}

// ---- Obj Info. ----

void CReportEditView::StartObjInfo() {
  CVellaraDoc* doc = GetDocument();
  if (!doc) return;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
    auto* view = dynamic_cast<CVellaraView*>(doc->GetNextView(pos));
    if (!view || !view->m_hWnd) continue;
    if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
    m_pPickView = view;
    view->StartPickShape(this);
    return;
  }
}

void CReportEditView::OnShapeSelected(CKVShape* shape) {
  m_pPickView = nullptr;
  if (!shape || !m_pReport) return;
  CString fields[5];
  shape->GetInfoFields(fields[0], fields[1], fields[2], fields[3], fields[4]);
  if (std::all_of(std::begin(fields), std::end(fields), [](const CString& f) { return f.IsEmpty(); })) {
    AfxMessageBox(IDS_NO_OBJECT_INFO, MB_OK | MB_ICONERROR);
    return;
  }
  if (CFrameWnd* frame = GetParentFrame()) frame->ActivateFrame();
  // The first selected row is filled, or else the one being edited. It is read before the editor
  // closes, which forgets the row.
  int target = m_rowFirst >= 0 ? m_rowFirst : m_nEditRow;
  CloseCellEditor();
  if (target < 0 || target >= RowCount()) return;
  const CKVReportRow* criteria = report_grid::CriteriaAbove(*m_pReport, target);
  if (!criteria) return;
  bool changed = false;
  for (int c = 0; c < kColumns; ++c) {
    const SHORT role = criteria->m_cellFlags[c];
    // Roles from roleName to roleLastField stand for the shape's five fields in order, shifted by
    // one: a column with role 3 takes fields[2]. Other columns keep their text.
    if (role < CKVReportRow::roleName || role > CKVReportRow::roleLastField) continue;
    CString& cell = Row(target).m_cells[c];
    if (cell != fields[role - 1]) cell = fields[role - 1], changed = true;
  }
  if (changed) Modified();
  Invalidate(FALSE);
}

// ---- commands ----

void CReportEditView::OnExportReport() {
  if (!m_pReport) return;
  CFileDialog dialog(FALSE, "txt", m_pReport->m_strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, Text(IDS_REPORT_EXPORT_FILTER), this);
  if (dialog.DoModal() != IDOK) return;
  ExportTo(dialog.GetPathName());
}

void CReportEditView::ExportTo(const CString& target) {
  if (!m_pReport) return;
  std::string bytes;
  {
    CWaitCursor wait;
    // Calculated right before the text is made, so the export reflects the drawing as it is now.
    m_pReport->Calculate(GetDocument(), false);
    bytes = report_grid::ExportText(*m_pReport);
  }
  // Written beside the target and renamed over it: a failure leaves an earlier file intact.
  const CString temporary = target + ".exporting";
  try {
    CFile file(temporary, CFile::modeCreate | CFile::modeWrite);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    if (std::rename(FileSystemName(temporary).c_str(), FileSystemName(target).c_str()) != 0)
      throw new CFileException(CFileException::accessDenied, -1, target);
  } catch (CException* e) {
    // The message is taken first, as Delete frees the exception.
    CString message = e->Describe();
    e->Delete();
    std::remove(FileSystemName(temporary).c_str());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CReportEditView::OnInsertRow() {
  if (!m_pReport) return;
  CloseCellEditor();
  if (m_rowFirst < 0) {
    m_pReport->m_rows.Add(new CKVReportRow);
  } else {
    const int count = m_rowLast - m_rowFirst + 1;
    // As many rows go in above the selection as it covers. With rows 2 to 3 selected, two new rows
    // take those places and the old ones move to 4 and 5; the selection moves along with them.
    // Without a row selection one row is added at the end.
    for (int i = 0; i < count; ++i) m_pReport->m_rows.InsertAt(m_rowFirst, new CKVReportRow);
    m_rowFirst += count;
    m_rowLast += count;
  }
  Modified();
  LayOut();
  Invalidate(FALSE);
}

void CReportEditView::OnDeleteRow() {
  if (!m_pReport || m_rowFirst < 0) return;
  CloseCellEditor();
  const int count = m_rowLast - m_rowFirst + 1;
  // Each removal moves the next row up to m_rowFirst, so the index stays put. The last remaining
  // row is kept: with all five rows selected, four go and the fifth stays. The array holds plain
  // pointers, so each row is deleted before its entry is removed.
  for (int i = 0; i < count && RowCount() > 1 && m_rowFirst < RowCount(); ++i) {
    delete m_pReport->m_rows[m_rowFirst];
    m_pReport->m_rows.RemoveAt(m_rowFirst);
  }
  const int last = RowCount() - 1;
  // What is left of the span may lie past the end: after rows 3 to 4 of five are deleted, both
  // ends move to row 2.
  m_rowLast = std::min(m_rowLast, last);
  m_rowFirst = std::min(m_rowFirst, last);
  Modified();
  LayOut();
  Invalidate(FALSE);
}

void CReportEditView::OnUpdateDeleteRow(CCmdUI* ui) { ui->Enable(m_pReport && m_rowFirst >= 0 && RowCount() >= 2); }

void CReportEditView::OnFont() {
  if (!m_pReport) return;
  CloseCellEditor();
  // The dialog works on a copy, so cancelling leaves the report's font as it was.
  LOGFONTA font = m_pReport->m_font;
  CFontDialog dialog(&font, CF_SCREENFONTS | CF_ENABLETEMPLATE | CF_EFFECTS | CF_TTONLY, nullptr, this);
  dialog.m_cf.lpTemplateName = MAKEINTRESOURCE(IDD_REPORT_FONT);
  if (dialog.DoModal() != IDOK) return;
  dialog.GetCurrentFont(&m_pReport->m_font);
  Modified();  // unmarked, closing the drawing would lose the new font without asking
  MakeCellFont();
  LayOut();
  Invalidate(FALSE);
}

// Calls f for the edited cell alone or, without one, for each selected cell outside the criteria
// rows. A span missing in one direction means all of it: columns 1 to 2 without rows reach these
// two cells in every row. With nothing selected f is not called.
template <typename F>
void CReportEditView::ForJustifiedCells(F f) const {
  if (m_nEditRow >= 0) {
    f(m_nEditRow, m_nEditColumn);
    return;
  }
  const int rows = RowCount();
  const int rowFirst = m_rowFirst >= 0 ? m_rowFirst : 0, rowLast = m_rowFirst >= 0 ? std::min(m_rowLast, rows - 1) : rows - 1;
  const int colFirst = m_colFirst >= 0 ? m_colFirst : 0, colLast = m_colFirst >= 0 ? m_colLast : kColumns - 1;
  if (m_rowFirst < 0 && m_colFirst < 0) return;
  for (int r = rowFirst; r <= rowLast; ++r) {
    if (Row(r).m_nKind == CKVReportRow::kindCriteria) continue;
    for (int c = colFirst; c <= colLast; ++c) f(r, c);
  }
}

void CReportEditView::OnJustify(UINT id) {
  if (!m_pReport) return;
  // The commands for left, centre and right have consecutive ids, and their offset from the first
  // is the value stored in the cell.
  const BYTE value = static_cast<BYTE>(id - ID_REPORT_JUSTIFY_LEFT);
  if (m_nEditRow >= 0) {
    BYTE& cell = Row(m_nEditRow).m_cellBytes[m_nEditColumn];
    if (cell == value) return;
    cell = value;
    Modified();
    // The editor again with the new alignment, keeping its text, focus and selection.
    CString text;
    m_pEditor->GetWindowText(text);
    const int r = m_nEditRow, c = m_nEditColumn;
    Row(r).m_cells[c] = text;
    // The alignment is a window style given when the control is created, so the editor is made
    // again. EditCell closes the old one first.
    EditCell(r, c);
    Invalidate(FALSE);
    return;
  }
  if (m_rowFirst < 0 && m_colFirst < 0) return;
  ForJustifiedCells([&](int r, int c) { Row(r).m_cellBytes[c] = value; });
  Modified();
  Invalidate(FALSE);
}

void CReportEditView::OnUpdateJustify(CCmdUI* ui) {
  const BYTE value = static_cast<BYTE>(ui->m_nID - ID_REPORT_JUSTIFY_LEFT);
  if (!m_pReport || (m_nEditRow < 0 && m_rowFirst < 0 && m_colFirst < 0)) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  ui->Enable(TRUE);
  // -1 until the first cell is seen. A button is checked only if all cells agree with it; one left
  // and one right cell set `mixed`, and no button is checked. The same holds if only criteria rows
  // are selected, as `shared` then stays -1.
  int shared = -1;
  bool mixed = false;
  ForJustifiedCells([&](int r, int c) {
    const int v = Row(r).m_cellBytes[c];
    if (shared < 0)
      shared = v;
    else if (shared != v)
      mixed = true;
  });
  ui->SetCheck(!mixed && shared == value ? 1 : 0);
}

void CReportEditView::OnEditCopy() {
  if (GetCellEditor()) m_pEditor->Copy();
}
// The control reports the removed text as a change, so OnCellChange brings the report up to date;
// pasting and undoing work the same way.
void CReportEditView::OnEditCut() {
  if (GetCellEditor()) m_pEditor->Cut();
}
void CReportEditView::OnEditPaste() {
  if (GetCellEditor()) m_pEditor->Paste();
}
void CReportEditView::OnEditUndo() {
  if (GetCellEditor()) m_pEditor->Undo();
}

// Serves Copy and Cut. Both need selected text in an open editor; without one, start and end stay
// 0 and the commands are disabled.
void CReportEditView::OnUpdateEditCopy(CCmdUI* ui) {
  int start = 0, end = 0;
  if (GetCellEditor()) m_pEditor->GetSel(start, end);
  ui->Enable(GetCellEditor() && end > start);
}

void CReportEditView::OnUpdateEditPaste(CCmdUI* ui) { ui->Enable(GetCellEditor() && ::IsClipboardFormatAvailable(CF_TEXT)); }
void CReportEditView::OnUpdateEditUndo(CCmdUI* ui) { ui->Enable(GetCellEditor() && m_pEditor->CanUndo()); }
void CReportEditView::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

void CReportEditView::OnFileClose() {
  // Posted, not sent as in CloseFrame, so this command handler has returned before the window
  // closes.
  if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE);
}
