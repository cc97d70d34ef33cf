// Fuzz target of the drawing document's archive form and of the nine parts kept as document
// defaults, each read into a fresh document. The first byte picks what is read (and the
// archive's buffer size); the rest is the stream. What was read is then worked on: layers
// measured and picked in, the printer settings asked and changed, the angle snap's choices
// taken. At a clean end the document, stored, must read into another fresh document that
// stores as the same bytes. Every shape and link the stream makes is counted, so that none
// that the document did not take leaks.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "document/Layer.h"
#include "document/SavedView.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "render/GradientPack.h"
#include "shapes/KVFillShape.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "shapes/StyledText.h"
#include "shapes/TrackContext.h"
#include "support/ArchiveBytes.h"

namespace {

std::unordered_set<CObject*>& Live() {
  static std::unordered_set<CObject*> live;
  return live;
}

template <class Base>
class Tracked : public Base {
 public:
  Tracked() { Live().insert(this); }
  ~Tracked() override { Live().erase(this); }
};

template <class T>
void CountCreated(CRuntimeClass& c) {
  c.m_pfnCreateObject = []() -> CObject* { return new Tracked<T>; };
}

using Reader = void (CVellaraDoc::*)(CArchive&);

// 0 the whole archive form, then the parts.
const Reader kReaders[] = {
    &CVellaraDoc::Serialize,
    &CVellaraDoc::SerializeDimEndMarks,
    &CVellaraDoc::SerializeDimFormats,
    &CVellaraDoc::SerializeDimStandard,
    &CVellaraDoc::SerializeDrawAndPageSetup,
    &CVellaraDoc::SerializeFieldNames,
    &CVellaraDoc::SerializeFillPatternsColors,
    &CVellaraDoc::SerializeLineSettings,
    &CVellaraDoc::SerializeScaleAndLayerSetup,
    &CVellaraDoc::SerializeTextSettings,
};
constexpr std::size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

std::vector<BYTE> Stored(CVellaraDoc& doc, Reader part) {
  return StoreBytes([&](CArchive& ar) { (doc.*part)(ar); });
}

// A dimension's drag replaces its text, as the user's first drag does: whatever the layer
// lists must still be whole afterwards.
void DragDimensions(CLayer& layer) {
  const CMapper mapper;
  for (INT_PTR i = 0; i < layer.m_shapes.GetSize(); ++i) {
    CKVShape* shape = layer.m_shapes[i];
    if (!shape->IsKindOf(RUNTIME_CLASS(CKVAssocDim))) continue;
    std::unique_ptr<CTrackContext> context(shape->CreateTrackContext(CTrackContext::handleWhole, nullptr, &mapper));
    if (!context) continue;
    const LongPoint to = shape->GetExtent().CenterPoint();
    shape->TrackUpdate(to.x + Fixed(5), to.y, context.get());
    shape->TrackApply(context.get());
  }
}

void WorkOnLayer(CLayer& layer) {
  DragDimensions(layer);
  LongRect extent;
  layer.GetExtent(extent, false);
  layer.GetExtent(extent, true);
  layer.GetShapeCount(true);
  const CMapper mapper;
  const POINT at = mapper.ToDevicePoint(extent.CenterPoint());
  CKVShape* found = layer.FindShapeAt(at, &mapper, false, true, nullptr);
  for (int i = 0; i < 3 && found; ++i) found = layer.FindShapeAt(at, &mapper, i % 2 == 0, true, found);
  CObList listed;
  for (INT_PTR i = layer.m_shapes.GetSize() - 1; i >= 0; --i) listed.AddTail(layer.m_shapes[i]);
  layer.SortByLayerOrder(listed, true);
  layer.FindFirstListed(listed);
  if (layer.m_shapes.GetSize() && !layer.ContainsShape(layer.m_shapes[0])) std::abort();
}

void WorkOnDocument(CVellaraDoc& doc) {
  if (doc.m_nActiveLayer < -1 || doc.m_nActiveLayer >= doc.GetLayerCount()) std::abort();
  for (int i = 0; i < doc.GetLayerCount(); ++i) WorkOnLayer(*doc.GetLayer(i));
  doc.GetActiveLayer();
  doc.GetDimUnit().FormatValue(12.5, false);
  CPrinterSettings& printer = doc.m_printerSettings;
  printer.GetOrientation();
  printer.GetScale();
  printer.GetPrintQuality();
  int size[2];
  printer.GetCustomPaperSize(size);
  printer.SetPaperSize(printer.GetPaperSize());
  printer.SetCustomPaperSize(static_cast<SHORT>(size[0]), static_cast<SHORT>(size[1]));
  printer.SetOrientation(2);
  printer.UpdatePrinterName();
  AngleSnap& snap = doc.m_angleSnap;
  const LONG selected = snap.m_nSelected;
  for (INT_PTR i = snap.m_choices.GetSize() - 1; i >= 0; --i) snap.Select(static_cast<int>(i));
  snap.Select(selected);
}

void ReadFresh(Reader part, const std::uint8_t* data, std::size_t size, BYTE bufferChoice) {
  FuzzBuffer input(data, size);
  auto doc = std::make_unique<CVellaraDoc>();
  bool clean = false;
  {
    CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
    try {
      CArchive ar(&file, CArchive::load, 128 + 64 * (bufferChoice & 7));
      (doc.get()->*part)(ar);
      ar.Close();
      clean = true;
    } catch (CArchiveException* e) {
      e->Delete();
    } catch (CFileException* e) {
      e->Delete();
    } catch (CMemoryException* e) {
      e->Delete();
    }
  }
  if (g_bLayerSettingsOnly) std::abort();
  if (clean) {
    const std::vector<BYTE> first = Stored(*doc, part);
    CVellaraDoc again;
    try {
      LoadBytes(first, [&](CArchive& ar) { (again.*part)(ar); });
    } catch (CException*) {
      std::abort();
    }
    if (Stored(again, part) != first) std::abort();
    WorkOnDocument(*doc);
  }
  doc.reset();
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  CVellaraDoc doc;
  doc.m_nDefaultScaleIndex = -1;
  doc.m_customScale = LongRatio{1, 48};
  doc.m_angleSnap.Select(7);
  doc.m_printerSettings.LoadDefaultPrinter();
  for (int i = 0; i < 2; ++i) {
    auto* layer = new CLayer;
    layer->m_strName.Format("Layer-%d", i + 1);
    doc.m_layers.Add(layer);
  }
  doc.m_nActiveLayer = 1;
  CLayer& layer = *doc.GetLayer(0);
  auto* shape = new CKVShape;
  shape->SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(20), Fixed(10)));
  auto* filled = new CKVFillShape;
  filled->SetFillModelRaw(FillModel(FillModel::kindPattern, 3));
  auto* label = new CKVArea(true, nullptr);
  filled->SetAreaLabel(label);
  auto* text = new CKVText;
  text->GetStyledText().AppendChar('A', CStyledTextStyle{});
  auto* dim = new CKVLineDim;
  dim->SetDimStr(new CKVDimStr);
  for (CKVShape* s : {static_cast<CKVShape*>(shape), static_cast<CKVShape*>(filled), static_cast<CKVShape*>(label),
                      static_cast<CKVShape*>(text), static_cast<CKVShape*>(dim)})
    layer.m_shapes.Add(s);
  layer.m_links.AddTail(new CLinkVertex(1, shape, 0));
  layer.m_links.AddTail(new CLinkVertex(1, filled, 2));
  auto* view = new CSavedView;
  view->m_strName = "Plan";
  view->m_nShortcutSlot = 1;
  doc.m_savedViews.Add(view);
  LOGPALETTE one{0x300, 1, {PALETTEENTRY{10, 20, 30, 0}}};
  doc.m_palette.CreatePalette(&one);
  doc.m_nPatternCount = 1;
  doc.m_nGradientCount = 1;
  doc.m_gradients[0].m_positions.Add(0.5);
  doc.m_gradients[0].m_colors.Add(RGB(1, 2, 3));
  doc.AddPackedItem(CPackedItem::kindPattern, 0);
  doc.AddPackedItem(CPackedItem::kindGradient, 0);
  for (std::size_t i = 0; i < kReaderCount; ++i) seeds.push_back(FuzzSeed(static_cast<std::uint8_t>(i), Stored(doc, kReaders[i])));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  CountCreated<CKVShape>(CKVShape::classCKVShape);
  CountCreated<CKVFillShape>(CKVFillShape::classCKVFillShape);
  CountCreated<CKVText>(CKVText::classCKVText);
  CountCreated<CKVDimStr>(CKVDimStr::classCKVDimStr);
  CountCreated<CKVArea>(CKVArea::classCKVArea);
  CountCreated<CKVLineDim>(CKVLineDim::classCKVLineDim);
  CountCreated<CLinkVertex>(CLinkVertex::classCLinkVertex);
  CountCreated<CStyledText>(CStyledText::classCStyledText);
  WatchFuzzAllocations();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ResetFuzzAllocations();
  ReadFresh(kReaders[data[0] % kReaderCount], data + 1, size - 1, static_cast<BYTE>(data[0] / kReaderCount));
  // The document's fixed tables and a palette or printer block of the largest counts the
  // reader accepts are the most any input makes at once.
  CheckFuzzAllocations((1 << 20) + 4 * size, "document read");
  // Shapes that no layer took (a label or a link naming a shape of its own) are nobody's.
  while (!Live().empty()) delete *Live().begin();
  return 0;
}
