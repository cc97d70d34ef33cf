// Enhanced metafiles: a context that only records, closed into a picture that plays back onto
// any context, scaled from its frame to the rectangle given.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/MetaFileDC.h"
#include "platform/gdi/RecordPlayer.h"

namespace gdi {

namespace {

struct EnhMetaFile : Object {
  EnhMetaFile() : Object(OBJ_ENHMETAFILE) {}
  DcRecord record;
  ENHMETAHEADER header{};
  QRectF framePixels;  // the frame in reference pixels
};

HENHMETAFILE Handle(EnhMetaFile* m) { return static_cast<HENHMETAFILE>(static_cast<void*>(static_cast<Object*>(m))); }

}  // namespace

}  // namespace gdi

using namespace gdi;

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

HDC CreateEnhMetaFileA(HDC refDC, LPCSTR fileName, const RECT* frame, LPCSTR description) {
  if (fileName) return nullptr;  // metafiles live in memory only
  Dc* ref = refDC ? FindDc(refDC) : nullptr;
  if (refDC && !ref) return nullptr;
  Dc* d = NewDc(OBJ_ENHMETADC, DcKind::MetaFile);
  if (ref) d->caps = ref->caps;
  d->ownRecord = std::make_unique<DcRecord>();
  d->record = d->ownRecord.get();
  if (frame) {
    d->hasFrame = true;
    d->frame = *frame;
  }
  if (description) d->description = description;
  return HandleOf(d);
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->kind != DcKind::MetaFile) return nullptr;
  auto* m = new EnhMetaFile();
  m->record = std::move(*d->ownRecord);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  ENHMETAHEADER& h = m->header;
  h.iType = EMR_HEADER;
  h.nSize = sizeof(ENHMETAHEADER);
  if (d->drewAnything)
    h.rclBounds = RECT{d->drawnBounds->left(), d->drawnBounds->top(), d->drawnBounds->right(), d->drawnBounds->bottom()};
  else
    h.rclBounds = RECT{0, 0, -1, -1};
  if (d->hasFrame) {
    h.rclFrame = d->frame;
  } else {
    const RECT& b = h.rclBounds;
    h.rclFrame = RECT{MulDiv(b.left, 2540, dpiX), MulDiv(b.top, 2540, dpiY), MulDiv(b.right + 1, 2540, dpiX),
                      MulDiv(b.bottom + 1, 2540, dpiY)};
  }
  m->framePixels = QRectF(QPointF(h.rclFrame.left * dpiX / 2540.0, h.rclFrame.top * dpiY / 2540.0),
                          QPointF(h.rclFrame.right * dpiX / 2540.0, h.rclFrame.bottom * dpiY / 2540.0));
  h.dSignature = ENHMETA_SIGNATURE;
  h.nVersion = 0x10000;
  h.nRecords = static_cast<DWORD>(m->record.size() + 2);
  h.nBytes = static_cast<DWORD>(sizeof(ENHMETAHEADER) + 20 * m->record.size() + 20);
  h.nHandles = 1;
  h.nDescription = static_cast<DWORD>(d->description.size());
  h.szlDevice = SIZE{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  h.szlMillimeters = SIZE{GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)};
  d->record = nullptr;
  DeleteDC(dc);
  Register(m);
  return Handle(m);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  auto* m = FindAs<EnhMetaFile>(metafile, OBJ_ENHMETAFILE);
  if (!m) return FALSE;
  Destroy(m);
  return TRUE;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
  auto* m = FindAs<EnhMetaFile>(metafile, OBJ_ENHMETAFILE);
  if (!m) return 0;
  if (!header) return sizeof(ENHMETAHEADER);
  if (size < sizeof(ENHMETAHEADER)) return 0;
  *header = m->header;
  return sizeof(ENHMETAHEADER);
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
  Dc* d = FindDc(dc);
  auto* m = FindAs<EnhMetaFile>(metafile, OBJ_ENHMETAFILE);
  if (!d || !m || !rect) return FALSE;
  const QRect dest = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  const int saved = SaveDC(dc);
  // Play in device pixels.
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  const QRectF& f = m->framePixels;
  const double sx = f.width() != 0 ? dest.width() / f.width() : 1.0;
  const double sy = f.height() != 0 ? dest.height() / f.height() : 1.0;
  PlayOnDc(dc, m->record, m->record.size(), sx, sy, dest.left() - f.left() * sx, dest.top() - f.top() * sy);
  RestoreDC(dc, saved);
  return TRUE;
}

// ---- CMetaFileDC ----------------------------------------------------------------------------

CMetaFileDC::~CMetaFileDC() {
  if (m_hDC) DeleteEnhMetaFile(CloseEnhanced());
}

BOOL CMetaFileDC::CreateEnhanced(CDC* refDC, LPCSTR fileName, LPCRECT frame, LPCSTR description) {
  HDC made = CreateEnhMetaFileA(refDC ? refDC->m_hAttribDC : nullptr, fileName, frame, description);
  if (!made) return FALSE;
  if (!Attach(made)) {
    DeleteEnhMetaFile(CloseEnhMetaFile(made));
    return FALSE;
  }
  return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() {
  if (!m_hDC) return nullptr;
  return CloseEnhMetaFile(Detach());
}
