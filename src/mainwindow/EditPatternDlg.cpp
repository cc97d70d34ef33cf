/*
 * Edits a fill pattern pixel by pixel and hands it back as a new bitmap. The dialog holds the
 * pattern, the colour, the tool and the stroke's state. The grid turns mouse points into cells,
 * passes them to the stroke and reports back through ToolApplied, while changes to the pattern as
 * a whole end in PatternChanged. Edits call PrepareUndo first, which keeps a single earlier
 * pattern. The caller's bitmap is read in OnInitDialog and replaced only in OnOK.
 */
#include "mainwindow/EditPatternDlg.h"

#include <algorithm>
#include <vector>

#include "document/VellaraDoc.h"
#include "mainwindow/AttributeMenus.h"
#include "mainwindow/ChooseColorDlg.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "render/PackedDIB.h"
#include "resources/MainWindowIds.h"

namespace {

// PatternChanged checks one of these with CheckRadioButton, which clears the whole id range, so
// the three must stay together.
constexpr int kSize8 = 1101, kSize16 = 1102, kSize32 = 1103;
constexpr int kScale = 1060;
constexpr int kClear = 1105, kFill = 1106;
constexpr int kStamp = 1090;
constexpr int kInvert = 1109, kMirror = 1110, kFlip = 1111;
constexpr int kBlackAndWhite = 1116;
constexpr int kSwatch = 1091;
constexpr int kOther = 1108;
constexpr int kPreview = 1080;
constexpr int kPlaceholder = 1166;
constexpr int kRevert = 1107;
constexpr int kUndo = 1070;
constexpr UINT kPatternMenuFirst = 42000;
constexpr UINT kColorMenuFirst = 47000;
constexpr UINT kStampPicture = 174;
constexpr UINT kBlendCursorPicture = 5081;
constexpr UINT kBlendCursorMask = 271;
constexpr UINT kDropperCursor = 201;
constexpr UINT kBucketCursor = 141;
constexpr UINT kShiftCursor = 140;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The picture buttons and their bitmaps.
constexpr struct {
  int id;
  UINT bitmap;
} kPictureButtons[] = {{kInvert, 268}, {kMirror, 267}, {kFlip, 266}, {PatternStroke::kPencil, 265},
                       {PatternStroke::kBlend, 262}, {PatternStroke::kBucket, 264}, {PatternStroke::kShift, 263}};

// The high bit tells whether the key is down; the low bit is only its toggle state.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

void Enable(CWnd* dialog, int id, bool enable) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

// The pattern scaled to a new size with halftone stretching, as colour.
PatternPixels Scaled(const PatternPixels& p, int size) {
  PatternPixels out;
  out.n = size;
  // Halftone stretching mixes neighbouring pixels, so even a black and white source comes back as
  // a colour pattern.
  out.mono = false;
  out.pixels.assign(static_cast<size_t>(size * size), kWhite);
  HBITMAP source = PatternToBitmap(p);
  // A blank colour pattern of the new size supplies the target bitmap, so the mixed colours have
  // somewhere to go.
  PatternPixels colour;
  colour.n = size;
  colour.mono = false;
  colour.pixels.assign(static_cast<size_t>(size * size), kWhite);
  HBITMAP target = PatternToBitmap(colour);
  if (source && target) {
    HDC from = ::CreateCompatibleDC(nullptr), to = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = ::SelectObject(from, source), oldTo = ::SelectObject(to, target);
    ::SetStretchBltMode(to, HALFTONE);
    ::StretchBlt(to, 0, 0, size, size, from, 0, 0, p.n, p.n, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    // Both bitmaps have left their DCs by now, so they can be read and deleted.
    std::vector<COLORREF> pixels;
    int w = 0, h = 0;
    bool oneBit = false;
    // If a bitmap cannot be made or read back, the result stays the white pattern of the new size
    // set up above.
    if (BitmapPixels(target, pixels, w, h, oneBit) && w == size && h == size) out.pixels = pixels;
  }
  if (source) ::DeleteObject(source);
  if (target) ::DeleteObject(target);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The grid

BEGIN_MESSAGE_MAP(CEditPatternWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CEditPatternWnd::~CEditPatternWnd() {
  if (m_hBlendCursor) ::DestroyIcon(m_hBlendCursor);
}

// Size and cell change together, since painting and hit testing both work out the cells from
// m_nCell.
void CEditPatternWnd::SetPatternSize(int n) {
  m_nSize = n;
  m_nCell = PatternCellSize(n);
}

BOOL CEditPatternWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CEditPatternWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  if (!m_pDialog) return;
  const PatternPixels& p = m_pDialog->GetPattern();
  // The extra pixel is left in the button face colour as a grid line. With cells of 5 pixels the
  // pitch is 6, and column 3 covers pixels 18 to 22.
  const int pitch = m_nCell + 1;
  for (int j = 0; j < p.n; ++j)
    for (int i = 0; i < p.n; ++i) dc.FillSolidRect(pitch * i, pitch * j, m_nCell, m_nCell, p.At(i, j) & 0xFFFFFF);
}

void CEditPatternWnd::OnMouseMove(UINT flags, CPoint point) {
  if (!m_pDialog) return;
  const int pitch = m_nCell + 1;
  // The stroke gets a copy that it may change; comparing it with the dialog's colour afterwards
  // shows whether it did.
  COLORREF colour = m_pDialog->GetColor();
  PatternStroke& stroke = m_pDialog->Stroke();
  // Read before Move. Moves without a drag also go to the stroke, but only those in a drag are
  // reported to the dialog.
  const bool dragging = stroke.m_dragging;
  if (!stroke.Move(point.x / pitch, point.y / pitch, m_pDialog->GetTool(), colour, (flags & MK_CONTROL) != 0,
                   KeyHeld(VK_MENU)))
    return;
  // The comma expression stores the new colour and then yields true, so the argument tells whether
  // the colour changed.
  if (dragging) m_pDialog->ToolApplied(colour != m_pDialog->GetColor() ? (m_pDialog->SetColor(colour), true) : false);
}

void CEditPatternWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_pDialog) return;
  const int pitch = m_nCell + 1;
  PatternStroke& stroke = m_pDialog->Stroke();
  // The cell under the press, also when no move came before it.
  stroke.m_cellX = point.x / pitch;
  stroke.m_cellY = point.y / pitch;
  // Taken before the stroke touches the pattern and only once for a press, so a whole drag is
  // undone in one step.
  m_pDialog->PrepareUndo();
  COLORREF colour = m_pDialog->GetColor();
  // Kept from before the press, because SetColor below overwrites the blend colour; a difference
  // means the cursor's picture is out of date.
  const COLORREF blend = stroke.m_blend;
  const bool drag = stroke.Press(m_pDialog->GetTool(), colour, (flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0,
                                 KeyHeld(VK_MENU));
  const bool colourChanged = colour != m_pDialog->GetColor();
  if (colourChanged) m_pDialog->SetColor(colour);
  stroke.m_blend = colourChanged && m_pDialog->GetTool() != PatternStroke::kBlend ? colour : stroke.m_blend;
  if (stroke.m_blend != blend) RebuildBlendCursor();
  m_pDialog->ToolApplied(colourChanged);
  // With the capture, a drag keeps getting moves and the release outside the grid.
  if (drag) SetCapture();
}

void CEditPatternWnd::OnLButtonUp(UINT, CPoint) {
  // A press that started no drag took no capture, so there may be nothing to release.
  if (GetCapture() == this) ReleaseCapture();
  if (m_pDialog) m_pDialog->Stroke().Release();
}

HCURSOR CEditPatternWnd::ChooseCursor(bool alt) const {
  const int tool = m_pDialog ? m_pDialog->GetTool() : PatternStroke::kPencil;
  HINSTANCE module = AfxGetInstanceHandle();
  // Alt shows the dropper in place of the tool's own cursor, except with the shift tool.
  if (alt && tool != PatternStroke::kShift) return ::LoadCursor(module, MAKEINTRESOURCE(kDropperCursor));
  switch (tool) {
    case PatternStroke::kBlend:
      // The blend cursor is missing when its pictures could not be loaded; the arrow then stands
      // in.
      return m_hBlendCursor ? m_hBlendCursor : ::LoadCursor(nullptr, IDC_ARROW);
    case PatternStroke::kBucket:
      return ::LoadCursor(module, MAKEINTRESOURCE(kBucketCursor));
    case PatternStroke::kShift:
      return ::LoadCursor(module, MAKEINTRESOURCE(kShiftCursor));
    default:
      return ::LoadCursor(nullptr, IDC_ARROW);
  }
}

BOOL CEditPatternWnd::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT) return FALSE;
  ::SetCursor(ChooseCursor(KeyHeld(VK_MENU)));
  // TRUE ends the handling, so the class cursor does not replace this one.
  return TRUE;
}

// WM_SETCURSOR comes with mouse messages, so a change by key or tool button would not show until
// the next move. The cursor is set here directly, but only while the pointer is over the grid.
void CEditPatternWnd::UpdateCursor() {
  POINT at{};
  ::GetCursorPos(&at);
  if (m_hWnd && ::WindowFromPoint(at) == m_hWnd) ::SetCursor(ChooseCursor(KeyHeld(VK_MENU)));
}

void CEditPatternWnd::RebuildBlendCursor() {
  if (m_hBlendCursor) ::DestroyIcon(m_hBlendCursor);
  m_hBlendCursor = nullptr;
  COLORREF blend = m_pDialog ? m_pDialog->Stroke().m_blend : static_cast<COLORREF>(-1);
  // A value of -1 means that no blend colour has been set yet, so the current colour is shown.
  if (blend == static_cast<COLORREF>(-1)) blend = m_pDialog ? m_pDialog->GetColor() : 0;
  CBitmap picture, mask;
  // On failure the handle stays null, which ChooseCursor answers with the arrow.
  if (!picture.LoadBitmap(kBlendCursorPicture) || !mask.LoadBitmap(kBlendCursorMask)) return;
  // The picture's white takes the blend colour.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(&picture);
  BITMAP info{};
  picture.GetBitmap(&info);
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x)
      if (dc.GetPixel(x, y) == kWhite) dc.SetPixel(x, y, blend & 0xFFFFFF);
  // The picture must leave the DC before CreateIconIndirect uses it.
  dc.SelectObject(old);
  // FALSE asks for a cursor rather than an icon, with its hot spot at 7, 7. CreateIconIndirect
  // copies both bitmaps, so the local ones may go at the end of this method, while the cursor
  // itself has to be destroyed by the grid.
  ICONINFO icon{FALSE, 7, 7, static_cast<HBITMAP>(mask.m_hObject), static_cast<HBITMAP>(picture.m_hObject)};
  m_hBlendCursor = ::CreateIconIndirect(&icon);
  // The previous handle has been destroyed, so a cursor on show over the grid is replaced at once.
  UpdateCursor();
}

// ---------------------------------------------------------------------------------------
// The swatch

BEGIN_MESSAGE_MAP(CPatternSwatch, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CPatternSwatch::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_color & 0xFFFFFF);
}

// ---------------------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CEditPatternDlg, CDialog)
  ON_BN_CLICKED(kSize8, OnSize8)
  ON_BN_CLICKED(kSize16, OnSize16)
  ON_BN_CLICKED(kSize32, OnSize32)
  ON_BN_CLICKED(kClear, OnClear)
  ON_BN_CLICKED(kFill, OnFill)
  ON_BN_CLICKED(kInvert, OnInvert)
  ON_BN_CLICKED(kMirror, OnMirror)
  ON_BN_CLICKED(kFlip, OnFlip)
  ON_CONTROL_RANGE(BN_CLICKED, PatternStroke::kPencil, PatternStroke::kShift, OnTool)
  ON_BN_CLICKED(kBlackAndWhite, OnBlackAndWhite)
  ON_STN_CLICKED(kStamp, OnStampMenu)
  ON_STN_CLICKED(kSwatch, OnColorMenu)
  ON_BN_CLICKED(kOther, OnOtherColor)
  ON_BN_CLICKED(kRevert, OnRevertButton)
  ON_BN_CLICKED(kUndo, OnUndoButton)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CEditPatternDlg::CEditPatternDlg(HBITMAP* bitmap, CWnd* parent) : CDialog(kTemplateId, parent), m_pBitmap(bitmap) {
  m_grid.Bind(this);
}

CEditPatternDlg::~CEditPatternDlg() = default;

void CEditPatternDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Attaching the control sends its painting to CPatternSwatch::OnPaint.
  DDX_Control(dx, kSwatch, m_swatch);
}

BOOL CEditPatternDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The grid takes the placeholder's place; it is always wide enough for 192 pixels.
  if (CWnd* placeholder = GetDlgItem(kPlaceholder)) {
    CRect r;
    placeholder->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates.
    ScreenToClient(&r);
    r.right = std::max(r.right, r.left + 193);
    r.bottom = std::max(r.bottom, r.top + 193);
    m_grid.CreateEx(0, AfxRegisterWndClass(CS_PARENTDC | CS_HREDRAW | CS_VREDRAW), "", WS_CHILD | WS_VISIBLE, r, this,
                    kGridId);
  }
  HINSTANCE module = AfxGetInstanceHandle();
  int k = 0;
  for (const auto& button : kPictureButtons) {
    HBITMAP mapped = ::CreateMappedBitmap(module, button.bitmap, 0, nullptr, 0);
    // A missing picture leaves its button bare, and k counts only the bitmaps that were loaded.
    if (!mapped) continue;
    // The button only uses the handle, so m_pictures keeps the bitmap alive while the dialog shows
    // it. Seven buttons and the stamp need room for eight.
    m_pictures[k].Attach(mapped);
    SendDlgItemMessage(button.id, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(mapped));
    ++k;
  }
  if (HBITMAP stamp = ::CreateMappedBitmap(module, kStampPicture, 0, nullptr, 0)) {
    m_pictures[k].Attach(stamp);
    SendDlgItemMessage(kStamp, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(stamp));
  }
  CheckRadioButton(PatternStroke::kPencil, PatternStroke::kShift, PatternStroke::kPencil);
  CheckDlgButton(kScale, BST_CHECKED);
  // The caller's bitmap as the editor works on it; a bitmap that cannot be read starts white.
  if (!m_pBitmap || !PatternFromBitmap(*m_pBitmap, m_original)) m_original = PatternPixels();
  m_swatch.m_color = m_color;
  // Also does the first setup: it copies m_original into the pattern, so it must follow the
  // reading of the bitmap, and brings the size buttons, grid and undo button into line.
  Revert();
  m_grid.RebuildBlendCursor();
  return TRUE;
}

void CEditPatternDlg::OnOK() {
  CDialog::OnOK();
  if (!m_pBitmap) return;
  // The new bitmap is made before the old one is deleted, so on failure the caller keeps what it
  // had.
  HBITMAP edited = PatternToBitmap(m_pattern);
  if (!edited) return;
  // The handle passed in is dead after this; the caller must use the new one stored through the
  // pointer, which it then owns.
  if (*m_pBitmap) ::DeleteObject(*m_pBitmap);
  *m_pBitmap = edited;
}

BOOL CEditPatternDlg::PreTranslateMessage(MSG* msg) {
  // Caught before the control with the focus gets the key.
  if (msg->message == WM_KEYDOWN && msg->wParam == 'Z' && KeyHeld(VK_CONTROL)) {
    Undo();
    return TRUE;
  }
  // Alt can arrive as a system key or a plain one, so both kinds are tested. The message still
  // goes on to the base class; only the cursor is brought up to date first.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN ||
       msg->message == WM_SYSKEYUP) &&
      msg->wParam == VK_MENU)
    m_grid.UpdateCursor();
  return CDialog::PreTranslateMessage(msg);
}

void CEditPatternDlg::PrepareUndo() {
  if (!m_bHasUndo) Enable(this, kUndo, true);
  if (CWnd* revert = GetDlgItem(kRevert); revert && !revert->IsWindowEnabled()) revert->EnableWindow(TRUE);
  // There is one level of undo: this copy replaces the one before, and it has to be taken before
  // the pattern changes.
  m_undo = m_pattern;
  m_bHasUndo = true;
}

void CEditPatternDlg::PatternChanged() {
  // A size in between checks the next larger button: 12 checks 16. Anything above 16 checks 32.
  CheckRadioButton(kSize8, kSize32, m_pattern.n <= 8 ? kSize8 : m_pattern.n <= 16 ? kSize16 : kSize32);
  if (CWnd* preview = GetDlgItem(kPreview)) preview->Invalidate(TRUE);
  // Undo and Revert can bring back another size, so the cell size is renewed before the grid is
  // painted.
  m_grid.SetPatternSize(m_pattern.n);
  if (m_grid.m_hWnd) m_grid.Invalidate(FALSE);
  Enable(this, kBlackAndWhite, !m_pattern.mono);
}

// Paints the grid and preview at once so that they keep up with a drag. Unlike PatternChanged it
// does not renew the size buttons or the cell size.
void CEditPatternDlg::ToolApplied(bool colourChanged) {
  if (m_grid.m_hWnd) {
    m_grid.Invalidate(FALSE);
    m_grid.UpdateWindow();
  }
  if (CWnd* preview = GetDlgItem(kPreview)) {
    preview->Invalidate(TRUE);
    preview->UpdateWindow();
  }
  Enable(this, kBlackAndWhite, !m_pattern.mono);
  if (colourChanged) m_grid.RebuildBlendCursor();
}

void CEditPatternDlg::SetColor(COLORREF color) {
  m_color = color & 0xFFFFFF;
  m_swatch.m_color = m_color;
  if (m_swatch.m_hWnd) m_swatch.Invalidate(TRUE);
  // The blend colour follows each newly set colour, and the cursor that shows it is rebuilt after
  // it.
  m_stroke.m_blend = m_color;
  m_grid.RebuildBlendCursor();
}

void CEditPatternDlg::Promote(COLORREF colour) {
  if (PromoteForColour(m_pattern, colour)) Enable(this, kBlackAndWhite, true);
}

void CEditPatternDlg::ChangeSize(int n) {
  PrepareUndo();
  // The scale box decides between resampling, which gives a colour pattern, and repeating or
  // cutting through TiledToSize.
  if (IsDlgButtonChecked(kScale))
    m_pattern = Scaled(m_pattern, n);
  else
    m_pattern = TiledToSize(m_pattern, n);
  PatternChanged();
}

void CEditPatternDlg::OnSize8() { ChangeSize(8); }
void CEditPatternDlg::OnSize16() { ChangeSize(16); }
void CEditPatternDlg::OnSize32() { ChangeSize(32); }

void CEditPatternDlg::OnClear() {
  PrepareUndo();
  // Only the pixels change; the size and the mono flag stay, so a cleared colour pattern still
  // counts as colour.
  std::fill(m_pattern.pixels.begin(), m_pattern.pixels.end(), kWhite);
  PatternChanged();
}

void CEditPatternDlg::OnFill() {
  PrepareUndo();
  Promote(m_color);
  std::fill(m_pattern.pixels.begin(), m_pattern.pixels.end(), m_color & 0xFFFFFF);
  PatternChanged();
}

void CEditPatternDlg::OnInvert() {
  PrepareUndo();
  InvertPattern(m_pattern);
  PatternChanged();
}

void CEditPatternDlg::OnMirror() {
  PrepareUndo();
  MirrorPattern(m_pattern);
  PatternChanged();
}

void CEditPatternDlg::OnFlip() {
  PrepareUndo();
  FlipPattern(m_pattern);
  PatternChanged();
}

void CEditPatternDlg::OnTool(UINT id) {
  // A second click on the blend tool starts its colour afresh from the current colour.
  if (id == static_cast<UINT>(PatternStroke::kBlend) && m_nTool == PatternStroke::kBlend) {
    m_stroke.m_blend = m_color;
    m_grid.RebuildBlendCursor();
  }
  // The buttons' control ids are the tool numbers themselves, so no table is needed between them.
  m_nTool = static_cast<int>(id);
  m_grid.UpdateCursor();
}

void CEditPatternDlg::MakeBlackAndWhite() {
  Enable(this, kBlackAndWhite, false);
  PrepareUndo();
  ::MakeBlackAndWhite(m_pattern);
  // The current colour turns black too, so the next stroke does not begin with the colour used
  // before.
  SetColor(RGB(0, 0, 0));
  PatternChanged();
}

void CEditPatternDlg::OnBlackAndWhite() { MakeBlackAndWhite(); }

void CEditPatternDlg::Undo() {
  if (!m_bHasUndo) return;
  // Swapping keeps the undone pattern, so a second Undo brings the change back.
  std::swap(m_pattern, m_undo);
  PatternChanged();
}

void CEditPatternDlg::Revert() {
  // The undo copy is dropped, so a revert cannot be undone.
  m_bHasUndo = false;
  m_undo = PatternPixels();
  Enable(this, kUndo, false);
  m_pattern = m_original;
  PatternChanged();
}

void CEditPatternDlg::OnRevertButton() { Revert(); }
void CEditPatternDlg::OnUndoButton() { Undo(); }

void CEditPatternDlg::Stamp(int index) {
  if (!m_pDoc || index < 0 || index >= m_pDoc->GetPatternCount() || !m_pDoc->GetPatterns()) return;
  HBITMAP stamp = m_pDoc->GetPatterns()[index].CreateDIBSection();
  std::vector<COLORREF> pixels;
  int width = 0, height = 0;
  bool oneBit = false;
  const bool read = stamp && BitmapPixels(stamp, pixels, width, height, oneBit);
  // The pixels have been copied out by now; deleting the bitmap before the test below covers the
  // failure path as well.
  if (stamp) ::DeleteObject(stamp);
  if (!read) return;
  // A one-bit bitmap can have two other colours in its table, so each pixel must be pure black or
  // white for the stamp to count as mono.
  const bool mono = oneBit && std::all_of(pixels.begin(), pixels.end(), [](COLORREF c) {
                      return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == kWhite;
                    });
  // Comes after the checks, so a stamp that cannot be read leaves the earlier undo copy alone.
  PrepareUndo();
  StampPixels(m_pattern, pixels, width, height, mono, m_color);
  PatternChanged();
}

void CEditPatternDlg::OnStampMenu() {
  if (!m_pDoc) return;
  CPatternOnlyMenu menu;
  menu.Build(m_pDoc->GetPatterns(), m_pDoc->GetPatternCount(), IDS_FILL_PATTERN_TITLE, kPatternMenuFirst);
  const int chosen = menu.PickAtCursor(this);
  // The menu counts from 1: choice 5 is pattern 4, and anything below 1 means that nothing was
  // picked.
  if (chosen >= 1) Stamp(chosen - 1);
}

void CEditPatternDlg::OnColorMenu() {
  CPalette* palette = m_pDoc ? m_pDoc->GetPalette() : nullptr;
  if (!palette) return;
  CColorMenu menu;
  menu.Build(palette, IDS_PATTERN_COLOR_TITLE, kColorMenuFirst);
  const int chosen = menu.PickAtCursor(this);
  // Choices count from 1 here too, so the last valid one equals the entry count.
  if (chosen < 1 || chosen > palette->GetEntryCount()) return;
  PALETTEENTRY entry{};
  palette->GetPaletteEntries(static_cast<UINT>(chosen - 1), 1, &entry);
  SetColor(RGB(entry.peRed, entry.peGreen, entry.peBlue));
}

void CEditPatternDlg::OnOtherColor() {
  CChooseColorDlg chooser(m_color, this);
  if (chooser.DoModal() == IDOK) SetColor(chooser.GetColor());
}

void CEditPatternDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != kPreview || !dis) {
    CDialog::OnDrawItem(id, dis);
    return;
  }
  // The pattern tiled at one pixel a pixel from the item's top-left corner.
  CDC* dc = CDC::FromHandle(dis->hDC);
  const CRect r(dis->rcItem);
  CBitmap tile;
  // PatternToBitmap makes a new bitmap for each draw; the tile owns it and deletes it on return.
  tile.Attach(PatternToBitmap(m_pattern));
  CBrush brush;
  if (!tile.m_hObject || !brush.CreatePatternBrush(&tile)) return;
  // A one-bit pattern brush takes its two colours from the DC, so they are set to black and white
  // before filling.
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(kWhite);
  // Without this the tiling would start at the DC's origin and the pattern would look shifted in
  // the item.
  dc->SetBrushOrg(r.left, r.top);
  dc->FillRect(&r, &brush);
}
