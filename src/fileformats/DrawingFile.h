#pragma once
// Whole ".kvd" and ".v55" drawings: recognising a drawing file by its head, reading one into a
// drawing document and writing a document as one. The readers and writers run on an open
// file; the document's entry points (CVellaraDoc::ReadKvdDocument and the others, through
// CBinaryDrawingFiles) open the file by its path.
//
// A reader checks the envelope before it changes the document: the header and the trailer
// with its tags, a resource block that lies between them and whose entries lie inside it,
// the layer list, and every layer section and the field names inside the file (the sections
// together no longer than the file). A file that fails is refused (false) and the document is
// as it was. Faults found later, in the resources and the shape records, throw the class
// library's exceptions (CFileException invalidFile for most); the document then holds what
// was read up to there. Readers show no message.

#include "document/DrawingFiles.h"
#include "fileformats/MacRecords.h"
#include "platform/base/WinTypes.h"

class CFile;
class CVellaraDoc;

// What the first bytes of a file say it is. "KV60" and "KV70" are the raw first four bytes;
// the others are read from the converted header (a head shorter than a header counts as
// zeros after its end).
enum class DrawingFileKind { unknown, kv60, kv70, kvd, v55 };
DrawingFileKind RecognizeDrawingFile(const BYTE* head, std::size_t length);

// Any drawing recognised by its head: ".kvd" read here, a ".v55" head through
// ReadV55Drawing, "KV60" and "KV70" through the sibling-format readers with the file's path.
// False for an unknown head or an envelope that does not hold.
bool ReadKvdDrawing(CVellaraDoc& doc, CFile& file);
// Only a ".v55" head (version words 0x3230 and 55).
bool ReadV55Drawing(CVellaraDoc& doc, CFile& file);

// Writes the document at the file's position (normally an empty file) in the format. A
// ".kvd" of a document on a custom scale is written at the first table scale not above it,
// and the document is put back as it was afterwards, also when writing throws. File errors
// pass as the class library's exceptions.
// Returns how many pictures the file holds reduced (wider than its pixel maps hold); the
// drawing keeps them whole.
int WriteDrawing(CVellaraDoc& doc, CFile& file, MacFormat format);

// The readers and writers of the two formats behind the document's entry points. The paths
// are opened here; a read that throws answers false, a write reports its failure through the
// document's save and load error report ("Incorrect filename." when the file cannot be made,
// "Failed to save document." when writing fails) and answers false. The Kestova record
// archives go to `siblings` when given, else fail.
class CBinaryDrawingFiles : public CDrawingFiles {
 public:
  explicit CBinaryDrawingFiles(CDrawingFiles* siblings = nullptr) : m_pSiblings(siblings) {}

  bool ReadKvdDocument(CVellaraDoc& doc, LPCTSTR path) override;
  bool ReadV55Document(CVellaraDoc& doc, LPCTSTR path) override;
  bool WriteKvdDocument(CVellaraDoc& doc, LPCTSTR path) override;
  bool WriteV55Document(CVellaraDoc& doc, LPCTSTR path) override;
  bool ReadKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;
  bool ReadKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;
  bool WriteKV60Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;
  bool WriteKV70Document(CVellaraDoc& doc, LPCTSTR path, bool libraryItem) override;

 private:
  CDrawingFiles* m_pSiblings;
};

// Installs the binary readers and writers unless readers are installed already; the first
// call's siblings (kept alive by the caller) are theirs.
void InstallBinaryDrawingFiles(CDrawingFiles* siblings = nullptr);
