#pragma once
// Drag and drop between the program's windows, and of the desktop's files onto them.
//
// A drag runs inside COleDataSource::DoDragDrop: a modal loop on the mouse messages of the
// user-interface thread (with a screen they come from the desktop, headless from scripted
// input), which asks the drop targets registered for the windows under the mouse what they
// would do and hands the data to the one under the release. The dragged data never leaves the
// program: other programs see none of it.
//
// Files dragged from the desktop arrive as CF_HDROP: a DROPFILES block followed by the
// UTF-16 paths, each ended by a zero, and a closing zero; DragQueryFileW reads it. Only
// local files are offered.

#include <map>
#include <string>
#include <vector>

#include "platform/afx/CmdTarget.h"
#include "platform/base/Rect.h"
#include "platform/base/WinTypes.h"
#include "platform/win/DropFiles.h"

class CWnd;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

using CLIPFORMAT = WORD;
using SCODE = HRESULT;
constexpr UINT CF_HDROP = 15;
// The key state of a drag: Alt held.
constexpr DWORD MK_ALT = 0x0020;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// The head of a CF_HDROP block: the offset of the first path, the drop point, whether it is
// in the non-client area and whether the paths are UTF-16.
struct DROPFILES {
  DWORD pFiles;
  POINT pt;
  BOOL fNC;
  BOOL fWide;
};
static_assert(sizeof(DROPFILES) == 20, "DROPFILES keeps its Windows layout");

// What a drag offers, as the target sees it.
class COleDataObject {
 public:
  BOOL IsDataAvailable(CLIPFORMAT format) const;
  // A copy of the data as a new global block, the caller's to free; null when the format is
  // not offered or the block cannot be had. A format offered without bytes gives null too.
  HGLOBAL GetGlobalData(CLIPFORMAT format) const;

  // The data of a drag (a source's, or the desktop's files); tests and fuzzers fill their own.
  void PlatformSetData(CLIPFORMAT format, std::vector<BYTE> bytes) { m_data[format] = std::move(bytes); }
  void PlatformClear() { m_data.clear(); }

 private:
  std::map<CLIPFORMAT, std::vector<BYTE>> m_data;
};

class COleDropSource : public CCmdTarget {
 public:
  COleDropSource();

  // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL ends without a drop: Escape or the
  // other button cancels, letting go of the dragging button drops.
  virtual SCODE QueryContinueDrag(BOOL escapePressed, DWORD keyState);
  // The cursor for what the target would do; DRAGDROP_S_USEDEFAULTCURSORS leaves it to the
  // loop (an arrow with a plus for a copy, the no-entry sign for none).
  virtual SCODE GiveFeedback(DROPEFFECT effect);
  // Waits, with the mouse captured, until the drag begins: true once the mouse leaves the
  // start rectangle (screen coordinates) or the drag delay passed with the button down;
  // false when the button is let go or Escape pressed first.
  virtual BOOL OnBeginDrag(CWnd* wnd);

  CRect m_rectStartDrag;
  BOOL m_bDragStarted = FALSE;
  DWORD m_dwButtonCancel = 0;
  DWORD m_dwButtonDrop = 0;
};

// Milliseconds the button must stay down before a drag starts without a move.
constexpr UINT kDragDelay = 200;
// Half the side of the square the mouse must leave before a drag starts.
constexpr int kDragMinDistance = 2;

class COleDataSource : public CCmdTarget {
 public:
  // Takes the block: the source frees it when emptied. Null offers the format without bytes.
  void CacheGlobalData(CLIPFORMAT format, HGLOBAL data);
  void Empty();
  // Runs the drag from the window under the mouse. `startDrag` is the rectangle the mouse
  // must leave first (screen coordinates; null: a small square around the cursor). The
  // result is what the target did (limited to `allowed`), DROPEFFECT_NONE when nothing took it.
  DROPEFFECT DoDragDrop(DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, LPCRECT startDrag = nullptr,
                        COleDropSource* dropSource = nullptr);

  const COleDataObject& PlatformData() const { return m_data; }

 private:
  COleDataObject m_data;
};

class COleDropTarget : public CCmdTarget {
 public:
  ~COleDropTarget() override;
  // One target a window; false when the window has one already or is none.
  BOOL Register(CWnd* wnd);
  virtual void Revoke();

  // Points are client coordinates of the target's window; the key state holds MK_ flags.
  virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
  // -1: use OnDrop.
  virtual DROPEFFECT OnDropEx(CWnd* wnd, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
  virtual void OnDragLeave(CWnd* wnd);
  virtual DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point);

  HWND m_hWnd = nullptr;
};

// The target registered for the window at the screen point or its nearest ancestor; null for
// none. `hwnd` receives the target's window.
COleDropTarget* PlatformDropTargetAt(POINT screen, HWND* hwnd);

// With index 0xFFFFFFFF the number of paths of a CF_HDROP block; otherwise the length of path
// `index` in UTF-16 units without its zero, and as much of it as fits in `size` units,
// terminated. 0 for a block that is no CF_HDROP or an index beyond it.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size);
// A CF_HDROP block of the paths (UTF-16); null when it cannot be allocated.
HGLOBAL PlatformMakeDropFiles(const std::vector<std::u16string>& paths, POINT point = POINT{0, 0});
// The local files of a text/uri-list (file names as the file system's bytes, decoded as UTF-8
// into UTF-16); other addresses and comment lines are left out.
std::vector<std::u16string> PlatformLocalFilesOfUriList(const char* data, std::size_t size);
// What the desktop's drop of that uri list becomes at a target: CF_HDROP of its local files,
// or nothing when it has none.
void PlatformDataOfUriList(const char* data, std::size_t size, COleDataObject& out);
