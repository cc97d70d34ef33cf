#pragma once
// The report preview: the calculated report as plain rows of text, without grid or headers,
// and its printing, one point a logical unit, as many rows a page as fit the page's height.

#include "platform/afx/View.h"
#include "platform/gdi/GdiObject.h"

class CKVReport;
class CVellaraDoc;

class CReportPreView : public CScrollView {
  DECLARE_DYNCREATE(CReportPreView)

 public:
  CReportPreView();
  ~CReportPreView() override;

  CVellaraDoc* GetDocument() const;
  CKVReport* GetReport() const { return m_pReport; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetRowsPerPage() const { return m_nRowsPerPage; }
  // "Update": row height and sizes again, the report calculated, the view repainted.
  void Refresh();

  // The printing's pagination for a page `pageHeight` device pixels high at `dpi` pixels an
  // inch: rows a page (at least 1) and pages (at least 1).
  static int RowsPerPage(int rowHeight, int pageHeight, int dpi);
  static int PageCount(int rows, int rowsPerPage);

  CScrollBar* GetScrollBarCtrl(int bar) const override;
  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

 protected:
  afx_msg void OnUpdateDisabled(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  void Open();
  void Measure();
  void SetTitle();
  void CloseFrame();

  CKVReport* m_pReport = nullptr;
  int m_nRowHeight = 1;
  int m_nRowsPerPage = 1;
  int m_nCurrentPage = 0;
  LONG m_nRememberedLinkId = 0;
  CFont m_font;
};
