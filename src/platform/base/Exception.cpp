#include "platform/base/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxLength, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  CString text = Describe();
  if (!buffer || maxLength == 0) return FALSE;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), maxLength - 1);
  std::memcpy(buffer, text.GetString(), n);
  buffer[n] = '\0';
  return text.IsEmpty() ? FALSE : TRUE;
}

CString CFileException::Describe() const {
  static const char* const kTexts[] = {
      "No error occurred.", "An unspecified error occurred.", "The file could not be found.",
      "All or part of the path is invalid.", "Too many files are open.", "Access to the file was denied.",
      "The file is invalid.", "The current directory cannot be removed.", "The directory is full.",
      "The file pointer could not be set.", "A hardware I/O error occurred.", "A sharing violation occurred.",
      "A locking violation occurred.", "The disk is full.", "The end of the file was reached."};
  CString text = (m_cause >= 0 && m_cause <= endOfFile) ? kTexts[m_cause] : kTexts[genericException];
  if (!m_strFileName.IsEmpty()) text = CString(m_strFileName) + ": " + text;
  return text;
}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EBADF: return accessDenied;
    case EISDIR: return accessDenied;
    case ENOSPC: case EDQUOT: return diskFull;
    case ESPIPE: case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY: case ETXTBSY: return sharingViolation;
    default: return genericException;
  }
}

CString CArchiveException::Describe() const {
  static const char* const kTexts[] = {
      "No error occurred.", "An unspecified error occurred.", "The archive is being read and cannot be written.",
      "The end of the file was reached unexpectedly.", "The archive is being written and cannot be read.",
      "The file has a bad format.", "The file contains an unexpected object.",
      "The file contains an object with an unsupported version."};
  CString text = (m_cause >= 0 && m_cause <= badSchema) ? kTexts[m_cause] : kTexts[genericException];
  if (!m_strFileName.IsEmpty()) text = CString(m_strFileName) + ": " + text;
  return text;
}

void AfxThrowMemoryException() { throw new CMemoryException(); }
void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw new CNotSupportedException(); }
void AfxThrowResourceException() { throw new CResourceException(); }
void AfxThrowUserException() { throw new CUserException(); }
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, LPCTSTR fileName) { throw new CArchiveException(cause, fileName); }
