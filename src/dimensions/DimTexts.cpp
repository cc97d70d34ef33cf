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

namespace {

// The value with the tolerances of the format, or the limits, each through its formatter:
// the value, a tolerance and a limit.
template <class Value, class Tolerance, class Limit>
DimTexts ComposeTexts(const DimFormat& format, Value value, Tolerance tolerance, Limit limit) {
  DimTexts texts;
  switch (format.tolerance) {
    case DimFormat::kToleranceOne:
      texts.value = value();
      texts.tolerance1 = PlusMinusSign() + tolerance(format.tolerance1);
      break;
    case DimFormat::kToleranceTwo:
      texts.value = value();
      texts.tolerance1 = CString("+") + tolerance(format.tolerance1);
      texts.tolerance2 = CString("-") + tolerance(format.tolerance2);
      break;
    case DimFormat::kToleranceLimits:
      texts.tolerance1 = limit(format.tolerance1);
      texts.tolerance2 = limit(-format.tolerance2);
      break;
    default: texts.value = value(); break;
  }
  return texts;
}

}  // namespace

DimTexts ComposeLengthTexts(const DimFormat& format, Fixed length, CShapeView* view) {
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  if (format.labelShown || !doc) return DimTexts{format.labelShown ? format.label : CString(), {}, {}};
  const CDimUnit& unit = doc->GetDimUnit();
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  if (format.roundOff > 0 && format.tolerance != DimFormat::kToleranceLimits) {
    LongRatio step;
    doc->GetGridStep(format.roundOff, step);
    view->RoundToStep(length, step);
  }
  const CMapper* mapper = view->GetMapper();
  // Tolerances are paper lengths: full size, whatever the layer's scale.
  const auto fullSize = [&](double tolerance) { return unit.FixedToValue({1, 1}, mapper->UnitsToFixed(tolerance)); };
  const double value = unit.FixedToValue(scale, length);
  return ComposeTexts(
      format, [&] { return unit.FormatValue(value, false); },
      [&](double tolerance) { return unit.FormatValue(fullSize(tolerance), true); },
      [&](double signedTolerance) {
        const double t = fullSize(signedTolerance < 0 ? -signedTolerance : signedTolerance);
        return unit.FormatValue(signedTolerance < 0 ? value - t : value + t, true);
      });
}

DimTexts ComposeAngleTexts(const DimFormat& format, Fixed angle, CShapeView* view) {
  CShapeDocument* doc = view ? view->GetShapeDocument() : nullptr;
  if (format.labelShown || !doc) return DimTexts{format.labelShown ? format.label : CString(), {}, {}};
  const CDimUnit& unit = doc->GetDimUnit();
  const double degrees = angle.Raw() / 65536.0;
  return ComposeTexts(
      format, [&] { return unit.FormatAngle(angle, false); },
      [&](double tolerance) { return unit.FormatAngle(ToleranceAngle(tolerance), false); },
      [&](double signedTolerance) { return unit.FormatAngle(ToleranceAngle(degrees + signedTolerance), false); });
}
