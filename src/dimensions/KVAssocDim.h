#pragma once
// CKVAssocDim: the common base of the dimensions that measure other shapes (linear, angular,
// radial, centre mark). Each keeps its own copy of the dimension standard and format, the two
// end marks of its dimension line and the dimension text it owns. Attributes and transforms
// are handed on to the text, so that the text moves, scales and takes fills and fonts with
// the dimension. The geometry belongs to the subclasses, which expose it as a DimContext.
//
// The dimension's pen keeps its end-mark byte at zero: the marks live in their own fields.

#include <functional>
#include <initializer_list>
#include <utility>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "shapes/KVShape.h"

struct DimContext;
struct DimTexts;
class CKVLineShape;
class CKvdRecord;

class CKVAssocDim : public CKVShape {
  DECLARE_SERIAL(CKVAssocDim)

 public:
  // The Kestova record part shared by every dimension; a subclass's own fields follow it.
  static constexpr int kKvdBodyBytes = 244;

  // Loading: both marks 6, no text; the standard comes from the archive.
  CKVAssocDim();
  // Copies of both records, the marks, and a new attached text without an owner.
  CKVAssocDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark);
  // Deletes the text.
  ~CKVAssocDim() override;

  // The shape, the standard, the format, both marks, the text as an object reference.
  void Serialize(CArchive& ar) override;

  // The pen, the end marks at the dimension line's ends and, with arrows outside, a margin of
  // the outside line length read as inches at 86 units an inch, whatever the standard's unit.
  void InflateByPenWidth(LongRect& rect) const override;
  void UpdateExtent() override;
  void SetPenModel(const PenModel& pen) override;
  // Refuses end marks (false when asked for them); the text takes the rest too.
  bool SetPenModelMasked(const PenModel& pen, BYTE mask) override;
  // A stored pen's end-mark byte becomes the two marks; the pen keeps none.
  void SetPenModelRaw(const PenModel& pen) override;
  // The text carries the fill; the dimension has none of its own.
  void SetFillModelRaw(const FillModel& fill) override;
  bool UsesTextParams(BYTE mask) const override;
  const TextParams& GetTextParams() const override;
  // Laid out with the dimension's standard in the context.
  void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;
  void DrawHandles(CDrawContext* dc) override;
  bool HitFill(POINT devicePoint, const CMapper* mapper) override;
  // A press on the text grabs handle 2.
  int FindHandleAt(POINT devicePoint, const CMapper* mapper) const override;
  void Offset(const LongPoint& displacement) override;
  void Scale(const LongRatio& ratio, double factor) override;
  void Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) override;
  void Mirror(const LongPoint& a, const LongPoint& b) override;
  // The standard follows the document's unit system; subclasses then recompute their text.
  void UpdateMeasureLabel(CShapeView* view) override;
  void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) override;
  bool CanBreak() const override;
  // A dimension has no size of its own in the reports.
  double GetWidth(const LongRatio& scale) override;
  double GetHeight(const LongRatio& scale) override;
  double GetLength(const LongRatio& scale) override;
  double GetPerimeter(const LongRatio& scale) override;
  double GetExtentWidth(const LongRatio& scale) override;
  double GetExtentHeight(const LongRatio& scale) override;
  // Fills the shared part of the record (kKvdBodyBytes, machine order) in the writer's record
  // and writes nothing. The subclass makes the record (a CKvdRecord of kKvdBodyBytes and its
  // own part), sets its type, adds its part, converts (SwapKvdBody, then its part), writes the
  // record and then WriteKvdTrailers.
  int WriteKvd(CMacDocConverter* converter) override;
  // The same body in the native layout (every field from 40 on 4 bytes later).
  int WriteNative(CMacDocConverter* converter) override;
  // The label block: int16 n + 1 and the n characters behind their length byte, when the
  // format shows a non-empty label; ".v55" converts the characters to Mac Roman.
  void WriteKvdLabel(CMacDocConverter* converter);
  void MarkUsedPatterns(CRenderDocument* doc, int used[]) override;
  void RemapPatterns(CRenderDocument* target, const int map[]) override;
  void ApplyPackedPatterns(CPackedItemList* items, const int map[]) override;

  // The working geometry, or null (the base and the centre mark have none).
  virtual const DimContext* GetDimContext() const;

  // Deletes the present text and takes the new one (or none).
  void SetDimStr(CKVDimStr* text);
  CKVDimStr* GetDimStr() const { return m_pDimStr; }
  CKVShape* GetOwnedPart() const override;
  // The text with the dimension's standard in the context, and its frame when the format asks
  // for one. Subclasses call it at the end of their drawing.
  void DrawText(CDrawContext* dc);

  const DimStandard& GetDimStandard() const { return m_standard; }
  const DimFormat& GetDimFormat() const { return m_format; }
  BYTE GetStartMark() const { return m_startMark; }
  BYTE GetEndMark() const { return m_endMark; }
  void SetEndMarks(BYTE startMark, BYTE endMark) { m_startMark = startMark, m_endMark = endMark; }
  void SetDimFormat(const DimFormat& format) { m_format = format; }
  void SetDimStandard(const DimStandard& standard) { m_standard = standard; }

 protected:
  using Segment = std::pair<LongPoint, LongPoint>;

  // The Edit Coordinates of the length dimensions: "Dimension:" with one length.
  static const ResizeField kLengthFields[];

  // The shared part of a record from machine order to the file's.
  static void SwapKvdBody(CKvdRecord& record);
  // Lays the texts out on a text (the dimension's own or a drag's working copy) through a
  // drawing context on the view's window with this dimension's standard, then places it as
  // the geometry says. Without a view the texts are stored unmeasured.
  void LayOutText(CKVDimStr* text, CShapeView* view, const DimTexts& texts, const DimContext& dim);
  // The text takes the geometry's text angle, alignment and anchor, and its extent.
  static void PlaceText(CKVDimStr* text, const DimContext& dim);
  // After the geometry was computed: the text placed by it, the extent.
  void PlaceTextAndExtent(const DimContext& dim);
  // The dimension's own text laid out anew, and the extent that holds it.
  void RelabelText(CShapeView* view, const DimTexts& texts, const DimContext& dim);
  // The lines with the dimension's pen, kept out of the text's box (the region they get),
  // then the text.
  void DrawWithText(CDrawContext* dc, const std::function<void(CRgn* clip)>& lines);
  // The measured points (handles 0 and 1) are the linkable ones.
  void CollectMeasuredPoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper);
  // A copy of the text for a drag (owned by the caller), or null.
  CKVDimStr* CloneText() const;
  // The text's clip region for the lines (owned by the caller), or null.
  CRgn* CreateTextClipRegion(CDrawContext* dc);
  // Whether the device point lies on one of the segments, drawn with the dimension's pen.
  bool HitSegments(POINT devicePoint, const CMapper* mapper, std::initializer_list<Segment> segments) const;
  // A plain line of a break: the dimension's pen (its marks live elsewhere), its extent and
  // the default datum.
  CKVLineShape* MakeBreakLine(const LongPoint& start, const LongPoint& end) const;
  // What a dimension line of a break leaves: its label (a new text on the midpoint, the
  // placement's own), then the line with the pen and marks given and the text's fill.
  void AppendBreakDimLine(CObList& pieces, const LongPoint& start, const LongPoint& end, int placement,
                          const PenModel& pen) const;
  // After the record: the label block when the format shows a label, then the common blocks.
  void WriteKvdTrailers(CMacDocConverter* converter);
  // Finishes a record whose own part is its points alone, each flagged as measured, after the
  // shared part: the points put, the record converted and written, then the trailers.
  void WriteKvdPoints(CKvdRecord& record, CMacDocConverter* converter, std::initializer_list<LongPoint> points);

  DimStandard m_standard;
  DimFormat m_format;
  BYTE m_startMark = 6;
  BYTE m_endMark = 6;

 private:
  friend class CKVDimStr;  // a text that goes forgets its dimension
  CKVDimStr* m_pDimStr = nullptr;
};
