/*
 * Reads the document-wide blocks of a Kestova 7 file and its layer blocks, and puts their settings
 * into the document. ReadHeader fills the header that ApplyHeader then translates; the other block
 * readers start from a reference that block_reader opens, which tells absent blocks from damaged
 * ones. ForEachLayer walks the layer table and passes on an archive over each layer's own block,
 * from which ReadLayerRecord takes one record at a time; ReadLayerTable keeps them all. The
 * write_context passed along converts pens, fills and fonts and holds the palette, so
 * ReadPaletteBlock updates it together with the document.
 */
#include "kvexchange/kv70/KV70Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "fileformats/DrawingPalette.h"
#include "kvexchange/archive/HeaderSettings.h"
#include "kvexchange/kv60/PatternBlock.h"
#include "kvexchange/kv60/WriteContext.h"
#include "kvexchange/kv70/FileLayout.h"
#include "platform/files/File.h"
#include "platform/text/StringConversion.h"
#include "render/TextParams.h"
#include "reports/KVReport.h"
#include "textformats/xml/XmlDocument.h"

namespace formatKV70 {

using kvformat::fail;

namespace {

// A loading archive over one block of the file; false for a block the file leaves out (size 0),
// "error" for one it names but does not hold.
struct block_reader {
  bool attach_ref(CFile& file, std::int64_t ref) {
    // After a failed attach the size word at ref + 4 decides: four zero bytes mean the block is
    // left out, while a nonzero byte or a short read is damage. Joining the bytes with OR makes
    // the test independent of byte order.
    if (ar.reader.attach_block_ref(block, &file, ref)) return true;
    BYTE size[4];
    file.Seek(ref + 4, CFile::begin);
    if (file.Read(size, 4) != 4 || (size[0] | size[1] | size[2] | size[3]) != 0) fail();
    return false;
  }
  archive ar;
  // Kept beside the archive so that the bytes last as long as the reader over them;
  // ReadPatternsBlock also parses them directly.
  file_block block;
};

// The value of the sub-ticket's entry, as FindTicketValue finds it, when its item is the one
// named.
const XmlNode* SubTicketValue(const XmlNode* sub, const char* key) { return sub ? sub->FindTicketValue(key) : nullptr; }

}  // namespace

bool ReadHeader(CFile& file, header& h) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(kHeaderBytes));
  file.SeekToBegin();
  if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return false;
  // The identifying words first: only a file of this kind has its header read.
  archive ar;
  ar.reader.attach(bytes.data(), bytes.size());
  if (ar.reader.read_int32() != kMagicKV70 || ar.reader.read_uint16() != kVersionWord ||
      ar.reader.read_uint16() != kVersionKV70)
    return false;
  // io_header starts at byte 0, so the position left after the three identifying words has to be
  // reset.
  ar.reader.attach(bytes.data(), bytes.size());
  io_header(ar, h);
  return true;
}

void ApplyHeader(CVellaraDoc& doc, write_context& ctx, const header& h) {
  const file_header& f = h.info;
  const int width = f.page_rect.right - f.page_rect.left, height = f.page_rect.bottom - f.page_rect.top;
  // A page of no area leaves the document's own.
  if (width > 0 && height > 0) doc.m_pageSize = SIZE{width, height};
  // Both counts are taken or neither: 0 down and 3 across keeps the document's own pair.
  if (f.pages.v >= 1 && f.pages.h >= 1) {
    doc.m_nPagesDown = f.pages.v;
    doc.m_nPagesAcross = f.pages.h;
  }

  ScaleUnitsSettings settings;
  settings.unitsCode = f.units;
  settings.hideMetricUnits = false;
  // The layers are replaced by the file's: a rescale of the present ones has nothing to report.
  settings.quiet = true;
  // Values above 1024 become negative codes and the others lose their low byte: 1030 gives 1024 -
  // 1030 = -6, and 512 gives 512 >> 8 = 2.
  settings.angularUnits = f.angular_units > 1024 ? 1024 - static_cast<LONG>(f.angular_units) : f.angular_units >> 8;
  settings.places = f.length_places;
  settings.anglePlaces = f.angle_places;
  // Units with neither 0x4000 nor 0x0400 set count as metric here. For those a default scale above
  // 21 moves down by one, so 22 becomes 21 and 30 becomes 29, while 21 stays; with other units the
  // index passes unchanged.
  const bool metric = (f.units & 0x4000) == 0 && (f.units & 0x0400) == 0;
  settings.defaultScaleIndex = metric && f.default_scale > 21 ? f.default_scale - 1 : f.default_scale;
  doc.SetScaleAndUnits(settings);

  // Read after SetScaleAndUnits has received the file's units; keep this order, since the standard
  // and the formats below are chosen by it.
  const int system = doc.m_bEnglish ? 0 : 1;
  ctx.DimStandardFromStruct(f.standards[system], doc.m_dimStandard);
  // The header holds three formats for the English system and then three for the metric one:
  // metric with k = 1 takes entry 3 * 1 + 1 = 4.
  for (int k = 0; k < 3; ++k) ctx.DimFormatFromHeaderStruct(f.formats[3 * system + k], doc.m_dimFormats[k]);
  doc.m_origin = LongPoint(kvformat::FixedFromFileLength(f.origin.x), kvformat::FixedFromFileLength(f.origin.y));
  ctx.FillFromStruct(f.default_fill, doc.m_defaultFill);
  ctx.PenFromStruct(f.default_pen, doc.m_defaultPen);
  ctx.TextParamsFromStruct(f.default_text, h.default_font_name, doc.m_defaultTextParams);
  ctx.ParallelFromStruct(f.default_parallel, doc.m_defaultParallelAttr);

  // A negative count of steps is no snap.
  doc.m_angleSnap.SetSteps(f.angle_snap_steps > 0 ? f.angle_snap_steps : 0);
  kvformat::ApplyHeaderSettings(doc, f);
  doc.m_prevScrollPosition = POINT{f.previous_scroll_h, f.previous_scroll_v};
}

page_format ReadPageFormatText(const CString& text) {
  page_format format;
  XmlDocument xml;
  // Text that does not load leaves the ticket null, and the lookups below then keep the defaults:
  // not custom, width and height -1.
  const XmlNode* ticket = xml.Load(text.GetString()) ? FindPageFormatTicket(xml) : nullptr;
  format.paper = ReadPageFormat(ticket);
  const int at = ticket ? ticket->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket") : -1;
  // In a property list the value is the sibling right after its key, hence at + 1.
  const XmlNode* sub = at >= 0 ? ticket->GetChild(at + 1) : nullptr;
  if (sub && sub->name != "dict") sub = nullptr;
  if (const XmlNode* rect = SubTicketValue(sub, "com.apple.print.PageFormat.PMAdjustedPageRect")) {
    CArray<double> values;
    rect->GetRealArray(values);
    // Top, left, bottom, right in points; a page no printer has is no page.
    if (values.GetSize() == 4) {
      const double h = values[2] - values[0], w = values[3] - values[1];
      // Tested before the casts, because converting a double outside the range of int is
      // undefined. Values 0, 0, 792.5, 612 give height 792 and width 612. When the test fails both
      // stay -1, and ReadPageFormatBlock falls back to the named paper.
      if (std::isfinite(h) && std::isfinite(w) && std::abs(h) < 1e6 && std::abs(w) < 1e6) {
        format.height = static_cast<int>(h);
        format.width = static_cast<int>(w);
      }
    }
  }
  // A property list writes a boolean as an element called true or false, so the element's name is
  // the value.
  if (const XmlNode* custom = SubTicketValue(sub, "com.apple.print.PaperInfo.PMCustomPaper")) format.custom = custom->name == "true";
  return format;
}

void ReadPageFormatBlock(CVellaraDoc& doc, CFile& file) {
  page_format format;
  block_reader r;
  if (r.attach_ref(file, kRefPageFormat)) {
    // This leading number is not used, but it must be read to reach the string.
    r.ar.reader.read_int32();
    CString text;
    r.ar.io_string(&text);
    format = ReadPageFormatText(text);
  }
  CPrinterSettings& printer = doc.m_printerSettings;
  const bool landscape = format.paper.orientation == 2;
  if (format.custom && format.width >= 1 && format.height >= 1) {
    // An inch is 72 points and 254 tenths of a millimetre, so 612 points give 2159 and 792 give
    // 2794. A landscape page of 792 by 612 is exchanged first and yields the same upright sheet.
    // The limit below falls between 9288 points, which give 32766, and 9289, which round to 32770
    // and fail.
    const int width = MulDiv(landscape ? format.height : format.width, 254, 72);
    const int length = MulDiv(landscape ? format.width : format.height, 254, 72);
    // Tenths of a millimetre that a 16-bit setting holds.
    if (width > 0x7FFF || length > 0x7FFF) fail();
    printer.SetCustomPaperSize(static_cast<SHORT>(width), static_cast<SHORT>(length));
  } else {
    printer.SetPaperSize(static_cast<SHORT>(format.paper.paperSize));
  }
  printer.SetScale(static_cast<SHORT>(format.paper.scale));
  printer.SetOrientation(landscape ? 2 : 1);
}

void ReadPaletteBlock(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r;
  if (!r.attach_ref(file, kRefPalette)) return;
  reader& in = r.ar.reader;
  if (in.read_int64() == 0) return;
  // The count is taken as signed, so 0xFFFF is -1 and, like 0, keeps the present palette.
  const std::int16_t n = static_cast<std::int16_t>(in.read_uint16());
  if (n <= 0) return;
  if (static_cast<std::size_t>(n) > in.left() / RnPaletteEntry::wire_bytes) fail();
  // The colours are gathered first, so a failure on a later entry leaves the document's palette as
  // it was.
  std::vector<COLORREF> colours;
  for (int i = 0; i < n; ++i) {
    RnPaletteEntry entry;
    entry.serialize(r.ar);
    colours.push_back(RGB(kvformat::ComponentToByte(entry.color.red), kvformat::ComponentToByte(entry.color.green),
                          kvformat::ComponentToByte(entry.color.blue)));
  }
  SetPaletteColours(doc.m_palette, colours);
  // Taken after SetPaletteColours, so that the context gets the palette with the file's colours in
  // it.
  ctx.palette = doc.GetPalette();
}

void ReadPrintSettingsBlock(CFile& file) {
  block_reader r;
  // The result is ignored: an absent block is accepted, and damage has already ended the read
  // inside attach_ref.
  r.attach_ref(file, kRefPrintSettings);
}

void ReadPatternsBlock(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r;
  r.ar.context = &ctx;
  if (!r.attach_ref(file, kRefPatterns)) return;
  // The shared parser gets the block's bytes from their start and does not depend on the position
  // of r.ar.
  kvformat::ReadPatternBlock<archive>(doc, ctx, r.block.data(), static_cast<std::size_t>(r.block.size()));
}

void ReadReportsBlock(CVellaraDoc& doc, write_context& ctx, CFile& file) {
  block_reader r;
  r.ar.context = &ctx;
  if (!r.attach_ref(file, kRefReports)) return;
  if (r.ar.reader.read_int32() == 0) return;
  // A count of 0x8000 or more turns negative here, and the loop does not run.
  const std::int16_t n = static_cast<std::int16_t>(r.ar.reader.read_uint16());
  for (std::int16_t i = 0; i < n; ++i) {
    RnReport record;
    record.serialize(r.ar);
    auto report = std::make_unique<CKVReport>(false);
    report->m_strName = record.name;
    // The record holds six widths, so kColumns must not exceed 6.
    for (int c = 0; c < CKVReport::kColumns; ++c) report->m_columnWidths[c] = static_cast<std::int16_t>(record.column_widths[c]);
    TextParams params;
    ctx.TextParamsFromStruct(record.text_params, record.text_font_name, params);
    report->m_font = params.font;
    // The rows of the first infos that have both an info and a row.
    const std::int64_t rows = std::min<std::int64_t>(record.row_infos.GetSize(), record.row_count);
    std::size_t next = 0;
    for (std::int64_t k = 0; k < rows; ++k) {
      auto row = std::make_unique<CKVReportRow>();
      const BYTE kind = record.row_infos[static_cast<INT_PTR>(k)].kind;
      // Only kinds 1 to 3 use up a stored row. With kinds 1, 5, 2 and stored rows A and B, the
      // first gets A, the second gets none and the third gets B; advancing on kind 5 would give B
      // to the wrong info.
      serializable* source = kind >= 1 && kind <= 3 && next < record.rows.size() ? record.rows[next++].get() : nullptr;
      if (auto* text = dynamic_cast<RnTextRow*>(source)) {
        row->m_nKind = CKVReportRow::kindText;
        for (int c = 0; c < 6; ++c) row->m_cellBytes[c] = text->cell_bytes[c], row->m_cells[c] = text->cells[c];
      } else if (auto* criteria = dynamic_cast<RnCriteriaRow*>(source)) {
        row->m_nKind = CKVReportRow::kindCriteria;
        for (int c = 0; c < 6; ++c) row->m_cellFlags[c] = static_cast<SHORT>(criteria->criteria[c]);
      } else if (auto* function = dynamic_cast<RnFunctionRow*>(source)) {
        row->m_nKind = CKVReportRow::kindResult;
        // Codes from 10 up move down by one: 9 stays 9, 10 becomes 9 and 12 becomes 11.
        row->m_nFunction = function->function >= 10 ? function->function - 1 : function->function;
        for (int c = 0; c < 6; ++c) row->m_cellBytes[c] = function->cell_bytes[c], row->m_cells[c] = function->cells[c];
      }
      // A row without a source is added as constructed, which keeps the rows after it in their
      // places. The release hands the row over to the report's list.
      report->m_rows.Add(row.release());
    }
    doc.m_reports.Add(report.release());
  }
}

void ReadDiagnosticNumberBlock(CFile& file) {
  block_reader r;
  if (r.attach_ref(file, kRefDiagnosticNumber)) r.ar.reader.read_int32();
}

void ReadInfoLabelsBlock(CVellaraDoc& doc, CFile& file) {
  block_reader r;
  if (!r.attach_ref(file, kRefInfoLabels)) return;
  CString labels[4];
  // All four labels are read before the first is assigned, so a failure changes no name. Label 0
  // goes to slot 1, and slot 0 is left alone.
  for (CString& label : labels) r.ar.io_string(&label);
  for (int k = 0; k < 4; ++k) doc.m_fieldNames[k + 1] = labels[k];
}

// The layer and the archive given to the callback are locals of one turn, so whatever must outlive
// the call has to be copied. A callback that reads fewer than count records does not disturb the
// next layer, which opens its own block.
void ForEachLayer(write_context& ctx, CFile& file,
                  const std::function<void(int, const LayerStruct&, archive&, std::int64_t)>& each) {
  block_reader r;
  if (!r.attach_ref(file, kRefLayers)) return;
  reader& in = r.ar.reader;
  // The limit of 82 bytes a layer is the 74 of layer_fields and 8 for the length word: 163 bytes
  // left allow one layer, 164 allow two.
  const std::int32_t n = in.read_int32();
  // A layer takes at least its fixed fields and the name's length word.
  if (n < 0 || static_cast<std::size_t>(n) > in.left() / 82) fail();
  for (std::int32_t i = 0; i < n; ++i) {
    LayerStruct layer;
    layer.serialize(r.ar);
    // A scale term below 1 would divide every coordinate by nothing.
    if (layer.scale[0] < 1 || layer.scale[1] < 1) fail();
    // The records lie in another block than the table, so they get an archive of their own and the
    // position in the table stays put.
    archive records;
    records.context = &ctx;
    // Set before any record is read, because the coordinates are scaled as they are read.
    records.set_scale(layer.scale[0], layer.scale[1]);
    file_block block;
    if (!records.reader.attach_block(block, &file, layer.block_offset, layer.block_size)) fail();
    const std::int64_t count = records.reader.read_int64();
    // Each record has at least its 12-byte head.
    if (count < 0 || static_cast<std::uint64_t>(count) > records.reader.left() / 12) fail();
    each(i, layer, records, count);
  }
}

layer_record ReadLayerRecord(archive& records) {
  layer_record item;
  // The head is three 32-bit words; the type is kept and the other two are passed over to reach
  // the record.
  item.type = records.reader.read_int32();
  records.reader.read_int32();
  records.reader.read_int32();
  item.record = CreateKV70Record(item.type);
  item.record->serialize(records);
  // The tail follows the record's own fields in the block, so these two calls cannot change
  // places.
  item.record->serialize_tail(records);
  return item;
}

std::vector<layer_entry> ReadLayerTable(write_context& ctx, CFile& file) {
  std::vector<layer_entry> table;
  ForEachLayer(ctx, file, [&](int, const LayerStruct& layer, archive& records, std::int64_t count) {
    layer_entry& entry = table.emplace_back();
    entry.layer = layer;
    for (std::int64_t i = 0; i < count; ++i) entry.records.push_back(ReadLayerRecord(records));
  });
  return table;
}

bool ApplyLayer(CVellaraDoc& doc, int index, const LayerStruct& record) {
  CLayer* layer;
  if (index < doc.GetLayerCount()) {
    layer = doc.GetLayer(index);
    layer->DeleteContents();
  } else {
    // The new layer goes to the end of the list, not to the index given, so layers must be applied
    // in rising order without gaps.
    layer = new CLayer;
    doc.m_layers.Add(layer);
  }
  layer->m_strName = CStringToUtf8(record.name);
  layer->m_nScaleIndex = doc.FindScaleIndex(record.scale[0], record.scale[1]);
  layer->m_nGridIndex = record.grid + 1;
  // Both bits are stored the other way round: 0x12 is shown and not grayed, 0x10 is hidden and not
  // grayed, 0x2 is shown and grayed.
  layer->m_bHidden = (record.layer_flags & 0x2) == 0;
  layer->m_bGrayed = (record.layer_flags & 0x10) == 0;
  if (record.active == 0) return false;
  if (layer->m_bHidden) {
    layer->m_bHidden = false;
    doc.m_bActiveLayerShownTemporarily = true;
  }
  return true;
}

std::vector<image_entry> ReadBitmapTable(CFile& file) {
  std::vector<image_entry> table;
  block_reader r;
  if (!r.attach_ref(file, kRefBitmaps)) return table;
  reader& in = r.ar.reader;
  const std::int32_t n = in.read_int32();
  if (n < 0 || static_cast<std::size_t>(n) > in.left() / RnBitmapIOStruct::wire_bytes) fail();
  const ULONGLONG length = file.GetLength();
  // All entries exist from the start, and one skipped below keeps empty bytes. Positions in the
  // table therefore stay equal to the image index that DecodeImage looks up.
  table.resize(static_cast<std::size_t>(n));
  for (image_entry& image : table) {
    image.entry.serialize(r.ar);
    const std::int32_t offset = image.entry.data_offset, size = image.entry.data_size;
    // An entry whose data lies outside the file, or holds fewer bytes than it says, has no image.
    if (size < 4 || offset < 0 || static_cast<ULONGLONG>(offset) + static_cast<ULONGLONG>(size) > length) continue;
    archive data;
    file_block block;
    if (!data.reader.attach_block(block, &file, offset, size)) continue;
    // The entry's size includes this length word: a size of 100 leaves 96 bytes for the image, so
    // a length of 97 gives no image.
    const std::int32_t bytes = data.reader.read_int32();
    if (bytes <= 0 || static_cast<std::size_t>(bytes) > data.reader.left()) continue;
    image.bytes.SetSize(bytes);
    // Copied out, because the block that holds the bytes ends with this turn of the loop.
    std::memcpy(image.bytes.GetData(), data.reader.cur, static_cast<std::size_t>(bytes));
  }
  return table;
}

}  // namespace formatKV70
