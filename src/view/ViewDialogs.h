#pragma once
// The small dialogs of the view's and the document's commands: positioning the drawing,
// the regular polygon's sides, another name for a layer or report that is taken, and the
// options of Rotate. Each collects and checks its values; its caller applies them.

#include "geometry/Fixed.h"
#include "platform/afx/Dialog.h"
#include "platform/base/String.h"
#include "tools/NumberEdit.h"

class CVellaraDoc;

// "Position Document": where the drawing's top-left corner goes, in inches or centimetres.
class CPositionDlg : public CDialog {
 public:
  enum : UINT { IDD = 505 };
  CPositionDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  // After OK: what every shape moves by, (0, 0) when nothing moves.
  LongPoint offset;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CVellaraDoc* m_pDoc;
  CNumberEdit m_left, m_top;
  int m_nUnits;        // drawing units per inch or per centimetre
  LongPoint m_corner;  // the extent's top-left when the dialog opened
};

// "Regular Polygon Tool": the number of sides, 3 to 16.
class CRegularPolyDlg : public CDialog {
 public:
  enum : UINT { IDD = 65009 };
  explicit CRegularPolyDlg(CWnd* parent = nullptr);
  int sides = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "Rename": the name taken, the kind of thing named ("Layer" or "Report") and why.
class CRenameDlg : public CDialog {
 public:
  enum : UINT { IDD = 450 };
  // A layer's name is UTF-8, a report's in the program code page.
  CRenameDlg(const CString& name, UINT kindStringId, CWnd* parent = nullptr);
  // After OK: the name typed, in the program code page.
  CString name;
  CString label;
  CString explanation;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "Rotate Options": the angle in the drawing's angular units, the direction and the pivot.
class CRotateOptionsDlg : public CDialog {
 public:
  enum : UINT { IDD = 2224 };
  enum : int { aboutCentre = 0, aboutDatum = 1, aboutPoint = 2 };
  CRotateOptionsDlg(Fixed angle, CVellaraDoc* doc, CWnd* parent = nullptr);

  Fixed angle;  // degrees
  int clockwise = 0;
  int rotateAbout = aboutCentre;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  CVellaraDoc* m_pDoc;
  CNumberEdit m_degrees, m_minutes, m_seconds;
};

// Control ids of the templates.
namespace view_dialog_ids {
constexpr int IDC_POSITION_LEFT = 1101, IDC_POSITION_TOP = 1102, IDC_POSITION_LEFT_UNITS = 1103, IDC_POSITION_TOP_UNITS = 1104;
constexpr int IDC_POLYGON_SIDES = 101;
constexpr int IDC_RENAME_NAME = 4, IDC_RENAME_LABEL = 1161, IDC_RENAME_EXPLANATION = 101;
constexpr int IDC_ROTATE_DEGREES = 1100, IDC_ROTATE_MINUTES = 1101, IDC_ROTATE_SECONDS = 1102, IDC_ROTATE_CLOCKWISE = 1103;
constexpr int IDC_ROTATE_CENTRE = 1104, IDC_ROTATE_DATUM = 1105, IDC_ROTATE_POINT = 1106;
constexpr int IDC_ROTATE_DEGREE_MARK = 1049, IDC_ROTATE_MINUTE_MARK = 1050, IDC_ROTATE_SECOND_MARK = 1051;
}  // namespace view_dialog_ids
