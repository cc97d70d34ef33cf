#pragma once
// The two dialogs of Set Defaults: Application Defaults edits the program's options, New
// Document Defaults chooses what new drawings take from the current one. Both only collect
// values; the application loads them before DoModal and applies them after OK.

#include <functional>

#include "document/DocumentHost.h"
#include "platform/afx/Dialog.h"

class CApplicationDefaultsDlg : public CDialog {
 public:
  explicit CApplicationDefaultsDlg(CWnd* parent = nullptr);

  int m_bCrossCursor = 0;
  int m_nWindowAtStartUp = -1;  // the radio checked: 0 new drawing, 1 Open dialog, 2 nothing
  int m_bHideLineStyles = 0;
  int m_bShowCursorPosition = 0;
  int m_bToolDisplay = 0;
  int m_bToolSaveLocation = 0;
  int m_bZoomLineWeights = 0;
  int m_bLinkedDimensions = 0;
  int m_bRemoveLinksOnOpen = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// OK is enabled once the dialog has something to store: a part or Snap To Object checked,
// a display box clicked, or the Application Defaults dialog (run by its button through
// `editApplicationDefaults`) ended with OK.
class CDocDefaultsDlg : public CDialog {
 public:
  explicit CDocDefaultsDlg(std::function<bool()> editApplicationDefaults, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  // The box of each default (DocumentDefault order), 1 checked.
  int m_values[kDocumentDefaultCount] = {};
  bool m_bChanged = false;

  // The box of a default.
  static int ControlOf(DocumentDefault key);
  // True for the display defaults the dialog shows as they are (not Snap To Object).
  static bool IsDisplayBox(DocumentDefault key);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnPartClicked(UINT id);
  afx_msg void OnDisplayClicked(UINT id);
  afx_msg void OnApplicationDefaults();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateOk();
  std::function<bool()> m_editApplicationDefaults;
};
