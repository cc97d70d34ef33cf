#pragma once
// What the Edit menu's commands ask of the editing dialogs (linear and circular duplication,
// Move Object, Contract/Expand): the values a dialog leaves behind on OK. The dialogs answer
// through the one installed here; with none installed every question is cancelled.

#include "geometry/Fixed.h"

class CVellaraView;

struct LinearDupSettings {
  // Per direction: mode 0 a distance and an angle (degrees, 90 upward on the screen), 1 an X
  // and a Y offset; the first direction steps between copies, the second between rows.
  int firstMode = 0;
  Fixed firstA, firstB;  // distance and angle, or dx and dy
  int copies = 1;        // per row, the original included
  bool twoDirections = false;
  int secondMode = 0;
  Fixed secondA, secondB;
  int rows = 1;
};

struct CircularDupSettings {
  int copies = 1;  // per ring, the original included
  int rings = 1;
  bool pickCentre = true;  // the centre comes from the next click
  LongPoint centre;        // else this one
  Fixed angle = Fixed(360);
  bool angleBetweenCopies = false;  // else the total the copies spread over
  Fixed radialStep;                 // outward per ring
  Fixed ringAngle;                  // start angle added per ring
  bool byDatum = false;             // else the extent's centre
  bool rotateCopies = true;
};

struct MoveObjectSettings {
  LongPoint offset;
  bool asCopy = false;
  int targetLayer = -1;  // -1: the active layer
};

class CEditCommandDialogs {
 public:
  virtual ~CEditCommandDialogs() = default;
  virtual bool AskLinearDuplicate(CVellaraView* view, LinearDupSettings& settings) = 0;
  virtual bool AskCircularDuplicate(CVellaraView* view, CircularDupSettings& settings) = 0;
  // Opens with the selection's position (relative to the document's origin).
  virtual bool AskMoveObject(CVellaraView* view, const LongPoint& position, MoveObjectSettings& settings) = 0;
  virtual bool AskContractExpand(CVellaraView* view, bool contract, double& fx, double& fy) = 0;
};

// Null: none (every question is cancelled). The caller keeps the dialogs alive while installed.
void SetEditCommandDialogs(CEditCommandDialogs* dialogs);
CEditCommandDialogs* GetEditCommandDialogs();
