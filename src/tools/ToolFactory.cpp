/*
 * Turns a tool or command id into a newly made sketcher, filled from the edge, shape, point and
 * options in SketcherArgs. Factories form a chain: the constructor puts this one in front of the
 * factory installed before, and an id without a case here is passed on to that one. A case that
 * lacks the edge or shape it needs returns null at once and does not ask the fallback, so callers
 * must be ready for null. The sketcher belongs to the caller.
 */
#include "tools/ToolFactory.h"

#include "geometry/GeometryUtils.h"
#include "shapes/Edge.h"
#include "shapes/KVShape.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVCircle.h"
#include "tools/CurveSketchers.h"
#include "tools/DimSketchers.h"
#include "tools/ParallelSketchers.h"
#include "tools/RotateSketcher.h"
#include "tools/TextSketcher.h"
#include "tools/TrimContexts.h"
#include "tools/Sketcher.h"
#include "tools/ZoomSketchers.h"

// The initializer list reads the current factory before the body installs this one. The other way
// round the factory would be its own fallback, and an id without a case would recurse without end.
CSketcherFactory::CSketcherFactory() : m_fallback(GetViewToolFactory()) { SetViewToolFactory(this); }

CSketcherFactory::~CSketcherFactory() {
  // A factory installed after this one stays in place; the old one comes back only while this one
  // is still current. The fallback is borrowed and is not deleted here.
  if (GetViewToolFactory() == this) SetViewToolFactory(m_fallback);
}

std::unique_ptr<CViewSketcher> CSketcherFactory::CreateSketcher(UINT toolId, const SketcherArgs& args) {
  static constexpr int kConstrainedSteps[] = {90, 45, 30, 15, 5};
  switch (toolId) {
    case 41004:
      return std::make_unique<CLineSketcher>();
    case 41005: case 41006: case 41007: case 41008: case 41009:
      // The id's offset indexes the table, so the table must keep the order of the ids: 41007
      // gives index 2, a step of 30.
      return std::make_unique<CConstrLineSketcher>(kConstrainedSteps[toolId - 41005]);
    case 41010:
      return args.edge ? std::make_unique<CSpecialLineSketcher>(args.edge, CSpecialLineSketcher::kindProject) : nullptr;
    case 41011:
      return args.edge ? std::make_unique<CSpecialLineSketcher>(args.edge->GetMidpoint()) : nullptr;
    case 41012: {
      if (!args.edge) return nullptr;
      const LongPoint a = args.edge->m_ptStart, b = args.edge->m_ptEnd;
      // Squared lengths order the same way as lengths, so no root is needed. At equal distances
      // the start point wins.
      const bool nearerStart = VectorLengthSquared(a - args.point) <= VectorLengthSquared(b - args.point);
      return std::make_unique<CSpecialLineSketcher>(nearerStart ? a : b);
    }
    case 41013: {
      if (!args.shape) return nullptr;
      if (args.shape->IsRadial()) return std::make_unique<CSpecialLineSketcher>(args.shape->GetCentre());
      // A shape that is not radial is represented by the middle of its extent. Half the width is
      // added to the left edge, so left + right is never formed: edges 10 and 30 give 10 + 10 =
      // 20.
      const LongRect& e = args.shape->GetExtent();
      return std::make_unique<CSpecialLineSketcher>(LongPoint(e.left + ((e.right - e.left) >> 1), e.top + ((e.bottom - e.top) >> 1)));
    }
    case 41014:
      return args.shape ? std::make_unique<CSpecialLineSketcher>(args.shape->GetCentre(), args.shape->GetRadii().x) : nullptr;
    case 41015:
      return args.shape ? std::make_unique<CTangentLineSketcher>(args.shape) : nullptr;
    case 41016:
      return args.edge ? std::make_unique<CSpecialLineSketcher>(args.edge, CSpecialLineSketcher::kindParallel) : nullptr;
    case 41164:
      return std::make_unique<CDistributeSketcher>(args.alt);
    case 41017:
      return std::make_unique<CRectSketcher>(1);
    case 41018:
      return std::make_unique<CRectSketcher>(0);
    case 41019: case 41020: case 41021: case 41022:
      // The four ids pass 0 to 3 in id order.
      return std::make_unique<CRegPolySketcher>(static_cast<int>(toolId - 41019), 0);
    case 41023: case 41024: case 41025:
      // This row counts down, unlike its neighbours: 41023 passes 2 and 41025 passes 0.
      return std::make_unique<CRndRectSketcher>(static_cast<int>(41025 - toolId));
    case 41026: case 41027: case 41028:
      return std::make_unique<CCircleSketcher>(static_cast<int>(toolId - 41026));
    case 41029:
      return std::make_unique<CEllipticSketcher>(1);
    case 41030:
      return std::make_unique<CEllipticSketcher>(0);
    case 41031: {
      // The cast gives null both for a missing shape and for one that is not a circle, so one test
      // covers the two cases.
      auto* circle = dynamic_cast<CKVCircle*>(args.shape);
      return circle ? std::make_unique<COffsetCircleSketcher>(circle) : nullptr;
    }
    case 41032:
      return std::make_unique<CArcSketcher>(CKVArcShape::methodRadius);
    case 41033:
      return std::make_unique<CArcSketcher>(CKVArcShape::methodThreePoints);
    case 41034:
      return std::make_unique<CArcSketcher>(CKVArcShape::methodElliptical);
    case 41035: {
      // An elliptical arc has no concentric copy.
      auto* arc = dynamic_cast<CKVArcShape*>(args.shape);
      return arc && arc->GetMethod() != CKVArcShape::methodElliptical ? std::make_unique<COffsetArcSketcher>(arc) : nullptr;
    }
    case 41038: case 41039:
      return std::make_unique<CFreehandSketcher>(static_cast<int>(toolId - 41038));
    case 41040:
      return std::make_unique<CBezierSketcher>();
    case 41041:
      return std::make_unique<CCubicSketcher>();
    case 41036:
      return std::make_unique<CPolySketcher>(true);
    case 41037:
      return std::make_unique<CPolySketcher>(false);
    case 41047: case 41048:
      return std::make_unique<CStarSketcher>(static_cast<int>(toolId - 41047), 0, -1);
    case 41042:
      return std::make_unique<CParallelLineSketcher>();
    case 41043: case 41044:
      return std::make_unique<CParallelPolySketcher>(toolId == 41044);
    case 41045: case 41046:
      // Both are needed: the straight edge supplies the two end points, and the shape is handed
      // over with them.
      if (!args.edge || !args.shape || args.edge->m_nKind != CEdge::kindLine) return nullptr;
      return std::make_unique<CExtrudeSketcher>(toolId == 41046, args.edge->m_ptStart, args.edge->m_ptEnd, args.shape);
    case 41104: case 41105: case 41106:
      // These three ids pass 0, 1 and 2 and start without an edge; 41107 below passes 3 to the
      // same class and needs a straight edge.
      return std::make_unique<CLineDimSketcher>(args.chainMode, static_cast<int>(toolId - 41104), nullptr);
    case 41107:
      if (!args.edge || args.edge->m_nKind != CEdge::kindLine) return nullptr;
      return std::make_unique<CLineDimSketcher>(args.chainMode, 3, args.edge);
    case 41108: case 41109:
      return args.shape && args.shape->IsRadial() ? std::make_unique<CRadialDimSketcher>(args.shape, toolId == 41108)
                                                  : nullptr;
    case 41111:
      if (!args.edge || args.edge->m_nKind != CEdge::kindLine) return nullptr;
      return std::make_unique<CAngularDimSketcher>(args.edge);
    case 41154: case 41158:
      return std::make_unique<CRefLineSketcher>();
    case kReleaseSketcher:
      return std::make_unique<CSketcher>();
    case 41001:
      // A null pointer stands for no pivot, which keeps a pivot at the origin distinct from none
      // at all.
      return std::make_unique<CRotateSketcher>(args.angle, args.alt, args.hasPivot ? &args.pivot : nullptr);
    case 41052:
      return std::make_unique<CTextSketcher>();
    case 41103:
      return std::make_unique<CZoomSketcher>();
    case kZoomInSketcher:
      return std::make_unique<CZoomInSketcher>(args.exponentStep);
    case kOriginSketcher:
      return std::make_unique<COriginSketcher>();
    case ID_EDIT_CIRCULAR_DUPLICATE: case ID_ARRANGE_ROTATE_OPTIONS:
      return std::make_unique<CRefPointSketcher>();
    default:
      // The arguments go on unchanged. With no earlier factory an unknown id gives null.
      return m_fallback ? m_fallback->CreateSketcher(toolId, args) : nullptr;
  }
}
