#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "textformats/xml/XmlDocument.h"

namespace {

XmlWriteOptions Flat() {
  XmlWriteOptions options;
  options.indent = false;
  return options;
}

CString Flat(const XmlNode& node) { return node.ToText(Flat()); }

}  // namespace

TEST(XmlDocument, MismatchedEndTag) {
  const char text[] = "<a><b></b></c>";
  XmlDocument doc;
  EXPECT_EQ(doc.Load(text), nullptr);
  EXPECT_TRUE(doc.parseInfo.error);
  EXPECT_EQ(doc.parseInfo.errorCode, 3);
  EXPECT_EQ(doc.parseInfo.errorText, "'<a> ... </c>' is not wel-formed.");
  EXPECT_EQ(doc.parseInfo.errorPosition, text + std::strlen(text));
  EXPECT_EQ(doc.GetChildCount(), 0) << "the failed root is deleted";

  XmlDocument tolerant;
  XmlParseInfo info;
  info.acceptMismatchedEndTags = true;
  ASSERT_NE(tolerant.Load(text, &info), nullptr);
  const XmlNode* a = tolerant.FindChild("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetChildCount(), 1);
  EXPECT_NE(a->FindChild("b"), nullptr);
}

TEST(XmlDocument, OtherErrors) {
  struct Case {
    const char* text;
    int code;
    const char* message;
  } cases[] = {
      {"<a/ >", 1, "Element must be closed."},
      {"<a></a", 2, "it must be closed with </a>"},
      {"<a b></a>", 4, "<a> attribute has error "},
      // Markup before the root, then an end tag where the root should start.
      {"<!-- c --></a>", 1, "Element must be closed."},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    EXPECT_EQ(doc.Load(c.text), nullptr) << c.text;
    EXPECT_EQ(doc.parseInfo.errorCode, c.code) << c.text;
    EXPECT_EQ(doc.parseInfo.errorText, c.message) << c.text;
  }
}

TEST(XmlDocument, TruncatedTextsFailWithoutReadingPastTheEnd) {
  const char* texts[] = {"",           "no markup",      "<a",          "<a x=\"1",     "<a x=",
                         "<!-- open",  "<?xml version", "<![CDATA[x",  "<!DOCTYPE x", "<?xml?><!-- c -->",
                         "<a x='1'",   "<a\\",          "<a/><!-- open",
                         "<!DOCTYPE a [", "<!DOCTYPE a [<!-- ]> --", "<!DOCTYPE a \"x>", "<!DOCTYPE a ['>]>"};
  for (const char* text : texts) {
    // An exact-size copy, so that a read past the end would be caught.
    const std::size_t n = std::strlen(text);
    std::unique_ptr<char[]> exact(new char[n == 0 ? 1 : n]);
    std::memcpy(exact.get(), text, n);
    XmlDocument doc;
    EXPECT_EQ(doc.Load(exact.get(), n, nullptr), nullptr) << text;
  }
}

TEST(XmlDocument, EntitiesAreDecodedAndEncodedAgain) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<a>x &amp; y &#38; &lt;z&gt;</a>"), nullptr);
  const XmlNode* a = doc.FindChild("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, "x & y &#38; <z>");
  EXPECT_EQ(Flat(*a), "<a>x &amp; y &amp;#38; &lt;z&gt;</a>");
  EXPECT_EQ(doc.ToText(XmlDefaultWriteOptions()), "\r\n\r\n<a>x &amp; y &amp;#38; &lt;z&gt;</a>");
}

TEST(XmlDocument, EmptyElementsWriteAsEmptyElementTags) {
  for (const char* text : {"<a/>", "<a></a>"}) {
    XmlDocument doc;
    ASSERT_NE(doc.Load(text), nullptr) << text;
    const XmlNode* a = doc.FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetChildCount(), 0);
    EXPECT_TRUE(a->value.IsEmpty());
    EXPECT_EQ(Flat(*a), "<a/>") << text;
  }
}

TEST(XmlDocument, BackslashEscapesTheNextCharacter) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<a>1 \\< 2 \\\\ 3</a>"), nullptr);
  const XmlNode* a = doc.FindChild("a");
  EXPECT_EQ(a->value, "1 < 2 \\ 3");
  EXPECT_EQ(Flat(*a), "<a>1 &lt; 2 \\ 3</a>");

  XmlDocument plain;
  XmlParseInfo info;
  info.escape = 0;
  ASSERT_NE(plain.Load("<a>x\\y</a>", &info), nullptr);
  EXPECT_EQ(plain.FindChild("a")->value, "x\\y");
}

TEST(XmlDocument, TheEndOfTheTextClosesOpenElements) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<a><b>word"), nullptr);
  const XmlNode* b = doc.FindChild("a") ? doc.FindChild("a")->FindChild("b") : nullptr;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->value, "word");
}

TEST(XmlDocument, BlankRunsAndIndentedWriting) {
  // Blank runs between children are indentation and read as no value; a leaf keeps its blanks.
  for (const char* text : {"<dict>\n\t<key>k</key>\n</dict>", "<dict>\r\n\t<key>k</key>\r\n</dict>",
                           "<dict><key>k</key> </dict>", "<dict> <!-- c --><key>k</key></dict>"}) {
    XmlDocument doc;
    ASSERT_NE(doc.Load(text), nullptr) << text;
    const XmlNode* dict = doc.FindChild("dict");
    ASSERT_NE(dict, nullptr);
    EXPECT_TRUE(dict->value.IsEmpty()) << text;
    EXPECT_EQ(*dict->GetChildValue("key"), "k");
  }
  XmlDocument doc;
  ASSERT_NE(doc.Load("<dict>\n\t<key>k</key>\n\t<string> </string>\n</dict>"), nullptr);
  EXPECT_EQ(*doc.FindChild("dict")->GetChildValue("string"), " ");
  const CString written = doc.ToText(XmlDefaultWriteOptions());
  EXPECT_EQ(written, "\r\n\r\n<dict>\r\n\t<key>k</key>\r\n\t<string> </string>\r\n</dict>");
  XmlDocument again;
  ASSERT_NE(again.Load(written.GetString()), nullptr);
  EXPECT_EQ(again.ToText(XmlDefaultWriteOptions()), written);

  // Without a value the end tag still goes on a line of its own.
  XmlDocument nested;
  ASSERT_NE(nested.Load("<a><b><c>1</c></b></a>"), nullptr);
  EXPECT_EQ(nested.ToText(XmlDefaultWriteOptions()),
            "\r\n\r\n<a>\r\n\t<b>\r\n\t\t<c>1</c>\r\n\t</b>\r\n</a>");
}

TEST(XmlDocument, FirstTextRunIsTheValue) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<r> <a>x</a >y<b/>z</r>"), nullptr);
  const XmlNode* r = doc.FindChild("r");
  EXPECT_EQ(r->value, "y") << "the end tag with a space is closed at its \">\"";
  EXPECT_EQ(r->GetChildCount(), 2);

  XmlDocument trimmed;
  XmlParseInfo info;
  info.trimValues = true;
  ASSERT_NE(trimmed.Load("<a>  padded\t<b x=' v '/></a>", &info), nullptr);
  EXPECT_EQ(trimmed.FindChild("a")->value, "padded");
  EXPECT_EQ(*trimmed.FindChild("a")->FindChild("b")->GetAttributeValue("x"), "v");
}

TEST(XmlDocument, MarkupNodes) {
  XmlDocument doc;
  const char text[] =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!doctype plist PUBLIC \"-//x//EN\">\n"
      "<plist><!-- note --><a/><?pi x='1'?><![CDATA[raw &amp; <b>]]></plist>\n"
      "<!-- after --> trailing <second/>";
  const char* end = doc.Load(text);
  ASSERT_NE(end, nullptr);
  // An instruction inside the root belongs to the document, and is met before the root is
  // complete: xml, doctype, pi, plist, the comment after.
  ASSERT_EQ(doc.GetChildCount(), 5);
  EXPECT_EQ(doc.GetChild(0)->kind, XmlNode::ProcessingInstruction);
  EXPECT_EQ(doc.GetChild(0)->name, "xml");
  EXPECT_EQ(*doc.GetChild(0)->GetAttributeValue("encoding"), "UTF-8");
  EXPECT_EQ(doc.GetChild(1)->name, "#DOCTYPE");
  EXPECT_EQ(doc.GetChild(1)->value, " plist PUBLIC \"-//x//EN\"");
  EXPECT_EQ(doc.GetChild(2)->name, "pi");
  EXPECT_EQ(*doc.GetChild(2)->GetAttributeValue("x"), "1");
  EXPECT_EQ(doc.GetChild(3)->name, "plist");
  EXPECT_EQ(doc.GetChild(4)->value, " after ");
  EXPECT_EQ(doc.FindChild("second"), nullptr) << "only the first root element is read";
  EXPECT_EQ(std::string(end), "trailing <second/>");

  const XmlNode* plist = doc.GetChild(3);
  ASSERT_EQ(plist->GetChildCount(), 3);
  EXPECT_EQ(plist->GetChild(0)->name, "#COMMENT");
  EXPECT_EQ(plist->GetChild(1)->name, "a");
  EXPECT_EQ(plist->GetChild(2)->kind, XmlNode::CData);
  EXPECT_EQ(plist->GetChild(2)->value, "raw &amp; <b>");
  EXPECT_EQ(plist->GetFirstElement(), plist->GetChild(1));

  EXPECT_EQ(Flat(*doc.GetChild(1)), "<!-- plist PUBLIC \"-//x//EN\"-->")
      << "a declaration comes back as a comment";
  EXPECT_EQ(Flat(*doc.GetChild(0)), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  EXPECT_EQ(Flat(*plist), "<plist><!-- note --><a/><![CDATA[raw &amp; <b>]]></plist>");
}

TEST(XmlDocument, DoctypeInternalSubsetIsSkipped) {
  const char* declarations[] = {
      "<!DOCTYPE a [ <!ENTITY e \"x>y\"> <!-- ] > --> ]>",
      "<!DOCTYPE a [<!ENTITY e 'x]>y'>]>",
      "<!DOCTYPE a [<!-- ' -->]>",
      "<!DOCTYPE a [<?pi ]>\" ?>]>",
      "<!DOCTYPE a SYSTEM \"a>b[.dtd\">",
      "<!DOCTYPE a PUBLIC \"-//x//EN\" \"a.dtd\" [<!ELEMENT a (b)>] >",
  };
  for (const char* declaration : declarations) {
    const std::string text = std::string("<?xml version=\"1.0\"?>") + declaration + "<a><b/></a>";
    XmlDocument doc;
    ASSERT_NE(doc.Load(text.c_str()), nullptr) << declaration;
    ASSERT_EQ(doc.GetChildCount(), 3) << declaration;
    EXPECT_EQ(doc.GetChild(1)->name, "#DOCTYPE");
    const std::string inside(declaration + 9, std::strlen(declaration) - 10);
    EXPECT_EQ(doc.GetChild(1)->value, inside.c_str()) << declaration;
    const XmlNode* a = doc.FindChild("a");
    ASSERT_NE(a, nullptr) << declaration;
    ASSERT_EQ(a->GetChildCount(), 1) << declaration;
    EXPECT_EQ(a->GetChild(0)->name, "b");
  }
}

TEST(XmlDocument, TextStartsWithTheDeclaration) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"a.dtd\"><a><b>1</b></a>"), nullptr);
  EXPECT_EQ(doc.ToText(XmlDefaultWriteOptions()),
            "<?xml version=\"1.0\" ?>\r\n<!-- a SYSTEM \"a.dtd\"-->\r\n<a>\r\n\t<b>1</b>\r\n</a>");
  // Another first child keeps the line breaks before it.
  XmlDocument comment;
  ASSERT_NE(comment.Load("<!-- c --><?xml version=\"1.0\"?><a/>"), nullptr);
  EXPECT_EQ(comment.ToText(XmlDefaultWriteOptions()), "\r\n\r\n<!-- c -->\r\n<?xml version=\"1.0\" ?>\r\n<a/>");
}

TEST(XmlDocument, Attributes) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<a x=\"1 &amp; 2\" y = 'two' z=bare>v</a>"), nullptr);
  const XmlNode* a = doc.FindChild("a");
  ASSERT_EQ(a->GetAttributeCount(), 3);
  EXPECT_EQ(*a->GetAttributeValue("x"), "1 & 2");
  EXPECT_EQ(*a->GetAttributeValue("y"), "two");
  EXPECT_EQ(*a->GetAttributeValue("z"), "bare");
  EXPECT_EQ(a->GetAttributeValue("w"), nullptr);
  EXPECT_EQ(a->GetAttribute(0)->owner, a);
  XmlWriteOptions quotes = Flat();
  quotes.quote = '\'';
  EXPECT_EQ(a->ToText(quotes), "<a x='1 &amp; 2' y='two' z='bare' >v</a>");
}

TEST(XmlDocument, DeepNestingFails) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  XmlDocument doc;
  EXPECT_EQ(doc.Load(deep.c_str()), nullptr);

  std::string fine;
  for (int i = 0; i < 100; ++i) fine += "<a>";
  XmlDocument ok;
  EXPECT_NE(ok.Load(fine.c_str()), nullptr);
}

TEST(XmlNode, NavigationAndEditing) {
  XmlDocument doc;
  ASSERT_NE(doc.Load("<r><k>one</k><v><k>deep</k></v><k>two</k></r>"), nullptr);
  XmlNode* r = doc.FindChild("r");
  EXPECT_EQ(r->FindChildIndex("k", "two"), 2);
  EXPECT_EQ(r->FindChildIndex("k", "three"), -1);
  EXPECT_EQ(r->FindChildByValue("k", "two"), r->GetChild(2));
  EXPECT_EQ(r->FindChildren("k").size(), 2u);
  EXPECT_EQ(r->GetChild(3), nullptr);
  EXPECT_EQ(r->GetChild(-1), nullptr);
  EXPECT_EQ(doc.FindDescendant("k")->value, "one") << "a child before the child's descendants";
  EXPECT_EQ(r->GetText(Flat()), "onedeeptwo");
  EXPECT_EQ(r->GetChildText("v", Flat()), "deep");
  EXPECT_EQ(r->GetChildText("none", Flat()), "");
  EXPECT_EQ(r->GetChildValue("none"), nullptr);

  // A node copied into its own descendant.
  XmlNode* v = r->GetChild(1);
  v->CopyFrom(*r);
  EXPECT_EQ(v->name, "r");
  EXPECT_EQ(v->parent, r);
  EXPECT_EQ(Flat(*v), "<r><k>one</k><v><k>deep</k></v><k>two</k></r>");
  EXPECT_EQ(v->GetChild(1)->parent, v);

  XmlNode* added = r->AddChild("n", "a<b");
  EXPECT_EQ(added->document, &doc);
  XmlNode* copy = r->AddChildCopy(*added);
  EXPECT_EQ(copy->value, "a<b");
  XmlNode* detached = r->DetachChild(added);
  ASSERT_EQ(detached, added);
  EXPECT_EQ(r->DetachChild(added), nullptr);
  delete detached;
  EXPECT_TRUE(r->RemoveChild(copy));
  EXPECT_FALSE(r->RemoveChild(copy));
  XmlAttribute* attribute = r->AddAttribute("id", "7");
  EXPECT_TRUE(r->RemoveAttribute(attribute));
  EXPECT_EQ(r->GetAttributeCount(), 0);
}

TEST(XmlEntityTable, EncodeAndDecode) {
  const XmlEntityTable& table = XmlEntityTable::Default();
  EXPECT_EQ(table.Encode("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
  EXPECT_EQ(table.Decode("&lt;&amp;lt;&gt;&quot;&apos;&amp&#60;"), "<&lt;>\"'&amp&#60;");
  EXPECT_EQ(table.Decode("&"), "&");
}
