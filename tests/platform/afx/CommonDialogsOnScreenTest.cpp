// The file dialogs and message boxes as a user meets them: the screen is on and the steps act
// on Qt's own widgets while the program's modal loop runs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "platform/afx/CommonDialogs.h"
#include "platform/win/MessageBox.h"
#include "support/ScreenTestSupport.h"

namespace {

class CommonDialogsOnScreenTest : public ScreenUiTest {
 protected:
  QTemporaryDir folder;
  CString Path(const QString& name) const { return CString((folder.path() + "/" + name).toStdString().c_str()); }
  void Touch(const QString& name) const {
    QFile f(folder.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  static QFileDialog* Dialog() { return ShownFileDialog(); }
  static QAbstractButton* AcceptButton() { return FileDialogAcceptButton(); }
  static void TypeName(const QString& name) { TypeFileDialogName(name); }
  static QModelIndex Row(const QString& name) { return FileDialogRow(name); }
};

TEST_F(CommonDialogsOnScreenTest, TheFileTypeChosenInTheListIsTheFilterIndexOfEveryFileDialog) {
  const char* filters = "Vellara Drawing (*.v55)|*.v55|Kestova Drawing (*.kvd)|*.kvd|Bitmap (*.bmp)|*.bmp||";
  Touch("plan.v55");
  for (BOOL open : {FALSE, TRUE}) {
    for (int row = 1; row <= 3; ++row) {
      SCOPED_TRACE(testing::Message() << (open ? "open" : "save") << ", filter " << row);
      CFileDialog dialog(open, nullptr, nullptr, OFN_HIDEREADONLY, filters);
      CString start = Path("");
      dialog.m_ofn.lpstrInitialDir = start;
      UserSteps user;
      user.Then("the file dialog", [] { return Dialog() != nullptr; }, [row] {
        auto* types = Dialog()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        EXPECT_EQ(types->itemText(1), "Kestova Drawing (*.kvd)") << "the filter's name as given";
        for (int i = 1; i < row; ++i) QTest::keyClick(types, Qt::Key_Down);
        TypeName("plan.v55");
        PostClick(AcceptButton());
      });
      EXPECT_EQ(dialog.DoModal(), IDOK);
      EXPECT_TRUE(user.Done());
      EXPECT_EQ(dialog.m_ofn.nFilterIndex, static_cast<DWORD>(row));
    }
  }
}

TEST_F(CommonDialogsOnScreenTest, AFolderEnteredByDoubleClickIsWhereTheNameIsFound) {
  QDir(folder.path()).mkdir("sub");
  Touch("sub/plan.v55");
  for (BOOL open : {TRUE, FALSE}) {
    SCOPED_TRACE(open ? "open" : "save");
    CFileDialog dialog(open, "v55", nullptr, OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : 0),
                       "Vellara Drawing (*.v55)|*.v55||");
    CString start = Path("");
    dialog.m_ofn.lpstrInitialDir = start;
    MessageBoxAnswers none({});
    UserSteps user;
    user.Then("the folder listed", [] { return Dialog() && Row("sub").isValid(); }, [] {
          auto* view = Dialog()->findChild<QListView*>(QStringLiteral("listView"));
          PostDoubleClick(view->viewport(), view->visualRect(Row("sub")).center());
        })
        .Then("the sub-folder entered", [] { return Dialog()->directory().dirName() == "sub"; }, [open] {
          TypeName(open ? "plan.v55" : "new");
          PostClick(AcceptButton());
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(dialog.GetPathName(), Path(open ? "sub/plan.v55" : "sub/new.v55"));
  }
}

TEST_F(CommonDialogsOnScreenTest, AClickThatEndsAModalLoopLetsTheProgramGoOnAtOnce) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 410, 310),
                             nullptr, 0));
  {
    SCOPED_TRACE("message box");
    UserSteps user;
    user.Then("the message box", [] { return ShownWidget<QMessageBox>() != nullptr; },
              [] { PostClick(ButtonWithText(ShownWidget<QMessageBox>(), "Yes")); });
    EXPECT_EQ(MessageBox(owner.m_hWnd, "Replace?", "Vellara", MB_YESNO), IDYES);
    EXPECT_TRUE(user.Done());
  }
  {
    SCOPED_TRACE("file dialog, cancelled");
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All Files (*.*)|*.*||", &owner);
    UserSteps user;
    user.Then("the file dialog", [] { return Dialog() != nullptr; }, [] {
      auto* box = Dialog()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      PostClick(box->button(QDialogButtonBox::Cancel));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(user.Done());
  }
  // What the program posts next is taken at once.
  ASSERT_TRUE(owner.PostMessage(WM_APP, 7, 0));
  MSG msg{};
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  while (msg.message == WM_NULL || msg.message == WM_PAINT) {
    DispatchMessage(&msg);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  }
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  owner.DestroyWindow();
}

}  // namespace
