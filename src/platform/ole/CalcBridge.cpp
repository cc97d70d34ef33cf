// The "Excel.Application" server as a UNO client of LibreOffice Calc. Each application object
// is one connection over the office's pipe; the objects it hands out (workbooks, sheets,
// ranges) keep that connection, which closes when the last of them is released. The office
// itself keeps running.

#include "platform/ole/CalcBridge.h"
#include "platform/ole/SpreadsheetMembers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <thread>
#include <vector>

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/Border.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

extern char** environ;

namespace {

using namespace ::com::sun::star;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using rtl::OUString;

using namespace spreadsheet_member;

constexpr char kSpreadsheetService[] = "com.sun.star.sheet.SpreadsheetDocument";

// An error of the spreadsheet program, with its text (may be empty).
struct CalcError {
  OUString text;
};
[[noreturn]] void Raise(const OUString& text) { throw CalcError{text}; }
// A member that does not exist or is called the wrong way.
struct MemberError {
  HRESULT code;
};

std::mutex g_settingsLock;
CalcBridgeSettings g_settings;
std::vector<pid_t> g_started;  // offices started and not yet reaped

OUString FromUtf8(const std::string& text) { return OUString::fromUtf8(text.c_str()); }

// The component context of this process, made once and kept for the life of the process (the
// UNO runtime does not take well to being shut down while other code may still hold objects).
Reference<uno::XComponentContext> LocalContext() {
  static std::mutex lock;
  static Reference<uno::XComponentContext>* context = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!context) {
    // The connection writes to a socket the office may close at any time: a write then fails
    // with an error instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
    // The office's own bootstrap chain, so that its type libraries (the spreadsheet's among
    // them) are known to this side of the connection.
    rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VELLARA_OFFICE_PROGRAM_DIR "/fundamentalrc");
    context = new Reference<uno::XComponentContext>(
        cppu::defaultBootstrap_InitialComponentContext("file://" VELLARA_OFFICE_PROGRAM_DIR "/unorc"));
  }
  return *context;
}

bool ValidPipeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == '.'))
      return false;
  return true;
}

struct WorkbookState;

// One connection to the office.
struct Connection {
  Reference<lang::XComponent> bridge;  // disposing it closes the connection
  Reference<frame::XDesktop2> desktop;
  Reference<frame::XModel> front;  // the workbook handed out last, which Visible shows
  // The workbooks handed out, whose deferred writes Visible (the end of a copy) carries out.
  std::vector<std::weak_ptr<WorkbookState>> workbooks;
  // An office without a screen: its documents open hidden (it fails on a visible one) and
  // there is no window to show.
  bool headless = false;
  ~Connection() {
    try {
      if (bridge.is()) bridge->dispose();
    } catch (...) {
    }
  }
};
using ConnectionPtr = std::shared_ptr<Connection>;

// Throws NoConnectException when no office answers on the pipe.
ConnectionPtr Connect(const std::string& pipeName, bool headless) {
  Reference<uno::XComponentContext> local = LocalContext();
  Reference<connection::XConnector> connector = connection::Connector::create(local);
  Reference<connection::XConnection> link = connector->connect("pipe,name=" + FromUtf8(pipeName));
  Reference<bridge::XBridgeFactory2> factory = bridge::BridgeFactory::create(local);
  Reference<bridge::XBridge> bridge = factory->createBridge("", "urp", link, nullptr);
  auto connection = std::make_shared<Connection>();
  connection->headless = headless;
  connection->bridge.set(bridge, UNO_QUERY_THROW);
  Reference<uno::XComponentContext> remote(bridge->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
  connection->desktop = frame::Desktop::create(remote);
  return connection;
}

OUString TextOf(BSTR text) {
  return OUString(reinterpret_cast<const sal_Unicode*>(text ? text : u""), static_cast<sal_Int32>(SysStringLen(text)));
}

BSTR BstrOf(const OUString& text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.getStr()), static_cast<UINT>(text.getLength()));
}

bool Omitted(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The arguments of a call in their written order; a put's value apart.
struct Arguments {
  std::vector<const VARIANT*> positional;
  const VARIANT* value = nullptr;
  Arguments(WORD flags, const DISPPARAMS* params) {
    if (!params) return;
    UINT named = params->cNamedArgs;
    if ((flags & DISPATCH_PROPERTYPUT) && named == 1 && params->rgdispidNamedArgs &&
        params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT && params->cArgs >= 1) {
      value = &params->rgvarg[0];
    } else if (named != 0) {
      throw MemberError{DISP_E_BADPARAMCOUNT};
    }
    for (UINT i = params->cArgs; i > (value ? 1u : 0u); --i) positional.push_back(&params->rgvarg[i - 1]);
  }
  const VARIANT& Value() const {
    if (!value) throw MemberError{DISP_E_BADPARAMCOUNT};
    return *value;
  }
  // Argument i, or null when it was left out.
  const VARIANT* At(std::size_t i) const {
    if (i >= positional.size() || Omitted(*positional[i])) return nullptr;
    return positional[i];
  }
};

OUString StringOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: return TextOf(v.bstrVal);
    case VT_I2: return OUString::number(v.iVal);
    case VT_I4: return OUString::number(static_cast<sal_Int32>(v.lVal));
    case VT_BOOL: return v.boolVal ? OUString("TRUE") : OUString("FALSE");
    case VT_EMPTY: return OUString();
    default: throw MemberError{DISP_E_TYPEMISMATCH};
  }
}

bool BoolOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_I2: return v.iVal != 0;
    case VT_I4: return v.lVal != 0;
    default: throw MemberError{DISP_E_TYPEMISMATCH};
  }
}

// The objects handed out: reference counted, each holding its connection.
class CCalcObject : public IDispatch {
 public:
  explicit CCalcObject(ConnectionPtr connection) : m_connection(std::move(connection)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_INVALIDARG;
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
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT*) override {
    OUString text;
    try {
      if (result) VariantInit(result);
      Call(member, flags, Arguments(flags, params), result);
      return S_OK;
    } catch (const MemberError& e) {
      return e.code;
    } catch (const CalcError& e) {
      text = e.text;
    } catch (const lang::DisposedException&) {
      return RPC_E_DISCONNECTED;
    } catch (const uno::Exception& e) {
      text = e.Message;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    if (exception) {
      *exception = EXCEPINFO{};
      exception->bstrSource = BstrOf("LibreOffice Calc");
      exception->bstrDescription = BstrOf(text);
      exception->scode = DISP_E_EXCEPTION;
    }
    return DISP_E_EXCEPTION;
  }

 protected:
  virtual ~CCalcObject() = default;
  virtual void Call(DISPID member, WORD flags, const Arguments& args, VARIANT* result) = 0;
  static void Answer(VARIANT* result, CCalcObject* object) {
    if (!result) {
      object->Release();
      return;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
  }
  static bool Is(WORD flags, WORD kind) { return (flags & kind) != 0; }

  ConnectionPtr m_connection;

 private:
  std::atomic<ULONG> m_refs{1};
};

// A document's state that its sheets and ranges share: the number formats found so far and
// the document-level names, read once a copy (the office answers a missing name with an
// exception, which costs far more than a look here).
//
// What a copy writes into cells whose place is known is kept here and carried out in bulk (at
// Visible, which ends a copy, or when the workbook is released): the formats and texts of
// neighbouring cells as one range each, and the new names of a column's cells by one call
// that names cells from title cells beside them, in a column put in for the moment. Asked for
// one by one, the office copies its whole list of names for every name defined, which makes a
// copy's time grow with the square of its cells; and every call is a round trip.
struct WorkbookState {
  Reference<sheet::XSpreadsheetDocument> document;
  std::map<OUString, sal_Int32> formats;
  Reference<sheet::XNamedRanges> names;
  std::set<OUString> known;
  bool knownRead = false;

  struct PendingName {
    OUString name, content;
    table::CellAddress position;
  };
  struct PendingCell {
    sal_Int32 format = -1;  // a number format's key, -1 for none
    bool hasText = false;
    OUString text;
  };
  using Place = std::tuple<sal_Int16, sal_Int32, sal_Int32>;  // sheet, row, column
  std::vector<PendingName> pendingNames;
  std::map<Place, PendingCell> pendingCells;

  ~WorkbookState() {
    try {
      Flush();
    } catch (...) {
    }
  }

  sheet::XNamedRanges& Names() {
    if (!names.is()) {
      Reference<beans::XPropertySet> properties(document, UNO_QUERY_THROW);
      names.set(properties->getPropertyValue("NamedRanges"), UNO_QUERY_THROW);
    }
    return *names;
  }
  bool HasName(const OUString& name) {
    if (!knownRead) {
      const uno::Sequence<OUString> all = Names().getElementNames();
      known.insert(all.begin(), all.end());
      knownRead = true;
    }
    return known.count(name) != 0;
  }
  // Where a name defined by this copy and not yet given to the office lies.
  const PendingName* FindPending(const OUString& name) const {
    for (const PendingName& p : pendingNames)
      if (p.name == name) return &p;
    return nullptr;
  }
  sal_Int32 FormatKey(const OUString& code) {
    auto found = formats.find(code);
    if (found != formats.end()) return found->second;
    Reference<util::XNumberFormatsSupplier> supplier(document, UNO_QUERY_THROW);
    Reference<util::XNumberFormats> all = supplier->getNumberFormats();
    const lang::Locale locale;
    sal_Int32 key = all->queryKey(code, locale, false);
    if (key == -1) key = all->addNew(code, locale);
    formats.emplace(code, key);
    return key;
  }

  // Carries out what was kept: the cells first, then the names.
  void Flush() {
    WriteCells();
    DefineNames();
  }

 private:
  Reference<sheet::XSpreadsheet> Sheet(sal_Int16 index) {
    Reference<container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
    return Reference<sheet::XSpreadsheet>(sheets->getByIndex(index), UNO_QUERY_THROW);
  }

  // Runs of neighbouring cells alike in what they take, along rows or down columns,
  // whichever makes fewer; each run is one range given its format and its texts.
  struct Run {
    sal_Int16 sheet;
    sal_Int32 column, row, length;
    bool down;
  };
  std::vector<Run> Runs(bool down) const {
    std::vector<std::pair<Place, const PendingCell*>> cells;
    for (const auto& [place, cell] : pendingCells) cells.emplace_back(place, &cell);
    if (down)
      std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::make_tuple(std::get<0>(a.first), std::get<2>(a.first), std::get<1>(a.first)) <
               std::make_tuple(std::get<0>(b.first), std::get<2>(b.first), std::get<1>(b.first));
      });
    std::vector<Run> runs;
    const PendingCell* last = nullptr;
    for (const auto& [place, cell] : cells) {
      const auto [sheet, row, column] = place;
      if (!runs.empty() && last) {
        Run& run = runs.back();
        const bool next = run.sheet == sheet && (down ? run.column == column && run.row + run.length == row
                                                       : run.row == row && run.column + run.length == column);
        if (next && last->format == cell->format && last->hasText == cell->hasText) {
          ++run.length;
          last = cell;
          continue;
        }
      }
      runs.push_back(Run{sheet, column, row, 1, down});
      last = cell;
    }
    return runs;
  }

  void WriteCells() {
    if (pendingCells.empty()) return;
    const std::vector<Run> across = Runs(false), down = Runs(true);
    const std::vector<Run>& runs = down.size() < across.size() ? down : across;
    std::map<Place, PendingCell> cells;
    cells.swap(pendingCells);
    std::map<sal_Int16, Reference<sheet::XSpreadsheet>> sheets;
    for (const Run& run : runs) {
      Reference<sheet::XSpreadsheet>& sheet = sheets[run.sheet];
      if (!sheet.is()) sheet = Sheet(run.sheet);
      const sal_Int32 right = run.down ? run.column : run.column + run.length - 1;
      const sal_Int32 bottom = run.down ? run.row + run.length - 1 : run.row;
      Reference<table::XCellRange> range = sheet->getCellRangeByPosition(run.column, run.row, right, bottom);
      const PendingCell& first = cells.at(Place{run.sheet, run.row, run.column});
      if (first.format >= 0) {
        Reference<beans::XPropertySet> properties(range, UNO_QUERY_THROW);
        properties->setPropertyValue("NumberFormat", uno::Any(first.format));
      }
      if (!first.hasText) continue;
      // Texts as texts, never formulas: a text starting "=" stays a text.
      uno::Sequence<uno::Sequence<uno::Any>> data(run.down ? run.length : 1);
      for (sal_Int32 i = 0; i < run.length; ++i) {
        const sal_Int32 column = run.down ? run.column : run.column + i, row = run.down ? run.row + i : run.row;
        const uno::Any text(cells.at(Place{run.sheet, row, column}).text);
        if (run.down) {
          data.getArray()[i] = uno::Sequence<uno::Any>(&text, 1);
        } else {
          if (i == 0) data.getArray()[0].realloc(run.length);
          data.getArray()[0].getArray()[i] = text;
        }
      }
      Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(data);
    }
  }

  // A column of names by one call: a blank column put in before the cells' column takes the
  // names as titles, the cells right of them take the names, and the blank column goes again
  // (the names move back with their cells). False when the sheet cannot take a column.
  bool DefineFromTitles(sal_Int16 index, sal_Int32 column, const std::vector<const PendingName*>& group) {
    sal_Int32 first = group.front()->position.Row, last = first;
    for (const PendingName* p : group) first = std::min(first, p->position.Row), last = std::max(last, p->position.Row);
    Reference<sheet::XSpreadsheet> sheet = Sheet(index);
    Reference<table::XTableColumns> columns = Reference<table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getColumns();
    try {
      columns->insertByIndex(column, 1);
    } catch (const uno::RuntimeException&) {
      return false;  // the last column of the sheet is in use
    }
    try {
      uno::Sequence<uno::Sequence<uno::Any>> titles(last - first + 1);
      const uno::Any blank{OUString()};
      for (sal_Int32 i = 0; i <= last - first; ++i) titles.getArray()[i] = uno::Sequence<uno::Any>(&blank, 1);
      for (const PendingName* p : group) titles.getArray()[p->position.Row - first].getArray()[0] <<= p->name;
      Reference<table::XCellRange> range = sheet->getCellRangeByPosition(column, first, column, last);
      Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(titles);
      Names().addNewFromTitles(table::CellRangeAddress(index, column, first, column + 1, last), sheet::Border_LEFT);
    } catch (...) {
      columns->removeByIndex(column, 1);
      throw;
    }
    columns->removeByIndex(column, 1);
    return true;
  }

  void DefineNames() {
    if (pendingNames.empty()) return;
    std::vector<PendingName> pending;
    pending.swap(pendingNames);
    // A few names cost less one by one than a column put in and taken out.
    constexpr std::size_t kNamesInBulk = 8;
    std::map<std::pair<sal_Int16, sal_Int32>, std::vector<const PendingName*>> columns;
    for (const PendingName& p : pending) columns[{p.position.Sheet, p.position.Column}].push_back(&p);
    std::set<const PendingName*> titled;
    bool tried = false;
    for (const auto& [key, group] : columns) {
      if (group.size() < kNamesInBulk) continue;
      tried = true;
      if (!DefineFromTitles(key.first, key.second, group)) continue;
      titled.insert(group.begin(), group.end());
      // Each name should now hold its cell as it would have been defined alone.
      Reference<sheet::XNamedRange> named(Names().getByName(group.front()->name), UNO_QUERY);
      if (!named.is() || named->getContent() != group.front()->content)
        for (const PendingName* p : group) titled.erase(p);
    }
    // Whatever the titles did not name as they should have is defined one by one.
    std::set<OUString> defined;
    if (tried) {
      const uno::Sequence<OUString> all = Names().getElementNames();
      defined.insert(all.begin(), all.end());
    }
    for (const PendingName& p : pending) {
      if (titled.count(&p) && defined.count(p.name)) continue;
      if (defined.count(p.name)) {
        Reference<sheet::XNamedRange>(Names().getByName(p.name), UNO_QUERY_THROW)->setContent(p.content);
        continue;
      }
      Names().addNewByName(p.name, p.content, p.position, 0);
    }
  }
};
using WorkbookPtr = std::shared_ptr<WorkbookState>;

// "A1" (or "$A$1" when absolute) to column and row (from 0); false for anything else.
bool ParseAddress(const OUString& text, sal_Int32& column, sal_Int32& row, bool absolute = false) {
  sal_Int32 i = 0, n = text.getLength();
  if (absolute && (n == 0 || text[i++] != '$')) return false;
  column = 0;
  const sal_Int32 first = i;
  while (i < n && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
    column = column * 26 + ((text[i] | 0x20) - 'a' + 1);
    if (column > 16384) return false;
    ++i;
  }
  if (i == first || i == n) return false;
  if (absolute && (text[i++] != '$' || i == n)) return false;
  row = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    row = row * 10 + (text[i] - '0');
    if (row > 1048576) return false;
  }
  if (row == 0) return false;
  --column;
  --row;
  return true;
}

OUString ColumnLetters(sal_Int32 column) {
  OUString letters;
  for (++column; column > 0; column = (column - 1) / 26)
    letters = OUString(static_cast<sal_Unicode>('A' + (column - 1) % 26)) + letters;
  return letters;
}

// Where a cell got by address lies, so that naming it needs no question to the office.
struct CellPlace {
  OUString sheetPrefix;  // "$Doors." as the office writes the sheet in a reference
  sal_Int16 sheet = -1;
  sal_Int32 column = 0, row = 0;
};

class CRange : public CCalcObject {
 public:
  CRange(ConnectionPtr connection, WorkbookPtr workbook, Reference<uno::XInterface> cells, CellPlace place = {})
      : CCalcObject(std::move(connection)),
        m_workbook(std::move(workbook)),
        m_cells(std::move(cells)),
        m_place(std::move(place)) {}

 protected:
  void Call(DISPID member, WORD flags, const Arguments& args, VARIANT*) override {
    if (!Is(flags, DISPATCH_PROPERTYPUT)) throw MemberError{DISP_E_MEMBERNOTFOUND};
    switch (member) {
      case kName: return SetName(StringOf(args.Value()));
      case kNumberFormat: {
        const sal_Int32 key = m_workbook->FormatKey(StringOf(args.Value()));
        if (m_place.sheet >= 0) {
          m_workbook->pendingCells[Place()].format = key;
          return;
        }
        Reference<beans::XPropertySet> properties(m_cells, UNO_QUERY_THROW);
        properties->setPropertyValue("NumberFormat", uno::Any(key));
        return;
      }
      case kValue: {
        if (m_place.sheet >= 0) {
          WorkbookState::PendingCell& cell = m_workbook->pendingCells[Place()];
          cell.hasText = true;
          cell.text = StringOf(args.Value());
          return;
        }
        // Always as text, never as a formula: a text starting "=" stays a text.
        Reference<text::XTextRange> text(m_cells, UNO_QUERY);
        if (!text.is()) {
          // A named range of one cell.
          Reference<sheet::XCellRangeAddressable> addressable(m_cells, UNO_QUERY_THROW);
          const table::CellRangeAddress a = addressable->getRangeAddress();
          if (a.StartColumn != a.EndColumn || a.StartRow != a.EndRow) Raise("Only a single cell takes a value here.");
          Reference<table::XCellRange> range(m_cells, UNO_QUERY_THROW);
          text.set(range->getCellByPosition(0, 0), UNO_QUERY_THROW);
        }
        text->setString(StringOf(args.Value()));
        return;
      }
      default: throw MemberError{DISP_E_MEMBERNOTFOUND};
    }
  }

 private:
  WorkbookState::Place Place() const { return {m_place.sheet, m_place.row, m_place.column}; }

  // The document-level name of these cells, defined or moved here.
  void SetName(const OUString& name) {
    OUString content;
    table::CellAddress position;
    if (m_place.sheet >= 0) {
      content = m_place.sheetPrefix + "$" + ColumnLetters(m_place.column) + "$" + OUString::number(m_place.row + 1);
      position = table::CellAddress(m_place.sheet, m_place.column, m_place.row);
    } else {
      Reference<beans::XPropertySet> properties(m_cells, UNO_QUERY_THROW);
      properties->getPropertyValue("AbsoluteName") >>= content;
      Reference<sheet::XCellRangeAddressable> addressable(m_cells, UNO_QUERY_THROW);
      const table::CellRangeAddress address = addressable->getRangeAddress();
      position = table::CellAddress(address.Sheet, address.StartColumn, address.StartRow);
    }
    sheet::XNamedRanges& names = m_workbook->Names();
    if (m_workbook->HasName(name)) {
      if (m_workbook->FindPending(name)) m_workbook->Flush();
      Reference<sheet::XNamedRange> existing(names.getByName(name), UNO_QUERY_THROW);
      existing->setContent(content);
    } else {
      m_workbook->pendingNames.push_back({name, content, position});
      m_workbook->known.insert(name);
    }
  }

  WorkbookPtr m_workbook;
  Reference<uno::XInterface> m_cells;
  CellPlace m_place;
};

class CWorksheet : public CCalcObject {
 public:
  CWorksheet(ConnectionPtr connection, WorkbookPtr workbook, Reference<sheet::XSpreadsheet> sheet)
      : CCalcObject(std::move(connection)), m_workbook(std::move(workbook)), m_sheet(std::move(sheet)) {}

 protected:
  void Call(DISPID member, WORD flags, const Arguments& args, VARIANT* result) override {
    if (member == kName && Is(flags, DISPATCH_PROPERTYPUT)) return SetName(StringOf(args.Value()));
    if (member == kRange && Is(flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
      const VARIANT* first = args.At(0);
      if (!first || args.At(1)) throw MemberError{DISP_E_PARAMNOTFOUND};
      return Answer(result, Find(StringOf(*first)));
    }
    throw MemberError{DISP_E_MEMBERNOTFOUND};
  }

 private:
  void SetName(const OUString& name) {
    Reference<container::XNamed> named(m_sheet, UNO_QUERY_THROW);
    named->setName(name);
    if (named->getName() != name) Raise("The sheet cannot be named \"" + name + "\".");
    m_prefix.clear();
  }
  // The sheet's index and how a reference names it, asked once.
  void Locate() {
    if (!m_prefix.isEmpty()) return;
    Reference<beans::XPropertySet> corner(m_sheet->getCellByPosition(0, 0), UNO_QUERY_THROW);
    OUString absolute;
    corner->getPropertyValue("AbsoluteName") >>= absolute;  // "$Doors.$A$1"
    if (!absolute.endsWith("$A$1", &m_prefix) || m_prefix.isEmpty()) Raise("The sheet's name cannot be read.");
    Reference<sheet::XCellRangeAddressable> addressable(m_sheet, UNO_QUERY_THROW);
    m_index = addressable->getRangeAddress().Sheet;
  }
  // A cell by its place alone: what is put into it waits in the workbook's state.
  CRange* Cell(sal_Int32 column, sal_Int32 row) {
    Locate();
    CellPlace place{m_prefix, m_index, column, row};
    return new CRange(m_connection, m_workbook, nullptr, std::move(place));
  }
  // A document name whose cells lie on this sheet, or an address on it.
  CRange* Find(const OUString& text) {
    sal_Int32 column = 0, row = 0;
    if (m_workbook->HasName(text)) {
      Locate();
      if (const WorkbookState::PendingName* pending = m_workbook->FindPending(text)) {
        if (pending->position.Sheet == m_index) return Cell(pending->position.Column, pending->position.Row);
        Raise("The name \"" + text + "\" refers to no cells of this sheet.");
      }
      Reference<sheet::XNamedRange> named(m_workbook->Names().getByName(text), UNO_QUERY_THROW);
      // The usual content, one absolute cell of a sheet ("$Doors.$H$10"), is read here.
      OUString cell;
      if (named->getContent().startsWith(m_prefix, &cell) && ParseAddress(cell, column, row, true))
        return Cell(column, row);
      Reference<sheet::XCellRangeReferrer> referrer(named, UNO_QUERY_THROW);
      Reference<table::XCellRange> cells = referrer->getReferredCells();
      Reference<sheet::XCellRangeAddressable> addressable(cells, UNO_QUERY);
      if (cells.is() && addressable.is() && addressable->getRangeAddress().Sheet == m_index)
        return new CRange(m_connection, m_workbook, cells);
      Raise("The name \"" + text + "\" refers to no cells of this sheet.");
    }
    if (!ParseAddress(text, column, row)) Raise("There is no range \"" + text + "\".");
    return Cell(column, row);
  }

  WorkbookPtr m_workbook;
  Reference<sheet::XSpreadsheet> m_sheet;
  OUString m_prefix;
  sal_Int16 m_index = -1;
};

class CWorksheets : public CCalcObject {
 public:
  CWorksheets(ConnectionPtr connection, WorkbookPtr workbook, Reference<frame::XModel> model)
      : CCalcObject(std::move(connection)), m_workbook(std::move(workbook)), m_model(std::move(model)) {}

 protected:
  void Call(DISPID member, WORD flags, const Arguments& args, VARIANT* result) override {
    Reference<sheet::XSpreadsheets> sheets = m_workbook->document->getSheets();
    if (member == kItem && Is(flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
      const VARIANT* which = args.At(0);
      if (!which) throw MemberError{DISP_E_PARAMNOTFOUND};
      Reference<sheet::XSpreadsheet> sheet;
      if (which->vt == VT_BSTR) {
        const OUString name = TextOf(which->bstrVal);
        if (!sheets->hasByName(name)) Raise("There is no sheet \"" + name + "\".");
        sheet.set(sheets->getByName(name), UNO_QUERY_THROW);
      } else {
        const sal_Int32 number = which->vt == VT_I2 ? which->iVal : which->vt == VT_I4 ? which->lVal : -1;
        if (which->vt != VT_I2 && which->vt != VT_I4) throw MemberError{DISP_E_TYPEMISMATCH};
        Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
        if (number < 1 || number > byIndex->getCount()) Raise("There is no sheet " + OUString::number(number) + ".");
        sheet.set(byIndex->getByIndex(number - 1), UNO_QUERY_THROW);
      }
      return Answer(result, new CWorksheet(m_connection, m_workbook, sheet));
    }
    if (member == kAdd && Is(flags, DISPATCH_METHOD)) {
      for (std::size_t i = 0; i < args.positional.size(); ++i)
        if (args.At(i)) throw MemberError{DISP_E_TYPEMISMATCH};  // only the default placement is served
      // A new sheet before the active one, named as the office names new sheets.
      sal_Int16 before = 0;
      Reference<sheet::XSpreadsheetView> view(m_model->getCurrentController(), UNO_QUERY);
      if (view.is()) {
        Reference<sheet::XCellRangeAddressable> active(view->getActiveSheet(), UNO_QUERY);
        if (active.is()) before = active->getRangeAddress().Sheet;
      }
      OUString name;
      for (int n = 1;; ++n) {
        name = "Sheet" + OUString::number(n);
        if (!sheets->hasByName(name)) break;
      }
      sheets->insertNewByName(name, before);
      Reference<sheet::XSpreadsheet> sheet(sheets->getByName(name), UNO_QUERY_THROW);
      return Answer(result, new CWorksheet(m_connection, m_workbook, sheet));
    }
    throw MemberError{DISP_E_MEMBERNOTFOUND};
  }

 private:
  WorkbookPtr m_workbook;
  Reference<frame::XModel> m_model;
};

// A spreadsheet document; its views do not repaint and its rows keep their heights while the
// object lives. A new one also
// keeps no undo steps meanwhile: the office keeps a copy of the whole list of names for each
// name defined, which would make a clone's time grow with the square of its cells.
class CWorkbook : public CCalcObject {
 public:
  CWorkbook(ConnectionPtr connection, Reference<frame::XModel> model, bool fresh)
      : CCalcObject(std::move(connection)), m_model(std::move(model)) {
    m_workbook = std::make_shared<WorkbookState>();
    m_workbook->document.set(m_model, UNO_QUERY_THROW);
    std::erase_if(m_connection->workbooks, [](const std::weak_ptr<WorkbookState>& w) { return w.expired(); });
    m_connection->workbooks.push_back(m_workbook);
    m_model->lockControllers();
    m_connection->front = m_model;
    // Row heights are fitted once, when the copy ends, rather than after every cell.
    m_properties.set(m_model, UNO_QUERY_THROW);
    m_properties->getPropertyValue("IsAdjustHeightEnabled") >>= m_adjustHeight;
    if (m_adjustHeight) m_properties->setPropertyValue("IsAdjustHeightEnabled", uno::Any(false));
    if (fresh) m_properties->setPropertyValue("IsUndoEnabled", uno::Any(false));
    m_fresh = fresh;
  }

 protected:
  ~CWorkbook() override {
    try {
      m_workbook->Flush();
    } catch (...) {
    }
    try {
      if (m_fresh) m_properties->setPropertyValue("IsUndoEnabled", uno::Any(true));
      if (m_adjustHeight) m_properties->setPropertyValue("IsAdjustHeightEnabled", uno::Any(true));
      m_model->unlockControllers();
    } catch (...) {
    }
  }
  void Call(DISPID member, WORD flags, const Arguments&, VARIANT* result) override {
    if (member == kWorksheets && Is(flags, DISPATCH_PROPERTYGET))
      return Answer(result, new CWorksheets(m_connection, m_workbook, m_model));
    throw MemberError{DISP_E_MEMBERNOTFOUND};
  }

 private:
  Reference<frame::XModel> m_model;
  Reference<beans::XPropertySet> m_properties;
  bool m_adjustHeight = false;
  bool m_fresh = false;
  WorkbookPtr m_workbook;
};

bool IsSpreadsheet(const Reference<uno::XInterface>& component) {
  Reference<lang::XServiceInfo> info(component, UNO_QUERY);
  return info.is() && info->supportsService(kSpreadsheetService);
}

// The spreadsheet documents open in the office, in the desktop's order.
std::vector<Reference<frame::XModel>> SpreadsheetDocuments(Connection& connection) {
  std::vector<Reference<frame::XModel>> found;
  Reference<container::XEnumeration> components = connection.desktop->getComponents()->createEnumeration();
  while (components->hasMoreElements()) {
    Reference<frame::XModel> model(components->nextElement(), UNO_QUERY);
    if (model.is() && IsSpreadsheet(model)) found.push_back(model);
  }
  return found;
}

class CWorkbooks : public CCalcObject {
 public:
  using CCalcObject::CCalcObject;

 protected:
  void Call(DISPID member, WORD flags, const Arguments& args, VARIANT* result) override {
    if (member == kCount && Is(flags, DISPATCH_PROPERTYGET)) {
      const auto count = SpreadsheetDocuments(*m_connection).size();
      if (result) {
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(count);
      }
      return;
    }
    if (member == kAdd && Is(flags, DISPATCH_METHOD)) {
      if (args.At(0)) throw MemberError{DISP_E_TYPEMISMATCH};  // templates are not served
      Reference<frame::XComponentLoader> loader(m_connection->desktop, UNO_QUERY_THROW);
      uno::Sequence<beans::PropertyValue> arguments;
      if (m_connection->headless) {
        arguments.realloc(1);
        arguments.getArray()[0].Name = "Hidden";
        arguments.getArray()[0].Value <<= true;
      }
      Reference<frame::XModel> model(loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, arguments),
                                     UNO_QUERY);
      if (!model.is()) Raise("No new spreadsheet could be made.");
      return Answer(result, new CWorkbook(m_connection, model, true));
    }
    throw MemberError{DISP_E_MEMBERNOTFOUND};
  }
};

class CApplication : public CCalcObject {
 public:
  // With a refusal, every call fails with its text and nothing is connected.
  CApplication(ConnectionPtr connection, OUString refusal = OUString())
      : CCalcObject(std::move(connection)), m_refusal(std::move(refusal)) {}

 protected:
  void Call(DISPID member, WORD flags, const Arguments& args, VARIANT* result) override {
    if (!m_connection) Raise(m_refusal);
    if (member == kWorkbooks && Is(flags, DISPATCH_PROPERTYGET)) return Answer(result, new CWorkbooks(m_connection));
    if (member == kActiveWorkbook && Is(flags, DISPATCH_PROPERTYGET)) {
      Reference<frame::XModel> model(m_connection->desktop->getCurrentComponent(), UNO_QUERY);
      if (!model.is() || !IsSpreadsheet(model)) {
        const auto documents = SpreadsheetDocuments(*m_connection);
        if (documents.empty()) Raise("No spreadsheet is open.");
        model = documents.front();
      }
      return Answer(result, new CWorkbook(m_connection, model, false));
    }
    if (member == kVisible && Is(flags, DISPATCH_PROPERTYPUT)) {
      // The end of a copy: what the workbooks kept back goes into the office now, and an
      // error there is this call's.
      for (const std::weak_ptr<WorkbookState>& kept : m_connection->workbooks)
        if (WorkbookPtr workbook = kept.lock()) workbook->Flush();
      if (BoolOf(args.Value()) && m_connection->front.is() && !m_connection->headless) {
        Reference<frame::XController> controller = m_connection->front->getCurrentController();
        Reference<frame::XFrame> frame;
        if (controller.is()) frame = controller->getFrame();
        Reference<awt::XWindow> window;
        if (frame.is()) window = frame->getContainerWindow();
        if (window.is()) {
          window->setVisible(true);
          Reference<awt::XTopWindow> top(window, UNO_QUERY);
          if (top.is()) top->toFront();
        }
      }
      return;
    }
    // The office stays open under the user's control whatever this says.
    if (member == kUserControl && Is(flags, DISPATCH_PROPERTYPUT)) return (void)BoolOf(args.Value());
    throw MemberError{DISP_E_MEMBERNOTFOUND};
  }

 private:
  OUString m_refusal;
};

void ReapStartedOffices() {
  std::lock_guard<std::mutex> guard(g_settingsLock);
  for (auto it = g_started.begin(); it != g_started.end();) {
    int status = 0;
    if (waitpid(*it, &status, WNOHANG) != 0) it = g_started.erase(it);
    else ++it;
  }
}

// Starts the office accepting on the pipe; false when it could not be started.
bool StartOffice(const CalcBridgeSettings& settings, pid_t& pid) {
  std::vector<std::string> arguments = {settings.executable, "--accept=pipe,name=" + settings.pipeName + ";urp;",
                                        "--nologo", "--norestore"};
  if (settings.headless) arguments.push_back("--headless");
  if (!settings.profileUrl.empty()) arguments.push_back("-env:UserInstallation=" + settings.profileUrl);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Its own session: the office outlives this program and its terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const bool onPath = settings.executable.find('/') == std::string::npos;
  int error = onPath ? posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ)
                     : posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return false;
  std::lock_guard<std::mutex> guard(g_settingsLock);
  g_started.push_back(pid);
  return true;
}

class CCalcServer : public CAutomationServer {
 public:
  HRESULT GetActiveObject(IUnknown** object) override { return Attach(object, false); }
  HRESULT CreateInstance(IUnknown** object) override { return Attach(object, true); }

 private:
  HRESULT Attach(IUnknown** object, bool start) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    ReapStartedOffices();
    const CalcBridgeSettings settings = GetCalcBridgeSettings();
    if (!ValidPipeName(settings.pipeName)) return E_INVALIDARG;
    const std::string path = CalcPipeSocketPath(settings.pipeName);
    try {
      if (ConnectionPtr connection = TryConnect(path, settings, object)) {
        *object = new CApplication(connection);
        return S_OK;
      }
      if (*object) return S_OK;  // refused
      if (!start) return MK_E_UNAVAILABLE;
      pid_t pid = 0;
      if (!StartOffice(settings, pid)) return CO_E_SERVER_EXEC_FAILURE;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.startTimeoutMs);
      bool exited = false;
      while (std::chrono::steady_clock::now() < deadline) {
        if (ConnectionPtr connection = TryConnect(path, settings, object)) {
          *object = new CApplication(connection);
          return S_OK;
        }
        if (*object) return S_OK;
        // A start that hands its arguments to an office already running ends at once and
        // well; one that fails ends badly.
        int status = 0;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
          exited = true;
          std::lock_guard<std::mutex> guard(g_settingsLock);
          std::erase(g_started, pid);
          if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return CO_E_SERVER_EXEC_FAILURE;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return CO_E_SERVER_EXEC_FAILURE;
    } catch (const uno::Exception&) {
      return CO_E_SERVER_EXEC_FAILURE;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  // A connection when a safe socket answers; an application object that refuses every call
  // (in `object`) when the socket is there but not safe; else nothing.
  static ConnectionPtr TryConnect(const std::string& path, const CalcBridgeSettings& settings, IUnknown** object) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return nullptr;
    const std::string problem = CheckCalcPipeSocket(path);
    if (!problem.empty()) {
      *object = new CApplication(nullptr, FromUtf8(problem));
      return nullptr;
    }
    try {
      return Connect(settings.pipeName, settings.headless);
    } catch (const connection::NoConnectException&) {
      return nullptr;  // a socket left behind by an office that ended
    }
  }
};

}  // namespace

void SetCalcBridgeSettings(const CalcBridgeSettings& settings) {
  std::lock_guard<std::mutex> guard(g_settingsLock);
  g_settings = settings;
}

CalcBridgeSettings GetCalcBridgeSettings() {
  std::lock_guard<std::mutex> guard(g_settingsLock);
  return g_settings;
}

std::string CalcPipeSocketPath(const std::string& pipeName) {
  // Where the office's runtime puts its pipes: /tmp, or /var/tmp when /tmp cannot be written.
  const char* folder = access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
  return std::string(folder) + "/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipeName;
}

std::string CheckCalcPipeSocket(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "The spreadsheet program's pipe " + path + " does not exist.";
  if (!S_ISSOCK(info.st_mode)) return "The spreadsheet program's pipe " + path + " is not a socket.";
  if (info.st_uid != getuid())
    return "The spreadsheet program's pipe " + path + " belongs to another user; Vellara does not connect to it.";
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    return "The spreadsheet program's pipe " + path + " may be written by other users; Vellara does not connect to it.";
  return std::string();
}

std::shared_ptr<CAutomationServer> MakeCalcAutomationServer() { return std::make_shared<CCalcServer>(); }

void RegisterCalcAutomationServer() { RegisterAutomationServer("Excel.Application", MakeCalcAutomationServer()); }
