// Copy Attributes, Apply Attributes and Attributes Options: the attribute set the application
// holds, lifted from a shape and given to the selection.

#include "document/VellaraDoc.h"
#include "platform/win/Input.h"
#include "render/PickedAttributes.h"
#include "view/VellaraView.h"
#include "view/ViewFrame.h"

void CVellaraView::OnEditCopyAttributes() {
  IViewFrame* frame = GetViewFrame();
  if (frame && !selection.IsEmpty()) frame->PickUpAttributes(selection.GetHead());
}

void CVellaraView::OnEditApplyAttributes() {
  IViewFrame* frame = GetViewFrame();
  const PickedAttributes* held = frame ? frame->GetPickedAttributes() : nullptr;
  if (!held) return;
  PickedAttributes copy = *held;
  // With Shift the options choose what applies this once.
  if ((::GetKeyState(VK_SHIFT) & 0x8000) && !frame->AskAttributeOptions(GetDocument(), copy, 1)) return;
  DropLockedFromSelection();
  if (selection.IsEmpty()) return;
  // The applicator tool's step, so that the change can be undone.
  SaveUndo(564);
  for (POSITION pos = selection.GetHeadPosition(); pos;) ApplyPickedAttributes(selection.GetNext(pos), copy);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::OnEditAttributesOptions() {
  IViewFrame* frame = GetViewFrame();
  const PickedAttributes* held = frame ? frame->GetPickedAttributes() : nullptr;
  if (!held) return;
  PickedAttributes edited = *held;
  if (frame->AskAttributeOptions(GetDocument(), edited, 0)) frame->SetPickedAttributes(edited);
}
