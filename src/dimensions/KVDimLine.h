#pragma once
// CKVDimLine: a straight line that labels its own length, what is left of a linear or radial
// dimension's line once the dimension is broken into plain shapes. Its label is a dimension
// text held as its area label (a shape of the layer, attached, owned by the line); it shows
// the line's length in the document's units and sits on the line as the text placement says.

#include "shapes/KVLineShape.h"
#include "shapes/KVShapeExport.h"

class CKVDimLine : public CKVLineShape {
  DECLARE_SERIAL(CKVDimLine)

 public:
  KV_SHAPE_EXPORT(ExportDimLine)
  // Text placements: horizontal on the midpoint; along the line, centred on it, above it or
  // below it.
  enum : int { placeHorizontal = 0, placeAlong = 1, placeAbove = 2, placeBelow = 3 };
  static constexpr int kKvdRecordBytes = 80;

  // A zero line, horizontal placement.
  CKVDimLine();
  // Unconstrained; the creator attaches the label, then sets the extent and the datum.
  CKVDimLine(const LongPoint& start, const LongPoint& end, int placement);

  // The line's form alone, as stationery and old drawings hold it; loading takes the
  // placement back from the label.
  void Serialize(CArchive& ar) override;

  void UpdateExtent() override;
  void SetPenModel(const PenModel& pen) override;
  bool SetPenModelMasked(const PenModel& pen, BYTE mask) override;
  // The label carries the fill; the line has none of its own.
  void SetFillModelRaw(const FillModel& fill) override;
  bool UsesTextParams(BYTE mask) const override;
  const TextParams& GetTextParams() const override;
  void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;
  bool HitFill(POINT devicePoint, const CMapper* mapper) override;
  // The label shows the length at the active layer's scale and sits on the line's midpoint,
  // turned with the line for the placements along it, never upside down.
  void UpdateMeasureLabel(CShapeView* view) override;
  void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) override;
  // A dimension line stays a line.
  bool ToPolygon(CKVShape*& polygon) override;
  int WriteKvd(CMacDocConverter* converter) override;
  int WriteNative(CMacDocConverter* converter) override;
  // The bits of the text style value in the records: 0x10 for 1 (along the line), 0x18 for 2
  // (above it), else 0. Its text record's kind code carries them too, where readers look.
  WORD GetTextStyleBits() const;
  void MarkUsedPatterns(CRenderDocument* doc, int used[]) override;
  void RemapPatterns(CRenderDocument* target, const int map[]) override;
  void ApplyPackedPatterns(CPackedItemList* items, const int map[]) override;

  int GetPlacement() const { return m_nPlacement; }
  void SetPlacement(int placement) { m_nPlacement = placement; }

 private:
  // The attached label, or null.
  CKVDimStr* Label() const;
  // The placement a label shows: its alignment above or below, else whether it is turned.
  static int PlacementOf(const CKVDimStr& label);

  int m_nPlacement = placeHorizontal;
};
