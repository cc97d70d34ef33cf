#pragma once
// CSketcher: one gesture of a drawing tool. Track owns the mouse until the gesture ends: it
// snaps and constrains the pointer, scrolls the view when the pointer leaves the drawing area,
// draws the tool's XOR band through the virtual operations, and ends in Complete or Cancel.
// The line, rectangle and polygon tools are the three base tools the others derive from.

#include <vector>

#include "geometry/Fixed.h"
#include "platform/base/Rect.h"
#include "platform/win/Messages.h"
#include "view/ViewTools.h"

class CDC;
class CEdge;
class CGdiObject;
class CKVShape;
class CVellaraView;

class CSketcher : public CViewSketcher {
 public:
  // Flags of Track.
  static constexpr UINT kNoAutoScroll = 1;
  static constexpr UINT kNoSnap = 2;

  // Action codes of Interpret.
  enum Action { actCancel = 0, actComplete = 1, actNothing = 2, actStep = 3, actMove = 4 };

  CSketcher() = default;
  ~CSketcher() override = default;

  bool Track(CVellaraView* view, POINT devicePoint, const CRect& clip, UINT flags) override;
  POINT GetEndClientPoint() const override { return m_endClient; }

  virtual void Begin(CDC* dc, const LongPoint& point);
  virtual void Cancel(CDC* dc, const LongPoint& point);
  virtual bool Complete(CDC* dc, const LongPoint& point);
  virtual int Interpret();
  virtual void Draw(CDC* dc) { (void)dc; }
  virtual void Erase(CDC* dc) { Draw(dc); }
  virtual LongPoint Constrain(const LongPoint& point) { return point; }
  virtual void Step(const LongPoint& point) { (void)point; }
  virtual void Move(const LongPoint& point) { (void)point; }

  CVellaraView* GetView() const { return m_view; }
  const MSG& CurrentMessage() const { return m_msg; }

 protected:
  // The feedback around a handled message whose code is not 'nothing': the whole band erased
  // before and drawn after. A tool whose band grows by pieces redraws only what changed.
  virtual void EraseFeedback(CDC* dc, int code) { (void)code, Erase(dc); }
  virtual void DrawFeedback(CDC* dc, int code) { (void)code, Draw(dc); }

  // Makes a shape the one result of the gesture: its undo step, the default pen (and fill
  // when closed), the default datum, frontmost on the active layer, selected alone.
  void CreateShape(CKVShape* shape, bool fill);
  // The same for a shape whose pen and fill are already set.
  void AddNewShape(CKVShape* shape);
  // The document's default pen and fill, null-safe.
  static bool ShiftDown();
  static bool AltDown();
  static bool CtrlDown();
  // The frontmost shape of the active layer at the current message's own point (texts
  // skipped while hidden), and that point on the device.
  CKVShape* ShapeUnderMessage(POINT& device) const;
  // The device point of a drawing point on the tracking context.
  POINT ToDevice(const LongPoint& p) const;

  CVellaraView* m_view = nullptr;
  CGdiObject* m_savedPen = nullptr;
  CGdiObject* m_savedBrush = nullptr;
  MSG m_msg{};
  UINT m_flags = 0;

 private:
  void DrawBracketed(CDC* dc, bool erase);
  void ShowSnapCursor(bool& shown, bool& changed);
  POINT m_endClient{0, 0};
  HCURSOR m_cursorBeforeSnap = nullptr;
};

// The line tool: press and drag, or click and click.
class CLineSketcher : public CSketcher {
 public:
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;
  LongPoint GetResultPoint() const override { return m_current; }
  void GetResultLine(LongPoint& start, LongPoint& end) const override { start = m_start, end = m_current; }

  const LongPoint& StartPoint() const { return m_start; }
  const LongPoint& CurrentPoint() const { return m_current; }

 protected:
  // The line's length and angle on the Show Size row.
  void ShowLength();
  // Alt rounds the length to the grid step, keeping the direction.
  void SnapLength(const LongPoint& from, LongPoint& to);

  LongPoint m_start;
  LongPoint m_current;
};

// A line whose direction keeps to multiples of an angle step.
class CConstrLineSketcher : public CLineSketcher {
 public:
  explicit CConstrLineSketcher(int angleStep) : m_step(angleStep) {}
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Move(const LongPoint& point) override;

 private:
  int m_step;
};

// Lines off lines: from a fixed point (kind 0), perpendicular or radial to an edge (3),
// tangent from a circle (5), or a copy of a straight edge through the pointer (6).
class CSpecialLineSketcher : public CLineSketcher {
 public:
  enum : short { kindFixed = 0, kindProject = 3, kindTangent = 5, kindParallel = 6 };
  // From a fixed start point.
  explicit CSpecialLineSketcher(const LongPoint& fixed) : m_kind(kindFixed), m_fixed(fixed) {}
  // Kind 5: the tangent circle's centre and radius.
  CSpecialLineSketcher(const LongPoint& centre, Fixed radius) : m_kind(kindTangent), m_fixed(centre), m_radius(radius) {}
  // Kinds 3 and 6 on a picked edge, which the caller keeps alive for the gesture.
  CSpecialLineSketcher(const CEdge* edge, short kind) : m_kind(kind), m_edge(edge) {}

  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Move(const LongPoint& point) override;

 private:
  short m_kind;
  LongPoint m_fixed;
  Fixed m_radius;
  const CEdge* m_edge = nullptr;
};

// The tangent line between two circles: the first picked at the press that started the tool,
// the second at the next press.
class CTangentLineSketcher : public CSketcher {
 public:
  explicit CTangentLineSketcher(CKVShape* first) : m_first(first) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;

 private:
  CKVShape* m_first;
  CKVShape* m_second = nullptr;
  LongPoint m_press;
};

// The tangent points on two circles for the press points a (first circle) and b (second);
// false when no such tangent exists.
bool TangentPoints(const LongPoint& c1, Fixed r1, const LongPoint& a, const LongPoint& c2, Fixed r2, const LongPoint& b,
                   LongPoint& t1, LongPoint& t2);

// Distribute On Line: the selected shapes spread evenly from the start to the end point.
class CDistributeSketcher : public CLineSketcher {
 public:
  explicit CDistributeSketcher(bool useDatum) : m_useDatum(useDatum) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;

 private:
  LongPoint Target(int i) const;
  LongPoint Reference(CKVShape* shape) const;
  std::vector<CKVShape*> m_shapes;
  bool m_useDatum;
  int m_divisions = 0;
};

// Reports a wrong pick: a beep, and the message on every third in a row.
void ReportWrongPick(CVellaraView* view, UINT stringId);

// The reference line of the extend and mirror commands: drawn across the whole view.
class CRefLineSketcher : public CLineSketcher {
 public:
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
};

// The rectangle tool: method 1 spans two corners, method 0 grows from the centre.
class CRectSketcher : public CSketcher {
 public:
  explicit CRectSketcher(int method) : m_method(method) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;

 protected:
  // The rectangle the gesture spans, normalised.
  LongRect Spanned() const;
  // Shift makes the band a square of the smaller extent.
  void ApplySquare();

  int m_method;
  LongPoint m_start;
  LongPoint m_current;
};

class CRndRectSketcher : public CRectSketcher {
 public:
  explicit CRndRectSketcher(int cornerKind) : CRectSketcher(1), m_kind(cornerKind) {}
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;

 private:
  int m_kind;
  LongPoint m_radii;
};

// A focus rectangle that creates nothing (the text tool's base).
class CRubberBandSketcher : public CRectSketcher {
 public:
  CRubberBandSketcher() : CRectSketcher(1) {}
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  CRect GetResultRect() const override { return m_focus; }

 protected:
  CRect m_focus;
};

// The polygon (closed 1) and polyline (closed 0) tool.
class CPolySketcher : public CSketcher {
 public:
  static constexpr int kMaxIndex = 300;

  explicit CPolySketcher(bool closed) : m_closed(closed) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

  int Count() const { return m_count; }
  const LongPoint& Point(int i) const { return m_points[i]; }
  // Two points closer than the default pen's pick distance.
  bool IsNear(const LongPoint& a, const LongPoint& b) const;

 protected:
  int m_count = 0;
  LongPoint m_points[kMaxIndex + 1];
  bool m_closed;
  bool m_backspace = false;
};

// The pick distance in pixels of a pen width code.
int NearPixels(int widthCode);

// The regular polygon and star tools: a group of one closed polygon. A count of 0 (and a
// thickness below 0) takes the view's setting when the gesture begins.
class CRegPolySketcher : public CSketcher {
 public:
  CRegPolySketcher(int mode, int sides);
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;

  const std::vector<LongPoint>& Vertices() const { return m_vertices; }

 protected:
  virtual void TakeViewSettings();
  virtual void BuildVertices();
  int m_mode;
  int m_n;
  LongPoint m_start;
  LongPoint m_current;
  std::vector<LongPoint> m_vertices;
};

class CStarSketcher : public CRegPolySketcher {
 public:
  CStarSketcher(int mode, int points, int thickness);

 protected:
  void TakeViewSettings() override;
  void BuildVertices() override;

 private:
  int m_thickness;
};

// The clicked centre of rotation or of a circular duplication.
class CRefPointSketcher : public CSketcher {
 public:
  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override { m_point = point; }
  LongPoint GetResultPoint() const override { return m_point; }

 private:
  LongPoint m_point;
};
