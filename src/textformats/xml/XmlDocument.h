#pragma once
// The root of a parsed XML tree, and the tolerant parser that builds it. Besides the usual
// XML, the parser takes a backslash as an escape character (the next character is taken
// literally), decodes the five character entities and closes open elements at the end of
// the text. Only the first root element is read.

#include <cstddef>

#include "textformats/xml/XmlNode.h"

struct XmlParseInfo {
  bool trimValues = false;  // drop white space around element texts and attribute values
  bool decodeEntities = true;
  const XmlEntityTable* entities = &XmlEntityTable::Default();
  char escape = '\\';  // 0: no escape character
  bool acceptMismatchedEndTags = false;
  // The first error of a parse.
  bool error = false;
  const char* errorPosition = nullptr;
  int errorCode = 0;
  CString errorText;
};

class XmlDocument final : public XmlNode {
 public:
  XmlDocument();

  // Parses the text and appends what it finds to the document's children; null parse info
  // means the document's own. Returns the position after the root element and the markup
  // that follows it, or null when the parse failed (the error is then in the parse info).
  const char* Load(const char* text, XmlParseInfo* info = nullptr);
  const char* Load(const char* text, std::size_t length, XmlParseInfo* info);

  // Elements nested deeper than this make the parse fail.
  static constexpr int kMaxDepth = 256;

  XmlParseInfo parseInfo;
};
