// Vertex links: the link record, the layer's list with its maintenance operations and the
// moved shapes of one propagation.

#include "shapes/LinkVertex.h"

#include <vector>

#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "shapes/KVShape.h"

IMPLEMENT_SERIAL(CLinkVertex, CObject, 1)

CLinkVertex::CLinkVertex(const CLinkVertex& other)
    : CObject(),
      m_nKey(other.m_nKey),
      m_pShape(other.m_pShape),
      m_nVertex(other.m_nVertex),
      m_bValid(other.m_bValid),
      m_nRecord(other.m_nRecord) {}

void CLinkVertex::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nKey << static_cast<const CObject*>(m_pShape) << m_nVertex;
    return;
  }
  ar >> m_nKey >> m_pShape >> m_nVertex;
  m_bValid = m_pShape != nullptr;
}

CLinkVertex* CLinkGroupWalk::Next() {
  if (!m_next) return nullptr;
  m_at = m_next;
  CLinkVertex* link = m_list.GetNext(m_next);
  // The first link starts a group whatever its key.
  m_bStarts = m_groupStart == nullptr || link->m_nKey != m_nKey;
  if (m_bStarts) m_groupStart = m_at;
  m_nKey = link->m_nKey;
  return link;
}

namespace {

template <class F>
void ForLinksOf(CLinkVertexList& list, const CKVShape* shape, F&& f) {
  for (POSITION p = list.GetHeadPosition(); p;) {
    CLinkVertex* link = list.GetNext(p);
    if (link->m_pShape == shape) f(*link);
  }
}

}  // namespace

void CLinkVertexList::DeleteAll() {
  while (!IsEmpty()) delete RemoveHead();
}

void CLinkVertexList::AppendValidCopies(const CLinkVertexList& other) {
  for (POSITION p = other.GetHeadPosition(); p;) {
    const CLinkVertex* link = other.GetNext(p);
    if (link->m_bValid) AddTail(new CLinkVertex(*link));
  }
}

void CLinkVertexList::BindShape(const CKVShape* shape, LONG record) {
  ForLinksOf(*this, shape, [&](CLinkVertex& link) {
    if (!link.m_bValid) return;
    link.m_nRecord = record;
    link.m_pShape = nullptr;
    link.m_bValid = false;
  });
}

void CLinkVertexList::ReplaceShape(const CKVShape* oldShape, CKVShape* newShape) {
  ForLinksOf(*this, oldShape, [&](CLinkVertex& link) { link.m_pShape = newShape; });
}

void CLinkVertexList::SplitShape(const CKVShape* shape, LONG position, CKVShape* first, CKVShape* second) {
  ForLinksOf(*this, shape, [&](CLinkVertex& link) { link.m_pShape = link.m_nVertex < position ? first : second; });
}

void CLinkVertexList::ShiftVertexIndexes(const CKVShape* shape, LONG position, LONG delta) {
  ForLinksOf(*this, shape, [&](CLinkVertex& link) {
    if (link.m_nVertex >= position) link.m_nVertex += delta;
  });
}

void CLinkVertexList::RemoveVertex(const CKVShape* shape, LONG vertex, LONG delta) {
  RemoveLinksAt(shape, vertex, true);
  ForLinksOf(*this, shape, [&](CLinkVertex& link) {
    if (link.m_nVertex >= vertex) link.m_nVertex -= delta;
  });
}

void CLinkVertexList::RemoveLinksAt(const CKVShape* shape, LONG vertex, bool allKeys) {
  for (POSITION p = GetHeadPosition(); p;) {
    const POSITION at = p;
    CLinkVertex* link = GetNext(p);
    if (link->m_pShape == shape && link->m_nVertex == vertex && (allKeys || link->m_nKey > 0)) {
      RemoveAt(at);
      delete link;
    }
  }
  Purge();
}

void CLinkVertexList::SwapVertexIndexes(const CKVShape* shape, LONG a, LONG b) {
  ForLinksOf(*this, shape, [&](CLinkVertex& link) {
    if (link.m_nVertex == a)
      link.m_nVertex = b;
    else if (link.m_nVertex == b)
      link.m_nVertex = a;
  });
}

bool CLinkVertexList::RemoveShape(const CKVShape* shape) {
  bool tiedToLocked = false;
  bool removed = false;
  bool locked = false;
  CLinkGroupWalk walk(*this);
  while (CLinkVertex* link = walk.Next()) {
    if (walk.StartsGroup()) removed = locked = false;
    if (link->m_pShape == shape) {
      RemoveAt(walk.At());
      delete link;
      removed = true;
    } else if (link->m_pShape && link->m_pShape->IsLocked()) {
      locked = true;
    }
    if (removed && locked) tiedToLocked = true;
  }
  Purge();
  return tiedToLocked;
}

void CLinkVertexList::Purge() {
  // The groups as they stand before any goes: a group removed does not join its neighbours.
  struct Group {
    POSITION start;
    INT_PTR count;
    LONG key;
  };
  std::vector<Group> groups;
  CLinkGroupWalk walk(*this);
  while (const CLinkVertex* link = walk.Next()) {
    if (walk.StartsGroup()) groups.push_back({walk.At(), 0, link->m_nKey});
    ++groups.back().count;
  }
  for (const Group& group : groups) {
    if (group.count != 1 && !(group.key < 0 && group.count == 2)) continue;
    POSITION p = group.start;
    for (INT_PTR i = 0; i < group.count; ++i) {
      const POSITION at = p;
      delete GetNext(p);
      RemoveAt(at);
    }
  }
}

bool CLinkVertexList::FindLinkedShape(const CKVShape* shape, LONG vertex, CKVShape** other) const {
  CKVShape* groupFirst = nullptr;
  CLinkGroupWalk walk(*this);
  while (const CLinkVertex* link = walk.Next()) {
    if (walk.StartsGroup()) groupFirst = link->m_pShape;
    if (link->m_pShape != shape || (vertex != -1 && link->m_nVertex != vertex)) continue;
    if (other) {
      if (groupFirst != shape) {
        *other = groupFirst;
      } else {
        POSITION next = walk.At();
        GetNext(next);
        *other = GetAt(next)->m_pShape;  // past the end: CInvalidArgException
      }
    }
    return true;
  }
  return false;
}

void CLinkVertexList::CollectGroupVertices(CUIntArray& vertices, const CKVShape* shape, LONG vertex) const {
  CLinkGroupWalk walk(*this);
  while (const CLinkVertex* link = walk.Next()) {
    if (link->m_pShape != shape || link->m_nVertex != vertex || link->m_nKey < 0) continue;
    for (POSITION p = walk.GroupStart(); p;) {
      const CLinkVertex* member = GetNext(p);
      if (member->m_nKey != link->m_nKey) break;
      if (member->m_pShape == shape) vertices.Add(static_cast<UINT>(member->m_nVertex));
    }
    return;
  }
}

bool CLinkVertexContext::Contains(const CKVShape* shape) const {
  for (INT_PTR i = GetSize() - 1; i >= 0; --i)
    if (GetAt(i) == shape) return true;
  return false;
}
