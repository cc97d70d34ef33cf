/*
 * Runs two modal dialogs and reports whether OK closed them; EditFieldNames copies the names in
 * and, on OK, back out, while the object info dialog applies its changes to the shapes itself.
 */
#include "tools/ObjectInfoCommands.h"

#include "platform/win/MessageBox.h"
#include "tools/ObjectInfoDialogs.h"

bool CObjectInfoDialogBoxes::EditFieldNames(CString names[5], CWnd* parent) {
  CFieldNamesDlg dialog(parent);
  for (int i = 0; i < kInfoFieldCount; ++i) dialog.names[i] = names[i];
  if (dialog.DoModal() != IDOK) return false;
  // The first name is shown, not edited.
  for (int i = 1; i < kInfoFieldCount; ++i) names[i] = dialog.names[i];
  return true;
}

bool CObjectInfoDialogBoxes::EditObjectInfo(CVellaraDoc* doc, CObList& selection, CWnd* parent) {
  CObjectInfoDlg dialog(doc, &selection, parent);
  return dialog.DoModal() == IDOK;
}
