#pragma once
// The base library's classes, for headers that only point at them or pass them by reference.

class CObject;
struct CRuntimeClass;
class CString;
class CStringW;
class CPoint;
class CSize;
class CRect;
class CTime;

class CException;
class CArchiveException;
class CFileException;
class CInvalidArgException;
class CMemoryException;
class CNotSupportedException;
class CResourceException;
class CUserException;
