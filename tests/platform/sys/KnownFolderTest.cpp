#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sys/KnownFolder.h"
#include "platform/text/StringConversion.h"
#include "support/TestEnvironment.h"

namespace {

// Sets an environment variable for one test and restores it.
class EnvGuard {
 public:
  EnvGuard(const char* name, const std::string& value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (old) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};

// The folder's path in UTF-8, or "!" and the result when the call fails.
std::string Known(REFKNOWNFOLDERID id, DWORD flags) {
  PWSTR path = reinterpret_cast<PWSTR>(1);
  HRESULT hr = SHGetKnownFolderPath(id, flags, nullptr, &path);
  std::string result = SUCCEEDED(hr) ? std::string(WideToUtf8(path)) : "!" + std::to_string(hr);
  if (FAILED(hr)) {
    EXPECT_EQ(path, nullptr);
  }
  CoTaskMemFree(path);
  return result;
}

bool IsFolder(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(KnownFolder, MapsToTheXdgFolders) {
  std::string root = TestConfigFolder();
  EXPECT_EQ(Known(FOLDERID_RoamingAppData, KF_FLAG_CREATE), root);

  std::string data = root + "/known-data/share";
  EnvGuard dataHome("XDG_DATA_HOME", data);
  EXPECT_EQ(Known(FOLDERID_ProgramData, 0)[0], '!') << "a missing folder is an error without the create flag";
  EXPECT_EQ(Known(FOLDERID_ProgramData, KF_FLAG_CREATE), data);
  EXPECT_TRUE(IsFolder(data));

  EnvGuard home("HOME", root + "/known-home");
  {
    EnvGuard relative("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(Known(FOLDERID_ProgramData, KF_FLAG_CREATE), root + "/known-home/.local/share")
        << "a relative XDG folder is ignored";
  }
  EXPECT_EQ(Known(FOLDERID_Pictures, KF_FLAG_CREATE), root + "/known-home/Pictures");
  std::ofstream(root + "/user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder \xE6\x97\xA5\"\n";
  EXPECT_EQ(Known(FOLDERID_Pictures, KF_FLAG_CREATE), root + "/known-home/Bilder \xE6\x97\xA5");
  std::remove((root + "/user-dirs.dirs").c_str());

  PWSTR path = nullptr;
  EXPECT_EQ(SHGetKnownFolderPath(KNOWNFOLDERID{99}, 0, nullptr, &path), E_INVALIDARG);
  EXPECT_EQ(path, nullptr);
}
