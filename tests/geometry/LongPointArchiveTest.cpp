#include <gtest/gtest.h>

#include <memory>

#include "GeometryPrinters.h"
#include "geometry/Fixed.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "support/ExceptionCause.h"

namespace {

TEST(LongPointArchive, EightBytesXFirstAndBack) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << LongPoint::FromRaw(0x01020304, -2) << LongPoint(1, -1);
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 16u);
  const BYTE expected[16] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                             0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF};
  BYTE bytes[16] = {};
  file.SeekToBegin();
  ASSERT_EQ(file.Read(bytes, 16), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;

  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  LongPoint a, b;
  in >> a >> b;
  EXPECT_EQ(a, LongPoint::FromRaw(0x01020304, -2));
  EXPECT_EQ(b, LongPoint(1, -1));

  // Nothing left: the end of the file is reported and the point keeps its value.
  LongPoint c(7, 7);
  try {
    in >> c;
    ADD_FAILURE() << "read past the end";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
  EXPECT_EQ(c, LongPoint(7, 7));
}

TEST(LongPointArchive, WrongDirectionThrows) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  EXPECT_EQ(ArchiveCause([&] { LongPoint p; storing >> p; }), CArchiveException::writeOnly);
  storing.Close();

  BYTE data[8] = {};
  CMemFile source(data, sizeof data);
  CArchive loading(&source, CArchive::load);
  EXPECT_EQ(ArchiveCause([&] { loading << LongPoint(); }), CArchiveException::readOnly);
}

}  // namespace
