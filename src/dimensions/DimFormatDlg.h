#pragma once
// The dimension format dialogs: "Dimension Format" for the tool defaults (CDimFormatDlg, on
// the document's three formats) and for the selected dimensions (CEditDimFormatDlg, on one
// dimension's format and standard). What they do is in DimFormatModel.h; the dialogs bind
// their controls by data exchange and move the models' states into them and back.

#include "dimensions/DimFormatModel.h"
#include "platform/afx/Dialog.h"
#include "tools/NumberEdit.h"

class CUnitsDocument;

// The controls both templates have.
class CDimFormatDlgBase : public CDialog {
 protected:
  CDimFormatDlgBase(UINT templateId, CWnd* parent);

  virtual DimFormatControls& Controls() = 0;
  // The model's reaction to a change of a common control.
  virtual void ControlChanged(int id) = 0;
  // The exchange and enabling of the controls of one template only; `fill` when the fields
  // are to take their values again.
  virtual void ExchangeOwn(CDataExchange* dx, DimFormatControls& c, bool fill) = 0;
  virtual void EnableOwn(const DimFormatControls& c) = 0;

  void DoDataExchange(CDataExchange* dx) override;
  // Binds the controls and fills the lists and the controls from the model.
  void InitControls();
  // The model's state into the controls; the numbers and the label only after a fill.
  void Push();
  // The controls into the model's state.
  void Pull();
  // True while the dialog itself is writing into the controls.
  bool Updating() const { return m_bUpdating; }

  afx_msg void OnControlChanged(UINT id);
  DECLARE_MESSAGE_MAP()

  CComboBox m_textDisplay;
  CComboBox m_leader;
  CComboBox m_symbol;
  CComboBox m_tolerance;
  CButton m_textCentred;
  CButton m_textFramed;
  CButton m_witnessLines;
  CButton m_arrowsInside;
  CNumberEdit m_tolerance1;
  CNumberEdit m_tolerance2;

 private:
  bool m_bUpdating = false;
  int m_pushedFills = -1;
};

// The tool defaults: the format shown is chosen with "Dimension Type:"; OK gives all three
// back to the caller (the document records no undo step for them).
class CDimFormatDlg : public CDimFormatDlgBase {
 public:
  // `formats`: the caller's three, linear, radial and angular; `typeIndex` the one shown first.
  CDimFormatDlg(bool metric, int typeIndex, DimFormat formats[CDimFormatModel::kTypes], CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  const CToolDimFormatModel& Model() const { return m_model; }

 protected:
  DimFormatControls& Controls() override { return m_model.controls; }
  void ControlChanged(int id) override { m_model.ControlChanged(id); }
  void ExchangeOwn(CDataExchange* dx, DimFormatControls& c, bool fill) override;
  void EnableOwn(const DimFormatControls& c) override;

  afx_msg void OnTypeChanged();
  afx_msg void OnRevertClicked();
  DECLARE_MESSAGE_MAP()

 private:
  CToolDimFormatModel m_model;
  DimFormat* m_pFormats;  // the caller's
  CComboBox m_type;
  CButton m_revert;
};

// A selected dimension: its format, and its standard through "Standards...". After OK the
// change mask says what changed (0 for nothing, 0x8000 for the standard).
class CEditDimFormatDlg : public CDimFormatDlgBase {
 public:
  // `document` gives the round-off choices (the active layer's grid); null for none.
  CEditDimFormatDlg(DimFormat& format, DimStandard& standard, const CUnitsDocument* document,
                    CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  int GetChangeMask() const { return m_nChangeMask; }
  const CEditDimFormatModel& Model() const { return m_model; }

 protected:
  DimFormatControls& Controls() override { return m_model.controls; }
  void ControlChanged(int id) override { m_model.ControlChanged(id); }
  void ExchangeOwn(CDataExchange* dx, DimFormatControls& c, bool fill) override;
  void EnableOwn(const DimFormatControls& c) override;

  afx_msg void OnStandards();
  DECLARE_MESSAGE_MAP()

 private:
  CEditDimFormatModel m_model;
  DimFormat* m_pFormat;      // the dimension's
  DimStandard* m_pStandard;  // the dimension's
  CComboBox m_roundOff;
  int m_nChangeMask = 0;
};
