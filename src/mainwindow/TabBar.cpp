/*
 * Shows the application's MDI child frames as tabs and keeps the strip current from the idle
 * update. OnUpdateCmdUI merges the frames found into m_tabs, refreshes m_titles and m_nActive, and
 * forces a repaint when something differs; OnPaint then settles the layout and draws into a
 * buffer. GetTabRect is the one place where geometry is worked out, for painting and for mouse
 * hits alike, and it also updates the scroll position, the heights and the arrow buttons as it
 * goes. Widths come from m_titles while frames come from m_tabs, so the two lists must match index
 * by index.
 */
#include "mainwindow/TabBar.h"

#include <algorithm>
#include <cmath>

#include "mainwindow/BufferedPaint.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/Conversion.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

IMPLEMENT_DYNAMIC(CTabBar, CControlBar)

BEGIN_MESSAGE_MAP(CTabBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_NCHITTEST()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_DESTROY()
  ON_COMMAND_RANGE(CTabBar::kScrollLeft, CTabBar::kScrollRight, OnScrollCommand)
END_MESSAGE_MAP()

namespace {

constexpr int kLimitInset = 12;     // the tabs stay this far from both ends
constexpr int kFirstTabX = 25;
constexpr int kArrowRoom = 64;      // kept free for the arrows when deciding to overflow
constexpr int kArrowWidth = 10;
constexpr int kMarginLeft = 20, kMarginRight = 20;
constexpr int kTextAbove = 2, kTextBelow = 5;
constexpr int kFullHeight = 24;
constexpr int kSlant = 5;            // each side of a tab leans this far
constexpr int kTitleIndent = 30;     // the title starts past the close glyph
constexpr int kCloseLeft = 5, kCloseWidth = 18;
constexpr int kGlyphOffsetX = 10, kGlyphOffsetY = 1;
constexpr Gdiplus::ARGB kInactiveFill = 0xFFC8C8C8;
constexpr Gdiplus::ARGB kActiveFill = 0xFFFAFAFA;
constexpr Gdiplus::ARGB kInactiveText = 0xFF505050;
constexpr Gdiplus::ARGB kBlack = 0xFF000000;
constexpr UINT kDefaultToolBarId = 0xE800;
constexpr DWORD kBarStyleMask = 0x40FFFF;

// Window texts are in the ANSI code page while GDI+ takes UTF-16. The first call only counts the
// units needed, the second fills the buffer; the explicit length keeps a terminator out of the
// count. A failed conversion yields an empty string.
std::u16string Wide(const CString& text) {
  if (text.IsEmpty()) return {};
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0);
  std::u16string wide(static_cast<size_t>(std::max(n, 0)), u'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), wide.data(), n);
  return wide;
}

// Rounds up so that a fractional width never cuts off the last pixel: 61.2 becomes 62.
int Ceil(Gdiplus::REAL v) { return static_cast<int>(std::ceil(v)); }

// GDI+ in the title font, as the titles are measured when drawn.
class GdiplusTitleMeasurer : public ITabTitleMeasurer {
 public:
  // The one-pixel bitmap is there only to give GDI+ a surface to measure against. It must be
  // declared before m_graphics, which is built on it.
  explicit GdiplusTitleMeasurer(const Gdiplus::Font& font) : m_font(font), m_surface(1, 1), m_graphics(&m_surface) {}
  Gdiplus::SizeF Measure(const std::u16string& title) override {
    Gdiplus::RectF box;
    m_graphics.MeasureString(title.c_str(), static_cast<INT>(title.size()), &m_font, Gdiplus::PointF(0, 0), &box);
    return Gdiplus::SizeF(box.Width, box.Height);
  }

 private:
  // Held by reference, so the font has to outlive the measurer. In CTabBar the font is declared
  // first and therefore destroyed last.
  const Gdiplus::Font& m_font;
  Gdiplus::Bitmap m_surface;
  Gdiplus::Graphics m_graphics;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The frame list

bool CChildFrameList::Holds(const CWnd* frame) const { return std::find(begin(), end(), frame) != end(); }

// The walk starts at the window itself, so a child frame passed in is returned at once. It ends at
// the first parent that is null or has no window handle.
CWnd* CChildFrameList::FindChildFrame(CWnd* wnd) {
  for (CWnd* w = wnd; w && w->m_hWnd; w = w->GetParent())
    if (DYNAMIC_DOWNCAST(CMDIChildWnd, w)) return w;
  return nullptr;
}

int CChildFrameList::Collect() {
  clear();
  CWinApp* app = AfxGetApp();
  if (!app) return 0;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
    if (!docTemplate) continue;
    for (POSITION d = docTemplate->GetFirstDocPosition(); d;) {
      CDocument* doc = docTemplate->GetNextDoc(d);
      if (!doc) continue;
      // Several views can sit in one frame, for example in the panes of a splitter. The Holds test
      // below gives such a frame a single entry.
      for (POSITION v = doc->GetFirstViewPosition(); v;) {
        CView* view = doc->GetNextView(v);
        if (!view || !view->m_hWnd) continue;
        CWnd* frame = FindChildFrame(view);
        if (frame && !Holds(frame)) push_back(frame);
      }
    }
  }
  return static_cast<int>(size());
}

// ---------------------------------------------------------------------------------------
// The window

CTabBar::CTabBar() {
  // GDI+ must already be running when the bar is constructed, because the fonts and formats are
  // made here and not in CreateEx.
  m_titleFont = std::make_unique<Gdiplus::Font>(u"Segoe UI", 13.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  m_glyphFont = std::make_unique<Gdiplus::Font>(u"Marlett", 10.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  m_glyphFormat = std::make_unique<Gdiplus::StringFormat>(0);
  m_glyphFormat->SetAlignment(Gdiplus::StringAlignmentNear);
  m_glyphFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  m_glyphFormat->SetTrimming(Gdiplus::StringTrimmingWord);
  m_titleFormat = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormatFlagsNoWrap);
  m_titleFormat->SetAlignment(Gdiplus::StringAlignmentNear);
  m_titleFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  m_titleFormat->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  m_ownMeasurer = std::make_unique<GdiplusTitleMeasurer>(*m_titleFont);
  // m_pMeasurer only points at the measurer in use. SetTitleMeasurer can redirect it while
  // m_ownMeasurer goes on owning the bar's own.
  m_pMeasurer = m_ownMeasurer.get();
  m_arrows[0].m_nDirection = 0;
  m_arrows[1].m_nDirection = 1;
}

// Defaulted here, where the font and format classes are complete, as unique_ptr needs to delete
// them.
CTabBar::~CTabBar() = default;

BOOL CTabBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, m_rcBorders, id); }

BOOL CTabBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, const CRect& borders, UINT id) {
  m_rcBorders = borders;
  SetBorders(borders.left, borders.top, borders.right, borders.bottom);
  // The window gets the whole style, but CreateBar receives only the masked part as the bar's
  // style.
  DWORD barStyle = style & kBarStyleMask;
  if (id == kDefaultToolBarId) barStyle |= CBRS_HIDE_INPLACE;
  m_bLayoutNeeded = true;
  if (!CreateBar(parent, controlStyle | style | WS_CLIPCHILDREN, id, barStyle)) return FALSE;
  // Provisional places: the buttons are made without WS_VISIBLE, and GetTabRect gives them their
  // real position and size when it shows them.
  const CRect places[2] = {CRect(0, 0, 16, 100), CRect(64, 0, 80, 100)};
  for (int i = 0; i < 2; ++i) {
    if (!m_arrows[i].Create("", WS_CHILD | BS_OWNERDRAW, places[i], this, kScrollLeft + static_cast<UINT>(i))) {
      // A bar without both arrows is not kept. Destroying the window here leaves the caller with a
      // plain failure and no half-built bar.
      DestroyWindow();
      return FALSE;
    }
    m_arrows[i].EnableWindow(TRUE);
  }
  SetTimer(kLeaveTimer, kLeaveInterval, nullptr);
  return TRUE;
}

void CTabBar::OnDestroy() {
  KillTimer(kLeaveTimer);
  CControlBar::OnDestroy();
}

void CTabBar::GetItemRect(int, LPRECT rect) const {
  if (rect) *rect = RECT{0, 0, 0, 0};
}

CSize CTabBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  // The base class supplies the width and the last layout the height. That is 1 until the first
  // GetTabRect raises it to kFullHeight, after which LayoutTabs makes the frame ask again.
  return CSize(CControlBar::CalcFixedLayout(stretch, horz).cx, m_nBarHeight);
}

CSize CTabBar::CalcDynamicLayout(int length, DWORD mode) {
  // Only a request for a particular length that is neither docking nor committing goes to the base
  // class. The others get the fixed layout, so the height stays the bar's own.
  if (length != -1 && (mode & (LM_HORZDOCK | LM_VERTDOCK | LM_COMMIT)) == 0) return CControlBar::CalcDynamicLayout(length, mode);
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CTabBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle) {
  // The XOR leaves just the flags that changed, so the frame is recalculated only when a border
  // flag is among them.
  if ((oldStyle ^ newStyle) & CBRS_BORDER_ANY)
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CTabBar::OnToolHitTest(CPoint point, void*) const {
  for (const CArrowButton& arrow : m_arrows) {
    // A hidden arrow still has a rectangle, so it must be skipped or it would be reported over the
    // tabs.
    if (!arrow.m_hWnd || !arrow.IsWindowVisible()) continue;
    CRect r;
    arrow.GetWindowRect(&r);
    ScreenToClient(&r);
    if (r.PtInRect(point)) return arrow.GetDlgCtrlID();
  }
  return -1;
}

CWnd* CTabBar::GetTabFrame(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)] : nullptr;
}

// RDW_UPDATENOW paints before the call returns, so the layout state is already up to date for
// whatever the caller does next.
void CTabBar::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

// ---------------------------------------------------------------------------------------
// Keeping up with the windows

void CTabBar::CollectFrames(CChildFrameList& list) { list.Collect(); }

void CTabBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  CollectFrames(m_scratch);
  // New frames come last in the order found; gone ones leave without disturbing the others.
  for (bool changed = true; changed;) {
    // Each pass makes at most one change and starts over, because erasing invalidates the
    // iterators in use. With tabs A, B, C and frames A, C, D, the first pass appends D, the second
    // removes B, and the third finds nothing to do, leaving A, C, D.
    changed = false;
    for (CWnd* frame : m_scratch)
      if (!m_tabs.Holds(frame)) {
        m_tabs.push_back(frame);
        m_bLayoutNeeded = changed = true;
        break;
      }
    if (changed) continue;
    for (auto it = m_tabs.begin(); it != m_tabs.end(); ++it)
      if (!m_scratch.Holds(*it)) {
        m_tabs.erase(it);
        m_bLayoutNeeded = changed = true;
        break;
      }
  }
  CStringArray titles;
  titles.SetSize(GetTabCount());
  // The texts are read only after the merge. Until then the tabs are compared as pointers, so an
  // entry whose frame is no longer found is dropped without being called.
  for (int i = 0; i < GetTabCount(); ++i) m_tabs[static_cast<size_t>(i)]->GetWindowText(titles[i]);
  // Stays -1 when no child frame is active. An MDI main frame then names itself as its active
  // frame, which is why the parent is excluded below.
  int active = -1;
  if (CFrameWnd* parent = GetParentFrame()) {
    CFrameWnd* frame = parent->GetActiveFrame();
    for (int i = 0; i < GetTabCount(); ++i)
      if (frame && frame != parent && m_tabs[static_cast<size_t>(i)] == frame) active = i;
  }
  bool titlesChanged = titles.GetSize() != m_titles.GetSize();
  for (INT_PTR i = 0; !titlesChanged && i < titles.GetSize(); ++i) titlesChanged = titles[i] != m_titles[i];
  // The copy has to come before RedrawNow, since the paint it triggers measures and draws from
  // m_titles.
  if (titlesChanged) m_titles.Copy(titles);
  if (m_bLayoutNeeded || active != m_nActive || titlesChanged) {
    m_nActive = active;
    RedrawNow();
  }
}

// ---------------------------------------------------------------------------------------
// Layout

Gdiplus::SizeF CTabBar::Measure(const CString& title) {
  return m_pMeasurer ? m_pMeasurer->Measure(Wide(title)) : Gdiplus::SizeF();
}

// Works out the whole layout on each call, whichever tab is asked for, and changes members while
// doing so. Calling it for a rectangle can therefore move m_nFirstVisible or show an arrow.
bool CTabBar::GetTabRect(CRect& rect, int index) {
  CRect client;
  GetClientRect(&client);
  const int right = client.right - kLimitInset;
  const int left = client.left + kLimitInset;
  const int count = static_cast<int>(m_titles.GetSize());
  // Titles are measured again only when they change.
  m_measuredTitles.resize(static_cast<size_t>(count));
  m_measured.resize(static_cast<size_t>(count));
  int total = 0;
  Gdiplus::REAL tallest = 0;
  for (int i = 0; i < count; ++i) {
    auto k = static_cast<size_t>(i);
    // The text is compared slot by slot, so removing a tab shifts the later titles and they are
    // measured again. A zero size marks a slot that resize has just added.
    if (m_measuredTitles[k] != m_titles[i] || (m_measured[k].Width == 0 && m_measured[k].Height == 0)) {
      m_measuredTitles[k] = m_titles[i];
      m_measured[k] = Measure(m_titles[i]);
    }
    // A title 61.2 wide counts as 62 + 40 = 102 pixels. This must agree with widthOf below, which
    // places the tabs.
    total += static_cast<int>(std::ceil(m_measured[k].Width) + (kMarginLeft + kMarginRight));
    tallest = std::max(tallest, m_measured[k].Height);
  }
  m_nTabHeight = Ceil(tallest) + kTextAbove + kTextBelow;
  m_nTitleMargin = (kMarginLeft + kMarginRight) / 2;
  // In a client area 800 wide the limits are 12 and 788, so tabs totalling more than 788 - 12 - 64
  // = 712 overflow.
  const bool overflow = (right - left - kArrowRoom) < total;
  // The view jumps to the active tab only when the count passes the highest one that has
  // overflowed so far. Without that test each layout would undo the user's scrolling. The tab
  // before the active one is kept in view too: active tab 5 gives first visible 4.
  if (overflow && count > m_nOverflowCount) {
    m_nOverflowCount = count;
    m_nFirstVisible = std::max(0, m_nActive - 1);
  }
  auto widthOf = [&](int i) { return Ceil(m_measured[static_cast<size_t>(i)].Width) + 2 * m_nTitleMargin; };
  m_nBarHeight = kFullHeight;

  auto place = [&](CArrowButton& arrow, bool show, int at) {
    // A layout may run before CreateEx has made the buttons, and then there is nothing to show or
    // hide.
    if (!arrow.m_hWnd) return;
    if (!show) {
      if (arrow.IsWindowVisible()) arrow.ShowWindow(SW_HIDE);
      return;
    }
    if (arrow.IsWindowVisible()) return;
    arrow.SetWindowPos(nullptr, at, 0, kArrowWidth, m_nTabHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  };
  if (overflow) {
    place(m_arrows[0], m_nFirstVisible > 0, 0);
    place(m_arrows[1], m_nFirstVisible < count, right - kArrowWidth);
  } else {
    // Once everything fits, the scroll position is dropped, because with the arrows hidden the
    // user could not scroll back.
    m_nFirstVisible = 0;
    place(m_arrows[0], false, 0);
    place(m_arrows[1], false, 0);
  }
  // The layout above holds whichever tab is asked for: the bar that lost tabs while scrolled
  // must come back to its first tab even though that one is not drawn yet.
  if (index < m_nFirstVisible) return false;
  // The first drawn tab starts at kFirstTabX however far the bar is scrolled. With widths 102, 80
  // and 120 and first visible 1, tab 2 starts at 25 + 80 = 105 and ends at 225.
  int x = kFirstTabX;
  for (int i = m_nFirstVisible; i < index && i < count; ++i) x += widthOf(i);
  // The first tab drawn always shows; a later one only when it ends before the limit.
  if (index < 0 || index >= count) return true;
  if (index > m_nFirstVisible && x + widthOf(index) > right) return false;
  rect = CRect(x, client.top, x + widthOf(index), client.top + m_nTabHeight - 3);
  return true;
}

void CTabBar::LayoutTabs() {
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  // Remembered because GetTabRect changes m_nBarHeight. On the first layout it goes from 1 to 24,
  // and the docking frame must then lay its bars out again.
  const int height = m_nBarHeight;
  CRect unused;
  // Called for its effect on the members. With no tabs at all it still sets the heights and leaves
  // the rectangle untouched.
  GetTabRect(unused, 0);
  if (m_nBarHeight != height)
    if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
}

// Asks the MDI client to switch windows and leaves m_nActive alone; the next idle update notices
// the new active frame and redraws.
void CTabBar::ActivateTab(int index) {
  CWnd* frame = GetTabFrame(index);
  if (!frame) return;
  if (auto* parent = DYNAMIC_DOWNCAST(CMDIFrameWnd, GetParentFrame()); parent && parent->m_hWndMDIClient)
    ::SendMessage(parent->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
  else if (CWnd* client = frame->GetParent())
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
  m_bLayoutNeeded = true;
  RedrawNow();
}

// Both directions are clamped. With five tabs, position 4 stays at 4 on a right scroll; with none,
// min gives -1 and max brings it back to 0.
void CTabBar::OnScrollCommand(UINT id) {
  if (id == kScrollLeft)
    m_nFirstVisible = std::max(0, m_nFirstVisible - 1);
  else
    m_nFirstVisible = std::max(0, std::min(GetTabCount() - 1, m_nFirstVisible + 1));
  RedrawNow();
}

// ---------------------------------------------------------------------------------------
// Painting

BOOL CTabBar::OnEraseBkgnd(CDC*) { return TRUE; }

// Doing nothing leaves the proposed rectangle as it is, so the whole window is client area.
// OnNcHitTest and OnNcPaint match this: the mouse is always over the client, and no border is
// drawn.
void CTabBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

LRESULT CTabBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void CTabBar::OnNcPaint() {}

void CTabBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  // Only marks the layout as stale; the work waits for the next paint.
  m_bLayoutNeeded = true;
}

void CTabBar::OnPaint() {
  CPaintDC dc(this);
  if (m_bLayoutNeeded) {
    // Cleared before the layout, because LayoutTabs can make the frame resize the bar, and the
    // OnSize that follows sets the flag again. Clearing it afterwards would lose that request.
    m_bLayoutNeeded = false;
    LayoutTabs();
  }
  CRect client;
  // Read after the layout, which may have changed the bar's height.
  GetClientRect(&client);
  PaintBuffered(dc, client, [&](Gdiplus::Graphics& graphics, CDC& buffer) { Paint(graphics, buffer, client); });
}

void CTabBar::Paint(Gdiplus::Graphics& graphics, CDC& dc, const CRect& client) {
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  // The margin is zero until GetTabRect has run once, so there is no layout to draw yet.
  if (m_nTitleMargin == 0) return;
  const int count = GetTabCount();
  // Neighbours' slanted edges lie under the active tab: the left ones from the left, the right
  // ones from the right, the active one last.
  for (int i = m_nFirstVisible; i < m_nActive && i < count; ++i) PaintTab(graphics, i, false);
  // When no tab is active, m_nActive is -1: the loop above does nothing and this one draws all the
  // tabs from the right.
  for (int i = count - 1; i > m_nActive && i >= m_nFirstVisible; --i) PaintTab(graphics, i, false);
  if (m_nActive >= 0 && m_nActive < count) PaintTab(graphics, m_nActive, true);
}

void CTabBar::PaintTab(Gdiplus::Graphics& graphics, int index, bool active) {
  CRect r;
  if (!GetTabRect(r, index)) return;
  // A tab from 25 to 127 has its base from 20 to 132 and its top from 30 to 122. The next tab's
  // base starts at 122, so neighbours overlap by ten pixels and the drawing order shows.
  const Gdiplus::Point edge[4] = {Gdiplus::Point(r.left - kSlant, r.bottom), Gdiplus::Point(r.left + kSlant, r.top),
                                  Gdiplus::Point(r.right - kSlant, r.top), Gdiplus::Point(r.right + kSlant, r.bottom)};
  Gdiplus::GraphicsPath path;
  // The figure is left open: filling closes it implicitly, while the outline has no line along the
  // bottom.
  path.AddLines(edge, 4);
  const Gdiplus::SolidBrush fill(active ? kActiveFill : kInactiveFill);
  graphics.FillPath(&fill, &path);
  const Gdiplus::Pen pen(kBlack, 1.0f);
  graphics.DrawPath(&pen, &path);

  const Gdiplus::SolidBrush text(active ? kBlack : kInactiveText);
  CString title;
  // The active tab takes its text straight from the window, the others from the titles last
  // compared. The width comes from the stored title in both cases.
  if (CWnd* frame = GetTabFrame(index); active && frame)
    frame->GetWindowText(title);
  else if (index < m_titles.GetSize())
    title = m_titles[index];
  const std::u16string wide = Wide(title);
  // Of a tab 102 wide, 72 pixels remain for a title measured at 62; a longer text ends in an
  // ellipsis.
  const Gdiplus::RectF titleBox(static_cast<Gdiplus::REAL>(r.left + kTitleIndent), static_cast<Gdiplus::REAL>(r.top),
                                static_cast<Gdiplus::REAL>(r.Width() - kTitleIndent), static_cast<Gdiplus::REAL>(r.Height()));
  graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), m_titleFont.get(), titleBox, m_titleFormat.get(), &text);
  const Gdiplus::RectF glyphBox(static_cast<Gdiplus::REAL>(r.left + kGlyphOffsetX), static_cast<Gdiplus::REAL>(r.top + kGlyphOffsetY),
                                static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
  graphics.DrawString(u"r", 1, m_glyphFont.get(), glyphBox, m_glyphFormat.get(), &text);
}

// ---------------------------------------------------------------------------------------
// Input

void CTabBar::OnLButtonDown(UINT flags, CPoint point) {
  CRect r;
  for (int i = 0; i < GetTabCount(); ++i) {
    // A tab that is not drawn keeps the rectangle of the one before: the earlier tab wins.
    GetTabRect(r, i);
    if (!r.PtInRect(point)) continue;
    // For a tab starting at 25, presses from x = 30 up to 47 close the window and the rest of the
    // tab activates it.
    if (point.x >= r.left + kCloseLeft && point.x < r.left + kCloseLeft + kCloseWidth) {
      // The tab is removed before the close is sent, and the frame must not be touched afterwards,
      // as closing may destroy it. If the window stays open, the next idle update finds it without
      // a tab and appends it at the end.
      CWnd* frame = m_tabs[static_cast<size_t>(i)];
      m_tabs.erase(m_tabs.begin() + i);
      // The titles stay beside their tabs until the next idle update compares them again.
      if (i < m_titles.GetSize()) m_titles.RemoveAt(i);
      m_bLayoutNeeded = true;
      frame->SendMessage(WM_CLOSE);
      return;
    }
    ActivateTab(i);
    return;
  }
  Invalidate();
  // Reached only by a press beside the tabs. The capture brings the release here even if the mouse
  // has left the bar; OnLButtonUp ends it.
  SetCapture();
  CControlBar::OnLButtonDown(flags, point);
}

void CTabBar::OnLButtonUp(UINT flags, CPoint point) {
  ReleaseCapture();
  CControlBar::OnLButtonUp(flags, point);
}

// Windows cancels a leave request once it has been delivered, so it has to be renewed on mouse
// moves and timer ticks.
void CTabBar::TrackLeave() {
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
}

void CTabBar::OnMouseMove(UINT flags, CPoint point) {
  TrackLeave();
  CControlBar::OnMouseMove(flags, point);
}

LRESULT CTabBar::OnMouseLeave(WPARAM, LPARAM) {
  Invalidate();
  return 0;
}

void CTabBar::OnTimer(UINT_PTR id) {
  if (id != kLeaveTimer) {
    CControlBar::OnTimer(id);
    return;
  }
  // Asked with the cursor elsewhere, the leave would come at once and repaint the bar on
  // every tick.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The cursor position comes in screen coordinates and has to be converted before it is compared
  // with the client rectangle.
  ScreenToClient(&cursor);
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(cursor)) TrackLeave();
}
