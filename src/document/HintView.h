#pragma once
// The drawing template's view until the drawing view is there: it paints nothing and keeps
// every hint its document sends it, in order.

#include <vector>

#include "platform/afx/View.h"

class CHintView : public CView {
  DECLARE_DYNCREATE(CHintView)

 public:
  struct Hint {
    LPARAM hint;
    CObject* object;
  };

  void OnDraw(CDC*) override {}
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

  std::vector<Hint> m_hints;
};
