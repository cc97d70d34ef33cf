#pragma once
// The envelope of the binary drawing files (".kvd", Kestova's format 6, and ".v55", the
// program's own format 55): the fixed header, the 28-byte trailer behind the resource block,
// and the encodings of the document's settings in the header.
//
// The header is built little-endian at the offsets of its format and then converted in place
// by SwapKvdDocHeader, a fixed map of byte groups over its first 506 bytes that is its own
// inverse; reading converts the bytes read the same way and takes the fields little-endian.
// ".v55" places its fields from offset 162 on 8 to 14 bytes later than ".kvd" but passes
// through the same map, so its later fields lie in whatever order the map's groups give at
// those positions, and its bytes 506-519 stay little-endian. Files of both kinds exist in
// that form.

#include <cstddef>

#include "fileformats/MacRecords.h"
#include "platform/base/WinTypes.h"

constexpr int kKvdHeaderBytes = 506;
constexpr int kV55HeaderBytes = 520;
constexpr int KvdHeaderBytes(MacFormat format) { return format == MacFormat::v55 ? kV55HeaderBytes : kKvdHeaderBytes; }
constexpr WORD kKvdHeaderMagic = 0x3230;
constexpr WORD kKvdFormatVersion = 6;
constexpr WORD kV55FormatVersion = 55;
constexpr int kFieldNameBlockBytes = 128;
constexpr int kFieldNameSlotBytes = 32;

// The map over bytes 0-505 of a header; its own inverse.
void SwapKvdDocHeader(BYTE* header);

// The classic print record at header offsets 8-127: the fields the program writes.
struct KvdPrintRecord {
  static constexpr WORD kDevicePortrait = 871;
  static constexpr WORD kDeviceLandscape = 869;
  SHORT verticalResolution = 72;
  SHORT horizontalResolution = 72;
  SHORT page[4] = {};   // top, left, bottom, right in points
  SHORT paper[4] = {};  // the same
  WORD device = kDevicePortrait;
  SHORT pageHeight120 = 1320;  // 1/120 inch
  SHORT pageWidth120 = 1020;
  BYTE feed = 2;
};

// Every field of the header in machine order. The embedded attribute records are kept in the
// machine-order forms the conversion context makes and reads (MacRecords.h).
struct KvdHeader {
  DWORD tag = 0;  // "KVDC" or "KPAD" as ResourceType gives it
  WORD magic = kKvdHeaderMagic;
  WORD version = kKvdFormatVersion;
  KvdPrintRecord print;
  WORD zoomCode = 0;
  SHORT scrollV = 0;  // the first view's scroll origin
  SHORT scrollH = 0;
  SHORT pagesDown = 1;
  SHORT pagesAcross = 1;
  WORD unitCode = 0;
  SHORT places = 0;
  WORD angularUnits = 0;  // EncodeAngularUnits
  SHORT anglePlaces = 0;
  SHORT resolution = 72;  // written in both halves of its field
  SHORT defaultScale = 0;  // as stored (FileScaleIndex)
  SHORT four = 4;
  LONG customNumerator = 1;  // ".v55" only
  LONG customDenominator = 1;
  BYTE dimStandards[2][MacDimStandard::kBytes] = {};  // English, metric
  BYTE dimFormats[2][3][MacDimFormat::kBytes] = {};   // linear, radial, angular
  LONG originX = 0;  // 16.16
  LONG originY = 0;
  BYTE fill[MacFillRecord::kV55Bytes] = {};
  BYTE pen[MacPenRecord::kV55Bytes] = {};
  BYTE text[MacTextParams::kBytes] = {};
  BYTE parallel[MacParallelRecord::Size(MacFormat::v55)] = {};
  BYTE gridShown = 1;
  BYTE hideText = 0;
  BYTE rulersShown = 0;
  SHORT prevScrollX = 0;
  SHORT prevScrollY = 0;
  BYTE snapToObject = 0;
  BYTE standardRulers = 0;
  BYTE hidePageBreaks = 0;
  WORD printFlags = 0;
  WORD angleSnapSteps = 0;  // its high and low bytes lie apart
  BYTE prevZoomCode = 0;    // the low 8 bits of the code
  LONG filletRadius = 0;    // 16.16
  BYTE filletMode = 2;      // 2 minus the trim mode
  BYTE filletTrim = 0;
  LONG chamferFirst = 0;
  LONG chamferSecond = 0;
  BYTE chamferMode = 2;

  enum : WORD { printOrderAcrossFirst = 0x01, printRegistrationMarks = 0x02, printLastPageFirst = 0x04 };

  // The header's bytes as the file holds them: KvdHeaderBytes(format) of them.
  void Store(BYTE* out, MacFormat format) const;
  // From the bytes as the file holds them (KvdHeaderBytes(format) of them).
  static KvdHeader Load(const BYTE* in, MacFormat format);
};

// Where a field at a ".kvd" offset lies in the header of the format.
int KvdHeaderOffset(int kvdOffset, MacFormat format);

// ---- the trailer

struct ResourceTrailer {
  static constexpr int kBytes = 28;
  DWORD fromBlock = 0;  // block size + 28: the block's distance from the end of the file
  DWORD blockSize = 0;
  DWORD rsrc = 0;
  DWORD version = 0;
  DWORD length = 0;
  DWORD rbal = 0;
  DWORD rrn = 0;

  static ResourceTrailer ForBlock(DWORD blockSize);
  void Store(BYTE* out) const;  // big-endian
  static ResourceTrailer Load(const BYTE* in);
  // The four tags and the version word.
  bool HasTags() const;
};

// ---- encodings of the document's settings

// u (0, 1, 2, or minus the user units per circle) as u x 256, or 1024 - u when negative.
WORD EncodeAngularUnits(LONG units);
// A code below 1025: its high byte as a signed byte; else 1024 - code.
LONG DecodeAngularUnits(WORD code);
// The Macintosh metric scale table has an entry more after entry 20.
SHORT FileScaleIndex(LONG index, bool english);
LONG DocumentScaleIndex(SHORT stored, bool english);
// The print record's device word of an orientation (2 landscape) and back (0, or bit 1 of
// the low byte: portrait).
WORD OrientationDeviceWord(SHORT orientation);
SHORT OrientationFromDeviceWord(WORD device);
// Points to tenths of a millimetre, rounded to the nearest.
SHORT PointsToTenthsMm(int points);
// The previous zoom byte sign-extended to a zoom code.
inline WORD PreviousZoomCode(BYTE stored) { return static_cast<WORD>(static_cast<SHORT>(static_cast<signed char>(stored))); }
// Trim modes 0-2 are stored as 2 minus the mode.
inline BYTE StoredTrimMode(int mode) { return static_cast<BYTE>(2 - mode); }
// A byte above 2 is read as mode 0.
inline int TrimModeFromStored(BYTE stored) { return stored > 2 ? 0 : 2 - static_cast<int>(stored); }
