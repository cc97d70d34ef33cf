/*
 * Exercises the new, open, save and revert paths of CVellaraDoc against real files in a folder
 * made for the running test. A fake drawing reader and writer and a host for stored defaults are
 * installed before the fixture's document is opened, and are taken out again in TearDown. Dialogs
 * and message boxes are answered by scripts and answer lists, which have to be in place before the
 * call that raises them. The tests then compare what is on disk, which boxes were recorded and
 * what state the document kept, above all after a cancelled or failed operation.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/DocumentHost.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "support/DialogTestSupport.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace {

// Every stored default switched on; counts the parts it is asked to replay (it has none).
class CAllDefaultsHost : public CDocumentHost {
 public:
  // A false here makes OnNewDocument fail, which is how the refused document in a later test comes
  // about.
  bool CheckMemory() override { return memory; }
  // The counter rises before it is used, so the first title is Untitled-1. The fixture's own
  // document takes that one in SetUp, and a second document in the same test gets Untitled-2.
  CString GetNextUntitledTitle() override {
    CString title;
    title.Format("Untitled-%d", ++untitled);
    return title;
  }
  bool RemoveLinksOnOpen() override { return true; }
  bool GetDocumentDefaultFlag(DocumentDefault) override { return true; }
  // Returning false reports that nothing was loaded, so the document falls back on its built-in
  // parts, such as the single layer.
  bool LoadDocumentDefaultBlob(DocumentDefault, CVellaraDoc&, DocumentPartSerializer) override {
    ++loads;
    return false;
  }
  bool memory = true;
  int untitled = 0;
  int loads = 0;
};

class DocumentFileTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The test's name is part of the folder, so tests of this fixture don't find each other's
    // files.
    folder = std::string(TestConfigFolder()) + "/files-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run have to go first, because mkdir fails on a folder that exists.
    // The single quotes keep a path with spaces as one argument to the shell.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    SetDrawingFiles(&files);
    // The host has to be in place before OnNewDocument, which takes its title and stored defaults
    // from it.
    SetDocumentHost(&host);
    ASSERT_TRUE(doc.OnNewDocument());
  }
  void TearDown() override {
    // The key state lives outside the fixture, so Alt is released here even when a failed
    // assertion ended the test early; otherwise the next test would start with it held.
    PlatformSetKeyDown(VK_MENU, false);
    SetDrawingFiles(nullptr);
    SetDocumentHost(nullptr);
    UiTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  // Save As: in the folder, the filter chosen first, then the name typed, then OK.
  static DialogAnswers::FileScript Choose(const std::string& folderPath, int filter, const char* name) {
    // The script runs later, when the dialog opens, so folder and filter are captured by value.
    // The name is captured as a bare pointer and must outlive the dialog; the string literals
    // passed by the tests do.
    return [folderPath, filter, name](PlatformFileDialog& d) -> INT_PTR {
      d.SetFolder(folderPath.c_str());
      d.SelectFilter(filter);
      d.SetFileName(name);
      return IDOK;
    };
  }

  std::string folder;
  CFakeDrawingFiles files;
  CAllDefaultsHost host;
  // Declared last, so it is destroyed before the files and host above. It is constructed before
  // SetUp runs, which is why opening it waits until SetUp has installed both.
  CVellaraDoc doc;
};

TEST_F(DocumentFileTest, WithAltHeldANewDrawingTakesOnlyTheBuiltInDefaults) {
  PlatformSetKeyDown(VK_MENU, true);
  // SetUp has already opened a document without Alt and so raised the count; only the requests of
  // the fresh one matter here.
  host.loads = 0;
  CVellaraDoc fresh;
  ASSERT_TRUE(fresh.OnNewDocument());
  EXPECT_EQ(host.loads, 0) << "no stored part is replayed";
  EXPECT_EQ(fresh.GetTitle(), "Untitled-2");
  EXPECT_EQ(fresh.m_nUnitsCode, 1);
  EXPECT_EQ(fresh.m_nDefaultScaleIndex, 14);
  EXPECT_EQ(fresh.m_nResolution, 28);
  EXPECT_FALSE(fresh.m_bEnglish);
  EXPECT_TRUE(fresh.m_bHideMetricUnits);
  EXPECT_EQ(fresh.m_nPlaces, 2);
  EXPECT_EQ(fresh.m_nAnglePlaces, 1);
  ASSERT_EQ(fresh.GetLayerCount(), 1);
  EXPECT_EQ(fresh.GetLayer(0)->m_strName, "Layer-1");
  EXPECT_EQ(fresh.GetLayer(0)->m_nScaleIndex, 14);
  EXPECT_EQ(fresh.GetLayer(0)->m_nGridIndex, 3);
  EXPECT_EQ(fresh.m_nActiveLayer, 0);
  EXPECT_TRUE(fresh.m_bShowRulers);
  EXPECT_TRUE(fresh.m_bSnapToObject);
  // The host answers true for every default flag, yet these two stay false: with Alt held the
  // answers are not followed. The next test expects true for both.
  EXPECT_FALSE(fresh.m_bHidePageBreaks);
  EXPECT_FALSE(fresh.m_bHideGridLines);
  EXPECT_EQ(fresh.m_fieldNames[0], "Name");
  EXPECT_EQ(fresh.m_fieldNames[4], "F5");
  EXPECT_EQ(fresh.m_dimEndMarks[0], 6);
  EXPECT_EQ(fresh.m_dimEndMarks[1], 6);
  EXPECT_EQ(fresh.m_pageSize.cx, 558);
  EXPECT_EQ(fresh.m_pageSize.cy, 805);
  EXPECT_EQ(fresh.m_nPagesAcross, 1);
  EXPECT_TRUE(fresh.m_bSavedNative);
  EXPECT_FALSE(fresh.IsModified());

  // The built-in tables.
  ASSERT_NE(fresh.GetPalette(), nullptr);
  // Valid entries run from 0 to 82, so entry 82, checked below, is the last.
  ASSERT_EQ(fresh.GetPalette()->GetEntryCount(), 83);
  PALETTEENTRY entries[83];
  fresh.GetPalette()->GetPaletteEntries(0, 83, entries);
  EXPECT_EQ((std::vector<int>{entries[3].peRed, entries[3].peGreen, entries[3].peBlue}), (std::vector<int>{0xdd, 0x08, 0x06}));
  EXPECT_EQ((std::vector<int>{entries[82].peRed, entries[82].peGreen, entries[82].peBlue}), (std::vector<int>{0, 0xff, 0xff}));
  // The 71 patterns come first, then the 8 gradients, and each item's index restarts within its
  // kind: item 70 is pattern 70, item 71 is gradient 0 and item 78 is gradient 7.
  ASSERT_EQ(fresh.GetPackedItemCount(), 79);
  for (int i = 0; i < 79; ++i) {
    const CPackedItem* item = fresh.GetPackedItem(i);
    EXPECT_EQ(item->GetKind(), i < 71 ? CPackedItem::kindPattern : CPackedItem::kindGradient) << i;
    EXPECT_EQ(item->GetIndex(&fresh), i < 71 ? i : i - 71) << i;
  }
  EXPECT_EQ(fresh.GetPatternCount(), 71);
  EXPECT_EQ(fresh.GetGradientCount(), 8);
  EXPECT_EQ(fresh.m_defaultFill.kind, FillModel::kindColor);
  EXPECT_EQ(fresh.m_defaultFill.value, 0x1000000u);
  const CGradientPack& radial = fresh.GetGradients()[6];
  EXPECT_TRUE(radial.m_bRadial);
  EXPECT_DOUBLE_EQ(radial.m_centerX, -0.25);
  ASSERT_EQ(radial.GetStopCount(), 4);
  EXPECT_EQ(radial.m_colors[0], RGB(0x2e, 0x2d, 0xeb));
  // Each style takes 16 bytes in the table, so style 5 begins at byte 80.
  const BYTE* style5 = fresh.GetDashTable() + 5 * 16;
  const std::vector<BYTE> expected = {4, 6, 2, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<BYTE>(style5, style5 + 16), expected);

  // Pattern 0 is white: an 8 x 8 one-bit bitmap with every bit set.
  const HGLOBAL block = fresh.GetPatterns()[0].m_hBlock;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->biWidth, 8);
  EXPECT_EQ(header->biHeight, 8);
  EXPECT_EQ(header->biBitCount, 1);
  // A one-bit bitmap has two 4-byte colour entries between header and pixels, hence the 8. Rows
  // are padded to 4 bytes, so the single byte that holds the 8 pixels of row 3 is at bits[12].
  const BYTE* bits = reinterpret_cast<const BYTE*>(header) + sizeof(BITMAPINFOHEADER) + 8;
  for (int row = 0; row < 8; ++row) EXPECT_EQ(bits[row * 4], 0xFF) << row;
  ::GlobalUnlock(block);
  // White and black hash to 0 (each row's word XORed away); the rest from their own pixels.
  EXPECT_NE(fresh.GetPatternHashes()[2], 0u);
  EXPECT_NE(fresh.GetPatternHashes()[2], fresh.GetPatternHashes()[3]);
}

TEST_F(DocumentFileTest, WithoutAltTheStoredDefaultsAreAskedForAndTheFlagsFollowed) {
  host.loads = 0;
  CVellaraDoc fresh;
  ASSERT_TRUE(fresh.OnNewDocument());
  EXPECT_EQ(host.loads, 9) << "every part asked for once";
  EXPECT_TRUE(fresh.m_bHidePageBreaks);
  EXPECT_TRUE(fresh.m_bHideGridLines);
  EXPECT_EQ(fresh.GetLayerCount(), 1) << "without a stored part the built-in layer";

  // The host stays installed; only its memory answer changes, so the failure below comes from that
  // check.
  host.memory = false;
  CVellaraDoc refused;
  EXPECT_FALSE(refused.OnNewDocument());
}

TEST_F(DocumentFileTest, SavingAnOldOrKestovaDrawingProposesANativeName) {
  for (const char* name : {"plan.drf", "plan.kvd"}) {
    SCOPED_TRACE(name);
    WriteTextFile(Path(name), "good");
    // FALSE keeps the path out of the recent-file list.
    doc.SetPathName(Path(name).c_str(), FALSE);
    DialogAnswers dialogs;
    CString proposed;
    // The script notes the proposed name and cancels, so the save returns false and the writer is
    // never reached.
    dialogs.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
      proposed = d.FileName();
      return IDCANCEL;
    });
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(proposed, "plan.v55");
    EXPECT_TRUE(files.writes.empty());
  }
}

TEST_F(DocumentFileTest, SaveAsTakesTheFilterExtensionAndAsksBeforeReplacing) {
  doc.SetModifiedFlag(TRUE);
  {
    DialogAnswers dialogs;
    // The name is typed without an extension; filter 2 supplies .kv70.
    dialogs.OnFile(Choose(folder, 2, "plan"));
    ASSERT_TRUE(doc.DoSave(nullptr));
    EXPECT_EQ(doc.GetPathName(), Path("plan.kv70"));
    EXPECT_EQ(doc.GetTitle(), "plan.kv70");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadTextFile(Path("plan.kv70")), "written");
    // No .saving file may remain beside the target after a successful save.
    EXPECT_FALSE(FileExists(Path("plan.kv70.saving")));
    EXPECT_TRUE(PlatformMessageBoxes().empty());
  }
  // The file exists now: the replace question, No preselected; No keeps the dialog open.
  WriteTextFile(Path("plan.kv70"), "old");
  // This single No answers the replace question. The dialog then comes up again and uses the
  // second script, which cancels; that makes two dialogs but one message box.
  MessageBoxAnswers boxes({IDNO});
  DialogAnswers dialogs;
  dialogs.OnFile(Choose(folder, 2, "plan"));
  dialogs.OnFile([](PlatformFileDialog&) -> INT_PTR { return IDCANCEL; });
  EXPECT_FALSE(doc.DoSave(nullptr));
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, CString(Path("plan.kv70").c_str()) + " already exists.\nDo you want to replace it?");
  // The masks keep just the button set and the default button, so an icon flag would not upset the
  // comparison.
  EXPECT_EQ(PlatformMessageBoxes()[0].type & (MB_TYPEMASK | MB_DEFMASK), static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
  EXPECT_EQ(ReadTextFile(Path("plan.kv70")), "old");
  EXPECT_EQ(dialogs.Asked(), 2);
}

TEST_F(DocumentFileTest, ChangingTheFilterChangesTheExtensionInTheNameField) {
  DialogAnswers dialogs;
  CString shown;
  dialogs.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
    d.SetFileName("plan.v55");
    // The name is set before the filter here, the reverse of Choose, so the switch to filter 4 has
    // an extension to replace: plan.v55 becomes plan.kvd.
    d.SelectFilter(4);
    shown = d.FileName();
    return IDCANCEL;
  });
  EXPECT_FALSE(doc.DoSave(nullptr));
  EXPECT_EQ(shown, "plan.kvd");
}

TEST_F(DocumentFileTest, SaveAsKestovaBinaryKeepsTitleAndModifiedFlag) {
  doc.SetModifiedFlag(TRUE);
  DialogAnswers dialogs;
  dialogs.OnFile(Choose(folder, 4, "copy"));
  ASSERT_TRUE(doc.DoSave(nullptr));
  EXPECT_EQ(ReadTextFile(Path("copy.kvd")), "written");
  // Unlike the .kv70 save, this one writes a copy: the drawing stays untitled, without a path, and
  // still counts as changed.
  EXPECT_EQ(doc.GetTitle(), "Untitled-1");
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentFileTest, AfterSaveAsStationerySaveWritesStationeryAndRevertReadsIt) {
  {
    DialogAnswers dialogs;
    dialogs.OnFile(Choose(folder, 5, "form"));
    ASSERT_TRUE(doc.DoSave(nullptr));
  }
  EXPECT_EQ(doc.GetPathName(), Path("form.drs"));
  EXPECT_TRUE(doc.m_bStationery);
  // With the built-in layer this makes two, the count expected from the reread file and again
  // after the revert.
  doc.AddLayer("Walls");
  ASSERT_TRUE(doc.DoFileSave()) << "no dialog: the path is kept";
  EXPECT_TRUE(files.writes.empty()) << "the archive form, not a drawing writer";
  {
    CVellaraDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(Path("form.drs").c_str()));
    ASSERT_EQ(reread.GetLayerCount(), 2);
    EXPECT_EQ(reread.GetLayer(1)->m_strName, "Walls");
  }

  // Revert reads the archive form again, after asking.
  doc.AddLayer("Roof");
  ASSERT_EQ(doc.GetLayerCount(), 3);
  // Earlier saves and opens have left records; clearing them lets the counts below cover the
  // revert alone.
  PlatformClearRecords();
  MessageBoxAnswers boxes({IDOK});
  doc.Revert();
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  const CString question = PlatformMessageBoxes()[0].text;
  // The 45 characters end at "(was"; what follows in the question is not compared.
  EXPECT_EQ(question.Left(45), "Revert \"form.drs\" to last version saved?\n(was");
  EXPECT_EQ(doc.GetLayerCount(), 2);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "form.drs");
  EXPECT_TRUE(doc.m_bStationery);
  std::vector<LPARAM> hints;
  // Hints are recorded for every document, so those of other documents are left out before
  // counting.
  for (const auto& record : PlatformDocumentHints())
    if (record.document == &doc) hints.push_back(record.hint);
  EXPECT_EQ(std::count(hints.begin(), hints.end(), HINT_BEFORE_REVERT), 1);
  EXPECT_EQ(std::count(hints.begin(), hints.end(), HINT_AFTER_RESTORE), 1);
}

TEST_F(DocumentFileTest, AFailingWriterLeavesTheOldFileAndNoTemporary) {
  WriteTextFile(Path("plan.v55"), "old");
  doc.SetPathName(Path("plan.v55").c_str(), FALSE);
  doc.SetModifiedFlag(TRUE);
  files.failWrites = true;
  // A path is passed, so no dialog opens. The failed write must leave the old content and the
  // modified flag alone.
  EXPECT_FALSE(doc.DoSave(Path("plan.v55").c_str()));
  EXPECT_EQ(ReadTextFile(Path("plan.v55")), "old");
  EXPECT_FALSE(FileExists(Path("plan.v55.saving")));
  EXPECT_TRUE(doc.IsModified());

  // Save As too.
  DialogAnswers dialogs;
  dialogs.OnFile(Choose(folder, 1, "other"));
  EXPECT_FALSE(doc.DoSave(nullptr));
  EXPECT_FALSE(FileExists(Path("other.v55")));
  EXPECT_FALSE(FileExists(Path("other.v55.saving")));
  // The path moves to the new name only after a successful save, so it still names the earlier
  // file.
  EXPECT_EQ(doc.GetPathName(), Path("plan.v55"));
}

TEST_F(DocumentFileTest, RevertOfAMissingOrUnreadableFileChangesNothing) {
  // This file does not exist yet, so the first revert stops with one box and never calls the
  // reader.
  doc.SetPathName(Path("gone.v55").c_str(), FALSE);
  doc.AddLayer("Walls");
  {
    MessageBoxAnswers boxes({IDOK});
    doc.Revert();
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformMessageBoxes()[0].text, "Cannot find the file:\ngone.v55");
    EXPECT_EQ(doc.GetLayerCount(), 2);
    EXPECT_TRUE(doc.IsModified());
  }
  // A file the reader refuses: the document comes back as it was, and the user is told.
  WriteTextFile(Path("gone.v55"), "bad");
  PlatformClearRecords();
  // Two boxes are expected this time, the revert question and then the failure message, so two
  // answers are queued.
  MessageBoxAnswers boxes({IDOK, IDOK});
  doc.Revert();
  // One entry in all, which also shows that the earlier revert of the missing file did not get as
  // far as reading.
  EXPECT_EQ(files.reads, (std::vector<std::string>{Path("gone.v55")}));
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  EXPECT_EQ(PlatformMessageBoxes()[1].text, "Failed to open document.");
  ASSERT_EQ(doc.GetLayerCount(), 2);
  EXPECT_EQ(doc.GetLayer(1)->m_strName, "Walls");
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
