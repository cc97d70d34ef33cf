#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/sys/ProfileStore.h"
#include "platform/text/FileNames.h"
#include "support/TestEnvironment.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

std::vector<BYTE> Binary(CProfileStore& store, const char* section, const char* entry, bool* found = nullptr) {
  BYTE* data = reinterpret_cast<BYTE*>(1);
  UINT bytes = 99;
  BOOL ok = store.GetProfileBinary(section, entry, &data, &bytes);
  if (found) *found = ok != FALSE;
  if (!ok) {
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
    return {};
  }
  std::vector<BYTE> v(data, data + bytes);
  delete[] data;
  return v;
}

// Each test uses a program name of its own in the shared temporary configuration folder.
std::string AppName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

}  // namespace

TEST(ProfileStore, ValuesOfTheThreeKindsSurviveARestart) {
  const std::vector<BYTE> placement = {0x2C, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x0A, 0x00};
  {
    CProfileStore store;
    store.SetRegistryKey("Ferrowick", AppName().c_str());
    EXPECT_EQ(store.GetPath(), std::string(TestConfigFolder()) + "/Ferrowick/" + AppName() + ".ini");
    EXPECT_TRUE(store.WriteProfileInt("ApplicationDefaults", "CrossCursor", 0));
    EXPECT_TRUE(store.WriteProfileInt("ApplicationDefaults", "WindowAtStartUp", -2));
    EXPECT_TRUE(store.WriteProfileString("Settings", "ImageExportFolder", "/home/user/Pictures"));
    EXPECT_TRUE(store.WriteProfileString("Settings", "Empty", ""));
    EXPECT_TRUE(store.WriteProfileBinary("MainWindow", "Placement", placement.data(), static_cast<UINT>(placement.size())));
    EXPECT_TRUE(store.WriteProfileBinary("DocumentDefaults", "LineSettingsData", nullptr, 0));
  }
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "CrossCursor", 1), 0u);
  EXPECT_EQ(static_cast<int>(store.GetProfileInt("ApplicationDefaults", "WindowAtStartUp", 0)), -2);
  EXPECT_STREQ(store.GetProfileString("Settings", "ImageExportFolder"), "/home/user/Pictures");
  EXPECT_STREQ(store.GetProfileString("Settings", "Empty", "default"), "") << "an empty string is a value";
  EXPECT_EQ(Binary(store, "MainWindow", "Placement"), placement);
  bool found = false;
  EXPECT_TRUE(Binary(store, "DocumentDefaults", "LineSettingsData", &found).empty());
  EXPECT_TRUE(found) << "an empty binary value is present";

  // The file is plain text a user can read, with nothing left over beside it.
  std::string text = ReadFile(store.GetPath());
  EXPECT_NE(text.find("[ApplicationDefaults]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CrossCursor=0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ImageExportFolder=\"/home/user/Pictures\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Placement=hex:2C000000FF7F0A00\n"), std::string::npos) << text;
  for (const std::string& name : FolderEntries(std::string(TestConfigFolder()) + "/Ferrowick"))
    EXPECT_EQ(name.find(AppName() + ".ini."), std::string::npos) << "temporary file left: " << name;
}

TEST(ProfileStore, MissingValuesGiveTheDefault) {
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  store.WriteProfileInt("ApplicationDefaults", "ZoomLineWeights", 1);
  store.WriteProfileString("URL", "Home", "https://example.com");
  EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "CrossCursor", 1), 1u);
  EXPECT_EQ(store.GetProfileInt("NoSuchSection", "CrossCursor", 7), 7u);
  EXPECT_STREQ(store.GetProfileString("Settings", "ImageImportFolder", "fallback"), "fallback");
  EXPECT_STREQ(store.GetProfileString("Settings", "ImageImportFolder"), "");
  bool found = true;
  Binary(store, "DocumentDefaults", "TextSettingsData", &found);
  EXPECT_FALSE(found);
  // A value read as another kind is missing for that kind, as in the registry.
  EXPECT_EQ(store.GetProfileInt("URL", "Home", 5), 5u);
  EXPECT_STREQ(store.GetProfileString("ApplicationDefaults", "ZoomLineWeights", "d"), "d");
  Binary(store, "URL", "Home", &found);
  EXPECT_FALSE(found);
  // A missing file is an empty profile.
  CProfileStore fresh;
  fresh.SetRegistryKey("Ferrowick", (AppName() + "-never-written").c_str());
  EXPECT_EQ(fresh.GetProfileInt("ApplicationDefaults", "CrossCursor", 1), 1u);
}

TEST(ProfileStore, AwkwardNamesAndTextsRoundTrip) {
  const char* names[] = {"a=b", "[x]", "]", "line\nbreak", "back\\slash", "\"quoted\"", " spaced ", ";comment",
                         "#hash", "tab\there", "cr\r", "=", "hex:00", "\x7F"};
  const char* texts[] = {"", "two\nlines\r\n", "\"quoted\" \\path\\", "=[]", " padded ", "\t\x01\x1F"};
  {
    CProfileStore store;
    store.SetRegistryKey("Ferrowick", AppName().c_str());
    int i = 0;
    for (const char* name : names) {
      EXPECT_TRUE(store.WriteProfileInt(name, name, i));
      EXPECT_TRUE(store.WriteProfileString("Texts", name, texts[i % std::size(texts)]));
      ++i;
    }
  }
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  int i = 0;
  for (const char* name : names) {
    EXPECT_EQ(store.GetProfileInt(name, name, -1), static_cast<UINT>(i)) << name;
    EXPECT_STREQ(store.GetProfileString("Texts", name, "missing"), texts[i % std::size(texts)]) << name;
    ++i;
  }
  EXPECT_EQ(store.GetSectionNames().size(), std::size(names) + 1);
}

TEST(ProfileStore, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  store.WriteProfileInt("ApplicationDefaults", "CrossCursor", 1);
  store.WriteProfileInt("APPLICATIONDEFAULTS", "crosscursor", 0);
  EXPECT_EQ(store.GetProfileInt("applicationdefaults", "CROSSCURSOR", 5), 0u);
  ASSERT_EQ(store.GetSectionNames().size(), 1u);
  EXPECT_STREQ(store.GetSectionNames()[0], "ApplicationDefaults");
  ASSERT_EQ(store.GetEntryNames("ApplicationDefaults").size(), 1u);
  EXPECT_STREQ(store.GetEntryNames("ApplicationDefaults")[0], "CrossCursor");
}

TEST(ProfileStore, RemovingEntriesAndSections) {
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  store.WriteProfileString("Recent File List", "File1", "/a.dft");
  store.WriteProfileString("Recent File List", "File2", "/b.dft");
  store.WriteProfileInt("PalleteState-Summary", "Display", 6);
  EXPECT_TRUE(store.WriteProfileString("Recent File List", "File1", nullptr));
  EXPECT_STREQ(store.GetProfileString("Recent File List", "File1", "gone"), "gone");
  EXPECT_STREQ(store.GetProfileString("Recent File List", "File2"), "/b.dft");
  EXPECT_TRUE(store.WriteProfileString("Recent File List", nullptr, nullptr));
  EXPECT_TRUE(store.WriteProfileString("Recent File List", "File9", nullptr)) << "removing nothing succeeds";
  CProfileStore reopened;
  reopened.SetRegistryKey("Ferrowick", AppName().c_str());
  EXPECT_STREQ(reopened.GetProfileString("Recent File List", "File2", "gone"), "gone");
  EXPECT_EQ(reopened.GetProfileInt("PalleteState-Summary", "Display", 0), 6u);
}

TEST(ProfileStore, StringsAreStoredAsUtf8AndReadInTheProgramCodePageWithoutLoss) {
  UINT previous = GetACP();
  SetProgramCodePage(CP_SJIS);
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  store.WriteProfileString("Settings", "ImageExportFolder", "/\x93\xFA\x96\x7B");  // "/日本"
  EXPECT_NE(ReadFile(store.GetPath()).find("\"/\xE6\x97\xA5\xE6\x9C\xAC\""), std::string::npos);
  CProfileStore reopened;
  reopened.SetRegistryKey("Ferrowick", AppName().c_str());
  EXPECT_STREQ(reopened.GetProfileString("Settings", "ImageExportFolder"), "/\x93\xFA\x96\x7B");
  // A folder the code page cannot hold keeps its name.
  SetProgramCodePage(CP_WESTERN);
  EXPECT_EQ(FileSystemName(reopened.GetProfileString("Settings", "ImageExportFolder")), "/\xE6\x97\xA5\xE6\x9C\xAC");
  SetProgramCodePage(previous);
}

TEST(ProfileStore, ABrokenFileGivesWhatItHoldsIntact) {
  CProfileStore store;
  store.SetRegistryKey("Ferrowick", AppName().c_str());
  store.WriteProfileInt("Good", "Seed", 1);  // creates the folder
  WriteFile(store.GetPath(),
            "orphan=1\n"
            "[Good]\r\n"
            "  Number = 42  \r\n"
            "Negative=-2147483648\n"
            "TooBig=4294967296\n"
            "Words=twelve\n"
            "OddHex=hex:ABC\n"
            "BadHex=hex:zz\n"
            "Text=\"unterminated\n"
            "Trailing=\"a\" b\n"
            "Zero=\"\\x00\"\n"
            "Bytes=HEX:00ff\n"
            "; a comment\n"
            "NoEquals\n"
            "[Broken\n"
            "Lost=3\n"
            "[Also]broken\n"
            "Lost2=4\n"
            "[Other]\n"
            "Text=\"fine\"\n");
  CProfileStore reader;
  reader.SetRegistryKey("Ferrowick", AppName().c_str());
  EXPECT_EQ(reader.GetProfileInt("Good", "Number", 0), 42u);
  EXPECT_EQ(reader.GetProfileInt("Good", "Negative", 0), 0x80000000u);
  EXPECT_EQ(reader.GetEntryNames("Good").size(), 3u) << "only Number, Negative and Bytes are sound";
  bool found = false;
  EXPECT_EQ(Binary(reader, "Good", "Bytes", &found), (std::vector<BYTE>{0x00, 0xFF}));
  EXPECT_EQ(reader.GetProfileInt("Good", "Lost", 0), 0u);
  EXPECT_EQ(reader.GetProfileInt("Good", "Lost2", 0), 0u);
  EXPECT_STREQ(reader.GetProfileString("Other", "Text"), "fine");
}

TEST(ProfileStore, WritesOfAnotherInstanceAreKept) {
  CProfileStore first, second;
  first.SetRegistryKey("Ferrowick", AppName().c_str());
  second.SetRegistryKey("Ferrowick", AppName().c_str());
  first.WriteProfileInt("ApplicationDefaults", "CrossCursor", 0);
  second.WriteProfileInt("ApplicationDefaults", "ToolDisplay", 1);
  EXPECT_EQ(first.GetProfileInt("ApplicationDefaults", "ToolDisplay", 0), 1u);
  first.WriteProfileInt("ApplicationDefaults", "HideLineStyles", 1);
  CProfileStore third;
  third.SetRegistryKey("Ferrowick", AppName().c_str());
  EXPECT_EQ(third.GetProfileInt("ApplicationDefaults", "CrossCursor", 1), 0u);
  EXPECT_EQ(third.GetProfileInt("ApplicationDefaults", "ToolDisplay", 0), 1u);
  EXPECT_EQ(third.GetProfileInt("ApplicationDefaults", "HideLineStyles", 0), 1u);
}

TEST(ProfileStore, AFailedWriteReportsFalseAndKeepsTheValueForThisRun) {
  std::string blocker = std::string(TestConfigFolder()) + "/" + AppName() + "-file";
  WriteFile(blocker, "not a folder");
  CProfileStore store;
  store.Open(blocker + "/Ferrowick/Vellara.ini");
  EXPECT_FALSE(store.WriteProfileInt("ApplicationDefaults", "CrossCursor", 0));
  EXPECT_EQ(store.GetProfileInt("ApplicationDefaults", "CrossCursor", 1), 0u);
  EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST(ProfileStore, WithoutAFileValuesLiveInMemory) {
  CProfileStore store;
  EXPECT_TRUE(store.GetPath().empty());
  EXPECT_TRUE(store.WriteProfileInt("S", "V", 3));
  EXPECT_EQ(store.GetProfileInt("S", "V", 0), 3u);
  EXPECT_EQ(CProfileStore::PathFor("a/b", ".."), std::string(TestConfigFolder()) + "/a_b/_.ini")
      << "names cannot leave the configuration folder";
}
