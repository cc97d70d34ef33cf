#pragma once
// The tools of round and curved shapes: arcs, circles, ellipses, concentric copies of a
// picked circle or arc, Bezier curves with dragged handles, smooth cubic curves and freehand
// strokes.

#include <vector>

#include "tools/Sketcher.h"

class CKVArcShape;
class CKVCircle;
class CKVShape;

// Arcs by centre and radius (mode 0), elliptical (1) or by three points (2).
class CArcSketcher : public CSketcher {
 public:
  explicit CArcSketcher(int mode) : m_mode(mode) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  LongPoint Constrain(const LongPoint& point) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

  int Direction() const { return m_direction; }

 private:
  Fixed Radius() const;
  LongPoint Radii() const;
  int m_mode;
  int m_steps = 0;
  LongPoint m_p[3];
  LongPoint m_radiiCorner;
  int m_direction = 1;
  bool m_snapRadius = false;
};

// Circles by a diameter (mode 0), centre and radius (1) or three points (2).
class CCircleSketcher : public CSketcher {
 public:
  explicit CCircleSketcher(int mode) : m_mode(mode) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  LongPoint Constrain(const LongPoint& point) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

 private:
  int m_mode;
  int m_steps = 0;
  LongPoint m_p[3];
};

class CEllipticSketcher : public CRectSketcher {
 public:
  explicit CEllipticSketcher(int method) : CRectSketcher(method) {}
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
};

// The concentric copies: snap mode 2 while dragging, 0 after; the button's release is
// ignored and the next press completes.
class COffsetSketcher : public CSketcher {
 public:
  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;

 protected:
  // The copy with the picked shape's pen and no fill, as the gesture's one new shape.
  void AddCopy(CKVShape* copy, const CKVShape* picked);
};

// A circle concentric with a picked one, through the pointer.
class COffsetCircleSketcher : public COffsetSketcher {
 public:
  explicit COffsetCircleSketcher(CKVCircle* circle) : m_circle(circle) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;

 private:
  CKVCircle* m_circle;
  LongPoint m_centre;
  LongPoint m_current;
};

// An arc concentric with a picked circular arc, its points moved radially to the pointer.
class COffsetArcSketcher : public COffsetSketcher {
 public:
  explicit COffsetArcSketcher(CKVArcShape* arc) : m_arc(arc) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;

 private:
  CKVArcShape* m_arc;
  LongPoint m_centre;
  LongPoint m_points[3];
  Fixed m_radius;
};

// Anchors with dragged handles: slot 2j is anchor j, slot 2j + 1 its outgoing handle.
class CBezierSketcher : public CSketcher {
 public:
  static constexpr int kSlots = 301;
  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

 private:
  void EndShiftMode();
  int m_n = 0;
  LongPoint m_slots[kSlots];
  bool m_buttonDown = false;
  bool m_shiftMode = false;
  bool m_backspace = false;
};

// A smooth curve through clicked points.
class CCubicSketcher : public CSketcher {
 public:
  static constexpr int kSlots = 300;
  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

 private:
  int m_n = 0;
  LongPoint m_slots[kSlots];
  bool m_backspace = false;
};

// The pointer's path while the button is held, open (mode 0) or closed (1). Its feedback is
// incremental: a move redraws only the stroke's last segment.
class CFreehandSketcher : public CSketcher {
 public:
  static constexpr int kLastSlot = 32000;
  explicit CFreehandSketcher(int mode) : m_mode(mode), m_slots(kLastSlot + 1) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;
  int Count() const { return m_n + 1; }

 protected:
  void EraseFeedback(CDC* dc, int code) override;
  void DrawFeedback(CDC* dc, int code) override;

 private:
  void DrawSegment(CDC* dc, const LongPoint& a, const LongPoint& b);
  void ShowFeedback();
  int m_mode;
  int m_n = 0;
  std::vector<LongPoint> m_slots;
  bool m_feedbackHidden = false;
  bool m_tookBack = false;
  LongPoint m_removed;
};
