#pragma once
// CVellaraView: the window that shows one drawing in its child frame. It paints the drawing
// with its surroundings, rulers, grid, page breaks and selection handles, scrolls with its own
// two bars (the drawing's device origin sits 50 pixels in, or centred when the drawing is
// narrower than the window) and zooms through the document. It owns the interaction state of
// its window: tools, selection, undo list, the status row along its bottom edge.
//
// Coordinates: a drawing point at zoomed pixel (px, py) shows at client point
// (px - ox + R, py - oy + R), with (ox, oy) the scroll origin and R the rulers' band.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/DocMapper.h"
#include "geometry/Fixed.h"
#include "platform/afx/Controls.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/View.h"
#include "platform/files/Collections.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/DropFiles.h"
#include "shapes/ResizeValues.h"
#include "shapes/ShapeView.h"
#include "view/MistakeCounter.h"
#include "view/ShapeSelectedNotify.h"
#include "view/InplaceEdit.h"
#include "mainwindow/TransparencyBar.h"
#include "view/ViewCommandUpdate.h"
#include "fileformats/DrawingFileView.h"
#include "view/ViewStandIns.h"
#include "view/ViewTools.h"

class CEdge;
class CLibraryItem;
class CMemFile;
struct CircularDupSettings;
struct LinearDupSettings;
class CKVText;
struct RotateTrackParams;
class CLayer;
class CVellaraDoc;
class CAddContext;
class CAttachContext;
class CChamferContext;
class CFilletContext;
class CSubContext;
class CTrimContext;
struct PickedAttributes;
struct SelectSpecialCriteria;

// The selection: shapes of the document in the order they were selected.
//
// Every call that changes which shapes it holds, or their order, steps its revision, so that
// what the view worked out from the selection (the command-update summary) knows when to look
// again. Its elements are handed out by value: they are changed only through the calls here.
class CShapeList : public CTypedPtrList<CObList, CKVShape*> {
  using Base = CTypedPtrList<CObList, CKVShape*>;

 public:
  CShapeList() : Base(10) {}
  CShapeList(const CShapeList& other) : Base(10) { Base::AddTail(const_cast<CShapeList*>(&other)); }
  CShapeList& operator=(const CShapeList& other) {
    if (this != &other) Changed(), Base::operator=(other);
    return *this;
  }

  std::uint64_t GetRevision() const { return m_nRevision; }

  CKVShape* GetHead() const { return Base::GetHead(); }
  CKVShape* GetTail() const { return Base::GetTail(); }
  CKVShape* GetNext(POSITION& rPosition) const { return Base::GetNext(rPosition); }
  CKVShape* GetPrev(POSITION& rPosition) const { return Base::GetPrev(rPosition); }
  CKVShape* GetAt(POSITION position) const { return Base::GetAt(position); }

  CKVShape* RemoveHead() { return Changed(), Base::RemoveHead(); }
  CKVShape* RemoveTail() { return Changed(), Base::RemoveTail(); }
  POSITION AddHead(CKVShape* shape) { return Changed(), Base::AddHead(shape); }
  POSITION AddTail(CKVShape* shape) { return Changed(), Base::AddTail(shape); }
  void AddHead(CShapeList* list) { Changed(), Base::AddHead(list); }
  void AddTail(CShapeList* list) { Changed(), Base::AddTail(list); }
  void RemoveAll() { Changed(), Base::RemoveAll(); }
  void RemoveAt(POSITION position) { Changed(), Base::RemoveAt(position); }
  void SetAt(POSITION position, CKVShape* shape) { Changed(), Base::SetAt(position, shape); }
  POSITION InsertBefore(POSITION position, CKVShape* shape) { return Changed(), Base::InsertBefore(position, shape); }
  POSITION InsertAfter(POSITION position, CKVShape* shape) { return Changed(), Base::InsertAfter(position, shape); }
  void Serialize(CArchive& ar) override { Changed(), Base::Serialize(ar); }

 private:
  void Changed() { ++m_nRevision; }

  std::uint64_t m_nRevision = 0;
};

// What the rulers step by at the document's zoom.
struct RulerTicks {
  int major = 0;         // pixels between labelled ticks
  LONG labelStep = 0;    // whole units (standard rulers) or a Fixed drawing length (scaled)
  int divisions = 0;     // minor intervals between two labelled ticks
  int tickHeights[10] = {};
  int minor = 0;         // major / divisions
};

class CVellaraView : public CView, public CShapeView, public COpacityTarget, public CDrawingFileView {
  DECLARE_DYNCREATE(CVellaraView)

 public:
  CVellaraView();
  ~CVellaraView() override;

  CVellaraDoc* GetDocument() const;
  CDocMapper& GetDocMapper() { return mapper; }
  CShapeList& GetSelection() { return selection; }

  // ---- lifecycle and hints ----
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE) override;
  BOOL OnScrollBy(CSize size, BOOL doScroll = TRUE) override;

  // ---- command tools ----
  // Arms a command tool: the next click goes to its command, with its prompt and snap mode.
  void StartCommandTool(int toolId, UINT prompt, int newSnapMode);
  // Back to the palette tool's prompt and snap mode; nothing when no command tool is armed.
  void EndCommandTool();
  // Tells the ribbon's attribute pane the fill of the selection (or the default fill).
  void SendFillToAttributePane();

  // ---- painting ----
  void PaintOutsideArea(CDC* dc);
  void DrawLayers(CDC* dc);
  void DrawSelectionHandles(CDC* dc);
  void DrawGrid(CDC* dc, int ox, int oy);
  void DrawPageBreaks(CDC* dc, int ox, int oy);
  void DrawRulers(CDC* dc, CRgn* clip);
  // The XOR position marks on the rulers, on a window context when none is given.
  void DrawRulerMarks(CDC* dc = nullptr);
  // The zoomed drawing size, the scroll steps, the bars and the strips after a zoom or size
  // change.
  void RecalcRulerMetrics();
  RulerTicks CalcRulerTicks() const;
  // The label of a ruler value (its magnitude) in the rulers' units.
  CString FormatRulerLabel(LONG value) const;
  // Where the drawing shows, in client pixels.
  void GetDrawingClipRect(CRect& rect);
  // A click on the rulers (their corner moves the zero point with the mouse, a ruler sets
  // one of its coordinates); false for a click elsewhere.
  bool ClickRuler(CPoint point);
  int RulerBand() const;
  // The client size less the scroll bars.
  CSize GetViewSize();

  // ---- scrolling and zoom ----
  void ScrollToDocPosition(int x, int y);
  void LayoutScrollBars();
  BOOL AutoScroll(int x, int y, bool scrollNow);
  void ZoomAroundCentre(double factorMultiplier, int exponentStep);
  void ZoomWithTool(double factorMultiplier, int exponentStep);
  void UpdateZoomStatus();
  // With the cursor position off, the position box shows the document's title (again after
  // the title changes: a file read into a new drawing, Save As).
  void ShowTitleInPositionBox();
  CString GetZoomText() const;
  void ScrollToShape(CKVShape* shape);
  // The zoom pop-up of the zoom box.
  void ShowZoomMenu();

  // ---- snapping ----
  // The grid of a grid choice of the active layer, its phase through the zero point.
  void SetGridIndex(int gridIndex);
  void SnapToGridPoint(LongPoint& point);
  // A vertex of the active layer's shapes within 4 or 5 pixels, front shape first.
  bool SnapToNearbyVertex(LongPoint& point);
  // The centre (1), an edge's end (2) or an edge's midpoint (3) of the shape under the point.
  bool SnapToObjectPoint(LongPoint& point, int mode);
  // The end moved along the line from the start so that the length is on the grid.
  void SnapLineLength(const LongPoint& start, LongPoint& end);
  // The direction of (dx, dy) as the screen shows it, 0 to 360 degrees.
  static void VectorAngle(Fixed& angle, double dx, double dy);
  // g brought down to a multiple of n/d whole units, in 32-bit arithmetic.
  static std::int32_t DownToMultiple(std::int32_t g, LONG n, LONG d);

  // ---- undo ----
  struct CUndoItem {
    ~CUndoItem();
    ULONGLONG Bytes() const;
    int action = 0;
    CMemFile* snapshot = nullptr;  // owned
    ULONGLONG sequence = 0;        // order of recording among all views
  };
  // The document in its archive form, then the selection as references to its shapes.
  void SaveSnapshot(CMemFile& file);
  // Discards the redo steps; with an action, records a step (the snapshot given, owned from
  // now on, or one taken now). The new count of steps.
  int SaveUndo(UINT action, CMemFile* snapshot = nullptr) override;
  // A snapshot kept until the gesture commits or drops it; a second call keeps the first.
  void PrepareUndo();
  void CommitUndo(UINT action);
  void DropPendingSnapshot();
  // The document and selection as the snapshot has them; rulers, zoom and hide fills stay.
  void RestoreSnapshot(CMemFile& file);
  void Undo();
  void Redo();

  // ---- attributes and text ----
  // The fill (or the parallel fill) of the unlocked selected shapes, with its undo step; the
  // document's default when no shape took it.
  void ApplyFill(const FillModel& fill, bool parallel = false);
  // Only the opacity, 0 to 255; the undo step only when asked (once per slider drag).
  void ApplyFillOpacity(int opacity, bool parallel, bool recordUndo) override;
  // The masked pen fields (1 kind and colour, 2 dash, 4 start mark, 8 end mark, 0x10 border,
  // 0x20 width, 0x40 end style, 0x80 opacity); false when some shape refused them. Records
  // no undo step.
  bool ApplyPenModel(const PenModel& pen, BYTE mask) override;
  void ApplyPickedAttributes(CKVShape* shape, const PickedAttributes& picked);
  // An end-marks pick: row x 3 + column; -1 for none.
  void ApplyEndmarksPick(int pick);
  // The masked text parameters (1 font, 2 horizontal and 4 vertical justification, 8 line
  // spacing, 0x10 case) of the unlocked selected shapes that use them, or the defaults.
  void ApplyTextParams(const TextParams& params, BYTE mask);
  // The editor's, else the one text-using selected shape's, else the defaults.
  void GetCurrentTextParams(TextParams& params, BYTE kind);
  // In-place editing of a text shape of the active layer.
  void StartTextEditing(CKVText* text);
  // Writes the edited text back into its shape (deleting an emptied one) and ends editing.
  void EndTextEditing();
  // Leaves editing without writing back: the edited shape went with a restored snapshot.
  void DropTextEditing();
  afx_msg void OnFillChoice(UINT id);
  afx_msg void OnPenColourChoice(UINT id);
  afx_msg void OnPenPatternChoice(UINT id);
  afx_msg void OnBorderPosition(UINT id);
  afx_msg void OnEndStyle(UINT id);
  afx_msg void OnEndmarks();
  afx_msg void OnAttributeMenu(UINT id);
  afx_msg void OnOpacity(UINT id);
  afx_msg void OnHideFills();
  afx_msg void OnToolOptions();
  afx_msg void OnTextFont();
  afx_msg void OnTextJustification(UINT id);
  afx_msg void OnTextVerticalJustification(UINT id);
  afx_msg void OnTextSpacing(UINT id);
  afx_msg void OnTextCase(UINT id);
  afx_msg void OnSelectAllText();
  afx_msg void OnHideText();

  // ---- printing, images and drops ----
  // One sheet of the print: the page grid's cell and, in slides mode, the slide.
  struct PrintCell {
    int column = 0;
    int row = 0;
    int slide = 0;
  };
  // The sheets of the print in the current mode (slides: per slide).
  UINT PrintPageCount() const;
  // The cell and slide that page n (1-based) prints.
  PrintCell GetPrintCell(UINT page) const;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  afx_msg void OnFilePrintActiveLayer();
  afx_msg void OnFilePrintSlides();
  afx_msg void OnViewSlideShow();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnFileExportImage();
  // An image of any type FreeImage reads, at the last click point, one unit a pixel.
  afx_msg void OnImportImage();
  // A Windows bitmap (its pixel size at the current zoom) or a TIFF (one unit a pixel) at the
  // drawing's origin.
  afx_msg void OnImport();
  afx_msg void OnSetDocumentDefaults();
  afx_msg void OnDropFiles(HDROP drop);
  afx_msg LRESULT OnDropLibraryItem(WPARAM wParam, LPARAM lParam);
  // A client point of a drop in drawing coordinates, as a click maps it.
  LongPoint DropPointToDrawing(POINT client);
  // Places a bitmap shape of the image at the placement, selected alone; the pages grow.
  void PlaceImage(HBITMAP image, int width, int height, const LongRect& placement);
  bool slidesFit = false;
  bool slidesMaster = false;

  // ---- calls whose work comes with later parts of the view ----
  void DeselectAll();
  // Selects the frontmost shape of the active layer at the device point.
  bool SelectAtPoint(POINT devicePoint, bool add);
  // Adds the shapes the rectangle encloses (or touches) to the selection.
  void SelectInRect(const LongRect& rect, bool touch);
  // The rubber rectangle from the device point until the button comes up.
  void TrackMarquee(POINT start, bool touch, bool fromArrow);
  void MoveSelectionBy(const LongPoint& delta, bool lastOnly);
  // The selection follows the mouse until the button comes up; false when nothing moved.
  bool DragMoveSelection(POINT devicePoint, bool lastOnly);
  void SetCursorPrompt(UINT stringId) override;
  const PenModel& GetCommonPenModel();
  HBITMAP MakeFillPreview(const FillModel& fill, CSize size);
  void ResetMoveStep();

  // ---- cursor, position display, Show Size and the selection's services ----
  // The full-window cross-hair follows the mouse: the option is on and the tool draws.
  bool UsesCrossCursor() const;
  // The cursor of the armed command tool or else of the palette tool; null: leave it as it is.
  HCURSOR GetToolCursor(bool insideDrawing);
  // Takes the cursor from the tool again after a modifier key changed (Shift, Ctrl, Alt).
  void RefreshCursorForKeys();
  // Around painting, scrolling and tool changes: the drag image and the cross-hair or ruler
  // marks go and come back, counted like the other switches.
  void HideAllFeedback();
  void ShowAllFeedback();
  // The dotted XOR cross-hair at the last mouse point; drawing it again erases it.
  void DrawCrossCursor(CDC* dc = nullptr);
  void ReturnToArrowTool();
  void ScrollDrawingArea(int dx, int dy);
  const CString& GetShowSizeText(int field) const { return showSizeTexts[field & 3]; }

  bool IsInSelection(CKVShape* shape, bool throughGroups);
  // False when the shape is tied to a shape left out of the selection.
  bool CanMoveWithSelection(CKVShape* shape);
  bool HasEditableSelection();
  bool CanSmoothSelection();
  bool CanUnsmoothSelection();
  // Flag 1 drops the locked shapes, flag 2 the dimension texts.
  void DeselectFiltered(UINT flags);
  void UnlockSelection();
  void SortSelectionByLayer(CObList& list, bool skipLocked);
  // 0 mirrors left to right, 1 top to bottom, each shape about its own centre; one Flip step.
  void FlipSelection(int axis);
  bool RotateSelection(Fixed angle, SHORT pivotMode, const LongPoint& pivot);
  // After a move: linked shapes follow; false when a locked one would have to.
  bool PropagateShapeLinks(CKVShape* shape);
  bool PropagateSelectionLinks(bool allShapes);
  // The tracking outlines of the selection turned as given (the free rotate tool).
  void DrawSelectionFeedback(CDC* dc, const RotateTrackParams& rotation);
  // Draws the selection into the graphics' context; false when drawing failed.
  bool RenderSelection(const CRect& rect, CDC* dc, int x, int y, int penMargin);
  // The selection as a 32-bit image of premultiplied pixels at the view's zoom, and where it
  // lies in device pixels; false when there is nothing to draw or no memory for it.
  bool MakeSelectionImage(std::vector<std::uint32_t>& pixels, CRect& rect, int margin, double opacity);
  CLibraryItem* CreateLibraryItemFromSelection();
  void DropShapeList(HGLOBAL shapeList, POINT screenPoint);
  void ShowOpacityPopup(CWnd* anchorWindow, const CString* anchorText, int target);
  void ForgetEditCoordinatesShape() { editCoordinatesShape = nullptr; }
  // The Ctrl-drag: the selection's outline follows the mouse, into this or another view.
  bool DragSelectionBetweenViews(POINT devicePoint, bool lastOnly);
  // ---- clipboard and shape transfer (ViewClipboard.cpp) ----
  // The id of the "Vellara Shape List" clipboard format.
  static UINT GetShapeListFormat();
  // The selection as a shape-list block (global memory, the caller's); null with no layer.
  HGLOBAL MakeShapeListData(bool forceTopLeft);
  HENHMETAFILE MakeSelectionMetafile();
  // Reads a shape-list block into the active layer, frontmost, and selects what it added. With
  // a point the block's reference point lands on the snapped device point, or with
  // pointIsOffset the point is a device offset. A block that cannot be read throws
  // CArchiveException with the drawing unchanged.
  void InsertShapeList(HGLOBAL data, bool keepSize, const POINT* point, bool pointIsOffset);
  // Copy to the clipboard; false when it cannot be opened or emptied.
  bool CopySelection();
  // Paste at the device point, or at the last palette-tool click; false when the clipboard
  // cannot be opened.
  bool Paste(bool keepSize, const POINT* devicePoint);
  void DeleteSelection();
  // Keeps the block (the view's from now on) for the repeated-paste tool and chooses that tool.
  void StartRepeatedPaste(HGLOBAL data, bool keepSize);

  // ---- Edit menu (ViewEditCommands.cpp) ----
  // Moves the unlocked selection, or copies of it, by the offset into the layer; false when
  // refused (links tied to a locked shape, off the pages), with the drawing as before.
  bool MoveSelection(const LongPoint& delta, bool asCopies, int targetLayer);
  void ExpandContractSelection(double fx, double fy, bool contract);
  void SelectAllShapes();
  void DuplicateSelection(bool alt, bool shift);
  // The duplications of the dialogs' values, each one Duplicate step.
  void LinearDuplicate(const LinearDupSettings& settings);
  void CircularDuplicate(const CircularDupSettings& settings);
  // Selects the shapes of the active layer that match, front to back, each with its area
  // label; beeps when none does.
  void SelectSpecial(const SelectSpecialCriteria& criteria);
  // Rotates the unlocked selection by the angle about the pivot as one Rotate step; false,
  // with the drawing as before, when a locked shape is tied.
  bool RotateSelectionStep(Fixed angle, SHORT pivotMode, const LongPoint& pivot);

  // ---- Arrange menu and alignment (ViewArrange.cpp) ----
  // Moves every unlocked selected shape so that its point named by the alignment's moving
  // flags lands on the target, in the directions the flags name; none: nothing moves.
  void AlignSelection(const LongPoint* target);
  void DistributeSelection(bool byDatum, bool vertical);
  // The least datum point of the unlocked selection (dimension texts aside), relative to the
  // document's origin; false when there is none.
  bool GetSelectionPosition(LongPoint& position);
  // The reference of an alignment: the picked shape's point by the reference flags.
  void AlignToShape(CKVShape* reference);

  // ---- trim, chamfer, fillet and extend (ViewEditTools.cpp) ----
  afx_msg void OnTrim();
  afx_msg void OnChamfer();
  afx_msg void OnFillet();
  afx_msg void OnExtend();
  // The chamfer of the two lines the context found, as one Chamfer step.
  void ApplyChamfer();
  // A click while the fillet's candidates show: the one it picks is applied; false when it
  // picks none.
  bool ClickFilletCandidate(const LongPoint& point);
  // The line's nearer end moved to the crossing unless the line reaches it already (within
  // one raw unit); false when it does.
  bool ExtendLineTo(CKVShape* line, const LongPoint& crossing);
  // The selected plain lines extended to the boundary's infinite line, as one Extend step.
  void ExtendToBoundary(const LongPoint& from, const LongPoint& to);
  // Links, the fit on the pages and the Extend step after lines moved (or no step).
  void FinishExtend(bool moved);
  // The corner arc of the fillet context's candidate, as one Fillet step.
  void ApplyFillet(int candidateIndex);
  // ---- add, cut and attach (ViewCombine.cpp) ----
  afx_msg void OnAdd();
  afx_msg void OnCut();
  afx_msg void OnAttach();
  // Commits the pending step when the drawing still lies on the pages, else restores it and
  // shows the refusal.
  bool CommitIfOnPages(UINT action, UINT refusal);
  void AddPieces(CTrimContext& context, bool invalidateLines);
  void RemoveLinesLinks(CTrimContext& context);

  // ---- CShapeView ----
  CMapper* GetMapper() override { return &mapper; }
  CRenderDocument* GetRenderDocument() override;
  CShapeDocument* GetShapeDocument() override;
  CWnd* GetViewWnd() override { return this; }
  void PrepareViewDC(CDC* dc) override { OnPrepareDC(dc); }
  void UpdateShowSize(int field, int labelKind, Fixed value) override;
  void ClearShowSize() override;
  void InvalidateShape(CKVShape* shape, bool wide) override;
  bool SelectShape(CKVShape* shape, bool add, bool withoutLabel) override;
  void DeselectShape(CKVShape* shape, bool withLabel) override;
  CLinkVertexList* GetActiveLinkVertexList() override;
  bool FindLinkedShape(CKVShape* shape, int key, CKVShape*& other) override;
  void RoundToStep(Fixed& value, const LongRatio& step) override;
  void SnapToGrid(Fixed& length) override;
  void SnapPoint(LongPoint& point, bool flag) override;
  bool ClampToDrawing(LongPoint& point) override;
  bool IsInsideDrawing(const LongPoint& point) override;
  void AutoScroll(POINT clientPoint, bool flag) override { AutoScroll(clientPoint.x, clientPoint.y, flag); }
  void GetScrollOrigin(POINT& origin, bool flag) override;
  // ---- CDrawingFileView: what the binary drawing files keep of the first view (ViewFileSettings.cpp) ----
  POINT GetScrollOrigin() override;
  TrimToolSettings GetTrimTools() override;
  // A radius or length that is not above zero leaves the view's own.
  void SetTrimTools(const TrimToolSettings& settings) override;
  void GetRulerOffset(POINT& offset) override;
  void GetDrawingAreaSize(SIZE& size) override;
  bool UpdateCursorPosition(POINT clientPoint, bool flag) override;
  void EndMouseTracking(bool restoreArrow) override;
  void ShowDragImage(bool show) override;
  void ShowCursorFeedback(bool show, bool flag) override;
  void DragImageShowNolock(bool show) override;

  // ---- mouse dispatch, tool choice, edit-tool commands and the keyboard ----
  // The next click on a shape of the active layer goes to the target (which outlives the
  // command tool) and ends the command tool; a click beside every shape changes nothing.
  void StartPickShape(IShapeSelectedNotify* target);
  // Moves the unlocked selection by one grid step (Ctrl or no grid: one device pixel) in the
  // direction of (dx, dy); false when there was nothing to move.
  bool NudgeSelection(int dx, int dy);
  // A typed character with shapes selected: the first one's text, or a new text on it,
  // edited with the text tool.
  void StartTypingText();
  // The hand tool: the drawing follows the mouse until the button comes up.
  void PanByDrag();
  // The palette tool (and the tool palette) as the keyboard or a command chooses it.
  void SwitchPaletteTool(int toolId, int newSnapMode, UINT prompt);
  // The drawing-device point of a client point.
  CPoint ClientToDevice(POINT client);

  // ---- Layout and View commands, the status row's pop-ups, Edit Coordinates
  // (ViewLayoutCommands.cpp) ----
  // Shows the saved view at the index: its zoom and origin; the redo steps are cut.
  void GoToSavedView(int index);
  // The Edit Coordinates bar's field left: its text read into the kept values.
  void ReadEditCoordinatesField(UINT id, const CString& text);
  void ApplyEditCoordinates();
  afx_msg void OnSetScaleUnits();
  afx_msg void OnShowRulers();
  afx_msg void OnRulerKind(UINT id);
  afx_msg void OnLayoutFlag(UINT id);
  afx_msg void OnDrawingSize();
  afx_msg void OnPositionDrawing();
  afx_msg void OnShowCursorPosition();
  afx_msg void OnAreaCommand(UINT id);
  afx_msg void OnSaveView();
  afx_msg void OnDeleteViews();
  afx_msg void OnMoreViews();
  afx_msg void OnSavedView(UINT id);
  afx_msg void OnSavedViewShortcut(UINT id);
  afx_msg void OnDeleteSavedView(UINT id);
  afx_msg void OnEditFieldNames();
  afx_msg void OnEditObjectInfo();
  afx_msg void OnPositionBoxClicked();
  afx_msg void OnFillSampleClicked();
  afx_msg void OnLineStyleSampleClicked();
  afx_msg void OnDashStyle(UINT id);
  afx_msg void OnLineWidth(UINT id);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnDimensionKindChanged();
  afx_msg void OnEditCoordinatesMode(UINT id);
  afx_msg void OnEditCoordinatesSelectPoint();
  afx_msg void OnEditCoordinatesApply();

  // ---- command update rules (ViewCommandUpdate.cpp) ----
  // The selection's flags and common values. The walk is kept while the selection, the
  // document's change count and the view's own count of changes stand, so that an idle pass
  // over every menu item, button and pane walks nothing however large the selection is.
  const SelectionSummary& GetSelectionSummary();
  // Makes the next update walk the selection again (a change the counts do not see).
  void ForgetSelectionSummary() { ++viewChanges; }
  // Every rule, for each command id of the range, as the class library asks.
  afx_msg void OnUpdateCommand(CCmdUI* cmdUI);
  afx_msg void OnUpdateEditCoordinates(CCmdUI* cmdUI);
  // The shape the Edit Coordinates bar shows now, picked again at each update.
  CKVShape* PickEditCoordinatesShape();
  SelectionSummary selectionSummary;
  SelectionSummaryStamp selectionSummaryStamp;
  // Steps at every hint the view hears and every undo step it records or restores.
  std::uint64_t viewChanges = 0;
  // What the panes were last sent by this view, while it was the last view to send them.
  std::vector<PaneSent> paneSent;
  // True when the pane holds what the key names (the view sent it last); else it is noted as
  // sent, and the caller sends it.
  bool PaneHolds(HWND pane, UINT message, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0, std::uint64_t d = 0);
  // The pane was sent what no key names: the next update sends it again.
  void ForgetPaneSent(HWND pane);

  // ---- members, in their order ----
  int paletteTool = 41000;
  int commandTool = 0;
  int printMode = 0;
  int polygonSides = 6;
  int starPoints = 5;
  int starThickness = 50;
  UINT promptId = 0;
  UINT savedPromptId = 0;
  LongPoint lastCursorPoint;
  POINT dragImagePoint{0, 0};
  POINT lastMousePoint{-1, -1};
  POINT lastClickPoint{0, 0};
  BYTE editCoordinatesMode = 0;
  CKVShape* editCoordinatesShape = nullptr;
  ResizeValues editCoordinatesValues;
  SHORT extendState = 0;
  int dimensionKindIndex = 0;
  CDocMapper mapper{nullptr};
  // The editing contexts, whose settings last as long as the window.
  std::unique_ptr<CAttachContext> attachContext;
  std::unique_ptr<CAddContext> addContext;
  std::unique_ptr<CSubContext> subContext;
  std::unique_ptr<CTrimContext> trimContext;
  std::unique_ptr<CChamferContext> chamferContext;
  std::unique_ptr<CFilletContext> filletContext;
  CTransparencyBar transparencyBar;
  CLibraryDragDrop libraryDrop;
  CArray<CUndoItem*, CUndoItem*> undoItems;
  int undoPosition = 0;
  bool initialised = false;
  CMistakeCounter mistakeCounter{3};
  CScrollBar verticalScrollBar;
  CScrollBar horizontalScrollBar;
  CFillWnd fillSample;
  CLineStyleWnd lineStyleSample;
  CStatic positionBox;
  CStatic zoomBox;
  CStatic cornerBox;
  bool editingText = false;
  CInplaceEdit inplaceEdit;
  CKVText* editedText = nullptr;
  SIZE drawingPixels{0, 0};
  SIZE lineStep{36, 36};
  SIZE pageStep{360, 360};
  CBitmap gridColumnBitmap, gridRowBitmap, fineGridRowBitmap, pageBreakRowBitmap, pageBreakColumnBitmap;
  CShapeList selection;
  bool dragImageActive = false;
  SHORT dragImageShowCount = 0;
  HIMAGELIST dragImageList = nullptr;
  SHORT cursorFeedbackShowCount = 0;
  LongRatio gridStep{0, 0};
  Fixed gridPhase[2];
  CMemFile* pendingSnapshot = nullptr;
  CString showSizeTexts[4];
  bool moveStepArmed = false;
  Fixed moveStep[2];
  std::unique_ptr<CViewSketcher> keptLineDimSketcher;
  HGLOBAL repeatedPasteData = nullptr;
  BYTE repeatedPasteUnscaled = 0;
  int snapMode = 2;
  int savedSnapMode = 2;
  bool mouseTracking = false;
  // The window that asked for a picked shape (command tool 41172); not owned.
  IShapeSelectedNotify* pickTarget = nullptr;
  // What XOR feedback the window shows now at lastMousePoint: 0 none, 1 the cross-hair,
  // 2 the ruler marks; and how many hide-all calls are open.
  BYTE feedbackOnScreen = 0;
  SHORT feedbackSuspended = 0;

  // Ids of the status row and bars.
  static constexpr UINT kVerticalBarId = 8000;
  static constexpr UINT kHorizontalBarId = 8001;
  static constexpr UINT kPositionBoxId = 8004;
  static constexpr UINT kZoomBoxId = 8005;
  static constexpr UINT kCornerBoxId = 8007;
  static constexpr UINT kFillSampleId = 32998;
  static constexpr UINT kLineStyleSampleId = 32999;
  static constexpr int kMargin = 50;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnZoomIn4();
  afx_msg void OnZoomIn2();
  afx_msg void OnZoomOut2();
  afx_msg void OnZoomOut4();
  afx_msg void OnRestorePrevZoom();
  afx_msg void OnHomeView();
  afx_msg void OnUpdateZoomIn4(CCmdUI* cmdUI);
  afx_msg void OnUpdateZoomIn2(CCmdUI* cmdUI);
  afx_msg void OnUpdateZoomOut2(CCmdUI* cmdUI);
  afx_msg void OnUpdateZoomOut4(CCmdUI* cmdUI);
  afx_msg void OnUpdateAlways(CCmdUI* cmdUI);
  afx_msg void OnZoomBoxClicked();
  afx_msg void OnGridChoice(UINT id);
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnEditCoordinatesKillFocus(UINT id);
  afx_msg void OnToolRange(UINT id);
  afx_msg void OnFreeRotateTool();
  afx_msg void OnBreak();
  afx_msg void OnRotate90();
  afx_msg void OnMirror();
  afx_msg void OnLink();
  afx_msg void OnUnlink();
  afx_msg void OnUnlinkAll();
  afx_msg void OnDimEndMarks();
  afx_msg void OnDimFormat();
  afx_msg void OnZoomOneToOne();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg LRESULT OnImeChar(WPARAM ch, LPARAM flags);
  // Edit menu.
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnEditPasteUnscaled();
  afx_msg void OnEditRepeatedPaste();
  afx_msg void OnEditClear();
  afx_msg void OnEditDuplicate();
  afx_msg void OnEditSelectAll();
  afx_msg void OnEditSelectNone();
  afx_msg void OnEditSelectSpecial();
  afx_msg void OnEditCopyAttributes();
  afx_msg void OnEditApplyAttributes();
  afx_msg void OnEditAttributesOptions();
  afx_msg void OnEditSmooth();
  afx_msg void OnEditUnsmooth();
  afx_msg void OnEditDatum();
  afx_msg void OnLinearDuplicate();
  afx_msg void OnCircularDuplicate();
  afx_msg void OnEditMove();
  afx_msg void OnEditExpand();
  afx_msg void OnEditContract();
  afx_msg void OnRotate();
  afx_msg void OnRotateOptions();
  afx_msg void OnDistributeOnLine();
  // Arrange menu and alignment palette.
  afx_msg void OnBringToFront();
  afx_msg void OnSendToBack();
  afx_msg void OnMoveForward();
  afx_msg void OnMoveBack();
  afx_msg void OnGroup();
  afx_msg void OnUngroup();
  afx_msg void OnLock();
  afx_msg void OnUnlock();
  afx_msg void OnRotateToZero();
  afx_msg void OnFlipHorizontal();
  afx_msg void OnFlipVertical();
  afx_msg void OnAlignAgain();
  afx_msg void OnAlignmentOptions();
  afx_msg void OnAlignButton(UINT id);
  afx_msg void OnDistributeButton(UINT id);
  afx_msg void OnAngleSnap(UINT id);
  afx_msg void OnUpdateAngleSnap(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  // The bars' positions, the drawing's origin in device pixels.
  CPoint ScrollPosition() const;
  CPoint DeviceOrigin();
  // One click of the armed command tool, of the palette tool, of the arrow tool.
  void CommandToolClick(UINT flags, CPoint device);
  void PaletteToolClick(UINT flags, CPoint device);
  void ArrowToolClick(UINT flags, CPoint device);
  // The end of a move or resize of the arrow tool: its step, or the snapshot back on refusal.
  void CompleteArrowGesture(bool changed, bool linksOk, UINT action);
  void DatumToolClick();
  void ZoomToolClick(CPoint device);
  void LinearDimensionClick(int kind, const CEdge* edge, CPoint device);
  void HandleToolClick(UINT flags, CPoint device);
  void MarkerClick();
  void CentreMarkClick(CKVShape* shape);
  void ExtrudeClick(CPoint device);
  void AttributeApplicatorClick(CPoint device);
  void ExtendClick(CPoint device);
  void MirrorClick(CPoint device);
  // Tracks the sketcher from the device point; false when there is none, or when the gesture
  // was cancelled, which brings the arrow tool back.
  bool TrackTool(CViewSketcher* sketcher, CPoint device, UINT trackFlags = 0);
  std::unique_ptr<CViewSketcher> MakeSketcher(UINT toolId, const SketcherArgs& args);
  // The shape of the active layer under the device point.
  CKVShape* PickShape(CPoint device, bool intoGroups);
  // The click in drawing units, snapped unless Ctrl (object snap first when the document
  // wants it, else the grid in snap mode 2).
  LongPoint SnappedClick(CPoint device);
  // A click of the repeated-paste tool inserts the kept block there.
  void RepeatedPasteClick(CPoint device);
  // Makes what the window shows match the counters: the cross-hair, the ruler marks or none.
  void SyncCursorFeedback();
  void TypeCharacter(const CString& text, UINT repeat);
  // Shifts what the window shows by the change of the scroll positions (the rulers with it).
  void ScrollContents(int dx, int dy);
  void BuildStripBitmaps();
  int GridSpacing() const;
  // The layer's grid, or none; the moving step follows it.
  void TakeActiveLayerGrid();
  void AppendUndoItem(int action, CMemFile* snapshot);
  // Drops the oldest steps of all views while they hold more than the budget; `newest` stays.
  static void KeepWithinBudget(const CUndoItem* newest);
  void RegisterUndoList();
  void ReleaseUndoList();
  // Edit and Arrange helpers.
  void DropLockedFromSelection();
  // The pending snapshot again, the shapes as before, and the message.
  void RefuseWithSnapshot(UINT messageId);
  void MoveInStack(int how);
  // A copy frontmost, selected with its label.
  void AddCopyToSelection(CKVShape* copy);
};

// The memory the undo lists of all views may hold together; 0 goes back to a quarter of the
// machine's memory.
void SetUndoMemoryBudget(ULONGLONG bytes);

// Command ids of the zoom commands.
constexpr UINT ID_VIEW_ZOOM_IN_4X = 40500;
constexpr UINT ID_VIEW_ZOOM_IN_2X = 40501;
constexpr UINT ID_VIEW_ZOOM_OUT_2X = 40502;
constexpr UINT ID_VIEW_ZOOM_OUT_4X = 40503;
constexpr UINT ID_VIEW_RESTORE_PREV_ZOOM = 40504;
constexpr UINT ID_VIEW_HOME_VIEW = 40505;
// The grid choices 0 (none) to 9 of the active layer.
constexpr UINT ID_GRID_CHOICE_FIRST = 33750;
constexpr UINT ID_GRID_CHOICE_LAST = 33759;
// Edit and Arrange commands of the view.
namespace view_ids {
constexpr UINT ID_EDIT_PASTE_UNSCALED = 40200;
constexpr UINT ID_EDIT_REPEATED_PASTE = 40201;
constexpr UINT ID_EDIT_COPY_ATTRIBUTES = 40202;
constexpr UINT ID_EDIT_APPLY_ATTRIBUTES = 40203;
constexpr UINT ID_EDIT_ATTRIBUTES_OPTIONS = 40205;
constexpr UINT ID_EDIT_DUPLICATE = 40206;
constexpr UINT ID_EDIT_LINEAR_DUPLICATE = 40207;
constexpr UINT ID_EDIT_CIRCULAR_DUPLICATE = 40208;
constexpr UINT ID_EDIT_SELECT_NONE = 40209;
constexpr UINT ID_EDIT_SELECT_SPECIAL = 40210;
constexpr UINT ID_EDIT_MOVE = 40211;
constexpr UINT ID_EDIT_SMOOTH = 40212;
constexpr UINT ID_EDIT_UNSMOOTH = 40213;
constexpr UINT ID_EDIT_DATUM = 40214;
constexpr UINT ID_EDIT_EXPAND = 40218;
constexpr UINT ID_EDIT_CONTRACT = 40219;
constexpr UINT ID_ARRANGE_BRING_TO_FRONT = 40600;
constexpr UINT ID_ARRANGE_SEND_TO_BACK = 40601;
constexpr UINT ID_ARRANGE_MOVE_FORWARD = 40602;
constexpr UINT ID_ARRANGE_MOVE_BACK = 40603;
constexpr UINT ID_ARRANGE_GROUP = 40604;
constexpr UINT ID_ARRANGE_UNGROUP = 40605;
constexpr UINT ID_ARRANGE_ROTATE = 40606;
constexpr UINT ID_ARRANGE_ROTATE_TO_ZERO = 40607;
constexpr UINT ID_ARRANGE_ROTATE_OPTIONS = 40608;
constexpr UINT ID_ARRANGE_FLIP_HORIZONTAL = 40609;
constexpr UINT ID_ARRANGE_FLIP_VERTICAL = 40610;
constexpr UINT ID_ARRANGE_ALIGN_AGAIN = 40611;
constexpr UINT ID_ARRANGE_ALIGNMENT_OPTIONS = 40612;
constexpr UINT ID_ARRANGE_DISTRIBUTE_ON_LINE = 40613;
constexpr UINT ID_ARRANGE_LOCK = 40614;
constexpr UINT ID_ARRANGE_UNLOCK = 40615;
constexpr UINT ID_ANGLE_SNAP_OFF = 40900;
constexpr UINT ID_ANGLE_SNAP_LAST = 40999;
constexpr UINT ID_ALIGN_LEFT = 41200;
constexpr UINT ID_ALIGN_RIGHT = 41201;
constexpr UINT ID_ALIGN_TOP = 41202;
constexpr UINT ID_ALIGN_BOTTOM = 41203;
constexpr UINT ID_ALIGN_VERTICAL_CENTRES = 41204;
constexpr UINT ID_ALIGN_HORIZONTAL_CENTRES = 41205;
constexpr UINT ID_DISTRIBUTE_FIRST = 41206;
constexpr UINT ID_DISTRIBUTE_LAST = 41209;
}  // namespace view_ids

// The alignment of the application: mode 0 none, 1 to a clicked reference shape; the moving
// and reference flags (4 left, 0x10 right, 0x14 centre; 2 top, 8 bottom, 0x0a middle), and the
// state the palette saved while it aligns once.
struct AlignmentState {
  int mode = 0;
  int movingFlags = 0;
  int referenceFlags = 0;
};
AlignmentState& GetAlignmentState();

// Attribute commands: the choice ranges (the first id of each is "none"), the pickers, the
// opacity slider, Hide Fills and Tool Options.
constexpr UINT ID_FILL_COLOUR_FIRST = 49000;
constexpr UINT ID_FILL_COLOUR_LAST = 49999;
constexpr UINT ID_FILL_PATTERN_FIRST = 44000;
constexpr UINT ID_FILL_PATTERN_LAST = 44999;
constexpr UINT ID_PARALLEL_COLOUR_FIRST = 50000;
constexpr UINT ID_PARALLEL_COLOUR_LAST = 50999;
constexpr UINT ID_PARALLEL_PATTERN_FIRST = 45000;
constexpr UINT ID_PARALLEL_PATTERN_LAST = 45999;
constexpr UINT ID_PEN_COLOUR_FIRST = 48000;
constexpr UINT ID_PEN_COLOUR_LAST = 48999;
constexpr UINT ID_PEN_PATTERN_FIRST = 46000;
constexpr UINT ID_PEN_PATTERN_LAST = 46999;
constexpr UINT ID_LINE_INSIDE = 40400;
constexpr UINT ID_LINE_OUTSIDE = 40402;
constexpr UINT ID_BLADE_ENDS = 40421;
constexpr UINT ID_ROUND_ENDS = 40422;
constexpr UINT ID_FILL_COLOUR_MENU = 41121;
constexpr UINT ID_FILL_PATTERN_MENU = 41122;
constexpr UINT ID_FILL_BOTH_MENU = 1217;
constexpr UINT ID_PARALLEL_COLOUR_MENU = 41125;
constexpr UINT ID_PARALLEL_PATTERN_MENU = 41126;
constexpr UINT ID_PARALLEL_BOTH_MENU = 1218;
constexpr UINT ID_PEN_COLOUR_MENU = 41129;
constexpr UINT ID_PEN_PATTERN_MENU = 41130;
constexpr UINT ID_PEN_BOTH_MENU = 1219;
constexpr UINT ID_LINE_WIDTH_MENU = 41132;
constexpr UINT ID_LINE_STYLE_MENU = 41133;
constexpr UINT ID_ENDMARKS_MENU = 41134;
constexpr UINT ID_FILL_OPACITY_PANE = 1220;
constexpr UINT ID_PARALLEL_OPACITY_PANE = 1221;
constexpr UINT ID_PEN_OPACITY_PANE = 1222;
constexpr UINT ID_FILL_OPACITY = 41123;
constexpr UINT ID_PARALLEL_OPACITY = 41127;
constexpr UINT ID_PEN_OPACITY = 41131;
constexpr UINT ID_HIDE_FILLS = 40407;
constexpr UINT ID_TOOL_OPTIONS = 40409;
// The Text menu.
constexpr UINT ID_TEXT_FONT = 40300;
constexpr UINT ID_TEXT_JUSTIFY_LEFT = 40301;
constexpr UINT ID_TEXT_JUSTIFY_RIGHT = 40303;
constexpr UINT ID_TEXT_SINGLE_SPACE = 40304;
constexpr UINT ID_TEXT_DOUBLE_SPACE = 40306;
constexpr UINT ID_TEXT_UPPERCASE = 40307;
constexpr UINT ID_TEXT_TITLE_CASE = 40309;
constexpr UINT ID_SELECT_ALL_TEXT = 40310;
constexpr UINT ID_HIDE_TEXT = 40311;
constexpr UINT ID_TEXT_ALIGN_TOP = 40312;
constexpr UINT ID_TEXT_ALIGN_BOTTOM = 40314;
