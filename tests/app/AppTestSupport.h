#pragma once
// The application under test: a fresh CVellaraApp per test with its own runtime folder (its
// single-instance socket) and profile, started on a given command line, the drawing files
// read and written by the fake.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/FileTypeRegistration.h"
#include "app/VellaraApp.h"
#include "document/DrawingFiles.h"
#include "document/VellaraDoc.h"
#include "platform/afx/DocTemplate.h"
#include "platform/sys/ProfileStore.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

class AppTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = std::string(TestConfigFolder()) + "/app-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string remove = "rm -rf '" + folder + "'";
    ASSERT_EQ(std::system(remove.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime = runtime != nullptr;
    if (runtime) oldRuntime = runtime;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    std::remove(CProfileStore::PathFor("Ferrowick", "Vellara").c_str());
    SetDrawingFiles(&files);
    // Start-up registers its file types here, never with the desktop.
    SetClassesStore(&classes);
  }

  void TearDown() override {
    Stop();
    SetDrawingFiles(nullptr);
    SetClassesStore(nullptr);
    UiTest::TearDown();
    if (hadRuntime) setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

  // Ends the program: its windows go (closing their documents) before the templates do.
  void Stop() {
    if (!app) return;
    app->ExitInstance();
    PlatformResetUi();
    app.reset();
  }

  std::string Path(const std::string& name) const { return folder + "/" + name; }

  // Writes "ApplicationDefaults"/"WindowAtStartUp" before the start.
  void SetWindowAtStartUp(int choice) {
    AfxGetProfileStore().SetRegistryKey("Ferrowick", "Vellara");
    AfxGetProfileStore().WriteProfileInt("ApplicationDefaults", "WindowAtStartUp", choice);
  }

  // Runs start-up on the command line (the program's name first); the app stays for the test.
  template <class App = CVellaraApp>
  bool Start(std::vector<std::string> args) {
    args.insert(args.begin(), "vellara");
    arguments = args;
    argv.clear();
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    app = std::make_unique<App>();
    app->SetCommandLine(static_cast<int>(arguments.size()), argv.data());
    const bool started = app->InitInstance() != FALSE;
    PlatformPumpUntilIdle();
    return started;
  }

  std::vector<CDocument*> Drawings() const {
    std::vector<CDocument*> docs;
    if (!app || !app->m_pDrawingTemplate) return docs;
    for (POSITION pos = app->m_pDrawingTemplate->GetFirstDocPosition(); pos;)
      docs.push_back(app->m_pDrawingTemplate->GetNextDoc(pos));
    return docs;
  }

  std::string folder;
  CFakeDrawingFiles files;
  CFakeClassesStore classes;
  std::unique_ptr<CVellaraApp> app;
  std::vector<std::string> arguments;
  std::vector<char*> argv;
  bool hadRuntime = false;
  std::string oldRuntime;
};
