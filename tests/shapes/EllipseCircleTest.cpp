// Ellipses and circles: centres and radii, their edges, drawing and records, the circle's
// three methods with their Edit Coordinates and feedback, and a circle resized out of
// proportion becoming an ellipse.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/Angles.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVCircle.h"
#include "dimensions/KVDimStr.h"
#include "shapes/KVEllipse.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/DrawingRecord.h"
#include "support/ExceptionCause.h"
#include "support/FakeShapeView.h"

namespace {

using Bytes = std::vector<BYTE>;

std::unique_ptr<CKVEllipse> MakeEllipse(int l, int t, int r, int b) {
  auto ellipse = std::make_unique<CKVEllipse>();
  SetUpPoints(*ellipse, {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
  return ellipse;
}

std::unique_ptr<CKVCircle> MakeCircle(LONG method, std::vector<LongPoint> points) {
  auto circle = std::make_unique<CKVCircle>(method);
  SetUpPoints(*circle, points);
  return circle;
}

class EllipseCircleTest : public ShapeViewTest {};

// ---- the ellipse ----

TEST_F(EllipseCircleTest, AnEllipseIsTheOneInItsBox) {
  auto ellipse = MakeEllipse(0, 0, 100, 60);
  EXPECT_EQ(ellipse->GetCentre(), Pt(50, 30));
  EXPECT_EQ(ellipse->GetRadii(), Pt(50, 30));
  EXPECT_EQ(ellipse->GetDatum(), Pt(50, 30));
  EXPECT_NEAR(ellipse->GetArea(LongRatio{1, 1}), 3.141592653589793 * 1500, 1e-6);
  // Far from the origin the corners' sum does not wrap.
  EXPECT_EQ(MakeEllipse(10000, 10000, 10100, 10060)->GetCentre(), Pt(10050, 10030));
  EXPECT_TRUE(ellipse->IsRadial());
  EXPECT_FALSE(ellipse->CanBreak());
  EXPECT_FALSE(ellipse->CanDeleteVertex());
  CUIntArray handles;
  CObArray shapes;
  ellipse->CollectLinkablePoint(handles, shapes, POINT{0, 0}, view->GetMapper());
  EXPECT_EQ(handles.GetSize(), 0);
}

TEST_F(EllipseCircleTest, AnEllipseTurnsAboutItsCentreAndItsEdgeStartsOnIt) {
  auto ellipse = MakeEllipse(0, 0, 100, 60);
  ellipse->SetDatum(Pt(0, 0));
  ellipse->Rotate(Fixed(90), CKVShape::pivotExtentCentre, LongPoint());
  EXPECT_EQ(ellipse->GetCentre(), Pt(50, 30));
  std::unique_ptr<CEdge> edge(ellipse->CreateEdge(0));
  ASSERT_EQ(edge->GetRuntimeClass(), RUNTIME_CLASS(CArcEdge));
  const auto* arc = static_cast<CArcEdge*>(edge.get());
  EXPECT_EQ(arc->m_rotation, Fixed(90));
  EXPECT_EQ(arc->m_ptRadii, Pt(50, 30));
  EXPECT_EQ(arc->m_ptStart, arc->m_ptEnd);
  EXPECT_EQ(arc->m_ptStart, Pt(50, -20));
  EXPECT_TRUE(arc->ContainsPoint(Pt(80, 30)));
  const LongRect bounds = arc->GetBounds();
  EXPECT_NEAR(bounds.left.ToDouble(), 20, 0.01);
  EXPECT_NEAR(bounds.bottom.ToDouble(), 80, 0.01);
}

TEST_F(EllipseCircleTest, TheEllipsesRecordHoldsItsCentreAndRadii) {
  const Bytes record = KvdRecordOf(*MakeEllipse(0, 0, 100, 60));
  ASSERT_EQ(record.size(), 64u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x18}));
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x01, 0x00, 0x00, 0x81}));
  EXPECT_EQ(KvdBytes(record, 48, 8), (Bytes{0x00, 0x1E, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 56, 4), (Bytes{0x00, 0x32, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 60, 4), (Bytes{0x00, 0x1E, 0x00, 0x00}));
  auto centred = std::make_unique<CKVEllipse>(CKVRectangle::methodCentre);
  SetUpPoints(*centred, {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)});
  EXPECT_EQ(KvdBytes(KvdRecordOf(*centred), 44, 1), (Bytes{0x00}));
}

TEST_F(EllipseCircleTest, AnEllipseDrawsAndDragsAsOne) {
  auto ellipse = MakeEllipse(10, 10, 90, 50);
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { ellipse->DrawShape(&dc); }), DrawnCalls([](CDrawContext& dc) {
              dc.Ellipse(Pt(50, 30), Pt(40, 20), Fixed());
            }));
  std::unique_ptr<CTrackContext> context(ellipse->CreateTrackContext(5, nullptr, view->GetMapper()));
  ellipse->TrackUpdate(Fixed(110), Fixed(30), context.get());
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { ellipse->TrackDraw(&dc, context.get()); }),
            DrawnCalls([](CDrawContext& dc) { dc.Ellipse(Pt(60, 30), Pt(50, 20), Fixed()); }));
  ellipse->TrackApply(context.get());
  EXPECT_EQ(ellipse->GetRadii(), Pt(50, 20));
  const CMapper mapper;
  EXPECT_TRUE(ellipse->HitOutline(POINT{60, 10}, &mapper));
  EXPECT_FALSE(ellipse->HitOutline(POINT{60, 30}, &mapper));
  EXPECT_EQ(ellipse->GetResizeFieldTable()[0].stringId, 606);
}

// ---- the circle ----

TEST_F(EllipseCircleTest, EachMethodFindsItsCentreAndRadius) {
  auto diameter = MakeCircle(CKVCircle::methodDiameter, {Pt(0, 0), Pt(10, 0)});
  EXPECT_EQ(diameter->GetCentre(), Pt(5, 0));
  EXPECT_EQ(diameter->GetRadii(), Pt(5, 5));
  EXPECT_EQ(diameter->GetNumShapePoints(), 2);
  auto tiny = MakeCircle(CKVCircle::methodDiameter, {LongPoint::FromRaw(0, 0), LongPoint::FromRaw(3, 0)});
  EXPECT_EQ(tiny->GetRadii().x.Raw(), 1);
  auto centred = MakeCircle(CKVCircle::methodCentreRadius, {Pt(10, 10), Pt(10, 30)});
  EXPECT_EQ(centred->GetCentre(), Pt(10, 10));
  EXPECT_EQ(centred->GetRadii().x, Fixed(20));
  EXPECT_EQ(centred->GetExtent(), LongRect(Fixed(-10), Fixed(-10), Fixed(30), Fixed(30)));
  auto three = MakeCircle(CKVCircle::methodThreePoints, {Pt(0, 0), Pt(10, 10), Pt(20, 0)});
  EXPECT_EQ(three->GetNumShapePoints(), 3);
  EXPECT_EQ(three->GetCentre(), Pt(10, 0));
  EXPECT_EQ(three->GetRadii().x, Fixed(10));
  auto collinear = MakeCircle(CKVCircle::methodThreePoints, {Pt(0, 0), Pt(10, 0), Pt(20, 0)});
  EXPECT_EQ(collinear->GetRadii().x, Fixed());
  EXPECT_NEAR(centred->GetArea(LongRatio{1, 1}), 400 * 3.141592653589793, 1e-6);
  EXPECT_NEAR(centred->GetPerimeter(LongRatio{1, 1}), 40 * 3.141592653589793, 1e-4);
}

TEST_F(EllipseCircleTest, ATypedSizeMovesThePointAlongItsDirection) {
  auto circle = MakeCircle(CKVCircle::methodCentreRadius, {Pt(0, 0), Pt(0, -5)});
  ResizeValues values;
  circle->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[0].length, Fixed(5));
  values.values[0].length = Fixed(20);
  circle->SetResizeValues(values, 1);
  EXPECT_EQ(circle->GetShapePoint(0), Pt(0, 0));
  EXPECT_EQ(circle->GetShapePoint(1), Pt(0, -20));
  EXPECT_EQ(circle->GetResizeFieldTable()[1].stringId, 618);
  // Reference 0 moves the first point.
  auto diameter = MakeCircle(CKVCircle::methodDiameter, {Pt(0, 0), Pt(10, 0)});
  diameter->GetResizeValues(values, -1);
  values.values[0].length = Fixed(4);
  diameter->SetResizeValues(values, 0);
  EXPECT_EQ(diameter->GetShapePoint(0), Pt(6, 0));
  EXPECT_EQ(diameter->GetResizeFieldTable()[1].stringId, 620);
}

TEST_F(EllipseCircleTest, ThreeTypedPointsThatMakeNoCircleBeepAndChangeNothing) {
  auto circle = MakeCircle(CKVCircle::methodThreePoints, {Pt(0, 0), Pt(10, 10), Pt(20, 0)});
  const ResizeField* table = circle->GetResizeFieldTable();
  EXPECT_EQ(table[0].stringId, 621);
  EXPECT_EQ(table[0].kind, 6);
  EXPECT_EQ(table[2].stringId, 624);
  EXPECT_EQ(table[5].stringId, 627);
  ResizeValues values;
  circle->GetResizeValues(values, -1);
  EXPECT_EQ(values.values[3].length, Fixed(10));
  values.values[3].length = Fixed(0);  // (10, 0): on the line of the others
  const std::size_t beeps = PlatformBeeps().size();
  circle->SetResizeValues(values, -1);
  ASSERT_EQ(PlatformBeeps().size(), beeps + 1);
  EXPECT_EQ(PlatformBeeps().back(), static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(circle->GetShapePoint(1), Pt(10, 10));
  values.values[3].length = Fixed(-10);
  circle->SetResizeValues(values, -1);
  EXPECT_EQ(circle->GetShapePoint(1), Pt(10, -10));
  EXPECT_EQ(PlatformBeeps().size(), beeps + 1);
}

TEST_F(EllipseCircleTest, ACircleResizedOutOfProportionHandsOutItsEllipse) {
  auto circle = MakeCircle(CKVCircle::methodCentreRadius, {Pt(10, 10), Pt(20, 10)});
  PenModel pen;
  pen.width = 3;
  circle->SetPenModelRaw(pen);
  circle->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(7, 8, 9)));
  circle->SetInfoFields("Well", "", "", "", "");
  circle->SetDatum(Pt(10, 10));
  auto* label = new CKVArea(true, nullptr);
  circle->SetAreaLabel(label);
  CKVShape* replacement = nullptr;
  circle->Resize(LongRect(Fixed(0), Fixed(0), Fixed(20), Fixed(20)), LongRect(Fixed(0), Fixed(0), Fixed(40), Fixed(20)),
                 replacement);
  ASSERT_NE(replacement, nullptr);
  std::unique_ptr<CKVShape> ellipse(replacement);
  ASSERT_EQ(ellipse->GetRuntimeClass(), RUNTIME_CLASS(CKVEllipse));
  EXPECT_EQ(ellipse->GetCentre(), Pt(20, 10));
  EXPECT_EQ(ellipse->GetRadii(), Pt(20, 10));
  EXPECT_EQ(ellipse->GetPenModel().width, 3);
  EXPECT_EQ(ellipse->GetFillModel().value, RGB(7, 8, 9));
  EXPECT_EQ(ellipse->GetInfoField(0).str(), "Well");
  EXPECT_EQ(ellipse->GetDatum(), Pt(20, 10));
  EXPECT_EQ(ellipse->GetAttachedLabel(), label);
  EXPECT_EQ(circle->GetAttachedLabel(), nullptr);
  delete ellipse->DetachAreaLabel();

  // In proportion the defining points are mapped once.
  auto uniform = MakeCircle(CKVCircle::methodCentreRadius, {Pt(10, 10), Pt(20, 10)});
  CKVShape* none = nullptr;
  uniform->Resize(LongRect(Fixed(0), Fixed(0), Fixed(20), Fixed(20)), LongRect(Fixed(0), Fixed(0), Fixed(40), Fixed(40)),
                  none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(uniform->GetCentre(), Pt(20, 20));
  EXPECT_EQ(uniform->GetRadii().x, Fixed(20));
}

TEST_F(EllipseCircleTest, TheCirclesRecordNamesItsMethodAndPoints) {
  auto three = MakeCircle(CKVCircle::methodThreePoints, {Pt(0, 0), Pt(10, 10), Pt(20, 0)});
  const Bytes record = KvdRecordOf(*three);
  ASSERT_EQ(record.size(), 90u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x14}));
  EXPECT_EQ(KvdBytes(record, 44, 4), (Bytes{0x02, 0x00, 0x00, 0x81}));
  EXPECT_EQ(KvdBytes(record, 48, 8), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}));
  EXPECT_EQ(KvdBytes(record, 56, 4), (Bytes{0x00, 0x0A, 0x00, 0x00}));
  for (std::size_t at : {60u, 70u, 80u}) EXPECT_EQ(KvdBytes(record, at, 2), (Bytes{0x00, 0x81})) << at;
  EXPECT_EQ(KvdBytes(record, 70, 10), (Bytes{0x00, 0x81, 0x00, 0x0A, 0, 0, 0x00, 0x0A, 0, 0}));

  // Centre and radius: code 0, the point on the circle first, the rest empty.
  const Bytes centred = KvdRecordOf(*MakeCircle(CKVCircle::methodCentreRadius, {Pt(1, 2), Pt(5, 2)}));
  EXPECT_EQ(KvdBytes(centred, 44, 1), (Bytes{0x00}));
  EXPECT_EQ(KvdBytes(centred, 60, 10), (Bytes{0x00, 0x81, 0x00, 0x02, 0, 0, 0x00, 0x05, 0, 0}));
  EXPECT_EQ(KvdBytes(centred, 70, 20), Bytes(20, 0));
  EXPECT_EQ(KvdBytes(KvdRecordOf(*MakeCircle(CKVCircle::methodDiameter, {Pt(1, 2), Pt(5, 2)})), 44, 1), (Bytes{0x01}));
}

TEST_F(EllipseCircleTest, OnlyACentreAndRadiusCircleOffersItsCentreForLinks) {
  for (const LONG method : {CKVCircle::methodDiameter, CKVCircle::methodCentreRadius, CKVCircle::methodThreePoints}) {
    SCOPED_TRACE(method);
    auto circle = MakeCircle(method, {Pt(20, 20), Pt(40, 20), Pt(20, 40)});
    CUIntArray handles;
    CObArray shapes;
    for (const POINT p : {POINT{20, 20}, POINT{40, 20}, POINT{20, 40}})
      circle->CollectLinkablePoint(handles, shapes, p, view->GetMapper());
    ASSERT_EQ(handles.GetSize(), method == CKVCircle::methodCentreRadius ? 1 : 0);
    if (handles.GetSize()) {
      EXPECT_EQ(handles[0], 0u);
    }
  }
}

TEST_F(EllipseCircleTest, TheBandShowsTheCircleWithItsDefiningLines) {
  auto circle = MakeCircle(CKVCircle::methodCentreRadius, {Pt(50, 50), Pt(70, 50)});
  std::unique_ptr<CTrackContext> context(circle->CreateTrackContext(1, nullptr, view->GetMapper()));
  context->m_pView = view.get();
  circle->TrackUpdate(Fixed(50), Fixed(80), context.get());
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { circle->TrackDraw(&dc, context.get()); }), DrawnCalls([](CDrawContext& dc) {
              dc.Ellipse(Pt(50, 50), Pt(30, 30), Fixed());
              dc.Line(Pt(50, 50), Pt(50, 80), 0, 0, 0);
            }));
  view->calls.clear();
  circle->TrackReport(context.get());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"UpdateShowSize(0,4," + std::to_string(Fixed(30).Raw()) + ")"}));

  // Three points dragged into a line draw nothing and are not applied.
  auto three = MakeCircle(CKVCircle::methodThreePoints, {Pt(0, 0), Pt(10, 10), Pt(20, 0)});
  std::unique_ptr<CTrackContext> flat(three->CreateTrackContext(1, nullptr, view->GetMapper()));
  three->TrackUpdate(Fixed(10), Fixed(0), flat.get());
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { three->TrackDraw(&dc, flat.get()); }), DrawnCalls([](CDrawContext&) {}));
  three->TrackApply(flat.get());
  EXPECT_EQ(three->GetShapePoint(1), Pt(10, 10));
}

TEST_F(EllipseCircleTest, ACircleMethodOutsideTheThreeIsRefused) {
  auto circle = MakeCircle(CKVCircle::methodCentreRadius, {Pt(1, 2), Pt(3, 4)});
  Bytes bytes = StoreBytes([&](CArchive& ar) { ar << circle.get(); });
  // The method comes before the two points.
  const std::size_t method = bytes.size() - 16 - 4;
  ASSERT_EQ(bytes[method], 1);
  bytes[method] = 3;
  EXPECT_EQ(ArchiveCause([&] {
              CObject* read = nullptr;
              LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); });
              delete read;
            }),
            CArchiveException::badIndex);
}

}  // namespace
