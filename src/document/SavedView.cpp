/*
 * Stores and reads a view's fields in one fixed order, and inserts a view into a list ordered by
 * shortcut slot.
 */
#include "document/SavedView.h"

#include "platform/files/Archive.h"
#include "platform/files/Collections.h"

IMPLEMENT_SERIAL(CSavedView, CObject, 1)

void CSavedView::Serialize(CArchive& ar) {
  LONG origin[2] = {m_nOriginX, m_nOriginY};
  if (ar.IsStoring()) {
    ar << m_strName;
    ar.Write(origin, sizeof origin);
    ar << m_nZoomCode << m_nShortcutSlot;
    return;
  }
  ar >> m_strName;
  ar.Read(origin, sizeof origin);
  ar >> m_nZoomCode >> m_nShortcutSlot;
  m_nOriginX = origin[0];
  m_nOriginY = origin[1];
}

void InsertSavedView(CObArray& views, CSavedView* view) {
  if (view->m_nShortcutSlot != 0) {
    for (INT_PTR i = 0; i < views.GetSize(); ++i) {
      const auto* other = static_cast<const CSavedView*>(views[i]);
      // With slots 1, 3, 0 listed, slot 2 goes in at index 1; an equal slot is passed, so the
      // newcomer follows it.
      if (other->m_nShortcutSlot == 0 || other->m_nShortcutSlot > view->m_nShortcutSlot) {
        views.InsertAt(i, view);
        return;
      }
    }
  }
  views.Add(view);
}
