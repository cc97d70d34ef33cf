/*
 * Calls automation objects through IDispatch, packing C++ argument lists into variants and
 * unpacking the result. The driver holds one interface pointer, gained by creating an object or
 * attaching one, and a call needs it to be set. InvokeHelper opens the argument list,
 * InvokeHelperV converts the arguments, makes the call and hands its result to StoreResult.
 * Creation reports failure by returning FALSE and filling an optional error object, while a failed
 * call throws an exception by pointer.
 */
#include "platform/ole/OleDispatchDriver.h"

#include <vector>

#include "platform/ole/OleServers.h"
#include "platform/text/Conversion.h"

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

CString COleException::Describe() const {
  switch (m_sc) {
    case E_FAIL: return CString("Unspecified error.");
    case E_OUTOFMEMORY: return CString("Not enough memory is available to complete this operation.");
    case E_INVALIDARG: return CString("One or more arguments are invalid.");
    case E_NOINTERFACE: return CString("No such interface supported.");
    case DISP_E_MEMBERNOTFOUND: return CString("Member not found.");
    case DISP_E_PARAMNOTFOUND: return CString("Parameter not found.");
    case DISP_E_TYPEMISMATCH: return CString("Type mismatch.");
    case DISP_E_BADPARAMCOUNT: return CString("Invalid number of parameters.");
    case MK_E_UNAVAILABLE: return CString("Operation unavailable.");
    case CO_E_CLASSSTRING: return CString("Invalid class string.");
    case REGDB_E_CLASSNOTREG: return CString("Class not registered.");
    case CO_E_SERVER_EXEC_FAILURE: return CString("Server execution failed.");
    case RPC_E_DISCONNECTED: return CString("The object invoked has disconnected from its clients.");
    // Codes without a text of their own give an empty string.
    default: return CString();
  }
}

// Reduces an exception to one status code. A dispatch exception without a code becomes
// DISP_E_EXCEPTION; null matches none of the casts and gives E_FAIL.
SCODE COleException::Process(const CException* e) {
  if (const auto* ole = dynamic_cast<const COleException*>(e)) return ole->m_sc;
  if (const auto* dispatch = dynamic_cast<const COleDispatchException*>(e))
    return dispatch->m_scError ? dispatch->m_scError : DISP_E_EXCEPTION;
  if (dynamic_cast<const CMemoryException*>(e)) return E_OUTOFMEMORY;
  return E_FAIL;
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

void AfxThrowOleDispatchException(WORD code, LPCTSTR description, UINT helpId) {
  throw new COleDispatchException(description, helpId, code);
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progId, COleException* error) {
  std::vector<WCHAR> wide;
  // Widens byte by byte. The cast to unsigned char stops sign extension: 0xE9 becomes 0x00E9, not
  // 0xFFE9. A null name becomes an empty string.
  for (LPCTSTR p = progId; p && *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  wide.push_back(0);
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(wide.data(), &clsid);
  if (FAILED(hr)) {
    if (error) error->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, error);
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
  LPDISPATCH dispatch = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  // Success with a null pointer also counts as failure and is reported as E_NOINTERFACE.
  if (FAILED(hr) || !dispatch) {
    if (error) error->m_sc = FAILED(hr) ? hr : E_NOINTERFACE;
    return FALSE;
  }
  // Reached only on success, so a failed creation leaves the earlier interface attached. TRUE
  // makes the driver release the reference it was just given.
  AttachDispatch(dispatch, TRUE);
  return TRUE;
}

// Lets go of the held interface first, then stores the new one without AddRef: with `autoRelease`
// set, the caller's reference passes to the driver.
void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

// The reference goes to the caller unreleased; the driver is left without an interface.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH dispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID member, WORD flags, VARTYPE returnType, void* result,
                                      const char* paramInfo, ...) {
  va_list args;
  va_start(args, paramInfo);
  try {
    InvokeHelperV(member, flags, returnType, result, paramInfo, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

namespace {

// The arguments, built from the list and freed with the call.
struct Arguments {
  std::vector<VARIANT> values;
  // Runs on a throw as well, so arguments already converted are freed when a later one is rejected
  // or the call fails.
  ~Arguments() {
    for (VARIANT& v : values) VariantClear(&v);
  }
};

// A result of the wrong type, converted where automation converts; else a type mismatch.
void StoreResult(VARIANT& value, VARTYPE type, void* result) {
  // `value` is a plain VARIANT with no destructor, so it has to be cleared before the throw.
  auto mismatch = [&] {
    VariantClear(&value);
    AfxThrowOleException(DISP_E_TYPEMISMATCH);
  };
  // `type` also fixes what `result` must point to: a SHORT, LONG, BOOL, CString, LPDISPATCH or
  // VARIANT, in the order of the cases.
  switch (type) {
    case VT_I2:
      if (value.vt == VT_I2) *static_cast<SHORT*>(result) = value.iVal;
      else if (value.vt == VT_I4) *static_cast<SHORT*>(result) = static_cast<SHORT>(value.lVal);
      else mismatch();
      break;
    case VT_I4:
      if (value.vt == VT_I4) *static_cast<LONG*>(result) = value.lVal;
      else if (value.vt == VT_I2) *static_cast<LONG*>(result) = value.iVal;
      else mismatch();
      break;
    case VT_BOOL:
      // VARIANT_TRUE is -1; the comparison turns it into 1.
      if (value.vt == VT_BOOL) *static_cast<BOOL*>(result) = value.boolVal != VARIANT_FALSE;
      else mismatch();
      break;
    case VT_BSTR:
      if (value.vt == VT_BSTR) *static_cast<CString*>(result) = TextFromBSTR(value.bstrVal);
      else mismatch();
      break;
    case VT_DISPATCH:
      if (value.vt == VT_DISPATCH) {
        *static_cast<LPDISPATCH*>(result) = value.pdispVal;
        value.vt = VT_EMPTY;  // the caller owns the reference now
      } else if (value.vt == VT_EMPTY) {
        *static_cast<LPDISPATCH*>(result) = nullptr;
      } else {
        mismatch();
      }
      break;
    case VT_VARIANT: {
      auto* out = static_cast<VARIANT*>(result);
      // The target is cleared before it is overwritten, so the caller must pass an initialised
      // variant.
      VariantClear(out);
      *out = value;
      // The contents now belong to the caller; marking `value` empty keeps the final clear from
      // freeing them.
      value.vt = VT_EMPTY;
      break;
    }
    default: break;
  }
  VariantClear(&value);
}

}  // namespace

void COleDispatchDriver::InvokeHelperV(DISPID member, WORD flags, VARTYPE returnType, void* result,
                                       const char* paramInfo, va_list args) {
  if (!m_lpDispatch) AfxThrowOleException(E_INVALIDARG);
  Arguments arguments;
  for (const char* p = paramInfo ? paramInfo : ""; *p; ++p) {
    VARIANT v;
    VariantInit(&v);
    // Each character of `paramInfo` is itself a type number: "\x03\x08" reads a LONG, then an
    // LPCTSTR. Nothing checks the list against it, so order and types must agree.
    switch (static_cast<VARTYPE>(*p)) {
      case VT_I2:
        v.vt = VT_I2;
        // A SHORT passed through `...` is promoted to int and must be read as one.
        v.iVal = static_cast<SHORT>(va_arg(args, int));
        break;
      case VT_I4:
        v.vt = VT_I4;
        v.lVal = va_arg(args, LONG);
        break;
      case VT_BOOL:
        v.vt = VT_BOOL;
        v.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case VT_ERROR:
        v.vt = VT_ERROR;
        v.scode = va_arg(args, SCODE);
        break;
      case VT_BSTR:
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringFromText(CString(va_arg(args, LPCTSTR)));
        break;
      case VT_DISPATCH:
        v.vt = VT_DISPATCH;
        v.pdispVal = va_arg(args, LPDISPATCH);
        // Balances the release made when `arguments` is destroyed; the caller keeps its own
        // reference.
        if (v.pdispVal) v.pdispVal->AddRef();
        break;
      case VT_VARIANT: {
        const VARIANT* source = va_arg(args, const VARIANT*);
        // A null pointer leaves the argument as VT_EMPTY.
        if (source) VariantCopy(&v, source);
        break;
      }
      default: AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
    arguments.values.push_back(v);
  }
  // Automation takes the arguments last first.
  std::vector<VARIANT> reversed(arguments.values.rbegin(), arguments.values.rend());
  DISPID putId = DISPID_PROPERTYPUT;
  // `reversed` holds bitwise copies, and only `arguments` frees what they point to. For arguments
  // 1 and 2, rgvarg[0] is 2 and rgvarg[1] is 1.
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // The new value of a property is the last argument, hence rgvarg[0], the one that the single
  // named id labels.
  if ((flags & DISPATCH_PROPERTYPUT) && !reversed.empty()) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  VARIANT value;
  VariantInit(&value);
  EXCEPINFO exception{};
  UINT argumentError = 0;
  HRESULT hr = m_lpDispatch->Invoke(member, IID_NULL, 0, flags, &params, returnType == VT_EMPTY ? nullptr : &value,
                                    &exception, &argumentError);
  // The strings are copied and freed before `hr` is looked at, so every outcome releases them.
  // Those the object left null read as empty text.
  const CString description = TextFromBSTR(exception.bstrDescription);
  const CString source = TextFromBSTR(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  if (FAILED(hr)) {
    VariantClear(&value);
    if (hr == DISP_E_EXCEPTION) {
      auto* e = new COleDispatchException(description, exception.dwHelpContext, exception.wCode);
      // A zero code is replaced, so the exception carries an error code in any case.
      e->m_scError = exception.scode ? exception.scode : DISP_E_EXCEPTION;
      e->m_strSource = source;
      throw e;
    }
    AfxThrowOleException(hr);
  }
  // A requested result with no place to store it is just cleared.
  if (returnType != VT_EMPTY && result) StoreResult(value, returnType, result);
  else VariantClear(&value);
}
