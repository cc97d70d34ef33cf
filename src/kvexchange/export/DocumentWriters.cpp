/*
 * Turns a document held in memory into a complete KV60 or KV70 file. Each writer fills a header,
 * writes it with a zeroed reference table behind it, then appends block after block and patches
 * each block's offset and size into its slot of the table. One memory file is reused to assemble
 * most blocks, while shape records and images go through buffers of their own. One write context
 * runs through the whole save: the layers must come before the patterns, images and fonts, because
 * converting the shapes collects in the context what those blocks store. The page format ticket is
 * built apart, by editing an XML template.
 */
#include "kvexchange/export/DocumentWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "document/DocMapper.h"
#include "document/ImageEncoders.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "fileformats/DrawingFileView.h"
#include "kvexchange/kv60/FileLayout.h"
#include "kvexchange/kv70/FileLayout.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Image.h"
#include "platform/text/StringConversion.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "shapes/KVShape.h"
#include "textformats/xml/TicketTemplates.h"
#include "textformats/xml/XmlDocument.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace kvformat {

namespace {

// ---- the ticket

CString WithSingleReturns(CString text) {
  // Only the pair becomes a single carriage return; a line feed standing alone stays.
  text.Replace("\r\n", "\r");
  return text;
}

CString Resource(UINT id) {
  CString text;
  LoadXmlResource(id, text);
  return WithSingleReturns(text);
}

struct PaperNames {
  CString ppd, tioga;
};

// A code missing from the table keeps "Letter", and a row without a second name takes the first
// one in lower case. So 9 gives "a4" and "iso-a4", 3 gives "Tabloid" and "tabloid", and 0 gives
// "ANSI B" and "ansi b" for Kestova 7 but "Letter" and "letter" otherwise.
PaperNames PaperNamesOf(int code, bool kestova7) {
  static const struct {
    int code;
    const char* ppd;
    const char* tioga;
  } table[] = {{1, "letter", nullptr},  {3, "Tabloid", nullptr},   {5, "legal", nullptr},    {8, "a3", "iso-a3"},
               {9, "a4", "iso-a4"},     {11, "a5", "iso-a5"},      {13, "b5", nullptr},      {20, "env10", nullptr},
               {27, "envdl", nullptr},  {34, "isob5", nullptr},    {52, "archb", nullptr},   {58, "13x19", nullptr},
               {65, "roc16k", nullptr}, {73, "envchou3", nullptr}};
  PaperNames names{"Letter", ""};
  if (code == 0 && kestova7) names.ppd = "ANSI B";
  for (const auto& row : table)
    if (row.code == code) {
      names.ppd = row.ppd;
      if (row.tioga) names.tioga = row.tioga;
    }
  if (names.tioga.IsEmpty()) {
    names.tioga = names.ppd;
    names.tioga.MakeLower();
  }
  return names;
}

// A null node is accepted, so the result of a lookup can be passed straight in: an entry the
// template lacks is skipped.
void SetValue(XmlNode* node, const CString& value) {
  if (node) node->value = value;
}

// A rectangle entry of four numbers, each turned by the function.
template <class F>
void ChangeRect(XmlNode* ticket, const char* key, F&& change) {
  // A missing key or fewer than four children changes only what is there. The function gets the
  // index and the old number, where even indices are vertical and odd ones horizontal.
  XmlNode* values = ticket ? ticket->FindTicketValue(key) : nullptr;
  if (!values) return;
  for (int i = 0; i < 4 && i < values->GetChildCount(); ++i) {
    XmlNode* number = values->GetChild(i);
    CString text;
    text.Format("%d", change(i, static_cast<int>(std::strtol(number->value.GetString(), nullptr, 10))));
    number->value = text;
  }
}

// Replaces the four numbers whatever they were, where ChangeRect alone derives the new ones from
// the old.
void SetRect(XmlNode* ticket, const char* key, const int (&r)[4]) {
  ChangeRect(ticket, key, [&](int i, int) { return r[i]; });
}

// 32-bit products truncated toward zero, as the sibling computes them.
int Scaled(int v, int by, int over) {
  // The product is formed unsigned so that an overflow wraps instead of being undefined, then goes
  // back to signed so that the division keeps the sign: Scaled(-18, 792, 842) is -14256 / 842,
  // which gives -16.
  return over == 0 ? v : static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(by)) / over);
}

}  // namespace

// Copies the printer settings into plain values, so that PageFormatTicket depends on nothing else
// of the document.
TicketPage TicketPageOf(CVellaraDoc& doc) {
  CPrinterSettings& printer = doc.m_printerSettings;
  TicketPage page;
  page.paper = printer.GetPaperSize();
  page.orientation = printer.GetOrientation();
  page.scale = printer.GetScale();
  printer.GetCustomPaperSize(page.custom);
  const CSize size = doc.GetPrinterPageSize();
  page.width = size.cx;
  page.height = size.cy;
  return page;
}

// Edits the A4 template in place and writes it back as text. When the template does not parse,
// KV60 gets its text with only the custom paper mark replaced, and Kestova 7 gets the letter
// template without the document's settings.
CString PageFormatTicket(const TicketPage& page, bool kestova7) {
  const int paper = page.paper, orientation = page.orientation, scale = page.scale;
  CString text = Resource(IDR_XML_PAGE_FORMAT_A4);
  // The mark has to go before parsing, since what replaces it is itself XML. Only Kestova 7 with
  // paper code 0 gets the custom paper part; otherwise the mark is just removed.
  text.Replace("%CUSTOMPAPER%", kestova7 && paper == 0 ? Resource(IDR_XML_CUSTOM_PAPER) : CString());
  XmlDocument xml;
  XmlNode* plist = xml.Load(text.GetString()) ? xml.FindChild("plist") : nullptr;
  XmlNode* ticket = plist ? plist->FindChild("dict") : nullptr;
  if (!ticket) {
    if (!kestova7) return text;
    text = Resource(IDR_XML_PAGE_FORMAT_LETTER);
  } else {
    SetValue(ticket->FindTicketValue("com.apple.print.PageFormat.PMOrientation"), orientation == 2 ? "2" : "1");
    const PaperNames names = PaperNamesOf(paper, kestova7);
    // In a property list dictionary a value is the element straight after its key, hence the child
    // at the key's index plus one.
    const int at = ticket->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket");
    XmlNode* sub = at >= 0 ? ticket->GetChild(at + 1) : nullptr;
    if (sub) {
      SetValue(sub->FindTicketValue("PMPPDPaperCodeName"), names.ppd);
      SetValue(sub->FindTicketValue("PMPPDTranslationStringPaperName"), names.ppd);
      SetValue(sub->FindTicketValue("PMTiogaPaperName"), names.tioga);
      SetValue(sub->FindTicketValue("com.apple.print.PaperInfo.PMPaperName"), names.tioga);
      SetValue(sub->FindTicketValue("com.apple.print.PaperInfo.ppd.PMPaperName"), names.ppd);
      // The second pair is the page at the print scale in percent, cut to whole numbers: a width
      // of 595 at 75 percent gives 44625 / 100 = 446.
      int w = page.width, h = page.height, w2 = scale * page.width / 100, h2 = scale * page.height / 100;
      // Only Kestova 7 exchanges the sides for landscape; KV60 takes them as the printer settings
      // report them.
      if (kestova7 && orientation == 2) {
        std::swap(w, h);
        std::swap(w2, h2);
      }
      if (kestova7 && paper == 0) {
        // 254 tenths of a millimetre are one inch or 72 points, and MulDiv rounds to the nearest:
        // a custom paper of 2159 by 2794 becomes 612 by 792.
        const int cw = MulDiv(page.custom[0], 72, 254), cl = MulDiv(page.custom[1], 72, 254);
        const int portrait[4] = {0, 0, cl, cw}, landscape[4] = {0, 0, cw, cl};
        // Only the adjusted rectangles follow the orientation; the unadjusted ones stay portrait.
        // For 612 by 792 in landscape the adjusted rectangle is 0, 0, 612, 792 and the unadjusted
        // one 0, 0, 792, 612.
        const auto& adjusted = orientation == 2 ? landscape : portrait;
        SetRect(sub, "com.apple.print.PageFormat.PMAdjustedPageRect", adjusted);
        SetRect(sub, "com.apple.print.PageFormat.PMAdjustedPaperRect", adjusted);
        SetRect(sub, "com.apple.print.PaperInfo.PMUnadjustedPageRect", portrait);
        SetRect(sub, "com.apple.print.PaperInfo.PMUnadjustedPaperRect", portrait);
      } else {
        // The template's numbers belong to an A4 page of 595 by 842 points, so each is scaled by
        // the real page against those sides, margins included. On a page 792 high a bottom edge of
        // 824 becomes 824 * 792 / 842 = 775.
        const auto rects = [&](const char* key, int width, int height) {
          ChangeRect(sub, key, [&](int i, int v) { return i % 2 == 0 ? Scaled(v, height, 842) : Scaled(v, width, 595); });
        };
        rects("com.apple.print.PageFormat.PMAdjustedPageRect", w, h);
        rects("com.apple.print.PageFormat.PMAdjustedPaperRect", w, h);
        rects("com.apple.print.PaperInfo.PMUnadjustedPageRect", w2, h2);
        rects("com.apple.print.PaperInfo.PMUnadjustedPaperRect", w2, h2);
      }
    }
    // The ticket holds a factor, not a percentage: 100 is written as "1.000000". A scale of zero
    // or less leaves the template's factor.
    if (scale > 0) {
      CString value;
      value.Format("%f", scale * 0.01);
      SetValue(ticket->FindTicketValue("com.apple.print.PageFormat.PMScaling"), value);
    }
    text = xml.ToText(XmlDefaultWriteOptions());
    // KV60 takes the text just as the XML writer gives it; the line end and leading space
    // treatment below is for Kestova 7 alone.
    if (!kestova7) return text;
  }
  text = WithSingleReturns(text);
  text.TrimLeft();
  return text;
}

CString PrintSettingsTicket() { return Resource(IDR_XML_PRINT_SETTINGS_BOM); }

namespace {

// ---- what both writers share

void Put32(CFile& file, std::int32_t v) {
  // The shifts give big-endian order on any host: 1112 goes out as 00 00 04 58.
  const BYTE b[4] = {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
  file.Write(b, 4);
}

// A reference's offset and size must fit its two 32-bit fields.
void WriteRef(CFile& file, std::int64_t slot, std::uint64_t offset, std::uint64_t size) {
  // Checked before the first seek, so a refused reference leaves the table untouched. The sum is
  // tested too, because a reader has to reach the block's end with a signed 32-bit offset.
  if (offset > 0x7FFFFFFF || size > 0x7FFFFFFF || offset + size > 0x7FFFFFFF) fail();
  const ULONGLONG back = file.GetPosition();
  file.Seek(slot, CFile::begin);
  Put32(file, static_cast<std::int32_t>(offset));
  Put32(file, static_cast<std::int32_t>(size));
  // Back to where the caller was appending; without this the next block would be written over the
  // reference table.
  file.Seek(static_cast<LONGLONG>(back), CFile::begin);
}

// The memory file's bytes written at the file's position straight from its buffer.
void Append(CFile& file, CMemFile& block) {
  const ULONGLONG length = block.GetLength();
  // An empty block writes nothing, so the buffer is never asked for.
  if (length == 0) return;
  if (length > 0xFFFFFFFFu) AfxThrowMemoryException();
  void* start = nullptr;
  // The buffer is handed out from the current position, which after assembling a block is its end,
  // so it has to go back to the start first.
  block.SeekToBegin();
  if (block.GetBufferPtr(CFile::bufferRead, static_cast<UINT>(length), &start) != length) AfxThrowMemoryException();
  file.Write(start, static_cast<UINT>(length));
}

// The memory file's bytes appended at the file's position, the reference written; a negative
// size gives the content's length.
void WriteBlock(CFile& file, std::int64_t slot, CMemFile& block, std::int64_t size = -1) {
  const ULONGLONG length = block.GetLength();
  // Taken before Append moves the position, as this is the offset the reference needs. The limit
  // is tested here as well, so that a block that cannot be referenced is not written at all.
  const ULONGLONG offset = file.GetPosition();
  if (offset + length > 0x7FFFFFFF) fail();
  Append(file, block);
  WriteRef(file, slot, offset, size < 0 ? length : static_cast<ULONGLONG>(size));
}

// Must come before each reuse of a memory file, or the new block would carry the bytes of the one
// before it.
void Empty(CMemFile& block) { block.SetLength(0); }

// Placeholders: eight zero bytes each, and the reference to them of size 0.
void WritePlaceholders(CFile& file, std::initializer_list<std::int64_t> slots) {
  for (std::int64_t slot : slots) {
    // WriteRef restores the position, so the placeholders lie one after another, eight bytes
    // apart. A later WriteBlock to the same slot replaces the reference, not these bytes.
    const ULONGLONG at = file.GetPosition();
    const BYTE zero[8] = {};
    file.Write(zero, 8);
    WriteRef(file, slot, at, 0);
  }
}

// The pixels of a bitmap, top row first, as 32-bit blue, green, red, alpha.
bool Pixels32(HBITMAP bitmap, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  width = info.bmWidth;
  height = info.bmHeight;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = width;
  // A negative height asks GetDIBits for the top row first; a positive one would deliver the rows
  // bottom up.
  header.bmiHeader.biHeight = -height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS);
  if (dc) DeleteDC(dc);
  // A copy that delivers fewer rows than the bitmap has counts as a failure.
  return rows == height;
}

// A pattern item: a bitmap as red, green, blue, alpha bytes, top row first.
template <class A>
void WriteBitmapItem(A& ar, HBITMAP bitmap) {
  bitmap_item item;
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  if (Pixels32(bitmap, width, height, pixels)) {
    item.width = width;
    item.height = height;
    item.pixels.SetSize(static_cast<INT_PTR>(pixels.size()));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint32_t p = pixels[i];
      // The alpha of the source is ignored and every pixel made opaque: 0x00FF8040 becomes the
      // bytes FF 80 40 FF.
      const BYTE rgba[4] = {static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p), 255};
      std::memcpy(&item.pixels[static_cast<INT_PTR>(i)], rgba, 4);
    }
  } else {
    // No pixels: an item that keeps its slot and makes no pattern.
    item.tag = 0;
  }
  // The size goes out ahead of the content, so it is computed from the pixel count: a 2 by 2
  // bitmap gives 32 + 16 = 48, and an item without pixels gives 32.
  std::int64_t head[2] = {32 + 4 * static_cast<std::int64_t>(item.pixels.GetSize()), kBitmapItemType};
  io_item_head(ar, head);
  io_bitmap_item(ar, item, head[0]);
}

// Writes a gradient as one item, with its centre moved by half: 0 in the document becomes 0.5 in
// the file. Stops pair positions with colours up to the shorter of the two lists and are opaque.
// Each stop is the 20 bytes of an RGBAPos, so three stops give an item size of 32 + 60 = 92.
template <class A>
void WriteGradientItem(A& ar, const CGradientPack& g) {
  gradient_item item;
  item.angle = static_cast<float>(g.m_angle);
  item.linear = g.m_bRadial ? 0 : 1;
  item.centre_x = static_cast<float>(g.m_centerX + 0.5);
  item.centre_y = static_cast<float>(g.m_centerY + 0.5);
  for (INT_PTR k = 0; k < g.m_positions.GetSize() && k < g.m_colors.GetSize(); ++k) {
    const COLORREF c = g.m_colors[k];
    RGBAPos stop;
    stop.red = ByteToComponent(GetRValue(c));
    stop.green = ByteToComponent(GetGValue(c));
    stop.blue = ByteToComponent(GetBValue(c));
    stop.alpha = 1.0f;
    stop.position = static_cast<float>(g.m_positions[k]);
    item.stops.Add(stop);
  }
  std::int64_t head[2] = {32 + 20 * static_cast<std::int64_t>(item.stops.GetSize()), kGradientItemType};
  io_item_head(ar, head);
  io_gradient_item(ar, item, head[0]);
}

// The document's pattern items, then the own bitmaps the conversions numbered after them.
template <class A>
void WritePatterns(A& ar, CVellaraDoc& doc, const CArray<HBITMAP>& own) {
  const int count = doc.GetPackedItemCount();
  // The count includes the version element that this head carries itself: three document items and
  // two own bitmaps are announced as six.
  std::int64_t head[4] = {count + own.GetSize() + 1, 24, kVersionElementType, kVersionElementValue};
  io_list_head(ar, head);
  for (int i = 0; i < count; ++i) {
    const CPackedItem* item = doc.GetPackedItem(i);
    if (const CGradientPack* gradient = item ? item->GetGradient() : nullptr) {
      WriteGradientItem(ar, *gradient);
    } else if (const CPackedDIB* pattern = item ? item->GetPattern() : nullptr) {
      // This bitmap is made for the call and deleted below; the ones in the own list are only read
      // here and stay with their owner.
      HBITMAP bitmap = const_cast<CPackedDIB*>(pattern)->CreateDIBSection();
      WriteBitmapItem(ar, bitmap);
      if (bitmap) DeleteObject(bitmap);
    } else {
      // An entry of neither kind still writes an item. Shapes refer to patterns by number, so
      // leaving one out would shift all that follow, the own bitmaps among them.
      WriteBitmapItem(ar, nullptr);
    }
  }
  for (INT_PTR i = 0; i < own.GetSize(); ++i) WriteBitmapItem(ar, own[i]);
}

// The layers' record blocks, then the layers block and the span of the record blocks.
template <class Ctx, class Layer>
void WriteLayers(CVellaraDoc& doc, Ctx& ctx, CFile& file, CMemFile& block) {
  Empty(block);
  typename Ctx::archive_type layers(&block);
  std::int32_t n = doc.GetLayerCount();
  // Storing reverses the bytes of a copy, so n keeps its value for the loop below.
  layers.io_int32(&n);
  const ULONGLONG first = file.GetPosition();
  // The records go out through one buffer that stays in the cache: it is written to the file
  // whenever a shape's records have filled it (a record's size is written into it before the
  // next starts), and the record count at the block's start once the layer is done.
  constexpr ULONGLONG kChunk = 1 << 20;
  // The flush waits for the end of a shape, so the content can pass the 1 MiB mark; the extra
  // quarter leaves room for that.
  CMemFile records(static_cast<UINT>(kChunk + (kChunk >> 2)));
  for (int i = 0; i < n; ++i) {
    CLayer* layer = doc.GetLayer(i);
    const LongRatio scale = doc.GetScale(layer->m_nScaleIndex);
    const std::int64_t offset = static_cast<std::int64_t>(file.GetPosition());
    Empty(records);
    ctx.file = &records;
    // Scaled fields are stored times the denominator and divided by the numerator: with numerator
    // 1 and denominator 48 a length of 2 goes out as 96. It has to be set before the layer's first
    // shape is converted.
    ctx.set_scale(scale.numerator, scale.denominator);
    std::int64_t total = 0;
    // Writes a zero to hold the eight bytes of the record count, which is known only after the
    // last shape.
    ctx.io_int64(&total);
    // The shapes go out from the last of the list to the first, so the file holds them in the
    // reverse order.
    for (INT_PTR k = layer->m_shapes.GetSize() - 1; k >= 0; --k) {
      CKVShape* shape = layer->m_shapes[k];
      total += Ctx::archive_type::kestova7 ? shape->ToKV70Record(&ctx) : shape->ToKV60Record(&ctx);
      if (records.GetLength() >= kChunk) {
        Append(file, records);
        Empty(records);
      }
    }
    Append(file, records);
    // The context goes back to the real file at a scale of 1:1, so that neither the count below
    // nor anything written after the layers meets this layer's buffer or scale.
    ctx.file = &file;
    ctx.set_scale(1, 1);
    // The size covers the count's eight bytes as well as the records.
    const std::int64_t size = static_cast<std::int64_t>(file.GetPosition()) - offset;
    // The count may have left the buffer long ago, so it is patched in the file itself; the second
    // seek then returns to the block's end, where the next layer starts.
    file.Seek(offset, CFile::begin);
    ctx.io_int64(&total);
    file.Seek(offset + size, CFile::begin);
    Layer record;
    record.record_count = total;
    record.block_offset = offset;
    record.block_size = size;
    record.active = i == doc.m_nActiveLayer ? 1 : 0;
    if constexpr (Ctx::archive_type::kestova7) record.layer_code = 6;
    else record.layer_mode = 6;
    record.scale[0] = scale.numerator;
    record.scale[1] = scale.denominator;
    record.grid = layer->m_nGridIndex - 1;
    // The two bits are set for what the layer is not: 0x3E when it is neither grayed nor hidden,
    // 0x2E when grayed, 0x3C when hidden, 0x2C when both.
    record.layer_flags = static_cast<std::uint16_t>(0x2C | (layer->m_bGrayed ? 0 : 0x10) | (layer->m_bHidden ? 0 : 0x2));
    record.name = Utf8ToCString(layer->m_strName.GetString());
    // This goes to the separate layers archive, whose scale was never changed, and so gathers the
    // table while the record blocks go to the file.
    record.serialize(layers);
  }
  // Has to be read before WriteBlock appends the layers block, or the span would take that block
  // in as well.
  const ULONGLONG last = file.GetPosition();
  WriteBlock(file, 968, block);
  WriteRef(file, 984, first, last - first);
}

// Writes the field names from index 1 on, each with its length in front. No count goes ahead of
// them, so a reader has to know how many there are.
template <class A>
void WriteInfoLabels(CVellaraDoc& doc, CFile& file, CMemFile& block) {
  Empty(block);
  A ar(&block);
  for (int i = 1; i < CVellaraDoc::kFieldNames; ++i) ar.io_string(&doc.m_fieldNames[i]);
  WriteBlock(file, 976, block);
}

template <class A>
void WriteInt32Block(CFile& file, std::int64_t slot, CMemFile& block, std::int32_t value) {
  Empty(block);
  A ar(&block);
  ar.io_int32(&value);
  WriteBlock(file, slot, block);
}

// The length goes out twice, once as a field of its own and once by io_string: a text of 3 bytes
// makes a block of 4 + 4 + 3 = 11 bytes.
template <class A>
void WriteTicketBlock(CFile& file, std::int64_t slot, CMemFile& block, CString text) {
  Empty(block);
  A ar(&block);
  std::int32_t length = text.GetLength();
  ar.io_int32(&length);
  ar.io_string(&text);
  WriteBlock(file, slot, block);
}

template <class A>
void WriteDashTable(CVellaraDoc& doc, CFile& file, CMemFile& block) {
  Empty(block);
  // Copied as raw bytes without any reversal; the document's table must hold at least 256 of them.
  block.Write(doc.GetDashTable(), 256);
  WriteBlock(file, 1016, block);
}

// The header's values that both formats keep alike.
template <class Ctx>
void FillFileInfo(CVellaraDoc& doc, Ctx& ctx, file_info_fields& h) {
  // The rectangle is in the order top, left, bottom, right, so the page's height comes before its
  // width.
  h.page_rect = rect16{0, 0, static_cast<std::int16_t>(doc.m_pageSize.cy), static_cast<std::int16_t>(doc.m_pageSize.cx)};
  h.pages = point16{static_cast<std::uint16_t>(doc.m_nPagesDown), static_cast<std::uint16_t>(doc.m_nPagesAcross)};
  h.units = static_cast<std::uint16_t>(doc.m_nUnitsCode);
  h.length_places = static_cast<std::uint16_t>(doc.m_nPlaces);
  const LONG angular = doc.m_angleSnap.m_nAngularUnits;
  // Codes from zero up go into the high byte, negative ones count up from 1024: 2 becomes 512 and
  // -3 becomes 1027.
  h.angular_units = static_cast<std::uint16_t>(angular >= 0 ? angular * 256 : 1024 - angular);
  h.angle_places = static_cast<std::uint16_t>(doc.m_nAnglePlaces);
  h.resolution = h.resolution2 = static_cast<std::uint16_t>(doc.m_nResolution);
  const bool metric = (doc.m_nUnitsCode & 0x4000) == 0 && (doc.m_nUnitsCode & 0x0400) == 0;
  // With metric units, where neither of the two unit bits is set, indices above 20 move up by one:
  // 20 stays 20, and 21 becomes 22.
  h.default_scale = static_cast<std::uint16_t>(metric && doc.m_nDefaultScaleIndex > 20 ? doc.m_nDefaultScaleIndex + 1 : doc.m_nDefaultScaleIndex);
  h.unnamed38 = 4;
  // The header holds a set for inches (0) and one for millimetres (1), but the document has only
  // its own. The other set is filled with defaults.
  const int own = doc.m_bEnglish ? 0 : 1;
  for (int system = 0; system < 2; ++system) {
    DimStandard standard;
    DimFormat formats[3];
    if (system == own) {
      standard = doc.m_dimStandard;
      for (int k = 0; k < 3; ++k) formats[k] = doc.m_dimFormats[k];
    } else {
      standard.SetDefaults(system == 0 ? DimStandard::kInches : DimStandard::kMillimetres);
      for (int k = 0; k < 3; ++k) formats[k].SetDefaults(static_cast<SHORT>(k), system == 1);
    }
    ctx.DimStandardToStruct(standard, h.standards[system]);
    for (int k = 0; k < 3; ++k) {
      // The formats lie system by system, three each, so the second millimetre format is at 3 * 1
      // + 1 = 4.
      if constexpr (Ctx::archive_type::kestova7) ctx.DimFormatToHeaderStruct(formats[k], h.formats[3 * system + k]);
      else ctx.DimFormatToStruct(formats[k], h.formats[3 * system + k]);
    }
  }
  h.origin = double_point{FileLength(doc.m_origin.y), FileLength(doc.m_origin.x), 0};
}

// The flags and view settings of both formats' settings.
template <class H>
void FillSettings(CVellaraDoc& doc, H& h, const TrimToolSettings& trim, POINT scroll) {
  // One bit for each setting: with page order 0 and registration marks on, the value is 1 + 2 = 3.
  h.print_flags = static_cast<std::uint16_t>((doc.m_nPageNumberingOrder == 0 ? 1 : 0) | (doc.m_nPrintRegistrationMarks ? 2 : 0) |
                                             (doc.m_nPrintLastPageFirst ? 4 : 0));
  // The document keeps this setting as "hide" and the file as "show", so it is inverted, unlike
  // the text and page break flags around it.
  h.show_grid = doc.m_bHideGridLines ? 0 : 1;
  h.hide_text = doc.m_bHideText ? 1 : 0;
  h.show_rulers = doc.m_bShowRulers ? 1 : 0;
  h.snap_to_object = doc.m_bSnapToObject ? 1 : 0;
  h.standard_rulers = doc.m_bStandardRulers ? 1 : 0;
  h.hide_page_breaks = doc.m_bHidePageBreaks ? 1 : 0;
  h.previous_zoom = static_cast<BYTE>(EncodeZoomCode(doc.m_nPrevZoomExponent, doc.m_prevZoomFactor));
  h.fillet_radius = static_cast<float>(FileLength(trim.filletRadius));
  // The file counts the trim modes the other way round: 0 becomes 2, 1 stays 1 and 2 becomes 0.
  // The chamfer mode below is turned alike.
  h.fillet_trim_mode = 2 - trim.filletTrimMode;
  h.fillet_trim = trim.filletTrim ? 1 : 0;
  h.chamfer1 = static_cast<float>(FileLength(trim.chamferFirst));
  h.chamfer2 = static_cast<float>(FileLength(trim.chamferSecond));
  h.chamfer_trim_mode = 2 - trim.chamferTrimMode;
  h.scroll_v = static_cast<std::int16_t>(scroll.y);
  h.scroll_h = static_cast<std::int16_t>(scroll.x);
  h.zoom = GetZoomFactor(doc.m_nZoomExponent, doc.m_zoomFactor);
}

struct FirstView {
  TrimToolSettings trim;
  POINT scroll{0, 0};
};
// A document without an open view gives default trim settings and a scroll position of 0, 0, so
// saving needs no window.
FirstView FirstViewOf(CVellaraDoc& doc) {
  FirstView view;
  if (CDrawingFileView* first = FindFirstDrawingView(doc)) {
    view.trim = first->GetTrimTools();
    view.scroll = first->GetScrollOrigin();
  }
  return view;
}


// The context of one run over the file: the document's palette, its pattern items as the base
// of the own bitmaps' numbers.
template <class Ctx>
void StartContext(Ctx& ctx, CVellaraDoc& doc) {
  // Has to run before the first fill, pen or text is converted. The pattern count set here must
  // match the number of document items WritePatterns writes, as own bitmaps are numbered from it.
  ctx.document = &doc;
  ctx.palette = doc.GetPalette();
  ctx.pattern_count = doc.GetPackedItemCount();
  std::size_t shapes = 0;
  // Counts only the shapes listed directly in the layers, to reserve their ids in one step.
  for (int i = 0; i < doc.GetLayerCount(); ++i) shapes += static_cast<std::size_t>(doc.GetLayer(i)->m_shapes.GetSize());
  ctx.ReserveIds(shapes);
  // One screen resolution for every text of the save.
  if (ctx.pixels_per_inch <= 0) ctx.pixels_per_inch = GetScreenDpi();
}

// After the layers: their fills and pens may have numbered own bitmaps after the patterns.
template <class A>
void WritePatternsBlock(CVellaraDoc& doc, CFile& file, CMemFile& block, const CArray<HBITMAP>& own) {
  Empty(block);
  {
    A ar(&block);
    WritePatterns(ar, doc, own);
  }
  WriteBlock(file, 960, block);
}

// An image's entry in the table: where its data block went.
template <class Entry, class A>
void WriteImageEntry(A& table, int offset, int size) {
  Entry entry;
  entry.data_offset = offset;
  entry.data_size = size;
  entry.version = 1;
  entry.is_pixmap = 1;
  entry.serialize(table);
}
}  // namespace

}  // namespace kvformat

namespace formatKV60 {

using namespace kvformat;

namespace {

void WritePalette(CVellaraDoc& doc, CFile& file, CMemFile& block) {
  Empty(block);
  archive ar(&block);
  const CPalette* palette = doc.GetPalette();
  const int n = palette ? palette->GetEntryCount() : 0;
  // Written first as a placeholder. With no colours the zero is already right and the block ends
  // here; otherwise it is replaced below by the number of bytes that follow it.
  std::int64_t size = n;
  ar.io_int64(&size);
  if (n > 0) {
    // The count and seven zero words make a head of 16 bytes before the first entry.
    std::uint16_t count = static_cast<std::uint16_t>(n), zero[7] = {};
    ar.io_int16(&count);
    ar.io_uint16_array(zero, 7);
    for (int i = 0; i < n; ++i) {
      PALETTEENTRY entry{};
      palette->GetPaletteEntries(static_cast<UINT>(i), 1, &entry);
      RnPaletteEntry record;
      // Multiplying by 257 spreads 8 bits over 16 so that the ends meet: 255 becomes 65535 and 128
      // becomes 32896.
      record.color = rgb16{static_cast<std::uint16_t>(entry.peRed * 257), static_cast<std::uint16_t>(entry.peGreen * 257),
                           static_cast<std::uint16_t>(entry.peBlue * 257)};
      record.usage = 2;
      record.serialize(ar);
    }
    // The eight bytes of the size field do not count themselves.
    size = static_cast<std::int64_t>(block.GetLength()) - 8;
    block.SeekToBegin();
    ar.io_int64(&size);
    block.SeekToEnd();
  }
  WriteBlock(file, kRefPalette, block);
}

// Each image as a 32-bit pixel map of its own, then the table of entries.
void WriteImages(write_context& ctx, CFile& file, CMemFile& block) {
  if (ctx.bitmaps.IsEmpty()) {
    // Without images the slot gets a reference of size 0, which replaces the one written there
    // earlier.
    WriteRef(file, kRefBitmaps, file.GetPosition(), 0);
    return;
  }
  Empty(block);
  archive table(&block);
  std::int32_t n = static_cast<std::int32_t>(ctx.bitmaps.GetSize());
  table.io_int32(&n);
  for (INT_PTR i = 0; i < ctx.bitmaps.GetSize(); ++i) {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    CMemFile data(1024);
    archive ar(&data);
    {
      record_scope scope(ar);
      if (!Pixels32(ctx.bitmaps[i], width, height, pixels)) width = height = 0;
      const std::int32_t stride = width * 4;
      // The row size shares its 16-bit field with the flag 0x8000 and must stay within 14 bits. At
      // four bytes a pixel the widest image is 4095 pixels (16380 bytes); 4096 gives 16384 and
      // throws. The height has to fit the signed 16-bit bounds.
      if (stride > 0x3FFF || height > 0x7FFF) fail();
      std::int32_t imageSize = stride * height, zero32 = 0, resolution = 0x00480000;
      std::uint16_t rowBytes = static_cast<std::uint16_t>(stride | 0x8000), zero16 = 0, pixelType = 16, pixelSize = 32,
                    components = 3, componentSize = 8;
      rect16 bounds{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
      ar.io_int32(&imageSize);
      ar.io_int16(&rowBytes);
      ar.io_rect16(&bounds);
      ar.io_int16(&zero16);
      ar.io_int16(&zero16);
      ar.io_int32(&zero32);
      ar.io_int32(&resolution);
      ar.io_int32(&resolution);
      ar.io_int16(&pixelType);
      ar.io_int16(&pixelSize);
      ar.io_int16(&components);
      ar.io_int16(&componentSize);
      ar.io_int32(&zero32);
      ar.io_int32(&zero32);
      ar.io_int32(&zero32);
      // Alpha, red, green, blue; the top row first.
      std::vector<BYTE> bytes(pixels.size() * 4);
      for (std::size_t p = 0; p < pixels.size(); ++p) {
        const std::uint32_t v = pixels[p];
        // The bytes are put in order here because the array bypasses the archive's reversal:
        // 0x00FF8040 goes out as 00 FF 80 40.
        bytes[4 * p] = static_cast<BYTE>(v >> 24);
        bytes[4 * p + 1] = static_cast<BYTE>(v >> 16);
        bytes[4 * p + 2] = static_cast<BYTE>(v >> 8);
        bytes[4 * p + 3] = static_cast<BYTE>(v);
      }
      if (!bytes.empty()) data.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    int offset = 0, size = 0;
    // Appends to the context's file, which WriteLayers has set back to the real one. The table
    // stays in memory meanwhile and follows after the last image, once all offsets are known.
    ctx.WriteFileData(&offset, &size, data);
    WriteImageEntry<RnBitmapIOStruct>(table, offset, size);
  }
  WriteBlock(file, kRefBitmaps, block);
}

void WriteFonts(write_context& ctx, CFile& file, CMemFile& block) {
  Empty(block);
  archive ar(&block);
  std::int32_t n = static_cast<std::int32_t>(ctx.font_names.GetSize());
  ar.io_int32(&n);
  for (std::int32_t i = 0; i < n; ++i) {
    // A font's number is its index in the context's list, so the list has to be written in order
    // and without gaps.
    std::uint16_t number = static_cast<std::uint16_t>(i);
    ar.io_int16(&number);
    // The length is stored in a single byte, so the name is cut well before that could wrap.
    CString name = ctx.font_names[i].Left(31);
    ar.io_pstring(&name);
  }
  WriteBlock(file, kRefFonts, block);
}

}  // namespace

// Writes the whole file from its start, so it must allow seeking back. Any step may throw through
// the archive or the file, which leaves a partly written file to the caller.
void WriteKV60File(CVellaraDoc& doc, CFile& file) {
  write_context ctx(&file);
  StartContext(ctx, doc);
  const FirstView view = FirstViewOf(doc);

  file_header h;
  h.magic = kMagicKV60;
  h.version = kVersionWord;
  h.version2 = kVersionKV60;
  h.file_tag = 0x79656B2F;
  FillFileInfo(doc, ctx, h);
  ctx.FillToStruct(doc.m_defaultFill, h.default_fill);
  ctx.PenToStruct(doc.m_defaultPen, h.default_pen);
  ctx.TextParamsToStruct(doc.m_defaultTextParams, h.default_text);
  ctx.ParallelToStruct(doc.m_defaultParallelAttr, h.default_parallel);
  h.previous_scroll = point16{static_cast<std::uint16_t>(doc.m_prevScrollPosition.y), static_cast<std::uint16_t>(doc.m_prevScrollPosition.x)};
  FillSettings(doc, h, view.trim, view.scroll);
  file.SeekToBegin();
  io_header(ctx, h);
  // The reference table stays zero until each block is written.
  {
    const BYTE zero[200] = {};
    // These 200 bytes are 25 references of 8 bytes: the slots used below run from 960 to 1152, and
    // the last one ends at 1160.
    file.Write(zero, sizeof zero);
  }
  file.Seek(kDataArea, CFile::begin);
  // Slots that get no block of their own keep these references of size 0; others, such as 976 for
  // the info labels, are aimed at their real block later.
  WritePlaceholders(file, {976, 1000, 1024, 1032, 1048, 1056, 1064, 1072, 1080, 1088, 1096, 1104, 1112, 1120, 1128, 1136, 1144, 1152});

  CMemFile block(1024);
  WriteTicketBlock<archive>(file, kRefTicket, block, PageFormatTicket(TicketPageOf(doc), false));
  WriteInfoLabels<archive>(doc, file, block);
  WritePalette(doc, file, block);
  // Gives the slot a table of no images for now; WriteImages sets the same slot again at the end.
  WriteInt32Block<archive>(file, kRefBitmaps, block, 0);
  WriteDashTable<archive>(doc, file, block);
  WriteLayers<write_context, LayerStruct>(doc, ctx, file, block);
  WritePatternsBlock<archive>(doc, file, block, ctx.own_bitmaps);
  WriteImages(ctx, file, block);
  WriteFonts(ctx, file, block);
}

}  // namespace formatKV60

namespace formatKV70 {

using namespace kvformat;

namespace {

void WritePalette(CVellaraDoc& doc, CFile& file, CMemFile& block) {
  Empty(block);
  archive ar(&block);
  CArray<RnPaletteEntry> entries;
  // Without a palette the list stays empty and is still written, so the slot always refers to a
  // block.
  if (const CPalette* palette = doc.GetPalette()) {
    for (int i = 0; i < palette->GetEntryCount(); ++i) {
      PALETTEENTRY entry{};
      palette->GetPaletteEntries(static_cast<UINT>(i), 1, &entry);
      entries.Add(MakePaletteEntry(RGB(entry.peRed, entry.peGreen, entry.peBlue)));
    }
  }
  io_palette(ar, entries);
  WriteBlock(file, kRefPalette, block);
}

// Each image as PNG in a block of its own, then the table of entries. An image that does not
// encode keeps its entry, over a block of no bytes.
void WriteImages(write_context& ctx, CFile& file, CMemFile& block) {
  Empty(block);
  archive table(&block);
  std::int32_t n = static_cast<std::int32_t>(ctx.bitmaps.GetSize());
  table.io_int32(&n);
  for (INT_PTR i = 0; i < ctx.bitmaps.GetSize(); ++i) {
    CByteArray png;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromHBITMAP(ctx.bitmaps[i], nullptr));
    // Whatever a failed encoding left behind is dropped, so the length below is 0 and the block is
    // just those four bytes. The entry stays because the count is already written and images are
    // found by their position.
    if (!bitmap || !EncodeBitmapAsPng(png, bitmap.get())) png.RemoveAll();
    CMemFile data(1024);
    archive ar(&data);
    std::int32_t length = static_cast<std::int32_t>(png.GetSize());
    ar.io_int32(&length);
    if (length) data.Write(png.GetData(), static_cast<UINT>(length));
    int offset = 0, size = 0;
    ctx.WriteFileData(&offset, &size, data);
    WriteImageEntry<RnBitmapIOStruct>(table, offset, size);
  }
  WriteBlock(file, kRefBitmaps, block);
}

}  // namespace

void WriteKV70File(CVellaraDoc& doc, CFile& file) {
  write_context ctx(&file);
  StartContext(ctx, doc);
  const FirstView view = FirstViewOf(doc);

  header h;
  file_header& info = h.info;
  info.magic = kMagicKV70;
  info.version = kVersionWord;
  info.version2 = kVersionKV70;
  info.file_tag = kFileTag;
  FillFileInfo(doc, ctx, info);
  ctx.FillToStruct(doc.m_defaultFill, info.default_fill);
  ctx.PenToStruct(doc.m_defaultPen, info.default_pen);
  // The text style goes through a structure of its own because its font name is kept in the outer
  // header, apart from the other values, and cut to 31 characters.
  RnTextStyleStruct text;
  ctx.TextParamsToStruct(doc.m_defaultTextParams, text);
  info.default_text = text;
  h.default_font_name = text.font_name.Left(31);
  ctx.ParallelToStruct(doc.m_defaultParallelAttr, info.default_parallel);
  info.previous_scroll_h = doc.m_prevScrollPosition.x;
  info.previous_scroll_v = doc.m_prevScrollPosition.y;
  info.angle_snap_steps = doc.m_angleSnap.m_nSteps;
  FillSettings(doc, info, view.trim, view.scroll);
  file.SeekToBegin();
  io_header(ctx, h);
  {
    const BYTE zero[200] = {};
    file.Write(zero, sizeof zero);
  }
  file.Seek(kDataArea, CFile::begin);
  WritePlaceholders(file, {976, 1000, 1024, 1032, 1040, 1048, 1088, 1096, 1104});
  // The blocks start at the data area again, over the placeholders' bytes.
  file.Seek(1112, CFile::begin);
  {
    const BYTE zero[48] = {};
    // The zeros cover 1112 to 1159, the six references after slot 1104, and leave the position at
    // 1160, where the first block starts.
    file.Write(zero, sizeof zero);
  }

  CMemFile block(1024);
  WriteInt32Block<archive>(file, 1104, block, 700);
  Empty(block);
  {
    archive ar(&block);
    // Twelve floats of four bytes each make a block of 48 bytes.
    float colours[12] = {1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0};
    for (float& c : colours) ar.io_float(&c);
  }
  WriteBlock(file, 1096, block);
  WriteTicketBlock<archive>(file, kRefPageFormat, block, PageFormatTicket(TicketPageOf(doc), true));
  WriteTicketBlock<archive>(file, kRefPrintSettings, block, PrintSettingsTicket());
  WriteInfoLabels<archive>(doc, file, block);
  WritePalette(doc, file, block);
  // As in the KV60 writer, an empty table that WriteImages replaces after the layers.
  WriteInt32Block<archive>(file, kRefBitmaps, block, 0);
  WriteDashTable<archive>(doc, file, block);
  WriteLayers<write_context, LayerStruct>(doc, ctx, file, block);
  WritePatternsBlock<archive>(doc, file, block, ctx.own_bitmaps);
  WriteImages(ctx, file, block);
  // Each of these slots gets a block of its own with a four-byte zero, in place of its placeholder
  // reference of size 0.
  for (std::int64_t slot : {1000, 1088, 1024, 1032}) WriteInt32Block<archive>(file, slot, block, 0);
}

}  // namespace formatKV70
