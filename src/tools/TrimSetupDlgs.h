#pragma once
// The setup dialogs of trim, chamfer and fillet, and the Extend dialog. Each is given the
// values it edits before DoModal and holds the edited values after OK.

#include "platform/afx/Dialog.h"
#include "tools/NumberEdit.h"

class CUnitsDocument;

// "Trim Setup": automatic (0) or manual (1) trim.
class CTrimSetupDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 2230;
  explicit CTrimSetupDlg(CWnd* parent = nullptr);
  int m_nMode = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "Chamfer Setup": the two lengths, in the document's units, and the trim mode (0-2). A
// length that is not above zero is refused: a beep, the focus back on its field.
class CChamferSetupDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 2231;
  // The document whose units the lengths are shown in; borrowed.
  explicit CChamferSetupDlg(const CUnitsDocument* doc, CWnd* parent = nullptr);
  Fixed m_lengths[2];
  int m_nMode = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  const CUnitsDocument* m_pDoc;
  CNumberEdit m_fields[2];
};

// "Fillet Setup": the smaller or larger arc, the trim mode (0-2) and the radius, which must be
// above zero.
class CFilletSetupDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 2228;
  explicit CFilletSetupDlg(const CUnitsDocument* doc, CWnd* parent = nullptr);
  bool m_bSmallerArc = true;
  int m_nMode = 0;
  Fixed m_radius;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  const CUnitsDocument* m_pDoc;
  int m_nArc = 0;
  CNumberEdit m_field;
};

// "Extend": extend to an existing line (0) or to a reference line (1), which it always opens
// on.
class CExtendLineDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 2226;
  explicit CExtendLineDlg(CWnd* parent = nullptr);
  int m_nOption = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
