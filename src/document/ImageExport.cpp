// Export File: the whole drawing at one pixel a unit, whatever the window's zoom, saved as a
// PNG or JPEG picture.

#include <cstring>
#include <memory>

#include "document/ImageFolders.h"

#include "document/ImageEncoders.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdiplus/Image.h"
#include "platform/sys/XdgFolders.h"
#include "platform/text/FileNames.h"
#include "render/DrawContext.h"
#include "render/ImageHelpers.h"
#include "resources/PlatformIds.h"
#include "resources/ViewOutputIds.h"

namespace {

constexpr const char* kSettings = "Settings";

bool EndsWith(const CString& text, const char* ending) {
  const int n = static_cast<int>(std::strlen(ending));
  return text.GetLength() >= n && text.Right(n) == ending;
}

}  // namespace

CString GetFolderOfPath(const CString& path) {
  const int slash = path.ReverseFind('/');
  if (slash < 0) return CString();
  // For "/a.png" the slash is at 0 and Left(0) would be empty; stored as a setting, that would
  // read back as no folder chosen.
  return slash == 0 ? CString("/") : path.Left(slash);
}

CString GetPicturesFolder() { return ProgramFileName(vellara::sys::XdgPicturesDir().c_str()); }

CString GetImageFolderSetting(LPCTSTR entry) {
  CWinApp* app = AfxGetApp();
  CString folder = app ? app->GetProfileString(kSettings, entry, "") : CString();
  // An entry never written, one stored empty and a missing application object all end at the
  // pictures folder.
  return folder.IsEmpty() ? GetPicturesFolder() : folder;
}

void SetImageFolderSetting(LPCTSTR entry, const CString& path) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSettings, entry, GetFolderOfPath(path));
}

// The caller owns the returned bitmap and must free it with DeleteObject. Null means the size came
// out unusable or the bitmap could not be made; size is then left untouched.
HBITMAP CVellaraDoc::RenderImage(CSize* size) {
  LongRect extent = GetDrawingExtent(false);
  // An empty drawing: a small white picture around the origin.
  if (extent.left > extent.right || extent.top > extent.bottom) extent = LongRect();
  extent.left -= Fixed(3);
  extent.top -= Fixed(3);
  extent.right += Fixed(3);
  extent.bottom += Fixed(3);
  const CMapper unit;
  CRect pixels = unit.ToDeviceRect(extent);
  // The last column and row count as part of the picture. An empty drawing, grown by 3 on each
  // side, runs from -3 to 3 and so gives 7 x 7 pixels.
  pixels.right += 1;
  pixels.bottom += 1;
  const int width = pixels.Width(), height = pixels.Height();
  if (width <= 0 || height <= 0) return nullptr;
  void* bits = nullptr;
  HBITMAP section = CreateDIB32(width, height, nullptr, 0, &bits);
  if (!section || !bits) {
    if (section) ::DeleteObject(section);
    return nullptr;
  }
  {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), section);
    memory.SetMapMode(MM_TEXT);
    // Moves the picture's top-left corner to the bitmap's first pixel: with pixels.left at -3, x =
    // -3 lands in column 0.
    memory.SetViewportOrg(-pixels.left, -pixels.top);
    CRgn clip;
    // Clip regions are in device coordinates, which the viewport origin does not shift, so this
    // one starts at 0 while the fill below takes the shifted rectangle.
    clip.CreateRectRgn(0, 0, width, height);
    memory.SelectClipRgn(&clip);
    memory.FillSolidRect(&pixels, RGB(255, 255, 255));
    CPalette* oldPalette = nullptr;
    if (CPalette* palette = GetPalette()) {
      oldPalette = memory.SelectPalette(palette, FALSE);
      memory.RealizePalette();
    }
    {
      CMapper mapper;
      CDrawContext context(&memory, &mapper, this, this);
      // Later layers paint over earlier ones. Grayed layers come out in their normal colours,
      // hidden ones are left out, and text follows the document's own setting.
      for (int i = 0; i < GetLayerCount(); ++i) m_layers[i]->Draw(context, true, m_bHideText, nullptr);
    }
    if (oldPalette) memory.SelectPalette(oldPalette, FALSE);
    ::GdiFlush();
    ::SelectObject(memory.GetSafeHdc(), old);
  }
  if (size) *size = CSize(width, height);
  return section;
}

CVellaraDoc::ImageExportResult CVellaraDoc::WriteImageFile(const CString& path) {
  const bool png = EndsWith(path, ".png");
  const bool jpeg = EndsWith(path, ".jpeg") || EndsWith(path, ".jpg");
  // Decided before rendering, so an unknown ending costs no drawing and leaves no file.
  if (!png && !jpeg) return ImageExportResult::unknownType;
  HBITMAP section = RenderImage(nullptr);
  if (!section) {
    AfxMessageBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    return ImageExportResult::failed;
  }
  {
    // The block ends the GDI+ bitmap's life before the section it was made from is deleted.
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromHBITMAP(section, nullptr));
    if (png)
      SaveBitmapAsPng(path, bitmap.get());
    else
      SaveBitmapAsJpeg(path, bitmap.get(), 100);
  }
  ::DeleteObject(section);
  return ImageExportResult::written;
}

// Only an unknown file type brings the dialog back; cancelling, a written file and a failed
// rendering all end the loop.
void CVellaraDoc::ExportImage() {
  const CString name = GetTitle() + ".png";
  for (;;) {
    CFileDialog dialog(FALSE, ".png", name, OFN_OVERWRITEPROMPT, "PNG file (*.png)|*.png|JPEG file (*.jpg)|*.jpg||",
                       AfxGetMainWnd());
    // The dialog structure keeps only a pointer to this text, so the string must live until
    // DoModal returns.
    const CString folder = GetImageFolderSetting("ImageExportFolder");
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    // Stored before the write is tried, so a dialog shown again opens in the folder just picked.
    SetImageFolderSetting("ImageExportFolder", path);
    if (WriteImageFile(path) != ImageExportResult::unknownType) return;
    AfxMessageBox(IDS_EXPORT_UNKNOWN_TYPE);
  }
}
