#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"

namespace {

class CTestShape : public CObject {
  DECLARE_SERIAL(CTestShape)
 public:
  int m_value = 7;
};
class CTestFill : public CTestShape {
  DECLARE_SERIAL(CTestFill)
};
class CTestPoly : public CTestFill {
  DECLARE_SERIAL(CTestPoly)
};
// Derives CTestPoly in C++, but its class record names CTestFill as its base.
class CTestParallel : public CTestPoly {
  DECLARE_SERIAL(CTestParallel)
};
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)
};
class CTestMapper : public CObject {
  DECLARE_DYNAMIC(CTestMapper)
};
class CTestFrame : public CObject {
  DECLARE_DYNCREATE(CTestFrame)
};

IMPLEMENT_SERIAL(CTestShape, CObject, 1)
IMPLEMENT_SERIAL(CTestFill, CTestShape, 1)
IMPLEMENT_SERIAL(CTestPoly, CTestFill, 1)
IMPLEMENT_SERIAL(CTestParallel, CTestFill, 1)
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_DYNAMIC(CTestMapper, CObject)
IMPLEMENT_DYNCREATE(CTestFrame, CObject)

}  // namespace

TEST(CObject, KindTestsFollowTheRecordedBase) {
  CTestParallel parallel;
  EXPECT_TRUE(parallel.IsKindOf(RUNTIME_CLASS(CTestParallel)));
  EXPECT_TRUE(parallel.IsKindOf(RUNTIME_CLASS(CTestFill)));
  EXPECT_TRUE(parallel.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_TRUE(parallel.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(parallel.IsKindOf(RUNTIME_CLASS(CTestPoly)));
  EXPECT_FALSE(parallel.IsKindOf(nullptr));

  CTestPoly poly;
  CObject* asObject = &poly;
  EXPECT_EQ(asObject->GetRuntimeClass(), RUNTIME_CLASS(CTestPoly));  // "is exactly"
  EXPECT_NE(asObject->GetRuntimeClass(), RUNTIME_CLASS(CTestFill));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestFill, asObject), &poly);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestMapper, asObject), nullptr);
}

TEST(CObject, ClassRecordsCarryNameSizeAndSchema) {
  const CRuntimeClass* c = RUNTIME_CLASS(CTestShape);
  EXPECT_STREQ(c->m_lpszClassName, "CTestShape");
  EXPECT_EQ(c->m_nObjectSize, static_cast<int>(sizeof(CTestShape)));
  EXPECT_EQ(c->m_wSchema, 1u);
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CTestVersioned)->m_wSchema, VERSIONABLE_SCHEMA | 2);

  EXPECT_TRUE(CTestShape().IsSerializable());
  EXPECT_FALSE(CTestMapper().IsSerializable());
  EXPECT_FALSE(CTestFrame().IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CTestMapper)->m_wSchema, AFX_NO_SCHEMA);
}

TEST(CObject, CreatesByStoredClassName) {
  EXPECT_EQ(CRuntimeClass::FromName("CTestFill"), RUNTIME_CLASS(CTestFill));
  EXPECT_EQ(CRuntimeClass::FromName("ctestfill"), nullptr);  // names are exact
  EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTestParallel"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CTestParallel));
  EXPECT_EQ(static_cast<CTestShape*>(made.get())->m_value, 7);

  std::unique_ptr<CObject> frame(RUNTIME_CLASS(CTestFrame)->CreateObject());
  EXPECT_TRUE(frame && frame->IsKindOf(RUNTIME_CLASS(CTestFrame)));
  // A dynamic-only class has a record but cannot be created.
  EXPECT_EQ(CRuntimeClass::FromName("CTestMapper"), RUNTIME_CLASS(CTestMapper));
  EXPECT_EQ(RUNTIME_CLASS(CTestMapper)->CreateObject(), nullptr);
}

TEST(CObject, ExceptionsAreClassLibraryObjects) {
  CException* e = new CArchiveException(CArchiveException::badClass);
  EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
  EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
  EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
  e->Delete();
}
