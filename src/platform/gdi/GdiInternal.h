#pragma once
// Inside the drawing layer: the objects behind the handles and the state of a context.
// Nothing outside src/platform/gdi includes this.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Opaque.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/gdi/GdiTypes.h"

class QFont;
class QRawFont;
class QImage;
class QPointF;
class QRect;
class QRegion;
class QSize;

namespace gdi {

// ---- objects --------------------------------------------------------------------------------
// Objects holding Qt values make and destroy them out of line, where the Qt classes are known.
struct Object {
  explicit Object(DWORD t) : type(t) {}
  virtual ~Object();
  DWORD type;
  bool stock = false;
  int refs = 0;                // references from context states, current and saved
  bool deletePending = false;  // DeleteObject while referenced: deleted when the last goes
  CGdiObject* wrapper = nullptr;              // the wrapper that owns the handle, if any
  std::unique_ptr<CGdiObject> tempWrapper;    // FromHandle's wrapper for unowned handles
  // What call records keep of a pen, brush or font (which never change once made), made the
  // first time one is recorded and shared by every record after.
  std::shared_ptr<const DcObjectSnapshot> recorded;
};

// Objects are handles: a handle is the address of its object, known to the registry.
void Register(Object* object);
Object* Find(const void* handle);  // null unless live
template <class T>
T* FindAs(const void* handle, DWORD type) {
  Object* o = Find(handle);
  return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
// Destroys the object unless something still references it (then it goes on the last release).
void Destroy(Object* object);
void AddRef(Object* object);
void Release(Object* object);

// The pixels of a pattern brush: colours (0x00RRGGBB plus alpha as stored), or for a
// monochrome pattern 0 and 1, which take the text and background colours when painted.
struct Pattern {
  int width = 0;
  int height = 0;
  bool mono = false;
  std::vector<uint32_t> pixels;  // top row first
};

struct PenDesc {
  DWORD style = PS_SOLID;  // the full style: type, caps, joins, dashes
  int width = 0;           // logical units
  COLORREF color = 0;
  bool extended = false;   // made by ExtCreatePen
  UINT brushStyle = BS_SOLID;
  ULONG_PTR brushHatch = 0;
  std::shared_ptr<const Pattern> pattern;
  std::vector<DWORD> userStyle;
  DWORD Kind() const { return style & PS_STYLE_MASK; }
  bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct Pen : Object, PenDesc {
  Pen() : Object(OBJ_PEN) {}
};

struct BrushDesc {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  HBITMAP patternBitmap = nullptr;  // what LOGBRUSH reports for a pattern brush
  std::shared_ptr<const Pattern> pattern;
};

struct Brush : Object, BrushDesc {
  Brush() : Object(OBJ_BRUSH) {}
};

// A font as drawn at one device size.
struct FontInstance {
  FontInstance();
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;
  Opaque<QFont, 16> font;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  bool fixedPitch = false;
  std::unordered_map<char32_t, int> advances;
  int Advance(char32_t c);
  // The first characters' advances and glyphs, looked up once each (-1 until then).
  int asciiAdvance[128];
  std::int64_t asciiGlyph[128];
  // The font's own glyphs, for drawing runs without shaping them again: made on first use;
  // index 0 for a character the font lacks (drawn with a substitute font instead).
  Opaque<QRawFont, 8> raw;
  bool rawMade = false;
  std::uint64_t serial;  // unique to this instance, for those who keep its font set
  std::unordered_map<char32_t, std::uint32_t> glyphs;
  std::uint32_t GlyphIndex(char32_t c);
};

struct Font : Object {
  Font();
  ~Font() override;
  LOGFONTA lf{};
  // Keyed by the character height in device pixels and the horizontal scale.
  std::unordered_map<long long, std::unique_ptr<FontInstance>> instances;
  // Unique to this font and its current instances: a new one whenever they are dropped.
  std::uint64_t stamp;
};
std::uint64_t NewFontStamp();

struct Palette : Object {
  Palette() : Object(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

struct Region : Object {
  Region();
  ~Region() override;
  Opaque<QRegion, 8> rgn;
  std::shared_ptr<const PlatformRegionOutline> outline;  // see PlatformRegionOutlineOf
};

// Gives a region just made the outline it was made from (null leaves it without).
void SetRegionOutline(HRGN region, std::shared_ptr<const PlatformRegionOutline> outline);

struct Dc;
class Clip;
struct TextPainter;
struct Bitmap;

// Ends the painter that text calls keep open on a bitmap between them.
void EndTextPainter(Bitmap& b);
// Draws the glyphs that text calls of a batch hold for the bitmap (see CDC::PlatformBeginTextBatch):
// whatever draws on, reads or hands out the bitmap's pixels calls this first.
void FlushText(Bitmap& b);

struct Bitmap : Object {
  Bitmap();
  ~Bitmap() override;
  bool dib = false;       // a DIB section; otherwise device-dependent
  int width = 0;
  int height = 0;         // always positive
  int bpp = 32;
  bool topDown = true;
  int stride = 0;         // bytes per row as the program sees them
  uint8_t* bits = nullptr;
  std::vector<RGBQUAD> colors;  // the colour table of 1, 4 and 8 bits per pixel
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};
  BITMAPINFOHEADER header{};  // as made, for GetObject(DIBSECTION)
  Dc* selectedInto = nullptr;
  Opaque<QImage, 24> alias;   // direct drawing surface over the bits (32 and 24 bits per pixel)
  Opaque<QImage, 24> shadow;  // working copy for the other formats, top row first
  // Consecutive text calls on a direct bitmap draw through one painter on the alias, open until
  // the alias changes or goes, or is handed out to be painted by another.
  TextPainter* textPainter = nullptr;
  bool Mono() const { return !dib && bpp == 1; }
  bool Direct() const;
  // Rows in device order (row 0 at the top).
  uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(topDown ? y : height - 1 - y) * stride; }
};

// 32-bit pixel of the surfaces: 0xAARRGGBB (bytes blue, green, red, alpha in memory).
uint32_t ReadPixel(const Bitmap& b, int x, int y);
// n pixels of row y from x0 on (all inside the bitmap), as ReadPixel gives them.
void ReadRow(const Bitmap& b, int y, int x0, int n, uint32_t* out);
void WritePixel(Bitmap& b, int x, int y, uint32_t value);
// Makes the drawing surfaces of a freshly filled bitmap.
void SetUpSurfaces(Bitmap& b);
// Moves the rectangle between the bits and the working copy of a non-direct bitmap.
void ImportShadow(Bitmap& b, const QRect& box);
void ExportShadow(Bitmap& b, const QRect& box);

// ---- paths ----------------------------------------------------------------------------------
struct Figure {
  std::vector<QPointF> points;  // device pixels, pixel centres at whole numbers
  bool closed = false;
};

// ---- device contexts ------------------------------------------------------------------------
struct DcState {
  POINT pos{0, 0};
  int mapMode = MM_TEXT;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  SIZE viewportExt{1, 1};
  SIZE windowExt{1, 1};
  POINT brushOrg{0, 0};
  int arcDirection = AD_COUNTERCLOCKWISE;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  Palette* palette = nullptr;
  Bitmap* bitmap = nullptr;  // memory contexts
  bool hasClip = false;
  Opaque<QRegion, 8> clip;   // device pixels
};

enum class DcKind { Image, Memory, MetaFile };

// A printer's record keeps what its page shows, not every call: a state change (an object
// selected, a colour or mode set) waits for the next call that draws, and goes into the record
// only when it changes the state the record has. Drawing that selects an object and puts the
// old one back shape after shape then records the selections once.
struct DeferredState {
  static constexpr int kSlots = 9;  // pen, brush, font, text and back colour, four modes
  struct Kept {
    bool known = false;
    std::shared_ptr<const DcObjectSnapshot> snapshot;
    HGDIOBJ object = nullptr;
    COLORREF color = 0;
    LONG values[3] = {0, 0, 0};
    std::uint8_t colorCount = 0, valueCount = 0;
  };
  const DcRecord* record = nullptr;  // the record the kept state is of
  Kept kept[kSlots];                 // the state as the record has it
  std::unique_ptr<DcRecordEntry> waiting[kSlots];
  int waitingCount = 0;
  bool direct = false;               // the whole state being recorded: nothing waits
};

struct Dc : Object {
  explicit Dc(DWORD t);
  ~Dc() override;
  DcKind kind = DcKind::Image;
  QImage* external = nullptr;  // an image context's pixels (not owned)
  DcState s;
  std::vector<DcState> saved;
  DcDeviceCaps caps;
  bool hasSystemClip = false;
  Opaque<QRegion, 8> systemClip;
  // The clip as the raster engine wants it, rebuilt when clipGen or the surface size changes.
  uint64_t clipGen = 1;
  uint64_t clipCacheGen = 0;
  Opaque<QSize, 8> clipCacheSize;
  std::shared_ptr<Clip> clipCache;
  DcRecord* record = nullptr;
  std::unique_ptr<DcRecord> ownRecord;  // metafile contexts
  std::unique_ptr<DeferredState> deferred;  // printers' contexts, once they record
  std::unique_ptr<PlatformDevice> device;
  DcObjectSnapshot* textCapture = nullptr;  // the recorded text call whose runs are being laid out
  // The font instance text calls found last, by the font's stamp and the instance's key.
  struct {
    std::uint64_t stamp = 0;
    long long key = 0;
    FontInstance* instance = nullptr;
  } fontSeen;
  int textBatch = 0;  // open text batches (CDC::PlatformBeginTextBatch)
  // An image context's text calls inside a batch draw through one painter on the image, open
  // until the batch ends or something else draws on, reads or hands out the image.
  TextPainter* textPainter = nullptr;
  int pathState = 0;                     // 0 none, 1 being built, 2 closed
  std::vector<Figure> path;
  int styleStep = 0;                     // phase of a styled cosmetic pen
  CDC* wrapperDC = nullptr;
  std::unique_ptr<CDC> tempDC;
  // Metafile contexts: what was drawn and the requested picture frame.
  bool drewAnything = false;
  Opaque<QRect, 16> drawnBounds;
  bool hasFrame = false;
  RECT frame{0, 0, 0, 0};
  std::string description;
};

Dc* FindDc(HDC dc);
// The text an image context's batch holds (see Dc::textPainter): drawn, and the painter kept
// or ended. Releasing an image ends the painter of whichever context has one open on it.
void FlushImageText(Dc& dc);
void EndImageText(Dc& dc);
void ReleaseImageText(const QImage* image);
void FlushImageTextOn(const QImage* image);
// A new registered context with the default objects selected.
Dc* NewDc(DWORD type, DcKind kind);
HDC HandleOf(Dc* dc);
// The size of the drawing surface (empty for a context that only records).
QSize SurfaceSize(const Dc& dc);
// Everything a context may draw on: the surface's bounds, or a huge area for a recording.
QRect Universe(const Dc& dc);
// The clip that drawing honours: application and system clip within the universe.
QRegion EffectiveClip(const Dc& dc);
bool Recording(const Dc& dc);
void Record(Dc& dc, DcRecordEntry&& entry);
// Widens a metafile context's drawn bounds (device pixels).
void NoteDrawn(Dc& dc, const QRect& deviceBox);
std::shared_ptr<const DcObjectSnapshot> Snapshot(const Object* object);
COLORREF ResolveColor(const Dc& dc, COLORREF color);
inline uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// Logical to device mapping.
POINT ToDevice(const Dc& dc, int x, int y);
inline POINT ToDevice(const Dc& dc, POINT p) { return ToDevice(dc, p.x, p.y); }
POINT ToLogical(const Dc& dc, int x, int y);
double ScaleX(const Dc& dc);
double ScaleY(const Dc& dc);
// A logical rectangle as device pixels, normalised.
QRect ToDeviceRect(const Dc& dc, int left, int top, int right, int bottom);

// The font of a context at its device size.
FontInstance& CurrentFont(Dc& dc);
// Program code page text as UTF-16.
std::u16string ToUtf16(const char* text, int count);
std::string ToProgramCodePage(const std::u16string& text);
std::string ToUtf8(const std::u16string& text);

// The screen's size in pixels (the primary screen's, or 1920 x 1080 without one).
QSize ScreenSize();
// The primary screen's available area (the whole screen size without one).
QRect WorkArea();

// Temporary wrappers (FromHandle's) of objects and contexts that are gone wait here until
// PlatformDeleteTemporaryWrappers, so a caller still holding one does not hold freed memory.
void Bury(std::unique_ptr<CObject> wrapper);

// Stock objects.
Object* Stock(int index);
Bitmap* DefaultBitmap();

}  // namespace gdi

// What a recording keeps of an object.
struct DcObjectSnapshot {
  DcObjectSnapshot();
  ~DcObjectSnapshot();
  DWORD type = 0;
  gdi::PenDesc pen;
  gdi::BrushDesc brush;
  LOGFONTA font{};
  std::vector<PALETTEENTRY> palette;
  // Text calls: the font at its device size and the runs as they were laid out, so that a
  // recording plays back as text.
  struct TextRun {
    POINT ref{0, 0};               // device reference point
    std::u32string chars;
    std::vector<int> advances;     // device pixels
    UINT align = 0;
    bool opaqueCells = false;      // the character cells are painted in the background colour
    bool clipped = false;
    RECT clip{0, 0, 0, 0};         // device pixels
  };
  Opaque<QFont, 16> deviceFont;
  int ascent = 0;
  int descent = 0;
  double angle = 0;                // degrees, counter-clockwise on the device
  std::vector<TextRun> runs;
};
