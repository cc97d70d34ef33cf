// A report into the spreadsheet program's automation server "Excel.Application": the sheet
// named after the report, each written cell named "Vellara_R<row>_C<column>" so that Update
// Link finds it again wherever the user moved it.

#include "reports/SpreadsheetClone.h"

#include <vector>

#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/ole/OleDispatchDriver.h"
#include "platform/ole/OleServers.h"
#include "platform/ole/SpreadsheetMembers.h"
#include "reports/CloneDlgs.h"
#include "reports/KVReport.h"
#include "resources/ReportsIds.h"

namespace {

constexpr const char* kProgId = "Excel.Application";

using namespace spreadsheet_member;

// A driver that can also take the instance already running.
class CRunningDispatchDriver : public COleDispatchDriver {
 public:
  BOOL AttachToRunning(LPCTSTR progId) {
    std::vector<WCHAR> wide;
    for (LPCTSTR p = progId; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
    wide.push_back(0);
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(wide.data(), &clsid))) return FALSE;
    IUnknown* unknown = nullptr;
    if (FAILED(::GetActiveObject(clsid, nullptr, &unknown)) || !unknown) return FALSE;
    LPDISPATCH dispatch = nullptr;
    HRESULT hr = OleRun(unknown);
    if (SUCCEEDED(hr)) hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    unknown->Release();
    if (FAILED(hr) || !dispatch) return FALSE;
    AttachDispatch(dispatch, TRUE);
    return TRUE;
  }
};

bool IsAutomationError(CException* e) {
  return dynamic_cast<COleException*>(e) != nullptr || dynamic_cast<COleDispatchException*>(e) != nullptr;
}

// An object got from a member, held by a driver of its own.
void Take(COleDispatchDriver& driver, LPDISPATCH dispatch) {
  if (!dispatch) AfxThrowOleException(E_NOINTERFACE);
  driver.AttachDispatch(dispatch, TRUE);
}

void Get(COleDispatchDriver& from, DISPID member, COleDispatchDriver& into) {
  LPDISPATCH dispatch = nullptr;
  from.InvokeHelper(member, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, VTS_NONE);
  Take(into, dispatch);
}

}  // namespace

void CKVReport::WriteExcelCell(const CKVReportRow& row, COleDispatchDriver& sheet, int r, int c) {
  CString name;
  name.Format("Vellara_R%d_C%d", r + 1, c + 1);
  const COleVariant nameValue(name);
  const COleVariant omitted(DISP_E_PARAMNOTFOUND, VT_ERROR);
  COleDispatchDriver range;
  LPDISPATCH dispatch = nullptr;
  try {
    sheet.InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, VTS_VARIANT VTS_VARIANT, &nameValue,
                       &omitted);
    Take(range, dispatch);
  } catch (CException* e) {
    if (!IsAutomationError(e)) throw;
    e->Delete();
    CString address;
    address.Format("%c%d", 'A' + c, r + 1);
    const COleVariant addressValue(address);
    dispatch = nullptr;
    sheet.InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, VTS_VARIANT VTS_VARIANT,
                       &addressValue, &omitted);
    Take(range, dispatch);
    range.InvokeHelper(kName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, &nameValue);
  }
  const COleVariant text("@");
  range.InvokeHelper(kNumberFormat, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, &text);
  const COleVariant value(row.m_cells[c].GetString());
  range.InvokeHelper(kValue, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, &value);
}

void CKVReport::SendToExcel(int mode) {
  if (mode >= 0) m_nLinkMode = linkAll;
  CRunningDispatchDriver application;
  COleDispatchDriver workbooks, workbook, worksheets, sheet;
  auto releaseAll = [&] {
    sheet.ReleaseDispatch();
    worksheets.ReleaseDispatch();
    workbook.ReleaseDispatch();
    workbooks.ReleaseDispatch();
    application.ReleaseDispatch();
  };
  try {
    bool running = application.AttachToRunning(kProgId) != FALSE;
    if (!running && !application.CreateDispatch(kProgId)) {
      m_nLinkMode = linkNone;
      AfxMessageBox(IDS_SPREADSHEET_NOT_INSTALLED, MB_OK);
      return;
    }
    const COleVariant omitted(DISP_E_PARAMNOTFOUND, VT_ERROR);
    Get(application, kWorkbooks, workbooks);
    LONG count = 0;
    workbooks.InvokeHelper(kCount, DISPATCH_PROPERTYGET, VT_I4, &count, VTS_NONE);
    if (count == 0) running = false;
    LPDISPATCH dispatch = nullptr;
    if (running) {
      application.InvokeHelper(kActiveWorkbook, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, VTS_NONE);
    } else {
      workbooks.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &dispatch, VTS_VARIANT, &omitted);
    }
    Take(workbook, dispatch);
    Get(workbook, kWorksheets, worksheets);
    dispatch = nullptr;
    if (running) {
      const COleVariant name(m_strName.GetString());
      try {
        worksheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, VTS_VARIANT, &name);
        Take(sheet, dispatch);
      } catch (CException* e) {
        if (!IsAutomationError(e)) throw;
        e->Delete();
        dispatch = nullptr;
        worksheets.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &dispatch,
                                VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT, &omitted, &omitted, &omitted,
                                &omitted);
        Take(sheet, dispatch);
        sheet.InvokeHelper(kName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, m_strName.GetString());
      }
    } else {
      const COleVariant first(1, VT_I2);
      worksheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &dispatch, VTS_VARIANT, &first);
      Take(sheet, dispatch);
      sheet.InvokeHelper(kName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, m_strName.GetString());
    }

    const bool resultsOnly = m_nLinkMode == linkResults && running;
    const CKVReportRow* criteria = nullptr;
    for (INT_PTR r = 0; r < m_rows.GetSize(); ++r) {
      const CKVReportRow& row = *m_rows[r];
      if (row.m_nKind == CKVReportRow::kindCriteria) {
        criteria = &row;
        continue;
      }
      for (int c = 0; c < CKVReportRow::kCells; ++c) {
        if (resultsOnly && (row.m_nKind != CKVReportRow::kindResult || !criteria ||
                            criteria->m_cellFlags[c] != CKVReportRow::roleResults))
          continue;
        WriteExcelCell(row, sheet, static_cast<int>(r), c);
      }
    }

    if (mode >= 0) m_nLinkMode = mode;
    application.InvokeHelper(kVisible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, TRUE);
    application.InvokeHelper(kUserControl, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, TRUE);
    releaseAll();
  } catch (CException* e) {
    if (!IsAutomationError(e)) {
      releaseAll();
      throw;
    }
    m_nLinkMode = linkNone;
    releaseAll();
    CString message = e->Describe();
    e->Delete();
    if (message.IsEmpty()) message.LoadString(IDS_SPREADSHEET_ERROR);
    AfxMessageBox(message, MB_OK);
  }
}

bool CloneReport(CVellaraDoc* doc, CKVReport* report, CWnd* parent) {
  const LONG before = report->m_nLinkMode;
  if (report->m_nLinkMode != CKVReport::linkNone) {
    CCloneAgainDlg again(parent);
    if (again.DoModal() != IDOK) return false;
    if (again.m_nChoice == CCloneAgainDlg::retainLink) {
      // Every cell again, and the link stays as it is.
      const bool calculated = report->Calculate(doc, true);
      if (calculated) report->SendToExcel(static_cast<int>(report->m_nLinkMode));
      report->Calculate(doc, false);
      if (report->m_nLinkMode != before) doc->SetModifiedFlag();
      return calculated;
    }
  }
  CCloneOptionsDlg options(parent);
  if (options.DoModal() != IDOK) return false;
  if (!report->Calculate(doc, true)) return false;
  report->SendToExcel(options.m_nChoice);
  report->Calculate(doc, false);
  if (report->m_nLinkMode != before) doc->SetModifiedFlag();
  return true;
}
