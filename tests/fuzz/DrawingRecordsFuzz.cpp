// Fuzz target of the record parts of the binary drawing files. The first byte picks the format
// (bit 0: ".v55"); the rest is a stream of operations, each an operation byte and the bytes of
// one form as the file holds them: pens, fills, text parameters, double-line attributes,
// dimension formats and standards, fonts, length-prefixed strings (after a width byte) and,
// taking the rest, a chain of resource entries or a layer section of shape records. Each form is turned to machine order by a
// cursor that knows where its bytes end and imported; a form cut short by the end of the input
// must be refused with CFileException invalidFile, a ".kvd" pattern without a map entry with
// CInvalidArgException, and nothing else may be thrown. What was read must be a record the
// program can use. A section goes into a fresh layer, whose shapes must write again.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <span>
#include <vector>

#include "FuzzSeeds.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "document/SavedView.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ReportResources.h"
#include "fileformats/ResourceBlock.h"
#include "fileformats/ShapeRecordReader.h"
#include "geometry/Angles.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "support/PlacedShape.h"
#include "support/FakeRenderDocument.h"
#include "support/SectionBitmaps.h"

namespace {

enum Op : BYTE {
  opPen,
  opFill,
  opText,
  opParallel,
  opDimFormat,
  opDimStandard,
  opFont,
  opString,
  opResources,
  opSection,
  opResourceBlock,
  opCount_
};

HBITMAP MakeSection32(int width, int height) { return MakeSection(width, height, 32, {}); }

// The images that bitmap records name: two of the bitmap list.
const std::vector<HBITMAP>& Images() {
  static const std::vector<HBITMAP> images{MakeSection32(4, 3), MakeSection32(1, 1)};
  return images;
}

// One document for every input: imports never change it.
CDrawTestDocument& Document() {
  static CDrawTestDocument* document = [] {
    auto* d = new CDrawTestDocument;
    std::vector<COLORREF> colours;
    for (int i = 0; i < 300; ++i) colours.push_back(RGB(i & 0xFF, 255 - (i & 0xFF), i >> 8));
    d->SetPalette(colours);
    return d;
  }();
  return *document;
}

struct Context {
  explicit Context(MacFormat format) : converter(format, &file, &Document()) {
    converter.m_patternMap.Add(3);
    converter.m_patternMap.Add(900);
    converter.m_fontNames.SetAt(1, "MS PGothic");
    converter.m_fontCharsets.SetAt(1, 128);
    converter.m_fontNames.SetAt(2, CString('n', 40));
    converter.m_images = Images();
  }
  CMemFile file;
  CMacDocFileConverter converter;
};

struct Input {
  const std::uint8_t* p;
  std::size_t n;
  // Up to `want` bytes in a block of their own size, so that the sanitizers see an overrun.
  std::vector<BYTE> Take(std::size_t want) {
    const std::size_t got = want < n ? want : n;
    std::vector<BYTE> bytes(p, p + got);
    p += got;
    n -= got;
    return bytes;
  }
  int Byte() { return n ? (--n, *p++) : -1; }
};

// Whole widths, or a fractional code (both fraction bits set is a code the mappers draw 1 wide).
bool ValidWidthCode(BYTE code) { return code <= 0x1F || code == 0x81 || code == 0xA1 || code == 0xC1 || code == 0xE1; }

void CheckPen(const PenModel& pen) {
  if (pen.kind > PenModel::kindPattern || pen.bitmap || !ValidWidthCode(pen.width)) std::abort();
}

void CheckFill(const FillModel& fill) {
  if (fill.kind > FillModel::kindPattern || fill.bitmap) std::abort();
}

// Imports one form of `size` bytes: the bytes turned by `swap`, then read by `import`.
template <class Swap, class Import>
void Form(Input& in, std::size_t size, Swap swap, Import import) {
  std::vector<BYTE> bytes = in.Take(size);
  const bool whole = bytes.size() == size;
  try {
    ByteSwapCursor cursor(bytes.data(), bytes.size());
    swap(cursor);
    import(std::span<const BYTE>(bytes));
  } catch (CFileException* e) {
    const bool refused = e->m_cause == CFileException::invalidFile;
    e->Delete();
    if (whole || !refused) std::abort();
    return;
  } catch (CInvalidArgException* e) {  // a pattern the map lacks
    e->Delete();
    if (!whole) std::abort();
    return;
  }
  if (!whole) std::abort();
}

void ReadString(Context& c, Input& in) {
  const int width = in.Byte();
  if (width < 0) return;
  std::vector<BYTE> bytes = in.Take(width ? static_cast<std::size_t>(width) : 256);
  ByteSwapCursor cursor(bytes.data(), bytes.size());
  try {
    const char* s = c.converter.ReadPString(cursor, width);
    const std::size_t length = std::strlen(s);
    if (s != reinterpret_cast<const char*>(bytes.data()) || length >= bytes.size()) std::abort();
    const std::size_t advanced = static_cast<std::size_t>(cursor.Position() - bytes.data());
    if (width ? advanced != static_cast<std::size_t>(width) || length + 1 > advanced : advanced < length + 1)
      std::abort();
  } catch (CFileException* e) {
    e->Delete();
    // Refused only when the string or its field does not fit.
    if (!bytes.empty() && (width ? bytes.size() >= static_cast<std::size_t>(width) : bytes.size() > bytes[0]))
      std::abort();
  }
}

// Converts the chain of entries and walks it again in machine order.
void SwapResources(Input& in) {
  std::vector<BYTE> block = in.Take(in.n);
  const std::size_t converted = SwapResourceEntryHeaders(block.data(), block.size());
  if (converted > block.size()) std::abort();
  std::size_t at = 0;
  while (at < converted) {
    DWORD size = 0;
    std::memcpy(&size, block.data() + at, 4);
    if (size < 16 || size > converted - at) std::abort();
    at += size;
  }
  if (at != converted) std::abort();
}

// The rest of the input as a layer section. What is read must write again in its format.
void ReadSection(Context& c, Input& in) {
  const std::vector<BYTE> section = in.Take(in.n);
  CLayer layer;
  try {
    ReadLayerSection(c.converter, section.data(), section.size(), layer);
  } catch (CFileException* e) {
    const bool refused = e->m_cause == CFileException::invalidFile;
    e->Delete();
    if (!refused || layer.m_shapes.GetSize() != 0) std::abort();
    return;
  } catch (CInvalidArgException* e) {  // a pattern the map lacks
    e->Delete();
    if (layer.m_shapes.GetSize() != 0) std::abort();
    return;
  }
  CMemFile out;
  CMacDocFileConverter writer(c.converter.GetFormat(), &out, &Document());
  for (INT_PTR i = layer.m_shapes.GetSize(); i-- > 0;) {
    CKVShape* shape = layer.m_shapes[i];
    if (!shape) std::abort();
    try {
      writer.IsNative() ? shape->WriteNative(&writer) : shape->WriteKvd(&writer);
    } catch (CInvalidArgException* e) {  // a record too long for its length word
      e->Delete();
    }
  }
  layer.DeleteContents();
}

// The rest of the input as a resource block: the types the readers look up, and the reports.
void ReadResourceBlock(Context& c, Input& in) {
  std::vector<BYTE> block = in.Take(in.n);
  SwapResourceEntryHeaders(block.data(), block.size());
  const DWORD size = static_cast<DWORD>(block.size());
  // Bitmap blocks are read from the file at the offsets BITL gives: here the block itself.
  std::vector<BYTE> fileBytes = block;
  CMemFile file(fileBytes.data(), static_cast<UINT>(fileBytes.size()));
  CFakeRenderDocument document;
  CMacDocFileConverter reader(c.converter.GetFormat(), &file, &document);
  auto find = [&](const char (&type)[5], SHORT id, const std::function<void(const BYTE*, DWORD)>& read) {
    DWORD length = 0;
    const auto data = FindResourceEntry(ResourceType(type), id, block.data(), size, length);
    if (!data) return;
    try {
      read(data.get(), length);
    } catch (CFileException* e) {
      const bool refused = e->m_cause == CFileException::invalidFile;
      e->Delete();
      if (!refused) std::abort();
    }
  };
  find("LAYI", 0, [](const BYTE* d, DWORD n) { ReadLayerList(d, n); });
  find("FNUS", 1, [&](const BYTE* d, DWORD n) { ReadFontTable(reader, d, n); });
  find("pltt", 128, [](const BYTE* d, DWORD n) { ReadPalette(d, n); });
  find("DASH", 128, [](const BYTE* d, DWORD n) {
    BYTE table[kDashTableBytes];
    ReadDashTable(d, n, table);
  });
  find("PATL", 128, [&](const BYTE*, DWORD) { ReadPatternResources(reader, block.data(), size); });
  if (document.GetPatternCount() > CRenderDocument::kMaxPatterns) std::abort();
  find("BITL", 0, [&](const BYTE* d, DWORD n) { ReadBitmapList(reader, d, n); });
  find("GRAD", 128, [&](const BYTE* d, DWORD n) { ReadGradientTable(document, d, n); });
  find("PCKI", 128, [&](const BYTE* d, DWORD n) { ReadPackedItems(document, d, n); });
  find("VIEW", 1, [&](const BYTE* d, DWORD n) {
    CObArray views;
    ReadViewList(reader, d, n, views);
    for (INT_PTR i = 0; i < views.GetSize(); ++i) delete views[i];
  });
  CTypedPtrArray<CObArray, CKVReport*> reports;
  try {
    ReadReportResources(reader, block.data(), size, reports);
  } catch (CFileException* e) {
    const bool refused = e->m_cause == CFileException::invalidFile;
    e->Delete();
    if (!refused) std::abort();
  }
  for (INT_PTR i = 0; i < reports.GetSize(); ++i) {
    for (INT_PTR r = 0; r < reports[i]->m_rows.GetSize(); ++r)
      for (const CString& cell : reports[i]->m_rows[r]->m_cells)
        if (cell.GetLength() > 255) std::abort();
    delete reports[i];
  }
}

// A resource block of every type the readers know, with a report of each row kind.
FuzzBytes ResourceBlockSeed(MacFormat format) {
  CMemFile file;
  CMacDocFileConverter writer(format, &file, nullptr);
  DWORD size = 0;
  LayerRecord layer;
  layer.name = "Layer 1";
  const std::vector<BYTE> layers = BuildLayerList({layer});
  WriteResourceEntry(file, size, layers.data(), static_cast<DWORD>(layers.size()), ResourceType("LAYI"), 0);
  writer.FindOrAddFont("MS PGothic", 128);
  const std::vector<BYTE> fonts = BuildFontTable(writer);
  WriteResourceEntry(file, size, fonts.data(), static_cast<DWORD>(fonts.size()), ResourceType("FNUS"), 1);
  const std::vector<BYTE> palette = BuildPalette({RGB(1, 2, 3), RGB(250, 0, 9)});
  WriteResourceEntry(file, size, palette.data(), static_cast<DWORD>(palette.size()), ResourceType("pltt"), 128);
  CObArray views;
  CSavedView view;
  view.m_strName = "Plan";
  view.m_nShortcutSlot = 2;
  views.Add(&view);
  const std::vector<BYTE> viewList = BuildViewList(writer, views);
  WriteResourceEntry(file, size, viewList.data(), static_cast<DWORD>(viewList.size()), ResourceType("VIEW"), 1);
  CKVReport report(false);
  for (SHORT kind : {CKVReportRow::kindText, CKVReportRow::kindCriteria, CKVReportRow::kindResult}) {
    auto* row = new CKVReportRow;
    row->m_nKind = kind;
    row->m_nFunction = 9;
    row->m_cells[1] = "cell";
    report.m_rows.Add(row);
  }
  const CString labels[4];
  WriteReportResources(writer, file, size, report, 1, labels);

  // Patterns of one bit, 8 and 24 bits, the dash table, gradients, packed items and links.
  CDrawTestDocument document;
  const std::vector<RGBQUAD> grey = {{0, 0, 0, 0}, {128, 128, 128, 0}, {255, 255, 255, 0}};
  for (int bpp : {1, 8, 24}) {
    UniqueBitmap pattern(MakeSection(8, 8, bpp, bpp == 24 ? std::vector<RGBQUAD>{} : grey));
    document.GetPatterns()[document.GetPatternCount()].CreateFromBitmap(pattern.get());
    document.SetPatternCount(document.GetPatternCount() + 1);
  }
  document.SetGradientCount(1);
  document.GetGradients()[0].m_positions.Add(0.5);
  document.GetGradients()[0].m_colors.Add(RGB(9, 8, 7));
  document.items.emplace_back(&document.GetPatterns()[1], false);
  document.items.emplace_back(&document.GetGradients()[0], false);
  CMacDocFileConverter patterns(format, &file, &document);
  WritePatternResources(patterns, file, size);
  const std::vector<BYTE> dashes = BuildDashTable(document);
  WriteResourceEntry(file, size, dashes.data(), kDashTableBytes, ResourceType("DASH"), 128);
  const std::vector<BYTE> gradients = BuildGradientTable(document);
  WriteResourceEntry(file, size, gradients.data(), static_cast<DWORD>(gradients.size()), ResourceType("GRAD"), 128);
  const std::vector<BYTE> items = BuildPackedItems(document);
  WriteResourceEntry(file, size, items.data(), static_cast<DWORD>(items.size()), ResourceType("PCKI"), 128);
  CLinkVertexList links;
  for (LONG record : {0, 1, 2}) {
    auto* link = new CLinkVertex(-1, nullptr, record);
    link->m_nRecord = record;
    links.AddTail(link);
  }
  std::vector<std::vector<BYTE>> linkEntries;
  BuildLinkEntries(links, linkEntries);
  WriteLinkEntries(file, size, linkEntries);

  // Bitmap blocks after the entries, BITL pointing at them.
  UniqueBitmap four(MakeSection(5, 2, 4, grey)), deep(MakeSection(3, 2, 32, {}));
  CMacDocFileConverter bitmaps(format, nullptr, nullptr);
  bitmaps.m_images = {four.get(), deep.get()};
  CMemFile blocks;
  std::vector<BYTE> list = WriteBitmapBlocks(bitmaps, blocks);
  const DWORD blocksAt = static_cast<DWORD>(file.GetLength()) + ResourceEntry::kHeaderBytes +
                         static_cast<DWORD>(list.size());
  for (std::size_t at = ResourceListHeader::kBytes; at + 12 <= list.size(); at += 12) {
    const DWORD offset = ((DWORD{list[at]} << 24) | (DWORD{list[at + 1]} << 16) | (DWORD{list[at + 2]} << 8) |
                          list[at + 3]) + blocksAt;
    for (int i = 0; i < 4; ++i) list[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(offset >> (24 - 8 * i));
  }
  WriteResourceEntry(file, size, list.data(), static_cast<DWORD>(list.size()), ResourceType("BITL"), 0);
  std::vector<BYTE> blockBytes(static_cast<std::size_t>(blocks.GetLength()));
  blocks.SeekToBegin();
  blocks.Read(blockBytes.data(), static_cast<UINT>(blockBytes.size()));
  file.Write(blockBytes.data(), static_cast<UINT>(blockBytes.size()));

  FuzzBytes seed{opResourceBlock};
  file.SeekToBegin();
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  return seed;
}

void RunOne(Context& c, Input& in, BYTE op) {
  CMacDocFileConverter& cv = c.converter;
  const MacFormat format = cv.GetFormat();
  switch (op) {
    case opPen:
      Form(in, static_cast<std::size_t>(cv.PenBytes()), [&](ByteSwapCursor& k) { MacPenRecord::Swap(k, format); },
           [&](std::span<const BYTE> b) {
             PenModel pen;
             cv.ImportPen(b, pen);
             CheckPen(pen);
           });
      break;
    case opFill:
      Form(in, static_cast<std::size_t>(cv.FillBytes()), [&](ByteSwapCursor& k) { MacFillRecord::Swap(k, format); },
           [&](std::span<const BYTE> b) {
             FillModel fill;
             cv.ImportFill(b, fill);
             CheckFill(fill);
           });
      break;
    case opText:
      Form(in, MacTextParams::kBytes, [](ByteSwapCursor& k) { MacTextParams::Swap(k); },
           [&](std::span<const BYTE> b) {
             TextParams params;
             cv.ImportTextParams(b, params);
             if (params.horzJust > TextParams::justRight || params.spacing < 0 || params.spacing > 2 ||
                 params.textCase < TextParams::caseAsTyped || params.textCase > TextParams::caseTitle ||
                 std::memchr(params.font.lfFaceName, 0, LF_FACESIZE) == nullptr)
               std::abort();
           });
      break;
    case opParallel:
      Form(in, static_cast<std::size_t>(MacParallelRecord::Size(format)),
           [&](ByteSwapCursor& k) { MacParallelRecord::Swap(k, format); },
           [&](std::span<const BYTE> b) {
             ParallelAttr attr(FillModel::kindNone);
             cv.ImportParallelAttr(b, attr);
             CheckFill(attr.fill);
             if (attr.endCaps < 0 || attr.endCaps > 3 || attr.joints < 0 || attr.joints > 1) std::abort();
           });
      break;
    case opDimFormat:
      Form(in, MacDimFormat::kBytes, [](ByteSwapCursor& k) { MacDimFormat::Swap(k); },
           [&](std::span<const BYTE> b) {
             DimFormat f;
             cv.ImportDimFormat(b, f);
             // The tolerances come back to the file's values exactly.
             BYTE out[MacDimFormat::kBytes];
             cv.ExportDimFormat(f, out);
             if (std::memcmp(out + 16, b.data() + 16, 8) != 0 || !f.label.IsEmpty()) std::abort();
           });
      break;
    case opDimStandard:
      Form(in, MacDimStandard::kBytes, [](ByteSwapCursor& k) { MacDimStandard::Swap(k); },
           [&](std::span<const BYTE> b) {
             DimStandard s;
             cv.ImportDimStandard(b, s);
             BYTE out[MacDimStandard::kBytes];
             cv.ExportDimStandard(s, out);
             if (std::memcmp(out, b.data(), sizeof out) != 0) std::abort();
           });
      break;
    case opFont: {
      const std::vector<BYTE> b = in.Take(5);
      if (b.size() < 5) break;
      MacFont mac;
      mac.number = static_cast<SHORT>(b[0] << 8 | b[1]);
      mac.size = static_cast<SHORT>(b[2] << 8 | b[3]);
      mac.style = b[4];
      LOGFONTA font{};
      std::memset(font.lfFaceName, 'x', LF_FACESIZE);  // an unterminated face kept as it is
      cv.ImportFont(mac, font);
      if (mac.number >= 1 && mac.number <= 2 && std::memchr(font.lfFaceName, 0, LF_FACESIZE) == nullptr) std::abort();
      break;
    }
    case opString:
      ReadString(c, in);
      break;
    case opResources:
      SwapResources(in);
      break;
    case opSection:
      ReadSection(c, in);
      break;
    case opResourceBlock:
      ReadResourceBlock(c, in);
      break;
    default:
      break;
  }
}

void RunInput(const std::uint8_t* data, std::size_t size) {
  Context c(data[0] & 1 ? MacFormat::v55 : MacFormat::kvd);
  Input in{data + 1, size - 1};
  for (int op; (op = in.Byte()) >= 0;) RunOne(c, in, static_cast<BYTE>(op % opCount_));
}

// ---- seeds -----------------------------------------------------------------------------------

template <class Swap>
void Append(FuzzBytes& seed, BYTE op, std::vector<BYTE> form, Swap swap) {
  ByteSwapCursor cursor(form.data(), form.size());
  swap(cursor);
  seed.push_back(op);
  seed.insert(seed.end(), form.begin(), form.end());
}

LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }


// A section of every kind of record the reader knows, written by the shapes.
FuzzBytes SectionSeed(MacFormat format) {
  CMemFile file;
  CMacDocFileConverter writer(format, &file, &Document());
  const ParallelAttr band(FillModel::kindColor);
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(5, 5), 0)));
  members.AddTail(PlaceShape(new CKVEllipse(0), {Pt(0, 0), Pt(9, 0), Pt(9, 5), Pt(0, 5)}));
  CEdgeList edges;
  edges.AddTail(new CEdge(Pt(0, 0), Pt(20, 0)));
  edges.AddTail(new CArcEdge(Pt(20, 10), Pt(10, 10), Pt(20, 0), Pt(30, 10), 2, Fixed()));
  auto* outline = new CKVMetaPolyShape(edges);
  edges.RemoveAll();
  auto* text = new CKVText(CKVText::boxFixed);
  CStyledTextStyle style;
  style.font.lfHeight = -16;
  for (char ch : std::string("ab\ncd")) text->GetStyledText().AppendChar(static_cast<BYTE>(ch), style);
  std::vector<std::unique_ptr<CKVShape>> shapes;
  shapes.emplace_back(PlaceShape(new CKVRndRectangle(1), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}));
  shapes.emplace_back(PlaceShape(new CKVCircle(CKVCircle::methodThreePoints), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}));
  shapes.emplace_back(PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}));
  shapes.emplace_back(PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical), {Pt(0, 0), Pt(9, 0), Pt(0, 5), Pt(9, 5)}));
  shapes.emplace_back(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindSpline, 4, true), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}));
  shapes.emplace_back(PlaceShape(new CKVCubicShape(3, false), {Pt(0, 0), Pt(9, 0), Pt(9, 9)}));
  shapes.emplace_back(PlaceShape(new CKVParallelLine(Pt(0, 0), Pt(50, 0), band)));
  shapes.emplace_back(PlaceShape(new CKVParallelPolygon(3, false, band), {Pt(0, 0), Pt(50, 0), Pt(50, 50)}));
  shapes.emplace_back(PlaceShape(new CKVBitmap(RECT{0, 0, 4, 3}, LongRect(Fixed(0), Fixed(0), Fixed(8), Fixed(6)), MakeSection32(4, 3))));
  shapes.emplace_back(PlaceShape(text, {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)}));
  shapes.emplace_back(PlaceShape(new CKVGroupShape(members)));
  shapes.emplace_back(PlaceShape(outline));
  // Dimensions, a dimension line with its text and an area label after their shapes.
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  DimFormat linear, radial, angular;
  linear.SetDefaults(DimFormat::kLinear, false);
  linear.labelShown = true;
  linear.label = "Width";
  radial.SetDefaults(DimFormat::kRadial, false);
  angular.SetDefaults(DimFormat::kAngular, false);
  auto* linearDim = new CKVLineDim(standard, linear, 2, 3, CKVLineDim::kindAligned, Fixed(30));
  for (int i = 0; i < 3; ++i) linearDim->SetShapePoint(i, Pt(10 * i, 5 * i));
  auto* angularDim = new CKVAngularDim(standard, angular, 1, 2, true);
  angularDim->SetShapePoint(0, Pt(9, 0));
  angularDim->SetShapePoint(1, Pt(0, -9));
  angularDim->SetShapePoint(2, Pt(5, -5));
  std::vector<CKVAssocDim*> dims{linearDim, angularDim,
                                 new CKVRadialDim(standard, radial, 1, 2, true, Pt(0, 0), Fixed(2), Pt(5, 5)),
                                 new CKVCenterDim(standard, radial, Pt(3, 3), Fixed(2), Fixed(2))};
  for (CKVAssocDim* dim : dims) {
    auto* dimText = new CKVDimStr(true, nullptr);
    dimText->m_strValue = "12.5";
    dim->SetDimStr(dimText);
    dim->UpdateDimStr(nullptr);
    shapes.emplace_back(PlaceShape(dim));
  }
  auto* dimLine = new CKVDimLine(Pt(0, 0), Pt(20, 0), CKVDimLine::placeAbove);
  auto* lineText = new CKVDimStr(true, nullptr);
  lineText->m_strValue = "20";
  dimLine->SetAreaLabel(lineText);
  shapes.emplace_back(PlaceShape(dimLine));
  shapes.emplace_back(PlaceShape(lineText));
  auto* measured = PlaceShape(new CKVRndRectangle(1), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)});
  auto* area = new CKVArea(true, nullptr);
  area->m_strValue = "81";
  measured->SetAreaLabel(area);
  shapes.emplace_back(measured);
  shapes.emplace_back(PlaceShape(area));
  shapes.front()->SetInfoFields("name", "", "x", "", "");
  DWORD count = 0;
  for (auto& shape : shapes)
    count += static_cast<DWORD>(format == MacFormat::v55 ? shape->WriteNative(&writer) : shape->WriteKvd(&writer));
  FuzzBytes section{opSection, static_cast<BYTE>(count >> 24), static_cast<BYTE>(count >> 16),
                    static_cast<BYTE>(count >> 8), static_cast<BYTE>(count)};
  const std::size_t at = section.size();
  section.resize(at + static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(section.data() + at, static_cast<UINT>(file.GetLength()));
  return section;
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    Context c(format);
    CMacDocFileConverter& cv = c.converter;
    FuzzBytes seed{static_cast<std::uint8_t>(format == MacFormat::v55 ? 1 : 0)};

    PenModel pen;
    pen.width = 0xA1;
    pen.endMarks = 0x12;
    std::vector<BYTE> form(static_cast<std::size_t>(cv.PenBytes()));
    cv.ExportPen(pen, form.data());
    Append(seed, opPen, form, [&](ByteSwapCursor& k) { MacPenRecord::Swap(k, format); });

    for (const FillModel& fill : {FillModel(FillModel::kindPattern, 40), FillModel(FillModel::kindColor, 0x1000000 | 7)}) {
      form.assign(static_cast<std::size_t>(cv.FillBytes()), 0);
      cv.ExportFill(fill, form.data());
      Append(seed, opFill, form, [&](ByteSwapCursor& k) { MacFillRecord::Swap(k, format); });
    }

    TextParams params;
    params.horzJust = TextParams::justCentre;
    form.assign(MacTextParams::kBytes, 0);
    cv.ExportTextParams(params, form.data());
    Append(seed, opText, form, [](ByteSwapCursor& k) { MacTextParams::Swap(k); });

    ParallelAttr attr(FillModel::kindColor);
    form.assign(static_cast<std::size_t>(MacParallelRecord::Size(format)), 0);
    cv.ExportParallelAttr(attr, form.data());
    Append(seed, opParallel, form, [&](ByteSwapCursor& k) { MacParallelRecord::Swap(k, format); });

    DimFormat dim;
    dim.SetDefaults(DimFormat::kLinear, false);
    form.assign(MacDimFormat::kBytes, 0);
    cv.ExportDimFormat(dim, form.data());
    Append(seed, opDimFormat, form, [](ByteSwapCursor& k) { MacDimFormat::Swap(k); });

    DimStandard standard;
    form.assign(MacDimStandard::kBytes, 0);
    cv.ExportDimStandard(standard, form.data());
    Append(seed, opDimStandard, form, [](ByteSwapCursor& k) { MacDimStandard::Swap(k); });

    seed.insert(seed.end(), {opFont, 0, 1, 0, 12, 3});
    form.assign(32, 0);
    cv.WritePString("Layer \xC4", form.data(), 32);
    seed.push_back(opString);
    seed.push_back(32);
    seed.insert(seed.end(), form.begin(), form.end());
    seed.insert(seed.end(), {opString, 0, 3, 'a', 'b', 'c'});
    seed.insert(seed.end(), {opResources, 0, 0, 0, 20, 0, 0, 0, 4, 'D', 'A', 'S', 'H', 0, 128, 0, 0, 1, 2, 3, 4,
                             0, 0, 0, 16, 0, 0, 0, 0, 'p', 'l', 't', 't', 0, 128, 0, 0});
    seeds.push_back(seed);
    seeds.push_back(FuzzSeed(seed[0], SectionSeed(format)));
    seeds.push_back(FuzzSeed(seed[0], ResourceBlockSeed(format)));
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  RunInput(data, size);
  PlatformDeleteTemporaryWrappers();
  return 0;
}
