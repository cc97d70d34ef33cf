#pragma once
// CKVDimStr: the text of a dimension, a value text with up to two tolerance texts laid out in
// a box that sits on an anchor point in one of five ways and turns with the shape's rotation.
// Its fill paints the box, so a filled text hides the dimension lines behind it. CKVArea is
// the same shape as the area label of a closed shape.

#include "platform/base/String.h"
#include "platform/gdi/GdiTypes.h"
#include "shapes/KVFillShape.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CKvdRecord;

class CKVDimStr : public CKVFillShape {
  DECLARE_SERIAL(CKVDimStr)

 public:
  KV_SHAPE_EXPORT(ExportDimStr)
  // How the box sits on the anchor.
  enum : int { alignCentred = 0, alignRight = 1, alignLeft = 2, alignBelow = 3, alignAbove = 4 };
  // The Kestova record of a dimension text, without its length word.
  static constexpr int kKvdRecordBytes = 98;
  static constexpr int kKvdAreaRecordBytes = 62;

  // Dynamic creation makes an attached text without an owner.
  CKVDimStr() : CKVDimStr(true, nullptr) {}
  CKVDimStr(bool attached, CKVShape* owner);
  ~CKVDimStr() override;

  void Serialize(CArchive& ar) override;

  LongRect CalcExtent() const override;
  bool UsesTextParams(BYTE mask) const override;
  // A shared record: this text's font, every other field at the record's defaults.
  const TextParams& GetTextParams() const override;
  // The font bit takes the parameters' font; with a drawing context the box is laid out again.
  void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;
  int GetNumShapePoints() const override;
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  int GetNumHandles() const override;
  void Draw(CDrawContext* dc) override;
  void DrawHandles(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  void AddFillPath(CDrawContext* dc) override;
  bool HitFill(POINT devicePoint, const CMapper* mapper) override;
  // Upside-down results are turned by half a turn, so the text stays readable.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  void TrackApply(CTrackContext* context) override;
  CKVShape* GetAreaLabel() const override;
  CKVShape* GetPartOwner() const override;
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  // Stores the texts, measures them and lays out the box.
  void SetStrings(CDrawContext* dc, const CString& value, const CString& tolerance1, const CString& tolerance2);
  void GetStrings(CString& value, CString& tolerance1, CString& tolerance2) const;
  // The box size from the texts' sizes in the context (the tolerance texts at the dimension
  // scale of the context's standard, when it has one).
  void Measure(CDrawContext* dc);
  // The corners from anchor, size, alignment and rotation.
  void ComputeBox();
  // The box as a region owned by the caller; null for a filled text, which hides the lines by
  // itself.
  CRgn* CreateClipRegion(CDrawContext* dc);

  const LongPoint* GetCorners() const { return m_corners; }
  const LOGFONTA& GetFont() const { return m_font; }

  CString m_strValue;
  CString m_strTolerance1;
  CString m_strTolerance2;
  int m_nAlignment = alignCentred;
  LongPoint m_ptAnchor;
  LongPoint m_ptSize;  // x the width, y the height
  LOGFONTA m_font;
  bool m_bAttached;

  // The measured shape (not owned); the owner's going clears it.
  CKVShape* GetOwner() const { return m_pOwner; }
  void SetOwner(CKVShape* owner);

 protected:
  // The dimension text record after its header and fill, converted to the file's order.
  void BuildKvdTextRecord(CMacDocConverter* converter, CKvdRecord& record, SHORT attachedCode, DWORD owner);

  LongPoint m_corners[4];  // top-left, top-right, bottom-right, bottom-left of the unturned box

 private:
  friend class CKVAssocDim;  // keeps m_pDim
  friend class CKVShape;     // keeps the record of who points at whom
  CKVShape* m_pOwner = nullptr;
  CKVAssocDim* m_pDim = nullptr;  // the dimension that owns this text, which forgets it when it goes
};

class CKVArea : public CKVDimStr {
  DECLARE_SERIAL(CKVArea)

 public:
  KV_SHAPE_EXPORT(ExportArea)
  CKVArea() : CKVArea(true, nullptr) {}
  // A dimension text without a font face: the drawing device's default face stands in.
  CKVArea(bool attached, CKVShape* owner);

  // An area label never turns.
  void Rotate(Fixed angle, SHORT pivotMode, const LongPoint& point) override;
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  // Two records: the area record, then its text.
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
};

class CDimStrTrackContext : public CTrackContext {
 public:
  CDimStrTrackContext(int handle, const RotateTrackParams* params, const LongPoint corners[4]);

  LongPoint m_corners[4];
};
