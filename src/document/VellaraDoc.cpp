#include "document/VellaraDoc.h"

#include "document/Hints.h"
#include "document/Layer.h"
#include "document/Report.h"
#include "document/SavedView.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "shapes/KVShape.h"

IMPLEMENT_DYNCREATE(CVellaraDoc, CVersionDoc)

CVellaraDoc::CVellaraDoc() {
  m_nPatternCount = kStandardPatterns;
  m_nGradientCount = kStandardGradients;
}

CVellaraDoc::~CVellaraDoc() { DeleteContents(); }

void CVellaraDoc::DeleteAllLayers() {
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
    CLayer* layer = m_layers[i];
    // Links first, so that no shape going leaves a link behind; shapes back to front.
    layer->m_links.DeleteAll();
    for (INT_PTR j = layer->m_shapes.GetSize() - 1; j >= 0; --j) delete layer->m_shapes[j];
    layer->m_shapes.RemoveAll();
    delete layer;
  }
  m_layers.RemoveAll();
  m_nActiveLayer = -1;
}

void CVellaraDoc::DeleteContents() {
  DeleteAllLayers();
  for (INT_PTR i = 0; i < m_savedViews.GetSize(); ++i) delete m_savedViews[i];
  m_savedViews.RemoveAll();
  for (INT_PTR i = 0; i < m_reports.GetSize(); ++i) delete m_reports[i];
  m_reports.RemoveAll();
  m_pCurrentReport = nullptr;
  m_palette.DeleteObject();
}

void CVellaraDoc::ResetUnitFormatter() {
  m_dimUnit.Set(static_cast<SHORT>(m_nUnitsCode), m_bHideMetricUnits, static_cast<SHORT>(m_nPlaces), m_nResolution,
                static_cast<SHORT>(m_angleSnap.m_nAngularUnits), static_cast<SHORT>(m_nAnglePlaces));
}

LongRatio CVellaraDoc::GetScale(int index) const {
  // The English and metric scale tables come with the units and scales; until then a table
  // scale counts as full size.
  return index < 0 ? m_customScale : LongRatio{1, 1};
}

int CVellaraDoc::GetActiveLayerScaleIndex() const {
  const CLayer* layer = GetActiveLayer();
  return layer ? layer->m_nScaleIndex : m_nDefaultScaleIndex;
}

void CVellaraDoc::GetActiveLayerScale(LongRatio& scale) const { scale = GetScale(GetActiveLayerScaleIndex()); }

const CDimUnit& CVellaraDoc::GetDimUnit() {
  m_dimUnit.m_scaleIndex = GetActiveLayerScaleIndex();
  return m_dimUnit;
}

bool CVellaraDoc::ActiveLayerContainsShape(CKVShape* shape) {
  CLayer* layer = GetActiveLayer();
  return layer && layer->ContainsShape(shape);
}

CLayer* CVellaraDoc::ActiveLayerOrThrow() const {
  CLayer* layer = GetActiveLayer();
  if (!layer) AfxThrowInvalidArgException();
  return layer;
}

void CVellaraDoc::AddShape(CKVShape* shape, CKVShape* replaced) {
  CLayer* layer = ActiveLayerOrThrow();
  if (!replaced) {
    layer->m_shapes.InsertAt(0, shape);
  } else {
    UpdateAllViews(nullptr, HINT_SHAPE, replaced);
    // A shape to replace that is not the layer's leaves the new one frontmost, still owned.
    if (!layer->ReplaceShape(replaced, shape)) layer->m_shapes.InsertAt(0, shape);
  }
  UpdateAllViews(nullptr, HINT_SHAPE, shape);
  SetModifiedFlag(TRUE);
}

void CVellaraDoc::DeleteShape(CKVShape* shape) {
  CLayer* layer = GetActiveLayer();
  const int at = layer ? layer->FindShape(shape) : -1;
  if (at >= 0) {
    shape->RemoveLinks(&layer->m_links);
    layer->m_shapes.RemoveAt(at);
    delete shape;
  }
  SetModifiedFlag(TRUE);
}

CVellaraDoc* GetActiveDrawingDocument() {
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (!frame) return nullptr;
  CView* view = nullptr;
  if (auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame)) {
    if (CMDIChildWnd* child = mdi->MDIGetActive()) view = child->GetActiveView();
  } else {
    view = frame->GetActiveView();
  }
  return view ? DYNAMIC_DOWNCAST(CVellaraDoc, view->GetDocument()) : nullptr;
}
