// Fuzz target of the shapes' stored forms. The input is a stream of operations, each an
// operation byte and what it reads from one archive: a shape object (any shape class), an
// area label, an edge object, a vertex link, a styled text object, dimension records, or the
// bare body of a shape, a fillable shape, a text shape or an edge as a subclass reads it. The
// first byte picks the archive's buffer size. Every shape, edge and link the stream makes is
// counted, so that none leaks whatever the stream holds (labels, their owners and the links'
// shapes are held by nobody but the layer). What was read is then worked on: shapes are
// cloned, moved about, measured, edited through their vertices, handles and edges, broken up
// and written as Kestova binary records, edges split against each other, joined and
// transformed, meta polygons chained onto, the first two closed shapes united, styled texts
// stepped, run through, recased and copied, and the links, as a layer's list, propagate
// changes and are maintained. At a clean end the objects read, stored again, must read back
// and store as the same bytes, and each clone stores as its original.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "FuzzSeeds.h"
#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/ArcEdge.h"
#include "shapes/BezierEdge.h"
#include "shapes/Edge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVFillShape.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "shapes/MetaContext.h"
#include "shapes/ReplacedShapes.h"
#include "shapes/ResizeValues.h"
#include "shapes/StyledText.h"
#include "shapes/TrackContext.h"
#include "support/ArchiveBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeRenderDocument.h"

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

// Objects of the class that the archive makes are made counted; they keep the class's record.
template <class T>
void CountCreated(CRuntimeClass& c) {
  c.m_pfnCreateObject = []() -> CObject* { return new Tracked<T>; };
}

enum Op : BYTE { opShape, opLabel, opEdge, opShapeBody, opEdgeBody, opLink, opFillBody, opStyledText, opTextBody, opDimRecords, opDimBody, opCount_ };

// A dimension standard and format as a dimension stores them: whatever doubles they hold
// (NaN, huge), their 16.16 forms stay defined, and they store again as read.
void WorkOnDimRecords(CArchive& ar) {
  DimStandard standard;
  DimFormat format;
  LoadDimStandard(ar, standard);
  LoadDimFormat(ar, format);
  BYTE fixedStandard[DimStandard::kFixedBytes], fixedFormat[DimFormat::kFixedBytes];
  ExportDimStandardFixed(standard, fixedStandard);
  ExportDimFormatFixed(format, fixedFormat);
  DimStandard other = standard;
  other.SetUnits(standard.standard == DimStandard::kInches ? DimStandard::kMillimetres : DimStandard::kInches);
  DimFormat copy;
  copy.CopyFrom(format, 1);
  if (copy.CompareMask(format) != 0 && format.tolerance1 == format.tolerance1 && format.tolerance2 == format.tolerance2)
    std::abort();
  const auto stored = StoreBytes([&](CArchive& out) {
    StoreDimStandard(out, standard);
    StoreDimFormat(out, format);
  });
  DimStandard standardAgain;
  DimFormat formatAgain;
  LoadBytes(stored, [&](CArchive& in) {
    LoadDimStandard(in, standardAgain);
    LoadDimFormat(in, formatAgain);
  });
  const auto again = StoreBytes([&](CArchive& out) {
    StoreDimStandard(out, standardAgain);
    StoreDimFormat(out, formatAgain);
  });
  if (again != stored) std::abort();
}

std::vector<BYTE> StoreObjects(const std::vector<CObject*>& objects) {
  return StoreBytes([&](CArchive& ar) {
    ar.WriteCount(objects.size());
    for (CObject* o : objects) ar.WriteObject(o);
  });
}

// The stored form is stable: what was read stores, reads back and stores as the same bytes.
void CheckStoredAgain(const std::vector<CObject*>& roots) {
  try {
    const std::vector<BYTE> first = StoreObjects(roots);
    std::vector<CObject*> again;
    const bool all = LoadBytes(first, [&](CArchive& ar) {
      again.resize(ar.ReadCount());
      for (CObject*& o : again) o = ar.ReadObject(nullptr);
    });
    if (!all || StoreObjects(again) != first) std::abort();
  } catch (CException*) {
    std::abort();
  }
}

// The shape kinds' own editing: edges, curves and areas, vertices added and removed, a handle
// dragged, the Edit Coordinates values, and the pieces of a break.
void WorkOnOutline(CKVShape& shape, const LongRatio& scale) {
  const CMapper mapper;
  const LongPoint first = shape.GetNumShapePoints() > 0 ? shape.GetShapePoint(0) : LongPoint();
  const POINT near = mapper.ToDevicePoint(first);
  for (int i = 0; i < std::min(shape.GetNumEdges(), 64); ++i) {
    std::unique_ptr<CEdge> edge(shape.CreateEdge(i));
    if (!edge) continue;
    edge->GetAreaTerm(scale);
    edge->GetBounds();
    edge->GetMidpoint();
  }
  shape.GetArea(scale);
  shape.GetPerimeter(scale);
  shape.CalcExtent();
  shape.HitOutline(near, &mapper);
  CUIntArray handles;
  CObArray owners;
  shape.CollectLinkablePoint(handles, owners, near, &mapper);
  shape.FindHandleAt(near, &mapper);

  ResizeValues values;
  shape.GetResizeValues(values, shape.GetNumHandles() - 1);
  values.values[0].length = first.y;
  shape.SetResizeValues(values, 0);

  // A group's drag flushes the members it retires, which links of the stream may still name
  // here, where no layer redirects them: its box is only tracked.
  const bool group = shape.IsKindOf(RUNTIME_CLASS(CKVGroupShape));
  for (const int handle : {int{CTrackContext::handleWhole}, 0, 1, shape.GetNumHandles() - 1}) {
    std::unique_ptr<CTrackContext> context(shape.CreateTrackContext(handle, nullptr, &mapper));
    if (!context) continue;
    context->m_bShift = static_cast<BYTE>(handle & 1);
    context->m_bAlt = static_cast<BYTE>(handle & 2);
    shape.TrackUpdate(first.y, first.x, context.get());
    if (!group) shape.TrackApply(context.get());
  }
  const RotateTrackParams turn{Fixed(45), CKVShape::pivotExtentCentre, LongPoint()};
  std::unique_ptr<CTrackContext> rotated(shape.CreateTrackContext(CTrackContext::handleRotated, &turn, &mapper));

  if (shape.CanSmooth()) shape.Smooth();
  shape.GetArea(scale);
  if (shape.IsSmoothed()) shape.Unsmooth();
  shape.InsertVertexAt(near, &mapper, false);
  CKVShape* replacement = nullptr;
  if (shape.CanDeleteVertex()) shape.DeleteVertex(std::min(3, shape.GetNumShapePoints() - 1), replacement);
  delete replacement;
  CKVShape* polygon = nullptr;
  if (shape.ToPolygon(polygon)) delete polygon;
  CObList pieces;
  if (shape.CanBreak()) shape.Break(pieces);
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

// The pattern steps of a copy and a paste between two documents, on whatever indexes the
// stream gave: a bad index or a full table raises, as it ends a paste.
void WorkOnPatterns(CKVShape& shape) {
  CFakeRenderDocument source, target;
  CPackedItemList list;
  std::vector<int> map(CRenderDocument::kMaxPatterns, -1);
  std::vector<int> used(CRenderDocument::kMaxPatterns, 0);
  const auto tolerate = [](auto&& f) {
    try {
      f();
    } catch (CInvalidArgException* e) {
      e->Delete();
    }
  };
  shape.MarkUsedPatterns(&source, used.data());
  shape.ResolvePaletteColours(&source, true);
  tolerate([&] { shape.PackPatterns(&list, &source, map.data()); });
  tolerate([&] { shape.UnpackPatterns(&target, &list); });
  tolerate([&] { shape.RemapPatterns(&target, map.data()); });
  shape.ApplyPackedPatterns(&list, map.data());
}

void WorkOnShape(CKVShape& shape) {
  std::unique_ptr<CKVShape> copy(shape.Clone());
  if (!copy || StoreObjects({copy.get()}) != StoreObjects({&shape})) std::abort();
  LongRect extent = shape.CalcExtent();
  shape.InflateByPenWidth(extent);
  shape.RefreshDatum();
  shape.Offset(LongPoint(3, -4));
  shape.MoveDatumTo(shape.GetExtent().CenterPoint());
  shape.Rotate(Fixed(33), CKVShape::pivotExtentCentre, LongPoint());
  shape.Mirror(shape.GetDatum(), shape.GetExtent().GetCorner(2));
  shape.Flip(true, nullptr);
  shape.Scale(LongRatio{shape.GetRotation().Raw(), 7}, 0.5);
  CKVShape* replacement = nullptr;
  shape.Resize(shape.GetExtent(), LongRect(Fixed(0), Fixed(0), Fixed(-5), Fixed(5)), replacement);
  delete replacement;  // a shape that could not stay itself; the label it took stays counted
  CReplacedShapes::RemoveAll();
  shape.SetPenModelMasked(copy->GetPenModel(), 0xFF);
  shape.SetFillModel(copy->GetFillModel(), 0x03);
  int opacity = 0;
  if (shape.GetFillOpacity(opacity)) shape.SetFillOpacity(opacity);

  const LongRatio scale{shape.GetRotation().Raw() | 1, shape.GetDatum().x.Raw()};
  shape.GetWidth(scale);
  shape.GetHeight(scale);
  shape.GetLength(scale);
  for (SHORT code = 8; code <= 14; ++code) shape.GetFieldNumber(code);
  CString texts[CKVShape::kCriteria];
  SHORT codes[CKVShape::kCriteria];
  for (int i = 0; i < CKVShape::kCriteria; ++i) {
    codes[i] = static_cast<SHORT>(i);
    texts[i] = shape.GetInfoField((i + 1) % CKVShape::kInfoFields);
  }
  shape.MatchesCriteria(codes, texts);

  WorkOnPatterns(shape);

  CFakeMacDocConverter writer;
  // Room for the largest part a base writer fills: the one every dimension shares.
  BYTE record[CKVAssocDim::kKvdBodyBytes] = {};
  writer.m_pRecord = record;
  writer.m_nPending = shape.GetDatum().y.Raw();
  try {
    shape.WriteKvd(&writer);
  } catch (CInvalidArgException* e) {
    e->Delete();  // a record longer than its length can say
  }
  if (writer.m_pRecord != record) std::abort();
  shape.WriteKvdInfoAndLabel(&writer);

  WorkOnOutline(shape, scale);
}

// The links as a layer's list: maintained, and each shape's change propagated without a view
// (which stops at the first snap). A link that names no live shape of this stream would dangle
// after the shapes go, so every shape named is one of the stream's.
void WorkOnLinks(const std::vector<CLinkVertex*>& read, const std::vector<CKVShape*>& shapes) {
  CLinkVertexList links;
  for (CLinkVertex* link : read) links.AddTail(link);
  const auto tolerate = [](auto&& f) {
    try {
      f();
    } catch (CUserException* e) {
      e->Delete();
    } catch (CInvalidArgException* e) {
      e->Delete();
    }
  };
  CLinkVertexList copies;
  copies.AppendValidCopies(links);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    CKVShape* shape = shapes[i];
    tolerate([&] {
      CLinkVertexContext context(&links, nullptr);
      shape->AddToArray(context);
      shape->UpdateLinks(&context);
    });
    tolerate([&] {
      CKVShape* other = nullptr;
      links.FindLinkedShape(shape, static_cast<LONG>(i) - 1, &other);
    });
    CUIntArray vertices;
    links.CollectGroupVertices(vertices, shape, static_cast<LONG>(i));
    copies.BindShape(shape, static_cast<LONG>(i));
  }
  copies.DeleteAll();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    CKVShape* shape = shapes[i];
    links.ShiftVertexIndexes(shape, static_cast<LONG>(i), 2);
    links.SwapVertexIndexes(shape, 0, static_cast<LONG>(i));
    links.RemoveLinksAt(shape, 1, i % 2 == 0);
    links.RemoveVertex(shape, 2, 1);
    if (i + 1 < shapes.size()) links.SplitShape(shape, 1, shapes[i + 1], shape);
    if (i % 3 == 2) links.RemoveShape(shape);
  }
  links.DeleteAll();
}

// Every run and character step stays inside the text; case changes and copies keep its bytes
// and its length.
void WorkOnStyledText(CStyledText& text) {
  const int length = text.GetLength();
  int runs = 0;
  for (int position = text.GetStartPosition(); position != -1; ++runs) {
    const int before = position;
    CString run;
    CStyledTextStyle style;
    bool lineEnded = false;
    text.GetNextRun(position, run, style, lineEnded);
    if ((position != -1 && position <= before) || position > length || runs > length + 1) std::abort();
  }
  for (int position = 0, steps = 0; position >= 0 && position < length; ++steps) {
    const int next = text.NextCharPos(position);
    if (next <= position || next > length || text.PrevCharPos(next) < 0 || steps > length) std::abort();
    position = next;
  }
  CStyledText copy;
  copy.Copy(text);
  if (copy.GetLength() != length || copy.GetStyleCount() > text.GetStyleCount()) std::abort();
  copy.ChangeCase(CStyledText::caseTitle, -1, length + 3);
  copy.ScaleFontHeights(LongRatio{length, 3}, 0.5);
  if (copy.GetLength() != length) std::abort();
}

void WorkOnEdges(CEdge& a, CEdge& b) {
  CEdgeList piecesA, piecesB;
  std::unique_ptr<CEdge> x(a.Clone()), y(b.Clone());
  x->SplitAtIntersection(y.get(), &piecesA, &piecesB, false);
  x->SplitAtIntersection(y.get(), nullptr, nullptr, false);
  for (CEdgeList* list : {&piecesA, &piecesB})
    while (!list->IsEmpty()) delete list->RemoveHead();
  a.ContainsPoint(b.m_ptStart);
  a.JoinCollinear(&b);
  a.GetAreaTerm(LongRatio{b.m_ptEnd.x.Raw(), b.m_ptEnd.y.Raw() | 1});
  a.Rotate(b.m_ptEnd.x, b.m_ptStart);
  a.Scale(LongRatio{b.m_ptStart.y.Raw(), b.m_ptStart.x.Raw()}, 1.5);
  a.Resize(b.GetBounds(), a.GetBounds());
  a.Mirror(b.m_ptStart, b.m_ptEnd);
  a.Flip(true, b.m_ptEnd);
}

// A meta polygon takes a copy of its own outline at whichever end meets it.
void WorkOnChain(CKVShape& shape) {
  auto* meta = DYNAMIC_DOWNCAST(CKVMetaPolyShape, &shape);
  if (!meta || meta->GetNumEdges() > 64) return;
  const int before = meta->GetNumEdges();
  const bool chained = meta->ChainShape(meta);
  if (meta->GetNumEdges() != (chained ? 2 * before : before)) std::abort();
}

// The Add command on the first two shapes that can be added: the outlines it makes are new,
// the target and the merged shape stay the stream's.
void WorkOnUnion(const std::vector<CKVShape*>& shapes) {
  std::vector<CKVShape*> addable;
  for (CKVShape* shape : shapes)
    if (shape->GetNumEdges() <= 64 && CAddContext::IsAddable(shape) &&
        std::find(addable.begin(), addable.end(), shape) == addable.end())
      addable.push_back(shape);
  if (addable.size() < 2) return;
  CObList list, results;
  list.AddTail(addable[1]);
  CAddContext context;
  CAddContext::CanAdd(addable[0], list);
  try {
    context.Add(addable[0], list, results);
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
  while (!results.IsEmpty()) {
    CObject* outline = results.RemoveHead();
    if (outline == addable[0]) continue;
    if (std::find(shapes.begin(), shapes.end(), outline) != shapes.end()) std::abort();
    delete outline;
  }
}

void RunOps(CArchive& ar, CFile& file) {
  std::vector<CObject*> roots;
  std::vector<CKVShape*> shapes;
  std::vector<CEdge*> edges;
  std::vector<CLinkVertex*> links;
  std::vector<CStyledText*> texts;
  for (;;) {
    if (ar.IsBufferEmpty() && file.GetPosition() >= file.GetLength()) break;
    BYTE op;
    ar >> op;
    switch (op % opCount_) {
      case opShape: {
        CKVShape* shape = nullptr;
        ar >> shape;
        roots.push_back(shape);
        if (shape) shapes.push_back(shape);
        break;
      }
      case opLabel: {
        CKVDimStr* label = nullptr;
        ar >> label;
        if (label && !label->IsKindOf(RUNTIME_CLASS(CKVDimStr))) std::abort();
        roots.push_back(label);
        break;
      }
      case opEdge: {
        CEdge* edge = nullptr;
        ar >> edge;
        roots.push_back(edge);
        if (edge) edges.push_back(edge);
        break;
      }
      case opShapeBody: {
        auto* shape = new Tracked<CKVShape>;
        shape->Serialize(ar);
        roots.push_back(shape);
        shapes.push_back(shape);
        break;
      }
      case opEdgeBody: {
        auto* edge = new Tracked<CEdge>;
        edge->Serialize(ar);
        roots.push_back(edge);
        edges.push_back(edge);
        break;
      }
      case opLink: {
        auto* link = static_cast<CLinkVertex*>(ar.ReadObject(RUNTIME_CLASS(CLinkVertex)));
        roots.push_back(link);
        // A link read again is the same object: the list holds it once.
        if (!link || std::find(links.begin(), links.end(), link) != links.end()) break;
        links.push_back(link);
        if (link->m_pShape) shapes.push_back(link->m_pShape);
        break;
      }
      case opFillBody: {
        auto* shape = new Tracked<CKVFillShape>;
        shape->Serialize(ar);
        roots.push_back(shape);
        shapes.push_back(shape);
        break;
      }
      case opStyledText: {
        auto* text = static_cast<CStyledText*>(ar.ReadObject(RUNTIME_CLASS(CStyledText)));
        roots.push_back(text);
        if (text && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
        break;
      }
      case opTextBody: {
        auto* shape = new Tracked<CKVText>;
        shape->Serialize(ar);
        roots.push_back(shape);
        shapes.push_back(shape);
        break;
      }
      case opDimRecords:
        WorkOnDimRecords(ar);
        break;
      case opDimBody: {
        auto* dim = new Tracked<CKVAssocDim>;
        roots.push_back(dim);
        shapes.push_back(dim);
        dim->Serialize(ar);
        break;
      }
    }
  }
  CheckStoredAgain(roots);
  CEdge::ResetCrossingMemory();
  // A dimension's text is worked on through its dimension, which may replace it: as a shape
  // of its own here it would be used after that. Readers refuse a layer that lists it so.
  std::erase_if(shapes, [](const CKVShape* shape) { return shape->GetPartOwner() != nullptr; });
  for (CStyledText* text : texts) WorkOnStyledText(*text);
  for (CKVShape* shape : shapes) {
    if (auto* text = DYNAMIC_DOWNCAST(CKVText, shape)) WorkOnStyledText(text->GetStyledText());
    WorkOnShape(*shape);
    WorkOnChain(*shape);
  }
  WorkOnUnion(shapes);
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) WorkOnEdges(*edges[i], *edges[i + 1]);
  WorkOnLinks(links, shapes);
}

std::vector<FuzzBytes> MakeSeeds() {
  auto store = [](BYTE mode, const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      write(ar);
      ar.Close();
    }
    FuzzBytes out{mode};
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* block = file.Detach();
    out.insert(out.end(), block, block + length);
    std::free(block);
    return out;
  };
  auto op = [](CArchive& ar, Op o) { ar << static_cast<BYTE>(o); };
  std::vector<FuzzBytes> seeds;

  // A shape with a label stored before and after it, as a layer holds both.
  seeds.push_back(store(0, [&](CArchive& ar) {
    CKVShape shape;
    shape.SetInfoFields("Name", "two", "", "", "five");
    shape.SetRotation(Fixed(30));
    shape.SetDatum(LongPoint(4, 5));
    shape.SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(10), Fixed(10)));
    CKVArea label(true, nullptr);
    shape.SetAreaLabel(&label);
    op(ar, opShape);
    ar << &shape;
    op(ar, opLabel);
    ar << &label;
    op(ar, opShapeBody);
    shape.Serialize(ar);
    shape.DetachAreaLabel();
  }));
  seeds.push_back(store(1, [&](CArchive& ar) {
    CKVDimStr text(false, nullptr);
    PenModel pen;
    pen.endMarks = 0x22;
    pen.width = 161;
    text.SetPenModelRaw(pen);
    op(ar, opLabel);
    ar << &text;
  }));
  // Fillable shapes tied by links: a positive group and a dimension's group.
  seeds.push_back(store(3, [&](CArchive& ar) {
    CKVFillShape a, b, c;
    a.SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000002, 128));
    b.SetLocked(true);
    c.SetInfoFields("Door", "", "", "", "this text is longer than thirty characters");
    CLinkVertex links[] = {{4, &a, 0}, {4, &b, 0}, {4, &c, 1}, {-2, &c, 0}, {-2, &a, 0}, {-2, &b, 0}};
    for (CLinkVertex& link : links) {
      op(ar, opLink);
      ar << &link;
    }
    op(ar, opFillBody);
    a.Serialize(ar);
  }));
  // A measured shape with its dimension text, and dimension records with hostile doubles.
  seeds.push_back(store(4, [&](CArchive& ar) {
    CKVFillShape owner;
    CKVDimStr text(true, &owner);
    text.m_strValue = "12.50";
    text.m_strTolerance1 = "+0.1";
    text.m_nAlignment = CKVDimStr::alignBelow;
    text.m_ptSize = LongPoint(40, 12);
    text.SetRotation(Fixed(200));
    text.SetShapePoint(0, LongPoint(5, 5));
    text.UpdateExtent();
    op(ar, opShape);
    ar << &owner;
    op(ar, opLabel);
    ar << &text;
    DimStandard standard;
    standard.SetDefaults(DimStandard::kMillimetres);
    standard.leaderLength = std::numeric_limits<double>::quiet_NaN();
    standard.outsideLength = 1e300;
    DimFormat format;
    format.SetDefaults(DimFormat::kRadial, true);
    format.tolerance1 = -1e20;
    format.tolerance2 = std::numeric_limits<double>::infinity();
    format.label = "R";
    op(ar, opDimRecords);
    StoreDimStandard(ar, standard);
    StoreDimFormat(ar, format);
  }));
  seeds.push_back(store(2, [&](CArchive& ar) {
    CEdge a(LongPoint(0, 0), LongPoint(10, 10)), b(LongPoint(0, 10), LongPoint(10, 0));
    CEdge c(LongPoint(5, 5), LongPoint(5, 20), CEdge::kindArc);
    op(ar, opEdge);
    ar << &a;
    op(ar, opEdge);
    ar << &b;
    op(ar, opEdgeBody);
    c.Serialize(ar);
    op(ar, opEdge);
    ar << &a;
  }));
  // Text shapes of both box kinds and a styled text of two styles and two lines.
  seeds.push_back(store(4, [&](CArchive& ar) {
    CStyledTextStyle plain, bold;
    plain.font.lfHeight = -16;
    bold.font.lfHeight = -24;
    bold.font.lfWeight = 700;
    bold.color = 0x1000003;
    CKVText fixed(CKVText::boxFixed), automatic;
    for (CKVText* text : {&fixed, &automatic}) {
      for (char c : std::string("ab\ncd")) text->GetStyledText().AppendChar(static_cast<BYTE>(c), plain);
      text->GetStyledText().AppendChar('e', bold);
      const LongPoint corners[4] = {LongPoint(0, 0), LongPoint(40, 0), LongPoint(40, 20), LongPoint(0, 20)};
      for (int i = 0; i < 4; ++i) text->SetShapePoint(i, corners[i]);
      text->UpdateExtent();
    }
    fixed.SetRotation(Fixed(30));
    op(ar, opShape);
    ar << &fixed;
    op(ar, opTextBody);
    automatic.Serialize(ar);
    op(ar, opStyledText);
    ar << &fixed.GetStyledText();
  }));
  // One of each outline: polygons of every curve kind, a Bezier chain, arc and Bezier edges.
  seeds.push_back(store(4, [&](CArchive& ar) {
    const LongPoint points[] = {LongPoint(0, 0), LongPoint(40, 0), LongPoint(40, 40), LongPoint(0, 40)};
    for (const LONG kind : {CKVPolygonShape::kindPolygon, CKVPolygonShape::kindSmoothed,
                            CKVPolygonShape::kindSpline}) {
      CKVPolygonShape polygon(kind, 4, kind != CKVPolygonShape::kindSpline);
      for (int i = 0; i < 4; ++i) polygon.SetShapePoint(i, points[i]);
      polygon.SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000003));
      polygon.UpdateExtent();
      op(ar, opShape);
      ar << &polygon;
    }
    CKVBezierShape chain(7);
    for (int i = 0; i < 7; ++i) chain.SetShapePoint(i, LongPoint(10 * i, i % 3 == 0 ? 0 : 20));
    chain.SetInfoFields("Curve", "", "", "", "");
    op(ar, opShape);
    ar << &chain;
  }));
  seeds.push_back(store(5, [&](CArchive& ar) {
    CArcEdge circle(LongPoint(0, 0), LongPoint(10, 10), LongPoint(0, -10), LongPoint(0, -10), 1, Fixed());
    CArcEdge ellipse(LongPoint(5, 0), LongPoint(20, 8), LongPoint(25, 0), LongPoint(5, -8), 2, Fixed(30));
    CEdge line(LongPoint(-20, 0), LongPoint(20, 0));
    CBezierEdge curve(LongPoint(-10, -10), LongPoint(0, 10), LongPoint(10, 10), LongPoint(20, -10));
    for (CEdge* edge : {static_cast<CEdge*>(&circle), &line, static_cast<CEdge*>(&ellipse),
                        static_cast<CEdge*>(&circle), static_cast<CEdge*>(&curve), &line}) {
      op(ar, opEdge);
      ar << edge;
    }
  }));
  // The everyday shapes: a constrained line, a turned rectangle, rounded corners, an ellipse and
  // a circle of each method.
  seeds.push_back(store(6, [&](CArchive& ar) {
    CKVLineShape line(LongPoint(0, 0), LongPoint(30, 10), 1);
    CKVRectangle rectangle(CKVRectangle::methodCentre);
    CKVRndRectangle rounded(CKVRndRectangle::cornersScaling);
    CKVEllipse ellipse;
    const LongPoint box[4] = {LongPoint(0, 0), LongPoint(40, 0), LongPoint(40, 20), LongPoint(0, 20)};
    for (CKVShape* shape : {static_cast<CKVShape*>(&rectangle), static_cast<CKVShape*>(&rounded),
                            static_cast<CKVShape*>(&ellipse)}) {
      for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, box[i]);
      shape->SetRotation(Fixed(30));
    }
    rounded.SetCornerRadii(LongPoint(5, 3));
    for (CKVShape* shape : {static_cast<CKVShape*>(&line), static_cast<CKVShape*>(&rectangle),
                            static_cast<CKVShape*>(&rounded), static_cast<CKVShape*>(&ellipse)}) {
      shape->UpdateExtent();
      op(ar, opShape);
      ar << shape;
    }
    for (const LONG method : {CKVCircle::methodDiameter, CKVCircle::methodCentreRadius, CKVCircle::methodThreePoints}) {
      CKVCircle circle(method);
      circle.SetShapePoint(0, LongPoint(0, 0));
      circle.SetShapePoint(1, LongPoint(10, 10));
      circle.SetShapePoint(2, LongPoint(20, 0));
      circle.UpdateExtent();
      op(ar, opShape);
      ar << &circle;
    }
  }));
  // Arcs of each method, one turned and filled, and cubic splines open and closed.
  seeds.push_back(store(7, [&](CArchive& ar) {
    CKVArcShape radius(CKVArcShape::methodRadius), elliptical(CKVArcShape::methodElliptical),
        three(CKVArcShape::methodThreePoints);
    const LongPoint points[4] = {LongPoint(0, 0), LongPoint(20, 0), LongPoint(0, -10), LongPoint(20, 10)};
    for (CKVArcShape* arc : {&radius, &elliptical, &three}) {
      for (int i = 0; i < 4; ++i) arc->SetShapePoint(i, points[i]);
      arc->SetDirection(arc == &three ? CKVArcShape::directionClockwise : CKVArcShape::directionCounterClockwise);
    }
    three.SetShapePoint(1, LongPoint(10, -10));
    elliptical.SetRotation(Fixed(30));
    elliptical.SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000004));
    for (CKVShape* shape : {static_cast<CKVShape*>(&radius), static_cast<CKVShape*>(&elliptical),
                            static_cast<CKVShape*>(&three)}) {
      shape->UpdateExtent();
      op(ar, opShape);
      ar << shape;
    }
    for (const bool closed : {false, true}) {
      CKVCubicShape spline(5, closed);
      for (int i = 0; i < 5; ++i) spline.SetShapePoint(i, LongPoint(15 * i, i % 2 ? 20 : 0));
      spline.UpdateExtent();
      op(ar, opShape);
      ar << &spline;
    }
  }));
  // Dimensions: one with its text, one without, one whose text is also another's label.
  seeds.push_back(store(5, [&](CArchive& ar) {
    DimStandard standard;
    standard.SetDefaults(DimStandard::kMillimetres);
    DimFormat format;
    format.SetDefaults(DimFormat::kLinear, true);
    format.arrowsInside = false;
    format.labelShown = true;
    format.label = "L";
    CKVAssocDim dim(standard, format, 5, 6), bare(standard, format, 1, 2);
    dim.GetDimStr()->m_strValue = "25.4";
    bare.SetDimStr(nullptr);
    CKVShape shape;
    shape.SetAreaLabel(dim.GetDimStr());
    op(ar, opShape);
    ar << &dim;
    op(ar, opDimBody);
    bare.Serialize(ar);
    op(ar, opShape);
    ar << &shape;
    op(ar, opLabel);
    ar << dim.GetDimStr();
    shape.DetachAreaLabel();
    // Dimension lines with their labels, one label stored before its line.
    CKVDimLine along(LongPoint(0, 0), LongPoint(100, -100), CKVDimLine::placeAlong);
    CKVDimLine above(LongPoint(10, 0), LongPoint(-50, 0), CKVDimLine::placeAbove);
    CKVDimStr alongLabel(true, nullptr), aboveLabel(true, nullptr);
    alongLabel.m_strValue = "141.42";
    alongLabel.SetRotation(Fixed(45));
    aboveLabel.m_nAlignment = CKVDimStr::alignAbove;
    along.SetAreaLabel(&alongLabel);
    above.SetAreaLabel(&aboveLabel);
    op(ar, opShape);
    ar << &along;
    op(ar, opLabel);
    ar << &aboveLabel;
    op(ar, opShape);
    ar << &above;
    along.DetachAreaLabel();
    above.DetachAreaLabel();
    // Linear dimensions of each kind, the text outside with a leader for one of them.
    const CMapper mapper;
    for (LONG kind = CKVLineDim::kindHorizontal; kind <= CKVLineDim::kindPerpendicular; ++kind) {
      DimFormat linearFormat;
      linearFormat.SetDefaults(DimFormat::kLinear, false);
      linearFormat.leader = kind == CKVLineDim::kindVertical ? DimFormat::kLeaderLeft : DimFormat::kLeaderNone;
      linearFormat.textDisplay = kind == CKVLineDim::kindAligned ? DimFormat::kAbove : DimFormat::kHorizontal;
      CKVLineDim linear(standard, linearFormat, 2, 3, kind, Fixed(30));
      linear.SetShapePoint(0, LongPoint(0, 0));
      linear.SetShapePoint(1, LongPoint(80, 40));
      linear.SetShapePoint(2, LongPoint(kind == CKVLineDim::kindHorizontal ? -20 : 120, -30));
      linear.UpdateDimStr(&mapper);
      op(ar, opShape);
      ar << &linear;
    }
    // Angular dimensions of the inner and the outer angle, the text outside for one.
    for (const bool inner : {true, false}) {
      DimFormat angularFormat;
      angularFormat.SetDefaults(DimFormat::kAngular, false);
      angularFormat.tolerance = inner ? DimFormat::kToleranceLimits : DimFormat::kToleranceOne;
      CKVAngularDim angular(standard, angularFormat, 2, 2, inner);
      angular.SetShapePoint(0, LongPoint(40, 0));
      angular.SetShapePoint(1, LongPoint(0, -30));
      angular.SetShapePoint(2, inner ? LongPoint(20, -20) : LongPoint(10, 25));
      angular.SetShapePoint(12, LongPoint(0, 0));
      angular.UpdateDimStr(&mapper);
      op(ar, opShape);
      ar << &angular;
    }
    // A radius with a leader and a diameter along its line; centre marks of both schemas'
    // forms, one turned.
    for (const bool diameter : {false, true}) {
      DimFormat radialFormat;
      radialFormat.SetDefaults(DimFormat::kRadial, false);
      radialFormat.textDisplay = diameter ? DimFormat::kAlongLine : DimFormat::kHorizontal;
      CKVRadialDim radial(standard, radialFormat, 2, 3, diameter, LongPoint(10, 10), Fixed(15), LongPoint(40, -5));
      radial.UpdateDimStr(&mapper);
      op(ar, opShape);
      ar << &radial;
      CKVCenterDim mark(standard, radialFormat, LongPoint(-10, 5), Fixed(15), Fixed(diameter ? 8 : 15));
      mark.SetRotation(Fixed(diameter ? 30 : 0));
      mark.UpdateDimStr(&mapper);
      op(ar, opShape);
      ar << &mark;
    }
  }));
  // A group of a turned rectangle, a line and a nested group; double lines and polygons; a
  // small cropped image.
  seeds.push_back(store(3, [&](CArchive& ar) {
    CObList inner, outer;
    auto* rectangle = new CKVRectangle;
    const LongPoint box[4] = {LongPoint(0, 0), LongPoint(40, 0), LongPoint(40, 20), LongPoint(0, 20)};
    for (int i = 0; i < 4; ++i) rectangle->SetShapePoint(i, box[i]);
    rectangle->Rotate(Fixed(30), CKVShape::pivotPoint, LongPoint());
    inner.AddTail(new CKVLineShape(LongPoint(0, 30), LongPoint(30, 40), 0));
    outer.AddTail(rectangle);
    outer.AddTail(new CKVGroupShape(inner));
    CKVGroupShape group(outer);
    group.UpdateExtent();
    group.SetDatumIndex(CKVShape::datumDefault);
    op(ar, opShape);
    ar << &group;
    ParallelAttr band(FillModel::kindPattern);
    band.joints = 1;
    CKVParallelLine line(LongPoint(0, 0), LongPoint(30, 10), band);
    line.UpdateExtent();
    op(ar, opShape);
    ar << &line;
    for (const bool closed : {false, true}) {
      CKVParallelPolygon wall(4, closed, band);
      for (int i = 0; i < 4; ++i) wall.SetShapePoint(i, box[i]);
      wall.UpdateExtent();
      op(ar, opShape);
      ar << &wall;
    }
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    CKVBitmap image(RECT{1, 0, 4, 3}, LongRect(Fixed(0), Fixed(0), Fixed(30), Fixed(30)),
                    ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    image.UpdateExtent();
    op(ar, opShape);
    ar << &image;
  }));
  // Meta polygons of straight, arc and Bezier edges, one closed and filled; one that lists an
  // edge twice, which is refused.
  seeds.push_back(store(6, [&](CArchive& ar) {
    CEdgeList edges;
    edges.AddTail(new CEdge(LongPoint(10, 0), LongPoint(10, 5)));
    edges.AddTail(new CArcEdge(LongPoint(0, 5), LongPoint(10, 10), LongPoint(10, 5), LongPoint(-10, 5), 1, Fixed()));
    edges.AddTail(new CBezierEdge(LongPoint(-10, 5), LongPoint(-5, 20), LongPoint(5, 20), LongPoint(10, 0)));
    CKVMetaPolyShape closed(edges);
    closed.SetFillModelRaw(FillModel(FillModel::kindColor, 0x01000002));
    closed.UpdateExtent();
    closed.SetDatumIndex(CKVShape::datumDefault);
    CEdgeList open;
    open.AddTail(new CArcEdge(LongPoint(40, 0), LongPoint(20, 8), LongPoint(60, 0), LongPoint(40, -8), 2, Fixed(30)));
    open.AddTail(new CEdge(LongPoint(40, -8), LongPoint(0, 0)));
    CKVMetaPolyShape other(open);
    other.UpdateExtent();
    op(ar, opShape);
    ar << &closed;
    op(ar, opShape);
    ar << &other;
    CKVPolygonShape square(CKVPolygonShape::kindPolygon, 4, true);
    const LongPoint corners[4] = {LongPoint(0, 0), LongPoint(12, 0), LongPoint(12, 12), LongPoint(0, 12)};
    for (int i = 0; i < 4; ++i) square.SetShapePoint(i, corners[i]);
    square.UpdateExtent();
    op(ar, opShape);
    ar << &square;
  }));
  seeds.push_back(store(7, [&](CArchive& ar) {
    CKVFillShape body;
    CEdge once(LongPoint(0, 0), LongPoint(10, 0)), back(LongPoint(10, 0), LongPoint(0, 0));
    op(ar, opShape);
    ar.WriteClass(RUNTIME_CLASS(CKVMetaPolyShape));
    ar.MapObject(&body);
    body.CKVFillShape::Serialize(ar);
    ar.WriteCount(3);
    ar << &once << &back << &once;
  }));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  CountCreated<CKVShape>(CKVShape::classCKVShape);
  CountCreated<CKVFillShape>(CKVFillShape::classCKVFillShape);
  CountCreated<CLinkVertex>(CLinkVertex::classCLinkVertex);
  CountCreated<CKVDimStr>(CKVDimStr::classCKVDimStr);
  CountCreated<CKVArea>(CKVArea::classCKVArea);
  CountCreated<CKVAssocDim>(CKVAssocDim::classCKVAssocDim);
  CountCreated<CKVDimLine>(CKVDimLine::classCKVDimLine);
  CountCreated<CKVLineDim>(CKVLineDim::classCKVLineDim);
  CountCreated<CKVAngularDim>(CKVAngularDim::classCKVAngularDim);
  CountCreated<CKVRadialDim>(CKVRadialDim::classCKVRadialDim);
  CountCreated<CKVCenterDim>(CKVCenterDim::classCKVCenterDim);
  CountCreated<CEdge>(CEdge::classCEdge);
  CountCreated<CKVText>(CKVText::classCKVText);
  CountCreated<CStyledText>(CStyledText::classCStyledText);
  CountCreated<CArcEdge>(CArcEdge::classCArcEdge);
  CountCreated<CBezierEdge>(CBezierEdge::classCBezierEdge);
  CountCreated<CKVPolygonShape>(CKVPolygonShape::classCKVPolygonShape);
  CountCreated<CKVBezierShape>(CKVBezierShape::classCKVBezierShape);
  CountCreated<CKVLineShape>(CKVLineShape::classCKVLineShape);
  CountCreated<CKVRectangle>(CKVRectangle::classCKVRectangle);
  CountCreated<CKVRndRectangle>(CKVRndRectangle::classCKVRndRectangle);
  CountCreated<CKVEllipse>(CKVEllipse::classCKVEllipse);
  CountCreated<CKVCircle>(CKVCircle::classCKVCircle);
  CountCreated<CKVArcShape>(CKVArcShape::classCKVArcShape);
  CountCreated<CKVCubicShape>(CKVCubicShape::classCKVCubicShape);
  CountCreated<CKVGroupShape>(CKVGroupShape::classCKVGroupShape);
  CountCreated<CKVParallelLine>(CKVParallelLine::classCKVParallelLine);
  CountCreated<CKVParallelPolygon>(CKVParallelPolygon::classCKVParallelPolygon);
  CountCreated<CKVBitmap>(CKVBitmap::classCKVBitmap);
  CountCreated<CKVMetaPolyShape>(CKVMetaPolyShape::classCKVMetaPolyShape);
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BYTE mode = data[0];
  FuzzBuffer input(data + 1, size - 1);
  {
    CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
    try {
      CArchive ar(&file, CArchive::load, 128 + 64 * (mode & 7));
      RunOps(ar, file);
    } catch (CArchiveException* e) {
      e->Delete();
    } catch (CFileException* e) {
      e->Delete();
    } catch (CMemoryException* e) {
      e->Delete();
    }
  }
  // Shapes, labels and edges belong to no one but the layer: whatever the stream made goes,
  // the outlines first, which delete the edges they hold.
  for (auto it = Live().begin(); it != Live().end();) {
    if ((*it)->IsKindOf(RUNTIME_CLASS(CEdge))) {
      ++it;
      continue;
    }
    delete *it;
    it = Live().begin();
  }
  while (!Live().empty()) delete *Live().begin();
  return 0;
}
