#pragma once
// "Edit Dashed Line Style": one of the document's dash styles redrawn with the mouse on a band
// magnified three times under a ruler in inches or centimetres. Dragging right inserts length
// at the point the drag started (a gap in the upper half, a dash in the lower), dragging left
// deletes it; a tick strip marks the segments' ends and a sample shows the style at its size.
// OK copies the working copy over the entry; Cancel leaves it.

#include <utility>
#include <vector>

#include "mainwindow/DashEdit.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "platform/gdi/GdiObject.h"

class CEditLineStyleDlg;

class CEditLineStyleWnd : public CWnd {
 public:
  static constexpr int kPixelsPerUnit = 3;

  // Binds the dialog's working copy; the total follows it.
  void Bind(CEditLineStyleDlg* dialog, BYTE* work);
  void RecomputeTotal();
  // The position under client x: x / 3, at least 1, and unless dragging at most the total
  // (a solid style stays at 1).
  static int PositionAt(int x, int total, bool dragging);

  BYTE* m_pWork = nullptr;
  BYTE m_snapshot[kDashEntryBytes] = {};
  int m_nPosition = 1;
  int m_nAnchor = 1;
  int m_nTotal = 0;
  bool m_bUpper = false;
  bool m_bDragging = false;
  CEditLineStyleDlg* m_pDialog = nullptr;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};

class CEditLineStyleDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 207;
  static constexpr int kInch = 0, kCentimetre = 1;

  CEditLineStyleDlg(BYTE* entry, CWnd* parent);

  // Where the tick strip marks the ends of the segments, in pixels.
  static std::vector<int> TickPositions(const BYTE* work);
  // The pixel runs [from, to) the sample draws across `width`, a pixel a unit, the pattern
  // repeated; one run over the whole width for a solid style, none for a pattern of no length.
  static std::vector<std::pair<int, int>> SampleRuns(const BYTE* work, int width);

  // The surface's requests.
  void ShowHalfLabels(bool upper, bool show);
  void ShowDraw(bool show);
  void RedrawStripAndSample();
  // "Revert" is enabled exactly while the working copy differs from the entry.
  void UpdateRevert();

  BYTE* m_pEntry;
  BYTE m_work[kDashWorkBytes] = {};
  int m_nUnit = kInch;
  CStatic m_white, m_draw, m_black, m_ruler;
  CEditLineStyleWnd m_surface;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnUnit();
  afx_msg void OnRevert();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadRuler();
  CBitmap m_rulerBitmap;
};
