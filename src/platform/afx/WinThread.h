#pragma once
// The class library's worker threads: AfxBeginThread runs a function on a new thread with
// its argument. The thread object deletes itself when the function returns unless
// m_bAutoDelete was cleared before it was resumed; Join waits for the end (where Windows waits
// on the thread's handle).

#include <memory>

#include "platform/base/WinTypes.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

class CWinThread {
 public:
  ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts a thread created suspended.
  DWORD ResumeThread();
  // Waits until the thread's function returned; only for a thread that does not delete itself.
  void Join();

  BOOL m_bAutoDelete = TRUE;

 private:
  friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, void*);
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  struct Runner;
  AFX_THREADPROC m_proc;
  LPVOID m_param;
  std::unique_ptr<Runner> m_runner;
};

// Null when the thread cannot be started. Priorities and stack sizes are the system's.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, void* security = nullptr);
