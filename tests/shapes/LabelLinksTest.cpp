// Shapes and labels that point at each other, or only one at the other, forget whichever goes
// first, however the pointers were set and changed since.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dimensions/KVDimStr.h"
#include "shapes/KVShape.h"

namespace {

// Two shapes and a label; each case ties them, then one of them goes.
struct Tied {
  std::unique_ptr<CKVShape> shape = std::make_unique<CKVShape>();
  std::unique_ptr<CKVShape> other = std::make_unique<CKVShape>();
  std::unique_ptr<CKVDimStr> label = std::make_unique<CKVDimStr>(true, nullptr);
  ~Tied() {
    // Whatever is left lets go of whatever is left, in this order.
    label.reset();
    shape.reset();
    other.reset();
  }
};

struct Case {
  const char* name;
  std::function<void(Tied&)> tie;
  // What points where while all three are there.
  bool shapeHoldsLabel, otherHoldsLabel;
  std::unique_ptr<CKVShape> Tied::*owner;
};

const Case kCases[] = {
    {"the usual pair", [](Tied& t) { t.shape->SetAreaLabel(t.label.get()); }, true, false, &Tied::shape},
    {"the pair, the shape letting go",
     [](Tied& t) {
       t.shape->SetAreaLabel(t.label.get());
       t.shape->DetachAreaLabel();
     },
     false, false, &Tied::shape},
    {"the pair, the label taking another owner",
     [](Tied& t) {
       t.shape->SetAreaLabel(t.label.get());
       t.label->SetOwner(t.other.get());
     },
     true, false, &Tied::other},
    {"the pair undone and made again",
     [](Tied& t) {
       t.shape->SetAreaLabel(t.label.get());
       t.label->SetOwner(nullptr);
       t.shape->DetachAreaLabel();
       t.label->SetOwner(t.shape.get());
       t.shape->SetAreaLabel(t.label.get());
     },
     true, false, &Tied::shape},
    {"two shapes holding one label",
     [](Tied& t) {
       t.shape->SetAreaLabel(t.label.get());
       t.other->SetAreaLabel(t.label.get());
     },
     true, true, &Tied::other},
    {"a label naming a shape that holds none", [](Tied& t) { t.label->SetOwner(t.other.get()); }, false, false,
     &Tied::other},
};

// Which one goes first.
enum Gone { shapeGoes, otherGoes, labelGoes };

}  // namespace

TEST(LabelLinks, WhicheverGoesFirstIsForgotten) {
  for (const Case& c : kCases) {
    for (Gone gone : {shapeGoes, otherGoes, labelGoes}) {
      SCOPED_TRACE(std::string(c.name) + ", gone " + std::to_string(gone));
      Tied t;
      c.tie(t);
      EXPECT_EQ(t.shape->GetAttachedLabel(), c.shapeHoldsLabel ? t.label.get() : nullptr);
      EXPECT_EQ(t.other->GetAttachedLabel(), c.otherHoldsLabel ? t.label.get() : nullptr);
      CKVShape* owner = c.owner ? (t.*c.owner).get() : nullptr;
      EXPECT_EQ(t.label->GetOwner(), owner);
      switch (gone) {
        case shapeGoes:
          t.shape.reset();
          EXPECT_EQ(t.label->GetOwner(), owner == t.other.get() ? owner : nullptr);
          EXPECT_EQ(t.other->GetAttachedLabel(), c.otherHoldsLabel ? t.label.get() : nullptr);
          break;
        case otherGoes:
          t.other.reset();
          EXPECT_EQ(t.label->GetOwner(), owner == t.shape.get() ? owner : nullptr);
          EXPECT_EQ(t.shape->GetAttachedLabel(), c.shapeHoldsLabel ? t.label.get() : nullptr);
          break;
        case labelGoes:
          t.label.reset();
          EXPECT_EQ(t.shape->GetAttachedLabel(), nullptr);
          EXPECT_EQ(t.other->GetAttachedLabel(), nullptr);
          break;
      }
    }
  }
}
