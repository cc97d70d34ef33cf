#include <gtest/gtest.h>

#include <sstream>

#include "RtfTestSupport.h"

using namespace rtf_test;
using text_format_rtf::impl::processor;

namespace {

std::vector<std::string> Events(const std::string& rtf) {
  RecordingSink sink;
  Read(rtf, sink);
  return sink.events;
}

// Hands out its text a few bytes at a time, so the reader's buffer is refilled mid-token.
class ChunkedSource : public text_format_rtf::source {
 public:
  ChunkedSource(std::string text, std::size_t chunk) : m_text(std::move(text)), m_chunk(chunk) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, m_chunk, m_text.size() - m_at});
    m_text.copy(buffer, n, m_at);
    m_at += n;
    return n;
  }

 private:
  std::string m_text;
  std::size_t m_chunk;
  std::size_t m_at = 0;
};

}  // namespace

TEST(RtfReader, CentredParagraphRaisesItsCodesAroundTheText) {
  const std::vector<std::string> expected = {"begin", "special:19", "text:centred", "special:16",
                                             "special:22", "end"};
  EXPECT_EQ(Events("{\\rtf1\\qc centred\\par}"), expected);
}

TEST(RtfReader, AlignmentCodesFollowGroupsAndPard) {
  struct Case {
    const char* rtf;
    std::vector<std::string> events;
  } cases[] = {
      {"{\\rtf1\\qr a\\pard b}", {"begin", "special:20", "text:a", "special:23", "text:b", "end"}},
      // \pard sends the end code even when the paragraph never began.
      {"{\\rtf1\\qj\\pard b}", {"begin", "special:24", "text:b", "end"}},
      // A nested group announces the outer alignment; its own starts left.
      {"{\\rtf1\\qc{\\b x}}", {"begin", "special:19", "text:x", "special:22", "end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Events(c.rtf), c.events) << c.rtf;
}

TEST(RtfReader, EscapedSymbolsArriveAsText) {
  RecordingSink sink;
  Read("{\\rtf1 a\\{b\\}c\\\\d}", sink);
  const std::vector<std::string> expected = {"begin",  "text:a", "text:{",  "text:b", "text:}",
                                             "text:c", "text:\\", "text:d", "end"};
  EXPECT_EQ(sink.events, expected);
}

TEST(RtfReader, HexByteAfterFontWord) {
  RecordingSink sink;
  Read("{\\rtf1\\f1\\'e9}", sink);
  ASSERT_EQ(sink.runs.size(), 1u);
  EXPECT_EQ(sink.runs[0].text, "\xE9");
  EXPECT_EQ(sink.runs[0].font, 1);
}

TEST(RtfReader, LongTextArrivesIn256ByteRuns) {
  RecordingSink sink;
  Read("{\\rtf1 " + std::string(300, 'x') + "}", sink);
  ASSERT_EQ(sink.runs.size(), 2u);
  EXPECT_EQ(sink.runs[0].text.size(), 256u);
  EXPECT_EQ(sink.runs[1].text.size(), 44u);
}

TEST(RtfReader, SpacesTabsAndLineFeeds) {
  const std::vector<std::string> spaces = {"begin", "text:a", "text: ", "text:b", "end"};
  EXPECT_EQ(Events("{\\rtf1 a  b}"), spaces);
  const std::vector<std::string> tab = {"begin", "text:x", "special:25", "text:y", "end"};
  EXPECT_EQ(Events("{\\rtf1 x\\tab y}"), tab);
  EXPECT_EQ(Events("{\\rtf1 x\ty}"), tab);
  // A line feed inside text is dropped; after a backslash it is a paragraph end.
  const std::vector<std::string> lines = {"begin", "text:ab", "special:16", "text:c", "end"};
  EXPECT_EQ(Events("{\\rtf1 a\nb\\\nc}"), lines);
}

TEST(RtfReader, CarriageReturnsReadLikeLineFeeds) {
  const std::vector<std::string> paragraphs = {"begin",  "text:a",     "special:16",
                                               "text:b", "special:16", "end"};
  const std::vector<std::string> lines = {"begin", "text:ab", "special:16", "text:c", "end"};
  struct Case {
    const char* rtf;
    const std::vector<std::string>& events;
  } cases[] = {
      {"{\\rtf1 a\\par\r\nb\\par\r\n}", paragraphs},
      {"{\\rtf1 a\\par\nb\\par\n}", paragraphs},
      {"{\\rtf1 a\\par\rb\\par\r}", paragraphs},
      // Inside text, and after a backslash, where the pair is one paragraph end.
      {"{\\rtf1 a\r\nb\\\r\nc}", lines},
      {"{\\rtf1 a\rb\\\rc}", lines},
  };
  for (const Case& c : cases) EXPECT_EQ(Events(c.rtf), c.events) << c.rtf;

  RecordingSink sink;
  Read("{\\rtf1\\fs20\r\nx\r\n}", sink);
  ASSERT_EQ(sink.runs.size(), 1u);
  EXPECT_EQ(sink.runs[0].text, "x");
  EXPECT_EQ(sink.runs[0].size, 20) << "the carriage return ends the word and is consumed";
}

TEST(RtfReader, UnknownStarredDestinationsAreSkippedWhole) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1 x{\\*\\listtable{\\list\\listid5;}}y{\\*\\bkmkstart h1}z}", "xyz"},
      {"{\\rtf1 x{\\*\\userprops {\\propname p}v}y}", "xy"},
      // Outside a field an instruction is an unknown destination like any other.
      {"{\\rtf1 x{\\*\\fldinst HYPERLINK a}y}", "xy"},
      // Known words keep their handling.
      {"{\\rtf1 x{\\*\\generator W;}y{\\*\\themedata 0a}z}", "xyz"},
      {"{\\rtf1 x{\\*\\b y}z}", "xyz"},
      {"{\\rtf1 x{\\* y}z}", "xyz"},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    RecordingObserver observer;
    Read(c.rtf, sink, &observer);
    EXPECT_EQ(sink.all_text(), c.text) << c.rtf;
    EXPECT_TRUE(observer.warnings.empty()) << c.rtf;
  }
  RecordingSink bold;
  Read("{\\rtf1 x{\\*\\b y}z}", bold);
  ASSERT_EQ(bold.runs.size(), 3u);
  EXPECT_EQ(bold.runs[1].bold, 0);
  EXPECT_EQ(bold.runs[2].bold, -1);
}

TEST(RtfReader, UnicodeSkipsItsFallbackCharacters) {
  struct Case {
    const char* rtf;
    std::vector<std::string> events;
  } cases[] = {
      {"{\\rtf1\\uc1 A\\u233\\'e9B}", {"text:A", "unicode:233", "text:B"}},
      {"{\\rtf1\\uc0 \\u233 B}", {"unicode:233", "text:B"}},
      {"{\\rtf1\\uc2 \\u8364 ABC}", {"unicode:8364", "text:C"}},
      {"{\\rtf1 Micha\\u235\\'ebl}", {"text:Micha", "unicode:235", "text:l"}},
      // \uc ends with its group.
      {"{\\rtf1{\\uc0 \\u1 a}\\u2 bc}", {"unicode:1", "text:a", "unicode:2", "text:c"}},
      // A group or a control word ends the fallback early.
      {"{\\rtf1\\uc2 \\u3 x\\par y{\\u4}z}",
       {"unicode:3", "special:16", "text:y", "unicode:4", "text:z"}},
      {"{\\rtf1\\uc3 \\u5{x}}", {"unicode:5", "text:x"}},
  };
  for (Case& c : cases) {
    c.events.insert(c.events.begin(), "begin");
    c.events.push_back("end");
    EXPECT_EQ(Events(c.rtf), c.events) << c.rtf;
  }
}

TEST(RtfReader, ChunkedSourceReadsLikeAWholeOne) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Helvetica;}}\\f0\\fs24 ";
  for (int i = 0; i < 40; ++i) rtf += "word\\'e9 {\\b bold} \\par\n";
  rtf += "}";
  RecordingSink whole;
  Read(rtf, whole);
  for (std::size_t chunk : {1u, 3u, 7u, 255u}) {
    ChunkedSource source(rtf, chunk);
    RecordingSink sink;
    processor reader;
    reader.run(&source, &sink, nullptr);
    EXPECT_EQ(sink.events, whole.events) << "chunk " << chunk;
  }
}

TEST(RtfReader, BoldSettingsStackInAGroup) {
  RecordingSink sink;
  Read("{\\rtf1\\b\\b1 x\\b0 y}", sink);
  ASSERT_EQ(sink.runs.size(), 2u);
  EXPECT_EQ(sink.runs[0].bold, 0);
  EXPECT_EQ(sink.runs[1].text, "y");
  EXPECT_EQ(sink.runs[1].bold, 0) << "\\b0 removes only the latest \\b";

  RecordingSink groups;
  Read("{\\rtf1 {\\b bold} plain}", groups);
  ASSERT_EQ(groups.runs.size(), 3u);
  EXPECT_EQ(groups.runs[0].text, "bold");
  EXPECT_EQ(groups.runs[0].bold, 0);
  EXPECT_EQ(groups.runs[2].text, "plain");
  EXPECT_EQ(groups.runs[2].bold, -1);
  EXPECT_EQ(groups.frame_count(), 0);
}

TEST(RtfReader, CharacterWordsSetTheirAttributes) {
  RecordingSink sink;
  Read("{\\rtf1\\i\\fs40\\cf2\\f3 a\\plain b\\fswiss c}", sink);
  ASSERT_EQ(sink.runs.size(), 3u);
  EXPECT_EQ(sink.runs[0].italic, 0);
  EXPECT_EQ(sink.runs[0].size, 40);
  EXPECT_EQ(sink.runs[0].color, 2);
  EXPECT_EQ(sink.runs[0].font, 3);
  EXPECT_EQ(sink.runs[1].italic, -1) << "\\plain clears the group's settings";
  EXPECT_EQ(sink.runs[1].size, -1);
  EXPECT_EQ(sink.runs[2].font, 2) << "the family words set the font id";
}

TEST(RtfReader, Warnings) {
  struct Case {
    const char* rtf;
    int code;
    const char* text;
  } cases[] = {
      {"{\\rtf1 \\foo}", 5, "Command not found in hash table : foo"},
      {"{\\rtf1 \\fs}", 3, "Command 'fs' should be with param."},
      {"{\\rtf1\\pict5 x}", 4, "Command 'pict' should be without param."},
      {"{\\rtf1\\B x}", 5, "Command not found in hash table : B"},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    RecordingObserver observer;
    Read(c.rtf, sink, &observer);
    ASSERT_EQ(observer.warnings.size(), 1u) << c.rtf;
    EXPECT_EQ(observer.warnings[0].code, c.code) << c.rtf;
    EXPECT_EQ(observer.warnings[0].text, c.text) << c.rtf;
  }
  // The words were not applied.
  RecordingSink size;
  Read("{\\rtf1\\fs x}", size);
  EXPECT_EQ(size.runs.at(0).size, -1);
  RecordingSink picture;
  Read("{\\rtf1\\pict5 x}", picture);
  EXPECT_EQ(picture.all_text(), "x") << "no picture mode";
}

TEST(RtfReader, LongWarningsAreCut) {
  RecordingSink sink;
  RecordingObserver observer;
  Read("{\\rtf1\\" + std::string(300, 'a') + " \\f" + std::string(300, 'z') + "}", sink, &observer);
  ASSERT_EQ(observer.warnings.size(), 2u);
  EXPECT_EQ(observer.warnings[0].text.size(), 126u);
  EXPECT_EQ(observer.warnings[0].text.rfind("Command not found in hash table : aaa", 0), 0u);
}

TEST(RtfReader, StandardLoggerWritesOneLinePerMessage) {
  std::ostringstream log;
  text_format_rtf::std_logger logger(log, 1, 1, 0);
  RecordingSink sink;
  std::istringstream in("{\\rtf1 \\foo \\fs}");
  text_format_rtf::std_source source(in);
  processor reader;
  reader.run(&source, &sink, &logger);
  logger.debug("done");
  EXPECT_EQ(log.str(),
            "WARNING : Command not found in hash table : foo\n"
            "WARNING : Command 'fs' should be with param.\n"
            "DEBUG   : done\n");
}

TEST(RtfReader, FontTable) {
  struct Case {
    const char* table;
    int number;
    const char* name;
    int charset;
  } cases[] = {
      {"{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}", 0, "MS Mincho", 128},
      {"{\\fonttbl\\f1\\fnil\\fcharset0\\cpg1252 ArialMT;}", 1, "Arial", 0},
      {"{\\fonttbl\\f0\\fnil\\fcharset0\\cpg1252 TimesNewRomanPSMT;}", 0, "Times New Roman", 0},
      // A group inside an entry keeps the entry's number and stays out of its name.
      {"{\\fonttbl{\\f4\\fswiss{\\*\\panose 020b0604}Arial;}}", 4, "Arial", 0},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    Read(std::string("{\\rtf1") + c.table + " x}", sink);
    ASSERT_EQ(sink.font_entries().size(), 1u) << c.table;
    ASSERT_EQ(sink.font_entries().begin()->first, c.number) << c.table;
    EXPECT_EQ(sink.font_name(c.number), c.name) << c.table;
    EXPECT_EQ(sink.font_charset(c.number), c.charset) << c.table;
    EXPECT_EQ(sink.all_text(), " x") << "the table's text is not document text";
  }
  RecordingSink unterminated;
  Read("{\\rtf1{\\fonttbl{\\f0\\fnil Helvetica}} x}", unterminated);
  EXPECT_TRUE(unterminated.font_entries().empty());
}

TEST(RtfReader, ColorTable) {
  RecordingSink sink;
  Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red300\\green65535\\blue7;\\red-2;}\\cf1 x}", sink);
  ASSERT_EQ(sink.color_count(), 4);
  const auto* black = sink.color(0);
  EXPECT_EQ(black->red + black->green + black->blue, 0);
  EXPECT_EQ(sink.color(1)->red, 255);
  EXPECT_EQ(sink.color(1)->green, 0);
  EXPECT_EQ(sink.color(2)->red, 1) << "300 is shifted down to one byte";
  EXPECT_EQ(sink.color(2)->green, 255);
  EXPECT_EQ(sink.color(2)->blue, 7);
  EXPECT_EQ(sink.color(3)->red, 254) << "a negative component keeps its low byte";
  EXPECT_EQ(sink.runs.at(0).color, 1);
}

TEST(RtfReader, StyleSheetStylesApply) {
  RecordingSink sink;
  Read("{\\rtf1{\\stylesheet{\\s1\\b\\fs40 Heading;}{\\*\\cs2\\i\\f3 Emphasis;}{\\ds0\\f5 Section;}}"
       "{\\s1 x}{\\cs2 y}{\\cs0 z}}",
       sink);
  ASSERT_EQ(sink.styles().size(), 3u);
  EXPECT_EQ(sink.styles().at({0, 1}).name, "Heading;");
  EXPECT_EQ(sink.styles().at({1, 0}).name, "Emphasis;") << "only \\s gives an entry its number";
  EXPECT_EQ(sink.styles().at({2, 0}).name, "Section;");
  ASSERT_EQ(sink.runs.size(), 3u);
  EXPECT_EQ(sink.runs[0].bold, 0);
  EXPECT_EQ(sink.runs[0].size, 40);
  EXPECT_EQ(sink.runs[1].italic, -1) << "\\cs looks among the \\ds entries";
  EXPECT_EQ(sink.runs[1].font, -1);
  EXPECT_EQ(sink.runs[2].font, 5);
}

TEST(RtfReader, InfoGroupAndCharsetEvents) {
  const std::vector<std::string> expected = {
      "begin", "charset:2", "codepage:932", "title:My title", "author:Ann", "count:0=3", "text: ", "text:x", "end"};
  EXPECT_EQ(Events("{\\rtf1\\mac\\ansicpg932{\\info{\\title My title}{\\author Ann}{\\nofpages3}"
                   "{\\creatim\\yr2020}}{\\*\\generator Writer 1;} x}"),
            expected);
}

TEST(RtfReader, FieldsKeepTheirGroupsBalanced) {
  RecordingSink sink;
  RecordingObserver observer;
  Read("{\\rtf1\\b{\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\xyz skipped}"
       "{\\fldrslt link}} after}",
       sink, &observer);
  const std::vector<std::string> expected = {"begin", "hyperlink:http://example.org", "text:link",
                                             "text: ", "text:after", "end"};
  EXPECT_EQ(sink.events, expected);
  EXPECT_EQ(sink.runs.back().bold, 0) << "the text after the field is still in the bold group";
  ASSERT_EQ(observer.warnings.size(), 1u);
  EXPECT_EQ(observer.warnings[0].text, "Command not found in hash table : fldrslt");
}

TEST(RtfReader, Pictures) {
  RecordingSink sink;
  sink.give_picture_sink = true;
  Read("{\\rtf1{\\pict\\pngblip\\picw10\\pich10 0a0B}}", sink);
  EXPECT_EQ(sink.picture_bytes.data, std::string("\x0a\x0b", 2));
  EXPECT_EQ(sink.picture.kind, 7);
  EXPECT_EQ(sink.picture.width, 10);
  const std::vector<std::string> expected = {"begin", "picture_begin", "picture_end", "end"};
  EXPECT_EQ(sink.events, expected);

  RecordingSink ignored;
  Read("{\\rtf1{\\pict\\wmetafile8\\picw10\\pich10 0a0B} after}", ignored);
  EXPECT_EQ(ignored.all_text(), " after");
  EXPECT_EQ(ignored.picture.mapping_mode_name, "MM_ANISOTROPIC");

  RecordingSink large;
  large.give_picture_sink = true;
  std::string hex;
  for (int i = 0; i < 1500; ++i) hex += "0123456789abcdef"[i % 16];
  Read("{\\rtf1{\\pict\\picw1\\pich1\n" + hex + "}}", large);
  EXPECT_EQ(large.picture_bytes.data.size(), 750u) << "split runs keep their pairs";
}

TEST(RtfReader, UnbalancedBraces) {
  RecordingSink extra;
  Read("{\\rtf1 a}} b", extra);
  EXPECT_EQ(extra.all_text(), "a") << "an unmatched group end ends the reading";

  RecordingSink missing;
  Read("{\\rtf1{\\b x", missing);
  EXPECT_EQ(missing.all_text(), "x");
  EXPECT_EQ(missing.runs[0].bold, 0);
  EXPECT_EQ(missing.frame_count(), 0) << "the end of the input closes every group";
  EXPECT_EQ(missing.events.back(), "end");
}

TEST(RtfReader, DeepNestingIsSkippedNotRecursed) {
  RecordingSink sink;
  RecordingObserver observer;
  const int depth = 100000;
  Read("{\\rtf1 a" + std::string(depth, '{') + "x" + std::string(depth, '}') + " b}", sink, &observer);
  EXPECT_EQ(sink.all_text(), "a b");
  EXPECT_EQ(sink.frame_count(), 0);
  ASSERT_FALSE(observer.warnings.empty());
  EXPECT_EQ(observer.warnings[0].code, 6);
}

TEST(RtfReader, InTableParagraphsMakeTables) {
  const std::vector<std::string> row = {"row_begin", "cell_begin", "text:a", "cell_end",
                                        "cell_begin", "text:b", "cell_end", "row_end"};
  std::vector<std::string> two_rows = {"begin", "table_begin"};
  two_rows.insert(two_rows.end(), row.begin(), row.end());
  two_rows.insert(two_rows.end(), row.begin(), row.end());
  two_rows.push_back("table_end");
  std::vector<std::string> then_text = two_rows;
  then_text.push_back("text:c");
  two_rows.push_back("end");
  then_text.push_back("end");
  std::vector<std::string> one_row = {"begin", "table_begin"};
  one_row.insert(one_row.end(), row.begin(), row.end());
  one_row.insert(one_row.end(), {"table_end", "text:c", "end"});

  struct Case {
    const char* rtf;
    const std::vector<std::string>& events;
  } cases[] = {
      {"{\\rtf1\\intbl a\\cell b\\cell\\row\\intbl a\\cell b\\cell\\row\\pard}", two_rows},
      {"{\\rtf1\\intbl a\\cell b\\cell\\row\\intbl a\\cell b\\cell\\row\\pard c}", then_text},
      // Cells in groups of their own, each paragraph starting with \pard as word processors
      // write them: the table stays open until content after a \pard without \intbl.
      {"{\\rtf1\\pard\\intbl{a}\\cell\\pard\\intbl{b}\\cell\\row\\pard{c}}", one_row},
  };
  for (const Case& c : cases) EXPECT_EQ(Events(c.rtf), c.events) << c.rtf;

  // Without \intbl, cells are all there is.
  const std::vector<std::string> cell = {"begin", "text:a", "cell_begin", "cell_end", "end"};
  EXPECT_EQ(Events("{\\rtf1 a\\cell}"), cell);
}

TEST(RtfReader, TableFrameLeavesWithItsGroup) {
  RecordingSink sink;
  Read("{\\rtf1{\\b\\intbl a\\cell\\row}\\pard c}", sink);
  ASSERT_EQ(sink.runs.size(), 2u);
  EXPECT_EQ(sink.runs[0].bold, 0);
  EXPECT_EQ(sink.runs[1].text, "c");
  EXPECT_EQ(sink.runs[1].bold, -1) << "the bold group's settings ended with it";
  EXPECT_EQ(sink.frame_count(), 0);
}

TEST(RtfTokenizer, KeepsThreePushedBackCharacters) {
  std::istringstream in("xyz");
  text_format_rtf::std_source input(in);
  RecordingObserver observer;
  text_format_rtf::impl::source tokens(&input, &observer);
  for (int c : {'a', 'b', 'c', 'd'}) tokens.unget_char(c);
  ASSERT_EQ(observer.errors.size(), 1u);
  EXPECT_EQ(observer.errors[0].code, 2);
  EXPECT_EQ(observer.errors[0].text, "More than 3 ungot chars");
  std::string got;
  for (int c; (c = tokens.get_char()) >= 0;) got += static_cast<char>(c);
  EXPECT_EQ(got, "bcdxyz") << "the oldest one is lost";
}

TEST(RtfTokenizer, ControlWordParameters) {
  struct Case {
    const char* input;
    const char* name;
    int has_param;
    int param;
  } cases[] = {
      {"\\fs24 ", "fs", 1, 24},      {"\\li-360;", "li", 1, -360},
      {"\\b", "b", 0, 0},            {"\\99", "", 1, 99},
      {"\\up99999999999", "up", 1, 2147483647},
      {"\\dn-99999999999", "dn", 1, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    text_format_rtf::std_source input(in);
    text_format_rtf::impl::source tokens(&input, nullptr);
    const text_format_rtf::impl::token* t = tokens.next_token();
    ASSERT_NE(t, nullptr) << c.input;
    EXPECT_EQ(t->kind, text_format_rtf::impl::token::control) << c.input;
    EXPECT_EQ(t->text_value, c.name) << c.input;
    EXPECT_EQ(t->has_param, c.has_param) << c.input;
    EXPECT_EQ(t->param, c.param) << c.input;
  }
}
