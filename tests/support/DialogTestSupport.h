#pragma once
// Dialogs without a screen: answers to modal dialogs by template id (a script acting on the
// live dialog, a button to press, or the posted input), answers to the common dialogs, and
// readers of controls.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/win/Dialog.h"
#include "platform/win/PlatformDialogs.h"
#include "platform/win/PlatformUi.h"

// Answers the modal dialogs (kinds "dialog", "color", "font") and the file and folder
// dialogs (kinds "file", "folder") in the order given for each template id. A script runs
// once the dialog is initialised and returns the button it presses (data exchange and
// validation run as for a click; if the dialog stays open the next answer is asked for).
// A dialog with no answer left fails the test.
class DialogAnswers {
 public:
  using Script = std::function<INT_PTR(HWND dialog)>;
  using FileScript = std::function<INT_PTR(PlatformFileDialog& dialog)>;
  using PrintScript = std::function<INT_PTR(PlatformPrintDialog& dialog)>;
  DialogAnswers();
  ~DialogAnswers();
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  DialogAnswers& On(UINT templateId, Script script);
  DialogAnswers& Press(UINT templateId, int buttonId);
  // The dialog runs on the input posted for it.
  DialogAnswers& RunOnInput(UINT templateId);
  // A file or folder dialog: the script types, picks filters or folders and returns IDOK
  // (pressing OK) or IDCANCEL.
  DialogAnswers& OnFile(FileScript script);
  // The print dialog's form (kind "print"): the script chooses and returns IDOK or IDCANCEL.
  DialogAnswers& OnPrint(PrintScript script);
  // Types the name into the file dialog's name field and presses OK.
  DialogAnswers& SaveAs(const CString& name);
  int Asked() const { return m_asked; }
  // The dialog windows the answers acted on, in order.
  const std::vector<HWND>& Dialogs() const { return m_dialogs; }

 private:
  INT_PTR Answer(const PlatformModalRequest& request);
  std::map<UINT, std::deque<Script>> m_scripts;
  std::deque<FileScript> m_files;
  std::deque<PrintScript> m_prints;
  std::vector<HWND> m_dialogs;
  int m_asked = 0;
};

// What controls hold.
CString ControlText(HWND dialog, int id);
CString WindowTextOf(HWND hwnd);
int ControlCheck(HWND dialog, int id);
int ComboSelection(HWND dialog, int id);
std::vector<CString> ComboItems(HWND dialog, int id);
// What a user's choice in a drop-down list does: the selection, then CBN_SELCHANGE to the
// dialog.
void ChooseComboItem(HWND dialog, int id, int index);
// Each byte as a WM_CHAR sent to the control, as typed keys arrive once translated.
void TypeChars(HWND control, const char* bytes);
std::vector<CString> ListItems(HWND listBox);
// The selection of an edit control, in bytes: (start, end).
std::pair<int, int> EditSelection(HWND edit);
// A user's click in the middle of a dialog's control: posted as input and taken.
void ClickControl(HWND dialog, int id);
// Clicks the second radio button of the group (its ids in template order) as a user does,
// then expects the group to show exactly that one checked, by the pixels of the buttons'
// indicators, and to hold it.
void ExpectSecondRadioAloneChecked(HWND dialog, const std::vector<int>& group);
