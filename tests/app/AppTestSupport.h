#pragma once
// The application under test: a fresh CVellaraApp per test with its own runtime folder (its
// single-instance socket) and profile, started on a given command line, the drawing files
// read and written by the fake.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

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
#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/sys/ProfileStore.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

// The locale's variables the program reads for its language, set for a while.
class LocaleVariables {
 public:
  LocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* values[] = {lcAll, lcMessages, lang};
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(kNames[i]);
      m_had[i] = old != nullptr;
      if (old) m_old[i] = old;
      if (values[i]) setenv(kNames[i], values[i], 1);
      else unsetenv(kNames[i]);
    }
  }
  ~LocaleVariables() {
    for (int i = 0; i < 3; ++i) {
      if (m_had[i]) setenv(kNames[i], m_old[i].c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }
  LocaleVariables(const LocaleVariables&) = delete;
  LocaleVariables& operator=(const LocaleVariables&) = delete;

 private:
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  bool m_had[3] = {};
  std::string m_old[3];
};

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
    // A test that started in Japanese leaves the next one in English.
    AfxSetUILanguage(LANG_ENGLISH_US);
    SetProgramCodePage(CP_WESTERN);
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

  // Runs the real program from the test's folder as a second start with the arguments, while
  // this one answers; true when it ended by itself, with its exit code and what it wrote to
  // its error output.
  bool RunSecondStart(const QStringList& args, int* exitCode, std::string* errors) {
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(folder));
    second.start(VELLARA_PROGRAM, args);
    if (!second.waitForStarted(10000)) return false;
    QElapsedTimer waited;
    waited.start();
    while (second.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      PlatformPumpUntilIdle();
      second.waitForFinished(10);
    }
    if (second.state() != QProcess::NotRunning) return false;
    *exitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    *errors = second.readAllStandardError().toStdString();
    return true;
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
