// Reading ".kvd" and ".v55" drawings into a document: the envelope is checked first, then the
// header's settings, the resources and the layers go into the document in that order.

#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "document/DrawingFiles.h"
#include "document/Hints.h"
#include "document/Layer.h"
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
#include "fileformats/ShapeRecordReader.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "platform/text/StringConversion.h"

namespace {

// For faults found once the document may have changed; answering false would say that it is as it
// was.
[[noreturn]] void Refuse() { AfxThrowFileException(CFileException::invalidFile); }

// Both tags are accepted for both formats; the version word tells them apart.
bool IsDrawingTag(DWORD tag) { return tag == ResourceType("KVDC") || tag == ResourceType("KPAD"); }

// Reads up to `count` bytes at the offset; the rest of the buffer stays as it was.
UINT ReadAt(CFile& file, ULONGLONG offset, void* buffer, UINT count) {
  file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
  return file.Read(buffer, count);
}

void ReadExactly(CFile& file, ULONGLONG offset, void* buffer, std::size_t count) {
  // The size is tested before the cast, which would otherwise cut a count above 32 bits down to a
  // small one that could be read in full.
  if (count > 0xFFFFFFFFu || ReadAt(file, offset, buffer, static_cast<UINT>(count)) != count) Refuse();
}

// The parts of a file that are checked before the document changes.
struct Envelope {
  KvdHeader header;
  ULONGLONG fileLength = 0;
  std::vector<BYTE> block;  // entry headers converted
  std::vector<LayerRecord> layers;
  // Where the field names start: behind the section of the last layer listed, or right behind the
  // header when there are no layers.
  ULONGLONG fieldNamesAt = 0;

  const BYTE* Block() const { return block.data(); }
  DWORD BlockSize() const { return static_cast<DWORD>(block.size()); }
  // A copy of the data of the block's entry, or null.
  std::unique_ptr<BYTE[]> Find(const char (&type)[5], SHORT id, DWORD& length) const {
    return FindResourceEntry(ResourceType(type), id, Block(), BlockSize(), length);
  }
};

// Fills only the envelope and never touches the document, so each false from here leaves the
// drawing as it was. The header has been loaded by the caller.
bool ReadEnvelope(CFile& file, MacFormat format, Envelope& e) {
  const ULONGLONG headerBytes = static_cast<ULONGLONG>(KvdHeaderBytes(format));
  e.fileLength = file.GetLength();
  // This also keeps the unsigned subtractions below from wrapping round in a very short file.
  if (e.fileLength < headerBytes + ResourceTrailer::kBytes) return false;

  BYTE trailerBytes[ResourceTrailer::kBytes];
  if (ReadAt(file, e.fileLength - ResourceTrailer::kBytes, trailerBytes, sizeof trailerBytes) != sizeof trailerBytes)
    return false;
  const ResourceTrailer trailer = ResourceTrailer::Load(trailerBytes);
  if (!trailer.HasTags()) return false;
  // The block lies between the header and the trailer.
  if (trailer.fromBlock < ResourceTrailer::kBytes || trailer.fromBlock > e.fileLength - headerBytes ||
      trailer.blockSize > trailer.fromBlock - ResourceTrailer::kBytes)
    return false;
  // The block's place is counted back from the end of the file: with 5,000 bytes and a fromBlock
  // of 1,200 it starts at byte 3,800. Its size was checked above, so the allocation cannot exceed
  // the file.
  e.block.resize(trailer.blockSize);
  if (!e.block.empty() &&
      ReadAt(file, e.fileLength - trailer.fromBlock, e.block.data(), trailer.blockSize) != trailer.blockSize)
    return false;
  // The entry headers are converted in place, which must happen before the first Find, and the
  // result must account for the whole block.
  if (SwapResourceEntryHeaders(e.block.data(), e.block.size()) != e.block.size()) return false;

  DWORD length = 0;
  const auto list = e.Find("LAYI", 0, length);
  if (!list) return false;
  try {
    e.layers = ReadLayerList(list.get(), length);
  } catch (CException* x) {
    // A bad layer list is still an envelope fault, so the exception becomes a plain refusal.
    x->Delete();
    return false;
  }
  e.fieldNamesAt = headerBytes;
  // The sections lie apart in the file, so together they fit in it; more would have a few
  // bytes read as many layers of shapes.
  ULONGLONG sections = 0;
  for (const LayerRecord& layer : e.layers) {
    // The length is compared with what is left after the offset, so no sum can overflow. In a file
    // of 5,000 bytes, a layer at 4,900 with length 200 is refused, since only 100 bytes remain.
    if (layer.offset > e.fileLength || layer.length > e.fileLength - layer.offset) return false;
    // A layer without records may have an empty section; one with records needs at least four
    // bytes.
    if (layer.records != 0 && layer.length < 4) return false;
    // Only sections with records count, as ReadLayers reads no others.
    if (layer.records != 0) sections += layer.length;
  }
  if (sections > e.fileLength) return false;
  if (!e.layers.empty()) e.fieldNamesAt = ULONGLONG{e.layers.back().offset} + e.layers.back().length;
  // The first comparison must stay in front: it keeps the subtraction in the second from going
  // below zero.
  return e.fieldNamesAt <= e.fileLength && e.fileLength - e.fieldNamesAt >= kFieldNameBlockBytes;
}

// ---- the header into the document

void ReadPrinterFields(CVellaraDoc& doc, const KvdPrintRecord& print) {
  // The rectangles run top, left, bottom, right, so element 3 serves as the width and element 2 as
  // the height.
  doc.m_pageSize = SIZE{print.page[3], print.page[2]};
  // A zero paper rectangle (the program's own files) leaves the printer's paper.
  const int width = print.paper[3] - print.paper[1], length = print.paper[2] - print.paper[0];
  // The record is in points: 612 by 792, for example, is 215.9 by 279.4 mm.
  if (width > 0 && length > 0) doc.m_printerSettings.SetCustomPaperSize(PointsToTenthsMm(width), PointsToTenthsMm(length));
  doc.m_printerSettings.SetOrientation(OrientationFromDeviceWord(print.device));
}

void ReadUnits(CVellaraDoc& doc, const KvdHeader& h, MacFormat format) {
  const bool english = IsEnglishUnits(h.unitCode);
  ScaleUnitsSettings settings;
  settings.unitsCode = h.unitCode;
  settings.hideMetricUnits = false;
  settings.angularUnits = DecodeAngularUnits(h.angularUnits);
  settings.places = h.places;
  settings.anglePlaces = h.anglePlaces;
  // The stored scale number is turned into an index for the file's unit system, so it has to be
  // read together with the unit code.
  settings.defaultScaleIndex = DocumentScaleIndex(h.defaultScale, english);
  settings.dimStandard = nullptr;
  settings.messageId = 0;
  // The layers rescaled here are the new document's, which the file's own replace: what
  // cannot follow concerns nobody, and a reader stops on no message box.
  settings.quiet = true;
  // A ratio that is no scale leaves the document's own.
  const LongRatio custom{h.customNumerator, h.customDenominator};
  // The settings hold only a pointer to the local ratio, which therefore has to live until
  // SetScaleAndUnits returns. Zero or negative parts would make no usable ratio.
  if (format == MacFormat::v55 && custom.numerator > 0 && custom.denominator > 0) settings.customScale = &custom;
  doc.SetScaleAndUnits(settings);
  doc.UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
}

void ReadHeaderSettings(CVellaraDoc& doc, CMacDocFileConverter& converter, const KvdHeader& h, MacFormat format) {
  ReadPrinterFields(doc, h.print);
  doc.m_nPagesAcross = h.pagesAcross;
  doc.m_nPagesDown = h.pagesDown;
  ReadUnits(doc, h, format);

  // The header has a dimension standard and three formats for each unit system, English at 0 and
  // metric at 1. Only one set is taken, so the units must be read before this line.
  const int system = doc.m_bEnglish ? 0 : 1;
  converter.ImportDimStandard(h.dimStandards[system], doc.m_dimStandard);
  for (int k = 0; k < 3; ++k) converter.ImportDimFormat(h.dimFormats[system][k], doc.m_dimFormats[k]);

  doc.m_origin = LongPoint(Fixed::FromRaw(h.originX), Fixed::FromRaw(h.originY));
  converter.ImportTextParams(h.text, doc.m_defaultTextParams);

  // The file says whether the grid is shown and the document whether it is hidden, so the sense is
  // turned round. The text flag below has the same sense in both.
  doc.m_bHideGridLines = h.gridShown == 0;
  doc.m_bHideText = h.hideText != 0;
  doc.m_bShowRulers = h.rulersShown != 0;
  doc.m_prevScrollPosition = POINT{h.prevScrollX, h.prevScrollY};
  doc.m_bSnapToObject = h.snapToObject != 0;
  doc.m_bStandardRulers = h.standardRulers != 0;
  doc.m_bHidePageBreaks = h.hidePageBreaks != 0;

  // A set bit gives order 0 and a clear one gives 1, the reverse of the two flags below.
  doc.m_nPageNumberingOrder = h.printFlags & KvdHeader::printOrderAcrossFirst ? 0 : 1;
  doc.m_nPrintRegistrationMarks = h.printFlags & KvdHeader::printRegistrationMarks ? 1 : 0;
  doc.m_nPrintLastPageFirst = h.printFlags & KvdHeader::printLastPageFirst ? 1 : 0;

  const ZoomState previous = DecodeZoomCode(PreviousZoomCode(h.prevZoomCode));
  doc.m_nPrevZoomExponent = previous.exponent;
  doc.m_prevZoomFactor = previous.factor;
  // Code 1 decodes to L = 1024, a factor of exactly 2, and so becomes exponent 1 with factor 0.
  // Code 19168 decodes to L = 599, which gives exponent 0 and a free factor of about 1.5.
  const ZoomState zoom = DecodeZoomCode(h.zoomCode);
  doc.m_nZoomExponent = zoom.exponent;
  doc.m_zoomFactor = zoom.factor;

  doc.m_angleSnap.SetSteps(static_cast<SHORT>(h.angleSnapSteps));

  // Without a view the tool settings in the file have nowhere to go and are passed over.
  if (CDrawingFileView* view = FindFirstDrawingView(doc)) {
    TrimToolSettings tools = view->GetTrimTools();
    tools.filletRadius = Fixed::FromRaw(h.filletRadius);
    tools.filletTrim = h.filletTrim != 0;
    tools.filletTrimMode = TrimModeFromStored(h.filletMode);
    tools.chamferFirst = Fixed::FromRaw(h.chamferFirst);
    tools.chamferSecond = Fixed::FromRaw(h.chamferSecond);
    tools.chamferTrimMode = TrimModeFromStored(h.chamferMode);
    view->SetTrimTools(tools);
  }
  // Called last, when the document already holds the header's settings.
  converter.TakeDocumentSettings(doc);
}

// The header's default pen, fill and parallel band name palette colours and patterns that the
// resource block brings (a pattern bitmap of its own is an extra pattern): they are taken once
// the palette and the patterns are read.
void ReadDefaultAttributes(CVellaraDoc& doc, CMacDocFileConverter& converter, const KvdHeader& h, MacFormat format) {
  // One header structure serves both formats, so each span is cut to the record size of the format
  // being read.
  converter.ImportFill(std::span<const BYTE>(h.fill, static_cast<std::size_t>(MacFillRecord::Size(format))),
                       doc.m_defaultFill);
  converter.ImportPen(std::span<const BYTE>(h.pen, static_cast<std::size_t>(MacPenRecord::Size(format))),
                      doc.m_defaultPen);
  converter.ImportParallelAttr(
      std::span<const BYTE>(h.parallel, static_cast<std::size_t>(MacParallelRecord::Size(format))),
      doc.m_defaultParallelAttr);
}

// ---- resources and layers

void ReadResources(CVellaraDoc& doc, CMacDocFileConverter& converter, const Envelope& e, MacFormat format) {
  // Each entry looked up here is optional: when it is absent its step is skipped and the document
  // keeps what it had. The length is set anew by each Find and belongs to the entry just found.
  DWORD length = 0;
  if (const auto dash = e.Find("DASH", 128, length)) ReadDashTable(dash.get(), length, doc.m_lineStyles);
  if (const auto palette = e.Find("pltt", 128, length)) {
    SetPaletteColours(doc.m_palette, ReadPalette(palette.get(), length));
    // Set after the colours are replaced, so the converter works with the palette of this file.
    converter.m_pPalette = doc.GetPalette();
  }
  ReadPatternResources(converter, e.Block(), e.BlockSize());
  if (format == MacFormat::v55) {
    // Gradients and patterns are in place before the packed items, which refer to them by index.
    if (const auto gradients = e.Find("GRAD", 128, length)) ReadGradientTable(doc, gradients.get(), length);
    if (const auto items = e.Find("PCKI", 128, length)) ReadPackedItems(doc, items.get(), length);
  }
  if (const auto bitmaps = e.Find("BITL", 0, length)) ReadBitmapList(converter, bitmaps.get(), length);
  if (const auto views = e.Find("VIEW", 1, length)) ReadViewList(converter, views.get(), length, doc.m_savedViews);
  ReadReportResources(converter, e.Block(), e.BlockSize(), doc.m_reports);
}

// Returns the index of the flagged layer, -1 for none.
int ReadLayers(CVellaraDoc& doc, CMacDocFileConverter& converter, CFile& file, const Envelope& e) {
  const bool english = IsEnglishUnits(e.header.unitCode);
  int active = -1;
  doc.m_bActiveLayerShownTemporarily = false;
  std::vector<BYTE> section;
  for (std::size_t i = 0; i < e.layers.size(); ++i) {
    const LayerRecord& record = e.layers[i];
    CLayer* layer;
    if (static_cast<INT_PTR>(i) < doc.m_layers.GetSize()) {
      layer = doc.m_layers[static_cast<INT_PTR>(i)];
      layer->DeleteContents();
    } else {
      layer = new CLayer;
      // The new layer joins the document before its shapes are read, so it is not lost if a later
      // read throws.
      doc.m_layers.Add(layer);
    }
    layer->m_strName = CStringToUtf8(record.name);
    layer->m_nScaleIndex = DocumentScaleIndex(record.scaleIndex, english);
    // The document's grid numbers are one higher than the file's: a stored 0 becomes 1.
    layer->m_nGridIndex = record.gridIndex + 1;
    // Both flags are stored in the opposite sense: a clear bit means grayed here, and hidden on
    // the next line.
    layer->m_bGrayed = (record.flags & LayerRecord::flagNotGrayed) == 0;
    layer->m_bHidden = (record.flags & LayerRecord::flagShown) == 0;
    // If several layers carry the flag, the last one wins.
    if (record.flags & LayerRecord::flagActive) {
      active = static_cast<int>(i);
      if (layer->m_bHidden) {
        // The active layer has to be visible. A hidden one is shown, and the document remembers
        // that this is only for the time being.
        doc.m_bActiveLayerShownTemporarily = true;
        layer->m_bHidden = false;
      }
    }
    if (record.records != 0) {
      section.resize(record.length);
      // ReadEnvelope has checked that the section lies inside the file, so a short read here is a
      // fault and throws.
      ReadExactly(file, record.offset, section.data(), section.size());
      ReadLayerSection(converter, section.data(), section.size(), *layer);
    }
  }
  // Surplus layers go from the end, which leaves the indexes of the others alone: with five layers
  // and three in the file, 4 and then 3 are removed. Each is taken out of the array before it is
  // deleted.
  while (doc.m_layers.GetSize() > static_cast<INT_PTR>(e.layers.size())) {
    const INT_PTR last = doc.m_layers.GetSize() - 1;
    CLayer* extra = doc.m_layers[last];
    doc.m_layers.RemoveAt(last);
    extra->DeleteContents();
    delete extra;
  }
  return active;
}

void ReadFieldNames(CVellaraDoc& doc, CMacDocFileConverter& converter, CFile& file, const Envelope& e) {
  BYTE block[kFieldNameBlockBytes];
  ReadExactly(file, e.fieldNamesAt, block, sizeof block);
  ByteSwapCursor cursor(block, sizeof block);
  // Starts at 1, so name 0 is not taken from the file and stays as the document has it.
  for (int k = 1; k < CVellaraDoc::kFieldNames; ++k) doc.m_fieldNames[k] = converter.ReadPString(cursor, kFieldNameSlotBytes);
}

// Runs in two halves. Up to the envelope check nothing in the document changes and a bad file
// gives false; after it the document is filled step by step and faults throw. The order of the
// steps matters, as later ones use the units, palette and patterns that earlier ones bring.
bool ReadDrawing(CVellaraDoc& doc, CFile& file, MacFormat format) {
  Envelope e;
  // Sized for the .v55 header and cleared, so bytes that a short file does not supply are zeros;
  // ReadEnvelope then refuses the file by its length.
  BYTE head[kV55HeaderBytes] = {};
  ReadAt(file, 0, head, static_cast<UINT>(KvdHeaderBytes(format)));
  e.header = KvdHeader::Load(head, format);
  const WORD version = format == MacFormat::v55 ? kV55FormatVersion : kKvdFormatVersion;
  if (!IsDrawingTag(e.header.tag) || e.header.magic != kKvdHeaderMagic || e.header.version != version) return false;
  if (!ReadEnvelope(file, format, e)) return false;

  CMacDocFileConverter converter(format, &file, &doc);
  DWORD length = 0;
  if (const auto fonts = e.Find("FNUS", 1, length)) ReadFontTable(converter, fonts.get(), length);
  ReadHeaderSettings(doc, converter, e.header, format);
  ReadResources(doc, converter, e, format);
  ReadDefaultAttributes(doc, converter, e.header, format);
  const int active = ReadLayers(doc, converter, file, e);
  ReadFieldNames(doc, converter, file, e);
  // Waits until the layers are read, since the importers may use these bitmaps up to then.
  converter.DeleteTemporaryBitmaps();

  // No layers gives -1, layers without a flagged one give the first, and otherwise the flagged
  // layer is active.
  doc.m_nActiveLayer = doc.GetLayerCount() == 0 ? -1 : active < 0 ? 0 : active;
  doc.UpdateFrameCounts();
  doc.UpdateMaxZoom();
  doc.UpdateAllViews(nullptr, HINT_DOCUMENT);
  CPointHint scroll(POINT{e.header.scrollH, e.header.scrollV});
  // The scroll position follows the document update, so the views move only after they have taken
  // in the new drawing.
  doc.UpdateAllViews(nullptr, HINT_ZOOM, &scroll);
  return true;
}

}  // namespace

DrawingFileKind RecognizeDrawingFile(const BYTE* head, std::size_t length) {
  BYTE bytes[kKvdHeaderBytes] = {};
  // Copies at most one header's worth and leaves zeros after a shorter head, so the tests below
  // never read past the caller's bytes.
  if (head && length) std::memcpy(bytes, head, std::min<std::size_t>(length, sizeof bytes));
  if (std::memcmp(bytes, "KV60", 4) == 0) return DrawingFileKind::kv60;
  if (std::memcmp(bytes, "KV70", 4) == 0) return DrawingFileKind::kv70;
  const KvdHeader header = KvdHeader::Load(bytes, MacFormat::kvd);
  if (!IsDrawingTag(header.tag)) return DrawingFileKind::unknown;
  if (header.magic == kKvdHeaderMagic && header.version == kKvdFormatVersion) return DrawingFileKind::kvd;
  // Any other version under a drawing tag lands here; ReadDrawing still compares magic and version
  // and refuses what does not match.
  return DrawingFileKind::v55;
}

bool ReadKvdDrawing(CVellaraDoc& doc, CFile& file) {
  BYTE head[kKvdHeaderBytes] = {};
  // Seeks to the start, so the result does not depend on where the caller left the file.
  const UINT read = ReadAt(file, 0, head, sizeof head);
  switch (RecognizeDrawingFile(head, read)) {
    case DrawingFileKind::kv60: return ReadKV60Document(&doc, file.GetFilePath(), false);
    case DrawingFileKind::kv70: return ReadKV70Document(&doc, file.GetFilePath(), false);
    case DrawingFileKind::kvd: return ReadDrawing(doc, file, MacFormat::kvd);
    case DrawingFileKind::v55: return ReadV55Drawing(doc, file);
    default: return false;
  }
}

// Needs no recognition first: a head of another kind fails the tag, magic or version test in
// ReadDrawing.
bool ReadV55Drawing(CVellaraDoc& doc, CFile& file) { return ReadDrawing(doc, file, MacFormat::v55); }
