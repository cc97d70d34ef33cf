#pragma once
// What every shape, dimension, tracking band and view draws through for one paint, print,
// export or tracking pass: a device context and a mapper bound to a document, with the current
// pen, fill and text attributes turned into device objects once, when they are set.
//
// Set the fill before the pen: making a fill current resets the pen to the default pen.
//
// Every painted area (fills, thick strokes, joints, dashes) goes through GDI+ so that its
// opacity applies; regions given here are in device pixels without the viewport origin.

#include <functional>
#include <memory>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/files/Collections.h"
#include "platform/gdi/GdiObject.h"
#include "render/DrawPrim.h"
#include "render/FillModel.h"
#include "render/PenModel.h"
#include "render/TextParams.h"

class CDC;
class CDrawContext;
class CMapper;
class CRenderDocument;
class CStyledTextSource;
struct AngularDimContext;
struct CStyledTextStyle;
struct DimContext;
struct DimStandard;
struct LinearDimContext;
struct ParallelAttr;
namespace Gdiplus {
class Bitmap;
class Pen;
class Region;
}  // namespace Gdiplus

// Edge flags: which ends of a segment are free ends of its figure, so that a pen drawn inside
// or outside moves them.
inline constexpr int kStartIsFree = 0x1000;
inline constexpr int kEndIsFree = 0x2000;
inline constexpr int kBothEndsFree = 0x3000;
// End-mark flags: the mark sits at the first or the second of the two points; turned round.
inline constexpr int kMarkAtFirst = 0x1000;
inline constexpr int kMarkAtSecond = 0x2000;
inline constexpr int kMarkTurned = 0x40;
// A mark argument with this bit takes the pen's own mark for that end.
inline constexpr int kPenMark = 0x8000;
// The arc direction that is clockwise on the device; any other is counter-clockwise.
inline constexpr int kArcClockwise = 2;

// The GDI+ copy of a 32-bit section bitmap: 0 done, 1 the section cannot be read, 2 its rows
// are not of the format's size, 3 no memory, else the GDI+ status.
int CreateGdipBitmapFromSection(HBITMAP section, int pixelFormat, std::unique_ptr<Gdiplus::Bitmap>& bitmap);

class CDrawContext {
 public:
  // The document may be null; the pattern document, whose packed items the pen and fill
  // indexes of kind 2 name, is the document when null.
  CDrawContext(CDC* dc, CMapper* mapper, CRenderDocument* doc, CRenderDocument* patternDoc);
  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;
  ~CDrawContext();

  void SetPen(const PenModel& pen);
  // Also resets the pen.
  void SetFill(const FillModel& fill);
  // Thin direct lines, no joints, no paths, until the next SetPen.
  void SetFeedbackMode(bool defaultPen);
  // A one-pixel dotted black pen without brushes; the pen record stays as it is.
  void SetDottedPen();
  void SetTextParams(const TextParams& params) { m_textParams = params; }
  CMapper* GetMapper() const { return m_pMapper; }
  // A pen of kind 2 that names a gradient among the pattern document's packed items.
  bool IsGradientPen() const;

  // ---- painting regions ----
  // With the current fill; nothing for no fill, a grayed context or a document hiding fills.
  void PaintFill(CRgn* region);
  // With the current pen.
  void FillPenRgn(CRgn* region);
  void FillPenGdipRgn(Gdiplus::Region* region);
  void FillRgnSolid(CRgn* region, CBrush* brush, int opacity);
  void FillRgnSolid(Gdiplus::Region* region, CBrush* brush, int opacity);
  // A gradient index of 0 or more paints that gradient of the pattern document over the
  // layout box; -1 tiles the pattern bitmap.
  void FillRgnPattern(CRgn* region, CBitmap* pattern, int gradient, int opacity);
  void FillRgnPattern(Gdiplus::Region* region, CBitmap* pattern, int gradient, int opacity);

  // ---- joints between consecutive thick segments ----
  // Fills the pending joint from the previous segment's end corners to these start corners
  // (without corners: to the figure's first corners); with nothing pending, remembers the
  // point and corners as the start of a figure.
  void FillJoint(const LongPoint& start, const POINT* corners);
  // Leaves the segment's two end corners for the next segment to join.
  void SetJointEnd(const LongPoint& end, const POINT* corners);
  void ResetJoint() { m_bJointPending = false; }

  // ---- lines, polygons, curves and paths, in drawing coordinates ----
  // Figures whose pieces the device can draw with the pen object are recorded as one device
  // path and stroked at once; the rest are stroked piece by piece as filled regions, joined
  // at their vertices. Mark arguments are styles 0-15, or kPenMark for the pen's own.
  void MoveTo(const LongPoint& point);
  void LineTo(const LongPoint& point, int startMark, int endMark, int edgeFlags);
  void Line(const LongPoint& from, const LongPoint& to, int startMark, int endMark, int edgeFlags);
  // A cap or closing stroke of a double line: an independent stroke.
  void CapLineTo(const LongPoint& point);
  // From the current point, with pen and brush already selected.
  void DrawSegment(const LongPoint& point, int startMark, int endMark, int edgeFlags);
  void StrokeSegment(const LongPoint& from, const LongPoint& to);
  // Fewer than two points draw nothing.
  void Polygon(const LongPoint* points, int count, bool closed, int startMark, int endMark);
  void Rectangle(const LongPoint& corner, const LongPoint& opposite, Fixed rotation);
  void RoundRect(const LongPoint& corner, const LongPoint& opposite, const LongPoint& radii, Fixed rotation);
  void Ellipse(const LongPoint& centre, const LongPoint& radii, Fixed rotation);
  // Mark flags other than 0 draw only the marks (0x40 turns them round).
  void DrawArc(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end,
               int direction, Fixed rotation, int startMark, int endMark, bool adjustForBorder, int markFlags);
  void Arc(const LongPoint& centre, const LongPoint& radii, const LongPoint& start, const LongPoint& end, int direction,
           Fixed rotation, int startMark, int endMark, bool adjustForBorder);
  void Bezier(const LongPoint& p0, const LongPoint& p1, const LongPoint& p2, const LongPoint& p3, int startMark,
              int endMark);
  // The device's own Beziers: no dashes, marks or joints.
  void PolyBezier(const LongPoint& p0, const LongPoint& p1, const LongPoint& p2, const LongPoint& p3);
  void BezierTo(const LongPoint& p1, const LongPoint& p2, const LongPoint& p3);
  // The edges as one figure, each drawing itself through this context in list order. Any list
  // of edge pointers with the class library's list interface; the edges live above this layer.
  template <class EdgeList>
  void DrawEdges(const EdgeList& edges, bool closed) {
    DrawFigure(closed, edges.IsEmpty() ? nullptr : &edges.GetHead()->m_ptStart, [this, &edges] {
      for (POSITION pos = edges.GetHeadPosition(); pos;) edges.GetNext(pos)->Draw(this);
    });
  }
  // One figure whose pieces draw themselves: drawPieces runs with the pen selected, inside the
  // own device path when one can be used; a closed figure without one ends with the joint at
  // start (none when start is null).
  void DrawFigure(bool closed, const LongPoint* start, const std::function<void()>& drawPieces);
  void DrawParallelLine(const LongPoint& from, const LongPoint& to, const ParallelAttr& attr);
  void DrawParallelCaps(const LongPoint& from, const LongPoint& to, const ParallelAttr& attr, int edgeFlags);
  bool BeginPath();
  // Ends the path; with a region, the path's area in device pixels without the viewport origin.
  bool EndPathToRegion(CRgn* region);
  bool RectVisible(const LongRect& rect) const;
  // A drawing area that holds every rectangle RectVisible would pass (a little more, never
  // less); false when the device cannot say where it clips.
  bool GetVisibleArea(LongRect& area) const;

  // ---- dimensions ----
  // The lines of a dimension from its computed geometry, with the pen object and brush
  // selected; a text region (device pixels without the viewport origin) is kept free of them.
  void DrawLinearDim(const LinearDimContext& dim, int startMark, int endMark, CRgn* textRegion);
  void DrawRadialDim(const LinearDimContext& dim, int startMark, int endMark, CRgn* textRegion);
  void DrawAngularDim(const AngularDimContext& dim, int startMark, int endMark, CRgn* textRegion);
  // The value text at the left of the box (corners clockwise from its top-left), the
  // tolerances right-aligned beside it, in the pen colour; the gap and the tolerances' scale
  // come from the context's dimension standard when it has one.
  void DrawDimText(const CString& value, const CString& upper, const CString& lower, const LongPoint corners[4],
                   const TextParams& params);

  // ---- handles, markers and images ----
  // A 5 x 5 handle, inverted; half-toned (every other pixel) for locked shapes.
  void DrawHandle(const LongPoint& point, bool halftone);
  // A 7 x 9 bitmap resource, inverted, its fifth row on the point.
  void DrawBitmapMarker(const LongPoint& point, UINT bitmapId);
  // The part of a 32-bit section in view: the source rectangle in image pixels placed on
  // `placement`, over the context's fill.
  void DrawBitmap(const RECT& source, const LongRect& placement, HBITMAP image);

  // ---- text ----
  // Heights are in points, scaled to the device by the mapper; the orientation turns the font
  // (escapement and orientation); the dimension scale applies the standard's tolerance text
  // scale when the context has a standard. The font stays selected until RestoreFont or the
  // next SelectTextFont.
  void SelectTextFont(const TextParams& params, Fixed orientation, bool useDimScale);
  void SelectTextFont(const LOGFONTA& font, Fixed orientation, bool useDimScale);
  void RestoreFont();
  // Device size of the text in the selected font, measured on the attribute context.
  CSize GetTextExtent(LPCSTR text, int count) const;
  // The size in drawing units (x width, y height); with parameters, in their font.
  LongPoint GetTextSize(const CString& text, const TextParams* params, bool useDimScale);
  BOOL GetTextMetrics(TEXTMETRIC& metrics) const;
  // Lays out one line from the start index: the line's largest ascent and descent (external
  // leading included) and its width, device pixels. Wrapping breaks after the spaces that
  // follow a word, or before the character that overflows when the line has no such place.
  // Returns where the next line starts, -1 after the last line.
  int MeasureTextLine(const CStyledTextSource& text, int start, int& maxAscent, int& maxDescent, int& width,
                      bool noWrap, int widthLimit);
  // The size of the laid-out text with the parameters' line spacing: (0, 0, widest line, last
  // baseline + last descent); an empty text is one pixel wide and one line of the
  // parameters' font high.
  void CalcTextBounds(const CStyledTextSource& text, const TextParams& params, RECT& rect, bool noWrap,
                      int widthLimit);
  // Draws the text along the box's top edge (corners clockwise from the top-left), inside a
  // 3-unit margin, with the context's justification and line spacing. The clip region is in
  // device pixels without the viewport origin; the characters from selection start up to
  // selection end are inverted. A grayed context draws the box outline only; an empty text
  // draws nothing.
  void DrawStyledText(int opacity, const CStyledTextSource& text, const LongPoint* corners, bool noWrap, CRgn* clip,
                      int selectionStart, int selectionEnd);
  // A copy of the device context's clip region, device pixels; its clip box when it has none.
  void GetClipRegion(CRgn& region) const;

  // ---- state, in the order the drawing code relies on ----
  // Set by the caller when full-opacity colour pens and text must go through GDI+ too.
  bool m_bAlphaAlways = false;
  // Set while a closed outline is stroked whose pattern or gradient pen is laid out over the
  // whole outline (drawing coordinates, not owned).
  LongRect* m_pStrokeBounds = nullptr;
  PenModel m_pen;
  CBitmap m_penBitmap;  // of a pattern pen (kinds 2 and 3)
  FillModel m_fill;
  CBitmap m_fillBitmap;  // of a pattern fill (kinds 2 and 3)
  TextParams m_textParams;
  CDC* m_pDC;
  CMapper* m_pMapper;
  CDrawPrim m_prim;
  CPen m_penObject;  // may hold a stock pen
  // Solid brush of the pen colour or pattern brush of the pen bitmap: fills thick strokes,
  // joints and end marks.
  CBrush m_penBrush;
  // What the solid pen and pen brush were made for, while they stand: a pen of the same
  // colour, width and ends takes them again.
  struct {
    bool made = false;
    COLORREF color = 0;
    int width = 0;
    DWORD style = 0;
  } m_solidPen;
  CBrush m_fillBrush;
  int m_nPenGradient = -1;  // the packed item a gradient pen paints with, else -1
  int m_nFillGradient = -1;
  LongPoint m_currentPoint;
  CFont* m_pSavedFont = nullptr;  // selected before the text font, while one is selected
  CFont* m_pTextFont = nullptr;   // the text font selected by SelectTextFont, or null
  LONG m_nPenColor = 0;           // the last colour pen's value, palette flag included
  std::unique_ptr<Gdiplus::Pen> m_pGdipPen;  // of a translucent colour pen
  CRenderDocument* m_pDoc;
  CRenderDocument* m_pPatternDoc;
  DimStandard* m_pDimStandard = nullptr;  // while an associative dimension draws its text
  bool m_bPathOpen = false;
  bool m_bFeedback = false;
  bool m_bGrayed = false;  // the shapes belong to a grayed layer
  // Corners in device pixels: the previous segment's end, the next segment's start and the
  // figure's first segment's start; points in drawing coordinates.
  POINT m_jointEnd[2] = {};
  POINT m_jointNext[2] = {};
  POINT m_jointFirst[2] = {};
  LongPoint m_jointEndPoint;
  LongPoint m_jointStartPoint;
  bool m_bJointPending = false;

  // The device colour of a colour value: a palette colour (0x1000000 and an index in the low
  // 16 bits) is the entry of the document's palette, black without one.
  COLORREF ResolveColor(DWORD color) const;

 private:
  static BYTE OpacityAlpha(LONG opacity);
  bool IsMetafileOutput() const;
  // Pattern bitmaps of packed items and of the records' own bitmaps, as the output needs them.
  void AttachPackedBitmap(CBitmap& bitmap, DWORD index, LONG opacity);
  void AttachOwnBitmap(CBitmap& bitmap, HBITMAP own);
  // Moves the device only when it stands elsewhere.
  void MoveDevice(POINT point);
  int ResolveMark(int mark, bool atStart) const;
  // Whether a figure can be recorded as one device path, and the path's two ends.
  bool CanUseOwnPath() const;
  void BeginOwnPath();
  void StrokeOwnPath(bool close);
  // A witness line whose ends differ; the dimension line with its stubs, continuation and
  // leader.
  void DrawDimWitness(const LongPoint& start, const LongPoint& end);
  void DrawDimLine(const DimContext& dim, int startMark, int endMark);
  // A side of a rectangle or a cap, stroked on its own with square or round ends.
  void IndependentStroke(const LongPoint& point);
  // The fonts made for text so far, most recent last: text selects the same few fonts again
  // and again, and a font kept keeps the device's measures of its characters.
  struct TextFont {
    LOGFONTA description;
    CFont font;
  };
  CFont* FindOrMakeTextFont(const LOGFONTA& font);
  std::vector<std::unique_ptr<TextFont>> m_textFonts;
};
