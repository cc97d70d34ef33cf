#pragma once
#include "platform/base/WinTypes.h"
struct EndMarkEntry { SHORT widthCode, kind, fill, length, halfWidth, tip, setback, reserved; };
const EndMarkEntry& LookupEndMark(int style, int widthCode);
