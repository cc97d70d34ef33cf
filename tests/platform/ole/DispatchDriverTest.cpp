// Calling an automation object through the dispatch driver: how arguments and results become
// variants, the property put's named value, the errors, and finding servers by identifier.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ole/OleDispatchDriver.h"
#include "platform/ole/OleServers.h"
#include "support/CodePageGuard.h"

namespace {

// Records each call's arguments and answers from a script.
class Recorder : public IDispatch {
 public:
  // Follows the COM rule that a pointer handed out carries its own reference, so a caller that
  // gets S_OK owes one Release.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      AddRef();
      *object = this;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Release only counts down and never deletes, because the object lives on a test's stack or
  // inside CountingServer. The count starts at 1 for that owner, so reading 1 again means that no
  // one else still holds a reference.
  ULONG Release() override { return --refs; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* e,
                 UINT*) override {
    lastMember = member;
    lastFlags = flags;
    // VARIANT has no destructor, so strings and references copied in the last call must be cleared
    // before the vector drops them.
    for (VARIANT& v : args) VariantClear(&v);
    args.clear();
    for (UINT i = 0; i < params->cArgs; ++i) {
      VARIANT copy;
      // VariantCopy clears its destination first, so an uninitialised one would have garbage freed
      // as if it were a string or an object.
      VariantInit(&copy);
      VariantCopy(&copy, &params->rgvarg[i]);
      args.push_back(copy);
    }
    // Only the first named argument is kept, and 0 stands for a call that has none.
    named = params->cNamedArgs ? params->rgdispidNamedArgs[0] : 0;
    // A scripted failure fills the EXCEPINFO and leaves the result alone. The structure is written
    // without a null check, so callers must pass one whenever a failure is scripted.
    if (fail) {
      if (!description.empty()) e->bstrDescription = SysAllocStringFromText(CString(description.c_str()));
      e->wCode = 7;
      return fail;
    }
    // The result pointer is null when the caller wants no value back.
    if (result) VariantCopy(result, &answer);
    return S_OK;
  }
  ~Recorder() {
    for (VARIANT& v : args) VariantClear(&v);
  }
  ULONG refs = 1;
  DISPID lastMember = 0;
  WORD lastFlags = 0;
  DISPID named = 0;
  std::vector<VARIANT> args;  // as passed: the last argument first
  COleVariant answer;
  HRESULT fail = S_OK;
  std::string description;
};

TEST(DispatchDriverTest, ArgumentsGoLastFirstAndResultsConvert) {
  // The narrow strings below are Shift-JIS bytes, and turning them into a BSTR and back depends on
  // the code page in force.
  CodePageGuard japanese(CP_SJIS);
  Recorder object;
  {
    COleDispatchDriver driver(&object, FALSE);
    const COleVariant omitted(DISP_E_PARAMNOTFOUND, VT_ERROR);
    object.answer = COleVariant(42, VT_I4);
    LONG count = 0;
    // The literal is split because a hex escape takes every hex digit after it: the A would
    // otherwise join \x83. The bytes 83 68 and 83 41 are the two characters of ドア.
    driver.InvokeHelper(0x10, DISPATCH_METHOD, VT_I4, &count, VTS_I2 VTS_BSTR VTS_BOOL VTS_VARIANT, 3,
                        "\x83h\x83" "A", TRUE, &omitted);
    EXPECT_EQ(count, 42);
    ASSERT_EQ(object.args.size(), 4u);
    EXPECT_EQ(object.args[3].vt, VT_I2);
    EXPECT_EQ(object.args[3].iVal, 3);
    ASSERT_EQ(object.args[2].vt, VT_BSTR);
    EXPECT_EQ(std::u16string(object.args[2].bstrVal, SysStringLen(object.args[2].bstrVal)), u"ドア");
    // The C value TRUE is 1, but an automation boolean is VARIANT_TRUE, which is -1, so the number
    // cannot simply be copied.
    EXPECT_EQ(object.args[1].boolVal, VARIANT_TRUE);
    EXPECT_EQ(object.args[0].vt, VT_ERROR);
    EXPECT_EQ(object.args[0].scode, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(object.named, 0);

    // A property put must name its new value DISPID_PROPERTYPUT; the method call above named
    // nothing and left 0.
    driver.InvokeHelper(0x6E, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, "Doors");
    EXPECT_EQ(object.named, DISPID_PROPERTYPUT);
    EXPECT_EQ(object.lastFlags, DISPATCH_PROPERTYPUT);

    object.answer = COleVariant("\x83h\x83" "A");
    CString text;
    driver.InvokeHelper(0x6, DISPATCH_PROPERTYGET, VT_BSTR, &text, VTS_NONE);
    EXPECT_EQ(text, "\x83h\x83" "A");
    // Starts out non-null and is asked for as an object while the answer is a boolean. No
    // conversion exists between the two, so the call has to throw rather than store anything.
    LPDISPATCH none = &object;
    object.answer = COleVariant(1, VT_BOOL);
    SCODE mismatch = S_OK;
    try {
      driver.InvokeHelper(0x6, DISPATCH_PROPERTYGET, VT_DISPATCH, &none, VTS_NONE);
    } catch (COleException* e) {
      mismatch = e->m_sc;
      // MFC exceptions are thrown as pointers, so the handler that ends one must also delete it.
      e->Delete();
    }
    EXPECT_EQ(mismatch, DISP_E_TYPEMISMATCH);
  }
  EXPECT_EQ(object.refs, 1u) << "a driver that does not own the object leaves it";
}

TEST(DispatchDriverTest, FailuresBecomeExceptionsWithTheirMessages) {
  Recorder object;
  COleDispatchDriver driver(&object, FALSE);
  // DISP_E_EXCEPTION is the code that sends the caller to the EXCEPINFO, so the text and the 7
  // that Recorder writes there must come back in the exception. The second half uses a plain
  // failure code, which reaches the handler in m_sc.
  object.fail = DISP_E_EXCEPTION;
  object.description = "Subscript out of range";
  try {
    driver.InvokeHelper(0xAA, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, VTS_I4, 9L);
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_strDescription, "Subscript out of range");
    EXPECT_EQ(e->m_wCode, 7);
    char buffer[64];
    EXPECT_TRUE(e->GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Subscript out of range");
    e->Delete();
  }
  object.fail = RPC_E_DISCONNECTED;
  try {
    driver.InvokeHelper(0xAA, DISPATCH_PROPERTYGET, VT_EMPTY, nullptr, VTS_NONE);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, RPC_E_DISCONNECTED);
    EXPECT_FALSE(e->Describe().IsEmpty());
    e->Delete();
  }
}

// Hands out its one Recorder every time, with a reference added for the caller, so the tests can
// follow ownership by reading refs. The two flags choose which way of getting an object fails.
struct CountingServer : CAutomationServer {
  HRESULT GetActiveObject(IUnknown** out) override {
    if (!running) return MK_E_UNAVAILABLE;
    object.AddRef();
    *out = &object;
    return S_OK;
  }
  HRESULT CreateInstance(IUnknown** out) override {
    if (!creatable) return CO_E_SERVER_EXEC_FAILURE;
    ++created;
    object.AddRef();
    *out = &object;
    return S_OK;
  }
  Recorder object;
  bool running = false;
  bool creatable = true;
  int created = 0;
};

TEST(DispatchDriverTest, ServersAreFoundByProgramIdentifier) {
  auto server = std::make_shared<CountingServer>();
  RegisterAutomationServer("Test.Application", server);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"Test.Application", &clsid), S_OK);
  EXPECT_EQ(CLSIDFromProgID(u"Other.Application", &clsid), CO_E_CLASSSTRING);
  IUnknown* running = nullptr;
  EXPECT_EQ(GetActiveObject(clsid, nullptr, &running), MK_E_UNAVAILABLE);
  {
    COleDispatchDriver driver;
    EXPECT_TRUE(driver.CreateDispatch("Test.Application"));
    EXPECT_EQ(driver.m_lpDispatch, &server->object);
    // One reference is the Recorder's starting count and the other belongs to the driver.
    EXPECT_EQ(server->object.refs, 2u);
  }
  EXPECT_EQ(server->object.refs, 1u) << "released with the driver";
  // With creation refused, CreateDispatch must return FALSE, put the server's code into the
  // exception object it was given, and leave the driver empty.
  server->creatable = false;
  COleDispatchDriver driver;
  COleException error;
  EXPECT_FALSE(driver.CreateDispatch("Test.Application", &error));
  EXPECT_EQ(error.m_sc, CO_E_SERVER_EXEC_FAILURE);
  EXPECT_EQ(driver.m_lpDispatch, nullptr);
  // Registering null under a name removes it, which also keeps this server from being found by
  // later tests.
  RegisterAutomationServer("Test.Application", nullptr);
  EXPECT_EQ(CLSIDFromProgID(u"Test.Application", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
