// The attribute commands of the drawing view: fills, parallel fills and pens of the unlocked
// selected shapes, or the document's defaults for new shapes when none is selected; the
// pickers that choose them, the opacity slider, Hide Fills and the tools' options.

#include <cmath>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "render/ParallelAttr.h"
#include "render/PickedAttributes.h"
#include "shapes/KVShape.h"
#include "platform/win/PlatformUi.h"
#include "tools/ToolOptionDialogs.h"
#include "view/ViewDialogs.h"
#include "view/VellaraView.h"

namespace {

// The high bit of GetKeyState says the key is down as of the message being handled, so
// OnAttributeMenu asks before it opens a menu that handles messages of its own.
bool AltHeld() { return (::GetKeyState(VK_MENU) & 0x8000) != 0; }

// A choice of a colour range: none for the range's first id, else a palette index.
FillModel ColourChoice(UINT id, UINT first) {
  if (id == first) return FillModel();
  // 0x1000000 is the flag of a PALETTEINDEX colour and the low bits hold the entry: first + 1
  // gives 0x1000000 for entry 0, first + 3 gives 0x1000002 for entry 2.
  return FillModel(FillModel::kindColor, 0x1000000 + (id - first - 1));
}

// A choice of a pattern range: none for the first id, else a packed-item index.
FillModel PatternChoice(UINT id, UINT first) {
  if (id == first) return FillModel();
  return FillModel(FillModel::kindPattern, id - first - 1);
}

// Carries a fill choice over to a pen. Just kind and colour are set and the other fields keep
// their defaults, which is why both callers apply the result with mask 0x01.
PenModel PenChoice(const FillModel& choice) {
  PenModel pen;
  pen.kind = choice.kind;
  pen.color = choice.value;
  return pen;
}

// Invalidates the shapes a command changes one by one, or, past a few hundred, the whole
// window once: a region of that many rectangles costs more than the repaint it saves.
class CChangedShapes {
 public:
  explicit CChangedShapes(CVellaraView* view) : m_pView(view) {}
  // Runs when the operation that owns the object returns, after its loop over the selection, so
  // one repaint of the window stands in for the rectangles left out. A view without a window is
  // skipped.
  ~CChangedShapes() {
    if (m_nCount > kMany && m_pView->m_hWnd) m_pView->Invalidate(TRUE);
  }
  // The destructor has an effect, so a copy would repaint a second time from its own count.
  CChangedShapes(const CChangedShapes&) = delete;
  CChangedShapes& operator=(const CChangedShapes&) = delete;
  void Invalidate(CKVShape* shape) {
    // Counts calls, not shapes. ApplyPenModel calls twice for each shape and so passes the limit
    // after 128 shapes, the fill operations after 256.
    if (++m_nCount <= kMany) m_pView->InvalidateShape(shape, true);
  }

 private:
  static constexpr int kMany = 256;
  CVellaraView* m_pView;
  int m_nCount = 0;
};

}  // namespace

// ---- the four operations ----

void CVellaraView::ApplyFill(const FillModel& fill, bool parallel) {
  CVellaraDoc* doc = GetDocument();
  // The undo step has to come before the first change, since it must hold the state to go back to.
  SaveUndo(parallel ? 524 : 515);
  bool changed = false;
  CChangedShapes invalid(this);
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    if (parallel) {
      if (!shape->IsParallel()) continue;
      // The record is copied, changed in one field and written back, so each shape keeps its own
      // width, joints, caps and alignment.
      ParallelAttr attr = shape->GetParallelAttr();
      attr.fill = fill;
      shape->SetParallelAttr(attr);
    } else {
      shape->SetFillModel(fill, 1);
    }
    invalid.Invalidate(shape);
    changed = true;
  }
  // The defaults change when no shape took the fill, not just when nothing is selected: a
  // selection of locked shapes, or for a parallel fill one without parallel shapes, ends here too.
  if (!changed) {
    if (parallel) {
      doc->m_defaultParallelAttr.fill = fill;
    } else {
      doc->m_defaultFill = fill;
      fillSample.SetFill(fill);
    }
  }
  SendFillToAttributePane();
  doc->SetModifiedFlag(TRUE);
}

// Works through the selection as ApplyFill does but replaces just the opacity, 0 to 255, and
// leaves colour and pattern alone. recordUndo lets a slider drag call it many times and still
// leave a single undo step.
void CVellaraView::ApplyFillOpacity(int opacity, bool parallel, bool recordUndo) {
  CVellaraDoc* doc = GetDocument();
  if (recordUndo) SaveUndo(parallel ? 524 : 515);
  bool changed = false;
  CChangedShapes invalid(this);
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    if (parallel) {
      if (!shape->IsParallel()) continue;
      ParallelAttr attr = shape->GetParallelAttr();
      attr.fill.opacity = opacity;
      shape->SetParallelAttr(attr);
    } else {
      shape->SetFillOpacity(opacity);
    }
    invalid.Invalidate(shape);
    changed = true;
  }
  if (!changed) {
    if (parallel) {
      doc->m_defaultParallelAttr.fill.opacity = opacity;
    } else {
      doc->m_defaultFill.opacity = opacity;
      fillSample.SetFill(doc->m_defaultFill);
    }
  }
  doc->SetModifiedFlag(TRUE);
}

// Gives the unlocked selected shapes the pen fields that mask names, or the default pen when there
// are none. It records no undo step, so callers do that first. The result is false when at least
// one shape refused the fields; the others are changed all the same.
bool CVellaraView::ApplyPenModel(const PenModel& pen, BYTE mask) {
  CVellaraDoc* doc = GetDocument();
  bool all = true;
  bool any = false;
  CChangedShapes invalid(this);
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    any = true;
    // Invalidated before and after the change, because the pen affects how much room the shape
    // takes: the first call covers the old outline, the second the new one.
    invalid.Invalidate(shape);
    if (!shape->SetPenModelMasked(pen, mask)) all = false;
    invalid.Invalidate(shape);
  }
  if (!any) doc->m_defaultPen.CopyMasked(pen, mask);
  doc->SetModifiedFlag(TRUE);
  return all;
}

// Puts picked attributes on one shape, each group just when its state says that it was picked. It
// neither records undo nor looks at the lock or the selection; those are up to the caller.
void CVellaraView::ApplyPickedAttributes(CKVShape* shape, const PickedAttributes& picked) {
  if (!shape) return;
  if (picked.fillState > 0) shape->SetFillModelRaw(picked.fill);
  if (picked.penState > 0) {
    InvalidateShape(shape, true);
    shape->SetPenModel(picked.pen);
  }
  if (picked.infoFlag) {
    CStringArray fields;
    for (const CString& field : picked.info) fields.Add(field);
    shape->SetInfoFieldArray(fields);
  }
  if (picked.parallelState > 0 && shape->IsParallel()) {
    ParallelAttr attr = shape->GetParallelAttr();
    attr.fill = picked.parallelFill;
    shape->SetParallelAttr(attr);
  }
  InvalidateShape(shape, true);
  GetDocument()->SetModifiedFlag(TRUE);
}

// ---- choices ----

void CVellaraView::OnFillChoice(UINT id) {
  // Editing ends first so that the fill goes to finished shapes. The last branch below takes every
  // id outside the first three ranges for a parallel pattern, so no command beyond the four ranges
  // may be routed here.
  EndTextEditing();
  // Colour and pattern ranges of the fill and of the parallel fill.
  if (id >= ID_FILL_COLOUR_FIRST && id <= ID_FILL_COLOUR_LAST)
    ApplyFill(ColourChoice(id, ID_FILL_COLOUR_FIRST), false);
  else if (id >= ID_FILL_PATTERN_FIRST && id <= ID_FILL_PATTERN_LAST)
    ApplyFill(PatternChoice(id, ID_FILL_PATTERN_FIRST), false);
  else if (id >= ID_PARALLEL_COLOUR_FIRST && id <= ID_PARALLEL_COLOUR_LAST)
    ApplyFill(ColourChoice(id, ID_PARALLEL_COLOUR_FIRST), true);
  else
    ApplyFill(PatternChoice(id, ID_PARALLEL_PATTERN_FIRST), true);
}

void CVellaraView::OnPenColourChoice(UINT id) {
  const FillModel choice = ColourChoice(id, ID_PEN_COLOUR_FIRST);
  if (editingText) {
    // The edited characters take the colour; "none" leaves them as they are.
    if (choice.kind != FillModel::kindColor) return;
    // With characters selected the colour goes to them; otherwise it is set for what is typed
    // next. Either way editing goes on and the shapes' pens stay as they are.
    if (inplaceEdit.HasSelection())
      inplaceEdit.SetSelectionColour(choice.value);
    else
      inplaceEdit.SetTypingColour(choice.value);
    return;
  }
  SaveUndo(516);
  ApplyPenModel(PenChoice(choice), 0x01);
}

// Ignored during text editing, where OnPenColourChoice does act: a pattern is not offered to the
// characters.
void CVellaraView::OnPenPatternChoice(UINT id) {
  if (editingText) return;
  SaveUndo(516);
  ApplyPenModel(PenChoice(PatternChoice(id, ID_PEN_PATTERN_FIRST)), 0x01);
}

void CVellaraView::OnBorderPosition(UINT id) {
  EndTextEditing();
  SaveUndo(516);
  PenModel pen;
  // The offset from ID_LINE_INSIDE goes into the upper half of the flags: offset 0 gives 0x00,
  // offset 1 gives 0x10, offset 2 gives 0x20.
  pen.flags = static_cast<BYTE>((id - ID_LINE_INSIDE) << 4);
  ApplyPenModel(pen, 0x10);
}

void CVellaraView::OnEndStyle(UINT id) {
  EndTextEditing();
  SaveUndo(565);
  PenModel pen;
  if (id == ID_BLADE_ENDS)
    pen.SetButtEnds();
  else
    pen.SetRoundEnds();
  ApplyPenModel(pen, 0x40);
}

// A pick counts along rows of three: the row is the mark style, the column says which ends take
// it. Pick 7 is style 2, column 1, so endMarks becomes 0x22 and mask 0x0C sets both ends; columns
// 0 and 2 set one end each. A negative pick changes nothing.
void CVellaraView::ApplyEndmarksPick(int pick) {
  if (pick < 0) return;
  const int style = pick / 3, column = pick % 3;
  SaveUndo(528);
  PenModel pen;
  pen.endMarks = static_cast<BYTE>(style | (style << 4));
  const BYTE mask = column == 0 ? 0x04 : column == 1 ? 0x0C : 0x08;
  if (!ApplyPenModel(pen, mask)) ::MessageBeep(MB_ICONERROR);
}

void CVellaraView::OnEndmarks() {
  EndTextEditing();
  CEndmarksMenu menu;
  ApplyEndmarksPick(menu.PickAtCursor(this));
}

// ---- pickers ----

void CVellaraView::OnAttributeMenu(UINT id) {
  CVellaraDoc* doc = GetDocument();
  const bool alt = AltHeld();
  // The pattern menus take a pointer to item 0 and a count, so the document's items have to lie
  // side by side. An empty table gives null and 0.
  CPackedItem* items = doc->GetPackedItemCount() ? doc->GetPackedItem(0) : nullptr;
  const int count = doc->GetPackedItemCount();
  // Fill pickers with Alt held choose the parallel fill.
  const bool parallel = id == ID_PARALLEL_COLOUR_MENU || id == ID_PARALLEL_PATTERN_MENU || id == ID_PARALLEL_BOTH_MENU ||
                        (alt && (id == ID_FILL_COLOUR_MENU || id == ID_FILL_PATTERN_MENU || id == ID_FILL_BOTH_MENU));
  // The first id passed to the menu carries the parallel decision onward: OnFillChoice tells the
  // two fills apart by id range, so Alt need not still be down when the choice is made.
  const UINT colourTitle = parallel ? 1106 : 1105, colourFirst = parallel ? ID_PARALLEL_COLOUR_FIRST : ID_FILL_COLOUR_FIRST;
  const UINT patternTitle = parallel ? 1109 : 1108, patternFirst = parallel ? ID_PARALLEL_PATTERN_FIRST : ID_FILL_PATTERN_FIRST;
  switch (id) {
    case ID_FILL_COLOUR_MENU:
    case ID_PARALLEL_COLOUR_MENU: {
      CColorMenu menu;
      menu.Build(doc->GetPalette(), colourTitle, colourFirst);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_FILL_PATTERN_MENU:
    case ID_PARALLEL_PATTERN_MENU: {
      CPatternMenu menu;
      menu.Build(items, count, patternTitle, patternFirst);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_FILL_BOTH_MENU:
    case ID_PARALLEL_BOTH_MENU: {
      CColorPatternGradientMenu menu;
      menu.Build(doc->GetPalette(), colourTitle, colourFirst, items, count, patternTitle, patternFirst);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_PEN_COLOUR_MENU: {
      CColorMenu menu;
      menu.Build(doc->GetPalette(), 1107, ID_PEN_COLOUR_FIRST);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_PEN_PATTERN_MENU: {
      CPatternMenu menu;
      menu.Build(items, count, 1110, ID_PEN_PATTERN_FIRST);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_PEN_BOTH_MENU: {
      CColorPatternGradientMenu menu;
      menu.Build(doc->GetPalette(), 1107, ID_PEN_COLOUR_FIRST, items, count, 1110, ID_PEN_PATTERN_FIRST);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_LINE_WIDTH_MENU: {
      CBitmapMenu menu(3046, 11, 33730);
      menu.TrackAtCursor(this);
      break;
    }
    case ID_LINE_STYLE_MENU: {
      CLineStyleMenu menu;
      menu.Build(doc->m_lineStyles, 33000, false);
      menu.TrackAtCursor(this);
      break;
    }
    default: break;
  }
}

// ---- opacity ----

void CVellaraView::OnOpacity(UINT id) {
  CVellaraDoc* doc = GetDocument();
  int target = CTransparencyBar::targetFill;
  LONG value = doc->m_defaultFill.opacity;
  if (id == ID_PARALLEL_OPACITY || id == ID_PARALLEL_OPACITY_PANE) {
    target = CTransparencyBar::targetParallelFill;
    value = doc->m_defaultParallelAttr.fill.opacity;
  } else if (id == ID_PEN_OPACITY || id == ID_PEN_OPACITY_PANE) {
    target = CTransparencyBar::targetPen;
    value = doc->m_defaultPen.opacity;
  }
  // What the selection shows: the first unlocked shape's value.
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    if (target == CTransparencyBar::targetPen) {
      value = shape->GetPenModel().opacity;
    } else if (target == CTransparencyBar::targetFill) {
      int opacity = 0;
      // A shape that has no fill opacity to report is passed over and the next one is asked. If
      // none answers, the document's default read above stays in value.
      if (!shape->GetFillOpacity(opacity)) continue;
      value = opacity;
    } else {
      if (!shape->IsParallel()) continue;
      value = shape->GetParallelAttr().fill.opacity;
    }
    break;
  }
  // The bar is created at first use and kept for later ones, so the owner and target are set again
  // each time before it is shown.
  if (!transparencyBar.m_hWnd && !transparencyBar.Create(this)) return;
  POINT at{};
  ::GetCursorPos(&at);
  transparencyBar.SetOwner(this, target);
  // Opacity 0 to 255 becomes a percentage: 255 gives 100, and 128 gives 50.2, rounded to 50.
  transparencyBar.SetPosition(static_cast<int>(std::lround(value * 100.0 / 255.0)));
  transparencyBar.ShowAt(CPoint(at.x + 18, at.y + 18));
}

// Turns the slider's percentage back into 0 to 255: 50 gives 127.5, rounded up to 128, which
// OnOpacity shows as 50 again. Just the first move of a drag records undo, so one undo takes back
// the whole drag.
void CVellaraView::OnOpacityMoved(int target, int position, bool firstMove) {
  const int opacity = static_cast<int>(std::lround(position * 255.0 / 100.0));
  switch (target) {
    case CTransparencyBar::targetFill: ApplyFillOpacity(opacity, false, firstMove); break;
    case CTransparencyBar::targetParallelFill: ApplyFillOpacity(opacity, true, firstMove); break;
    default: {
      if (firstMove) SaveUndo(516);
      PenModel pen;
      pen.opacity = opacity;
      ApplyPenModel(pen, 0x80);
      break;
    }
  }
  // Paints at once. WM_PAINT waits until the queue is otherwise empty, so during a drag the
  // drawing would lag behind the slider.
  UpdateWindow();
}

// ---- Hide Fills ----

void CVellaraView::OnHideFills() {
  CVellaraDoc* doc = GetDocument();
  // The flag belongs to the document, so all its views are told, and no undo step is recorded.
  // MakeSelectionMetafile switches it off for a while and puts it back.
  doc->m_bHideFills = !doc->m_bHideFills;
  doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
  doc->SetModifiedFlag(TRUE);
}

// ---- Tool Options ----

namespace {

// These two values mark a field on which the selected shapes differ. They pass through the dialog,
// so a real record must not hold them.
constexpr SHORT kUndefined16 = -1;
const Fixed kUndefinedWidth = Fixed::FromRaw(-0x10000);

// The fields the records share; the others undefined.
void MergeParallelAttr(ParallelAttr& merged, const ParallelAttr& other) {
  // A field once undefined stays so: widths 2, 3, 2 become undefined at the second record, and the
  // third cannot match it. The fill is not compared and stays that of the first record.
  if (merged.alignment != other.alignment) merged.alignment = kUndefined16;
  if (merged.endCaps != other.endCaps) merged.endCaps = kUndefined16;
  if (merged.joints != other.joints) merged.joints = kUndefined16;
  if (merged.width != other.width) merged.width = kUndefinedWidth;
}

// The fields the dialog left defined.
void TakeDefinedFields(ParallelAttr& attr, const ParallelAttr& edited) {
  // A field still undefined after the dialog leaves the shape's own value standing, so shapes of
  // different widths can be given the same joints and keep their widths.
  if (edited.alignment != kUndefined16) attr.alignment = edited.alignment;
  if (edited.endCaps != kUndefined16) attr.endCaps = edited.endCaps;
  if (edited.joints != kUndefined16) attr.joints = edited.joints;
  if (edited.width != kUndefinedWidth) attr.width = edited.width;
}

}  // namespace

void CVellaraView::OnToolOptions() {
  CVellaraDoc* doc = GetDocument();
  if (paletteTool >= 41019 && paletteTool <= 41022) {
    CRegularPolyDlg dialog(this);
    dialog.sides = polygonSides;
    if (dialog.DoModal() == IDOK) polygonSides = dialog.sides;
  } else if (paletteTool >= 41042 && paletteTool <= 41046) {
    CArray<CKVShape*, CKVShape*> shapes;
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      CKVShape* shape = selection.GetNext(pos);
      if (!shape->IsLocked() && shape->IsParallel()) shapes.Add(shape);
    }
    CParallelLineDlg dialog(doc, this);
    if (shapes.IsEmpty()) {
      SaveUndo(0);
      dialog.m_attr = doc->m_defaultParallelAttr;
      if (dialog.DoModal() != IDOK) return;
      TakeDefinedFields(doc->m_defaultParallelAttr, dialog.m_attr);
      // TakeDefinedFields leaves the fill out, so for the defaults it is copied here; selected
      // shapes keep their own fills.
      doc->m_defaultParallelAttr.fill = dialog.m_attr.fill;
      return;
    }
    dialog.m_attr = shapes[0]->GetParallelAttr();
    for (INT_PTR i = 1; i < shapes.GetSize(); ++i) MergeParallelAttr(dialog.m_attr, shapes[i]->GetParallelAttr());
    if (dialog.DoModal() != IDOK) return;
    // Recorded after the dialog is accepted, so cancelling leaves no undo step behind.
    SaveUndo(527);
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
      CKVShape* shape = shapes[i];
      // A new width or alignment can move the outline, so the old area is invalidated before the
      // change, and the new one after UpdateExtent has worked it out.
      InvalidateShape(shape, true);
      ParallelAttr attr = shape->GetParallelAttr();
      TakeDefinedFields(attr, dialog.m_attr);
      shape->SetParallelAttr(attr);
      shape->UpdateExtent();
      InvalidateShape(shape, true);
    }
    doc->SetModifiedFlag(TRUE);
  } else if (paletteTool == 41047 || paletteTool == 41048) {
    CStarDialog dialog(this);
    dialog.m_nPoints = starPoints;
    dialog.m_nThickness = starThickness;
    if (dialog.DoModal() != IDOK) return;
    starPoints = dialog.m_nPoints;
    starThickness = dialog.m_nThickness;
  } else if (paletteTool == 41102) {
    SendMessage(WM_COMMAND, 40205);
  }
}
