// Tree views. The items and their states are the control's; a QTreeWidget mirrors them for
// the look, the layout and the hit tests. Selection and expansion tell the parent through
// WM_NOTIFY (TVN_SELCHANGING/TVN_SELCHANGED, TVN_ITEMEXPANDING/TVN_ITEMEXPANDED).

#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/win/ControlBase.h"
#include "platform/win/Icon.h"
#include "platform/win/ImageList.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/ResourceImage.h"
#include "platform/win/TextInput.h"

struct TREEITEM__ {
  TREEITEM__* parent = nullptr;
  std::vector<TREEITEM__*> children;
  CString text;
  std::u16string wideText;  // the text as given to TVM_INSERTITEMW, shown as it stands
  bool wide = false;
  bool callbackText = false;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;
  LPARAM lParam = 0;
  int childrenFlag = 0;  // cChildren: 1 shows a button before any child exists
  QTreeWidgetItem* q = nullptr;
};

namespace ui {

namespace {

using Node = TREEITEM__;

class Tree : public Control {
 public:
  using Control::Control;
  ~Tree() override {
    for (Node* n : all) delete n;
  }

  void Build() {
    view = new QTreeWidget;
    view->setHeaderHidden(true);
    view->setColumnCount(1);
    view->setFrameShape(QFrame::NoFrame);
    view->setUniformRowHeights(true);
    view->setIndentation(19);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setRootIsDecorated((StyleOf(hwnd) & TVS_LINESATROOT) != 0);
    view->setVerticalScrollBarPolicy((StyleOf(hwnd) & TVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy((StyleOf(hwnd) & (TVS_NOSCROLL | TVS_NOHSCROLL)) ? Qt::ScrollBarAlwaysOff
                                                                                      : Qt::ScrollBarAsNeeded);
    SetWidget(view);
  }

  Node* Valid(HTREEITEM item) const { return item && all.count(item) ? item : nullptr; }
  std::vector<Node*>& ChildrenOf(Node* parent) { return parent ? parent->children : roots; }

  QIcon IconOf(int index) {
    if (!images || index < 0) return QIcon();
    HICON icon = ImageList_GetIcon(images, index, ILD_TRANSPARENT);
    const QImage* image = IconImage(icon);
    QIcon result = image ? QIcon(QPixmap::fromImage(*image)) : QIcon();
    DestroyIcon(icon);
    return result;
  }

  CString TextOf(Node* n) {
    if (!n->callbackText) return n->text;
    NMTVDISPINFOA info{};
    char buffer[260] = {0};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = n;
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof buffer;
    info.item.lParam = n->lParam;
    NotifyParent(hwnd, &info.hdr, TVN_GETDISPINFOA);
    return CString(info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKA ? info.item.pszText : "");
  }

  void Refresh(Node* n) {
    if (!n->q) return;
    QString text;
    if (n->wide) {
      text = QString::fromStdU16String(n->wideText);
    } else {
      CString t = TextOf(n);
      AssignText(&text, t.GetString(), t.GetLength());
    }
    n->q->setText(0, text);
    bool selected = n == caret;
    n->q->setIcon(0, IconOf(selected ? n->selectedImage : n->image));
    QFont f = view->font();
    f.setBold((n->state & TVIS_BOLD) != 0);
    n->q->setFont(0, f);
    n->q->setChildIndicatorPolicy(n->childrenFlag > 0 || !n->children.empty() ? QTreeWidgetItem::ShowIndicator
                                                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    n->q->setExpanded((n->state & TVIS_EXPANDED) != 0);
  }

  Node* Insert(const TVINSERTSTRUCTA& insert) {
    Node* parent = insert.hParent == TVI_ROOT || !insert.hParent ? nullptr : Valid(insert.hParent);
    if (insert.hParent && insert.hParent != TVI_ROOT && !parent) return nullptr;
    auto* n = new Node;
    n->parent = parent;
    const TVITEMA& item = insert.item;
    if (item.mask & TVIF_TEXT) {
      if (item.pszText == LPSTR_TEXTCALLBACKA) n->callbackText = true;
      else n->text = item.pszText ? item.pszText : "";
    }
    if (item.mask & TVIF_IMAGE) n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_STATE) n->state = item.state & item.stateMask & ~TVIS_SELECTED;
    if (item.mask & TVIF_PARAM) n->lParam = item.lParam;
    if (item.mask & TVIF_CHILDREN) n->childrenFlag = item.cChildren;
    std::vector<Node*>& siblings = ChildrenOf(parent);
    size_t at = siblings.size();
    if (insert.hInsertAfter == TVI_FIRST) {
      at = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
      at = 0;
      while (at < siblings.size() && siblings[at]->text.CompareNoCase(n->text) <= 0) ++at;
    } else if (Node* after = Valid(insert.hInsertAfter)) {
      auto it = std::find(siblings.begin(), siblings.end(), after);
      if (it != siblings.end()) at = static_cast<size_t>(it - siblings.begin()) + 1;
    }
    siblings.insert(siblings.begin() + static_cast<long>(at), n);
    all.insert(n);
    n->q = new QTreeWidgetItem;
    if (parent && parent->q)
      parent->q->insertChild(static_cast<int>(at), n->q);
    else
      view->insertTopLevelItem(static_cast<int>(at), n->q);
    Refresh(n);
    if (parent) Refresh(parent);
    Redraw();
    return n;
  }

  void Delete(Node* n) {
    while (!n->children.empty()) Delete(n->children.back());
    NMTREEVIEWA nm{};
    nm.itemOld.hItem = n;
    nm.itemOld.lParam = n->lParam;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    NotifyParent(hwnd, &nm.hdr, TVN_DELETEITEMA);
    if (caret == n) caret = nullptr;
    std::vector<Node*>& siblings = ChildrenOf(n->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), n), siblings.end());
    delete n->q;
    all.erase(n);
    Node* parent = n->parent;
    delete n;
    if (parent && Valid(parent)) Refresh(parent);
    Redraw();
  }

  bool Select(Node* n, UINT action) {
    if (n == caret) return true;
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld.hItem = caret;
    nm.itemOld.lParam = caret ? caret->lParam : 0;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.itemNew.hItem = n;
    nm.itemNew.lParam = n ? n->lParam : 0;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.itemNew.state = TVIS_SELECTED;
    if (NotifyParent(hwnd, &nm.hdr, TVN_SELCHANGINGA)) return false;
    if (!IsWindow(hwnd)) return false;
    Node* old = caret;
    caret = n;
    if (old && Valid(old)) {
      old->state &= ~TVIS_SELECTED;
      Refresh(old);
    }
    if (n) {
      n->state |= TVIS_SELECTED;
      for (Node* p = n->parent; p; p = p->parent) Expand(p, TVE_EXPAND, false);
      Refresh(n);
      view->setCurrentItem(n->q);
      view->scrollToItem(n->q);
    } else {
      view->setCurrentItem(nullptr);
    }
    Redraw();
    NotifyParent(hwnd, &nm.hdr, TVN_SELCHANGEDA);
    return true;
  }

  bool Expand(Node* n, UINT code, bool notify) {
    bool open = (n->state & TVIS_EXPANDED) != 0;
    bool want = (code & 3) == TVE_TOGGLE ? !open : (code & 3) == TVE_EXPAND;
    if (want == open) return true;
    NMTREEVIEWA nm{};
    nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.hItem = n;
    nm.itemNew.lParam = n->lParam;
    nm.itemNew.state = n->state;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    if (notify && NotifyParent(hwnd, &nm.hdr, TVN_ITEMEXPANDINGA)) return false;
    if (!IsWindow(hwnd) || !Valid(n)) return false;
    if (want)
      n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
      n->state &= ~TVIS_EXPANDED;
    Refresh(n);
    // A collapsed parent of the selection takes the selection.
    if (!want && caret) {
      for (Node* p = caret->parent; p; p = p->parent)
        if (p == n) {
          Select(n, TVC_UNKNOWN);
          break;
        }
    }
    Redraw();
    nm.itemNew.state = n->state;
    if (notify) NotifyParent(hwnd, &nm.hdr, TVN_ITEMEXPANDEDA);
    return true;
  }

  // The items as shown from the top, those inside collapsed ones left out.
  void Visible(std::vector<Node*>& out, const std::vector<Node*>& level) const {
    for (Node* n : level) {
      out.push_back(n);
      if (n->state & TVIS_EXPANDED) Visible(out, n->children);
    }
  }
  std::vector<Node*> VisibleItems() const {
    std::vector<Node*> out;
    Visible(out, roots);
    return out;
  }

  QPoint ToView(QPoint p) const { return view->viewport()->mapFrom(view, p); }
  QRect ToControl(QRect r) const { return QRect(view->viewport()->mapTo(view, r.topLeft()), r.size()); }

  Node* NodeOf(QTreeWidgetItem* item) const {
    for (Node* n : all)
      if (n->q == item) return n;
    return nullptr;
  }

  Node* HitTest(POINT pt, UINT* flags) {
    view->doItemsLayout();
    RECT client{};
    GetClientRect(hwnd, &client);
    *flags = 0;
    if (pt.x < 0) *flags |= TVHT_TOLEFT;
    if (pt.x >= client.right) *flags |= TVHT_TORIGHT;
    if (pt.y < 0) *flags |= TVHT_ABOVE;
    if (pt.y >= client.bottom) *flags |= TVHT_BELOW;
    if (*flags) return nullptr;
    QPoint p = ToView(QPoint(pt.x, pt.y));
    QTreeWidgetItem* item = view->itemAt(p);
    Node* n = item ? NodeOf(item) : nullptr;
    if (!n) {
      *flags = TVHT_NOWHERE;
      return nullptr;
    }
    QRect r = view->visualItemRect(item);
    int icon = images ? view->iconSize().width() + 4 : 0;
    QString text = item->text(0);
    int textWidth = QFontMetrics(item->font(0)).horizontalAdvance(text) + 6;
    if (p.x() < r.left() - view->indentation()) *flags = TVHT_ONITEMINDENT;
    else if (p.x() < r.left()) *flags = (n->children.empty() && n->childrenFlag <= 0) ? TVHT_ONITEMINDENT : TVHT_ONITEMBUTTON;
    else if (p.x() < r.left() + icon) *flags = TVHT_ONITEMICON;
    else if (p.x() < r.left() + icon + textWidth) *flags = TVHT_ONITEMLABEL;
    else *flags = TVHT_ONITEMRIGHT;
    return n;
  }

  void Paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    Render(WM_CTLCOLOREDIT);
    EndPaint(hwnd, &ps);
  }

  void NotifySimple(UINT code) {
    NMHDR header{};
    NotifyParent(hwnd, &header, code);
  }

  void Key(UINT vk) {
    NMTVKEYDOWN key{};
    key.wVKey = static_cast<WORD>(vk);
    NotifyParent(hwnd, &key.hdr, TVN_KEYDOWN);
    if (!IsWindow(hwnd)) return;
    std::vector<Node*> shown = VisibleItems();
    if (shown.empty()) return;
    auto at = std::find(shown.begin(), shown.end(), caret);
    size_t i = at == shown.end() ? 0 : static_cast<size_t>(at - shown.begin());
    switch (vk) {
      case VK_UP: Select(shown[i > 0 ? i - 1 : 0], TVC_BYKEYBOARD); break;
      case VK_DOWN: Select(shown[std::min(i + 1, shown.size() - 1)], TVC_BYKEYBOARD); break;
      case VK_HOME: Select(shown.front(), TVC_BYKEYBOARD); break;
      case VK_END: Select(shown.back(), TVC_BYKEYBOARD); break;
      case VK_LEFT:
        if (caret && (caret->state & TVIS_EXPANDED)) Expand(caret, TVE_COLLAPSE, true);
        else if (caret && caret->parent) Select(caret->parent, TVC_BYKEYBOARD);
        break;
      case VK_RIGHT:
        if (caret && !(caret->state & TVIS_EXPANDED) && (!caret->children.empty() || caret->childrenFlag > 0))
          Expand(caret, TVE_EXPAND, true);
        else if (caret && !caret->children.empty()) Select(caret->children.front(), TVC_BYKEYBOARD);
        break;
      case VK_ADD: if (caret) Expand(caret, TVE_EXPAND, true); break;
      case VK_SUBTRACT: if (caret) Expand(caret, TVE_COLLAPSE, true); break;
      case VK_RETURN: NotifySimple(NM_RETURN); break;
      default: break;
    }
  }

  QTreeWidget* view = nullptr;
  std::vector<Node*> roots;
  std::set<Node*> all;
  Node* caret = nullptr;
  HIMAGELIST images = nullptr;
  HIMAGELIST stateImages = nullptr;
  bool focused = false;
  QWidget* mouseTarget = nullptr;  // a scroll bar taking a drag
};

void CopyItem(Tree* t, Node* n, TVITEMA* item) {
  if (item->mask & TVIF_TEXT) {
    if (item->pszText && item->cchTextMax > 0) {
      CString text = t->TextOf(n);
      int length = std::min(text.GetLength(), item->cchTextMax - 1);
      std::memcpy(item->pszText, text.GetString(), static_cast<size_t>(length));
      item->pszText[length] = 0;
    }
  }
  if (item->mask & TVIF_IMAGE) item->iImage = n->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
  if (item->mask & TVIF_STATE) item->state = n->state & (item->stateMask ? item->stateMask : 0xFF);
  if (item->mask & TVIF_PARAM) item->lParam = n->lParam;
  if (item->mask & TVIF_CHILDREN) item->cChildren = n->children.empty() ? (n->childrenFlag > 0 ? 1 : 0) : 1;
}

void SetItem(Tree* t, Node* n, const TVITEMA* item) {
  if (item->mask & TVIF_TEXT) {
    n->callbackText = item->pszText == LPSTR_TEXTCALLBACKA;
    n->wide = false;
    if (!n->callbackText) n->text = item->pszText ? item->pszText : "";
  }
  if (item->mask & TVIF_IMAGE) n->image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) n->selectedImage = item->iSelectedImage;
  if (item->mask & TVIF_PARAM) n->lParam = item->lParam;
  if (item->mask & TVIF_CHILDREN) n->childrenFlag = item->cChildren;
  if (item->mask & TVIF_STATE) {
    UINT mask = item->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    n->state = (n->state & ~mask) | (item->state & mask);
    if (item->stateMask & TVIS_EXPANDED) t->Expand(n, (item->state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE, false);
    if (item->stateMask & TVIS_SELECTED) t->Select((item->state & TVIS_SELECTED) ? n : nullptr, TVC_UNKNOWN);
  }
  t->Refresh(n);
  t->Redraw();
}

LRESULT TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    AttachControl<Tree>(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  auto* t = ControlOf<Tree>(hwnd);
  if (!t || (!t->view && message != WM_CREATE)) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (t->Common(message, wParam, lParam, &result)) return result;
  auto item = reinterpret_cast<HTREEITEM>(lParam);
  switch (message) {
    case WM_CREATE: t->Build(); return 0;
    case WM_PAINT: t->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_INSERTITEMA: {
      auto* insert = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
      return insert ? reinterpret_cast<LRESULT>(t->Insert(*insert)) : 0;
    }
    case TVM_INSERTITEMW: {
      auto* insert = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      if (!insert) return 0;
      TVINSERTSTRUCTA narrow{insert->hParent, insert->hInsertAfter, {}};
      const TVITEMW& w = insert->item;
      narrow.item = TVITEMA{w.mask & ~static_cast<UINT>(TVIF_TEXT), w.hItem, w.state, w.stateMask, nullptr, 0, w.iImage,
                            w.iSelectedImage, w.cChildren, w.lParam};
      Node* n = t->Insert(narrow);
      if (n && (w.mask & TVIF_TEXT) && w.pszText) {
        n->wideText = std::u16string(w.pszText);
        n->wide = true;
        const std::string bytes = ToProgramCodePage(n->wideText);
        n->text = CString(bytes.c_str(), static_cast<int>(bytes.size()));
        t->Refresh(n);
      }
      return reinterpret_cast<LRESULT>(n);
    }
    case TVM_DELETEITEM:
      if (item == TVI_ROOT || !item) {
        while (!t->roots.empty()) t->Delete(t->roots.back());
        return TRUE;
      }
      if (!t->Valid(item)) return FALSE;
      t->Delete(item);
      return TRUE;
    case TVM_EXPAND: return t->Valid(item) ? t->Expand(item, static_cast<UINT>(wParam), false) : FALSE;
    case TVM_GETCOUNT: return static_cast<LRESULT>(t->all.size());
    case TVM_GETINDENT: return t->view->indentation();
    case TVM_SETINDENT: t->view->setIndentation(std::max(1, static_cast<int>(wParam))); t->Redraw(); return 0;
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? t->stateImages : t->images;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      int cx = 16, cy = 16;
      if (t->images && ImageList_GetIconSize(t->images, &cx, &cy)) t->view->setIconSize(QSize(cx, cy));
      for (Node* n : t->all) t->Refresh(n);
      t->Redraw();
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? t->stateImages : t->images);
    case TVM_GETNEXTITEM: {
      Node* n = t->Valid(item);
      switch (wParam) {
        case TVGN_ROOT: return reinterpret_cast<LRESULT>(t->roots.empty() ? nullptr : t->roots.front());
        case TVGN_CARET: return reinterpret_cast<LRESULT>(t->caret);
        case TVGN_PARENT: return reinterpret_cast<LRESULT>(n ? n->parent : nullptr);
        case TVGN_CHILD: {
          if (!n && item && item != TVI_ROOT) return 0;
          std::vector<Node*>& kids = t->ChildrenOf(n);
          return reinterpret_cast<LRESULT>(kids.empty() ? nullptr : kids.front());
        }
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!n) return 0;
          std::vector<Node*>& siblings = t->ChildrenOf(n->parent);
          auto it = std::find(siblings.begin(), siblings.end(), n);
          if (wParam == TVGN_NEXT) return reinterpret_cast<LRESULT>(it + 1 != siblings.end() ? *(it + 1) : nullptr);
          return reinterpret_cast<LRESULT>(it != siblings.begin() ? *(it - 1) : nullptr);
        }
        case TVGN_FIRSTVISIBLE: {
          t->view->doItemsLayout();
          QTreeWidgetItem* top = t->view->itemAt(QPoint(1, 1));
          return reinterpret_cast<LRESULT>(top ? t->NodeOf(top) : (t->roots.empty() ? nullptr : t->roots.front()));
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          std::vector<Node*> shown = t->VisibleItems();
          auto it = std::find(shown.begin(), shown.end(), n);
          if (it == shown.end()) return 0;
          if (wParam == TVGN_NEXTVISIBLE) return reinterpret_cast<LRESULT>(it + 1 != shown.end() ? *(it + 1) : nullptr);
          return reinterpret_cast<LRESULT>(it != shown.begin() ? *(it - 1) : nullptr);
        }
        case TVGN_LASTVISIBLE: {
          std::vector<Node*> shown = t->VisibleItems();
          return reinterpret_cast<LRESULT>(shown.empty() ? nullptr : shown.back());
        }
        default: return 0;
      }
    }
    case TVM_SELECTITEM:
      if (wParam == TVGN_CARET) return t->Select(item ? t->Valid(item) : nullptr, TVC_UNKNOWN) ? TRUE : FALSE;
      return FALSE;
    case TVM_GETITEMA: {
      auto* tv = reinterpret_cast<TVITEMA*>(lParam);
      Node* n = tv ? t->Valid(tv->hItem) : nullptr;
      if (!n) return FALSE;
      CopyItem(t, n, tv);
      return TRUE;
    }
    case TVM_SETITEMA: {
      auto* tv = reinterpret_cast<const TVITEMA*>(lParam);
      Node* n = tv ? t->Valid(tv->hItem) : nullptr;
      if (!n) return FALSE;
      SetItem(t, n, tv);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Node* n = t->Valid(reinterpret_cast<HTREEITEM>(wParam));
      return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETVISIBLECOUNT: {
      RECT r{};
      GetClientRect(hwnd, &r);
      int row = t->view->sizeHintForRow(0) > 0 ? t->view->sizeHintForRow(0) : t->LineHeight() + 2;
      return r.bottom / std::max(1, row);
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = t->Valid(item);
      if (!n) return FALSE;
      for (Node* p = n->parent; p; p = p->parent) t->Expand(p, TVE_EXPAND, true);
      t->view->scrollToItem(n->q);
      t->Redraw();
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      Node* n = t->Valid(*reinterpret_cast<HTREEITEM*>(r));
      if (!n) return FALSE;
      t->view->doItemsLayout();
      QRect q = t->view->visualItemRect(n->q);
      if (!q.isValid() || q.isEmpty()) return FALSE;
      q = t->ToControl(q);
      if (wParam) {
        int icon = t->images ? t->view->iconSize().width() + 4 : 0;
        int width = QFontMetrics(n->q->font(0)).horizontalAdvance(n->q->text(0)) + 6;
        q = QRect(q.left() + icon, q.top(), width, q.height());
      } else {
        RECT c{};
        GetClientRect(hwnd, &c);
        q = QRect(0, q.top(), c.right, q.height());
      }
      *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = t->HitTest(info->pt, &info->flags);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN: {
      Node* n = item && item != TVI_ROOT ? t->Valid(item) : nullptr;
      std::vector<Node*>& kids = t->ChildrenOf(n);
      std::stable_sort(kids.begin(), kids.end(), [](Node* a, Node* b) { return a->text.CompareNoCase(b->text) < 0; });
      QTreeWidgetItem* parentItem = n ? n->q : t->view->invisibleRootItem();
      while (parentItem->childCount()) parentItem->takeChild(0);
      for (Node* k : kids) parentItem->addChild(k->q);
      for (Node* k : kids) t->Refresh(k);
      t->Redraw();
      return TRUE;
    }
    case TVM_SETITEMHEIGHT: return 0;
    case TVM_GETITEMHEIGHT: return t->view->sizeHintForRow(0) > 0 ? t->view->sizeHintForRow(0) : t->LineHeight() + 2;
    case WM_SETFOCUS: {
      t->focused = true;
      t->Redraw();
      NMHDR header{};
      NotifyParent(hwnd, &header, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      t->focused = false;
      t->Redraw();
      NMHDR header{};
      NotifyParent(hwnd, &header, NM_KILLFOCUS);
      return 0;
    }
    case WM_KEYDOWN: t->Key(static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(t = ControlOf<Tree>(hwnd))) return 0;
      QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // A press on the tree's own scroll bars is theirs.
      for (QScrollBar* bar : {t->view->verticalScrollBar(), t->view->horizontalScrollBar()}) {
        if (bar->isVisible() && bar->geometry().translated(bar->parentWidget()->mapTo(t->view, QPoint())).contains(p)) {
          t->mouseTarget = bar;
          QPoint local = bar->mapFrom(t->view, p);
          QMouseEvent e(QEvent::MouseButtonPress, QPointF(local), QPointF(bar->mapToGlobal(local)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
          QCoreApplication::sendEvent(bar, &e);
          SetCapture(hwnd);
          t->Redraw();
          return 0;
        }
      }
      UINT flags = 0;
      Node* n = t->HitTest(POINT{p.x(), p.y()}, &flags);
      if (message == WM_RBUTTONDOWN) {
        if (n && (flags & TVHT_ONITEM)) t->Select(n, TVC_BYMOUSE);
        return 0;
      }
      if (n && (flags & TVHT_ONITEMBUTTON)) {
        t->Expand(n, TVE_TOGGLE, true);
        return 0;
      }
      if (n && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
        if (message == WM_LBUTTONDBLCLK) {
          NMHDR header{};
          if (!NotifyParent(hwnd, &header, NM_DBLCLK) && IsWindow(hwnd) && (t = ControlOf<Tree>(hwnd)) && t->Valid(n))
            t->Expand(n, TVE_TOGGLE, true);
          return 0;
        }
        t->Select(n, TVC_BYMOUSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (t->mouseTarget) {
        auto* bar = static_cast<QScrollBar*>(t->mouseTarget);
        QPoint local = bar->mapFrom(t->view, p);
        bool up = message == WM_LBUTTONUP;
        QMouseEvent e(up ? QEvent::MouseButtonRelease : QEvent::MouseMove, QPointF(local), QPointF(bar->mapToGlobal(local)),
                      Qt::LeftButton, up ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
        if (up) {
          t->mouseTarget = nullptr;
          if (GetCapture() == hwnd) ReleaseCapture();
        }
        t->Redraw();
        return 0;
      }
      if (message == WM_LBUTTONUP) {
        NMHDR header{};
        NotifyParent(hwnd, &header, NM_CLICK);
      }
      return 0;
    }
    case WM_RBUTTONUP: {
      NMHDR header{};
      if (!NotifyParent(hwnd, &header, NM_RCLICK)) return DefWindowProc(hwnd, message, wParam, lParam);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      QScrollBar* bar = t->view->verticalScrollBar();
      bar->setValue(bar->value() - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * bar->singleStep());
      t->Redraw();
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterTreeViewClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TreeProc;
  wc.lpszClassName = WC_TREEVIEW;
  RegisterClass(&wc);
}

}  // namespace ui

HRESULT SetWindowTheme(HWND, LPCWSTR, LPCWSTR) { return S_OK; }
