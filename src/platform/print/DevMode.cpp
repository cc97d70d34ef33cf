// DEVMODE and DEVNAMES blocks: checked reading, making and copying.

#include "platform/print/DevMode.h"

#include <cstddef>
#include <cstring>

namespace {

// 68 bytes. dmSize and dmDriverExtra lie within them, so both can be read once a block is this
// long.
constexpr size_t kMinDevModeSize = offsetof(DEVMODEA, dmCollate);  // up to the TrueType option

// Reads the short at `offset` when the part reaches past it.
bool Has(const DEVMODEA& dm, size_t offset) { return offset + sizeof(short) <= dm.dmSize; }

// Judges just the fields whose bit is set, so the bits of fields past the part must be cleared
// first. A paper size of 0 passes, as the length and width then describe the sheet.
bool FieldsInRange(const DEVMODEA& dm) {
  const DWORD f = dm.dmFields;
  if ((f & DM_ORIENTATION) && Has(dm, offsetof(DEVMODEA, dmOrientation)) &&
      dm.dmOrientation != DMORIENT_PORTRAIT && dm.dmOrientation != DMORIENT_LANDSCAPE)
    return false;
  if ((f & DM_PAPERSIZE) && dm.dmPaperSize < 0) return false;
  if ((f & DM_PAPERLENGTH) && dm.dmPaperLength <= 0) return false;
  if ((f & DM_PAPERWIDTH) && dm.dmPaperWidth <= 0) return false;
  if ((f & DM_SCALE) && (dm.dmScale < 1 || dm.dmScale > kMaxPrintScale)) return false;
  if ((f & DM_COPIES) && (dm.dmCopies < 1 || dm.dmCopies > kMaxPrintCopies)) return false;
  // Print quality is dots per inch or one of the four DMRES_ codes.
  if ((f & DM_PRINTQUALITY) && (dm.dmPrintQuality > kMaxPrintResolution || dm.dmPrintQuality < DMRES_HIGH)) return false;
  if ((f & DM_YRESOLUTION) && dm.dmYResolution > kMaxPrintResolution) return false;
  return true;
}

}  // namespace

bool PlatformReadDevMode(const void* bytes, size_t size, DEVMODEA* out) {
  if (!bytes || size < kMinDevModeSize) return false;
  WORD part = 0, extra = 0;
  // Copied out rather than read through a cast, because the bytes may not be aligned for the
  // structure.
  std::memcpy(&part, static_cast<const BYTE*>(bytes) + offsetof(DEVMODEA, dmSize), sizeof part);
  std::memcpy(&extra, static_cast<const BYTE*>(bytes) + offsetof(DEVMODEA, dmDriverExtra), sizeof extra);
  // Summed as size_t, so two WORD values cannot wrap. A part of 156 with 100 driver bytes needs
  // 256, and a block of 200 is refused.
  if (part < kMinDevModeSize || static_cast<size_t>(part) + extra > size) return false;
  DEVMODEA dm{};
  // A shorter part leaves the rest of dm zero; a longer one is cut to the 156 bytes declared here.
  std::memcpy(&dm, bytes, std::min<size_t>(part, sizeof dm));
  // Fields past the part are not there: their bits say nothing.
  static const std::pair<DWORD, size_t> kFields[] = {
      {DM_ORIENTATION, offsetof(DEVMODEA, dmOrientation)}, {DM_PAPERSIZE, offsetof(DEVMODEA, dmPaperSize)},
      {DM_PAPERLENGTH, offsetof(DEVMODEA, dmPaperLength)}, {DM_PAPERWIDTH, offsetof(DEVMODEA, dmPaperWidth)},
      {DM_SCALE, offsetof(DEVMODEA, dmScale)}, {DM_COPIES, offsetof(DEVMODEA, dmCopies)},
      {DM_DEFAULTSOURCE, offsetof(DEVMODEA, dmDefaultSource)}, {DM_PRINTQUALITY, offsetof(DEVMODEA, dmPrintQuality)},
      {DM_COLOR, offsetof(DEVMODEA, dmColor)}, {DM_DUPLEX, offsetof(DEVMODEA, dmDuplex)},
      {DM_YRESOLUTION, offsetof(DEVMODEA, dmYResolution)}, {DM_TTOPTION, offsetof(DEVMODEA, dmTTOption)},
      {DM_COLLATE, offsetof(DEVMODEA, dmCollate)}};
  // With the shortest part, 68 bytes, dmTTOption ends at 68 and still counts, while dmCollate
  // would end at 70 and loses its bit.
  for (const auto& [bit, offset] : kFields)
    if (!Has(dm, offset)) dm.dmFields &= ~bit;
  // The form name counts when all its 32 bytes are there: 70 + 32 = 102.
  if (part < offsetof(DEVMODEA, dmFormName) + CCHFORMNAME) dm.dmFields &= ~DM_FORMNAME;
  if (!FieldsInRange(dm)) return false;
  // Written last, so a failed read leaves the caller's structure as it was.
  if (out) *out = dm;
  return true;
}

bool PlatformCheckDevMode(const void* bytes, size_t size) { return PlatformReadDevMode(bytes, size, nullptr); }

bool PlatformReadDevMode(HGLOBAL block, DEVMODEA* devMode, std::vector<BYTE>* bytes) {
  if (!block) return false;
  const SIZE_T size = GlobalSize(block);
  const void* p = GlobalLock(block);
  if (!p) return false;
  bool ok = PlatformReadDevMode(p, size, devMode);
  if (ok && bytes) {
    // Read again from the block, since devMode may be null. The copy ends where these two sizes
    // say, as the block itself may be larger.
    WORD part = 0, extra = 0;
    std::memcpy(&part, static_cast<const BYTE*>(p) + offsetof(DEVMODEA, dmSize), sizeof part);
    std::memcpy(&extra, static_cast<const BYTE*>(p) + offsetof(DEVMODEA, dmDriverExtra), sizeof extra);
    bytes->assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + part + extra);
  }
  GlobalUnlock(block);
  return ok;
}

bool PlatformReadDevNames(HGLOBAL block, PlatformDevNames* names) {
  if (!block) return false;
  const SIZE_T size = GlobalSize(block);
  const auto* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return false;
  bool ok = size >= sizeof(DEVNAMES);
  // Collected here and handed over once all three names have passed, so a failure leaves the
  // caller's names unchanged.
  PlatformDevNames out;
  if (ok) {
    DEVNAMES dn{};
    std::memcpy(&dn, p, sizeof dn);
    // Each string starts after the header and ends within the block.
    auto read = [&](WORD offset, CString* text) {
      if (offset < sizeof(DEVNAMES) || offset >= size) return false;
      // The search stops at the block's end, so a name without a closing zero is refused. A zero
      // right at the offset gives an empty name.
      const void* end = std::memchr(p + offset, 0, size - offset);
      if (!end) return false;
      *text = CString(p + offset, static_cast<int>(static_cast<const char*>(end) - (p + offset)));
      return true;
    };
    ok = read(dn.wDriverOffset, &out.driver) && read(dn.wDeviceOffset, &out.device) && read(dn.wOutputOffset, &out.output);
    out.isDefault = (dn.wDefault & DN_DEFAULTPRN) != 0;
  }
  GlobalUnlock(block);
  if (ok && names) *names = out;
  return ok;
}

HGLOBAL PlatformMakeDevNames(LPCSTR driver, LPCSTR device, LPCSTR output, bool isDefault) {
  const size_t a = std::strlen(driver ? driver : "") + 1, b = std::strlen(device ? device : "") + 1,
               c = std::strlen(output ? output : "") + 1;
  const size_t size = sizeof(DEVNAMES) + a + b + c;
  // The offsets are WORDs, so a block past 0xFFFF bytes could not be described.
  if (size > 0xFFFF) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* p = static_cast<char*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  DEVNAMES dn{};
  // The names follow the 8-byte header, each with its closing zero. For "winspool", "PDF" and
  // "FILE:" the sizes are 9, 4 and 6, giving offsets 8, 17 and 21 and a block of 27 bytes.
  dn.wDriverOffset = static_cast<WORD>(sizeof(DEVNAMES));
  dn.wDeviceOffset = static_cast<WORD>(sizeof(DEVNAMES) + a);
  dn.wOutputOffset = static_cast<WORD>(sizeof(DEVNAMES) + a + b);
  dn.wDefault = isDefault ? DN_DEFAULTPRN : 0;
  std::memcpy(p, &dn, sizeof dn);
  std::memcpy(p + dn.wDriverOffset, driver ? driver : "", a);
  std::memcpy(p + dn.wDeviceOffset, device ? device : "", b);
  std::memcpy(p + dn.wOutputOffset, output ? output : "", c);
  GlobalUnlock(block);
  return block;
}

HGLOBAL PlatformMakeDevMode(const DEVMODEA& devMode) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  DEVMODEA dm = devMode;
  // The sizes are set to what this block holds, whatever the source announced; otherwise a reader
  // would look for driver bytes that were not copied.
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmDriverExtra = 0;
  std::memcpy(p, &dm, sizeof dm);
  GlobalUnlock(block);
  return block;
}

HGLOBAL PlatformCopyGlobal(HGLOBAL block) {
  if (!block) return nullptr;
  const SIZE_T size = GlobalSize(block);
  const void* from = GlobalLock(block);
  if (!from) return nullptr;
  // Not zeroed, since the copy below fills the whole size.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  void* to = GlobalLock(copy);
  if (to) {
    std::memcpy(to, from, size);
    GlobalUnlock(copy);
  } else {
    GlobalFree(copy);
    copy = nullptr;
  }
  GlobalUnlock(block);
  return copy;
}

// A field filled to its last byte has no closing zero; the whole length is then taken.
CString PlatformDevModeString(const BYTE* field, int length) {
  const void* end = std::memchr(field, 0, static_cast<size_t>(length));
  const int n = end ? static_cast<int>(static_cast<const BYTE*>(end) - field) : length;
  return CString(reinterpret_cast<const char*>(field), n);
}

// The length must be at least 1. At most length - 1 characters are kept, so a 32-byte field takes
// 31 and still ends in a zero.
void PlatformSetDevModeString(BYTE* field, int length, LPCSTR text) {
  std::memset(field, 0, static_cast<size_t>(length));
  if (text) std::memcpy(field, text, std::min<size_t>(std::strlen(text), static_cast<size_t>(length - 1)));
}
