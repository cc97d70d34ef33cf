#pragma once
// The dimension text and the area label as far as the shape base class relies on them: the
// attached flag and the owner, in their stored form. Their texts, boxes and drawing come with
// the dimension texts.

#include "shapes/KVFillShape.h"

class CKVDimStr : public CKVFillShape {
  DECLARE_SERIAL(CKVDimStr)

 public:
  // Dynamic creation makes an attached text without an owner.
  CKVDimStr() : CKVDimStr(true, nullptr) {}
  CKVDimStr(bool attached, CKVShape* owner) : m_bAttached(attached), m_pOwner(owner) {}

  // The fillable shape's form, one byte attached (only 1 reads as true), the owner as an object
  // reference.
  void Serialize(CArchive& ar) override;

  bool m_bAttached;
  CKVShape* m_pOwner;  // the measured shape; not owned
};

class CKVArea : public CKVDimStr {
  DECLARE_SERIAL(CKVArea)

 public:
  CKVArea() = default;
  CKVArea(bool attached, CKVShape* owner) : CKVDimStr(attached, owner) {}
};
