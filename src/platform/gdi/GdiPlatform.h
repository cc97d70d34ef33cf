#pragma once
// What the other platform layers (windows, printing, GDI+) need of the drawing layer beyond
// the Windows interface: contexts over images they own, and Qt forms of regions and bitmaps.

#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class DcRecord;
class QImage;
class QPainter;
class QRect;
class QRegion;
class QString;

// The capabilities a context reports through GetDeviceCaps. Screens and memory contexts have
// 96 dots per inch; whoever makes a printer context sets its page and resolution.
struct DcDeviceCaps {
  int technology = DT_RASDISPLAY;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int horzRes = 0;          // printable area in pixels (0: the screen's size)
  int vertRes = 0;
  int physicalWidth = 0;    // whole page in pixels (0: the printable area)
  int physicalHeight = 0;
  int physicalOffsetX = 0;  // printable area's offset on the page
  int physicalOffsetY = 0;
  int horzSize = 0;         // printable area in millimetres (0: from the pixels and resolution)
  int vertSize = 0;
};

// What another layer keeps with a context it made (a printer's job): destroyed with the context.
class PlatformDevice {
 public:
  virtual ~PlatformDevice() = default;
};
void PlatformAttachDevice(HDC dc, std::unique_ptr<PlatformDevice> device);
PlatformDevice* PlatformDeviceOf(HDC dc);
// True when the context is a printer's: its record is played onto the page as it is drawn,
// and what the page shows is kept, not the calls that drew it.
bool PlatformPrints(HDC dc);
// Appends the context's current state (selected objects, colours, modes, clip) to its call
// record, so that a record started now plays back from the same state.
void PlatformRecordState(HDC dc);

// A context drawing on `image`, which the caller owns and keeps alive until DeleteDC; a null
// image makes a context that measures and records but draws nothing (the screen's).
HDC PlatformCreateImageDC(QImage* image);
void PlatformSetDeviceCaps(HDC dc, const DcDeviceCaps& caps);
// The area the context may draw in at all, in device pixels (a window's update or visible
// region), beside the clip region the program selects: drawing and GetClipBox honour both,
// GetClipRgn reports only the program's. Null removes it.
void PlatformSetSystemClip(HDC dc, const QRegion* region);

// Regions in device pixels.
QRegion PlatformRegion(HRGN region);
HRGN PlatformCreateRegion(const QRegion& region);

// The outline a region was made from (a polygon, or the figures of a path), in device pixels,
// while the region is still the one it makes: a printer's page can fill the outline instead
// of the region's rows of pixels. Regions combined or taken from elsewhere have none.
struct PlatformRegionOutline {
  std::vector<POINT> points;  // the figures one after another
  std::vector<int> counts;    // the points of each figure
  int fillMode = ALTERNATE;
};
std::shared_ptr<const PlatformRegionOutline> PlatformRegionOutlineOf(HRGN region);

// A bitmap's pixels as a Format_ARGB32 copy (DIB sections keep their alpha byte; other
// bitmaps are opaque), top row first; null for an invalid handle.
QImage PlatformBitmapImage(HBITMAP bitmap);

// The Qt family that draws a LOGFONTA's face ("MS PGothic" is drawn with IPAPGothic...).
QString PlatformFontFamily(const LOGFONTA& font);
// The extent of each character of `text` as GetTextExtentPoint32A gives it for that character
// alone: a character is one byte, or a lead byte with the byte after it. widths[k] is the k-th
// character's (`widths` holds at least `count`); returns how many there are, or -1 without a
// context.
int PlatformCharExtents(HDC dc, LPCSTR text, int count, int* widths);

// Frees the wrappers FromHandle made for objects and contexts deleted since; the window layer
// calls it when idle, as the class library frees its temporary objects.
void PlatformDeleteTemporaryWrappers();

// A COLORREF as the context draws it: palette indexes resolved through its palette.
COLORREF PlatformResolveColor(HDC dc, COLORREF color);

// Plays a recorded page onto a painter whose transform maps the recording's device pixels to
// its own, as vector drawing: lines, shapes, paths, regions, images, GDI+ entries, and text as
// text in its font. Raster operations without a vector form become patches drawn by the raster
// engine from the same record, in bands of at most `bandBytes`; `page` (device pixels) bounds
// them and the drawing.
void PlatformPlayRecord(const DcRecord& record, QPainter& painter, const QRect& page, long long bandBytes = 16LL << 20);

namespace gdi {
class VectorPlayer;
}

// Plays a page onto a painter as it is recorded, piece by piece, as PlatformPlayRecord plays a
// whole record: the drawing state runs on from one piece to the next, and raster patches are
// drawn from the entries of the piece they are in (each piece starts with the context's state,
// see PlatformRecordState). The painter's state is put back when the player goes.
class PlatformRecordPlayer {
 public:
  PlatformRecordPlayer(QPainter& painter, const QRect& page, long long bandBytes = 16LL << 20);
  ~PlatformRecordPlayer();
  PlatformRecordPlayer(const PlatformRecordPlayer&) = delete;
  PlatformRecordPlayer& operator=(const PlatformRecordPlayer&) = delete;
  // The record's entries from `from` on.
  void Play(const DcRecord& record, size_t from = 0);

 private:
  std::unique_ptr<gdi::VectorPlayer> m_player;
};

// False while the context is in the middle of a call's record: a path being built, a text's
// runs being laid out. A record may be taken from the context only when this is true.
bool PlatformRecordAtRest(HDC dc);

// Shows a recorded page on a context, as a print preview does: the record plays as
// PlatformPlayRecord plays it, smoothed for the screen, each recorded device pixel p landing on
// the context's device point origin + p * scale. Only the part of `page` (recorded device pixels)
// within the context's clip is drawn; the rest of the context is left as it was.
void PlatformShowRecord(HDC target, const DcRecord& record, const RECT& page, double originX, double originY,
                        double scaleX, double scaleY);
