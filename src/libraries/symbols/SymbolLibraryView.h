#pragma once
// The symbol library window's form: the sorted list of names, the five information fields of
// the selected symbol, its unit system and scale, and below the form the preview in which the
// datum is set. Its Edit commands exchange symbols through the clipboard; its small arrow
// replaces the window by the compact chooser.

#include <vector>

#include "platform/afx/Controls.h"
#include "platform/afx/DialogBars.h"
#include "platform/gdi/GdiObject.h"
#include "platform/base/GlobalMemory.h"

class CKVShape;
class CSymLibEntry;
class CSymbolLibraryDoc;
class CSymbolScrollView;

// "English 1 : 1", "Metric 1 : 50", "English (custom)" for scale -1, the unit word alone for
// any other index outside its table.
CString SymbolScaleLabel(const CSymLibEntry& entry);

// The shape-list block of one symbol: resolution, scale, datum, the packed items its shape
// uses (ascending, each with its index), one shape, and with `links` an empty link list.
HGLOBAL MakeSymbolBlock(CSymbolLibraryDoc* library, const CSymLibEntry& entry, bool links);

// The symbol a shape-list block makes in the library (its gradients merged into the library's):
// the one shape kept, or a group of them, with the resolution and scale read; null when it
// keeps none. A block that cannot be read throws CArchiveException.
CKVShape* MakeSymbolFromBlock(CSymbolLibraryDoc* library, HGLOBAL block, LONG& resolution, LONG& scaleIndex);
// A bitmap symbol of a packed DIB at one unit per pixel; null for a block too short for its
// header, colours and rows, or an image wider or taller than 32767.
CKVShape* MakeBitmapSymbol(HGLOBAL dib);

class CSymbolLibraryView : public CFormView {
  DECLARE_DYNCREATE(CSymbolLibraryView)

 public:
  CSymbolLibraryView();

  CSymbolLibraryDoc* GetDocument() const;
  CSymbolScrollView* GetPreview() const { return m_pPreview; }
  bool IsNormalMode() const { return m_bNormalMode; }

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC*, CPrintInfo*) override {}
  void OnEndPrinting(CDC*, CPrintInfo*) override {}

  // Refills the list from the library; with `selectCurrent` the current symbol is selected,
  // else the name before the one selected so far.
  void FillSymbolList(bool selectCurrent);
  // The selected entry, or null.
  CSymLibEntry* GetSelectedSymbol() const;

  afx_msg void OnSelectSymbol();
  afx_msg void OnDatum();
  afx_msg void OnRename();
  afx_msg void OnFind();
  afx_msg void OnCenter();
  afx_msg void OnNameChanged();
  afx_msg void OnShowChooser();

  // The clipboard: Copy reports whether the symbol went there.
  bool OnEditCopy();
  afx_msg void OnEditCopyCommand() { OnEditCopy(); }
  afx_msg void OnEditCut();
  afx_msg void OnEditPaste();
  afx_msg void OnEditClear();
  afx_msg void OnUpdateNeedsSymbol(CCmdUI* cmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* cmdUI);
  // The symbol's picture as a bitmap of the display: white within its extent, drawn 1:1.
  HBITMAP RenderSymbolBitmap(CSymLibEntry& entry);

  // Adds the symbol the shape-list block holds; false when the block was refused (reported)
  // or held nothing to keep.
  bool PasteShapeList(HGLOBAL block);
  bool PasteBitmap(HGLOBAL dib);
  bool PasteText(HGLOBAL text);
  bool PasteMetafile(HENHMETAFILE metafile);

  CStatic m_scaleLabel;
  CButton m_renameButton, m_findButton, m_datumButton;
  CListBox m_symbolList;
  CEdit m_name, m_field2, m_field3, m_field4, m_field5;

 protected:
  CBitmap m_arrow;  // the switch's image
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void EnterDatumMode(bool enter);
  void FocusName();
  void ShowFields(const CKVShape* shape);
  void EnableControls(bool any);
  // A new entry of the shape (owned by the library from now on) with a name when it has none,
  // selected in the refilled list.
  void AddPastedSymbol(CKVShape* shape, LONG resolution, LONG scaleIndex);
  CEdit* Field(int index);

  bool m_bNormalMode = true;
  CSymbolScrollView* m_pPreview = nullptr;
};
