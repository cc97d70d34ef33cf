#pragma once
// The text tool: a click makes a text that grows with what is typed, a dragged box a text
// that wraps inside it; either way editing starts in the new text at once.

#include "tools/Sketcher.h"

class CTextSketcher : public CRubberBandSketcher {
 public:
  bool Complete(CDC* dc, const LongPoint& point) override;
};
