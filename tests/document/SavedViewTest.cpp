// Saved views: their stored form and their place in the document's list.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"
#include "document/SavedView.h"
#include "support/ExceptionCause.h"

namespace {

// Pins down the bytes a saved view is stored as and the order InsertSavedView keeps in a list. The
// first test stores a view, compares the bytes, reads them back and then reads a shortened copy.
// The second inserts views with mixed slots and looks at the resulting order.
TEST(SavedView, StoredForm) {
  CSavedView view;
  view.m_strName = "Entry";
  view.m_nOriginX = -50;
  view.m_nOriginY = 300;
  view.m_nZoomCode = 0x4000;
  view.m_nShortcutSlot = 2;
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { view.Serialize(ar); });
  // A length byte and five characters are followed by four little-endian 32-bit values, 22 bytes
  // in all: -50 is CE FF FF FF and 300 is 0x012C, stored as 2C 01 00 00.
  EXPECT_EQ(bytes, (std::vector<BYTE>{5, 'E', 'n', 't', 'r', 'y', 0xCE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0, 0x00,
                                      0x40, 0, 0, 2, 0, 0, 0}));
  CSavedView read;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_EQ(read.m_nOriginX, -50);
  EXPECT_EQ(read.m_nOriginY, 300);
  EXPECT_EQ(read.m_nShortcutSlot, 2);
  // A cut origin block.
  const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 10);
  // Ten bytes cover the name (6) and the X origin (4), so the data runs out at the Y origin.
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(cut, [&](CArchive& ar) { read.Serialize(ar); }); }),
            CArchiveException::endOfFile);
}

TEST(SavedView, ShortcutViewsLeadInSlotOrder) {
  CObArray views;
  auto add = [&](LONG slot) {
    auto* view = new CSavedView;
    view->m_nShortcutSlot = slot;
    InsertSavedView(views, view);
  };
  for (LONG slot : {0, 3, 1, 0, 2}) add(slot);
  std::vector<LONG> slots;
  for (INT_PTR i = 0; i < views.GetSize(); ++i) slots.push_back(static_cast<CSavedView*>(views[i])->m_nShortcutSlot);
  EXPECT_EQ(slots, (std::vector<LONG>{1, 2, 3, 0, 0}));
  // CObArray does not delete the objects it points to, so the test frees them itself.
  for (INT_PTR i = 0; i < views.GetSize(); ++i) delete views[i];
}

}  // namespace
