#pragma once
// A spreadsheet program's automation server for tests, registered under "Excel.Application"
// while it lives: workbooks of named sheets of text cells, workbook-level cell names, and a
// record of every member called. It runs (answers the running-object lookup) once started
// or when a test says so, can refuse to start, raise at the n-th Value, move a named cell,
// and counts the objects still held.

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FakeSpreadsheetState;

class FakeSpreadsheetServer {
 public:
  struct Cell {
    std::string value;
    std::string format;
  };
  struct Sheet {
    std::string name;
    std::map<std::string, Cell> cells;  // by address, "A1"
  };
  struct Workbook {
    std::vector<Sheet> sheets;
    std::map<std::string, std::pair<std::string, std::string>> names;  // name: sheet, address
    int activeSheet = 0;
  };

  FakeSpreadsheetServer();
  ~FakeSpreadsheetServer();
  FakeSpreadsheetServer(const FakeSpreadsheetServer&) = delete;
  FakeSpreadsheetServer& operator=(const FakeSpreadsheetServer&) = delete;

  // Running with one workbook of these sheets, the first active.
  void RunWith(const std::vector<std::string>& sheets);
  // Closed: neither running nor holding workbooks.
  void Quit();
  // Whether it can be started.
  void SetCreatable(bool creatable);
  // The n-th Value put from now (1 first) raises an error with this text (may be empty).
  void FailAtValue(int n, const std::string& text);
  // Points a workbook name at another cell of its sheet, as a user moving the cell does.
  void MoveName(int workbook, const std::string& name, const std::string& address);

  bool Running() const;
  std::vector<Workbook>& Workbooks();
  const Sheet* FindSheet(int workbook, const std::string& name) const;
  // Member calls in order, as "Object.Member(arguments)" or "Object.Member=value"; a range
  // shows its address, "Range[A1].Value=text". Cleared by ClearCalls.
  const std::vector<std::string>& Calls() const;
  void ClearCalls();
  // Automation objects made and not yet released.
  int Alive() const;
  bool Visible() const;
  bool UserControl() const;

 private:
  std::shared_ptr<FakeSpreadsheetState> m_state;
};
