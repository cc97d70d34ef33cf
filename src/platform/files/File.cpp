#include "platform/files/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/FileNames.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

constexpr std::size_t kMaxIo = 0x40000000;  // one system call moves at most this much

int OpenFlagsToPosix(UINT nOpenFlags, bool* valid) {
  *valid = true;
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case CFile::modeRead: flags |= O_RDONLY; break;
    case CFile::modeWrite: flags |= O_WRONLY; break;
    case CFile::modeReadWrite: flags |= O_RDWR; break;
    default: *valid = false; break;
  }
  if (nOpenFlags & CFile::modeCreate) {
    flags |= O_CREAT;
    if (!(nOpenFlags & CFile::modeNoTruncate)) flags |= O_TRUNC;
  }
  return flags;
}

void FillStatus(const struct stat& st, const CString& fullName, CFileStatus& rStatus) {
  rStatus.m_ctime = CTime(st.st_ctime);
  rStatus.m_mtime = CTime(st.st_mtime);
  rStatus.m_atime = CTime(st.st_atime);
  rStatus.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  BYTE attribute = 0;
  if (S_ISDIR(st.st_mode)) attribute |= CFile::directory;
  if (!(st.st_mode & S_IWUSR)) attribute |= CFile::readOnly;
  CString name = fullName;
  int slash = name.ReverseFind('/');
  if (slash >= 0 && slash + 1 < name.GetLength() && name[slash + 1] == '.') attribute |= CFile::hidden;
  rStatus.m_attribute = attribute;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(fullName.GetLength()), sizeof rStatus.m_szFullName - 1);
  std::memcpy(rStatus.m_szFullName, fullName.GetString(), n);
  rStatus.m_szFullName[n] = '\0';
}

}  // namespace

CString AfxFullPath(LPCTSTR lpszFileIn) {
  if (!lpszFileIn || !*lpszFileIn) return CString();
  std::error_code ec;
  // The current folder is the file system's: the name is made whole in its bytes.
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(FileSystemName(lpszFileIn)), ec);
  if (ec) return CString(lpszFileIn);
  p = p.lexically_normal();
  std::string s = p.string();
  // A trailing separator left by normalising "dir/." is not part of the name.
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return ProgramFileName(s.data(), s.size());
}

BOOL AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn) {
  if (!lpszPathOut) return FALSE;
  lpszPathOut[0] = '\0';
  CString full = AfxFullPath(lpszFileIn);
  if (full.IsEmpty() || full.GetLength() >= MAX_PATH) return FALSE;
  std::memcpy(lpszPathOut, full.GetString(), static_cast<std::size_t>(full.GetLength()) + 1);
  return TRUE;
}

namespace {
CFileSystemCalls g_realCalls;
CFileSystemCalls* g_pCalls = &g_realCalls;
}  // namespace

std::int64_t CFileSystemCalls::Read(int fd, void* buffer, std::size_t count, std::int64_t offset) {
  return offset < 0 ? ::read(fd, buffer, count) : ::pread(fd, buffer, count, static_cast<off_t>(offset));
}
std::int64_t CFileSystemCalls::Write(int fd, const void* buffer, std::size_t count, std::int64_t offset) {
  return offset < 0 ? ::write(fd, buffer, count) : ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
}
std::int64_t CFileSystemCalls::Seek(int fd, std::int64_t offset, int whence) {
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}
std::int64_t CFileSystemCalls::Size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

void PlatformSetFileSystemCalls(CFileSystemCalls* calls) { g_pCalls = calls ? calls : &g_realCalls; }

CFile::CFile() = default;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::CFile(int fd) : m_bCloseOnDelete(TRUE), m_fd(fd) {}

CFile::~CFile() {
  if (IsOpen() && m_bCloseOnDelete) Abort();
}

void CFile::ResetBuffer() {
  m_nBufferUsed = 0;
  m_nBufferStart = m_nPosition = m_nLength = 0;
  m_bBufferWrites = m_bBuffered = m_bReadOnly = false;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (IsOpen()) Abort();
  auto fail = [&](int cause, int err) {
    if (pError) {
      pError->m_cause = cause;
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName ? lpszFileName : "";
    }
    return FALSE;
  };
  if (!lpszFileName || !*lpszFileName) return fail(CFileException::badPath, ENOENT);
  bool valid;
  int flags = OpenFlagsToPosix(nOpenFlags, &valid);
  if (!valid) return fail(CFileException::genericException, EINVAL);
  int fd = ::open(FileSystemName(lpszFileName).c_str(), flags, 0666);
  if (fd < 0) {
    int err = errno;
    return fail(CFileException::OsErrorToException(err), err);
  }
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(CFileException::accessDenied, EISDIR);
  }
  m_fd = fd;
  m_bCloseOnDelete = TRUE;
  m_strFileName = AfxFullPath(lpszFileName);
  ResetBuffer();
  m_bReadOnly = (nOpenFlags & 3) == modeRead;
  // Only a regular file keeps its length and position to itself; a device or pipe is asked.
  m_bBuffered = known && S_ISREG(st.st_mode);
  if (m_bBuffered) m_nLength = static_cast<LONGLONG>(st.st_size);
  return TRUE;
}

void CFile::ThrowErrno(int err) const {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

void CFile::WriteAt(const BYTE* p, std::size_t count, LONGLONG offset) const {
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t n = g_pCalls->Write(m_fd, p + done, std::min(count - done, kMaxIo), offset + static_cast<LONGLONG>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) ThrowErrno(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

void CFile::WriteBuffered() const {
  if (!m_bBufferWrites || m_nBufferUsed == 0) return;
  const UINT count = m_nBufferUsed;
  // Bytes that could not be written are given up: their failure is reported once, here.
  m_nBufferUsed = 0;
  WriteAt(m_pBuffer.get(), count, m_nBufferStart);
  m_nBufferStart += count;
}

int CFile::GetDescriptor() const {
  if (IsOpen() && m_bBuffered) {
    WriteBuffered();
    m_nBufferUsed = 0;
    if (g_pCalls->Seek(m_fd, m_nPosition, SEEK_SET) < 0) ThrowErrno(errno);
  }
  return m_fd;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  BYTE* p = static_cast<BYTE*>(lpBuf);
  std::size_t done = 0;
  if (!m_bBuffered) {
    while (done < nCount) {
      const std::int64_t n = g_pCalls->Read(m_fd, p + done, std::min<std::size_t>(nCount - done, kMaxIo), -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<UINT>(done);
  }
  if (m_bBufferWrites) {
    WriteBuffered();
    m_bBufferWrites = false;
  }
  while (done < nCount) {
    // What was read ahead, from the position on.
    if (m_nBufferUsed && m_nPosition >= m_nBufferStart && m_nPosition < m_nBufferStart + m_nBufferUsed) {
      const auto at = static_cast<std::size_t>(m_nPosition - m_nBufferStart);
      const std::size_t n = std::min<std::size_t>(m_nBufferUsed - at, nCount - done);
      std::memcpy(p + done, m_pBuffer.get() + at, n);
      done += n;
      m_nPosition += static_cast<LONGLONG>(n);
      continue;
    }
    const std::size_t left = nCount - done;
    // Big pieces go straight to the caller; small ones are read ahead a buffer at a time.
    const bool direct = left >= kBufferBytes / 2;
    if (!direct && !m_pBuffer) m_pBuffer.reset(new BYTE[kBufferBytes]);
    BYTE* into = direct ? p + done : m_pBuffer.get();
    const std::int64_t n = g_pCalls->Read(m_fd, into, direct ? std::min(left, kMaxIo) : std::size_t{kBufferBytes}, m_nPosition);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    if (direct) {
      done += static_cast<std::size_t>(n);
      m_nPosition += n;
    } else {
      m_nBufferStart = m_nPosition;
      m_nBufferUsed = static_cast<UINT>(n);
    }
  }
  return static_cast<UINT>(done);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  // Refused now rather than when the buffer would be written.
  if (m_bReadOnly) ThrowErrno(EBADF);
  const BYTE* p = static_cast<const BYTE*>(lpBuf);
  if (!m_bBuffered) {
    std::size_t done = 0;
    while (done < nCount) {
      const std::int64_t n = g_pCalls->Write(m_fd, p + done, std::min<std::size_t>(nCount - done, kMaxIo), -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno);
      }
      if (n == 0) ThrowErrno(ENOSPC);
      done += static_cast<std::size_t>(n);
    }
    return;
  }
  if (!m_bBufferWrites) {
    m_nBufferUsed = 0;  // what was read ahead
    m_bBufferWrites = true;
  }
  if (!m_pBuffer) m_pBuffer.reset(new BYTE[kBufferBytes]);
  const LONGLONG end = m_nPosition + nCount;
  const LONGLONG bufferEnd = m_nBufferStart + m_nBufferUsed;
  if (m_nBufferUsed && m_nPosition >= m_nBufferStart && m_nPosition < bufferEnd && end <= m_nBufferStart + kBufferBytes) {
    // Over bytes still waiting.
    std::memcpy(m_pBuffer.get() + (m_nPosition - m_nBufferStart), p, nCount);
    m_nBufferUsed = static_cast<UINT>(std::max(bufferEnd, end) - m_nBufferStart);
  } else if (m_nBufferUsed && end <= m_nBufferStart) {
    // A few bytes put back before the waiting ones (a count written once known, say) go at
    // once, and the buffer stays as it is.
    WriteAt(p, nCount, m_nPosition);
  } else {
    if (m_nPosition != bufferEnd) {
      WriteBuffered();
      m_nBufferStart = m_nPosition;
    }
    // The buffer is filled to the brim before it is written, so that every write but the
    // last moves a whole buffer.
    std::size_t left = nCount;
    while (left) {
      if (m_nBufferUsed == 0 && left >= kBufferBytes) {
        WriteAt(p, left, m_nBufferStart);
        m_nBufferStart += static_cast<LONGLONG>(left);
        break;
      }
      const std::size_t n = std::min<std::size_t>(kBufferBytes - m_nBufferUsed, left);
      std::memcpy(m_pBuffer.get() + m_nBufferUsed, p, n);
      m_nBufferUsed += static_cast<UINT>(n);
      p += n;
      left -= n;
      if (m_nBufferUsed == kBufferBytes) WriteBuffered();
    }
  }
  m_nPosition = end;
  if (end > m_nLength) m_nLength = end;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (nFrom != begin && nFrom != current && nFrom != end)
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  if (!m_bBuffered) {
    const std::int64_t pos = g_pCalls->Seek(m_fd, lOff, nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END);
    if (pos < 0) ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
  }
  const LONGLONG base = nFrom == begin ? 0 : nFrom == current ? m_nPosition : m_nLength;
  if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > INT64_MAX - lOff))
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  // Reads and writes name their offset, so moving costs nothing.
  m_nPosition = base + lOff;
  return static_cast<ULONGLONG>(m_nPosition);
}

ULONGLONG CFile::GetPosition() const {
  if (!m_bBuffered) {
    const std::int64_t pos = g_pCalls->Seek(m_fd, 0, SEEK_CUR);
    if (pos < 0) ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
  }
  return static_cast<ULONGLONG>(m_nPosition);
}

ULONGLONG CFile::GetLength() const {
  if (m_bBuffered) return static_cast<ULONGLONG>(m_nLength);
  const std::int64_t size = g_pCalls->Size(m_fd);
  if (size < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > static_cast<ULONGLONG>(INT64_MAX)) ThrowErrno(EINVAL);
  WriteBuffered();
  m_nBufferUsed = 0;
  if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
  m_nLength = static_cast<LONGLONG>(dwNewLen);
}

void CFile::Flush() {
  if (!IsOpen()) return;
  WriteBuffered();
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (!IsOpen()) return;
  int fd = m_fd;
  CString name = m_strFileName;
  // The last buffered bytes are part of the close: their failure is its failure, and the
  // descriptor goes either way.
  int err = 0;
  try {
    WriteBuffered();
  } catch (CFileException* e) {
    err = e->m_lOsError ? static_cast<int>(e->m_lOsError) : EIO;
    e->Delete();
  }
  m_fd = hFileNullValue;
  m_strFileName.Empty();
  ResetBuffer();
  if (::close(fd) != 0 && errno != EINTR && err == 0) err = errno;
  if (err) AfxThrowFileException(CFileException::OsErrorToException(err), err, name);
}

void CFile::Abort() {
  if (!IsOpen()) return;
  try {
    WriteBuffered();
  } catch (CException* e) {
    e->Delete();
  }
  ::close(m_fd);
  m_fd = hFileNullValue;
  m_strFileName.Empty();
  ResetBuffer();
}

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = AfxFullPath(lpszNewName); }

CString CFile::GetFileName() const {
  int slash = m_strFileName.ReverseFind('/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot <= 0 ? name : name.Left(dot);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  struct stat st;
  if (!IsOpen()) return FALSE;
  try {
    WriteBuffered();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  if (::fstat(m_fd, &st) != 0) return FALSE;
  FillStatus(st, m_strFileName, rStatus);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  if (!lpszFileName || !*lpszFileName) return FALSE;
  struct stat st;
  if (::stat(FileSystemName(lpszFileName).c_str(), &st) != 0) return FALSE;
  FillStatus(st, AfxFullPath(lpszFileName), rStatus);
  return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!lpszOldName || !lpszNewName) AfxThrowFileException(CFileException::badPath, ENOENT, lpszOldName);
  const std::string from = FileSystemName(lpszOldName), to = FileSystemName(lpszNewName);
  // As on Windows, an existing file of the new name is not replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
      err = EEXIST;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
      return;
    } else {
      err = errno;
    }
  }
  int cause = err == EEXIST ? CFileException::accessDenied : CFileException::OsErrorToException(err);
  AfxThrowFileException(cause, err, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!lpszFileName || !*lpszFileName) AfxThrowFileException(CFileException::badPath, ENOENT, lpszFileName);
  if (::unlink(FileSystemName(lpszFileName).c_str()) != 0) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, lpszFileName);
  }
}

UINT CFile::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax) {
  if (ppBufStart) *ppBufStart = nullptr;
  if (ppBufMax) *ppBufMax = nullptr;
  return 0;
}
