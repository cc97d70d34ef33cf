#pragma once
// What the reader tests of both formats share: a new drawing with a view that keeps the zoom
// hints' scroll points, a folder of the test's own, and the bytes of a file saved there and
// opened through the sibling drawing files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/HintView.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "platform/files/File.h"
#include "support/CodePageGuard.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

// Keeps the points the zoom hints ask to scroll to.
class CScrollHintView : public CHintView {
 public:
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    CHintView::OnUpdate(sender, hint, object);
    if (auto* point = dynamic_cast<CPointHint*>(object); point && hint == HINT_ZOOM) scrolls.push_back(point->m_point);
  }
  std::vector<POINT> scrolls;
};

class SiblingReaderTest : public UiTest {
 protected:
  using Bytes = std::vector<BYTE>;
  using ReadEntry = bool (CSiblingDrawingFiles::*)(CVellaraDoc&, LPCTSTR, bool);

  // The folder is named after the prefix and the test, the file the reader opens is named
  // fileName, and read is the format's entry of the sibling drawing files.
  SiblingReaderTest(const char* prefix, const char* fileName, ReadEntry read)
      : m_prefix(prefix), m_fileName(fileName), m_read(read) {}

  void SetUp() override {
    UiTest::SetUp();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = std::string(TestConfigFolder()) + "/" + m_prefix + "-" + name;
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
  }
  void TearDown() override {
    doc.RemoveView(&view);
    UiTest::TearDown();
  }
  std::string Save(const Bytes& bytes) { return Save(bytes, m_fileName); }
  std::string Save(const Bytes& bytes, const std::string& name) {
    const std::string path = folder + "/" + name;
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    return path;
  }
  bool Read(const Bytes& bytes) { return (siblings.*m_read)(doc, Save(bytes).c_str(), false); }
  CKVShapeArray& Shapes(int layer = 0) { return doc.GetLayer(layer)->m_shapes; }
  template <class T>
  T* Shape(int i, int layer = 0) {
    return i < Shapes(layer).GetSize() ? dynamic_cast<T*>(Shapes(layer)[i]) : nullptr;
  }

  std::string folder;
  CodePageGuard codePage{1252};
  CSiblingDrawingFiles siblings;
  CVellaraDoc doc;
  CScrollHintView view;

 private:
  std::string m_prefix;
  std::string m_fileName;
  ReadEntry m_read;
};
