// The shape base class: construction, the stored form, cloning, information strings, the
// area label, and the slots whose defaults belong to the patterns and the other file writers
// (they answer "nothing" until those arrive).

#include "shapes/KVShape.h"

#include "dimensions/DimUnit.h"
#include "dimensions/KVDimStr.h"
#include "platform/afx/PaintDC.h"
#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "render/DrawContext.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVShape, CObject, 1)

CKVShape::CKVShape() = default;

CKVShape::~CKVShape() {
  // The label stays in its layer; it must not point at a deleted shape.
  if (m_pAreaLabel && m_pAreaLabel->m_pOwner == this) m_pAreaLabel->m_pOwner = nullptr;
}

void CKVShape::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WritePenModel(ar, m_pen);
    ar << m_rotation.Raw() << m_nDatumIndex << m_ptDatum;
    ar << m_rcExtent.left.Raw() << m_rcExtent.top.Raw() << m_rcExtent.right.Raw() << m_rcExtent.bottom.Raw();
    ar << static_cast<BYTE>(m_bLocked ? 1 : 0);
    for (const CString& field : m_strInfo) ar << field;
    ar << static_cast<const CObject*>(m_pAreaLabel);
    return;
  }
  ReadPenModel(ar, m_pen);
  std::int32_t rotation = 0, left = 0, top = 0, right = 0, bottom = 0;
  ar >> rotation >> m_nDatumIndex >> m_ptDatum >> left >> top >> right >> bottom;
  m_rotation = Fixed::FromRaw(rotation);
  m_rcExtent = LongRect::FromRaw(left, top, right, bottom);
  BYTE locked = 0;
  ar >> locked;
  m_bLocked = locked == 1;
  for (CString& field : m_strInfo) ar >> field;
  m_pAreaLabel = static_cast<CKVDimStr*>(ar.ReadObject(RUNTIME_CLASS(CKVDimStr)));
}

CKVShape* CKVShape::Clone() const {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    ar.WriteObject(this);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 4096);
  CKVShape* copy = static_cast<CKVShape*>(ar.ReadObject(RUNTIME_CLASS(CKVShape)));
  ar.Close();
  return copy;
}

CArchive& operator>>(CArchive& ar, CKVShape*& shape) {
  shape = static_cast<CKVShape*>(ar.ReadObject(RUNTIME_CLASS(CKVShape)));
  return ar;
}

// ---- information strings ----

void CKVShape::GetInfoFields(CString& f1, CString& f2, CString& f3, CString& f4, CString& f5) const {
  f1 = m_strInfo[0];
  f2 = m_strInfo[1];
  f3 = m_strInfo[2];
  f4 = m_strInfo[3];
  f5 = m_strInfo[4];
}

void CKVShape::GetInfoFieldArray(CStringArray& fields) const {
  fields.SetSize(kInfoFields);
  for (int i = 0; i < kInfoFields; ++i) fields[i] = m_strInfo[i];
}

void CKVShape::SetInfoFields(const CString& f1, const CString& f2, const CString& f3, const CString& f4,
                             const CString& f5) {
  m_strInfo[0] = f1;
  m_strInfo[1] = f2;
  m_strInfo[2] = f3;
  m_strInfo[3] = f4;
  m_strInfo[4] = f5;
}

void CKVShape::SetInfoFieldArray(const CStringArray& fields) {
  for (int i = 0; i < kInfoFields; ++i) m_strInfo[i] = i < fields.GetSize() ? fields[i] : CString();
}

// ---- the area label ----

void CKVShape::SetAreaLabel(CKVDimStr* label) {
  if (m_pAreaLabel && m_pAreaLabel != label) delete m_pAreaLabel;
  m_pAreaLabel = label;
  if (label) label->m_pOwner = this;
}

void CKVShape::DestroyAreaLabel() {
  delete m_pAreaLabel;
  m_pAreaLabel = nullptr;
}

CKVDimStr* CKVShape::DetachAreaLabel() {
  CKVDimStr* label = m_pAreaLabel;
  m_pAreaLabel = nullptr;
  return label;
}

bool CKVShape::HasAreaLabel() const { return CanHaveArea() && m_pAreaLabel; }

CKVShape* CKVShape::GetAreaLabel() const { return m_pAreaLabel && m_pAreaLabel->m_bAttached ? m_pAreaLabel : nullptr; }

namespace {

// A drawing context on the view window, prepared as the view paints.
struct ViewDrawContext {
  explicit ViewDrawContext(CShapeView* view)
      : dc(view->GetViewWnd()), draw((view->PrepareViewDC(&dc), &dc), view->GetMapper(), view->GetRenderDocument(),
                                     nullptr) {}
  CClientDC dc;
  CDrawContext draw;
};

CString AreaText(CKVShape& shape, CShapeDocument& doc) {
  LongRatio scale{1, 1};
  doc.GetActiveLayerScale(scale);
  return doc.GetDimUnit().FormatArea(shape.GetArea(scale));
}

}  // namespace

void CKVShape::ShowAreaLabel(bool show, CShapeView* view) {
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  if (!doc) return;
  CKVDimStr* attached = m_pAreaLabel && m_pAreaLabel->m_bAttached ? m_pAreaLabel : nullptr;
  if (!show) {
    if (!attached) return;
    view->DeselectShape(attached, false);
    view->InvalidateShape(attached, false);
    m_pAreaLabel = nullptr;
    doc->DeleteShape(attached);
    return;
  }
  if (attached) return;
  auto* label = new CKVArea(true, this);
  m_pAreaLabel = label;
  {
    ViewDrawContext context(view);
    label->SetStrings(&context.draw, AreaText(*this, *doc), "", "");
    label->SetPenModel(m_pen);
    label->SetFillModelRaw(GetFillModel());
    // Mask 0 takes no attribute: the box is only laid out again.
    label->ApplyTextParams(doc->GetDefaultTextParams(), 0, &context.draw);
    label->SetShapePoint(0, LongPoint(m_rcExtent.left + ((m_rcExtent.right - m_rcExtent.left) >> 1),
                                      m_rcExtent.top + ((m_rcExtent.bottom - m_rcExtent.top) >> 1)));
    label->UpdateExtent();
    label->SetDatumIndex(datumCentre);
  }
  doc->AddShape(label, nullptr);
  view->SelectShape(label, true, false);
}

void CKVShape::UpdateMeasureLabel(CShapeView* view) {
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  CKVDimStr* label = m_pAreaLabel && m_pAreaLabel->m_bAttached ? m_pAreaLabel : nullptr;
  if (!doc || !label || !CanHaveArea()) return;
  const CString text = AreaText(*this, *doc);
  view->InvalidateShape(label, false);
  {
    ViewDrawContext context(view);
    label->SetStrings(&context.draw, text, "", "");
  }
  label->UpdateExtent();
  view->InvalidateShape(label, false);
}

void CKVShape::DeleteAreaLabel(CShapeView* view) {
  if (CanHaveArea()) ShowAreaLabel(false, view);
}

// ---- the other drawing formats ----

int CKVShape::WriteNative(CMacDocConverter*) { return 0; }
int CKVShape::ToKV60Record(formatKV60::write_context*) { return 0; }
int CKVShape::ToKV70Record(formatKV70::write_context*) { return 0; }
int CKVShape::CountShapes() const { return 1; }

// ---- patterns between documents ----

void CKVShape::ResolvePaletteColours(CRenderDocument*, bool) {}
void CKVShape::MarkUsedPatterns(CRenderDocument*, int[]) {}
void CKVShape::RemapPatterns(CRenderDocument*, const int[]) {}
void CKVShape::ApplyPackedPatterns(CPackedItemList*, const int[]) {}
void CKVShape::PackPatterns(CPackedItemList*, CRenderDocument*, int[]) {}
void CKVShape::UnpackPatterns(CRenderDocument*, CPackedItemList*) {}
