// Fuzz target of the drawing records' readers. The first byte picks the document bound to the
// archive (none, an old one of version 1, a current one) or the native gradient readers. In
// the archive modes the rest is a stream of operations, each an operation byte and what one
// reader takes: section bitmaps, gradients, fills, pens, parallel lines, text attributes,
// packed items and packed bitmaps. What a reader made is used as the program uses it
// (bitmaps made, copied and compared, gradients previewed) and stored again: it must read
// back the same.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "render/DIBSection.h"
#include "render/FillModel.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"

namespace {

enum Mode : BYTE { modeNoDocument, modeOldDocument, modeDocument, modeNative };
enum Op : BYTE { opSection, opGradient, opFill, opPen, opParallel, opText, opPackedItem, opPackedDIB, opCount_ };

CFakeRenderDocument& Document(LONG version) {
  static CFakeRenderDocument old(1);
  static CFakeRenderDocument current(2);
  return version == 1 ? old : current;
}

void Attach(CArchive& ar, BYTE mode) {
  if (mode == modeOldDocument) Document(1).AttachTo(ar);
  if (mode == modeDocument) Document(2).AttachTo(ar);
}

ArchiveAction Attaching(BYTE mode) {
  return [mode](CArchive& ar) { Attach(ar, mode); };
}

// What the writer stores, read back by the reader, in the same document.
void RoundTrip(BYTE mode, const ArchiveAction& write, const ArchiveAction& read) {
  try {
    if (!RoundTrip(write, read, Attaching(mode))) std::abort();
  } catch (CException*) {
    std::abort();
  }
}

bool SameBitmap(HBITMAP a, HBITMAP b) {
  if (!a || !b) return a == b;
  return CompareBitmapBits(a, b) == 0;
}

void UseSection(HBITMAP bitmap) {
  if (!bitmap) return;
  if (::GetObjectType(bitmap) != OBJ_BITMAP) std::abort();
  HashBitmapBits(bitmap);
  HBITMAP copy = DuplicateDIBSection(bitmap);
  if (!SameBitmap(bitmap, copy)) std::abort();
  if (copy) ::DeleteObject(copy);
}

bool SameDoubles(const CArray<double, double>& a, const CArray<double, double>& b) {
  return a.GetSize() == b.GetSize() &&
         (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), sizeof(double) * a.GetSize()) == 0);
}

bool SameGradient(const CGradientPack& a, const CGradientPack& b) {
  auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  if (a.m_bRadial != b.m_bRadial || !SameDoubles(a.m_positions, b.m_positions) ||
      a.m_colors.GetSize() != b.m_colors.GetSize())
    return false;
  for (INT_PTR i = 0; i < a.m_colors.GetSize(); ++i)
    if (a.m_colors[i] != b.m_colors[i]) return false;
  return same(a.m_angle, b.m_angle) && same(a.m_centerX, b.m_centerX) && same(a.m_centerY, b.m_centerY);
}

void UseGradient(const CGradientPack& gradient, BYTE alpha) {
  std::vector<Gdiplus::ARGB> colors;
  std::vector<Gdiplus::REAL> positions;
  gradient.GetPaintStops(alpha, colors, positions);
  if (colors.size() != positions.size()) std::abort();
  if (HBITMAP preview = gradient.CreatePreview(alpha)) ::DeleteObject(preview);
}

bool SameBlock(HGLOBAL a, HGLOBAL b) {
  const SIZE_T size = a ? ::GlobalSize(a) : 0;
  if (size != (b ? ::GlobalSize(b) : 0)) return false;
  if (size == 0) return true;
  const void* p = ::GlobalLock(a);
  const void* q = ::GlobalLock(b);
  const bool same = std::memcmp(p, q, size) == 0;
  ::GlobalUnlock(a);
  ::GlobalUnlock(b);
  return same;
}

void UsePackedDIB(CPackedDIB& dib) {
  if (HBITMAP ddb = dib.CreateDDB()) ::DeleteObject(ddb);
  if (HBITMAP section = dib.CreateDIBSection()) {
    UseSection(section);
    ::DeleteObject(section);
  }
}

bool SameFill(const FillModel& a, const FillModel& b) {
  // A bitmap fill stores its bitmap, not its value.
  return a.kind == b.kind && (a.kind == FillModel::kindBitmap || a.value == b.value) && a.opacity == b.opacity &&
         SameBitmap(a.bitmap, b.bitmap);
}

void RunOp(CArchive& ar, BYTE mode, BYTE op) {
  switch (op % opCount_) {
    case opSection: {
      HBITMAP bitmap = ReadDIBSection(ar);
      UseSection(bitmap);
      if (bitmap) {
        HBITMAP again = nullptr;
        RoundTrip(mode, [&](CArchive& out) { WriteDIBSection(out, bitmap); },
                  [&](CArchive& in) { again = ReadDIBSection(in); });
        if (!again || !SameBitmap(bitmap, again)) std::abort();
        ::DeleteObject(again);
        ::DeleteObject(bitmap);
      }
      break;
    }
    case opGradient: {
      CGradientPack gradient;
      LoadGradientPack(ar, gradient);
      UseGradient(gradient, op);
      CGradientPack again;
      RoundTrip(mode, [&](CArchive& out) { StoreGradientPack(out, gradient); },
                [&](CArchive& in) { LoadGradientPack(in, again); });
      if (!SameGradient(gradient, again)) std::abort();
      break;
    }
    case opFill: {
      FillModel fill;
      ReadFillModel(ar, fill);
      UseSection(fill.bitmap);
      FillModel copy(fill);
      if (!SameFill(fill, copy)) std::abort();
      FillModel again;
      RoundTrip(mode, [&](CArchive& out) { WriteFillModel(out, fill); }, [&](CArchive& in) { ReadFillModel(in, again); });
      if (!SameFill(fill, again)) std::abort();
      break;
    }
    case opPen: {
      PenModel pen;
      ReadPenModel(ar, pen);
      UseSection(pen.bitmap);
      PenModel again;
      RoundTrip(mode, [&](CArchive& out) { WritePenModel(out, pen); }, [&](CArchive& in) { ReadPenModel(in, again); });
      if (pen.kind != again.kind || pen.flags != again.flags || pen.endMarks != again.endMarks ||
          pen.width != again.width || (pen.kind != PenModel::kindBitmap && pen.color != again.color) ||
          pen.opacity != again.opacity || !SameBitmap(pen.bitmap, again.bitmap))
        std::abort();
      break;
    }
    case opParallel: {
      ParallelAttr attr(FillModel::kindColor);
      ReadParallelAttr(ar, attr);
      ParallelAttr again(FillModel::kindNone);
      RoundTrip(mode, [&](CArchive& out) { WriteParallelAttr(out, attr); },
                [&](CArchive& in) { ReadParallelAttr(in, again); });
      if (attr.alignment != again.alignment || attr.endCaps != again.endCaps || attr.joints != again.joints ||
          attr.width != again.width || !SameFill(attr.fill, again.fill))
        std::abort();
      break;
    }
    case opText: {
      TextParams params;
      ReadTextParams(ar, params);
      if (std::strlen(params.font.lfFaceName) >= LF_FACESIZE) std::abort();
      TextParams again;
      RoundTrip(mode, [&](CArchive& out) { WriteTextParams(out, params); },
                [&](CArchive& in) { ReadTextParams(in, again); });
      if (std::memcmp(&params.font, &again.font, sizeof params.font) != 0 || params.horzJust != again.horzJust ||
          params.vertJust != again.vertJust || params.spacing != again.spacing || params.textCase != again.textCase)
        std::abort();
      break;
    }
    case opPackedItem: {
      CPackedItem item;
      LoadPackedItem(ar, item);
      if (item.GetKind() != CPackedItem::kindEmpty && !item.IsOwned()) std::abort();
      if (mode != modeNoDocument && item.GetIndex(&Document(mode == modeOldDocument ? 1 : 2)) != -1) std::abort();
      if (HBITMAP made = item.CreateBitmap(op)) ::DeleteObject(made);
      CPackedItem again;
      RoundTrip(mode, [&](CArchive& out) { StorePackedItem(out, item); }, [&](CArchive& in) { LoadPackedItem(in, again); });
      if (again.GetKind() != item.GetKind()) std::abort();
      if (item.GetPattern() && !SameBlock(item.GetPattern()->m_hBlock, again.GetPattern()->m_hBlock)) std::abort();
      if (item.GetGradient() && !SameGradient(*item.GetGradient(), *again.GetGradient())) std::abort();
      break;
    }
    case opPackedDIB: {
      CPackedDIB dib;
      LoadPackedDIB(ar, dib);
      CPackedDIB again;
      RoundTrip(mode, [&](CArchive& out) { StorePackedDIB(out, dib); }, [&](CArchive& in) { LoadPackedDIB(in, again); });
      if (!SameBlock(dib.m_hBlock, again.m_hBlock)) std::abort();
      UsePackedDIB(dib);
      break;
    }
  }
}

// The gradient resource of the native file, or gradients one after another in their native
// form until one fails.
void RunNative(CFile& file, BYTE flags) {
  if (flags & 1) {
    CGradientPack gradient;
    while (gradient.ReadNative(file)) {
      UseGradient(gradient, flags);
      CMemFile out;
      gradient.WriteNative(out);
      out.SeekToBegin();
      CGradientPack again;
      if (!again.ReadNative(out) || !SameGradient(gradient, again) || out.GetPosition() != out.GetLength())
        std::abort();
    }
    if (gradient.GetStopCount() != 0 || gradient.m_angle != 0 || gradient.m_centerX != 0 || gradient.m_centerY != 0)
      std::abort();
    return;
  }
  const int maxCount = flags >> 1;
  std::vector<CGradientPack> gradients(static_cast<std::size_t>(maxCount) + 1);
  const int n = ReadGradientResource(file, gradients.data(), maxCount);
  if (n < -1 || n > maxCount) std::abort();
  for (int i = 0; i < n; ++i) UseGradient(gradients[static_cast<std::size_t>(i)], 255);
}

// --- Seeds ---

struct SectionInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

HBITMAP MakeSection(int width, int height, WORD bits, DWORD compression, UINT colorsUsed) {
  SectionInfo info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, bits, compression, 0, 0, 0,
                                 colorsUsed, 0};
  if (compression == BI_BITFIELDS) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.colors, masks, sizeof masks);
  }
  for (int i = 0; i < 256 && compression != BI_BITFIELDS; ++i)
    info.colors[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap && pixels) {
    DIBSECTION ds{};
    ::GetObject(bitmap, sizeof ds, &ds);
    auto* p = static_cast<BYTE*>(pixels);
    for (LONG i = 0; i < ds.dsBm.bmWidthBytes * std::abs(height); ++i) p[i] = static_cast<BYTE>(i * 37 + 11);
  }
  return bitmap;
}

CGradientPack MakeGradient(bool radial) {
  CGradientPack g;
  g.m_bRadial = radial;
  g.m_positions.Add(0.0);
  g.m_colors.Add(RGB(255, 0, 0));
  g.m_positions.Add(0.4);
  g.m_colors.Add(RGB(0, 255, 0));
  g.m_positions.Add(1.0);
  g.m_colors.Add(RGB(0, 0, 255));
  g.m_angle = 30;
  g.m_centerX = radial ? 0.25 : 0;
  g.m_centerY = radial ? -0.1 : 0;
  return g;
}

FuzzBytes Stored(BYTE mode, const ArchiveAction& write) { return FuzzSeed(mode, StoreBytes(write, Attaching(mode))); }

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<HBITMAP> sections = {MakeSection(3, 2, 32, BI_RGB, 0), MakeSection(4, -4, 8, BI_RGB, 3),
                                   MakeSection(9, 3, 1, BI_RGB, 0), MakeSection(5, 5, 16, BI_BITFIELDS, 0),
                                   MakeSection(6, 2, 4, BI_RGB, 0), MakeSection(2, 2, 24, BI_RGB, 0)};
  auto op = [](CArchive& ar, Op o) { ar << static_cast<BYTE>(o); };
  std::vector<std::function<void(CArchive&)>> records;
  for (HBITMAP s : sections)
    records.push_back([&op, s](CArchive& ar) {
      op(ar, opSection);
      WriteDIBSection(ar, s);
    });
  records.push_back([&](CArchive& ar) {
    op(ar, opGradient);
    StoreGradientPack(ar, MakeGradient(false));
    op(ar, opGradient);
    StoreGradientPack(ar, MakeGradient(true));
  });
  records.push_back([&](CArchive& ar) {
    for (BYTE kind = 0; kind < 3; ++kind) {
      op(ar, opFill);
      WriteFillModel(ar, FillModel(kind, kind == 2 ? 80 : 0x1000005, 128));
    }
    FillModel bitmapFill;
    bitmapFill.SetOwnBitmap(DuplicateDIBSection(sections[1]));
    op(ar, opFill);
    WriteFillModel(ar, bitmapFill);
  });
  records.push_back([&](CArchive& ar) {
    PenModel pen;
    pen.SetRoundEnds();
    pen.endMarks = 0x21;
    op(ar, opPen);
    WritePenModel(ar, pen);
    pen.SetOwnBitmap(DuplicateDIBSection(sections[2]));
    op(ar, opPen);
    WritePenModel(ar, pen);
  });
  records.push_back([&](CArchive& ar) {
    ParallelAttr attr(FillModel::kindColor);
    attr.alignment = ParallelAttr::alignRight;
    op(ar, opParallel);
    WriteParallelAttr(ar, attr);
    ParallelAttr bitmapBand(FillModel::kindNone);
    bitmapBand.fill.SetOwnBitmap(DuplicateDIBSection(sections[0]));
    op(ar, opParallel);
    WriteParallelAttr(ar, bitmapBand);
  });
  records.push_back([&](CArchive& ar) {
    TextParams params;
    params.horzJust = TextParams::justCentre;
    op(ar, opText);
    WriteTextParams(ar, params);
  });
  records.push_back([&](CArchive& ar) {
    auto* pattern = new CPackedDIB;
    pattern->CreateFromBitmap(sections[1]);
    CPackedItem patternItem(pattern, true);
    CPackedItem gradientItem(new CGradientPack(MakeGradient(true)), true);
    CPackedItem empty;
    op(ar, opPackedItem);
    StorePackedItem(ar, patternItem);
    op(ar, opPackedItem);
    StorePackedItem(ar, gradientItem);
    op(ar, opPackedItem);
    StorePackedItem(ar, empty);
  });
  records.push_back([&](CArchive& ar) {
    for (HBITMAP s : {sections[0], sections[3], sections[4]}) {
      CPackedDIB dib;
      dib.CreateFromBitmap(s);
      op(ar, opPackedDIB);
      StorePackedDIB(ar, dib);
    }
  });

  std::vector<FuzzBytes> seeds;
  for (BYTE mode : {modeNoDocument, modeOldDocument})
    for (const auto& record : records) seeds.push_back(Stored(mode, record));
  seeds.push_back(Stored(modeDocument, [&](CArchive& ar) {
    for (const auto& record : records) record(ar);
  }));

  CGradientPack gradients[2] = {MakeGradient(false), MakeGradient(true)};
  CMemFile native;
  WriteGradientResource(native, gradients, 2);
  const auto length = static_cast<std::size_t>(native.GetLength());
  BYTE* block = native.Detach();
  FuzzBytes resource{static_cast<BYTE>(modeNative | (8 << 2))};  // room for four gradients
  resource.insert(resource.end(), block, block + length);
  FuzzBytes stream{static_cast<BYTE>(modeNative | (1 << 2))};     // gradients one after another
  stream.insert(stream.end(), block + 4, block + length);
  std::free(block);
  seeds.push_back(resource);
  seeds.push_back(stream);

  for (HBITMAP s : sections) ::DeleteObject(s);
  return seeds;
}

void RunInput(const std::uint8_t* data, std::size_t size) {
  const BYTE mode = data[0] & 3;
  FuzzBuffer input(data + 1, size - 1);
  CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
  if (mode == modeNative) {
    RunNative(file, static_cast<BYTE>(data[0] >> 2));
    return;
  }
  FreeStreamFailures([&] {
    CArchive ar(&file, CArchive::load);
    Attach(ar, mode);
    while (!ar.IsBufferEmpty() || file.GetPosition() < file.GetLength()) {
      BYTE op;
      ar >> op;
      RunOp(ar, mode, op);
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  RunInput(data, size);
  // The wrappers FromHandle made wait for the program's idle time; without it they would pile
  // up, and every input would look like a leak to the fuzzer, which then checks the whole heap.
  PlatformDeleteTemporaryWrappers();
  return 0;
}
