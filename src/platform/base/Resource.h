#pragma once
// The program's built-in resources: string tables in English (1033) and Japanese (1041),
// bitmaps, icons and cursors. The interface language chooses which table answers.

#include <functional>
#include <vector>

#include "platform/base/WinTypes.h"

constexpr LANGID LANG_ENGLISH_US = 1033;
constexpr LANGID LANG_JAPANESE_JP = 1041;

// The language the string table answers in (1033 unless set).
LANGID AfxGetUILanguage();
void AfxSetUILanguage(LANGID language);

// Registers a string of a table; later registrations of the same id replace earlier ones.
void AfxRegisterString(LANGID language, UINT id, const char* text);
// The text of a string id in the interface language, falling back to English; null if absent.
const char* AfxFindString(UINT id);
// The same, with the language of the table that answered (its texts' code page: 932 for
// Japanese, 1252 for English).
const char* AfxFindString(UINT id, LANGID* answered);

// ---------------------------------------------------------------------------------------------
// Binary resources: bitmaps, icons, cursors and the program's own typed blobs ("XML", "IMAGE",
// "PNG", "GRAD"...), found by type and name as on Windows. A name or type is either an integer
// made by MAKEINTRESOURCE or a string, compared without regard to ASCII case.

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_HTML MAKEINTRESOURCE(23)

constexpr LANGID LANG_NEUTRAL = 0;

struct HRSRC__ {
  int unused;
};
using HRSRC = HRSRC__*;

// Makes the bytes of a resource the first time they are asked for.
using AfxResourceGenerator = std::function<std::vector<BYTE>()>;

// Registers a resource; a later registration of the same type, name and language replaces it.
// A resource of a language other than LANG_NEUTRAL answers when that language is the interface
// language; otherwise English, then the neutral one, answers.
void AfxRegisterResource(LPCTSTR type, LPCTSTR name, const void* data, DWORD size, LANGID language = LANG_NEUTRAL);
void AfxRegisterResource(LPCTSTR type, LPCTSTR name, AfxResourceGenerator generator,
                         LANGID language = LANG_NEUTRAL);

// Bitmaps (RT_BITMAP) hold a packed DIB: the BITMAPINFOHEADER, the colour table, the bits. The
// bytes of a whole ".bmp" file are accepted too; its 14-byte file header is dropped.
void AfxRegisterBitmap(UINT id, const void* data, DWORD size);
void AfxRegisterBitmap(UINT id, AfxResourceGenerator generator);
// Icons (RT_ICON) and cursors (RT_CURSOR) hold an image the interface layer decodes (a packed
// DIB, 32 bits with alpha, or PNG bytes); a cursor also carries its hot spot.
void AfxRegisterIcon(UINT id, AfxResourceGenerator generator);
void AfxRegisterCursor(UINT id, AfxResourceGenerator generator, POINT hotSpot);
// The hot spot of a cursor resource ((0, 0) for other resources); false for a bad handle.
BOOL AfxGetResourceHotSpot(HRSRC hResInfo, POINT* pHotSpot);

// The module handle that stands for the program's resources; the module arguments below are
// accepted and ignored.
HINSTANCE AfxGetResourceHandle();

HRSRC FindResource(HMODULE hModule, LPCTSTR lpName, LPCTSTR lpType);
HRSRC FindResourceEx(HMODULE hModule, LPCTSTR lpType, LPCTSTR lpName, LANGID wLanguage);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
// The first byte of a loaded resource; it stays valid for the life of the program.
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resource handles need no freeing; kept for callers written that way.
inline BOOL FreeResource(HGLOBAL) { return FALSE; }
