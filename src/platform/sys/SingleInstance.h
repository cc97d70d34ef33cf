#pragma once
// One running program per user. The first start listens on a local socket named after the
// program and the user; a later start hands it its command line as a copy-data payload and
// waits for the answer. Only processes of the same user may connect, and a later start talks
// only to a socket that user owns. A socket file that nobody answers (a program that
// crashed) is taken over by the start that finds it.
//
// The payload: int32 dwData, int32 byte count, then the bytes: UTF-16 text ending in its zero
// character. The answer: the int32 the first instance's handler gave. Both little-endian.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

// What one forwarded payload carries.
struct CopyDataPayload {
  DWORD dwData = 0;
  std::vector<BYTE> data;  // the text's bytes, its terminating zero included
};

// The largest text a payload may carry.
constexpr std::size_t kMaxCopyDataBytes = 1024 * 1024;

std::vector<BYTE> MakeCopyDataPayload(DWORD dwData, const void* data, DWORD size);
// False for bytes that are not exactly one payload: shorter than its head, a count other than
// the bytes that follow, above kMaxCopyDataBytes, odd, or text not ending in a zero character.
bool ReadCopyDataPayload(const BYTE* bytes, std::size_t size, CopyDataPayload& payload);

class CSingleInstance {
 public:
  // Answers a payload that reached the first instance; its result goes back to the sender.
  using Handler = std::function<LRESULT(const CopyDataPayload& payload)>;

  CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;
  // Releases the socket.
  ~CSingleInstance();

  // The socket of the name for this user: in $XDG_RUNTIME_DIR, else the temporary folder.
  static std::string SocketPathFor(const char* name);

  // Whether another instance of the name takes connections; Forward then reaches it.
  bool AnotherInstanceRuns(const char* name);
  // Sends the payload to the instance found and waits for its answer; false when none came
  // (the instance went away or refused the payload).
  bool Forward(const std::vector<BYTE>& payload, LRESULT* result);
  // Listens on the socket of the name last asked about, taking it over from an instance that
  // did not answer; payloads then go to the handler through the Qt event loop. False when
  // the socket cannot be made (the program then runs alone without it).
  bool Listen();
  // Stops listening; the socket file goes.
  void Release();
  bool IsListening() const;

  void SetHandler(Handler handler);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
