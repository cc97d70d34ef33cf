#pragma once
// Global memory blocks, as the clipboard, packed bitmaps and shared memory files use them.
// A fixed block's handle is its address; a moveable block is reached through GlobalLock.
// GlobalSize reports the size asked for, so that stored sizes do not depend on the allocator.

#include "platform/base/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null when the block cannot be allocated.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Null (with the old block untouched) when the block cannot be grown.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// The block's address, or null for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL hMem);
// True while the block stays locked.
BOOL GlobalUnlock(HGLOBAL hMem);
// Null on success; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
// 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL hMem);
// The lock count in the low byte; GMEM_INVALID_HANDLE for a handle that is not a live block.
UINT GlobalFlags(HGLOBAL hMem);
// The handle of the block at this address, or null.
HGLOBAL GlobalHandle(LPCVOID pMem);
