// What the view offers about its selection besides selecting: membership and links, the
// attributes it has in common, filtering and unlocking, flipping, rotating and the fillet's
// completion, link propagation after a move, the selection drawn into an image, the library
// item made of it, typed characters, and the stand-ins of the drop and the opacity pop-up.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <memory>

#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "libraries/LibraryItem.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/CodePage.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Image.h"
#include "platform/win/Input.h"
#include "platform/text/Conversion.h"
#include "render/DrawContext.h"
#include "render/PackedItem.h"
#include "render/TextParams.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "shapes/TrackContext.h"
#include "view/InplaceEdit.h"
#include "mainwindow/RibbonProperties.h"
#include "platform/afx/WinApp.h"
#include "view/VellaraView.h"
#include "view/ViewSurface.h"

namespace {

// Raised when a vertex link would have to move a locked shape.
constexpr UINT kTiedToLocked = 6118;

// True for a dimension linked to a shape outside the selection. Rotating and the tracking feedback
// leave such a dimension out, as MoveSelectionBy does.
bool IsAssocDimTiedOutside(CVellaraView* view, CKVShape* shape) {
  return dynamic_cast<CKVAssocDim*>(shape) && !view->CanMoveWithSelection(shape);
}

}  // namespace

// ---- membership and links ----

bool CVellaraView::FindLinkedShape(CKVShape* shape, int key, CKVShape*& other) {
  // Cleared first and again on an exception, so the caller finds null whenever the search could
  // not be made or failed. An exception is treated as no link found and does not leave this
  // method.
  other = nullptr;
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!links || !shape) return false;
  try {
    return links->FindLinkedShape(shape, key, &other);
  } catch (CException* e) {
    e->Delete();
    other = nullptr;
    return false;
  }
}

// Compares pointers, first with the selected shape itself and then, if asked, with the contents of
// selected groups. A member of a selected group thus counts as selected only with throughGroups.
bool CVellaraView::IsInSelection(CKVShape* shape, bool throughGroups) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* selected = selection.GetNext(pos);
    if (selected == shape) return true;
    if (throughGroups) {
      if (auto* group = dynamic_cast<CKVGroupShape*>(selected); group && group->ContainsShape(shape, true)) return true;
    }
  }
  return false;
}

bool CVellaraView::CanMoveWithSelection(CKVShape* shape) {
  CKVShape* other = nullptr;
  // A shape without a link may always move. A linked one may move only if its partner moves too,
  // be it selected directly or as part of a selected group.
  if (!FindLinkedShape(shape, -1, other) || !other) return true;
  return IsInSelection(other, true);
}

bool CVellaraView::HasEditableSelection() {
  // While this command tool is active the answer is false whatever is selected. Otherwise a single
  // shape that is neither locked nor an area is enough.
  if (commandTool == 41156) return false;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (!shape->IsLocked() && !dynamic_cast<CKVArea*>(shape)) return true;
  }
  return false;
}

bool CVellaraView::CanSmoothSelection() {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    // One unlocked shape that can be smoothed is enough, so a command relying on this must still
    // test each shape it changes.
    if (!shape->IsLocked() && shape->CanSmooth()) return true;
  }
  return false;
}

bool CVellaraView::CanUnsmoothSelection() {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (!shape->IsLocked() && shape->IsSmoothed()) return true;
  }
  return false;
}

// ---- common attributes ----

const PenModel& CVellaraView::GetCommonPenModel() {
  CVellaraDoc* doc = GetDocument();
  if (selection.IsEmpty()) return doc->m_defaultPen;
  // Only the pen width is compared. With equal widths the last selected shape's pen is returned,
  // colour and style included, even where those differ between the shapes; with different widths,
  // or nothing selected, the document's default pen is. The result is a reference and must not
  // outlive its owner.
  const BYTE width = selection.GetHead()->GetPenModel().width;
  for (POSITION pos = selection.GetHeadPosition(); pos;)
    if (selection.GetNext(pos)->GetPenModel().width != width) return doc->m_defaultPen;
  return selection.GetTail()->GetPenModel();
}

// ---- filtering, unlocking and ordering ----

void CVellaraView::DeselectFiltered(UINT flags) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the position of the current shape is kept for RemoveAt. Removing it
    // after pos has advanced leaves the walk intact.
    const POSITION at = pos;
    CKVShape* shape = selection.GetNext(pos);
    // Flag 1 takes out locked shapes, flag 2 dimension texts but not areas, which the cast to
    // CKVDimStr would catch as well; 3 does both.
    if (((flags & 1) && shape->IsLocked()) || ((flags & 2) && dynamic_cast<CKVDimStr*>(shape) && !dynamic_cast<CKVArea*>(shape))) {
      selection.RemoveAt(at);
      InvalidateShape(shape, true);
    }
  }
}

void CVellaraView::UnlockSelection() {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (!shape->IsLocked()) continue;
    shape->SetLocked(false);
    InvalidateShape(shape, true);
  }
}

void CVellaraView::SortSelectionByLayer(CObList& list, bool skipLocked) {
  list.RemoveAll();
  // The list receives pointers to the same shapes, whatever it held before is dropped, and the
  // selection itself keeps its order. Without an active layer the result stays in selection order.
  for (POSITION pos = selection.GetHeadPosition(); pos;) list.AddTail(selection.GetNext(pos));
  if (CLayer* layer = GetDocument()->GetActiveLayer()) layer->SortByLayerOrder(list, skipLocked);
}

// ---- flipping, rotating, the fillet ----

void CVellaraView::FlipSelection(int axis) {
  CVellaraDoc* doc = GetDocument();
  PrepareUndo();
  // Locked shapes leave the selection before the flip and are not selected again afterwards.
  DeselectFiltered(1);
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    InvalidateShape(shape, true);
    // Axis 0 mirrors left to right (Flip Horizontal), 1 top to bottom.
    shape->Flip(axis == 1, nullptr);
    // The order matters: the extent is brought up to date first, then the dimension text and the
    // measure label, and only then is the new place invalidated, because InvalidateShape reads the
    // extent.
    shape->UpdateExtent();
    shape->UpdateDimStr(&mapper);
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
  }
  // Each shape turns over about its own centre, as in Rotate, so links among the selected
  // shapes follow shape by shape.
  if (PropagateSelectionLinks(false)) {
    CommitUndo(525);
    ForgetEditCoordinatesShape();
    doc->SetModifiedFlag(TRUE);
    return;
  }
  RefuseWithSnapshot(kTiedToLocked);
}

// Returns the result of the link propagation. The shapes are turned by then and no undo is handled
// here, so the caller has to deal with a false. Locked shapes and dimensions tied to an unselected
// shape are passed over.
bool CVellaraView::RotateSelection(Fixed angle, SHORT pivotMode, const LongPoint& pivot) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked() || IsAssocDimTiedOutside(this, shape)) continue;
    InvalidateShape(shape, true);
    shape->Rotate(angle, pivotMode, pivot);
    shape->UpdateDimStr(&mapper);
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
  return PropagateSelectionLinks(false);
}

// ---- links after a move ----

bool CVellaraView::PropagateShapeLinks(CKVShape* shape) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  // Having no link list counts as success: nothing is tied, so nothing can refuse.
  if (!links || !shape) return true;
  try {
    CLinkVertexContext context(links, this);
    shape->AddToArray(context);
    shape->UpdateLinks(&context);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// Updates the links shape by shape, each time with a new context. Without allShapes the context
// holds the shapes from the head up to the current one: for a selection A, B, C with B linked it
// holds A and B, with allShapes all three. The first exception stops the loop and gives false;
// shapes updated before it are not put back here.
bool CVellaraView::PropagateSelectionLinks(bool allShapes) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!links || links->IsEmpty()) return true;
  try {
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      CKVShape* shape = selection.GetNext(pos);
      CKVShape* other = nullptr;
      // Shapes without a link are skipped before the context is filled, which spares the inner
      // walk for most simple selections.
      if (!shape->FindLinks(links, -1, other)) continue;
      CLinkVertexContext context(links, this);
      for (POSITION fill = selection.GetHeadPosition(); fill;) {
        CKVShape* moved = selection.GetNext(fill);
        moved->AddToArray(context);
        if (!allShapes && moved == shape) break;
      }
      shape->UpdateLinks(&context);
    }
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// ---- drawing the selection ----

void CVellaraView::DrawSelectionFeedback(CDC* dc, const RotateTrackParams& rotation) {
  CDrawContext context(dc, &mapper, GetDocument(), GetDocument());
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked() || IsAssocDimTiedOutside(this, shape)) continue;
    // The track context is created anew for each shape and freed at the end of the pass. A shape
    // that offers none is skipped.
    std::unique_ptr<CTrackContext> track(shape->CreateTrackContext(-2, &rotation, &mapper));
    if (!track) continue;
    track->m_pView = this;
    shape->TrackDraw(&context, track.get());
  }
}

// Draws the selected shapes so that the corner of rect lands at x, y plus half the margin.
// Exceptions are caught here and give false, and the DC gets its state back in either case, so
// callers need only test the result.
bool CVellaraView::RenderSelection(const CRect& rect, CDC* dc, int x, int y, int penMargin) {
  CVellaraDoc* doc = GetDocument();
  const int state = dc->SaveDC();
  bool drawn = true;
  try {
    dc->SetMapMode(MM_TEXT);
    // Shapes draw in device pixels of the whole drawing, and the origin shifts them into the
    // target: with rect.left 100, margin 2 and x 0 it is 1 - 100 = -99, so pixel 100 lands in
    // column 1. The clip is set in the shifted coordinates, starts at 99 and lands on column 0.
    dc->SetViewportOrg(penMargin / 2 + x - rect.left, penMargin / 2 + y - rect.top);
    CRect clip(0, 0, rect.Width() + penMargin, rect.Height() + penMargin);
    clip.OffsetRect(rect.left - penMargin / 2 - x, rect.top - penMargin / 2 - y);
    dc->IntersectClipRect(&clip);
    CDrawContext context(dc, &mapper, doc, doc);
    context.m_bAlphaAlways = true;
    // From the tail to the head, so the first shape in the list is drawn last and ends up on top.
    for (POSITION pos = selection.GetTailPosition(); pos;) selection.GetPrev(pos)->Draw(&context);
  } catch (CException* e) {
    e->Delete();
    drawn = false;
  } catch (...) {
    drawn = false;
  }
  ::GdiFlush();
  dc->RestoreDC(state);
  return drawn;
}

// Fills pixels with the selection as premultiplied ARGB, top row first, and rect with its place in
// device pixels of the drawing. The selection is drawn once on white and once on black, and the
// transparency is worked out from the two. On false neither output may be used, as rect can
// already have been changed.
bool CVellaraView::MakeSelectionImage(std::vector<std::uint32_t>& pixels, CRect& rect, int margin, double opacity) {
  if (selection.IsEmpty() || !m_hWnd) return false;
  LongRect bounds;
  bool first = true;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    LongRect extent = shape->GetExtent();
    shape->InflateByPenWidth(extent);
    const Fixed grow(3);
    extent.left -= grow, extent.top -= grow, extent.right += grow, extent.bottom += grow;
    if (first) bounds = extent;
    else bounds.Union(extent);
    first = false;
  }
  rect = mapper.ToDeviceRect(bounds);
  rect.NormalizeRect();
  // Adds the last column and row, since the right and bottom of a rectangle lie outside it.
  rect.right += 1;
  rect.bottom += 1;
  const int width = rect.Width() + margin, height = rect.Height() + margin;
  // Past a screen's worth of pixels many times over the image is of no use and may not fit.
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > (std::int64_t{1} << 26)) return false;
  CClientDC window(this);
  CViewSurface white, black;
  if (!white.Create(&window, width, height) || !black.Create(&window, width, height)) return false;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::fill(white.bits, white.bits + count, 0x00FFFFFFu);
  if (!RenderSelection(rect, &white.dc, 0, 0, margin) || !RenderSelection(rect, &black.dc, 0, 0, margin)) return false;
  // What a pixel lets through shows in the difference between the two backgrounds; over
  // black it is its colour premultiplied by its coverage.
  const std::uint32_t scale = static_cast<std::uint32_t>(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
  pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t w = white.bits[i], b = black.bits[i];
    std::uint32_t through = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((w >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      // The channel with the largest difference decides. A covered pixel looks the same on both
      // surfaces, giving 0 and alpha 255; an untouched one differs by 255, giving alpha 0.
      through = std::max<std::uint32_t>(through, static_cast<std::uint32_t>(std::clamp(d, 0, 255)));
    }
    const std::uint32_t alpha = 255 - through;
    std::uint32_t out = (alpha * scale / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      // Premultiplied colour may not exceed its alpha. Half-covering red gives about (255, 128,
      // 128) on white and (128, 0, 0) on black: through is 128, alpha 127, and the red of 128 is
      // cut to 127. With a scale of 127 both become 127 * 127 / 255 = 63.
      const std::uint32_t c = std::min((b >> shift) & 0xFF, alpha);
      out |= (c * scale / 255) << shift;
    }
    pixels[i] = out;
  }
  // From here on rect has exactly the size of the pixel array, margin included, so callers can
  // take the row length from its width.
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return true;
}

// ---- the library item ----

CLibraryItem* CVellaraView::CreateLibraryItemFromSelection() {
  CVellaraDoc* doc = GetDocument();
  CLayer* active = doc->GetActiveLayer();
  if (selection.IsEmpty() || !active) return nullptr;
  auto item = std::make_unique<CLibraryItem>();
  // The picture at 1 : 1, two pixels around.
  {
    // The zoom is changed in the open document itself while the picture is made, so the old values
    // are kept and must be written back before anything else uses them.
    const LONG exponent = doc->m_nZoomExponent;
    const double factor = doc->m_zoomFactor;
    doc->m_nZoomExponent = 0;
    doc->m_zoomFactor = 1.0;
    std::vector<std::uint32_t> pixels;
    CRect rect;
    if (MakeSelectionImage(pixels, rect, 2, 1.0)) {
      rect.InflateRect(2, 2);
      // Takes the inflation of the line above off again: w has to equal the row length of pixels,
      // while the item's rectangle stays two pixels larger on each side.
      const int w = rect.Width() - 4, h = rect.Height() - 4;
      auto* bitmap = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppPARGB);
      Gdiplus::BitmapData data{};
      const Gdiplus::Rect all(0, 0, w, h);
      if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
        // Copied row by row, because the bitmap's stride need not equal w * 4.
        for (int y = 0; y < h; ++y)
          std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                      &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], static_cast<std::size_t>(w) * 4);
        bitmap->UnlockBits(&data);
      }
      item->m_pThumbnail = bitmap;
      item->m_imageRect = rect;
    }
    doc->m_nZoomExponent = exponent;
    doc->m_zoomFactor = factor;
  }

  auto* drawing = new CVellaraDoc;
  // No view is ever attached to this document, so the framework must not delete it by itself; the
  // item holds it.
  drawing->m_bAutoDelete = FALSE;
  drawing->m_bUsesPrinter = false;
  drawing->OnNewDocument();
  drawing->SetPackedItemCount(0);
  drawing->m_nDefaultScaleIndex = doc->m_nDefaultScaleIndex;
  drawing->m_nResolution = doc->m_nResolution;
  if (CLayer* layer = drawing->GetLayerCount() ? drawing->GetLayer(0) : nullptr) {
    layer->m_bHidden = active->m_bHidden;
    layer->m_bGrayed = active->m_bGrayed;
    layer->m_nScaleIndex = active->m_nScaleIndex;
    layer->m_nGridIndex = active->m_nGridIndex;
    layer->m_strName = active->m_strName;
    LongPoint reference;
    // The point that becomes the origin of the item: the datum of a single shape, or the top left
    // corner of all extents together. With a corner at (300, 200), a shape at (320, 250) is stored
    // at (20, 50).
    if (selection.GetCount() == 1) {
      reference = selection.GetHead()->GetDatum();
    } else {
      LongRect bounds = selection.GetHead()->GetExtent();
      for (POSITION pos = selection.GetHeadPosition(); pos;) bounds.Union(selection.GetNext(pos)->GetExtent());
      reference = LongPoint(bounds.left, bounds.top);
    }
    CObList ordered;
    SortSelectionByLayer(ordered, false);
    // The active layer's links of the selected shapes and their members, pointed at the clones
    // below: dimensions in the item stay tied to their shapes.
    CLinkVertexList links;
    {
      std::set<const CKVShape*> chosen;
      // Goes down into groups at any depth, since a link may point at a member and not at the
      // group that is selected.
      std::function<void(const CKVShape*)> take = [&](const CKVShape* shape) {
        chosen.insert(shape);
        if (auto* group = dynamic_cast<const CKVGroupShape*>(shape))
          for (POSITION m = group->GetMembers().GetHeadPosition(); m;) take(group->GetMembers().GetNext(m));
      };
      for (POSITION pos = ordered.GetHeadPosition(); pos;) take(static_cast<CKVShape*>(ordered.GetNext(pos)));
      for (POSITION pos = active->m_links.GetHeadPosition(); pos;) {
        const CLinkVertex* link = active->m_links.GetNext(pos);
        // The link is copied, so repointing it to a clone below does not disturb the active
        // layer's own link.
        if (link->m_bValid && chosen.count(link->m_pShape)) links.AddTail(new CLinkVertex(*link));
      }
    }
    // The clone's shapes for the original's, members of groups by their places.
    std::function<void(const CKVShape*, CKVShape*)> repoint = [&](const CKVShape* original, CKVShape* clone) {
      links.ReplaceShape(original, clone);
      auto* from = dynamic_cast<const CKVGroupShape*>(original);
      auto* to = dynamic_cast<CKVGroupShape*>(clone);
      // Original and clone are walked in step, which works only if both groups have the same
      // number of members. Otherwise the members' links keep pointing at the originals and are
      // thrown out at the end.
      if (!from || !to || from->GetMembers().GetCount() != to->GetMembers().GetCount()) return;
      POSITION a = from->GetMembers().GetHeadPosition(), b = to->GetMembers().GetHeadPosition();
      while (a && b) repoint(from->GetMembers().GetNext(a), to->GetMembers().GetNext(b));
    };
    std::vector<CKVShape*> clones;
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      CKVShape* original = static_cast<CKVShape*>(ordered.GetNext(pos));
      CKVShape* clone = original->Clone();
      if (!clone) continue;
      if (dynamic_cast<CKVDimStr*>(clone) && !dynamic_cast<CKVArea*>(clone)) {
        delete clone;  // its dimension brings its own
        continue;
      }
      // Done for each clone while the copied links still name the original, as that is how
      // ReplaceShape finds them.
      repoint(original, clone);
      clone->Offset(LongPoint() - reference);
      clone->ResolvePaletteColours(doc, false);
      CPackedItemList carried;
      int map[2048];
      // The map starts empty for each clone, so the patterns of one clone are packed without
      // regard to those of the one before.
      std::fill(std::begin(map), std::end(map), -1);
      // Patterns are packed out of the source document and unpacked into the new one, because the
      // numbers a shape holds are valid only in its own document. The colours were resolved
      // against the source before that.
      clone->PackPatterns(&carried, doc, map);
      clone->UnpackPatterns(drawing, &carried);
      clones.push_back(clone);
    }
    // An item's drawing lists its shapes back to front, the order a drop adds them in, each in
    // front of the last; items other programs' libraries hold are kept the same way.
    for (auto it = clones.rbegin(); it != clones.rend(); ++it) layer->m_shapes.Add(*it);
    // Links whose shape stayed behind (a dropped dimension text, an original) go.
    std::set<const CKVShape*> inItem;
    std::function<void(const CKVShape*)> note = [&](const CKVShape* shape) {
      inItem.insert(shape);
      if (auto* group = dynamic_cast<const CKVGroupShape*>(shape))
        for (POSITION m = group->GetMembers().GetHeadPosition(); m;) note(group->GetMembers().GetNext(m));
    };
    // Has to follow the loop over the clones, because only now is it known which shapes made it
    // into the item.
    for (CKVShape* clone : clones) note(clone);
    // Each copied link is taken off the list and then either handed to the layer or deleted, so
    // none is left with two owners.
    while (!links.IsEmpty()) {
      CLinkVertex* link = links.RemoveHead();
      if (inItem.count(link->m_pShape))
        layer->m_links.AddTail(link);
      else
        delete link;
    }
  }
  item->m_pDocument = drawing;
  return item.release();
}

// ---- typed characters ----

void CVellaraView::TypeCharacter(const CString& text, UINT repeat) {
  CVellaraDoc* doc = GetDocument();
  const bool modifiers = ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0;
  // Typing on the one selected shape starts a text on it, which takes the character.
  if (!modifiers && repeat <= 1 && selection.GetCount() == 1 && !doc->m_bHideText) StartTypingText();
  if (!editingText) {
    Default();
    return;
  }
  // Read as unsigned, otherwise a byte of 0x80 or more would be sign-extended and spoil the code.
  // The bytes 0x82 and 0xA0 are joined to 0x82A0.
  const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const char*>(text));
  if (text.GetLength() == 2)
    inplaceEdit.ImeChar((static_cast<UINT>(bytes[0]) << 8) | bytes[1]);
  else if (text.GetLength() == 1)
    inplaceEdit.Char(bytes[0]);
}

void CVellaraView::OnChar(UINT ch, UINT repeat, UINT flags) {
  (void)flags;
  if (editingText) {
    inplaceEdit.Char(ch);  // Backspace, Return and the rest
    return;
  }
  // Control characters and the space never start a text. While a text is being edited they were
  // already passed on above.
  if (ch <= ' ') {
    Default();
    return;
  }
  CString text(static_cast<char>(ch), 1);
  TypeCharacter(text, repeat);
}

LRESULT CVellaraView::OnImeChar(WPARAM ch, LPARAM flags) {
  if (editingText) {
    inplaceEdit.ImeChar(static_cast<UINT>(ch));
    return 0;
  }
  const BYTE high = static_cast<BYTE>((ch >> 8) & 0xFF);
  CString text;
  // The high byte counts only if it is a lead byte of the current code page: then both bytes form
  // one character. Otherwise the low byte alone is taken as a single character.
  if (high && ::IsDBCSLeadByte(high)) {
    const char bytes[2] = {static_cast<char>(high), static_cast<char>(ch & 0xFF)};
    text = CString(bytes, 2);
  } else {
    text = CString(static_cast<char>(ch & 0xFF), 1);
  }
  // The low word of the message's lParam is the repeat count.
  TypeCharacter(text, static_cast<UINT>(flags & 0xFFFF));
  return 0;
}

// ---- shapes dropped from another view, the opacity pop-up ----

void CVellaraView::DropShapeList(HGLOBAL shapeList, POINT screenPoint) {
  if (!shapeList || !m_hWnd) return;
  // The undo step is saved while the old selection still stands, and the selection is cleared
  // before the insertion. The block is only read here; freeing it is up to the caller.
  SaveUndo(507);
  DeselectAll();
  POINT client = screenPoint;
  ScreenToClient(&client);
  const CPoint origin = DeviceOrigin();
  // The point arrives in screen pixels, goes to client pixels and then, with the scroll origin
  // added, to device pixels of the drawing, which is the form used for the insertion.
  const POINT device{client.x + origin.x, client.y + origin.y};
  try {
    InsertShapeList(shapeList, ::GetKeyState(VK_SHIFT) < 0, &device, false);
  } catch (CException* e) {
    // A block that cannot be read leaves the drawing as it was.
    e->Delete();
    return;
  }
  GetDocument()->FitPagesToDrawing(true);
}

void CVellaraView::ShowOpacityPopup(CWnd* anchorWindow, const CString* anchorText, int target) {
  // The start is the text given, else the pane's percentage (an opacity pane keeps it
  // undrawn), else the anchor's window text; the place is beside the anchor, else the cursor.
  CString text;
  CPoint at(0, 0);
  if (anchorWindow && anchorWindow->m_hWnd) {
    if (auto* pane = dynamic_cast<CAttribSettingsWnd*>(anchorWindow)) text = pane->GetPercentText();
    else anchorWindow->GetWindowText(text);
    CRect anchor;
    anchorWindow->GetWindowRect(&anchor);
    at = anchor.TopLeft();
  } else {
    ::GetCursorPos(&at);
  }
  // Comes last, so that a text given by the caller wins over the anchor's, even if it is empty.
  if (anchorText) text = *anchorText;
  transparencyBar.Open(this, nullptr, text, at, target, AfxGetMainWnd());
}

// ---- scrolling and the fill sample ----

void CVellaraView::ScrollDrawingArea(int dx, int dy) {
  // Returns before EndTextEditing, so a scroll by nothing does not close a text being edited.
  if (!dx && !dy) return;
  EndTextEditing();
  ScrollContents(dx, dy);
}

// Returns a new bitmap that the caller has to delete, or null without a window, for an empty size
// or if a GDI object could not be made. The fill is painted over white, so a kind without a case
// here gives a plain white sample.
HBITMAP CVellaraView::MakeFillPreview(const FillModel& fill, CSize size) {
  if (!m_hWnd || size.cx <= 0 || size.cy <= 0) return nullptr;
  CVellaraDoc* doc = GetDocument();
  CClientDC window(this);
  CDC dc;
  if (!dc.CreateCompatibleDC(&window)) return nullptr;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&window, size.cx, size.cy)) return nullptr;
  CBitmap* old = dc.SelectObject(&bitmap);
  const CRect whole(0, 0, size.cx, size.cy);
  dc.FillSolidRect(&whole, RGB(255, 255, 255));
  CPalette* palette = doc->GetPalette();
  CPalette* oldPalette = palette ? dc.SelectPalette(palette, FALSE) : nullptr;
  if (palette) dc.RealizePalette();
  switch (fill.kind) {
    case FillModel::kindColor: {
      CBrush brush(static_cast<COLORREF>(fill.value));
      dc.FillRect(&whole, &brush);
      break;
    }
    case FillModel::kindPattern: doc->DrawPackedItem(static_cast<int>(fill.value), &dc, whole, fill.opacity); break;
    case FillModel::kindBitmap:
      // The record's own pattern bitmap (its value is an old pattern number, no handle).
      if (HBITMAP pattern = fill.bitmap.get()) {
        BITMAP info{};
        ::GetObject(pattern, sizeof(info), &info);
        // A one-bit pattern brush takes its two colours from the DC, so the background colour is
        // set before the brush is used.
        if (info.bmBitsPixel == 1) dc.SetBkColor(RGB(255, 255, 255));
        CBrush brush;
        brush.CreatePatternBrush(CBitmap::FromHandle(pattern));
        dc.FillRect(&whole, &brush);
      }
      break;
    default: break;
  }
  if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
  // The old bitmap goes back into the DC before Detach, because a bitmap can be selected into only
  // one DC at a time and the caller will want to use it. Detach keeps the CBitmap destructor from
  // deleting the handle that is returned.
  dc.SelectObject(old);
  return static_cast<HBITMAP>(bitmap.Detach());
}
