#pragma once
// What the drawing view asks of the tools: a gesture of one tool on the stack (its sketcher)
// and the state an editing operation keeps between clicks (its context). The tools install a
// factory at start-up; until one is installed no tool runs and no context exists.

#include <memory>

#include "geometry/Fixed.h"
#include "platform/base/Rect.h"

class CDrawContext;
class CEdge;
class CKVShape;
class CVellaraView;

// One gesture of a tool: built for one press, tracked to its end, then asked for its result.
class CViewSketcher {
 public:
  virtual ~CViewSketcher() = default;
  // Runs the gesture from the device point (the client point moved by the scroll origin)
  // inside the clip rectangle; true when it completed, false when it was cancelled.
  virtual bool Track(CVellaraView* view, POINT devicePoint, const CRect& clip, UINT flags) = 0;
  // The point the gesture ended at, in drawing coordinates (the zero-point tool).
  virtual LongPoint GetResultPoint() const { return LongPoint(); }
  // The device rectangle it spanned (the zoom tool).
  virtual CRect GetResultRect() const { return CRect(); }
  // The client point of the cursor when the gesture ended.
  virtual POINT GetEndClientPoint() const { return POINT{0, 0}; }
  // The line it drew, from its start to its end, in drawing coordinates (the reference line
  // of the extend and mirror commands).
  virtual void GetResultLine(LongPoint& start, LongPoint& end) const { start = end = GetResultPoint(); }
  // The zoom the dragged rectangle asks for (the zoom tool).
  virtual double GetResultFactor() const { return 2.0; }
  virtual int GetResultExponentStep() const { return 1; }
  // After a completed gesture: true when the view keeps the tool for the next press (a chain
  // of linear dimensions), tracking it again from command tool 41169.
  virtual bool ContinuesChain() const { return false; }
};

// What a tool is given besides its id: the zoom step of the zoom tools; for the tools that
// start on a shape, what the press picked (the edge, which the view owns, its shape, and the
// press point in drawing coordinates) and whether Alt was down.
struct SketcherArgs {
  int exponentStep = 0;
  double factorMultiplier = 0;
  const CEdge* edge = nullptr;
  CKVShape* shape = nullptr;
  LongPoint point;
  bool alt = false;
  // The rotate tool: the selection's rotation, and the pivot when it has one.
  Fixed angle;
  bool hasPivot = false;
  LongPoint pivot;
  // The linear dimension tools: the kind (0 horizontal, 1 vertical, 2 aligned, 3 perpendicular).
  int kind = 0;
  // The extrude tools: the edge's two ends, the second first.
  LongPoint edgeEnd2, edgeEnd1;
  // The linear dimension tools: the view's chain mode (0 single, 1 continuous, 2 from a
  // common first point).
  int chainMode = 0;
};

class CViewToolFactory {
 public:
  virtual ~CViewToolFactory() = default;
  // The sketcher of a palette tool id or of one of the two below; null when there is none.
  virtual std::unique_ptr<CViewSketcher> CreateSketcher(UINT toolId, const SketcherArgs& args) = 0;
};

// Null goes back to no tools. The caller keeps the factory alive while installed.
void SetViewToolFactory(CViewToolFactory* factory);

// The binary drawing files find a document's first drawing view through this, to keep its
// scroll position and its fillet and chamfer settings.
void InstallFirstDrawingViewFinder();
CViewToolFactory* GetViewToolFactory();

// The sketchers the view starts itself, which no palette tool has: the rulers' zero point and
// the zoom-to-rectangle marquee (SketcherArgs::exponentStep).
constexpr UINT kOriginSketcher = 1;
constexpr UINT kZoomInSketcher = 2;
// A gesture that only waits for the button to come up (the zoom tool's zoom-out click).
constexpr UINT kReleaseSketcher = 3;
