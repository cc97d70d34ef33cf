#include "textformats/xml/XmlNode.h"

#include <algorithm>
#include <memory>

#include "textformats/xml/XmlDocument.h"

const XmlWriteOptions& XmlDefaultWriteOptions() {
  static const XmlWriteOptions options;
  return options;
}

XmlNode::~XmlNode() { Clear(); }

void XmlNode::Clear() {
  for (XmlNode* child : m_children) delete child;
  m_children.clear();
  for (XmlAttribute* attribute : m_attributes) delete attribute;
  m_attributes.clear();
}

void XmlNode::SetDocument(XmlDocument* doc) {
  document = doc;
  for (XmlNode* child : m_children) child->SetDocument(doc);
}

XmlNode* XmlNode::AddChild(XmlNode* child) {
  if (!child || child == this) return nullptr;
  child->parent = this;
  child->SetDocument(document);
  m_children.push_back(child);
  return child;
}

XmlNode* XmlNode::AddChild(const CString& childName, const CString& childValue) {
  return AddChild(new XmlNode(childName, childValue));
}

XmlAttribute* XmlNode::AddAttribute(XmlAttribute* attribute) {
  if (!attribute) return nullptr;
  attribute->owner = this;
  m_attributes.push_back(attribute);
  return attribute;
}

XmlAttribute* XmlNode::AddAttribute(const CString& attributeName, const CString& attributeValue) {
  return AddAttribute(new XmlAttribute(attributeName, attributeValue));
}

namespace {

// A deep copy that does not yet belong anywhere.
std::unique_ptr<XmlNode> Copy(const XmlNode& other) {
  auto copy = std::make_unique<XmlNode>(other.name, other.value, other.kind);
  copy->document = other.document;
  for (int i = 0; i < other.GetAttributeCount(); ++i) {
    const XmlAttribute* a = other.GetAttribute(i);
    copy->AddAttribute(a->name, a->value);
  }
  for (int i = 0; i < other.GetChildCount(); ++i) {
    copy->AddChild(Copy(*other.GetChild(i)).release());
  }
  return copy;
}

}  // namespace

XmlNode* XmlNode::AddChildCopy(const XmlNode& other) {
  std::unique_ptr<XmlNode> copy = Copy(other);
  return AddChild(copy.release());
}

void XmlNode::CopyFrom(const XmlNode& other) {
  if (&other == this) return;
  // Copied aside first: other may be an ancestor or a descendant of this node.
  std::unique_ptr<XmlNode> copy = Copy(other);
  Clear();
  name = copy->name;
  value = copy->value;
  kind = copy->kind;
  document = copy->document;
  m_attributes.swap(copy->m_attributes);
  for (XmlAttribute* a : m_attributes) a->owner = this;
  m_children.swap(copy->m_children);
  for (XmlNode* c : m_children) c->parent = this;
}

bool XmlNode::RemoveChild(XmlNode* child) {
  XmlNode* detached = DetachChild(child);
  delete detached;
  return detached != nullptr;
}

XmlNode* XmlNode::DetachChild(XmlNode* child) {
  const auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return nullptr;
  m_children.erase(it);
  child->parent = nullptr;
  return child;
}

bool XmlNode::RemoveAttribute(XmlAttribute* attribute) {
  XmlAttribute* detached = DetachAttribute(attribute);
  delete detached;
  return detached != nullptr;
}

XmlAttribute* XmlNode::DetachAttribute(XmlAttribute* attribute) {
  const auto it = std::find(m_attributes.begin(), m_attributes.end(), attribute);
  if (it == m_attributes.end()) return nullptr;
  m_attributes.erase(it);
  attribute->owner = nullptr;
  return attribute;
}

XmlNode* XmlNode::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

XmlAttribute* XmlNode::GetAttribute(int index) const {
  if (index < 0 || index >= GetAttributeCount()) return nullptr;
  return m_attributes[static_cast<size_t>(index)];
}

XmlAttribute* XmlNode::FindAttribute(const CString& attributeName) const {
  for (XmlAttribute* a : m_attributes)
    if (a->name == attributeName) return a;
  return nullptr;
}

const CString* XmlNode::GetAttributeValue(const CString& attributeName) const {
  const XmlAttribute* a = FindAttribute(attributeName);
  return a ? &a->value : nullptr;
}

XmlNode* XmlNode::FindChild(const CString& childName) const {
  for (XmlNode* c : m_children)
    if (c->name == childName) return c;
  return nullptr;
}

int XmlNode::FindChildIndex(const CString& childName, const CString& childValue) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i]->name == childName && m_children[i]->value == childValue) return static_cast<int>(i);
  return -1;
}

XmlNode* XmlNode::FindChildByValue(const CString& childName, const CString& childValue) const {
  return GetChild(FindChildIndex(childName, childValue));
}

std::vector<XmlNode*> XmlNode::FindChildren(const CString& childName) const {
  std::vector<XmlNode*> found;
  for (XmlNode* c : m_children)
    if (c->name == childName) found.push_back(c);
  return found;
}

std::vector<XmlAttribute*> XmlNode::FindAttributes(const CString& attributeName) const {
  std::vector<XmlAttribute*> found;
  for (XmlAttribute* a : m_attributes)
    if (a->name == attributeName) found.push_back(a);
  return found;
}

const CString* XmlNode::GetChildValue(const CString& childName) const {
  const XmlNode* c = FindChild(childName);
  return c ? &c->value : nullptr;
}

CString XmlNode::GetChildText(const CString& childName, const XmlWriteOptions& options) const {
  const XmlNode* c = FindChild(childName);
  return c ? c->GetText(options) : CString();
}

CString XmlNode::GetText(const XmlWriteOptions& options) const {
  switch (kind) {
    case Element: {
      CString text;
      for (const XmlNode* c : m_children) text += c->GetText(options);
      if (options.encodeEntities && options.entities) text += options.entities->Encode(value);
      else text += value;
      return text;
    }
    case CData:
      return value;
    case Document: {
      CString text;
      for (const XmlNode* c : m_children) text += c->GetText(options);
      return text;
    }
    default:
      return CString();
  }
}

XmlNode* XmlNode::FindDescendant(const CString& descendantName) const {
  for (XmlNode* c : m_children) {
    if (c->name == descendantName) return c;
    if (XmlNode* found = c->FindDescendant(descendantName)) return found;
  }
  return nullptr;
}

XmlNode* XmlNode::GetFirstElement() const {
  for (XmlNode* c : m_children)
    if (c->kind == Element) return c;
  return nullptr;
}

CString XmlNode::ToText(const XmlWriteOptions& options) const {
  XmlWriteOptions working = options;
  std::string out;
  Write(out, working);
  return CString(std::move(out));
}

namespace {

void NewLine(std::string& out, int depth) {
  out += "\r\n";
  if (depth > 0) out.append(static_cast<size_t>(depth), '\t');
}

void Encoded(std::string& out, const CString& text, const XmlWriteOptions& options) {
  if (options.encodeEntities && options.entities) out += options.entities->Encode(text).str();
  else out += text.str();
}

}  // namespace

void XmlNode::Write(std::string& out, XmlWriteOptions& options) const {
  // Strict readers refuse a text with anything before its XML declaration.
  const bool declarationFirst = kind == Document && !m_children.empty() &&
                                m_children.front()->kind == ProcessingInstruction &&
                                m_children.front()->name == "xml";
  if (options.indent && !declarationFirst) NewLine(out, options.depth);
  auto attributes = [&] {
    if (!m_attributes.empty()) out += ' ';
    for (const XmlAttribute* a : m_attributes) {
      out += a->name.str();
      out += '=';
      out += options.quote;
      Encoded(out, a->value, options);
      out += options.quote;
      out += ' ';
    }
  };
  switch (kind) {
    case Document:
      for (const XmlNode* c : m_children) {
        if (c == m_children.front() && declarationFirst) {
          XmlWriteOptions unbroken = options;
          unbroken.indent = false;
          c->Write(out, unbroken);
        } else {
          c->Write(out, options);
        }
      }
      break;
    case ProcessingInstruction:
      out += "<?";
      out += name.str();
      attributes();
      out += "?>";
      break;
    case Comment:
      out += "<!--";
      out += value.str();
      out += "-->";
      break;
    case CData:
      out += "<![CDATA[";
      out += value.str();
      out += "]]>";
      break;
    default: {
      out += '<';
      out += name.str();
      attributes();
      if (m_children.empty() && value.IsEmpty()) {
        out += "/>";
        break;
      }
      out += '>';
      const bool nested = options.indent && !m_children.empty();
      if (nested) ++options.depth;
      for (const XmlNode* c : m_children) c->Write(out, options);
      if (!value.IsEmpty()) {
        if (nested) NewLine(out, options.depth);
        Encoded(out, value, options);
      }
      if (nested) NewLine(out, options.depth - 1);
      out += "</";
      out += name.str();
      out += '>';
      if (nested) --options.depth;
      break;
    }
  }
}
