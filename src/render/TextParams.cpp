#include "render/TextParams.h"

#include <cstring>

#include "platform/files/Archive.h"

TextParams::TextParams() : font{} {
  font.lfHeight = -16;
  font.lfWeight = 400;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfOutPrecision = 7;     // TrueType fonts only
  font.lfQuality = 2;          // proof quality
  font.lfPitchAndFamily = 0x22;  // variable pitch, Swiss
  std::strcpy(font.lfFaceName, "MS PGothic");
}

void TextParams::CopyMasked(const TextParams& source, BYTE mask) {
  if (mask & 0x01) font = source.font;
  if (mask & 0x02) horzJust = source.horzJust;
  if (mask & 0x04) vertJust = source.vertJust;
  if (mask & 0x08) spacing = source.spacing;
  if (mask & 0x10) textCase = source.textCase;
}

void WriteTextParams(CArchive& ar, const TextParams& params) {
  ar.Write(&params.font, sizeof(params.font));
  ar << params.horzJust << params.vertJust << params.spacing << params.textCase;
}

void ReadTextParams(CArchive& ar, TextParams& params) {
  ar.Read(&params.font, sizeof(params.font));
  // A face name from a file is not trusted to end inside its field.
  params.font.lfFaceName[LF_FACESIZE - 1] = '\0';
  ar >> params.horzJust >> params.vertJust >> params.spacing >> params.textCase;
}
