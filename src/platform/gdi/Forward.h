#pragma once
// The drawing layer's classes and its most passed structures, for headers that only point at
// them or pass them by reference.

class CDC;
class CMetaFileDC;
class CGdiObject;
class CBitmap;
class CBrush;
class CFont;
class CPalette;
class CPen;
class CRgn;

class DcRecord;
struct DcRecordEntry;
struct DcDeviceCaps;

struct BITMAP;
struct DEVMODEA;
struct DOCINFOA;
struct BITMAPINFO;
struct BITMAPINFOHEADER;
struct LOGBRUSH;
struct LOGFONTA;
struct LOGPEN;
struct TEXTMETRICA;
