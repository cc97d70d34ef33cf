// The drawing document's archive form and the parts of it kept as document defaults.

#include <memory>
#include <unordered_set>
#include <vector>

#include "document/GroupAccess.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "document/SavedView.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "platform/files/Archive.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "shapes/KVShape.h"

namespace {

// Passed to ReadTableCount before the entry vector is sized, so a damaged count can cost at most
// 65535 four-byte entries.
constexpr LONG kMaxPaletteEntries = 65535;
// Archives before version 2 hold exactly the standard patterns and no counts.
constexpr int kOldDocumentPatterns = 71;
// Version of the scale and layer part alone, separate from the document's m_nVersion. The loader
// compares the stored number with this one and ignores a newer part.
constexpr SHORT kScaleAndLayerPartVersion = 1;
// The fill an old drawing's pattern number becomes: palette colour 0.
const FillModel kBuiltInFill(FillModel::kindColor, 0x1000000);

// Shared exit for stream values that break the structure, such as a missing or repeated object, a
// count outside its table or an index with nothing behind it.
[[noreturn]] void ThrowBadIndex(const CArchive& ar) { AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName); }

void PutFlag(CArchive& ar, bool flag) { ar << static_cast<BYTE>(flag ? 1 : 0); }

// Only the byte 1 reads as set.
bool GetFlag(CArchive& ar) {
  BYTE b = 0;
  ar >> b;
  // A byte such as 2 or 255 therefore loads as false and is written back as 0 by PutFlag.
  return b == 1;
}

// The zoom as the archive keeps it: the 16-bit code sign-extended.
LONG ZoomField(int exponent, double factor) { return static_cast<SHORT>(EncodeZoomCode(exponent, factor)); }

// Objects of one class as an object array, each new and taken once; on any failure the
// ones read so far are deleted again.
template <class T>
std::vector<T*> ReadOwnedArray(CArchive& ar) {
  // Owns the objects until the function returns; after that the caller must delete them or hand
  // them to Replace.
  std::vector<T*> read;
  std::unordered_set<const T*> seen;
  try {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      // CArchive gives back the same pointer when the stream refers to an object it has already
      // read. Accepting it twice would put one object in two slots, and Replace would later delete
      // it twice.
      T* object = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
      if (!object || !seen.insert(object).second) ThrowBadIndex(ar);
      read.push_back(object);
    }
  } catch (...) {
    // A repeated object is rejected before it is pushed, so each pointer here occurs once and is
    // deleted once.
    for (T* object : read) delete object;
    throw;
  }
  return read;
}

// The layers, with the active index checked against them.
std::vector<CLayer*> ReadLayers(CArchive& ar, LONG activeIndex) {
  CLayerLoadScope scope;
  std::vector<CLayer*> layers = ReadOwnedArray<CLayer>(ar);
  // With three layers the valid values are -1 to 2; with no layers only -1 passes.
  if (activeIndex < -1 || activeIndex >= static_cast<LONG>(layers.size())) {
    // ReadOwnedArray has already returned, so its own cleanup no longer covers these layers.
    for (CLayer* layer : layers) delete layer;
    ThrowBadIndex(ar);
  }
  return layers;
}

// Hands ownership of the objects to the array after deleting what it held. The new objects must
// not already be in the array, or they would be deleted and then added. An empty vector just
// empties the array.
template <class Array, class T>
void Replace(Array& array, const std::vector<T*>& objects) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i) delete array[i];
  array.RemoveAll();
  for (T* object : objects) array.Add(object);
}

// A count read as int32 and checked against its table before anything is made for it.
int ReadTableCount(CArchive& ar, LONG limit) {
  LONG count = 0;
  ar >> count;
  // The limit itself is allowed, so a full table loads.
  if (count < 0 || count > limit) ThrowBadIndex(ar);
  return count;
}

// Writes a 32-bit count and then four bytes per entry. A palette without a GDI handle is written
// as a count of 0, which loads back as no palette.
void StorePalette(CArchive& ar, const CPalette& palette) {
  const int count = palette.m_hObject ? palette.GetEntryCount() : 0;
  ar << static_cast<LONG>(count);
  std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
  if (count) palette.GetPaletteEntries(0, static_cast<UINT>(count), entries.data());
  // Last entry first: three entries go out as 2, 1, 0. LoadPaletteEntries counts down in the same
  // way, so both loops must change together.
  for (int i = count - 1; i >= 0; --i) {
    const PALETTEENTRY& e = entries[static_cast<std::size_t>(i)];
    ar << e.peRed << e.peGreen << e.peBlue << e.peFlags;
  }
}

// The palette's entries in their order (the stream holds them last first).
std::vector<PALETTEENTRY> LoadPaletteEntries(CArchive& ar) {
  const int count = ReadTableCount(ar, kMaxPaletteEntries);
  std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
  for (int i = count - 1; i >= 0; --i) {
    PALETTEENTRY& e = entries[static_cast<std::size_t>(i)];
    ar >> e.peRed >> e.peGreen >> e.peBlue >> e.peFlags;
  }
  return entries;
}

// A palette of one entry resized to hold them all, as the palette has always been made;
// none for no entries.
void ApplyPalette(CPalette& palette, const std::vector<PALETTEENTRY>& entries) {
  // CreatePalette needs an object with no handle attached, so the old palette goes first, even
  // when there are no new entries.
  palette.DeleteObject();
  if (entries.empty()) return;
  // 0x300 is the version number Windows requires in a LOGPALETTE. The structure declares room for
  // a single entry, hence the start with one.
  LOGPALETTE one{0x300, 1, {PALETTEENTRY{0, 0, 0, 0}}};
  if (!palette.CreatePalette(&one)) return;
  // The resize has to come before SetPaletteEntries, which can only fill entries the palette
  // already has.
  palette.ResizePalette(static_cast<UINT>(entries.size()));
  palette.SetPaletteEntries(0, static_cast<UINT>(entries.size()), entries.data());
}

// Recognises a fill that claims to be a bitmap but carries none. ReplaceOldPatternFills uses this
// test for shapes and defaults alike.
bool IsOldPatternNumber(const FillModel& fill) { return fill.kind == FillModel::kindBitmap && !fill.bitmap; }

// Makes the document's version current for the length of a part: the parts are kept apart
// from the drawing they came from and are always in the current form.
class CCurrentVersionScope {
 public:
  explicit CCurrentVersionScope(LONG& version) : m_version(version), m_nSaved(version) {
    version = CRenderDocument::kCurrentVersion;
  }
  // Runs on a normal return and when a read throws, so the document gets its own version back
  // either way.
  ~CCurrentVersionScope() { m_version = m_nSaved; }
  CCurrentVersionScope(const CCurrentVersionScope&) = delete;
  CCurrentVersionScope& operator=(const CCurrentVersionScope&) = delete;

 private:
  LONG& m_version;
  LONG m_nSaved;
};

}  // namespace

void CVellaraDoc::Serialize(CArchive& ar) {
  // Set before anything is transferred, so that objects serialized through this archive can find
  // their document.
  ar.m_pDocument = this;
  if (ar.IsStoring())
    Store(ar);
  else
    Load(ar);
}

// The order and width of these writes are the file format. Load reads them back one for one, so
// any change here needs a matching change there, behind a version check if older files are still
// to open.
void CVellaraDoc::Store(CArchive& ar) {
  // Set before the header is written, because there is no branch for older layouts below: a
  // document loaded from an older file is saved, and stays, in the current form.
  m_nVersion = kCurrentVersion;
  ar << static_cast<SHORT>(m_nUnitsCode) << static_cast<SHORT>(m_nVersion);
  PutFlag(ar, m_bHideMetricUnits);
  ar << m_nPlaces << m_angleSnap.m_nAngularUnits << m_angleSnap.m_nSelected << m_nAnglePlaces;
  PutFlag(ar, m_bHidePageBreaks);
  PutFlag(ar, m_bHideGridLines);
  PutFlag(ar, m_bShowRulers);
  PutFlag(ar, m_bStandardRulers);
  PutFlag(ar, m_bEnglish);
  // Each zoom code takes a full LONG. Load casts it back to WORD, which drops the sign extension:
  // 0xFFFE is stored as 0xFFFFFFFE and comes back as 0xFFFE.
  ar << m_nResolution << ZoomField(m_nZoomExponent, m_zoomFactor) << ZoomField(m_nPrevZoomExponent, m_prevZoomFactor);
  // Load reads these as one block of six LONGs, so their order and 32-bit width must stay as they
  // are.
  ar << m_prevScrollPosition << m_pageSize << m_nPagesAcross << m_nPagesDown;
  ar << m_nPageNumberingOrder << m_nPrintLastPageFirst << m_origin << m_nDefaultScaleIndex;
  // The custom ratio is in the stream only for a negative index. Load tests the same condition to
  // know whether two more numbers follow.
  if (m_nDefaultScaleIndex < 0) ar << m_customScale.denominator << m_customScale.numerator;
  PutFlag(ar, m_bHideFills);
  PutFlag(ar, m_bHideText);
  ar << m_nActiveLayer;
  PutFlag(ar, m_bActiveLayerShownTemporarily);
  m_layers.Serialize(ar);
  m_reports.Serialize(ar);
  m_savedViews.Serialize(ar);
  WritePenModel(ar, m_defaultPen);
  WriteFillModel(ar, m_defaultFill);
  WriteParallelAttr(ar, m_defaultParallelAttr);
  WriteTextParams(ar, m_defaultTextParams);
  StoreDimStandard(ar, m_dimStandard);
  for (const DimFormat& format : m_dimFormats) StoreDimFormat(ar, format);
  ar << m_dimEndMarks[0] << m_dimEndMarks[1];
  for (const CString& name : m_fieldNames) ar << name;
  StorePalette(ar, m_palette);
  ar << static_cast<LONG>(m_nPatternCount);
  for (int i = 0; i < m_nPatternCount; ++i) StorePackedDIB(ar, m_patterns[i]);
  ar << static_cast<LONG>(m_nGradientCount);
  for (int i = 0; i < m_nGradientCount; ++i) StoreGradientPack(ar, m_gradients[i]);
  // Raw bytes with no count in front, which makes the size of m_lineStyles part of the format.
  ar.Write(m_lineStyles, sizeof m_lineStyles);
  m_printerSettings.Serialize(ar);
}

void CVellaraDoc::Load(CArchive& ar) {
  SHORT units = 0, version = 0;
  ar >> units >> version;
  // Checked before any member is assigned, so a file from a newer version is refused with the
  // document's fields untouched.
  if (version > kCurrentVersion) AfxThrowArchiveException(CArchiveException::genericException, "Serialize");
  m_nUnitsCode = units;
  m_nVersion = version;
  m_bHideMetricUnits = GetFlag(ar);
  LONG angularUnits = 0;
  ar >> m_nPlaces >> angularUnits;
  m_angleSnap.SetAngularUnits(angularUnits);
  // Version 0 holds no selected angle. Reading one there would shift every later field by four
  // bytes.
  if (version >= 1) {
    LONG choice = -1;
    ar >> choice;
    m_angleSnap.Select(choice);
  }
  ar >> m_nAnglePlaces;
  m_bHidePageBreaks = GetFlag(ar);
  m_bHideGridLines = GetFlag(ar);
  m_bShowRulers = GetFlag(ar);
  m_bStandardRulers = GetFlag(ar);
  m_bEnglish = GetFlag(ar);
  LONG zoom = 0, previousZoom = 0;
  ar >> m_nResolution >> zoom >> previousZoom;
  const ZoomState current = DecodeZoomCode(static_cast<WORD>(zoom));
  const ZoomState previous = DecodeZoomCode(static_cast<WORD>(previousZoom));
  m_nZoomExponent = current.exponent;
  m_zoomFactor = current.factor;
  m_nPrevZoomExponent = previous.exponent;
  m_prevZoomFactor = previous.factor;
  // Scroll position, page size and page counts: one block.
  LONG block[6];
  ar.Read(block, sizeof block);
  m_prevScrollPosition = POINT{block[0], block[1]};
  m_pageSize = SIZE{block[2], block[3]};
  m_nPagesAcross = block[4];
  m_nPagesDown = block[5];
  ar >> m_nPageNumberingOrder >> m_nPrintLastPageFirst >> m_origin >> m_nDefaultScaleIndex;
  if (m_nDefaultScaleIndex < 0) {
    LongRatio custom;
    ar >> custom.denominator >> custom.numerator;
    // Ratios are divided by both ways; the Scale & Units dialog never makes a term below 1.
    if (custom.numerator <= 0 || custom.denominator <= 0) ThrowBadIndex(ar);
    m_customScale = custom;
  }
  m_bHideFills = GetFlag(ar);
  m_bHideText = GetFlag(ar);
  LONG activeLayer = -1;
  ar >> activeLayer;
  m_bActiveLayerShownTemporarily = GetFlag(ar);
  // The index was read before the layers, so it waits in a local. ReadLayers throws on a mismatch
  // before the old layers are replaced, which keeps m_layers and m_nActiveLayer in step.
  const std::vector<CLayer*> layers = ReadLayers(ar, activeLayer);
  Replace(m_layers, layers);
  m_nActiveLayer = activeLayer;
  // Cleared before the old reports are deleted, since it could otherwise be left pointing at one
  // of them.
  m_pCurrentReport = nullptr;
  Replace(m_reports, ReadOwnedArray<CKVReport>(ar));
  MakeReportLinkIdsUnique(m_reports);
  Replace(m_savedViews, ReadOwnedArray<CSavedView>(ar));
  ReadPenModel(ar, m_defaultPen);
  ReadFillModel(ar, m_defaultFill);
  ReadParallelAttr(ar, m_defaultParallelAttr);
  ReadTextParams(ar, m_defaultTextParams);
  LoadDimStandard(ar, m_dimStandard);
  for (DimFormat& format : m_dimFormats) LoadDimFormat(ar, format);
  ar >> m_dimEndMarks[0] >> m_dimEndMarks[1];
  for (CString& name : m_fieldNames) ar >> name;
  ApplyPalette(m_palette, LoadPaletteEntries(ar));
  // Version 2 and later give the number of patterns; for versions 0 and 1 no count is read and
  // exactly 71 bitmaps follow.
  const int patterns = version >= 2 ? ReadTableCount(ar, kMaxPatterns) : kOldDocumentPatterns;
  for (int i = 0; i < patterns; ++i) {
    LoadPackedDIB(ar, m_patterns[i]);
    RehashPattern(i);
  }
  // Older files hold no gradients, so for them both counts keep the values the document had before
  // loading.
  if (version >= 2) {
    m_nPatternCount = patterns;
    const int gradients = ReadTableCount(ar, kMaxGradients);
    for (int i = 0; i < gradients; ++i) LoadGradientPack(ar, m_gradients[i]);
    m_nGradientCount = gradients;
  }
  ar.Read(m_lineStyles, sizeof m_lineStyles);
  m_printerSettings.Serialize(ar);

  ResetUnitFormatter();
  ListUnlistedPatterns();
  // Needs the layers, their shapes and the default fills in place, so it comes after all reading.
  // It tests the version read from the file, which is 0 or 1 here.
  if (version <= 1) ReplaceOldPatternFills();
}

// Gathers the shapes of all layers into one list and lets ForEachShapeDeep carry the change down
// into groups, so that nested shapes are converted too.
void CVellaraDoc::ReplaceOldPatternFills() {
  std::vector<CKVShape*> entries;
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
    const CKVShapeArray& shapes = m_layers[i]->m_shapes;
    entries.insert(entries.end(), shapes.GetData(), shapes.GetData() + shapes.GetSize());
  }
  group_access::ForEachShapeDeep(entries, [](CKVShape* shape) {
    if (IsOldPatternNumber(shape->GetFillModel())) shape->SetFillModelRaw(kBuiltInFill);
    if (shape->IsParallel() && IsOldPatternNumber(shape->GetParallelAttr().fill)) {
      // Works on a copy so that only the fill changes and the other parallel attributes are set
      // back as they were.
      ParallelAttr attr = shape->GetParallelAttr();
      attr.fill = kBuiltInFill;
      shape->SetParallelAttr(attr);
    }
  });
  // The defaults are converted as well; otherwise they would still hold an old pattern number
  // after the shapes had lost theirs.
  if (IsOldPatternNumber(m_defaultFill)) m_defaultFill = kBuiltInFill;
  if (IsOldPatternNumber(m_defaultParallelAttr.fill)) m_defaultParallelAttr.fill = kBuiltInFill;
}

// ---- the parts kept as document defaults ----

void CVellaraDoc::SerializeDimEndMarks(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_dimEndMarks[0] << m_dimEndMarks[1];
  else
    ar >> m_dimEndMarks[0] >> m_dimEndMarks[1];
}

void CVellaraDoc::SerializeDimFormats(CArchive& ar) {
  if (ar.IsStoring()) {
    for (const DimFormat& format : m_dimFormats) StoreDimFormat(ar, format);
    return;
  }
  // Read into locals first, so an exception part way leaves all the document's formats unchanged.
  // Storing loops over the whole of m_dimFormats, so the 3 here must equal its size.
  DimFormat read[3];
  for (DimFormat& format : read) LoadDimFormat(ar, format);
  for (int i = 0; i < 3; ++i) m_dimFormats[i] = read[i];
}

void CVellaraDoc::SerializeDimStandard(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreDimStandard(ar, m_dimStandard);
    return;
  }
  DimStandard read;
  LoadDimStandard(ar, read);
  // A standard for the other measurement system is read and dropped: a document with m_bEnglish
  // set takes only kInches, any other only kMillimetres.
  if (read.standard == (m_bEnglish ? DimStandard::kInches : DimStandard::kMillimetres)) m_dimStandard = read;
}

void CVellaraDoc::SerializeDrawAndPageSetup(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_pageSize << m_nPagesAcross << m_nPagesDown << m_nPageNumberingOrder << m_nPrintLastPageFirst;
    m_printerSettings.Serialize(ar);
    return;
  }
  SIZE pageSize{};
  LONG across = 0, down = 0, order = 0, lastFirst = 0;
  ar >> pageSize >> across >> down >> order >> lastFirst;
  m_printerSettings.Serialize(ar);
  // The page numbers are assigned only once the printer settings have been read without an
  // exception.
  m_pageSize = pageSize;
  m_nPagesAcross = across;
  m_nPagesDown = down;
  m_nPageNumberingOrder = order;
  m_nPrintLastPageFirst = lastFirst;
}

void CVellaraDoc::SerializeFieldNames(CArchive& ar) {
  if (ar.IsStoring()) {
    for (const CString& name : m_fieldNames) ar << name;
    return;
  }
  CString read[kFieldNames];
  for (CString& name : read) ar >> name;
  // Reached only when every name has been read, so old and new names never mix.
  for (int i = 0; i < kFieldNames; ++i) m_fieldNames[i] = read[i];
}

void CVellaraDoc::SerializeFillPatternsColors(CArchive& ar) {
  const CCurrentVersionScope current(m_nVersion);
  if (ar.IsStoring()) {
    WriteFillModel(ar, m_defaultFill);
    StorePalette(ar, m_palette);
    ar << static_cast<LONG>(m_nPatternCount);
    for (int i = 0; i < m_nPatternCount; ++i) StorePackedDIB(ar, m_patterns[i]);
    ar << static_cast<LONG>(m_nGradientCount);
    for (int i = 0; i < m_nGradientCount; ++i) StoreGradientPack(ar, m_gradients[i]);
    ar << static_cast<LONG>(m_packedItems.size());
    // An item refers to a slot in the pattern or gradient table, so it is written as kind and
    // index, and loading turns that back into the slot's address.
    for (const CPackedItem& item : m_packedItems) ar << item.GetKind() << static_cast<LONG>(item.GetIndex(this));
    return;
  }
  FillModel fill;
  ReadFillModel(ar, fill);
  const std::vector<PALETTEENTRY> palette = LoadPaletteEntries(ar);
  const int patterns = ReadTableCount(ar, kMaxPatterns);
  for (int i = 0; i < patterns; ++i) {
    LoadPackedDIB(ar, m_patterns[i]);
    RehashPattern(i);
  }
  const int gradients = ReadTableCount(ar, kMaxGradients);
  for (int i = 0; i < gradients; ++i) LoadGradientPack(ar, m_gradients[i]);
  std::vector<CPackedItem> items;
  // This limit rejects only negative counts. Nothing is reserved from the count, and one that is
  // too large ends in an end-of-file exception.
  for (LONG n = ReadTableCount(ar, 0x7FFFFFFF); n > 0; --n) {
    LONG kind = 0, index = 0;
    ar >> kind >> index;
    // An unknown kind gets the gradient limit here, but the next test rejects it before the limit
    // matters.
    const int limit = kind == CPackedItem::kindPattern ? kMaxPatterns : kMaxGradients;
    if ((kind != CPackedItem::kindPattern && kind != CPackedItem::kindGradient) || index < 0 || index >= limit)
      ThrowBadIndex(ar);
    if (kind == CPackedItem::kindPattern)
      items.emplace_back(&m_patterns[index], false);
    else
      items.emplace_back(&m_gradients[index], false);
  }
  m_nPatternCount = patterns;
  m_nGradientCount = gradients;
  m_packedItems = std::move(items);
  ApplyPalette(m_palette, palette);
  m_defaultFill = std::move(fill);
}

void CVellaraDoc::SerializeLineSettings(CArchive& ar) {
  const CCurrentVersionScope current(m_nVersion);
  if (ar.IsStoring()) {
    WritePenModel(ar, m_defaultPen);
    ar.Write(m_lineStyles, sizeof m_lineStyles);
    return;
  }
  PenModel pen;
  // Must be as long as m_lineStyles, whose size decides how many bytes the storing branch writes.
  BYTE styles[kLineStyleBytes];
  ReadPenModel(ar, pen);
  ar.Read(styles, sizeof styles);
  m_defaultPen = std::move(pen);
  std::copy(std::begin(styles), std::end(styles), m_lineStyles);
}

void CVellaraDoc::SerializeScaleAndLayerSetup(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<SHORT>(m_nUnitsCode) << kScaleAndLayerPartVersion;
    PutFlag(ar, m_bHideMetricUnits);
    ar << m_nPlaces << m_angleSnap.m_nAngularUnits << m_angleSnap.m_nSelected << m_nAnglePlaces;
    PutFlag(ar, m_bEnglish);
    ar << m_nResolution << m_nDefaultScaleIndex << m_nActiveLayer;
    PutFlag(ar, m_bActiveLayerShownTemporarily);
    // Storing and loading both put this scope around the layers. If only one side had it, the two
    // could disagree on the layout of a layer.
    const CLayerSettingsOnlyScope settingsOnly;
    m_layers.Serialize(ar);
    return;
  }
  SHORT units = 0, partVersion = 0;
  ar >> units >> partVersion;
  // Unlike Load, a newer version is not an error here: the document stays as it is and the rest of
  // the part is left unread.
  if (partVersion > kScaleAndLayerPartVersion) return;
  const bool hideMetricUnits = GetFlag(ar);
  LONG places = 0, angularUnits = 0, choice = -1, anglePlaces = 0;
  ar >> places >> angularUnits;
  if (partVersion >= 1) ar >> choice;
  ar >> anglePlaces;
  const bool english = GetFlag(ar);
  LONG resolution = 0, defaultScale = 0, activeLayer = -1;
  ar >> resolution >> defaultScale >> activeLayer;
  const bool shownTemporarily = GetFlag(ar);
  std::vector<CLayer*> layers;
  {
    const CLayerSettingsOnlyScope settingsOnly;
    layers = ReadLayers(ar, activeLayer);
  }
  // All reading is done by now, so an exception above leaves the document as it was, and the new
  // values go in together.
  m_nUnitsCode = units;
  m_bHideMetricUnits = hideMetricUnits;
  m_nPlaces = places;
  m_angleSnap.SetAngularUnits(angularUnits);
  if (partVersion >= 1) m_angleSnap.Select(choice);
  m_nAnglePlaces = anglePlaces;
  m_bEnglish = english;
  m_nResolution = resolution;
  m_nDefaultScaleIndex = defaultScale;
  DeleteAllLayers();
  Replace(m_layers, layers);
  // Already checked by ReadLayers against the layers just put in place.
  m_nActiveLayer = activeLayer;
  m_bActiveLayerShownTemporarily = shownTemporarily;
  // Comes last because the units and number of places have just changed.
  ResetUnitFormatter();
}

// The same text block that Store and Load use, with no version or count of its own.
void CVellaraDoc::SerializeTextSettings(CArchive& ar) {
  if (ar.IsStoring())
    WriteTextParams(ar, m_defaultTextParams);
  else
    ReadTextParams(ar, m_defaultTextParams);
}
