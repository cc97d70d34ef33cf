#pragma once
// The windows of the main window's and the libraries' code that the drawing view embeds, as
// far as the view uses them until those are built: the two samples of its status row, the
// library drop target.

#include <functional>

#include "platform/afx/Wnd.h"
#include "render/FillModel.h"
#include "render/PenModel.h"

class CVellaraDoc;

// A sample of the status row: a bordered child that shows what it was last given.
// A click on it tells the parent through its command id.
class CSampleWnd : public CWnd {
 public:
  BOOL Create(CWnd* parent, UINT id);
  void SetDocument(CVellaraDoc* doc) { m_pDoc = doc; }
  CVellaraDoc* GetDocument() const { return m_pDoc; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
  CVellaraDoc* m_pDoc = nullptr;
};

class CFillWnd : public CSampleWnd {
 public:
  void SetFill(const FillModel& fill);
  const FillModel& GetFill() const { return m_fill; }

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  FillModel m_fill;
};

class CLineStyleWnd : public CSampleWnd {
 public:
  void SetPen(const PenModel& pen);
  const PenModel& GetPen() const { return m_pen; }

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  PenModel m_pen;
};

// The drop target of library items on the view's window.
class CLibraryDragDrop {
 public:
  void Register(CWnd* wnd) { m_pWnd = wnd; }
  void Revoke() { m_pWnd = nullptr; }
  bool IsRegistered() const { return m_pWnd != nullptr; }
  // The view's selection leaves as a library item for the libraries palette.
  void StartSelectionDrag() { ++m_nDragsStarted; }
  int DragsStarted() const { return m_nDragsStarted; }

 private:
  CWnd* m_pWnd = nullptr;
  int m_nDragsStarted = 0;
};

// The main frame's attribute settings pane, which shows the fill of the selection: found
// through the locator the main window installs; null when there is none.
void SetAttributeSettingsPaneLocator(std::function<HWND()> locator);
HWND FindAttributeSettingsPane();
