#include "render/PickedAttributes.h"

namespace {
void MakeUnavailable(SHORT& state) {
  if (state >= 0) state = static_cast<SHORT>(state - 2);
}
void MakeAvailable(SHORT& state) {
  if (state < 0) state = static_cast<SHORT>(state + 2);
}
}  // namespace

void PickedAttributes::PickUpFromGroup() {
  MakeUnavailable(fillState);
  MakeUnavailable(penState);
  MakeUnavailable(parallelState);
}

void PickedAttributes::PickUpFillAndPen(const FillModel& shapeFill, const PenModel& shapePen) {
  MakeAvailable(fillState);
  MakeAvailable(penState);
  fill = shapeFill;
  pen = shapePen;
}

void PickedAttributes::PickUpParallelFill(const FillModel& shapeParallelFill) {
  MakeAvailable(parallelState);
  parallelFill = shapeParallelFill;
}
