// Vellara: the program's entry point.
//
// --check-stored-classes: loads every stored class by its name and exits with 0 when all of
// them load, else 1 (a check of the program's linking, run by the tests).

#include <QApplication>

#include <cstring>

#include "app/StoredClassCheck.h"
#include "app/VellaraApp.h"
#include "resources/ProgramResources.h"

namespace {
CVellaraApp theApp;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--check-stored-classes") == 0) return CheckStoredClasses() ? 0 : 1;
  QApplication qtApp(argc, argv);
  RegisterProgramResources();
  return AfxWinMain(argc, argv);
}
