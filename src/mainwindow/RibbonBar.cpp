/*
 * Draws and runs a tabbed ribbon inside a control bar. The constructor fills tabs, groups and
 * items from a fixed table; the properties tab has no items and shows a child panel instead. A
 * resize or tab change marks the layout dirty, and the next paint measures the tabs, places the
 * items and sets the scroll limits. Painting and hit testing then share those rectangles. A
 * release on the pressed item posts its command or asks the frame for a menu, and command updates
 * reach the current tab's items through CRibbonCmdUI.
 */
#include "mainwindow/RibbonBar.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "mainwindow/BufferedPaint.h"
#include "mainwindow/ImageResource.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/Conversion.h"
#include "platform/win/Controls.h"
#include "platform/win/Cursor.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

IMPLEMENT_DYNAMIC(CRibbonBar, CControlBar)

BEGIN_MESSAGE_MAP(CRibbonBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_WM_TIMER()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_COMMAND_RANGE(CRibbonBar::kTabScrollLeft, CRibbonBar::kGroupScrollRight, OnScrollCommand)
END_MESSAGE_MAP()

namespace {

// The fixed table: every item of every group of the first eight tabs, in order.
struct TableItem {
  // BuildTable walks the table once and never goes back, so tab numbers must not decrease; an
  // entry out of order would stop the walk and leave the later tabs short.
  int tab;
  // Compared only for equality within a tab: a change of value starts a new group.
  int group;
  UINT caption;  // the group's caption, 0 for none
  UINT label;    // 0 for none
  // Posted as WM_COMMAND for a plain item, or handed to ShowRibbonMenu for a drop-down.
  int command;
  UINT image;
  // Lets the label width search in LayoutItem stop as soon as a wider box saves a line.
  bool compact;
  bool dropDown;
};

// A command may stand on two tabs, as 40521 does on tabs 6 and 7; each entry becomes an item with
// its own enabled and checked state.
constexpr TableItem kTable[] = {
// The ribbon's items, tab by tab and group by group: tab, group, caption, label, command,
// image, compact, drop-down.
    {0, 0, 0, 3005, 40100, 3011, true, false},  // 1 New Document
    {0, 0, 0, 3020, 57601, 3021, true, false},  // 2 Open
    {0, 0, 0, 3027, 57616, 3028, true, true},  // 3 Open Recent
    {0, 1, 0, 3030, 57603, 3031, true, false},  // 4 Save
    {0, 1, 0, 3040, 57604, 3041, true, false},  // 5 Save As
    {0, 1, 0, 3050, 40104, 3051, true, false},  // 6 Revert
    {0, 2, 0, 3060, 41212, 3061, true, false},  // 7 Import Image
    {0, 2, 0, 3080, 40109, 3081, true, false},  // 8 Export File
    {0, 3, 0, 3100, 57605, 3101, true, false},  // 9 Page Setup
    {0, 3, 0, 3110, 57607, 3111, true, false},  // 10 Print
    {0, 4, 0, 3124, 57665, 3125, true, false},  // 11 Quit
    {1, 0, 0, 0, 57635, 3221, true, false},  // 12 (image)
    {1, 0, 0, 0, 57634, 3231, true, false},  // 13 (image)
    {1, 0, 0, 0, 57637, 3241, true, false},  // 14 (image)
    {1, 0, 0, 3245, 57632, 3246, true, false},  // 15 Clear
    {1, 1, 0, 3250, 40202, 3251, true, false},  // 16 Copy Attributes
    {1, 1, 0, 3260, 40203, 3261, true, false},  // 17 Apply Attributes
    {1, 1, 0, 3270, 40205, 3271, true, false},  // 18 Attribute Options
    {1, 2, 0, 3280, 40206, 3281, false, false},  // 19 Duplicate
    {1, 3, 0, 3290, 57642, 3291, true, false},  // 20 Select All
    {1, 3, 0, 3300, 40209, 3301, true, false},  // 21 Select None
    {1, 4, 0, 3320, 40211, 3321, false, false},  // 22 Move
    {1, 4, 0, 3330, 40218, 3331, false, false},  // 23 Expand
    {1, 4, 0, 3340, 40219, 3341, false, false},  // 24 Contract
    {1, 4, 0, 3350, 40212, 3351, false, true},  // 25 Reshape
    {2, 0, 0, 3410, 40300, 3411, true, false},  // 26 Font Select
    {2, 1, 3419, 3420, 40301, 3421, false, false},  // 27 Left
    {2, 1, 3419, 3430, 40302, 3431, false, false},  // 28 Center
    {2, 1, 3419, 3440, 40303, 3441, false, false},  // 29 Right
    {2, 2, 3449, 3450, 40312, 3451, false, false},  // 30 Top
    {2, 2, 3449, 3460, 40313, 3461, false, false},  // 31 Middle
    {2, 2, 3449, 3470, 40314, 3471, false, false},  // 32 Bottom
    {2, 3, 3479, 3480, 40304, 3481, false, false},  // 33 Single
    {2, 3, 3479, 3490, 40305, 3491, false, false},  // 34 1.5
    {2, 3, 3479, 3500, 40306, 3501, false, false},  // 35 Double
    {2, 4, 3509, 3510, 40307, 3511, false, false},  // 36 Upper
    {2, 4, 3509, 3520, 40308, 3521, false, false},  // 37 Lower
    {2, 4, 3509, 3530, 40309, 3531, false, false},  // 38 Title
    {2, 5, 0, 3540, 40310, 3541, false, false},  // 39 Select All Text
    {2, 5, 0, 3550, 40311, 3551, false, false},  // 40 Hide Text
    {3, 0, 3609, 3610, 40400, 3611, false, false},  // 41 Inside
    {3, 0, 3609, 3620, 40401, 3621, false, false},  // 42 Center
    {3, 0, 3609, 3630, 40402, 3631, false, false},  // 43 Outside
    {3, 1, 0, 3690, 41219, 3691, false, false},  // 44 New Color
    {3, 1, 0, 3700, 41215, 3701, false, false},  // 45 New Gradient
    {3, 1, 0, 3710, 41220, 3711, false, false},  // 46 New Pattern
    {3, 2, 0, 3720, 47000, 3721, false, true},  // 47 Edit Colors
    {3, 2, 0, 3730, 42000, 3731, false, true},  // 48 Edit Patt/Grad
    {3, 2, 0, 3740, 43000, 3741, false, true},  // 49 Duplicate Patt/Grad
    {3, 3, 0, 3760, 40408, 3761, false, false},  // 50 Cross Cursor
    {3, 3, 0, 3770, 40409, 3771, false, false},  // 51 Tools Options
    {4, 0, 0, 3810, 40600, 3811, true, false},  // 52 Bring to Front
    {4, 0, 0, 3820, 40601, 3821, true, false},  // 53 Send to Back
    {4, 0, 0, 3830, 40602, 3831, true, false},  // 54 Move Forward
    {4, 0, 0, 3840, 40603, 3841, true, false},  // 55 Move Back
    {4, 1, 0, 3850, 40604, 3851, false, false},  // 56 Group
    {4, 1, 0, 3860, 40605, 3861, false, false},  // 57 Ungroup
    {4, 2, 0, 3870, 40606, 3871, true, false},  // 58 Rotate
    {4, 2, 0, 3880, 40607, 3881, true, false},  // 59 Rotate to Zero
    {4, 2, 0, 3890, 40608, 3891, true, false},  // 60 Rotate Options
    {4, 3, 0, 3900, 40609, 3901, true, false},  // 61 Flip Horizontal
    {4, 3, 0, 3910, 40610, 3911, true, false},  // 62 Flip Vertical
    {4, 4, 3559, 0, 41203, 3921, true, false},  // 63 (image)
    {4, 4, 3559, 0, 41200, 3951, true, false},  // 64 (image)
    {4, 4, 3559, 0, 41202, 3931, true, false},  // 65 (image)
    {4, 4, 3559, 0, 41201, 3961, true, false},  // 66 (image)
    {4, 4, 3559, 0, 41204, 3971, true, false},  // 67 (image)
    {4, 4, 3559, 0, 41205, 3941, true, false},  // 68 (image)
    {4, 4, 3559, 0, 41206, 3981, true, false},  // 69 (image)
    {4, 4, 3559, 0, 41207, 4001, true, false},  // 70 (image)
    {4, 4, 3559, 0, 41208, 3991, true, false},  // 71 (image)
    {4, 4, 3559, 0, 41209, 4011, true, false},  // 72 (image)
    {4, 5, 0, 4040, 40613, 4041, true, false},  // 73 Distribute on Line
    {4, 6, 0, 4050, 40614, 4051, false, false},  // 74 Lock
    {4, 6, 0, 4060, 40615, 4061, false, false},  // 75 Unlock
    {5, 0, 0, 4210, 40801, 4211, false, false},  // 76 Set Scale & Units
    {5, 0, 0, 4220, 33750, 4221, false, true},  // 77 Set Grid
    {5, 0, 0, 4230, 40900, 4231, false, true},  // 78 Set Angle Snap
    {5, 1, 0, 4240, 40802, 4241, false, false},  // 79 Hide/Show Rulers
    {5, 1, 0, 4250, 40803, 4251, false, false},  // 80 Scale Rulers
    {5, 1, 0, 4260, 40804, 4261, false, false},  // 81 Standard Rulers
    {5, 2, 0, 4270, 40805, 4271, false, false},  // 82 Snap to Object
    {5, 3, 0, 4280, 40806, 4281, false, false},  // 83 Hide/Show Grid Lines
    {5, 3, 0, 4290, 40807, 4291, false, false},  // 84 Hide/Show Page Breaks
    {5, 4, 0, 4300, 40808, 4301, false, false},  // 85 Drawing Size
    {6, 0, 0, 4410, 40500, 4411, false, true},  // 86 Zoom
    {6, 0, 0, 4420, 40504, 4421, true, false},  // 87 Restore Prev. Zoom
    {6, 0, 0, 4430, 40505, 4431, true, false},  // 88 Home View
    {6, 1, 0, 4440, 40506, 4441, true, false},  // 89 Hide/Show Cursor Pos.
    {6, 2, 0, 4450, 40550, 4451, true, false},  // 90 Hide/Show Area
    {6, 3, 4459, 4460, 40521, 4461, false, false},  // 91 Tool
    {6, 3, 4459, 4470, 40524, 4471, false, false},  // 92 Dimensions
    {6, 3, 4459, 4490, 40525, 4491, false, false},  // 93 Show Size
    {6, 3, 4459, 4500, 65003, 4501, false, false},  // 94 Library
    {7, 0, 0, 4610, 40520, 4611, true, false},  // 95 Hide/Show All Palettes
    {7, 1, 4459, 4460, 40521, 4461, false, false},  // 96 Tool
    {7, 1, 4459, 4470, 40524, 4471, false, false},  // 97 Dimensions
    {7, 1, 4459, 4490, 40525, 4491, false, false},  // 98 Show Size
    {7, 1, 4459, 4500, 65003, 4501, false, false},  // 99 Library
    {7, 2, 0, 4620, 57650, 4621, false, false},  // 100 Cascade
    {7, 2, 0, 4630, 57651, 4631, true, false},  // 101 Tile
    {7, 2, 0, 4640, 57649, 4641, true, false},  // 102 Arrange Icons
};

// Indexed by tab number: the loop in BuildTable reads the first eight, and kPropertiesTab picks
// the name of the tab without table entries.
constexpr UINT kTabNames[9] = {3000, 3201, 3401, 3601, 3801, 4201, 4401, 4601, 4801};

constexpr UINT IDI_RIBBON_HELP = 378;
constexpr UINT IDI_RIBBON_COLLAPSE = 379;
constexpr UINT IDI_RIBBON_EXPAND = 380;
constexpr int kIconSize = 24;

// Both the largest image that is stacked in rows and the side of the scaled-down copies made for
// reduced groups.
constexpr int kSmallImage = 20;
// Equal to the bottom edge of the collapse button's rectangle, which is the height the bar takes
// when that button closes it.
constexpr int kCollapsedHeight = 28;
// The height given to a collapsed ribbon when it comes back from the one-pixel state of a too
// narrow window.
constexpr int kRestoredCollapsedHeight = 32;
// Below this width, tabs that do not fit are given up instead of scrolled.
constexpr int kNarrowWidth = 300;
constexpr int kScrollButtonWidth = 10;
constexpr int kScrollStep = 3;
constexpr UINT kHoverInterval = 100;
// The label is tried at seven widths, from the item's bare width to 6 * 5 = 30 pixels more.
constexpr int kLabelTries = 7;
constexpr int kLabelWidthStep = 5;
// Bounds the second search, which can add at most 40 * 5 = 200 pixels.
constexpr int kLabelWiderTries = 40;
constexpr Gdiplus::REAL kUnboundedHeight = 10000.0f;
constexpr int kCaptionBand = 32;
// The cell height is cut to whole pixels, which can take a fraction of a pixel off the two
// label lines it was made for; text that keeps whole lines only would then drop the second one.
constexpr Gdiplus::REAL kLabelSlack = 1.0f;
constexpr UINT kDefaultToolBarId = 0xE800;
constexpr DWORD kBarStyleMask = 0x40FFFF;
constexpr DWORD kWindowStyleMask = 0xFFBF004E;
constexpr DWORD kControlWindowBits = 0x4E;
// Drawn appends this for both measuring and painting, so the item's width already allows for the
// mark.
const char16_t kDropDownSuffix[] = u" \u25BE";

constexpr Gdiplus::ARGB kTabStripColor = 0xFF000000;
constexpr Gdiplus::ARGB kGroupAreaColor = 0xFFFAFAFA;
constexpr Gdiplus::ARGB kCheckedColor = 0xFFBEBEBE;
constexpr Gdiplus::ARGB kCheckedHoverEdge = 0xFF787878;
// Alpha is the first byte, so the pressed and hover fills tint what lies below them: 0x3C is 60 of
// 255 and 0x0F is 15.
constexpr Gdiplus::ARGB kPressedFill = 0x3C2878E6;
constexpr Gdiplus::ARGB kPressedEdge = 0xB42878E6;
constexpr Gdiplus::ARGB kHoverFill = 0x0F2878E6;
constexpr Gdiplus::ARGB kHoverEdge = 0x502878E6;
constexpr Gdiplus::ARGB kCaptionColor = 0xFF808080;
constexpr Gdiplus::ARGB kSeparatorColor = 0x50808080;

// A string that fails to load gives an empty text, and one longer than the buffer is cut to 511
// characters.
std::u16string LoadWide(UINT id) {
  WCHAR buffer[512];
  const int n = ::LoadStringW(AfxGetResourceHandle(), id, buffer, 512);
  return std::u16string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

Gdiplus::RectF ToRectF(const CRect& r) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                        static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
}

Gdiplus::Rect ToRect(const CRect& r) { return Gdiplus::Rect(r.left, r.top, r.Width(), r.Height()); }

// GDI+ in the bar's font: the measuring of the texts as they are drawn.
class GdiplusMeasurer : public IRibbonTextMeasurer {
 public:
  // Keeps references to the font and the format, so both must outlive the measurer.
  GdiplusMeasurer(const Gdiplus::Font& font, const Gdiplus::StringFormat& label)
      : m_font(font), m_label(label), m_surface(1, 1), m_graphics(&m_surface) {}
  Gdiplus::RectF Measure(const std::u16string& text, const Gdiplus::RectF& layout, bool label) override {
    Gdiplus::RectF box;
    const auto length = static_cast<INT>(text.size());
    // An empty layout means unbounded: the text is measured from a point and so is not wrapped.
    // Tab names are measured this way.
    if (!label && layout.Width <= 0 && layout.Height <= 0)
      m_graphics.MeasureString(text.c_str(), length, &m_font, Gdiplus::PointF(layout.X, layout.Y), &box);
    else
      m_graphics.MeasureString(text.c_str(), length, &m_font, layout, label ? &m_label : nullptr, &box);
    return box;
  }

 private:
  const Gdiplus::Font& m_font;
  const Gdiplus::StringFormat& m_label;
  // Gives measuring a drawing surface without a window. It must be declared before m_graphics,
  // which is constructed on it.
  Gdiplus::Bitmap m_surface;
  Gdiplus::Graphics m_graphics;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The model

CRibbonBar::CItem::CItem(const CItem& other) { CopyFrom(other); }

CRibbonBar::CItem& CRibbonBar::CItem::operator=(const CItem& other) {
  // On self-assignment, freeing first would destroy the very images about to be cloned.
  if (this != &other) {
    FreeImages();
    CopyFrom(other);
  }
  return *this;
}

CRibbonBar::CItem::~CItem() { FreeImages(); }

// Does not free what the item held, so assignment calls FreeImages first. The images are cloned
// because each item deletes its own.
void CRibbonBar::CItem::CopyFrom(const CItem& other) {
  m_nCommand = other.m_nCommand;
  m_bEnabled = other.m_bEnabled;
  m_bChecked = other.m_bChecked;
  m_bCompact = other.m_bCompact;
  m_bDropDown = other.m_bDropDown;
  m_strText = other.m_strText;
  m_pImage = other.m_pImage ? static_cast<Gdiplus::Bitmap*>(other.m_pImage->Clone()) : nullptr;
  m_pSmallImage = other.m_pSmallImage ? static_cast<Gdiplus::Bitmap*>(other.m_pSmallImage->Clone()) : nullptr;
  // The current image is an alias, so it is mapped to the matching clone; copying the pointer
  // would leave it tied to the other item's lifetime.
  m_pCurImage = other.m_pCurImage == other.m_pImage         ? m_pImage
                : other.m_pCurImage == other.m_pSmallImage ? m_pSmallImage
                                                           : nullptr;
  // Layout is not copied: until LayoutItem places the copy, its empty rectangles match no point.
  m_rcItem = m_rcImage = m_rcText = CRect();
  m_nLayoutX = m_nLayoutY = m_nColumnWidth = m_nRow = -1;
}

// m_pCurImage aliases one of the two bitmaps, so it is reset but not deleted on its own.
void CRibbonBar::CItem::FreeImages() {
  delete m_pImage;
  delete m_pSmallImage;
  m_pImage = m_pSmallImage = m_pCurImage = nullptr;
}

// Fonts, formats and bitmaps are created here, so GDI+ must be running before a bar is constructed
// and until it is destroyed.
CRibbonBar::CRibbonBar() {
  m_font = std::make_unique<Gdiplus::Font>(u"Segoe UI", 13.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  LOGFONTA lf{};
  if (m_font->GetLogFontA(nullptr, &lf) == Gdiplus::Ok) m_hFont = ::CreateFontIndirect(&lf);
  m_fmtLabel = std::make_unique<Gdiplus::StringFormat>(0);
  m_fmtLabel->SetAlignment(Gdiplus::StringAlignmentCenter);
  m_fmtLabel->SetLineAlignment(Gdiplus::StringAlignmentNear);
  m_fmtLabel->SetTrimming(Gdiplus::StringTrimmingWord);
  // Tab names stay on one line, while the label format above may wrap, which LayoutItem uses to
  // fit labels on two lines.
  m_fmtTab = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormatFlagsNoWrap);
  m_fmtTab->SetAlignment(Gdiplus::StringAlignmentCenter);
  m_fmtTab->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  m_fmtTab->SetTrimming(Gdiplus::StringTrimmingWord);
  // Comes after the font and the label format are made, since the measurer is bound to those
  // objects.
  m_ownMeasurer = std::make_unique<GdiplusMeasurer>(*m_font, *m_fmtLabel);
  m_pMeasurer = m_ownMeasurer.get();
  HINSTANCE instance = AfxGetResourceHandle();
  auto icon = [&](UINT id) {
    // Loaded without LR_SHARED, so the icons belong to the bar and the destructor destroys them.
    return static_cast<HICON>(::LoadImage(instance, MAKEINTRESOURCE(id), IMAGE_ICON, kIconSize, kIconSize, 0));
  };
  m_hHelpIcon = icon(IDI_RIBBON_HELP);
  m_hCollapseIcon = icon(IDI_RIBBON_COLLAPSE);
  m_hExpandIcon = icon(IDI_RIBBON_EXPAND);
  BuildTable();
}

CRibbonBar::~CRibbonBar() {
  if (m_hFont) ::DeleteObject(m_hFont);
  for (HICON icon : {m_hHelpIcon, m_hCollapseIcon, m_hExpandIcon})
    if (icon) ::DestroyIcon(icon);
}

void CRibbonBar::BuildTable() {
  m_tabs.clear();
  m_tabs.reserve(9);
  const TableItem* entry = std::begin(kTable);
  for (int t = 0; t < 8; ++t) {
    CTab tab;
    while (entry != std::end(kTable) && entry->tab == t) {
      CGroup group;
      group.m_nRows = 3;
      if (entry->caption) group.m_strCaption = LoadWide(entry->caption);
      const int g = entry->group;
      size_t count = 0;
      // Counted ahead so that the vector is reserved once; growing it would copy the items and
      // clone their bitmaps again.
      for (const TableItem* e = entry; e != std::end(kTable) && e->tab == t && e->group == g; ++e) ++count;
      group.m_items.reserve(count);
      for (; entry != std::end(kTable) && entry->tab == t && entry->group == g; ++entry) {
        CItem item;
        // A missing image leaves a null pointer, which layout treats as zero width and height and
        // Paint skips.
        item.m_pImage = LoadImageResource(MAKEINTRESOURCE(entry->image), "IMAGE");
        item.m_pCurImage = item.m_pImage;
        if (entry->label) item.m_strText = LoadWide(entry->label);
        item.m_nCommand = entry->command;
        item.m_bCompact = entry->compact;
        item.m_bDropDown = entry->dropDown;
        // The vector gets a copy with its own clone of the image; the local item frees its own at
        // the end of the pass.
        group.m_items.push_back(item);
      }
      tab.m_groups.push_back(group);
    }
    tab.m_strName = LoadWide(kTabNames[t]);
    m_tabs.push_back(std::move(tab));
  }
  // This tab has a name and no groups, so layout, hit testing and command updates find no items in
  // it.
  CTab properties;
  properties.m_strName = LoadWide(kTabNames[kPropertiesTab]);
  m_tabs.push_back(std::move(properties));
}

std::u16string CRibbonBar::Drawn(const CItem& item) const {
  return item.m_bDropDown ? item.m_strText + kDropDownSuffix : item.m_strText;
}

Gdiplus::RectF CRibbonBar::Measure(const std::u16string& text, const Gdiplus::RectF& layout, bool label) {
  return m_pMeasurer ? m_pMeasurer->Measure(text, layout, label) : Gdiplus::RectF();
}

// ---------------------------------------------------------------------------------------
// The window

BOOL CRibbonBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, m_rcBorders, id); }

BOOL CRibbonBar::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CControlBar::PreCreateWindow(cs)) return FALSE;
  // Keeps the bar's own painting from drawing over the properties panel and the arrow buttons.
  cs.style |= WS_CLIPCHILDREN;
  return TRUE;
}

BOOL CRibbonBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, const CRect& borders, UINT id) {
  m_rcBorders = borders;
  SetBorders(borders.left, borders.top, borders.right, borders.bottom);
  DWORD barStyle = style & kBarStyleMask;
  if (id == kDefaultToolBarId) barStyle |= CBRS_HIDE_INPLACE;
  // The first paint then lays the bar out.
  m_bLayoutDirty = true;
  const DWORD windowStyle = controlStyle | (style & kWindowStyleMask) | kControlWindowBits | WS_CLIPCHILDREN;
  if (!CreateBar(parent, windowStyle, id, barStyle)) return FALSE;
  // When a child cannot be created the bar's window is destroyed too, so a failed call leaves no
  // half-built bar.
  if (!m_properties.Create(this)) {
    DestroyWindow();
    return FALSE;
  }
  // Starting places only: GetTabRect and PositionPanels set the real ones. Without WS_VISIBLE the
  // buttons stay hidden until there is something to scroll.
  const CRect places[4] = {CRect(0, 0, 16, 100), CRect(64, 0, 80, 100), CRect(0, 0, 16, 100), CRect(64, 0, 80, 100)};
  for (int i = 0; i < 4; ++i) {
    // Even buttons point left and odd ones right; 0 and 1 scroll the tabs, 2 and 3 the groups.
    m_scroll[i].m_nDirection = i % 2;
    // The identifiers run on from kTabScrollLeft in array order, so the four scroll constants must
    // stay consecutive and in that order for OnScrollCommand.
    if (!m_scroll[i].Create("", WS_CHILD | BS_OWNERDRAW, places[i], this, kTabScrollLeft + static_cast<UINT>(i))) {
      DestroyWindow();
      return FALSE;
    }
    m_scroll[i].EnableWindow(TRUE);
  }
  SetTimer(kHoverTimer, kHoverInterval, nullptr);
  return TRUE;
}

void CRibbonBar::OnDestroy() {
  KillTimer(kHoverTimer);
  CControlBar::OnDestroy();
}

CRect CRibbonBar::GetItemRect(int) const { return CRect(); }

// The height comes from m_nHeight alone, so a change to it shows only after the frame lays its
// bars out again; RecalcFrame asks for that.
CSize CRibbonBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  return CSize(CControlBar::CalcFixedLayout(stretch, horz).cx, m_nHeight);
}

CSize CRibbonBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CRibbonBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle) {
  // The exclusive or leaves the bits that differ, so the frame is recalculated only when a border
  // bit has changed.
  if ((oldStyle ^ newStyle) & CBRS_BORDER_ANY)
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// -1 tells the framework that no tool lies under the point.
INT_PTR CRibbonBar::OnToolHitTest(CPoint, void*) const { return -1; }

void CRibbonBar::RecalcFrame() {
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
}

// The whole bar depends on its width: shrinking must repaint too.
void CRibbonBar::OnSize(UINT, int, int) {
  m_bLayoutDirty = true;
  Invalidate();
}

// A quick second click is a click like the first.
void CRibbonBar::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CRibbonBar::OnKillFocus(CWnd*) { Invalidate(); }

// Claims the erase as done: OnPaint draws through a buffer, and clearing the window first would
// flicker.
BOOL CRibbonBar::OnEraseBkgnd(CDC*) { return TRUE; }

// ---------------------------------------------------------------------------------------
// Layout

CRect CRibbonBar::GetTabRect(int i) {
  // Besides returning a rectangle, a call for a tab refreshes m_nTabHeight and m_nTabPad and,
  // where the tabs overflow, the scroll limit. Callers use GetTabRect(0) for these effects; index
  // 0 alone also places the arrow buttons.
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int n = static_cast<int>(m_tabs.size());
  // Two indexes past the last tab stand for the collapse and help buttons, 24 pixels square and
  // fixed to the right edge: in a bar 800 wide they span 736 to 760 and 768 to 792.
  if (i == n) return CRect(w - 64, 4, w - 40, 28);
  if (i == n + 1) return CRect(w - 32, 4, w - 8, 28);

  std::vector<int> widths(static_cast<size_t>(n));
  int maxHeight = 0, sum = 0, padded = 0;
  for (int k = 0; k < n; ++k) {
    const Gdiplus::RectF box = Measure(m_tabs[static_cast<size_t>(k)].m_strName, Gdiplus::RectF(0, 0, 0, 0), false);
    widths[static_cast<size_t>(k)] = static_cast<int>(std::ceil(box.Width + 2));
    maxHeight = std::max(maxHeight, static_cast<int>(std::ceil(box.Height)));
    sum += widths[static_cast<size_t>(k)];
    padded += widths[static_cast<size_t>(k)] + m_rcTabPad.left + m_rcTabPad.right;
  }
  m_nTabHeight = maxHeight + m_rcTabPad.top + m_rcTabPad.bottom;
  const std::set<int> distinct(widths.begin(), widths.end());
  int third = 0;
  // Takes the third smallest distinct width, or the largest when there are fewer. Widths 40, 50,
  // 60, 90 and 120 give 60, so the total is capped at min(5 * 60, 360) = 300 and each name at 300
  // / 5 = 60.
  if (!distinct.empty()) third = *std::next(distinct.begin(), std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(distinct.size()) - 1, 2));
  const int capped = std::min(n * third, sum);
  int cap = n > 0 ? capped / n : 0;

  CArrowButton& left = m_scroll[0];
  CArrowButton& right = m_scroll[1];
  // Loops over the tabs call this method many times; limiting the button changes to index 0 avoids
  // moving windows on each call.
  const bool placeButtons = i == 0 && left.m_hWnd && right.m_hWnd;
  auto hideButtons = [&] {
    if (!placeButtons) return;
    left.ShowWindow(SW_HIDE);
    right.ShowWindow(SW_HIDE);
  };
  m_nTabPad = (m_rcTabPad.left + m_rcTabPad.right) / 2;
  const int avail = w - 84;
  // When the normal padding does not fit, the space left is shared between both sides of each tab:
  // 500 available, 440 of text and 10 tabs give 60 / 20 = 3.
  if (n > 0 && avail < padded) m_nTabPad = (avail - sum) / (2 * n);
  // First choice: full names with at least 2 pixels a side. A cap of 0 means that names are not
  // cut.
  if (m_nTabPad >= 2) {
    cap = 0;
    m_nTabScroll = 0;
    hideButtons();
  } else {
    // Second choice: long names are cut to the cap and the padding is worked out again from the
    // smaller total.
    m_nTabPad = n > 0 ? (avail - capped) / (2 * n) : 0;
    if (m_nTabPad >= 2) {
      m_nTabScroll = 0;
      hideButtons();
    } else {
      m_nTabScrollMax = capped + 74 - w;
      if (w < kNarrowWidth) {
        // Zero padding marks the bar as too narrow for tabs: LayoutItems shrinks it to one pixel,
        // and Paint stops after the strip.
        m_nTabPad = 0;
        m_nTabScroll = 0;
        hideButtons();
      } else {
        // Last choice: the tabs scroll, with one pixel of padding. An arrow shows only while there
        // is something left to scroll to on its side.
        m_nTabPad = 1;
        if (placeButtons) {
          if (m_nTabScroll > 0)
            left.SetWindowPos(nullptr, 0, 0, kScrollButtonWidth, m_nTabHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
          else
            left.ShowWindow(SW_HIDE);
          if (m_nTabScroll < m_nTabScrollMax)
            right.SetWindowPos(nullptr, w - kScrollButtonWidth, 0, kScrollButtonWidth, m_nTabHeight,
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
          else
            right.ShowWindow(SW_HIDE);
        }
      }
    }
  }

  // The first tab starts after a visible left arrow and is moved back by the scroll position, so
  // the result depends on the button state set by the last call for index 0.
  int x = (left.m_hWnd && left.IsWindowVisible() ? kScrollButtonWidth : 0) - m_nTabScroll;
  auto textWidth = [&](int k) { return cap >= 1 ? std::min(widths[static_cast<size_t>(k)], cap) : widths[static_cast<size_t>(k)]; };
  for (int k = 0; k < i && k < n; ++k) x += textWidth(k) + 2 * m_nTabPad;
  // Tested this late so that the height and padding are refreshed even for an index that has no
  // tab.
  if (i < 0 || i >= n) return CRect();
  return CRect(x, client.top, x + textWidth(i) + 2 * m_nTabPad, client.top + m_nTabHeight);
}

// The running position of one layout pass: the left edge of the current column, the offset down
// it, its widest item so far and the number of small items stacked in it.
struct CRibbonBar::LayoutCursor {
  int x = 0;
  int y = 0;
  int columnWidth = 0;
  int rows = 0;
};

// -1 marks an item as not placed, and the emptied rectangles keep hit testing from finding it at
// an old position.
void CRibbonBar::ResetLayout(CTab& tab) {
  for (CGroup& group : tab.m_groups)
    for (CItem& item : group.m_items) {
      item.m_nLayoutX = item.m_nLayoutY = item.m_nColumnWidth = item.m_nRow = -1;
      item.m_rcItem = item.m_rcImage = item.m_rcText = CRect();
    }
}

void CRibbonBar::LayoutItem(int g, CItem& item, bool lastOfGroup, LayoutCursor& c) {
  const CGroup& group = m_tabs[static_cast<size_t>(m_nCurTab)].m_groups[static_cast<size_t>(g)];
  // The small copy is made on the first layout and kept. An image that is already small is cloned
  // rather than shared, because FreeImages deletes both pointers.
  if (item.m_pImage && !item.m_pSmallImage) {
    const UINT iw = item.m_pImage->GetWidth(), ih = item.m_pImage->GetHeight();
    if (iw <= kSmallImage && ih <= kSmallImage) {
      item.m_pSmallImage = static_cast<Gdiplus::Bitmap*>(item.m_pImage->Clone());
    } else {
      item.m_pSmallImage = new Gdiplus::Bitmap(kSmallImage, kSmallImage, Gdiplus::PixelFormat32bppARGB);
      Gdiplus::Graphics scaled(item.m_pSmallImage);
      scaled.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      scaled.DrawImage(item.m_pImage, 0, 0, kSmallImage, kSmallImage);
    }
  }
  // Groups before m_nLargeGroups are shown in full; the rest get small images without labels.
  // Paint repeats this test, so the two must agree.
  const bool full = g < m_nLargeGroups;
  item.m_pCurImage = full ? item.m_pImage : item.m_pSmallImage;
  const int iw = item.m_pCurImage ? static_cast<int>(item.m_pCurImage->GetWidth()) : 0;
  const int ih = item.m_pCurImage ? static_cast<int>(item.m_pCurImage->GetHeight()) : 0;
  const bool small = iw <= kSmallImage && ih <= kSmallImage;
  // Room for an image of at least 32 pixels, the insets and two label lines. All full-size cells
  // with images up to 32 high therefore share one height.
  int cell = static_cast<int>(static_cast<float>(std::max(32, ih) + 2 * 1 + m_rcItemInset.top) + m_fLabelHeight);
  if (small) {
    // Small items share that height among the group's rows, three in groups from the table; the
    // lower bound of 1 guards the division.
    cell /= std::max(1, group.m_nRows);
  } else {
    c.rows = 0;
    c.y = 0;
    c.columnWidth = 0;
  }
  int width = m_rcItemInset.left + m_rcItemInset.right + iw;
  const int top = m_nTabHeight + m_rcGroupMargin.top + c.y;
  if (!item.m_strText.empty() && full) {
    const std::u16string text = Drawn(item);
    const int base = width;
    // Such labels keep the narrowest width that saves a line, while other items go through all the
    // tries and take the widest box measured.
    const bool stopsEarly =
        item.m_bCompact || (item.m_bDropDown && (!item.m_pImage || item.m_pImage->GetWidth() < kSmallImage));
    float firstHeight = 0;
    for (int k = 0; k < kLabelTries; ++k) {
      const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(c.x),
                                  static_cast<Gdiplus::REAL>(top + 1 + m_rcItemInset.top + ih),
                                  static_cast<Gdiplus::REAL>(base + kLabelWidthStep * k),
                                  static_cast<Gdiplus::REAL>(cell - 1 - (1 + m_rcItemInset.top + ih) + kLabelSlack));
      const Gdiplus::RectF box = Measure(text, layout, true);
      if (k == 0) firstHeight = box.Height;
      else if (stopsEarly && box.Height < firstHeight) break;
      // The measured box counts, not the width offered, and the item never becomes narrower than
      // its image and insets.
      width = std::max(width, static_cast<int>(std::ceil(box.Width)));
    }
    // A font wider than the one the widths were made for can leave a label on more lines than
    // the cell holds, its end cut off: the item widens until the whole label fits.
    const Gdiplus::REAL room = static_cast<Gdiplus::REAL>(cell - 1 - (1 + m_rcItemInset.top + ih)) + kLabelSlack;
    for (int k = 0; k < kLabelWiderTries; ++k) {
      // With no limit on the height, a label on three lines reports all three, which a layout of
      // the cell's height could hide.
      const Gdiplus::RectF unbounded(static_cast<Gdiplus::REAL>(c.x), 0, static_cast<Gdiplus::REAL>(width), kUnboundedHeight);
      if (Measure(text, unbounded, true).Height <= room) break;
      width += kLabelWidthStep;
    }
  }
  // The next column starts after the widest item, though each item's own rectangle keeps its own
  // width.
  c.columnWidth = std::max(c.columnWidth, width);
  item.m_rcItem = CRect(c.x, top, c.x + width, top + cell);
  // The image is centred over the item and the text area starts one pixel below it.
  const int imageLeft = (item.m_rcItem.left + item.m_rcItem.right) / 2 - iw / 2;
  item.m_rcImage = CRect(imageLeft, item.m_rcItem.top + m_rcItemInset.top, imageLeft + iw,
                         item.m_rcItem.top + m_rcItemInset.top + ih);
  item.m_rcText = CRect(item.m_rcItem.left, item.m_rcItem.top + 1 + m_rcItemInset.top + ih, item.m_rcItem.right,
                        item.m_rcItem.bottom - 1);
  if (small) {
    ++c.rows;
    // The step follows the image, not the cell: a 20-pixel image moves the next row down by 4 + 1
    // + 20 = 25 plus the top inset.
    c.y += 4 + 1 + m_rcItemInset.top + ih;
    // A column closes when its rows are used up or the group ends, so the next group never
    // continues a half-filled column.
    if (c.rows >= group.m_nRows || lastOfGroup) {
      c.x += c.columnWidth;
      c.rows = c.y = c.columnWidth = 0;
    }
  } else {
    c.x += c.columnWidth;
    c.columnWidth = 0;
  }
  // These hold the cursor after the item was placed, so they tell where the next one goes, not
  // where this one is.
  item.m_nLayoutX = c.x;
  item.m_nLayoutY = c.y;
  item.m_nColumnWidth = c.columnWidth;
  item.m_nRow = c.rows;
}

void CRibbonBar::LayoutItems() {
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty() || m_nCurTab < 0 || m_nCurTab >= static_cast<int>(m_tabs.size())) return;
  CTab& tab = m_tabs[static_cast<size_t>(m_nCurTab)];
  ResetLayout(tab);
  // Called for its effects: the padding tested below, the tab height and the arrow buttons must be
  // current before items are placed.
  GetTabRect(0);
  // Too narrow for tabs, the bar shrinks to one pixel, and it grows back when padding returns.
  // Testing the height as well keeps the frame from being laid out again on every pass.
  if (m_nTabPad < 1 && m_nHeight > 1) {
    m_nHeight = 1;
    RecalcFrame();
  }
  if (m_nTabPad >= 1 && m_nHeight == 1) {
    m_nHeight = m_bExpanded ? m_nFullHeight : kRestoredCollapsedHeight;
    RecalcFrame();
  }
  // Two lines of a sample with tall and hanging letters; LayoutItem uses this as the label space
  // for every item.
  m_fLabelHeight = 2 * Measure(u"WApyg", Gdiplus::RectF(0, 0, 200, 200), true).Height;
  m_nGroupLeft = client.left + 10;

  CRect bounds;
  // Starts with all groups in full and reduces one more from the right on each pass until the
  // items fit. With three groups the passes use 3, 2, 1 and 0; if even 0 is too wide, that layout
  // stands and the groups scroll.
  m_nLargeGroups = static_cast<int>(tab.m_groups.size());
  for (;;) {
    ResetLayout(tab);
    LayoutCursor cursor;
    cursor.x = m_nGroupLeft;
    bounds.SetRectEmpty();
    for (size_t g = 0; g < tab.m_groups.size(); ++g) {
      CGroup& group = tab.m_groups[g];
      for (size_t k = 0; k < group.m_items.size(); ++k) {
        CItem& item = group.m_items[k];
        LayoutItem(static_cast<int>(g), item, k + 1 == group.m_items.size(), cursor);
        bounds.UnionRect(&bounds, &item.m_rcItem);
      }
      // Halfway across the 20-pixel gap between groups, where Paint draws the separator: items
      // ending at 200 put it at 210 and the next group at 220.
      group.m_nRight = cursor.x + 10;
      cursor.x += 20;
    }
    if (bounds.Width() < client.Width()) break;
    if (--m_nLargeGroups < 0) break;
  }
  // The panel is always as wide as the client.
  m_nGroupScrollMax = m_nCurTab == kPropertiesTab ? client.Width() - client.Width() + 10 : bounds.Width() - client.Width() + 10;
  // Needs the scroll limit just set, which decides whether the arrows show.
  PositionPanels();
}

void CRibbonBar::PositionPanels() {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  // The panel is a child window, so scrolling moves it instead of the drawing. One pixel stays
  // free below it for the line Paint draws along the bottom.
  if (m_nCurTab == kPropertiesTab && m_properties.m_hWnd)
    m_properties.SetWindowPos(&CWnd::wndTop, -m_nGroupScroll, m_nTabHeight, w, m_nHeight - m_nTabHeight - 1,
                              SWP_NOACTIVATE | SWP_SHOWWINDOW);
  CArrowButton& left = m_scroll[2];
  CArrowButton& right = m_scroll[3];
  if (!left.m_hWnd || !right.m_hWnd) return;
  // Everything fits, so an earlier scroll position is dropped; otherwise a bar that was widened
  // would stay shifted with no arrow to bring it back.
  if (m_nGroupScrollMax <= 0) {
    m_nGroupScroll = 0;
    left.ShowWindow(SW_HIDE);
    right.ShowWindow(SW_HIDE);
    return;
  }
  const int height = m_nHeight - m_nTabHeight;
  if (m_nGroupScroll > 0)
    left.SetWindowPos(nullptr, 0, m_nTabHeight, kScrollButtonWidth, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    left.ShowWindow(SW_HIDE);
  if (m_nGroupScroll < m_nGroupScrollMax)
    right.SetWindowPos(nullptr, w - kScrollButtonWidth, m_nTabHeight, kScrollButtonWidth, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    right.ShowWindow(SW_HIDE);
}

void CRibbonBar::SelectTab(int i) {
  if (i < 0 || i >= static_cast<int>(m_tabs.size())) return;
  // Choosing the current tab again keeps its scroll position; a different tab starts from the
  // left.
  if (i != m_nCurTab) {
    m_nCurTab = i;
    m_nTabScroll = 0;
    m_nGroupScroll = 0;
  }
  if (i == kPropertiesTab)
    ShowPropertiesPanel();
  else if (m_properties.m_hWnd)
    m_properties.ShowWindow(SW_HIDE);
  // The new tab's items are placed at the next paint, not here.
  m_bLayoutDirty = true;
  Invalidate();
}

void CRibbonBar::ShowPropertiesPanel() {
  if (!m_properties.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Asks GetTabRect for the bottom instead of reading m_nTabHeight, so the height is right even
  // before a layout has run.
  const int top = GetTabRect(kPropertiesTab).bottom;
  m_properties.SetWindowPos(&CWnd::wndTop, -m_nGroupScroll, top, client.Width(), m_nHeight - top - 1,
                            SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

std::pair<int, int> CRibbonBar::HitTestItem(CPoint point) const {
  if (m_nCurTab < 0 || m_nCurTab >= static_cast<int>(m_tabs.size())) return {-1, -1};
  // Item rectangles are stored unscrolled, so the point is moved instead: with a scroll of 30, a
  // click at 100 is tested at 130.
  point.x += m_nGroupScroll;
  const CTab& tab = m_tabs[static_cast<size_t>(m_nCurTab)];
  for (size_t g = 0; g < tab.m_groups.size(); ++g)
    for (size_t k = 0; k < tab.m_groups[g].m_items.size(); ++k)
      if (tab.m_groups[g].m_items[k].m_rcItem.PtInRect(point)) return {static_cast<int>(g), static_cast<int>(k)};
  return {-1, -1};
}

// ---------------------------------------------------------------------------------------
// Painting

void CRibbonBar::OnPaint() {
  CPaintDC dc(this);
  if (m_bLayoutDirty) {
    // Cleared before the layout because LayoutItems may resize the bar, and OnSize then sets the
    // flag again; clearing it afterwards would lose that request.
    m_bLayoutDirty = false;
    LayoutItems();
  }
  CRect client;
  GetClientRect(&client);
  PaintBuffered(dc, client, [&](Gdiplus::Graphics& graphics, CDC& buffer) { Paint(graphics, buffer, client); });
}

void CRibbonBar::Paint(Gdiplus::Graphics& graphics, CDC& dc, const CRect& client) {
  const int n = static_cast<int>(m_tabs.size());
  // Refreshes the tab height and padding used below, and shows or hides the tab arrows for the
  // current scroll position.
  GetTabRect(0);
  dc.FillSolidRect(client.left, client.top, client.Width(), m_nTabHeight, RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  if (m_nTabPad <= 0) return;

  const Gdiplus::SolidBrush selectedFill(kGroupAreaColor), stripFill(kTabStripColor);
  const Gdiplus::SolidBrush blackText(0xFF000000), lightText(kGroupAreaColor);
  for (int i = 0; i < n; ++i) {
    const Gdiplus::RectF r = ToRectF(GetTabRect(i));
    const bool selected = i == m_nCurTab;
    graphics.FillRectangle(selected ? &selectedFill : &stripFill, r);
    const std::u16string& name = m_tabs[static_cast<size_t>(i)].m_strName;
    graphics.DrawString(name.c_str(), static_cast<INT>(name.size()), m_font.get(), r, m_fmtTab.get(),
                        selected ? &blackText : &lightText);
  }
  const CRect collapse = GetTabRect(n), help = GetTabRect(n + 1);
  // Drawn after the tabs, so this covers any that run under the two buttons on the right.
  graphics.FillRectangle(&stripFill, Gdiplus::Rect(collapse.left, client.top, client.right - collapse.left, m_nTabHeight));
  if (m_hHelpIcon) ::DrawIconEx(dc.GetSafeHdc(), help.left, help.top, m_hHelpIcon, help.Width(), help.Height(), 0, nullptr, DI_NORMAL);
  // Any height but the full one counts as collapsed: the expand icon is drawn and the group area
  // is left out.
  if (m_nHeight != m_nFullHeight) {
    if (m_hExpandIcon)
      ::DrawIconEx(dc.GetSafeHdc(), collapse.left, collapse.top, m_hExpandIcon, collapse.Width(), collapse.Height(), 0,
                   nullptr, DI_NORMAL);
    return;
  }
  if (m_hCollapseIcon)
    ::DrawIconEx(dc.GetSafeHdc(), collapse.left, collapse.top, m_hCollapseIcon, collapse.Width(), collapse.Height(), 0,
                 nullptr, DI_NORMAL);
  graphics.FillRectangle(&selectedFill, Gdiplus::Rect(client.left, m_nTabHeight, client.Width(), client.bottom - m_nTabHeight));
  const Gdiplus::Pen bottomLine(0xFF000000, 1.0f);
  graphics.DrawLine(&bottomLine, client.left, client.bottom - 1, client.right, client.bottom - 1);
  if (!m_bExpanded || m_nCurTab < 0 || m_nCurTab >= n) return;

  // The scroll shift applies to the groups alone and is undone by the restore at the end.
  const Gdiplus::GraphicsState state = graphics.Save();
  graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-m_nGroupScroll), 0);
  Gdiplus::ImageAttributes grey;
  Gdiplus::ColorMatrix matrix{};
  // Each output channel becomes 0.33 of red, green and blue added up, which is grey: pure red
  // gives about 84 in all three. The entry at [3][3] keeps the alpha, so transparent edges stay
  // transparent.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix.m[r][c] = 0.33f;
  matrix.m[3][3] = 1.0f;
  matrix.m[4][4] = 1.0f;
  grey.SetColorMatrix(&matrix);
  const Gdiplus::SolidBrush checkedFill(kCheckedColor), pressedFill(kPressedFill), hoverFill(kHoverFill);
  const Gdiplus::SolidBrush captionText(kCaptionColor);
  const Gdiplus::Pen checkedHoverPen(kCheckedHoverEdge, 1.0f), checkedPen(kCheckedColor, 1.0f);
  const Gdiplus::Pen pressedPen(kPressedEdge, 1.0f), hoverPen(kHoverEdge, 1.0f), separator(kSeparatorColor, 1.0f);

  const CTab& tab = m_tabs[static_cast<size_t>(m_nCurTab)];
  for (size_t g = 0; g < tab.m_groups.size(); ++g) {
    const CGroup& group = tab.m_groups[g];
    const bool full = static_cast<int>(g) < m_nLargeGroups;
    for (size_t k = 0; k < group.m_items.size(); ++k) {
      const CItem& item = group.m_items[k];
      const bool hover = m_nHoverGroup == static_cast<int>(g) && m_nHoverItem == static_cast<int>(k);
      const bool pressed = m_nPressedGroup == static_cast<int>(g) && m_nPressedItem == static_cast<int>(k);
      // DrawRectangle draws its right and bottom edges at the full width and height, so one pixel
      // less keeps the outline inside the item.
      const Gdiplus::Rect box(item.m_rcItem.left, item.m_rcItem.top, item.m_rcItem.Width() - 1, item.m_rcItem.Height() - 1);
      // The checked look wins over the hover and pressed fills, and a drop-down does not show it.
      if (item.m_bEnabled && item.m_bChecked && !item.m_bDropDown) {
        graphics.FillRectangle(&checkedFill, ToRect(item.m_rcItem));
        graphics.DrawRectangle(hover ? &checkedHoverPen : &checkedPen, box);
      } else if (hover && item.m_bEnabled) {
        // The pressed fill needs the pointer over the pressed item, so sliding off it takes the
        // look away and coming back restores it.
        graphics.FillRectangle(pressed ? &pressedFill : &hoverFill, ToRect(item.m_rcItem));
        graphics.DrawRectangle(pressed ? &pressedPen : &hoverPen, box);
      }
      if (item.m_pCurImage) {
        const Gdiplus::Rect dest = ToRect(item.m_rcImage);
        if (item.m_bEnabled)
          graphics.DrawImage(item.m_pCurImage, dest);
        else
          graphics.DrawImage(item.m_pCurImage, dest, 0, 0, static_cast<INT>(item.m_pCurImage->GetWidth()),
                             static_cast<INT>(item.m_pCurImage->GetHeight()), Gdiplus::UnitPixel, &grey);
      }
      if (full && !item.m_strText.empty()) {
        const std::u16string text = Drawn(item);
        Gdiplus::RectF area = ToRectF(item.m_rcText);
        // The same extra pixel that LayoutItem allowed when it chose the width; without it the
        // second line could be dropped.
        area.Height += kLabelSlack;
        graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), m_font.get(), area, m_fmtLabel.get(), &blackText);
      }
    }
    if (!group.m_strCaption.empty() && full) {
      // A caption is centred between the separators on either side; the first group has none on
      // its left and uses the layout's left edge.
      const int left = g == 0 ? m_nGroupLeft : tab.m_groups[g - 1].m_nRight;
      const Gdiplus::RectF band(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(m_nHeight - kCaptionBand),
                                static_cast<Gdiplus::REAL>(group.m_nRight - left), static_cast<Gdiplus::REAL>(kCaptionBand));
      const Gdiplus::RectF measured = Measure(group.m_strCaption, band, true);
      // The measured height sets the caption on the lower edge: 17 high in a bar of 100, it starts
      // at 83.
      const Gdiplus::RectF at(band.X, static_cast<Gdiplus::REAL>(m_nHeight) - measured.Height, band.Width, measured.Height);
      graphics.DrawString(group.m_strCaption.c_str(), static_cast<INT>(group.m_strCaption.size()), m_font.get(), at,
                          m_fmtLabel.get(), &captionText);
    }
    // Separators stand between groups, so the last group gets none.
    if (g + 1 < tab.m_groups.size())
      graphics.DrawLine(&separator, group.m_nRight, m_nTabHeight + 16, group.m_nRight, m_nHeight - 16);
  }
  graphics.Restore(state);
}

// ---------------------------------------------------------------------------------------
// Input

void CRibbonBar::OnLButtonDown(UINT, CPoint point) {
  const int n = static_cast<int>(m_tabs.size());
  // The two indexes past the tabs are the collapse and help buttons, as GetTabRect numbers them.
  for (int i = 0; i <= n + 1; ++i) {
    const CRect r = GetTabRect(i);
    if (!r.PtInRect(point)) continue;
    if (i == n) {
      // The height decides here, not m_bExpanded: a bar at full height closes to the button's
      // lower edge, and any other height toggles the flag.
      if (m_nHeight == m_nFullHeight) {
        m_bExpanded = false;
        m_nHeight = r.bottom;
      } else {
        m_bExpanded = !m_bExpanded;
        m_nHeight = m_bExpanded ? m_nFullHeight : kCollapsedHeight;
      }
      RecalcFrame();
    } else if (i == n + 1) {
      // The menu is left to the frame; a frame that does not implement IRibbonHost makes the click
      // do nothing here.
      if (auto* host = dynamic_cast<IRibbonHost*>(GetDockingFrame())) host->ShowRibbonMenu(kHelpMenuCommand);
    } else {
      SelectTab(i);
      // Choosing a tab on a collapsed ribbon opens it, as its items would otherwise stay out of
      // sight.
      if (!m_bExpanded) {
        m_bExpanded = true;
        m_nHeight = m_nFullHeight;
        RecalcFrame();
      }
    }
  }
  Invalidate();
  // With the capture, the release arrives here even when the button comes up outside the bar.
  SetCapture();
  // Remembers the item under the press, or -1 and -1 for a click on the strip, for OnLButtonUp to
  // compare.
  const auto [g, k] = HitTestItem(point);
  m_nPressedGroup = g;
  m_nPressedItem = k;
}

void CRibbonBar::OnLButtonUp(UINT, CPoint point) {
  ReleaseCapture();
  const auto [g, k] = HitTestItem(point);
  if (g < 0 || k < 0) return;
  const bool same = g == m_nPressedGroup && k == m_nPressedItem;
  m_nPressedGroup = m_nPressedItem = -1;
  Invalidate();
  // Pressing one item and releasing on another cancels the click.
  if (!same) return;
  const CItem& item = m_tabs[static_cast<size_t>(m_nCurTab)].m_groups[static_cast<size_t>(g)].m_items[static_cast<size_t>(k)];
  // A drop-down's command names the menu to show and is not posted.
  if (item.m_bDropDown && item.m_nCommand > 0) {
    if (auto* host = dynamic_cast<IRibbonHost*>(GetDockingFrame())) host->ShowRibbonMenu(static_cast<UINT>(item.m_nCommand));
    return;
  }
  CFrameWnd* frame = GetDockingFrame();
  if (!frame) return;
  // The active frame, such as an MDI child, gets the command first, with the docking frame as the
  // fallback. Posting lets this handler finish before the command runs.
  CFrameWnd* target = frame->GetActiveFrame();
  (target ? target : frame)->PostMessage(WM_COMMAND, static_cast<WPARAM>(item.m_nCommand), 0);
}

void CRibbonBar::HoverAt(CPoint point) {
  const auto [g, k] = HitTestItem(point);
  // Moves within one item end here, so neither pointer moves nor timer ticks repaint the bar
  // without need.
  if (g == m_nHoverGroup && k == m_nHoverItem) return;
  m_nHoverGroup = g;
  m_nHoverItem = k;
  if (g >= 0 && k >= 0) {
    const CItem& item = m_tabs[static_cast<size_t>(m_nCurTab)].m_groups[static_cast<size_t>(g)].m_items[static_cast<size_t>(k)];
    // Asks the frame to show the command's prompt text. A drop-down sends 0, because its number
    // stands for a menu.
    if (CFrameWnd* frame = GetDockingFrame())
      frame->SendMessage(WM_SETMESSAGESTRING, item.m_bDropDown ? 0 : static_cast<WPARAM>(item.m_nCommand), 0);
  }
  Invalidate();
}

void CRibbonBar::OnMouseMove(UINT, CPoint point) {
  // A leave request is used up once WM_MOUSELEAVE has been sent, so it is made again on each move.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
  HoverAt(point);
}

LRESULT CRibbonBar::OnMouseLeave(WPARAM, LPARAM) {
  // With nothing lit there is nothing to clear, and the repaint is saved.
  if (m_nHoverGroup < 0 && m_nHoverItem < 0) return 0;
  m_nHoverGroup = m_nHoverItem = -1;
  Invalidate();
  return 0;
}

void CRibbonBar::OnTimer(UINT_PTR id) {
  if (id != kHoverTimer) {
    CControlBar::OnTimer(id);
    return;
  }
  // The position is read from the system, so the highlight is brought up to date even when no
  // mouse message reaches the bar.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  CRect client;
  GetClientRect(&client);
  // A cursor elsewhere with nothing lit has nothing to change: tracking it would post a leave
  // and a repaint on every tick, and a repaint slower than the tick never lets input through.
  if (!client.PtInRect(cursor) && m_nHoverGroup < 0 && m_nHoverItem < 0) return;
  OnMouseMove(0, CPoint(cursor));
}

void CRibbonBar::OnScrollCommand(UINT id) {
  switch (id) {
    // Steps are clamped to the ends, so a scroll of 1 goes to 0, not -2. The tab arrows need no
    // call here: the repaint runs GetTabRect(0), which places them.
    case kTabScrollLeft: m_nTabScroll = std::max(0, m_nTabScroll - kScrollStep); break;
    case kTabScrollRight: m_nTabScroll = std::min(m_nTabScrollMax, m_nTabScroll + kScrollStep); break;
    case kGroupScrollLeft:
      m_nGroupScroll = std::max(0, m_nGroupScroll - kScrollStep);
      // Group scrolling also moves the properties panel and may change which arrows show, and
      // painting does not do that.
      PositionPanels();
      break;
    case kGroupScrollRight:
      m_nGroupScroll = std::min(m_nGroupScrollMax, m_nGroupScroll + kScrollStep);
      PositionPanels();
      break;
    default: return;
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// The update protocol

void CRibbonBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  if (m_nCurTab < 0 || m_nCurTab >= static_cast<int>(m_tabs.size())) return;
  CTab& tab = m_tabs[static_cast<size_t>(m_nCurTab)];
  CRibbonCmdUI state;
  state.m_pRibbon = this;
  for (size_t g = 0; g < tab.m_groups.size(); ++g) {
    CGroup& group = tab.m_groups[g];
    for (size_t k = 0; k < group.m_items.size(); ++k) {
      if (group.m_items[k].m_nCommand <= 0) continue;
      // The command finds the handler, while group and index tell CRibbonCmdUI which item to
      // change.
      state.m_nID = static_cast<UINT>(group.m_items[k].m_nCommand);
      state.m_nIndex = static_cast<UINT>(k);
      state.m_nGroup = static_cast<int>(g);
      state.m_nIndexMax = static_cast<UINT>(group.m_items.size());
      state.m_pOther = nullptr;
      state.DoUpdate(target, disableIfNoHandler);
      // A handler may destroy the bar, so the walk stops once the window is gone.
      if (!::IsWindow(m_hWnd)) return;
    }
  }
}

namespace {
// Gives null for a group or index that the current tab does not have; Enable and SetCheck then
// change no item.
CRibbonBar::CItem* UpdatedItem(CRibbonBar* ribbon, int group, UINT index) {
  if (!ribbon || ribbon->m_nCurTab < 0 || ribbon->m_nCurTab >= static_cast<int>(ribbon->m_tabs.size())) return nullptr;
  auto& groups = ribbon->m_tabs[static_cast<size_t>(ribbon->m_nCurTab)].m_groups;
  if (group < 0 || group >= static_cast<int>(groups.size()) || index >= groups[static_cast<size_t>(group)].m_items.size())
    return nullptr;
  return &groups[static_cast<size_t>(group)].m_items[index];
}
}  // namespace

void CRibbonCmdUI::Enable(BOOL on) {
  // Tells DoUpdate that a handler has set the state, so it does not apply its own default for
  // commands without one. It is set even when no item is found.
  m_bEnableChanged = TRUE;
  CRibbonBar::CItem* item = UpdatedItem(m_pRibbon, m_nGroup, m_nIndex);
  if (!item) return;
  const BYTE value = on ? TRUE : FALSE;
  // Updates come again and again while the program is idle; repainting only on a change keeps them
  // from redrawing the bar each time.
  if (item->m_bEnabled == value) return;
  item->m_bEnabled = value;
  m_pRibbon->Invalidate();
}

void CRibbonCmdUI::SetCheck(int check) {
  CRibbonBar::CItem* item = UpdatedItem(m_pRibbon, m_nGroup, m_nIndex);
  if (!item) return;
  // Any value but 0 counts as checked, so the indeterminate state 2 looks the same as 1.
  const BYTE value = check ? TRUE : FALSE;
  if (item->m_bChecked == value) return;
  item->m_bChecked = value;
  m_pRibbon->Invalidate();
}
