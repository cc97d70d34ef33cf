#include "document/Layer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "document/GroupAccess.h"
#include "document/ShapeIndex.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "resources/DocumentIds.h"
#include "platform/files/Archive.h"
#include "platform/win/Input.h"
#include "render/DrawContext.h"
#include "render/GDI.h"
#include "shapes/Edge.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "dimensions/KVDimStr.h"

IMPLEMENT_SERIAL(CLayer, CObject, VERSIONABLE_SCHEMA | 2)

bool g_bLayerSettingsOnly = false;

namespace {

constexpr INT_PTR kShapeGrowBy = 2048;
constexpr BYTE kTrue = 1;

// The objects a load has taken: open addressing over their addresses. Objects made one after
// another lie close together, and so do their slots, which keeps a long run of claims in the
// cache. The table stays with the thread for its next load, emptied.
class CClaimedSet {
 public:
  ~CClaimedSet() { std::free(m_slots); }
  // False when the object was in already.
  bool Insert(const CObject* object) {
    if ((m_count + 1) * 2 > m_size) Grow(m_size ? m_size * 2 : kFirstSlots);
    const std::size_t mask = m_size - 1;
    for (std::size_t i = Hash(object, mask);; i = (i + 1) & mask) {
      if (m_slots[i] == object) return false;
      if (!m_slots[i]) {
        m_slots[i] = object;
        ++m_count;
        return true;
      }
    }
  }
  bool Contains(const CObject* object) const {
    if (!m_size) return false;
    const std::size_t mask = m_size - 1;
    for (std::size_t i = Hash(object, mask);; i = (i + 1) & mask) {
      if (m_slots[i] == object) return true;
      if (!m_slots[i]) return false;
    }
  }
  // Room for count more.
  void Reserve(std::size_t count) {
    count += m_count;
    std::size_t size = m_size ? m_size : kFirstSlots;
    while (size < count * 2) size *= 2;
    if (size > m_size) Grow(size);
  }
  void Clear() {
    // A table much larger than its last load asked for is given back.
    if (m_size > kKeptSlots && m_count * 8 < m_size) {
      std::free(m_slots);
      m_slots = nullptr;
      m_size = 0;
    } else if (m_count) {
      std::memset(static_cast<void*>(m_slots), 0, m_size * sizeof *m_slots);
    }
    m_count = 0;
  }

 private:
  static constexpr std::size_t kFirstSlots = 1024;
  static constexpr std::size_t kKeptSlots = std::size_t(1) << 16;
  static std::size_t Hash(const void* p, std::size_t mask) {
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::size_t>((v >> 4) + (((v >> 20) * 0x9E3779B97F4A7C15ull) >> 40)) & mask;
  }
  void Grow(std::size_t size) {
    auto* slots = static_cast<const CObject**>(std::calloc(size, sizeof(const CObject*)));
    if (!slots) AfxThrowMemoryException();
    for (std::size_t j = 0; j < m_size; ++j) {
      if (!m_slots[j]) continue;
      std::size_t i = Hash(m_slots[j], size - 1);
      while (slots[i]) i = (i + 1) & (size - 1);
      slots[i] = m_slots[j];
    }
    std::free(m_slots);
    m_slots = slots;
    m_size = size;
  }
  const CObject** m_slots = nullptr;
  std::size_t m_size = 0;
  std::size_t m_count = 0;
};

thread_local CClaimedSet t_claimedSet;
thread_local CClaimedSet* t_pClaimed = nullptr;

// How many objects a stored count may have room made for ahead: a stored count is only a
// hint, and a hostile one must not make anything large up front. Each object takes two bytes
// at least, and no more than a million are made room for.
std::size_t ExpectedObjects(DWORD_PTR count, ULONGLONG bytesLeft) {
  constexpr ULONGLONG kMostReserved = ULONGLONG{1} << 20;
  return static_cast<std::size_t>(std::min({ULONGLONG{count}, bytesLeft / 2, kMostReserved}));
}

[[noreturn]] void ThrowBadIndex(const CArchive& ar) { AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName); }

// Every entry and every member of a group among them.
std::vector<CKVShape*> EntriesAndMembers(const CKVShapeArray& shapes) {
  std::vector<CKVShape*> all;
  std::vector<CKVShape*> entries(shapes.GetData(), shapes.GetData() + shapes.GetSize());
  group_access::ForEachShapeDeep(entries, [&](CKVShape* shape) { all.push_back(shape); });
  return all;
}

}  // namespace

// An enclosing scope's set serves the scopes inside it.
CLayerLoadScope::CLayerLoadScope() : m_bOutermost(t_pClaimed == nullptr) {
  if (m_bOutermost) t_pClaimed = &t_claimedSet;
}

CLayerLoadScope::~CLayerLoadScope() {
  if (!m_bOutermost) return;
  t_pClaimed->Clear();
  t_pClaimed = nullptr;
}

bool CLayerLoadScope::Claim(const CObject* object) { return t_pClaimed && t_pClaimed->Insert(object); }

void CLayerLoadScope::Expect(DWORD_PTR count, ULONGLONG bytesLeft) {
  if (t_pClaimed) t_pClaimed->Reserve(ExpectedObjects(count, bytesLeft));
}

CLayer::CLayer() { m_shapes.SetSize(0, kShapeGrowBy); }

CLayer::~CLayer() { DeleteContents(); }

void CLayer::DeleteContents() {
  // The shapes need not tell the index of their end one by one.
  m_index.Reset();
  m_links.DeleteAll();
  // Front to back, as the layer has always let them go; the array is emptied once.
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) delete m_shapes[i];
  m_shapes.RemoveAll();
}

void CLayer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bGrayed ? 1 : 0) << static_cast<BYTE>(m_bHidden ? 1 : 0);
    ar << m_strName << m_nScaleIndex << m_nGridIndex;
    if (g_bLayerSettingsOnly) return;
    m_shapes.Serialize(ar);
    m_links.Serialize(ar);
    ar << m_nReserved;
    return;
  }
  BYTE grayed = 0, hidden = 0;
  ar >> grayed >> hidden >> m_strName >> m_nScaleIndex >> m_nGridIndex;
  m_bGrayed = grayed == kTrue;
  m_bHidden = hidden == kTrue;
  if (g_bLayerSettingsOnly) return;
  DeleteContents();
  CLayerLoadScope scope;

  // Gathered apart and handed to the array at once: the array grows by a fixed step, and a
  // large drawing would be copied over and over.
  std::vector<CKVShape*> shapes;
  try {
    const DWORD_PTR count = ar.ReadCount();
    const ULONGLONG bytesLeft = ArchiveBytesLeft(ar);
    CLayerLoadScope::Expect(count, bytesLeft);
    shapes.reserve(ExpectedObjects(count, bytesLeft));
    // The index is built as the shapes come, while each is at hand.
    m_index.BeginReading(static_cast<std::size_t>(count));
    for (DWORD_PTR n = count; n > 0; --n) {
      auto* shape = static_cast<CKVShape*>(ar.ReadObject(RUNTIME_CLASS(CKVShape)));
      // A part of another shape is deleted with it: as an entry too it would go twice.
      if (!shape || shape->GetPartOwner() || !CLayerLoadScope::Claim(shape)) ThrowBadIndex(ar);
      shapes.push_back(shape);
      // A group's members and a shape's part belong to it alone; one named again elsewhere
      // is refused. Whichever was read first goes first on the way out, which frees it from
      // its owner, so nothing is deleted twice.
      bool partsFree = true;
      const auto claimParts = [&](CKVShape* s) {
        if (s != shape && (s->GetPartOwner() || !CLayerLoadScope::Claim(s))) partsFree = false;
        if (CKVShape* part = s->GetOwnedPart(); part && !CLayerLoadScope::Claim(part)) partsFree = false;
      };
      // Shapes come by the million: only a group is walked.
      if (group_access::IsGroup(shape)) {
        group_access::ForEachShapeDeep({shape}, claimParts);
      } else {
        claimParts(shape);
      }
      if (!partsFree) ThrowBadIndex(ar);
      m_index.Read(shape);
    }
  } catch (...) {
    m_index.Reset();
    for (CKVShape* shape : shapes) delete shape;
    throw;
  }
  m_shapes.SetSize(static_cast<INT_PTR>(shapes.size()));
  std::copy(shapes.begin(), shapes.end(), m_shapes.GetData());
  m_index.EndReading(m_shapes);

  const UINT schema = ar.GetObjectSchema();
  if (schema != static_cast<UINT>(-1) && schema <= 1) return;
  const DWORD_PTR links = ar.ReadCount();
  // The layer's own shapes, gathered only when there are links to check against them.
  CClaimedSet own;
  if (links > 0) {
    const std::vector<CKVShape*> all = EntriesAndMembers(m_shapes);
    own.Reserve(all.size());
    for (const CKVShape* shape : all) own.Insert(shape);
  }
  for (DWORD_PTR n = links; n > 0; --n) {
    auto* link = static_cast<CLinkVertex*>(ar.ReadObject(RUNTIME_CLASS(CLinkVertex)));
    if (!link || !CLayerLoadScope::Claim(link)) ThrowBadIndex(ar);
    m_links.AddTail(link);
    // A link moves its shape with the others: it must be one of this layer's. A shape that no
    // layer took is nobody's and goes with the refused layer.
    if (link->m_pShape && !own.Contains(link->m_pShape)) {
      if (CLayerLoadScope::Claim(link->m_pShape)) delete link->m_pShape;
      link->m_pShape = nullptr;
      ThrowBadIndex(ar);
    }
  }
  ar >> m_nReserved;
}

bool CLayer::Draw(CDrawContext& dc, bool ignoreGrayed, bool skipText, CKVShape* skip) {
  if (m_bHidden) return false;
  dc.m_bGrayed = m_bGrayed && !ignoreGrayed;
  const CKVShapeArray& shapes = m_shapes;
  // Ctrl+Break is asked before every shape drawn; the window system is asked at most every
  // few milliseconds.
  const CAsyncKeyPollScope polling;
  // The shapes' text calls may reach the device together (one painter for the whole layer).
  const CGDITextBatch batch(dc.m_pDC);
  const auto drawOne = [&](CKVShape* shape) {
    if ((::GetAsyncKeyState(VK_CONTROL) & 0x8000) && (::GetAsyncKeyState(VK_CANCEL) & 0x8000)) return false;
    if (shape == skip || (skipText && shape->IsKindOf(RUNTIME_CLASS(CKVText)))) return true;
    if (dc.RectVisible(shape->GetDrawnBounds())) shape->Draw(&dc);
    return true;
  };
  LongRect area;
  if (!dc.GetVisibleArea(area) || m_index.Covers(shapes, area)) {
    for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i)
      if (!drawOne(shapes[i])) return true;
    return false;
  }
  std::vector<std::uint32_t> candidates;
  m_index.Query(shapes, area, candidates);
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if (!drawOne(shapes[*it])) return true;
  return false;
}

int CLayer::GetShapeCount(bool deep) const {
  if (!deep) return static_cast<int>(m_shapes.GetSize());
  int count = 0;
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) count += m_shapes[i]->CountShapes();
  return count;
}

void CLayer::GetExtent(LongRect& out, bool withoutPen) const {
  out = LongRect(Fixed(0), Fixed(0), Fixed(-1), Fixed(-1));
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) {
    const CKVShape* shape = m_shapes[i];
    LongRect extent = shape->CalcExtent();
    if (!withoutPen) shape->InflateByPenWidth(extent);
    if (i == 0)
      out = extent;
    else
      out.Union(extent);
  }
}

bool CLayer::ContainsShape(const CKVShape* shape) {
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) {
    CKVShape* entry = m_shapes[i];
    if (entry == shape) return true;
    if (group_access::IsGroup(entry) && group_access::UpdateIfContains(entry, shape)) return true;
  }
  return false;
}

int CLayer::FindShape(const CKVShape* shape) const {
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i)
    if (m_shapes[i] == shape) return static_cast<int>(i);
  return -1;
}

bool CLayer::ReplaceShape(CKVShape* oldShape, CKVShape* replacement) {
  const int at = FindShape(oldShape);
  if (at < 0) return false;
  m_shapes.InsertAt(at + 1, replacement);
  oldShape->RemoveLinks(&m_links);
  m_shapes.RemoveAt(at);
  delete oldShape;
  return true;
}

bool CLayer::ReplaceShapeWithList(CKVShape* oldShape, const CObList& shapes) {
  const int at = FindShape(oldShape);
  if (at < 0) return false;
  INT_PTR next = at + 1;
  for (POSITION pos = shapes.GetHeadPosition(); pos;)
    m_shapes.InsertAt(next++, static_cast<CKVShape*>(shapes.GetNext(pos)));
  oldShape->RemoveLinks(&m_links);
  m_shapes.RemoveAt(at);
  delete oldShape;
  return true;
}

CKVShape* CLayer::FindShapeAt(POINT devicePoint, const CMapper* mapper, bool skipText, bool intoGroups,
                              CKVShape* startAfter) {
  const CKVShapeArray& shapes = m_shapes;
  const INT_PTR count = shapes.GetSize();
  INT_PTR first = 0;
  bool skipFirst = false;
  if (count > 1 && startAfter) {
    // The index knows where its entries stand; a shape it does not know is looked for.
    const std::ptrdiff_t known = m_index.PositionOf(shapes, startAfter);
    const int at = known >= 0 ? static_cast<int>(known) : FindShape(startAfter);
    if (at < 0) return nullptr;
    // Every shape but the starting one, from the one behind it round to the one before.
    first = (at + 1) % count;
    skipFirst = true;
  }
  const auto hits = [&](CKVShape* shape) -> CKVShape* {
    if (intoGroups && group_access::IsGroup(shape)) return group_access::FindMemberAt(shape, devicePoint, mapper);
    if (shape->HitTest(devicePoint, mapper) && !(skipText && shape->IsKindOf(RUNTIME_CLASS(CKVText)))) return shape;
    return nullptr;
  };
  // Only shapes whose drawn bounds reach the click's area can be hit; they are tested in the
  // order of a walk from the first.
  std::vector<std::uint32_t> candidates;
  m_index.Query(shapes, PickArea(devicePoint, mapper), candidates);
  const auto split = std::lower_bound(candidates.begin(), candidates.end(), static_cast<std::uint32_t>(first));
  const INT_PTR last = skipFirst ? (first + count - 1) % count : -1;  // the starting shape
  for (auto it = split; it != candidates.end(); ++it)
    if (static_cast<INT_PTR>(*it) != last)
      if (CKVShape* found = hits(shapes[*it])) return found;
  for (auto it = candidates.begin(); it != split; ++it)
    if (static_cast<INT_PTR>(*it) != last)
      if (CKVShape* found = hits(shapes[*it])) return found;
  return nullptr;
}

void CLayer::FindShapesNear(const LongRect& area, std::vector<CKVShape*>& shapes) {
  const CKVShapeArray& entries = m_shapes;
  std::vector<std::uint32_t> candidates;
  m_index.Query(entries, area, candidates);
  shapes.clear();
  shapes.reserve(candidates.size());
  for (std::uint32_t at : candidates) shapes.push_back(entries[at]);
}

CKVShape* CLayer::FindShapeWithEdge(const CEdge& edge, int* firstIndex, int* secondIndex) {
  // An edge matches only one with the same ends, both among the shape's points: only the
  // shapes whose drawn bounds reach both ends are asked, front first as a walk would.
  LongRect ends(edge.m_ptStart.x, edge.m_ptStart.y, edge.m_ptStart.x, edge.m_ptStart.y);
  ends.Include(edge.m_ptEnd);
  std::vector<std::uint32_t> candidates;
  m_index.Query(m_shapes, ends, candidates);
  int first = -1, second = -1;
  for (std::uint32_t i : candidates) {
    if (CKVShape* found = m_shapes[i]->FindMatchingEdge(&edge, first, second)) {
      if (firstIndex) *firstIndex = first;
      if (secondIndex) *secondIndex = second;
      return found;
    }
  }
  return nullptr;
}

void CLayer::SortByLayerOrder(CObList& shapes, bool dropLocked) const {
  std::unordered_set<const CObject*> listed;
  for (POSITION pos = shapes.GetHeadPosition(); pos;) listed.insert(shapes.GetNext(pos));
  shapes.RemoveAll();
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) {
    CKVShape* shape = m_shapes[i];
    if (!listed.erase(shape)) continue;
    if (dropLocked && shape->IsLocked()) continue;
    shapes.AddTail(shape);
  }
}

POSITION CLayer::FindFirstListed(const CObList& shapes) const {
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i)
    if (POSITION pos = shapes.Find(m_shapes[i])) return pos;
  return nullptr;
}

void CLayer::UpdateMeasureLabels(CShapeView* view) {
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) m_shapes[i]->UpdateMeasureLabel(view);
}

void CLayer::ResolvePaletteColours(CRenderDocument* doc) {
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) {
    CKVShape* shape = m_shapes[i];
    if (!shape->IsKindOf(RUNTIME_CLASS(CKVDimStr))) shape->ResolvePaletteColours(doc, true);
  }
}

bool CLayer::ChangeScale(int newIndex, CVellaraDoc* doc) {
  return Rescale(newIndex, doc, doc->GetScale(m_nScaleIndex), doc->GetScale(newIndex), 0);
}

namespace {

// num/den reduced; a pair beyond 32 bits keeps its value at the precision that fits.
LongRatio ReducedRatio(std::int64_t num, std::int64_t den) {
  if (const std::int64_t g = std::gcd(num, den); g > 1) num /= g, den /= g;
  while (num > INT32_MAX || den > INT32_MAX || num < -INT32_MAX || den < -INT32_MAX) num /= 2, den /= 2;
  return {static_cast<LONG>(num), static_cast<LONG>(den)};
}

// v x num / den when it stays within the coordinates.
bool ScaledCoordinate(Fixed v, const LongRatio& r, Fixed& out) {
  const std::int64_t product = static_cast<std::int64_t>(v.Raw()) * r.numerator / r.denominator;
  if (product > INT32_MAX || product < INT32_MIN) return false;
  out = Fixed::FromRaw(static_cast<std::int32_t>(product));
  return true;
}

}  // namespace

bool CLayer::Rescale(int newIndex, CVellaraDoc* doc, const LongRatio& oldScale, const LongRatio& newScale,
                     double unitFactor) {
  const LongRatio factor =
      ReducedRatio(static_cast<std::int64_t>(oldScale.denominator) * newScale.numerator,
                   static_cast<std::int64_t>(newScale.denominator) * oldScale.numerator);
  if (factor.denominator == 0) return false;
  if (factor.numerator > factor.denominator) {
    LongRect extent;
    GetExtent(extent, true);
    // Every side, not only the bottom-right corner: a shape far up or left overflows too.
    LongRect scaled;
    if (!ScaledCoordinate(extent.left, factor, scaled.left) || !ScaledCoordinate(extent.top, factor, scaled.top) ||
        !ScaledCoordinate(extent.right, factor, scaled.right) ||
        !ScaledCoordinate(extent.bottom, factor, scaled.bottom)) {
      return false;
    }
    if (!doc->IsWithinMaxDrawingSize(LongPoint{scaled.right, scaled.bottom})) return false;
  }
  const bool ask = factor.numerator != factor.denominator || (unitFactor != 0 && unitFactor != 1);
  int textAnswer = 0;  // asked at the first text shape
  for (INT_PTR i = 0; i < m_shapes.GetSize(); ++i) {
    CKVShape* shape = m_shapes[i];
    if (shape->IsKindOf(RUNTIME_CLASS(CKVText)) && ask) {
      if (textAnswer == 0) textAnswer = AfxMessageBox(IDS_SCALE_TEXT_QUESTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      if (textAnswer != IDYES) continue;
    }
    shape->Scale(factor, unitFactor);
  }
  if (unitFactor != 0 && m_nGridIndex != 0) m_nGridIndex = 3;
  m_nScaleIndex = newIndex;
  return true;
}
