// Saving and opening drawings as a user does it with the screen on: the commands open the
// real file dialogs, and the user's steps act on their Qt widgets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <unistd.h>

#include "AppTestSupport.h"
#include "document/Layer.h"
#include "fileformats/DrawingFile.h"
#include "platform/afx/FrameWnd.h"
#include "resources/PlatformIds.h"
#include "shapes/KVLineShape.h"
#include "support/PlacedShape.h"
#include "support/ScreenTestSupport.h"

namespace {

// Sends the File commands to the main window and lets queued user steps work the Qt file dialog
// that opens, then checks the files written or the drawings opened. The process's working folder
// is moved to the test's folder for the length of a test, so that names typed without a path land
// there. Steps must be queued before the command is sent, because they act while it is being
// handled.
class FileDialogsOnScreenTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    PlatformUseScreen(true);
    SetDrawingFiles(&binary);
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    oldFolder = here;
    ASSERT_EQ(chdir(folder.c_str()), 0);  // where the dialogs start
  }
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  // The screen goes off last, after the base TearDown has closed the windows.
  void TearDown() override {
    EXPECT_EQ(chdir(oldFolder.c_str()), 0);
    AppTest::TearDown();
    PlatformUseScreen(false);
  }

  CVellaraDoc* NewDrawing() {
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(9), Fixed(4)), 0)));
    return doc;
  }
  void Command(UINT id) { app->m_pMainWnd->SendMessage(WM_COMMAND, id); }

  // Looks the dialog up afresh on each call and gives null while none is shown, so it also serves
  // as the condition a step waits for.
  static QFileDialog* Dialog() { return ShownWidget<QFileDialog>(); }
  static void TypeAndAccept(const QString& name) {
    auto* edit = Dialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->selectAll();
    QTest::keyClicks(edit, name);
    auto* box = Dialog()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) PostClick(b);
  }
  // Chooses the file type whose name holds `text` with the keyboard, as a user does.
  static void ChooseType(const QString& text) {
    auto* types = Dialog()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Gives the first row containing the text, or -1 when there is none, which the ASSERT catches.
    // The loop below only moves down, so the wanted type must be at or below the current row.
    int row = types->findText(text, Qt::MatchContains);
    ASSERT_GE(row, 0) << text.toStdString();
    while (types->currentIndex() < row) QTest::keyClick(types, Qt::Key_Down);
  }

  CBinaryDrawingFiles binary;
  std::string oldFolder;
};

TEST_F(FileDialogsOnScreenTest, SaveAsWritesTheFormatOfTheTypeChosenInTheDialog) {
  CVellaraDoc* doc = NewDrawing();
  ASSERT_TRUE(doc->WriteKvdDocument(Path("reference.kvd").c_str()));
  ASSERT_TRUE(doc->WriteV55Document(Path("reference.v55").c_str()));
  // The expected head is taken from a file the writer has just made rather than spelled out here.
  // The next check makes sure that 16 bytes are enough to tell the two formats apart.
  const std::string kvdHead = ReadTextFile(Path("reference.kvd")).substr(0, 16);
  ASSERT_NE(kvdHead, ReadTextFile(Path("reference.v55")).substr(0, 16));
  struct Case {
    const char* type;
    const char* name;
  };
  for (Case c : {Case{"(*.kvd)", "copy.kvd"}, Case{"(*.bmp)", "picture.bmp"}}) {
    SCOPED_TRACE(c.type);
    UserSteps user;
    user.Then("the Save As dialog", [] { return Dialog() != nullptr; }, [c] {
      ChooseType(c.type);
      // Types only the part before the dot, "copy" for copy.kvd, so the extension of the file
      // found below must come from the chosen type.
      TypeAndAccept(QString(c.name).section(u'.', 0, 0));
    });
    Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(user.Done());
    ASSERT_TRUE(FileExists(Path(c.name)));
    const std::string bytes = ReadTextFile(Path(c.name));
    if (std::string(c.name).ends_with(".kvd"))
      EXPECT_EQ(bytes.substr(0, 16), kvdHead);
    else
      EXPECT_EQ(bytes.substr(0, 2), "BM");
  }
}

TEST_F(FileDialogsOnScreenTest, OpenFindsTheFileInTheFolderEnteredByDoubleClick) {
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
  CVellaraDoc* doc = NewDrawing();
  ASSERT_TRUE(doc->WriteV55Document(Path("sub/plan.v55").c_str()));
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
  // Finds an entry by its shown name under the folder the list currently displays. The index is
  // invalid while the entry is not there, which lets the first step wait until the listing has
  // been filled.
  auto row = [](const QString& name) {
    auto* view = Dialog()->findChild<QListView*>(QStringLiteral("listView"));
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
      if (QModelIndex i = model->index(r, 0, view->rootIndex()); i.data().toString() == name) return i;
    return QModelIndex();
  };
  UserSteps user;
  user.Then("the folder listed", [&] { return Dialog() && row("sub").isValid(); }, [&] {
        auto* view = Dialog()->findChild<QListView*>(QStringLiteral("listView"));
        // The list's items are drawn in its viewport, and visualRect gives coordinates within
        // that, so the double-click must go to the viewport and not to the view.
        PostDoubleClick(view->viewport(), view->visualRect(row("sub")).center());
      })
      .Then("the sub-folder entered", [] { return Dialog()->directory().dirName() == "sub"; },
            [] { TypeAndAccept("plan.v55"); });
  Command(ID_FILE_OPEN);
  EXPECT_TRUE(user.Done());
  ASSERT_EQ(Drawings().size(), 1u);
  // The drawing exists only in the sub-folder, so this path shows that the bare name was resolved
  // against the folder entered, not the one the dialog started in.
  EXPECT_EQ(Drawings()[0]->GetPathName(), Path("sub/plan.v55"));
}

}  // namespace
