#include "platform/gdiplus/ImageCodec.h"

#include <QByteArray>
#include <QImageWriter>
#include <QList>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/ImageCodecTable.h"

namespace Gdiplus {

const GUID EncoderQuality = {0x7a1e0100, 0x5f2c, 0x4b1e, {0x8d, 0x6a, 0x56, 0x45, 0x4c, 0x4c, 0x41, 0x51}};

namespace {

const std::vector<CodecEntry>& Encoders() {
  static const std::vector<CodecEntry> table = [] {
    // Our own identifiers: callers only ever get them from the table.
    const CodecEntry all[] = {
        {{0x7a1e0001, 0x5f2c, 0x4b1e, {0x8d, 0x6a, 0x56, 0x45, 0x4c, 0x4c, 0x41, 0x01}}, "png", u"PNG", u"PNG",
         u"*.PNG", u"image/png"},
        {{0x7a1e0002, 0x5f2c, 0x4b1e, {0x8d, 0x6a, 0x56, 0x45, 0x4c, 0x4c, 0x41, 0x02}}, "jpeg", u"JPEG",
         u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    };
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    std::vector<CodecEntry> out;
    for (const CodecEntry& e : all)
      if (formats.contains(QByteArray(e.qtFormat))) out.push_back(e);
    return out;
  }();
  return table;
}

size_t Units(const char16_t* s) { return std::char_traits<char16_t>::length(s) + 1; }

size_t StringBytes(const CodecEntry& e) {
  return (Units(e.name) + Units(u"") + Units(e.description) + Units(e.extensions) + Units(e.mime)) * sizeof(WCHAR);
}

}  // namespace

const CodecEntry* FindEncoder(const CLSID& clsid) {
  for (const CodecEntry& e : Encoders())
    if (IsEqualGUID(e.clsid, clsid)) return &e;
  return nullptr;
}

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  size_t bytes = 0;
  for (const CodecEntry& e : Encoders()) bytes += sizeof(ImageCodecInfo) + StringBytes(e);
  *numEncoders = static_cast<UINT>(Encoders().size());
  *size = static_cast<UINT>(bytes);
  return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  UINT n = 0, needed = 0;
  GetImageEncodersSize(&n, &needed);
  if (!encoders || numEncoders != n || size < needed) return GenericError;
  auto* strings = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(encoders) + n * sizeof(ImageCodecInfo));
  const auto put = [&strings](const char16_t* s) {
    const size_t units = Units(s);
    std::memcpy(strings, s, units * sizeof(WCHAR));
    const WCHAR* at = strings;
    strings += units;
    return at;
  };
  for (UINT i = 0; i < n; ++i) {
    const CodecEntry& e = Encoders()[i];
    ImageCodecInfo& info = encoders[i];
    std::memset(&info, 0, sizeof(info));
    info.Clsid = e.clsid;
    info.FormatID = e.clsid;
    info.CodecName = put(e.name);
    info.DllName = put(u"");
    info.FormatDescription = put(e.description);
    info.FilenameExtension = put(e.extensions);
    info.MimeType = put(e.mime);
    info.Flags = ImageCodecFlagsEncoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
    info.Version = 1;
  }
  return Ok;
}

}  // namespace Gdiplus
