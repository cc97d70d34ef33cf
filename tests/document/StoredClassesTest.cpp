// The table of stored classes against the class records the program registers.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/StoredClasses.h"
#include "platform/base/Object.h"

namespace {

TEST(StoredClassTable, ThirtySixClassesOnce) {
  std::set<std::string> names;
  for (const StoredClassEntry& entry : StoredClassTable()) names.insert(entry.name);
  EXPECT_EQ(StoredClassTable().size(), 36u);
  EXPECT_EQ(names.size(), 36u);
}

// Every class of the table this program holds keeps the table's schema and base.
TEST(StoredClassTable, RegisteredClassesAgree) {
  for (const std::string& problem : CheckRegisteredStoredClasses()) ADD_FAILURE() << problem;
  for (const char* name : {"CLayer", "CPrinterSettings", "CSavedView", "CKVReport", "CKVReportRow"})
    EXPECT_NE(CRuntimeClass::FromName(name), nullptr) << name;
  EXPECT_EQ(CRuntimeClass::FromName("CLayer")->m_wSchema, VERSIONABLE_SCHEMA | 2);
}

}  // namespace
