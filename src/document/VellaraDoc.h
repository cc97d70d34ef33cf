#pragma once
// CVellaraDoc: the drawing document. It owns the layers with their shapes, the reports and
// the saved views, and keeps the page grid, the printer settings, the unit system and scales,
// the zoom, the attributes new shapes take, the dimension standard and formats, and the
// tables that fills name (palette, patterns, gradients, line styles).
//
// The fields are public, in their order: the file readers, the settings dialogs and the view
// read and set them. Whoever changes the units, places or angular units resets the unit
// formatter (ResetUnitFormatter); the active layer index is -1 or a valid layer index.
//
// The archive form (Serialize) serves stationery, old drawings and undo snapshots; the nine
// part serializers write and read the pieces the application keeps as document defaults.

#include <cstdint>
#include <functional>
#include <memory>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"
#include "document/AngleSnap.h"
#include "document/Layer.h"
#include "document/PrinterSettings.h"
#include "document/Scales.h"
#include "document/SnapshotFile.h"
#include "document/VersionDoc.h"
#include "geometry/Fixed.h"
#include "platform/files/Collections.h"
#include "platform/base/Rect.h"
#include "platform/gdi/GdiObject.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "shapes/ShapeView.h"

class CFile;
class CKVReport;
class CView;

// A change of the unit system and default scale (the Scale & Units dialog, a new document, the
// file readers).
struct ScaleUnitsSettings {
  LONG unitsCode = 0x4404;
  bool hideMetricUnits = false;
  LONG angularUnits = 0;
  LONG places = 0;
  LONG anglePlaces = 0;
  LONG defaultScaleIndex = 4;  // -1 the custom ratio
  const DimStandard* dimStandard = nullptr;  // null: the defaults of the unit system
  UINT messageId = 0;  // shown, with the layer's name, for a layer whose scale has no equal
  const LongRatio* customScale = nullptr;  // null: the document's own
  bool quiet = false;  // no message box at all: the caller answers for the result
};

class CVellaraDoc : public CVersionDoc, public CUnitsDocument, public CShapeDocument {
  DECLARE_DYNCREATE(CVellaraDoc)

 public:
  static constexpr int kFieldNames = 5;
  static constexpr int kLineStyleBytes = kDashStyles * kDashBytes;
  // The patterns and gradients a new document counts before its defaults fill them in.
  static constexpr int kStandardPatterns = 71;
  static constexpr int kStandardGradients = 8;

  CVellaraDoc();
  // The layers, reports and saved views go with DeleteContents, which the class library
  // calls before; here only what is left of them.
  ~CVellaraDoc() override;

  // Deletes the layers, saved views and reports and the palette; the pattern, gradient and
  // packed-item tables stay.
  void DeleteContents() override;

  // ---- archive form ----
  // Storing makes the version current. Loading refuses versions above it (genericException,
  // "Serialize"), counts and indexes outside their tables (badIndex) and short data
  // (endOfFile); it ends with the unit formatter reset from what was read.
  void Serialize(CArchive& ar) override;
  // An empty memory file for an undo snapshot of this document, with room for what the last
  // one needed.
  std::unique_ptr<CMemFile> NewSnapshotFile() { return m_snapshotMemory.NewFile(); }
  void SerializeDimEndMarks(CArchive& ar);
  void SerializeDimFormats(CArchive& ar);
  // Read only into a document of the same standard (inches when English, else millimetres).
  void SerializeDimStandard(CArchive& ar);
  void SerializeDrawAndPageSetup(CArchive& ar);
  void SerializeFieldNames(CArchive& ar);
  void SerializeFillPatternsColors(CArchive& ar);
  void SerializeLineSettings(CArchive& ar);
  // The layers go without their shapes. A part of a later version is skipped after its
  // first four bytes.
  void SerializeScaleAndLayerSetup(CArchive& ar);
  void SerializeTextSettings(CArchive& ar);

  // ---- new, open, save, revert and close ----
  // A new drawing: the stored defaults of the application unless Alt is held, else the
  // built-in ones; untitled, saved in a native form, not modified. False when memory is low.
  BOOL OnNewDocument() override;
  // The archive form (stationery, old drawings) over the defaults of a new drawing; a read
  // that fails leaves those defaults.
  BOOL OnOpenDocument(LPCTSTR path) override;
  // Saves in place in the form the document was saved in, else through Save As. Every
  // writer writes beside the file and replaces it only once it succeeded.
  BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
  BOOL SaveModified() override;
  // A drawing window always asks to save, whether or not other windows show the document.
  BOOL CanCloseFrame(CFrameWnd* frame) override;
  // The document closes when its last drawing window goes (its report windows with it).
  void OnChangedViewList() override;
  // Refuses a path longer than the system's (CFileException badPath).
  void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;
  // Reads the document's file again after asking; a failed read leaves the document as it was.
  void Revert();

  // ---- change count ----
  // Every change marks the document modified, and every mark steps the count: what a view
  // works out from the shapes (its command-update summary) stands while the count does.
  void SetModifiedFlag(BOOL modified = TRUE) override {
    ++m_nChangeCount;
    CVersionDoc::SetModifiedFlag(modified);
  }
  std::uint64_t GetChangeCount() const { return m_nChangeCount; }

  // ---- bitmap export ----
  // The whole drawing at the document's zoom as a 24-bit Windows bitmap file; false, after
  // telling the user, when the file cannot be written. An empty drawing gives a small white
  // bitmap.
  bool ExportBitmap(LPCTSTR path);

  // ---- image export ----
  enum class ImageExportResult { written, unknownType, failed };
  // Export File: the Save dialog again until a ".png", ".jpg" or ".jpeg" name is chosen (the
  // ending as typed, case and all) or the dialog is cancelled.
  void ExportImage();
  // Every layer at one pixel a unit over the drawing's extent grown by 3 units, on white: a
  // 32-bit top-down section of the caller's, its size through `size`; null when it cannot be
  // made.
  HBITMAP RenderImage(CSize* size);
  ImageExportResult WriteImageFile(const CString& path);

  // ---- drawing files of their own readers and writers (DrawingFiles.h) ----
  bool ReadKvdDocument(LPCTSTR path);
  bool ReadV55Document(LPCTSTR path);
  bool WriteKvdDocument(LPCTSTR path);
  bool WriteV55Document(LPCTSTR path);
  // The path a writer names in its messages: the target of the save when `written` is the
  // temporary file a save writes beside it, else `written` itself.
  CString GetSavePathForMessages(LPCTSTR written) const;
  // A Quimbel drawing into this new, empty drawing (fileformats/QuimbelImport.h): false
  // when the file is refused. Opening the path throws the class library's file exception.
  bool ImportQuimbelDrawing(LPCTSTR path);
  bool ImportQuimbelDrawing(CFile& file);

  // ---- layers ----
  // The layer at the active index; null when the index is negative.
  CLayer* GetActiveLayer() const { return m_nActiveLayer < 0 ? nullptr : m_layers.GetAt(m_nActiveLayer); }
  // Throws CInvalidArgException for an index outside the layers.
  CLayer* GetLayer(int index) const { return m_layers.GetAt(index); }
  int GetLayerCount() const { return static_cast<int>(m_layers.GetSize()); }
  // Every layer with its links and shapes; no layer is active afterwards.
  void DeleteAllLayers();
  // A new layer on the default scale, grid choice 3, made active. A name that is taken is
  // asked again (null when the user cancels); without one it is the first free "Layer-n".
  CLayer* AddLayer(const char* name);
  // True when no layer has the name (case counts).
  bool IsLayerNameFree(const CString& name) const;
  // Makes the layer active, showing it for the while when it is hidden; a layer shown so
  // before is hidden again. False, with nothing sent, when it is active already.
  bool SetActiveLayer(int index);
  // Deletes the layer with its shapes; the active index keeps to the active layer, or takes
  // its neighbour when the active layer goes.
  void DeleteLayer(int index);
  // Moves the shapes of the other layers (ascending indexes after the first) behind those of
  // the first, deletes them and makes the first, renamed, active.
  void MergeLayers(int count, const int* indexes);
  // Takes the layers out and puts them, in their order, at the destination; the indexes
  // become their new places.
  void MoveLayers(CArray<int, int>& indexes, int destination);
  void MoveLayer(int from, int to);
  // The first or last layer not hidden; with every layer hidden the active index when that
  // layer is shown for the while, else -1.
  int GetFirstVisibleLayer() const;
  int GetLastVisibleLayer() const;
  int CountVisibleLayers() const;
  // A layer must be active.
  int GetActiveLayerShapeCount(bool deep) const { return ActiveLayerOrThrow()->GetShapeCount(deep); }

  // ---- units and scales ----
  // Resets the unit formatter from the units code, places, resolution and angular settings.
  void ResetUnitFormatter();
  // The ratio of a scale index in the document's table: the custom ratio for a negative one.
  LongRatio GetScale(int index) const;
  // The same in the table of the named unit system.
  LongRatio GetScaleForUnits(bool english, int index) const;
  // The first index of the document's table whose ratio is not above num/den; -1 for none.
  int FindScaleIndex(LONG num, LONG den) const;
  int FindCustomScaleIndex() const { return FindScaleIndex(m_customScale.numerator, m_customScale.denominator); }
  // 0 when the code is the document's resolution, else the code's units per inch over the
  // document's.
  double GetResolutionRatio(LONG resolution) const;
  // The grid entry of a scale index in the table of the units code, with the table's label
  // base and steps; null when the table has none. For the custom scale the entry is that of
  // the table scale just above it.
  const GridEntry* FindGridEntry(int scaleIndex, UINT& labelBase, const GridStep*& steps) const;
  // Appends the labels of the active layer's grid choices; false when its scale has no entry.
  bool GetGridChoices(CStringArray& labels) const override;
  // The step of grid choice k (from 1) of the active layer in drawing units, reduced; 0/1
  // for a choice the entry doesn't have.
  void GetGridStep(int choice, LongRatio& step) const override;
  // "title - scale name" of the active layer for the window title; empty with no layer active.
  CString GetFrameTitleScale() const;

  // Takes the units and default scale: the layers on the default scale follow a new one, and
  // a unit system of another resolution maps every layer's scale and converts its shapes.
  // The settings are stored whatever happens; false when a layer could not follow (its scale
  // has no equal in the new system, or the drawing would pass the maximum size), each kind
  // reported once.
  bool SetScaleAndUnits(const ScaleUnitsSettings& settings);

  // ---- angle snap ----
  // Appends the angle snap's choices in their order.
  void GetAngleSnapChoices(CStringArray& choices) const;
  // Turns the point's direction from the anchor to the nearest step of the angle snap. With
  // the snap on it acts unless inverted; with it off only when inverted, in 45-degree steps.
  void SnapToAngle(LongPoint& point, const LongPoint& anchor, bool invert) const;

  // ---- page grid and zoom limits ----
  // Whether the page grid that would reach the point stays within 4095 units on each axis.
  bool IsWithinMaxDrawingSize(const LongPoint& point) const;
  // The largest zoom exponent for the drawing's size in points, from 5 below 1024 points down
  // to 0 from 16384.
  int GetMaxZoomExponent() const;
  // Recomputes the largest zoom exponent; a zoom above it comes down to it (HINT_ZOOM).
  void UpdateMaxZoom();
  static constexpr int kMinZoomExponent = -3;
  static constexpr int kMaxDrawingUnits = 4095;
  // The page of the document's printer in points, or 558 x 805 when no printer context can
  // be had. The application has its own printer back afterwards.
  CSize GetPrinterPageSize();
  static constexpr SIZE kDefaultPageSize{558, 805};
  // Whether the drawing (its shapes without pens) lies on the pages. With grow, pages across
  // and down are added for what reaches past them, the drawing taken up to 1224 points each
  // way, and the answer is true.
  bool FitPagesToDrawing(bool grow);
  // Adds the pages that reach the rectangle's right and bottom.
  void GrowPagesToRect(const LongRect& rect);
  // Drawings grow their pages, and scroll, up to this many points each way.
  static constexpr int kMaxGrowPoints = 1224;

  // ---- conversions between drawing units and the views' pixels ----
  // One drawing unit is 2^exponent pixels, or the zoom factor when it is set. Points and
  // rectangles lie past the rulers' band while the rulers show; lengths never do.
  CPoint DocToDevice(const LongPoint& p) const {
    const int band = RulerBand();
    return CPoint(WrapAdd(ToPixels(p.x), band), WrapAdd(ToPixels(p.y), band));
  }
  CRect DocToDeviceRect(const LongRect& r) const;
  int DocToDeviceLength(Fixed v) const { return ToPixels(v); }
  LongPoint DeviceToDoc(POINT p) const {
    const int band = RulerBand();
    return LongPoint(FromPixels(WrapAdd(p.x, -band)), FromPixels(WrapAdd(p.y, -band)));
  }
  LongRect DeviceToDocRect(const RECT& r) const;
  Fixed DeviceToDocLength(int p) const { return FromPixels(p); }
  // A length scaled by the zoom, and back.
  Fixed ZoomFixed(Fixed v) const;
  Fixed UnzoomFixed(Fixed v) const;
  int ZoomInt(int v) const;
  // 2^exponent times the value, whatever the factor.
  float ScaleByZoomExponent(float v) const;
  CSize GetZoomedPageSize() const;
  // The drawing's pages, at most 1224 points each way, zoomed: what the views scroll.
  CSize GetZoomedDrawingSize() const;
  // The factor that shows the drawing's shapes, from the origin, in a client area of pixels.
  double GetFitZoom(int width, int height) const;
  // Multiplies the zoom and steps the exponent, kept between -3 and the largest exponent;
  // a change keeps the zoom before it and the scroll position, and the views hear of it.
  void ChangeZoom(double multiplier, int exponentStep, int scrollX, int scrollY);
  static constexpr int kRulerBand = 18;

  // ---- the drawing context's document ----
  CPalette* GetPalette() override { return m_palette.m_hObject ? &m_palette : nullptr; }
  const BYTE* GetDashTable() const override { return m_lineStyles; }
  bool GetHideFills() const override { return m_bHideFills; }

  // ---- the unit system's document ----
  SHORT GetUnitCode() const override { return static_cast<SHORT>(m_nUnitsCode); }
  bool GetHideMetricUnits() const override { return m_bHideMetricUnits; }
  SHORT GetLengthPlaces() const override { return static_cast<SHORT>(m_nPlaces); }
  int GetResolution() const override { return m_nResolution; }
  // The angle snap's angular units, as the formatter takes them.
  SHORT GetAngularUnits() const override { return static_cast<SHORT>(m_angleSnap.m_nAngularUnits); }
  SHORT GetAnglePlaces() const override { return static_cast<SHORT>(m_nAnglePlaces); }
  // The active layer's scale index; the default one while no layer is active.
  int GetActiveLayerScaleIndex() const override;
  // The ratio of the active layer's scale. A layer must be active (CInvalidArgException).
  void GetActiveLayerScale(LongRatio& scale) const override;

  // ---- the shapes' document ----
  bool ActiveLayerContainsShape(CKVShape* shape) override;
  int GetZoomExponent() const override { return m_nZoomExponent; }
  void SetZoomExponent(int exponent) override { m_nZoomExponent = exponent; }
  // Frontmost into the active layer, or in the place of `replaced` (which is deleted); the
  // views hear of both. A layer must be active.
  void AddShape(CKVShape* shape, CKVShape* replaced) override;
  // Takes an entry of the active layer out with its links and deletes it.
  void DeleteShape(CKVShape* shape) override;
  // The list's shapes frontmost in turn (the last ends in front), or in the place of
  // `replaced`; the views hear of the list. A layer must be active.
  void AddShapes(CObList& shapes, CKVShape* replaced);
  // Moves every shape of every layer.
  void OffsetAllShapes(const LongPoint& offset);
  // The union of the layers' extents (hidden ones too), pens included unless raw; with no
  // shape (0x7FFFFFFF, 0x7FFFFFFF, 0x80000001, 0x80000001).
  LongRect GetDrawingExtent(bool raw) const;
  // After a change of the whole drawing: frame titles, zoom limit, views, modified.
  void DocumentChanged();

  // ---- reports ----
  // A new report with its empty rows: a taken name is asked again (null on Cancel); without
  // one it is the first free "Untitled Report-n".
  CKVReport* AddReport(const char* name);
  bool IsReportNameFree(const CString& name) const;
  // The views hear of it first; the caller deletes the report once its windows are closed.
  void RemoveReport(int index);
  CKVReport* FindReportByLinkId(LONG linkId) const;
  void GetActiveLayerScale(LongRatio& scale) override { static_cast<const CVellaraDoc*>(this)->GetActiveLayerScale(scale); }
  const CDimUnit& GetDimUnit() override;
  const TextParams& GetDefaultTextParams() override { return m_defaultTextParams; }
  const CUnitsDocument* GetUnitsDocument() const override { return this; }

  // ---- fields, in their order ----
  LONG m_nUnitsCode = 0x4404;  // feet and fractional inches
  bool m_bHideMetricUnits = false;
  LONG m_nPlaces = 0;
  LONG m_nAnglePlaces = 0;
  CDimUnit m_dimUnit;
  bool m_bSnapToObject = false;
  bool m_bHidePageBreaks = false;
  bool m_bHideGridLines = false;
  bool m_bShowRulers = false;
  bool m_bStandardRulers = false;
  LongPoint m_origin;
  bool m_bEnglish = true;
  LONG m_nResolution = 72;
  LONG m_nZoomExponent = 0;
  LONG m_nPrevZoomExponent = 0;
  double m_zoomFactor = 0;
  double m_prevZoomFactor = 0;
  POINT m_prevScrollPosition{0, 0};
  SIZE m_pageSize{0, 0};  // points
  LONG m_nPagesAcross = 0;
  LONG m_nPagesDown = 0;
  LONG m_nPageNumberingOrder = 0;
  LONG m_nPrintLastPageFirst = 0;
  LONG m_nActiveLayer = -1;
  bool m_bActiveLayerShownTemporarily = false;
  CTypedPtrArray<CObArray, CLayer*> m_layers;
  CKVReport* m_pCurrentReport = nullptr;
  CTypedPtrArray<CObArray, CKVReport*> m_reports;
  CObArray m_savedViews;  // of CSavedView
  LONG m_nDefaultScaleIndex = 0;
  bool m_bHideText = false;
  PenModel m_defaultPen;
  FillModel m_defaultFill;
  ParallelAttr m_defaultParallelAttr{FillModel::kindColor};
  TextParams m_defaultTextParams;
  DimStandard m_dimStandard;
  DimFormat m_dimFormats[3];  // linear, radial, angular
  BYTE m_dimEndMarks[2] = {0, 0};
  CString m_fieldNames[kFieldNames];
  bool m_bHideFills = false;
  CPalette m_palette;
  BYTE m_lineStyles[kLineStyleBytes] = {};
  CPrinterSettings m_printerSettings;
  LONG m_nPrintRegistrationMarks = 0;
  LongRatio m_customScale{1, 1};
  AngleSnap m_angleSnap;
  LONG m_nSlideInterval = 0;
  bool m_bFirstLayerIsMasterSlide = false;
  bool m_bSavedNative = false;
  bool m_bStationery = false;
  LONG m_nMaxZoomExponent = 5;
  bool m_bUsesPrinter = true;

 protected:
  afx_msg void OnFileRevert();
  afx_msg void OnUpdateFileRevert(CCmdUI* cmdUI);
  afx_msg void OnUpdateAlwaysEnabled(CCmdUI* cmdUI);
  // The commands on the document's own tables and the report menus (DocumentCommands.cpp).
  afx_msg void OnNewColor();
  afx_msg void OnEditColor(UINT id);
  afx_msg void OnNewPattern();
  afx_msg void OnNewGradient();
  afx_msg void OnNewFill(UINT id);
  afx_msg void OnEditFill(UINT id);
  afx_msg void OnEditLineStyle(UINT id);
  afx_msg void OnFilePageSetup();
  afx_msg void OnReportFormats();
  afx_msg void OnReportPrintMenu();
  afx_msg void OnReportUpdateLinkMenu();
  afx_msg void OnReportBreakLinkMenu();
  afx_msg void OnPrintReport(UINT id);
  afx_msg void OnUpdateReportLink(UINT id);
  afx_msg void OnBreakReportLink(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  CSnapshotMemory m_snapshotMemory;
  std::uint64_t m_nChangeCount = 0;
  // Steps of a new drawing after its title: units and layers, fields, fills, line styles,
  // flags, page and text from the stored defaults or the built-in ones.
  void SetUpNewDocument();
  void SetBuiltInPalette();
  // The palette, the 71 patterns and 8 gradients with their packed items, the default fill.
  void SetBuiltInFills();
  void SetBuiltInLineStyles();
  void SetBuiltInPage();
  BOOL SaveAs();
  // Writes the file beside the target and renames it over the target once the writer
  // succeeded, so that a failed save leaves the file that was there and nothing else.
  bool WriteBesideTarget(const CString& target, const std::function<bool(LPCTSTR)>& write);
  // The target being saved while WriteBesideTarget writes the file beside it.
  CString m_strSaveTarget;
  CString m_strSaveTemporary;
  // The bitmap file of ExportBitmap; errors are reported for the target.
  bool WriteBitmapFile(LPCTSTR file, const CString& target);
  int RulerBand() const { return m_bShowRulers ? kRulerBand : 0; }
  // Shifts stay within 32 bits whatever exponent a file brought.
  int ShiftExponent() const { return m_nZoomExponent < -15 ? -15 : m_nZoomExponent > 15 ? 15 : static_cast<int>(m_nZoomExponent); }
  static int WrapAdd(int v, int d) { return static_cast<int>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d)); }
  // One coordinate or length, from drawing units to pixels and back.
  int ToPixels(Fixed v) const {
    if (m_zoomFactor != 0) return TruncateDouble(v.Raw() / 65536.0 * m_zoomFactor);
    const int e = ShiftExponent();
    const std::int64_t raw = v.Raw();
    // Arithmetic shifts; at the exponent 0 and above rounding half down.
    return static_cast<int>(e >= 0 ? (raw + (0x7FFF >> e)) >> (16 - e) : raw >> (16 - e));
  }
  Fixed FromPixels(int p) const {
    if (m_zoomFactor != 0) return Fixed::FromRawDoubleTrunc(p / m_zoomFactor * 65536.0 + 0.5);
    return Fixed::FromRaw(fixed_detail::Shl(p, 16 - ShiftExponent()));
  }
  // Grows the pages to reach a right and bottom edge; true when a count changed.
  bool GrowPagesTo(Fixed right, Fixed bottom);
  // The helpers of the table commands: HINT_DOCUMENT and modified; a free slot, or the
  // message that there is none; the edited copy of a pattern as a new pattern (false when
  // cancelled); a new gradient in its slot through the editor; report i, null beyond them;
  // the pop-up menu of the report names from the id.
  void TablesChanged();
  bool HasFreePatternSlot();
  bool HasFreeGradientSlot();
  bool AddEditedPattern(CPackedDIB& source);
  void RunNewGradient(int slot);
  CKVReport* ReportAt(UINT index) const;
  void ShowReportMenu(UINT firstId);
  // After the page grid changed: the zoom limit, the views, modified.
  void PageGridChanged();

  void Store(CArchive& ar);
  void Load(CArchive& ar);
  // Fills an old drawing's pattern numbers named: its own pattern bitmaps are not in the file.
  void ReplaceOldPatternFills();
  CLayer* ActiveLayerOrThrow() const;
  // The active layer shown for the while is hidden again.
  void HideTemporarilyShownLayer();
  // A hidden active layer is shown for the while.
  void ShowActiveLayerTemporarily();
};

// The document of the main frame's active view when it is a drawing; null otherwise.
CVellaraDoc* GetActiveDrawingDocument();
// The active view of the main frame (of its active child window); null for none.
CView* GetMainFrameActiveView();
