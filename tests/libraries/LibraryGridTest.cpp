// The library palette's item grid and the drag and drop of items: what a user does with the
// mouse and keys on the real windows, headless.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryDragDrop.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "libraries/LibraryListView.h"
#include "libraries/PictureCodec.h"
#include "platform/afx/Controls.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win/MessageBox.h"
#include "resources/LibrariesIds.h"
#include "resources/ViewOutputIds.h"
#include "support/FakeDrawingFiles.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Opens the item grid in a frame of its own over libraries written to disk, plays mouse and key
// scripts on it, and checks the layout, the selection and the files. MakeLibrary writes the
// folders, Open builds the windows and loads a path, and Catcher adds a second window for items to
// be dropped on. Loading and drops go through posted messages, so a test pumps until idle before
// it looks at the result. Two plain tests cover the drag data block and the drag cursor without
// any window.
std::vector<BYTE> Jpeg(int width, int height) {
  picture_codec::Picture picture;
  picture.width = width;
  picture.height = height;
  // Widened before multiplying, so the product is not computed in int. The picture is one opaque
  // colour, as just its size matters to the layout.
  picture.argb.assign(static_cast<std::size_t>(width) * height, 0xFF3060A0u);
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(picture_codec::EncodeJpeg(picture, 90, bytes));
  return bytes;
}

std::string Id(int i) {
  char id[40];
  // Padding to twelve digits keeps the identifier at 36 characters, which fits the buffer with its
  // terminator: 1 gives a last group of 000000000001.
  std::snprintf(id, sizeof id, "0a1b2c3d-0000-4000-8000-%012d", i);
  return id;
}

// A window that takes library items dropped on it, as a drawing does.
class CDropCatcher : public CWnd {
 public:
  // Owned by this window from the moment the message arrives; the destructor deletes them.
  std::vector<CLibraryItem*> dropped;
  std::vector<CPoint> points;
  CLibraryDropTarget target;
  ~CDropCatcher() override {
    for (CLibraryItem* item : dropped) delete item;
  }

 protected:
  LRESULT OnDrop(WPARAM wParam, LPARAM lParam) {
    dropped.push_back(reinterpret_cast<CLibraryItem*>(lParam));
    // The point comes packed in two 16-bit halves. The casts to SHORT keep a negative coordinate
    // negative.
    points.emplace_back(static_cast<SHORT>(LOWORD(wParam)), static_cast<SHORT>(HIWORD(wParam)));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDropCatcher, CWnd)
  ON_MESSAGE(UM_DROP_LIBRARY_ITEM, OnDrop)
END_MESSAGE_MAP()

class LibraryGridTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = std::string(TestConfigFolder()) + "/grid-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root);
    files.archiveForm = true;
    // The fake is a member of the fixture, so TearDown takes it out again before the fixture goes
    // away.
    SetDrawingFiles(&files);
    // The document is a member too, and the framework must not delete it when its last view
    // closes.
    doc.m_bAutoDelete = FALSE;
  }
  void TearDown() override {
    // The window goes before the object that wraps it. The frame is destroyed but not deleted
    // here, since a frame window deletes itself once its window is gone.
    if (catcher) catcher->DestroyWindow();
    catcher.reset();
    if (footer) footer->DestroyWindow();
    footer.reset();
    if (frame) frame->DestroyWindow();
    // Lets messages still in the queue run while the fake drawing files are in place and the
    // folders exist.
    PlatformPumpUntilIdle();
    SetDrawingFiles(nullptr);
    fs::remove_all(root);
    UiTest::TearDown();
  }

  // A library of items named by `names`, each with a picture of the size given.
  std::string MakeLibrary(const std::string& name, const std::vector<std::pair<std::string, CSize>>& items) {
    const std::string library = root + "/" + name;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Item 0 is stored under Id(1), item 1 under Id(2) and so on; tests that look at the disk
      // rely on this offset.
      const std::string folder = library + "/WickLibrary_Items/" + Id(static_cast<int>(i) + 1);
      fs::create_directories(folder);
      WriteTextFile(folder + "/WickLibraryItem_Name.txt", items[i].first);
      const std::vector<BYTE> jpeg = Jpeg(items[i].second.cx, items[i].second.cy);
      // Built from iterators because JPEG data contains zero bytes, which would cut a C string
      // short.
      WriteTextFile(folder + "/WickLibraryItem_Thumbnail.jpg", std::string(jpeg.begin(), jpeg.end()));
      WriteTextFile(folder + "/WickLibraryItem_KV60.kv60", "not read in these tests");
    }
    // With no items the loop creates nothing, so this still gives the library its items folder.
    fs::create_directories(library + "/WickLibrary_Items");
    return library;
  }

  // The grid in a frame of its own, `width` x `height` client pixels, showing `path`.
  CLibraryListView* Open(const std::string& path, int width = 400, int height = 900) {
    CCreateContext context;
    // The frame creates the view itself from this context and ties it to the fixture's document.
    context.m_pNewViewClass = RUNTIME_CLASS(CLibraryListView);
    context.m_pCurrentDoc = &doc;
    frame = new CFrameWnd;
    EXPECT_TRUE(frame->Create(nullptr, "Library", WS_OVERLAPPEDWINDOW, CRect(0, 0, width + 40, height + 80), nullptr, nullptr, 0, &context));
    grid = static_cast<CLibraryListView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    frame->ShowWindow(SW_SHOW);
    CRect client, outer;
    grid->GetClientRect(&client);
    frame->GetWindowRect(&outer);
    // Borders and bars take an amount not known beforehand, so the frame is corrected by the
    // difference. If a 440 wide frame left a client width of 420 where 400 is wanted, it becomes
    // 440 + 400 - 420 = 420 wide.
    frame->MoveWindow(outer.left, outer.top, outer.Width() + width - client.Width(), outer.Height() + height - client.Height(), TRUE);
    footer = std::make_unique<CWnd>();
    footer->CreateEx(0, "Static", "", WS_CHILD, CRect(0, 0, 10, 10), frame, 77);
    count = std::make_unique<CStatic>();
    count->Create("", WS_CHILD, CRect(0, 0, 60, 20), footer.get(), IDC_LIBRARY_ITEM_COUNT);
    // Set before the path, because the grid writes the item count into the footer's child when a
    // library has loaded.
    grid->m_pFooter = footer.get();
    // This just asks for the load; LoadedLibrary() stays null until the messages have been pumped.
    grid->SetLibraryPath(path.c_str());
    PlatformPumpUntilIdle();
    return grid;
  }
  CString CountText() const {
    CString text;
    count->GetWindowText(text);
    return text;
  }
  // These helpers need a loaded library and an index within it. The rectangles are in the grid's
  // client pixels, which is why the scripts can click on them directly.
  CRect Cell(int i) const { return CRect(grid->LoadedLibrary()->GetItem(i)->m_cellRect); }
  CRect Image(int i) const { return CRect(grid->LoadedLibrary()->GetItem(i)->m_imageRect); }
  CPoint CellCentre(int i) const { return Cell(i).CenterPoint(); }
  // A window beside the grid that takes dropped items.
  CDropCatcher* Catcher() {
    catcher = std::make_unique<CDropCatcher>();
    // Placed from x = 900 on, well to the right of the frame at its default width, so the two
    // windows do not overlap.
    catcher->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(900, 0, 1200, 300), nullptr, 0);
    // Registration needs an existing window, so it follows CreateEx.
    catcher->target.Register(catcher.get());
    return catcher.get();
  }

  std::string root;
  CFakeDrawingFiles files;
  CLibraryDoc doc;
  // Not owned through a smart pointer, as the frame deletes itself; null until Open is called,
  // which TearDown checks.
  CFrameWnd* frame = nullptr;
  CLibraryListView* grid = nullptr;
  std::unique_ptr<CWnd> footer;
  std::unique_ptr<CStatic> count;
  std::unique_ptr<CDropCatcher> catcher;
};

TEST(LibraryDragData, OnlyTheItemBeingDraggedIsTaken) {
  CLibraryItem item;
  const std::vector<BYTE> block = LibraryDragBlock(&item);
  ASSERT_EQ(block.size(), 64u);
  // The block carries the item's address as decimal text, with zeros filling the rest of the 64
  // bytes.
  const std::string text = std::to_string(reinterpret_cast<std::uintptr_t>(&item));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), text);
  EXPECT_TRUE(std::all_of(block.begin() + static_cast<std::ptrdiff_t>(text.size()), block.end(), [](BYTE b) { return b == 0; }));
  // Not being dragged: nothing, whatever the block says.
  EXPECT_EQ(DraggedItemOfBlock(block.data(), block.size()), nullptr);
  struct Case {
    std::string bytes;
  };
  // In turn: a null address, digits followed by letters, an empty block, a number too long for 64
  // bits, and the true address of an item that is not being dragged, here without a terminator.
  for (const Case& c : {Case{std::string("0\0", 2)}, Case{std::string("12ab\0", 5)}, Case{std::string("", 0)},
                        Case{std::string("99999999999999999999999999\0", 27)}, Case{text}}) {
    EXPECT_EQ(DraggedItemOfBlock(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), nullptr) << c.bytes;
  }
}

TEST(LibraryDragCursor, Layout) {
  struct Case {
    int dw, dh;
    CSize size;
    CRect thumbnail, badge;
    CPoint hot;
  };
  // A picture wider than 144 is scaled down to that width, so 200 x 100 becomes 144 x 72, and the
  // thumbnail takes seven eighths of it, 126 x 63. The badge sits in the lower left corner, its
  // top at 72 - 16 = 56. The small 20 x 8 picture is not enlarged, but the cursor grows to a
  // height of 16 to hold the badge, with the picture centred 4 pixels down.
  for (const Case& c : {Case{288, 72, CSize(144, 36), CRect(9, 2, 135, 33), CRect(0, 20, 16, 36), CPoint(36, 9)},
                        Case{200, 100, CSize(144, 72), CRect(9, 4, 135, 67), CRect(0, 56, 16, 72), CPoint(51, 25)},
                        Case{20, 8, CSize(20, 16), CRect(1, 4, 18, 11), CRect(0, 0, 16, 16), CPoint(10, 8)}}) {
    const LibraryDragCursorLayout layout = LayoutLibraryDragCursor(c.dw, c.dh);
    EXPECT_EQ(layout.size, c.size) << c.dw << " x " << c.dh;
    EXPECT_EQ(layout.thumbnail, c.thumbnail) << c.dw << " x " << c.dh;
    EXPECT_EQ(layout.badge, c.badge) << c.dw << " x " << c.dh;
    EXPECT_EQ(layout.hotSpot, c.hot) << c.dw << " x " << c.dh;
  }
}

TEST_F(LibraryGridTest, CellsFollowTheWidthAndTheSlider) {
  const std::string library = MakeLibrary("Parts.wicklibrary", {{"a", CSize(300, 150)}, {"b", CSize(356, 43)}, {"c", CSize(30, 30)},
                                                                {"d", CSize(30, 30)}, {"e", CSize(30, 30)}});
  Open(library, 400);
  ASSERT_NE(grid->LoadedLibrary(), nullptr);
  EXPECT_EQ(CountText(), "5 Items");
  // Smallest cells: four columns, the first picture fitted by its height.
  EXPECT_EQ(Image(0), CRect(4, 3, 90, 46));
  // The cell is 89 x 43 at slider 0 and grows by 1 + slider / 50, so 50 doubles it to 178 x 86 and
  // 25 gives 133 x 64 with the fraction dropped.
  grid->SendMessage(UM_LIBRARY_FOOTER_CHANGED, 0, 50);
  EXPECT_EQ(grid->m_cellSize, CSize(178, 86));
  EXPECT_EQ(Cell(0).TopLeft(), CPoint(3, 3));
  // Two cells fit. The width left after the margins of 3, 400 - 6 - 356 = 38, becomes the gap, so
  // the second starts at 3 + 178 + 38 = 219.
  EXPECT_EQ(Cell(1).TopLeft(), CPoint(219, 3));
  // A row is the cell height plus 20 for the label: 3 + 86 + 20 = 109.
  EXPECT_EQ(Cell(2).TopLeft(), CPoint(3, 109));
  EXPECT_EQ(Cell(4).TopLeft(), CPoint(3, 215));
  // Five items in two columns make three rows: 3 + 3 * 106 = 321.
  EXPECT_EQ(grid->GetTotalSize().cy, 321);
  // This picture is fitted by its width: 356 x 43 shrinks to 178 x 21, and (86 - 21) / 2 = 32
  // pixels are left above it.
  EXPECT_EQ(Image(1), CRect(219, 3 + 32, 219 + 178, 3 + 32 + 21));
  grid->SendMessage(UM_LIBRARY_FOOTER_CHANGED, 0, 25);
  EXPECT_EQ(grid->m_cellSize, CSize(133, 64));

  struct Case {
    int width, slider, columns, gap;
  };
  // At width 300 three cells take 267, and the remaining 300 - 6 - 267 = 27 is split into two gaps
  // of 13. At slider 100 a cell is 267 wide, so one fits.
  for (const Case& c : {Case{100, 0, 1, 0}, Case{300, 0, 3, 13}, Case{300, 100, 1, 0}}) {
    frame->MoveWindow(0, 0, c.width + 200, 900, TRUE);
    // The grid is sized directly, inside a frame made wide enough for it, so the width is exact.
    // The slider message that follows lays the cells out again.
    grid->MoveWindow(0, 0, c.width, 800, TRUE);
    grid->SendMessage(UM_LIBRARY_FOOTER_CHANGED, 0, c.slider);
    // The last expected column is still in the first row and the next item has wrapped. With five
    // items there is no item 5, hence the guard on the second check.
    EXPECT_EQ(Cell(c.columns - 1).top, 3) << c.width;
    if (c.columns < 5) EXPECT_GT(Cell(c.columns).top, 3) << c.width;
    if (c.columns > 1) EXPECT_EQ(Cell(1).left - Cell(0).right, c.gap) << c.width;
  }
}

TEST_F(LibraryGridTest, PressesSelect) {
  std::vector<std::pair<std::string, CSize>> items;
  for (int i = 0; i < 8; ++i) items.push_back({std::string(1, static_cast<char>('a' + i)), CSize(40, 20)});
  Open(MakeLibrary("Parts.wicklibrary", items), 400);
  const HWND hwnd = grid->GetSafeHwnd();
  // The plain click sets the anchor at 2, and the Shift click selects the whole range from there
  // to 5.
  GestureScript(hwnd).Click(CellCentre(2)).KeyDown(VK_SHIFT).Click(CellCentre(5)).KeyUp(VK_SHIFT);
  PlatformPumpUntilIdle();
  EXPECT_EQ(std::vector<int>(grid->m_selection.GetData(), grid->m_selection.GetData() + grid->m_selection.GetSize()),
            (std::vector<int>{2, 3, 4, 5}));
  // Ctrl adds to the selection instead of replacing it: four items become five.
  GestureScript(hwnd).KeyDown(VK_CONTROL).Click(CellCentre(7)).KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  EXPECT_TRUE(grid->IsSelected(7));
  EXPECT_EQ(grid->m_selection.GetSize(), 5);
  // Eight items in four columns end at y = 3 + 2 * 63 = 129, so this point is on empty ground,
  // where a click clears the selection.
  GestureScript(hwnd).Click(CPoint(395, 600));
  PlatformPumpUntilIdle();
  EXPECT_TRUE(grid->m_selection.IsEmpty());
}

TEST_F(LibraryGridTest, APressWithoutMovingLeavesAFreshCopyAndReadsNoDrawing) {
  Open(MakeLibrary("Parts.wicklibrary", {{"Door", CSize(60, 30)}, {"Window", CSize(60, 30)}}));
  // Kept for comparing addresses; it must not be followed after the click, as the grid has
  // replaced the item by then.
  CLibraryItem* before = grid->LoadedLibrary()->GetItem(0);
  GestureScript(grid->GetSafeHwnd()).Click(CellCentre(0));
  PlatformPumpUntilIdle();
  CLibraryItem* after = grid->LoadedLibrary()->GetItem(0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->m_strName, "Door");
  EXPECT_EQ(after->m_strIdentifier, Id(1).c_str());
  // The drawing is loaded when a drag really needs it. A plain press leaves it unloaded, and the
  // fake has recorded no read.
  EXPECT_EQ(after->m_pDocument, nullptr);
  EXPECT_TRUE(files.reads.empty());
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
}

TEST_F(LibraryGridTest, AnItemDraggedOutReachesTheWindowUnderTheRelease) {
  Open(MakeLibrary("Parts.wicklibrary", {{"Door", CSize(60, 30)}, {"Window", CSize(60, 30)}}));
  CDropCatcher* target = Catcher();
  // A Ctrl press on the second item with the first selected drags the pressed one.
  GestureScript(grid->GetSafeHwnd()).Click(CellCentre(0));
  PlatformPumpUntilIdle();
  // The first move goes far enough to turn the press into a drag. After In, points are in the
  // client pixels of the target window.
  GestureScript(grid->GetSafeHwnd())
      .KeyDown(VK_CONTROL)
      .Down(CellCentre(1))
      .Move(CellCentre(1) + CPoint(40, 40))
      .In(target->GetSafeHwnd())
      .Move(CPoint(50, 60))
      .Up(CPoint(50, 60))
      .KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  ASSERT_EQ(target->dropped.size(), 1u);
  EXPECT_EQ(target->dropped[0]->m_strName, "Window");
  EXPECT_EQ(target->points[0], CPoint(50, 60));
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
  // The target now owns the item it received and the grid shows another object in its place;
  // sharing one would delete it twice.
  EXPECT_NE(grid->LoadedLibrary()->GetItem(1), target->dropped[0]);

  // Released over the grid it came from: refused, nothing posted, the library unchanged.
  GestureScript(grid->GetSafeHwnd()).Down(CellCentre(0)).Move(CellCentre(0) + CPoint(30, 30)).Move(CPoint(300, 500)).Up(CPoint(300, 500));
  PlatformPumpUntilIdle();
  EXPECT_EQ(target->dropped.size(), 1u);
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
}

TEST_F(LibraryGridTest, DropTargetsTakeOnlyTheExactItem) {
  Open(MakeLibrary("Parts.wicklibrary", {{"Door", CSize(60, 30)}}));
  CDropCatcher* target = Catcher();
  COleDataObject data;
  // The last text is the address of a live object that is not the dragged item, so a plain check
  // for a valid number would let it through.
  for (const std::string& text : {std::string("0"), std::string("12ab"), std::to_string(reinterpret_cast<std::uintptr_t>(grid))}) {
    std::vector<BYTE> block(64, 0);
    std::copy(text.begin(), text.end(), block.begin());
    data.PlatformSetData(CF_LIBRARY_ITEM, block);
    // The effect follows from the clipboard format, and even the drop reports success. The
    // contents are judged when the drop is made, and the proof of refusal is that no item reaches
    // the window.
    EXPECT_EQ(target->target.OnDragEnter(target, &data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_TRUE(target->target.OnDrop(target, &data, DROPEFFECT_COPY, CPoint(5, 5)));
  }
  PlatformPumpUntilIdle();
  EXPECT_TRUE(target->dropped.empty());
  // The grid refuses file lists and items over a container.
  data.PlatformClear();
  data.PlatformSetData(CF_HDROP, std::vector<BYTE>(24, 0));
  EXPECT_EQ(grid->DragOver(&data, 0, CPoint(5, 5)), DROPEFFECT_NONE);
  data.PlatformClear();
  // Zeros are enough here, as DragOver decides by the format and by the kind of folder shown.
  data.PlatformSetData(CF_LIBRARY_ITEM, std::vector<BYTE>(64, 0));
  EXPECT_EQ(grid->DragOver(&data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
  // The root holds libraries but is not one itself, so there is no single place to store an item.
  grid->SetLibraryPath(root.c_str());
  PlatformPumpUntilIdle();
  EXPECT_EQ(grid->DragOver(&data, 0, CPoint(5, 5)), DROPEFFECT_NONE);
}

TEST_F(LibraryGridTest, ADroppedSelectionBecomesAnItemOfALibraryOnly) {
  const std::string library = MakeLibrary("Parts.wicklibrary", {{"Door", CSize(60, 30)}});
  Open(library);
  // Builds what a selection dragged out of a drawing brings along: a thumbnail, a drawing with one
  // layer and a name. Each call makes a new item, because posting it gives it away.
  auto item = [] {
    auto* made = new CLibraryItem;
    made->m_pThumbnail = new Gdiplus::Bitmap(120, 60, Gdiplus::PixelFormat32bppARGB);
    auto* drawing = new CVellaraDoc;
    drawing->m_layers.Add(new CLayer);
    made->m_pDocument = drawing;
    made->m_strName = "Stair";
    return made;
  };
  grid->PostMessage(UM_DROP_LIBRARY_ITEM, 0, reinterpret_cast<LPARAM>(item()));
  PlatformPumpUntilIdle();
  ASSERT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
  EXPECT_EQ(grid->LoadedLibrary()->GetItem(1)->m_strName, "Stair");
  // Counts the item folders on disk, to show that the new item was saved as well as displayed.
  EXPECT_EQ(std::distance(fs::directory_iterator(library + "/WickLibrary_Items"), fs::directory_iterator()), 2);
  EXPECT_EQ(CountText(), "2 Items");

  grid->SetLibraryPath(root.c_str());  // the container above it
  PlatformPumpUntilIdle();
  grid->PostMessage(UM_DROP_LIBRARY_ITEM, 0, reinterpret_cast<LPARAM>(item()));
  PlatformPumpUntilIdle();
  // The container shows the items of the library inside it, so the count of 2 comes from there and
  // the dropped item was not added.
  EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(library + "/WickLibrary_Items"), fs::directory_iterator()), 2);
}

TEST_F(LibraryGridTest, RenamingInPlace) {
  const std::string library = MakeLibrary("Parts.wicklibrary", {{"Door", CSize(60, 30)}, {"Window", CSize(60, 30)}});
  Open(library);
  const std::string nameFile = library + "/WickLibrary_Items/" + Id(1) + "/WickLibraryItem_Name.txt";
  const CPoint label = CRect(grid->LoadedLibrary()->GetItem(0)->m_labelRect).CenterPoint();
  // A click on the label opens the editor with the name selected, so typing would replace it. End
  // moves the caret behind the text first, and Return commits.
  GestureScript(grid->GetSafeHwnd()).Click(label).Key(VK_END).Type(u" left").Key(VK_RETURN);
  PlatformPumpUntilIdle();
  EXPECT_EQ(ReadTextFile(nameFile), "Door left");
  // The editor window is kept and hidden, so visibility is what tells whether a rename is going
  // on.
  EXPECT_FALSE(grid->m_editor.IsWindowVisible());
  // Escape keeps the old name.
  GestureScript(grid->GetSafeHwnd()).Click(label).Type(u"Gate").Key(VK_ESCAPE);
  PlatformPumpUntilIdle();
  EXPECT_EQ(ReadTextFile(nameFile), "Door left");
  EXPECT_EQ(grid->LoadedLibrary()->GetItem(0)->m_strName, "Door left");
  // Focus moving away commits.
  GestureScript(grid->GetSafeHwnd()).Click(label).Type(u"Gate").Click(CPoint(395, 600));
  PlatformPumpUntilIdle();
  EXPECT_EQ(ReadTextFile(nameFile), "Gate");
}

TEST_F(LibraryGridTest, DeletingAsksFirstWithNoAsTheDefault) {
  const std::string library = MakeLibrary("Parts.wicklibrary", {{"a", CSize(60, 30)}, {"b", CSize(60, 30)}, {"c", CSize(60, 30)}});
  Open(library);
  GestureScript(grid->GetSafeHwnd()).Click(CellCentre(0)).KeyDown(VK_CONTROL).Click(CellCentre(2)).KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  {
    // The answers are used in order: the first Delete is refused and keeps the three items, the
    // second is confirmed.
    MessageBoxAnswers answers({IDNO, IDYES});
    GestureScript(grid->GetSafeHwnd()).Key(VK_DELETE);
    PlatformPumpUntilIdle();
    EXPECT_EQ(grid->LoadedLibrary()->GetItemCount(), 3);
    GestureScript(grid->GetSafeHwnd()).Key(VK_DELETE);
    PlatformPumpUntilIdle();
  }
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  // The mask picks out the bits for the default button; the second button is No.
  EXPECT_EQ(PlatformMessageBoxes()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
  ASSERT_EQ(grid->LoadedLibrary()->GetItemCount(), 1);
  EXPECT_EQ(grid->LoadedLibrary()->GetItem(0)->m_strName, "b");
  EXPECT_TRUE(grid->m_selection.IsEmpty());
  EXPECT_FALSE(fs::exists(library + "/WickLibrary_Items/" + Id(1)));
  EXPECT_TRUE(fs::exists(library + "/WickLibrary_Items/" + Id(2)));
}

TEST_F(LibraryGridTest, LoadingShowsTheLastFolderAskedForOnce) {
  const std::string first = MakeLibrary("One.wicklibrary", {{"a", CSize(60, 30)}});
  const std::string second = MakeLibrary("Two.wicklibrary", {{"x", CSize(60, 30)}, {"y", CSize(60, 30)}});
  Open(first);
  // Three requests without pumping in between. The old library is let go at once, and after the
  // pump the grid holds the last one asked for.
  grid->SetLibraryPath(second.c_str());
  grid->SetLibraryPath(first.c_str());
  grid->SetLibraryPath(second.c_str());
  EXPECT_EQ(grid->LoadedLibrary(), nullptr);
  PlatformPumpUntilIdle();
  ASSERT_NE(grid->LoadedLibrary(), nullptr);
  EXPECT_EQ(grid->LoadedLibrary()->m_strPath, second.c_str());
  EXPECT_EQ(CountText(), "2 Items");

  // A folder that does not exist gives an empty library with a count of 0, not an error.
  grid->SetLibraryPath((root + "/missing").c_str());
  PlatformPumpUntilIdle();
  EXPECT_EQ(CountText(), "0 Items");
}

TEST_F(LibraryGridTest, DecodedPicturesStayWithinTheBudget) {
  std::vector<std::pair<std::string, CSize>> items;
  for (int i = 0; i < 60; ++i) items.push_back({"item " + std::to_string(i), CSize(200, 100)});
  Open(MakeLibrary("Many.wicklibrary", items), 400, 200);
  // Decoded size at four bytes a pixel: 80000 bytes. The budget of 20 pictures is thus 1600000
  // bytes, far less than the 60 items need.
  const std::size_t picture = 200 * 100 * 4;
  grid->SetThumbnailBudget(picture * 20);
  for (int page = 0; page < 20; ++page) {
    // Paints at once, which decodes the pictures in view, so the measurement below sees their
    // cost. The allowance of 16 stands for four rows of four cells.
    grid->UpdateWindow();
    EXPECT_LE(grid->DecodedThumbnailBytes(), picture * 20 + picture * 16) << page;  // a screenful may pass it
    grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  }
  EXPECT_LE(grid->DecodedThumbnailBytes(), picture * 36);
  // Without this the test would also pass if nothing had been decoded.
  EXPECT_GT(grid->DecodedThumbnailBytes(), 0u);
}

}  // namespace
