// The drawing as a Windows bitmap file: every layer drawn at the document's zoom into a
// 24-bit section over the drawing's extent.

#include <cstring>

#include "document/DocMapper.h"
#include "document/VellaraDoc.h"
#include "platform/afx/CmdTarget.h"
#include "platform/base/Exception.h"
#include "platform/files/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "render/DrawContext.h"
#include "resources/PlatformIds.h"

namespace {

// Deletes the section when the export ends, however it ends.
struct SectionOwner {
  HBITMAP section = nullptr;
  // Declared outside the memory DC's scope, so the section is deleted after that DC is gone; GDI
  // does not delete a bitmap that is still selected into a DC.
  ~SectionOwner() {
    if (section) ::DeleteObject(section);
  }
};

}  // namespace

bool CVellaraDoc::ExportBitmap(LPCTSTR path) {
  const CString target(path ? path : "");
  // The pixels go to the temporary path, while the target is passed along for the error messages.
  return WriteBesideTarget(target, [&](LPCTSTR temporary) { return WriteBitmapFile(temporary, target); });
}

bool CVellaraDoc::WriteBitmapFile(LPCTSTR temporary, const CString& target) {
  CFileException error;
  CFile* file = GetFile(temporary, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error);
  if (!file) {
    // The message has to name the file the user asked for, not the temporary one.
    error.m_strFileName = target;
    ReportSaveLoadException(target, &error, TRUE, AFX_IDP_INVALID_FILENAME);
    return false;
  }
  try {
    CWaitCursor wait;
    LongRect extent = GetDrawingExtent(false);
    // An empty drawing: a small white picture around the origin.
    if (extent.left > extent.right || extent.top > extent.bottom) extent = LongRect();
    // A margin of 3 units on each side. It is added after the empty test, so an empty drawing ends
    // up as the rectangle from -3 to 3 both ways.
    extent.left -= Fixed(3);
    extent.top -= Fixed(3);
    extent.right += Fixed(3);
    extent.bottom += Fixed(3);
    CRect pixels = DocToDeviceRect(extent);
    // A rectangle's width leaves out its right edge, so one more pixel takes in the last column
    // and row: 0 to 10 becomes 11 pixels wide.
    pixels.right += 1;
    pixels.bottom += 1;
    const int width = pixels.Width(), height = pixels.Height();
    if (width <= 0 || height <= 0) AfxThrowMemoryException();

    BITMAPINFO info{};
    // The positive height makes a bottom-up bitmap, the row order in which the bits are later
    // written unchanged.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    SectionOwner owner;
    owner.section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!owner.section || !bits) AfxThrowMemoryException();
    {
      CDC memory;
      memory.CreateCompatibleDC(nullptr);
      const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), owner.section);
      // Shifts the drawing so that its top left pixel falls on the bitmap's corner: with
      // pixels.left at -4 the origin is 4, and x = -4 lands in column 0.
      memory.SetViewportOrg(-pixels.left, -pixels.top);
      CRgn clip;
      // Clip regions are in device coordinates, so this one starts at 0, 0; the fill below takes
      // logical coordinates and therefore uses pixels.
      clip.CreateRectRgn(0, 0, width, height);
      memory.SelectClipRgn(&clip);
      memory.FillSolidRect(&pixels, RGB(255, 255, 255));
      CPalette* oldPalette = nullptr;
      if (CPalette* palette = GetPalette()) {
        oldPalette = memory.SelectPalette(palette, FALSE);
        memory.RealizePalette();
      }
      {
        CDocMapper mapper(this);
        CDrawContext context(&memory, &mapper, this, this);
        for (int i = 0; i < GetLayerCount(); ++i) m_layers[i]->Draw(context, true, m_bHideText, nullptr);
      }
      if (oldPalette) memory.SelectPalette(oldPalette, FALSE);
      ::SelectObject(memory.GetSafeHdc(), old);
    }
    DIBSECTION section{};
    if (::GetObject(owner.section, sizeof section, &section) != static_cast<int>(sizeof section)) AfxThrowMemoryException();
    BITMAPINFOHEADER header = section.dsBmih;
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const DWORD stride = static_cast<DWORD>((width * 3 + 3) / 4 * 4);
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    header.biSizeImage = imageSize;
    const BITMAPFILEHEADER fileHeader{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) + imageSize,
                                      0, 0, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
    file->Write(&fileHeader, sizeof fileHeader);
    file->Write(&header, sizeof header);
    file->Write(section.dsBm.bmBits, imageSize);
    // Flushing inside the try block lets a late write failure still be reported as a failed save.
    file->Flush();
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    ReportSaveLoadException(target, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return false;
  }
  ReleaseFile(file, FALSE);
  return true;
}
