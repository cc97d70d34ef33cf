#include "dimensions/KVDimStr.h"

#include "platform/files/Archive.h"

IMPLEMENT_SERIAL(CKVDimStr, CKVFillShape, 1)
IMPLEMENT_SERIAL(CKVArea, CKVDimStr, 1)

void CKVDimStr::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bAttached ? 1 : 0) << m_pOwner;
  } else {
    BYTE attached = 0;
    ar >> attached >> m_pOwner;
    m_bAttached = attached == 1;
  }
}
