#pragma once
// What text layout reads of a styled text: its runs of one style within one line, character
// stepping and the style records. The styled text of the shapes implements it; the drawing
// context lays out and draws through it without knowing the text's storage.

#include "platform/base/String.h"
#include "platform/gdi/GdiTypes.h"

// One style of a styled text, stored as it lies in memory (least significant byte first):
// the colour (RGB, red in the low byte, or a palette index with 0x1000000 set), then the
// 60-byte logical font. Two styles are the same only when all 64 bytes are.
struct CStyledTextStyle {
  COLORREF color = 0;
  LOGFONTA font{};
};
static_assert(sizeof(CStyledTextStyle) == 64, "a style is stored as 64 raw bytes");

class CStyledTextSource {
 public:
  CStyledTextSource() = default;
  CStyledTextSource(const CStyledTextSource&) = default;
  CStyledTextSource& operator=(const CStyledTextSource&) = default;
  virtual ~CStyledTextSource() = default;

  virtual bool IsEmpty() const = 0;
  // 0, or -1 for an empty text.
  virtual int GetStartPosition() const = 0;
  // The position of the next character (a double-byte character is two bytes); the length
  // after the last character, -1 beyond it.
  virtual int NextCharPos(int position) const = 0;
  // The bytes of one style from the position up to the next style change, line end or the
  // end of the text. A run that stops at a line end consumes it and sets lineEnded. At the
  // end of the text: an empty run of the last byte's style, the position -1 and lineEnded set.
  virtual void GetNextRun(int& position, CString& run, CStyledTextStyle& style, bool& lineEnded) const = 0;
};
