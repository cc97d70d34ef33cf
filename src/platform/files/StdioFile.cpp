#include "platform/files/StdioFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream) {
  if (pOpenStream) m_fd = ::fileno(pOpenStream);
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile() {
  if (m_pStream && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_pStream) Abort();
  // The descriptor is opened with CFile's rules; the stream only buffers it.
  if (!CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError)) return FALSE;
  const char* mode = (nOpenFlags & 3) == modeRead ? "rb" : (nOpenFlags & 3) == modeWrite ? "wb" : "r+b";
  FILE* stream = ::fdopen(m_fd, mode);
  if (!stream) {
    int err = errno;
    CFile::Abort();
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(err);
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_pStream = stream;
  m_bText = !(nOpenFlags & typeBinary);
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

void CStdioFile::ThrowStreamError() const {
  int err = errno ? errno : EIO;
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

int CStdioFile::GetChar() {
  int c = std::fgetc(m_pStream);
  if (c == EOF && std::ferror(m_pStream)) ThrowStreamError();
  if (m_bText && c == '\r') {
    int next = std::fgetc(m_pStream);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, m_pStream);
  }
  return c;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf || !m_pStream) AfxThrowInvalidArgException();
  if (!m_bText) {
    std::size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    if (n < nCount && std::ferror(m_pStream)) ThrowStreamError();
    return static_cast<UINT>(n);
  }
  char* p = static_cast<char*>(lpBuf);
  UINT n = 0;
  for (int c; n < nCount && (c = GetChar()) != EOF;) p[n++] = static_cast<char>(c);
  return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf || !m_pStream) AfxThrowInvalidArgException();
  const char* p = static_cast<const char*>(lpBuf);
  if (!m_bText) {
    if (std::fwrite(p, 1, nCount, m_pStream) != nCount) ThrowStreamError();
    return;
  }
  const char* end = p + nCount;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    std::size_t run = static_cast<std::size_t>((nl ? nl : end) - p);
    if (run && std::fwrite(p, 1, run, m_pStream) != run) ThrowStreamError();
    if (!nl) break;
    if (std::fwrite("\r\n", 1, 2, m_pStream) != 2) ThrowStreamError();
    p = nl + 1;
  }
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  if (!m_pStream) AfxThrowInvalidArgException();
  std::string line;
  int c = GetChar();
  if (c == EOF) return FALSE;
  for (; c != EOF && c != '\n'; c = GetChar()) line += static_cast<char>(c);
  rString = CString(std::move(line));
  return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0 || !m_pStream) AfxThrowInvalidArgException();
  UINT n = 0;
  int c = EOF;
  while (n + 1 < nMax && (c = GetChar()) != EOF) {
    lpsz[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return n == 0 && c == EOF ? nullptr : lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  if (whence < 0 || !m_pStream) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
  }
  return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const {
  off_t pos = m_pStream ? ::ftello(m_pStream) : -1;
  if (pos < 0) ThrowErrno(m_pStream ? errno : EBADF);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::GetLength() const {
  if (!m_pStream) ThrowErrno(EBADF);
  if (std::fflush(m_pStream) != 0) ThrowErrno(errno);
  return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  if (!m_pStream) ThrowErrno(EBADF);
  if (std::fflush(m_pStream) != 0) ThrowErrno(errno);
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  if (m_pStream && std::fflush(m_pStream) != 0) ThrowStreamError();
}

void CStdioFile::Close() {
  if (!m_pStream) return;
  FILE* stream = m_pStream;
  CString name = m_strFileName;
  m_pStream = nullptr;
  m_fd = hFileNullValue;
  m_strFileName.Empty();
  if (std::fclose(stream) != 0) {
    int err = errno ? errno : EIO;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, name);
  }
}

void CStdioFile::Abort() {
  if (!m_pStream) return;
  std::fclose(m_pStream);
  m_pStream = nullptr;
  m_fd = hFileNullValue;
  m_strFileName.Empty();
}
