// The symbol library document: its ".dsy" bytes, the older forms it reads, Revert, and the
// files it refuses without changing what is open.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/Layer.h"
#include "platform/afx/CmdTarget.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "render/PackedDIB.h"
#include "resources/AppIds.h"
#include "shapes/KVGroupShape.h"
#include "support/SymbolLibraries.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

using namespace symbol_libraries;

namespace {

// Stores symbol libraries to bytes and files, opens them again and compares symbols, packed items,
// message boxes and the bytes of a new store. SaveSample provides the usual file, and other files
// are put together byte by byte to reach one particular branch of the reader. The rule behind most
// checks is that reading either succeeds completely or leaves the document as it was, and
// comparing stored bytes before and after shows this. The Revert fixture at the end drives the
// same document through its command handlers.
class SymbolLibraryDocTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = std::string(TestConfigFolder()) + "/dsy-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    UiTest::TearDown();
  }
  std::string Path(const char* name) const { return folder + "/" + name; }

  // A library of a box filled with a gradient at item 0, a metric line and a custom-scale
  // group, saved at `path`.
  std::vector<BYTE> SaveSample(const std::string& path, COLORREF colour = RGB(255, 0, 0)) {
    CSymbolLibraryDoc doc;
    // The gradient goes into the document's table first, because the box refers to it by the index
    // returned here.
    const int item = AddGradient(doc, Gradient(colour, RGB(0, 0, 255), 30));
    CKVRectangle* box = Box(0, 0, 20, 10, "Door");
    FillWithItem(box, item);
    Add(doc, box, 72, 4);
    Add(doc, Line(0, 0, 30, 0), 28, 13);
    CObList members;
    members.AddTail(Box(0, 0, 5, 5));
    members.AddTail(Line(0, 0, 5, 5));
    auto* group = new CKVGroupShape(members);
    group->UpdateExtent();
    // A scale index of -1 marks a custom scale. The other two symbols have an index of 0 or more.
    Add(doc, group, 72, -1);
    const std::vector<BYTE> bytes = Stored(doc);
    WriteFile(path, bytes);
    return bytes;
  }

  bool Open(CSymbolLibraryDoc& doc, const std::string& path) { return doc.OnOpenDocument(path.c_str()) != FALSE; }

  std::string folder;
};

TEST_F(SymbolLibraryDocTest, WritesVersionEntriesThenPackedItems) {
  CSymbolLibraryDoc doc;
  const int item = AddGradient(doc, Gradient(RGB(1, 2, 3), RGB(4, 5, 6), 45));
  ASSERT_EQ(item, 0);
  CKVRectangle* box = Box(0, 0, 10, 10);
  FillWithItem(box, item);
  Add(doc, box);
  const std::vector<BYTE> bytes = Stored(doc);

  // Version 2 as an int32, a 16-bit count of 1, the tag FFFF for a class seen for the first time,
  // its schema 1 and the name length 12. That makes 12 bytes, and the 12 letters of the name
  // follow.
  const BYTE head[] = {2, 0, 0, 0, 1, 0, 0xFF, 0xFF, 1, 0, 12, 0};
  ASSERT_GT(bytes.size(), sizeof head + 12);
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  EXPECT_EQ(std::string(bytes.begin() + sizeof head, bytes.begin() + sizeof head + 12), "CSymLibEntry");

  // count 1, kind 2, linear, two stops of (double, colour), angle and centre.
  std::vector<BYTE> tail;
  // The tail comes to 64 bytes: four int32 values, two stops of 12 bytes and three doubles. It is
  // compared from the end of the file, so the shape's own bytes in between are not fixed by this
  // test.
  Put32(tail, 1);
  Put32(tail, 2);
  Put32(tail, 0);
  Put32(tail, 2);
  const auto putDouble = [&](double d) {
    BYTE b[8];
    std::memcpy(b, &d, 8);
    tail.insert(tail.end(), b, b + 8);
  };
  putDouble(0.0);
  Put32(tail, RGB(1, 2, 3));
  putDouble(1.0);
  Put32(tail, RGB(4, 5, 6));
  putDouble(45.0);
  putDouble(0.0);
  putDouble(0.0);
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<BYTE>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
  // The entry's two values stand just before.
  std::vector<BYTE> values;
  // Add was called without a resolution and a scale index, so 72 and 4 are what it uses by
  // default.
  Put32(values, 72);
  Put32(values, 4);
  EXPECT_EQ(std::vector<BYTE>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size() + 8),
                              bytes.end() - static_cast<std::ptrdiff_t>(tail.size())),
            values);
}

TEST_F(SymbolLibraryDocTest, ReopensToTheSameSymbolsAndBytes) {
  const std::vector<BYTE> saved = SaveSample(Path("a.dsy"));
  CSymbolLibraryDoc doc;
  ASSERT_TRUE(Open(doc, Path("a.dsy")));
  ASSERT_EQ(doc.GetSymbolCount(), 3);
  // Reading must not count as a change, and no symbol is chosen until something selects one.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.m_pCurrentSymbol, nullptr);
  const struct {
    LONG resolution, scale;
  } expected[] = {{72, 4}, {28, 13}, {72, -1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(doc.GetSymbol(i)->m_nResolution, expected[i].resolution) << i;
    EXPECT_EQ(doc.GetSymbol(i)->m_nScaleIndex, expected[i].scale) << i;
  }
  EXPECT_EQ(doc.GetSymbol(0)->m_pShape->GetInfoField(0), "Door");
  EXPECT_EQ(doc.GetPackedItemCount(), 1);
  ASSERT_NE(doc.GetPackedItem(0)->GetGradient(), nullptr);
  EXPECT_EQ(doc.GetPackedItem(0)->GetGradient()->m_colors[0], RGB(255, 0, 0));
  // Storing the reopened document gives the same bytes, which also covers shape properties not
  // checked one by one.
  EXPECT_EQ(Stored(doc), saved);
  EXPECT_EQ(doc.CountShapes(false), 3);
}

TEST_F(SymbolLibraryDocTest, CountsSymbolsAndTheShapesMakingThemUp) {
  CSymbolLibraryDoc doc;
  CObList members;
  for (int i = 0; i < 3; ++i) members.AddTail(Box(i * 10, 0, 5, 5));
  auto* group = new CKVGroupShape(members);
  group->UpdateExtent();
  Add(doc, group);
  Add(doc, Line(0, 0, 10, 10));
  // The two symbols and the three members of the group make 5. Without members a group counts as
  // one, which gives 2.
  EXPECT_EQ(doc.CountShapes(true), 5);
  EXPECT_EQ(doc.CountShapes(false), 2);
}

TEST_F(SymbolLibraryDocTest, OlderFormsOpen) {
  CSymbolLibraryDoc source;
  Add(source, Box(0, 0, 8, 4, "Sink"), 28, 6);
  // The bare list of a legacy library, its shapes in their first form (pens and fills without
  // opacity): its first int32 is negative (count 1, then 0xFFFF).
  source.m_nVersion = 1;
  // The bytes 01 00 FF FF read as an int32 are -65535, so a reader can tell this list from a
  // version number. The second function ties the archive to the source document, whose version
  // selects the older shape form.
  const std::vector<BYTE> legacy = StoreBytes(
      [&](CArchive& ar) {
        ar.WriteCount(1);
        ar.WriteObject(source.GetSymbol(0));
      },
      [&](CArchive& ar) { ar.m_pDocument = &source; });
  // Stored gives the current form even though the version was just set to 1. The reopened files
  // are compared with it below.
  const std::vector<BYTE> current = Stored(source);
  WriteFile(Path("legacy.dsy"), legacy);
  // Version 1: the version and the list, no items.
  std::vector<BYTE> one;
  // With the version in front the first int32 is 1, and the same list follows it.
  Put32(one, 1);
  one.insert(one.end(), legacy.begin(), legacy.end());
  WriteFile(Path("one.dsy"), one);
  // A file of no bytes and one holding only a 16-bit count of 0 both open as an empty library
  // without a message.
  WriteFile(Path("empty.dsy"), {});
  WriteFile(Path("none.dsy"), {0, 0});

  for (const char* name : {"legacy.dsy", "one.dsy"}) {
    SCOPED_TRACE(name);
    CSymbolLibraryDoc doc;
    ASSERT_TRUE(Open(doc, Path(name)));
    ASSERT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_EQ(doc.GetSymbol(0)->m_pShape->GetInfoField(0), "Sink");
    EXPECT_EQ(doc.GetSymbol(0)->m_nResolution, 28);
    EXPECT_EQ(doc.GetVersion(), 2);
    // Saved again in the current form, with no items.
    EXPECT_EQ(Stored(doc), current);
    // An older file grows by 16 bytes when it is saved again.
    EXPECT_EQ(current.size(), legacy.size() + 4 + 4 + 8) << "version, item count, two opacities";
  }
  for (const char* name : {"empty.dsy", "none.dsy"}) {
    CSymbolLibraryDoc doc;
    EXPECT_TRUE(Open(doc, Path(name))) << name;
    EXPECT_EQ(doc.GetSymbolCount(), 0) << name;
  }
  EXPECT_TRUE(PlatformMessageBoxes().empty());
}

// Every refused file leaves the open library as it was, with one message.
TEST_F(SymbolLibraryDocTest, RefusedFilesChangeNothing) {
  const std::vector<BYTE> good = SaveSample(Path("good.dsy"));
  std::vector<std::pair<std::string, std::vector<BYTE>>> bad;
  // Every shorter length is tried except 0 and 2. OlderFormsOpen shows files of those two sizes
  // opening as empty libraries.
  for (std::size_t n = 1; n < good.size(); ++n)
    if (n != 2) bad.emplace_back("cut at " + std::to_string(n), std::vector<BYTE>(good.begin(), good.begin() + n));

  {  // a layer where an entry should be
    CLayer layer;
    std::vector<BYTE> b;
    // The version and the item count are correct, so the wrong class is the only reason to refuse
    // this file.
    Put32(b, 2);
    const std::vector<BYTE> list = StoreBytes([&](CArchive& ar) {
      ar.WriteCount(1);
      ar.WriteObject(&layer);
    });
    b.insert(b.end(), list.begin(), list.end());
    Put32(b, 0);
    bad.emplace_back("a layer entry", b);
  }
  // Version 2 and a symbol count of 0, six bytes in all. The item count is what a case appends
  // next.
  const auto noSymbols = [] {
    std::vector<BYTE> b;
    Put32(b, 2);
    b.push_back(0);
    b.push_back(0);
    return b;
  };
  {  // more gradients than the table holds
    std::vector<BYTE> b = noSymbols();
    // Each item is complete: kind 2, linear, no stops and three zero doubles, 36 bytes. Only their
    // number is too large.
    Put32(b, 3000);
    for (int i = 0; i < 3000; ++i) {
      Put32(b, 2);
      Put32(b, 0);
      Put32(b, 0);
      b.insert(b.end(), 24, 0);
    }
    bad.emplace_back("3000 items", b);
  }
  {  // a pattern whose 8 x 8 24-bit bits are not all there
    std::vector<BYTE> b = noSymbols();
    Put32(b, 1);
    Put32(b, 1);
    std::vector<BYTE> dib(40, 0);
    const auto set32 = [&](std::size_t at, std::int32_t v) { std::memcpy(&dib[at], &v, 4); };
    // Fills in the header size, width, height, planes and bits per pixel at their places in a
    // BITMAPINFOHEADER.
    set32(0, 40);
    set32(4, 8);
    set32(8, 8);
    dib[12] = 1;
    dib[14] = 24;
    // A row is 8 x 3 = 24 bytes and needs no padding. The whole pattern would be 40 + 192 = 232
    // bytes, and this one has 208.
    dib.insert(dib.end(), 24 * 7, 0x7F);  // 7 of the 8 rows
    // The stored length is the true 208, so the shortage shows only when the length is compared
    // with the size the header calls for.
    Put32(b, static_cast<std::int32_t>(dib.size()));
    b.insert(b.end(), dib.begin(), dib.end());
    bad.emplace_back("short pattern", b);
  }
  {  // a gradient claiming 0x7FFFFFFF stops with 20 bytes left
    std::vector<BYTE> b = noSymbols();
    Put32(b, 1);
    Put32(b, 2);
    Put32(b, 0);
    // At 12 bytes a stop this claims over 25 billion bytes, so the count has to be checked against
    // what is left before memory is taken for it.
    Put32(b, 0x7FFFFFFF);
    b.insert(b.end(), 20, 0);
    bad.emplace_back("lying stops", b);
  }
  {  // a gradient of no finite angle
    std::vector<BYTE> b = noSymbols();
    Put32(b, 1);
    Put32(b, 2);
    Put32(b, 0);
    Put32(b, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BYTE d[8];
    std::memcpy(d, &nan, 8);
    // The angle is followed by 16 bytes for the centre, so the gradient has its full length and is
    // refused for its value alone.
    b.insert(b.end(), d, d + 8);
    b.insert(b.end(), 16, 0);
    bad.emplace_back("NaN angle", b);
  }

  CSymbolLibraryDoc doc;
  ASSERT_TRUE(Open(doc, Path("good.dsy")));
  // Set so that a refused file which cleared the flag would be noticed.
  doc.SetModifiedFlag(TRUE);
  for (const auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    WriteFile(Path("bad.dsy"), bytes);
    PlatformClearRecords();
    // One answer for each of the two opens below, since each shows a message.
    MessageBoxAnswers ok({IDOK, IDOK});
    EXPECT_FALSE(Open(doc, Path("bad.dsy")));
    EXPECT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(Stored(doc), good);
    EXPECT_TRUE(doc.IsModified());
    // A new document is tried as well, to show that a refused file leaves no partly read symbols
    // behind.
    CSymbolLibraryDoc fresh;
    EXPECT_FALSE(Open(fresh, Path("bad.dsy")));
    EXPECT_EQ(PlatformMessageBoxes().size(), 2u);
    EXPECT_EQ(fresh.GetSymbolCount(), 0);
  }
}

class SymbolRevertTest : public SymbolLibraryDocTest {
 protected:
  // Enabled, as the update handler says.
  bool RevertEnabled() {
    struct Probe : CCmdUI {
      // Starts at -1, so a handler that never calls Enable is not taken for one that enabled the
      // command.
      int enabled = -1;
      void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    } probe;
    probe.m_nID = ID_FILE_REVERT;
    doc.OnCmdMsg(ID_FILE_REVERT, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled == 1;
  }
  void Revert(int answer) {
    // The first answer is for the question. The second is used only when reading the file fails
    // and a message follows.
    MessageBoxAnswers answers({answer, IDOK});
    doc.OnCmdMsg(ID_FILE_REVERT, CN_COMMAND, nullptr, nullptr);
  }
  CSymbolLibraryDoc doc;
};

TEST_F(SymbolRevertTest, TakesTheFileOnlyWhenItReads) {
  EXPECT_FALSE(RevertEnabled()) << "no path";
  SaveSample(Path("lib.dsy"));
  ASSERT_TRUE(Open(doc, Path("lib.dsy")));
  // OnOpenDocument is called directly here, so the test sets the path itself. Revert needs both a
  // path and changes. FALSE keeps the file out of the recent list.
  doc.SetPathName(Path("lib.dsy").c_str(), FALSE);
  EXPECT_FALSE(RevertEnabled()) << "no changes";
  Add(doc, Line(0, 0, 1, 1));
  doc.SetModifiedFlag(TRUE);
  EXPECT_TRUE(RevertEnabled());

  Revert(IDCANCEL);
  // The three symbols of the file and the added line are all still there after Cancel.
  EXPECT_EQ(doc.GetSymbolCount(), 4);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_GE(PlatformMessageBoxes()[0].text.Find("Revert \""), 0);
  EXPECT_GE(PlatformMessageBoxes()[0].text.Find("was last saved at"), 0);

  // Saved elsewhere meanwhile with another gradient at item 0.
  SaveSample(Path("lib.dsy"), RGB(0, 255, 0));
  // Repeated so that items piling up from one revert to the next would show in the counts below.
  // The flag is set again each time because Revert is offered only for a changed document.
  for (int i = 0; i < 10; ++i) {
    Revert(IDOK);
    doc.SetModifiedFlag(TRUE);
  }
  EXPECT_EQ(doc.GetSymbolCount(), 3);
  EXPECT_EQ(doc.GetPackedItemCount(), 1) << "the file's items replace those held";
  EXPECT_EQ(doc.GetGradientCount(), 1);
  // The new colour shows that item 0 came from the file and was not kept from the earlier
  // gradient.
  EXPECT_EQ(doc.GetPackedItem(0)->GetGradient()->m_colors[0], RGB(0, 255, 0));

  // A file cut in half: one message, nothing changes.
  std::vector<BYTE> bytes = ReadFile(Path("lib.dsy"));
  bytes.resize(bytes.size() / 2);
  WriteFile(Path("lib.dsy"), bytes);
  // Taken after the reverts above, so it holds the state that the failed one must leave in place.
  const std::vector<BYTE> before = Stored(doc);
  PlatformClearRecords();
  Revert(IDOK);
  EXPECT_EQ(PlatformMessageBoxes().size(), 2u) << "the question and the failure";
  EXPECT_EQ(Stored(doc), before);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
