// What saving and opening a drawing of thousands of shapes asks of the file system: a write
// per buffer on saving, a full disk found at the last write failing the save, and no
// question per shape on opening.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "FileformatsTestSupport.h"
#include "document/DrawingFiles.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/FileCallCounter.h"
#include "support/PlacedShape.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace {

// Every character gets the same style, so the text is one run in a font 16 pixels high, set in a
// box of 18 by 9 units with its top left corner at (x, y).
CKVText* MakeText(int x, int y) {
  auto* text = new CKVText(CKVText::boxFixed);
  CStyledTextStyle style;
  style.font.lfHeight = -16;
  for (char c : std::string("Room 12")) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  return PlaceShape(text, {Pt(x, y), Pt(x + 18, y), Pt(x + 18, y + 9), Pt(x, y + 9)});
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test works in a folder named after itself, so a file that one test leaves behind cannot be
// taken for the result of another.
class LargeDrawingFilesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = std::string(TestConfigFolder()) + "/large-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // What an earlier run left is removed first, because mkdir fails on a folder that exists. The
    // quotes keep a path with spaces one word for the shell.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    SetDrawingFiles(&files);
    ASSERT_TRUE(doc.OnNewDocument());
    // The document is a member of the fixture, so it must not delete itself when it is closed.
    doc.m_bAutoDelete = FALSE;
    doc.m_bSavedNative = true;
  }
  void TearDown() override {
    // The pointer set in SetUp refers to a member of this fixture and has to be withdrawn before
    // the fixture is gone.
    SetDrawingFiles(nullptr);
    UiTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }
  // Lines, rectangles and texts in turn.
  void AddShapes(int count) {
    CLayer* layer = doc.GetLayer(0);
    for (int i = 0; i < count; ++i) {
      // A hundred shapes to a row, 20 units apart each way: shape 250 lands at x = 50 * 20 = 1000,
      // y = 2 * 20 = 40.
      const int x = (i % 100) * 20, y = (i / 100) * 20;
      switch (i % 3) {
        case 0: layer->m_shapes.Add(PlaceShape(new CKVLineShape(Pt(x, y), Pt(x + 15, y + 10), 0))); break;
        case 1:
          layer->m_shapes.Add(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(x, y), Pt(x + 15, y), Pt(x + 15, y + 9), Pt(x, y + 9)}));
          break;
        default: layer->m_shapes.Add(MakeText(x, y)); break;
      }
    }
  }

  std::string folder;
  CBinaryDrawingFiles files;
  CVellaraDoc doc;
};

TEST_F(LargeDrawingFilesTest, SavingWritesAWholeBufferAtATime) {
  AddShapes(10000);
  const std::string path = Path("plan.v55");
  CFileCallCounter calls;
  ASSERT_TRUE(doc.DoSave(path.c_str()));
  const std::size_t bytes = ReadText(path).size();
  // The file has to span several buffers, or the limit on writes below would prove little.
  ASSERT_GT(bytes, 4 * CFile::kBufferBytes);
  // And the layer's record count, put back once its shapes are written.
  EXPECT_LE(static_cast<std::size_t>(calls.writes), (bytes + CFile::kBufferBytes - 1) / CFile::kBufferBytes + 1);
  EXPECT_EQ(calls.seeks + calls.sizes, 0);
}

TEST_F(LargeDrawingFilesTest, AFullDiskAtTheLastWriteFailsTheSaveAndKeepsTheOldFile) {
  AddShapes(10000);
  const std::string path = Path("plan.v55");
  std::ofstream(path) << "the drawing saved before";
  CFileCallCounter calls;
  // With the limit at one buffer, the full buffers go through and the shorter write at the end is
  // refused, so the error shows up only when nearly all is written.
  calls.failWritesBelow = CFile::kBufferBytes;
  MessageBoxAnswers answers({IDOK});
  EXPECT_FALSE(doc.DoSave(path.c_str()));
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "The destination disk is full.");
  // The text put there beforehand must still be whole, and no ".saving" file may stay beside it.
  EXPECT_EQ(ReadText(path), "the drawing saved before");
  EXPECT_FALSE(std::ifstream(path + ".saving").good());
}

TEST_F(LargeDrawingFilesTest, OpeningStationeryAsksTheFileNothingPerText) {
  for (int i = 0; i < 10000; ++i) doc.GetLayer(0)->m_shapes.Add(MakeText((i % 100) * 20, (i / 100) * 20));
  const std::string path = Path("plan.drs");
  doc.m_bStationery = true;
  ASSERT_TRUE(doc.DoSave(path.c_str()));
  const std::size_t bytes = ReadText(path).size();
  // A second document does the opening, so the shapes counted below can only have come from the
  // file.
  CVellaraDoc back;
  back.m_bAutoDelete = FALSE;
  CFileCallCounter calls;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.GetLayer(0)->m_shapes.GetSize(), 10000);
  EXPECT_EQ(calls.seeks + calls.sizes, 0);
  // Whole buffers, one more read for the partial tail and one that meets the end: a file of 2.5
  // buffers may take 2 + 2 = 4 reads.
  EXPECT_LE(static_cast<std::size_t>(calls.reads), bytes / CFile::kBufferBytes + 2);
}

}  // namespace
