/*
 * A recursive timed mutex behind Lock and Unlock, and a scoped guard whose m_bLocked flag turns a
 * repeated Lock or Unlock into a no-op and lets the destructor release only what was taken.
 */
#include "platform/afx/SyncObjects.h"

#include <chrono>

CMutex::CMutex(BOOL initiallyOwn) {
  if (initiallyOwn) m_mutex.lock();
}

CMutex::~CMutex() = default;

BOOL CMutex::Lock(DWORD timeout) {
  if (timeout == INFINITE) {
    m_mutex.lock();
    return TRUE;
  }
  return m_mutex.try_lock_for(std::chrono::milliseconds(timeout)) ? TRUE : FALSE;
}

BOOL CMutex::Unlock() {
  m_mutex.unlock();
  return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object) {
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout) {
  if (m_bLocked) return TRUE;
  // A null object leaves the flag false, so Unlock never dereferences it.
  m_bLocked = m_pObject && m_pObject->Lock(timeout);
  return m_bLocked ? TRUE : FALSE;
}

BOOL CSingleLock::Unlock() {
  if (!m_bLocked) return TRUE;
  m_bLocked = false;
  return m_pObject->Unlock();
}
