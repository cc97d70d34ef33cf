/*
 * Runs a caller's function on a std::thread kept in the Runner. AfxBeginThread builds the object
 * and, unless it is to stay suspended, starts it through ResumeThread. The thread may delete its
 * own object at the end, which the destructor and Join must allow for.
 */
#include "platform/afx/WinThread.h"

#include <thread>

#include "platform/win/Threads.h"

struct CWinThread::Runner {
  std::thread thread;
};

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_proc(proc), m_param(param) {}

CWinThread::~CWinThread() {
  if (m_runner && m_runner->thread.joinable()) {
    // An object that deletes itself is destroyed on its own thread, which cannot join itself, so
    // it detaches.
    if (m_runner->thread.get_id() == std::this_thread::get_id())
      m_runner->thread.detach();
    else
      m_runner->thread.join();
  }
}

DWORD CWinThread::ResumeThread() {
  if (m_runner) return 0;
  m_runner = std::make_unique<Runner>();
  PlatformNoteWorkerThread(true);
  try {
    m_runner->thread = std::thread([this] {
      // Read before the function runs: clearing the flag later changes nothing.
      const bool autoDelete = m_bAutoDelete != FALSE;
      m_proc(m_param);
      PlatformNoteWorkerThread(false);
      if (autoDelete) delete this;
    });
  } catch (...) {
    PlatformNoteWorkerThread(false);
    m_runner.reset();
    return static_cast<DWORD>(-1);
  }
  return 1;
}

void CWinThread::Join() {
  if (m_runner && m_runner->thread.joinable() && m_runner->thread.get_id() != std::this_thread::get_id())
    m_runner->thread.join();
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT, DWORD createFlags, void*) {
  if (!proc) return nullptr;
  auto* thread = new CWinThread(proc, param);
  if (createFlags & CREATE_SUSPENDED) return thread;
  if (thread->ResumeThread() == static_cast<DWORD>(-1)) {
    delete thread;
    return nullptr;
  }
  return thread;
}
