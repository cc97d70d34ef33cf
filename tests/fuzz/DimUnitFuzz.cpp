// Fuzz target of the typed-length and typed-angle readers. The first two bytes choose the
// unit (kind, places, scale index, hidden metric marks, resolution, angular units); the rest
// is the text, up to its first zero byte. A length or angle that was read must come back,
// within what the display rounds away, when the program's own text for it is read again.
// Texts are read under a decimal-comma locale where one is installed.

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "dimensions/DimUnit.h"
#include "resources/ProgramResources.h"

namespace {

const SHORT kUnitCodes[] = {
    CDimUnit::kUnitMillimetres,     CDimUnit::kUnitCentimetres,      CDimUnit::kUnitDecimetres,
    CDimUnit::kUnitMetres,          CDimUnit::kUnitFractionalInches, CDimUnit::kUnitFeetFractionalInches,
    CDimUnit::kUnitDecimalInches,   CDimUnit::kUnitFeetDecimalInches, CDimUnit::kUnitDecimalFeet,
};
const SHORT kAngularUnits[] = {CDimUnit::kDecimalDegrees, CDimUnit::kDegreesMinutes,
                               CDimUnit::kDegreesMinutesSeconds, -400, -6400};

CDimUnit MakeUnit(BYTE a, BYTE b) {
  CDimUnit unit;
  const SHORT places = static_cast<SHORT>((a >> 4) % 5);
  const int resolution = (b & 0x20) ? 100 : 72;
  unit.Set(kUnitCodes[(a & 0x0F) % 9], (b & 0x10) != 0, places, resolution,
           kAngularUnits[(b & 0x0F) % 5], places);
  unit.m_scaleIndex = (b & 0x40) ? 12 : 3;
  return unit;
}

// Half of what the display rounds to, in display units, and a little for the arithmetic.
// Fractions round to sixty-fourths first, whole inches from those.
double LengthTolerance(const CDimUnit& unit, double value) {
  const double slack = 1e-9 * std::fabs(value) + 1e-9;
  if (unit.m_denominator > 1) return (unit.m_places == 0 ? 0.5 : 0) + 0.5 / unit.m_denominator + slack;
  return 0.5 * std::pow(10.0, -unit.m_places) + slack;
}

void CheckLength(const CDimUnit& unit, const char* text) {
  double value = 0;
  if (!unit.ParseLength(text, value) || !std::isfinite(value) || std::fabs(value) > 1e9) return;
  const CString shown = unit.FormatValue(value, false);
  double again = 0;
  if (!unit.ParseLength(shown, again) || std::fabs(again - value) > LengthTolerance(unit, value)) std::abort();
}

double Degrees(Fixed angle) { return angle.Raw() / 65536.0; }

// The two angles differ by at most `tolerance` degrees, around the circle.
bool Near(Fixed a, Fixed b, double tolerance) {
  double d = std::fmod(std::fabs(Degrees(a) - Degrees(b)), 360.0);
  if (d > 180) d = 360 - d;
  return d <= tolerance + 2.0 / 65536;
}

void CheckAngle(const CDimUnit& unit, const char* text) {
  Fixed angle = Fixed::FromRaw(0);
  if (!unit.ParseAngle(text, angle)) return;
  Fixed again = Fixed::FromRaw(0);
  if (!unit.ParseAngle(unit.FormatAngleDMS(angle), again) || !Near(angle, again, 0.5 / 3600)) std::abort();
  if (unit.m_angularUnits < 0) return;  // shown in user units, not degrees
  double tolerance = 0.5 * std::pow(10.0, -unit.m_anglePlaces);
  if (unit.m_angularUnits == CDimUnit::kDegreesMinutes) tolerance = 0.5 / 60 + 0.5 / 3600;
  if (unit.m_angularUnits == CDimUnit::kDegreesMinutesSeconds) tolerance = 0.5 / 3600;
  const CString shown = unit.FormatAngle(angle, false);
  if (!unit.ParseAngle(shown, again) || !Near(angle, again, tolerance)) std::abort();
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  auto add = [&](BYTE a, BYTE b, const std::string& text) {
    FuzzBytes s{a, b};
    s.insert(s.end(), text.begin(), text.end());
    seeds.push_back(s);
  };
  // Texts the formatters make, for every unit, and a few typed forms.
  for (BYTE code = 0; code < 9; ++code) {
    const BYTE a = static_cast<BYTE>(code | (2 << 4));
    for (double v : {0.0, 0.5, 66.5, -1234.25}) add(a, 0, MakeUnit(a, 0).FormatValue(v, false).GetString());
  }
  add(5, 0, "5' 6-1/2\"");
  add(5, 0x40, "1 FT 6 IN");
  add(0, 0, "2 cm x");
  add(7, 0, "100 cm");
  add(0x10, 1, MakeUnit(0x10, 1).FormatAngle(Fixed::FromRaw(0x1E4000), false).GetString());
  add(0x20, 2, MakeUnit(0x20, 2).FormatAngle(Fixed::FromRaw(0x2D8123), false).GetString());
  add(0x30, 0, MakeUnit(0x30, 0).FormatAngle(Fixed::FromRaw(-0x1E8000), false).GetString());
  add(0, 2, MakeUnit(0, 2).FormatAngleDMS(Fixed::FromRaw(-0x2D8123)).GetString());
  add(0, 1, "30d 15m 10s");
  add(0, 3, ".5D");
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  RegisterProgramResources();
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "C");
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const CDimUnit unit = MakeUnit(data[0], data[1]);
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  CheckLength(unit, text.c_str());
  CheckAngle(unit, text.c_str());
  return 0;
}
