// Shapes between drawings and programs: the shape-list block the view copies, pastes,
// duplicates and drags (the shapes in the document's archive form with the unit resolution
// and scale they were drawn at, the patterns and gradients they use and the links among
// them), the picture of the selection, plain text and images from other programs, and
// deleting the selection.
//
// The block comes from the clipboard, that is from anywhere: it is read whole and checked
// before the drawing is touched, and a block that cannot be read throws CArchiveException.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "dimensions/KVDimStr.h"
#include "document/GroupAccess.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/files/SharedFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/MetaFileDC.h"
#include "platform/ole/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "render/DIBSection.h"
#include "render/DrawContext.h"
#include "render/GradientPack.h"
#include "render/ImageHelpers.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/RenderOptions.h"
#include "resources/DocumentIds.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "view/VellaraView.h"
#include "view/ViewFrame.h"
#include "view/ViewShapeSets.h"
#include "view/ShapeListBlock.h"

using namespace view_ids;

using view_sets::CopyLinksOf;
using view_sets::SelectedDeep;

namespace {

// One entry for each packed-item index a block may name. Copying marks used items in a table of
// this size and pasting maps old indexes through another, so an index must stay below it.
constexpr int kItemTable = CRenderDocument::kMaxPatterns;

[[noreturn]] void Refuse() { AfxThrowArchiveException(CArchiveException::badIndex); }

// Converts units first, then scale. A factor of 0 means no unit conversion, not a size of zero.
// MulDiv multiplies in 64 bits and rounds to the nearest: raw 10 at 2/3 gives 7. The denominator
// must not be zero.
Fixed ScaleCoordinate(Fixed v, const LongRatio& ratio, double factor) {
  if (factor != 0.0) v.Scale(factor);
  return Fixed::FromRaw(MulDiv(v.Raw(), ratio.numerator, ratio.denominator));
}

// One more than the largest key, sign ignored: keys 3, -7 and 5 give 8, an empty list gives 1.
// INT32_MIN has no positive counterpart and is taken as INT32_MAX - 1. Near the top of the range
// numbering restarts at 1 instead of overflowing.
LONG NextLinkKey(const CLinkVertexList& links) {
  LONG highest = 0;
  for (POSITION pos = links.GetHeadPosition(); pos;) {
    const LONG key = links.GetNext(pos)->m_nKey;
    highest = std::max<LONG>(highest, key < 0 ? (key == INT32_MIN ? INT32_MAX - 1 : -key) : key);
  }
  return highest >= INT32_MAX - 1 ? 1 : highest + 1;
}

// The document's packed item equal to an item of the block, appended when it has none.
int FindOrAddItem(CVellaraDoc* doc, const CPackedItem& item) {
  if (const CGradientPack* gradient = item.GetGradient()) {
    for (int i = 0; i < doc->GetPackedItemCount(); ++i) {
      CPackedItem* own = doc->GetPackedItem(i);
      if (own && own->GetGradient() && own->GetGradient()->IsEqual(*gradient)) return i;
    }
    const int slot = doc->GetGradientCount();
    if (slot >= CRenderDocument::kMaxGradients) AfxThrowArchiveException(CArchiveException::genericException);
    // The gradient is copied into the document's own array and the new packed item points there,
    // so nothing refers to the block's item once the block is gone. The returned index is that of
    // the packed item, which need not equal the slot.
    doc->GetGradients()[slot] = *gradient;
    doc->SetGradientCount(slot + 1);
    return doc->AppendPackedItem(CPackedItem(&doc->GetGradients()[slot], false));
  }
  CPackedDIB* pattern = item.GetPattern();
  // Patterns are compared as bitmaps. One that cannot be turned into a bitmap is refused, which
  // ends the whole paste.
  SectionBitmap bitmap(pattern ? pattern->CreateDIBSection() : nullptr);
  if (!bitmap) Refuse();
  const DWORD hash = HashBitmapBits(bitmap.get());
  DWORD* hashes = doc->GetPatternHashes();
  for (int i = 0; i < doc->GetPackedItemCount(); ++i) {
    CPackedItem* own = doc->GetPackedItem(i);
    if (!own || !own->GetPattern()) continue;
    const int slot = own->GetIndex(doc);
    // Hashes are kept by pattern slot, not by packed-item index, hence the GetIndex call. They
    // sort out most candidates cheaply, but different bitmaps can share a hash, so a match is
    // confirmed on the bits below.
    if (slot < 0 || hashes[slot] != hash) continue;
    SectionBitmap existing(own->GetPattern()->CreateDIBSection());
    if (existing && CompareBitmapBits(bitmap.get(), existing.get()) == 0) return i;
  }
  const int slot = doc->GetPatternCount();
  if (slot >= CRenderDocument::kMaxPatterns) AfxThrowArchiveException(CArchiveException::genericException);
  // The count goes up after the slot is filled and hashed, so a failure here leaves the slot
  // outside the table.
  if (!doc->GetPatterns()[slot].CreateFromBitmap(bitmap.get())) Refuse();
  hashes[slot] = hash;
  doc->SetPatternCount(slot + 1);
  return doc->AppendPackedItem(CPackedItem(&doc->GetPatterns()[slot], false));
}

}  // namespace

void view_sets::ShowToolOnPalette(UINT toolId) {
  if (IViewFrame* frame = GetViewFrame()) frame->SelectTool(toolId);
}

UINT CVellaraView::GetShapeListFormat() {
  // Registered once per run. Windows returns the same id for the same name in every program of the
  // session, which lets one running copy paste what another copied.
  static const UINT format = ::RegisterClipboardFormat("Vellara Shape List");
  return format;
}

// ---- copying ----

HGLOBAL CVellaraView::MakeShapeListData(bool forceTopLeft) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) return nullptr;
  CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE, 0x40000);
  CArchive ar(&file, CArchive::store, 4096);
  ar.m_pDocument = doc;

  // The point that a paste puts on its target: the datum of a single shape, else the top left
  // corner of all extents together. Extents starting at (10, 20) and (5, 40) give (5, 20).
  // forceTopLeft asks for the corner even for one shape.
  LongPoint reference;
  if (selection.GetCount() == 1 && !forceTopLeft) {
    reference = selection.GetHead()->GetDatum();
  } else if (!selection.IsEmpty()) {
    LongRect all = CKVShape::kEmptyExtent;
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      const LongRect& e = selection.GetNext(pos)->GetExtent();
      all.left = std::min(all.left, e.left);
      all.top = std::min(all.top, e.top);
      all.right = std::max(all.right, e.right);
      all.bottom = std::max(all.bottom, e.bottom);
    }
    reference = LongPoint(all.left, all.top);
  }
  // The block has no field names, so this order is the format: resolution, scale index, reference,
  // item count, items with their indexes, shape count, shapes, links. A change here needs the same
  // change in the reader.
  ar << static_cast<std::int32_t>(doc->m_nResolution) << static_cast<std::int32_t>(layer->m_nScaleIndex) << reference;

  CLinkVertexList links;
  CopyLinksOf(layer->m_links, SelectedDeep(selection), links);

  CObList ordered;
  for (POSITION pos = selection.GetHeadPosition(); pos;) ordered.AddTail(selection.GetNext(pos));
  layer->SortByLayerOrder(ordered, false);
  struct CloneDeleter {
    void operator()(CKVShape* s) const { ShapeListBlock::DeleteWithLabel(s); }
  };
  std::vector<std::unique_ptr<CKVShape, CloneDeleter>> clones;  // back to front once reversed
  std::vector<int> used(kItemTable, 0);
  try {
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      auto* shape = static_cast<CKVShape*>(ordered.GetNext(pos));
      // Dimension texts and area labels travel with the shapes they belong to.
      if (shape->IsKindOf(RUNTIME_CLASS(CKVDimStr))) continue;
      // A clone is written because the next steps change the shape: its links are pointed at the
      // clone, its palette colours resolved and its patterns marked. The shape in the drawing
      // stays as it is.
      std::unique_ptr<CKVShape, CloneDeleter> clone(shape->Clone());
      if (!clone) continue;
      clone->ReplaceInLinks(&links, shape);
      clone->ResolvePaletteColours(doc, false);
      clone->MarkUsedPatterns(doc, used.data());
      clones.push_back(std::move(clone));
    }
    // The sort gives front to back, the block is back to front. InsertShapeList relies on this
    // when it reverses the list again.
    std::reverse(clones.begin(), clones.end());
    // The count goes ahead of the items, so this test must agree exactly with the loop below:
    // marked as used and present in the document. A difference would make the reader take shape
    // data for items.
    std::int32_t marked = 0;
    for (int i = 0; i < kItemTable; ++i)
      if (used[i] && doc->GetPackedItem(i)) ++marked;
    ar << marked;
    for (int i = 0; i < kItemTable; ++i) {
      if (!used[i]) continue;
      if (CPackedItem* item = doc->GetPackedItem(i)) {
        // The index in this document is stored with the item because the shapes still refer to it
        // by that number; InsertShapeList maps it to an index in the target.
        ar << static_cast<std::int32_t>(i);
        StorePackedItem(ar, *item);
      }
    }
    ar << static_cast<std::int32_t>(clones.size());
    for (const auto& clone : clones) ar.WriteObject(clone.get());
    // The links name the clones by the records just written, so these stay until the end.
    links.Serialize(ar);
    // Closing writes out what the archive still buffers. Without it the end of the block could be
    // missing from the memory that Detach returns.
    ar.Close();
  } catch (...) {
    // The list does not free its vertices by itself here, so both the failing and the normal path
    // do it, before the clones they point to are deleted.
    links.DeleteAll();
    throw;
  }
  links.DeleteAll();
  clones.clear();
  // The handle now belongs to the caller, who hands it to the clipboard or frees it.
  return file.Detach();
}

HENHMETAFILE CVellaraView::MakeSelectionMetafile() {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer || selection.IsEmpty()) return nullptr;
  LongRect picture = CKVShape::kEmptyExtent;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    const CKVShape* shape = selection.GetNext(pos);
    // Extents are worked out afresh and widened by the pen, so that thick outlines are not cut off
    // at the picture's edge.
    LongRect e = shape->CalcExtent();
    shape->InflateByPenWidth(e);
    picture.left = std::min(picture.left, e.left);
    picture.top = std::min(picture.top, e.top);
    picture.right = std::max(picture.right, e.right);
    picture.bottom = std::max(picture.bottom, e.bottom);
  }

  // Drawn at 1:1 with fills and line styles shown, whatever the window shows.
  const LONG exponent = doc->m_nZoomExponent;
  const double factor = doc->m_zoomFactor;
  const bool hideFills = doc->m_bHideFills;
  const bool hideLineStyles = GetHideLineStyles();
  doc->m_nZoomExponent = 0;
  if (factor != 0) doc->m_zoomFactor = 1.0;
  doc->m_bHideFills = false;
  SetHideLineStyles(false);
  // Puts the view settings back on every way out, including the return when the metafile cannot be
  // created. Without it a failed copy would leave the window's zoom and hidden fills changed.
  struct Restore {
    CVellaraDoc* doc;
    LONG exponent;
    double factor;
    bool hideFills, hideLineStyles;
    ~Restore() {
      doc->m_nZoomExponent = exponent;
      doc->m_zoomFactor = factor;
      doc->m_bHideFills = hideFills;
      SetHideLineStyles(hideLineStyles);
    }
  } restore{doc, exponent, factor, hideFills, hideLineStyles};

  CRect pixels = mapper.ToDeviceRect(picture);
  pixels.InflateRect(1, 1);
  CClientDC screen(nullptr);
  const int hs = screen.GetDeviceCaps(HORZSIZE), hr = std::max(1, screen.GetDeviceCaps(HORZRES));
  const int vs = screen.GetDeviceCaps(VERTSIZE), vr = std::max(1, screen.GetDeviceCaps(VERTRES));
  // A metafile frame is given in hundredths of a millimetre, so pixels are multiplied by the
  // screen's width in millimetres times 100 and divided by its width in pixels. With 508 mm and
  // 1920 pixels, 192 pixels give 5080, that is 50.8 mm.
  const CRect frame(MulDiv(pixels.left, hs * 100, hr), MulDiv(pixels.top, vs * 100, vr), MulDiv(pixels.right, hs * 100, hr),
                    MulDiv(pixels.bottom, vs * 100, vr));
  CMetaFileDC dc;
  if (!dc.CreateEnhanced(&screen, nullptr, &frame, nullptr)) return nullptr;
  dc.IntersectClipRect(&pixels);
  dc.FillSolidRect(&pixels, RGB(255, 255, 255));
  CPalette* palette = doc->GetPalette();
  CPalette* old = palette ? dc.SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc.RealizePalette();
  {
    // The context lives in a block of its own, so it is gone before the palette is taken out and
    // the metafile closed.
    CDrawContext context(&dc, &mapper, doc, doc);
    CObList ordered;
    for (POSITION pos = selection.GetHeadPosition(); pos;) ordered.AddTail(selection.GetNext(pos));
    layer->SortByLayerOrder(ordered, false);
    // The list runs front to back, so drawing starts at the tail and the front shapes are painted
    // last.
    for (POSITION pos = ordered.GetTailPosition(); pos;) static_cast<CKVShape*>(ordered.GetPrev(pos))->Draw(&context);
  }
  if (old) dc.SelectPalette(old, FALSE);
  return dc.CloseEnhanced();
}

bool CVellaraView::CopySelection() {
  if (!::OpenClipboard(m_hWnd)) return false;
  // Emptying also makes this window the clipboard's owner, which SetClipboardData needs.
  if (!::EmptyClipboard()) {
    ::CloseClipboard();
    return false;
  }
  // On success the clipboard owns the handle, so it is not freed here. The two formats are
  // independent: one that yields nothing is left out and the other still goes in.
  if (HGLOBAL block = MakeShapeListData(false)) ::SetClipboardData(GetShapeListFormat(), block);
  if (HENHMETAFILE picture = MakeSelectionMetafile()) ::SetClipboardData(CF_ENHMETAFILE, picture);
  ::CloseClipboard();
  return true;
}

// ---- pasting ----

void CVellaraView::InsertShapeList(HGLOBAL data, bool keepSize, const POINT* point, bool pointIsOffset) {
  CVellaraDoc* doc = GetDocument();
  CLayer* layer = doc->GetActiveLayer();
  if (!layer) AfxThrowArchiveException(CArchiveException::endOfFile);
  ShapeListBlock read;
  // A damaged block throws here, before the document has been touched.
  ReadShapeListBlock(data, doc, read);
  const std::int32_t resolution = read.resolution, scaleIndex = read.scaleIndex;
  LongPoint reference = read.reference;

  // ---- scale and place ----
  const LongRatio source = doc->GetScaleForUnits(resolution != 28, scaleIndex);
  LongRatio target;
  doc->GetActiveLayerScale(target);
  LongRatio ratio{1, 1};
  if (!keepSize && source.numerator > 0 && source.denominator > 0 && target.numerator > 0 && target.denominator > 0) {
    // The ratio is the target scale divided by the source scale: from 1:100 to 1:50 it is (100 *
    // 1) / (1 * 50), reduced to 2/1, so shapes double in size. The products need 64 bits; if they
    // do not fit 32 bits after reduction, the ratio stays 1/1.
    const std::int64_t num = static_cast<std::int64_t>(source.denominator) * target.numerator;
    const std::int64_t den = static_cast<std::int64_t>(source.numerator) * target.denominator;
    const std::int64_t g = std::gcd(num, den);
    if (g > 0 && num / g <= INT32_MAX && den / g <= INT32_MAX)
      ratio = LongRatio{static_cast<std::int32_t>(num / g), static_cast<std::int32_t>(den / g)};
  }
  const double units = doc->GetResolutionRatio(resolution);
  // 0 stands for no conversion, as in ScaleCoordinate, and also covers a ratio that is zero or not
  // finite.
  const double factor = units == 0 || !std::isfinite(units) ? 0 : 1 / units;
  const bool unitRatio = ratio.numerator == ratio.denominator;
  // Between resolutions sizes change even at equal scales; Paste Unscaled keeps the units.
  const bool scaleShapes = !keepSize && (!unitRatio || factor != 0);
  const double shapeFactor = keepSize ? 0 : factor;
  // The reference has to go through the same scaling as the shapes, or the offset worked out from
  // it would miss the target point.
  reference = LongPoint(ScaleCoordinate(reference.x, ratio, shapeFactor), ScaleCoordinate(reference.y, ratio, shapeFactor));

  LongPoint offset;
  if (point && pointIsOffset) {
    offset = LongPoint(mapper.FromDeviceLength(point->x), mapper.FromDeviceLength(point->y));
    SnapToGridPoint(offset);
  } else if (point) {
    LongPoint at = mapper.FromDevicePoint(*point);
    SnapToGridPoint(at);
    // Moves the scaled reference onto the snapped point: with the point at 300 and the reference
    // at 120, shapes move by 180. In the branch above the point already is a distance, so the
    // reference plays no part.
    offset = at - reference;
  }

  std::vector<int> map(kItemTable);
  std::iota(map.begin(), map.end(), 0);
  // Indexes the block does not list keep mapping to themselves. An item the document already has
  // gives its existing index, so pasting twice does not add it twice.
  for (const auto& [index, item] : read.items) map[static_cast<size_t>(index)] = FindOrAddItem(doc, item);

  int scaleTexts = 0;  // 0 not asked, IDYES or IDNO
  const auto scale = [&](CKVShape* shape) {
    if (!scaleShapes) return;
    if (shape->IsKindOf(RUNTIME_CLASS(CKVText))) {
      if (unitRatio) return;
      // Asked at the first text and remembered for the rest of the paste, with No as the default
      // button. Texts are not scaled when the scales agree, even if the units differ.
      if (!scaleTexts) scaleTexts = AfxMessageBox(IDS_SCALE_TEXT_QUESTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      if (scaleTexts != IDYES) return;
    }
    shape->Scale(ratio, shapeFactor);
  };
  for (CKVShape* shape : read.shapes) shape->RemapPatterns(doc, map.data());

  // Backmost first, each in front of the last: the block's order, in front of everything.
  CKVShapeArray added;
  added.SetSize(0, static_cast<INT_PTR>(read.shapes.size()) * 2);
  std::vector<CKVShape*> front;  // front to back, as the layer will hold them
  for (CKVShape* shape : read.shapes) {
    // The area label is taken off while its shape is scaled and moved, gets the same treatment
    // itself, and is then attached again.
    CKVDimStr* label = shape->DetachAreaLabel();
    scale(shape);
    shape->SetLocked(false);
    shape->UpdateMeasureLabel(this);
    shape->UpdateExtent();
    shape->Offset(offset);
    if (label) {
      scale(label);
      label->Offset(offset);
      label->SetLocked(false);
      shape->SetAreaLabel(label);
    }
    front.push_back(shape);
    // Pushed after its shape, the label ends up in front of it once the list is reversed: A, B, b
    // becomes b, B, A.
    if (label) front.push_back(label);
  }
  std::reverse(front.begin(), front.end());
  added.SetSize(static_cast<INT_PTR>(front.size()));
  std::copy(front.begin(), front.end(), added.GetData());
  layer->m_shapes.InsertAt(0, &added);
  const std::vector<CKVShape*> shapes = std::move(read.shapes);
  // The layer holds the shapes from here on, so the block must no longer list them, or they would
  // have two owners.
  read.shapes.clear();

  // Links: each group of the block gets a key of its own in this layer.
  LONG key = NextLinkKey(layer->m_links);
  bool first = true;
  LONG runKey = 0, newKey = 0;
  while (!read.links.IsEmpty()) {
    CLinkVertex* link = read.links.RemoveHead();
    // Neighbours with the same key form one group and get one new key, with the sign kept: 4, 4,
    // -9 with 12 as the next free key become 12, 12, -13. This counts on the links of a group
    // standing together in the block.
    if (first || link->m_nKey != runKey) {
      runKey = link->m_nKey;
      newKey = key++;
      first = false;
    }
    link->m_nKey = runKey < 0 ? -newKey : newKey;
    layer->m_links.AddTail(link);
  }

  const bool wasEmpty = selection.IsEmpty();
  for (auto it = shapes.begin(); it != shapes.end(); ++it) {
    CKVShape* shape = *it;
    if (wasEmpty) {
      // Nothing selected before: no search through the list for each of thousands.
      selection.AddTail(shape);
      InvalidateShape(shape, true);
      if (CKVShape* label = shape->GetAreaLabel()) {
        selection.AddTail(label);
        InvalidateShape(label, true);
      }
    } else if (!selection.Find(shape)) {
      SelectShape(shape, true, false);
    }
  }
  ResetMoveStep();
  SendFillToAttributePane();
  doc->SetModifiedFlag(TRUE);
}

// Tries the view's own shapes first, then plain text, then a bitmap, then a picture, and takes the
// first format on offer. False means that the clipboard could not be opened; a block that cannot
// be read also returns true, after a beep.
bool CVellaraView::Paste(bool keepSize, const POINT* devicePoint) {
  if (!::OpenClipboard(m_hWnd)) return false;
  struct Close {
    // Closes the clipboard on every return; while it stays open no other program can use it.
    ~Close() { ::CloseClipboard(); }
  } close;
  CVellaraDoc* doc = GetDocument();
  // Recorded before anything changes, because the error path below restores this very snapshot.
  SaveUndo(514);
  DeselectAll();
  if (!doc->GetActiveLayer()) return true;
  const POINT target = devicePoint ? *devicePoint : lastClickPoint;

  if (HANDLE block = ::IsClipboardFormatAvailable(GetShapeListFormat()) ? ::GetClipboardData(GetShapeListFormat()) : nullptr) {
    try {
      InsertShapeList(static_cast<HGLOBAL>(block), keepSize, &target, false);
    } catch (CException* e) {
      e->Delete();
      // The drawing goes back to the step just recorded, which is dropped.
      if (undoPosition > 0 && undoPosition == undoItems.GetSize()) {
        CUndoItem* step = undoItems[undoPosition - 1];
        RestoreSnapshot(*step->snapshot);
        // The step leaves the list before it is deleted and the position goes back with it, so
        // undo does not offer a paste that never happened.
        undoItems.RemoveAt(undoPosition - 1);
        delete step;
        --undoPosition;
        doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
      }
      ::MessageBeep(MB_ICONERROR);
      return true;
    }
    doc->FitPagesToDrawing(true);
    return true;
  }

  LongPoint at = mapper.FromDevicePoint(target);
  SnapToGridPoint(at);
  CKVShape* made = nullptr;
  if (HANDLE text = ::IsClipboardFormatAvailable(CF_TEXT) ? ::GetClipboardData(CF_TEXT) : nullptr) {
    const SIZE_T size = ::GlobalSize(text);
    const auto* chars = static_cast<const char*>(::GlobalLock(text));
    if (chars) {
      auto* shape = new CKVText(CKVText::boxAutoSize);
      const TextParams& params = doc->m_defaultTextParams;
      CStyledTextStyle style;
      style.font = params.font;
      CStyledText& styled = shape->GetStyledText();
      // The block's size limits the loop as well as the terminating zero, since text from another
      // program may lack one.
      for (SIZE_T i = 0; i < size && chars[i]; ++i) {
        char c = chars[i];
        // Of a CR LF pair the CR is dropped and the LF ends the line; a CR by itself is kept.
        if (c == '\r' && i + 1 < size && chars[i + 1] == '\n') continue;
        if (c == '\t') c = ' ';
        styled.AppendChar(static_cast<BYTE>(c), style);
      }
      ::GlobalUnlock(text);
      shape->SetTextParamsRaw(params);
      RECT bounds{};
      {
        CClientDC dc(this);
        CDrawContext context(&dc, &mapper, doc, doc);
        context.CalcTextBounds(styled, params, bounds, true, 0);
      }
      const Fixed margin(CKVText::kMargin);
      // The box is wider than the text by the margin on each side, so the text itself, not the
      // box, starts at the paste point.
      const LongPoint tl(at.x - margin, at.y - margin);
      const LongPoint br(at.x + mapper.FromDeviceLength(bounds.right - bounds.left) + margin,
                         at.y + mapper.FromDeviceLength(bounds.bottom - bounds.top) + margin);
      shape->SetShapePoint(0, tl);
      shape->SetShapePoint(1, LongPoint(br.x, tl.y));
      shape->SetShapePoint(2, br);
      shape->SetShapePoint(3, LongPoint(tl.x, br.y));
      made = shape;
    }
  } else if (HANDLE dib = ::IsClipboardFormatAvailable(CF_DIB) ? ::GetClipboardData(CF_DIB) : nullptr) {
    CPackedDIB packed(static_cast<HGLOBAL>(dib), false);
    if (HBITMAP section = packed.CreateDIBSection()) {
      BITMAP info{};
      ::GetObject(section, sizeof info, &info);
      const RECT source{0, 0, info.bmWidth, info.bmHeight};
      made = new CKVBitmap(source, LongRect(at.x, at.y, at.x + Fixed(info.bmWidth), at.y + Fixed(std::abs(info.bmHeight))), section);
    }
  } else if (HANDLE picture = ::IsClipboardFormatAvailable(CF_ENHMETAFILE) ? ::GetClipboardData(CF_ENHMETAFILE) : nullptr) {
    auto* metafile = static_cast<HENHMETAFILE>(picture);
    ENHMETAHEADER header{};
    CClientDC screen(this);
    if (::GetEnhMetaFileHeader(metafile, sizeof header, &header)) {
      // The frame is in hundredths of a millimetre, 2540 to the inch: 5080 at 96 dots per inch
      // gives 192 pixels. Empty pictures and ones over 16384 pixels a side are not pasted, which
      // bounds the 32-bit bitmap made below.
      const int w = MulDiv(header.rclFrame.right - header.rclFrame.left, screen.GetDeviceCaps(LOGPIXELSX), 2540);
      const int h = MulDiv(header.rclFrame.bottom - header.rclFrame.top, screen.GetDeviceCaps(LOGPIXELSY), 2540);
      if (w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        HBITMAP section = CreateDIB32(w, h, nullptr, 0);
        if (section) {
          CDC memory;
          memory.CreateCompatibleDC(&screen);
          HGDIOBJ old = ::SelectObject(memory.m_hDC, section);
          CRect all(0, 0, w, h);
          // A metafile paints just what it contains, so the bitmap needs a white ground first.
          memory.FillSolidRect(&all, RGB(255, 255, 255));
          all.DeflateRect(1, 1);
          ::PlayEnhMetaFile(memory.m_hDC, metafile, &all);
          ::SelectObject(memory.m_hDC, old);
          const RECT source{0, 0, w, h};
          made = new CKVBitmap(source, LongRect(at.x, at.y, at.x + Fixed(w), at.y + Fixed(h)), section);
        }
      }
    }
  }
  if (!made) return true;
  // The extent is worked out from the new corners before the shape joins the document and is
  // selected.
  made->UpdateExtent();
  made->SetDatumIndex(CKVShape::datumDefault);
  doc->AddShape(made, nullptr);
  SelectShape(made, false, false);
  doc->FitPagesToDrawing(true);
  return true;
}

void CVellaraView::DeleteSelection() {
  CVellaraDoc* doc = GetDocument();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the position is kept for RemoveAt. Locked shapes leave the
    // selection and stay in the drawing. No undo is recorded here.
    POSITION at = pos;
    if (selection.GetNext(pos)->IsLocked()) selection.RemoveAt(at);
  }
  while (!selection.IsEmpty()) {
    // A shape leaves the selection before it is deleted, so the list never holds a deleted one.
    CKVShape* shape = selection.RemoveHead();
    if (auto* label = dynamic_cast<CKVArea*>(shape)) {
      // A label selected by itself is first taken off its owner, which would otherwise keep
      // pointing to it after DeleteShape.
      if (CKVShape* owner = label->GetOwner(); owner && owner->GetAttachedLabel() == label) owner->DetachAreaLabel();
    } else {
      shape->DeleteAreaLabel(this);
    }
    InvalidateShape(shape, true);
    doc->DeleteShape(shape);
  }
}

// Takes over the block and keeps it for the pastes to come. An earlier block is freed, unless the
// caller passes the same handle again, which must stay valid.
void CVellaraView::StartRepeatedPaste(HGLOBAL data, bool keepSize) {
  if (repeatedPasteData && repeatedPasteData != data) ::GlobalFree(repeatedPasteData);
  repeatedPasteData = data;
  repeatedPasteUnscaled = keepSize ? 1 : 0;
  if (CFrameWnd* frame = GetParentFrame()) frame->ActivateFrame(-1);
  mistakeCounter.count = 0;
  // Text editing and any running command tool are ended before paletteTool changes, so that they
  // finish under the tool they began with.
  EndTextEditing();
  EndCommandTool();
  paletteTool = 41170;
  snapMode = 2;
  SetCursorPrompt(0);
  view_sets::ShowToolOnPalette(41050);
}
