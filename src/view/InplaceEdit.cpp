/*
 * Edits styled text in place inside a view: it lays the text out in lines, paints them, keeps the
 * caret and selection, and handles keys, mouse, clipboard and one level of undo. Positions are
 * byte offsets, and a double-byte character takes two of them. An edit takes a Snapshot, changes
 * the text and calls Redraw, which lays out again, invalidates what changed and puts the caret
 * back. Rectangles and points are in device pixels before scrolling; the scroll offset is
 * subtracted only on the way to the window.
 */
#include "view/InplaceEdit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>

#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "platform/afx/Wnd.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/files/SharedFile.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ole/Clipboard.h"
#include "platform/text/Locale.h"
#include "platform/text/MultiByte.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "render/DrawContext.h"
#include "view/VellaraView.h"

namespace {

// Measures through a drawing context on the view's mapper, over a memory context, keeping the
// width of each character of each font it met.
class CMapperTextMeasurer : public CInplaceTextMeasurer {
 public:
  // The memory context must exist before the drawing context that points at it, and being declared
  // earlier it is also destroyed later.
  explicit CMapperTextMeasurer(CMapper* mapper) : m_pMapper(mapper) {
    m_dc.CreateCompatibleDC(nullptr);
    m_context = std::make_unique<CDrawContext>(&m_dc, mapper, nullptr, nullptr);
  }
  CMapper* GetMapper() const { return m_pMapper; }

  int MeasureLine(const CStyledText& text, int start, int& ascent, int& descent, int& width, bool noWrap,
                  int widthLimit) override {
    return m_context->MeasureTextLine(text, start, ascent, descent, width, noWrap, widthLimit);
  }

  // Measures a character once for each scaled font and answers from the cache afterwards. Single
  // bytes index an array in which -1 means not yet measured; a pair is keyed as lead times 256
  // plus trail, so 0x81 0x40 becomes 0x8140.
  int CharWidth(const CStyledTextStyle& style, const BYTE* bytes, int count) override {
    Widths& widths = WidthsOf(style.font);
    if (count == 1 && widths.single[bytes[0]] >= 0) return widths.single[bytes[0]];
    const unsigned code = count == 2 ? (static_cast<unsigned>(bytes[0]) << 8) | bytes[1] : bytes[0];
    if (count == 2) {
      if (auto it = widths.doubles.find(code); it != widths.doubles.end()) return it->second;
    }
    m_context->SelectTextFont(style.font, Fixed(), false);
    const int w = m_context->GetTextExtent(reinterpret_cast<const char*>(bytes), count).cx;
    m_context->RestoreFont();
    if (count == 1)
      widths.single[bytes[0]] = w;
    else
      widths.doubles[code] = w;
    return w;
  }

  void FontHeight(const LOGFONTA& font, int& ascent, int& descent, int& leading) override {
    m_context->SelectTextFont(font, Fixed(), false);
    TEXTMETRIC metrics{};
    m_context->GetTextMetrics(metrics);
    m_context->RestoreFont();
    ascent = metrics.tmAscent;
    descent = metrics.tmDescent;
    leading = metrics.tmExternalLeading;
  }

 private:
  struct Widths {
    Widths() { single.fill(-1); }
    std::array<int, 256> single;
    std::unordered_map<unsigned, int> doubles;
  };
  // The key is the font as it is made for the device: its height follows the zoom.
  Widths& WidthsOf(const LOGFONTA& font) {
    LOGFONTA scaled = font;
    scaled.lfHeight = MulDiv(m_pMapper->ScaleInt(font.lfHeight), 72, 96);
    std::string key(reinterpret_cast<const char*>(&scaled), sizeof scaled);
    // Neighbouring characters mostly share a font, so the last entry is tried before the map. The
    // pointer stays good when the map grows, because unordered_map does not move its elements on a
    // rehash.
    if (m_last && m_lastKey == key) return *m_last;
    m_lastKey = key;
    m_last = &m_widths[key];
    return *m_last;
  }

  CMapper* m_pMapper;
  CDC m_dc;
  std::unique_ptr<CDrawContext> m_context;
  std::unordered_map<std::string, Widths> m_widths;
  std::string m_lastKey;
  Widths* m_last = nullptr;
};

// Spacing 1 is one and a half lines, 2 is double, and other values are single. Integer division
// rounds down: a height of 15 at spacing 1 gives 22.
int LineAdvance(int height, int spacing) {
  switch (spacing) {
    case 1: return height * 3 / 2;
    case 2: return height * 2;
    default: return height;
  }
}

// The font's character set becomes the one of the keyboard's input language.
void TakeKeyboardCharset(LOGFONTA& font) {
  // The low word of the keyboard layout handle is its language identifier.
  const auto language = static_cast<LANGID>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)) & 0xFFFF);
  char page[16] = {};
  if (GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, page, sizeof page) == 0) return;
  CHARSETINFO info{};
  const auto codePage = static_cast<UINT_PTR>(std::strtoul(page, nullptr, 10));
  // With TCI_SRCCODEPAGE the first argument is the code page number itself, passed in the guise of
  // a pointer. If the lookup fails the font keeps its character set.
  if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(codePage), &info, TCI_SRCCODEPAGE))
    font.lfCharSet = static_cast<BYTE>(info.ciCharset);
}

CStyledTextStyle DefaultTypingStyle() {
  CStyledTextStyle style;
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof style.font, &style.font);
  return style;
}

// The high bit of GetKeyState tells whether the key was down as of the message being handled, not
// at this instant.
bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

UINT InplaceEditClipboardFormat() {
  // Windows gives the same number for the same name throughout the session, so registering once is
  // enough and other processes that use the name agree on it.
  static const UINT format = ::RegisterClipboardFormat(kInplaceEditFormatName);
  return format;
}

// ---- set-up ----

CInplaceEdit::CInplaceEdit() : typingStyle(DefaultTypingStyle()) {}

CInplaceEdit::~CInplaceEdit() = default;

// Drops the text, selection, undo state and box, but leaves the view, mapper, measurer, alignment,
// line spacing and case setting as they were.
void CInplaceEdit::Reset() {
  HideCaret();
  text.RemoveAll();
  selStart = selEnd = caret = -1;
  typingStyle = DefaultTypingStyle();
  ClearUndo();
  lines.clear();
  autoSize = true;
  textRect.SetRectEmpty();
  fixedBox.SetRectEmpty();
  background = RGB(255, 255, 255);
}

void CInplaceEdit::SetView(CVellaraView* v) {
  view = v;
  wnd = v;
}

void CInplaceEdit::SetMapper(CMapper* m) {
  mapper = m;
  // The own measurer holds a pointer to the old mapper, so it goes now and Measurer() builds
  // another when next asked.
  ownMeasurer.reset();
}

void CInplaceEdit::SetMeasurer(CInplaceTextMeasurer* m) { measurer = m; }

// An installed measurer takes precedence. Otherwise one is made on the current mapper and kept
// with its width cache until the mapper changes; a static mapper stands in when none is set.
CInplaceTextMeasurer& CInplaceEdit::Measurer() {
  if (measurer) return *measurer;
  if (!ownMeasurer || static_cast<CMapperTextMeasurer*>(ownMeasurer.get())->GetMapper() != mapper) {
    static CMapper identity;
    ownMeasurer = std::make_unique<CMapperTextMeasurer>(mapper ? mapper : &identity);
  }
  return *ownMeasurer;
}

void CInplaceEdit::SetScrollOffset(int x, int y) {
  scrollX = x;
  scrollY = y;
}

// Chooses a box that grows with its text. Layout reads anchorX as the left edge, the centre or the
// right edge, depending on the justification, and anchorY as the top.
void CInplaceEdit::SetAnchor(int x, int y) {
  autoSize = true;
  anchorX = x;
  anchorY = y;
}

// Chooses a box of fixed width in which lines wrap. Layout later replaces the bottom of textRect
// with the height of the text, which may pass the bottom of fixedBox.
void CInplaceEdit::SetFixedBox(const RECT& rect) {
  autoSize = false;
  fixedBox = rect;
  textRect = rect;
}

// Sets the fields without a new layout, so lines already laid out stay stale until Layout runs, as
// it does in SetText.
void CInplaceEdit::SetTextParams(const TextParams& params) {
  typingStyle.font = params.font;
  justification = params.horzJust;
  verticalAlign = params.vertJust;
  lineSpacing = params.spacing;
  textCase = params.textCase;
}

void CInplaceEdit::SetTypingColour(COLORREF colour) { typingStyle.color = colour; }

void CInplaceEdit::SetText(const CStyledText& source) {
  text.Copy(source);
  Layout();
}

void CInplaceEdit::ClearUndo() {
  undoBefore.reset();
  undoAfter.reset();
  undone = false;
  typingRun = false;
}

// Takes the ends in either order and brings all three positions onto character starts inside the
// text. Two -1 values clear the selection and caret, whereas 0 and -1 select everything.
void CInplaceEdit::SetSelection(int start, int end, int newCaret) {
  const int length = text.GetLength();
  if (start == -1 && end == -1) {
    selStart = selEnd = caret = -1;
    return;
  }
  if (start != end && (end < 0 || end > length)) end = length;
  const auto clamp = [&](int p) {
    p = std::clamp(p, 0, length);
    // Onto the start of the character that holds the byte.
    for (int at = 0; at < p;) {
      // Walks from the start because a byte alone does not tell whether it is a trail byte. With a
      // pair at 3 and 4, position 4 steps past the target to 5 and so falls back to 3.
      const int next = text.NextCharPos(at);
      if (next < 0 || next > p) return at;
      at = next;
    }
    return p;
  };
  selStart = clamp(std::min(start, end));
  selEnd = clamp(std::max(start, end));
  caret = clamp(newCaret);
  // Typing continues in the style at the selection's start. With a bare caret at the end of the
  // text there is no character there, so the typing style stays.
  if (!(selStart == selEnd && caret == length) && selStart < length) text.GetStyleAt(selStart, typingStyle);
}

// ---- results ----

void CInplaceEdit::GetText(CStyledText& out) const { out.Copy(text); }

void CInplaceEdit::GetTextParams(TextParams& params) const {
  params.font = typingStyle.font;
  params.horzJust = static_cast<BYTE>(justification);
  params.vertJust = verticalAlign;
  params.spacing = static_cast<SHORT>(lineSpacing);
  params.textCase = textCase;
}

// Only the font comes from the first selected character; the paragraph values apply to the whole
// text.
void CInplaceEdit::GetStyleAtSelection(TextParams& params) const {
  GetTextParams(params);
  if (IsActive() && selStart < selEnd) {
    CStyledTextStyle style;
    text.GetStyleAt(selStart, style);
    params.font = style.font;
  }
}

void CInplaceEdit::GetBox(RECT& rect) const { rect = autoSize ? textRect : fixedBox; }

void CInplaceEdit::GetSelection(int& start, int& end) const {
  start = selStart;
  end = selEnd;
}

bool CInplaceEdit::CanPaste() const {
  return ::IsClipboardFormatAvailable(InplaceEditClipboardFormat()) || ::IsClipboardFormatAvailable(CF_TEXT);
}

// No snapshot gives 0. Otherwise 501 stands while the edit is in effect, and 502 once UndoRedo has
// put the earlier state back.
UINT CInplaceEdit::GetUndoTextId() const {
  if (!undoBefore) return 0;
  return undone ? 502 : 501;
}

bool CInplaceEdit::BoxContains(POINT point) const {
  RECT box;
  GetBox(box);
  return CRect(box).PtInRect(point) != FALSE;
}

namespace {

// The document shown at 1:1 (exponent 0, no free factor) while it lives.
class CZoomAtOne {
 public:
  // Stores both zoom fields and writes them back in the destructor, so the zoom returns even if
  // the layout in between throws. A null document makes it do nothing.
  explicit CZoomAtOne(CVellaraDoc* doc) : m_pDoc(doc) {
    if (!doc) return;
    m_exponent = doc->m_nZoomExponent;
    m_factor = doc->m_zoomFactor;
    doc->m_nZoomExponent = 0;
    doc->m_zoomFactor = 0;
  }
  ~CZoomAtOne() {
    if (!m_pDoc) return;
    m_pDoc->m_nZoomExponent = m_exponent;
    m_pDoc->m_zoomFactor = m_factor;
  }
  CZoomAtOne(const CZoomAtOne&) = delete;
  CZoomAtOne& operator=(const CZoomAtOne&) = delete;

 private:
  CVellaraDoc* m_pDoc;
  LONG m_exponent = 0;
  double m_factor = 0;
};

}  // namespace

// Gives the box in document units as it measures at 1:1, so that font rounding at the current zoom
// does not change the size. The top left corner is taken at the current zoom; the width and height
// come from a temporary layout.
void CInplaceEdit::GetTextRect(LongRect& rect) {
  if (!mapper) {
    rect = LongRect();
    return;
  }
  if (lines.empty()) Layout();
  const LongPoint topLeft = mapper->FromDevicePoint(textRect.TopLeft());
  const Fixed boxWidth = mapper->FromDeviceLength(fixedBox.Width());
  // Layout overwrites all of these, and they are put back below so that the next paint and hit
  // test still match the screen.
  const CRect keptRect = textRect, keptBox = fixedBox;
  const std::vector<Line> keptLines = lines;
  const int keptWidth = textWidth, keptHeight = textHeight;
  Fixed width, height;
  {
    const CZoomAtOne atOne(view ? view->GetDocument() : nullptr);
    // The wrap width is converted again at the new scale, or lines would break at the width of the
    // old zoom.
    fixedBox.right = fixedBox.left + mapper->ToDeviceLength(boxWidth);
    Layout();
    width = mapper->FromDeviceLength(textRect.Width());
    height = mapper->FromDeviceLength(textRect.Height());
  }
  fixedBox = keptBox;
  textRect = keptRect;
  lines = keptLines;
  textWidth = keptWidth;
  textHeight = keptHeight;
  rect = LongRect(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height);
}

// ---- layout ----

void CInplaceEdit::Layout() {
  lines.clear();
  CInplaceTextMeasurer& m = Measurer();
  // Empty text still gets one line, with the typing font's height, so the caret has a place and a
  // size. The width of 1 keeps the box from being empty.
  if (text.IsEmpty()) {
    int ascent = 0, descent = 0, leading = 0;
    m.FontHeight(typingStyle.font, ascent, descent, leading);
    Line line;
    line.ascent = ascent;
    line.descent = descent;
    line.baseline = ascent;
    lines.push_back(line);
    textWidth = 1;
    textHeight = ascent + descent + leading;
  } else {
    const int length = text.GetLength();
    int baseline = 0, previousDescent = 0;
    textWidth = 0;
    for (int position = 0; position != -1;) {
      Line line;
      line.start = position;
      const int next = m.MeasureLine(text, position, line.ascent, line.descent, line.width, autoSize, fixedBox.Width());
      // With a previous descent of 4, an ascent of 16 and spacing 1, the baseline moves by 20 * 3
      // / 2 = 30. From a first baseline of 16 it goes to 46, and the line's top is 30.
      baseline = lines.empty() ? line.ascent : baseline + LineAdvance(previousDescent + line.ascent, lineSpacing);
      line.baseline = baseline;
      line.top = baseline - line.ascent;
      line.end = next < 0 ? length : next;
      previousDescent = line.descent;
      textWidth = std::max(textWidth, line.width);
      lines.push_back(line);
      // A measurer that makes no progress would never end.
      if (next >= 0 && next <= position) break;
      position = next;
    }
    textHeight = baseline + previousDescent;
  }
  if (autoSize) {
    int left = anchorX;
    if (justification == TextParams::justCentre) left = anchorX - textWidth / 2;
    if (justification == TextParams::justRight) left = anchorX - textWidth;
    textRect = CRect(left, anchorY, left + textWidth, anchorY + textHeight);
  } else {
    textRect = CRect(fixedBox.left, fixedBox.top, fixedBox.right, fixedBox.top + textHeight);
  }
}

// Text taller than its box gets no offset and starts at the top. A box of 100 around text of 40
// gives 30 for middle and 60 for bottom.
int CInplaceEdit::VerticalOffset() const {
  if (autoSize) return 0;
  const int spare = std::max(0, fixedBox.Height() - textHeight);
  if (verticalAlign == TextParams::justMiddle) return spare / 2;
  if (verticalAlign == TextParams::justBottom) return spare;
  return 0;
}

// A position where a line starts belongs to that line and not to the end of the one before.
// Positions past the text give the last line.
int CInplaceEdit::LineOf(int position) const {
  int index = 0;
  for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
    if (lines[i].start > position) break;
    index = i;
  }
  return index;
}

// The offset is counted from textRect.left. An auto-sized box aligns its lines against the widest
// one, a fixed box against its full width.
int CInplaceEdit::LineX(const Line& line) const {
  const int spare = (autoSize ? textWidth : fixedBox.Width()) - line.width;
  if (justification == TextParams::justCentre) return spare / 2;
  if (justification == TextParams::justRight) return spare;
  return 0;
}

// Sums the widths of whole characters up to the position, stopping at the line's end. A newline
// adds nothing.
int CInplaceEdit::WidthTo(const Line& line, int position) {
  CInplaceTextMeasurer& m = Measurer();
  const BYTE* bytes = text.GetBytes();
  int width = 0;
  CStyledTextStyle style;
  for (int p = line.start; p >= 0 && p < position && p < line.end;) {
    const int next = text.NextCharPos(p);
    if (bytes[p] != '\n') {
      text.GetStyleAt(p, style);
      width += m.CharWidth(style, bytes + p, next - p);
    }
    p = next;
  }
  return width;
}

int CInplaceEdit::PositionAtX(const Line& line, int x) {
  CInplaceTextMeasurer& m = Measurer();
  const BYTE* bytes = text.GetBytes();
  const int length = text.GetLength();
  int at = LineX(line);
  CStyledTextStyle style;
  int p = line.start;
  while (p < line.end && p < length) {
    if (bytes[p] == '\n') return p;
    const int next = text.NextCharPos(p);
    text.GetStyleAt(p, style);
    const int w = m.CharWidth(style, bytes + p, next - p);
    // The first half of a character selects the place before it. At a width of 7 the limit is (7 +
    // 1) / 2 = 4, so offsets 0 to 3 give its start and 4 or more go on to the next.
    if (x < at + (w + 1) / 2) return p;
    at += w;
    // A wrapped line's last place is before its last character: the line's end is the next
    // line's start.
    if (next == line.end && &line != &lines.back()) return p;
    p = next;
  }
  return std::min(p, length);
}

// Takes the first line whose bottom lies below the point, so a point above the text hits the first
// line and the gap made by wide spacing counts towards the line under it. Below the last line the
// answer is the end of the text.
int CInplaceEdit::HitTest(int x, int y) {
  if (lines.empty()) Layout();
  const int top = textRect.top + VerticalOffset();
  for (const Line& line : lines) {
    if (y - top < line.baseline + line.descent) return PositionAtX(line, x - textRect.left);
  }
  return text.GetLength();
}

// ---- drawing and caret ----

CWnd* CInplaceEdit::Window() const { return wnd && wnd->m_hWnd ? wnd : nullptr; }

// Turns a box into window coordinates by taking off the scroll offset, with 3 pixels to spare on
// all sides.
void CInplaceEdit::InvalidateBox(const CRect& box) {
  CWnd* w = Window();
  if (!w) return;
  CRect r = box;
  r.OffsetRect(-scrollX, -scrollY);
  r.InflateRect(3, 3);
  w->InvalidateRect(&r, TRUE);
}

void CInplaceEdit::Paint(CDrawContext& dc) {
  if (!IsActive() || !mapper) return;
  if (lines.empty()) Layout();
  const CRect box = autoSize ? textRect : fixedBox;
  dc.m_pDC->FillSolidRect(&box, dc.ResolveColor(background));
  TextParams params;
  GetTextParams(params);
  dc.SetTextParams(params);
  CRgn clip;
  if (!autoSize) clip.CreateRectRgnIndirect(&fixedBox);

  // The lines the paint reaches; a long text draws only those.
  CRect shown = textRect;
  shown.OffsetRect(0, VerticalOffset());
  CRect reach;
  if (dc.m_pDC->GetClipBox(&reach) == NULLREGION) return;
  size_t first = 0, last = lines.size();
  while (first + 1 < lines.size() && shown.top + lines[first].baseline + lines[first].descent < reach.top) ++first;
  while (last > first + 1 && shown.top + lines[last - 1].top > reach.bottom) --last;
  const bool all = first == 0 && last == lines.size();
  CStyledText part;
  int offset = 0;
  // The part begins at a line's start, so it wraps as it does in the whole text. The top moves
  // down to that line, and the selection passed below is reduced by the same offset.
  if (!all) {
    offset = lines[first].start;
    const int end = std::min(lines[last - 1].end, text.GetLength());
    BYTE c = 0;
    CStyledTextStyle style;
    for (int i = offset; i < end; ++i) {
      text.GetCharAt(i, c, style);
      part.AppendChar(c, style);
    }
    shown.top += lines[first].top;
  }
  LongRect r = mapper->FromDeviceRect(shown);
  r.left -= Fixed(3);
  r.top -= Fixed(3);
  r.right += Fixed(3);
  r.bottom += Fixed(3);
  // The corners run top left, top right, bottom right, bottom left.
  const LongPoint corners[4] = {LongPoint(r.left, r.top), LongPoint(r.right, r.top), LongPoint(r.right, r.bottom),
                                LongPoint(r.left, r.bottom)};
  dc.DrawStyledText(255, all ? text : part, corners, autoSize, autoSize ? nullptr : &clip, selStart - offset,
                    selEnd - offset);
}

CRect CInplaceEdit::GetCaretRect() {
  if (!IsActive()) return CRect();
  if (lines.empty()) Layout();
  const Line& line = lines[LineOf(caret)];
  const int x = textRect.left + LineX(line) + WidthTo(line, caret);
  const int y = textRect.top + VerticalOffset() + line.top;
  return CRect(x, y, x + 1, y + line.ascent + line.descent);
}

// Makes the caret at the height of its line, or just moves it if it exists. An existing caret
// keeps its old height, so callers hide it first when the line or font may have changed.
void CInplaceEdit::PlaceCaret() {
  CWnd* w = Window();
  if (!w || !IsActive()) return;
  const CRect r = GetCaretRect();
  if (!caretMade) {
    w->CreateSolidCaret(1, r.Height());
    caretMade = true;
  }
  CWnd::SetCaretPos(CPoint(r.left - scrollX, r.top - scrollY));
  // A newly created caret is hidden until it is shown, so this call is needed even for the first
  // placement.
  w->ShowCaret();
}

void CInplaceEdit::ShowCaret() { PlaceCaret(); }

void CInplaceEdit::HideCaret() {
  if (!caretMade) return;
  ::DestroyCaret();
  caretMade = false;
}

// The caret is removed before any painting and comes back after UpdateWindow has painted at once,
// so the paint does not run over a caret still on the screen. When relayout is set, the old lines
// are kept for ChangedArea to compare; otherwise the whole box is repainted.
void CInplaceEdit::Redraw(bool relayout, int changedFrom) {
  HideCaret();
  CRect area = autoSize ? textRect : fixedBox;
  if (relayout) {
    const std::vector<Line> before = lines;
    const CRect beforeRect = textRect;
    const int beforeOffset = VerticalOffset();
    Layout();
    if (view && mapper) view->GetDocument()->GrowPagesToRect(mapper->FromDeviceRect(textRect));
    area = ChangedArea(before, beforeRect, beforeOffset, changedFrom);
  }
  InvalidateBox(area);
  if (CWnd* w = Window()) w->UpdateWindow();
  PlaceCaret();
}

// Finds how much to repaint after an edit: everything from the first line that differs down to the
// bottom. It falls back to the union of old and new boxes when changedFrom is negative, there was
// no earlier layout, or the text moved or changed width.
CRect CInplaceEdit::ChangedArea(const std::vector<Line>& before, const CRect& beforeRect, int beforeOffset,
                                int changedFrom) const {
  const CRect now = autoSize ? textRect : fixedBox;
  CRect whole;
  whole.UnionRect(&now, autoSize ? &beforeRect : &fixedBox);
  if (changedFrom < 0 || before.empty() || beforeRect.left != textRect.left || beforeRect.right != textRect.right ||
      beforeRect.top != textRect.top || beforeOffset != VerticalOffset())
    return whole;
  // The line that held the change (in a wrapping box the one before it too: a shortened first
  // word may go back up); every line above it stands as it stood.
  size_t first = 0;
  while (first + 1 < before.size() && before[first + 1].start <= changedFrom) ++first;
  if (!autoSize && first > 0) --first;
  for (size_t i = 0; i < first; ++i) {
    if (i >= lines.size() || lines[i].start != before[i].start || lines[i].end != before[i].end ||
        lines[i].width != before[i].width || lines[i].baseline != before[i].baseline ||
        lines[i].descent != before[i].descent) {
      first = i;
      break;
    }
  }
  // The higher of the old and new tops is used, so a line that grew upwards is covered too.
  const int top = beforeRect.top + beforeOffset + std::min(before[first].top, first < lines.size() ? lines[first].top : 0);
  return CRect(whole.left, std::max<int>(whole.top, top), whole.right, whole.bottom);
}

// Moving a bare caret needs no painting, so it is simply made again at its new line's height.
// Where a highlight existed or appears, the box is repainted.
void CInplaceEdit::MoveSelection(int start, int end, int newCaret) {
  const bool wasEmpty = selStart == selEnd;
  SetSelection(start, end, newCaret);
  if (wasEmpty && selStart == selEnd) {
    HideCaret();
    PlaceCaret();
  } else {
    Redraw(false);
  }
}

// Keeps the end of the selection that is away from the caret. With 3 to 7 selected and the caret
// at 7, going to 1 keeps 3 and selects 1 to 3. It relies on the caret being at one of the ends.
void CInplaceEdit::ExtendTo(int position) {
  const int anchor = caret == selStart ? selEnd : selStart;
  MoveSelection(std::min(anchor, position), std::max(anchor, position), position);
}

// ---- the view's messages ----

bool CInplaceEdit::KeyDown(UINT key) {
  const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
  switch (key) {
    case VK_LEFT: MoveLeft(shift, ctrl); return true;
    case VK_RIGHT: MoveRight(shift, ctrl); return true;
    case VK_UP: MoveUp(shift); return true;
    case VK_DOWN: MoveDown(shift); return true;
    case VK_HOME: MoveHome(shift); return true;
    case VK_END: MoveEnd(shift); return true;
    case VK_DELETE: DeleteForward(); return true;
    default: return false;
  }
}

void CInplaceEdit::Char(UINT ch) {
  if (ch == 8) {
    Backspace();
  } else if (ch == 13) {
    NewLine();
  } else if (ch >= 0x20 || ch == '\t') {
    // Other control characters (Escape, Ctrl with a letter) are keys, not text.
    TypeChar(ch);
  }
}

// A double-byte character arrives with its lead byte in the high half: 0x82A0 is inserted as 0x82
// and then 0xA0 where 0x82 is a lead byte. Otherwise the low byte is typed alone.
void CInplaceEdit::ImeChar(UINT ch) {
  const auto lead = static_cast<BYTE>((ch >> 8) & 0xFF);
  if (lead && IsDBCSLeadByte(lead)) {
    const BYTE bytes[2] = {lead, static_cast<BYTE>(ch & 0xFF)};
    TypeImeChar(bytes);
  } else {
    TypeChar(ch & 0xFF);
  }
}

// The point must have the scroll offset added already, because HitTest compares it with textRect.
// The call returns only when the drag is over.
void CInplaceEdit::ButtonDown(POINT point) { ClickAndDrag(point.x, point.y); }
void CInplaceEdit::ButtonDoubleClick(POINT point) { DoubleClick(point.x, point.y); }

// ---- editing ----

void CInplaceEdit::InsertBytes(const BYTE* bytes, int count, const CStyledTextStyle* styles) {
  if (!IsActive()) return;
  TakeKeyboardCharset(typingStyle.font);
  // The start is kept here because selStart moves on with each byte, and the repaint has to reach
  // back to the first one.
  const int from = selStart;
  for (int i = 0; i < count; ++i) {
    const CStyledTextStyle& style = styles ? styles[i] : typingStyle;
    if (selStart < selEnd)
      text.SetCharAt(selStart, bytes[i], style);
    else
      text.InsertChar(selStart, bytes[i], style);
    ++selStart;
    if (selEnd < selStart) selEnd = selStart;
  }
  if (selEnd > selStart) text.RemoveChars(selStart, selEnd - selStart);
  selEnd = caret = selStart;
  Redraw(true, from);
}

void CInplaceEdit::RemoveSelection() {
  if (selEnd > selStart) text.RemoveChars(selStart, selEnd - selStart);
  selEnd = caret = selStart;
  Redraw(true, selStart);
}

// Characters typed in a row share the snapshot taken before the first, so one undo takes back the
// whole run. The flag is set after Snapshot because Snapshot clears it.
void CInplaceEdit::TypeChar(UINT ch) {
  if (!IsActive()) return;
  if (!typingRun) {
    Snapshot();
    typingRun = true;
  }
  const auto byte = static_cast<BYTE>(ch);
  InsertBytes(&byte, 1, nullptr);
}

void CInplaceEdit::TypeImeChar(const BYTE bytes[2]) {
  if (!IsActive()) return;
  if (!typingRun) {
    Snapshot();
    typingRun = true;
  }
  // Both bytes go in with one call, so the text is not laid out or painted with a lead byte
  // standing alone.
  InsertBytes(bytes, 2, nullptr);
}

void CInplaceEdit::NewLine() {
  if (!IsActive()) return;
  // Snapshot also ends the typing run, so the line break starts a new undo step and a character
  // typed after it takes another snapshot.
  Snapshot();
  const BYTE lf = '\n';
  InsertBytes(&lf, 1, nullptr);
}

void CInplaceEdit::Backspace() {
  if (!IsActive()) return;
  Snapshot();
  if (selStart == selEnd) {
    if (caret <= 0) return;
    selEnd = caret;
    // Going back by character rather than by byte takes both halves of a double-byte character;
    // DeleteForward does the same with NextCharPos.
    selStart = text.PrevCharPos(caret);
  }
  RemoveSelection();
}

void CInplaceEdit::DeleteForward() {
  if (!IsActive()) return;
  Snapshot();
  if (selStart == selEnd) {
    if (caret >= text.GetLength()) return;
    selStart = caret;
    selEnd = text.NextCharPos(caret);
  }
  RemoveSelection();
}

bool CInplaceEdit::Cut() {
  if (!IsActive()) return false;
  Snapshot();
  // The text is removed after Copy, so it stays if the clipboard cannot be opened or emptied.
  if (!Copy()) return false;
  RemoveSelection();
  return true;
}

// Offers the selection twice: as serialized styled text under the editor's own format, and as
// CF_TEXT for other programs. If serializing throws, the plain text is still offered.
bool CInplaceEdit::Copy() {
  if (!IsActive()) return false;
  CWnd* w = Window();
  if (!::OpenClipboard(w ? w->m_hWnd : nullptr)) return false;
  if (!::EmptyClipboard()) {
    ::CloseClipboard();
    return false;
  }
  CStyledText part;
  std::string plain;
  CStyledTextStyle style;
  const BYTE* bytes = text.GetBytes();
  for (int p = selStart; p >= 0 && p < selEnd;) {
    const int next = text.NextCharPos(p);
    text.GetStyleAt(p, style);
    for (int i = p; i < next; ++i) part.AppendChar(bytes[i], style);
    // The text holds a bare line feed, while CF_TEXT wants both characters: "a\nb" becomes four
    // characters and, with the closing zero, a block of five bytes.
    if (next - p == 1 && bytes[p] == '\n')
      plain += "\r\n";
    else
      plain.append(reinterpret_cast<const char*>(bytes + p), next - p);
    p = next;
  }
  try {
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE, 1024);
    {
      CArchive ar(&file, CArchive::store, 4096);
      part.Serialize(ar);
      // Closing the archive flushes its buffer into the file before Detach gives up the memory.
      // After SetClipboardData succeeds the block belongs to the system.
      ar.Close();
    }
    ::SetClipboardData(InplaceEditClipboardFormat(), file.Detach());
  } catch (CException* e) {
    e->Delete();
  }
  if (HGLOBAL block = ::GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, plain.size() + 1)) {
    if (auto* p = static_cast<char*>(::GlobalLock(block))) {
      std::memcpy(p, plain.c_str(), plain.size() + 1);
      ::GlobalUnlock(block);
      ::SetClipboardData(CF_TEXT, block);
    } else {
      ::GlobalFree(block);
    }
  }
  ::CloseClipboard();
  return true;
}

namespace {

// The bytes of a clipboard block, whatever it holds.
std::vector<BYTE> BlockBytes(HGLOBAL block) {
  std::vector<BYTE> out;
  // GlobalSize may exceed the size asked for when the block was made, so the bytes can have a tail
  // that readers must stop short of.
  const SIZE_T size = ::GlobalSize(block);
  const auto* p = static_cast<const BYTE*>(::GlobalLock(block));
  if (!p) return out;
  out.assign(p, p + size);
  ::GlobalUnlock(block);
  return out;
}

}  // namespace

// Loads serialized text from memory. On an archive exception the output is emptied and the result
// is false, so half-read text does not reach the caller.
bool ReadInplaceEditStyledBlock(const BYTE* data, size_t size, CStyledText& out) {
  // Keeps the size within the positive range of an int, which also makes the cast to UINT below
  // exact.
  if (size > 0x7FFFFFFF) return false;
  std::vector<BYTE> copy(data, data + size);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load, 4096);
    out.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    out.RemoveAll();
    return false;
  }
  return true;
}

// Prefers the editor's own format, and reads CF_TEXT where that is not on offer. The data is
// copied out and the clipboard closed before InsertBytes, which repaints, gets to run.
bool CInplaceEdit::Paste() {
  if (!IsActive()) return false;
  Snapshot();
  CWnd* w = Window();
  if (!::OpenClipboard(w ? w->m_hWnd : nullptr)) return false;
  std::vector<BYTE> bytes;
  std::vector<CStyledTextStyle> styles;
  bool styled = false;
  const UINT format = InplaceEditClipboardFormat();
  if (::IsClipboardFormatAvailable(format)) {
    styled = true;
    CStyledText pasted;
    const auto block = static_cast<HGLOBAL>(::GetClipboardData(format));
    const std::vector<BYTE> data = block ? BlockBytes(block) : std::vector<BYTE>();
    if (ReadInplaceEditStyledBlock(data.data(), data.size(), pasted)) {
      bytes.assign(pasted.GetBytes(), pasted.GetBytes() + pasted.GetLength());
      styles.resize(bytes.size());
      for (int i = 0; i < pasted.GetLength(); ++i) {
        pasted.GetStyleAt(i, styles[i]);
        // The face name is used as a string: it ends inside its field.
        styles[i].font.lfFaceName[sizeof styles[i].font.lfFaceName - 1] = 0;
      }
    }
  } else if (const auto block = static_cast<HGLOBAL>(::GetClipboardData(CF_TEXT))) {
    const std::vector<BYTE> data = BlockBytes(block);
    // Plain text ends at its first zero byte. Pairs are copied whole and carriage returns dropped,
    // so "\r\n" comes in as the single line feed the editor uses.
    for (size_t i = 0; i < data.size() && data[i] != 0;) {
      if (IsDBCSLeadByte(data[i]) && i + 1 < data.size() && data[i + 1] != 0) {
        bytes.push_back(data[i]);
        bytes.push_back(data[i + 1]);
        i += 2;
        continue;
      }
      if (data[i] != '\r') bytes.push_back(data[i]);
      ++i;
    }
  }
  ::CloseClipboard();
  if (bytes.empty()) return false;
  InsertBytes(bytes.data(), static_cast<int>(bytes.size()), styled ? styles.data() : nullptr);
  return true;
}

void CInplaceEdit::SelectAll() {
  if (!IsActive()) return;
  const int length = text.GetLength();
  MoveSelection(0, length, length);
}

// ---- undo ----

void CInplaceEdit::WriteState(CMemFile& file) {
  // ReadState must read the same fields in the same order and widths. The casts to LONG fix the
  // widths, and the typing style goes in as raw bytes, which suits a snapshot that stays in
  // memory.
  CArchive ar(&file, CArchive::store);
  ar << static_cast<LONG>(textRect.left) << static_cast<LONG>(textRect.top) << static_cast<LONG>(textRect.right)
     << static_cast<LONG>(textRect.bottom);
  ar << static_cast<LONG>(justification) << textCase << verticalAlign << static_cast<LONG>(lineSpacing);
  ar << static_cast<LONG>(selStart) << static_cast<LONG>(selEnd) << static_cast<LONG>(caret);
  ar.Write(&typingStyle, sizeof typingStyle);
  text.Serialize(ar);
  ar.Close();
}

void CInplaceEdit::ReadState(CMemFile& file) {
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  // All is read into locals first, so an archive exception leaves the editor's own state
  // unchanged.
  LONG box[4], just = 0, spacing = 0, start = 0, end = 0, at = 0;
  SHORT kase = 0;
  BYTE vertical = 0;
  ar >> box[0] >> box[1] >> box[2] >> box[3];
  ar >> just >> kase >> vertical >> spacing >> start >> end >> at;
  CStyledTextStyle style;
  // Read reports a short count rather than throwing, so the missing bytes are turned into an
  // exception here.
  if (ar.Read(&style, sizeof style) != sizeof style) AfxThrowArchiveException(CArchiveException::endOfFile);
  CStyledText restored;
  restored.Serialize(ar);
  text.Copy(restored);
  textRect = CRect(box[0], box[1], box[2], box[3]);
  justification = just;
  textCase = kase;
  verticalAlign = vertical;
  lineSpacing = spacing;
  typingStyle = style;
  // The anchor that keeps this box where it was.
  if (autoSize) {
    // This inverts the placing in Layout. A centred box at 100 with a width of 41 gets the anchor
    // 120, and Layout then returns 120 - 20 = 100.
    anchorY = textRect.top;
    anchorX = justification == TextParams::justCentre  ? textRect.left + textRect.Width() / 2
              : justification == TextParams::justRight ? textRect.right
                                                       : textRect.left;
  }
  const int length = text.GetLength();
  selStart = std::clamp<int>(start, 0, length);
  selEnd = std::clamp<int>(end, selStart, length);
  caret = std::clamp<int>(at, 0, length);
}

// Holds the state before an edit, so it must be called before the text is touched. It replaces the
// one stored step, and with it any redo.
void CInplaceEdit::Snapshot() {
  undoBefore.reset();
  undoAfter.reset();
  undone = false;
  typingRun = false;
  if (!IsActive()) return;
  undoBefore = std::make_unique<CMemFile>(1024);
  WriteState(*undoBefore);
}

// Switches between the states before and after the last edit. The later state is written at the
// first undo, when the text still stands as the edits left it, and is used again for further
// redos.
void CInplaceEdit::UndoRedo() {
  if (!IsActive() || !undoBefore) return;
  const auto restore = [this](CMemFile& file) {
    HideCaret();
    // The old box is invalidated before ReadState overwrites textRect; Redraw would know just the
    // restored one.
    InvalidateBox(autoSize ? textRect : fixedBox);
    ReadState(file);
    Redraw(true);
  };
  if (!undone) {
    if (!undoAfter) {
      undoAfter = std::make_unique<CMemFile>(1024);
      WriteState(*undoAfter);
    }
    restore(*undoBefore);
    // The next typed character then takes a new snapshot instead of joining the run that was
    // undone.
    typingRun = false;
  } else {
    restore(*undoAfter);
  }
  undone = !undone;
}

// ---- moving ----

void CInplaceEdit::MoveLeft(bool shift, bool ctrl) {
  if (!IsActive() || caret <= 0) return;
  // Steps start from the caret, also when a selection exists. With Ctrl they go to the start of
  // the word before.
  const int p = ctrl ? WordStartBefore(caret) : text.PrevCharPos(caret);
  if (shift)
    ExtendTo(p);
  else
    MoveSelection(p, p, p);
}

void CInplaceEdit::MoveRight(bool shift, bool ctrl) {
  if (!IsActive() || caret >= text.GetLength()) return;
  const int p = ctrl ? WordEndAfter(caret) : text.NextCharPos(caret);
  if (shift)
    ExtendTo(p);
  else
    MoveSelection(p, p, p);
}

// Goes to the place on the line above nearest the caret's present x, which is measured anew at
// each step rather than remembered. On the first line it goes back one character instead.
void CInplaceEdit::MoveUp(bool shift) {
  if (!IsActive()) return;
  if (lines.empty()) Layout();
  const int line = LineOf(caret);
  int p;
  if (line > 0) {
    const int x = LineX(lines[line]) + WidthTo(lines[line], caret);
    p = PositionAtX(lines[line - 1], x);
  } else {
    if (caret <= 0) return;
    p = text.PrevCharPos(caret);
  }
  if (shift)
    ExtendTo(p);
  else
    MoveSelection(p, p, p);
}

void CInplaceEdit::MoveDown(bool shift) {
  if (!IsActive()) return;
  if (lines.empty()) Layout();
  const int line = LineOf(caret);
  int p;
  // The last line has none below it, so there the caret goes forward one character until the text
  // ends.
  if (line + 1 < static_cast<int>(lines.size())) {
    const int x = LineX(lines[line]) + WidthTo(lines[line], caret);
    p = PositionAtX(lines[line + 1], x);
  } else {
    if (caret >= text.GetLength()) return;
    p = text.NextCharPos(caret);
  }
  if (shift)
    ExtendTo(p);
  else
    MoveSelection(p, p, p);
}

// Goes to the start of the whole text, not of the line. With shift the selection keeps its end and
// is extended to 0.
void CInplaceEdit::MoveHome(bool shift) {
  if (!IsActive()) return;
  if (shift)
    MoveSelection(0, selEnd, 0);
  else
    MoveSelection(0, 0, 0);
}

void CInplaceEdit::MoveEnd(bool shift) {
  if (!IsActive()) return;
  const int length = text.GetLength();
  if (shift)
    MoveSelection(selStart, length, length);
  else
    MoveSelection(length, length, length);
}

// ---- words ----

bool CInplaceEdit::IsSpaceAt(int position) const {
  const BYTE* bytes = text.GetBytes();
  const int next = text.NextCharPos(position);
  // _ismbcspace takes a double-byte character as one number with the lead byte high, so wide
  // spaces can be recognised too. The position must be before the text's end.
  const unsigned code = next == position + 2 ? (static_cast<unsigned>(bytes[position]) << 8) | bytes[position + 1]
                                             : bytes[position];
  return _ismbcspace(code) != 0;
}

// Skips the white space before the position, then the word before that. In "one two " position 8
// goes back over the space to 7 and on to 4.
int CInplaceEdit::WordStartBefore(int p) const {
  p = std::clamp(p, 0, text.GetLength());
  while (p > 0) {
    const int before = text.PrevCharPos(p);
    if (!IsSpaceAt(before)) break;
    p = before;
  }
  while (p > 0) {
    const int before = text.PrevCharPos(p);
    if (IsSpaceAt(before)) break;
    p = before;
  }
  return p;
}

// Skips the rest of the word, then the white space after it. In "one two" position 1 goes to 3 and
// then to 4, where the next word starts.
int CInplaceEdit::WordEndAfter(int p) const {
  const int length = text.GetLength();
  p = std::clamp(p, 0, length);
  while (p < length && !IsSpaceAt(p)) p = text.NextCharPos(p);
  while (p < length && IsSpaceAt(p)) p = text.NextCharPos(p);
  return p;
}

// ---- mouse ----

void CInplaceEdit::Click(int x, int y) {
  if (!IsActive()) return;
  const int p = HitTest(x, y);
  MoveSelection(p, p, p);
}

namespace {

// Runs the button's drag: `follow` gets each new view point until the button comes up or the
// capture is lost.
template <class Follow>
void TrackButton(CWnd* w, int scrollX, int scrollY, Follow follow) {
  if (!w) return;
  // With the capture set, mouse moves outside the window still come here, so a drag can leave it.
  w->SetCapture();
  for (;;) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Checked before waiting: if the capture has gone elsewhere, the button's release may not
      // arrive and the loop would not end.
      if (::GetCapture() != w->m_hWnd) break;
      ::WaitMessage();
      continue;
    }
    if (msg.message == WM_LBUTTONUP) break;
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == w->m_hWnd) {
      // The macros keep the sign, which matters to the left of or above the window, where
      // coordinates are negative.
      follow(static_cast<int>(GET_X_LPARAM(msg.lParam)) + scrollX, static_cast<int>(GET_Y_LPARAM(msg.lParam)) + scrollY);
      continue;
    }
    if (msg.message == WM_CANCELMODE || msg.message == WM_RBUTTONDOWN) break;
    // Keys pressed during the drag are dropped, so the text cannot be edited from the keyboard
    // under the positions being tracked.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    ::DispatchMessage(&msg);
    if (::GetCapture() != w->m_hWnd) break;
  }
  if (::GetCapture() == w->m_hWnd) ::ReleaseCapture();
}

}  // namespace

void CInplaceEdit::ClickAndDrag(int x, int y) {
  if (!IsActive()) return;
  const int from = HitTest(x, y);
  MoveSelection(from, from, from);
  TrackButton(Window(), scrollX, scrollY, [&](int px, int py) {
    const int to = HitTest(px, py);
    // Mouse moves within the same character are ignored, which saves a repaint of the box for
    // each.
    if (to == caret) return;
    MoveSelection(std::min(from, to), std::max(from, to), to);
  });
}

// Selects a word and extends by whole words while the button is held. The first word stays
// selected whichever way the drag goes, with the caret at the dragged end.
void CInplaceEdit::DoubleClick(int x, int y) {
  if (!IsActive()) return;
  const int p = HitTest(x, y);
  // The word that holds the character at the point, with the white space after it.
  const int inside = p < text.GetLength() && !IsSpaceAt(p) ? text.NextCharPos(p) : p;
  const int start = WordStartBefore(inside), end = WordEndAfter(p);
  MoveSelection(start, end, end);
  TrackButton(Window(), scrollX, scrollY, [&](int px, int py) {
    const int q = HitTest(px, py);
    if (q < start) {
      const int s = WordStartBefore(q);
      if (s != selStart || selEnd != end) MoveSelection(s, end, s);
    } else if (q > end) {
      const int e = WordEndAfter(q);
      if (e != selEnd || selStart != start) MoveSelection(start, e, e);
    } else if (selStart != start || selEnd != end) {
      MoveSelection(start, end, end);
    }
  });
}

// ---- styles and paragraph ----

void CInplaceEdit::SetSelectionColour(COLORREF colour) {
  if (!IsActive()) return;
  Snapshot();
  CStyledTextStyle style;
  // Goes byte by byte, so both bytes of a double-byte character get the same style.
  for (int p = selStart; p < selEnd; ++p) {
    text.GetStyleAt(p, style);
    style.color = colour;
    text.SetStyleAt(p, style);
  }
  Redraw(true);
}

// Takes only the font from the parameters; justification, spacing and case are left alone.
void CInplaceEdit::SetSelectionFont(const TextParams& params) {
  if (!IsActive()) return;
  Snapshot();
  CStyledTextStyle style;
  for (int p = selStart; p < selEnd; ++p) {
    text.GetStyleAt(p, style);
    style.font = params.font;
    text.SetStyleAt(p, style);
  }
  Redraw(true);
}

void CInplaceEdit::SetTypingFont(const TextParams& params) {
  if (!IsActive()) return;
  typingStyle.font = params.font;
  // With no text the typing font sets the height of the single empty line, so a new layout is
  // needed. Otherwise existing characters keep their fonts and just the caret is made again.
  if (text.IsEmpty()) {
    Redraw(true);
  } else {
    HideCaret();
    PlaceCaret();
  }
}

void CInplaceEdit::ChangeCase(int mode) {
  if (!IsActive()) return;
  Snapshot();
  // The last position passed is inclusive, one less than selEnd: a selection from 2 to 5 passes 2
  // and 4. With nothing selected the change is asked for the whole text.
  if (selStart < selEnd)
    text.ChangeCase(mode, selStart, selEnd - 1);
  else if (!text.IsEmpty())
    text.ChangeCase(mode, 0, -1);
  Redraw(true);
}

void CInplaceEdit::SetJustification(int j) {
  if (!IsActive()) return;
  Snapshot();
  justification = j;
  // Moves the anchor to the edge or centre that the new justification uses, so an auto-sized box
  // stays in place while its lines shift inside it. A box from 100 to 141 set to the right gets
  // the anchor 141, and Layout puts its left at 141 - 41 = 100.
  if (j == TextParams::justCentre)
    anchorX = textRect.left + textRect.Width() / 2;
  else if (j == TextParams::justRight)
    anchorX = textRect.right;
  else
    anchorX = textRect.left;
  Redraw(true);
}

// The value is the one LineAdvance reads. It changes the distance between lines but not the
// position of the first.
void CInplaceEdit::SetLineSpacing(int s) {
  if (!IsActive()) return;
  Snapshot();
  lineSpacing = s;
  Redraw(true);
}
