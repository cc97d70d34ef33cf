#pragma once
// The report tables a drawing keeps: as far as the document knows them, a name, the identity
// that finds a report again across undo and revert, and the rows. Their contents, calculation
// and stored fields come with the report tables themselves; until then a report stores
// nothing of its own.

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"
#include "platform/gdi/GdiTypes.h"

class CVellaraDoc;

class CKVReportRow : public CObject {
  DECLARE_SERIAL(CKVReportRow)

 public:
  enum : SHORT { kindText = 1, kindCriteria = 2, kindResult = 3 };
  static constexpr int kCells = 6;

  // A text row of empty cells.
  CKVReportRow() = default;

  void Serialize(CArchive& ar) override;

  SHORT m_nKind = kindText;
  SHORT m_nFunction = 0;  // of a result row, 1 to 13
  SHORT m_cellFlags[kCells] = {};
  BYTE m_cellBytes[kCells] = {};
  CString m_cells[kCells];
};

class CKVReport : public CObject {
  DECLARE_SERIAL(CKVReport)

 public:
  static constexpr int kNewRows = 6;

  // With rows (a report the user makes, and every one made by name) it starts with six
  // empty rows; without, a reader fills it.
  explicit CKVReport(bool withRows = true);
  ~CKVReport() override;

  void Serialize(CArchive& ar) override;
  // Recomputes the result rows; false when the user cancels.
  bool Calculate(CVellaraDoc* doc, bool spreadsheet);
  void SendToExcel(int mode);
  void BreakLink();

  static constexpr int kColumns = 6;

  CString m_strName;
  LONG m_nLinkId;
  SHORT m_columnWidths[kColumns] = {};
  LOGFONTA m_font{};
  CTypedPtrArray<CObArray, CKVReportRow*> m_rows;
};
