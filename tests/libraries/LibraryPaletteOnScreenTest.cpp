// The library palette as a user meets it with the screen on: folders dragged from the file
// manager onto the tree through Qt's drag events, and New Library through the folder picker
// Qt shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QModelIndex>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "libraries/LibraryDoc.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryListView.h"
#include "libraries/LibraryPalette.h"
#include "platform/win/Messages.h"
#include "resources/LibrariesIds.h"
#include "support/FakeDrawingFiles.h"
#include "support/ScreenTestSupport.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Shows the real palette frame in a Qt widget and drives it as a user would, with Qt drag events
// sent to that widget and with steps played in Qt's own file dialog. SetUp points HOME at a folder
// of the test, clears the list file and opens the frame; TearDown undoes this in reverse. The
// tests then compare the document's list, the tree and the disk. PaletteWidget and InPalette
// translate between the palette's windows and Qt's widgets.
class LibraryPaletteOnScreenTest : public ScreenUiTest {
 protected:
  void SetUp() override {
    ScreenUiTest::SetUp();
    home = std::string(TestConfigFolder()) + "/home";
    fs::remove_all(home);
    fs::create_directories(home + "/libs");
    // getenv may return null, from which no std::string can be made. The value is copied before
    // setenv, which may change the storage behind the pointer.
    const char* was = std::getenv("HOME");
    savedHome = was ? was : "";
    setenv("HOME", home.c_str(), 1);  // where the folder picker starts
    listFile = std::string(CLibraryDoc::GetAppDataFolder().GetString()) + "/Library.txt";
    fs::remove(listFile);
    files.archiveForm = true;
    SetDrawingFiles(&files);
    // The document is a member of the fixture, so the framework must not delete it with its last
    // view.
    doc.m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CLibraryMainView);
    context.m_pCurrentDoc = &doc;
    frame = new CLibraryFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_LIBRARY_PALETTE, 0, nullptr, &context));
    frame->SetWindowPos(nullptr, 40, 40, 320, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    PlatformPumpUntilIdle();
    // The document learns of its tree while the frame creates its views, so this comes after
    // LoadFrame. The cast gives null for a window of another class.
    tree = dynamic_cast<CLibraryTreeView*>(doc.m_pTreeWnd);
    ASSERT_NE(tree, nullptr);
  }
  void TearDown() override {
    if (frame) frame->DestroyWindow();
    // Pending messages may still use the fake files and the folders, so they run before those are
    // taken away.
    PlatformPumpUntilIdle();
    SetDrawingFiles(nullptr);
    fs::remove(listFile);
    fs::remove_all(home);
    setenv("HOME", savedHome.c_str(), 1);
    ScreenUiTest::TearDown();
  }
  // The widget that presents the palette, and a client point of the tree in its coordinates.
  QWidget* PaletteWidget() const {
    CString caption;
    frame->GetWindowText(caption);
    // The frame and its widget are matched by caption, so the title must be the same on both sides
    // and the widget visible; otherwise the result is null.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QString::fromLatin1(caption.GetString())) return w;
    return nullptr;
  }
  QPoint InPalette(QWidget* widget, CPoint client) const {
    // Goes through screen coordinates, the one system the tree's window and the Qt widget share.
    POINT screen = client;
    ::ClientToScreen(tree->GetSafeHwnd(), &screen);
    return widget->mapFromGlobal(QPoint(screen.x, screen.y));
  }
  HTREEITEM Find(const char* text) const {
    CTreeCtrl& control = tree->GetTreeCtrl();
    // Looks at the top level of the tree and does not descend, which is enough for folders on the
    // list.
    for (HTREEITEM n = control.GetRootItem(); n; n = control.GetNextSiblingItem(n))
      if (control.GetItemText(n) == text) return n;
    return nullptr;
  }

  std::string home, savedHome, listFile;
  CFakeDrawingFiles files;
  CLibraryDoc doc;
  CLibraryFrame* frame = nullptr;
  CLibraryTreeView* tree = nullptr;
};

TEST_F(LibraryPaletteOnScreenTest, FoldersDraggedFromTheFileManagerJoinTheTree) {
  const std::string shelf = home + "/Shelf.wicklibrary";
  fs::create_directories(shelf + "/WickLibrary_Items");
  WriteTextFile(home + "/note.txt", "a file");
  QWidget* widget = PaletteWidget();
  ASSERT_NE(widget, nullptr);
  QMimeData data;
  // One library folder, one plain file and one web address in the same drag: the drag is accepted
  // as a whole, and the unsuitable entries are skipped at the drop.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(shelf)), QUrl::fromLocalFile(QString::fromStdString(home + "/note.txt")),
                QUrl("https://example.com/Other.wicklibrary")});
  const QPoint at = InPalette(widget, CPoint(40, 10));
  // Enter, move and drop are sent in the order Qt itself uses. sendEvent returns after the event
  // has been handled, so isAccepted can be read straight away.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the tree takes local files";
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  EXPECT_TRUE(drop.isAccepted());
  PlatformPumpUntilIdle();
  // The folder is listed and shown as a library; the file and the web address are not.
  ASSERT_EQ(doc.GetLibraryCount(), 1);
  EXPECT_EQ(doc.GetLibraryPath(0), shelf.c_str());
  EXPECT_EQ(ReadTextFile(listFile), shelf + "\n");
  const HTREEITEM node = Find("Shelf");
  ASSERT_NE(node, nullptr);
  // Starts at -1, which is no image, so a failed lookup cannot pass for a library's image.
  int image = -1, selected = -1;
  tree->GetTreeCtrl().GetItemImage(node, image, selected);
  EXPECT_EQ(image, 2);
}

TEST_F(LibraryPaletteOnScreenTest, NewLibraryRefusesABadNameAndMakesTheNextOne) {
  // Each step waits for its condition and then acts. The steps are set up before the command is
  // sent, because the command does not return while the picker is open.
  UserSteps user;
  user.Then("the folder picker listing libs", [] { return ShownFileDialog() && FileDialogRow("libs").isValid(); },
            [] { DoubleClickFileDialogRow("libs"); })
      .Then("libs entered", [] { return ShownFileDialog()->directory().dirName() == "libs"; },
            [] {
              TypeFileDialogName("a/b");
              PostClick(FileDialogAcceptButton());
            })
      .Then("the message about the name", [] { return ShownWidget<QMessageBox>() != nullptr; },
            [] {
              EXPECT_TRUE(ShownWidget<QMessageBox>()->text().contains("\"a/b\" cannot be used as a library name"));
              PostClick(ButtonWithText(ShownWidget<QMessageBox>(), "OK"));
            })
      .Then("the picker still open", [] { return !ShownWidget<QMessageBox>() && ShownFileDialog(); },
            [] {
              TypeFileDialogName("Fixtures");
              PostClick(FileDialogAcceptButton());
            });
  // Comes back when the picker has closed, after the steps above have run inside it. Done() then
  // tells a finished script from one that got stuck.
  frame->SendMessage(WM_COMMAND, ID_LIBRARY_NEW);
  EXPECT_TRUE(user.Done());
  PlatformPumpUntilIdle();
  // The extension was not typed; it is added to the name.
  const std::string made = home + "/libs/Fixtures.wicklibrary";
  EXPECT_TRUE(fs::is_directory(made + "/WickLibrary_Items"));
  // Shows that the refused name "a/b" did not leave its first part behind as a folder.
  EXPECT_FALSE(fs::exists(home + "/libs/a"));
  ASSERT_EQ(doc.GetLibraryCount(), 1);
  EXPECT_EQ(doc.GetLibraryPath(0), made.c_str());
  EXPECT_NE(Find("Fixtures"), nullptr);
}

}  // namespace
