// The bytes a drawing of every shape kind is saved as, in each form the program writes, against
// files kept from earlier versions of the program: a faster writer must not change one byte.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/DrawingFiles.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "support/EveryShapeKind.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace {

using CharBytes = std::vector<char>;

CharBytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return CharBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name, the length and the 64-bit FNV-1a digest of the bytes, as one line.
std::string Digest(const char* name, const CharBytes& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  char line[96];
  std::snprintf(line, sizeof line, "%s %zu %016llx\n", name, bytes.size(), static_cast<unsigned long long>(h));
  return line;
}

std::string StoredPath(const char* name) { return std::string(VELLARA_STORED_BYTES_DIR) + "/" + name; }

class StoredBytesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = std::string(TestConfigFolder()) + "/stored-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    SetDrawingFiles(&files);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_bAutoDelete = FALSE;
    CLayer* first = doc.GetLayer(0);
    for (CKVShape* shape : MakeEveryShapeKind()) first->m_shapes.Add(shape);
    // Two vertices linked together.
    first->m_links.AddTail(new CLinkVertex(1, first->m_shapes[0], 1));
    first->m_links.AddTail(new CLinkVertex(1, first->m_shapes[1], 0));
    CLayer* second = doc.AddLayer("Second");
    second->m_bGrayed = true;
    second->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(3), Fixed(3)), LongPoint(Fixed(4), Fixed(4)), 0)));
    doc.m_fieldNames[2] = "Cost";
  }
  void TearDown() override {
    SetDrawingFiles(nullptr);
    UiTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder + "/" + name; }

  // What an undo step keeps of the document: its archive form in memory.
  CharBytes Snapshot() {
    std::unique_ptr<CMemFile> file = doc.NewSnapshotFile();
    CArchive ar(file.get(), CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    const auto n = static_cast<std::size_t>(file->GetLength());
    CharBytes bytes(n);
    file->SeekToBegin();
    file->Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
  }

  // Compares with the kept file; what was written stays in the test's folder for a look.
  void ExpectStored(const char* name, const CharBytes& written) {
    const CharBytes stored = ReadFileBytes(StoredPath(name));
    ASSERT_FALSE(stored.empty()) << StoredPath(name);
    if (written == stored) return;
    std::ofstream(Path(std::string("written-") + name), std::ios::binary).write(written.data(), static_cast<std::streamsize>(written.size()));
    const auto at = std::mismatch(written.begin(), written.end(), stored.begin(), stored.end());
    ADD_FAILURE() << name << ": " << written.size() << " bytes against " << stored.size() << ", first difference at "
                  << (at.first - written.begin()) << " (written to " << Path(std::string("written-") + name) << ")";
  }

  std::string folder;
  CBinaryDrawingFiles files;
  CVellaraDoc doc;
};

TEST_F(StoredBytesTest, EveryFormatIsWrittenAsBefore) {
  // Save in place, as the drawing's own form.
  doc.m_bSavedNative = true;
  ASSERT_TRUE(doc.DoSave(Path("plan.v55").c_str()));
  ExpectStored("every-kind.v55", ReadFileBytes(Path("plan.v55")));
  // The Kestova export of Save As.
  ASSERT_TRUE(doc.WriteKvdDocument(Path("plan.kvd").c_str()));
  ExpectStored("every-kind.kvd", ReadFileBytes(Path("plan.kvd")));
  // Saved again once it is stationery.
  doc.m_bStationery = true;
  ASSERT_TRUE(doc.DoSave(Path("plan.drs").c_str()));
  ExpectStored("every-kind.drs", ReadFileBytes(Path("plan.drs")));
  // An undo step holds the same archive form, in fresh memory and in what the last one left.
  ExpectStored("every-kind.drs", Snapshot());
  ExpectStored("every-kind.drs", Snapshot());
}

// Classes and objects met after the first 32767 objects take the archive's long references;
// the files are kept as their lengths and digests.
TEST_F(StoredBytesTest, ALargeDrawingIsWrittenAsBefore) {
  CLayer* layer = doc.GetLayer(1);
  for (int i = 0; i < 33000; ++i) {
    const LongPoint at(Fixed(i % 1000), Fixed(i / 1000));
    layer->m_shapes.Add(PlaceShape(new CKVLineShape(at, at + LongPoint(Fixed(5), Fixed(3)), 0)));
  }
  for (CKVShape* shape : MakeEveryShapeKind()) layer->m_shapes.Add(shape);
  doc.m_bSavedNative = true;
  ASSERT_TRUE(doc.DoSave(Path("plan.v55").c_str()));
  ASSERT_TRUE(doc.WriteKvdDocument(Path("plan.kvd").c_str()));
  doc.m_bStationery = true;
  ASSERT_TRUE(doc.DoSave(Path("plan.drs").c_str()));
  std::string digests;
  for (const char* name : {"plan.v55", "plan.kvd", "plan.drs"}) digests += Digest(name, ReadFileBytes(Path(name)));
  digests += Digest("snapshot", Snapshot());
  EXPECT_EQ(Digest("snapshot", Snapshot()), Digest("snapshot", Snapshot()));
  const CharBytes stored = ReadFileBytes(StoredPath("large-drawing.txt"));
  EXPECT_EQ(digests, std::string(stored.begin(), stored.end()));
}

// An old drawing is read in the archive form and kept as it was read (less its links, which
// opening drops by the user's default).
TEST_F(StoredBytesTest, AnOldDrawingIsKeptAsItWasRead) {
  const CharBytes stored = ReadFileBytes(StoredPath("every-kind.drs"));
  ASSERT_FALSE(stored.empty());
  std::ofstream(Path("old.drf"), std::ios::binary).write(stored.data(), static_cast<std::streamsize>(stored.size()));
  CVellaraDoc old;
  old.m_bAutoDelete = FALSE;
  ASSERT_TRUE(old.OnOpenDocument(Path("old.drf").c_str()));
  ASSERT_EQ(old.GetLayerCount(), 2);
  EXPECT_EQ(old.GetLayer(0)->m_shapes.GetSize(), doc.GetLayer(0)->m_shapes.GetSize());
  old.m_bStationery = true;
  ASSERT_TRUE(old.DoSave(Path("again.drs").c_str()));
  doc.GetLayer(0)->m_links.DeleteAll();
  EXPECT_EQ(ReadFileBytes(Path("again.drs")), Snapshot());
}

}  // namespace
