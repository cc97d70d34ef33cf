#pragma once
// CNumberEdit: the edit field of every numeric value in the program's dialogs: counts and
// factors as plain numbers, angles and lengths in the document's units.
//
// Typing: ASCII letters and every character from 128 up (double-byte characters too) are
// dropped; digits, signs, points, blanks, marks and control keys pass. Pasted text is not
// filtered; like typed text it is judged when the field takes it: when it loses the focus or
// sees Enter, before the dialog's default button acts. Then a plain number reads like atof,
// is clamped to the range (once one is set) and shown with the field's decimals; an angle or
// a length reads in the document's units at its active layer's scale, and text that does not
// read gives the last accepted value back. A field whose mode is not set leaves its text.

#include "geometry/Fixed.h"
#include "platform/afx/Controls.h"

class CUnitsDocument;

class CNumberEdit : public CEdit {
  DECLARE_DYNAMIC(CNumberEdit)
 public:
  enum Mode : int { kModeNone = 0, kModePlain = 1, kModeAngle = 3, kModeLength = 4 };

  CNumberEdit();

  // The document whose units and active layer scale angles and lengths follow; set before
  // SetValue. Borrowed.
  void SetDocument(const CUnitsDocument* document) { m_pDocument = document; }
  // The text as it stands, read like atol or atof.
  void GetInteger(int& value) const;
  void GetDouble(double& value) const;
  // The angle (degrees) or length (drawing units) last set or accepted.
  void GetValue(Fixed& value) const { value = m_value; }
  // Plain numbers are clamped to the range from now on.
  void SetRange(double minimum, double maximum);
  // The decimals of later plain numbers.
  void SetDecimals(int decimals) { m_nDecimals = decimals; }
  // A plain number without decimals, which later plain numbers keep until SetDecimals.
  void SetInteger(int value);
  void SetDouble(double value);
  // An angle (kModeAngle) or a length (kModeLength), shown in the document's units.
  void SetValue(int mode, Fixed value);
  int GetMode() const { return m_nMode; }

  // Enter makes the field take its text first.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  // The dialog hears of the focus loss too.
  afx_msg BOOL OnKillFocusReflect();
  DECLARE_MESSAGE_MAP()

 private:
  void Accept();
  double Clamp(double value) const;
  void ShowPlain(double value);
  void ShowValue();
  // Writes a text that differs, keeping the caret and the selection.
  void ShowText(const CString& text);

  int m_nMode = kModeNone;
  const CUnitsDocument* m_pDocument = nullptr;
  Fixed m_value;
  int m_nDecimals = 2;
  bool m_bClamp = false;
  double m_minimum = 0;
  double m_maximum = 0;
};
