// Vellara: the program's entry point.

#include <QApplication>

#include "app/ShellApp.h"
#include "resources/ProgramResources.h"

namespace {
CShellApp theApp;
}

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  RegisterProgramResources();
  return AfxWinMain(argc, argv);
}
