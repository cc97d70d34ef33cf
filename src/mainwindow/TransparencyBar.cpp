#include "mainwindow/TransparencyBar.h"

#include <cmath>
#include <limits>

#include "platform/win/Controls.h"
#include "platform/win/WindowStyles.h"
#include "render/PenModel.h"

int OpacityPercentOf(const CString& text) {
  long long value = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  }
  return static_cast<int>(value);
}

int OpacityFromPercent(int percent) { return static_cast<int>(std::floor(percent * 255 * 0.01 + 0.5)); }

BEGIN_MESSAGE_MAP(CTransparencyBar, CDialog)
  ON_WM_HSCROLL()
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

void CTransparencyBar::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, static_cast<int>(kSliderId), m_slider);
}

BOOL CTransparencyBar::OnInitDialog() {
  CDialog::OnInitDialog();
  m_slider.SetTicFreq(10);
  return TRUE;
}

bool CTransparencyBar::Open(COpacityTarget* view, CWnd* edit, const CString& paneText, CPoint paneScreen, int mode,
                            CWnd* owner) {
  if (!m_hWnd && !Create(IDD, owner)) return false;
  CString text = paneText;
  if (edit && edit->m_hWnd) edit->GetWindowText(text);
  m_slider.SetPos(OpacityPercentOf(text));
  m_slider.Invalidate();
  m_nMode = mode;
  m_pView = view;
  m_pEdit = edit;
  SetWindowPos(&CWnd::wndTopMost, paneScreen.x + 18, paneScreen.y + 18, 0, 0, SWP_NOSIZE);
  ShowWindow(SW_SHOW);
  return true;
}

void CTransparencyBar::OnHScroll(UINT, UINT, CScrollBar*) {
  const int position = m_slider.GetPos();
  if (m_pEdit && m_pEdit->m_hWnd) {
    CString text;
    text.Format("%d", position);
    m_pEdit->SetWindowText(text);
  }
  const int opacity = OpacityFromPercent(position);
  if (m_pView) {
    switch (m_nMode) {
      case modeFill: m_pView->ApplyFillOpacity(opacity, false, m_bFirstChange); break;
      case modeParallelFill: m_pView->ApplyFillOpacity(opacity, true, m_bFirstChange); break;
      case modePen: {
        if (m_bFirstChange) m_pView->SaveUndo(516);
        PenModel pen;
        pen.opacity = opacity;
        m_pView->ApplyPenModel(pen, 0x80);
        break;
      }
      default: return;
    }
  }
  m_bFirstChange = false;
}

void CTransparencyBar::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  if (state == WA_INACTIVE) {
    ShowWindow(SW_HIDE);
    m_bFirstChange = true;
    return;
  }
  CDialog::OnActivate(state, other, minimized);
}
