#pragma once
// CControlBar: a bar laid out by its frame along one side (status bar, ribbon, tab bar) or
// floating in a small frame of its own. Each idle pass lets it update its items' states
// through the frame's command routing.

#include "platform/afx/Forward.h"
#include "platform/afx/Wnd.h"

// Bar styles (the bar's own bits, kept apart from the window style).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// CalcDynamicLayout modes.
constexpr DWORD LM_STRETCH = 0x01;
constexpr DWORD LM_HORZ = 0x02;
constexpr DWORD LM_MRUWIDTH = 0x04;
constexpr DWORD LM_HORZDOCK = 0x08;
constexpr DWORD LM_VERTDOCK = 0x10;
constexpr DWORD LM_LENGTHY = 0x20;
constexpr DWORD LM_COMMIT = 0x40;

// What WM_SIZEPARENT carries: the area still free in the frame, which each bar takes its
// part of.
struct AFX_SIZEPARENTPARAMS {
  void* hDWP;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  ~CControlBar() override;
  // The bar's size when docked: (length along the side or the frame's width when
  // stretched, thickness).
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  virtual CSize CalcDynamicLayout(int length, DWORD mode);
  // The states of the bar's items, asked of the target (a frame).
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
  virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style);
  void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
  void EnableDocking(DWORD dockStyle);
  BOOL IsFloating() const;
  BOOL IsVisible() const;
  CFrameWnd* GetDockingFrame() const;
  void PostNcDestroy() override;

  BOOL m_bAutoDelete = FALSE;
  CFrameWnd* m_pDockSite = nullptr;  // the frame laying the bar out
  DWORD m_dwStyle = 0;               // CBRS_ bits
  DWORD m_dwDockStyle = 0;
  int m_cxLeftBorder = 0, m_cxRightBorder = 0, m_cyTopBorder = 0, m_cyBottomBorder = 0;

 protected:
  CControlBar();
  // Creates the bar as a child of the frame, owned by it and laid out by it.
  BOOL CreateBar(CWnd* parent, DWORD style, UINT id, DWORD barStyle);
  virtual void DoPaint(CDC* dc);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
