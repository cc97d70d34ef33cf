#pragma once
// The dialogs of the Edit menu's commands: linear and circular duplication, Move Object, and
// Contract and Expand. Each collects and checks its values; the command that opened it
// applies them (Move Object also moves the selection at once for Apply and Apply Reverse).
// CEditCommandDialogBoxes answers the view's questions with them.

#include "geometry/Fixed.h"
#include "platform/afx/Dialog.h"
#include "platform/gdi/GdiObject.h"
#include "tools/NumberEdit.h"
#include "view/EditCommandDialogs.h"

class CVellaraDoc;
class CVellaraView;

// "Linear Duplication": copies along one direction, or rows of them along a second. Each
// direction is a distance and an angle or an X and Y offset; switching converts the values.
class CLinearDupDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 65006;
  explicit CLinearDupDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  int m_nDirections = 0;          // 0 one, 1 two
  int m_nSecondDistribution = 0;  // 0 distance and angle, 1 X and Y offset
  int m_nFirstDistribution = 0;
  int m_nCopies = 1;
  int m_nSecondCopies = 1;
  // After OK: distance and angle, or dx and dy, per direction.
  Fixed m_firstA, m_firstB, m_secondA, m_secondB;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  afx_msg void OnDirections();
  afx_msg void OnFirstPolar();
  afx_msg void OnFirstOffset();
  afx_msg void OnSecondPolar();
  afx_msg void OnSecondOffset();
  DECLARE_MESSAGE_MAP()

 private:
  // The fields of a direction to distance and angle (toOffset false) or to dx and dy.
  void Convert(CNumberEdit& a, CNumberEdit& b, int labelA, int labelB, int& choice, bool toOffset);
  void EnableSecondDirection();

  CVellaraDoc* m_pDoc;
  CNumberEdit m_secondAngle, m_secondDistance, m_firstAngle, m_firstDistance;
};

// "Circular Duplication": copies around a centre, in one ring or several.
class CCircleDupDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 251;
  explicit CCircleDupDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  int m_nRotateCopies = 1;
  int m_nDistribution = 0;  // 0 proportionally, 1 incremental
  int m_nByObjects = 0;     // 0 centre, 1 datum
  int m_nConcentric = 1;
  int m_nCopies = 1;
  int m_nNextMouseClick = 1;
  // After OK: the total or incremental angle, the ring step, the shift per ring, the centre.
  Fixed m_angle, m_radius, m_shiftAngle, m_centreX, m_centreY;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  afx_msg void OnNextMouseClick();
  DECLARE_MESSAGE_MAP()

 private:
  CVellaraDoc* m_pDoc;
  CNumberEdit m_angleField, m_radiusField, m_shiftField, m_centreYField, m_centreXField;
  CButton m_nextClick;
};

// "Move Object": the selection by an offset, or to a position (its least datum point).
class CMoveObjectDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 365;
  // The reference point is the selection's position when the dialog opens.
  CMoveObjectDlg(CVellaraView* view, const LongPoint& reference, CWnd* parent = nullptr);

  int m_nTargetLayer = -1;
  // At construction the reference point; after OK the offset.
  LongPoint m_move;
  int m_nCopy = 0;
  int m_nMode = 0;  // 0 absolute, 1 relative

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  afx_msg void OnAbsolute();
  afx_msg void OnRelative();
  afx_msg void OnApply();
  afx_msg void OnApplyReverse();
  DECLARE_MESSAGE_MAP()

 private:
  // The offset the fields ask for; false when a field was refused.
  bool AcceptOffset(LongPoint& offset);
  void Apply(bool reverse);
  void ShowMode();

  CVellaraView* m_pView;
  LongPoint m_reference;
  CNumberEdit m_x, m_y;
};

// Contract and Expand: the factors the selection's size is divided or multiplied by, kept,
// with whether X and Y are linked, for as long as the program runs.
class CContractExpandDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 313;
  explicit CContractExpandDlg(bool contract, CWnd* parent = nullptr);

  // The values both commands share.
  static int s_linked;
  static double s_factorX;
  static double s_factorY;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnChangeX();
  afx_msg void OnChangeY();
  afx_msg void OnLinked();
  DECLARE_MESSAGE_MAP()

 private:
  // Typing in one field while linked writes the other, which must not echo back.
  void Follow(int from, int to, int edited);
  void ShowLinkIcon();

  int m_nLastEdited = 1;  // 1 X, 0 Y
  bool m_bContract;
  bool m_bCopying = false;
  CBitmap m_linkBitmap;
};

// The view's questions answered with the dialogs above.
class CEditCommandDialogBoxes : public CEditCommandDialogs {
 public:
  bool AskLinearDuplicate(CVellaraView* view, LinearDupSettings& settings) override;
  bool AskCircularDuplicate(CVellaraView* view, CircularDupSettings& settings) override;
  bool AskMoveObject(CVellaraView* view, const LongPoint& position, MoveObjectSettings& settings) override;
  bool AskContractExpand(CVellaraView* view, bool contract, double& fx, double& fy) override;
};
