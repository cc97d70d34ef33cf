/*
 * Builds and reads the resource block of a drawing: a run of entries, each a 16-byte header, an
 * optional name and the data, found by type and id in a walk from the start. On top of that, pairs
 * of functions turn layers, fonts, palette, dashes, gradients, packed items and saved views into
 * entry data and back. Entry headers are written big-endian, whereas the lookups expect a
 * converted block with its headers in machine order. The data keeps its own byte order: big-endian
 * in the lists, font table and palette, little-endian in the packed items. Damaged data is refused
 * by throwing, while a failed lookup just finds nothing.
 */
#include "fileformats/ResourceBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/SavedView.h"
#include "fileformats/BigEndian.h"
#include "fileformats/MacDocFileConverter.h"
#include "platform/files/Collections.h"
#include "platform/base/Exception.h"
#include "platform/files/MemFile.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
#include "render/RenderDocument.h"

namespace {

[[noreturn]] void Refuse() { AfxThrowFileException(CFileException::invalidFile); }

using bigendian::Get16;
using bigendian::Get32;
using bigendian::Put16;
using bigendian::Put32;

// The header of the entry at `at`, or none when it is under 16 bytes or runs past the block.
bool EntryAt(const BYTE* block, DWORD size, DWORD at, ResourceEntry& entry) {
  // FindData keeps `at` below the block's size, so the unsigned difference cannot wrap.
  if (size - at < ResourceEntry::kHeaderBytes) return false;
  // Plain copies, as a converted block holds these fields in machine order; WriteResourceEntry
  // puts the same fields big-endian.
  std::memcpy(&entry.entrySize, block + at, 4);
  std::memcpy(&entry.dataLength, block + at + 4, 4);
  std::memcpy(&entry.type, block + at + 8, 4);
  std::memcpy(&entry.id, block + at + 12, 2);
  entry.zero = block[at + 14];
  entry.nameLength = block[at + 15];
  // The lower bound also keeps the walk in FindData moving: an entry size of 0 would hold it at
  // the same place for good.
  if (entry.entrySize < ResourceEntry::kHeaderBytes || entry.entrySize > size - at) return false;
  // The name and the data must lie inside the entry.
  const DWORD room = entry.entrySize - ResourceEntry::kHeaderBytes;
  // Compared with the room left instead of summed, so a huge data length cannot wrap. An entry of
  // 40 bytes has a room of 24; a name of 4 leaves at most 20 for the data.
  return entry.nameLength <= room && entry.dataLength <= room - entry.nameLength;
}

// The data of the matching entry in a converted block.
const BYTE* FindData(DWORD type, SHORT id, const BYTE* block, DWORD size, DWORD& length) {
  // The result points into the block and is no copy. The first of several entries with the same
  // type and id wins, and a damaged header ends the search, hiding what follows it. `length` stays
  // 0 when nothing is found.
  length = 0;
  if (!block) return nullptr;
  for (DWORD at = 0; at < size;) {
    ResourceEntry entry;
    if (!EntryAt(block, size, at, entry)) return nullptr;
    if (entry.type == type && entry.id == id) {
      length = entry.dataLength;
      return block + at + ResourceEntry::kHeaderBytes + entry.nameLength;
    }
    at += entry.entrySize;
  }
  return nullptr;
}

}  // namespace

// The record size is written twice, on both sides of the data size. The count lands at byte 6 (2 +
// 4), where ReadLayerList and ReadViewList fetch it.
void ResourceListHeader::Append(std::vector<BYTE>& out) const {
  Put16(out, listId);
  Put32(out, listType);
  Put16(out, count);
  Put32(out, recordSize);
  Put32(out, dataSize);
  Put32(out, recordSize);
  Put16(out, 0);
  Put16(out, keySize);
  Put16(out, dataId);
  Put32(out, dataType);
}

// Writes one entry and adds its full size to `blockSize`, which the caller carries from entry to
// entry. A name is cut at 255 bytes, as its length has one byte. 20 data bytes under a 4-byte name
// make an entry of 40, with no padding after it.
void WriteResourceEntry(CFile& file, DWORD& blockSize, const void* data, DWORD length, DWORD type, SHORT id,
                        const char* name) {
  const std::size_t nameLength = name ? std::min<std::size_t>(std::strlen(name), 255) : 0;
  const std::uint64_t entrySize = ResourceEntry::kHeaderBytes + nameLength + std::uint64_t{length};
  // Tested in 64 bits and before the first write, so the running block size cannot pass 32 bits
  // and a refused entry leaves the file untouched.
  if (entrySize > 0xFFFFFFFFu - blockSize) AfxThrowInvalidArgException();
  std::vector<BYTE> header;
  Put32(header, static_cast<DWORD>(entrySize));
  Put32(header, length);
  Put32(header, type);
  Put16(header, static_cast<WORD>(id));
  header.push_back(0);
  header.push_back(static_cast<BYTE>(nameLength));
  header.insert(header.end(), name, name + nameLength);
  file.Write(header.data(), static_cast<UINT>(header.size()));
  if (length) file.Write(data, length);
  blockSize += static_cast<DWORD>(entrySize);
}

// An empty memory file adds no entry. Otherwise Detach takes the buffer out of `memory`, and it is
// freed here whether the write succeeds or throws, so the caller must not count on the contents
// afterwards.
void WriteResourceEntryFromMemFile(CFile& file, DWORD& blockSize, CMemFile& memory, DWORD type, SHORT id,
                                   const char* name) {
  const ULONGLONG length = memory.GetLength();
  if (length == 0) return;
  // Keeps the cast to DWORD below from losing bits; WriteResourceEntry makes the exact test with
  // header and name.
  if (length > 0xFFFFFFF0u) AfxThrowInvalidArgException();
  BYTE* bytes = memory.Detach();
  try {
    WriteResourceEntry(file, blockSize, bytes, static_cast<DWORD>(length), type, id, name);
  } catch (...) {
    std::free(bytes);
    throw;
  }
  std::free(bytes);
}

// Returns a copy that the caller owns. Null means there is no such entry, while an entry without
// data gives a non-null result with length 0, so callers can tell the two apart.
std::unique_ptr<BYTE[]> FindResourceEntry(DWORD type, SHORT id, const BYTE* block, DWORD size, DWORD& length) {
  const BYTE* data = FindData(type, id, block, size, length);
  if (!data) return nullptr;
  auto copy = std::make_unique<BYTE[]>(std::max<DWORD>(length, 1));
  std::memcpy(copy.get(), data, length);
  return copy;
}

bool LoadResourceEntry(CMemFile& memory, DWORD type, SHORT id, const BYTE* block, DWORD size) {
  DWORD length = 0;
  const BYTE* data = FindData(type, id, block, size, length);
  if (!data) return false;
  // Emptied first, so that a shorter entry leaves no tail of the former contents. When the entry
  // is not found, `memory` is not touched at all.
  memory.SetLength(0);
  memory.SeekToBegin();
  if (length) memory.Write(data, length);
  memory.SeekToBegin();
  return true;
}

// ---- LAYI

WORD LayerRecord::Flags(bool active, bool shown, bool grayed) {
  WORD flags = flagsAlways;
  if (active) flags |= flagActive;
  if (shown) flags |= flagShown;
  // Stored the other way round: the bit is set when the layer is not grayed.
  if (!grayed) flags |= flagNotGrayed;
  return flags;
}

// The order and widths here fix the offsets in Load: 16 bytes of name, words at 16, 18 and 20,
// then 32-bit values at 22, 26 and 30, which makes 34 bytes.
void LayerRecord::Append(std::vector<BYTE>& out) const {
  BYTE field[kNameBytes] = {};
  // One byte less than the field, so that a zero byte ends the name even when it is cut.
  const int n = WholeCharacters(name.GetString(), name.GetLength(), kNameBytes - 1);
  std::memcpy(field, name.GetString(), static_cast<std::size_t>(n));
  out.insert(out.end(), field, field + kNameBytes);
  Put16(out, flags);
  Put16(out, static_cast<WORD>(scaleIndex));
  Put16(out, static_cast<WORD>(gridIndex));
  Put32(out, records);
  Put32(out, offset);
  Put32(out, length);
}

LayerRecord LayerRecord::Load(const BYTE* record) {
  LayerRecord layer;
  // Looks at the first 15 bytes only, so a name without a zero byte ends there instead of running
  // into the flags.
  const std::size_t n = std::find(record, record + kNameBytes - 1, 0) - record;
  layer.name = CString(reinterpret_cast<const char*>(record), static_cast<int>(n));
  layer.flags = Get16(record + 16);
  layer.scaleIndex = static_cast<SHORT>(Get16(record + 18));
  layer.gridIndex = static_cast<SHORT>(Get16(record + 20));
  layer.records = Get32(record + 22);
  layer.offset = Get32(record + 26);
  layer.length = Get32(record + 30);
  return layer;
}

std::vector<BYTE> BuildLayerList(const std::vector<LayerRecord>& layers) {
  if (layers.size() > 0xFFFF) AfxThrowInvalidArgException();
  std::vector<BYTE> out;
  ResourceListHeader header;
  header.count = static_cast<WORD>(layers.size());
  header.recordSize = LayerRecord::kBytes;
  // In both lists built here the key size is the width of the name that opens each record: 16 for
  // layers, 30 for views.
  header.keySize = 16;
  header.Append(out);
  for (const LayerRecord& layer : layers) layer.Append(out);
  return out;
}

std::vector<LayerRecord> ReadLayerList(const BYTE* data, DWORD length) {
  if (!data || length < ResourceListHeader::kBytes) Refuse();
  const WORD count = Get16(data + 6);
  // Divided, not multiplied, so a large count cannot overflow. 100 bytes after the header hold two
  // records of 34, and a count of 3 is refused; surplus bytes are let through.
  if ((length - ResourceListHeader::kBytes) / LayerRecord::kBytes < count) Refuse();
  std::vector<LayerRecord> layers;
  layers.reserve(count);
  for (WORD i = 0; i < count; ++i)
    layers.push_back(LayerRecord::Load(data + ResourceListHeader::kBytes + std::size_t{i} * LayerRecord::kBytes));
  return layers;
}

// ---- FNUS

std::vector<BYTE> BuildFontTable(const CMacDocFileConverter& converter) {
  std::vector<BYTE> out;
  const INT_PTR fonts = converter.m_fontTableNames.GetSize();
  if (fonts > 0x7FFF) AfxThrowInvalidArgException();
  for (INT_PTR k = 0; k < fonts; ++k) {
    const CString& face = converter.m_fontTableNames[k];
    // A face without a recorded charset is written with 0.
    const int charset = k < converter.m_fontTableCharsets.GetSize() ? converter.m_fontTableCharsets[k] : 0;
    const std::string suffix = "|" + std::to_string(charset);
    // The length byte covers face and suffix together, so the face gives way: beside "|204" it
    // keeps at most 251 bytes, and the charset is not cut.
    const int faceBytes = WholeCharacters(face.GetString(), face.GetLength(), 255 - static_cast<int>(suffix.size()));
    std::string text(face.GetString(), static_cast<std::size_t>(faceBytes));
    text += suffix;
    // Font numbers are one above the position in the table; ReadFontTable files names and charsets
    // under this number.
    Put16(out, static_cast<WORD>(k + 1));
    out.push_back(static_cast<BYTE>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

void ReadFontTable(CMacDocFileConverter& converter, const BYTE* data, DWORD length) {
  // Null data reads as an empty table here and not as damage, and one or two odd bytes at the end
  // are passed over.
  for (DWORD at = 0; data && length - at >= 3;) {
    const SHORT number = static_cast<SHORT>(Get16(data + at));
    const BYTE n = data[at + 2];
    if (length - at - 3 < n) Refuse();
    const std::string text(reinterpret_cast<const char*>(data + at + 3), n);
    at += 3u + n;
    const std::size_t bar = text.find('|');
    // "Face|204" gives the name Face and the charset 204. Text without a bar is all name, and no
    // charset is set for it.
    converter.m_fontNames.SetAt(number, CString(text.substr(0, bar).c_str()));
    if (bar != std::string::npos) converter.m_fontCharsets.SetAt(number, std::atoi(text.c_str() + bar + 1) & 0xFF);
  }
}

// ---- pltt

std::vector<BYTE> BuildPalette(const std::vector<COLORREF>& colours) {
  // The limit is that of a signed word, since ReadPalette takes a negative count as damage.
  if (colours.size() > 0x7FFF) AfxThrowInvalidArgException();
  std::vector<BYTE> out(16, 0);
  out[0] = static_cast<BYTE>(colours.size() >> 8);
  out[1] = static_cast<BYTE>(colours.size());
  for (COLORREF colour : colours) {
    // Each 8-bit component goes into the high byte of a word: 0x80 is stored as 80 00. ReadPalette
    // therefore takes bytes 0, 2 and 4 of an entry.
    Put16(out, unsigned{GetRValue(colour)} << 8);
    Put16(out, unsigned{GetGValue(colour)} << 8);
    Put16(out, unsigned{GetBValue(colour)} << 8);
    Put16(out, 2);
    out.insert(out.end(), 8, 0);
  }
  return out;
}

std::vector<COLORREF> ReadPalette(const BYTE* data, DWORD length) {
  if (!data || length < 16) Refuse();
  const SHORT count = static_cast<SHORT>(Get16(data));
  if (count < 0 || (length - 16) / 16 < static_cast<DWORD>(count)) Refuse();
  std::vector<COLORREF> colours;
  for (int i = 0; i < count; ++i) {
    const BYTE* entry = data + 16 + 16 * i;
    colours.push_back(RGB(entry[0], entry[2], entry[4]));
  }
  return colours;
}

// ---- DASH

std::vector<BYTE> BuildDashTable(const CRenderDocument& document) {
  const BYTE* table = document.GetDashTable();
  // A document without a dash table still yields a full-sized one of zeros, as ReadDashTable
  // refuses anything shorter.
  return table ? std::vector<BYTE>(table, table + kDashTableBytes) : std::vector<BYTE>(kDashTableBytes, 0);
}

void ReadDashTable(const BYTE* data, DWORD length, BYTE* table) {
  // `table` must have room for kDashTableBytes; data beyond that length is ignored.
  if (!data || length < kDashTableBytes) Refuse();
  std::memcpy(table, data, kDashTableBytes);
}

// ---- GRAD, PCKI

namespace {

constexpr int kMaxPackedItems = 4096;
constexpr DWORD kPackedItemBytes = 8;

std::vector<BYTE> Contents(CMemFile& memory) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(memory.GetLength()));
  memory.SeekToBegin();
  if (!bytes.empty()) memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Put together byte by byte, so the result depends neither on the machine's byte order nor on
// alignment.
LONG GetLittle32(const BYTE* p) {
  return static_cast<LONG>(DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24));
}
void PutLittle32(std::vector<BYTE>& out, LONG value) {
  const auto v = static_cast<DWORD>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(v >> shift));
}

}  // namespace

std::vector<BYTE> BuildGradientTable(CRenderDocument& document) {
  CMemFile memory;
  WriteGradientResource(memory, document.GetGradients(), document.GetGradientCount());
  return Contents(memory);
}

void ReadGradientTable(CRenderDocument& document, const BYTE* data, DWORD length) {
  if (!data || length < 4) Refuse();
  const LONG count = GetLittle32(data);
  // Checked before the count sizes the vector and sets how many places of the document's table are
  // overwritten.
  if (count < 0 || count > CRenderDocument::kMaxGradients) Refuse();
  // Read aside first, so that damaged gradients leave the document's as they were.
  std::vector<CGradientPack> gradients(static_cast<std::size_t>(count));
  // The cast serves the constructor; the file is used for reading here.
  CMemFile memory(const_cast<BYTE*>(data), length);
  if (ReadGradientResource(memory, gradients.data(), count) != count) Refuse();
  CGradientPack* table = document.GetGradients();
  for (LONG i = 0; i < count; ++i) table[i] = gradients[static_cast<std::size_t>(i)];
  document.SetGradientCount(count);
}

// Lists the document's items as pairs of kind and index, then `extraPatterns` more pattern items,
// numbered as if their patterns followed the document's own. With 5 patterns and 2 extra, the
// added items get indexes 5 and 6.
std::vector<BYTE> BuildPackedItems(CRenderDocument& document, int extraPatterns) {
  std::vector<BYTE> out;
  const int count = document.GetPackedItemCount();
  if (extraPatterns > 0 && static_cast<long long>(count) + extraPatterns > kMaxPackedItems) AfxThrowInvalidArgException();
  PutLittle32(out, count + extraPatterns);
  for (int i = 0; i < count; ++i) {
    const CPackedItem* item = document.GetPackedItem(i);
    // A missing item is written too, as empty with index -1, so that the later ones keep their
    // positions.
    PutLittle32(out, item ? item->GetKind() : CPackedItem::kindEmpty);
    PutLittle32(out, item ? item->GetIndex(&document) : -1);
  }
  for (int k = 0; k < extraPatterns; ++k) {
    PutLittle32(out, CPackedItem::kindPattern);
    PutLittle32(out, document.GetPatternCount() + k);
  }
  return out;
}

void ReadPackedItems(CRenderDocument& document, const BYTE* data, DWORD length) {
  if (!data || length < 4) Refuse();
  const LONG count = GetLittle32(data);
  // The refusals come before the document is changed, so it keeps its items when the count or the
  // length is wrong.
  if (count < 0 || count > kMaxPackedItems || (length - 4) / kPackedItemBytes < static_cast<DWORD>(count)) Refuse();
  document.SetPackedItemCount(0);
  document.SetPackedItemCount(count);
  for (LONG i = 0; i < count; ++i) {
    const BYTE* record = data + 4 + kPackedItemBytes * static_cast<DWORD>(i);
    const LONG kind = GetLittle32(record);
    CPackedItem item;
    // The type of the null pointer picks the constructor for the kind; the index follows through
    // Bind. Any other kind leaves the item as it was default-made.
    if (kind == CPackedItem::kindPattern) item = CPackedItem(static_cast<CPackedDIB*>(nullptr), false);
    else if (kind == CPackedItem::kindGradient) item = CPackedItem(static_cast<CGradientPack*>(nullptr), false);
    item.Bind(&document, GetLittle32(record + 4));
    *document.GetPackedItem(i) = std::move(item);
  }
}

// ---- VIEW

namespace {
// 30 name bytes, the shortcut byte, a zero byte and three words: 30 + 1 + 1 + 6 = 38.
constexpr DWORD kViewRecordBytes = 38;
constexpr int kViewNameBytes = 30;
constexpr int kShortcutBase = 52;
}  // namespace

std::vector<BYTE> BuildViewList(CMacDocFileConverter& converter, const CObArray& views) {
  std::vector<BYTE> out;
  if (views.IsEmpty()) return out;  // no entry at all
  if (views.GetSize() > 0xFFFF) AfxThrowInvalidArgException();
  ResourceListHeader header;
  header.count = static_cast<WORD>(views.GetSize());
  header.recordSize = kViewRecordBytes;
  header.keySize = 30;
  header.Append(out);
  for (INT_PTR i = 0; i < views.GetSize(); ++i) {
    const auto* view = static_cast<const CSavedView*>(views[i]);
    BYTE name[kViewNameBytes] = {};
    converter.WritePString(view->m_strName, name, kViewNameBytes);
    out.insert(out.end(), name, name + kViewNameBytes);
    const LONG slot = view->m_nShortcutSlot;
    // Slot 1 is stored as 53. A slot outside the range is written as 0, which reads back as no
    // shortcut.
    out.push_back(slot >= 1 && slot <= CSavedView::kShortcutSlots ? static_cast<BYTE>(slot + kShortcutBase) : 0);
    out.push_back(0);
    // Y goes before X. Only the low 16 bits are kept, and the reader takes them as signed: -5 is
    // stored as FF FB and comes back as -5.
    Put16(out, static_cast<WORD>(view->m_nOriginY));
    Put16(out, static_cast<WORD>(view->m_nOriginX));
    Put16(out, static_cast<WORD>(view->m_nZoomCode));
  }
  return out;
}

void ReadViewList(CMacDocFileConverter& converter, const BYTE* data, DWORD length, CObArray& views) {
  if (!data || length < ResourceListHeader::kBytes) Refuse();
  const WORD count = Get16(data + 6);
  // Tested for the whole list at once, so a list that is too short adds no views. Otherwise the
  // views go behind those already in the array.
  if ((length - ResourceListHeader::kBytes) / kViewRecordBytes < count) Refuse();
  const BYTE* table = converter.ReadTable();
  for (WORD i = 0; i < count; ++i) {
    const BYTE* record = data + ResourceListHeader::kBytes + std::size_t{i} * kViewRecordBytes;
    auto* view = new CSavedView;
    // Held to 29, so that a wrong length byte cannot lead the name into the shortcut byte.
    const int n = std::min<int>(record[0], kViewNameBytes - 1);
    std::string name(static_cast<std::size_t>(n), '\0');
    for (int c = 0; c < n; ++c) name[static_cast<std::size_t>(c)] = static_cast<char>(table[record[1 + c]]);
    view->m_strName = CString(name.c_str(), n);
    const BYTE shortcut = record[30];
    // The reverse of BuildViewList: 53 gives slot 1, and a byte outside the range gives 0.
    view->m_nShortcutSlot = shortcut > kShortcutBase && shortcut <= kShortcutBase + CSavedView::kShortcutSlots
                                ? shortcut - kShortcutBase
                                : 0;
    view->m_nOriginY = static_cast<SHORT>(Get16(record + 32));
    view->m_nOriginX = static_cast<SHORT>(Get16(record + 34));
    view->m_nZoomCode = static_cast<SHORT>(Get16(record + 36));
    views.Add(view);
  }
}
