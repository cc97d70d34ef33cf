#pragma once
// The five character entities of XML. Numeric character references are not known to the
// table and pass through unchanged.

#include <vector>

#include "platform/base/String.h"

class XmlEntityTable {
 public:
  struct Entry {
    char character;
    const char* text;  // with the leading "&" and the closing ";"
    int length;
  };

  // Built from a constant list; the program-wide instance is Default().
  XmlEntityTable(const Entry* entries, int count);
  static const XmlEntityTable& Default();

  CString Encode(const CString& text) const;
  CString Decode(const CString& text) const;
  const Entry* FindByCharacter(char c) const;
  // The entry whose whole text stands at [position, end).
  const Entry* FindByText(const char* position, const char* end) const;

  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};
