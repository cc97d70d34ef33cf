// Editing a text shape in place: typing and its one-step undo, the caret keys and word moves,
// double-byte characters, the clipboard formats, the layout of lines and boxes, and the
// snapshot form.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/files/SharedFile.h"
#include "shapes/KVText.h"
#include "platform/ole/Clipboard.h"
#include "support/CodePageGuard.h"
#include "support/MemoryClipboard.h"
#include "support/TextShapes.h"
#include "support/ViewTestSupport.h"
#include "view/InplaceEdit.h"

namespace {

// Runs the in-place text editor inside a real 800 by 600 view and checks its text, selection,
// caret, boxes, clipboard data and undo state. Edit builds a text shape, adds it to the document,
// selects it, starts editing, and then gives the editor the fixed measurer and activates it, so
// expected pixels follow from 10 a byte and 15 a line. Some tests call the editor directly, while
// others send commands or gestures to the view to cover the routing as well. Tests that need real
// fonts take the measurer out again.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

// Lines of fixed metrics: ascent 12, descent 3, 10 pixels a byte (a double-byte character 20),
// wrapping after the spaces that follow a word.
class FixedMeasurer : public CInplaceTextMeasurer {
 public:
  // Returns where the next line starts, or -1 when the text ends on this line. For "abc def" with
  // a limit of 45, four characters take 40 and the fifth would make 50, so the result is 4 and the
  // width 40.
  int MeasureLine(const CStyledText& text, int start, int& ascent, int& descent, int& width, bool noWrap,
                  int widthLimit) override {
    ascent = 12;
    descent = 3;
    width = 0;
    const int length = text.GetLength();
    // The ascent and descent are set before this exit, so an empty text still reports a height of
    // 15 with width 0.
    if (start >= length) return -1;
    for (int p = start; p < length;) {
      // The line feed belongs to the line it ends and adds no width.
      if (text.GetByteAt(p) == '\n') return p + 1;
      const int next = text.NextCharPos(p);
      // The test on p lets a line take one character even when the limit is narrower than it.
      // Without it the result could equal start, and a caller stepping from line to line would
      // never advance.
      if (!noWrap && width + (next - p) * 10 > widthLimit && p > start) return p;
      width += (next - p) * 10;
      p = next;
    }
    return -1;
  }
  // Must agree with MeasureLine, or carets and hits would drift from the line widths.
  int CharWidth(const CStyledTextStyle&, const BYTE*, int count) override { return count * 10; }
  void FontHeight(const LOGFONTA&, int& ascent, int& descent, int& leading) override {
    ascent = 12;
    descent = 3;
    leading = 0;
  }
};

std::string Bytes(const CStyledText& text) {
  return std::string(reinterpret_cast<const char*>(text.GetBytes()), static_cast<size_t>(text.GetLength()));
}

class InplaceEditTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
  }
  void TearDown() override {
    // Editing ends while the view and the measurer still exist; the measurer is a member of the
    // fixture and is destroyed after TearDown.
    view->EndTextEditing();
    ViewTest::TearDown();
  }
  // An auto-size text at (100, 100), edited in place with the fixed metrics.
  CInplaceEdit& Edit(const std::string& bytes, bool fixed = false) {
    CKVText* text = MakeTextShape(bytes, LongRect(Fixed(100), Fixed(100), Fixed(300), Fixed(160)), fixed,
                                  doc->m_defaultTextParams);
    doc->AddShape(text, nullptr);
    // Kept so that a test can end editing and start it again on the same shape.
    shape = text;
    view->SelectShape(text, false, false);
    view->StartTextEditing(text);
    editor().SetMeasurer(&measurer);
    editor().Activate();
    return editor();
  }
  CInplaceEdit& editor() { return view->inplaceEdit; }
  std::string Shown() { return Bytes(editor().text); }
  // The caret is left out of the pair: it can sit at either end, so tests that depend on it check
  // it apart.
  std::pair<int, int> Sel() { return {editor().selStart, editor().selEnd}; }

  FixedMeasurer measurer;
  MemoryClipboard clipboard;
  CKVText* shape = nullptr;
};

TEST_F(InplaceEditTest, ATypingRunIsOneUndoStepThatRedoes) {
  CInplaceEdit& e = Edit("");
  EXPECT_EQ(e.GetUndoTextId(), 0u);
  // Three separate calls must join into one step; otherwise the single undo below would leave
  // "xy".
  for (char c : std::string("xyz")) e.Char(static_cast<BYTE>(c));
  EXPECT_EQ(Shown(), "xyz");
  // 501 is the id while the typing can be undone and 502 once it has been. The one step toggles,
  // so the second Undo command redoes it.
  EXPECT_EQ(e.GetUndoTextId(), 501u);
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(e.GetUndoTextId(), 502u);
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(Shown(), "xyz");
  EXPECT_EQ(e.caret, 3);
  // The drawing's own undo list has no step of the editing.
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(InplaceEditTest, KeysAndCharactersTypedIntoTheWindowReachTheEditor) {
  CInplaceEdit& e = Edit("ab cd");
  view->SetFocus();
  // The arguments are the selection's start, its end and the caret.
  e.SetSelection(5, 5, 5);
  // Typing at 5 brings the caret to 7, Left takes it to 6, and Shift+Home stretches the selection
  // from there back to 0, leaving the caret at the moving end.
  Gesture().Type(u"xy").Key(VK_LEFT).KeyDown(VK_SHIFT).Key(VK_HOME).KeyUp(VK_SHIFT);
  Paint();
  EXPECT_EQ(Shown(), "ab cdxy");
  EXPECT_EQ(Sel(), std::make_pair(0, 6));
  EXPECT_EQ(e.caret, 0);
  // Ctrl+Right drops the selection and goes from caret 0 to the next word at 3, so Backspace
  // removes the space at 2 and not a selected stretch.
  Gesture().Wait(1000).KeyDown(VK_CONTROL).Key(VK_RIGHT).KeyUp(VK_CONTROL).Key(VK_BACK);
  Paint();
  EXPECT_EQ(Shown(), "abcdxy");
}

TEST_F(InplaceEditTest, BackspaceAtTheStartChangesNothingButTakesASnapshot) {
  CInplaceEdit& e = Edit("ab");
  e.Char(8);
  EXPECT_EQ(Shown(), "ab");
  EXPECT_EQ(e.GetUndoTextId(), 501u);
  // Backspace and Delete take a selection away whole.
  e.SetSelection(0, 1, 1);
  e.Char(8);
  EXPECT_EQ(Shown(), "b");
  // Nothing follows the caret here, so Delete has no effect; from 0 it takes the "b".
  e.SetSelection(1, 1, 1);
  e.DeleteForward();
  EXPECT_EQ(Shown(), "b");
  e.SetSelection(0, 0, 0);
  e.DeleteForward();
  EXPECT_EQ(Shown(), "");
}

TEST_F(InplaceEditTest, UpAndDownStepByCharacterOnTheFirstAndLastLines) {
  // Offsets 0 to 2 hold "abc", 3 the line feed and 4 to 6 "def". Caret 6 is therefore column 2 of
  // the second line, which matches offset 2 on the first.
  CInplaceEdit& e = Edit("abc\ndef");
  e.SetSelection(2, 2, 2);
  e.MoveUp(false);
  EXPECT_EQ(e.caret, 1);
  e.SetSelection(5, 5, 5);
  e.MoveDown(false);
  EXPECT_EQ(e.caret, 6);
  // Between lines the column is kept.
  e.MoveUp(false);
  EXPECT_EQ(e.caret, 2);
  e.MoveDown(false);
  EXPECT_EQ(e.caret, 6);
}

TEST_F(InplaceEditTest, ShiftMovesTheCaretEndAndHomeRunsToTheSelectionEnd) {
  CInplaceEdit& e = Edit("0123456789ab");
  // Pivoting on the end away from the caret would give (0, 5). The expected (0, 9) shows that Home
  // keeps the selection's end instead.
  e.SetSelection(5, 9, 9);
  e.MoveHome(true);
  EXPECT_EQ(Sel(), std::make_pair(0, 9));
  // With the caret at the start, Shift+Right moves the start to 6. End then keeps that start and
  // runs to 12, and a plain Left steps from 12 to 11.
  e.SetSelection(5, 9, 5);
  e.MoveRight(true, false);
  EXPECT_EQ(Sel(), std::make_pair(6, 9));
  e.MoveEnd(true);
  EXPECT_EQ(Sel(), std::make_pair(6, 12));
  e.MoveLeft(false, false);
  EXPECT_EQ(Sel(), std::make_pair(11, 11));
}

TEST_F(InplaceEditTest, WordsByDoubleClickAndCtrlArrows) {
  CInplaceEdit& e = Edit("ab cd");
  RECT box;
  e.GetBox(box);
  // The middle of "d": the fifth 10-pixel cell.
  const int y = box.top + 5;
  // The release is queued before the call, so mouse tracking inside DoubleClick can find it and
  // finish.
  view->PostMessage(WM_LBUTTONUP, 0, 0);
  e.DoubleClick(box.left + 44, y);
  EXPECT_EQ(Sel(), std::make_pair(3, 5));
  e.SetSelection(3, 3, 3);
  e.MoveLeft(false, true);
  EXPECT_EQ(e.caret, 0);
  e.MoveRight(false, true);
  EXPECT_EQ(e.caret, 3);
  // A drag selects from the press to the pointer, ordered.
  POINT o;
  view->GetScrollOrigin(o, true);
  // The move and release are prepared before the press for the same reason. They use client
  // points, hence the scroll origin taken off, while ClickAndDrag takes the coordinates of GetBox.
  // The press at 42 falls to offset 4 and the pointer at 11 to offset 1, where the caret ends.
  Gesture().Move(POINT{box.left + 11 - o.x, y - o.y}).Up(POINT{box.left + 11 - o.x, y - o.y});
  e.ClickAndDrag(box.left + 42, y);
  EXPECT_EQ(Sel(), std::make_pair(1, 4));
  EXPECT_EQ(e.caret, 1);
}

TEST_F(InplaceEditTest, ADoubleByteCharacterIsNeverSplit) {
  // In code page 932 the byte 0x82 leads a two-byte character, so offsets 1 and 2 form one
  // character and "b" stands at 3.
  const CodePageGuard japanese(932);
  // "a", a double-byte character, "b".
  CInplaceEdit& e = Edit(std::string("a\x82\xA0" "b"));
  e.SetSelection(1, 1, 1);
  e.MoveRight(false, false);
  EXPECT_EQ(e.caret, 3);
  e.MoveLeft(false, false);
  EXPECT_EQ(e.caret, 1);
  // A position inside the character goes to its start.
  e.SetSelection(2, 2, 2);
  EXPECT_EQ(e.caret, 1);
  RECT box;
  e.GetBox(box);
  // The sweep covers the whole 40-pixel line; the double-byte character fills x 10 to 29, and
  // offset 2 would lie inside it.
  for (int x = box.left; x < box.left + 40; ++x) {
    const int p = e.HitTest(x, box.top + 5);
    EXPECT_NE(p, 2) << "at x " << x - box.left;
  }
  e.SetSelection(3, 3, 3);
  e.Char(8);
  EXPECT_EQ(Shown(), "ab");
  // Brings the character back so that Delete can be tried from its other side.
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  e.SetSelection(1, 1, 1);
  e.DeleteForward();
  EXPECT_EQ(Shown(), "ab");
  // An input-method character goes in whole.
  e.ImeChar(0x82A0);
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xA0 escape.
  EXPECT_EQ(Shown(), std::string("a\x82\xA0" "b"));
  EXPECT_EQ(e.caret, 3);
}

TEST_F(InplaceEditTest, LinesStackByTheirSpacing) {
  // The expected heights are 15 for one line plus 15, 22 (22.5 cut to a whole pixel) or 30 for the
  // other.
  CInplaceEdit& e = Edit("a\nb");
  const struct {
    int spacing;
    int height;
  } cases[] = {{0, 30}, {1, 37}, {2, 45}};
  for (const auto& c : cases) {
    e.SetLineSpacing(c.spacing);
    RECT box;
    e.GetBox(box);
    EXPECT_EQ(box.bottom - box.top, c.height) << "spacing " << c.spacing;
  }
}

TEST_F(InplaceEditTest, AnEmptyAutoSizeTextIsOnePixelWideAndOneLineHigh) {
  CInplaceEdit& e = Edit("");
  RECT box;
  e.GetBox(box);
  // The measurer reports width 0 for an empty text, so this one pixel comes from the editor
  // itself.
  EXPECT_EQ(box.right - box.left, 1);
  EXPECT_EQ(box.bottom - box.top, 15);
  // The caret is as high as the line.
  EXPECT_EQ(e.GetCaretRect().Height(), 15);
}

TEST_F(InplaceEditTest, AJustificationChangeKeepsTheBoxInPlace) {
  CInplaceEdit& e = Edit("abcd\nab");
  e.SetJustification(1);
  RECT before;
  e.GetBox(before);
  e.SetJustification(2);
  RECT after;
  e.GetBox(after);
  EXPECT_EQ(CRect(after), CRect(before));
  // The short line now ends at the box's right edge.
  e.SetSelection(7, 7, 7);
  // Offset 7 is the end of the text: five for "abcd" and its line feed, two for "ab".
  EXPECT_EQ(e.GetCaretRect().left, after.right);
}

TEST_F(InplaceEditTest, AFixedBoxWrapsAndAlignsItsTextVertically) {
  CInplaceEdit& e = Edit("abc def", true);
  RECT box;
  e.GetBox(box);
  // 200 units less the margins: 194 pixels, room for the whole line.
  e.fixedBox.right = e.fixedBox.left + 45;
  e.SetLineSpacing(0);
  e.SetSelection(4, 4, 4);
  const CRect top = e.GetCaretRect();
  EXPECT_EQ(top.left, e.fixedBox.left);
  // 45 pixels hold "abc " at 40 but not the "d" at 50, so offset 4 opens the second line, 15 below
  // the top.
  EXPECT_EQ(top.top, e.fixedBox.top + 15);
  // Offset 4 is on the last line, so bottom alignment puts its caret on the box's lower edge.
  e.verticalAlign = 2;
  EXPECT_EQ(e.GetCaretRect().bottom, e.fixedBox.bottom);
}

TEST_F(InplaceEditTest, PlainTextCopiesWithCarriageReturnsAndPastesWithout) {
  CInplaceEdit& e = Edit("ab\nc");
  // The Edit menu's commands go to the editor.
  view->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
  view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  // The text keeps a bare line feed inside the editor; CF_TEXT needs the pair and a closing zero.
  EXPECT_EQ(clipboard.formats[CF_TEXT], std::vector<BYTE>({'a', 'b', '\r', '\n', 'c', 0}));
  // Plain text only: the carriage return goes.
  clipboard.formats.clear();
  clipboard.formats[CF_TEXT] = {'a', '\r', '\n', 'b', 0};
  // Selects all four old characters, so the paste replaces them.
  e.SetSelection(0, 4, 4);
  view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
  EXPECT_EQ(Shown(), "a\nb");
  EXPECT_EQ(e.GetUndoTextId(), 501u);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(InplaceEditTest, TheStyledFormatKeepsTheStylesAndACutOffBlockPastesNothing) {
  CInplaceEdit& e = Edit("ab");
  e.SetSelection(1, 2, 2);
  e.SetSelectionColour(RGB(255, 0, 0));
  e.SelectAll();
  view->SendMessage(WM_COMMAND, ID_EDIT_CUT);
  EXPECT_EQ(Shown(), "");
  ASSERT_TRUE(e.CanPaste());
  // The second paste lands after the first, so the two colours must repeat in turn.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(e.Paste());
  ASSERT_EQ(Shown(), "abab");
  CStyledTextStyle style;
  const COLORREF expected[] = {0, RGB(255, 0, 0), 0, RGB(255, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    e.text.GetStyleAt(i, style);
    EXPECT_EQ(style.color, expected[i]) << "character " << i;
  }
  // The same block less its last byte.
  std::vector<BYTE>& block = clipboard.formats[InplaceEditClipboardFormat()];
  // Indexing the map would create an empty block if the format were absent, and pop_back on an
  // empty vector is undefined.
  ASSERT_FALSE(block.empty());
  block.pop_back();
  EXPECT_FALSE(e.Paste());
  EXPECT_EQ(Shown(), "abab");
}

TEST_F(InplaceEditTest, ABusyClipboardLeavesTheTextAndSelection) {
  CInplaceEdit& e = Edit("abc");
  clipboard.failOpen = true;
  e.SetSelection(0, 2, 2);
  // A cut that deleted before the clipboard had the text would lose it.
  EXPECT_FALSE(e.Cut());
  EXPECT_FALSE(e.Paste());
  EXPECT_EQ(Shown(), "abc");
  EXPECT_EQ(Sel(), std::make_pair(0, 2));
}

TEST_F(InplaceEditTest, TheSnapshotHoldsTheStateBeforeTheText) {
  CInplaceEdit& e = Edit("abc");
  e.SetSelection(1, 2, 2);
  CMemFile state(1024);
  e.WriteState(state);
  CMemFile textOnly(1024);
  {
    // A storing archive buffers its output, so it is closed before the file's length is read.
    CArchive ar(&textOnly, CArchive::store);
    e.text.Serialize(ar);
    ar.Close();
  }
  // The text's serialized length varies and is measured apart; what comes before it takes 103
  // bytes.
  EXPECT_EQ(state.GetLength(), 103 + textOnly.GetLength());
  // Read back into a changed editor it restores the selection, parameters and text.
  e.SetLineSpacing(2);
  e.TypeChar('z');
  e.ReadState(state);
  EXPECT_EQ(Shown(), "abc");
  EXPECT_EQ(Sel(), std::make_pair(1, 2));
  EXPECT_EQ(e.lineSpacing, 0);
  // A short snapshot is refused.
  CMemFile shortFile(1024);
  shortFile.Write("\x01\x02", 2);
  EXPECT_THROW(
      {
        try {
          // The exception arrives as a pointer that the catcher must delete, so it is turned into
          // a standard one for EXPECT_THROW.
          e.ReadState(shortFile);
        } catch (CException* x) {
          x->Delete();
          throw std::runtime_error("archive");
        }
      },
      std::runtime_error);
  EXPECT_EQ(Shown(), "abc");
}

TEST_F(InplaceEditTest, TheTextRectDoesNotFollowTheZoom) {
  CInplaceEdit& e = Edit("Hello");
  // The fixed metrics are in pixels whatever the zoom, so they could not show the larger screen
  // box checked at the end.
  e.SetMeasurer(nullptr);
  LongRect atOne;
  e.GetTextRect(atOne);
  view->EndTextEditing();
  doc->m_zoomFactor = 1.5;
  view->StartTextEditing(shape);
  LongRect zoomed;
  view->inplaceEdit.GetTextRect(zoomed);
  EXPECT_EQ(zoomed.right - zoomed.left, atOne.right - atOne.left);
  EXPECT_EQ(zoomed.bottom - zoomed.top, atOne.bottom - atOne.top);
  // Measuring the text must leave the document's own zoom as it was.
  EXPECT_EQ(doc->m_zoomFactor, 1.5);
  // The editor at 1.5 is larger on the screen.
  RECT box;
  view->inplaceEdit.GetBox(box);
  EXPECT_GT(box.right - box.left, view->GetDocMapper().ToDeviceLength(atOne.right - atOne.left));
}

TEST_F(InplaceEditTest, AnEditRepaintsFromItsLineAndShowsWhatAWholeRepaintShows) {
  const struct {
    const char* name;
    bool fixed;
    int caret;
    UINT ch;
  } cases[] = {{"typed at the end", false, 11, 'x'}, {"line feed in the middle", false, 5, 13},
               {"backspace in a box", true, 9, 8}, {"typed on the first line", false, 1, 'y'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CInplaceEdit& e = Edit("abc\ndef\nghi", c.fixed);
    e.SetMeasurer(nullptr);
    e.Activate();
    // Brings the window up to date first, so that what changes next is the edit's own repaint.
    Paint();
    e.SetSelection(c.caret, c.caret, c.caret);
    e.Char(c.ch);
    // The box and a margin round it, less the selected shape's outline and handles.
    RECT box;
    e.GetBox(box);
    POINT o;
    view->GetScrollOrigin(o, true);
    const QRect shown(box.left - o.x - 1, box.top - o.y - 1, box.right - box.left + 2, box.bottom - box.top + 2);
    // Taken with no Paint after the edit, so it shows the partial repaint alone; the whole window
    // is then redrawn for comparison.
    const QImage partial = PlatformWindowImage(ViewWindow())->copy(shown);
    view->Invalidate(TRUE);
    Paint();
    EXPECT_EQ(partial, PlatformWindowImage(ViewWindow())->copy(shown));
    // The next pass opens a new session on a new shape, so this one has to be closed.
    view->EndTextEditing();
  }
}

}  // namespace
