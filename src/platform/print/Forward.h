#pragma once
// The printing layer's structures, for headers that only point at them or pass them on.

struct DEVMODEA;
struct DEVNAMES;
struct DOCINFOA;
struct PlatformPrinter;
struct PlatformPageGeometry;
struct PlatformPrintJob;
