// Fuzz target of the profile store's file parser: the input is the store's file. Every
// section and entry the store lists is read as each kind of value; what was found is then
// written through a second store into a file of its own, and a third store opening that file
// must find the same. The program code page (1252, 932 or UTF-8) follows the input's length.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/base/CodePage.h"
#include "platform/sys/ProfileStore.h"

namespace {

std::string g_folder;

std::string InputPath() { return g_folder + "/input.ini"; }
std::string CopyPath() { return g_folder + "/copy.ini"; }

struct Entry {
  enum Kind { Int, String, Binary } kind = Int;
  CString name;
  UINT number = 0;
  CString text;
  std::vector<BYTE> bytes;
  bool operator==(const Entry&) const = default;
};
struct Section {
  CString name;
  std::map<std::string, Entry> entries;
  bool operator==(const Section&) const = default;
};
using Snapshot = std::map<std::string, Section>;

// Names are compared without regard to ASCII case, as the store compares them.
std::string Fold(const CString& name) {
  std::string folded(name.GetString(), static_cast<std::size_t>(name.GetLength()));
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// What the store holds as far as its listings lead: an entry whose listed name does not find
// it again (a name the code page cannot hold) is left out.
Snapshot Read(CProfileStore& store) {
  Snapshot snapshot;
  for (const CString& sectionName : store.GetSectionNames()) {
    Section section;
    section.name = sectionName;
    for (const CString& entryName : store.GetEntryNames(sectionName)) {
      Entry e;
      e.name = entryName;
      BYTE* data = nullptr;
      UINT bytes = 0;
      if (store.GetProfileBinary(sectionName, entryName, &data, &bytes)) {
        if (!data) std::abort();
        e.kind = Entry::Binary;
        e.bytes.assign(data, data + bytes);
        delete[] data;
      } else if (data || bytes) {
        std::abort();
      } else {
        const CString a = store.GetProfileString(sectionName, entryName, "a");
        const CString b = store.GetProfileString(sectionName, entryName, "b");
        if (a == b) {
          e.kind = Entry::String;
          e.text = a;
        } else {
          const UINT zero = store.GetProfileInt(sectionName, entryName, 0);
          if (zero != store.GetProfileInt(sectionName, entryName, 1)) continue;
          e.kind = Entry::Int;
          e.number = zero;
        }
      }
      section.entries[Fold(entryName)] = e;
    }
    if (!section.entries.empty()) snapshot[Fold(sectionName)] = section;
  }
  return snapshot;
}

void Write(CProfileStore& store, const Snapshot& snapshot) {
  for (const auto& [key, section] : snapshot)
    for (const auto& [entryKey, e] : section.entries) {
      BOOL ok = FALSE;
      switch (e.kind) {
        case Entry::Int:
          ok = store.WriteProfileInt(section.name, e.name, static_cast<int>(e.number));
          break;
        case Entry::String:
          ok = store.WriteProfileString(section.name, e.name, e.text);
          break;
        case Entry::Binary:
          ok = store.WriteProfileBinary(section.name, e.name, e.bytes.data(), static_cast<UINT>(e.bytes.size()));
          break;
      }
      if (!ok) std::abort();
    }
}

std::vector<FuzzBytes> MakeSeeds() {
  const std::string path = g_folder + "/seed.ini";
  unlink(path.c_str());
  {
    CProfileStore store;
    store.Open(path);
    store.WriteProfileInt("Settings", "Count", -12);
    store.WriteProfileInt("Settings", "Big", 2147483647);
    store.WriteProfileString("Settings", "Path", "C:\\Drawings\\\"plan\"\t\x01.dwg");
    const BYTE blob[] = {0x00, 0x2C, 0xFF, 0x7F};
    store.WriteProfileBinary("Settings", "Window", blob, sizeof blob);
    store.WriteProfileString(" [odd=name]; ", " #entry\\ ", "\x81\x40\xE9");
    store.WriteProfileBinary("Empty", "Nothing", nullptr, 0);
  }
  std::ifstream in(path, std::ios::binary);
  FuzzBytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  const std::string text =
      "; comment\r\n[Recent File List]\r\nFile1=\"a\\x41\\n\"\r\n  file1 = 7  \r\n[broken\r\nlost=1\r\n"
      "[Hex]\r\nb=HEX:00ff\r\nodd=hex:0\r\nneg=-2147483648\r\nover=4294967296\r\n";
  return {written, FuzzBytes(text.begin(), text.end())};
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_folder = FuzzFolder("profile");
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const UINT kCodePages[] = {CP_WESTERN, CP_SJIS, CP_UTF8};
  SetProgramCodePage(kCodePages[size % 3]);
  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CProfileStore store;
  store.Open(InputPath());
  const Snapshot found = Read(store);

  std::size_t entries = 0;
  for (const auto& [key, section] : found) entries += section.entries.size();
  // Each write replaces the whole file; a few dozen keep a run short.
  if (entries <= 40) {
    unlink(CopyPath().c_str());
    {
      CProfileStore copy;
      copy.Open(CopyPath());
      Write(copy, found);
    }
    CProfileStore again;
    again.Open(CopyPath());
    if (Read(again) != found) std::abort();
  }
  SetProgramCodePage(CP_WESTERN);
  return 0;
}
