#pragma once
// What tests read of the class library while headless (PlatformClearRecords and
// PlatformResetUi clear it too).

#include <vector>

#include "platform/base/WinTypes.h"

class CDocument;
class CView;
class CObject;

// Every UpdateAllViews call: the document, the view that sent it, the hint and its object.
class CDocument;
class CView;
class CObject;
struct PlatformHintRecord {
  CDocument* document;
  CView* sender;
  LPARAM hint;
  CObject* object;
};
const std::vector<PlatformHintRecord>& PlatformDocumentHints();
