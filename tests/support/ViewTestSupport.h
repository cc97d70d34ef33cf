#pragma once
// A drawing in a drawing view of a chosen client size, for tests that act as the user does:
// gestures posted into the real window, what the window shows read from its backing image,
// the calls of its paint from the record, the hints its document sent. A scripted tool
// factory stands in for the tools: its sketchers take the posted gesture up to the release.

#include <memory>
#include <vector>

#include "document/VellaraDoc.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/DcRecord.h"
#include "support/UiTestSupport.h"
#include "view/VellaraView.h"
#include "view/ViewTools.h"

// The tools as a test scripts them. Each sketcher runs its own loop on the posted input until
// the left button goes up (completed) or Escape is pressed (cancelled). Its result point is
// the drawing point of the release, its rectangle the device rectangle from press to release.
class CScriptedTools : public CViewToolFactory {
 public:
  struct Request {
    UINT toolId;
    SketcherArgs args;
    // Where tracking started (a device point), its clip and flags, once it has.
    POINT start;
    CRect clip;
    UINT flags;
  };
  CScriptedTools();
  ~CScriptedTools() override;
  std::unique_ptr<CViewSketcher> CreateSketcher(UINT toolId, const SketcherArgs& args) override;
  std::vector<Request> requests;
};

class ViewTest : public UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new drawing with the built-in defaults in feet and inches at 1 : 1: one page, its first
  // layer active, rulers as asked. Pages and zoom can be changed before Open.
  CVellaraDoc* NewDrawing(bool rulers = true);
  // Shows the drawing in a frame whose view has this client size, after its initial update.
  CVellaraView* Open(int width, int height);
  // Paints everything due; with `record`, the paint's calls from now on land in `paint`.
  void Paint();
  void RepaintAll();
  DcRecord& RecordPaint();
  COLORREF Pixel(int x, int y) const;
  HWND ViewWindow() const { return view->m_hWnd; }
  GestureScript Gesture(DWORD step = 10) const { return GestureScript(view->m_hWnd, step); }
  // The hints the drawing sent since the last call.
  std::vector<LPARAM> TakeHints();
  // Rectangle of a child of the view in the view's client coordinates.
  CRect ChildRect(UINT id) const;

  std::unique_ptr<CVellaraDoc> doc;
  CFrameWnd* frame = nullptr;
  CVellaraView* view = nullptr;
  CScriptedTools tools;
  DcRecord paint;
  size_t hintsSeen = 0;
};
