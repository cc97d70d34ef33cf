#pragma once
// The state one Kestova 6 import or export shares across all its archives and conversions:
// the palette, the own pattern bitmaps met in fills and pens, the font table of an export and
// the font maps of an import; and the conversions between the drawing model's attribute
// records and the file's structures.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kvexchange/kv60/KV60Archive.h"
#include "platform/files/Collections.h"
#include "kvexchange/export/ShapeExport.h"

class CPalette;
struct FillModel;
struct PenModel;
struct ParallelAttr;
struct TextParams;
struct DimFormat;
struct DimStandard;
struct LOGFONTA;
class Fixed;
class CVellaraDoc;
class CKVAssocDim;

namespace kvformat {
template <class A>
class RnKVShape;
template <class A>
class RnKVFillShape;
template <class A>
class RnKVDimension;
template <class A>
class RnKVAssocDim;
struct RnFillStruct;
struct RnPenStruct;
struct RnParallelStruct;
struct RnTextParamStruct;
struct RnDimFormatStruct;
struct RnDimStandardStruct;
struct DDBPoint;

// A byte component as a file float (b / 255 in single precision), and back: x × 255 in single
// precision, 0 at or below 0 (and for NaN), 255 at or above 255, else truncated.
float ByteToComponent(int b);
BYTE ComponentToByte(float x);

// A Fixed length or coordinate as a file length, and back. A file value that is not finite or
// whose result leaves the 32-bit Fixed range throws "error".
double FileLength(Fixed v);
Fixed FixedFromFileLength(double f);
// A file angle in degrees as a Fixed angle, with the same refusals.
Fixed FixedFromFileAngle(double degrees);

// What both formats' conversions share. The red, green and blue bytes of a model colour
// word, a palette index looked up (one beyond the palette is black).
void ColourBytes(const CPalette* palette, DWORD word, BYTE rgb[3]);
// The pen's dash row, end marks, border position and width code, both ways. A width that is
// not finite or outside 0 to 256 throws "error"; a dash of no row reads as solid.
void PenLineToStruct(const PenModel& pen, RnPenStruct& s);
void PenLineFromStruct(const RnPenStruct& s, PenModel& pen);
// The fields up to the tolerances, copied both ways (tolerances unchanged, and they must be
// finite); the label is the caller's.
void DimFormatFieldsToStruct(const DimFormat& format, RnDimFormatStruct& s);
void DimFormatFieldsFromStruct(const RnDimFormatStruct& s, DimFormat& format);
// The standard and its lengths and percentages, unchanged both ways.
void DimStandardFieldsToStruct(const DimStandard& standard, RnDimStandardStruct& s);
void DimStandardFieldsFromStruct(const RnDimStandardStruct& s, DimStandard& standard);
}  // namespace kvformat

namespace formatKV60 {

using kvformat::DDBPoint;

class write_context : public archive, public kvformat::shape_export<write_context, archive> {
 public:
  using archive_type = archive;
  explicit write_context(CFile* file = nullptr) : archive(file) { context = this; }

  // The shapes whose records only this format has (the others are shared, see shape_export).
  int ExportBezier(CKVBezierShape& shape) override;
  int ExportText(CKVText& shape) override;
  int ExportParallelLine(CKVParallelLine& shape) override;
  int ExportParallelPolygon(CKVParallelPolygon& shape) override;

  // Export.
  void FillToStruct(const FillModel& fill, kvformat::RnFillStruct& s);
  void PenToStruct(const PenModel& pen, kvformat::RnPenStruct& s);
  void ParallelToStruct(const ParallelAttr& attr, kvformat::RnParallelStruct& s);
  void TextParamsToStruct(const TextParams& params, kvformat::RnTextParamStruct& s);
  void FontToStruct(const LOGFONTA& font, std::int16_t& number, std::int16_t& size, BYTE& face);
  // The font table's index of the face and character set, appended when new.
  std::int16_t GetFontNumber(const CString& face, int charSet);
  void DimFormatToStruct(const DimFormat& format, kvformat::RnDimFormatStruct& s);
  void DimStandardToStruct(const DimStandard& standard, kvformat::RnDimStandardStruct& s);

  // Import.
  void FillFromStruct(const kvformat::RnFillStruct& s, FillModel& fill);
  void PenFromStruct(const kvformat::RnPenStruct& s, PenModel& pen);
  void ParallelFromStruct(const kvformat::RnParallelStruct& s, ParallelAttr& attr);
  // The file's text attributes are not applied: the target keeps its own.
  void TextParamsFromStruct(const kvformat::RnTextParamStruct& s, TextParams& params);
  void FontFromStruct(std::int16_t number, std::int16_t size, BYTE face, LOGFONTA& font);
  void DimFormatFromStruct(const kvformat::RnDimFormatStruct& s, DimFormat& format);
  void DimStandardFromStruct(const kvformat::RnDimStandardStruct& s, DimStandard& standard);

  // Where the type id of the record being written lies, for writing its size afterwards.
  std::int64_t record_start = 0;
  // The document's palette, for colours given as palette indexes.
  CPalette* palette = nullptr;
  // The document's pattern count: own bitmaps are numbered after the patterns.
  int pattern_count = 0;
  // Own pattern bitmaps of converted fills and pens, in the order met (not owned).
  CArray<HBITMAP> own_bitmaps;
  // Export: the font table, face names and character sets; an index is a font number.
  CStringArray font_names;
  CArray<int> font_charsets;
  // Import: face names and character sets by font number.
  std::map<std::int16_t, CString> font_name_map;
  std::map<std::int16_t, int> font_charset_map;
  // The screen's vertical pixels per inch for font sizes; 0 asks the screen.
  int pixels_per_inch = 0;

 private:
  void ColorToStruct(BYTE kind, DWORD word, LONG opacity, HBITMAP bitmap, kvformat::RnFillStruct& s);
  // The red, green and blue of a model colour word, a palette index looked up.
  void ColorComponents(DWORD word, float* rgb) const;
  int PixelsPerInch() const;
};

// Import geometry on the file's points (y first, x second).
double AngleBetweenPoints(const DDBPoint& a, const DDBPoint& b);
DDBPoint RotatePoint(const DDBPoint& p, double degrees);

}  // namespace formatKV60

extern template class kvformat::shape_export<formatKV60::write_context, formatKV60::archive>;
