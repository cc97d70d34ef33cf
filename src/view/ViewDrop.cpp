// Drops on the drawing: image files from the file manager and items from the library
// palette, placed at the drop point in the active layer. Neither is an undo step.

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include "document/GroupAccess.h"
#include "document/VellaraDoc.h"
#include "fileformats/TiffReader.h"
#include "geometry/GeometryUtils.h"
#include "libraries/LibraryFolders.h"
#include "libraries/LibraryItem.h"
#include "resources/LibrariesIds.h"
#include "document/Layer.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/FrameWnd.h"
#include "platform/base/Exception.h"
#include "platform/win/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Controls.h"
#include "platform/win/Icon.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "render/PackedItem.h"
#include "resources/DocumentIds.h"
#include "resources/FileformatsIds.h"
#include "resources/ViewOutputIds.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "view/VellaraView.h"

namespace {

CString LowerExtensionOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  const int dot = path.ReverseFind('.');
  if (dot < 0 || dot < slash) return CString();
  CString extension = path.Mid(dot + 1);
  extension.MakeLower();
  return extension;
}

// The packed items of a document, lent (not owned) as the list shapes' indexes name.
void LendPackedItems(CVellaraDoc& doc, CPackedItemList& list) {
  for (int i = 0; i < doc.GetPackedItemCount(); ++i) {
    CPackedItem* item = doc.GetPackedItem(i);
    if (item && item->GetPattern())
      list.Add(CPackedItem(item->GetPattern(), false));
    else if (item && item->GetGradient())
      list.Add(CPackedItem(item->GetGradient(), false));
    else
      list.Add(CPackedItem());
  }
}

// The links that name the copies (or their members) join the drawing's, each group under a
// key of its own there; the others (of a copy that could not be made) go.
void CarryLinks(CLinkVertexList& links, const CObList& copies, CLinkVertexList& into) {
  std::vector<CKVShape*> top;
  for (POSITION pos = copies.GetHeadPosition(); pos;) top.push_back(static_cast<CKVShape*>(copies.GetNext(pos)));
  std::unordered_set<const CKVShape*> made;
  group_access::ForEachShapeDeep(top, [&](CKVShape* s) { made.insert(s); });
  LONG next = 1;
  for (POSITION pos = into.GetHeadPosition(); pos;) {
    const LONG key = into.GetNext(pos)->m_nKey;
    const LONG size = key == INT32_MIN ? INT32_MAX : (key < 0 ? -key : key);
    if (size < INT32_MAX) next = std::max(next, size + 1);
  }
  std::map<LONG, LONG> renamed;  // by the key's size; its sign stays
  CLinkVertexList kept;
  while (!links.IsEmpty()) {
    CLinkVertex* link = links.RemoveHead();
    if (!made.count(link->m_pShape) || link->m_nKey == INT32_MIN) {
      delete link;
      continue;
    }
    const LONG size = link->m_nKey < 0 ? -link->m_nKey : link->m_nKey;
    auto [at, fresh] = renamed.emplace(size, next);
    if (fresh) ++next;
    link->m_nKey = link->m_nKey < 0 ? -at->second : at->second;
    kept.AddTail(link);
  }
  kept.Purge();
  while (!kept.IsEmpty()) into.AddTail(kept.RemoveHead());
}

}  // namespace

LongPoint CVellaraView::DropPointToDrawing(POINT client) {
  POINT origin{0, 0};
  GetScrollOrigin(origin, true);
  return mapper.FromDevicePoint(CPoint(client.x + origin.x, client.y + origin.y));
}

void CVellaraView::OnDropFiles(HDROP drop) {
  if (CFrameWnd* frame = GetParentFrame()) frame->ActivateFrame();
  POINT client{0, 0};
  if (!::DragQueryPoint(drop, &client)) {
    ::DragFinish(drop);
    return;
  }
  LongPoint at = DropPointToDrawing(client);
  SnapToGridPoint(at);
  CVellaraDoc* doc = GetDocument();
  const UINT count = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = ::DragQueryFile(drop, i, nullptr, 0);
    std::vector<char> name(length + 1);
    ::DragQueryFile(drop, i, name.data(), length + 1);
    const CString path(name.data());
    const CString extension = LowerExtensionOf(path);
    HBITMAP image = nullptr;
    int width = 0, height = 0;
    LongPoint size;
    if (extension == "bmp") {
      image = static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
      BITMAP description{};
      if (!image || !::GetObject(image, sizeof description, &description) || description.bmWidth <= 0 ||
          description.bmHeight == 0) {
        if (image) ::DeleteObject(image);
        continue;
      }
      width = description.bmWidth;
      height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
      // One screen pixel at the current zoom for each pixel of the image.
      size = LongPoint(mapper.FromDeviceLength(width), mapper.FromDeviceLength(height));
    } else if (extension == "tif" || extension == "tiff") {
      if (!ReadTiffToDib(path, image, width, height)) {
        AfxMessageBox(IDS_TIFF_NOT_COMPATIBLE, MB_ICONEXCLAMATION);
        continue;
      }
      size = LongPoint(Fixed(width), Fixed(height));
    } else {
      continue;
    }
    if (!doc->GetActiveLayer()) {
      ::DeleteObject(image);
      continue;
    }
    auto* shape = new CKVBitmap(CRect(0, 0, width, height), LongRect(at.x, at.y, at.x + size.x, at.y + size.y), image);
    shape->UpdateExtent();
    shape->SetDatumIndex(-3);
    doc->AddShape(shape, nullptr);
    SelectShape(shape, false, false);
    doc->SetModifiedFlag();
  }
  doc->FitPagesToDrawing(true);
  ::DragFinish(drop);
}

LRESULT CVellaraView::OnDropLibraryItem(WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<CLibraryItem> item(reinterpret_cast<CLibraryItem*>(lParam));
  CVellaraDoc* doc = GetDocument();
  if (!item || !doc || !doc->GetActiveLayer()) return 0;
  const POINT client{static_cast<SHORT>(LOWORD(wParam)), static_cast<SHORT>(HIWORD(wParam))};
  const LongPoint at = DropPointToDrawing(client);
  try {
    if (!item->m_pDocument) LoadLibraryItemDocument(item.get());
  } catch (const CLibraryError& error) {
    // A damaged item: the drawing stays as it was.
    CString text;
    text.LoadString(IDS_LIBRARY_ITEM_ERROR);
    text.Replace("%1", Utf8ToCString(item->m_strName));
    text.Replace("%2", Utf8ToCString(error.what()));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  CVellaraDoc* source = item->m_pDocument;
  if (!source || source->GetLayerCount() < 1) return 0;
  CLayer* layer = source->GetLayer(0);

  LongRatio ratio{1, 1};
  if (!(::GetKeyState(VK_MENU) & 0x8000)) {
    const LongRatio itemScale = source->GetScaleForUnits(source->m_nResolution != 28, static_cast<int>(layer->m_nScaleIndex));
    LongRatio target;
    doc->GetActiveLayerScale(target);
    std::int64_t num = static_cast<std::int64_t>(itemScale.denominator) * target.numerator;
    std::int64_t den = static_cast<std::int64_t>(itemScale.numerator) * target.denominator;
    const int divisor = GreatestCommonDivisor(static_cast<int>(num), static_cast<int>(den));
    if (divisor > 1) {
      num /= divisor;
      den /= divisor;
    }
    if (num > 0 && den > 0) ratio = LongRatio{static_cast<std::int32_t>(num), static_cast<std::int32_t>(den)};
  }
  const double resolution = doc->GetResolutionRatio(source->m_nResolution);
  const double factor = resolution != 0 ? 1.0 / resolution : 0;
  const bool unscaled = ratio.numerator == ratio.denominator;

  CPackedItemList packed;
  LendPackedItems(*source, packed);
  const CString name = Utf8ToCString(item->m_strName);
  int textAnswer = 0;  // 0 not asked yet
  // What is selected, as a set: a shape is added only when not yet selected, and a walk of
  // the selection for every copy would make a drop of 100,000 shapes take minutes.
  std::unordered_set<const CKVShape*> selected;
  for (POSITION pos = selection.GetHeadPosition(); pos;) selected.insert(selection.GetNext(pos));
  const auto select = [&](CKVShape* shape) {
    if (shape && selected.insert(shape).second) selection.AddTail(shape);
  };
  // The item's links, pointed at the copies below: a dimension stays tied to its shape.
  CLinkVertexList links;
  links.AppendValidCopies(layer->m_links);
  // An item lists its shapes back to front: each copy goes in front of the last.
  CObList copies;
  const int count = static_cast<int>(layer->m_shapes.GetSize());
  for (int i = 0; i < count; ++i) {
    CKVShape* original = static_cast<const CKVShapeArray&>(layer->m_shapes)[i];
    CKVShape* copy = original->Clone();
    try {
      copy->UnpackPatterns(doc, &packed);
    } catch (CException* e) {
      e->Delete();
      delete copy;
      continue;
    }
    if (copy->IsKindOf(RUNTIME_CLASS(CKVText))) {
      if (!unscaled && textAnswer == 0) {
        CString question;
        question.LoadString(IDS_SCALE_TEXT_QUESTION);
        textAnswer = AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
      }
      if (unscaled || textAnswer == IDYES) copy->Scale(ratio, factor);
    } else {
      CStringArray fields;
      copy->GetInfoFieldArray(fields);
      if (fields.GetSize() < 1) fields.SetSize(1);
      fields[0] = name;
      copy->SetInfoFieldArray(fields);
      copy->Scale(ratio, factor);
    }
    copy->ReplaceInLinks(&links, original);
    copy->SetLocked(false);
    copy->UpdateMeasureLabel(this);
    copy->UpdateExtent();
    copy->Offset(at);
    copies.AddTail(copy);
  }
  // Each in front of the last, in place when the drawing hears of them.
  if (!copies.IsEmpty()) doc->AddShapes(copies, nullptr);
  CarryLinks(links, copies, doc->GetActiveLayer()->m_links);
  for (POSITION pos = copies.GetHeadPosition(); pos;) {
    auto* copy = static_cast<CKVShape*>(copies.GetNext(pos));
    select(copy);
    select(copy->GetAreaLabel());
  }
  // The whole view is repainted below.
  ResetMoveStep();
  ClearShowSize();
  SendFillToAttributePane();
  doc->FitPagesToDrawing(true);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetFocus();
  if (CWnd* top = GetTopLevelParent()) top->SetActiveWindow();
  return 0;
}
