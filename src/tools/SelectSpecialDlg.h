#pragma once
// Select Special's criteria: the kind of shape, its fill, pen colour, dash and width, and its
// information strings. The dialog only collects them; the drawing view selects by them.

#include "platform/afx/Dialog.h"
#include "platform/base/String.h"
#include "tools/ObjectInfoDialogs.h"

class CVellaraDoc;

struct SelectSpecialCriteria {
  // Object information: a string is compared when its use flag is set.
  int useInfo[kInfoFieldCount] = {};
  CString infoTexts[kInfoFieldCount];
  // Palette entry (colour kind) or packed-item index (pattern kind); negative: none.
  int fillIndex = 0;
  int penIndex = 1;
  int penWidth = 1;   // width code
  int lineStyle = 0;  // dash entry
  // 0 all, 1 text, 2 general shapes, 3 dimensions; the sub-kind's list depends on it.
  int objectKind = 0;
  int fillKind = 0;  // 0 colour, 1 pattern
  int penKind = 0;
  int useFill = 0;
  int usePen = 0;
  int useLineStyle = 0;
  int usePenWidth = 0;
  int subKind = -1;
};

class CSelectSpecialDlg : public CDialog {
 public:
  enum : UINT { IDD = 350 };
  // The drawing names the information fields; its pickers work on the active drawing.
  explicit CSelectSpecialDlg(CVellaraDoc* doc, CWnd* parent = nullptr);
  SelectSpecialCriteria criteria;

  // The width codes of the width picker's cells, top to bottom: 0.24, 0.5 and 0.75 points,
  // then whole points.
  static constexpr int kWidthCodes[11] = {129, 161, 193, 1, 2, 3, 5, 7, 9, 11, 13};

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnObjectKindChange();
  afx_msg void OnUseFill();
  afx_msg void OnUsePen();
  afx_msg void OnFillColour();
  afx_msg void OnFillPattern();
  afx_msg void OnPenColour();
  afx_msg void OnPenPattern();
  afx_msg void OnUseLineStyle();
  afx_msg void OnUsePenWidth();
  afx_msg void OnPickFillColour();
  afx_msg void OnPickFillPattern();
  afx_msg void OnPickPenColour();
  afx_msg void OnPickPenPattern();
  afx_msg void OnPickLineStyle();
  afx_msg void OnPickPenWidth();
  afx_msg void OnObjectInfo();
  DECLARE_MESSAGE_MAP()

 private:
  void FillSubKinds();
  void EnableFillControls();
  void EnablePenControls();
  void EnableItem(int id, bool enable);
  // What the clickable samples say of the current choices.
  void ShowChoices();
  // A colour or pattern menu at the cursor; the chosen item, or -1 when dismissed.
  int PickColourOrPattern(bool pattern, UINT titleId, int checkedItem);
  CVellaraDoc* m_pDoc;
};

namespace select_special_ids {
constexpr int IDC_OBJECT_KIND = 1101, IDC_SUB_KIND = 1102;
constexpr int IDC_PEN_COLOUR_RADIO = 1103, IDC_PEN_PATTERN_RADIO = 1104;
constexpr int IDC_PEN_COLOUR = 1105, IDC_PEN_PATTERN = 1106;
constexpr int IDC_FILL_COLOUR_RADIO = 1107, IDC_FILL_PATTERN_RADIO = 1108;
constexpr int IDC_FILL_COLOUR = 1109, IDC_FILL_PATTERN = 1110;
constexpr int IDC_USE_PEN_WIDTH = 1111, IDC_PEN_WIDTH = 1112;
constexpr int IDC_USE_LINE_STYLE = 1113, IDC_LINE_STYLE = 1114;
constexpr int IDC_USE_FILL = 181, IDC_USE_PEN = 182;
constexpr int IDC_OBJECT_INFO = 191;
}  // namespace select_special_ids
