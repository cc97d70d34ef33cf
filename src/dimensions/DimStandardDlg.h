#pragma once
// The dimension standard dialogs: "Dimension Standard" on the standard the Scale & Units
// dialog holds for the document (CDimStandardDlg, with "Revert To Standard"), and "Format
// Dimension Standard" on a selected dimension's standard (CEditDimStandardDlg, opened from its
// format dialog). What they do is in DimStandardModel.h; on OK the caller's standard takes
// the fields.

#include "dimensions/DimStandardModel.h"
#include "platform/afx/Dialog.h"
#include "tools/NumberEdit.h"

class CDimStandardDlgBase : public CDialog {
 public:
  BOOL OnInitDialog() override;
  void OnOK() override;
  const CDimStandardModel& Model() const { return m_model; }

 protected:
  CDimStandardDlgBase(UINT templateId, DimStandard& standard, bool ownDefaults, CWnd* parent);
  void DoDataExchange(CDataExchange* dx) override;

  afx_msg void OnRevertClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void Push();

  CDimStandardModel m_model;
  DimStandard* m_pStandard;  // the caller's
  CNumberEdit m_fields[CDimStandardModel::kFields];
  bool m_bUpdating = false;
  int m_pushedFills = -1;
};

class CDimStandardDlg : public CDimStandardDlgBase {
 public:
  explicit CDimStandardDlg(DimStandard& standard, CWnd* parent = nullptr);
};

class CEditDimStandardDlg : public CDimStandardDlgBase {
 public:
  explicit CEditDimStandardDlg(DimStandard& standard, CWnd* parent = nullptr);
};
