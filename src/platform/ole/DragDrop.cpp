/*
 * Runs drag and drop inside the program as modal message loops and keeps the map from windows to
 * their drop targets. A drag first waits in OnBeginDrag until it is certain, then DoDragDrop
 * follows the mouse, sends enter, over and leave calls to the target below and ends in a drop or a
 * cancel. Drops from the desktop arrive through hooks installed by the first Register and go to
 * the same targets as an enter followed at once by a drop. File lists travel as DROPFILES blocks,
 * which the last functions build and read.
 */
#include "platform/ole/DragDrop.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <cstring>
#include <utility>

#include "platform/afx/Wnd.h"
#include "platform/base/GlobalMemory.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

// The pointers are borrowed: Register adds an entry and Revoke, which the target's destructor also
// calls, removes it.
std::map<HWND, COleDropTarget*>& Targets() {
  static std::map<HWND, COleDropTarget*> targets;
  return targets;
}

constexpr UINT_PTR kDragDelayTimer = 0x7F01;

DWORD KeyStateNow() {
  // The high bit of a key's state says that it is down; the low bit, the toggle, is masked out.
  DWORD keys = 0;
  if (::GetKeyState(VK_LBUTTON) & 0x8000) keys |= MK_LBUTTON;
  if (::GetKeyState(VK_RBUTTON) & 0x8000) keys |= MK_RBUTTON;
  if (::GetKeyState(VK_MBUTTON) & 0x8000) keys |= MK_MBUTTON;
  if (::GetKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (::GetKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  if (::GetKeyState(VK_MENU) & 0x8000) keys |= MK_ALT;
  return keys;
}

bool IsMouse(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsKey(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// What the target wants, within what the source allows.
DROPEFFECT Allowed(DROPEFFECT wanted, DWORD allowed) {
  // Scrolling is set aside and put back at the end, so it survives even when no effect is left.
  // Wanting copy, move and scroll where only move is allowed gives move with scroll; wanting link
  // where only copy is allowed gives none.
  const DROPEFFECT scroll = wanted & DROPEFFECT_SCROLL;
  wanted &= ~DROPEFFECT_SCROLL;
  if (wanted & ~allowed) wanted &= allowed;
  // One effect: copy before move before link.
  if (wanted & DROPEFFECT_COPY)
    wanted = DROPEFFECT_COPY;
  else if (wanted & DROPEFFECT_MOVE)
    wanted = DROPEFFECT_MOVE;
  else if (wanted & DROPEFFECT_LINK)
    wanted = DROPEFFECT_LINK;
  return wanted | scroll;
}

}  // namespace

// ---- data object ----

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const { return m_data.count(format) ? TRUE : FALSE; }

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
  const auto found = m_data.find(format);
  // An entry without bytes counts as available in IsDataAvailable but answers null here. The block
  // is a fresh copy that this object keeps no record of, so the caller has to free it.
  if (found == m_data.end() || found->second.empty()) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, found->second.size());
  if (!block) return nullptr;
  if (void* to = ::GlobalLock(block)) {
    std::memcpy(to, found->second.data(), found->second.size());
    ::GlobalUnlock(block);
  }
  return block;
}

// ---- data source ----

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL data) {
  // Takes the block over: its bytes are copied and the block is freed, so the caller must not use
  // it again. A null handle stores an entry with no bytes.
  std::vector<BYTE> bytes;
  if (data) {
    const SIZE_T size = ::GlobalSize(data);
    if (const void* from = ::GlobalLock(data)) {
      bytes.assign(static_cast<const BYTE*>(from), static_cast<const BYTE*>(from) + size);
      ::GlobalUnlock(data);
    }
    ::GlobalFree(data);
  }
  m_data.PlatformSetData(format, std::move(bytes));
}

void COleDataSource::Empty() { m_data.PlatformClear(); }

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowed, LPCRECT startDrag, COleDropSource* dropSource) {
  // Supplies the default drag behaviour when the caller gives no source, and lives as long as the
  // loop.
  COleDropSource fallback;
  COleDropSource* source = dropSource ? dropSource : &fallback;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // PtInRect leaves out the right and bottom edges, so one is added there to let the cursor move
  // equally far in all directions.
  if (startDrag)
    source->m_rectStartDrag = *startDrag;
  else
    source->m_rectStartDrag = CRect(cursor.x - kDragMinDistance, cursor.y - kDragMinDistance, cursor.x + kDragMinDistance + 1,
                                    cursor.y + kDragMinDistance + 1);
  HWND from = ::GetCapture();
  if (!from) from = ::WindowFromPoint(cursor);
  source->m_bDragStarted = FALSE;
  // The source decides whether the press becomes a drag; until it does, no target is called.
  if (!source->OnBeginDrag(CWnd::FromHandle(from))) return DROPEFFECT_NONE;
  source->m_bDragStarted = TRUE;

  // The loop keeps the mouse, so that the windows below see none of the drag's messages.
  HWND owner = from && ::IsWindow(from) ? from : nullptr;
  if (owner) ::SetCapture(owner);
  COleDropTarget* target = nullptr;
  HWND over = nullptr;
  DROPEFFECT effect = DROPEFFECT_NONE;
  // Tells the target about a position. When the target or its window changes, the old one gets
  // OnDragLeave before the new one gets OnDragEnter, and that step makes no OnDragOver call. The
  // effect is then cut to what the source allows. Windows are checked before a leave, since
  // dispatched messages may have destroyed them.
  auto follow = [&](POINT screen) {
    HWND hwnd = nullptr;
    COleDropTarget* now = PlatformDropTargetAt(screen, &hwnd);
    POINT client = screen;
    if (hwnd) ::ScreenToClient(hwnd, &client);
    const DWORD keys = KeyStateNow();
    if (now != target || hwnd != over) {
      if (target && ::IsWindow(over)) target->OnDragLeave(CWnd::FromHandle(over));
      target = now;
      over = hwnd;
      effect = target ? target->OnDragEnter(CWnd::FromHandle(over), &m_data, keys, CPoint(client)) : DROPEFFECT_NONE;
    } else if (target) {
      effect = target->OnDragOver(CWnd::FromHandle(over), &m_data, keys, CPoint(client));
    }
    effect = Allowed(effect, allowed);
    // The source may set a cursor itself; otherwise an arrow shows that a drop would work.
    // Scrolling alone does not count as an effect.
    if (source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS)
      ::SetCursor(::LoadCursor(nullptr, (effect & ~DROPEFFECT_SCROLL) ? IDC_ARROW : IDC_NO));
  };
  // Enters the target already under the cursor, before the first mouse move arrives.
  follow(cursor);
  DROPEFFECT result = DROPEFFECT_NONE;
  for (;;) {
    MSG msg;
    // The quit message is posted again so that the outer message loop sees it too; the drag ends
    // without effect.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      if (target && ::IsWindow(over)) target->OnDragLeave(CWnd::FromHandle(over));
      break;
    }
    // Other messages are dispatched so that painting and timers go on during the drag.
    // WM_CANCELMODE is dispatched as well, but then goes on to be treated like Escape.
    if (!IsMouse(msg.message) && !IsKey(msg.message)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
      if (msg.message != WM_CANCELMODE) continue;
    }
    const bool escape = msg.message == WM_CANCELMODE || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE);
    const SCODE next = source->QueryContinueDrag(escape ? TRUE : FALSE, KeyStateNow());
    if (next == DRAGDROP_S_DROP) {
      // The button may be released at a point no move reported, so target and effect are brought
      // up to date before the drop.
      if (IsMouse(msg.message)) follow(msg.pt);
      if (target && (effect & ~DROPEFFECT_SCROLL) && ::IsWindow(over)) {
        POINT client = msg.pt;
        ::ScreenToClient(over, &client);
        CWnd* wnd = CWnd::FromHandle(over);
        const DROPEFFECT dropped = effect & ~DROPEFFECT_SCROLL;
        // OnDropEx is asked first. An answer of -1 means it did not handle the drop, and OnDrop is
        // called instead; its TRUE yields the effect offered and its FALSE none.
        DROPEFFECT done = target->OnDropEx(wnd, &m_data, dropped, allowed, CPoint(client));
        if (done == static_cast<DROPEFFECT>(-1)) done = target->OnDrop(wnd, &m_data, dropped, CPoint(client)) ? dropped : DROPEFFECT_NONE;
        result = done;
      } else if (target && ::IsWindow(over)) {
        // A target that was entered but accepts nothing still gets its leave call, so that it can
        // undo any drag highlighting.
        target->OnDragLeave(CWnd::FromHandle(over));
      }
      break;
    }
    if (next == DRAGDROP_S_CANCEL) {
      if (target && ::IsWindow(over)) target->OnDragLeave(CWnd::FromHandle(over));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) follow(msg.pt);
  }
  // Releases the mouse only if this window still has it, so that a capture taken by another window
  // meanwhile is kept.
  if (owner && ::GetCapture() == owner) ::ReleaseCapture();
  return result;
}

// ---- drop source ----

COleDropSource::COleDropSource() {}

SCODE COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  // Cancelling is tested before dropping, so Escape wins even when the button is up. The drop
  // button must have been set, as OnBeginDrag does: with zero, the first call would answer a drop.
  if (escapePressed || (m_dwButtonCancel && (keyState & m_dwButtonCancel))) return DRAGDROP_S_CANCEL;
  if (!(keyState & m_dwButtonDrop)) return DRAGDROP_S_DROP;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

BOOL COleDropSource::OnBeginDrag(CWnd* wnd) {
  // Waits in a loop of its own until the mouse leaves the start rectangle or the delay passes with
  // the button still down. A release, the other button, Escape or WM_CANCELMODE ends the wait with
  // FALSE.
  const DWORD keys = KeyStateNow();
  // The button that started the drag drops; the other one cancels.
  if (keys & MK_LBUTTON) {
    m_dwButtonDrop = MK_LBUTTON;
    m_dwButtonCancel = MK_RBUTTON;
  } else if (keys & MK_RBUTTON) {
    m_dwButtonDrop = MK_RBUTTON;
    m_dwButtonCancel = MK_LBUTTON;
  } else {
    return FALSE;  // the button was let go already
  }
  HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  // The wait needs a live window to hold the capture and receive the timer.
  if (!hwnd || !::IsWindow(hwnd)) return FALSE;
  ::SetCapture(hwnd);
  ::SetTimer(hwnd, kDragDelayTimer, kDragDelay, nullptr);
  BOOL started = FALSE;
  for (;;) {
    MSG msg;
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Both window and id are compared, so timers of other windows are dispatched as usual.
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kDragDelayTimer) {
      if (KeyStateNow() & m_dwButtonDrop) started = TRUE;
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
      if (!m_rectStartDrag.PtInRect(msg.pt)) {
        started = TRUE;
        break;
      }
      continue;
    }
    if (IsMouse(msg.message)) {
      // A mouse message other than a move matters only if it changed the buttons; it is swallowed
      // in either case.
      if (!(KeyStateNow() & m_dwButtonDrop) || (KeyStateNow() & m_dwButtonCancel)) break;
      continue;
    }
    if (IsKey(msg.message)) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
      continue;
    }
    if (msg.message == WM_CANCELMODE) break;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
    // The dispatched message may have destroyed the window, and with it the timer and the capture,
    // so nothing is left to undo.
    if (!::IsWindow(hwnd)) return FALSE;
  }
  ::KillTimer(hwnd, kDragDelayTimer);
  // After a successful start the capture is kept for DoDragDrop to carry on with.
  if (!started && ::GetCapture() == hwnd) ::ReleaseCapture();
  return started;
}

// ---- drop target ----

COleDropTarget::~COleDropTarget() { COleDropTarget::Revoke(); }

namespace {

// Says only that a registered target lies below the point; whether it takes the data is settled in
// the drop.
bool DesktopAccepts(POINT screen) { return PlatformDropTargetAt(screen, nullptr) != nullptr; }

// The desktop's drop reaches the target as a drag that enters and drops at once.
void DesktopDrop(POINT screen, const std::string& uriList) {
  HWND hwnd = nullptr;
  COleDropTarget* target = PlatformDropTargetAt(screen, &hwnd);
  if (!target) return;
  COleDataObject data;
  PlatformDataOfUriList(uriList.data(), uriList.size(), data);
  // Without a single usable local file the target is not called at all.
  if (!data.IsDataAvailable(CF_HDROP)) return;
  POINT client = screen;
  ::ScreenToClient(hwnd, &client);
  CWnd* wnd = CWnd::FromHandle(hwnd);
  // Only copying is offered to the desktop: a target that answers move alone ends with no effect
  // and gets a leave call.
  const DROPEFFECT effect = Allowed(target->OnDragEnter(wnd, &data, KeyStateNow(), CPoint(client)), DROPEFFECT_COPY) &
                            ~DROPEFFECT_SCROLL;
  if (!effect) {
    target->OnDragLeave(wnd);
    return;
  }
  if (target->OnDropEx(wnd, &data, effect, DROPEFFECT_COPY, CPoint(client)) == static_cast<DROPEFFECT>(-1))
    target->OnDrop(wnd, &data, effect, CPoint(client));
}

}  // namespace

BOOL COleDropTarget::Register(CWnd* wnd) {
  // The static initialiser runs once per process, at the first call, even if that registration
  // then fails.
  static const bool hooked = [] {
    PlatformDesktopDropHooks hooks;
    hooks.accepts = DesktopAccepts;
    hooks.drop = DesktopDrop;
    PlatformSetDesktopDropHooks(hooks);
    return true;
  }();
  (void)hooked;
  HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  // A target serves one window and a window has one target. Registering either again fails until
  // Revoke is called.
  if (!hwnd || m_hWnd || Targets().count(hwnd)) return FALSE;
  Targets()[hwnd] = this;
  m_hWnd = hwnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  // Calling this again, or on a target never registered, does nothing, so the destructor may
  // follow an explicit Revoke.
  if (!m_hWnd) return;
  const auto found = Targets().find(m_hWnd);
  if (found != Targets().end() && found->second == this) Targets().erase(found);
  m_hWnd = nullptr;
}

// The defaults refuse everything; a derived target overrides what it accepts.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  // Tells the caller to fall back on OnDrop.
  return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

COleDropTarget* PlatformDropTargetAt(POINT screen, HWND* hwnd) {
  if (hwnd) *hwnd = nullptr;
  // Climbs from the window at the point to the nearest registered one. It stops at a window that
  // is no child, because GetParent would answer a popup's owner, which does not lie around it.
  for (HWND h = ::WindowFromPoint(screen); h; h = (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr) {
    const auto found = Targets().find(h);
    if (found != Targets().end()) {
      if (hwnd) *hwnd = h;
      return found->second;
    }
  }
  return nullptr;
}

// ---- dropped files ----

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size) {
  auto block = reinterpret_cast<HGLOBAL>(drop);
  const SIZE_T bytes = ::GlobalSize(block);
  if (bytes < sizeof(DROPFILES)) return 0;
  const auto* base = static_cast<const BYTE*>(::GlobalLock(block));
  if (!base) return 0;
  DROPFILES head;
  std::memcpy(&head, base, sizeof head);
  UINT answer = 0;
  // Only wide lists are read, and the list must start behind the header and within the block;
  // otherwise the answer is 0.
  if (head.fWide && head.pFiles >= sizeof(DROPFILES) && head.pFiles <= bytes) {
    // Paths one after the other, each ended by a zero; an empty one (or the block's end) ends
    // the list. A path that runs past the end is no path.
    const SIZE_T units = (bytes - head.pFiles) / 2;
    const BYTE* at = base + head.pFiles;
    // Copied bytewise because the list's offset may be odd, which would misalign a direct read.
    auto unit = [&](SIZE_T i) {
      char16_t c;
      std::memcpy(&c, at + 2 * i, 2);
      return c;
    };
    UINT count = 0;
    SIZE_T i = 0;
    while (i < units && unit(i) != 0) {
      const SIZE_T start = i;
      while (i < units && unit(i) != 0) ++i;
      if (i == units) break;  // no terminator
      const auto length = static_cast<UINT>(i - start);
      if (index == count) {
        // The answer is the full length without the zero, even when the buffer is shorter: a path
        // of 10 with a size of 5 copies 4 characters and a zero and still answers 10.
        answer = length;
        if (file && size) {
          const UINT copied = length < size - 1 ? length : size - 1;
          for (UINT k = 0; k < copied; ++k) file[k] = unit(start + k);
          file[copied] = 0;
        }
        break;
      }
      ++count;
      ++i;
    }
    // This index asks for the number of paths; no path matched it above, so the loop ran through
    // the whole list.
    if (index == 0xFFFFFFFFu) answer = count;
  }
  ::GlobalUnlock(block);
  return answer;
}

HGLOBAL PlatformMakeDropFiles(const std::vector<std::u16string>& paths, POINT point) {
  // Starts at one for the empty entry that ends the list: "a" and "bc" need 1 + 2 + 3 = 6 units,
  // 12 bytes. The block is zero-filled, so the terminators need no writing. No path may be empty,
  // as it would end the list early. The caller owns the block.
  std::size_t units = 1;
  for (const std::u16string& p : paths) units += p.size() + 1;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * 2);
  if (!block) return nullptr;
  auto* base = static_cast<BYTE*>(::GlobalLock(block));
  DROPFILES head{sizeof(DROPFILES), point, FALSE, TRUE};
  std::memcpy(base, &head, sizeof head);
  BYTE* at = base + sizeof head;
  for (const std::u16string& p : paths) {
    std::memcpy(at, p.data(), p.size() * 2);
    at += (p.size() + 1) * 2;
  }
  ::GlobalUnlock(block);
  return block;
}

std::vector<std::u16string> PlatformLocalFilesOfUriList(const char* data, std::size_t size) {
  std::vector<std::u16string> files;
  if (!data) return files;
  const QByteArray text(data, static_cast<qsizetype>(size));
  for (QByteArray line : text.split('\n')) {
    // Lines may end in a carriage return, which trimming removes. Comment lines and entries that
    // are not local files are skipped without failing the rest.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) continue;
    const QString name = url.toLocalFile();
    // A zero inside a name would cut the path short in the zero-separated list built later.
    if (name.isEmpty() || name.contains(QChar(0))) continue;
    files.push_back(name.toStdU16String());
  }
  return files;
}

void PlatformDataOfUriList(const char* data, std::size_t size, COleDataObject& out) {
  // Cleared first, so that on failure the object offers no files, which DesktopDrop checks for.
  out.PlatformClear();
  const std::vector<std::u16string> files = PlatformLocalFilesOfUriList(data, size);
  if (files.empty()) return;
  HGLOBAL block = PlatformMakeDropFiles(files);
  if (!block) return;
  std::vector<BYTE> bytes(::GlobalSize(block));
  if (const void* from = ::GlobalLock(block)) {
    std::memcpy(bytes.data(), from, bytes.size());
    ::GlobalUnlock(block);
  }
  ::GlobalFree(block);
  out.PlatformSetData(CF_HDROP, std::move(bytes));
}
