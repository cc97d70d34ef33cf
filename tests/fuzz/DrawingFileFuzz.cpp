// Fuzz target of the ".kvd" and ".v55" readers: the first byte picks the entry (bit 0: the
// ".v55" reader, else the ".kvd" one that recognises any head), the rest is the whole file,
// read from memory into a new drawing. The seeds are drawings the writer made. A refused
// file may throw only the class library's exceptions; a drawing that was read must be one the
// program can use: a valid active layer, and it writes again in both formats and reads back.
// Each drawing has a drawing view, whose fillet and chamfer take the file's head: they must
// come out usable whatever the head holds.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzSeeds.h"
#include "document/Layer.h"
#include "document/SavedView.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingPalette.h"
#include "platform/base/Exception.h"
#include "platform/files/MemFile.h"
#include "resources/ProgramResources.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/GdiTestSupport.h"
#include "support/PlacedShape.h"
#include "tools/TrimContexts.h"
#include "view/VellaraView.h"

namespace {

LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// A small drawing: few colours and patterns, so that the seeds stay short.
std::unique_ptr<CVellaraDoc> NewDrawing() {
  auto doc = std::make_unique<CVellaraDoc>();
  doc->SetPatternCount(2);
  SetPaletteColours(doc->m_palette, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 0, 0)});
  doc->AddLayer(nullptr);
  return doc;
}

FuzzBytes Written(CVellaraDoc& doc, MacFormat format) {
  CMemFile file;
  WriteDrawing(doc, file, format);
  FuzzBytes bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

std::vector<FuzzBytes> MakeSeeds() {
  auto doc = NewDrawing();
  CLayer* layer = doc->GetLayer(0);
  layer->m_shapes.Add(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(10, 5), 0)));
  layer->m_shapes.Add(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(1, 2), Pt(9, 2), Pt(9, 8), Pt(1, 8)}));
  layer->m_shapes.Add(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(20, 20), Pt(25, 20)}));
  layer->m_shapes.Add(
      PlaceShape(new CKVBitmap(RECT{0, 0, 2, 2}, LongRect(Fixed(0), Fixed(0), Fixed(4), Fixed(4)), MakeSection32(2, 2, 0x123456))));
  auto* text = new CKVText(CKVText::boxFixed);
  CStyledTextStyle style;
  style.font.lfHeight = -12;
  for (char c : {'A', 'b'}) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  layer->m_shapes.Add(PlaceShape(text, {Pt(0, 0), Pt(20, 0), Pt(20, 9), Pt(0, 9)}));
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(5, 5), 0)));
  members.AddTail(PlaceShape(new CKVLineShape(Pt(5, 5), Pt(9, 0), 0)));
  layer->m_shapes.Add(PlaceShape(new CKVGroupShape(members)));
  CLayer* hidden = doc->AddLayer("Hidden");
  hidden->m_bHidden = true;
  auto* view = new CSavedView;
  view->m_strName = "North";
  view->m_nShortcutSlot = 2;
  doc->m_savedViews.Add(view);
  doc->AddReport("Costs");
  doc->m_fieldNames[1] = "Cost";
  return {FuzzSeed(0, Written(*doc, MacFormat::kvd)), FuzzSeed(1, Written(*doc, MacFormat::v55)),
          FuzzSeed(0, Written(*doc, MacFormat::v55))};
}

// A drawing with its first view, as the program reads every drawing into one.
struct Viewed {
  explicit Viewed(std::unique_ptr<CVellaraDoc> drawing) : doc(std::move(drawing)) {
    doc->m_bAutoDelete = FALSE;
    doc->AddView(&view);
    view.OnInitialUpdate();
  }
  std::unique_ptr<CVellaraDoc> doc;
  CVellaraView view;  // leaves the document first
};

void CheckTools(const CVellaraView& view) {
  const auto mode = [](int m) { return m >= 0 && m <= 2; };
  if (!(view.filletContext->radius > Fixed(0)) || !(view.chamferContext->lengths[0] > Fixed(0)) ||
      !(view.chamferContext->lengths[1] > Fixed(0)) || !mode(view.filletContext->mode) || !mode(view.chamferContext->mode))
    std::abort();
}

void CheckDrawing(CVellaraDoc& doc) {
  const int layers = doc.GetLayerCount();
  if (layers == 0 ? doc.m_nActiveLayer != -1 : doc.m_nActiveLayer < 0 || doc.m_nActiveLayer >= layers) std::abort();
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    FuzzBytes bytes = Written(doc, format);
    Viewed again(NewDrawing());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    if (!(format == MacFormat::v55 ? ReadV55Drawing(*again.doc, file) : ReadKvdDrawing(*again.doc, file))) std::abort();
    if (again.doc->GetLayerCount() != layers) std::abort();
    CheckTools(again.view);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static int appArgc = 1;
  static char name[] = "fuzz_drawing_file";
  static char* appArgv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(appArgc, appArgv);
  RegisterProgramResources();
  InstallFirstDrawingViewFinder();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FuzzBuffer input(data + 1, size - 1);
  Viewed drawing(NewDrawing());
  CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
  bool read = false;
  try {
    read = data[0] & 1 ? ReadV55Drawing(*drawing.doc, file) : ReadKvdDrawing(*drawing.doc, file);
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  CheckTools(drawing.view);
  if (read) CheckDrawing(*drawing.doc);
  return 0;
}
