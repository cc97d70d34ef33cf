// The Link entries: the vertex links of each layer, bound to the record numbers of the shapes
// as they were written, in groups of a 24-byte header and 12-byte member records.

#include <vector>

#include "fileformats/BigEndian.h"
#include "fileformats/ResourceBlock.h"
#include "platform/base/Exception.h"
#include "shapes/LinkVertex.h"

using bigendian::Put16;
using bigendian::Put32;

namespace {

constexpr SHORT kFirstLinkId = 256;
enum : DWORD { kindLinked = 0, kindSplit = 2, kindDimension = 4 };

class LinkGroups {
 public:
  explicit LinkGroups(std::vector<std::vector<BYTE>>& entries) : m_entries(entries) {}

  void Open(DWORD kind) {
    Close();
    m_open.insert(m_open.end(), {'K', 'V', '4', '0'});
    Put16(m_open, 944);
    Put16(m_open, 0);
    m_open.insert(m_open.end(), 12, 0);
    Put32(m_open, kind);
  }
  void Member(LONG record, LONG vertex, DWORD flag) {
    Put32(m_open, static_cast<DWORD>(record));
    Put32(m_open, static_cast<DWORD>(vertex));
    Put32(m_open, flag);
  }
  void Close() {
    if (!m_open.empty()) m_entries.push_back(std::move(m_open));
    m_open.clear();
  }

 private:
  std::vector<std::vector<BYTE>>& m_entries;
  std::vector<BYTE> m_open;
};

}  // namespace

void BuildLinkEntries(CLinkVertexList& links, std::vector<std::vector<BYTE>>& entries) {
  // Links still valid belong to shapes that were not written: they go.
  std::vector<CLinkVertex*> kept;
  while (!links.IsEmpty()) {
    CLinkVertex* link = links.RemoveHead();
    if (link->m_bValid) delete link;
    else kept.push_back(link);
  }
  LinkGroups groups(entries);
  const auto sameKey = [&](std::size_t at, LONG key) { return at < kept.size() && kept[at]->m_nKey == key; };
  for (std::size_t i = 0; i < kept.size();) {
    const CLinkVertex& t = *kept[i];
    const LONG key = t.m_nKey;
    if (i == 0 || kept[i - 1]->m_nKey != key) {
      groups.Close();
      if (key < 0) {
        // A dimension (t) joined to two vertices (d and v); a group without both is dropped.
        if (sameKey(i + 1, key) && sameKey(i + 2, key)) {
          const CLinkVertex& d = *kept[i + 1];
          const CLinkVertex& v = *kept[i + 2];
          groups.Open(kindLinked);
          groups.Member(d.m_nRecord, d.m_nVertex, 0);
          groups.Member(t.m_nRecord, t.m_nVertex, 1);
          groups.Open(kindLinked);
          groups.Member(v.m_nRecord, v.m_nVertex, 0);
          groups.Member(t.m_nRecord, t.m_nVertex, 1);
          groups.Open(kindDimension);
          groups.Member(t.m_nRecord, t.m_nVertex, 0);
          groups.Member(v.m_nRecord, v.m_nVertex, 1);
          groups.Member(d.m_nRecord, d.m_nVertex, 1);
          groups.Member(t.m_nRecord, t.m_nVertex, 1);
          groups.Close();
        }
        while (sameKey(i, key)) ++i;
        continue;
      }
      if (t.m_nVertex == -3 && sameKey(i + 1, key)) {
        // Three vertices of t tied to d, and d leading a group of its own.
        const CLinkVertex& d = *kept[i + 1];
        for (LONG vertex : {2, 1, 0}) {
          groups.Open(kindLinked);
          groups.Member(t.m_nRecord, vertex, 0);
          groups.Member(d.m_nRecord, 0, 1);
        }
        groups.Open(kindSplit);
        groups.Member(d.m_nRecord, 0, 0);
        i += 2;
        continue;
      }
      groups.Open(kindLinked);
    }
    if (t.m_nVertex < 0) groups.Member(t.m_nRecord, 0, 1);
    else groups.Member(t.m_nRecord, t.m_nVertex, 0);
    ++i;
  }
  groups.Close();
  for (CLinkVertex* link : kept) delete link;
}

void WriteLinkEntries(CFile& file, DWORD& blockSize, const std::vector<std::vector<BYTE>>& entries) {
  if (entries.size() > static_cast<std::size_t>(0x7FFF - kFirstLinkId + 1)) AfxThrowInvalidArgException();
  SHORT id = kFirstLinkId;
  for (const std::vector<BYTE>& data : entries)
    WriteResourceEntry(file, blockSize, data.data(), static_cast<DWORD>(data.size()), ResourceType("Link"), id++);
}
