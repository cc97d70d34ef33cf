#pragma once
// The logic of the two dimension standard dialogs, without their windows: the ten numbers of
// a standard with their ranges and decimals, its name and unit, and "Revert To Standard" of
// the dialog that edits the document's standard.
//
// Lengths run from 0 to 4 inches with four decimals, or from 0 to 100 millimetres with two
// decimals (one in the dialog of a selected dimension's standard); the two percentages run
// from 25 to 200 in whole numbers. Checking "Revert To Standard" keeps what the fields hold
// and puts in the defaults of the standard's unit; unchecking it brings the kept values back.

#include "dimensions/DimStandard.h"
#include "platform/base/String.h"

class CDimStandardModel {
 public:
  // The numbers in the order of their controls (IDC_STD_WITNESS_EXTENSION on).
  static constexpr int kFields = 10;

  struct Field {
    int id;
    double value;  // as the field shows it
    double minimum;
    double maximum;
    int decimals;  // 0: a whole number
  };

  struct Controls {
    Field fields[kFields] = {};
    CString standardName;  // "ANSI" or "Metric"
    CString unitsName;     // "Inches" or "Millimeters"
    int revert = 0;        // BST_UNCHECKED or BST_CHECKED
    int fills = 0;         // the fields take their numbers again after each fill
  };

  // `ownDefaults`: the dialog of the document's standard (two millimetre decimals and "Revert
  // To Standard"); otherwise that of a selected dimension's standard.
  CDimStandardModel(const DimStandard& standard, bool ownDefaults);
  // The controls from the working standard (done first by the constructor).
  void Fill();
  // controls.revert holds the box's new state.
  void RevertClicked();
  // Takes the controls and gives the standard.
  void Ok(DimStandard& standard);

  bool HasRevert() const { return m_ownDefaults; }
  const DimStandard& WorkingStandard() const { return m_working; }

  Controls controls;

 private:
  void Read();

  bool m_ownDefaults;
  DimStandard m_working;
  DimStandard m_saved;
};
