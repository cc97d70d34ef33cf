#pragma once
// A clipboard in memory in place of the desktop's, for the length of a test: what was put,
// by format, and switches that make opening or emptying fail as a busy clipboard does.

#include <map>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ole/Clipboard.h"

class MemoryClipboard : public IClipboardStore {
 public:
  MemoryClipboard() { SetClipboardStore(this); }
  ~MemoryClipboard() override {
    SetClipboardStore(nullptr);
    DropMetafile();
  }
  MemoryClipboard(const MemoryClipboard&) = delete;
  MemoryClipboard& operator=(const MemoryClipboard&) = delete;

  bool Open() override {
    ++opens;
    return !failOpen;
  }
  void Close() override {}
  bool Empty() override {
    if (failEmpty) return false;
    formats.clear();
    DropMetafile();
    return true;
  }
  void SetBytes(UINT format, std::vector<BYTE> bytes) override { formats[format] = std::move(bytes); }
  bool GetBytes(UINT format, std::vector<BYTE>& bytes) override {
    auto it = formats.find(format);
    if (it == formats.end()) return false;
    bytes = it->second;
    return true;
  }
  void SetMetafile(HENHMETAFILE m) override {
    DropMetafile();
    metafile = m;
  }
  HENHMETAFILE GetMetafile() override { return metafile; }
  bool Has(UINT format) override { return format == CF_ENHMETAFILE ? metafile != nullptr : formats.count(format) != 0; }

  // Puts text as another program would (with its terminating zero).
  void PutText(const char* text) { formats[CF_TEXT].assign(text, text + std::char_traits<char>::length(text) + 1); }

  std::map<UINT, std::vector<BYTE>> formats;
  HENHMETAFILE metafile = nullptr;
  bool failOpen = false;
  bool failEmpty = false;
  int opens = 0;

 private:
  void DropMetafile() {
    if (metafile) ::DeleteEnhMetaFile(metafile);
    metafile = nullptr;
  }
};
