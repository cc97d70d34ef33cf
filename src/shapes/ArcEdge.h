#pragma once
// The outline edge of an elliptic or circular arc: the sides of arcs, circles and ellipses and
// the rounded corners of rounded rectangles. Equal radii make a circular arc; an arc whose
// start equals its end is the whole ellipse. Angles of points on the ellipse are its parameter
// angles (the polar angle for a circle); the arc runs from its start's to its end's, clockwise
// on the screen for direction 2 and counter-clockwise for any other value.
//
// Arcs cut themselves against straight edges and circular arcs exactly, and against other
// arcs by walking their own chords.

#include "shapes/Edge.h"

class CArcEdge : public CEdge {
  DECLARE_SERIAL(CArcEdge)

 public:
  enum : LONG { directionCounterClockwise = 1, directionClockwise = 2 };

  // All zero.
  CArcEdge();
  CArcEdge(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end,
           LONG direction, Fixed rotation);
  ~CArcEdge() override;

  // The edge's form, then centre, radii, direction and rotation.
  void Serialize(CArchive& ar) override;

  // Belongs with the arc shape; 0 until it exists.
  double GetAreaTerm(const LongRatio& unitRatio) const override;
  void Draw(CDrawContext* dc) const override;
  // Within 800 raw units of the ellipse (for an ellipse, of its equation's value) and on the arc.
  bool ContainsPoint(const LongPoint& p) const override;
  bool HitTest(POINT devicePoint, const CMapper* mapper) const override;
  // The point of the circle through the start in the direction of p.
  bool ProjectPoint(const LongPoint& p, LongPoint& out) const override;
  // The point halfway between the ends' parameter angles.
  LongPoint GetMidpoint() const override;
  CKVShape* CreateShape() const override;
  CEdge* Clone() const override;
  // Also turns the direction round.
  void Reverse() override;
  LongRect GetBounds() const override;
  void Offset(const LongPoint& delta) override;
  // Ends, centre and radii; direction and rotation are not compared.
  bool IsEqual(const CEdge* other) const override;
  // Each intersection point counts once for each edge it lies on away from that edge's ends.
  int SplitAtIntersection(CEdge* other, CEdgeList* listThis, CEdgeList* listOther, bool swapped) override;
  // An arc of the same centre and direction that starts where this one ends.
  bool JoinCollinear(const CEdge* other) override;
  void Rotate(Fixed angle, const LongPoint& pivot) override;
  void Scale(const LongRatio& ratio, double factor) override;
  void Resize(const LongRect& from, const LongRect& to) override;
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint& sums) override;
  // The centre first.
  bool FindPointInRect(LongPoint& out, const LongRect& rect) const override;
  int GetNumPoints() const override;
  // 2 is the centre.
  LongPoint GetPoint(int index) const override;
  void SetPoint(int index, const LongPoint& p) override;

  // The point of the ellipse at parameter angle t, rotation applied.
  LongPoint PointAtAngle(Fixed t) const;
  // Whether the polar angle of p about the centre lies between the ends' in the arc's
  // direction; always for a whole ellipse.
  bool IsAngleOnArc(const LongPoint& p) const;

  bool IsCircular() const { return m_ptRadii.x == m_ptRadii.y; }
  bool IsWholeEllipse() const { return m_ptStart == m_ptEnd; }
  bool IsClockwise() const { return m_nDirection == directionClockwise; }

  LongPoint m_ptCentre;
  LongPoint m_ptRadii;  // along the ellipse's own axes, before the rotation
  LONG m_nDirection;
  Fixed m_rotation;  // of the ellipse's axes; meaningful only for unequal radii

 private:
  Fixed ParameterAngle(const LongPoint& p) const;
  // The parameter angles of start and end, the end's moved by a turn where needed so that
  // the arc runs from t0 to t1 monotonically (downward when clockwise).
  void GetAngleSpan(Fixed& t0, Fixed& t1) const;
  // The angle step of the flattening walk for the span.
  Fixed FlatteningStep(Fixed t0, Fixed t1) const;
  // Cuts this arc at p: the piece from p to the end goes to the list, the arc ends at p.
  void CutAt(const LongPoint& p, CEdgeList* list);
  int SplitExactly(CEdge* other, CArcEdge* otherArc, CEdgeList* listThis, CEdgeList* listOther, bool swapped);
  int SplitByFlattening(CArcEdge* other, CEdgeList* listThis, CEdgeList* listOther);
};
