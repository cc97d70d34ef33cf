// The selection of the drawing view: selecting and deselecting shapes with their area labels,
// selecting at a point and inside a rectangle, the rubber-rectangle (marquee) loop, moving the
// selection by an offset and by dragging, and the repaint of a shape's surroundings.

#include <algorithm>
#include <cstdlib>

#include "document/Layer.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "document/VellaraDoc.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/TrackContext.h"
#include "view/VellaraView.h"

namespace {

// The margin every shape's repaint and the selection handles need around its extent.
constexpr std::int32_t kShapeMargin = 0xD0000;

LongRect Grown(LongRect r, std::int32_t raw) {
  const Fixed m = Fixed::FromRaw(raw);
  r.left -= m;
  r.top -= m;
  r.right += m;
  r.bottom += m;
  return r;
}

bool IntersectionIsEmpty(const LongRect& a, const LongRect& b) {
  const Fixed l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const Fixed r = std::min(a.right, b.right), bt = std::min(a.bottom, b.bottom);
  return r <= l || bt <= t;
}

LongRect Between(const LongPoint& a, const LongPoint& b) { return LongRect(a.x, a.y, b.x, b.y); }

WPARAM MouseKeyState() {
  WPARAM keys = 0;
  if (IsKeyDownNow(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (IsKeyDownNow(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (IsKeyDownNow(VK_SHIFT)) keys |= MK_SHIFT;
  if (IsKeyDownNow(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

bool Encloses(const LongRect& outer, const LongRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

void CVellaraView::InvalidateShape(CKVShape* shape, bool wide) {
  if (!shape || !m_hWnd) return;
  LongRect extent = shape->GetExtent();
  shape->InflateByPenWidth(extent);
  CRect r = mapper.ToDeviceRect(Grown(extent, kShapeMargin));
  r.InflateRect(wide ? 3 : 1, wide ? 3 : 1);
  r.OffsetRect(-DeviceOrigin());
  InvalidateRect(&r, TRUE);
}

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
  ResetMoveStep();
  SendFillToAttributePane();
  return true;
}

void CVellaraView::DeselectAll() {
  const CPoint origin = DeviceOrigin();
  while (!selection.IsEmpty()) {
    auto* shape = static_cast<CKVShape*>(selection.RemoveHead());
    if (!m_hWnd) continue;
    CRect r = mapper.ToDeviceRect(Grown(shape->GetExtent(), kShapeMargin));
    r.InflateRect(3, 3);
    r.OffsetRect(-origin);
    InvalidateRect(&r, TRUE);
  }
}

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
  const CKVShapeArray& shapes = layer->m_shapes;
  for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i) {
    CKVShape* shape = shapes[i];
    if (doc->m_bHideText && dynamic_cast<CKVText*>(shape)) continue;
    const LongRect& extent = shape->GetExtent();
    const bool qualifies = touch ? !IntersectionIsEmpty(rect, extent) : Encloses(rect, extent);
    if (qualifies) SelectShape(shape, true, false);
  }
}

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
      if (::GetCapture() != m_hWnd) {
        cancelled = true;
        break;
      }
      if (cursor.x >= ruler.x && cursor.x < ruler.x + area.cx && cursor.y >= ruler.y && cursor.y < ruler.y + area.cy) {
        ::WaitMessage();
        continue;
      }
      toggle();
      drawn = false;
      AutoScroll(cursor.x, cursor.y, true);
      origin = DeviceOrigin();
      show(device(cursor));
      PostMessage(WM_MOUSEMOVE, MouseKeyState(), MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
      continue;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        if (fromArrow) touch = IsKeyDownNow(VK_MENU);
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
  toggle();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (cancelled || !drawn) return;
  SelectInRect(Between(mapper.FromDevicePoint(shown.TopLeft()), mapper.FromDevicePoint(shown.BottomRight())), touch);
}

void CVellaraView::MoveSelectionBy(const LongPoint& delta, bool lastOnly) {
  for (POSITION pos = selection.GetTailPosition(); pos;) {
    auto* shape = static_cast<CKVShape*>(selection.GetPrev(pos));
    if (shape->IsLocked()) continue;
    InvalidateShape(shape, true);
    shape->Offset(delta);
    InvalidateShape(shape, true);
    if (lastOnly) break;
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

bool CVellaraView::DragMoveSelection(POINT devicePoint, bool lastOnly) {
  if (!m_hWnd) return false;
  CVellaraDoc* doc = GetDocument();
  const LongPoint p0 = mapper.FromDevicePoint(devicePoint);
  LongPoint snapped = p0;
  if (!(doc->m_bSnapToObject && SnapToNearbyVertex(snapped)) && snapMode == 2) SnapToGridPoint(snapped);
  const LongPoint grab = snapped - p0;

  const BOOL wasModified = doc->IsModified();
  SetCapture();
  // The selection follows the mouse; the offset applied so far is kept to undo an Escape.
  LongPoint applied;
  int lock = 0;  // 0 none yet, 1 horizontal, 2 vertical
  bool moved = false, done = false, cancelled = false;
  while (!done) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWinApp* app = AfxGetApp()) {
        LONG count = 0;
        while (app->OnIdle(count++)) {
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
      case WM_MOUSEMOVE: {
        const POINT client{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        UpdateCursorPosition(client, true);
        const CPoint origin = DeviceOrigin();
        LongPoint at = mapper.FromDevicePoint(POINT{client.x + origin.x, client.y + origin.y});
        if (!IsKeyDownNow(VK_CONTROL)) {
          SnapPoint(at, true);
          at = at - grab;
        }
        LongPoint offset = at - p0;
        if (IsKeyDownNow(VK_SHIFT)) {
          if (lock == 0 && (offset.x != Fixed() || offset.y != Fixed()))
            lock = offset.x.Abs() < offset.y.Abs() ? 2 : 1;
          if (lock == 1) offset.y = Fixed();
          if (lock == 2) offset.x = Fixed();
        } else {
          lock = 0;
        }
        if (!IsInsideDrawing(at) || offset == applied) break;
        MoveSelectionBy(offset - applied, lastOnly);
        applied = offset;
        moved = true;
        UpdateWindow();
        break;
      }
      case WM_LBUTTONUP:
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
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ClearShowSize();
  if (cancelled || !moved) {
    if (moved) {
      MoveSelectionBy(LongPoint() - applied, lastOnly);
      doc->SetModifiedFlag(wasModified);
    }
    return false;
  }
  if (moveStepArmed) {
    moveStep[0] += applied.x;
    moveStep[1] += applied.y;
  }
  return true;
}
