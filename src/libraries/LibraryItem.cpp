/*
 * Reads and writes the three files of one library item and makes the pictures shown for it. Names,
 * sizes, thumbnails and drawings are fetched separately and kept in the item, so that a folder can
 * be listed without decoding its pictures or drawings. A new item is built up in a hidden folder
 * and renamed into place, while an item that has its folder is updated there. The JPEG reader at
 * the top finds a picture's size from its header, and the bitmap helpers copy pixels between GDI+
 * and the picture codec. Failures that a caller must hear of are thrown as CLibraryError.
 */
#include "libraries/LibraryItem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "document/DrawingFiles.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/LibraryFolders.h"
#include "libraries/PictureCodec.h"
#include "platform/base/Exception.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/StringConversion.h"
#include "shapes/KVShape.h"

namespace {

// Trailing slashes go first, so "/lib/item" and "/lib/item/" lead to the same file path.
CString InFolder(const CString& folder, const char* name) { return WithoutTrailingSlashes(folder) + "/" + name; }

// The length of a line cut to `limit` bytes that splits no UTF-8 character; other bytes
// count as characters of their own.
std::size_t CharacterBoundary(const std::string& line, std::size_t limit) {
  // The byte at the limit itself is looked at below, so a line must be passed with at least one
  // byte beyond the limit for a cut to be judged.
  if (line.size() <= limit) return line.size();
  // With the bytes 61 C3 A9 and a limit of 2, start moves back from A9 to C3 at 1. That character
  // needs two bytes and would end at 3, past the limit, so the result is 1 and the C3 goes as
  // well.
  std::size_t start = limit;
  // Back to the lead byte of the character that the limit falls into.
  for (int back = 0; back < 3 && start > 0 && (static_cast<BYTE>(line[start]) & 0xC0) == 0x80; ++back) --start;
  const BYTE lead = static_cast<BYTE>(line[start]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // The first result applies when the character ended before the limit and a stray continuation
  // byte follows it: C3 A9 80 cut to 2 keeps both bytes of the character.
  return start + length <= limit ? start + length : start;
}

// Walks the JPEG segments until a frame header gives the size. `next` must return a byte as 0 to
// 255, or a negative number at the end of the data. Width and height are set on success and left
// untouched otherwise.
template <class NextByte>
bool ReadJpegSizeFrom(NextByte next, int& width, int& height) {
  if (next() != 0xFF || next() != 0xD8) return false;
  for (;;) {
    int c = next();
    if (c != 0xFF) return false;  // a byte passed over before the marker, or the end
    // A marker may be preceded by any number of FF fill bytes; the first other byte is its code.
    do c = next();
    while (c == 0xFF);
    if (c < 0) return false;
    // C0 to CF are the frame headers, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditioning), which lie in the same range but hold no size.
    const bool frame = (c >= 0xC0 && c <= 0xCF) && c != 0xC4 && c != 0xC8 && c != 0xCC;
    if (frame) {
      // Passes over the segment's two length bytes and the sample precision, which stand before
      // the height.
      for (int i = 0; i < 3; ++i)
        if (next() < 0) return false;
      const int h1 = next(), h2 = next(), w1 = next(), w2 = next();
      if (h1 < 0 || h2 < 0 || w1 < 0 || w2 < 0) return false;
      // The component count is not used, but a header that breaks off before it is refused.
      if (next() < 0) return false;
      // Both sides are stored high byte first, the height before the width: 01 2C is 300.
      height = (h1 << 8) | h2;
      width = (w1 << 8) | w2;
      return true;
    }
    // The end of the image or the start of the scan data: no frame header came before it, so there
    // is no size to report.
    if (c == 0xD9 || c == 0xDA) return false;
    const int l1 = next(), l2 = next();
    if (l1 < 0 || l2 < 0) return false;
    const int length = (l1 << 8) | l2;
    // The length counts its own two bytes, so 2 is the smallest valid value and length - 2 bytes
    // remain to be skipped.
    if (length <= 1) return false;
    for (int i = 0; i < length - 2; ++i)
      if (next() < 0) return false;
  }
}

// Returns a new bitmap that the caller owns, or null when its pixels cannot be locked.
Gdiplus::Bitmap* BitmapOf(const picture_codec::Picture& picture) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(picture.width, picture.height, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, picture.width, picture.height);
  if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok) return nullptr;
  // Rows are copied one at a time because the stride is the bitmap's own and need not be width *
  // 4. The signed offset also allows for a negative stride.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width),
                static_cast<std::size_t>(picture.width) * 4);
  bitmap->UnlockBits(&data);
  return bitmap.release();
}

// The reverse of BitmapOf. The picture is filled in only after the lock has succeeded, so on false
// it is as the caller passed it.
bool PictureOf(Gdiplus::Bitmap& bitmap, picture_codec::Picture& picture) {
  const int w = static_cast<int>(bitmap.GetWidth()), h = static_cast<int>(bitmap.GetHeight());
  if (w <= 0 || h <= 0) return false;
  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, w, h);
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
  picture.width = w;
  picture.height = h;
  picture.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                static_cast<std::size_t>(w) * 4);
  bitmap.UnlockBits(&data);
  return true;
}

}  // namespace

// ---- pictures ----

bool ReadJpegSize(std::FILE* file, int& width, int& height) {
  if (!file) return false;
  // The frame header is usually within the first few hundred bytes: read in blocks.
  BYTE buffer[4096];
  // Equal positions mean that the buffer is used up, which makes the first call read a block. At
  // the end of the file both stay 0, so further calls return -1 too. The file is left wherever the
  // last block ended, not after the header.
  std::size_t at = 0, filled = 0;
  return ReadJpegSizeFrom(
      [&]() -> int {
        if (at == filled) {
          filled = std::fread(buffer, 1, sizeof buffer, file);
          at = 0;
          if (filled == 0) return -1;
        }
        return buffer[at++];
      },
      width, height);
}

bool ReadJpegSize(const BYTE* data, std::size_t size, int& width, int& height) {
  std::size_t at = 0;
  // With a size of 0 the data pointer is not read at all.
  return ReadJpegSizeFrom([&] { return at < size ? int{data[at++]} : -1; }, width, height);
}

// The smaller of the two ratios makes both sides fit: 1200 x 600 gives 0.25 and so 300 x 150. 100
// x 50 would give 3, which is held to 1. 1200 x 1 gives a height of 0.25, cut to 0 and raised to
// 1.
SIZE FitThumbnailSize(int width, int height) {
  if (width <= 0 || height <= 0) throw CLibraryError(kInvalidBitmapText);
  double s = std::min(static_cast<double>(kThumbnailSide) / height, static_cast<double>(kThumbnailSide) / width);
  if (s > 1) s = 1;
  // A sliver keeps a pixel rather than becoming a bitmap of no size.
  return SIZE{std::max(1, static_cast<int>(width * s)), std::max(1, static_cast<int>(height * s))};
}

// The caller owns the result. A picture without a size is refused by FitThumbnailSize, which
// throws before a bitmap is made.
Gdiplus::Bitmap* MakeThumbnail(Gdiplus::Bitmap& picture) {
  const int w = static_cast<int>(picture.GetWidth()), h = static_cast<int>(picture.GetHeight());
  const SIZE size = FitThumbnailSize(w, h);
  auto thumbnail = std::make_unique<Gdiplus::Bitmap>(size.cx, size.cy, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(thumbnail.get());
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
  // The white is copied over the new bitmap's pixels, and the picture is then blended onto it.
  // Transparent parts therefore come out white, which matters because the JPEG that WriteThumbnail
  // makes has no transparency.
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  graphics.FillRectangle(&white, 0, 0, size.cx, size.cy);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, size.cx, size.cy), 0, 0, w, h, Gdiplus::UnitPixel);
  return thumbnail.release();
}

Gdiplus::Bitmap* DecodeThumbnail(const BYTE* data, std::size_t size) {
  picture_codec::Picture picture;
  if (picture_codec::Decode(data, size, kThumbnailSide, picture) != picture_codec::DecodeResult::decoded) return nullptr;
  return BitmapOf(picture);
}

// ---- CLibraryItem ----

CLibraryItem::~CLibraryItem() {
  delete m_pThumbnail;
  // The document's contents are deleted before the object itself, as in the failure path of
  // LoadLibraryItemDocument.
  if (m_pDocument) {
    m_pDocument->DeleteContents();
    delete m_pDocument;
  }
}

void CLibraryItem::ReadName() {
  if (!FolderExists(m_strFolder)) throw CLibraryError(kInvalidPathText);
  ReadNameFile();
}

// An absent or unreadable file leaves the name alone, whereas an empty file or an empty first line
// sets an empty name.
void CLibraryItem::ReadNameFile() {
  std::FILE* file = std::fopen(InFolder(m_strFolder, kItemNameFile).GetString(), "rb");
  if (!file) return;
  std::string line;
  int c;
  // Takes up to one byte more than the limit, 4097, so that CharacterBoundary can tell whether the
  // cut at 4096 falls inside a character.
  while (line.size() <= static_cast<std::size_t>(kMaxItemNameBytes) && (c = std::getc(file)) != EOF && c != '\n')
    line.push_back(static_cast<char>(c));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return;
  line.resize(CharacterBoundary(line, kMaxItemNameBytes));
  // A line that ended in CR LF still has its CR here, as the loop stops at the LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  m_strName = CString(line.c_str(), static_cast<int>(line.size()));
}

// Changes the name in memory and marks it; the file is written by Save.
void CLibraryItem::Rename(const CString& name) {
  if (name == m_strName) return;
  m_strName = name;
  m_bNameChanged = true;
}

// An unnamed item gets the first info field of the first shape on its first layer. The name stays
// empty when that layer has no shapes or no drawing is held.
void CLibraryItem::TakeNameFromDrawing() {
  if (!m_strName.IsEmpty() || !m_pDocument) return;
  if (m_pDocument->GetLayerCount() == 0) AfxThrowInvalidArgException();
  const CLayer* layer = m_pDocument->GetLayer(0);
  if (layer->m_shapes.GetSize() == 0) return;
  const CString& name = layer->m_shapes[0]->GetInfoField(0);
  // The shape's text is in the ANSI code page, while item names are kept as UTF-8.
  m_strName = WideToCString(CStringToWide(name, CP_ACP), CP_UTF8);
}

bool CLibraryItem::WriteThumbnail(const CString& path) const {
  picture_codec::Picture picture;
  std::vector<std::uint8_t> jpeg;
  return m_pThumbnail && PictureOf(*m_pThumbnail, picture) && picture_codec::EncodeJpeg(picture, 100, jpeg) &&
         WriteFileBytes(path, jpeg.data(), jpeg.size());
}

// Writes the name each time, but the picture and the drawing only where their files are absent, so
// files already there are kept.
void CLibraryItem::Save() {
  if (!FolderExists(m_strFolder)) throw CLibraryError(kInvalidPathText);
  m_strFolder = WithoutTrailingSlashes(m_strFolder);
  TakeNameFromDrawing();
  // Another program may read the name while it is written: it gets the old one or the new.
  ReplaceFileBytes(InFolder(m_strFolder, kItemNameFile), m_strName.GetString(), static_cast<std::size_t>(m_strName.GetLength()));
  const CString thumbnail = InFolder(m_strFolder, kItemThumbnailFile);
  if (m_pThumbnail && !PathExists(thumbnail)) WriteThumbnail(thumbnail);
  const CString drawing = InFolder(m_strFolder, kItemDrawingFile);
  // A drawing that cannot be written ends the save with an exception, and the item then still
  // counts as renamed.
  if (m_pDocument && !PathExists(drawing) && !WriteKV60Document(m_pDocument, drawing, true))
    throw CLibraryError(kCannotWriteItemText);
  m_bNameChanged = false;
}

void CLibraryItem::SaveNew(const CString& itemsFolder) {
  const CString final = itemsFolder + "/" + m_strIdentifier;
  // The item's folder is already there: it is brought up to date in place instead of being built
  // again.
  if (FolderExists(final)) {
    m_strFolder = final;
    m_bStored = true;
    Save();
    return;
  }
  // No UUID, so that nobody reads it as an item while it is written.
  const CString partial = itemsFolder + "/." + m_strIdentifier + ".partial";
  // Clears what an interrupted attempt may have left, because create_directory does not report
  // success for a folder that exists.
  DeleteFolderTree(partial);
  std::error_code error;
  if (!std::filesystem::create_directory(partial.GetString(), error)) throw CLibraryError(kInvalidPathText);
  const CString previous = m_strFolder;
  try {
    m_strFolder = partial;
    TakeNameFromDrawing();
    if (!WriteFileBytes(InFolder(partial, kItemNameFile), m_strName.GetString(), static_cast<std::size_t>(m_strName.GetLength())))
      throw CLibraryError(kCannotWriteItemText);
    if (m_pThumbnail && !WriteThumbnail(InFolder(partial, kItemThumbnailFile))) throw CLibraryError(kCannotWriteItemText);
    if (m_pDocument && !WriteKV60Document(m_pDocument, InFolder(partial, kItemDrawingFile), true))
      throw CLibraryError(kCannotWriteItemText);
    // Both names lie in the same folder, so the rename makes the item appear in one step with its
    // files complete.
    std::filesystem::rename(partial.GetString(), final.GetString(), error);
    if (error) throw CLibraryError(kCannotWriteItemText);
  } catch (...) {
    // Any failure, whatever its type, removes the half-written folder and gives the item its
    // former path back before the exception goes on.
    DeleteFolderTree(partial);
    m_strFolder = previous;
    throw;
  }
  m_strFolder = final;
  m_bStored = true;
  m_bNameChanged = false;
}

// The item keeps ownership of the bitmap. The flag is set before the attempt, so a missing or
// undecodable file is tried once and not again at each paint.
Gdiplus::Bitmap* CLibraryItem::GetThumbnail() {
  if (!m_pThumbnail && !m_bThumbnailRead) {
    m_bThumbnailRead = true;
    std::vector<BYTE> bytes;
    ReadFileBytes(InFolder(m_strFolder, kItemThumbnailFile), bytes);
    if (!bytes.empty()) m_pThumbnail = DecodeThumbnail(bytes.data(), bytes.size());
  }
  return m_pThumbnail;
}

void CLibraryItem::ForgetThumbnail() {
  if (!m_bStored || !m_pThumbnail) return;
  delete m_pThumbnail;
  m_pThumbnail = nullptr;
  // Without this reset GetThumbnail would return null from now on. The cached width and height
  // stay, so the layout does not change.
  m_bThumbnailRead = false;
}

void CLibraryItem::GetImageSize(int& width, int& height) {
  // 0 x 0 counts as known too: the list's loader stores it for items without a readable size,
  // which spares later calls the file.
  if (m_nThumbnailWidth >= 0 && m_nThumbnailHeight >= 0) {
    width = m_nThumbnailWidth;
    height = m_nThumbnailHeight;
    return;
  }
  width = height = -1;
  if (m_pThumbnail) {
    m_nThumbnailWidth = width = static_cast<int>(m_pThumbnail->GetWidth());
    m_nThumbnailHeight = height = static_cast<int>(m_pThumbnail->GetHeight());
    return;
  }
  std::FILE* file = std::fopen(InFolder(m_strFolder, kItemThumbnailFile).GetString(), "rb");
  if (!file) return;
  int w = -1, h = -1;
  // A header that cannot be read leaves the cached size at -1, so the next call opens the file
  // again.
  if (ReadJpegSize(file, w, h)) {
    m_nThumbnailWidth = width = w;
    m_nThumbnailHeight = height = h;
  }
  std::fclose(file);
}

// ---- the item's drawing ----

void LoadLibraryItemDocument(CLibraryItem* item) {
  // A null item or one that already holds its drawing is left as it is, so callers may repeat the
  // call.
  if (!item || item->m_pDocument) return;
  auto doc = std::make_unique<CVellaraDoc>();
  // A library item's drawing has no printer of its own.
  doc->m_bUsesPrinter = false;
  bool read = false;
  try {
    read = doc->OnNewDocument() && ReadKV60Document(doc.get(), InFolder(item->m_strFolder, kItemDrawingFile), true);
  } catch (CException* e) {
    // Exceptions of this family are thrown as pointers and have to be released by whoever catches
    // them.
    e->Delete();
  } catch (...) {
    // The record archives throw texts of their own: the drawing is refused all the same.
  }
  // TakeNameFromDrawing relies on a first layer, so a drawing without layers is refused here.
  if (!read || doc->GetLayerCount() == 0) {
    doc->DeleteContents();
    throw CLibraryError(kInvalidFileText);
  }
  doc->SetModifiedFlag(FALSE);
  // The item owns the document from here on and deletes it in its destructor.
  item->m_pDocument = doc.release();
}
