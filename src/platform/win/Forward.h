#pragma once
// The window system's structures, for headers that only point at them.

struct ACCEL;
struct COPYDATASTRUCT;
struct CREATESTRUCT;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct MINMAXINFO;
struct MSG;
struct NCCALCSIZE_PARAMS;
struct NMHDR;
struct PAINTSTRUCT;
struct SCROLLINFO;
struct TRACKMOUSEEVENT;
struct WINDOWPLACEMENT;
struct WINDOWPOS;
struct WNDCLASS;
