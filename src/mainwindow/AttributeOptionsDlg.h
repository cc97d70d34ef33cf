#pragma once
// "Attribute Options": which of the picked attributes (fill, pen thickness, parallel fill and
// object information) Apply Attributes gives, each beside a sample of what was picked. Opened
// on the application's own record, the choices hold for every later Apply Attributes; opened
// once by Apply Attributes with Shift, it works on a copy, titled "Apply Attributes" with an
// "Apply" button. Attributes the last shape did not have stay unavailable and are kept as
// they are.

#include "mainwindow/AttribSwatchWnds.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "render/PickedAttributes.h"

class CVellaraDoc;

class CAttributeOptionsDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 366;
  static constexpr UINT kSquareEndsIcon = 322;
  static constexpr UINT kRoundEndsIcon = 323;

  CAttributeOptionsDlg(CVellaraDoc* doc, PickedAttributes* picked, bool oneOff, CWnd* parent);

  // The icon beside the pen sample: round ends when bit 6 of the pen's flags is set and bit 7
  // clear, else square ends.
  static UINT EndStyleIcon(BYTE penFlags);

  int m_nFill = 0;
  int m_nPen = 0;
  int m_nInfo = 0;
  int m_nParallel = 0;
  CString m_labels[PickedAttributes::kInfoCount];
  CString m_values[PickedAttributes::kInfoCount];
  CFillWnd m_fillSample;
  CLineStyleWnd m_penSample;
  CStatic m_endIcon;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CVellaraDoc* m_pDoc;
  PickedAttributes* m_pPicked;
  BYTE m_bOneOff;
};
