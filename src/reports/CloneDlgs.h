#pragma once
// The "Clone" questions: how to clone a report into a spreadsheet, what becomes of the link of
// one already linked, and how a clone shall show the lengths of a drawing in fractional units,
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

class CCloneOptionsDlg : public CDialog {
 public:
  // The link mode the clone leaves.
  enum : int { copyOnly = 0, linkResults = 1, linkAll = 2 };
  explicit CCloneOptionsDlg(CWnd* parent = nullptr);

  int m_nChoice = copyOnly;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CCloneAgainDlg : public CDialog {
 public:
  enum : int { breakLink = 0, retainLink = 1 };
  explicit CCloneAgainDlg(CWnd* parent = nullptr);

  int m_nChoice = breakLink;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
