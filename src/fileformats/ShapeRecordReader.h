#pragma once
// Reads the shape records of one layer section of a ".kvd" or ".v55" file into a layer.
//
// A section is a big-endian int32 count, then that many records, the layer's backmost shape
// first. A record is an unsigned 16-bit length, the common header and the class data of that
// length, then the information block and the label block when the header says so (a text
// record's text block after them). Records of unknown types are passed over with their
// blocks. Group members and the edges of meta polygons name their container by its record
// id; they are gathered into it once the whole section is read.
//
// The section is untrusted: a length under the header's size, a record, block or count that
// runs past the section, or groups nested more than kMaxGroupDepth deep refuse it with
// CFileException invalidFile, and the layer is then left as it was.

#include <cstddef>

#include "platform/base/WinTypes.h"

class CLayer;
class CMacDocFileConverter;

// Far deeper than drawings nest their groups, and shallow enough for the walks through a
// group's members.
constexpr int kMaxGroupDepth = 1024;

// The shapes go in front of the layer's own, the last record frontmost. The converter gives
// the format, the palette, the patterns, the fonts and the images (m_images) the records
// name.
void ReadLayerSection(CMacDocFileConverter& converter, const BYTE* section, std::size_t length, CLayer& layer);
