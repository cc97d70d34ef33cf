// Reading a Kestova 6 file: the header, the resource blocks and the layers, each block through
// an archive of its own over the bytes the file holds.

#include "kvexchange/kv60/KV60Reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "document/DocMapper.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "fileformats/DrawingPalette.h"
#include "kvexchange/archive/HeaderSettings.h"
#include "kvexchange/kv60/PatternBlock.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/StringConversion.h"
#include "render/DIBSection.h"
#include "render/FillModel.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/PenModel.h"
#include "reports/KVReport.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"
#include "textformats/xml/PrintTicket.h"

namespace formatKV60 {

using kvformat::fail;
using kvformat::FixedFromFileAngle;
using kvformat::FixedFromFileLength;
using kvformat::low32;

namespace {

// The size a block reference gives; "error" when the file is too short to hold it.
std::int32_t ReferencedSize(CFile& file, std::int64_t ref) {
  // The size is the second half of the 8-byte reference, highest byte first: 00 00 01 2C gives
  // 300.
  BYTE size[4];
  file.Seek(ref + 4, CFile::begin);
  if (file.Read(size, 4) != 4) fail();
  return static_cast<std::int32_t>(std::uint32_t{size[0]} << 24 | std::uint32_t{size[1]} << 16 |
                                   std::uint32_t{size[2]} << 8 | size[3]);
}

// A loading archive over one block of the file.
struct block_reader {
  // The archive keeps a bare pointer to the context, which must outlive this reader.
  explicit block_reader(write_context& ctx) { ar.context = &ctx; }
  // False for a block the file leaves out (size 0); one it names but does not hold is damage.
  bool attach_ref(CFile& file, std::int64_t ref) {
    // A failed attach has two meanings, told apart by reading the size again: 0 is a block left
    // out, which callers accept; any other size fails the load.
    if (ar.reader.attach_block_ref(block, &file, ref)) return true;
    if (ReferencedSize(file, ref) != 0) fail();
    return false;
  }
  archive ar;
  file_block block;
};

// A count whose elements of `least` bytes each cannot fit in what the block has left is a lie.
std::int32_t CheckedCount(const archive& ar, std::int64_t count, std::size_t least) {
  // Dividing what is left avoids the overflow that count times least could give. With 100 bytes
  // left and 12 for each element, 8 passes and 9 fails.
  if (count < 0 || count > INT32_MAX || static_cast<std::uint64_t>(count) > ar.reader.left() / least) fail();
  return static_cast<std::int32_t>(count);
}

// ---- the header

void ApplyHeader(CVellaraDoc& doc, write_context& ctx, const file_header& h) {
  const int width = h.page_rect.right - h.page_rect.left, height = h.page_rect.bottom - h.page_rect.top;
  // A page of no area leaves the document's own.
  if (width > 0 && height > 0) doc.m_pageSize = SIZE{width, height};
  doc.m_nPagesDown = h.pages.v;
  doc.m_nPagesAcross = h.pages.h;

  ScaleUnitsSettings settings;
  settings.unitsCode = h.units;
  settings.hideMetricUnits = false;
  // The layers are replaced by the file's: a rescale of the present ones has nothing to report.
  settings.quiet = true;
  // A code above 1024 becomes a negative number, 1026 giving -2; one up to 1024 gives its high
  // byte, 512 giving 2.
  settings.angularUnits = h.angular_units > 1024 ? 1024 - static_cast<LONG>(h.angular_units) : h.angular_units >> 8;
  settings.places = h.length_places;
  settings.anglePlaces = h.angle_places;
  const bool metric = (h.units & 0x4000) == 0 && (h.units & 0x0400) == 0;
  // Metric indices above 21 move down by one, 30 becoming 29; other units keep theirs.
  settings.defaultScaleIndex = metric && h.default_scale > 21 ? h.default_scale - 1 : h.default_scale;
  doc.SetScaleAndUnits(settings);

  // Read after SetScaleAndUnits, so that the choice follows the units the document now has. The
  // formats lie three to a system: 0 to 2 for English, 3 to 5 otherwise.
  const int system = doc.m_bEnglish ? 0 : 1;
  ctx.DimStandardFromStruct(h.standards[system], doc.m_dimStandard);
  for (int k = 0; k < 3; ++k) ctx.DimFormatFromStruct(h.formats[3 * system + k], doc.m_dimFormats[k]);
  doc.m_origin = LongPoint(FixedFromFileLength(h.origin.x), FixedFromFileLength(h.origin.y));
  ctx.FillFromStruct(h.default_fill, doc.m_defaultFill);
  ctx.PenFromStruct(h.default_pen, doc.m_defaultPen);
  ctx.TextParamsFromStruct(h.default_text, doc.m_defaultTextParams);
  ctx.ParallelFromStruct(h.default_parallel, doc.m_defaultParallelAttr);

  kvformat::ApplyHeaderSettings(doc, h);
  doc.m_prevScrollPosition = POINT{h.scroll_h, h.scroll_v};
}

// ---- the blocks

void ReadTicket(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  // Without a ticket block the default format is still applied below, so the printer settings are
  // set either way.
  TicketPageFormat format;
  block_reader r(ctx);
  if (r.attach_ref(file, kRefTicket)) {
    r.ar.reader.read_int32();
    CString text;
    r.ar.io_string(&text);
    format = ReadPageFormat(text);
  }
  doc.m_printerSettings.SetPaperSize(static_cast<SHORT>(format.paperSize));
  doc.m_printerSettings.SetScale(static_cast<SHORT>(format.scale));
  doc.m_printerSettings.SetOrientation(static_cast<SHORT>(format.orientation));
}

// Fills the context's map from font number to name; a number that occurs twice keeps its last
// name.
void ReadFonts(write_context& ctx, CFile& file) {
  block_reader r(ctx);
  if (!r.attach_ref(file, kRefFonts)) return;
  reader& in = r.ar.reader;
  // An entry takes at least 3 bytes: a 16-bit number, a length byte and a name that may be empty.
  const std::int32_t n = CheckedCount(r.ar, in.read_int32(), 3);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int16_t number = static_cast<std::int16_t>(in.read_uint16());
    const BYTE length = in.read_byte();
    CString name;
    in.read_chars(&name, length);
    ctx.font_name_map[number] = name;
  }
}

// The document's palette is replaced only if the block lists at least one colour; otherwise the
// context keeps the palette it had.
void ReadPaletteBlock(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r(ctx);
  if (!r.attach_ref(file, kRefPalette)) return;
  reader& in = r.ar.reader;
  if (in.read_int64() == 0) return;
  const std::uint16_t n = in.read_uint16();
  // Passes over 14 bytes; the entries start 24 bytes into the block.
  for (int i = 0; i < 7; ++i) in.read_uint16();
  // Called only for its check that n entries of 16 bytes fit in the rest of the block.
  CheckedCount(r.ar, n, 16);
  std::vector<COLORREF> colours;
  for (int i = 0; i < n; ++i) {
    RnPaletteEntry entry;
    entry.serialize(r.ar);
    // The high byte of each 16-bit component is kept: 0x8000 gives 128.
    colours.push_back(RGB(entry.color.red >> 8, entry.color.green >> 8, entry.color.blue >> 8));
  }
  if (colours.empty()) return;
  SetPaletteColours(doc.m_palette, colours);
  ctx.palette = doc.GetPalette();
}

// The reader only fetches the block; ReadPatternBlock decodes its raw bytes.
void ReadPatterns(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r(ctx);
  if (!r.attach_ref(file, kRefPatterns)) return;
  kvformat::ReadPatternBlock<archive>(doc, ctx, r.block.data(), static_cast<std::size_t>(r.block.size()));
}

// ---- the bitmap table

struct ColourTable {
  std::vector<std::uint32_t> colours;  // 0xFFRRGGBB by index
  // An index past the end of a short table gives opaque black.
  std::uint32_t At(std::size_t i) const { return i < colours.size() ? colours[i] : 0xFF000000u; }
};

// An 8-byte head, then entries of a 16-bit value and 16-bit red, green and blue.
ColourTable ReadColourTable(const CArray<BYTE>& bytes) {
  ColourTable table;
  const std::size_t n = static_cast<std::size_t>(bytes.GetSize());
  // An entry counts only if all its 8 bytes are there. Its position is the colour's index; the
  // value stored in it is not looked at.
  for (std::size_t at = 8; at + 8 <= n && table.colours.size() < 256; at += 8) {
    const BYTE* e = bytes.GetData() + at;
    table.colours.push_back(0xFF000000u | std::uint32_t{e[3]} << 16 | std::uint32_t{e[5]} << 8 | e[7]);
  }
  return table;
}

// The positive height makes the section bottom-up, so callers write source row y to row height - 1
// - y. In a one-bit section 0 is white and 1 black.
HBITMAP NewSection(int width, int height, int bpp, void** bits) {
  SectionInfo info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0,
                                 0, 0, 0};
  if (bpp == 1) {
    info.header.biClrUsed = 2;
    info.colors[0] = RGBQUAD{255, 255, 255, 0};
    info.colors[1] = RGBQUAD{0, 0, 0, 0};
  }
  return ::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, bits, nullptr, 0);
}

// The image of one bitmap-table entry: a one-bit bitmap copies its bits (set is black), a
// pixel map of 1, 2, 4, 8, 16 or 32 bits becomes a 1-bit or 32-bit image. Empty bounds give
// none; rows shorter than the bounds need refuse the file.
HBITMAP EntryImage(const RnBitmapIOStruct& entry) {
  const bool pixmap = entry.is_pixmap != 0;
  const kvformat::rect16 bounds = pixmap ? entry.pixmap.bounds : entry.bitmap.bounds;
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return nullptr;
  const int depth = pixmap ? entry.pixmap.pixel_size : 1;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return nullptr;
  // The top two bits of row_bytes are not part of the length: 0x8010 gives 16.
  const std::size_t stride = static_cast<std::size_t>((pixmap ? entry.pixmap.row_bytes : entry.bitmap.row_bytes) & 0x3FFF);
  // The loops below rely on this check alone. Ten pixels of 4 bits need 40 bits, so a stride of 4
  // bytes fails and one of 5 passes.
  if (stride * 8 < static_cast<std::size_t>(width) * depth ||
      stride * static_cast<std::size_t>(height) > static_cast<std::size_t>(entry.bits.GetSize()))
    fail();
  const BYTE* source = entry.bits.GetData();
  void* bits = nullptr;
  if (depth == 1) {
    HBITMAP section = NewSection(width, height, 1, &bits);
    if (!section || !bits) return section;
    // Section rows are padded to 4 bytes: a width of 33 gives 8, of which 5 are copied. One-bit
    // pixel maps come this way too, without their colour table.
    const std::size_t out = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<BYTE*>(bits) + static_cast<std::size_t>(height - 1 - y) * out, source + y * stride,
                  (static_cast<std::size_t>(width) + 7) / 8);
    return section;
  }
  const ColourTable table = ReadColourTable(entry.color_table);
  HBITMAP section = NewSection(width, height, 32, &bits);
  if (!section || !bits) return section;
  for (int y = 0; y < height; ++y) {
    const BYTE* row = source + y * stride;
    auto* line = static_cast<std::uint32_t*>(bits) + static_cast<std::size_t>(height - 1 - y) * width;
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb;
      switch (depth) {
        case 32: {
          // The first byte becomes the alpha as it stands; the other depths give opaque pixels or
          // table colours.
          argb = std::uint32_t{row[4 * x]} << 24 | std::uint32_t{row[4 * x + 1]} << 16 |
                 std::uint32_t{row[4 * x + 2]} << 8 | row[4 * x + 3];
          break;
        }
        case 16: {
          const unsigned v = unsigned{row[2 * x]} << 8 | row[2 * x + 1];
          // Widens 5 bits to 8 by repeating the top bits below, so that 31 gives 255 rather than
          // 248, and 16 gives 132.
          const auto c = [](unsigned five) { return (five << 3) | (five >> 2); };
          argb = 0xFF000000u | c((v >> 10) & 31) << 16 | c((v >> 5) & 31) << 8 | c(v & 31);
          break;
        }
        default: {
          const int perByte = 8 / depth;
          // Pixels are packed from the high bits down. At depth 2, x = 5 lies in byte 1 and is
          // shifted right by 4.
          const unsigned index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * depth)) & ((1u << depth) - 1);
          argb = table.At(index);
        }
      }
      line[x] = argb;
    }
  }
  return section;
}

// The pixels of an entry lie at an offset of their own and are read through a second archive,
// which leaves the place in the table unchanged.
void ReadBitmapTable(import_context& ic, CFile& file) {
  block_reader r(ic.ctx);
  if (!r.attach_ref(file, kRefBitmaps)) return;
  const std::int32_t n = CheckedCount(r.ar, r.ar.reader.read_int32(), 12);
  for (std::int32_t i = 0; i < n; ++i) {
    RnBitmapIOStruct entry;
    entry.serialize(r.ar);
    SectionBitmap image;
    kvformat::rect16 bounds;
    if (entry.data_size != 0) {
      archive data;
      data.context = &ic.ctx;
      file_block block;
      if (!data.reader.attach_block(block, &file, entry.data_offset, entry.data_size)) fail();
      entry.serialize_data(data);
      image.reset(EntryImage(entry));
      bounds = entry.is_pixmap ? entry.pixmap.bounds : entry.bitmap.bounds;
    }
    // An entry without data or image still takes its place, which keeps both lists in step with
    // the table's indices.
    ic.images.push_back(std::move(image));
    ic.image_bounds.push_back(bounds);
  }
}

// Each report and row belongs to a local pointer until its array takes it over.
void ReadReports(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r(ctx);
  if (!r.attach_ref(file, kRefReports)) return;
  if (r.ar.reader.read_int32() == 0) return;
  const std::uint16_t n = r.ar.reader.read_uint16();
  for (int i = 0; i < n; ++i) {
    RnReport record;
    record.serialize(r.ar);
    auto report = std::make_unique<CKVReport>(false);
    report->m_strName = record.name;
    for (int c = 0; c < CKVReport::kColumns; ++c) report->m_columnWidths[c] = record.column_widths[c];
    report->m_font = TextParams().font;
    // The rows of the first infos that have both an info and a row.
    const std::int64_t rows = std::min<std::int64_t>(record.row_infos.GetSize(), record.row_count);
    // Counts the row records used, while k counts the infos. A kind outside 1 to 3 uses no record:
    // kinds 1, 0, 2 take record 0, none and record 1.
    std::size_t next = 0;
    for (std::int64_t k = 0; k < rows; ++k) {
      auto row = std::make_unique<CKVReportRow>();
      const BYTE kind = record.row_infos[static_cast<INT_PTR>(k)].kind;
      serializable* source = kind >= 1 && kind <= 3 && next < record.rows.size() ? record.rows[next++].get() : nullptr;
      // A cast of null gives null, so an info without a record falls through all three tests and
      // its row is added as constructed.
      if (auto* text = dynamic_cast<RnTextRow*>(source)) {
        row->m_nKind = CKVReportRow::kindText;
        for (int c = 0; c < 6; ++c) row->m_cellBytes[c] = text->cell_bytes[c], row->m_cells[c] = text->cells[c];
      } else if (auto* criteria = dynamic_cast<RnCriteriaRow*>(source)) {
        row->m_nKind = CKVReportRow::kindCriteria;
        for (int c = 0; c < 6; ++c) row->m_cellFlags[c] = static_cast<SHORT>(criteria->criteria[c]);
      } else if (auto* function = dynamic_cast<RnFunctionRow*>(source)) {
        row->m_nKind = CKVReportRow::kindResult;
        // Codes from 10 up move down by one: 12 becomes 11.
        row->m_nFunction = function->function >= 10 ? function->function - 1 : function->function;
        for (int c = 0; c < 6; ++c) row->m_cellBytes[c] = function->cell_bytes[c], row->m_cells[c] = function->cells[c];
      }
      report->m_rows.Add(row.release());
    }
    doc.m_reports.Add(report.release());
  }
}

void ReadInfoLabels(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r(ctx);
  if (!r.attach_ref(file, kRefInfoLabels)) return;
  CString labels[4];
  for (CString& label : labels) r.ar.io_string(&label);
  // The labels become names 1 to 4; name 0 is left alone.
  for (int k = 0; k < 4; ++k) doc.m_fieldNames[k + 1] = labels[k];
}

// ---- the layers

// The shapes of one layer block, from its last slot towards its first; owned until they go
// into the layer.
struct layer_slots {
  // A null entry is a slot not yet filled, or one whose shape was taken out again.
  std::vector<CKVShape*> shapes;
  std::unordered_map<const CKVShape*, std::size_t> where;
  // The lowest slot handed out so far; it counts down, and at 0 there is no room left.
  std::size_t fill = 0;
  ~layer_slots() {
    for (CKVShape* shape : shapes) delete shape;
  }
  void put(CKVShape* shape) {
    if (fill == 0) fail();
    shapes[--fill] = shape;
    where[shape] = fill;
  }
  // Takes the shape out of the layer; the caller owns it again.
  void take(const CKVShape* shape) {
    const auto found = where.find(shape);
    if (found == where.end()) return;
    shapes[found->second] = nullptr;
    where.erase(found);
  }
  // Looks the address up without following it, so a shape deleted since can still be asked about.
  bool holds(const CKVShape* shape) const { return where.count(shape) != 0; }
};

// Puts the shape at the group's head, refusing a group that would end up inside itself.
void JoinGroup(CKVGroupShape* group, CKVShape* shape) {
  // The walk from the group outwards meets the shape only if it is the group itself or encloses
  // it. Such a ring would make every later walk up the groups endless.
  for (const CKVShape* up = group; up; up = CKVGroupShape::GroupOf(up))
    if (up == shape) fail();
  group->AddMemberHead(shape);
}

// Works in two stages, because a record may name a parent or owner that comes after it. All
// records are first turned into shapes in slots; then deferred labels, meta polygons and groups
// are settled, and what is left in the slots goes to the layer.
void ReadLayerRecords(import_context& ic, archive& ar, CLayer& layer) {
  // A record takes a 12-byte head and at least 166 bytes more.
  const std::int32_t count = CheckedCount(ar, ar.reader.read_int64(), 12 + 166);
  if (count == 0) return;
  layer_slots slots;
  slots.shapes.assign(static_cast<std::size_t>(count), nullptr);
  slots.fill = slots.shapes.size();
  layer_context lc;
  // What every shape takes from its record, and its id.
  const auto Finish = [&](CKVShape& shape, const RnKVShape& record, PenModel& pen, const FillModel& fill, std::int32_t type) {
    if (record.has_info != 0)
      shape.SetInfoFields(record.info[0], record.info[1], record.info[2], record.info[3], record.info[4]);
    if (shape.IsKindOf(RUNTIME_CLASS(CKVFillShape))) shape.SetFillModelRaw(fill);
    // Both bits are tested together: 0x400 alone asks for round ends, 0xC00 does not.
    if ((record.flags & 0xC00) == 0x400) pen.SetRoundEnds();
    shape.SetPenModelRaw(pen);
    shape.SetLocked((record.flags & 0x8) != 0);
    shape.SetRotation(FixedFromFileAngle(record.rotation));
    shape.SetDatum(PointFromFile(DDBPoint{record.datum.y, record.datum.x, 0, 0, 0, 0, 0}));
    if (type != 51) shape.UpdateExtent();
    // Later records find their owner through this map; a repeated id leads to the latest shape.
    lc.ids[+record.id] = &shape;
  };
  struct Deferred {
    // The record is kept whole, as MakeShape runs on it a second time after the layer is read.
    std::unique_ptr<RnKVShape> record;
    std::int32_t type;
    PenModel pen;
    FillModel fill;
    std::size_t slot;
  };
  std::vector<Deferred> deferred;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t type = ar.reader.read_int32();
    ar.reader.read_int32();
    ar.reader.read_int32();
    std::unique_ptr<RnKVShape> record = CreateKV60Record(type);
    record->serialize(ar);
    PenModel pen;
    ic.ctx.PenFromStruct(record->pen, pen);
    FillModel fill;
    auto* filled = dynamic_cast<RnKVFillShape*>(record.get());
    if (filled) ic.ctx.FillFromStruct(filled->fill, fill);
    std::unique_ptr<CKVShape> shape(MakeShape(ic, lc, *record, type, pen, fill));
    // Read even when no shape was made, since the next record starts where this tail ends.
    // MakeShape has run by now and cannot use what the tail holds.
    record->serialize_tail(ar);
    if (!shape) {
      // A label at layer level whose owner lies in front of it: it is made once the layer is
      // read, in its own place.
      if (record->parent_id == 0 && (type == 94 || type == 99)) {
        const std::int64_t owner = type == 94 ? +static_cast<RnKVArea&>(*record).owner_id
                                               : +static_cast<RnKVDimStr&>(*record).owner_id;
        if (owner != 0 && (type == 94 ? lc.ids.count(owner) == 0 : lc.dim_lines.count(owner) == 0)) {
          if (slots.fill == 0) fail();
          // Claiming the slot now keeps the label's place in the order. If slots 4 and 3 of five
          // are taken, it gets slot 2 and the next shape slot 1.
          deferred.push_back({std::move(record), type, pen, fill, --slots.fill});
        }
      }
      continue;
    }
    Finish(*shape, *record, pen, fill, type);

    CKVShape* made = shape.get();
    const std::int64_t parent = record->parent_id;
    bool inLayer = true;
    // Flag 0x100 tells two kinds of parent apart: clear means a group, set a meta polygon. A
    // closed shape with the flag set simply stays in the layer.
    if (parent != 0 && (record->flags & 0x100) == 0) {
      // A waiting list comes before the group itself, so members keep their record order. Waiting
      // shapes also get a slot, so one whose group never turns up stays in the layer.
      if (auto pending = lc.pending.find(parent); pending != lc.pending.end()) {
        pending->second.push_back(made);
      } else if (auto group = lc.groups.find(parent); group != lc.groups.end()) {
        JoinGroup(group->second, shape.release());
        inLayer = false;
      } else {
        lc.pending[parent].push_back(made);
      }
    } else if (parent != 0 && !made->IsClosed()) {
      lc.meta_members[parent].push_back(made);
    }
    if (inLayer) slots.put(shape.release());
  }

  for (Deferred& d : deferred) {
    std::unique_ptr<CKVShape> shape(MakeShape(ic, lc, *d.record, d.type, d.pen, d.fill));
    // A label that still cannot be made is dropped; its slot stays null and is passed over at the
    // end.
    if (!shape) continue;
    Finish(*shape, *d.record, d.pen, d.fill, d.type);
    slots.shapes[d.slot] = shape.get();
    slots.where[shape.release()] = d.slot;
  }

  // Meta polygons take the open members that chain onto them, in passes while one joins.
  for (auto& [id, meta] : lc.metas) {
    const auto members = lc.meta_members.find(id);
    if (members != lc.meta_members.end()) {
      std::vector<CKVShape*>& list = members->second;
      // A member may fit only after another has joined. If A, B, C chain in that order but are
      // listed A, C, B, the first pass takes A and B, the second C. Each join shortens the list,
      // so the passes end.
      for (bool joined = true; joined && !list.empty();) {
        joined = false;
        for (auto it = list.begin(); it != list.end();) {
          if (!slots.holds(*it) || !meta->ChainShape(*it)) {
            ++it;
            continue;
          }
          CKVShape* member = *it;
          slots.take(member);
          // The layer's links must let go of the shape before it is deleted.
          layer.m_links.RemoveShape(member);
          delete member;
          it = list.erase(it);
          joined = true;
        }
      }
      meta->UpdateExtent();
    }
    if ((members == lc.meta_members.end() || meta->GetNumEdges() == 0) && slots.holds(meta)) {
      slots.take(meta);
      delete meta;
    }
  }
  // Groups take their pending members, each to the head; a group left empty goes.
  for (auto& [id, group] : lc.groups) {
    if (auto pending = lc.pending.find(id); pending != lc.pending.end()) {
      for (CKVShape* member : pending->second) {
        // A meta polygon deleted above may still be listed here. The slots no longer hold it, and
        // its pointer must not be followed.
        if (!slots.holds(member)) continue;
        slots.take(member);
        // Between the slots and the group the member has no other owner; it is released only once
        // the join has succeeded.
        std::unique_ptr<CKVShape> owned(member);
        JoinGroup(group, member);
        owned.release();
      }
    }
  }
  std::vector<CKVGroupShape*> groups;
  for (auto& [id, group] : lc.groups) groups.push_back(group);
  for (CKVGroupShape* group : groups) {
    if (group->GetMembers().IsEmpty() && slots.holds(group)) {
      slots.take(group);
      delete group;
    }
  }
  // Inner groups first: an outer group's extent takes its members'.
  const auto depth = [](const CKVShape* shape) {
    // Counts the groups around the shape: 0 directly in the layer, 2 inside a group within a
    // group.
    int d = 0;
    for (const CKVShape* up = CKVGroupShape::GroupOf(shape); up; up = CKVGroupShape::GroupOf(up)) ++d;
    return d;
  };
  std::vector<std::pair<int, CKVShape*>> extents;
  for (CKVShape* shape : slots.shapes)
    if (shape && shape->IsKindOf(RUNTIME_CLASS(CKVGroupShape))) extents.emplace_back(0, shape);
  for (auto& [id, group] : lc.groups)
    if (!slots.holds(group) && CKVGroupShape::GroupOf(group)) extents.emplace_back(depth(group), group);
  // Deepest first: depth 2, then 1, then the layer's own groups at 0.
  std::sort(extents.begin(), extents.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [d, group] : extents) group->UpdateExtent();

  CKVShapeArray& array = layer.m_shapes;
  // Slots were filled from the end, so the last record comes first in the layer: records A, B, C
  // give C, B, A.
  for (std::size_t k = slots.fill; k < slots.shapes.size(); ++k) {
    if (!slots.shapes[k]) continue;
    array.Add(slots.shapes[k]);
    // Cleared because the layer owns the shape now; the destructor of the slots would delete it
    // otherwise.
    slots.shapes[k] = nullptr;
  }
}

// Returns the index of the active layer, the last one if several are marked, or -1 if none is or
// the block is left out.
int ReadLayers(import_context& ic, CFile& file) {
  CVellaraDoc& doc = ic.doc;
  block_reader r(ic.ctx);
  if (!r.attach_ref(file, kRefLayers)) return -1;
  const std::int32_t n = CheckedCount(r.ar, r.ar.reader.read_int32(), 82);
  int active = -1;
  doc.m_bActiveLayerShownTemporarily = false;
  for (std::int32_t i = 0; i < n; ++i) {
    LayerStruct record;
    record.serialize(r.ar);
    // A scale term below 1 would divide every coordinate by nothing.
    if (record.scale[0] < 1 || record.scale[1] < 1) fail();
    CLayer* layer;
    // A layer the document already has at this index is emptied and reused; further ones are
    // added.
    if (i < doc.GetLayerCount()) {
      layer = doc.GetLayer(i);
      layer->DeleteContents();
    } else {
      layer = new CLayer;
      doc.m_layers.Add(layer);
    }
    layer->m_strName = CStringToUtf8(record.name);
    layer->m_nScaleIndex = doc.FindScaleIndex(record.scale[0], record.scale[1]);
    layer->m_nGridIndex = record.grid + 1;
    // Both flags are stored the other way round: a set bit means shown here, and not grayed below.
    layer->m_bHidden = (record.layer_flags & 0x2) == 0;
    layer->m_bGrayed = (record.layer_flags & 0x10) == 0;
    if (record.active != 0) {
      active = i;
      // A hidden layer that is active is shown all the same, and the document notes that this is
      // temporary.
      if (layer->m_bHidden) {
        layer->m_bHidden = false;
        doc.m_bActiveLayerShownTemporarily = true;
      }
    }
    // The shapes lie in a block of their own, read at this layer's scale, while the outer archive
    // stays at the next layer record.
    archive records;
    records.context = &ic.ctx;
    records.set_scale(record.scale[0], record.scale[1]);
    file_block block;
    if (!records.reader.attach_block(block, &file, record.block_offset, record.block_size)) fail();
    ReadLayerRecords(ic, records, *layer);
  }
  return active;
}

}  // namespace

// Returns false for a short file or a foreign magic or version, before the document is changed;
// damage found later fails with the document already partly altered. Fonts, palette, patterns and
// bitmaps are read before the layers, so that both contexts are filled when the shapes are made.
bool ReadKV60File(CVellaraDoc& doc, CFile& file, CShapeView* view) {
  file_header h;
  file.SeekToBegin();
  if (file.Read(&h, sizeof h) != sizeof h) return false;
  {
    archive ar;
    // Source and target are the same bytes, so the header must be decoded exactly once.
    ar.reader.attach(reinterpret_cast<BYTE*>(&h), sizeof h);
    io_header(ar, h);
  }
  if (h.magic != kMagicKV60 || h.version != kVersionWord || h.version2 != kVersionKV60) return false;

  write_context ctx;
  ctx.palette = doc.GetPalette();
  // One screen resolution for every text of the file.
  ctx.pixels_per_inch = GetScreenDpi();
  import_context ic(ctx, doc);
  CDocMapper mapper(&doc);
  ic.mapper = &mapper;
  ic.view = view;

  ApplyHeader(doc, ctx, h);
  const bool printer = doc.m_bUsesPrinter;
  if (printer) ReadTicket(doc, ctx, file);
  {
    block_reader diagnostic(ctx);
    // Nothing is read from this block, but a reference to data the file does not hold still fails
    // the load.
    diagnostic.attach_ref(file, kRefDiagnosticText);
  }
  ReadFonts(ctx, file);
  if (printer) {
    // Asked for only after the ticket has set paper, scale and orientation. A size that differs
    // replaces the header's page, and the pages are fitted anew.
    const CSize size = doc.GetPrinterPageSize();
    if (size.cx != doc.m_pageSize.cx || size.cy != doc.m_pageSize.cy) {
      doc.m_pageSize = SIZE{size.cx, size.cy};
      doc.FitPagesToDrawing(true);
      doc.UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
    }
  }
  ReadPaletteBlock(doc, ctx, file);
  ReadPatterns(doc, ctx, file);
  ReadBitmapTable(ic, file);
  ReadReports(doc, ctx, file);
  const int active = ReadLayers(ic, file);
  {
    block_reader diagnostic(ctx);
    diagnostic.attach_ref(file, kRefDiagnosticNumber);
  }
  ReadInfoLabels(doc, ctx, file);

  if (active >= 0) {
    // Without an active layer in the file the present index is kept, lowered to the last layer if
    // it lies past the end.
    doc.m_nActiveLayer = active;
  } else if (doc.m_nActiveLayer >= doc.GetLayerCount()) {
    doc.m_nActiveLayer = doc.GetLayerCount() - 1;
  }
  doc.UpdateFrameCounts();
  doc.UpdateMaxZoom();
  if (printer) {
    doc.UpdateAllViews(nullptr, HINT_DOCUMENT);
    // Multiplies before dividing, in 64 bits, and rounds towards zero: 100 gives 66 and -100 gives
    // -66.
    const auto twoThirds = [](std::int32_t v) { return static_cast<LONG>(std::int64_t{v} * 2 / 3); };
    CPointHint scroll(POINT{twoThirds(h.scroll_h), twoThirds(h.scroll_v)});
    doc.UpdateAllViews(nullptr, HINT_ZOOM, &scroll);
  }
  return true;
}

}  // namespace formatKV60
