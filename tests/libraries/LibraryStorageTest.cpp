// The library storage on temporary folders: what a folder opens as, items made, saved, renamed
// and deleted, pictures and their sizes, sorting and filtering, and item drawings.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/DrawingFiles.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/Library.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "libraries/PictureCodec.h"
#include "platform/gdiplus/Image.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "support/ExceptionCause.h"
#include "support/FakeDrawingFiles.h"
#include "support/PlacedShape.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Runs the item library against real folders and checks what reaches the disk, what stays in
// memory and which error text comes out. The fixture gives each test an empty folder and registers
// a fake drawing reader and writer, which has to be in place before an item's drawing is saved or
// loaded. Tests put item folders on disk with MakeItem or build an item in memory with NewItem,
// then send them through OpenFolder, Save, Rename or DeleteItems and read the result back. The
// tests of fitting, picture headers and ordering use no folder.
constexpr char kId1[] = "0a1b2c3d-0000-4000-8000-000000000001";
constexpr char kId2[] = "0a1b2c3d-0000-4000-8000-000000000002";
constexpr char kId3[] = "0a1b2c3d-0000-4000-8000-000000000003";

std::string Text(const std::string& path) { return ReadTextFile(path); }

std::vector<BYTE> Jpeg(int width, int height) {
  picture_codec::Picture picture;
  picture.width = width;
  picture.height = height;
  // One 32-bit value per pixel, so 30 x 20 takes 600. The cast comes before the multiplication, so
  // the product is formed in size_t and not in int.
  picture.argb.assign(static_cast<std::size_t>(width) * height, 0xFF3060A0u);
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(picture_codec::EncodeJpeg(picture, 100, bytes));
  return bytes;
}

// The error text of what f throws, or "" when it throws none.
template <class F>
std::string StorageError(F&& f) {
  // Only CLibraryError is caught. Another exception type passes through and fails the test, and a
  // call that throws nothing returns a text that no expected message equals.
  try {
    f();
  } catch (const CLibraryError& e) {
    return e.what();
  }
  return "";
}

class LibraryStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name ends the path, so two tests never share a folder.
    root = std::string(TestConfigFolder()) + "/library-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted run may have left, since TearDown would not have run then.
    fs::remove_all(root);
    fs::create_directories(root);
    // With this set the fake reads back what it wrote. The last test turns it off to get a failed
    // read.
    files.archiveForm = true;
    SetDrawingFiles(&files);
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture goes away.
    SetDrawingFiles(nullptr);
    fs::remove_all(root);
  }
  // An item folder with a name file (unless null) in `library`.
  std::string MakeItem(const std::string& library, const std::string& id, const char* name) {
    // The folder layout a library expects: the items folder, then one folder named by the
    // identifier. Creating the whole path also creates the library folder itself.
    const std::string folder = library + "/WickLibrary_Items/" + id;
    fs::create_directories(folder);
    if (name) WriteTextFile(folder + "/WickLibraryItem_Name.txt", name);
    return folder;
  }
  // An item as a drawing's selection makes it: a picture and a drawing of a rectangle named
  // Door in front of a line named Wall.
  static CLibraryItem* NewItem(int pictureWidth = 600, int pictureHeight = 150) {
    // The item gets no name and no identifier here. The tests rely on both being filled in once it
    // has been added and saved.
    auto* item = new CLibraryItem;
    // The default 600 x 150 is larger than a stored picture may be, so saving has to shrink it.
    item->m_pThumbnail = new Gdiplus::Bitmap(pictureWidth, pictureHeight, Gdiplus::PixelFormat32bppARGB);
    auto* doc = new CVellaraDoc;
    auto* layer = new CLayer;
    CKVShape* wall = PlaceShape(new CKVLineShape(LongPoint(), LongPoint(Fixed(50), Fixed(0)), 0));
    wall->SetInfoFields("Wall", "", "", "", "");
    CKVShape* door = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner),
                                {LongPoint(), LongPoint(Fixed(9), Fixed(0)), LongPoint(Fixed(9), Fixed(20)), LongPoint(Fixed(0), Fixed(20))});
    door->SetInfoFields("Door", "", "", "", "");
    // The first shape in the list is the front one, and its name becomes the item's name. Adding
    // the wall first would change the name the storage test expects.
    layer->m_shapes.Add(door);
    layer->m_shapes.Add(wall);
    doc->m_layers.Add(layer);
    item->m_pDocument = doc;
    return item;
  }

  std::string root;
  CFakeDrawingFiles files;
};

TEST_F(LibraryStorageTest, FoldersOpenAsLibrariesAndContainers) {
  const std::string parts = root + "/Parts.wicklibrary";
  fs::create_directories(parts);
  CLibrary empty;
  // A library folder without an items folder opens as an empty library and is no error.
  empty.OpenFolder(parts.c_str());
  EXPECT_EQ(empty.GetItemCount(), 0);

  // Three entries the scan must pass over: a folder whose name is no identifier, a partial folder
  // with a leading dot, and a loose file. The fourth, with a proper identifier but no name file,
  // still counts as an item with an empty name.
  MakeItem(parts, "not-a-uuid", "Skipped");
  MakeItem(parts, std::string(".") + kId1 + ".partial", "Half written");
  WriteTextFile(parts + "/WickLibrary_Items/loose.txt", "loose");
  MakeItem(parts, kId2, nullptr);
  CLibrary one;
  // Extra slashes at the end of the path must not stop the folder from being recognised as a
  // library.
  one.OpenFolder((parts + "//").c_str());
  ASSERT_EQ(one.GetItemCount(), 1);
  EXPECT_EQ(one.GetItem(0)->m_strIdentifier, kId2);
  EXPECT_TRUE(one.GetItem(0)->m_strName.IsEmpty());

  const std::string container = root + "/Shelf";
  // The container's libraries lie at different depths and spell the extension in different case,
  // and both must be found. The second name file has two lines, of which only the first becomes
  // the name.
  MakeItem(container + "/A.wicklibrary", kId1, "Valve");
  MakeItem(container + "/deep/B.WICKLIBRARY", kId3, "Bolt\r\nsecond line");
  CLibrary both;
  both.OpenFolder(container.c_str());
  // Directory order is not fixed, so the items are sorted before they are addressed by index.
  both.SortByName();
  ASSERT_EQ(both.GetItemCount(), 2);
  EXPECT_EQ(both.GetItem(0)->m_strName, "Bolt");
  EXPECT_EQ(both.GetItem(1)->m_strName, "Valve");
  EXPECT_EQ(both.m_strPath, container.c_str());
  // The new name is held in memory only, because the Save that follows leaves the files of a
  // container alone.
  both.GetItem(0)->Rename("Nut");
  both.Save();
  EXPECT_EQ(Text(container + "/deep/B.WICKLIBRARY/WickLibrary_Items/" + kId3 + "/WickLibraryItem_Name.txt"),
            "Bolt\r\nsecond line")
      << "a container writes nothing";
  // With two items the valid indexes are 0 and 1, so an index equal to the count must throw.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { both.GetItem(2); }));
}

TEST_F(LibraryStorageTest, ANewItemIsStoredWhole) {
  const std::string parts = root + "/Parts.wicklibrary";
  fs::create_directories(parts);
  CLibrary library;
  library.OpenFolder(parts.c_str());
  library.AddItem(NewItem());
  CLibraryItem* item = library.GetItem(0);
  const std::string id = item->m_strIdentifier.GetString();
  ASSERT_EQ(id.size(), 36u);
  EXPECT_TRUE(IsUuidText(id.c_str()));
  // Narrower than the check before it: the digits a to f must be lower case, because the
  // identifier becomes a folder name.
  for (char c : id) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
  library.Save();

  const std::string folder = parts + "/WickLibrary_Items/" + id;
  EXPECT_EQ(Text(folder + "/WickLibraryItem_Name.txt"), "Door");
  EXPECT_TRUE(PathExists((folder + "/WickLibraryItem_KV60.kv60").c_str()));
  std::FILE* picture = std::fopen((folder + "/WickLibraryItem_Thumbnail.jpg").c_str(), "rb");
  ASSERT_NE(picture, nullptr);
  int width = 0, height = 0;
  EXPECT_TRUE(ReadJpegSize(picture, width, height));
  std::fclose(picture);
  // The longer side is brought down to 300, a factor of 300 / 600 = 0.5, and the height follows:
  // 150 x 0.5 = 75.
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 75);
  int entries = 0;
  // Adds 1 for each directory and 0 for a plain file, so a partial folder left beside the item
  // would make it 2.
  for (const auto& entry : fs::directory_iterator(parts + "/WickLibrary_Items")) entries += entry.is_directory();
  EXPECT_EQ(entries, 1) << "no partial folder is left";

  // A second library reads everything from disk, so nothing the first one still holds in memory
  // can satisfy the checks.
  CLibrary again;
  again.OpenFolder(parts.c_str());
  ASSERT_EQ(again.GetItemCount(), 1);
  Gdiplus::Bitmap* thumbnail = again.GetItem(0)->GetThumbnail();
  ASSERT_NE(thumbnail, nullptr) << "FreeImage decodes it";
  EXPECT_EQ(thumbnail->GetWidth(), 300u);
  EXPECT_EQ(thumbnail->GetHeight(), 75u);
}

TEST_F(LibraryStorageTest, AFailedSaveLeavesNoFolder) {
  const std::string parts = root + "/Parts.wicklibrary";
  CLibrary library;
  // The path is set without opening, and the folder does not exist yet. Save creates it along with
  // the items folder, which is still there after the failure.
  library.m_strPath = parts.c_str();
  library.AddItem(NewItem());
  files.failWrites = true;
  EXPECT_EQ(StorageError([&] { library.Save(); }), kCannotWriteItemText);
  // The item stays in the library after a failed save, which is why the second Save below has
  // something to try again.
  EXPECT_EQ(library.GetItemCount(), 1);
  EXPECT_TRUE(fs::is_empty(parts + "/WickLibrary_Items")) << "neither the item nor its partial folder";

  // The default reader and writer fail every file, and the item is not stored.
  SetDrawingFiles(nullptr);
  EXPECT_EQ(StorageError([&] { library.Save(); }), kCannotWriteItemText);
  EXPECT_TRUE(fs::is_empty(parts + "/WickLibrary_Items"));
}

TEST_F(LibraryStorageTest, ARenameRewritesOnlyThatName) {
  const std::string parts = root + "/Parts.wicklibrary";
  const std::vector<BYTE> jpeg = Jpeg(30, 20);
  // Each item's first name is its own identifier, so a name file that was not rewritten can be
  // told from the others.
  for (const char* id : {kId1, kId2, kId3}) {
    const std::string folder = MakeItem(parts, id, id);
    // The string is built from a range and not from a C string, so zero bytes inside the picture
    // are kept.
    WriteTextFile(folder + "/WickLibraryItem_Thumbnail.jpg", std::string(jpeg.begin(), jpeg.end()));
    WriteTextFile(folder + "/WickLibraryItem_KV60.kv60", "drawing");
  }
  auto stamp = [&](const std::string& id, const char* file) {
    return fs::last_write_time(parts + "/WickLibrary_Items/" + id + "/" + file);
  };
  // Taken before the library opens. The pause that follows makes a rewrite, even one with the same
  // text, show as a later time.
  const auto before = stamp(kId1, "WickLibraryItem_Name.txt");
  ::usleep(20000);
  CLibrary library;
  library.OpenFolder(parts.c_str());
  ASSERT_EQ(library.GetItemCount(), 3);
  library.FindItem(kId2)->Rename("Hinge");
  // One that holds its drawing and picture: the files on disk stay.
  CLibraryItem* latch = library.FindItem(kId3);
  latch->Rename("Latch");
  // A drawing held in memory must not be taken for a changed one. If Save wrote it, the plain text
  // in the drawing file would be replaced and the fake would have recorded a write.
  latch->m_pDocument = new CVellaraDoc;
  latch->m_pDocument->m_layers.Add(new CLayer);
  ASSERT_NE(latch->GetThumbnail(), nullptr);
  library.Save();
  EXPECT_EQ(Text(parts + "/WickLibrary_Items/" + kId2 + "/WickLibraryItem_Name.txt"), "Hinge");
  EXPECT_EQ(Text(parts + "/WickLibrary_Items/" + kId3 + "/WickLibraryItem_Name.txt"), "Latch");
  EXPECT_EQ(Text(parts + "/WickLibrary_Items/" + kId1 + "/WickLibraryItem_Name.txt"), kId1);
  EXPECT_EQ(stamp(kId1, "WickLibraryItem_Name.txt"), before);
  for (const char* id : {kId1, kId2, kId3}) {
    EXPECT_EQ(Text(parts + "/WickLibrary_Items/" + id + "/WickLibraryItem_KV60.kv60"), "drawing");
    EXPECT_EQ(Text(parts + "/WickLibrary_Items/" + id + "/WickLibraryItem_Thumbnail.jpg"), std::string(jpeg.begin(), jpeg.end()));
  }
  EXPECT_TRUE(files.writes.empty());
}

TEST(LibraryPictures, Fitting) {
  struct Case {
    int w, h, fittedW, fittedH;
  };
  // 600 x 150 is halved to 300 x 75, 100 x 50 already fits and is not enlarged, and 600 x 2400 is
  // divided by 8 to give 75 x 300.
  for (const Case& c : {Case{600, 150, 300, 75}, Case{100, 50, 100, 50}, Case{600, 2400, 75, 300}}) {
    const SIZE size = FitThumbnailSize(c.w, c.h);
    EXPECT_EQ(size.cx, c.fittedW) << c.w << "x" << c.h;
    EXPECT_EQ(size.cy, c.fittedH) << c.w << "x" << c.h;
  }
  // A side of zero has no proportion to keep, so it is refused with the bitmap error.
  EXPECT_EQ(StorageError([] { FitThumbnailSize(0, 10); }), kInvalidBitmapText);
}

TEST(LibraryPictures, JpegSizeFromTheHeader) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    int width, height;
  };
  // After FF D8 come segments whose length includes its own two bytes: length 5 skips AA BB CC. A
  // frame gives height before width, so 02 58 03 20 is 600 high and 800 wide. The frame cut by one
  // byte already holds both sizes but is still refused.
  const Case cases[] = {
      {"a table, fill bytes, a progressive frame",
       {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x05, 0xAA, 0xBB, 0xCC, 0xFF, 0xFF, 0xFF, 0xC2, 0x00, 0x11, 0x08, 0x02, 0x58, 0x03,
        0x20, 0x03},
       800, 600},
      {"0xC8 is no frame",
       {0xFF, 0xD8, 0xFF, 0xC8, 0x00, 0x04, 0x12, 0x34, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x40, 0x03}, 64, 32},
      {"the end first", {0xFF, 0xD9}, -1, -1},
      {"the frame's last byte missing", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x40}, -1, -1},
      {"a byte before the marker", {0xFF, 0xD8, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x40, 0x03}, -1, -1},
  };
  for (const Case& c : cases) {
    int width = -1, height = -1;
    // Both values are reset on failure, so the expected -1 does not depend on what the reader left
    // in them.
    if (!ReadJpegSize(c.bytes.data(), c.bytes.size(), width, height)) width = height = -1;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }

  // An item whose folder does not exist answers with -1 x -1 and no picture, and does not throw.
  CLibraryItem missing;
  missing.m_strFolder = "/nonexistent/item";
  int width = 0, height = 0;
  missing.GetImageSize(width, height);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
  EXPECT_EQ(missing.GetThumbnail(), nullptr);
}

TEST(LibraryOrder, SortingAndFiltering) {
  auto library = [](std::initializer_list<const char*> names) {
    auto made = std::make_unique<CLibrary>();
    int id = 1;
    for (const char* name : names) {
      auto* item = new CLibraryItem;
      item->m_strName = name;
      // Identifiers count up from 1 and are joined without a separator in the order strings, so a
      // list here must stay below ten names.
      item->m_strIdentifier.Format("%d", id++);
      made->m_items.Add(item);
    }
    return made;
  };
  auto order = [](const CLibrary& l) {
    std::string ids;
    // Goes through GetItemCount and GetItem, so it sees the items in sorted order and only those
    // the filter lets through.
    for (int i = 0; i < l.GetItemCount(); ++i) ids += l.GetItem(i)->m_strIdentifier.GetString();
    return ids;
  };
  auto tools = library({"Valve", "Bolt", "Nut", "bolt", "valve"});
  tools->SortByName();
  // The two spellings of bolt compare equal, and so do those of valve. Item 4 comes before item 2
  // but item 1 before item 5, so the sort is not stable and a different algorithm could change the
  // result.
  EXPECT_EQ(order(*tools), "42315") << "the quicksort's own order of equal names";

  // The literals are split because c is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  auto french = library({"Ventil", "\xC3\x89" "crou", "\xC3\xA9" "crou", "Bolt"});
  french->SortByName();
  // Both accented names come after Ventil, not between Bolt and Ventil where a plain E would
  // stand.
  EXPECT_EQ(order(*french), "4123");

  auto doors = library({"Front door", "Window", "\xC3\x89tag\xC3\xA8re"});
  doors->SetFilter("DOOR");
  EXPECT_EQ(order(*doors), "1");
  doors->SetFilter("\xC3\xA9");
  // The third name has the capital letter, whose bytes differ from the small one in the filter, so
  // it does not match.
  EXPECT_EQ(order(*doors), "") << "only A to Z ignore their case";
  doors->SetFilter("");
  EXPECT_EQ(order(*doors), "123");
}

TEST_F(LibraryStorageTest, DeletingAndScanning) {
  const std::string parts = root + "/Parts.wicklibrary";
  const std::string outside = root + "/outside";
  fs::create_directories(outside);
  WriteTextFile(outside + "/keep.txt", "keep");
  for (const char* id : {kId1, kId2, kId3}) MakeItem(parts, id, "x");
  // A link inside an item that is about to be deleted. Deletion must remove the link and not go
  // through it into the outside folder.
  fs::create_directory_symlink(outside, parts + "/WickLibrary_Items/" + kId1 + "/link");
  // A container that holds a link to itself.
  fs::create_directory_symlink(root, root + "/loop");

  CLibrary all;
  // The scan has to end in spite of the loop and must not add an item again for a second path to
  // it.
  all.OpenFolder(root.c_str());
  EXPECT_EQ(all.GetItemCount(), 3) << "each item once";

  CLibrary library;
  library.OpenFolder(parts.c_str());
  CStringArray ids;
  ids.Add(kId1);
  // No item has this identifier. It stands between two that exist, to show that the deletion
  // passes over it and goes on.
  ids.Add("0a1b2c3d-0000-4000-8000-0000000000ff");
  ids.Add(kId3);
  library.DeleteItems(ids);
  ASSERT_EQ(library.GetItemCount(), 1);
  EXPECT_EQ(library.GetItem(0)->m_strIdentifier, kId2);
  EXPECT_FALSE(fs::exists(parts + "/WickLibrary_Items/" + kId1));
  EXPECT_FALSE(fs::exists(parts + "/WickLibrary_Items/" + kId3));
  EXPECT_EQ(Text(outside + "/keep.txt"), "keep");
}

TEST_F(LibraryStorageTest, AnItemsDrawingLoadsOrIsAnInvalidFile) {
  const std::string folder = MakeItem(root + "/Parts.wicklibrary", kId1, "Door");
  {
    CVellaraDoc drawing;
    drawing.m_layers.Add(new CLayer);
    drawing.GetLayer(0)->m_strName = "Fake";
    ASSERT_TRUE(files.WriteArchive(drawing, (folder + "/WickLibraryItem_KV60.kv60").c_str()));
  }
  CLibraryItem item;
  item.m_strFolder = folder.c_str();
  LoadLibraryItemDocument(&item);
  ASSERT_NE(item.m_pDocument, nullptr);
  EXPECT_FALSE(item.m_pDocument->m_bUsesPrinter);
  EXPECT_FALSE(item.m_pDocument->IsModified());
  ASSERT_EQ(item.m_pDocument->GetLayerCount(), 1);
  EXPECT_EQ(item.m_pDocument->GetLayer(0)->m_strName, "Fake");

  // No layer, a false read, no file.
  {
    CVellaraDoc empty;
    // This file reads back without an error but has no layer, and that alone makes it invalid.
    ASSERT_TRUE(files.WriteArchive(empty, (folder + "/WickLibraryItem_KV60.kv60").c_str()));
  }
  CLibraryItem noLayer;
  noLayer.m_strFolder = folder.c_str();
  EXPECT_EQ(StorageError([&] { LoadLibraryItemDocument(&noLayer); }), kInvalidFileText);
  // Each failure uses a new item, so a null document here shows that the failed load left none
  // behind.
  EXPECT_EQ(noLayer.m_pDocument, nullptr);
  files.archiveForm = false;
  CLibraryItem refused;
  refused.m_strFolder = folder.c_str();
  EXPECT_EQ(StorageError([&] { LoadLibraryItemDocument(&refused); }), kInvalidFileText);
  EXPECT_EQ(refused.m_pDocument, nullptr);
  // Put back so that the last failure comes from the missing file and not from the fake's setting.
  files.archiveForm = true;
  CLibraryItem noFile;
  noFile.m_strFolder = (root + "/nowhere").c_str();
  EXPECT_EQ(StorageError([&] { LoadLibraryItemDocument(&noFile); }), kInvalidFileText);
  EXPECT_EQ(noFile.m_pDocument, nullptr);
}

}  // namespace
