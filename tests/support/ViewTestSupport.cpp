#include "support/ViewTestSupport.h"

#include "document/Layer.h"
#include "platform/afx/PlatformAfx.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"

namespace {

class CScriptedSketcher : public CViewSketcher {
 public:
  CScriptedSketcher(std::vector<CScriptedTools::Request>& requests, size_t index) : m_requests(requests), m_index(index) {}
  bool Track(CVellaraView* view, POINT devicePoint, const CRect& clip, UINT flags) override {
    if (m_index < m_requests.size()) {
      m_requests[m_index].start = devicePoint;
      m_requests[m_index].clip = clip;
      m_requests[m_index].flags = flags;
    }
    POINT origin;
    view->GetScrollOrigin(origin, true);
    m_start = m_end = devicePoint;
    ::SetCapture(view->m_hWnd);
    bool completed = false;
    for (;;) {
      MSG msg;
      if (!::GetMessage(&msg, nullptr, 0, 0)) break;
      if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (msg.hwnd != view->m_hWnd) ::MapWindowPoints(msg.hwnd, view->m_hWnd, &p, 1);
        m_client = p;
        m_end = POINT{p.x + origin.x, p.y + origin.y};
        if (msg.message == WM_LBUTTONUP) {
          completed = true;
          break;
        }
        continue;
      }
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    ::ReleaseCapture();
    m_point = view->GetDocMapper().FromDevicePoint(m_end);
    m_startPoint = view->GetDocMapper().FromDevicePoint(m_start);
    return completed;
  }
  void GetResultLine(LongPoint& start, LongPoint& end) const override { start = m_startPoint, end = m_point; }
  LongPoint GetResultPoint() const override { return m_point; }
  CRect GetResultRect() const override {
    CRect r(m_start, m_end);
    r.NormalizeRect();
    return r;
  }
  POINT GetEndClientPoint() const override { return m_client; }

 private:
  std::vector<CScriptedTools::Request>& m_requests;
  size_t m_index;
  POINT m_start{}, m_end{}, m_client{};
  LongPoint m_point, m_startPoint;
};

}  // namespace

CScriptedTools::CScriptedTools() { SetViewToolFactory(this); }
CScriptedTools::~CScriptedTools() {
  if (GetViewToolFactory() == this) SetViewToolFactory(nullptr);
}

std::unique_ptr<CViewSketcher> CScriptedTools::CreateSketcher(UINT toolId, const SketcherArgs& args) {
  requests.push_back(Request{toolId, args, POINT{}, CRect(), 0});
  return std::make_unique<CScriptedSketcher>(requests, requests.size() - 1);
}

void ViewTest::SetUp() {
  UiTest::SetUp();
  SetViewToolFactory(&tools);
  InstallFirstDrawingViewFinder();
}

void ViewTest::TearDown() {
  if (view) PlatformRecordPaints(view->m_hWnd, nullptr);
  if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  frame = nullptr;
  view = nullptr;
  doc.reset();
  SetViewToolFactory(nullptr);
  SetFirstDrawingViewFinder(nullptr);
  UiTest::TearDown();
}

CVellaraDoc* ViewTest::NewDrawing(bool rulers) {
  doc = std::make_unique<CVellaraDoc>();
  doc->m_bAutoDelete = FALSE;
  doc->m_bUsesPrinter = false;
  EXPECT_TRUE(doc->OnNewDocument());
  // Feet and inches at 1 : 1 (a new drawing is metric by default).
  doc->SetScaleAndUnits(ScaleUnitsSettings{});
  doc->m_bShowRulers = rulers;
  doc->m_pageSize = CVellaraDoc::kDefaultPageSize;
  return doc.get();
}

CVellaraView* ViewTest::Open(int width, int height) {
  if (!doc) NewDrawing();
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CVellaraView);
  context.m_pCurrentDoc = doc.get();
  frame = new CFrameWnd;
  const CRect start(0, 0, width + 40, height + 80);
  if (!frame->Create(nullptr, "Drawing", WS_OVERLAPPEDWINDOW, start, nullptr, nullptr, 0, &context)) {
    ADD_FAILURE() << "the drawing window was not created";
    return nullptr;
  }
  view = static_cast<CVellaraView*>(frame->GetActiveView());
  if (!view) view = static_cast<CVellaraView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
  // Grow or shrink the frame by what the view lacks of the size asked.
  CRect client, outer;
  view->GetClientRect(&client);
  frame->GetWindowRect(&outer);
  frame->MoveWindow(outer.left, outer.top, outer.Width() + width - client.Width(), outer.Height() + height - client.Height(), TRUE);
  frame->InitialUpdateFrame(doc.get(), TRUE);
  PlatformPumpUntilIdle();
  hintsSeen = PlatformDocumentHints().size();
  return view;
}

void ViewTest::Paint() { PlatformPumpUntilIdle(); }

void ViewTest::RepaintAll() {
  view->Invalidate(TRUE);
  Paint();
}

DcRecord& ViewTest::RecordPaint() {
  paint = DcRecord();
  PlatformRecordPaints(view->m_hWnd, &paint);
  RepaintAll();
  PlatformRecordPaints(view->m_hWnd, nullptr);
  return paint;
}

COLORREF ViewTest::Pixel(int x, int y) const { return WindowPixel(view->m_hWnd, x, y); }

std::vector<LPARAM> ViewTest::TakeHints() {
  std::vector<LPARAM> hints;
  const auto& all = PlatformDocumentHints();
  for (size_t i = hintsSeen; i < all.size(); ++i)
    if (all[i].document == doc.get()) hints.push_back(all[i].hint);
  hintsSeen = all.size();
  return hints;
}

CRect ViewTest::ChildRect(UINT id) const {
  CWnd* child = view->GetDlgItem(static_cast<int>(id));
  CRect r;
  if (!child) return r;
  child->GetWindowRect(&r);
  view->ScreenToClient(&r);
  return r;
}
