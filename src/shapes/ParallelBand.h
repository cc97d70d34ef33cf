#pragma once
// What the double line and the double-line polygon share: the band attributes, their band
// fill in the pattern operations between documents, the band width under scaling, and the
// band width in whole units for hit testing.

#include "geometry/Fixed.h"
#include "render/ParallelAttr.h"
#include "shapes/PatternAttribute.h"

// The fields of the attributes, the band's own bitmap duplicated.
void CopyParallelAttr(ParallelAttr& to, const ParallelAttr& from);
// Times the factor (when not 0) rounded half away from zero, then by the ratio.
Fixed ScaledBandWidth(Fixed width, const LongRatio& ratio, double factor);
// The band width in whole units, rounded away from zero.
int WholeBandWidth(Fixed width);

template <class Base>
class ParallelBandOf : public Base {
 public:
  using Base::Base;

  bool IsParallel() const override { return true; }
  const ParallelAttr& GetParallelAttr() const override { return m_attr; }
  void SetParallelAttr(const ParallelAttr& attr) override { CopyParallelAttr(m_attr, attr); }
  void Scale(const LongRatio& ratio, double factor) override {
    m_attr.width = ScaledBandWidth(m_attr.width, ratio, factor);
    Base::Scale(ratio, factor);
  }

  // The shape's own attributes, then the band fill; the band's custom patterns become
  // bitmaps for writing as a pen's do.
  void ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) override {
    Base::ResolvePaletteColours(doc, convertPatterns);
    pattern_transfer::ResolvePalette(AttributeOf(m_attr.fill), doc, convertPatterns);
  }
  void MarkUsedPatterns(CRenderDocument* doc, int used[]) override {
    Base::MarkUsedPatterns(doc, used);
    pattern_transfer::MarkUsed(AttributeOf(m_attr.fill), used);
  }
  void RemapPatterns(CRenderDocument* target, const int map[]) override {
    Base::RemapPatterns(target, map);
    pattern_transfer::Remap(AttributeOf(m_attr.fill), target, map);
  }
  void ApplyPackedPatterns(CPackedItemList* items, const int map[]) override {
    Base::ApplyPackedPatterns(items, map);
    pattern_transfer::ApplyPacked(AttributeOf(m_attr.fill), items, map);
  }
  void PackPatterns(CPackedItemList* list, CRenderDocument* source, int map[]) override {
    Base::PackPatterns(list, source, map);
    pattern_transfer::Pack(AttributeOf(m_attr.fill), list, source, map);
  }
  void UnpackPatterns(CRenderDocument* target, CPackedItemList* list) override {
    Base::UnpackPatterns(target, list);
    pattern_transfer::Unpack(AttributeOf(m_attr.fill), target, list);
  }

 protected:
  // Centred, both caps, no joints, a band of palette colour 0, 9 units wide.
  ParallelAttr m_attr{FillModel::kindColor};
};
