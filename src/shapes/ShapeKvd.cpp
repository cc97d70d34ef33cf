// The shapes' common part of the binary drawing files: the header of every record (40 bytes
// in ".kvd", 42 in ".v55", whose pen is 2 bytes longer) and the two blocks that may follow a
// record (information strings, area label and the writer's pending bytes), which are the same
// in both formats.

#include <algorithm>
#include <cstring>
#include <vector>

#include "dimensions/KVDimStr.h"
#include "platform/base/Exception.h"
#include "shapes/KvdBytes.h"
#include "shapes/KvdRecord.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/MacDocConverter.h"

namespace {

using namespace kvdheader;

// Information strings are written cut to this many characters.
constexpr int kInfoStringChars = 30;
// Entry ids of the label block.
constexpr WORD kLabelEntry = 102;
constexpr WORD kFirstPendingEntry = 600;


bool IsAreaLabel(const CKVDimStr* label) { return label && label->IsKindOf(RUNTIME_CLASS(CKVArea)); }

bool HasInfoStrings(const CKVShape& shape) {
  for (int i = 0; i < CKVShape::kInfoFields; ++i)
    if (!shape.GetInfoField(i).IsEmpty()) return true;
  return false;
}

}  // namespace

int CKVShape::WriteKvd(CMacDocConverter* converter) {
  BYTE* record = converter->m_pRecord;
  if (!record) AfxThrowInvalidArgException();
  const int shift = converter->HeaderShift();
  PutMachine<DWORD>(record + kIdentity, converter->GetIdentity(this));
  PutMachine<DWORD>(record + kContainer, converter->GetIdentity(converter->m_pParent));
  PutMachine<std::int32_t>(record + kRotation, m_rotation.Raw());
  PutMachine<std::int32_t>(record + kLabelFlag, IsAreaLabel(m_pAreaLabel) ? 1 : 0);

  converter->ExportPen(m_pen, record + CMacDocConverter::kPenOffset);
  WORD flags = 0;
  if (m_pen.flags & PenModel::roundEndBit) flags |= flagPenRoundEnd;
  if (m_pen.flags & PenModel::buttEndBit) flags |= flagPenButtEnd;

  PutMachine<std::int32_t>(record + shift + kDatum, m_ptDatum.x.Raw());
  PutMachine<std::int32_t>(record + shift + kDatum + 4, m_ptDatum.y.Raw());
  if (m_nDatumIndex == datumCentre) flags |= flagDatumCentre;
  else if (m_nDatumIndex == datumFree) flags |= flagDatumFree;
  if (m_bLocked) flags |= flagLocked;
  if (converter->m_pParent && converter->m_pParent->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape)))
    flags |= flagMetaPolygonMember;
  PutMachine<WORD>(record + shift + kFlags, flags);
  PutMachine<std::int32_t>(record + shift + kInfoFlag, HasInfoStrings(*this) ? 1 : 0);

  if (converter->m_pLinks) converter->m_pLinks->BindShape(this, converter->m_nRecordNumber);
  ++converter->m_nRecordNumber;
  return 0;
}

// The layout follows the converter's format.
int CKVShape::WriteNative(CMacDocConverter* converter) { return CKVShape::WriteKvd(converter); }

void CKVShape::WriteNativeInfoAndLabel(CMacDocConverter* converter) { WriteKvdInfoAndLabel(converter); }

void CKVShape::WriteKvdInfoAndLabel(CMacDocConverter* converter) {
  WriteKvdInfoAndLabel(converter, IsAreaLabel(m_pAreaLabel));
}

void CKVShape::WriteKvdInfoAndLabel(CMacDocConverter* converter, bool labelFlag) {
  if (HasInfoStrings(*this)) {
    KvdBlock<256> strings;
    int size = 4;
    for (const CString& field : m_strInfo) {
      BYTE buffer[kInfoStringChars + 1] = {};
      const int n = std::clamp(converter->WritePString(field, buffer, sizeof buffer), 0, kInfoStringChars);
      buffer[0] = static_cast<BYTE>(n);  // the length byte agrees with the block's size
      strings.insert(strings.end(), buffer, buffer + n + 1);
      strings.push_back(0);
      size += n + 2;
    }
    KvdBlock<256> block;
    PutBig16(block, static_cast<unsigned>(size));
    PutBig16(block, 1);
    PutBig16(block, 1);
    block.insert(block.end(), strings.begin(), strings.end());
    converter->Write(block.data(), static_cast<UINT>(block.size()));
  }

  const bool label = labelFlag;
  const int pending = std::clamp(converter->m_nPending, 0, CMacDocConverter::kMaxPendingBytes);
  converter->m_nPending = 0;
  if (!label && pending == 0) return;
  const int words = (pending + 3) / 4;
  const int entries = (label ? 1 : 0) + words;
  // Every text shape writes one: it is put together on the stack.
  constexpr int kMostEntries = 1 + (CMacDocConverter::kMaxPendingBytes + 3) / 4;
  BYTE block[32 + 6 * kMostEntries];
  BYTE* at = StoreBig16(block, static_cast<unsigned>(6 * entries + 30));
  at = StoreBig16(at, 0);
  at = StoreBig32(at, 0);
  at = StoreBig16(at, static_cast<unsigned>(entries));
  at = StoreBig32(at, 6);
  at = StoreBig32(at, static_cast<DWORD>(6 * entries));
  at = StoreBig32(at, 6);
  at = StoreBig16(at, 0);
  at = StoreBig16(at, 2);
  at = StoreBig16(at, 0);
  at = StoreBig32(at, 0);
  if (label) {
    at = StoreBig16(at, kLabelEntry);
    at = StoreBig32(at, converter->GetIdentity(IsAreaLabel(m_pAreaLabel) ? m_pAreaLabel : nullptr));
  }
  for (int i = 0; i < words; ++i) {
    // Four pending bytes read as a little-endian word; the last one padded with zeros.
    DWORD word = 0;
    for (int b = 3; b >= 0; --b) {
      const int index = 4 * i + b;
      word = (word << 8) | (index < pending ? converter->m_pending[index] : 0);
    }
    at = StoreBig16(at, kFirstPendingEntry + static_cast<unsigned>(i));
    at = StoreBig32(at, word);
  }
  converter->Write(block, static_cast<UINT>(at - block));
}
