#include "dimensions/DimUnit.h"

#include <climits>
#include <cmath>
#include <initializer_list>

#include "geometry/Angles.h"
#include "resources/DimensionsIds.h"

namespace {

constexpr UINT kFirstMark = IDS_DEGREE_MARK;
constexpr UINT kLastMark = IDS_METRE_MARK;
constexpr int kSuffixCount = 9;

// Loaded once for the whole program and shared by every formatter.
struct SharedMarks {
  CString marks[kLastMark - kFirstMark + 1];
  CString suffixes[kSuffixCount];
  CString fractionBar;
  CString minus[3];

  const CString& operator[](UINT id) const { return marks[id - kFirstMark]; }
  const CString& Suffix(int kind) const {
    static const CString none;
    return kind >= 0 && kind < kSuffixCount ? suffixes[kind] : none;
  }
};

SharedMarks& Marks() {
  static SharedMarks marks;
  return marks;
}

void LoadMarksOnce() {
  SharedMarks& m = Marks();
  if (!m[IDS_FOOT_MARK].IsEmpty()) return;
  for (UINT id = kFirstMark; id <= kLastMark; ++id) m.marks[id - kFirstMark].LoadString(id);
  for (int kind = 0; kind < kSuffixCount; ++kind) m.suffixes[kind].LoadString(IDS_UNIT_SUFFIX + kind);
  m.fractionBar.LoadString(IDS_FRACTION_BAR);
  m.minus[0].LoadString(IDS_MINUS_SIGN);
  m.minus[1].LoadString(IDS_MINUS_ALT1);
  m.minus[2].LoadString(IDS_MINUS_ALT2);
}

// Integer part of a non-negative count, kept where a long can hold it exactly.
long WholePart(double x) {
  constexpr double kLimit = 1e15;
  if (!(x > 0)) return 0;
  if (x >= kLimit) return static_cast<long>(kLimit);
  return static_cast<long>(x);
}

// Raw Fixed value of a double that is already in raw units, truncated toward zero; values
// beyond the 32-bit range saturate instead of wrapping into a nonsense length.
LONG TruncateToRaw(double raw) {
  if (std::isnan(raw)) return 0;
  if (raw >= 2147483647.0) return INT32_MAX;
  if (raw <= -2147483648.0) return INT32_MIN;
  return static_cast<LONG>(raw);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

constexpr int kFractionDigits = 300;

}  // namespace

// The readers of typed texts. White space and letter case are those of the C locale,
// never the process locale's.
class CDimUnit::Reader {
 public:
  using Cursor = const unsigned char*;

  explicit Reader(const CDimUnit& unit) : m_unit(unit), m_marks(Marks()) {}

  static bool IsCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static unsigned char Fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  }
  // 0xCA is the non-breaking space of texts that came from the Macintosh.
  static bool IsSkippedSpace(unsigned char c) { return IsCSpace(c) || c == 0xCA; }

  // 1-based position of the first candidate found at the cursor, or 0. White space before it
  // stays consumed either way; white space behind a match is consumed too.
  static int MatchMark(Cursor& p, std::initializer_list<const CString*> candidates) {
    while (IsSkippedSpace(*p)) ++p;
    const Cursor start = p;
    int position = 0;
    for (const CString* candidate : candidates) {
      ++position;
      auto m = reinterpret_cast<const unsigned char*>(candidate->GetString());
      Cursor q = start;
      while (*m && *q && Fold(*q) == *m) {
        ++q;
        ++m;
      }
      if (*m == 0) {
        p = q;
        while (IsCSpace(*p)) ++p;
        return position;
      }
    }
    p = start;
    return 0;
  }

  static bool ReadWhole(Cursor& p, double& value) {
    if (!IsDigit(*p)) return false;
    double v = 0;
    while (IsDigit(*p)) v = v * 10 + (*p++ - '0');
    value = v;
    return true;
  }

  // "5", "5." and ".5" are decimals; "." is not and is left unread.
  static bool ReadDecimal(Cursor& p, double& value) {
    const Cursor start = p;
    double v = 0;
    bool any = ReadWhole(p, v);
    if (*p == '.') {
      ++p;
      if (IsDigit(*p)) {
        // Digits beyond the 300th cannot change a double; they would only overflow.
        double fraction = 0;
        int count = 0;
        for (; IsDigit(*p); ++p) {
          if (count < kFractionDigits) {
            fraction = fraction * 10 + (*p - '0');
            ++count;
          }
        }
        v += fraction / std::pow(10.0, count);
        any = true;
      }
    }
    if (!any) {
      p = start;
      return false;
    }
    value = v;
    return true;
  }

  int MatchMinus(Cursor& p) const {
    return MatchMark(p, {&m_marks.minus[0], &m_marks.minus[1], &m_marks.minus[2]});
  }
  int MatchFootMark(Cursor& p) const {
    return MatchMark(p, {&m_marks[IDS_FOOT_MARK], &m_marks[IDS_FOOT_QUOTE], &m_marks[IDS_FOOT_LETTERS]});
  }
  int MatchInchMark(Cursor& p) const {
    return MatchMark(p, {&m_marks[IDS_INCH_MARK], &m_marks[IDS_INCH_QUOTE], &m_marks[IDS_INCH_LETTERS]});
  }

  double MetreFactor() const {
    switch (m_unit.m_kind) {
      case kMetres: return 1;
      case kDecimetres: return 10;
      case kCentimetres: return 100;
      case kMillimetres: return 1000;
      default: return 39.37;  // inches per metre
    }
  }

  // A number, in the display unit when nothing follows it, else with a metric mark. Nothing
  // behind a "dm", "cm" or "mm" is looked at.
  bool ReadMetric(Cursor& p, double& value) const {
    double n = 0;
    if (!ReadDecimal(p, n)) return false;
    if (*p == 0) {
      value = n;
      return true;
    }
    const Cursor behind = p;
    const double metre = MetreFactor();
    Cursor q = behind;
    if (MatchMark(q, {&m_marks[IDS_METRE_MARK]}) && *q == 0) {
      p = q;
      value = n * metre;
      return true;
    }
    static const struct {
      UINT id;
      double divisor;
    } kSmaller[] = {{IDS_DECIMETRE_MARK, 10}, {IDS_CENTIMETRE_MARK, 100}, {IDS_MILLIMETRE_MARK, 1000}};
    for (const auto& unit : kSmaller) {
      q = behind;
      if (MatchMark(q, {&m_marks[unit.id]})) {
        p = q;
        value = n * (metre / unit.divisor);
        return true;
      }
    }
    return false;
  }

  bool ReadDecimalInches(Cursor& p, double& inches) const {
    if (!ReadDecimal(p, inches)) return false;
    MatchInchMark(p);
    return *p == 0;
  }

  // Feet and decimal inches, in inches. Below scale index 10 a bare number is inches,
  // from 10 on it is feet.
  bool ReadDecimalFeetInches(Cursor& p, double& inches) const {
    const Cursor start = p;
    if (m_unit.m_scaleIndex < 10) {
      Cursor q = start;
      double v = 0;
      if (ReadDecimalInches(q, v)) {
        p = q;
        inches = v;
        return true;
      }
    }
    Cursor q = start;
    double feet = 0;
    if (!ReadDecimal(q, feet)) feet = 0;
    const bool spaceFollows = IsSkippedSpace(*q);
    double in = 0;
    if (MatchFootMark(q) || spaceFollows) {
      Cursor r = q;
      double v = 0;
      if (ReadDecimal(r, v)) {
        MatchInchMark(r);
        if (*r == 0) {
          in = v;
          q = r;
        }
      }
    }
    // Not feet and inches after all: the whole text is inches, so that the formatter's own
    // "6.50\"" reads back from scale index 10 on (behind the feet number nothing could be read).
    if (*q) return ReadAllAsInches(&Reader::ReadDecimalInches, start, p, inches);
    p = q;
    inches = feet * 12 + in;
    return true;
  }

  bool ReadSimpleFraction(Cursor& p, double& value) const {
    double numerator = 0, denominator = 0;
    if (!ReadWhole(p, numerator) || numerator > 2147483647.0) return false;
    if (!MatchMark(p, {&m_marks.fractionBar})) return false;
    if (!ReadWhole(p, denominator) || denominator > 2147483647.0 || denominator == 0) return false;
    value = numerator / denominator;
    return true;
  }

  // "1/2", "6", "6-1/2", "6 1/2", each with an optional inch mark.
  bool ReadFractionalInches(Cursor& p, double& inches) const {
    const Cursor start = p;
    Cursor q = start;
    double v = 0;
    if (!ReadSimpleFraction(q, v)) {
      q = start;
      if (!ReadWhole(q, v) || v > 2147483647.0) {
        p = q;
        return false;
      }
      MatchMinus(q);
      const Cursor behindSeparator = q;
      double fraction = 0;
      if (ReadSimpleFraction(q, fraction))
        v += fraction;
      else
        q = behindSeparator;
    }
    MatchInchMark(q);
    p = q;
    inches = v;
    return *q == 0;
  }

  // Feet and fractional inches, in inches. Below scale index 10 a bare number is inches,
  // from 10 on it is feet.
  bool ReadFractionalFeetInches(Cursor& p, double& inches) const {
    const Cursor start = p;
    if (m_unit.m_scaleIndex <= 9) {
      Cursor q = start;
      double v = 0;
      if (ReadFractionalInches(q, v)) {
        p = q;
        inches = v;
        return true;
      }
    }
    Cursor q = start;
    double feet = 0;
    if (ReadWhole(q, feet) && feet > 2147483647.0) {
      // Too many feet to mean anything: refuse rather than read it as zero.
      p = q;
      return false;
    }
    MatchFootMark(q);
    double in = 0;
    Cursor r = q;
    if (ReadFractionalInches(r, in))
      q = r;
    else
      in = 0;
    if (*q) return ReadAllAsInches(&Reader::ReadFractionalInches, start, p, inches);
    p = q;
    inches = feet * 12 + in;
    return true;
  }

  using Method = bool (Reader::*)(Cursor&, double&) const;

  // The whole text from start read by one inch reader; its result and position stand.
  bool ReadAllAsInches(Method read, Cursor start, Cursor& p, double& inches) const {
    double v = 0;
    const bool ok = (this->*read)(start, v);
    p = start;
    inches = v;
    return ok;
  }

  // Tries the readers in turn, each from the start; the result is that of the last one tried.
  bool FirstOf(Cursor start, std::initializer_list<Method> readers, double& value) const {
    for (Method reader : readers) {
      Cursor q = start;
      double v = 0;
      if ((this->*reader)(q, v)) {
        value = v;
        return true;
      }
    }
    return false;
  }

  bool ReadLength(Cursor start, double& value) const {
    switch (m_unit.m_kind) {
      case kMetres:
      case kDecimetres:
      case kCentimetres:
      case kMillimetres: {
        if (FirstOf(start, {&Reader::ReadMetric}, value)) return true;
        double inches = 0;
        if (!FirstOf(start, {&Reader::ReadDecimalFeetInches, &Reader::ReadFractionalFeetInches},
                     inches))
          return false;
        static const double kPerInch[] = {0.0254, 0.254, 2.54, 25.4};
        value = inches * kPerInch[m_unit.m_kind - kMetres];
        return true;
      }
      case kDecimalFeet: {
        Cursor q = start;
        double feet = 0;
        if (ReadDecimal(q, feet)) {
          MatchFootMark(q);
          if (*q == 0) {
            value = feet;
            return true;
          }
        }
        double inches = 0;
        if (!FirstOf(start,
                     {&Reader::ReadDecimalFeetInches, &Reader::ReadFractionalFeetInches,
                      &Reader::ReadMetric},
                     inches))
          return false;
        value = inches * (1.0 / 12);
        return true;
      }
      case kDecimalInches:
        return FirstOf(start,
                       {&Reader::ReadDecimalInches, &Reader::ReadDecimalFeetInches,
                        &Reader::ReadFractionalFeetInches, &Reader::ReadMetric},
                       value);
      case kFeetDecimalInches:
        return FirstOf(start,
                       {&Reader::ReadDecimalFeetInches, &Reader::ReadFractionalFeetInches,
                        &Reader::ReadMetric},
                       value);
      case kFractionalInches:
        return FirstOf(start,
                       {&Reader::ReadFractionalInches, &Reader::ReadFractionalFeetInches,
                        &Reader::ReadDecimalFeetInches, &Reader::ReadMetric},
                       value);
      case kFeetFractionalInches:
        return FirstOf(start,
                       {&Reader::ReadFractionalFeetInches, &Reader::ReadDecimalFeetInches,
                        &Reader::ReadMetric},
                       value);
      default:
        return FirstOf(start, {&Reader::ReadMetric}, value);
    }
  }

  // Degrees, minutes and seconds: "30°15'", "30 15", "15'", ".5d". False only for a mark out
  // of place; otherwise the cursor stays where the numbers ended.
  bool ReadAngle(Cursor& p, double& degrees) const {
    double parts[3] = {0, 0, 0};
    int slot = 0;
    while (slot < 3) {
      double n = 0;
      if (!ReadDecimal(p, n)) break;
      int mark = MatchMark(p, {&m_marks[IDS_DEGREE_MARK], &m_marks[IDS_DEGREE_LETTER],
                               &m_marks[IDS_MINUTE_MARK], &m_marks[IDS_MINUTE_QUOTE],
                               &m_marks[IDS_MINUTE_LETTER], &m_marks[IDS_SECOND_MARK],
                               &m_marks[IDS_SECOND_QUOTE], &m_marks[IDS_SECOND_LETTER]});
      if (mark == 1 || mark == 2) {
        if (slot != 0) return false;
      } else if (mark >= 3 && mark <= 5) {
        if (slot == 2) return false;
        slot = 1;
      } else if (mark >= 6) {
        slot = 2;
      }
      parts[slot] = n;
      ++slot;
    }
    degrees = (parts[2] / 60 + parts[1]) / 60 + parts[0];
    return true;
  }

 private:
  const CDimUnit& m_unit;
  const SharedMarks& m_marks;
};

CDimUnit::CDimUnit() { LoadMarksOnce(); }

CDimUnit::~CDimUnit() = default;

void CDimUnit::Set(SHORT unitCode, bool hideMetricUnits, SHORT places, int resolution,
                   SHORT angularUnits, SHORT anglePlaces) {
  m_hideMetricUnits = hideMetricUnits;
  m_places = places;
  m_angularUnits = angularUnits;
  m_anglePlaces = anglePlaces;
  int kind;
  double factor;
  SHORT denominator = 1;
  switch (unitCode) {
    case kUnitMillimetres: kind = kMillimetres; factor = 2.8; break;
    case kUnitCentimetres: kind = kCentimetres; factor = 28; break;
    case kUnitDecimetres: kind = kDecimetres; factor = 280; break;
    case kUnitMetres: kind = kMetres; factor = 2800; break;
    case kUnitDecimalInches: kind = kDecimalInches; factor = resolution; break;
    case kUnitFeetDecimalInches: kind = kFeetDecimalInches; factor = resolution; break;
    case kUnitDecimalFeet:
      kind = kDecimalFeet;
      factor = resolution == 72 ? resolution * 12.0 : resolution * 10.0;
      break;
    case kUnitFractionalInches:
      kind = kFractionalInches;
      factor = resolution / 64.0;
      denominator = 64;
      break;
    case kUnitFeetFractionalInches:
      kind = kFeetFractionalInches;
      factor = resolution / 64.0;
      denominator = 64;
      break;
    default: return;
  }
  m_kind = kind;
  m_factor = factor;
  m_denominator = denominator;
}

void CDimUnit::SetFor(SHORT unitCode, SHORT resolution) {
  Set(unitCode, m_hideMetricUnits, m_places, resolution, m_angularUnits, m_anglePlaces);
}

CString CDimUnit::FormatDecimal(double value, int kind) const {
  CString text;
  if (kind == kPlainNumber)
    text.Format("%.*f", static_cast<int>(m_places), value);
  else
    text.Format("%.*f%s", static_cast<int>(m_places), value, Marks().Suffix(kind).GetString());
  return text;
}

CString CDimUnit::FormatLength(double x, bool noUnits) const {
  const SharedMarks& marks = Marks();
  const bool negative = x < 0;
  if (negative) x = -x;
  CString text;
  switch (m_kind) {
    case kMetres:
    case kDecimetres:
    case kCentimetres:
    case kMillimetres:
    case kDecimalFeet:
    case kDecimalInches:
    case kPlainNumber: {
      int kind = m_kind;
      if (noUnits || (m_hideMetricUnits && kind >= kMetres && kind <= kMillimetres))
        kind = kPlainNumber;
      text = FormatDecimal(x / m_factor, kind);
      break;
    }
    case kFeetFractionalInches:
    case kFractionalInches: {
      const LPCTSTR foot = marks[IDS_FOOT_MARK];
      const LPCTSTR inch = marks[IDS_INCH_MARK];
      const double count = x / (m_factor * m_denominator);
      long whole = WholePart(count);
      long steps = WholePart((count - static_cast<double>(whole)) * m_denominator + 0.5);
      if (m_places == 0) {
        // No fractions shown: half an inch and more rounds up.
        if (2 * steps >= m_denominator) ++whole;
        steps = 0;
      } else if (steps >= m_denominator) {
        ++whole;
        steps = 0;
      }
      int denominator = m_denominator;
      if (steps != 0) {
        while (steps % 2 == 0 && denominator % 2 == 0) {
          steps /= 2;
          denominator /= 2;
        }
      }
      if (m_kind == kFractionalInches) {
        if (steps == 0)
          text.Format("%ld%s", whole, inch);
        else if (whole == 0)
          text.Format("%ld/%d%s", steps, denominator, inch);
        else
          text.Format("%ld-%ld/%d%s", whole, steps, denominator, inch);
        break;
      }
      const long feet = whole / 12;
      const long inches = whole % 12;
      if (feet == 0) {
        if (inches == 0 && steps == 0)
          text.Format("0%s", inch);
        else if (inches == 0)
          text.Format("%ld/%d%s", steps, denominator, inch);
        else if (steps != 0)
          text.Format("%ld-%ld/%d%s", inches, steps, denominator, inch);
        else
          text.Format("%ld%s", inches, inch);
      } else if (inches != 0) {
        if (steps != 0)
          text.Format("%ld%s %ld-%ld/%d%s", feet, foot, inches, steps, denominator, inch);
        else
          text.Format("%ld%s %ld%s", feet, foot, inches, inch);
      } else if (steps != 0) {
        text.Format("%ld%s %ld/%d%s", feet, foot, steps, denominator, inch);
      } else {
        text.Format("%ld%s", feet, foot);
      }
      break;
    }
    case kFeetDecimalInches: {
      const double inches = x / m_factor;
      long feet = WholePart(inches / 12);
      double rest = std::fmod(inches, 12.0);
      // A rest that would print as 12 inches is the next foot.
      if ((12 - rest) * std::pow(10.0, m_places) <= 0.5) {
        ++feet;
        rest = 0;
      }
      if (feet == 0) {
        text = FormatDecimal(inches, kDecimalInches);
      } else {
        text.Format("%ld%s ", feet, marks.Suffix(kDecimalFeet).GetString());
        text += FormatDecimal(rest, kDecimalInches);
      }
      break;
    }
    default:
      break;
  }
  if (negative && !text.IsEmpty() && IsDigit(static_cast<unsigned char>(text[0])))
    text = "-" + text;
  if (noUnits) {
    int keep = text.GetLength();
    while (keep > 0) {
      char c = text[keep - 1];
      if (IsDigit(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '.' || c == '/')
        break;
      --keep;
    }
    text = text.Left(keep);
  }
  return text;
}

CString CDimUnit::FormatValue(double displayValue, bool noUnits) const {
  return FormatLength(displayValue * m_denominator * m_factor, noUnits);
}

CString CDimUnit::FormatArea(double a) const {
  const SharedMarks& marks = Marks();
  const double square = m_factor * m_factor;
  const double squareDenominator = static_cast<double>(m_denominator) * m_denominator;
  double value = 0;
  int suffix = -1;
  switch (m_kind) {
    case kMetres:
    case kDecimetres:
    case kCentimetres:
    case kMillimetres:
      value = a / square;
      suffix = m_kind;
      break;
    case kDecimalFeet:
      value = a / square;
      suffix = kSquareFeet;
      break;
    case kFeetFractionalInches:
    case kFeetDecimalInches:
      value = a / square;
      if (m_kind == kFeetFractionalInches) value /= squareDenominator;
      if (value < 144) {
        suffix = kSquareInches;
      } else {
        value /= 144;
        suffix = kSquareFeet;
      }
      break;
    case kDecimalInches:
    case kFractionalInches:
      value = a / square;
      if (m_kind == kFractionalInches) value /= squareDenominator;
      suffix = kSquareInches;
      break;
    default:
      break;
  }
  CString text;
  if (suffix >= 0)
    text.Format("%.*f%s", static_cast<int>(m_places), value, marks.Suffix(suffix).GetString());
  text += '\xB2';
  return text;
}

CString CDimUnit::FormatAngle(Fixed angle, bool noPlaces) const {
  const SharedMarks& marks = Marks();
  const int places = noPlaces ? 0 : m_anglePlaces;
  const double degrees = angle.Raw() / 65536.0;
  CString text;
  if (m_angularUnits < 0) {
    const int perCircle = -m_angularUnits;
    const double v = degrees * perCircle / 360;
    if (places == 0)
      text.Format("%d", static_cast<int>(static_cast<SHORT>(static_cast<int>(v + 0.5))));
    else
      text.Format("%3.*f", places, v);
    return text;
  }
  if (m_angularUnits == kDecimalDegrees) {
    text.Format("%3.*f%s", places, degrees, marks[IDS_DEGREE_MARK].GetString());
    return text;
  }
  // A negative angle is its magnitude's split behind a minus: split directly, its degrees
  // would round down and -30.5 would read "-31° 30'".
  const LONG raw = angle.Raw();
  const LONG magnitude = raw == INT32_MIN ? INT32_MAX : (raw < 0 ? -raw : raw);
  SHORT d = 0, m = 0, s = 0;
  SplitDegrees(Fixed::FromRaw(magnitude), d, m, s);
  CString degreesText;
  if (m_angularUnits == kDegreesMinutes) {
    if (s > 29) ++m;
    if (m == 60) {
      m = 0;
      ++d;
    }
    if (d == 360) d = 0;
    degreesText.Format(raw < 0 && (d != 0 || m != 0) ? "-%d" : "%d", d);
    text.Format("%3s%s %2d%s", degreesText.GetString(), marks[IDS_DEGREE_MARK].GetString(), m,
                marks[IDS_MINUTE_MARK].GetString());
  } else if (m_angularUnits == kDegreesMinutesSeconds) {
    degreesText.Format(raw < 0 && (d != 0 || m != 0 || s != 0) ? "-%d" : "%d", d);
    text.Format("%3s%s %2d%s %2d%s", degreesText.GetString(), marks[IDS_DEGREE_MARK].GetString(), m,
                marks[IDS_MINUTE_MARK].GetString(), s, marks[IDS_SECOND_MARK].GetString());
  }
  return text;
}

CString CDimUnit::FormatAngleDMS(Fixed angle) const {
  const SharedMarks& marks = Marks();
  const LONG raw = angle.Raw();
  CString text;
  if (raw < 0) text = "-";
  const LONG magnitude = raw == INT32_MIN ? INT32_MAX : (raw < 0 ? -raw : raw);
  SHORT d = 0, m = 0, s = 0;
  SplitDegrees(Fixed::FromRaw(magnitude), d, m, s);
  if (d != 0 || (m == 0 && s == 0)) text.AppendFormat("%d%s", d, marks[IDS_DEGREE_MARK].GetString());
  if (m != 0 || (d != 0 && s != 0)) text.AppendFormat(" %d%s", m, marks[IDS_MINUTE_MARK].GetString());
  if (s != 0) text.AppendFormat(" %d%s", s, marks[IDS_SECOND_MARK].GetString());
  return text;
}

double CDimUnit::FixedToValue(const LongRatio& scale, Fixed length) const {
  return length.Raw() / 65536.0 * scale.denominator / scale.numerator /
         (m_denominator * m_factor);
}

Fixed CDimUnit::ValueToFixed(const LongRatio& scale, double displayValue) const {
  const double raw = m_denominator * m_factor * displayValue * scale.numerator /
                         scale.denominator * 65536 +
                     0.5;
  return Fixed::FromRaw(TruncateToRaw(raw));
}

bool CDimUnit::ParseLength(LPCTSTR text, double& displayValue) const {
  if (!text || !*text) return false;
  Reader reader(*this);
  Reader::Cursor p = reinterpret_cast<Reader::Cursor>(text);
  const bool minus = reader.MatchMinus(p) != 0;
  double value = 0;
  if (!reader.ReadLength(p, value)) return false;
  displayValue = minus ? -value : value;
  return true;
}

bool CDimUnit::ParseAngle(LPCTSTR text, Fixed& angle) const {
  if (!text || !*text) return false;
  Reader reader(*this);
  Reader::Cursor p = reinterpret_cast<Reader::Cursor>(text);
  const bool minus = reader.MatchMinus(p) != 0;
  double c = 0;
  if (!reader.ReadAngle(p, c) || !std::isfinite(c)) return false;
  const double whole = std::trunc(c);
  const double degrees = std::fmod(whole, 360.0) + (c - whole);
  const LONG raw = TruncateToRaw(degrees * 65536);
  angle = Fixed::FromRaw(minus ? -raw : raw);
  return *p == 0;
}
