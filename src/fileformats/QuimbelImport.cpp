/*
 * Reads a little-endian binary drawing file into an open document. ImportQuimbelDrawing loads the
 * file whole, checks its signature and has ReadTables parse the fonts, bitmaps, palette and
 * patterns before the document is touched. CQuimbelImport::Run then sets the page, defaults and
 * zoom, walks the layers and finally puts in line styles, palette and patterns. On a layer the
 * objects form a chain of offsets; each goes through Convert into a shape, is held in m_entries,
 * and moves to its group or the layer when the chain ends. CBytes guards the reads, and a failing
 * one throws QuimbelRefused, which ends the import with false.
 */
#include "fileformats/QuimbelImport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "document/DocMapper.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Paint.h"
#include "render/DrawContext.h"
#include "render/FillModel.h"
#include "render/PackedDIB.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"

// Adds just under a half before the shift, so a positive value exactly halfway goes down: 0x8000
// (0.5) gives 0, 0x8001 gives 1 and 0x28000 (2.5) gives 2. The sum is made in 64 bits because it
// could overflow a LONG near the top of its range.
LONG RoundQuimbelFixed(LONG value) {
  const std::int64_t v = value;
  return static_cast<LONG>((v < 0 ? v - 0x7FFF : v + 0x7FFF) >> 16);
}

// The low two bits choose the kind, the other fourteen hold a 1-based number. For example 0x0016
// has kind 2 and number 5, so it becomes pattern index 4; 0x0015 has kind 1 and becomes colour
// 0x1000004. The opacity is not touched, which ReadDefaultsAndFlags has to allow for.
void DecodeQuimbelFill(WORD word, FillModel& fill) {
  const DWORD number = static_cast<DWORD>((word >> 2) - 1);
  fill.DeleteBitmap();
  switch (word & 3) {
    case 0:
      fill.kind = FillModel::kindNone;
      break;
    case 2:
      fill.kind = FillModel::kindPattern;
      fill.value = number;
      break;
    default:  // 1, and 3 which reads as a colour
      fill.kind = FillModel::kindColor;
      // The high byte 0x01 marks a palette index, as PALETTEINDEX does. The mask keeps the index
      // in the low word: a stored number of 0 has wrapped to 0xFFFFFFFF by now and would otherwise
      // overwrite the mark.
      fill.value = 0x1000000 | (number & 0xFFFF);
      break;
  }
}

// Gathers a pen from fields spread over two words. With wordA 0x3500 and wordB 0x0021 the kind is
// 1, the flags are 0x12 (2 from bits 4-7 of wordB, 1 from bits 8-9 of wordA moved up to bit 4) and
// the end marks are 0x13 (3 from the top of wordA, 1 from the bottom of wordB). The opacity is
// left as it was.
void DecodeQuimbelPen(WORD wordA, WORD wordB, WORD number, LONG width, PenModel& pen) {
  int kind = (wordA >> 10) & 3;
  // The file has four kinds where the model takes three: 0 and 1 stay, 2 becomes 1 as well, and 3
  // becomes 2.
  if (kind >= 2) --kind;
  pen.DeleteBitmap();
  pen.kind = static_cast<BYTE>(kind);
  const DWORD index = static_cast<DWORD>(number - 1);
  if (kind == PenModel::kindColor) pen.color = 0x1000000 | (index & 0xFFFF);
  if (kind == PenModel::kindPattern) pen.color = index;
  pen.flags = static_cast<BYTE>(((wordB >> 4) & 0x0F) | (((wordA >> 8) & 3) << 4));
  pen.endMarks = static_cast<BYTE>((wordA >> 12) | ((wordB & 0x0F) << 4));
  // The width codes hold whole widths up to 31 points.
  pen.width = (wordB & 0x100) ? 129 : static_cast<BYTE>(std::clamp<LONG>(RoundQuimbelFixed(width), 0, 31));
}

namespace {

// Thrown where the file runs out or names what it does not hold; the import is refused.
struct QuimbelRefused {};

// The smallest file accepted. The fixed header fields are read through a view of this length, so a
// new field must end within it.
constexpr std::size_t kHeaderBytes = 316;
constexpr std::size_t kLayerRecordBytes = 38;
constexpr std::size_t kObjectHeadBytes = 18;
// The face name starts at byte 13 of the entry, so its 31 characters end at byte 44, still inside.
constexpr std::size_t kFontEntryBytes = 45;
constexpr std::size_t kBitmapEntryBytes = 12;
constexpr std::size_t kRunBytes = 12;
constexpr std::size_t kLineStyleBytes = 64;
// ReadPalette fills a shorter palette with white up to and including this entry, which makes 83
// entries the least it writes.
constexpr int kLastWhiteEntry = 82;
constexpr int kReplacedPatterns = 72;
// Face names are cut to what LOGFONT holds.
constexpr std::size_t kFaceChars = 31;
// Every style of a text is one entry of its style table, which holds 0x7FFF.
constexpr int kMaxRuns = 0x7FFF - 1;

// Object types.
enum : int {
  typeCircle = 1,
  typeEllipse = 2,
  // Types 3 to 5 are converted alike: the subtype at offset 62 picks the construction, not the
  // type number.
  typeArcFirst = 3,
  typeArcLast = 5,
  typeRectangle = 6,
  typeRoundRect = 7,
  typeText = 8,
  typeBitmap = 9,
  typeLabel = 33,
  typeFreehand = 67,
  typePolygon = 68,
  typeSmoothed = 69,
  typeSpline = 70,
  typeBezier = 71,
  typeCubic = 72,
  typeLine = 129,
  typeGroup = 130,
  typeDimLine = 162,
};
constexpr WORD kLockedBit = 0x1000;
constexpr WORD kClosedBit = 0x2000;

// A stretch of the file read little-endian; every read lies inside it or refuses the file.
class CBytes {
 public:
  CBytes() = default;
  // A view that does not own its bytes. The buffer lives in ImportQuimbelDrawing and must outlast
  // the views and tables made from it.
  CBytes(const BYTE* data, std::size_t size) : m_p(data), m_size(size) {}

  std::size_t Size() const { return m_size; }
  // The single bounds check behind the reads. The count is compared with what is left after `at`,
  // not added to it, so a huge count from a damaged file cannot wrap round and pass. A count of 0
  // at the very end is allowed, which lets callers test a bare position.
  const BYTE* At(std::size_t at, std::size_t count) const {
    if (at > m_size || count > m_size - at) throw QuimbelRefused{};
    return m_p + at;
  }
  // From `at` to the end, or `count` bytes.
  CBytes From(std::size_t at) const { return CBytes(At(at, 0), m_size - at); }
  // Offsets inside the part start again at 0, and its own size is the new limit, so a read cannot
  // stray into the bytes that follow in the file.
  CBytes Part(std::size_t at, std::size_t count) const { return CBytes(At(at, count), count); }

  WORD U16(std::size_t at) const {
    const BYTE* p = At(at, 2);
    return static_cast<WORD>(p[0] | (p[1] << 8));
  }
  SHORT I16(std::size_t at) const { return static_cast<SHORT>(U16(at)); }
  LONG I32(std::size_t at) const {
    const BYTE* p = At(at, 4);
    return static_cast<LONG>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                             (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
  }
  LongPoint Point(std::size_t at) const { return LongPoint::FromRaw(I32(at), I32(at + 4)); }
  LongRect Rect(std::size_t at) const { return LongRect::FromRaw(I32(at), I32(at + 4), I32(at + 8), I32(at + 12)); }
  // A count stored as int16: a negative one is damage.
  std::size_t Count(std::size_t at) const {
    // Read as signed first: 0xFFFF is -1 and refuses the file instead of becoming 65535 records.
    const SHORT n = I16(at);
    if (n < 0) throw QuimbelRefused{};
    return static_cast<std::size_t>(n);
  }
  // A file offset stored as int32.
  std::size_t Offset(std::size_t at) const {
    const LONG offset = I32(at);
    if (offset < 0) throw QuimbelRefused{};
    return static_cast<std::size_t>(offset);
  }
  // The NUL-terminated text at `at`, at most `limit` characters; it must end inside.
  CString Text(std::size_t at, std::size_t limit, bool mustEnd) const {
    const BYTE* p = At(at, 0);
    const std::size_t room = m_size - at;
    const std::size_t scan = std::min(room, limit);
    const auto* end = static_cast<const BYTE*>(std::memchr(p, 0, scan));
    // Refuses only when the search ran to the end of the view. Text stopped by `limit` with bytes
    // still behind it is returned cut at the limit, even with mustEnd set.
    if (!end && mustEnd && scan == room) throw QuimbelRefused{};
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(end ? end - p : scan));
  }

 private:
  const BYTE* m_p = nullptr;
  std::size_t m_size = 0;
};

// Size and offset are kept as read, without a check here. ConvertBitmap tests them when an object
// uses the entry, so a bad entry costs that object and not the import.
struct BitmapEntry {
  LONG size = 0;
  SHORT present = 0;
  LONG offset = 0;
};

// `coloured` tells which members are filled: the pixels with their colours, or the rows alone.
struct PatternRecord {
  bool coloured = false;
  BYTE pixels[64] = {};            // coloured: colour numbers of the 8 x 8 pixels
  std::vector<COLORREF> colours;   // coloured: the record's colours
  BYTE rows[8] = {};               // two-colour: the rows, most significant bit first
};

// Everything outside the layers, read and checked before the drawing changes.
struct QuimbelTables {
  // This and lineStyles point into the file's bytes, while the vectors below are copies.
  CBytes header;
  std::vector<CString> fonts;
  std::vector<BitmapEntry> bitmaps;
  std::vector<PALETTEENTRY> palette;
  std::vector<PatternRecord> patterns;
  const BYTE* lineStyles = nullptr;
};

// Works on header offsets alone and changes nothing but its result, so a file refused here leaves
// the drawing as it was. The counts come from the file, and each table's extent is checked before
// its entries are copied.
QuimbelTables ReadTables(const CBytes& file) {
  QuimbelTables t;
  t.header = file.Part(0, kHeaderBytes);
  const CBytes& h = t.header;

  // Read, not used: the count and its 40-byte records must be there.
  {
    const std::size_t at = h.Offset(288);
    file.At(at + 2, file.Count(at) * 40);
  }

  const std::size_t fontTable = h.Offset(292);
  const std::size_t fonts = file.Count(fontTable);
  // The font table starts with its 2-byte count and 12 bytes that are not read, so the entries
  // begin at 14.
  const CBytes fontEntries = file.Part(fontTable + 14, fonts * kFontEntryBytes);
  for (std::size_t i = 0; i < fonts; ++i) t.fonts.push_back(fontEntries.Text(i * kFontEntryBytes + 13, kFaceChars, false));

  const std::size_t bitmapTable = h.Offset(178);
  const std::size_t bitmaps = file.Count(bitmapTable);
  const CBytes bitmapEntries = file.Part(bitmapTable + 2, bitmaps * kBitmapEntryBytes);
  for (std::size_t i = 0; i < bitmaps; ++i) {
    const std::size_t at = i * kBitmapEntryBytes;
    t.bitmaps.push_back({bitmapEntries.I32(at + 2), bitmapEntries.I16(at + 6), bitmapEntries.I32(at + 8)});
  }

  // Where nothing is read, the offset does not matter.
  const std::size_t colours = h.Count(166);
  if (colours > 0) {
    const CBytes palette = file.Part(h.Offset(304), colours * 3);
    for (std::size_t i = 0; i < colours; ++i) {
      const BYTE* bgr = palette.At(i * 3, 3);
      // The file keeps blue, green, red; PALETTEENTRY wants red, green, blue, hence the reversed
      // indices.
      t.palette.push_back(PALETTEENTRY{bgr[2], bgr[1], bgr[0], 0});
    }
  }

  // Pattern records differ in length and have no index, so each must be walked to find the next. A
  // two-colour one takes 2 + 16 = 18 bytes; a coloured one with 16 colours takes 2 + 2 + 64 + 48 =
  // 116.
  const std::size_t patterns = h.Count(168);
  std::size_t at = patterns > 0 ? h.Offset(308) : 0;
  for (std::size_t i = 0; i < patterns; ++i) {
    PatternRecord record;
    record.coloured = file.I16(at) != 0;
    at += 2;
    if (record.coloured) {
      const std::size_t count = file.Count(at);
      // The count's two bytes come first, so the pixels lie at 2 and the colours at 66 from here.
      std::memcpy(record.pixels, file.At(at + 2, 64), 64);
      const BYTE* rgb = file.At(at + 66, count * 3);
      for (std::size_t c = 0; c < count; ++c) record.colours.push_back(RGB(rgb[c * 3], rgb[c * 3 + 1], rgb[c * 3 + 2]));
      at += 66 + count * 3;
    } else {
      // A row fills a 16-bit word of the file, but its eight pixels are in the low byte.
      for (std::size_t row = 0; row < 8; ++row) record.rows[row] = static_cast<BYTE>(file.U16(at + row * 2) & 0xFF);
      at += 16;
    }
    // Records past the drawing's patterns are read over and dropped.
    if (i < static_cast<std::size_t>(kReplacedPatterns)) t.patterns.push_back(std::move(record));
  }

  // The pointer is kept and the bytes are copied into the document only in Run, after the layers
  // have been read.
  t.lineStyles = file.At(h.Offset(174), kLineStyleBytes);
  return t;
}

// An 8 x 8 bitmap of a pattern record: 32 bits a pixel for a coloured one, else 1 bit with
// the colours black and white. File rows go into memory in their order (memory is bottom-up).
HBITMAP MakePatternBitmap(const PatternRecord& record) {
  // BITMAPINFO itself has room for one colour, and a 1-bit bitmap needs two. Entry 0 stays black
  // through the zero initialisation, and entry 1 is set to white below.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 8;
  info.header.biHeight = 8;
  info.header.biPlanes = 1;
  info.header.biBitCount = record.coloured ? 32 : 1;
  info.header.biCompression = BI_RGB;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP section = ::CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (screen) ::ReleaseDC(nullptr, screen);
  if (!section || !bits) {
    // A section without a pointer to its bits is of no use here, so it is deleted before null is
    // returned.
    if (section) ::DeleteObject(section);
    return nullptr;
  }
  auto* out = static_cast<BYTE*>(bits);
  if (record.coloured) {
    for (int i = 0; i < 64; ++i) {
      const BYTE number = record.pixels[i];
      // A pixel may name a colour the record does not have; it becomes black, and the read stays
      // inside the vector.
      const COLORREF c = number < record.colours.size() ? record.colours[number] : RGB(0, 0, 0);
      BYTE* pixel = out + i * 4;
      pixel[0] = GetBValue(c);
      pixel[1] = GetGValue(c);
      pixel[2] = GetRValue(c);
      pixel[3] = 0;
    }
  } else {
    // DIB rows are padded to four bytes, so the single byte of an 8-pixel row stands at every
    // fourth position.
    for (int row = 0; row < 8; ++row) out[row * 4] = record.rows[row];
  }
  return section;
}

// The font of a text run or label: the default font with the face of the font number (the
// default face for a number outside the table) and, unless the size is 0, its height.
LOGFONTA MakeFont(const std::vector<CString>& fonts, SHORT number, SHORT size, int dpi) {
  LOGFONTA font = TextParams().font;
  if (number >= 0 && static_cast<std::size_t>(number) < fonts.size()) {
    const CString& face = fonts[static_cast<std::size_t>(number)];
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    // The field is cleared first and at most 31 of its 32 bytes are written, so the name stays
    // NUL-terminated however long the face is.
    std::memcpy(font.lfFaceName, face.GetString(), std::min<std::size_t>(face.GetLength(), kFaceChars));
  }
  // A negative lfHeight asks for the character height without the internal leading. A size of 12
  // at 96 dpi gives -16.
  if (size != 0) font.lfHeight = -MulDiv(size, dpi, 72);
  return font;
}

// Falls back to 96 when there is no screen DC or it reports nothing, so that MakeFont does not get
// a zero resolution and turn sizes into height 0.
int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// Carries out one import. It keeps references to the document, the file view and the tables, so
// these must outlive it. m_entries and m_byKey are working state of a single layer, emptied
// between layers.
class CQuimbelImport {
 public:
  CQuimbelImport(CVellaraDoc& doc, const CBytes& file, const QuimbelTables& tables)
      : m_doc(doc), m_file(file), m_tables(tables) {}

  void Run();

 private:
  // One converted object of the layer being read.
  struct Entry {
    // The entry owns the shape until ReadObjects puts it on the layer or GatherGroups puts it into
    // a group. A deleted shape leaves its entry in place with null, because m_byKey and the member
    // lists refer to entries by index.
    CKVShape* shape;  // null once deleted
    // The offset of the object's record in its layer's object area; other records name the object
    // by it.
    LONG key;
    // The key of the group the object belongs to, or -1 for none.
    LONG groupKey;
    bool group;
    bool onLayer;
  };

  void ReadPage();
  void ReadDefaultsAndFlags();
  // The index of the layer to make active.
  int ReadLayers();
  void ReadLayer(std::size_t& position, CLayer& layer);
  void ReadObjects(const CBytes& area, LONG first, CLayer& layer);
  void GatherGroups();
  void ReadPalette();
  void ReadPatterns();

  // A new shape of the record, or null for a record that makes none.
  std::unique_ptr<CKVShape> Convert(const CBytes& r, int type, WORD typeWord);
  std::unique_ptr<CKVShape> ConvertText(const CBytes& r);
  void ReadStyledText(const CBytes& r, CKVText& text);
  std::unique_ptr<CKVShape> ConvertBitmap(const CBytes& r);
  std::unique_ptr<CKVShape> ConvertLabel(const CBytes& r);
  CDrawContext& LabelContext();

  CVellaraDoc& m_doc;
  const CBytes& m_file;
  const QuimbelTables& m_tables;
  int m_nDpi = ScreenDpi();

  // The layer being read.
  std::vector<Entry> m_entries;
  // Where an object key stands in m_entries; labels find their owner through it.
  std::unordered_map<LONG, std::size_t> m_byKey;

  // The text measuring of labels at the drawing's zoom, made for the first one.
  CDC m_memoryDC;
  std::unique_ptr<CDocMapper> m_pMapper;
  std::unique_ptr<CDrawContext> m_pLabelContext;
};

// The order matters: the zoom has to be set before ReadLayers, since labels are measured at the
// drawing's zoom, and the active layer is chosen last, when the layers exist.
void CQuimbelImport::Run() {
  ReadPage();
  m_doc.UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  ReadDefaultsAndFlags();
  const int active = ReadLayers();
  std::memcpy(m_doc.m_lineStyles, m_tables.lineStyles, kLineStyleBytes);
  ReadPalette();
  ReadPatterns();
  // Made active afresh, so that a hidden active layer shows for the while as when it is
  // chosen; the layers' flags are the file's now.
  m_doc.m_bActiveLayerShownTemporarily = false;
  m_doc.m_nActiveLayer = -1;
  m_doc.SetActiveLayer(active);
}

void CQuimbelImport::ReadPage() {
  const CBytes& h = m_tables.header;
  const LongRect page = h.Rect(80);
  const LongRect drawing = h.Rect(96);
  // The edges are 32-bit values from the file whose difference may not fit 32 bits, so they are
  // subtracted in 64.
  const std::int64_t pageWidth = std::int64_t{page.right.Raw()} - page.left.Raw();
  const std::int64_t pageHeight = std::int64_t{page.bottom.Raw()} - page.top.Raw();
  // A page must be at least a point each way: it divides the drawing into pages.
  if (pageWidth < 0x10000 || pageHeight < 0x10000 || pageWidth > INT32_MAX || pageHeight > INT32_MAX) throw QuimbelRefused{};
  const auto pages = [](std::int64_t drawingSize, std::int64_t pageSize) {
    // The drawing's size over the page's as a 16.16 ratio. A drawing 1224 points wide on a
    // 612-point page gives 0x20000, so 2 pages. One and a half pages give 1, since a half rounds
    // down, and an empty or reversed drawing is raised to 1.
    const LONG ratio = MulDiv(static_cast<int>(std::clamp<std::int64_t>(drawingSize, INT32_MIN, INT32_MAX)), 0x10000,
                              static_cast<int>(pageSize));
    return std::clamp<LONG>(RoundQuimbelFixed(ratio), 1, CVellaraDoc::kMaxDrawingUnits);
  };
  m_doc.m_pageSize.cx = RoundQuimbelFixed(static_cast<LONG>(pageWidth));
  m_doc.m_pageSize.cy = RoundQuimbelFixed(static_cast<LONG>(pageHeight));
  m_doc.m_nPagesAcross = pages(std::int64_t{drawing.right.Raw()} - drawing.left.Raw(), pageWidth);
  m_doc.m_nPagesDown = pages(std::int64_t{drawing.bottom.Raw()} - drawing.top.Raw(), pageHeight);
}

void CQuimbelImport::ReadDefaultsAndFlags() {
  const CBytes& h = m_tables.header;
  FillModel fill;
  DecodeQuimbelFill(h.U16(184), fill);
  // The decoded words hold no opacity, and assigning the whole model would replace the document's
  // with that of a fresh FillModel. It is therefore saved and put back, and the pen is treated the
  // same way.
  const LONG fillOpacity = m_doc.m_defaultFill.opacity;
  m_doc.m_defaultFill = fill;
  m_doc.m_defaultFill.opacity = fillOpacity;
  PenModel pen;
  DecodeQuimbelPen(h.U16(190), h.U16(192), h.U16(194), h.I32(186), pen);
  const LONG penOpacity = m_doc.m_defaultPen.opacity;
  m_doc.m_defaultPen = pen;
  m_doc.m_defaultPen.opacity = penOpacity;

  m_doc.m_bShowRulers = h.I16(206) != 0;
  m_doc.m_bStandardRulers = h.I16(216) != 0;
  m_doc.m_bHidePageBreaks = h.I16(218) != 0;
  m_doc.m_bHideGridLines = h.I16(220) != 0;
  m_doc.m_bSnapToObject = h.I16(222) != 0;
  // Zoom exponents outside the drawing's range would shift coordinates beyond any use.
  const int highest = m_doc.GetMaxZoomExponent();
  m_doc.m_nPrevZoomExponent = std::clamp<LONG>(h.I16(236), CVellaraDoc::kMinZoomExponent, highest);
  m_doc.m_nZoomExponent = std::clamp<LONG>(h.I16(238), CVellaraDoc::kMinZoomExponent, highest);
}

// Layer records are not at a fixed stride: ReadLayer moves `position` past a layer's objects to
// the next record, so the layers must be read in turn.
int CQuimbelImport::ReadLayers() {
  const CBytes& h = m_tables.header;
  const std::size_t count = h.Count(160);
  std::size_t position = h.Offset(162);
  int active = 0;
  for (std::size_t i = 0; i < count; ++i) {
    CLayer* layer = nullptr;
    // The first layer of the file goes into the layer the document already has, so that no empty
    // one is left over.
    if (i == 0 && m_doc.GetLayerCount() > 0) {
      layer = m_doc.GetLayer(0);
    } else {
      layer = m_doc.AddLayer(nullptr);
    }
    // Looked up before ReadLayer moves the position. The count less one is the current layer's
    // index as long as the document starts with no more than one layer. If several layers carry
    // the bit, the last one wins, and if none does, layer 0 is active.
    if (m_file.U16(position + 16) & 1) active = m_doc.GetLayerCount() - 1;
    ReadLayer(position, *layer);
  }
  // A file may hold no layers, but SetActiveLayer(0) in Run needs one.
  if (m_doc.GetLayerCount() == 0) m_doc.AddLayer(nullptr);
  return active;
}

// Expects `position` at a layer record and leaves it at the next one, whether or not the layer has
// objects.
void CQuimbelImport::ReadLayer(std::size_t& position, CLayer& layer) {
  const CBytes record = m_file.Part(position, kLayerRecordBytes);
  position += kLayerRecordBytes;
  layer.m_strName = CStringToUtf8(record.Text(0, 16, false));
  const WORD flags = record.U16(16);
  layer.m_nScaleIndex = record.I16(18) + 1;
  layer.m_nGridIndex = record.I16(20);
  // The file's bits say visible and not grayed, so the document's flags are their opposites.
  layer.m_bHidden = (flags & 0x02) == 0;
  layer.m_bGrayed = (flags & 0x10) == 0;
  // Without objects nothing stands between this record and the next, and the position is already
  // right.
  if (record.I32(22) == 0) return;

  position = record.Offset(26);
  // The area's size is the first field of an 18-byte head, and the area follows the head.
  const std::size_t areaSize = m_file.Offset(position);
  const CBytes area = m_file.Part(position + kObjectHeadBytes, areaSize);
  // With the head at P, an area of 200 bytes and tables of 3 and 5 entries, the area ends at P +
  // 218, the first table takes 2 + 24 + 6 bytes and the second 2 + 20, so the next record is at P
  // + 272.
  position += kObjectHeadBytes + areaSize;
  // The two tables after the area are read over.
  position += 2 + m_file.Count(position) * 8 + 6;
  m_file.At(position, 0);
  position += 2 + m_file.Count(position) * 4;
  // The move past the last table has not been tested by any read, so it is checked here, before
  // the objects are converted.
  m_file.At(position, 0);

  ReadObjects(area, record.I32(30), layer);
}

// Follows the chain from `first`: a key is an object's offset in the area, and the record's first
// field is the next key. Shapes are collected completely before the layer is changed, so a refusal
// in the chain leaves this layer's shape list alone.
void CQuimbelImport::ReadObjects(const CBytes& area, LONG first, CLayer& layer) {
  m_entries.clear();
  m_byKey.clear();
  try {
    std::unordered_set<LONG> seen;
    // The chain ends at -1. It also ends quietly at a key already seen, so a chain that loops back
    // cannot run for ever or convert an object twice. Any other negative key is damage.
    for (LONG key = first; key != -1 && seen.insert(key).second;) {
      if (key < 0) throw QuimbelRefused{};
      // Records do not state their length, so the view runs to the end of the area, and that is
      // the limit their reads are held to.
      const CBytes r = area.From(static_cast<std::size_t>(key));
      const LONG next = r.I32(0);
      const WORD typeWord = r.U16(50);
      const int type = typeWord & 0xFF;
      std::unique_ptr<CKVShape> shape = Convert(r, type, typeWord);
      if (shape) {
        // Offset 60 is a fill word only for shapes that can be filled. A line has its first point
        // there, so it must not be decoded for other types.
        if (auto* fillable = dynamic_cast<CKVFillShape*>(shape.get())) {
          FillModel fill;
          DecodeQuimbelFill(r.U16(60), fill);
          fillable->SetFillModelRaw(fill);
        }
        PenModel pen;
        DecodeQuimbelPen(r.U16(42), r.U16(44), r.U16(46), r.I32(38), pen);
        shape->SetPenModel(pen);
        shape->SetLocked((typeWord & kLockedBit) != 0);
        shape->SetRotation(Fixed::FromRaw(r.I32(34)));
        shape->SetDatum(r.Point(52));
        shape->SetExtent(r.Rect(18));
        // A text's pen colours every character: the runs come after it.
        if (type == typeText) ReadStyledText(r, static_cast<CKVText&>(*shape));
        // Entered only after conversion, so a label finds its owner only if the owner comes
        // earlier in the chain.
        m_byKey[key] = m_entries.size();
        m_entries.push_back({shape.release(), key, r.I32(8), type == typeGroup, true});
      }
      key = next;
    }
  } catch (...) {
    // No shape has gone to the layer or a group yet, so the entries still hold them and must
    // delete them here.
    for (const Entry& e : m_entries) delete e.shape;
    m_entries.clear();
    throw;
  }
  // Waits for the end of the chain because an object may come before the group that it names.
  GatherGroups();

  // The last object of the chain is frontmost, before whatever the layer held.
  std::vector<CKVShape*> front;
  front.reserve(m_entries.size());
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    if (it->shape && it->onLayer) front.push_back(it->shape);
  const INT_PTR held = layer.m_shapes.GetSize();
  layer.m_shapes.SetSize(held + static_cast<INT_PTR>(front.size()));
  // Runs from the top down, so a held shape is moved before its place is taken by another. A chain
  // A, B, C on a layer holding X ends as C, B, A, X.
  for (INT_PTR i = held - 1; i >= 0; --i) layer.m_shapes[i + static_cast<INT_PTR>(front.size())] = layer.m_shapes[i];
  for (std::size_t i = 0; i < front.size(); ++i) layer.m_shapes[static_cast<INT_PTR>(i)] = front[i];
  // The shapes now belong to the layer or to their groups, so the entries are dropped without
  // deleting them.
  m_entries.clear();
  m_byKey.clear();
}

// Moves objects into the groups they name, then removes empty groups. An object whose group key
// matches no converted group keeps onLayer and is placed on the layer like the others.
void CQuimbelImport::GatherGroups() {
  std::unordered_map<LONG, std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].groupKey != -1) members[m_entries[i].groupKey].push_back(i);
  for (Entry& g : m_entries) {
    if (!g.group || !g.shape) continue;
    auto* group = static_cast<CKVGroupShape*>(g.shape);
    const auto found = members.find(g.key);
    if (found == members.end()) continue;
    for (std::size_t index : found->second) {
      Entry& m = m_entries[index];
      if (!m.shape || m.shape == group) continue;
      // Never inside itself: a member that holds the group stays on the layer.
      if (auto* inner = dynamic_cast<CKVGroupShape*>(m.shape); inner && inner->ContainsShape(group, true)) continue;
      m.onLayer = false;
      // Added at the head in chain order, so the last member in the chain ends up first, the same
      // order ReadObjects gives the layer.
      group->AddMemberHead(m.shape);
    }
  }
  // Groups without members go, and so does a group that loses its last member so.
  std::unordered_map<const CKVShape*, std::size_t> entryOf;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].group && m_entries[i].shape) entryOf[m_entries[i].shape] = i;
  for (Entry& g : m_entries) {
    // Climbs from an empty group to its parents. If A holds only B and B is empty, B is deleted, A
    // is then empty and goes too. When the outer loop later reaches A's or B's entry, its shape is
    // null and it is skipped.
    for (auto* group = g.group ? static_cast<CKVGroupShape*>(g.shape) : nullptr; group && group->GetMembers().IsEmpty();) {
      // Asked for before the delete, after which the group can no longer tell its parent.
      CKVGroupShape* parent = CKVGroupShape::GroupOf(group);
      Entry& e = m_entries[entryOf[group]];
      m_byKey.erase(e.key);
      e.shape = nullptr;
      delete group;  // leaves its parent's members
      group = parent;
    }
  }
}

// Sets the geometry alone; ReadObjects applies fill, pen, lock, rotation, datum and extent
// afterwards. Null for an unknown type or subtype means the object is skipped and the chain goes
// on, while a negative count refuses the file.
std::unique_ptr<CKVShape> CQuimbelImport::Convert(const CBytes& r, int type, WORD typeWord) {
  const bool closed = (typeWord & kClosedBit) != 0;
  const auto setPoints = [&r](CKVShape& shape, std::initializer_list<std::size_t> offsets) {
    int index = 0;
    for (std::size_t at : offsets) shape.SetShapePoint(index++, r.Point(at));
  };
  const auto setVertices = [&r](CKVShape& shape, std::size_t at, int count) {
    // The whole run is checked at once, so a count too large for the area is refused before the
    // first vertex is set.
    r.At(at, static_cast<std::size_t>(count) * 8);
    for (int i = 0; i < count; ++i) shape.SetShapePoint(i, r.Point(at + static_cast<std::size_t>(i) * 8));
  };

  if (type >= typeArcFirst && type <= typeArcLast) {
    std::unique_ptr<CKVArcShape> arc;
    switch (r.I16(62)) {
      case 0:
        arc = std::make_unique<CKVArcShape>(CKVArcShape::methodRadius);
        setPoints(*arc, {72, 80, 88});
        break;
      case 2:
        arc = std::make_unique<CKVArcShape>(CKVArcShape::methodThreePoints);
        setPoints(*arc, {80, 88, 96});
        break;
      case 3: {
        arc = std::make_unique<CKVArcShape>(CKVArcShape::methodElliptical);
        setPoints(*arc, {72, 80, 88});
        const LongPoint centre = r.Point(72);
        // The file gives the fourth point as distances from the centre: a centre of (100, 50) with
        // 30 and 20 makes (130, 70).
        arc->SetShapePoint(3, LongPoint(centre.x + Fixed::FromRaw(r.I32(64)), centre.y + Fixed::FromRaw(r.I32(68))));
        break;
      }
      default:
        break;  // no points are defined for other subtypes
    }
    return arc;
  }

  switch (type) {
    case typeCircle: {
      std::unique_ptr<CKVCircle> circle;
      switch (r.I16(62)) {
        case 0:
          circle = std::make_unique<CKVCircle>(CKVCircle::methodCentreRadius);
          setPoints(*circle, {68, 76});
          break;
        case 1:
          circle = std::make_unique<CKVCircle>(CKVCircle::methodDiameter);
          setPoints(*circle, {76, 84});
          break;
        case 2:
          circle = std::make_unique<CKVCircle>(CKVCircle::methodThreePoints);
          setPoints(*circle, {76, 84, 92});
          break;
        default:
          break;
      }
      return circle;
    }
    case typeEllipse: {
      auto ellipse = std::make_unique<CKVEllipse>();
      // The file stores the centre and half axes, the shape takes four corners. A centre of (100,
      // 50) with 30 and 20 gives (70, 30), (130, 30), (130, 70) and (70, 70), in that order round
      // the box.
      const Fixed rx = Fixed::FromRaw(r.I32(64)), ry = Fixed::FromRaw(r.I32(68));
      const Fixed cx = Fixed::FromRaw(r.I32(72)), cy = Fixed::FromRaw(r.I32(76));
      ellipse->SetShapePoint(0, LongPoint(cx - rx, cy - ry));
      ellipse->SetShapePoint(1, LongPoint(cx + rx, cy - ry));
      ellipse->SetShapePoint(2, LongPoint(cx + rx, cy + ry));
      ellipse->SetShapePoint(3, LongPoint(cx - rx, cy + ry));
      return ellipse;
    }
    case typeRectangle: {
      auto rectangle = std::make_unique<CKVRectangle>(CKVRectangle::methodCorner);
      setPoints(*rectangle, {62, 70, 78, 86});
      return rectangle;
    }
    case typeRoundRect: {
      const SHORT subtype = r.I16(62);
      if (subtype < 1 || subtype > 3) return nullptr;
      // The subtypes run the other way from the constructor's argument: 1, 2, 3 become 2, 1, 0.
      // The range check above keeps it within these.
      auto rounded = std::make_unique<CKVRndRectangle>(3 - subtype);
      setPoints(*rounded, {72, 80, 88, 96});
      // The stored corner sizes are halved to get radii, so a raw 0x100000 (16) becomes 8.
      rounded->SetCornerRadii(LongPoint::FromRaw(r.I32(64) >> 1, r.I32(68) >> 1));
      return rounded;
    }
    case typeText:
      return ConvertText(r);
    case typeBitmap:
      return ConvertBitmap(r);
    case typeLabel:
      return ConvertLabel(r);
    case typeFreehand:
    case typePolygon: {
      const SHORT count = r.I16(62);
      if (count < 0) throw QuimbelRefused{};
      // Fewer vertices make no outline (and no stored polygon reads back).
      if (count < 2) return nullptr;
      auto polygon = std::make_unique<CKVPolygonShape>(
          type == typeFreehand ? CKVPolygonShape::kindFreehand : CKVPolygonShape::kindPolygon, count, closed);
      setVertices(*polygon, 64, count);
      return polygon;
    }
    case typeSmoothed:
    case typeSpline: {
      const SHORT controls = r.I16(62);
      if (controls < 0) throw QuimbelRefused{};
      // The record counts its control points, three to a segment plus one, and the vertices are
      // worked out from that. With 13 controls a closed curve has 4 vertices, an open smoothed one
      // 5 and an open spline 6.
      int count = (controls - 1) / 3;
      if (!closed) count += type == typeSmoothed ? 1 : 2;
      // The curves need a neighbour on each side of a vertex.
      if (count < 3) return nullptr;
      auto polygon = std::make_unique<CKVPolygonShape>(
          type == typeSmoothed ? CKVPolygonShape::kindSmoothed : CKVPolygonShape::kindSpline, count, closed);
      // The vertices come after the control points, which are passed over: with 13 controls they
      // start at 64 + 104 = 168.
      setVertices(*polygon, 64 + static_cast<std::size_t>(controls) * 8, count);
      return polygon;
    }
    case typeBezier:
    case typeCubic: {
      SHORT count = r.I16(62);
      if (count < 0) throw QuimbelRefused{};
      // A closed curve stored with a count of 0 becomes -1 here and is dropped by the next check,
      // as is any curve left with fewer than two points.
      if (closed) --count;  // the last point repeats the first
      if (count < 2) return nullptr;
      std::unique_ptr<CKVShape> curve;
      if (type == typeBezier)
        curve = std::make_unique<CKVBezierShape>(count);
      else
        curve = std::make_unique<CKVCubicShape>(count, closed);
      setVertices(*curve, 64, count);
      return curve;
    }
    case typeLine:
      return std::make_unique<CKVLineShape>(r.Point(60), r.Point(68), 0);
    case typeGroup:
      return std::make_unique<CKVGroupShape>();
    case typeDimLine:
      // A provisional placement: ConvertLabel changes it when a label later in the chain names
      // this line as its owner.
      return std::make_unique<CKVDimLine>(r.Point(60), r.Point(68), CKVDimLine::placeHorizontal);
    default:
      return nullptr;
  }
}

// Makes the box with its spacing and justification but no characters. ReadObjects calls
// ReadStyledText for those once the pen is set.
std::unique_ptr<CKVShape> CQuimbelImport::ConvertText(const CBytes& r) {
  TextParams params;
  switch (r.I16(72)) {
    case 1: params.spacing = TextParams::spacingOneAndHalf; break;
    case 2: params.spacing = TextParams::spacingDouble; break;
    default: params.spacing = TextParams::spacingSingle; break;
  }
  switch (r.I16(74)) {
    case 1: params.horzJust = TextParams::justCentre; break;
    case 2: params.horzJust = TextParams::justRight; break;
    default: params.horzJust = TextParams::justLeft; break;
  }
  auto text = std::make_unique<CKVText>(r.I16(66) != 0 ? CKVText::boxFixed : CKVText::boxAutoSize);
  for (int i = 0; i < 4; ++i) text->SetShapePoint(i, r.Point(76 + static_cast<std::size_t>(i) * 8));
  text->SetTextParamsRaw(params);
  return text;
}

// After the fixed part the record holds the run slots from 134, then `items` entries of 10 bytes
// that are skipped, then the characters. With 4 slots and 2 items the characters start at 134 + 48
// + 20 = 202.
void CQuimbelImport::ReadStyledText(const CBytes& r, CKVText& text) {
  const std::size_t slots = r.Count(124);
  const std::size_t items = r.Count(128);
  const std::size_t length = r.Count(130);
  // The run count may exceed the slots really stored; the smaller number keeps the reads inside
  // runTable.
  const int runs = static_cast<int>(std::min<std::size_t>({r.Count(122), slots, static_cast<std::size_t>(kMaxRuns)}));
  const CBytes runTable = r.Part(134, slots * kRunBytes);
  const BYTE* chars = r.At(134 + slots * kRunBytes + items * 10, length);

  // Before the first run: the default font in black.
  CStyledTextStyle style;
  style.color = 0x1000001;
  style.font = TextParams().font;
  CStyledText& styled = text.GetStyledText();
  int used = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Takes the runs in table order, each at the character where it starts. Of several with the
    // same start the last one counts. Starts must not decrease: with 0, 5, 3 the third is never
    // matched, and no run after it is reached.
    while (used < runs && runTable.I16(static_cast<std::size_t>(used) * kRunBytes) == static_cast<LONG>(i)) {
      const std::size_t at = static_cast<std::size_t>(used) * kRunBytes;
      const WORD bits = runTable.U16(at + 8);
      style.font = MakeFont(m_tables.fonts, runTable.I16(at + 4), runTable.I16(at + 6), m_nDpi);
      style.font.lfWeight = (bits & 0x02) ? FW_BOLD : FW_NORMAL;
      style.font.lfItalic = (bits & 0x04) ? 1 : 0;
      style.font.lfUnderline = (bits & 0x08) ? 1 : 0;
      style.font.lfStrikeOut = (bits & 0x10) ? 1 : 0;
      // Colour numbers are 1-based, so 1 becomes palette index 0. The cast to WORD keeps a stored
      // 0, which wraps to 0xFFFF, out of the marking high byte.
      style.color = 0x1000000 | static_cast<WORD>(runTable.U16(at + 10) - 1);
      ++used;
    }
    const BYTE c = chars[i];
    // The file ends lines with a carriage return, the styled text with a line feed.
    styled.AppendChar(c == 13 ? 10 : c, style);
  }
}

// Anything wrong with the picture gives null, so the drawing is imported without it. The range is
// therefore tested by hand before At, which would refuse the whole file.
std::unique_ptr<CKVShape> CQuimbelImport::ConvertBitmap(const CBytes& r) {
  const SHORT number = r.I16(62);
  const RECT source{r.I16(64), r.I16(66), r.I16(68), r.I16(70)};
  const LongRect placement = r.Rect(18);
  if (number < 0 || static_cast<std::size_t>(number) >= m_tables.bitmaps.size()) return nullptr;
  const BitmapEntry& entry = m_tables.bitmaps[static_cast<std::size_t>(number)];
  if (entry.present == 0 || entry.size <= 0 || entry.offset < 0) return nullptr;
  const std::size_t offset = static_cast<std::size_t>(entry.offset), size = static_cast<std::size_t>(entry.size);
  if (offset > m_file.Size() || size > m_file.Size() - offset) return nullptr;

  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  if (void* p = ::GlobalLock(block)) {
    std::memcpy(p, m_file.At(offset, size), size);
    ::GlobalUnlock(block);
  }
  CPackedDIB packed(block, true);
  HBITMAP section = packed.CreateDIBSection();
  if (!section) return nullptr;
  // The shown part must lie inside the image, as every stored bitmap shape's does.
  DIBSECTION ds{};
  const bool inside = GetDIBSection(section, ds) && source.left >= 0 && source.top >= 0 &&
                      source.left < source.right && source.top < source.bottom &&
                      source.right <= ds.dsBm.bmWidth && source.bottom <= std::abs(ds.dsBm.bmHeight);
  if (!inside) {
    ::DeleteObject(section);
    return nullptr;
  }
  return std::make_unique<CKVBitmap>(source, placement, section);
}

// Makes a label for the object whose key is at offset 12. That object must already be converted
// and must not itself be a label; otherwise the label is dropped.
std::unique_ptr<CKVShape> CQuimbelImport::ConvertLabel(const CBytes& r) {
  const auto found = m_byKey.find(r.I32(12));
  if (found == m_byKey.end()) return nullptr;
  Entry& owner = m_entries[found->second];
  if (!owner.shape || dynamic_cast<CKVDimStr*>(owner.shape)) return nullptr;

  const WORD flags = r.U16(62);
  const bool attached = (flags & 1) != 0;
  const CString value = r.Text(116, r.Size(), true);
  std::unique_ptr<CKVDimStr> label;
  // This bit separates a dimension string from an area label. Only a dimension string takes its
  // line's placement from the low bits at offset 48.
  if (flags & 0x02) {
    label = std::make_unique<CKVDimStr>(attached, owner.shape);
    if (auto* line = dynamic_cast<CKVDimLine*>(owner.shape)) {
      switch (r.U16(48) & 3) {
        case 3: line->SetPlacement(CKVDimLine::placeHorizontal); break;
        case 2: line->SetPlacement(CKVDimLine::placeAbove); break;
        default: line->SetPlacement(CKVDimLine::placeAlong); break;
      }
    }
  } else {
    label = std::make_unique<CKVArea>(attached, owner.shape);
  }
  TextParams params;
  // The font is applied before SetStrings, which is handed the context for measuring the text.
  params.font = MakeFont(m_tables.fonts, r.I16(64), r.I16(66), m_nDpi);
  label->ApplyTextParams(params, 0x01, nullptr);
  label->SetShapePoint(0, r.Point(100));
  label->SetRotation(Fixed::FromRaw(r.I32(34)));
  label->SetStrings(&LabelContext(), value, CString(), CString());

  // A label already attached goes: the new one takes its place.
  if (CKVDimStr* previous = owner.shape->GetAttachedLabel()) {
    // The replaced label has an entry of its own from earlier in the chain. It must be emptied, or
    // ReadObjects would put a deleted shape on the layer, and a later label could still find it by
    // key.
    for (Entry& e : m_entries)
      if (e.shape == previous) {
        m_byKey.erase(e.key);
        e.shape = nullptr;
      }
  }
  // The owner gets a plain pointer; the label itself is returned and becomes an entry like any
  // other shape.
  owner.shape->SetAreaLabel(label.get());
  return label;
}

// Built at the first label and then kept for the rest of the import, so a drawing without labels
// does not create a DC.
CDrawContext& CQuimbelImport::LabelContext() {
  if (!m_pLabelContext) {
    m_memoryDC.CreateCompatibleDC(nullptr);
    m_pMapper = std::make_unique<CDocMapper>(&m_doc);
    m_pLabelContext = std::make_unique<CDrawContext>(&m_memoryDC, m_pMapper.get(), &m_doc, &m_doc);
  }
  return *m_pLabelContext;
}

void CQuimbelImport::ReadPalette() {
  std::vector<PALETTEENTRY> entries = m_tables.palette;
  // The palette holds at most 1024 entries.
  if (entries.size() > 1024) entries.resize(1024);
  // A file with 16 colours leaves entries 16 to 82, which are filled with white here.
  if (entries.size() < kLastWhiteEntry + 1) entries.resize(kLastWhiteEntry + 1, PALETTEENTRY{255, 255, 255, 0});
  CPalette& palette = m_doc.m_palette;
  const UINT count = static_cast<UINT>(entries.size());
  if (!palette.m_hObject) {
    // A palette cannot be resized before it exists, so a missing one is created with a single
    // entry and enlarged below. 0x300 is the version LOGPALETTE asks for.
    LOGPALETTE one{0x300, 1, {PALETTEENTRY{0, 0, 0, 0}}};
    if (!palette.CreatePalette(&one)) return;
  }
  // The palette only grows: a longer one keeps its length, and its entries past `count` stay as
  // they are.
  if (static_cast<UINT>(palette.GetEntryCount()) < count) palette.ResizePalette(count);
  palette.SetPaletteEntries(0, count, entries.data());
}

// Replaces patterns from the first on, limited by what the file gave and by what the document has.
// The remaining ones stay, as does one whose bitmap could not be made.
void CQuimbelImport::ReadPatterns() {
  const int replaced = std::min(static_cast<int>(m_tables.patterns.size()), m_doc.GetPatternCount());
  for (int t = 0; t < replaced; ++t) {
    HBITMAP section = MakePatternBitmap(m_tables.patterns[static_cast<std::size_t>(t)]);
    if (!section) continue;
    m_doc.m_patterns[t].CreateFromBitmap(section);
    ::DeleteObject(section);
    m_doc.RehashPattern(t);
  }
}

}  // namespace

bool CVellaraDoc::ImportQuimbelDrawing(CFile& file) {
  const ULONGLONG length = file.GetLength();
  // The upper limit lets the length fit both the UINT of Read and the signed 32-bit offsets the
  // file uses.
  if (length < kHeaderBytes || length > 0x7FFFFFFF) return false;
  std::vector<BYTE> bytes(static_cast<std::size_t>(length));
  file.SeekToBegin();
  if (file.Read(bytes.data(), static_cast<UINT>(length)) != length) return false;
  if (std::memcmp(bytes.data(), "KVDC", 4) != 0 || std::memcmp(bytes.data() + 4, "KVFT", 4) != 0) return false;

  const CBytes whole(bytes.data(), bytes.size());
  try {
    // Finished before CQuimbelImport exists, so damage in the tables is found while the document
    // is still unchanged.
    const QuimbelTables tables = ReadTables(whole);
    CQuimbelImport(*this, whole, tables).Run();
  } catch (const QuimbelRefused&) {
    return false;
  } catch (CException* e) {
    // What the shapes refuse of a damaged file, or memory it asked for.
    e->Delete();
    return false;
  }
  // Reached only when the whole file was taken in; the refusals above return without it.
  DocumentChanged();
  return true;
}

bool CVellaraDoc::ImportQuimbelDrawing(LPCTSTR path) {
  // Other programs may read the file meanwhile but not write to it, so the length taken first
  // still holds when the bytes are read.
  CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
  return ImportQuimbelDrawing(file);
}
