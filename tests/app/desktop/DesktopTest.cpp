// The program on a desktop with a window manager (run by run-on-desktop.sh): dialogs stay
// above their owner, take the focus and open with their whole frame on the screen. With
// VELLARA_SCREENSHOTS set to a folder, each case leaves a picture of the screen there.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>

#include "AppTestSupport.h"
#include "resources/AppIds.h"
#include "support/ScreenTestSupport.h"

namespace {

class DesktopTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    PlatformUseScreen(true);
  }
  void TearDown() override {
    AppTest::TearDown();
    PlatformUseScreen(false);
  }
  static void Picture(const char* name) {
    const char* folder = std::getenv("VELLARA_SCREENSHOTS");
    if (!folder || !*folder) return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString("%1/%2.png").arg(folder, name));
  }
  // The top-level window a click at the middle of the widget reaches, as the desktop stacks them.
  static QWindow* WindowClickedAt(QWidget* widget) {
    return QGuiApplication::topLevelAt(widget->mapToGlobal(widget->rect().center()));
  }
  // The window whose title ends so ("Untitled-1 Layer Setup").
  static QWidget* Shown(const char* title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle().endsWith(QLatin1String(title))) return w;
    return nullptr;
  }
  // Framed by the desktop: its frame is known.
  static bool Framed(QWidget* w) { return w && w->frameGeometry() != w->geometry(); }
};

TEST_F(DesktopTest, TheStartUpOpenDialogIsAboveTheMainWindowAndTakesTheFocus) {
  SetWindowAtStartUp(1);
  UserSteps user;
  user.Then("the Open dialog, active", [] {
        QFileDialog* d = ShownWidget<QFileDialog>();
        return d && Framed(d) && d->isActiveWindow();
      }, [] {
        QFileDialog* d = ShownWidget<QFileDialog>();
        EXPECT_EQ(WindowClickedAt(d), d->windowHandle()) << "a click on the dialog reaches another window";
        Picture("startup-open-dialog");
        auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        PostClick(box->button(QDialogButtonBox::Cancel));
      });
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(user.Done());
}

TEST_F(DesktopTest, LayerSetupOnAMaximisedMainWindowShowsItsWholeTitleBar) {
  SetWindowAtStartUp(0);
  ASSERT_TRUE(Start({}));
  app->m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  PlatformPumpUntilIdle();
  UserSteps user;
  user.Then("Layer Setup, framed", [] { return Framed(Shown("Layer Setup")); }, [] {})
      .Then("a moment for the desktop to place it", [] {
        static int ticks = 0;
        return ++ticks > 30;
      }, [] {
        QWidget* d = Shown("Layer Setup");
        const QRect area = d->screen()->availableGeometry();
        EXPECT_GE(d->frameGeometry().top(), area.top()) << "the title bar is above the screen";
        EXPECT_GE(d->frameGeometry().left(), area.left());
        EXPECT_LE(d->frameGeometry().right(), area.right());
        EXPECT_EQ(WindowClickedAt(d), d->windowHandle()) << "the dialog is under its owner";
        Picture("layer-setup-on-maximised-main-window");
        QTest::keyClick(d, Qt::Key_Escape);
      });
  // A modeless dialog: the program's own loop runs it.
  app->m_pMainWnd->SendMessage(WM_COMMAND, ID_LAYER_SETUP);
  QElapsedTimer waited;
  waited.start();
  while (!user.Done() && waited.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PlatformPumpUntilIdle();
  }
  EXPECT_TRUE(user.Done());
}

}  // namespace
