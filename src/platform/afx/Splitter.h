#pragma once
// A static splitter: panes in rows (one column), each a window made from a run-time class,
// with a bar between two rows that the mouse drags to share the height between them.

#include <vector>

#include "platform/afx/CreateContext.h"
#include "platform/afx/Wnd.h"
#include "resources/PlatformIds.h"

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  // Rows x columns panes (only one column is offered); the panes are made with CreateView.
  BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_PANE_FIRST);
  // The pane's window, of the class, with its ideal size; false when it cannot be made.
  virtual BOOL CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);
  CWnd* GetPane(int row, int column) const;
  int IdFromRowCol(int row, int column) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column; }
  void SetRowInfo(int row, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;
  virtual void RecalcLayout();
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }

  // The bar's height between two rows.
  int m_cySplitter = 7;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  struct Row {
    int ideal = 0, minimum = 0, current = 0;
    CWnd* pane = nullptr;
  };
  // The bar below row `row` at the point, else -1.
  int BarAt(CPoint point) const;
  std::vector<Row> m_rows;
  int m_nTracking = -1;
  int m_nTrackOffset = 0;
};

// The splitter drawn by the visual manager: here the same splitter.
class CSplitterWndEx : public CSplitterWnd {
  DECLARE_DYNAMIC(CSplitterWndEx)
 public:
  CSplitterWndEx() = default;
};
