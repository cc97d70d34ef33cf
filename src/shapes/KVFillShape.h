#pragma once
// CKVFillShape: the base of every shape that can be filled. It adds one fill to the shape and
// gives the fill operations their working defaults: the fill region is the shape's own outline
// (DrawShape drawn into a path), painted and hit-tested through the drawing context.

#include "render/FillModel.h"
#include "shapes/KVShape.h"

class CKVFillShape : public CKVShape {
  DECLARE_SERIAL(CKVFillShape)

 public:
  CKVFillShape();
  ~CKVFillShape() override;

  // The shape's form, then the fill's.
  void Serialize(CArchive& ar) override;

  bool IsFilled() const override;
  const FillModel& GetFillModel() const override;
  // The fill copied, an own bitmap duplicated.
  void SetFillModelRaw(const FillModel& fill) override;
  // The outline drawn in feedback mode into a path; false without a path or a region.
  bool MakeFillRegion(CRgn* region, CDrawContext* dc) override;
  void SetFillOpacity(int opacity) override;
  // Always succeeds, also for an empty fill.
  bool GetFillOpacity(int& opacity) const override;
  // Leaves the default pen current: the outline's pen is set afterwards.
  void DrawFill(CDrawContext* dc) override;
  // The outline is the fill's boundary; shapes whose fill differs from it override this.
  void AddFillPath(CDrawContext* dc) override;
  bool HitFill(POINT devicePoint, const CMapper* mapper) override;
  // The common header, then the fill's kind and value at 40 to 43 in machine order (".v55":
  // kind, value and opacity at 42 to 47); no record.
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  // The pen's steps, then the fill's; a fill keeps its patterns when they are converted for
  // writing.
  void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) override;
  void MarkUsedPatterns(CRenderDocument* doc, int used[]) override;
  void RemapPatterns(CRenderDocument* target, const int map[]) override;
  void ApplyPackedPatterns(CPackedItemList* items, const int map[]) override;
  void PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]) override;
  void UnpackPatterns(CRenderDocument* target, CPackedItemList* list) override;

 protected:
  // The four corners of a box turned by the shape's rotation about c0, put back in order after
  // a mirror, a flip or a resize: c0 top-left, c1 top-right, c2 bottom-right, c3 bottom-left
  // in the box's own frame.
  void NormalizeCorners(LongPoint (&corners)[4]) const;

  FillModel m_fill;
};
