#pragma once
// The modeless "Layer Setup" window: the layers of the drawing in the active window, with
// add, delete, merge, rename, reorder, activate, hide, gray and the scale of each layer. Every
// change goes straight to the document; none records an undo step. The main frame owns the
// window, refreshes it while it is visible and not active, and destroys it when no drawing is
// left; it answers the window's questions through ILayerSetupHost.

#include <vector>

#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

class CLayer;
class CVellaraDoc;

// What the window asks of the main frame.
class ILayerSetupHost {
 public:
  // The document of the active view when that view is a drawing view, else null.
  virtual CVellaraDoc* GetActiveDrawing() = 0;
  // Whether the application still has the document open as a drawing.
  virtual bool IsOpenDrawing(CVellaraDoc* doc) = 0;

 protected:
  ~ILayerSetupHost() = default;
};

// The owner-drawn list of layers: item data is the layer; the active layer and hidden layers
// carry an icon before the name.
class CLayerListBox : public CListBox {
 public:
  ~CLayerListBox() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  CLayer* m_pActiveLayer = nullptr;

 private:
  HICON m_activeIcon = nullptr;
  HICON m_hiddenIcon = nullptr;
  bool m_bIconsLoaded = false;
  int m_textHeight = 0;
};

class CLayerSetupDlg : public CDialog {
 public:
  explicit CLayerSetupDlg(ILayerSetupHost& host);

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Takes the drawing of the active window (or keeps the one shown while it is open) and
  // shows its layers.
  void Refresh();
  CVellaraDoc* Document() const { return m_pDoc; }
  CLayerListBox& List() { return m_list; }

 protected:
  void OnOK() override {}
  void OnCancel() override;

  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnClose();
  afx_msg void OnSelChange();
  afx_msg void OnEditLayer();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnMerge();
  afx_msg void OnRename();
  afx_msg void OnHidden();
  afx_msg void OnGrayed();
  afx_msg void OnScaleChosen();
  afx_msg void OnArrange();
  DECLARE_MESSAGE_MAP()

 private:
  void FillList(bool keep);
  void UpdateControls();
  void EnableControls(bool enable);
  void SetFlag(int id, bool hidden);
  int Ask(UINT textId, UINT type, const CString* argument = nullptr);
  bool MoveCaretBy(int step);
  std::vector<int> SelectedItems() const;

  ILayerSetupHost& m_host;
  CLayerListBox m_list;
  CVellaraDoc* m_pDoc = nullptr;
  int m_unitKind = -1;  // 1 English, 2 metric; -1 until first filled
  bool m_bEnabled = true;
  bool m_bMessageUp = false;
};
