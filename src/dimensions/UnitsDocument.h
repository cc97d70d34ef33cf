#pragma once
// What the unit system needs of a document: its scale-and-units settings, the scale of its
// active layer and that scale's grid choices. The document implements it; helpers below keep
// a formatter in step with it and do the usual round trip of a length field.

#include "dimensions/DimUnit.h"

class CStringArray;

class CUnitsDocument {
 public:
  virtual ~CUnitsDocument() = default;

  virtual SHORT GetUnitCode() const = 0;
  virtual bool GetHideMetricUnits() const = 0;
  virtual SHORT GetLengthPlaces() const = 0;
  virtual int GetResolution() const = 0;
  virtual SHORT GetAngularUnits() const = 0;
  virtual SHORT GetAnglePlaces() const = 0;
  // The active layer's scale index, or the document's default one without an active layer.
  virtual int GetActiveLayerScaleIndex() const = 0;
  virtual void GetActiveLayerScale(LongRatio& scale) const = 0;
  // Appends the labels of the active layer's grid choices in index order (choice 1 first);
  // false when its scale has none.
  virtual bool GetGridChoices(CStringArray& labels) const = 0;
};

// Applies the document's settings and active layer scale index to a formatter.
void ApplyDocumentUnits(CDimUnit& unit, const CUnitsDocument& doc);

// A document length as the user reads it, at the active layer's scale.
CString FormatDocumentLength(const CDimUnit& unit, const CUnitsDocument& doc, Fixed length,
                             bool noUnits);

// Reads a typed length back into a document length at the active layer's scale; on failure
// the length is left as it was.
bool ParseDocumentLength(const CDimUnit& unit, const CUnitsDocument& doc, LPCTSTR text,
                         Fixed& length);
