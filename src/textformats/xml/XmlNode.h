#pragma once
// A small XML document model: a tree of nodes parsed from a text (see XmlDocument), navigated
// by name and index, changed in place and written back as text. Texts are byte strings of the
// program code page; nothing is converted.

#include <cstdint>
#include <vector>

#include "platform/files/Collections.h"
#include "platform/base/String.h"
#include "textformats/xml/XmlEntityTable.h"

class XmlDocument;
class XmlNode;

struct XmlWriteOptions {
  bool indent = true;  // every node on a new line ("\r\n"), one tab per level
  bool encodeEntities = true;
  char quote = '"';  // around attribute values
  const XmlEntityTable* entities = &XmlEntityTable::Default();
  int depth = 0;  // the indentation level to start at
};

// The program-wide options the writers pass: indenting, entities encoded, double quotes.
const XmlWriteOptions& XmlDefaultWriteOptions();

class XmlAttribute {
 public:
  XmlAttribute() = default;
  XmlAttribute(const CString& attributeName, const CString& attributeValue)
      : name(attributeName), value(attributeValue) {}

  CString name;
  CString value;
  XmlNode* owner = nullptr;
};

class XmlNode {
 public:
  enum Kind { Element = 0, ProcessingInstruction = 1, Comment = 2, CData = 3, Document = 4 };

  XmlNode() = default;
  XmlNode(const CString& nodeName, const CString& nodeValue, int nodeKind = Element)
      : name(nodeName), value(nodeValue), kind(nodeKind) {}
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  // Deletes all children and attributes.
  void Clear();
  // Takes ownership; sets the node's parent and (through its subtree) its document.
  XmlNode* AddChild(XmlNode* child);
  XmlNode* AddChild(const CString& childName, const CString& childValue);
  XmlAttribute* AddAttribute(XmlAttribute* attribute);
  XmlAttribute* AddAttribute(const CString& attributeName, const CString& attributeValue);
  XmlNode* AddChildCopy(const XmlNode& other);
  // Becomes a deep copy of other (name, value, kind, document, attributes, children); its own
  // parent stays.
  void CopyFrom(const XmlNode& other);
  // Deletes the child; false when it is not a child of this node.
  bool RemoveChild(XmlNode* child);
  // Takes the child out without deleting it; null when it is not a child.
  XmlNode* DetachChild(XmlNode* child);
  bool RemoveAttribute(XmlAttribute* attribute);
  XmlAttribute* DetachAttribute(XmlAttribute* attribute);

  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  XmlNode* GetChild(int index) const;
  int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
  XmlAttribute* GetAttribute(int index) const;
  XmlAttribute* FindAttribute(const CString& attributeName) const;
  const CString* GetAttributeValue(const CString& attributeName) const;
  XmlNode* FindChild(const CString& childName) const;
  int FindChildIndex(const CString& childName, const CString& childValue) const;
  XmlNode* FindChildByValue(const CString& childName, const CString& childValue) const;
  std::vector<XmlNode*> FindChildren(const CString& childName) const;
  std::vector<XmlAttribute*> FindAttributes(const CString& attributeName) const;
  // Null when there is no such child.
  const CString* GetChildValue(const CString& childName) const;
  CString GetChildText(const CString& childName, const XmlWriteOptions& options) const;
  // Inner text: of an element its children's inner texts, then its own value.
  CString GetText(const XmlWriteOptions& options) const;
  // Depth first, a node before its descendants.
  XmlNode* FindDescendant(const CString& descendantName) const;
  XmlNode* GetFirstElement() const;

  CString ToText(const XmlWriteOptions& options) const;

  // Print-ticket access, on a ticket "dict".
  XmlNode* FindTicketValue(const CString& key) const;
  bool GetTicketInteger(std::int32_t& out, const CString& key) const;
  bool GetTicketReal(double& out, const CString& key) const;
  bool GetTicketString(CString& out, const CString& key) const;
  // Appends the number of every child's value text.
  bool GetRealArray(CArray<double>& out) const;

  CString name;
  CString value;
  XmlNode* parent = nullptr;
  int kind = Element;
  XmlDocument* document = nullptr;

 private:
  friend class XmlParser;
  void Write(std::string& out, XmlWriteOptions& options) const;
  void SetDocument(XmlDocument* doc);

  std::vector<XmlNode*> m_children;          // owned
  std::vector<XmlAttribute*> m_attributes;   // owned
};
