#pragma once
// The text attributes of a shape: a logical font, horizontal and vertical justification, line
// spacing and case.

#include "platform/gdi/GdiTypes.h"

class CArchive;

struct TextParams {
  enum : BYTE { justLeft = 0, justCentre = 1, justRight = 2 };
  enum : BYTE { justTop = 0, justMiddle = 1, justBottom = 2 };
  enum : SHORT { spacingSingle = 0, spacingOneAndHalf = 1, spacingDouble = 2 };
  enum : SHORT { caseAsTyped = -1, caseUpper = 0, caseLower = 1, caseTitle = 2 };

  // "MS PGothic", height -16, weight 400, Japanese character set; left, top, single spacing,
  // as typed.
  TextParams();

  // Mask 0x01 the whole font, 0x02 horizontal justification, 0x04 vertical justification,
  // 0x08 line spacing, 0x10 case.
  void CopyMasked(const TextParams& source, BYTE mask);

  LOGFONTA font;
  BYTE horzJust = justLeft;
  BYTE vertJust = justTop;
  SHORT spacing = spacingSingle;
  SHORT textCase = caseAsTyped;
};

// The 60 bytes of the font as they lie in memory, then the justifications, spacing and case.
void WriteTextParams(CArchive& ar, const TextParams& params);
void ReadTextParams(CArchive& ar, TextParams& params);
