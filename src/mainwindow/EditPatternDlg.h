#pragma once
// "Edit Pattern": one fill pattern (8, 16 or 32 pixels square, black and white or colour)
// painted in an enlarged grid with the pencil, blend, fill bucket and shift tools beside a
// preview tiled at real size; buttons clear, fill, invert, mirror and flip it, change its size
// (tiled or scaled), turn it black and white, stamp one of the drawing's patterns onto it and
// undo or revert. OK hands the edited bitmap to the caller; Cancel leaves the caller's.

#include "mainwindow/PatternEdit.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "platform/gdi/GdiObject.h"

class CEditPatternDlg;
class CVellaraDoc;

// The editing grid: each pattern pixel a cell of 23, 11 or 5 pixels with a one-pixel gap in
// the button face colour between cells.
class CEditPatternWnd : public CWnd {
 public:
  ~CEditPatternWnd() override;
  void Bind(CEditPatternDlg* dialog) { m_pDialog = dialog; }
  // The pattern size changed: the cells follow.
  void SetPatternSize(int n);
  int GetCellSize() const { return m_nCell; }
  // The cursor for the tool and the keys held now, set when the pointer is over the grid.
  void UpdateCursor();
  // The blend cursor is rebuilt from the blend colour.
  void RebuildBlendCursor();
  HCURSOR GetBlendCursor() const { return m_hBlendCursor; }
  // What the cursor over the grid is: the eyedropper (Alt), or the tool's.
  HCURSOR ChooseCursor(bool alt) const;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  CEditPatternDlg* m_pDialog = nullptr;
  int m_nSize = 8;
  int m_nCell = 23;
  HCURSOR m_hBlendCursor = nullptr;
};

// The colour swatch: the static filled with the current colour.
class CPatternSwatch : public CStatic {
 public:
  COLORREF m_color = 0;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CEditPatternDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 999;
  static constexpr int kGridId = 1117;

  // `bitmap` is the caller's handle: on OK it is deleted and replaced by the edited pattern.
  CEditPatternDlg(HBITMAP* bitmap, CWnd* parent);
  ~CEditPatternDlg() override;
  // The drawing whose patterns the stamp offers and whose palette the colour menu shows.
  void SetDocument(CVellaraDoc* doc) { m_pDoc = doc; }

  const PatternPixels& GetPattern() const { return m_pattern; }
  COLORREF GetColor() const { return m_color; }
  int GetTool() const { return m_nTool; }

  // The grid's requests: the stroke over the pattern, undo prepared at a press, and the
  // repaint after a tool.
  PatternStroke& Stroke() { return m_stroke; }
  void PrepareUndo();
  void ToolApplied(bool colourChanged);
  // Sets the current colour; the swatch and the blend colour follow.
  void SetColor(COLORREF color);

  // Whole-pattern operations, as their buttons do them.
  void ChangeSize(int n);
  void MakeBlackAndWhite();
  void Undo();
  void Revert();
  // The stamp: pattern `index` of the drawing's table.
  void Stamp(int index);

  PatternPixels m_pattern;
  PatternPixels m_undo;
  bool m_bHasUndo = false;
  COLORREF m_color = RGB(0, 0, 0);
  int m_nTool = PatternStroke::kPencil;
  CEditPatternWnd m_grid;
  CPatternSwatch m_swatch;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg void OnSize8();
  afx_msg void OnSize16();
  afx_msg void OnSize32();
  afx_msg void OnClear();
  afx_msg void OnFill();
  afx_msg void OnInvert();
  afx_msg void OnMirror();
  afx_msg void OnFlip();
  afx_msg void OnTool(UINT id);
  afx_msg void OnBlackAndWhite();
  afx_msg void OnStampMenu();
  afx_msg void OnColorMenu();
  afx_msg void OnOtherColor();
  afx_msg void OnRevertButton();
  afx_msg void OnUndoButton();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  DECLARE_MESSAGE_MAP()

 private:
  // After every change: the size radio, the preview, the grid and "B && W" follow.
  void PatternChanged();
  void Promote(COLORREF colour);
  HBITMAP* m_pBitmap;
  PatternPixels m_original;
  CVellaraDoc* m_pDoc = nullptr;
  PatternStroke m_stroke{m_pattern, m_undo};
  CBitmap m_pictures[8];
};
