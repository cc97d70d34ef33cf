// Writing a document as a ".kvd" or ".v55" drawing: the header, one section of shape records
// per layer, the field names, the bitmap data blocks, the resource block and the trailer.

#include <cstdint>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "document/Scales.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingFileView.h"
#include "fileformats/DrawingPalette.h"
#include "fileformats/KvdHeader.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ReportResources.h"
#include "fileformats/ResourceBlock.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "platform/text/StringConversion.h"
#include "resources/DocumentIds.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"

namespace {

// How many shapes ahead of the one written the next are fetched into the cache.
constexpr INT_PTR kPrefetchAhead = 8;

// The first table scale, in table order, whose ratio is not above the ratio; the 1 : 1 entry
// when none is.
int SubstituteScaleIndex(bool english, const LongRatio& ratio) {
  // A zero denominator counts as full size, so a custom scale never set still yields a usable
  // index. For 3 : 4 the wanted value is 0.75 and each entry above it is passed over, which rounds
  // the drawing to the next smaller table scale unless the ratio is in the table.
  const double wanted = ratio.denominator ? static_cast<double>(ratio.numerator) / ratio.denominator : 1.0;
  const int end = GetScaleTableEnd(english);
  for (int i = 1; i < end; ++i) {
    const LongRatio entry = GetTableScale(english, i);
    if (static_cast<double>(entry.numerator) / entry.denominator <= wanted) return i;
  }
  return FullSizeScaleIndex(english);
}

// A file offset or length of the layer list; a file past 4 GB cannot be described.
DWORD FileDword(ULONGLONG value) {
  // The layer list holds 32-bit offsets, so 0xFFFFFFFF still passes and one byte more raises a
  // file exception. Throwing here ends the save instead of letting the cast drop the high bits.
  if (value > 0xFFFFFFFFu) AfxThrowFileException(CFileException::diskFull);
  return static_cast<DWORD>(value);
}

// The shifts fix the byte order whatever the machine's is: 0x00000102 goes out as 00 00 01 02.
void WriteBig32(CFile& file, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value)};
  file.Write(bytes, 4);
}

// The array reference accepts only a literal of exactly four characters plus its null, so a type
// of the wrong length does not compile. The same blockSize must go through all entries of the
// block, because the trailer is made from its final value.
void WriteEntry(CFile& file, DWORD& blockSize, const std::vector<BYTE>& data, const char (&type)[5], SHORT id) {
  WriteResourceEntry(file, blockSize, data.data(), static_cast<DWORD>(data.size()), ResourceType(type), id);
}

// Collects the settings in machine order; KvdHeader::Store does the byte order and placement
// later. Fields not set here, such as the paper rectangle, keep the defaults of KvdHeader. The
// default scale comes as an argument so that the caller decides which index a ".kvd" file gets.
KvdHeader BuildHeader(CVellaraDoc& doc, CMacDocFileConverter& converter, MacFormat format, LONG defaultScale) {
  KvdHeader h;
  h.tag = ResourceType("KVDC");
  h.version = format == MacFormat::v55 ? kV55FormatVersion : kKvdFormatVersion;
  // Top and left stay 0, so bottom and right are the page's height and width.
  h.print.page[2] = static_cast<SHORT>(doc.m_pageSize.cy);
  h.print.page[3] = static_cast<SHORT>(doc.m_pageSize.cx);
  h.print.device = OrientationDeviceWord(doc.m_printerSettings.GetOrientation());
  h.zoomCode = EncodeZoomCode(doc.m_nZoomExponent, doc.m_zoomFactor);
  // Scroll origin and trim tools belong to a view, not to the document, so the first drawing view
  // speaks for all of them.
  if (CDrawingFileView* view = FindFirstDrawingView(doc)) {
    const POINT origin = view->GetScrollOrigin();
    h.scrollH = static_cast<SHORT>(origin.x);
    h.scrollV = static_cast<SHORT>(origin.y);
    const TrimToolSettings tools = view->GetTrimTools();
    h.filletRadius = tools.filletRadius.Raw();
    h.filletTrim = tools.filletTrim ? 1 : 0;
    h.filletMode = StoredTrimMode(tools.filletTrimMode);
    h.chamferFirst = tools.chamferFirst.Raw();
    h.chamferSecond = tools.chamferSecond.Raw();
    h.chamferMode = StoredTrimMode(tools.chamferTrimMode);
  } else {
    // Without a view a stored 0 stands for trim mode 2, since modes are kept as 2 minus the mode.
    // The struct's own default of 2 would be read back as mode 0.
    h.filletMode = h.chamferMode = 0;
  }
  h.pagesDown = static_cast<SHORT>(doc.m_nPagesDown);
  h.pagesAcross = static_cast<SHORT>(doc.m_nPagesAcross);
  const bool english = doc.m_bEnglish;
  h.unitCode = static_cast<WORD>(doc.m_nUnitsCode);
  h.places = static_cast<SHORT>(doc.m_nPlaces);
  h.angularUnits = EncodeAngularUnits(doc.m_angleSnap.m_nAngularUnits);
  h.anglePlaces = static_cast<SHORT>(doc.m_nAnglePlaces);
  h.resolution = static_cast<SHORT>(doc.m_nResolution);
  h.defaultScale = FileScaleIndex(defaultScale, english);
  // Filled for both formats, but Store writes the custom ratio only into a ".v55" header.
  h.customNumerator = doc.m_customScale.numerator;
  h.customDenominator = doc.m_customScale.denominator;

  // The document's own unit system takes its standard and formats, the other the defaults.
  const int own = english ? 0 : 1;
  // Slot 0 is English and slot 1 metric, so 1 - own below is the slot of the unit system not in
  // use. Both are filled because the header has room for two complete sets.
  converter.ExportDimStandard(doc.m_dimStandard, h.dimStandards[own]);
  for (int k = 0; k < 3; ++k) converter.ExportDimFormat(doc.m_dimFormats[k], h.dimFormats[own][k]);
  DimStandard otherStandard;
  otherStandard.SetDefaults(english ? DimStandard::kMillimetres : DimStandard::kInches);
  converter.ExportDimStandard(otherStandard, h.dimStandards[1 - own]);
  for (int k = 0; k < 3; ++k) {
    DimFormat other;
    other.SetDefaults(static_cast<SHORT>(k), english);
    converter.ExportDimFormat(other, h.dimFormats[1 - own][k]);
  }

  h.originX = doc.m_origin.x.Raw();
  h.originY = doc.m_origin.y.Raw();
  converter.ExportFill(doc.m_defaultFill, h.fill);
  converter.ExportPen(doc.m_defaultPen, h.pen);
  converter.ExportTextParams(doc.m_defaultTextParams, h.text);
  converter.ExportParallelAttr(doc.m_defaultParallelAttr, h.parallel);

  // The document keeps the hiding of the grid and the header its showing, so this value is
  // inverted; the page breaks below are kept as hidden on both sides.
  h.gridShown = doc.m_bHideGridLines ? 0 : 1;
  h.hideText = doc.m_bHideText ? 1 : 0;
  h.rulersShown = doc.m_bShowRulers ? 1 : 0;
  h.prevScrollX = static_cast<SHORT>(doc.m_prevScrollPosition.x);
  h.prevScrollY = static_cast<SHORT>(doc.m_prevScrollPosition.y);
  h.snapToObject = doc.m_bSnapToObject ? 1 : 0;
  h.standardRulers = doc.m_bStandardRulers ? 1 : 0;
  h.hidePageBreaks = doc.m_bHidePageBreaks ? 1 : 0;
  // The order bit is set when the numbering order is 0, while the other two bits follow nonzero
  // settings. An order of 0 with last page first gives 0x01 + 0x04 = 5.
  h.printFlags = static_cast<WORD>((doc.m_nPageNumberingOrder == 0 ? KvdHeader::printOrderAcrossFirst : 0) |
                                   (doc.m_nPrintRegistrationMarks ? KvdHeader::printRegistrationMarks : 0) |
                                   (doc.m_nPrintLastPageFirst ? KvdHeader::printLastPageFirst : 0));
  h.angleSnapSteps = static_cast<WORD>(doc.m_angleSnap.m_nSteps);
  // Only the low byte of the code is kept, and PreviousZoomCode extends its sign on reading, so
  // codes from -128 to 127 come back unchanged.
  h.prevZoomCode = static_cast<BYTE>(EncodeZoomCode(doc.m_nPrevZoomExponent, doc.m_prevZoomFactor));
  return h;
}

// The layer sections; their records for LAYI and the Link data gathered on the way.
std::vector<LayerRecord> WriteLayers(CVellaraDoc& doc, CMacDocFileConverter& converter, CFile& file,
                                     LONG kvdCustomIndex, std::vector<std::vector<BYTE>>& links) {
  const bool native = converter.IsV55();
  std::vector<LayerRecord> records;
  records.reserve(static_cast<std::size_t>(doc.GetLayerCount()));
  // The converter borrows this local list while the shapes are written. It outlives the list, so
  // its pointer is cleared on both the normal and the exception path, and the copies in the list
  // are deleted there too.
  CLinkVertexList working;
  converter.m_pLinks = &working;
  // Reset once before the loop and not per layer, so the numbering is not restarted between
  // sections.
  converter.m_nRecordNumber = 0;
  try {
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
      const CLayer& layer = *doc.GetLayer(i);
      LayerRecord record;
      record.name = Utf8ToCString(layer.m_strName);
      const bool active = i == doc.m_nActiveLayer;
      // The active layer shown for the while stays hidden in the file.
      const bool hidden = layer.m_bHidden || (active && doc.m_bActiveLayerShownTemporarily);
      record.flags = LayerRecord::Flags(active, !hidden, layer.m_bGrayed);
      // A negative index means the custom scale. ".v55" stores it as it is, while ".kvd" gets the
      // table index that stands in for it, even when the document's own default scale is a table
      // scale.
      const LONG scale = layer.m_nScaleIndex < 0 && !native ? kvdCustomIndex : layer.m_nScaleIndex;
      record.scaleIndex = FileScaleIndex(scale, doc.m_bEnglish);
      record.gridIndex = static_cast<SHORT>(layer.m_nGridIndex - 1);

      // The record count is known only after the shapes are written, as one shape may report a
      // number other than 1. Four zero bytes hold its place, and the offset is kept to come back
      // to them.
      const ULONGLONG offset = file.GetPosition();
      WriteBig32(file, 0);
      working.AppendValidCopies(layer.m_links);
      DWORD count = 0;
      // Shapes go out from the last index to the first, so prefetching looks towards lower
      // indices. While shape 19 is written shape 11 is fetched; from shape 7 down nothing is left
      // to fetch.
      for (INT_PTR s = layer.m_shapes.GetSize() - 1; s >= 0; --s) {
        if (s >= kPrefetchAhead) converter.PrefetchShape(layer.m_shapes[s - kPrefetchAhead]);
        CKVShape* shape = layer.m_shapes[s];
        count += static_cast<DWORD>(native ? shape->WriteNative(&converter) : shape->WriteKvd(&converter));
      }
      const ULONGLONG end = file.GetPosition();
      // A layer without records already has the right count in its zero placeholder, which saves
      // two seeks.
      if (count != 0) {
        file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
        WriteBig32(file, count);
        // Back to the end of the section, or the next layer would overwrite the records just
        // written.
        file.Seek(static_cast<LONGLONG>(end), CFile::begin);
      }
      record.records = count;
      record.offset = FileDword(offset);
      // The length runs from the offset and so includes the four bytes of the count.
      record.length = FileDword(end - offset);
      records.push_back(record);
      if (!working.IsEmpty()) BuildLinkEntries(working, links);
    }
  } catch (...) {
    // Clean up before rethrowing, since the converter must not keep a pointer to a list that is
    // about to go out of scope.
    converter.m_pLinks = nullptr;
    working.DeleteAll();
    throw;
  }
  converter.m_pLinks = nullptr;
  working.DeleteAll();
  return records;
}

// One converter serves the whole file, because the shapes, bitmaps and tables share what it
// gathers, such as font names and handles. The tables drawn from it are therefore written after
// the layers. The result is the converter's count of reduced images.
int WriteContents(CVellaraDoc& doc, CFile& file, MacFormat format, LONG defaultScale, LONG kvdCustomIndex) {
  CMacDocFileConverter converter(format, &file, &doc);
  converter.TakeDocumentSettings(doc);
  // Room for the identities of the layers' own shapes: a count of the groups' members too
  // would visit every shape once more, and the table grows for them as they come.
  std::size_t shapes = 0;
  for (int i = 0; i < doc.GetLayerCount(); ++i) shapes += static_cast<std::size_t>(doc.GetLayer(i)->GetShapeCount(false));
  converter.ReserveIdentities(shapes);

  // The buffer has the larger ".v55" size for both formats; only the format's own 506 or 520 bytes
  // are filled and written.
  BYTE header[kV55HeaderBytes];
  BuildHeader(doc, converter, format, defaultScale).Store(header, format);
  file.Write(header, static_cast<UINT>(KvdHeaderBytes(format)));

  std::vector<std::vector<BYTE>> links;
  const std::vector<LayerRecord> layers = WriteLayers(doc, converter, file, kvdCustomIndex, links);
  converter.DeleteTemporaryObjects();

  // Field k goes into slot k - 1, so name 3 starts at byte 64. The block is cleared first so that
  // unused bytes of a slot are zero in the file. Its 128 bytes hold four slots, which limits
  // kFieldNames to 5.
  BYTE fieldNames[kFieldNameBlockBytes] = {};
  for (int k = 1; k < CVellaraDoc::kFieldNames; ++k)
    converter.WritePString(doc.m_fieldNames[k], fieldNames + (k - 1) * kFieldNameSlotBytes, kFieldNameSlotBytes);
  file.Write(fieldNames, sizeof fieldNames);

  // This writes the blocks straight into the file, ahead of the resource block, and returns the
  // bytes for the BITL entry that follows. It must come before the first entry, as its bytes are
  // not counted in blockSize.
  const std::vector<BYTE> bitmaps = WriteBitmapBlocks(converter, file);

  // The reports come after the font table but name their fonts in it.
  AddReportFonts(converter, doc.m_reports);
  // Counts the resource block from its first entry. Anything written between here and the trailer
  // must go through blockSize, or the trailer would point to the wrong start.
  DWORD blockSize = 0;
  if (!bitmaps.empty()) WriteEntry(file, blockSize, bitmaps, "BITL", 0);
  WriteEntry(file, blockSize, BuildLayerList(layers), "LAYI", 0);
  WriteLinkEntries(file, blockSize, links);
  WriteEntry(file, blockSize, BuildDashTable(doc), "DASH", 128);
  if (!converter.m_fontTableNames.IsEmpty()) WriteEntry(file, blockSize, BuildFontTable(converter), "FNUS", 1);
  WriteEntry(file, blockSize, BuildPalette(GetPaletteColours(doc.m_palette)), "pltt", 128);
  WritePatternResources(converter, file, blockSize);
  if (format == MacFormat::v55) {
    WriteEntry(file, blockSize, BuildGradientTable(doc), "GRAD", 128);
    WriteEntry(file, blockSize, BuildPackedItems(doc, static_cast<int>(converter.m_handles.GetSize())), "PCKI", 128);
  }
  // Saved views, like bitmaps and fonts, get an entry only when there are some.
  if (doc.m_savedViews.GetSize() > 0) WriteEntry(file, blockSize, BuildViewList(converter, doc.m_savedViews), "VIEW", 1);
  // Name 0 is left out, as it is in the field name block above. Reports are numbered from 1 in the
  // loop below.
  const CString labels[4] = {doc.m_fieldNames[1], doc.m_fieldNames[2], doc.m_fieldNames[3], doc.m_fieldNames[4]};
  for (INT_PTR n = 0; n < doc.m_reports.GetSize(); ++n)
    WriteReportResources(converter, file, blockSize, *doc.m_reports[n], static_cast<int>(n + 1), labels);

  // Must be the last bytes of the file, because its distance to the block is measured from the
  // file's end.
  BYTE trailer[ResourceTrailer::kBytes];
  ResourceTrailer::ForBlock(blockSize).Store(trailer);
  file.Write(trailer, sizeof trailer);
  return converter.m_nReducedImages;
}

// The document in its archive form, taken before a ".kvd" save changes its scale and put back
// after it: the layers and their shapes, the formats, the scale and the modified flag come
// back as they were. The palette keeps the colours the save added.
class CDocumentSnapshot {
 public:
  // The modified flag is read before the views are notified and the document is stored, so neither
  // step can influence the value put back later.
  explicit CDocumentSnapshot(CVellaraDoc& doc) : m_doc(doc), m_bModified(doc.IsModified() != FALSE) {
    doc.UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
    CArchive ar(&m_bytes, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    // Closing flushes the archive's buffer into the memory file, which stays open for Restore.
    ar.Close();
  }

  void Restore() {
    // Taken before the contents are deleted and set again after the load, since loading the
    // archive would otherwise bring back the palette from before the save.
    const std::vector<PALETTEENTRY> palette = GetPaletteEntries(m_doc.m_palette);
    m_doc.DeleteContents();
    // Storing left the position at the end of the bytes, so it has to go back before loading.
    m_bytes.SeekToBegin();
    CArchive ar(&m_bytes, CArchive::load);
    ar.m_pDocument = &m_doc;
    m_doc.Serialize(ar);
    ar.Close();
    SetPaletteEntries(m_doc.m_palette, palette);
    // Comes after the load and the palette change, so that the flag ends up as it was whatever
    // those steps did to it.
    m_doc.SetModifiedFlag(m_bModified ? TRUE : FALSE);
    m_doc.UpdateAllViews(nullptr, HINT_AFTER_RESTORE);
  }

 private:
  // Held by reference, so the document must outlive the snapshot.
  CVellaraDoc& m_doc;
  CMemFile m_bytes;
  bool m_bModified;
};

}  // namespace

int WriteDrawing(CVellaraDoc& doc, CFile& file, MacFormat format) {
  // Worked out before any branch because a single layer can use the custom scale although the
  // document's default is a table scale.
  const LONG customIndex = SubstituteScaleIndex(doc.m_bEnglish, doc.m_customScale);
  // These cases write the document as it stands, without the cost of a snapshot. A default index
  // of 0 or more is a table scale, which ".kvd" can store.
  if (format == MacFormat::v55 || doc.m_nDefaultScaleIndex >= 0)
    return WriteContents(doc, file, format, doc.m_nDefaultScaleIndex, customIndex);
  // ".kvd" has no custom scale: the drawing is written at the table scale that stands in.
  CDocumentSnapshot snapshot(doc);
  // The try begins after the snapshot is complete: a failure while taking it leaves the scale
  // unchanged, and a later one has something to restore from.
  try {
    // The current units, places and standard are passed back unchanged, so the default scale index
    // is the only setting given a new value.
    ScaleUnitsSettings settings;
    settings.unitsCode = doc.m_nUnitsCode;
    settings.hideMetricUnits = doc.m_bHideMetricUnits;
    settings.angularUnits = doc.m_angleSnap.m_nAngularUnits;
    settings.places = doc.m_nPlaces;
    settings.anglePlaces = doc.m_nAnglePlaces;
    settings.defaultScaleIndex = customIndex;
    settings.dimStandard = &doc.m_dimStandard;
    settings.messageId = IDS_UNITS_NOT_CHANGED;
    doc.SetScaleAndUnits(settings);
    const int reduced = WriteContents(doc, file, format, customIndex, customIndex);
    snapshot.Restore();
    return reduced;
  } catch (...) {
    // Restores before passing the exception on, so a failed save does not leave the user's drawing
    // at the substitute scale.
    snapshot.Restore();
    throw;
  }
}
