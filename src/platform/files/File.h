#pragma once
// CFile: a binary file over a POSIX descriptor, with the class library's open modes. Failures
// throw CFileException with the cause and the errno value; Open reports them instead.
//
// Small reads and writes of a regular file go through a buffer of kBufferBytes, so that records
// written or read one by one cost a system call per buffer rather than per record. Written
// bytes wait in it until it is full or a read, SetLength, Flush, Close or GetDescriptor needs
// them written; that call reports their failure. The position and the length (learnt once,
// when the file is opened) are the file's own, so asking them or seeking costs no system call.
// Devices, pipes and descriptors taken over are read and written directly.

#include <cstdint>
#include <memory>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/base/Time.h"

struct CFileStatus {
  CTime m_ctime;  // the status-change time (Linux keeps no creation time)
  CTime m_mtime;
  CTime m_atime;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;       // CFile::Attribute bits
  char m_szFullName[4096] = {};  // the absolute path
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08,
                          directory = 0x10, archive = 0x20 };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };
  // GetBufferPtr commands: files that keep their contents in memory let an archive work on
  // that memory directly.
  enum BufferCommand : UINT { bufferRead, bufferWrite, bufferCommit, bufferCheck };
  enum BufferFlags : UINT { bufferDirect = 0x01, bufferBlocking = 0x02 };

  static constexpr int hFileNullValue = -1;

  CFile();
  // Opens the file or throws CFileException.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Takes over an open descriptor; it is closed with the object.
  explicit CFile(int fd);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Share modes have no meaning on Linux and are accepted as given. Opening a folder fails
  // with accessDenied. False on failure, with the cause in *pError when given.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Bytes read: fewer than asked only at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  // The new position; a position before the start throws badSeek.
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors; safe on a closed file.
  virtual void Abort();

  virtual CString GetFileName() const;   // the name with its extension, without the folder
  virtual CString GetFileTitle() const;  // the name without its extension
  virtual CString GetFilePath() const;   // as opened, made absolute
  virtual void SetFilePath(LPCTSTR lpszNewName);

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  // Throw CFileException on failure. Rename does not replace an existing file.
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  // Memory files answer with their buffer (see CMemFile); other files answer 0.
  virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                            void** ppBufMax = nullptr);

  BOOL IsOpen() const { return m_fd != hFileNullValue; }
  // The descriptor, with every buffered write written and nothing read ahead: its offset is
  // the file's position.
  int GetDescriptor() const;

  BOOL m_bCloseOnDelete = FALSE;

  static constexpr UINT kBufferBytes = 0x10000;

 protected:
  [[noreturn]] void ThrowErrno(int err) const;
  int m_fd = hFileNullValue;
  CString m_strFileName;

 private:
  // Writes what waits in the buffer; the buffer is empty afterwards, whether or not it throws.
  void WriteBuffered() const;
  void WriteAt(const BYTE* p, std::size_t count, LONGLONG offset) const;
  void ResetBuffer();

  // Reads and writes of a regular file name their offset: the position is the file's own.
  mutable std::unique_ptr<BYTE[]> m_pBuffer;
  mutable UINT m_nBufferUsed = 0;        // bytes written and waiting, or read ahead
  mutable LONGLONG m_nBufferStart = 0;   // the offset of the buffer's first byte
  mutable bool m_bBufferWrites = false;  // the buffer holds writes, not bytes read ahead
  LONGLONG m_nPosition = 0;
  LONGLONG m_nLength = 0;
  bool m_bBuffered = false;  // a regular file opened here
  bool m_bReadOnly = false;
};

// The system calls of files, for tests to count or to fail; the real ones unless replaced.
class CFileSystemCalls {
 public:
  virtual ~CFileSystemCalls() = default;
  // At the offset, or at the descriptor's own offset when it is negative.
  virtual std::int64_t Read(int fd, void* buffer, std::size_t count, std::int64_t offset);
  virtual std::int64_t Write(int fd, const void* buffer, std::size_t count, std::int64_t offset);
  virtual std::int64_t Seek(int fd, std::int64_t offset, int whence);
  // The file's size, or -1 with errno set.
  virtual std::int64_t Size(int fd);
};
// Null puts the real calls back.
void PlatformSetFileSystemCalls(CFileSystemCalls* calls);

// The absolute, lexically normal form of a path (symbolic links are not resolved).
CString AfxFullPath(LPCTSTR lpszFileIn);
// The same into a buffer of MAX_PATH characters; false (with the buffer empty) when the full
// path does not fit or the name is empty.
BOOL AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn);
