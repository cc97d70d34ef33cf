/*
 * Appends each update to m_hints, holding object pointers without owning them.
 */
#include "document/HintView.h"

#include "document/Hints.h"

IMPLEMENT_DYNCREATE(CHintView, CView)
IMPLEMENT_DYNAMIC(CPointHint, CObject)

void CHintView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) { m_hints.push_back(Hint{hint, hintObject}); }
