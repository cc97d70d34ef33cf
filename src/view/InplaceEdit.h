#pragma once
// CInplaceEdit: a text shape edited inside the drawing window. It keeps a working copy of the
// shape's styled text, lays it out in view pixels (client pixels plus the view's scroll
// offset, which are the view mapper's device pixels), draws it with its selection, keeps the
// caret and applies keys, typed characters, clicks and drags, the clipboard, the Text menu's
// changes and a one-step undo. The view sets it up when editing starts and reads the text,
// parameters and box back when editing ends.
//
// Positions are byte positions of the styled text; a double-byte character is never split.
// While no text is being edited the selection and caret are -1 and every operation does
// nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/Fixed.h"
#include "platform/base/Object.h"
#include "platform/base/Rect.h"
#include "render/TextParams.h"
#include "shapes/StyledText.h"

class CDrawContext;
class CMapper;
class CMemFile;
class CVellaraView;
class CWnd;

// The registered format of the editor's styled characters (registered once).
UINT InplaceEditClipboardFormat();
inline constexpr char kInplaceEditFormatName[] = "Vellara_InplaceEdit_StyledText";

// The styled characters of a block of the editor's clipboard format; false, with `out`
// emptied, for a block that does not hold one whole.
bool ReadInplaceEditStyledBlock(const BYTE* data, size_t size, CStyledText& out);

// What the layout asks of fonts, in view pixels. The default measures through a drawing
// context on the view's mapper; tests give fixed metrics.
class CInplaceTextMeasurer {
 public:
  virtual ~CInplaceTextMeasurer() = default;
  // One line from `start`, as CDrawContext::MeasureTextLine lays it out; where the next line
  // starts, -1 after the last.
  virtual int MeasureLine(const CStyledText& text, int start, int& ascent, int& descent, int& width, bool noWrap,
                          int widthLimit) = 0;
  // The width of one character (one or two bytes) in a style.
  virtual int CharWidth(const CStyledTextStyle& style, const BYTE* bytes, int count) = 0;
  // Ascent, descent and external leading of a font.
  virtual void FontHeight(const LOGFONTA& font, int& ascent, int& descent, int& leading) = 0;
};

class CInplaceEdit : public CObject {
 public:
  CInplaceEdit();
  ~CInplaceEdit() override;
  CInplaceEdit(const CInplaceEdit&) = delete;
  CInplaceEdit& operator=(const CInplaceEdit&) = delete;

  // ---- set-up ----
  // Back to no text: selection -1, no undo, the default typing style.
  void Reset();
  void SetView(CVellaraView* view);
  // Any window without a drawing view (tests, previews).
  void SetWindow(CWnd* window) { wnd = window; }
  void SetMapper(CMapper* mapper);
  void SetScrollOffset(int x, int y);
  // Auto-size from the anchor: x is the left edge, the centre or the right edge by the
  // justification; y the top.
  void SetAnchor(int x, int y);
  // The text wraps inside the box.
  void SetFixedBox(const RECT& rect);
  void SetTextParams(const TextParams& params);
  void SetTypingColour(COLORREF colour);
  void SetBackground(COLORREF colour) { background = colour; }
  void SetText(const CStyledText& source);
  void ClearUndo();
  void SetSelection(int start, int end, int caret);
  // Null goes back to measuring through the view's mapper; the editor does not own it.
  void SetMeasurer(CInplaceTextMeasurer* measurer);
  // Lays the text out, draws it and shows the caret: editing runs.
  void Activate() { Redraw(true); }

  // ---- results ----
  void GetText(CStyledText& out) const;
  // The typing style's font, justification, vertical alignment, spacing and case.
  void GetTextParams(TextParams& params) const;
  // As GetTextParams, the font that of the first selected character (the typing style's
  // with a caret only).
  void GetStyleAtSelection(TextParams& params) const;
  // The box in drawing units, its size measured at 1:1 so that it does not follow the zoom.
  void GetTextRect(LongRect& rect);
  // The laid-out box in auto-size mode, else the fixed box; view pixels.
  void GetBox(RECT& rect) const;
  void GetSelection(int& start, int& end) const;
  int GetCaret() const { return caret; }
  bool HasSelection() const { return selStart != selEnd; }
  bool IsActive() const { return selStart >= 0; }
  bool CanPaste() const;
  // 0 without a snapshot, else 502 "Redo " once undone, 501 "Undo " otherwise.
  UINT GetUndoTextId() const;
  const CStyledTextStyle& GetTypingStyle() const { return typingStyle; }
  COLORREF GetBackground() const { return background; }
  // Whether a view point lies in the box.
  bool BoxContains(POINT point) const;
  // The caret's rectangle in view pixels.
  CRect GetCaretRect();

  // ---- drawing and caret ----
  void Paint(CDrawContext& dc);
  void ShowCaret();
  void HideCaret();

  // ---- the view's messages while editing ----
  // Arrows, Home, End and Delete with the keys' Shift and Ctrl state; false for other keys.
  bool KeyDown(UINT key);
  // Backspace, Return and every other character.
  void Char(UINT ch);
  // An input-method character: a lead byte in the high byte makes one double-byte character.
  void ImeChar(UINT ch);
  // Button down at a view point: tracks the selection until the button comes up.
  void ButtonDown(POINT point);
  void ButtonDoubleClick(POINT point);

  // ---- editing operations ----
  void TypeChar(UINT ch);
  void TypeImeChar(const BYTE bytes[2]);
  void NewLine();
  void Backspace();
  void DeleteForward();
  bool Cut();
  bool Copy();
  bool Paste();
  void SelectAll();
  void UndoRedo();
  void MoveLeft(bool shift, bool ctrl);
  void MoveRight(bool shift, bool ctrl);
  void MoveUp(bool shift);
  void MoveDown(bool shift);
  void MoveHome(bool shift);
  void MoveEnd(bool shift);
  void Click(int x, int y);
  void ClickAndDrag(int x, int y);
  void DoubleClick(int x, int y);
  void SetSelectionColour(COLORREF colour);
  void SetSelectionFont(const TextParams& params);
  void SetTypingFont(const TextParams& params);
  void ChangeCase(int mode);
  void SetJustification(int j);
  void SetLineSpacing(int s);

  // The saved state: box, justification, case, vertical alignment, spacing, selection,
  // caret, typing style (103 bytes), then the text.
  void Snapshot();
  void WriteState(CMemFile& file);
  // Throws the archive's exception for a short or bad block.
  void ReadState(CMemFile& file);

  // Word boundaries: from p back over white space then over the word; forward over the word
  // then over the white space after it.
  int WordStartBefore(int p) const;
  int WordEndAfter(int p) const;
  // The position nearest a view point.
  int HitTest(int x, int y);

  // ---- members ----
  bool autoSize = true;
  int scrollX = 0, scrollY = 0;
  int anchorX = 0, anchorY = 0;
  CVellaraView* view = nullptr;
  CWnd* wnd = nullptr;
  CMapper* mapper = nullptr;
  CRect textRect;
  CRect fixedBox;
  CStyledTextStyle typingStyle;
  int lineSpacing = 0;
  int justification = 0;
  BYTE verticalAlign = 0;
  SHORT textCase = -1;
  CStyledText text;
  int selStart = -1, selEnd = -1, caret = -1;
  COLORREF background = RGB(255, 255, 255);
  std::unique_ptr<CMemFile> undoBefore, undoAfter;
  bool undone = false;
  bool typingRun = false;

 private:
  struct Line {
    int start = 0;  // first byte
    int end = 0;    // the next line's first byte (the text's length for the last)
    int ascent = 0, descent = 0, width = 0;
    int top = 0;       // of the line's ascent, from the box's top
    int baseline = 0;  // from the box's top
  };

  // Lays the text out and places the box; the lines are kept for the caret and hit test.
  void Layout();
  // Hides the caret, invalidates the old and new boxes (laid out again when asked), updates
  // the window and shows the caret again.
  // `changedFrom`: the first position the change touched, so that only the lines from there
  // on are repainted when the box stays where it is; -1 repaints the whole box.
  void Redraw(bool relayout, int changedFrom = -1);
  // What of the box a change from that position can alter, against the layout before it.
  CRect ChangedArea(const std::vector<Line>& before, const CRect& beforeRect, int beforeOffset, int changedFrom) const;
  // A new selection; repaints unless an empty selection stays empty.
  void MoveSelection(int start, int end, int newCaret);
  // The Shift rule: the end that is not the caret stays.
  void ExtendTo(int position);
  void InsertBytes(const BYTE* bytes, int count, const CStyledTextStyle* styles);
  void RemoveSelection();
  int LineOf(int position) const;
  int LineX(const Line& line) const;
  // Pixels from the line's left end to the position.
  int WidthTo(const Line& line, int position);
  int PositionAtX(const Line& line, int x);
  int VerticalOffset() const;
  CWnd* Window() const;
  void InvalidateBox(const CRect& box);
  void PlaceCaret();
  bool IsSpaceAt(int position) const;
  CInplaceTextMeasurer& Measurer();

  std::vector<Line> lines;
  int textWidth = 0, textHeight = 0;
  CInplaceTextMeasurer* measurer = nullptr;
  std::unique_ptr<CInplaceTextMeasurer> ownMeasurer;
  bool caretMade = false;
  int caretHidden = 0;
};
