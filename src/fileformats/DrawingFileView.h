#pragma once
// What the binary drawing files keep of a document's first drawing view: its scroll origin
// and the settings of its fillet and chamfer tools. The view implements this; until a view
// finder is installed every document answers that it has no view, and the files then carry
// zeros.

#include "geometry/Fixed.h"
#include "platform/base/WinTypes.h"

class CVellaraDoc;

struct TrimToolSettings {
  Fixed filletRadius;
  bool filletTrim = false;
  int filletTrimMode = 0;  // 0, 1 or 2
  Fixed chamferFirst;
  Fixed chamferSecond;
  int chamferTrimMode = 0;
};

class CDrawingFileView {
 public:
  virtual ~CDrawingFileView() = default;
  // The scroll position taken with the drawing origin's margin.
  virtual POINT GetScrollOrigin() = 0;
  virtual TrimToolSettings GetTrimTools() = 0;
  virtual void SetTrimTools(const TrimToolSettings& settings) = 0;
};

// The first view of the document, or null.
using FirstDrawingViewFinder = CDrawingFileView* (*)(CVellaraDoc& doc);
// Null goes back to "no view".
void SetFirstDrawingViewFinder(FirstDrawingViewFinder finder);
CDrawingFileView* FindFirstDrawingView(CVellaraDoc& doc);
