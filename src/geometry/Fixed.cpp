#include "geometry/Fixed.h"

#include <type_traits>

// Shapes and edges store these types as raw bytes; keep them plain.
static_assert(std::is_trivially_copyable_v<Fixed> && std::is_standard_layout_v<Fixed>);
static_assert(std::is_trivially_copyable_v<LongPoint> && std::is_standard_layout_v<LongPoint>);
static_assert(std::is_trivially_copyable_v<LongRect> && std::is_standard_layout_v<LongRect>);
static_assert(offsetof(LongPoint, x) == 0 && offsetof(LongPoint, y) == 4);
static_assert(offsetof(LongRect, left) == 0 && offsetof(LongRect, bottom) == 12);
