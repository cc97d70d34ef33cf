#pragma once
// What a frame needs to create its view: the view's class, the document it shows and the
// template they come from.

#include "platform/afx/Forward.h"
#include "platform/base/Object.h"

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};
