#pragma once
// The file classes and the collections, for headers that only point at them or pass them by
// reference.

class CArchive;
class CFile;
struct CFileStatus;
class CMemFile;
class CSharedFile;
class CStdioFile;

class CByteArray;
class CDWordArray;
class CObArray;
class CObList;
class CPtrArray;
class CPtrList;
class CStringArray;
class CStringList;
class CUIntArray;
class CWordArray;
