// CStatusBar.

#include "platform/afx/StatusBar.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/FrameWnd.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kGap = 2;      // between panes
constexpr int kMargin = 4;   // text inside a pane
constexpr int kGrip = 14;    // the room at the right end

CSize TextSize(const CString& text) {
  CDC dc;
  dc.Attach(::GetDC(nullptr));
  dc.SelectStockObject(DEFAULT_GUI_FONT);
  CSize size = dc.GetTextExtent(text.IsEmpty() ? CString("Xg") : text);
  ::ReleaseDC(nullptr, dc.Detach());
  return size;
}

}  // namespace

CStatusBar::CStatusBar() { m_cyTopBorder = 2; }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
  DWORD barStyle = style & CBRS_ALL;
  if (!(barStyle & CBRS_ALIGN_ANY)) barStyle |= CBRS_ALIGN_BOTTOM;
  return CreateBar(parent, style, id, barStyle);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.clear();
  for (int i = 0; i < count; ++i) {
    Pane pane{ids ? ids[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString()};
    if (pane.id != ID_SEPARATOR) {
      const char* text = AfxFindString(pane.id);
      if (!text) return FALSE;  // every indicator needs its string
      pane.text = text;
      pane.width = TextSize(pane.text).cx;
    } else if (i == 0) {
      pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
    }
    m_panes.push_back(pane);
  }
  Layout();
  Invalidate();
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == id) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_panes.size() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  if (index >= 0 && static_cast<size_t>(index) < m_paneRects.size())
    *rect = m_paneRects[static_cast<size_t>(index)];
  else
    *rect = CRect();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || static_cast<size_t>(index) >= m_panes.size()) return;
  const Pane& p = m_panes[static_cast<size_t>(index)];
  id = p.id;
  style = p.style;
  width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || static_cast<size_t>(index) >= m_panes.size()) return;
  Pane& p = m_panes[static_cast<size_t>(index)];
  p.id = id;
  p.style = style;
  p.width = width;
  Layout();
  Invalidate();
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_panes.size() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || static_cast<size_t>(index) >= m_panes.size()) return;
  if (m_panes[static_cast<size_t>(index)].style == style) return;
  m_panes[static_cast<size_t>(index)].style = style;
  Layout();
  Invalidate();
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_panes.size() ? m_panes[static_cast<size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update) {
  if (index < 0 || static_cast<size_t>(index) >= m_panes.size()) return FALSE;
  CString now(text ? text : "");
  Pane& p = m_panes[static_cast<size_t>(index)];
  if (p.text == now) return TRUE;
  p.text = now;
  if (update && static_cast<size_t>(index) < m_paneRects.size()) InvalidateRect(&m_paneRects[static_cast<size_t>(index)]);
  return TRUE;
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CSize size = CControlBar::CalcFixedLayout(stretch, horz);
  size.cy = std::max<LONG>(size.cy, TextSize(CString()).cy + 2 * kMargin + m_cyTopBorder);
  return size;
}

void CStatusBar::Layout() {
  CRect client;
  GetClientRect(&client);
  m_paneRects.assign(m_panes.size(), CRect());
  int fixed = 0, stretching = 0;
  for (const Pane& p : m_panes) {
    if (p.style & SBPS_STRETCH)
      ++stretching;
    else
      fixed += p.width + 2 * kMargin + kGap;
  }
  int spare = std::max(0, static_cast<int>(client.Width()) - fixed - kGrip);
  int x = client.left;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    int width = (p.style & SBPS_STRETCH) ? spare / std::max(stretching, 1) : p.width + 2 * kMargin;
    m_paneRects[i] = CRect(x, client.top + m_cyTopBorder, x + width, client.bottom);
    x += width + kGap;
  }
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  Layout();
  Invalidate();
}

void CStatusBar::DoPaint(CDC* dc) {
  CControlBar::DoPaint(dc);
  Layout();
  dc->SelectStockObject(DEFAULT_GUI_FONT);
  dc->SetBkMode(TRANSPARENT);
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    CRect r = m_paneRects[i];
    if (!(p.style & SBPS_NOBORDERS)) dc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (p.style & SBPS_DISABLED) continue;  // an indicator whose key is off shows nothing
    CRect text = r;
    text.DeflateRect(kMargin, 0);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc->DrawText(p.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  int index = CommandToIndex(ID_SEPARATOR);
  if (index < 0) return FALSE;
  return SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  CString text = GetPaneText(CommandToIndex(ID_SEPARATOR));
  auto* buffer = reinterpret_cast<char*>(lParam);
  int max = static_cast<int>(wParam);
  if (!buffer || max <= 0) return 0;
  int n = std::min(text.GetLength(), max - 1);
  std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return GetPaneText(CommandToIndex(ID_SEPARATOR)).GetLength(); }

namespace {

// Sets an indicator pane from its update handler: disabled panes show nothing.
class StatusCmdUI : public CCmdUI {
 public:
  CStatusBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
  }
  void SetCheck(int check) override {
    UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(LPCTSTR text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text); }
};

}  // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  StatusCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(m_panes.size());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].id;
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(target, disableIfNoHandler);
  }
  UpdateDialogControls(target, disableIfNoHandler);
}
