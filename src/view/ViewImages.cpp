// Images in and out of the drawing: Export File, Import Image (any type FreeImage reads) and
// Import (Windows bitmaps and TIFF files), each import placed as a bitmap shape.

#include "document/DocumentHost.h"
#include "document/ImageFolders.h"
#include "document/VellaraDoc.h"
#include "fileformats/TiffReader.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/Resource.h"
#include "platform/win/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/FileNames.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "resources/FileformatsIds.h"
#include "resources/ViewOutputIds.h"
#include "shapes/KVBitmap.h"
#include "view/FreeImageCalls.h"
#include "view/ImageConversion.h"
#include "view/VellaraView.h"

namespace {

// The extension after the last dot, in lower case; empty without one.
CString LowerExtension(const CString& path) {
  // A dot before the last slash belongs to a folder name: "dir.v2/scan" gives an empty string,
  // while "dir/Scan.TIF" gives "tif". Lower case lets OnImport compare with plain literals.
  const int slash = path.ReverseFind('/');
  const int dot = path.ReverseFind('.');
  if (dot < 0 || dot < slash) return CString();
  CString extension = path.Mid(dot + 1);
  extension.MakeLower();
  return extension;
}

bool BitmapSize(HBITMAP bitmap, int& width, int& height) {
  // A null handle, a failed query or an empty bitmap gives false, so one call covers both a failed
  // load and an unusable result. The height is taken without its sign, so -480 is reported as 480.
  // The sizes may be used only after true.
  BITMAP description{};
  if (!bitmap || !::GetObject(bitmap, sizeof description, &description)) return false;
  width = description.bmWidth;
  height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
  return width > 0 && height > 0;
}

}  // namespace

// The size in pixels becomes the source rectangle, and the placement says where in the drawing it
// goes, so the two may differ in scale. The bitmap handle goes to the new shape and is not deleted
// here; callers must have checked for an active layer first.
void CVellaraView::PlaceImage(HBITMAP image, int width, int height, const LongRect& placement) {
  CVellaraDoc* doc = GetDocument();
  auto* shape = new CKVBitmap(CRect(0, 0, width, height), placement, image);
  // The extent is computed before the shape joins the document, because fitting the pages at the
  // end depends on how far the drawing reaches.
  shape->UpdateExtent();
  shape->SetDatumIndex(-3);
  doc->AddShape(shape, nullptr);
  SelectShape(shape, false, false);
  doc->FitPagesToDrawing(true);
}

void CVellaraView::OnFileExportImage() {
  if (CVellaraDoc* doc = GetDocument()) doc->ExportImage();
}

void CVellaraView::OnImportImage() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     "Image files (*.jpg;*.png;*.bmp;*.tiff;*.tif;*.tga;*.psd)|*.jpg; *.png; *.bmp; *.tiff; *.tif; "
                     "*.tga; *.psd|All Files (*.*)|*.*||",
                     GetParentFrame());
  const CString folder = GetImageFolderSetting("ImageImportFolder");
  // The dialog structure keeps only a pointer to this text, so the folder string must outlive
  // DoModal.
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  SetImageFolderSetting("ImageImportFolder", path);
  const std::string name = FileSystemName(path);
  HBITMAP image = FreeImageTo32BppDib(freeimage::LoadByName(name.c_str()));
  int width = 0, height = 0;
  if (!BitmapSize(image, width, height)) {
    if (image) ::DeleteObject(image);
    AfxMessageBox(IDS_IMAGE_NOT_READ, MB_ICONEXCLAMATION);
    return;
  }
  // Without a layer no shape will take the bitmap over, so it has to be released here.
  if (!GetDocument()->GetActiveLayer()) {
    ::DeleteObject(image);
    return;
  }
  // The top left corner goes to the last click, and each pixel takes one drawing unit whatever the
  // zoom. An image of 640 by 480 at (100, 50) reaches to (740, 530).
  const LongPoint corner = mapper.FromDevicePoint(lastClickPoint);
  PlaceImage(image, width, height, LongRect(corner.x, corner.y, corner.x + Fixed(width), corner.y + Fixed(height)));
}

// The extension alone picks the reader. Each branch must leave the bitmap, its pixel size and its
// placement set, or return; the shared code below then builds the shape. Both kinds are placed at
// the drawing's origin.
void CVellaraView::OnImport() {
  CString filter;
  filter.LoadString(IDS_IMPORT_FILTER);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter, GetParentFrame());
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  const CString extension = LowerExtension(path);
  CVellaraDoc* doc = GetDocument();
  HBITMAP image = nullptr;
  int width = 0, height = 0;
  LongRect placement;
  if (extension == "bmp") {
    // A DIB section keeps the pixels of the file in its own format rather than converting them to
    // that of the display.
    image = static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!BitmapSize(image, width, height)) {
      if (image) ::DeleteObject(image);
      return;
    }
    // The image keeps its pixel size at the current zoom.
    placement = LongRect(Fixed(0), Fixed(0), mapper.FromDeviceLength(width), mapper.FromDeviceLength(height));
  } else if (extension == "tif" || extension == "tiff") {
    if (!ReadTiffToDib(path, image, width, height)) {
      AfxMessageBox(IDS_TIFF_NOT_COMPATIBLE, MB_ICONEXCLAMATION);
      return;
    }
    // Unlike a bitmap, a TIFF ignores the zoom: 200 pixels always become 200 units, where a bitmap
    // viewed at two pixels per unit would become 100.
    placement = LongRect(Fixed(0), Fixed(0), Fixed(width), Fixed(height));
  } else {
    // No bitmap has been loaded on this path, so there is nothing to release.
    return;
  }
  if (!doc->GetActiveLayer()) {
    ::DeleteObject(image);
    return;
  }
  auto* shape = new CKVBitmap(CRect(0, 0, width, height), placement, image);
  shape->UpdateExtent();
  shape->SetDatumIndex(-3);
  doc->AddShape(shape, nullptr);
  SelectShape(shape, false, false);
  doc->DocumentChanged();
  doc->FitPagesToDrawing(true);
}

void CVellaraView::OnSetDocumentDefaults() {
  if (CVellaraDoc* doc = GetDocument()) GetDocumentHost().SetDocumentDefaults(*doc);
}
