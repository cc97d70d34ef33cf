#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "RtfTestSupport.h"
#include "textformats/rtf/Writer.h"

using text_format_rtf::std_output;
using text_format_rtf::writer;

namespace {

const char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0\\cpg1252 Helvetica;}}"
    "{\\colortbl\\red0\\green0\\blue0;}\\viewkind1\\viewscale100\\paperw12240\\paperh15840"
    "\\margl1800\\margr1800\\margt1440\\margb1440\\gutter0\n"
    "\\sectd\\sbknone\\pgwsxn12240\\pghsxn15840\\marglsxn1800\\margrsxn1800\\margtsxn1440"
    "\\margbsxn1440\\guttersxn0\\headery720\\footery720";
const char kRun[] = "\n\\pard\\plain\\ql\\fi0\\li0\\ri0\\sb0\\sa0\\sl0\\charscalex100\\f0\\fs24\\cf0 ";

// Writes the texts as runs of a Helvetica document and returns the RTF.
std::string Write(const std::vector<std::string>& texts, int par = 0) {
  std::ostringstream out;
  std_output output(out);
  {
    writer w(&output);
    w.add("Helvetica", 0);
    w.add(0, 0, 0);
    EXPECT_TRUE(w.write_header());
    for (const std::string& t : texts) EXPECT_EQ(w.write_text(t.c_str(), par), 4096);
  }
  return out.str();
}

class FailingOutput : public text_format_rtf::output {
 public:
  explicit FailingOutput(int good_writes, bool throws) : m_good(good_writes), m_throws(throws) {}
  bool write(const char* c, std::size_t n) override {
    if (m_good-- > 0) {
      text.append(c, n);
      return true;
    }
    if (m_throws) throw std::runtime_error("disk full");
    return false;
  }
  std::string text;

 private:
  int m_good;
  bool m_throws;
};

}  // namespace

TEST(RtfWriter, HelveticaHelloByteForByte) {
  EXPECT_EQ(Write({"Hello"}), std::string(kHeader) + kRun + "Hello\n\\par}");
}

TEST(RtfWriter, PostScriptFontNames) {
  std::ostringstream out;
  std_output output(out);
  writer w(&output);
  w.set_postscript_names(true);
  w.add("Times New Roman", 0);
  w.add("Arial", 0);
  EXPECT_EQ(w.font_table_text(),
            "\\f0\\fnil\\fcharset0\\cpg1252 TimesNewRomanPSMT;\\f1\\fnil\\fcharset0\\cpg1252 ArialMT;");
}

TEST(RtfWriter, ParAndPardSwitches) {
  struct Case {
    int par;
    bool pard;
    const char* start;
  } cases[] = {
      {1, true, "\n\\par\\pard\\plain\\ql"},
      {256, true, "\n\\pard\\plain\\ql"},  // only the lowest byte counts
      {0, false, "\n\\ql\\fi0"},
      {1, false, "\n\\par\\plain\\ql"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std_output output(out);
    writer w(&output);
    w.write_header();
    const std::size_t header = out.str().size();
    w.char_format().pard = c.pard;
    w.write_text("x", c.par);
    EXPECT_EQ(out.str().substr(header).rfind(c.start, 0), 0u) << c.par << " " << c.pard;
  }
}

TEST(RtfWriter, CharacterAndParagraphWords) {
  std::ostringstream out;
  std_output output(out);
  writer w(&output);
  w.write_header();
  const std::size_t header = out.str().size();
  text_format_rtf::run_format& f = w.char_format();
  f.alignment = 1;
  f.kerning = 2;
  f.bold = true;
  f.italic = true;
  f.superscript = true;
  f.underline = 6;
  f.tab_stop_on = 1;
  f.tab_kind = 2;
  f.tab_leader = 1;
  f.tab_position = 720;
  f.font = 1;
  f.size = 20;
  f.color = 3;
  w.write_text("x", 0);
  EXPECT_EQ(out.str().substr(header),
            "\n\\pard\\plain\\qc\\tqr\\tldot\\tx720\\fi0\\li0\\ri0\\sb0\\sa0\\sl0"
            "\\kerning2\\charscalex100\\f1\\fs20\\cf3\\b\\i\\super\\uldb x");
  const std::size_t before = out.str().size();
  f.tab = true;
  w.write_text("y", 0);
  EXPECT_EQ(out.str().substr(before), "\\tab y");
}

TEST(RtfWriter, TextReadsBackUnchanged) {
  const std::string texts[] = {
      "a\\b{c}d",       "two  spaces   three", " leading", "tab\there",
      "line\nfeed\r",   "caf\xE9 \x82\xA0\x83\x5C", "trailing ", ";semi;colon;",
      std::string(5000, 'w'),
  };
  for (const std::string& text : texts) {
    const std::string rtf = Write({text});
    rtf_test::RecordingSink sink;
    rtf_test::Read(rtf, sink);
    EXPECT_EQ(sink.all_text(), text) << rtf;
    EXPECT_EQ(sink.font_name(0), "Helvetica");
  }
}

TEST(RtfWriter, ColorTableHasOneEntryPerColour) {
  writer w(nullptr);
  w.add(255, 0, 0);
  w.add(255, 0, 0);
  w.add(0, 128, 255);
  EXPECT_EQ(w.color_table_text(), "\\red255\\green0\\blue0;\\red0\\green128\\blue255;");
}

TEST(RtfWriter, FailedOutputs) {
  {
    writer w(nullptr);
    EXPECT_FALSE(w.write_header());
    EXPECT_EQ(w.write_text("x", 0), 6);
  }
  for (bool throws : {false, true}) {
    FailingOutput opening(0, throws);
    {
      writer w(&opening);
      EXPECT_FALSE(w.write_header());
    }
    EXPECT_EQ(opening.text, "");

    FailingOutput document(1, throws);
    {
      writer w(&document);
      EXPECT_FALSE(w.write_header()) << "the document-format line failed";
    }

    FailingOutput section(2, throws);  // the section line's result is not checked
    {
      writer w(&section);
      EXPECT_TRUE(w.write_header());
      EXPECT_EQ(w.write_text("x", 0), 6);
      EXPECT_EQ(w.begin_section(), 5);
      EXPECT_EQ(w.write_cell_end(), 8);
    }  // the closing fails quietly
  }
}

TEST(RtfWriter, SectionsAndTables) {
  std::ostringstream out;
  std_output output(out);
  writer w(&output);
  w.write_header();
  std::size_t at = out.str().size();
  auto next = [&] {
    std::string piece = out.str().substr(at);
    at = out.str().size();
    return piece;
  };
  w.section().columns_on = 1;
  w.section().column_count = 2;
  w.section().line_between_columns = true;
  EXPECT_EQ(w.begin_section(), 4096);
  EXPECT_EQ(next(),
            "\n\\sect\\sectd\\sbknone\\cols2\\colsx720\\linebetcol\\pgwsxn12240\\pghsxn15840"
            "\\marglsxn1800\\margrsxn1800\\margtsxn1440\\margbsxn1440\\guttersxn0\\headery720\\footery720");
  w.row().alignment = 1;
  w.row().height = 300;
  w.row().padding_left = 108;
  EXPECT_EQ(w.write_row_definition(), 4096);
  EXPECT_EQ(next(),
            "\n\\trowd\\trgaph115\\trqc\\trleft0\\trrh300\\trpaddb0\\trpaddfb3\\trpaddl108\\trpaddfl3"
            "\\trpaddr0\\trpaddfr3\\trpaddt0\\trpaddft3");
  w.cell().left.on = true;
  w.cell().bottom.on = true;
  w.cell().bottom.style = 3;
  w.cell().shading_on = true;
  w.cell().shading_pattern = 2;
  w.cell().shading_value = 50;
  EXPECT_EQ(w.write_cell_definition(1440), 4096);
  EXPECT_EQ(next(),
            "\n\\tcelld\\clvertalc\\cltxlrtb\\clbrdrb\\brdrdb\\brdrw5\\brsp0\\brdrcf0"
            "\\clbrdrl\\brdrs\\brdrw5\\brsp0\\brdrcf0\\clbgvert\\clshdng50\\clcfpat0\\clcbpat0\\cellx1440");
  w.write_cell_end();
  w.write_row_end();
  EXPECT_EQ(next(), "\n\\cell \n\\trgaph115\\row\\pard");
}

TEST(RtfWriter, TextConversions) {
  EXPECT_EQ(text_format_rtf::unicode_to_rtf(u"A\u00e9\u3042z"), "A\\u233?\\u12354?z");
  const unsigned char bytes[] = {0x00, 0x0a, 0xff};
  EXPECT_EQ(text_format_rtf::bytes_to_hex(bytes, 3), "000aff");
}

// Signed and extreme numbers in every kind of control word, with the paragraph's bullet, border
// and shading groups and a charset in the font table, exactly as stored files hold them.
TEST(RtfWriter, NumbersOfEveryControlWordByteForByte) {
  std::ostringstream out;
  std_output output(out);
  {
    writer w(&output);
    w.add("MS Mincho", 128);
    w.add(255, 0, 7);
    ASSERT_TRUE(w.write_header());
    w.section().page_number_on = true;
    w.section().page_number_x = -5;
    w.section().margin_left = 2147483647;
    w.section().gutter = -2147483647 - 1;
    ASSERT_EQ(w.begin_section(), 4096);
    text_format_rtf::run_format& f = w.char_format();
    f.first_indent = -360;
    f.left_indent = 1000000;
    f.bullet_on = 1;
    f.bullet_character = 'o';
    f.border_on = 1;
    f.border_side = 5;
    f.border_width = 15;
    f.border_color = 2;
    f.border_spacing = -1;
    f.shading_on = 1;
    f.shading_value = 10000;
    f.shading_pattern = 12;
    f.shading_foreground = 1;
    f.shading_background = 2;
    f.animation = 6;
    f.expansion = -20;
    f.horizontal_scale = 0;
    f.font = 0;
    f.size = -1;
    f.color = 1;
    ASSERT_EQ(w.write_text("a%d%s\\", 1), 4096);
    EXPECT_EQ(w.write_cell_definition(-1), 4096);
  }
  EXPECT_EQ(out.str(),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128\\cpg1252 MS Mincho;}}"
            "{\\colortbl\\red255\\green0\\blue7;}\\viewkind1\\viewscale100\\paperw12240\\paperh15840"
            "\\margl1800\\margr1800\\margt1440\\margb1440\\gutter0\n"
            "\\sectd\\sbknone\\pgwsxn12240\\pghsxn15840\\marglsxn1800\\margrsxn1800\\margtsxn1440"
            "\\margbsxn1440\\guttersxn0\\headery720\\footery720"
            "\n\\sect\\sectd\\pgnx-5\\pgny720\\sbknone\\pgwsxn12240\\pghsxn15840\\marglsxn2147483647"
            "\\margrsxn1800\\margtsxn1440\\margbsxn1440\\guttersxn-2147483648\\headery720\\footery720"
            "\n\\par\\pard\\plain\\ql{\\*\\pn\\pnlvl11\\pnsp360\\pntxtb o}\\box\\brdrs\\brdrw15\\brsp-1"
            "\\brdrcf2\\shading10000\\bgdkdcross\\cfpat1\\cbpat2\\fi-360\\li1000000\\ri0\\sb0\\sa0\\sl0"
            "\\animtext6\\expndtw-20\\f0\\fs-1\\cf1 a%d%s\\\\"
            "\n\\tcelld\\clvertalc\\cltxlrtb\\cellx-1\n\\par}");
}
