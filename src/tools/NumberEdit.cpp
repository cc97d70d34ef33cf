/*
 * Brings the text being typed and the value last accepted together in Accept, which runs when the
 * field loses the focus or sees Enter. Accept reads the text by m_nMode and writes it back in
 * normal form through ShowText. Plain numbers live in the text alone, while angles and lengths are
 * kept in m_value, so a text that does not parse can give way to the last good value. The setters
 * choose the mode and show their value at once.
 */
#include "tools/NumberEdit.h"

#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"
#include "tools/NumberText.h"

IMPLEMENT_DYNAMIC(CNumberEdit, CEdit)

BEGIN_MESSAGE_MAP(CNumberEdit, CEdit)
  ON_WM_CHAR()
  ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocusReflect)
END_MESSAGE_MAP()

CNumberEdit::CNumberEdit() = default;

void CNumberEdit::GetInteger(int& value) const {
  CString text;
  GetWindowText(text);
  // Reads without clamping, so a text not yet accepted may lie outside the range; "12.7" gives 12.
  value = ReadPlainInteger(text);
}

void CNumberEdit::GetDouble(double& value) const {
  CString text;
  GetWindowText(text);
  value = ReadPlainDouble(text);
}

void CNumberEdit::SetRange(double minimum, double maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
  m_bClamp = true;
}

void CNumberEdit::SetInteger(int value) {
  m_nMode = kModePlain;
  // ShowPlain formats with m_nDecimals, so it has to be 0 before the call below.
  m_nDecimals = 0;
  ShowPlain(Clamp(value));
}

void CNumberEdit::SetDouble(double value) {
  m_nMode = kModePlain;
  ShowPlain(Clamp(value));
}

void CNumberEdit::SetValue(int mode, Fixed value) {
  m_nMode = mode;
  m_value = value;
  ShowValue();
}

BOOL CNumberEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == m_hWnd) Accept();
  return CEdit::PreTranslateMessage(msg);
}

void CNumberEdit::OnChar(UINT ch, UINT, UINT) {
  if (ch >= 128 || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return;
  Default();
}

BOOL CNumberEdit::OnKillFocusReflect() {
  Accept();
  return FALSE;
}

void CNumberEdit::Accept() {
  if (!m_hWnd) return;
  CString text;
  GetWindowText(text);
  switch (m_nMode) {
    case kModePlain:
      // Text without a number reads as 0 and is then clamped: with a range of 1 to 10 an empty
      // field comes back as 1.
      ShowPlain(Clamp(ReadPlainDouble(text)));
      return;
    case kModeAngle:
    case kModeLength:
      if (m_pDocument) {
        CDimUnit unit;
        ApplyDocumentUnits(unit, *m_pDocument);
        if (m_nMode == kModeAngle) {
          // A text that reads only in part gives a partial angle: keep the last one then.
          Fixed angle = m_value;
          if (unit.ParseAngle(text, angle)) {
            // The parser takes angles round to below a whole turn; a typed whole turn stays one.
            const double typed = ReadPlainDouble(text);
            if (angle.Raw() == 0 && (typed == 360 || typed == -360)) angle = Fixed(typed);
            m_value = angle;
          }
        } else {
          ParseDocumentLength(unit, *m_pDocument, text, m_value);
        }
      }
      ShowValue();
      return;
    default:
      return;
  }
}

double CNumberEdit::Clamp(double value) const {
  if (!m_bClamp) return value;
  if (value < m_minimum) return m_minimum;
  if (value > m_maximum) return m_maximum;
  return value;
}

void CNumberEdit::ShowPlain(double value) { ShowText(FormatPlainNumber(value, m_nDecimals)); }

void CNumberEdit::ShowValue() {
  CString text;
  if (m_pDocument && (m_nMode == kModeAngle || m_nMode == kModeLength)) {
    CDimUnit unit;
    ApplyDocumentUnits(unit, *m_pDocument);
    text = m_nMode == kModeAngle ? unit.FormatAngleDMS(m_value)
                                 : FormatDocumentLength(unit, *m_pDocument, m_value, false);
    // The formatter reads a whole turn as none; a field keeps it, or leaving the field would
    // turn a full circle into nothing.
    if (m_nMode == kModeAngle && (m_value == Fixed(360) || m_value == Fixed(-360))) {
      // Formats one degree with the same sign and puts 360 in place of its 1, so the sign and the
      // marks stay the formatter's.
      text = unit.FormatAngleDMS(Fixed(m_value.Raw() < 0 ? -1 : 1));
      text.Replace("1", "360");
    }
  }
  ShowText(text);
}

void CNumberEdit::ShowText(const CString& text) {
  if (!m_hWnd) return;
  CString current;
  GetWindowText(current);
  // Skipping an equal text spares a needless rewrite and its change notifications.
  if (current.Compare(text) == 0) return;
  int start = 0, end = 0;
  GetSel(start, end);
  SetWindowText(text);
  SetSel(start, end);
  SendMessage(EM_SCROLLCARET);
}
