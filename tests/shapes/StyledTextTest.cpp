// The styled text: its style table, runs, character stepping in code page 932, case changes,
// font scaling, palette colours and stored form.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/gdi/GdiObject.h"
#include "shapes/StyledText.h"
#include "support/ArchiveBytes.h"
#include "support/CodePageGuard.h"
#include "support/ExceptionCause.h"

namespace {

using Bytes = std::vector<BYTE>;

// Styles are compared as whole records, so two calls with the same arguments must give the same
// bytes. strcpy writes only up to the terminating zero; what lies behind it in lfFaceName stays as
// the constructor left it. The face name must fit its 32-byte field, zero included.
CStyledTextStyle Style(LONG height, COLORREF color = 0, const char* face = "MS PGothic") {
  CStyledTextStyle style;
  style.color = color;
  style.font.lfHeight = height;
  style.font.lfWeight = 400;
  std::strcpy(style.font.lfFaceName, face);
  return style;
}

// Adds one entry per byte, so a double-byte character takes two positions that share one style.
// The cast to BYTE keeps a byte such as 0x82 from turning negative where char is signed.
void Append(CStyledText& text, const std::string& bytes, const CStyledTextStyle& style) {
  for (char c : bytes) text.AppendChar(static_cast<BYTE>(c), style);
}

// Takes the length from the text, so the result does not depend on a terminating zero and would
// keep zero bytes within the text.
std::string BytesOf(const CStyledText& text) {
  return std::string(reinterpret_cast<const char*>(text.GetBytes()), static_cast<std::size_t>(text.GetLength()));
}

// What one call of GetNextRun gave back. The position is the one left after the call, where the
// next run starts or -1, not the start of this run.
struct TextRun {
  std::string bytes;
  LONG height;
  bool lineEnded;
  int position;
};

// Walks the text as a caller is meant to: GetNextRun moves position forward itself and sets it to
// -1 with the last run. An empty text starts at -1, so the loop is not entered and the list is
// empty.
std::vector<TextRun> Runs(const CStyledText& text) {
  std::vector<TextRun> runs;
  for (int position = text.GetStartPosition(); position != -1;) {
    CString bytes;
    CStyledTextStyle style;
    bool lineEnded = false;
    text.GetNextRun(position, bytes, style, lineEnded);
    runs.push_back({bytes.str(), style.font.lfHeight, lineEnded, position});
  }
  return runs;
}

// ---- styles ---------------------------------------------------------------------------------

TEST(StyledText, OneRecordPerDistinctStyleAllSixtyFourBytesCount) {
  CStyledText text;
  const CStyledTextStyle a = Style(-16);
  text.AppendChar('a', a);
  text.AppendChar('b', a);
  EXPECT_EQ(text.GetStyleCount(), 1);

  // "MS PGothic" has ten characters, so its zero is at index 10 and index 30 is never part of the
  // visible name. The changed byte still makes a new record, index 1, while the unchanged style is
  // found again at index 0.
  CStyledTextStyle hidden = a;
  hidden.font.lfFaceName[30] = 'x';  // after the face name's terminating zero
  EXPECT_EQ(text.FindOrAddStyle(hidden), 1);
  EXPECT_EQ(text.FindOrAddStyle(a), 0);
  EXPECT_EQ(text.GetStyleCount(), 2);
}

// The heights -10 and -20 take two records, and the final "e" reuses the first. Removing "cd"
// leaves the -20 record without a character but still in the table, so indexes held by other
// characters stay valid. Copy takes over just the styles in use and ends with one.
TEST(StyledText, RemovedCharactersKeepTheirStyleUntilCopied) {
  CStyledText text;
  Append(text, "ab", Style(-10));
  Append(text, "cd", Style(-20));
  Append(text, "e", Style(-10));
  text.RemoveChars(2, 2);
  EXPECT_EQ(BytesOf(text), "abe");
  EXPECT_EQ(text.GetStyleCount(), 2);

  CStyledText copy;
  copy.Copy(text);
  EXPECT_EQ(BytesOf(copy), "abe");
  ASSERT_EQ(copy.GetStyleCount(), 1);
  EXPECT_EQ(copy.GetStyle(0).font.lfHeight, -10);
  EXPECT_FALSE(copy.IsEqual(copy));
}

// The text is four bytes long here: inserting is allowed at 0 to 4, setting a character or style
// at 0 to 3, and a removal may not reach past 4, so three plus two is refused. The style of height
// -99 is in no character; a count that stays at 2 shows that the position is checked before the
// style is added.
TEST(StyledText, EditsAtPositionsOutsideTheTextThrowAndChangeNothing) {
  CStyledText text;
  Append(text, "ab", Style(-10));
  text.InsertChar(2, 'c', Style(-12));  // at the end
  text.InsertChar(0, 'z', Style(-10));
  EXPECT_EQ(BytesOf(text), "zabc");
  const CStyledTextStyle other = Style(-99);
  struct Case {
    const char* name;
    std::function<void()> edit;
  } cases[] = {
      {"insert beyond the end", [&] { text.InsertChar(5, 'x', other); }},
      {"insert before the start", [&] { text.InsertChar(-1, 'x', other); }},
      {"remove past the end", [&] { text.RemoveChars(3, 2); }},
      {"remove a negative count", [&] { text.RemoveChars(0, -1); }},
      {"set at the length", [&] { text.SetCharAt(4, 'x', other); }},
      {"style at the length", [&] { text.SetStyleAt(4, other); }},
  };
  for (const Case& c : cases) {
    // Text and table are checked after each case, because all the cases work on the same text and
    // a change let through by one would blur the next.
    EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>(c.edit)) << c.name;
    EXPECT_EQ(BytesOf(text), "zabc") << c.name;
    EXPECT_EQ(text.GetStyleCount(), 2) << c.name;
  }
  BYTE c = 0;
  CStyledTextStyle style;
  text.SetCharAt(1, 'A', Style(-30));
  text.GetCharAt(1, c, style);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(style.font.lfHeight, -30);
}

// ---- runs -----------------------------------------------------------------------------------

TEST(StyledText, RunsStopAtStyleChangesAndLineEndsAndEndWithAnEmptyRun) {
  CStyledText twoStyles;
  Append(twoStyles, "ab", Style(-10));
  Append(twoStyles, "c", Style(-20));
  // Three runs come from two styles. The text does not end in a line feed, so after "c" there is
  // one more, empty run that carries the last character's style, counts as the end of a line and
  // sets the position to -1.
  const std::vector<TextRun> runs = Runs(twoStyles);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].bytes, "ab");
  EXPECT_FALSE(runs[0].lineEnded);
  EXPECT_EQ(runs[1].bytes, "c");
  EXPECT_FALSE(runs[1].lineEnded);
  EXPECT_EQ(runs[2].bytes, "");
  EXPECT_EQ(runs[2].height, -20);
  EXPECT_TRUE(runs[2].lineEnded);
  EXPECT_EQ(runs[2].position, -1);

  CStyledText line;
  Append(line, "a\n", Style(-10));
  // The line feed ends the run and is not part of its bytes. The position goes past it to 2, the
  // length of the text, from where the closing empty run is returned.
  const std::vector<TextRun> lineRuns = Runs(line);
  ASSERT_EQ(lineRuns.size(), 2u);
  EXPECT_EQ(lineRuns[0].bytes, "a");
  EXPECT_TRUE(lineRuns[0].lineEnded);
  EXPECT_EQ(lineRuns[0].position, 2);
  EXPECT_EQ(lineRuns[1].bytes, "");
  EXPECT_EQ(lineRuns[1].position, -1);
}

TEST(StyledText, RunsGoByTheStyleIndexNotAnEqualRecord) {
  CStyledText text;
  Append(text, "ab", Style(-10));
  // Two equal records, as a palette resolution can leave them.
  text.SetStyleAt(1, Style(-10, 0x1000001));
  // The second character's colour refers to palette entry 1, which is set to black below.
  // Resolving it gives colour 0, the same as the first style's, and so two records with equal
  // contents. LOGPALETTE already includes one entry, so the buffer has room for more than the two
  // used.
  CPalette palette;
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[1] = PALETTEENTRY{0, 0, 0, 0};
  palette.CreatePalette(lp);
  text.ResolvePaletteColours(&palette);
  ASSERT_EQ(std::memcmp(&text.GetStyle(0), &text.GetStyle(1), sizeof(CStyledTextStyle)), 0);
  // Resolving does not merge the equal records, and runs compare indexes: "a", "b" and the closing
  // empty run make three. Comparing contents would give two.
  EXPECT_EQ(Runs(text).size(), 3u);
}

// Callers must test GetStartPosition for -1 before asking for a run, as GetNextRun throws on an
// empty text. In stepping, position 0 is already the length here, so there is nothing in either
// direction.
TEST(StyledText, EmptyTextHasNoStartAndNoRun) {
  CStyledText text;
  EXPECT_EQ(text.GetStartPosition(), -1);
  int position = 0;
  CString run;
  CStyledTextStyle style;
  bool lineEnded = false;
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { text.GetNextRun(position, run, style, lineEnded); }));
  EXPECT_EQ(text.NextCharPos(0), -1);
  EXPECT_EQ(text.PrevCharPos(0), -1);
}

// ---- characters -----------------------------------------------------------------------------

TEST(StyledText, CharacterSteppingKeepsDoubleByteCharactersWhole) {
  const CodePageGuard japanese(932);
  CStyledText text;
  // The positions are 'a' at 0, the double-byte character at 1 and 2, and 'b' at 3. Its second
  // byte, 0x61, is also the code of 'a', so a step that looked at single bytes would stop inside
  // it. The literal is split because a 'b' straight after \x61 would be read as another hex digit.
  Append(text, "a\x82\x61" "b", Style(-10));
  EXPECT_EQ(text.NextCharPos(0), 1);
  EXPECT_EQ(text.NextCharPos(1), 3);
  EXPECT_EQ(text.NextCharPos(3), 4);  // the length
  EXPECT_EQ(text.NextCharPos(4), -1);
  // Going back from 3 has to land on 1, not on the trail byte at 2.
  EXPECT_EQ(text.PrevCharPos(3), 1);
  EXPECT_EQ(text.PrevCharPos(4), 3);
  EXPECT_EQ(text.PrevCharPos(1), 0);
  EXPECT_EQ(text.PrevCharPos(0), -1);

  CStyledText lead;
  Append(lead, "a\x82", Style(-10));  // a lead byte with nothing after it
  // The missing second byte must not carry the step past the end: the lone lead byte counts as one
  // position, giving 2, the length.
  EXPECT_EQ(lead.NextCharPos(1), 2);
}

// A last position of -1 means the end of the text, and bounds outside it, such as -5 or 100, are
// cut to it. Both bounds are included: 1 to 2 turns "abcd" into "aBCd". In title case the first
// character after a space starts a word and the rest are lowered, so in "(abc)" the bracket is the
// start and 'a' stays small. Bytes of a double-byte character are left alone even where the second
// equals an ASCII letter.
TEST(StyledText, CaseChangesStepByCharacters) {
  const CodePageGuard japanese(932);
  struct Case {
    const char* name;
    const char* before;
    int kind;
    int first;
    int last;
    const char* after;
  } cases[] = {
      {"title", "hello  wORLD", CStyledText::caseTitle, 0, -1, "Hello  World"},
      {"title after punctuation", "(abc) x", CStyledText::caseTitle, 0, -1, "(abc) X"},
      {"upper keeps a double-byte character", "a\x82\x61" "b", CStyledText::caseUpper, 0, -1, "A\x82\x61" "B"},
      {"lower keeps a double-byte character", "A\x82\x41" "B", CStyledText::caseLower, 0, 100, "a\x82\x41" "b"},
      {"double-byte character starts its word", "\x82\x61" "AB", CStyledText::caseTitle, -5, -1, "\x82\x61" "ab"},
      {"a range", "abcd", CStyledText::caseUpper, 1, 2, "aBCd"},
      {"as typed", "aBc", CStyledText::caseAsTyped, 0, -1, "aBc"},
  };
  for (const Case& c : cases) {
    CStyledText text;
    Append(text, c.before, Style(-10));
    text.ChangeCase(c.kind, c.first, c.last);
    EXPECT_EQ(BytesOf(text), c.after) << c.name;
  }
}

// The factor is applied before the ratio, and 0.0 means that there is none: -10 by 1.5 is -15, and
// a third of that is -5. Fractions are cut off, so -7 halved is -3. Where this would leave zero
// the height becomes 1, even from -1. A zero denominator leaves the height alone, and a result too
// large for a LONG ends at the largest value.
TEST(StyledText, FontHeightsScaleTruncatedNeverToZero) {
  struct Case {
    const char* name;
    LONG height;
    LongRatio ratio;
    double factor;
    LONG scaled;
  } cases[] = {
      {"half of -1", -1, {1, 2}, 0.0, 1},
      {"double", -12, {2, 1}, 0.0, -24},
      {"truncated", -7, {1, 2}, 0.0, -3},
      {"factor first", -10, {1, 3}, 1.5, -5},
      {"zero denominator", -12, {1, 0}, 0.0, -12},
      {"beyond 32 bits", 0x7FFFFFFF, {2, 1}, 0.0, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    CStyledText text;
    text.AppendChar('a', Style(c.height));
    text.ScaleFontHeights(c.ratio, c.factor);
    EXPECT_EQ(text.GetStyle(0).font.lfHeight, c.scaled) << c.name;
  }
}

// ---- stored form ----------------------------------------------------------------------------

TEST(StyledText, StoredFormIsTheThreeCountedArrays) {
  CStyledText text;
  const CStyledTextStyle style = Style(-16, RGB(1, 2, 3));
  Append(text, "ab", style);
  // The 76 bytes are a 2-byte count and one 64-byte style record, a 2-byte count and two 2-byte
  // style indexes, then a 2-byte count and the two characters: 66 + 6 + 4. Counts and indexes have
  // their low byte first.
  const Bytes stored = StoreBytes([&](CArchive& ar) { text.Serialize(ar); });
  ASSERT_EQ(stored.size(), 76u);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 2), (Bytes{0x01, 0x00}));
  EXPECT_EQ(std::memcmp(stored.data() + 2, &style, 64), 0);
  EXPECT_EQ(Bytes(stored.begin() + 66, stored.end()), (Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 'a', 'b'}));

  CStyledText read;
  ASSERT_TRUE(LoadBytes(stored, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_EQ(BytesOf(read), "ab");
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { read.Serialize(ar); }), stored);
}

TEST(StyledText, BadStoredTextsAreRefusedAndTheTextKept) {
  Bytes style(64, 0);
  // Puts a 16-bit count, low byte first, before the items. The count is given separately because
  // it counts elements, not bytes: two style indexes are four bytes with a count of 2. It also
  // lets a case give counts that disagree.
  const auto counted = [](const Bytes& items, unsigned count) {
    Bytes out{static_cast<BYTE>(count), static_cast<BYTE>(count >> 8)};
    out.insert(out.end(), items.begin(), items.end());
    return out;
  };
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // A well-formed text of one style and two characters, the base for the two cut versions. Forty
  // bytes of it end after 38 of the 64 style bytes.
  const Bytes good = join({counted(style, 1), counted({0, 0, 0, 0}, 2), counted({'a', 'b'}, 2)});
  struct Case {
    const char* name;
    Bytes bytes;
    int cause;
  } cases[] = {
      {"unequal counts", join({counted(style, 1), counted({0, 0}, 1), counted({'a', 'b'}, 2)}),
       CArchiveException::badIndex},
      {"index 1 with one style", join({counted(style, 1), counted({0, 0, 1, 0}, 2), counted({'a', 'b'}, 2)}),
       CArchiveException::badIndex},
      {"negative index", join({counted(style, 1), counted({0xFF, 0xFF}, 1), counted({'a'}, 1)}),
       CArchiveException::badIndex},
      {"truncated", Bytes(good.begin(), good.end() - 1), CArchiveException::endOfFile},
      {"cut in a style", Bytes(good.begin(), good.begin() + 40), CArchiveException::endOfFile},
      // A count of 0xFFFF then 0xFFFFFFFF elements, and nothing behind it.
      {"hostile count", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, CArchiveException::endOfFile},
  };
  // Each case loads into a text that already holds "kept". A refused load must leave that as it
  // was, so the new arrays may replace the old ones only after they have been read and their
  // counts and indexes checked.
  for (const Case& c : cases) {
    CStyledText text;
    Append(text, "kept", Style(-10));
    EXPECT_EQ(ArchiveCause([&] { LoadBytes(c.bytes, [&](CArchive& ar) { text.Serialize(ar); }); }), c.cause)
        << c.name;
    EXPECT_EQ(BytesOf(text), "kept") << c.name;
  }
}

}  // namespace
