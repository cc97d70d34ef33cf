/*
 * Plays the drawing view and the shape document for shapes under test, writing most service calls
 * to `calls` as text in the order they arrive. Answers come from public fields that a test sets
 * beforehand, such as `snap`, `linkedWhole` and `gridStep`. A few calls also leave state behind:
 * AutoScroll moves the origin that GetScrollOrigin later reports, and AddShape and DeleteShape
 * keep `added` up to date. The clamping, inside and scroll origin queries answer without leaving
 * an entry.
 */
#include "support/FakeShapeView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/win/PlatformUi.h"
#include "platform/win/WindowStyles.h"
#include "shapes/KVShape.h"

namespace {

std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// Fixed-point coordinates are logged raw, 65536 to one unit, so an expected string for x = 2
// contains 131072.
std::string Point(const LongPoint& p) { return std::to_string(p.x.Raw()) + "," + std::to_string(p.y.Raw()); }
std::string Flag(bool b) { return b ? "true" : "false"; }

}  // namespace

CFakeShapeView::CFakeShapeView(int width, int height)
    : drawingArea{width, height}, pages(LongRect(Fixed(0), Fixed(0), Fixed(1000), Fixed(1000))) {
  // The window has to exist before a shape asks for it, and pumping until idle handles the
  // messages of its creation before the test starts its own input.
  window.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
  PlatformPumpUntilIdle();
}

CFakeShapeView::~CFakeShapeView() {
  // A test may already have destroyed the window, in which case there is no handle left.
  if (window.GetSafeHwnd()) window.DestroyWindow();
}

void CFakeShapeView::PrepareViewDC(CDC*) { calls.push_back("PrepareViewDC()"); }

void CFakeShapeView::UpdateShowSize(int field, int labelKind, Fixed value) {
  ++showSizeFields;
  calls.push_back("UpdateShowSize(" + std::to_string(field) + "," + std::to_string(labelKind) + "," +
                  std::to_string(value.Raw()) + ")");
}

void CFakeShapeView::ClearShowSize() {
  showSizeFields = 0;
  calls.push_back("ClearShowSize()");
}

void CFakeShapeView::InvalidateShape(CKVShape*, bool wide) { calls.push_back("InvalidateShape(" + Flag(wide) + ")"); }

bool CFakeShapeView::SelectShape(CKVShape*, bool add, bool withoutLabel) {
  calls.push_back("SelectShape(" + Flag(add) + "," + Flag(withoutLabel) + ")");
  return true;
}

void CFakeShapeView::DeselectShape(CKVShape*, bool withLabel) {
  calls.push_back("DeselectShape(" + Flag(withLabel) + ")");
}

bool CFakeShapeView::FindLinkedShape(CKVShape*, int key, CKVShape*& other) {
  calls.push_back("FindLinkedShape(" + std::to_string(key) + ")");
  // Only key -3 can find a shape; for other keys `other` is set to null, so the caller's old
  // pointer never survives.
  other = key == -3 ? linkedWhole : nullptr;
  return other != nullptr;
}

void CFakeShapeView::RoundToStep(Fixed& value, const LongRatio& step) {
  calls.push_back("RoundToStep(" + std::to_string(value.Raw()) + ")");
  // A step of zero, which is the default `gridStep`, means no rounding; going on would divide by
  // zero.
  if (step.numerator == 0 || step.denominator == 0) return;
  // The magnitude to the nearest whole number of steps, the sign kept.
  const double raw = 65536.0 * step.numerator / step.denominator;
  // With a step of 1/4, raw 16384, a value of 40000 gives 2.44 + 0.5, so 2 steps and 32768. Halves
  // go away from zero: both 24576 and -24576 are 1.5 steps and become 2.
  const double steps = std::floor(std::fabs(static_cast<double>(value.Raw())) / raw + 0.5);
  // Rounded again because a step such as 1/3 is not a whole raw number: two of them are 43690.67,
  // stored as 43691.
  const auto rounded = static_cast<std::int32_t>(std::lround(steps * raw));
  value = Fixed::FromRaw(value.Raw() < 0 ? -rounded : rounded);
}

// Only recorded; the length comes back unchanged.
void CFakeShapeView::SnapToGrid(Fixed& length) { calls.push_back("SnapToGrid(" + std::to_string(length.Raw()) + ")"); }

void CFakeShapeView::SnapPoint(LongPoint& point, bool flag) {
  // Recorded before `snap` runs, so the entry shows the point as the shape passed it.
  calls.push_back("SnapPoint(" + Point(point) + "," + Flag(flag) + ")");
  if (snap) snap(point);
}

// Returns true only when the point had to be moved. `pages` must keep left <= right and top <=
// bottom, as std::clamp requires.
bool CFakeShapeView::ClampToDrawing(LongPoint& point) {
  const LongPoint before = point;
  point.x = std::clamp(point.x, pages.left, pages.right);
  point.y = std::clamp(point.y, pages.top, pages.bottom);
  return !(point == before);
}

bool CFakeShapeView::IsInsideDrawing(const LongPoint& point) { return pages.Contains(point); }

void CFakeShapeView::AutoScroll(POINT clientPoint, bool flag) {
  calls.push_back("AutoScroll(" + Point(clientPoint) + "," + Flag(flag) + ")");
  PlatformAdvanceClock(50);
  // The right and bottom limits are exclusive: with no ruler offset and a width of 200, x = 199 is
  // inside and x = 200 scrolls. Crossing any one side adds the whole `scrollStep`, on both axes.
  const bool outside = clientPoint.x < rulerOffset.x || clientPoint.x >= rulerOffset.x + drawingArea.cx ||
                       clientPoint.y < rulerOffset.y || clientPoint.y >= rulerOffset.y + drawingArea.cy;
  if (outside) {
    scrollOrigin.x += scrollStep.cx;
    scrollOrigin.y += scrollStep.cy;
  }
}

void CFakeShapeView::GetScrollOrigin(POINT& origin, bool) { origin = scrollOrigin; }

bool CFakeShapeView::UpdateCursorPosition(POINT clientPoint, bool flag) {
  calls.push_back("UpdateCursorPosition(" + Point(clientPoint) + "," + Flag(flag) + ")");
  return true;
}

void CFakeShapeView::EndMouseTracking(bool restoreArrow) {
  calls.push_back("EndMouseTracking(" + Flag(restoreArrow) + ")");
}

void CFakeShapeView::SetCursorPrompt(UINT stringId) {
  cursorPrompt = stringId;
  calls.push_back("SetCursorPrompt(" + std::to_string(stringId) + ")");
}

void CFakeShapeView::ShowDragImage(bool show) { calls.push_back("ShowDragImage(" + Flag(show) + ")"); }

void CFakeShapeView::ShowCursorFeedback(bool show, bool flag) {
  calls.push_back("ShowCursorFeedback(" + Flag(show) + "," + Flag(flag) + ")");
}

void CFakeShapeView::DragImageShowNolock(bool show) { calls.push_back("DragImageShowNolock(" + Flag(show) + ")"); }

bool CFakeShapeView::ActiveLayerContainsShape(CKVShape*) {
  calls.push_back("ActiveLayerContainsShape()");
  return true;
}

int CFakeShapeView::Count(const std::string& prefix) const {
  // The match is anchored at position 0. A bare name also counts longer names that begin with it,
  // so add the "(" to tell them apart.
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

void CFakeShapeView::SetZoomExponent(int exponent) {
  zoomExponent = exponent;
  calls.push_back("SetZoomExponent(" + std::to_string(exponent) + ")");
}

void CFakeShapeView::AddShape(CKVShape* shape, CKVShape* replaced) {
  // `replaced` affects only the text of the entry; that shape stays in `added` if it was there.
  calls.push_back(std::string("AddShape(") + (replaced ? "replace" : "front") + ")");
  added.push_back(shape);
}

void CFakeShapeView::DeleteShape(CKVShape* shape) {
  calls.push_back("DeleteShape()");
  // Taken off the list before the delete so that `added` holds no dangling pointer. The shape must
  // come from new, and the test must not delete it again.
  added.erase(std::remove(added.begin(), added.end(), shape), added.end());
  delete shape;
}

void CFakeShapeView::GetGridStep(int choice, LongRatio& step) const {
  calls.push_back("GetGridStep(" + std::to_string(choice) + ")");
  step = gridStep;
}
