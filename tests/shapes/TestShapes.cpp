/*
 * Supports the shape tests with a storable polygon, access to the record a shape writes, and
 * single steps of a handle drag. KvdRecordOf collects the output of WriteKvd in a fake converter,
 * and KvdBytes cuts fields from the result. DragTo creates a context and updates it once;
 * DragAndApply passes that context on to TrackApply, which changes the shape.
 */
#include "shapes/TestShapes.h"

#include "platform/files/Archive.h"
#include "shapes/ShapeView.h"
#include "support/FakeMacDocConverter.h"

IMPLEMENT_SERIAL(CTestPolygon, CKVFillShape, 1)

void CTestPolygon::Serialize(CArchive& ar) {
  CKVFillShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(closed) << static_cast<LONG>(points.size());
    for (const LongPoint& p : points) ar << p;
    return;
  }
  BYTE isClosed = 0;
  LONG count = 0;
  ar >> isClosed >> count;
  closed = isClosed != 0;
  // A negative count gives no points.
  points.assign(static_cast<std::size_t>(count < 0 ? 0 : count), LongPoint());
  for (LongPoint& p : points) ar >> p;
}

std::vector<BYTE> KvdRecordOf(CKVShape& shape) {
  CFakeMacDocConverter writer;
  shape.WriteKvd(&writer);
  const std::vector<BYTE> written = writer.Written();
  if (written.size() < 2) return {};
  // The length word has its high byte first and does not count itself: 0x00 0x64 means 100 bytes
  // from offset 2. Output shorter than announced gives an empty result.
  const std::size_t length = std::size_t(written[0]) << 8 | written[1];
  if (written.size() < length + 2) return {};
  return std::vector<BYTE>(written.begin() + 2, written.begin() + 2 + static_cast<std::ptrdiff_t>(length));
}

std::vector<BYTE> KvdBytes(const std::vector<BYTE>& record, std::size_t offset, std::size_t count) {
  if (offset + count > record.size()) return {};
  return std::vector<BYTE>(record.begin() + static_cast<std::ptrdiff_t>(offset),
                           record.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

std::unique_ptr<CTrackContext> DragTo(CKVShape& shape, int handle, const LongPoint& to, CShapeView* view, bool shift) {
  std::unique_ptr<CTrackContext> context(shape.CreateTrackContext(handle, nullptr, view ? view->GetMapper() : nullptr));
  // A shape may refuse a handle; DragAndApply then leaves it unchanged.
  if (!context) return context;
  context->m_pView = view;
  context->m_bShift = shift ? 1 : 0;
  shape.TrackUpdate(to.x, to.y, context.get());
  return context;
}

void DragAndApply(CKVShape& shape, int handle, const LongPoint& to, CShapeView* view, bool shift) {
  const std::unique_ptr<CTrackContext> context = DragTo(shape, handle, to, view, shift);
  if (context) shape.TrackApply(context.get());
}
