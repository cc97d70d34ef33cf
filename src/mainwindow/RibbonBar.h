#pragma once
// CRibbonBar: the main window's top band. A black tab strip with nine tab names, a collapse
// button and a help button, and, while expanded, a near-white group area holding the selected
// tab's items (or, on the Properties tab, the Properties panel). Items are the menu commands:
// a click posts the command to the active drawing window's frame (else the main frame) or
// opens a drop-down menu through the host, and the idle update enables and checks the items
// of the selected tab like menu items.
//
// Layout: tab names share the strip with equal padding, shrinking the padding, then capping
// the names at the third smallest width, then scrolling; below 300 pixels without room the
// bar shrinks to one pixel. Items stand in groups left to right: large items (images over
// 20 x 20) take a column each with their label below, small ones stack three to a column.
// When the items do not fit, groups turn small (20 x 20 images, no labels) from the right,
// one at a time, and then the group area scrolls.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/ArrowButton.h"
#include "mainwindow/RibbonProperties.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/Controls.h"
#include "platform/gdiplus/Forward.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CRibbonCmdUI;

// What the ribbon asks of the main frame.
class IRibbonHost {
 public:
  virtual ~IRibbonHost() = default;
  // The drop-down menu of an item (its command id), or the Help menu (41211).
  virtual void ShowRibbonMenu(UINT commandId) = 0;
};

// Measures text as the bar draws it: its font and a string format within a layout rectangle
// (a width or height of 0 leaves that side unbounded).
class IRibbonTextMeasurer {
 public:
  virtual ~IRibbonTextMeasurer() = default;
  virtual Gdiplus::RectF Measure(const std::u16string& text, const Gdiplus::RectF& layout, bool label) = 0;
};

class CRibbonBar : public CControlBar {
  DECLARE_DYNAMIC(CRibbonBar)
 public:
  class CItem {
   public:
    CItem() = default;
    CItem(const CItem& other);
    CItem& operator=(const CItem& other);
    ~CItem();

    int m_nCommand = 0;
    BYTE m_bEnabled = FALSE;
    BYTE m_bChecked = FALSE;
    Gdiplus::Bitmap* m_pCurImage = nullptr;  // m_pImage or m_pSmallImage
    Gdiplus::Bitmap* m_pImage = nullptr;
    Gdiplus::Bitmap* m_pSmallImage = nullptr;  // at most 20 x 20, made by the first layout
    std::u16string m_strText;
    CRect m_rcItem, m_rcImage, m_rcText;
    // Where the layout stood after this item; m_nLayoutX -1: not laid out.
    int m_nLayoutX = -1, m_nLayoutY = -1, m_nColumnWidth = -1, m_nRow = -1;
    BYTE m_bCompact = FALSE;
    BYTE m_bDropDown = FALSE;

   private:
    void CopyFrom(const CItem& other);
    void FreeImages();
  };

  class CGroup {
   public:
    CGroup() = default;
    CGroup(const CGroup& other) : m_nRows(other.m_nRows), m_strCaption(other.m_strCaption), m_items(other.m_items) {}
    CGroup& operator=(const CGroup& other) {
      m_nRows = other.m_nRows;
      m_strCaption = other.m_strCaption;
      m_items = other.m_items;
      return *this;
    }
    int m_nRight = 0;
    int m_nRows = 3;
    std::u16string m_strCaption;
    std::vector<CItem> m_items;
  };

  class CTab {
   public:
    std::u16string m_strName;
    std::vector<CGroup> m_groups;
  };

  static constexpr UINT kTabScrollLeft = 64200;
  static constexpr UINT kTabScrollRight = 64201;
  static constexpr UINT kGroupScrollLeft = 64202;
  static constexpr UINT kGroupScrollRight = 64203;
  static constexpr UINT_PTR kHoverTimer = 1000;
  static constexpr int kPropertiesTab = 8;
  static constexpr UINT kHelpMenuCommand = 41211;

  CRibbonBar();
  ~CRibbonBar() override;

  virtual BOOL Create(CWnd* parent, DWORD style, UINT id);
  virtual BOOL CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, const CRect& borders, UINT id);
  virtual CRect GetItemRect(int index) const;
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The bar shows no tool tips.
  INT_PTR OnToolHitTest(CPoint point, void* toolInfo) const;

  // Tab i's header; i = tab count is the collapse button, tab count + 1 the help button.
  CRect GetTabRect(int i);
  void LayoutItems();
  void PositionPanels();
  void SelectTab(int i);
  void ShowPropertiesPanel();
  // The group and item of the selected tab under a client point, or (-1, -1).
  std::pair<int, int> HitTestItem(CPoint point) const;

  // The measurer of texts; the bar's own (GDI+ in its font) unless one is given (not owned).
  // The bar measures with its own font again after a null measurer.
  void SetTextMeasurer(IRibbonTextMeasurer* measurer) { m_pMeasurer = measurer ? measurer : m_ownMeasurer.get(); }
  CRibbonProperties& GetPropertiesPanel() { return m_properties; }
  CArrowButton& GetScrollButton(UINT id) { return m_scroll[id - kTabScrollLeft]; }

  // ---- the model and the layout state ----
  std::vector<CTab> m_tabs;
  int m_nFullHeight = 140;
  int m_nHeight = 140;
  bool m_bExpanded = true;
  int m_nCurTab = 0;
  int m_nHoverGroup = -1, m_nHoverItem = -1;
  int m_nPressedGroup = -1, m_nPressedItem = -1;
  int m_nTabScroll = 0, m_nTabScrollMax = 0;
  int m_nGroupScroll = 0, m_nGroupScrollMax = 0;
  int m_nLargeGroups = 0;
  int m_nTabPad = 0;
  int m_nTabHeight = 0;
  int m_nGroupLeft = 0;
  float m_fLabelHeight = 0;
  bool m_bLayoutDirty = true;
  CRect m_rcTabPad{20, 5, 20, 5};
  CRect m_rcItemInset{8, 5, 8, 1};
  CRect m_rcGroupMargin{0, 15, 0, 5};

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnScrollCommand(UINT id);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CRibbonCmdUI;
  struct LayoutCursor;
  void BuildTable();
  void LayoutItem(int group, CItem& item, bool lastOfGroup, LayoutCursor& cursor);
  void ResetLayout(CTab& tab);
  void Paint(Gdiplus::Graphics& graphics, CDC& dc, const CRect& client);
  void HoverAt(CPoint point);
  void RecalcFrame();
  Gdiplus::RectF Measure(const std::u16string& text, const Gdiplus::RectF& layout, bool label);
  std::u16string Drawn(const CItem& item) const;

  std::unique_ptr<Gdiplus::Font> m_font;
  std::unique_ptr<Gdiplus::StringFormat> m_fmtLabel;
  std::unique_ptr<Gdiplus::StringFormat> m_fmtTab;
  HFONT m_hFont = nullptr;  // the GDI twin of m_font
  HICON m_hHelpIcon = nullptr, m_hCollapseIcon = nullptr, m_hExpandIcon = nullptr;
  CArrowButton m_scroll[4];
  CRibbonProperties m_properties;
  CRect m_rcBorders;
  IRibbonTextMeasurer* m_pMeasurer = nullptr;
  std::unique_ptr<IRibbonTextMeasurer> m_ownMeasurer;
};

// Fills the selected tab's items through the frame's update handlers.
class CRibbonCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(LPCTSTR) override {}
  CRibbonBar* m_pRibbon = nullptr;
  int m_nGroup = 0;
};
