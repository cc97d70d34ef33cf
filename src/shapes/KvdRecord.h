#pragma once
// One shape record of a binary drawing file (".kvd" or ".v55", as the writer says) while a
// shape builds it: a zeroed buffer
// of the record's length that is the writer's current record for as long as it lives. The
// shape's base writers fill the common header (and the fill); the shape sets its type and puts
// its own fields in machine order, converts the whole record with a ByteSwapCursor and writes
// it.

#include <cstring>
#include <vector>

#include "geometry/Fixed.h"
#include "render/ByteSwapCursor.h"
#include "shapes/MacDocConverter.h"

// The common header of every shape record: offsets in ".kvd"; from the datum on they lie the
// converter's HeaderShift() later in ".v55", whose pen is 2 bytes longer.
namespace kvdheader {
constexpr int kIdentity = 0;
constexpr int kType = 4;
constexpr int kContainer = 6;
constexpr int kRotation = 10;
constexpr int kLabelFlag = 14;
constexpr int kPen = 18;
constexpr int kDatum = 26;
constexpr int kFlags = 34;
constexpr int kInfoFlag = 36;

// The flags word at kFlags.
enum : WORD {
  flagLocked = 0x0008,
  flagDatumCentre = 0x0020,
  flagDatumFree = 0x0040,
  flagMetaPolygonMember = 0x0100,
  flagPenRoundEnd = 0x0400,
  flagPenButtEnd = 0x0800,
};
}  // namespace kvdheader

class CKvdRecord {
 public:
  // The type word of the common header.
  static constexpr int kTypeOffset = kvdheader::kType;
  // A flagged point: two flag bytes as they are, then the point.
  static constexpr int kFlaggedPointBytes = 10;

  // A length the record's 16-bit length word cannot hold throws CInvalidArgException before
  // anything is written or bound.
  CKvdRecord(CMacDocConverter* converter, std::int64_t length);
  CKvdRecord(const CKvdRecord&) = delete;
  CKvdRecord& operator=(const CKvdRecord&) = delete;
  // The writer's record is the one before again.
  ~CKvdRecord();

  BYTE* Data() { return m_pBytes; }
  int Length() const { return static_cast<int>(m_nLength); }
  // A cursor at the start, for converting the record once it is complete.
  ByteSwapCursor Cursor() { return ByteSwapCursor(m_pBytes); }

  void SetType(WORD type) { Put(kTypeOffset, type); }
  bool IsNative() const { return m_pConverter->IsNative(); }
  // Converts the common header at the cursor in the writer's format, and with `fill` the fill
  // record behind it.
  void SwapHeader(ByteSwapCursor& cursor, bool fill) const;
  template <class T>
  void Put(int offset, T value) {
    std::memcpy(At(offset, sizeof value), &value, sizeof value);
  }
  void PutPoint(int offset, const LongPoint& p);
  void PutFlaggedPoint(int offset, BYTE flag1, BYTE flag2, const LongPoint& p);

  // The record as it stands (converted by then), behind its length.
  void Write();

 private:
  BYTE* At(int offset, std::size_t size);

  CMacDocConverter* m_pConverter;
  BYTE* m_pPrevious;
  // Most records fit the inline bytes; longer ones live on the heap.
  static constexpr std::size_t kInlineBytes = 128;
  std::size_t m_nLength;
  BYTE m_inline[kInlineBytes];
  std::vector<BYTE> m_heap;
  BYTE* m_pBytes;
};
