/*
 * Turns mouse gestures into dimension shapes: linear ones, alone or in chains, radii and
 * diameters, and the angle between two straight edges. Step fixes a picked point, Move recomputes
 * the geometry and the sizes shown to the user, Draw paints the preview from that geometry, and
 * Complete builds the shape from the same values. The shared base borrows the document's standard
 * and format in Begin, so Begin has to run before geometry or text is computed. The tool owns the
 * preview's text until FinishDimension hands it to the new dimension.
 */
#include "tools/DimSketchers.h"

#include <cstdint>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Input.h"
#include "shapes/Edge.h"
#include "shapes/KVShape.h"
#include "shapes/ViewDrawContext.h"
#include "view/VellaraView.h"

namespace {

constexpr UINT kPromptFirstPoint = 682;
constexpr UINT kPromptSecondPoint = 683;
constexpr UINT kPromptNextPoint = 684;
constexpr UINT kPromptAnchor = 688;
constexpr UINT kPromptFirstEdge = 693;
constexpr UINT kPromptSecondEdge = 694;
constexpr UINT kPromptCircle = 695;
constexpr UINT kMustSelectEdge = 6102;

// The width code of a hairline dimension pen.
constexpr BYTE kThinPenWidth = 129;

// A null edge counts as not straight, so the result of a failed edge search can be passed in
// directly.
bool IsStraight(const CEdge* edge) { return edge && edge->m_nKind == CEdge::kindLine; }

// A null edge gives an empty pointer, so the linear modes that measure without an edge need no
// special case.
std::unique_ptr<CEdge> CopyOf(const CEdge* edge) { return std::unique_ptr<CEdge>(edge ? edge->Clone() : nullptr); }

LongPoint Midpoint(const LongPoint& a, const LongPoint& b) {
  // The sum is taken in 64 bits because two raw coordinates near the 32-bit limit would overflow
  // it. The division drops the fraction towards zero: raw values -3 and 0 give -1.
  return LongPoint::FromRaw(static_cast<std::int32_t>((static_cast<std::int64_t>(a.x.Raw()) + b.x.Raw()) / 2),
                            static_cast<std::int32_t>((static_cast<std::int64_t>(a.y.Raw()) + b.y.Raw()) / 2));
}

}  // namespace

// ---- shared ----

CDimSketcher::CDimSketcher(int formatIndex)
    : m_shiftAtStart(ShiftDown()), m_altAtStart(AltDown()), m_formatIndex(formatIndex) {}

// Defined here because deleting the text and the layout context needs their full types, which the
// header only declares.
CDimSketcher::~CDimSketcher() = default;

void CDimSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  CVellaraDoc* doc = m_view->GetDocument();
  // Both pointers are borrowed from the document and fetched again at the start of a gesture; the
  // tool must not delete them.
  m_standard = &doc->m_dimStandard;
  m_format = &doc->m_dimFormats[m_formatIndex];
}

// Besides the base's ending, drops the unfinished text and the layout context. The context comes
// back with the next SetTexts, the text with the next NewText.
void CDimSketcher::Cancel(CDC* dc, const LongPoint& point) {
  CSketcher::Cancel(dc, point);
  DeleteText();
  m_layout.reset();
  m_view->SetCursorPrompt(FirstPrompt());
}

void CDimSketcher::NewText() { m_text = std::make_unique<CKVDimStr>(true, nullptr); }

void CDimSketcher::DeleteText() { m_text.reset(); }

void CDimSketcher::SetTexts(const DimTexts& texts) {
  if (!m_text) return;
  if (!m_layout) m_layout = std::make_unique<ViewDrawContext>(m_view);
  CKVDimStr& text = *m_text;
  // Equal strings are not enough to skip the layout: a zero width with a non-empty value means the
  // text has not been measured yet. An empty value may well have no width, so there the strings
  // alone decide.
  if (text.m_strValue == texts.value && text.m_strTolerance1 == texts.tolerance1 &&
      text.m_strTolerance2 == texts.tolerance2 && (text.m_ptSize.x != Fixed() || texts.value.IsEmpty()))
    return;
  CDrawContext& draw = m_layout->draw;
  // The standard is lent to the context for this one layout and taken back afterwards, since the
  // context outlives the call.
  draw.m_pDimStandard = m_standard;
  text.SetStrings(&draw, texts.value, texts.tolerance1, texts.tolerance2);
  draw.m_pDimStandard = nullptr;
}

// Expects freshly computed geometry in the context. The extent is updated last because it depends
// on the rotation, alignment and anchor point set before it.
void CDimSketcher::PlaceText(const DimContext& dim) {
  if (!m_text) return;
  m_text->SetRotation(dim.textAngle);
  m_text->m_nAlignment = dim.textAlignment;
  m_text->SetShapePoint(0, dim.textPoint);
  m_text->UpdateExtent();
}

DimFormat CDimSketcher::FormatForShape() const {
  // Works on a copy, so Alt affects this one dimension and the document's format keeps its arrows.
  DimFormat format = *m_format;
  if (m_altAtStart) format.arrowsInside = false;
  return format;
}

void CDimSketcher::FinishDimension(CKVAssocDim* dim, bool add) {
  CVellaraDoc* doc = m_view->GetDocument();
  // A copy again: the thin width for Shift goes to this dimension and not into the document's
  // default pen.
  PenModel pen = doc->m_defaultPen;
  if (m_shiftAtStart) pen.width = kThinPenWidth;
  if (m_text) {
    m_text->SetFillModelRaw(doc->m_defaultFill);
    // release() leaves m_text empty, so a later DeleteText cannot free the text the dimension now
    // holds.
    dim->SetDimStr(m_text.release());
  }
  // The text and pen are settled before the extent is calculated, and the shape is complete before
  // it enters the document and becomes selected.
  dim->UpdateDimStr(&m_view->GetDocMapper());
  dim->SetPenModel(pen);
  dim->UpdateExtent();
  dim->SetDatumIndex(-3);
  doc->AddShape(dim, nullptr);
  m_view->SelectShape(dim, add, false);
  m_layout.reset();
}

void CDimSketcher::DrawSegment(CDC* dc, const LongPoint& a, const LongPoint& b) const {
  const POINT p = ToDevice(a), q = ToDevice(b);
  dc->MoveTo(p);
  dc->LineTo(q);
}

void CDimSketcher::DrawDimensionLine(CDC* dc, const DimContext& dim) const {
  DrawSegment(dc, dim.lineStart, dim.lineEnd);
  // Continues from the end of the dimension line to the extension and then the leader. A point
  // equal to the previous one adds no segment, so without an extension the leader starts right at
  // lineEnd.
  LongPoint from = dim.lineEnd;
  for (const LongPoint* next : {&dim.extensionEnd, &dim.leaderEnd}) {
    if (*next == from) continue;
    DrawSegment(dc, from, *next);
    from = *next;
  }
}

void CDimSketcher::DrawTextBox(CDC* dc) const {
  if (!m_text) return;
  const LongPoint* corners = m_text->GetCorners();
  POINT box[5];
  for (int i = 0; i < 4; ++i) box[i] = ToDevice(corners[i]);
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  box[4] = box[0];
  dc->Polyline(box, 5);
}

void CDimSketcher::DrawPointMarker(CDC* dc, const LongPoint& p) const {
  const POINT d = ToDevice(p);
  // SelectStockObject returns what was selected before; both objects go back at the end so that
  // later drawing on this DC is not affected.
  CGdiObject* pen = dc->SelectStockObject(WHITE_PEN);
  CGdiObject* brush = dc->SelectStockObject(NULL_BRUSH);
  // LineTo leaves out its last pixel and Ellipse its right and bottom edges, hence the extra one
  // on those sides. Around x = 100 the cross covers 95 to 105 and the circle 96 to 104.
  dc->MoveTo(d.x - 5, d.y - 5), dc->LineTo(d.x + 6, d.y + 6);
  dc->MoveTo(d.x + 5, d.y - 5), dc->LineTo(d.x - 6, d.y + 6);
  dc->Ellipse(d.x - 4, d.y - 4, d.x + 5, d.y + 5);
  if (brush) dc->SelectObject(brush);
  if (pen) dc->SelectObject(pen);
}

// ---- linear ----

CLineDimSketcher::CLineDimSketcher(int chainMode, int mode, const CEdge* edge)
    : CDimSketcher(DimFormat::kLinear),
      m_chainMode(chainMode >= chainNone && chainMode <= chainCommonStart ? chainMode : chainNone),
      m_mode(mode),
      m_edge(CopyOf(edge)) {
  // The measuring direction is the edge's angle plus a quarter turn: an edge at 30 degrees is
  // measured at 120. It is fixed here once, whereas the aligned mode finds its direction from the
  // points.
  if (m_mode == CKVLineDim::kindPerpendicular && m_edge)
    m_direction = NormalizeAngle(AngleOfVector(m_edge->m_ptStart - m_edge->m_ptEnd) + Fixed(90));
}

CLineDimSketcher::~CLineDimSketcher() = default;

UINT CLineDimSketcher::FirstPrompt() const { return kPromptFirstPoint; }

void CLineDimSketcher::Begin(CDC* dc, const LongPoint& point) {
  CDimSketcher::Begin(dc, point);
  // A tool kept for a chain still has phase 1 from its last gesture, so the phase is reset here.
  m_phase = 0;
  DeleteText();
  // In a chain this press is already the second point of the next dimension, so the gesture goes
  // straight to Step. With points at 0, 40 and 100, a continuous chain measures 0 to 40 and 40 to
  // 100; a common start measures 0 to 40 and 0 to 100.
  if (m_chained) {
    if (m_chainMode == chainContinuous) {
      m_dim.firstPoint = m_dim.secondPoint;
      // Saved before Step overwrites linePoint; Move uses it to keep the chain's dimension lines
      // level.
      m_previousAnchor = m_dim.linePoint;
    }
    Step(point);
    return;
  }
  m_dim.firstPoint = point;
  if (m_mode == CKVLineDim::kindPerpendicular) m_view->snapMode = 2;
  m_dim.secondPoint = point;
}

int CLineDimSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_MOUSEMOVE:
      return actMove;
    case WM_LBUTTONDOWN:
      // The first press after Begin fixes the second measured point, the next one the position of
      // the dimension line.
      return m_phase == 0 ? actStep : actComplete;
    case WM_LBUTTONUP:
    // The second press of a double-click arrives as this message, so a double-click does not pick
    // two points at once.
    case WM_LBUTTONDBLCLK:
      return actNothing;
    default:
      return CSketcher::Interpret();
  }
}

// Derives the dimension line, witness lines and text position in m_dim from its three points. Run
// it after changing one of them and before drawing or placing the text.
void CLineDimSketcher::Compute() {
  CalcLinearDimGeometry(m_mode, m_direction, m_dim, &m_view->GetDocMapper());
}

// In phase 0 the pointer is the second measured point and just the displayed sizes follow it. In
// phase 1 the measured points stand still and the pointer moves the dimension line.
void CLineDimSketcher::Move(const LongPoint& point) {
  const LongPoint& first = m_dim.firstPoint;
  if (m_phase == 0) {
    m_dim.secondPoint = point;
    switch (m_mode) {
      case CKVLineDim::kindHorizontal:
        m_view->UpdateShowSize(0, 1, (point.x - first.x).Abs());
        break;
      case CKVLineDim::kindVertical:
        m_view->UpdateShowSize(0, 2, (point.y - first.y).Abs());
        break;
      case CKVLineDim::kindAligned:
        m_direction = LineAngle(first, point);
        m_view->UpdateShowSize(0, 7, VectorLength(point - first));
        m_view->UpdateShowSize(1, -1, m_direction);
        break;
      default: {
        // The distance along the direction of measurement, in that direction's own frame.
        const LongPoint q = RotatePoint(point, NormalizeAngle(-m_direction), first);
        // Turned back by the direction, the measured distance lies along x: a point 30 along and
        // 12 across the direction shows 30.
        m_view->UpdateShowSize(0, 8, (q.x - first.x).Abs());
        m_view->UpdateShowSize(1, -1, m_direction);
        break;
      }
    }
    return;
  }
  LongPoint anchor = point;
  // A negative result means Shift is down at this moment, independent of the Shift remembered at
  // the start. With the previous line at y = 50 and the pointer at y = 57, a horizontal dimension
  // stays at 50. Aligned and perpendicular dimensions follow the pointer freely.
  if (m_chainMode == chainContinuous && m_chained && ::GetAsyncKeyState(VK_SHIFT) < 0) {
    // The dimension lines of a continuous chain stay in line.
    if (m_mode == CKVLineDim::kindHorizontal) anchor.y = m_previousAnchor.y;
    if (m_mode == CKVLineDim::kindVertical) anchor.x = m_previousAnchor.x;
  }
  m_dim.linePoint = anchor;
  Compute();
  switch (m_mode) {
    case CKVLineDim::kindHorizontal:
      m_view->UpdateShowSize(1, 2, (anchor.y - first.y).Abs());
      break;
    case CKVLineDim::kindVertical:
      m_view->UpdateShowSize(1, 1, (anchor.x - first.x).Abs());
      break;
    case CKVLineDim::kindAligned: {
      // How far the dimension line stands off the measured line.
      const LongPoint q = RotatePoint(anchor, NormalizeAngle(-m_direction), first);
      m_view->UpdateShowSize(0, 8, (q.y - first.y).Abs());
      break;
    }
    default:
      break;
  }
  // Only the text's place changes here. The measured points were fixed in Step, so the strings
  // composed there still hold.
  PlaceText(m_dim);
}

void CLineDimSketcher::Step(const LongPoint& point) {
  m_view->SetCursorPrompt(kPromptAnchor);
  m_phase = 1;
  // The dimension line starts at the second point, so there is a complete preview before the
  // pointer moves.
  m_dim.secondPoint = m_dim.linePoint = point;
  // Computed again from the final points, because a chained gesture comes here without a phase 0
  // Move that would have set the direction.
  if (m_mode == CKVLineDim::kindAligned) m_direction = AngleOfVector(m_dim.secondPoint - m_dim.firstPoint);
  Compute();
  NewText();
  // The length is read off the computed dimension line, so Compute has to come before the text is
  // composed.
  SetTexts(ComposeLengthTexts(*m_format, VectorLength(m_dim.lineEnd - m_dim.lineStart), m_view));
  PlaceText(m_dim);
}

void CLineDimSketcher::Draw(CDC* dc) {
  DrawPointMarker(dc, m_dim.firstPoint);
  if (m_phase != 1) return;
  DrawPointMarker(dc, m_dim.secondPoint);
  // A witness line whose two ends are equal has no length and is left out.
  if (m_dim.witness1Start != m_dim.witness1End) DrawSegment(dc, m_dim.witness1Start, m_dim.witness1End);
  if (m_dim.witness2Start != m_dim.witness2End) DrawSegment(dc, m_dim.witness2Start, m_dim.witness2End);
  DrawDimensionLine(dc, m_dim);
  DrawTextBox(dc);
}

bool CLineDimSketcher::Complete(CDC* dc, const LongPoint& point) {
  // The base's ending without this tool's cancelling, which would delete the text.
  CSketcher::Cancel(dc, point);
  // The undo step is saved before the dimension is created and added, so that undoing takes the
  // dimension away again.
  m_view->SaveUndo(505);
  CVellaraDoc* doc = m_view->GetDocument();
  auto* dim = new CKVLineDim(*m_standard, FormatForShape(), doc->m_dimEndMarks[0], doc->m_dimEndMarks[1], m_mode,
                             m_direction);
  dim->SetShapePoint(0, m_dim.firstPoint);
  dim->SetShapePoint(1, m_dim.secondPoint);
  dim->SetShapePoint(2, m_dim.linePoint);
  // m_chained still describes the state before this dimension: the first of a chain replaces the
  // selection and the following ones are added to it. That is why the flag is set only afterwards.
  FinishDimension(dim, m_chained);
  if (m_chainMode != chainNone) m_chained = true;
  m_view->SetCursorPrompt(kPromptFirstPoint);
  return true;
}

void CLineDimSketcher::Cancel(CDC* dc, const LongPoint& point) {
  CDimSketcher::Cancel(dc, point);
  // A cancelled gesture ends the chain.
  m_chained = false;
}

// ---- radius and diameter ----

CRadialDimSketcher::CRadialDimSketcher(CKVShape* shape, bool diameter)
    : CDimSketcher(DimFormat::kRadial), m_shape(shape), m_diameter(diameter) {}

UINT CRadialDimSketcher::FirstPrompt() const { return kPromptCircle; }

void CRadialDimSketcher::Begin(CDC* dc, const LongPoint& point) {
  CDimSketcher::Begin(dc, point);
  m_view->SetCursorPrompt(kPromptAnchor);
  // A starting value that is final for a circle; for an ellipse Move may switch to the other
  // radius.
  m_radius = m_shape->GetRadii().x;
  NewText();
  m_text->ApplyTextParams(m_view->GetDocument()->m_defaultTextParams, 1, nullptr);
  // The new text has no strings yet, so the first Compute has to compose them.
  m_textStale = true;
  // Moves to the starting point at once, so the preview can be drawn and a press without a pointer
  // move finds finished geometry.
  Move(point);
}

LongPoint CRadialDimSketcher::Constrain(const LongPoint& point) {
  LongPoint p = point;
  // Shift is read anew for each point here, while the Shift held at the start decides the pen's
  // width.
  if (ShiftDown()) ConstrainTo45(p, m_shape->GetCentre());
  return p;
}

void CRadialDimSketcher::Move(const LongPoint& point) {
  m_current = point;
  const LongPoint radii = m_shape->GetRadii();
  if (radii.x != radii.y) {
    // An ellipse is measured along one of its axes: the one nearer the pointer.
    const LongPoint centre = m_shape->GetCentre();
    const Fixed rotation = m_shape->GetRotation();
    // The pointer is turned into the ellipse's own frame, where its axes lie along x and y.
    LongPoint p = RotatePoint(point, NormalizeAngle(-rotation), centre);
    const Fixed a = AngleOfVector(p - centre);
    // The quarter turns around the y axis choose radii.y. With radii 50 and 20, a pointer at 60
    // degrees gives 20 and one at 30 degrees gives 50; exactly 45 still belongs to the x axis,
    // exactly 135 to the y axis.
    const bool minor = (a > Fixed(45) && a <= Fixed(135)) || (a > Fixed(225) && a <= Fixed(315));
    const Fixed radius = minor ? radii.y : radii.x;
    if (minor)
      p.x = centre.x;
    else
      p.y = centre.y;
    // The text depends on the radius and not on the pointer's place, so it is composed again only
    // when the axis changes.
    if (radius != m_radius) m_textStale = true;
    m_radius = radius;
    // The point now lies on the chosen axis and is turned back into document coordinates. Complete
    // passes this same point to the dimension.
    m_current = RotatePoint(p, rotation, centre);
  }
  Compute();
}

void CRadialDimSketcher::Compute() {
  m_dim.InitWithPoints(m_shape->GetCentre(), m_current, m_standard, m_format);
  CalcRadialDimGeometry(m_diameter, m_dim, m_radius, &m_view->GetDocMapper());
  if (m_textStale && m_text) {
    // A radius of 25 is shown as 50 when the diameter is measured.
    SetTexts(ComposeLengthTexts(*m_format, m_diameter ? m_radius * 2 : m_radius, m_view));
    m_textStale = false;
  }
  PlaceText(m_dim);
}

int CRadialDimSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
      // A single press is enough, because the shape is given to the constructor and Begin has
      // already computed the geometry.
      return actComplete;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return actNothing;
    default:
      return CSketcher::Interpret();
  }
}

void CRadialDimSketcher::Draw(CDC* dc) {
  DrawDimensionLine(dc, m_dim);
  DrawTextBox(dc);
}

bool CRadialDimSketcher::Complete(CDC* dc, const LongPoint& point) {
  // The base's ending without this tool's cancelling, which would delete the text.
  CSketcher::Cancel(dc, point);
  m_view->SaveUndo(505);
  CVellaraDoc* doc = m_view->GetDocument();
  auto* dim = new CKVRadialDim(*m_standard, FormatForShape(), doc->m_dimEndMarks[0], doc->m_dimEndMarks[1], m_diameter,
                               m_shape->GetCentre(), m_radius, m_current);
  FinishDimension(dim, false);
  m_view->SetCursorPrompt(kPromptCircle);
  return true;
}

void CRadialDimSketcher::Cancel(CDC* dc, const LongPoint& point) { CDimSketcher::Cancel(dc, point); }

// ---- angle ----

LongPoint PointOnEdgeBeyond(const CEdge& edge, const LongPoint& foot, const LongPoint& vertex) {
  // Positions are compared along the axis in which the edge is longer, so a nearly vertical edge
  // is not judged by its almost equal x values.
  const LongPoint d = edge.m_ptEnd - edge.m_ptStart;
  const bool alongX = d.x.Abs() > d.y.Abs();
  const auto u = [alongX](const LongPoint& p) { return alongX ? p.x : p.y; };
  // The foot decides which side of the vertex is measured. A foot level with the vertex counts as
  // the smaller side.
  const bool larger = u(foot) > u(vertex);
  const auto beyond = [&](const LongPoint& p, const LongPoint& q) { return larger ? u(p) > u(q) : u(p) < u(q); };
  LongPoint candidate = foot;
  // With the edge from 10 to 50, the vertex at 0 and the foot at 20, the end at 50 lies beyond
  // both and is taken. With the foot at 60 neither end lies beyond it and the foot itself is
  // returned.
  if (beyond(edge.m_ptEnd, vertex) && beyond(edge.m_ptEnd, foot)) candidate = edge.m_ptEnd;
  if (beyond(edge.m_ptStart, vertex) && beyond(edge.m_ptStart, candidate)) return edge.m_ptStart;
  return candidate;
}

CAngularDimSketcher::CAngularDimSketcher(const CEdge* firstEdge)
    : CDimSketcher(DimFormat::kAngular), m_edge1(CopyOf(firstEdge)) {}

CAngularDimSketcher::~CAngularDimSketcher() = default;

UINT CAngularDimSketcher::FirstPrompt() const { return kPromptFirstEdge; }

void CAngularDimSketcher::Begin(CDC* dc, const LongPoint& point) {
  CDimSketcher::Begin(dc, point);
  // The raw pick is kept until Step replaces it with a point belonging to the first edge.
  m_first = point;
  m_view->SetCursorPrompt(kPromptSecondEdge);
  DeleteText();
}

int CAngularDimSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_MOUSEMOVE:
      // Before the second edge is picked there is no geometry to update, so pointer moves are
      // ignored.
      return m_phase == 1 ? actMove : actNothing;
    case WM_LBUTTONDOWN: {
      if (m_phase == 1) return actComplete;
      POINT device;
      CKVShape* hit = ShapeUnderMessage(device);
      std::unique_ptr<CEdge> edge(hit ? hit->FindEdgeAt(device, &m_view->GetDocMapper()) : nullptr);
      if (IsStraight(edge.get())) {
        // An edge makes no angle with itself, so picking the first one again ends the gesture.
        if (m_edge1 && edge->IsEqual(m_edge1.get())) return actCancel;
        // Stored before actStep is returned, since Step reads both edges without checking them.
        m_edge2 = std::move(edge);
        m_view->mistakeCounter.count = 0;
        // Points snap from now on.
        m_flags &= ~kNoSnap;
        return actStep;
      }
      // A wrong pick changes neither the phase nor the first edge, so the user can simply try
      // again.
      ReportWrongPick(m_view, kMustSelectEdge);
      return actNothing;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return actNothing;
    default:
      return CSketcher::Interpret();
  }
}

void CAngularDimSketcher::Step(const LongPoint& point) {
  m_second = point;
  LongPoint f1 = m_first, f2 = m_second;
  // The picks may lie a little off the edges. Their perpendicular feet show which side of the
  // vertex the user meant.
  PerpendicularFoot(m_first, m_edge1->m_ptStart, m_edge1->m_ptEnd, f1);
  PerpendicularFoot(m_second, m_edge2->m_ptStart, m_edge2->m_ptEnd, f2);
  LongPoint vertex;
  if (IntersectLines(m_edge1->m_ptStart, m_edge1->m_ptEnd, m_edge2->m_ptStart, m_edge2->m_ptEnd, vertex)) {
    m_vertex = vertex;
    m_first = PointOnEdgeBeyond(*m_edge1, f1, vertex);
    m_second = PointOnEdgeBeyond(*m_edge2, f2, vertex);
  } else {
    // Parallel edges: their far ends, and the vertex halfway between.
    const auto fartherInX = [](const CEdge& edge, const LongPoint& from) {
      return (edge.m_ptStart.x - from.x).Abs() > (edge.m_ptEnd.x - from.x).Abs() ? edge.m_ptStart : edge.m_ptEnd;
    };
    // The order matters: the first point is chosen against the second pick, the second against the
    // new first point. With both edges running from x = 0 to 100 and the second pick at 10, they
    // become 100 and 0, with the vertex at 50 between them.
    m_first = fartherInX(*m_edge1, m_second);
    m_second = fartherInX(*m_edge2, m_first);
    m_vertex = Midpoint(m_first, m_second);
  }
  m_anchor = point;
  m_phase = 1;
  m_view->SetCursorPrompt(kPromptAnchor);
  NewText();
  // Alt is read now and again in Move, so the user can switch between the inner and outer angle
  // while placing the arc. The Alt remembered at the start concerns the arrows.
  m_smaller = !AltDown();
  Compute();
}

Fixed CAngularDimSketcher::MeasuredAngle() const {
  Fixed angle = (AngleOfVector(m_first - m_vertex) - AngleOfVector(m_second - m_vertex)).Abs();
  // Directions of 10 and 350 differ by 340; the smaller angle is therefore 360 - 340 = 20, while
  // the outer one stays 340. At exactly 180 both choices give 180.
  if ((angle < Fixed(180)) != m_smaller) angle = Fixed(360) - angle;
  return angle;
}

void CAngularDimSketcher::Compute() {
  m_dim.InitAngular(m_first, m_second, m_vertex, m_anchor, m_standard, m_format);
  CalcAngularDimGeometry(m_smaller, m_dim, &m_view->GetDocMapper());
  // Composed on each call because Alt may have changed the angle; SetTexts skips the layout while
  // the strings stay the same.
  SetTexts(ComposeAngleTexts(*m_format, MeasuredAngle(), m_view));
  PlaceText(m_dim);
}

void CAngularDimSketcher::Move(const LongPoint& point) {
  if (m_phase != 1) return;
  m_anchor = point;
  m_smaller = !AltDown();
  Compute();
}

void CAngularDimSketcher::Draw(CDC* dc) {
  if (m_phase != 1) return;
  if (m_dim.witness1Start != m_dim.witness1End) DrawSegment(dc, m_dim.witness1Start, m_dim.witness1End);
  if (m_dim.witness2Start != m_dim.witness2End) DrawSegment(dc, m_dim.witness2Start, m_dim.witness2End);
  const CMapper& mapper = m_view->GetDocMapper();
  // The arc's radius is taken from its start point and the vertex, and the box around the vertex
  // follows from it in device units.
  const int r = mapper.ToDeviceLength(VectorLength(m_dim.lineStart - m_dim.vertex));
  const POINT c = ToDevice(m_dim.vertex);
  const CRect box(c.x - r, c.y - r, c.x + r, c.y + r);
  const int direction = dc->SetArcDirection(AD_COUNTERCLOCKWISE);
  // The geometry runs clockwise from the first arc point when its direction says so; drawn
  // counter-clockwise, that is from the other end.
  const auto arc = [&](const LongPoint& a, const LongPoint& b) {
    POINT p = ToDevice(a), q = ToDevice(b);
    // Arc would draw the whole circle for equal end points, so an arc too short to show is
    // skipped.
    if (p.x == q.x && p.y == q.y) return;
    if (m_dim.direction == kArcClockwise) std::swap(p, q);
    dc->Arc(&box, p, q);
  };
  if (r > 0) {
    arc(m_dim.lineStart, m_dim.lineEnd);
    if (!PointsCoincide(m_dim.extensionEnd, m_dim.lineEnd)) arc(m_dim.lineEnd, m_dim.extensionEnd);
  }
  dc->SetArcDirection(direction);
  DrawTextBox(dc);
}

bool CAngularDimSketcher::Complete(CDC* dc, const LongPoint& point) {
  // The base's ending without this tool's cancelling, which would delete the text.
  CSketcher::Cancel(dc, point);
  m_view->SaveUndo(505);
  // Brings the witness lines up to date with the anchor and points before their ends are used
  // below.
  Compute();
  // A measured point past its witness line's end goes in to that end.
  const auto nearer = [&](LongPoint& p, const LongPoint& end) {
    if (VectorLengthSquared(end - m_vertex) < VectorLengthSquared(p - m_vertex)) p = end;
  };
  // With the point 100 from the vertex and the witness line ending at 60, the point moves in to
  // 60; an end at 120 leaves it alone.
  nearer(m_first, m_dim.witness1End);
  nearer(m_second, m_dim.witness2End);
  CVellaraDoc* doc = m_view->GetDocument();
  auto* dim = new CKVAngularDim(*m_standard, FormatForShape(), doc->m_dimEndMarks[0], doc->m_dimEndMarks[1], m_smaller);
  dim->SetShapePoint(0, m_first);
  dim->SetShapePoint(1, m_second);
  dim->SetShapePoint(2, m_anchor);
  // The vertex is stored with the shape because for parallel edges it is a chosen midpoint, which
  // intersecting the lines could not give back.
  dim->SetShapePoint(12, m_vertex);
  FinishDimension(dim, false);
  m_view->SetCursorPrompt(kPromptFirstEdge);
  return true;
}

void CAngularDimSketcher::Cancel(CDC* dc, const LongPoint& point) { CDimSketcher::Cancel(dc, point); }
