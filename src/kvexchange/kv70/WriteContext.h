#pragma once
// The state one Kestova 7 import or export shares across all its archives and conversions,
// and the conversions between the drawing model's attribute records and the file's
// structures. Kestova 7 names fonts by face name: there is no font table.

#include <cstdint>
#include <string>

#include "geometry/Fixed.h"
#include "kvexchange/kv70/KV70Archive.h"
#include "kvexchange/export/ShapeExport.h"
#include "platform/files/Collections.h"

class CPalette;
struct FillModel;
struct PenModel;
struct ParallelAttr;
struct TextParams;
struct DimFormat;
struct DimStandard;
struct LOGFONTA;
class CStyledText;

namespace kvformat {
struct RnFillStruct;
struct RnPenStruct;
struct RnParallelStruct;
struct RnDimFormatStruct;
struct RnDimStandardStruct;
}  // namespace kvformat

namespace formatKV70 {

struct text_style_fields;
struct RnTextStyleStruct;

class write_context : public archive, public kvformat::shape_export<write_context, archive> {
 public:
  using archive_type = archive;
  explicit write_context(CFile* file = nullptr) : archive(file) { context = this; }

  // The shapes whose records differ from the older format's (the others are shared, see
  // shape_export): Beziers by point count, texts as RTF, double lines and groups of
  // double-line polygons as walls.
  int ExportBezier(CKVBezierShape& shape) override;
  int ExportText(CKVText& shape) override;
  int ExportParallelLine(CKVParallelLine& shape) override;
  int ExportParallelPolygon(CKVParallelPolygon& shape) override;
  int ExportGroup(CKVGroupShape& shape) override;
  // The RTF of a styled text: fonts and colours tabled once, a paragraph break at each line
  // end; colours given as palette indexes looked up.
  std::string TextToRtf(const CStyledText& text);

  // Export.
  void FillToStruct(const FillModel& fill, kvformat::RnFillStruct& s);
  void PenToStruct(const PenModel& pen, kvformat::RnPenStruct& s);
  void ParallelToStruct(const ParallelAttr& attr, kvformat::RnParallelStruct& s);
  void TextParamsToStruct(const TextParams& params, RnTextStyleStruct& s);
  void FontToStruct(const LOGFONTA& font, CString& face, float& size, BYTE& style);
  // The record form: the label text only when the label is shown and has one.
  void DimFormatToStruct(const DimFormat& format, kvformat::RnDimFormatStruct& s, CString& label);
  // The header form: cleared first; has_label 0 for a shown label with text, else 1.
  void DimFormatToHeaderStruct(const DimFormat& format, kvformat::RnDimFormatStruct& s);
  void DimStandardToStruct(const DimStandard& standard, kvformat::RnDimStandardStruct& s);

  // Import.
  void FillFromStruct(const kvformat::RnFillStruct& s, FillModel& fill);
  void PenFromStruct(const kvformat::RnPenStruct& s, PenModel& pen);
  void ParallelFromStruct(const kvformat::RnParallelStruct& s, ParallelAttr& attr);
  void TextParamsFromStruct(const text_style_fields& s, const CString& face, TextParams& params);
  void FontFromStruct(const CString& face, float size, LOGFONTA& font);
  void DimFormatFromStruct(const kvformat::RnDimFormatStruct& s, const CString& label, DimFormat& format);
  // Every header format reads with an empty label text.
  void DimFormatFromHeaderStruct(const kvformat::RnDimFormatStruct& s, DimFormat& format);
  void DimStandardFromStruct(const kvformat::RnDimStandardStruct& s, DimStandard& standard);

  // Where the type id of the record being written lies, for writing its size afterwards.
  std::int64_t record_start = 0;
  // The document's palette, for colours given as palette indexes and the pens' search.
  CPalette* palette = nullptr;
  // The document's pattern count: own bitmaps are numbered after the patterns.
  int pattern_count = 0;
  // Own pattern bitmaps of converted fills and pens, in the order met (not owned).
  CArray<HBITMAP> own_bitmaps;
  // The screen's vertical pixels per inch for font sizes; 0 asks the screen.
  int pixels_per_inch = 0;

 private:
  // Kind, components and opacity; the palette index (0 for a colour) for the caller.
  DWORD ColorToStruct(BYTE kind, DWORD word, LONG opacity, HBITMAP bitmap, kvformat::RnFillStruct& s);
  int PixelsPerInch() const;

  // The pens' last palette search: the colour and the entry found (0 for none).
  struct pen_search {
    bool done = false;
    const CPalette* palette = nullptr;
    float rgb[3] = {};
    std::int32_t entry = 0;
  } m_penSearch;
};

// A file point (y first, x second) as a drawing point; "error" for values no drawing holds.
LongPoint PointFromFile(double y, double x);

}  // namespace formatKV70

extern template class kvformat::shape_export<formatKV70::write_context, formatKV70::archive>;
