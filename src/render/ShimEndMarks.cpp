#include "render/DrawContext.h"
#include "render/ShimEndMarks.h"
const EndMarkEntry& LookupEndMark(int style, int) { static EndMarkEntry e[3] = {{1,0,0,0,0,0,0,0},{1,1,1,5,3,0,0,0},{1,1,2,5,3,0,0,0}}; return e[style < 3 ? style : 2]; }
void CDrawContext::Line(const LongPoint&, const LongPoint&, int, int, int) {}
void CDrawContext::DrawHandle(const LongPoint&, bool) {}
void CDrawContext::DrawEdges(const CEdgeList&, bool) {}
