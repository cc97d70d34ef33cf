// DEVMODE and DEVNAMES blocks: the stored layout, and blocks from files checked before use.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/print/DevMode.h"
#include "platform/print/PrintApi.h"
#include "support/PrintTestSupport.h"

namespace {

// Blocks are copied byte for byte between memory and this structure, so a member that moved by
// even one byte would read its neighbour's value.
TEST(DevMode, KeepsTheStoredLayout) {
  EXPECT_EQ(sizeof(DEVMODEA), 156u);
  const std::pair<size_t, size_t> offsets[] = {
      {offsetof(DEVMODEA, dmDeviceName), 0},   {offsetof(DEVMODEA, dmSpecVersion), 32}, {offsetof(DEVMODEA, dmSize), 36},
      {offsetof(DEVMODEA, dmFields), 40},      {offsetof(DEVMODEA, dmOrientation), 44}, {offsetof(DEVMODEA, dmPaperSize), 46},
      {offsetof(DEVMODEA, dmPaperLength), 48}, {offsetof(DEVMODEA, dmPaperWidth), 50},  {offsetof(DEVMODEA, dmScale), 52},
      {offsetof(DEVMODEA, dmCopies), 54},      {offsetof(DEVMODEA, dmPrintQuality), 58}, {offsetof(DEVMODEA, dmYResolution), 64},
      {offsetof(DEVMODEA, dmTTOption), 66},    {offsetof(DEVMODEA, dmFormName), 70}};
  for (const auto& [actual, expected] : offsets) EXPECT_EQ(actual, expected);
  // Four 16-bit words: the offsets of driver, device and output, then the default flag. The
  // strings follow them.
  EXPECT_EQ(sizeof(DEVNAMES), 8u);
}

// A block that passes every check. Each field set here also has its bit in dmFields, and the
// driver's extra length stays 0, so a test can break one thing and know that this alone caused the
// refusal.
DEVMODEA Valid() {
  DEVMODEA dm{};
  PlatformSetDevModeString(dm.dmDeviceName, CCHDEVICENAME, "Office");
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmPrintQuality = 600;
  dm.dmYResolution = 600;
  return dm;
}

// The extra bytes stand for a driver's private data. They are filled with 0xAB rather than 0, so
// that bytes lost or zeroed on the way show up in a comparison.
std::vector<BYTE> Bytes(const DEVMODEA& dm, size_t extra = 0) {
  std::vector<BYTE> b(sizeof dm + extra, 0xAB);
  std::memcpy(b.data(), &dm, sizeof dm);
  return b;
}

TEST(DevMode, FieldsOutOfRangeOrPastTheBlockAreRefused) {
  struct Case {
    const char* name;
    void (*change)(DEVMODEA&);
    bool ok;
  };
  // Each case changes a fresh Valid() block of 156 bytes. The sizes are judged against those
  // bytes: a dmSize of 200 runs past them, and 156 plus one driver byte needs 157. A value counts
  // only while its bit in dmFields is set, so orientation 3 passes once the bit is off.
  const Case cases[] = {
      {"valid", [](DEVMODEA&) {}, true},
      {"orientation 3", [](DEVMODEA& d) { d.dmOrientation = 3; }, false},
      {"orientation unset is not read", [](DEVMODEA& d) { d.dmOrientation = 3; d.dmFields &= ~DM_ORIENTATION; }, true},
      {"scale 0", [](DEVMODEA& d) { d.dmScale = 0; }, false},
      {"scale 1001", [](DEVMODEA& d) { d.dmScale = 1001; }, false},
      {"copies 10000", [](DEVMODEA& d) { d.dmCopies = 10000; }, false},
      {"copies 0", [](DEVMODEA& d) { d.dmCopies = 0; }, false},
      {"resolution 4801", [](DEVMODEA& d) { d.dmPrintQuality = 4801; }, false},
      {"draft quality", [](DEVMODEA& d) { d.dmPrintQuality = DMRES_DRAFT; }, true},
      {"quality code below the codes", [](DEVMODEA& d) { d.dmPrintQuality = -5; }, false},
      {"Y resolution 5000", [](DEVMODEA& d) { d.dmYResolution = 5000; }, false},
      {"negative paper code", [](DEVMODEA& d) { d.dmPaperSize = -1; }, false},
      {"zero paper length", [](DEVMODEA& d) { d.dmFields |= DM_PAPERLENGTH; d.dmPaperLength = 0; }, false},
      {"negative paper width", [](DEVMODEA& d) { d.dmFields |= DM_PAPERWIDTH; d.dmPaperWidth = -10; }, false},
      {"part longer than the block", [](DEVMODEA& d) { d.dmSize = 200; }, false},
      {"driver bytes past the block", [](DEVMODEA& d) { d.dmDriverExtra = 1; }, false},
      {"part too short", [](DEVMODEA& d) { d.dmSize = 40; }, false},
  };
  for (const Case& c : cases) {
    DEVMODEA dm = Valid();
    c.change(dm);
    const std::vector<BYTE> b = Bytes(dm);
    EXPECT_EQ(PlatformCheckDevMode(b.data(), b.size()), c.ok) << c.name;
  }
  // A short old part: the fields past it count as unset, whatever their bits say.
  DEVMODEA old = Valid();
  // 68 bytes end just after dmTTOption, which starts at 66. dmCollate at 68 and dmFormName at 70
  // lie outside, so their bits must be dropped, while dmPaperSize at 46 is still read.
  old.dmSize = 68;
  old.dmFields |= DM_FORMNAME | DM_COLLATE;
  std::vector<BYTE> b = Bytes(old);
  // The buffer is cut as well, so the missing fields are truly absent and not merely declared so.
  b.resize(68);
  DEVMODEA read{};
  ASSERT_TRUE(PlatformReadDevMode(b.data(), b.size(), &read));
  EXPECT_EQ(read.dmFields & (DM_FORMNAME | DM_COLLATE), 0u);
  EXPECT_EQ(read.dmPaperSize, DMPAPER_A4);
}

TEST(DevMode, DriverBytesAreKeptWithTheBlock) {
  DEVMODEA dm = Valid();
  dm.dmDriverExtra = 12;
  // 156 bytes of structure and 12 of driver data make a block of 168.
  const std::vector<BYTE> b = Bytes(dm, 12);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, b.size());
  std::memcpy(GlobalLock(block), b.data(), b.size());
  GlobalUnlock(block);
  std::vector<BYTE> all;
  DEVMODEA read{};
  // The structure receives the fixed part alone, while the vector receives the whole block with
  // the driver's bytes behind it.
  ASSERT_TRUE(PlatformReadDevMode(block, &read, &all));
  EXPECT_EQ(all, b);
  // The copy is a block of its own, freed separately from the one it was made from.
  HGLOBAL copy = PlatformCopyGlobal(block);
  EXPECT_EQ(GlobalSize(copy), b.size());
  EXPECT_EQ(std::memcmp(GlobalLock(copy), b.data(), b.size()), 0);
  GlobalUnlock(copy);
  GlobalFree(copy);
  GlobalFree(block);
}

// The caller owns the returned block and must free it. An empty vector is not copied, since its
// data pointer may be null.
HGLOBAL Block(const std::vector<BYTE>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

TEST(DevNames, NamesAreReadOnlyWithinTheBlock) {
  HGLOBAL made = PlatformMakeDevNames("winspool", "dummy", "FILE:", false);
  // 8 bytes of header, then the strings with their ending zeros: 9 for winspool, 6 for dummy and 6
  // for FILE: make 29.
  EXPECT_EQ(GlobalSize(made), 29u);
  PlatformDevNames names;
  ASSERT_TRUE(PlatformReadDevNames(made, &names));
  EXPECT_EQ(names.driver, "winspool");
  EXPECT_EQ(names.device, "dummy");
  EXPECT_EQ(names.output, "FILE:");
  EXPECT_FALSE(names.isDefault);
  GlobalFree(made);

  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // The bytes are little-endian words, so 8, 0 is offset 8, the first byte after the header. In
  // the ten-byte blocks, offset 2 points into the header, 40 points past the end, and the last one
  // has its a and b but no zero before the block stops.
  const Case bad[] = {
      {"shorter than the header", {8, 0, 9}},
      {"offset into the header", {2, 0, 8, 0, 8, 0, 0, 0, 'a', 0}},
      {"offset past the end", {8, 0, 8, 0, 40, 0, 0, 0, 'a', 0}},
      {"unended string", {8, 0, 8, 0, 8, 0, 0, 0, 'a', 'b'}},
  };
  for (const Case& c : bad) {
    HGLOBAL block = Block(c.bytes);
    // A null destination asks for the check alone.
    EXPECT_FALSE(PlatformReadDevNames(block, nullptr)) << c.name;
    GlobalFree(block);
  }
}

TEST(DevNames, ABadBlockCountsAsNoPrinter) {
  PrintTestScope scope({FakeLetterPrinter()});
  HGLOBAL names = PlatformMakeDevNames("winspool", "Office", "CUPS:", true);
  DEVMODEA dm = Valid();
  HGLOBAL good = PlatformMakeDevMode(dm);
  HDC dc = PlatformCreatePrinterDC(names, good);
  EXPECT_NE(dc, nullptr);
  DeleteDC(dc);
  // The block itself is well formed and differs from the good one only in this value, so the
  // refusal comes from the range check on the copies.
  dm.dmCopies = -3;
  HGLOBAL bad = PlatformMakeDevMode(dm);
  EXPECT_EQ(PlatformCreatePrinterDC(names, bad), nullptr);
  HGLOBAL absent = PlatformMakeDevNames("winspool", "dummy", "FILE:", false);
  EXPECT_EQ(PlatformCreatePrinterDC(absent, good), nullptr);
  // Creating a context does not take over the blocks it was given, so they are all freed here,
  // whether a context was made or not.
  for (HGLOBAL b : {names, good, bad, absent}) GlobalFree(b);
}

}  // namespace
