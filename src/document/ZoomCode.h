#pragma once
// The zoom of a drawing window as documents and files keep it: one 16-bit code for a
// power-of-two exponent or a free factor.
//
// A pure exponent is kept as itself (its low 16 bits). A factor f is kept as
// L = round(1024 x log2 f), a 16-bit two's-complement value, with its low 15 bits rotated
// five to the left; a negative L sets bit 15 and inverts bits 5-14. Decoding turns the code
// back into a factor and takes the exponent from it; a factor that is an exact power of two
// becomes that exponent again.

#include "platform/base/WinTypes.h"

struct ZoomState {
  int exponent = 0;
  double factor = 0;  // 0: the exponent applies
};

WORD EncodeZoomCode(int exponent, double factor);
ZoomState DecodeZoomCode(WORD code);
// 2 to the power L / 1024 of the code alone.
double ZoomCodeToFactor(WORD code);
// The factor when it is not 0, else 2 to the power of the exponent.
double GetZoomFactor(int exponent, double factor);
// The exponent of a factor (its bit length at 1024 times the factor, less 11) and the factor
// itself, or 0 when it is exactly 2 to that exponent. Exact for factors below 64.
ZoomState SplitZoomFactor(double factor);
