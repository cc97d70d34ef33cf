#pragma once
// The report editor's grid: a header band with the "Clone..." corner and a button per column,
// a row header with each row's handle and caption, and the cells of the six columns. The user
// selects rows, columns and blocks, sets a row's kind and a criteria column's role from
// pop-ups, drags column borders, and types into the cells through an edit control laid over
// the cell.

#include <functional>
#include <memory>

#include "platform/afx/Controls.h"
#include "platform/afx/View.h"
#include "platform/gdi/GdiObject.h"
#include "reports/windows/ReportGrid.h"
#include "view/ShapeSelectedNotify.h"

class CKVReport;
class CKVReportRow;
class CVellaraDoc;
class CReportEditView;

// The cell editor: Tab and Enter (without Ctrl, Alt or Shift) go to the view instead.
class CReportCellEdit : public CEdit {
 public:
  CReportEditView* m_pOwner = nullptr;

 protected:
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};

class CReportEditView : public CScrollView, public IShapeSelectedNotify {
  DECLARE_DYNCREATE(CReportEditView)

 public:
  static constexpr int kHeaderHeight = 16;
  static constexpr int kRowHeaderWidth = 100;
  static constexpr int kHandleWidth = 18;

  CReportEditView();
  ~CReportEditView() override;

  CVellaraDoc* GetDocument() const;
  CKVReport* GetReport() const { return m_pReport; }
  int GetRowHeight() const { return m_nRowHeight; }
  const LOGFONTA& GetCellFont() const { return m_cellLogFont; }
  // Selected rows and columns, -1 and -1 when none.
  int SelectedRowFirst() const { return m_rowFirst; }
  int SelectedRowLast() const { return m_rowLast; }
  int SelectedColumnFirst() const { return m_colFirst; }
  int SelectedColumnLast() const { return m_colLast; }
  // The cell editor while a cell is edited, else null.
  CEdit* GetCellEditor() const { return m_pEditor && m_pEditor->m_hWnd ? m_pEditor.get() : nullptr; }
  int EditRow() const { return m_nEditRow; }
  int EditColumn() const { return m_nEditColumn; }

  // A cell's rectangle in view coordinates (before scrolling).
  CRect CellRect(int row, int column) const;
  // The rectangle a cell's text, or its editor, takes: widened over empty neighbours.
  CRect TextRect(int row, int column) const;

  // Obj Info.: asks the drawing's first view for a shape.
  void StartObjInfo();
  void OnShapeSelected(CKVShape* shape) override;

  // Export Report once its file is chosen: the report calculated and its text written beside
  // `target`, then renamed over it; a failure shows its message and leaves `target` as it was.
  void ExportTo(const CString& target);

  // Tab or Enter in the cell editor: the next editable cell.
  void MoveToNextCell();
  // Opens the cell editor on a cell (scrolled into view).
  void EditCell(int row, int column);
  bool IsEditable(int row, int column) const;

  CScrollBar* GetScrollBarCtrl(int bar) const override;
  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg void OnCellChange();
  afx_msg void OnExportReport();
  afx_msg void OnInsertRow();
  afx_msg void OnDeleteRow();
  afx_msg void OnUpdateDeleteRow(CCmdUI* ui);
  afx_msg void OnFont();
  afx_msg void OnJustify(UINT id);
  afx_msg void OnUpdateJustify(CCmdUI* ui);
  afx_msg void OnEditCopy();
  afx_msg void OnEditCut();
  afx_msg void OnEditPaste();
  afx_msg void OnEditUndo();
  afx_msg void OnUpdateEditCopy(CCmdUI* ui);
  afx_msg void OnUpdateEditPaste(CCmdUI* ui);
  afx_msg void OnUpdateEditUndo(CCmdUI* ui);
  afx_msg void OnFileClose();
  afx_msg void OnUpdateDisabled(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  void Open();
  void MakeCellFont();
  void LayOut();
  void SetTitle();
  void CloseFrame();
  int RowCount() const;
  CKVReportRow& Row(int row) const;
  int RowTop(int row) const;
  int GridBottom() const;
  void Edges(int (&edges)[report_grid::kColumns + 1]) const;
  // The column whose right border lies beyond x (the last one beyond them all).
  int ColumnUnder(int x) const;
  int RowUnder(int y) const;
  bool IsRowSelected(int row) const { return m_rowFirst >= 0 && row >= m_rowFirst && row <= m_rowLast; }
  bool IsColumnSelected(int c) const { return m_colFirst >= 0 && c >= m_colFirst && c <= m_colLast; }
  bool IsResultCell(int row, int column) const;
  void ClearSelection();

  // Painting.
  void PaintRows(CDC* dc, const CRect& clip, bool columnPass);
  void PaintRow(CDC* dc, int row, bool selected);
  void PushButton(CDC* dc, CRect rect, bool pressed);
  // Whether the button at `rect` shows pushed: selected, or held down with the mouse on it.
  bool IsPushed(const CRect& rect, bool selected = false) const { return selected || (m_bPushed && rect == m_pushedButton); }

  // The mouse, in local loops with the mouse captured: each move (view coordinates) goes to
  // `move`; the release point comes back, false when the tracking was cancelled.
  bool TrackMouse(const std::function<void(CPoint)>& move, CPoint& release);
  void TrackSpan(int anchor, const std::function<int(CPoint)>& under, int& first, int& last, CPoint& release);
  // A press on a button of the grid (view coordinates) tracked as a push button tracks it:
  // drawn pushed while the mouse is on it; true when released there.
  bool TrackButton(const CRect& button);
  void DragColumnBorder(int column);
  void RowStyleMenu(int row, int x);
  void CriteriaMenu(int row, int column);
  void SetRowStyle(int row, SHORT kind, SHORT function);
  void SetColumnRole(int row, int column, SHORT role);

  // The cell editor.
  void CloseCellEditor();
  void ScrollIntoView(const CRect& rect);

  void Modified();
  // The cells the justification commands concern, criteria rows left out.
  template <typename F>
  void ForJustifiedCells(F f) const;

  CKVReport* m_pReport = nullptr;
  int m_nRowHeight = 1;
  CBitmap m_patternBitmap;
  CBrush m_patternBrush;
  LOGFONTA m_cellLogFont{};
  CFont m_cellFont;
  CImageList m_glyphs;
  int m_nEditRow = -1, m_nEditColumn = -1;
  int m_rowFirst = -1, m_rowLast = -1, m_colFirst = -1, m_colLast = -1;
  std::unique_ptr<CReportCellEdit> m_pEditor;
  LONG m_nRememberedLinkId = 0;
  CWnd* m_pPickView = nullptr;  // the drawing view asked for a shape
  CRect m_pushedButton;         // the button whose press is tracked
  bool m_bPushed = false;       // and the mouse is on it
};
