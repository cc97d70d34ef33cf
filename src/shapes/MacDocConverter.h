#pragma once
// The state of one write of a Kestova binary drawing file (".kvd") as the shapes' record
// writers use it, and the conversions they ask of it. Every shape builds its record in memory
// in machine order (the common header by CKVShape::WriteKvd), converts it to the file's
// big-endian order with a ByteSwapCursor and hands it to WriteRecord. The file writer
// implements the conversions, which need the document's palette and patterns.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/base/Prefetch.h"
#include "platform/base/WinTypes.h"
#include "shapes/Forward.h"

class CFile;
class CPalette;
class CString;
struct DimFormat;
struct DimStandard;
struct LOGFONTA;
struct ParallelAttr;
struct PenModel;

class CMacDocConverter {
 public:
  // The common header of every record; a fillable shape's fill follows it.
  static constexpr int kHeaderBytes = 40;
  static constexpr int kPenOffset = 18;
  static constexpr int kPenBytes = 8;
  static constexpr int kFillBytes = 4;
  static constexpr int kMaxPendingBytes = 400;
  // The length word before a record is read unsigned.
  static constexpr int kMaxRecordBytes = 0xFFFF;
  // ".v55" pens and fills carry their opacity in two more bytes each, and the header grows by
  // the pen's two.
  static constexpr int kNativeHeaderBytes = 42;
  static constexpr int kNativePenBytes = 10;
  static constexpr int kNativeFillBytes = 6;

  CMacDocConverter() = default;
  CMacDocConverter(const CMacDocConverter&) = delete;
  CMacDocConverter& operator=(const CMacDocConverter&) = delete;
  virtual ~CMacDocConverter();

  // The pen part of the header in machine order: int16 width code & 31, byte border position
  // + 1, byte kind, int16 flags (end marks, dash style, fractional width), int16 colour or
  // pattern number.
  virtual void ExportPen(const PenModel& pen, BYTE* out) = 0;
  // int16 kind and int16 colour or pattern number, in machine order.
  virtual void ExportFill(const FillModel& fill, BYTE* out) = 0;
  // A length byte n of at most size - 1, then n characters in Mac Roman; returns n.
  virtual int WritePString(const CString& string, BYTE* buffer, int size) = 0;
  // The dimension records in their 16.16 forms (28 and 42 bytes), in machine order.
  void ExportDimFormat(const DimFormat& format, BYTE* out);
  void ExportDimStandard(const DimStandard& standard, BYTE* out);
  // The band of a double line in machine order: its fill as ExportFill gives it at 0 to 3, the
  // width at 4 to 7, and at 8 and 9 the flags word (bits 0-1 the alignment inverted, 2-3 the
  // end caps, 6 the joints); ".v55": the fill 2 bytes longer, the rest 2 bytes later. Bytes
  // after them are left as they are.
  void ExportParallelAttr(const ParallelAttr& attr, BYTE* out);
  static constexpr int kParallelAttrBytes = 10;
  // The font's number in the file's font table (face and character set added when missing),
  // its size in points and its style bits (1 bold, 2 italic, 4 underline).
  virtual void ExportFont(const LOGFONTA& font, SHORT& number, SHORT& size, BYTE& style) = 0;
  // A length in whole device units at the document's current zoom.
  virtual int DocToDeviceLength(Fixed length) = 0;
  // The document's palette, which palette colours index; null for none.
  virtual CPalette* GetPalette() = 0;
  // The size in pixels at which the file will hold the image: its own, or less where the
  // file's pixel maps cannot hold it whole. {0, 0}: as it is.
  virtual SIZE StoredImageSize(HBITMAP image);

  // Whether records are written in the native (".v55") layout rather than the ".kvd" one.
  bool IsNative() const { return m_bNative; }
  int HeaderBytes() const { return m_bNative ? kNativeHeaderBytes : kHeaderBytes; }
  int PenBytes() const { return m_bNative ? kNativePenBytes : kPenBytes; }
  int FillBytes() const { return m_bNative ? kNativeFillBytes : kFillBytes; }
  // The class data of a fillable shape begins this much later in the native layout than in
  // the ".kvd" one (header and fill each 2 bytes longer); a shape without a fill: half of it.
  int FillShift() const { return m_bNative ? 4 : 0; }
  int HeaderShift() const { return m_bNative ? 2 : 0; }

  // A non-zero even number that stands for the shape throughout this write; 0 for no shape.
  DWORD GetIdentity(const CKVShape* shape);
  // A hint that the shape is written soon: its first bytes and where its identity goes are
  // fetched into the cache meanwhile. Writers of long runs of shapes give it a few ahead.
  void PrefetchShape(const CKVShape* shape) const {
    PlatformPrefetchObject(shape);
    if (!m_identities.empty()) PlatformPrefetch(&m_identities[IdentitySlot(shape, m_identities.size() - 1)]);
  }
  // Room for the identities of this many shapes (a document's shapes, members included).
  void ReserveIdentities(std::size_t shapes);
  // The output's plain write; the output's file exceptions pass.
  void Write(const void* bytes, UINT count);
  // One record: its length as a big-endian 16-bit word, then its bytes. A record too long for
  // the length throws CInvalidArgException and writes nothing.
  void WriteRecord(const BYTE* record, int length);
  // Takes over a shape that a meta polygon made of one of its edges and wrote as a member
  // record: it keeps its identity until the write ends, when the writer deletes it.
  void KeepMetaMember(CKVShape* shape);

  // The output; a memory file stands in while a container's member records are written.
  CFile* m_pFile = nullptr;
  // The record being built.
  BYTE* m_pRecord = nullptr;
  // The group or meta polygon whose members are being written; null at the layer's top level.
  CKVShape* m_pParent = nullptr;
  // The number of the next record, over the whole file.
  int m_nRecordNumber = 0;
  // The copy of the layer's valid links, bound to record numbers as the shapes write.
  CLinkVertexList* m_pLinks = nullptr;
  // Extra bytes of the record just written (the text writer's), emptied with its label block.
  BYTE m_pending[kMaxPendingBytes] = {};
  int m_nPending = 0;
  // The images of the bitmap shapes written so far, in the order of the file's image resource
  // (not owned: the shapes keep them). Reading: the images of that resource, which the
  // bitmap records name by position.
  std::vector<HBITMAP> m_images;

 protected:
  explicit CMacDocConverter(bool native) : m_bNative(native) {}

 private:
  bool m_bNative = false;

  // The identities by shape: open addressing over a power-of-two table at most half full.
  struct Identity {
    const CKVShape* shape = nullptr;
    DWORD identity = 0;
  };
  void GrowIdentities(std::size_t capacity);
  // Shapes made one after another lie near each other in the table, as they are written.
  static std::size_t IdentitySlot(const CKVShape* shape, std::size_t mask) {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(shape) >> 4) & mask;
  }
  std::vector<Identity> m_identities;
  std::size_t m_nIdentities = 0;
  std::vector<CKVShape*> m_metaMembers;  // owned
};
