#pragma once
// The dimension and alignment palettes: small floating tool bars of fixed buttons that send
// plain commands (the drawing view handles, enables and checks them). Created hidden; they
// float in the main frame's floating-frame class and never dock.

#include "platform/afx/Controls.h"
#include "platform/afx/DialogBars.h"

constexpr UINT kDimPaletteBarId = 20003;
constexpr UINT kAlignPaletteBarId = 20006;

// A palette button: its command, its image's bitmap and whether a new row starts after it.
struct PaletteButton {
  UINT command;
  UINT bitmap;
  bool wrap;
};

class CButtonPalette : public CToolBar {
 public:
  // Creates the hidden bar with its buttons; the frame's shared tool tips show their texts.
  BOOL CreatePalette(CFrameWnd* parent, UINT id, const PaletteButton* buttons, int count, CToolTipCtrl* sharedTips);
};

// Four rows of two: horizontal, vertical, parallel, perpendicular, diameter, radius, centre
// mark and angle dimensions.
class CDimPalette : public CButtonPalette {
 public:
  static const PaletteButton kButtons[8];
  BOOL Create(CFrameWnd* parent, CToolTipCtrl* sharedTips = nullptr);
};

// Two rows of five: the sides and centres to align to and the ways to distribute.
class CAlignPalette : public CButtonPalette {
 public:
  static const PaletteButton kButtons[10];
  BOOL Create(CFrameWnd* parent, CToolTipCtrl* sharedTips = nullptr);
};
