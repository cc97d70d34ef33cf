#pragma once
// What the drawing views ask of the main window around them: the tool palette shows the tool
// a view chose, the keyboard focus moves to the Edit Coordinates bar, the attribute
// applicator's attributes. The application installs
// itself; until it does nothing answers. The mirror command's choice (the objects or copies
// of them) is one for the whole program and lasts until it ends.

#include "platform/base/WinTypes.h"

class CKVShape;
class CVellaraDoc;
struct PickedAttributes;

class IViewFrame {
 public:
  virtual ~IViewFrame() = default;
  virtual void SelectTool(UINT toolId) = 0;
  virtual void FocusEditCoordinatesBar() {}
  // The attributes the application holds for the attribute applicator: lifted from a shape,
  // and given out; null when there are none.
  virtual void PickUpAttributes(CKVShape* shape) { (void)shape; }
  virtual const PickedAttributes* GetPickedAttributes() { return nullptr; }
  virtual void SetPickedAttributes(const PickedAttributes& picked) { (void)picked; }
  // The attribute options dialog on the set: which of its attributes apply. Mode 0 edits the
  // application's own choices (Attribute Options), 1 asks once for one Apply Attributes.
  // False when the user cancelled, or when there is no dialog to ask.
  virtual bool AskAttributeOptions(CVellaraDoc* doc, PickedAttributes& picked, int mode) {
    (void)doc, (void)picked, (void)mode;
    return false;
  }
};

// Null goes back to none. The caller keeps the frame alive while installed.
void SetViewFrame(IViewFrame* frame);
IViewFrame* GetViewFrame();

// 0 mirrors the selected objects, 1 mirrors copies of them.
int GetMirrorChoice();
void SetMirrorChoice(int choice);
