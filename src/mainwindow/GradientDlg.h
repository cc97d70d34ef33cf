#pragma once
// "Edit Gradient": one of the drawing's gradients, its type, its colour stops on a bar under a
// live preview, the rotation of a linear gradient and the centre of a radial one. The stops
// are square markers under the bar: dragged sideways they move between their neighbours,
// dragged off the row (with three stops or more) they go, a quick click recolours one and a
// click in a free gap adds one. With "Preview" on, the drawing shows every edit as it is made.

#include "document/DocumentCommandHost.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "render/GradientPack.h"

class CGradientDlg;
class CVellaraDoc;

// The stop editor: the bar from l to r with the stops' markers of side d below it.
class CGradientEditWnd : public CWnd {
 public:
  void Bind(CGradientDlg* dialog) { m_pDialog = dialog; }
  // The bar's ends and the marker size from the preview's place.
  void SetGeometry(int left, int right, int marker) {
    m_nLeft = left;
    m_nRight = right;
    m_nMarker = marker;
  }
  // Marker i's left edge in a client area `height` high (its bottom is the client's).
  int MarkerLeft(double position) const;
  CRect MarkerRect(int stop, int height) const;
  // Gap i (0 .. count): from marker i - 1's right edge (or l) to marker i's left edge (or r).
  CRect GapRect(int gap, int height) const;

  int m_nLeft = 0, m_nRight = 0, m_nMarker = 0;
  int m_nPressed = -1;
  int m_nLowest = 0, m_nHighest = 0;
  bool m_bDragStarted = false;
  DWORD m_dwPressTime = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawOffscreen();
  void MoveStop(int x);
  CGradientDlg* m_pDialog = nullptr;
  CDC m_memory;
  CBitmap m_image;
  CBitmap* m_pOldImage = nullptr;
  CSize m_imageSize;
};

// The preview: the gradient as it fills a shape; a click places a radial gradient's centre.
class CGradientPreviewWnd : public CWnd {
 public:
  void Bind(CGradientDlg* dialog) { m_pDialog = dialog; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void SetCentre(CPoint point);
  CGradientDlg* m_pDialog = nullptr;
  bool m_bTracking = false;
};

class CGradientDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 20002;
  static constexpr int kPreviewId = 1194;
  static constexpr int kEditorId = 1195;

  CGradientDlg(CVellaraDoc* doc, CGradientPack& gradient, GradientEditMode mode, CWnd* parent);

  // The gradient every edit goes to: the working copy, or the drawing's own while "Preview"
  // is on.
  CGradientPack& Current() { return *m_pCurrent; }
  bool IsLivePreview() const { return m_bLive; }
  // After every change: both windows redrawn at once, and the drawing's views with "Preview".
  void Refresh();
  // The stop editor's request for a new colour; true on OK.
  bool ChooseStopColor(COLORREF& color);

  CGradientPack& m_document;  // D
  CGradientPack m_saved;      // A
  CGradientPack m_work;       // W
  CGradientEditWnd m_editor;
  CGradientPreviewWnd m_preview;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnTypeChange();
  afx_msg void OnRotationChange();
  afx_msg void OnLivePreview();
  afx_msg void OnApplyToSelected();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowTypeControls();
  void RefreshViews();
  CGradientPack* m_pCurrent;
  CVellaraDoc* m_pDoc;
  GradientEditMode m_mode;
  bool m_bLive = false;
  bool m_bInitialising = false;
};
