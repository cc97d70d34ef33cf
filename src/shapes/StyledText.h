#pragma once
// CStyledText: the text of a text shape. Bytes of the program code page (a double-byte
// character takes two, each with the same style; byte 10 ends a line; no terminating zero),
// one style index per byte, and the table of the styles in use, each record once. Removing
// characters keeps their styles in the table; Copy keeps only those in use.
//
// Positions are byte indexes; -1 is no position. A position or count outside the text throws
// the class library's invalid-argument exception and leaves the text as it was.

#include "geometry/Fixed.h"
#include "platform/base/Object.h"
#include "platform/files/Collections.h"
#include "render/StyledTextSource.h"

class CPalette;

// An array whose contents can be handed over whole, so that a text read in full replaces the
// old one without another copy.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CStyledTextArray : public CArray<TYPE, ARG_TYPE> {
 public:
  void Swap(CStyledTextArray& other) { this->m_data.swap(other.m_data); }
};

class CStyledText : public CObject, public CStyledTextSource {
  DECLARE_SERIAL(CStyledText)

 public:
  // Case changes; as typed changes nothing.
  enum : int { caseAsTyped = -1, caseUpper = 0, caseLower = 1, caseTitle = 2 };

  CStyledText();
  CStyledText(const CStyledText&) = delete;
  CStyledText& operator=(const CStyledText&) = delete;
  ~CStyledText() override;

  // The styles, the style indexes and the bytes, each with its element count. A stored text
  // whose counts disagree or whose indexes name no style is refused (badIndex); this text is
  // only replaced by one read whole.
  void Serialize(CArchive& ar) override;

  bool IsEmpty() const override;
  int GetLength() const { return static_cast<int>(m_chars.GetSize()); }
  // The index of the equal record, the first from the start, or of the record appended.
  int FindOrAddStyle(const CStyledTextStyle& style);
  // Returns the byte's position.
  int AppendChar(BYTE c, const CStyledTextStyle& style);
  // At the length: at the end.
  void InsertChar(int position, BYTE c, const CStyledTextStyle& style);
  void RemoveChars(int position, int count);
  void SetCharAt(int position, BYTE c, const CStyledTextStyle& style);
  void SetStyleAt(int position, const CStyledTextStyle& style);
  void GetCharAt(int position, BYTE& c, CStyledTextStyle& style) const;
  void GetStyleAt(int position, CStyledTextStyle& style) const;
  BYTE GetByteAt(int position) const;
  void RemoveAll();
  // The source's bytes and styles; the table keeps the styles in use, in order of first use.
  void Copy(const CStyledText& source);
  // Never equal: an edited text is always written back.
  bool IsEqual(const CStyledText& other) const;

  int GetStartPosition() const override;
  int NextCharPos(int position) const override;
  int PrevCharPos(int position) const;
  // Runs share the style index, not merely an equal record. An empty text throws.
  void GetNextRun(int& position, CString& run, CStyledTextStyle& style, bool& lineEnded) const override;

  // Over the bytes first to last (a last position that is negative or beyond the text is the
  // last byte; a negative first one is 0), character by character: a double-byte character
  // keeps its bytes. Letters and spaces are the C locale's; title case upper-cases the first
  // character of each word (the range's start and every character after a space) and
  // lower-cases the others.
  void ChangeCase(int kind, int first, int last);
  // Each style's height times the factor (when not 0), times the ratio, truncated; 0 becomes 1.
  // A zero denominator or a result outside 32 bits leaves that height.
  void ScaleFontHeights(const LongRatio& ratio, double factor);
  // One height as ScaleFontHeights scales it.
  static void ScaleHeight(LONG& height, const LongRatio& ratio, double factor);
  // Palette colours (0x1000000 set) take the RGB value of the palette entry at their low byte.
  void ResolvePaletteColours(CPalette* palette);

  // Every byte's style through `change`, one call per style in use.
  template <class Change>
  void ChangeStyles(Change change);

  int GetStyleCount() const { return static_cast<int>(m_styles.GetSize()); }
  const CStyledTextStyle& GetStyle(int index) const { return m_styles[index]; }
  // The bytes, GetLength() of them; null when empty.
  const BYTE* GetBytes() const { return m_chars.GetData(); }

 private:
  void CheckPosition(int position, int end) const;
  // Points every byte at the new index of its style.
  void RemapStyles(const CArray<SHORT, SHORT>& newIndex);

  CStyledTextArray<CStyledTextStyle> m_styles;
  CStyledTextArray<SHORT, SHORT> m_indexes;
  CStyledTextArray<BYTE, BYTE> m_chars;
};

template <class Change>
void CStyledText::ChangeStyles(Change change) {
  const int count = GetStyleCount();
  CArray<SHORT, SHORT> newIndex;
  newIndex.SetSize(count);
  CArray<BYTE, BYTE> used;
  used.SetSize(count);
  for (INT_PTR i = 0; i < m_indexes.GetSize(); ++i) used[m_indexes[i]] = 1;
  for (int i = 0; i < count; ++i) {
    newIndex[i] = static_cast<SHORT>(i);
    if (!used[i]) continue;
    CStyledTextStyle style = m_styles[i];
    change(style);
    newIndex[i] = static_cast<SHORT>(FindOrAddStyle(style));
  }
  RemapStyles(newIndex);
}
