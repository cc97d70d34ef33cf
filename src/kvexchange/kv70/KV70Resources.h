#pragma once
// The document-wide blocks of a Kestova 7 file that the reader takes before the layers: the
// page format (with custom paper), the palette of float colours and the table of embedded
// images. Each block is optional; one the reference table names but the file does not hold is
// damage ("error").

#include <functional>
#include <memory>
#include <vector>

#include "kvexchange/kv70/FileLayout.h"
#include "kvexchange/kv70/KV70Records.h"
#include "platform/files/Collections.h"
#include "textformats/xml/PrintTicket.h"

class CFile;
class CVellaraDoc;

namespace formatKV70 {

// The header of the file: false for a file of another kind (too short, other magic or version
// words); "error" for a header that runs past its 960 bytes.
bool ReadHeader(CFile& file, header& h);

// The header's settings into the document: page and pages, units and scales, the dimension
// standard and formats of the document's measuring system, the origin, the default attributes,
// the angle snap steps, the view flags, the print order, zoom and the scroll position kept for
// the previous view.
void ApplyHeader(CVellaraDoc& doc, write_context& ctx, const header& h);

// A page-format ticket as the newer format keeps it: the paper of the older one, and whether the
// paper is custom with the adjusted page's width and height in points (-1 when not given).
struct page_format {
  TicketPageFormat paper;
  bool custom = false;
  int width = -1;
  int height = -1;
};
page_format ReadPageFormatText(const CString& text);

// The page format of the file into the document's printer settings: a custom paper of the
// adjusted page (in tenths of a millimetre, exchanged in landscape) or the named paper, then the
// scale and orientation. A file without the block gives letter, 100 % and portrait.
void ReadPageFormatBlock(CVellaraDoc& doc, CFile& file);

// The palette block into the document's palette: no palette (0) or no colours keep it; each
// component clamped to a byte.
void ReadPaletteBlock(CVellaraDoc& doc, write_context& ctx, CFile& file);

// The print settings block: read (a block named but not held is damage) and not used.
void ReadPrintSettingsBlock(CFile& file);

// The fill patterns and gradients block, in either list form, into the document's tables.
void ReadPatternsBlock(CVellaraDoc& doc, write_context& ctx, CFile& file);

// The reports block: none when its marker is 0; each report with its name, column widths, the
// font of its text style and the rows of its first infos that have a row.
void ReadReportsBlock(CVellaraDoc& doc, write_context& ctx, CFile& file);

// The block of a number the reader has no use for: read when the file holds it.
void ReadDiagnosticNumberBlock(CFile& file);

// The labels of the object-information fields 2 to 5, when the file holds them.
void ReadInfoLabelsBlock(CVellaraDoc& doc, CFile& file);

// The layer table and each layer's records, in the file's order: the record head's type id
// and the record read through its class (its tail too). A scale term below 1, a record count
// the block cannot hold, a block outside the file or an unknown type id is damage.
struct layer_record {
  std::int32_t type = 0;
  std::unique_ptr<RnKVShape> record;
};
struct layer_entry {
  LayerStruct layer;
  std::vector<layer_record> records;
};
std::vector<layer_entry> ReadLayerTable(write_context& ctx, CFile& file);
// The same, a layer at a time: its index, its record and an archive over its block after the
// record count, which is given. One record of such a block: its head's type id, then the record
// with its tail.
void ForEachLayer(write_context& ctx, CFile& file,
                  const std::function<void(int, const LayerStruct&, archive&, std::int64_t)>& each);
layer_record ReadLayerRecord(archive& records);

// The layer's settings into the document's layer `index` (emptied, or added when the document
// has fewer): name, scale, grid, hidden and grayed. The active layer is shown, and the document
// marks that it was shown only for now. True for the active layer.
bool ApplyLayer(CVellaraDoc& doc, int index, const LayerStruct& layer);

// One embedded image: its index entry and the bytes of its image file (empty when the entry
// holds none).
struct image_entry {
  RnBitmapIOStruct entry;
  CByteArray bytes;
};
// The table of embedded images, in the file's order.
std::vector<image_entry> ReadBitmapTable(CFile& file);

}  // namespace formatKV70
