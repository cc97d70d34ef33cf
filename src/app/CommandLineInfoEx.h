#pragma once
// CCommandLineInfoEx: the command line as the class library reads it, keeping every file name
// given (the class library keeps only the first).

#include "platform/afx/CommandLineInfo.h"
#include "platform/files/Collections.h"

class CCommandLineInfoEx : public CCommandLineInfo {
 public:
  void ParseParam(const char* param, BOOL isFlag, BOOL isLast) override;

  CStringArray m_fileNames;  // in command-line order
};
