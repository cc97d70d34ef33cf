#pragma once
// CKVGroupShape: an ordered list of member shapes acting as one shape. It draws, hit-tests,
// moves, scales, resizes, rotates, mirrors and flips them together, passes attribute changes
// to its unlocked members, reports a common pen and fill for the attribute panes, and drags as
// a box with eight handles. Groups nest. A group has no shape points of its own; its datum,
// rotation and cached extent follow the members.
//
// The group owns its members, and a shape has one group at most: a member that goes (however
// it goes) leaves its group's list.

#include "platform/files/Collections.h"
#include "render/FillModel.h"
#include "shapes/KVShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

// The group's frame while it is dragged, and the move of a whole-group drag.
class CGroupTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  LongRect m_box;
  LongPoint m_ptDisplacement;
};

class CKVGroupShape : public CKVShape {
  DECLARE_SERIAL(CKVGroupShape)

 public:
  KV_SHAPE_EXPORT(ExportGroup)
  using MemberList = CTypedPtrList<CObList, CKVShape*>;

  CKVGroupShape();
  // The shapes of the list (CKVShape pointers), in order.
  explicit CKVGroupShape(const CObList& shapes);
  explicit CKVGroupShape(CKVShape* shape);
  // Deletes every member.
  ~CKVGroupShape() override;

  // The shape's form, then the members as an object list (count, each as an object). A member
  // that is no shape, none, the group itself, a group being read around it or already a
  // member of a group is refused (badIndex).
  void Serialize(CArchive& ar) override;

  // ---- the members ----
  void AddMemberHead(CKVShape* shape);
  // Appends the members to the list and forgets them (Ungroup); the group is left empty.
  void ReleaseMembers(CObList& shapes);
  // A member, or with `nested` a member of a member group at any depth.
  bool ContainsShape(const CKVShape* shape, bool nested) const;
  // When the shape is a member at any depth: the groups on the way recompute their extents,
  // this one last; true.
  bool UpdateIfContains(const CKVShape* shape);
  // The first member hit; with `nested`, member groups give their own member instead.
  CKVShape* FindMemberAt(POINT devicePoint, const CMapper* mapper, bool nested);
  // The members' united extent, associative dimensions only when there is nothing else.
  LongRect GetMembersExtent() const;
  const MemberList& GetMembers() const { return m_members; }
  // The group that holds the shape, or null.
  static CKVGroupShape* GroupOf(const CKVShape* shape);

  // The fill shared by the unlocked members (empty when they differ) with their common
  // opacity; returns that opacity, or -1 when they differ.
  virtual int UpdateCommonFill();
  // The group's pen becomes the default pen with the colour and opacity the unlocked members
  // share; returns the common fill opacity as UpdateCommonFill does.
  virtual int UpdateCommonPen();

  // ---- the shape's operations, on the members ----
  SHORT GetDefaultDatumIndex() const override;
  LongPoint GetDefaultDatumPoint() const override;
  LongPoint GetCentrePoint() const override;
  // The members' extents with their pens.
  LongRect CalcExtent() const override;
  void InflateByPenWidth(LongRect& rect) const override;
  const PenModel& GetPenModel() const override;
  bool SetPenModelMasked(const PenModel& pen, BYTE mask) override;
  const FillModel& GetFillModel() const override;
  void SetFillModelRaw(const FillModel& fill) override;
  void SetFillModel(const FillModel& fill, BYTE mask) override;
  void SetFillOpacity(int opacity) override;
  // False unless every unlocked member has the same fill opacity.
  bool GetFillOpacity(int& opacity) const override;
  // The corners of the cached extent, then the middles of its sides.
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;
  void Draw(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  bool HitFill(POINT devicePoint, const CMapper* mapper) override;
  void Offset(const LongPoint& displacement) override;
  void Scale(const LongRatio& ratio, double factor) override;
  // A member that cannot stay itself is replaced by what it hands out and retired until the
  // links are flushed (FlushPendingLinkUpdates). The group never hands out a replacement.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  void Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) override;
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  void UpdateMeasureLabel(CShapeView* view) override;
  void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) override;
  void UpdateDimStr(const CMapper* mapper) override;
  int FindShapePointInRect(LongPoint& out, const LongRect& rect, SHORT flag) const override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  // Corner handles keep the proportions unless Alt is down; side handles move one side.
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  void DeleteAreaLabel(CShapeView* view) override;
  double GetAreaValue(const LongRatio& scale) override;
  // The percentage, then the members' width and height.
  const ResizeField* GetResizeFieldTable() const override;
  void GetResizeValues(ResizeValues& values, int handle) const override;
  void SetResizeValues(const ResizeValues& values, int reference) override;
  // The members' records with the group as their container, then, when any member wrote one,
  // the group's own record of their identities.
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  int CountShapes() const override;
  void MarkUsedPatterns(CRenderDocument* doc, int used[]) override;
  void RemapPatterns(CRenderDocument* target, const int map[]) override;
  void ApplyPackedPatterns(CPackedItemList* items, const int map[]) override;
  void PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]) override;
  void UnpackPatterns(CRenderDocument* target, CPackedItemList* list) override;
  // The members, not the group.
  void AddToArray(CObArray& shapes) override;
  void UpdateLinks(CLinkVertexContext* context) override;
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;
  bool RemoveLinks(CLinkVertexList* list) override;
  // Member by member with the other group's; an other group of fewer members, or no group,
  // throws CInvalidArgException.
  void ReplaceInLinks(CLinkVertexList* list, CKVShape* oldShape) override;
  bool FindLinks(CLinkVertexList* list, int vertex, CKVShape*& other) override;
  CKVShape* FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) override;

 private:
  void Adopt(CKVShape* shape);
  // The common opacity of the unlocked members, or -1.
  int CommonFillOpacity() const;
  // The first unlocked member when every other one is alike with it, else null.
  const CKVShape* FirstIfAllAlike(bool (*alike)(const CKVShape&, const CKVShape&)) const;
  template <class F>
  void ForEachMember(F f) const {
    for (POSITION p = m_members.GetHeadPosition(); p;) f(m_members.GetNext(p));
  }
  template <class F>
  void ForEachUnlocked(F f) const {
    ForEachMember([&](CKVShape* member) {
      if (!member->IsLocked()) f(member);
    });
  }

  MemberList m_members{10};
  FillModel m_commonFill;

  friend class CKVShape;  // a member that goes leaves the list
  static void MemberDestroyed(const CKVShape* shape);
};
