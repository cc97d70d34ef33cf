#pragma once
// Internal: the fixed sizes of the non-client parts this layer draws itself. Top-level
// windows with a caption are decorated by the desktop instead and have none.

namespace ui::metrics {
constexpr int kBorder = 1;       // WS_BORDER
constexpr int kFixedFrame = 3;   // WS_DLGFRAME, WS_EX_DLGMODALFRAME
constexpr int kSizeFrame = 4;    // WS_THICKFRAME
constexpr int kCaption = 23;     // WS_CAPTION
constexpr int kToolCaption = 17; // WS_CAPTION with WS_EX_TOOLWINDOW
constexpr int kClientEdge = 2;   // WS_EX_CLIENTEDGE
constexpr int kStaticEdge = 1;   // WS_EX_STATICEDGE
constexpr int kScrollBar = 17;   // width of a vertical, height of a horizontal scroll bar
constexpr int kScrollArrow = 17; // length of a scroll bar's arrow buttons
constexpr int kMinThumb = 8;
constexpr int kMenuBar = 20;
constexpr int kDoubleClickTime = 500;
constexpr int kDoubleClickSize = 4;
constexpr int kScreenWidth = 1920;   // the screen without a display
constexpr int kScreenHeight = 1080;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;
}  // namespace ui::metrics
