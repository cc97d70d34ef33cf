// The common dialogs: file dialogs and their hooks, the folder picker, colours and fonts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/CommonDialogs.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/sys/KnownFolder.h"
#include "platform/text/StringConversion.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformDialogs.h"
#include "support/DialogTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

class CommonDialogsTest : public UiTest {
 protected:
  QTemporaryDir folder;
  CString Path(const char* name) const { return CString((folder.path() + "/" + name).toStdString().c_str()); }
  void Touch(const char* name) const {
    QFile f(folder.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  static void Then(std::function<void()> action) { PlatformPostAction(std::move(action), PlatformInputTime() + 10); }
};

TEST_F(CommonDialogsTest, ASaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  CFileDialog save(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                   "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
  CString start = Path("");
  save.m_ofn.lpstrInitialDir = start;
  DialogAnswers answers;
  answers.SaveAs("report");
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), Path("report.txt"));
  EXPECT_EQ(save.GetFileName(), "report.txt");
  EXPECT_EQ(save.GetFileTitle(), "report");
  EXPECT_EQ(save.GetFileExt(), "txt");
  EXPECT_EQ(save.m_ofn.nFilterIndex, 1u);
  EXPECT_TRUE(PlatformMessageBoxes().empty());

  // The file exists now: No keeps the dialog open, Yes takes the name.
  Touch("report.txt");
  CFileDialog again(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.txt)|*.txt||");
  again.m_ofn.lpstrInitialDir = start;
  MessageBoxAnswers boxes({IDNO, IDYES});
  answers.SaveAs("report").SaveAs("report");
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(again.GetPathName(), Path("report.txt"));
  ASSERT_EQ(PlatformMessageBoxes().size(), 2u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "report.txt already exists.\nDo you want to replace it?");
  EXPECT_EQ(PlatformMessageBoxes()[0].type, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  EXPECT_EQ(answers.Asked(), 3);
}

TEST_F(CommonDialogsTest, AnOpenDialogWantsAnExistingFileAndListsWhatTheFilterShows) {
  Touch("plan.v55");
  Touch("notes.txt");
  QDir(folder.path()).mkdir("sub");
  CFileDialog open(TRUE, "v55", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                   "Vellara Drawing (*.v55)|*.v55|All Files (*.*)|*.*||");
  CString start = Path("");
  open.m_ofn.lpstrInitialDir = start;
  MessageBoxAnswers boxes({IDOK});
  DialogAnswers answers;
  answers.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
    EXPECT_FALSE(d.FolderMode());
    EXPECT_EQ(d.Title(), "Open");
    EXPECT_EQ(d.Filters(), (std::vector<CString>{"Vellara Drawing (*.v55)", "All Files (*.*)"}));
    EXPECT_EQ(d.Entries(), (std::vector<CString>{"sub", "plan.v55"}));
    d.SelectFilter(2);
    EXPECT_EQ(d.Entries(), (std::vector<CString>{"sub", "notes.txt", "plan.v55"}));
    d.SetFileName("missing");
    return IDOK;
  });
  answers.OnFile([](PlatformFileDialog& d) -> INT_PTR {
    d.SetFileName("plan");
    return IDOK;
  });
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), Path("plan.v55"));
  EXPECT_EQ(open.m_ofn.nFilterIndex, 2u);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, Path("missing.v55") + "\nFile not found.\nCheck the file name and try again.");

  // Cancelling gives IDCANCEL and no error.
  answers.OnFile([](PlatformFileDialog&) -> INT_PTR { return IDCANCEL; });
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// A save dialog that shows the chosen type's extension in the name field and takes only
// names with an extension.
class TypedSaveDialog : public CFileDialog {
 public:
  TypedSaveDialog()
      : CFileDialog(FALSE, nullptr, "plan", OFN_HIDEREADONLY, "Vellara Drawing (*.v55)|*.v55|Kestova Drawing (*.kv70)|*.kv70||") {}
  std::vector<CString> seen;

 protected:
  void OnTypeChange() override {
    CString ext = m_ofn.nFilterIndex == 2 ? ".kv70" : ".v55";
    SetControlText(edt1, CString("plan") + ext);
  }
  BOOL OnFileNameOK() override {
    seen.push_back(GetPathName());
    return GetFileExt().IsEmpty();
  }
};

TEST_F(CommonDialogsTest, TheHooksSeeTypeChangesAndMayKeepTheDialogOpen) {
  TypedSaveDialog save;
  CString start = Path("");
  save.m_ofn.lpstrInitialDir = start;
  DialogAnswers answers;
  answers.OnFile([](PlatformFileDialog& d) -> INT_PTR {
    EXPECT_EQ(d.FileName(), "plan");
    return IDOK;  // refused: no extension
  });
  answers.OnFile([](PlatformFileDialog& d) -> INT_PTR {
    d.SelectFilter(2);
    EXPECT_EQ(d.FileName(), "plan.kv70");
    return IDOK;
  });
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.seen, (std::vector<CString>{Path("plan"), Path("plan.kv70")}));
  EXPECT_EQ(save.GetPathName(), Path("plan.kv70"));
  EXPECT_EQ(save.m_ofn.nFilterIndex, 2u);
  EXPECT_EQ(save.m_hWnd, nullptr);
}

TEST_F(CommonDialogsTest, AFileNameTooLongForTheBufferFailsWithItsReason) {
  char buffer[8] = {0};
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = sizeof buffer;
  CString start = Path("");
  ofn.lpstrInitialDir = start;
  DialogAnswers answers;
  answers.SaveAs("a-long-name");
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  WORD needed = 0;
  std::memcpy(&needed, buffer, sizeof needed);
  EXPECT_EQ(needed, Path("a-long-name").GetLength() + 1);
}

// The folder picker's call back as a program writes it: the name label, a validation that
// refuses names already there, a filter that hides some folders.
struct Picker {
  std::vector<std::string> events;
  CString selection;
  bool filterInstalled = false;
};

class HideFilter final : public IFolderFilter {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IFolderFilter)) {
      *object = static_cast<IFolderFilter*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT ShouldShow(IShellFolder*, PCIDLIST_ABSOLUTE, PCUITEMID_CHILD item) override {
    IShellItem* shell = nullptr;
    if (SHCreateItemWithParent(nullptr, nullptr, item, IID_IShellItem, reinterpret_cast<void**>(&shell)) != S_OK) return S_OK;
    LPWSTR path = nullptr;
    shell->GetDisplayName(SIGDN_FILESYSPATH, &path);
    shell->Release();
    bool hide = path && WideToUtf8(path).Find(".hidden") >= 0;
    CoTaskMemFree(path);
    return hide ? S_FALSE : S_OK;
  }
  HRESULT GetEnumFlags(IShellFolder*, PCIDLIST_ABSOLUTE, HWND*, DWORD* flags) override {
    *flags = SHCONTF_FOLDERS;
    return S_OK;
  }
};
HideFilter g_filter;

int PickerCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  auto* p = reinterpret_cast<Picker*>(data);
  switch (message) {
    case BFFM_INITIALIZED: {
      p->events.push_back("initialized");
      std::vector<HWND> statics;
      for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[32];
        GetClassName(c, name, sizeof name);
        if (std::string(name) == "Static") statics.push_back(c);
      }
      if (statics.size() >= 3) SetWindowText(statics[2], "&Library:");
      SetWindowText(hwnd, "Create new Library");
      return 0;
    }
    case BFFM_SELCHANGED: {
      WCHAR path[MAX_PATH];
      if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) p->selection = WideToUtf8(path);
      p->events.push_back("selchanged");
      return 0;
    }
    case BFFM_VALIDATEFAILEDW: {
      CString typed = WideToUtf8(reinterpret_cast<LPCWSTR>(lParam));
      p->events.push_back(std::string("validate ") + typed.GetString());
      return typed == "taken" ? 1 : 0;
    }
    case BFFM_IUNKNOWN: {
      auto* unknown = reinterpret_cast<IUnknown*>(lParam);
      IFolderFilterSite* site = nullptr;
      if (unknown && unknown->QueryInterface(IID_IFolderFilterSite, reinterpret_cast<void**>(&site)) == S_OK) {
        site->SetFilter(&g_filter);
        site->Release();
        p->filterInstalled = true;
      }
      return 0;
    }
    default: return 0;
  }
}

TEST_F(CommonDialogsTest, TheFolderPickerRunsItsCallBackAndARefusedNameKeepsItOpen) {
  QDir(folder.path()).mkdir("Parts");
  QDir(folder.path()).mkdir("Old.hidden");
  Picker picker;
  std::u16string title = u"Create new Library";
  BROWSEINFOW info{};
  WCHAR display[MAX_PATH] = {0};
  info.pszDisplayName = display;
  info.lpszTitle = reinterpret_cast<LPCWSTR>(title.c_str());
  info.ulFlags = BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  info.lpfn = PickerCallback;
  info.lParam = reinterpret_cast<LPARAM>(&picker);
  PIDLIST_ABSOLUTE root = ILCreateFromPathW(reinterpret_cast<LPCWSTR>(folder.path().toStdU16String().c_str()));
  info.pidlRoot = root;
  DialogAnswers answers;
  answers.OnFile([&](PlatformFileDialog& d) -> INT_PTR {
    EXPECT_TRUE(d.FolderMode());
    EXPECT_EQ(d.Title(), "Create new Library");
    EXPECT_EQ(d.NameLabel(), "&Library:");
    EXPECT_EQ(d.Entries(), (std::vector<CString>{"Parts"}));
    d.SelectEntry("Parts");
    d.SetFileName("taken");
    return IDOK;
  });
  answers.OnFile([](PlatformFileDialog& d) -> INT_PTR {
    d.SetFileName("Fittings");
    return IDOK;
  });
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  ASSERT_NE(chosen, nullptr);
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(WideToUtf8(path), Path("Parts"));
  EXPECT_EQ(WideToUtf8(display), "Parts");
  EXPECT_TRUE(picker.filterInstalled);
  EXPECT_EQ(picker.events, (std::vector<std::string>{"initialized", "selchanged", "selchanged", "validate taken",
                                                     "validate Fittings"}));
  EXPECT_EQ(answers.Asked(), 2);
  CoTaskMemFree(chosen);
  CoTaskMemFree(root);
}

// ---- colours ------------------------------------------------------------------------------

constexpr UINT kColorTemplate = 9270;
constexpr DWORD kV = WS_VISIBLE;
const DIALOG_RESOURCE_ITEM kColorItems[] = {
    {"Static", "", COLOR_RAINBOW, kV | SS_SUNKEN, 0, 4, 4, 118, 116},
    {"Static", "", COLOR_LUMSCROLL, kV | SS_SUNKEN, 0, 128, 4, 8, 116},
    {"Static", "", COLOR_CURRENT, kV | SS_SUNKEN, 0, 4, 124, 40, 26},
    {"Button", "", 9999, kV | BS_OWNERDRAW, 0, 50, 124, 40, 26},
    {"Static", "Hu&e:", -1, kV | SS_RIGHT, 0, 100, 126, 20, 9},
    {"Edit", "", COLOR_HUE, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 122, 124, 18, 12},
    {"Static", "&Sat:", -1, kV | SS_RIGHT, 0, 100, 140, 20, 9},
    {"Edit", "", COLOR_SAT, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 122, 138, 18, 12},
    {"Static", "&Lum:", -1, kV | SS_RIGHT, 0, 100, 154, 20, 9},
    {"Edit", "", COLOR_LUM, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 122, 152, 18, 12},
    {"Static", "&Red:", -1, kV | SS_RIGHT, 0, 145, 126, 24, 9},
    {"Edit", "", COLOR_RED, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 171, 124, 18, 12},
    {"Static", "&Green:", -1, kV | SS_RIGHT, 0, 145, 140, 24, 9},
    {"Edit", "", COLOR_GREEN, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 171, 138, 18, 12},
    {"Static", "Bl&ue:", -1, kV | SS_RIGHT, 0, 145, 154, 24, 9},
    {"Edit", "", COLOR_BLUE, kV | WS_BORDER | WS_GROUP | WS_TABSTOP, 0, 171, 152, 18, 12},
    {"Button", "OK", IDOK, kV | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 4, 168, 44, 14},
    {"Button", "Cancel", IDCANCEL, kV | WS_TABSTOP, 0, 52, 168, 44, 14},
};

// A colour chooser that paints its initial colour in its own sample.
class SampleColorDialog : public CColorDialog {
 public:
  explicit SampleColorDialog(COLORREF initial) : CColorDialog(initial, CC_FULLOPEN | CC_ENABLETEMPLATE), original(initial) {
    m_cc.lpTemplateName = MAKEINTRESOURCE(kColorTemplate);
  }
  COLORREF original;
  int samples = 0;

 protected:
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id != 9999) {
      CColorDialog::OnDrawItem(id, dis);
      return;
    }
    ++samples;
    HBRUSH brush = CreateSolidBrush(original);
    FillRect(dis->hDC, &dis->rcItem, brush);
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SampleColorDialog, CColorDialog)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST_F(CommonDialogsTest, TypingAColourShowsItsHueSaturationAndLuminosityAndOKReturnsIt) {
  AfxRegisterDialog(LANG_ENGLISH_US, kColorTemplate,
                    DIALOG_RESOURCE{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 200, 186,
                                    "Pick a Color...", "MS Shell Dlg", 8, kColorItems,
                                    static_cast<int>(std::size(kColorItems))});
  SampleColorDialog dialog(RGB(0x80, 0x80, 0x80));
  DialogAnswers answers;
  answers.RunOnInput(kColorTemplate);
  GestureScript keys(nullptr);
  keys.Wait(20);
  auto alt = [&](UINT letter) { keys.KeyDown(VK_MENU).Key(letter).KeyUp(VK_MENU); };
  alt('R');
  keys.Type(u"255");
  alt('G');
  keys.Type(u"0");
  alt('U');
  keys.Type(u"0");
  HWND shown = nullptr;
  Then([&] {
    shown = dialog.m_hWnd;
    ASSERT_TRUE(shown);
    EXPECT_EQ(ControlText(shown, COLOR_HUE), "0");
    EXPECT_EQ(ControlText(shown, COLOR_SAT), "240");
    EXPECT_EQ(ControlText(shown, COLOR_LUM), "120");
    // The sample shows the new colour; the program's own sample keeps the old one.
    HWND sample = GetDlgItem(shown, COLOR_CURRENT), original = GetDlgItem(shown, 9999);
    EXPECT_EQ(WindowPixel(sample, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(WindowPixel(original, 5, 5), RGB(0x80, 0x80, 0x80));
  });
  GestureScript(nullptr).Wait(20).Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetColor(), 0x0000FFu);
  EXPECT_GT(dialog.samples, 0);
  EXPECT_NE(shown, nullptr);
}

TEST_F(CommonDialogsTest, HueSaturationAndLuminosityConvertAsTheColourDialogShowsThem) {
  struct Case {
    COLORREF rgb;
    WORD hue, lum, sat;
  };
  const Case cases[] = {{RGB(255, 0, 0), 0, 120, 240},   {RGB(0, 255, 0), 80, 120, 240}, {RGB(0, 0, 255), 160, 120, 240},
                        {RGB(128, 128, 128), 160, 120, 0}, {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0}};
  for (const Case& c : cases) {
    WORD h, l, s;
    ColorRGBToHLS(c.rgb, &h, &l, &s);
    EXPECT_EQ(h, c.hue) << std::hex << c.rgb;
    EXPECT_EQ(l, c.lum) << std::hex << c.rgb;
    EXPECT_EQ(s, c.sat) << std::hex << c.rgb;
    EXPECT_EQ(ColorHLSToRGB(h, l, s), c.rgb);
  }
}

// ---- fonts --------------------------------------------------------------------------------

constexpr UINT kFontTemplate = 9543;
const DIALOG_RESOURCE_ITEM kFontItems[] = {
    {"ComboBox", "", cmb1, kV | CBS_SIMPLE | CBS_SORT | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0,
     7, 16, 98, 76},
    {"ComboBox", "", cmb2, kV | CBS_SIMPLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, 110, 16, 74, 76},
    {"ComboBox", "", cmb3, kV | CBS_SIMPLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, 189, 16, 36, 76},
    {"Button", "&Underline", chx2, kV | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 13, 110, 80, 10},
    {"Static", "", stc5, kV | SS_SUNKEN, 0, 110, 100, 100, 23},
    {"ComboBox", "", cmb5, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 110, 130, 115, 30},
    {"Button", "OK", IDOK, kV | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 231, 16, 45, 14},
    {"Button", "Cancel", IDCANCEL, kV | WS_TABSTOP, 0, 231, 32, 45, 14},
};

class FontDialogTest : public CommonDialogsTest {
 protected:
  void SetUp() override {
    CommonDialogsTest::SetUp();
    AfxRegisterDialog(LANG_ENGLISH_US, kFontTemplate,
                      DIALOG_RESOURCE{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 283, 160,
                                      "Font", "MS Shell Dlg", 8, kFontItems, static_cast<int>(std::size(kFontItems))});
  }
  static LOGFONTA Gothic() {
    LOGFONTA lf{};
    lf.lfHeight = -21;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = 7;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x22;
    std::strcpy(lf.lfFaceName, "MS PGothic");
    std::memset(lf.lfFaceName + 11, 0x5A, 8);  // bytes after the name come back too
    return lf;
  }
  static CFontDialog* Make(LOGFONTA* lf) {
    auto* dialog = new CFontDialog(lf, CF_SCREENFONTS | CF_EFFECTS | CF_TTONLY | CF_ENABLETEMPLATE);
    dialog->m_cf.lpTemplateName = MAKEINTRESOURCE(kFontTemplate);
    return dialog;
  }
};

TEST_F(FontDialogTest, SizeStyleAndUnderlineChangeTheirFieldsOfTheLogFont) {
  LOGFONTA lf = Gothic();
  std::unique_ptr<CFontDialog> dialog(Make(&lf));
  DialogAnswers answers;
  answers.On(kFontTemplate, [](HWND d) -> INT_PTR {
    SetDlgItemText(d, cmb3, "10");
    SendDlgItemMessage(d, cmb2, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Bold"));
    SendDlgItemMessage(d, chx2, BM_CLICK, 0, 0);
    return IDOK;
  });
  ASSERT_EQ(dialog->DoModal(), IDOK);
  LOGFONTA out{};
  dialog->GetCurrentFont(&out);
  EXPECT_EQ(out.lfHeight, -13);
  EXPECT_EQ(out.lfWeight, 700);
  EXPECT_EQ(out.lfUnderline, 1);
  EXPECT_EQ(out.lfItalic, 0);
  EXPECT_STREQ(out.lfFaceName, "MS PGothic");
  EXPECT_EQ(dialog->GetSize(), 100);
  EXPECT_TRUE(dialog->IsBold());
}

TEST_F(FontDialogTest, AnUnchangedFontComesBackByteForByteUnderItsWindowsFaceName) {
  LOGFONTA lf = Gothic();
  std::unique_ptr<CFontDialog> dialog(Make(&lf));
  DialogAnswers answers;
  answers.On(kFontTemplate, [](HWND d) -> INT_PTR {
    // The substituted face is listed under its own name, and chosen.
    EXPECT_GE(SendDlgItemMessage(d, cmb1, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("MS PGothic")), 0);
    EXPECT_EQ(ControlText(d, cmb1), "MS PGothic");
    EXPECT_EQ(ControlText(d, cmb3), "16");
    EXPECT_EQ(ControlText(d, cmb5), "Japanese");
    return IDOK;
  });
  ASSERT_EQ(dialog->DoModal(), IDOK);
  LOGFONTA out{};
  dialog->GetCurrentFont(&out);
  LOGFONTA in = Gothic();
  EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0);
}

TEST_F(FontDialogTest, ASizeThatIsNoNumberIsRefusedAndTheDialogStaysOpen) {
  LOGFONTA lf = Gothic();
  std::unique_ptr<CFontDialog> dialog(Make(&lf));
  MessageBoxAnswers boxes({IDOK});
  DialogAnswers answers;
  answers.On(kFontTemplate, [](HWND d) -> INT_PTR {
    SetDlgItemText(d, cmb3, "ten");
    return IDOK;
  });
  answers.Press(kFontTemplate, IDCANCEL);
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  ASSERT_EQ(PlatformMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformMessageBoxes()[0].text, "Size must be a number.");
  // Cancelled: the font is as it was.
  LOGFONTA in = Gothic();
  EXPECT_EQ(std::memcmp(&dialog->m_lf, &in, sizeof in), 0);
}

TEST_F(CommonDialogsTest, AMissingTemplateFailsWithItsReason) {
  CColorDialog dialog(0, CC_ENABLETEMPLATE);
  dialog.m_cc.lpTemplateName = MAKEINTRESOURCE(9999);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
}

}  // namespace
