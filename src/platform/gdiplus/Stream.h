#pragma once
// The COM pieces that image decoding and encoding go through: class identifiers and a
// byte stream with a memory implementation.

#include <cstring>

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"

struct LARGE_INTEGER {
  LONGLONG QuadPart;
};
struct ULARGE_INTEGER {
  ULONGLONG QuadPart;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

struct STATSTG {
  ULARGE_INTEGER cbSize;
};

// A reference-counted byte stream; Release deletes it with the last reference.
class IStream {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

 protected:
  virtual ~IStream() = default;
};
using LPSTREAM = IStream*;

// A stream over a global memory block (a new moveable one for null), positioned at its start,
// as long as the block's size; writing past the end grows the block. The last Release frees
// the block when deleteOnRelease is set.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
// The block under a stream made by CreateStreamOnHGlobal.
HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal);

// A new memory stream holding a copy of the bytes (none for a null pointer), positioned at
// its start, with one reference; null when it cannot be allocated.
IStream* SHCreateMemStream(const BYTE* pInit, UINT cbInit);
