/*
 * Works on a running office through UNO over a named pipe. The shared state holds one bridge and
 * the remote desktop, made on first use and then kept. Calls about a sheet look it up among the
 * open documents by name, which connects first if no desktop is held, and then work on the remote
 * objects directly. A held connection is not tested before use; only dropping it and connecting
 * again shows whether the office still answers, and both the check for an answer and the wait for
 * the end rely on that.
 */
#include "support/CalcTestOffice.h"

#include <csignal>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

using namespace ::com::sun::star;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// Made as the bridge makes its own, with the office's type libraries.
Reference<uno::XComponentContext> LocalContext() {
  // Built once and never deleted, so no UNO teardown runs among the static destructors at exit. If
  // building it throws, the static stays uninitialized and the next call tries again.
  static auto* context = [] {
    // Writing to a pipe whose other end has closed would otherwise kill the test process; ignored,
    // the write just fails.
    signal(SIGPIPE, SIG_IGN);
    rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VELLARA_OFFICE_PROGRAM_DIR "/fundamentalrc");
    return new Reference<uno::XComponentContext>(
        cppu::defaultBootstrap_InitialComponentContext("file://" VELLARA_OFFICE_PROGRAM_DIR "/unorc"));
  }();
  return *context;
}

// Both conversions pass through a C string, so text after an embedded NUL is lost.
OUString U(const std::string& text) { return OUString::fromUtf8(text.c_str()); }
std::string Utf8(const OUString& text) { return text.toUtf8().getStr(); }

}  // namespace

// A set desktop means a complete connection: it is assigned last, and a failure on the way clears
// everything.
struct CalcTestOffice::State {
  std::string pipe;
  Reference<lang::XComponent> bridge;
  Reference<frame::XDesktop2> desktop;

  // Disposing of the bridge can throw when the office has already gone. That is swallowed, and the
  // references are cleared either way, so the next Connect starts anew.
  void Drop() {
    try {
      if (bridge.is()) bridge->dispose();
    } catch (...) {
    }
    bridge.clear();
    desktop.clear();
  }
  bool Connect() {
    // Returns true without a remote call, even if the office has ended since; callers that need a
    // current answer drop first.
    if (desktop.is()) return true;
    try {
      Reference<uno::XComponentContext> local = LocalContext();
      Reference<connection::XConnection> link = connection::Connector::create(local)->connect("pipe,name=" + U(pipe));
      // The null instance provider means this side offers no objects to the office.
      Reference<bridge::XBridge> made = bridge::BridgeFactory::create(local)->createBridge("", "urp", link, nullptr);
      bridge.set(made, UNO_QUERY_THROW);
      Reference<uno::XComponentContext> remote(made->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
      desktop = frame::Desktop::create(remote);
      return true;
    } catch (const uno::Exception&) {
      // Takes down a bridge that was made before a later step failed.
      Drop();
      return false;
    }
  }
  // Turns a failed connection into an exception, so callers need no null check. The reference
  // holds only until the next Drop.
  frame::XDesktop2& Desktop() {
    if (!Connect()) throw std::runtime_error("no office answers on the pipe " + pipe);
    return *desktop;
  }
  // The first document with a sheet of this name, and the sheet.
  Reference<sheet::XSpreadsheet> FindSheet(const std::string& name, Reference<frame::XModel>* model = nullptr) {
    Reference<container::XEnumeration> all = Desktop().getComponents()->createEnumeration();
    while (all->hasMoreElements()) {
      // Components that are not spreadsheets give an empty reference here and are skipped.
      Reference<sheet::XSpreadsheetDocument> document(all->nextElement(), UNO_QUERY);
      if (!document.is()) continue;
      Reference<container::XNameAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
      if (!sheets->hasByName(U(name))) continue;
      // Set only on a match; when no sheet is found the caller's model is left as it was.
      if (model) model->set(document, UNO_QUERY);
      return Reference<sheet::XSpreadsheet>(sheets->getByName(U(name)), UNO_QUERY_THROW);
    }
    return nullptr;
  }
};

// Only keeps the pipe name; no connection is attempted yet.
CalcTestOffice::CalcTestOffice(std::string pipeName) : m_state(std::make_unique<State>()) {
  m_state->pipe = std::move(pipeName);
}

// Ends this connection only; the office itself is not asked to terminate.
CalcTestOffice::~CalcTestOffice() { m_state->Drop(); }

bool CalcTestOffice::Answers() {
  // Without this a kept desktop would count as an answer. On success the new connection stays for
  // the calls that follow.
  m_state->Drop();
  return m_state->Connect();
}

int CalcTestOffice::SpreadsheetCount() {
  int count = 0;
  Reference<container::XEnumeration> all = m_state->Desktop().getComponents()->createEnumeration();
  while (all->hasMoreElements()) {
    Reference<sheet::XSpreadsheetDocument> document(all->nextElement(), UNO_QUERY);
    count += document.is();
  }
  return count;
}

std::string CalcTestOffice::CellText(const std::string& sheet, const std::string& address) {
  Reference<sheet::XSpreadsheet> found = m_state->FindSheet(sheet);
  if (!found.is()) return "<no sheet>";
  Reference<text::XTextRange> cell(found->getCellRangeByName(U(address)), UNO_QUERY_THROW);
  return Utf8(cell->getString());
}

std::string CalcTestOffice::NameContent(const std::string& sheet, const std::string& name) {
  Reference<frame::XModel> model;
  if (!m_state->FindSheet(sheet, &model).is()) return "<no sheet>";
  // The names are read from the document model, not from the sheet, so names local to a sheet are
  // not among them.
  Reference<beans::XPropertySet> properties(model, UNO_QUERY_THROW);
  Reference<sheet::XNamedRanges> names(properties->getPropertyValue("NamedRanges"), UNO_QUERY_THROW);
  if (!names->hasByName(U(name))) return "<no name>";
  Reference<sheet::XNamedRange> range(names->getByName(U(name)), UNO_QUERY_THROW);
  return Utf8(range->getContent());
}

std::vector<std::string> CalcTestOffice::Names(const std::string& sheet) {
  Reference<frame::XModel> model;
  if (!m_state->FindSheet(sheet, &model).is()) return {"<no sheet>"};
  Reference<beans::XPropertySet> properties(model, UNO_QUERY_THROW);
  Reference<sheet::XNamedRanges> names(properties->getPropertyValue("NamedRanges"), UNO_QUERY_THROW);
  std::vector<std::string> all;
  for (const OUString& name : names->getElementNames()) {
    Reference<sheet::XNamedRange> range(names->getByName(name), UNO_QUERY_THROW);
    all.push_back(Utf8(name) + " " + Utf8(range->getContent()));
  }
  // Makes the result independent of the order in which the office lists its names.
  std::sort(all.begin(), all.end());
  return all;
}

void CalcTestOffice::MoveCell(const std::string& sheet, const std::string& from, const std::string& to) {
  Reference<sheet::XSpreadsheet> found = m_state->FindSheet(sheet);
  if (!found.is()) throw std::runtime_error("no sheet " + sheet);
  Reference<sheet::XCellRangeAddressable> source(found->getCellRangeByName(U(from)), UNO_QUERY_THROW);
  Reference<sheet::XCellRangeAddressable> target(found->getCellRangeByName(U(to)), UNO_QUERY_THROW);
  const table::CellRangeAddress destination = target->getRangeAddress();
  Reference<sheet::XCellRangeMovement> movement(found, UNO_QUERY_THROW);
  // Only the top left corner of the target counts: with "B2:C3" as target, the source lands at B2.
  movement->moveRange(table::CellAddress(destination.Sheet, destination.StartColumn, destination.StartRow),
                      source->getRangeAddress());
}

void CalcTestOffice::Store(const std::string& sheet, const std::string& url, const std::string& filter) {
  Reference<frame::XModel> model;
  if (!m_state->FindSheet(sheet, &model).is()) throw std::runtime_error("no sheet " + sheet);
  uno::Sequence<beans::PropertyValue> arguments(1);
  arguments.getArray()[0].Name = "FilterName";
  arguments.getArray()[0].Value <<= U(filter);
  Reference<frame::XStorable> storable(model, UNO_QUERY_THROW);
  // Writes a copy; the open document keeps its own location and stays open.
  storable->storeToURL(U(url), arguments);
}

void CalcTestOffice::CloseDocuments() {
  Reference<container::XEnumeration> all = m_state->Desktop().getComponents()->createEnumeration();
  // The documents are gathered before any is closed, since closing changes the very collection
  // being enumerated.
  std::vector<Reference<util::XCloseable>> documents;
  while (all->hasMoreElements()) {
    Reference<util::XCloseable> closeable(all->nextElement(), UNO_QUERY);
    if (closeable.is()) documents.push_back(closeable);
  }
  // Passing true hands over ownership: whoever vetoes the close must close the document later. The
  // veto itself arrives here as an exception and ends the loop.
  for (auto& document : documents) document->close(true);
}

long CalcTestOffice::ReadCells(const std::string& sheet, int count) {
  Reference<sheet::XSpreadsheet> found = m_state->FindSheet(sheet);
  if (!found.is()) throw std::runtime_error("no sheet " + sheet);
  long characters = 0;
  for (int i = 0; i < count; ++i) {
    // The column comes first, both counted from 0: i = 13 gives column 1 and row 2, which is B3.
    // Each cell is fetched by its own remote calls, not as a block.
    Reference<text::XTextRange> cell(found->getCellByPosition(i % 6, i / 6), UNO_QUERY_THROW);
    characters += cell->getString().getLength();
  }
  return characters;
}

bool CalcTestOffice::Terminate(int timeoutMs) {
  // No answer counts as already ended. Otherwise this leaves a fresh connection, so the desktop
  // used below is set.
  if (!Answers()) return true;
  try {
    CloseDocuments();
    m_state->desktop->terminate();
  } catch (const uno::Exception&) {
    // The office may close the connection while it answers.
  }
  // Needed before the wait: with the desktop still held, Connect would report success without
  // trying the pipe.
  m_state->Drop();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Each round makes a new connection and drops it again, until one fails. The time is checked
  // only between rounds, so a slow attempt can run past the deadline, and a timeout of 0 returns
  // false without a try.
  while (std::chrono::steady_clock::now() < deadline) {
    if (!m_state->Connect()) return true;
    m_state->Drop();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
