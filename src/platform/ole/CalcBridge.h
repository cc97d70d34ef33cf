#pragma once
// The automation server "Excel.Application" on Linux: a bridge to LibreOffice Calc over its UNO
// interface. The application object answers the members a report's copy calls (workbooks,
// sheets, named cells, the text format, cell values, the window) by calling the office.
//
// The office is reached only over a local named pipe, never a network port: "running" is an
// office that answers on the pipe, and "create" starts the office with that pipe to accept on.
// Before connecting, the pipe's socket must be a socket of this user that nobody else may
// write; the office's interface can run commands, so a socket another user planted or opened
// is never used. The office starts from an argument vector (no shell), detached, with its
// standard streams on /dev/null.

#include <memory>
#include <string>

#include "platform/ole/OleServers.h"

struct CalcBridgeSettings {
  // Found on PATH unless it holds a '/'.
  std::string executable = "soffice";
  // The office's user profile as a file URL ("file:///..."); empty is the user's own.
  std::string profileUrl;
  bool headless = false;
  std::string pipeName = "vellara";
  // How long a new office may take to answer on the pipe.
  int startTimeoutMs = 30000;
};

void SetCalcBridgeSettings(const CalcBridgeSettings& settings);
CalcBridgeSettings GetCalcBridgeSettings();

// The socket a pipe name stands for (in the temporary folder the office uses).
std::string CalcPipeSocketPath(const std::string& pipeName);
// Empty when the path is a socket owned by this user that no one else may write; else why not.
std::string CheckCalcPipeSocket(const std::string& path);

std::shared_ptr<CAutomationServer> MakeCalcAutomationServer();
// Registers the bridge under "Excel.Application".
void RegisterCalcAutomationServer();
