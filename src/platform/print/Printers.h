#pragma once
// The printers the program can print on: the print system's queues (CUPS) and the PDF printer,
// which writes a file (device "PDF", port "FILE:"), so that machines without a printer print
// too. Tests put fake printers (papers, resolution, margins), or none, in their place.
//
// A printer's page as its settings give it: the paper (a DMPAPER code, or a custom size in
// tenths of a millimetre), the orientation, the resolution (the settings' print quality when
// set and positive, else their Y resolution, else the printer's own) and the scale: s percent
// prints each pixel at s / 100 on the sheet, so the pixel sizes of the page grow by 100 / s
// while the sizes in millimetres stay those of the sheet.

#include <vector>

#include "platform/base/String.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/print/DevMode.h"

struct PlatformPaper {
  short code = 0;  // DMPAPER_, 0 for a size of the printer's own
  CString name;
  int width = 0;   // tenths of a millimetre, portrait
  int length = 0;
};

struct PlatformPaperSource {
  short code = DMBIN_AUTO;
  CString name;
};

struct PlatformPrinter {
  CString name;
  CString driver = "winspool";
  CString port;
  bool pdf = false;     // writes the pages into a file
  bool system = false;  // a queue of the print system (pages go to it)
  bool isDefault = false;
  std::vector<PlatformPaper> papers;
  short defaultPaper = 9;  // A4
  std::vector<PlatformPaperSource> sources;
  std::vector<int> resolutions;  // dots per inch
  int resolution = 300;
  // The edges of the sheet it cannot print on, in millimetres, the sheet upright.
  double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

// The printers there are; the default one (the system's, else the PDF printer, else the first);
// one by name.
std::vector<PlatformPrinter> PlatformPrinters();
bool PlatformDefaultPrinter(PlatformPrinter* printer);
bool PlatformFindPrinter(const CString& name, PlatformPrinter* printer);
// The PDF printer: every standard paper, 300 dots per inch, the whole sheet printable.
PlatformPrinter PlatformPdfPrinter();
// Tests: these printers instead of the system's (an empty list: no printer at all), and back.
void PlatformSetPrinters(std::vector<PlatformPrinter> printers);
void PlatformUseSystemPrinters();

// A standard paper by code (its size from the paper tables); false for an unknown code.
bool PlatformStandardPaper(short code, PlatformPaper* paper);

// A printer's own settings: 156 bytes, portrait, its default paper and resolution, one copy.
DEVMODEA PlatformDefaultDevMode(const PlatformPrinter& printer);
HGLOBAL PlatformMakeDevNames(const PlatformPrinter& printer);

struct PlatformPageGeometry {
  int dpi = 300;
  int scale = 100;
  bool landscape = false;
  short paperCode = 9;
  double widthMm = 0;   // the sheet as it lies
  double lengthMm = 0;
  // Unscaled pixels at dpi.
  int physicalWidth = 0, physicalHeight = 0;
  int offsetX = 0, offsetY = 0;
  int printableWidth = 0, printableHeight = 0;
};
// The page a printer prints with these settings (null: its own); the settings are checked.
PlatformPageGeometry PlatformPrinterGeometry(const PlatformPrinter& printer, const DEVMODEA* devMode);
// What a printer's context reports for the page.
DcDeviceCaps PlatformPrinterCaps(const PlatformPageGeometry& page);
