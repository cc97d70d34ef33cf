// The names of recorded calls and their numbers.

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DcRecord.h"

namespace {

// Turns the names of drawing calls into 16-bit numbers and back, so a record entry carries a
// number instead of a string. The known names come first, in the order of DcOp, and a name met
// later gets the next free number. One table under a mutex serves the whole process, and a small
// cache in each thread spares repeated literals the map lookup.
const char* const kKnownNames[] = {"", "MoveTo", "LineTo", "Polyline", "PolyBezier", "PolyBezierTo", "Polygon", "Rectangle", "RoundRect", "Ellipse", "Arc", "ArcTo", "BeginPath", "EndPath", "AbortPath", "CloseFigure", "StrokePath", "FillPath", "PathToRegion", "FillRect", "FillRgn", "FrameRect", "FrameRgn", "InvertRect", "DrawFocusRect", "DrawFrameControl", "PatBlt", "BitBlt", "StretchBlt", "StretchDIBits", "SetPixel", "ExtFloodFill", "TextOut", "ExtTextOut", "TextOutW", "ExtTextOutW", "DrawText", "SelectObject", "SelectPalette", "SelectClipRgn", "SetBkColor", "SetTextColor", "SetBkMode", "SetTextAlign", "SetROP2", "SetPolyFillMode", "SetStretchBltMode", "SetArcDirection", "SetBrushOrg", "SaveDC", "RestoreDC", "GdipClear", "GdipDrawEllipse", "GdipDrawImage", "GdipDrawLine", "GdipDrawLines", "GdipDrawPath", "GdipDrawPolygon", "GdipDrawRectangle", "GdipDrawString", "GdipFillEllipse", "GdipFillPath", "GdipFillPolygon", "GdipFillRectangle", "GdipFillRegion"};
// Checks the count only: a name placed out of step with DcOp still compiles but gives wrong
// numbers.
static_assert(sizeof kKnownNames / sizeof kKnownNames[0] == static_cast<std::size_t>(DcOp::Known));

struct OpNames {
  std::mutex lock;
  std::deque<std::string> names;  // by number; a deque keeps each where it is
  // The keys view the strings held in `names`, so those strings must never move or be removed.
  std::unordered_map<std::string_view, std::uint16_t> numbers;
  OpNames() {
    for (const char* name : kKnownNames) Add(name);
  }
  // Once the table is built, the caller must hold `lock`.
  std::uint16_t Add(std::string_view name) {
    names.emplace_back(name);
    const auto code = static_cast<std::uint16_t>(names.size() - 1);
    numbers.emplace(names.back(), code);
    return code;
  }
};

OpNames& Names() {
  // Never deleted, so names can still be read while static objects are destroyed at exit.
  static auto* names = new OpNames;
  return *names;
}

std::uint16_t NumberOf(std::string_view name) {
  OpNames& all = Names();
  std::lock_guard<std::mutex> hold(all.lock);
  const auto found = all.numbers.find(name);
  if (found != all.numbers.end()) return found->second;
  // A name of a call outside the list; a record of a great many names would run out.
  if (all.names.size() >= 0xFFFF) return 0;
  return all.Add(name);
}

// Known names come from a table that never changes, without the lock. The reference to a later
// name outlives the lock because the deque only grows at its end.
const std::string& NameOf(std::uint16_t code) {
  static const auto* known = [] {
    auto* names = new std::string[static_cast<std::size_t>(DcOp::Known)];
    for (std::size_t i = 0; i < static_cast<std::size_t>(DcOp::Known); ++i) names[i] = kKnownNames[i];
    return names;
  }();
  if (code < static_cast<std::uint16_t>(DcOp::Known)) return known[code];
  OpNames& all = Names();
  std::lock_guard<std::mutex> hold(all.lock);
  return code < all.names.size() ? all.names[code] : known[0];
}

}  // namespace

const std::string& DcOpName::Name() const { return NameOf(m_code); }

DcOpName::DcOpName(std::string_view name) : m_code(NumberOf(name)) {}

DcOpName::DcOpName(const char* name) {
  if (!name) return;
  // The recording layers name their calls with the same few literals again and again.
  struct Recent {
    const char* name = nullptr;
    std::uint16_t code = 0;
  };
  thread_local Recent recent[64];
  // Literals share a slot when their addresses match here: 0x1008 gives 513, slot 1.
  Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) % 64];
  // The text is compared too, since a buffer at the same address may hold another name by now.
  if (slot.name == name && NameOf(slot.code) == name) {
    m_code = slot.code;
    return;
  }
  m_code = NumberOf(name);
  slot = Recent{name, m_code};
}
