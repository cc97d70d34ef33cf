#pragma once
// Application options that the drawing code reads on every call. The application loads them
// from its profile at start-up; tests set them directly.

// The profile section and entry of HideLineStyles (an int, default 0).
inline constexpr char kApplicationDefaultsSection[] = "ApplicationDefaults";
inline constexpr char kHideLineStylesEntry[] = "HideLineStyles";

// While on, dashed pens are drawn solid, except where a caller forces the dashes (the samples
// of the dash styles).
bool GetHideLineStyles();
void SetHideLineStyles(bool hide);
