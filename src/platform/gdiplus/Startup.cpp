#include "platform/gdiplus/Startup.h"

#include <set>

namespace Gdiplus {

namespace {
ULONG_PTR g_nextToken = 1;
std::set<ULONG_PTR>& Tokens() {
  static std::set<ULONG_PTR> tokens;
  return tokens;
}
}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // Without a background thread the caller must take the hooks; there are none to take.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) *output = GdiplusStartupOutput{};
  *token = g_nextToken++;
  Tokens().insert(*token);
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) { Tokens().erase(token); }

}  // namespace Gdiplus
