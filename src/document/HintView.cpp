#include "document/HintView.h"

IMPLEMENT_DYNCREATE(CHintView, CView)

void CHintView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) { m_hints.push_back(Hint{hint, hintObject}); }
