/*
 * Lays out a value text with two tolerances in a box of four corners, and draws, hits, drags and
 * exports it. Measure turns the strings and font into m_ptSize; ComputeBox then turns size,
 * anchor, alignment and rotation into m_corners, which the extent, outline, fill path and drags
 * read. A change to one of these inputs shows only once the later steps have run again, in that
 * order. The links to an owner shape and to a dimension are undone on destruction. CKVArea keeps
 * its rotation when rotated, mirrored or flipped, and writes itself as two linked records.
 */
#include "dimensions/KVDimStr.h"

#include <algorithm>
#include <cstring>

#include "dimensions/DimStandard.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimLine.h"
#include "geometry/Angles.h"
#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "render/ByteSwapCursor.h"
#include "render/DrawContext.h"
#include "shapes/KvdRecord.h"
#include "shapes/MacDocConverter.h"

IMPLEMENT_SERIAL(CKVDimStr, CKVFillShape, 1)
IMPLEMENT_SERIAL(CKVArea, CKVDimStr, 1)

CArchive& operator<<(CArchive& ar, const LongPoint& p);
CArchive& operator>>(CArchive& ar, LongPoint& p);

namespace {

constexpr WORD kTextRecordType = 99;
constexpr WORD kAreaRecordType = 0x805E;
constexpr int kIdentityOffset = 0;
// The value text field of the text record: a length byte and at most 23 characters.
constexpr int kValueTextOffset = 74;
constexpr int kValueTextBytes = 24;
// Grabbing a corner: its device position grown by this many pixels on each side.
constexpr int kCornerHitPixels = 5;

// The text record after the header and fill, from machine order to the file's.
void SwapTextRecord(CKvdRecord& record) {
  // The walk matches the offsets in BuildKvdTextRecord: three shorts from 44, points at 50 and 60,
  // the owner at 70. It ends at 74, where the text starts, whose single bytes need no swap.
  ByteSwapCursor cursor = record.Cursor();
  record.SwapHeader(cursor, true);
  cursor.SwapShorts(3);  // attached code, font number, size
  cursor.SwapFlaggedPoints(2);
  cursor.SwapLongs(1);  // owner
}

void Outline(CDrawContext* dc, const LongPoint corners[4]) {
  dc->MoveTo(corners[3]);
  for (int i = 0; i < 4; ++i) dc->LineTo(corners[i], 0, 0, 0);
}

}  // namespace

CKVDimStr::CKVDimStr(bool attached, CKVShape* owner) : m_bAttached(attached) {
  SetOwner(owner);
  // The font is archived as a raw block, so clearing it first keeps the bytes behind the face name
  // from being random.
  std::memset(&m_font, 0, sizeof m_font);
  m_font.lfHeight = -16;
  m_font.lfWeight = 400;
  m_font.lfCharSet = 128;
  m_font.lfOutPrecision = 7;
  m_font.lfQuality = 2;
  m_font.lfPitchAndFamily = 0x22;
  std::strcpy(m_font.lfFaceName, "MS PGothic");
}

CKVDimStr::~CKVDimStr() {
  // Shapes that outlive their label must not point at a deleted one.
  LabelDestroyed(this);
  // The owner link is dropped through SetOwner so that LabelOwnerChanged hears of it, and the
  // dimension's pointer is cleared so that it does not keep a deleted label.
  SetOwner(nullptr);
  if (m_pDim) m_pDim->m_pDimStr = nullptr;
}

void CKVDimStr::SetOwner(CKVShape* owner) {
  if (owner == m_pOwner) return;
  LabelOwnerChanged(this, m_pOwner, owner);
  m_pOwner = owner;
}

void CKVDimStr::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  static_assert(sizeof(LOGFONTA) == 60, "the stored font is 60 bytes");
  if (ar.IsStoring()) {
    ar << m_strValue << m_strTolerance1 << m_strTolerance2 << m_ptAnchor << m_ptSize
       << static_cast<std::int32_t>(m_nAlignment);
    for (const LongPoint& corner : m_corners) ar << corner;
    ar.Write(&m_font, sizeof m_font);
    ar << static_cast<BYTE>(m_bAttached ? 1 : 0) << static_cast<const CObject*>(m_pOwner);
  } else {
    std::int32_t alignment = 0;
    ar >> m_strValue >> m_strTolerance1 >> m_strTolerance2 >> m_ptAnchor >> m_ptSize >> alignment;
    m_nAlignment = alignment;
    for (LongPoint& corner : m_corners) ar >> corner;
    if (ar.Read(&m_font, sizeof m_font) != sizeof m_font) AfxThrowArchiveException(CArchiveException::endOfFile);
    // A stored name may fill the whole array, so its last byte is forced to zero before it is used
    // as a C string.
    m_font.lfFaceName[LF_FACESIZE - 1] = '\0';
    BYTE attached = 0;
    CKVShape* owner = nullptr;
    // Reading the owner may load a whole line, whose Serialize takes its placement from this
    // label's alignment and rotation. Both are in place by now, so the owner has to stay behind
    // them.
    ar >> attached >> owner;
    SetOwner(owner);
    m_bAttached = attached == 1;
  }
}

LongRect CKVDimStr::CalcExtent() const {
  LongRect box(m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y);
  for (int i = 1; i < 4; ++i) box.Include(m_corners[i]);
  return box;
}

bool CKVDimStr::UsesTextParams(BYTE mask) const { return (mask & 1) != 0; }

const TextParams& CKVDimStr::GetTextParams() const {
  // One static object serves every label and is rewritten at each call, so the returned reference
  // holds its values only until the next call; copy it to keep them.
  static TextParams shared;
  shared = TextParams();
  shared.font = m_font;
  return shared;
}

void CKVDimStr::ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) {
  if (mask & 1) m_font = params.font;
  // Without a context the new font is kept, but the size and corners stay as they were until the
  // text is measured again.
  if (dc) {
    Measure(dc);
    ComputeBox();
  }
}

int CKVDimStr::GetNumShapePoints() const { return 1; }

LongPoint CKVDimStr::GetShapePoint(int) const { return m_ptAnchor; }

void CKVDimStr::SetShapePoint(int, const LongPoint& point) {
  m_ptAnchor = point;
  ComputeBox();
}

int CKVDimStr::GetNumHandles() const { return 0; }

void CKVDimStr::Draw(CDrawContext* dc) {
  DrawFill(dc);
  dc->SetPen(m_pen);
  dc->DrawDimText(m_strValue, m_strTolerance1, m_strTolerance2, m_corners, GetTextParams());
}

void CKVDimStr::DrawHandles(CDrawContext* dc) {
  for (const LongPoint& corner : m_corners) dc->DrawHandle(corner, IsLocked());
}

void CKVDimStr::DrawShape(CDrawContext* dc) { Outline(dc, m_corners); }

void CKVDimStr::AddFillPath(CDrawContext* dc) { Outline(dc, m_corners); }

bool CKVDimStr::HitFill(POINT devicePoint, const CMapper* mapper) {
  CDC memory;
  // The region is built through a drawing context, so a memory one is made for it. If that or the
  // region fails, the corner test below still runs.
  if (memory.CreateCompatibleDC(nullptr)) {
    // The context only reads the mapper.
    CDrawContext draw(&memory, const_cast<CMapper*>(mapper), nullptr, nullptr);
    CRgn region;
    if (MakeFillRegion(&region, &draw) && region.PtInRegion(devicePoint)) return true;
  }
  for (const LongPoint& corner : m_corners) {
    const POINT at = mapper->ToDevicePoint(corner);
    // PtInRect leaves out the right and bottom edges, so a corner at x 100 is caught from 95 to
    // 104.
    const CRect grab(at.x - kCornerHitPixels, at.y - kCornerHitPixels, at.x + kCornerHitPixels,
                     at.y + kCornerHitPixels);
    if (grab.PtInRect(devicePoint)) return true;
  }
  return false;
}

void CKVDimStr::Mirror(const LongPoint& a, const LongPoint& b) {
  CKVShape::Mirror(a, b);
  // Text mirrored to an angle over 90 and up to 270 would read upside down, so it is turned back:
  // 200 becomes 20. The corners depend on the rotation and are laid out again.
  if (m_rotation > Fixed(90) && m_rotation <= Fixed(270)) {
    m_rotation = NormalizeAngle(m_rotation - kAngle180);
    ComputeBox();
  }
}

CTrackContext* CKVDimStr::CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) {
  // Callers must be ready for null here; any other handle gives a context that the caller owns.
  if (handle == CTrackContext::handleRotated) return nullptr;
  return new CDimStrTrackContext(handle, params, m_corners);
}

void CKVDimStr::TrackUpdate(Fixed x, Fixed y, CTrackContext* context) {
  if (context->m_nHandle != CTrackContext::handleWhole) return;
  auto* track = static_cast<CDimStrTrackContext*>(context);
  for (LongPoint& corner : track->m_corners) corner += LongPoint(x, y);
}

void CKVDimStr::TrackDraw(CDrawContext* dc, CTrackContext* context) {
  Outline(dc, static_cast<CDimStrTrackContext*>(context)->m_corners);
}

void CKVDimStr::TrackApply(CTrackContext* context) {
  std::copy_n(static_cast<CDimStrTrackContext*>(context)->m_corners, 4, m_corners);
  UpdateExtent();
}

CKVShape* CKVDimStr::GetAreaLabel() const { return m_bAttached ? m_pOwner : nullptr; }

CKVShape* CKVDimStr::GetPartOwner() const { return m_pDim; }

void CKVDimStr::CollectLinkablePoint(CUIntArray&, CObArray&, POINT, const CMapper*) {}

// Anchor, alignment, rotation and font must be set before this call, since the box is laid out
// here. Updating the extent is left to the caller.
void CKVDimStr::SetStrings(CDrawContext* dc, const CString& value, const CString& tolerance1,
                           const CString& tolerance2) {
  m_strValue = value;
  m_strTolerance1 = tolerance1;
  m_strTolerance2 = tolerance2;
  Measure(dc);
  ComputeBox();
}

void CKVDimStr::GetStrings(CString& value, CString& tolerance1, CString& tolerance2) const {
  value = m_strValue;
  tolerance1 = m_strTolerance1;
  tolerance2 = m_strTolerance2;
}

void CKVDimStr::Measure(CDrawContext* dc) {
  TextParams params;
  params.font = m_font;
  const LongPoint value = dc->GetTextSize(m_strValue, &params, false);
  LongPoint upper = dc->GetTextSize(m_strTolerance1, &params, true);
  LongPoint lower = dc->GetTextSize(m_strTolerance2, &params, true);
  Fixed gap(2);
  if (const DimStandard* standard = dc->m_pDimStandard) {
    // Each tolerance height takes on half of the extra spacing: height 10 at a toleranceSpaceScale
    // of 120 gives 12, and 10 + (12 - 10) / 2 = 11.
    for (LongPoint* size : {&upper, &lower}) {
      const Fixed h = size->y;
      const Fixed spaced = Fixed::FromRaw(MulDiv(h.Raw(), standard->toleranceSpaceScale, 100));
      size->y = h + ((spaced - h) >> 1);
    }
    gap = dc->GetMapper()->UnitsToFixed(standard->textGap);
  }
  // A value of 40 by 12, tolerances 15 and 18 wide and 11 high each, and a gap of 2 give 18 + 2 +
  // 2 + 40 = 62 wide and max(12, 22) + 4 = 26 high.
  m_ptSize.x = std::max(upper.x, lower.x) + gap + gap + value.x;
  m_ptSize.y = std::max(value.y, upper.y + lower.y) + Fixed(4);
}

void CKVDimStr::ComputeBox() {
  const Fixed ax = m_ptAnchor.x, ay = m_ptAnchor.y, w = m_ptSize.x, h = m_ptSize.y;
  const Fixed c = w >> 1, d = h >> 1;
  LongRect box;
  // The alignment says on which side of the anchor the box lies. With anchor (100, 50) and size 62
  // by 26, alignCentred spans 69 to 131 by 37 to 63, and alignAbove 69 to 131 by 24 to 50. An
  // unknown value leaves the corners unchanged.
  switch (m_nAlignment) {
    case alignCentred: box = LongRect(ax - c, ay - d, ax + c, ay + d); break;
    case alignRight: box = LongRect(ax, ay - d, ax + w, ay + d); break;
    case alignLeft: box = LongRect(ax - w, ay - d, ax, ay + d); break;
    case alignBelow: box = LongRect(ax - c, ay, ax + c, ay + h); break;
    case alignAbove: box = LongRect(ax - c, ay - h, ax + c, ay); break;
    default: return;
  }
  const LongPoint corners[4] = {LongPoint(box.left, box.top), LongPoint(box.right, box.top),
                                LongPoint(box.right, box.bottom), LongPoint(box.left, box.bottom)};
  for (int i = 0; i < 4; ++i) m_corners[i] = RotatePoint(corners[i], m_rotation, m_ptAnchor);
}

CRgn* CKVDimStr::CreateClipRegion(CDrawContext* dc) {
  // Only a fill of kind 0 gives a clip region. Null also comes back when the region cannot be
  // built; otherwise the caller owns the region and must delete it.
  if (m_fill.kind != 0) return nullptr;
  auto* region = new CRgn;
  if (!MakeFillRegion(region, dc)) {
    delete region;
    return nullptr;
  }
  return region;
}

void CKVDimStr::BuildKvdTextRecord(CMacDocConverter* converter, CKvdRecord& record, SHORT attachedCode, DWORD owner) {
  const int d = converter->FillShift();
  record.SetType(kTextRecordType);
  SHORT number = 0, size = 0;
  BYTE style = 0;
  converter->ExportFont(m_font, number, size, style);
  record.Put<SHORT>(d + 44, attachedCode);
  record.Put<SHORT>(d + 46, number);  // the table position + 1 already
  record.Put<SHORT>(d + 48, size);
  record.PutFlaggedPoint(d + 50, 0x00, 0x81, m_ptAnchor);
  record.PutFlaggedPoint(d + 60, 0x00, 0x81, LongPoint());
  record.Put<DWORD>(d + 70, owner);
  BYTE* text = record.Data() + d + kValueTextOffset;
  // The count is clamped to 0 to 23 so that it fits the 24-byte field behind its length byte,
  // which is then set to match.
  const int n = std::clamp(converter->WritePString(m_strValue, text, kValueTextBytes), 0, kValueTextBytes - 1);
  text[0] = static_cast<BYTE>(n);
  SwapTextRecord(record);
}

int CKVDimStr::WriteKvd(CMacDocConverter* converter) {
  {
    CKvdRecord record(converter, kKvdRecordBytes + converter->FillShift());
    CKVFillShape::WriteKvd(converter);
    // The text style value of a dimension line travels in its text's kind code too.
    WORD code = m_bAttached ? 3 : 2;
    // The attached text of a line with placement above gets 3 | 0x18 = 0x1B.
    if (const auto* line = dynamic_cast<const CKVDimLine*>(GetOwner())) code |= line->GetTextStyleBits();
    BuildKvdTextRecord(converter, record, static_cast<SHORT>(code), converter->GetIdentity(GetOwner()));
    record.Write();
  }
  WriteKvdInfoAndLabel(converter);
  return 1;
}

int CKVDimStr::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

CKVArea::CKVArea(bool attached, CKVShape* owner) : CKVDimStr(attached, owner) {
  m_font.lfCharSet = 0;
  m_font.lfFaceName[0] = '\0';
}

void CKVArea::Rotate(Fixed, SHORT, const LongPoint&) {}

// CKVDimStr::Mirror is bypassed, as its upright turn would change the rotation; the saved rotation
// is put back before the corners are laid out from it.
void CKVArea::Mirror(const LongPoint& a, const LongPoint& b) {
  const Fixed rotation = m_rotation;
  CKVShape::Mirror(a, b);
  m_rotation = rotation;
  ComputeBox();
  UpdateExtent();
}

void CKVArea::Flip(bool vertical, const LongPoint* sums) {
  const Fixed rotation = m_rotation;
  CKVShape::Flip(vertical, sums);
  m_rotation = rotation;
  ComputeBox();
}

int CKVArea::WriteKvd(CMacDocConverter* converter) {
  const DWORD identity = converter->GetIdentity(this);
  const int d = converter->HeaderShift();
  BYTE header[CMacDocConverter::kNativeHeaderBytes + CMacDocConverter::kNativeFillBytes];
  const std::size_t headerBytes = static_cast<std::size_t>(converter->HeaderBytes() + converter->FillBytes());
  {
    CKvdRecord area(converter, kKvdAreaRecordBytes + d);
    CKVFillShape::WriteKvd(converter);
    // The text record repeats the label's header under the next identity.
    std::memcpy(header, area.Data(), headerBytes);
    area.SetType(kAreaRecordType);
    area.Put<SHORT>(d + 40, m_bAttached ? 1 : 0);
    std::memset(area.Data() + d + 42, 0, 12);
    area.Put<DWORD>(d + 54, converter->GetIdentity(GetOwner()));
    // The two records point at each other: the area names identity + 1, and the text record below
    // takes that number and names the area as its owner. No other shape may use that identity.
    area.Put<DWORD>(d + 58, identity + 1);
    ByteSwapCursor cursor = area.Cursor();
    area.SwapHeader(cursor, false);
    cursor.SwapShorts(1);
    cursor.Skip(12);
    cursor.SwapLongs(2);
    area.Write();
  }
  WriteKvdInfoAndLabel(converter);
  {
    CKvdRecord text(converter, kKvdRecordBytes + converter->FillShift());
    std::memcpy(text.Data(), header, headerBytes);
    text.Put<DWORD>(kIdentityOffset, identity + 1);
    BuildKvdTextRecord(converter, text, m_bAttached ? 7 : 6, identity);
    ++converter->m_nRecordNumber;
    text.Write();
  }
  WriteKvdInfoAndLabel(converter);
  return 2;
}

int CKVArea::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

CDimStrTrackContext::CDimStrTrackContext(int handle, const RotateTrackParams* params, const LongPoint corners[4])
    : CTrackContext(handle, params) {
  std::copy_n(corners, 4, m_corners);
}
