#include "textformats/xml/XmlEntityTable.h"

#include <cstring>

namespace {

const XmlEntityTable::Entry kDefaultEntities[] = {
    {'&', "&amp;", 5}, {'"', "&quot;", 6}, {'\'', "&apos;", 6}, {'<', "&lt;", 4}, {'>', "&gt;", 4}};

}  // namespace

XmlEntityTable::XmlEntityTable(const Entry* entries, int count) {
  if (entries && count > 0) m_entries.assign(entries, entries + count);
}

const XmlEntityTable& XmlEntityTable::Default() {
  static const XmlEntityTable table(kDefaultEntities,
                                    static_cast<int>(sizeof kDefaultEntities / sizeof kDefaultEntities[0]));
  return table;
}

const XmlEntityTable::Entry* XmlEntityTable::FindByCharacter(char c) const {
  for (const Entry& e : m_entries)
    if (e.character == c) return &e;
  return nullptr;
}

const XmlEntityTable::Entry* XmlEntityTable::FindByText(const char* position, const char* end) const {
  if (!position || position >= end) return nullptr;
  const size_t available = static_cast<size_t>(end - position);
  for (const Entry& e : m_entries)
    if (e.length > 0 && static_cast<size_t>(e.length) <= available &&
        std::memcmp(position, e.text, static_cast<size_t>(e.length)) == 0)
      return &e;
  return nullptr;
}

CString XmlEntityTable::Encode(const CString& text) const {
  std::string out;
  out.reserve(static_cast<size_t>(text.GetLength()) + 1);
  for (const char c : text.str()) {
    if (const Entry* e = FindByCharacter(c)) out.append(e->text, static_cast<size_t>(e->length));
    else out += c;
  }
  return CString(std::move(out));
}

CString XmlEntityTable::Decode(const CString& text) const {
  const std::string& in = text.str();
  const char* p = in.data();
  const char* end = p + in.size();
  std::string out;
  out.reserve(in.size());
  while (p < end) {
    if (*p == '&') {
      if (const Entry* e = FindByText(p, end)) {
        out += e->character;
        p += e->length;
        continue;
      }
    }
    out += *p++;
  }
  return CString(std::move(out));
}
