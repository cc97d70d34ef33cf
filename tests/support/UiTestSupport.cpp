#include "support/UiTestSupport.h"

#include "platform/win/Cursor.h"
#include "platform/win/Window.h"

void UiTest::SetUp() { PlatformResetUi(); }

void UiTest::TearDown() {
  PlatformSetStallHandler(nullptr);
  PlatformResetUi();
}

GestureScript::GestureScript(HWND window, DWORD step)
    : m_window(window), m_step(step), m_time(PlatformInputTime()) {}

POINT GestureScript::Screen(POINT client) const {
  POINT p = client;
  ClientToScreen(m_window, &p);
  return p;
}

ULONGLONG GestureScript::Next() {
  m_time += m_step;
  return m_time;
}

GestureScript& GestureScript::Down(POINT client, UINT button) {
  UINT message = button == MK_RBUTTON ? WM_RBUTTONDOWN : button == MK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  PlatformPostMouse(message, Screen(client), Next());
  return *this;
}

GestureScript& GestureScript::Up(POINT client, UINT button) {
  UINT message = button == MK_RBUTTON ? WM_RBUTTONUP : button == MK_MBUTTON ? WM_MBUTTONUP : WM_LBUTTONUP;
  PlatformPostMouse(message, Screen(client), Next());
  return *this;
}

GestureScript& GestureScript::Move(POINT client) {
  PlatformPostMouse(WM_MOUSEMOVE, Screen(client), Next());
  return *this;
}

GestureScript& GestureScript::Wheel(POINT client, int delta) {
  PlatformPostWheel(Screen(client), delta, Next());
  return *this;
}

GestureScript& GestureScript::KeyDown(UINT vk, std::u16string text) {
  PlatformPostKey(vk, true, std::move(text), Next());
  return *this;
}

GestureScript& GestureScript::KeyUp(UINT vk) {
  PlatformPostKey(vk, false, {}, Next());
  return *this;
}

GestureScript& GestureScript::Type(std::u16string text) {
  PlatformPostText(std::move(text), Next());
  return *this;
}

GestureScript& GestureScript::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PlatformPostAction([=] { PostMessage(hwnd, message, wParam, lParam); }, Next());
  return *this;
}

GestureScript& GestureScript::Wait(DWORD ms) {
  m_time += ms;
  return *this;
}

GestureScript& GestureScript::In(HWND window) {
  m_window = window;
  return *this;
}

MessageBoxAnswers::MessageBoxAnswers(std::vector<int> answers) : m_answers(answers.begin(), answers.end()) {
  PlatformSetMessageBoxResponder([this](const PlatformMessageBoxRecord& box) {
    if (m_answers.empty()) {
      ADD_FAILURE() << "unexpected message box: " << box.text.GetString();
      throw PlatformStallError("a message box came with no answer left: " + box.text.str());
    }
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  });
}

MessageBoxAnswers::~MessageBoxAnswers() { PlatformSetMessageBoxResponder(nullptr); }

PopupMenuAnswers::PopupMenuAnswers(std::function<UINT(const PlatformPopupMenuRequest&)> choose)
    : m_choose(std::move(choose)) {
  PlatformSetPopupMenuResponder([this](const PlatformPopupMenuRequest& request) {
    ++m_asked;
    return m_choose(request);
  });
}

PopupMenuAnswers::PopupMenuAnswers(std::vector<UINT> commands) : m_commands(commands.begin(), commands.end()) {
  PlatformSetPopupMenuResponder([this](const PlatformPopupMenuRequest&) -> UINT {
    ++m_asked;
    if (m_commands.empty()) {
      ADD_FAILURE() << "unexpected pop-up menu";
      return 0;
    }
    UINT command = m_commands.front();
    m_commands.pop_front();
    return command;
  });
}

PopupMenuAnswers::~PopupMenuAnswers() { PlatformSetPopupMenuResponder(nullptr); }

ModalAnswers::ModalAnswers(std::function<INT_PTR(const PlatformModalRequest&)> answer) {
  PlatformSetModalResponder(std::move(answer));
}

ModalAnswers::~ModalAnswers() { PlatformSetModalResponder(nullptr); }

std::vector<CRect> InvalidRects(HWND hwnd) {
  std::vector<CRect> rects;
  for (const QRect& r : PlatformUpdateRegion(hwnd)) rects.emplace_back(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  return rects;
}

CRect InvalidBounds(HWND hwnd) {
  QRect r = PlatformUpdateRegion(hwnd).boundingRect();
  return r.isEmpty() ? CRect() : CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
  const QImage* image = PlatformWindowImage(hwnd);
  if (!image || !image->valid(x, y)) return 0xFFFFFFFF;
  QRgb c = image->pixel(x, y);
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

UINT CurrentCursorId() { return GetCursorResourceId(GetCursor()); }
