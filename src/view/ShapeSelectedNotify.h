#pragma once
// What a window that asked the drawing view for a shape is told when the user clicks one
// (CVellaraView::StartPickShape): the find and replace dialog and the report editor.

class CKVShape;

class IShapeSelectedNotify {
 public:
  virtual ~IShapeSelectedNotify() = default;
  virtual void OnShapeSelected(CKVShape* shape) = 0;
  // The pick ended without a shape (Escape, another tool or command).
  virtual void OnPickCancelled() {}
};
