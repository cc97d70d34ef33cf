// Fuzz target of three small readers; the first byte picks one.
// - Page formats: the rest is a print ticket. What ReadPageFormat finds must be consistent
//   (the paper size is that of the paper name, the orientation 1 or 2) and, written into a
//   ticket as the program writes tickets (the scale as "%f" of a hundredth), read back the same;
//   so must the scale the first two bytes make.
// - Resource names: the rest is split at zero bytes into names, looked up as names and as
//   types among resources registered under numbers and names. A name finds what was
//   registered under any ASCII case of it, "#n" finds the number n, and nothing else is found.
// - Points: the rest is an archive of LongPoints, read until it ends. Each point read stores
//   and reads back the same; a stream that ends inside a point leaves that point as it was.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "geometry/Fixed.h"
#include "platform/base/Resource.h"
#include "textformats/xml/PrintTicket.h"
#include "textformats/xml/TicketTemplates.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

enum Mode : BYTE { modePageFormat, modeResourceNames, modePoints, modeCount_ };

// --- Page formats ---

// One ticket entry as the tickets hold it: key, then a dict whose item array holds a dict
// with the key again and the value.
void AddTicketEntry(XmlNode& dict, const CString& key, const CString& kind, const CString& value) {
  dict.AddChild("key", key);
  XmlNode* entry = dict.AddChild("dict", "");
  entry->AddChild("key", "com.apple.print.ticket.itemArray");
  XmlNode* item = entry->AddChild("array", "")->AddChild("dict", "");
  item->AddChild("key", key);
  item->AddChild(kind, value);
}

CString TicketText(const TicketPageFormat& format) {
  XmlDocument doc;
  XmlNode* ticket = doc.AddChild("plist", "")->AddChild("dict", "");
  CString number;
  number.Format("%d", format.orientation);
  AddTicketEntry(*ticket, "com.apple.print.PageFormat.PMOrientation", "integer", number);
  number.Format("%f", format.scale * 0.01);
  AddTicketEntry(*ticket, "com.apple.print.PageFormat.PMScaling", "real", number);
  ticket->AddChild("key", "com.apple.print.subTicket.paper_info_ticket");
  XmlNode* paper = ticket->AddChild("dict", "");
  AddTicketEntry(*paper, "PMPPDPaperCodeName", "string", format.paperName);
  return doc.ToText(XmlDefaultWriteOptions());
}

bool Same(const TicketPageFormat& a, const TicketPageFormat& b) {
  return a.paperSize == b.paperSize && a.scale == b.scale && a.orientation == b.orientation &&
         a.paperName == b.paperName;
}

void PageFormat(const std::uint8_t* data, std::size_t size) {
  // Any scale the program writes reads back as it was.
  if (size >= 2) {
    TicketPageFormat written;
    written.scale = 1 + (data[0] | (data[1] << 8));
    if (ReadPageFormat(TicketText(written)).scale != written.scale) std::abort();
  }
  const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const TicketPageFormat format = ReadPageFormat(text);
  if (format.orientation != 1 && format.orientation != 2) std::abort();
  if (format.paperSize != PaperSizeFromTicketName(format.paperName)) std::abort();
  // Names the writer cannot hold as they are (a zero ends a text, an escape character reads
  // as one) and scales no page has are left out of the round trip.
  if (format.paperName.Find('\0') >= 0 || format.paperName.Find('\\') >= 0 || format.scale <= 0 ||
      format.scale > 100000)
    return;
  const TicketPageFormat again = ReadPageFormat(TicketText(format));
  if (!Same(format, again)) std::abort();
}

// --- Resource names ---

std::string OtherCase(const std::string& s, std::size_t seed) {
  std::string out = s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (((seed >> (i % 8)) & 1) == 0) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The number a "#digits" name stands for, or -1.
long NumberOf(const std::string& name) {
  if (name.size() < 2 || name[0] != '#' || name[1] < '0' || name[1] > '9') return -1;
  return static_cast<long>(std::strtoul(name.c_str() + 1, nullptr, 10) & 0xFFFF);
}

// What the program registers, under numbers and names of either kind of type.
const char* const kTypeName = "FUZZ";
constexpr WORD kTypeNumber = 10;
const WORD kNumbers[] = {1, 5, 123, 4464, 65535};
const char* const kNames[] = {"TOOLBAR", "Gr\xC3\xA9" "de", "PNG", "A", "#", "#X", "ABC DEF", "a\\b"};

std::string Fold(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ContentOf(const std::string& key) { return "content of " + key; }

void RegisterNames() {
  for (LPCTSTR type : {static_cast<LPCTSTR>(kTypeName), MAKEINTRESOURCE(kTypeNumber)}) {
    for (WORD n : kNumbers) {
      const std::string content = ContentOf("#" + std::to_string(n));
      AfxRegisterResource(type, MAKEINTRESOURCE(n), content.data(), static_cast<DWORD>(content.size()));
    }
    for (const char* name : kNames) {
      const std::string content = ContentOf(Fold(name));
      AfxRegisterResource(type, name, content.data(), static_cast<DWORD>(content.size()));
    }
  }
}

// What a name should find: a registered number or a registered name in any ASCII case.
const std::string* Expected(const std::string& name, std::string& content) {
  const long number = NumberOf(name);
  if (number >= 0) {
    for (WORD n : kNumbers)
      if (n == number) return &(content = ContentOf("#" + std::to_string(n)));
    return nullptr;
  }
  for (const char* registered : kNames)
    if (Fold(registered) == Fold(name)) return &(content = ContentOf(Fold(name)));
  return nullptr;
}

void CheckFound(HRSRC found, const std::string* expected) {
  if (!expected) {
    if (found) std::abort();
    return;
  }
  if (!found) std::abort();
  const DWORD size = SizeofResource(nullptr, found);
  const void* bytes = LockResource(LoadResource(nullptr, found));
  if (size != expected->size() || !bytes || std::memcmp(bytes, expected->data(), size) != 0) std::abort();
}

// Names and types taken from the input are looked up, never registered, so that the table
// stays as it is from one input to the next.
void ResourceNames(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitAtZeros(data, size);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& name = parts[i];
    if (name.empty()) continue;
    std::string content;
    const std::string* expected = Expected(name, content);
    CheckFound(FindResource(nullptr, name.c_str(), kTypeName), expected);
    CheckFound(FindResource(nullptr, OtherCase(name, i + size).c_str(), MAKEINTRESOURCE(kTypeNumber)), expected);
    // The same part as a type: either spelling of the registered types.
    const bool isType = Fold(name) == kTypeName || NumberOf(name) == kTypeNumber;
    std::string first;
    const std::string* firstExpected = isType ? &(first = ContentOf("#1")) : nullptr;
    CheckFound(FindResource(nullptr, MAKEINTRESOURCE(1), name.c_str()), firstExpected);
  }
}

// --- Points ---

void Points(const std::uint8_t* data, std::size_t size) {
  FuzzBuffer input(data, size);
  CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
  std::vector<LongPoint> points;
  FreeStreamFailures([&] {
    CArchive ar(&file, CArchive::load);
    for (;;) {
      const LongPoint before = LongPoint::FromRaw(0x5A5A5A5A, -0x5A5A5A5A);
      LongPoint p = before;
      try {
        ar >> p;
      } catch (CArchiveException*) {
        if (p.x != before.x || p.y != before.y) std::abort();
        throw;
      }
      points.push_back(p);
    }
  });
  if (points.size() != size / 8) std::abort();
  std::vector<LongPoint> again;
  const bool all = RoundTrip([&](CArchive& ar) { for (const LongPoint& p : points) ar << p; },
                             [&](CArchive& ar) {
                               for (std::size_t i = 0; i < points.size(); ++i) {
                                 LongPoint p;
                                 ar >> p;
                                 again.push_back(p);
                               }
                             });
  if (!all) std::abort();
  for (std::size_t i = 0; i < points.size(); ++i)
    if (again[i].x != points[i].x || again[i].y != points[i].y) std::abort();
  if (points.size() >= 1 && std::memcmp(&points[0], data, 8) != 0) std::abort();  // x first, little-endian
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  auto seed = [](BYTE mode, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return FuzzSeed(mode, FuzzBytes(p, p + n));
  };
  for (UINT id : {IDR_XML_PAGE_FORMAT_A4, IDR_XML_PAGE_FORMAT_LETTER}) {
    CString text;
    if (LoadXmlResource(id, text)) seeds.push_back(seed(modePageFormat, text.GetString(), static_cast<std::size_t>(text.GetLength())));
  }
  TicketPageFormat tabloid;
  tabloid.paperName = "Tabloid Extra";
  tabloid.scale = 57;
  tabloid.orientation = 2;
  const CString written = TicketText(tabloid);
  seeds.push_back(seed(modePageFormat, written.GetString(), static_cast<std::size_t>(written.GetLength())));

  const char names[] = "Toolbar\0toolbar2\0#123\0#70000\0PNG\0Gr\xC3\xA9" "de\0#0\0#12abc";
  seeds.push_back(seed(modeResourceNames, names, sizeof names - 1));

  const FuzzBytes points = StoreBytes([](CArchive& ar) {
    ar << LongPoint::FromRaw(0, 0) << LongPoint::FromRaw(-1, 0x7FFFFFFF) << LongPoint::FromRaw(INT32_MIN, 65536);
  });
  seeds.push_back(seed(modePoints, points.data(), points.size()));
  seeds.push_back(seed(modePoints, points.data(), points.size() - 3));  // ends inside a point
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  RegisterNames();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  switch (data[0] % modeCount_) {
    case modePageFormat: PageFormat(data + 1, size - 1); break;
    case modeResourceNames: ResourceNames(data + 1, size - 1); break;
    case modePoints: Points(data + 1, size - 1); break;
  }
  return 0;
}
