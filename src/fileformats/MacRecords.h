#pragma once
// The packed Macintosh forms of the attribute records inside the records of the binary
// drawing files. While a record is built or decoded a form lies in it in machine order
// (Store, Load); it turns big-endian with the rest of the record, and Swap converts it in
// place at a cursor. ".v55" pens and fills carry their opacity in two more bytes.

#include "platform/base/WinTypes.h"
#include "render/ByteSwapCursor.h"

enum class MacFormat { kvd, v55 };

// 16.16 values of the files: doubles times 65536 rounded half away from zero, and back
// exactly.
LONG ToMacFixed(double value);
double FromMacFixed(LONG raw);

struct MacPenRecord {
  static constexpr int kKvdBytes = 8;
  static constexpr int kV55Bytes = 10;
  static constexpr int Size(MacFormat format) { return format == MacFormat::v55 ? kV55Bytes : kKvdBytes; }

  enum : BYTE { kindNone = 0, kindColor = 1, kindGrey = 2, kindPattern = 3 };
  // Flag bits: 0-7 the end marks, 8-11 the dash style, 15 a fractional width whose fraction
  // (width code bits 5-6) is in bits 12-13.
  enum : WORD { dashShift = 8, fractionShift = 7, fractionMask = 0x3000, fractionalWidth = 0x8000 };

  SHORT width = 0;   // the width code's whole units
  BYTE border = 0;   // border position + 1
  BYTE kind = kindNone;
  WORD flags = 0;
  WORD index = 0;    // 1-based colour or pattern number
  SHORT opacity = 0;

  void Store(BYTE* out, MacFormat format) const;
  static MacPenRecord Load(const BYTE* in, MacFormat format);
  static void Swap(ByteSwapCursor& cursor, MacFormat format);
};

struct MacFillRecord {
  static constexpr int kKvdBytes = 4;
  static constexpr int kV55Bytes = 6;
  static constexpr int Size(MacFormat format) { return format == MacFormat::v55 ? kV55Bytes : kKvdBytes; }

  enum : BYTE { kindNone = 0, kindColor = 1, kindPattern = 2, kindGrey = 3 };

  WORD kind = kindNone;  // readers take the low byte
  WORD index = 0;
  SHORT opacity = 0;

  void Store(BYTE* out, MacFormat format) const;
  static MacFillRecord Load(const BYTE* in, MacFormat format);
  static void Swap(ByteSwapCursor& cursor, MacFormat format);
};

// A font as the records name it: its number in the file's font table (index + 1), its size
// in points and its style bits. The records place the three fields themselves.
struct MacFont {
  enum : BYTE { styleBold = 1, styleItalic = 2, styleUnderline = 4 };
  SHORT number = 0;
  SHORT size = 0;
  BYTE style = 0;
};

struct MacTextParams {
  static constexpr int kBytes = 10;
  enum : SHORT { justLeft = 0, justCentre = 1, justRight = -1 };
  enum : BYTE { spacingSingle = 253, spacingOneAndHalf = 254, spacingDouble = 255 };
  enum : BYTE { caseAsTyped = 1, caseUpper = 2, caseLower = 3, caseTitle = 4 };

  MacFont font;  // number at 0, size at 2, style at 4; byte 5 is 0
  SHORT justification = justLeft;
  BYTE spacing = spacingSingle;
  BYTE textCase = caseAsTyped;

  void Store(BYTE* out) const;
  static MacTextParams Load(const BYTE* in);
  static void Swap(ByteSwapCursor& cursor);
};

// The attributes of double lines: the fill between the lines, their distance and the flags.
struct MacParallelRecord {
  static constexpr int Size(MacFormat format) { return MacFillRecord::Size(format) + 6; }
  // Flag bits: 0-1 three minus the alignment, 2-3 the end caps, 6 the joints.
  enum : WORD { alignMask = 0x03, capsShift = 2, capsMask = 0x0C, jointsBit = 0x40 };

  MacFillRecord fill;
  LONG width = 0;  // Fixed
  WORD flags = 0;

  void Store(BYTE* out, MacFormat format) const;
  static MacParallelRecord Load(const BYTE* in, MacFormat format);
  static void Swap(ByteSwapCursor& cursor, MacFormat format);
};

// The dimension format, the same in both formats. Its machine-order form is written by the
// dimensions' own ExportDimFormatFixed.
struct MacDimFormat {
  static constexpr int kBytes = 28;
  static constexpr int kFlags = 5;  // text centred, framed, arrows inside, label shown, witness lines

  SHORT type = 0;
  BYTE flags[kFlags] = {};
  SHORT textDisplay = 0;
  SHORT leader = 0;
  SHORT symbol = 0;
  SHORT tolerance = 0;
  LONG tolerance1 = 0;  // 16.16
  LONG tolerance2 = 0;
  LONG labelText = 0;   // 1 when a label is shown and not empty

  static MacDimFormat Load(const BYTE* in);
  static void Swap(ByteSwapCursor& cursor);
};

// The dimension standard, the same in both formats; its machine-order form is written by
// ExportDimStandardFixed.
struct MacDimStandard {
  static constexpr int kBytes = 42;

  SHORT standard = 0;
  LONG witnessExtension = 0;  // 16.16 from here on but the two percentages
  LONG witnessGap = 0;
  LONG textGap = 0;
  LONG leaderLength = 0;
  LONG outsideLength = 0;
  LONG toleranceTextScale = 0;
  LONG toleranceSpaceScale = 0;
  LONG centreLength = 0;
  LONG centreGap = 0;
  LONG centreExtension = 0;

  static MacDimStandard Load(const BYTE* in);
  static void Swap(ByteSwapCursor& cursor);
};
