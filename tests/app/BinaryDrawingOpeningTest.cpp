// Drawings of the program's own format and of the Kestova binary format opened, saved and
// refused through the application, with the real readers and writers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "AppTestSupport.h"
#include "document/Layer.h"
#include "fileformats/DrawingFile.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVLineShape.h"
#include "support/DialogTestSupport.h"
#include "resources/PlatformIds.h"
#include "shapes/KVGroupShape.h"
#include "support/KV70FileBuilder.h"
#include "support/KVFileBuilder.h"
#include "support/ScreenTestSupport.h"
#include "support/PlacedShape.h"
#include "tools/TrimContexts.h"
#include "view/VellaraView.h"

namespace {

// Drives a started application through files in the test's own folder and checks what is left
// behind: the document, its shapes, its path and the message boxes. Two fixtures serve the tests,
// and both replace the fake installed by the base SetUp with a CBinaryDrawingFiles before the
// program starts. One calls the application directly; the other sends File Open and acts on the Qt
// dialog. Good files come from the document's own writers or from the file builders, and the
// damaged ones are good files with bytes cut off the end.
class BinaryDrawingOpeningTest : public AppTest {
 protected:
  // The order matters: the base SetUp installs the fake files and deletes the profile, so the real
  // files and the start-up choice must come after it, and both before Start runs InitInstance. The
  // tests count on this choice leaving no drawing open, since they expect to find just the
  // drawings they opened themselves.
  void SetUp() override {
    AppTest::SetUp();
    SetDrawingFiles(&binary);
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
  }

  // A drawing of one line written in the format, then closed.
  void MakeDrawing(const std::string& path, bool v55) {
    // A null path asks the template for a new untitled drawing. A failed ASSERT returns only from
    // this helper, so the calling test goes on and stops at its own check of the opened document.
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->GetLayer(0)->m_strName = "Plan";
    doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(9), Fixed(4)), 0)));
    ASSERT_TRUE(v55 ? doc->WriteV55Document(path.c_str()) : doc->WriteKvdDocument(path.c_str()));
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
  }

  CSiblingDrawingFiles siblings;
  // Built with a pointer to siblings, so it is declared after it and destroyed before it. TearDown
  // ends the program before either of them goes.
  CBinaryDrawingFiles binary{&siblings};
};

TEST_F(BinaryDrawingOpeningTest, AV55OpensUnmodifiedWithItsPathAndSavesInPlace) {
  const std::string path = Path("plan.v55");
  MakeDrawing(path, true);
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_FALSE(doc->IsModified());
  ASSERT_EQ(doc->GetLayerCount(), 1);
  EXPECT_EQ(doc->GetLayer(0)->m_strName, "Plan");
  EXPECT_EQ(doc->GetLayer(0)->m_shapes.GetSize(), 1);
  // The status row names the file, not the untitled drawing it was read into.
  POSITION views = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(views);
  ASSERT_NE(view, nullptr);
  CString shown;
  view->GetDlgItem(8004)->GetWindowText(shown);
  EXPECT_EQ(shown, "plan.v55");

  // The bytes before the save; the second line added next is what must make the saved file differ
  // from them.
  const std::string before = ReadTextFile(path);
  doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(1), Fixed(1)), LongPoint(Fixed(2), Fixed(2)), 0)));
  doc->SetModifiedFlag(TRUE);
  DialogAnswers dialogs;  // none may be asked
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(dialogs.Asked(), 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_NE(ReadTextFile(path), before);
  // No file of this name may be left beside the drawing once the save is done.
  EXPECT_FALSE(FileExists(path + ".saving"));
}

// Unlike a V55 drawing, an opened .kvd drawing is not written back by Save: DoFileSave asks for a
// file once. Cancelling that dialog makes it return false and leaves the bytes on disk as they
// were.
TEST_F(BinaryDrawingOpeningTest, AKvdDrawingSavesThroughSaveAs) {
  const std::string path = Path("plan.kvd");
  MakeDrawing(path, false);
  auto* doc = static_cast<CVellaraDoc*>(app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetLayer(0)->m_shapes.GetSize(), 1);
  const std::string before = ReadTextFile(path);
  DialogAnswers dialogs;
  dialogs.OnFile([](PlatformFileDialog&) -> INT_PTR { return IDCANCEL; });
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_EQ(dialogs.Asked(), 1);
  EXPECT_EQ(ReadTextFile(path), before);
}

TEST_F(BinaryDrawingOpeningTest, SavingAKestova6Or7DrawingWritesTheFileInPlace) {
  for (const char* name : {"plan.kv60", "plan.kv70"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    // Puts a file at the path first, so the save has to replace existing contents; the check of
    // the first four bytes below shows that this text is gone.
    WriteTextFile(path, "as it was");
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->GetLayer(0)->m_shapes.Add(PlaceShape(new CKVLineShape(LongPoint(Fixed(0), Fixed(0)), LongPoint(Fixed(9), Fixed(4)), 0)));
    // Gives the untitled drawing its path without opening the placeholder, which is no drawing.
    // FALSE keeps the path out of the recent files list.
    doc->SetPathName(path.c_str(), FALSE);
    doc->SetModifiedFlag(TRUE);
    // Empties the record of message boxes, so that the check for none after the save covers this
    // pass alone.
    PlatformClearRecords();
    DialogAnswers dialogs;  // none may be asked
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(PlatformMessageBoxes().empty());
    EXPECT_FALSE(doc->IsModified());
    // The head follows the extension: plan.kv60 must start with KV60 and plan.kv70 with KV70.
    EXPECT_EQ(ReadTextFile(path).substr(0, 4), std::string(name).find("kv60") != std::string::npos ? "KV60" : "KV70");
    EXPECT_FALSE(FileExists(path + ".saving"));
    doc->OnCloseDocument();
  }
  // The Kestova 6 file opens again with its line.
  auto* back = static_cast<CVellaraDoc*>(app->OpenDocumentFile(Path("plan.kv60").c_str()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetLayer(0)->m_shapes.GetSize(), 1);
  // Point 1 is the line's end, so (9, 4) coming back shows that the coordinates survived both the
  // writing and the reading.
  EXPECT_EQ(back->GetLayer(0)->m_shapes[0]->GetShapePoint(1), LongPoint(Fixed(9), Fixed(4)));
}

TEST_F(BinaryDrawingOpeningTest, ATruncatedV55FailsWithoutAWindowAndLeavesTheOthers) {
  const std::string good = Path("good.v55"), bad = Path("bad.v55");
  MakeDrawing(good, true);
  std::string bytes = ReadTextFile(good);
  // Cutting the last 40 bytes leaves the start of the file intact, so the reader meets the damage
  // only after a valid beginning.
  WriteTextFile(bad, bytes.substr(0, bytes.size() - 40));
  CDocument* open = app->OpenDocumentFile(good.c_str());
  ASSERT_NE(open, nullptr);
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(bad.c_str()), nullptr);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
  ASSERT_EQ(Drawings().size(), 1u);
  // The same pointer as before, so the failed open neither closed nor replaced the drawing that
  // was already there.
  EXPECT_EQ(Drawings()[0], open);
  EXPECT_EQ(static_cast<CVellaraDoc*>(open)->GetLayer(0)->m_shapes.GetSize(), 1);
}

TEST_F(BinaryDrawingOpeningTest, ATextFileNamedKvdFallsBackToTheTemplatesOwnOpen) {
  // The extension promises a drawing but the contents are plain text. The user must see one
  // message, not one from each attempt to open it, and no empty document may stay behind.
  WriteTextFile(Path("notes.kvd"), "not a drawing");
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(app->OpenDocumentFile(Path("notes.kvd").c_str()), nullptr);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_TRUE(Drawings().empty());
}

TEST_F(BinaryDrawingOpeningTest, ADamagedKestova6FileFailsOnceUnderEitherName) {
  KVFileBuilder file;
  formatKV60::RnKVLine line;
  line.type_id = 1;
  line.tail_mode = 2;
  file.AddShape(line);
  const std::vector<BYTE> whole = file.Build();
  WriteTextFile(Path("whole.kv60"), std::string(whole.begin(), whole.end()));
  CDocument* open = app->OpenDocumentFile(Path("whole.kv60").c_str());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(static_cast<CVellaraDoc*>(open)->GetLayer(0)->m_shapes.GetSize(), 1);

  // Loses the last 20 bytes. The same damaged bytes are then opened under both extensions, and the
  // whole drawing opened above must remain the only one each time.
  const std::string damaged(whole.begin(), whole.end() - 20);
  for (const char* name : {"damaged.kv60", "damaged.kvd"}) {
    WriteTextFile(Path(name), damaged);
    // The record of boxes is not cleared between the passes, so each pass compares with the count
    // taken just before it: one more means the failure was reported once.
    const std::size_t shown = PlatformMessageBoxes().size();
    MessageBoxAnswers boxes({IDOK});
    EXPECT_EQ(app->OpenDocumentFile(Path(name).c_str()), nullptr);
    ASSERT_EQ(PlatformMessageBoxes().size(), shown + 1) << name;
    EXPECT_EQ(PlatformMessageBoxes().back().text, "Failed to open document.");
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_EQ(Drawings()[0], open);
  }
}

// Opening a Kestova 7 drawing as a user does: File Open, the name typed into the dialog.
class KestovaOpenOnScreenTest : public AppTest {
 protected:
  // The screen is switched on before Start, so the main window is already created with it on.
  void SetUp() override {
    AppTest::SetUp();
    PlatformUseScreen(true);
    SetDrawingFiles(&binary);
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
  }
  // The base TearDown closes the program's windows, so the screen is switched off only after it.
  void TearDown() override {
    AppTest::TearDown();
    PlatformUseScreen(false);
  }
  // Runs File Open and types the name into the dialog in the test's folder; with `refused`
  // the user then closes the message that says so.
  bool OpenThroughTheDialog(const QString& name, bool refused = false) {
    // The steps are laid down before the command is sent, because they act while the command is
    // still being handled. They may capture locals by reference, since Done is called before this
    // method returns.
    UserSteps user;
    user.Then("the Open dialog", [] { return ShownWidget<QFileDialog>() != nullptr; }, [&] {
      QFileDialog* dialog = ShownWidget<QFileDialog>();
      dialog->setDirectory(QString::fromStdString(folder));
      // Found by the object name that Qt's own file dialog gives its name field, so this works
      // only with that dialog and not with a desktop's native one. Selecting all first lets the
      // typed name replace any text already there.
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      edit->selectAll();
      QTest::keyClicks(edit, name);
      auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      // Picks the button by its role, so the label and its language do not matter.
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) PostClick(b);
    });
    if (refused)
      user.Then("the message", [] { return ShownWidget<QMessageBox>() != nullptr; }, [this] {
        // The text is copied before the click, because the box is gone by the time the test checks
        // it.
        message = ShownWidget<QMessageBox>()->text();
        PostClick(ShownWidget<QMessageBox>()->button(QMessageBox::Ok));
      });
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    return user.Done();
  }

  CSiblingDrawingFiles siblings;
  CBinaryDrawingFiles binary{&siblings};
  QString message;
};

TEST_F(KestovaOpenOnScreenTest, FileOpenShowsAKestova7DrawingAndRefusesADamagedOneOnce) {
  KV70FileBuilder file;
  file.AddLayer("Ground floor");
  formatKV70::RnKVLine line;
  KV70FileBuilder::Head(line, 1, 1);
  // File coordinates come back multiplied by 0.28, so the values are divided by it here: 9 / 0.28
  // is about 32.14 in the file and reads as 9 in the check below.
  line.end = KV70FileBuilder::Point(9 / 0.28, 4 / 0.28);
  file.AddShape(line);
  formatKV70::RnKVWall wall;
  KV70FileBuilder::Head(wall, 103, 2);
  // The segments name their ends by index into the three vertices added below: 0 to 1, then 1 to
  // 2.
  wall.segments.Add(CPoint(0, 1));
  wall.segments.Add(CPoint(1, 2));
  // Dividing y by 0.56 gives half of x after scaling, so the vertices stand for (0, 0), (50, 25)
  // and (100, 50), all on one straight line.
  for (double x : {0.0, 50.0, 100.0}) wall.vertices.Add(KV70FileBuilder::Point(x / 0.28, x / 0.56, 129));
  file.AddShape(wall);
  const std::vector<BYTE> whole = file.Build();
  WriteTextFile(Path("plan.kv70"), std::string(whole.begin(), whole.end()));
  WriteTextFile(Path("damaged.kv70"), std::string(whole.begin(), whole.end() - 30));

  ASSERT_TRUE(OpenThroughTheDialog("plan.kv70"));
  ASSERT_EQ(Drawings().size(), 1u);
  auto* doc = static_cast<CVellaraDoc*>(Drawings()[0]);
  EXPECT_EQ(doc->GetPathName(), Path("plan.kv70"));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetLayer(0)->m_strName, "Ground floor");
  ASSERT_EQ(doc->GetLayer(0)->m_shapes.GetSize(), 2);
  // The wall was added to the file second but is first in the layer, as a group; the line added
  // first is at index 1.
  EXPECT_TRUE(doc->GetLayer(0)->m_shapes[0]->IsKindOf(RUNTIME_CLASS(CKVGroupShape)));
  EXPECT_EQ(doc->GetLayer(0)->m_shapes[1]->GetShapePoint(1), LongPoint(Fixed(9), Fixed(4)));
  POSITION pos = doc->GetFirstViewPosition();
  EXPECT_NE(doc->GetNextView(pos), nullptr);

  ASSERT_TRUE(OpenThroughTheDialog("damaged.kv70", true));
  EXPECT_EQ(message, "Failed to open document.");
  // With one message already closed, a second one for the same file would still be showing here.
  EXPECT_EQ(ShownWidget<QMessageBox>(), nullptr);
  ASSERT_EQ(Drawings().size(), 1u);
  EXPECT_EQ(Drawings()[0], doc);
}

// Writes the tool settings in both formats, once with real values and once with zeros, and reads
// them back into the view of a newly opened document.
TEST_F(BinaryDrawingOpeningTest, TheFirstViewsFilletAndChamferTravelWithTheDrawing) {
  const auto firstView = [](CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CVellaraView*>(doc->GetNextView(pos));
  };
  for (bool v55 : {false, true}) {
    SCOPED_TRACE(v55 ? "v55" : "kvd");
    const std::string path = Path(v55 ? "tools.v55" : "tools.kvd");
    auto* doc = static_cast<CVellaraDoc*>(app->m_pDrawingTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    CVellaraView* view = firstView(doc);
    ASSERT_NE(view, nullptr);
    view->filletContext->radius = Fixed(25.5);
    view->filletContext->smallerArc = false;
    view->filletContext->mode = 1;
    view->chamferContext->lengths[0] = Fixed(10);
    view->chamferContext->lengths[1] = Fixed(12);
    view->chamferContext->mode = 2;
    ASSERT_TRUE(v55 ? doc->WriteV55Document(path.c_str()) : doc->WriteKvdDocument(path.c_str()));
    // A head with no radius and no lengths.
    view->filletContext->radius = Fixed(0);
    // Only the sizes are set to zero; the chamfer mode stays 2 and must still be read back as 2
    // from this file.
    view->chamferContext->lengths[0] = view->chamferContext->lengths[1] = Fixed(0);
    const std::string zeros = Path(v55 ? "zeros.v55" : "zeros.kvd");
    ASSERT_TRUE(v55 ? doc->WriteV55Document(zeros.c_str()) : doc->WriteKvdDocument(zeros.c_str()));
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();

    auto* opened = static_cast<CVellaraDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(opened, nullptr);
    // The earlier view went with its closed document, so the pointer has to be fetched again after
    // each open.
    view = firstView(opened);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->filletContext->radius, Fixed(25.5));
    EXPECT_FALSE(view->filletContext->smallerArc);
    EXPECT_EQ(view->filletContext->mode, 1);
    EXPECT_EQ(view->chamferContext->lengths[0], Fixed(10));
    EXPECT_EQ(view->chamferContext->lengths[1], Fixed(12));
    EXPECT_EQ(view->chamferContext->mode, 2);
    opened->OnCloseDocument();

    opened = static_cast<CVellaraDoc*>(app->OpenDocumentFile(zeros.c_str()));
    ASSERT_NE(opened, nullptr);
    view = firstView(opened);
    ASSERT_NE(view, nullptr);
    // A zero radius or length in the file is not taken over: the view shows 18 instead.
    EXPECT_EQ(view->filletContext->radius, Fixed(18));
    EXPECT_EQ(view->chamferContext->lengths[0], Fixed(18));
    EXPECT_EQ(view->chamferContext->mode, 2);
    opened->OnCloseDocument();
  }
}

}  // namespace
