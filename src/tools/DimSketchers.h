#pragma once
// The dimension tools: linear dimensions (single or in chains), radius and diameter, and the
// angle between two straight edges. Each shows its dimension as it will be made: the points,
// the witness lines, the dimension line or arc and the box of the text, computed by the
// dimension's own geometry and texts, so the preview and the created dimension agree.

#include <memory>

#include "dimensions/DimContext.h"
#include "dimensions/DimTexts.h"
#include "tools/Sketcher.h"

class CKVAssocDim;
class CKVDimStr;
struct DimFormat;
struct DimStandard;
struct ViewDrawContext;

// What the three tools share: the document's standard and format, the text they own until
// the dimension takes it, and the keys that were down when the tool was made.
class CDimSketcher : public CSketcher {
 public:
  // formatIndex: the document's format of that type (DimFormat::kLinear, kRadial, kAngular).
  explicit CDimSketcher(int formatIndex);
  ~CDimSketcher() override;

  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;

  const CKVDimStr* Text() const { return m_text.get(); }
  bool ShiftAtStart() const { return m_shiftAtStart; }
  bool AltAtStart() const { return m_altAtStart; }

 protected:
  // The prompt of the first pick, shown again when a gesture ends.
  virtual UINT FirstPrompt() const = 0;
  // A new text of the dimension, without texts.
  void NewText();
  void DeleteText();
  // Lays the texts out through a drawing context on the view's window with the standard set;
  // nothing when they are the ones the text shows.
  void SetTexts(const DimTexts& texts);
  // The text's rotation, anchor and extent from the geometry.
  void PlaceText(const DimContext& dim);
  // The format the dimension copies: without arrows inside when Alt was down.
  DimFormat FormatForShape() const;
  // Hands the text to the dimension and makes it the gesture's one result: its pen, geometry
  // and extent, the default datum, frontmost on the active layer, selected (added to the
  // selection when `add`). The undo step is the caller's, before it made the dimension.
  void FinishDimension(CKVAssocDim* dim, bool add);

  // Dimension line (two to four points) through the context's line points.
  void DrawDimensionLine(CDC* dc, const DimContext& dim) const;
  void DrawSegment(CDC* dc, const LongPoint& a, const LongPoint& b) const;
  // The outline of the text's box.
  void DrawTextBox(CDC* dc) const;
  // A cross in a circle on the point.
  void DrawPointMarker(CDC* dc, const LongPoint& p) const;

  DimStandard* m_standard = nullptr;  // the document's
  DimFormat* m_format = nullptr;      // the document's
  std::unique_ptr<CKVDimStr> m_text;
  bool m_shiftAtStart;
  bool m_altAtStart;

 private:
  int m_formatIndex;
  std::unique_ptr<ViewDrawContext> m_layout;
};

// Horizontal (mode 0), vertical (1), aligned (2) and perpendicular-to-an-edge (3) dimensions.
// In a chain (chain mode 1 continuous, 2 from a common first point) the view keeps the tool
// between gestures: each next press measures on from the kept points.
class CLineDimSketcher : public CDimSketcher {
 public:
  enum : int { chainNone = 0, chainContinuous = 1, chainCommonStart = 2 };

  // The edge of mode 3 is copied.
  CLineDimSketcher(int chainMode, int mode, const CEdge* edge);
  ~CLineDimSketcher() override;

  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;
  // After a completed dimension of a chain: the next press goes on from here.
  bool ContinuesChain() const override { return m_chainMode != chainNone && m_chained; }

  int ChainMode() const { return m_chainMode; }
  int Mode() const { return m_mode; }
  int Phase() const { return m_phase; }
  bool Chained() const { return m_chained; }
  Fixed Direction() const { return m_direction; }
  const LinearDimContext& Context() const { return m_dim; }

 protected:
  UINT FirstPrompt() const override;

 private:
  void Compute();

  int m_chainMode;
  int m_mode;
  bool m_chained = false;
  int m_phase = 0;
  LinearDimContext m_dim;
  Fixed m_direction;
  LongPoint m_previousAnchor;
  std::unique_ptr<CEdge> m_edge;
};

// Radius (or diameter) of a circle, circular arc or ellipse; the pointer places the text.
class CRadialDimSketcher : public CDimSketcher {
 public:
  CRadialDimSketcher(CKVShape* shape, bool diameter);

  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  LongPoint Constrain(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

  Fixed Radius() const { return m_radius; }

 protected:
  UINT FirstPrompt() const override;

 private:
  void Compute();

  CKVShape* m_shape;
  bool m_diameter;
  Fixed m_radius;
  LongPoint m_current;
  LinearDimContext m_dim;
  bool m_textStale = true;
};

// The angle between the straight edge the tool starts on and a second one picked next; the
// pointer then places the arc and text. Alt measures the outer angle.
class CAngularDimSketcher : public CDimSketcher {
 public:
  // The edge is copied.
  explicit CAngularDimSketcher(const CEdge* firstEdge);
  ~CAngularDimSketcher() override;

  void Begin(CDC* dc, const LongPoint& point) override;
  void Cancel(CDC* dc, const LongPoint& point) override;
  bool Complete(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Draw(CDC* dc) override;
  void Step(const LongPoint& point) override;
  void Move(const LongPoint& point) override;

  int Phase() const { return m_phase; }
  const LongPoint& Vertex() const { return m_vertex; }
  const LongPoint& FirstPoint() const { return m_first; }
  const LongPoint& SecondPoint() const { return m_second; }
  // The angle the dimension will show, in degrees.
  Fixed MeasuredAngle() const;

 protected:
  UINT FirstPrompt() const override;

 private:
  void Compute();

  int m_phase = 0;
  bool m_smaller = true;
  LongPoint m_anchor, m_vertex, m_first, m_second;
  std::unique_ptr<CEdge> m_edge1, m_edge2;
  AngularDimContext m_dim;
};

// A point of an edge on the measured side of the vertex: the edge's end farthest beyond the
// vertex on the foot's side, or the foot when no end lies beyond it.
LongPoint PointOnEdgeBeyond(const CEdge& edge, const LongPoint& foot, const LongPoint& vertex);
