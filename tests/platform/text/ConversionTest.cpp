#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Conversion.h"
#include "platform/text/StringConversion.h"
#include "support/CodePageGuard.h"

namespace {

std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string w(static_cast<size_t>(n), u'\0');
  if (n > 0) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), w.data(), n), n);
  }
  return w;
}

std::string ToBytes(UINT cp, const std::u16string& w, BOOL* usedDefault = nullptr, const char* defaultChar = nullptr) {
  int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, defaultChar, usedDefault);
  std::string s(static_cast<size_t>(n), '\0');
  if (n > 0) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n, defaultChar, usedDefault), n);
  }
  return s;
}

std::string AllBytes() {
  std::string s;
  for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

}  // namespace

TEST(Conversion, TextRoundTripsExactlyThroughUtf16) {
  struct Case {
    UINT codePage;
    std::u16string text;
  };
  const Case cases[] = {
      {CP_SJIS, u"ASCII \\ ~ 日本語のテキスト、ｶﾀｶﾅ ①Ⅰ㈱ 纊 ＝≒ 表"},
      {CP_WESTERN, u"Déjà vu – “quoted” € ½ ± ² ÿ \u0081\u009D"},
      {CP_MACROMAN, u"Mac Roman: é ü ß ∞ ≠ π Ω ƒ ‰ fi \uF8FF"},
      {CP_UTF8, u"UTF-8: é 日本 € \U0001F600 \uFFFD end"},
  };
  for (const Case& c : cases) {
    BOOL used = TRUE;
    std::string bytes = ToBytes(c.codePage, c.text, c.codePage == CP_UTF8 ? nullptr : &used);
    if (c.codePage != CP_UTF8) {
      EXPECT_FALSE(used) << c.codePage;
    }
    EXPECT_EQ(ToWide(c.codePage, bytes), c.text) << c.codePage;
  }
}

TEST(Conversion, EveryByteOfTheSingleByteCodePagesRoundTrips) {
  // Including the five bytes 1252 leaves undefined: stored strings may hold them.
  for (UINT cp : {CP_WESTERN, CP_MACROMAN}) {
    std::u16string w = ToWide(cp, AllBytes());
    ASSERT_EQ(w.size(), 255u);
    EXPECT_EQ(ToBytes(cp, w), AllBytes()) << cp;
  }
  EXPECT_EQ(ToWide(CP_WESTERN, "\x80\x81\xE9"), u"€\u0081é");
  EXPECT_EQ(ToWide(CP_MACROMAN, "\x8E\xA5\xDB"), u"é•€");
}

TEST(Conversion, EveryCharacterOfCodePage932RoundTrips) {
  // Every byte sequence that is a character decodes; its character encodes to a sequence
  // (the canonical one where several exist) that decodes to the same character, and the
  // canonical bytes of each character come back unchanged.
  int characters = 0;
  for (int lead = 0; lead < 256; ++lead) {
    bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    for (int trail = isLead ? 0x40 : -1; trail <= (isLead ? 0xFC : -1); ++trail) {
      std::string seq(1, static_cast<char>(lead));
      if (isLead) seq += static_cast<char>(trail);
      if (seq == std::string(1, '\0')) continue;
      std::u16string w = ToWide(CP_SJIS, seq, MB_ERR_INVALID_CHARS);
      if (w.empty()) continue;  // an undefined pair
      ASSERT_EQ(w.size(), 1u) << std::hex << lead << " " << trail;
      ++characters;
      BOOL used = FALSE;
      std::string back = ToBytes(CP_SJIS, w, &used);
      ASSERT_FALSE(used) << std::hex << lead << " " << trail;
      ASSERT_EQ(ToWide(CP_SJIS, back), w);
      ASSERT_EQ(ToBytes(CP_SJIS, ToWide(CP_SJIS, back)), back);
    }
  }
  EXPECT_GT(characters, 7000);
  // Byte forms the code page shares: the canonical form of U+2252 is 0x81 0xE0.
  EXPECT_EQ(ToBytes(CP_SJIS, ToWide(CP_SJIS, "\x87\x90")), "\x81\xE0");
  EXPECT_EQ(ToWide(CP_SJIS, "\x5C\x7E"), u"\\~");
}

TEST(Conversion, SizesAndBuffers) {
  const char* text = "h\xC3\xA9llo";  // "héllo" in UTF-8
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 6) << "-1 counts the terminator";
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 6, nullptr, 0), 5);
  WCHAR small[4];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  WCHAR exact[6];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, exact, 6), 6);
  EXPECT_EQ(std::u16string(exact), u"héllo");

  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"héllo", -1, nullptr, 0, nullptr, nullptr), 7);
  EXPECT_EQ(WideCharToMultiByte(CP_SJIS, 0, u"日本", -1, nullptr, 0, nullptr, nullptr), 5);
  char out[5];
  ASSERT_EQ(WideCharToMultiByte(CP_SJIS, 0, u"日本", -1, out, 5, nullptr, nullptr), 5);
  EXPECT_STREQ(out, "\x93\xFA\x96\x7B");
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_SJIS, 0, u"日本", -1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  struct Bad {
    UINT codePage;
    int length;
  };
  for (Bad b : {Bad{CP_UTF8, 0}, Bad{CP_UTF8, -2}, Bad{437, -1}}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(b.codePage, 0, "x", b.length, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(b.codePage, 0, u"x", b.length, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Conversion, CharactersTheCodePageLacksBecomeTheDefaultCharacter) {
  BOOL used = FALSE;
  EXPECT_EQ(ToBytes(CP_WESTERN, u"a一b", &used), "a?b");
  EXPECT_TRUE(used);
  EXPECT_EQ(ToBytes(CP_WESTERN, u"a一b", &used, "*"), "a*b");
  EXPECT_EQ(ToBytes(CP_SJIS, u"é\U0001F600", &used), "??") << "a surrogate pair is one character";
  EXPECT_TRUE(used);
  EXPECT_EQ(ToBytes(CP_SJIS, u"x", &used), "x");
  EXPECT_FALSE(used);
  // UTF-8 has every character and takes no default character.
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", -1, nullptr, 0, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Conversion, InvalidInput) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {CP_UTF8, "a\xC3(", u"a\uFFFD("},
      {CP_UTF8, "\xE6\x97(", u"\uFFFD("},            // a cut three-byte sequence is one character
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {CP_SJIS, "a\x85\x40z", u"a\u30FBz"},          // an undefined pair
      {CP_SJIS, "a\x82\x0Az", u"a\u30FB\nz"},        // a lead byte without a trail byte
      {CP_SJIS, "a\x82", u"a\u30FB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide(c.codePage, c.bytes), c.expected) << c.bytes;
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                  nullptr, 0),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(ToBytes(CP_UTF8, lone), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Conversion, ProgramCodePageStandsForCpAcp) {
  {
    CodePageGuard cp(CP_SJIS);
    EXPECT_EQ(ToWide(CP_ACP, "\x93\xFA"), u"日");
    EXPECT_EQ(ToWide(CP_THREAD_ACP, "\xB1"), u"ｱ");
  }
  CodePageGuard cp(CP_WESTERN);
  EXPECT_EQ(ToWide(CP_ACP, "\x93\xFA"), u"“ú");
  EXPECT_EQ(ToWide(CP_MACCP, "\x8E"), u"é");
}

TEST(StringConversion, HelpersBetweenCStringAndCStringW) {
  CodePageGuard cp(CP_SJIS);
  EXPECT_TRUE(WideToUtf8(u"").IsEmpty());
  EXPECT_TRUE(WideToUtf8(nullptr).IsEmpty());
  EXPECT_STREQ(WideToUtf8(u"日本"), "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_STREQ(WideToCString(u"日本é", CP_ACP), "\x93\xFA\x96\x7B?");
  EXPECT_TRUE(MultiByteToCStringW("\x93\xFA", CP_SJIS) == CStringW(u"日"));
  EXPECT_TRUE(CStringToWide("\xE6\x97\xA5", CP_UTF8) == CStringW(u"日"));
  EXPECT_TRUE(MultiByteToCStringW("x", 437).IsEmpty()) << "an unsupported code page converts nothing";
  EXPECT_TRUE(MultiByteToCStringW(nullptr, CP_UTF8).IsEmpty());

  EXPECT_EQ(CStringToWideArray(CString()), nullptr);
  WCHAR* array = CStringToWideArray(CString("a\x93\xFA"));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(std::u16string(array), u"a日");
  delete[] array;
}

TEST(StringConversion, Utf8AndTheProgramCodePage) {
  const char* utf8 = "Layer \xE6\x97\xA5 \xC3\xA9";  // "Layer 日 é"
  {
    CodePageGuard cp(CP_SJIS);
    EXPECT_STREQ(Utf8ToCString(utf8), "Layer \x93\xFA ?");
    EXPECT_STREQ(CStringToUtf8("Layer \x93\xFA"), "Layer \xE6\x97\xA5");
  }
  CodePageGuard cp(CP_WESTERN);
  EXPECT_STREQ(Utf8ToCString(utf8), "Layer ? \xE9");
  EXPECT_STREQ(CStringToUtf8("\xE9\x80"), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_STREQ(Utf8ToCString("plain"), "plain");
  // Long text converts whole.
  std::string longText;
  for (int i = 0; i < 20000; ++i) longText += "\xC3\xA9x";
  CString converted = Utf8ToCString(longText.c_str());
  ASSERT_EQ(converted.GetLength(), 40000);
  EXPECT_STREQ(CStringToUtf8(converted), longText.c_str());
}
