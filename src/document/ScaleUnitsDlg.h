#pragma once
// The "Document Scale & Units" dialog: the unit system with its display (units, places,
// angular units), the default scale and a custom ratio, and the dimension standard of the
// document. It works on copies taken from the document; OK hands them to
// CVellaraDoc::SetScaleAndUnits and, when the document takes them, grows the pages to the
// drawing and ends with OK. A refused change ends with Cancel: the caller restores its undo
// snapshot.

#include "dimensions/DimStandard.h"
#include "geometry/Fixed.h"
#include "platform/afx/Dialog.h"

class CVellaraDoc;

class CScaleUnitsDlg : public CDialog {
 public:
  explicit CScaleUnitsDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  LONG UnitsCode() const { return m_unitsCode; }
  int DefaultScaleIndex() const { return m_defaultScaleIndex; }
  LONG AngularMode() const { return m_angularMode; }
  const DimStandard& Standard() const { return m_standard; }
  // The units code of entry n of a unit system's units list.
  static LONG UnitsCodeForEntry(bool english, int entry);

 protected:
  void DoDataExchange(CDataExchange* dx) override;

  afx_msg void OnEnglish();
  afx_msg void OnMetric();
  afx_msg void OnUnitsChosen();
  afx_msg void OnScaleChosen();
  afx_msg void OnApply();
  afx_msg void OnAngularMode(UINT id);
  afx_msg void OnDimStandard();
  DECLARE_MESSAGE_MAP()

 private:
  // Rebuilds the controls that hang on the units code.
  void BuildForUnits(LONG code);
  void ShowAngularControls();
  void ShowRatio(const LongRatio& ratio);
  LongRatio ReadCustomRatio();
  bool English() const;

  CVellaraDoc* m_pDoc;
  LONG m_unitsCode;
  LONG m_places;
  LONG m_anglePlaces;
  bool m_bHideMetric;
  LONG m_angularMode;
  int m_defaultScaleIndex;
  LongRatio m_customRatio;
  DimStandard m_standard;
  bool m_bCustomShown = false;
};
