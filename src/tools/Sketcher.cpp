/*
 * Runs a mouse gesture as a modal message loop and holds the drawing tools that plug into it.
 * Track turns each message into a point in drawing coordinates, asks the tool's Interpret for an
 * action code, takes the old band off the screen, lets Step or Move change the tool's points and
 * has the band drawn again, until Complete or Cancel ends the gesture. Bands are drawn by
 * inverting pixels, so repeating the same drawing removes it, and a tool's points may change only
 * while its band is off. Most tools finish by building a shape from their points and passing it to
 * CreateShape or AddNewShape.
 */
#include "tools/Sketcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "resources/ShapesIds.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/win/MessageBox.h"
#include "shapes/Edge.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "view/VellaraView.h"

namespace {

// Wakes the loop at the automatic scroll's pace while the pointer rests outside the drawing.
constexpr UINT_PTR kScrollPaceTimer = 0x5C7E;
constexpr DWORD kScrollPace = 50;

// GetKeyState answers for the moment of the message last taken from the queue, so a tool sees the
// modifier keys as they were when the event happened. The high bit, which makes the result
// negative, means down.
bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

// The mouse-key flags of a posted WM_MOUSEMOVE.
WPARAM MouseKeyFlags() {
  // The asynchronous state is read because this serves a message made up while the queue is empty,
  // so there is no event whose key state could be used.
  WPARAM keys = 0;
  if (::GetAsyncKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (::GetAsyncKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (::GetAsyncKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (::GetAsyncKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (::GetAsyncKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  return keys;
}

// Units (or raw units) from a double, held at the ends of the coordinate range.
double ClampRaw(double raw) { return std::clamp(raw, -2147483648.0, 2147483647.0); }
// A raw value is 65536 times the unit, so 32 bits reach to about 32768 units either way. Clamping
// comes before the conversion because a double beyond that range has no valid integer result.
Fixed ClampedFixed(double units) { return Fixed::FromRawDouble(ClampRaw(units * 65536.0)); }
// x * 65536 + 0.5, truncated.
Fixed TruncatedFixed(double units) { return Fixed::FromRawDoubleTrunc(ClampRaw(units * 65536.0 + 0.5)); }

// The sum is formed in 64 bits, since two raw coordinates near the end of the range would overflow
// 32 bits before the halving.
LongPoint Midpoint(const LongPoint& a, const LongPoint& b) {
  return LongPoint::FromRaw(static_cast<std::int32_t>((static_cast<std::int64_t>(a.x.Raw()) + b.x.Raw()) / 2),
                            static_cast<std::int32_t>((static_cast<std::int64_t>(a.y.Raw()) + b.y.Raw()) / 2));
}

// centre + (p - centre) / c, in doubles.
LongPoint Outward(const LongPoint& centre, const LongPoint& p, double c) {
  // With c the cosine of half a polygon's step, this takes the middle of an edge out to the
  // distance of a vertex: for a hexagon c is about 0.866, so 10 units become about 11.55. Callers
  // have at least three sides, which keeps c at 0.5 or more.
  const LongPoint d = p - centre;
  return centre + LongPoint(TruncatedFixed(d.x.ToDouble() / c), TruncatedFixed(d.y.ToDouble() / c));
}

// k is a fraction in 65536ths, so 0x8000 halves the vector. MulDiv keeps a 64-bit product and
// rounds the result.
LongPoint ScaledBy(const LongPoint& v, int k) {
  return LongPoint::FromRaw(MulDiv(v.x.Raw(), k, 0x10000), MulDiv(v.y.Raw(), k, 0x10000));
}

// The inverse of ScaledBy: k = 0x8000 doubles the vector. k must not be 0, for MulDiv then returns
// -1 instead of a length.
LongPoint DividedBy(const LongPoint& v, int k) {
  return LongPoint::FromRaw(MulDiv(v.x.Raw(), 0x10000, k), MulDiv(v.y.Raw(), 0x10000, k));
}

// The system uses the low four bits of a WM_SYSCOMMAND parameter for itself, so they are masked
// off before the comparison.
bool IsCloseRequest(const MSG& msg) {
  return msg.message == WM_CLOSE || (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE);
}

}  // namespace

bool CSketcher::ShiftDown() { return KeyDown(VK_SHIFT); }
bool CSketcher::AltDown() { return KeyDown(VK_MENU); }
bool CSketcher::CtrlDown() { return KeyDown(VK_CONTROL); }

// Takes the position stored in the message, not where the cursor is by now. The scroll origin is
// added to get from client to device coordinates; the caller gets that device point back even when
// no shape is found.
CKVShape* CSketcher::ShapeUnderMessage(POINT& device) const {
  CVellaraDoc* doc = m_view->GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  POINT client = m_msg.pt;
  ::ScreenToClient(m_view->m_hWnd, &client);
  POINT origin;
  m_view->GetScrollOrigin(origin, true);
  device = POINT{client.x + origin.x, client.y + origin.y};
  return layer ? layer->FindShapeAt(device, &m_view->GetDocMapper(), doc->m_bHideText, false, nullptr) : nullptr;
}

POINT CSketcher::ToDevice(const LongPoint& p) const {
  const CPoint d = m_view->GetDocMapper().ToDevicePoint(p);
  return POINT{d.x, d.y};
}

// The drag image and the cursor feedback are taken off before the band is touched and put back in
// the reverse order. Left on the screen, they would cover pixels that the band has to invert.
void CSketcher::DrawBracketed(CDC* dc, bool erase) {
  m_view->DragImageShowNolock(false);
  m_view->ShowCursorFeedback(false, true);
  if (erase)
    Erase(dc);
  else
    Draw(dc);
  m_view->ShowCursorFeedback(true, true);
  m_view->DragImageShowNolock(true);
}

// Acts only when the state passes between no snap key and some snap key held. C wins over E and E
// over M when several are down. shown lives in Track for the whole gesture; changed tells the loop
// to redraw although the pointer may not have moved.
void CSketcher::ShowSnapCursor(bool& shown, bool& changed) {
  UINT cursor = 0;
  if (KeyDown('C'))
    cursor = IDC_TRACK_SNAP_CENTRE;
  else if (KeyDown('E'))
    cursor = IDC_TRACK_SNAP_END;
  else if (KeyDown('M'))
    cursor = IDC_TRACK_SNAP_MIDDLE;
  if (cursor && !shown) {
    m_view->ShowDragImage(false);
    // Kept so that releasing the key can bring this cursor back.
    m_cursorBeforeSnap = ::GetCursor();
    ::SetCursor(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(cursor)));
    shown = changed = true;
  } else if (!cursor && shown) {
    // No cursor message reaches the view under the capture: put its cursor back here.
    ::SetCursor(m_cursorBeforeSnap);
    m_view->ShowDragImage(true);
    shown = false;
    changed = true;
  }
}

// Returns what Complete returns, and false when the gesture is cancelled or the view goes away.
// The tool object must outlive the call, and the view pointer set here is what every other method
// works with, so none of them may rely on it before Track runs.
bool CSketcher::Track(CVellaraView* view, POINT devicePoint, const CRect& clip, UINT flags) {
  m_view = view;
  m_flags = flags;
  const HWND hwnd = view->m_hWnd;
  CDocMapper& mapper = view->GetDocMapper();
  LongPoint current = mapper.FromDevicePoint(devicePoint);
  // Ctrl turns snapping off while it is held, here for the first point and below for each later
  // one.
  if (!(flags & kNoSnap) && !CtrlDown()) view->SnapPoint(current, false);
  LongPoint previous = current;

  CClientDC dc(view);
  CRgn clipRegion;
  if (!clip.IsRectEmpty()) {
    clipRegion.CreateRectRgnIndirect(&clip);
    dc.SelectClipRgn(&clipRegion);
  }
  view->OnPrepareDC(&dc);
  ::SetCapture(hwnd);
  POINT origin;
  // Moves the context's origin to the present scroll position. It has to run after anything that
  // may scroll and before the next drawing, or the band would land beside its place.
  auto takeOrigin = [&] {
    view->GetScrollOrigin(origin, true);
    dc.SetViewportOrg(-origin.x, -origin.y);
  };
  takeOrigin();
  m_endClient = POINT{devicePoint.x - origin.x, devicePoint.y - origin.y};

  // Begin sets the drawing mode and the first point, then the first band goes up at once: the loop
  // starts each change by taking a band off and counts on one being there.
  Begin(&dc, current);
  DrawBracketed(&dc, false);
  bool snapCursorShown = false;
  bool result = false;
  bool timerArmed = false;
  ULONGLONG lastScrollPass = 0;
  bool scrolledOnce = false;
  MSG closeRequest{};
  bool closeRequested = false;
  CWinApp* app = AfxGetApp();

  for (;;) {
    // The null window takes in messages for all windows of the thread, so that painting and other
    // work goes on during the gesture. Only an empty queue leads to idle work and automatic
    // scrolling.
    if (!::PeekMessage(&m_msg, nullptr, 0, 0, PM_REMOVE)) {
      if (app)
        for (LONG n = 0; app->OnIdle(n); ++n) {
        }
      // Idle work may have destroyed the view, so it is tested before the view is used again.
      if (!::IsWindow(hwnd)) break;
      bool outside = false;
      POINT cursor{0, 0};
      if (!(flags & kNoAutoScroll)) {
        ::GetCursorPos(&cursor);
        ::ScreenToClient(hwnd, &cursor);
        POINT offset;
        SIZE area;
        view->GetRulerOffset(offset);
        view->GetDrawingAreaSize(area);
        const CRect drawing(offset.x, offset.y, offset.x + area.cx, offset.y + area.cy);
        // The rectangle leaves out the rulers, so a pointer resting on a ruler already counts as
        // outside and scrolls.
        outside = !drawing.PtInRect(cursor);
      }
      // With the pointer inside there is nothing to scroll, and the loop sleeps until the next
      // message.
      if (!outside) {
        if (timerArmed) ::KillTimer(hwnd, kScrollPaceTimer), timerArmed = false;
        ::WaitMessage();
        continue;
      }
      const ULONGLONG now = ::GetTickCount64();
      // At most one scroll pass runs per 50 ms. When the last one was 20 ms ago the loop sleeps,
      // and the timer makes sure it wakes even if the mouse stays still.
      if (scrolledOnce && now - lastScrollPass < kScrollPace) {
        if (!timerArmed) ::SetTimer(hwnd, kScrollPaceTimer, kScrollPace, nullptr), timerArmed = true;
        ::WaitMessage();
        continue;
      }
      scrolledOnce = true;
      lastScrollPass = now;
      // The band comes off before the pixels move, and the uncovered part is painted before the
      // band returns at the new origin. The mouse move posted at the end makes the tool take the
      // drawing point that has slid under the resting pointer.
      view->ShowDragImage(false);
      view->ShowCursorFeedback(false, true);
      Erase(&dc);
      view->AutoScroll(cursor, true);
      view->UpdateWindow();
      takeOrigin();
      Draw(&dc);
      view->ShowCursorFeedback(true, true);
      view->ShowDragImage(true);
      ::PostMessage(hwnd, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(cursor.x, cursor.y));
      continue;
    }

    MSG& msg = m_msg;
    // The timer message has done its work by waking the loop; it is not passed to the view.
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kScrollPaceTimer) continue;
    // Alt arrives as a system key; the tools read it as a plain one.
    const MSG arrived = msg;
    if (msg.message == WM_SYSKEYDOWN) msg.message = WM_KEYDOWN;
    if (msg.message == WM_SYSKEYUP) msg.message = WM_KEYUP;
    POINT client = msg.pt;
    ::ScreenToClient(hwnd, &client);
    bool force = false;
    bool cursorChanged = false;
    bool pointer = false;

    if (msg.message == WM_CANCELMODE || msg.message == WM_CAPTURECHANGED) {
      Cancel(&dc, current);
      // After WM_CAPTURECHANGED the capture is already gone, so it is released only for
      // WM_CANCELMODE.
      if (msg.message != WM_CAPTURECHANGED) ::ReleaseCapture();
      if (snapCursorShown) view->ShowDragImage(true);
      // Nothing covering the view will repaint the band away: have the view do it.
      view->InvalidateRect(clip.IsRectEmpty() ? nullptr : &clip, FALSE);
      result = false;
      break;
    }
    if (IsCloseRequest(msg)) {
      // Closing now would destroy the view the band is drawn on: end the gesture first.
      closeRequest = msg;
      // The request is only noted here and is posted again once the gesture has been wound up.
      closeRequested = true;
      DrawBracketed(&dc, true);
      Cancel(&dc, current);
      ::ReleaseCapture();
      if (snapCursorShown) view->ShowDragImage(true);
      result = false;
      break;
    }
    // Bit 30 says that the key was already down, so automatic repeats are dropped and holding a
    // key acts once.
    if (msg.message == WM_KEYDOWN && (msg.lParam & (1 << 30))) continue;
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
      // Escape cancels at once, even while the pointer rests on the tracked point.
      if (msg.wParam == VK_BACK || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) force = true;
      if (msg.wParam == VK_SHIFT || msg.wParam == VK_CONTROL || msg.wParam == VK_MENU) {
        ::DispatchMessage(&arrived);
        // A modifier can change the snapped or constrained point while the pointer rests, so the
        // tests for an unmoved point below must not skip it.
        force = true;
      }
      pointer = true;
    } else if (msg.message == WM_MOUSEMOVE) {
      pointer = true;
    } else if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) {
      // A button message does not compute a new point: the tool acts on the last tracked one, so a
      // click lands where the band was shown, snapping and constraint included.
      pointer = false;
    } else {
      ::DispatchMessage(&msg);
      // The dispatched message may have destroyed the view. Leaving directly skips every step that
      // would still use it.
      if (!::IsWindow(hwnd)) return false;
      continue;
    }

    if (pointer) {
      const POINT device{client.x + origin.x, client.y + origin.y};
      // The order counts: the point is first held inside the drawing, then snapped, and last
      // passed to the tool's own Constrain, whose answer is final.
      LongPoint p = mapper.FromDevicePoint(device);
      const bool clamped = view->ClampToDrawing(p);
      if (!(m_flags & kNoSnap) && !CtrlDown()) view->SnapPoint(p, true);
      ShowSnapCursor(snapCursorShown, cursorChanged);
      // A point that has not changed is dropped here, before Constrain does its work, and again
      // after it, since different pointer places can be constrained to the same point.
      if (!force && p == previous) continue;
      p = Constrain(p);
      if (!force && p == previous) continue;
      current = p;
      m_endClient = client;
      // The cursor marks follow the snapped and constrained point, not the mouse. When the point
      // was held at the drawing's border they stay with the mouse.
      POINT feedback = client;
      if (!clamped) {
        const POINT d = ToDevice(current);
        feedback = POINT{d.x - origin.x, d.y - origin.y};
      }
      view->UpdateCursorPosition(feedback, true);
      if (app) app->OnIdle(0);
    }

    int code = Interpret();
    // A snap cursor that appeared or vanished needs a pass through Move even if the tool has no
    // use for the message.
    if (code == actNothing && cursorChanged) code = actMove;
    // The capture also delivers presses made over other windows; such a press gives the gesture
    // up.
    if (msg.message == WM_LBUTTONDOWN && ::WindowFromPoint(msg.pt) != hwnd) code = actCancel;
    if (code != actNothing) {
      view->DragImageShowNolock(false);
      view->ShowCursorFeedback(false, true);
      // A gesture that ends takes its whole band away, while a step or move goes through
      // EraseFeedback, which gets the code to tell the two apart.
      if (code == actComplete || code == actCancel)
        Erase(&dc);
      else
        EraseFeedback(&dc, code);
      view->ShowCursorFeedback(true, true);
      view->DragImageShowNolock(true);
    }

    if (code == actComplete) {
      ::ReleaseCapture();
      if (snapCursorShown) view->ShowDragImage(true);
      // The capture has been released by now because Complete may open a message box, as the
      // tangent tool does, and that box needs the mouse.
      result = Complete(&dc, current);
      break;
    }
    if (code == actCancel) {
      Cancel(&dc, current);
      ::ReleaseCapture();
      if (snapCursorShown) view->ShowDragImage(true);
      result = false;
      break;
    }
    // Step and Move run between erasing and drawing. Changing the tool's points at another moment
    // would leave parts of the old band on the screen.
    if (code == actStep) Step(current);
    if (code == actMove) Move(current);
    if (code != actNothing) {
      view->DragImageShowNolock(false);
      view->ShowCursorFeedback(false, true);
    }
    // Scrolling also belongs in the gap while the band is off; the origin is fetched again before
    // the band is drawn.
    if (!(flags & kNoAutoScroll)) view->AutoScroll(client, true);
    takeOrigin();
    if (code != actNothing) {
      DrawFeedback(&dc, code);
      view->ShowCursorFeedback(true, true);
      view->DragImageShowNolock(true);
    }
    previous = current;
  }

  if (timerArmed && ::IsWindow(hwnd)) ::KillTimer(hwnd, kScrollPaceTimer);
  // Posted and not sent, so that Track and its caller can return before the window handles the
  // close.
  if (closeRequested) ::PostMessage(closeRequest.hwnd, closeRequest.message, closeRequest.wParam, closeRequest.lParam);
  return result;
}

// R2_NOT inverts what is on the screen whatever the pen's colour, and the null brush keeps
// rectangles and ellipses from inverting their inside. Derived tools call this first, and the
// objects saved here are put back by Cancel.
void CSketcher::Begin(CDC* dc, const LongPoint&) {
  dc->SetROP2(R2_NOT);
  m_savedPen = dc->SelectStockObject(WHITE_PEN);
  m_savedBrush = dc->SelectStockObject(NULL_BRUSH);
}

// Puts back the context's pen and brush. The pointers are cleared afterwards, so a second call
// selects nothing.
void CSketcher::Cancel(CDC* dc, const LongPoint&) {
  if (m_savedBrush) dc->SelectObject(m_savedBrush);
  if (m_savedPen) dc->SelectObject(m_savedPen);
  m_savedPen = m_savedBrush = nullptr;
  m_view->ClearShowSize();
}

// Success runs through Cancel too. A tool that overrides Cancel to undo a setting, such as the
// snap mode or the hidden cursor, gets that done on both ways out.
bool CSketcher::Complete(CDC* dc, const LongPoint& point) {
  Cancel(dc, point);
  return true;
}

// The common reading of messages: release or double-click finishes, the right button or Escape
// gives up, other keys count as movement so that modifiers take effect. Tools override single
// cases and send the rest here.
int CSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_KEYDOWN:
      return m_msg.wParam == VK_ESCAPE ? actCancel : actMove;
    case WM_RBUTTONDOWN:
      return actCancel;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return actComplete;
    case WM_KEYUP:
    case WM_MOUSEMOVE:
      return actMove;
    default:
      return actNothing;
  }
}

// Gives the shape the document's default pen, and its default fill only on request; lines and open
// paths pass false.
void CSketcher::CreateShape(CKVShape* shape, bool fill) {
  const CVellaraDoc* doc = m_view->GetDocument();
  shape->SetPenModel(doc->m_defaultPen);
  if (fill) shape->SetFillModelRaw(doc->m_defaultFill);
  AddNewShape(shape);
}

void CSketcher::AddNewShape(CKVShape* shape) {
  // The undo state is saved before the shape is added, since one saved later would already contain
  // it. The extent is brought up to date before the document receives the shape.
  m_view->SaveUndo(505);
  shape->UpdateExtent();
  shape->SetDatumIndex(-3);
  m_view->GetDocument()->AddShape(shape, nullptr);
  m_view->SelectShape(shape, false, false);
}

// ---- line ----

void CLineSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_start = m_current = point;
}

void CLineSketcher::SnapLength(const LongPoint& from, LongPoint& to) { m_view->SnapLineLength(from, to); }

void CLineSketcher::ShowLength() {
  const LongPoint d = m_current - m_start;
  m_view->UpdateShowSize(0, 1, VectorLength(d));
  m_view->UpdateShowSize(1, -1, AngleOfVector(d));
}

// The angle is settled first, and the length snapping then works on the turned point. Shift is
// passed on to SnapToAngle, and Alt asks for the length.
void CLineSketcher::Move(const LongPoint& point) {
  m_current = point;
  m_view->GetDocument()->SnapToAngle(m_current, m_start, ShiftDown());
  if (AltDown()) SnapLength(m_start, m_current);
  ShowLength();
}

void CLineSketcher::Draw(CDC* dc) {
  if (m_start == m_current) return;
  dc->MoveTo(ToDevice(m_start));
  dc->LineTo(ToDevice(m_current));
}

// Serves two ways of drawing: press, drag and release, or click at both ends. A release at the
// start is ignored, so the line goes on and the next press finishes it.
int CLineSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_KEYDOWN:
      return m_msg.wParam == VK_ESCAPE ? actCancel : actMove;
    case WM_LBUTTONDOWN:
      return actComplete;
    case WM_LBUTTONUP:
      // A press and release on one place starts a click-to-click line.
      return m_current != m_start ? actComplete : actNothing;
    default:
      return CSketcher::Interpret();
  }
}

// The pen and brush are restored before the length is tested, so a line of no length also leaves
// the context in order. It adds no shape and reports false.
bool CLineSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  CreateShape(new CKVLineShape(m_start, m_current, 0), false);
  return true;
}

// ---- constrained line ----

void CConstrLineSketcher::Move(const LongPoint& point) {
  m_current = point;
  // Shift suspends the fixed angles. A line without length is left out as well, for it has no
  // direction.
  if (!ShiftDown() && m_current != m_start) {
    const LongPoint d = m_current - m_start;
    // The angle is rounded to whole degrees and then to a multiple of the step. With step 30, 350
    // degrees gives (15 + 350 + 1) / 30 = 12, which is 360 and wraps to 0, a horizontal line; 20
    // degrees gives 36 / 30 = 1, so 30.
    const int a = (AngleOfVector(d).Raw() + 0x8000) >> 16;
    const int k = (m_step / 2 + a + 1) / m_step;
    const int e = (k * m_step) % 360;
    // A diagonal takes the tangent too: left to the 45-degree rule alone, a pointer at 22
    // degrees would fall back to the horizontal that the step rounded away from.
    if (e % 90 != 0) {
      // The pointer's x is kept and y follows from the tangent. Multiples of 90 do not come here,
      // as the tangent of 90 degrees has no finite value. Steep angles can carry y out of range,
      // hence the clamped conversion.
      const Fixed angle(e);
      const double t = SinOfAngle(angle) / CosOfAngle(angle);
      const double y = m_start.y.ToDouble() + (m_current.x.ToDouble() - m_start.x.ToDouble()) * t;
      m_current.y = ClampedFixed(y);
    } else {
      if (e == 0 || e == 180) m_current.y = m_start.y;
      if (e == 90 || e == 270) m_current.x = m_start.x;
    }
    if (e % 45 == 0) ConstrainTo45(m_current, m_start);
  }
  if (AltDown()) SnapLength(m_start, m_current);
  ShowLength();
}

bool CConstrLineSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  // The step is handed to the shape as well, where the plain line passes 0.
  CreateShape(new CKVLineShape(m_start, m_current, m_step), false);
  return true;
}

// ---- reference line ----

void CRefLineSketcher::Draw(CDC* dc) {
  if (m_start == m_current) return;
  POINT a = ToDevice(m_start), b = ToDevice(m_current);
  CRect box;
  dc->GetClipBox(&box);
  // Stretch the segment far past the box before cutting it to the box.
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The reach scales the segment to 40000 pixels, measured as dx plus dy: 300 and 100 give a
  // factor of 100, so the ends lie 30000 and 10000 pixels away. Two different points may share one
  // pixel; the test then avoids a division by zero.
  const double reach = (std::abs(dx) + std::abs(dy)) > 0 ? 40000.0 / (std::abs(dx) + std::abs(dy)) : 0;
  POINT p{static_cast<LONG>(a.x - dx * reach), static_cast<LONG>(a.y - dy * reach)};
  POINT q{static_cast<LONG>(a.x + dx * reach), static_cast<LONG>(a.y + dy * reach)};
  if (!ClipLineToRect(p, q, box)) return;
  dc->MoveTo(p);
  dc->LineTo(q);
}

// Adds no shape. The result only says whether the two points differ and so define a line.
bool CRefLineSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  return m_start != m_current;
}

// ---- rectangle ----

void CRectSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_start = m_current = point;
}

// With Shift the shorter side sets the size, and each side keeps its direction: 30 to the left and
// 10 down becomes 10 to the left and 10 down.
void CRectSketcher::ApplySquare() {
  if (!ShiftDown()) return;
  const Fixed dx = m_current.x - m_start.x, dy = m_current.y - m_start.y;
  if (dy.Abs() < dx.Abs())
    m_current.x = m_start.x + (dx < Fixed() ? -dy.Abs() : dy.Abs());
  else
    m_current.y = m_start.y + (dy < Fixed() ? -dx.Abs() : dx.Abs());
}

void CRectSketcher::Move(const LongPoint& point) {
  m_current = point;
  ApplySquare();
  const Fixed dx = (m_current.x - m_start.x).Abs(), dy = (m_current.y - m_start.y).Abs();
  // Method 1 draws from corner to corner. Otherwise the start is the centre, so the pointer shows
  // only half of each side and the displayed sizes are doubled.
  m_view->UpdateShowSize(0, 1, m_method == 1 ? dx : dx * 2);
  m_view->UpdateShowSize(1, 2, m_method == 1 ? dy : dy * 2);
}

// For a rectangle drawn from its centre the second corner is the pointer mirrored in the start:
// start 10 and pointer 14 give 6 to 14. Min and Max put the edges in order whichever way the
// pointer went.
LongRect CRectSketcher::Spanned() const {
  const LongPoint a = m_method == 1 ? m_start : LongPoint(m_start.x * 2 - m_current.x, m_start.y * 2 - m_current.y);
  LongRect r(Min(a.x, m_current.x), Min(a.y, m_current.y), Max(a.x, m_current.x), Max(a.y, m_current.y));
  return r;
}

void CRectSketcher::Draw(CDC* dc) {
  const LongRect r = Spanned();
  POINT p = ToDevice(LongPoint(r.left, r.top)), q = ToDevice(LongPoint(r.right, r.bottom));
  q.x += 1, q.y += 1;
  dc->Rectangle(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1);
}

bool CRectSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  const LongRect r = Spanned();
  auto* shape = new CKVRectangle(m_method);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, r.GetCorner(i));
  CreateShape(shape, true);
  return true;
}

// ---- rubber band ----

void CRubberBandSketcher::Draw(CDC* dc) {
  POINT p = ToDevice(m_start), q = ToDevice(m_current);
  // The corners are sorted because DrawFocusRect needs an ordered rectangle. It works by exclusive
  // or, so the same call takes the frame off again.
  m_focus = CRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
  if (!m_focus.IsRectEmpty()) dc->DrawFocusRect(&m_focus);
}

bool CRubberBandSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  return true;
}

// ---- polygon ----

int NearPixels(int widthCode) { return std::max(3, (widthCode >> 1) & 15); }

// The tolerance is set in pixels and converted, so it feels the same at any zoom. NearPixels gives
// at least 3: width code 13 yields 6, code 1 and the fractional codes yield 3.
bool CPolySketcher::IsNear(const LongPoint& a, const LongPoint& b) const {
  const int pixels = NearPixels(m_view->GetDocument()->m_defaultPen.width);
  return VectorLength(a - b) < m_view->GetDocMapper().FromDeviceLength(pixels);
}

// Sets up the rule the other methods keep: entries 0 to m_count - 1 are fixed, and entry m_count
// is the one that follows the pointer.
void CPolySketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_points[m_count] = point;
  ++m_count;
  m_points[m_count] = point;
}

void CPolySketcher::Move(const LongPoint& point) {
  LongPoint& moving = m_points[m_count];
  const LongPoint& last = m_points[m_count - 1];
  moving = point;
  m_view->GetDocument()->SnapToAngle(moving, last, ShiftDown());
  if (AltDown()) m_view->SnapLineLength(last, moving);
  const LongPoint d = moving - last;
  m_view->UpdateShowSize(0, 1, VectorLength(d));
  m_view->UpdateShowSize(1, -1, AngleOfVector(d));
}

// A press exactly on the first point closes the figure if at least three points are fixed and
// gives up otherwise. Other points are fixed on release, not on press; a first release near the
// start is ignored, so that the path can also be clicked point by point.
int CPolySketcher::Interpret() {
  switch (m_msg.message) {
    case WM_KEYDOWN:
      if (m_msg.wParam == VK_BACK && m_count > 1) {
        m_backspace = true;
        return actStep;
      }
      return actNothing;
    case WM_LBUTTONDOWN:
      if (m_points[m_count] == m_points[0]) {
        if (m_count <= 2) return actCancel;
        m_closed = true;
        return actComplete;
      }
      return actMove;
    case WM_LBUTTONUP:
      if (m_count > 1) return actStep;
      return IsNear(m_points[0], m_points[1]) ? actNothing : actStep;
    default:
      return CSketcher::Interpret();
  }
}

void CPolySketcher::Step(const LongPoint& point) {
  if (m_backspace) {
    // Backspace frees the last fixed point, which becomes the moving entry until the pointer
    // moves.
    --m_count;
    m_backspace = false;
    return;
  }
  if (m_count == 0 || !IsNear(point, m_points[m_count - 1])) {
    // At the end of the array the count stays put and the moving entry is simply overwritten, so
    // no index passes kMaxIndex.
    if (m_count < kMaxIndex) ++m_count;
    m_points[m_count] = point;
  } else {
    // A release close to the last fixed point takes that point back instead of adding a second one
    // beside it.
    --m_count;
  }
}

void CPolySketcher::Draw(CDC* dc) {
  // White with exclusive or inverts just as the gesture's own mode does. The mode and pen are put
  // back so that the base class still finds the context as Begin left it.
  const int rop = dc->SetROP2(R2_XORPEN);
  CGdiObject* pen = dc->SelectStockObject(WHITE_PEN);
  POINT devices[kMaxIndex + 1];
  for (int i = 0; i <= m_count; ++i) devices[i] = ToDevice(m_points[i]);
  dc->Polyline(devices, m_count + 1);
  if (pen) dc->SelectObject(pen);
  dc->SetROP2(rop);
}

// Only the fixed points enter the shape; the moving one is left out, so closing on the first point
// does not store it twice. An open path gets no fill.
bool CPolySketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_count < 2) return false;
  auto* shape = new CKVPolygonShape(1, m_count, m_closed);
  for (int i = 0; i < m_count; ++i) shape->SetShapePoint(i, m_points[i]);
  CreateShape(shape, m_closed);
  return true;
}

// ---- reference point ----

void CRefPointSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_point = point;
  ::ShowCursor(FALSE);
}

void CRefPointSketcher::Cancel(CDC* dc, const LongPoint& point) {
  CSketcher::Cancel(dc, point);
  ::ShowCursor(TRUE);
}

// ShowCursor keeps a count, so the single hide in Begin has to be matched by a single show, which
// happens in Cancel on both ways out.
bool CRefPointSketcher::Complete(CDC* dc, const LongPoint& point) {
  Cancel(dc, point);
  return true;
}

int CRefPointSketcher::Interpret() {
  if (m_msg.message == WM_MOUSEMOVE) return actMove;
  if (m_msg.message == WM_LBUTTONDOWN) return actComplete;
  return CSketcher::Interpret();
}

void CRefPointSketcher::Draw(CDC* dc) {
  const POINT c = ToDevice(m_point);
  CPen dotted;
  dotted.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  CPen* tracking = dc->SelectObject(&dotted);
  dc->Ellipse(c.x - 19, c.y - 19, c.x + 20, c.y + 20);
  // The dotted pen is local and must be out of the context before it is destroyed. The marks that
  // follow use the solid tracking pen again.
  dc->SelectObject(tracking);
  dc->MoveTo(c.x, c.y - 24), dc->LineTo(c.x, c.y - 15);
  dc->MoveTo(c.x, c.y + 24), dc->LineTo(c.x, c.y + 15);
  dc->MoveTo(c.x - 24, c.y), dc->LineTo(c.x - 15, c.y);
  dc->MoveTo(c.x + 24, c.y), dc->LineTo(c.x + 15, c.y);
  dc->MoveTo(c.x - 4, c.y), dc->LineTo(c.x + 5, c.y);
  dc->MoveTo(c.x, c.y - 4), dc->LineTo(c.x, c.y + 5);
}

// ---- rounded rectangle ----

void CRndRectSketcher::Move(const LongPoint& point) {
  m_current = point;
  ApplySquare();
  Fixed rx = (m_current.x - m_start.x).Abs(), ry = (m_current.y - m_start.y).Abs();
  m_view->UpdateShowSize(0, 1, rx);
  m_view->UpdateShowSize(2, 2, ry);
  // Each radius is a quarter of its side: 100 by 40 gives 25 and 10. Kinds other than 0 use the
  // smaller one for both, here 10, which keeps the corners round.
  rx >>= 2;
  ry >>= 2;
  if (m_kind != 0) {
    rx = ry = Min(rx, ry);
    m_view->UpdateShowSize(1, 4, rx);
  } else {
    m_view->UpdateShowSize(1, 5, rx);
    m_view->UpdateShowSize(3, 6, ry);
  }
  m_radii = LongPoint(rx, ry);
}

void CRndRectSketcher::Draw(CDC* dc) {
  const POINT p = ToDevice(m_current), q = ToDevice(m_start);
  const CMapper& mapper = m_view->GetDocMapper();
  // RoundRect expects the full width and height of the corner ellipse, hence the doubled radii.
  dc->RoundRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1,
                mapper.ToDeviceLength(m_radii.x * 2), mapper.ToDeviceLength(m_radii.y * 2));
}

bool CRndRectSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  const LongRect r = Spanned();
  auto* shape = new CKVRndRectangle(m_kind);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, r.GetCorner(i));
  shape->SetCornerRadii(m_radii);
  CreateShape(shape, true);
  return true;
}

// ---- regular polygon and star ----

CRegPolySketcher::CRegPolySketcher(int mode, int sides) : m_mode(mode), m_n(sides) {}

// A count of 0 or less means that the view's setting applies. This is done in Begin because the
// constructor has no view yet. The lower limit of 3 also keeps the cosine in BuildVertices away
// from 0.
void CRegPolySketcher::TakeViewSettings() {
  if (m_n <= 0) m_n = m_view->polygonSides;
  m_n = std::clamp(m_n, 3, 64);
  m_vertices.assign(static_cast<size_t>(m_n), LongPoint());
}

void CRegPolySketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  TakeViewSettings();
  m_start = m_current = point;
  BuildVertices();
}

void CRegPolySketcher::Move(const LongPoint& point) {
  m_current = point;
  m_view->GetDocument()->SnapToAngle(m_current, m_start, ShiftDown());
  m_view->UpdateShowSize(0, (m_mode & 1) ? 4 : 3, VectorLength(m_current - m_start));
  BuildVertices();
}

void CRegPolySketcher::BuildVertices() {
  const Fixed step = Fixed(360) / m_n;
  const Fixed h = step / 2;
  const SinCos half(h);
  const double c = half.cosine;
  // The share of the height from an edge's middle to the opposite vertex that lies below the
  // centre, in 65536ths. A triangle has c = 0.5, so k is 21845, a third.
  const int k = static_cast<int>(c / (c + 1) * 65536.0 + 0.5);
  const LongPoint& s = m_start;
  const LongPoint& cur = m_current;
  const bool even = m_n % 2 == 0;
  LongPoint centre, v;
  // The mode says what the drag spans. Mode 0 starts at an edge's middle, mode 2 at a vertex,
  // modes 1 and default at the centre with the pointer on an edge's middle or on a vertex. Even
  // counts have like parts opposite each other, so the centre is halfway; odd counts face a vertex
  // with an edge and need k.
  switch (m_mode) {
    case 0:
      if (even) {
        centre = Midpoint(s, cur);
        v = RotatePointSinCos(Outward(centre, cur, c), half, centre);
      } else {
        centre = s + ScaledBy(cur - s, k);
        v = cur;
      }
      break;
    case 1:
      centre = s;
      // For an odd count the pointer marks an edge's middle and the vertex lies beyond the centre.
      // In a triangle 1 / k is 3, so the vertex is twice as far from the centre as the pointer, on
      // the other side.
      v = even ? RotatePointSinCos(Outward(centre, cur, c), half, centre) : cur + DividedBy(s - cur, k);
      break;
    case 2:
      if (even) {
        centre = Midpoint(s, cur);
        v = cur;
      } else {
        centre = cur - ScaledBy(cur - s, k);
        v = s;
      }
      break;
    default:
      centre = s;
      v = cur;
      break;
  }
  m_vertices[0] = v;
  // Each vertex is turned from the first one, not from its neighbour, so the rounding of one point
  // is not handed on to the next.
  for (int i = 1; i < m_n; ++i) m_vertices[i] = RotatePoint(v, -(step * i), centre);
}

void CRegPolySketcher::Draw(CDC* dc) {
  std::vector<POINT> devices(m_vertices.size());
  for (size_t i = 0; i < m_vertices.size(); ++i) devices[i] = ToDevice(m_vertices[i]);
  dc->Polygon(devices.data(), static_cast<int>(devices.size()));
  dc->MoveTo(ToDevice(m_start));
  dc->LineTo(ToDevice(m_current));
}

// The polygon itself gets the pen and fill and is finished before it goes into a group; the group
// is what the document receives. CreateShape is not used, since it would style the group.
bool CRegPolySketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  const CVellaraDoc* doc = m_view->GetDocument();
  const int count = static_cast<int>(m_vertices.size());
  auto* polygon = new CKVPolygonShape(1, count, true);
  for (int i = 0; i < count; ++i) polygon->SetShapePoint(i, m_vertices[i]);
  polygon->SetPenModel(doc->m_defaultPen);
  polygon->SetFillModelRaw(doc->m_defaultFill);
  polygon->UpdateExtent();
  polygon->SetDatumIndex(-3);
  AddNewShape(new CKVGroupShape(polygon));
  return true;
}

CStarSketcher::CStarSketcher(int mode, int points, int thickness)
    : CRegPolySketcher(mode, points), m_thickness(thickness) {}

// Two vertices are needed per point, an outer and an inner one. A negative thickness means the
// view's setting, so 0 remains a value of its own.
void CStarSketcher::TakeViewSettings() {
  if (m_n <= 0) m_n = m_view->starPoints;
  if (m_thickness < 0) m_thickness = m_view->starThickness;
  m_n = std::clamp(m_n, 3, 64);
  m_vertices.assign(static_cast<size_t>(m_n) * 2, LongPoint());
}

void CStarSketcher::BuildVertices() {
  const Fixed step = Fixed(360) / m_n;
  const Fixed h = step / 2;
  const SinCos half(h);
  const double c = half.cosine;
  const LongPoint& s = m_start;
  const LongPoint& cur = m_current;
  const bool even = m_n % 2 == 0;
  LongPoint centre, v;
  if (m_mode == 0) {
    centre = even ? Midpoint(s, cur) : cur - LongPoint(Fixed::FromRaw((cur.x - s.x).Raw() / 2), Fixed::FromRaw((cur.y - s.y).Raw() / 2));
    v = even ? cur : s;
  } else {
    centre = s;
    v = even ? RotatePointSinCos(Outward(centre, cur, c), half, centre) : cur + (s - cur) + (s - cur);
  }
  // The thickness is a percentage of the distance from the centre to an edge of the regular
  // polygon through the tips. With five points c is about 0.809, so 50 puts the inner vertices at
  // about 0.4 of the outer radius.
  const double g = m_thickness * c * 0.01;
  const LongPoint d = v - centre;
  const LongPoint inner = centre + LongPoint(TruncatedFixed(d.x.ToDouble() * g), TruncatedFixed(d.y.ToDouble() * g));
  m_vertices[0] = v;
  // Goes round in half steps: even entries are tips, odd ones inner vertices. The inner point
  // starts on the ray of the first tip, and turning it by an odd number of half steps puts it
  // between two tips.
  for (int j = 1; j < 2 * m_n; ++j) m_vertices[j] = RotatePoint((j & 1) ? inner : v, -(h * j), centre);
}

// ---- wrong picks ----

void ReportWrongPick(CVellaraView* view, UINT stringId) { view->mistakeCounter.Report(stringId); }

// ---- lines off lines ----

namespace {
constexpr UINT kPromptClickPoint = 681;
constexpr UINT kPromptFirstCircle = 697;
constexpr UINT kPromptSecondCircle = 698;
constexpr UINT kNoTangent = 1025;
constexpr UINT kNotACircle = 6104;
}  // namespace

void CSpecialLineSketcher::Begin(CDC* dc, const LongPoint& point) {
  CLineSketcher::Begin(dc, point);
  m_view->SetCursorPrompt(kPromptClickPoint);
  m_view->snapMode = 2;
  if (m_kind == kindFixed) m_start = m_fixed;
  if (m_kind == kindTangent) m_start = m_current;
}

void CSpecialLineSketcher::Cancel(CDC* dc, const LongPoint& point) {
  // Resets the snap mode that Begin set, so that it does not outlast the gesture.
  m_view->snapMode = 0;
  CSketcher::Cancel(dc, point);
}

// The line ends with a press, and releases are ignored. While the tangent tool has no tangent to
// offer, a press is ignored as well and the gesture goes on.
int CSpecialLineSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
      return m_kind == kindTangent && m_start == m_current ? actNothing : actComplete;
    case WM_LBUTTONUP:
      return actNothing;
    default:
      return CLineSketcher::Interpret();
  }
}

void CSpecialLineSketcher::Move(const LongPoint& point) {
  m_current = point;
  switch (m_kind) {
    case kindFixed:
      m_start = m_fixed;
      break;
    case kindProject:
      if (m_edge) m_edge->ProjectPoint(m_current, m_start);
      break;
    case kindTangent: {
      const double d = VectorLengthD(m_current - m_fixed) / 65536.0;
      const double r = m_radius.ToDouble();
      if (r < d) {
        // Centre, touching point and pointer form a right triangle with the distance d as its
        // longest side. For r = 3 and d = 5, h is 4 and theta about 53 degrees; the touching point
        // lies that far to one side of the direction to the pointer, and Alt chooses the other
        // side.
        const double h = std::sqrt(d * d - r * r);
        Fixed theta;
        CVellaraView::VectorAngle(theta, r, h);
        const Fixed b = AngleOfVector(m_current - m_fixed);
        const Fixed angle = ::GetAsyncKeyState(VK_MENU) < 0 ? b + theta : b - theta;
        m_start = RotatePoint(LongPoint(m_fixed.x + m_radius, m_fixed.y), angle, m_fixed);
      } else {
        // No tangent exists from inside the circle or from its rim. Equal ends make the band empty
        // and let Interpret ignore the press.
        m_start = m_current;
      }
      break;
    }
    case kindParallel: {
      if (!m_edge) return;
      const LongPoint first = m_edge->m_ptStart, second = m_edge->m_ptEnd;
      LongPoint f = m_current;
      // f is the pointer's foot on the edge's line. Moving both ends of the edge by at - f gives a
      // parallel copy of the same length, and Alt snaps the distance between the two.
      PerpendicularFoot(m_current, second, first, f);
      LongPoint at = m_current;
      if (AltDown()) m_view->SnapLineLength(f, at);
      m_view->UpdateShowSize(0, 8, VectorLength(at - f));
      m_view->UpdateShowSize(1, -1, LineAngle(f, at));
      m_start = at + (second - f);
      m_current = at + (first - f);
      // Leaves before the common ending, which would snap the line's length and replace the
      // displayed distance.
      return;
    }
    default:
      break;
  }
  if (m_kind != kindTangent && ::GetKeyState(VK_MENU) < 0) SnapLength(m_start, m_current);
  ShowLength();
}

bool CSpecialLineSketcher::Complete(CDC* dc, const LongPoint& point) {
  m_view->snapMode = 0;
  if (m_kind != kindParallel) return CLineSketcher::Complete(dc, point);
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  CVellaraDoc* doc = m_view->GetDocument();
  auto* line = new CKVLineShape(m_start, m_current, 0);
  line->SetPenModel(doc->m_defaultPen);
  CLayer* layer = doc->GetActiveLayer();
  // The new line takes the pen of the shape that owns the edge; the default pen set above stays
  // when no owner is found.
  if (CKVShape* owner = layer && m_edge ? layer->FindShapeWithEdge(*m_edge, nullptr, nullptr) : nullptr)
    line->SetPenModel(owner->GetPenModel());
  AddNewShape(line);
  return true;
}

// ---- tangent between two circles ----

bool TangentPoints(const LongPoint& c1, Fixed r1, const LongPoint& a, const LongPoint& c2, Fixed r2, const LongPoint& b,
                   LongPoint& t1, LongPoint& t2) {
  const Fixed d = VectorLength(c1 - c2);
  const Fixed gap = (r1 - r2).Abs();
  // One circle inside the other has no common tangent, and equal centres give no direction to
  // measure from.
  if (d < gap || d == Fixed()) return false;
  // o is the direction from the smaller to the larger circle. Each pick is then sorted by the side
  // of that direction it lies on, and the two sides decide which of the tangents is meant.
  const Fixed o = AngleOfDelta(r1 < r2 ? c2 - c1 : c1 - c2);
  const bool s1 = NormalizeAngle(AngleOfDelta(a - c1) - o) >= Fixed(180);
  const bool s2 = NormalizeAngle(AngleOfDelta(b - c2) - o) >= Fixed(180);
  Fixed n = gap;
  // Picks on opposite sides ask for a tangent that crosses between the circles. This needs the sum
  // of the radii instead of their difference, and circles that do not overlap.
  if (s1 != s2) {
    n = r1 + r2;
    if (d < n) return false;
  }
  const double fraction = MulDiv(n.Raw(), 0x10000, d.Raw()) / 65536.0;
  // For radii 3 and 1 at distance 8, crossing picks give 4 / 8 and phi = 30 degrees; the touching
  // points then lie at o - 120 and o + 60 or at their mirror images, always 180 degrees apart.
  // Clamping protects asin from a ratio that rounding has pushed past 1.
  const Fixed phi(std::asin(std::clamp(fraction, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
  const Fixed q(90);
  Fixed a1, a2;
  if (s1 == s2) {
    a1 = a2 = s1 ? o - q - phi : o + q + phi;
  } else if (s1) {
    a1 = r1 < r2 ? o - q + phi : o - q - phi;
    a2 = r1 < r2 ? o + q + phi : o + q - phi;
  } else {
    a1 = r1 < r2 ? o + q - phi : o + q + phi;
    a2 = r1 < r2 ? o - q - phi : o - q + phi;
  }
  t1 = RotatePoint(LongPoint(c1.x + r1, c1.y), a1, c1);
  t2 = RotatePoint(LongPoint(c2.x + r2, c2.y), a2, c2);
  return true;
}

void CTangentLineSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_press = point;
  m_view->SetCursorPrompt(kPromptSecondCircle);
}

void CTangentLineSketcher::Cancel(CDC* dc, const LongPoint& point) {
  CSketcher::Cancel(dc, point);
  m_view->SetCursorPrompt(kPromptFirstCircle);
}

// Only a press picks; movement, release and double-click do nothing, and other messages go to the
// base class. The second shape must be a circle, that is, radial with equal radii. A wrong pick is
// reported and the gesture goes on, but picking the first circle again ends it.
int CTangentLineSketcher::Interpret() {
  const UINT message = m_msg.message;
  if (message < WM_MOUSEMOVE || message > WM_LBUTTONDBLCLK) return CSketcher::Interpret();
  if (message != WM_LBUTTONDOWN) return actNothing;
  POINT device;
  CKVShape* hit = ShapeUnderMessage(device);
  if (hit && hit->IsRadial() && hit == m_first) {
    AfxMessageBox(kNoTangent, MB_OK);
    m_view->mistakeCounter.count = 0;
    return actCancel;
  }
  if (hit && hit->IsRadial() && hit->GetRadii().x == hit->GetRadii().y) {
    m_second = hit;
    m_view->mistakeCounter.count = 0;
    return actComplete;
  }
  ReportWrongPick(m_view, kNotACircle);
  return actNothing;
}

// The points where the two circles were picked are passed along, because they choose among the
// possible tangents.
bool CTangentLineSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  m_view->SetCursorPrompt(kPromptSecondCircle);
  if (!m_first || !m_second) return false;
  LongPoint t1, t2;
  if (!TangentPoints(m_first->GetCentre(), m_first->GetRadii().x, m_press, m_second->GetCentre(), m_second->GetRadii().x,
                     point, t1, t2)) {
    AfxMessageBox(kNoTangent, MB_OK);
    return false;
  }
  CreateShape(new CKVLineShape(t1, t2, 0), false);
  return true;
}

// ---- distribute on line ----

void CDistributeSketcher::Begin(CDC* dc, const LongPoint& point) {
  CLineSketcher::Begin(dc, point);
  m_shapes.clear();
  CShapeList& selection = m_view->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (dynamic_cast<CKVDimStr*>(shape)) continue;
    CKVShape* other = nullptr;
    if (dynamic_cast<CKVAssocDim*>(shape) && m_view->FindLinkedShape(shape, -1, other)) continue;
    m_shapes.push_back(shape);
  }
  // One less than the number of shapes, as the first and the last sit on the line's ends. It is 0
  // for one shape and -1 for none, which Target catches before dividing.
  m_divisions = static_cast<int>(m_shapes.size()) - 1;
}

// Four shapes make three divisions, so a line of 90 units gets them at 0, 30, 60 and 90. Each
// place is worked out from the start, so rounding does not add up and the last one meets the end
// exactly.
LongPoint CDistributeSketcher::Target(int i) const {
  if (m_divisions <= 0) return m_start;
  const double dx = (m_current.x - m_start.x).Raw(), dy = (m_current.y - m_start.y).Raw();
  return m_start + LongPoint::FromRaw(static_cast<std::int32_t>(i * dx / m_divisions), static_cast<std::int32_t>(i * dy / m_divisions));
}

LongPoint CDistributeSketcher::Reference(CKVShape* shape) const {
  if (m_useDatum) return shape->GetDatum();
  const LongRect& e = shape->GetExtent();
  // Half the size is added to the left and top edge; adding left and right first could overflow.
  return LongPoint(e.left + ((e.right - e.left) >> 1), e.top + ((e.bottom - e.top) >> 1));
}

// Shows every shape's extent where Complete would put it, using the same Target and Reference, so
// the preview and the result agree.
void CDistributeSketcher::Draw(CDC* dc) {
  CLineSketcher::Draw(dc);
  const CDocMapper& mapper = m_view->GetDocMapper();
  for (size_t i = 0; i < m_shapes.size(); ++i) {
    const LongPoint delta = Target(static_cast<int>(i)) - Reference(m_shapes[i]);
    LongRect e = m_shapes[i]->GetExtent();
    e = LongRect(e.left + delta.x, e.top + delta.y, e.right + delta.x, e.bottom + delta.y);
    const CRect r = mapper.ToDeviceRect(e);
    dc->DrawFocusRect(&r);
  }
}

bool CDistributeSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  for (size_t i = 0; i < m_shapes.size(); ++i) {
    CKVShape* shape = m_shapes[i];
    // The distance is taken before the shape moves, because its reference point moves with it.
    // Invalidating before and after the move repaints the old place and the new one, and the area
    // label gets the same offset to stay with its shape.
    const LongPoint delta = Target(static_cast<int>(i)) - Reference(shape);
    m_view->InvalidateShape(shape, true);
    shape->Offset(delta);
    if (CKVShape* label = shape->GetAreaLabel()) label->Offset(delta);
    m_view->InvalidateShape(shape, true);
  }
  return true;
}
