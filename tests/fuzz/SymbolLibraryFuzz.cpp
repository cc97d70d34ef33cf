// Fuzz target of the symbol libraries' readers. The first byte picks the path: a ".dsy" file
// opened (both passes), a ".dsy" file reverted to over a library that holds symbols, a
// shape-list block pasted as a symbol, or a DIB pasted as one. A file the reader refuses must
// leave the library exactly as it was; one it opens is saved, reopened and saved again to the
// same bytes.

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "libraries/symbols/SymbolLibraryView.h"
#include "platform/base/GlobalMemory.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "resources/ProgramResources.h"
#include "shapes/KVShape.h"
#include "support/SymbolLibraries.h"

using namespace symbol_libraries;

namespace {

enum Mode : std::uint8_t { kOpen, kRevert, kBlock, kDib, kModes };

std::string FilePath() { return FuzzFolder("symbol_library") + "/lib.dsy"; }

// A library of a gradient-filled box, a line and a group, as a user keeps one.
void FillSample(CSymbolLibraryDoc& doc) {
  const int item = AddGradient(doc, Gradient(RGB(200, 10, 10), RGB(10, 10, 200), 30));
  CKVRectangle* box = Box(0, 0, 20, 10, "Door");
  FillWithItem(box, item);
  Add(doc, box, 72, 4);
  Add(doc, Line(0, 0, 30, 0), 28, 13);
  CObList members;
  members.AddTail(Box(0, 0, 5, 5));
  members.AddTail(Line(0, 0, 5, 5));
  auto* group = new CKVGroupShape(members);
  group->UpdateExtent();
  Add(doc, group, 72, -1);
}

FuzzBytes BlockBytes(HGLOBAL block) {
  const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(block));
  FuzzBytes bytes(p, p + ::GlobalSize(block));
  ::GlobalUnlock(block);
  ::GlobalFree(block);
  return bytes;
}

std::vector<FuzzBytes> MakeSeeds() {
  CSymbolLibraryDoc doc;
  FillSample(doc);
  const std::vector<BYTE> file = Stored(doc);
  std::vector<FuzzBytes> seeds = {FuzzSeed(kOpen, file), FuzzSeed(kRevert, file)};
  for (int i = 0; i < doc.GetSymbolCount(); ++i)
    seeds.push_back(FuzzSeed(kBlock, BlockBytes(MakeSymbolBlock(&doc, *doc.GetSymbol(i), i % 2 == 0))));
  FuzzBytes dib(40, 0);
  const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&dib[at], &v, 4); };
  put(0, 40);
  put(4, 4);
  put(8, 2);
  dib[12] = 1;
  dib[14] = 8;
  dib.resize(40 + 256 * 4 + 2 * 4, 0x40);
  seeds.push_back(FuzzSeed(kDib, dib));
  return seeds;
}

HGLOBAL BlockOf(const std::uint8_t* data, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (size) {
    std::memcpy(::GlobalLock(block), data, size);
    ::GlobalUnlock(block);
  }
  return block;
}

// Saved, reopened and saved again: the same bytes.
void CheckSavesAgain(CSymbolLibraryDoc& doc) {
  const std::vector<BYTE> saved = Stored(doc);
  WriteFile(FilePath(), saved);
  CSymbolLibraryDoc again;
  if (!again.OnOpenDocument(FilePath().c_str())) std::abort();
  if (Stored(again) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static int appArgc = 1;
  static char name[] = "fuzz_symbol_library";
  static char* appArgv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(appArgc, appArgv);
  RegisterProgramResources();
  PlatformSetMessageBoxResponder([](const PlatformMessageBoxRecord&) { return IDOK; });
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0] % kModes;
  ++data;
  --size;
  if (mode == kOpen || mode == kRevert) {
    WriteFile(FilePath(), std::vector<BYTE>(data, data + size));
    CSymbolLibraryDoc doc;
    FillSample(doc);
    const std::vector<BYTE> before = Stored(doc);
    if (!doc.OnOpenDocument(FilePath().c_str())) {
      if (Stored(doc) != before) std::abort();
      return 0;
    }
    if (mode == kRevert) {
      // Opened once more over what it just read, as Revert does.
      CSymbolLibraryDoc read;
      if (!CSymbolLibraryDoc::ReadLibraryFile(FilePath().c_str(), read)) std::abort();
      doc.DeleteContents();
      doc.TakeContents(read);
    }
    CheckSavesAgain(doc);
    return 0;
  }
  CSymbolLibraryDoc doc;
  FillSample(doc);
  HGLOBAL block = BlockOf(data, size);
  CKVShape* shape = nullptr;
  LONG resolution = 0, scale = 0;
  if (mode == kBlock) {
    try {
      shape = MakeSymbolFromBlock(&doc, block, resolution, scale);
    } catch (CException* e) {
      e->Delete();
    }
  } else {
    shape = MakeBitmapSymbol(block);
    resolution = 72;
    scale = 4;
  }
  ::GlobalFree(block);
  if (!shape) return 0;
  Add(doc, shape, resolution, scale);
  // What it made stores with the library and comes back.
  CheckSavesAgain(doc);
  return 0;
}
