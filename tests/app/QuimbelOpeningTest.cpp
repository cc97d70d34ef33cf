// Quimbel drawings opened through the application: a refused file closes its new drawing
// with "Failed to open document."; a good one becomes an untitled, modified drawing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "document/Layer.h"
#include "platform/win/MessageBox.h"
#include "support/QuimbelFiles.h"

namespace {

using namespace quimbel_files;

class QuimbelOpeningTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Choice 2 opens nothing, so the drawings counted in these tests come from the files alone. It
    // must be set before Start, which reads it.
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
  }

  // Binary mode keeps the bytes as built, and the stream closes on return, so the file is complete
  // before the program opens it.
  void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // One layer with two shapes, the counts the good file is checked for.
  static Drawing TwoRectangles() {
    Drawing d;
    d.layers.push_back(Layer{});
    d.layers[0].records = {Rectangle(0, 0, 10, 10), Rectangle(5, 5, 20, 20)};
    return d;
  }
};

TEST_F(QuimbelOpeningTest, ARefusedFileLeavesNoWindow) {
  Drawing wrongTags = TwoRectangles();
  // Only the eight tag bytes are changed; the rest stays well formed, so the tags are the reason
  // for the refusal.
  std::memcpy(wrongTags.tags, "KVDCKVDC", 8);
  WriteFile(Path("tags.dft"), Build(wrongTags));
  Bytes shortFile = Build(TwoRectangles());
  shortFile.resize(200);
  WriteFile(Path("short.DFT"), shortFile);
  MessageBoxAnswers boxes({IDOK, IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("tags.dft").c_str()), nullptr);
  EXPECT_EQ(app->OpenDocumentFile(Path("short.DFT").c_str()), nullptr);
  // Stops the test before the indexing below if either refusal gave no message.
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
  EXPECT_EQ(PlatformMessageBoxes()[1].text, "Failed to open document.");
  EXPECT_TRUE(Drawings().empty());
}

TEST_F(QuimbelOpeningTest, AGoodFileBecomesAnUntitledModifiedDrawing) {
  WriteFile(Path("plan.dft"), Build(TwoRectangles()));
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("plan.dft").c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(PlatformMessageBoxes().empty());
  EXPECT_EQ(Drawings().size(), 1u);
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  // The nine characters of the prefix are compared, leaving the number open.
  EXPECT_EQ(doc->GetTitle().Left(9), "Untitled-");
  // Marked modified because the converted drawing has not been saved anywhere yet.
  EXPECT_TRUE(doc->IsModified());
  ASSERT_EQ(doc->GetLayerCount(), 1);
  EXPECT_EQ(doc->GetLayer(0)->m_shapes.GetSize(), 2);
  EXPECT_EQ(doc->m_pageSize.cx, 612);
}

}  // namespace
