// Select Special: the shapes of the active layer that match the criteria of its dialog.

#include <unordered_set>

#include "dimensions/KVAngularDim.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "tools/SelectSpecialDlg.h"
#include "view/VellaraView.h"

namespace {

// Exactly of the class, or of it or a class derived from it.
bool Is(const CKVShape* shape, CRuntimeClass* kind) { return shape->GetRuntimeClass() == kind; }
bool KindOf(const CKVShape* shape, CRuntimeClass* kind) { return shape->IsKindOf(kind) != FALSE; }

// The cast is unchecked: callers must first make sure that the shape is a CKVPolygonShape.
LONG PolygonKind(const CKVShape* shape) { return static_cast<const CKVPolygonShape*>(shape)->GetPolygonKind(); }

// Kind 0 accepts each shape, and an unknown kind or sub-kind accepts none. For kinds 2 and 3, sub
// 0 stands for the whole family and tests with KindOf, which lets derived classes in; most of the
// single entries use Is, so that a derived class is not taken for its base.
bool KindMatches(const CKVShape* shape, int kind, int sub) {
  switch (kind) {
    case 0: return true;
    case 1: return KindOf(shape, RUNTIME_CLASS(CKVText));
    case 2:
      switch (sub) {
        case 0:
          return KindOf(shape, RUNTIME_CLASS(CKVLineShape)) || KindOf(shape, RUNTIME_CLASS(CKVRectangle)) || KindOf(shape, RUNTIME_CLASS(CKVCircle)) ||
                 KindOf(shape, RUNTIME_CLASS(CKVArcShape)) || KindOf(shape, RUNTIME_CLASS(CKVPolygonShape));
        case 1: return Is(shape, RUNTIME_CLASS(CKVLineShape));
        case 2: return Is(shape, RUNTIME_CLASS(CKVRectangle));
        case 3: return Is(shape, RUNTIME_CLASS(CKVRndRectangle));
        case 4: return Is(shape, RUNTIME_CLASS(CKVCircle));
        // Entries 5 and 6 split one class by its method. The class test has to come first, because
        // the cast after it is valid only for a CKVArcShape.
        case 5: return Is(shape, RUNTIME_CLASS(CKVArcShape)) && static_cast<const CKVArcShape*>(shape)->GetMethod() != CKVArcShape::methodElliptical;
        case 6: return Is(shape, RUNTIME_CLASS(CKVArcShape)) && static_cast<const CKVArcShape*>(shape)->GetMethod() == CKVArcShape::methodElliptical;
        case 7: return Is(shape, RUNTIME_CLASS(CKVEllipse));
        case 8: return Is(shape, RUNTIME_CLASS(CKVBezierShape));
        case 9: {
          // Unlike its neighbours this entry accepts classes derived from the polygon too, and
          // decides by the curve kind alone, open or closed.
          if (!KindOf(shape, RUNTIME_CLASS(CKVPolygonShape))) return false;
          const LONG k = PolygonKind(shape);
          return k == CKVPolygonShape::kindSmoothed || k == CKVPolygonShape::kindSpline || k == CKVPolygonShape::kindCubic;
        }
        case 10: return Is(shape, RUNTIME_CLASS(CKVPolygonShape)) && PolygonKind(shape) == CKVPolygonShape::kindPolygon && shape->IsClosed();
        case 11:
          // A freehand shape belongs here whether it is closed or not, while a plain polygon only
          // when it is open; closed ones fall under entry 10.
          return Is(shape, RUNTIME_CLASS(CKVPolygonShape)) && (PolygonKind(shape) == CKVPolygonShape::kindFreehand ||
                                                (PolygonKind(shape) == CKVPolygonShape::kindPolygon && !shape->IsClosed()));
        case 12: return Is(shape, RUNTIME_CLASS(CKVParallelLine));
        case 13: return Is(shape, RUNTIME_CLASS(CKVParallelPolygon)) && shape->IsClosed();
        case 14: return Is(shape, RUNTIME_CLASS(CKVParallelPolygon)) && !shape->IsClosed();
        default: return false;
      }
    case 3:
      switch (sub) {
        case 0: return KindOf(shape, RUNTIME_CLASS(CKVAssocDim));
        case 1:
        case 2:
        case 3:
        // The four line entries follow the order of the dimension's own kinds, shifted by one: sub
        // 1 asks for kind 0, sub 4 for kind 3.
        case 4: return Is(shape, RUNTIME_CLASS(CKVLineDim)) && static_cast<const CKVLineDim*>(shape)->GetKind() == sub - 1;
        case 5: return Is(shape, RUNTIME_CLASS(CKVRadialDim)) && static_cast<const CKVRadialDim*>(shape)->IsDiameter();
        case 6: return Is(shape, RUNTIME_CLASS(CKVRadialDim)) && !static_cast<const CKVRadialDim*>(shape)->IsDiameter();
        case 7: return Is(shape, RUNTIME_CLASS(CKVCenterDim));
        case 8: return Is(shape, RUNTIME_CLASS(CKVAngularDim));
        default: return false;
      }
    default: return false;
  }
}

// A pen or fill of kind 0 (none) passes a negative choice; a colour the palette entry chosen
// in colour mode; a pattern the packed item chosen in pattern mode.
bool PaintMatches(BYTE kind, DWORD value, int choiceKind, int index) {
  // Example: with index 5, a colour passes in mode 0 when its value is 0x1000005, and a pattern
  // passes in mode 1 when its value is 5. A kind other than 0, 1 or 2 never matches.
  if (kind == 0) return index < 0;
  if (kind == 1) return choiceKind == 0 && value == static_cast<DWORD>(index) + 0x1000000u;
  if (kind == 2) return choiceKind == 1 && value == static_cast<DWORD>(index);
  return false;
}

// The criteria are joined by and: the first one that fails rejects the shape, and a criterion that
// is switched off is not looked at. With only the object kind set, each shape of that kind passes,
// apart from texts while they are hidden.
bool ShapePassesSelectSpecial(const CKVShape* shape, const SelectSpecialCriteria& c, bool hideText) {
  if (!KindMatches(shape, c.objectKind, c.subKind)) return false;
  if (hideText && KindOf(shape, RUNTIME_CLASS(CKVText))) return false;
  const bool group = KindOf(shape, RUNTIME_CLASS(CKVGroupShape));
  const bool anyAttribute = c.usePen || c.usePenWidth || c.useLineStyle || c.useFill;
  // A group is refused as soon as a pen or fill criterion is set, whatever its members look like;
  // it can still be found by kind 0 and by its info fields.
  if (group && anyAttribute) return false;
  if (c.usePen || c.usePenWidth || c.useLineStyle) {
    const PenModel& pen = shape->GetPenModel();
    if (c.usePen && !PaintMatches(pen.kind, pen.color, c.penKind, c.penIndex)) return false;
    if (c.usePenWidth && pen.width != c.penWidth) return false;
    if (c.useLineStyle && pen.GetDashStyle() != c.lineStyle) return false;
  }
  if (c.useFill) {
    const FillModel& fill = shape->GetFillModel();
    if (!PaintMatches(fill.kind, fill.value, c.fillKind, c.fillIndex)) return false;
  }
  // Each info field in use must equal the text asked for as a whole; a part of it is not enough.
  for (int i = 0; i < kInfoFieldCount; ++i)
    if (c.useInfo[i] && shape->GetInfoField(i) != c.infoTexts[i]) return false;
  return true;
}

}  // namespace

// Replaces the selection instead of adding to it. The old one is gone before the search starts, so
// a search without a match ends with a beep and nothing selected. The undo step is saved first,
// while the old selection still stands.
void CVellaraView::SelectSpecial(const SelectSpecialCriteria& criteria) {
  CVellaraDoc* doc = GetDocument();
  SaveUndo(0);
  DeselectAll();
  CLayer* layer = doc->GetActiveLayer();
  // An area label can match by itself and also come along with its shape. The set keeps it from
  // being listed twice, whichever way it is met first.
  std::unordered_set<const CKVShape*> added;
  const auto append = [&](CKVShape* shape) {
    if (!added.insert(shape).second) return;
    selection.AddTail(shape);
  };
  if (layer) {
    const CKVShapeArray& shapes = layer->m_shapes;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
      CKVShape* shape = shapes[i];
      if (!ShapePassesSelectSpecial(shape, criteria, doc->m_bHideText)) continue;
      append(shape);
      // The label comes along without being tested against the criteria itself.
      if (CKVShape* label = shape->GetAreaLabel()) append(label);
    }
  }
  if (selection.IsEmpty()) {
    ::MessageBeep(MB_ICONERROR);
    return;
  }
  // One repaint for the lot, as Select All does.
  if (m_hWnd) Invalidate(TRUE);
  ResetMoveStep();
  SendFillToAttributePane();
}

void CVellaraView::OnEditSelectSpecial() {
  // Text editing is ended before the dialog opens, so it is closed even if the dialog is
  // cancelled; the selection changes only after OK.
  EndTextEditing();
  CSelectSpecialDlg dialog(GetDocument(), this);
  if (dialog.DoModal() != IDOK) return;
  SelectSpecial(dialog.criteria);
}
