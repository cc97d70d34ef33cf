#pragma once
// What the drawing view's command-update rules read of the selection, gathered in one walk
// of it per update pass, and the narrow answers that other parts of the program give the
// view's Layout, View and update commands: the attach and cut checks of the editing tools
// and the field-name and object-information dialogs.

#include <cstdint>

#include "platform/afx/CmdTarget.h"
#include "platform/base/String.h"
#include "render/FillModel.h"
#include "render/PenModel.h"

class CObList;
class CKVShape;
class CVellaraDoc;
class CWnd;

// One walk of the selection: the "some shape is ..." flags and the values all selected shapes
// share. A common value is valid only while its `same` flag holds and something is selected;
// the common values themselves are taken afresh at every update.
struct SelectionSummary {
  int count = 0;
  bool anyUnlocked = false;
  bool anyLocked = false;
  bool anyMovable = false;  // unlocked and not an area label
  bool anyNotAreaLabel = false;
  bool anyCanSmooth = false;  // unlocked
  bool anyIsSmoothed = false; // unlocked
  bool anyCanShowArea = false;  // can carry an area label and has none
  bool anyHasArea = false;
  bool anyUngroupable = false;  // unlocked and a group, or not an area label with an area label
  bool anyCanBreak = false;     // unlocked, can break, no area label
  bool anyCaseText = false;     // unlocked and uses the text case
  bool anyExactLine = false;
  int distributable = 0;        // counted up to 2
  // The unlocked shapes that use the horizontal justification, the vertical one and the line
  // spacing (counted up to 2), and the last of them.
  int textUsers[3] = {0, 0, 0};
  const CKVShape* textUser[3] = {nullptr, nullptr, nullptr};
  bool singleGroup = false;
  // Common values (taken from the last shape when all agree).
  bool sameFill = true;
  FillModel fill;
  bool sameParallel = true;     // the parallel attributes' fill of the parallel shapes
  bool anyParallel = false;
  FillModel parallelFill;
  bool samePen = true;          // kind and colour
  PenModel pen;
  bool sameFillOpacity = true;
  LONG fillOpacity = 255;
  bool anyFillOpacity = false;
  bool sameParallelOpacity = true;
  LONG parallelOpacity = 255;
  bool samePenOpacity = true;
  LONG penOpacity = 255;
  bool sameWidth = true;
  bool sameDash = true;
  bool sameEndMarks = true;
  bool sameBorder = true;
  bool sameRoundEnds = true;
  BYTE firstFlags = 0;          // the first shape's pen flags
  // The answers of the rules that look beyond the selection's own shapes (the active layer's
  // shapes, the shapes near the frontmost selected one), found when first asked: -1 unknown.
  signed char canAdd = -1;
  signed char canCut = -1;
  signed char canAttach = -1;
  signed char layerHasText = -1;
};

// What the view last sent a pane, so that an update that would send the same again sends
// nothing: the panes repaint at every message, and the idle pass runs whenever the queue runs
// dry, over and over while a gesture tracks the mouse. The key names what the message showed
// (the record, the sample's size, the document and its change count).
struct PaneSent {
  HWND pane = nullptr;
  UINT message = 0;
  std::uint64_t key[4] = {0, 0, 0, 0};
};

// What a summary was worked out from. While all of it stands the summary stands: the
// selection's revision (which shapes, in which order), the document's change count (every
// change marks the document modified), the view's own count (hints, undo steps), and the
// active layer with its shape count.
struct SelectionSummaryStamp {
  bool valid = false;
  std::uint64_t selection = 0;
  std::uint64_t document = 0;
  std::uint64_t view = 0;
  const void* layer = nullptr;
  std::int64_t layerShapes = 0;
  bool operator==(const SelectionSummaryStamp&) const = default;
};

// A batch of command updates (an idle pass, a menu opening, a bar's controls): the view walks
// its selection once for all of them.
using CCommandUpdatePass = CCmdUIBatch;

// The Edit Field Names and Edit Object Info dialogs.
class IObjectInfoDialogs {
 public:
  virtual ~IObjectInfoDialogs() = default;
  // The five names to edit in place; true on OK.
  virtual bool EditFieldNames(CString names[5], CWnd* parent) = 0;
  // Edits the information of the selected shapes (CKVShape pointers); true on OK.
  virtual bool EditObjectInfo(CVellaraDoc* doc, CObList& selection, CWnd* parent) = 0;
};
// Null goes back to none: the commands do nothing.
void SetObjectInfoDialogs(IObjectInfoDialogs* dialogs);
IObjectInfoDialogs* GetObjectInfoDialogs();

// Command ids of the Layout and View menus and the view's other commands.
namespace layout_ids {
constexpr UINT ID_SET_SCALE_UNITS = 40801;
constexpr UINT ID_SHOW_RULERS = 40802;
constexpr UINT ID_SCALE_RULERS = 40803;
constexpr UINT ID_STANDARD_RULERS = 40804;
constexpr UINT ID_SNAP_TO_OBJECT = 40805;
constexpr UINT ID_HIDE_GRID_LINES = 40806;
constexpr UINT ID_HIDE_PAGE_BREAKS = 40807;
constexpr UINT ID_DRAWING_SIZE = 40808;
constexpr UINT ID_POSITION_DRAWING = 40809;
constexpr UINT ID_SHOW_CURSOR_POSITION = 40506;
constexpr UINT ID_SHOW_AREA = 40507;
constexpr UINT ID_HIDE_AREA = 40508;
constexpr UINT ID_TOGGLE_AREA = 40550;
constexpr UINT ID_SAVE_VIEW = 40510;
constexpr UINT ID_DELETE_VIEWS = 40511;
constexpr UINT ID_SAVED_VIEW_FIRST = 40512;
constexpr UINT ID_SAVED_VIEW_LAST = 40516;
constexpr UINT ID_MORE_VIEWS = 40517;
constexpr UINT ID_VIEW_SHORTCUT_FIRST = 40530;
constexpr UINT ID_VIEW_SHORTCUT_LAST = 40534;
constexpr UINT ID_DELETE_SAVED_VIEW_FIRST = 37000;
constexpr UINT ID_DELETE_SAVED_VIEW_LAST = 37099;
constexpr UINT ID_EDIT_FIELD_NAMES = 40700;
constexpr UINT ID_EDIT_OBJECT_INFO = 40701;
constexpr UINT ID_DASH_STYLE_FIRST = 33000;
constexpr UINT ID_DASH_STYLE_LAST = 33015;
constexpr UINT ID_LINE_WIDTH_FIRST = 33730;
constexpr UINT ID_LINE_WIDTH_LAST = 33740;
constexpr UINT ID_DIMENSION_TYPE = 41117;
constexpr UINT ID_COORDINATES_ABSOLUTE = 41174;
constexpr UINT ID_COORDINATES_RELATIVE = 41175;
constexpr UINT ID_COORDINATES_TITLE = 41176;
constexpr UINT ID_COORDINATES_LABEL_FIRST = 41177;
constexpr UINT ID_COORDINATES_VALUE_FIRST = 41183;
constexpr UINT ID_COORDINATES_X = 41189;
constexpr UINT ID_COORDINATES_Y = 41190;
constexpr UINT ID_COORDINATES_SELECT_POINT = 41191;
constexpr UINT ID_COORDINATES_APPLY = 41192;
constexpr UINT ID_SHOW_SIZE_FIRST = 41165;
constexpr UINT ID_SHOW_SIZE_LAST = 41168;
constexpr UINT ID_FILL_PANE = 41120;
constexpr UINT ID_PARALLEL_PANE = 41124;
constexpr UINT ID_PEN_PANE = 41128;
// Menu 299: "RCLICK" and "POSITION".
constexpr UINT IDR_VIEW_POPUPS = 299;
constexpr UINT IDS_DELETE_ALL_VIEWS = 249;
}  // namespace layout_ids

// The width codes of the line-width commands 33730-33740, in order.
inline constexpr BYTE kLineWidthCodes[11] = {129, 161, 193, 1, 2, 3, 5, 7, 9, 11, 13};
