// The shape base class: construction, the stored form, cloning, information strings, the
// area label, and the slots whose defaults belong to the patterns and the other file writers
// (they answer "nothing" until those arrive).

#include "shapes/KVShape.h"

#include <unordered_map>
#include <vector>

#include "dimensions/DimUnit.h"
#include "dimensions/KVDimStr.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "render/DIBSection.h"
#include "render/DrawContext.h"
#include "shapes/KVGroupShape.h"
#include "shapes/ShapeView.h"
#include "shapes/ViewDrawContext.h"

IMPLEMENT_SERIAL(CKVShape, CObject, 1)

CKVShape::CKVShape() = default;

namespace {

// Who points at whom between shapes and labels, where the two do not point at each other: a
// shape whose label names it as its owner, the usual pair, is found through the two pointers
// alone. So a well-formed drawing keeps both maps empty.
struct LabelLinks {
  std::unordered_multimap<const CKVDimStr*, CKVShape*> holders;  // label -> shapes pointing at it
  std::unordered_multimap<const CKVShape*, CKVDimStr*> owned;    // shape -> labels naming it
};

LabelLinks& Links() {
  static LabelLinks links;
  return links;
}

template <class Map, class Key, class Value>
void EraseOne(Map& map, const Key& key, Value value) {
  if (map.empty()) return;
  auto [at, end] = map.equal_range(key);
  for (; at != end; ++at)
    if (at->second == value) {
      map.erase(at);
      return;
    }
}

template <class Map, class Key>
auto ValuesOf(Map& map, const Key& key) {
  std::vector<typename Map::mapped_type> values;
  auto [at, end] = map.equal_range(key);
  for (; at != end; ++at) values.push_back(at->second);
  return values;
}

}  // namespace

void CKVShape::ForgetPair(CKVShape* shape, CKVDimStr* label) {
  shape->m_pAreaLabel = nullptr;
  label->m_pOwner = nullptr;
}

CKVShape::~CKVShape() {
  if (m_nIndexNumber) IndexedShapeGone();
  // The label stays in its layer, without an owner.
  if (m_pAreaLabel && m_pAreaLabel->m_pOwner == this)
    ForgetPair(this, m_pAreaLabel);
  else
    AssignAreaLabel(nullptr);
  if (!Links().owned.empty())
    for (CKVDimStr* label : ValuesOf(Links().owned, this)) label->SetOwner(nullptr);
  // A group member that goes leaves its group.
  CKVGroupShape::MemberDestroyed(this);
}

void CKVShape::AssignAreaLabel(CKVDimStr* label) {
  if (label == m_pAreaLabel) return;
  if (CKVDimStr* old = m_pAreaLabel) {
    // The old label still names this shape: that link is one-sided from now on.
    if (old->m_pOwner == this)
      Links().owned.emplace(this, old);
    else
      EraseOne(Links().holders, old, this);
  }
  m_pAreaLabel = label;
  if (label) {
    if (label->m_pOwner == this)
      EraseOne(Links().owned, this, label);
    else
      Links().holders.emplace(label, this);
  }
}

void CKVShape::LabelOwnerChanged(CKVDimStr* label, CKVShape* from, CKVShape* to) {
  if (from) {
    // A shape that keeps pointing at the label holds it one-sidedly from now on.
    if (from->m_pAreaLabel == label)
      Links().holders.emplace(label, from);
    else
      EraseOne(Links().owned, from, label);
  }
  if (to) {
    if (to->m_pAreaLabel == label)
      EraseOne(Links().holders, label, to);
    else
      Links().owned.emplace(to, label);
  }
}

void CKVShape::LabelDestroyed(CKVDimStr* label) {
  if (CKVShape* owner = label->m_pOwner; owner && owner->m_pAreaLabel == label) ForgetPair(owner, label);
  if (!Links().holders.empty())
    for (CKVShape* holder : ValuesOf(Links().holders, label)) holder->AssignAreaLabel(nullptr);
}

void CKVShape::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Shapes are stored by the million: the record goes in whole where the buffer has room
    // for it, as the writes below would put it.
    std::size_t need = kPenModelRoom + 4 + 2 + 8 + 16 + 1 + sizeof(WORD);
    bool shortFields = true;
    for (const CString& field : m_strInfo) {
      shortFields = shortFields && field.GetLength() < 0xFF;
      need += 1 + static_cast<std::size_t>(field.GetLength());
    }
    BYTE* room = shortFields && m_pen.kind != PenModel::kindBitmap ? ar.StoreRoom(need) : nullptr;
    if (room) {
      room = StorePenModel(room, m_pen, StoresOpacity(ar));
      room = CArchive::Store(room, m_rotation.Raw());
      room = CArchive::Store(room, m_nDatumIndex);
      room = CArchive::Store(room, m_ptDatum.x.Raw());
      room = CArchive::Store(room, m_ptDatum.y.Raw());
      room = CArchive::Store(room, m_rcExtent.left.Raw());
      room = CArchive::Store(room, m_rcExtent.top.Raw());
      room = CArchive::Store(room, m_rcExtent.right.Raw());
      room = CArchive::Store(room, m_rcExtent.bottom.Raw());
      *room++ = static_cast<BYTE>(m_bLocked ? 1 : 0);
      for (const CString& field : m_strInfo) room = CArchive::StoreShortString(room, field);
      if (!m_pAreaLabel) room = CArchive::Store(room, CArchive::wNullTag);
      ar.StoreRoomUsed(room);
      if (m_pAreaLabel) ar << static_cast<const CObject*>(m_pAreaLabel);
      return;
    }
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
  SetCachedExtent(LongRect::FromRaw(left, top, right, bottom));
  BYTE locked = 0;
  ar >> locked;
  m_bLocked = locked == 1;
  for (int i = 0; i < kInfoFields; ++i) {
    CString field;
    ar >> field;
    m_strInfo.Set(i, field);
  }
  auto* label = static_cast<CKVDimStr*>(ar.ReadObject(RUNTIME_CLASS(CKVDimStr)));
  // A label is a shape of its own: one naming itself would go with every copy it labels.
  if (label == static_cast<CObject*>(this)) AfxThrowArchiveException(CArchiveException::badIndex);
  AssignAreaLabel(label);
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
  m_strInfo.Set(0, f1);
  m_strInfo.Set(1, f2);
  m_strInfo.Set(2, f3);
  m_strInfo.Set(3, f4);
  m_strInfo.Set(4, f5);
}

void CKVShape::SetInfoFieldArray(const CStringArray& fields) {
  for (int i = 0; i < kInfoFields; ++i) m_strInfo.Set(i, i < fields.GetSize() ? fields[i] : CString());
}

const CString* CShapeInfoFields::Unset() {
  static const CString unset[kCount];
  return unset;
}

void CShapeInfoFields::Set(int index, const CString& value) {
  if (!m_pFields) {
    if (value.IsEmpty()) return;
    m_pFields = std::make_unique<CString[]>(kCount);
  }
  m_pFields[index] = value;
}

// ---- the area label ----

void CKVShape::SetAreaLabel(CKVDimStr* label) {
  if (m_pAreaLabel && m_pAreaLabel != label) delete m_pAreaLabel;
  AssignAreaLabel(label);
  if (label) label->SetOwner(this);
}

void CKVShape::DestroyAreaLabel() {
  delete m_pAreaLabel;  // its going clears the pointer
}

CKVDimStr* CKVShape::DetachAreaLabel() {
  CKVDimStr* label = m_pAreaLabel;
  AssignAreaLabel(nullptr);
  return label;
}

bool CKVShape::HasAreaLabel() const { return CanHaveArea() && m_pAreaLabel; }

CKVShape* CKVShape::GetOwnedPart() const { return nullptr; }

CKVShape* CKVShape::GetPartOwner() const { return nullptr; }

CKVShape* CKVShape::GetAreaLabel() const { return m_pAreaLabel && m_pAreaLabel->m_bAttached ? m_pAreaLabel : nullptr; }

namespace {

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
    AssignAreaLabel(nullptr);
    doc->DeleteShape(attached);
    return;
  }
  if (attached) return;
  auto* label = new CKVArea(true, this);
  AssignAreaLabel(label);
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

int CKVShape::ToKV60Record(IKVShapeExport*) { return 0; }
int CKVShape::ToKV70Record(IKVShapeExport*) { return 0; }
int CKVShape::CountShapes() const { return 1; }

