#pragma once
// What the view asks of the fillet command's state when the user has chosen one of its arcs:
// the two lines it works on and the choice itself. The tools implement it with their fillet
// context; the view owns it as its fillet edit context.

#include "view/ViewTools.h"

class CKVShape;

class CViewFilletContext : public CViewEditContext {
 public:
  // The two lines of the corner (0 and 1), shapes of the active layer; null when absent.
  virtual CKVShape* GetLine(int index) = 0;
  // Keeps candidate `index`, drops the others and trims both lines at their tangent points.
  // Returns the arc (a new shape the caller adds to the document) or null when there is no
  // such candidate; `pieces` receives, per line, the new shape that trimming made in its
  // place (the caller adds it) or null when the line itself was trimmed.
  virtual CKVShape* ChooseCandidate(int index, CKVShape* pieces[2]) = 0;
};
