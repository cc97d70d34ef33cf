// The library palette as a whole: its frame, the folder tree over the item grid, the footer,
// and items dragged from the grid onto the tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "libraries/LibraryListView.h"
#include "libraries/LibraryPalette.h"
#include "libraries/PictureCodec.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win/Messages.h"
#include "resources/LibrariesIds.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Checks the palette as one piece: the tree chooses a folder, the grid shows its items, and the
// footer filters and resizes them. Two tests need no window and cover the footer layout and
// library names. The others use a fixture that fills the default library through Item, writes the
// list file where needed, and then calls Open. That order matters, since the tree is built from
// what is on disk when the frame opens. Results are read from the tree, the grid and the folders
// after pumping.
TEST(LibraryFooter, LayoutAndHeight) {
  const LibraryFooterLayout layout = LayoutLibraryFooter(CRect(0, 0, 320, 60), CSize(9, 7), CSize(16, 12));
  EXPECT_EQ(layout.smallMark.TopLeft(), CPoint(8, 12));
  // Laid out from the right edge with a margin of 8: 320 - 8 - 16 = 296.
  EXPECT_EQ(layout.largeMark.TopLeft(), CPoint(296, 10));
  // Fills the space between the marks with gaps of 8: it starts at 8 + 9 + 8 = 25 and ends at 296
  // - 8 = 288.
  EXPECT_EQ(layout.slider, CRect(CPoint(25, 8), CSize(263, 20)));
  EXPECT_EQ(layout.search, CRect(CPoint(62, 36), CSize(160, 20)));
  EXPECT_EQ(layout.count, CRect(CPoint(252, 38), CSize(60, 20)));
  // The height is 60 at 96 dpi and scales with it: 60 * 120 / 96 = 75.
  for (auto [dpi, height] : {std::pair{96, 60}, {120, 75}, {144, 90}}) EXPECT_EQ(LibraryFooterHeight(dpi), height) << dpi;
}

TEST(LibraryNames, WhatTheFileSystemCanTake) {
  struct Case {
    const char* typed;
    bool allowed;
    const char* folder;
  };
  // With the twelve characters of the extension this comes to 262, more than the 255 a file name
  // can usually have, though the typed name alone would fit.
  const std::string long250(250, 'x');
  // An extension already typed is kept in its own letter case and not added twice. The slash would
  // make a path of the name; a backslash is an ordinary character.
  for (const Case& c : {Case{"Fixtures", true, "Fixtures.wicklibrary"}, Case{"Fixtures.WICKLIBRARY", true, "Fixtures.WICKLIBRARY"},
                        Case{"", false, nullptr}, Case{".", false, nullptr}, Case{"..", false, nullptr}, Case{"a/b", false, nullptr},
                        Case{long250.c_str(), false, nullptr}, Case{"a\\b", true, "a\\b.wicklibrary"}}) {
    CString folder;
    EXPECT_EQ(LibraryFolderNameAllowed(c.typed, folder), c.allowed) << c.typed;
    // For a refused name the output has no expected value, so it is not compared.
    if (c.folder) EXPECT_EQ(folder, c.folder);
  }
}

std::vector<BYTE> Jpeg(int width, int height) {
  picture_codec::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.argb.assign(static_cast<std::size_t>(width) * height, 0xFF40A060u);
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(picture_codec::EncodeJpeg(picture, 90, bytes));
  return bytes;
}

// Holds the palette's frame, its document and shortcuts to the grid and the tree, which are null
// until Open. The default library and the list file have fixed paths shared by the tests, so both
// are cleared before and after each one.
class LibraryPaletteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    library = CLibraryDoc::GetDefaultLibraryPath().GetString();
    fs::remove_all(library);
    fs::create_directories(library);
    listFile = std::string(CLibraryDoc::GetAppDataFolder().GetString()) + "/Library.txt";
    fs::remove(listFile);
    files.archiveForm = true;
    SetDrawingFiles(&files);
    // The document is a member of the fixture; the framework must not delete it along with the
    // views.
    doc.m_bAutoDelete = FALSE;
  }
  void TearDown() override {
    if (frame) frame->DestroyWindow();
    // Runs what is still queued while the fake files and the library folder are there.
    PlatformPumpUntilIdle();
    SetDrawingFiles(nullptr);
    fs::remove_all(library);
    fs::remove(listFile);
    UiTest::TearDown();
  }
  // An item as the palette stores one: name, picture and drawing.
  void Item(const std::string& folder, int, const std::string& name) {
    fs::create_directories(folder + "/WickLibrary_Items");
    // Starts from an empty library object without loading the folder. Save adds the new item
    // beside those already on disk, so calling this several times for one folder collects items.
    CLibrary stored;
    stored.m_strPath = folder.c_str();
    auto* item = new CLibraryItem;
    item->m_pThumbnail = new Gdiplus::Bitmap(80, 40, Gdiplus::PixelFormat32bppARGB);
    auto* drawing = new CVellaraDoc;
    // The stored drawing gets one layer, so it is not an empty document.
    drawing->m_layers.Add(new CLayer);
    item->m_pDocument = drawing;
    item->m_strName = name.c_str();
    stored.AddItem(item);
    stored.Save();
  }
  void Open() {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CLibraryMainView);
    context.m_pCurrentDoc = &doc;
    frame = new CLibraryFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_LIBRARY_PALETTE, 0, nullptr, &context));
    frame->SetWindowPos(nullptr, 0, 0, 320, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The grid loads through posted messages, so its library can be used only after this.
    PlatformPumpUntilIdle();
    grid = frame->m_pItemGrid;
    ASSERT_NE(grid, nullptr);
    tree = dynamic_cast<CLibraryTreeView*>(doc.m_pTreeWnd);
    ASSERT_NE(tree, nullptr);
  }
  // The tree's nodes as "text:image" below a node, depth first.
  std::vector<std::string> Nodes(HTREEITEM below = TVI_ROOT) const {
    std::vector<std::string> out;
    CTreeCtrl& control = tree->GetTreeCtrl();
    // The root marker is not a real node: its children are reached through GetRootItem, those of
    // other nodes through GetChildItem.
    for (HTREEITEM n = below == TVI_ROOT ? control.GetRootItem() : control.GetChildItem(below); n; n = control.GetNextSiblingItem(n)) {
      int image = -1, selected = -1;
      control.GetItemImage(n, image, selected);
      // The two digits are the normal and the selected image, so "Plans:01" has image 0 and, when
      // selected, image 1.
      out.push_back(std::string(control.GetItemText(n).GetString()) + ":" + std::to_string(image) + std::to_string(selected));
      // Every level adds two spaces to what the level below returned, so a node two levels under
      // the root has four.
      for (const std::string& child : Nodes(n)) out.push_back("  " + child);
    }
    return out;
  }
  HTREEITEM Find(const char* text, HTREEITEM below = TVI_ROOT) const {
    CTreeCtrl& control = tree->GetTreeCtrl();
    for (HTREEITEM n = below == TVI_ROOT ? control.GetRootItem() : control.GetChildItem(below); n; n = control.GetNextSiblingItem(n)) {
      if (control.GetItemText(n) == text) return n;
      // Searches the node's children before its next sibling and returns the first match, so the
      // texts looked up should be unique in the tree.
      if (HTREEITEM inside = Find(text, n)) return inside;
    }
    return nullptr;
  }
  CPoint NodePoint(HTREEITEM node) const {
    CRect r;
    // TRUE asks for the rectangle of the text alone, so the centre lies on the label and not on
    // the empty part of the row.
    tree->GetTreeCtrl().GetItemRect(node, &r, TRUE);
    return r.CenterPoint();
  }

  std::string library, listFile;
  CFakeDrawingFiles files;
  CLibraryDoc doc;
  CLibraryFrame* frame = nullptr;
  CLibraryListView* grid = nullptr;
  CLibraryTreeView* tree = nullptr;
};

TEST_F(LibraryPaletteTest, TheTreeShowsFoldersAndLibraries) {
  Item(library + "/Doors.wicklibrary", 1, "Door");
  Item(library + "/Plans/Walls.wicklibrary", 2, "Wall");
  Item(library + "/Plans/Roofs.wicklibrary", 3, "Roof");
  // Lies outside the default library, so the fixture does not clean it up and the test removes it
  // at its end.
  const std::string listed = std::string(TestConfigFolder()) + "/Listed.wicklibrary";
  fs::create_directories(listed + "/WickLibrary_Items");
  WriteTextFile(listFile, listed + "\n");
  Open();
  std::vector<std::string> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes[0], "Ferrowick Library:00");
  // Sorts the four nodes below the root and leaves the root and the listed folder in place. A
  // space sorts before letters, so the deeper nodes with four spaces come first.
  std::sort(nodes.begin() + 1, nodes.begin() + 5);  // in the order the file system lists them
  EXPECT_EQ(nodes[1], "    Roofs:23");
  EXPECT_EQ(nodes[2], "    Walls:23");
  EXPECT_EQ(nodes[3], "  Doors:23");
  EXPECT_EQ(nodes[4], "  Plans:01");
  EXPECT_EQ(nodes[5], "Listed:23");
  // The root shows every item below the default library; Plans those of the libraries in it.
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 3);
  GestureScript(tree->GetSafeHwnd()).Click(NodePoint(Find("Plans")));
  PlatformPumpUntilIdle();
  ASSERT_NE(grid->LoadedLibrary(), nullptr);
  // Plans is a plain folder, so the grid gathers the items of Walls and Roofs.
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
  fs::remove_all(listed);
}

TEST_F(LibraryPaletteTest, AnItemDraggedOntoALibraryNodeIsCopiedOnce) {
  Item(library + "/Doors.wicklibrary", 1, "Door");
  Item(library + "/Walls.wicklibrary", 2, "Wall");
  Open();
  GestureScript(tree->GetSafeHwnd()).Click(NodePoint(Find("Doors")));
  PlatformPumpUntilIdle();
  ASSERT_EQ(grid->LoadedLibrary()->GetItemCount(), 1);
  const CPoint from = CRect(grid->LoadedLibrary()->GetItem(0)->m_cellRect).CenterPoint();
  // Over the root (a folder): refused; over Walls: copied there.
  GestureScript(grid->GetSafeHwnd())
      .Down(from)
      .Move(from + CPoint(60, 60))
      .In(tree->GetSafeHwnd())
      .Move(NodePoint(Find("Ferrowick Library")))
      .Move(NodePoint(Find("Walls")))
      .Up(NodePoint(Find("Walls")));
  PlatformPumpUntilIdle();
  // Doors still has its item, so the drop made a copy and did not move it.
  EXPECT_EQ(std::distance(fs::directory_iterator(library + "/Doors.wicklibrary/WickLibrary_Items"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(library + "/Walls.wicklibrary/WickLibrary_Items"), fs::directory_iterator()), 2);
  ASSERT_NE(grid->LoadedLibrary(), nullptr);
  // The drop also switched the grid to the library that received the item.
  EXPECT_EQ(grid->LoadedLibrary()->m_strPath, (library + "/Walls.wicklibrary").c_str());
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);

  // Onto the node already shown: into the grid's library, once.
  const CPoint wall = CRect(grid->LoadedLibrary()->GetItem(0)->m_cellRect).CenterPoint();
  GestureScript(grid->GetSafeHwnd())
      .Wait(600)  // not a double click on the same cell
      .Down(wall)
      .Move(wall + CPoint(60, 60))
      .In(tree->GetSafeHwnd())
      .Move(NodePoint(Find("Walls")))
      .Up(NodePoint(Find("Walls")));
  PlatformPumpUntilIdle();
  // Grid and disk must agree on 3. An item added both by the drop and by a reload would show up
  // here as a fourth.
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(library + "/Walls.wicklibrary/WickLibrary_Items"), fs::directory_iterator()), 3);
}

TEST_F(LibraryPaletteTest, DeleteTakesAListedFolderOffTheList) {
  const std::string listed = std::string(TestConfigFolder()) + "/Listed.wicklibrary";
  fs::create_directories(listed + "/WickLibrary_Items");
  WriteTextFile(listFile, listed + "\n");
  Open();
  // The default library is not an entry of the list, so Delete on its node must leave the file
  // alone.
  GestureScript(tree->GetSafeHwnd()).Click(NodePoint(Find("Ferrowick Library"))).Key(VK_DELETE);
  PlatformPumpUntilIdle();
  EXPECT_EQ(ReadTextFile(listFile), listed + "\n");
  GestureScript(tree->GetSafeHwnd()).Click(NodePoint(Find("Listed")));
  PlatformPumpUntilIdle();  // the tree takes keys again once the grid has loaded
  GestureScript(tree->GetSafeHwnd()).Key(VK_DELETE);
  PlatformPumpUntilIdle();
  EXPECT_EQ(ReadTextFile(listFile), "");
  EXPECT_EQ(Find("Listed"), nullptr);
  // Removal affects the list and the tree; the folder stays on disk and is deleted by the test
  // below.
  EXPECT_TRUE(fs::exists(listed));
  ASSERT_NE(grid->LoadedLibrary(), nullptr);
  // With the selected node gone, the grid falls back to the default library.
  EXPECT_EQ(grid->LoadedLibrary()->m_strPath, CLibraryDoc::GetDefaultLibraryPath());
  fs::remove_all(listed);
}

TEST_F(LibraryPaletteTest, TheFrameKeepsItsSizeAndHidesOnClose) {
  Open();
  // Zeroed first, so the minimum sizes read below can come only from the frame's answer.
  MINMAXINFO info{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 320);
  EXPECT_EQ(info.ptMinTrackSize.y, 450);
  // The size is packed in two halves: the low word 0x01A4 is a width of 420, the high word 0x0200
  // a height of 512. It applies to the whole window with its borders.
  frame->SendMessage(UM_PALETTE_RESIZE, 0, 0x020001A4);
  CRect outer;
  frame->GetWindowRect(&outer);
  EXPECT_EQ(outer.Size(), CSize(420, 512));
  // Closing hides the palette and keeps the window alive, so the handle must still be valid
  // afterwards.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
  EXPECT_FALSE(frame->IsWindowVisible());
}

TEST_F(LibraryPaletteTest, TheFooterDrivesTheGrid) {
  std::vector<std::string> names = {"Valve", "Bolt", "Valve cap"};
  // The three calls write to the same library. The root is what the grid shows at first, and it
  // includes these items.
  for (int i = 0; i < 3; ++i) Item(library + "/Parts.wicklibrary", i + 1, names[static_cast<std::size_t>(i)]);
  Open();
  CWnd* footer = grid->m_pFooter;
  ASSERT_NE(footer, nullptr);
  CWnd* search = footer->GetDlgItem(IDC_LIBRARY_SEARCH);
  ASSERT_NE(search, nullptr);
  // The search ignores letter case and matches part of a name: "valve" keeps Valve and Valve cap
  // and drops Bolt.
  GestureScript(search->GetSafeHwnd()).Click(CPoint(5, 5)).Type(u"valve");
  PlatformPumpUntilIdle();
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
  CString count;
  footer->GetDlgItem(IDC_LIBRARY_ITEM_COUNT)->GetWindowText(count);
  EXPECT_EQ(count, "2 Items");
  // Imitates the slider being dragged: the low word is the scroll code, the high word the position
  // 50, and the last parameter names the slider. The footer passes the position to the grid, which
  // doubles its 89 x 43 cell.
  footer->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 50),
                      reinterpret_cast<LPARAM>(footer->GetDlgItem(IDC_LIBRARY_SIZE_SLIDER)->GetSafeHwnd()));
  EXPECT_EQ(grid->m_cellSize, CSize(178, 86));
}

}  // namespace
