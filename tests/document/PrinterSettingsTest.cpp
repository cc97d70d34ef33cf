// Printer settings: the placeholder printer, field access inside the DEVMODE block, the
// stored form and lending the printer to the application.

#include <gtest/gtest.h>

#include <cstring>

#include "document/AppPrinter.h"
#include "document/DocumentTestSupport.h"
#include "document/PrinterSettings.h"
#include "platform/base/GlobalMemory.h"
#include "support/ExceptionCause.h"

namespace {

using namespace devmode_layout;

// The first vector is a copy and is extended in place, so the operands of the caller stay as they
// are.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<BYTE> BlockBytes(HGLOBAL block) {
  std::vector<BYTE> bytes(::GlobalSize(block));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), ::GlobalLock(block), bytes.size());
    ::GlobalUnlock(block);
  }
  return bytes;
}

// The new block holds a copy and is not freed here. Whoever it is handed to takes it over.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
  ::GlobalUnlock(block);
  return block;
}

// The text is read up to its zero byte, so the block must reach past kFormName. The returned
// string is a copy, made before the local bytes go.
std::string FormName(const CPrinterSettings& settings) {
  const std::vector<BYTE> dm = BlockBytes(settings.GetDevMode());
  return reinterpret_cast<const char*>(dm.data() + kFormName);
}

// The application's printer for one test, given back to the stand-in at its end.
struct AppPrinterFixture : ::testing::Test {
  CAppPrinterStandIn app;
  AppPrinterFixture() { SetAppPrinter(&app); }
  ~AppPrinterFixture() override { SetAppPrinter(nullptr); }
};

TEST_F(AppPrinterFixture, PlaceholderWithoutAnApplicationPrinter) {
  CPrinterSettings settings;
  EXPECT_FALSE(settings.LoadDefaultPrinter());
  EXPECT_EQ(settings.GetPrinterName(), "printer not set...");
  const std::vector<BYTE> dm = BlockBytes(settings.GetDevMode());
  ASSERT_EQ(dm.size(), 156u);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.data()), "dummy");
  EXPECT_EQ(ReadAt<WORD>(dm, kSpecVersion), 0x401);
  EXPECT_EQ(ReadAt<WORD>(dm, kSize), 156);
  // The sum of the bits for orientation, paper size, copies, vertical resolution, TrueType option
  // and form name: 1 + 2 + 0x100 + 0x2000 + 0x4000 + 0x10000.
  EXPECT_EQ(ReadAt<DWORD>(dm, kFields), 0x16103u);
  EXPECT_EQ(ReadAt<SHORT>(dm, kOrientation), 1);
  EXPECT_EQ(ReadAt<SHORT>(dm, kPaperSize), 9);
  EXPECT_EQ(ReadAt<SHORT>(dm, kCopies), 1);
  EXPECT_EQ(ReadAt<SHORT>(dm, kYResolution), 300);
  EXPECT_EQ(ReadAt<SHORT>(dm, kTTOption), 2);
  EXPECT_EQ(FormName(settings), "A4");
  const std::vector<BYTE> names = BlockBytes(settings.GetDevNames());
  const char strings[] = "winspool\0dummy\0FILE:";
  // The header is four words, so the driver name begins at 8. "winspool" and its zero take 9
  // bytes, which puts the device at 17, and "dummy" with its zero takes 6, which puts the port at
  // 23. The last word is zero.
  EXPECT_EQ(names, (std::vector<BYTE>{8, 0, 17, 0, 23, 0, 0, 0}) + std::vector<BYTE>(strings, strings + sizeof strings));
}

TEST_F(AppPrinterFixture, CopiesOfTheApplicationPrinter) {
  CPrinterSettings placeholder;
  placeholder.LoadDefaultPrinter();
  app.SelectPrinter(BlockOf(BlockBytes(placeholder.GetDevNames())), BlockOf(BlockBytes(placeholder.GetDevMode())), true);
  CPrinterSettings settings;
  EXPECT_TRUE(settings.LoadDefaultPrinter());
  EXPECT_EQ(settings.GetPrinterName(), "dummy");
  // Different handles with equal bytes: the settings have blocks of their own, and changing them
  // leaves the application's printer alone.
  EXPECT_NE(settings.GetDevMode(), app.GetDevMode());
  EXPECT_EQ(BlockBytes(settings.GetDevMode()), BlockBytes(app.GetDevMode()));
}

TEST_F(AppPrinterFixture, LendingKeepsTheApplicationsPrinter) {
  CPrinterSettings own;
  own.LoadDefaultPrinter();
  // Paper 8 in place of the placeholder's 9 makes the two DEVMODE blocks differ, so the
  // comparisons below can tell whose printer is selected.
  own.SetPaperSize(8);
  CPrinterSettings appSettings;
  appSettings.LoadDefaultPrinter();
  const std::vector<BYTE> appDevMode = BlockBytes(appSettings.GetDevMode());
  app.SelectPrinter(BlockOf(BlockBytes(appSettings.GetDevNames())), BlockOf(appDevMode), true);

  own.SelectIntoApp();
  EXPECT_TRUE(own.IsSwapped());
  EXPECT_EQ(BlockBytes(app.GetDevMode()), BlockBytes(own.GetDevMode()));
  // The second call must not keep the lent printer as the one to give back, or the restore would
  // leave paper 8 with the application.
  own.SelectIntoApp();  // lent again before the restore
  own.RestoreAppPrinter();
  EXPECT_FALSE(own.IsSwapped());
  EXPECT_EQ(BlockBytes(app.GetDevMode()), appDevMode);

  // Settings that go while lent give the printer back too.
  {
    CPrinterSettings lent;
    lent.LoadDefaultPrinter();
    lent.SetPaperSize(3);
    lent.SelectIntoApp();
  }
  EXPECT_EQ(BlockBytes(app.GetDevMode()), appDevMode);
}

TEST(PrinterSettings, PaperFields) {
  CPrinterSettings settings;
  settings.LoadDefaultPrinter();
  settings.SetPaperSize(73);
  EXPECT_EQ(FormName(settings), "Japanese Envelope Choukei 3");
  EXPECT_EQ(settings.GetPaperSize(), 73);
  settings.SetPaperSize(999);
  // An unknown number falls back to the name "Letter", and the form name bit is cleared so that
  // the name does not count as a set field.
  EXPECT_EQ(FormName(settings), "Letter");
  EXPECT_EQ(ReadAt<DWORD>(BlockBytes(settings.GetDevMode()), kFields) & kFormNameBit, 0u);

  settings.SetCustomPaperSize(2100, 2970);
  int size[2];
  settings.GetCustomPaperSize(size);
  EXPECT_EQ(size[0], 2100);
  EXPECT_EQ(size[1], 2970);
  // A custom size replaces the numbered paper, so the number goes to 0.
  EXPECT_EQ(settings.GetPaperSize(), 0);

  // The width bit alone is no custom size.
  std::vector<BYTE> dm = BlockBytes(settings.GetDevMode());
  // Takes the length bit away and leaves the width bit. Both must be set for the size to count, so
  // both values read as 0 although the block still holds them.
  const DWORD widthOnly = (ReadAt<DWORD>(dm, kFields) & ~kPaperLengthBit);
  std::memcpy(dm.data() + kFields, &widthOnly, 4);
  settings.SetBlocks(BlockOf(dm), nullptr);
  settings.GetCustomPaperSize(size);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);

  settings.SetOrientation(2);
  settings.SetScale(50);
  EXPECT_EQ(settings.GetOrientation(), 2);
  EXPECT_EQ(settings.GetScale(), 50);
}

TEST(PrinterSettings, WithoutOrWithAShortDevMode) {
  CPrinterSettings none;
  EXPECT_EQ(none.GetOrientation(), 1);
  EXPECT_EQ(none.GetScale(), 100);
  EXPECT_EQ(none.GetPaperSize(), 1);
  EXPECT_EQ(none.GetPrintQuality(), 0);
  // The sevens show that the zeros come from the call, which writes its result even without a
  // block.
  int size[2] = {7, 7};
  none.GetCustomPaperSize(size);
  EXPECT_EQ(size[0], 0);
  none.SetPaperSize(9);
  // A setter does not make a block where there is none.
  EXPECT_EQ(none.GetDevMode(), nullptr);

  // A block from a file that ends inside the fields: only what it holds is read or written.
  CPrinterSettings shortBlock;
  // The block ends exactly where the paper size would begin, so the orientation is inside it and
  // the paper size and scale are not.
  std::vector<BYTE> bytes(kPaperSize, 0);
  // The bits claim fields that the block is too short for. A getter has to check the length as
  // well as the bit, and otherwise gives its default of paper 1 or scale 100.
  const DWORD fields = kOrientationBit | kPaperSizeBit | kScaleBit;
  std::memcpy(bytes.data() + kFields, &fields, 4);
  bytes[kOrientation] = 2;
  shortBlock.SetBlocks(BlockOf(bytes), nullptr);
  EXPECT_EQ(shortBlock.GetOrientation(), 2);
  EXPECT_EQ(shortBlock.GetPaperSize(), 1);
  EXPECT_EQ(shortBlock.GetScale(), 100);
  shortBlock.SetPaperSize(8);
  shortBlock.SetScale(10);
  // Writes past the end are dropped, and the block is not made larger for them.
  EXPECT_EQ(BlockBytes(shortBlock.GetDevMode()).size(), kPaperSize);
  EXPECT_EQ(shortBlock.GetPrintQuality(), 0);
}

TEST(PrinterSettings, StoredForm) {
  CPrinterSettings settings;
  settings.LoadDefaultPrinter();
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { settings.Serialize(ar); });
  // Each block follows its length of four bytes. The names take 8 bytes of offsets and 21 of text.
  ASSERT_EQ(bytes.size(), 4 + 156 + 4 + 29u);
  EXPECT_EQ(ReadAt<int>(bytes, 0), 156);
  EXPECT_EQ(ReadAt<int>(bytes, 160), 29);

  CPrinterSettings read;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_EQ(read.GetPrinterName(), "dummy");
  EXPECT_EQ(BlockBytes(read.GetDevNames()), BlockBytes(settings.GetDevNames()));

  // No blocks read back as none.
  ASSERT_TRUE(LoadBytes(std::vector<BYTE>(8, 0), [&](CArchive& ar) { read.Serialize(ar); }));
  // These settings held the placeholder's blocks from the load before, so an empty stored form
  // also has to clear what was there.
  EXPECT_EQ(read.GetDevMode(), nullptr);
  EXPECT_EQ(read.GetPrinterName(), "printer not set...");

  // A block beyond any printer's is refused before it is made; a short one runs out.
  for (int count : {0x20001, -1}) {
    std::vector<BYTE> big(8, 0);
    std::memcpy(big.data(), &count, 4);
    // Only four bytes follow the count. Getting badIndex and not endOfFile shows that the count is
    // refused before its data is read.
    EXPECT_EQ(ArchiveCause([&] { LoadBytes(big, [&](CArchive& ar) { read.Serialize(ar); }); }),
              CArchiveException::badIndex);
  }
  // The DEVMODE ends at 160 and the second length at 164, so only 6 of the 29 bytes of the names
  // are left.
  const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 170);
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(cut, [&](CArchive& ar) { read.Serialize(ar); }); }),
            CArchiveException::endOfFile);
}

}  // namespace
