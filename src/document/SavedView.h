#pragma once
// CSavedView: a window position and zoom that the user saved under a name, five of them on
// the shortcuts Ctrl+5 to Ctrl+9.

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CObArray;

class CSavedView : public CObject {
  DECLARE_SERIAL(CSavedView)

 public:
  // Shortcut slots 1 to 5 are Ctrl+5 to Ctrl+9.
  static constexpr LONG kShortcutSlots = 5;

  CSavedView() = default;

  // The name, the origin as one 8-byte block, the zoom code, the slot.
  void Serialize(CArchive& ar) override;

  CString m_strName;
  // The view's origin in zoomed window pixels: the scroll position less the 50-pixel margin
  // (less half the spare width when the drawing was narrower than the window).
  LONG m_nOriginX = 0;
  LONG m_nOriginY = 0;
  LONG m_nZoomCode = 0;     // the zoom then, as its 16-bit code
  LONG m_nShortcutSlot = 0; // 0 none, else 1 to 5
};

// Puts the view into the document's list (which owns it afterwards): a shortcut view before
// the first view without a shortcut or with a higher slot, so that shortcut views lead in slot
// order; any other view at the end.
void InsertSavedView(CObArray& views, CSavedView* view);
