/*
 * Implements the record of a dimension's choices: its defaults, copying, comparison and two outer
 * forms. The archive form is read and written field by field in one order, label and round-off
 * included; the fixed form is only written and carries neither the label's text nor the round-off.
 * The dialog models use the defaults and the comparison to tell whether a format was altered.
 */
#include "dimensions/DimFormat.h"

#include <cstring>

#include "geometry/Fixed.h"
#include "platform/files/Archive.h"

namespace {

template <typename T>
BYTE* Put(BYTE* out, T value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

// The stored flags are bytes of which only 1 means true.
bool ReadFlag(CArchive& ar) {
  BYTE b = 0;
  ar >> b;
  return b == 1;
}

}  // namespace

void DimFormat::SetDefaults(SHORT newType, bool metric) {
  type = newType;
  textCentred = false;
  textFramed = false;
  arrowsInside = true;
  labelShown = false;
  witnessLines = true;
  textDisplay = metric && newType != kAngular ? kAbove : kHorizontal;
  // Only inch radial dimensions start with a leader. Their text is horizontal, so the defaults
  // already keep the dialogs' rule that a leader excludes the other displays.
  leader = newType == kRadial && !metric ? kLeaderLeft : kLeaderNone;
  symbol = newType == kRadial ? kSymbolLeading : kSymbolNone;
  tolerance = kToleranceNone;
  tolerance1 = 0.5;
  tolerance2 = 0.5;
  label.Empty();
  roundOff = 0;
}

void DimFormat::CopyFrom(const DimFormat& other, SHORT mask) {
  if (mask == 0) return;
  const SHORT keptType = type;
  *this = other;
  type = keptType;
}

int DimFormat::CompareMask(const DimFormat& o) const {
  int mask = 0;
  if (textCentred != o.textCentred) mask |= kDiffTextCentred;
  // Covers the bits of centred (0x8) and arrows (0x4), so a result of 0xC does not tell which
  // field differed.
  if (textFramed != o.textFramed) mask |= kDiffTextFramed;
  if (arrowsInside != o.arrowsInside) mask |= kDiffArrowsInside;
  if (labelShown != o.labelShown) mask |= kDiffLabelShown;
  if (witnessLines != o.witnessLines) mask |= kDiffWitnessLines;
  if (textDisplay != o.textDisplay) mask |= kDiffTextDisplay;
  if (leader != o.leader) mask |= kDiffLeader;
  if (symbol != o.symbol) mask |= kDiffSymbol;
  if (tolerance != o.tolerance) mask |= kDiffTolerance;
  if (tolerance1 != o.tolerance1) mask |= kDiffTolerance1;
  if (tolerance2 != o.tolerance2) mask |= kDiffTolerance2;
  if (label.Compare(o.label) != 0) mask |= kDiffLabel;
  if (roundOff != o.roundOff) mask |= kDiffRoundOff;
  return mask;
}

void LoadDimFormat(CArchive& ar, DimFormat& f) {
  // The order must match StoreDimFormat, as nothing in the archive names the fields.
  ar >> f.type;
  f.textCentred = ReadFlag(ar);
  f.textFramed = ReadFlag(ar);
  f.arrowsInside = ReadFlag(ar);
  f.labelShown = ReadFlag(ar);
  f.witnessLines = ReadFlag(ar);
  ar >> f.textDisplay >> f.leader >> f.symbol >> f.tolerance >> f.tolerance1 >> f.tolerance2 >>
      f.label >> f.roundOff;
}

void StoreDimFormat(CArchive& ar, const DimFormat& f) {
  ar << f.type << f.textCentred << f.textFramed << f.arrowsInside << f.labelShown
     << f.witnessLines << f.textDisplay << f.leader << f.symbol << f.tolerance << f.tolerance1
     << f.tolerance2 << f.label << f.roundOff;
}

void ExportDimFormatFixed(const DimFormat& f, BYTE* out) {
  out = Put(out, f.type);
  for (bool flag : {f.textCentred, f.textFramed, f.arrowsInside, f.labelShown, f.witnessLines})
    out = Put(out, static_cast<BYTE>(flag ? 1 : 0));
  // Type and flags take 7 bytes; this one puts the choices at offset 8, the tolerances at 16 and
  // 20 and the last value at 24.
  out = Put(out, BYTE{0});
  for (SHORT choice : {f.textDisplay, f.leader, f.symbol, f.tolerance}) out = Put(out, choice);
  out = Put(out, Fixed(f.tolerance1).Raw());
  out = Put(out, Fixed(f.tolerance2).Raw());
  Put(out, static_cast<std::int32_t>(f.labelShown && !f.label.IsEmpty() ? 1 : 0));
}
