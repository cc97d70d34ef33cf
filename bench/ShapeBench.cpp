// Shape copies and the stored form at the size of a large drawing: Clone of one shape, and
// 1,000,000 named shapes stored and read back beside a plain memcpy of the same bytes. Then
// hitting the fill of one of 100,000 filled quadrilaterals, and a change of one shape
// propagated along a chain of 10 linked shapes through a layer's list of 10,000 links.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dimensions/DimUnit.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/Collections.h"
#include "platform/files/MemFile.h"
#include "render/DrawContext.h"
#include "render/TextParams.h"
#include "shapes/KVFillShape.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/ShapeView.h"
#include "shapes/TrackContext.h"

namespace {

// The buffers are sized from this too: 64 bytes a shape make 64,000,000, which fits the UINT that
// CMemFile takes. From 67,108,864 shapes on, the product reaches 2^32 and the cast would cut it.
constexpr int kShapes = 1000000;

// Sixteen bytes hold "Part " and ten digits with the terminating zero, so every index from 0 to
// the largest int fits; snprintf would cut a longer name rather than overrun.
void Name(CKVShape& shape, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Part %d", i);
  shape.SetInfoFields(name, "", "", "", "");
}

void BM_CloneShape(benchmark::State& state) {
  CKVShape shape;
  Name(shape, 1);
  shape.SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(20)));
  for (auto _ : state) {
    // The copy is freed at the end of each pass, so the time covers the Clone and the delete
    // together.
    std::unique_ptr<CKVShape> copy(shape.Clone());
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_CloneShape);

struct Layer {
  Layer() {
    shapes.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
      shapes.push_back(std::make_unique<CKVShape>());
      Name(*shapes.back(), i);
    }
  }
  std::vector<std::unique_ptr<CKVShape>> shapes;
};

// Built on the first call and kept until the process ends, so the benchmarks share one layer. They
// reach it before their timed loops; otherwise the first pass would also pay for making a million
// shapes.
const Layer& TheLayer() {
  static const Layer layer;
  return layer;
}

// Stores the layer into the buffer (big enough) and gives the length stored.
std::size_t Store(const Layer& layer, std::vector<BYTE>& buffer) {
  CMemFile file(buffer.data(), static_cast<UINT>(buffer.size()));
  CArchive ar(&file, CArchive::store);
  for (const auto& shape : layer.shapes) ar << shape.get();
  // Closing flushes what the archive still holds in its own buffer; a position read before that
  // could fall short of the bytes stored.
  ar.Close();
  return static_cast<std::size_t>(file.GetPosition());  // the block's whole size is the file
}

// The layer's stored bytes.
std::vector<BYTE> Stored() {
  std::vector<BYTE> buffer(static_cast<std::size_t>(kShapes) * 64);
  // Store runs before the resize, so it still sees the full 64,000,000 bytes; only then is the
  // buffer cut to the part in use.
  buffer.resize(Store(TheLayer(), buffer));
  return buffer;
}

void BM_StoreAndLoadShapes(benchmark::State& state) {
  const Layer& layer = TheLayer();
  std::vector<BYTE> buffer(static_cast<std::size_t>(kShapes) * 64);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = Store(layer, buffer);
    // Opened over the stored bytes alone, not the unused rest of the buffer.
    CMemFile file(buffer.data(), static_cast<UINT>(bytes));
    CArchive ar(&file, CArchive::load);
    for (int i = 0; i < kShapes; ++i) {
      CKVShape* shape = nullptr;
      // The archive makes a new shape for each read and the caller owns it. Deleting it at once
      // relies on each shape having been stored only once, so that no later entry refers back to
      // it. Allocation and delete are part of the time.
      ar >> shape;
      delete shape;
    }
    ar.Close();
  }
  // The bytes count once per pass although they are both written and read. The memcpy benchmark
  // also counts its two copies once, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreAndLoadShapes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two halves apart: storing the layer, and reading its stored bytes back.
void BM_StoreShapes(benchmark::State& state) {
  const Layer& layer = TheLayer();
  std::vector<BYTE> buffer(static_cast<std::size_t>(kShapes) * 64);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = Store(layer, buffer);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreShapes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadShapes(benchmark::State& state) {
  // Stored once, outside the loop, so that only the reading is timed.
  std::vector<BYTE> stored = Stored();
  for (auto _ : state) {
    CMemFile file(stored.data(), static_cast<UINT>(stored.size()));
    CArchive ar(&file, CArchive::load);
    for (int i = 0; i < kShapes; ++i) {
      CKVShape* shape = nullptr;
      ar >> shape;
      delete shape;
    }
    ar.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(BM_LoadShapes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same bytes copied out and back, as the floor the stored form is measured against.
void BM_MemcpyShapeBytes(benchmark::State& state) {
  const std::vector<BYTE> stored = Stored();
  // The vectors start zero-filled, so their memory has been touched before the timing starts.
  std::vector<BYTE> out(stored.size()), back(stored.size());
  for (auto _ : state) {
    std::memcpy(out.data(), stored.data(), stored.size());
    std::memcpy(back.data(), out.data(), out.size());
    benchmark::DoNotOptimize(back.data());
    // Makes the compiler assume that memory is read here, so it cannot drop the copies as unused.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(BM_MemcpyShapeBytes)->Unit(benchmark::kMillisecond);

// ---- fills and links ----

// A filled quadrilateral whose handle drags move one corner.
class Quad : public CKVFillShape {
 public:
  // The corners go round the square, so corner 2 lies opposite corner 0: Quad(0, 500, 20) has them
  // at (20, 520) and (0, 500).
  Quad(int x, int y, int size) : m_points{LongPoint(x, y), LongPoint(x + size, y), LongPoint(x + size, y + size),
                                          LongPoint(x, y + size)} {
    m_fill = FillModel(FillModel::kindColor, RGB(0, 0, 255));
    UpdateExtent();
    SetDatumIndex(datumDefault);
  }
  bool IsClosed() const override { return true; }
  int GetNumShapePoints() const override { return 4; }
  // The mask wraps the index into 0 to 3, so 4 gives corner 0 and -1 gives corner 3, and no index
  // leaves the array.
  LongPoint GetShapePoint(int index) const override { return m_points[index & 3]; }
  // Moves the corner only. The extent is not renewed here, so a caller follows with UpdateExtent,
  // as the chain benchmark does.
  void SetShapePoint(int index, const LongPoint& p) override { m_points[index & 3] = p; }
  void DrawShape(CDrawContext* dc) override { dc->Polygon(m_points, 4, true, 0, 0); }

  // A drag's working copy of the corners: TrackUpdate changes it, and the shape keeps its own
  // points until TrackApply copies them back.
  struct Context : CTrackContext {
    using CTrackContext::CTrackContext;
    LongPoint points[4];
  };
  // The shape keeps no pointer to the context it returns. TrackUpdate and TrackApply cast to
  // Context without a check, so they must be given one made here.
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) override {
    auto* context = new Context(handle, params);
    std::copy(std::begin(m_points), std::end(m_points), context->points);
    return context;
  }
  // The point is the corner's new position, not an offset. The handle picks the corner by its low
  // two bits, so handles 0 to 3 are the corners themselves.
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override {
    static_cast<Context*>(context)->points[context->m_nHandle & 3] = LongPoint(x, y);
  }
  void TrackApply(CTrackContext* context) override {
    std::copy(std::begin(static_cast<Context*>(context)->points), std::end(static_cast<Context*>(context)->points),
              m_points);
    // The corners have just changed, so the extent must be worked out again from them.
    UpdateExtent();
  }

 private:
  LongPoint m_points[4];
};

// A view that only answers what propagation asks.
class QuietView : public CShapeView, public CShapeDocument {
 public:
  CMapper* GetMapper() override { return &mapper; }
  CRenderDocument* GetRenderDocument() override { return nullptr; }
  // One object plays both the view and its document, so either interface leads to the same
  // answers.
  CShapeDocument* GetShapeDocument() override { return this; }
  CWnd* GetViewWnd() override { return nullptr; }
  void PrepareViewDC(CDC*) override {}
  void UpdateShowSize(int, int, Fixed) override {}
  void ClearShowSize() override {}
  void InvalidateShape(CKVShape*, bool) override {}
  bool SelectShape(CKVShape*, bool, bool) override { return true; }
  void DeselectShape(CKVShape*, bool) override {}
  // The benchmark hands its list to the CLinkVertexContext itself, so the view offers none of its
  // own.
  CLinkVertexList* GetActiveLinkVertexList() override { return nullptr; }
  bool FindLinkedShape(CKVShape*, int, CKVShape*&) override { return false; }
  // The rounding, snapping and clamping calls leave their arguments as they are, so the view never
  // shifts a coordinate.
  void RoundToStep(Fixed&, const LongRatio&) override {}
  void SnapToGrid(Fixed&) override {}
  void SnapPoint(LongPoint&, bool) override {}
  bool ClampToDrawing(LongPoint&) override { return false; }
  bool IsInsideDrawing(const LongPoint&) override { return true; }
  void AutoScroll(POINT, bool) override {}
  void GetScrollOrigin(POINT& origin, bool) override { origin = POINT{0, 0}; }
  void GetRulerOffset(POINT& offset) override { offset = POINT{0, 0}; }
  void GetDrawingAreaSize(SIZE& size) override { size = SIZE{1000, 1000}; }
  bool UpdateCursorPosition(POINT, bool) override { return true; }
  void EndMouseTracking(bool) override {}
  void SetCursorPrompt(UINT) override {}
  void ShowDragImage(bool) override {}
  void ShowCursorFeedback(bool, bool) override {}
  void DragImageShowNolock(bool) override {}
  bool ActiveLayerContainsShape(CKVShape*) override { return true; }
  int GetZoomExponent() const override { return 0; }
  void SetZoomExponent(int) override {}
  void AddShape(CKVShape*, CKVShape*) override {}
  void DeleteShape(CKVShape*) override {}
  void GetActiveLayerScale(LongRatio& scale) override { scale = LongRatio{1, 1}; }
  const CDimUnit& GetDimUnit() override { return unit; }
  const TextParams& GetDefaultTextParams() override { return params; }

  // Handed out by pointer and reference, so the view must outlive whatever uses them.
  CMapper mapper;
  CDimUnit unit;
  TextParams params;
};

void BM_HitFill(benchmark::State& state) {
  constexpr int kQuads = 100000;
  std::vector<std::unique_ptr<Quad>> quads;
  quads.reserve(kQuads);
  // Places repeat after 300 rows of 300: quad 90,000 lies at (0, 0) like quad 0. The overlap does
  // not matter, as each pass asks one quad only.
  for (int i = 0; i < kQuads; ++i) quads.push_back(std::make_unique<Quad>((i % 300) * 3, (i / 300) % 300 * 3, 20));
  const CMapper mapper;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    // Quad 1 starts at x = 3 and ends at 23, so its probe at 13 is inside; quad 2 spans 6 to 26
    // and is probed at 36. The count of quads is even, so the alternation also holds where the
    // index wraps.
    Quad& quad = *quads[i];
    // Inside every other time, outside the others.
    const POINT at = mapper.ToDevicePoint(quad.GetShapePoint(0) + LongPoint(i % 2 ? 10 : 30, 10));
    hits += quad.HitFill(at, &mapper);
    i = (i + 1) % quads.size();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitFill)->Unit(benchmark::kMicrosecond);

// 10,000 links: 4,991 pairs of other shapes, and a chain of 10 shapes (each one's corner 2
// tied to the next one's corner 0) at the list's end. The first of the chain moves.
void BM_UpdateLinksAlongAChain(benchmark::State& state) {
  constexpr int kChain = 10;
  constexpr int kLinks = 10000;
  // Nine joints of two links each make 18, which leaves (10,000 - 18) / 2 = 4,991 pairs for the
  // rest of the list.
  constexpr int kChainLinks = 2 * (kChain - 1);
  std::vector<std::unique_ptr<Quad>> others, chain;
  CLinkVertexList links;
  // Two links with the same key tie two corners together. The links borrow their shapes, which the
  // vectors own, so the vectors must outlive the list's use.
  const auto link = [&](LONG key, CKVShape* shape, LONG vertex) {
    auto* l = new CLinkVertex(key, shape, vertex);
    l->m_bValid = true;
    links.AddTail(l);
  };
  for (int i = 0; i < (kLinks - kChainLinks) / 2; ++i) {
    others.push_back(std::make_unique<Quad>(i % 100, i / 100, 5));
    others.push_back(std::make_unique<Quad>(i % 100 + 5, i / 100, 5));
    // Both corners lie on one point, (5, 0) for the first pair. Keys here run from 1 to 4,991 and
    // the chain's start at 100,000, so the two groups never share a key.
    link(i + 1, others[others.size() - 2].get(), 1);
    link(i + 1, others.back().get(), 0);
  }
  for (int i = 0; i < kChain; ++i) chain.push_back(std::make_unique<Quad>(i * 20, 500, 20));
  for (int i = 0; i + 1 < kChain; ++i) {
    link(100000 + i, chain[i].get(), 2);
    link(100000 + i, chain[i + 1].get(), 0);
  }
  QuietView view;
  int step = 0;
  for (auto _ : state) {
    Quad& first = *chain[0];
    // Remainders by 7 and 5 give a new position in every pass, repeating only after 35, so no pass
    // finds the corner already in place.
    first.SetShapePoint(2, LongPoint(20 + step % 7, 520 + step % 5));
    first.UpdateExtent();
    ++step;
    // A new context for each pass, so nothing gathered in the last one carries over. The moved
    // shape is added to it before the links are followed.
    CLinkVertexContext context(&links, &view);
    first.AddToArray(context);
    first.UpdateLinks(&context);
    benchmark::DoNotOptimize(chain.back()->GetShapePoint(0));
  }
  state.counters["links"] = static_cast<double>(links.GetCount());
  links.DeleteAll();
}
BENCHMARK(BM_UpdateLinksAlongAChain)->Unit(benchmark::kMicrosecond);

}  // namespace
