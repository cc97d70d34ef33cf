// Symbols through the clipboard: Copy writes the shape-list block the drawing view pastes
// and a picture; Paste takes a block, a bitmap, a picture or text from anywhere. What comes
// from the clipboard is checked before the library changes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Mapper.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "libraries/symbols/SymbolLibraryView.h"
#include "libraries/symbols/SymbolScrollView.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/PaintDC.h"
#include "platform/afx/WinApp.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/files/SharedFile.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFileDC.h"
#include "platform/ole/Clipboard.h"
#include "render/DIBSection.h"
#include "render/ImageHelpers.h"
#include "render/DrawContext.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "render/TextParams.h"
#include "resources/SymbolLibraryIds.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "view/ShapeListBlock.h"
#include "view/VellaraView.h"

namespace {

// The used marks in MakeSymbolBlock and the index map in MakeSymbolFromBlock both have this size
// and are subscripted with packed item indexes, so an index has to lie between 0 and kItemTable -
// 1.
constexpr int kItemTable = CRenderDocument::kMaxPatterns;
// Unit system and scale index for symbols made from a bitmap, a metafile or text, none of which
// brings its own. CSymLibEntry::IsMetric is false for 72, since 28 alone counts as metric.
constexpr LONG kEnglish = 72;
constexpr LONG kOneToOne = 4;
constexpr LONG kLargestSide = 32767;

// Keeps the clipboard open for one command and closes it on each way out. Test `open` before using
// the clipboard: opening fails while another window holds it, and the destructor then closes
// nothing.
struct ClipboardScope {
  bool open;
  explicit ClipboardScope(HWND owner) : open(::OpenClipboard(owner) != FALSE) {}
  ~ClipboardScope() {
    if (open) ::CloseClipboard();
  }
};

// The library's gradient item equal to `gradient`, appended (with the gradient) when none is.
int FindOrAddGradient(CSymbolLibraryDoc* doc, const CGradientPack& gradient) {
  // The result is the index of the packed item, not of the gradient slot. With 3 packed items of
  // which 1 is a gradient, a new gradient goes into slot 1, but its item is appended behind the
  // other three.
  for (int i = 0; i < doc->GetPackedItemCount(); ++i) {
    const CPackedItem* own = doc->GetPackedItem(i);
    if (own && own->GetGradient() && own->GetGradient()->IsEqual(gradient)) return i;
  }
  const int slot = doc->GetGradientCount();
  if (slot >= CRenderDocument::kMaxGradients) AfxThrowArchiveException(CArchiveException::genericException);
  // The gradient is copied into the library's table before the item is made, because the item is
  // given the address of that slot and the caller's gradient lasts no longer than the block it was
  // read from.
  doc->GetGradients()[slot] = gradient;
  doc->SetGradientCount(slot + 1);
  return doc->AppendPackedItem(CPackedItem(&doc->GetGradients()[slot], false));
}

}  // namespace

// The block holds the resolution, scale index and datum, the number of packed items, each item
// behind its index, then a shape count of 1 and the shape. With `links` an empty count follows.
// The caller owns the returned handle until it passes it on; an entry without a shape gives null.
HGLOBAL MakeSymbolBlock(CSymbolLibraryDoc* library, const CSymLibEntry& entry, bool links) {
  CKVShape* shape = entry.m_pShape;
  if (!shape) return nullptr;
  CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE, 1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    ar.m_pDocument = library;
    // The shape is stored under the drawing version rather than the library's own form number.
    // CSymbolLibraryDoc::Serialize sets its form again when it stores, so this value does not
    // reach a library file.
    library->m_nVersion = CVersionDoc::kCurrentVersion;
    ar << static_cast<std::int32_t>(entry.m_nResolution) << static_cast<std::int32_t>(entry.m_nScaleIndex)
       << shape->GetDatum();
    std::vector<int> used(kItemTable, 0);
    shape->MarkUsedPatterns(library, used.data());
    // An index the library's list lacks (a damaged file's shape) names nothing to write.
    std::int32_t marked = 0;
    // The count stands before the items in the block, so the marks are gone through twice. Both
    // loops must pass over the same indexes, or the count would not match what follows it.
    for (int i = 0; i < kItemTable; ++i)
      if (used[static_cast<std::size_t>(i)] && library->GetPackedItem(i)) ++marked;
    ar << marked;
    for (int i = 0; i < kItemTable; ++i) {
      CPackedItem* item = used[static_cast<std::size_t>(i)] ? library->GetPackedItem(i) : nullptr;
      if (!item) continue;
      // The item keeps its library index, with gaps: items 2 and 7 are written as 2 and 7, since
      // the shape refers to them by these numbers.
      ar << static_cast<std::int32_t>(i);
      StorePackedItem(ar, *item);
    }
    ar << static_cast<std::int32_t>(1);
    ar.WriteObject(shape);
    if (links) ar.WriteCount(0);
    // Closing flushes the archive's buffer into the shared file, which has to happen before Detach
    // gives the memory away.
    ar.Close();
  }
  return file.Detach();
}

HBITMAP CSymbolLibraryView::RenderSymbolBitmap(CSymLibEntry& entry) {
  CKVShape* shape = entry.m_pShape;
  if (!shape) return nullptr;
  LongRect extent = shape->CalcExtent();
  // Without the pen's width the outer half of a thick outline would fall outside the bitmap.
  shape->InflateByPenWidth(extent);
  CMapper mapper;
  CRect pixels = mapper.ToDeviceRect(extent);
  // GDI rectangles leave out their right and bottom edges. A symbol from x = -5 to x = 20 gets
  // right = 21 and so a width of 26, which includes the pixel column at 20.
  pixels.right += 1;
  pixels.bottom += 1;
  if (pixels.Width() <= 0 || pixels.Height() <= 0 || pixels.Width() > kLargestSide || pixels.Height() > kLargestSide)
    return nullptr;
  // The bitmap is made compatible with the screen, not with the memory DC: a fresh memory DC holds
  // a monochrome bitmap and would give a black and white picture.
  CClientDC screen(AfxGetMainWnd());
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&screen, pixels.Width(), pixels.Height())) return nullptr;
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap* old = memory.SelectObject(&bitmap);
  // Moves the symbol's top left pixel to the bitmap's corner. With left = -5 the origin becomes 5,
  // so x = -5 lands in column 0 and x = 20 in column 25.
  memory.SetViewportOrg(-pixels.left, -pixels.top);
  memory.FillSolidRect(&pixels, RGB(255, 255, 255));
  {
    CDrawContext context(&memory, &mapper, GetDocument(), GetDocument());
    shape->Draw(&context);
  }
  // The bitmap must leave the DC before it is detached, as a bitmap still selected into a DC
  // cannot be used freely by its next owner.
  memory.SelectObject(old);
  return static_cast<HBITMAP>(bitmap.Detach());
}

bool CSymbolLibraryView::OnEditCopy() {
  CSymLibEntry* entry = GetSelectedSymbol();
  if (!entry) return false;
  ClipboardScope clipboard(m_hWnd);
  // Emptying comes before the first SetClipboardData, because it drops the old formats and makes
  // this window the clipboard's owner. After a successful SetClipboardData the system owns the
  // handle, so neither the block nor the picture is freed here.
  if (!clipboard.open || !::EmptyClipboard()) return false;
  if (HGLOBAL block = MakeSymbolBlock(GetDocument(), *entry, true))
    ::SetClipboardData(CVellaraView::GetShapeListFormat(), block);
  if (HBITMAP picture = RenderSymbolBitmap(*entry)) ::SetClipboardData(CF_BITMAP, picture);
  return true;
}

void CSymbolLibraryView::OnEditCut() {
  if (OnEditCopy()) OnEditClear();
}

void CSymbolLibraryView::OnEditClear() {
  CSymLibEntry* entry = GetSelectedSymbol();
  if (!entry) return;
  CSymbolLibraryDoc* doc = GetDocument();
  // The preview lets go of the entry before RemoveSymbol deletes it together with its shape;
  // otherwise it would be left pointing at freed memory.
  if (m_pPreview) m_pPreview->SetSymbol(nullptr);
  doc->RemoveSymbol(doc->FindSymbol(entry));
  doc->SetModifiedFlag(TRUE);
  FillSymbolList(false);
}

void CSymbolLibraryView::OnUpdateNeedsSymbol(CCmdUI* cmdUI) { cmdUI->Enable(GetSelectedSymbol() != nullptr); }

void CSymbolLibraryView::OnUpdateEditPaste(CCmdUI* cmdUI) {
  // Windows converts between related formats, so CF_DIB also answers for a plain bitmap,
  // CF_ENHMETAFILE for an old style metafile and CF_TEXT for Unicode text. The list has to match
  // the formats OnEditPaste takes.
  cmdUI->Enable(::IsClipboardFormatAvailable(CVellaraView::GetShapeListFormat()) ||
                ::IsClipboardFormatAvailable(CF_DIB) || ::IsClipboardFormatAvailable(CF_ENHMETAFILE) ||
                ::IsClipboardFormatAvailable(CF_TEXT));
}

void CSymbolLibraryView::OnEditPaste() {
  ClipboardScope clipboard(m_hWnd);
  if (!clipboard.open) return;
  const UINT shapeList = CVellaraView::GetShapeListFormat();
  // The first format present decides, from the richest to the plainest, and a failed paste does
  // not fall back to the next one. The handles stay the clipboard's and are valid while it is
  // open, so the paste methods read them and do not free them.
  if (::IsClipboardFormatAvailable(shapeList)) {
    if (HANDLE block = ::GetClipboardData(shapeList)) PasteShapeList(static_cast<HGLOBAL>(block));
  } else if (::IsClipboardFormatAvailable(CF_DIB)) {
    if (HANDLE dib = ::GetClipboardData(CF_DIB)) PasteBitmap(static_cast<HGLOBAL>(dib));
  } else if (::IsClipboardFormatAvailable(CF_ENHMETAFILE)) {
    if (HANDLE picture = ::GetClipboardData(CF_ENHMETAFILE)) PasteMetafile(static_cast<HENHMETAFILE>(picture));
  } else if (::IsClipboardFormatAvailable(CF_TEXT)) {
    if (HANDLE text = ::GetClipboardData(CF_TEXT)) PasteText(static_cast<HGLOBAL>(text));
  }
}

void CSymbolLibraryView::AddPastedSymbol(CKVShape* shape, LONG resolution, LONG scaleIndex) {
  CSymbolLibraryDoc* doc = GetDocument();
  // The entry takes over the shape. It is added before the naming so that the count includes it:
  // the fifth symbol of a library is named with 5. A shape that brings a name in field 0 keeps it.
  doc->AddSymbol(new CSymLibEntry(shape, resolution, scaleIndex));
  if (shape->GetInfoField(0).IsEmpty()) {
    CString format, name;
    format.LoadString(IDS_NEW_SYMBOL_NAME);
    name.Format(format, doc->GetSymbolCount());
    shape->SetInfoFields(name, shape->GetInfoField(1), shape->GetInfoField(2), shape->GetInfoField(3),
                         shape->GetInfoField(4));
  }
  doc->SetModifiedFlag(TRUE);
  // The list is filled last, when the name is set and AddSymbol has made the new entry the current
  // one.
  FillSymbolList(true);
}

CKVShape* MakeSymbolFromBlock(CSymbolLibraryDoc* doc, HGLOBAL data, LONG& resolution, LONG& scaleIndex) {
  ShapeListBlock read;
  CPackedItemList table;
  std::vector<int> map(kItemTable, 0);
  ReadShapeListBlock(data, doc, read);
  // The table gets an empty item for each possible index, so that the block's items can be put at
  // their own numbers, whatever gaps lie between them.
  for (int i = 0; i < kItemTable; ++i) table.Add(CPackedItem());
  for (auto& [index, item] : read.items) {
    // The map leads from the block's index to the library's. A gradient numbered 7 in the block
    // that equals the library's item 2 gives map[7] = 2. This is done before the item is moved
    // from, while its gradient can still be read.
    if (const CGradientPack* gradient = item.GetGradient()) map[static_cast<std::size_t>(index)] = FindOrAddGradient(doc, *gradient);
    *table.GetAt(index) = std::move(item);
  }
  resolution = read.resolution;
  scaleIndex = read.scaleIndex;
  std::vector<CKVShape*> shapes = std::move(read.shapes);
  // A moved-from vector has no promised contents, so it is cleared: from here on the shapes are
  // kept or deleted by this function, and `read` must not name them too.
  read.shapes.clear();
  CObList kept;  // the reverse of the reading order
  for (CKVShape* shape : shapes) {
    shape->ApplyPackedPatterns(&table, map.data());
    shape->UpdateExtent();
    // Dimensions do not become part of a symbol and are deleted with their labels; other shapes
    // lose just their area label. A block of a line, a dimension and a circle gives a group of
    // two, and one of dimensions alone gives null.
    if (shape->IsKindOf(RUNTIME_CLASS(CKVDimStr)) || shape->IsKindOf(RUNTIME_CLASS(CKVDimLine))) {
      ShapeListBlock::DeleteWithLabel(shape);
      continue;
    }
    shape->DestroyAreaLabel();
    kept.AddHead(shape);
  }
  if (kept.IsEmpty()) return nullptr;
  // A single shape stays what it is, without a group around it.
  if (kept.GetCount() == 1) return static_cast<CKVShape*>(kept.GetHead());
  auto* group = new CKVGroupShape(kept);
  group->UpdateExtent();
  group->SetDatumIndex(CKVShape::datumDefault);
  return group;
}

bool CSymbolLibraryView::PasteShapeList(HGLOBAL data) {
  LONG resolution = 0, scaleIndex = 0;
  CKVShape* symbol = nullptr;
  try {
    // The symbol list changes only after the whole block has become a symbol. Damaged data or a
    // full gradient table arrives here as an exception, which is reported and then released by
    // Delete.
    symbol = MakeSymbolFromBlock(GetDocument(), data, resolution, scaleIndex);
  } catch (CException* e) {
    AfxMessageBox(e->Describe(), MB_OK | MB_ICONEXCLAMATION);
    e->Delete();
    return false;
  }
  if (!symbol) return false;
  AddPastedSymbol(symbol, resolution, scaleIndex);
  return true;
}

namespace {

// A picture pasted as a symbol: the bitmap at one drawing unit per pixel from (0, 0).
CKVShape* BitmapSymbol(HBITMAP section) {
  BITMAP info{};
  ::GetObject(section, sizeof info, &info);
  // A negative height marks rows stored top down; the size of the picture is its absolute value.
  const LONG height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  const RECT source{0, 0, info.bmWidth, height};
  return new CKVBitmap(source, LongRect(Fixed(0), Fixed(0), Fixed(info.bmWidth), Fixed(height)), section);
}

}  // namespace

CKVShape* MakeBitmapSymbol(HGLOBAL dib) {
  const SIZE_T size = dib ? ::GlobalSize(dib) : 0;
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header{};
  std::memcpy(&header, ::GlobalLock(dib), sizeof header);
  ::GlobalUnlock(dib);
  // The smallest int32 has no positive counterpart, so it is left negative and refused by the next
  // test. A height of -200 becomes 200 rows.
  const LONG height = header.biHeight < 0 && header.biHeight != INT32_MIN ? -header.biHeight : header.biHeight;
  if (header.biWidth <= 0 || header.biWidth > kLargestSide || height <= 0 || height > kLargestSide) return nullptr;
  // The header's own size, its colours or masks and every row must be in the block.
  CPackedDIB packed(dib, false);
  HBITMAP section = packed.CreateDIBSection();
  if (!section) return nullptr;
  CKVShape* shape = BitmapSymbol(section);
  shape->UpdateExtent();
  shape->SetDatumIndex(CKVShape::datumDefault);
  return shape;
}

bool CSymbolLibraryView::PasteBitmap(HGLOBAL dib) {
  CKVShape* shape = MakeBitmapSymbol(dib);
  if (!shape) return false;
  AddPastedSymbol(shape, kEnglish, kOneToOne);
  return true;
}

bool CSymbolLibraryView::PasteMetafile(HENHMETAFILE metafile) {
  ENHMETAHEADER header{};
  if (!metafile || !::GetEnhMetaFileHeader(metafile, sizeof header, &header)) return false;
  CClientDC screen(AfxGetMainWnd());
  // The metafile's frame is in hundredths of a millimetre, 2540 to the inch. A frame edge at 5080
  // on a 96 dpi screen gives 192 pixels.
  const int w = MulDiv(header.rclFrame.right, screen.GetDeviceCaps(LOGPIXELSX), 2540);
  const int h = MulDiv(header.rclFrame.bottom, screen.GetDeviceCaps(LOGPIXELSY), 2540);
  if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) return false;
  HBITMAP section = CreateDIB32(w, h, nullptr, 0);
  if (!section) return false;
  {
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    HGDIOBJ old = ::SelectObject(memory.m_hDC, section);
    CRect all(0, 0, w, h);
    // A metafile paints its own marks and no background, so the bitmap is made white first.
    memory.FillSolidRect(&all, RGB(255, 255, 255));
    ::PlayEnhMetaFile(memory.m_hDC, metafile, &all);
    ::SelectObject(memory.m_hDC, old);
  }
  CKVShape* shape = BitmapSymbol(section);
  shape->UpdateExtent();
  shape->SetDatumIndex(CKVShape::datumDefault);
  AddPastedSymbol(shape, kEnglish, kOneToOne);
  return true;
}

bool CSymbolLibraryView::PasteText(HGLOBAL text) {
  const SIZE_T size = ::GlobalSize(text);
  // An empty or invalid block has size 0 and is not locked. The size also bounds the loop below,
  // so text without a closing zero is not read past its end.
  const auto* chars = static_cast<const char*>(size ? ::GlobalLock(text) : nullptr);
  if (!chars) return false;
  const TextParams params;
  CStyledTextStyle style;
  style.font = params.font;
  auto* shape = new CKVText(CKVText::boxAutoSize);
  CStyledText& styled = shape->GetStyledText();
  for (SIZE_T i = 0; i < size && chars[i]; ++i) {
    char c = chars[i];
    // Of a CR LF pair the LF alone is kept as the line break; a CR standing alone goes through
    // unchanged.
    if (c == '\r' && i + 1 < size && chars[i + 1] == '\n') continue;
    if (c == '\t') c = ' ';
    // The cast to BYTE keeps characters above 127 from turning into negative numbers.
    styled.AppendChar(static_cast<BYTE>(c), style);
  }
  ::GlobalUnlock(text);
  CMapper mapper;
  RECT bounds{};
  {
    CClientDC dc(this);
    CDrawContext context(&dc, &mapper, GetDocument(), GetDocument());
    // The text sets the size of its box: it is measured in device units, converted to drawing
    // units and widened by the margin on each side. The corners then run from the top left through
    // the top right and bottom right to the bottom left.
    context.CalcTextBounds(styled, params, bounds, true, 0);
  }
  LongRect box = mapper.FromDeviceRect(bounds);
  const Fixed margin(CKVText::kMargin);
  box = LongRect(box.left - margin, box.top - margin, box.right + margin, box.bottom + margin);
  shape->SetShapePoint(0, LongPoint(box.left, box.top));
  shape->SetShapePoint(1, LongPoint(box.right, box.top));
  shape->SetShapePoint(2, LongPoint(box.right, box.bottom));
  shape->SetShapePoint(3, LongPoint(box.left, box.bottom));
  shape->SetTextParamsRaw(params);
  shape->UpdateExtent();
  shape->SetDatumIndex(CKVShape::datumDefault);
  AddPastedSymbol(shape, kEnglish, kOneToOne);
  return true;
}
