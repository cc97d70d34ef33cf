#pragma once
// The report tables a drawing keeps: six columns of rows. Criteria rows give the columns their
// roles (a condition on an information field, the function's caption, the results); result
// rows below one name a count, a measure or a total of the shapes that meet their conditions,
// and calculating the report writes it into their result cells.

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"
#include "platform/gdi/GdiTypes.h"

class CVellaraDoc;
class COleDispatchDriver;

class CKVReportRow : public CObject {
  DECLARE_SERIAL(CKVReportRow)

 public:
  enum : SHORT { kindText = 1, kindCriteria = 2, kindResult = 3 };
  // Functions of a result row.
  enum : SHORT {
    fnArea = 1,
    fnCount = 2,
    fnHeight = 3,
    fnLength = 4,
    fnPerimeter = 5,
    fnWidth = 6,
    fnExtentWidth = 7,
    fnExtentHeight = 8,
    fnTotalName = 9,   // totals of information fields 1 to 5
    fnTotalLast = 13,
  };
  // Roles of a criteria row's columns: 1 to 5 name an information field.
  enum : SHORT { roleUndefined = 0, roleName = 1, roleLastField = 5, roleFunctionName = 6, roleResults = 128 };
  enum : BYTE { justifyLeft = 0, justifyCentre = 1, justifyRight = 2 };
  static constexpr int kCells = 6;

  // A text row of empty cells, left aligned.
  CKVReportRow() = default;

  // A criteria row keeps only its roles; other rows their texts and justifications. Values
  // outside the tables are kept as read.
  void Serialize(CArchive& ar) override;

  SHORT m_nKind = kindText;
  SHORT m_nFunction = 0;           // of a result row
  SHORT m_cellFlags[kCells] = {};  // of a criteria row: the column roles
  BYTE m_cellBytes[kCells] = {};   // justifications
  CString m_cells[kCells];
};

class CKVReport : public CObject {
  DECLARE_SERIAL(CKVReport)

 public:
  static constexpr int kNewRows = 6;
  static constexpr int kColumns = 6;
  static constexpr LONG kNewColumnWidth = 80;
  static constexpr LONG kMaxColumnWidth = 32767;
  enum : LONG { linkNone = 0, linkResults = 1, linkAll = 2 };

  // With rows (a report the user makes, and every one made by name) it starts with six
  // empty rows; without, a reader fills it.
  explicit CKVReport(bool withRows = true);
  ~CKVReport() override;
  CKVReport(const CKVReport&) = delete;
  CKVReport& operator=(const CKVReport&) = delete;

  // Reading refuses what is never written (an early end, a row of another class or named
  // twice, a width outside 0 to 32767, more rows than the bytes can hold) and then leaves
  // the report as it was.
  void Serialize(CArchive& ar) override;
  // Fills the result cells from the document's shapes. In spreadsheet mode lengths go
  // without unit marks, and fractional units ask how to show them: false when the user
  // cancels, with nothing changed. Never marks the document modified.
  bool Calculate(CVellaraDoc* doc, bool spreadsheet);
  // Copies the report into the spreadsheet program's sheet named after it (SpreadsheetClone.cpp):
  // mode 0, 1 or 2 writes every cell and becomes the link mode; -1 (Update Link) keeps the
  // mode and, for a results-only link into a running program, writes only the results. A
  // failure tells the user and leaves the link mode 0.
  void SendToExcel(int mode);
  // One cell into the sheet: by its workbook name "Vellara_R<r+1>_C<c+1>", which a cell
  // written for the first time gets. Automation errors reach the caller.
  void WriteExcelCell(const CKVReportRow& row, COleDispatchDriver& sheet, int r, int c);
  // Forgets the link; the spreadsheet keeps its names.
  void BreakLink();

  // An identity as a new report gets: the tick count plus the reports made so far.
  static LONG MakeLinkId();

  CString m_strName;
  LONG m_columnWidths[kColumns];
  LOGFONTA m_font{};
  CTypedPtrArray<CObArray, CKVReportRow*> m_rows;
  CString m_strLinkName;
  LONG m_nLinkMode = linkNone;
  LONG m_nLinkValue = 0;
  LONG m_nLinkId;
};

// Gives each report whose link id an earlier one holds a fresh id, so that a report window
// never finds another report by it.
void MakeReportLinkIdsUnique(const CTypedPtrArray<CObArray, CKVReport*>& reports);

// The captions the editor and preview show: a result row's function ("Total (%s)" filled with
// the name of its field) and a criteria column's role; empty for values outside the tables.
CString GetReportFunctionCaption(const CVellaraDoc& doc, SHORT function);
CString GetReportRoleCaption(const CVellaraDoc& doc, SHORT role);
