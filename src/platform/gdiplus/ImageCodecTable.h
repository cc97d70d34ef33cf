#pragma once
// The encoders behind GetImageEncoders, for the image writer.

#include "platform/gdiplus/Stream.h"

namespace Gdiplus {

struct CodecEntry {
  CLSID clsid;
  const char* qtFormat;
  const char16_t* name;
  const char16_t* description;
  const char16_t* extensions;
  const char16_t* mime;
};

// Null for an identifier that is no installed encoder.
const CodecEntry* FindEncoder(const CLSID& clsid);

}  // namespace Gdiplus
