#pragma once
// A test's own connection to the office that the Calc bridge drives: it looks at and changes
// the documents as a user in Calc would (cells, names, moving a cell, closing), stores a
// document in another format, and ends the office. Every call connects afresh when needed.

#include <memory>
#include <string>
#include <vector>

class CalcTestOffice {
 public:
  explicit CalcTestOffice(std::string pipeName);
  ~CalcTestOffice();
  CalcTestOffice(const CalcTestOffice&) = delete;
  CalcTestOffice& operator=(const CalcTestOffice&) = delete;

  // Whether an office answers on the pipe.
  bool Answers();
  // The spreadsheet documents open.
  int SpreadsheetCount();
  // The text of a cell ("H10") of the sheet of this name in the first document that has one;
  // "<no sheet>" when none has.
  std::string CellText(const std::string& sheet, const std::string& address);
  // The content of a document-level name there ("$Doors.$H$10"); "<no name>" when missing.
  std::string NameContent(const std::string& sheet, const std::string& name);
  // Every document-level name there with its content ("Vellara_R1_C1 $Doors.$A$1"), sorted.
  std::vector<std::string> Names(const std::string& sheet);
  // Moves one cell, as a user dragging it does.
  void MoveCell(const std::string& sheet, const std::string& from, const std::string& to);
  // Stores the document holding the sheet under a file URL by the office's filter name.
  void Store(const std::string& sheet, const std::string& url, const std::string& filter);
  // Closes every document.
  void CloseDocuments();
  // Reads `count` cells' texts of the sheet by position, row by row over six columns; the
  // characters read, so that nothing is optimized away.
  long ReadCells(const std::string& sheet, int count);
  // Ends the office and waits (bounded) until its pipe no longer answers; true when it ended.
  bool Terminate(int timeoutMs);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
