#pragma once
// A printer's settings as the Windows layout keeps them, so that drawings store and exchange
// them byte for byte: DEVMODEA (156 bytes at spec version 0x401) and DEVNAMES (driver, device
// and output names after four offsets), both held in global memory blocks.
//
// Blocks come from files: every reader here checks sizes, offsets, string ends and codes
// against the block before using them, and a block that fails counts as no printer.

#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/print/Forward.h"

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;
constexpr WORD DM_SPECVERSION = 0x0401;

// The printer form of the structure (the display fields are kept as they are).
struct DEVMODEA {
  BYTE dmDeviceName[CCHDEVICENAME];  // 0
  WORD dmSpecVersion;                // 32
  WORD dmDriverVersion;              // 34
  WORD dmSize;                       // 36: bytes of this part
  WORD dmDriverExtra;                // 38: the driver's own bytes that follow it
  DWORD dmFields;                    // 40: which fields below are set (DM_)
  short dmOrientation;               // 44
  short dmPaperSize;                 // 46: DMPAPER_, 0 for the length and width below
  short dmPaperLength;               // 48: tenths of a millimetre
  short dmPaperWidth;                // 50
  short dmScale;                     // 52: percent
  short dmCopies;                    // 54
  short dmDefaultSource;             // 56: DMBIN_
  short dmPrintQuality;              // 58: dots per inch, or a DMRES_ code
  short dmColor;                     // 60
  short dmDuplex;                    // 62
  short dmYResolution;               // 64
  short dmTTOption;                  // 66
  short dmCollate;                   // 68
  BYTE dmFormName[CCHFORMNAME];      // 70
  WORD dmLogPixels;                  // 102
  DWORD dmBitsPerPel;                // 104
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;             // 152
};
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA keeps the Windows layout");
using DEVMODE = DEVMODEA;
using LPDEVMODE = DEVMODEA*;

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_TABLOID = 3;
constexpr short DMPAPER_LEDGER = 4;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_EXECUTIVE = 7;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12;
constexpr short DMPAPER_B5 = 13;
constexpr short DMPAPER_ENV_10 = 20;
constexpr short DMPAPER_ENV_DL = 27;
constexpr short DMPAPER_ENV_C5 = 28;
constexpr short DMPAPER_ENV_B5 = 34;
constexpr short DMPAPER_USER = 256;

constexpr short DMBIN_UPPER = 1;
constexpr short DMBIN_LOWER = 2;
constexpr short DMBIN_MANUAL = 4;
constexpr short DMBIN_AUTO = 7;

constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;

constexpr short DMTT_BITMAP = 1;
constexpr short DMTT_DOWNLOAD = 2;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

struct DEVNAMES {
  WORD wDriverOffset;  // in characters from the block's start
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;
constexpr WORD DN_DEFAULTPRN = 0x0001;

// The limits a stored DEVMODE's fields must keep.
constexpr int kMaxPrintResolution = 4800;
constexpr int kMaxPrintScale = 1000;
constexpr int kMaxPrintCopies = 9999;

// A DEVMODE's bytes checked: the block holds the part and the driver's bytes it announces,
// the part is long enough for the fields used here, and each set field is in range
// (orientation 1 or 2, scale 1-1000, copies 1-9999, resolutions up to 4800 dots per inch,
// positive paper sizes). Fields past the part's size count as not set.
bool PlatformCheckDevMode(const void* bytes, size_t size);
// The structure of a checked block (fields past its part zero, their bits cleared), and all
// its bytes, driver's included, when asked. False for a bad or missing block.
bool PlatformReadDevMode(HGLOBAL block, DEVMODEA* devMode, std::vector<BYTE>* bytes = nullptr);
// The same for bytes in memory whose length is known.
bool PlatformReadDevMode(const void* bytes, size_t size, DEVMODEA* devMode);

struct PlatformDevNames {
  CString driver;
  CString device;
  CString output;
  bool isDefault = false;
};
// The names of a checked DEVNAMES block: each offset inside the block, after the header,
// each string ended within it. False for a bad or missing block.
bool PlatformReadDevNames(HGLOBAL block, PlatformDevNames* names);
HGLOBAL PlatformMakeDevNames(LPCSTR driver, LPCSTR device, LPCSTR output, bool isDefault);
// A moveable block holding the 156 bytes of the structure (no driver's bytes).
HGLOBAL PlatformMakeDevMode(const DEVMODEA& devMode);
// A moveable block of the same size and bytes; null for a missing block.
HGLOBAL PlatformCopyGlobal(HGLOBAL block);
// A structure's fixed strings, at most their length and ended by the first zero.
CString PlatformDevModeString(const BYTE* field, int length);
void PlatformSetDevModeString(BYTE* field, int length, LPCSTR text);
