// The drawing view's command-update rules: which of its commands are enabled, checked and how
// they read, and what the ribbon's attribute panes and the Edit Coordinates bar show. The
// rules read the selection through one summary per update pass, so that a pass over every
// menu item, button and pane walks the selection once however large it is.

#include <algorithm>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "document/AppOptions.h"
#include "geometry/GeometryUtils.h"
#include "document/Layer.h"
#include "document/RegisteredMessages.h"
#include "document/VellaraDoc.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ole/Clipboard.h"
#include "resources/PlatformIds.h"
#include "resources/ShapesIds.h"
#include "resources/ViewToolIds.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVText.h"
#include "shapes/MetaContext.h"
#include "render/TextParams.h"
#include "tools/CombineContexts.h"
#include "view/VellaraView.h"

using namespace layout_ids;
using namespace view_ids;

// ---- update passes and the narrow answers ----

namespace {
// Stays null until SetObjectInfoDialogs is called, so a caller of GetObjectInfoDialogs has to
// allow for null. The pointer is only stored here: setting another one overwrites it and deletes
// nothing.
IObjectInfoDialogs* g_infoDialogs = nullptr;

bool IsDimensionText(const CKVShape* shape) { return shape->IsKindOf(RUNTIME_CLASS(CKVDimStr)); }

// The palette index of a colour record (value 0x1000000 + index), -1 for a plain colour.
int PaletteIndex(DWORD value) { return (value & 0xFF000000) == 0x1000000 ? static_cast<int>(value & 0xFFFFFF) : -1; }

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The window of the control being updated, or null when the update has none, as for a plain menu
// item. The pane rules need a window to send to, so they give up on null.
HWND PaneWindow(CCmdUI* ui) { return ui->m_pOther ? ui->m_pOther->m_hWnd : nullptr; }
}  // namespace


void SetObjectInfoDialogs(IObjectInfoDialogs* dialogs) { g_infoDialogs = dialogs; }
IObjectInfoDialogs* GetObjectInfoDialogs() { return g_infoDialogs; }

// ---- the summary ----

namespace {

// What the rules ask of a shape's class, found once per class: the walk of a large selection
// meets few classes.
enum : unsigned {
  // Each trait is one bit, so a class can carry several: a class derived from both CKVDimStr and
  // CKVText would get 1 + 32 = 33.
  kDimensionText = 1,
  kAreaLabel = 2,
  kAssocDim = 4,
  kGroup = 8,
  kExactLine = 16,
  kText = 32,
};
// Looks the shape's class up in a table that lives as long as the program and gains one entry per
// class met. A run of shapes of one class is answered from `last` without searching the table. The
// tables are plain statics without a lock, so calls must come from one thread at a time.
unsigned ClassTraits(const CKVShape* shape) {
  struct Entry {
    const CRuntimeClass* type;
    unsigned traits;
  };
  static std::vector<Entry> known;
  static const Entry* last = nullptr;
  const CRuntimeClass* type = shape->GetRuntimeClass();
  if (last && last->type == type) return last->traits;
  for (const Entry& e : known)
    if (e.type == type) {
      last = &e;
      return e.traits;
    }
  unsigned traits = 0;
  if (type->IsDerivedFrom(RUNTIME_CLASS(CKVDimStr))) traits |= kDimensionText;
  if (type->IsDerivedFrom(RUNTIME_CLASS(CKVArea))) traits |= kAreaLabel;
  if (type->IsDerivedFrom(RUNTIME_CLASS(CKVAssocDim))) traits |= kAssocDim;
  if (type->IsDerivedFrom(RUNTIME_CLASS(CKVGroupShape))) traits |= kGroup;
  // Compared for equality, unlike the other traits: a class derived from CKVLineShape doesn't
  // count as an exact line.
  if (type == RUNTIME_CLASS(CKVLineShape)) traits |= kExactLine;
  if (type->IsDerivedFrom(RUNTIME_CLASS(CKVText))) traits |= kText;
  known.push_back({type, traits});
  last = nullptr;  // the vector may have moved
  return traits;
}

// The frontmost selected shape of the layer (dimension texts aside when asked): the one with
// the least key in the layer's index, whose keys ascend from the front; without index
// stamps, the first of the selection met walking the layer from the front.
CKVShape* FrontmostSelected(CLayer& layer, const CShapeList& selection, bool skipDimensionTexts) {
  // Captures skipDimensionTexts, so both ways of searching below leave out the same shapes.
  auto wanted = [&](const CKVShape* shape) { return !skipDimensionTexts || !(ClassTraits(shape) & kDimensionText); };
  CKVShape* front = nullptr;
  // The selection must not be empty, since its head is read at once; the Add and Cut rule asks
  // only with two or more shapes selected. Zero means that the shape has no index stamp.
  const std::uint16_t index = selection.GetHead()->GetIndexNumber();
  bool byKey = index != 0;
  for (POSITION pos = selection.GetHeadPosition(); pos && byKey;) {
    CKVShape* shape = selection.GetNext(pos);
    // Keys can be compared only within one index. A single shape with another stamp makes the
    // whole key search void, and whatever `front` holds by then is dropped in favour of the walk
    // of the layer.
    if (shape->GetIndexNumber() != index) byKey = false;
    else if ((!front || shape->GetIndexKey() < front->GetIndexKey()) && wanted(shape)) front = shape;
  }
  // Can be null, when dimension texts are skipped and nothing else is selected.
  if (byKey) return front;
  // The slower way: the wanted shapes go into a set, so that walking the layer costs one lookup
  // per shape instead of a search of the selection. The first hit is the frontmost, as the array
  // runs from the front.
  std::unordered_set<const CKVShape*> listed;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const CKVShape* shape = selection.GetNext(pos);
    if (wanted(shape)) listed.insert(shape);
  }
  const CKVShapeArray& shapes = layer.m_shapes;
  for (INT_PTR i = 0; i < shapes.GetSize(); ++i)
    if (listed.count(shapes[i])) return shapes[i];
  return nullptr;
}

// The shape, then the other selected shapes whose extents meet its own: the layer's index
// names those near it, so the check costs what lies around the shape, not the selection.
void SelectedMeeting(CLayer& layer, const CShapeList& selection, CKVShape* shape, CObList& meeting) {
  // Takes the shapes near the extent whether selected or not; the loop below then keeps those that
  // are in the selection too, in selection order.
  std::vector<CKVShape*> near;
  layer.FindShapesNear(shape->GetExtent(), near);
  std::unordered_set<const CKVShape*> nearSet(near.begin(), near.end());
  // The target goes in first and unconditionally, so the list is never empty and its head is the
  // shape that the others are tested against.
  meeting.AddTail(shape);
  for (POSITION pos = selection.GetHeadPosition(); pos && !nearSet.empty();) {
    CKVShape* other = selection.GetNext(pos);
    // Erasing is also the membership test: it gives 1 for a shape still in the set and 0
    // otherwise, so a shape is added once at most.
    if (other != shape && nearSet.erase(other)) meeting.AddTail(other);
  }
}


}  // namespace

namespace {

// The walk of the selection behind a summary: its flags, and which values its shapes share.
void WalkSelection(const CShapeList& selection, CLinkVertexList* links, SelectionSummary& s) {
  // Starting afresh also drops the answers that OnUpdateCommand stores in the summary as they are
  // asked for, such as canAdd and layerHasText, which belonged to the former selection.
  s = SelectionSummary();
  const CKVShape* first = nullptr;
  const PenModel* p0 = nullptr;
  const FillModel* f0 = nullptr;
  const FillModel* q0 = nullptr;
  // Flags still open: once all are found, only the common values are compared.
  bool open = true;
  s.count = static_cast<int>(selection.GetCount());
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const CKVShape* shape = selection.GetNext(pos);
    const bool locked = shape->IsLocked();
    if (!first) {
      // The first shape sets the values that the later ones are compared with. Comparing with one
      // shape is enough: if each equals the first, they all agree. The pointers refer to the
      // shape's own records, so the walk must not change any shape.
      first = shape, p0 = &shape->GetPenModel(), f0 = &shape->GetFillModel(), q0 = &shape->GetParallelAttr().fill;
      int opacity = 0;
      s.firstFlags = p0->flags;
      // -1 stands for a shape without a fill opacity. Shapes that all lack one therefore still
      // agree, and one with opacity 0 differs from one that has none.
      s.fillOpacity = shape->GetFillOpacity(opacity) ? opacity : -1;
      s.parallelOpacity = q0->opacity;
      s.penOpacity = p0->opacity;
    } else {
      // Each record is asked for only while a value that it decides may still be common.
      if (s.samePen || s.samePenOpacity || s.sameWidth || s.sameDash || s.sameEndMarks || s.sameBorder || s.sameRoundEnds) {
        const PenModel& pen = shape->GetPenModel();
        // The pen's colour and its opacity are compared apart: two red pens with opacities 255 and
        // 128 keep samePen true and make samePenOpacity false.
        if (s.samePen && (pen.kind != p0->kind || pen.color != p0->color)) s.samePen = false;
        if (s.samePenOpacity && pen.opacity != s.penOpacity) s.samePenOpacity = false;
        if (s.sameWidth && pen.width != p0->width) s.sameWidth = false;
        if (s.sameDash && pen.GetDashStyle() != p0->GetDashStyle()) s.sameDash = false;
        if (s.sameEndMarks && pen.endMarks != p0->endMarks) s.sameEndMarks = false;
        if (s.sameBorder && pen.GetBorderPosition() != p0->GetBorderPosition()) s.sameBorder = false;
        if (s.sameRoundEnds && pen.IsRoundEnds() != p0->IsRoundEnds()) s.sameRoundEnds = false;
      }
      if (s.sameFill) {
        const FillModel& fill = shape->GetFillModel();
        if (fill.kind != f0->kind || fill.value != f0->value) s.sameFill = false;
      }
      if (s.sameParallel || s.sameParallelOpacity) {
        const FillModel& parallel = shape->GetParallelAttr().fill;
        if (s.sameParallel && (parallel.kind != q0->kind || parallel.value != q0->value)) s.sameParallel = false;
        if (s.sameParallelOpacity && parallel.opacity != s.parallelOpacity) s.sameParallelOpacity = false;
      }
      if (s.sameFillOpacity) {
        int opacity = 0;
        if ((shape->GetFillOpacity(opacity) ? opacity : -1) != s.fillOpacity) s.sameFillOpacity = false;
      }
    }
    // The flags below cost several calls per shape, so once they are settled the walk does only
    // the comparisons above, and it ends when those are settled as well.
    if (!open) {
      // Every flag is known: once the common values all differ, nothing more is to be learnt.
      if (!(s.sameFill || s.sameParallel || s.samePen || s.sameFillOpacity || s.sameParallelOpacity || s.samePenOpacity ||
            s.sameWidth || s.sameDash || s.sameEndMarks || s.sameBorder || s.sameRoundEnds))
        break;
      continue;
    }
    const unsigned traits = ClassTraits(shape);
    const bool dimText = (traits & kDimensionText) != 0;
    const bool area = (traits & kAreaLabel) != 0;
    const bool hasArea = shape->HasAreaLabel();
    // A locked shape adds nothing to the flags of the else branch, so commands ruled by them need
    // at least one unlocked shape. The flags after the branch count locked shapes too.
    if (locked) {
      s.anyLocked = true;
    } else {
      s.anyUnlocked = true;
      if (!area) s.anyMovable = true;
      if (!s.anyCanSmooth && shape->CanSmooth()) s.anyCanSmooth = true;
      if (!s.anyIsSmoothed && shape->IsSmoothed()) s.anyIsSmoothed = true;
      // Ungrouping applies to a group and also to a shape with an area label, unless the shape is
      // itself such a label.
      if (!s.anyUngroupable && ((traits & kGroup) || (!area && hasArea))) s.anyUngroupable = true;
      // A shape that has an area label doesn't count as breakable, whatever CanBreak says.
      if (!s.anyCanBreak && !hasArea && shape->CanBreak()) s.anyCanBreak = true;
      if (!s.anyCaseText && shape->UsesTextParams(0x10)) s.anyCaseText = true;
      for (int k = 0; k < 3; ++k)
        if (s.textUsers[k] < 2 && shape->UsesTextParams(static_cast<BYTE>(2 << k))) {
          ++s.textUsers[k];
          // Holds the latest user found, so it may be read only while textUsers[k] is 1. It points
          // into the selection and is good only as long as the summary's stamp holds.
          s.textUser[k] = shape;
        }
      if (s.distributable < 2 && !dimText) {
        CKVShape* other = nullptr;
        // An associative dimension for which FindLinks finds a link isn't counted. Without a link
        // list the search is skipped and the dimension counts like other shapes. Two are enough,
        // as distributing is offered from two on.
        if (!((traits & kAssocDim) && links && const_cast<CKVShape*>(shape)->FindLinks(links, -1, other))) ++s.distributable;
      }
    }
    if (!area) s.anyNotAreaLabel = true;
    if (hasArea) s.anyHasArea = true;
    if (!s.anyCanShowArea && !hasArea && shape->CanHaveArea()) s.anyCanShowArea = true;
    if (traits & kExactLine) s.anyExactLine = true;
    if (!s.anyParallel && shape->IsParallel()) s.anyParallel = true;
    // Two of each text use decide the text rules; past that nothing more is learnt.
    open = !(s.anyLocked && s.anyMovable && s.anyCanSmooth && s.anyIsSmoothed && s.anyUngroupable && s.anyCanBreak &&
             s.anyCaseText && s.textUsers[0] == 2 && s.textUsers[1] == 2 && s.textUsers[2] == 2 && s.distributable == 2 &&
             s.anyNotAreaLabel && s.anyHasArea && s.anyCanShowArea && s.anyExactLine && s.anyParallel);
  }
  // The count is tested first because `first` is null for an empty selection and ClassTraits reads
  // through it.
  s.singleGroup = s.count == 1 && (ClassTraits(first) & kGroup) != 0;
}

}  // namespace

// Gives the summary that the rules read, walking the selection only when the stamp of what it
// depends on has changed. The reference is to the view's own member: a later call may rewrite it,
// so don't keep it beyond the current update.
const SelectionSummary& CVellaraView::GetSelectionSummary() {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  SelectionSummaryStamp stamp;
  stamp.valid = true;
  // Any change that can alter a flag has to show up in one of these fields, or the rules go on
  // with old answers. A new flag that depends on something else needs its own field here.
  stamp.selection = selection.GetRevision();
  stamp.document = doc->GetChangeCount();
  stamp.view = viewChanges;
  stamp.layer = layer;
  // With no active layer the count is -1, which differs from the 0 of an empty layer.
  stamp.layerShapes = layer ? layer->m_shapes.GetSize() : -1;
  SelectionSummary& s = selectionSummary;
  if (!(stamp == selectionSummaryStamp)) {
    WalkSelection(selection, GetActiveLinkVertexList(), s);
    selectionSummaryStamp = stamp;
  }
  // The common values: the last shape's when all agree, else the document's defaults.
  const CKVShape* last = s.count ? selection.GetTail() : nullptr;
  // These run on each call, outside the stamp test, so a changed default shows without another
  // walk. The tail can stand for the whole selection because the flag says that all shapes agree.
  s.fill = s.count && s.sameFill ? last->GetFillModel() : doc->m_defaultFill;
  s.parallelFill = s.count && s.sameParallel ? last->GetParallelAttr().fill : doc->m_defaultParallelAttr.fill;
  s.pen = s.count && s.samePen ? last->GetPenModel() : doc->m_defaultPen;
  // An empty selection had no first shape to set the opacities, so the defaults are what the
  // opacity panes show.
  if (!s.count) {
    s.fillOpacity = doc->m_defaultFill.opacity;
    s.parallelOpacity = doc->m_defaultParallelAttr.fill.opacity;
    s.penOpacity = doc->m_defaultPen.opacity;
  }
  return s;
}

// ---- what the panes were sent ----

namespace {
// The last view that sent the panes anything: what another view remembers of them is stale.
const CVellaraView* g_lastPaneSender = nullptr;
}  // namespace

// Tells whether the pane was last sent this very key with this message. When it returns false it
// has already noted the new key, so the caller must go on to send it, or call ForgetPaneSent if
// the pane didn't take it.
bool CVellaraView::PaneHolds(HWND pane, UINT message, std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  // The panes are shared between views. Once another view has sent something, this view's notes no
  // longer tell what the panes show, so they are dropped and everything is sent again.
  if (g_lastPaneSender != this) {
    paneSent.clear();
    g_lastPaneSender = this;
  }
  const std::uint64_t key[4] = {a, b, c, d};
  for (PaneSent& sent : paneSent) {
    // There is one note per pair of pane and message, so a pane that takes two kinds of message
    // has each tracked apart.
    if (sent.pane != pane || sent.message != message) continue;
    if (std::equal(key, key + 4, sent.key)) return true;
    // Overwrites the former key: going from A to B and back to A sends three times, as it must,
    // since the pane shows only the last one.
    std::copy(key, key + 4, sent.key);
    return false;
  }
  PaneSent sent;
  sent.pane = pane;
  sent.message = message;
  std::copy(key, key + 4, sent.key);
  paneSent.push_back(sent);
  return false;
}

// Removes the pane's notes for all messages, so the next PaneHolds for it returns false whatever
// the key.
void CVellaraView::ForgetPaneSent(HWND pane) {
  paneSent.erase(std::remove_if(paneSent.begin(), paneSent.end(), [pane](const PaneSent& sent) { return sent.pane == pane; }),
                 paneSent.end());
}

// ---- the rules ----

namespace {

// What the rules ask repeatedly, worked out once per call of OnUpdateCommand. It refers to the
// summary instead of copying it, and lives no longer than that call.
struct RuleContext {
  CVellaraDoc* doc;
  const SelectionSummary& s;
  bool datum;       // the datum tool is chosen
  bool armed;       // a command tool is armed
  bool candidates;  // the fillet's candidates show
  // Some unlocked shape that isn't an area label is selected, and command tool 41156 isn't armed.
  bool movable;
  bool editing;
};

// The pen a pen rule reads: the default one (nothing selected) or the single selected shape's.
const PenModel* SinglePen(CVellaraView& view, const RuleContext& c) {
  // With several shapes selected the result is null even when their pens agree, so the dash and
  // width choices then show no check.
  if (c.s.count == 0) return &c.doc->m_defaultPen;
  if (c.s.count == 1) return &view.GetSelection().GetHead()->GetPenModel();
  return nullptr;
}

// The keys of what a sample shows: its record, its size, and its document with the record's
// own bitmap.
std::uint64_t SampleKey(BYTE kind, DWORD value, LONG opacity) {
  // Packs kind into bits 0 to 7, opacity into 8 to 23 and value into 32 to 63, so different
  // records get different keys. Kind 1, value 0x1000005 and opacity 255 give 0x010000050000FF01.
  return static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(static_cast<std::uint16_t>(opacity)) << 8 |
         static_cast<std::uint64_t>(value) << 32;
}
std::uint64_t SizeKey(CSize size) {
  // Width in the upper half, height in the lower: 40 by 20 gives 0x0000002800000014. Going through
  // 32 unsigned bits keeps a negative height from spreading its sign over the width.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.cx)) << 32 | static_cast<std::uint32_t>(size.cy);
}
std::uint64_t DocumentKey(const CVellaraDoc* doc, HBITMAP own) {
  // Mixes the two handles into one number; a record without its own bitmap passes null and leaves
  // the document alone to decide.
  return reinterpret_cast<std::uintptr_t>(doc) * 31 + reinterpret_cast<std::uintptr_t>(own);
}

// Checked when the record is a palette colour at the index.
bool IsPaletteColour(BYTE kind, DWORD value, int index) { return kind == 1 && PaletteIndex(value) == index; }

}  // namespace

// Called for one command at a time. It tries the id ranges first, then the single commands, then
// the text and border choices, and last the panes, which are sent messages instead of being
// enabled. Each rule returns as soon as it has answered, so an id must be caught before a later
// range could claim it. An id that no rule knows leaves the item as it was.
void CVellaraView::OnUpdateCommand(CCmdUI* ui) {
  CVellaraDoc* doc = GetDocument();
  const UINT id = ui->m_nID;
  const SelectionSummary& s = GetSelectionSummary();
  const RuleContext c{doc, s, paletteTool == ID_TOOL_DATUM, commandTool != 0, commandTool == 41156,
                      commandTool != 41156 && s.anyMovable, editingText};
  CLayer* layer = doc->GetActiveLayer();
  // False without an active layer, so the rules that use it needn't test the layer again.
  const bool layerHasShapes = layer && layer->GetShapeCount(false) > 0;
  auto single = [&]() -> CKVShape* { return s.count == 1 ? selection.GetHead() : nullptr; };

  // Colour and pattern choices.
  struct ChoiceRange {
    UINT first, last;
    int what;  // 0 fill, 1 parallel fill, 2 pen
    bool colour;
  };
  static constexpr ChoiceRange kChoices[] = {
      {ID_FILL_COLOUR_FIRST, ID_FILL_COLOUR_LAST, 0, true},      {ID_PARALLEL_COLOUR_FIRST, ID_PARALLEL_COLOUR_LAST, 1, true},
      {ID_PEN_COLOUR_FIRST, ID_PEN_COLOUR_LAST, 2, true},        {ID_FILL_PATTERN_FIRST, ID_FILL_PATTERN_LAST, 0, false},
      {ID_PARALLEL_PATTERN_FIRST, ID_PARALLEL_PATTERN_LAST, 1, false}, {ID_PEN_PATTERN_FIRST, ID_PEN_PATTERN_LAST, 2, false},
  };
  for (const ChoiceRange& range : kChoices) {
    if (id < range.first || id > range.last) continue;
    // The first id of a range gives -1 and the next one 0, so ID_FILL_COLOUR_FIRST + 4 stands for
    // palette entry 3.
    const int index = static_cast<int>(id - range.first) - 1;
    if (range.colour) {
      CPalette* palette = doc->GetPalette();
      // Index -1 passes even when there is no palette, so the first choice stays enabled; the
      // others need an entry of their own.
      ui->Enable(index < (palette ? palette->GetEntryCount() : 0));
    } else {
      ui->Enable(TRUE);
    }
    BYTE kind = 0;
    DWORD value = 0;
    bool known = true;
    CKVShape* one = single();
    if (s.count > 1) {
      // With several shapes selected nothing is checked, even if they agree.
      known = false;
    } else if (range.what == 2) {
      const PenModel& pen = one ? one->GetPenModel() : doc->m_defaultPen;
      kind = pen.kind, value = pen.color;
    } else if (range.what == 1) {
      // A shape that isn't parallel has no parallel fill to show, so no choice is checked for it.
      if (one && !one->IsParallel()) known = false;
      const FillModel& fill = one ? one->GetParallelAttr().fill : doc->m_defaultParallelAttr.fill;
      kind = fill.kind, value = fill.value;
    } else {
      const FillModel& fill = one ? one->GetFillModel() : doc->m_defaultFill;
      kind = fill.kind, value = fill.value;
    }
    bool checked = false;
    if (known) {
      // PaletteIndex gives -1 for a plain colour, so a plain colour checks the range's first
      // choice. A palette colour checks its own: value 0x1000003 matches index 3.
      if (range.colour) checked = IsPaletteColour(kind, value, index);
      else checked = kind == 2 && static_cast<int>(range.what == 2 ? (value & 0xFF) : value) == index;
    }
    ui->SetCheck(checked ? 1 : 0);
    return;
  }

  if (id >= ID_TOOL_FIRST && id <= ID_TOOL_LAST) {
    if (id == ID_TOOL_FREE_ROTATE) {
      // This rule also acts: when nothing can be rotated any more, it puts the arrow tool back. It
      // has to come before SetRadio below, which reads paletteTool again and so shows the new
      // tool.
      if (!c.movable && paletteTool == static_cast<int>(ID_TOOL_FREE_ROTATE)) ReturnToArrowTool();
      ui->Enable(c.movable && !c.datum);
    } else {
      ui->Enable(TRUE);
    }
    // Button 41050 also reads as pressed while tool 41170 is chosen.
    ui->SetRadio(static_cast<int>(id) == paletteTool || (id == 41050 && paletteTool == 41170));
    return;
  }
  if (id >= layout_ids::ID_DASH_STYLE_FIRST && id <= layout_ids::ID_DASH_STYLE_LAST) {
    const PenModel* pen = SinglePen(*this, c);
    ui->Enable(TRUE);
    ui->SetCheck(pen && pen->GetDashStyle() == static_cast<int>(id - layout_ids::ID_DASH_STYLE_FIRST));
    return;
  }
  if (id >= layout_ids::ID_LINE_WIDTH_FIRST && id <= layout_ids::ID_LINE_WIDTH_LAST) {
    const PenModel* pen = SinglePen(*this, c);
    ui->Enable(TRUE);
    // The command's place in its range picks the width code, so kLineWidthCodes must keep the
    // order of the ids and cover the whole range.
    ui->SetCheck(pen && pen->width == kLineWidthCodes[id - layout_ids::ID_LINE_WIDTH_FIRST]);
    return;
  }
  if (id >= ID_GRID_CHOICE_FIRST && id <= ID_GRID_CHOICE_LAST) {
    ui->Enable(TRUE);
    ui->SetCheck(layer && layer->m_nGridIndex == static_cast<LONG>(id - ID_GRID_CHOICE_FIRST));
    return;
  }
  if (id >= layout_ids::ID_SHOW_SIZE_FIRST && id <= layout_ids::ID_SHOW_SIZE_LAST) {
    ui->SetText(showSizeTexts[id - layout_ids::ID_SHOW_SIZE_FIRST]);
    return;
  }
  if ((id >= ID_ALIGN_LEFT && id <= ID_ALIGN_HORIZONTAL_CENTRES)) {
    ui->Enable(!c.datum && c.movable);
    return;
  }
  if (id >= ID_DISTRIBUTE_FIRST && id <= ID_DISTRIBUTE_LAST) {
    ui->Enable(s.distributable > 1);
    return;
  }

  switch (id) {
    case ID_EDIT_UNDO: {
      CString text;
      if (c.editing) {
        // While text is edited, undo belongs to the editor: it names its own action by a text id,
        // and zero means that it has nothing to undo.
        const UINT undoText = inplaceEdit.GetUndoTextId();
        ui->Enable(undoText != 0);
        text = LoadText(undoText ? undoText : 503);
      } else {
        // undoPosition counts the items that can be undone, so the next one is just before it: at
        // position 3, undo takes undoItems[2] and redo reads undoItems[3]. The bounds are tested
        // before the array is read.
        const bool any = undoPosition >= 1 && undoPosition <= undoItems.GetSize();
        const int action = any ? undoItems[undoPosition - 1]->action : 0;
        ui->Enable(any && action >= 1 && !c.candidates);
        if (!any || c.candidates) text = LoadText(503);
        else if (action == 504) text = LoadText(504);
        else text = LoadText(501) + LoadText(static_cast<UINT>(action));
      }
      ui->SetText(text + "\tCtrl+Z");
      return;
    }
    case ID_EDIT_REDO: {
      // Redo needs two items from undoPosition on: of 5 items, position 3 offers undoItems[3] and
      // position 4 offers nothing.
      const bool any = !c.editing && !c.candidates && undoPosition < undoItems.GetSize() - 1;
      const int action = any ? undoItems[undoPosition]->action : 0;
      ui->Enable(any && action >= 1);
      CString text = "Redo";
      if (any && action >= 1) text = action == 504 ? LoadText(504) : LoadText(502) + LoadText(static_cast<UINT>(action));
      ui->SetText(text + "\tCtrl+Shift+Z");
      return;
    }
    case ID_EDIT_CLEAR:
    // While text is edited, these act on the selected characters, so the selection of shapes
    // doesn't matter.
    case ID_EDIT_CUT: ui->Enable(c.editing ? inplaceEdit.HasSelection() : !c.datum && c.movable); return;
    case ID_EDIT_COPY:
      if (c.editing) {
        ui->Enable(inplaceEdit.HasSelection());
        return;
      }
      // Outside text editing, copying follows the same rule as the commands below. An area label
      // alone doesn't enable them, while a locked shape does.
      [[fallthrough]];
    case ID_EDIT_COPY_ATTRIBUTES:
    case ID_EDIT_DUPLICATE:
    case ID_EDIT_LINEAR_DUPLICATE:
    case ID_EDIT_CIRCULAR_DUPLICATE:
    case ID_EDIT_SELECT_NONE:
    case ID_TOOL_UNLINK_ALL: ui->Enable(!c.datum && !c.armed && s.anyNotAreaLabel); return;
    case ID_EDIT_PASTE:
    case ID_EDIT_REPEATED_PASTE:
      if (c.editing) {
        ui->Enable(inplaceEdit.CanPaste());
      } else {
        // An armed command tool holds back only the drawing's own format; a bitmap, text or
        // metafile on the clipboard enables pasting either way.
        ui->Enable((!c.armed && ::IsClipboardFormatAvailable(GetShapeListFormat())) || ::IsClipboardFormatAvailable(CF_DIB) ||
                   ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_ENHMETAFILE));
      }
      return;
    case ID_EDIT_PASTE_UNSCALED:
      ui->Enable(!c.editing && !c.armed &&
                 (::IsClipboardFormatAvailable(GetShapeListFormat()) || ::IsClipboardFormatAvailable(CF_DIB)));
      return;
    case ID_EDIT_SMOOTH: ui->Enable(s.anyCanSmooth); return;
    case ID_EDIT_UNSMOOTH: ui->Enable(s.anyIsSmoothed); return;
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_SELECT_SPECIAL:
    case ID_TOOL_LINK:
    case ID_TOOL_UNLINK: ui->Enable(!c.datum && layerHasShapes); return;
    case ID_ARRANGE_BRING_TO_FRONT:
    case ID_ARRANGE_SEND_TO_BACK:
    case ID_ARRANGE_MOVE_FORWARD:
    case ID_ARRANGE_MOVE_BACK:
    case ID_ARRANGE_ROTATE:
    case ID_ARRANGE_ROTATE_TO_ZERO:
    case ID_ARRANGE_ROTATE_OPTIONS:
    case ID_ARRANGE_FLIP_HORIZONTAL:
    case ID_ARRANGE_FLIP_VERTICAL:
    case ID_ARRANGE_ALIGNMENT_OPTIONS:
    case ID_TOOL_ROTATE_90:
    case ID_EDIT_APPLY_ATTRIBUTES:
    case ID_EDIT_MOVE:
    case ID_EDIT_EXPAND:
    case ID_EDIT_CONTRACT:
    case layout_ids::ID_EDIT_OBJECT_INFO: ui->Enable(!c.datum && c.movable); return;
    // Grouping is refused for a lone group, which would only be wrapped once more; a single shape
    // of another kind passes this test.
    case ID_ARRANGE_GROUP: ui->Enable(!s.singleGroup && c.movable && !c.datum && !c.armed); return;
    case ID_ARRANGE_UNGROUP: ui->Enable(!c.datum && !c.armed && s.anyUngroupable); return;
    case ID_ARRANGE_LOCK: ui->Enable(!c.datum && !c.armed && s.anyUnlocked); return;
    case ID_ARRANGE_UNLOCK: ui->Enable(!c.datum && !c.armed && s.anyLocked); return;
    case ID_ARRANGE_ALIGN_AGAIN: ui->Enable(GetAlignmentState().mode != 0 && c.movable); return;
    case ID_ARRANGE_DISTRIBUTE_ON_LINE: ui->Enable(s.distributable > 1); return;
    case 40800:
    case layout_ids::ID_SET_SCALE_UNITS: ui->Enable(!c.datum); return;
    case layout_ids::ID_POSITION_DRAWING: {
      // The drawing's extent is empty exactly when no layer holds a shape.
      bool any = false;
      for (INT_PTR i = 0; i < doc->m_layers.GetSize() && !any; ++i) any = doc->m_layers[i]->GetShapeCount(false) > 0;
      ui->Enable(any);
      return;
    }
    case ID_HIDE_TEXT:
      ui->Enable(TRUE);
      ui->SetCheck(doc->m_bHideText ? 1 : 0);
      return;
    case ID_SELECT_ALL_TEXT: {
      if (doc->m_bHideText || c.editing || !layer) {
        ui->Enable(FALSE);
        return;
      }
      // Looked for only when this command is asked about, and kept in the summary, since it may
      // walk the whole layer. A negative value means not looked for yet. The stamp covers the
      // document's change count and the layer, so a change there brings a new search.
      if (selectionSummary.layerHasText < 0) {
        const CKVShapeArray& shapes = layer->m_shapes;
        bool anyText = false;
        for (INT_PTR i = 0; i < shapes.GetSize() && !anyText; ++i) anyText = (ClassTraits(shapes[i]) & kText) != 0;
        selectionSummary.layerHasText = anyText ? 1 : 0;
      }
      ui->Enable(selectionSummary.layerHasText == 1);
      return;
    }
    case ID_TEXT_UPPERCASE:
    case ID_TEXT_UPPERCASE + 1:
    case ID_TEXT_TITLE_CASE: ui->Enable(!doc->m_bHideText && (c.editing || s.anyCaseText)); return;
    case ID_HIDE_FILLS:
      ui->Enable(TRUE);
      ui->SetCheck(doc->m_bHideFills ? 1 : 0);
      return;
    case ID_TOOL_OPTIONS:
      ui->Enable((paletteTool >= 41019 && paletteTool <= 41022) || (paletteTool >= 41042 && paletteTool <= 41048) ||
                 paletteTool == 41102);
      return;
    case ID_BLADE_ENDS:
    case ID_ROUND_ENDS: {
      // The default pen is shown unless the selection has one answer: a single shape, or several
      // whose ends agree. In the latter case the head speaks for all.
      const PenModel* pen = &doc->m_defaultPen;
      if (s.count == 1) pen = &selection.GetHead()->GetPenModel();
      else if (s.count > 1 && s.sameRoundEnds) pen = &selection.GetHead()->GetPenModel();
      ui->Enable(TRUE);
      // The two commands are opposites: comparing the id test with the pen's state checks exactly
      // one of them.
      ui->SetCheck((id == ID_ROUND_ENDS) == pen->IsRoundEnds() ? 1 : 0);
      return;
    }
    case layout_ids::ID_SHOW_RULERS:
    case layout_ids::ID_SNAP_TO_OBJECT:
    case layout_ids::ID_HIDE_GRID_LINES:
    case layout_ids::ID_HIDE_PAGE_BREAKS: {
      const bool flag = id == layout_ids::ID_SHOW_RULERS     ? doc->m_bShowRulers
                        : id == layout_ids::ID_SNAP_TO_OBJECT ? doc->m_bSnapToObject
                        : id == layout_ids::ID_HIDE_GRID_LINES ? doc->m_bHideGridLines
                                                              : doc->m_bHidePageBreaks;
      ui->Enable(TRUE);
      ui->SetCheck(flag ? 1 : 0);
      return;
    }
    case layout_ids::ID_SCALE_RULERS:
    case layout_ids::ID_STANDARD_RULERS:
      ui->Enable(TRUE);
      ui->SetRadio((id == layout_ids::ID_STANDARD_RULERS) == doc->m_bStandardRulers);
      return;
    case layout_ids::ID_SHOW_CURSOR_POSITION:
      ui->Enable(TRUE);
      ui->SetCheck(GetAppOptions().GetShowCursorPosition() ? 1 : 0);
      return;
    case layout_ids::ID_SHOW_AREA: ui->Enable(s.anyCanShowArea); return;
    case layout_ids::ID_HIDE_AREA: ui->Enable(s.anyHasArea); return;
    case layout_ids::ID_TOGGLE_AREA: ui->Enable(s.anyCanShowArea || s.anyHasArea); return;
    // Attach's chain is found here, and the command then makes it.
    case 41150:
      // CanAttach is asked once per summary, on the same context from which OnAttach later takes
      // the chain. OnAttach drops the summary, so the question is asked again afterwards and a
      // used chain isn't relied on.
      if (selectionSummary.canAttach < 0) selectionSummary.canAttach = attachContext->CanAttach(selection) ? 1 : 0;
      ui->Enable(selectionSummary.canAttach == 1);
      return;
    case ID_TOOL_BREAK: ui->Enable(s.anyCanBreak); return;
    case 41152:
    case 41153: {
      // Add's target is the frontmost selected shape (dimension texts aside) of the active
      // layer, and only the selected shapes whose extents meet it can be added to it; the
      // frontmost selected shape cuts the selected shapes that its extent meets.
      const bool add = id == 41152;
      // A reference into the stored summary, so the answer set below lasts until the next walk.
      // Add and Cut have separate answers because Add skips dimension texts and Cut doesn't.
      signed char& answer = add ? selectionSummary.canAdd : selectionSummary.canCut;
      if (answer < 0) {
        bool can = false;
        // The count is tested before FrontmostSelected, which reads the selection's head.
        if (layer && s.count >= 2) {
          if (CKVShape* front = FrontmostSelected(*layer, selection, add)) {
            CObList meeting;
            SelectedMeeting(*layer, selection, front, meeting);
            can = add ? CAddContext::CanAdd(front, meeting) : CSubContext::CanCut(front, meeting);
          }
        }
        answer = can ? 1 : 0;
      }
      ui->Enable(answer == 1);
      return;
    }
    case 41154: ui->Enable(s.anyExactLine); return;
    default: break;
  }

  // Text parameters.
  if ((id >= ID_TEXT_JUSTIFY_LEFT && id <= ID_TEXT_JUSTIFY_RIGHT) || (id >= ID_TEXT_SINGLE_SPACE && id <= ID_TEXT_DOUBLE_SPACE) ||
      (id >= ID_TEXT_ALIGN_TOP && id <= ID_TEXT_ALIGN_BOTTOM)) {
    // As GetCurrentTextParams: the editor's, else the one text-using shape's, else the defaults.
    const int k = id <= ID_TEXT_JUSTIFY_RIGHT ? 0 : id >= ID_TEXT_ALIGN_TOP ? 1 : 2;
    // The ids of the three ranges must ascend as justification, spacing, alignment, because k is
    // told by comparing with the range ends only. Its values match the bits 2 << k that
    // WalkSelection counted.
    TextParams params = doc->m_defaultTextParams;
    if (c.editing) inplaceEdit.GetStyleAtSelection(params);
    else if (s.textUsers[k] == 1) params = s.textUser[k]->GetTextParams();
    const int value = k == 0 ? params.horzJust : k == 1 ? params.vertJust : params.spacing;
    const UINT first = k == 0 ? ID_TEXT_JUSTIFY_LEFT : k == 1 ? ID_TEXT_ALIGN_TOP : ID_TEXT_SINGLE_SPACE;
    // The vertical alignment choices are turned off while text is being edited; justification and
    // spacing stay on.
    ui->Enable(id < ID_TEXT_ALIGN_TOP || !c.editing);
    ui->SetCheck(static_cast<int>(id - first) == value ? 1 : 0);
    return;
  }
  // Border position.
  if (id >= ID_LINE_INSIDE && id <= ID_LINE_OUTSIDE) {
    int position = doc->m_defaultPen.GetBorderPosition();
    bool known = true;
    if (CKVShape* one = single()) {
      // A group shows no border choice as checked, since the pen of the group itself isn't taken
      // as an answer for its members.
      if (dynamic_cast<CKVGroupShape*>(one)) known = false;
      else position = one->GetPenModel().GetBorderPosition();
    } else if (s.count > 1 && s.sameBorder) {
      position = selection.GetHead()->GetPenModel().GetBorderPosition();
    }
    ui->Enable(TRUE);
    ui->SetCheck(known && static_cast<int>(id - ID_LINE_INSIDE) == position ? 1 : 0);
    return;
  }

  // The attribute panes.
  HWND pane = PaneWindow(ui);
  if (id == layout_ids::ID_FILL_PANE || id == ID_FILL_BOTH_MENU || id == layout_ids::ID_PARALLEL_PANE || id == ID_PARALLEL_BOTH_MENU) {
    const bool parallel = id == layout_ids::ID_PARALLEL_PANE || id == ID_PARALLEL_BOTH_MENU;
    // The fill command can be updated without a window of its own; the attribute settings pane is
    // then looked up, so its sample still follows the selection.
    if (!pane && !parallel) pane = FindAttributeSettingsPane();
    if (!pane) return;
    const FillModel& fill = parallel ? s.parallelFill : s.fill;
    if (fill.kind == FillModel::kindNone) {
      // For no fill the message goes out with 0 and no bitmap. The key 0 differs from the key of a
      // visible record, whose kind isn't 0.
      if (!PaneHolds(pane, UM_ATTRIBSETTINGS_UPDATE, 0)) ::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, 0, 0);
      return;
    }
    CRect rect;
    // The fill pane may name a smaller area for its sample. If it answers 0, or for the parallel
    // pane, which isn't asked, the whole client area is used.
    if (parallel || !::SendMessage(pane, UM_ATTRIBSETTINGS_INFO, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect))))
      ::GetClientRect(pane, &rect);
    // Tested before the preview is made, so an unchanged sample costs no bitmap. The change count
    // is part of the key because a sample can change with the document, through its palette for
    // one, while the record stays the same.
    if (PaneHolds(pane, UM_ATTRIBSETTINGS_UPDATE, SampleKey(fill.kind, fill.value, fill.opacity), SizeKey(rect.Size()),
                  doc->GetChangeCount(), DocumentKey(doc, fill.bitmap.get())))
      return;
    ::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, 1, reinterpret_cast<LPARAM>(MakeFillPreview(fill, rect.Size())));
    return;
  }
  if (!pane) return;
  if (id == layout_ids::ID_PEN_PANE || id == ID_PEN_BOTH_MENU) {
    const PenModel& pen = s.pen;
    if (pen.kind == 0) {
      if (!PaneHolds(pane, UM_ATTRIBSETTINGS_UPDATE, 0)) ::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, 0, 0);
      return;
    }
    CRect rect;
    ::GetClientRect(pane, &rect);
    // The opacity is fixed at 255, both here and in the sample, so changing the pen's opacity
    // alone doesn't redraw the pen pane.
    if (PaneHolds(pane, UM_ATTRIBSETTINGS_UPDATE, SampleKey(pen.kind, pen.color, 255), SizeKey(rect.Size()), doc->GetChangeCount(),
                  DocumentKey(doc, pen.bitmap.get())))
      return;
    // MakeFillPreview takes a fill, so the pen is shown as a fill of the same colour or pattern.
    FillModel sample(pen.kind == PenModel::kindColor ? FillModel::kindColor : FillModel::kindPattern, pen.color, 255);
    if (pen.kind == PenModel::kindBitmap) {
      // A pattern brush of the pen's own bitmap.
      sample = FillModel(FillModel::kindBitmap, 0);
      sample.bitmap = pen.bitmap;
    }
    HBITMAP bitmap = MakeFillPreview(sample, rect.Size());
    ::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, pen.kind == PenModel::kindColor ? 1 : 2, reinterpret_cast<LPARAM>(bitmap));
    return;
  }
  switch (id) {
    case ID_FILL_OPACITY:
    case ID_PARALLEL_OPACITY:
    case ID_PEN_OPACITY: {
      // -1 stands for no value to show: the shapes differ, or their common record is of kind 0.
      LONG value = -1;
      if (id == ID_FILL_OPACITY) value = s.sameFillOpacity && s.fill.kind != 0 ? s.fillOpacity : -1;
      else if (id == ID_PARALLEL_OPACITY) value = s.sameParallelOpacity && s.parallelFill.kind != 0 ? s.parallelOpacity : -1;
      else value = s.samePenOpacity && s.pen.kind != 0 ? s.penOpacity : -1;
      // Going through 32 bits turns -1 into 0xFFFFFFFF, which no opacity from 0 to 255 can equal.
      if (PaneHolds(pane, UM_ATTRIBSETTINGS_UPDATE, static_cast<std::uint32_t>(value))) return;
      // A pane that kept its text (no focus in the program) is sent it again next time.
      if (!::SendMessage(pane, UM_ATTRIBSETTINGS_UPDATE, static_cast<WPARAM>(value), 0)) ForgetPaneSent(pane);
      return;
    }
    case ID_LINE_WIDTH_MENU: {
      const PenModel& pen = s.count && s.sameWidth ? selection.GetTail()->GetPenModel() : doc->m_defaultPen;
      // Tells the pane that there is no line to draw; the width is still sent along and is part of
      // the key, so either change reaches the pane.
      const WPARAM none = pen.kind == 0 || pen.color == 0xFFFFFFFF ? 1 : 0;
      if (!PaneHolds(pane, UM_LINEWIDTH_UPDATE, none, pen.width)) ::SendMessage(pane, UM_LINEWIDTH_UPDATE, none, pen.width);
      return;
    }
    case ID_LINE_STYLE_MENU: {
      const int dash = s.count && s.sameDash ? selection.GetHead()->GetPenModel().GetDashStyle() : doc->m_defaultPen.GetDashStyle();
      // The change count and document are in the key because the sample is drawn from the
      // document's dash table, where the same style number can mean other dashes.
      if (PaneHolds(pane, UM_SHOWBMP_UPDATE, static_cast<std::uint64_t>(dash), 0, doc->GetChangeCount(), DocumentKey(doc, nullptr)))
        return;
      CClientDC window(this);
      CDC dc;
      CBitmap bitmap;
      if (!dc.CreateCompatibleDC(&window) || !bitmap.CreateCompatibleBitmap(&window, 32, 1)) return;
      CBitmap* old = dc.SelectObject(&bitmap);
      const CRect whole(0, 0, 32, 1);
      // The sample is a strip one pixel high: black first, then white over each run that is on, so
      // the gaps are what stays black.
      dc.FillSolidRect(&whole, RGB(0, 0, 0));
      // Each style takes 16 entries of the table, so style 2 starts at entry 32. The runs are cut
      // to the strip's 32 pixels and give start and end, not start and length.
      for (const auto& run : DashSampleRuns(doc->GetDashTable() + dash * 16, 0, 32)) {
        const CRect on(run.first, 0, run.second, 1);
        dc.FillSolidRect(&on, RGB(255, 255, 255));
      }
      // The bitmap must be out of the device context before the pane gets it, since GDI doesn't
      // let a bitmap be selected into two at once. Detach below then keeps the CBitmap from
      // deleting it at the end of the block.
      dc.SelectObject(old);
      ::SendMessage(pane, UM_SHOWBMP_UPDATE, 1, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(bitmap.Detach())));
      return;
    }
    case ID_ENDMARKS_MENU: {
      const PenModel& pen = s.count && s.sameEndMarks ? selection.GetHead()->GetPenModel() : doc->m_defaultPen;
      // End mark in the high word, start mark in the low one: end 3 and start 1 give 0x00030001.
      const WPARAM caps = static_cast<WPARAM>(pen.GetEndMark()) << 16 | static_cast<WPARAM>(pen.GetStartMark());
      if (!PaneHolds(pane, UM_SETCAPS, caps)) ::SendMessage(pane, UM_SETCAPS, caps, 0);
      return;
    }
    case ID_TOOL_DIM_END_MARKS: {
      const WPARAM caps = static_cast<WPARAM>(doc->m_dimEndMarks[1]) << 16 | doc->m_dimEndMarks[0];
      if (!PaneHolds(pane, UM_SETCAPS, caps)) ::SendMessage(pane, UM_SETCAPS, caps, 0);
      return;
    }
    case layout_ids::ID_DIMENSION_TYPE:
      // An open list is left alone, so the user's choice isn't moved under the pointer; otherwise
      // the box is set only if it differs. The box itself is asked, so PaneHolds isn't needed.
      if (!::SendMessage(pane, CB_GETDROPPEDSTATE, 0, 0) &&
          static_cast<int>(::SendMessage(pane, CB_GETCURSEL, 0, 0)) != dimensionKindIndex)
        ::SendMessage(pane, CB_SETCURSEL, static_cast<WPARAM>(dimensionKindIndex), 0);
      return;
    default: break;
  }
}

// ---- the Edit Coordinates bar ----

CKVShape* CVellaraView::PickEditCoordinatesShape() {
  // The bar follows the last shape of the selection alone: if that one is locked, a dimension text
  // or without a field table, no earlier shape takes its place.
  CKVShape* pick = nullptr;
  if (commandTool != 41156 && !selection.IsEmpty()) {
    CKVShape* last = selection.GetTail();
    if (!IsDimensionText(last) && !last->IsLocked() && last->GetResizeFieldTable()) pick = last;
  }
  // Values are read only when the shape changes. For the same shape the stored ones stay, with the
  // chosen point and whatever has been edited, though this runs on each update.
  if (pick != editCoordinatesShape) {
    editCoordinatesShape = pick;
    // Cleared first, so that nothing of the former shape, such as its chosen point, is carried
    // over; with no shape the cleared values remain.
    editCoordinatesValues = ResizeValues();
    if (pick) pick->GetResizeValues(editCoordinatesValues, -1);
  }
  return pick;
}

// Rules for the bar's items. The shape is picked first, because that call also brings
// editCoordinatesValues in line with the selection, and everything below reads those values.
void CVellaraView::OnUpdateEditCoordinates(CCmdUI* ui) {
  CKVShape* shape = PickEditCoordinatesShape();
  CVellaraDoc* doc = GetDocument();
  const UINT id = ui->m_nID;
  const ResizeField* table = shape ? shape->GetResizeFieldTable() : nullptr;
  // Entry 0 of the table is a header: its kind holds the number of fields and its stringId the
  // title. The fields follow from entry 1, which is why they are read as table[1 + index].
  const int fields = table ? static_cast<int>(table->kind) : 0;
  const bool pointTable = table && table->stringId == static_cast<LONG>(IDS_EDIT_COORDINATES);
  // In a table of this sort slot 2 holds the chosen point's index, and a negative one means that
  // no point is chosen.
  const bool noPoint = pointTable && editCoordinatesValues.values[2].integer < 0;
  const bool relative = editCoordinatesMode == 1;
  if (id == ID_COORDINATES_ABSOLUTE || id == ID_COORDINATES_RELATIVE) {
    ui->Enable(TRUE);
    ui->SetRadio((id == ID_COORDINATES_RELATIVE) == relative);
    return;
  }
  if (id == ID_COORDINATES_TITLE) {
    ui->SetText(table ? LoadText(static_cast<UINT>(table->stringId)) : CString());
    return;
  }
  if (id == ID_COORDINATES_SELECT_POINT) {
    ui->Enable(table != nullptr);
    return;
  }
  if (id == ID_COORDINATES_APPLY) {
    ui->Enable(shape != nullptr);
    return;
  }
  // Both ids are made signed before subtracting, so an id below the range gives a negative index
  // instead of wrapping to a huge one.
  const int labelIndex = static_cast<int>(id) - static_cast<int>(ID_COORDINATES_LABEL_FIRST);
  if (labelIndex >= 0 && labelIndex < 6) {
    // With 3 fields, labels 0 to 2 are shown and 3 to 5 hidden. The value boxes further down
    // follow the same count, so a label and its box come and go together.
    const bool shown = labelIndex < fields;
    if (shown) ui->SetText(LoadText(static_cast<UINT>(table[1 + labelIndex].stringId)));
    if (ui->m_pOther) ui->m_pOther->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    return;
  }
  const int valueIndex = static_cast<int>(id) - static_cast<int>(ID_COORDINATES_VALUE_FIRST);
  const bool position = id == ID_COORDINATES_X || id == ID_COORDINATES_Y;
  if (!position && (valueIndex < 0 || valueIndex >= 6)) return;
  if (!position && ui->m_pOther) ui->m_pOther->ShowWindow(valueIndex < fields ? SW_SHOW : SW_HIDE);
  // A field being typed into keeps what the user typed.
  if (ui->m_pOther && ::GetFocus() == ui->m_pOther->m_hWnd) return;
  // The two position boxes need only a shape and a layer; the numbered ones also need a field of
  // their own and, in a point table, a chosen point.
  if (!shape || !doc->GetActiveLayer() || (!position && (valueIndex >= fields || noPoint))) {
    ui->SetText("");
    return;
  }
  ResizeValues reference;
  // Relative values are differences from what the shape holds now, read for the same point as the
  // one being edited, or with -1 when the table has no points.
  if (relative) shape->GetResizeValues(reference, pointTable ? editCoordinatesValues.values[2].integer : -1);
  const CDimUnit& unit = doc->GetDimUnit();
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  // Works on lengths as stored in the drawing: the difference is taken first and then converted by
  // the layer's scale and the unit. A stored 30 against a reference of 20 is therefore shown as
  // the converted 10.
  auto lengthText = [&](int slot) {
    Fixed value = editCoordinatesValues.values[slot].length;
    if (relative) value -= reference.values[slot].length;
    return unit.FormatValue(unit.FixedToValue(scale, value), false);
  };
  CString text;
  if (position) {
    text = lengthText(id == ID_COORDINATES_X ? ResizeValues::kDatumX : ResizeValues::kDatumY);
  } else {
    const ResizeValue& value = editCoordinatesValues.values[valueIndex];
    // Only lengths and angles are shown relative to the reference; real numbers and integers, such
    // as a point's index, read the same in both modes.
    switch (table[1 + valueIndex].kind) {
      case ResizeField::kindReal: text.Format("%g", value.real); break;
      case ResizeField::kindInteger: text.Format("%d", static_cast<int>(value.integer)); break;
      case ResizeField::kindAngle: {
        Fixed angle = value.angle;
        if (relative) angle -= reference.values[valueIndex].angle;
        text = unit.FormatAngle(angle, false);
        break;
      }
      case ResizeField::kindLength: text = lengthText(valueIndex); break;
      default: break;
    }
  }
  ui->SetText(text);
}
