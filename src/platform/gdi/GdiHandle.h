#pragma once
// Owning GDI handles. UniqueGdiHandle deletes its handle with the call its kind needs
// (DeleteObject, DeleteDC, DeleteEnhMetaFile) and moves but never copies. It stands in for
// the handle wherever one is passed, so the drawing calls take it as it is.

#include <utility>

#include "platform/base/WinTypes.h"

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const;  // DeleteObject
};
struct GdiDCDeleter {
  void operator()(HDC dc) const;  // DeleteDC: for contexts made by Create...DC, not window DCs
};
struct GdiEnhMetaFileDeleter {
  void operator()(HENHMETAFILE metafile) const;  // DeleteEnhMetaFile
};

template <class H, class Deleter = GdiObjectDeleter>
class UniqueGdiHandle {
 public:
  UniqueGdiHandle() noexcept = default;
  explicit UniqueGdiHandle(H handle) noexcept : m_handle(handle) {}
  UniqueGdiHandle(UniqueGdiHandle&& other) noexcept : m_handle(other.release()) {}
  UniqueGdiHandle& operator=(UniqueGdiHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueGdiHandle(const UniqueGdiHandle&) = delete;
  UniqueGdiHandle& operator=(const UniqueGdiHandle&) = delete;
  ~UniqueGdiHandle() { reset(); }

  H get() const noexcept { return m_handle; }
  operator H() const noexcept { return m_handle; }
  // Gives the handle up without deleting it.
  H release() noexcept { return std::exchange(m_handle, nullptr); }
  // Takes the handle, deleting the one held before (unless it is the same).
  void reset(H handle = nullptr) noexcept {
    H old = std::exchange(m_handle, handle);
    if (old && old != handle) Deleter()(old);
  }

 private:
  H m_handle = nullptr;
};

using UniquePen = UniqueGdiHandle<HPEN>;
using UniqueBrush = UniqueGdiHandle<HBRUSH>;
using UniqueFont = UniqueGdiHandle<HFONT>;
using UniqueBitmap = UniqueGdiHandle<HBITMAP>;
using UniquePalette = UniqueGdiHandle<HPALETTE>;
using UniqueRgn = UniqueGdiHandle<HRGN>;
using UniqueDC = UniqueGdiHandle<HDC, GdiDCDeleter>;
using UniqueEnhMetaFile = UniqueGdiHandle<HENHMETAFILE, GdiEnhMetaFileDeleter>;
