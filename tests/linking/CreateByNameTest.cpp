// Classes created by name from a program that never mentions them: their libraries are linked
// whole, so their class records are there although no code refers to them.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "document/StoredClasses.h"
#include "platform/base/Object.h"

namespace {

struct NamedClass {
  const char* library;
  const char* className;
};

// One class of each library linked whole; a library that becomes WHOLE adds one here.
constexpr NamedClass kClasses[] = {
    {"vellara_platform_files", "CStringArray"},
    {"vellara_platform_gdi", "CDC"},
    {"vellara_platform_afx", "CMDIChildWnd"},
    {"vellara_shapes", "CKVShape"},
    {"vellara_dimensions", "CKVDimStr"},
    {"vellara_shapes", "CStyledText"},
    {"vellara_shapes", "CKVText"},
    {"vellara_dimensions", "CKVAssocDim"},
    {"vellara_dimensions", "CKVDimLine"},
    {"vellara_dimensions", "CKVLineDim"},
    {"vellara_dimensions", "CKVAngularDim"},
    {"vellara_dimensions", "CKVRadialDim"},
    {"vellara_dimensions", "CKVCenterDim"},
    {"vellara_document", "CLayer"},
    {"vellara_document", "CPrinterSettings"},
    {"vellara_document", "CSavedView"},
    {"vellara_reports", "CKVReport"},
    {"vellara_reports", "CKVReportRow"},
    {"vellara_libraries_symbols", "CSymLibEntry"},
    {"vellara_libraries", "CLibraryDoc"},
    {"vellara_document", "CVellaraDoc"},
    {"vellara_view", "CVellaraView"},
    {"vellara_mainwindow", "CCustomMiniDockFrameWnd"},
    {"vellara_mainwindow", "CCustomMiniFrameWnd"},
    {"vellara_reports_windows", "CReportEditView"},
    {"vellara_reports_windows", "CReportPreView"},
};

TEST(CreateByName, EveryWholeLibraryHasAClassListed) {
  std::set<std::string> listed;
  for (const NamedClass& c : kClasses) listed.insert(c.library);
  std::istringstream whole(VELLARA_WHOLE_LIBRARIES);
  std::string library;
  while (std::getline(whole, library, ','))
    EXPECT_TRUE(listed.count(library)) << library << " holds classes created by name; list one of them";
}

TEST(CreateByName, EachClassIsFoundAndMade) {
  for (const NamedClass& c : kClasses) {
    CRuntimeClass* runtimeClass = CRuntimeClass::FromName(c.className);
    ASSERT_NE(runtimeClass, nullptr) << c.className << " of " << c.library;
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(c.className));
    ASSERT_NE(made, nullptr) << c.className;
    EXPECT_EQ(made->GetRuntimeClass(), runtimeClass) << c.className;
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, c.className);
  }
}

// Every stored class the program holds keeps the schema and base archives rely on, and is
// made by its name.
TEST(CreateByName, StoredClassesAgreeWithTheirTable) {
  for (const std::string& problem : CheckRegisteredStoredClasses()) ADD_FAILURE() << problem;
}

}  // namespace
