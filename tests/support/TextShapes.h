#pragma once
// A text shape made for a test: the bytes in one style of the parameters' font, in a box from
// (left, top) to (right, bottom), auto-size or fixed, with the parameters and its extent set.

#include <string>

#include "shapes/KVText.h"

inline CKVText* MakeTextShape(const std::string& bytes, const LongRect& box, bool fixed, const TextParams& params) {
  auto* text = new CKVText(fixed ? CKVText::boxFixed : CKVText::boxAutoSize);
  text->SetTextParamsRaw(params);
  CStyledTextStyle style;
  style.font = params.font;
  for (char c : bytes) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  text->SetShapePoint(0, LongPoint(box.left, box.top));
  text->SetShapePoint(1, LongPoint(box.right, box.top));
  text->SetShapePoint(2, LongPoint(box.right, box.bottom));
  text->SetShapePoint(3, LongPoint(box.left, box.bottom));
  text->UpdateExtent();
  return text;
}
