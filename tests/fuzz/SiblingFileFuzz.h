#pragma once
// What the fuzz targets of the Kestova 6 and 7 readers share: the drawing each input opens
// into, the seeds of one record of a type id and of the writer's own file, the start of the
// application, the input written to disk, and the check that a drawing that was read is one
// the program can use (a valid active layer, and it writes as ".v55" and reads back with as
// many layers).

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingPalette.h"
#include "kvexchange/kv60/RecordClasses.h"
#include "platform/files/MemFile.h"
#include "resources/ProgramResources.h"
#include "support/EveryShapeKind.h"

inline std::unique_ptr<CVellaraDoc> NewSiblingFuzzDrawing() {
  auto doc = std::make_unique<CVellaraDoc>();
  doc->SetPatternCount(2);
  SetPaletteColours(doc->m_palette, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 0, 0)});
  doc->AddLayer(nullptr);
  return doc;
}

inline FuzzBytes MemFileFuzzBytes(CMemFile& file) {
  FuzzBytes bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// One layer of a single record of the type id, as the format's factory makes it and with its
// point list as long as the record needs; empty for a record that refuses to store so.
template <class Builder, class Create>
FuzzBytes SiblingRecordSeed(std::int32_t type, Create&& create) {
  Builder file;
  auto record = create(type);
  Builder::Head(*record, type, 1);
  using Circle = kvformat::RnKVCircle<typename Builder::archive>;
  if (auto* circle = dynamic_cast<Circle*>(record.get())) circle->points.SetSize(2);
  try {
    file.AddShape(*record);
  } catch (const char*) {
    return {};
  }
  return file.Build();
}

// The writer's own file of a drawing of every shape kind; empty when the writer throws.
template <class Write>
FuzzBytes SiblingWrittenSeed(Write&& write) {
  std::unique_ptr<CVellaraDoc> doc = NewSiblingFuzzDrawing();
  for (CKVShape* shape : MakeEveryShapeKind()) doc->GetLayer(0)->m_shapes.Add(shape);
  CMemFile out;
  try {
    write(*doc, out);
  } catch (...) {
    return {};
  }
  return MemFileFuzzBytes(out);
}

inline void CheckSiblingFuzzDrawing(CVellaraDoc& doc) {
  const int layers = doc.GetLayerCount();
  if (layers == 0 ? doc.m_nActiveLayer != -1 : doc.m_nActiveLayer < 0 || doc.m_nActiveLayer >= layers) std::abort();
  CMemFile out;
  WriteDrawing(doc, out, MacFormat::v55);
  FuzzBytes bytes = MemFileFuzzBytes(out);
  auto again = NewSiblingFuzzDrawing();
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  if (!ReadV55Drawing(*again, in) || again->GetLayerCount() != layers) std::abort();
}

// The application the fonts need, the program's resources, then the seeds made and written.
template <class MakeSeeds>
void StartSiblingFuzzTarget(const char* name, int* argc, char*** argv, MakeSeeds&& seeds) {
  static int appArgc = 1;
  static std::string appName = name;
  static char* appArgv[] = {appName.data(), nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(appArgc, appArgv);
  RegisterProgramResources();
  WriteFuzzSeeds(*argc, *argv, seeds());
}

// The input as a file at the path, which the readers open by name.
inline void WriteSiblingFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
