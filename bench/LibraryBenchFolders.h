#pragma once
// Library folders of the library benchmarks, made once per process in a temporary folder that
// goes at the end: `count` items, each with a name, a 300 x 150 picture (noise, so that the
// JPEG is of a photograph's size) and a small drawing file.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "libraries/Library.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "libraries/PictureCodec.h"

struct BenchLibraryFolder {
  BenchLibraryFolder() {
    char pattern[] = "/tmp/bench_library-XXXXXX";
    path = ::mkdtemp(pattern) ? pattern : "/tmp/bench_library";
  }
  ~BenchLibraryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

inline BenchLibraryFolder& TheBenchLibraryFolder() {
  static BenchLibraryFolder folder;
  return folder;
}

inline const std::vector<std::uint8_t>& BenchItemPicture() {
  static const std::vector<std::uint8_t> jpeg = [] {
    picture_codec::Picture picture;
    picture.width = 300;
    picture.height = 150;
    picture.argb.resize(300 * 150);
    for (std::size_t i = 0; i < picture.argb.size(); ++i)
      picture.argb[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    std::vector<std::uint8_t> bytes;
    picture_codec::EncodeJpeg(picture, 100, bytes);
    return bytes;
  }();
  return jpeg;
}

// The library folder of `count` items; the drawing files hold `drawing` as they are.
inline const std::string& BenchLibrary(int count, const std::string& drawing = "kv60") {
  static std::map<int, std::string> made;
  std::string& path = made[count];
  if (!path.empty()) return path;
  path = TheBenchLibraryFolder().path + "/Items" + std::to_string(count) + ".wicklibrary";
  const std::vector<std::uint8_t>& jpeg = BenchItemPicture();
  for (int i = 0; i < count; ++i) {
    const std::string folder = path + "/WickLibrary_Items/" + NewUuidString().GetString();
    std::filesystem::create_directories(folder);
    const std::string name = "Part " + std::to_string((i * 7919) % count);
    WriteFileBytes((folder + "/WickLibraryItem_Name.txt").c_str(), name.data(), name.size());
    WriteFileBytes((folder + "/WickLibraryItem_Thumbnail.jpg").c_str(), jpeg.data(), jpeg.size());
    WriteFileBytes((folder + "/WickLibraryItem_KV60.kv60").c_str(), drawing.data(), drawing.size());
  }
  return path;
}

// What the storage does to open a library for the grid: open, sort, every picture's size.
// The last item's width.
inline int BenchOpenLibrary(const std::string& path) {
  CLibrary library;
  library.OpenFolder(path.c_str());
  library.SortByName();
  int width = 0, height = 0;
  for (int i = 0; i < library.GetItemCount(); ++i) library.GetItem(i)->GetImageSize(width, height);
  return width;
}
