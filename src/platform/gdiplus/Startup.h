#pragma once
// Starting and stopping the GDI+ subset. It needs the Qt GUI application for fonts and text;
// the calls only check their arguments and count the starts.

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

using DebugEventProc = void (*)(INT level, CHAR* message);

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
