#pragma once
// The "Drawing Size" dialog: how many printer pages across and down the drawing covers, chosen
// on a grid of pages (CDrawingSizeWnd), with the page numbering order, printing the last page
// first and registration marks. The caller sets the values before DoModal and reads them back
// after OK.

#include "platform/afx/Dialog.h"

// The page grid: it shows as many pages as fit 1224 points each way and marks the chosen
// ones; a drag chooses, never fewer than the drawing already needs. Every change sends
// UM_DRAWING_SIZE_CHANGED with the control id to the parent.
class CDrawingSizeWnd : public CWnd {
 public:
  static constexpr int kMaxPoints = 1224;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  void SetPageSize(int width, int height);
  void SetPages(int across, int down);
  void SetMinimum(int across, int down);
  int Across() const { return m_across; }
  int Down() const { return m_down; }
  int MaxAcross() const { return m_maxAcross; }
  int MaxDown() const { return m_maxDown; }
  CSize CellSize() const { return CSize(m_cellWidth, m_cellHeight); }
  // Sets the pages from a client point, within the minimum and the maximum.
  void SetFromPoint(CPoint point);

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout(int clientWidth, int clientHeight);

  int m_pageWidth = 612;
  int m_pageHeight = 792;
  int m_across = 1;
  int m_down = 1;
  int m_minAcross = 1;
  int m_minDown = 1;
  int m_maxAcross = 1;
  int m_maxDown = 1;
  int m_cellWidth = 1;
  int m_cellHeight = 1;
  bool m_bTracking = false;
};

class CDrawingSizeDlg : public CDialog {
 public:
  explicit CDrawingSizeDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The grid's values, set before DoModal and read after OK.
  CSize m_pageSize{612, 792};
  int m_across = 1;
  int m_down = 1;
  int m_minAcross = 1;
  int m_minDown = 1;
  int m_order = 0;  // 0 down each column first, 1 across each row first
  bool m_bLastPageFirst = false;
  bool m_bRegistrationMarks = false;

  CDrawingSizeWnd& Grid() { return m_grid; }
  // The labels' texts for a grid of pages.
  static CString InchesLabel(CSize pageSize, int across, int down);
  static CString CentimetresLabel(CSize pageSize, int across, int down);

 protected:
  afx_msg LRESULT OnSizeChanged(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateLabels();
  CDrawingSizeWnd m_grid;
};
