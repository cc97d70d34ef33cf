#include "shapes/MacDocConverter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "render/ParallelAttr.h"
#include "shapes/KVShape.h"

SIZE CMacDocConverter::StoredImageSize(HBITMAP) { return SIZE{0, 0}; }

CMacDocConverter::~CMacDocConverter() {
  for (CKVShape* shape : m_metaMembers) delete shape;
}

void CMacDocConverter::KeepMetaMember(CKVShape* shape) {
  // Room first, so that the shape is never left without an owner.
  m_metaMembers.reserve(m_metaMembers.size() + 1);
  m_metaMembers.push_back(shape);
}

DWORD CMacDocConverter::GetIdentity(const CKVShape* shape) {
  if (!shape) return 0;
  if (2 * (m_nIdentities + 1) > m_identities.size()) GrowIdentities(std::max<std::size_t>(64, 2 * m_identities.size()));
  const std::size_t mask = m_identities.size() - 1;
  for (std::size_t i = IdentitySlot(shape, mask);; i = (i + 1) & mask) {
    Identity& entry = m_identities[i];
    if (entry.shape == shape) return entry.identity;
    if (!entry.shape) {
      // Even numbers only: an area label's text record takes the label's identity plus one.
      entry = Identity{shape, static_cast<DWORD>(2 * ++m_nIdentities)};
      return entry.identity;
    }
  }
}

void CMacDocConverter::ReserveIdentities(std::size_t shapes) {
  std::size_t capacity = 64;
  while (capacity < 2 * shapes) capacity *= 2;
  if (capacity > m_identities.size()) GrowIdentities(capacity);
}

void CMacDocConverter::GrowIdentities(std::size_t capacity) {
  std::vector<Identity> old(capacity);
  old.swap(m_identities);
  const std::size_t mask = capacity - 1;
  for (const Identity& entry : old) {
    if (!entry.shape) continue;
    std::size_t i = IdentitySlot(entry.shape, mask);
    while (m_identities[i].shape) i = (i + 1) & mask;
    m_identities[i] = entry;
  }
}

void CMacDocConverter::Write(const void* bytes, UINT count) {
  if (!m_pFile) AfxThrowInvalidArgException();
  m_pFile->Write(bytes, count);
}

void CMacDocConverter::WriteRecord(const BYTE* record, int length) {
  if (length < 0 || length > kMaxRecordBytes) AfxThrowInvalidArgException();
  const BYTE prefix[2] = {static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)};
  Write(prefix, 2);
  Write(record, static_cast<UINT>(length));
}

void CMacDocConverter::ExportDimFormat(const DimFormat& format, BYTE* out) {
  ExportDimFormatFixed(format, out);
}

void CMacDocConverter::ExportDimStandard(const DimStandard& standard, BYTE* out) {
  ExportDimStandardFixed(standard, out);
}

void CMacDocConverter::ExportParallelAttr(const ParallelAttr& attr, BYTE* out) {
  ExportFill(attr.fill, out);
  const std::int32_t width = attr.width.Raw();
  const int at = FillBytes();
  std::memcpy(out + at, &width, sizeof width);
  const WORD flags = static_cast<WORD>((~attr.alignment & 3) | ((attr.endCaps & 3) << 2) | ((attr.joints & 1) << 6));
  std::memcpy(out + at + 4, &flags, sizeof flags);
}
