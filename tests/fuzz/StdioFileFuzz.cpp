// Fuzz target of CStdioFile's line readers. The first byte picks text or binary mode, the
// second the size of the buffer the buffer form reads into; the rest is the file. Both forms
// of ReadString read the whole file and must give what the file holds (in text mode with CR
// LF read as "\n"), the buffer form never writing past its buffer; the lines written again
// with WriteString must read back the same.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/files/StdioFile.h"

namespace {

std::string g_folder;

std::string InputPath() { return g_folder + "/input.txt"; }
std::string CopyPath() { return g_folder + "/copy.txt"; }

// What the program sees of the file: text mode reads CR LF as "\n".
std::string Translated(const std::string& bytes, bool text) {
  if (!text) return bytes;
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t nl = content.find('\n', at);
    if (nl == std::string::npos) {
      lines.push_back(content.substr(at));
      break;
    }
    lines.push_back(content.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

std::vector<std::string> ReadLines(const std::string& path, UINT mode) {
  CStdioFile file(path.c_str(), CFile::modeRead | mode);
  std::vector<std::string> lines;
  CString line;
  while (file.ReadString(line)) lines.push_back(line.str());
  if (!line.IsEmpty() || file.ReadString(line)) std::abort();  // the end stays the end
  return lines;
}

void ReadPieces(const std::string& path, UINT mode, UINT nMax, const std::string& content) {
  CStdioFile file(path.c_str(), CFile::modeRead | mode);
  // Exactly nMax characters, so that the sanitizers see a write past them.
  std::unique_ptr<char[]> buffer(new char[nMax]);
  LPTSTR p = buffer.get();
  std::size_t at = 0;
  for (;;) {
    LPTSTR got = file.ReadString(p, nMax);
    // The next piece: up to nMax - 1 characters, ending after a "\n".
    std::size_t n = std::min<std::size_t>(nMax - 1, content.size() - at);
    const std::size_t nl = content.find('\n', at);
    if (nl != std::string::npos && nl < at + n) n = nl + 1 - at;
    // A buffer of one character holds only the terminating zero, wherever the file is.
    if (nMax == 1) {
      if (got && (got != p || p[0] != 0)) std::abort();
      return;
    }
    if (at == content.size()) {
      if (got) std::abort();
      return;
    }
    if (got != p || std::memcmp(p, content.data() + at, n) != 0 || p[n] != 0) std::abort();
    at += n;
  }
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  const std::string path = g_folder + "/seed.txt";
  for (UINT mode : {CFile::typeText, CFile::typeBinary}) {
    {
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | mode);
      file.WriteString("first line\n");
      file.WriteString("\n");
      file.WriteString("carriage\r return\r\n");
      file.WriteString("no end");
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (BYTE nMax : {1, 2, 5, 128}) {
      FuzzBytes seed{static_cast<BYTE>(mode == CFile::typeText ? 0 : 1), nMax};
      seed.insert(seed.end(), bytes.begin(), bytes.end());
      seeds.push_back(seed);
    }
  }
  unlink(path.c_str());
  return seeds;
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_folder = FuzzFolder("stdio");
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool text = (data[0] & 1) == 0;
  const UINT mode = text ? CFile::typeText : CFile::typeBinary;
  const UINT nMax = 1u + data[1];
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string content = Translated(bytes, text);
  const std::vector<std::string> lines = ReadLines(InputPath(), mode);
  if (lines != Lines(content)) std::abort();
  ReadPieces(InputPath(), mode, nMax, content);

  // Lines holding a zero end there for WriteString.
  std::vector<std::string> written;
  {
    CStdioFile copy(CopyPath().c_str(), CFile::modeCreate | CFile::modeWrite | mode);
    for (const std::string& line : lines) {
      written.push_back(line.substr(0, line.find('\0')));
      copy.WriteString(line.c_str());
      copy.WriteString("\n");
    }
  }
  if (ReadLines(CopyPath(), mode) != written) std::abort();
  return 0;
}
