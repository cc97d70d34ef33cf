#pragma once
// A drawing's report tables in the resource block: per report n (from 1) the report record
// `kvrp`, its rows in chunks of at most 20 per row kind (`mrt#`, `mrc#`, `mrf#`, id chunk x
// 100 + n) and the row index `kvrl`.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/files/Collections.h"

class CFile;
class CKVReport;
class CMacDocFileConverter;

constexpr int kReportChunkRows = 20;
constexpr int kReportRecordBytes = 416;

// Gives every report's font its number in the writer's font table. The report records come
// after FNUS in the block, so a writer calls this before it builds FNUS: a face no shape uses
// is in the table then, and reads back.
void AddReportFonts(CMacDocFileConverter& converter, const CTypedPtrArray<CObArray, CKVReport*>& reports);
// Appends the resources of report n; `fieldLabels` are the labels of the document's
// information fields 2 to 5. Cells longer than 255 bytes are cut. An id beyond the 16-bit
// field throws CInvalidArgException before anything of the report is written.
void WriteReportResources(CMacDocFileConverter& converter, CFile& file, DWORD& blockSize, const CKVReport& report,
                          int n, const CString (&fieldLabels)[4]);
// Appends reports 1, 2, ... of a converted block to the array, up to the first missing
// report record. A report has the rows of its count that its row index holds entries for; a
// row kind whose chunk is missing or runs short takes no further rows.
void ReadReportResources(CMacDocFileConverter& converter, const BYTE* block, DWORD size,
                         CTypedPtrArray<CObArray, CKVReport*>& reports);
