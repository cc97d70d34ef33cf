#pragma once
// The fill patterns and gradients block, laid out alike in both Kestova formats: a list head,
// then items of a bitmap pattern or a gradient each. Read into the document's pattern,
// gradient and packed-item tables; an item that gives nothing keeps its place, so the later
// numbers still name theirs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "document/VellaraDoc.h"
#include "kvexchange/kv60/FileLayout.h"
#include "kvexchange/kv60/WriteContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/DIBSection.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"

namespace kvformat {

namespace pattern_detail {

inline double Finite(double v) {
  if (!std::isfinite(v)) fail();
  return v;
}

// A 32-bit section of the pattern's pixels, rows bottom-up, each pixel's red and blue exchanged.
inline HBITMAP PatternBitmap(const bitmap_item& item) {
  if (item.width <= 0 || item.height <= 0) return nullptr;
  SectionInfo info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), item.width, item.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return section;
  auto* out = static_cast<BYTE*>(bits);
  for (int row = 0; row < item.height; ++row) {
    BYTE* line = out + static_cast<std::size_t>(item.height - 1 - row) * item.width * 4;
    for (int x = 0; x < item.width; ++x) {
      const std::uint32_t pixel = item.pixels[static_cast<INT_PTR>(row) * item.width + x];
      BYTE rgba[4];
      std::memcpy(rgba, &pixel, 4);
      line[4 * x] = rgba[2];
      line[4 * x + 1] = rgba[1];
      line[4 * x + 2] = rgba[0];
      line[4 * x + 3] = rgba[3];
    }
  }
  return section;
}

}  // namespace pattern_detail

// The block's bytes (decoded in place as they are read) into the document. A head of neither
// form leaves the document's patterns and gradients; a count or item size the block cannot
// hold is damage.
template <class A, class Ctx>
void ReadPatternBlock(CVellaraDoc& doc, Ctx& ctx, BYTE* begin, std::size_t size) {
  using pattern_detail::Finite;
  A ar;
  ar.context = &ctx;
  ar.reader.attach(begin, size);
  std::int64_t head[4] = {};
  io_list_head(ar, head);
  std::int64_t items;
  std::size_t at;
  if (head[1] == 24 && head[2] == kVersionElementType) {
    if (head[3] != kVersionElementValue) return;
    items = head[0] - 1;
    at = 32;
  } else if (head[2] == kBitmapItemType) {
    // No version element: the count, then the items. The head was decoded in place, so the
    // first item's bytes that it took are put back.
    items = head[0];
    at = 8;
    for (int i = 1; i < 4; ++i) {
      const std::uint64_t v = static_cast<std::uint64_t>(head[i]);
      for (int b = 0; b < 8; ++b) begin[8 * i + b] = static_cast<BYTE>(v >> (56 - 8 * b));
    }
  } else {
    return;
  }
  if (items < 0 || static_cast<std::uint64_t>(items) > (size - at) / 16) fail();

  doc.SetPackedItemCount(0);
  doc.SetPatternCount(0);
  doc.SetGradientCount(0);
  for (std::int64_t i = 0; i < items; ++i) {
    if (size - at < 16) fail();
    A item;
    item.context = &ctx;
    item.reader.attach(begin + at, size - at);
    std::int64_t itemHead[2] = {};
    io_item_head(item, itemHead);
    const std::int64_t itemSize = itemHead[0];
    if (itemSize < 16 || static_cast<std::uint64_t>(itemSize) > size - at) fail();
    item.reader.end = begin + at + static_cast<std::size_t>(itemSize);
    bool made = false;
    if (itemHead[1] == kBitmapItemType && itemSize >= 32) {
      bitmap_item body;
      io_bitmap_item(item, body, itemSize);
      const int slot = doc.GetPatternCount();
      if (body.tag == 8) {
        if (slot >= CRenderDocument::kMaxPatterns) fail();
        SectionBitmap bitmap(pattern_detail::PatternBitmap(body));
        if (bitmap && doc.GetPatterns()[slot].CreateFromBitmap(bitmap.get())) {
          doc.GetPatternHashes()[slot] = HashBitmapBits(bitmap.get());
          doc.SetPatternCount(slot + 1);
          doc.AppendPackedItem(CPackedItem(&doc.GetPatterns()[slot], false));
          made = true;
        }
      }
    } else if (itemHead[1] == kGradientItemType && itemSize >= 32) {
      gradient_item body;
      io_gradient_item(item, body, itemSize);
      const int slot = doc.GetGradientCount();
      if (slot >= CRenderDocument::kMaxGradients) fail();
      CGradientPack& g = doc.GetGradients()[slot];
      g.Reset();
      g.m_bRadial = body.linear == 0;
      g.m_angle = Finite(body.angle);
      g.m_centerX = Finite(body.centre_x) - 0.5;
      g.m_centerY = Finite(body.centre_y) - 0.5;
      g.m_positions.RemoveAll();
      g.m_colors.RemoveAll();
      for (INT_PTR k = 0; k < body.stops.GetSize(); ++k) {
        const RGBAPos& stop = body.stops[k];
        g.m_positions.Add(Finite(stop.position));
        g.m_colors.Add(0xFF000000u | ComponentToByte(stop.blue) << 16 | ComponentToByte(stop.green) << 8 |
                       ComponentToByte(stop.red));
      }
      doc.SetGradientCount(slot + 1);
      doc.AppendPackedItem(CPackedItem(&g, false));
      made = true;
    }
    // An item that gives nothing keeps its place, so later pattern numbers still name theirs.
    if (!made) doc.AppendPackedItem(CPackedItem());
    at += static_cast<std::size_t>(itemSize);
  }
}

}  // namespace kvformat
