#pragma once
// The class library's driver of an automation object: it holds the object's dispatch
// interface and calls its members by dispatch id, turning arguments and results between C++
// values and variants, and turns failures into the class library's OLE exceptions.

#include <cstdarg>

#include "platform/base/Exception.h"
#include "platform/ole/OleAuto.h"

// A failed automation call, by its status code.
class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
  // The text of the well-known codes; empty for others.
  CString Describe() const override;
  static SCODE Process(const CException* e);
  SCODE m_sc;
};

// An error the automation object reported itself (DISP_E_EXCEPTION), with its own text.
class COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCTSTR description, UINT helpId, WORD code)
      : m_wCode(code), m_strDescription(description), m_dwHelpContext(helpId) {}
  CString Describe() const override { return m_strDescription; }
  WORD m_wCode;
  SCODE m_scError = 0;
  CString m_strDescription;
  CString m_strSource;
  DWORD m_dwHelpContext;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD code, LPCTSTR description, UINT helpId = 0);

// Argument descriptions of InvokeHelper: one VT_ byte an argument, as a string.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"

class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
      : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
  virtual ~COleDispatchDriver() { ReleaseDispatch(); }

  // A new instance of the program's server; false (and the reason in `error`) when it
  // cannot be made.
  BOOL CreateDispatch(LPCTSTR progId, COleException* error = nullptr);
  BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
  // Holds the interface (releasing any held before); the driver releases it when asked to.
  void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  // Calls a member. Each argument is passed as `paramInfo` names it: VTS_I2 a short (an
  // int), VTS_I4 a long, VTS_BOOL a BOOL, VTS_BSTR program text (LPCTSTR), VTS_DISPATCH an
  // LPDISPATCH, VTS_VARIANT a const VARIANT*. The result goes to `result` by `returnType`:
  // VT_I2 SHORT*, VT_I4 LONG*, VT_BOOL BOOL*, VT_BSTR CString*, VT_DISPATCH LPDISPATCH* (a
  // reference for the caller), VT_VARIANT VARIANT*, VT_EMPTY nothing. A property put passes
  // its last argument as the value. Throws COleDispatchException for an error the object
  // reports, COleException for any other failure.
  void InvokeHelper(DISPID member, WORD flags, VARTYPE returnType, void* result, const char* paramInfo, ...);
  void InvokeHelperV(DISPID member, WORD flags, VARTYPE returnType, void* result, const char* paramInfo,
                     va_list args);

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
