// The document's mapper: drawing units to the views' pixels and back at a zoom exponent or a
// factor, with and without the rulers' band; pens with and without Zoom Line Weights; lengths
// in the document's units; and the small numeric conversions.

#include <gtest/gtest.h>

#include "document/AppOptions.h"
#include "document/DocMapper.h"
#include "document/VellaraDoc.h"

namespace {

class DocMapperTest : public ::testing::Test {
 protected:
  // The options object is shared by the whole program, so a test that turns line-weight zooming on
  // has to leave it off again, or the pen widths of later tests would change.
  ~DocMapperTest() override { GetAppOptionsStandIn().m_bZoomLineWeights = false; }
  // A factor of 0 means that the exponent sets the zoom. Since both defaults are written on each
  // call, Zoom(2) also clears a factor or rulers' band left by an earlier call in the same test.
  void Zoom(int exponent, double factor = 0, bool rulers = false) {
    doc.m_nZoomExponent = exponent;
    doc.m_zoomFactor = factor;
    doc.m_bShowRulers = rulers;
  }
  static LongPoint Raw(std::int32_t x, std::int32_t y) { return LongPoint::FromRaw(x, y); }

  CVellaraDoc doc;
  CDocMapper mapper{&doc};
};

TEST_F(DocMapperTest, IsADocumentMapperOfItsOwnClass) {
  EXPECT_TRUE(mapper.IsKindOf(RUNTIME_CLASS(CDocMapper)));
  EXPECT_TRUE(mapper.IsKindOf(RUNTIME_CLASS(CMapper)));
  EXPECT_EQ(mapper.GetDocument(), &doc);
}

TEST_F(DocMapperTest, PointsToPixelsRoundHalfDownAndShiftArithmetically) {
  struct Case {
    const char* name;
    int exponent;
    double factor;
    bool rulers;
    LongPoint in;
    CPoint out;
  };
  // Input is 16.16 fixed point, so 0x18000 is 1.5. Halves go down: 2.5 gives 2 and -1.5 gives -2.
  // At exponent -1, 1.5 units would be 0.75 of a pixel and still give 0, so this isn't rounding of
  // the scaled value. A factor overrides the exponent: 10 * 0.75 = 7.5, cut to 7, plus the band of
  // 18 makes 25.
  const Case cases[] = {
      {"1.5, 2.5 at exponent 0", 0, 0, false, Raw(0x18000, 0x28000), CPoint(1, 2)},
      {"the rulers' band", 0, 0, true, Raw(0x18000, 0x28000), CPoint(19, 20)},
      {"halves below zero", 0, 0, false, Raw(-0x18000, -0x8000), CPoint(-2, -1)},
      {"exponent -1", -1, 0, false, Raw(0x18000, -0x18000), CPoint(0, -1)},
      {"exponent 2, halves down", 2, 0, false, Raw(0x18000, 0x2000), CPoint(6, 0)},
      {"exponent 5, past 16 bits", 5, 0, false, Raw(0x7FFFFFFF, -0x7FFFFFFF), CPoint(1048576, -1048576)},
      {"factor truncates toward zero", 0, 1.5, false, Raw(0x18000, -0x18000), CPoint(2, -2)},
      {"factor with rulers", 3, 0.75, true, Raw(0xA0000, 0), CPoint(25, 18)},
  };
  for (const Case& c : cases) {
    Zoom(c.exponent, c.factor, c.rulers);
    EXPECT_EQ(mapper.ToDevicePoint(c.in), c.out) << c.name;
    EXPECT_EQ(mapper.ToDeviceRect(LongRect(c.in.x, c.in.y, c.in.x, c.in.y)), CRect(c.out, c.out)) << c.name;
  }
  // A factor whose result leaves 32 bits gives the integer indefinite, as every conversion.
  Zoom(0, 1e6);
  EXPECT_EQ(mapper.ToDeviceLength(Fixed(30000)), INT32_MIN);
}

TEST_F(DocMapperTest, PixelsToPointsLoseTheBandAndScaleBack) {
  Zoom(2, 0, true);
  // The band comes off before scaling: 40 - 18 = 22 pixels, and 22 / 4 = 5.5 units, which is
  // 0x58000.
  EXPECT_EQ(mapper.FromDevicePoint(POINT{40, 40}), Raw(0x58000, 0x58000));
  EXPECT_EQ(mapper.FromDeviceRect(RECT{18, 18, 40, 58}), LongRect::FromRaw(0, 0, 0x58000, 0xA0000));
  Zoom(-3);
  // At exponent -3 one pixel covers 8 units, and 8 << 16 is the same as 1 << 19.
  EXPECT_EQ(mapper.FromDevicePoint(POINT{-3, 1}), Raw(-3 << 19, 1 << 19));

  Zoom(0, 1.5);
  EXPECT_EQ(mapper.ToDeviceLength(Fixed(10)), 15);
  EXPECT_EQ(mapper.FromDeviceLength(15), Fixed(10));
  Zoom(0, 3.0);
  EXPECT_EQ(mapper.FromDeviceLength(1).Raw(), 21845);  // 1/3 of a unit, + 0.5 truncated
}

TEST_F(DocMapperTest, ZoomingALengthAndBack) {
  for (int e = -3; e <= 5; ++e) {
    Zoom(e);
    // Whole units survive both directions exactly: shifting down by 3 or 5 stays within the 16
    // fraction bits, and 1000 * 32 = 32000 still fits the whole part of a 16.16 number.
    for (int units : {0, 1, 7, -12, 1000}) {
      const Fixed v(units);
      EXPECT_EQ(doc.UnzoomFixed(doc.ZoomFixed(v)), v) << e << " " << units;
      EXPECT_EQ(doc.ZoomFixed(doc.UnzoomFixed(v)), v) << e << " " << units;
    }
  }
  Zoom(3);
  EXPECT_EQ(mapper.ScaleFixed(Fixed(2)), Fixed(16));
  EXPECT_EQ(mapper.ScaleInt(-5), -40);
  Zoom(-2);
  // -5 / 4 is -1.25; the arithmetic shift goes down to -2, where a division would give -1.
  EXPECT_EQ(mapper.ScaleInt(-5), -2);
  EXPECT_FLOAT_EQ(doc.ScaleByZoomExponent(2.0f), 0.5f);

  Zoom(4, 1.5);
  EXPECT_EQ(mapper.ScaleFixed(Fixed(2)), Fixed(3));
  EXPECT_EQ(mapper.ScaleInt(10), 15);
  EXPECT_EQ(doc.UnzoomFixed(Fixed(3)), Fixed(2));
  EXPECT_FLOAT_EQ(doc.ScaleByZoomExponent(1.0f), 16.0f);  // the factor plays no part
}

TEST_F(DocMapperTest, PensKeepTheirScreenWidthUnlessLineWeightsZoom) {
  Zoom(2);
  // At four times zoom a pen one pixel wide covers a quarter of a drawing unit.
  EXPECT_EQ(mapper.PenWidthToFixed(1), Fixed(0.25));
  EXPECT_EQ(mapper.PenWidthToPixels(1), 1);
  EXPECT_FLOAT_EQ(mapper.ScaleLineWeight(1.5f), 1.5f);

  GetAppOptionsStandIn().m_bZoomLineWeights = true;  // read at every call
  EXPECT_EQ(mapper.PenWidthToFixed(1), Fixed(1));
  EXPECT_EQ(mapper.PenWidthToPixels(1), 4);
  EXPECT_EQ(mapper.PenWidthToPixels(3), 12);
  EXPECT_FLOAT_EQ(mapper.ScaleLineWeight(1.5f), 6.0f);

  // Never below a pixel: hairlines, shrinking zooms, fractional widths.
  for (int exponent : {-3, 0}) {
    Zoom(exponent);
    for (int code : {0, 1, 129, 161}) EXPECT_EQ(mapper.PenWidthToPixels(code), 1) << exponent << " " << code;
  }
  Zoom(0, 1e9);
  // 31 * 1e9 can't be held in 32 bits, and the width falls back to the one-pixel minimum.
  EXPECT_EQ(mapper.PenWidthToPixels(31), 1);  // a product past 32 bits
}

TEST_F(DocMapperTest, UnitsOfTheDocumentBecomeDrawingUnits) {
  doc.m_bEnglish = false;
  doc.m_nResolution = 28;
  // 458780 is 2.5 * 28 * 6554, where 6554 is a tenth of 65536 rounded up. An exact 7 units would
  // be 458752, so the check pins this rounding too.
  EXPECT_EQ(mapper.UnitsToFixed(2.5).Raw(), 458780);
  doc.m_bEnglish = true;
  doc.m_nResolution = 72;
  EXPECT_EQ(mapper.UnitsToFixed(2.5).Raw(), 11796480);
  EXPECT_EQ(mapper.UnitsToFixed(2.5), Fixed(180));
}

TEST(NumericConversions, RoundingOfDoubles) {
  EXPECT_EQ(FixedFromDouble(-1.5).Raw(), -0x18000);
  // -0.00001 * 65536 is about -0.66, which goes to the nearest step, -1, and is not cut to 0.
  EXPECT_EQ(FixedFromDouble(-0.00001).Raw(), -1);
  EXPECT_EQ(FixedFromDouble(0.00001).Raw(), 1);
  EXPECT_EQ(FixedFromDouble(2.0), Fixed(2));
  // Halves go towards positive infinity, so -2.5 gives -2 while 2.5 gives 3.
  EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
  EXPECT_EQ(RoundHalfUp(2.5), 3.0);
  EXPECT_EQ(RoundHalfUp(-2.6), -3.0);
  EXPECT_EQ(GetScreenDpi(), 96);
}

}  // namespace
