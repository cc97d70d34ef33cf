/*
 * Carries a document's unit settings into a formatter and converts lengths both ways at the active
 * layer's scale. The scale is read from the document on each call, but the formatter's settings
 * are renewed only by ApplyDocumentUnits, so call it after they change.
 */
#include "dimensions/UnitsDocument.h"

void ApplyDocumentUnits(CDimUnit& unit, const CUnitsDocument& doc) {
  unit.m_scaleIndex = doc.GetActiveLayerScaleIndex();
  unit.Set(doc.GetUnitCode(), doc.GetHideMetricUnits(), doc.GetLengthPlaces(),
           doc.GetResolution(), doc.GetAngularUnits(), doc.GetAnglePlaces());
}

CString FormatDocumentLength(const CDimUnit& unit, const CUnitsDocument& doc, Fixed length,
                             bool noUnits) {
  LongRatio scale;
  doc.GetActiveLayerScale(scale);
  return unit.FormatValue(unit.FixedToValue(scale, length), noUnits);
}

bool ParseDocumentLength(const CDimUnit& unit, const CUnitsDocument& doc, LPCTSTR text,
                         Fixed& length) {
  double value = 0;
  if (!unit.ParseLength(text, value)) return false;
  LongRatio scale;
  doc.GetActiveLayerScale(scale);
  length = unit.ValueToFixed(scale, value);
  return true;
}
