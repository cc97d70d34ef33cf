#pragma once
// Worker threads as the window system sees them: PostMessage may be called from any thread
// (the message joins the user-interface thread's queue when that thread next looks), and a
// loop of the user-interface thread with nothing else to do waits for the workers that are
// still running instead of counting as stalled.

// Called by a worker as it starts and as it ends.
void PlatformNoteWorkerThread(bool started);
