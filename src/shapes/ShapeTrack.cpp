// Handle tracking: the modal drag loop of a shape's handle. The drag works on a track context
// (a working copy), draws it as a NOT rubber band and applies it when the button comes up
// after a move.

#include <memory>

#include "geometry/Mapper.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/base/Resource.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "render/DrawContext.h"
#include "render/GDI.h"
#include "resources/ShapesIds.h"
#include "shapes/KVShape.h"
#include "shapes/ShapeView.h"
#include "shapes/TrackContext.h"

CTrackContext::~CTrackContext() = default;

CShapeView::~CShapeView() = default;

CShapeDocument::~CShapeDocument() = default;

void CShapeDocument::GetGridStep(int, LongRatio& step) const { step = {0, 1}; }

CTrackContext* CKVShape::CreateTrackContext(int, const RotateTrackParams*, const CMapper*) { return nullptr; }
void CKVShape::TrackUpdate(Fixed, Fixed, CTrackContext*) {}
void CKVShape::TrackReport(CTrackContext*) {}
void CKVShape::TrackDraw(CDrawContext*, CTrackContext*) {}
void CKVShape::TrackApply(CTrackContext*) {}

LongPoint CKVShape::RotationPivot(const RotateTrackParams& params) const {
  switch (params.pivotMode) {
    case pivotExtentCentre: return m_rcExtent.CenterPoint();
    case pivotDatum: return m_ptDatum;
    default: return params.point;
  }
}

bool IsKeyDownNow(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

LongPoint BoxHandlePoint(const LongRect& box, int handle) {
  if (handle < 0 || handle > 7) return LongPoint();
  if (handle < 4) return box.GetCorner(handle);
  const LongPoint a = box.GetCorner(handle & 3), b = box.GetCorner((handle + 1) & 3);
  return a + ((b - a) >> 1);
}

LongRect BoxFromCorner(int corner, const LongPoint& at, Fixed width, Fixed height) {
  switch (corner) {
    case 1: return LongRect(at.x - width, at.y, at.x, at.y + height);
    case 2: return LongRect(at.x - width, at.y - height, at.x, at.y);
    case 3: return LongRect(at.x, at.y - height, at.x + width, at.y);
    default: return LongRect(at.x, at.y, at.x + width, at.y + height);
  }
}

void MoveBoxHandle(LongRect& box, int handle, const LongPoint& point) {
  switch (handle) {
    case 0: box.left = point.x, box.top = point.y; break;
    case 1: box.right = point.x, box.top = point.y; break;
    case 2: box.right = point.x, box.bottom = point.y; break;
    case 3: box.left = point.x, box.bottom = point.y; break;
    case 4: box.top = point.y; break;
    case 5: box.right = point.x; break;
    case 6: box.bottom = point.y; break;
    case 7: box.left = point.x; break;
    default: break;
  }
}

namespace {

WPARAM MouseKeyState() {
  WPARAM keys = 0;
  if (IsKeyDownNow(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (IsKeyDownNow(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (IsKeyDownNow(VK_SHIFT)) keys |= MK_SHIFT;
  if (IsKeyDownNow(VK_CONTROL)) keys |= MK_CONTROL;
  if (IsKeyDownNow(VK_MBUTTON)) keys |= MK_MBUTTON;
  return keys;
}

// Ends what the drag set up on the view, on every way out of it.
class CTrackSession {
 public:
  CTrackSession(CShapeView* view, CWnd* wnd) : m_pView(view), m_pWnd(wnd) {
    m_pView->ShowDragImage(false);
    m_pView->ShowCursorFeedback(false, true);
    m_pView->m_bHandleTracking = true;
    ShowPrompt(true);
  }
  CTrackSession(const CTrackSession&) = delete;
  CTrackSession& operator=(const CTrackSession&) = delete;
  ~CTrackSession() {
    if (m_bCaptured && GetCapture() == m_pWnd->GetSafeHwnd()) ReleaseCapture();
    m_pView->ClearShowSize();
    m_pView->m_bHandleTracking = false;
    ShowPrompt(false);
    m_pView->EndMouseTracking(false);
    m_pView->ShowCursorFeedback(true, true);
    m_pView->ShowDragImage(true);
  }

  void Capture() {
    m_pWnd->SetCapture();
    m_bCaptured = true;
  }
  void ShowPrompt(bool show) {
    if (show == m_bPrompt) return;
    m_pView->SetCursorPrompt(show ? IDS_TRACK_CURSOR_PROMPT : 0);
    m_bPrompt = show;
  }

 private:
  CShapeView* m_pView;
  CWnd* m_pWnd;
  bool m_bCaptured = false;
  bool m_bPrompt = false;
};

// The cursor for the keys held: the object-snap modes, or the plain tracking cursor.
UINT TrackCursorId() {
  if (IsKeyDownNow('C')) return IDC_TRACK_SNAP_CENTRE;
  if (IsKeyDownNow('E')) return IDC_TRACK_SNAP_END;
  if (IsKeyDownNow('M')) return IDC_TRACK_SNAP_MIDDLE;
  return IDC_TRACK;
}

}  // namespace

void CKVShape::MoveLabelWithExtent(CShapeView* view, const LongPoint& oldCentre) {
  CKVShape* label = GetAreaLabel();
  if (!label) return;
  view->InvalidateShape(label, true);
  label->Offset(m_rcExtent.CenterPoint() - oldCentre);
  view->InvalidateShape(label, true);
}

bool CKVShape::Track(int handle, POINT point, CShapeView* view, const RECT* clip) {
  CMapper* mapper = view->GetMapper();
  std::unique_ptr<CTrackContext> context(CreateTrackContext(handle, nullptr, mapper));
  if (!context) return false;
  context->m_pView = view;
  CWnd* wnd = view->GetViewWnd();

  CTrackSession session(view, wnd);
  POINT origin{};
  view->GetScrollOrigin(origin, true);
  view->UpdateCursorPosition(POINT{point.x - origin.x, point.y - origin.y}, false);

  session.Capture();
  CClientDC dc(wnd);
  view->PrepareViewDC(&dc);
  if (clip) {
    CRgn clipRegion;
    clipRegion.CreateRectRgnIndirect(clip);
    dc.SelectClipRgn(&clipRegion);
  }
  dc.SetROP2(R2_NOT);
  CGDIBackMode transparent(&dc, TRANSPARENT);
  CDrawContext draw(&dc, mapper, view->GetRenderDocument(), nullptr);
  draw.SetFeedbackMode(false);

  const LongPoint centre = m_rcExtent.CenterPoint();
  LongPoint last = GetHandle(handle);

  // Drawn twice, the NOT band leaves the pixels as they were.
  const auto drawBand = [&] {
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* previous = dc.SelectObject(&pen);
    TrackDraw(&draw, context.get());
    dc.SelectObject(previous);
    pen.DeleteObject();
  };
  const auto followScroll = [&] {
    view->GetScrollOrigin(origin, true);
    dc.SetViewportOrg(-origin.x, -origin.y);
  };

  followScroll();
  drawBand();
  TrackReport(context.get());
  view->ShowCursorFeedback(true, true);
  view->ShowDragImage(true);

  bool moved = false;
  UINT ending = 0;
  while (!ending) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWinApp* app = AfxGetApp()) {
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
      }
      POINT cursor{};
      GetCursorPos(&cursor);
      wnd->ScreenToClient(&cursor);
      POINT ruler{};
      SIZE area{};
      view->GetRulerOffset(ruler);
      view->GetDrawingAreaSize(area);
      if (cursor.x >= ruler.x && cursor.x < ruler.x + area.cx && cursor.y >= ruler.y && cursor.y < ruler.y + area.cy)
        continue;
      // Outside the drawing area the view scrolls in steps while the button stays down; the
      // posted move lets the next turn follow the new position.
      drawBand();
      view->AutoScroll(cursor, true);
      followScroll();
      drawBand();
      wnd->PostMessage(WM_MOUSEMOVE, MouseKeyState(),
                       MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
      continue;
    }

    switch (msg.message) {
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          ending = msg.message;
          break;
        }
        [[fallthrough]];
      case WM_MOUSEMOVE:
      case WM_KEYUP: {
        // A key is handled like a move to where the cursor was.
        POINT client = msg.pt;
        wnd->ScreenToClient(&client);
        LongPoint at = mapper->FromDevicePoint(POINT{client.x + origin.x, client.y + origin.y});
        view->ClampToDrawing(at);
        if (!IsKeyDownNow(VK_CONTROL)) view->SnapPoint(at, true);
        const bool inside = view->IsInsideDrawing(at);
        if (inside) {
          const UINT cursorId = TrackCursorId();
          session.ShowPrompt(cursorId == IDC_TRACK);
          SetCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(cursorId)));
        }
        view->UpdateCursorPosition(client, true);
        if (at == last || !inside) break;

        view->DragImageShowNolock(false);
        view->ShowCursorFeedback(false, true);
        drawBand();
        view->AutoScroll(client, true);
        followScroll();
        context->m_bShift = IsKeyDownNow(VK_SHIFT) ? 1 : 0;
        context->m_bAlt = IsKeyDownNow(VK_MENU) ? 1 : 0;
        TrackUpdate(at.x, at.y, context.get());
        drawBand();
        TrackReport(context.get());
        last = at;
        moved = true;
        view->ShowCursorFeedback(true, true);
        view->DragImageShowNolock(true);
        break;
      }
      case WM_CANCELMODE:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_CAPTURECHANGED:
        ending = msg.message;
        break;
      default:
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        break;
    }
  }

  view->ShowDragImage(false);
  view->ShowCursorFeedback(false, true);
  drawBand();
  if (ending != WM_LBUTTONUP || !moved) return false;

  view->InvalidateShape(this, true);
  TrackApply(context.get());
  MoveLabelWithExtent(view, centre);
  UpdateDimStr(mapper);
  UpdateMeasureLabel(view);
  RefreshDatum();
  view->InvalidateShape(this, true);
  return true;
}
