// Edit controls, single-line (QLineEdit) and multi-line (QPlainTextEdit). Characters come as
// WM_CHAR (a double-byte character as its lead then its trail byte) and are inserted here,
// so a subclass that drops a character keeps it out of the text. Positions in messages are
// bytes of the program code page, and multi-line texts break lines with "\r\n", as an ANSI
// edit control's. The caret is the window layer's.

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paint.h"

namespace ui {

namespace {

class LineWidget : public QLineEdit {
 public:
  QRect Caret() const { return cursorRect(); }
};

constexpr int kDefaultLimit = 32767;
constexpr int kMaxLimit = 0x7FFFFFFE;

class Edit : public Control {
 public:
  using Control::Control;

  bool Multi() const { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (StyleOf(hwnd) & ES_READONLY) != 0; }

  void Build() {
    DWORD style = StyleOf(hwnd);
    if (style & ES_MULTILINE) {
      plain = new QPlainTextEdit;
      plain->setFrameShape(QFrame::NoFrame);
      plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      plain->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      plain->setTabChangesFocus(true);
      plain->document()->setDocumentMargin(1);
      QTextOption option = plain->document()->defaultTextOption();
      option.setAlignment(Alignment());
      plain->document()->setDefaultTextOption(option);
      plain->setReadOnly(style & ES_READONLY);
      SetWidget(plain);
    } else {
      line = new LineWidget;
      line->setFrame(false);
      line->setAlignment(Alignment() | Qt::AlignVCenter);
      line->setMaxLength(kDefaultLimit);
      line->setReadOnly(style & ES_READONLY);
      if (style & ES_PASSWORD) line->setEchoMode(QLineEdit::Password);
      line->setTextMargins(1, 0, 1, 0);
      SetWidget(line);
    }
    QString text;
    const CString& t = Find(hwnd)->text;
    AssignText(&text, t.GetString(), t.GetLength());
    SetQtText(Multi() ? FromWindows(text) : text);
  }

  Qt::Alignment Alignment() const {
    DWORD a = StyleOf(hwnd) & 3;
    return a == ES_CENTER ? Qt::AlignHCenter : a == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  }

  // ---- text, in Qt's form ('\n' between lines) and the Windows form ("\r\n") -------------
  static QString FromWindows(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
  }
  QString QtText() const { return line ? line->text() : plain->toPlainText(); }
  QString WinText() const {
    QString t = QtText();
    if (plain) t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
  }
  void SetQtText(const QString& text) {
    if (line) {
      line->setText(text);
      line->setCursorPosition(0);
    } else {
      plain->setPlainText(text);
      QTextCursor c = plain->textCursor();
      c.setPosition(0);
      plain->setTextCursor(c);
    }
    SyncWindowText();
  }
  void SyncWindowText() {
    if (Window* w = Find(hwnd)) w->text = ProgramText(WinText());
  }

  // Positions: Qt characters to the bytes of the Windows text and back.
  int ToBytes(int qtIndex) const {
    QString t = QtText().left(std::clamp(qtIndex, 0, static_cast<int>(QtText().size())));
    if (plain) t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ProgramText(t).GetLength();
  }
  int FromBytes(int bytes) const {
    if (bytes < 0) return static_cast<int>(QtText().size());
    QString win = WinText();
    int winIndex = CharIndex(win, bytes);
    if (!plain) return winIndex;
    int breaks = static_cast<int>(win.left(winIndex).count(QStringLiteral("\r\n")));
    // A position between "\r" and "\n" counts as before the break.
    if (winIndex > 0 && winIndex < win.size() && win[winIndex - 1] == u'\r' && win[winIndex] == u'\n') --winIndex;
    return winIndex - breaks;
  }

  void Selection(int* start, int* end, int* caret) const {
    if (line) {
      int s = line->selectionStart();
      int c = line->cursorPosition();
      if (s < 0) s = c;
      int e = s + static_cast<int>(line->selectedText().size());
      if (line->selectedText().isEmpty()) e = s = c;
      *start = s;
      *end = e;
      *caret = c;
    } else {
      QTextCursor cur = plain->textCursor();
      *start = cur.selectionStart();
      *end = cur.selectionEnd();
      *caret = cur.position();
    }
  }
  void Select(int anchor, int caret) {
    int n = static_cast<int>(QtText().size());
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    if (line) {
      if (anchor == caret)
        line->setCursorPosition(caret);
      else
        line->setSelection(anchor, caret - anchor);
    } else {
      QTextCursor cur = plain->textCursor();
      cur.setPosition(anchor);
      cur.setPosition(caret, QTextCursor::KeepAnchor);
      plain->setTextCursor(cur);
    }
  }

  // ---- changes -------------------------------------------------------------------------
  struct Snapshot {
    QString text;
    int start, end, caret;
  };
  Snapshot Save() const {
    Snapshot s{QtText(), 0, 0, 0};
    Selection(&s.start, &s.end, &s.caret);
    return s;
  }
  void Restore(const Snapshot& s) {
    if (line) {
      line->setText(s.text);
    } else {
      plain->setPlainText(s.text);
    }
    Select(s.start == s.caret ? s.end : s.start, s.caret);
  }

  // Tells the parent of a change made by the user or by EM_REPLACESEL.
  void Changed(const QString& before) {
    SyncWindowText();
    UpdateCaret();
    Redraw();
    if (QtText() == before) return;
    modified = true;
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
  }

  // Inserts typed or pasted text in place of the selection, within the limit and, without
  // ES_AUTOHSCROLL, within the visible width.
  bool Insert(QString text, bool notify = true) {
    DWORD style = StyleOf(hwnd);
    if (style & ES_UPPERCASE) text = text.toUpper();
    if (style & ES_LOWERCASE) text = text.toLower();
    if (!plain) text = FromWindows(text).replace(u'\n', u' ');
    else text = FromWindows(text);
    Snapshot before = Save();
    int selected = ProgramText(before.text.mid(before.start, before.end - before.start)).GetLength();
    int room = limit - (ToBytes(static_cast<int>(before.text.size())) - selected);
    bool truncated = false;
    while (!text.isEmpty() && ProgramText(text).GetLength() > room) {
      text.chop(1);
      truncated = true;
    }
    if (!text.isEmpty()) {
      if (line) {
        line->insert(text);
      } else {
        plain->textCursor().insertText(text);
      }
    }
    if (line && !(style & ES_AUTOHSCROLL)) {
      QFontMetrics fm(line->font());
      if (fm.horizontalAdvance(line->text()) > line->width() - 4 && line->text().size() > before.text.size()) {
        Restore(before);
        MessageBeep(0);
        return false;
      }
    }
    if (truncated) {
      if (notify) NotifyParent(hwnd, EN_MAXTEXT);
      if (!IsWindow(hwnd)) return false;
    }
    if (notify) Changed(before.text);
    return true;
  }

  void SendKey(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(m_widget, &press);
  }

  static Qt::KeyboardModifiers Modifiers() {
    Qt::KeyboardModifiers m;
    if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
    return m;
  }

  bool KeyDown(UINT vk) {
    Qt::KeyboardModifiers m = Modifiers();
    int key = 0;
    switch (vk) {
      case VK_LEFT: key = Qt::Key_Left; break;
      case VK_RIGHT: key = Qt::Key_Right; break;
      case VK_UP: key = Qt::Key_Up; break;
      case VK_DOWN: key = Qt::Key_Down; break;
      case VK_HOME: key = Qt::Key_Home; break;
      case VK_END: key = Qt::Key_End; break;
      case VK_PRIOR: key = Qt::Key_PageUp; break;
      case VK_NEXT: key = Qt::Key_PageDown; break;
      case VK_DELETE:
        if (ReadOnly()) return true;
        if (m & Qt::ShiftModifier) {
          Cut();
          return true;
        }
        key = Qt::Key_Delete;
        break;
      case VK_INSERT:
        if (m & Qt::ControlModifier) Copy();
        else if (m & Qt::ShiftModifier) Paste();
        return true;
      default: return false;
    }
    QString before = QtText();
    SendKey(key, m & (Qt::ShiftModifier | Qt::ControlModifier));
    Changed(before);
    return true;
  }

  void Char(BYTE ch) {
    if (pendingLead) {
      char bytes[3] = {static_cast<char>(pendingLead), static_cast<char>(ch), 0};
      pendingLead = 0;
      QString text;
      AssignText(&text, bytes, 2);
      if (!ReadOnly()) Insert(text);
      return;
    }
    if (IsDBCSLeadByte(ch)) {
      pendingLead = ch;
      return;
    }
    DWORD style = StyleOf(hwnd);
    switch (ch) {
      case 0x08:  // Backspace
        if (!ReadOnly()) {
          QString before = QtText();
          SendKey(Qt::Key_Backspace, Qt::NoModifier);
          Changed(before);
        }
        return;
      case 0x01: Select(0, static_cast<int>(QtText().size())), UpdateCaret(), Redraw(); return;  // Ctrl+A
      case 0x03: Copy(); return;    // Ctrl+C
      case 0x16: Paste(); return;   // Ctrl+V
      case 0x18: Cut(); return;     // Ctrl+X
      case 0x1A: Undo(); return;    // Ctrl+Z
      case '\r':
      case '\n':
        if (plain && (style & ES_WANTRETURN) && !ReadOnly()) Insert(QStringLiteral("\n"));
        return;
      case '\t':
        if (plain && !ReadOnly() && (GetKeyState(VK_CONTROL) < 0)) Insert(QStringLiteral("\t"));
        return;
      default: break;
    }
    if (ch < 0x20 || ch == 0x7F || ReadOnly()) return;
    if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
      MessageBeep(0);
      return;
    }
    char bytes[2] = {static_cast<char>(ch), 0};
    QString text;
    AssignText(&text, bytes, 1);
    Insert(text);
  }

  void Copy() {
    if (StyleOf(hwnd) & ES_PASSWORD) return;
    if (line) line->copy();
    else plain->copy();
  }
  void Cut() {
    if (ReadOnly() || (StyleOf(hwnd) & ES_PASSWORD)) return;
    QString before = QtText();
    if (line) line->cut();
    else plain->cut();
    Changed(before);
  }
  void Paste() {
    if (ReadOnly()) return;
    QString text = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
    if (!text.isEmpty()) Insert(text);
  }
  void Clear() {
    if (ReadOnly()) return;
    QString before = QtText();
    if (line) line->del();
    else plain->textCursor().removeSelectedText();
    Changed(before);
  }
  bool CanUndo() const { return line ? line->isUndoAvailable() : plain->document()->isUndoAvailable(); }
  bool Undo() {
    if (!CanUndo() || ReadOnly()) return false;
    QString before = QtText();
    if (line) line->undo();
    else plain->undo();
    Changed(before);
    return true;
  }

  // ---- the caret, drawn by the window layer ----------------------------------------------
  QRect CaretRect() const {
    if (line) return line->Caret();
    QRect r = plain->cursorRect();
    return QRect(plain->viewport()->mapTo(plain, r.topLeft()), r.size());
  }
  void UpdateCaret() {
    if (!focused || !m_widget) return;
    QRect r = CaretRect();
    SetCaretPos(r.center().x(), r.top());
  }

  // The composition shows underlined at the caret and is no part of the text; the
  // committed text arrives later as WM_IME_CHAR and WM_CHAR.
  bool Compose(const std::u16string& text, int cursor) override {
    if (ReadOnly() || !m_widget) return false;
    QString q = QString::fromStdU16String(text);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QList<QInputMethodEvent::Attribute> attributes;
    attributes.append({QInputMethodEvent::Cursor, std::clamp(cursor, 0, static_cast<int>(q.size())), 1});
    if (!q.isEmpty()) attributes.append({QInputMethodEvent::TextFormat, 0, static_cast<int>(q.size()), underline});
    QInputMethodEvent event(q, attributes);
    QCoreApplication::sendEvent(line ? static_cast<QWidget*>(line) : plain->viewport(), &event);
    composing = !q.isEmpty();
    UpdateCaret();
    Redraw();
    return true;
  }

  void Paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    bool hide = !focused && !(StyleOf(hwnd) & ES_NOHIDESEL);
    Snapshot kept = Save();
    if (hide && kept.start != kept.end) Select(kept.caret, kept.caret);
    Render(ReadOnly() || !IsWindowEnabled(hwnd) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    if (hide && kept.start != kept.end) Select(kept.start == kept.caret ? kept.end : kept.start, kept.caret);
    EndPaint(hwnd, &ps);
    UpdateCaret();
  }

  void Mouse(QEvent::Type type, LPARAM lParam) {
    QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    QWidget* target = m_widget;
    if (plain) {
      target = plain->viewport();
      p = plain->viewport()->mapFrom(plain, p);
    }
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), button, buttons, Modifiers());
    QCoreApplication::sendEvent(target, &event);
    UpdateCaret();
    Redraw();
  }

  UINT DlgCode(const MSG* msg) const {
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (plain && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (StyleOf(hwnd) & ES_WANTRETURN))
      code |= DLGC_WANTALLKEYS;
    return code;
  }

  // Lines of a multi-line edit, in the Windows text.
  int LineCount() const { return plain ? plain->document()->blockCount() : 1; }
  int LineStart(int lineIndex) const {
    if (!plain) return 0;
    QTextBlock block = plain->document()->findBlockByNumber(lineIndex);
    return block.isValid() ? ToBytes(block.position()) : -1;
  }
  int LineOf(int bytes) const {
    if (!plain) return 0;
    return plain->document()->findBlock(FromBytes(bytes)).blockNumber();
  }
  QString LineText(int lineIndex) const {
    if (!plain) return QtText();
    QTextBlock block = plain->document()->findBlockByNumber(lineIndex);
    return block.isValid() ? block.text() : QString();
  }

  LineWidget* line = nullptr;
  QPlainTextEdit* plain = nullptr;
  int limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  BYTE pendingLead = 0;
  bool composing = false;
  int caretHeight = 0;
};

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<Edit>(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* e = ControlOf<Edit>(hwnd);
  if (!e || (!e->Widget() && message != WM_CREATE)) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (e->Common(message, wParam, lParam, &result)) {
    if (message == WM_SETFONT && e->focused) {
      DestroyCaret();
      CreateCaret(hwnd, nullptr, 1, e->LineHeight());
      ShowCaret(hwnd);
      e->UpdateCaret();
    }
    return result;
  }
  switch (message) {
    case WM_CREATE: e->Build(); return 0;
    case WM_PAINT: e->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_SETTEXT: {
      QString text;
      AssignText(&text, reinterpret_cast<const char*>(lParam));
      e->SetQtText(Edit::FromWindows(text));
      e->modified = false;
      e->UpdateCaret();
      e->Redraw();
      // The program's own text changes are told too (single-line edits only).
      if (!e->plain) {
        NotifyParent(hwnd, EN_UPDATE);
        if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT: return CopyText(ProgramText(e->WinText()), wParam, lParam);
    case WM_GETTEXTLENGTH: return ProgramText(e->WinText()).GetLength();
    case WM_GETDLGCODE: return e->DlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN: {
      // The keys a combo box's edit leaves to its combo box.
      HWND parent = GetParent(hwnd);
      if (parent && IsClass(parent, WC_COMBOBOX) &&
          (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_RETURN || wParam == VK_ESCAPE ||
           wParam == VK_PRIOR || wParam == VK_NEXT)) {
        return SendMessage(parent, message, wParam, lParam);
      }
      if (!e->KeyDown(static_cast<UINT>(wParam))) return DefWindowProc(hwnd, message, wParam, lParam);
      return 0;
    }
    case WM_CHAR: e->Char(static_cast<BYTE>(wParam)); return 0;
    case WM_SETFOCUS:
      e->focused = true;
      e->caretHeight = e->LineHeight();
      CreateCaret(hwnd, nullptr, 1, e->caretHeight);
      ShowCaret(hwnd);
      e->UpdateCaret();
      e->Redraw();
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      e->pendingLead = 0;
      DestroyCaret();
      e->Redraw();
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(e = ControlOf<Edit>(hwnd))) return 0;
      SetCapture(hwnd);
      e->Mouse(QEvent::MouseButtonPress, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      e->Mouse(QEvent::MouseButtonDblClick, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) e->Mouse(QEvent::MouseMove, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        e->Mouse(QEvent::MouseButtonRelease, lParam);
        ReleaseCapture();
      }
      return 0;
    case WM_CUT: e->Cut(); return 0;
    case WM_COPY: e->Copy(); return 0;
    case WM_PASTE: e->Paste(); return 0;
    case WM_CLEAR: e->Clear(); return 0;
    case WM_UNDO:
    case EM_UNDO: return e->Undo() ? TRUE : FALSE;
    case EM_CANUNDO: return e->CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: {
      Edit::Snapshot s = e->Save();
      e->Restore(s);  // setting the text again forgets the history
      return 0;
    }
    case EM_GETSEL: {
      int s, end, caret;
      e->Selection(&s, &end, &caret);
      DWORD bs = static_cast<DWORD>(e->ToBytes(s)), be = static_cast<DWORD>(e->ToBytes(end));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = bs;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = be;
      return MAKELRESULT(static_cast<WORD>(std::min<DWORD>(bs, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(be, 0xFFFF)));
    }
    case EM_SETSEL: {
      auto start = static_cast<int>(static_cast<LONG>(wParam));
      auto end = static_cast<int>(static_cast<LONG>(lParam));
      if (start == -1) {
        int s, en, caret;
        e->Selection(&s, &en, &caret);
        e->Select(caret, caret);
      } else {
        e->Select(e->FromBytes(start), e->FromBytes(end));
      }
      e->UpdateCaret();
      e->Redraw();
      return 0;
    }
    case EM_REPLACESEL: {
      QString text;
      AssignText(&text, reinterpret_cast<const char*>(lParam));
      e->Insert(text);
      return 0;
    }
    case EM_SCROLLCARET:
      if (e->plain) e->plain->ensureCursorVisible();
      e->Redraw();
      return TRUE;
    case EM_LIMITTEXT:
      e->limit = wParam == 0 ? kMaxLimit : static_cast<int>(std::min<WPARAM>(wParam, kMaxLimit));
      if (e->line) e->line->setMaxLength(std::min(e->limit, 32767 * 1024));
      return 0;
    case EM_GETLIMITTEXT: return e->limit;
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      if (e->line) e->line->setReadOnly(wParam != 0);
      if (e->plain) e->plain->setReadOnly(wParam != 0);
      e->Redraw();
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      if (e->line) e->line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
      e->Redraw();
      return 0;
    case EM_SETMARGINS: {
      QMargins m = e->line ? e->line->textMargins() : e->plain->contentsMargins();
      if (wParam & EC_LEFTMARGIN) m.setLeft(LOWORD(lParam));
      if (wParam & EC_RIGHTMARGIN) m.setRight(HIWORD(lParam));
      if (e->line) e->line->setTextMargins(m);
      else e->plain->setContentsMargins(m);
      e->Redraw();
      return 0;
    }
    case EM_GETMARGINS: {
      QMargins m = e->line ? e->line->textMargins() : e->plain->contentsMargins();
      return MAKELRESULT(static_cast<WORD>(m.left()), static_cast<WORD>(m.right()));
    }
    case EM_GETRECT: {
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        GetClientRect(hwnd, r);
        QMargins m = e->line ? e->line->textMargins() : QMargins();
        r->left += m.left();
        r->right -= m.right();
      }
      return 0;
    }
    case EM_GETLINECOUNT: return e->LineCount();
    case EM_LINEINDEX: {
      int lineIndex = static_cast<int>(static_cast<LONG>(wParam));
      if (lineIndex < 0) {
        int s, en, caret;
        e->Selection(&s, &en, &caret);
        lineIndex = e->LineOf(e->ToBytes(caret));
      }
      return e->LineStart(lineIndex);
    }
    case EM_LINEFROMCHAR: {
      auto at = static_cast<int>(static_cast<LONG>(wParam));
      if (at < 0) {
        int s, en, caret;
        e->Selection(&s, &en, &caret);
        at = e->ToBytes(s);
      }
      return e->LineOf(at);
    }
    case EM_LINELENGTH: {
      auto at = static_cast<int>(static_cast<LONG>(wParam));
      return ProgramText(e->LineText(at < 0 ? 0 : e->LineOf(at))).GetLength();
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer) return 0;
      WORD max = *reinterpret_cast<WORD*>(buffer);
      CString text = ProgramText(e->LineText(static_cast<int>(wParam)));
      int n = std::min<int>(text.GetLength(), max);
      std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
      return n;  // not terminated, as the edit control's
    }
    case EM_GETFIRSTVISIBLELINE:
      return e->plain ? e->plain->cursorForPosition(QPoint(0, 0)).block().blockNumber() : 0;
    case EM_CHARFROMPOS: {
      if (!e->line) return 0;
      int at = e->line->cursorPositionAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return MAKELRESULT(static_cast<WORD>(e->ToBytes(at)), 0);
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterEditClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = EditProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = WC_EDIT;
  RegisterClass(&wc);
}

}  // namespace ui
