#pragma once
// The window system's clipboard. Data is put and taken while the clipboard is open, between
// OpenClipboard and CloseClipboard; EmptyClipboard makes the opener its owner. Global-memory
// formats (CF_TEXT, CF_DIB, registered ones) are handed over as blocks: a block given to
// SetClipboardData is the clipboard's from then on, and a block GetClipboardData answers stays
// the clipboard's (valid until the clipboard is emptied or opened again). CF_ENHMETAFILE takes
// a metafile handle, on the same terms.
//
// Where the data lives is a store: by default the desktop's clipboard, on which registered
// formats travel under MIME types of their own ("Vellara Shape List" as
// "application/x-vellara-shape-list"), CF_TEXT as text/plain converted from and to the program
// code page, CF_DIB as any image the desktop offers, and a metafile stays in this process and is
// offered to other programs as a PNG picture of it. Tests put a store of their own in its place.

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

constexpr UINT CF_TEXT = 1;
// A device-dependent bitmap: kept as the packed DIB of its pixels, taken as CF_DIB.
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_ENHMETAFILE = 14;

class IClipboardStore {
 public:
  virtual ~IClipboardStore() = default;
  // False when the clipboard cannot be had now.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Takes everything away; false when the clipboard cannot be emptied.
  virtual bool Empty() = 0;
  // The bytes of a global-memory format: CF_TEXT with its terminating zero, a packed DIB, a
  // registered format's block as it was given.
  virtual void SetBytes(UINT format, std::vector<BYTE> bytes) = 0;
  virtual bool GetBytes(UINT format, std::vector<BYTE>& bytes) = 0;
  // The store owns the metafile from now on (deletes it when emptied).
  virtual void SetMetafile(HENHMETAFILE metafile) = 0;
  // The metafile, still the store's; null for none.
  virtual HENHMETAFILE GetMetafile() = 0;
  virtual bool Has(UINT format) = 0;
};

// Null goes back to the desktop's clipboard. The caller keeps its store alive while installed.
void SetClipboardStore(IClipboardStore* store);

// False when the clipboard is open already or cannot be had.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// False when the clipboard is not open or cannot be emptied.
BOOL EmptyClipboard();
// The handle on success, null when the clipboard is not open or the handle is not a block (a
// metafile for CF_ENHMETAFILE). The clipboard takes the handle even when it fails.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Null when the clipboard is not open or holds nothing of the format.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The MIME type under which the desktop's clipboard carries a registered format:
// "application/x-" and the name in lower case with spaces and underscores as hyphens; empty
// for a standard or unknown id.
std::string ClipboardMimeType(UINT format);
