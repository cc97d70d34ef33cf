// The selection of the drawing view: selecting and deselecting shapes with their area labels,
// selecting at a point and inside a rectangle, the rubber-rectangle (marquee) loop, moving the
// selection by an offset and by dragging, and the repaint of a shape's surroundings.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "document/VellaraDoc.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/TrackContext.h"
#include "view/VellaraView.h"
#include "view/ViewSurface.h"

namespace {

// The margin every shape's repaint and the selection handles need around its extent.
constexpr std::int32_t kShapeMargin = 0xD0000;

// Keeps the drag-move going while the mouse rests.
constexpr UINT_PTR kDragTimer = 4321234;

void SetProgramCursor(UINT id) { ::SetCursor(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }

// Takes the margin as a raw fixed-point value with 16 fraction bits, so 0xD0000 grows the
// rectangle by 13 units on each side. The rectangle is passed by value, and the caller's extent
// stays as it was.
LongRect Grown(LongRect r, std::int32_t raw) {
  const Fixed m = Fixed::FromRaw(raw);
  r.left -= m;
  r.top -= m;
  r.right += m;
  r.bottom += m;
  return r;
}

// Edges that only touch count as empty: with a ending at x = 10 and b starting at 10, l and r are
// both 10 and r <= l holds. A rectangle without width or height therefore intersects nothing.
bool IntersectionIsEmpty(const LongRect& a, const LongRect& b) {
  const Fixed l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const Fixed r = std::min(a.right, b.right), bt = std::min(a.bottom, b.bottom);
  return r <= l || bt <= t;
}

LongRect Between(const LongPoint& a, const LongPoint& b) { return LongRect(a.x, a.y, b.x, b.y); }

// The repaint of many shapes at once: each rectangle on its own while they are few, their
// union past that, so that selecting or deselecting a whole drawing costs the same per shape.
class RepaintBatch {
 public:
  // The window pointer is only kept here; Add and the destructor use it. A batch may thus be made
  // for a view without a window, as long as nothing is added to it.
  explicit RepaintBatch(CWnd* wnd) : m_wnd(wnd) {}
  // The union is invalidated when the batch goes out of scope, so the batch has to live until the
  // last Add and the window must still exist then. Up to 64 rectangles were already invalidated
  // one by one; with 65 or more the union covers those again and the rest as well.
  ~RepaintBatch() {
    if (m_count > kFew) m_wnd->InvalidateRect(&m_bounds, TRUE);
  }
  void Add(const CRect& r) {
    if (++m_count <= kFew) m_wnd->InvalidateRect(&r, TRUE);
    // The first rectangle is copied rather than united with the initial empty one, so the bounds
    // begin as a real extent. They are kept up from the first Add on, because it is not known yet
    // whether the count will pass kFew.
    if (m_count == 1) m_bounds = r;
    else m_bounds.UnionRect(&m_bounds, &r);
  }

 private:
  static constexpr int kFew = 64;
  CWnd* m_wnd;
  int m_count = 0;
  CRect m_bounds;
};

// Builds the key flags a real mouse message carries in its wParam, from the keys as they are at
// this moment. TrackMarquee needs them for the mouse move it posts itself.
WPARAM MouseKeyState() {
  WPARAM keys = 0;
  if (IsKeyDownNow(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (IsKeyDownNow(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (IsKeyDownNow(VK_SHIFT)) keys |= MK_SHIFT;
  if (IsKeyDownNow(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

// Shared edges count as enclosed, so a shape whose extent equals the marquee exactly is selected.
bool Encloses(const LongRect& outer, const LongRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

// Works from the shape's current extent, so code that changes a shape calls this before the change
// for the old place and again after it for the new one, as MoveSelectionBy does. The pen width and
// the margin are added in drawing units, the last one or three pixels after the conversion, and
// the origin is taken off at the end because InvalidateRect wants client pixels.
void CVellaraView::InvalidateShape(CKVShape* shape, bool wide) {
  if (!shape || !m_hWnd) return;
  LongRect extent = shape->GetExtent();
  shape->InflateByPenWidth(extent);
  CRect r = mapper.ToDeviceRect(Grown(extent, kShapeMargin));
  r.InflateRect(wide ? 3 : 1, wide ? 3 : 1);
  r.OffsetRect(-DeviceOrigin());
  InvalidateRect(&r, TRUE);
}

// Returns whether the shape was newly listed. Without add the old selection goes first, so a shape
// that was already selected is listed anew and the result is true; with add a shape already listed
// gives false and nothing changes. Unless withoutLabel is set, the area label follows its shape
// into the list, once.
bool CVellaraView::SelectShape(CKVShape* shape, bool add, bool withoutLabel) {
  if (!shape) return false;
  if (!add) {
    DeselectAll();
  } else if (!withoutLabel && selection.Find(shape)) {
    return false;
  }
  // Never listed twice: a command walking the selection would change the shape twice.
  if (withoutLabel && selection.Find(shape)) return false;
  selection.AddTail(shape);
  InvalidateShape(shape, true);
  if (!withoutLabel) {
    if (CKVShape* label = shape->GetAreaLabel(); label && !selection.Find(label)) {
      selection.AddTail(label);
      InvalidateShape(label, true);
    }
  }
  // Reached only when the selection really changed: the accumulated move step belongs to the
  // previous selection, and the attribute pane is given the fill of the new one.
  ResetMoveStep();
  SendFillToAttributePane();
  return true;
}

// Without a window there is nothing to repaint, so the list is just emptied. Otherwise each shape
// is taken off the head and its rectangle handed to the batch, with the device origin read once
// for all of them. The shapes stay in their layer; the selection only points at them.
void CVellaraView::DeselectAll() {
  if (!m_hWnd) {
    selection.RemoveAll();
    return;
  }
  const CPoint origin = DeviceOrigin();
  RepaintBatch repaint(this);
  while (!selection.IsEmpty()) {
    auto* shape = static_cast<CKVShape*>(selection.RemoveHead());
    CRect r = mapper.ToDeviceRect(Grown(shape->GetExtent(), kShapeMargin));
    r.InflateRect(3, 3);
    r.OffsetRect(-origin);
    repaint.Add(r);
  }
}

// A null shape or one that is not selected is accepted. The label is looked up separately, so with
// withLabel set it leaves the selection even when the shape itself was not in it.
void CVellaraView::DeselectShape(CKVShape* shape, bool withLabel) {
  if (POSITION pos = shape ? selection.Find(shape) : nullptr) {
    selection.RemoveAt(pos);
    InvalidateShape(shape, true);
  }
  if (withLabel && shape) {
    if (CKVShape* label = shape->GetAreaLabel()) {
      if (POSITION pos = selection.Find(label)) {
        selection.RemoveAt(pos);
        InvalidateShape(label, true);
      }
    }
  }
  ResetMoveStep();
}

// A miss returns false and leaves the selection alone, even without add. A hit returns true also
// when SelectShape had nothing to do because the shape was already listed; the result tells
// whether something lies at the point. UpdateWindow paints the handles at once instead of with the
// next idle paint.
bool CVellaraView::SelectAtPoint(POINT devicePoint, bool add) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return false;
  CKVShape* shape = layer->FindShapeAt(devicePoint, &mapper, doc->m_bHideText, false, nullptr);
  if (!shape) return false;
  SelectShape(shape, add, false);
  if (m_hWnd) UpdateWindow();
  return true;
}

void CVellaraView::SelectInRect(const LongRect& rect, bool touch) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return;
  // As SelectShape (shape, true, false) for each, in one pass: a shape already listed stays
  // once and brings nothing, a new one brings its area label. The layer holds each shape once,
  // so only what was selected before and the area labels can come round a second time.
  std::unordered_set<const CKVShape*> listed;
  // The set replaces a search through the selection list for each shape, which would make
  // selecting a large layer quadratic.
  listed.reserve(static_cast<std::size_t>(selection.GetCount()) + 16);
  for (POSITION pos = selection.GetHeadPosition(); pos;) listed.insert(selection.GetNext(pos));
  const CPoint origin = m_hWnd ? DeviceOrigin() : CPoint(0, 0);
  RepaintBatch repaint(this);
  const auto append = [&](CKVShape* shape) {
    selection.AddTail(shape);
    if (!m_hWnd) return;
    LongRect extent = shape->GetExtent();
    shape->InflateByPenWidth(extent);
    CRect r = mapper.ToDeviceRect(Grown(extent, kShapeMargin));
    r.InflateRect(3, 3);
    r.OffsetRect(-origin);
    repaint.Add(r);
  };
  bool added = false;
  const CKVShapeArray& shapes = layer->m_shapes;
  // Goes from the highest index down, so the shapes are appended in the reverse of the layer's
  // array order. Their order in the list matters later: lastOnly moves start at the tail.
  for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i) {
    CKVShape* shape = shapes[i];
    if (doc->m_bHideText && dynamic_cast<CKVText*>(shape)) continue;
    const LongRect& extent = shape->GetExtent();
    const bool qualifies = touch ? !IntersectionIsEmpty(rect, extent) : Encloses(rect, extent);
    if (!qualifies || listed.count(shape)) continue;
    // An area can be met twice, as a shape of the layer and as the area label of another shape. It
    // is noted here so that its owner, coming later in the loop, does not append it again; the
    // insert for the label covers the opposite order.
    if (dynamic_cast<CKVArea*>(shape)) listed.insert(shape);
    append(shape);
    if (CKVShape* label = shape->GetAreaLabel(); label && listed.insert(label).second) append(label);
    added = true;
  }
  if (!added) return;
  ResetMoveStep();
  SendFillToAttributePane();
}

// Runs its own message loop until the button is released or the drag is cancelled, and only then
// selects what the rectangle covers. The start point and the shown rectangle are in device pixels
// of the whole drawing, not of the window, so they stay right while the view scrolls. With Shift
// held the earlier selection is kept and added to; otherwise it is cleared after an undo step is
// saved.
void CVellaraView::TrackMarquee(POINT start, bool touch, bool fromArrow) {
  CVellaraDoc* doc = GetDocument();
  if (!IsKeyDownNow(VK_SHIFT)) {
    SaveUndo(504);
    DeselectAll();
  }
  SelectInRect(Between(mapper.FromDevicePoint(start), mapper.FromDevicePoint(start)), touch);
  if (!m_hWnd) return;

  CRect clip;
  GetDrawingClipRect(clip);
  const CSize limit(static_cast<int>(doc->m_nPagesAcross) * doc->m_pageSize.cx,
                    static_cast<int>(doc->m_nPagesDown) * doc->m_pageSize.cy);
  const CPoint pageLimit = mapper.ToDevicePoint(LongPoint(Fixed(static_cast<int>(limit.cx)), Fixed(static_cast<int>(limit.cy))));

  CClientDC dc(this);
  dc.IntersectClipRect(&clip);
  CPoint origin = DeviceOrigin();
  CRect shown;
  bool drawn = false;
  // DrawFocusRect inverts pixels, so drawing the same rectangle a second time removes it. Each
  // erase must therefore use the same shown and origin as the drawing before it; change either of
  // them only after a toggle.
  const auto toggle = [&] {
    if (!drawn) return;
    CRect r = shown;
    r.OffsetRect(-origin);
    dc.DrawFocusRect(&r);
  };
  const auto show = [&](POINT current) {
    toggle();
    shown = CRect(start, current);
    shown.NormalizeRect();
    drawn = true;
    toggle();
  };
  const auto device = [&](POINT client) {
    CPoint p(client.x + origin.x, client.y + origin.y);
    // Keeps the point on the pages: with a page limit of 800 pixels x runs from 0 to 799. The max
    // keeps the upper bound from falling to -1, as std::clamp needs a range that is not reversed.
    p.x = std::clamp<int>(p.x, 0, std::max(0, static_cast<int>(pageLimit.x) - 1));
    p.y = std::clamp<int>(p.y, 0, std::max(0, static_cast<int>(pageLimit.y) - 1));
    return p;
  };

  SetCapture();
  CPoint last = start;
  bool done = false, cancelled = false;
  while (!done) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWinApp* app = AfxGetApp()) {
        LONG count = 0;
        // OnIdle returns nonzero while it has more to do. The program's usual message loop does
        // not run during the drag, so its idle work is done here.
        while (app->OnIdle(count++)) {
        }
      }
      POINT cursor{};
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      POINT ruler{};
      SIZE area{};
      GetRulerOffset(ruler);
      GetDrawingAreaSize(area);
      // Once another window has the capture the button release may never arrive here, so the drag
      // ends as cancelled instead of waiting for it.
      if (::GetCapture() != m_hWnd) {
        cancelled = true;
        break;
      }
      // Inside the drawing area the loop sleeps until the next message. Outside it does not sleep,
      // which is what keeps the scrolling going while the mouse rests beyond the edge.
      if (cursor.x >= ruler.x && cursor.x < ruler.x + area.cx && cursor.y >= ruler.y && cursor.y < ruler.y + area.cy) {
        ::WaitMessage();
        continue;
      }
      // The rectangle is taken off before the scroll, since the scroll moves the window's pixels
      // and changes the origin that the erase depends on. Only then is the origin read again and
      // the rectangle drawn at its new place.
      toggle();
      drawn = false;
      AutoScroll(cursor.x, cursor.y, true);
      origin = DeviceOrigin();
      show(device(cursor));
      // The posted move comes back through this same loop and brings the cursor position and the
      // Alt choice up to date, as a real mouse move would.
      PostMessage(WM_MOUSEMOVE, MouseKeyState(), MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
      continue;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        if (fromArrow) {
          // When started from the arrow, Alt switches between touching and enclosing at any time
          // during the drag. The state at the button release is read once more below and is the
          // one that counts.
          touch = IsKeyDownNow(VK_MENU);
          SetProgramCursor(touch ? 178 : 177);
        }
        const POINT client{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        UpdateCursorPosition(client, true);
        const CPoint p = device(client);
        if (p != last || !drawn) {
          show(p);
          last = p;
        }
        break;
      }
      case WM_LBUTTONUP:
        if (fromArrow) touch = IsKeyDownNow(VK_MENU);
        done = true;
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) cancelled = done = true;
        break;
      case WM_KEYUP:
      case WM_CHAR:
        break;
      case WM_RBUTTONDOWN:
      case WM_CANCELMODE:
        cancelled = done = true;
        break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }
  // Takes the last rectangle off the screen on each way out of the loop, cancelled or not. It does
  // nothing when no rectangle is shown.
  toggle();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (cancelled || !drawn) return;
  SelectInRect(Between(mapper.FromDevicePoint(shown.TopLeft()), mapper.FromDevicePoint(shown.BottomRight())), touch);
}

// Walks from the tail, so with lastOnly it moves the most recently listed shape that may move: a
// locked or tied shape at the tail is passed over and the next one is tried. Links are not
// propagated here.
void CVellaraView::MoveSelectionBy(const LongPoint& delta, bool lastOnly) {
  for (POSITION pos = selection.GetTailPosition(); pos;) {
    auto* shape = static_cast<CKVShape*>(selection.GetPrev(pos));
    if (shape->IsLocked()) continue;
    // A dimension tied to a shape that stays keeps measuring it.
    if (dynamic_cast<CKVAssocDim*>(shape) && !CanMoveWithSelection(shape)) continue;
    InvalidateShape(shape, true);
    shape->Offset(delta);
    InvalidateShape(shape, true);
    if (lastOnly) break;
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

namespace {

// The drag-move's pictures: what the window showed when the drag started, the faded
// selection, and the surface both are put together on before it goes to the window.
struct DragPictures {
  int width = 0, height = 0;
  std::vector<std::uint32_t> background, image;
  CRect imageRect;  // device pixels of the drawing, where the selection image lies at rest
  CViewSurface surface;
  std::uint32_t* work = nullptr;

  // Must succeed before the other methods are used. The pixels are addressed as y * width + x from
  // the top row, for the surface as well as for the background copy, so both have to keep the same
  // width.
  bool Create(CWnd* wnd, int w, int h) {
    CClientDC window(wnd);
    if (!surface.Create(&window, w, h)) return false;
    width = w;
    height = h;
    work = surface.bits;
    background.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return true;
  }
  // The window's client pixels as they are now.
  void Capture(CWnd* wnd) {
    CClientDC window(wnd);
    surface.dc.BitBlt(0, 0, width, height, &window, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::memcpy(background.data(), work, background.size() * sizeof(std::uint32_t));
  }
  // The background over the rectangle, the image on top at its client position.
  void Compose(const CRect& area, const CRect& at, bool withImage) {
    ::GdiFlush();
    // First the saved background is copied over the whole area, which also wipes the image from
    // its former place. The area must lie inside the surface, as nothing is checked here; Restore
    // clips it to the window size for that reason.
    for (int y = area.top; y < area.bottom; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      std::memcpy(&work[row + area.left], &background[row + area.left], static_cast<std::size_t>(area.Width()) * 4);
    }
    CRect blend;
    // The blend covers only the part of the image inside the area. The image is indexed relative
    // to at, so a selection lying partly outside starts reading in the middle of its rows.
    if (!withImage || image.empty() || !blend.IntersectRect(&area, &at)) return;
    const int iw = imageRect.Width();
    for (int y = blend.top; y < blend.bottom; ++y) {
      std::uint32_t* d = &work[static_cast<std::size_t>(y) * width + blend.left];
      const std::uint32_t* p = &image[static_cast<std::size_t>(y - at.top) * iw + (blend.left - at.left)];
      for (int x = blend.left; x < blend.right; ++x, ++d, ++p) {
        const std::uint32_t src = *p, a = src >> 24;
        // Where the image is fully transparent the background just copied stays as it is.
        if (!a) continue;
        const std::uint32_t keep = 255 - a, dst = *d;
        // Red and blue together, then green: neither product carries into its neighbour.
        const std::uint32_t rb = (((dst & 0xFF00FF) * keep) / 255) & 0xFF00FF;
        const std::uint32_t g = (((dst & 0x00FF00) * keep) / 255) & 0x00FF00;
        *d = ((src & 0xFFFFFF) + (rb | g)) | 0xFF000000;
      }
    }
  }
  void Show(CWnd* wnd, const CRect& area) {
    if (area.IsRectEmpty()) return;
    CClientDC window(wnd);
    window.BitBlt(area.left, area.top, area.Width(), area.Height(), &surface.dc, area.left, area.top, SRCCOPY);
  }
  // Puts the window back as it was over the rectangle.
  void Restore(CWnd* wnd, const CRect& area) {
    CRect r;
    if (!r.IntersectRect(&area, CRect(0, 0, width, height))) return;
    Compose(r, r, false);
    Show(wnd, r);
  }
};

}  // namespace

// Returns true only when the selection was really moved. Normally the shapes stay put during the
// drag while a half-faded image follows the mouse, and MoveSelectionBy runs once at the end;
// without pictures the shapes move step by step. Ctrl at the start hands over to the drag between
// views.
bool CVellaraView::DragMoveSelection(POINT devicePoint, bool lastOnly) {
  if (!m_hWnd) return false;
  if (IsKeyDownNow(VK_CONTROL)) return DragSelectionBetweenViews(devicePoint, lastOnly);
  CVellaraDoc* doc = GetDocument();
  CRect clip;
  GetDrawingClipRect(clip);
  const LongPoint p0 = mapper.FromDevicePoint(devicePoint);
  LongPoint snapped = p0;
  if (!(doc->m_bSnapToObject && SnapToNearbyVertex(snapped)) && snapMode == 2) SnapToGridPoint(snapped);
  // The distance from the mouse to the snapped point. Taking it off each snapped mouse position
  // puts that point, not the mouse, on the snap target: grabbed at x = 10 with a vertex at 12,
  // grab is 2; a mouse snapped to 20 gives 18, an offset of 8, and the vertex lands on 20.
  const LongPoint grab = snapped - p0;
  SetCapture();
  SetProgramCursor(186);

  // The window as it is, and the selection faded to half.
  HideAllFeedback();
  UpdateWindow();
  DragPictures pictures;
  const CSize size = GetViewSize();
  const bool captured = pictures.Create(this, std::max<int>(1, size.cx), std::max<int>(1, size.cy));
  if (captured) pictures.Capture(this);
  if (!captured || !MakeSelectionImage(pictures.image, pictures.imageRect, 0, 127.0 / 255.0)) pictures.image.clear();

  // Without pictures the shapes themselves follow the mouse.
  const bool pictured = captured && !pictures.image.empty();
  ::SetTimer(m_hWnd, kDragTimer, 100, nullptr);
  LongPoint offset, last;
  int lock = 0;  // 0 none yet, 1 horizontal, 2 vertical
  bool moved = false, done = false, cancelled = false;
  CRect shown;   // client pixels the image was last put on
  // Where the selection shows when moved by `by`, in client pixels.
  const auto imageAt = [&](const LongPoint& by) {
    const CPoint from = mapper.ToDevicePoint(p0), to = mapper.ToDevicePoint(p0 + by);
    CRect r = pictures.imageRect;
    r.OffsetRect(to.x - from.x, to.y - from.y);
    r.OffsetRect(-DeviceOrigin());
    return r;
  };
  const auto update = [&](POINT client) {
    UpdateCursorPosition(client, true);
    CPoint origin = DeviceOrigin();
    LongPoint at = mapper.FromDevicePoint(POINT{client.x + origin.x, client.y + origin.y});
    // Ctrl pressed during the drag turns snapping off, and the grab distance with it, so the
    // offset follows the mouse exactly.
    if (!IsKeyDownNow(VK_CONTROL)) {
      SnapPoint(at, true);
      at = at - grab;
    }
    LongPoint by = at - p0;
    // Outside the drawing the update is dropped, and the selection stays at its last accepted
    // place.
    if (!IsInsideDrawing(at)) return;
    UINT cursor = 186;
    if (IsKeyDownNow('C')) cursor = 213;
    else if (IsKeyDownNow('E')) cursor = 211;
    else if (IsKeyDownNow('M')) cursor = 212;
    if (IsKeyDownNow(VK_SHIFT)) {
      // The axis is chosen once, at the first offset that is not zero, and kept until Shift is
      // released. An offset of (3, 5) locks to vertical, (5, 3) and also (4, 4) to horizontal.
      if (lock == 0 && (by.x != Fixed() || by.y != Fixed())) lock = by.x.Abs() < by.y.Abs() ? 2 : 1;
      if (lock == 1) by.y = Fixed(), cursor = 191;
      if (lock == 2) by.x = Fixed(), cursor = 192;
    } else {
      lock = 0;
    }
    SetProgramCursor(cursor);
    POINT ruler{};
    SIZE area{};
    GetRulerOffset(ruler);
    GetDrawingAreaSize(area);
    const bool outside = client.x < ruler.x || client.y < ruler.y || client.x >= ruler.x + area.cx || client.y >= ruler.y + area.cy;
    if (outside) {
      // The window goes back to the drawing before it scrolls, and is taken again after.
      if (pictured) pictures.Restore(this, shown);
      const CPoint before = DeviceOrigin();
      AutoScroll(client.x, client.y, true);
      if (DeviceOrigin() != before) {
        UpdateWindow();
        GetDrawingClipRect(clip);
        if (pictured) pictures.Capture(this);
        shown.SetRectEmpty();
        // An offset that the mouse will not produce, so that the test below cannot take the first
        // position after a scroll for an unchanged one. The image has to be drawn again even if
        // the offset is the same.
        last = LongPoint(Fixed::FromRaw(0x7FFFFFFF), Fixed());
      }
    }
    if (by == last && !shown.IsRectEmpty()) return;
    last = by;
    const CRect now = imageAt(by);
    CRect area2;
    // The old and the new place go to the window in one step, which moves the image without a
    // flicker between erasing and drawing.
    area2.UnionRect(&shown, &now);
    area2.IntersectRect(&area2, &clip);
    if (pictured) {
      pictures.Compose(area2, now, true);
      pictures.Show(this, area2);
    } else {
      // Without pictures the shapes themselves follow.
      MoveSelectionBy(by - offset, lastOnly);
      UpdateWindow();
    }
    shown = now;
    offset = by;
    moved = moved || by != LongPoint();
    const double dx = static_cast<double>(by.x.Raw()) / 65536.0, dy = static_cast<double>(by.y.Raw()) / 65536.0;
    Fixed angle;
    VectorAngle(angle, dx, dy);
    UpdateShowSize(0, 3, Fixed(std::sqrt(dx * dx + dy * dy)));
    UpdateShowSize(1, -1, angle);
  };

  while (!done) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWinApp* app = AfxGetApp()) {
        LONG idle = 0;
        while (app->OnIdle(idle++)) {
        }
      }
      if (::GetCapture() != m_hWnd) {
        cancelled = true;
        break;
      }
      ::WaitMessage();
      continue;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: update(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}); break;
      case WM_TIMER:
        if (msg.wParam != kDragTimer) {
          ::DispatchMessage(&msg);
          break;
        }
        [[fallthrough]];
      case WM_KEYUP:
      // Key changes run the update at the current mouse position, so that Shift, Ctrl and the
      // cursor keys take effect without a mouse move. The timer arrives here too and keeps the
      // scrolling going.
      case WM_KEYDOWN: {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
          cancelled = done = true;
          break;
        }
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        update(cursor);
        break;
      }
      case WM_LBUTTONUP: done = true; break;
      case WM_CHAR: break;
      case WM_RBUTTONDOWN:
      case WM_CANCELMODE:
      case WM_CAPTURECHANGED: cancelled = done = true; break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }
  ::KillTimer(m_hWnd, kDragTimer);
  if (pictured) pictures.Restore(this, shown);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  SetProgramCursor(199);
  ClearShowSize();
  ShowAllFeedback();
  if (cancelled || !moved) {
    // Without pictures the shapes moved along and go back.
    if (!pictured && offset != LongPoint()) MoveSelectionBy(LongPoint() - offset, lastOnly);
    return false;
  }
  // With pictures the shapes have not moved yet, so the whole offset is applied here, after the
  // window was put back.
  if (pictured) MoveSelectionBy(offset, lastOnly);
  if (moveStepArmed) {
    moveStep[0] += offset.x;
    moveStep[1] += offset.y;
  }
  return true;
}

// Moves within this view, copies when Alt was down at the start, or drops into whichever view lies
// under the mouse. Only an outline is dragged, drawn on the top-level window so that it can leave
// this view. Escape, a right click, no movement or a release away from a view returns false
// without a change.
bool CVellaraView::DragSelectionBetweenViews(POINT devicePoint, bool lastOnly) {
  if (!m_hWnd || selection.IsEmpty()) return false;
  const bool copy = IsKeyDownNow(VK_MENU);
  CWnd* frame = GetTopLevelParent();
  if (!frame) return false;
  // The outline of what is dragged, in the top-level window's client pixels.
  LongRect bounds = selection.GetTail()->GetExtent();
  if (!lastOnly)
    for (POSITION pos = selection.GetHeadPosition(); pos;) bounds.Union(selection.GetNext(pos)->GetExtent());
  CRect outline = mapper.ToDeviceRect(bounds);
  outline.NormalizeRect();
  outline.right += 1;
  outline.bottom += 1;
  outline.OffsetRect(-DeviceOrigin());
  ClientToScreen(&outline);
  frame->ScreenToClient(&outline);
  const CPoint startClient(devicePoint.x - DeviceOrigin().x, devicePoint.y - DeviceOrigin().y);
  CPoint startScreen = startClient;
  ClientToScreen(&startScreen);

  SetCapture();
  SetProgramCursor(140);
  HideAllFeedback();
  CClientDC dc(frame);
  // Keeps the rectangle that is on the screen now. It is drawn again unchanged to erase it, and
  // outline keeps the starting place, so each step is an offset from the start and no error adds
  // up.
  CRect drawn = outline;
  dc.DrawFocusRect(&drawn);
  CVellaraView* target = this;
  CPoint moveBy(0, 0);
  bool done = false, cancelled = false;
  while (!done) {
    MSG msg;
    if (!::GetMessage(&msg, nullptr, 0, 0)) break;
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        POINT screen{};
        ::GetCursorPos(&screen);
        const CPoint by(screen.x - startScreen.x, screen.y - startScreen.y);
        if (by == moveBy) break;
        dc.DrawFocusRect(&drawn);
        moveBy = by;
        drawn = outline;
        drawn.OffsetRect(by);
        dc.DrawFocusRect(&drawn);
        target = nullptr;
        // The window under the mouse may be a child of a view, so the parents are climbed until a
        // view is found. If there is none, target stays null and a release there does nothing.
        for (CWnd* under = CWnd::FromHandle(::WindowFromPoint(screen)); under; under = under->GetParent())
          if (auto* view = dynamic_cast<CVellaraView*>(under)) {
            target = view;
            break;
          }
        break;
      }
      case WM_LBUTTONUP: done = true; break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) cancelled = done = true;
        break;
      case WM_KEYUP:
      case WM_CHAR: break;
      case WM_RBUTTONDOWN:
      case WM_CANCELMODE:
      case WM_CAPTURECHANGED: cancelled = done = true; break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }
  dc.DrawFocusRect(&drawn);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  SetProgramCursor(199);
  ShowAllFeedback();
  if (cancelled || moveBy == CPoint(0, 0) || !target) return false;
  const LongPoint delta(mapper.FromDeviceLength(moveBy.x), mapper.FromDeviceLength(moveBy.y));
  if (target == this && !copy) {
    MoveSelectionBy(delta, lastOnly);
  } else {
    // A copy, or a drop into another view, travels as a shape list.
    HGLOBAL data = MakeShapeListData(target != this);
    if (!data) return false;
    if (target == this) {
      // The copy stays selected where it was dropped.
      DeselectAll();
      const CPoint offset(moveBy.x, moveBy.y);
      try {
        InsertShapeList(data, true, &offset, true);
      } catch (CException* e) {
        e->Delete();
      }
    } else {
      CPoint topLeft = drawn.TopLeft();
      frame->ClientToScreen(&topLeft);
      target->DropShapeList(data, topLeft);
    }
    ::GlobalFree(data);
    // The source view's own shapes did not move in this case, so its move step is left alone.
    if (target != this) return true;
  }
  if (moveStepArmed) {
    moveStep[0] += delta.x;
    moveStep[1] += delta.y;
  }
  return true;
}
