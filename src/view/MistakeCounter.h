#pragma once
// The drawing view's count of wrong picks in a row: a picking tool reports each click that
// missed its target; the first two of a row only beep, every third shows why. A good pick
// starts the row again.

#include "platform/base/WinTypes.h"

class CMistakeCounter {
 public:
  explicit CMistakeCounter(int threshold) : threshold(threshold) {}
  virtual ~CMistakeCounter() = default;

  // One more wrong pick: the message of the string on every threshold-th, else a beep.
  void Report(UINT stringId);
  void Reset() { count = 0; }

  int count = 0;
  int threshold;
};
