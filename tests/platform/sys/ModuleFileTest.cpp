#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/base/LastError.h"
#include "platform/sys/ModuleFile.h"

namespace {

TEST(ModuleFileTest, TheRunningProgramsPathWholeOrCutToTheBuffer) {
  char expected[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", expected, sizeof expected - 1), 0);
  const std::string path = expected;

  char buffer[4096];
  const DWORD n = GetModuleFileName(nullptr, buffer, sizeof buffer);
  EXPECT_EQ(n, path.size());
  EXPECT_EQ(std::string(buffer), path);

  char small[8];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), path.substr(0, 7));
}

}  // namespace
