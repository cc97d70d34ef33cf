#pragma once
// The preview of a symbol library window: the selected symbol at one drawing unit per pixel,
// moved so that its extent starts at (5, 5). In datum mode its handles and a cross at its
// datum show, and a click sets the datum: on a shape point near the click, else where it is.

#include "platform/afx/View.h"

class CKVShape;
class CSymbolLibraryDoc;

class CSymbolScrollView : public CScrollView {
  DECLARE_DYNCREATE(CSymbolScrollView)

 public:
  CSymbolScrollView();

  // Shows the shape (or nothing) in normal mode. The shape's coordinates move; the library is
  // not marked modified for it.
  void SetSymbol(CKVShape* shape);
  void SetDatumMode(bool normal);
  bool IsNormalMode() const { return m_bNormalMode; }
  CKVShape* GetSymbol() const { return m_pShape; }
  void SetLibrary(CSymbolLibraryDoc* library) { m_pLibrary = library; }

  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

 protected:
  afx_msg int OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  // The datum cross, inverted where it is drawn.
  void InvertCross(CDC* dc);
  void InvertCrossNow();

  CKVShape* m_pShape = nullptr;  // the entry's, not owned
  CSymbolLibraryDoc* m_pLibrary = nullptr;
  bool m_bNormalMode = true;
  int m_nBlinks = 0;  // inversions of the cross still to come
};
