// File names between the file system's bytes and the program code page.

#include <gtest/gtest.h>

#include <string>

#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"
#include "support/CodePageGuard.h"

namespace {

std::u16string Shown(const CString& text) {
  CStringW wide = CStringToWide(text, CP_ACP);
  return std::u16string(wide.GetString(), static_cast<size_t>(wide.GetLength()));
}

TEST(FileNames, EveryNameGoesIntoTheProgramAndBackUnchangedAndShowsAsItIs) {
  struct Case {
    const char* utf8;
    std::u16string shown;
  };
  const Case cases[] = {
      {"/plans/plain.v55", u"/plans/plain.v55"},
      {"/plans/\xE8\xA8\xAD\xE8\xA8\x88.v55", u"/plans/設計.v55"},
      {"/plans/Stra\xC3\x9F" "e.v55", u"/plans/Straße.v55"},
      {"/plans/\xF0\x9F\x98\x80.v55", u"/plans/😀.v55"},
      {"/plans/\xC2\x81x.v55", u"/plans/\u0081x.v55"},  // the character whose byte marks the escape
  };
  for (UINT codePage : {CP_WESTERN, CP_SJIS}) {
    CodePageGuard guard(codePage);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << codePage << " " << c.utf8);
      const CString program = ProgramFileName(c.utf8);
      EXPECT_EQ(FileSystemName(program), c.utf8);
      EXPECT_EQ(Shown(program), c.shown);
      // The folder, the name and the extension are where they were.
      const CString name = program.Mid(program.ReverseFind('/') + 1);
      EXPECT_EQ(Shown(name), c.shown.substr(c.shown.rfind(u'/') + 1));
      EXPECT_EQ(name.Mid(name.ReverseFind('.') + 1), "v55");
      // As wide text (Qt's, another instance's) it is the same name.
      EXPECT_EQ(ProgramFileNameFromWide(c.shown.data(), c.shown.size()), program);
    }
  }
}

TEST(FileNames, WhatTheCodePageHoldsStaysInItsOwnBytes) {
  {
    CodePageGuard guard(CP_SJIS);
    EXPECT_EQ(ProgramFileName("\xE8\xA8\xAD\xE8\xA8\x88.v55"), "\x90\xDD\x8C\x76.v55");
    EXPECT_EQ(ProgramFileName("\xF0\x9F\x98\x80"), "\x80" "01F600");
  }
  CodePageGuard guard(CP_WESTERN);
  EXPECT_EQ(ProgramFileName("Stra\xC3\x9F" "e"), "Stra\xDF" "e");
  EXPECT_EQ(ProgramFileName("\xE8\xA8\xAD"), "\x81" "008A2D");
  EXPECT_EQ(FileSystemName("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(ProgramFileName("a\0b", 3), "a") << "no name goes past a zero";
}

TEST(FileNames, BytesThatAreNoUtf8ComeBackAsTheyWere) {
  for (UINT codePage : {CP_WESTERN, CP_SJIS}) {
    CodePageGuard guard(codePage);
    for (const char* name : {"old\xE9.v55", "\xFF\xFE", "cut\xE8\xA8", "\xED\xA0\x80"}) {
      SCOPED_TRACE(testing::Message() << codePage << " " << name);
      EXPECT_EQ(FileSystemName(ProgramFileName(name)), name);
    }
  }
}

TEST(FileNames, AnEscapeCutShortOrNamingNoCharacterIsShownAsItsBytes) {
  CodePageGuard guard(CP_WESTERN);
  EXPECT_EQ(Shown("\x81" "01F6"), u"\u008101F6");
  EXPECT_EQ(Shown("\x81" "00D800"), u"\u008100D800");
  EXPECT_EQ(Shown("\x81" "01f600"), u"😀") << "digits of either case";
}

}  // namespace
