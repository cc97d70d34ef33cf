#pragma once
// The dimension standard as far as text layout reads it: tolerance texts are drawn at this
// percentage of the value text's height. The whole record comes with the dimensions.

#include "platform/base/WinTypes.h"

struct DimStandard {
  LONG toleranceTextScale = 100;
};
