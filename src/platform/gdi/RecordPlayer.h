#pragma once
// Inside the drawing layer: playing a call record back, onto another context (metafiles,
// raster patches of a printed page) or onto a painter as vector drawing (printing, preview).

#include <cstddef>

#include "platform/gdi/DcRecord.h"
#include "platform/gdi/GdiTypes.h"

class QPainter;

namespace gdi {

// Plays the first `count` entries of a record onto a context, a device point p landing on
// p * scale + offset there. GDI+ entries paint on the context's pixels directly.
void PlayOnDc(HDC target, const DcRecord& record, size_t count, double sx, double sy, double ox, double oy);

// Paints a GDI+ entry with a painter whose transform maps the recording's device pixels to
// its own.
void PaintGdiplusEntry(QPainter& painter, const DcRecordEntry& e);

}  // namespace gdi
