#pragma once
// End marks: the arrowheads, dots, ticks and crosses a pen puts at the ends of open lines,
// arcs and curves. A pen names them by two styles (0-15, 0 none); their sizes grow with the
// pen's width code. Lines are shortened by a mark's length less its setback, so that a line
// stops at the arrowhead's notch.

#include <array>

#include "geometry/Fixed.h"

struct EndMarkEntry {
  enum : SHORT { kindArrow = 1, kindDot = 3, kindTick = 4, kindCross = 5, kindOpenArrow = 6 };
  // Fill flags: hollow (white), solid (the pen colour), and the two open arrowheads.
  enum : SHORT { fillHollow = 1, fillSolid = 2, fillOpen = 4, fillOpenClosed = 8 };

  SHORT widthCode;
  SHORT kind;
  SHORT fill;
  SHORT length;     // points: tip to base, a dot's radius, half a stroke of a tick or cross
  SHORT halfWidth;  // points: half the arrowhead's base
  SHORT tipOffset;  // points
  SHORT setback;    // points: how far the notch lies in front of the base
  SHORT reserved;
};

inline constexpr int kEndMarkRows = 13;
inline constexpr int kEndMarkStyles = 16;

// Row by width code, 16 styles a row.
extern const std::array<EndMarkEntry, kEndMarkRows * kEndMarkStyles> EndMarkTable;

// The index (row x 16 + style) of a style's entry for a width code; codes without a row of
// their own take row 0.
int LookupEndMark(int style, int widthCode);

// Moves the ends of a segment towards each other; an amount of 0 leaves its end alone, and
// nothing moves along an axis in which the segment has no extent.
void ShortenSegment(LongPoint& start, LongPoint& end, Fixed startAmount, Fixed endAmount);
