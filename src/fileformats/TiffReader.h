#pragma once
// The TIFF reader: baseline images (bilevel, grey, palette and RGB; uncompressed, modified
// Huffman, LZW with or without horizontal differencing, PackBits) into bottom-up DIB sections
// with a 256-entry colour table.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CFile;

// Why a file gave no image.
enum TiffError : int {
  kTiffReadFailed = -1,          // a read or seek failed, or a value or strip lies outside the file
  kTiffOk = 0,
  kTiffBadFormat = 1,            // byte order, version, no image directory
  kTiffNoMemory = 2,             // the bitmap or its row buffer
  kTiffLockFailed = 3,
  kTiffNoWidth = 4,
  kTiffNoLength = 5,
  kTiffNoStripOffsets = 6,
  kTiffBadSamplesPerPixel = 7,
  kTiffBadCompression = 8,
  kTiffBadPhotometric = 9,
  kTiffBadPredictor = 10,
  kTiffBadPlanarConfiguration = 11,
  kTiffBadBitsPerSample = 12,
  kTiffBadStripCount = 13,
  kTiffBadWidth = 16,            // 0, or more than 16 bits hold
  kTiffBadLength = 17,
  kTiffPredictorBits = 18,
  kTiffBadByteCountCount = 23,
  kTiffNoStripByteCounts = 24,
  kTiffNoRowsPerStrip = 29,      // RowsPerStrip 0
  kTiffPackBitsRow = 33,
  kTiffBadCcittCode = 34,
  kTiffCcittRunTooLong = 35,
  kTiffDecoderNoMemory = 1001,   // the decoder's strip buffers
  kTiffDecoderLockFailed = 1002,
  kTiffBadLzwCode = 2001,
  kTiffNoLzwClear = 2002,
};

// The first image of the file that decodes. On TRUE the section is the caller's and width and
// height are its size in pixels; on FALSE the bitmap is null and *pError says why.
BOOL ReadTiffToDib(LPCTSTR lpszPathName, HBITMAP& hBitmap, int& width, int& height, int* pError = nullptr);
// The same from an open file, read from its start; the file stays open.
BOOL ReadTiffToDib(CFile& file, HBITMAP& hBitmap, int& width, int& height, int* pError = nullptr);

// Whether a file extension (with its dot) names a TIFF file: ".tif" or ".tiff", in any case.
bool IsTiffExtension(LPCTSTR extension);
