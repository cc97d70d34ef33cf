#pragma once
// A test fixture that writes shapes as the records of one layer section, in the binary drawing
// format the test is run for, and keeps what it read back in a layer.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "document/Layer.h"
#include "fileformats/MacDocFileConverter.h"
#include "platform/files/MemFile.h"
#include "shapes/KVShape.h"
#include "support/FakeRenderDocument.h"

struct LayerSectionFixture : ::testing::TestWithParam<MacFormat> {
  ~LayerSectionFixture() override { layer.DeleteContents(); }

  bool Native() const { return GetParam() == MacFormat::v55; }

  // Writes the shape (kept until the test ends unless told otherwise) and counts its top-level
  // records.
  int Write(CKVShape* shape, bool keep = true) {
    if (keep) written.emplace_back(shape);
    const int records = Native() ? shape->WriteNative(&writer) : shape->WriteKvd(&writer);
    count += records;
    return records;
  }
  std::vector<BYTE> Output() {
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToEnd();
    return bytes;
  }
  // The section of what was written: its count, then the records.
  std::vector<BYTE> Section() {
    std::vector<BYTE> section{static_cast<BYTE>(count >> 24), static_cast<BYTE>(count >> 16),
                              static_cast<BYTE>(count >> 8), static_cast<BYTE>(count)};
    const std::vector<BYTE> records = Output();
    section.insert(section.end(), records.begin(), records.end());
    return section;
  }
  // The shape read back at the index, if it is of the class.
  template <class Shape>
  Shape* ReadShape(int index = 0) {
    if (index >= layer.m_shapes.GetSize()) return nullptr;
    return dynamic_cast<Shape*>(layer.m_shapes[index]);
  }

  CDrawTestDocument document;
  CMemFile file;
  CMacDocFileConverter writer{GetParam(), &file, &document};
  std::vector<std::unique_ptr<CKVShape>> written;
  DWORD count = 0;
  CLayer layer;
};
