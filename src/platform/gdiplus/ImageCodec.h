#pragma once
// Image encoders, found by MIME type, and the parameters handed to them.

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Stream.h"

namespace Gdiplus {

class ImageCodecInfo {
 public:
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

enum ImageCodecFlags {
  ImageCodecFlagsEncoder = 0x00000001,
  ImageCodecFlagsDecoder = 0x00000002,
  ImageCodecFlagsSupportBitmap = 0x00000004,
  ImageCodecFlagsBuiltin = 0x00010000,
};

enum EncoderParameterValueType {
  EncoderParameterValueTypeByte = 1,
  EncoderParameterValueTypeASCII = 2,
  EncoderParameterValueTypeShort = 3,
  EncoderParameterValueTypeLong = 4,
  EncoderParameterValueTypeRational = 5,
  EncoderParameterValueTypeLongRange = 6,
  EncoderParameterValueTypeUndefined = 7,
  EncoderParameterValueTypeRationalRange = 8,
};

class EncoderParameter {
 public:
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;
  void* Value;
};

class EncoderParameters {
 public:
  UINT Count;
  EncoderParameter Parameter[1];
};

// The JPEG quality, one Long from 0 to 100.
extern const GUID EncoderQuality;

// The number of encoders and the bytes needed for their table, strings included.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
// Fills a buffer of the size given by GetImageEncodersSize: the table, then its strings.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

}  // namespace Gdiplus
