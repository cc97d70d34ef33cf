/*
 * Checks how the program registers its four document types at start-up, first in a fake classes
 * store and then as desktop files on disk. The tests with the fake store prepare entries or
 * refusals before Start and read the keys afterwards. Those for the desktop put a
 * CDesktopClassesStore over two folders, start the program, and compare the desktop entry, the
 * MIME package and the icons it leaves. Two further tests call the argument quoting and the MIME
 * database update directly. Stop has to come between two starts, because each start registers
 * anew.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/FileTypeRegistration.h"
#include "resources/AppIds.h"

namespace {

std::string RunningProgram() {
  char path[4096] = {};
  // readlink writes no terminator, so the string is built from the returned length. A failure
  // gives -1 and therefore an empty string, which the start-up test rules out before it uses the
  // path.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened gives an empty string and no error, so a missing file shows up as
  // a failed comparison.
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text) {
  // The path needs a folder part, as the folders above the file are made first. The stream below
  // is a temporary that closes at the end of its statement, so the file is complete on return.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file below the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  // The map is sorted by path, so two snapshots compare equal whatever order the directory is
  // walked in.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] = Read(entry.path().string());
  return files;
}

class FileTypeRegistrationTest : public AppTest {
 protected:
  std::string Value(const CString& key, const CString& name = CString()) const {
    const CString* value = classes.Find(key, name);
    return value ? std::string(static_cast<LPCTSTR>(*value)) : std::string("<none>");
  }
};

// What is expected of one type. Where print is false, the six keys for print and printto must be
// absent.
struct RegisteredType {
  const char* id;
  const char* name;
  const char* extension;
  int icon;
  bool print;
};

const RegisteredType kTypes[] = {
    {"Vellara.Drawing", "Vellara v.4.x Drawing", ".drf", 1, true},
    {"Vellara.XDrawing", "Vellara/Kestova  Drawing", ".kvd", 1, true},
    {"Vellara.Stationery", "Vellara Stationery", ".drs", 3, true},
    {"Vellara.SymLib", "Vellara Symbol Library", ".dsy", 2, false},
};

TEST_F(FileTypeRegistrationTest, StartUpRegistersTheFourTypesWithIconsVerbsAndDde) {
  ASSERT_TRUE(Start({}));
  const std::string program = RunningProgram();
  ASSERT_FALSE(program.empty());
  // The four types are written under a single commit, not one for each type.
  EXPECT_EQ(classes.Commits(), 1);
  // Each type has its name, its icon and three keys for opening, which makes five; printing adds
  // three for print and three for printto, which makes eleven. With the extension that is 12 for
  // each printable type and 6 for the symbol library, so 3 * 12 + 6 = 42 entries in the count at
  // the end.
  for (const RegisteredType& t : kTypes) {
    SCOPED_TRACE(t.id);
    const CString id = t.id;
    EXPECT_EQ(Value(id), t.name);
    // Program path, comma and icon number, so stationery ends in ",3".
    EXPECT_EQ(Value(id + "\\DefaultIcon"), program + "," + std::to_string(t.icon));
    EXPECT_EQ(Value(id + "\\shell\\open\\ddeexec"), "[open(\"%1\")]");
    EXPECT_EQ(Value(id + "\\shell\\open\\ddeexec\\Application"), "Vellara");
    EXPECT_EQ(Value(id + "\\shell\\open\\command"), program + " /dde");
    EXPECT_EQ(Value(t.extension), t.id);
    const std::string none = "<none>";
    EXPECT_EQ(Value(id + "\\shell\\print\\ddeexec"), t.print ? "[print(\"%1\")]" : none);
    EXPECT_EQ(Value(id + "\\shell\\print\\ddeexec\\Application"), t.print ? "Vellara" : none);
    EXPECT_EQ(Value(id + "\\shell\\printto\\ddeexec"), t.print ? "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]" : none);
    EXPECT_EQ(Value(id + "\\shell\\printto\\ddeexec\\Application"), t.print ? "Vellara" : none);
    EXPECT_EQ(Value(id + "\\shell\\print\\command"), t.print ? program + " /dde" : none);
    EXPECT_EQ(Value(id + "\\shell\\printto\\command"), t.print ? program + " /dde" : none);
    EXPECT_EQ(Value(CString(t.extension) + "\\ShellNew", "NullFile"), none);
  }
  // These extensions open as drawings too, yet start-up leaves them out of the registration.
  EXPECT_EQ(Value(".v55"), "<none>");
  EXPECT_EQ(Value(".kv60"), "<none>");
  // Three types of eleven keys and one of five, each with its extension, and nothing else.
  EXPECT_EQ(classes.Entries().size(), 3u * 12u + 6u);
}

TEST_F(FileTypeRegistrationTest, AnotherProgramsExtensionStaysAndASecondRunWritesTheSame) {
  // Set before Start, so the program finds the extension taken. It must then leave .drs alone but
  // still write the Stationery type with its verbs.
  classes.SetValue(".drs", "", "Other.Type");
  classes.SetValue(".kvd", "", "");  // an empty association is no one's
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(Value(".drs"), "Other.Type");
  EXPECT_EQ(Value("Vellara.Stationery"), "Vellara Stationery");
  EXPECT_EQ(Value("Vellara.Stationery\\shell\\print\\command"), RunningProgram() + " /dde");
  EXPECT_EQ(Value(".kvd"), "Vellara.XDrawing");

  // Takes key, name and value of each entry in the store's order, so a changed value, an added
  // entry or another order would show.
  const auto Snapshot = [this] {
    std::vector<std::string> all;
    for (const auto& e : classes.Entries())
      all.push_back(std::string(e.key) + "|" + std::string(e.name) + "=" + std::string(e.value));
    return all;
  };
  const std::vector<std::string> first = Snapshot();
  // Registers the four types again, two from their string resources and two from their document
  // templates. Both ways must give what start-up wrote, and .drs must stay with its other owner.
  RegisterDocumentFileTypesFromString(IDR_KVD_TYPE, 1, kRegisterOpen | kRegisterPrint, "Vellara");
  RegisterDocumentFileTypesFromString(IDR_STATIONERY_TYPE, 3, kRegisterOpen | kRegisterPrint, "Vellara");
  RegisterDocumentFileTypes(app->m_pDrawingTemplate, 1, kRegisterOpen | kRegisterPrint, "Vellara");
  RegisterDocumentFileTypes(app->m_pSymbolLibraryTemplate, 2, kRegisterOpen, "Vellara");
  EXPECT_EQ(Snapshot(), first);
}

TEST_F(FileTypeRegistrationTest, AFailedWriteEndsThatTypeAndStartUpGoesOn) {
  struct Case {
    const char* refused;
    std::vector<const char*> written;
    std::vector<const char*> missing;
  };
  // The lists show the order of writing: the type's name, the icon, the open ddeexec, the print
  // keys, the open command, and the extension after them. When one write fails, what came before
  // it stays and what follows is missing. So an extension never points to a type that was left
  // incomplete.
  const Case cases[] = {
      {"Vellara.Drawing\\DefaultIcon", {"Vellara.Drawing"}, {"Vellara.Drawing\\shell\\open\\ddeexec", ".drf"}},
      {"Vellara.XDrawing\\shell\\print",
       {"Vellara.XDrawing\\shell\\open\\ddeexec"},
       {"Vellara.XDrawing\\shell\\open\\command", ".kvd"}},
      {"Vellara.SymLib\\shell\\open\\command", {"Vellara.SymLib\\shell\\open\\ddeexec"}, {".dsy"}},
      {"Vellara.Stationery", {}, {"Vellara.Stationery\\DefaultIcon", ".drs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    Stop();
    // Clears the entries and refusals of the previous round. The new value goes into the same
    // object, so a pointer to the store stays valid.
    classes = CFakeClassesStore();
    classes.RefuseWrites(c.refused);
    ASSERT_TRUE(Start({}));
    for (const char* key : c.written) EXPECT_NE(Value(key), "<none>") << key;
    for (const char* key : c.missing) EXPECT_EQ(Value(key), "<none>") << key;
    // The other types are whole.
    for (const RegisteredType& t : kTypes)
      if (std::string(c.refused).rfind(t.id, 0) != 0) {
        // rfind at position 0 tests for a prefix. With "Vellara.Drawing\DefaultIcon" refused,
        // Vellara.Drawing is passed over and the other three types must have their extensions.
        EXPECT_EQ(Value(t.extension), t.id);
      }
  }
}

// Replaces the fake store by the one that writes desktop files. home stands for the user's data
// folder and shared for the system's, both inside the test folder.
class DesktopFilesTest : public FileTypeRegistrationTest {
 protected:
  void SetUp() override {
    FileTypeRegistrationTest::SetUp();
    home = Path("data");
    shared = Path("shared");
    ASSERT_TRUE(std::filesystem::create_directories(home));
    ASSERT_TRUE(std::filesystem::create_directories(shared + "/mime"));
  }

  // Starts with the desktop's store over the folders; the MIME update is recorded, and
  // leaves the database's cache as the real one does.
  void StartOnDesktop() {
    // Assigning a new store destroys the one before it, so a second call needs Stop first.
    desktop = std::make_unique<CDesktopClassesStore>(home, std::vector<std::string>{shared}, program,
                                                     [this](const std::string& folder) {
                                                       updates.push_back(folder);
                                                       Write(folder + "/mime.cache", "cache");
                                                     });
    SetClassesStore(desktop.get());
    ASSERT_TRUE(Start({}));
  }

  std::string home, shared;
  // The space in the path makes the quotes in the Exec lines of the desktop entry necessary.
  std::string program = "/opt/Vellara 4/vellara";
  std::unique_ptr<CDesktopClassesStore> desktop;
  std::vector<std::string> updates;
};

// Compared byte for byte. The types stand in the order of their MIME names and not in that of
// registration, and the two spaces in the Kestova name are kept.
const char kPackage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-vellara-drawing">
    <comment>Vellara v.4.x Drawing</comment>
    <icon name="application-x-vellara-drawing"/>
    <glob pattern="*.drf"/>
  </mime-type>
  <mime-type type="application/x-vellara-stationery">
    <comment>Vellara Stationery</comment>
    <icon name="application-x-vellara-stationery"/>
    <glob pattern="*.drs"/>
  </mime-type>
  <mime-type type="application/x-vellara-symlib">
    <comment>Vellara Symbol Library</comment>
    <icon name="application-x-vellara-symlib"/>
    <glob pattern="*.dsy"/>
  </mime-type>
  <mime-type type="application/x-vellara-xdrawing">
    <comment>Vellara/Kestova  Drawing</comment>
    <icon name="application-x-vellara-xdrawing"/>
    <glob pattern="*.kvd"/>
  </mime-type>
</mime-info>
)";

// %F passes a list of files and %f a single one, so opening takes several drawings at once and
// printing takes one for each run.
const char kDesktopEntry[] = R"([Desktop Entry]
Type=Application
Name=Vellara
Icon=vellara
Exec="/opt/Vellara 4/vellara" %F
Terminal=false
NoDisplay=true
MimeType=application/x-vellara-drawing;application/x-vellara-stationery;application/x-vellara-symlib;application/x-vellara-xdrawing;
Actions=Print;

[Desktop Action Print]
Name=Print
Exec="/opt/Vellara 4/vellara" -p %f
)";

TEST_F(DesktopFilesTest, TheTypesBecomeADesktopEntryAMimePackageAndIconsThatASecondStartKeeps) {
  StartOnDesktop();
  EXPECT_EQ(Read(home + "/mime/packages/vellara.xml"), kPackage);
  EXPECT_EQ(Read(home + "/applications/vellara.desktop"), kDesktopEntry);
  for (const char* icon : {"apps/vellara", "mimetypes/application-x-vellara-drawing",
                           "mimetypes/application-x-vellara-xdrawing", "mimetypes/application-x-vellara-stationery",
                           "mimetypes/application-x-vellara-symlib"}) {
    SCOPED_TRACE(icon);
    const std::string png = Read(home + "/icons/hicolor/48x48/" + icon + ".png");
    // Ensures the bytes read below exist. A PNG file has an 8-byte signature, then the length and
    // name of its first chunk, and then width and height of four bytes each from offset 16, the
    // high byte first. The expected string gets its length of 8 because it contains zero bytes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x30\0\0\0\x30", 8));  // 48 × 48
  }
  // The drawing and Kestova drawing share icon 1; stationery and symbol libraries have theirs.
  const std::string icons = home + "/icons/hicolor/48x48/mimetypes/application-x-vellara-";
  EXPECT_EQ(Read(icons + "drawing.png"), Read(icons + "xdrawing.png"));
  EXPECT_NE(Read(icons + "drawing.png"), Read(icons + "stationery.png"));
  EXPECT_NE(Read(icons + "symlib.png"), Read(icons + "stationery.png"));
  EXPECT_EQ(updates, std::vector<std::string>{home + "/mime"});

  // The second start gets a new store object, so it can learn only from the files that nothing has
  // changed. Names and bytes must be the same, and the update must not run again.
  const auto first = FilesBelow(home);
  Stop();
  StartOnDesktop();
  EXPECT_EQ(FilesBelow(home), first);
  EXPECT_EQ(updates.size(), 1u) << "nothing changed: no update";
}

TEST_F(DesktopFilesTest, AnExtensionAnotherTypeOwnsGetsNoGlobButItsTypeIsWritten) {
  // A line holds weight, type and pattern. The pattern is in upper case here, so *.drs must be
  // recognised as taken without regard to case.
  Write(shared + "/mime/globs2", "# comment\n50:application/x-other:*.DRS\n50:text/plain:*.txt\n");
  StartOnDesktop();
  const std::string package = Read(home + "/mime/packages/vellara.xml");
  EXPECT_NE(package.find("<comment>Vellara Stationery</comment>"), std::string::npos);
  EXPECT_EQ(package.find("*.drs"), std::string::npos);
  EXPECT_NE(package.find("*.drf"), std::string::npos);
  // Without its pattern the type still stays in the list of types the program opens.
  EXPECT_NE(Read(home + "/applications/vellara.desktop").find("application/x-vellara-stationery;"), std::string::npos);

  // Once the user's database gives the extension to the type, it is ours whatever the system's says.
  Stop();
  // The shared file still gives *.DRS to the other type. The entry in the user's folder has to win
  // over it, and the pattern returns to the package.
  Write(home + "/mime/globs2", "50:application/x-vellara-stationery:*.drs\n");
  StartOnDesktop();
  EXPECT_NE(Read(home + "/mime/packages/vellara.xml").find("<glob pattern=\"*.drs\"/>"), std::string::npos);
}

TEST(DesktopEntryArgumentTest, QuotesAndEscapesAsTheDesktopEntryRulesAsk) {
  struct Case {
    const char* argument;
    const char* written;
  };
  // Two layers of escaping add up. Inside quotes a backslash goes before a quote, backtick, dollar
  // sign or backslash, and then each backslash is doubled for the file's string form. So one
  // backslash becomes two and then four, and a dollar sign gets two in front of it. A percent sign
  // is doubled without needing quotes, and an apostrophe needs quotes but no backslash.
  const Case cases[] = {
      {"/usr/bin/vellara", "/usr/bin/vellara"},
      {"/opt/100%/vellara", "/opt/100%%/vellara"},
      {"/opt/my app/vellara", "\"/opt/my app/vellara\""},
      {"/opt/a\"b$c`d/v", "\"/opt/a\\\\\"b\\\\$c\\\\`d/v\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
      {"/opt/it's/v", "\"/opt/it's/v\""},
      {"/opt/line\nbreak", "\"/opt/line\\nbreak\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteDesktopEntryArgument(c.argument), c.written) << c.argument;
}

TEST_F(FileTypeRegistrationTest, TheMimeUpdateRunsThePathsProgramWithTheFolderAsItsOneArgument) {
  const std::string bin = Path("bin"), decoy = Path("decoy"), log = Path("args");
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(decoy);
  // Prints each argument on a line of its own, so an argument split in two would show as two lines
  // in the log.
  const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\n";
  for (const std::string& folder : {bin, decoy}) {
    Write(folder + "/update-mime-database", folder == bin ? script : "#!/bin/sh\ntouch '" + log + ".decoy'\n");
    ::chmod((folder + "/update-mime-database").c_str(), 0755);
  }
  const char* oldPath = std::getenv("PATH");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  // A relative folder first: it is skipped.
  const std::filesystem::path cwd = std::filesystem::current_path();
  // From this folder the relative entry "decoy" in PATH does lead to the decoy program, so
  // skipping it is a real choice.
  std::filesystem::current_path(folder);
  setenv("PATH", ("decoy:" + bin + ":" + saved).c_str(), 1);
  // A shell would split this name at the spaces and run the part in brackets, leaving a file x in
  // the current folder. Passed directly as one argument, it arrives unchanged.
  const std::string mime = Path("my $(touch x) data") + "/mime";
  RunUpdateMimeDatabase(mime);
  // The script starts its log anew on each run, so a run for this relative folder would replace
  // the line expected below.
  RunUpdateMimeDatabase("relative/mime");
  setenv("PATH", saved.c_str(), 1);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(Read(log), mime + "\n");
  EXPECT_FALSE(std::filesystem::exists(log + ".decoy"));
  EXPECT_FALSE(std::filesystem::exists(Path("x")));
}

}  // namespace
