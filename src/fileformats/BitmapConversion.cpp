/*
 * Passes bitmaps to the one installed converter, held in a pointer that this code never deletes.
 */
#include "fileformats/BitmapConversion.h"

namespace {

CBitmapConversion* g_pConversion = nullptr;

}  // namespace

HBITMAP ConvertBitmapTo32Bpp(HBITMAP bitmap) {
  return g_pConversion && bitmap ? g_pConversion->ConvertBitmapTo32Bpp(bitmap) : nullptr;
}

void SetBitmapConversion(CBitmapConversion* conversion) { g_pConversion = conversion; }
