/*
 * Maps program identifiers to automation servers in one process-wide table behind a mutex. A
 * caller turns an identifier into a class id, then passes that id to the calls that fetch a
 * running object or create an instance. Class ids are not stored: a lookup computes the id of one
 * registered identifier after another until one matches. The lock covers only the table, so a
 * server's GetActiveObject and CreateInstance run after it is released.
 */
#include "platform/ole/OleServers.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct ServerTable {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<CAutomationServer>> byProgId;
};

ServerTable& Table() {
  static ServerTable table;
  return table;
}

// The class id of a program identifier: its FNV-1a hash in the first fields, a fixed tail.
CLSID ClassIdOf(const std::string& progId) {
  ULONGLONG hash = 1469598103934665603ull;
  for (unsigned char c : progId) hash = (hash ^ c) * 1099511628211ull;
  CLSID id{static_cast<DWORD>(hash >> 32), static_cast<WORD>(hash >> 16), static_cast<WORD>(hash),
           {0x56, 0x45, 0x4C, 0x4C, 0x41, 0x52, 0x41, 0x00}};
  return id;
}

// Answers a shared copy, so the server outlives its removal from the table while a call on it is
// still running.
std::shared_ptr<CAutomationServer> ServerOf(REFCLSID clsid) {
  ServerTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  for (const auto& [progId, server] : table.byProgId)
    if (ClassIdOf(progId) == clsid) return server;
  return nullptr;
}

}  // namespace

void RegisterAutomationServer(LPCTSTR progId, std::shared_ptr<CAutomationServer> server) {
  ServerTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (server) table.byProgId[progId] = std::move(server);
  else table.byProgId.erase(progId);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  std::string name;
  for (LPCOLESTR p = progId; *p; ++p) {
    // Just printable ASCII passes, so the narrowing cast below loses nothing.
    if (*p > 0x7E || *p < 0x20) return CO_E_CLASSSTRING;
    name += static_cast<char>(*p);
  }
  ServerTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (table.byProgId.count(name) == 0) return CO_E_CLASSSTRING;
  *clsid = ClassIdOf(name);
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  std::shared_ptr<CAutomationServer> server = ServerOf(clsid);
  if (!server) return MK_E_UNAVAILABLE;
  return server->GetActiveObject(object);
}

HRESULT OleRun(IUnknown* object) { return object ? S_OK : E_INVALIDARG; }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (outer) return E_INVALIDARG;
  std::shared_ptr<CAutomationServer> server = ServerOf(clsid);
  if (!server) return REGDB_E_CLASSNOTREG;
  IUnknown* instance = nullptr;
  HRESULT hr = server->CreateInstance(&instance);
  if (FAILED(hr)) return hr;
  if (!instance) return CO_E_SERVER_EXEC_FAILURE;
  hr = instance->QueryInterface(riid, object);
  // The caller's reference comes from QueryInterface. The one from CreateInstance is dropped
  // either way, so a refused interface leaves none behind.
  instance->Release();
  return hr;
}
