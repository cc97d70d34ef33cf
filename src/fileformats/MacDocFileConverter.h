#pragma once
// The conversion context of one read or one write of a ".kvd" or ".v55" drawing file: the
// document's palette and patterns, the font table, the lists of bitmaps gathered while the
// shapes write, and the conversions between the program's attribute records and their packed
// Mac forms. One class serves both formats; they differ in the opacity that ".v55" pens and
// fills carry, in the limits of their colour and pattern numbers and in the character tables
// of their strings.
//
// Imports read a form from a buffer that must hold it (else CFileException invalidFile).
// Colour and pattern numbers are 1-based in the files.

#include <memory>
#include <span>

#include "fileformats/MacRecords.h"
#include "platform/files/Collections.h"
#include "render/TextParams.h"
#include "shapes/MacDocConverter.h"

class CMapper;
class CRenderDocument;
class CVellaraDoc;
struct ParallelAttr;
struct TextParams;

// The bytes of the string's first characters that fit in `limit` bytes; a double-byte
// character of the system code page is never split.
int WholeCharacters(const char* s, int length, int limit);

class CMacDocFileConverter : public CMacDocConverter {
 public:
  // Pattern numbers up to this are the document's own; ".kvd" cannot store a higher one
  // that refers to a document pattern.
  static constexpr int kDocumentPatterns = 71;
  // Colour numbers up to these are palette references; higher ones are read as the entry's
  // RGB value.
  static constexpr int kKvdPaletteLimit = 199;
  static constexpr int kV55PaletteLimit = 499;

  // `document` may be null (no palette, no patterns).
  CMacDocFileConverter(MacFormat format, CFile* file, CRenderDocument* document);
  ~CMacDocFileConverter() override;

  MacFormat GetFormat() const { return m_format; }
  bool IsV55() const { return m_format == MacFormat::v55; }

  // ---- writing

  void ExportPen(const PenModel& pen, BYTE* out) override;
  void ExportFill(const FillModel& fill, BYTE* out) override;
  int WritePString(const CString& string, BYTE* buffer, int size) override;
  void ExportFont(const LOGFONTA& font, SHORT& number, SHORT& size, BYTE& style) override;
  MacFont ExportFont(const LOGFONTA& font);
  void ExportTextParams(const TextParams& params, BYTE* out);
  void ExportParallelAttr(const ParallelAttr& attr, BYTE* out);
  int DocToDeviceLength(Fixed length) override;
  CPalette* GetPalette() override { return m_pPalette; }
  SIZE StoredImageSize(HBITMAP image) override;

  // The 0-based entry of the font table with this face and character set, appended when
  // there is none.
  int FindOrAddFont(const CString& face, int charset);
  // Lists a bitmap shape's image for the bitmap list; its 0-based position.
  int AddBitmap(HBITMAP bitmap);
  // An object that lives until the temporary objects are deleted (at the latest with the
  // context).
  void AddTemporaryObject(HGDIOBJ object);
  void DeleteTemporaryObjects();

  // ---- reading

  void ImportPen(std::span<const BYTE> in, PenModel& pen);
  void ImportFill(std::span<const BYTE> in, FillModel& fill);
  void ImportFont(const MacFont& mac, LOGFONTA& font);
  void ImportTextParams(std::span<const BYTE> in, TextParams& params);
  void ImportParallelAttr(std::span<const BYTE> in, ParallelAttr& attr);
  void ImportDimFormat(std::span<const BYTE> in, DimFormat& format);
  void ImportDimStandard(std::span<const BYTE> in, DimStandard& standard);
  // The length-prefixed string at the cursor, converted in place through the format's
  // reading table (see ByteSwapCursor::ReadPString).
  char* ReadPString(ByteSwapCursor& cursor, int width);
  const BYTE* ReadTable() const;
  const BYTE* WriteTable() const;

  // The document's default text parameters, which text records start from, and a mapper of
  // its zoom, through which the dimensions recompute their texts. The reader calls it once
  // the header's settings are in the document.
  void TakeDocumentSettings(CVellaraDoc& document);

  // Bitmaps made while reading that go when reading ends (at the latest with the context).
  void AddTemporaryBitmap(HBITMAP bitmap);
  void DeleteTemporaryBitmaps();

  // ---- the context's state

  // Writing: the fills' and pens' own pattern bitmaps, which become the file's extra
  // patterns (they stay their records'); reading: the temporary bitmaps.
  CArray<HBITMAP, HBITMAP> m_handles;
  // ".kvd" reading: the document index of each extra pattern, pattern number 72 on.
  CWordArray m_patternMap;
  // Writing: the document's pattern count and packed-item count when writing started. An
  // extra pattern is numbered after the patterns in ".kvd" (its pattern map finds it) and
  // after the packed items in ".v55", whose fills name packed items (it gets one there).
  int m_nPatternBase = 0;
  int m_nPackedBase = 0;
  // Writing: the images of the bitmap shapes, in order.
  CArray<HBITMAP, HBITMAP> m_bitmaps;
  // Writing: how many of the images the file holds reduced (too wide for its pixel maps).
  int m_nReducedImages = 0;
  CArray<HGDIOBJ, HGDIOBJ> m_temporaryObjects;
  // Reading: font number to face name and to character set.
  CMap<SHORT, SHORT, CString, const CString&> m_fontNames;
  CMap<SHORT, SHORT, int, int> m_fontCharsets;
  // Writing: the fonts used, in first-use order.
  CStringArray m_fontTableNames;
  CArray<int, int> m_fontTableCharsets;
  CPalette* m_pPalette = nullptr;
  CRenderDocument* m_pDocument = nullptr;
  // The document's zoom for DocToDeviceLength; one unit a pixel without one.
  const CMapper* m_pMapper = nullptr;
  // The character sets of a text record's style runs are kept in m_pending / m_nPending.
  // Reading: the document's default text parameters, which text records start from.
  TextParams m_defaultTextParams;

 private:
  MacFillRecord MakeFill(const FillModel& fill);
  void ApplyFill(const MacFillRecord& mac, FillModel& fill) const;
  WORD ColourNumber(DWORD color);
  WORD ExtraPatternNumber(HBITMAP bitmap);
  DWORD PaletteColour(WORD number) const;
  DWORD RgbOfEntry(int entry) const;
  DWORD DocumentPattern(WORD number) const;
  int ScreenDpi();

  MacFormat m_format;
  int m_nScreenDpi = 0;
  std::unique_ptr<CMapper> m_pDocumentMapper;  // m_pMapper once the document's settings are taken
  // m_handles holds temporary bitmaps of a read, which the context deletes.
  bool m_bOwnsHandles = false;
  // Writing: the last colours found in the palette and their numbers (0: none), so that a
  // drawing of a few colours is not matched against the whole palette for every pen and fill.
  struct KnownColour {
    COLORREF rgb = 0;
    WORD number = 0;
  };
  static constexpr std::size_t kKnownColours = 4;
  KnownColour m_knownColours[kKnownColours];
  std::size_t m_nNextKnownColour = 0;
};
