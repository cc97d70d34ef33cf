#pragma once
// The system's command-line rules for wide text: splitting a command line into arguments as
// CommandLineToArgvW does, and quoting an argument so that the split gives it back.
//
// The first argument is the program: up to the next quote when it begins with one, else up to
// white space. Every later argument: white space outside quotes ends it; 2n backslashes and a
// quote give n backslashes and open or close the quotes; 2n + 1 backslashes and a quote give n
// backslashes and a quote; two quotes inside quotes give one; other backslashes stay.

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

// The arguments of a zero-terminated command line; empty for an empty line.
std::vector<std::u16string> CommandLineToArgvW(LPCWSTR commandLine);
// The argument in quotes, escaped as the split expects of an argument after the first.
std::u16string QuoteCommandLineArgument(const std::u16string& argument);
// The program's path in quotes (the first argument knows no escapes).
std::u16string QuoteCommandLineProgram(const std::u16string& program);
