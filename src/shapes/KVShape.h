#pragma once
// CKVShape: the base of every drawing object. It holds what every shape has (pen, rotation,
// datum, the cached extent, five information strings, the locked flag, the attached area
// label) and gives each of the operations through which the document, the view, the tools,
// the file writers and the reports handle shapes without knowing their kind a working
// default. A concrete shape supplies its points and its drawing; the defaults then serve it.
//
// The slots are declared in their stored order; a subclass overrides only where its kind
// needs more. A creator sets the points, then calls UpdateExtent and SetDatumIndex(-3).

#include <cstdint>
#include <memory>

#include "geometry/Fixed.h"
#include "platform/base/Object.h"
#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "render/PenModel.h"
#include "shapes/Forward.h"

// What a layer's spatial index hears from the shapes it holds. Called on the thread that
// changes the shape, under the shapes' own lock: the watcher only notes what it heard.
class CShapeIndexWatcher {
 public:
  virtual ~CShapeIndexWatcher() = default;
  // The first change of the shape's drawn bounds since the index stamped it: the bounds it
  // had (for a group, its own; the index keeps a group's entry itself).
  virtual void ShapeChanging(const CKVShape* shape, const LongRect& before) = 0;
  // The shape is being destroyed, or another index stamped it: the index must not touch it
  // again. The key is the one it had here.
  virtual void ShapeGone(const CKVShape* shape, std::uint32_t key) = 0;
};

// A shape's five information strings. Most shapes have none set, so they take no memory
// until one is; unset ones read as empty.
class CShapeInfoFields {
 public:
  static constexpr int kCount = 5;
  const CString& operator[](int index) const { return begin()[index]; }
  // An empty value into a shape without strings leaves it without.
  void Set(int index, const CString& value);
  const CString* begin() const { return m_pFields ? m_pFields.get() : Unset(); }
  const CString* end() const { return begin() + kCount; }

 private:
  static const CString* Unset();
  std::unique_ptr<CString[]> m_pFields;
};

class CKVShape : public CObject {
  DECLARE_SERIAL(CKVShape)

 public:
  // Datum index values besides shape point indexes.
  enum : SHORT { datumFree = -1, datumCentre = -2, datumDefault = -3 };
  // Pivots of Rotate: the extent's centre (a radial shape's centre), the datum, a given point.
  enum : SHORT { pivotExtentCentre = 0, pivotDatum = 1, pivotPoint = 2 };
  static constexpr int kInfoFields = CShapeInfoFields::kCount;
  // What extents grow from: including the first point makes it that point.
  static constexpr LongRect kEmptyExtent = LongRect::FromRaw(0x7FFFFFFF, 0x7FFFFFFF,
                                                             static_cast<std::int32_t>(0x80000001),
                                                             static_cast<std::int32_t>(0x80000001));
  static constexpr int kCriteria = 6;

  CKVShape();
  CKVShape(const CKVShape&) = delete;
  CKVShape& operator=(const CKVShape&) = delete;
  // The area label is a shape of the layer and stays, without an owner.
  ~CKVShape() override;

  // Pen, rotation, datum, extent, locked byte, information strings, area label.
  void Serialize(CArchive& ar) override;

  // ---- datum and extent ----
  virtual bool IsClosed() const;
  virtual SHORT GetDefaultDatumIndex() const;
  virtual LongPoint GetDefaultDatumPoint() const;
  // The average of the shape points; (0, 0) without points.
  virtual LongPoint GetCentrePoint() const;
  virtual LongPoint GetDatum() const;
  // A free datum at the point.
  virtual void SetDatum(const LongPoint& point);
  // A shape point index, datumCentre, or datumFree / datumDefault for the default datum.
  virtual void SetDatumIndex(SHORT index);
  virtual LongRect CalcExtent() const;
  // Grows by the pen's part outside the outline and, for open shapes, by the end marks.
  virtual void InflateByPenWidth(LongRect& rect) const;
  virtual void UpdateExtent();
  virtual const LongRect& GetExtent() const;
  // The extent grown by the pen: what drawing and picking cull by.
  LongRect GetDrawnBounds() const;
  virtual void SetExtent(const LongRect& rect);

  // ---- attributes ----
  virtual const PenModel& GetPenModel() const;
  virtual void SetPenModel(const PenModel& pen);
  // Mask bits as PenModel::CopyMasked. False when end marks were asked of a shape that
  // cannot have them (the other fields are still taken).
  virtual bool SetPenModelMasked(const PenModel& pen, BYTE mask);
  virtual void SetPenModelRaw(const PenModel& pen);
  virtual bool IsFilled() const;
  virtual const FillModel& GetFillModel() const;
  virtual void SetFillModelRaw(const FillModel& fill);
  // The fill region of the outline in device pixels; false when none can be built.
  virtual bool MakeFillRegion(CRgn* region, CDrawContext* dc);
  // Mask bits as FillModel::CopyMasked.
  virtual void SetFillModel(const FillModel& fill, BYTE mask);
  virtual void SetFillOpacity(int opacity);
  virtual bool GetFillOpacity(int& opacity) const;
  virtual bool IsParallel() const;
  virtual const ParallelAttr& GetParallelAttr() const;
  virtual void SetParallelAttr(const ParallelAttr& attr);
  // Whether the shape takes the text attributes of the mask (TextParams::CopyMasked bits).
  virtual bool UsesTextParams(BYTE mask) const;
  virtual const TextParams& GetTextParams() const;
  virtual void SetTextParamsRaw(const TextParams& params);
  virtual void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc);
  virtual bool IsRadial() const;
  virtual LongPoint GetCentre() const;
  virtual LongPoint GetRadii() const;

  // ---- points, handles and edges ----
  virtual int GetNumShapePoints() const;
  virtual LongPoint GetShapePoint(int index) const;
  virtual void SetShapePoint(int index, const LongPoint& point);
  // The first shape point equal to the point, or -1.
  virtual int FindShapePoint(const LongPoint& point) const;
  virtual LongPoint GetFirstShapePoint() const;
  virtual LongPoint GetLastShapePoint() const;
  virtual int GetNumHandles() const;
  virtual LongPoint GetHandle(int index) const;
  virtual int GetNumEdges() const;
  // A new edge owned by the caller, or null.
  virtual CEdge* CreateEdge(int index) const;
  // The first edge under the device point, owned by the caller, or null.
  virtual CEdge* FindEdgeAt(POINT devicePoint, const CMapper* mapper) const;

  // ---- drawing and hit testing ----
  virtual void Draw(CDrawContext* dc);
  virtual void DrawFill(CDrawContext* dc);
  virtual void DrawHandles(CDrawContext* dc);
  virtual void DrawShape(CDrawContext* dc);
  virtual void AddFillPath(CDrawContext* dc);
  virtual bool HitTest(POINT devicePoint, const CMapper* mapper);
  virtual bool HitOutline(POINT devicePoint, const CMapper* mapper);
  virtual bool HitFill(POINT devicePoint, const CMapper* mapper);
  // The handle whose 10-pixel square holds the device point (later handles first), or -1.
  virtual int FindHandleAt(POINT devicePoint, const CMapper* mapper) const;

  // ---- transforms ----
  // Moves points, datum and the cached extent.
  virtual void Offset(const LongPoint& displacement);
  // Moves the shape, and its area label, so that the datum lies at the point.
  virtual void MoveDatumTo(const LongPoint& point);
  // About (0, 0): each coordinate times the factor (when not 0), then by the ratio.
  virtual void Scale(const LongRatio& ratio, double factor);
  // Maps the points from one rectangle onto the other. A shape that cannot stay itself hands
  // a new shape out through `replacement`.
  virtual void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement);
  virtual void Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point);
  // Reflects about the line through the two points.
  virtual void Mirror(const LongPoint& a, const LongPoint& b);
  // `sums` is twice the axis position (null: the cached extent's centre). The cached extent
  // is left as it is.
  virtual void Flip(bool vertical, const LongPoint* sums);
  virtual void UpdateMeasureLabel(CShapeView* view);
  virtual void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns);
  virtual void UpdateDimStr(const CMapper* mapper);

  // ---- editing hooks ----
  // The first shape point inside the rectangle (bounds included), or -1.
  virtual int FindShapePointInRect(LongPoint& out, const LongRect& rect, SHORT flag) const;
  virtual bool CanSmooth() const;
  virtual void Smooth();
  virtual bool IsSmoothed() const;
  virtual void Unsmooth();
  virtual bool CanBreak() const;
  // Appends the pieces (owned by the caller) to the list.
  virtual void Break(CObList& pieces);
  virtual bool ToPolygon(CKVShape*& polygon);
  // The new vertex's index, or -1. Shapes read Shift themselves: `atMidpoint` is not used.
  virtual int InsertVertexAt(POINT devicePoint, const CMapper* mapper, bool atMidpoint);
  virtual bool CanDeleteVertex() const;
  virtual void DeleteVertex(int index, CKVShape*& replacement);

  // ---- handle tracking ----
  // Null: the shape cannot be dragged.
  virtual CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper);
  virtual void TrackUpdate(Fixed x, Fixed y, CTrackContext* context);
  virtual void TrackReport(CTrackContext* context);
  virtual void TrackDraw(CDrawContext* dc, CTrackContext* context);
  virtual void TrackApply(CTrackContext* context);

  // ---- measures and area labels ----
  virtual bool CanHaveArea() const;
  virtual double GetArea(const LongRatio& scale);
  virtual void DeleteAreaLabel(CShapeView* view);
  // The attached label when its attached flag is set, else null.
  virtual CKVShape* GetAreaLabel() const;
  virtual double GetWidth(const LongRatio& scale);
  virtual double GetHeight(const LongRatio& scale);
  virtual double GetLength(const LongRatio& scale);
  virtual double GetPerimeter(const LongRatio& scale);
  virtual double GetExtentWidth(const LongRatio& scale);
  virtual double GetExtentHeight(const LongRatio& scale);
  virtual double GetAreaValue(const LongRatio& scale);
  virtual int GetFieldNumber(SHORT fieldCode) const;
  virtual bool MatchesCriteria(const SHORT codes[kCriteria], const CString texts[kCriteria]) const;

  // ---- Edit Coordinates ----
  // The shape kind's own fields, or null.
  virtual const ResizeField* GetResizeFieldTable() const;
  // `handle` is the point the Edit Coordinates bar edits, -1 for none.
  virtual void GetResizeValues(ResizeValues& values, int handle) const;
  virtual void SetResizeValues(const ResizeValues& values, int reference);
  virtual int FindHandleAt2(POINT devicePoint, const CMapper* mapper) const;

  // ---- the other drawing formats: each returns the number of records written ----
  // Fills the common header in the writer's current record (machine order) and binds the
  // shape's links to its record number; no record of its own. The record's layout is the
  // converter's format (".kvd" or ".v55"): both slots of every shape share one body.
  virtual int WriteKvd(CMacDocConverter* converter);
  virtual int WriteNative(CMacDocConverter* converter);
  // The Kestova 6 and 7 records: a concrete class hands itself to the exporter's call of its
  // class (IKVShapeExport) and returns the records written; the base writes none.
  virtual int ToKV60Record(IKVShapeExport* exporter);
  virtual int ToKV70Record(IKVShapeExport* exporter);
  virtual int CountShapes() const;

  // ---- patterns between documents ----
  virtual void MarkUsedPatterns(CRenderDocument* doc, int used[]);
  virtual void RemapPatterns(CRenderDocument* target, const int map[]);
  virtual void ApplyPackedPatterns(CPackedItemList* items, const int map[]);
  virtual void PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]);
  virtual void UnpackPatterns(CRenderDocument* target, CPackedItemList* list);

  // ---- vertex links ----
  virtual void AddToArray(CObArray& shapes);
  virtual void UpdateLinks(CLinkVertexContext* context);
  virtual void SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle);
  virtual void SnapHandleToSegment(CShapeView* view, int handle, CKVShape* other, int vertex1, int vertex2);
  virtual void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper);
  virtual bool RemoveLinks(CLinkVertexList* list);
  virtual void ReplaceInLinks(CLinkVertexList* list, CKVShape* oldShape);
  virtual bool FindLinks(CLinkVertexList* list, int vertex, CKVShape*& other);
  // This shape when one of its edges equals the edge with both ends at shape points.
  virtual CKVShape* FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex);

  // ---- parts ----
  // The part this shape owns and deletes with itself (a dimension's text), or null.
  virtual CKVShape* GetOwnedPart() const;
  // The shape this one is a part of, or null. A part is never a layer entry or a group
  // member as well: readers refuse a file that lists it so.
  virtual CKVShape* GetPartOwner() const;

  // ---- not virtual ----
  // A deep copy through the archive form, its label copied too; the caller owns both, and
  // the label copy's owner is the copy.
  CKVShape* Clone() const;
  void GetInfoFields(CString& f1, CString& f2, CString& f3, CString& f4, CString& f5) const;
  void GetInfoFieldArray(CStringArray& fields) const;
  void SetInfoFields(const CString& f1, const CString& f2, const CString& f3, const CString& f4, const CString& f5);
  // Takes the first five strings; missing ones become empty.
  void SetInfoFieldArray(const CStringArray& fields);
  const CString& GetInfoField(int index) const { return m_strInfo[index]; }
  // Deletes the label attached so far (unless it is this one), attaches it, owns it.
  void SetAreaLabel(CKVDimStr* label);
  void DestroyAreaLabel();
  CKVDimStr* DetachAreaLabel();
  bool HasAreaLabel() const;
  // Shows the area as a new label at the extent's centre (added to the document and the
  // selection), or takes the attached label away. Callers check CanHaveArea.
  void ShowAreaLabel(bool show, CShapeView* view);
  // The label as attached, whatever its flag says.
  CKVDimStr* GetAttachedLabel() const { return m_pAreaLabel; }
  // Shapes and labels know who points at them, so that either may go first and leave no
  // dangling pointer behind, whatever a stored file claimed: a label's owner changed, a label
  // gone.
  static void LabelOwnerChanged(CKVDimStr* label, CKVShape* from, CKVShape* to);
  static void LabelDestroyed(CKVDimStr* label);
  // Recomputes the datum point; a free datum that left the extent goes back to the default.
  void RefreshDatum();
  // The modal drag of a handle from the mouse-down point (client pixels); true when the
  // drag changed the shape. The clip rectangle (client pixels) limits the rubber band.
  bool Track(int handle, POINT point, CShapeView* view, const RECT* clip);
  // After a record was written: the information block when a string is set, and the label
  // block when an area label is attached or the writer holds pending bytes.
  void WriteKvdInfoAndLabel(CMacDocConverter* converter);
  // The same with the label block going by the record's own label flag, which a record may
  // write as set without a label (its entry then names identity 0).
  void WriteKvdInfoAndLabel(CMacDocConverter* converter, bool labelFlag);
  // The blocks are the same in ".v55" (its strings go through its own table).
  void WriteNativeInfoAndLabel(CMacDocConverter* converter);

  Fixed GetRotation() const { return m_rotation; }
  void SetRotation(Fixed rotation) { m_rotation = rotation; }
  SHORT GetDatumIndex() const { return m_nDatumIndex; }
  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool locked) { m_bLocked = locked; }

  // ---- the layers' spatial indexes ----
  // An index that holds the shape stamps it with the index's number and the shape's key
  // there (a group's members carry their group's key). From then on the index hears of the
  // first change of what the shape's drawn bounds are made of (with the bounds it had), and
  // of its end, or of another index taking it; a stamp clears the change.
  void StampIndex(std::uint16_t index, std::uint32_t key) const;
  std::uint16_t GetIndexNumber() const { return m_nIndexNumber; }
  std::uint32_t GetIndexKey() const { return m_nIndexKey; }
  bool IsIndexChangePending() const { return m_nIndexFlags != 0; }
  void ClearIndexChange() const { m_nIndexFlags = 0; }
  // A number for an index to stamp its shapes with (0 when all are taken, and then its
  // shapes tell it nothing); given back when the index goes.
  static std::uint16_t RegisterIndex(CShapeIndexWatcher* watcher);
  static void UnregisterIndex(std::uint16_t index);

 protected:
  // Points the shape at a label (or none), keeping the record of who points at it.
  void AssignAreaLabel(CKVDimStr* label);
  // A shape and its label that point at each other let go of each other.
  static void ForgetPair(CKVShape* shape, CKVDimStr* label);
  // The pivot of a rotated working copy (handle -2): the extent's centre, the datum or the
  // given point, by the parameters' pivot mode.
  LongPoint RotationPivot(const RotateTrackParams& params) const;
  // InflateByPenWidth with the pen's border at the given position.
  void InflateForPen(LongRect& rect, int borderPosition) const;
  // The attached label follows the extent's centre from where it was.
  void MoveLabelWithExtent(CShapeView* view, const LongPoint& oldCentre);
  const LongRect& CachedExtent() const { return m_rcExtent; }
  // The extent, the pen or (for a group) the members change: called before the change where
  // the shape can, so that its index learns the bounds it had.
  void BoundsChanged() const;
  // The destructor's word to the index that holds the shape.
  void IndexedShapeGone() const;

  PenModel m_pen;
  Fixed m_rotation;
  SHORT m_nDatumIndex = datumCentre;
  LongPoint m_ptDatum;

 private:
  // Written only through SetCachedExtent, so that no change escapes the indexes.
  LongRect m_rcExtent;
  void SetCachedExtent(const LongRect& rect);

 protected:
  CShapeInfoFields m_strInfo;
  bool m_bLocked = false;

 private:
  // In the padding after m_bLocked: the index's number, the key in it and a pending change.
  mutable std::uint8_t m_nIndexFlags = 0;
  mutable std::uint16_t m_nIndexNumber = 0;
  mutable std::uint32_t m_nIndexKey = 0;

 protected:
  CKVDimStr* m_pAreaLabel = nullptr;  // not owned: the label is a shape of the layer
};

// The drawing area a click at the device point reaches: kPickSlop device pixels each way,
// beyond which no outline or fill test of any shape answers. The whole plane when the mapper
// cannot map the square there and back.
constexpr int kPickSlop = 8;
LongRect PickArea(POINT devicePoint, const CMapper* mapper);
// Whether a shape of the drawn bounds can be hit, or drawn, in the area (edges included). A
// shape without ordered bounds is always tested itself.
constexpr bool BoundsMayMeet(const LongRect& bounds, const LongRect& area) {
  if (bounds.left > bounds.right || bounds.top > bounds.bottom) return true;
  return bounds.left <= area.right && area.left <= bounds.right && bounds.top <= area.bottom && area.top <= bounds.bottom;
}

// The devices' hit square of one handle: from 5 pixels left and above to 5 right and below
// the handle's device position, the right and bottom edges outside.
bool HitHandleRect(POINT handle, POINT devicePoint);

// Reads a shape reference: an object of any shape class, an earlier one again, or null.
CArchive& operator>>(CArchive& ar, CKVShape*& shape);
