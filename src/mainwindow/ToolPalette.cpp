/*
 * Builds a toolbar with one button per tool group and lets a long press change which of the
 * group's commands a button carries. Create loads each group's image strip and adds its images, so
 * a button is changed by giving it another command and image index. A press in the variant range
 * starts a timer. If it fires with the cursor still on that button, a menu is shown and the mouse
 * release is then replayed, so the toolbar sends whatever command the button now holds.
 */
#include "mainwindow/ToolPalette.h"

#include "mainwindow/AttributeMenus.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/WindowStyles.h"
#include "resources/ToolPaletteIds.h"

// A group's position here is also its button's index, and the text group is addressed by its
// position, 7. Reordering the rows affects both, and FindGroup's search from the end as well.
const CToolPalette::Group CToolPalette::kGroups[kGroupCount] = {
    {41000, IDB_TOOLS_ARROW},      {41001, IDB_TOOLS_ROTATE},     {41002, IDB_TOOLS_SELECTION},
    {41101, IDB_TOOLS_HAND},       {41004, IDB_TOOLS_LINE},       {41010, IDB_TOOLS_SPECIAL_LINE},
    {41017, IDB_TOOLS_RECTANGLE},  {41052, IDB_TOOLS_TEXT},       {41019, IDB_TOOLS_POLYGON},
    {41023, IDB_TOOLS_ROUND_RECT}, {41026, IDB_TOOLS_CIRCLE},     {41032, IDB_TOOLS_ARC},
    {41036, IDB_TOOLS_POLYLINE},   {41038, IDB_TOOLS_CURVE},      {41042, IDB_TOOLS_PARALLEL},
    {41047, IDB_TOOLS_STAR},       {41049, IDB_TOOLS_MARKER},     {41102, IDB_TOOLS_APPLICATOR},
    {41103, IDB_TOOLS_ZOOM},       {41115, IDB_TOOLS_ONE_TO_ONE},
};

namespace {

constexpr DWORD kPaletteStyle = WS_CHILD | WS_VISIBLE | CBRS_SIZE_FIXED | CBRS_FLOATING;
constexpr int kImageWidth = 20, kImageHeight = 18;

bool LoadStrip(CBitmap& bitmap, UINT id) {
  // The old bitmap is released first so that the wrapper is empty when the new handle is attached.
  // A failed load makes the function return false.
  bitmap.DeleteObject();
  return bitmap.Attach(::CreateMappedBitmap(AfxGetInstanceHandle(), id, 0, nullptr, 0)) != FALSE;
}

int ImagesOf(CBitmap& bitmap) {
  BITMAP info{};
  if (!bitmap.m_hObject || !bitmap.GetBitmap(&info)) return 0;
  // A strip 60 pixels wide holds three images; a remainder narrower than one image is not counted.
  return info.bmWidth / kImageWidth;
}

// The mark in each image's bottom-right corner: the mask cut out, then the mark painted in.
void DrawFlyoutMarks(CBitmap& strip, int images) {
  CBitmap mark, mask;
  if (!mark.LoadBitmap(IDB_TOOL_FLYOUT_MARK) || !mask.LoadBitmap(IDB_TOOL_FLYOUT_MASK)) return;
  CDC dc, source;
  if (!dc.CreateCompatibleDC(nullptr) || !source.CreateCompatibleDC(nullptr)) return;
  CBitmap* oldTarget = dc.SelectObject(&strip);
  CBitmap* oldSource = source.SelectObject(&mask);
  // Images are 20 by 18, so the 3 by 3 mark lands in the corner at x = 17, 37, 57 and so on.
  for (int k = 0; k < images; ++k) dc.BitBlt(17 + 20 * k, 15, 3, 3, &source, 0, 0, SRCAND);
  source.SelectObject(&mark);
  for (int k = 0; k < images; ++k) dc.BitBlt(17 + 20 * k, 15, 3, 3, &source, 0, 0, SRCPAINT);
  // A bitmap still selected into a device context cannot be used freely elsewhere, and the strip
  // goes to the toolbar next.
  source.SelectObject(oldSource);
  dc.SelectObject(oldTarget);
}

}  // namespace

BEGIN_MESSAGE_MAP(CToolPalette, CToolBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
END_MESSAGE_MAP()

bool CToolPalette::Create(CFrameWnd* frame, CToolTipCtrl* sharedTips) {
  if (!CreateEx(frame, TBSTYLE_FLAT, kPaletteStyle, CRect(1, 1, 1, 1), kToolPaletteBarId)) return false;
  SetWindowText("Tools");
  if (sharedTips) SetToolTips(sharedTips);
  SetSizes(CSize(27, 24), CSize(kImageWidth, kImageHeight));
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  int nextImage = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    m_nFirstImage[g] = nextImage;
    // If a strip cannot be loaded, the group has no variants but still gets its button, so button
    // and group indexes stay equal.
    if (LoadStrip(m_bitmaps[g], kGroups[g].bitmap)) {
      m_nVariants[g] = ImagesOf(m_bitmaps[g]);
      // The marks must be drawn before AddBitmap hands the images to the toolbar. Groups with a
      // single image get none.
      if (m_nVariants[g] > 1) DrawFlyoutMarks(m_bitmaps[g], m_nVariants[g]);
      const int added = ctrl.AddBitmap(m_nVariants[g], &m_bitmaps[g]);
      if (added >= 0) m_nFirstImage[g] = added;
      nextImage = m_nFirstImage[g] + m_nVariants[g];
    }
    TBBUTTON button{};
    button.iBitmap = m_nFirstImage[g];
    button.idCommand = static_cast<int>(kGroups[g].firstCommand);
    // Odd positions end a row, which puts two buttons on each.
    button.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (g % 2 == 1 ? TBSTATE_WRAP : 0));
    button.fsStyle = TBSTYLE_BUTTON;
    if (!ctrl.AddButtons(1, &button)) return false;
  }
  EnableDocking(0);
  return true;
}

int CToolPalette::FindGroup(UINT command) {
  // Searching from the end makes 41021 stop at group 8, which starts at 41019. The text command
  // 41052 would stop at group 16 (41049), so the callers deal with it before they get here.
  int group = kGroupCount - 1;
  while (group > 0 && command < kGroups[group].firstCommand) --group;
  return group;
}

void CToolPalette::SetGroupVariant(int group, UINT command) {
  const int index = group;  // one button per group, in table order
  // Replaces the command and the image together. In the group starting at 41019, command 41021
  // shows the group's first image plus 2.
  SetButtonInfo(index, command, GetButtonStyle(index),
                m_nFirstImage[group] + static_cast<int>(command - kGroups[group].firstCommand));
}

void CToolPalette::SelectVariant(UINT command) {
  if (command < kFirstVariantCommand || command > kLastVariantCommand) return;
  // Also catches the text command, which stays on its own button, before FindGroup could place it
  // in another group.
  if (CommandToIndex(command) >= 0) return;
  const int group = FindGroup(command);
  // A tool of the range that no group holds (the datum tool) would show another group's image.
  if (static_cast<int>(command - kGroups[group].firstCommand) >= m_nVariants[group]) return;
  SetGroupVariant(group, command);
}

UINT CToolPalette::CommandAt(CPoint point) const {
  POINT p = point;
  const int index = GetToolBarCtrl().HitTest(&p);
  if (index < 0 || index >= GetCount()) return 0;
  return GetItemID(index);
}

void CToolPalette::OnLButtonDown(UINT flags, CPoint point) {
  const UINT command = CommandAt(point);
  if (command >= kFirstVariantCommand && command <= kLastVariantCommand) {
    m_nPendingCommand = command;
    m_ptPending = point;
    m_nPendingFlags = flags;
    SetTimer(kHoldTimer, kHoldMilliseconds, nullptr);
  } else {
    m_nPendingCommand = 0;
  }
  // The toolbar still handles the press itself, so the button goes down at once and a short click
  // works as usual.
  CToolBar::OnLButtonDown(flags, point);
}

void CToolPalette::OnLButtonUp(UINT flags, CPoint point) {
  // A release before the timer fires cancels the hold. When OnTimer replays the release, the
  // pending command is already 0 and only the base class acts.
  if (m_nPendingCommand) {
    KillTimer(kHoldTimer);
    m_nPendingCommand = 0;
  }
  CToolBar::OnLButtonUp(flags, point);
}

void CToolPalette::OnTimer(UINT_PTR id) {
  if (id != kHoldTimer) {
    CToolBar::OnTimer(id);
    return;
  }
  // Stopped first, because the menu runs its own message loop and further ticks would arrive while
  // it is open.
  KillTimer(kHoldTimer);
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CPoint client = cursor;
  ScreenToClient(&client);
  // Moving off the button cancels the menu but keeps the pending press, which the real release
  // clears.
  if (!m_nPendingCommand || CommandAt(client) != m_nPendingCommand) return;
  ShowHeldMenu(cursor);
  // The click completes where it was pressed: the button sends its (new) command.
  m_nPendingCommand = 0;
  // Uses the point of the press, since choosing from the menu may have moved the cursor off the
  // button.
  SendMessage(WM_LBUTTONUP, m_nPendingFlags, MAKELPARAM(m_ptPending.x, m_ptPending.y));
}

void CToolPalette::ShowHeldMenu(CPoint cursorScreen) {
  if (m_nPendingCommand == kGroups[7].firstCommand) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_DRAWING_MENU)) return;
    CMenu* text = menu.GetSubMenu(2);
    CWnd* main = AfxGetMainWnd();
    if (!text || !main) return;
    // The chosen command goes to the main window before the click completes, so the text
    // tool is selected after it.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(text->GetSafeHmenu(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                                           cursorScreen.x, cursorScreen.y, 0, main->m_hWnd, nullptr));
    // A dismissed menu returns 0, so nothing is sent and the click merely selects the text tool.
    if (chosen) main->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return;
  }
  const int group = FindGroup(m_nPendingCommand);
  CBitmap fresh;
  // Loaded again because the copy in m_bitmaps has the flyout marks drawn into it, and the menu
  // should show plain images.
  if (!LoadStrip(fresh, kGroups[group].bitmap)) return;
  CToolMenu menu(&fresh);
  const int chosen = menu.PickAtPoint(cursorScreen, this);
  // A result outside the strip leaves the button as it was, and the completed click picks the
  // variant already shown.
  if (chosen >= 0 && chosen < m_nVariants[group]) SetGroupVariant(group, kGroups[group].firstCommand + static_cast<UINT>(chosen));
}
