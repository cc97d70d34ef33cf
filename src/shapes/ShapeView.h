#pragma once
// What shapes and dimensions ask of the drawing view while a handle is dragged, sizes are
// shown, texts are measured and links are kept. The drawing view implements it; shapes never
// include the view itself.

#include "geometry/Fixed.h"
#include "platform/base/Rect.h"
#include "shapes/Forward.h"

class CDC;
class CDimUnit;
class CUnitsDocument;
class CWnd;
struct TextParams;

// The document of the view as links and texts ask it.
class CShapeDocument {
 public:
  CShapeDocument() = default;
  CShapeDocument(const CShapeDocument&) = delete;
  CShapeDocument& operator=(const CShapeDocument&) = delete;
  virtual ~CShapeDocument();

  // Whether the active layer holds the shape, also inside a group at any depth; the groups
  // that hold it recompute their extents.
  virtual bool ActiveLayerContainsShape(CKVShape* shape) = 0;
  // The power-of-two zoom exponent that the view's mapper applies; texts measure themselves
  // at 0 after a handle drag.
  virtual int GetZoomExponent() const = 0;
  virtual void SetZoomExponent(int exponent) = 0;

  // ---- what area labels ask ----
  // Puts the shape at the front of the active layer (or in the place of `replaced`).
  virtual void AddShape(CKVShape* shape, CKVShape* replaced) = 0;
  // Takes the shape out of the active layer with its links and deletes it.
  virtual void DeleteShape(CKVShape* shape) = 0;
  virtual void GetActiveLayerScale(LongRatio& scale) = 0;
  // The unit system, in step with the document's units and the active layer's scale.
  virtual const CDimUnit& GetDimUnit() = 0;
  // The text settings new labels take.
  virtual const TextParams& GetDefaultTextParams() = 0;

  // ---- what dimensions ask ----
  // The unit settings, whose unit code says metric or English; null for none.
  virtual const CUnitsDocument* GetUnitsDocument() const { return nullptr; }
  // The step of the active layer's grid choice (from 1), reduced; {0, 1} for none.
  virtual void GetGridStep(int choice, LongRatio& step) const;
};

class CShapeView {
 public:
  CShapeView() = default;
  CShapeView(const CShapeView&) = delete;
  CShapeView& operator=(const CShapeView&) = delete;
  virtual ~CShapeView();

  // ---- what the view holds ----
  // The document mapper at the view's zoom.
  virtual CMapper* GetMapper() = 0;
  // The document the view shows, as drawing code needs it.
  virtual CRenderDocument* GetRenderDocument() = 0;
  // The same document as links need it; null for none.
  virtual CShapeDocument* GetShapeDocument() = 0;
  // The view's window, for device contexts, capture and posted input.
  virtual CWnd* GetViewWnd() = 0;
  // The view's own preparation of a device context on its window.
  virtual void PrepareViewDC(CDC* dc) = 0;

  // ---- Show Size read-out ----
  // Label kinds: below 1 the value is an angle, otherwise a length (1 "X = ", 2 "Y = ",
  // 3 "D = ", 4 "R = ", 5 "XA = ", 6 "XB = ", 7 "Along = ", 8 "Perpn = ").
  virtual void UpdateShowSize(int field, int labelKind, Fixed value) = 0;
  virtual void ClearShowSize() = 0;

  // ---- selection and links ----
  // The extent grown for the pen and marks, as device pixels; `wide` adds a margin.
  virtual void InvalidateShape(CKVShape* shape, bool wide) = 0;
  // False when the shape is already selected.
  virtual bool SelectShape(CKVShape* shape, bool add, bool withoutLabel) = 0;
  virtual void DeselectShape(CKVShape* shape, bool withLabel) = 0;
  virtual CLinkVertexList* GetActiveLinkVertexList() = 0;
  virtual bool FindLinkedShape(CKVShape* shape, int key, CKVShape*& other) = 0;

  // ---- snapping ----
  virtual void RoundToStep(Fixed& value, const LongRatio& step) = 0;
  virtual void SnapToGrid(Fixed& length) = 0;
  virtual void SnapPoint(LongPoint& point, bool flag) = 0;
  // True when the point had to be moved into the page grid.
  virtual bool ClampToDrawing(LongPoint& point) = 0;
  virtual bool IsInsideDrawing(const LongPoint& point) = 0;

  // ---- scrolling, cursor and drag image ----
  // One line step toward a client point outside the drawing area.
  virtual void AutoScroll(POINT clientPoint, bool flag) = 0;
  // With the flag set: the device origin of the drawing in client pixels.
  virtual void GetScrollOrigin(POINT& origin, bool flag) = 0;
  virtual void GetRulerOffset(POINT& offset) = 0;
  virtual void GetDrawingAreaSize(SIZE& size) = 0;
  // False when the point lies outside the drawing area (mouse tracking then ends).
  virtual bool UpdateCursorPosition(POINT clientPoint, bool flag) = 0;
  virtual void EndMouseTracking(bool restoreArrow) = 0;
  // A string shown beside the cursor; 0 hides it.
  virtual void SetCursorPrompt(UINT stringId) = 0;
  virtual void ShowDragImage(bool show) = 0;
  virtual void ShowCursorFeedback(bool show, bool flag) = 0;
  virtual void DragImageShowNolock(bool show) = 0;

  // Set while a handle of a shape is dragged.
  bool m_bHandleTracking = false;
};
