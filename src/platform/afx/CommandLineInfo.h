#pragma once
// CCommandLineInfo: what the command line asks of the program. ParseParam is called for each
// argument; on Linux only '-' begins a switch, so that absolute paths stay file names.

#include "platform/base/String.h"

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;
  // param is the argument without its '-' when isFlag.
  virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 protected:
  void ParseParamFlag(const char* param);
  void ParseParamNotFlag(const char* param);
  void ParseLast(BOOL isLast);
};
