/*
 * Walks the shape array backwards and archives it, stepping the revision on loading but not on
 * storing.
 */
#include "shapes/ShapeArray.h"

#include "platform/base/Exception.h"
#include "platform/files/Archive.h"

CKVShape* CKVShapeArray::GetPrev(INT_PTR& position) const {
  if (position < 1 || position > GetSize()) AfxThrowInvalidArgException();
  --position;
  return GetAt(position);
}

void CKVShapeArray::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) Changed();
  Base::Serialize(ar);
}
