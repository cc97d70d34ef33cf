#include "document/Report.h"

#include "platform/win/Clock.h"

IMPLEMENT_SERIAL(CKVReportRow, CObject, 1)
IMPLEMENT_SERIAL(CKVReport, CObject, VERSIONABLE_SCHEMA | 2)

namespace {
// Makes the identities of the reports of one run differ even when made in one tick.
LONG g_nReportsMade = 0;
}  // namespace

void CKVReportRow::Serialize(CArchive&) {}

CKVReport::CKVReport(bool withRows) : m_nLinkId(static_cast<LONG>(::GetTickCount() + g_nReportsMade++)) {
  if (withRows)
    for (int i = 0; i < kNewRows; ++i) m_rows.Add(new CKVReportRow);
}

CKVReport::~CKVReport() {
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) delete m_rows[i];
}

void CKVReport::Serialize(CArchive&) {}

bool CKVReport::Calculate(CVellaraDoc*, bool) { return true; }

void CKVReport::SendToExcel(int) {}

void CKVReport::BreakLink() {}
