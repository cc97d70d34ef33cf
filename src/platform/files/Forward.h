#pragma once
// The file classes, for headers that only point at them or pass them by reference.

class CArchive;
class CFile;
struct CFileStatus;
class CMemFile;
class CSharedFile;
class CStdioFile;
