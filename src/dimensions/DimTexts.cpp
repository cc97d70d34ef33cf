#include "dimensions/DimTexts.h"

#include "dimensions/DimFormat.h"
#include "dimensions/DimUnit.h"
#include "geometry/Mapper.h"
#include "platform/base/CodePage.h"
#include "shapes/ShapeView.h"

namespace {

constexpr UINT kJapaneseCodePage = 932;

// A tolerance in degrees as a Fixed angle.
Fixed ToleranceAngle(double degrees) { return Fixed::FromRawDoubleTrunc(degrees * 65536.0 + 0.5); }

}  // namespace

CString PlusMinusSign() { return GetACP() == kJapaneseCodePage ? CString("\x81\x7D") : CString("\xB1"); }

DimTexts ComposeLengthTexts(const DimFormat& format, Fixed length, CShapeView* view) {
  DimTexts texts;
  if (format.labelShown) {
    texts.value = format.label;
    return texts;
  }
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  if (!doc) return texts;
  const CDimUnit& unit = doc->GetDimUnit();
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  if (format.roundOff > 0 && format.tolerance != DimFormat::kToleranceLimits) {
    LongRatio step;
    doc->GetGridStep(format.roundOff, step);
    view->RoundToStep(length, step);
  }
  const CMapper* mapper = view->GetMapper();
  const LongRatio fullSize{1, 1};
  const double t1 = unit.FixedToValue(fullSize, mapper->UnitsToFixed(format.tolerance1));
  const double t2 = unit.FixedToValue(fullSize, mapper->UnitsToFixed(format.tolerance2));
  const double value = unit.FixedToValue(scale, length);
  switch (format.tolerance) {
    case DimFormat::kToleranceOne:
      texts.value = unit.FormatValue(value, false);
      texts.tolerance1 = PlusMinusSign() + unit.FormatValue(t1, true);
      break;
    case DimFormat::kToleranceTwo:
      texts.value = unit.FormatValue(value, false);
      texts.tolerance1 = CString("+") + unit.FormatValue(t1, true);
      texts.tolerance2 = CString("-") + unit.FormatValue(t2, true);
      break;
    case DimFormat::kToleranceLimits:
      // The tolerances are paper lengths: they bound the scaled value at full size.
      texts.tolerance1 = unit.FormatValue(value + t1, true);
      texts.tolerance2 = unit.FormatValue(value - t2, true);
      break;
    default: texts.value = unit.FormatValue(value, false); break;
  }
  return texts;
}

DimTexts ComposeAngleTexts(const DimFormat& format, Fixed angle, CShapeView* view) {
  DimTexts texts;
  if (format.labelShown) {
    texts.value = format.label;
    return texts;
  }
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  if (!doc) return texts;
  const CDimUnit& unit = doc->GetDimUnit();
  const Fixed t1 = ToleranceAngle(format.tolerance1), t2 = ToleranceAngle(format.tolerance2);
  switch (format.tolerance) {
    case DimFormat::kToleranceOne:
      texts.value = unit.FormatAngle(angle, false);
      texts.tolerance1 = PlusMinusSign() + unit.FormatAngle(t1, false);
      break;
    case DimFormat::kToleranceTwo:
      texts.value = unit.FormatAngle(angle, false);
      texts.tolerance1 = CString("+") + unit.FormatAngle(t1, false);
      texts.tolerance2 = CString("-") + unit.FormatAngle(t2, false);
      break;
    case DimFormat::kToleranceLimits: {
      const double degrees = angle.Raw() / 65536.0;
      texts.tolerance1 = unit.FormatAngle(ToleranceAngle(format.tolerance1 + degrees), false);
      texts.tolerance2 = unit.FormatAngle(ToleranceAngle(degrees - format.tolerance2), false);
      break;
    }
    default: texts.value = unit.FormatAngle(angle, false); break;
  }
  return texts;
}
