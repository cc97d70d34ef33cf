// The pattern editor as a user works it: strokes on the grid's cells, the colour from the
// drawing's palette menu and the chooser, the whole-pattern buttons, sizes with and without
// "Scale", the stamp menu, Undo (also Ctrl+Z) and Revert, the cursors over the grid, and
// what OK and Cancel leave in the caller's handle.

#include <gtest/gtest.h>

#include <memory>

#include "document/VellaraDoc.h"
#include "mainwindow/ChooseColorDlg.h"
#include "mainwindow/EditPatternDlg.h"
#include "render/PackedDIB.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

constexpr int kGrid = CEditPatternDlg::kGridId;
constexpr int kScale = 1060, kSize8 = 1101, kSize16 = 1102, kSize32 = 1103;
constexpr int kBlackAndWhite = 1116, kRevert = 1107, kUndo = 1070, kOther = 1108, kSwatch = 1091, kStamp = 1090;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

class EditPatternDlgTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    // Keys reach the dialog through the application's message filter, as in the program.
    app.m_pMainWnd = &owner;
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    doc.reset();
    if (bitmap) ::DeleteObject(bitmap);
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  void NewDocument() {
    doc = std::make_unique<CVellaraDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->m_bUsesPrinter = false;
    ASSERT_TRUE(doc->OnNewDocument());
  }
  // The caller's bitmap: a pattern of size n, white, one bit or colour.
  void Start(int n, bool mono) {
    PatternPixels p;
    p.n = n;
    p.mono = mono;
    p.pixels.assign(static_cast<size_t>(n * n), kWhite);
    bitmap = PatternToBitmap(p);
  }
  CWinApp app{"Test"};
  CFrameWnd& owner = *new CFrameWnd;  // frames delete themselves
  std::unique_ptr<CVellaraDoc> doc;
  HBITMAP bitmap = nullptr;
};

// The middle of cell (x, y) of the grid, in its client coordinates.
POINT Cell(HWND dialog, int n, int x, int y) {
  const int pitch = PatternPitch(n);
  (void)dialog;
  return POINT{pitch * x + pitch / 2, pitch * y + pitch / 2};
}

HWND Grid(HWND dialog) { return ::GetDlgItem(dialog, kGrid); }

void Stroke(HWND dialog, int n, std::vector<std::pair<int, int>> cells, UINT keys = 0) {
  GestureScript g(Grid(dialog));
  if (keys & MK_SHIFT) g.KeyDown(VK_SHIFT);
  if (keys & MK_CONTROL) g.KeyDown(VK_CONTROL);
  g.Move(Cell(dialog, n, cells[0].first, cells[0].second)).Down(Cell(dialog, n, cells[0].first, cells[0].second));
  for (size_t k = 1; k < cells.size(); ++k) g.Move(Cell(dialog, n, cells[k].first, cells[k].second));
  g.Up(Cell(dialog, n, cells.back().first, cells.back().second));
  if (keys & MK_CONTROL) g.KeyUp(VK_CONTROL);
  if (keys & MK_SHIFT) g.KeyUp(VK_SHIFT);
  PlatformPumpUntilIdle();
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }

COLORREF GridPixel(HWND dialog, int n, int x, int y) {
  HWND grid = Grid(dialog);
  ::UpdateWindow(grid);
  const POINT at = Cell(dialog, n, x, y);
  return WindowPixel(grid, at.x, at.y);
}

TEST_F(EditPatternDlgTest, StrokesColourPromotionUndoRevertAndOk) {
  NewDocument();
  Start(8, true);
  // Palette entry 5 of a new drawing, a colour: the menu's command 47000 + 6.
  PALETTEENTRY entry{};
  ASSERT_GT(doc->GetPalette()->GetEntryCount(), 5);
  doc->GetPalette()->GetPaletteEntries(5, 1, &entry);
  const COLORREF paletteColour = RGB(entry.peRed, entry.peGreen, entry.peBlue);
  ASSERT_NE(paletteColour, kBlack);
  ASSERT_NE(paletteColour, kWhite);
  PopupMenuAnswers menus({47006});
  CEditPatternDlg* editor = nullptr;
  DialogAnswers answers;
  answers.On(CEditPatternDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(WindowTextOf(dialog), "Edit Pattern");
    EXPECT_EQ(ControlCheck(dialog, kSize8), BST_CHECKED);
    EXPECT_EQ(ControlCheck(dialog, kScale), BST_CHECKED);
    EXPECT_EQ(ControlCheck(dialog, PatternStroke::kPencil), BST_CHECKED);
    EXPECT_FALSE(Enabled(dialog, kRevert));
    EXPECT_FALSE(Enabled(dialog, kUndo));
    EXPECT_FALSE(Enabled(dialog, kBlackAndWhite));
    // Black strokes keep the pattern black and white.
    Stroke(dialog, 8, {{1, 1}, {2, 1}, {3, 1}});
    EXPECT_EQ(GridPixel(dialog, 8, 2, 1), kBlack);
    EXPECT_TRUE(editor->GetPattern().mono);
    EXPECT_TRUE(Enabled(dialog, kRevert));
    EXPECT_TRUE(Enabled(dialog, kUndo));
    // A stroke that starts on a pixel of the current colour paints white.
    Stroke(dialog, 8, {{1, 1}, {2, 1}, {2, 2}});
    EXPECT_EQ(editor->GetPattern().At(1, 1), kWhite);
    EXPECT_EQ(editor->GetPattern().At(2, 1), kWhite);
    EXPECT_EQ(editor->GetPattern().At(3, 1), kBlack);
    // A colour from the drawing's palette makes it colour and enables "B && W".
    ClickControl(dialog, kSwatch);
    EXPECT_EQ(editor->GetColor(), paletteColour);
    Stroke(dialog, 8, {{5, 5}});
    EXPECT_FALSE(editor->GetPattern().mono);
    EXPECT_EQ(GridPixel(dialog, 8, 5, 5), paletteColour);
    EXPECT_TRUE(Enabled(dialog, kBlackAndWhite));
    // Undo twice comes back to the state after the change; Ctrl+Z is Undo.
    const PatternPixels after = editor->GetPattern();
    ClickControl(dialog, kUndo);
    EXPECT_TRUE(editor->GetPattern().mono);
    GestureScript(Grid(dialog)).KeyDown(VK_CONTROL).Key('Z').KeyUp(VK_CONTROL);
    PlatformPumpUntilIdle();
    EXPECT_EQ(editor->GetPattern(), after);
    // Revert: the caller's pattern, Undo off, Revert itself still on.
    ClickControl(dialog, kRevert);
    EXPECT_EQ(editor->GetPattern().pixels, std::vector<COLORREF>(64, kWhite));
    EXPECT_FALSE(Enabled(dialog, kUndo));
    EXPECT_TRUE(Enabled(dialog, kRevert));
    // The colour stays: a stroke now makes the pattern colour again.
    Stroke(dialog, 8, {{0, 7}});
    return IDOK;
  });
  CEditPatternDlg dialog(&bitmap, &owner);
  editor = &dialog;
  dialog.SetDocument(doc.get());
  HBITMAP before = bitmap;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_NE(bitmap, before);  // the caller's handle was replaced by the edited pattern
  BITMAP info{};
  ::GetObject(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmBitsPixel, 32);
  PatternPixels result;
  ASSERT_TRUE(PatternFromBitmap(bitmap, result));
  EXPECT_EQ(result.At(0, 7), paletteColour);
  EXPECT_EQ(result.At(1, 1), kWhite);
}

TEST_F(EditPatternDlgTest, SizesTileWithoutScaleAndScaleMakesColour) {
  Start(16, true);
  CEditPatternDlg* editor = nullptr;
  DialogAnswers answers;
  answers.On(CEditPatternDlg::kTemplateId, [&](HWND dialog) {
    EXPECT_EQ(ControlCheck(dialog, kSize16), BST_CHECKED);
    Stroke(dialog, 16, {{15, 0}});
    ClickControl(dialog, kScale);
    ClickControl(dialog, kSize32);
    const PatternPixels& p = editor->GetPattern();
    EXPECT_EQ(p.n, 32);
    EXPECT_TRUE(p.mono);
    for (const auto& [x, y] : {std::pair{15, 0}, {31, 0}, {15, 16}, {31, 16}}) EXPECT_EQ(p.At(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(p.At(16, 0), kWhite);
    // The grid's cells follow: 5 pixels and a gap.
    EXPECT_EQ(GridPixel(dialog, 32, 31, 16), kBlack);
    ClickControl(dialog, kSize8);
    EXPECT_EQ(editor->GetPattern().n, 8);
    EXPECT_EQ(editor->GetPattern().pixels, std::vector<COLORREF>(64, kWhite));  // the top-left corner
    // "Scale" on: even the size shown is rebuilt, as colour.
    ClickControl(dialog, kScale);
    ClickControl(dialog, kSize8);
    EXPECT_EQ(editor->GetPattern().n, 8);
    EXPECT_FALSE(editor->GetPattern().mono);
    EXPECT_TRUE(Enabled(dialog, kBlackAndWhite));
    ClickControl(dialog, kBlackAndWhite);
    EXPECT_TRUE(editor->GetPattern().mono);
    EXPECT_FALSE(Enabled(dialog, kBlackAndWhite));
    return IDCANCEL;
  });
  CEditPatternDlg dialog(&bitmap, &owner);
  editor = &dialog;
  HBITMAP before = bitmap;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(bitmap, before);
  PatternPixels kept;
  ASSERT_TRUE(PatternFromBitmap(bitmap, kept));
  EXPECT_EQ(kept.pixels, std::vector<COLORREF>(256, kWhite));
}

TEST_F(EditPatternDlgTest, ChosenColourStampBucketAndTheCursorsOverTheGrid) {
  NewDocument();
  Start(8, true);
  // A colour pattern of only black and white pixels still makes the stamped pattern colour.
  ASSERT_GT(doc->GetPatternCount(), 3);
  CEditPatternDlg* editor = nullptr;
  DialogAnswers answers;
  answers.On(CChooseColorDlg::kTemplateId, [&](HWND chooser) {
    for (const auto& [id, digits] : {std::pair{706, "10"}, {707, "20"}, {708, "30"}}) {
      HWND field = ::GetDlgItem(chooser, id);
      ::SendMessage(field, EM_SETSEL, 0, -1);
      TypeChars(field, digits);
    }
    return IDOK;
  });
  answers.On(CEditPatternDlg::kTemplateId, [&](HWND dialog) {
    ClickControl(dialog, kOther);
    EXPECT_EQ(editor->GetColor(), RGB(10, 20, 30));
    // The bucket fills the white region it was clicked in.
    ClickControl(dialog, PatternStroke::kBucket);
    Stroke(dialog, 8, {{4, 4}});
    EXPECT_EQ(editor->GetPattern().pixels, std::vector<COLORREF>(64, RGB(10, 20, 30)));
    EXPECT_FALSE(editor->GetPattern().mono);
    // The cursors: the bucket's, the eyedropper while Alt is held, the shift tool's.
    HWND grid = Grid(dialog);
    GestureScript(grid).Move(Cell(dialog, 8, 2, 2));
    PlatformPumpUntilIdle();
    EXPECT_EQ(CurrentCursorId(), 141u);
    GestureScript(grid).KeyDown(VK_MENU);
    PlatformPumpUntilIdle();
    EXPECT_EQ(CurrentCursorId(), 201u);
    GestureScript(grid).KeyUp(VK_MENU);
    PlatformPumpUntilIdle();
    EXPECT_EQ(CurrentCursorId(), 141u);
    ClickControl(dialog, PatternStroke::kShift);
    GestureScript(grid).Move(Cell(dialog, 8, 3, 2)).KeyDown(VK_MENU);
    PlatformPumpUntilIdle();
    EXPECT_EQ(CurrentCursorId(), 140u);  // no eyedropper with the shift tool
    GestureScript(grid).KeyUp(VK_MENU);
    PlatformPumpUntilIdle();
    ClickControl(dialog, PatternStroke::kBlend);
    GestureScript(grid).Move(Cell(dialog, 8, 2, 2));
    PlatformPumpUntilIdle();
    EXPECT_EQ(::GetCursor(), editor->m_grid.GetBlendCursor());
    // The blend cursor clicks at (7, 7) and shows the blend colour (the colour chosen) in its
    // sample disc.
    ICONINFO info{};
    if (!::GetIconInfo(editor->m_grid.GetBlendCursor(), &info)) {
      ADD_FAILURE() << "no blend cursor";
      return IDCANCEL;
    }
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 7u);
    EXPECT_EQ(info.yHotspot, 7u);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, info.hbmColor);
    EXPECT_EQ(::GetPixel(memory, 19, 19) & 0xFFFFFF, RGB(10, 20, 30));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    // The stamp over a fresh white pattern: the fourth of the drawing's patterns from its
    // menu, its black pixels in the current colour.
    ClickControl(dialog, kRevert);
    ClickControl(dialog, kStamp);
    return IDOK;
  });
  PopupMenuAnswers menus({42004});
  CEditPatternDlg dialog(&bitmap, &owner);
  editor = &dialog;
  dialog.SetDocument(doc.get());
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(menus.Asked(), 1);
  HBITMAP stampBitmap = doc->GetPatterns()[3].CreateDIBSection();
  PatternPixels stamp;
  ASSERT_TRUE(PatternFromBitmap(stampBitmap, stamp));
  ::DeleteObject(stampBitmap);
  const PatternPixels& p = dialog.GetPattern();
  EXPECT_FALSE(p.mono);
  int inked = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const COLORREF s = stamp.At(x % stamp.n, y % stamp.n);
      EXPECT_EQ(p.At(x, y), s == kBlack ? RGB(10, 20, 30) : s) << x << "," << y;
      inked += s == kBlack;
    }
  EXPECT_GT(inked, 0);
}

}  // namespace
