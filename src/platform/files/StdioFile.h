#pragma once
// CStdioFile: a file over a C stream. Opened by name without typeBinary it is a text file as
// on Windows: "\n" is written as CR LF and CR LF reads back as "\n". A stream handed in is
// used as it is, without translation.

#include <cstdio>

#include "platform/files/File.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile();
  // Uses a stream opened by the caller; it is closed with the object only when
  // m_bCloseOnDelete is set.
  explicit CStdioFile(FILE* pOpenStream);
  // Opens the file or throws CFileException.
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

  // The next line without its end; false at the end of the file with nothing read.
  BOOL ReadString(CString& rString);
  // Up to nMax - 1 characters of the next line, its "\n" included; null at the end of the file.
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  void WriteString(LPCTSTR lpsz);

  FILE* m_pStream = nullptr;

 private:
  int GetChar();
  [[noreturn]] void ThrowStreamError() const;
  bool m_bText = false;
};
