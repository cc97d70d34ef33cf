/*
 * Implements what the measuring dimensions have in common: their standard, format and end marks,
 * and the text they own. Pen, fill, font and transform changes are passed to the text as well as
 * to the base shape, and most methods accept a dimension without a text. A subclass computes its
 * geometry as a DimContext; the helpers here lay out and place the text by it, then renew the
 * extent. For export, WriteKvd fills the shared record part in machine order, SwapKvdBody converts
 * it once the subclass's part is in, and the trailers follow the written record.
 */
#include "dimensions/KVAssocDim.h"


#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dimensions/DimContext.h"
#include "dimensions/DimTexts.h"
#include "dimensions/DimUnit.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/UnitsDocument.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"
#include "render/ByteSwapCursor.h"
#include "render/DrawContext.h"
#include "render/EndMarks.h"
#include "render/TextParams.h"
#include "resources/DimensionsIds.h"
#include "resources/ShapesIds.h"
#include "shapes/KVGroupShape.h"
#include "shapes/ResizeValues.h"
#include "geometry/HitTest.h"
#include "geometry/Mapper.h"
#include "shapes/KVLineShape.h"
#include "shapes/ViewDrawContext.h"
#include "shapes/KvdBytes.h"
#include "shapes/KvdRecord.h"
#include "shapes/MacDocConverter.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVAssocDim, CKVShape, 1)

const ResizeField CKVAssocDim::kLengthFields[] = {{static_cast<LONG>(IDS_FIELDS_DIMENSION), 1},
                                                  {static_cast<LONG>(IDS_FIELD_LENGTH), ResizeField::kindLength},
                                                  {0, 0}};

namespace {

// The shared record part, in machine order until SwapKvdBody.
constexpr int kPenFlags = 22;
// From here on the offsets are those of the layout without the fill shift. WriteKvd adds
// FillShift() to each of them, while the pen flags at 22 lie before the shifted part and take
// none.
constexpr int kKind = 44;
constexpr int kFontNumber = 46;
constexpr int kFontSize = 48;
constexpr int kFormat = 62;
constexpr int kStandard = 90;
// The string fields close the shared part without gaps: 196 + 24 = 220, 220 + 12 = 232, and 232 +
// 12 = 244, which is kKvdBodyBytes.
constexpr int kValueText = 196;
constexpr int kValueTextBytes = 24;
constexpr int kTolerance1Text = 220;
constexpr int kTolerance2Text = 232;
constexpr int kToleranceTextBytes = 12;
// The low byte of the kind word; WriteKvd puts the round-off in the next four bits up, so a
// round-off of 3 gives 0x0302.
constexpr SHORT kDimensionKind = 2;
// The longest label the block's length byte can count.
constexpr int kMaxLabelChars = 255;
// Outside line lengths are read as inches at this many drawing units an inch.
constexpr double kOutsideUnitsPerInch = 86.0;

// A string field: the length byte agrees with what the writer gave, within the field.
void PutPString(CMacDocConverter* converter, const CString& text, BYTE* field, int size) {
  // Bytes behind a short string must be zero, as the record's buffer may hold anything.
  std::memset(field, 0, static_cast<std::size_t>(size));
  // The count is held to 0 to size - 1, so a 24-byte field never claims more than 23 characters,
  // and a negative result counts as an empty string.
  field[0] = static_cast<BYTE>(std::clamp(converter->WritePString(text, field, size), 0, size - 1));
}

SHORT ClampToShort(long long value) { return static_cast<SHORT>(std::clamp<long long>(value, SHRT_MIN, SHRT_MAX)); }

// A font height in points: negative heights are character heights in screen pixels. A height
// from a file may be any number; the field holds what it can.
SHORT FontPoints(LONG height) {
  if (height >= 0) return ClampToShort(height);
  // The resolution is asked for once and kept for the life of the process; 96 stands in when the
  // device reports none.
  static const int dpi = [] {
    HDC screen = ::GetDC(nullptr);
    const int pixels = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return pixels > 0 ? pixels : 96;
  }();
  // A height of -16 at 96 dots an inch gives 16 * 72 / 96 = 12 points. INT32_MIN cannot be negated
  // within its type, so the largest positive value replaces it.
  return ClampToShort(MulDiv(height == INT32_MIN ? INT32_MAX : -height, 72, dpi));
}

// Grows the rectangle by a square about the mark's point, reaching the mark's full length to each
// side, so that it holds whatever way the mark is turned. Style 0 is no mark and adds nothing.
void UniteEndMark(LongRect& rect, int style, BYTE widthCode, const LongPoint& at) {
  if (style == 0) return;
  const Fixed h = Fixed(EndMarkTable[static_cast<std::size_t>(LookupEndMark(style, widthCode & 31))].length);
  rect.Union(LongRect(at.x - h, at.y - h, at.x + h + 1, at.y + h + 1));
}

// The dimension's standard in a drawing context for a block; the context has none after it.
class StandardInContext {
 public:
  // A null context is accepted and does nothing. Blocks must not be nested on one context: the
  // inner one's end clears the standard instead of restoring the outer one's.
  StandardInContext(CDrawContext* dc, DimStandard* standard) : m_dc(dc) {
    if (m_dc) m_dc->m_pDimStandard = standard;
  }
  ~StandardInContext() {
    if (m_dc) m_dc->m_pDimStandard = nullptr;
  }
  // A copy would clear the context's standard at its own end, while the first block still needs
  // it.
  StandardInContext(const StandardInContext&) = delete;
  StandardInContext& operator=(const StandardInContext&) = delete;

 private:
  CDrawContext* m_dc;
};

}  // namespace

CKVAssocDim::CKVAssocDim() = default;

CKVAssocDim::CKVAssocDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark)
    : m_standard(standard), m_format(format), m_startMark(startMark), m_endMark(endMark) {
  // Goes through SetDimStr so that the new text also learns which dimension holds it.
  SetDimStr(new CKVDimStr(true, nullptr));
}

CKVAssocDim::~CKVAssocDim() { delete m_pDimStr; }

// Takes ownership and keeps both links in step: the dimension's pointer to its text and the text's
// pointer back. Handing in the present text must return early, since it would otherwise be deleted
// and then attached.
void CKVAssocDim::SetDimStr(CKVDimStr* text) {
  if (text == m_pDimStr) return;
  delete m_pDimStr;  // its going clears the pointer
  if (text) {
    // A text belongs to one dimension: one that had it lets it go.
    if (text->m_pDim) text->m_pDim->m_pDimStr = nullptr;
    text->m_pDim = this;
  }
  m_pDimStr = text;
}

// Storing and loading must keep one order: base shape, standard, format, start mark, end mark,
// text. A change to one branch needs the same change in the other.
void CKVAssocDim::Serialize(CArchive& ar) {
  CKVShape::Serialize(ar);
  if (ar.IsStoring()) {
    StoreDimStandard(ar, m_standard);
    StoreDimFormat(ar, m_format);
    ar << m_startMark << m_endMark << static_cast<const CObject*>(m_pDimStr);
    return;
  }
  LoadDimStandard(ar, m_standard);
  LoadDimFormat(ar, m_format);
  ar >> m_startMark >> m_endMark;
  // A newly read object raises the load count, while a reference to one read earlier leaves it as
  // it was. Equal counts after the read therefore reveal a shared text.
  const std::size_t loadedBefore = ar.GetLoadCount();
  auto* text = static_cast<CKVDimStr*>(ar.ReadObject(RUNTIME_CLASS(CKVDimStr)));
  // A dimension's text is stored with it and nowhere else. One the stream named before has
  // another holder already, and a failure later in this record would delete it under that one.
  if (text && ar.GetLoadCount() == loadedBefore) AfxThrowArchiveException(CArchiveException::badIndex);
  // Two dimensions naming one text would both delete it.
  if (text && text->m_pDim && text->m_pDim != this) AfxThrowArchiveException(CArchiveException::genericException);
  // So would a group and its dimension.
  if (text && CKVGroupShape::GroupOf(text)) AfxThrowArchiveException(CArchiveException::badIndex);
  // The text is attached only after the ownership checks, because from here on this dimension
  // deletes it. Null is valid and leaves the dimension without a text.
  SetDimStr(text);
}

CKVShape* CKVAssocDim::GetOwnedPart() const { return m_pDimStr; }

void CKVAssocDim::InflateByPenWidth(LongRect& rect) const {
  CKVShape::InflateByPenWidth(rect);
  // Without a geometry there are no line ends to put marks at, so only the pen and the margin
  // count.
  if (const DimContext* dim = GetDimContext()) {
    UniteEndMark(rect, m_startMark, m_pen.width, dim->lineStart);
    UniteEndMark(rect, m_endMark, m_pen.width, dim->lineEnd);
  }
  if (!m_format.arrowsInside) {
    // Covers the stubs of marks outside, generously for a millimetre standard.
    const Fixed margin =
        Fixed::FromRawDoubleTrunc(m_standard.outsideLength * kOutsideUnitsPerInch * 65536.0 + 0.5);
    // Negative insets enlarge the rectangle. An outside length of 0.5 gives 0.5 * 86 = 43 drawing
    // units on each side; the factor 65536 above turns units into raw fixed-point, and the added
    // 0.5 rounds before truncation.
    rect.Inset(-margin, -margin);
  }
}

void CKVAssocDim::UpdateExtent() {
  // The text goes first, because a dimension's extent can take in the text's and would otherwise
  // use the old one.
  if (m_pDimStr) m_pDimStr->UpdateExtent();
  CKVShape::UpdateExtent();
}

void CKVAssocDim::SetPenModel(const PenModel& pen) {
  if (m_pDimStr) m_pDimStr->SetPenModel(pen);
  // The base version is named outright: a virtual call would reach this class's override and hand
  // the pen to the text a second time.
  CKVShape::SetPenModelMasked(pen, 0xFF);
}

// The text's own result is dropped; the caller learns only whether the base shape accepted the
// change.
bool CKVAssocDim::SetPenModelMasked(const PenModel& pen, BYTE mask) {
  if (m_pDimStr) m_pDimStr->SetPenModelMasked(pen, mask);
  return CKVShape::SetPenModelMasked(pen, mask);
}

void CKVAssocDim::SetPenModelRaw(const PenModel& pen) {
  BoundsChanged();
  m_pen = pen;
  // The marks are read from the argument before the pen's byte is cleared below, so the order also
  // holds when the argument is this dimension's own pen. The text is not given this pen.
  m_startMark = static_cast<BYTE>(pen.GetStartMark());
  m_endMark = static_cast<BYTE>(pen.GetEndMark());
  m_pen.endMarks = 0;
}

void CKVAssocDim::SetFillModelRaw(const FillModel& fill) {
  if (m_pDimStr) m_pDimStr->SetFillModelRaw(fill);
}

// Only bit 0 of the mask counts here, and without a text the answer is false even for that bit.
bool CKVAssocDim::UsesTextParams(BYTE mask) const { return (mask & 1) && m_pDimStr; }

const TextParams& CKVAssocDim::GetTextParams() const {
  return m_pDimStr ? m_pDimStr->GetTextParams() : CKVShape::GetTextParams();
}

void CKVAssocDim::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) {
  if (!m_pDimStr) return;
  const StandardInContext standard(dc, &m_standard);
  m_pDimStr->ApplyTextParams(params, mask, dc);
}

void CKVAssocDim::DrawHandles(CDrawContext* dc) {
  CKVShape::DrawHandles(dc);
  if (m_pDimStr) m_pDimStr->DrawHandles(dc);
}

bool CKVAssocDim::HitFill(POINT devicePoint, const CMapper* mapper) {
  return m_pDimStr && m_pDimStr->HitFill(devicePoint, mapper);
}

int CKVAssocDim::FindHandleAt(POINT devicePoint, const CMapper* mapper) const {
  // The text is tested before the base handles, so where it covers one of them the press takes the
  // text.
  if (m_pDimStr && m_pDimStr->HitTest(devicePoint, mapper)) return 2;
  return CKVShape::FindHandleAt(devicePoint, mapper);
}

void CKVAssocDim::Offset(const LongPoint& displacement) {
  if (m_pDimStr) m_pDimStr->Offset(displacement);
  CKVShape::Offset(displacement);
}

void CKVAssocDim::Scale(const LongRatio& ratio, double factor) {
  if (m_pDimStr) m_pDimStr->Scale(ratio, factor);
  CKVShape::Scale(ratio, factor);
}

void CKVAssocDim::Resize(const LongRect& from, const LongRect& to, CKVShape*& replacement) {
  if (m_pDimStr) {
    // The text gets a pointer of its own, so that whatever it proposes cannot end up in the
    // caller's replacement, which is for the dimension alone.
    CKVShape* textReplacement = nullptr;
    m_pDimStr->Resize(from, to, textReplacement);
    delete textReplacement;  // a text stays a text
  }
  CKVShape::Resize(from, to, replacement);
}

void CKVAssocDim::Mirror(const LongPoint& a, const LongPoint& b) {
  if (m_pDimStr) m_pDimStr->Mirror(a, b);
  CKVShape::Mirror(a, b);
}

void CKVAssocDim::UpdateMeasureLabel(CShapeView* view) {
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  const CUnitsDocument* units = doc ? doc->GetUnitsDocument() : nullptr;
  // Without a view, a document or its units the standard keeps the unit it has.
  if (!units) return;
  m_standard.SetUnits(CDimUnit::IsEnglishUnitCode(units->GetUnitCode()) ? DimStandard::kInches
                                                                          : DimStandard::kMillimetres);
}

void CKVAssocDim::ResolvePaletteColours(CRenderDocument* doc, bool convertPatterns) {
  CKVShape::ResolvePaletteColours(doc, convertPatterns);
  if (m_pDimStr) m_pDimStr->ResolvePaletteColours(doc, convertPatterns);
}

bool CKVAssocDim::CanBreak() const { return true; }

double CKVAssocDim::GetWidth(const LongRatio&) { return 0.0; }
double CKVAssocDim::GetHeight(const LongRatio&) { return 0.0; }
double CKVAssocDim::GetLength(const LongRatio&) { return 0.0; }
double CKVAssocDim::GetPerimeter(const LongRatio&) { return 0.0; }
double CKVAssocDim::GetExtentWidth(const LongRatio&) { return 0.0; }
double CKVAssocDim::GetExtentHeight(const LongRatio&) { return 0.0; }

// Needs the converter's record to be in place, as it writes straight into that buffer. The base
// call comes first, because the pen flags it leaves are read back and changed here.
int CKVAssocDim::WriteKvd(CMacDocConverter* converter) {
  CKVShape::WriteKvd(converter);
  BYTE* record = converter->m_pRecord;
  const int d = converter->FillShift();
  const WORD penFlags = GetMachine<WORD>(record + kPenFlags);
  // The high byte is kept and the low byte takes the start mark in its lower half and the end mark
  // in its upper half: start 3 and end 5 give 0x53.
  PutMachine<WORD>(record + kPenFlags,
                   static_cast<WORD>((penFlags & 0xFF00) | (m_startMark & 0x0F) | ((m_endMark & 0x0F) << 4)));

  static const FillModel noFill;
  converter->ExportFill(m_pDimStr ? m_pDimStr->GetFillModel() : noFill, record + converter->HeaderBytes());
  // The round-off rides in the kind word; the header's flags keep their own bits.
  PutMachine<WORD>(record + d + kKind,
                   static_cast<WORD>(kDimensionKind | ((m_format.roundOff & 0x0F) << 8)));
  // Without a text the record names the font a new text would have.
  const LOGFONTA font = m_pDimStr ? m_pDimStr->GetFont() : CKVDimStr(true, nullptr).GetFont();
  SHORT number = 0, size = 0;
  BYTE style = 0;
  converter->ExportFont(font, number, size, style);
  // The number is the font's position in the file's font table plus 1 already.
  PutMachine<SHORT>(record + d + kFontNumber, number);
  PutMachine<SHORT>(record + d + kFontSize, FontPoints(font.lfHeight));
  // Clears the 12 bytes between the font size, which ends at 50, and the format at 62.
  std::memset(record + d + kFontSize + 2, 0, kFormat - kFontSize - 2);
  converter->ExportDimFormat(m_format, record + d + kFormat);
  converter->ExportDimStandard(m_standard, record + d + kStandard);
  std::memset(record + d + kStandard + DimStandard::kFixedBytes, 0, kValueText - kStandard - DimStandard::kFixedBytes);

  CString value, tolerance1, tolerance2;
  // Without a text the three strings stay empty, and so do their fields.
  if (m_pDimStr) m_pDimStr->GetStrings(value, tolerance1, tolerance2);
  PutPString(converter, value, record + d + kValueText, kValueTextBytes);
  PutPString(converter, tolerance1, record + d + kTolerance1Text, kToleranceTextBytes);
  PutPString(converter, tolerance2, record + d + kTolerance2Text, kToleranceTextBytes);
  return 0;
}

// The qualified call stays with the shared part. An unqualified one would go to a subclass's
// WriteKvd, which writes a whole record.
int CKVAssocDim::WriteNative(CMacDocConverter* converter) { return CKVAssocDim::WriteKvd(converter); }

// Walks the record in exactly the order WriteKvd lays it out; each swap or skip moves the cursor
// on, so a field added there needs its step here. It must run once per record, since a second pass
// would undo the first.
void CKVAssocDim::SwapKvdBody(CKvdRecord& record) {
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapShorts(3);  // kind, font number, font size
  // The three shorts run from 44 to 50, and this skip of 12 bytes lands on the format at 62.
  cursor.Skip(kFormat - kFontSize - 2);
  // The format: type, five flags and a zero byte, four choices, two tolerances, label shown.
  cursor.SwapShorts(1);
  cursor.Skip(6);
  cursor.SwapShorts(4);
  // The format comes to 2 + 6 + 8 + 12 = 28 bytes, which brings the cursor from 62 to the standard
  // at 90.
  cursor.SwapLongs(3);
  // The standard: its unit, five lengths, two percentages, three centre-mark lengths.
  cursor.SwapShorts(1);
  // Nothing is swapped behind the standard: zero filler and counted strings have no byte order,
  // and the subclass converts its own part.
  cursor.SwapLongs(10);
}

void CKVAssocDim::WriteKvdLabel(CMacDocConverter* converter) {
  if (!m_format.labelShown || m_format.label.IsEmpty()) return;
  const int n = std::min(m_format.label.GetLength(), kMaxLabelChars);
  // The 16-bit count comes high byte first and includes the length byte. A label of 3 characters
  // starts 00 04 03; one of 300 is cut to 255 and starts 01 00 FF.
  std::vector<BYTE> block{static_cast<BYTE>((n + 1) >> 8), static_cast<BYTE>(n + 1), static_cast<BYTE>(n)};
  if (converter->IsNative()) {
    // The native file stores the label in Mac Roman, cut on a character boundary.
    BYTE field[kMaxLabelChars + 1] = {};
    // The converted label may differ in length from n, so the block's head is built again from the
    // count really written.
    const int m = std::clamp(converter->WritePString(m_format.label, field, sizeof field), 0, kMaxLabelChars);
    block = {static_cast<BYTE>((m + 1) >> 8), static_cast<BYTE>(m + 1), static_cast<BYTE>(m)};
    // Starts at field + 1, because the length byte in field[0] is already in the block.
    block.insert(block.end(), field + 1, field + 1 + m);
  } else {
    const auto* chars = reinterpret_cast<const BYTE*>(m_format.label.GetString());
    block.insert(block.end(), chars, chars + n);
  }
  converter->Write(block.data(), static_cast<UINT>(block.size()));
}

// Expects the shared part to be filled and still in machine order. The points are put in first,
// then body and points are converted separately, and only then is the record written, with the
// trailers behind it.
void CKVAssocDim::WriteKvdPoints(CKvdRecord& record, CMacDocConverter* converter,
                                 std::initializer_list<LongPoint> points) {
  constexpr BYTE kMeasuredPointFlag = 0x81;
  const int at = converter->FillShift() + kKvdBodyBytes;
  int i = 0;
  for (const LongPoint& p : points)
    record.PutFlaggedPoint(at + i++ * CKvdRecord::kFlaggedPointBytes, 0x00, kMeasuredPointFlag, p);
  SwapKvdBody(record);
  ByteSwapCursor cursor(record.Data() + at);
  cursor.SwapFlaggedPoints(static_cast<int>(points.size()));
  record.Write();
  WriteKvdTrailers(converter);
}

void CKVAssocDim::WriteKvdTrailers(CMacDocConverter* converter) {
  WriteKvdLabel(converter);
  WriteKvdInfoAndLabel(converter);
}

void CKVAssocDim::MarkUsedPatterns(CRenderDocument* doc, int used[]) {
  CKVShape::MarkUsedPatterns(doc, used);
  // The fill lives in the text, so its patterns have to be counted, and later remapped, along with
  // the dimension's own.
  if (m_pDimStr) m_pDimStr->MarkUsedPatterns(doc, used);
}

void CKVAssocDim::RemapPatterns(CRenderDocument* target, const int map[]) {
  CKVShape::RemapPatterns(target, map);
  if (m_pDimStr) m_pDimStr->RemapPatterns(target, map);
}

void CKVAssocDim::ApplyPackedPatterns(CPackedItemList* items, const int map[]) {
  CKVShape::ApplyPackedPatterns(items, map);
  if (m_pDimStr) m_pDimStr->ApplyPackedPatterns(items, map);
}

const DimContext* CKVAssocDim::GetDimContext() const { return nullptr; }

void CKVAssocDim::DrawText(CDrawContext* dc) {
  if (!m_pDimStr) return;
  const StandardInContext standard(dc, &m_standard);
  m_pDimStr->Draw(dc);
  // The frame is drawn while the standard is still in the context, and after the text itself.
  if (m_format.textFramed) m_pDimStr->DrawShape(dc);
}

void CKVAssocDim::LayOutText(CKVDimStr* text, CShapeView* view, const DimTexts& texts, const DimContext& dim) {
  if (!text) return;
  if (view) {
    ViewDrawContext context(view);
    // Declared after the drawing context and so destroyed before it, which lets it clear the
    // standard while the context still exists.
    const StandardInContext standard(&context.draw, &m_standard);
    text->SetStrings(&context.draw, texts.value, texts.tolerance1, texts.tolerance2);
  } else {
    text->m_strValue = texts.value;
    text->m_strTolerance1 = texts.tolerance1;
    text->m_strTolerance2 = texts.tolerance2;
  }
  PlaceText(text, dim);
}

void CKVAssocDim::PlaceText(CKVDimStr* text, const DimContext& dim) {
  if (!text) return;
  text->SetRotation(dim.textAngle);
  text->m_nAlignment = dim.textAlignment;
  text->SetShapePoint(0, dim.textPoint);
  // The extent comes last, as it depends on the rotation, alignment and anchor set above.
  text->UpdateExtent();
}

CKVDimStr* CKVAssocDim::CloneText() const {
  return m_pDimStr ? static_cast<CKVDimStr*>(m_pDimStr->Clone()) : nullptr;
}

CRgn* CKVAssocDim::CreateTextClipRegion(CDrawContext* dc) {
  return m_pDimStr ? m_pDimStr->CreateClipRegion(dc) : nullptr;
}

bool CKVAssocDim::HitSegments(POINT devicePoint, const CMapper* mapper, std::initializer_list<Segment> segments) const {
  // The test is made in device pixels, so the pen's width is converted as the end points are, and
  // the tolerance follows the zoom.
  const int width = mapper->PenWidthToPixels(m_pen.width);
  const int border = m_pen.GetBorderPosition();
  for (const Segment& segment : segments) {
    const CPoint a = mapper->ToDevicePoint(segment.first), b = mapper->ToDevicePoint(segment.second);
    if (HitLineSegment(devicePoint.x, devicePoint.y, a.x, a.y, b.x, b.y, width, border)) return true;
  }
  return false;
}

CKVLineShape* CKVAssocDim::MakeBreakLine(const LongPoint& start, const LongPoint& end) const {
  auto* line = new CKVLineShape(start, end, 0);
  // The pen is set before the extent is computed, as the extent allows for its width. The caller
  // owns the line.
  line->SetPenModel(m_pen);
  line->UpdateExtent();
  line->SetDatumIndex(datumDefault);
  return line;
}

void CKVAssocDim::AppendBreakDimLine(CObList& pieces, const LongPoint& start, const LongPoint& end, int placement,
                                     const PenModel& pen) const {
  auto* line = new CKVDimLine(start, end, placement);
  auto* label = new CKVDimStr(true, line);
  // The midpoint is the start plus half the difference: from (10, 20) to (30, 60) it is (20, 40).
  label->SetShapePoint(0, start + ((end - start) >> 1));
  label->SetDatumIndex(datumDefault);
  label->UpdateExtent();
  line->SetAreaLabel(label);
  // The label enters the list ahead of its line; both are new objects that pass to whoever holds
  // the list.
  pieces.AddTail(label);
  line->SetPenModel(pen);
  if (m_pDimStr) line->SetFillModelRaw(m_pDimStr->GetFillModel());
  line->UpdateExtent();
  line->SetDatumIndex(datumDefault);
  pieces.AddTail(line);
}

void CKVAssocDim::PlaceTextAndExtent(const DimContext& dim) {
  PlaceText(m_pDimStr, dim);
  UpdateExtent();
}

void CKVAssocDim::RelabelText(CShapeView* view, const DimTexts& texts, const DimContext& dim) {
  if (!m_pDimStr) return;
  LayOutText(m_pDimStr, view, texts, dim);
  // A text that grew or shrank takes the dimension's extent with it.
  UpdateExtent();
}

void CKVAssocDim::DrawWithText(CDrawContext* dc, const std::function<void(CRgn* clip)>& lines) {
  // The region lives only for this call, so the callback must not keep it. It is null when the
  // dimension has no text, and the callback must then draw unclipped.
  const std::unique_ptr<CRgn> clip(CreateTextClipRegion(dc));
  dc->SetPen(m_pen);
  lines(clip.get());
  DrawText(dc);
}

void CKVAssocDim::CollectMeasuredPoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint,
                                       const CMapper* mapper) {
  const int handle = FindHandleAt(devicePoint, mapper);
  // A text lying over a measured point yields handle 2, so nothing is collected there.
  if (handle != 0 && handle != 1) return;
  // Both arrays grow together, so that an index in one names the matching entry in the other.
  handles.Add(static_cast<UINT>(handle));
  shapes.Add(this);
}
