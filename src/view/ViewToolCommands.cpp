// Choosing a palette tool, and the editing commands of the tools: break, rotate by 90°,
// mirror, the vertex links, dimension end marks and format, zoom 1:1.

#include <vector>

#include "dimensions/DimFormatDlg.h"
#include "dimensions/DimUnit.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVCenterDim.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/Dialog.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "resources/ViewToolIds.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"
#include "view/ViewFrame.h"

namespace {

// Set from outside through SetViewFrame and not owned here; while it is null, choosing a tool just
// leaves the palette's marking out.
IViewFrame* g_frame = nullptr;
// Kept for the whole program, not per view; 0 is the first radio button of the mirror dialog.
int g_mirrorChoice = 0;

// The high bit of GetKeyState is set while the key is down, as of the message now being handled.
bool AltDown() { return (::GetKeyState(VK_MENU) & 0x8000) != 0; }
bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

constexpr UINT kIncompatible = 1024;
constexpr UINT kTiedToLocked = 6118;
constexpr UINT kPromptBlank = 680;
// The options commands some tools open with Alt.
constexpr UINT kToolOptions = 40409;
constexpr UINT kAttributesOptions = 40205;
constexpr UINT kRotateOptions = 40608;

struct ToolRow {
  // Both ends belong to the range: 41005 is found in the row 41004 to 41009, while 41050 is in no
  // row and gets snap mode 2 with prompt 0.
  UINT first, last;
  int snapMode;
  UINT prompt;
};

// Snap mode and prompt of the tools that differ from snap mode 2 without a prompt.
constexpr ToolRow kToolRows[] = {
    {41002, 41003, 0, kPromptBlank},
    {41004, 41009, 2, kPromptBlank},
    {41010, 41012, 0, 691},
    {41013, 41013, 0, 686},
    {41014, 41014, 0, 695},
    {41015, 41015, 0, 697},
    {41016, 41016, 0, 692},
    {41017, 41018, 2, kPromptBlank},
    {41019, 41022, 2, kPromptBlank},
    {41023, 41030, 2, kPromptBlank},
    {41031, 41031, 0, 690},
    {41032, 41034, 2, kPromptBlank},
    {41035, 41035, 0, 689},
    {41036, 41041, 2, kPromptBlank},
    {41042, 41048, 2, kPromptBlank},
    {41049, 41049, 2, kPromptBlank},
    {41051, 41051, 2, kPromptBlank},
    {41104, 41106, 2, 682},
    {41107, 41107, 0, 692},
    {41108, 41110, 0, 695},
    {41111, 41111, 0, 693},
};

bool HasToolOptions(UINT id) { return (id >= 41019 && id <= 41022) || (id >= 41042 && id <= 41048); }

}  // namespace

void SetViewFrame(IViewFrame* frame) { g_frame = frame; }
IViewFrame* GetViewFrame() { return g_frame; }
int GetMirrorChoice() { return g_mirrorChoice; }
void SetMirrorChoice(int choice) { g_mirrorChoice = choice; }

// ---- choosing a tool ----

void CVellaraView::SwitchPaletteTool(int toolId, int newSnapMode, UINT prompt) {
  mistakeCounter.Reset();
  ShowDragImage(false);
  ShowCursorFeedback(false, false);
  // Choosing the text tool leaves a running edit open; any other tool finishes it.
  if (toolId != static_cast<int>(ID_TOOL_TEXT)) EndTextEditing();
  // Holds for entering and for leaving the datum tool, so it must run while paletteTool still
  // names the old one.
  if ((paletteTool == static_cast<int>(ID_TOOL_DATUM) || toolId == static_cast<int>(ID_TOOL_DATUM)) && !selection.IsEmpty()) {
    InvalidateShape(selection.GetHead(), true);
    ForgetEditCoordinatesShape();
  }
  EndCommandTool();
  paletteTool = toolId;
  snapMode = newSnapMode;
  SetCursorPrompt(prompt);
  // Tool 41170 has the palette mark 41050, though paletteTool keeps 41170.
  if (IViewFrame* frame = GetViewFrame()) frame->SelectTool(toolId == 41170 ? 41050 : static_cast<UINT>(toolId));
  ShowCursorFeedback(true, false);
  ShowDragImage(true);
}

void CVellaraView::OnToolRange(UINT id) {
  const bool alt = AltDown();
  // Alt with the arrow only repaints the view; the current tool stays.
  if (id == ID_TOOL_ARROW && alt) {
    Invalidate(TRUE);
    return;
  }
  // The id is exchanged before the table is searched, so Shift with the arrow gets the zoom tool's
  // own snap mode and prompt.
  if (id == ID_TOOL_ARROW && ShiftDown()) id = ID_TOOL_ZOOM;
  int mode = 2;
  UINT prompt = 0;
  for (const ToolRow& row : kToolRows) {
    if (id >= row.first && id <= row.last) {
      mode = row.snapMode;
      prompt = row.prompt;
      break;
    }
  }
  const bool options = alt && (HasToolOptions(id) || id == 41102);
  if (options) prompt = 0;
  SwitchPaletteTool(static_cast<int>(id), mode, prompt);
  // Sent after the switch, so that the options command finds the new tool already current.
  if (options) SendMessage(WM_COMMAND, id == 41102 ? kAttributesOptions : kToolOptions);
}

void CVellaraView::OnFreeRotateTool() {
  // Here Alt opens the options without choosing the tool, unlike in OnToolRange.
  if (AltDown()) {
    SendMessage(WM_COMMAND, kRotateOptions);
    return;
  }
  SwitchPaletteTool(ID_TOOL_FREE_ROTATE, 2, 0);
}

// ---- break and rotate ----

void CVellaraView::OnBreak() {
  EndCommandTool();
  SaveUndo(550);
  DeselectFiltered(1);
  CVellaraDoc* doc = GetDocument();
  // The pieces are collected and selected only after the loop. Selected at once, they would land
  // in the list being emptied and be broken again.
  std::vector<CKVShape*> made;
  while (!selection.IsEmpty()) {
    CKVShape* shape = selection.GetHead();
    // Deselecting the head on each pass is what ends the loop; a shape that cannot be broken, or
    // has an area label, stays in the drawing but leaves the selection.
    DeselectShape(shape, true);
    if (!shape->CanBreak() || shape->GetAreaLabel()) continue;
    CObList pieces;
    shape->Break(pieces);
    if (pieces.IsEmpty()) continue;
    for (POSITION pos = pieces.GetHeadPosition(); pos;) made.push_back(static_cast<CKVShape*>(pieces.GetNext(pos)));
    doc->AddShapes(pieces, shape);
  }
  for (CKVShape* piece : made) {
    piece->UpdateMeasureLabel(this);
    piece->UpdateExtent();
    SelectShape(piece, true, false);
  }
  SendFillToAttributePane();
}

// Turns the selection in a transaction: a snapshot is prepared, and it becomes an undo step on
// success or is played back on refusal.
void CVellaraView::OnRotate90() {
  EndTextEditing();
  // Taken after the text edit has ended, so that it holds the finished text, and before
  // DeselectFiltered, so that a refusal also brings back the shapes deselected there.
  PrepareUndo();
  EndCommandTool();
  DeselectFiltered(1);
  bool turnable = false;
  // Stops at the first shape that is not a bitmap; an empty selection or one of bitmaps alone is
  // refused.
  for (POSITION pos = selection.GetHeadPosition(); pos && !turnable;) turnable = !dynamic_cast<CKVBitmap*>(selection.GetNext(pos));
  // The snapshot is restored before it is deleted, and the message comes last, over the drawing as
  // it was.
  const auto refuse = [&](UINT message) {
    if (pendingSnapshot) RestoreSnapshot(*pendingSnapshot);
    DropPendingSnapshot();
    AfxMessageBox(message, MB_OK);
  };
  if (!turnable) {
    refuse(kIncompatible);
    return;
  }
  // The raw value has 16 fraction bits: 0x5a0000 is 90 times 65536, thus 90 degrees, and
  // 0xffa60000 read as a signed number is minus 90.
  const Fixed angle = ShiftDown() ? Fixed::FromRaw(static_cast<std::int32_t>(0xffa60000u)) : Fixed::FromRaw(0x5a0000);
  // On failure the restore in refuse also undoes whatever was turned before the locked shape was
  // met.
  if (!RotateSelection(angle, AltDown() ? 1 : 0, LongPoint())) {
    refuse(kTiedToLocked);
    return;
  }
  CommitUndo(521);
  ForgetEditCoordinatesShape();
  GetDocument()->SetModifiedFlag(TRUE);
}

// ---- mirror ----

namespace {

// The mirror command's choice: the objects themselves or copies of them.
class CMirrorSetupDlg : public CDialog {
 public:
  explicit CMirrorSetupDlg(CWnd* parent) : CDialog(IDD_MIRROR_SETUP, parent) {}
  // DDX_Radio carries the zero-based index of the chosen button, into the dialog at its start and
  // out of it at OK.
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, IDC_MIRROR_OBJECTS, m_choice); }
  int m_choice = 0;
};

}  // namespace

void CVellaraView::OnMirror() {
  // With Alt the command only sets the choice for later mirrors, and Cancel keeps the earlier one.
  if (AltDown()) {
    CMirrorSetupDlg dialog(this);
    dialog.m_choice = GetMirrorChoice();
    if (dialog.DoModal() == IDOK) SetMirrorChoice(dialog.m_choice);
    return;
  }
  const bool candidatesShown = commandTool == 41156;
  if (HasEditableSelection() && !candidatesShown) {
    StartCommandTool(41158, 0, 2);
    return;
  }
  AfxMessageBox(kIncompatible, MB_OK);
}

// ---- links ----

void CVellaraView::OnLink() { StartCommandTool(41159, 0, 2); }
void CVellaraView::OnUnlink() { StartCommandTool(41160, 0, 2); }

void CVellaraView::OnUnlinkAll() {
  // Alt skips the warning. Without it, anything but OK returns before the redo steps are dropped.
  if (!AltDown()) {
    ::MessageBeep(MB_ICONERROR);
    CDialog warning(IDD_UNLINK_WARNING, this);
    if (warning.DoModal() != IDOK) return;
  }
  // Action 0 takes no snapshot, so removing the links makes no undo step of its own.
  SaveUndo(0);
  EndCommandTool();
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!links) return;
  for (POSITION pos = selection.GetHeadPosition(); pos;) selection.GetNext(pos)->RemoveLinks(links);
  GetDocument()->SetModifiedFlag(TRUE);
}

// ---- dimensions ----

void CVellaraView::OnDimEndMarks() {
  CEndmarksMenu menu;
  const int pick = menu.PickAtCursor(this);
  if (pick < 0) return;
  // A pick counts along rows of three columns: 7 gives style 2 and column 1, 8 gives style 2 and
  // column 2. Column 0 sets the start mark, 2 the end mark and 1 both.
  const BYTE style = static_cast<BYTE>(pick / 3);
  const int column = pick % 3;
  SaveUndo(528);
  bool any = false;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    auto* dim = dynamic_cast<CKVAssocDim*>(selection.GetNext(pos));
    if (!dim || dim->IsLocked()) continue;
    any = true;
    InvalidateShape(dim, true);
    // The end that the column does not name gets its own mark back unchanged.
    dim->SetEndMarks(column <= 1 ? style : dim->GetStartMark(), column >= 1 ? style : dim->GetEndMark());
    InvalidateShape(dim, true);
  }
  // With no unlocked dimension selected, the choice becomes the document's default, index 0 for
  // the start and 1 for the end.
  if (!any) {
    CVellaraDoc* doc = GetDocument();
    if (column <= 1) doc->m_dimEndMarks[0] = style;
    if (column >= 1) doc->m_dimEndMarks[1] = style;
  }
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::OnDimFormat() {
  CVellaraDoc* doc = GetDocument();
  std::vector<CKVAssocDim*> dims;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    auto* dim = dynamic_cast<CKVAssocDim*>(selection.GetNext(pos));
    if (dim && !dim->IsLocked() && !dynamic_cast<CKVCenterDim*>(dim)) dims.push_back(dim);
  }
  if (dims.empty()) {
    // The document's formats open only when nothing at all is selected; a selection without a
    // usable dimension just beeps.
    if (!selection.IsEmpty()) {
      ::MessageBeep(MB_ICONERROR);
      return;
    }
    const int type = paletteTool == 41108 || paletteTool == 41109 ? 1 : paletteTool == 41111 ? 2 : 0;
    CDimFormatDlg dialog(!CDimUnit::IsEnglishUnitCode(doc->GetUnitCode()), type, doc->m_dimFormats, this);
    dialog.DoModal();
    return;
  }
  CKVAssocDim* first = dims.front();
  DimFormat format = first->GetDimFormat();
  DimStandard standard = first->GetDimStandard();
  CEditDimFormatDlg dialog(format, standard, doc, this);
  // Taken before the dialog runs; it turns into an undo step only when OK comes with a change, and
  // is dropped otherwise.
  PrepareUndo();
  if (dialog.DoModal() != IDOK || dialog.GetChangeMask() == 0) {
    DropPendingSnapshot();
    return;
  }
  CommitUndo(549);
  const int mask = dialog.GetChangeMask();
  const auto update = [&](CKVAssocDim* dim) {
    InvalidateShape(dim, true);
    dim->UpdateDimStr(&mapper);
    dim->UpdateMeasureLabel(this);
    InvalidateShape(dim, true);
  };
  // The first dimension, whose values filled the dialog, takes the whole result.
  first->SetDimFormat(format);
  first->SetDimStandard(standard);
  update(first);
  for (size_t i = 1; i < dims.size(); ++i) {
    CKVAssocDim* dim = dims[i];
    // The others take only the fields named in the mask, and only when they are of the first one's
    // type, so their remaining settings survive.
    if (dim->GetDimFormat().type != format.type) continue;
    DimFormat changed = dim->GetDimFormat();
    changed.CopyFrom(format, static_cast<SHORT>(mask));
    dim->SetDimFormat(changed);
    // The standard is held apart from the format, so CopyFrom does not carry it and its bit is
    // tested here.
    if (mask & 0x8000) dim->SetDimStandard(standard);
    update(dim);
  }
  doc->SetModifiedFlag(TRUE);
}

// Asks for a step opposite to the present exponent: at 3 the step is -3, which leads back to 0.
void CVellaraView::OnZoomOneToOne() { ZoomAroundCentre(0.0, static_cast<int>(-GetDocument()->m_nZoomExponent)); }
