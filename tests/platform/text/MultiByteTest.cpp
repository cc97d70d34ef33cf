#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/text/Locale.h"
#include "platform/text/MultiByte.h"
#include "support/CodePageGuard.h"

namespace {

// ASCII mixed with double-byte characters whose trail bytes look like ASCII ("\x95\x5C" ends in
// a backslash, "\x83\x41" in 'A') or like lead bytes ("\x88\x9F", "\x81\x81"), and a half-width
// katakana that is a single byte above 0x80.
const char kMixed[] = "A\x82\xA0\x88\x9F\x81\x81" "b\x95\x5C\\\xB1\x83\x41\xE0\x40z";
const std::vector<int> kStarts = {0, 1, 3, 5, 7, 8, 10, 11, 12, 14, 16};

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

}  // namespace

TEST(MultiByte, SteppingForwardsLandsOnCharacterStarts) {
  CodePageGuard cp(CP_SJIS);
  const int length = static_cast<int>(std::strlen(kMixed));
  std::vector<int> viaMbsinc, viaCharNext;
  for (const unsigned char* p = U(kMixed); *p; p = _mbsinc(p)) viaMbsinc.push_back(static_cast<int>(p - U(kMixed)));
  const char* q = kMixed;
  for (; *q; q = CharNextA(q)) viaCharNext.push_back(static_cast<int>(q - kMixed));
  EXPECT_EQ(viaMbsinc, kStarts);
  EXPECT_EQ(viaCharNext, kStarts);
  EXPECT_EQ(q - kMixed, length);
  EXPECT_EQ(CharNextA(q), q) << "CharNextA stays on the terminating zero";
}

TEST(MultiByte, SteppingBackwardsLandsOnCharacterStarts) {
  CodePageGuard cp(CP_SJIS);
  const int length = static_cast<int>(std::strlen(kMixed));
  std::vector<int> viaMbsdec, viaCharPrev;
  for (const unsigned char* p = U(kMixed) + length; (p = _mbsdec(U(kMixed), p)) != nullptr;)
    viaMbsdec.insert(viaMbsdec.begin(), static_cast<int>(p - U(kMixed)));
  for (const char* q = kMixed + length; q != kMixed;) {
    q = CharPrevA(kMixed, q);
    viaCharPrev.insert(viaCharPrev.begin(), static_cast<int>(q - kMixed));
  }
  EXPECT_EQ(viaMbsdec, kStarts);
  EXPECT_EQ(viaCharPrev, kStarts);
  EXPECT_EQ(CharPrevA(kMixed, kMixed), kMixed);
  // From every character start, one step back and one forward return to it.
  for (size_t i = 1; i < kStarts.size(); ++i) {
    const unsigned char* at = U(kMixed) + kStarts[i];
    EXPECT_EQ(_mbsinc(_mbsdec(U(kMixed), at)), at) << "at " << kStarts[i];
  }
}

TEST(MultiByte, WesternCodePageHasSingleBytesOnly) {
  CodePageGuard cp(CP_WESTERN);
  const int length = static_cast<int>(std::strlen(kMixed));
  int steps = 0;
  for (const unsigned char* p = U(kMixed); *p; p = _mbsinc(p)) ++steps;
  EXPECT_EQ(steps, length);
  EXPECT_EQ(_mbsdec(U(kMixed), U(kMixed) + 3), U(kMixed) + 2);
  EXPECT_EQ(_mbclen(U("\x82\xA0")), 1u);
  EXPECT_EQ(_mbsnextc(U("\x82\xA0")), 0x82u);
  EXPECT_FALSE(_ismbcspace(0x8140));
}

TEST(MultiByte, CharacterValuesAndClasses) {
  CodePageGuard cp(CP_SJIS);
  EXPECT_EQ(_mbsnextc(U("\x81\x40x")), 0x8140u);
  EXPECT_EQ(_mbsnextc(U("x")), static_cast<unsigned>('x'));
  EXPECT_EQ(_mbsnextc(U("\x81")), 0x81u) << "a lead byte before the terminator stands alone";
  EXPECT_EQ(_mbsinc(U("\x81")), U("\x81") + 1);
  EXPECT_EQ(_mbclen(U("\x81\x40")), 2u);
  EXPECT_EQ(_mbclen(U("\xB1")), 1u);
  EXPECT_TRUE(_ismbblead(0x81));
  EXPECT_TRUE(_ismbblead(0xFC));
  EXPECT_FALSE(_ismbblead(0xA0));
  EXPECT_FALSE(_ismbblead(0x8140));
  for (unsigned c : {0x20u, 0x09u, 0x0Au, 0x0Du, 0x8140u}) EXPECT_TRUE(_ismbcspace(c)) << std::hex << c;
  for (unsigned c : {0x41u, 0xA0u, 0x8141u, 0x00u}) EXPECT_FALSE(_ismbcspace(c)) << std::hex << c;
}

TEST(MultiByte, ComparisonsRespectDoubleByteCharacters) {
  CodePageGuard cp(CP_SJIS);
  EXPECT_EQ(_mbsicmp(U("Bold Face"), U("bOLD fACE")), 0);
  EXPECT_LT(_mbsicmp(U("abc"), U("ABD")), 0);
  EXPECT_GT(_mbsicmp(U("abc"), U("AB")), 0);
  EXPECT_LT(_mbsicmp(U("_"), U("a")), 0) << "letters fold to lower case";
  // The trail bytes 0x41 and 0x61 are no letters: these are two different characters.
  EXPECT_NE(_mbsicmp(U("\x83\x41"), U("\x83\x61")), 0);
  EXPECT_EQ(_mbsicmp(U("x\x83\x41Y"), U("X\x83\x41y")), 0);
  EXPECT_EQ(_mbscmp(U("\x83\x41"), U("\x83\x41")), 0);
  EXPECT_LT(_mbscmp(U("A"), U("a")), 0);
  EXPECT_LT(_mbscmp(U("a"), U("\x81\x40")), 0) << "bytes compare unsigned";
  EXPECT_GT(_mbscmp(U("ab"), U("a")), 0);
}

TEST(Locale, KeyboardCharsetFollowsTheProgramCodePage) {
  struct Case {
    UINT codePage;
    const char* ansiCodePage;
    UINT charset;
  };
  for (Case c : {Case{CP_SJIS, "932", 128}, Case{CP_WESTERN, "1252", 0}}) {
    CodePageGuard cp(c.codePage);
    WORD lang = LOWORD(reinterpret_cast<DWORD_PTR>(GetKeyboardLayout(0)));
    char text[8] = {};
    ASSERT_EQ(GetLocaleInfoA(MAKELCID(lang, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text),
              static_cast<int>(std::strlen(c.ansiCodePage)) + 1);
    EXPECT_STREQ(text, c.ansiCodePage);
    CHARSETINFO info{};
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(std::atoi(text))), &info,
                                     TCI_SRCCODEPAGE));
    EXPECT_EQ(info.ciCharset, c.charset);
    EXPECT_EQ(info.ciACP, c.codePage);
  }
  CHARSETINFO info{};
  EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(866)), &info, TCI_SRCCODEPAGE));
}
