// The shape base class: construction, the stored form, cloning, information strings, the
// area label, and the slots whose defaults belong to the patterns and the other file writers
// (they answer "nothing" until those arrive).

#include "shapes/KVShape.h"

#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "dimensions/KVDimStr.h"

IMPLEMENT_SERIAL(CKVShape, CObject, 1)

CKVShape::CKVShape() = default;

CKVShape::~CKVShape() = default;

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

void CKVShape::UpdateMeasureLabel(CShapeView*) {}

void CKVShape::DeleteAreaLabel(CShapeView*) {}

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
