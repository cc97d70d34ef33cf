#pragma once
// Library items dragged between the program's windows: out of the item grid into drawings or
// onto the library tree, and a drawing's selection into the grid.
//
// The drag offers the item's address as decimal text in a 64-byte block of format 128. The
// number is never used as an address: a target takes an item only when the number is that of
// the item a drag of this program is dragging at that moment.

#include <vector>

#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"
#include "platform/ole/DragDrop.h"

class CLibraryItem;
class CWnd;

constexpr std::size_t kLibraryDragBlockSize = 64;

// The drag data block of an item.
std::vector<BYTE> LibraryDragBlock(const CLibraryItem* item);
// The item a drag data block names when a drag of this program drags it now; else null.
CLibraryItem* DraggedItemOfBlock(const BYTE* data, std::size_t size);

// Where the parts of the drag cursor go for an image rectangle of dw x dh pixels.
struct LibraryDragCursorLayout {
  CSize size;        // the cursor's bitmap
  CRect thumbnail;   // where the faded thumbnail is drawn
  CRect badge;       // the arrow badge, lower left
  CPoint hotSpot;
};
LibraryDragCursorLayout LayoutLibraryDragCursor(int dw, int dh);

class CLibraryDragSource : public COleDropSource {
 public:
  CLibraryDragSource() = default;
  ~CLibraryDragSource() override;

  SCODE GiveFeedback(DROPEFFECT effect) override;
  // Drags the item from the point (client coordinates of the window); the result is what the
  // target did. Without a copy the item is destroyed.
  virtual DROPEFFECT DoLibraryDrag(CWnd* wnd, CLibraryItem* item, CPoint point);

  CLibraryItem* m_pDraggedItem = nullptr;
  HICON m_hDragCursor = nullptr;  // owned

 private:
  void MakeDragCursor(CLibraryItem* item);
};

// Answers for drag-enter and drag-over in place of the target's own test.
class drop_target {
 public:
  virtual ~drop_target() = default;
  virtual DROPEFFECT DragEnter(COleDataObject* data, DWORD keyState, CPoint point) = 0;
  virtual DROPEFFECT DragOver(COleDataObject* data, DWORD keyState, CPoint point) = 0;
};

class CLibraryDropTarget : public COleDropTarget {
 public:
  CLibraryDropTarget();
  // Registers the target for the window that its drops are posted to.
  BOOL Register(CWnd* wnd);

  DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDragLeave(CWnd* wnd) override;

  CStringArray m_droppedFiles;  // UTF-8, the last desktop drop's
  CArray<UINT, UINT> m_acceptedFormats;
  drop_target* m_pDelegate = nullptr;
  CWnd* m_pWnd = nullptr;
  bool m_bOwnDrag = false;
};

class CLibraryDragDrop : public CLibraryDragSource, public CLibraryDropTarget {
 public:
  // Drags the item from the registered window; 0 when the drag failed.
  virtual DROPEFFECT StartLibraryDrag(CLibraryItem* item, CPoint point);
  bool IsRegistered() const { return m_hWnd != nullptr; }
};
