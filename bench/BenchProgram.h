#pragma once
// The program started without a screen, in folders of its own, for the benchmarks that work
// through the application (its templates, main frame and drawing windows).

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/FileTypeRegistration.h"
#include "app/VellaraApp.h"
#include "platform/win/PlatformUi.h"
#include "resources/ProgramResources.h"

struct BenchProgram {
  std::string folder;
  std::unique_ptr<QApplication> qt;
  std::unique_ptr<CVellaraApp> app;
  CFakeClassesStore classes;
  std::vector<char*> argv;
  char name[8] = "vellara";

  BenchProgram() {
    char pattern[] = "/tmp/vellara-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    // The file types register in memory: the desktop's files stay as they are.
    SetClassesStore(&classes);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    argv = {name, nullptr};
    qt = std::make_unique<QApplication>(qtArgc, argv.data());
    RegisterProgramResources();
    app = std::make_unique<CVellaraApp>();
    app->SetCommandLine(1, argv.data());
    // Nothing opens at start: the profile asks for nothing.
    app->SetRegistryKey("Ferrowick");
    app->WriteProfileInt("ApplicationDefaults", "WindowAtStartUp", 2);
    if (!app->InitInstance()) std::abort();
    PlatformPumpUntilIdle();
  }
};

