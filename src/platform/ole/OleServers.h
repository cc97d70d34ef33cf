#pragma once
// The automation servers a program may drive, by program identifier ("Excel.Application"),
// and the calls that find, start and connect to them. A server here is code of the program
// registered under its identifier (a bridge to another program, or a test's stand-in); its
// class id is made from the identifier.

#include <memory>

#include "platform/ole/OleAuto.h"

class CAutomationServer {
 public:
  virtual ~CAutomationServer() = default;
  // The instance already running, with a reference for the caller; MK_E_UNAVAILABLE when
  // none runs.
  virtual HRESULT GetActiveObject(IUnknown** object) = 0;
  // Starts a new instance (or connects to one being started) and answers its application
  // object; an error when the program cannot be started.
  virtual HRESULT CreateInstance(IUnknown** object) = 0;
};

// Registers (or, with null, removes) the server of a program identifier.
void RegisterAutomationServer(LPCTSTR progId, std::shared_ptr<CAutomationServer> server);

// CO_E_CLASSSTRING for an identifier no server is registered under.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The running object registered for the class; MK_E_UNAVAILABLE when none runs.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);
// Puts an object into its running state: the objects servers answer run from the start, so
// this only checks that there is one.
HRESULT OleRun(IUnknown* object);
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;
// A new instance of the class, asked for the interface `riid`.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
