/*
 * Builds small TIFF files in memory, has ReadTiffToDib turn them into bitmaps, and checks the
 * pixels, colour tables, sizes and error codes that come back. A test describes a picture as an
 * Image or as directory entries, a Writer lays down the strips and then the directory pointing at
 * them, and Decode gathers the whole outcome in a Decoded. Failure tests mostly start from one
 * valid 4 x 2 image and change single entries, so that the expected code belongs to that change.
 * The last tests read a file by its path and look up the message text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileformats/TiffReader.h"
#include "platform/base/Resource.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandle.h"
#include "platform/gdi/SectionBitmap.h"
#include "resources/FileformatsIds.h"
#include "support/AllocationWatch.h"
#include "support/TiffFiles.h"

using namespace tiff_files;

namespace {

// Everything one decoding leaves behind. The section's bits belong to the bitmap, so Rows and
// Pixels can be used only while this object holds it. After a failure ds stays zero, and both then
// return nothing.
struct Decoded {
  BOOL ok = FALSE;
  int code = 0;
  // Starts at -1 so that the 0 expected after a failure can only have been put there by the
  // reader.
  int width = -1;
  int height = -1;
  UniqueBitmap bitmap;
  DIBSECTION ds{};
  RGBQUAD colors[256] = {};

  // The picture's rows, top first, each cut to the bytes its pixels fill.
  std::vector<Bytes> Rows() const {
    std::vector<Bytes> rows;
    const int h = ds.dsBm.bmHeight;
    // Rounded up to whole bytes, without the padding that brings a section's rows to four bytes:
    // 12 pixels of 1 bit use (12 + 7) / 8 = 2 bytes of a 4-byte row.
    const size_t used = (static_cast<size_t>(ds.dsBm.bmWidth) * ds.dsBm.bmBitsPixel + 7) / 8;
    const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    for (int y = 0; y < h; ++y) {
      // Row 0 of the picture is the last in memory, so in a picture of 3 rows y = 0 reads memory
      // row 2.
      const uint8_t* row = bits + static_cast<size_t>(h - 1 - y) * ds.dsBm.bmWidthBytes;  // bottom-up
      rows.emplace_back(row, row + used);
    }
    return rows;
  }
  Bytes Pixels() const {
    Bytes all;
    for (const Bytes& r : Rows()) all.insert(all.end(), r.begin(), r.end());
    return all;
  }
};

// Takes the file by value because CMemFile works on a buffer it can write to, and that buffer has
// to last for the whole read.
Decoded Decode(Bytes file) {
  Decoded d;
  CMemFile memory(file.data(), static_cast<UINT>(file.size()));
  // A handle that is neither null nor real: the reader has to overwrite it even when it fails, or
  // the calls below would be made on a bitmap that does not exist.
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
  d.ok = ReadTiffToDib(memory, bitmap, d.width, d.height, &d.code);
  d.bitmap.reset(bitmap);
  if (bitmap) {
    EXPECT_TRUE(GetDIBSection(bitmap, d.ds));
    GetDIBSectionColors(bitmap, 256, d.colors);
  }
  return d;
}

COLORREF Color(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// ---- images ----------------------------------------------------------------------------------

Image GreyLzw(uint32_t width, uint32_t height, uint32_t rowsPerStrip) {
  // The fields run width, height, bits, samples, photometric, compression, predictor, rows per
  // strip, strips. Here that means 8-bit BlackIsZero, LZW (5) and horizontal differencing (2).
  Image image{width, height, 8, 1, 1, 5, 2, rowsPerStrip, {}};
  // Differencing comes before packing, as the reader undoes them in the opposite order. It works
  // within each row, so cutting the result into strips afterwards does not disturb it.
  image.strips = Strips(Difference(TestPixels(width, height, 1), width, 1), width, rowsPerStrip, LzwEncode);
  return image;
}

Bytes Uncompressed(uint32_t width, uint32_t height, uint16_t bits, uint16_t photometric, const Bytes& pixels,
                   uint32_t rowsPerStrip = 0) {
  // A rowsPerStrip of 0 stands for a file without that entry, whose single strip then holds all
  // the rows.
  Image image{width, height, bits, 1, photometric, 1, 0, rowsPerStrip, {pixels}};
  return SingleImage(image);
}

// A small valid image to be spoilt one entry at a time.
Entries Plain(Writer& w, uint16_t compression = 1, const Bytes& strip = Bytes(8, 0x55)) {
  // Four by two 8-bit pixels need exactly the 8 bytes of the default strip. With another
  // compression the strip is not packed to match, which does for cases that fail before its
  // content matters.
  Image image{4, 2, 8, 1, 1, compression, 0, 2, {strip}};
  return AddStrips(w, image);
}

// Writes the plain image with its entries altered by change. The strip is already in the file by
// then, so a change touches only what the directory claims and leaves the stored data alone.
template <class Change>
Bytes Spoilt(Change change, uint16_t compression = 1, const Bytes& strip = Bytes(8, 0x55)) {
  Writer w;
  Entries e = Plain(w, compression, strip);
  change(e);
  w.AddDirectory(e);
  return w.bytes;
}

Bytes OneRowImage(uint32_t width, uint16_t compression, uint16_t photometric, const Bytes& strip, uint16_t bits = 8) {
  Image image{width, 1, bits, 1, photometric, compression, 0, 1, {strip}};
  return SingleImage(image);
}

}  // namespace

// ---- decoding ----------------------------------------------------------------------------------

TEST(TiffReader, GreyLzwWithDifferencingReadsTheSameInEitherByteOrder) {
  // 60 rows to a strip cut the 100 rows into strips of 12000 and 8000 bytes before packing, so the
  // second strip is shorter than RowsPerStrip says.
  const Image image = GreyLzw(200, 100, 60);
  // Long enough strips that the codes reach 12 bits and a Clear comes in the middle.
  ASSERT_GT(image.strips[0].size(), 4094u * 12 / 8);
  const Decoded little = Decode(SingleImage(image, false));
  const Decoded big = Decode(SingleImage(image, true));
  ASSERT_TRUE(little.ok) << little.code;
  ASSERT_TRUE(big.ok) << big.code;
  EXPECT_EQ(little.width, 200);
  EXPECT_EQ(little.height, 100);
  EXPECT_EQ(little.ds.dsBmih.biBitCount, 8);
  EXPECT_EQ(little.Pixels(), TestPixels(200, 100, 1));
  EXPECT_EQ(big.Pixels(), little.Pixels());
  EXPECT_EQ(Color(little.colors[0]), RGB(0, 0, 0));
  EXPECT_EQ(Color(little.colors[128]), RGB(128, 128, 128));
  EXPECT_EQ(Color(little.colors[255]), RGB(255, 255, 255));
}

TEST(TiffReader, RgbBecomesABottomUpSectionBlueFirst) {
  const Bytes rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90,  // top row
                     1,  2,  3,  4,  5,  6,  7,  8,  9};
  const Bytes bgr = {30, 20, 10, 60, 50, 40, 90, 80, 70, 3, 2, 1, 6, 5, 4, 9, 8, 7};
  // Each sample is taken against the same colour of the pixel before, three bytes back, and each
  // 60-byte row starts afresh. In strips of 4 rows the 10 rows make 4, 4 and 2.
  const Bytes differenced = Difference(TestPixels(20, 10, 3), 60, 3);
  struct Case {
    const char* name;
    Image image;
    Bytes expected;
  } cases[] = {
      {"uncompressed", {3, 2, 8, 3, 2, 1, 0, 2, {rgb}}, bgr},
      {"LZW with differencing", {20, 10, 8, 3, 2, 5, 2, 4, Strips(differenced, 60, 4, LzwEncode)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(SingleImage(c.image));
    ASSERT_TRUE(d.ok) << d.code;
    EXPECT_EQ(d.ds.dsBmih.biBitCount, 24);
    // A positive height is how a section says that its rows run bottom-up, which Rows relies on.
    EXPECT_GT(d.ds.dsBmih.biHeight, 0);
    Bytes expected = c.expected;
    // An empty expectation stands for the generated pixels, with red and blue exchanged in each
    // triple.
    if (expected.empty()) {
      expected = TestPixels(20, 10, 3);
      for (size_t i = 0; i < expected.size(); i += 3) std::swap(expected[i], expected[i + 2]);
    }
    EXPECT_EQ(d.Pixels(), expected);
  }
}

TEST(TiffReader, ColourTables) {
  const Bytes bilevel = {0xF0, 0x0F, 0x3C, 0xC3};  // 12 x 2 pixels
  // Makes a ColorMap of n reds, then n greens, then n blues, in 16 bits each. The table takes the
  // high byte without rounding: red 7 is stored as 0x07FF and must come out as 7, not 8.
  auto colorMap = [](size_t n) {
    std::vector<uint32_t> v(3 * n);
    for (size_t k = 0; k < n; ++k) {
      v[k] = static_cast<uint32_t>(((k & 0xFF) << 8) | 0xFF);              // red
      v[n + k] = static_cast<uint32_t>(((255 - (k & 0xFF)) << 8) | 0x7F);  // green
      v[2 * n + k] = static_cast<uint32_t>(0x1200 | (k & 0xFF));           // blue
    }
    return v;
  };
  // A one-row palette image of the pixels 7 and 200 with a map of n colours. For n = 300 the green
  // of entry 7 is at 307; a reader looking at 256 + 7 would find the red of entry 263 and show 7
  // instead of 248.
  auto palette = [&](size_t n) {
    Writer w;
    Entries e = AddStrips(w, Image{2, 1, 8, 1, 3, 1, 0, 1, {{7, 200}}});
    e.push_back({kColorMap, kShort, colorMap(n)});
    w.AddDirectory(e);
    return w.bytes;
  };
  struct Case {
    const char* name;
    Bytes file;
    // Table indexes and the colours expected there. Four-bit greys spread over 0 to 255 in steps
    // of 17, so under WhiteIsZero index 5 is 255 - 5 * 17 = 170.
    std::vector<std::pair<int, COLORREF>> colors;
  } cases[] = {
      {"WhiteIsZero", Uncompressed(12, 2, 1, 0, bilevel), {{0, RGB(255, 255, 255)}, {1, RGB(0, 0, 0)}}},
      {"BlackIsZero", Uncompressed(12, 2, 1, 1, bilevel), {{0, RGB(0, 0, 0)}, {1, RGB(255, 255, 255)}}},
      {"4-bit WhiteIsZero", Uncompressed(4, 1, 4, 0, {0x01, 0xEF}), {{0, RGB(255, 255, 255)}, {15, RGB(0, 0, 0)}, {5, RGB(170, 170, 170)}}},
      {"ColorMap of 3 x 256", palette(256), {{7, RGB(7, 248, 0x12)}, {200, RGB(200, 55, 0x12)}}},
      // Only the first 256 of a longer map fit; its blocks still start at n and 2n.
      {"ColorMap of 3 x 300", palette(300), {{7, RGB(7, 248, 0x12)}, {255, RGB(255, 0, 0x12)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.file);
    ASSERT_TRUE(d.ok) << d.code;
    for (const auto& [index, color] : c.colors) EXPECT_EQ(Color(d.colors[index]), color) << index;
  }
  // The pixels stay as stored.
  EXPECT_EQ(Decode(Uncompressed(12, 2, 1, 0, bilevel)).Pixels(), bilevel);
}

// A count byte n up to 127 is followed by n + 1 literal bytes, and one above 128 repeats the next
// byte 257 - n times: 0xFE gives 3 and 0x81 gives 128. The last case thus makes 128 + 2 = 130
// pixels.
TEST(TiffReader, PackBits) {
  struct Case {
    const char* name;
    uint32_t width;
    Bytes strip;
    Bytes row;
  } cases[] = {
      {"repeat", 3, {0xFE, 0x41}, {0x41, 0x41, 0x41}},
      {"literal", 3, {0x02, 0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
      {"128 is no operation", 1, {0x80, 0x00, 0x41}, {0x41}},
      {"repeat of 128 and literal", 130, {0x81, 0x07, 0x01, 0x08, 0x09}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(OneRowImage(c.width, 32773, 1, c.strip));
    ASSERT_TRUE(d.ok) << d.code;
    Bytes row = c.row;
    if (row.empty()) {
      row.assign(128, 0x07);
      row.push_back(0x08);
      row.push_back(0x09);
    }
    EXPECT_EQ(d.Pixels(), row);
  }
  // Rows packed one by one over several strips, the last one short.
  const Bytes pixels = TestPixels(40, 7, 1);
  // PackBitsEncode is told the row length because no run may cross from one row into the next; the
  // reader refuses a row that overruns its width.
  Image image{40, 7, 8, 1, 1, 32773, 0, 3, Strips(pixels, 40, 3, [](const Bytes& s) { return PackBitsEncode(s, 40); })};
  const Decoded d = Decode(SingleImage(image));
  ASSERT_TRUE(d.ok) << d.code;
  EXPECT_EQ(d.Pixels(), pixels);
}

TEST(TiffReader, ModifiedHuffman) {
  // Runs: white 1800 (extended make-up 1792, then 8), black 100 (make-up 64, then 36),
  // white 100 (make-up 64, then 36).
  const std::string wide = "00000001000 10011  0000001111 000011010100  11011 00010101";
  // Drawn first as white 1 and black 0, then inverted to the samples the decoder stores. After
  // that only pixels 1800 to 1899 are set: bytes 225 to 236 are 0xFF and byte 237 is 0xF0.
  Bytes wideRow(250, 0xFF);
  for (int x = 1800; x < 1900; ++x) wideRow[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  Bytes wideInverted = wideRow;
  for (uint8_t& b : wideInverted) b = static_cast<uint8_t>(~b);
  struct Case {
    const char* name;
    uint32_t width;
    uint32_t rows;
    uint16_t photometric;
    // The code as text, with spaces only for reading. A row begins with a white run, so one that
    // starts black needs a white run of 0 first. In the two-row case 4 + 2 + 4 = 10 bits are
    // followed by 6 zeros to reach the next byte.
    std::string code;
    Bytes pixels;
  } cases[] = {
      // 3 white, 2 black, 3 white: 1000 11 1000. The runs are samples, white runs 0 and
      // black runs 1, which the photometric interpretation then shows.
      {"BlackIsZero", 8, 1, 1, "1000 11 1000", {0x18}},
      {"WhiteIsZero", 8, 1, 0, "1000 11 1000", {0x18}},
      {"rows start on a byte", 8, 2, 1, "1000 11 1000 000000 1000 11 1000", {0x18, 0x18}},
      {"starting black", 5, 1, 1, "00110101 0011", {0xF8}},  // white 0, black 5
      {"make-up codes", 2000, 1, 1, wide, wideInverted},
      {"make-up codes, WhiteIsZero", 2000, 1, 0, wide, wideInverted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image{c.width, c.rows, 1, 1, c.photometric, 2, 0, c.rows, {Bits(c.code)}};
    const Decoded d = Decode(SingleImage(image));
    ASSERT_TRUE(d.ok) << d.code;
    EXPECT_EQ(d.ds.dsBmih.biBitCount, 1);
    // The same samples are expected under both interpretations; the difference is in the colour
    // table alone.
    EXPECT_EQ(d.Pixels(), c.pixels);
    // A white run shows white under WhiteIsZero and black under BlackIsZero.
    EXPECT_EQ(Color(d.colors[0]), c.photometric == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  }
}

TEST(TiffReader, UncompressedStrips) {
  const Bytes pixels = TestPixels(5, 3, 1);
  auto row = [&](int y) { return Bytes(pixels.begin() + 5 * y, pixels.begin() + 5 * y + 5); };
  // Three strips of one row, stored last first.
  Writer reversed;
  // The declarations run left to right, so the third row lies lowest in the file. The entries
  // below list the offsets in picture order, which the reader has to follow instead of the order
  // in the file.
  const uint32_t third = reversed.Append(row(2)), second = reversed.Append(row(1)), first = reversed.Append(row(0));
  reversed.AddDirectory(ImageEntries(Image{5, 3, 8, 1, 1, 1, 0, 1, {row(0), row(1), row(2)}}, {first, second, third}));
  // No RowsPerStrip: the rows follow one another from the first strip, whatever the others say.
  Writer contiguous;
  const uint32_t all = contiguous.Append(pixels);
  const uint32_t junk = contiguous.Append(Bytes(5, 0xEE));
  // The second and third offsets point at the 0xEE bytes, so a reader that followed them would
  // show junk in rows 1 and 2.
  contiguous.AddDirectory(ImageEntries(Image{5, 3, 8, 1, 1, 1, 0, 0, {row(0), row(1), row(2)}}, {all, junk, junk}));
  // Predictor 0 without compression: a row to a strip.
  Writer predictorZero;
  const std::vector<uint32_t> offsets = {predictorZero.Append(row(0)), predictorZero.Append(row(1)),
                                         predictorZero.Append(row(2))};
  // RowsPerStrip 3 would put all three rows in one strip, yet there are three offsets. With
  // Predictor 0 that is no strip count error, and each offset gives one row.
  Entries e = ImageEntries(Image{5, 3, 8, 1, 1, 1, 0, 3, {row(0), row(1), row(2)}}, offsets);
  Set(e, {kPredictor, kShort, {0}});
  predictorZero.AddDirectory(e);
  for (const Bytes& file : {reversed.bytes, contiguous.bytes, predictorZero.bytes}) {
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.ok) << d.code;
    EXPECT_EQ(d.Pixels(), pixels);
  }
}

// The widths 3 and 2 tell which image was taken. An image that fails its checks sends the reader
// on to the next directory, and a later valid one never replaces an earlier one.
TEST(TiffReader, TheFirstImageThatDecodesIsTheResult) {
  const Image small{2, 1, 8, 1, 1, 1, 0, 1, {{1, 2}}};
  const Image large{3, 2, 8, 1, 1, 1, 0, 2, {{1, 2, 3, 4, 5, 6}}};
  Writer twoValid;
  twoValid.AddDirectory(AddStrips(twoValid, large));
  twoValid.AddDirectory(AddStrips(twoValid, small));
  Writer firstFails;
  Entries e = AddStrips(firstFails, large);
  Set(e, {kCompression, kShort, {7}});
  firstFails.AddDirectory(e);
  firstFails.AddDirectory(AddStrips(firstFails, small));
  struct Case {
    const char* name;
    Bytes file;
    int width;
  } cases[] = {{"two valid", twoValid.bytes, 3}, {"first fails its checks", firstFails.bytes, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.file);
    ASSERT_TRUE(d.ok) << d.code;
    EXPECT_EQ(d.width, c.width);
  }
}

// ---- failures ----------------------------------------------------------------------------------

TEST(TiffReader, FailureCodes) {
  Writer self;
  Entries loop = Plain(self);
  Set(loop, {kCompression, kShort, {7}});
  const uint32_t at = self.AddDirectory(loop);
  // The directory names itself as the next one. The reader has to notice that or it would never
  // finish, and it reports why the image failed, not the loop. The link follows the last entry,
  // hence the entry count.
  self.Link(at, loop.size(), at);

  Writer version(false, 43);
  version.AddDirectory(Plain(version));

  struct Case {
    const char* name;
    Bytes file;
    // The code of the check that stops the reader. Of the packed cases, after Clear and 65 the
    // next free LZW entry is 258, so 300 is out of reach, and the CCITT code 10100 is a white run
    // of 9 in a row of 8.
    int code;
  } cases[] = {
      {"no ImageWidth", Spoilt([](Entries& e) { Remove(e, kImageWidth); }), kTiffNoWidth},
      {"no ImageLength", Spoilt([](Entries& e) { Remove(e, kImageLength); }), kTiffNoLength},
      {"width 70000", Spoilt([](Entries& e) { Set(e, {kImageWidth, kLong, {70000}}); }), kTiffBadWidth},
      {"length 0", Spoilt([](Entries& e) { Set(e, {kImageLength, kShort, {0}}); }), kTiffBadLength},
      {"no StripOffsets", Spoilt([](Entries& e) { Remove(e, kStripOffsets); }), kTiffNoStripOffsets},
      {"BitsPerSample 16", Spoilt([](Entries& e) { Set(e, {kBitsPerSample, kShort, {16}}); }), kTiffBadBitsPerSample},
      {"two samples", Spoilt([](Entries& e) { Set(e, {kSamplesPerPixel, kShort, {2}}); }), kTiffBadSamplesPerPixel},
      {"planar configuration 2 with three samples",
       Spoilt([](Entries& e) {
         Set(e, {kSamplesPerPixel, kShort, {3}});
         Set(e, {kPlanarConfiguration, kShort, {2}});
       }),
       kTiffBadPlanarConfiguration},
      {"photometric 5", Spoilt([](Entries& e) { Set(e, {kPhotometric, kShort, {5}}); }), kTiffBadPhotometric},
      {"4-bit with Predictor 2",
       Spoilt([](Entries& e) {
         // Either setting is accepted without the other: 4-bit images decode without a predictor,
         // and Predictor 2 works with 8 bits. Only the pair is refused.
         Set(e, {kBitsPerSample, kShort, {4}});
         Set(e, {kPredictor, kShort, {2}});
       }),
       kTiffPredictorBits},
      {"Predictor 3", Spoilt([](Entries& e) { Set(e, {kPredictor, kShort, {3}}); }), kTiffBadPredictor},
      {"RowsPerStrip 0", Spoilt([](Entries& e) { Set(e, {kRowsPerStrip, kShort, {0}}); }), kTiffNoRowsPerStrip},
      {"strip count", Spoilt([](Entries& e) { Set(e, {kRowsPerStrip, kShort, {1}}); }), kTiffBadStripCount},
      {"byte count count", Spoilt([](Entries& e) { Set(e, {kStripByteCounts, kLong, {4, 4}}); }),
       kTiffBadByteCountCount},
      {"compression 7", Spoilt([](Entries& e) { Set(e, {kCompression, kShort, {7}}); }), kTiffBadCompression},
      {"compressed without StripByteCounts", Spoilt([](Entries& e) { Remove(e, kStripByteCounts); }, 32773),
       kTiffNoStripByteCounts},
      {"PackBits row that overruns", OneRowImage(2, 32773, 1, {0x02, 0x41, 0x42, 0x43}), kTiffPackBitsRow},
      {"PackBits row cut short", OneRowImage(3, 32773, 1, {0x02, 0x41}), kTiffPackBitsRow},
      {"LZW not starting with Clear", OneRowImage(1, 5, 1, PackCodes({65, 257}, 9)), kTiffNoLzwClear},
      {"LZW code above the next free entry", OneRowImage(4, 5, 1, PackCodes({256, 65, 300, 257}, 9)),
       kTiffBadLzwCode},
      {"LZW without end code", OneRowImage(1, 5, 1, PackCodes({256, 65}, 9)), kTiffBadLzwCode},
      {"LZW output past the strip", OneRowImage(1, 5, 1, LzwEncode(Bytes(200, 3))), kTiffBadLzwCode},
      {"unknown CCITT code", OneRowImage(8, 2, 1, Bits("0000000000000000"), 1), kTiffBadCcittCode},
      {"CCITT run past the width", OneRowImage(8, 2, 1, Bits("10100"), 1), kTiffCcittRunTooLong},
      {"CCITT row cut short", OneRowImage(8, 2, 1, Bits("1000"), 1), kTiffBadCcittCode},
      {"version 43", version.bytes, kTiffBadFormat},
      {"byte order", Bytes{'X', 'X', 42, 0, 8, 0, 0, 0}, kTiffBadFormat},
      {"short header", Bytes{'I', 'I', 42}, kTiffReadFailed},
      {"no directory", Bytes{'I', 'I', 42, 0, 0, 0, 0, 0}, kTiffBadFormat},
      {"directory outside the file", Bytes{'I', 'I', 42, 0, 0, 1, 0, 0}, kTiffReadFailed},
      {"chain pointing back at itself", self.bytes, kTiffBadCompression},
      {"values outside the file", Spoilt([](Entries& e) { Set(e, RawEntry(kBitsPerSample, kShort, 3, 0x7FFFFFF0)); }),
       kTiffReadFailed},
      {"strip outside the file", Spoilt([](Entries& e) { Set(e, {kStripOffsets, kLong, {0x10000}}); }),
       kTiffReadFailed},
      {"compressed strip outside the file",
       Spoilt([](Entries& e) { Set(e, {kStripByteCounts, kLong, {0xFFFFFF00}}); }, 32773), kTiffReadFailed},
      // A strip that could hold over a gigabyte, more than bitmaps are made of.
      {"bigger than bitmaps are made",
       Spoilt(
           [](Entries& e) {
             // Both sides stay within 65535 and so pass the size checks, but 32768 * 32769 is
             // 32768 bytes more than a gigabyte. RowsPerStrip has to go, since at 2 rows a strip
             // the single strip would fail the strip count first.
             Set(e, {kImageWidth, kShort, {32768}});
             Set(e, {kImageLength, kShort, {32769}});
             Remove(e, kRowsPerStrip);
           },
           5, Bytes(300000, 0)),
       kTiffNoMemory},
      // Strips too short for their rows fail before a bitmap is made.
      {"LZW strip too short for its rows", OneRowImage(20000, 5, 1, LzwEncode(Bytes(10, 1))), kTiffBadLzwCode},
      {"PackBits strip too short for its rows", OneRowImage(200, 32773, 1, {0x81, 0x00}), kTiffPackBitsRow},
      {"CCITT strip too short for its rows",
       SingleImage(Image{8, 3, 1, 1, 1, 2, 0, 3, {Bits("1000 11 1000")}}), kTiffBadCcittCode},
      {"uncompressed rows past the end of the file",
       Spoilt([](Entries& e) { Set(e, {kImageLength, kShort, {100}}); Remove(e, kRowsPerStrip); }), kTiffReadFailed},
      {"6 bits", Spoilt([](Entries& e) { Set(e, {kBitsPerSample, kShort, {6}}); }), kTiffNoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.file);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.code, c.code);
    // Decode passed in a handle of 1 and sizes of -1, so null and 0 here show that the reader
    // reset its results on every one of these failures.
    EXPECT_EQ(d.bitmap.get(), nullptr);
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.height, 0);
  }
}

// An image file with these entries besides the usual ones.
Bytes WithEntries(const Image& image, const Entries& more) {
  Writer w;
  Entries e = AddStrips(w, image);
  // Set replaces an entry the image already has and adds one it lacks.
  for (const Entry& entry : more) Set(e, entry);
  w.AddDirectory(e);
  return w.bytes;
}

constexpr uint16_t kFillOrder = 266, kOrientation = 274;

// Moves bit k of each byte to bit 7 - k: 0xE0 becomes 0x07 and 0x3A becomes 0x5C.
Bytes Reversed(Bytes bytes) {
  for (uint8_t& b : bytes) {
    uint8_t r = 0;
    for (int k = 0; k < 8; ++k) r = static_cast<uint8_t>(r | (((b >> k) & 1) << (7 - k)));
    b = r;
  }
  return bytes;
}

// FillOrder 2 stores the first pixel of every byte in its lowest bit: such a file reads as its
// twin with the bits of every byte turned round.
TEST(TiffReader, FillOrderTwoTurnsTheBitsOfEveryByteRound) {
  const Bytes code = Bits("1000 11 1000 000000 1000 11 1000");  // two rows of 8: white 3, black 2, white 3
  const Bytes plain = {0xE0, 0x3A, 0x81, 0x17};  // 2 rows of 16 pixels
  const Image images[] = {
      {8, 2, 1, 1, 0, 2, 0, 2, {code}},
      {16, 2, 1, 1, 1, 1, 0, 2, {plain}},
      {16, 2, 1, 1, 0, 32773, 0, 2, {PackBitsEncode(plain, 2)}},
  };
  for (const Image& image : images) {
    SCOPED_TRACE(image.compression);
    const Decoded upright = Decode(SingleImage(image));
    ASSERT_TRUE(upright.ok) << upright.code;
    Image low = image;
    // The packed strip is turned, not the pixels, so PackBits counts and Huffman codes are
    // reversed too. The reader has to turn the bytes back before it unpacks them.
    low.strips = {Reversed(image.strips[0])};
    const Decoded d = Decode(WithEntries(low, {{kFillOrder, kShort, {2}}}));
    ASSERT_TRUE(d.ok) << d.code;
    EXPECT_EQ(d.Pixels(), upright.Pixels());
  }
}

// Orientation names where the first stored row and column lie: every one of the eight shows
// the same upright picture, in 24 bits and in one bit a pixel.
TEST(TiffReader, EveryOrientationShowsTheImageUpright) {
  struct Kind {
    uint16_t bits, samples, photometric;
  };
  for (const Kind kind : {Kind{8, 3, 2}, Kind{1, 1, 1}}) {
    // Sides of different length show whether width and height were exchanged, and 11 pixels of one
    // bit leave the second byte of a row partly unused.
    const uint32_t w = 11, h = 3;
    // The upright picture: a value at each place.
    auto value = [&](uint32_t x, uint32_t y) { return static_cast<uint8_t>(kind.bits == 1 ? (x * 7 + y * 3) % 5 < 2 : x * 20 + y * 70 + 1); };
    // Stores the upright picture the way the given orientation would have it, by working out for
    // each stored place which upright place it shows.
    auto store = [&](unsigned orientation) {
      // From 5 on the stored rows are columns of the picture, so the 11 x 3 picture is stored 3
      // wide and 11 high.
      const bool swapped = orientation >= 5;
      const uint32_t sw = swapped ? h : w, sh = swapped ? w : h;
      const size_t rowBytes = (size_t{sw} * kind.bits * kind.samples + 7) / 8;
      Bytes pixels(rowBytes * sh, 0);
      for (uint32_t r = 0; r < sh; ++r)
        for (uint32_t c = 0; c < sw; ++c) {
          uint32_t x = c, y = r;
          // Turns the stored column c and row r into the upright x and y. Under orientation 6 the
          // first stored pixel, c = 0 and r = 0, is x = 10, y = 0: the top right corner, with the
          // first stored row running down the right side.
          switch (orientation) {
            case 2: x = w - 1 - c; break;
            case 3: x = w - 1 - c; y = h - 1 - r; break;
            case 4: y = h - 1 - r; break;
            case 5: x = r; y = c; break;
            case 6: x = w - 1 - r; y = c; break;
            case 7: x = w - 1 - r; y = h - 1 - c; break;
            case 8: x = r; y = h - 1 - c; break;
            default: break;
          }
          const uint8_t v = value(x, y);
          if (kind.bits == 1) {
            if (v) pixels[r * rowBytes + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
          } else {
            for (uint32_t k = 0; k < 3; ++k) pixels[r * rowBytes + c * 3 + k] = static_cast<uint8_t>(v + 60 * k);
          }
        }
      const Image image{sw, sh, kind.bits, kind.samples, kind.photometric, 1, 0, sh, {pixels}};
      return WithEntries(image, {{kOrientation, kShort, {orientation}}});
    };
    const Decoded upright = Decode(store(1));
    ASSERT_TRUE(upright.ok) << upright.code;
    for (unsigned orientation = 2; orientation <= 8; ++orientation) {
      SCOPED_TRACE(orientation);
      const Decoded d = Decode(store(orientation));
      ASSERT_TRUE(d.ok) << d.code;
      // The size reported is that of the upright picture, also where the file gives 3 x 11.
      EXPECT_EQ(d.width, static_cast<int>(w));
      EXPECT_EQ(d.height, static_cast<int>(h));
      EXPECT_EQ(d.Pixels(), upright.Pixels());
    }
  }
}

// 64 KiB of modified Huffman can make at most some 18 million pixels: a file claiming four
// thousand million of them is refused before anything of that size is asked for.
TEST(TiffReader, AClaimOfMorePixelsThanTheStripsCanMakeCostsNoMemory) {
  if (!allocation_watch::Available()) GTEST_SKIP() << "no allocator to watch";
  // Rows of white 1664 (six bits) would still need 40 bytes each.
  const Bytes file = SingleImage(Image{65535, 65535, 1, 1, 1, 2, 0, 65535, {Bytes(65535, 0x60)}});
  allocation_watch::Reset();
  // Taken after the file is built, so that only what decoding adds is counted.
  const std::size_t before = allocation_watch::Peak();
  const Decoded d = Decode(file);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.code, kTiffBadCcittCode);
  // At 8192 bytes a row the claimed picture would take about 512 MiB, so making the bitmap before
  // checking the strip would go far past these limits.
  EXPECT_LT(allocation_watch::Peak() - before, std::size_t{64} << 20);
  EXPECT_LT(allocation_watch::Largest(), std::size_t{64} << 20);
}

// An entry whose type does not suit its tag counts as missing, so a required one gives the code
// for its absence. Offsets have to be integers: even the whole number 8/1 is not taken.
TEST(TiffReader, EntriesThatDoNotConvertAreLeftOut) {
  struct Case {
    const char* name;
    Entry entry;
    int code;
  } cases[] = {
      {"ASCII width", {kImageWidth, kAscii, {'4', 0}}, kTiffNoWidth},
      {"unknown field type", {kImageWidth, kUndefined, {4}}, kTiffNoWidth},
      {"RATIONAL width rounds", {kImageWidth, kRational, {7, 2}}, kTiffOk},       // 3.5 becomes 4
      {"RATIONAL offsets", {kStripOffsets, kRational, {8, 1}}, kTiffNoStripOffsets},
      {"BYTE length", {kImageLength, kByte, {2}}, kTiffOk},
      {"RowsPerStrip above 65535 holds all rows", {kRowsPerStrip, kLong, {0xFFFFFFFF}}, kTiffOk},
      {"a private tag of an unknown type", {40000, kUndefined, {1, 2, 3, 4, 5, 6}}, kTiffOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(Spoilt([&](Entries& e) { Set(e, c.entry); }));
    EXPECT_EQ(d.code, c.code);
    // The accepted values all amount to the plain image's own, such as 7/2 rounding to its width
    // of 4, so its pixels must come out unchanged.
    if (c.code == kTiffOk) {
      EXPECT_EQ(d.Pixels(), Bytes(8, 0x55));
    }
  }
}

// ---- by path -----------------------------------------------------------------------------------

TEST(TiffReader, ReadsAFileByItsPath) {
  // A writable array, as mkdtemp puts the real name in place of the X's.
  char pattern[] = "/tmp/vellara-tiffXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/plan.tif";
  {
    // 300 pixels of one bit take 37.5 bytes, so each of the 200 rows is stored in 38.
    const Image image{300, 200, 1, 1, 0, 1, 0, 0, {Bytes(38 * 200, 0x0F)}};
    const Bytes file = SingleImage(image);
    // The stream closes at the end of this block, which puts the whole file on disk before it is
    // read.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0, code = 1;
  ASSERT_TRUE(ReadTiffToDib(path.c_str(), bitmap, width, height, &code));
  // Takes the handle over now, because the failing call below sets bitmap to null and the first
  // picture could then no longer be freed.
  UniqueBitmap owned(bitmap);
  EXPECT_EQ(code, kTiffOk);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));

  EXPECT_FALSE(ReadTiffToDib((dir + "/missing.tif").c_str(), bitmap, width, height, &code));
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(code, kTiffReadFailed);
  std::filesystem::remove_all(dir);
}

TEST(TiffReader, MessageText) {
  EXPECT_STREQ(AfxFindString(IDS_TIFF_NOT_COMPATIBLE), "This particular TIFF file is not compatible with Vellara.");
  // The Japanese interface has its own text, in code page 932.
  const LANGID before = AfxGetUILanguage();
  AfxSetUILanguage(LANG_JAPANESE_JP);
  // Kept as a string of its own before the language changes back. The former language is restored
  // ahead of the checks, so a failing one does not leave later tests in Japanese.
  const std::string japanese = AfxFindString(IDS_TIFF_NOT_COMPATIBLE);
  AfxSetUILanguage(before);
  // Ten bytes: two characters of two bytes each in code page 932, then the six of " TIFF " with
  // its spaces.
  EXPECT_EQ(japanese.substr(0, 10), "\x82\xB1\x82\xCC TIFF ");
  EXPECT_NE(japanese.find(" Vellara "), std::string::npos);
}
