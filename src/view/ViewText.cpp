// The Text menu of the drawing view (font, justification, spacing, case, Select All Text and
// Hide Text), the text parameters of the selection, and the start and end of editing a text
// shape in place.

#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/PaintDC.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/MessageBox.h"
#include "render/DrawContext.h"
#include "shapes/KVText.h"
#include "view/VellaraView.h"

namespace {

// A text turned back to upright for editing, and what turns it again when editing ends: one
// for the program, as only one text is edited at a time.
struct EditedTextTurn {
  // The rotation taken off for editing; raw zero means the text was upright already, and
  // EndTextEditing then turns nothing.
  Fixed angle;
  // Centre of the extent before the turn. It is kept because typing can change the extent, and
  // turning back about a new centre would shift the text.
  LongPoint pivot;
};
EditedTextTurn g_editedTurn;

constexpr UINT kFontTemplateId = 1543;
// The fields of text parameters a change takes.
constexpr BYTE kFontMask = 0x01, kHorzJustMask = 0x02, kVertJustMask = 0x04, kSpacingMask = 0x08, kCaseMask = 0x10;

}  // namespace

// ---- parameters ----

void CVellaraView::GetCurrentTextParams(TextParams& params, BYTE kind) {
  // While a text is edited, the parameters come from the place of the caret or the selection
  // inside the editor, and the shapes' own are not looked at.
  if (editingText) {
    inplaceEdit.GetStyleAtSelection(params);
    return;
  }
  // A shape counts when it is unlocked and uses this kind of parameter. Exactly one such shape
  // lends its parameters; with none, or with two texts selected, the document's defaults are
  // given, so only is read just when it is set.
  const CKVShape* only = nullptr;
  int count = 0;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked() || !shape->UsesTextParams(kind)) continue;
    only = shape;
    ++count;
  }
  params = count == 1 ? only->GetTextParams() : GetDocument()->m_defaultTextParams;
}

// Copies the masked fields to the selected shapes that can take them; when none can, the fields
// become the document's defaults instead. Callers save the undo step first, because both the
// shapes and the defaults change here.
void CVellaraView::ApplyTextParams(const TextParams& params, BYTE mask) {
  CVellaraDoc* doc = GetDocument();
  bool taken = false;
  if (!selection.IsEmpty()) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CDrawContext context(&dc, &mapper, doc, doc);
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      CKVShape* shape = selection.GetNext(pos);
      if (shape->IsLocked() || !shape->UsesTextParams(mask)) continue;
      // Invalidated before and after the change, since new parameters can move the extent and both
      // the old and the new area must be painted.
      InvalidateShape(shape, true);
      shape->ApplyTextParams(params, mask, &context);
      shape->UpdateMeasureLabel(this);
      shape->UpdateExtent();
      InvalidateShape(shape, true);
      taken = true;
    }
  }
  if (!taken) doc->m_defaultTextParams.CopyMasked(params, mask);
  doc->SetModifiedFlag(TRUE);
}

// ---- editing in place ----

void CVellaraView::StartTextEditing(CKVText* text) {
  if (!text) return;
  // An edit still running is finished first: it needs the turn stored in g_editedTurn, which is
  // overwritten below.
  EndTextEditing();
  // Action 0 adds no undo step but drops the steps that Redo could still reach.
  SaveUndo(0);
  inplaceEdit.Reset();
  editedText = text;
  g_editedTurn = EditedTextTurn{};
  // The editor lays text out upright, so a turned text is first rotated by the negative angle
  // about its own centre. Angle and pivot are stored before the call, which changes the shape they
  // are read from.
  if (text->GetRotation().Raw() != 0) {
    InvalidateShape(text, true);
    g_editedTurn.angle = text->GetRotation();
    g_editedTurn.pivot = text->GetExtent().CenterPoint();
    text->Rotate(-g_editedTurn.angle, CKVShape::pivotPoint, g_editedTurn.pivot);
    text->UpdateExtent();
  }
  InvalidateShape(text, true);

  const Fixed margin(CKVText::kMargin);
  // Points 0 and 2 are opposite corners of the upright box, top left and bottom right. The margin
  // taken off here is added again by EndTextEditing.
  const CPoint topLeft = mapper.ToDevicePoint(text->GetShapePoint(0) + LongPoint(margin, margin));
  const CPoint bottomRight = mapper.ToDevicePoint(text->GetShapePoint(2) - LongPoint(margin, margin));
  const TextParams& params = text->GetTextParams();
  if (text->IsFixedBox()) {
    inplaceEdit.SetFixedBox(CRect(topLeft, bottomRight));
  } else {
    // A text without a fixed box hangs on an anchor that depends on its justification. With the
    // left edge at 100 and a width of 60, the anchor is 100 for left, 130 for centred and 160 for
    // right.
    const int width = bottomRight.x - topLeft.x;
    int x = topLeft.x;
    if (params.horzJust == TextParams::justCentre) x += width / 2;
    if (params.horzJust == TextParams::justRight) x += width;
    inplaceEdit.SetAnchor(x, topLeft.y);
  }
  inplaceEdit.SetTextParams(params);
  inplaceEdit.SetText(text->GetStyledText());
  inplaceEdit.SetSelection(0, 0, 0);
  const PenModel& pen = text->GetPenModel();
  if (pen.kind == PenModel::kindColor) inplaceEdit.SetTypingColour(pen.color);
  const FillModel& fill = text->GetFillModel();
  // White stays for every fill that is neither a plain colour nor none, and for an unfilled text
  // unless its pen has the one colour tested below.
  COLORREF background = RGB(255, 255, 255);
  if (fill.kind == FillModel::kindColor)
    background = fill.value;
  else if (fill.kind == FillModel::kindNone && pen.kind == PenModel::kindColor && pen.color == 0x1000000)
    background = RGB(0, 0, 0);
  inplaceEdit.SetBackground(background);
  // Comes after the text and its styles are loaded, so that undo inside the editor starts from the
  // loaded text.
  inplaceEdit.ClearUndo();
  inplaceEdit.SetView(this);
  inplaceEdit.SetMapper(&mapper);
  const CPoint origin = DeviceOrigin();
  inplaceEdit.SetScrollOffset(origin.x, origin.y);
  // From here on the Text menu handlers and OnEditUndo turn to the editor instead of the
  // selection.
  editingText = true;
  inplaceEdit.Activate();
}

// Takes the edited text back into its shape, or deletes the shape when nothing was left in it. It
// does nothing when no edit runs, so callers need not ask first.
void CVellaraView::EndTextEditing() {
  if (!editingText) return;
  CVellaraDoc* doc = GetDocument();
  inplaceEdit.HideCaret();
  RECT box;
  inplaceEdit.GetBox(box);
  CRect shown(box);
  // The box is in device coordinates that include the scroll origin, and the window wants client
  // ones: a left edge of 500 with an origin of 200 becomes 300, then 297 with the border of 3.
  shown.OffsetRect(-DeviceOrigin());
  shown.InflateRect(3, 3);
  if (m_hWnd) InvalidateRect(&shown, TRUE);

  CKVText* text = editedText;
  CStyledText result;
  inplaceEdit.GetText(result);
  if (result.IsEmpty()) {
    // As Clear deletes it, without a step of its own: the editing began with none.
    if (POSITION at = selection.Find(text)) selection.RemoveAt(at);
    // DeleteShape comes last because the label and the invalidation still need the shape.
    text->DeleteAreaLabel(this);
    InvalidateShape(text, true);
    doc->DeleteShape(text);
  } else {
    InvalidateShape(text, true);
    text->GetStyledText().Copy(result);
    LongRect r;
    // A fixed box keeps the size of the editor's box; otherwise the shape takes the rectangle the
    // typed text fills.
    if (text->IsFixedBox())
      r = mapper.FromDeviceRect(box);
    else
      inplaceEdit.GetTextRect(r);
    const Fixed margin(CKVText::kMargin);
    r.left -= margin;
    r.top -= margin;
    r.right += margin;
    r.bottom += margin;
    // The corners are set clockwise from the top left, for the upright position; the turn follows
    // below.
    text->SetShapePoint(0, LongPoint(r.left, r.top));
    text->SetShapePoint(1, LongPoint(r.right, r.top));
    text->SetShapePoint(2, LongPoint(r.right, r.bottom));
    text->SetShapePoint(3, LongPoint(r.left, r.bottom));
    TextParams params;
    inplaceEdit.GetTextParams(params);
    text->SetTextParamsRaw(params);
    text->UpdateExtent();
    doc->SetModifiedFlag(TRUE);
    InvalidateShape(text, true);
    // Only now, with the upright corners in place, is the text turned again about the stored
    // pivot. The extent is computed a second time, and both positions have been invalidated.
    if (g_editedTurn.angle.Raw() != 0) {
      text->Rotate(g_editedTurn.angle, CKVShape::pivotPoint, g_editedTurn.pivot);
      text->UpdateExtent();
      InvalidateShape(text, true);
    }
  }
  g_editedTurn = EditedTextTurn{};
  // After the deletion above this pointer must not be used again.
  editedText = nullptr;
  editingText = false;
  inplaceEdit.Reset();
}

// Leaves the edit without writing anything back. The text shape is not touched through editedText,
// so the pointer need not be valid any more.
void CVellaraView::DropTextEditing() {
  if (!editingText) return;
  RECT box;
  inplaceEdit.GetBox(box);
  CRect shown(box);
  shown.OffsetRect(-DeviceOrigin());
  shown.InflateRect(3, 3);
  if (m_hWnd) InvalidateRect(&shown, TRUE);
  g_editedTurn = EditedTextTurn{};
  editedText = nullptr;
  editingText = false;
  inplaceEdit.Reset();
}

// ---- the Text menu ----

void CVellaraView::OnTextFont() {
  TextParams params;
  GetCurrentTextParams(params, kFontMask);
  CFontDialog dialog(&params.font, CF_SCREENFONTS | CF_ENABLETEMPLATE | CF_EFFECTS | CF_TTONLY, nullptr, this);
  dialog.m_cf.lpTemplateName = MAKEINTRESOURCE(kFontTemplateId);
  if (dialog.DoModal() != IDOK) return;
  dialog.GetCurrentFont(&params.font);
  // With characters selected in the editor the font goes to them, otherwise to what is typed next.
  if (editingText) {
    if (inplaceEdit.HasSelection())
      inplaceEdit.SetSelectionFont(params);
    else
      inplaceEdit.SetTypingFont(params);
    return;
  }
  // Reached only after OK, so Cancel leaves the redo steps alone. The snapshot must be taken
  // before the parameters change.
  SaveUndo(529);
  ApplyTextParams(params, kFontMask);
}

void CVellaraView::OnTextJustification(UINT id) {
  // The offset is stored as it is, so the command ids must follow one another in the order of the
  // horzJust values: the id after ID_TEXT_JUSTIFY_LEFT gives 1.
  const int justification = static_cast<int>(id - ID_TEXT_JUSTIFY_LEFT);
  if (editingText) {
    inplaceEdit.SetJustification(justification);
    return;
  }
  SaveUndo(533);
  TextParams params;
  // The other fields of this fresh set are ignored, as the mask lets through just the one.
  params.horzJust = static_cast<BYTE>(justification);
  ApplyTextParams(params, kHorzJustMask);
}

void CVellaraView::OnTextVerticalJustification(UINT id) {
  SaveUndo(533);
  TextParams params;
  params.vertJust = static_cast<BYTE>(id - ID_TEXT_ALIGN_TOP);
  ApplyTextParams(params, kVertJustMask);
}

void CVellaraView::OnTextSpacing(UINT id) {
  const int spacing = static_cast<int>(id - ID_TEXT_SINGLE_SPACE);
  if (editingText) {
    inplaceEdit.SetLineSpacing(spacing);
    return;
  }
  SaveUndo(532);
  TextParams params;
  params.spacing = static_cast<SHORT>(spacing);
  ApplyTextParams(params, kSpacingMask);
}

void CVellaraView::OnTextCase(UINT id) {
  const int mode = static_cast<int>(id - ID_TEXT_UPPERCASE);
  if (editingText) {
    inplaceEdit.ChangeCase(mode);
    return;
  }
  SaveUndo(534);
  TextParams params;
  params.textCase = static_cast<SHORT>(mode);
  ApplyTextParams(params, kCaseMask);
}

void CVellaraView::OnSelectAllText() {
  SaveUndo(0);
  DeselectAll();
  CLayer* layer = GetDocument()->GetActiveLayer();
  if (layer) {
    const CKVShapeArray& shapes = layer->m_shapes;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) {
      // Looks at the layer's own list only; a text inside a group is not reached.
      if (auto* text = dynamic_cast<CKVText*>(shapes.GetAt(i))) SelectShape(text, true, false);
    }
  }
  ClearShowSize();
  SendFillToAttributePane();
}

void CVellaraView::OnHideText() {
  SaveUndo(0);
  CVellaraDoc* doc = GetDocument();
  doc->m_bHideText = !doc->m_bHideText;
  if (doc->m_bHideText) {
    // Ends the edit so that no editor stays open on a text that is now hidden.
    EndTextEditing();
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      // GetNext moves pos on before the node is removed, so the walk stays valid.
      const POSITION at = pos;
      if (dynamic_cast<CKVText*>(selection.GetNext(pos))) selection.RemoveAt(at);
    }
  }
  if (m_hWnd) Invalidate(FALSE);
}
