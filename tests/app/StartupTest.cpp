/*
 * Starts the whole application inside the test and checks what it makes of its surroundings: the
 * profile, the files named on the command line, the locale and an instance that already runs.
 * Profile values, locale variables and answers to dialogs are put in place before Start, since
 * they are used while it runs. The application object is shared through the fixture, so tests that
 * start it several times call Stop between rounds. The remaining tests call single functions with
 * chosen figures, or use an application object that was never started.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include "AppTestSupport.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/sys/MemoryStatus.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowStyles.h"
#include "render/PenModel.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVRectangle.h"
#include "resources/AppIds.h"
#include "resources/AppSettingsIds.h"
#include "resources/PlatformIds.h"
#include "support/DialogTestSupport.h"

namespace {

using StartupTest = AppTest;

TEST_F(StartupTest, WithoutFilesTheStartUpChoiceOpensANewDrawingTheOpenDialogOrNothing) {
  struct Case {
    const char* name;
    int choice;
    std::size_t drawings;
    int dialogs;
  };
  // Each row gives the start-up choice, then how many drawings and how many file dialogs it must
  // lead to.
  const Case cases[] = {{"new drawing", 0, 1, 0}, {"Open dialog", 1, 0, 1}, {"nothing", 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowAtStartUp(c.choice);
    DialogAnswers dialogs;
    std::vector<CString> filters;
    // Only the Open dialog case sets an answer; in the other two the count of dialogs asked must
    // stay 0.
    if (c.dialogs) {
      dialogs.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
        filters = d.Filters();
        EXPECT_EQ(d.FilterIndex(), 1);
        // Cancelling leaves the program running without a drawing, which the count of 0 below
        // confirms.
        return IDCANCEL;
      });
    }
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(Drawings().size(), c.drawings);
    EXPECT_EQ(dialogs.Asked(), c.dialogs);
    if (c.drawings) {
      auto* drawing = static_cast<CVellaraDoc*>(Drawings()[0]);
      EXPECT_EQ(drawing->GetTitle(), "Untitled-1");
      // It took the application's printer and that printer's page.
      EXPECT_NE(drawing->m_printerSettings.GetDevMode(), nullptr);
      EXPECT_EQ(drawing->m_pageSize.cx, drawing->GetPrinterPageSize().cx);
    }
    if (c.dialogs) {
      const std::vector<CString> expected = {"Vellara/Kestova Drawing (*.v55;*.kvd,*.kv60,*.kv70)",
                                             "Vellara v.4.x Drawing (*.drf)",
                                             "Vellara Symbol Library (*.dsy)",
                                             "Vellara Stationery (*.drs)",
                                             "Quimbel Drawing (*.dft)",
                                             "Windows bitmap (*.bmp)",
                                             "All Files (*.*)"};
      EXPECT_EQ(filters, expected);
    }
    // The palette documents are open, hidden, their frames owned by the main window.
    ASSERT_NE(app->m_pLibraryDoc, nullptr);
    ASSERT_NE(app->m_pLayersDoc, nullptr);
    // True in all three cases because of the palette documents, even when Drawings() is empty.
    EXPECT_TRUE(app->HasOpenDocuments());
    EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
    Stop();
  }
}

TEST_F(StartupTest, FilesThatOpenCarryTheStartThroughAndNoneEndsIt) {
  WriteTextFile(Path("good.v55"), "good");
  WriteTextFile(Path("bad.v55"), "bad");
  {
    MessageBoxAnswers boxes({IDOK});
    // The bad file comes first, to show that a failure does not keep the later files from being
    // opened.
    ASSERT_TRUE(Start({Path("bad.v55"), Path("good.v55")}));
    ASSERT_EQ(Drawings().size(), 1u);
    EXPECT_EQ(Drawings()[0]->GetPathName(), Path("good.v55"));
    ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
    EXPECT_EQ(PlatformMessageBoxes()[0].text, "Failed to open document.");
    Stop();
  }
  MessageBoxAnswers boxes({IDOK, IDOK});
  // Start reports failure when none of the named files opens; a missing file counts the same as an
  // unreadable one.
  EXPECT_FALSE(Start({Path("bad.v55"), Path("missing.v55")}));
  EXPECT_EQ(Drawings().size(), 0u);
}

TEST_F(StartupTest, TheSavedPlacementIsTakenUnlessItIsMinimisedOrShort) {
  struct Case {
    const char* name;
    UINT showCmd;
    UINT bytes;
    bool placed;
  };
  // A full WINDOWPLACEMENT takes 44 bytes: three 4-byte fields, two points of 8 and a rectangle of
  // 16. With 40 bytes the bottom edge of the normal rectangle is lost.
  const Case cases[] = {{"normal", SW_SHOWNORMAL, 44, true}, {"minimised", SW_SHOWMINIMIZED, 44, false},
                        {"too short", SW_SHOWNORMAL, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowAtStartUp(2);
    WINDOWPLACEMENT placement{sizeof placement, 0, c.showCmd, {0, 0}, {0, 0}, {100, 120, 900, 720}};
    AfxGetProfileStore().WriteProfileBinary("MainWindow", "Placement", reinterpret_cast<BYTE*>(&placement), c.bytes);
    ASSERT_TRUE(Start({}));
    // The two must differ: a placement that is taken gives a window that is not maximised, a
    // rejected one gives a maximised window.
    EXPECT_NE(app->m_pMainWnd->IsZoomed(), c.placed) << "without a placement the window opens maximised";
    if (c.placed) {
      WINDOWPLACEMENT now{};
      // The length field has to hold the structure's size before the call.
      now.length = sizeof now;
      app->m_pMainWnd->GetWindowPlacement(&now);
      EXPECT_EQ(CRect(now.rcNormalPosition), CRect(100, 120, 900, 720));
    }
    // The palettes' image strips are there.
    EXPECT_EQ(ImageList_GetImageCount(app->m_hPaletteImages), 4);
    EXPECT_EQ(ImageList_GetImageCount(app->m_hSmallPaletteImages), 4);
    Stop();
  }
}

// The numbers run on across both templates, 1 for the library, 2 for the drawing and 3 for the
// next title asked for; the palette documents opened at the start use none.
TEST_F(StartupTest, OneUntitledCounterServesDrawingsAndSymbolLibraries) {
  SetWindowAtStartUp(2);
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(app->m_pSymbolLibraryTemplate->OpenDocumentFile(nullptr)->GetTitle(), "Untitled-1");
  EXPECT_EQ(app->m_pDrawingTemplate->OpenDocumentFile(nullptr)->GetTitle(), "Untitled-2");
  EXPECT_EQ(app->GetNextUntitledTitle(), "Untitled-3");
}

TEST_F(StartupTest, MemoryCheckRefusesLowResourcesAndLowMemory) {
  struct Case {
    const char* name;
    WORD resources;
    unsigned long long total, available;
    bool passes;
    const char* message;
  };
  // The rows sit on the limits: 10 is the lowest resource figure that passes, and memory needs
  // both 10 percent and 0x400000 bytes free. 0x3FFFFF of 0x1000000 is almost 25 percent, so only
  // the byte limit refuses it; 0x400000 of 0x2800000 is exactly 10 percent and meets both.
  const Case cases[] = {
      {"resources at 9", 9, 100 << 20, 50 << 20, false, "System resources are low."},
      {"resources at 10", 10, 100 << 20, 50 << 20, true, nullptr},
      {"9 percent free", 99, 100 << 20, 9 << 20, false, "System memory is low."},
      {"exactly 0x3FFFFF bytes", 99, 0x1000000, 0x3FFFFF, false, "System memory is low."},
      {"10 percent and 0x400000 bytes", 99, 0x2800000, 0x400000, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the boxes of the previous row, so that each row counts only its own.
    PlatformClearRecords();
    MessageBoxAnswers boxes({IDOK});
    MEMORYSTATUS memory{};
    memory.dwTotalVirtual = c.total;
    memory.dwAvailVirtual = c.available;
    EXPECT_EQ(CheckMemoryFigures(c.resources, memory), c.passes);
    if (c.message) {
      ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
      // Only the beginning is compared, so the message may go on after this sentence.
      EXPECT_EQ(PlatformMessageBoxes()[0].text.Left(static_cast<int>(std::strlen(c.message))), c.message);
      // The mask keeps the button bits and drops others such as the icon.
      EXPECT_EQ(PlatformMessageBoxes()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    } else {
      EXPECT_TRUE(PlatformMessageBoxes().empty());
    }
  }
  EXPECT_EQ(QueryFreeSystemResources(), 99);
  EXPECT_EQ(GetKernelExportByOrdinal(35), nullptr);
}

// Keeps what reached the running instance.
class RecordingApp : public CVellaraApp {
 public:
  // Stores a copy of the payload first, then lets the real handler act on it and keeps its result,
  // so the test sees both what arrived and what was answered.
  LRESULT OnForwardedCommandLine(const CopyDataPayload& payload) override {
    received.push_back(payload);
    result = CVellaraApp::OnForwardedCommandLine(payload);
    return result;
  }
  std::vector<CopyDataPayload> received;
  LRESULT result = 0;
};

TEST_F(StartupTest, ASecondStartHandsItsFilesToTheFirstAndEnds) {
  SetWindowAtStartUp(2);
  ASSERT_TRUE(Start<RecordingApp>({}));
  // The cast holds because Start was given RecordingApp as the class to create.
  auto* first = static_cast<RecordingApp*>(app.get());
  WriteTextFile(Path("plan one.v55"), "good");

  // The second start runs from the folder of the file and names it relatively.
  int exitCode = -1;
  std::string errors;
  ASSERT_TRUE(RunSecondStart({"plan one.v55"}, &exitCode, &errors)) << "the second start did not end";
  EXPECT_EQ(exitCode, 0) << errors;

  ASSERT_EQ(first->received.size(), 1u);
  EXPECT_EQ(first->received[0].dwData, 1000u);
  // The relative name must arrive as a full path, since the first program has a folder of its own
  // to resolve names against. Both parts are quoted because a path may hold spaces, as this file
  // name does.
  const std::u16string expected =
      u"\"" + QString(VELLARA_PROGRAM).toStdU16String() + u"\" \"" + QString::fromStdString(Path("plan one.v55")).toStdU16String() + u"\"";
  // The payload is raw bytes of UTF-16 text, two per unit, so half its size is the length. That
  // count includes the terminating null, which is why one is added to the expected text.
  std::u16string line(first->received[0].data.size() / 2, u'\0');
  std::memcpy(line.data(), first->received[0].data.data(), first->received[0].data.size());
  EXPECT_EQ(line, expected + u'\0');
  EXPECT_EQ(first->result, 1);
  ASSERT_EQ(Drawings().size(), 1u);
  EXPECT_EQ(Drawings()[0]->GetPathName(), Path("plan one.v55"));
}

// Binding and then closing without listening leaves the socket's file behind with nobody to
// answer, as a program that ended abruptly would. The start must not take that file for a running
// instance.
TEST_F(StartupTest, ASocketNobodyAnswersIsTakenOver) {
  const std::string path = CSingleInstance::SocketPathFor("Vellara");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds; the zeroed structure supplies the
  // terminator.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  SetWindowAtStartUp(2);
  ASSERT_TRUE(Start({}));
  CSingleInstance later;
  EXPECT_TRUE(later.AnotherInstanceRuns("Vellara")) << "the start listens on the socket it took over";
}

// A shape that lacks an attribute turns its state negative without losing it: 1 becomes -1 and 0
// becomes -2. The next shape that has the attribute brings the old state back, so fill goes 1, -1,
// 1 and pen 0, -2, 0, while the parallel state stays at -1 because neither shape has a band.
TEST_F(StartupTest, PickingUpFromAGroupThenARectangleRestoresTheStates) {
  CVellaraApp picker;
  PickedAttributes& picked = picker.m_pickedAttributes;
  picked.penState = 0;  // the pen is not taken
  CKVGroupShape group;
  picker.PickUpAttributes(&group);
  EXPECT_EQ(picked.fillState, -1);
  EXPECT_EQ(picked.penState, -2);
  EXPECT_EQ(picked.parallelState, -1);

  CKVRectangle rectangle;
  rectangle.SetFillModelRaw(FillModel(FillModel::kindColor, 0x0000FF));
  PenModel pen;
  pen.width = 5;
  pen.color = 0x00FF00;
  rectangle.SetPenModelRaw(pen);
  rectangle.SetInfoFields("Door", "2", "", "", "oak");
  picker.PickUpAttributes(&rectangle);
  EXPECT_EQ(picked.fillState, 1);
  EXPECT_EQ(picked.penState, 0);
  EXPECT_EQ(picked.parallelState, -1) << "a rectangle has no parallel band";
  EXPECT_EQ(picked.fill.value, 0x0000FFu);
  // The pen's values are copied even though its state is 0; the state only says that they are not
  // to be taken.
  EXPECT_EQ(picked.pen.width, 5);
  EXPECT_EQ(picked.pen.color, 0x00FF00u);
  EXPECT_EQ(picked.info[0], "Door");
  EXPECT_EQ(picked.info[4], "oak");
}

TEST_F(StartupTest, KeyboardCharsetFollowsTheInputLanguage) {
  LOGFONTA font{};
  // A value other than the expected 0, so the check fails if the function leaves the field alone.
  font.lfCharSet = 77;
  SetKeyboardCharset(font);
  EXPECT_EQ(font.lfCharSet, 0);
}

TEST_F(StartupTest, TheLocaleChoosesTheLanguageWithItsCodePageUnlessTheProfileDoes) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* setting;
    LANGID language;
  };
  // The rows show the order of precedence: LC_ALL before LC_MESSAGES before LANG, and the profile
  // setting before them all. In the fourth row LC_ALL names no Japanese locale and wins over two
  // variables that do.
  const Case cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", nullptr, LANG_JAPANESE_JP},
      {nullptr, nullptr, "C", nullptr, LANG_ENGLISH_US},
      {nullptr, "ja_JP.UTF-8", "C", nullptr, LANG_JAPANESE_JP},
      {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", nullptr, LANG_ENGLISH_US},
      {nullptr, nullptr, "ja_JP.UTF-8", "en", LANG_ENGLISH_US},
      {nullptr, nullptr, "C", "ja", LANG_JAPANESE_JP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
                                    << c.lang << " " << (c.setting ? c.setting : "-"));
    // The language is chosen during the start, so the previous round's program has to end before
    // the variables and the setting change.
    Stop();
    LocaleVariables locale(c.lcAll, c.lcMessages, c.lang);
    AfxGetProfileStore().SetRegistryKey("Ferrowick", "Vellara");
    AfxGetProfileStore().WriteProfileString("Settings", "Language", c.setting);
    SetWindowAtStartUp(2);
    ASSERT_TRUE(Start({}));
    const bool japanese = c.language == LANG_JAPANESE_JP;
    EXPECT_EQ(AfxGetUILanguage(), c.language);
    EXPECT_EQ(GetACP(), japanese ? CP_SJIS : CP_WESTERN);
    // The menus and the dialogs speak it.
    CString file;
    HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ::GetMenuString(menu, 0, file.GetBuffer(64), 64, MF_BYPOSITION);
    // Sets the string's length from the text that GetMenuString wrote into the raw buffer.
    file.ReleaseBuffer();
    ::DestroyMenu(menu);
    // The Japanese literal is split after \x83 because the C that follows is a hex digit and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(file, japanese ? "\x83t\x83@\x83" "C\x83\x8B(&F)" : "&File");
    CString caption;
    DialogAnswers answers;
    // The caption is read while the dialog is open, as its window is gone once it has been
    // answered.
    answers.On(IDD_ABOUT, [&caption](HWND d) -> INT_PTR {
      caption = WindowTextOf(d);
      return IDOK;
    });
    // Sent, not posted, so the About dialog has run and closed before the caption is compared.
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(caption, japanese ? "Vellara \x82\xCC\x83o\x81[\x83W\x83\x87\x83\x93\x8F\xEE\x95\xF1" : "About Vellara");
  }
}

}  // namespace
