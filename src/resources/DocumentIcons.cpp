// The icons of the drawing set-up dialogs, drawn here as packed 32-bit DIBs with alpha: the
// marks of the active and of a hidden layer in the Layer Setup list (9 x 8), and the two page
// numbering orders of the Drawing Size dialog (32 x 32: pages numbered down each column, or
// across each row, shown by the path through four pages).

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Resource.h"
#include "resources/DocumentDialogIds.h"
#include "resources/ProgramResources.h"

namespace {

constexpr std::size_t kHeader = 40;

void Put32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

std::vector<BYTE> Image(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
  std::vector<BYTE> bytes(kHeader + 4 * static_cast<std::size_t>(width * height), 0);
  Put32(bytes, 0, kHeader);
  Put32(bytes, 4, static_cast<std::uint32_t>(width));
  Put32(bytes, 8, static_cast<std::uint32_t>(-height));  // top-down rows
  bytes[12] = 1;
  bytes[14] = 32;
  Put32(bytes, 20, static_cast<std::uint32_t>(4 * width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Put32(bytes, kHeader + 4 * static_cast<std::size_t>(y * width + x), pixel(x, y));
  return bytes;
}

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kGray = 0xFF808080;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kClear = 0;

// A right-pointing triangle: the layer being edited.
std::uint32_t ActiveMark(int x, int y) {
  const int half = y <= 3 ? y : 7 - y;
  return x <= 2 * half + 1 ? kBlack : kClear;
}

// A closed eye: a gray lid with lashes.
std::uint32_t HiddenMark(int x, int y) {
  if (y == 3 && x >= 1 && x <= 7) return kGray;
  if (y == 4 && x >= 2 && x <= 6) return kGray;
  if (y == 5 && (x == 2 || x == 4 || x == 6)) return kGray;
  return kClear;
}

// Four pages, 2 x 2, with the numbering path drawn through their centres.
std::uint32_t OrderPicture(int x, int y, bool across) {
  const bool pageEdge = (x == 2 || x == 15 || x == 16 || x == 29) || (y == 2 || y == 15 || y == 16 || y == 29);
  const bool inside = x >= 2 && x <= 29 && y >= 2 && y <= 29;
  if (!inside) return kClear;
  const bool path = across ? ((y == 9 || y == 22) && x >= 9 && x <= 22) || (x == 22 - (y - 9) && y >= 9 && y <= 22)
                           : ((x == 9 || x == 22) && y >= 9 && y <= 22) || (y == 22 - (x - 9) && x >= 9 && x <= 22);
  if (path) return kBlack;
  return pageEdge ? kGray : kWhite;
}

}  // namespace

void RegisterDocumentIcons() {
  AfxRegisterIcon(IDI_ACTIVE_LAYER, [] { return Image(9, 8, ActiveMark); });
  AfxRegisterIcon(IDI_HIDDEN_LAYER, [] { return Image(9, 8, HiddenMark); });
  AfxRegisterIcon(IDI_ORDER_DOWN, [] { return Image(32, 32, [](int x, int y) { return OrderPicture(x, y, false); }); });
  AfxRegisterIcon(IDI_ORDER_ACROSS, [] { return Image(32, 32, [](int x, int y) { return OrderPicture(x, y, true); }); });
}
