/*
 * Builds and frees length-counted strings and the variants that carry them. A string is one malloc
 * block of a 32-bit byte count, the units and a closing zero; callers hold a pointer to the units,
 * so measuring and freeing step back over the count. Variants rest on this: clearing frees or
 * releases according to `vt`, and copying clears the target before giving it a string or reference
 * of its own. `vt` must therefore match the union member in use.
 */
#include "platform/ole/OleAuto.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/text/Conversion.h"

const IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

BSTR SysAllocString(LPCOLESTR text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  // With 2-byte units, length 3 takes 4 + 4 * 2 = 12 bytes, and the stored count is 6: the closing
  // zero is not counted.
  auto* block = static_cast<BYTE*>(std::malloc(sizeof(DWORD) + (length + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  DWORD bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* units = reinterpret_cast<OLECHAR*>(block + sizeof(DWORD));
  if (text) std::memcpy(units, text, bytes);
  else std::memset(units, 0, bytes);
  units[length] = 0;
  return units;
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<BYTE*>(text) - sizeof(DWORD));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  DWORD bytes;
  std::memcpy(&bytes, reinterpret_cast<BYTE*>(text) - sizeof(DWORD), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

BSTR SysAllocStringFromText(const CString& text) {
  int n = text.GetLength();
  if (n == 0) return SysAllocStringLen(nullptr, 0);
  std::vector<WCHAR> wide(static_cast<std::size_t>(n));
  // The buffer has one unit per input byte; multibyte characters can yield fewer, so the returned
  // count sets the string's length.
  int units = MultiByteToWideChar(CP_ACP, 0, text.GetString(), n, wide.data(), n);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(units));
}

CString TextFromBSTR(BSTR text) {
  int n = static_cast<int>(SysStringLen(text));
  if (n == 0) return CString();
  // The first call only measures. Passing `n` explicitly keeps zeros inside the string and adds no
  // terminator to the count.
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, n, nullptr, 0, nullptr, nullptr);
  std::vector<char> out(static_cast<std::size_t>(bytes));
  WideCharToMultiByte(CP_ACP, 0, text, n, out.data(), bytes, nullptr, nullptr);
  return CString(out.data(), bytes);
}

void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->lVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default: break;
  }
  // Resetting drops the stale pointer, so clearing twice frees nothing twice.
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
  // Without this check a self-copy would free its string before reading it.
  if (dest == source) return S_OK;
  VariantClear(dest);
  *dest = *source;
  switch (source->vt) {
    case VT_BSTR:
      dest->bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
      if (source->bstrVal && !dest->bstrVal) {
        VariantInit(dest);
        return E_OUTOFMEMORY;
      }
      break;
    case VT_DISPATCH:
      if (dest->pdispVal) dest->pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (dest->punkVal) dest->punkVal->AddRef();
      break;
    default: break;
  }
  return S_OK;
}

COleVariant::COleVariant(const COleVariant& other) : VARIANT() {
  VariantInit(this);
  VariantCopy(this, &other);
}

COleVariant& COleVariant::operator=(const COleVariant& other) {
  VariantCopy(this, &other);
  return *this;
}

COleVariant::COleVariant(LPCTSTR text) : VARIANT() {
  vt = VT_BSTR;
  bstrVal = SysAllocStringFromText(CString(text));
}

COleVariant::COleVariant(LONG value, VARTYPE type) : VARIANT() {
  VariantInit(this);
  vt = type;
  switch (type) {
    case VT_I2: iVal = static_cast<SHORT>(value); break;
    case VT_BOOL: boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_ERROR: scode = value; break;
    default:
      // Any other type is stored as VT_I4, so the destructor never takes a number for a pointer.
      vt = VT_I4;
      lVal = value;
      break;
  }
}
