// Classes still to come.
#include "platform/win/ControlBase.h"
namespace ui {
void RegisterTrackbarClass() {}
void RegisterTreeViewClass() {}
void RegisterToolTipClass() {}
void RegisterToolbarClass() {}
}
