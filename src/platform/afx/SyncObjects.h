#pragma once
// The class library's synchronisation objects: a mutex that its owning thread may take again
// (each Lock needs its Unlock), and a lock object that lets go of what it holds when it goes.

#include <mutex>

#include "platform/base/WinTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;

class CSyncObject {
 public:
  virtual ~CSyncObject() = default;
  // Milliseconds to wait; INFINITE waits as long as it takes. False when the time ran out.
  virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
  virtual BOOL Unlock() = 0;
};

class CMutex : public CSyncObject {
 public:
  // Unnamed: a mutex shared between processes by name is not offered.
  explicit CMutex(BOOL initiallyOwn = FALSE);
  ~CMutex() override;
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

  BOOL Lock(DWORD timeout = INFINITE) override;
  BOOL Unlock() override;

 private:
  std::recursive_timed_mutex m_mutex;
};

class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeout = INFINITE);
  BOOL Unlock();
  BOOL IsLocked() const { return m_bLocked; }

 private:
  CSyncObject* m_pObject;
  bool m_bLocked = false;
};
