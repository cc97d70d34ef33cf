#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "platform/files/SharedFile.h"
#include "platform/files/StdioFile.h"
#include "support/ExceptionCause.h"
#include "support/FileCallCounter.h"

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellara-filesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Path(const char* name) const { return m_dir + "/" + name; }
  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string m_dir;
};

}  // namespace

TEST_F(FileTest, CreateWriteSeekRead) {
  std::string path = Path("a.bin");
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary);
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 5u);  // fewer at the end of the file
    EXPECT_STREQ(buf, "world");
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buf, 5), 5u);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.SeekToEnd(), 3u);
    EXPECT_STREQ(file.GetFileName(), "a.bin");
    EXPECT_STREQ(file.GetFileTitle(), "a");
    EXPECT_STREQ(file.GetFilePath(), path.c_str());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(Contents(path), "hel");
  {
    CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    keep.SeekToEnd();
    keep.Write("p", 1);
  }
  EXPECT_EQ(Contents(path), "help");
  { CFile truncate(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(Contents(path), "");
}

TEST_F(FileTest, FailuresCarryTheirCause) {
  std::string missing = Path("missing.v55");
  CFileException error;
  CFile file;
  EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_STREQ(error.m_strFileName, missing.c_str());
  EXPECT_EQ(FileCause([&] { CFile f(missing.c_str(), CFile::modeRead); }), CFileException::fileNotFound);
  EXPECT_EQ(FileCause([&] { CFile f(Path("no/such/dir").c_str(), CFile::modeCreate | CFile::modeWrite); }),
            CFileException::fileNotFound);
  EXPECT_EQ(FileCause([&] { CFile f(Path("x/y").c_str(), CFile::modeRead); }), CFileException::fileNotFound);
  EXPECT_EQ(FileCause([&] { CFile f(m_dir.c_str(), CFile::modeRead); }), CFileException::accessDenied);
  EXPECT_EQ(FileCause([&] { CFile::Remove(missing.c_str()); }), CFileException::fileNotFound);
  EXPECT_EQ(FileCause([&] { CFile::Remove(m_dir.c_str()); }), CFileException::accessDenied);

  std::string path = Path("b.bin");
  { CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite); f.Write("abc", 3); }
  CFile reading(path.c_str(), CFile::modeRead);
  EXPECT_EQ(FileCause([&] { reading.Write("x", 1); }), CFileException::accessDenied);
  EXPECT_EQ(FileCause([&] { reading.Seek(-10, CFile::current); }), CFileException::badSeek);
  EXPECT_EQ(reading.GetPosition(), 0u);
  CFileException bad;
  EXPECT_FALSE(CFile().Open(path.c_str(), 3, &bad));  // no such access mode
  EXPECT_EQ(bad.m_cause, CFileException::genericException);
  EXPECT_FALSE(CFile().Open("", CFile::modeRead, &bad));
  EXPECT_EQ(bad.m_cause, CFileException::badPath);
  // A regular file used as a folder.
  EXPECT_EQ(FileCause([&] { CFile f((path + "/inner").c_str(), CFile::modeRead); }), CFileException::badPath);
  if (CFileStatus full; CFile::GetStatus("/dev/full", full)) {
    CFile disk("/dev/full", CFile::modeWrite);
    EXPECT_EQ(FileCause([&] { disk.Write("x", 1); }), CFileException::diskFull);
  }
}

TEST_F(FileTest, SmallPiecesTakeASystemCallPerBuffer) {
  const std::string path = Path("pieces.bin");
  constexpr int kPieces = 20000;  // ten bytes each: 200,000 bytes, four buffers
  CFileCallCounter calls;
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    for (int i = 0; i < kPieces; ++i) file.Write("0123456789", 10);
    EXPECT_EQ(file.GetPosition(), 200000u);
    EXPECT_EQ(file.GetLength(), 200000u);
    EXPECT_EQ(calls.writes, 3);  // whole buffers only, so far
    // Read back in pieces, with a jump back inside what was read ahead.
    file.SeekToBegin();
    char piece[10];
    for (int i = 0; i < kPieces; ++i) ASSERT_EQ(file.Read(piece, 10), 10u);
    EXPECT_EQ(file.Read(piece, 10), 0u);
    EXPECT_EQ(file.Seek(-15, CFile::current), 199985u);
    EXPECT_EQ(file.Read(piece, 10), 10u);
    EXPECT_EQ(std::string(piece, 10), "5678901234");
    // Writing after reading writes where the reading stopped.
    file.Write("ab", 2);
    EXPECT_EQ(file.GetPosition(), 199997u);
    file.Close();
  }
  EXPECT_EQ(calls.writes, 5);
  EXPECT_EQ(calls.reads, 5);  // four buffers and the end
  // The position and the length are the file's own.
  EXPECT_EQ(calls.sizes, 0);
  EXPECT_EQ(calls.seeks, 0);
  const std::string contents = Contents(path);
  ASSERT_EQ(contents.size(), 200000u);
  EXPECT_EQ(contents.substr(199990), "01234ab789");
}

TEST_F(FileTest, AFailedBufferedWriteFailsTheCallThatWritesIt) {
  const std::string path = Path("full.bin");
  CFileCallCounter calls;
  calls.failWritesBelow = CFile::kBufferBytes;
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write("abc", 3);
    EXPECT_EQ(FileCause([&] { file.Close(); }), CFileException::diskFull);
    EXPECT_FALSE(file.IsOpen());
  }
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write("abc", 3);
    EXPECT_EQ(FileCause([&] { file.Flush(); }), CFileException::diskFull);
    // Reported once: the bytes are given up.
    file.Close();
  }
  EXPECT_EQ(Contents(path), "");
}

TEST_F(FileTest, StatusRenameRemove) {
  std::string path = Path("c.drs");
  { CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite); f.Write("12345", 5); }
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_STREQ(status.m_szFullName, path.c_str());
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  EXPECT_LE(std::abs(static_cast<long>(status.m_mtime.GetTime() - CTime::GetCurrentTime().GetTime())), 60);
  ASSERT_TRUE(CFile::GetStatus(m_dir.c_str(), status));
  EXPECT_NE(status.m_attribute & CFile::directory, 0);
  EXPECT_FALSE(CFile::GetStatus(Path("none").c_str(), status));

  std::string other = Path("d.drs");
  CFile::Rename(path.c_str(), other.c_str());
  EXPECT_FALSE(CFile::GetStatus(path.c_str(), status));
  { CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
  // As on Windows, renaming onto an existing file fails and leaves both alone.
  EXPECT_EQ(FileCause([&] { CFile::Rename(other.c_str(), path.c_str()); }), CFileException::accessDenied);
  EXPECT_EQ(Contents(other), "12345");
  CFile::Remove(other.c_str());
  EXPECT_FALSE(CFile::GetStatus(other.c_str(), status));
}

TEST(CMemFile, GrowsSeeksAndHandsOverItsBlock) {
  CMemFile file(16);
  file.Write("abc", 3);
  file.Seek(6, CFile::begin);  // past the end: the gap reads as zeros
  file.Write("z", 1);
  EXPECT_EQ(file.GetLength(), 7u);
  file.SeekToBegin();
  char buf[8] = {};
  EXPECT_EQ(file.Read(buf, 8), 7u);
  EXPECT_EQ(std::memcmp(buf, "abc\0\0\0z", 7), 0);
  std::string big(5000, 'q');
  file.Write(big.data(), static_cast<UINT>(big.size()));
  EXPECT_EQ(file.GetLength(), 5007u);
  EXPECT_TRUE(ThrowsClassLibrary<CFileException>([&] { file.Seek(-1, CFile::begin); }));
  EXPECT_EQ(file.GetPosition(), 5007u);
  file.SetLength(4);
  EXPECT_EQ(file.GetPosition(), 4u);

  ULONGLONG length = file.GetLength();
  BYTE* block = file.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::memcmp(block, "abc", 4), 0);
  EXPECT_EQ(file.GetLength(), 0u);

  // A caller's block without grow bytes is read as it is and cannot grow.
  CMemFile fixed(block, 4);
  EXPECT_EQ(fixed.GetLength(), 4u);
  EXPECT_EQ(fixed.Read(buf, 8), 4u);
  fixed.SeekToBegin();
  fixed.Write("X", 1);
  EXPECT_EQ(block[0], 'X');
  EXPECT_TRUE(ThrowsClassLibrary<CMemoryException>([&] { fixed.Write("12345", 5); }));
  // With grow bytes it starts empty and moves to a block of its own when it outgrows the caller's.
  fixed.Attach(block, 4, 64);
  EXPECT_EQ(fixed.GetLength(), 0u);
  fixed.Write("AB", 2);
  EXPECT_EQ(block[0], 'A');  // within the caller's block
  fixed.Write("CDEFGH", 6);
  EXPECT_EQ(block[2], 'c');  // the rest went to a block of its own, the caller's untouched
  fixed.SeekToBegin();
  EXPECT_EQ(fixed.Read(buf, 8), 8u);
  EXPECT_EQ(std::memcmp(buf, "ABCDEFGH", 8), 0);
  std::free(block);
}

TEST_F(FileTest, StdioTextModeWritesAndReadsCrLf) {
  std::string path = Path("Library.txt");
  {
    CStdioFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    out.WriteString("first\nsecond\n");
    out.WriteString("lone\rcr");
  }
  EXPECT_EQ(Contents(path), "first\r\nsecond\r\nlone\rcr");
  CStdioFile in(path.c_str(), CFile::modeRead | CFile::typeText);
  CString line;
  EXPECT_TRUE(in.ReadString(line));
  EXPECT_STREQ(line, "first");
  char buf[32];
  EXPECT_STREQ(in.ReadString(buf, sizeof buf), "second\n");
  EXPECT_TRUE(in.ReadString(line));
  EXPECT_STREQ(line, "lone\rcr");
  EXPECT_FALSE(in.ReadString(line));
  EXPECT_EQ(in.ReadString(buf, sizeof buf), nullptr);
  EXPECT_EQ(in.GetLength(), 22u);
  in.Close();

  CStdioFile binary(path.c_str(), CFile::modeRead | CFile::typeBinary);
  EXPECT_TRUE(binary.ReadString(line));
  EXPECT_STREQ(line, "first\r");
  // A stream opened by the caller is used as it is.
  FILE* stream = std::fopen(Path("raw.txt").c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  {
    CStdioFile wrapped(stream);
    wrapped.m_bCloseOnDelete = TRUE;
    wrapped.WriteString("a\nb");
  }
  EXPECT_EQ(Contents(Path("raw.txt")), "a\nb");
}

TEST(CSharedFile, DetachGivesAGlobalBlockOfTheFileLength) {
  CSharedFile file;
  std::string text(10000, 'k');
  file.Write(text.data(), static_cast<UINT>(text.size()));
  HGLOBAL h = file.Detach();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), text.size());
  const char* p = static_cast<const char*>(GlobalLock(h));
  EXPECT_EQ(std::string(p, text.size()), text);
  GlobalUnlock(h);

  CSharedFile reader;
  reader.SetHandle(h, FALSE);
  EXPECT_EQ(reader.GetLength(), text.size());
  char first[2] = {};
  EXPECT_EQ(reader.Read(first, 1), 1u);
  EXPECT_EQ(first[0], 'k');
  EXPECT_TRUE(ThrowsClassLibrary<CMemoryException>([&] {
    reader.SeekToEnd();
    reader.Write("x", 1);
  }));
  // The file owns the block until it is detached; closing frees it.
}

TEST(CSharedFile, CarriesAnArchiveThroughAGlobalBlock) {
  CSharedFile out;
  {
    CArchive ar(&out, CArchive::store);
    for (LONG i = 0; i < 3000; ++i) ar << i;
    ar << CString("end");
  }
  HGLOBAL h = out.Detach();
  EXPECT_EQ(GlobalSize(h), 12004u);
  CSharedFile in;
  in.SetHandle(h, FALSE);
  CArchive ar(&in, CArchive::load);
  LONG v = 0;
  for (LONG i = 0; i < 3000; ++i) {
    ar >> v;
    ASSERT_EQ(v, i);
  }
  CString s;
  ar >> s;
  EXPECT_STREQ(s, "end");
}
