/*
 * Turns the raw bytes of a forwarded command line into file names, answering malformed data with
 * an empty list.
 */
#include "app/ForwardedCommandLine.h"

#include <cstring>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/sys/ShellCommandLine.h"
#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Messages.h"

std::vector<CString> ForwardedFileNames(const COPYDATASTRUCT& data) {
  std::vector<CString> files;
  if (!data.lpData || data.cbData < 2 || data.cbData % 2 != 0) return files;
  std::u16string line(data.cbData / 2, u'\0');
  std::memcpy(line.data(), data.lpData, data.cbData);
  // The splitter gets only a pointer and finds the end by the terminator, so a block without one
  // would be read past its end.
  if (line.back() != u'\0') return files;
  const std::vector<std::u16string> args = CommandLineToArgvW(line.c_str());
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if (arg.empty() || arg[0] == u'-') continue;
    files.push_back(ProgramFileNameFromWide(arg.data(), arg.size()));
  }
  return files;
}
