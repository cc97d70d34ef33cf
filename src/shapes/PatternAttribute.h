#pragma once
// One pen or fill as the pattern operations between documents see it: its kind, its colour or
// packed-item index, and the bitmap it owns. The shapes run these steps on each of their
// attributes when shapes leave their document or come into another one.
//
// Kind 1 is a colour (a palette index when bit 0x1000000 is set), kind 2 a packed item of the
// document, kind 3 an own bitmap. A kind-3 attribute without a bitmap (an old drawing's
// pattern number) is left alone by every step.

#include "platform/base/WinTypes.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/FillModel.h"
#include "render/PenModel.h"
#include "shapes/Forward.h"

struct PatternAttribute {
  BYTE& kind;
  DWORD& value;
  SectionBitmap& bitmap;
};

inline PatternAttribute AttributeOf(PenModel& pen) { return {pen.kind, pen.color, pen.bitmap}; }
inline PatternAttribute AttributeOf(FillModel& fill) { return {fill.kind, fill.value, fill.bitmap}; }

namespace pattern_transfer {

// The standard patterns are the packed items 0 to this one.
inline constexpr DWORD kLastStandardPattern = 70;

// A palette colour becomes the RGB of its entry (the index's low 8 bits); with `convert`, a
// custom pattern item (above the standard ones) becomes an own bitmap of its pixels.
void ResolvePalette(PatternAttribute attribute, CRenderDocument* doc, bool convert);
// used[index] := 1 for a kind-2 index of the table.
void MarkUsed(PatternAttribute attribute, int used[]);
// The source's item goes to the list once (map[index] its position there); the index becomes
// its position. An index outside the source's items or the map throws CInvalidArgException.
void Pack(PatternAttribute attribute, CPackedItemList* list, CRenderDocument* source, int map[]);
// The list's item comes into the target, an equal one of the target reused; the index becomes
// the target's. An index outside the list, or a full table, throws CInvalidArgException.
void Unpack(PatternAttribute attribute, CRenderDocument* target, CPackedItemList* list);
// Kind 2 through the map; an own bitmap becomes a pattern of the target (an equal one
// reused). An index outside the map, or a full table, throws CInvalidArgException.
void Remap(PatternAttribute attribute, CRenderDocument* target, const int map[]);
// A pattern item of the list becomes an own bitmap, a gradient item takes map[index].
void ApplyPacked(PatternAttribute attribute, CPackedItemList* items, const int map[]);

}  // namespace pattern_transfer
