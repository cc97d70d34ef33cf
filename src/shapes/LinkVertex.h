#pragma once
// Vertex links: vertices of different shapes tied together so that moving one moves the
// others, and associative dimensions tied to the two vertices they measure. A layer keeps its
// links in a CLinkVertexList; a link group is a run of consecutive links with the same key
// (the first link of the list always starts one). A positive or zero key ties vertices that
// move together; a negative key is a dimension (its first link) and the two vertices it
// measures (the next two).

#include "platform/files/Collections.h"
#include "shapes/Forward.h"

class CLinkVertex : public CObject {
  DECLARE_SERIAL(CLinkVertex)

 public:
  CLinkVertex() = default;
  CLinkVertex(LONG key, CKVShape* shape, LONG vertex) : m_nKey(key), m_pShape(shape), m_nVertex(vertex) {}
  CLinkVertex(const CLinkVertex& other);
  CLinkVertex& operator=(const CLinkVertex&) = delete;

  // Key, the shape as an object reference (any shape class), vertex. Loading makes the link
  // valid when it names a shape.
  void Serialize(CArchive& ar) override;

  LONG m_nKey = 0;
  CKVShape* m_pShape = nullptr;  // not owned; null once bound
  LONG m_nVertex = 0;            // a handle index of the shape
  bool m_bValid = false;         // the shape field holds a live shape
  // Set by binding: the number of the shape's record in the file being written.
  LONG m_nRecord = -1;
};

class CLinkVertexList : public CTypedPtrList<CObList, CLinkVertex*> {
 public:
  CLinkVertexList() : CTypedPtrList(10) {}
  // The links are the owner's: it deletes them (DeleteAll) before the list goes.
  ~CLinkVertexList() override = default;

  void DeleteAll();
  // Appends a copy of each valid link of the other list, in order.
  void AppendValidCopies(const CLinkVertexList& other);
  // The valid links of the shape take the record number in its place and stop being valid.
  void BindShape(const CKVShape* shape, LONG record);
  void ReplaceShape(const CKVShape* oldShape, CKVShape* newShape);
  // The shape's links below the vertex position go to the first shape, the rest to the second.
  void SplitShape(const CKVShape* shape, LONG position, CKVShape* first, CKVShape* second);
  // After vertices were inserted at the position: the shape's links from there on move by delta.
  void ShiftVertexIndexes(const CKVShape* shape, LONG position, LONG delta);
  // After a vertex was deleted: its links go (of any key), the shape's later ones move back.
  void RemoveVertex(const CKVShape* shape, LONG vertex, LONG delta);
  // Removes the shape's links at the vertex, of any key or of positive keys only, then purges.
  void RemoveLinksAt(const CKVShape* shape, LONG vertex, bool allKeys);
  void SwapVertexIndexes(const CKVShape* shape, LONG a, LONG b);
  // Removes the shape's links, then purges; true when a group it left held a locked shape.
  bool RemoveShape(const CKVShape* shape);
  // Removes groups of one link and negative groups of two.
  void Purge();
  // The shape tied to the shape's first link at the vertex (any vertex for -1): the first
  // shape of that link's group, or the next link's shape when that is the shape itself. A
  // link at the end of the list has no next link: CInvalidArgException.
  bool FindLinkedShape(const CKVShape* shape, LONG vertex, CKVShape** other) const;
  // The vertices of the shape's links in the group of its first link at the vertex with a key
  // of 0 or more, in list order.
  void CollectGroupVertices(CUIntArray& vertices, const CKVShape* shape, LONG vertex) const;
};

// Steps through a list's links in order and tells where each group starts.
class CLinkGroupWalk {
 public:
  explicit CLinkGroupWalk(const CLinkVertexList& list) : m_list(list), m_next(list.GetHeadPosition()) {}

  // The next link, or null after the last. The list may lose the link just given.
  CLinkVertex* Next();
  // Whether the link just given starts its group.
  bool StartsGroup() const { return m_bStarts; }
  POSITION At() const { return m_at; }
  // The first link of the current group.
  POSITION GroupStart() const { return m_groupStart; }

 private:
  const CLinkVertexList& m_list;
  POSITION m_next;
  POSITION m_at = nullptr;
  POSITION m_groupStart = nullptr;
  LONG m_nKey = 0;
  bool m_bStarts = false;
};

// The shapes already moved in one propagation, with the layer's links and the view.
class CLinkVertexContext : public CTypedPtrArray<CObArray, CKVShape*> {
 public:
  CLinkVertexContext(CLinkVertexList* links, CShapeView* view) : m_pList(links), m_pView(view) {}

  // Searched from the end, where the latest shapes are.
  bool Contains(const CKVShape* shape) const;

  CLinkVertexList* m_pList;
  CShapeView* m_pView;
};
