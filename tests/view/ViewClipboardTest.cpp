// Copying and pasting shapes through the clipboard as the Edit menu does it: the bytes of the
// shape list, where pasted shapes land, scales and unit systems, texts, patterns, plain text
// from other programs, an empty or busy clipboard, and blocks that cannot be read.

#include <gtest/gtest.h>

#include <cstring>

#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "platform/base/GlobalMemory.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
#include "resources/PlatformIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "platform/win/MessageBox.h"
#include "support/MemoryClipboard.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

using namespace view_ids;

namespace {

// Takes whole drawing units; Fixed keeps them with 16 fraction bits, so 72 here has the raw value
// 72 << 16, the form in which the conversion test compares lengths.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// Drives the view through posted Edit commands or direct calls to Paste, then checks the layer's
// shapes, the selection, the undo steps and the bytes in the clipboard. Tests that need a scale
// set it between NewDrawing and Open. The clipboard belongs to the fixture and not to a drawing,
// so a copy made in one drawing can be pasted into the next.
class ViewClipboardTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
  }
  CKVShape* Box(double l, double t, double r, double b) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    doc->AddShape(shape, nullptr);
    return shape;
  }
  CKVShape* Line(double x0, double y0, double x1, double y1) {
    auto* shape = PlaceShape(new CKVLineShape(Pt(x0, y0), Pt(x1, y1), 0));
    doc->AddShape(shape, nullptr);
    return shape;
  }
  CKVText* Text(double x, double y) {
    auto* text = PlaceShape(new CKVText(CKVText::boxAutoSize), {Pt(x, y), Pt(x + 20, y), Pt(x + 20, y + 10), Pt(x, y + 10)});
    doc->AddShape(text, nullptr);
    return text;
  }
  // The command is posted, not sent, so the Paint that follows is what lets it run before the test
  // looks at the result.
  void Command(UINT id) {
    ::PostMessage(ViewWindow(), WM_COMMAND, id, 0);
    Paint();
  }
  // The active layer holds a scale index of its own, which is set along with the document's
  // default so that the two agree.
  void Scale(LONG units, int scaleIndex) {
    ScaleUnitsSettings settings;
    settings.unitsCode = units;
    settings.defaultScaleIndex = scaleIndex;
    settings.quiet = true;
    doc->SetScaleAndUnits(settings);
    doc->GetActiveLayer()->m_nScaleIndex = scaleIndex;
  }
  // Both pointers are cleared because the window they belong to is gone; NewDrawing has to come
  // before the next use of either.
  void CloseDrawing() {
    frame->DestroyWindow();
    frame = nullptr;
    view = nullptr;
  }
  // Index 0 is the frontmost shape, so after a paste the new shapes come first and the older ones
  // move back.
  CKVShapeArray& Shapes() { return doc->GetActiveLayer()->m_shapes; }
  int Steps() const { return static_cast<int>(view->undoItems.GetSize()); }
  // Returned by reference, so a test that changes these bytes changes what the next paste reads.
  std::vector<BYTE>& Block() { return clipboard.formats[CVellaraView::GetShapeListFormat()]; }

  MemoryClipboard clipboard;
};

TEST_F(ViewClipboardTest, CopyWritesTheShapeListAndPasteLandsTheDatumOnTheSnappedClick) {
  Scale(0, 14);
  Open(800, 600);
  CKVShape* box = Box(10, 20, 40, 50);
  view->SelectShape(box, false, false);
  Command(ID_EDIT_COPY);

  const std::vector<BYTE>& block = Block();
  ASSERT_GE(block.size(), 40u);
  const BYTE head[] = {0x1C, 0, 0, 0, 0x0E, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block.data(), head, sizeof head), 0);
  const LongPoint datum = box->GetDatum();
  // Four 32-bit fields fill bytes 8 to 23: the datum's x and y at 8 and 12, the pattern count at
  // 16 and the shape count at 20. The first shape record therefore starts at 24, and later tests
  // write to these same offsets.
  std::int32_t fields[4];
  std::memcpy(fields, block.data() + 8, sizeof fields);
  EXPECT_EQ(fields[0], datum.x.Raw());
  EXPECT_EQ(fields[1], datum.y.Raw());
  EXPECT_EQ(fields[2], 0);  // no patterns
  EXPECT_EQ(fields[3], 1);  // one shape
  // A new-class record: the tag, the schema, the name's length and the name.
  WORD tag = 0;
  std::memcpy(&tag, block.data() + 24, 2);
  EXPECT_EQ(tag, 0xFFFF);
  // The tag, the schema and the name's length take two bytes each from 24 on, so the name starts
  // at 30. It has no closing zero, which is why 12 characters are given explicitly.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 30, 12), "CKVRectangle");
  EXPECT_NE(clipboard.metafile, nullptr);

  // The paste tool's click: the copy's datum on the grid point nearest to it.
  const POINT click{237, 181};
  ASSERT_TRUE(view->Paste(false, &click));
  ASSERT_EQ(Shapes().GetSize(), 2);
  CKVShape* pasted = Shapes()[0];
  // The expected point goes through the view's own mapper and grid, so the check holds whatever
  // zoom and grid spacing the window has.
  LongPoint snapped = view->GetDocMapper().FromDevicePoint(click);
  view->SnapToGridPoint(snapped);
  EXPECT_EQ(pasted->GetDatum(), snapped);
  EXPECT_EQ(pasted->GetExtent().Width(), box->GetExtent().Width());
  EXPECT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), pasted);
  // New steps go to the end of the list, so the last one is the paste just made; 514 is its
  // action.
  EXPECT_EQ(view->undoItems[Steps() - 1]->action, 514);
}

TEST_F(ViewClipboardTest, EditPasteGoesToTheLastPaletteClickNotTheMouse) {
  Open(800, 600);
  CKVShape* a = Box(10, 10, 20, 20);
  CKVShape* b = Box(30, 40, 50, 60);
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  Command(ID_EDIT_COPY);
  // The click and the mouse are put at different places, so shapes landing by (300, 200) cannot
  // have followed the mouse to (50, 50).
  view->lastClickPoint = POINT{300, 200};
  Gesture().Move(POINT{50, 50});
  Paint();
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Shapes().GetSize(), 4);
  // Two shapes: the top-left of their extents is the reference point.
  LongRect all = Shapes()[0]->GetExtent();
  // Only the second shape's top-left corner is added, which is enough because just the left and
  // top of the result are read below.
  all.Include(LongPoint(Shapes()[1]->GetExtent().left, Shapes()[1]->GetExtent().top));
  LongPoint target = view->GetDocMapper().FromDevicePoint(POINT{300, 200});
  view->SnapToGridPoint(target);
  EXPECT_EQ(LongPoint(all.left, all.top), target);
  // Back to front as copied, in front of everything.
  EXPECT_EQ(Shapes()[0]->GetExtent().Width(), b->GetExtent().Width());
  EXPECT_EQ(Shapes()[1]->GetExtent().Width(), a->GetExtent().Width());
}

// Each case copies a 72-unit line in one drawing, closes it and pastes into a fresh drawing with
// other settings. Only the clipboard links the two, so the paste has to take the source's scale
// and units from what was copied.
TEST_F(ViewClipboardTest, PasteConvertsScalesAndUnitSystems) {
  struct Case {
    const char* name;
    LONG fromUnits;
    int fromScale;
    LONG toUnits;
    int toScale;
    UINT command;
    // 36 << 16 is half of the 72 units copied. 4660920 / 65536 is about 71.12, so the same real
    // length takes slightly fewer units in the metric drawing.
    std::int32_t length;  // raw drawing units of a 72-unit line after the paste
  } cases[] = {
      {"1:1 into 1:2 halves", 0x4404, 4, 0x4404, 5, ID_EDIT_PASTE, 36 << 16},
      {"unscaled keeps the units", 0x4404, 4, 0x4404, 5, ID_EDIT_PASTE_UNSCALED, 72 << 16},
      {"English into metric keeps the real size", 0x4404, 4, 0, 6, ID_EDIT_PASTE, 4660920},
      {"unscaled keeps the units across systems", 0x4404, 4, 0, 6, ID_EDIT_PASTE_UNSCALED, 72 << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDrawing(false);
    Scale(c.fromUnits, c.fromScale);
    Open(800, 600);
    view->SelectShape(Line(0, 0, 72, 0), false, false);
    Command(ID_EDIT_COPY);
    CloseDrawing();
    NewDrawing(false);
    Scale(c.toUnits, c.toScale);
    Open(800, 600);
    Command(c.command);
    ASSERT_EQ(Shapes().GetSize(), 1);
    CKVShape* line = Shapes()[0];
    // The difference of the two end points is compared, so where the line lands does not matter.
    EXPECT_EQ((line->GetShapePoint(1) - line->GetShapePoint(0)).x.Raw(), c.length);
  }
}

TEST_F(ViewClipboardTest, TextsBetweenScalesAreScaledOnlyWhenTheUserSaysSoAskedOnce) {
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    NewDrawing(false);
    Open(800, 600);
    CKVText* t1 = Text(10, 10);
    CKVText* t2 = Text(50, 10);
    view->SelectShape(t1, false, false);
    view->SelectShape(t2, true, false);
    // The width is read from the text and not taken as the 20 units given, since the box is of the
    // auto-size kind.
    const Fixed width = t1->GetExtent().Width();
    Command(ID_EDIT_COPY);
    // Changing the layer's scale after the copy turns the same drawing into a target of another
    // scale, so no second drawing is needed.
    doc->GetActiveLayer()->m_nScaleIndex = 5;
    // Message boxes shown earlier are forgotten, so the count below covers this paste alone: one
    // question for two texts.
    PlatformClearRecords();
    MessageBoxAnswers answers({answer});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(PlatformMessageBoxes().size(), 1u);
    ASSERT_EQ(Shapes().GetSize(), 4);
    // Yes halves the width and No keeps it. The raw value is halved as an integer, so an odd last
    // bit is dropped.
    EXPECT_EQ(Shapes()[0]->GetExtent().Width(), answer == IDYES ? Fixed::FromRaw(width.Raw() / 2) : width);
    CloseDrawing();
  }
}

TEST_F(ViewClipboardTest, GradientsAreFoundInTheTargetOrAppended) {
  Open(800, 600);
  int gradientItem = -1;
  // Entries of the table can be null, so each is tested before it is asked for its gradient; the
  // loop stops at the first one that has one.
  for (int i = 0; i < doc->GetPackedItemCount() && gradientItem < 0; ++i)
    if (doc->GetPackedItem(i) && doc->GetPackedItem(i)->GetGradient()) gradientItem = i;
  ASSERT_GE(gradientItem, 0);
  CKVShape* box = Box(10, 10, 40, 40);
  // The value of a pattern fill is an index into the document's packed items, which is why the
  // paste must find or add the item before the fill can be right.
  box->SetFillModelRaw(FillModel(FillModel::kindPattern, static_cast<DWORD>(gradientItem)));
  view->SelectShape(box, false, false);
  Command(ID_EDIT_COPY);
  const int items = doc->GetPackedItemCount(), gradients = doc->GetGradientCount();

  Command(ID_EDIT_PASTE);
  // The document still holds an equal gradient, so the pasted fill points at that item and the
  // table does not grow.
  EXPECT_EQ(doc->GetPackedItemCount(), items);
  EXPECT_EQ(Shapes()[0]->GetFillModel().value, static_cast<DWORD>(gradientItem));

  // The drawing's own gradient changed since: the copied one comes in as a new one.
  CGradientPack* own = doc->GetPackedItem(gradientItem)->GetGradient();
  // Flipping all 24 colour bits gives another colour whatever the old one was: 0x112233 becomes
  // 0xEEDDCC.
  own->m_colors[0] = own->m_colors[0] ^ 0xFFFFFF;
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(doc->GetPackedItemCount(), items + 1);
  EXPECT_EQ(doc->GetGradientCount(), gradients + 1);
  // The added item goes to the end of the table, so its index equals the former item count.
  EXPECT_EQ(Shapes()[0]->GetFillModel().value, static_cast<DWORD>(items));
}

TEST_F(ViewClipboardTest, PastedShapesAreUnlockedAndDimensionTextsStayBehind) {
  Open(800, 600);
  CKVShape* box = Box(10, 10, 40, 40);
  box->SetLocked(true);
  view->SelectShape(box, false, false);
  Command(ID_EDIT_COPY);
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Shapes().GetSize(), 2);
  EXPECT_FALSE(Shapes()[0]->IsLocked());

  auto* label = PlaceShape(new CKVDimStr(false, nullptr), {Pt(60, 60)});
  doc->AddShape(label, nullptr);
  view->SelectShape(label, false, false);
  Command(ID_EDIT_COPY);
  // Starts at -1 so that the zero below must come from the block: a selection with only a
  // dimension text still writes a block, with a shape count of 0.
  std::int32_t shapes = -1;
  std::memcpy(&shapes, Block().data() + 20, 4);
  EXPECT_EQ(shapes, 0);
}

TEST_F(ViewClipboardTest, PlainTextBecomesOneTextWithSpacesAndLineBreaks) {
  Open(800, 600);
  clipboard.PutText("a\tb\r\nc");
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Shapes().GetSize(), 1);
  auto* text = dynamic_cast<CKVText*>(Shapes()[0]);
  ASSERT_NE(text, nullptr);
  CString chars;
  // The tab becomes one space and the CR LF pair one line break, so the six characters put in come
  // out as five.
  for (int i = 0; i < text->GetStyledText().GetLength(); ++i) chars += static_cast<char>(text->GetStyledText().GetByteAt(i));
  EXPECT_EQ(chars, CString("a b\nc"));
  EXPECT_EQ(view->GetSelection().GetHead(), text);
}

TEST_F(ViewClipboardTest, NothingToPasteStillRecordsPasteAndEmptiesTheSelection) {
  Open(800, 600);
  view->SelectShape(Box(10, 10, 40, 40), false, false);
  // The Edit menu offers no Paste with nothing to paste: the clipboard emptied after it opened.
  view->Paste(false, nullptr);
  EXPECT_EQ(Shapes().GetSize(), 1);
  EXPECT_TRUE(view->GetSelection().IsEmpty());
  // The empty paste adds no shape but is still a step of its own.
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(view->undoItems[0]->action, 514);

  // A clipboard that cannot be had changes nothing at all.
  clipboard.failOpen = true;
  // The empty paste above cleared the selection, so the box is selected again to show that a
  // failed open leaves it selected.
  view->SelectShape(Shapes()[0], false, false);
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(view->GetSelection().GetCount(), 1);
}

TEST_F(ViewClipboardTest, CutWithABusyClipboardRecordsCutAndDeletesNothing) {
  Open(800, 600);
  view->SelectShape(Box(10, 10, 40, 40), false, false);
  // First the clipboard cannot be opened, then it opens but cannot be emptied. Both passes add a
  // step with action 512 and keep the shape.
  for (bool openFails : {true, false}) {
    clipboard.failOpen = openFails;
    clipboard.failEmpty = !openFails;
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Shapes().GetSize(), 1);
    EXPECT_EQ(view->undoItems[Steps() - 1]->action, 512);
  }
  // The second pass has already set failOpen back to false, so this is the only failure left to
  // switch off.
  clipboard.failEmpty = false;
  Command(ID_EDIT_CUT);
  EXPECT_EQ(Shapes().GetSize(), 0);
  EXPECT_FALSE(Block().empty());
}

TEST_F(ViewClipboardTest, ABlockThatCannotBeReadLeavesTheDrawingAsItWas) {
  Open(800, 600);
  view->SelectShape(Box(10, 10, 40, 40), false, false);
  Command(ID_EDIT_COPY);
  // A copy by value, because each case damages the clipboard's own bytes and the next has to start
  // from a whole block.
  const std::vector<BYTE> good = Block();
  // Each damage function edits the block in place, at the offsets the first test checks: 16 for
  // the pattern count, 20 for the shape count and 30 for the class name.
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
  } cases[] = {
      {"cut short in the shape", [](std::vector<BYTE>& b) { b.resize(40); }},
      {"an item index past the table", [](std::vector<BYTE>& b) {
         // The pattern count becomes 1 and a single index of 5000 is inserted behind it, which
         // moves the shape count from byte 20 to 24.
         const std::int32_t one = 1, index = 5000;
         b.insert(b.begin() + 20, reinterpret_cast<const BYTE*>(&index), reinterpret_cast<const BYTE*>(&index) + 4);
         std::memcpy(b.data() + 16, &one, 4);
       }},
      {"more shapes than bytes", [](std::vector<BYTE>& b) {
         const std::int32_t many = 0x7FFFFFFF;
         std::memcpy(b.data() + 20, &many, 4);
       }},
      {"a class that is no shape", [](std::vector<BYTE>& b) { std::memcpy(b.data() + 30, "CLinkVertex\0", 12); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block() = good;
    c.damage(Block());
    const int steps = Steps();
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Shapes().GetSize(), 1);
    // Unlike an empty clipboard, an unreadable block adds no undo step.
    EXPECT_EQ(Steps(), steps);
  }
  // The links may be missing: the shapes are kept.
  Block() = good;
  Block().resize(Block().size() - 2);
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(Shapes().GetSize(), 2);
}

}  // namespace
