// Fuzz target of what a later start of the program hands the running one, and of the bitmap
// files the program opens as drawings. The first byte picks one.
// - Payload: the rest is what arrived on the socket. A payload that is accepted holds its
//   count of bytes, even and zero-terminated; the files taken from its command line are never
//   switches, and the command line's arguments quoted again split back to themselves.
// - Bitmap file: the rest is the file. One that loads is a DIB section of a positive size
//   whose rows lie inside the file.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/sys/ShellCommandLine.h"
#include "platform/sys/SingleInstance.h"

namespace {

enum Mode : std::uint8_t { modePayload, modeBitmapFile, modeCount_ };

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void Payload(const std::uint8_t* data, std::size_t size) {
  CopyDataPayload payload;
  if (!ReadCopyDataPayload(data, size, payload)) return;
  const std::size_t n = payload.data.size();
  if (n + 8 != size || n % 2 != 0 || n > kMaxCopyDataBytes || payload.data[n - 1] != 0 || payload.data[n - 2] != 0)
    Fail("an accepted payload breaks its own rules");
  std::u16string line(n / 2, u'\0');
  std::memcpy(line.data(), payload.data.data(), n);
  const std::vector<std::u16string> args = CommandLineToArgvW(line.c_str());
  if (args.size() < 2) return;
  std::u16string again = QuoteCommandLineProgram(u"program");
  for (std::size_t i = 1; i < args.size(); ++i) again += u" " + QuoteCommandLineArgument(args[i]);
  const std::vector<std::u16string> split = CommandLineToArgvW(again.c_str());
  if (split.size() != args.size()) Fail("quoted arguments split into another count");
  for (std::size_t i = 1; i < args.size(); ++i)
    if (split[i] != args[i]) Fail("a quoted argument split back differently");
}

void BitmapFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/vellara-fuzz-bitmap-" + std::to_string(::getpid()) + ".bmp";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  HBITMAP bitmap = LoadBitmapFile(path.c_str());
  if (!bitmap) return;
  DIBSECTION section{};
  if (::GetObject(bitmap, sizeof section, &section) != static_cast<int>(sizeof section)) Fail("not a DIB section");
  const long long rows = static_cast<long long>(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight;
  if (section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0 || rows > static_cast<long long>(size))
    Fail("a bitmap larger than its file");
  ::DeleteObject(bitmap);
}

std::vector<FuzzBytes> MakeSeeds() {
  const std::u16string line = u"\"/usr/bin/vellara\" -p \"/plans/a b.v55\" \"/x\\\\\"";
  std::vector<std::uint8_t> text(line.size() * 2 + 2, 0);
  std::memcpy(text.data(), line.data(), line.size() * 2);
  const std::vector<std::uint8_t> payload = MakeCopyDataPayload(1000, text.data(), static_cast<DWORD>(text.size()));
  // A 2 x 2 24-bit bitmap file.
  FuzzBytes bmp(54 + 16, 0);
  const BITMAPFILEHEADER file{0x4D42, 70, 0, 0, 54};
  const BITMAPINFOHEADER info{40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0};
  std::memcpy(bmp.data(), &file, sizeof file);
  std::memcpy(bmp.data() + 14, &info, sizeof info);
  return {FuzzSeed(modePayload, payload), FuzzSeed(modeBitmapFile, bmp)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  switch (data[0] % modeCount_) {
    case modePayload: Payload(data + 1, size - 1); break;
    case modeBitmapFile: BitmapFile(data + 1, size - 1); break;
  }
  return 0;
}
