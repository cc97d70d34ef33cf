// Drawings of the program's own format and of the Kestova binary format opened, saved and
// refused through the application, with the real readers and writers.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "document/Layer.h"
#include "fileformats/DrawingFile.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVLineShape.h"
#include "support/DialogTestSupport.h"
#include "support/KVFileBuilder.h"
#include "support/PlacedShape.h"

namespace {

class BinaryDrawingOpeningTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDrawingFiles(&binary);
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
  }

  // A drawing of one line written in the format, then closed.
  void MakeDrawing(const std::string& path, bool v55) {
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->GetLayer(0)->m_strName = "Plan";
    doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(9), Fixed(4)), 0)));
    ASSERT_TRUE(v55 ? doc->WriteV55Document(path.c_str()) : doc->WriteKvdDocument(path.c_str()));
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
  }

  CSiblingDrawingFiles siblings;
  CBinaryDrawingFiles binary{&siblings};
};

TEST_F(BinaryDrawingOpeningTest, AV55OpensUnmodifiedWithItsPathAndSavesInPlace) {
  const std::string path = Path("plan.v55");
  MakeDrawing(path, true);
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_FALSE(doc->IsModified());
  ASSERT_EQ(doc->GetLayerCount(), 1);
  EXPECT_EQ(doc->GetLayer(0)->m_strName, "Plan");
  EXPECT_EQ(doc->GetLayer(0)->m_shapes.GetSize(), 1);

  const std::string before = ReadTextFile(path);
  doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(1), Fixed(1)), LongPoint(Fixed(2), Fixed(2)), 0)));
  doc->SetModifiedFlag(TRUE);
  DialogAnswers dialogs;  // none may be asked
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(dialogs.Asked(), 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_NE(ReadTextFile(path), before);
  EXPECT_FALSE(FileExists(path + ".saving"));
}

TEST_F(BinaryDrawingOpeningTest, AKvdDrawingSavesThroughSaveAs) {
  const std::string path = Path("plan.kvd");
  MakeDrawing(path, false);
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetLayer(0)->m_shapes.GetSize(), 1);
  const std::string before = ReadTextFile(path);
  DialogAnswers dialogs;
  dialogs.OnFile([](PlatformFileDialog&) -> INT_PTR { return IDCANCEL; });
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_EQ(dialogs.Asked(), 1);
  EXPECT_EQ(ReadTextFile(path), before);
}

TEST_F(BinaryDrawingOpeningTest, SavingAKestova6Or7DrawingWritesTheFileInPlace) {
  for (const char* name : {"plan.kv60", "plan.kv70"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    WriteTextFile(path, "as it was");
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(9), Fixed(4)), 0)));
    doc->SetPathName(path.c_str(), FALSE);
    doc->SetModifiedFlag(TRUE);
    PlatformClearRecords();
    DialogAnswers dialogs;  // none may be asked
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(PlatformMessageBoxes().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadTextFile(path).substr(0, 4), std::string(name).find("kv60") != std::string::npos ? "KV60" : "KV70");
    EXPECT_FALSE(FileExists(path + ".saving"));
    doc->OnCloseDocument();
  }
  // The Kestova 6 file opens again with its line.
  auto* back = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("plan.kv60").c_str()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetLayer(0)->m_shapes.GetSize(), 1);
  EXPECT_EQ(back->GetLayer(0)->m_shapes[0]->GetShapePoint(1), LongPoint(Fixed(9), Fixed(4)));
}

TEST_F(BinaryDrawingOpeningTest, ATruncatedV55FailsWithoutAWindowAndLeavesTheOthers) {
  const std::string good = Path("good.v55"), bad = Path("bad.v55");
  MakeDrawing(good, true);
  std::string bytes = ReadTextFile(good);
  WriteTextFile(bad, bytes.substr(0, bytes.size() - 40));
  CDocument* open = app->OpenDocumentFile(good.c_str());
  ASSERT_NE(open, nullptr);
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(bad.c_str()), nullptr);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
  ASSERT_EQ(Drawings().size(), 1u);
  EXPECT_EQ(Drawings()[0], open);
  EXPECT_EQ(static_cast<CVellaraDoc*>(open)->GetLayer(0)->m_shapes.GetSize(), 1);
}

TEST_F(BinaryDrawingOpeningTest, ATextFileNamedKvdFallsBackToTheTemplatesOwnOpen) {
  WriteTextFile(Path("notes.kvd"), "not a drawing");
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("notes.kvd").c_str()), nullptr);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_TRUE(Drawings().empty());
}

TEST_F(BinaryDrawingOpeningTest, ADamagedKestova6FileFailsOnceUnderEitherName) {
  KVFileBuilder file;
  formatKV60::RnKVLine line;
  line.type_id = 1;
  line.tail_mode = 2;
  file.AddShape(line);
  const std::vector<BYTE> whole = file.Build();
  WriteTextFile(Path("whole.kv60"), std::string(whole.begin(), whole.end()));
  CDocument* open = app->OpenDocumentFile(Path("whole.kv60").c_str());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(static_cast<CVellaraDoc*>(open)->GetLayer(0)->m_shapes.GetSize(), 1);

  const std::string damaged(whole.begin(), whole.end() - 20);
  for (const char* name : {"damaged.kv60", "damaged.kvd"}) {
    WriteTextFile(Path(name), damaged);
    const std::size_t shown = PlatformMessageBoxes().size();
    MessageBoxAnswers boxes({IDOK});
    EXPECT_EQ(app->OpenDocumentFile(Path(name).c_str()), nullptr);
    ASSERT_EQ(PlatformMessageBoxes().size(), shown + 1) << name;
    EXPECT_EQ(PlatformMessageBoxes().back().text, "Failed to open document.");
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_EQ(Drawings()[0], open);
  }
}

}  // namespace
