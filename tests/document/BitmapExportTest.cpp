#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "DocumentTestSupport.h"
#include "document/ImageEncoders.h"
#include "document/VellaraDoc.h"
#include "platform/files/Collections.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/FileNames.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "support/DialogTestSupport.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace {

class BitmapExportTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = std::string(TestConfigFolder()) + "/export-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_bShowRulers = false;
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  template <class T>
  static T At(const std::string& bytes, std::size_t offset) {
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }

  std::string folder;
  CVellaraDoc doc;
};

TEST_F(BitmapExportTest, TheDrawingWithAMarginOfThreeUnitsAsA24BitBitmapFile) {
  // Its pen inside: the drawing spans 100 x 50 points with pens.
  auto* shape = new CProbeShape(Rect(0, 0, 100, 50));
  PenModel inside;
  inside.flags = 0;
  shape->SetPenModelRaw(inside);
  doc.AddShape(shape, nullptr);
  ASSERT_EQ(doc.GetDrawingExtent(false), Rect(0, 0, 100, 50));
  ASSERT_TRUE(doc.ExportBitmap(Path("plan.bmp").c_str()));
  const std::string bytes = ReadTextFile(Path("plan.bmp"));
  ASSERT_EQ(bytes.size(), 18522u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(At<DWORD>(bytes, 2), 18522u);
  EXPECT_EQ(At<DWORD>(bytes, 6), 0u);
  EXPECT_EQ(At<DWORD>(bytes, 10), 54u);
  const auto header = At<BITMAPINFOHEADER>(bytes, 14);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 107);
  EXPECT_EQ(header.biHeight, 57);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(header.biSizeImage, 18468u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 0xFF) << "white where nothing is drawn";
  EXPECT_FALSE(FileExists(Path("plan.bmp.saving")));
  EXPECT_EQ(shape->draws, 1);
  EXPECT_FALSE(shape->drawnGrayed);
}

TEST_F(BitmapExportTest, AnEmptyDrawingIsSevenWhitePixelsSquare) {
  ASSERT_TRUE(doc.ExportBitmap(Path("empty.bmp").c_str()));
  const std::string bytes = ReadTextFile(Path("empty.bmp"));
  const auto header = At<BITMAPINFOHEADER>(bytes, 14);
  EXPECT_EQ(header.biWidth, 7);
  EXPECT_EQ(header.biHeight, 7);
  ASSERT_EQ(bytes.size(), 54u + 7 * 24);
  for (int row = 0; row < 7; ++row)
    for (int i = 0; i < 21; ++i) EXPECT_EQ(static_cast<unsigned char>(bytes[54 + row * 24 + i]), 0xFF);
}

TEST_F(BitmapExportTest, SaveAsBitmapLeavesTheDocumentAsItWas) {
  doc.SetModifiedFlag(TRUE);
  DialogAnswers dialogs;
  dialogs.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
    d.SetFolder(folder.c_str());
    d.SelectFilter(6);
    d.SetFileName("picture");
    return IDOK;
  });
  ASSERT_TRUE(doc.DoSave(nullptr));
  EXPECT_EQ(ReadTextFile(Path("picture.bmp")).substr(0, 2), "BM");
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_TRUE(doc.IsModified());
}

// Export File writes the name the user typed, whatever its letters: the program's code page has
// "ü" and "ß", not the Japanese ones, which travel escaped.
TEST_F(BitmapExportTest, ExportFileWritesTheNameTheUserTyped) {
  for (const char* name : {"Plan \xC3\xBC" "ber Stra\xC3\x9F" "e 1.png", "\xE5\x9B\xB3\xE9\x9D\xA2 2.jpg"}) {
    SCOPED_TRACE(name);
    DialogAnswers dialogs;
    dialogs.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
      d.SetFolder(folder.c_str());
      d.SetFileName(ProgramFileName(name));
      return IDOK;
    });
    doc.ExportImage();
    EXPECT_EQ(dialogs.Asked(), 1);
    EXPECT_TRUE(FileExists(Path(name)));
  }
}

TEST_F(BitmapExportTest, AFileThatCannotBeMadeIsReported) {
  MessageBoxAnswers boxes({IDOK});
  EXPECT_FALSE(doc.ExportBitmap(Path("no such folder/plan.bmp").c_str()));
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_NE(PlatformMessageBoxes()[0].text.Find("plan.bmp"), -1);
}

// A bitmap over our own pixels: top row red, the rest blue.
struct TwoColourBitmap {
  static constexpr int kWidth = 4, kHeight = 3;
  DWORD pixels[kWidth * kHeight];
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  TwoColourBitmap() {
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = i < kWidth ? 0xFFFF0000 : 0xFF0000FF;
    bitmap = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight, kWidth * 4, Gdiplus::PixelFormat32bppARGB,
                                               reinterpret_cast<BYTE*>(pixels));
  }
};

DWORD PixelOf(Gdiplus::Bitmap& bitmap, int x, int y) {
  Gdiplus::BitmapData data{};
  Gdiplus::Rect all(0, 0, 4, 3);
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok) return 0;
  const DWORD value = static_cast<const DWORD*>(data.Scan0)[y * data.Stride / 4 + x];
  bitmap.UnlockBits(&data);
  return value;
}

TEST(ImageEncoders, PngBytesAreUpsideDownAndTheBitmapStaysAsItWas) {
  TwoColourBitmap image;
  CByteArray png;
  ASSERT_TRUE(EncodeBitmapAsPng(png, image.bitmap.get()));
  EXPECT_EQ(image.pixels[0], 0xFFFF0000u) << "the bitmap is flipped back";
  EXPECT_EQ(image.pixels[11], 0xFF0000FFu);
  ASSERT_GT(png.GetSize(), 8);
  EXPECT_EQ(std::memcmp(png.GetData(), "\x89PNG", 4), 0);
  std::unique_ptr<Gdiplus::Bitmap> decoded(CreateBitmapFromBuffer(png));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(PixelOf(*decoded, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(*decoded, 0, 2), 0xFFFF0000u);

  CByteArray nothing;
  EXPECT_EQ(CreateBitmapFromBuffer(nothing), nullptr);
  CByteArray junk;
  junk.Add(1);
  junk.Add(2);
  EXPECT_EQ(CreateBitmapFromBuffer(junk), nullptr);
}

TEST(ImageEncoders, JpegQualityIsTakenIntoItsRange) {
  const std::string folder = std::string(TestConfigFolder()) + "/jpeg";
  ::mkdir(folder.c_str(), 0700);
  TwoColourBitmap image;
  struct Case {
    int asked, saved;
  };
  for (const Case c : {Case{150, 100}, Case{-5, 0}}) {
    SaveBitmapAsJpeg((folder + "/asked.jpg").c_str(), image.bitmap.get(), c.asked);
    SaveBitmapAsJpeg((folder + "/saved.jpg").c_str(), image.bitmap.get(), c.saved);
    const std::string asked = ReadTextFile(folder + "/asked.jpg");
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(asked, ReadTextFile(folder + "/saved.jpg")) << c.asked;
  }
  EXPECT_NE(ReadTextFile(folder + "/saved.jpg"), (SaveBitmapAsJpeg((folder + "/best.jpg").c_str(), image.bitmap.get(), 100),
                                                  ReadTextFile(folder + "/best.jpg")));
  SaveBitmapAsPng((folder + "/image.png").c_str(), image.bitmap.get());
  EXPECT_EQ(ReadTextFile(folder + "/image.png").substr(1, 3), "PNG");
}

}  // namespace
