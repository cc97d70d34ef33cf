#include "shapes/KvdRecord.h"

#include "platform/base/Exception.h"

namespace {

std::size_t CheckedLength(std::int64_t length) {
  if (length < CMacDocConverter::kHeaderBytes || length > CMacDocConverter::kMaxRecordBytes) AfxThrowInvalidArgException();
  return static_cast<std::size_t>(length);
}

}  // namespace

CKvdRecord::CKvdRecord(CMacDocConverter* converter, std::int64_t length)
    : m_pConverter(converter), m_pPrevious(converter->m_pRecord), m_bytes(CheckedLength(length), 0) {
  converter->m_pRecord = m_bytes.data();
}

CKvdRecord::~CKvdRecord() { m_pConverter->m_pRecord = m_pPrevious; }

BYTE* CKvdRecord::At(int offset, std::size_t size) {
  if (offset < 0 || static_cast<std::size_t>(offset) + size > m_bytes.size()) AfxThrowInvalidArgException();
  return m_bytes.data() + offset;
}

void CKvdRecord::PutPoint(int offset, const LongPoint& p) {
  Put(offset, p.x.Raw());
  Put(offset + 4, p.y.Raw());
}

void CKvdRecord::PutFlaggedPoint(int offset, BYTE flag1, BYTE flag2, const LongPoint& p) {
  Put(offset, flag1);
  Put(offset + 1, flag2);
  PutPoint(offset + 2, p);
}

void CKvdRecord::Write() { m_pConverter->WriteRecord(m_bytes.data(), Length()); }

void CKvdRecord::SwapHeader(ByteSwapCursor& cursor, bool fill) const {
  if (IsNative())
    cursor.SwapV55ShapeHeader();
  else
    cursor.SwapKvdShapeHeader();
  if (fill) cursor.SwapShorts(m_pConverter->FillBytes() / 2);
}
