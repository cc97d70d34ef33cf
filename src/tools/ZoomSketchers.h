#pragma once
// The gestures that change what the view shows rather than the drawing: the zoom tool's
// marquee, the zoom-to-rectangle marquee and the rulers' zero point.

#include "platform/base/Rect.h"
#include "tools/Sketcher.h"

// The zoom tool: a click (at most 5 pixels of drag either way) or a dragged rectangle that the
// view then fills. The rectangle shown beside the dragged one is what will fill the window.
class CZoomSketcher : public CSketcher {
 public:
  void Begin(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;

  // The shown rectangle in device pixels; empty after a click.
  CRect GetResultRect() const override { return m_marquee ? m_shown : CRect(); }
  double GetResultFactor() const override { return m_factor; }
  int GetResultExponentStep() const override { return m_step; }
  bool IsMarquee() const { return m_marquee != 0; }
  const CRect& DrawnRect() const { return m_drawn; }

 private:
  LongPoint m_start;
  LongPoint m_current;
  BYTE m_marquee = 0;
  SHORT m_step = 0;
  double m_factor = 1.0;
  CRect m_drawn;
  CRect m_shown;
};

// The zoom-to-rectangle command: a rectangle of the drawing area's size divided by the coming
// zoom follows the pointer, held inside the drawing.
class CZoomInSketcher : public CSketcher {
 public:
  explicit CZoomInSketcher(int zoomStep) : m_shift(zoomStep + 1) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override;
  CRect GetResultRect() const override { return m_marquee; }
  LongPoint GetResultPoint() const override { return m_point; }

 private:
  LongPoint m_point;
  CRect m_marquee;
  CPoint m_half;
  int m_shift;
};

// The rulers' zero point: a dotted cross through the pointer across the drawing.
class COriginSketcher : public CSketcher {
 public:
  void Begin(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  void Move(const LongPoint& point) override { m_point = point; }
  LongPoint GetResultPoint() const override { return m_point; }

 private:
  LongPoint m_point;
};
