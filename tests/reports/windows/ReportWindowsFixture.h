/*
 * Stands up what a report window needs in a test: SetUp makes the application object, the MDI main
 * window and the drawing, and an editor or preview frame is opened on request with that main
 * window as parent and that drawing as document. MakeReport makes a report current, and OpenEditor
 * or OpenPreview then shows the drawing in a view of exact size. Teardown works from window
 * handles, not object pointers, because a frame object is gone once its window is destroyed.
 */
#pragma once
// A drawing in a drawing view (ViewTest) with its report windows opened as the program opens
// them: an editor or preview frame of the report window menu 279 inside an MDI main window.

#include <memory>

#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/Gdi.h"
#include "platform/afx/Menu.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "reports/KVReport.h"
#include "reports/windows/ReportDialogs.h"
#include "reports/windows/ReportEditView.h"
#include "reports/windows/ReportFrames.h"
#include "reports/windows/ReportPreView.h"
#include "resources/AppIds.h"
#include "resources/ReportWindowsIds.h"
#include "support/ViewTestSupport.h"

class ReportWindowsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    app = std::make_unique<CWinApp>("VellaraReportWindowsTest");
    main = new CMDIFrameWnd;  // frames delete themselves
    // A fatal failure here ends SetUp, and the test body is skipped while TearDown still runs;
    // `mainHandle` is then still null, which is why TearDown checks it.
    ASSERT_TRUE(main->Create(nullptr, "Vellara", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 900)));
    app->m_pMainWnd = main;
    mainHandle = main->m_hWnd;
    PlatformSetMessageBoxResponder([](const PlatformMessageBoxRecord&) { return IDOK; });
    NewDrawing(false);
  }
  void TearDown() override {
    // Report frames go first, while the document and main window they use still exist. A handle is
    // null when the test opened no such frame, and no longer a window when the test closed it.
    for (HWND h : {editorFrame, previewFrame})
      if (h && ::IsWindow(h)) ::DestroyWindow(h);
    ViewTest::TearDown();
    if (mainHandle && ::IsWindow(mainHandle)) ::DestroyWindow(mainHandle);
    app->m_pMainWnd = nullptr;
    app.reset();
    PlatformSetMessageBoxResponder(nullptr);
  }

  // A report of these rows, made current: a kind and function, roles for criteria rows,
  // texts for the others.
  struct RowSpec {
    SHORT kind;
    SHORT function = 0;
    std::vector<SHORT> roles = {};
    std::vector<const char*> texts = {};
  };
  CKVReport* MakeReport(const char* name, std::initializer_list<RowSpec> rows) {
    CKVReport* report = doc->AddReport(name);
    // The new report may bring rows of its own. The array holds bare pointers, so each row is
    // deleted before RemoveAll drops the pointers.
    for (INT_PTR i = 0; i < report->m_rows.GetSize(); ++i) delete report->m_rows[i];
    report->m_rows.RemoveAll();
    for (const RowSpec& spec : rows) {
      auto* row = new CKVReportRow;
      row->m_nKind = spec.kind;
      row->m_nFunction = spec.function;
      // Six cells of a row are filled at most; further entries are ignored, and a shorter list
      // leaves the remaining cells as the row's constructor set them.
      for (size_t c = 0; c < spec.roles.size() && c < 6; ++c) row->m_cellFlags[c] = spec.roles[c];
      for (size_t c = 0; c < spec.texts.size() && c < 6; ++c) row->m_cells[c] = spec.texts[c];
      report->m_rows.Add(row);
    }
    doc->m_pCurrentReport = report;
    doc->SetModifiedFlag(FALSE);
    return report;
  }

  // The frame of the report window menu with its view, shown, its view `width` x `height`.
  template <class View>
  View* OpenReportFrame(CRuntimeClass* frameClass, CRuntimeClass* viewClass, HWND& handle, int width, int height,
                        bool visible = true) {
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc.get();
    auto* frame = dynamic_cast<CFrameWnd*>(frameClass->CreateObject());
    if (!frame->LoadFrame(IDR_VIEW_TEMPLATE, WS_OVERLAPPEDWINDOW, main, &context)) {
      ADD_FAILURE() << "the report frame was not created";
      return nullptr;
    }
    // Stored before the later steps so that TearDown can destroy the frame whatever happens next.
    handle = frame->m_hWnd;
    frame->InitialUpdateFrame(doc.get(), visible ? TRUE : FALSE);
    // InitialUpdateFrame sends WM_INITIALUPDATE to the views only when it makes the frame visible,
    // so a hidden frame gets it here.
    if (!visible) frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    PlatformPumpUntilIdle();
    auto* shown = dynamic_cast<View*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    CRect client, outer;
    shown->GetClientRect(&client);
    frame->GetWindowRect(&outer);
    // Adds the borders back: a frame 600 wide around a client area of 580, asked for 700, becomes
    // 600 + 700 - 580 = 720 wide.
    frame->MoveWindow(0, 0, outer.Width() + width - client.Width(), outer.Height() + height - client.Height(), TRUE);
    PlatformPumpUntilIdle();
    return shown;
  }
  CReportEditView* OpenEditor(int width = 700, int height = 400) {
    editor = OpenReportFrame<CReportEditView>(RUNTIME_CLASS(CReportEditFrame), RUNTIME_CLASS(CReportEditView), editorFrame,
                                              width, height);
    return editor;
  }
  CReportPreView* OpenPreview(int width = 700, int height = 400, bool visible = true) {
    preview = OpenReportFrame<CReportPreView>(RUNTIME_CLASS(CReportPreFrame), RUNTIME_CLASS(CReportPreView), previewFrame,
                                              width, height, visible);
    return preview;
  }
  static CString TitleOf(HWND h) {
    char text[256] = {};
    ::GetWindowText(h, text, sizeof text);
    return CString(text);
  }
  // A point inside cell (row, column) of the editor, in its client coordinates.
  CPoint InCell(int row, int column, int dx = 5) const {
    const CRect r = editor->CellRect(row, column);
    return CPoint(r.left + dx, r.top + r.Height() / 2);
  }
  GestureScript EditorGesture() const { return GestureScript(editor->m_hWnd); }
  void Command(HWND frame, UINT id) {
    ::SendMessage(frame, WM_COMMAND, id, 0);
    PlatformPumpUntilIdle();
  }
  // The enabled and checked state of a command in the frame's view, -1 when not set.
  std::pair<int, int> CommandState(CFrameWnd* frame, UINT id) {
    // Records what the update handler reports and passes it on to the base class, whose own
    // bookkeeping DoUpdate relies on.
    struct Probe : CCmdUI {
      int on = -1, check = -1;
      void Enable(BOOL e) override {
        on = e ? 1 : 0;
        CCmdUI::Enable(e);
      }
      void SetCheck(int c) override {
        check = c;
        CCmdUI::SetCheck(c);
      }
    } probe;
    probe.m_nID = id;
    probe.m_nIndexMax = 1;
    probe.DoUpdate(frame, TRUE);
    return {probe.on, probe.check};
  }
  CFrameWnd* EditorFrame() const { return static_cast<CFrameWnd*>(CWnd::FromHandlePermanent(editorFrame)); }

  std::unique_ptr<CWinApp> app;
  CMDIFrameWnd* main = nullptr;
  HWND mainHandle = nullptr;
  HWND editorFrame = nullptr, previewFrame = nullptr;
  // The views belong to their frames, so these pointers are valid only while the frame's window
  // lives.
  CReportEditView* editor = nullptr;
  CReportPreView* preview = nullptr;
};
