#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/MemoryStatus.h"
#include "platform/sys/ShellCommandLine.h"
#include "platform/sys/SingleInstance.h"
#include "support/TestEnvironment.h"

namespace {

std::vector<BYTE> TextBytes(const std::u16string& text) {
  std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(text.data()),
                          reinterpret_cast<const BYTE*>(text.data()) + text.size() * 2);
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

TEST(CommandLine, QuotedArgumentsSplitBackAsTheyWere) {
  struct Case {
    const char* name;
    std::u16string argument;
  };
  const Case cases[] = {
      {"plain", u"/plans/a.v55"},
      {"spaces", u"/my plans/first floor.v55"},
      {"quote inside", u"/plans/the \"best\".v55"},
      {"backslashes before a quote", u"/a\\\\\"b"},
      {"trailing backslashes", u"/plans\\\\"},
      {"backslashes alone", u"a\\b\\\\c"},
      {"empty", u""},
      {"tab", u"a\tb"},
  };
  std::u16string line = QuoteCommandLineProgram(u"/usr/bin/vellara app");
  for (const Case& c : cases) line += u" " + QuoteCommandLineArgument(c.argument);
  const std::vector<std::u16string> args = CommandLineToArgvW(line.c_str());
  ASSERT_EQ(args.size(), std::size(cases) + 1);
  EXPECT_EQ(args[0], u"/usr/bin/vellara app");
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(args[i + 1], cases[i].argument) << cases[i].name;
}

TEST(CommandLine, SplitsAsTheSystemDoes) {
  // The program's path knows no escapes; two quotes inside quotes give one.
  const auto args = CommandLineToArgvW(u"\"C:\\prog\\\" x  a\\\\\\\"b \"c d\"e \"x\"\"y\" \\\\\\\\\"z\"");
  const std::vector<std::u16string> expected = {u"C:\\prog\\", u"x", u"a\\\"b", u"c de", u"x\"y", u"\\\\z"};
  EXPECT_EQ(args, expected);
  EXPECT_TRUE(CommandLineToArgvW(u"").empty());
}

TEST(CopyDataPayload, ReadsOnlyWholeTerminatedText) {
  const std::vector<BYTE> text = TextBytes(u"prog a");
  const std::vector<BYTE> good = MakeCopyDataPayload(1000, text.data(), static_cast<DWORD>(text.size()));
  CopyDataPayload payload;
  ASSERT_TRUE(ReadCopyDataPayload(good.data(), good.size(), payload));
  EXPECT_EQ(payload.dwData, 1000u);
  EXPECT_EQ(payload.data, text);

  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<BYTE> unterminated = good;
  unterminated[unterminated.size() - 2] = 'x';
  std::vector<BYTE> odd = MakeCopyDataPayload(1000, text.data(), 3);
  std::vector<BYTE> longer = good;
  longer.push_back(0);
  std::vector<BYTE> shorter(good.begin(), good.end() - 2);
  std::vector<BYTE> big(kMaxCopyDataBytes + 2, 0);
  const Case bad[] = {
      {"unterminated", unterminated},
      {"odd count", odd},
      {"bytes past the count", longer},
      {"bytes missing", shorter},
      {"head only", std::vector<BYTE>(good.begin(), good.begin() + 8)},
      {"shorter than the head", std::vector<BYTE>(good.begin(), good.begin() + 7)},
      {"over one MiB", MakeCopyDataPayload(1000, big.data(), static_cast<DWORD>(big.size()))},
  };
  for (const Case& c : bad) EXPECT_FALSE(ReadCopyDataPayload(c.bytes.data(), c.bytes.size(), payload)) << c.name;
}

TEST(MemoryStatus, TakesAvailableAndTotalMemory) {
  MEMORYSTATUS status;
  ParseMemInfo("MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    4000000 kB\nSwapTotal: 10 kB\n",
               &status);
  EXPECT_EQ(status.dwTotalVirtual, 16000000ull * 1024);
  EXPECT_EQ(status.dwAvailVirtual, 4000000ull * 1024);
  EXPECT_EQ(status.dwMemoryLoad, 75u);
  GlobalMemoryStatus(&status);
  EXPECT_GT(status.dwTotalVirtual, 0u);
  EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::string(TestConfigFolder()) + "/runtime-single";
    ::mkdir(m_folder.c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    m_oldRuntime = old ? old : "";
    m_hadRuntime = old != nullptr;
    setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
  }
  void TearDown() override {
    if (m_hadRuntime) setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
  std::string m_folder, m_oldRuntime;
  bool m_hadRuntime = false;
};

TEST_F(SingleInstanceTest, LaterStartHandsOverItsPayloadAndGetsTheAnswer) {
  CSingleInstance first;
  ASSERT_FALSE(first.AnotherInstanceRuns("Probe"));
  ASSERT_TRUE(first.Listen());
  EXPECT_EQ(CSingleInstance::SocketPathFor("Probe").rfind(m_folder, 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(CSingleInstance::SocketPathFor("Probe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "only the user may connect";

  CopyDataPayload received;
  first.SetHandler([&](const CopyDataPayload& payload) {
    received = payload;
    return LRESULT{1};
  });
  const std::vector<BYTE> text = TextBytes(u"\"/bin/prog\" \"/plans/a.v55\"");
  const std::vector<BYTE> payload = MakeCopyDataPayload(1000, text.data(), static_cast<DWORD>(text.size()));
  std::atomic<bool> done{false};
  bool forwarded = false;
  LRESULT answer = 0;
  std::thread later([&] {
    CSingleInstance second;
    if (second.AnotherInstanceRuns("Probe")) forwarded = second.Forward(payload, &answer);
    done = true;
  });
  QElapsedTimer waited;
  waited.start();
  while (!done && waited.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Should the answer never come, the sender's wait ends with the connection.
  if (!done) first.Release();
  later.join();
  EXPECT_TRUE(forwarded);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(received.dwData, 1000u);
  EXPECT_EQ(received.data, text);

  first.Release();
  EXPECT_NE(::access(CSingleInstance::SocketPathFor("Probe").c_str(), F_OK), 0) << "the socket goes with the instance";
}

TEST_F(SingleInstanceTest, DeadSocketIsTakenOver) {
  const std::string path = CSingleInstance::SocketPathFor("Crashed");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::unlink(path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // the file stays, nobody listens

  CSingleInstance start;
  EXPECT_FALSE(start.AnotherInstanceRuns("Crashed"));
  EXPECT_TRUE(start.Listen());
  EXPECT_TRUE(start.IsListening());
}

}  // namespace
