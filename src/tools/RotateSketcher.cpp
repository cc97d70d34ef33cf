#include "tools/RotateSketcher.h"

#include <memory>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/files/MemFile.h"
#include "platform/win/MessageBox.h"
#include "platform/gdi/DC.h"
#include "shapes/KVShape.h"
#include "shapes/TrackContext.h"
#include "view/VellaraView.h"

namespace {

constexpr UINT kRotateAction = 521;
constexpr UINT kTiedToLocked = 6118;
// How far left of the press the dial's centre sits, in pixels.
constexpr int kDialOffset = 20;

// An angle rounded to whole degrees, half away from zero.
int WholeDegrees(Fixed angle) {
  const std::int32_t b = angle.Raw();
  return static_cast<int>((static_cast<std::int64_t>(b) + 0x7fff + (b >= 0 ? 1 : 0)) >> 16);
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CRotateSketcher::CRotateSketcher(Fixed initialAngle, bool dialFlag, const LongPoint* pivot)
    : m_dial(dialFlag), m_initial(initialAngle), m_hasPivot(pivot != nullptr), m_pivot(pivot ? *pivot : LongPoint()) {
  SplitDegrees(initialAngle, m_degrees, m_minutes, m_seconds);
}

void CRotateSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  m_centre = m_pointer = point;
  m_current = JoinDegrees(m_degrees, m_minutes, m_seconds);
  if (m_dial) {
    // The press lies on the dial at the current angle.
    m_centre.x += m_view->GetDocMapper().FromDeviceLength(-kDialOffset);
    m_centre = RotatePoint(m_centre, m_current, point);
  }
}

void CRotateSketcher::Move(const LongPoint& point) {
  m_pointer = point;
  const int b = WholeDegrees(AngleOfVector(m_pointer - m_centre));
  switch (m_field) {
    case 0: {
      const int s = CtrlDown() ? 1 : 5;
      m_degrees = static_cast<SHORT>(FloorDiv(b, s) * s);
      break;
    }
    case 1:
      m_minutes = static_cast<SHORT>(FloorDiv(b, 6) % 60);
      break;
    default:
      m_seconds = static_cast<SHORT>(FloorDiv(b, 6) % 60);
      break;
  }
  m_current = JoinDegrees(m_degrees, m_minutes, m_seconds);
  m_view->UpdateShowSize(0, -1, m_current);
}

int CRotateSketcher::Interpret() {
  const MSG& msg = CurrentMessage();
  switch (msg.message) {
    case WM_KEYDOWN:
      if ((msg.wParam == VK_SHIFT && m_field < 2) || (msg.wParam == VK_CONTROL && m_field > 0)) return actStep;
      return msg.wParam == VK_ESCAPE ? actCancel : actMove;
    case WM_RBUTTONDOWN:
      return actCancel;
    case WM_KEYUP:
    case WM_MOUSEMOVE:
      return actMove;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return actComplete;
    default:
      return actNothing;
  }
}

void CRotateSketcher::Step(const LongPoint&) {
  if (CurrentMessage().wParam == VK_SHIFT)
    ++m_field;
  else
    --m_field;
}

void CRotateSketcher::Draw(CDC* dc) {
  const POINT c = ToDevice(m_centre);
  dc->Ellipse(c.x - 19, c.y - 19, c.x + 20, c.y + 20);
  // The ticks: top, bottom and left ones short, the right one to the centre.
  dc->MoveTo(c.x, c.y - 24);
  dc->LineTo(c.x, c.y - 15);
  dc->MoveTo(c.x, c.y + 24);
  dc->LineTo(c.x, c.y + 15);
  dc->MoveTo(c.x - 24, c.y);
  dc->LineTo(c.x - 15, c.y);
  dc->MoveTo(c.x + 24, c.y);
  dc->LineTo(c.x, c.y);
  // The field the pointer sets: degrees show the corner ticks and a hub, minutes one mark,
  // seconds two.
  switch (m_field) {
    case 0:
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
          dc->MoveTo(c.x + sx * (24 - 9), c.y + sy * (24 - 9));
          dc->LineTo(c.x + sx * (24 - 18), c.y + sy * (24 - 18));
        }
      dc->Ellipse(c.x - 2, c.y - 2, c.x + 3, c.y + 3);
      break;
    case 1:
      dc->Rectangle(c.x + 40, c.y - 9, c.x + 43, c.y - 3);
      break;
    default:
      dc->Rectangle(c.x + 40, c.y - 9, c.x + 43, c.y - 3);
      dc->Rectangle(c.x + 45, c.y - 9, c.x + 48, c.y - 3);
      break;
  }
  dc->Ellipse(c.x + 29, c.y - 8, c.x + 36, c.y);
  const POINT p = ToDevice(m_pointer);
  dc->MoveTo(c.x, c.y);
  dc->LineTo(p.x, p.y);

  RotateTrackParams rotation;
  rotation.angle = m_current - m_initial;
  rotation.pivotMode = PivotMode();
  rotation.point = Pivot();
  const int mode = dc->SetBkMode(TRANSPARENT);
  m_view->DrawSelectionFeedback(dc, rotation);
  dc->SetBkMode(mode);
}

// Without Alt and without a pivot each shape turns about its own centre; else all turn about
// the pivot, or about the dial's centre.
SHORT CRotateSketcher::PivotMode() const {
  return (!m_dial || m_hasPivot) ? CKVShape::pivotPoint : CKVShape::pivotExtentCentre;
}

bool CRotateSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  const Fixed angle = m_current - m_initial;
  // A dial let go where it started turns nothing and records nothing.
  if (angle.Raw() == 0) return true;
  m_view->PrepareUndo();
  if (m_view->RotateSelection(angle, PivotMode(), Pivot())) {
    m_view->CommitUndo(kRotateAction);
    m_view->ForgetEditCoordinatesShape();
  } else {
    // The shapes as they were before the turn, and why.
    if (CMemFile* pending = m_view->pendingSnapshot) {
      std::unique_ptr<CMemFile> snapshot(pending);
      m_view->pendingSnapshot = nullptr;
      m_view->RestoreSnapshot(*snapshot);
      m_view->GetDocument()->UpdateAllViews(nullptr, HINT_DOCUMENT);
    }
    AfxMessageBox(kTiedToLocked, MB_OK | MB_ICONEXCLAMATION);
  }
  return true;
}
