#include "dimensions/KVAssocDim.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dimensions/DimContext.h"
#include "dimensions/DimUnit.h"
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
#include "shapes/KvdBytes.h"
#include "shapes/MacDocConverter.h"
#include "shapes/ShapeView.h"

IMPLEMENT_SERIAL(CKVAssocDim, CKVShape, 1)

namespace {

// The shared record part, in machine order until SwapKvdBody.
constexpr int kPenFlags = 22;
constexpr int kHeaderFlags = 34;
constexpr int kKind = 44;
constexpr int kFontNumber = 46;
constexpr int kFontSize = 48;
constexpr int kFormat = 62;
constexpr int kStandard = 90;
constexpr int kValueText = 196;
constexpr int kValueTextBytes = 24;
constexpr int kTolerance1Text = 220;
constexpr int kTolerance2Text = 232;
constexpr int kToleranceTextBytes = 12;
constexpr SHORT kDimensionKind = 2;
constexpr WORD kRoundOffBits = 0x0F00;
// The longest label the block's length byte can count.
constexpr int kMaxLabelChars = 255;
// Outside line lengths are read as inches at this many drawing units an inch.
constexpr double kOutsideUnitsPerInch = 86.0;

// A string field: the length byte agrees with what the writer gave, within the field.
void PutPString(CMacDocConverter* converter, const CString& text, BYTE* field, int size) {
  std::memset(field, 0, static_cast<std::size_t>(size));
  field[0] = static_cast<BYTE>(std::clamp(converter->WritePString(text, field, size), 0, size - 1));
}

SHORT ClampToShort(long long value) { return static_cast<SHORT>(std::clamp<long long>(value, SHRT_MIN, SHRT_MAX)); }

// A font height in points: negative heights are character heights in screen pixels. A height
// from a file may be any number; the field holds what it can.
SHORT FontPoints(LONG height) {
  if (height >= 0) return ClampToShort(height);
  static const int dpi = [] {
    HDC screen = ::GetDC(nullptr);
    const int pixels = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return pixels > 0 ? pixels : 96;
  }();
  return ClampToShort(MulDiv(height == INT32_MIN ? INT32_MAX : -height, 72, dpi));
}

void UniteEndMark(LongRect& rect, int style, BYTE widthCode, const LongPoint& at) {
  if (style == 0) return;
  const Fixed h = Fixed(EndMarkTable[static_cast<std::size_t>(LookupEndMark(style, widthCode & 31))].length);
  rect.Union(LongRect(at.x - h, at.y - h, at.x + h + 1, at.y + h + 1));
}

// The dimension's standard in a drawing context for a block; the context has none after it.
class StandardInContext {
 public:
  StandardInContext(CDrawContext* dc, DimStandard* standard) : m_dc(dc) {
    if (m_dc) m_dc->m_pDimStandard = standard;
  }
  ~StandardInContext() {
    if (m_dc) m_dc->m_pDimStandard = nullptr;
  }
  StandardInContext(const StandardInContext&) = delete;
  StandardInContext& operator=(const StandardInContext&) = delete;

 private:
  CDrawContext* m_dc;
};

}  // namespace

CKVAssocDim::CKVAssocDim() = default;

CKVAssocDim::CKVAssocDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark)
    : m_standard(standard), m_format(format), m_startMark(startMark), m_endMark(endMark) {
  SetDimStr(new CKVDimStr(true, nullptr));
}

CKVAssocDim::~CKVAssocDim() { delete m_pDimStr; }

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
  auto* text = static_cast<CKVDimStr*>(ar.ReadObject(RUNTIME_CLASS(CKVDimStr)));
  // Two dimensions naming one text would both delete it.
  if (text && text->m_pDim && text->m_pDim != this) AfxThrowArchiveException(CArchiveException::genericException);
  SetDimStr(text);
}

void CKVAssocDim::InflateByPenWidth(LongRect& rect) const {
  CKVShape::InflateByPenWidth(rect);
  if (const DimContext* dim = GetDimContext()) {
    UniteEndMark(rect, m_startMark, m_pen.width, dim->lineStart);
    UniteEndMark(rect, m_endMark, m_pen.width, dim->lineEnd);
  }
  if (!m_format.arrowsInside) {
    // Covers the stubs of marks outside, generously for a millimetre standard.
    const Fixed margin =
        Fixed::FromRawDoubleTrunc(m_standard.outsideLength * kOutsideUnitsPerInch * 65536.0 + 0.5);
    rect.Inset(-margin, -margin);
  }
}

void CKVAssocDim::UpdateExtent() {
  if (m_pDimStr) m_pDimStr->UpdateExtent();
  CKVShape::UpdateExtent();
}

void CKVAssocDim::SetPenModel(const PenModel& pen) {
  if (m_pDimStr) m_pDimStr->SetPenModel(pen);
  CKVShape::SetPenModelMasked(pen, 0xFF);
}

bool CKVAssocDim::SetPenModelMasked(const PenModel& pen, BYTE mask) {
  if (m_pDimStr) m_pDimStr->SetPenModelMasked(pen, mask);
  return CKVShape::SetPenModelMasked(pen, mask);
}

void CKVAssocDim::SetPenModelRaw(const PenModel& pen) {
  m_pen = pen;
  m_startMark = static_cast<BYTE>(pen.GetStartMark());
  m_endMark = static_cast<BYTE>(pen.GetEndMark());
  m_pen.endMarks = 0;
}

void CKVAssocDim::SetFillModelRaw(const FillModel& fill) {
  if (m_pDimStr) m_pDimStr->SetFillModelRaw(fill);
}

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

int CKVAssocDim::WriteKvd(CMacDocConverter* converter) {
  CKVShape::WriteKvd(converter);
  BYTE* record = converter->m_pRecord;
  const WORD penFlags = GetMachine<WORD>(record + kPenFlags);
  PutMachine<WORD>(record + kPenFlags,
                   static_cast<WORD>((penFlags & 0xFF00) | (m_startMark & 0x0F) | ((m_endMark & 0x0F) << 4)));
  const WORD flags = GetMachine<WORD>(record + kHeaderFlags);
  PutMachine<WORD>(record + kHeaderFlags,
                   static_cast<WORD>((flags & ~kRoundOffBits) | ((m_format.roundOff & 0x0F) << 8)));

  static const FillModel noFill;
  converter->ExportFill(m_pDimStr ? m_pDimStr->GetFillModel() : noFill, record + CMacDocConverter::kHeaderBytes);
  PutMachine<SHORT>(record + kKind, kDimensionKind);
  // Without a text the record names the font a new text would have.
  const LOGFONTA font = m_pDimStr ? m_pDimStr->GetFont() : CKVDimStr(true, nullptr).GetFont();
  SHORT number = 0, size = 0;
  BYTE style = 0;
  converter->ExportFont(font, number, size, style);
  PutMachine<SHORT>(record + kFontNumber, static_cast<SHORT>(number + 1));
  PutMachine<SHORT>(record + kFontSize, FontPoints(font.lfHeight));
  std::memset(record + kFontSize + 2, 0, kFormat - kFontSize - 2);
  converter->ExportDimFormat(m_format, record + kFormat);
  converter->ExportDimStandard(m_standard, record + kStandard);
  std::memset(record + kStandard + DimStandard::kFixedBytes, 0, kValueText - kStandard - DimStandard::kFixedBytes);

  CString value, tolerance1, tolerance2;
  if (m_pDimStr) m_pDimStr->GetStrings(value, tolerance1, tolerance2);
  PutPString(converter, value, record + kValueText, kValueTextBytes);
  PutPString(converter, tolerance1, record + kTolerance1Text, kToleranceTextBytes);
  PutPString(converter, tolerance2, record + kTolerance2Text, kToleranceTextBytes);
  return 0;
}

void CKVAssocDim::SwapKvdBody(BYTE* record) {
  ByteSwapCursor cursor(record);
  cursor.SwapKvdShapeHeader();
  cursor.SwapShorts(2);  // fill
  cursor.SwapShorts(3);  // kind, font number, font size
  cursor.Skip(kFormat - kFontSize - 2);
  // The format: type, five flags and a zero byte, four choices, two tolerances, label shown.
  cursor.SwapShorts(1);
  cursor.Skip(6);
  cursor.SwapShorts(4);
  cursor.SwapLongs(3);
  // The standard: its unit, five lengths, two percentages, three centre-mark lengths.
  cursor.SwapShorts(1);
  cursor.SwapLongs(10);
}

void CKVAssocDim::WriteKvdTrailers(CMacDocConverter* converter) {
  if (m_format.labelShown && !m_format.label.IsEmpty()) {
    const int n = std::min(m_format.label.GetLength(), kMaxLabelChars);
    std::vector<BYTE> block{static_cast<BYTE>((n + 1) >> 8), static_cast<BYTE>(n + 1), static_cast<BYTE>(n)};
    const auto* chars = reinterpret_cast<const BYTE*>(m_format.label.GetString());
    block.insert(block.end(), chars, chars + n);
    converter->Write(block.data(), static_cast<UINT>(block.size()));
  }
  WriteKvdInfoAndLabel(converter);
}

void CKVAssocDim::MarkUsedPatterns(CRenderDocument* doc, int used[]) {
  CKVShape::MarkUsedPatterns(doc, used);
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
  if (m_format.textFramed) m_pDimStr->DrawShape(dc);
}
