#pragma once
// The compact chooser of a symbol library: a small floating window owned by the main window
// with a drop-down list of the symbols and a Place button. Place hands the chosen symbol to
// the active drawing, where each click then places a copy with its datum on the point. The
// chooser and the library window replace each other on the same document.

#include "platform/afx/Controls.h"
#include "platform/afx/DialogBars.h"
#include "platform/gdi/GdiObject.h"
#include "platform/afx/MiniFrameWnd.h"

class CSymbolLibraryDoc;
class CSymLibEntry;

class CSymbolToolFrame : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CSymbolToolFrame)

 public:
  CSymbolToolFrame();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()
};

class CSymbolToolView : public CFormView {
  DECLARE_DYNCREATE(CSymbolToolView)

 public:
  CSymbolToolView();

  CSymbolLibraryDoc* GetDocument() const;
  void OnInitialUpdate() override;
  void DoDataExchange(CDataExchange* dx) override;
  CSymLibEntry* GetSelectedSymbol() const;

  afx_msg void OnSelectSymbol();
  afx_msg void OnShowLibrary();
  afx_msg void OnPlace();

  CButton m_unscaled, m_placeButton;
  CStatic m_scaleLabel;
  CComboBox m_symbolList;

 protected:
  CBitmap m_arrow;  // the switch's image
  DECLARE_MESSAGE_MAP()
};
