#pragma once
// The text library's structures, for headers that only point at them.

struct CHARSETINFO;
struct FONTSIGNATURE;
