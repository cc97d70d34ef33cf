/*
 * Wraps a POSIX file descriptor in the CFile interface, turning open modes, seek origins and errno
 * values into their system-call and exception counterparts. Open fills the descriptor and the full
 * path that the other methods share; Close and Abort clear both. Names go through FileSystemName
 * before they reach the system, and AfxFullPath brings the absolute form back through
 * ProgramFileName. Open and GetStatus report failure by return value, while reading, writing,
 * seeking and resizing throw with the stored path attached.
 */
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

// Clears *valid when the low two bits match none of the three access modes, so Open can refuse
// before touching the file system. Truncation applies only together with modeCreate: modeCreate
// alone gives O_CREAT and O_TRUNC, while adding modeNoTruncate keeps existing contents.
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
  // Hidden follows the Unix convention of a leading dot in the last component: for "/a/.rc" the
  // slash is at 2 and the character at 3 is a dot.
  if (slash >= 0 && slash + 1 < name.GetLength() && name[slash + 1] == '.') attribute |= CFile::hidden;
  rStatus.m_attribute = attribute;
  // A path longer than the fixed array is cut, leaving one place for the terminator.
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
  // Normalising works on the text alone, so "a/link/../b" becomes "a/b" even if link is a symbolic
  // link.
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
  // The length excludes the terminator, so the longest path accepted is MAX_PATH - 1 characters.
  // On failure the caller's buffer holds an empty string.
  if (full.IsEmpty() || full.GetLength() >= MAX_PATH) return FALSE;
  std::memcpy(lpszPathOut, full.GetString(), static_cast<std::size_t>(full.GetLength()) + 1);
  return TRUE;
}

CFile::CFile() = default;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::CFile(int fd) : m_bCloseOnDelete(TRUE), m_fd(fd) {}

CFile::~CFile() {
  // Abort ignores errors from close, whereas Close may throw, which must not happen in a
  // destructor.
  if (IsOpen() && m_bCloseOnDelete) Abort();
}

// Closes whatever file the object held first, so a failed Open leaves the object closed rather
// than on its former file. pError may be null, in which case only FALSE tells of the failure.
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
    // Saved at once because later calls may overwrite errno.
    int err = errno;
    return fail(CFileException::OsErrorToException(err), err);
  }
  struct stat st;
  // The system lets a directory be opened for reading, so it has to be recognised and turned down
  // here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(CFileException::accessDenied, EISDIR);
  }
  // Members are set only after every check has passed, so no failure path leaves a half-open
  // object.
  m_fd = fd;
  m_bCloseOnDelete = TRUE;
  m_strFileName = AfxFullPath(lpszFileName);
  return TRUE;
}

void CFile::ThrowErrno(int err) const {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

// Repeats short reads until nCount bytes have arrived or the file ends, so a smaller result means
// end of file. An error after some bytes were read throws, and the partial count is lost.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  BYTE* p = static_cast<BYTE*>(lpBuf);
  std::size_t done = 0;
  while (done < nCount) {
    ssize_t n = ::read(m_fd, p + done, std::min<std::size_t>(nCount - done, kMaxIo));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<UINT>(done);
}

// Returns only once all nCount bytes are handed over. If it throws midway, the bytes already
// written stay in the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  const BYTE* p = static_cast<const BYTE*>(lpBuf);
  std::size_t done = 0;
  while (done < nCount) {
    ssize_t n = ::write(m_fd, p + done, std::min<std::size_t>(nCount - done, kMaxIo));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // Without this a write that makes no progress would loop forever.
    if (n == 0) ThrowErrno(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  if (whence < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  // Seeking past the end is allowed and does not itself lengthen the file.
  off_t pos = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
  if (pos < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  // A move of zero bytes from the current place yields the position without changing it.
  off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // off_t is signed, so a larger value would turn negative in the cast below.
  if (dwNewLen > static_cast<ULONGLONG>(INT64_MAX)) ThrowErrno(EINVAL);
  if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (!IsOpen()) return;
  // EINVAL and EROFS mean the descriptor, such as a pipe, does not support syncing, so they don't
  // count as failures.
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (!IsOpen()) return;
  int fd = m_fd;
  CString name = m_strFileName;
  // Cleared before closing, so that even if the exception is thrown the object counts as closed
  // and the destructor won't close the same number again. The local copy of the name serves the
  // exception.
  m_fd = hFileNullValue;
  m_strFileName.Empty();
  if (::close(fd) != 0 && errno != EINTR) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, name);
  }
}

void CFile::Abort() {
  if (!IsOpen()) return;
  ::close(m_fd);
  m_fd = hFileNullValue;
  m_strFileName.Empty();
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
  // A dot at index 0 starts a name rather than an extension: ".rc" stays whole, while "a.tar.gz"
  // gives "a.tar".
  return dot <= 0 ? name : name.Left(dot);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  struct stat st;
  if (!IsOpen() || ::fstat(m_fd, &st) != 0) return FALSE;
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
  // These errors can mean that the file system or kernel lacks the no-replace flag, so the
  // existence test is done by hand before a plain rename.
  if (err == EINVAL || err == ENOSYS) {
    struct stat st;
    // lstat looks at the name itself, so even a dangling symbolic link counts as existing.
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

// Offers no internal buffer: whatever is requested, the pointers come back null and the size zero.
UINT CFile::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax) {
  if (ppBufStart) *ppBufStart = nullptr;
  if (ppBufMax) *ppBufMax = nullptr;
  return 0;
}
