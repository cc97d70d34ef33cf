/*
 * Shows a library folder as a scrolling grid of thumbnails with names, and lets the user select,
 * rename, delete, search and drag its items. SetLibraryPath starts a loader thread that reads the
 * folder, hands the finished library over under m_lock and posts a message to the window. That
 * message leads to Layout, which gives the items rectangles in content coordinates; painting and
 * hit testing work from these. Until then LoadedLibrary returns null, and the handlers that need a
 * library do nothing. Thumbnails are decoded when first painted, and those drawn longest ago are
 * dropped once their total size passes a budget.
 */
#include "libraries/LibraryListView.h"

#include <algorithm>
#include <memory>
#include <string>

#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "mainwindow/BufferedPaint.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Controls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "resources/LibrariesIds.h"
#include "resources/ViewOutputIds.h"

namespace {

constexpr UINT kEditorId = 50000;
constexpr int kMargin = 3;
// A name of 1024 UTF-16 units takes at most 3072 bytes as UTF-8, so it stays below the 4096 bytes
// to which a name file is read back.
constexpr int kMaxNameUnits = 1024;
// The wParam of UM_INPLACE_EDIT_END. Any value other than the cancel one commits, but just this
// one also gives the keyboard back to the grid.
constexpr WPARAM kEditCommit = 1;
constexpr WPARAM kEditCancel = 2;

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Four bytes a pixel, so 300 x 200 counts as 240000. It looks at the held picture directly,
// because GetThumbnail would decode one merely to measure it.
std::size_t PictureBytes(CLibraryItem* item) {
  Gdiplus::Bitmap* picture = item->m_pThumbnail;
  return picture ? static_cast<std::size_t>(picture->GetWidth()) * picture->GetHeight() * 4 : 0;
}

}  // namespace

// ---- the name editor ----

BEGIN_MESSAGE_MAP(CLibraryNameEdit, CListEditBox)
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CLibraryNameEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if ((ch == VK_RETURN || ch == VK_ESCAPE) && m_pOwner) {
    m_pOwner->SendMessage(UM_INPLACE_EDIT_END, ch == VK_RETURN ? kEditCommit : kEditCancel, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    return;  // consumed
  }
  CListEditBox::OnKeyDown(ch, repeat, flags);
}

// Asks for all keys, so that dialog-style keyboard handling leaves Enter and Escape to OnKeyDown.
UINT CLibraryNameEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// ---- the grid ----

IMPLEMENT_DYNCREATE(CLibraryListView, CScrollView)

BEGIN_MESSAGE_MAP(CLibraryListView, CScrollView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_MESSAGE(UM_DROP_LIBRARY_ITEM, OnDropLibraryItem)
  ON_MESSAGE(UM_LIBRARY_FOOTER_CHANGED, OnFooterChanged)
  ON_MESSAGE(UM_DROP_FILES, OnDropFiles)
  ON_MESSAGE(UM_INPLACE_EDIT_END, OnInplaceEditEnd)
  ON_COMMAND(ID_LIBRARY_RENAME_ITEM, OnRenameItem)
  ON_UPDATE_COMMAND_UI(ID_LIBRARY_RENAME_ITEM, OnUpdateRenameItem)
END_MESSAGE_MAP()

CLibraryListView::CLibraryListView() = default;

// The loader works on this object, so it has to be finished before the members go. After a normal
// OnDestroy the wait finds no thread and returns at once.
CLibraryListView::~CLibraryListView() {
  m_bClosing = true;
  WaitForLoader();
  if (m_pLibrary) m_pLibrary->Release();
}

// The caller must not hold m_lock: the loader takes it to finish, and the join would then wait
// forever. The thread object is deleted here because its automatic deletion is switched off at the
// start.
void CLibraryListView::WaitForLoader() {
  if (!m_pLoader) return;
  m_pLoader->Join();
  delete m_pLoader;
  m_pLoader = nullptr;
}

CLibraryDoc* CLibraryListView::LibraryDocument() const { return dynamic_cast<CLibraryDoc*>(m_pDocument); }

// The tree is disabled when a load starts and enabled again by the loader's closing message.
// Without a document or a tree window nothing happens.
void CLibraryListView::EnableTree(bool enable) {
  CLibraryDoc* doc = LibraryDocument();
  CWnd* tree = doc ? doc->m_pTreeWnd : nullptr;
  if (!tree || !tree->GetSafeHwnd()) return;
  // The tree loses the keyboard while it waits; a user who chose a node goes on typing there.
  if (!enable) m_bTreeHadFocus = ::GetFocus() == tree->GetSafeHwnd();
  tree->EnableWindow(enable ? TRUE : FALSE);
  // The focus goes back only when no window has it, so it is not taken from one the user moved to
  // meanwhile.
  if (enable && m_bTreeHadFocus && !::GetFocus()) tree->SetFocus();
  if (enable) m_bTreeHadFocus = false;
}

int CLibraryListView::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollView::OnCreate(cs) == -1) return -1;
  m_font.CreatePointFont(100, "Segoe UI");
  m_cellSize = m_smallestCell;
  // Created without WS_VISIBLE: one hidden editor serves all items, and StartRename places and
  // shows it.
  m_editor.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this, kEditorId);
  m_editor.m_pOwner = this;
  m_editor.SetFont(&m_font);
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(UM_LIBRARY_GRID_CREATED, 0, reinterpret_cast<LPARAM>(this));
  m_dragDrop.Register(this);
  m_dragDrop.m_pDelegate = this;
  SetScrollSizes(MM_TEXT, CSize(1, 1));
  // Comes last because it may run the whole load on the spot when no thread can be started.
  SetLibraryPath(CLibraryDoc::GetDefaultLibraryPath());
  return 0;
}

void CLibraryListView::OnDestroy() {
  m_dragDrop.Revoke();
  // Tells the loader to give up at its next check, which keeps the join short. The window must
  // still exist while the thread runs, as the loader posts to its handle.
  m_bClosing = true;
  WaitForLoader();
  CScrollView::OnDestroy();
}

BOOL CLibraryListView::HasLibrary() const { return m_pLibrary != nullptr; }

// The library as far as the window may use it: null while a load is under way, so handlers call
// this rather than read m_pLibrary.
CLibrary* CLibraryListView::LoadedLibrary() const {
  return !m_bLoading && m_pLibrary && m_pLibrary->m_bLoaded ? m_pLibrary : nullptr;
}

void CLibraryListView::SetLibraryPath(const CString& path) {
  CSingleLock lock(&m_lock, TRUE);
  // The folder shown, or the one being loaded, is not loaded again; paths that differ in case
  // alone count as the same.
  if (!m_bLoading && m_pLibrary && m_pLibrary->m_strPath.CompareNoCase(path) == 0) return;
  if (m_bLoading && m_strPendingPath.CompareNoCase(path) == 0) return;
  if (m_pLibrary) {
    // The bookkeeping points at the library's items, so it is emptied before the library is
    // released.
    ForgetThumbnailBookkeeping();
    m_pLibrary->Release();
    m_pLibrary = nullptr;
  }
  m_selection.RemoveAll();
  m_nAnchor = -1;
  m_bLaidOut = false;
  m_strPendingPath = path;
  // A running load compares this number with the one it began with and stops when they differ.
  ++m_nRequest;
  // Decided under the lock, where the loader also clears m_bLoading. So either the running load
  // sees the new path or a new one is started here.
  const bool start = !m_bLoading;
  m_bLoading = true;
  // Released before WaitForLoader, since the loader needs the same lock.
  lock.Unlock();
  if (m_editor.GetSafeHwnd()) m_editor.ShowWindow(SW_HIDE);
  if (GetSafeHwnd()) Invalidate(FALSE);
  if (!start) return;  // the running load takes the new path
  EnableTree(false);
  WaitForLoader();
  // Started suspended so that automatic deletion is off before the thread runs. Otherwise it could
  // end and delete itself, leaving m_pLoader pointing at nothing.
  m_pLoader = AfxBeginThread(LoaderProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (m_pLoader) {
    m_pLoader->m_bAutoDelete = FALSE;
    m_pLoader->ResumeThread();
  } else {
    RunLoader();  // no thread to be had: the load runs here
  }
}

// Makes a running load of this path begin again, by changing the request number while the pending
// path stays the same. Does nothing when no load is running or it is for another folder.
void CLibraryListView::RestartLoadOf(const CString& path) {
  CSingleLock lock(&m_lock, TRUE);
  if (m_bLoading && m_strPendingPath.CompareNoCase(path) == 0) ++m_nRequest;
}

UINT CLibraryListView::LoaderProc(LPVOID view) {
  static_cast<CLibraryListView*>(view)->RunLoader();
  return 0;
}

// Loads the pending folder, and starts over for as long as the request changed meanwhile. It ends
// when a library has been handed over or the view is closing.
void CLibraryListView::RunLoader() {
  for (;;) {
    CString path;
    unsigned request;
    {
      CSingleLock lock(&m_lock, TRUE);
      if (m_bClosing) return;
      // The path and its number are copied under one lock, so they belong to the same request.
      path = m_strPendingPath;
      request = m_nRequest;
    }
    // Read without the lock: the window stays free to ask for another folder meanwhile.
    auto library = std::make_unique<CLibrary>();
    // Lets the library break off a long read as soon as the view closes or another request comes
    // in.
    library->m_shouldStop = [this, request] { return m_bClosing || m_nRequest != request; };
    try {
      library->m_strPath = path;
      library->OpenFolder(path);
      library->SortByName();
      // Layout takes the pictures' sizes from here and opens no file.
      for (INT_PTR i = 0; i < library->m_items.GetSize() && !library->m_shouldStop(); ++i) {
        CLibraryItem* item = library->m_items[i];
        int w = -1, h = -1;
        item->GetImageSize(w, h);
        // 0 x 0 is a cached answer for GetImageSize, whereas -1 would make every layout open the
        // file again.
        if (w < 0 || h < 0) item->m_nThumbnailWidth = item->m_nThumbnailHeight = 0;
      }
    } catch (...) {
      // A folder that could not be read shows what was read of it.
    }
    // The library outlives this load. Left in place, the test would report a stop as soon as the
    // next request changed the number.
    library->m_shouldStop = nullptr;
    CSingleLock lock(&m_lock, TRUE);
    if (m_bClosing) return;
    // The outdated library is deleted and the lock released at the end of this pass; the next one
    // picks up the new path.
    if (m_nRequest != request) continue;  // another folder was asked for
    m_unreadable.RemoveAll();
    m_unreadable.Append(library->m_unreadableFolders);
    m_pLibrary = library.release();
    m_pLibrary->m_bLoaded = 1;
    // From here LoadedLibrary returns the new library. The message that follows has both
    // parameters 0, which OnDropFiles takes as the end of a load; the layout and the tree are left
    // to the window's own thread.
    m_bLoading = false;
    ::PostMessage(GetSafeHwnd(), UM_DROP_FILES, 0, 0);
    return;
  }
}

void CLibraryListView::ShowLoadProblems() {
  if (m_unreadable.IsEmpty()) return;
  CString list;
  for (INT_PTR i = 0; i < m_unreadable.GetSize(); ++i) {
    if (i) list += "\n";
    list += Utf8ToCString(m_unreadable[i]);
  }
  // Emptied before the box opens, because messages are still handled while it is up and the same
  // list could otherwise be shown twice.
  m_unreadable.RemoveAll();
  CString text = Text(IDS_LIBRARY_UNREADABLE_ITEMS);
  text.Replace("%1", list);
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

// Serves as the loader's closing message when `files` is 0.
LRESULT CLibraryListView::OnDropFiles(WPARAM, LPARAM files) {
  if (files) return 0;  // the grid takes no files
  EnableTree(true);
  CRect client;
  GetClientRect(&client);
  // Posts the window its present size, so that OnSize lays out the new library. Being posted, it
  // is handled even while the box of ShowLoadProblems is open.
  PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
  ShowLoadProblems();
  return 0;
}

void CLibraryListView::OnSize(UINT type, int cx, int cy) {
  CScrollView::OnSize(type, cx, cy);
  Layout();
  Invalidate(FALSE);
}

// Goes in a straight line from the smallest cell at 0 to the largest at 1, with fractions of a
// pixel cut off. Without redraw the size is stored and takes effect at the next layout.
void CLibraryListView::SetCellSizeFraction(double x, bool redraw) {
  m_cellSize.cx = static_cast<int>((m_largestCell.cx - m_smallestCell.cx) * x + m_smallestCell.cx);
  m_cellSize.cy = static_cast<int>((m_largestCell.cy - m_smallestCell.cy) * x + m_smallestCell.cy);
  if (!redraw) return;
  Layout();
  Invalidate(FALSE);
}

// Places cells in rows and sets the scroll range and the footer's count. It must run after
// whatever changes the items, their order or the cell size, since painting and hit testing use the
// stored rectangles.
void CLibraryListView::Layout() {
  CLibrary* library = LoadedLibrary();
  if (!library || !GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int cw = m_cellSize.cx, ch = m_cellSize.cy;
  // For a width of 1000 and cells of 200, (1000 - 6) / 200 gives 4 columns. The gap is (1000 - 800
  // - 6) / 3 = 64, so the cells start at 3, 267, 531 and 795.
  int columns = (width - 2 * kMargin) / cw;
  // Too narrow for a single cell: the previous rectangles stay in use.
  if (columns <= 0) return;
  const int count = library->GetItemCount();
  // Fewer items than columns are spread over the full width. With no items this is 0, and the loop
  // below that compares against it does not run.
  columns = std::min(columns, count);
  const int gap = columns > 1 ? (width - columns * cw - 2 * kMargin) / (columns - 1) : 0;
  int x = kMargin, y = kMargin, inRow = 0, bottom = 0;
  for (int i = 0; i < count; ++i) {
    CLibraryItem* item = library->GetItem(i);
    item->m_cellRect = CRect(x, y, x + cw, y + ch);
    item->m_labelRect = CRect(x, y + ch, x + cw, y + ch + kLibraryLabelHeight);
    int w = -1, h = -1;
    item->GetImageSize(w, h);
    if (w > 0 && h > 0) {
      // The picture fills the cell in one direction and is centred in the other, and small ones
      // are enlarged: 100 x 50 in a 200 x 200 cell becomes 200 x 100, placed 50 below the cell's
      // top.
      const double t = std::min(static_cast<double>(ch) / h, static_cast<double>(cw) / w);
      const int iw = static_cast<int>(w * t), ih = static_cast<int>(h * t);
      const int ix = x + (cw - iw) / 2, iy = y + (ch - ih) / 2;
      item->m_imageRect = CRect(ix, iy, ix + iw, iy + ih);
    } else {
      // No size known: nothing to draw, centred in the cell.
      item->m_imageRect = CRect(x + cw / 2, y + ch / 2, x + cw / 2, y + ch / 2);
    }
    bottom = y + ch + kLibraryLabelHeight;
    x += cw + gap;
    if (++inRow == columns) {
      inRow = 0;
      x = kMargin;
      y += ch + kLibraryLabelHeight;
    }
  }
  // The height is at least 1 even without items. A page is the client area and a line a third of
  // its height.
  SetScrollSizes(MM_TEXT, CSize(width, std::max(bottom, 1)), CSize(client.Width(), client.Height()),
                 CSize(width, std::max(client.Height() / 3, 1)));
  m_bLaidOut = true;
  if (m_pFooter && m_pFooter->GetSafeHwnd())
    if (CWnd* countText = m_pFooter->GetDlgItem(IDC_LIBRARY_ITEM_COUNT)) {
      CString text;
      text.Format(Text(IDS_LIBRARY_ITEM_COUNT), count);
      countText->SetWindowText(text);
    }
}

// Reports the background as erased, because OnPaint covers the whole client area; erasing first
// would flicker.
BOOL CLibraryListView::OnEraseBkgnd(CDC*) { return TRUE; }

void CLibraryListView::OnTimer(UINT_PTR id) {
  // Each tick repaints once and stops the timer. OnPaint sets it again while there is nothing to
  // show, so the check repeats until the library is loaded and laid out.
  if (id != kLoadingTimer) return CScrollView::OnTimer(id);
  Invalidate(FALSE);
  KillTimer(kLoadingTimer);
}

void CLibraryListView::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (!LoadedLibrary() || !m_bLaidOut) {
    SetTimer(kLoadingTimer, 100, nullptr);
    paint.FillSolidRect(&client, RGB(255, 255, 255));
    paint.SetBkMode(TRANSPARENT);
    paint.SetTextColor(RGB(0, 0, 0));
    CFont* old = paint.SelectObject(&m_font);
    CString loading = Text(IDS_LIBRARY_LOADING);
    paint.DrawText(loading, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    paint.SelectObject(old);
    return;
  }
  PaintItems(paint, client);
}

// Draws the visible items through a buffer and decodes missing thumbnails as it meets them. Called
// when a library is loaded and laid out, which OnPaint checks.
void CLibraryListView::PaintItems(CDC& dc, const CRect& client) {
  CLibrary* library = m_pLibrary;
  const CPoint scroll = GetScrollPosition();
  // Collected during drawing and noted afterwards, so that no thumbnail is dropped while the pass
  // still uses it.
  std::vector<CLibraryItem*> drawn;
  PaintBuffered(dc, client, [&](Gdiplus::Graphics& graphics, CDC&) {
    const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    graphics.FillRectangle(&white, 0, 0, client.Width(), client.Height());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const Gdiplus::Font font(u"Segoe UI", 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const Gdiplus::Pen selected(Gdiplus::Color(255, GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)), 3);
    const int top = scroll.y, below = scroll.y + client.Height();
    const int count = library->GetItemCount();
    for (int i = 0; i < count; ++i) {
      CLibraryItem* item = library->GetItem(i);
      const CRect image(item->m_imageRect);
      if (image.bottom < top && CRect(item->m_labelRect).bottom < top) continue;
      // Rows run downwards in item order, so every later item lies below the window as well.
      if (CRect(item->m_cellRect).top > below) break;
      // The stored rectangles are in content coordinates; taking off the scroll position gives
      // window coordinates.
      const Gdiplus::Rect to(image.left - scroll.x, image.top - scroll.y, image.Width(), image.Height());
      if (!image.IsRectEmpty()) {
        // Remembers whether the picture was held already, so that its bytes are counted once, at
        // decoding, and not at every paint.
        const bool had = item->HasDecodedThumbnail();
        if (Gdiplus::Bitmap* thumbnail = item->GetThumbnail()) {
          graphics.DrawImage(thumbnail, to);
          if (!had) m_decodedBytes += PictureBytes(item);
          drawn.push_back(item);
        }
      }
      if (IsSelected(i)) graphics.DrawRectangle(&selected, to);
      const CRect label(item->m_labelRect);
      const CStringW name = CStringToWide(item->m_strName, CP_UTF8);
      graphics.DrawString(name.GetString(), name.GetLength(), &font,
                          Gdiplus::RectF(static_cast<Gdiplus::REAL>(label.left - scroll.x), static_cast<Gdiplus::REAL>(label.top - scroll.y),
                                         static_cast<Gdiplus::REAL>(label.Width()), static_cast<Gdiplus::REAL>(kLibraryLabelHeight)),
                          &format, &black);
    }
  });
  for (CLibraryItem* item : drawn) NoteDrawn(item);
  TrimThumbnails();
}

// Moves the item to the end of the drawing order, which leaves the one drawn longest ago at the
// front. The map holds each item's place in the list, so removal needs no search; it relies on
// places staying valid while other entries come and go.
void CLibraryListView::NoteDrawn(CLibraryItem* item) {
  const auto found = m_drawnAt.find(item);
  if (found != m_drawnAt.end()) m_drawnOrder.erase(found->second);
  m_drawnOrder.push_back(item);
  m_drawnAt[item] = std::prev(m_drawnOrder.end());
}

void CLibraryListView::TrimThumbnails() {
  // The pictures on screen stay even when they alone pass the budget.
  CRect client;
  GetClientRect(&client);
  const CPoint scroll = GetScrollPosition();
  const CRect visible(scroll.x, scroll.y, scroll.x + client.Width(), scroll.y + client.Height());
  // Starts with the item drawn longest ago and stops as soon as the total is within the budget.
  for (auto it = m_drawnOrder.begin(); m_decodedBytes > m_thumbnailBudget && it != m_drawnOrder.end();) {
    CLibraryItem* item = *it;
    CRect shown;
    if (shown.IntersectRect(CRect(item->m_cellRect), visible)) {
      ++it;
      continue;
    }
    const std::size_t bytes = PictureBytes(item);
    item->ForgetThumbnail();
    // An item that is not stored yet keeps its picture, so its bytes stay counted. The minimum
    // keeps the unsigned total from wrapping below 0.
    if (!item->HasDecodedThumbnail()) m_decodedBytes -= std::min(bytes, m_decodedBytes);
    m_drawnAt.erase(item);
    it = m_drawnOrder.erase(it);
  }
}

// Has to run before the items are freed, as both containers hold plain pointers to them.
void CLibraryListView::ForgetThumbnailBookkeeping() {
  m_drawnOrder.clear();
  m_drawnAt.clear();
  m_decodedBytes = 0;
}

// Takes content coordinates, so callers add the scroll position to a window point. Cells are tried
// before labels, and a point in a gap or a click during a load gives -1.
int CLibraryListView::PositionAt(CPoint content, bool* onLabel) const {
  *onLabel = false;
  CLibrary* library = LoadedLibrary();
  if (!library) return -1;
  const int count = library->GetItemCount();
  for (int i = 0; i < count; ++i)
    if (CRect(library->GetItem(i)->m_cellRect).PtInRect(content)) return i;
  for (int i = 0; i < count; ++i)
    if (CRect(library->GetItem(i)->m_labelRect).PtInRect(content)) {
      *onLabel = true;
      return i;
    }
  return -1;
}

bool CLibraryListView::IsSelected(int position) const {
  for (INT_PTR i = 0; i < m_selection.GetSize(); ++i)
    if (m_selection[i] == position) return true;
  return false;
}

// Gives -1 for none, for several, and for a position beyond the library's present count.
int CLibraryListView::GetSingleSelection() const {
  CLibrary* library = LoadedLibrary();
  if (!library || m_selection.GetSize() != 1) return -1;
  const int position = m_selection[0];
  return position >= 0 && position < library->GetItemCount() ? position : -1;
}

void CLibraryListView::OnLButtonDown(UINT flags, CPoint point) {
  CLibrary* library = LoadedLibrary();
  if (!library) return;
  SetFocus();
  bool onLabel = false;
  const int position = PositionAt(point + GetScrollPosition(), &onLabel);
  if (onLabel) {
    // A click on the label being edited leaves the editor open; any other label ends that edit and
    // starts its own.
    if (!(m_editor.IsWindowVisible() && GetSingleSelection() == position)) {
      // Has to come before the selection changes: CommitRename finds the item to rename through
      // the single selection.
      CommitRename();
      m_selection.RemoveAll();
      m_selection.Add(position);
      m_nAnchor = position;
      Invalidate(FALSE);
      StartRename();
    }
    return;
  }
  CommitRename();
  // Without Ctrl the press starts a new selection. With it, the pressed item is added, and one
  // already selected stays selected.
  if (!(flags & MK_CONTROL)) m_selection.RemoveAll();
  // Shift adds the whole stretch between the anchor and the pressed item, in either direction:
  // anchor 5 and position 2 add 2, 3, 4 and 5.
  if ((flags & MK_SHIFT) && m_nAnchor >= 0 && position >= 0) {
    for (int i = std::min(m_nAnchor, position); i <= std::max(m_nAnchor, position); ++i)
      if (!IsSelected(i)) m_selection.Add(i);
  } else if (position >= 0 && !IsSelected(position)) {
    m_selection.Add(position);
  }
  // The pressed item is the next anchor, after a Shift click too; a press on empty space leaves
  // none.
  m_nAnchor = position;
  Invalidate(FALSE);
  // Paints the new selection at once, before the drag begins.
  UpdateWindow();
  if (position < 0) return;
  // The pressed item goes with the drag; the library keeps a fresh copy in its place.
  CLibraryItem* item = nullptr;
  try {
    CLibraryItem* leaving = library->GetItem(position);
    // The item is about to leave the library, so its entry and its bytes are taken out while the
    // pointer still leads to it.
    const auto found = m_drawnAt.find(leaving);
    if (found != m_drawnAt.end()) {
      m_decodedBytes -= std::min(PictureBytes(leaving), m_decodedBytes);
      m_drawnOrder.erase(found->second);
      m_drawnAt.erase(found);
    }
    item = library->HandOutItem(position);
  } catch (const CLibraryError& error) {
    ReportItemError(library->GetItem(position)->m_strName, error.what());
    return;
  }
  // Gives the item that now stands at this position its rectangles before the drag starts.
  Layout();
  m_dragDrop.StartLibraryDrag(item, point);
  Invalidate(FALSE);
}

void CLibraryListView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  CLibrary* library = LoadedLibrary();
  if (ch != VK_DELETE || !library || m_selection.IsEmpty()) return CScrollView::OnKeyDown(ch, repeat, flags);
  // The second button, No, is the default, so a hasty Enter deletes nothing.
  const int answer = AfxMessageBox(Text(IDS_LIBRARY_DELETE_ITEMS), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  SetFocus();
  if (answer != IDYES) return;
  try {
    CStringArray ids;
    // Positions are turned into identifiers first, because positions shift once items are removed.
    library->CollectItemIds(m_selection, ids);
    // The entries of the doomed items go before the deletion, while the positions still lead to
    // them.
    for (INT_PTR i = 0; i < m_selection.GetSize(); ++i) {
      CLibraryItem* item = library->GetItem(m_selection[i]);
      const auto found = m_drawnAt.find(item);
      if (found == m_drawnAt.end()) continue;
      m_decodedBytes -= std::min(PictureBytes(item), m_decodedBytes);
      m_drawnOrder.erase(found->second);
      m_drawnAt.erase(found);
    }
    library->DeleteItems(ids);
  } catch (const CLibraryError& error) {
    ReportItemError(CString(), error.what());
  }
  // Done after a failure as well, since some items may be gone and the old positions may mean
  // others.
  m_selection.RemoveAll();
  m_nAnchor = -1;
  Layout();
  Invalidate(FALSE);
}

// A wParam other than 0 means that the search text changed; with 0, lParam is the cell size in
// hundredths, so 25 asks for 0.25. Both are ignored while a library loads.
LRESULT CLibraryListView::OnFooterChanged(WPARAM wParam, LPARAM lParam) {
  CLibrary* library = LoadedLibrary();
  if (!library) return 0;
  if (wParam) {
    CString text;
    if (m_pFooter)
      if (CWnd* search = m_pFooter->GetDlgItem(IDC_LIBRARY_SEARCH)) search->GetWindowText(text);
    // The selection holds positions in the list as filtered before, which would point at other
    // items under the new filter.
    m_selection.RemoveAll();
    m_nAnchor = -1;
    library->SetFilter(CStringToUtf8(text));
    Layout();
    Invalidate(FALSE);
  } else {
    SetCellSizeFraction(static_cast<double>(lParam) * 0.01, true);
  }
  return 0;
}

DROPEFFECT CLibraryListView::DragEnter(COleDataObject* data, DWORD keyState, CPoint point) { return DragOver(data, keyState, point); }

// Accepts a library item as a copy, provided that the drag did not start in this grid and the open
// folder is a library. Files are refused even when the data offers an item too.
DROPEFFECT CLibraryListView::DragOver(COleDataObject* data, DWORD, CPoint) {
  if (m_dragDrop.m_bOwnDrag || !data || data->IsDataAvailable(CF_HDROP)) return DROPEFFECT_NONE;
  if (!data->IsDataAvailable(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM))) return DROPEFFECT_NONE;
  CLibrary* library = LoadedLibrary();
  return library && IsLibraryPath(library->m_strPath) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

LRESULT CLibraryListView::OnDropLibraryItem(WPARAM, LPARAM lParam) {
  // The message hands over ownership, so the item is deleted on every early return.
  std::unique_ptr<CLibraryItem> item(reinterpret_cast<CLibraryItem*>(lParam));
  CLibrary* library = LoadedLibrary();
  if (!item || !library || !IsLibraryPath(library->m_strPath)) return 0;
  const CString name = item->m_strName;
  try {
    CLibraryItem* added = item.get();
    library->AddItem(added);
    // Given up only after AddItem has returned: if that throws, the item is still owned here and
    // is deleted. A failure in Save comes later, when the library already holds the item.
    item.release();
    library->Save();
  } catch (const CLibraryError& error) {
    ReportItemError(name, error.what());
  }
  Layout();
  Invalidate(FALSE);
  return 0;
}

// Opens the editor over the label of the one selected item, and does nothing when none or several
// are selected.
void CLibraryListView::StartRename() {
  const int position = GetSingleSelection();
  if (position < 0) return;
  CLibraryItem* item = m_pLibrary->GetItem(position);
  CRect label(item->m_labelRect);
  label.OffsetRect(-GetScrollPosition());
  // Clears the mark of an earlier Escape, which would make OnInplaceEditEnd ignore this edit.
  m_editor.m_bCancelled = false;
  m_editor.SetWindowText(Utf8ToCString(item->m_strName));
  m_editor.SetWindowPos(&CWnd::wndTop, label.left, label.top, label.Width(), label.Height(), SWP_SHOWWINDOW);
  m_editor.SetFocus();
  m_editor.SetSel(0, -1);
}

void CLibraryListView::CommitRename() {
  const int position = GetSingleSelection();
  // Hiding the editor can take the keyboard from it and so bring another end message; the flag
  // turns that nested call away.
  if (m_bCommitting || !m_editor.GetSafeHwnd() || !m_editor.IsWindowVisible()) return;
  m_bCommitting = true;
  // Resets the flag on every way out, the early return and exceptions included.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{m_bCommitting};
  CString text;
  m_editor.GetWindowText(text);
  m_editor.ShowWindow(SW_HIDE);
  // Without a single selected item there is nothing to give the text to, so it is dropped with the
  // editor already hidden.
  if (position < 0) return;
  CStringW wide = CStringToWide(text, CP_ACP);
  if (wide.GetLength() > kMaxNameUnits) wide = CStringW(wide.GetString(), kMaxNameUnits);
  CLibraryItem* item = m_pLibrary->GetItem(position);
  try {
    // Rename changes the name in memory and Save writes it; a failure is reported with the name as
    // typed.
    item->Rename(WideToCString(wide.GetString(), CP_UTF8));
    item->Save();
  } catch (const CLibraryError& error) {
    ReportItemError(item->m_strName, error.what());
  }
  Layout();
  Invalidate(FALSE);
}

LRESULT CLibraryListView::OnInplaceEditEnd(WPARAM wParam, LPARAM) {
  if (wParam == kEditCancel) {
    // Set before the editor is hidden, so that an end message caused by the loss of focus finds
    // the edit cancelled and does not commit it.
    m_editor.m_bCancelled = true;
    m_editor.ShowWindow(SW_HIDE);
    SetFocus();
    return 0;
  }
  if (m_editor.m_bCancelled) return 0;
  CommitRename();
  if (wParam == kEditCommit) SetFocus();
  return 0;
}

void CLibraryListView::OnRenameItem() { StartRename(); }

// Enabled whatever the selection, since StartRename does nothing unless exactly one item is
// selected.
void CLibraryListView::OnUpdateRenameItem(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

// Fills the item's name and the reason into the message text. Both arrive as UTF-8 and are
// converted for display; the name may be empty when the failure concerns several items.
void CLibraryListView::ReportItemError(const CString& item, const char* reason) {
  CString text = Text(IDS_LIBRARY_ITEM_ERROR);
  text.Replace("%1", Utf8ToCString(item));
  text.Replace("%2", Utf8ToCString(reason));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
