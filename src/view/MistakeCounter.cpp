/*
 * Counts before testing, so a threshold of 3 shows the message on picks 3 and 6.
 */
#include "view/MistakeCounter.h"

#include "platform/afx/AfxMessageBox.h"
#include "platform/win/MessageBox.h"

void CMistakeCounter::Report(UINT stringId) {
  ++count;
  if (threshold > 0 && count % threshold == 0)
    AfxMessageBox(stringId, MB_OK);
  else
    ::MessageBeep(MB_ICONERROR);
}
