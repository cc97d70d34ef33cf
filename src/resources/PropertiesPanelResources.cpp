// The ribbon's Properties panel and the opacity pop-up: their dialog templates in English and
// Japanese, and the pictures of the panel's panes. The pictures stand on light grey, which
// loads as the 3-D face colour and which the panel then paints over with its own background.

#include <iterator>
#include <string_view>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/WindowStyles.h"
#include "resources/PixelCanvas.h"
#include "resources/ProgramResources.h"
#include "resources/PropertiesPanelIds.h"

namespace {

// Grey is the ground of the pictures. The masks stand on white instead and use ink for the area
// they mark.
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShade = RGB(128, 128, 128);

// ---- pictures ---------------------------------------------------------------------------

// The rounded white button with its black-framed well at (5, 5)-(27, 17) and a chevron.
PixelCanvas Button(bool checkerboard) {
  // The corners given to Fill belong to the filled area: the white body runs from (2, 1) to (49,
  // 20), and the later fills one pixel wide add columns 1 and 50 in rows 3 to 18.
  PixelCanvas c(52, 22, kGrey);
  c.Fill(2, 1, 49, 20, kWhite);
  c.Line(3, 0, 48, 0, kShade), c.Line(3, 21, 48, 21, kShade);
  c.Line(0, 3, 0, 18, kShade), c.Line(51, 3, 51, 18, kShade);
  // Three shaded pixels round off a corner. The outermost pixel, such as (0, 0), is left in the
  // ground colour.
  c.Set(1, 1, kShade), c.Set(2, 0, kShade), c.Set(1, 2, kShade);
  c.Set(50, 1, kShade), c.Set(49, 0, kShade), c.Set(50, 2, kShade);
  c.Set(1, 20, kShade), c.Set(2, 21, kShade), c.Set(1, 19, kShade);
  c.Set(50, 20, kShade), c.Set(49, 21, kShade), c.Set(50, 19, kShade);
  c.Fill(1, 3, 1, 18, kWhite), c.Fill(50, 3, 50, 18, kWhite);
  // The well (5, 5)-(27, 17) inside its black frame.
  c.Frame(4, 4, 27, 17, kInk);
  // Integer division groups the pixels into cells of 3 x 3, and cells with an odd sum are shaded.
  // At (8, 5) the sum is 1 + 0, so that cell is shaded, while (5, 5) and (8, 8) stay white. The
  // well is 22 pixels wide, so the eighth column of cells is a single pixel wide.
  if (checkerboard)
    for (int y = 5; y < 17; ++y)
      for (int x = 5; x < 27; ++x)
        if (((x - 5) / 3 + (y - 5) / 3) % 2) c.Set(x, y, kShade);
  // The chevron.
  for (int i = 0; i < 4; ++i) {
    // Both arms are two pixels thick and move one pixel inwards per row. They start at columns 36
    // and 43 in row 9 and meet at columns 39 and 40 in row 12.
    c.Set(36 + i, 9 + i, kInk), c.Set(37 + i, 9 + i, kInk);
    c.Set(43 - i, 9 + i, kInk), c.Set(42 - i, 9 + i, kInk);
  }
  return c;
}

// Black where the swatch shows: inside the well.
std::vector<BYTE> WellMask() {
  // The filled corners (5, 5) and (26, 16) are the first and last pixels that the checkerboard
  // loops in Button reach, so the frame stays outside the marked area. If the well moves there, it
  // has to move here too.
  PixelCanvas c(52, 22, kWhite);
  c.Fill(5, 5, 26, 16, kInk);
  return c.DibMonochrome(kInk);
}

PixelCanvas Bucket() {
  PixelCanvas c(16, 16, kGrey);
  c.Line(2, 7, 8, 1, kInk), c.Line(8, 1, 14, 7, kInk), c.Line(14, 7, 8, 13, kInk), c.Line(8, 13, 2, 7, kInk);
  c.Fill(6, 7, 10, 10, kShade);
  // These two blue strokes are the part that BucketMask marks, with the same end points. Keep the
  // coordinates in both functions equal, or the marked area no longer lies on the strokes.
  c.Line(13, 8, 14, 13, RGB(0, 0, 160));
  c.Line(14, 8, 15, 13, RGB(0, 0, 160));
  return c;
}
std::vector<BYTE> BucketMask() {
  PixelCanvas c(16, 16, kWhite);
  c.Line(13, 8, 14, 13, kInk), c.Line(14, 8, 15, 13, kInk);
  return c.DibMonochrome(kInk);
}

PixelCanvas DoubleLine() {
  PixelCanvas c(18, 18, kGrey);
  c.Line(1, 12, 12, 1, kInk), c.Line(5, 16, 16, 5, kInk);
  // Six short strokes fill the band between the two lines, from (3, 13)-(6, 14) for k = 0 to (8,
  // 8)-(11, 9) for k = 5. DoubleLineMask repeats this loop so that its marked area matches them.
  for (int k = 0; k < 6; ++k) c.Line(3 + k, 13 - k, 6 + k, 14 - k, kShade);
  return c;
}
std::vector<BYTE> DoubleLineMask() {
  PixelCanvas c(18, 18, kWhite);
  for (int k = 0; k < 6; ++k) c.Line(3 + k, 13 - k, 6 + k, 14 - k, kInk);
  return c.DibMonochrome(kInk);
}

PixelCanvas PenNib() {
  PixelCanvas c(16, 22, kGrey);
  c.Line(8, 1, 3, 10, kInk), c.Line(8, 1, 13, 10, kInk);
  c.Line(3, 10, 6, 16, kInk), c.Line(13, 10, 10, 16, kInk), c.Line(6, 16, 10, 16, kInk);
  c.Line(8, 1, 8, 9, kInk);
  c.Fill(2, 18, 13, 20, kShade);
  return c;
}
std::vector<BYTE> PenNibMask(bool line) {
  // One picture has two masks: with line set, the marked area is the grey bar that PenNib draws
  // under the nib; otherwise it is a block within the lower part of the nib.
  PixelCanvas c(16, 22, kWhite);
  if (line) c.Fill(2, 18, 13, 20, kInk);
  else c.Fill(5, 11, 11, 15, kInk);
  return c.DibMonochrome(kInk);
}

// ---- templates --------------------------------------------------------------------------

#define VELLARA_V(style) (WS_VISIBLE | (style))

// Positions are in dialog units. The slider ends at y = 23 and its three labels start at y = 24,
// below its left end, middle and right end.
const DIALOG_RESOURCE_ITEM kOpacityItems[] = {
    {"Static", "0", -1, VELLARA_V(SS_LEFT), 0, 7, 24, 8, 8},
    {"Static", "50", -1, VELLARA_V(SS_LEFT), 0, 57, 24, 9, 8},
    {"Static", "100", -1, VELLARA_V(SS_LEFT), 0, 108, 24, 13, 8},
    {TRACKBAR_CLASS, "", static_cast<int>(IDC_OPACITY_SLIDER), VELLARA_V(TBS_AUTOTICKS | TBS_HORZ | WS_TABSTOP), 0, 0,
     1, 124, 22},
};

// A text such as "#248" names a bitmap by its number, here IDB_PANE_FILL, so these strings have to
// follow any change of the ids in the header. Items whose style is not wrapped in VELLARA_V start
// hidden: the Length row, the fields 41186 to 41188 with their labels, and the resizer. SS_NOTIFY
// is set on the swatches, opacity buttons and samples because a static control reports no clicks
// without it.
const DIALOG_RESOURCE_ITEM kPanelItems[] = {
    {"Static", "#248", static_cast<int>(IDC_FILL_ICON), VELLARA_V(SS_BITMAP), 0, 14, 10, 11, 10},
    {"Static", "#5100", static_cast<int>(IDC_FILL_SWATCH), VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 38, 8, 35, 14},
    {"Static", "#5103", static_cast<int>(IDC_FILL_OPACITY), VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 77, 8, 35, 14},
    {"Static", "#315", static_cast<int>(IDC_PARALLEL_FILL_ICON), VELLARA_V(SS_BITMAP), 0, 14, 28, 12, 11},
    {"Static", "#5100", static_cast<int>(IDC_PARALLEL_FILL_SWATCH), VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 38, 27, 35, 14},
    {"Static", "#5103", static_cast<int>(IDC_PARALLEL_FILL_OPACITY), VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 77, 27, 35, 14},
    {"Static", "#247", static_cast<int>(IDC_PEN_ICON), VELLARA_V(SS_BITMAP), 0, 14, 46, 11, 14},
    {"Static", "#5100", static_cast<int>(IDC_PEN_SWATCH), VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 38, 46, 35, 14},
    {"Static", "#5103", static_cast<int>(IDC_PEN_OPACITY), VELLARA_V(SS_BITMAP | SS_NOTIFY), 0, 77, 46, 35, 14},
    {"Static", "LW", static_cast<int>(IDC_LINE_WIDTH_SAMPLE), VELLARA_V(SS_LEFT | SS_NOTIFY), 0, 121, 10, 37, 11},
    {"Static", "LS", static_cast<int>(IDC_DASH_STYLE_SAMPLE), VELLARA_V(SS_LEFT | SS_NOTIFY), 0, 121, 29, 37, 11},
    {"Static", "Endmarks", static_cast<int>(IDC_END_MARKS_SAMPLE), VELLARA_V(SS_LEFT | SS_NOTIFY), 0, 121, 48, 37, 11},
    {"Static", "", -1, VELLARA_V(SS_ETCHEDVERT), 0, 167, 6, 1, 55},
    {"Button", "Absolute", 41174, VELLARA_V(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP), 0, 178, 16, 52, 14},
    {"Button", "Relative", 41175, VELLARA_V(BS_AUTORADIOBUTTON), 0, 178, 36, 54, 14},
    {"Static", "", -1, VELLARA_V(SS_ETCHEDVERT), 0, 235, 6, 1, 55},
    {"Static", "Width", 41177, VELLARA_V(SS_RIGHT), 0, 238, 9, 42, 11},
    {"Edit", "", 41183, VELLARA_V(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP), 0, 287, 7, 60, 15},
    {"Static", "Height", 41178, VELLARA_V(SS_RIGHT), 0, 239, 28, 41, 11},
    {"Edit", "", 41184, VELLARA_V(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP), 0, 287, 26, 60, 15},
    {"Static", "Length", 41179, SS_RIGHT, 0, 240, 47, 40, 11},
    {"Edit", "", 41185, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 287, 45, 60, 15},
    {"Static", "4", 41180, SS_RIGHT, 0, 358, 9, 24, 11},
    {"Static", "5", 41181, SS_RIGHT, 0, 358, 28, 24, 11},
    {"Static", "6", 41182, SS_RIGHT, 0, 358, 47, 24, 11},
    {"Edit", "", 41186, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 389, 7, 60, 15},
    {"Edit", "", 41187, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 389, 26, 60, 15},
    {"Edit", "", 41188, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 389, 45, 60, 15},
    {"Static", "X", 1164, VELLARA_V(SS_RIGHT), 0, 459, 9, 24, 11},
    {"Edit", "", 41189, VELLARA_V(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP), 0, 491, 7, 60, 15},
    {"Static", "Y", 1165, VELLARA_V(SS_RIGHT), 0, 459, 27, 24, 11},
    {"Edit", "", 41190, VELLARA_V(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP), 0, 491, 26, 60, 15},
    {"Button", "Select Pt.", 41191, VELLARA_V(BS_PUSHBUTTON | WS_TABSTOP), 0, 574, 9, 60, 18},
    {"Button", "Apply", 41192, VELLARA_V(BS_DEFPUSHBUTTON | WS_TABSTOP), 0, 574, 33, 60, 18},
    {"Static", "IMPORTANT!RESIZER", static_cast<int>(IDC_PANEL_RESIZER), SS_LEFT, 0, 557, 6, 77, 55},
};

#undef VELLARA_V

struct Translation {
  const char* english;
  // A hexadecimal escape runs on over following hexadecimal digits. A plain trail byte such as the
  // s in "\x95s" ends it, but one from 0-9, A-F or a-f has to be written as an escape itself.
  const char* japanese;
};

// In bytes of code page 932.
const Translation kJapanese[] = {
    {"Opacity", "\x95s\x93\xA7\x96\xBE\x93x"},
    {"Absolute", "\x90\xE2\x91\xCE"},
    {"Relative", "\x91\x8A\x91\xCE"},
    {"Width", "\x95\x9D"},
    {"Height", "\x8D\x82\x82\xB3"},
    {"Length", "\x92\xB7\x82\xB3"},
    {"Select Pt.", "\x93_\x82\xF0\x91I\x91\xF0"},
    {"Apply", "\x93K\x97p"},
};

// Looks the text up by its characters, with an exact match, and hands back the pointer it was
// given when there is no entry. That fallback matters for "#5100" and the like, which must reach
// the Japanese template unchanged to find their pictures.
const char* Japanese(const char* english) {
  if (!english) return english;
  for (const Translation& t : kJapanese)
    if (std::string_view(t.english) == english) return t.japanese;
  return english;
}

// Registers one layout in two languages. N is deduced from the array, so the item count cannot
// drift from the table.
template <std::size_t N>
void RegisterBoth(UINT id, DWORD style, DWORD exStyle, short cx, short cy, const char* caption,
                  const DIALOG_RESOURCE_ITEM (&items)[N]) {
  const DIALOG_RESOURCE english{style, exStyle, 0, 0, cx, cy, caption, "MS Sans Serif", 8, items, static_cast<int>(N)};
  AfxRegisterDialog(LANG_ENGLISH_US, id, english);
  // The table is shared and constant, so the texts are replaced in a copy; ids, styles and
  // positions stay identical in both languages.
  std::vector<DIALOG_RESOURCE_ITEM> translated(items, items + N);
  for (DIALOG_RESOURCE_ITEM& item : translated) item.text = Japanese(item.text);
  DIALOG_RESOURCE japanese = english;
  japanese.caption = Japanese(caption);
  japanese.items = translated.data();
  AfxRegisterDialog(LANG_JAPANESE_JP, id, japanese);  // copies the texts
}

}  // namespace

void RegisterPropertiesPanelResources() {
  AfxRegisterBitmap(IDB_PANE_SWATCH_BUTTON, [] { return Button(false).Dib24(); });
  AfxRegisterBitmap(IDB_PANE_OPACITY_BUTTON, [] { return Button(true).Dib24(); });
  // Both buttons have the same well, so their masks are drawn by the same function.
  AfxRegisterBitmap(IDB_PANE_SWATCH_MASK, [] { return WellMask(); });
  AfxRegisterBitmap(IDB_PANE_OPACITY_MASK, [] { return WellMask(); });
  AfxRegisterBitmap(IDB_PANE_FILL, [] { return Bucket().Dib24(); });
  AfxRegisterBitmap(IDB_PANE_FILL_MASK, [] { return BucketMask(); });
  AfxRegisterBitmap(IDB_PANE_PARALLEL_FILL, [] { return DoubleLine().Dib24(); });
  AfxRegisterBitmap(IDB_PANE_PARALLEL_FILL_MASK, [] { return DoubleLineMask(); });
  AfxRegisterBitmap(IDB_PANE_PEN, [] { return PenNib().Dib24(); });
  AfxRegisterBitmap(IDB_PANE_PEN_MASK, [] { return PenNibMask(true); });
  AfxRegisterBitmap(IDB_PANE_PEN_MASK2, [] { return PenNibMask(false); });

  // A floating window of its own: it stays above other windows, and WS_EX_NOACTIVATE keeps a click
  // on it from taking the activation away from the window in use.
  RegisterBoth(IDD_OPACITY_POPUP, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
               WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_TOPMOST | WS_EX_NOACTIVATE, 125, 34, "Opacity", kOpacityItems);
  // DS_CONTROL with WS_CHILD makes this template usable as a part of another window, hence no
  // caption.
  RegisterBoth(IDD_PROPERTIES_PANEL, DS_SETFONT | DS_CONTROL | WS_CHILD, 0, 647, 68, "", kPanelItems);
}
