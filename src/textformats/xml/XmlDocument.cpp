#include "textformats/xml/XmlDocument.h"

#include <cstring>

namespace {

// White space of the C locale, whatever locale the process runs in.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(const CString& text) {
  for (const char c : text.str())
    if (!IsWhite(c)) return false;
  return true;
}

}  // namespace

class XmlParser {
 public:
  XmlParser(XmlParseInfo* info, const char* end) : m_info(info), m_end(end) {}

  const char* ParseElement(XmlNode* node, const char* p, int depth);
  const char* ParseMarkup(XmlNode* node, const char* p, bool* consumed);

 private:
  const char* ParseAttributes(XmlNode* node, const char* p, const char* limit, bool instruction);
  void SetValue(CString& destination, const char* b, const char* e) const;
  bool NextChar(const char* p, char* c, const char** following) const;
  bool FindTerminator(const char* from, const char* terminator, const char** start,
                      const char** after) const;
  bool FindDoctypeEnd(const char* from, const char** start, const char** after) const;
  const char* TextEnd(const char* p) const;
  const char* SkipWhite(const char* p, const char* limit) const {
    while (p < limit && IsWhite(*p)) ++p;
    return p;
  }
  bool StartsWith(const char* p, const char* keyword) const;
  void Error(int code, const char* position, const CString& text);
  // Blank text between children is their indentation, which writing puts back by itself:
  // kept, it would grow with every save.
  static const char* EndContent(XmlNode* node, const char* p) {
    if (node->GetChildCount() > 0 && IsBlank(node->value)) node->value = CString();
    return p;
  }

  XmlParseInfo* m_info;
  const char* m_end;
};

void XmlParser::Error(int code, const char* position, const CString& text) {
  if (m_info->error) return;
  m_info->error = true;
  m_info->errorCode = code;
  m_info->errorPosition = position;
  m_info->errorText = text;
}

bool XmlParser::StartsWith(const char* p, const char* keyword) const {
  const size_t n = std::strlen(keyword);
  if (static_cast<size_t>(m_end - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Lower(p[i]) != Lower(keyword[i])) return false;
  return true;
}

void XmlParser::SetValue(CString& destination, const char* b, const char* e) const {
  if (m_info->trimValues) {
    while (b < e && IsWhite(*b)) ++b;
    while (e > b && IsWhite(e[-1])) --e;
  }
  if (b >= e) return;
  std::string text;
  const char escape = m_info->escape;
  if (escape) {
    text.reserve(static_cast<size_t>(e - b));
    for (const char* p = b; p < e;) {
      if (*p == escape) {
        if (p + 1 < e) text += p[1];
        p += 2;  // an escape character at the very end escapes nothing
      } else {
        text += *p++;
      }
    }
  } else {
    text.assign(b, e);
  }
  CString result(std::move(text));
  if (m_info->decodeEntities && m_info->entities) result = m_info->entities->Decode(result);
  destination = result;
}

const char* XmlParser::TextEnd(const char* p) const {
  const char escape = m_info->escape;
  while (p < m_end) {
    if (escape && *p == escape) {
      p += (m_end - p >= 2) ? 2 : 1;
      continue;
    }
    if (*p == '<') return p;
    ++p;
  }
  return m_end;
}

// One character of the text as it reads with escape characters removed: its value and the
// position after it; false at the end.
bool XmlParser::NextChar(const char* p, char* c, const char** following) const {
  if (p >= m_end) return false;
  const char escape = m_info->escape;
  if (escape && *p == escape) {
    if (p + 1 >= m_end) return false;
    *c = p[1];
    *following = p + 2;
    return true;
  }
  *c = *p;
  *following = p + 1;
  return true;
}

// The terminator is looked for in the text as it reads with escape characters removed, and
// compared without regard to case.
bool XmlParser::FindTerminator(const char* from, const char* terminator, const char** start,
                               const char** after) const {
  const size_t n = std::strlen(terminator);
  for (const char* s = from; s < m_end;) {
    const char* p = s;
    size_t matched = 0;
    char c = 0;
    const char* following = nullptr;
    while (matched < n && NextChar(p, &c, &following) && Lower(c) == Lower(terminator[matched])) {
      ++matched;
      p = following;
    }
    if (matched == n) {
      *start = s;
      *after = p;
      return true;
    }
    if (!NextChar(s, &c, &following)) return false;
    s = following;
  }
  return false;
}

// A declaration ends at the first ">" outside its quoted literals and its internal subset;
// inside the subset, comments and processing instructions may hold quotes, "]" and ">".
bool XmlParser::FindDoctypeEnd(const char* from, const char** start, const char** after) const {
  bool inSubset = false;
  const char* p = from;
  char c = 0;
  const char* following = nullptr;
  while (NextChar(p, &c, &following)) {
    const char* skipped = nullptr;
    if (c == '"' || c == '\'') {
      const char quote[] = {c, 0};
      if (!FindTerminator(following, quote, &skipped, &following)) return false;
    } else if (inSubset && StartsWith(p, "<!--")) {
      if (!FindTerminator(p + 4, "-->", &skipped, &following)) return false;
    } else if (inSubset && StartsWith(p, "<?")) {
      if (!FindTerminator(p + 2, "?>", &skipped, &following)) return false;
    } else if (c == '[') {
      inSubset = true;
    } else if (c == ']') {
      inSubset = false;
    } else if (c == '>' && !inSubset) {
      *start = p;
      *after = following;
      return true;
    }
    p = following;
  }
  return false;
}

const char* XmlParser::ParseAttributes(XmlNode* node, const char* p, const char* limit, bool instruction) {
  const char escape = m_info->escape;
  for (;;) {
    p = SkipWhite(p, limit);
    if (instruction) {
      if (p >= limit) return limit;
    } else {
      if (p >= limit) return nullptr;
      if (*p == '>' || *p == '/') return p;
    }
    const char* nameStart = p;
    while (p < limit && !IsWhite(*p) && *p != '=') ++p;
    if (p >= limit) {
      CString text;
      text.Format("<%s> attribute has error ", node->name.GetString());
      Error(4, nameStart, text);
      return nullptr;
    }
    XmlAttribute* attribute = node->AddAttribute(CString(nameStart, static_cast<int>(p - nameStart)), CString());
    p = SkipWhite(p, limit);
    if (p >= limit || *p != '=') continue;
    p = SkipWhite(p + 1, limit);
    if (p >= limit) return instruction ? limit : nullptr;
    if (*p == '"' || *p == '\'') {
      const char quote = *p++;
      const char* valueStart = p;
      while (p < limit && *p != quote) p += (escape && *p == escape && limit - p >= 2) ? 2 : 1;
      if (p >= limit) return nullptr;
      SetValue(attribute->value, valueStart, p);
      ++p;
    } else {
      const char* valueStart = p;
      while (p < limit && !IsWhite(*p) && *p != '>') ++p;
      if (p >= limit && !instruction) return nullptr;
      SetValue(attribute->value, valueStart, p);
    }
  }
}

const char* XmlParser::ParseMarkup(XmlNode* node, const char* p, bool* consumed) {
  *consumed = false;
  for (;;) {
    p = SkipWhite(p, m_end);
    if (p >= m_end) return p;
    const char* start = nullptr;
    const char* after = nullptr;
    XmlNode* item = nullptr;
    if (StartsWith(p, "<?")) {
      if (!FindTerminator(p + 2, "?>", &start, &after)) return nullptr;
      *consumed = true;
      if (node->document) {
        const char* nameEnd = p + 2;
        while (nameEnd < start && *nameEnd != ' ' && *nameEnd != '?' && *nameEnd != '>') ++nameEnd;
        auto* instruction = new XmlNode(CString(p + 2, static_cast<int>(nameEnd - (p + 2))), CString(),
                                        XmlNode::ProcessingInstruction);
        if (!ParseAttributes(instruction, nameEnd, start, true)) {
          delete instruction;
          return nullptr;
        }
        // An instruction belongs to the document wherever in the text it stands.
        XmlNode* owner = node->document;
        owner->AddChild(instruction);
      }
      p = after;
      continue;
    }
    if (StartsWith(p, "<!DOCTYPE")) {
      if (!FindDoctypeEnd(p + 9, &start, &after)) return nullptr;
      item = new XmlNode("#DOCTYPE", CString(), XmlNode::Comment);
      SetValue(item->value, p + 9, start);
    } else if (StartsWith(p, "<!--")) {
      if (!FindTerminator(p + 4, "-->", &start, &after)) return nullptr;
      item = new XmlNode("#COMMENT", CString(), XmlNode::Comment);
      SetValue(item->value, p + 4, start);
    } else if (StartsWith(p, "<![CDATA[")) {
      if (!FindTerminator(p + 9, "]]>", &start, &after)) return nullptr;
      item = new XmlNode("#CDATA", CString(p + 9, static_cast<int>(start - (p + 9))), XmlNode::CData);
    } else {
      return p;
    }
    *consumed = true;
    XmlNode* owner = node->parent ? node->parent : node->document;
    if (owner) owner->AddChild(item);
    else delete item;
    p = after;
    if (node->parent && node->parent->kind == XmlNode::Element) return p;
  }
}

const char* XmlParser::ParseElement(XmlNode* node, const char* p, int depth) {
  if (depth > XmlDocument::kMaxDepth) return nullptr;
  node->Clear();
  p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(m_end - p)));
  if (!p) return nullptr;
  if (m_end - p >= 2 && p[1] == '/') return p;  // an end tag: the caller's

  bool consumed = false;
  const char* q = ParseMarkup(node, p, &consumed);
  if (!q) return nullptr;
  if (consumed) {
    if (node->parent && node->parent->kind == XmlNode::Element) return q;
    p = q;
    if (p >= m_end || *p != '<') return nullptr;  // no element after the markup
  }

  const char* nameStart = p + 1;
  const char* nameEnd = nameStart;
  while (nameEnd < m_end && *nameEnd != ' ' && *nameEnd != '/' && *nameEnd != '>' && *nameEnd != '\t' &&
         *nameEnd != '\r' && *nameEnd != '\n')
    ++nameEnd;
  if (nameEnd >= m_end) return nullptr;
  if (nameEnd > nameStart) node->name = CString(nameStart, static_cast<int>(nameEnd - nameStart));

  const char* a = ParseAttributes(node, nameEnd, m_end, false);
  if (!a) return nullptr;
  if (*a == '/') {
    if (m_end - a >= 2 && a[1] == '>') return a + 2;
    Error(1, a + 1, "Element must be closed.");
    return nullptr;
  }

  p = a + 1;
  if (IsBlank(node->value)) {
    const char* e = TextEnd(p);
    SetValue(node->value, p, e);
    p = e;
  }
  while (p < m_end) {
    auto* child = new XmlNode;
    child->parent = node;
    child->document = node->document;
    const char* r = ParseElement(child, p, depth + 1);
    if (!r) {
      delete child;
      return nullptr;
    }
    if (!child->name.IsEmpty()) node->m_children.push_back(child);
    else delete child;
    p = r;

    if (m_end - p >= 2 && p[0] == '<' && p[1] == '/') {
      const char* endName = SkipWhite(p + 2, m_end);
      const char* endNameEnd = endName;
      while (endNameEnd < m_end && !IsWhite(*endNameEnd) && *endNameEnd != '>') ++endNameEnd;
      if (endNameEnd >= m_end) {
        CString text;
        text.Format("it must be closed with </%s>", node->name.GetString());
        Error(2, endName, text);
        return nullptr;
      }
      const CString closing(endName, static_cast<int>(endNameEnd - endName));
      const char* after = endNameEnd + 1;
      if (*endNameEnd != '>') {
        // "</name >": the end tag goes on to its ">".
        const char* s = SkipWhite(endNameEnd, m_end);
        if (s < m_end && *s == '>') after = s + 1;
      }
      if (closing == node->name) return EndContent(node, after);
      if (m_info->acceptMismatchedEndTags) {
        p = after;
        continue;
      }
      CString text;
      text.Format("'<%s> ... </%s>' is not wel-formed.", node->name.GetString(), closing.GetString());
      Error(3, after, text);
      return nullptr;
    }
    if (p < m_end && IsBlank(node->value) && *p != '<') {
      const char* e = TextEnd(p);
      SetValue(node->value, p, e);
      p = e;
    }
  }
  return EndContent(node, m_end);  // the end of the text closes the element
}

XmlDocument::XmlDocument() {
  kind = Document;
  document = this;
}

const char* XmlDocument::Load(const char* text, XmlParseInfo* info) {
  return Load(text, text ? std::strlen(text) : 0, info);
}

const char* XmlDocument::Load(const char* text, std::size_t length, XmlParseInfo* info) {
  if (!text) return nullptr;
  XmlParseInfo* settings = info ? info : &parseInfo;
  XmlParser parser(settings, text + length);
  auto* root = new XmlNode;
  root->parent = this;
  root->document = this;
  const char* p = parser.ParseElement(root, text, 0);
  if (!p) {
    delete root;
    return nullptr;
  }
  AddChild(root);
  bool consumed = false;
  const char* q = parser.ParseMarkup(root, p, &consumed);
  if (!q) return nullptr;
  return consumed ? q : p;
}
