#pragma once
// The attributes Copy Attributes takes from a shape and Apply Attributes gives to others. Each
// state is 1 (apply) or 0 (do not); a negative state is not available from the last shape
// picked up and remembers the choice as state - 2.

#include "platform/base/String.h"
#include "render/FillModel.h"
#include "render/PenModel.h"

struct PickedAttributes {
  static constexpr int kInfoCount = 5;

  // From a group: every available state becomes unavailable; no attribute is copied.
  void PickUpFromGroup();
  // From any other shape: the fill and pen become available again and are copied.
  void PickUpFillAndPen(const FillModel& shapeFill, const PenModel& shapePen);
  // From a shape with parallel-line attributes: the same for the parallel fill.
  void PickUpParallelFill(const FillModel& shapeParallelFill);

  SHORT fillState = 1;
  SHORT penState = 1;  // the pen thickness
  BYTE infoFlag = 0;   // 1: apply the five object-information strings
  FillModel fill;
  PenModel pen;
  CString info[kInfoCount];  // Name and the four further object-information values
  SHORT parallelState = 1;
  FillModel parallelFill;
};
