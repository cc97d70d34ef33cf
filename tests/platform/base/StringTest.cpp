#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/String.h"
#include "support/DecimalCommaLocale.h"

TEST(CString, FormatUsesThePointWhateverTheLocale) {
  DecimalCommaLocale locale;
  CString s;
  s.Format("%.2f|%d|%s", 1.5, -3, "x");
  EXPECT_STREQ(s, "1.50|-3|x");
  if (!locale.active()) GTEST_LOG_(INFO) << "no decimal-comma locale on this machine";
}

TEST(CString, SearchesStepOverDoubleByteCharacters) {
  SetProgramCodePage(CP_SJIS);
  // 0x95 0x5C is one double-byte character whose trail byte looks like a backslash.
  CString s("a\x95\x5C" "b\\c");
  EXPECT_EQ(s.Find('\\'), 4);
  EXPECT_EQ(s.ReverseFind('\\'), 4);
  CString t("\x95\x5C\\");
  t.TrimRight('\\');
  EXPECT_EQ(t.GetLength(), 2);
  SetProgramCodePage(CP_WESTERN);
  EXPECT_EQ(s.Find('\\'), 2);
}

TEST(CString, EditingMembers) {
  CString s("  Hello World  ");
  s.Trim();
  EXPECT_STREQ(s, "Hello World");
  EXPECT_STREQ(s.Left(5), "Hello");
  EXPECT_STREQ(s.Right(5), "World");
  EXPECT_STREQ(s.Mid(6, 100), "World");
  EXPECT_STREQ(s.Mid(20), "");
  EXPECT_EQ(s.Replace("o", "0"), 2);
  EXPECT_STREQ(s, "Hell0 W0rld");
  EXPECT_EQ(s.CompareNoCase("HELL0 w0RLD"), 0);
  EXPECT_LT(CString("a").Compare("\xE9"), 0);  // unsigned byte order
  int pos = 0;
  CString list("a;;b;c");
  EXPECT_STREQ(list.Tokenize(";", pos), "a");
  EXPECT_STREQ(list.Tokenize(";", pos), "b");
  EXPECT_STREQ(list.Tokenize(";", pos), "c");
  list.Tokenize(";", pos);
  EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccessAndBounds) {
  CString s;
  char* p = s.GetBuffer(10);
  std::snprintf(p, 11, "abc");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  try {
    s.GetAt(3);
    FAIL() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
}
