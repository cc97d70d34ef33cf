#pragma once
// CTabBar: the bar along the bottom of the main window with one tab per open drawing window
// (each multiple-document child frame), in the order the windows were first seen. A click on
// a tab activates its window, a click on the close glyph at its left end closes it, and two
// arrow buttons scroll the tabs when they do not fit. Trapezoid tabs drawn with GDI+: the
// active one light and on top, the others grey.
//
// The idle update keeps the tabs in step with the windows: new windows come last, closed ones
// leave, the others keep their places. Every layout question is answered afresh from the
// titles' measured widths (GetTabRect).

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/ArrowButton.h"
#include "platform/afx/ControlBar.h"
#include "platform/files/Collections.h"
#include "platform/gdiplus/Forward.h"
#include "platform/gdiplus/GdiplusTypes.h"

// The child frames that show documents, in the order they were found.
class CChildFrameList : public std::vector<CWnd*> {
 public:
  virtual ~CChildFrameList() = default;
  // Empties the list, then adds the child frame of every view of every document of every
  // template of the application, once each; returns the count.
  int Collect();
  // The first multiple-document child frame among the window and its parents, or null (a view
  // in a top-level or floating frame).
  static CWnd* FindChildFrame(CWnd* wnd);
  bool Holds(const CWnd* frame) const;
};

// Measures a tab's title in the bar's title font, without layout rectangle or format.
class ITabTitleMeasurer {
 public:
  virtual ~ITabTitleMeasurer() = default;
  virtual Gdiplus::SizeF Measure(const std::u16string& title) = 0;
};

class CTabBar : public CControlBar {
  DECLARE_DYNAMIC(CTabBar)
 public:
  static constexpr UINT kScrollLeft = 64200;
  static constexpr UINT kScrollRight = 64201;
  static constexpr UINT_PTR kLeaveTimer = 1000;
  static constexpr UINT kLeaveInterval = 100;

  CTabBar();
  ~CTabBar() override;

  virtual BOOL Create(CWnd* parent, DWORD style, UINT id);
  virtual BOOL CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, const CRect& borders, UINT id);
  // Always an empty rectangle: the bar has no items of the toolbar kind.
  virtual void GetItemRect(int index, LPRECT rect) const;

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
  // Only the arrow buttons count as tools.
  INT_PTR OnToolHitTest(CPoint point, void* toolInfo) const;

  // Lays the tabs out and tells whether tab `index` is drawn; a visible tab's rectangle goes
  // to `rect`, which is left as it was otherwise.
  bool GetTabRect(CRect& rect, int index);
  // The layout at a paint: the bar takes its full height and the frame follows.
  void LayoutTabs();
  void ActivateTab(int index);

  // The measurer of titles; the bar's own (GDI+ in the title font) unless one is given (not
  // owned).
  void SetTitleMeasurer(ITabTitleMeasurer* measurer) { m_pMeasurer = measurer; }
  CArrowButton& GetArrow(UINT id) { return m_arrows[id == kScrollLeft ? 0 : 1]; }
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  CWnd* GetTabFrame(int index) const;

  // ---- the state ----
  CChildFrameList m_tabs;     // the frames shown, in tab order
  CChildFrameList m_scratch;  // refilled at each idle update
  CStringArray m_titles;      // each tab's window text as last compared
  int m_nActive = 0;
  int m_nFirstVisible = 0;
  int m_nOverflowCount = 0;
  int m_nTitleMargin = 0;
  int m_nTabHeight = 0;
  int m_nBarHeight = 1;
  bool m_bLayoutNeeded = true;

 protected:
  // Fills the scratch list with the current child frames; tests give their own windows.
  virtual void CollectFrames(CChildFrameList& list);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg void OnNcPaint();
  afx_msg void OnScrollCommand(UINT id);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void Paint(Gdiplus::Graphics& graphics, CDC& dc, const CRect& client);
  void PaintTab(Gdiplus::Graphics& graphics, int index, bool active);
  void RedrawNow();
  void TrackLeave();
  Gdiplus::SizeF Measure(const CString& title);

  std::unique_ptr<Gdiplus::Font> m_titleFont;
  std::unique_ptr<Gdiplus::Font> m_glyphFont;
  std::unique_ptr<Gdiplus::StringFormat> m_glyphFormat;
  std::unique_ptr<Gdiplus::StringFormat> m_titleFormat;
  CArrowButton m_arrows[2];
  CRect m_rcBorders;
  ITabTitleMeasurer* m_pMeasurer = nullptr;
  std::unique_ptr<ITabTitleMeasurer> m_ownMeasurer;
  // The measured widths of the titles of the last layout, kept beside the titles they measure.
  std::vector<CString> m_measuredTitles;
  std::vector<Gdiplus::SizeF> m_measured;
};
