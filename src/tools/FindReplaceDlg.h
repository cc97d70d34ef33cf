#pragma once
// CFindReplaceDlg: the modeless Find/Replace dialog. It finds the shapes of the active drawing
// whose information strings equal the texts typed under "Find What:", selects them one after
// the other, and replaces their strings, or the shapes themselves by copies of the shape whose
// strings equal the texts under "Replace With:". It works on the drawing view that was active
// when it last came to the front; the main frame owns it and creates its window on demand.

#include <vector>

#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "platform/gdi/GdiObject.h"
#include "view/ShapeSelectedNotify.h"

class CKVShape;
class CVellaraView;

class CFindReplaceDlg : public CDialog, public IShapeSelectedNotify {
 public:
  enum : UINT { IDD = 375 };
  CFindReplaceDlg();
  // Makes the window, hidden; the caller shows it.
  BOOL Create(CWnd* parent);

  // A shape the user picked with "Use Mouse" fills the find or the replace texts.
  void OnShapeSelected(CKVShape* shape) override;
  // The pick ended without a shape: the dialog comes back as it was.
  void OnPickCancelled() override;

  void Search();
  void FindReplacement();
  void FindNext();
  void UpdateButtons();
  void ReplaceCurrent();
  void ToggleCollapsed();
  // Find Next's scroll to the found shape; during Replace All only the last one is made.
  void ScrollToFound(CKVShape* shape);

  // ---- state, in order ----
  CButton m_undoButton;
  CVellaraView* m_pView = nullptr;
  int m_nPickSide = 0;  // 0 the find texts, 1 the replace texts
  CKVShape* m_pReplacement = nullptr;
  std::vector<CKVShape*> m_foundShapes;
  std::vector<int> m_foundLayers;
  int m_nCurrent = -1;
  int m_nReplaceMode = 0;  // 0 object and data, 1 object only, 2 data only
  bool m_bCollapsed = false;
  bool m_bHoldScroll = false;   // Replace All is running
  bool m_bScrollHeld = false;
  CPoint m_heldScroll;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter is Find Next; Escape closes as the close box does.
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnFindCriteriaChange();
  afx_msg void OnFindCriteriaChangeRange(UINT id);
  afx_msg void OnReplaceTextChange();
  afx_msg void OnReplaceTextChangeRange(UINT id);
  afx_msg void OnReplaceModeChange();
  afx_msg void OnFindNext();
  afx_msg void OnReplace();
  afx_msg void OnReplaceAll();
  afx_msg void OnUndo();
  afx_msg void OnUseMouseFind();
  afx_msg void OnUseMouseReplace();
  afx_msg void OnCollapse();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  bool ButtonEnabled(int id);
  void StartPick(int side);
  // The main frame's active drawing view, or null.
  static CVellaraView* ActiveDrawingView();
  void ShowCollapseImage();
  CBitmap m_collapseImage;
  // Where each found shape stood in its layer when it was found.
  std::vector<int> m_foundIndexes;
};

namespace find_replace_ids {
constexpr int IDC_FIND_LABEL_FIRST = 1001;    // 1001-1005
constexpr int IDC_FIND_USE_FIRST = 1021;      // 1021-1025
constexpr int IDC_FIND_TEXT_FIRST = 1031;     // 1031-1035
constexpr int IDC_REPLACE_TEXT_FIRST = 1041;  // 1041-1045
constexpr int IDC_ALL_LAYERS = 1101;
constexpr int IDC_USE_MOUSE_FIND = 1102, IDC_USE_MOUSE_REPLACE = 1103;
constexpr int IDC_REPLACE_MODE = 1104;
constexpr int IDC_FIND_STATUS = 1105;
constexpr int IDC_FIND_NEXT = 1106, IDC_REPLACE = 1107, IDC_REPLACE_ALL = 1108, IDC_FIND_UNDO = 1070;
constexpr int IDC_COLLAPSE = 1162;
constexpr int IDC_FIND_HEADER = 1166, IDC_REPLACE_HEADER = 1167, IDC_MODE_LABEL = 1168;
// The height that folds away, in dialog units.
constexpr int kCollapseStep = 112;
}  // namespace find_replace_ids
