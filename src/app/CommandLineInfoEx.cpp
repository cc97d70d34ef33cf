/*
 * Passes arguments to the class library's parsing steps and collects the non-flag ones.
 */
#include "app/CommandLineInfoEx.h"

void CCommandLineInfoEx::ParseParam(const char* param, BOOL isFlag, BOOL isLast) {
  if (isFlag) {
    ParseParamFlag(param);
  } else {
    ParseParamNotFlag(param);
    m_fileNames.Add(param);
  }
  ParseLast(isLast);
}
