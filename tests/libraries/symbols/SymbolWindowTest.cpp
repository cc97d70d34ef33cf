// The symbol library window, its clipboard and the compact chooser on the started program:
// the list and fields driven through their controls, the preview's datum clicks, Copy and
// Paste through the clipboard, and Place into a drawing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "geometry/Mapper.h"
#include "libraries/symbols/SymbolChooser.h"
#include "libraries/symbols/SymbolFrame.h"
#include "libraries/symbols/SymbolLibraryView.h"
#include "libraries/symbols/SymbolScrollView.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/PaintDC.h"
#include "render/DrawContext.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ole/Clipboard.h"
#include "platform/gdi/MetaFileDC.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "resources/AppIds.h"
#include "resources/SymbolLibraryIds.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVText.h"
#include "support/MemoryClipboard.h"
#include "support/SymbolLibraries.h"
#include "view/ShapeListBlock.h"
#include "view/VellaraView.h"

using namespace symbol_libraries;

namespace {

// Each test runs against the started program with an in-memory clipboard in place. OpenLibrary or
// NewLibrary sets `library` and returns its view, and the tests then act through Click, Notify,
// Command, Key and Type. These helpers play a gesture or post a message and pump until idle, so a
// check on the next line sees the finished result. Expected values mostly come from the document,
// the clipboard's format map or the live controls.
class SymbolWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetWindowAtStartUp(2);  // nothing opens at start-up
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a program
    // that did not start.
    ASSERT_TRUE(Start({}));
  }
  void TearDown() override {
    // Released by hand because a member would otherwise last until the fixture is destroyed, which
    // is after AppTest::TearDown.
    clipboard.reset();
    AppTest::TearDown();
  }

  CMDIFrameWnd* Main() const { return static_cast<CMDIFrameWnd*>(app->m_pMainWnd); }

  // Opens the library saved from `source` in its window.
  CSymbolLibraryView* OpenLibrary(CSymbolLibraryDoc& source, const char* name = "lib.dsy") {
    // The library goes through a file, so the opened document holds its own symbols. Pointers that
    // Add returned for `source` do not point into `library`.
    WriteFile(Path(name), Stored(source));
    library = static_cast<CSymbolLibraryDoc*>(app->m_pSymbolLibraryTemplate->OpenDocumentFile(Path(name).c_str()));
    PlatformPumpUntilIdle();
    return ActiveView();
  }
  CSymbolLibraryView* NewLibrary() {
    // A null path makes the template create a new untitled document instead of reading one.
    library = static_cast<CSymbolLibraryDoc*>(app->m_pSymbolLibraryTemplate->OpenDocumentFile(nullptr));
    PlatformPumpUntilIdle();
    return ActiveView();
  }
  // Null when no child window is active or when the active one shows another kind of view. The
  // chooser test uses the null to see that the library window has closed.
  CSymbolLibraryView* ActiveView() const {
    CMDIChildWnd* child = Main()->MDIGetActive();
    return child ? dynamic_cast<CSymbolLibraryView*>(child->GetActiveView()) : nullptr;
  }

  // The user's path: a click on a control, a notification from it, a command.
  void Click(CWnd* form, int id) {
    CWnd* control = form->GetDlgItem(id);
    // A fatal assertion leaves only this helper. The test goes on, and its later checks fail too.
    ASSERT_NE(control, nullptr) << id;
    CRect r;
    control->GetClientRect(&r);
    GestureScript(control->m_hWnd).Click(r.CenterPoint());
    PlatformPumpUntilIdle();
  }
  void Notify(CWnd* form, int id, UINT code) {
    // Packed as a control sends it: the id in the low word, the code in the high word and the
    // control's handle in lParam. The control must exist, as its handle is read without a check.
    form->PostMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(form->GetDlgItem(id)->m_hWnd));
    PlatformPumpUntilIdle();
  }
  void Command(UINT id) {
    // The high word and lParam stay zero, as for a menu choice. The main window gets the command,
    // so it has to reach the active window from there.
    Main()->PostMessage(WM_COMMAND, id);
    PlatformPumpUntilIdle();
  }
  void Key(CWnd* to, UINT vk) {
    GestureScript(to->m_hWnd).Key(vk);
    PlatformPumpUntilIdle();
  }
  void Type(CWnd* form, int id, const char* text) {
    CWnd* edit = form->GetDlgItem(id);
    // The edit gets the focus and its whole text is selected (0 to -1), so the typed characters
    // replace the old text instead of joining it.
    edit->SetFocus();
    ::SendMessage(edit->m_hWnd, EM_SETSEL, 0, -1);
    // Each char is widened to one UTF-16 unit on its own, which is right for ASCII text only.
    GestureScript(edit->m_hWnd).Type(std::u16string(text, text + std::strlen(text)));
    PlatformPumpUntilIdle();
  }
  // Gives the names in the order the list box shows them, which can differ from the order of the
  // symbols in the document.
  std::vector<CString> Names(CSymbolLibraryView* v) const {
    std::vector<CString> names;
    for (int i = 0; i < v->m_symbolList.GetCount(); ++i) {
      CString s;
      v->m_symbolList.GetText(i, s);
      names.push_back(s);
    }
    return names;
  }
  CString Selected(CSymbolLibraryView* v) const {
    CString s;
    // The index is negative when nothing is selected, and the result is then an empty string.
    if (v->m_symbolList.GetCurSel() >= 0) v->m_symbolList.GetText(v->m_symbolList.GetCurSel(), s);
    return s;
  }
  static CString Text(CWnd* w) {
    CString s;
    w->GetWindowText(s);
    return s;
  }
  bool Enabled(CWnd* form, int id) const { return form->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

  // Made with the fixture object, so it exists before SetUp starts the program.
  std::unique_ptr<MemoryClipboard> clipboard = std::make_unique<MemoryClipboard>();
  // Not owned here. It is valid only while the document stays open, and null until a test or one
  // of the open helpers sets it.
  CSymbolLibraryDoc* library = nullptr;
};

TEST_F(SymbolWindowTest, EmptyLibraryShowsNothingEnabledUntilANameIsTyped) {
  CSymbolLibraryView* v = NewLibrary();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(library->GetTitle().Left(9), "Untitled-");
  EXPECT_FALSE(library->IsModified());
  EXPECT_EQ(v->m_symbolList.GetCount(), 0);
  for (int id : {IDC_SYMBOL_LIST, IDC_SYMBOL_DATUM, IDC_SYMBOL_FIND, IDC_SYMBOL_RENAME, IDC_SYMBOL_UNSCALED,
                 IDC_SYMBOL_CENTER, IDC_SYMBOL_NAME, IDC_SYMBOL_FIELD5})
    EXPECT_FALSE(Enabled(v, id)) << id;
  EXPECT_EQ(Text(&v->m_scaleLabel), "");
  // The frame: no menu of its own, never smaller than its form and preview need.
  auto* frame = static_cast<CSymbolFrame*>(v->GetParentFrame());
  EXPECT_EQ(frame->m_hMenuShared, nullptr);
  // Zeroed first, so the minimum size checked below can only come from the frame's own handler.
  MINMAXINFO info{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // 272 x 357 is the client area needed. The minimum track size counts the whole window, so
  // borders and caption are added before the comparison.
  CRect want(0, 0, 272, 357);
  ::AdjustWindowRectEx(&want, frame->GetStyle(), TRUE, frame->GetExStyle());
  EXPECT_EQ(info.ptMinTrackSize.x, want.Width());
  EXPECT_EQ(info.ptMinTrackSize.y, want.Height());

  // The name field is disabled in an empty library, as checked above, so the test enables it by
  // hand in order to type.
  v->m_name.EnableWindow(TRUE);
  Type(v, IDC_SYMBOL_NAME, "Do");
  EXPECT_TRUE(Enabled(v, IDC_SYMBOL_FIND));
  EXPECT_TRUE(Enabled(v, IDC_SYMBOL_RENAME));
  Click(v, IDC_SYMBOL_RENAME);  // nothing selected: nothing renamed
  EXPECT_EQ(v->m_symbolList.GetCount(), 0);
  EXPECT_FALSE(library->IsModified());
}

TEST_F(SymbolWindowTest, ListSortsSelectsTheCurrentSymbolAndMovesWithTheKeys) {
  CSymbolLibraryDoc source;
  Add(source, Box(0, 0, 10, 10, "Sink"));
  // 28 and 13 are the resolution and scale index of the entry, which the scale label shows as
  // "Metric 1 : 50".
  CSymLibEntry* window = Add(source, Box(0, 0, 10, 10, "Window"), 28, 13);
  // A scale index of -1 stands for a custom scale and gives the label "English (custom)".
  Add(source, Box(0, 0, 10, 10, "Bath"), 72, -1);
  Add(source, Box(0, 0, 10, 10, "Door"));
  (void)window;
  WriteFile(Path("lib.dsy"), Stored(source));
  // A window opened on a library whose current symbol was added before later names.
  library = static_cast<CSymbolLibraryDoc*>(app->m_pSymbolLibraryTemplate->CreateNewDocument());
  ASSERT_TRUE(library->OnOpenDocument(Path("lib.dsy").c_str()));
  // Index 1 counts in stored order: Sink, Window, Bath, Door. In the sorted list, index 1 is Door,
  // so a view that mixed up the two orders would select the wrong name.
  library->m_pCurrentSymbol = library->GetSymbol(1);
  CFrameWnd* frame = app->m_pSymbolLibraryTemplate->CreateNewFrame(library, nullptr);
  app->m_pSymbolLibraryTemplate->InitialUpdateFrame(frame, library, TRUE);
  PlatformPumpUntilIdle();
  CSymbolLibraryView* v = ActiveView();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Names(v), (std::vector<CString>{"Bath", "Door", "Sink", "Window"}));
  EXPECT_EQ(Selected(v), "Window");
  EXPECT_EQ(Text(&v->m_scaleLabel), "Metric 1 : 50");
  EXPECT_EQ(Text(&v->m_name), "Window");

  Key(&v->m_symbolList, VK_DOWN);
  EXPECT_EQ(Selected(v), "Bath") << "Down on the last wraps to the first";
  EXPECT_EQ(Text(&v->m_scaleLabel), "English (custom)");
  // The key goes to the name field, not the list, so the form has to handle the arrows whichever
  // control has the focus.
  Key(&v->m_name, VK_UP);
  EXPECT_EQ(Selected(v), "Window") << "Up on the first wraps to the last, from any control";
  Key(&v->m_name, VK_UP);
  EXPECT_EQ(Selected(v), "Sink");
  EXPECT_EQ(Text(&v->m_scaleLabel), "English 1 : 1");

  // Part of a name is enough and case does not matter: "do" finds "Door".
  Type(v, IDC_SYMBOL_NAME, "do");
  Click(v, IDC_SYMBOL_FIND);
  EXPECT_EQ(Selected(v), "Door");
  Type(v, IDC_SYMBOL_NAME, "zz");
  Click(v, IDC_SYMBOL_FIND);
  EXPECT_EQ(Selected(v), "Door") << "no match keeps the selection";

  // A rename that sorts elsewhere moves the symbol, which stays selected.
  Type(v, IDC_SYMBOL_NAME, "Arch");
  // Door, second in the list, becomes Arch and moves to the front. The name lives in info field 0
  // of the shape, so the list and the shape are both checked.
  Click(v, IDC_SYMBOL_RENAME);
  EXPECT_EQ(Names(v), (std::vector<CString>{"Arch", "Bath", "Sink", "Window"}));
  EXPECT_EQ(Selected(v), "Arch");
  EXPECT_TRUE(library->IsModified());
  EXPECT_EQ(library->m_pCurrentSymbol->m_pShape->GetInfoField(0), "Arch");
}

TEST_F(SymbolWindowTest, PreviewPlacesTheSymbolAndSetsItsDatum) {
  CSymbolLibraryDoc source;
  // Placed well away from the origin, so a top left of (5, 5) below shows that the preview moved
  // the shape.
  Add(source, Box(100, 200, 40, 20, "Door"));
  Add(source, Box(0, 0, 10, 10, "Sink"));
  CSymbolLibraryView* v = OpenLibrary(source);
  ASSERT_NE(v, nullptr);
  CSymbolScrollView* preview = v->GetPreview();
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(Selected(v), "Door");
  CKVShape* door = library->m_pCurrentSymbol->m_pShape;
  LongRect extent = door->CalcExtent();
  // The extent is widened by the pen before it is mapped to pixels, as the outline reaches beyond
  // the geometry.
  door->InflateByPenWidth(extent);
  const CRect pixels = CMapper().ToDeviceRect(extent);
  EXPECT_EQ(pixels.TopLeft(), CPoint(5, 5));
  // The 10 extra pixels are the margin of 5 on both sides.
  EXPECT_EQ(preview->GetTotalSize(), CSize(pixels.Width() + 10, pixels.Height() + 10));
  EXPECT_FALSE(library->IsModified()) << "showing moves the shape without a change";

  // Resizing keeps the preview 225 below the top and 5 inside the other edges.
  CFrameWnd* frame = v->GetParentFrame();
  frame->SetWindowPos(nullptr, 0, 0, 500, 600, SWP_NOMOVE | SWP_NOZORDER);
  PlatformPumpUntilIdle();
  CRect client, at;
  v->GetClientRect(&client);
  preview->GetWindowRect(&at);
  // GetWindowRect gives screen coordinates, which have to be brought into the form's client area
  // before comparing.
  v->ScreenToClient(&at);
  EXPECT_EQ(at, CRect(5, 225, client.right - 5, client.bottom - 5));

  Click(v, IDC_SYMBOL_DATUM);
  EXPECT_FALSE(v->IsNormalMode());
  EXPECT_EQ(Text(&v->m_datumButton), "Done");
  EXPECT_TRUE(Enabled(v, IDC_SYMBOL_CENTER));
  // Near a corner: the datum snaps to it. Inside: a free datum. Outside: nothing.
  const CPoint corner = CMapper().ToDevicePoint(LongPoint(door->GetExtent().right, door->GetExtent().bottom));
  // Two pixels short of the corner both ways. The datum must land on the exact corner, not on the
  // clicked point.
  GestureScript(preview->m_hWnd).Click(corner - CSize(2, 2)).Wait(600);
  PlatformPumpUntilIdle();
  EXPECT_EQ(door->GetDatum(), LongPoint(door->GetExtent().right, door->GetExtent().bottom));
  // Shape points run clockwise from the top left as 0, so the bottom right corner is 2.
  EXPECT_EQ(door->GetDatumIndex(), 2);
  EXPECT_TRUE(library->IsModified());
  // Inside the symbol, which starts at (5, 5), and away from its corners, so the clicked point
  // itself becomes the datum.
  GestureScript(preview->m_hWnd).Click(CPoint(20, 12));
  PlatformPumpUntilIdle();
  EXPECT_EQ(door->GetDatum(), CMapper().FromDevicePoint(CPoint(20, 12)));
  // Twenty pixels right of the symbol, so the datum of the previous click must remain.
  GestureScript(preview->m_hWnd).Click(CPoint(pixels.right + 20, 12));
  PlatformPumpUntilIdle();
  EXPECT_EQ(door->GetDatum(), CMapper().FromDevicePoint(CPoint(20, 12)));
  EXPECT_EQ(CurrentCursorId(), static_cast<UINT>(IDC_SYMBOL_DATUM_CURSOR));

  // Another symbol leaves datum mode.
  Key(&v->m_symbolList, VK_DOWN);
  EXPECT_TRUE(v->IsNormalMode());
  EXPECT_EQ(Text(&v->m_datumButton), "Datum");
  EXPECT_FALSE(Enabled(v, IDC_SYMBOL_CENTER));
}

TEST_F(SymbolWindowTest, CopyWritesTheBlockWithTheItemsTheSymbolUses) {
  CSymbolLibraryDoc source;
  // Eight gradients are stored but only the last is used. A block that carried the whole table, or
  // renumbered its items from zero, would fail the checks below.
  for (int i = 0; i < 8; ++i) AddGradient(source, Gradient(RGB(i, 0, 0), RGB(0, 0, 255)));
  CKVRectangle* plain = Box(0, 0, 10, 10, "Plain");
  CKVRectangle* filled = Box(0, 0, 10, 10, "Shaded");
  FillWithItem(filled, 7);
  Add(source, plain);
  Add(source, filled);
  CSymbolLibraryView* v = OpenLibrary(source);
  ASSERT_NE(v, nullptr);
  const UINT format = CVellaraView::GetShapeListFormat();
  for (const char* name : {"Plain", "Shaded"}) {
    SCOPED_TRACE(name);
    Type(v, IDC_SYMBOL_NAME, name);
    Click(v, IDC_SYMBOL_FIND);
    Command(ID_EDIT_COPY);
    ASSERT_TRUE(clipboard->formats.count(format));
    ASSERT_TRUE(clipboard->formats.count(CF_DIB)) << "the picture";
    const std::vector<BYTE>& block = clipboard->formats[format];
    std::int32_t items = -1, index = -1;
    // The item count is at offset 16, behind two 32-bit values and a point. The item indexes
    // follow from offset 20.
    std::memcpy(&items, &block[16], 4);
    if (std::string(name) == "Plain") {
      EXPECT_EQ(items, 0);
    } else {
      EXPECT_EQ(items, 1);
      std::memcpy(&index, &block[20], 4);
      EXPECT_EQ(index, 7);
    }
  }
  // Cut takes it out, the one before is selected.
  Command(ID_EDIT_CUT);
  EXPECT_EQ(Names(v), std::vector<CString>{"Plain"});
  EXPECT_EQ(Selected(v), "Plain");
  EXPECT_TRUE(library->IsModified());
}

TEST_F(SymbolWindowTest, PasteMakesSymbolsFromBlocksSharingGradients) {
  CSymbolLibraryDoc source;
  const int item = AddGradient(source, Gradient(RGB(9, 9, 9), RGB(0, 0, 255)));
  CKVRectangle* door = Box(0, 0, 20, 10, "Door");
  FillWithItem(door, item);
  // The point (3, 4) is no corner of the 20 x 10 box, so the datum is a free one and must still be
  // free after pasting.
  door->SetDatum(LongPoint(Fixed(3), Fixed(4)));
  Add(source, door, 28, 13);
  HGLOBAL block = MakeSymbolBlock(&source, *source.GetSymbol(0), true);
  const SIZE_T size = ::GlobalSize(block);
  const auto* p = static_cast<const BYTE*>(::GlobalLock(block));
  // Copied into a vector so that the global memory can be freed at once and the bytes reused, and
  // altered, further down.
  const std::vector<BYTE> doorBlock(p, p + size);
  ::GlobalUnlock(block);
  ::GlobalFree(block);
  const UINT format = CVellaraView::GetShapeListFormat();

  CSymbolLibraryDoc three;
  for (const char* n : {"A", "B", "C"}) Add(three, Box(0, 0, 5, 5, n));
  CSymbolLibraryView* v = OpenLibrary(three);
  ASSERT_NE(v, nullptr);
  clipboard->formats[format] = doorBlock;
  Command(ID_EDIT_PASTE);
  // Pasting twice gives two symbols with the same name, at indexes 3 and 4 behind A, B and C.
  // Names need not be unique.
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(library->GetSymbolCount(), 5);
  CSymLibEntry* pasted = library->GetSymbol(3);
  EXPECT_EQ(pasted->m_pShape->GetInfoField(0), "Door");
  EXPECT_EQ(pasted->m_nResolution, 28);
  EXPECT_EQ(pasted->m_nScaleIndex, 13);
  EXPECT_EQ(pasted->m_pShape->GetDatumIndex(), CKVShape::datumFree);
  EXPECT_EQ(library->GetPackedItemCount(), 1) << "one gradient shared by both";
  EXPECT_EQ(library->GetSymbol(4)->m_pShape->GetFillModel().value, library->GetSymbol(3)->m_pShape->GetFillModel().value);
  EXPECT_EQ(Selected(v), "Door");
  EXPECT_TRUE(library->IsModified());

  // Three unnamed shapes: one group named by the new count, members reversed.
  CVellaraDoc drawing;
  // The document is on the stack. Without this, removing its last view would make it close and
  // delete itself.
  drawing.m_bAutoDelete = FALSE;
  ASSERT_TRUE(drawing.OnNewDocument());
  auto* view = new CVellaraView;
  drawing.AddView(view);
  std::vector<CKVShape*> shapes = {Box(0, 0, 5, 5), Line(0, 0, 9, 9), Box(10, 10, 5, 5)};
  for (CKVShape* s : shapes) {
    drawing.AddShape(s, nullptr);
    view->GetSelection().AddTail(s);
  }
  HGLOBAL three_block = view->MakeShapeListData(false);
  // The selection points at shapes held by the drawing, so it is emptied and the view removed
  // before DeleteContents runs.
  view->GetSelection().RemoveAll();
  drawing.RemoveView(view);
  delete view;
  p = static_cast<const BYTE*>(::GlobalLock(three_block));
  clipboard->formats[format] = std::vector<BYTE>(p, p + ::GlobalSize(three_block));
  ::GlobalUnlock(three_block);
  ::GlobalFree(three_block);
  drawing.DeleteContents();
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(library->GetSymbolCount(), 6);
  auto* group = dynamic_cast<CKVGroupShape*>(library->GetSymbol(5)->m_pShape);
  ASSERT_NE(group, nullptr);
  // The library holds six symbols once the group is in, hence 0006.
  EXPECT_EQ(group->GetInfoField(0), "NewSymbol-0006");
  // Four for three pasted shapes, as the count includes the group itself.
  EXPECT_EQ(group->CountShapes(), 4);

  // Refused blocks: an item index out of range adds nothing and says why.
  for (std::int32_t bad : {2048, -1}) {
    std::vector<BYTE> b(doorBlock);
    // Overwrites the first item index, at offset 20, with one value too high and one below zero.
    std::memcpy(&b[20], &bad, 4);
    clipboard->formats[format] = b;
    MessageBoxAnswers ok({IDOK});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(library->GetSymbolCount(), 6) << bad;
    // The prepared answer is used up only if a message box was really shown.
    EXPECT_EQ(ok.Remaining(), 0) << bad;
  }
}

TEST_F(SymbolWindowTest, PasteTakesTextAndBitmaps) {
  CSymbolLibraryView* v = NewLibrary();
  ASSERT_NE(v, nullptr);
  const char text[] = "a\tb\r\nc";
  // `sizeof` takes in the closing zero that CF_TEXT needs, so 7 bytes go in for 6 characters. The
  // tab becomes a space and CR LF becomes a single LF, leaving 5.
  clipboard->formats[CF_TEXT] = std::vector<BYTE>(text, text + sizeof text);
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(library->GetSymbolCount(), 1);
  auto* shape = dynamic_cast<CKVText*>(library->GetSymbol(0)->m_pShape);
  ASSERT_NE(shape, nullptr);
  const CStyledText& styled = shape->GetStyledText();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(styled.GetBytes()), static_cast<std::size_t>(styled.GetLength())),
            "a b\nc");
  // The box is the measured text and 3 units each side (the preview moved it since).
  RECT measured{};
  {
    CClientDC dc(v);
    CMapper mapper;
    CDrawContext context(&dc, &mapper, library, library);
    // The expected size is measured with the same text in a device context of the view, so it
    // follows the fonts at hand instead of fixed numbers.
    context.CalcTextBounds(styled, TextParams(), measured, true, 0);
  }
  // Points 0 and 2 are opposite corners. Only their differences are compared, since the position
  // has changed.
  const LongPoint tl = shape->GetShapePoint(0), br = shape->GetShapePoint(2);
  EXPECT_EQ(br.x - tl.x, Fixed(measured.right - measured.left + 6));
  EXPECT_EQ(br.y - tl.y, Fixed(measured.bottom - measured.top + 6));
  EXPECT_EQ(shape->GetShapePoint(1), LongPoint(br.x, tl.y));
  EXPECT_EQ(Text(&v->m_scaleLabel), "English 1 : 1");
  EXPECT_EQ(shape->GetInfoField(0), "NewSymbol-0001");

  // Bitmaps: a plain 24-bit one, an 8-bit one whose colour count is implied, a 124-byte header
  // with its masks inside.
  struct Dib {
    const char* name;
    // The size tells the header kinds apart: 40 is the plain BITMAPINFOHEADER, 124 the V5 header,
    // which has its colour masks at offsets 40 to 51, inside the header.
    DWORD headerSize;
    WORD bits;
    DWORD compression;
  } dibs[] = {{"24-bit", 40, 24, BI_RGB}, {"8-bit", 40, 8, BI_RGB}, {"V5 masks", 124, 32, BI_BITFIELDS}};
  for (const Dib& d : dibs) {
    SCOPED_TRACE(d.name);
    clipboard->formats.clear();
    const int w = 100, h = 50;
    std::vector<BYTE> bytes(d.headerSize, 0);
    auto put = [&](std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    put(0, d.headerSize);
    put(4, w);
    put(8, h);
    // One plane, then the bit count. Both are 16-bit fields whose low byte comes first, and the
    // high bytes stay zero.
    bytes[12] = 1;
    bytes[14] = static_cast<BYTE>(d.bits);
    put(16, d.compression);
    if (d.headerSize == 124) {
      put(40, 0x00FF0000);
      put(44, 0x0000FF00);
      put(48, 0x000000FF);
    }
    // The colour count in the header stays zero, which for 8 bits means 256 entries. They take
    // 1024 bytes, so the pixels start at 40 + 1024 = 1064.
    if (d.bits == 8) {
      for (int i = 0; i < 256; ++i) {
        const BYTE quad[4] = {static_cast<BYTE>(i), 0, 0, 0};
        bytes.insert(bytes.end(), quad, quad + 4);
      }
    }
    // Rows are padded to whole 32-bit units. For 24 bits, (2400 + 31) / 32 = 75 units, which is
    // 300 bytes.
    const std::size_t stride = ((w * d.bits + 31) / 32) * 4;
    std::vector<BYTE> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      // The pixel is an index here, and palette entry 200 has blue 200. In the other two formats
      // blue is the first byte of each pixel.
      if (d.bits == 8) row[x] = 200;
      if (d.bits == 24) row[3 * x] = 200;
      if (d.bits == 32) row[4 * x] = 200;
    }
    // All rows are alike, so the result does not depend on whether the image is stored bottom up.
    for (int y = 0; y < h; ++y) bytes.insert(bytes.end(), row.begin(), row.end());
    clipboard->formats[CF_DIB] = bytes;
    Command(ID_EDIT_PASTE);
    auto* bitmap = dynamic_cast<CKVBitmap*>(library->m_pCurrentSymbol->m_pShape);
    ASSERT_NE(bitmap, nullptr);
    const LongRect& e = bitmap->GetExtent();
    EXPECT_EQ(e.right - e.left, Fixed(100));
    EXPECT_EQ(e.bottom - e.top, Fixed(50));
    // The blue channel of every pixel: the bits were found where they are.
    BITMAP info{};
    ::GetObject(bitmap->GetImage(), sizeof info, &info);
    // Bits can be read directly only when the image is a DIB section. For other bitmaps this
    // pointer is null.
    ASSERT_NE(info.bmBits, nullptr);
    // Reading the 8-bit pixels from offset 40 would start in the palette, whose first byte is 0,
    // not 200.
    EXPECT_EQ(static_cast<const BYTE*>(info.bmBits)[0], 200);
  }
}

TEST_F(SymbolWindowTest, ChooserPlacesIntoTheActiveDrawing) {
  CSymbolLibraryDoc source;
  Add(source, Box(0, 0, 20, 10, "Door"));
  CSymbolLibraryView* v = OpenLibrary(source);
  ASSERT_NE(v, nullptr);
  CSymbolLibraryDoc* doc = library;
  Notify(v, IDC_SYMBOL_SHOW_CHOOSER, STN_CLICKED);
  // The chooser's frame is no MDI child, so no library view is active any more although the
  // document is still open.
  EXPECT_EQ(ActiveView(), nullptr) << "the window is gone";
  CSymbolToolView* chooser = nullptr;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (auto* c = dynamic_cast<CSymbolToolView*>(doc->GetNextView(pos))) chooser = c;
  ASSERT_NE(chooser, nullptr);
  CFrameWnd* frame = chooser->GetParentFrame();
  EXPECT_EQ(frame->GetOwner(), app->m_pMainWnd);
  HMENU system = ::GetSystemMenu(frame->m_hWnd, FALSE);
  for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
    EXPECT_EQ(::GetMenuState(system, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << command;
  EXPECT_EQ(Text(frame), doc->GetTitle());
  EXPECT_EQ(Text(&chooser->m_scaleLabel), "English 1 : 1");

  // No drawing: Place does nothing. With one, the drawing pastes the symbol at each click.
  Click(chooser, IDC_SYMBOL_PLACE);
  Command(ID_FILE_NEW_DRAWING);
  auto* drawingFrame = Main()->MDIGetActive();
  auto* drawingView = dynamic_cast<CVellaraView*>(drawingFrame->GetActiveView());
  ASSERT_NE(drawingView, nullptr);
  Click(chooser, IDC_SYMBOL_PLACE);
  EXPECT_EQ(drawingView->paletteTool, 41170);
  // The block of the symbol without its links, the box unticked.
  {
    HGLOBAL expected = MakeSymbolBlock(doc, *doc->GetSymbol(0), false);
    ASSERT_NE(drawingView->repeatedPasteData, nullptr);
    const SIZE_T n = ::GlobalSize(expected);
    // Fatal on purpose: memcmp below reads `n` bytes from both blocks.
    ASSERT_EQ(::GlobalSize(drawingView->repeatedPasteData), n);
    EXPECT_EQ(std::memcmp(::GlobalLock(drawingView->repeatedPasteData), ::GlobalLock(expected), n), 0);
    ::GlobalUnlock(drawingView->repeatedPasteData);
    ::GlobalUnlock(expected);
    ::GlobalFree(expected);
    EXPECT_EQ(drawingView->repeatedPasteUnscaled, 0);
  }
  CRect client;
  drawingView->GetClientRect(&client);
  // Place was pressed once, and both clicks must still paste.
  GestureScript(drawingView->m_hWnd).Click(client.CenterPoint()).Click(client.CenterPoint() + CSize(40, 40));
  PlatformPumpUntilIdle();
  auto* drawing = static_cast<CVellaraDoc*>(drawingView->GetDocument());
  CLayer* layer = drawing->GetActiveLayer();
  ASSERT_EQ(layer->m_shapes.GetSize(), 2);
  const auto width = [](CKVShape* shape) { return (shape->GetExtent().right - shape->GetExtent().left).ToDouble(); };
  // New shapes go to the front of the layer, so index 0 is the latest paste here and in the loop
  // below.
  const double atOwnScale = width(layer->m_shapes[0]);

  // A layer at another scale scales the symbol by the ratio of the scales; Unscaled keeps its
  // size in drawing units (as the drawing's own Paste Unscaled does).
  LongRatio before, after;
  drawing->GetActiveLayerScale(before);
  // Switches between two indexes, so the scale index changes whatever the layer started with.
  layer->m_nScaleIndex = layer->m_nScaleIndex == 5 ? 6 : 5;
  drawing->GetActiveLayerScale(after);
  // The new scale divided by the old one, cross-multiplied in doubles so that no integer division
  // cuts it off.
  const double ratio = (static_cast<double>(after.numerator) * before.denominator) /
                       (static_cast<double>(after.denominator) * before.numerator);
  // With a ratio of 1 the scaled and unscaled cases could not be told apart.
  ASSERT_NE(ratio, 1.0);
  for (const bool unscaled : {true, false}) {
    chooser->m_unscaled.SetCheck(unscaled ? BST_CHECKED : BST_UNCHECKED);
    // Place is pressed again for each case, so that the state of the box is taken over into the
    // drawing.
    Click(chooser, IDC_SYMBOL_PLACE);
    EXPECT_EQ(drawingView->repeatedPasteUnscaled, unscaled ? 1 : 0);
    GestureScript(drawingView->m_hWnd).Click(client.CenterPoint() - CSize(60, 60));
    PlatformPumpUntilIdle();
    // Unscaled keeps the box's own width of 20. The tolerance allows for fixed-point rounding.
    EXPECT_NEAR(width(layer->m_shapes[0]), unscaled ? 20.0 : atOwnScale * ratio, 0.02) << unscaled;
  }
  EXPECT_EQ(layer->m_shapes.GetSize(), 4);

  // Back to the window on the same library.
  Notify(chooser, IDC_SYMBOL_SHOW_LIBRARY, STN_CLICKED);
  bool windowAgain = false;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (dynamic_cast<CSymbolLibraryView*>(doc->GetNextView(pos))) windowAgain = true;
  EXPECT_TRUE(windowAgain);
  POSITION pos = app->m_pSymbolLibraryTemplate->GetFirstDocPosition();
  ASSERT_NE(pos, nullptr);
  // Comparing pointers shows that the document was kept open all along, not closed and read again.
  EXPECT_EQ(app->m_pSymbolLibraryTemplate->GetNextDoc(pos), doc) << "the same library stays open";
}

TEST_F(SymbolWindowTest, PasteKeepsNothingOfADimensionTextAndTakesPictures) {
  CSymbolLibraryView* v = NewLibrary();
  ASSERT_NE(v, nullptr);
  // A block of a lone dimension text.
  CKVDimStr label(true, nullptr);
  const std::vector<BYTE> block = StoreBytes([&](CArchive& ar) {
    // Built by hand in the block's order: two 32-bit values, a point, no items, then one shape.
    ar << std::int32_t{72} << std::int32_t{4} << LongPoint() << std::int32_t{0} << std::int32_t{1};
    ar.WriteObject(&label);
    ar.WriteCount(0);
  });
  clipboard->formats[CVellaraView::GetShapeListFormat()] = block;
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(library->GetSymbolCount(), 0);
  EXPECT_FALSE(library->IsModified());

  // A picture 1 x 0.5 inches at 96 pixels an inch; a picture of no area pastes nothing.
  for (const CRect frame : {CRect(0, 0, 2540, 1270), CRect(0, 0, 0, 1270)}) {
    clipboard->formats.clear();
    CClientDC screen(nullptr);
    CMetaFileDC dc;
    ASSERT_TRUE(dc.CreateEnhanced(&screen, nullptr, &frame, nullptr));
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    clipboard->SetMetafile(dc.CloseEnhanced());
    Command(ID_EDIT_PASTE);
  }
  // One symbol after two pastes: only the picture with an area was added.
  ASSERT_EQ(library->GetSymbolCount(), 1);
  const LongRect& e = library->GetSymbol(0)->m_pShape->GetExtent();
  EXPECT_EQ(e.right - e.left, Fixed(96));
  EXPECT_EQ(e.bottom - e.top, Fixed(48));
}

TEST_F(SymbolWindowTest, ContextMenuCopiesAndTheKeysOfTheTemplateApply) {
  CSymbolLibraryDoc source;
  Add(source, Box(0, 0, 20, 10, "Door"));
  CSymbolLibraryView* v = OpenLibrary(source);
  ASSERT_NE(v, nullptr);
  const UINT format = CVellaraView::GetShapeListFormat();
  {
    PopupMenuAnswers copy({ID_EDIT_COPY});
    CRect r;
    v->GetWindowRect(&r);
    // The position is in screen coordinates, which is why the window rectangle is used and not the
    // client one.
    v->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v->m_hWnd), MAKELPARAM(r.left + 30, r.top + 30));
    PlatformPumpUntilIdle();
    EXPECT_EQ(copy.Asked(), 1);
  }
  EXPECT_TRUE(clipboard->formats.count(format));
  // The picture is the symbol's extent and a pixel more each way, white around the shape.
  ASSERT_TRUE(clipboard->formats.count(CF_DIB));
  BITMAPINFOHEADER header{};
  std::memcpy(&header, clipboard->formats[CF_DIB].data(), sizeof header);
  LongRect extent = library->GetSymbol(0)->m_pShape->CalcExtent();
  library->GetSymbol(0)->m_pShape->InflateByPenWidth(extent);
  const CRect pixels = CMapper().ToDeviceRect(extent);
  EXPECT_EQ(header.biWidth, pixels.Width() + 1);
  EXPECT_EQ(header.biHeight, pixels.Height() + 1);

  // Emptied first, so the next check cannot pass on what the context menu copied.
  clipboard->formats.clear();
  GestureScript(v->m_symbolList.m_hWnd).KeyDown(VK_CONTROL).Key('C').KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  EXPECT_TRUE(clipboard->formats.count(format)) << "Ctrl+C";
  GestureScript(v->m_symbolList.m_hWnd).KeyDown(VK_CONTROL).Key('V').KeyUp(VK_CONTROL);
  PlatformPumpUntilIdle();
  EXPECT_EQ(library->GetSymbolCount(), 2) << "Ctrl+V";
}

TEST_F(SymbolWindowTest, ClosingAChangedLibraryAsksAndRevertRefillsTheWindow) {
  CSymbolLibraryDoc source;
  Add(source, Box(0, 0, 20, 10, "Door"));
  CSymbolLibraryView* v = OpenLibrary(source);
  ASSERT_NE(v, nullptr);
  // Revert reads the library again from this path. FALSE leaves the path off the recent files.
  library->SetPathName(Path("lib.dsy").c_str(), FALSE);
  Type(v, IDC_SYMBOL_NAME, "Gate");
  Click(v, IDC_SYMBOL_RENAME);
  ASSERT_TRUE(library->IsModified());
  {
    MessageBoxAnswers ok({IDOK});
    Command(ID_FILE_REVERT);
    EXPECT_EQ(ok.Remaining(), 0);
  }
  // The same view pointer is used after the revert, so the window has to be refilled and not
  // replaced.
  EXPECT_EQ(Names(v), std::vector<CString>{"Door"});
  EXPECT_EQ(Selected(v), "Door");
  EXPECT_FALSE(library->IsModified());

  // The revert cleared the modified flag, and closing asks only about a changed library, so a new
  // change is needed.
  Type(v, IDC_SYMBOL_NAME, "Gate");
  Click(v, IDC_SYMBOL_RENAME);
  {
    MessageBoxAnswers cancel({IDCANCEL});
    // Earlier message boxes are dropped from the record, so the count of one belongs to this close
    // alone.
    PlatformClearRecords();
    v->GetParentFrame()->PostMessage(WM_CLOSE);
    PlatformPumpUntilIdle();
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformMessageBoxes()[0].text, "Save changes to " + library->GetTitle() + "?");
  }
  EXPECT_NE(app->m_pSymbolLibraryTemplate->GetFirstDocPosition(), nullptr) << "Cancel keeps it";
  {
    // No closes without saving. After this the document is gone, and neither `library` nor `v` may
    // be used.
    MessageBoxAnswers no({IDNO});
    v->GetParentFrame()->PostMessage(WM_CLOSE);
    PlatformPumpUntilIdle();
  }
  EXPECT_EQ(app->m_pSymbolLibraryTemplate->GetFirstDocPosition(), nullptr);
}

}  // namespace
