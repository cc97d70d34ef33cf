/*
 * Stores a styled text as two parallel arrays, the bytes and their 16-bit style indexes, over a
 * table of distinct style records. Edits check the position and look up the style before they
 * touch the arrays, so a refused call leaves both at the same length. Reading goes by position:
 * the stepping methods give character starts, and GetNextRun hands out pieces of one style within
 * one line. Loading fills local arrays, checks them against each other and only then swaps them
 * in, because the other methods index the table without a check.
 */
#include "shapes/StyledText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/gdi/GdiObject.h"
#include "platform/text/MultiByte.h"

IMPLEMENT_SERIAL(CStyledText, CObject, 1)

namespace {

constexpr BYTE kLineEnd = 10;
constexpr DWORD kPaletteColour = 0x1000000;
// Indexes are 16-bit.
constexpr int kMaxStyles = 0x7FFF;

// Compares raw bytes, so records that differ only in padding or in unused bytes of a field count
// as two styles.
bool SameStyle(const CStyledTextStyle& a, const CStyledTextStyle& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The C locale's classification, whatever locale the process runs in.
bool IsSpace(BYTE c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
// Only the ASCII letters change, by 32 ('a' 97 to 'A' 65); accented letters of the code page keep
// their bytes.
BYTE Upper(BYTE c) { return c >= 'a' && c <= 'z' ? static_cast<BYTE>(c - 32) : c; }
BYTE Lower(BYTE c) { return c >= 'A' && c <= 'Z' ? static_cast<BYTE>(c + 32) : c; }

// A counted array read in one block. A count beyond what the stream still holds ends in
// endOfFile before anything is allocated for it.
template <class Array>
void ReadCounted(CArchive& ar, Array& array) {
  using Element = typename Array::BASE_TYPE;
  const DWORD_PTR count = ar.ReadCount();
  // Dividing the bytes left avoids the overflow that multiplying a huge count could cause: with
  // 100 bytes left, at most 50 SHORT elements pass.
  if (count > ArchiveBytesLeft(ar) / sizeof(Element)) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  array.SetSize(static_cast<INT_PTR>(count));
  auto* bytes = reinterpret_cast<BYTE*>(array.GetData());
  for (std::size_t done = 0, total = count * sizeof(Element); done < total;) {
    // Read takes a UINT length while the total is a size_t, so the block is read in pieces of at
    // most 0x40000000 bytes.
    const auto piece = static_cast<UINT>(std::min<std::size_t>(total - done, 0x40000000u));
    ar.Read(bytes + done, piece);
    done += piece;
  }
}

}  // namespace

CStyledText::CStyledText() = default;

CStyledText::~CStyledText() = default;

// The end is inclusive: insertion passes the length, access passes the length less one. For an
// empty text that is -1, so access refuses every position.
void CStyledText::CheckPosition(int position, int end) const {
  if (position < 0 || position > end) AfxThrowInvalidArgException();
}

bool CStyledText::IsEmpty() const { return m_chars.IsEmpty(); }

int CStyledText::FindOrAddStyle(const CStyledTextStyle& style) {
  for (INT_PTR i = 0; i < m_styles.GetSize(); ++i)
    if (SameStyle(m_styles[i], style)) return static_cast<int>(i);
  // Checked after the search, so a full table still finds its existing styles. The highest index
  // given out is 0x7FFE, which fits a SHORT.
  if (m_styles.GetSize() >= kMaxStyles) AfxThrowInvalidArgException();
  return static_cast<int>(m_styles.Add(style));
}

int CStyledText::AppendChar(BYTE c, const CStyledTextStyle& style) {
  const int position = GetLength();
  InsertChar(position, c, style);
  return position;
}

void CStyledText::InsertChar(int position, BYTE c, const CStyledTextStyle& style) {
  CheckPosition(position, GetLength());
  // Looked up first because it can throw; at this point neither array has grown.
  const auto index = static_cast<SHORT>(FindOrAddStyle(style));
  m_chars.InsertAt(position, c);
  try {
    m_indexes.InsertAt(position, index);
  } catch (...) {
    // Takes the byte out again when the index array could not grow, since both arrays must keep
    // the same length.
    m_chars.RemoveAt(position);
    throw;
  }
}

void CStyledText::RemoveChars(int position, int count) {
  // Compares the count with what remains after the position, as position + count could overflow an
  // int.
  if (count < 0 || position < 0 || position > GetLength() || count > GetLength() - position)
    AfxThrowInvalidArgException();
  m_chars.RemoveAt(position, count);
  m_indexes.RemoveAt(position, count);
}

void CStyledText::SetCharAt(int position, BYTE c, const CStyledTextStyle& style) {
  CheckPosition(position, GetLength() - 1);
  m_indexes[position] = static_cast<SHORT>(FindOrAddStyle(style));
  m_chars[position] = c;
}

void CStyledText::SetStyleAt(int position, const CStyledTextStyle& style) {
  CheckPosition(position, GetLength() - 1);
  m_indexes[position] = static_cast<SHORT>(FindOrAddStyle(style));
}

void CStyledText::GetCharAt(int position, BYTE& c, CStyledTextStyle& style) const {
  CheckPosition(position, GetLength() - 1);
  c = m_chars[position];
  style = m_styles[m_indexes[position]];
}

void CStyledText::GetStyleAt(int position, CStyledTextStyle& style) const {
  CheckPosition(position, GetLength() - 1);
  style = m_styles[m_indexes[position]];
}

BYTE CStyledText::GetByteAt(int position) const {
  CheckPosition(position, GetLength() - 1);
  return m_chars[position];
}

void CStyledText::RemoveAll() {
  m_styles.RemoveAll();
  m_indexes.RemoveAll();
  m_chars.RemoveAll();
}

void CStyledText::Copy(const CStyledText& source) {
  if (&source == this) {
    // The styles in use, in order of first use, from a copy of itself.
    CStyledText copy;
    // The inner call sees a different object and takes the ordinary path below. The bytes are not
    // copied back because only the table and the indexes change.
    copy.Copy(*this);
    m_styles.Copy(copy.m_styles);
    m_indexes.Copy(copy.m_indexes);
    return;
  }
  RemoveAll();
  const int length = source.GetLength();
  m_chars.SetSize(length);
  m_indexes.SetSize(length);
  for (int i = 0; i < length; ++i) {
    m_chars[i] = source.m_chars[i];
    // Renumbers as it goes: a source table A, B, C with indexes 2, 2, 0 becomes the table C, A
    // with indexes 0, 0, 1.
    m_indexes[i] = static_cast<SHORT>(FindOrAddStyle(source.m_styles[source.m_indexes[i]]));
  }
}

bool CStyledText::IsEqual(const CStyledText&) const { return false; }

int CStyledText::GetStartPosition() const { return IsEmpty() ? -1 : 0; }

// Expects the start of a character. From the last one it returns the length, not -1, so loops must
// test against the length as well. A lead byte at the very end counts as a single byte.
int CStyledText::NextCharPos(int position) const {
  const int length = GetLength();
  if (length == 0 || position < 0 || position >= length) return -1;
  const int step = IsDBCSLeadByte(m_chars[position]) && position + 1 < length ? 2 : 1;
  return position + step;
}

int CStyledText::PrevCharPos(int position) const {
  const int length = GetLength();
  if (length == 0 || position <= 0 || position > length) return -1;
  const unsigned char* start = m_chars.GetData();
  return static_cast<int>(_mbsdec(start, start + position) - start);
}

// Called repeatedly until the position becomes -1. The end of the text is a call of its own, with
// an empty run, the last byte's style and lineEnded set. "ab", byte 10, "cd" in one style gives
// "ab" (position 3, line ended), "cd" (position 5), then the empty run (position -1).
void CStyledText::GetNextRun(int& position, CString& run, CStyledTextStyle& style, bool& lineEnded) const {
  run.Empty();
  if (position < 0) AfxThrowInvalidArgException();
  const int length = GetLength();
  if (position >= length) {
    if (length == 0) AfxThrowInvalidArgException();
    style = m_styles[m_indexes[length - 1]];
    position = -1;
    lineEnded = true;
    return;
  }
  const SHORT index = m_indexes[position];
  style = m_styles[index];
  const int start = position;
  const BYTE* bytes = m_chars.GetData();
  while (position < length && bytes[position] != kLineEnd && m_indexes[position] == index) ++position;
  run = CString(reinterpret_cast<const char*>(bytes + start), position - start);
  // The line end is consumed with the run before it even if its style index differs. An empty line
  // gives an empty run in the style of its line end.
  lineEnded = position < length && bytes[position] == kLineEnd;
  if (lineEnded) ++position;
}

void CStyledText::ChangeCase(int kind, int first, int last) {
  if (kind != caseUpper && kind != caseLower && kind != caseTitle) return;
  const int length = GetLength();
  if (last < 0 || last >= length) last = length - 1;
  if (first < 0) first = 0;
  bool wordStart = true;
  for (int i = first; i <= last && i >= 0;) {
    const int next = NextCharPos(i);
    // Double-byte characters are stepped over whole, as their second byte can have the value of an
    // ASCII letter.
    const bool single = next != i + 2;
    if (single) {
      BYTE& c = m_chars[i];
      switch (kind) {
        case caseUpper: c = Upper(c); break;
        case caseLower: c = Lower(c); break;
        default: c = wordStart ? Upper(c) : Lower(c); break;
      }
    }
    // Only a space starts a new word, so "don't" becomes "Don't", and a letter after a double-byte
    // character is lower-cased.
    wordStart = single && IsSpace(m_chars[i]);
    i = next;
  }
}

void CStyledText::ScaleHeight(LONG& height, const LongRatio& ratio, double factor) {
  if (ratio.denominator == 0) return;
  double h = height;
  if (factor != 0.0) h *= factor;
  const double scaled = std::trunc(h * ratio.numerator / ratio.denominator);
  // Written as a negated range test so that NaN is refused too; the cast below is undefined for
  // such values.
  if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0)) return;
  // A height of 5 at 1/2 gives 2; a height of 1 at 1/3 truncates to 0 and becomes 1, because a
  // font height of 0 asks GDI for its default size.
  height = scaled == 0.0 ? 1 : static_cast<LONG>(scaled);
}

// Changes the records in place, so the indexes stay valid. Records that become equal are not
// merged: -10 and -11 at 1/2 both give -5 but remain separate runs.
void CStyledText::ScaleFontHeights(const LongRatio& ratio, double factor) {
  for (INT_PTR i = 0; i < m_styles.GetSize(); ++i) ScaleHeight(m_styles[i].font.lfHeight, ratio, factor);
}

void CStyledText::ResolvePaletteColours(CPalette* palette) {
  if (!palette || !palette->m_hObject) return;
  for (INT_PTR i = 0; i < m_styles.GetSize(); ++i) {
    COLORREF& color = m_styles[i].color;
    if (!(color & kPaletteColour)) continue;
    PALETTEENTRY entry{};
    // RGB leaves the high byte clear, so a resolved colour is skipped next time; a failed lookup
    // keeps the palette colour.
    if (palette->GetPaletteEntries(color & 0xFF, 1, &entry) == 1) color = RGB(entry.peRed, entry.peGreen, entry.peBlue);
  }
}

// Needs an entry for every index in use; ChangeStyles builds one for each old style.
void CStyledText::RemapStyles(const CArray<SHORT, SHORT>& newIndex) {
  for (INT_PTR i = 0; i < m_indexes.GetSize(); ++i) m_indexes[i] = newIndex[m_indexes[i]];
}

void CStyledText::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_styles.Serialize(ar);
    m_indexes.Serialize(ar);
    m_chars.Serialize(ar);
    return;
  }
  // Read in the order they are stored. An exception from here on destroys only these locals.
  CStyledTextArray<CStyledTextStyle> styles;
  CStyledTextArray<SHORT, SHORT> indexes;
  CStyledTextArray<BYTE, BYTE> chars;
  ReadCounted(ar, styles);
  ReadCounted(ar, indexes);
  ReadCounted(ar, chars);
  if (indexes.GetSize() != chars.GetSize()) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  const SHORT* index = indexes.GetData();
  const INT_PTR styleCount = styles.GetSize();
  for (INT_PTR i = 0, n = indexes.GetSize(); i < n; ++i)
    if (index[i] < 0 || index[i] >= styleCount) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // The old contents move into the locals and are freed on return.
  m_styles.Swap(styles);
  m_indexes.Swap(indexes);
  m_chars.Swap(chars);
}
