#pragma once
// The texts a dimension shows: its value with the tolerances of its format, or its label.
// Length dimensions format at the active layer's scale, tolerances at full size; angular
// dimensions format degrees.

#include "geometry/Fixed.h"
#include "platform/base/String.h"

struct DimFormat;
class CShapeView;

struct DimTexts {
  CString value;
  CString tolerance1;
  CString tolerance2;
};

// The plus-minus sign of the program code page.
CString PlusMinusSign();

// A measured length: the label when the format shows it; otherwise the value rounded to the
// format's grid choice (not for limits) and formatted at the active layer's scale, with the
// tolerances at full size, or the two limits at the layer's scale. Empty texts without a
// document.
DimTexts ComposeLengthTexts(const DimFormat& format, Fixed length, CShapeView* view);

// A measured angle in degrees: the label, or the angle with its tolerances (degrees) or its
// two limits, in the document's angle format.
DimTexts ComposeAngleTexts(const DimFormat& format, Fixed angle, CShapeView* view);
