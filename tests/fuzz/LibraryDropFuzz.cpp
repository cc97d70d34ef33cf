// Fuzz target of what a drop brings to the library palette's tree and grid. The first byte
// chooses the way it comes, then two 16-bit-counted fields follow: a block of the item format
// and a text/uri-list.
//   0: the desktop drops the uri list on the tree, through the platform's desktop hook (the
//      local files become CF_HDROP); "@" in it stands for the target's own folder.
//   1: without a drag running, the block is offered to the tree's or the grid's target
//      (bit 2) as the drag loop offers it: drag-enter, then the drop if it was answered with
//      a copy. "@" in the block is the decimal address of an item the grid shows.
//   2: the grid's item is dragged onto a library node of the tree with the mouse, and the
//      drop hands the target the block (and, with bit 3, the uri list's files too) in place
//      of what the drag offers. "@" in the block is the dragged item's address.
// Only the exact address of the item being dragged may be taken, and then it is copied into
// the library once; whatever else comes, the item is destroyed or taken, never both. Folders
// a drop adds to the list lie in the target's folder and exist; uri lists naming files
// elsewhere are left out (the tree would list the whole disk).

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FuzzFields.h"
#include "FuzzSeeds.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryDragDrop.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "libraries/LibraryListView.h"
#include "libraries/LibraryPalette.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win/DropFiles.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "resources/LibrariesIds.h"
#include "resources/ProgramResources.h"
#include "support/FakeDrawingFiles.h"

namespace fs = std::filesystem;

namespace {

QApplication* g_qt = nullptr;
std::string g_root;  // the settings and shared-data folder; the default library lies in it
std::string g_doors, g_walls;
CFakeDrawingFiles g_files;
CLibraryDoc* g_doc = nullptr;
CLibraryFrame* g_frame = nullptr;
CLibraryListView* g_grid = nullptr;
CLibraryTreeView* g_tree = nullptr;

// What the current input offers at the drop.
std::string g_block, g_uriList;
bool g_withFiles = false;
bool g_dragging = false;  // the input's drag from the grid runs

std::string WithFirstAt(std::string text, const std::string& replacement) {
  const std::size_t at = text.find('@');
  if (at != std::string::npos) text.replace(at, 1, replacement);
  return text;
}

std::string WithEveryAt(std::string text, const std::string& replacement) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + replacement.size()))
    text.replace(at, 1, replacement);
  return text;
}

std::string AddressText(const CLibraryItem* item) {
  return std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(item)));
}

// Whether the block names the item: decimal digits up to a zero inside the block, the same
// number (leading zeros allowed).
bool NamesItem(const std::string& block, const CLibraryItem* item) {
  const std::size_t end = block.find('\0');
  if (end == std::string::npos || end == 0) return false;
  std::size_t first = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (block[i] < '0' || block[i] > '9') return false;
  while (first + 1 < end && block[first] == '0') ++first;
  return block.compare(first, end - first, AddressText(item)) == 0;
}

// The data the drop brings: the block as the item format, the uri list's local files.
void FillData(COleDataObject& data, const std::string& block, bool files) {
  data.PlatformClear();
  if (files) PlatformDataOfUriList(g_uriList.data(), g_uriList.size(), data);
  data.PlatformSetData(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM), std::vector<BYTE>(block.begin(), block.end()));
}

// The tree's target for the inputs: the tree's own answers, the input's data at the drop.
class FuzzedDropTarget : public CLibraryDropTarget {
 public:
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    if (!g_dragging) return CLibraryDropTarget::OnDrop(wnd, data, effect, point);
    CLibraryItem* live = nullptr;
    if (HGLOBAL real = data ? data->GetGlobalData(static_cast<CLIPFORMAT>(CF_LIBRARY_ITEM)) : nullptr) {
      if (const void* bytes = ::GlobalLock(real)) {
        live = DraggedItemOfBlock(static_cast<const BYTE*>(bytes), ::GlobalSize(real));
        ::GlobalUnlock(real);
      }
      ::GlobalFree(real);
    }
    if (!live) std::abort();  // the drag offers what it drags
    const std::string block = WithFirstAt(g_block, AddressText(live));
    COleDataObject fuzzed;
    FillData(fuzzed, block, g_withFiles);
    taken = (effect & DROPEFFECT_COPY) && !fuzzed.IsDataAvailable(CF_HDROP) && NamesItem(block, live);
    dropped = true;
    const BOOL done = CLibraryDropTarget::OnDrop(wnd, &fuzzed, effect, point);
    // An item nobody took is the drag's to destroy: it is told so.
    return taken ? done : FALSE;
  }
  bool taken = false;
  bool dropped = false;
};
FuzzedDropTarget g_target;

HTREEITEM FindNode(const char* text, HTREEITEM below = TVI_ROOT) {
  CTreeCtrl& tree = g_tree->GetTreeCtrl();
  for (HTREEITEM n = below == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(below); n; n = tree.GetNextSiblingItem(n)) {
    if (tree.GetItemText(n) == text) return n;
    if (HTREEITEM inside = FindNode(text, n)) return inside;
  }
  return nullptr;
}

POINT ScreenOf(CWnd* wnd, POINT client) {
  ::ClientToScreen(wnd->GetSafeHwnd(), &client);
  return client;
}

std::set<std::string> ItemFolders(const std::string& library) {
  std::set<std::string> out;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(library + "/WickLibrary_Items", error)) out.insert(entry.path().string());
  return out;
}

// Whether the files of the uri list stay within the target's folder.
bool FilesStayInside() {
  for (const std::u16string& name : PlatformLocalFilesOfUriList(g_uriList.data(), g_uriList.size())) {
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::path(name), error);
    if (error) return false;
    const std::string text = path.string();
    if (text.compare(0, g_root.size() + 1, g_root + "/") != 0) return false;
  }
  return true;
}

// The listed folders exist inside the target's folder; then the list is emptied again.
void CheckAndResetList() {
  for (INT_PTR i = 0; i < g_doc->m_libraries.GetSize(); ++i) {
    const std::string path = g_doc->m_libraries[i].GetString();
    if (path.compare(0, g_root.size() + 1, g_root + "/") != 0 || !FolderExists(g_doc->m_libraries[i])) std::abort();
  }
  if (g_doc->GetLibraryCount() == 0) return;
  g_doc->m_libraries.RemoveAll();
  g_doc->WriteLibraryList();
  g_doc->UpdateAllViews(nullptr, HINT_LIBRARY_LIST_CHANGED);
  PlatformPumpUntilIdle();
}

void ShowDoors() {
  CLibrary* shown = g_grid->LoadedLibrary();
  if (shown && shown->m_strPath == g_doors.c_str() && shown->GetItemCount() == 1) return;
  g_grid->SetLibraryPath(g_doors.c_str());
  PlatformPumpUntilIdle();
}

void DesktopDrop() {
  const HTREEITEM node = FindNode("Walls");
  CRect r;
  if (!node || !g_tree->GetTreeCtrl().GetItemRect(node, &r, TRUE)) std::abort();
  const PlatformDesktopDropHooks& hooks = PlatformDesktopDrops();
  if (!hooks.drop) std::abort();
  hooks.drop(ScreenOf(g_tree, r.CenterPoint()), g_uriList);
  PlatformPumpUntilIdle();
}

void DropWithoutDrag(bool onGrid) {
  ShowDoors();
  CLibrary* shown = g_grid->LoadedLibrary();
  if (!shown || shown->GetItemCount() != 1) std::abort();
  const std::string block = WithFirstAt(g_block, AddressText(shown->GetItem(0)));
  COleDataObject data;
  FillData(data, block, false);
  CLibraryDropTarget& target = onGrid ? static_cast<CLibraryDropTarget&>(g_grid->m_dragDrop) : g_target;
  CWnd* wnd = onGrid ? static_cast<CWnd*>(g_grid) : g_tree;
  const std::set<std::string> before = ItemFolders(g_walls);
  const DROPEFFECT effect = target.OnDragEnter(wnd, &data, 0, CPoint(20, 10));
  if (effect & DROPEFFECT_COPY) target.OnDrop(wnd, &data, DROPEFFECT_COPY, CPoint(20, 10));
  target.OnDragLeave(wnd);
  PlatformPumpUntilIdle();
  // Nothing is being dragged: nothing is taken.
  if (ItemFolders(g_walls) != before || g_grid->LoadedLibrary() == nullptr) std::abort();
}

void DragOntoTree() {
  ShowDoors();
  CLibrary* shown = g_grid->LoadedLibrary();
  const HTREEITEM node = FindNode("Walls");
  CRect r;
  if (!shown || shown->GetItemCount() != 1 || !node || !g_tree->GetTreeCtrl().GetItemRect(node, &r, TRUE)) std::abort();
  const CPoint cell = CRect(shown->GetItem(0)->m_cellRect).CenterPoint();
  const std::set<std::string> before = ItemFolders(g_walls);
  g_target.taken = g_target.dropped = false;
  // Far enough from the last input that the press is no double click.
  ULONGLONG t = PlatformInputTime() + 1000;
  PlatformPostMouse(WM_LBUTTONDOWN, ScreenOf(g_grid, cell), t += 10);
  PlatformPostMouse(WM_MOUSEMOVE, ScreenOf(g_grid, cell + CPoint(60, 60)), t += 10);
  PlatformPostMouse(WM_MOUSEMOVE, ScreenOf(g_tree, r.CenterPoint()), t += 10);
  PlatformPostMouse(WM_LBUTTONUP, ScreenOf(g_tree, r.CenterPoint()), t += 10);
  g_dragging = true;
  PlatformPumpUntilIdle();
  g_dragging = false;
  if (!g_target.dropped) std::abort();
  const std::set<std::string> after = ItemFolders(g_walls);
  if (after.size() != before.size() + (g_target.taken ? 1 : 0)) std::abort();
  // The item copied into Walls goes again, so that every input starts alike.
  for (const std::string& folder : after)
    if (!before.count(folder)) DeleteFolderTree(folder.c_str());
}

void MakeLibrary(const std::string& folder, const char* name) {
  fs::create_directories(folder + "/WickLibrary_Items");
  CLibrary stored;
  stored.m_strPath = folder.c_str();
  auto* item = new CLibraryItem;
  item->m_pThumbnail = new Gdiplus::Bitmap(80, 40, Gdiplus::PixelFormat32bppARGB);
  auto* drawing = new CVellaraDoc;
  drawing->m_layers.Add(new CLayer);
  item->m_pDocument = drawing;
  item->m_strName = name;
  stored.AddItem(item);
  stored.Save();
}

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  const std::string uris = "file://@/Ferrowick/Library/Doors.wicklibrary\r\n# comment\r\nhttp://example.com/x\r\nfile://@/Shelf\r\n";
  for (std::uint8_t mode : {0, 1, 1 | 4, 2, 2 | 8}) {
    for (const std::string& block : {std::string("@") + std::string(40, '\0'), std::string("0@") + std::string(8, '\0'),
                                     std::string("12ab") + std::string(60, '\0'), std::string("@7")}) {
      FuzzBytes seed{mode};
      AppendFuzzField(seed, block);
      AppendFuzzField(seed, uris);
      seeds.push_back(seed);
      if (mode == 0) break;
    }
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_root = FuzzFolder("library_drop");
  setenv("XDG_CONFIG_HOME", g_root.c_str(), 1);
  setenv("XDG_DATA_HOME", g_root.c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int qtArgc = 1;
  static char name[] = "fuzz_library_drop";
  static char* qtArgv[] = {name, nullptr};
  g_qt = new QApplication(qtArgc, qtArgv);  // lives to the end, as the program's does
  RegisterProgramResources();
  PlatformSetMessageBoxResponder([](const PlatformMessageBoxRecord&) { return IDOK; });
  g_files.archiveForm = true;
  SetDrawingFiles(&g_files);

  const std::string library = CLibraryDoc::GetDefaultLibraryPath().GetString();
  g_doors = library + "/Doors.wicklibrary";
  g_walls = library + "/Walls.wicklibrary";
  MakeLibrary(g_doors, "Door");
  MakeLibrary(g_walls, "Wall");
  fs::create_directories(g_root + "/Shelf/Inner.wicklibrary/WickLibrary_Items");

  g_doc = new CLibraryDoc;
  g_doc->m_bAutoDelete = FALSE;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CLibraryMainView);
  context.m_pCurrentDoc = g_doc;
  g_frame = new CLibraryFrame;
  if (!g_frame->LoadFrame(IDR_LIBRARY_PALETTE, 0, nullptr, &context)) std::abort();
  g_frame->SetWindowPos(nullptr, 0, 0, 320, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
  PlatformPumpUntilIdle();
  g_grid = g_frame->m_pItemGrid;
  g_tree = dynamic_cast<CLibraryTreeView*>(g_doc->m_pTreeWnd);
  if (!g_grid || !g_tree) std::abort();
  // The tree's drops come through the target that hands over the input's data.
  g_tree->m_dropTarget.Revoke();
  g_target.m_pDelegate = g_tree;
  if (!g_target.Register(g_tree)) std::abort();
  std::atexit([] {
    g_target.Revoke();
    g_frame->DestroyWindow();
    PlatformPumpUntilIdle();
    delete g_doc;
  });
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  FuzzFields fields{data + 1, size - 1};
  g_block = fields.Next();
  g_uriList = WithEveryAt(fields.Next(), g_root);
  g_withFiles = (mode & 8) != 0;
  const int way = (mode & 3) % 3;
  if ((way == 0 || g_withFiles) && !FilesStayInside()) return 0;
  switch (way) {
    case 0: DesktopDrop(); break;
    case 1: DropWithoutDrag((mode & 4) != 0); break;
    default: DragOntoTree(); break;
  }
  CheckAndResetList();
  return 0;
}
