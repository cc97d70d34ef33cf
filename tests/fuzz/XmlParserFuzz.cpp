// Fuzz target of the XML parser: any bytes are parsed (in an exact-size buffer, without a
// terminating zero) under parse settings taken from the first byte, then the tree is walked,
// written back, parsed again and read as a print ticket.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "textformats/xml/PrintTicket.h"

namespace {

int Count(const XmlNode& node, int depth) {
  if (depth > XmlDocument::kMaxDepth + 2) std::abort();
  int n = 1;
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const XmlNode* child = node.GetChild(i);
    if (child->parent != &node) std::abort();
    n += Count(*child, depth + 1);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  const char* text = reinterpret_cast<const char*>(data);

  XmlParseInfo info;
  info.trimValues = flags & 1;
  info.decodeEntities = flags & 2;
  info.escape = (flags & 4) ? '\\' : 0;
  info.acceptMismatchedEndTags = flags & 8;
  XmlDocument doc;
  const char* end = doc.Load(text, size, &info);
  if (end && (end < text || end > text + size)) std::abort();
  if (info.error && (info.errorPosition < text || info.errorPosition > text + size)) std::abort();
  Count(doc, 0);

  XmlWriteOptions options;
  options.indent = flags & 16;
  options.encodeEntities = flags & 32;
  const CString written = doc.ToText(options);
  doc.GetText(options);
  doc.FindDescendant("key");
  const TicketPageFormat format = ReadPageFormat(FindPageFormatTicket(doc));
  if (format.orientation != 1 && format.orientation != 2) std::abort();

  XmlDocument again;
  again.Load(written.GetString(), static_cast<std::size_t>(written.GetLength()), nullptr);
  if (XmlNode* root = doc.GetFirstElement()) {
    XmlNode copy;
    copy.CopyFrom(*root);
    if (Count(copy, 0) != Count(*root, 0)) std::abort();
  }
  return 0;
}
