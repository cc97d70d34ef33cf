#pragma once
// The dialogs of the View menu's Save View and Select View. They collect the choice only;
// the view commands save or apply the view.

#include "platform/afx/Dialog.h"
#include "platform/base/String.h"

class CObArray;
class CVellaraDoc;

// "Save View" (template 500): the name and, while a shortcut slot is free, the offer of the
// first free one (checked). OK and the box are enabled only while the name holds a character.
class CSaveViewDlg : public CDialog {
 public:
  CSaveViewDlg(CObArray& savedViews, CWnd* parent = nullptr);

  // The first slot 1 to 5 no saved view uses; 0 when all are taken.
  static LONG FindFreeSlot(const CObArray& savedViews);

  // After OK.
  CString m_strName;
  bool m_bUseShortcut = false;
  LONG m_nSlot = 0;  // the slot offered, 0 for none

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNameChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableForName();
  CObArray& m_savedViews;
};

// "Select View" (template 284): the names of the document's saved views in its order; OK is
// enabled only while one is selected.
class CSelectViewDlg : public CDialog {
 public:
  CSelectViewDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  // After OK: the index of the chosen view in the document's list.
  int m_nSelected = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelectionChanged();
  DECLARE_MESSAGE_MAP()

 private:
  int SelectedIndex() const;
  CVellaraDoc* m_pDoc;
};
