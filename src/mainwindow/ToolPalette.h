#pragma once
// The floating palette of drawing tools: twenty group buttons in ten rows of two, each showing
// its group's current variant. Holding a button of a group with variants for 300 ms shows the
// variants as a row of images and puts the chosen one on the button; holding the text button
// shows the Text menu. The click then completes as if the button had been released at once,
// so the variant on the button (the new one when one was chosen) becomes the tool.

#include "platform/afx/Controls.h"
#include "platform/afx/DialogBars.h"
#include "platform/gdi/GdiObject.h"

class CFrameWnd;

constexpr UINT kToolPaletteBarId = 20000;

class CToolPalette : public CToolBar {
 public:
  struct Group {
    UINT firstCommand;
    UINT bitmap;
  };
  static constexpr int kGroupCount = 20;
  static const Group kGroups[kGroupCount];
  static constexpr UINT_PTR kHoldTimer = 254;
  static constexpr UINT kHoldMilliseconds = 300;
  // Commands that can sit on a button other than their group's first: the held range.
  static constexpr UINT kFirstVariantCommand = 41002;
  static constexpr UINT kLastVariantCommand = 41052;

  // Visible and floating; the shared tool tips show the buttons' texts.
  bool Create(CFrameWnd* frame, CToolTipCtrl* sharedTips = nullptr);
  // Puts the command on its group's button unless some button already shows it.
  void SelectVariant(UINT command);

  // The highest-numbered group whose first command is not above the command (group 0 below
  // every first command). The table is not sorted; this finds every variant's group.
  static int FindGroup(UINT command);
  // The index of the group's first image in the bar's images.
  int GetFirstImage(int group) const { return m_nFirstImage[group]; }
  // How many variants (images) the group's strip has.
  int GetVariantCount(int group) const { return m_nVariants[group]; }
  // The group's strip as the palette shows it (flyout marks drawn in).
  CBitmap& GetGroupBitmap(int group) { return m_bitmaps[group]; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  // The command of the button under a client point; 0 over none.
  UINT CommandAt(CPoint point) const;
  void ShowHeldMenu(CPoint cursorScreen);
  void SetGroupVariant(int group, UINT command);

  CBitmap m_bitmaps[kGroupCount];
  int m_nFirstImage[kGroupCount] = {};
  int m_nVariants[kGroupCount] = {};
  // The press a hold may turn into a menu.
  UINT m_nPendingCommand = 0;
  CPoint m_ptPending{0, 0};
  UINT m_nPendingFlags = 0;
};
