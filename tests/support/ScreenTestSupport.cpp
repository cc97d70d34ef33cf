#include "support/ScreenTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QMouseEvent>

#include "platform/win/Messages.h"

namespace {
constexpr int kTickMs = 10;
// How long a step may wait to become possible, and the program after the last one: long
// enough for a loaded machine, since only a failing test waits it out.
constexpr int kPatienceTicks = 2000;
}

void ScreenUiTest::SetUp() {
  UiTest::SetUp();
  PlatformUseScreen(true);
}

void ScreenUiTest::TearDown() {
  PlatformResetUi();
  PlatformUseScreen(false);
  UiTest::TearDown();
}

UserSteps::UserSteps() {
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
  m_timer.start(kTickMs);
}

UserSteps::~UserSteps() { m_timer.stop(); }

UserSteps& UserSteps::Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
  m_steps.push_back(Step{std::move(what), std::move(ready), std::move(act)});
  return *this;
}

void UserSteps::Tick() {
  if (m_failed) return;
  ++m_waited;
  if (m_steps.empty()) {
    if (m_waited > kPatienceTicks) Fail("the program still waits after the user's last step: " + m_last);
    return;
  }
  Step& step = m_steps.front();
  if (!step.ready()) {
    if (m_waited > kPatienceTicks) Fail("the user waited in vain for: " + step.what);
    return;
  }
  Step taken = std::move(step);
  m_steps.pop_front();
  m_last = taken.what;
  m_waited = 0;
  taken.act();
}

void UserSteps::Fail(const std::string& message) {
  m_failed = true;
  m_timer.stop();
  std::string shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown += std::string(" [") + w->metaObject()->className() + " \"" + w->windowTitle().toStdString() + "\"]";
  ADD_FAILURE() << message << "; on screen:" << shown;
  // End whatever runs, so that the test can go on to its end.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  PostMessage(nullptr, WM_NULL, 0, 0);
}

void PostClick(QWidget* widget, QPoint at) {
  QPointF global = widget->mapToGlobal(QPointF(at));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

void PostClick(QWidget* widget) { PostClick(widget, widget->rect().center()); }

void PostDoubleClick(QWidget* widget, QPoint at) {
  PostClick(widget, at);
  QPointF global = widget->mapToGlobal(QPointF(at));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

QAbstractButton* ButtonWithText(QWidget* dialog, const QString& text) {
  if (!dialog) return nullptr;
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    QString shown = b->text();
    shown.remove(u'&');
    if (shown == text && b->isVisible()) return b;
  }
  return nullptr;
}

QFileDialog* ShownFileDialog() { return ShownWidget<QFileDialog>(); }

QAbstractButton* FileDialogAcceptButton() {
  auto* box = ShownFileDialog()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
  return nullptr;
}

QModelIndex FileDialogRow(const QString& name) {
  auto* view = ShownFileDialog()->findChild<QListView*>(QStringLiteral("listView"));
  QAbstractItemModel* model = view->model();
  QModelIndex root = view->rootIndex();
  for (int r = 0; r < model->rowCount(root); ++r)
    if (model->index(r, 0, root).data().toString() == name) return model->index(r, 0, root);
  return {};
}

void TypeFileDialogName(const QString& name) {
  auto* edit = ShownFileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  edit->selectAll();
  QTest::keyClicks(edit, name);
}

void DoubleClickFileDialogRow(const QString& name) {
  auto* view = ShownFileDialog()->findChild<QListView*>(QStringLiteral("listView"));
  PostDoubleClick(view->viewport(), view->visualRect(FileDialogRow(name)).center());
}
