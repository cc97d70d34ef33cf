// The library palette's document: the list of opened folders in "Library.txt", the fixed
// folders, display names and removal.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "libraries/LibraryDoc.h"
#include "libraries/LibraryFolders.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/win/PlatformUi.h"
#include "support/ExceptionCause.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Runs a CLibraryDoc against real folders and compares what it holds in memory with what it writes
// to the list file. SetUp gives each test a folder named after it, but the list file has one fixed
// path, so it is removed both before and after a test. The list is compared as exact text, so line
// endings and order count.
class LibraryDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    libs = std::string(TestConfigFolder()) + "/libs-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(libs);
    fs::create_directories(libs);
    listFile = std::string(CLibraryDoc::GetAppDataFolder().GetString()) + "/Library.txt";
    fs::remove(listFile);
  }
  void TearDown() override {
    fs::remove_all(libs);
    fs::remove(listFile);
  }
  CString Lib(const std::string& name) const { return (libs + "/" + name).c_str(); }

  std::string libs, listFile;
  CLibraryDoc doc;
};

TEST_F(LibraryDocTest, FixedFolders) {
  EXPECT_EQ(CLibraryDoc::GetAppDataFolder(), (std::string(TestConfigFolder()) + "/Ferrowick").c_str());
  const CString library = CLibraryDoc::GetDefaultLibraryPath();
  EXPECT_TRUE(FolderExists(library));
  EXPECT_EQ(library.Right(18), "/Ferrowick/Library");
  EXPECT_EQ(doc.GetLibraryDisplayName(-1), "Library");
}

TEST_F(LibraryDocTest, AddingWritesTheListOnceForEachFolder) {
  fs::create_directories(libs + "/Foo");
  fs::create_directories(libs + "/foo");
  doc.AddLibrary(Lib("Foo"));
  const std::string first = ReadTextFile(listFile);
  EXPECT_EQ(first, libs + "/Foo\n");
  // Trailing slashes are cut before the comparison with listed paths, so both spellings count as
  // the folder already listed and the file stays as it was.
  doc.AddLibrary(Lib("Foo/"));
  doc.AddLibrary(Lib("Foo//"));
  EXPECT_EQ(ReadTextFile(listFile), first);
  doc.AddLibrary(Lib("foo"));
  ASSERT_EQ(doc.GetLibraryCount(), 2);
  EXPECT_EQ(doc.GetLibraryPath(1), Lib("foo")) << "letter case tells two folders apart";

  // This folder does not exist yet: adding it creates it together with its items folder.
  doc.AddLibrary(Lib("New.wicklibrary"));
  EXPECT_TRUE(FolderExists(Lib("New.wicklibrary/WickLibrary_Items")));
  const std::string list = ReadTextFile(listFile);
  EXPECT_EQ(list.substr(list.size() - 17), "/New.wicklibrary\n");

  // A line feed ends an entry in the list, so this path would be read back as two. The refusal has
  // to leave the count, the file and the disk untouched.
  try {
    doc.AddLibrary(Lib("Two\nlines"));
    ADD_FAILURE() << "a path with a line feed was listed";
  } catch (const CLibraryError&) {
  }
  EXPECT_EQ(doc.GetLibraryCount(), 3);
  EXPECT_EQ(ReadTextFile(listFile), list);
  EXPECT_FALSE(fs::exists(libs + "/Two\nlines"));
}

TEST_F(LibraryDocTest, ReadingDropsFoldersThatAreGone) {
  fs::create_directories(libs + "/a");
  fs::create_directories(libs + "/b");
  fs::create_directories(libs + "/c");
  // Mixes a CRLF ending, a plain line feed and a last line with no ending; the reader has to
  // accept the three.
  WriteTextFile(listFile, libs + "/a\r\n" + libs + "/gone\n" + libs + "/b");
  doc.ReadLibraryList();
  ASSERT_EQ(doc.GetLibraryCount(), 2);
  EXPECT_EQ(doc.GetLibraryPath(0), Lib("a"));
  EXPECT_EQ(doc.GetLibraryPath(1), Lib("b"));
  // Adding rewrites the whole list from memory, which drops the missing folder from the file and
  // ends every line with a plain line feed.
  doc.AddLibrary(Lib("c"));
  EXPECT_EQ(ReadTextFile(listFile), libs + "/a\n" + libs + "/b\n" + libs + "/c\n");
}

TEST_F(LibraryDocTest, DisplayNamesAndRemoval) {
  // The name shown is the part after the last slash, less the extension in either letter case. A
  // backslash is an ordinary character here.
  for (const char* name : {"Parts.wicklibrary", "Y.WICKLIBRARY", "x/a\\b"}) doc.AddLibrary(Lib(name));
  EXPECT_EQ(doc.GetLibraryDisplayName(0), "Parts");
  EXPECT_EQ(doc.GetLibraryDisplayName(1), "Y");
  EXPECT_EQ(doc.GetLibraryDisplayName(2), "a\\b");
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { doc.GetLibraryPath(3); }));

  // Clears what the additions may have recorded, so that the single hint below belongs to the
  // removal.
  PlatformClearRecords();
  doc.SetSelectedLibrary(0);
  doc.RemoveSelectedLibrary();
  EXPECT_EQ(ReadTextFile(listFile), libs + "/Y.WICKLIBRARY\n" + libs + "/x/a\\b\n");
  ASSERT_EQ(PlatformDocumentHints().size(), 1u);
  EXPECT_EQ(PlatformDocumentHints()[0].hint, 20180328);
  EXPECT_TRUE(FolderExists(Lib("Parts.wicklibrary/WickLibrary_Items"))) << "the folder stays";
}

}  // namespace
