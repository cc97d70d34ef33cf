/*
 * Moves GDI+ bitmaps to and from encoded image data. The two save functions write to a named file,
 * while EncodeBitmapAsPng and CreateBitmapFromBuffer go through a stream in global memory, held by
 * a scoped pointer so that every early return releases it.
 */
#include "document/ImageEncoders.h"

#include <algorithm>
#include <memory>

#include "platform/afx/AfxMessageBox.h"
#include "platform/base/CodePage.h"
#include "platform/files/Collections.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"
#include "platform/win/MessageBox.h"
#include "render/ImageHelpers.h"

namespace {

// The encoder's class id; a missing encoder is reported first.
CLSID FindEncoderOrWarn(const WCHAR* mimeType, LPCTSTR warning) {
  // Zeroed first, so a failed lookup still returns a defined value.
  CLSID clsid{};
  if (FindImageEncoder(mimeType, &clsid) < 0) AfxMessageBox(warning, MB_OK | MB_ICONWARNING);
  return clsid;
}

// A path of the program (in its code page) as the wide name of the bytes the file system holds.
CStringW WidePath(LPCTSTR path) { return CStringToWide(FileSystemName(path ? path : "").c_str(), CP_UTF8); }

// A COM object is freed through its reference count, so the smart pointer must call Release in
// place of delete.
struct StreamRelease {
  void operator()(IStream* stream) const { stream->Release(); }
};

}  // namespace

void SaveBitmapAsJpeg(LPCTSTR path, Gdiplus::Bitmap* bitmap, int quality) {
  if (!bitmap) return;
  const CLSID clsid = FindEncoderOrWarn(u"image/jpeg", "The JPEG encoder is not installed.");
  // Must outlive the Save call, because the parameter block stores only its address. A quality of
  // 150 becomes 100 and -5 becomes 0.
  ULONG value = static_cast<ULONG>(std::clamp(quality, 0, 100));
  Gdiplus::EncoderParameters parameters{};
  parameters.Count = 1;
  parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
  parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Value = &value;
  bitmap->Save(WidePath(path).GetString(), &clsid, &parameters);
}

void SaveBitmapAsPng(LPCTSTR path, Gdiplus::Bitmap* bitmap) {
  if (!bitmap) return;
  const CLSID clsid = FindEncoderOrWarn(u"image/png", "The PNG encoder is not installed.");
  bitmap->Save(WidePath(path).GetString(), &clsid, nullptr);
}

bool EncodeBitmapAsPng(CByteArray& bytes, Gdiplus::Bitmap* bitmap) {
  if (!bitmap) return false;
  const CLSID clsid = FindEncoderOrWarn(u"image/png", "The PNG encoder is not installed.");
  IStream* made = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &made)) || !made) return false;
  std::unique_ptr<IStream, StreamRelease> stream(made);
  // Half a turn plus a left-right flip amounts to a top-bottom mirror: (x, y) goes to (w-1-x,
  // h-1-y) and then to (x, h-1-y).
  bitmap->RotateFlip(Gdiplus::Rotate180FlipX);
  const bool saved = bitmap->Save(stream.get(), &clsid, nullptr) == Gdiplus::Ok;
  // The same step undoes itself, and it runs before the result is tested so that a failed save
  // also restores the bitmap.
  bitmap->RotateFlip(Gdiplus::Rotate180FlipX);
  if (!saved) return false;
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x7FFFFFFF) return false;
  const auto size = static_cast<ULONG>(stat.cbSize.QuadPart);
  // Saving has moved the stream position, so it goes back to the start before the read.
  LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
  bytes.SetSize(size);
  ULONG read = 0;
  // A short read counts as failure, and the array is emptied so that no partial picture remains.
  if (size > 0 && (FAILED(stream->Read(bytes.GetData(), size, &read)) || read != size)) {
    bytes.RemoveAll();
    return false;
  }
  return true;
}

Gdiplus::Bitmap* CreateBitmapFromBuffer(const CByteArray& buffer) {
  const INT_PTR size = buffer.GetSize();
  if (size <= 0) return nullptr;
  IStream* made = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &made)) || !made) return nullptr;
  std::unique_ptr<IStream, StreamRelease> stream(made);
  ULONG written = 0;
  if (FAILED(stream->Write(buffer.GetData(), static_cast<ULONG>(size), &written)) || written != static_cast<ULONG>(size))
    return nullptr;
  LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.get()));
  // FromStream can return an object even when decoding failed, so its status is tested too; the
  // smart pointer then deletes it.
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap.release();
}
