#include "dimensions/DimStandardModel.h"

#include <algorithm>
#include <cmath>

#include "platform/win/Controls.h"
#include "resources/DimensionsIds.h"
#include "tools/NumberText.h"

namespace {

// The standard's numbers in the order of their controls; the percentages have no length.
double DimStandard::* const kLengths[CDimStandardModel::kFields] = {
    &DimStandard::witnessExtension, &DimStandard::witnessGap,   &DimStandard::textGap,
    &DimStandard::leaderLength,     &DimStandard::outsideLength, nullptr,
    nullptr,                        &DimStandard::centreLength, &DimStandard::centreGap,
    &DimStandard::centreExtension};
int DimStandard::* const kPercents[CDimStandardModel::kFields] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, &DimStandard::toleranceTextScale, &DimStandard::toleranceSpaceScale,
    nullptr, nullptr, nullptr};

constexpr double kMaxInches = 4;
constexpr double kMaxMillimetres = 100;
constexpr int kMinPercent = 25;
constexpr int kMaxPercent = 200;

}  // namespace

CDimStandardModel::CDimStandardModel(const DimStandard& standard, bool ownDefaults)
    : m_ownDefaults(ownDefaults), m_working(standard) {
  for (int i = 0; i < kFields; ++i) controls.fields[i].id = IDC_STD_WITNESS_EXTENSION + i;
  Fill();
}

void CDimStandardModel::Fill() {
  const bool metric = m_working.standard != DimStandard::kInches;
  for (int i = 0; i < kFields; ++i) {
    Field& f = controls.fields[i];
    if (kPercents[i]) {
      f.minimum = kMinPercent;
      f.maximum = kMaxPercent;
      f.decimals = 0;
      f.value = std::clamp(m_working.*kPercents[i], kMinPercent, kMaxPercent);
    } else {
      f.minimum = 0;
      f.maximum = metric ? kMaxMillimetres : kMaxInches;
      f.decimals = !metric ? 4 : m_ownDefaults ? 2 : 1;
      const double v = m_working.*kLengths[i];
      // A field clamps what it is given and shows it with its decimals.
      f.value = ShownPlainNumber(std::isnan(v) ? 0 : std::clamp(v, f.minimum, f.maximum), f.decimals);
    }
  }
  controls.standardName.LoadString(metric ? IDS_STANDARD_METRIC : IDS_STANDARD_ANSI);
  controls.unitsName.LoadString(metric ? IDS_STANDARD_MILLIMETRES : IDS_STANDARD_INCHES);
  ++controls.fills;
}

void CDimStandardModel::RevertClicked() {
  Read();
  if (controls.revert == BST_CHECKED) {
    m_saved = m_working;
    m_working.SetDefaults(m_working.standard);
  } else {
    m_working = m_saved;
  }
  Fill();
}

void CDimStandardModel::Ok(DimStandard& standard) {
  Read();
  standard = m_working;
}

void CDimStandardModel::Read() {
  for (int i = 0; i < kFields; ++i) {
    const Field& f = controls.fields[i];
    // A number typed but not yet taken by its field (no focus change before OK) is held to the
    // range all the same.
    const double v = std::isnan(f.value) ? f.minimum : std::clamp(f.value, f.minimum, f.maximum);
    if (kPercents[i])
      m_working.*kPercents[i] = static_cast<int>(v);
    else
      m_working.*kLengths[i] = v;
  }
}
