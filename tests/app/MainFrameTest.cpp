/*
 * Runs the whole program in-process and drives its main window as a user or the system would: by
 * commands, keys, notifications, dropped files and menu requests. Each test that needs the window
 * first calls StartWith, which stores the start-up options, starts the program and fills the frame
 * pointer the test then works with. Pop-up menus, dialogs, message boxes and printing are answered
 * by local objects, which must exist before the step that opens them. A sent message is handled
 * before the call returns, while posted work waits for a pump of the queue, so the checks depend
 * on which of the two a step uses.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/DocumentCommandHost.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "platform/afx/CreateContext.h"
#include "platform/afx/View.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdiplus/Image.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowStyles.h"
#include "platform/win/DropFiles.h"
#include "resources/AppIds.h"
#include "resources/DocumentCommandIds.h"
#include "resources/ProgramResources.h"
#include "shapes/KVPolygonShape.h"
#include "support/PlacedShape.h"
#include "view/VellaraView.h"
#include "reports/windows/ReportWindows.h"
#include "resources/ReportWindowsIds.h"
#include "support/DialogTestSupport.h"
#include "support/PrintTestSupport.h"

namespace {

// Nothing here resets the frame pointer when Stop() ends the program, so a test that goes on after
// Stop() has to call StartWith again before it touches the frame.
class MainFrameTest : public AppTest {
 protected:
  // Starts with the palette options and the start-up choice written beforehand.
  void StartWith(int toolDisplay, int toolSaveLocation, int windowAtStartUp = 0) {
    // All three options have to be in the profile store before Start runs. With a start-up choice
    // of 0 the tests find one new drawing open, with 2 they find none.
    SetWindowAtStartUp(windowAtStartUp);
    AfxGetProfileStore().WriteProfileInt("ApplicationDefaults", "ToolDisplay", toolDisplay);
    AfxGetProfileStore().WriteProfileInt("ApplicationDefaults", "ToolSaveLocation", toolSaveLocation);
    // The ASSERT macros leave the function with a plain return, so this helper has to stay void.
    ASSERT_TRUE(Start({}));
    frame = dynamic_cast<CMainFrame*>(app->m_pMainFrame);
    ASSERT_NE(frame, nullptr);
  }

  // Which of tool, dimension, Edit Coordinates, Show Size and alignment show, as "TDESA" letters.
  std::string Visible() const {
    // The letters are added in a fixed order, so a set of palettes has one spelling: tool and Edit
    // Coordinates give "TE", whichever was shown first.
    std::string s;
    if (frame->GetToolPalette().IsVisible()) s += 'T';
    if (frame->GetDimPalette().IsVisible()) s += 'D';
    if (frame->GetResizePalette().IsVisible()) s += 'E';
    if (frame->GetShowSizePalette().IsVisible()) s += 'S';
    if (frame->GetAlignPalette().IsVisible()) s += 'A';
    return s;
  }

  // The handler runs inside SendMessage, and the pump then works off whatever it posted. Tests
  // that want to read a posted WM_COMMAND with PostedCommand must send the message themselves,
  // because the pump here would already have dispatched it.
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, id);
    PlatformPumpUntilIdle();
  }

  // The check mark the update handler gives the command.
  int CheckOf(UINT id) {
    struct Probe : CCmdUI {
      // Starting at -1 tells a command whose handler never sets a check apart from one that is set
      // to unchecked, 0.
      int check = -1;
      void SetCheck(int c) override { check = c; }
    } probe;
    probe.m_nID = id;
    probe.m_nIndexMax = 1;
    probe.DoUpdate(frame, FALSE);
    return probe.check;
  }

  CMainFrame* frame = nullptr;
};

// A floating bar is a child of its mini frame, so the place on the screen is read from the
// parent's window rectangle and not from the bar's own.
CPoint FloatingOrigin(CControlBar& bar) {
  CRect r;
  bar.GetParent()->GetWindowRect(&r);
  return r.TopLeft();
}

TEST_F(MainFrameTest, PalettesFloatAtTheirPlacesInTheWorkArea) {
  StartWith(0, 0);
  RECT w{};
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &w, 0));
  // Each place hangs on the nearest edges of the work area, so the test holds at any screen size.
  // For a work area of 0,0 to 1920,1040 the dimension palette is due at 1820,50 and Show Size at
  // 45,945.
  EXPECT_EQ(FloatingOrigin(frame->GetToolPalette()), CPoint(w.left + 10, w.top + 50));
  EXPECT_EQ(FloatingOrigin(frame->GetDimPalette()), CPoint(w.right - 100, w.top + 50));
  EXPECT_EQ(FloatingOrigin(frame->GetResizePalette()), CPoint(w.right - 230, w.top + 50));
  EXPECT_EQ(FloatingOrigin(frame->GetShowSizePalette()), CPoint(w.left + 45, w.bottom - 95));
  EXPECT_EQ(FloatingOrigin(frame->GetAlignPalette()), CPoint(w.left + 100, w.bottom - 170));
  auto* dimFrame = DYNAMIC_DOWNCAST(CCustomMiniDockFrameWnd, frame->GetDimPalette().GetParent());
  auto* resizeFrame = DYNAMIC_DOWNCAST(CCustomMiniDockFrameWnd, frame->GetResizePalette().GetParent());
  ASSERT_NE(dimFrame, nullptr);
  ASSERT_NE(resizeFrame, nullptr);
  // Both frames offer the maximise button, but just the dimension palette starts maximised.
  EXPECT_TRUE(dimFrame->IsMaximizeButtonShown());
  EXPECT_TRUE(dimFrame->IsMaximized());
  EXPECT_TRUE(resizeFrame->IsMaximizeButtonShown());
  EXPECT_FALSE(resizeFrame->IsMaximized());
  // The main window carries no menu bar; menu 128 is kept for the drop-down menus.
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
  ASSERT_NE(frame->GetMenu(), nullptr);
  EXPECT_EQ(::GetMenuItemID(::GetSubMenu(frame->GetMenu()->GetSafeHmenu(), 0), 1), ID_FILE_OPEN);
  EXPECT_FALSE(frame->GetStyle() & WS_MAXIMIZEBOX);
  EXPECT_TRUE(frame->GetExStyle() & WS_EX_ACCEPTFILES);
  EXPECT_NE(frame->GetProgramIcon(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NE(frame->GetQuickAccessIcon(i), nullptr);
}

// The keys that the drawing window's commands name reach them from the keyboard: select all,
// delete, undo and redo, duplicate.
TEST_F(MainFrameTest, TheDrawingWindowsKeysReachTheirCommands) {
  StartWith(0, 0);
  CMDIChildWnd* child = frame->MDIGetActive();
  auto* view = child ? dynamic_cast<CVellaraView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(view, nullptr);
  CVellaraDoc* doc = view->GetDocument();
  // Two triangles side by side: the first spans x from 10 to 60, the second, moved by 80, from 90
  // to 140, so they do not overlap.
  for (int i = 0; i < 2; ++i)
    doc->AddShape(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true),
                             {LongPoint(Fixed(10 + 80 * i), Fixed(10)), LongPoint(Fixed(60 + 80 * i), Fixed(10)),
                              LongPoint(Fixed(30 + 80 * i), Fixed(50))}),
                  nullptr);
  // The modifiers go down before the key and come up after it, as the key has to arrive while they
  // are held. The pump lets the resulting command finish before the test looks at the drawing.
  auto ctrl = [&](UINT key, bool shift = false) {
    GestureScript keys(view->m_hWnd);
    keys.KeyDown(VK_CONTROL);
    if (shift) keys.KeyDown(VK_SHIFT);
    keys.Key(key);
    if (shift) keys.KeyUp(VK_SHIFT);
    keys.KeyUp(VK_CONTROL);
    PlatformPumpUntilIdle();
  };
  view->SetFocus();
  ctrl('A');
  EXPECT_EQ(view->GetSelection().GetCount(), 2);
  GestureScript(view->m_hWnd).Key(VK_DELETE);
  PlatformPumpUntilIdle();
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 0);
  ctrl('Z');
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 2) << "Ctrl+Z undoes the deletion";
  ctrl('Z', true);
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 0) << "Ctrl+Shift+Z redoes it";
  // Undoing once more brings both shapes back. They are selected again before Ctrl+D, which then
  // takes the layer from 2 shapes to 4.
  ctrl('Z');
  ASSERT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 2);
  ctrl('A');
  ctrl('D');
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 4) << "Ctrl+D duplicates the selection";
  // The zoom keys: out by two and by four, back to the previous zoom, home.
  ASSERT_EQ(doc->GetZoomExponent(), 0);
  // The exponent counts powers of two: zooming out 2x takes it from 0 to -1 and 4x from 0 to -2.
  // Each step out is followed by a key that returns to 0, so the two checks do not add up.
  ctrl('3');
  EXPECT_EQ(doc->GetZoomExponent(), -1) << "Ctrl+3 zooms out 2x";
  ctrl(VK_OEM_4);
  EXPECT_EQ(doc->GetZoomExponent(), 0) << "Ctrl+[ restores the previous zoom";
  ctrl('4');
  EXPECT_EQ(doc->GetZoomExponent(), -2) << "Ctrl+4 zooms out 4x";
  ctrl('H');
  EXPECT_EQ(doc->GetZoomExponent(), 0) << "Ctrl+H goes home";
  // Ctrl+I edits the selection's object information, Ctrl+Alt+R asks for the rotate options.
  DialogAnswers dialogs;
  // A modal dialog holds up the caller until it is closed, so both answers are laid down before
  // the keys that open the dialogs.
  dialogs.Press(371, IDCANCEL).Press(2224, IDCANCEL);
  ctrl('A');
  ctrl('I');
  EXPECT_EQ(dialogs.Asked(), 1) << "Ctrl+I";
  {
    // Ctrl+Alt+R is spelled out because the ctrl helper can add Shift but not Alt, which is
    // VK_MENU. Asked() keeps counting from Ctrl+I, hence the 2 below.
    GestureScript keys(view->m_hWnd);
    keys.KeyDown(VK_CONTROL);
    keys.KeyDown(VK_MENU);
    keys.Key('R');
    keys.KeyUp(VK_MENU);
    keys.KeyUp(VK_CONTROL);
    PlatformPumpUntilIdle();
  }
  EXPECT_EQ(dialogs.Asked(), 2) << "Ctrl+Alt+R";
}

// Every command of the main menu, which the ribbon's drop-downs show, is one that a drawing
// window carries out; and the Zoom drop-down's steps do what they say.
TEST_F(MainFrameTest, TheMainMenusItemsAreTheDrawingsCommands) {
  StartWith(0, 0);
  ASSERT_NE(GetActiveDrawingDocument(), nullptr);
  CMDIChildWnd* child = frame->MDIGetActive();
  auto* view = child ? dynamic_cast<CVellaraView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(view, nullptr);
  HMENU main = frame->GetMenu()->GetSafeHmenu();
  // Items are read by position, since a submenu has no command id to look it up by. The buffer
  // takes at most 127 characters and the terminator.
  auto textOf = [](HMENU menu, int position) {
    char buffer[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
    return std::string(buffer);
  };
  // A std::function is needed here because the lambda calls itself for submenus. The path of texts
  // gathered on the way down names the item when a check fails.
  std::function<void(HMENU, const std::string&)> walk = [&](HMENU menu, const std::string& path) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      const std::string at = path + "/" + textOf(menu, i);
      // Submenus are taken first: GetMenuItemID gives -1 for them, which would otherwise be looked
      // up as a command.
      if (HMENU sub = ::GetSubMenu(menu, i)) {
        walk(sub, at);
        continue;
      }
      const UINT id = ::GetMenuItemID(menu, i);
      // Separators; the recent-file place holder, which the class library fills.
      if (id == 0 || id == ID_FILE_MRU_FILE1) continue;
      // With a handler-info structure passed in, OnCmdMsg just looks for the handler and reports
      // whether there is one. Without it, the walk would carry out every command it meets.
      AFX_CMDHANDLERINFO info{};
      EXPECT_TRUE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << at << " (" << id << ") has no handler";
    }
  };
  walk(main, "");

  // The user picks the zoom steps by their texts from the ribbon's Zoom drop-down.
  CVellaraDoc* doc = view->GetDocument();
  // The menu callback reads this by reference when the menu opens, so it has to be set before each
  // ShowRibbonMenu call.
  std::string pick;
  std::vector<std::string> shown;
  PopupMenuAnswers menus([&](const PlatformPopupMenuRequest& r) {
    // The list is emptied at each opening, so after the loop it holds the items of the last menu
    // shown and not those of both.
    shown.clear();
    UINT chosen = 0;
    for (int i = 0; i < ::GetMenuItemCount(r.menu); ++i) {
      shown.push_back(textOf(r.menu, i));
      // Compares the beginning only, because the item's text goes on with a tab and its key: "Zoom
      // Out 2X" has to match "Zoom Out 2X\tCtrl+3". Without a match the answer stays 0, which
      // chooses nothing.
      if (shown.back().rfind(pick, 0) == 0) chosen = ::GetMenuItemID(r.menu, i);
    }
    return chosen;
  });
  // The steps build on each other: 2X goes from 0 to -1, then 4X goes two further, from -1 to -3.
  // Changing the order changes the expected values.
  const struct {
    const char* item;
    int exponent;
  } steps[] = {{"Zoom Out 2X", -1}, {"Zoom Out 4X", -3}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.item);
    pick = step.item;
    frame->ShowRibbonMenu(ID_VIEW_ZOOM_MENU);
    PlatformPumpUntilIdle();
    EXPECT_EQ(doc->GetZoomExponent(), step.exponent);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Zoom In 4X\tCtrl+1", "Zoom In 2X\tCtrl+2", "Zoom Out 2X\tCtrl+3",
                                             "Zoom Out 4X\tCtrl+4"}));
}

// The common command shows all four when one of them is hidden, and hides them when all four show.
// From "TE" it gives "TDESA", then "E", then "TDESA" again, with Edit Coordinates untouched
// throughout.
TEST_F(MainFrameTest, F12ShowsOrHidesTheFourPalettesAndEachViewCommandTogglesOne) {
  StartWith(0, 0);
  EXPECT_EQ(Visible(), "T");
  Command(ID_VIEW_RESIZE_PALETTE);
  EXPECT_EQ(Visible(), "TE");
  Command(ID_VIEW_ALL_PALETTES);
  EXPECT_EQ(Visible(), "TDESA");
  Command(ID_VIEW_ALL_PALETTES);
  EXPECT_EQ(Visible(), "E") << "Edit Coordinates is not one of the four";
  // F12 reaches the command through the main frame's accelerators.
  GestureScript(frame->m_hWnd).Key(VK_F12);
  PlatformPumpUntilIdle();
  EXPECT_EQ(Visible(), "TDESA");

  const struct {
    UINT id;
    char letter;
  } toggles[] = {{ID_VIEW_TOOL_PALETTE, 'T'}, {ID_VIEW_DIMENSION_PALETTE, 'D'}, {ID_VIEW_RESIZE_PALETTE, 'E'},
                 {ID_VIEW_SHOW_SIZE_PALETTE, 'S'}, {ID_VIEW_ALIGNMENT_PALETTE, 'A'}};
  // The loop starts with all five palettes on display and toggles each one twice, so every round
  // leaves them as it found them and the first check can expect 1.
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.letter);
    EXPECT_EQ(CheckOf(t.id), 1);
    Command(t.id);
    EXPECT_EQ(Visible().find(t.letter), std::string::npos);
    EXPECT_EQ(CheckOf(t.id), 0);
    Command(t.id);
    EXPECT_NE(Visible().find(t.letter), std::string::npos);
  }
  EXPECT_EQ(Visible(), "TDESA");
  // The attribute palette's command must leave the five palettes reported by Visible() as they
  // are.
  Command(ID_VIEW_ATTRIBUTE_PALETTE);
  EXPECT_EQ(Visible(), "TDESA");
}

TEST_F(MainFrameTest, SwitchingToAnotherProgramHidesTheFloatingPalettesAndBringsBackExactlyThose) {
  StartWith(0, 0);
  Command(ID_VIEW_SHOW_SIZE_PALETTE);
  Command(ID_VIEW_ALIGNMENT_PALETTE);
  ASSERT_EQ(Visible(), "TSA");
  // Three palettes are on display at this point. The dimension and Edit Coordinates palettes are
  // hidden already and have to stay so on the way back, which a plain "show all" would get wrong.
  PlatformSetAppActive(false);
  PlatformPumpUntilIdle();
  EXPECT_EQ(Visible(), "");
  PlatformSetAppActive(true);
  PlatformPumpUntilIdle();
  EXPECT_EQ(Visible(), "TSA");
}

TEST_F(MainFrameTest, ClosingKeepsThePalettesShownAndThePlacementForTheNextStart) {
  // The profile store carries over from one start to the next within this test, so each block
  // builds on what the earlier ones stored and their order matters.
  StartWith(1, 0, 2);
  ASSERT_EQ(Visible(), "T") << "nothing stored yet: the tool palette alone";
  Command(ID_VIEW_SHOW_SIZE_PALETTE);
  // The state is checked after WM_CLOSE and before Stop(), so it is the closing of the window that
  // has to write it.
  frame->SendMessage(WM_CLOSE);
  PlatformPumpUntilIdle();
  // The default of -1 matches none of the expected values, so a missing entry fails here and also
  // in the last check, which expects 0.
  EXPECT_EQ(AfxGetProfileStore().GetProfileInt("PalleteState-Summary", "Display", -1), 8u);
  BYTE* data = nullptr;
  UINT bytes = 0;
  // GetProfileBinary hands over an array that the caller has to free with delete[].
  ASSERT_TRUE(AfxGetProfileStore().GetProfileBinary("MainWindow", "Placement", &data, &bytes));
  delete[] data;
  // A Win32 WINDOWPLACEMENT takes 44 bytes: three 4-byte numbers, two points of 8 bytes and a
  // rectangle of 16.
  EXPECT_EQ(bytes, 44u);
  Stop();

  StartWith(1, 0, 2);
  EXPECT_EQ(Visible(), "TS");
  Stop();

  // With the whole bar state kept but none stored yet, the palettes show as they were made:
  // all but the tool palette start hidden.
  StartWith(1, 1, 2);
  EXPECT_EQ(Visible(), "T");
  Command(ID_VIEW_DIMENSION_PALETTE);
  Command(ID_VIEW_RESIZE_PALETTE);
  frame->SendMessage(WM_CLOSE);
  PlatformPumpUntilIdle();
  Stop();
  // The stored bar state decides, not "Display".
  StartWith(1, 1, 2);
  EXPECT_EQ(Visible(), "TDE");
  Stop();

  // Without ToolDisplay nothing but the tool palette shows, whatever was stored, and 0 is kept.
  StartWith(0, 0, 2);
  EXPECT_EQ(Visible(), "T");
  // The dimension palette is on display when the window closes, and still 0 is stored: with
  // ToolDisplay off, what shows at the end is not recorded.
  Command(ID_VIEW_DIMENSION_PALETTE);
  frame->SendMessage(WM_CLOSE);
  PlatformPumpUntilIdle();
  EXPECT_EQ(AfxGetProfileStore().GetProfileInt("PalleteState-Summary", "Display", -1), 0u);
}

TEST_F(MainFrameTest, AForwardedCommandLineOpensItsFilesAndSkipsSwitches) {
  StartWith(0, 0, 2);
  WriteTextFile(Path("a.v55"), "good");
  WriteTextFile(Path("c.v55"), "good");
  // The line mixes the cases the parser meets: the program's name, a switch, a quoted path, a bare
  // path to a file that does not exist, and a bare path that does.
  const std::string line = "prog -p \"" + Path("a.v55") + "\" " + Path("missing.v55") + " " + Path("c.v55");
  // Each char becomes one UTF-16 unit as it is, which is right for ASCII only, so the test paths
  // must not hold other characters.
  std::u16string wide(line.begin(), line.end());
  // The size is given in bytes and includes the terminating zero: a line of 40 characters makes 41
  // * 2 = 82.
  COPYDATASTRUCT data{1000, static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)), wide.data()};
  MessageBoxAnswers boxes({IDOK});
  EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
  EXPECT_EQ(Drawings().size(), 2u) << "the file that fails reports; the next still opens";
  EXPECT_EQ(PlatformMessageBoxes().size(), 1u);

  // The frame takes the data as a command line just when this tag is 1000. With another value it
  // answers 0 and opens nothing, though the text is the same.
  data.dwData = 999;
  EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
  EXPECT_EQ(Drawings().size(), 2u);
}

TEST_F(MainFrameTest, TheMenuOfAnActiveDrawingGetsItsPickersAndChoices) {
  StartWith(0, 0);
  ASSERT_NE(GetActiveDrawingDocument(), nullptr);
  HMENU main = frame->GetMenu()->GetSafeHmenu();
  // The system sends WM_INITMENU when a menu is about to open. Sending it by hand makes the frame
  // fill in the pickers without a menu on the screen.
  frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(main));
  auto text = [](HMENU menu, int position) {
    char buffer[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
    return std::string(buffer);
  };
  HMENU preference = ::GetSubMenu(main, 3);
  const struct {
    int position;
    const char* text;
    UINT first;
  } pickers[] = {{2, "Edit Colors", 47000}, {3, "Edit Pattern / Gradient", 42000}, {4, "Duplicate Pattern / Gradient", 43000}};
  for (const auto& p : pickers) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(text(preference, p.position), p.text);
    HMENU popup = ::GetSubMenu(preference, p.position);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(::GetMenuItemID(popup, 1), p.first);
  }
  HMENU layout = ::GetSubMenu(main, 6);
  EXPECT_EQ(text(layout, 1), "Set Grid");
  EXPECT_EQ(text(layout, 2), "Set Angle Snap");
  HMENU grid = ::GetSubMenu(layout, 1), angles = ::GetSubMenu(layout, 2);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(angles, nullptr);
  // The ids run on from the "None" entry: position 0 carries the base id and position 1 the base
  // plus one. The ribbon test relies on this when it chooses ID_GRID_NONE + 1.
  EXPECT_EQ(text(grid, 0), "None");
  EXPECT_EQ(::GetMenuItemID(grid, 0), ID_GRID_NONE);
  EXPECT_EQ(::GetMenuItemID(grid, 1), ID_GRID_NONE + 1);
  EXPECT_EQ(::GetMenuItemID(angles, 0), ID_ANGLE_SNAP_NONE);
  EXPECT_EQ(::GetMenuItemID(angles, 1), ID_ANGLE_SNAP_NONE + 1);
  // A second opening replaces them again.
  frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(main));
  EXPECT_EQ(text(preference, 2), "Edit Colors");
}

// Walks two menus side by side: the same ids at the same places, every text translated.
void ExpectTranslated(HMENU english, HMENU japanese, const std::string& path) {
  // The counts must agree before items are compared by position. A failed ASSERT ends this level
  // of the recursion only, and the levels above go on with their remaining items.
  ASSERT_EQ(::GetMenuItemCount(japanese), ::GetMenuItemCount(english)) << path;
  for (int i = 0; i < ::GetMenuItemCount(english); ++i) {
    char en[128] = {}, ja[128] = {};
    ::GetMenuString(english, static_cast<UINT>(i), en, sizeof en, MF_BYPOSITION);
    ::GetMenuString(japanese, static_cast<UINT>(i), ja, sizeof ja, MF_BYPOSITION);
    const std::string at = path + "/" + en;
    EXPECT_EQ(::GetMenuItemID(japanese, i), ::GetMenuItemID(english, i)) << at;
    // Separators have no text, so there is nothing to translate and two empty strings would
    // wrongly count as equal.
    if (*en) {
      EXPECT_STRNE(ja, en) << at;
    }
    if (HMENU sub = ::GetSubMenu(english, i)) ExpectTranslated(sub, ::GetSubMenu(japanese, i), at);
  }
}

TEST_F(MainFrameTest, TheMenusHaveJapaneseTextsOnTheEnglishItems) {
  RegisterProgramMenus();
  // The user interface language is shared by the whole process. Restoring it in a destructor also
  // covers an early return from a failed ASSERT, so later tests do not run in Japanese.
  struct Restore {
    LANGID previous = AfxGetUILanguage();
    ~Restore() { AfxSetUILanguage(previous); }
  } restore;
  for (UINT id : {IDR_MAINFRAME, IDR_RECENT_FILE_MENU, IDR_VIEW_TEMPLATE}) {
    SCOPED_TRACE(id);
    // LoadMenu goes by the language in force at the moment of the call, so the language is
    // switched before each load.
    AfxSetUILanguage(LANG_ENGLISH_US);
    CMenu english;
    ASSERT_TRUE(english.LoadMenu(id));
    AfxSetUILanguage(LANG_JAPANESE_JP);
    CMenu japanese;
    ASSERT_TRUE(japanese.LoadMenu(id));
    ExpectTranslated(english.GetSafeHmenu(), japanese.GetSafeHmenu(), "");
  }
  char text[64] = {};
  CMenu main;
  // The loop left the language on Japanese, so this load gets the Japanese menu.
  ASSERT_TRUE(main.LoadMenu(IDR_MAINFRAME));
  ::GetMenuString(main.GetSafeHmenu(), 0, text, sizeof text, MF_BYPOSITION);
  // The literal is split before the C because a hexadecimal escape takes in every hex digit that
  // follows, and C is one.
  EXPECT_STREQ(text, "\x83t\x83@\x83" "C\x83\x8B(&F)");
}

// The WM_COMMAND posted to the window, 0 when none.
UINT PostedCommand(HWND hwnd) {
  MSG msg{};
  // PeekMessage returns at once when nothing waits. PM_REMOVE takes the message out, so it is
  // neither dispatched later nor mistaken for the answer to the next menu.
  if (!::PeekMessage(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return 0;
  // The low word of wParam holds the command id; the high word tells where the command came from.
  return static_cast<UINT>(LOWORD(msg.wParam));
}

TEST_F(MainFrameTest, RibbonMenusPostTheChosenCommandBesideTheCursor) {
  StartWith(0, 0);
  // The drawing view that carries out the choices is not part of this test.
  frame->m_bAutoMenuEnable = FALSE;
  ::SetCursorPos(300, 200);
  POINT shownAt{};
  UINT answer = ID_GRID_NONE + 1;
  // The callback reads the answer by reference, so each step below sets it before it opens its
  // menu.
  PopupMenuAnswers menus([&](const PlatformPopupMenuRequest& r) {
    shownAt = r.pt;
    return answer;
  });
  frame->ShowRibbonMenu(ID_GRID_NONE);
  EXPECT_EQ(PostedCommand(frame->m_hWnd), ID_GRID_NONE + 1);
  // The menu opens 18 to the right of the cursor and 9 below it: 300 + 18 and 200 + 9.
  EXPECT_EQ(shownAt.x, 318);
  EXPECT_EQ(shownAt.y, 209);

  answer = ID_EDIT_COLORS_PICKER + 3;
  frame->ShowRibbonMenu(ID_EDIT_COLORS_PICKER);
  EXPECT_EQ(PostedCommand(frame->m_hWnd), ID_EDIT_COLORS_PICKER + 3);

  answer = 0;
  frame->ShowRibbonMenu(ID_ANGLE_SNAP_NONE);
  EXPECT_EQ(PostedCommand(frame->m_hWnd), 0u) << "a dismissed menu posts nothing";

  answer = ID_EDIT_SMOOTH;
  {
    // The drawing's view offers Smooth while a shape that can be smoothed is selected.
    CMDIChildWnd* child = frame->MDIGetActive();
    auto* view = child ? dynamic_cast<CVellaraView*>(child->GetActiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    // The shape has to be in the drawing and selected before the menu is asked for, since the
    // offer depends on the selection.
    auto* polygon = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true),
                               {LongPoint(Fixed(10), Fixed(10)), LongPoint(Fixed(60), Fixed(10)), LongPoint(Fixed(30), Fixed(50))});
    view->GetDocument()->AddShape(polygon, nullptr);
    view->SelectShape(polygon, false, false);
  }
  frame->ShowRibbonMenu(ID_EDIT_SMOOTH);
  EXPECT_EQ(PostedCommand(frame->m_hWnd), ID_EDIT_SMOOTH);
  // Four menus have opened so far: grid, colours, angle snap and Smooth. The dismissed one counts
  // as well.
  EXPECT_EQ(menus.Asked(), 4);

  // The menus taken from the resources: the recent files (filled as the menu opens), the zoom
  // steps and the Help menu.
  WriteTextFile(Path("a.v55"), "good");
  // The list needs an entry before its menu opens, so that there is a first recent file to choose.
  app->AddToRecentFileList(Path("a.v55").c_str());
  const struct {
    UINT item;
    UINT choice;
  } fromResources[] = {{ID_RIBBON_RECENT_FILES, ID_FILE_MRU_FILE1}, {ID_VIEW_ZOOM_MENU, 40501}, {ID_RIBBON_HELP, ID_APP_ABOUT}};
  for (const auto& r : fromResources) {
    SCOPED_TRACE(r.item);
    answer = r.choice;
    frame->ShowRibbonMenu(r.item);
    EXPECT_EQ(PostedCommand(frame->m_hWnd), r.choice);
  }
  EXPECT_EQ(menus.Asked(), 7);

  // Without an active drawing the pickers and choices do not open.
  Drawings()[0]->OnCloseDocument();
  PlatformPumpUntilIdle();
  ASSERT_EQ(GetActiveDrawingDocument(), nullptr);
  frame->ShowRibbonMenu(ID_EDIT_COLORS_PICKER);
  frame->ShowRibbonMenu(ID_GRID_NONE);
  // The count stands still at 7, which shows that the two menus never opened, rather than opening
  // and being dismissed.
  EXPECT_EQ(menus.Asked(), 7);
  EXPECT_EQ(PostedCommand(frame->m_hWnd), 0u);
}

TEST_F(MainFrameTest, ToolTipsShowTheWholeStringOfTheToolsIdOnSeveralLines) {
  StartWith(0, 0, 2);
  HWND tip = frame->GetToolTip().m_hWnd;
  // The structure starts zeroed, so a text pointer that is still null after the call means that
  // the frame supplied no text.
  NMTTDISPINFOA ansi{};
  ansi.hdr = NMHDR{tip, ID_VIEW_TOOL_PALETTE, TTN_NEEDTEXTA};
  frame->SendMessage(WM_NOTIFY, ID_VIEW_TOOL_PALETTE, reinterpret_cast<LPARAM>(&ansi));
  ASSERT_NE(ansi.lpszText, nullptr);
  // The stock MFC tool tip shows just the part after the line break. Here both parts are expected,
  // the description and the name.
  EXPECT_STREQ(ansi.lpszText, "Show or hide the tool palette\nTool");

  // The tool tip control may ask in either character set, so the wide request is checked on its
  // own, with its text in UTF-16.
  NMTTDISPINFOW wide{};
  wide.hdr = NMHDR{tip, ID_LAYER_SETUP, TTN_NEEDTEXTW};
  frame->SendMessage(WM_NOTIFY, ID_LAYER_SETUP, reinterpret_cast<LPARAM>(&wide));
  ASSERT_NE(wide.lpszText, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.lpszText)), u"Set up the drawing's layers\nLayer Setup");

  NMTTDISPINFOA none{};
  // No string goes with this id, so the frame has to leave the pointer alone.
  none.hdr = NMHDR{tip, 12345, TTN_NEEDTEXTA};
  frame->SendMessage(WM_NOTIFY, 12345, reinterpret_cast<LPARAM>(&none));
  EXPECT_EQ(none.lpszText, nullptr);

  // A text longer than the buffer is cut to it.
  AfxRegisterString(LANG_ENGLISH_US, 12346, std::string(700, 'x').c_str());
  NMTTDISPINFOA longer{};
  longer.hdr = NMHDR{tip, 12346, TTN_NEEDTEXTA};
  frame->SendMessage(WM_NOTIFY, 12346, reinterpret_cast<LPARAM>(&longer));
  ASSERT_NE(longer.lpszText, nullptr);
  // Of the 700 characters 511 remain, which with the terminator fill a buffer of 512.
  EXPECT_EQ(std::strlen(longer.lpszText), 511u);

  NMTTCUSTOMDRAW draw{};
  draw.nmcd.hdr = NMHDR{tip, 0, NM_CUSTOMDRAW};
  draw.uDrawFlags = DT_SINGLELINE | DT_CENTER;
  EXPECT_EQ(frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), 0);
  // The single-line flag has to go, as it would keep the line break from taking effect. Tabs are
  // expanded in addition, and flags such as the centring stay as they were.
  EXPECT_EQ(draw.uDrawFlags, DT_EXPANDTABS | DT_CENTER);
}

TEST_F(MainFrameTest, ImageResourcesLoadByNameAndType) {
  // An unknown name, an empty resource and data that is no image each give null, so callers have
  // to check the result.
  EXPECT_EQ(LoadImageResource("NO_SUCH_IMAGE", "IMAGE"), nullptr);
  AfxRegisterResource("IMAGE", "EMPTY_IMAGE", "", 0);
  EXPECT_EQ(LoadImageResource("EMPTY_IMAGE", "IMAGE"), nullptr);
  AfxRegisterResource("IMAGE", "NOT_AN_IMAGE", "garbage", 7);
  EXPECT_EQ(LoadImageResource("NOT_AN_IMAGE", "IMAGE"), nullptr);

  // A real PNG is made in memory, with unequal sides so that a mix-up of width and height would
  // show.
  QImage image(12, 7, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  AfxRegisterResource("IMAGE", "RED_IMAGE", png.constData(), static_cast<DWORD>(png.size()));
  // Names and types are found regardless of case: the resource was registered in capitals and is
  // asked for in small letters.
  Gdiplus::Bitmap* bitmap = LoadImageResource("red_image", "image");
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 12u);
  EXPECT_EQ(bitmap->GetHeight(), 7u);
  // The copy of the resource stays allocated for the bitmap and goes with it.
  auto* owned = dynamic_cast<CImageResourceBitmap*>(bitmap);
  ASSERT_NE(owned, nullptr);
  // The handle is noted while the bitmap is alive, because the block can be asked for only through
  // it. After the delete, GlobalFlags reports the handle as invalid, which proves that the block
  // was freed.
  const HGLOBAL block = owned->GetBlock();
  EXPECT_EQ(::GlobalSize(block), static_cast<SIZE_T>(png.size()));
  delete bitmap;
  EXPECT_EQ(::GlobalFlags(block), GMEM_INVALID_HANDLE);
}

TEST_F(MainFrameTest, DrawingWindowsOpenMaximisedWithoutAMenuAndTitledWithTheScale) {
  StartWith(0, 0);
  ASSERT_EQ(Drawings().size(), 1u);
  auto* doc = static_cast<CVellaraDoc*>(Drawings()[0]);
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(pos);
  auto* child = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->GetStyle() & WS_MAXIMIZE);
  EXPECT_FALSE(child->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr) << "activating it left the main window without a menu bar";
  EXPECT_EQ(child->m_hMenuShared, nullptr);

  MINMAXINFO info{};
  child->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The smallest size is a client area of 304 by 104, grown by the borders and caption of the
  // window's styles and, through the TRUE, by a menu row.
  CRect least(0, 0, 304, 104);
  ::AdjustWindowRectEx(&least, child->GetStyle(), TRUE, child->GetExStyle());
  EXPECT_EQ(info.ptMinTrackSize.x, least.Width());
  EXPECT_EQ(info.ptMinTrackSize.y, least.Height());

  child->OnUpdateFrameTitle(TRUE);
  CString title;
  child->GetWindowText(title);
  EXPECT_EQ(title, doc->GetFrameTitleScale());
  // Find gives the position of the match, so 0 means that the title begins with the drawing's
  // name.
  EXPECT_EQ(title.Find("Untitled-1 - "), 0);
  // The active layer on another scale: the next title update shows it.
  doc->GetActiveLayer()->m_nScaleIndex += 1;
  child->OnUpdateFrameTitle(TRUE);
  CString after;
  child->GetWindowText(after);
  EXPECT_EQ(after, doc->GetFrameTitleScale());
  EXPECT_NE(after, title);
}

TEST_F(MainFrameTest, TheFrameAnswersTheDrawingsCommandsWhileItLives) {
  StartWith(0, 0);
  auto* doc = static_cast<CVellaraDoc*>(Drawings()[0]);
  POSITION first = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(first);
  EXPECT_EQ(GetDocumentCommandHost().GetMainWindow(), frame);

  // New Color: the colour dialog over the main window; Cancel adds nothing, OK its colour.
  HWND owner = nullptr;
  INT_PTR answer = IDCANCEL;
  // The owner has to be read inside the callback, while the dialog's window still exists.
  ModalAnswers dialogs([&](const PlatformModalRequest& r) {
    if (std::strcmp(r.kind, "color") == 0) owner = ::GetParent(r.hwnd);
    return answer;
  });
  const int colours = doc->GetPalette()->GetEntryCount();
  Command(ID_NEW_COLOR);
  EXPECT_EQ(owner, frame->m_hWnd);
  EXPECT_EQ(doc->GetPalette()->GetEntryCount(), colours);
  answer = IDOK;
  Command(ID_NEW_COLOR);
  ASSERT_EQ(doc->GetPalette()->GetEntryCount(), colours + 1);
  PALETTEENTRY added{};
  // A new colour goes to the end of the palette, so its index is the count from before it was
  // added.
  doc->GetPalette()->GetPaletteEntries(static_cast<UINT>(colours), 1, &added);
  EXPECT_EQ(RGB(added.peRed, added.peGreen, added.peBlue), 0x808080u);

  // A report menu opens beside the cursor over the drawing's main window; its choice goes to
  // the drawing's view.
  for (const char* name : {"Doors", "Windows"}) doc->AddReport(name);
  ::SetCursorPos(300, 200);
  PlatformPopupMenuRequest shown{};
  PopupMenuAnswers menus([&](const PlatformPopupMenuRequest& r) {
    shown = r;
    return ID_REPORT_PRINT_FIRST + 1;
  });
  // Sent directly and not through Command, whose pump would dispatch the posted choice before
  // PostedCommand could read it.
  frame->SendMessage(WM_COMMAND, ID_REPORT_PRINT_MENU);
  EXPECT_EQ(shown.owner, frame->m_hWnd);
  EXPECT_EQ(shown.pt.x, 318);
  EXPECT_EQ(shown.pt.y, 209);
  // Read from the view's queue: the menu belongs to the main window, but the choice is posted to
  // the view.
  EXPECT_EQ(PostedCommand(view->m_hWnd), ID_REPORT_PRINT_FIRST + 1);

  Stop();
  EXPECT_EQ(GetDocumentCommandHost().GetMainWindow(), nullptr) << "the frame gone, nothing answers for it";
}

// Files dropped on the main window, as the desktop hands them over.
void DropOn(CWnd& wnd, std::vector<CString> files) {
  CRect r;
  wnd.GetWindowRect(&r);
  // The drop lands in the middle of the window, in screen coordinates: a window from x = 100 to
  // 900 gets it at 500. It is only posted here, so the files open during the pump that follows.
  PlatformPostDrop(POINT{r.left + r.Width() / 2, r.top + r.Height() / 2}, std::move(files));
  PlatformPumpUntilIdle();
}

TEST_F(MainFrameTest, FilesDroppedOnTheMainWindowOpenEachInTurn) {
  StartWith(0, 0, 2);
  WriteTextFile(Path("a.v55"), "good");
  WriteTextFile(Path("b.v55"), "good");
  // One answer is enough, for the single message about the missing file.
  MessageBoxAnswers boxes({IDOK});
  DropOn(*frame, {Path("a.v55").c_str(), Path("missing.v55").c_str(), Path("b.v55").c_str()});
  EXPECT_EQ(Drawings().size(), 2u) << "the file that fails reports; the next still opens";
  EXPECT_EQ(PlatformMessageBoxes().size(), 1u);

  // A window that takes no files hands the drop to no one.
  frame->DragAcceptFiles(FALSE);
  DropOn(*frame, {Path("a.v55").c_str()});
  EXPECT_EQ(Drawings().size(), 2u);
}

// A view that counts the initial updates it gets.
class CountingView : public CView {
  // Run-time creation is needed because OpenFrame is given the class, not an object, and makes the
  // view itself.
  DECLARE_DYNCREATE(CountingView)
 public:
  // CView leaves OnDraw pure virtual, so even a view that draws nothing has to define it.
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override { ++initialUpdates; }
  int initialUpdates = 0;
};
IMPLEMENT_DYNCREATE(CountingView, CView)

TEST_F(MainFrameTest, TheViewTemplateOpensAFrameWithItsMenuAndAccelerators) {
  StartWith(0, 0);
  CViewTemplate& report = app->m_viewTemplate;
  EXPECT_EQ(report.GetResourceId(), 279);
  ASSERT_NE(report.GetMenu(), nullptr);
  ASSERT_NE(report.GetAccelerators(), nullptr);
  CDocument* doc = Drawings()[0];
  for (CRuntimeClass* frameClass : {RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CMDIChildWnd)}) {
    SCOPED_TRACE(frameClass->m_lpszClassName);
    CFrameWnd* opened = nullptr;
    ASSERT_TRUE(report.OpenFrame(doc, RUNTIME_CLASS(CountingView), frameClass, FALSE, &opened));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->m_hAccelTable, report.GetAccelerators());
    // An MDI child has no menu bar of its own; it keeps the template's menu as a shared handle, so
    // this check applies to that frame class alone.
    if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, opened)) {
      EXPECT_EQ(child->m_hMenuShared, report.GetMenu());
    }
    auto* view = DYNAMIC_DOWNCAST(CountingView, opened->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->initialUpdates, 1) << "a hidden frame's views still get their initial update";
    EXPECT_FALSE(opened->IsWindowVisible());
  }
  // The drawing keeps its own window beside the two others.
  int views = 0;
  for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++views;
  // One view of the drawing's own window and one for each of the two frame classes opened above.
  EXPECT_EQ(views, 3);
  EXPECT_EQ(Drawings().size(), 1u);
}

// The report windows through the drawing's commands: Report Formats opens the editor once,
// Print Report To previews on the screen or prints through a window nobody sees.
TEST_F(MainFrameTest, ReportCommandsOpenTheReportWindows) {
  StartWith(0, 0);
  auto* doc = dynamic_cast<CVellaraDoc*>(Drawings()[0]);
  ASSERT_NE(doc, nullptr);
  doc->AddReport("Plan");
  // The views are collected afresh at each call, since the commands open and close windows and a
  // kept list would go stale.
  auto reportViews = [&](CRuntimeClass* cls) {
    std::vector<CView*> found;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (CView* v = doc->GetNextView(pos); v->IsKindOf(cls)) found.push_back(v);
    return found;
  };
  DialogAnswers answers;
  // Two answers are queued because the command, and with it the dialog, comes up twice: once to
  // open the editor and once to find it open.
  answers.Press(IDD_REPORT_FORMATS, IDOK).Press(IDD_REPORT_FORMATS, IDOK);
  Command(ID_REPORT_FORMATS);
  ASSERT_EQ(reportViews(ReportEditViewClass()).size(), 1u);
  CFrameWnd* editor = reportViews(ReportEditViewClass())[0]->GetParentFrame();
  EXPECT_TRUE(editor->IsWindowVisible());
  EXPECT_EQ(editor->m_hAccelTable, app->m_viewTemplate.GetAccelerators());
  CString title;
  editor->GetWindowText(title);
  EXPECT_EQ(title, "Plan");
  Command(ID_REPORT_FORMATS);
  EXPECT_EQ(reportViews(ReportEditViewClass()).size(), 1u) << "the open editor is activated";

  answers.On(IDD_REPORT_OUTPUT, [](HWND d) {
    ClickControl(d, IDC_REPORT_TO_SCREEN);
    return IDOK;
  });
  frame->SendMessage(WM_COMMAND, ID_REPORT_PRINT_FIRST);
  PlatformPumpUntilIdle();
  ASSERT_EQ(reportViews(ReportPreViewClass()).size(), 1u);
  EXPECT_TRUE(reportViews(ReportPreViewClass())[0]->GetParentFrame()->IsWindowVisible());

  // The printer has to be in place before the command that prints. The preview above needs none.
  PrintTestScope printers({FakeLetterPrinter()});
  // This time the dialog is confirmed without choosing the screen, so the report goes on to the
  // print dialog and makes a job.
  answers.Press(IDD_REPORT_OUTPUT, IDOK).OnPrint([](PlatformPrintDialog&) { return IDOK; });
  frame->SendMessage(WM_COMMAND, ID_REPORT_PRINT_FIRST);
  PlatformPumpUntilIdle();
  ASSERT_EQ(PlatformPrintJobs().size(), 1u);
  EXPECT_EQ(PlatformPrintJobs()[0].pages.size(), 1u);
  // The one view left is the preview opened before. A printing window that stayed would make it
  // two.
  EXPECT_EQ(reportViews(ReportPreViewClass()).size(), 1u) << "the printing window is gone";
}

TEST_F(MainFrameTest, FindReplaceAndLayerSetupNeedAnActiveDrawing) {
  StartWith(0, 0, 2);
  ASSERT_EQ(GetActiveDrawingDocument(), nullptr);
  auto enabled = [&](UINT id) {
    struct Probe : CCmdUI {
      // -1 is neither TRUE nor FALSE, so a command whose state is never set fails both checks.
      BOOL on = -1;
      void Enable(BOOL e) override {
        on = e;
        // The base class notes that the state was set. Without that, DoUpdate would take the
        // command as undecided and, as TRUE is passed below, enable it merely for having a
        // handler.
        CCmdUI::Enable(e);
      }
    } probe;
    probe.m_nID = id;
    probe.m_nIndexMax = 1;
    probe.DoUpdate(frame, TRUE);
    return probe.on;
  };
  for (UINT id : {ID_EDIT_FIND_REPLACE, ID_LAYER_SETUP}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(enabled(id), FALSE);
    // The command is sent although it is disabled, and even then no window may be created, as the
    // two checks after the loop show.
    Command(id);
  }
  EXPECT_EQ(frame->GetFindReplaceDlg().m_hWnd, nullptr);
  EXPECT_EQ(frame->GetLayerSetupDlg().m_hWnd, nullptr);

  Command(ID_FILE_NEW_DRAWING);
  ASSERT_NE(GetActiveDrawingDocument(), nullptr);
  for (UINT id : {ID_EDIT_FIND_REPLACE, ID_LAYER_SETUP}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(enabled(id), TRUE);
  }
}

TEST_F(MainFrameTest, TheLayerSetupWindowFollowsTheDrawingsAndClosesWithoutOne) {
  StartWith(0, 0);
  auto* doc = static_cast<CVellaraDoc*>(Drawings()[0]);
  // The dialog object is part of the frame and outlives its window, so this reference stays good
  // while m_hWnd comes and goes.
  CLayerSetupDlg& layers = frame->GetLayerSetupDlg();
  Command(ID_LAYER_SETUP);
  ASSERT_NE(layers.m_hWnd, nullptr);
  EXPECT_TRUE(layers.IsWindowVisible());
  EXPECT_EQ(layers.Document(), doc) << "it shows the active drawing";
  // Opening Find and Replace takes the activation away from the layer window, which the idle
  // update below depends on.
  Command(ID_EDIT_FIND_REPLACE);
  ASSERT_NE(::GetActiveWindow(), layers.m_hWnd);

  // A layer added elsewhere shows at the next idle update while the window is not active.
  doc->AddLayer(nullptr);
  // The list has to be behind the drawing here, or the check after IdleUpdate would prove nothing.
  ASSERT_NE(layers.List().GetCount(), doc->GetLayerCount());
  frame->IdleUpdate();
  EXPECT_EQ(layers.List().GetCount(), doc->GetLayerCount());
  // A second command shows the window there is.
  layers.ShowWindow(SW_HIDE);
  Command(ID_LAYER_SETUP);
  EXPECT_TRUE(layers.IsWindowVisible());

  Drawings()[0]->OnCloseDocument();
  PlatformPumpUntilIdle();
  // The hidden palette documents stay open: only the layer window goes.
  frame->IdleUpdate();
  EXPECT_EQ(layers.m_hWnd, nullptr);
  // Closing the last drawing does not close Find and Replace, though opening it takes an active
  // drawing.
  EXPECT_NE(frame->GetFindReplaceDlg().m_hWnd, nullptr);
}

}  // namespace
