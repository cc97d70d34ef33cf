#pragma once
// The view-update hints through which a document tells its views what changed
// (CDocument::UpdateAllViews with no sending view).

#include "platform/base/Object.h"
#include "platform/base/WinTypes.h"

enum : LPARAM {
  HINT_LAYOUT = 1,              // rulers or layout switched
  HINT_ZOOM = 2,
  HINT_DOCUMENT = 3,            // the whole document changed
  HINT_DRAWING_SIZE = 4,        // drawing size or page setup
  HINT_ACTIVE_LAYER = 5,        // object: the new active layer, or none
  HINT_BEFORE_REVERT = 6,
  HINT_SHAPE = 7,               // object: the shape added, replaced or changed
  HINT_SHAPE_LIST = 8,          // object: the list of shapes added
  HINT_END_EDITING = 9,         // before a layer goes, the document is saved or closes
  HINT_REPORT_CHANGED = 20,
  HINT_REPORT_REMOVED = 21,     // object: the report
  HINT_BEFORE_SNAPSHOT = 50,    // before an undo snapshot or a revert
  HINT_AFTER_RESTORE = 51,      // after a snapshot was restored or the document reverted
  HINT_APPLY_NEW_GRADIENT = 1002,
};

// The object of a HINT_ZOOM that asks the views to scroll to a point (the scroll origin a
// drawing file kept).
class CPointHint : public CObject {
  DECLARE_DYNAMIC(CPointHint)

 public:
  explicit CPointHint(POINT point) : m_point(point) {}
  POINT m_point;
};
