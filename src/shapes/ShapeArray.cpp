#include "shapes/ShapeArray.h"

#include "platform/base/Exception.h"

CKVShape* CKVShapeArray::GetPrev(INT_PTR& position) const {
  if (position < 1 || position > GetSize()) AfxThrowInvalidArgException();
  --position;
  return GetAt(position);
}
