/*
 * Keeps the expected schema and recorded base of the stored classes in one fixed table and
 * compares them with the run-time class records. The check looks up each table entry by name,
 * leaves out records that are absent or not serializable, and tests the schema, the base and a
 * freshly made object. Each difference adds a line of text, so an empty result means that no
 * difference was found among the classes registered so far.
 */
#include "document/StoredClasses.h"

#include <cstring>
#include <memory>

#include "platform/base/Object.h"

const std::vector<StoredClassEntry>& StoredClassTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static const std::vector<StoredClassEntry> table = {
      // shapes
      {"CEdge", 1, "CObject"},
      {"CArcEdge", 1, "CEdge"},
      {"CBezierEdge", 1, "CEdge"},
      {"CLinkVertex", 1, "CObject"},
      {"CStyledText", 1, "CObject"},
      {"CKVShape", 1, "CObject"},
      {"CKVFillShape", 1, "CKVShape"},
      {"CKVLineShape", 1, "CKVShape"},
      {"CKVGroupShape", 1, "CKVShape"},
      {"CKVArcShape", 1, "CKVFillShape"},
      {"CKVBitmap", 1, "CKVFillShape"},
      {"CKVCircle", 1, "CKVFillShape"},
      {"CKVMetaPolyShape", 1, "CKVFillShape"},
      {"CKVPolygonShape", 1, "CKVFillShape"},
      {"CKVBezierShape", 1, "CKVPolygonShape"},
      {"CKVCubicShape", 1, "CKVPolygonShape"},
      // A polygon as a class, but its record names the fillable shape: kind tests for
      // polygons are false for it.
      {"CKVParallelPolygon", 1, "CKVFillShape"},
      {"CKVRectangle", 1, "CKVFillShape"},
      {"CKVEllipse", 1, "CKVRectangle"},
      {"CKVRndRectangle", 1, "CKVRectangle"},
      {"CKVText", 1, "CKVFillShape"},
      {"CKVParallelLine", 1, "CKVLineShape"},
      // dimensions
      {"CKVAssocDim", 1, "CKVShape"},
      {"CKVAngularDim", 1, "CKVAssocDim"},
      {"CKVCenterDim", VERSIONABLE_SCHEMA | 2, "CKVAssocDim"},
      {"CKVLineDim", 1, "CKVAssocDim"},
      {"CKVRadialDim", 1, "CKVAssocDim"},
      {"CKVDimLine", 1, "CKVLineShape"},
      {"CKVDimStr", 1, "CKVFillShape"},
      {"CKVArea", 1, "CKVDimStr"},
      // document
      {"CLayer", VERSIONABLE_SCHEMA | 2, "CObject"},
      {"CPrinterSettings", 1, "CObject"},
      {"CSavedView", 1, "CObject"},
      // reports
      {"CKVReport", VERSIONABLE_SCHEMA | 2, "CObject"},
      {"CKVReportRow", 1, "CObject"},
      // symbol libraries
      {"CSymLibEntry", 1, "CObject"},
  };
  return table;
}

std::vector<std::string> CheckRegisteredStoredClasses() {
  std::vector<std::string> problems;
  for (const StoredClassEntry& entry : StoredClassTable()) {
    const CRuntimeClass* record = CRuntimeClass::FromName(entry.name);
    // A class known so far only for kind tests is not stored yet.
    if (!record || !record->IsSerializable()) continue;
    const std::string name = entry.name;
    // The whole value is compared, flag included: a record with a plain 2 differs from
    // VERSIONABLE_SCHEMA | 2.
    if (record->m_wSchema != entry.schema) problems.push_back(name + ": schema differs");
    if (!record->m_pBaseClass || std::strcmp(record->m_pBaseClass->m_lpszClassName, entry.base) != 0)
      problems.push_back(name + ": recorded base is not " + entry.base);
    // The object is made only to ask it for its own record: a class that doesn't override
    // GetRuntimeClass answers with its base's record and is reported.
    std::unique_ptr<CObject> made(record->CreateObject());
    if (!made || made->GetRuntimeClass() != record) problems.push_back(name + ": not made by name");
  }
  return problems;
}
