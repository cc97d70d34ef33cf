// Fuzz target of the clipboard's shape-list block, as a paste reads it into a drawing. The
// first byte picks how: keeping the size or not, at a point, at an offset or in place, and
// the drawing's units; the rest is the block. A block the reader refuses must leave the
// drawing exactly as it was; one it takes must leave a drawing whose selection is its own
// shapes and whose links name them, and that stores and reads back.

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FuzzSeeds.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "render/PackedItem.h"
#include "resources/ProgramResources.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "support/ArchiveBytes.h"
#include "support/PlacedShape.h"
#include "view/VellaraView.h"

namespace {

// The labels a stream makes: a shape that fails half-way through its record lets go of the
// label it had read, which is then nobody's (a label is a shape of its layer, never of its
// owner), as when a drawing is read.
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

LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// A drawing with one layer seen by a view that has no window.
struct Drawing {
  Drawing(bool metric) {
    doc = std::make_unique<CVellaraDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->m_bUsesPrinter = false;
    doc->OnNewDocument();
    if (!metric) {
      ScaleUnitsSettings settings;
      settings.quiet = true;
      doc->SetScaleAndUnits(settings);
    }
    view = new CVellaraView;
    doc->AddView(view);
    view->GetDocMapper().SetDocument(doc.get());
  }
  ~Drawing() {
    view->GetSelection().RemoveAll();
    doc->RemoveView(view);
    delete view;
    doc->DeleteContents();
  }
  std::unique_ptr<CVellaraDoc> doc;
  CVellaraView* view;
};

std::vector<BYTE> Stored(CVellaraDoc& doc) {
  return StoreBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

FuzzBytes BlockBytes(HGLOBAL block) {
  const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(block));
  FuzzBytes bytes(p, p + ::GlobalSize(block));
  ::GlobalUnlock(block);
  ::GlobalFree(block);
  return bytes;
}

std::vector<FuzzBytes> MakeSeeds() {
  Drawing source(false);
  CVellaraDoc& doc = *source.doc;
  std::vector<FuzzBytes> seeds;
  auto* box = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(0, 0), Pt(20, 0), Pt(20, 10), Pt(0, 10)});
  for (int i = 0; i < doc.GetPackedItemCount(); ++i)
    if (CPackedItem* item = doc.GetPackedItem(i); item && item->GetGradient()) {
      box->SetFillModelRaw(FillModel(FillModel::kindPattern, static_cast<DWORD>(i)));
      break;
    }
  doc.AddShape(box, nullptr);
  auto* a = PlaceShape(new CKVLineShape(Pt(0, 20), Pt(30, 20), 0));
  auto* b = PlaceShape(new CKVLineShape(Pt(30, 20), Pt(30, 50), 0));
  doc.AddShape(a, nullptr);
  doc.AddShape(b, nullptr);
  doc.GetActiveLayer()->m_links.AddTail(new CLinkVertex(1, a, 1));
  doc.GetActiveLayer()->m_links.AddTail(new CLinkVertex(1, b, 0));
  auto* text = PlaceShape(new CKVText(CKVText::boxAutoSize), {Pt(5, 60), Pt(25, 60), Pt(25, 70), Pt(5, 70)});
  text->GetStyledText().AppendChar('T', CStyledTextStyle{});
  doc.AddShape(text, nullptr);
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(Pt(40, 0), Pt(60, 0), 0)));
  members.AddTail(PlaceShape(new CKVLineShape(Pt(40, 5), Pt(60, 5), 0)));
  auto* group = new CKVGroupShape(members);
  group->UpdateExtent();
  doc.AddShape(group, nullptr);
  auto* labelled = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(70, 0), Pt(90, 0), Pt(90, 20), Pt(70, 20)});
  doc.AddShape(labelled, nullptr);
  auto* label = PlaceShape(new CKVArea(true, nullptr), {Pt(80, 10)});
  labelled->SetAreaLabel(label);
  doc.AddShape(label, nullptr);

  CShapeList& selection = source.view->GetSelection();
  for (CKVShape* s : std::vector<CKVShape*>{box, a, b, text, group, labelled}) {
    selection.RemoveAll();
    selection.AddTail(s);
    seeds.push_back(FuzzSeed(0, BlockBytes(source.view->MakeShapeListData(false))));
  }
  selection.RemoveAll();
  for (CKVShape* s : std::vector<CKVShape*>{box, a, b, text, group, labelled, label}) selection.AddTail(s);
  seeds.push_back(FuzzSeed(1, BlockBytes(source.view->MakeShapeListData(true))));
  seeds.push_back(FuzzSeed(6, seeds.back()));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static int appArgc = 1;
  static char name[] = "fuzz_shape_list";
  static char* appArgv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(appArgc, appArgv);
  RegisterProgramResources();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  CountCreated<CKVDimStr>(CKVDimStr::classCKVDimStr);
  CountCreated<CKVArea>(CKVArea::classCKVArea);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  Drawing target((mode & 4) != 0);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size - 1 ? size - 1 : 1);
  if (size > 1) {
    std::memcpy(::GlobalLock(block), data + 1, size - 1);
    ::GlobalUnlock(block);
  }
  const POINT point{37, 21};
  const bool keepSize = (mode & 1) != 0;
  const POINT* at = (mode & 2) ? &point : nullptr;
  const bool isOffset = (mode & 8) != 0;
  bool taken = true;
  try {
    target.view->InsertShapeList(block, keepSize, at, isOffset);
  } catch (CException* e) {
    e->Delete();
    taken = false;
  }
  ::GlobalFree(block);
  CLayer& layer = *target.doc->GetActiveLayer();
  if (!taken) {
    // Patterns the block brought may stay; the shapes and links may not.
    if (layer.m_shapes.GetSize() != 0 || !layer.m_links.IsEmpty() || !target.view->GetSelection().IsEmpty()) std::abort();
    while (!Live().empty()) delete *Live().begin();
    return 0;
  }
  for (POSITION pos = target.view->GetSelection().GetHeadPosition(); pos;)
    if (layer.FindShape(target.view->GetSelection().GetNext(pos)) < 0) std::abort();
  for (POSITION pos = layer.m_links.GetHeadPosition(); pos;)
    if (!layer.ContainsShape(layer.m_links.GetNext(pos)->m_pShape)) std::abort();
  const std::vector<BYTE> stored = Stored(*target.doc);
  auto again = std::make_unique<CVellaraDoc>();
  if (!LoadBytes(stored, [&](CArchive& ar) { again->Serialize(ar); })) std::abort();
  if (again->GetActiveLayer() && again->GetActiveLayer()->m_shapes.GetSize() != layer.m_shapes.GetSize()) std::abort();
  again->DeleteContents();
  // What the drawing holds goes with it; only labels no shape took are left.
  target.view->GetSelection().RemoveAll();
  target.doc->DeleteContents();
  while (!Live().empty()) delete *Live().begin();
  return 0;
}
