#pragma once
// Drawings of the Quimbel program (".dft") open as new drawings: CVellaraDoc::
// ImportQuimbelDrawing reads one into a new, empty document (layers, shapes, page grid,
// defaults, palette, fill patterns and the first line styles). The files are little-endian;
// their coordinates are Fixed points as the drawing's own.
//
// A file is refused (false, the drawing left as it was) when it is shorter than its header,
// lacks the "KVDC" "KVFT" tags, has a page under a point either way, or when one of its
// tables runs past the file. A layer record or object area running past the file refuses it
// too, as does anything inside an object area (a record, point list, run list, text or label)
// running past the area; by then the header has been taken over, and the caller closes the
// new drawing on false.
//
// Here too the decoding of the attribute words the header and every object carry.

#include "platform/base/WinTypes.h"

struct FillModel;
struct PenModel;

// A 16.16 value to whole units as the files have always been read: 0x7FFF added (taken away
// from a negative value), then an arithmetic shift. Positive values go to the nearest with
// exact halves down; negative ones come out one lower than that.
LONG RoundQuimbelFixed(LONG value);

// The fill word: the kind in its low two bits (3 reads as 1), the palette or pattern number
// above them (1-based).
void DecodeQuimbelFill(WORD word, FillModel& fill);

// The two pen words, the 1-based colour or pattern number and the width (16.16) onto a pen:
// kind, colour or pattern, dash style and border position (the end style bits cleared), end
// marks and width code. The opacity stays as it is.
void DecodeQuimbelPen(WORD wordA, WORD wordB, WORD number, LONG width, PenModel& pen);
