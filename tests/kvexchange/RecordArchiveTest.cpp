// The record archive: wire forms, scale, reads at the end of a block, the field-order check,
// blocks read from a file and memory files appended to one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kvexchange/kv60/KV60Archive.h"
#include "kvexchange/kv60/KV60Records.h"
#include "platform/files/MemFile.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"
#include "support/KVRecordBytes.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace {

using formatKV60::archive;
using Bytes = std::vector<BYTE>;

// Runs the calls on an archive over a memory file, which stores, and returns the bytes. The tests
// load with an archive made without a file, whose reader is attached to such bytes; the same io_
// calls then work the other way.
Bytes Stored(const std::function<void(archive&)>& write) {
  CMemFile file;
  archive ar(&file);
  write(ar);
  return MemFileBytes(file);
}

// Each case holds a call and the bytes it must give. Strings carry a 4-byte length that counts the
// characters only, so an empty one is four zeros.
TEST(RecordArchive, WritesBigEndianWireForms) {
  const CString long_text(std::string(300, 'x').c_str());
  const CString abc("abc");
  struct Case {
    const char* name;
    std::function<void(archive&)> write;
    Bytes expected;
  } cases[] = {
      {"int32 1", [](archive& ar) { std::int32_t v = 1; ar.io_int32(&v); }, {0, 0, 0, 1}},
      {"int64 24", [](archive& ar) { std::int64_t v = 24; ar.io_int64(&v); }, {0, 0, 0, 0, 0, 0, 0, 0x18}},
      {"double 1.0", [](archive& ar) { double v = 1.0; ar.io_double(&v); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"empty string", [](archive& ar) { CString s; ar.io_string(&s); }, {0, 0, 0, 0}},
      {"abc", [&](archive& ar) { CString s = abc; ar.io_string(&s); }, {0, 0, 0, 3, 'a', 'b', 'c'}},
      {"unswapped int32",
       [](archive& ar) {
         // While this object lives, values keep the machine's byte order, so 0x11223344 is stored
         // lowest byte first.
         formatKV60::unswapped_scope scope(ar);
         std::int32_t v = 0x11223344;
         ar.io_int32(&v);
       },
       {0x44, 0x33, 0x22, 0x11}},
  };
  for (const Case& c : cases) EXPECT_EQ(Stored(c.write), c.expected) << c.name;

  const Bytes pstring = Stored([&](archive& ar) {
    CString s = long_text;
    ar.io_pstring(&s);
  });
  // One length byte and 44 characters: the text of 300 is cut to 44, which is the 0x2C in front.
  ASSERT_EQ(pstring.size(), 45u);
  EXPECT_EQ(pstring[0], 0x2C);
  EXPECT_EQ(pstring[44], 'x');
}

// With a ratio of 1 to 48, a scaled 2.0 is stored as 2.0 * 48 = 96.0 and divided again on loading.
// The plain double beside it must pass unchanged both ways.
TEST(RecordArchive, ScaledValuesPassThroughTheRatio) {
  const Bytes scaled = Stored([](archive& ar) {
    ar.set_scale(1, 48);
    double v = 2.0;
    ar.io_scaled_double(&v);
    double plain = 2.0;
    ar.io_double(&plain);
  });
  double stored = 0, plain = 0;
  // Walking backwards from 8 bytes before the end gives the first double with its bytes reversed,
  // in the machine's own order. The second one is the last 8 bytes, reversed likewise.
  Bytes swapped(scaled.rbegin() + 8, scaled.rend());
  std::memcpy(&stored, swapped.data(), 8);
  Bytes swapped2(scaled.rbegin(), scaled.rbegin() + 8);
  std::memcpy(&plain, swapped2.data(), 8);
  EXPECT_EQ(stored, 96.0);
  EXPECT_EQ(plain, 2.0);

  Bytes block = scaled;
  archive ar;
  ar.set_scale(1, 48);
  ar.reader.attach(block.data(), block.size());
  formatKV60::record_scope scope(ar);
  // An array, because within a record scope each field loaded must lie directly behind the one
  // before.
  double values[2] = {};
  ar.io_scaled_double(&values[0]);
  ar.io_double(&values[1]);
  EXPECT_EQ(values[0], 2.0);
  EXPECT_EQ(values[1], 2.0);
}

TEST(RecordArchive, ReadsUpToTheEndOfTheBlockAndNoFurther) {
  Bytes four{0, 0, 0, 7};
  archive ar;
  ar.reader.attach(four.data(), 4);
  EXPECT_EQ(ar.reader.read_int32(), 7);
  EXPECT_EQ(ar.reader.cur, ar.reader.end);

  Bytes three{1, 2, 3};
  ar.reader.attach(three.data(), 3);
  // The length is checked before anything is taken: the bytes stay as they were and the position
  // does not move.
  EXPECT_EQ(ThrownText([&] { ar.reader.read_int32(); }), "error");
  EXPECT_EQ(three, (Bytes{1, 2, 3}));
  EXPECT_EQ(ar.reader.cur, three.data());

  // The length says 5 but only 2 characters are left. That is an error, not a shorter string.
  Bytes string_past_end{0, 0, 0, 5, 'a', 'b'};
  ar.reader.attach(string_past_end.data(), string_past_end.size());
  CString s;
  EXPECT_EQ(ThrownText([&] { ar.io_string(&s); }), "error");
}

#pragma pack(push, 1)
// The unused member leaves 4 bytes between the two fields that are stored, which is the gap the
// check must find.
struct Gapped {
  std::int32_t first = 1;
  std::int32_t unused = 0;
  std::int32_t second = 2;
};
// Packing matters here: with normal alignment 3 bytes of padding would follow the middle field,
// and the last one would not join on.
struct ByteBetween {
  std::int32_t first = 1;
  BYTE middle = 2;
  std::int32_t last = 3;
};
#pragma pack(pop)

TEST(RecordArchive, LoadingChecksThatEachFieldFollowsTheLast) {
  Gapped gapped;
  // One function serves for storing and loading, as a record's own code does. Storing accepts the
  // gap and writes 8 bytes without it.
  const auto gapped_io = [&](archive& ar) {
    formatKV60::record_scope scope(ar);
    ar.io_int32(&gapped.first);
    ar.io_int32(&gapped.second);
  };
  Bytes bytes = Stored(gapped_io);
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
  archive loading;
  loading.reader.attach(bytes.data(), bytes.size());
  // The first field ends at 4, so the next is expected there, but the second lies at 8.
  EXPECT_EQ(ThrownText([&] { gapped_io(loading); }), "error");
  // The scope has closed although an exception left it, so the archive keeps no open record and no
  // longer tracks fields.
  EXPECT_TRUE(loading.reader.stack.empty());
  EXPECT_FALSE(loading.reader.tracking);

  ByteBetween packed{7, 8, 9};
  const auto packed_io = [&](archive& ar) {
    formatKV60::record_scope scope(ar);
    ar.io_int32(&packed.first);
    ar.io_byte(&packed.middle);
    ar.io_int32(&packed.last);
  };
  bytes = Stored(packed_io);
  // Sets the members back to 1, 2 and 3, so the 7, 8 and 9 below can only come from the bytes.
  packed = {};
  archive loading2;
  loading2.reader.attach(bytes.data(), bytes.size());
  packed_io(loading2);
  // The plus makes a copy of the value, since EXPECT_EQ takes references and those cannot bind to
  // packed fields.
  EXPECT_EQ(+packed.first, 7);
  EXPECT_EQ(+packed.middle, 8);
  EXPECT_EQ(+packed.last, 9);

  // A string ends the chain: the field after it may lie anywhere.
  CString text("ab");
  std::int32_t elsewhere = 5;
  const auto string_io = [&](archive& ar) {
    formatKV60::record_scope scope(ar);
    ar.io_int32(&packed.first);
    ar.io_string(&text);
    ar.io_int32(&elsewhere);
  };
  bytes = Stored(string_io);
  text = "";
  elsewhere = 0;
  archive loading3;
  loading3.reader.attach(bytes.data(), bytes.size());
  string_io(loading3);
  EXPECT_EQ(text, CString("ab"));
  EXPECT_EQ(elsewhere, 5);
}

// A file holding `size` bytes of 0xAB and, at 20, one block reference.
CMemFile* FileWithReference(std::size_t size, std::int32_t offset, std::int32_t length) {
  auto* file = new CMemFile;
  Bytes bytes(size, 0xAB);
  // The reference is built by hand, highest byte first: 4 bytes of offset, then 4 of size. It
  // covers 20 to 27, so the file needs at least 28 bytes. The caller owns the file returned.
  const BYTE ref[8] = {static_cast<BYTE>(offset >> 24), static_cast<BYTE>(offset >> 16),
                       static_cast<BYTE>(offset >> 8),  static_cast<BYTE>(offset),
                       static_cast<BYTE>(length >> 24), static_cast<BYTE>(length >> 16),
                       static_cast<BYTE>(length >> 8),  static_cast<BYTE>(length)};
  std::memcpy(bytes.data() + 20, ref, 8);
  file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return file;
}

// The file has 100 bytes. 40 + 60 ends exactly at its end and is accepted, while 41 + 60 = 101 is
// not. A reference at 95 would itself need bytes up to 103.
TEST(RecordArchive, AttachesOnlyBlocksThatLieInTheFile) {
  struct Case {
    const char* name;
    std::int32_t offset, size;
    std::int64_t ref_at;
    bool attached;
  } cases[] = {
      {"whole block", 40, 60, 20, true},
      {"size 0", 40, 0, 20, false},
      {"reference less than 8 bytes before the end", 40, 10, 95, false},
      {"one byte past the end", 41, 60, 20, false},
      {"2^31 - 1 bytes", 0, std::numeric_limits<std::int32_t>::max(), 20, false},
      {"negative offset", -4, 10, 20, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CMemFile> file(FileWithReference(100, c.offset, c.size));
    archive ar;
    formatKV60::file_block block;
    EXPECT_EQ(ar.reader.attach_block_ref(block, file.get(), c.ref_at), c.attached) << c.name;
    if (c.attached) {
      EXPECT_EQ(block.size(), c.size);
      EXPECT_EQ(ar.reader.left(), static_cast<std::size_t>(c.size));
      // The block at 40 lies behind the reference, so its first byte is the filler.
      EXPECT_EQ(ar.reader.read_byte(), 0xAB);
    } else {
      // A refused reference leaves the block empty, so no part of it can be read by mistake.
      EXPECT_EQ(block.data(), nullptr) << c.name;
      EXPECT_EQ(block.size(), 0);
    }
  }
}

TEST(RecordArchive, AppendsAMemoryFileAndReportsWhereItWent) {
  Bytes content(37);
  // The bytes run from 1 to 37, all different and none equal to the 0xEE in front, so a shifted or
  // repeated copy shows.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<BYTE>(i + 1);
  for (bool wide : {false, true}) {
    CMemFile file;
    const Bytes lead(100, 0xEE);
    file.Write(lead.data(), 100);
    CMemFile data;
    data.Write(content.data(), 37);  // its position at the end: read from the start all the same
    archive ar(&file);
    // Starts at -1, which no append gives, so a result that was not set is noticed.
    std::int64_t position = -1, length = -1;
    if (wide) {
      ar.WriteFileData64(&position, &length, data);
    } else {
      int position32 = -1, length32 = -1;
      ar.WriteFileData(&position32, &length32, data);
      position = position32;
      length = length32;
    }
    // The position is where the file ended before the append, 100, and 100 + 37 makes the 137
    // bytes checked below.
    EXPECT_EQ(position, 100);
    EXPECT_EQ(length, 37);
    const Bytes written = MemFileBytes(file);
    ASSERT_EQ(written.size(), 137u);
    EXPECT_EQ(Bytes(written.begin() + 100, written.end()), content);
  }
}

}  // namespace
