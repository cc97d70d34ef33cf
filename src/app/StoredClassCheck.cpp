#include "app/StoredClassCheck.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "document/StoredClasses.h"
#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

namespace {

// Every stored class of the program, by name; each library with stored classes adds its own.
constexpr const char* kStoredClasses[] = {
    // shapes
    "CEdge",
    "CKVShape",
    "CKVFillShape",
    "CLinkVertex",
    "CStyledText",
    "CKVText",
    "CKVArcShape",
    "CKVGroupShape",
    "CKVParallelLine",
    // dimensions
    "CKVDimStr",
    "CKVArea",
    "CKVAssocDim",
    "CKVDimLine",
    "CKVLineDim",
    "CKVAngularDim",
    "CKVRadialDim",
    "CKVCenterDim",
    // document
    "CLayer",
    "CPrinterSettings",
    "CSavedView",
    "CKVReport",
    "CKVReportRow",
    "CSymLibEntry",
};

bool LoadsByName(const char* name) {
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(name));
  if (!made || !made->IsSerializable()) return false;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(made.get());
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CObject> read(ar.ReadObject(nullptr));
  ar.Close();
  return read && std::strcmp(read->GetRuntimeClass()->m_lpszClassName, name) == 0;
}

}  // namespace

bool CheckStoredClasses() {
  bool all = true;
  for (const char* name : kStoredClasses) {
    bool loaded = false;
    try {
      loaded = LoadsByName(name);
    } catch (CException* e) {
      e->Delete();
    }
    if (!loaded) {
      std::fprintf(stderr, "stored class %s does not load by its name\n", name);
      all = false;
    }
  }
  for (const std::string& problem : CheckRegisteredStoredClasses()) {
    std::fprintf(stderr, "stored class %s\n", problem.c_str());
    all = false;
  }
  return all;
}
