/*
 * Keeps working copies of dimension formats and translates them to and from plain control states.
 * Fill turns a format into states, Read turns them back, and in between a change runs through the
 * exclusion rule, Read and the enabling, in that order. The tool model holds three formats and
 * shows one, so it reads the controls back before it switches; the model of a selected dimension
 * holds one format and its standard. The caller's records receive the working copies only in Ok.
 */
#include "dimensions/DimFormatModel.h"

#include "dimensions/UnitsDocument.h"
#include "platform/files/Collections.h"
#include "platform/win/Controls.h"
#include "resources/DimensionsIds.h"
#include "tools/NumberText.h"

namespace {

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The list entry of a value, or -1 when the list has none for it.
int ListIndex(int value, int count) { return value >= 0 && value < count ? value : -1; }

int Check(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }

// Beside the tolerances: degrees for an angle, else the standard's unit.
CString ToleranceUnit(SHORT type, bool metric) {
  return LoadText(type == DimFormat::kAngular ? IDS_DEGREE_MARK : metric ? IDS_MILLIMETRE_MARK : IDS_INCH_LETTERS);
}

}  // namespace

std::vector<CString> LoadChoiceTexts(UINT firstId, int count) {
  std::vector<CString> texts;
  for (int i = 0; i < count; ++i) texts.push_back(LoadText(firstId + static_cast<UINT>(i)));
  return texts;
}

std::vector<CString> GridChoicesOf(const CUnitsDocument* document) {
  std::vector<CString> choices;
  CStringArray labels;
  // A null document or a failed query gives an empty list, which leaves "None" as the one
  // round-off choice.
  if (document && document->GetGridChoices(labels)) {
    for (INT_PTR i = 0; i < labels.GetSize(); ++i) choices.push_back(labels.GetAt(i));
  }
  return choices;
}

// ---- both dialogs -------------------------------------------------------------------------

void CDimFormatModel::Fill(const DimFormat& f, SHORT type, bool metric) {
  DimFormatControls& c = controls;
  c.textDisplay = ListIndex(f.textDisplay, kTextDisplays);
  c.leader = ListIndex(f.leader, kLeaders);
  c.symbol = ListIndex(f.symbol, kSymbols);
  c.tolerance = ListIndex(f.tolerance, kTolerances);
  // The choices must be in place before a fill. The tool defaults have none, so the index is -1
  // and Read keeps their round-off; with 5 choices, a stored 7 is kept in the same way.
  c.roundOff = ListIndex(f.roundOff, static_cast<int>(c.roundOffChoices.size()));
  c.textCentred = Check(f.textCentred);
  c.textFramed = Check(f.textFramed);
  c.witnessLines = Check(f.witnessLines);
  c.arrowsInside = Check(f.arrowsInside);
  c.labelShown = Check(f.labelShown);
  c.tolerancePlaces = type == DimFormat::kAngular ? 1 : 4;
  // What the fields will show, so that reading them back changes nothing.
  c.tolerance1 = ShownPlainNumber(f.tolerance1, c.tolerancePlaces);
  c.tolerance2 = ShownPlainNumber(f.tolerance2, c.tolerancePlaces);
  c.label = f.label;
  c.unitText = ToleranceUnit(type, metric);
  UpdateEnabling(f, type);
  // Makes the dialog write the numbers and the label again, so a change of a single control must
  // not lead here while the user is typing.
  ++c.fills;
}

void CDimFormatModel::Read(DimFormat& f) const {
  const DimFormatControls& c = controls;
  if (c.textDisplay >= 0) f.textDisplay = static_cast<SHORT>(c.textDisplay);
  if (c.leader >= 0) f.leader = static_cast<SHORT>(c.leader);
  if (c.symbol >= 0) f.symbol = static_cast<SHORT>(c.symbol);
  if (c.tolerance >= 0) f.tolerance = static_cast<SHORT>(c.tolerance);
  if (c.roundOff >= 0) f.roundOff = static_cast<SHORT>(c.roundOff);
  f.textCentred = c.textCentred == BST_CHECKED;
  f.textFramed = c.textFramed == BST_CHECKED;
  f.witnessLines = c.witnessLines == BST_CHECKED;
  f.arrowsInside = c.arrowsInside == BST_CHECKED;
  f.labelShown = c.labelShown == BST_CHECKED;
  f.tolerance1 = c.tolerance1;
  f.tolerance2 = c.tolerance2;
  f.label = c.label;
}

// The control that just changed wins. With leader Left and display Above, a changed leader sets
// the display to Horizontal, and a changed display removes the leader. A changed list without a
// selection (-1) resets nothing, but the other list is reset even from -1.
void CDimFormatModel::ApplyExclusion(int id) {
  DimFormatControls& c = controls;
  if (id == IDC_DIM_LEADER && c.leader > DimFormat::kLeaderNone && c.textDisplay != DimFormat::kHorizontal)
    c.textDisplay = DimFormat::kHorizontal;
  if (id == IDC_DIM_TEXT_DISPLAY && c.textDisplay > DimFormat::kHorizontal && c.leader != DimFormat::kLeaderNone)
    c.leader = DimFormat::kLeaderNone;
}

// Looks at the tolerance in the format, not in the controls, so after a change Read must come
// first. For a linear dimension, Two enables both tolerances and the round-off, while Limits
// disables the round-off.
void CDimFormatModel::UpdateEnabling(const DimFormat& f, SHORT type) {
  DimFormatControls& c = controls;
  c.witnessLinesEnabled = type != DimFormat::kRadial;
  c.textDisplayEnabled = type != DimFormat::kAngular;
  c.leaderEnabled = type != DimFormat::kAngular;
  c.symbolEnabled = type == DimFormat::kRadial;
  c.tolerance1Enabled = f.tolerance > DimFormat::kToleranceNone;
  c.tolerance2Enabled = f.tolerance > DimFormat::kToleranceOne;
  c.roundOffEnabled = type != DimFormat::kAngular && f.tolerance < DimFormat::kToleranceLimits;
}

// ---- tool defaults ------------------------------------------------------------------------

CToolDimFormatModel::CToolDimFormatModel(bool metric, int typeIndex, const DimFormat formats[kTypes])
    : m_metric(metric), m_type(ListIndex(typeIndex, kTypes) < 0 ? DimFormat::kLinear : typeIndex) {
  for (int i = 0; i < kTypes; ++i) m_formats[i] = formats[i];
  Fill();
}

void CToolDimFormatModel::Fill() {
  controls.type = m_type;
  CDimFormatModel::Fill(m_formats[m_type], static_cast<SHORT>(m_type), m_metric);
  CheckRevert();
}

void CToolDimFormatModel::ControlChanged(int id) {
  // The exclusion comes before Read so that the format gets the settled pair; the enabling and the
  // revert box then work from the updated format.
  ApplyExclusion(id);
  Read(m_formats[m_type]);
  UpdateEnabling(m_formats[m_type], static_cast<SHORT>(m_type));
  CheckRevert();
}

void CToolDimFormatModel::TypeChanged() {
  const int next = controls.type;
  // Must come before the type switches, or the old type's values would land in the new type's
  // format. An index outside the three keeps the type, and Fill puts the list back to it.
  Read(m_formats[m_type]);
  if (ListIndex(next, kTypes) >= 0) m_type = next;
  Fill();
}

void CToolDimFormatModel::RevertClicked() {
  DimFormat& format = m_formats[m_type];
  // Read first, so that the saved copy includes the latest edits before the defaults replace them.
  Read(format);
  if (controls.revert == BST_CHECKED) {
    m_saved = format;
    format.SetDefaults(static_cast<SHORT>(m_type), m_metric);
  } else {
    format = m_saved;
  }
  Fill();
}

void CToolDimFormatModel::Ok(DimFormat formats[kTypes]) {
  // Only the shown format can lag behind its controls; the other two were read when the type was
  // switched.
  Read(m_formats[m_type]);
  for (int i = 0; i < kTypes; ++i) formats[i] = m_formats[i];
}

// Fields that the tool dialog does not show, such as the label and the round-off, count as well.
// For a metric linear format, changing Above to Below unchecks and enables the box; going back to
// Above checks and disables it if nothing else differs.
void CToolDimFormatModel::CheckRevert() {
  DimFormat defaults;
  defaults.SetDefaults(static_cast<SHORT>(m_type), m_metric);
  const bool equal = defaults.CompareMask(m_formats[m_type]) == 0;
  controls.revert = Check(equal);
  controls.revertEnabled = !equal;
}

// ---- a selected dimension -----------------------------------------------------------------

CEditDimFormatModel::CEditDimFormatModel(const DimFormat& format, const DimStandard& standard,
                                         const std::vector<CString>& gridChoices)
    : m_format(format), m_standard(standard) {
  // "None" takes index 0, so the first grid choice is 1 and a list index equals the stored
  // round-off. The list must be complete before Fill, which checks the round-off against its size.
  controls.roundOffChoices.push_back(LoadText(IDS_ROUND_OFF_NONE));
  controls.roundOffChoices.insert(controls.roundOffChoices.end(), gridChoices.begin(), gridChoices.end());
  Fill();
}

void CEditDimFormatModel::Fill() {
  const SHORT type = m_format.type;
  // A type outside the three shows an empty text.
  controls.typeText = ListIndex(type, kTypes) >= 0 ? LoadText(IDS_DIM_TYPE_FIRST + static_cast<UINT>(type)) : CString();
  CDimFormatModel::Fill(m_format, type, Metric());
}

void CEditDimFormatModel::ControlChanged(int id) {
  ApplyExclusion(id);
  Read(m_format);
  UpdateEnabling(m_format, m_format.type);
}

// Changes the unit text alone: the tolerances keep their numbers, and as no fill is counted their
// fields are not rewritten.
void CEditDimFormatModel::StandardChanged() { controls.unitText = ToleranceUnit(m_format.type, Metric()); }

int CEditDimFormatModel::Ok(DimFormat& format, DimStandard& standard) {
  Read(m_format);
  // Both comparisons must run before their record is overwritten, or they would find no
  // difference. A changed leader alone gives 0x20, and with a changed standard 0x8020.
  int mask = format.CompareMask(m_format);
  format = m_format;
  if (standard.IsDifferent(m_standard)) mask |= kStandardChanged;
  standard = m_standard;
  return mask;
}
