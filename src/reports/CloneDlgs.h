#pragma once
// The "Clone" questions: how a clone shall show the lengths of a drawing in fractional units,
// which a spreadsheet would not read as numbers. Each is one group of choices, the first
// checked when it opens.

#include "platform/afx/Dialog.h"

class CCloneUnitsDlg : public CDialog {
 public:
  enum : int { useFractional = 0, useDecimal = 1 };
  explicit CCloneUnitsDlg(CWnd* parent = nullptr);

  int m_nChoice = useFractional;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CCloneFtInUnitDlg : public CDialog {
 public:
  enum : int { useFractional = 0, useDecimalInches = 1, useDecimalFeet = 2 };
  explicit CCloneFtInUnitDlg(CWnd* parent = nullptr);

  int m_nChoice = useFractional;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
