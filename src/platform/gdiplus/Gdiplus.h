#pragma once
// The GDI+ subset the program draws, measures, decodes and encodes with (namespace Gdiplus).

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/gdiplus/ImageCodec.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Region.h"
#include "platform/gdiplus/Startup.h"
#include "platform/gdiplus/Stream.h"
#include "platform/gdiplus/StringFormat.h"
