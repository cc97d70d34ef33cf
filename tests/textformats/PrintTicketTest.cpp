#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/Resource.h"
#include "support/DecimalCommaLocale.h"
#include "textformats/xml/PrintTicket.h"
#include "textformats/xml/TicketTemplates.h"

namespace {

// A ticket entry in the property-list form of the printing system.
std::string Entry(const std::string& key, const std::string& value) {
  return "<key>" + key + "</key><dict><key>com.apple.print.ticket.creator</key>"
         "<string>com.apple.jobticket</string><key>com.apple.print.ticket.itemArray</key><array>"
         "<dict><key>" + key + "</key>" + value +
         "<key>com.apple.print.ticket.stateFlag</key><integer>0</integer></dict></array></dict>";
}

std::string Ticket(const std::string& entries, const std::string& paperEntries = "") {
  std::string t = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries;
  if (!paperEntries.empty())
    t += "<key>com.apple.print.subTicket.paper_info_ticket</key><dict>" + paperEntries + "</dict>";
  return t + "</dict></plist>";
}

std::string String(const std::string& s) { return "<string>" + s + "</string>"; }

const char kScaling[] = "com.apple.print.PageFormat.PMScaling";
const char kOrientation[] = "com.apple.print.PageFormat.PMOrientation";

TicketPageFormat Read(const std::string& text) { return ReadPageFormat(CString(text)); }

}  // namespace

TEST(PrintTicket, PaperNameFromTheSubTicket) {
  const TicketPageFormat a4 = Read(Ticket("", Entry("PMPPDPaperCodeName", String("A4"))));
  EXPECT_EQ(a4.paperSize, 9);
  EXPECT_EQ(a4.paperName, "A4");
  // The code name wins over the paper name; the paper name is the fallback.
  EXPECT_EQ(Read(Ticket("", Entry("com.apple.print.PaperInfo.PMPaperName", String("iso-a3")) +
                                Entry("PMPPDPaperCodeName", String("Legal"))))
                .paperSize,
            5);
  EXPECT_EQ(Read(Ticket("", Entry("com.apple.print.PaperInfo.PMPaperName", String("iso-a3")))).paperSize, 8);
  // Without a sub-ticket name, the ticket's own names.
  EXPECT_EQ(Read(Ticket(Entry("com.apple.print.PaperInfo.PMCodeName", String("B5")))).paperSize, 13);
  EXPECT_EQ(Read(Ticket(Entry("com.apple.print.PaperInfo.PMPaperName", String("envdl")))).paperSize, 27);
}

TEST(PrintTicket, PaperNameTable) {
  const struct {
    const char* name;
    int code;
  } cases[] = {{"archb", 52},  {"LEGAL", 5},     {"letter", 1},   {"roc16k", 65}, {"Tabloid Extra", 3},
               {"tabloid", 3}, {"EnvChou3", 73}, {"13x19", 58},   {"envdl", 27},  {"b5", 13},
               {"isob5", 34},  {"iso-a5", 11},   {"A5", 11},      {"iso-a4", 9},  {"a4", 9},
               {"iso-a3", 8},  {"a3", 8},        {"a3jis", 8},    {"env10", 20},  {"", 1},
               {"A4 Extra", 1}};
  for (const auto& c : cases) EXPECT_EQ(PaperSizeFromTicketName(c.name), c.code) << c.name;
}

TEST(PrintTicket, ScaleAndOrientation) {
  EXPECT_EQ(Read(Ticket(Entry(kScaling, "<real>0.755</real>"))).scale, 75);
  EXPECT_EQ(Read(Ticket(Entry(kScaling, "<real>1.5e300</real>"))).scale, 100) << "no such scale";
  // Scales as the program writes them ("%f" of a hundredth) read back whole, however the
  // decimal falls in binary.
  for (const char* text : {"0.290000", "0.570000", "0.580000", "1.130000", "1.160000", "2.550000", "-0.570000"}) {
    const double written = std::strtod(text, nullptr);
    EXPECT_EQ(Read(Ticket(Entry(kScaling, std::string("<real>") + text + "</real>"))).scale,
              static_cast<int>(std::lround(written * 100)))
        << text;
  }
  EXPECT_EQ(Read(Ticket(Entry(kOrientation, "<integer>2</integer>"))).orientation, 2);
  EXPECT_EQ(Read(Ticket(Entry(kOrientation, "<real>2</real>"))).orientation, 1) << "a real is not an integer";
  EXPECT_EQ(Read(Ticket(Entry(kOrientation, "<integer>3</integer>"))).orientation, 1);
}

TEST(PrintTicket, NumbersIgnoreTheProcessLocale) {
  DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale";
  const int scale = Read(Ticket(Entry(kScaling, "<real>0.5</real>"))).scale;
  EXPECT_EQ(scale, 50);
}

TEST(PrintTicket, EmptyOrBrokenTicketsGiveTheDefaults) {
  for (const std::string& text : {std::string("<plist><dict></dict></plist>"), std::string("<plist/>"),
                                  std::string("<dict/>"), std::string("not xml"), std::string()}) {
    const TicketPageFormat f = Read(text);
    EXPECT_EQ(f.paperSize, 1) << text;
    EXPECT_EQ(f.scale, 100) << text;
    EXPECT_EQ(f.orientation, 1) << text;
  }
}

TEST(PrintTicket, FindTicketValueFollowsTheEntryStructure) {
  XmlDocument doc;
  const std::string text = Ticket(
      // Two dicts in the item array: the first one answers.
      "<key>first</key><dict><key>com.apple.print.ticket.itemArray</key><array>"
      "<dict><key>first</key><integer>1</integer></dict><dict><key>first</key><integer>2</integer></dict>"
      "</array></dict>"
      // A value straight after its key is not a ticket entry.
      "<key>direct</key><integer>5</integer>" +
      Entry("rect", "<array><real>0</real><real>-18.5</real><real>783</real><real>x</real></array>"));
  ASSERT_NE(doc.Load(text.c_str()), nullptr);
  const XmlNode* ticket = FindPageFormatTicket(doc);
  ASSERT_NE(ticket, nullptr);
  std::int32_t value = 0;
  EXPECT_TRUE(ticket->GetTicketInteger(value, "first"));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ticket->FindTicketValue("direct"), nullptr);
  value = 42;
  EXPECT_FALSE(ticket->GetTicketInteger(value, "direct"));
  EXPECT_EQ(value, 42) << "a failed read leaves the output alone";
  CString text2;
  EXPECT_FALSE(ticket->GetTicketString(text2, "first")) << "an integer is not a string";

  const XmlNode* rect = ticket->FindTicketValue("rect");
  ASSERT_NE(rect, nullptr);
  CArray<double> numbers;
  EXPECT_TRUE(rect->GetRealArray(numbers));
  ASSERT_EQ(numbers.GetSize(), 4);
  EXPECT_EQ(numbers[1], -18.5);
  EXPECT_EQ(numbers[2], 783.0);
  EXPECT_EQ(numbers[3], 0.0);
}

TEST(TicketTemplates, PageFormatTemplatesRead) {
  CString a4, letter;
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PAGE_FORMAT_A4, a4));
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PAGE_FORMAT_LETTER, letter));
  EXPECT_EQ(a4.Find("%CUSTOMPAPER%"), a4.ReverseFind('%') - 12) << "the marker once";
  EXPECT_LT(letter.Find("%CUSTOMPAPER%"), 0);
  for (const CString* text : {&a4, &letter}) {
    EXPECT_EQ(text->Find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE plist"), 0);
    CString pairs = *text, feeds = *text;
    const int pairCount = pairs.Replace("\r\n", "");
    EXPECT_GT(pairCount, 100);
    EXPECT_EQ(pairCount, feeds.Replace("\n", "")) << "every line ends in CR LF";
  }

  CString withoutMarker = a4;
  withoutMarker.Replace("%CUSTOMPAPER%", "");
  const TicketPageFormat a4Format = ReadPageFormat(withoutMarker);
  EXPECT_EQ(a4Format.paperSize, 9);
  EXPECT_EQ(a4Format.scale, 100);
  EXPECT_EQ(a4Format.orientation, 1);
  const TicketPageFormat letterFormat = ReadPageFormat(letter);
  EXPECT_EQ(letterFormat.paperSize, 1);
  EXPECT_EQ(letterFormat.paperName, "Letter");

  XmlDocument doc;
  ASSERT_NE(doc.Load(letter.GetString()), nullptr);
  const XmlNode* ticket = FindPageFormatTicket(doc);
  const int sub = ticket->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket");
  const XmlNode* paper = ticket->GetChild(sub + 1);
  ASSERT_NE(paper, nullptr);
  CArray<double> rect;
  paper->FindTicketValue("com.apple.print.PageFormat.PMAdjustedPaperRect")->GetRealArray(rect);
  ASSERT_EQ(rect.GetSize(), 4);
  EXPECT_EQ(rect[0], -18);
  EXPECT_EQ(rect[3], 594);
  CString type;
  EXPECT_TRUE(paper->GetTicketString(type, "PMTiogaPaperName"));
  EXPECT_EQ(type, "na-letter");
  EXPECT_EQ(*ticket->GetChildValue("string"), "00.20");
}

TEST(TicketTemplates, CustomPaperEntryTakesTheMarkersPlace) {
  CString a4, custom;
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PAGE_FORMAT_A4, a4));
  ASSERT_TRUE(LoadXmlResource(IDR_XML_CUSTOM_PAPER, custom));
  a4.Replace("%CUSTOMPAPER%", custom);
  XmlDocument doc;
  ASSERT_NE(doc.Load(a4.GetString()), nullptr);
  const XmlNode* ticket = FindPageFormatTicket(doc);
  const XmlNode* paper = ticket->GetChild(ticket->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket") + 1);
  ASSERT_NE(paper, nullptr);
  const XmlNode* flag = paper->FindTicketValue("com.apple.print.PaperInfo.PMCustomPaper");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->name, "true");
  EXPECT_EQ(ReadPageFormat(a4).paperSize, 9);
}

TEST(TicketTemplates, PrintSettingsTemplates) {
  for (UINT id : {IDR_XML_PRINT_SETTINGS, IDR_XML_PRINT_SETTINGS_BOM}) {
    CString text;
    ASSERT_TRUE(LoadXmlResource(id, text));
    EXPECT_EQ(text.Find("\xEF\xBB\xBF") == 0, id == IDR_XML_PRINT_SETTINGS_BOM);
    XmlDocument doc;
    ASSERT_NE(doc.Load(text.GetString()), nullptr) << id;
    const XmlNode* dict = FindPageFormatTicket(doc);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->GetChildCount(), 4);
    EXPECT_EQ(dict->GetChild(3)->value, "com.apple.print.PrintSettingsTicket");
  }
  CString none;
  EXPECT_FALSE(LoadXmlResource(340, none));
}

TEST(TicketTemplates, WrittenTicketsReadBackTheSame) {
  CString a4, custom, letter, settings, bom;
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PAGE_FORMAT_A4, a4));
  ASSERT_TRUE(LoadXmlResource(IDR_XML_CUSTOM_PAPER, custom));
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PAGE_FORMAT_LETTER, letter));
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PRINT_SETTINGS, settings));
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PRINT_SETTINGS_BOM, bom));
  CString plainA4 = a4, customA4 = a4;
  plainA4.Replace("%CUSTOMPAPER%", "");
  customA4.Replace("%CUSTOMPAPER%", custom);
  CString carriageReturns = letter;  // as the writers pass the templates in
  carriageReturns.Replace("\r\n", "\r");
  for (const CString* text : {&plainA4, &customA4, &letter, &settings, &bom, &carriageReturns}) {
    CString written[3];
    CString source = *text;
    for (CString& out : written) {
      XmlDocument doc;
      ASSERT_NE(doc.Load(source.GetString()), nullptr);
      out = doc.ToText(XmlDefaultWriteOptions());
      source = out;
    }
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[2], written[0]);
    EXPECT_EQ(written[0].Find("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!-- plist PUBLIC "), 0)
        << "nothing before the declaration; the DOCTYPE as a comment";
    EXPECT_LT(written[0].Find("\r\n\t\r\n"), 0) << "no blank lines between children";
    const TicketPageFormat before = ReadPageFormat(*text), after = ReadPageFormat(written[2]);
    EXPECT_EQ(after.paperSize, before.paperSize);
    EXPECT_EQ(after.paperName, before.paperName);
  }
}

TEST(TicketTemplates, RegisteredAsProgramResources) {
  RegisterXmlResources();
  CString text;
  ASSERT_TRUE(LoadXmlResource(IDR_XML_PAGE_FORMAT_LETTER, text));
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(IDR_XML_PAGE_FORMAT_LETTER), "XML");
  ASSERT_NE(found, nullptr);
  const DWORD size = SizeofResource(nullptr, found);
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(CString(bytes, static_cast<int>(size)), text);
}
