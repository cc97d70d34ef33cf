#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "render/EncodingHelpers.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> AsSet(const CStringArray& a) {
  std::set<std::string> out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out.insert(a[i].GetString());
  return out;
}

class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::string(TestConfigFolder()) + "/listing-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root + "/sub");
    fs::create_directories(root + "/.hidden");
    fs::create_directories(root + "/\xE5\x9B\xB3\xE9\x9D\xA2");  // a folder named in Japanese
    std::ofstream(root + "/plan.v55") << "x";
    std::ofstream(root + "/noext") << "x";
    std::ofstream(root + "/\xC3\xA9t\xC3\xA9.txt") << "x";
  }
  void TearDown() override { fs::remove_all(root); }
  std::string root;
};

TEST_F(FolderListingTest, FilesAreListedWithFullPathsAndNames) {
  CStringArray paths;
  CStringArray names;
  ListFilesUtf8(root.c_str(), paths, names);
  EXPECT_EQ(AsSet(names), (std::set<std::string>{"plan.v55", "noext", "\xC3\xA9t\xC3\xA9.txt"}));
  ASSERT_EQ(paths.GetSize(), names.GetSize());
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) EXPECT_EQ(std::string(paths[i].GetString()), root + "/" + names[i].GetString());
}

TEST_F(FolderListingTest, FoldersLeaveOutTheDotEntriesButNotHiddenOnes) {
  CStringArray paths;
  CStringArray names;
  ListFoldersUtf8(root.c_str(), paths, names);
  EXPECT_EQ(AsSet(names), (std::set<std::string>{"sub", ".hidden", "\xE5\x9B\xB3\xE9\x9D\xA2"}));
  EXPECT_EQ(AsSet(paths).count(root + "/sub"), 1u);
}

TEST_F(FolderListingTest, AMissingFolderAddsNothing) {
  CStringArray paths;
  CStringArray names;
  paths.Add("kept");
  ListFilesUtf8((root + "/absent").c_str(), paths, names);
  ListFoldersUtf8((root + "/plan.v55").c_str(), paths, names);
  EXPECT_EQ(paths.GetSize(), 1);
  EXPECT_EQ(names.GetSize(), 0);
}

TEST(EncodingHelpersTest, Utf8ConversionsAtTheBoundary) {
  EXPECT_TRUE(WideToUtf8(u"").IsEmpty());
  EXPECT_EQ(std::string(WideToUtf8(u"\u56F3a").GetString()), "\xE5\x9B\xB3" "a");
  EXPECT_EQ(std::u16string(MultiByteToCStringW("\xE5\x9B\xB3", CP_UTF8).GetString()), u"\u56F3");
}

}  // namespace
