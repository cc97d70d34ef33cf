#pragma once
// One item of a library: a reusable drawing in a folder of its own, named by a UUID, with
// three files: its name, its picture and its drawing (a Kestova 6 document).

#include <cstdio>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdiplus/Forward.h"

class CVellaraDoc;

inline constexpr const char kItemNameFile[] = "WickLibraryItem_Name.txt";
inline constexpr const char kItemThumbnailFile[] = "WickLibraryItem_Thumbnail.jpg";
inline constexpr const char kItemDrawingFile[] = "WickLibraryItem_KV60.kv60";
// Thumbnails fit into a square of this side.
constexpr int kThumbnailSide = 300;
// A name is the first line of its file, of at most this many bytes.
constexpr int kMaxItemNameBytes = 4096;

class CLibraryItem {
 public:
  CLibraryItem() = default;
  ~CLibraryItem();
  CLibraryItem(const CLibraryItem&) = delete;
  CLibraryItem& operator=(const CLibraryItem&) = delete;

  // The first line of the name file; the name stays as it was when the file cannot be read.
  // Throws when the item's folder does not exist.
  void ReadName();
  // Writes the item's files into its folder (see CLibrary::Save).
  void Save();
  // A new name, written at the library's next save.
  void Rename(const CString& name);
  // Read from the picture file on first use; null when it is missing or does not decode.
  Gdiplus::Bitmap* GetThumbnail();
  // From the held picture, else the picture file's header; -1 x -1 when neither tells.
  void GetImageSize(int& width, int& height);
  // Lets go of the decoded picture; the next GetThumbnail decodes the file again. An item
  // whose picture exists only in memory (not stored yet) keeps it.
  void ForgetThumbnail();
  bool HasDecodedThumbnail() const { return m_pThumbnail != nullptr; }

  CString m_strName;  // UTF-8
  CString m_strIdentifier;
  RECT m_cellRect{};
  RECT m_imageRect{};
  RECT m_labelRect{};
  Gdiplus::Bitmap* m_pThumbnail = nullptr;  // owned
  CString m_strFolder;                      // UTF-8
  CVellaraDoc* m_pDocument = nullptr;       // owned
  int m_nThumbnailWidth = -1;
  int m_nThumbnailHeight = -1;

 private:
  friend class CLibrary;
  // A new item goes into a folder of its own beside the others and takes its place once all
  // its files are written.
  void SaveNew(const CString& itemsFolder);
  // The name file of a folder known to be there.
  void ReadNameFile();
  void TakeNameFromDrawing();
  bool WriteThumbnail(const CString& path) const;

  bool m_bStored = false;       // its folder holds its files
  bool m_bNameChanged = false;  // renamed since it was read or saved
  bool m_bThumbnailRead = false;
};

// Loads the item's drawing into a document of its own on first use; "invalid file" when the
// reader refuses it or it has no layer, and the item keeps no document then.
void LoadLibraryItemDocument(CLibraryItem* item);

// The picture size a JPEG's header gives, read up to its frame header; false when the file
// is no JPEG or ends first.
bool ReadJpegSize(std::FILE* file, int& width, int& height);
bool ReadJpegSize(const BYTE* data, std::size_t size, int& width, int& height);
// The size a picture of w x h takes as a thumbnail: fitted into the thumbnail square, never
// enlarged. Throws "invalid bitmap" for a side of 0 or less.
SIZE FitThumbnailSize(int width, int height);
// The thumbnail of a picture: fitted, on white, a new 32-bit ARGB bitmap.
Gdiplus::Bitmap* MakeThumbnail(Gdiplus::Bitmap& picture);
// The picture file's bytes as a 32-bit ARGB bitmap reduced to the thumbnail square, or null.
Gdiplus::Bitmap* DecodeThumbnail(const BYTE* data, std::size_t size);
