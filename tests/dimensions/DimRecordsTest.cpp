// Dimension standard and format records: defaults, unit changes, comparisons and both stored
// forms.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dimensions/DimContext.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"

namespace {

// Copying with memcpy allows offsets that are not multiples of four, such as 14 below, and reads
// in the machine's own byte order.
std::int32_t Int32At(const BYTE* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
SHORT Int16At(const BYTE* p) {
  SHORT v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

TEST(DimFormat, DefaultsByTypeAndUnits) {
  // Metric units move the text above the line for radial and linear formats but not for the
  // angular one. Of these cases only the radial inch format starts with a leader.
  struct Case {
    SHORT type;
    bool metric;
    SHORT display, leader, symbol;
  } cases[] = {
      {DimFormat::kRadial, false, DimFormat::kHorizontal, DimFormat::kLeaderLeft, DimFormat::kSymbolLeading},
      {DimFormat::kRadial, true, DimFormat::kAbove, DimFormat::kLeaderNone, DimFormat::kSymbolLeading},
      {DimFormat::kLinear, true, DimFormat::kAbove, DimFormat::kLeaderNone, DimFormat::kSymbolNone},
      {DimFormat::kLinear, false, DimFormat::kHorizontal, DimFormat::kLeaderNone, DimFormat::kSymbolNone},
      {DimFormat::kAngular, true, DimFormat::kHorizontal, DimFormat::kLeaderNone, DimFormat::kSymbolNone},
  };
  for (const Case& c : cases) {
    DimFormat f;
    // These fields are dirtied first, so the checks below show SetDefaults resetting them and not
    // the constructor's values.
    f.label = "x";
    f.textFramed = true;
    f.roundOff = 3;
    f.SetDefaults(c.type, c.metric);
    SCOPED_TRACE(testing::Message() << "type " << c.type << " metric " << c.metric);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.textDisplay, c.display);
    EXPECT_EQ(f.leader, c.leader);
    EXPECT_EQ(f.symbol, c.symbol);
    EXPECT_FALSE(f.textFramed);
    EXPECT_TRUE(f.arrowsInside && f.witnessLines);
    EXPECT_TRUE(f.label.IsEmpty());
    EXPECT_EQ(f.roundOff, 0);
  }
  // The constructor's own defaults differ from SetDefaults in the symbol.
  EXPECT_EQ(DimFormat().symbol, DimFormat::kSymbolLeading);
}

// CompareMask gives zero for equal formats, and one field may raise several bits: tolerance1 sets
// 0x800, 0x400 and 0x80, textFramed sets 8 and 4, the label 0x200 alone. CopyFrom takes its mask
// in the same numbering.
TEST(DimFormat, CompareMaskAndCopy) {
  DimFormat a;
  a.SetDefaults(DimFormat::kLinear, false);
  DimFormat b = a;
  EXPECT_EQ(a.CompareMask(b), 0);
  b.tolerance1 = 0.25;
  EXPECT_EQ(a.CompareMask(b), 0xC80);
  b = a;
  b.textFramed = true;
  EXPECT_EQ(a.CompareMask(b), 0xC);
  b = a;
  b.label = "R";
  b.type = DimFormat::kRadial;  // the type is not compared
  EXPECT_EQ(a.CompareMask(b), 0x200);

  DimFormat c;
  c.type = DimFormat::kAngular;
  c.CopyFrom(b, 0);
  EXPECT_TRUE(c.label.IsEmpty());
  c.CopyFrom(b, 0x200);
  EXPECT_EQ(c.label, "R");
  EXPECT_EQ(c.type, DimFormat::kAngular);
}

TEST(DimStandard, DefaultsAndUnitRoundTrip) {
  DimStandard s;
  // The metric defaults are figures of their own, not converted inches: the witness extension is 3
  // here, but 3.175 once SetUnits converts the inch standard's 0.125 by 25.4.
  s.SetDefaults(DimStandard::kMillimetres);
  EXPECT_EQ(s.witnessExtension, 3);
  EXPECT_EQ(s.outsideLength, 6);
  s.SetDefaults(5);  // any non-zero standard is metric
  EXPECT_EQ(s.textGap, 1);

  DimStandard inch;
  inch.SetDefaults(DimStandard::kInches);
  // A scale is not a length, so the change of units must leave it at 60.
  inch.toleranceTextScale = 60;
  DimStandard t = inch;
  EXPECT_FALSE(t.IsDifferent(inch));
  t.SetUnits(DimStandard::kMillimetres);
  EXPECT_NEAR(t.witnessExtension, 3.175, 1e-12);
  EXPECT_EQ(t.toleranceTextScale, 60);
  t.SetUnits(DimStandard::kMillimetres);  // same unit: nothing
  // Scaling a second time would have made this 161.29.
  EXPECT_NEAR(t.outsideLength, 6.35, 1e-12);
  t.SetUnits(DimStandard::kInches);
  // The way there and back goes through floating point, so the lengths are compared within a
  // tolerance.
  for (auto [got, want] : {std::pair{t.witnessExtension, inch.witnessExtension},
                           {t.witnessGap, inch.witnessGap}, {t.centreExtension, inch.centreExtension}})
    EXPECT_NEAR(got, want, 1e-12);
  EXPECT_EQ(t.standard, DimStandard::kInches);
}

TEST(DimRecords, ArchiveForms) {
  DimStandard s;
  s.SetDefaults(DimStandard::kInches);
  const auto standardBytes = StoreBytes([&](CArchive& ar) { StoreDimStandard(ar, s); });
  EXPECT_EQ(standardBytes.size(), DimStandard::kArchiveBytes);

  DimFormat f;
  f.SetDefaults(DimFormat::kRadial, false);
  f.tolerance1 = -0.25;
  const auto formatBytes = StoreBytes([&](CArchive& ar) { StoreDimFormat(ar, f); });
  EXPECT_EQ(formatBytes.size(), 34u);  // empty label: one length byte
  EXPECT_EQ(formatBytes[2], 0);        // text centred
  EXPECT_EQ(formatBytes[4], 1);        // arrows inside

  DimStandard s2;
  DimFormat f2;
  // The old label is there to be replaced: a load that skipped an empty string would raise the
  // label's bit in the mask below.
  f2.label = "old";
  EXPECT_TRUE(LoadBytes(standardBytes, [&](CArchive& ar) { LoadDimStandard(ar, s2); }));
  EXPECT_TRUE(LoadBytes(formatBytes, [&](CArchive& ar) { LoadDimFormat(ar, f2); }));
  EXPECT_FALSE(s2.IsDifferent(s));
  EXPECT_EQ(f2.CompareMask(f), 0);
  // The mask leaves out the type, so it needs its own check.
  EXPECT_EQ(f2.type, DimFormat::kRadial);

  // A flag byte other than 1 reads as false.
  auto flagged = formatBytes;
  flagged[4] = 2;
  LoadBytes(flagged, [&](CArchive& ar) { LoadDimFormat(ar, f2); });
  // f2 held true from the load before, so the false comes from this one.
  EXPECT_FALSE(f2.arrowsInside);

  // Cut short, and the wrong direction.
  std::vector<BYTE> cut(formatBytes.begin(), formatBytes.end() - 1);
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(cut, [&](CArchive& ar) { LoadDimFormat(ar, f2); }); }),
            CArchiveException::endOfFile);
  // Each function is handed an archive going the other way. The test asks only that a cause comes
  // back, not which one.
  EXPECT_NE(ArchiveCause([&] { StoreBytes([&](CArchive& ar) { LoadDimStandard(ar, s2); }); }), -1);
  EXPECT_NE(ArchiveCause([&] { LoadBytes(formatBytes, [&](CArchive& ar) { StoreDimFormat(ar, f); }); }),
            -1);
}

TEST(DimRecords, FixedForms) {
  DimFormat f;
  f.SetDefaults(DimFormat::kLinear, false);
  f.tolerance1 = -0.25;
  f.labelShown = true;
  BYTE out[DimFormat::kFixedBytes + 4];
  // The buffer is longer than the record and filled with 0xAA, so a byte written past the end
  // would show.
  std::memset(out, 0xAA, sizeof out);
  ExportDimFormatFixed(f, out);
  EXPECT_EQ(Int16At(out), DimFormat::kLinear);
  EXPECT_EQ(out[4], 1);     // arrows inside
  EXPECT_EQ(out[5], 1);     // label shown
  EXPECT_EQ(out[7], 0);     // the pad byte
  // The tolerance is stored as a 16.16 number: -0.25 times 65536 is -16384.
  EXPECT_EQ(Int32At(out + 16), -16384);
  EXPECT_EQ(Int32At(out + 20), 0x8000);
  EXPECT_EQ(Int32At(out + 24), 0);  // shown but empty
  EXPECT_EQ(out[28], 0xAA);         // nothing past the record
  f.label = "A";
  ExportDimFormatFixed(f, out);
  // labelShown was true both times; the field went from 0 to 1 because the label now has text.
  EXPECT_EQ(Int32At(out + 24), 1);

  DimStandard s;
  s.SetDefaults(DimStandard::kInches);
  s.leaderLength = std::numeric_limits<double>::quiet_NaN();  // a hostile archive's value
  s.centreGap = 1e300;
  BYTE so[DimStandard::kFixedBytes + 2];
  std::memset(so, 0xAA, sizeof so);
  ExportDimStandardFixed(s, so);
  EXPECT_EQ(Int32At(so + 2), 0x2000);  // witness extension 0.125
  // Neither NaN nor 1e300 fits a 32-bit integer, and casting such a double directly is undefined
  // in C++. The export gives INT32_MIN for both, even though 1e300 is positive.
  EXPECT_EQ(Int32At(so + 14), INT32_MIN);
  EXPECT_EQ(Int32At(so + 22), 100);
  EXPECT_EQ(Int32At(so + 34), INT32_MIN);
  EXPECT_EQ(Int32At(so + 38), 0x2000);
  EXPECT_EQ(so[42], 0xAA);
}

TEST(DimContext, InitialisersZeroWhatTheyDoNotSet) {
  DimStandard s;
  DimFormat f;
  LinearDimContext c;
  // Stale values go in first, so the zeros below prove that the initialiser clears members it has
  // no argument for.
  c.lineEnd = LongPoint(5, 5);
  c.witness2End = LongPoint(1, 1);
  c.textAlignment = 3;
  c.InitWithPoints(LongPoint(1, 2), LongPoint(3, 4), &s, &f);
  // The context keeps the addresses, not copies, so the standard and the format must outlive its
  // use.
  EXPECT_EQ(c.standard, &s);
  EXPECT_EQ(c.format, &f);
  EXPECT_EQ(c.firstPoint, LongPoint(1, 2));
  EXPECT_EQ(c.linePoint, LongPoint(3, 4));
  EXPECT_EQ(c.lineEnd, LongPoint());
  EXPECT_EQ(c.witness2End, LongPoint());
  EXPECT_EQ(c.textAlignment, 0);

  AngularDimContext a;
  a.direction = 2;
  a.InitAngular(LongPoint(1, 0), LongPoint(0, 1), LongPoint(0, 0), LongPoint(2, 2), &s, &f);
  EXPECT_EQ(a.secondPoint, LongPoint(0, 1));
  EXPECT_EQ(a.linePoint, LongPoint(2, 2));
  EXPECT_EQ(a.direction, 0);
}
