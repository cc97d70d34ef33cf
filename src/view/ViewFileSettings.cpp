// What the binary drawing files keep of a document's first drawing view: where it is scrolled
// to and the settings of its fillet and chamfer.

#include <algorithm>

#include "document/VellaraDoc.h"
#include "tools/TrimContexts.h"
#include "view/VellaraView.h"

namespace {

CDrawingFileView* FirstViewOf(CVellaraDoc& doc) {
  for (POSITION pos = doc.GetFirstViewPosition(); pos;)
    if (auto* view = dynamic_cast<CVellaraView*>(doc.GetNextView(pos))) return view;
  return nullptr;
}

}  // namespace

void InstallFirstDrawingViewFinder() { SetFirstDrawingViewFinder(&FirstViewOf); }

POINT CVellaraView::GetScrollOrigin() {
  POINT origin;
  GetScrollOrigin(origin, true);
  return origin;
}

TrimToolSettings CVellaraView::GetTrimTools() {
  TrimToolSettings settings;
  settings.filletRadius = filletContext->radius;
  settings.filletTrim = filletContext->smallerArc;
  settings.filletTrimMode = filletContext->mode;
  settings.chamferFirst = chamferContext->lengths[0];
  settings.chamferSecond = chamferContext->lengths[1];
  settings.chamferTrimMode = chamferContext->mode;
  return settings;
}

void CVellaraView::SetTrimTools(const TrimToolSettings& settings) {
  // Files written without a view carry zeros here, and a fillet or chamfer of no size is
  // none: the view keeps its own then.
  if (settings.filletRadius > Fixed(0)) filletContext->radius = settings.filletRadius;
  if (settings.chamferFirst > Fixed(0)) chamferContext->lengths[0] = settings.chamferFirst;
  if (settings.chamferSecond > Fixed(0)) chamferContext->lengths[1] = settings.chamferSecond;
  filletContext->smallerArc = settings.filletTrim;
  filletContext->mode = std::clamp(settings.filletTrimMode, 0, 2);
  chamferContext->mode = std::clamp(settings.chamferTrimMode, 0, 2);
}
