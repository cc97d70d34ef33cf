// The main of every test executable: Qt runs headless (offscreen unless a platform is set),
// the logical DPI is fixed at 96 and the profile store lives in a temporary folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "resources/ProgramResources.h"
#include "support/TestEnvironment.h"

#include <string>

namespace {
std::string g_configFolder;
}

const char* TestConfigFolder() { return g_configFolder.c_str(); }

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 1);
  // The program speaks the locale's language: the tests start in English unless one asks.
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  QTemporaryDir configDir;
  g_configFolder = configDir.path().toStdString();
  setenv("XDG_CONFIG_HOME", g_configFolder.c_str(), 1);
  // Nothing a test does reaches the user's desktop files.
  QTemporaryDir dataDir;
  setenv("XDG_DATA_HOME", dataDir.path().toStdString().c_str(), 1);

  QApplication app(argc, argv);  // widgets present windows in the tests that want a screen
  RegisterProgramResources();
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  return rc;
}
