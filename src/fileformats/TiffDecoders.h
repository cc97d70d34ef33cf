#pragma once
// The strip decompressors of the TIFF reader. Each works inside the buffers it is given and
// answers 0 or one of the reader's error codes (fileformats/TiffReader.h).

#include <cstddef>
#include <cstdint>

// PackBits: one row of exactly rowBytes bytes, read from `in` at `pos`; pos moves past it.
int UnpackBitsRow(const uint8_t* in, size_t inBytes, size_t& pos, uint8_t* row, size_t rowBytes);

// LZW with the TIFF code widths (9 to 12 bits, most significant bit first; 256 Clear, 257 end).
class CLzwDecoder {
 public:
  // A whole strip, up to its end code, into `out`; `produced` is the number of bytes written.
  int DecodeStrip(const uint8_t* in, size_t inBytes, uint8_t* out, size_t capacity, size_t& produced);

 private:
  // The table's strings past the single bytes: where in the output each was written, and its
  // length.
  uint32_t m_at[4096];
  uint16_t m_length[4096];
};

// Modified Huffman (CCITT Group 3, one-dimensional): one row of `width` pixels starting at the
// byte `pos`, white as 1 bits and black as 0; pos moves to the byte after the row.
int DecodeCcittRow(const uint8_t* in, size_t inBytes, size_t& pos, uint8_t* row, uint32_t width);
// The fewest bytes such a row of `width` pixels takes: the longest run for its length is the
// six-bit white make-up code of 1664 pixels, and every row starts on a byte.
uint64_t CcittLeastRowBytes(uint32_t width);

// Undoes horizontal differencing of 8-bit samples, `samples` to a pixel.
void UndoHorizontalDifferencing(uint8_t* row, size_t rowBytes, unsigned samples);
