#include "support/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformDialogs.h"
#include "platform/win/Window.h"
#include "support/UiTestSupport.h"

DialogAnswers::DialogAnswers() {
  PlatformSetModalResponder([this](const PlatformModalRequest& request) { return Answer(request); });
}

DialogAnswers::~DialogAnswers() { PlatformSetModalResponder(nullptr); }

DialogAnswers& DialogAnswers::On(UINT templateId, Script script) {
  m_scripts[templateId].push_back(std::move(script));
  return *this;
}

DialogAnswers& DialogAnswers::Press(UINT templateId, int buttonId) {
  return On(templateId, [buttonId](HWND) -> INT_PTR { return buttonId; });
}

DialogAnswers& DialogAnswers::RunOnInput(UINT templateId) {
  return On(templateId, [](HWND) -> INT_PTR { return PLATFORM_RUN_MODAL_LOOP; });
}

DialogAnswers& DialogAnswers::OnPrint(PrintScript script) {
  m_prints.push_back(std::move(script));
  return *this;
}

DialogAnswers& DialogAnswers::OnFile(FileScript script) {
  m_files.push_back(std::move(script));
  return *this;
}

DialogAnswers& DialogAnswers::SaveAs(const CString& name) {
  return OnFile([name](PlatformFileDialog& dialog) -> INT_PTR {
    dialog.SetFileName(name);
    return IDOK;
  });
}

INT_PTR DialogAnswers::Answer(const PlatformModalRequest& request) {
  ++m_asked;
  std::string kind = request.kind ? request.kind : "";
  if (kind == "file" || kind == "folder") {
    if (m_files.empty() || !request.object) {
      ADD_FAILURE() << "unexpected " << kind << " dialog";
      throw PlatformStallError("a " + kind + " dialog came with no answer left");
    }
    FileScript script = std::move(m_files.front());
    m_files.pop_front();
    m_dialogs.push_back(request.hwnd);
    return script(*static_cast<PlatformFileDialog*>(request.object));
  }
  if (kind == "print") {
    if (m_prints.empty() || !request.object) {
      ADD_FAILURE() << "unexpected print dialog";
      throw PlatformStallError("a print dialog came with no answer left");
    }
    PrintScript script = std::move(m_prints.front());
    m_prints.pop_front();
    return script(*static_cast<PlatformPrintDialog*>(request.object));
  }
  auto it = m_scripts.find(request.id);
  if (it == m_scripts.end() || it->second.empty()) {
    ADD_FAILURE() << "unexpected " << kind << " " << request.id;
    throw PlatformStallError("a " + kind + " " + std::to_string(request.id) + " came with no answer left");
  }
  Script script = std::move(it->second.front());
  it->second.pop_front();
  m_dialogs.push_back(request.hwnd);
  return script(request.hwnd);
}

CString WindowTextOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  std::string buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  GetWindowText(hwnd, buffer.data(), length + 1);
  return CString(buffer.c_str());
}

CString ControlText(HWND dialog, int id) { return WindowTextOf(GetDlgItem(dialog, id)); }
int ControlCheck(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }
int ComboSelection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0)); }

std::vector<CString> ComboItems(HWND dialog, int id) {
  std::vector<CString> items;
  HWND combo = GetDlgItem(dialog, id);
  int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    std::string buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    items.emplace_back(buffer.c_str());
  }
  return items;
}

void ChooseComboItem(HWND dialog, int id, int index) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void TypeChars(HWND control, const char* bytes) {
  for (const char* p = bytes; *p; ++p) SendMessage(control, WM_CHAR, static_cast<unsigned char>(*p), 1);
}

std::vector<CString> ListItems(HWND listBox) {
  std::vector<CString> items;
  int count = static_cast<int>(SendMessage(listBox, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessage(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    std::string buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    SendMessage(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    items.emplace_back(buffer.c_str());
  }
  return items;
}

std::pair<int, int> EditSelection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

void ClickControl(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  ASSERT_NE(control, nullptr) << id;
  RECT r{};
  GetClientRect(control, &r);
  POINT at{r.right / 2, r.bottom / 2};
  MapWindowPoints(control, dialog, &at, 1);
  GestureScript(dialog).Click(at);
  PlatformPumpUntilIdle();
}

namespace {

// How much of the square at the left of a radio button, where its indicator is drawn, is
// dark: the checked mark adds its dot. (The buttons of a group may differ by a pixel in
// height, so their pixels are not compared one for one.)
int IndicatorInk(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  PlatformPumpUntilIdle();
  const QImage* image = PlatformWindowImage(control);
  if (!image || image->isNull()) return -1;
  int side = std::min(image->width(), image->height());
  int ink = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (qGray(image->pixel(x, y)) < 96) ++ink;
  return ink;
}

}  // namespace

void ExpectSecondRadioAloneChecked(HWND dialog, const std::vector<int>& group) {
  ASSERT_GE(group.size(), 2u);
  // The looks of a checked and an unchecked button, from the group after a click on its first.
  ClickControl(dialog, group[0]);
  const int checked = IndicatorInk(dialog, group[0]);
  const int unchecked = IndicatorInk(dialog, group[1]);
  ASSERT_GT(checked, unchecked) << "button " << group[0] << " does not look checked after a click";
  ClickControl(dialog, group[1]);
  for (int id : group) {
    const bool second = id == group[1];
    const int ink = IndicatorInk(dialog, id);
    const bool looksChecked = std::abs(ink - checked) < std::abs(ink - unchecked);
    EXPECT_EQ(looksChecked, second) << "button " << id << " looks " << (looksChecked ? "checked" : "unchecked");
    EXPECT_EQ(ControlCheck(dialog, id), second ? BST_CHECKED : BST_UNCHECKED) << "button " << id;
  }
}
