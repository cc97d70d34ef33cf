#include "dimensions/DimStandard.h"

#include <cstring>

#include "geometry/Fixed.h"
#include "platform/files/Archive.h"

namespace {

constexpr double kInchesToMillimetres = 25.4;
constexpr double kMillimetresToInches = 0.03937007874015748;

template <typename F>
void ForEachLength(DimStandard& s, F f) {
  for (double* v : {&s.witnessExtension, &s.witnessGap, &s.textGap, &s.leaderLength,
                    &s.outsideLength, &s.centreLength, &s.centreGap, &s.centreExtension})
    f(*v);
}

template <typename T>
BYTE* Put(BYTE* out, T value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

}  // namespace

void DimStandard::SetDefaults(SHORT newStandard) {
  const bool metric = newStandard != kInches;
  standard = newStandard;
  witnessExtension = metric ? 3 : 0.125;
  witnessGap = metric ? 2 : 0.0625;
  textGap = metric ? 1 : 0.0625;
  leaderLength = metric ? 3 : 0.125;
  outsideLength = metric ? 6 : 0.25;
  toleranceTextScale = 100;
  toleranceSpaceScale = 100;
  centreLength = metric ? 6 : 0.25;
  centreGap = metric ? 2 : 0.0625;
  centreExtension = metric ? 3 : 0.125;
}

void DimStandard::SetUnits(SHORT newStandard) {
  if (newStandard == standard) return;
  const double factor = newStandard == kInches ? kMillimetresToInches : kInchesToMillimetres;
  ForEachLength(*this, [factor](double& v) { v *= factor; });
  standard = newStandard;
}

bool DimStandard::IsDifferent(const DimStandard& o) const {
  return standard != o.standard || witnessExtension != o.witnessExtension ||
         witnessGap != o.witnessGap || textGap != o.textGap || leaderLength != o.leaderLength ||
         outsideLength != o.outsideLength || toleranceTextScale != o.toleranceTextScale ||
         toleranceSpaceScale != o.toleranceSpaceScale || centreLength != o.centreLength ||
         centreGap != o.centreGap || centreExtension != o.centreExtension;
}

void LoadDimStandard(CArchive& ar, DimStandard& s) {
  ar >> s.standard >> s.witnessExtension >> s.witnessGap >> s.textGap >> s.leaderLength >>
      s.outsideLength >> s.toleranceTextScale >> s.toleranceSpaceScale >> s.centreLength >>
      s.centreGap >> s.centreExtension;
}

void StoreDimStandard(CArchive& ar, const DimStandard& s) {
  ar << s.standard << s.witnessExtension << s.witnessGap << s.textGap << s.leaderLength
     << s.outsideLength << s.toleranceTextScale << s.toleranceSpaceScale << s.centreLength
     << s.centreGap << s.centreExtension;
}

void ExportDimStandardFixed(const DimStandard& s, BYTE* out) {
  auto fixed = [](double v) { return Fixed(v).Raw(); };
  out = Put(out, s.standard);
  for (double v : {s.witnessExtension, s.witnessGap, s.textGap, s.leaderLength, s.outsideLength})
    out = Put(out, fixed(v));
  out = Put(out, static_cast<std::int32_t>(s.toleranceTextScale));
  out = Put(out, static_cast<std::int32_t>(s.toleranceSpaceScale));
  for (double v : {s.centreLength, s.centreGap, s.centreExtension}) out = Put(out, fixed(v));
}
