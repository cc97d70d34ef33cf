#pragma once
// Tests that take the user's path with the screen on (the offscreen platform): Qt widgets
// present the windows and the program's modal loops run on Qt's events, as for a user. A
// user's steps act on the real widgets while a loop runs; a step that never becomes possible,
// or a loop that goes on waiting after the last step, fails the test with what it waited for
// and is ended, so no test hangs.

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>

#include "support/UiTestSupport.h"

class QAbstractButton;
class QFileDialog;
class QModelIndex;

class ScreenUiTest : public UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Steps a user takes, each once it becomes possible, in order, from the loop that runs
// when they are scheduled.
class UserSteps {
 public:
  UserSteps();
  ~UserSteps();
  UserSteps(const UserSteps&) = delete;
  UserSteps& operator=(const UserSteps&) = delete;

  // Waits until `ready` holds (at most a few seconds), then acts.
  UserSteps& Then(std::string what, std::function<bool()> ready, std::function<void()> act);
  UserSteps& Then(std::string what, std::function<void()> act) { return Then(std::move(what), [] { return true; }, std::move(act)); }
  bool Done() const { return m_steps.empty() && !m_failed; }

 private:
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void Tick();
  void Fail(const std::string& message);
  std::deque<Step> m_steps;
  std::string m_last;
  QTimer m_timer;
  int m_waited = 0;
  bool m_failed = false;
};

// The visible top-level widget of class T (a dialog Qt shows), or null.
template <class T>
T* ShownWidget() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// A click as the window system delivers it: press and release posted to the widget's queue.
void PostClick(QWidget* widget, QPoint at);
void PostClick(QWidget* widget);
void PostDoubleClick(QWidget* widget, QPoint at);
// The button of a Qt dialog showing this text (mnemonics ignored).
QAbstractButton* ButtonWithText(QWidget* dialog, const QString& text);

// The file dialogs and the folder picker as Qt shows them: the dialog (null when none shows),
// its OK button, a row of its file list once the folder's listing has it (invalid until
// then), and a name typed over its name field's text, as keys.
QFileDialog* ShownFileDialog();
QAbstractButton* FileDialogAcceptButton();
QModelIndex FileDialogRow(const QString& name);
void TypeFileDialogName(const QString& name);
// A double click on the row of the file dialog's list.
void DoubleClickFileDialogRow(const QString& name);
