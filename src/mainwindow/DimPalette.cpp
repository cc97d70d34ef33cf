/*
 * Builds two small tool bars from constant button tables. Each Create hands its table, bar id and
 * button count to the shared CreatePalette, which makes the bar, sets the sizes and then adds the
 * buttons one at a time. The table's order is the order on the bar, and its wrap flags break the
 * rows. The counts passed must match the table lengths.
 */
#include "mainwindow/DimPalette.h"

#include "platform/afx/FrameWnd.h"
#include "platform/win/Controls.h"
#include "platform/win/WindowStyles.h"
#include "resources/MainWindowIds.h"

const PaletteButton CDimPalette::kButtons[8] = {
    {ID_DIM_HORIZONTAL, IDB_DIM_HORIZONTAL, false},     {ID_DIM_VERTICAL, IDB_DIM_VERTICAL, true},
    {ID_DIM_PARALLEL, IDB_DIM_PARALLEL, false},         {ID_DIM_PERPENDICULAR, IDB_DIM_PERPENDICULAR, true},
    {ID_DIM_DIAMETER, IDB_DIM_DIAMETER, false},         {ID_DIM_RADIUS, IDB_DIM_RADIUS, true},
    {ID_DIM_CENTER_MARK, IDB_DIM_CENTER_MARK, false},   {ID_DIM_ANGLE, IDB_DIM_ANGLE, true},
};

const PaletteButton CAlignPalette::kButtons[10] = {
    {ID_ALIGN_BOTTOM, IDB_ALIGN_BOTTOM, false},
    {ID_ALIGN_TOP, IDB_ALIGN_TOP, false},
    {ID_ALIGN_CENTER_HORZ, IDB_ALIGN_CENTER_HORZ, false},
    {ID_DISTRIBUTE_HORZ, IDB_DISTRIBUTE_HORZ, false},
    {ID_DISTRIBUTE_DATUM_HORZ, IDB_DISTRIBUTE_DATUM_HORZ, true},
    {ID_ALIGN_LEFT, IDB_ALIGN_LEFT, false},
    {ID_ALIGN_RIGHT, IDB_ALIGN_RIGHT, false},
    {ID_ALIGN_CENTER_VERT, IDB_ALIGN_CENTER_VERT, false},
    {ID_DISTRIBUTE_VERT, IDB_DISTRIBUTE_VERT, false},
    {ID_DISTRIBUTE_DATUM_VERT, IDB_DISTRIBUTE_DATUM_VERT, false},
};

namespace {
// CBRS_SIZE_FIXED keeps the rows that the wrap flags make; without WS_VISIBLE the bar starts
// hidden.
constexpr DWORD kPaletteStyle = WS_CHILD | CBRS_SIZE_FIXED | CBRS_FLOATING;
constexpr SIZE kButtonSize{27, 24};
constexpr SIZE kImageSize{kPaletteButtonImageWidth, kPaletteButtonImageHeight};
}  // namespace

BOOL CButtonPalette::CreatePalette(CFrameWnd* parent, UINT id, const PaletteButton* buttons, int count,
                                   CToolTipCtrl* sharedTips) {
  if (!CreateEx(parent, TBSTYLE_FLAT, kPaletteStyle, CRect(1, 1, 1, 1), id)) return FALSE;
  if (sharedTips) SetToolTips(sharedTips);
  SetSizes(kButtonSize, kImageSize);
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  for (int i = 0; i < count; ++i) {
    // One image per button, added in order: a button's image is its position.
    const int image = ctrl.AddBitmap(1, buttons[i].bitmap);
    TBBUTTON button{};
    // AddBitmap returns the new image's index, or -1 on failure; the button then takes its own
    // position as the index.
    button.iBitmap = image < 0 ? i : image;
    button.idCommand = static_cast<int>(buttons[i].command);
    // TBSTATE_WRAP ends the row after its button: set on index 4 of ten, it gives two rows of
    // five.
    button.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (buttons[i].wrap ? TBSTATE_WRAP : 0));
    button.fsStyle = TBSTYLE_BUTTON;
    if (!ctrl.AddButtons(1, &button)) return FALSE;
  }
  EnableDocking(0);
  return TRUE;
}

BOOL CDimPalette::Create(CFrameWnd* parent, CToolTipCtrl* sharedTips) {
  return CreatePalette(parent, kDimPaletteBarId, kButtons, 8, sharedTips);
}

BOOL CAlignPalette::Create(CFrameWnd* parent, CToolTipCtrl* sharedTips) {
  return CreatePalette(parent, kAlignPaletteBarId, kButtons, 10, sharedTips);
}
