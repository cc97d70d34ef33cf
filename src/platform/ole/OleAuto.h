#pragma once
// Automation's data: length-counted UTF-16 strings (BSTR), variants, the arguments of a call
// and the error an object reports, and the dispatch interface through which a program calls
// an automation object's members by number.

#include "platform/base/Guid.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/win/CommonDialogs.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using SCODE = LONG;
using DISPID = LONG;
using VARTYPE = WORD;
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);

// A string of `length` units after a 32-bit byte count, with a terminating zero; null is the
// empty string. SysFreeString frees what the others make.
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
// Program text (the program code page) as a new string, and back.
BSTR SysAllocStringFromText(const CString& text);
CString TextFromBSTR(BSTR text);

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
};

class IDispatch;

struct VARIANT {
  VARTYPE vt;
  union {
    SHORT iVal;
    LONG lVal;
    BSTR bstrVal;
    IDispatch* pdispVal;
    IUnknown* punkVal;
    SCODE scode;
    VARIANT_BOOL boolVal;
  };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

void VariantInit(VARIANT* v);
// Frees a string, releases an interface; the variant is empty afterwards.
HRESULT VariantClear(VARIANT* v);
// A copy that owns its own string and reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);

constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

// The arguments of a call, the last one first; a property put names its value
// DISPID_PROPERTYPUT.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// What an object reports with DISP_E_EXCEPTION; the caller frees the strings.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  SCODE scode;
};

class IDispatch : public IUnknown {
 public:
  // Calls member `member` as a method, a property get or a property put; the result (may be
  // null) is empty on entry. DISP_E_EXCEPTION fills `exception` when given.
  virtual HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;
using LPUNKNOWN = IUnknown*;

extern const IID IID_IDispatch;
extern const IID IID_NULL;

// A variant that clears itself.
class COleVariant : public VARIANT {
 public:
  COleVariant() { VariantInit(this); }
  COleVariant(const COleVariant& other);
  COleVariant& operator=(const COleVariant& other);
  ~COleVariant() { VariantClear(this); }
  // Program text as VT_BSTR.
  explicit COleVariant(LPCTSTR text);
  // VT_I2, VT_I4, VT_BOOL or VT_ERROR (an SCODE) as `type` says.
  COleVariant(LONG value, VARTYPE type);
};
