#pragma once
// Counts the system calls files make while it lives, and can make writes fail as a full disk.

#include <cerrno>

#include "platform/files/File.h"

class CFileCallCounter : public CFileSystemCalls {
 public:
  CFileCallCounter() { PlatformSetFileSystemCalls(this); }
  ~CFileCallCounter() override { PlatformSetFileSystemCalls(nullptr); }
  CFileCallCounter(const CFileCallCounter&) = delete;
  CFileCallCounter& operator=(const CFileCallCounter&) = delete;

  std::int64_t Read(int fd, void* buffer, std::size_t count, std::int64_t offset) override {
    ++reads;
    return CFileSystemCalls::Read(fd, buffer, count, offset);
  }
  std::int64_t Write(int fd, const void* buffer, std::size_t count, std::int64_t offset) override {
    ++writes;
    if (count < failWritesBelow) {
      errno = ENOSPC;
      return -1;
    }
    return CFileSystemCalls::Write(fd, buffer, count, offset);
  }
  std::int64_t Seek(int fd, std::int64_t offset, int whence) override {
    ++seeks;
    return CFileSystemCalls::Seek(fd, offset, whence);
  }
  std::int64_t Size(int fd) override {
    ++sizes;
    return CFileSystemCalls::Size(fd);
  }

  int reads = 0, writes = 0, seeks = 0, sizes = 0;
  // Writes of fewer bytes fail with a full disk: the last, partly filled buffer of a file.
  std::size_t failWritesBelow = 0;
};
