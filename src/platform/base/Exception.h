#pragma once
// The class library's exceptions. They are thrown by pointer, as in the class library
// (`throw new CArchiveException(...)`), and the catcher calls Delete().

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  void Delete() { delete this; }
  // Writes a readable description; false when there is none.
  virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const;
  virtual CString Describe() const { return CString("Unknown exception"); }
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CString Describe() const override { return CString("Out of memory."); }
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CString Describe() const override { return CString("Invalid argument."); }
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CString Describe() const override { return CString("Operation not supported."); }
};

// A drawing object or other system resource could not be made.
class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CString Describe() const override { return CString("A required resource was unavailable."); }
};

// Thrown after the user was already told of a problem; catchers show nothing more.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CString Describe() const override { return CString(); }
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
    invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
    lockViolation, diskFull, endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  CString Describe() const override;
  // Maps an errno value to a cause.
  static int OsErrorToException(LONG osError);
  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema
  };
  explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr)
      : m_cause(cause), m_strFileName(fileName) {}
  CString Describe() const override;
  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);
