/*
 * Imitates a spreadsheet program's automation objects in memory, so that client code can drive
 * them and a test can inspect the outcome. The registered server hands out an Application, from
 * which the client walks through workbooks and worksheets down to ranges. Each step is an Invoke
 * that logs the call and passes it to the object's own Call. All the objects share one state
 * block, which the public methods at the end prepare, alter and read.
 */
#include "support/FakeSpreadsheetServer.h"

#include <cctype>
#include <functional>

#include "platform/ole/OleAuto.h"
#include "platform/ole/OleServers.h"

// Held by shared pointer from the server and from each automation object, so it outlives the
// test's FakeSpreadsheetServer while a client still holds a reference.
struct FakeSpreadsheetState {
  bool running = false;
  bool creatable = true;
  std::vector<FakeSpreadsheetServer::Workbook> workbooks;
  // Zero-based index into `workbooks`; it means something only while that list is not empty.
  int activeWorkbook = 0;
  // Counts down with each value written to a range; the write that brings it to 0 fails, and 0
  // means no failure is due.
  int valuesToFailure = 0;
  std::string failureText;
  std::vector<std::string> calls;
  int alive = 0;
  bool visible = false;
  bool userControl = false;
};

namespace {

// Gives the text used for the log, for stored cell contents and for lookup keys. Integers keep
// their type in front, so a long 5 is stored as "I4 5" and a test can tell it from a short.
std::string Text(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return "I2 " + std::to_string(v.iVal);
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    case VT_BOOL: return v.boolVal ? "true" : "false";
    // DISP_E_PARAMNOTFOUND is how automation passes an optional argument that was left out.
    case VT_ERROR: return v.scode == DISP_E_PARAMNOTFOUND ? "omitted" : "error";
    case VT_BSTR: {
      CString text = TextFromBSTR(v.bstrVal);
      return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    }
    default: return "?";
  }
}

// Accepts capital letters followed by digits to the end: "B12" passes, while "b12", "B", "12" and
// "A1:B2" do not.
bool IsAddress(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && std::isupper(static_cast<unsigned char>(s[i]))) ++i;
  // No letters at all, or nothing after them.
  if (i == 0 || i == s.size()) return false;
  for (std::size_t j = i; j < s.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
  return true;
}

// Common base of the automation objects: reference counting, logging and error reporting. An
// object starts with one reference, which goes to whoever receives it, and deletes itself on the
// last Release, so it must be created with new.
class Object : public IDispatch {
 public:
  Object(std::shared_ptr<FakeSpreadsheetState> state, std::string kind) : m_state(std::move(state)), m_kind(std::move(kind)) {
    ++m_state->alive;
  }
  virtual ~Object() { --m_state->alive; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      AddRef();
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is copied first because m_refs is gone once the object has deleted itself.
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  // Logs the call, lets the derived class carry it out through Call, then turns a failure noted by
  // Fail into an automation exception. The log entry is made first, so refused and failing calls
  // appear in it too.
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT*) override {
    std::vector<VARIANT*> args;  // in call order
    // Automation passes arguments last to first. For two arguments rgvarg[1] is the first, so
    // walking down from cArgs restores the order in which the caller wrote them.
    for (UINT i = params ? params->cArgs : 0; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
    bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    std::string call = m_kind + "." + Member(member);
    if (put) {
      // In call order the new value of a property put comes last, which gives entries such as
      // "Range[A1].Value=I4 5".
      call += "=" + (args.empty() ? std::string() : Text(*args.back()));
    } else if (!args.empty() || (flags & DISPATCH_METHOD)) {
      // Parentheses appear for methods and for property gets with arguments, as in
      // "Worksheet.Range(A1,omitted)"; a plain get logs just its name.
      call += "(";
      for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + Text(*args[i]);
      call += ")";
    }
    m_state->calls.push_back(call);
    // The failure marks live in the object, so those of an earlier Invoke have to be cleared
    // before this one.
    m_error.clear();
    m_failed = false;
    // Leaves the result empty for members that return nothing; whatever the caller had in it is
    // overwritten, not freed.
    if (result) VariantInit(result);
    HRESULT hr = Call(member, flags, args, result);
    // A noted failure takes precedence over the returned code, which is why Call implementations
    // return S_OK after Fail.
    if (m_failed) {
      if (exception) {
        *exception = EXCEPINFO{};
        exception->scode = DISP_E_EXCEPTION;
        // Both strings pass to the caller, who frees them.
        exception->bstrDescription = SysAllocStringFromText(CString(m_error.c_str()));
        exception->bstrSource = SysAllocStringFromText(CString("Fake spreadsheet"));
      }
      return DISP_E_EXCEPTION;
    }
    return hr;
  }

 protected:
  virtual std::string Member(DISPID member) const = 0;
  virtual HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT* result) = 0;
  void Fail(const std::string& text) {
    m_failed = true;
    m_error = text;
  }
  // Hands the new object's single reference to the result. A caller who wants no result gets none,
  // and the Release then deletes the object and keeps `alive` correct.
  static void Answer(VARIANT* result, IDispatch* object) {
    if (!result) {
      object->Release();
      return;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
  }
  FakeSpreadsheetServer::Workbook& Book(int index) { return m_state->workbooks[static_cast<std::size_t>(index)]; }

  std::shared_ptr<FakeSpreadsheetState> m_state;
  std::string m_kind;

 private:
  ULONG m_refs = 1;
  bool m_failed = false;
  std::string m_error;
};

// A cell that can only be written: its name, number format or value. It keeps the workbook index,
// sheet name and address instead of pointers, because the lists may reallocate, and finds the
// sheet anew on each call.
class Range : public Object {
 public:
  // The base is built first, so `address` is still intact when the log prefix is made from it and
  // is moved only afterwards.
  Range(std::shared_ptr<FakeSpreadsheetState> state, int book, std::string sheet, std::string address)
      : Object(std::move(state), "Range[" + address + "]"), m_book(book), m_sheet(std::move(sheet)), m_address(std::move(address)) {}

 protected:
  std::string Member(DISPID member) const override {
    switch (member) {
      case 0x6E: return "Name";
      case 0xC1: return "NumberFormat";
      case 0x6: return "Value";
      // Members without a name here are logged by their decimal id.
      default: return std::to_string(member);
    }
  }
  HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT*) override {
    if (!(flags & DISPATCH_PROPERTYPUT) || args.size() != 1) return DISP_E_MEMBERNOTFOUND;
    FakeSpreadsheetServer::Sheet* sheet = nullptr;
    for (auto& s : Book(m_book).sheets)
      if (s.name == m_sheet) sheet = &s;
    // The sheet is found by the name it had when this object was made, so a range obtained before
    // the sheet was renamed reports itself as disconnected.
    if (!sheet) return RPC_E_DISCONNECTED;
    std::string text = Text(*args[0]);
    switch (member) {
      // Defining a name that exists already moves it to this cell.
      case 0x6E: Book(m_book).names[text] = {m_sheet, m_address}; return S_OK;
      case 0xC1: sheet->cells[m_address].format = text; return S_OK;
      case 0x6:
        // With 3 set, two writes succeed and the third fails; the counter is then 0, so later
        // writes succeed again. The failing write stores nothing.
        if (m_state->valuesToFailure > 0 && --m_state->valuesToFailure == 0) {
          Fail(m_state->failureText);
          return S_OK;
        }
        sheet->cells[m_address].value = text;
        return S_OK;
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  int m_book;
  std::string m_sheet;
  std::string m_address;
};

// One sheet, found by name like a range's. It can be renamed and can give out ranges by address or
// by defined name.
class Worksheet : public Object {
 public:
  Worksheet(std::shared_ptr<FakeSpreadsheetState> state, int book, std::string name)
      : Object(std::move(state), "Worksheet"), m_book(book), m_name(std::move(name)) {}

 protected:
  std::string Member(DISPID member) const override {
    return member == 0x6E ? "Name" : member == 0xC5 ? "Range" : std::to_string(member);
  }
  HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT* result) override {
    FakeSpreadsheetServer::Sheet* sheet = nullptr;
    for (auto& s : Book(m_book).sheets)
      if (s.name == m_name) sheet = &s;
    if (!sheet) return RPC_E_DISCONNECTED;
    if (member == 0x6E && (flags & DISPATCH_PROPERTYPUT) && args.size() == 1) {
      std::string name = Text(*args[0]);
      // An empty name or one with a character reserved by the spreadsheet raises an exception, and
      // the sheet keeps its old name.
      if (name.empty() || name.find_first_of("/\\?*[]:") != std::string::npos) {
        Fail("The sheet name is not valid.");
        return S_OK;
      }
      // Defined names refer to their sheet by name, so they must follow the rename. This has to
      // happen while m_name still holds the old name.
      for (auto& [cellName, place] : Book(m_book).names)
        if (place.first == m_name) place.first = name;
      sheet->name = m_name = name;
      return S_OK;
    }
    // Both arguments have to be present, the second one usually as omitted; only the first is
    // used.
    if (member == 0xC5 && (flags & DISPATCH_PROPERTYGET) && args.size() == 2) {
      std::string key = Text(*args[0]);
      auto named = Book(m_book).names.find(key);
      // Defined names are tried before addresses and count only if they lie on this sheet. A name
      // that belongs to another sheet falls through to the address test.
      if (named != Book(m_book).names.end() && named->second.first == m_name) {
        Answer(result, new Range(m_state, m_book, m_name, named->second.second));
      } else if (IsAddress(key)) {
        Answer(result, new Range(m_state, m_book, m_name, key));
      } else {
        Fail("Method 'Range' failed.");
      }
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  int m_book;
  std::string m_name;
};

// A workbook's sheets: Item finds one by number or name, Add inserts a new one.
class Worksheets : public Object {
 public:
  Worksheets(std::shared_ptr<FakeSpreadsheetState> state, int book) : Object(std::move(state), "Worksheets"), m_book(book) {}

 protected:
  std::string Member(DISPID member) const override {
    return member == 0xAA ? "Item" : member == 0xB5 ? "Add" : std::to_string(member);
  }
  HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT* result) override {
    auto& sheets = Book(m_book).sheets;
    if (member == 0xAA && (flags & DISPATCH_PROPERTYGET) && args.size() == 1) {
      const VARIANT& key = *args[0];
      if (key.vt == VT_I2 || key.vt == VT_I4) {
        // Numbers start at 1: with three sheets 1 to 3 are valid, and 3 picks index 2.
        LONG n = key.vt == VT_I2 ? key.iVal : key.lVal;
        if (n < 1 || n > static_cast<LONG>(sheets.size())) {
          Fail("Subscript out of range");
          return S_OK;
        }
        Answer(result, new Worksheet(m_state, m_book, sheets[static_cast<std::size_t>(n - 1)].name));
        return S_OK;
      }
      // The comparison is exact, including upper and lower case.
      std::string name = Text(key);
      for (auto& s : sheets) {
        if (s.name == name) {
          Answer(result, new Worksheet(m_state, m_book, name));
          return S_OK;
        }
      }
      Fail("Subscript out of range");
      return S_OK;
    }
    // All four arguments must be passed, left-out ones included, but their values play no part.
    if (member == 0xB5 && (flags & DISPATCH_METHOD) && args.size() == 4) {
      std::string name;
      // Starts from the number of sheets plus one and goes up to the first free name: with
      // "Sheet1" and "Sheet3" present, "Sheet3" is tried, found taken, and "Sheet4" is used.
      for (int n = static_cast<int>(sheets.size()) + 1;; ++n) {
        name = "Sheet" + std::to_string(n);
        bool taken = false;
        for (auto& s : sheets) taken = taken || s.name == name;
        if (!taken) break;
      }
      // The new sheet goes in front of the active one. Since activeSheet does not change, the new
      // sheet takes that index: A, B, C with index 1 becomes A, new, B, C, and the new one is
      // active.
      int at = Book(m_book).activeSheet;
      sheets.insert(sheets.begin() + at, FakeSpreadsheetServer::Sheet{name, {}});
      Answer(result, new Worksheet(m_state, m_book, name));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  int m_book;
};

class WorkbookObject : public Object {
 public:
  WorkbookObject(std::shared_ptr<FakeSpreadsheetState> state, int book) : Object(std::move(state), "Workbook"), m_book(book) {}

 protected:
  std::string Member(DISPID member) const override { return member == 0x1EE ? "Worksheets" : std::to_string(member); }
  HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT* result) override {
    if (member == 0x1EE && (flags & DISPATCH_PROPERTYGET) && args.empty()) {
      Answer(result, new Worksheets(m_state, m_book));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  int m_book;
};

// The list of open workbooks; it reports their count and adds new ones.
class WorkbooksObject : public Object {
 public:
  explicit WorkbooksObject(std::shared_ptr<FakeSpreadsheetState> state) : Object(std::move(state), "Workbooks") {}

 protected:
  std::string Member(DISPID member) const override {
    return member == 0x76 ? "Count" : member == 0xB5 ? "Add" : std::to_string(member);
  }
  HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT* result) override {
    if (member == 0x76 && (flags & DISPATCH_PROPERTYGET) && args.empty()) {
      if (result) {
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(m_state->workbooks.size());
      }
      return S_OK;
    }
    // The single argument is required but not read. The new workbook gets one sheet and becomes
    // the active one.
    if (member == 0xB5 && (flags & DISPATCH_METHOD) && args.size() == 1) {
      FakeSpreadsheetServer::Workbook book;
      book.sheets.push_back({"Sheet1", {}});
      m_state->workbooks.push_back(book);
      m_state->activeWorkbook = static_cast<int>(m_state->workbooks.size()) - 1;
      Answer(result, new WorkbookObject(m_state, m_state->activeWorkbook));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

// The root object a client receives. Instances carry no data of their own, so one from
// GetActiveObject and one from CreateInstance show the same workbooks.
class Application : public Object {
 public:
  explicit Application(std::shared_ptr<FakeSpreadsheetState> state) : Object(std::move(state), "Application") {}

 protected:
  std::string Member(DISPID member) const override {
    switch (member) {
      case 0x23C: return "Workbooks";
      case 0x134: return "ActiveWorkbook";
      case 0x22E: return "Visible";
      case 0x4BA: return "UserControl";
      default: return std::to_string(member);
    }
  }
  HRESULT Call(DISPID member, WORD flags, const std::vector<VARIANT*>& args, VARIANT* result) override {
    if ((flags & DISPATCH_PROPERTYGET) && args.empty()) {
      if (member == 0x23C) {
        Answer(result, new WorkbooksObject(m_state));
        return S_OK;
      }
      // Without a workbook this falls through, and the get ends as member not found.
      if (member == 0x134 && !m_state->workbooks.empty()) {
        Answer(result, new WorkbookObject(m_state, m_state->activeWorkbook));
        return S_OK;
      }
    }
    // Only a real boolean is accepted; an integer 1 is refused as member not found.
    if ((flags & DISPATCH_PROPERTYPUT) && args.size() == 1 && args[0]->vt == VT_BOOL) {
      bool on = args[0]->boolVal != VARIANT_FALSE;
      if (member == 0x22E) m_state->visible = on;
      else if (member == 0x4BA) m_state->userControl = on;
      else return DISP_E_MEMBERNOTFOUND;
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

// The factory behind the registered program name. Each successful request returns a new
// Application, whose first reference belongs to the caller.
class Server : public CAutomationServer {
 public:
  explicit Server(std::shared_ptr<FakeSpreadsheetState> state) : m_state(std::move(state)) {}
  HRESULT GetActiveObject(IUnknown** object) override {
    if (!m_state->running) return MK_E_UNAVAILABLE;
    *object = new Application(m_state);
    return S_OK;
  }
  HRESULT CreateInstance(IUnknown** object) override {
    // Tested first, so creation can be refused even while the program counts as running.
    if (!m_state->creatable) return CO_E_SERVER_EXEC_FAILURE;
    // A program already running keeps its workbooks; a fresh start begins with none.
    if (!m_state->running) {
      m_state->running = true;
      m_state->workbooks.clear();
    }
    *object = new Application(m_state);
    return S_OK;
  }

 private:
  std::shared_ptr<FakeSpreadsheetState> m_state;
};

}  // namespace

FakeSpreadsheetServer::FakeSpreadsheetServer() : m_state(std::make_shared<FakeSpreadsheetState>()) {
  RegisterAutomationServer("Excel.Application", std::make_shared<Server>(m_state));
}

FakeSpreadsheetServer::~FakeSpreadsheetServer() { RegisterAutomationServer("Excel.Application", nullptr); }

// Makes the program count as running, with one workbook that has these sheets in this order;
// earlier workbooks are dropped.
void FakeSpreadsheetServer::RunWith(const std::vector<std::string>& sheets) {
  m_state->running = true;
  Workbook book;
  for (const std::string& name : sheets) book.sheets.push_back({name, {}});
  m_state->workbooks = {book};
  m_state->activeWorkbook = 0;
}

// Leaves the call log, the object count and the creatable setting as they were.
void FakeSpreadsheetServer::Quit() {
  m_state->running = false;
  m_state->workbooks.clear();
}

void FakeSpreadsheetServer::SetCreatable(bool creatable) { m_state->creatable = creatable; }

// 1 makes the very next value write fail, and 0 cancels a pending failure.
void FakeSpreadsheetServer::FailAtValue(int n, const std::string& text) {
  m_state->valuesToFailure = n;
  m_state->failureText = text;
}

// Moves a defined name to another cell of its sheet and takes the contents along, as if the user
// had rearranged the sheet. The workbook index must be valid, since it is used before FindSheet
// checks it.
void FakeSpreadsheetServer::MoveName(int workbook, const std::string& name, const std::string& address) {
  auto& place = m_state->workbooks[static_cast<std::size_t>(workbook)].names[name];
  auto* sheet = const_cast<Sheet*>(FindSheet(workbook, place.first));
  if (sheet) {
    sheet->cells[address] = sheet->cells[place.second];
    sheet->cells.erase(place.second);
  }
  // The address changes even if the sheet is not found; in that case no cell is moved.
  place.second = address;
}

bool FakeSpreadsheetServer::Running() const { return m_state->running; }
// Gives out the live list, so a test can edit workbooks between calls.
std::vector<FakeSpreadsheetServer::Workbook>& FakeSpreadsheetServer::Workbooks() { return m_state->workbooks; }

// Null for an index out of range or an unknown name. The pointer is good only until the list of
// sheets or workbooks changes.
const FakeSpreadsheetServer::Sheet* FakeSpreadsheetServer::FindSheet(int workbook, const std::string& name) const {
  if (workbook < 0 || workbook >= static_cast<int>(m_state->workbooks.size())) return nullptr;
  for (const Sheet& sheet : m_state->workbooks[static_cast<std::size_t>(workbook)].sheets)
    if (sheet.name == name) return &sheet;
  return nullptr;
}

const std::vector<std::string>& FakeSpreadsheetServer::Calls() const { return m_state->calls; }
void FakeSpreadsheetServer::ClearCalls() { m_state->calls.clear(); }
// Automation objects not yet fully released; a count above 0 after the client has finished points
// to a reference it still holds.
int FakeSpreadsheetServer::Alive() const { return m_state->alive; }
bool FakeSpreadsheetServer::Visible() const { return m_state->visible; }
bool FakeSpreadsheetServer::UserControl() const { return m_state->userControl; }
