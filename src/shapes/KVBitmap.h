#pragma once
// CKVBitmap: a raster image placed in a drawing. A section bitmap is shown stretched into its
// placement (drawing units); the source rectangle (image pixels) selects the part of the image
// shown, and the fill is painted behind the image's transparent pixels. Dragging a handle
// resizes the placement, with Shift in proportion; with Shift and Alt it crops the image at
// an unchanged scale.

#include "platform/gdi/SectionBitmap.h"
#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CBitmapTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;

  bool m_bCrop = false;
  LongRect m_placement;
};

class CKVBitmap : public CKVFillShape {
  DECLARE_SERIAL(CKVBitmap)

 public:
  KV_SHAPE_EXPORT(ExportBitmap)
  // No image.
  CKVBitmap();
  // Takes the image; the fill is palette colour 0.
  CKVBitmap(const RECT& source, const LongRect& placement, HBITMAP image);
  ~CKVBitmap() override;

  // The fillable shape's form, the source as four int32, the placement, the image. An empty
  // image, or a source that is not a part of it (left < right, top < bottom, inside (0, 0,
  // width, height)), is refused (badIndex).
  void Serialize(CArchive& ar) override;

  LongPoint GetCentrePoint() const override;
  // The placement.
  LongRect CalcExtent() const override;
  bool IsFilled() const override;
  // The placement's top-left corner, whatever the index.
  LongPoint GetShapePoint(int index) const override;
  // The corners, then the middles of the sides.
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;
  void Draw(CDrawContext* dc) override;
  // The placement's outline.
  void DrawShape(CDrawContext* dc) override;
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;
  void Offset(const LongPoint& displacement) override;
  void Scale(const LongRatio& ratio, double factor) override;
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // The placement moves to its mirror position; the pixels are not mirrored.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  // The pixels and the source flip within the image; the placement is reflected through the
  // axis (null: its own centre, where it stays).
  void Flip(bool vertical, const LongPoint* sums) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  // A crop moves the source with the placement; a crop that would show nothing of the image
  // changes nothing.
  void TrackApply(CTrackContext* context) override;
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;
  // A bitmap offers no link points.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  const RECT& GetSource() const { return m_source; }
  const LongRect& GetPlacement() const { return m_placement; }
  HBITMAP GetImage() const { return m_image.get(); }
  // The image's size in pixels; (0, 0) without one.
  SIZE GetImageSize() const;

 private:
  LongRect m_placement;
  RECT m_source{};
  SectionBitmap m_image;
};
