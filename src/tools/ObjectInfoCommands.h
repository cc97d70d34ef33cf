#pragma once
// What the view's Edit Field Names and Edit Object Info commands open: the program's dialogs,
// installed by the application (SetObjectInfoDialogs).

#include "view/ViewCommandUpdate.h"

class CObjectInfoDialogBoxes : public IObjectInfoDialogs {
 public:
  bool EditFieldNames(CString names[5], CWnd* parent) override;
  bool EditObjectInfo(CVellaraDoc* doc, CObList& selection, CWnd* parent) override;
};
