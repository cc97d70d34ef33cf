// Fuzz target of what the application reads at start: the command line and, from the
// profile, the recent-file list and the bars' saved state. The first byte picks one.
// - Command line: the rest is split at zero bytes into arguments for ParseCommandLine. The
//   file is the first argument that is no switch; the printer, driver and port follow it only
//   for "-pt"; a file given with nothing else asked for opens it.
// - Profile: the rest is the profile file (the second byte also sets the length of the
//   recent-file list, and the program code page, 1252 or 932). The list reads its entries and
//   shows them in a menu, each as a name no longer than the list allows unless the file name
//   alone is longer, and in code page 932 as whole characters; written and read again it is
//   the same. The frame's two bars take their saved state (shown, floating and where), which
//   saved and loaded again must come back the same.

#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/sys/ProfileStore.h"
#include "platform/text/FileNames.h"
#include "platform/text/Conversion.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/win/PlatformUi.h"
#include "platform/afx/RecentFileList.h"
#include "platform/afx/WinApp.h"
#include "resources/PlatformIds.h"

namespace {

enum Mode : BYTE { modeCommandLine, modeProfile, modeCount_ };

constexpr UINT kFrameResource = 0x6F00;
constexpr UINT kBarIds[] = {101, 102};

class FuzzBar : public CControlBar {
 public:
  BOOL CreateIn(CWnd* parent, UINT id) { return CreateBar(parent, WS_CHILD | WS_VISIBLE, id, CBRS_TOP); }
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override {
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    size.cy = 24;
    if (!stretch) size.cx = 90;
    return size;
  }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class FuzzApp : public CWinApp {
 public:
  FuzzApp() : CWinApp("Vellara") {}
  CFrameWnd* frame = nullptr;
  FuzzBar bars[2];
};

std::string g_folder;
// Never destroyed: windows and statics may outlive any point at which it could go.
QApplication* g_qt = nullptr;
FuzzApp* g_app = nullptr;

std::string ProfilePath() { return g_folder + "/profile.ini"; }

// --- Command line ---

void CommandLine(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"vellara"};
  for (std::string& a : SplitAtZeros(data, size)) args.push_back(std::move(a));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  g_app->SetCommandLine(static_cast<int>(args.size()), argv.data());
  CCommandLineInfo info;
  g_app->ParseCommandLine(info);

  const auto isSwitch = [](const std::string& a) { return a.size() > 1 && a[0] == '-'; };
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i)
    if (!isSwitch(args[i]) && !args[i].empty()) files.push_back(args[i]);
  // An empty argument names nothing: the next one may still be the file.
  // The file system's name in the program's form, and back unchanged.
  const CString expectedFile = files.empty() ? CString() : ProgramFileName(files[0].c_str());
  if (info.m_strFileName != expectedFile) std::abort();
  if (!files.empty() && FileSystemName(info.m_strFileName) != files[0]) std::abort();
  if (info.m_nShellCommand < CCommandLineInfo::FileNothing || info.m_nShellCommand > CCommandLineInfo::AppUnregister)
    std::abort();
  bool printTo = false;
  for (std::size_t i = 1; i < args.size(); ++i) printTo = printTo || CString(args[i].c_str()).CompareNoCase("-pt") == 0;
  if (!printTo && (!info.m_strPrinterName.IsEmpty() || !info.m_strDriverName.IsEmpty() || !info.m_strPortName.IsEmpty()))
    std::abort();
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen && info.m_strFileName.IsEmpty()) std::abort();
  if (info.m_bShowSplash == (info.m_bRunEmbedded || info.m_bRunAutomated)) std::abort();
  g_app->SetCommandLine(0, nullptr);
}

// --- Recent files ---

bool WholeCharacters(const CString& s) {
  if (s.IsEmpty()) return true;
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, s.GetString(), s.GetLength(), nullptr, 0) > 0;
}

void RecentFiles(int size) {
  g_app->LoadStdProfileSettings(static_cast<UINT>(size));
  CRecentFileList* list = g_app->m_pRecentFileList;
  if (size == 0) {
    if (list) std::abort();
    return;
  }
  if (!list || list->GetSize() != size) std::abort();
  std::vector<CString> names;
  for (int i = 0; i < size; ++i) names.push_back((*list)[i]);

  int shown = 0;
  for (int i = 0; i < size; ++i) {
    const CString& path = names[static_cast<std::size_t>(i)];
    for (BOOL atLeastName : {TRUE, FALSE}) {
      CString display;
      if (list->GetDisplayName(display, i, nullptr, 0, atLeastName) != !path.IsEmpty()) std::abort();
      if (path.IsEmpty()) continue;
      // A name too long for the menu is shortened around its file name (at worst one
      // character of the start, double-byte or not, then ".../" before it).
      const CString file = path.Mid(path.ReverseFind('/') + 1);
      const int limit = list->m_nMaxDisplayLength;
      if (display != path &&
          (display.Right(file.GetLength()) != file || display.GetLength() > std::max(limit, file.GetLength() + 6)))
        std::abort();
      if (WholeCharacters(path) && !WholeCharacters(display)) std::abort();
    }
    // Within its own folder an entry shows as its file name.
    const int slash = path.ReverseFind('/');
    if (slash > 0) {
      CString display;
      const CString folder = path.Left(slash);
      list->GetDisplayName(display, i, folder, folder.GetLength(), TRUE);
      if (display != path.Mid(slash + 1)) std::abort();
    }
    if (shown == i && !path.IsEmpty()) ++shown;
  }

  // The menu shows the entries up to the first empty one in place of its placeholder.
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
  menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
  g_app->frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
  if (static_cast<int>(menu.GetMenuItemCount()) != std::max(shown, 1) + 1) std::abort();

  // Written and read again, the list is the same.
  list->WriteList();
  g_app->LoadStdProfileSettings(static_cast<UINT>(size));
  for (int i = 0; i < size; ++i)
    if ((*g_app->m_pRecentFileList)[i] != names[static_cast<std::size_t>(i)]) std::abort();
}

// --- Bars ---

struct BarState {
  bool visible = false;
  bool floating = false;
  CPoint at;
  bool operator==(const BarState& o) const {
    return visible == o.visible && floating == o.floating && (!floating || at == o.at);
  }
};

BarState StateOf(FuzzBar& bar) {
  BarState s;
  s.visible = bar.IsVisible() != FALSE;
  s.floating = bar.IsFloating() != FALSE;
  if (s.floating) {
    CRect r;
    bar.GetParent()->GetWindowRect(&r);
    s.at = r.TopLeft();
  }
  return s;
}

void ResetBars() {
  for (FuzzBar& bar : g_app->bars) {
    g_app->frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    g_app->frame->ShowControlBar(&bar, TRUE, FALSE);
  }
}

void Bars() {
  g_app->frame->LoadBarState("Bars");
  BarState loaded[2];
  for (int i = 0; i < 2; ++i) {
    loaded[i] = StateOf(g_app->bars[i]);
    CString section;
    section.Format("Bars-Bar%u", kBarIds[i]);
    const int visible = static_cast<int>(g_app->GetProfileInt(section, "Visible", -1));
    if (visible >= 0 && loaded[i].visible != (visible != 0)) std::abort();
    if (visible >= 0 && g_app->GetProfileInt(section, "Floating", 0) && !loaded[i].floating) std::abort();
  }
  g_app->frame->SaveBarState("Saved");
  ResetBars();
  g_app->frame->LoadBarState("Saved");
  for (int i = 0; i < 2; ++i)
    if (!(StateOf(g_app->bars[i]) == loaded[i])) std::abort();
  ResetBars();
}

void Profile(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const BYTE settings = data[0];
  SetProgramCodePage((settings & 0x80) ? CP_SJIS : CP_WESTERN);
  {
    std::ofstream out(ProfilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  AfxGetProfileStore().Open(ProfilePath());
  RecentFiles(settings & 0x0F);
  Bars();
  SetProgramCodePage(CP_WESTERN);
}

// --- Seeds ---

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  auto seed = [](BYTE mode, const std::string& bytes) { return FuzzSeed(mode, FuzzBytes(bytes.begin(), bytes.end())); };
  using namespace std::string_literals;
  for (const std::string& line : {"/home/u/plan.v55"s, "-p\0/home/u/plan.v55"s,
                                  "-pt\0/x/y.v55\0Printer One\0drv\0LPT1:\0extra"s, "-Embedding"s,
                                  "-Automation\0-dde"s, "-\0-Unregserver"s, "-Register\0\0/b.v55"s})
    seeds.push_back(seed(modeCommandLine, line));

  // A profile written by the program itself: recent files and the state of floating bars.
  const std::string path = g_folder + "/seed.ini";
  unlink(path.c_str());
  AfxGetProfileStore().Open(path);
  g_app->LoadStdProfileSettings(4);
  for (const char* file : {"/home/user/drawings/site plan.v55", "/tmp/a.v55",
                           "/home/user/a very long folder name indeed/and another one/house.v55",
                           "/home/\x83\x76\x83\x89\x83\x93/\x90\x7D\x96\xCA\x83\x76\x83\x89\x83\x93\x82\xCC\x8D\x5A.v55"})
    g_app->AddToRecentFileList(file);
  g_app->frame->FloatControlBar(&g_app->bars[0], CPoint(700, 120));
  g_app->frame->ShowControlBar(&g_app->bars[1], FALSE, FALSE);
  g_app->frame->SaveBarState("Bars");
  ResetBars();
  AfxGetProfileStore().Open("");
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  for (BYTE settings : {BYTE(4), BYTE(0x84), BYTE(16 | 2), BYTE(0)})
    seeds.push_back(seed(modeProfile, std::string(1, static_cast<char>(settings)) + written));
  return seeds;
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_folder = FuzzFolder("app");
  setenv("XDG_CONFIG_HOME", g_folder.c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int qtArgc = 1;
  static char name[] = "fuzz_app_settings";
  static char* qtArgv[] = {name, nullptr};
  g_qt = new QApplication(qtArgc, qtArgv);

  AfxRegisterString(LANG_ENGLISH_US, kFrameResource, "Vellara");
  g_app = new FuzzApp;
  g_app->frame = new CFrameWnd;
  if (!g_app->frame->LoadFrame(kFrameResource)) std::abort();
  g_app->m_pMainWnd = g_app->frame;
  for (int i = 0; i < 2; ++i)
    if (!g_app->bars[i].CreateIn(g_app->frame, kBarIds[i])) std::abort();
  g_app->frame->RecalcLayout();
  PlatformPumpUntilIdle(true);
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  PlatformPumpUntilIdle(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  switch (data[0] % modeCount_) {
    case modeCommandLine: CommandLine(data + 1, size - 1); break;
    case modeProfile: Profile(data + 1, size - 1); break;
  }
  // What the program does when idle: messages handled, temporary wrappers freed.
  PlatformPumpUntilIdle(true);
  return 0;
}
