// A drawing's selection Alt-dragged into the library palette's grid becomes an item of real
// Kestova 6 files, and the item dragged back into a drawing arrives as shapes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/DrawingFiles.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryItem.h"
#include "libraries/LibraryListView.h"
#include "shapes/LinkVertex.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/MessageBox.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "view/ToolDispatchFixture.h"

namespace fs = std::filesystem;

namespace {

// Sets up two windows side by side, the drawing from the base fixture and a library grid in a
// frame of its own, over a library folder created on disk. A test scripts one gesture that begins
// in one window and ends in the other, then pumps messages until idle so that the drop has
// finished before anything is read. The library's items are real files, so a test can count them,
// open them or spoil them between two drags.
class ViewLibraryDropTest : public ToolDispatchTest {
 protected:
  void SetUp() override {
    ToolDispatchTest::SetUp();
    // From here on drawings are read and written through kv60. TearDown takes it away again before
    // this member is destroyed.
    SetDrawingFiles(&kv60);
    folder = std::string(TestConfigFolder()) + "/Parts.wicklibrary";
    // Clears what an interrupted run may have left, since the tests count items and files.
    fs::remove_all(folder);
    fs::create_directories(folder + "/WickLibrary_Items");
    // The document is a member of the fixture, so the framework must not delete it when its last
    // view closes.
    libraryDoc.m_bAutoDelete = FALSE;
    CCreateContext context;
    // With this context the frame creates the grid as its view and attaches it to libraryDoc.
    context.m_pNewViewClass = RUNTIME_CLASS(CLibraryListView);
    context.m_pCurrentDoc = &libraryDoc;
    palette = new CFrameWnd;
    ASSERT_TRUE(palette->Create(nullptr, "Library", WS_OVERLAPPEDWINDOW, CRect(900, 0, 1300, 500), nullptr, nullptr, 0, &context));
    palette->ShowWindow(SW_SHOW);
    grid = static_cast<CLibraryListView*>(palette->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    grid->SetLibraryPath(folder.c_str());
    PlatformPumpUntilIdle();
  }
  void TearDown() override {
    // The frame deletes itself once its window is destroyed, so there is no delete here. The grid
    // must be gone before its folder is removed.
    palette->DestroyWindow();
    PlatformPumpUntilIdle();
    SetDrawingFiles(nullptr);
    fs::remove_all(folder);
    ToolDispatchTest::TearDown();
  }
  // Counts the direct entries of a folder, subfolders included, without going deeper.
  int Files(const std::string& at) const {
    return static_cast<int>(std::distance(fs::directory_iterator(at), fs::directory_iterator()));
  }

  CSiblingDrawingFiles kv60;
  std::string folder;
  CLibraryDoc libraryDoc;
  CFrameWnd* palette = nullptr;
  CLibraryListView* grid = nullptr;
};

TEST_F(ViewLibraryDropTest, ASelectionTravelsThroughTheLibraryAndBack) {
  CKVShape* back = Box(100, 100, 200, 200);
  CKVShape* middle = Box(130, 110, 250, 220);
  CKVShape* front = Box(150, 150, 260, 230);
  back->SetInfoFields("Back", "", "", "", "");
  middle->SetInfoFields("Middle", "", "", "", "");
  front->SetInfoFields("Front", "", "", "", "");
  // The second argument adds to the selection, so all three shapes are dragged together.
  for (CKVShape* shape : {back, middle, front}) view->SelectShape(shape, true, false);
  // The press and first move happen in the drawing. In then switches the target window in
  // mid-drag, so the points after it are the grid's client coordinates.
  Gesture()
      .KeyDown(VK_MENU)
      .Down(At(110, 110))
      .Move(At(160, 160))
      .In(grid->GetSafeHwnd())
      .Move(CPoint(150, 200))
      .Up(CPoint(150, 200))
      .KeyUp(VK_MENU);
  PlatformPumpUntilIdle();
  // An assertion, because everything below reads item 0.
  ASSERT_EQ(grid->LoadedLibrary()->GetItemCount(), 1);
  const CLibraryItem* made = grid->LoadedLibrary()->GetItem(0);
  const CString itemFolder = made->m_strFolder;
  EXPECT_EQ(Files(itemFolder.GetString()), 3);
  // The item's drawing opens as a drawing of its own. It lists the shapes back to front, as
  // items of other programs' libraries do, and the item takes the name of the first.
  CVellaraDoc opened;
  opened.m_bUsesPrinter = false;
  opened.OnNewDocument();
  ASSERT_TRUE(ReadKV60Document(&opened, itemFolder + "/" + kItemDrawingFile, false));
  // The drawing keeps its front shape at index 0, while the item's file has the back one there.
  // The order is turned round on the way out and must be turned back on the way in.
  const CKVShapeArray& stored = opened.GetLayer(0)->m_shapes;
  ASSERT_EQ(stored.GetSize(), 3);
  EXPECT_EQ(stored[0]->GetInfoField(0), "Back");
  EXPECT_EQ(stored[1]->GetInfoField(0), "Middle");
  EXPECT_EQ(stored[2]->GetInfoField(0), "Front");
  EXPECT_EQ(made->m_strName, "Back");
  EXPECT_EQ(Shapes().GetSize(), 3) << "the drawing it came from keeps its shapes";

  // Back into the drawing, Alt held: the same sizes, in front in the same order, and added to
  // what was selected. Each copy's name field takes the item's name.
  view->DeselectAll();
  // One original stays selected, so the last check can tell adding to the selection from replacing
  // it.
  view->SelectShape(back, false, false);
  // The cell's rectangle is in the grid's own coordinates, and the gesture below starts in the
  // grid.
  const CPoint cell = CRect(made->m_cellRect).CenterPoint();
  GestureScript(grid->GetSafeHwnd())
      .KeyDown(VK_MENU)
      .Down(cell)
      .Move(cell + CPoint(60, 60))
      .In(ViewWindow())
      .Move(At(400, 300))
      .Up(At(400, 300))
      .KeyUp(VK_MENU);
  PlatformPumpUntilIdle();
  ASSERT_EQ(Shapes().GetSize(), 6);
  // The three copies took indices 0 to 2, which pushes the originals to 3 to 5 in their old order.
  EXPECT_EQ(Shapes()[3], front);
  EXPECT_EQ(Shapes()[5], back);
  // Listed front to back to match the copies. The sizes are 110 by 80, 120 by 110 and 100 by 100,
  // so a mixed-up order would show.
  const CKVShape* originals[] = {front, middle, back};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Shapes()[i]->GetExtent().Width(), originals[i]->GetExtent().Width()) << i;
    EXPECT_EQ(Shapes()[i]->GetExtent().Height(), originals[i]->GetExtent().Height()) << i;
    EXPECT_EQ(Shapes()[i]->GetInfoField(0), "Back") << i;
  }
  const std::vector<CKVShape*> selected = Selected();
  // Compared as sets, because the order in which selected shapes are reported does not matter
  // here.
  EXPECT_EQ(std::set<CKVShape*>(selected.begin(), selected.end()),
            (std::set<CKVShape*>{Shapes()[0], Shapes()[1], Shapes()[2], back}));
}

TEST_F(ViewLibraryDropTest, ADamagedItemLeavesTheDrawingAsItWas) {
  CKVShape* box = Box(100, 100, 200, 200);
  view->SelectShape(box, false, false);
  Gesture().KeyDown(VK_MENU).Down(At(120, 120)).Move(At(160, 160)).In(grid->GetSafeHwnd()).Move(CPoint(150, 200)).Up(CPoint(150, 200)).KeyUp(VK_MENU);
  PlatformPumpUntilIdle();
  ASSERT_EQ(grid->LoadedLibrary()->GetItemCount(), 1);
  CLibraryItem* item = grid->LoadedLibrary()->GetItem(0);
  // Spoils the drawing on disk while the item's folder stays, so the item can still be listed and
  // dragged.
  WriteTextFile(std::string(item->m_strFolder.GetString()) + "/" + kItemDrawingFile, "not a drawing");
  // Pointing the grid at another folder and back makes it load the library afresh and not keep the
  // drawing it already holds.
  grid->SetLibraryPath(TestConfigFolder());
  PlatformPumpUntilIdle();
  grid->SetLibraryPath(folder.c_str());  // read again: the item's drawing loads at the drop
  PlatformPumpUntilIdle();
  // Cleared after the setup drag, so the last check is about the failed drop alone.
  doc->SetModifiedFlag(FALSE);
  // The item is fetched again, because the pointer from before belongs to the library as it was
  // first loaded.
  const CPoint cell = CRect(grid->LoadedLibrary()->GetItem(0)->m_cellRect).CenterPoint();
  {
    MessageBoxAnswers answers({IDOK});
    GestureScript(grid->GetSafeHwnd()).Down(cell).Move(cell + CPoint(60, 60)).In(ViewWindow()).Move(At(400, 300)).Up(At(400, 300));
    PlatformPumpUntilIdle();
    // No answer left over means that the one expected message box did appear.
    EXPECT_EQ(answers.Remaining(), 0);
  }
  EXPECT_EQ(Shapes().GetSize(), 1);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewLibraryDropTest, ShapesTiedInTheItemAreTiedAgainWhereItIsDropped) {
  CKVShape* a = Box(100, 100, 200, 200);
  CKVShape* b = Box(300, 100, 400, 200);
  // Links with the same key tie their shapes together: here vertex 1 of the first box and vertex 0
  // of the second, under key 7.
  for (auto [shape, vertex] : {std::pair{a, 1}, {b, 0}}) {
    auto* link = new CLinkVertex(7, shape, vertex);
    link->m_bValid = true;
    doc->GetActiveLayer()->m_links.AddTail(link);
  }
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  Gesture().KeyDown(VK_MENU).Down(At(120, 120)).Move(At(160, 160)).In(grid->GetSafeHwnd()).Move(CPoint(150, 200)).Up(CPoint(150, 200)).KeyUp(VK_MENU);
  PlatformPumpUntilIdle();
  ASSERT_EQ(grid->LoadedLibrary()->GetItemCount(), 1);
  const CPoint cell = CRect(grid->LoadedLibrary()->GetItem(0)->m_cellRect).CenterPoint();
  GestureScript(grid->GetSafeHwnd()).Down(cell).Move(cell + CPoint(60, 60)).In(ViewWindow()).Move(At(400, 300)).Up(At(400, 300));
  PlatformPumpUntilIdle();
  // Two originals and two copies, with the copies in front at indices 0 and 1.
  ASSERT_EQ(Shapes().GetSize(), 4);
  std::vector<const CLinkVertex*> copied;
  const CLinkVertexList& links = doc->GetActiveLayer()->m_links;
  // GetNext returns the current link and moves the position on. The position turns null after the
  // last one, which ends the loop.
  for (POSITION pos = links.GetHeadPosition(); pos;) {
    const CLinkVertex* link = links.GetNext(pos);
    if (link->m_pShape == Shapes()[0] || link->m_pShape == Shapes()[1]) copied.push_back(link);
  }
  EXPECT_EQ(links.GetCount(), 4);
  ASSERT_EQ(copied.size(), 2u);
  // There must be one link for each copy, not two on the same shape.
  EXPECT_NE(copied[0]->m_pShape, copied[1]->m_pShape);
  EXPECT_EQ(copied[0]->m_nKey, copied[1]->m_nKey);
  // With key 7 kept, the copies would join the originals' group and be tied to them too.
  EXPECT_NE(copied[0]->m_nKey, 7) << "the copies' group is not the originals'";
}

TEST_F(ViewLibraryDropTest, AnItemKeepsTheLinksOfItsShapes) {
  CKVShape* a = Box(100, 100, 200, 200);
  CKVShape* b = Box(300, 100, 400, 200);
  CKVShape* other = Box(500, 100, 600, 200);
  // The second link belongs to a shape that is not selected, so it must stay out of the item.
  for (auto [key, shape] : {std::pair{7, a}, {8, other}}) {
    auto* link = new CLinkVertex(key, shape, 1);
    link->m_bValid = true;
    doc->GetActiveLayer()->m_links.AddTail(link);
  }
  view->SelectShape(a, false, false);
  view->SelectShape(b, true, false);
  // The caller owns the returned item, so it is put in a unique_ptr at once.
  std::unique_ptr<CLibraryItem> item(view->CreateLibraryItemFromSelection());
  ASSERT_TRUE(item && item->m_pDocument);
  CLayer* layer = item->m_pDocument->GetLayer(0);
  // Of the two selected shapes one has a link, and the link with key 8 is left behind.
  ASSERT_EQ(layer->m_links.GetCount(), 1);
  const CLinkVertex* link = layer->m_links.GetHead();
  // Inside the item the key stays as it was. A new one is given when the item is dropped into a
  // drawing.
  EXPECT_EQ(link->m_nKey, 7);
  EXPECT_EQ(link->m_nVertex, 1);
  bool ownShape = false;
  // The link must point at a shape in the item's own layer. A pointer to the original would tie
  // the item to a shape in another document.
  for (INT_PTR i = 0; i < layer->m_shapes.GetSize(); ++i) ownShape = ownShape || layer->m_shapes[i] == link->m_pShape;
  EXPECT_TRUE(ownShape) << "the link names the item's copy";
  // Making the item copies the links and does not take them from the drawing.
  EXPECT_EQ(doc->GetActiveLayer()->m_links.GetCount(), 2);
}

}  // namespace
