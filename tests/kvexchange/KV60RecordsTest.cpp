// The Kestova 6 record classes: the factory, sizes on the wire, round trips of every class,
// counts from hostile bytes and one record written by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "kvexchange/kv60/KV60Records.h"
#include "support/BigEndianBytes.h"
#include "support/ExceptionCause.h"
#include "support/KVRecordBytes.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace {

using namespace formatKV60;
using Bytes = std::vector<BYTE>;

// The bytes of serialize alone, without the shape tail.
template <class Record>
Bytes FieldBytes(Record& record) {
  // An archive built on a CMemFile stores, so serialize writes here, and the bytes come back out
  // of the memory file. The 12-byte record head is part of them: the plain shape gives 166 bytes,
  // and the first 12 are head.
  CMemFile file;
  archive ar(&file);
  record.serialize(ar);
  return MemFileBytes(file);
}

// Sizes the array to exactly n and gives each point different coordinates, so points loaded in the
// wrong order show up. Point 2 becomes {3, -4.5, ...}. The 129 lands in the point's kind. Each
// point takes 32 bytes on the wire.
void FillPoints(CArray<DDBPoint>& points, int n) {
  points.SetSize(n);
  for (int i = 0; i < n; ++i) points[i] = DDBPoint{1.5 * i, -2.25 * i, 0, 0, 129, 0, 0};
}

// Every field a record of this class has, set to something other than its default; the
// counts agree with the arrays.
void Fill(RnKVShape& s) {
  s.id = 0x0102030405060708;
  s.parent_id = 77;
  s.datum = {10.5, -3.25, 0};
  s.rotation = 33.5;
  s.pen.width = 0.75;
  s.pen.color.red = 0.5f;
  s.pen.color.kind = 1;
  s.pen.start_mark = 3;
  s.pen.position = 2;
  // The dash pattern is a raw 16-byte array, so it is copied as a block from the shared table.
  std::memcpy(s.pen.dash, kvformat::dash_table[5], 16);
  s.flags = 0x408;
  s.has_info = 1;
  // String i has i copies of one letter: i = 0 gives the empty string, 1 gives "b", 4 gives
  // "eeee". The five slots therefore cover the empty string and four different lengths.
  for (int i = 0; i < 5; ++i) s.info[i] = CString(std::string(i, 'a' + i).c_str());
  // The flag, the count, the array size and the data length have to agree, because the count and
  // the length tell the loader how much to read back.
  s.has_properties = 1;
  s.property_count = 1;
  s.properties.SetSize(1);
  s.properties[0].tag = 102;
  s.properties[0].value = 99;
  s.properties[0].length = 3;
  s.properties[0].data.SetSize(3);
  // These are separate ifs and not an else chain, because a record passes the cast for each of its
  // base classes as well as its own and must get the fields of all of them. Where two branches set
  // the same field, the later one wins, so keep base classes ahead of the classes derived from
  // them.
  if (auto* f = dynamic_cast<RnKVFillShape*>(&s)) {
    f->fill.green = 0.25f;
    f->fill.kind = 2;
    f->fill.pattern = 72;
  }
  if (auto* l = dynamic_cast<RnKVLine*>(&s)) {
    l->constrained = 1;
    l->start = {1, 2, 0, 0, 129, 0, 0};
    l->end = {3, 4, 0, 0, 129, 0, 0};
  }
  if (auto* d = dynamic_cast<RnKVDim*>(&s)) {
    d->dim_flags = 0x1B;
    d->label_id = 5;
  }
  if (auto* g = dynamic_cast<RnKVGroup*>(&s)) {
    g->member_count = 2;
    g->members.SetSize(2);
    g->members[0] = 11;
    g->members[1] = 12;
  }
  if (auto* p = dynamic_cast<RnKVParallelLine*>(&s)) {
    p->parallel.width = 6;
    p->parallel.alignment = 2;
    p->points[3].x = 9;
  }
  if (auto* p = dynamic_cast<RnKVPolygon*>(&s)) {
    p->closed = 1;
    p->point_count = 3;
    FillPoints(p->points, 3);
  }
  if (auto* p = dynamic_cast<RnKVFreeSpline*>(&s)) {
    p->point_count = 4;
    FillPoints(p->points, 4);
  }
  if (auto* p = dynamic_cast<RnKVPolySpline*>(&s)) {
    p->closed = 1;
    p->point_count = 2;
    FillPoints(p->points, 2);
  }
  if (auto* c = dynamic_cast<RnKVSpecificBezier*>(&s)) {
    // A curve of n segments has 3n + 1 points, as neighbouring segments share an end point: 2
    // segments need 7 points, and the single segment of the cubic below needs 4.
    c->segment_count = 2;
    FillPoints(c->points, 7);
  }
  if (auto* c = dynamic_cast<RnKVCubic*>(&s)) {
    c->segment_count = 1;
    FillPoints(c->points, 4);
  }
  if (auto* p = dynamic_cast<RnKVParallelPolygon*>(&s)) {
    // Here two vertices go with six points, so the array is longer than vertex_count. Change both
    // together.
    p->vertex_count = 2;
    FillPoints(p->points, 6);
    p->parallel.joints = 1;
  }
  if (auto* r = dynamic_cast<RnKVRectangle*>(&s)) r->corners[2].y = 40;
  if (auto* r = dynamic_cast<RnKVRndRectangle*>(&s)) {
    r->corner_kind = 2;
    r->radii = {12, 24, 0, 0, 0, 0, 0};
  }
  if (auto* c = dynamic_cast<RnKVCircle*>(&s)) {
    // The method decides how many points a circle carries: four for method 2, none for method 3.
    // Changing it without resizing the array breaks the match between the two.
    c->method = 2;
    c->radius = 5;
    FillPoints(c->points, 4);
  }
  if (auto* e = dynamic_cast<RnKVEllipse*>(&s)) {
    e->method = 1;
    e->radius_x = 3;
    e->radius_y = 2;
  }
  if (auto* a = dynamic_cast<RnKVProtoArc*>(&s)) {
    a->radii = {5, 6, 0};
    a->start_angle = 90;
    a->arc_direction = 1;
    a->arc_method = 3;
    a->mid_point.x = 8;
  }
  if (auto* t = dynamic_cast<RnKVText*>(&s)) {
    t->fixed_box = 1;
    t->spacing = -2;
    t->justification = -1;
    // The carriage return counts as a character, so "x\ry" is 3. The second run starts at 2, still
    // inside the text; the first run keeps its defaults.
    t->char_count = 3;
    t->chars = "x\ry";
    t->run_count = 2;
    t->runs.SetSize(2);
    t->runs[1].start = 2;
    t->runs[1].face = 1;
    t->runs[1].color = {0xFFFF, 0, 0x8000};
  }
  if (auto* b = dynamic_cast<RnKVBitmap*>(&s)) {
    b->source_rect = {0, 0, 10, 20};
    b->image_index = 3;
  }
  if (auto* m = dynamic_cast<RnKVMetaPoly*>(&s)) {
    m->closed = 1;
    m->mp_count = 2;
    m->edge_count = 2;
    m->edges.SetSize(2);
    m->edges[1] = 40;
  }
  if (auto* d = dynamic_cast<RnKVDimension*>(&s)) {
    d->dim_kind = 0x302;
    d->font = 2;
    d->font_size = 12;
  }
  if (auto* d = dynamic_cast<RnKVDimStr*>(&s)) {
    d->owner_id = 8;
    d->value_text = "12'-6\"";
  }
  if (auto* a = dynamic_cast<RnKVArea*>(&s)) {
    a->area = 144;
    a->area_text = "144 sq in";
  }
  if (auto* a = dynamic_cast<RnKVAssocDim*>(&s)) {
    a->format.tolerance1 = 0.25;
    a->format.label_shown = 1;
    a->standard.witness_gap = 0.125;
    a->ad_values[15] = 1;
    a->value_text = "10";
    a->tolerance_text1 = "+1";
    // The label text takes space on the wire when label_count is set, so both are filled together.
    a->label_count = 1;
    a->label_text = "A";
  }
  if (auto* l = dynamic_cast<RnKVLineDim*>(&s)) l->dim_points[12].x = 4;
  if (auto* c = dynamic_cast<RnKVCenterDim*>(&s)) c->sizes = {2, 3, 0};
  if (auto* a = dynamic_cast<RnKVAngularDim*>(&s)) {
    a->ag_mode = 4;
    a->dim_points[6].kind = 145;
    a->sweep_angle = -45;
  }
}

// The ids for the round trips. They include 82 to 85, which the factory table below leaves out, so
// for those four it is checked that a record is made and survives a round trip, but not which
// class it has.
const std::int32_t kTypeIds[] = {1,  257, 3,  4,  9,  10, 11, 13, 14, 20, 21, 22, 23, 24, 30, 31, 40, 48,
                                 51, 53,  61, 81, 82, 83, 84, 85, 86, 87, 88, 90, 94, 99, 100, 101};

TEST(KV60Records, FactoryMakesTheClassOfEachTypeId) {
  // type_info objects cannot be copied, so the table keeps their addresses; they live as long as
  // the program.
  const std::pair<std::int32_t, const std::type_info*> table[] = {
      {1, &typeid(RnKVLine)},          {257, &typeid(RnKVLine)},          {3, &typeid(RnKVPolygon)},
      {4, &typeid(RnKVPolygon)},       {9, &typeid(RnKVRectangle)},       {10, &typeid(RnKVRectangle)},
      {11, &typeid(RnKVRndRectangle)}, {13, &typeid(RnKVFreeSpline)},     {14, &typeid(RnKVPolySpline)},
      {20, &typeid(RnKVCircle)},       {21, &typeid(RnKVArc)},            {22, &typeid(RnKVArc)},
      {23, &typeid(RnKVArc)},          {24, &typeid(RnKVEllipse)},        {30, &typeid(RnKVSpecificBezier)},
      {31, &typeid(RnKVCubic)},        {40, &typeid(RnKVText)},           {48, &typeid(RnKVBitmap)},
      {51, &typeid(RnKVGroup)},        {53, &typeid(RnKVMetaPoly)},       {61, &typeid(RnKVHatch)},
      {81, &typeid(RnKVLineDim)},      {86, &typeid(RnKVLineDim)},        {87, &typeid(RnKVCenterDim)},
      {88, &typeid(RnKVAngularDim)},   {90, &typeid(RnKVDim)},            {94, &typeid(RnKVArea)},
      {99, &typeid(RnKVDimStr)},       {100, &typeid(RnKVParallelLine)},  {101, &typeid(RnKVParallelPolygon)},
  };
  for (const auto& [id, type] : table) {
    std::unique_ptr<RnKVShape> record = CreateKV60Record(id);
    // typeid on the dereferenced pointer gives the exact class of the object. A dynamic_cast would
    // also accept a class derived from the expected one.
    EXPECT_EQ(typeid(*record), *type) << id;
  }
  // Ids next to valid ones, including 256 and 258 on either side of 257, must be refused with the
  // text "error" and not fall back to some default class.
  for (std::int32_t id : {0, -1, 2, 5, 49, 102, 256, 258})
    EXPECT_EQ(ThrownText([&] { CreateKV60Record(id); }), "error") << id;
}

TEST(KV60Records, SizesOnTheWire) {
  // The parameter is the base class, so the virtual serialize picks the fields of the real class.
  const auto size_of = [](RnKVShape& record) { return FieldBytes(record).size(); };
  // Each case builds its record on demand. The expected sizes include the 12-byte head but not the
  // property tail. Where a size is written as a sum, the last part is what the case adds: the
  // polygon of 0 is the fill shape's 202 bytes plus 24 for the closed byte, the 8-byte count and
  // 15 reserved bytes.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<RnKVShape>()> make;
    std::size_t size;
  } cases[] = {
      {"shape", [] { return std::make_unique<RnKVShape>(); }, 166},
      {"dimension line", [] { return std::make_unique<RnKVDim>(); }, 272},
      {"group of two",
       [] {
         auto g = std::make_unique<RnKVGroup>();
         g->member_count = 2;
         g->members.SetSize(2);
         return g;
       },
       198},
      {"double line", [] { return std::make_unique<RnKVParallelLine>(); }, 418},
      {"polygon of 3",
       [] {
         auto p = std::make_unique<RnKVPolygon>();
         // Against the polygon of 0 at 226 bytes, three points add 3 * 32 = 96, which makes 322.
         p->point_count = 3;
         FillPoints(p->points, 3);
         return p;
       },
       322},
      {"polygon of 0", [] { return std::make_unique<RnKVPolygon>(); }, 202 + 24},
      {"circle method 2",
       [] {
         auto c = std::make_unique<RnKVCircle>();
         // Four points of 32 bytes make the difference to method 3 below, which has none: 229 +
         // 128 = 357.
         c->method = 2;
         FillPoints(c->points, 4);
         return c;
       },
       357},
      {"circle method 3",
       [] {
         auto c = std::make_unique<RnKVCircle>();
         c->method = 3;
         return c;
       },
       229},
      {"ellipse", [] { return std::make_unique<RnKVEllipse>(); }, 261},
      {"arc", [] { return std::make_unique<RnKVArc>(); }, 397},
      {"rectangle", [] { return std::make_unique<RnKVRectangle>(); }, 338},
      {"rounded rectangle", [] { return std::make_unique<RnKVRndRectangle>(); }, 381},
      {"bitmap", [] { return std::make_unique<RnKVBitmap>(); }, 354},
      {"text of 5 characters and one run",
       [] {
         auto t = std::make_unique<RnKVText>();
         t->char_count = 5;
         t->chars = "hello";
         t->run_count = 1;
         t->runs.SetSize(1);
         return t;
       },
       497},
      {"meta polygon of 2 edges",
       [] {
         auto m = std::make_unique<RnKVMetaPoly>();
         m->edge_count = 2;
         m->edges.SetSize(2);
         return m;
       },
       270},
      {"Bezier of 0 segments",
       [] {
         auto b = std::make_unique<RnKVSpecificBezier>();
         // Even without segments the start point is on the wire, by the 3n + 1 rule with n = 0, so
         // the array must hold one point before the record is stored.
         FillPoints(b->points, 1);
         return b;
       },
       211 + 32},
      {"dimension text 't'",
       [] {
         auto d = std::make_unique<RnKVDimStr>();
         d->value_text = "t";
         return d;
       },
       297},
      {"area", [] { return std::make_unique<RnKVArea>(); }, 286},
      {"linear dimension without label", [] { return std::make_unique<RnKVLineDim>(); }, 436 + 444},
      {"linear dimension with label 'ab'",
       [] {
         auto d = std::make_unique<RnKVLineDim>();
         // With a label the record grows by 6 bytes, of which the two characters take 2. With
         // label_count left at its default, as in the case before, those bytes are absent
         // altogether.
         d->label_count = 1;
         d->label_text = "ab";
         return d;
       },
       436 + 6 + 444},
      {"centre mark", [] { return std::make_unique<RnKVCenterDim>(); }, 436 + 64},
      {"angular dimension", [] { return std::make_unique<RnKVAngularDim>(); }, 436 + 412},
  };
  for (const Case& c : cases) {
    std::unique_ptr<RnKVShape> record = c.make();
    EXPECT_EQ(size_of(*record), c.size) << c.name;
  }

  RnPaletteEntry entry;
  EXPECT_EQ(FieldBytes(entry).size(), 16u);
  FlatPageFormat empty_format;
  EXPECT_EQ(FieldBytes(empty_format).size(), 4u);
  LayerStruct layer;
  layer.name = "Layer";
  EXPECT_EQ(FieldBytes(layer).size(), 78u + 5);
  // The unary plus makes a promoted copy of the member, so the macro binds its reference to a
  // temporary and not to a field of a packed struct. It also makes a BYTE print as a number when
  // the check fails.
  EXPECT_EQ(+RnDimFormatStruct{}.text_centred, 1);
  EXPECT_EQ(+RnKVLineDim{}.format.text_centred, 1);
}

// Stores the record, loads a new one of its class from those bytes and stores that again.
void ExpectRoundTrip(RnKVShape& record, const char* what) {
  // The caller must have set type_id, since the factory uses it to make the second record.
  // Comparing bytes covers every stored field without naming it, but cannot notice a field that
  // both directions leave out; the size table and the handwritten record are there for that.
  const Bytes first = StoreKVRecord<archive>(record);
  std::unique_ptr<RnKVShape> again = CreateKV60Record(record.type_id);
  ASSERT_EQ(typeid(*again), typeid(record)) << what;
  EXPECT_EQ(LoadKVRecord<archive>(*again, first), 0u) << what;
  // Both values belong to the head and are set by hand, so that the second store writes the same
  // head whatever loading did with it.
  again->type_id = record.type_id;
  again->record_size = record.record_size;
  EXPECT_EQ(StoreKVRecord<archive>(*again), first) << what;
}

TEST(KV60Records, EveryShapeClassLoadsWhatItStores) {
  for (std::int32_t id : kTypeIds) {
    for (bool filled : {false, true}) {
      std::unique_ptr<RnKVShape> record = CreateKV60Record(id);
      record->type_id = id;
      record->record_size = 1234;
      // A circle's default method carries two points.
      if (auto* c = dynamic_cast<RnKVCircle*>(record.get())) FillPoints(c->points, 2);
      // The default curve has 0 segments and so needs its one point.
      if (auto* b = dynamic_cast<RnKVSpecificBezier*>(record.get())) FillPoints(b->points, 1);
      if (auto* b = dynamic_cast<RnKVCubic*>(record.get())) FillPoints(b->points, 1);
      // Runs after the default points are in place, so its larger arrays replace them, for example
      // 7 points instead of 1 for the Bezier.
      if (filled) Fill(*record);
      // The temporary string lives until the end of this full expression, so the pointer stays
      // valid during the whole call.
      ExpectRoundTrip(*record, (std::to_string(id) + (filled ? " filled" : " default")).c_str());
    }
  }
}

TEST(KV60Records, DocumentAndReportRecordsLoadWhatTheyStore) {
  LayerStruct layer;
  layer.record_count = 3;
  layer.block_offset = 1160;
  layer.scale[0] = 1;
  layer.scale[1] = 48;
  layer.layer_flags = 0x2E;
  layer.name = "Walls";
  LayerStruct layer2;
  const Bytes layer_bytes = StoreKVRecord<archive>(layer);
  EXPECT_EQ(LoadKVRecord<archive>(layer2, layer_bytes), 0u);
  EXPECT_EQ(StoreKVRecord<archive>(layer2), layer_bytes);
  EXPECT_EQ(layer2.name, CString("Walls"));

  RnPaletteEntry entry, entry2;
  entry.color = {0x4040, 0x8080, 0xFFFF};
  entry.usage = 2;
  const Bytes entry_bytes = StoreKVRecord<archive>(entry);
  LoadKVRecord<archive>(entry2, entry_bytes);
  EXPECT_EQ(StoreKVRecord<archive>(entry2), entry_bytes);

  RnReport report;
  report.name = "Doors";
  report.font_name = "MS PGothic";
  report.row_count = 3;
  report.page_format.has_data = 1;
  report.page_format.length = 2;
  report.page_format.data.SetSize(2);
  report.row_info_count = 4;
  report.row_infos.SetSize(4);
  // The kinds decide what follows on the wire: 1 is a text row, 0 has no row, 2 is a criteria row.
  // The rows vector has entries just for infos with a row, so rows[1] belongs to row_infos[2], not
  // to row_infos[1].
  const BYTE kinds[] = {1, 0, 2, 3};
  for (int i = 0; i < 4; ++i) report.row_infos[i].kind = kinds[i];
  auto text_row = std::make_unique<RnTextRow>();
  text_row->cells[5] = "Width";
  report.rows.push_back(std::move(text_row));
  report.rows.push_back(std::make_unique<RnCriteriaRow>());
  // row_count 3 stops before the fourth info: the function row is not on the wire.
  const Bytes report_bytes = StoreKVRecord<archive>(report);
  RnReport report2;
  EXPECT_EQ(LoadKVRecord<archive>(report2, report_bytes), 0u);
  // Stops the test before the indexing below if a row is missing.
  ASSERT_EQ(report2.rows.size(), 2u);
  EXPECT_EQ(static_cast<RnTextRow*>(report2.rows[0].get())->cells[5], CString("Width"));
  EXPECT_NE(dynamic_cast<RnCriteriaRow*>(report2.rows[1].get()), nullptr);
  EXPECT_EQ(StoreKVRecord<archive>(report2), report_bytes);
}

TEST(KV60Records, ReportRowsFollowTheirInfosUpToTheRowCount) {
  RnReport report;
  // There are three infos and three rows but a row count of 2, so the third row must be neither
  // stored nor expected when loading.
  report.row_count = 2;
  report.row_info_count = 3;
  report.row_infos.SetSize(3);
  for (int i = 0; i < 3; ++i) report.row_infos[i].kind = 1;
  for (int i = 0; i < 3; ++i) report.rows.push_back(std::make_unique<RnTextRow>());
  const Bytes bytes = StoreKVRecord<archive>(report);
  RnReport loaded;
  EXPECT_EQ(LoadKVRecord<archive>(loaded, bytes), 0u);
  EXPECT_EQ(loaded.rows.size(), 2u);

  // Kinds beyond the four that have a meaning take no bytes, like kind 0.
  report.row_infos[0].kind = 200;
  // With kinds 200 and 1 inside the row count of 2, one text row is left. The vector is cut to
  // match, because rows are paired in order with the infos that have one.
  report.rows.resize(1);
  RnReport loaded2;
  EXPECT_EQ(LoadKVRecord<archive>(loaded2, StoreKVRecord<archive>(report)), 0u);
  EXPECT_EQ(loaded2.rows.size(), 1u);
}

TEST(KV60Records, CountsFromTheFileAreCheckedBeforeAnythingIsSized) {
  RnKVPolygon polygon;
  Bytes bytes = FieldBytes(polygon);
  // Pads the 226 bytes of an empty polygon with zeros, so a small count finds enough bytes behind
  // it and just the count itself can cause a failure.
  bytes.resize(300);
  // point_count lies after the fill shape's 202 bytes and the closed byte.
  const auto with_count = [&](std::int64_t count) {
    Bytes b = bytes;
    // Writes the count big-endian over the eight bytes from 203 to 210: i = 0 shifts by 56 and
    // gives the top byte, i = 7 shifts by 0. The cast to unsigned turns -1 into eight 0xFF bytes.
    for (int i = 0; i < 8; ++i) b[203 + i] = static_cast<BYTE>(static_cast<std::uint64_t>(count) >> (56 - 8 * i));
    return b;
  };
  RnKVPolygon loaded;
  EXPECT_EQ(ThrownText([&] {
              archive ar;
              Bytes b = with_count(std::numeric_limits<std::int32_t>::max());
              // When loading, serialize starts behind the head, so the reader is attached 12 bytes
              // in. The count is then at offset 191 of what it sees.
              ar.reader.attach(b.data() + 12, b.size() - 12);
              loaded.serialize(ar);
            }),
            "error");
  // At 32 bytes a point, this count would need about 64 GB, while fewer than 300 bytes are there.
  // The array must still be empty, which shows that the refusal came before SetSize.
  EXPECT_EQ(loaded.points.GetSize(), 0);
  // A negative count surfaces as the class library's own exception and not as the "error" text of
  // a count that is too large.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] {
    archive ar;
    Bytes b = with_count(-1);
    ar.reader.attach(b.data() + 12, b.size() - 12);
    loaded.serialize(ar);
  }));
  // Only the low 32 bits count.
  EXPECT_EQ(ThrownText([&] {
              archive ar;
              // The low half is zero, so this loads as an empty polygon. An empty string from
              // ThrownText means that nothing was thrown.
              Bytes b = with_count(0x100000000LL);
              ar.reader.attach(b.data() + 12, b.size() - 12);
              loaded.serialize(ar);
              EXPECT_EQ(loaded.points.GetSize(), 0);
            }),
            "");
}

// A two-point open polygon record with an empty property list, byte by byte as the sibling
// program lays it out.
Bytes HandWrittenPolygon() {
  Bytes b;
  const auto u8 = [&](unsigned v) { b.push_back(static_cast<BYTE>(v)); };
  // The comma operator fixes the order, high part first, and the wider writers build on this one:
  // u16(0x0102) appends 01, then 02.
  const auto u16 = [&](unsigned v) { u8(v >> 8), u8(v); };
  const auto u32 = [&](std::uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
  const auto u64 = [&](std::uint64_t v) { u32(static_cast<std::uint32_t>(v >> 32)), u32(static_cast<std::uint32_t>(v)); };
  const auto f32 = [&](float v) {
    std::uint32_t bits;
    // Copies the bit pattern, as a conversion would change the value: 1.0f becomes 3F 80 00 00.
    std::memcpy(&bits, &v, 4);
    u32(bits);
  };
  const auto f64 = [&](double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
  };
  // The size in the head leaves out the 12 head bytes: 298 - 12 = 286.
  u32(3), u32(286), u32(0);            // head
  f64(5), f64(7), f64(0);              // datum y, x, z
  u64(0xAABB), u64(0), u64(0), u32(0);  // id, parent, has_properties, tail_mode
  u64(0), f64(45);                      // has_info, rotation
  f32(1), f32(0), f32(0), f32(1), u32(1), u32(0), u32(0);  // pen colour
  f64(0.5), u8(2), u8(0), u32(2);                          // width, marks, position
  for (BYTE d : kvformat::dash_table[1]) u8(d);
  u32(0);
  // The plain shape ends after this line: 12 + 24 + 28 + 16 + 28 + 14 + 16 + 4 + 24 = 166 bytes,
  // the size the table above expects.
  u32(0x400), u32(0), u64(0), u32(0), u32(0);                          // flags, reserved
  f32(0), f32(0), f32(1), f32(0.5f), u32(1), u32(0), u32(0);          // fill
  // The fill adds 28 + 8 bytes and ends at 202, so the closed byte is at 202 and the count starts
  // at 203.
  u8(0), u32(0), u8(0), u16(0);                                        // fill reserved
  u8(0), u64(2);                                                       // closed, point_count
  // Each point is y, x and a third double, then 8 bytes with the kind 129 among them, 32 in all.
  // The second point is y = 10, x = 20, so swapped coordinates would be noticed.
  for (int i = 0; i < 2; ++i) f64(10 * i), f64(20 * i), f64(0), u32(0), u8(129), u8(0), u16(0);
  u64(0), u8(0), u16(0), u32(0);  // polygon reserved
  // The tail's count is written although has_properties is 0 above. It brings the 290 bytes of
  // fields to 298.
  u64(0);                         // property count
  return b;
}

TEST(KV60Records, ReadsAPolygonWrittenByHand) {
  const Bytes golden = HandWrittenPolygon();
  ASSERT_EQ(golden.size(), 298u);
  EXPECT_EQ(Big32At(golden, 4), 286u);
  // The class is chosen from the first four bytes, as a reader of a real record has to do. The
  // polygon pointer below is a view into this object and is valid as long as record is.
  std::unique_ptr<RnKVShape> record = CreateKV60Record(static_cast<std::int32_t>(Big32At(golden, 0)));
  auto* polygon = dynamic_cast<RnKVPolygon*>(record.get());
  ASSERT_NE(polygon, nullptr);
  // Takes the record with its head, unlike the direct serialize calls in the count test, which
  // start 12 bytes in.
  EXPECT_EQ(LoadKVRecord<archive>(*polygon, golden), 0u);
  EXPECT_EQ(+polygon->datum.y, 5);
  EXPECT_EQ(+polygon->datum.x, 7);
  EXPECT_EQ(+polygon->id, 0xAABB);
  EXPECT_EQ(+polygon->rotation, 45);
  EXPECT_EQ(+polygon->pen.color.red, 1.0f);
  EXPECT_EQ(+polygon->pen.color.opacity, 1.0f);
  EXPECT_EQ(+polygon->pen.color.kind, 1);
  EXPECT_EQ(+polygon->pen.width, 0.5);
  EXPECT_EQ(+polygon->pen.start_mark, 2);
  EXPECT_EQ(+polygon->pen.position, 2);
  EXPECT_EQ(std::memcmp(polygon->pen.dash, kvformat::dash_table[1], 16), 0);
  EXPECT_EQ(+polygon->flags, 0x400);
  EXPECT_EQ(+polygon->fill.blue, 1.0f);
  EXPECT_EQ(+polygon->fill.opacity, 0.5f);
  EXPECT_EQ(+polygon->closed, 0);
  ASSERT_EQ(polygon->points.GetSize(), 2);
  EXPECT_EQ(+polygon->points[1].y, 10);
  EXPECT_EQ(+polygon->points[1].x, 20);
  EXPECT_EQ(+polygon->points[1].kind, 129);
  EXPECT_EQ(+polygon->property_count, 0);
  // Sets the head fields to the values in the handwritten bytes. The comparison then covers the
  // whole record, including reserved bytes that no check above looks at.
  polygon->type_id = 3;
  polygon->record_size = 286;
  EXPECT_EQ(StoreKVRecord<archive>(*polygon), golden);
}

}  // namespace
