/*
 * Drags a library item with OLE, from the drag cursor to the message that announces the drop.
 * DoLibraryDrag lists the item as being dragged, offers its address as text and runs the drag
 * loop; OnDrop turns the text back into a pointer by searching that same list, then posts the
 * pointer to the registered window. The lookup therefore works only while the drag is running.
 * Ownership follows the drop effect: without a copy the source deletes the item, and with one it
 * leaves the item to the receiver. StartLibraryDrag joins both halves and sets the flag by which a
 * window refuses its own drag.
 */
#include "libraries/LibraryDragDrop.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "libraries/LibraryItem.h"
#include "platform/afx/Wnd.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "resources/LibrariesIds.h"
#include "resources/ViewOutputIds.h"

namespace {

// The drags of this program running now (one at a time in practice; nested loops allowed).
std::vector<const CLibraryItem*>& ItemsBeingDragged() {
  static std::vector<const CLibraryItem*> items;
  return items;
}

// The arrow badge drawn on the cursor.
std::unique_ptr<Gdiplus::Bitmap> LoadBadge() {
  // Null at any step here only means a cursor without the badge; MakeDragCursor tests for it.
  HRSRC found = ::FindResource(nullptr, MAKEINTRESOURCE(IDR_LIBRARY_DRAG_BADGE), "PNG");
  if (!found) return nullptr;
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(nullptr, found);
  if (!bytes || !size) return nullptr;
  return std::unique_ptr<Gdiplus::Bitmap>(DecodeThumbnail(static_cast<const BYTE*>(bytes), size));
}

// A cursor of the 32-bit ARGB bitmap.
HICON CursorOf(Gdiplus::Bitmap& bitmap, CPoint hotSpot) {
  const int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height makes the rows run from the top down, as in the GDI+ bitmap. Otherwise the
  // cursor would be upside down.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color || !bits) {
    if (color) ::DeleteObject(color);
    return nullptr;
  }
  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, w, h);
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
    // Rows are copied one by one because Stride may differ from w * 4. The DIB rows have no
    // padding, since 32-bit pixels already end on a four-byte boundary.
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<BYTE*>(bits) + static_cast<std::ptrdiff_t>(y) * w * 4,
                  static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride, static_cast<std::size_t>(w) * 4);
    bitmap.UnlockBits(&data);
  }
  HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
  // FALSE asks for a cursor instead of an icon; the hot spot counts only for a cursor.
  ICONINFO icon{FALSE, static_cast<DWORD>(hotSpot.x), static_cast<DWORD>(hotSpot.y), mask, color};
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeds.
  // The caller owns the returned handle and frees it with DestroyIcon.
  HICON cursor = ::CreateIconIndirect(&icon);
  ::DeleteObject(color);
  if (mask) ::DeleteObject(mask);
  return cursor;
}

}  // namespace

std::vector<BYTE> LibraryDragBlock(const CLibraryItem* item) {
  std::vector<BYTE> block(kLibraryDragBlockSize, 0);
  // A 64-bit address has at most 20 decimal digits, so the text always fits and the rest of the
  // block stays zero.
  std::snprintf(reinterpret_cast<char*>(block.data()), block.size(), "%llu",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(item)));
  return block;
}

CLibraryItem* DraggedItemOfBlock(const BYTE* data, std::size_t size) {
  if (!data) return nullptr;
  // Decimal digits up to a zero byte inside the block, nothing else.
  unsigned long long number = 0;
  std::size_t i = 0;
  for (; i < size && data[i] != 0; ++i) {
    if (data[i] < '0' || data[i] > '9') return nullptr;
    const unsigned digit = data[i] - '0';
    // Rejects a number before it can overflow. With 1844674407370955161 read so far, a next digit
    // of 5 gives exactly the 64-bit maximum and passes, while 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (number > (~0ull - digit) / 10) return nullptr;
    number = number * 10 + digit;
  }
  // Refuses an empty text, a text with no zero byte inside the block, and the address zero.
  if (i == 0 || i == size || number == 0) return nullptr;
  // The number is only compared with the listed addresses. The pointer returned comes from the
  // list and is never made from the dropped bytes.
  for (const CLibraryItem* item : ItemsBeingDragged())
    if (static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(item)) == number) return const_cast<CLibraryItem*>(item);
  return nullptr;
}

LibraryDragCursorLayout LayoutLibraryDragCursor(int dw, int dh) {
  LibraryDragCursorLayout layout;
  dw = std::max(dw, 1);
  dh = std::max(dh, 1);
  // Shrinks to fit 144 x 144 and never enlarges. An image of 288 x 144 gives b = 0.5 and f =
  // 0.4375: the cursor is 144 x 72, the thumbnail 126 x 63 at (9, 4), the badge spans rows 56 to
  // 72, and the hot spot is (36, 18).
  const double b = std::min({144.0 / dw, 144.0 / dh, 1.0});
  const double f = b * 0.875;
  // At least 16 each way, so that the 16-pixel badge fits even for a very thin image.
  layout.size = CSize(std::max(16, static_cast<int>(dw * b)), std::max(16, static_cast<int>(dh * b)));
  const int tw = static_cast<int>(dw * f), th = static_cast<int>(dh * f);
  const int tx = (layout.size.cx - tw) / 2, ty = (layout.size.cy - th) / 2;
  layout.thumbnail = CRect(tx, ty, tx + tw, ty + th);
  layout.badge = CRect(0, layout.size.cy - 16, 16, layout.size.cy);
  layout.hotSpot = CPoint(static_cast<int>(layout.size.cx / 2.0 * b), static_cast<int>(layout.size.cy / 2.0 * b));
  return layout;
}

// ---- the source ----

CLibraryDragSource::~CLibraryDragSource() {
  if (m_hDragCursor) ::DestroyIcon(m_hDragCursor);
}

SCODE CLibraryDragSource::GiveFeedback(DROPEFFECT effect) {
  // The effect is compared whole, so a move or a combination of effects falls through to the
  // system's cursors.
  if (effect == DROPEFFECT_COPY) {
    ::SetCursor(m_hDragCursor ? m_hDragCursor : ::LoadCursor(nullptr, IDC_ARROW));
    return S_OK;
  }
  if (effect == DROPEFFECT_NONE) {
    ::SetCursor(::LoadCursor(nullptr, IDC_NO));
    return S_OK;
  }
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

void CLibraryDragSource::MakeDragCursor(CLibraryItem* item) {
  const CRect image(item->m_imageRect);
  const LibraryDragCursorLayout layout = LayoutLibraryDragCursor(image.Width(), image.Height());
  // The inner block ends the Graphics object before CursorOf locks the bitmap, so that all drawing
  // has reached the pixels by then.
  Gdiplus::Bitmap bitmap(layout.size.cx, layout.size.cy, Gdiplus::PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    if (Gdiplus::Bitmap* thumbnail = item->GetThumbnail()) {
      // Only the alpha factor differs from the identity matrix: colours stay, and opacity falls to
      // 67 percent. The badge is drawn later without these attributes and keeps its full strength.
      Gdiplus::ColorMatrix fade{{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.67f, 0}, {0, 0, 0, 0, 1}}};
      Gdiplus::ImageAttributes attributes;
      attributes.SetColorMatrix(&fade);
      const Gdiplus::Rect to(layout.thumbnail.left, layout.thumbnail.top, layout.thumbnail.Width(), layout.thumbnail.Height());
      graphics.DrawImage(thumbnail, to, 0, 0, static_cast<INT>(thumbnail->GetWidth()), static_cast<INT>(thumbnail->GetHeight()),
                         Gdiplus::UnitPixel, &attributes);
    }
    if (std::unique_ptr<Gdiplus::Bitmap> badge = LoadBadge())
      graphics.DrawImage(badge.get(), Gdiplus::Rect(layout.badge.left, layout.badge.top, 16, 16));
  }
  HICON cursor = CursorOf(bitmap, layout.hotSpot);
  if (m_hDragCursor) ::DestroyIcon(m_hDragCursor);
  // May be null when the cursor could not be made; GiveFeedback then shows the arrow.
  m_hDragCursor = cursor;
}

DROPEFFECT CLibraryDragSource::DoLibraryDrag(CWnd* wnd, CLibraryItem* item, CPoint point) {
  m_pDraggedItem = item;
  // Takes the item off the list on every way out, exceptions included. A stale entry would let a
  // later block name an item that is gone. It runs after the delete below, so it may compare the
  // pointer but not follow it.
  struct Forget {
    CLibraryDragSource* self;
    ~Forget() {
      auto& items = ItemsBeingDragged();
      items.erase(std::remove(items.begin(), items.end(), self->m_pDraggedItem), items.end());
      self->m_pDraggedItem = nullptr;
    }
  } forget{this};
  ItemsBeingDragged().push_back(item);
  MakeDragCursor(item);

  COleDataSource source;
  const std::vector<BYTE> block = LibraryDragBlock(item);
  HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size());
  if (data) {
    if (void* to = ::GlobalLock(data)) {
      std::memcpy(to, block.data(), block.size());
      ::GlobalUnlock(data);
    }
    // The data source owns the memory from here on and releases it in Empty, so it is not freed in
    // this function.
    source.CacheGlobalData(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM), data);
  }
  // The drag begins once the mouse leaves a rectangle of the cursor's size around the press.
  const LibraryDragCursorLayout layout = LayoutLibraryDragCursor(CRect(item->m_imageRect).Width(), CRect(item->m_imageRect).Height());
  POINT screen = point;
  HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  if (hwnd) ::ClientToScreen(hwnd, &screen);
  // The rectangle is in screen coordinates. Adding 1 before halving on the right and bottom keeps
  // odd sizes whole: a width of 17 reaches 8 pixels left and 9 right.
  CRect start(screen.x - layout.size.cx / 2, screen.y - layout.size.cy / 2, screen.x + (layout.size.cx + 1) / 2,
              screen.y + (layout.size.cy + 1) / 2);
  if (hwnd && ::GetCapture() != hwnd) ::SetCapture(hwnd);
  const DROPEFFECT result = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start, this);
  source.Empty();
  if (!(result & DROPEFFECT_COPY)) delete item;  // nobody took it
  if (HWND active = ::GetActiveWindow())
    ::SendMessage(active, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  return result;
}

// ---- the target ----

CLibraryDropTarget::CLibraryDropTarget() { m_acceptedFormats.Add(CF_LIBRARY_ITEM); }

BOOL CLibraryDropTarget::Register(CWnd* wnd) {
  if (!COleDropTarget::Register(wnd)) return FALSE;
  m_pWnd = wnd;
  return TRUE;
}

DROPEFFECT CLibraryDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) {
  // A delegate replaces the format test altogether. Without one, a window that wants desktop files
  // needs CF_HDROP in m_acceptedFormats, as the constructor adds only the library format.
  if (m_pDelegate) return m_pDelegate->DragEnter(data, keyState, point);
  for (INT_PTR i = 0; i < m_acceptedFormats.GetSize(); ++i)
    if (data->IsDataAvailable(static_cast<CLIPFORMAT>(m_acceptedFormats[i]))) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

DROPEFFECT CLibraryDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) {
  // The delegate is asked before the own-drag test, so it has to recognise a drag from its own
  // window itself. OnDrop refuses such a drag in either case.
  if (m_pDelegate) return m_pDelegate->DragOver(data, keyState, point);
  if (m_bOwnDrag) return DROPEFFECT_NONE;
  return OnDragEnter(wnd, data, keyState, point);
}

void CLibraryDropTarget::OnDragLeave(CWnd* wnd) { COleDropTarget::OnDragLeave(wnd); }

BOOL CLibraryDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (m_bOwnDrag) return FALSE;
  if (!(effect & DROPEFFECT_COPY)) return TRUE;
  HWND hwnd = m_pWnd ? m_pWnd->GetSafeHwnd() : m_hWnd;
  // Files come first: data that offers both formats is handled as files only.
  if (data->IsDataAvailable(CF_HDROP)) {
    // The message carries the address of this member, not a copy. The target must outlive the
    // handling of the message, and the next file drop replaces the contents.
    m_droppedFiles.RemoveAll();
    if (HGLOBAL block = data->GetGlobalData(CF_HDROP)) {
      auto drop = reinterpret_cast<HDROP>(block);
      const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) continue;
        // The reported length leaves out the closing zero, which DragQueryFileW still writes;
        // hence one more unit, cut off again afterwards.
        std::u16string name(length + 1, u'\0');
        ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        m_droppedFiles.Add(WideToCString(name.c_str(), CP_UTF8));
      }
      ::GlobalFree(block);
    }
    ::PostMessage(hwnd, UM_DROP_FILES, 0, reinterpret_cast<LPARAM>(&m_droppedFiles));
    return TRUE;
  }
  if (data->IsDataAvailable(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM))) {
    if (HGLOBAL block = data->GetGlobalData(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM))) {
      const SIZE_T size = ::GlobalSize(block);
      CLibraryItem* item = nullptr;
      if (const void* bytes = ::GlobalLock(block)) {
        // The lookup has to happen now and not in the message handler, because the item leaves the
        // list when the drag returns.
        item = DraggedItemOfBlock(static_cast<const BYTE*>(bytes), size);
        ::GlobalUnlock(block);
      }
      ::GlobalFree(block);
      if (item)
        ::PostMessage(hwnd, UM_DROP_LIBRARY_ITEM,
                      MAKEWPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), reinterpret_cast<LPARAM>(item));
    }
  }
  return TRUE;
}

// ---- both ----

DROPEFFECT CLibraryDragDrop::StartLibraryDrag(CLibraryItem* item, CPoint point) {
  m_bOwnDrag = true;
  DROPEFFECT result = 0;
  // No exception may pass this point, or m_bOwnDrag would stay set and the window would go on
  // refusing drops.
  try {
    result = DoLibraryDrag(m_pWnd, item, point);
  } catch (...) {
    result = 0;
  }
  m_bOwnDrag = false;
  return result;
}
