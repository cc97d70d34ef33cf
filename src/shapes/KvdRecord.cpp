#include "shapes/KvdRecord.h"

#include <cstring>

#include "platform/base/Exception.h"

namespace {

std::size_t CheckedLength(std::int64_t length) {
  if (length < CMacDocConverter::kHeaderBytes || length > CMacDocConverter::kMaxRecordBytes) AfxThrowInvalidArgException();
  return static_cast<std::size_t>(length);
}

}  // namespace

CKvdRecord::CKvdRecord(CMacDocConverter* converter, std::int64_t length)
    : m_pConverter(converter), m_pPrevious(converter->m_pRecord), m_nLength(CheckedLength(length)) {
  if (m_nLength <= kInlineBytes) {
    std::memset(m_inline, 0, m_nLength);
    m_pBytes = m_inline;
  } else {
    m_heap.assign(m_nLength, 0);
    m_pBytes = m_heap.data();
  }
  converter->m_pRecord = m_pBytes;
}

CKvdRecord::~CKvdRecord() { m_pConverter->m_pRecord = m_pPrevious; }

BYTE* CKvdRecord::At(int offset, std::size_t size) {
  if (offset < 0 || static_cast<std::size_t>(offset) + size > m_nLength) AfxThrowInvalidArgException();
  return m_pBytes + offset;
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

void CKvdRecord::Write() { m_pConverter->WriteRecord(m_pBytes, Length()); }

void CKvdRecord::SwapHeader(ByteSwapCursor& cursor, bool fill) const {
  if (IsNative())
    cursor.SwapV55ShapeHeader();
  else
    cursor.SwapKvdShapeHeader();
  if (fill) cursor.SwapShorts(m_pConverter->FillBytes() / 2);
}
