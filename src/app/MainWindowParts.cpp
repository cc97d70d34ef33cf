/*
 * Creates and sizes the palette bars: CToolPalette::Create hands its styles and bar id to
 * CreatePalette, which makes the window and gives it its caption.
 */
#include "app/MainWindowParts.h"

#include "platform/afx/WinApp.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Input.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/WindowStyles.h"

IMPLEMENT_DYNAMIC(CPaletteBar, CControlBar)

namespace {

constexpr DWORD kPaletteStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPaletteBarStyle = CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED;

}  // namespace

CSize CPaletteBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  // A bar without a width of its own spans the frame.
  CSize size = m_size;
  // A width of 0 marks such a bar; the tool palette's 56 by 360 passes through unchanged.
  if (size.cx == 0) size.cx = CControlBar::CalcFixedLayout(stretch, horz).cx;
  return size;
}

BOOL CPaletteBar::CreatePalette(CWnd* parent, DWORD style, UINT id, DWORD barStyle) {
  if (!CreateBar(parent, style, id, barStyle)) return FALSE;
  // Set last, because the text needs an existing window.
  SetWindowText(m_title);
  return TRUE;
}

bool CToolPalette::Create(CFrameWnd* frame) {
  return CreatePalette(frame, kPaletteStyle, kToolPaletteId, kPaletteBarStyle) != FALSE;
}


