/*
 * Opens files of different kinds through the running program and checks the document, the window
 * and the message boxes that come of it. Drawings keep their path, while bitmaps, TIFF files and
 * stationery fill untitled drawings, and whatever cannot be read must leave no document behind.
 * Each test writes its files into the test folder first, queues the answers for the boxes it
 * expects, and then calls OpenDocumentFile. The fixture has already started the program by then.
 * The last test closes a changed drawing and follows both answers to the question about saving.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestSupport.h"
#include "document/Layer.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVBitmap.h"
#include "support/TiffFiles.h"

namespace {

// A fatal failure in SetUp keeps the test body from running, so the tests use app without checking
// it.
class FileOpeningTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
  }
};

// A 24-bit Windows bitmap file of the size, all grey.
std::string BitmapFile(int width, int height) {
  // Rows of a Windows bitmap are padded to a multiple of 4 bytes. A width of 10 gives 30 bytes,
  // (30 + 3) / 4 = 8 in whole numbers, so 32; a width of 300 gives 900, which needs no padding.
  const int stride = (width * 3 + 3) / 4 * 4;
  const DWORD image = static_cast<DWORD>(stride * height);
  // Both 54s are the 14 bytes of the file header and the 40 of the info header, after which the
  // pixels start. For 300 by 200 the image is 180000 bytes and the file 180054.
  BITMAPFILEHEADER file{0x4D42, 54 + image, 0, 0, 54};
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, image, 0, 0, 0, 0};
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  bytes.append(image, '\x80');
  return bytes;
}

TEST_F(FileOpeningTest, AnEmptyOrMissingFileFailsWithoutAWindow) {
  WriteTextFile(Path("empty.v55"), "");
  // One answer for each box expected, here one for the empty file and one for the missing file.
  MessageBoxAnswers boxes({IDOK, IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("empty.v55").c_str()), nullptr);
  EXPECT_EQ(app->OpenDocumentFile(Path("missing.v55").c_str()), nullptr);
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
  EXPECT_TRUE(Drawings().empty());
  EXPECT_TRUE(files.reads.empty()) << "no reader was asked";
}

TEST_F(FileOpeningTest, AFileThatIsNoSymbolLibraryIsRefused) {
  WriteTextFile(Path("random.dsy"), "not a library");
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("random.dsy").c_str()), nullptr);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
  // No half-opened library may stay in the template's list, and the refused file must keep its
  // bytes.
  EXPECT_EQ(app->m_pSymbolLibraryTemplate->GetFirstDocPosition(), nullptr);
  EXPECT_TRUE((*app->m_pRecentFileList)[0].IsEmpty()) << "nothing enters the recent files";
  EXPECT_EQ(ReadTextFile(Path("random.dsy")), "not a library");
}

TEST_F(FileOpeningTest, DrawingFilesOpenByTheirExtensionWhateverItsCaseAndQuotes) {
  WriteTextFile(Path("DRAWING.V55"), "good");
  WriteTextFile(Path("plan.kv70"), "good");
  // The upper-case extension must still find the drawing type, while path and title keep the case
  // they were given.
  CDocument* upper = app->OpenDocumentFile(Path("DRAWING.V55").c_str());
  ASSERT_NE(upper, nullptr);
  auto* drawing = static_cast<CVellaraDoc*>(upper);
  EXPECT_EQ(drawing->GetPathName(), Path("DRAWING.V55"));
  EXPECT_EQ(drawing->GetTitle(), "DRAWING.V55");
  EXPECT_FALSE(drawing->IsModified());
  EXPECT_TRUE(drawing->m_bSavedNative);

  // The quotes belong to the argument and not to the name: the path name and the recorded read
  // below are both without them.
  const std::string quoted = "\"" + Path("plan.kv70") + "\"";
  CDocument* plan = app->OpenDocumentFile(quoted.c_str());
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->GetPathName(), Path("plan.kv70"));
  EXPECT_EQ(files.reads, (std::vector<std::string>{Path("DRAWING.V55"), Path("plan.kv70")}));

  // Opening it again activates its window; no second document.
  EXPECT_EQ(app->OpenDocumentFile(Path("plan.kv70").c_str()), plan);
  // Still two documents and two reads, so the second request for plan.kv70 did not reach the
  // reader.
  EXPECT_EQ(Drawings().size(), 2u);
  EXPECT_EQ(files.reads.size(), 2u);
}

TEST_F(FileOpeningTest, ADrawingThatDoesNotReadClosesAgain) {
  // The extension is that of a drawing, so only the content is at fault. The document begun for it
  // has to be gone afterwards, not left as an empty window.
  WriteTextFile(Path("broken.kvd"), "bad");
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("broken.kvd").c_str()), nullptr);
  EXPECT_TRUE(Drawings().empty());
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
}

TEST_F(FileOpeningTest, ABitmapBecomesAnUntitledDrawingOfOneBitmapShape) {
  WriteTextFile(Path("photo.bmp"), BitmapFile(300, 200));
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("photo.bmp").c_str()));
  ASSERT_NE(doc, nullptr);
  // An empty path name keeps the new drawing apart from photo.bmp: it has no file of its own yet.
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_EQ(doc->GetTitle().Left(9), "Untitled-");
  ASSERT_EQ(doc->GetLayerCount(), 1);
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 1);
  auto* bitmap = DYNAMIC_DOWNCAST(CKVBitmap, shapes[0]);
  ASSERT_NE(bitmap, nullptr);
  const LongRect extent = bitmap->CalcExtent();
  // One drawing unit for each pixel, from the origin: 300 by 200 pixels give an extent of the same
  // numbers.
  EXPECT_EQ(extent, LongRect(Fixed(0), Fixed(0), Fixed(300), Fixed(200)));
}

TEST_F(FileOpeningTest, ImagesThatDoNotLoadLeaveNoWindow) {
  std::string truncated = BitmapFile(300, 200);
  // Keeps the 54 header bytes and 946 of the 180000 pixel bytes, so the headers still read well
  // and promise more than the file holds.
  truncated.resize(1000);
  WriteTextFile(Path("cut.bmp"), truncated);
  WriteTextFile(Path("scan.tif"), "II*\0garbage garbage");
  MessageBoxAnswers boxes({IDOK, IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("cut.bmp").c_str()), nullptr);
  EXPECT_EQ(app->OpenDocumentFile(Path("scan.tif").c_str()), nullptr);
  EXPECT_TRUE(Drawings().empty());
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  // A bitmap that fails gives the general message and a TIFF file its own, in the order of the two
  // calls.
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
  EXPECT_EQ(PlatformMessageBoxes()[1].text, "This particular TIFF file is not compatible with Vellara.");
}

// A TIFF file of 8-bit grey in one uncompressed strip, or of a compression the reader does not know.
std::string TiffFile(int width, int height, uint16_t compression = 1) {
  tiff_files::Image image;
  image.width = static_cast<uint32_t>(width);
  image.length = static_cast<uint32_t>(height);
  image.compression = compression;
  // One byte for each pixel, 60000 for 300 by 200. The cast comes before the product, so it is
  // computed in size_t and not in int.
  image.strips = {tiff_files::Bytes(static_cast<size_t>(width) * height, 0x40)};
  const tiff_files::Bytes bytes = tiff_files::SingleImage(image, /*bigEndian=*/true);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(FileOpeningTest, ATiffBecomesAnUntitledDrawingOfOneBitmapShape) {
  WriteTextFile(Path("scan.TIF"), TiffFile(300, 200));
  WriteTextFile(Path("a.tiff"), TiffFile(30, 20));
  auto* other = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("a.tiff").c_str()));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other->GetActiveLayer(), nullptr);
  EXPECT_EQ(other->GetActiveLayer()->m_shapes.GetSize(), 1);
  // Closed before the next file is opened, so the single drawing counted below is the one from
  // scan.TIF.
  other->OnCloseDocument();
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("scan.TIF").c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(PlatformMessageBoxes().empty());
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_EQ(doc->GetTitle().Left(9), "Untitled-");
  EXPECT_EQ(Drawings().size(), 1u);
  ASSERT_NE(doc->GetActiveLayer(), nullptr);
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 1);
  auto* bitmap = DYNAMIC_DOWNCAST(CKVBitmap, shapes[0]);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->CalcExtent(), LongRect(Fixed(0), Fixed(0), Fixed(300), Fixed(200)));
  BITMAP info{};
  // GetObject returns 0 when it fails. The pixel size is checked as well as the extent, since a
  // shape could have the right extent around an image of another size.
  ASSERT_NE(::GetObject(bitmap->GetImage(), sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 300);
  EXPECT_EQ(info.bmHeight, 200);
}

TEST_F(FileOpeningTest, ATiffThatDoesNotReadSaysSoAndLeavesNoWindow) {
  // A well-formed file of a compression the reader does not know, and one cut off in its header.
  WriteTextFile(Path("jpeg.tif"), TiffFile(300, 200, 7));
  // A TIFF header has 8 bytes, the last four of them the offset of the first directory. Six bytes
  // end in the middle of that offset.
  WriteTextFile(Path("cut.tif"), TiffFile(300, 200).substr(0, 6));
  MessageBoxAnswers boxes({IDOK, IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("jpeg.tif").c_str()), nullptr);
  EXPECT_EQ(app->OpenDocumentFile(Path("cut.tif").c_str()), nullptr);
  EXPECT_TRUE(Drawings().empty());
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  for (const auto& box : PlatformMessageBoxes())
    EXPECT_EQ(box.text, "This particular TIFF file is not compatible with Vellara.");
}

TEST_F(FileOpeningTest, StationeryFillsAnUntitledDrawing) {
  // Stationery is the archive form of a drawing: save one and open it.
  auto* source = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
  ASSERT_NE(source, nullptr);
  // A new drawing has one layer, so the second layer and its name can only have come through the
  // file.
  source->AddLayer("Walls");
  ASSERT_TRUE(source->OnSaveDocument(Path("form.drs").c_str()));
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("form.drs").c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc, source);
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  ASSERT_EQ(doc->GetLayerCount(), 2);
  EXPECT_EQ(doc->GetLayer(1)->m_strName, "Walls");
}

TEST_F(FileOpeningTest, ClosingTheDrawingWindowAsksToSaveAndClosesTheDrawing) {
  auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(app->IsOpenDrawing(doc));
  doc->SetModifiedFlag(TRUE);
  POSITION pos = doc->GetFirstViewPosition();
  // The window is reached through the document's first view, as the document has no direct link to
  // its frame here.
  CFrameWnd* frame = doc->GetNextView(pos)->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  {
    // Cancel keeps it.
    MessageBoxAnswers boxes({IDCANCEL});
    frame->SendMessage(WM_CLOSE);
    PlatformPumpUntilIdle();
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformMessageBoxes()[0].text, "Save changes to Untitled-1?");
    EXPECT_TRUE(app->IsOpenDrawing(doc));
  }
  // The braces above have ended the first set of answers, so this one starts afresh with No.
  MessageBoxAnswers boxes({IDNO});
  frame->SendMessage(WM_CLOSE);
  PlatformPumpUntilIdle();
  // From the close on, doc serves only as a value to look up; the test no longer reads through it.
  EXPECT_FALSE(app->IsOpenDrawing(doc));
  EXPECT_TRUE(Drawings().empty());
}

}  // namespace
