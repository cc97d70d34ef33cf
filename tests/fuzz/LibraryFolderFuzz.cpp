// Fuzz target of a library folder as another program may leave it. The input becomes a tree
// in a fresh temporary folder: a container holding a library with up to eight item folders
// (named by fixed UUIDs, and one named by the input), their name, picture and drawing files,
// and "Library.txt". The first byte says how many items there are, whether the named one
// is there and whether a folder of that name (with bit 4 a library) stands beside the
// library; then come 16-bit-counted fields: the named folder's name, the search text, the
// list file, and each item's three files. The container is opened, sorted and filtered, every
// item measured, its picture decoded and its drawing read (the fake reader's archive form),
// and the list read. Items whose drawing reads are renamed, saved and read back with the new
// names; a file beside the container stays as it was, and no allocation passes what the
// largest picture decoded may take. The palette's folder tree is built again from the list
// (when it names only folders in here): a node for every folder shown, library icons on
// libraries.

#include <unistd.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzFields.h"
#include "FuzzSeeds.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/Library.h"
#include "libraries/LibraryDoc.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryPalette.h"
#include "libraries/PictureCodec.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/Exception.h"
#include "platform/win/PlatformUi.h"
#include "resources/ProgramResources.h"
#include "support/FakeDrawingFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxItems = 8;
const char* const kIds[kMaxItems] = {
    "6f1c2a40-0000-4000-8000-000000000001", "6f1c2a40-0000-4000-8000-000000000002",
    "6f1c2a40-0000-4000-8000-000000000003", "6F1C2A40-0000-4000-8000-000000000004",
    "6f1c2a40-0000-4000-8000-000000000005", "6f1c2a40-0000-4000-8000-000000000006",
    "6f1c2a40-0000-4000-8000-000000000007", "6f1c2a40-0000-4000-8000-000000000008"};

std::string g_root;  // the fuzz target's own folder; the settings folder lies in it
CFakeDrawingFiles g_files;
QApplication* g_qt = nullptr;
CLibraryDoc* g_treeDoc = nullptr;
CLibraryTreeView* g_tree = nullptr;

// The tree rebuilt from the list: one node for each folder shown, the listed ones at the top,
// the library icon exactly on libraries.
void RebuildTheTree() {
  g_treeDoc->ReadLibraryList();
  for (INT_PTR i = 0; i < g_treeDoc->m_libraries.GetSize(); ++i)
    if (std::string(g_treeDoc->m_libraries[i].GetString()).compare(0, g_root.size() + 1, g_root + "/") != 0) return;
  g_tree->RebuildTree();
  CTreeCtrl& tree = g_tree->GetTreeCtrl();
  const INT_PTR shown = g_treeDoc->m_shownFolders.GetSize();
  if (static_cast<INT_PTR>(tree.GetCount()) != shown || g_treeDoc->m_folderTreeItems.GetSize() != shown ||
      g_treeDoc->m_libraryTreeItems.GetSize() != g_treeDoc->GetLibraryCount())
    std::abort();
  for (INT_PTR i = 0; i < shown; ++i) {
    int image = -1, selected = -1;
    if (!tree.GetItemImage(g_treeDoc->m_folderTreeItems[i], image, selected)) std::abort();
    const bool library = IsLibraryPath(g_treeDoc->m_shownFolders[i]);
    if (image != (library ? 2 : 0) || selected != (library ? 3 : 1)) {
      if (i != 0) std::abort();  // the root keeps the closed folder
    }
  }
}

void Put(const fs::path& path, const std::string& bytes) {
  WriteFileBytes(path.c_str(), bytes.data(), bytes.size());
}

std::vector<FuzzBytes> MakeSeeds() {
  picture_codec::Picture picture;
  picture.width = 40;
  picture.height = 20;
  picture.argb.assign(800, 0xFF806040u);
  std::vector<std::uint8_t> jpeg;
  picture_codec::EncodeJpeg(picture, 100, jpeg);
  CVellaraDoc drawing;
  drawing.m_layers.Add(new CLayer);
  const std::string path = g_root + "/seed-drawing";
  g_files.WriteArchive(drawing, path.c_str());
  const std::string archive = ReadTextFile(path);
  fs::remove(path);

  FuzzBytes seed{static_cast<std::uint8_t>(2 | 8)};
  AppendFuzzField(seed, "6f1c2a40-0000-4000-8000-0000000000aa");
  AppendFuzzField(seed, "do");
  AppendFuzzField(seed, g_root + "/tree/Shelf\r\n/gone\n");
  for (const char* name : {"Door", "Window\r\nsecond", "\xC3\x89tag\xC3\xA8re"}) {
    AppendFuzzField(seed, name);
    AppendFuzzField(seed, std::string(jpeg.begin(), jpeg.end()));
    AppendFuzzField(seed, archive);
  }
  FuzzBytes library = seed;
  library[0] |= 16;
  return {seed, library};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  char pattern[] = "/tmp/fuzz_library_folder-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  g_root = pattern;
  // The settings folder, where "Library.txt" lies.
  setenv("XDG_CONFIG_HOME", g_root.c_str(), 1);
  setenv("XDG_DATA_HOME", g_root.c_str(), 1);
  g_files.archiveForm = true;
  SetDrawingFiles(&g_files);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int qtArgc = 1;
  static char name[] = "fuzz_library_folder";
  static char* qtArgv[] = {name, nullptr};
  g_qt = new QApplication(qtArgc, qtArgv);  // lives to the end, as the program's does
  RegisterProgramResources();
  g_treeDoc = new CLibraryDoc;
  g_treeDoc->m_bAutoDelete = FALSE;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CLibraryTreeView);
  context.m_pCurrentDoc = g_treeDoc;
  auto* frame = new CFrameWnd;
  if (!frame->Create(nullptr, "Library", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 400), nullptr, nullptr, 0, &context)) std::abort();
  g_tree = dynamic_cast<CLibraryTreeView*>(g_treeDoc->m_pTreeWnd);
  if (!g_tree) std::abort();
  std::atexit([] {
    if (CWnd* top = g_tree->GetParentFrame()) top->DestroyWindow();
    PlatformPumpUntilIdle();
    delete g_treeDoc;
  });
  WatchFuzzAllocations();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  std::atexit([] { fs::remove_all(g_root); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int itemCount = 1 + (data[0] & 7);
  const bool named = (data[0] & 8) != 0;
  FuzzFields fields{data + 1, size - 1};
  const fs::path tree = fs::path(g_root) / "tree";
  std::error_code error;
  fs::remove_all(tree, error);
  const fs::path container = tree / "Shelf";
  const fs::path items = container / "Parts.wicklibrary" / "WickLibrary_Items";
  fs::create_directories(items, error);
  Put(tree / "beside.txt", "beside");

  std::string folderName = fields.Next();
  const bool nameUsable = named && !folderName.empty() && folderName != "." && folderName != ".." &&
                          folderName.find('/') == std::string::npos && folderName.find('\0') == std::string::npos &&
                          folderName.size() < 200;
  const std::string filter = fields.Next();
  fs::create_directories(fs::path(g_root) / "Ferrowick", error);
  Put(fs::path(g_root) / "Ferrowick" / "Library.txt", fields.Next());
  for (int k = 0; k < itemCount; ++k) {
    const fs::path folder = items / (k == 0 && nameUsable ? folderName : kIds[k]);
    fs::create_directories(folder, error);
    Put(folder / "WickLibraryItem_Name.txt", fields.Next());
    Put(folder / "WickLibraryItem_Thumbnail.jpg", fields.Next());
    Put(folder / "WickLibraryItem_KV60.kv60", fields.Next());
  }
  if (nameUsable) fs::create_directories(container / (data[0] & 16 ? folderName + ".wicklibrary" : folderName), error);

  ResetFuzzAllocations();
  std::vector<std::string> readIds;
  {
    CLibrary library;
    library.OpenFolder(container.c_str());
    library.SortByName();
    library.SetFilter(filter.c_str());
    library.SetFilter("");
    for (int i = 0; i < library.GetItemCount(); ++i) {
      CLibraryItem* item = library.GetItem(i);
      int width = 0, height = 0;
      item->GetImageSize(width, height);
      item->GetThumbnail();
      try {
        LoadLibraryItemDocument(item);
        readIds.push_back(item->m_strIdentifier.GetString());
      } catch (const CLibraryError&) {
      }
    }
    CLibraryDoc doc;
    doc.ReadLibraryList();
  }
  CheckFuzzAllocations(std::size_t{picture_codec::kMaxSide} * picture_codec::kMaxSide * 4 + (1 << 20), "library read");

  // Renamed through the library that saves them, read back by another.
  {
    CLibrary library;
    library.m_strPath = (container / "Parts.wicklibrary").c_str();
    library.OpenFolder(library.m_strPath);
    for (const std::string& id : readIds)
      if (CLibraryItem* item = library.FindItem(id.c_str())) item->Rename(CString("renamed ") + id.c_str());
    try {
      library.Save();
    } catch (const CLibraryError&) {
      std::abort();
    }
  }
  CLibrary again;
  again.OpenFolder((container / "Parts.wicklibrary").c_str());
  for (const std::string& id : readIds) {
    const CLibraryItem* item = again.FindItem(id.c_str());
    if (!item || item->m_strName != CString("renamed ") + id.c_str()) std::abort();
  }
  if (ReadTextFile((tree / "beside.txt").string()) != "beside") std::abort();
  RebuildTheTree();
  return 0;
}
