// The print loop of views, the application's printer, and the page-setup dialog.

#include <gtest/gtest.h>

#include <QFileInfo>

#include <set>
#include <vector>

#include "platform/afx/DialogBars.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PreviewView.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PrintDialogs.h"
#include "support/DialogTestSupport.h"
#include "support/PrintTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// What each page prints in the top-left quarter of its printable area.
COLORREF PageColour(UINT page) { return RGB(40 * page % 256, 200, 255 - 50 * page % 256); }

class PrintView : public CView {
 public:
  UINT maxPage = 0xFFFF;       // set in OnPreparePrinting
  UINT maxAtBegin = 0;         // set in OnBeginPrinting when not 0
  std::vector<std::string> calls;
  std::set<UINT> prepared;
  std::vector<UINT> printed;
  std::function<void(UINT)> onPrint;

  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    calls.push_back(info->m_bPreview ? "prepare preview" : "prepare");
    info->SetMaxPage(maxPage);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC*, CPrintInfo* info) override {
    calls.push_back("begin");
    if (maxAtBegin) info->SetMaxPage(maxAtBegin);
  }
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
    CView::OnPrepareDC(dc, info);
    if (info && info->m_bContinuePrinting) prepared.insert(info->m_nCurPage);
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    printed.push_back(info->m_nCurPage);
    dc->FillSolidRect(0, 0, dc->GetDeviceCaps(HORZRES) / 2, dc->GetDeviceCaps(VERTRES) / 2, PageColour(info->m_nCurPage));
    dc->MoveTo(0, 0);
    dc->LineTo(100, 100);
    if (onPrint) onPrint(info->m_nCurPage);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override {
    calls.push_back("end preview");
    CView::OnEndPrintPreview(dc, info, point, preview);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PrintView, CView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class PrintingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    app = std::make_unique<CWinApp>("Test");
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app->m_pMainWnd = frame;
    view = new PrintView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST, nullptr));
    frame->SetActiveView(view);
    frame->RecalcLayout();
  }
  void TearDown() override {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    app.reset();
    UiTest::TearDown();
  }
  void Print(UINT command = ID_FILE_PRINT) {
    view->SendMessage(WM_COMMAND, command);
    PlatformPumpUntilIdle();
  }
  std::unique_ptr<CWinApp> app;
  CFrameWnd* frame = nullptr;
  PrintView* view = nullptr;
};

TEST_F(PrintingTest, PrintsThePagesAskedForWithinTheViewsRange) {
  PrintTestScope printers({FakeLetterPrinter(), FakePdfPrinter()});
  {
    // Pages 2 to 4 of 6.
    view->maxPage = 6;
    DialogAnswers dialogs;
    dialogs.OnPrint([](PlatformPrintDialog& d) {
      EXPECT_TRUE(d.SelectPrinter("Office"));
      d.SetRange(PD_PAGENUMS, 2, 4);
      return IDOK;
    });
    Print();
    EXPECT_EQ(view->printed, (std::vector<UINT>{2, 3, 4}));
    EXPECT_EQ(view->prepared, (std::set<UINT>{2, 3, 4}));
    ASSERT_EQ(PlatformPrintJobs().size(), 1u);
    EXPECT_EQ(PlatformPrintJobs()[0].device, "Office");
    EXPECT_EQ(PlatformPrintJobs()[0].pages.size(), 3u);
    EXPECT_TRUE(PlatformPrintJobs()[0].ended);
  }
  {
    // All pages of a view that knows its length only once printing begins.
    view->printed.clear();
    view->maxPage = 0xFFFF;
    view->maxAtBegin = 2;
    DialogAnswers dialogs;
    dialogs.OnPrint([](PlatformPrintDialog&) { return IDOK; });
    Print();
    EXPECT_EQ(view->printed, (std::vector<UINT>{1, 2}));
  }
  {
    // A view that never says stops after its first page.
    view->printed.clear();
    view->maxAtBegin = 0;
    DialogAnswers dialogs;
    dialogs.OnPrint([](PlatformPrintDialog&) { return IDOK; });
    Print();
    EXPECT_EQ(view->printed, (std::vector<UINT>{1}));
  }
}

TEST_F(PrintingTest, ACancelledDialogPrintsNothing) {
  PrintTestScope printers({FakeLetterPrinter()});
  DialogAnswers dialogs;
  dialogs.OnPrint([](PlatformPrintDialog&) { return IDCANCEL; });
  Print();
  EXPECT_EQ(view->calls, std::vector<std::string>{"prepare"});
  EXPECT_TRUE(view->printed.empty());
  EXPECT_TRUE(PlatformPrintJobs().empty());
}

TEST_F(PrintingTest, CancelInThePrintingBoxAbortsTheJobAndLeavesNoFile) {
  PrintTestScope printers({FakePdfPrinter()});
  view->maxPage = 3;
  const QString file = printers.File("plan.pdf");
  DialogAnswers dialogs;
  dialogs.OnPrint([&](PlatformPrintDialog& d) {
    d.SetFileName(CString(file.toLocal8Bit().constData()));
    return IDOK;
  });
  view->onPrint = [](UINT page) {
    if (page == 1) ::PostMessage(AfxPrintingBox(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  Print();
  EXPECT_EQ(view->printed, std::vector<UINT>{1});
  ASSERT_EQ(PlatformPrintJobs().size(), 1u);
  EXPECT_TRUE(PlatformPrintJobs()[0].aborted);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(view->calls.back(), "end");
  EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST_F(PrintingTest, DirectPrintingToThePdfPrinterAsksForTheFile) {
  PrintTestScope printers({FakePdfPrinter()});
  view->maxPage = 2;
  const QString file = printers.File("direct.pdf");
  DialogAnswers dialogs;
  dialogs.SaveAs(CString(file.toLocal8Bit().constData()));
  Print(ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(view->printed, (std::vector<UINT>{1, 2}));
  EXPECT_EQ(ReadPdfInfo(file).pages, 2);
}

TEST_F(PrintingTest, TheApplicationsPrinterIsTheDefaultOneUntilAnotherIsSelected) {
  {
    PrintTestScope none({});
    PRINTDLG pd{};
    EXPECT_FALSE(app->GetPrinterDeviceDefaults(&pd));
  }
  PrintTestScope printers({FakeLetterPrinter(), FakePdfPrinter()});
  PRINTDLG pd{};
  ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
  PlatformDevNames names;
  ASSERT_TRUE(PlatformReadDevNames(app->m_hDevNames, &names));
  EXPECT_EQ(names.device, "PDF");  // no system default: the PDF printer
  EXPECT_EQ(names.output, "FILE:");
  app->SelectPrinter(PlatformMakeDevNames(FakeLetterPrinter()), PlatformMakeDevMode(PlatformDefaultDevMode(FakeLetterPrinter())));
  CDC dc;
  ASSERT_TRUE(app->CreatePrinterDC(dc));
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
}

// The program's page-setup template: the system dialog's control ids.
void RegisterPageSetupTemplate() {
  static const DIALOG_RESOURCE_ITEM items[] = {
      {"ComboBox", "", cmb2, WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 0, 40, 10, 100, 80},
      {"ComboBox", "", cmb3, WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 0, 40, 30, 100, 80},
      {"Button", "P&ortrait", rad1, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0, 10, 50, 60, 12},
      {"Button", "L&andscape", rad2, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 10, 64, 60, 12},
      {"Edit", "", edt4, WS_VISIBLE | WS_BORDER, 0, 400, 400, 20, 12},
      {"Button", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 90, 40, 14},
      {"Button", "Cancel", IDCANCEL, WS_VISIBLE, 0, 60, 90, 40, 14},
      {"Button", "&Printer...", psh3, WS_VISIBLE, 0, 110, 90, 40, 14},
  };
  static const DIALOG_RESOURCE resource{WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 110, "Page Setup", nullptr, 0, items,
                                        static_cast<int>(std::size(items))};
  AfxRegisterDialog(0x0409, PAGESETUPDLGORD, resource);
}

TEST_F(PrintingTest, PageSetupOnTheProgramsTemplateChangesPaperAndOrientation) {
  PrintTestScope printers({FakeLetterPrinter(), FakePdfPrinter()});
  RegisterPageSetupTemplate();
  CPageSetupDialog dialog(PSD_DISABLEMARGINS | PSD_DISABLEPAGEPAINTING | PSD_ENABLEPAGESETUPTEMPLATE);
  dialog.m_psd.lpPageSetupTemplateName = MAKEINTRESOURCE(PAGESETUPDLGORD);
  dialog.m_psd.hDevNames = PlatformMakeDevNames(FakeLetterPrinter());
  DEVMODEA given = PlatformDefaultDevMode(FakeLetterPrinter());
  dialog.m_psd.hDevMode = PlatformMakeDevMode(given);
  DialogAnswers dialogs;
  dialogs.On(PAGESETUPDLGORD, [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, edt4)));
    const LRESULT a3 = SendDlgItemMessage(d, cmb2, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A3"));
    EXPECT_GE(a3, 0);
    SendDlgItemMessage(d, cmb2, CB_SETCURSEL, static_cast<WPARAM>(a3), 0);
    CheckRadioButton(d, rad1, rad2, rad2);
    return static_cast<INT_PTR>(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  LPDEVMODE dm = dialog.GetDevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmFields & (DM_PAPERSIZE | DM_ORIENTATION), DM_PAPERSIZE | DM_ORIENTATION);
  EXPECT_EQ(dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
  EXPECT_EQ(PlatformDevModeString(dm->dmFormName, CCHFORMNAME), "A3");
  GlobalUnlock(dialog.m_psd.hDevMode);
  EXPECT_EQ(dialog.GetDeviceName(), "Office");
  EXPECT_EQ(dialog.GetPaperSize().cx, 42000);  // A3 on its side, hundredths of a millimetre

  // A printer that is not there fails the dialog before it shows.
  CPageSetupDialog absent(PSD_DISABLEMARGINS | PSD_ENABLEPAGESETUPTEMPLATE);
  absent.m_psd.lpPageSetupTemplateName = MAKEINTRESOURCE(PAGESETUPDLGORD);
  absent.m_psd.hDevNames = PlatformMakeDevNames("winspool", "dummy", "FILE:", false);
  EXPECT_EQ(absent.DoModal(), 0);
  EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
  GlobalFree(absent.m_psd.hDevNames);
  GlobalFree(dialog.m_psd.hDevNames);
  GlobalFree(dialog.m_psd.hDevMode);
}

// ---- print preview ----------------------------------------------------------------------------

class PreviewTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    frame->ShowWindow(SW_SHOW);
  }
  CPreviewView* StartPreview() {
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PlatformPumpUntilIdle(true);
    auto* preview = DYNAMIC_DOWNCAST(CPreviewView, frame->GetActiveView());
    if (preview) preview->UpdateWindow();
    return preview;
  }
  // Clicks a button of the preview's toolbar and lets the preview paint.
  void Press(CPreviewView* preview, UINT id) {
    HWND button = ::GetDlgItem(preview->GetToolBar()->m_hWnd, static_cast<int>(id));
    ASSERT_TRUE(::IsWindowEnabled(button)) << id;
    GestureScript(button).Click(POINT{5, 5});
    PlatformPumpUntilIdle(true);
    if (CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST)) pane->UpdateWindow();
  }
  bool Enabled(CPreviewView* preview, UINT id) {
    return ::IsWindowEnabled(::GetDlgItem(preview->GetToolBar()->m_hWnd, static_cast<int>(id)));
  }
  // A pixel in the top-left quarter of the page shown at `index`.
  COLORREF PagePixel(CPreviewView* preview, UINT index) {
    const CRect r = preview->GetPageRect(index);
    if (r.IsRectEmpty()) return 0xFFFFFFFF;
    const CPoint scroll = preview->GetZoomState() == CPreviewView::ZOOM_OUT ? CPoint(0, 0) : preview->GetDeviceScrollPosition();
    return WindowPixel(preview->m_hWnd, r.left + r.Width() / 5 - scroll.x, r.top + r.Height() / 5 - scroll.y);
  }
};

TEST_F(PreviewTest, ShowsEachPageAsItPrintsAndMovesThroughThem) {
  PlatformPrinter letter = FakeLetterPrinter();
  letter.isDefault = true;
  PrintTestScope printers({letter, FakePdfPrinter()});
  view->maxPage = 3;
  CPreviewView* preview = StartPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"prepare preview", "begin"}));
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), preview);
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_TRUE(PlatformPrintJobs().empty());  // nothing goes to the printer
  CDialogBar* toolbar = preview->GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  const std::vector<std::pair<UINT, const char*>> buttons = {
      {AFX_ID_PREVIEW_PRINT, "&Print..."}, {AFX_ID_PREVIEW_NEXT, "&Next Page"}, {AFX_ID_PREVIEW_PREV, "Pre&v Page"},
      {AFX_ID_PREVIEW_NUMPAGE, "&Two Page"}, {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In"}, {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out"},
      {AFX_ID_PREVIEW_CLOSE, "&Close"}};
  for (const auto& [id, text] : buttons) EXPECT_EQ(WindowTextOf(::GetDlgItem(toolbar->m_hWnd, static_cast<int>(id))), text);

  // Page 1, its record played on the screen; the sheet is Letter's shape.
  EXPECT_EQ(view->printed, std::vector<UINT>{1});
  EXPECT_EQ(PagePixel(preview, 0), PageColour(1));
  const CRect sheet = preview->GetPageRect(0);
  EXPECT_NEAR(static_cast<double>(sheet.Height() - 3) / (sheet.Width() - 3), 11.0 / 8.5, 0.01);
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_PREV));
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_ZOOMOUT));

  Press(preview, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  EXPECT_EQ(view->printed, (std::vector<UINT>{1, 2}));
  EXPECT_EQ(PagePixel(preview, 0), PageColour(2));
  EXPECT_TRUE(Enabled(preview, AFX_ID_PREVIEW_PREV));

  // Two pages: 2 and 3 side by side; the button offers one page again and there is no next.
  Press(preview, AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_EQ(PagePixel(preview, 0), PageColour(2));
  EXPECT_EQ(PagePixel(preview, 1), PageColour(3));
  EXPECT_GT(preview->GetPageRect(1).left, preview->GetPageRect(0).right);
  EXPECT_EQ(WindowTextOf(::GetDlgItem(toolbar->m_hWnd, AFX_ID_PREVIEW_NUMPAGE)), "&One Page");
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NEXT));
  Press(preview, AFX_ID_PREVIEW_PREV);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_EQ(PagePixel(preview, 1), PageColour(2));

  // Zooming shows one page, larger each step, scrolled; zooming out gives the two pages back.
  Press(preview, AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
  EXPECT_EQ(preview->GetPagesShown(), 1u);
  const int middle = preview->GetPageRect(0).Width();
  EXPECT_GT(middle, sheet.Width());
  Press(preview, AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_IN);
  EXPECT_EQ(preview->GetPageRect(0).Width() - 3, 816);  // 8.5 inches at the screen's 96 a inch
  EXPECT_TRUE(preview->GetStyle() & WS_VSCROLL);
  EXPECT_GT(preview->GetDeviceScrollPosition().y, 0);  // the middle of the page in view
  preview->ScrollToPosition(CPoint(0, 0));
  preview->UpdateWindow();
  EXPECT_EQ(PagePixel(preview, 0), PageColour(1));
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_ZOOMIN));
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NEXT));
  Press(preview, AFX_ID_PREVIEW_ZOOMOUT);
  Press(preview, AFX_ID_PREVIEW_ZOOMOUT);
  EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_OUT);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_EQ(PagePixel(preview, 1), PageColour(2));

  // Close: the printing ends, the view is back in its place.
  Press(preview, AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"prepare preview", "begin", "end preview", "end"}));
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_SAVE), nullptr);
  EXPECT_EQ(frame->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(app->m_nNumPreviewPages, 2u);  // the next preview shows two pages again
}

TEST_F(PreviewTest, PrintingFromThePreviewClosesItAndRunsThePrintLoop) {
  PrintTestScope printers({FakePdfPrinter()});
  view->maxPage = 3;
  CPreviewView* preview = StartPreview();
  ASSERT_NE(preview, nullptr);
  const QString file = printers.File("from-preview.pdf");
  DialogAnswers dialogs;
  dialogs.OnPrint([&](PlatformPrintDialog& d) {
    d.SetFileName(CString(file.toLocal8Bit().constData()));
    return IDOK;
  });
  view->printed.clear();
  Press(preview, AFX_ID_PREVIEW_PRINT);
  EXPECT_EQ(view->calls,
            (std::vector<std::string>{"prepare preview", "begin", "end preview", "end", "prepare", "begin", "end"}));
  EXPECT_EQ(view->printed, (std::vector<UINT>{1, 2, 3}));
  ASSERT_EQ(PlatformPrintJobs().size(), 1u);
  EXPECT_EQ(PlatformPrintJobs()[0].pages.size(), 3u);
  EXPECT_EQ(ReadPdfInfo(file).pages, 3);
  EXPECT_EQ(frame->GetActiveView(), view);
}

TEST_F(PreviewTest, EscapeOrClosingTheFrameEndsOnlyThePreview) {
  PrintTestScope printers({FakePdfPrinter()});
  {
    CPreviewView* preview = StartPreview();
    ASSERT_NE(preview, nullptr);
    GestureScript(preview->m_hWnd).Key(VK_ESCAPE);
    PlatformPumpUntilIdle(true);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(view->calls.back(), "end");
  }
  {
    view->calls.clear();
    ASSERT_NE(StartPreview(), nullptr);
    frame->SendMessage(WM_CLOSE);
    PlatformPumpUntilIdle(true);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"prepare preview", "begin", "end preview", "end"}));
  }
}

TEST_F(PreviewTest, WithoutAPrinterThePreviewEndsBeforeItBegins) {
  PrintTestScope none({});
  EXPECT_EQ(StartPreview(), nullptr);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"prepare preview", "end preview"}));
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(frame->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(frame->m_lpfnCloseProc, nullptr);
}

TEST_F(PreviewTest, AViewThatGivesNoPageCountShowsItsOnePage) {
  PrintTestScope printers({FakePdfPrinter()});
  CPreviewView* preview = StartPreview();  // the view's default preparation: one page
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(PagePixel(preview, 0), PageColour(1));
  EXPECT_FALSE(preview->GetStyle() & WS_VSCROLL);  // no pages to move through
  ASSERT_TRUE(Enabled(preview, AFX_ID_PREVIEW_NEXT));
  Press(preview, AFX_ID_PREVIEW_NEXT);  // finds the end: page 1 again, and no next page
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  EXPECT_EQ(PagePixel(preview, 0), PageColour(1));
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NEXT));
  EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NUMPAGE));
  // A click on the page zooms in a step at a time, and from the closest view out again.
  for (UINT state : {CPreviewView::ZOOM_MIDDLE, CPreviewView::ZOOM_IN, CPreviewView::ZOOM_OUT}) {
    const CRect r = preview->GetPageRect(0);
    const CPoint scroll = preview->GetZoomState() == CPreviewView::ZOOM_OUT ? CPoint(0, 0) : preview->GetDeviceScrollPosition();
    GestureScript(preview->m_hWnd).Click(POINT{r.CenterPoint().x - scroll.x, r.CenterPoint().y - scroll.y});
    PlatformPumpUntilIdle(true);
    preview->UpdateWindow();
    EXPECT_EQ(preview->GetZoomState(), state);
  }
}

}  // namespace
