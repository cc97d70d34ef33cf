/*
 * Stores a drawing's report tables as resources and rebuilds them from there. The writer sorts a
 * report's rows by kind into three streams of chunks and notes each row's kind, in table order, in
 * an index; the reader walks that index and takes the next row from the stream of the kind named
 * there. No index entry says which row of a chunk it means, so the order of rows within a kind
 * must agree between index and chunks. Numbers are big-endian, and names and cells go through the
 * converter's character tables both ways.
 */
#include "fileformats/ReportResources.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fileformats/BigEndian.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/MacRecords.h"
#include "fileformats/ResourceBlock.h"
#include "platform/base/Exception.h"
#include "render/ByteSwapCursor.h"
#include "render/TextParams.h"
#include "reports/KVReport.h"

namespace {

// Indexed by KindIndex when writing and by the index entry's kind less one when reading, so the
// order here must match the kind numbers.
constexpr DWORD kChunkTypes[3] = {ResourceType("mrt#"), ResourceType("mrc#"), ResourceType("mrf#")};
constexpr int kNameOffset = 8;
constexpr int kNameBytes = 64;
constexpr int kFontOffset = 78;
constexpr int kWidthsOffset = 108;
// Four labels of 32 bytes from 120 end at 248, just where the row count stands.
constexpr int kLabelsOffset = 120;
constexpr int kLabelBytes = 32;
constexpr int kRowCountOffset = 248;
constexpr int kMaxCellBytes = 255;

using bigendian::Get16;
using bigendian::Put16;
using bigendian::Put16At;

SHORT ChunkId(int chunk, int n) {
  // Worked out in 64 bits so that the test sees the true value before it is narrowed. Chunk 2 of
  // report 3 gets id 203.
  const long long id = static_cast<long long>(chunk) * 100 + n;
  if (id > 0x7FFF) AfxThrowInvalidArgException();
  return static_cast<SHORT>(id);
}

// A cell as written: its length byte, the bytes as they are, a zero byte.
// Through the format's writing table, as the reader takes them through its reading one.
void AppendCell(std::vector<BYTE>& out, const CString& text, const BYTE* table) {
  const int n = std::min(text.GetLength(), kMaxCellBytes);
  out.push_back(static_cast<BYTE>(n));
  const auto* chars = reinterpret_cast<const BYTE*>(text.GetString());
  for (int i = 0; i < n; ++i) out.push_back(table[chars[i]]);
  out.push_back(0);
}

// Builds one row's data: a zero word, the kind byte, a byte that holds the function in result
// rows, then the flags or the cell bytes and texts. ReadReportResources counts on the texts
// starting at 12 (4 + 6 + 2) or, in result rows, at 24 (4 + 6 + 14), so a change to this layout
// must be made there too.
std::vector<BYTE> RowData(const CKVReportRow& row, const BYTE* table) {
  std::vector<BYTE> data;
  Put16(data, 0);
  switch (row.m_nKind) {
    case CKVReportRow::kindCriteria:
      data.push_back(2);
      data.push_back(0);
      for (SHORT flag : row.m_cellFlags) Put16(data, static_cast<WORD>(flag));
      break;
    case CKVReportRow::kindResult: {
      data.push_back(3);
      const int function = row.m_nFunction;
      // The stored code 9 is passed over: 8 stays 8, 9 is written as 10, and the reader takes one
      // off from 10 up.
      data.push_back(static_cast<BYTE>(function > 8 ? function + 1 : function));
      data.insert(data.end(), row.m_cellBytes, row.m_cellBytes + CKVReportRow::kCells);
      data.insert(data.end(), 8 + 6, 0);
      for (const CString& cell : row.m_cells) AppendCell(data, cell, table);
      break;
    }
    default:
      data.push_back(1);
      data.push_back(0);
      data.insert(data.end(), row.m_cellBytes, row.m_cellBytes + CKVReportRow::kCells);
      Put16(data, 0);
      for (const CString& cell : row.m_cells) AppendCell(data, cell, table);
      break;
  }
  return data;
}

// A kind that is neither criteria nor result counts as 0, in step with the default branch of
// RowData.
int KindIndex(SHORT kind) {
  return kind == CKVReportRow::kindCriteria ? 1 : kind == CKVReportRow::kindResult ? 2 : 0;
}

// The bytes of one loaded chunk and where its next row starts.
struct ChunkReader {
  // Owns the loaded chunk. The row pointers NextRow gives out point into it and last only until
  // the next chunk is loaded or Stop is called.
  std::unique_ptr<BYTE[]> data;
  DWORD length = 0;
  DWORD at = 0;
  // Rows the chunk's own count still promises; at 0 the next chunk is loaded.
  int left = 0;
  int next = 0;  // the number of the chunk to load next
  // Stays set once it is set, so a broken stream is not taken up again at a later chunk with its
  // rows out of step.
  bool stopped = false;

  // The next row's data and its size; null when the kind has no further rows.
  const BYTE* NextRow(DWORD type, int n, const BYTE* block, DWORD size, DWORD& rowSize) {
    if (stopped) return nullptr;
    if (!data || left <= 0) {
      // The same id rule as in ChunkId, but an id out of range ends the rows here instead of
      // throwing.
      if (static_cast<long long>(next) * 100 + n > 0x7FFF) return Stop();
      data = FindResourceEntry(type, static_cast<SHORT>(next * 100 + n), block, size, length);
      ++next;
      if (!data || length < 2) return Stop();
      // The count is signed: 0x8000 and up reads as negative and ends the kind just as 0 does.
      left = static_cast<SHORT>(Get16(data.get()));
      at = 2;
      if (left <= 0) return Stop();
    }
    // `at` moves only after the size check below and so never passes `length`; these unsigned
    // differences cannot wrap.
    if (length - at < 2) return Stop();
    rowSize = Get16(data.get() + at);
    if (length - at - 2 < rowSize) return Stop();
    const BYTE* row = data.get() + at + 2;
    at += 2 + rowSize;
    --left;
    return row;
  }
  const BYTE* Stop() {
    stopped = true;
    data.reset();
    return nullptr;
  }
};

// The cells from `at` of a row: each a length byte, the bytes, a zero byte, inside the row.
void ReadCells(const BYTE* row, DWORD size, DWORD at, const BYTE* table, CKVReportRow& out) {
  for (CString& cell : out.m_cells) {
    // A row that ends early leaves its remaining cells as they were.
    if (at >= size) return;
    // Cut to the bytes left. With a size of 30 and a length byte of 9 at 24, five bytes are taken,
    // and the next start, 31, ends the loop.
    const DWORD n = std::min<DWORD>(row[at], size - at - 1);
    std::string text(n, '\0');
    for (DWORD i = 0; i < n; ++i) text[i] = static_cast<char>(table ? table[row[at + 1 + i]] : row[at + 1 + i]);
    cell = CString(text.c_str(), static_cast<int>(n));
    at += n + 2;
  }
}

}  // namespace

void AddReportFonts(CMacDocFileConverter& converter, const CTypedPtrArray<CObArray, CKVReport*>& reports) {
  for (INT_PTR i = 0; i < reports.GetSize(); ++i)
    if (const CKVReport* report = reports[i]) converter.ExportFont(report->m_font);
}

void WriteReportResources(CMacDocFileConverter& converter, CFile& file, DWORD& blockSize, const CKVReport& report,
                          int n, const CString (&fieldLabels)[4]) {
  const INT_PTR rows = report.m_rows.GetSize();
  if (n < 1 || rows > 0x7FFF) AfxThrowInvalidArgException();
  // Called for its check only, on the highest chunk number needed if all rows were of one kind: 45
  // rows give chunk 2.
  ChunkId(static_cast<int>(rows / kReportChunkRows), n);

  BYTE record[kReportRecordBytes] = {};
  Put16At(record + 2, 3);
  converter.WritePString(report.m_strName, record + kNameOffset, kNameBytes);
  TextParams params;
  params.font = report.m_font;
  converter.ExportTextParams(params, record + kFontOffset);
  // Swapped in place to the file's byte order; the reader runs the same swap on its copy before
  // ImportTextParams.
  ByteSwapCursor font(record + kFontOffset, MacTextParams::kBytes);
  MacTextParams::Swap(font);
  for (int i = 0; i < CKVReport::kColumns; ++i)
    Put16At(record + kWidthsOffset + 2 * i,
            static_cast<WORD>(std::clamp<LONG>(report.m_columnWidths[i], 0, CKVReport::kMaxColumnWidth)));
  for (int i = 0; i < 4; ++i) converter.WritePString(fieldLabels[i], record + kLabelsOffset + kLabelBytes * i, kLabelBytes);
  Put16At(record + kRowCountOffset, static_cast<WORD>(rows));
  WriteResourceEntry(file, blockSize, record, sizeof record, ResourceType("kvrp"), static_cast<SHORT>(n));

  std::array<std::vector<BYTE>, 3> chunks;
  std::array<int, 3> counts{};
  // Each chunk opens with the full count of 20, which is right for those written inside the loop;
  // a partly filled last one gets its true count afterwards.
  for (auto& chunk : chunks) Put16(chunk, kReportChunkRows);
  std::vector<BYTE> index;
  for (INT_PTR r = 0; r < rows; ++r) {
    const CKVReportRow& row = *report.m_rows[r];
    const int k = KindIndex(row.m_nKind);
    // Eight bytes a row: 0, the kind from 1 to 3, four zero bytes and a word of 1. The reader
    // takes a row whose bytes 4 to 7 are all zero as having no data, so the final 1 is needed.
    index.push_back(0);
    index.push_back(static_cast<BYTE>(k + 1));
    Put16(index, 0);
    Put16(index, 0);
    Put16(index, 1);
    const std::vector<BYTE> data = RowData(row, converter.WriteTable());
    Put16(chunks[k], static_cast<WORD>(data.size()));
    chunks[k].insert(chunks[k].end(), data.begin(), data.end());
    // The counts run on over the chunks: the 20th row of a kind closes chunk 0, the 40th closes
    // chunk 1.
    if (++counts[k] % kReportChunkRows == 0) {
      WriteResourceEntry(file, blockSize, chunks[k].data(), static_cast<DWORD>(chunks[k].size()), kChunkTypes[k],
                         ChunkId(counts[k] / kReportChunkRows - 1, n));
      chunks[k].clear();
      Put16(chunks[k], kReportChunkRows);
    }
  }
  for (int k = 0; k < 3; ++k) {
    // Nothing is left over at 0 or at an exact multiple of 20. With 45 rows, 5 remain and go out
    // as chunk 2.
    if (counts[k] % kReportChunkRows == 0) continue;
    Put16At(chunks[k].data(), static_cast<WORD>(counts[k] % kReportChunkRows));
    WriteResourceEntry(file, blockSize, chunks[k].data(), static_cast<DWORD>(chunks[k].size()), kChunkTypes[k],
                       ChunkId(counts[k] / kReportChunkRows, n));
  }
  WriteResourceEntry(file, blockSize, index.data(), static_cast<DWORD>(index.size()), ResourceType("kvrl"),
                     static_cast<SHORT>(n));
}

void ReadReportResources(CMacDocFileConverter& converter, const BYTE* block, DWORD size,
                         CTypedPtrArray<CObArray, CKVReport*>& reports) {
  const BYTE* table = converter.ReadTable();
  for (int n = 1; n <= 0x7FFF; ++n) {
    DWORD length = 0;
    const auto record = FindResourceEntry(ResourceType("kvrp"), static_cast<SHORT>(n), block, size, length);
    if (!record) return;
    // Reports added before a record that is too short stay in the array when this throws.
    if (length < kReportRecordBytes) AfxThrowFileException(CFileException::invalidFile);
    auto report = std::make_unique<CKVReport>(false);
    const BYTE* name = record.get() + kNameOffset;
    // Byte 0 is the length, held to 63 so that the name stays inside its field.
    const int chars = std::min<int>(name[0], kNameBytes - 1);
    std::string text(static_cast<std::size_t>(chars), '\0');
    for (int i = 0; i < chars; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>(table[name[1 + i]]);
    report->m_strName = CString(text.c_str(), chars);
    BYTE font[MacTextParams::kBytes];
    std::memcpy(font, record.get() + kFontOffset, sizeof font);
    ByteSwapCursor cursor(font, sizeof font);
    MacTextParams::Swap(cursor);
    TextParams params;
    converter.ImportTextParams(std::span<const BYTE>(font, sizeof font), params);
    report->m_font = params.font;
    for (int i = 0; i < CKVReport::kColumns; ++i)
      // The sibling's negative widths read as hidden columns rather than refusing the drawing.
      report->m_columnWidths[i] = std::max<LONG>(0, static_cast<SHORT>(Get16(record.get() + kWidthsOffset + 2 * i)));
    DWORD indexLength = 0;
    const auto index = FindResourceEntry(ResourceType("kvrl"), static_cast<SHORT>(n), block, size, indexLength);
    // Every row has its index entry: a count beyond the index makes no rows of its own.
    const int rows = std::min<int>(static_cast<SHORT>(Get16(record.get() + kRowCountOffset)),
                                   static_cast<int>(std::min<DWORD>(indexLength / 8, 0x7FFF)));
    // A negative count in the record makes `rows` negative, and the loop then adds nothing.
    if (index) {
      // Each kind keeps its own place, so mixed kinds interleave: entries of kinds 1, 3, 1 take
      // the first mrt# row, the first mrf# row and then the second mrt# row.
      std::array<ChunkReader, 3> chunks;
      for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<CKVReportRow>();
        const BYTE* entry = index.get() + 8 * r;
        const BYTE kind = entry[1];
        const bool hasData = entry[4] || entry[5] || entry[6] || entry[7];
        // An entry with another kind, without data or with no row left in its chunks still adds a
        // default row below, so the later rows keep their positions.
        if (kind >= 1 && kind <= 3 && hasData) {
          DWORD rowSize = 0;
          if (const BYTE* data = chunks[kind - 1].NextRow(kChunkTypes[kind - 1], n, block, size, rowSize)) {
            row->m_nKind = kind;
            if (kind == CKVReportRow::kindCriteria) {
              // Takes only flags that lie wholly inside the row: flag 0 needs 6 bytes, flag 1
              // needs 8.
              for (int i = 0; i < CKVReportRow::kCells && 4u + 2 * i + 2 <= rowSize; ++i)
                row->m_cellFlags[i] = static_cast<SHORT>(Get16(data + 4 + 2 * i));
            } else if (rowSize >= 10) {
              // The 10 bytes asked for are the 4 at the head and the cell bytes; a shorter row
              // gets its kind and nothing else.
              std::memcpy(row->m_cellBytes, data + 4, CKVReportRow::kCells);
              if (kind == CKVReportRow::kindResult) {
                const BYTE function = data[3];
                row->m_nFunction = static_cast<SHORT>(function >= 10 ? function - 1 : function);
              }
              ReadCells(data, rowSize, kind == CKVReportRow::kindResult ? 24 : 12, table, *row);
            }
          }
        }
        report->m_rows.Add(row.release());
      }
    }
    reports.Add(report.release());
  }
}
