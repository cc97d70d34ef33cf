#pragma once
// The logic of the two dimension format dialogs, without their windows: the states of their
// controls, how a format fills them and is read back, which controls are enabled, and what a
// change of one control does to the others. The dialogs move these states into their
// controls and back (DimFormatDlg.h).
//
// - The type decides the enabling: no witness lines for radial dimensions, no text display
//   and no leader for angular ones, the radius or diameter symbol only for radial ones; the
//   tolerances of angular formats show one decimal, the others four, beside "°" or the
//   standard's "in" or "mm".
// - "Tol. 1:" is enabled from tolerance "One" up, "Tol. 2:" from "Two"; the round-off of a
//   selected dimension only below "Limits" and not for angular ones.
// - A leader and a text display other than "Horizontal" exclude each other: choosing one
//   resets the other.
// - A list shows nothing selected for a value it has no entry for (a round-off beyond the
//   document's grid choices, a bad value from a file), and that field keeps its value.

#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"

class CUnitsDocument;

// The controls of a format dialog. Checks are BST_UNCHECKED or BST_CHECKED; a list holds the
// index of its selection or -1.
struct DimFormatControls {
  int type = -1;  // "Dimension Type:" of the tool defaults
  int textDisplay = -1;
  int leader = -1;
  int symbol = -1;
  int tolerance = -1;
  int roundOff = -1;
  int textCentred = 0;
  int textFramed = 0;
  int witnessLines = 0;
  int arrowsInside = 0;
  int labelShown = 0;
  int revert = 0;  // "Revert To Standard" of the tool defaults
  double tolerance1 = 0;
  double tolerance2 = 0;
  int tolerancePlaces = 4;
  CString label;
  CString typeText;  // the type of a selected dimension
  CString unitText;  // beside both tolerances
  std::vector<CString> roundOffChoices;  // "None", then the grid choices

  bool textDisplayEnabled = true;
  bool leaderEnabled = true;
  bool symbolEnabled = true;
  bool witnessLinesEnabled = true;
  bool tolerance1Enabled = true;
  bool tolerance2Enabled = true;
  bool roundOffEnabled = true;
  bool revertEnabled = true;

  // Counts the fills: the fields take their numbers again only after one, never while the
  // user is typing in them.
  int fills = 0;
};

// The texts of a choice list: `count` strings from `firstId` on.
std::vector<CString> LoadChoiceTexts(UINT firstId, int count);
// The labels of the document's grid choices for its active layer; none without a document.
std::vector<CString> GridChoicesOf(const CUnitsDocument* document);

class CDimFormatModel {
 public:
  // The number of entries of the lists that hold a format's choices.
  static constexpr int kTypes = 3;
  static constexpr int kTextDisplays = 4;
  static constexpr int kLeaders = 3;
  static constexpr int kSymbols = 3;
  static constexpr int kTolerances = 4;

  DimFormatControls controls;

 protected:
  CDimFormatModel() = default;
  ~CDimFormatModel() = default;
  // The format's values, the decimals and unit text of its tolerances and the enabling, for a
  // dimension of that type (its type field is not looked at).
  void Fill(const DimFormat& format, SHORT type, bool metric);
  // The controls into the format; a list without a selection leaves its field.
  void Read(DimFormat& format) const;
  // After `id` changed: the leader and text display rule.
  void ApplyExclusion(int id);
  void UpdateEnabling(const DimFormat& format, SHORT type);
};

// "Dimension Format" for the tool defaults: the three formats of the document (linear, radial,
// angular), one shown at a time. After every fill and every change the shown format is
// compared with the defaults of its type: "Revert To Standard" is checked and disabled when
// they are equal, else unchecked and enabled; checking it resets the format to the defaults.
class CToolDimFormatModel : public CDimFormatModel {
 public:
  // A type index outside the three shows the linear format.
  CToolDimFormatModel(bool metric, int typeIndex, const DimFormat formats[kTypes]);
  // The controls from the shown format (done first by the constructor).
  void Fill();
  // The user changed a control other than the type and the revert box.
  void ControlChanged(int id);
  // controls.type holds the new type: the shown format keeps what the controls hold.
  void TypeChanged();
  // controls.revert holds the box's new state.
  void RevertClicked();
  // Takes the controls and gives the three formats.
  void Ok(DimFormat formats[kTypes]);

  int CurrentType() const { return m_type; }
  const DimFormat& Format(int type) const { return m_formats[type]; }

 private:
  void CheckRevert();

  bool m_metric;
  int m_type;
  DimFormat m_formats[kTypes];
  DimFormat m_saved;
};

// "Dimension Format" of a selected dimension: its format and standard, the standard edited by a
// dialog of its own ("Standards..."). OK gives the mask of the fields that changed
// (DimFormat::CompareMask), with 0x8000 when the standard changed.
class CEditDimFormatModel : public CDimFormatModel {
 public:
  static constexpr int kStandardChanged = 0x8000;

  // `gridChoices`: the labels of the active layer's grid choices, in index order.
  CEditDimFormatModel(const DimFormat& format, const DimStandard& standard,
                      const std::vector<CString>& gridChoices);
  // The controls from the working format (done first by the constructor).
  void Fill();
  void ControlChanged(int id);
  // The working standard, for "Standards..."; StandardChanged after it was edited.
  DimStandard& WorkingStandard() { return m_standard; }
  void StandardChanged();
  // Takes the controls; the records get the working copies; the change mask.
  int Ok(DimFormat& format, DimStandard& standard);

  const DimFormat& WorkingFormat() const { return m_format; }

 private:
  bool Metric() const { return m_standard.standard != DimStandard::kInches; }

  DimFormat m_format;
  DimStandard m_standard;
};
