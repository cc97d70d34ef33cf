#pragma once
// The dialogs of the shapes' five information strings: the drawing's names for them, the
// strings of the selected shapes, and the strings that Select Special looks for. Each is
// modal and built on the stack by its command.

#include "platform/afx/Dialog.h"
#include "platform/base/String.h"

class CKVShape;
class CObList;
class CVellaraDoc;

constexpr int kInfoFieldCount = 5;

// "Edit Field Names": the first name shows and comes back unchanged, the other four are edited.
class CFieldNamesDlg : public CDialog {
 public:
  enum : UINT { IDD = 370 };
  explicit CFieldNamesDlg(CWnd* parent = nullptr);
  CString names[kInfoFieldCount];

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "Edit Object Info": the strings of the unlocked shapes of the selection. With one such shape
// its strings show and OK sets them as they stand; with none or several the dialog opens empty
// and OK sets, shape by shape, only the fields that were typed. Dimension texts never change.
class CObjectInfoDlg : public CDialog {
 public:
  enum : UINT { IDD = 371 };
  // The selection's entries are CKVShape objects; it may be null.
  CObjectInfoDlg(CVellaraDoc* doc, CObList* selection, CWnd* parent = nullptr);
  int GetUnlockedCount() const { return m_nUnlocked; }
  CString labels[kInfoFieldCount];
  CString values[kInfoFieldCount];

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // Stores the fields and applies them to the shapes.
  void OnOK() override;

 private:
  CObList* m_pSelection;
  int m_nUnlocked = 0;
  CKVShape* m_pSingle = nullptr;
};

// "Object Information": which strings Select Special compares, and with what.
class CSelectObjectInfoDlg : public CDialog {
 public:
  enum : UINT { IDD = 360 };
  explicit CSelectObjectInfoDlg(CWnd* parent = nullptr);
  int use[kInfoFieldCount] = {};
  CString texts[kInfoFieldCount];
  CString labels[kInfoFieldCount];

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Control ids of the templates.
namespace info_dialog_ids {
constexpr int IDC_INFO_LABEL_FIRST = 1001;       // 1001-1005
constexpr int IDC_FIELD_NAME_EDIT_FIRST = 1002;  // 1002-1005, the first name is label 1001
constexpr int IDC_INFO_VALUE_FIRST = 1011;       // 1011-1015
constexpr int IDC_INFO_USE_FIRST = 1021;         // 1021-1025
}  // namespace info_dialog_ids
