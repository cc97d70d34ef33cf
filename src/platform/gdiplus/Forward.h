#pragma once
// The GDI+ classes, for headers that only point at them or pass them by reference.

class IStream;

namespace Gdiplus {

class Bitmap;
class BitmapData;
class Brush;
class Color;
class Font;
class Graphics;
class GraphicsPath;
class Image;
class ImageAttributes;
class LinearGradientBrush;
class PathGradientBrush;
class Pen;
class Region;
class SolidBrush;
class StringFormat;

}  // namespace Gdiplus
