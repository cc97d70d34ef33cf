// Drawings whose names the program code page may not hold: opened from the command line, from
// another start's command line and through the Open dialog, saved, and shown in the caption
// and the recent files as the file system holds them, in English (1252) and Japanese (932).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <fstream>

#include "AppTestSupport.h"
#include "document/Layer.h"
#include "fileformats/DrawingFile.h"
#include "platform/afx/RecentFileList.h"
#include "platform/afx/View.h"
#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"
#include "resources/PlatformIds.h"
#include "shapes/KVLineShape.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/ScreenTestSupport.h"

namespace {

// UTF-8 bytes of three names, picked so that each code page fails on some of them: 932 holds the
// first but not the sharp s of the second, 1252 the reverse, and neither holds the third. The
// second literal is split because a hex escape takes every hex digit that follows, so the "e"
// would otherwise join \x9F.
const char* const kNames[] = {"\xE8\xA8\xAD\xE8\xA8\x88.v55", "Stra\xC3\x9F" "e.v55", "\xF0\x9F\x98\x80.v55"};

class FileNamesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDrawingFiles(&binary);
    SetWindowAtStartUp(2);
  }
  // The drawings of the names, written as another program would write them.
  void WriteDrawings() {
    // The program itself runs only under the plain name reference.v55. Its bytes are then copied
    // to the other names by the test's own file helper, so a wrong name conversion in the program
    // cannot spoil the input.
    ASSERT_TRUE(Start({}));
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(9), Fixed(4)), 0)));
    ASSERT_TRUE(doc->WriteV55Document(Path("reference.v55").c_str()));
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
    Stop();
    const std::string bytes = ReadTextFile(Path("reference.v55"));
    for (const char* name : kNames) WriteTextFile(Path(name), bytes);
  }
  // What the screen shows of a program's text.
  static std::u16string Shown(const CString& text) {
    // CP_ACP is the code page of the program's text. The length goes along so the result does not
    // depend on a terminator.
    const CStringW wide = CStringToWide(text, CP_ACP);
    return std::u16string(wide.GetString(), static_cast<size_t>(wide.GetLength()));
  }
  static std::u16string Utf16(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }
  CVellaraDoc* DrawingOf(const std::string& utf8Path) {
    // A document's path is in the program's form, so it is turned back to the file system's name
    // before the comparison with the UTF-8 path. No match gives nullptr.
    for (CDocument* d : Drawings())
      if (FileSystemName(d->GetPathName()) == utf8Path) return static_cast<CVellaraDoc*>(d);
    return nullptr;
  }
  // Each drawing opened: its window, the caption while it is active, the recent files, a save.
  void ExpectOpenedShownAndSaved() {
    // Needs exactly the three drawings of kNames open, so callers close or stop what came before.
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Drawings().size(), std::size(kNames));
    for (const char* name : kNames) {
      SCOPED_TRACE(name);
      CVellaraDoc* doc = DrawingOf(Path(name));
      ASSERT_NE(doc, nullptr);
      EXPECT_EQ(Shown(doc->GetTitle()), Utf16(name));
      POSITION pos = doc->GetFirstViewPosition();
      CFrameWnd* child = doc->GetNextView(pos)->GetParentFrame();
      // The main window's caption names the active drawing, so each window is activated and the
      // messages run out before the caption is read.
      child->ActivateFrame();
      PlatformPumpUntilIdle(true);
      EXPECT_NE(Shown(WindowTextOf(app->m_pMainWnd->m_hWnd)).find(Utf16(name)), std::u16string::npos)
          << QString::fromStdU16String(Shown(WindowTextOf(app->m_pMainWnd->m_hWnd))).toStdString();
      // The whole list is searched because a name's place in it depends on the order of opening.
      bool listed = false;
      for (int i = 0; i < app->m_pRecentFileList->GetSize(); ++i)
        listed = listed || Shown((*app->m_pRecentFileList)[i]) == Utf16(Path(name));
      EXPECT_TRUE(listed);
      // One more line makes the drawing differ from reference.v55. Without it a save in place
      // could write the very bytes the file already had, and the comparison below would tell
      // nothing.
      doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(1), Fixed(1)), LongPoint(Fixed(2), Fixed(3)), 0)));
      doc->SetModifiedFlag(TRUE);
      EXPECT_TRUE(doc->DoFileSave());
      EXPECT_NE(ReadTextFile(Path(name)), ReadTextFile(Path("reference.v55"))) << "saved in place";
    }
  }

  CBinaryDrawingFiles binary;
};

TEST_F(FileNamesTest, NamesFromTheCommandLineAndAnotherStartOpenSaveAndShowAsTheyAre) {
  WriteDrawings();
  for (const char* lang : {"C", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    // Set before Start, so the program comes up under this language.
    LocaleVariables locale(nullptr, nullptr, lang);
    std::vector<std::string> args;
    for (const char* name : kNames) args.push_back(Path(name));
    ASSERT_TRUE(Start(args));
    ExpectOpenedShownAndSaved();
    for (CDocument* d : Drawings()) d->OnCloseDocument();

    // Another start hands its names over.
    QStringList names;
    // Bare names here, while the first start got full paths. DrawingOf looks for full paths in
    // both rounds, so the names have to be completed with the folder on their way to the running
    // program.
    for (const char* name : kNames) names << QString::fromUtf8(name);
    // Starts at a value other than 0, so a code that was never filled in cannot pass for success.
    int exitCode = -1;
    std::string errors;
    ASSERT_TRUE(RunSecondStart(names, &exitCode, &errors)) << "the second start did not end";
    EXPECT_EQ(exitCode, 0) << errors;
    ExpectOpenedShownAndSaved();
    Stop();
  }
}

TEST_F(FileNamesTest, NamesChosenInTheOpenDialogOpen) {
  WriteDrawings();
  for (const char* lang : {"C", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    LocaleVariables locale(nullptr, nullptr, lang);
    PlatformUseScreen(true);
    ASSERT_TRUE(Start({}));
    for (const char* name : kNames) {
      SCOPED_TRACE(name);
      CString start = ProgramFileName(folder.c_str());
      UserSteps user;
      // The step is set up before the command is sent, because SendMessage returns only when the
      // command has been handled, and by then the dialog has come and gone.
      user.Then("the Open dialog", [] { return ShownWidget<QFileDialog>() != nullptr; }, [name, this] {
        QFileDialog* dialog = ShownWidget<QFileDialog>();
        dialog->setDirectory(QString::fromStdString(folder));  // where the user went
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Selected text is replaced by the committed string, so nothing already in the field stays
        // in the name.
        edit->selectAll();
        // Typed through the input method, as such names are.
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(name));
        QCoreApplication::sendEvent(edit, &typed);
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // Chosen by role and not by caption, as the button's text may vary.
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) PostClick(b);
      });
      app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN);
      EXPECT_TRUE(user.Done());
      EXPECT_NE(DrawingOf(Path(name)), nullptr);
    }
    // The drawings opened one after the other are all still open, which gives the count of three
    // that the helper asks for.
    ExpectOpenedShownAndSaved();
    Stop();
    PlatformUseScreen(false);
  }
}

}  // namespace
