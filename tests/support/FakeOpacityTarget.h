#pragma once
// The drawing view as the opacity pop-up sees it, recording each call in order.

#include <string>
#include <vector>

#include "mainwindow/TransparencyBar.h"
#include "render/PenModel.h"

class FakeOpacityTarget : public COpacityTarget {
 public:
  struct Call {
    std::string what;  // "fill", "parallel", "pen", "undo"
    int value;         // the opacity, or the undo action
    bool recordUndo;   // fills: whether the step was asked for; pens: the mask was 0x80
    bool operator==(const Call&) const = default;
  };
  void ApplyFillOpacity(int opacity, bool parallel, bool recordUndo) override {
    calls.push_back({parallel ? "parallel" : "fill", opacity, recordUndo});
  }
  bool ApplyPenModel(const PenModel& pen, BYTE mask) override {
    calls.push_back({"pen", static_cast<int>(pen.opacity), mask == 0x80});
    return true;
  }
  int SaveUndo(UINT action, CMemFile*) override {
    calls.push_back({"undo", static_cast<int>(action), false});
    return ++steps;
  }
  std::vector<Call> calls;
  int steps = 0;
};
