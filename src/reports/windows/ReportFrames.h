#pragma once
// The frames of the report windows: the editor's (CReportEditFrame, "Obj Info." in a 100-pixel
// area) and the preview's (CReportPreFrame, "Print...", "Print Setup..." and "Update" in a
// 200-pixel area). Both hold their own scroll bars and size box, which their view uses as its
// scroll bars, and put the buttons to the left of the horizontal bar.

#include "document/DocumentCommandHost.h"
#include "mainwindow/AttribSwatchWnds.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/ScrollBar.h"

class CReportFrameBase : public CMDIChildWnd {
  DECLARE_DYNAMIC(CReportFrameBase)

 public:
  // The frame's scroll-bar control for SB_HORZ or SB_VERT.
  CScrollBar* GetScrollBar(int bar);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void RecalcLayout(BOOL notify = TRUE) override;
  // The title is the view's to set (the report's name).
  void OnUpdateFrameTitle(BOOL addToTitle) override;

 protected:
  CReportFrameBase(int buttonArea, int minButtonRoom, UINT delaySize)
      : m_nButtonArea(buttonArea), m_nMinButtonRoom(minButtonRoom), m_nDelaySize(delaySize) {}
  virtual void CreateButtons() = 0;
  // The buttons' share of the bottom band, from its left end.
  virtual void LayoutButtons(const CRect& area) = 0;
  // Lays out the view, the bars, the size box and the buttons in the client area.
  void LayoutChildren();
  CView* PaneView() const;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnDelaySize(WPARAM, LPARAM);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()

  CScrollBar m_hBar, m_vBar, m_sizeBox;
  int m_nButtonArea;
  int m_nMinButtonRoom;
  UINT m_nDelaySize;
};

class CReportEditFrame : public CReportFrameBase {
  DECLARE_DYNCREATE(CReportEditFrame)

 public:
  CReportEditFrame();
  // Four vertical scroll-bar widths: the room the bars keep before the button shrinks.
  static int FourScrollBarWidths();
  CMacButton& ObjInfoButton() { return m_objInfo; }

 protected:
  void CreateButtons() override;
  void LayoutButtons(const CRect& area) override;
  afx_msg void OnObjInfo();
  DECLARE_MESSAGE_MAP()

 private:
  CMacButton m_objInfo;
};

class CReportPreFrame : public CReportFrameBase {
  DECLARE_DYNCREATE(CReportPreFrame)
 public:
  CReportPreFrame();
  static int FourScrollBarWidths();
  CMacButton& Button(UINT id);
  // The document's handle on this window; it goes with the window.
  IReportPreview& Handle() { return m_handle; }

 protected:
  void CreateButtons() override;
  void LayoutButtons(const CRect& area) override;
  afx_msg void OnPrintButton();
  afx_msg void OnPrintSetupButton();
  afx_msg void OnUpdateButton();
  DECLARE_MESSAGE_MAP()

 private:
  CMacButton m_print, m_printSetup, m_update;
  class CHandle : public IReportPreview {
   public:
    explicit CHandle(CReportPreFrame& frame) : m_frame(frame) {}
    void SendCommand(UINT id) override;
    void Destroy() override;

   private:
    CReportPreFrame& m_frame;
  } m_handle{*this};
};
