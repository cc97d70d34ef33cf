#pragma once
// CLayer: one named layer of a drawing with its settings (scale, grid, hidden and grayed),
// its shapes front to back and the vertex links between them. The layer owns both; a group
// owns its members, which are no entries of the layer.
//
// Stored form: grayed and hidden bytes (only 1 is true), the name, the scale and grid
// indexes, the shapes as an object array, the links as an object list and a reserved int32.
// A layer of schema 1 has neither links nor the reserved value. While g_bLayerSettingsOnly
// is set, only the settings up to the grid index are written or read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/ShapeIndex.h"
#include "geometry/Fixed.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "shapes/Forward.h"
#include "shapes/LinkVertex.h"
#include "shapes/ShapeArray.h"

class CVellaraDoc;

// Set while the document's layer setup is stored or read without shapes.
extern bool g_bLayerSettingsOnly;

// Sets g_bLayerSettingsOnly for the length of a scope, whatever leaves it.
class CLayerSettingsOnlyScope {
 public:
  CLayerSettingsOnlyScope() : m_bPrevious(g_bLayerSettingsOnly) { g_bLayerSettingsOnly = true; }
  ~CLayerSettingsOnlyScope() { g_bLayerSettingsOnly = m_bPrevious; }
  CLayerSettingsOnlyScope(const CLayerSettingsOnlyScope&) = delete;
  CLayerSettingsOnlyScope& operator=(const CLayerSettingsOnlyScope&) = delete;

 private:
  bool m_bPrevious;
};

// While one is alive, every layer read on this thread claims the shapes and links it takes:
// a stream may name one object in two places, and two owners would delete it twice. The
// document opens one around all its layers; a layer read alone opens its own.
class CLayerLoadScope {
 public:
  CLayerLoadScope();
  ~CLayerLoadScope();
  CLayerLoadScope(const CLayerLoadScope&) = delete;
  CLayerLoadScope& operator=(const CLayerLoadScope&) = delete;

  // False when a layer of this load has taken the object already.
  static bool Claim(const CObject* object);
  // Room for the shapes a layer says it holds, as far as the bytes left in its stream can
  // hold them (each takes two at least) and at most a million ahead.
  static void Expect(DWORD_PTR count, ULONGLONG bytesLeft);

 private:
  bool m_bOutermost;
};

class CLayer : public CObject {
  DECLARE_SERIAL(CLayer)

 public:
  CLayer();
  ~CLayer() override;

  // Reading refuses (badIndex) a missing shape or link, one named twice and a link to a shape
  // that is not the layer's.
  void Serialize(CArchive& ar) override;
  // Deletes the links, then the shapes.
  void DeleteContents();

  // Draws the shapes back to front, each only where its pen-grown extent is visible. A hidden
  // layer draws nothing. True when Ctrl+Break stopped the drawing.
  bool Draw(CDrawContext& dc, bool ignoreGrayed, bool skipText, CKVShape* skip);
  // The number of entries, or with deep every member of the groups too.
  int GetShapeCount(bool deep) const;
  // The union of the shapes' extents, each grown by its pen unless withoutPen; an empty layer
  // gives (0, 0, -1.0, -1.0).
  void GetExtent(LongRect& out, bool withoutPen) const;
  // An entry, or a member of a group at any depth (whose groups then update their extents).
  bool ContainsShape(const CKVShape* shape);
  // The index of an entry; -1 for none.
  int FindShape(const CKVShape* shape) const;
  // The replacement takes the old shape's place; the old one loses its links and is deleted.
  // False when the old shape is no entry.
  bool ReplaceShape(CKVShape* oldShape, CKVShape* replacement);
  // The same with the list's shapes in list order in the old one's place.
  bool ReplaceShapeWithList(CKVShape* oldShape, const CObList& shapes);
  // The frontmost shape hit at the device point. With startAfter (an entry, in a layer of more
  // than one shape) the search starts behind it, wraps round and ends before it, so repeated
  // picks cycle through the shapes stacked under the point; a startAfter that is no entry
  // finds nothing. intoGroups returns the member hit instead of the group.
  CKVShape* FindShapeAt(POINT devicePoint, const CMapper* mapper, bool skipText, bool intoGroups,
                        CKVShape* startAfter);
  // The entries whose drawn bounds may reach the area (edges included; never fewer, at most a
  // few more), front first: the shapes a snap or a marquee over the area needs to look at.
  void FindShapesNear(const LongRect& area, std::vector<CKVShape*>& shapes);
  // The first shape with an edge equal to the edge, with the vertices of its ends.
  CKVShape* FindShapeWithEdge(const CEdge& edge, int* firstIndex, int* secondIndex);
  // The list's shapes in the layer's order, front first; shapes not of this layer (and, with
  // dropLocked, locked ones) leave the list.
  void SortByLayerOrder(CObList& shapes, bool dropLocked) const;
  // The list position of the frontmost entry that is in the list; null for none.
  POSITION FindFirstListed(const CObList& shapes) const;
  // True when the area surely holds every shape's pen-grown extent, found from the spatial
  // index; false when it does not, or when the index cannot tell (GetExtent then says).
  bool SurelyWithin(const LongRect& area) { return m_index.Holds(m_shapes, area); }
  // The bytes the spatial index of the shapes takes.
  std::size_t GetIndexMemory() { return m_index.MemoryBytes(m_shapes); }
  // How often the index was built from every shape, and how often it followed edits in place.
  std::uint64_t GetIndexBuilds() const { return m_index.GetBuildCount(); }
  std::uint64_t GetIndexUpdates() const { return m_index.GetUpdateCount(); }
  void UpdateMeasureLabels(CShapeView* view);
  // Palette colours of every shape but dimension texts become their RGB values.
  void ResolvePaletteColours(CRenderDocument* doc);

  // From the document's ratio of the current scale index to that of the new one.
  bool ChangeScale(int newIndex, CVellaraDoc* doc);
  // Scales every shape by newScale over oldScale (and the unit factor of a unit change, 0 for
  // none) and takes the new index; text shapes only when the user wants them scaled. False,
  // with nothing changed, when an enlarged drawing would not fit the maximum drawing size.
  bool Rescale(int newIndex, CVellaraDoc* doc, const LongRatio& oldScale, const LongRatio& newScale, double unitFactor);

  // The grid choice: 0 none, else an entry of the document's grid table. The creator sets it.
  LONG m_nGridIndex = 0;
  // 1-based index into the document's scale table, or -1 for its custom ratio. The creator
  // sets it.
  LONG m_nScaleIndex = 0;
  bool m_bHidden = false;
  bool m_bGrayed = false;
  CString m_strName;  // UTF-8
  CKVShapeArray m_shapes;  // index 0 frontmost
  CLinkVertexList m_links;
  LONG m_nReserved = 0;  // stored and read back, nothing else

 private:
  // By the shapes' drawn bounds; it checks itself against the shapes before every answer.
  CShapeIndex m_index;
};
