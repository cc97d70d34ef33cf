#pragma once
// CKVText: a styled text laid out in a box of four corners (top-left, top-right, bottom-right,
// bottom-left of the box in its own frame), turned by the shape's rotation. An auto-size box
// grows and shrinks with the text, which is not wrapped; a fixed box keeps its size and wraps
// lines at its inner width. The pen decides whether and how opaquely the text shows (its
// colour is the characters' own), the fill fills the box. Texts report no measures.

#include "render/TextParams.h"
#include "shapes/KVFillShape.h"
#include "shapes/StyledText.h"
#include "shapes/TrackContext.h"
#include "shapes/KVShapeExport.h"

class CKVText : public CKVFillShape {
  DECLARE_SERIAL(CKVText)

 public:
  KV_SHAPE_EXPORT(ExportText)
  enum : LONG { boxAutoSize = 0, boxFixed = 1 };
  // The margin between the box and its text on every side, drawing units.
  static constexpr int kMargin = 3;

  // Dynamic creation makes an auto-size text.
  CKVText();
  explicit CKVText(LONG boxMode);
  ~CKVText() override;

  // The fillable shape's form, the box mode, the corners, the text parameters, the styled text.
  void Serialize(CArchive& ar) override;

  // The width is not the text's; a colour pen's colour becomes every character's.
  bool SetPenModelMasked(const PenModel& pen, BYTE mask) override;
  bool UsesTextParams(BYTE mask) const override;
  const TextParams& GetTextParams() const override;
  void SetTextParamsRaw(const TextParams& params) override;
  // The font (mask 0x01) and case (0x10) go to every character too; with a context, an
  // auto-size box is fitted to the text again.
  void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;

  int GetNumShapePoints() const override;
  LongPoint GetShapePoint(int index) const override;
  void SetShapePoint(int index, const LongPoint& point) override;
  // The corners, and for a fixed box the midpoints of the sides.
  int GetNumHandles() const override;
  LongPoint GetHandle(int index) const override;

  void Draw(CDrawContext* dc) override;
  // A fixed box shows its outline dotted with its handles.
  void DrawHandles(CDrawContext* dc) override;
  void DrawShape(CDrawContext* dc) override;
  // Inside the box.
  bool HitOutline(POINT devicePoint, const CMapper* mapper) override;

  // The fonts scale with the box.
  void Scale(const LongRatio& ratio, double factor) override;
  // An auto-size text resized in proportion scales; any other resize moves the box.
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  // Text reads the same way round: the box moves to its mirror image.
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  void Flip(bool vertical, const LongPoint* sums) override;
  void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) override;

  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper* mapper) override;
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override;
  void TrackReport(CTrackContext* context) override;
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override;
  // An auto-size text is scaled with the dragged width and measured at zoom exponent 0.
  void TrackApply(CTrackContext* context) override;

  double GetWidth(const LongRatio& scale) override;
  double GetHeight(const LongRatio& scale) override;
  double GetLength(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  double GetExtentWidth(const LongRatio& scale) override;
  double GetExtentHeight(const LongRatio& scale) override;

  // No record for an empty text.
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the converter's format.
  int WriteNative(CMacDocConverter* converter) override;

  // Snapped onto a rectangle's handle, a text first takes the rectangle's rotation.
  void SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) override;
  // Only a fixed box can be linked.
  void CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) override;

  bool IsFixedBox() const { return m_nBoxMode == boxFixed; }
  LONG GetBoxMode() const { return m_nBoxMode; }
  void SetBoxMode(LONG mode) { m_nBoxMode = mode; }
  CStyledText& GetStyledText() { return m_text; }
  const CStyledText& GetStyledText() const { return m_text; }
  const LongPoint* GetCorners() const { return m_corners; }
  // Sizes the box to the text laid out without wrapping in the context: corner 0 stays, the
  // others follow from the widest line and the text's height, each with the margins.
  void FitBoxToText(CDrawContext* dc);

 private:
  // Renumbers the corners so that corner 0 is the top-left one of the box's own frame again.
  void NormalizeCorners();
  // The corners turned back about corner 0 into the box's own frame.
  void UnrotatedCorners(LongPoint out[4]) const;

  TextParams m_textParams;
  LONG m_nBoxMode;
  LongPoint m_corners[4];
  CStyledText m_text;
};

// The working corners of a handle drag of a text.
class CTextTrackContext : public CTrackContext {
 public:
  using CTrackContext::CTrackContext;
  LongPoint m_corners[4];
};

// For the rectangle family snapping onto a text's handle, which first takes the text's
// rotation: true with the rotation when the shape is a text.
bool GetTextRotation(const CKVShape* shape, Fixed& rotation);
