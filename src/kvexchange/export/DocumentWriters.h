#pragma once
// Writing a drawing as a Kestova 6 or 7 file: the header from the document's settings, the
// block references, the page-format ticket from the program's templates, the palette, dash
// table, patterns, layers with their shapes' records, images and (Kestova 6) fonts.

#include "platform/base/String.h"

class CFile;
class CVellaraDoc;

namespace kvformat {

// What the page-format ticket tells of the printer settings: the paper-size code (0 custom),
// orientation (2 landscape), scale in percent, custom paper in tenths of a millimetre, and
// the printer's page in points.
struct TicketPage {
  int paper = 1;
  int orientation = 1;
  int scale = 100;
  int custom[2] = {0, 0};
  int width = 612;
  int height = 792;
};
TicketPage TicketPageOf(CVellaraDoc& doc);

// The page-format ticket text: the A4 template with the page's rectangles, orientation, paper
// names and scale. The newer format's text has single carriage returns and starts with the
// XML declaration (and takes the custom paper).
CString PageFormatTicket(const TicketPage& page, bool kestova7);
// The print-settings ticket text of the newer format.
CString PrintSettingsTicket();

}  // namespace kvformat

// Each writes the whole file at its start and throws on any failure ("error", a class-library
// exception or the texts of the pattern conversions): a file past 2^31 - 1 bytes is one.
namespace formatKV60 {
void WriteKV60File(CVellaraDoc& doc, CFile& file);
}
namespace formatKV70 {
void WriteKV70File(CVellaraDoc& doc, CFile& file);
}
