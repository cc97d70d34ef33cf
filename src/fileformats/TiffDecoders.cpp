/*
 * Unpacks compressed TIFF pixel data and undoes the byte differencing that may lie on top of it.
 * The PackBits and Modified Huffman decoders produce one row per call and move the caller's read
 * position on, so rows are decoded in file order. The LZW decoder takes a whole strip and reports
 * how many bytes it wrote, keeping its string table as offsets into that output. Input and output
 * bounds are checked before bytes are copied or pixels cleared, and failure is returned as a kTiff
 * code, with part of the output possibly already written. Differencing is undone in place, so it
 * has to run after the row is unpacked.
 */
#include "fileformats/TiffDecoders.h"

#include <algorithm>
#include <cstring>

#include "fileformats/TiffReader.h"

// ---- PackBits --------------------------------------------------------------------------------

int UnpackBitsRow(const uint8_t* in, size_t inBytes, size_t& pos, uint8_t* row, size_t rowBytes) {
  // Runs must end exactly at the row's end; one that would cross into the next row is refused. On
  // failure, pos stays wherever reading stopped.
  size_t done = 0;
  while (done < rowBytes) {
    if (pos >= inBytes) return kTiffPackBitsRow;
    const uint8_t n = in[pos++];
    // A byte below 128 announces n + 1 literal bytes, so 0 copies one byte and 127 copies 128.
    if (n < 128) {
      const size_t count = size_t{n} + 1;
      if (count > rowBytes - done || count > inBytes - pos) return kTiffPackBitsRow;
      std::memcpy(row + done, in + pos, count);
      pos += count;
      done += count;
    } else if (n > 128) {
      // 128 is no operation.
      const size_t count = 257 - size_t{n};
      // A repeat needs just one more input byte. For n = 254 the count is 3, so that byte is
      // written three times.
      if (count > rowBytes - done || pos >= inBytes) return kTiffPackBitsRow;
      std::memset(row + done, in[pos++], count);
      done += count;
    }
  }
  return kTiffOk;
}

// ---- LZW -------------------------------------------------------------------------------------

namespace {

constexpr unsigned kLzwClear = 256;
constexpr unsigned kLzwEnd = 257;
constexpr unsigned kLzwFirstFree = 258;
constexpr unsigned kLzwTableSize = 4096;

// Bits most significant first; reading past the end of the block fails.
class BitSource {
 public:
  BitSource(const uint8_t* data, size_t bytes) : m_data(data), m_bytes(bytes) {}
  // The next `bits` (at most 24) bits, or -1 when the block ends first.
  int Take(unsigned bits) {
    if (m_held < bits) {
      // Refills only while a whole byte still fits in the 64-bit accumulator. Bits already taken
      // are shifted out at the top or masked off below, so they need no clearing.
      while (m_held <= 56 && m_pos < m_bytes) {
        m_acc = (m_acc << 8) | m_data[m_pos++];
        m_held += 8;
      }
      if (m_held < bits) return -1;
    }
    m_held -= bits;
    // At most 24 bits are returned, so the result is never negative and cannot be confused with
    // -1.
    return static_cast<int>((m_acc >> m_held) & ((1u << bits) - 1));
  }

 private:
  const uint8_t* m_data;
  size_t m_bytes;
  size_t m_pos = 0;
  uint64_t m_acc = 0;
  unsigned m_held = 0;
};

// Writers widen the codes as soon as the next entry would need the wider code (one code before
// the decoder's table reaches 512, 1024, 2048).
unsigned LzwCodeWidth(unsigned nextFree) {
  // With nextFree at 510 the next code is still read with 9 bits; at 511 it is read with 10,
  // although entry 511 is not yet filled.
  const unsigned next = nextFree + 1;
  return next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12;
}

}  // namespace

int CLzwDecoder::DecodeStrip(const uint8_t* in, size_t inBytes, uint8_t* out, size_t capacity, size_t& produced) {
  produced = 0;
  BitSource bits(in, inBytes);
  int code = bits.Take(9);
  if (code < 0) return kTiffBadLzwCode;
  // The strip has to open with a clear code, read at the starting width of 9 bits.
  if (code != static_cast<int>(kLzwClear)) return kTiffNoLzwClear;
  unsigned nextFree = kLzwFirstFree;
  unsigned width = 9;
  bool first = true;
  // Every string of the table was written out once: it is copied from there. The previous
  // string ends where the current one begins, so an entry is the previous string's place
  // with one byte more.
  size_t previousAt = 0;
  unsigned previousLength = 0;
  for (;;) {
    code = bits.Take(width);
    // Running out of bits before an end code is a failure, though produced still counts the bytes
    // written so far.
    if (code < 0) return kTiffBadLzwCode;
    const auto c = static_cast<unsigned>(code);
    if (c == kLzwEnd) return kTiffOk;
    if (c == kLzwClear) {
      // Resetting nextFree is enough to empty the table: codes from it upwards are not looked up,
      // so stale entries are unreachable until they are overwritten.
      nextFree = kLzwFirstFree;
      width = 9;
      first = true;
      continue;
    }
    const size_t at = produced;
    unsigned length = 1;
    if (c < 256) {
      if (produced >= capacity) return kTiffBadLzwCode;
      out[at] = static_cast<uint8_t>(c);
    } else {
      // Right after a clear only a literal is valid, as there is no previous string. Later, a code
      // equal to nextFree is allowed: it names the entry this very step is about to add.
      if (first || c > nextFree) return kTiffBadLzwCode;
      const bool known = c < nextFree;
      length = known ? m_length[c] : previousLength + 1;
      if (length > capacity - produced) return kTiffBadLzwCode;
      const uint8_t* from = out + (known ? m_at[c] : previousAt);
      uint8_t* to = out + at;
      // A code not yet in the table is the previous string and its own first byte.
      const unsigned copied = known ? length : length - 1;
      // Source and destination cannot overlap: a known string lies wholly in bytes already
      // produced, and the previous string ends where this one starts.
      std::memcpy(to, from, copied);
      // For example, clear, 65, 258 gives "A" and then, as 258 is not yet known, the previous "A"
      // plus its first byte: "AAA" in all.
      if (!known) to[copied] = from[0];
    }
    // The entry is added after the output because its last byte is the first byte of the string
    // just written. The first string after a clear has no predecessor and adds nothing.
    if (!first) {
      // Once entry 4095 is filled, only a clear or end code is accepted next.
      if (nextFree >= kLzwTableSize) return kTiffBadLzwCode;
      m_at[nextFree] = static_cast<uint32_t>(previousAt);
      m_length[nextFree] = static_cast<uint16_t>(previousLength + 1);
      width = LzwCodeWidth(++nextFree);
    }
    first = false;
    previousAt = at;
    previousLength = length;
    produced += length;
  }
}

// ---- Modified Huffman ------------------------------------------------------------------------

namespace {

struct RunCode {
  uint16_t run;
  const char* bits;
};

// The standard's white and black run codes: terminating codes (0 to 63), make-up codes (64 to
// 1728) and the extended make-up codes that both colours share (1792 to 2560).
const RunCode kWhiteCodes[] = {
    {0, "00110101"},   {1, "000111"},     {2, "0111"},       {3, "1000"},       {4, "1011"},
    {5, "1100"},       {6, "1110"},       {7, "1111"},       {8, "10011"},      {9, "10100"},
    {10, "00111"},     {11, "01000"},     {12, "001000"},    {13, "000011"},    {14, "110100"},
    {15, "110101"},    {16, "101010"},    {17, "101011"},    {18, "0100111"},   {19, "0001100"},
    {20, "0001000"},   {21, "0010111"},   {22, "0000011"},   {23, "0000100"},   {24, "0101000"},
    {25, "0101011"},   {26, "0010011"},   {27, "0100100"},   {28, "0011000"},   {29, "00000010"},
    {30, "00000011"},  {31, "00011010"},  {32, "00011011"},  {33, "00010010"},  {34, "00010011"},
    {35, "00010100"},  {36, "00010101"},  {37, "00010110"},  {38, "00010111"},  {39, "00101000"},
    {40, "00101001"},  {41, "00101010"},  {42, "00101011"},  {43, "00101100"},  {44, "00101101"},
    {45, "00000100"},  {46, "00000101"},  {47, "00001010"},  {48, "00001011"},  {49, "01010010"},
    {50, "01010011"},  {51, "01010100"},  {52, "01010101"},  {53, "00100100"},  {54, "00100101"},
    {55, "01011000"},  {56, "01011001"},  {57, "01011010"},  {58, "01011011"},  {59, "01001010"},
    {60, "01001011"},  {61, "00110010"},  {62, "00110011"},  {63, "00110100"},
    {64, "11011"},     {128, "10010"},    {192, "010111"},   {256, "0110111"},  {320, "00110110"},
    {384, "00110111"}, {448, "01100100"}, {512, "01100101"}, {576, "01101000"}, {640, "01100111"},
    {704, "011001100"},  {768, "011001101"},  {832, "011010010"},  {896, "011010011"},
    {960, "011010100"},  {1024, "011010101"}, {1088, "011010110"}, {1152, "011010111"},
    {1216, "011011000"}, {1280, "011011001"}, {1344, "011011010"}, {1408, "011011011"},
    {1472, "010011000"}, {1536, "010011001"}, {1600, "010011010"}, {1664, "011000"},
    {1728, "010011011"},
};

// The same bits can mean different runs in the two colours: 0111 is a white run of 2, while 011 is
// already a black run of 4. Hence each colour needs its own lookup table.
const RunCode kBlackCodes[] = {
    {0, "0000110111"},    {1, "010"},           {2, "11"},            {3, "10"},
    {4, "011"},           {5, "0011"},          {6, "0010"},          {7, "00011"},
    {8, "000101"},        {9, "000100"},        {10, "0000100"},      {11, "0000101"},
    {12, "0000111"},      {13, "00000100"},     {14, "00000111"},     {15, "000011000"},
    {16, "0000010111"},   {17, "0000011000"},   {18, "0000001000"},   {19, "00001100111"},
    {20, "00001101000"},  {21, "00001101100"},  {22, "00000110111"},  {23, "00000101000"},
    {24, "00000010111"},  {25, "00000011000"},  {26, "000011001010"}, {27, "000011001011"},
    {28, "000011001100"}, {29, "000011001101"}, {30, "000001101000"}, {31, "000001101001"},
    {32, "000001101010"}, {33, "000001101011"}, {34, "000011010010"}, {35, "000011010011"},
    {36, "000011010100"}, {37, "000011010101"}, {38, "000011010110"}, {39, "000011010111"},
    {40, "000001101100"}, {41, "000001101101"}, {42, "000011011010"}, {43, "000011011011"},
    {44, "000001010100"}, {45, "000001010101"}, {46, "000001010110"}, {47, "000001010111"},
    {48, "000001100100"}, {49, "000001100101"}, {50, "000001010010"}, {51, "000001010011"},
    {52, "000000100100"}, {53, "000000110111"}, {54, "000000111000"}, {55, "000000100111"},
    {56, "000000101000"}, {57, "000001011000"}, {58, "000001011001"}, {59, "000000101011"},
    {60, "000000101100"}, {61, "000001011010"}, {62, "000001100110"}, {63, "000001100111"},
    {64, "0000001111"},      {128, "000011001000"},   {192, "000011001001"},   {256, "000001011011"},
    {320, "000000110011"},   {384, "000000110100"},   {448, "000000110101"},   {512, "0000001101100"},
    {576, "0000001101101"},  {640, "0000001001010"},  {704, "0000001001011"},  {768, "0000001001100"},
    {832, "0000001001101"},  {896, "0000001110010"},  {960, "0000001110011"},  {1024, "0000001110100"},
    {1088, "0000001110101"}, {1152, "0000001110110"}, {1216, "0000001110111"}, {1280, "0000001010010"},
    {1344, "0000001010011"}, {1408, "0000001010100"}, {1472, "0000001010101"}, {1536, "0000001011010"},
    {1600, "0000001011011"}, {1664, "0000001100100"}, {1728, "0000001100101"},
};

const RunCode kSharedMakeUpCodes[] = {
    {1792, "00000001000"},  {1856, "00000001100"},  {1920, "00000001101"},  {1984, "000000010010"},
    {2048, "000000010011"}, {2112, "000000010100"}, {2176, "000000010101"}, {2240, "000000010110"},
    {2304, "000000010111"}, {2368, "000000011100"}, {2432, "000000011101"}, {2496, "000000011110"},
    {2560, "000000011111"},
};

constexpr unsigned kLookupBits = 13;  // the longest code

// What the next 13 bits start with: a run and its code length (0: no code).
struct RunLookup {
  uint16_t run;
  uint8_t length;
};

class RunTables {
 public:
  RunTables() {
    Add(m_white, kWhiteCodes);
    Add(m_white, kSharedMakeUpCodes);
    Add(m_black, kBlackCodes);
    Add(m_black, kSharedMakeUpCodes);
  }
  const RunLookup* Table(bool white) const { return white ? m_white : m_black; }

 private:
  template <size_t N>
  static void Add(RunLookup* table, const RunCode (&codes)[N]) {
    for (const RunCode& c : codes) {
      const auto length = static_cast<unsigned>(std::strlen(c.bits));
      unsigned value = 0;
      for (unsigned i = 0; i < length; ++i) value = (value << 1) | (c.bits[i] == '1');
      // A code shorter than 13 bits fills every slot that begins with it, whatever bits follow.
      // White 0111 has value 7 and length 4, so it fills 512 slots, 3584 to 4095.
      const unsigned first = value << (kLookupBits - length);
      const unsigned count = 1u << (kLookupBits - length);
      for (unsigned k = 0; k < count; ++k) table[first + k] = RunLookup{c.run, static_cast<uint8_t>(length)};
    }
  }
  // Zero initialisation happens before the constructor fills the tables, so slots that no code
  // covers keep length 0, which the row decoder treats as an error.
  RunLookup m_white[1u << kLookupBits] = {};
  RunLookup m_black[1u << kLookupBits] = {};
};

const RunTables& Tables() {
  // Built once, on the first call, and only read afterwards.
  static const RunTables tables;
  return tables;
}

// Clears the pixels [from, to) of a bit row (most significant bit first).
void ClearBits(uint8_t* row, uint32_t from, uint32_t to) {
  // Expects from <= to. Single bits are cleared up to a byte boundary, then whole bytes, then the
  // remaining bits: for 5 to 20 that is bits 5 to 7, byte 1, and bits 16 to 19.
  while (from < to && (from & 7) != 0) {
    row[from >> 3] &= static_cast<uint8_t>(~(0x80u >> (from & 7)));
    ++from;
  }
  if (to - from >= 8) {
    std::memset(row + (from >> 3), 0, (to - from) >> 3);
    from += (to - from) & ~7u;
  }
  for (; from < to; ++from) row[from >> 3] &= static_cast<uint8_t>(~(0x80u >> (from & 7)));
}

}  // namespace

int DecodeCcittRow(const uint8_t* in, size_t inBytes, size_t& pos, uint8_t* row, uint32_t width) {
  const RunTables& tables = Tables();
  // The row starts all white, with 1 for white, so only black runs need drawing. Padding bits
  // after the last pixel stay set.
  std::memset(row, 0xFF, (size_t{width} + 7) / 8);
  const uint64_t totalBits = uint64_t{inBytes} * 8;
  uint64_t bit = uint64_t{pos} * 8;
  uint32_t x = 0;
  // Each row begins with a white run; one that starts with black carries a white run of 0 first.
  bool white = true;
  while (x < width) {
    uint64_t run = 0;
    // Make-up codes add up until a terminating code arrives, so 5200 can be 2560 + 2560 + 64 + 16.
    // A run that is an exact multiple of 64 still needs the terminating code for 0.
    for (;;) {
      if (bit >= totalBits) return kTiffBadCcittCode;
      // The next 13 bits, zeros past the end of the strip.
      unsigned window = 0;
      for (uint64_t b = bit >> 3, k = 0; k < 3; ++b, ++k) window = (window << 8) | (b < inBytes ? in[b] : 0u);
      // The 13 bits start at most 7 bits into the first byte, so they always fit in the three
      // bytes loaded.
      window = (window >> (11 - (bit & 7))) & ((1u << kLookupBits) - 1);
      const RunLookup found = tables.Table(white)[window];
      // The second test refuses a code that was completed only by the zeros added past the end.
      if (found.length == 0 || bit + found.length > totalBits) return kTiffBadCcittCode;
      bit += found.length;
      run += found.run;
      // Checked after every code, which keeps run within the width and makes the narrowing to 32
      // bits below lossless.
      if (x + run > width) return kTiffCcittRunTooLong;
      if (found.run < 64) break;  // a terminating code ends the run
    }
    if (!white) ClearBits(row, x, x + static_cast<uint32_t>(run));
    x += static_cast<uint32_t>(run);
    white = !white;
  }
  // The next row starts on a byte boundary, so leftover bits are skipped. A white row 64 pixels
  // wide takes 5 + 8 = 13 bits and moves pos on by 2. On failure pos is left unchanged.
  pos = static_cast<size_t>((bit + 7) / 8);
  return kTiffOk;
}

uint64_t CcittLeastRowBytes(uint32_t width) {
  // The densest code is white 1664 in 6 bits, so no row can take fewer bits than this. A width of
  // 20000 gives 73 bits, hence 10 bytes.
  const uint64_t leastBits = (uint64_t{width} * 6 + 1663) / 1664;
  return std::max<uint64_t>(1, (leastBits + 7) / 8);
}

// ---- Predictor -------------------------------------------------------------------------------

void UndoHorizontalDifferencing(uint8_t* row, size_t rowBytes, unsigned samples) {
  // Running sums in registers: adding the byte before through memory waits on every store.
  if (samples == 1) {
    uint8_t sum = 0;
    // Sums wrap modulo 256, as the differences do: 250 followed by 10 becomes 250, 4.
    for (size_t i = 0; i < rowBytes; ++i) row[i] = sum = static_cast<uint8_t>(sum + row[i]);
    return;
  }
  if (samples == 3) {
    uint8_t a = 0, b = 0, c = 0;
    // Each channel has its own sum. One or two bytes left after the last whole pixel are not
    // changed.
    for (size_t i = 0; i + 3 <= rowBytes; i += 3) {
      row[i] = a = static_cast<uint8_t>(a + row[i]);
      row[i + 1] = b = static_cast<uint8_t>(b + row[i + 1]);
      row[i + 2] = c = static_cast<uint8_t>(c + row[i + 2]);
    }
    return;
  }
  // The first pixel is stored as it is. Going forwards matters, because row[i - samples] must
  // already hold its restored value.
  for (size_t i = samples; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - samples]);
}
