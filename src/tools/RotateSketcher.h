#pragma once
// The free-rotate tool: a dial at the press whose pointer turns the selection in steps of 5
// degrees (1 with Ctrl), of minutes or of seconds. Shift moves the dial on to the next finer
// field, Ctrl back; the selection's outlines follow the dial and the release turns it.

#include "geometry/Fixed.h"
#include "tools/Sketcher.h"

class CRotateSketcher : public CSketcher {
 public:
  // The angle the dial starts at (the rotation of a single selected shape), whether Alt was
  // up (the dial then sits to the left of the press), and the pivot when the selection has
  // one (null: each shape turns about its own centre, or about the press with Alt).
  CRotateSketcher(Fixed initialAngle, bool dialFlag, const LongPoint* pivot);

  void Begin(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

  Fixed CurrentAngle() const { return m_current; }
  int FieldIndex() const { return m_field; }
  const LongPoint& DialCentre() const { return m_centre; }

 private:
  SHORT PivotMode() const;
  const LongPoint& Pivot() const { return m_hasPivot ? m_pivot : m_centre; }

  Fixed m_current;
  SHORT m_field = 0;  // 0 degrees, 1 minutes, 2 seconds
  bool m_dial;
  LongPoint m_centre;
  LongPoint m_pointer;
  SHORT m_degrees = 0, m_minutes = 0, m_seconds = 0;
  Fixed m_initial;
  bool m_hasPivot;
  LongPoint m_pivot;
};
