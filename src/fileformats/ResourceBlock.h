#pragma once
// The resource block of the binary drawing files: a flat run of typed, numbered entries
// (16-byte header, name, data) in the manner of a Macintosh resource fork, and the resource
// types that carry a drawing's layers, fonts, palette, dash table, patterns, bitmaps, saved
// views, vertex links, gradients and packed items.
//
// Blocks read from a file are hostile: every walk checks each entry's size against what is
// left, and an entry under 16 bytes or past the block ends the walk.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "render/ByteSwapCursor.h"

class CFile;
class CLinkVertexList;
class CMacDocFileConverter;
class CMemFile;
class CObArray;
class CRenderDocument;

// A four-character type as it stands in the file ("LAYI", "pltt", "Link").
constexpr DWORD ResourceType(const char (&name)[5]) {
  return (DWORD{static_cast<BYTE>(name[0])} << 24) | (DWORD{static_cast<BYTE>(name[1])} << 16) |
         (DWORD{static_cast<BYTE>(name[2])} << 8) | DWORD{static_cast<BYTE>(name[3])};
}

// One entry's header in machine order.
struct ResourceEntry {
  static constexpr DWORD kHeaderBytes = 16;
  DWORD entrySize = 0;  // 16 + name length + data length
  DWORD dataLength = 0;
  DWORD type = 0;
  SHORT id = 0;
  BYTE zero = 0;
  BYTE nameLength = 0;
};

// The 30-byte list header in front of the LAYI, BITL, PATL and VIEW records.
struct ResourceListHeader {
  static constexpr int kBytes = 30;
  WORD listId = 0;
  DWORD listType = 0;
  WORD count = 0;
  DWORD recordSize = 0;
  DWORD dataSize = 0;
  WORD keySize = 0;
  WORD dataId = 0;
  DWORD dataType = 0;
  // Appends the header in big-endian order.
  void Append(std::vector<BYTE>& out) const;
};

// Writes an entry (header, name, data) at the file's position and adds its size to the
// running block size. A data length the entry size cannot hold throws CInvalidArgException.
void WriteResourceEntry(CFile& file, DWORD& blockSize, const void* data, DWORD length, DWORD type, SHORT id,
                        const char* name = "");
// The memory file's bytes as one entry; an empty memory file writes nothing.
void WriteResourceEntryFromMemFile(CFile& file, DWORD& blockSize, CMemFile& memory, DWORD type, SHORT id,
                                   const char* name = "");
// A loaded block's entry headers are converted by SwapResourceEntryHeaders (ByteSwapCursor.h).
// The data of the first entry of that type and id in a converted block; null for none.
std::unique_ptr<BYTE[]> FindResourceEntry(DWORD type, SHORT id, const BYTE* block, DWORD size, DWORD& length);
// The same lookup into a memory file, rewound to 0; false for none.
bool LoadResourceEntry(CMemFile& memory, DWORD type, SHORT id, const BYTE* block, DWORD size);

// ---- LAYI

struct LayerRecord {
  static constexpr int kBytes = 34;
  static constexpr int kNameBytes = 16;
  enum : WORD { flagsAlways = 0x2C, flagActive = 0x01, flagShown = 0x02, flagNotGrayed = 0x10 };
  CString name;  // the system code page
  WORD flags = flagsAlways;
  SHORT scaleIndex = 0;
  SHORT gridIndex = 0;  // stored less 1
  DWORD records = 0;
  DWORD offset = 0;
  DWORD length = 0;

  static WORD Flags(bool active, bool shown, bool grayed);
  // The name cut to 15 bytes on a character boundary of the code page.
  void Append(std::vector<BYTE>& out) const;
  static LayerRecord Load(const BYTE* record);
};
// The LAYI data: the list header, then the records.
std::vector<BYTE> BuildLayerList(const std::vector<LayerRecord>& layers);
// The records of a LAYI entry; CFileException invalidFile for a count its data cannot hold.
std::vector<LayerRecord> ReadLayerList(const BYTE* data, DWORD length);

// ---- FNUS, pltt, DASH, VIEW

// The writer's font table: number k + 1 (the whole int16), "face|charset".
std::vector<BYTE> BuildFontTable(const CMacDocFileConverter& converter);
// Fills the reader's font-number maps.
void ReadFontTable(CMacDocFileConverter& converter, const BYTE* data, DWORD length);

std::vector<BYTE> BuildPalette(const std::vector<COLORREF>& colours);
// The palette's colours; CFileException invalidFile for a count its data cannot hold.
std::vector<COLORREF> ReadPalette(const BYTE* data, DWORD length);

constexpr DWORD kDashTableBytes = 256;

// The document's dash table as it stands.
std::vector<BYTE> BuildDashTable(const CRenderDocument& document);
// The entry's bytes into a table of kDashTableBytes; CFileException invalidFile for a
// shorter entry.
void ReadDashTable(const BYTE* data, DWORD length, BYTE* table);

// The document's saved views (CSavedView) as VIEW data, through the converter's writing
// table; empty (no entry) without views. Reading appends to the list.
std::vector<BYTE> BuildViewList(CMacDocFileConverter& converter, const CObArray& views);
void ReadViewList(CMacDocFileConverter& converter, const BYTE* data, DWORD length, CObArray& views);

// ---- PATL, ppat, PLDT

// The pattern resources in the writers' order: PATL, a ppat (ids from 128) for every pattern
// of more than one bit per pixel, then PLDT. The patterns are the document's, then the extra
// ones the shapes added while writing (the converter's m_handles).
void WritePatternResources(CMacDocFileConverter& converter, CFile& file, DWORD& blockSize);
// One pattern bitmap (a DIB section) as ppat data; empty when it is no section.
std::vector<BYTE> BuildPixelPattern(HBITMAP section);
// A ppat entry as a new 32-bit section owned by the caller; null when it holds no pixel map
// this program decodes.
HBITMAP ReadPixelPattern(const BYTE* data, DWORD length);
// The patterns of a converted block into the converter's document: records 1 to 71 replace
// its patterns, later ones map to an equal pattern or are appended (".kvd": with a packed
// item, and the converter's m_patternMap takes the mapped indexes). Without PATL or its
// records nothing changes. CFileException invalidFile for records the entry does not hold or
// patterns past the document's table.
void ReadPatternResources(CMacDocFileConverter& converter, const BYTE* block, DWORD size);

// ---- BITL and the bitmap data blocks

// Writes a data block of every image the bitmap shapes registered (the converter's
// m_images) at the file's position; the BITL data, empty when there are no images.
std::vector<BYTE> WriteBitmapBlocks(CMacDocFileConverter& converter, CFile& file);
// One image's data block (the int32 count first); empty when it is no section.
// A picture wider or taller than the pixel map holds is stored reduced to the most it holds,
// its aspect kept, and `reduced` (when given) is set; the section itself stays as it is.
std::vector<BYTE> BuildBitmapBlock(HBITMAP section, bool* reduced = nullptr);
// The size at which BuildBitmapBlock stores the section; {0, 0} for no section.
SIZE StoredPictureSize(HBITMAP section);
// The block's image (the bytes after its count) as a new section owned by the caller; null
// for a pixel size or layout this program does not store.
HBITMAP ReadBitmapBlock(const BYTE* block, DWORD length);
// The BITL records: each block read from the converter's file into m_images, in order, the
// images kept as the converter's temporary bitmaps; a block that gives no image leaves a null
// entry, whose bitmap records are skipped. Records that name the same block share its image.
// CFileException invalidFile for a count its data cannot hold, or for blocks that together
// need more than the file holds.
void ReadBitmapList(CMacDocFileConverter& converter, const BYTE* data, DWORD length);

// ---- Link

// Empties the writer's working link list from its head (deleting the links) into Link data,
// one buffer per closed group, appended to `entries`. Links whose shape was not written are
// dropped.
void BuildLinkEntries(CLinkVertexList& links, std::vector<std::vector<BYTE>>& entries);
// The buffers as Link entries with ids from 256.
void WriteLinkEntries(CFile& file, DWORD& blockSize, const std::vector<std::vector<BYTE>>& entries);

// ---- GRAD, PCKI (".v55", little-endian)

std::vector<BYTE> BuildGradientTable(CRenderDocument& document);
// Replaces the document's gradients; CFileException invalidFile for a count outside 0-2048
// or gradients the data does not hold.
void ReadGradientTable(CRenderDocument& document, const BYTE* data, DWORD length);
// The document's packed items, then one for each of `extraPatterns` extra patterns (the
// patterns that follow the document's own in PATL).
std::vector<BYTE> BuildPackedItems(CRenderDocument& document, int extraPatterns = 0);
// Replaces the document's packed items, each bound to the document's pattern or gradient;
// CFileException invalidFile for a count above 4096 or one its data cannot hold.
void ReadPackedItems(CRenderDocument& document, const BYTE* data, DWORD length);
