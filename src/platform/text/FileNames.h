#pragma once
// File names between the file system and the program. Linux holds a name as bytes, UTF-8 by
// convention; the program holds it in its code page, as every string. A character the code
// page lacks (Japanese under 1252, "ß" under 932, an emoji under both) and a byte that is no
// UTF-8 travel in the program's string as an escape: a byte the code page gives no character
// (0x81 in 1252, 0x80 in 932) and six hex digits of the character, a stray byte b as
// 0xDC00 + b. The escape has no '/', '.' or lead byte, so the name's folder, title and
// extension are found as before; every conversion from the program code page turns it back
// into its character, so captions, lists and messages show the name as it is; and the name
// reaches the file system byte for byte.

#include <cstddef>
#include <string>

#include "platform/base/String.h"

// A name as the file system gives it, in the program's form (up to its first zero).
CString ProgramFileName(const char* fileSystemName);
CString ProgramFileName(const char* bytes, std::size_t length);
// A name as wide text (Qt's, another instance's command line), in the program's form; an
// unpaired surrogate 0xDC80-0xDCFF stands for a stray byte.
CString ProgramFileNameFromWide(const char16_t* wide, std::size_t length);
// The bytes the file system holds for a name of the program.
std::string FileSystemName(LPCTSTR programFileName);
