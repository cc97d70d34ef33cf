#pragma once
// Printers' device contexts and their jobs. A printer's context draws nothing itself: each
// page is recorded (the drawing layer's call record) between StartPage and EndPage and then
// played onto the printer as vector drawing, as a printer driver would receive it. The PDF
// printer (and any printer asked to print to a file) writes the pages into the file named by
// DOCINFO's output, else by the port; a file is written under another name and put in place
// only when the document ends well, so that a failed or cancelled job leaves no file.

#include <vector>

#include "platform/base/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/print/DevMode.h"

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a file to print into, or null
  LPCSTR lpszDatatype;
  DWORD fwType;
};
using DOCINFO = DOCINFOA;

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;

// A printer's context: the device by name ("PDF", a print-system queue...), with the settings
// given (their part and driver's bytes trusted, their fields checked) or the printer's own.
// Null for an unknown printer or settings out of range.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode);
// The same from global blocks, each checked against its size first (a bad block: no printer).
HDC PlatformCreatePrinterDC(HGLOBAL devNames, HGLOBAL devMode);
// A positive job id, or SP_ERROR (a printer that writes a file and was given none).
int StartDoc(HDC dc, const DOCINFOA* docInfo);
int StartPage(HDC dc);
// Sends the page; SP_ERROR when it fails or the abort procedure stops the job (which is
// then aborted).
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// The sheet a printer's context prints on, as it lies, in tenths of a millimetre (a preview
// shows it at its true size); false for a context that is no printer's.
BOOL PlatformPrinterSheetSize(HDC dc, SIZE* size);

// Tests: each job's printer, settings, output file and page records, while kept.
struct PlatformPrintJob {
  CString device;
  CString driver;
  CString port;
  CString docName;
  CString output;
  std::vector<BYTE> devMode;  // the settings as given, driver's bytes included
  std::vector<DcRecord> pages;
  bool ended = false;
  bool aborted = false;
};
void PlatformKeepPrintJobs(bool keep);
// Tests: how many entries a page's record holds before they go to the printer (0: the usual).
void PlatformSetPagePieceEntries(size_t entries);
const std::vector<PlatformPrintJob>& PlatformPrintJobs();
void PlatformClearPrintJobs();
