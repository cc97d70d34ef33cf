/*
 * Splits a command line into UTF-16 arguments and writes arguments back in a quoted form that the
 * split undoes. The split takes the program first, without escapes, then scans the later arguments
 * with a quote flag and a count of backslashes. The two quoting functions match these two halves,
 * so their results are not interchangeable.
 */
#include "platform/sys/ShellCommandLine.h"

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> CommandLineToArgvW(LPCWSTR commandLine) {
  std::vector<std::u16string> args;
  if (!commandLine || !*commandLine) return args;
  const char16_t* p = commandLine;
  // The program.
  std::u16string program;
  if (*p == u'"') {
    ++p;
    while (*p && *p != u'"') program += *p++;
    if (*p == u'"') ++p;
  } else {
    while (*p && !IsSpace(*p)) program += *p++;
  }
  args.push_back(program);
  for (;;) {
    while (IsSpace(*p)) ++p;
    if (!*p) break;
    std::u16string arg;
    bool quoted = false;
    while (*p && (quoted || !IsSpace(*p))) {
      if (*p == u'\\') {
        std::size_t n = 0;
        while (*p == u'\\') ++n, ++p;
        if (*p == u'"') {
          // Three backslashes and a quote give one backslash and a quote; after two, the quote
          // stays unread and the next round toggles quoting.
          arg.append(n / 2, u'\\');
          if (n % 2 == 1) {
            arg += u'"';
            ++p;
          }
        } else {
          arg.append(n, u'\\');
        }
      } else if (*p == u'"') {
        ++p;
        if (quoted && *p == u'"') {
          arg += u'"';
          ++p;
        } else {
          quoted = !quoted;
        }
      } else {
        arg += *p++;
      }
    }
    // A bare pair of quotes gets here with arg empty and still counts as an argument.
    args.push_back(arg);
  }
  return args;
}

std::u16string QuoteCommandLineArgument(const std::u16string& argument) {
  std::u16string out = u"\"";
  std::size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // One backslash before a quote becomes three: two for itself, one for the quote.
      out.append(2 * backslashes + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out += c;
  }
  // Before the closing quote every backslash is doubled.
  out.append(2 * backslashes, u'\\');
  out += u'"';
  return out;
}

std::u16string QuoteCommandLineProgram(const std::u16string& program) {
  std::u16string out = u"\"";
  // A quote cannot be part of the first argument.
  for (char16_t c : program) out += c == u'"' ? u'_' : c;
  out += u'"';
  return out;
}
