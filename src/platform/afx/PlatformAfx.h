#pragma once
// What tests read of the class library while headless (PlatformClearRecords and
// PlatformResetUi clear it too).

#include <vector>

#include "platform/afx/Forward.h"
#include "platform/base/Forward.h"
#include "platform/base/WinTypes.h"

// Every UpdateAllViews call: the document, the view that sent it, the hint and its object.
struct PlatformHintRecord {
  CDocument* document;
  CView* sender;
  LPARAM hint;
  CObject* object;
};
const std::vector<PlatformHintRecord>& PlatformDocumentHints();
