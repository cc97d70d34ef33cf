// Device contexts: creation, the state the program sets and restores, mapping, selection of
// objects, clip regions, capabilities and the call record.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiInternal.h"

namespace gdi {

namespace {

// A recording context has no surface: it may draw anywhere within this.
const QRect kRecordingUniverse(-(1 << 26), -(1 << 26), 1 << 27, 1 << 27);

// The new value is referenced before the old one is released, and the slot already points to the
// new value when Release runs, so the old object can go without the slot ever pointing at it.
// Setting the same value again changes no count.
void Hold(Object*& slot, Object* value) {
  if (slot == value) return;
  AddRef(value);
  Object* old = slot;
  slot = value;
  Release(old);
}

// Hold needs a reference to an Object pointer, which a Pen or Brush slot cannot bind to, so a
// local copy of the slot goes through Hold and is cast back. The cast is sound because the slot
// then holds value itself, which is a T.
template <class T>
void HoldAs(T*& slot, T* value) {
  Object* o = slot;
  Hold(o, value);
  slot = static_cast<T*>(o);
}

// Takes one more reference on every object a state selects, for a second copy of that state. The
// list must stay the same as in ReleaseStateRefs: an object added to only one of them would leak
// or be released too often.
void AddStateRefs(const DcState& s) {
  AddRef(s.pen);
  AddRef(s.brush);
  AddRef(s.font);
  AddRef(s.palette);
  AddRef(s.bitmap);
}

void ReleaseStateRefs(const DcState& s) {
  Release(s.pen);
  Release(s.brush);
  Release(s.font);
  Release(s.palette);
  Release(s.bitmap);
}

// Classifies by the number of rectangles: none is NULLREGION, one is SIMPLEREGION, and two or
// more, such as an L shape, is COMPLEXREGION.
int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// The cast gives null both when there is no application object and when it is a plain
// QCoreApplication, neither of which has screens to ask. Those cases, and a platform without a
// primary screen, get a fixed size, so callers never see an empty one.
QSize ScreenSize() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
  }
  return QSize(1920, 1080);
}

// The available geometry keeps its own origin, which need not be zero when a panel takes up an
// edge of the screen. Without a screen the area starts at the origin and has the fallback size.
QRect WorkArea() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
  }
  return QRect(QPoint(0, 0), ScreenSize());
}

namespace {

// Divides to the nearest whole number, with halves going away from zero, so mirrored coordinates
// round alike: 7 / 2 gives (7 + 1) / 2 = 4 and -7 / 2 gives -4. The sign is moved to the numerator
// first, because the rounding term needs a positive divisor. A zero divisor returns the numerator
// unchanged.
long long RoundDiv(long long num, long long den) {
  if (den == 0) return num;
  if (den < 0) { num = -num; den = -den; }
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

}  // namespace

Dc::Dc(DWORD t) : Object(t) {}
Dc::~Dc() = default;

// The type is checked before the cast, since a handle may name a pen or a bitmap as well. Entry
// points that take an HDC rely on the null result to turn down bad handles, and a new context type
// has to be added here to be found at all.
Dc* FindDc(HDC dc) {
  Object* o = Find(dc);
  if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC && o->type != OBJ_ENHMETADC)) return nullptr;
  return static_cast<Dc*>(o);
}

// The step through Object* makes the handle the address of the base part, and void* then loses the
// type.
HDC HandleOf(Dc* dc) { return static_cast<HDC>(static_cast<void*>(static_cast<Object*>(dc))); }

// The stock objects are held like any selected object, so DeleteDC can release the state without
// special cases. Only a memory context gets a bitmap, as its bitmap is its surface. The context is
// registered last, when its state is complete.
Dc* NewDc(DWORD type, DcKind kind) {
  auto* d = new Dc(type);
  d->kind = kind;
  HoldAs(d->s.pen, static_cast<Pen*>(Stock(BLACK_PEN)));
  HoldAs(d->s.brush, static_cast<Brush*>(Stock(WHITE_BRUSH)));
  HoldAs(d->s.font, static_cast<Font*>(Stock(SYSTEM_FONT)));
  HoldAs(d->s.palette, static_cast<Palette*>(Stock(DEFAULT_PALETTE)));
  if (kind == DcKind::Memory) HoldAs(d->s.bitmap, DefaultBitmap());
  Register(d);
  return d;
}

// A context with no surface gives the default QSize, which is invalid and counts as empty.
// Universe depends on that: a memory context without a bitmap has an empty universe, so nothing in
// it is visible.
QSize SurfaceSize(const Dc& dc) {
  switch (dc.kind) {
    case DcKind::Image: return dc.external ? dc.external->size() : QSize();
    case DcKind::Memory: return dc.s.bitmap ? QSize(dc.s.bitmap->width, dc.s.bitmap->height) : QSize();
    default: return QSize();
  }
}

QRect Universe(const Dc& dc) {
  if (dc.kind == DcKind::MetaFile || (dc.kind == DcKind::Image && !dc.external)) return kRecordingUniverse;
  return QRect(QPoint(0, 0), SurfaceSize(dc));
}

// The surface, the program's clip and the system clip are intersected afresh on each call. The
// system clip lies outside DcState, so SaveDC and RestoreDC leave it alone and GetClipRgn does not
// report it.
QRegion EffectiveClip(const Dc& dc) {
  QRegion r(Universe(dc));
  if (dc.s.hasClip) r &= dc.s.clip;
  if (dc.hasSystemClip) r &= dc.systemClip;
  return r;
}

bool Recording(const Dc& dc) { return dc.record != nullptr; }

namespace {

// Having a printer's capabilities is not enough: a memory context made from a printer copies its
// caps but has no device, and so does not count as printing.
bool Prints(const Dc& dc) { return dc.device && dc.caps.technology == DT_RASPRINTER; }

// The slot of a state change that may wait for the next drawing call, or -1.
int DeferredSlot(DcOp op, DWORD objectType) {
  // The numbers index the kept and waiting arrays, and SendWaiting writes in their order.
  // PutsBackObject passes 0, 1 and 2 for pen, brush and font as literals, so these must change
  // together. A bitmap gets -1 and is recorded at once.
  switch (op) {
    case DcOp::SelectObject:
      if (objectType == OBJ_PEN || objectType == OBJ_EXTPEN) return 0;
      if (objectType == OBJ_BRUSH) return 1;
      if (objectType == OBJ_FONT) return 2;
      return -1;
    case DcOp::SetTextColor: return 3;
    case DcOp::SetBkColor: return 4;
    case DcOp::SetBkMode: return 5;
    case DcOp::SetTextAlign: return 6;
    case DcOp::SetROP2: return 7;
    case DcOp::SetPolyFillMode: return 8;
    default: return -1;
  }
}

int DeferredSlot(const DcRecordEntry& e) {
  // Keep stores a single colour and copies the values into a fixed array, so an entry with more
  // than one colour or three values is never deferred; it goes straight into the record.
  if (e.colors.size() > 1 || e.values.size() > 3) return -1;
  return DeferredSlot(e.op.Code(), e.objectType);
}

// True when the kept state of a slot is the one given (a null colour: none).
bool Matches(const DeferredState::Kept& k, const DcObjectSnapshot* snapshot, HGDIOBJ object, const COLORREF* color,
             const LONG* values, std::size_t valueCount) {
  // Snapshots are compared by address, so the same handle with a different snapshot counts as a
  // change. An unknown slot matches nothing, which makes the first change after Forget go through.
  if (!k.known || k.snapshot.get() != snapshot || k.object != object) return false;
  if (k.colorCount != (color ? 1 : 0) || (color && k.color != *color)) return false;
  return k.valueCount == valueCount && std::equal(values, values + valueCount, k.values);
}

bool Matches(const DeferredState::Kept& k, const DcRecordEntry& e) {
  return Matches(k, e.snapshot.get(), e.object, e.colors.empty() ? nullptr : e.colors.data(), e.values.data(),
                 e.values.size());
}

// The fields are copied, so this has to run while the entry is still whole, before it is moved
// into the record.
void Keep(DeferredState::Kept& k, const DcRecordEntry& e) {
  k.known = true;
  k.snapshot = e.snapshot;
  k.object = e.object;
  k.colorCount = static_cast<std::uint8_t>(e.colors.size());
  k.color = e.colors.empty() ? 0 : e.colors[0];
  k.valueCount = static_cast<std::uint8_t>(e.values.size());
  std::copy(e.values.begin(), e.values.end(), k.values);
}

void Forget(DeferredState& state) {
  for (auto& k : state.kept) k = DeferredState::Kept();
}

// What waited of a slot is not sent after all.
void Unwait(DeferredState& state, int slot) {
  // The count goes down only if something waited, which keeps waitingCount equal to the number of
  // filled slots. SendWaiting uses that count to return early.
  if (!state.waiting[slot]) return;
  state.waiting[slot].reset();
  --state.waitingCount;
}

// The state changes that waited go in before the call that draws with them.
void SendWaiting(Dc& dc, DeferredState& state) {
  if (state.waitingCount == 0) return;
  // All waiting entries are taken out and the count is cleared before the first Append, so the
  // deferred state is consistent while the record grows. They go in by slot number, not in the
  // order the program made them; that is harmless because each slot is a separate piece of state.
  std::unique_ptr<DcRecordEntry> going[DeferredState::kSlots];
  for (int i = 0; i < DeferredState::kSlots; ++i) going[i] = std::move(state.waiting[i]);
  state.waitingCount = 0;
  for (int i = 0; i < DeferredState::kSlots; ++i) {
    if (!going[i]) continue;
    Keep(state.kept[i], *going[i]);
    dc.record->Append(std::move(*going[i]));
  }
}

// A recording printer's kept state, of the record it has now; null for other contexts.
DeferredState* DeferredOf(Dc& dc) {
  // The state is made on first use, so contexts that do not print never carry one. It is tied to
  // one record by the pointer, and a different record starts it over.
  if (!dc.record || !Prints(dc)) return nullptr;
  if (!dc.deferred) dc.deferred = std::make_unique<DeferredState>();
  DeferredState& state = *dc.deferred;
  if (state.record != dc.record) {
    // A new page: nothing of the last one's state holds, nor waits.
    Forget(state);
    for (int i = 0; i < DeferredState::kSlots; ++i) Unwait(state, i);
    state.record = dc.record;
  }
  return &state;
}

// True when a state change of `slot` puts back what a printer's record has: the change is not
// made into an entry at all (what waited of it is undone).
bool PutsBackState(Dc& dc, int slot, const DcObjectSnapshot* snapshot, HGDIOBJ object, const COLORREF* color,
                   std::initializer_list<LONG> values) {
  // While direct is set the answer is no, because PlatformRecordState must write everything even
  // if the record already has it. Otherwise a match also cancels the waiting change: with black
  // text recorded and red waiting, setting black again leaves nothing to write.
  DeferredState* state = DeferredOf(dc);
  if (!state || state->direct || !Matches(state->kept[slot], snapshot, object, color, values.begin(), values.size()))
    return false;
  Unwait(*state, slot);
  return true;
}

}  // namespace

// Contexts that do not print append each entry as it comes. For a printer, pen, brush, font,
// colour and mode changes wait in their slots until an entry that may depend on them arrives.
// Setting the text colour to red, then blue, then drawing thus records only blue, followed by the
// drawing.
void Record(Dc& dc, DcRecordEntry&& entry) {
  if (!dc.record) return;
  DeferredState* deferred = DeferredOf(dc);
  if (!deferred) {
    dc.record->Append(std::move(entry));
    return;
  }
  DeferredState& state = *deferred;
  const int slot = DeferredSlot(entry);
  // In direct mode the entry is appended below without waiting. An older change waiting in the
  // slot has to go, or it would later be sent after this one and override it.
  if (slot >= 0 && state.direct) {
    Unwait(state, slot);
    Keep(state.kept[slot], entry);
  } else if (slot >= 0) {
    if (Matches(state.kept[slot], entry)) {
      // Back to what the record has: whatever waited is undone.
      Unwait(state, slot);
    } else if (state.waiting[slot]) {
      *state.waiting[slot] = std::move(entry);
    } else {
      // The count rises only when an empty slot is filled; the branch above replaces a waiting
      // entry and leaves the count as it was.
      state.waiting[slot] = std::make_unique<DcRecordEntry>(std::move(entry));
      ++state.waitingCount;
    }
    // A deferred entry must not reach the Append below, or it would be in the record twice once
    // SendWaiting runs.
    return;
  } else if (entry.op != DcOp::MoveTo && entry.op != DcOp::SelectClipRgn) {
    // (Moving the current position and clipping use none of the state that waits.)
    SendWaiting(dc, state);
  }
  // Read before the entry is moved from. SaveDC and RestoreDC are not deferred, so changes waiting
  // at that point have been sent first and the player saves the same state as the program. After a
  // restore the kept values no longer describe the player, and the next change of every slot is
  // recorded.
  const bool restores = entry.op == DcOp::RestoreDC;
  dc.record->Append(std::move(entry));
  // The record's player goes back to a saved state of its own.
  if (restores) Forget(state);
}

// Grows one rectangle around all that is drawn into a metafile. The flag makes the first box
// replace the bounds instead of being united with them, and empty boxes leave both untouched.
void NoteDrawn(Dc& dc, const QRect& box) {
  if (dc.kind != DcKind::MetaFile || box.isEmpty()) return;
  dc.drawnBounds = dc.drewAnything ? dc.drawnBounds->united(box) : box;
  dc.drewAnything = true;
}

// Subtracts the window origin, scales by viewport over window extent and adds the viewport origin.
// With window extent 1000, viewport extent 500, window origin 0 and viewport origin 10, x = 101
// gives 50.5, rounded to 51, and so 61. The products are formed in 64 bits because two 32-bit
// factors can overflow.
POINT ToDevice(const Dc& dc, int x, int y) {
  const DcState& s = dc.s;
  if (s.mapMode == MM_TEXT)
    return POINT{static_cast<LONG>(static_cast<long long>(x) - s.windowOrg.x + s.viewportOrg.x),
                 static_cast<LONG>(static_cast<long long>(y) - s.windowOrg.y + s.viewportOrg.y)};
  const long long dx = RoundDiv((static_cast<long long>(x) - s.windowOrg.x) * s.viewportExt.cx, s.windowExt.cx);
  const long long dy = RoundDiv((static_cast<long long>(y) - s.windowOrg.y) * s.viewportExt.cy, s.windowExt.cy);
  return POINT{static_cast<LONG>(dx + s.viewportOrg.x), static_cast<LONG>(dy + s.viewportOrg.y)};
}

// The inverse of ToDevice, but not an exact one when the scale loses digits: with the extents 1000
// and 500 and viewport origin 10, logical 101 maps to device 61, and 61 comes back as 102. Code
// should not expect a round trip to give the same point.
POINT ToLogical(const Dc& dc, int x, int y) {
  const DcState& s = dc.s;
  if (s.mapMode == MM_TEXT)
    return POINT{static_cast<LONG>(static_cast<long long>(x) - s.viewportOrg.x + s.windowOrg.x),
                 static_cast<LONG>(static_cast<long long>(y) - s.viewportOrg.y + s.windowOrg.y)};
  const long long lx = RoundDiv((static_cast<long long>(x) - s.viewportOrg.x) * s.windowExt.cx, s.viewportExt.cx);
  const long long ly = RoundDiv((static_cast<long long>(y) - s.viewportOrg.y) * s.windowExt.cy, s.viewportExt.cy);
  return POINT{static_cast<LONG>(lx + s.windowOrg.x), static_cast<LONG>(ly + s.windowOrg.y)};
}

// Gives the factor alone, without the origins, for lengths rather than points. It is negative when
// exactly one of the extents is, that is, when the axis is mirrored.
double ScaleX(const Dc& dc) {
  if (dc.s.mapMode == MM_TEXT || dc.s.windowExt.cx == 0) return 1.0;
  return static_cast<double>(dc.s.viewportExt.cx) / dc.s.windowExt.cx;
}

double ScaleY(const Dc& dc) {
  if (dc.s.mapMode == MM_TEXT || dc.s.windowExt.cy == 0) return 1.0;
  return static_cast<double>(dc.s.viewportExt.cy) / dc.s.windowExt.cy;
}

// Right and bottom are exclusive, while QRect's corner constructor takes inclusive ones, hence the
// - 1: 10 to 20 becomes pixels 10 to 19, width 10. Corners are sorted after mapping because a
// negative extent swaps them. Equal edges give an empty rectangle, which callers test for.
QRect ToDeviceRect(const Dc& dc, int left, int top, int right, int bottom) {
  POINT a = ToDevice(dc, left, top), b = ToDevice(dc, right, bottom);
  const int l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
  return QRect(QPoint(l, t), QPoint(r - 1, bo - 1));
}

}  // namespace gdi

using namespace gdi;

namespace {

// The kept state's slot of a colour or mode set by name, or -1.
int ValueSlot(const char* op) { return DeferredSlot(DcOpName(op).Code(), 0); }

DcRecordEntry Entry(const char* op) {
  DcRecordEntry e;
  e.op = op;
  return e;
}

// The check against the kept state comes first so that a change with no effect costs no entry.
// Operations without a slot, such as SaveDC or SetArcDirection, skip the check and are always
// recorded.
void RecordValue(Dc& d, const char* op, LONG value) {
  if (!Recording(d)) return;
  if (const int slot = ValueSlot(op); slot >= 0 && PutsBackState(d, slot, nullptr, nullptr, nullptr, {value})) return;
  DcRecordEntry e = Entry(op);
  e.values = {value};
  Record(d, std::move(e));
}

// Expects a colour already resolved for this context, since the kept colour it is compared with is
// the resolved one from an earlier entry.
void RecordColor(Dc& d, const char* op, COLORREF color) {
  if (!Recording(d)) return;
  if (const int slot = ValueSlot(op); slot >= 0 && PutsBackState(d, slot, nullptr, nullptr, &color, {})) return;
  DcRecordEntry e = Entry(op);
  e.colors = {color};
  Record(d, std::move(e));
}

// Call this after s.hasClip and s.clip have been changed, as the entry is built from them. The
// generation goes up even when nothing is recorded. A removed clip is written as value 0, which
// tells it apart from an empty clip, written as 1.
void RecordClip(Dc& d) {
  ++d.clipGen;
  if (!Recording(d)) return;
  DcRecordEntry e = Entry("SelectClipRgn");
  e.values = {d.s.hasClip ? 1 : 0};
  e.region = d.s.clip;
  Record(d, std::move(e));
}

// True when selecting the pen, brush or font puts back what a printer's record has selected:
// no entry is made (see PutsBackState).
bool PutsBackObject(Dc& d, const Object* o, HGDIOBJ handle) {
  // Without an earlier snapshot the object cannot match a kept one. Below, the colour and the
  // values must have the same order and content as the entry SelectObject builds, or the
  // comparison would fail for an unchanged object. The colour is resolved again because the
  // context may now give another result for the same pen.
  if (!o->recorded) return false;
  COLORREF color = 0;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      const auto* p = static_cast<const Pen*>(o);
      color = ResolveColor(d, p->color);
      return PutsBackState(d, 0, o->recorded.get(), handle, &color, {static_cast<LONG>(p->style), p->width});
    }
    case OBJ_BRUSH: {
      const auto* b = static_cast<const Brush*>(o);
      color = ResolveColor(d, b->color);
      return PutsBackState(d, 1, o->recorded.get(), handle, &color, {static_cast<LONG>(b->style), b->hatch});
    }
    case OBJ_FONT: {
      const auto* f = static_cast<const Font*>(o);
      return PutsBackState(d, 2, o->recorded.get(), handle, nullptr, {f->lf.lfHeight, f->lf.lfWeight, f->lf.lfEscapement});
    }
    default: return false;
  }
}

// The clip functions report what can really be drawn on, not only the region just set: a
// one-rectangle clip that lies wholly outside the surface gives NULLREGION.
int ClipResult(const Dc& d) { return RegionKind(EffectiveClip(d)); }

// Ends this context's claim on its bitmap but keeps the reference, which the caller releases or
// replaces. The claim is cleared only if it is this context's own, since stock bitmaps are
// selected without one.
void ReleaseBitmap(Dc& d) {
  if (d.s.bitmap) FlushText(*d.s.bitmap);
  if (d.s.bitmap && d.s.bitmap->selectedInto == &d) d.s.bitmap->selectedInto = nullptr;
}

}  // namespace

// A null handle is allowed and gives default capabilities, while a bad one fails. Only the
// capabilities are taken from the base, not its selected objects or modes. A metafile's technology
// is changed to a raster display, because the new context draws on a bitmap.
HDC CreateCompatibleDC(HDC dc) {
  Dc* base = dc ? FindDc(dc) : nullptr;
  if (dc && !base) return nullptr;
  Dc* d = NewDc(OBJ_MEMDC, DcKind::Memory);
  if (base) d->caps = base->caps;
  if (base && base->caps.technology == DT_METAFILE) d->caps.technology = DT_RASDISPLAY;
  return HandleOf(d);
}

// The image stays the caller's and must outlive the context, which keeps only the pointer. An
// image in another format is converted in place, so pixel pointers the caller took earlier no
// longer apply. A null image gives a context without a surface, whose universe is the large
// recording one.
HDC PlatformCreateImageDC(QImage* image) {
  Dc* d = NewDc(OBJ_DC, DcKind::Image);
  if (image) {
    const auto f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied &&
        f != QImage::Format_BGR888)
      *image = image->convertToFormat(QImage::Format_RGB32);
  }
  d->external = image;
  return HandleOf(d);
}

void PlatformSetDeviceCaps(HDC dc, const DcDeviceCaps& caps) {
  if (Dc* d = FindDc(dc)) d->caps = caps;
}

// The context takes over the device and replaces the one it had. With a bad handle the device is
// destroyed when the call returns, as the parameter owns it.
void PlatformAttachDevice(HDC dc, std::unique_ptr<PlatformDevice> device) {
  if (Dc* d = FindDc(dc)) d->device = std::move(device);
}

PlatformDevice* PlatformDeviceOf(HDC dc) {
  Dc* d = FindDc(dc);
  return d ? d->device.get() : nullptr;
}

bool PlatformPrints(HDC dc) {
  const Dc* d = FindDc(dc);
  return d && Prints(*d);
}

// Writes the full current state into the record, so that what follows can be played without the
// entries that first set it up.
void PlatformRecordState(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || !Recording(*d)) return;
  // The whole state goes in as it is: nothing of it waits for a drawing call.
  struct Direct {
    DeferredState* state;
    // The guard sets direct for the rest of the function and clears it on every way out. For a
    // context that does not print, DeferredOf gives null and the guard does nothing.
    explicit Direct(Dc& dc) : state(DeferredOf(dc)) {
      if (state) state->direct = true;
    }
    ~Direct() {
      if (state) state->direct = false;
    }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;
  } direct(*d);
  const DcState& s = d->s;
  for (Object* o : {static_cast<Object*>(s.pen), static_cast<Object*>(s.brush), static_cast<Object*>(s.font)}) {
    if (!o) continue;
    DcRecordEntry e = Entry("SelectObject");
    e.object = o;
    e.objectType = o->type;
    e.snapshot = Snapshot(o);
    if (o == s.pen) {
      e.colors = {ResolveColor(*d, s.pen->color)};
      e.values = {static_cast<LONG>(s.pen->style), s.pen->width};
    } else if (o == s.brush) {
      e.colors = {ResolveColor(*d, s.brush->color)};
      e.values = {static_cast<LONG>(s.brush->style), s.brush->hatch};
    }
    Record(*d, std::move(e));
  }
  if (s.palette) {
    DcRecordEntry e = Entry("SelectPalette");
    e.object = s.palette;
    e.objectType = OBJ_PAL;
    e.snapshot = Snapshot(s.palette);
    Record(*d, std::move(e));
  }
  RecordColor(*d, "SetBkColor", ResolveColor(*d, s.bkColor));
  RecordColor(*d, "SetTextColor", ResolveColor(*d, s.textColor));
  RecordValue(*d, "SetBkMode", s.bkMode);
  RecordValue(*d, "SetTextAlign", static_cast<LONG>(s.textAlign));
  RecordValue(*d, "SetROP2", s.rop2);
  RecordValue(*d, "SetPolyFillMode", s.polyFillMode);
  RecordValue(*d, "SetStretchBltMode", s.stretchMode);
  RecordValue(*d, "SetArcDirection", s.arcDirection);
  DcRecordEntry org = Entry("SetBrushOrg");
  org.points = {s.brushOrg};
  Record(*d, std::move(org));
  if (s.hasClip) {
    DcRecordEntry e = Entry("SelectClipRgn");
    e.values = {1};
    e.region = s.clip;
    Record(*d, std::move(e));
  }
  DcRecordEntry pos = Entry("MoveTo");
  // The position is written in device units, since the mapping functions here make no entries from
  // which a player could convert it.
  pos.points = {ToDevice(*d, s.pos)};
  Record(*d, std::move(pos));
}

// Null removes the system clip; otherwise the region is copied, so the caller's may go afterwards.
// It is not recorded, but the generation rises because the effective clip has changed.
void PlatformSetSystemClip(HDC dc, const QRegion* region) {
  Dc* d = FindDc(dc);
  if (!d) return;
  d->hasSystemClip = region != nullptr;
  d->systemClip = region ? *region : QRegion();
  ++d->clipGen;
}

BOOL DeleteDC(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  d->device.reset();  // before the context goes: a printer's job ends with it
  EndImageText(*d);
  // The wrapper is not owned here, so it is only detached: whichever of its two handles names this
  // context is cleared, and a handle to another context stays.
  if (d->wrapperDC) {
    if (d->wrapperDC->m_hAttribDC == dc) d->wrapperDC->m_hAttribDC = nullptr;
    if (d->wrapperDC->m_hDC == dc) d->wrapperDC->m_hDC = nullptr;
    d->wrapperDC = nullptr;
  }
  // The temporary wrapper is owned by the context. Its handles are cleared before it is handed to
  // Bury, so it no longer refers to the context being deleted.
  if (d->tempDC) {
    d->tempDC->m_hDC = nullptr;
    d->tempDC->m_hAttribDC = nullptr;
    Bury(std::move(d->tempDC));
  }
  // Must come before the references are released, because it reads the bitmap. After that each
  // saved level and the current state give back their own references, and the state is emptied so
  // that no released pointer stays in it.
  ReleaseBitmap(*d);
  for (const auto& s : d->saved) ReleaseStateRefs(s);
  d->saved.clear();
  ReleaseStateRefs(d->s);
  d->s = DcState();
  d->refs = 0;
  Destroy(d);
  return TRUE;
}

// The saved copy holds its own references, so an object stays alive while a saved level needs it,
// even if another is selected meanwhile. The result is the level's number, counted from 1; 0 means
// failure.
int SaveDC(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  AddStateRefs(d->s);
  d->saved.push_back(d->s);
  RecordValue(*d, "SaveDC", static_cast<LONG>(d->saved.size()));
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const int n = static_cast<int>(d->saved.size());
  // A negative number counts back from the newest level: with three saved, -1 is level 3 and -3 is
  // level 1. A positive number names the level itself. Zero and anything beyond the saved levels
  // fail before the state is touched.
  const int target = savedDC < 0 ? n + savedDC + 1 : savedDC;
  if (target < 1 || target > n) return FALSE;
  // Levels newer than the target are discarded along with their references; the target itself is
  // taken off below.
  while (static_cast<int>(d->saved.size()) > target) {
    ReleaseStateRefs(d->saved.back());
    d->saved.pop_back();
  }
  DcState restored = d->saved.back();
  d->saved.pop_back();
  if (restored.bitmap != d->s.bitmap) {
    // A bitmap may be selected into one context at a time. If another context has claimed the
    // saved one since, the restore fails, the saved references are given back and the current
    // state stays selected.
    if (restored.bitmap && restored.bitmap->selectedInto && restored.bitmap->selectedInto != d) {
      ReleaseStateRefs(restored);
      return FALSE;
    }
    ReleaseBitmap(*d);
    if (restored.bitmap && !restored.bitmap->stock) restored.bitmap->selectedInto = d;
  }
  const DcState old = d->s;
  // No AddRef is needed, because the popped level's references now belong to the current state.
  // The replaced state is released only afterwards, so an object in both never loses its last
  // reference in between.
  d->s = restored;  // the saved references move over
  ReleaseStateRefs(old);
  d->styleStep = 0;
  ++d->clipGen;
  RecordValue(*d, "RestoreDC", savedDC);
  return TRUE;
}

// Positive values in caps win; otherwise the resolution comes from the screen and the density is
// 96 dots per inch. A bad handle and an unknown index both give 0.
int GetDeviceCaps(HDC dc, int index) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  const DcDeviceCaps& c = d->caps;
  const QSize screen = ScreenSize();
  const int horzRes = c.horzRes > 0 ? c.horzRes : screen.width();
  const int vertRes = c.vertRes > 0 ? c.vertRes : screen.height();
  const int dpiX = c.logPixelsX > 0 ? c.logPixelsX : 96;
  const int dpiY = c.logPixelsY > 0 ? c.logPixelsY : 96;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return d->kind == DcKind::MetaFile ? DT_METAFILE : c.technology;
    // Without a stated size, millimetres follow from pixels and density, with 25.4 mm to the inch
    // scaled by ten to stay in whole numbers: 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508.
    case HORZSIZE: return c.horzSize > 0 ? c.horzSize : MulDiv(horzRes, 254, dpiX * 10);
    case VERTSIZE: return c.vertSize > 0 ? c.vertSize : MulDiv(vertRes, 254, dpiY * 10);
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case SIZEPALETTE: return 0;
    case COLORRES: return 24;
    // The physical page and its offsets exist only for printers and are 0 elsewhere. A printer
    // that states no page size is taken to have one equal to its resolution.
    case PHYSICALWIDTH: return c.technology == DT_RASPRINTER ? (c.physicalWidth > 0 ? c.physicalWidth : horzRes) : 0;
    case PHYSICALHEIGHT: return c.technology == DT_RASPRINTER ? (c.physicalHeight > 0 ? c.physicalHeight : vertRes) : 0;
    case PHYSICALOFFSETX: return c.technology == DT_RASPRINTER ? c.physicalOffsetX : 0;
    case PHYSICALOFFSETY: return c.technology == DT_RASPRINTER ? c.physicalOffsetY : 0;
    default: return 0;
  }
}

// ---- object selection -----------------------------------------------------------------------

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  Dc* d = FindDc(dc);
  Object* o = Find(handle);
  if (!d || !o) return nullptr;
  Object* previous = nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      previous = d->s.pen;
      HoldAs(d->s.pen, static_cast<Pen*>(o));
      d->styleStep = 0;
      break;
    case OBJ_BRUSH:
      previous = d->s.brush;
      HoldAs(d->s.brush, static_cast<Brush*>(o));
      break;
    case OBJ_FONT:
      previous = d->s.font;
      HoldAs(d->s.font, static_cast<Font*>(o));
      break;
    case OBJ_BITMAP: {
      // Bitmaps go only into memory contexts, and one claimed by another context is refused before
      // anything changes.
      if (d->kind != DcKind::Memory) return nullptr;
      auto* b = static_cast<Bitmap*>(o);
      if (b->selectedInto && b->selectedInto != d) return nullptr;
      previous = d->s.bitmap;
      // The order matters when the selected bitmap is selected again: ReleaseBitmap clears its
      // claim and the next line sets it anew. The other way round, it would end up unclaimed.
      // Stock bitmaps are never claimed, so several contexts can share one.
      ReleaseBitmap(*d);
      if (!b->stock) b->selectedInto = d;
      HoldAs(d->s.bitmap, b);
      // The bitmap's size is the context's universe, so a new bitmap changes the effective clip
      // too.
      ++d->clipGen;
      break;
    }
    case OBJ_REGION: {
      // A region is copied into the clip rather than held, so there is no previous object to give
      // back. The result is the region kind in the form of a handle and must not be used as one.
      // The call has already recorded the clip.
      const int kind = ExtSelectClipRgn(dc, static_cast<HRGN>(handle), RGN_COPY);
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    default:
      return nullptr;
  }
  // The selection itself has been made by now; only the entry is left out. The caller gets the
  // previous object in either case.
  if (Recording(*d) && PutsBackObject(*d, o, handle)) return previous;
  if (Recording(*d)) {
    DcRecordEntry e = Entry("SelectObject");
    e.object = handle;
    e.objectType = o->type;
    e.snapshot = Snapshot(o);
    if (o->type == OBJ_PEN || o->type == OBJ_EXTPEN) {
      auto* p = static_cast<Pen*>(o);
      e.colors = {ResolveColor(*d, p->color)};
      e.values = {static_cast<LONG>(p->style), p->width};
    } else if (o->type == OBJ_BRUSH) {
      auto* b = static_cast<Brush*>(o);
      e.colors = {ResolveColor(*d, b->color)};
      e.values = {static_cast<LONG>(b->style), b->hatch};
    } else if (o->type == OBJ_FONT) {
      auto* f = static_cast<Font*>(o);
      e.values = {f->lf.lfHeight, f->lf.lfWeight, f->lf.lfEscapement};
      e.text = f->lf.lfFaceName;
    } else if (o->type == OBJ_BITMAP) {
      auto* b = static_cast<Bitmap*>(o);
      e.values = {b->width, b->height, b->bpp};
    }
    Record(*d, std::move(e));
  }
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = FindDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return d->s.pen;
    case OBJ_BRUSH: return d->s.brush;
    case OBJ_FONT: return d->s.font;
    case OBJ_PAL: return d->s.palette;
    case OBJ_BITMAP: return d->s.bitmap;
    default: return nullptr;
  }
}

// The last argument is ignored. Palettes have no deferred slot, so each selection is recorded at
// once, and on a printer it first sends the changes that wait.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  Dc* d = FindDc(dc);
  auto* p = FindAs<Palette>(palette, OBJ_PAL);
  if (!d || !p) return nullptr;
  Palette* previous = d->s.palette;
  HoldAs(d->s.palette, p);
  if (Recording(*d)) {
    DcRecordEntry e = Entry("SelectPalette");
    e.object = palette;
    e.objectType = OBJ_PAL;
    e.snapshot = Snapshot(p);
    Record(*d, std::move(e));
  }
  return static_cast<HPALETTE>(static_cast<void*>(static_cast<Object*>(previous)));
}

// Reports the size of the selected palette and changes nothing.
UINT RealizePalette(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || !d->s.palette) return GDI_ERROR;
  return static_cast<UINT>(d->s.palette->entries.size());
}

// With a bad context there is no palette to look in, so the colour's top byte is dropped and the
// lower 24 bits are returned.
COLORREF PlatformResolveColor(HDC dc, COLORREF color) {
  Dc* d = FindDc(dc);
  return d ? ResolveColor(*d, color) : (color & 0x00FFFFFF);
}

// ---- colours and modes ----------------------------------------------------------------------

#define VELLARA_DC_SETTER(Type, Name, field, Check, recordAs)  \
  Type Set##Name(HDC dc, Type value) {                         \
    Dc* d = FindDc(dc);                                        \
    if (!d || !(Check)) return 0;                              \
    Type old = d->s.field;                                     \
    d->s.field = value;                                        \
    recordAs;                                                  \
    return old;                                                \
  }                                                            \
  Type Get##Name(HDC dc) {                                     \
    Dc* d = FindDc(dc);                                        \
    return d ? d->s.field : 0;                                 \
  }

// Each setter checks its value, changes the state, then records and returns the former value. A
// bad context or value returns 0 and changes nothing. Any text alignment is accepted, and there 0
// can also be a real former value, the default left and top alignment.
VELLARA_DC_SETTER(int, BkMode, bkMode, value == OPAQUE || value == TRANSPARENT, RecordValue(*d, "SetBkMode", value))
VELLARA_DC_SETTER(UINT, TextAlign, textAlign, true, RecordValue(*d, "SetTextAlign", static_cast<LONG>(value)))
VELLARA_DC_SETTER(int, ROP2, rop2, value >= R2_BLACK && value <= R2_WHITE, RecordValue(*d, "SetROP2", value))
VELLARA_DC_SETTER(int, StretchBltMode, stretchMode, value >= BLACKONWHITE && value <= HALFTONE,
                  RecordValue(*d, "SetStretchBltMode", value))
VELLARA_DC_SETTER(int, PolyFillMode, polyFillMode, value == ALTERNATE || value == WINDING,
                  RecordValue(*d, "SetPolyFillMode", value))
VELLARA_DC_SETTER(int, ArcDirection, arcDirection, value == AD_CLOCKWISE || value == AD_COUNTERCLOCKWISE,
                  RecordValue(*d, "SetArcDirection", value))
#undef VELLARA_DC_SETTER

namespace {
// Sets one of the context's colours, recorded as resolved; the one before, or CLR_INVALID.
COLORREF SetStateColor(HDC dc, COLORREF DcState::*field, const char* op, COLORREF color) {
  Dc* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  // The colour is stored as the program gave it, so the getter returns that same value, while the
  // record receives the resolved colour and can be played without this context.
  const COLORREF old = std::exchange(d->s.*field, color);
  RecordColor(*d, op, ResolveColor(*d, color));
  return old;
}
COLORREF GetStateColor(HDC dc, COLORREF DcState::*field) {
  Dc* d = FindDc(dc);
  return d ? d->s.*field : CLR_INVALID;
}
// Copies a point or size of the context's state out; false for a bad context or no place.
template <class T>
BOOL GetStateField(HDC dc, T DcState::*field, T* out) {
  Dc* d = FindDc(dc);
  if (!d || !out) return FALSE;
  *out = d->s.*field;
  return TRUE;
}
}  // namespace

COLORREF SetBkColor(HDC dc, COLORREF color) { return SetStateColor(dc, &DcState::bkColor, "SetBkColor", color); }
COLORREF GetBkColor(HDC dc) { return GetStateColor(dc, &DcState::bkColor); }
COLORREF SetTextColor(HDC dc, COLORREF color) { return SetStateColor(dc, &DcState::textColor, "SetTextColor", color); }
COLORREF GetTextColor(HDC dc) { return GetStateColor(dc, &DcState::textColor); }

// The origin is not deferred: on a printer its entry sends the waiting changes first.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->s.brushOrg;
  d->s.brushOrg = POINT{x, y};
  if (Recording(*d)) {
    DcRecordEntry e = Entry("SetBrushOrg");
    e.points = {POINT{x, y}};
    Record(*d, std::move(e));
  }
  return TRUE;
}

BOOL GetBrushOrgEx(HDC dc, LPPOINT org) { return GetStateField(dc, &DcState::brushOrg, org); }

// ---- mapping --------------------------------------------------------------------------------

int SetMapMode(HDC dc, int mode) {
  // Going to MM_TEXT resets both extents to 1, so a later change to MM_ANISOTROPIC starts at scale
  // one. The origins are kept in both directions. Other modes are refused with 0.
  Dc* d = FindDc(dc);
  if (!d || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
  const int old = d->s.mapMode;
  d->s.mapMode = mode;
  if (mode == MM_TEXT) {
    d->s.viewportExt = SIZE{1, 1};
    d->s.windowExt = SIZE{1, 1};
  }
  return old;
}

int GetMapMode(HDC dc) {
  Dc* d = FindDc(dc);
  return d ? d->s.mapMode : 0;
}

namespace {

// Serves both origins, setting the point or, with offset, adding to it. The former value is handed
// out before the change.
BOOL SetPoint(HDC dc, POINT DcState::*field, int x, int y, bool offset, LPPOINT old) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  POINT& p = d->s.*field;
  if (old) *old = p;
  p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL SetExtent(HDC dc, SIZE DcState::*field, int cx, int cy, LPSIZE old) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  SIZE& s = d->s.*field;
  if (old) *old = s;
  // The call succeeds in MM_TEXT but leaves the extents at 1, so the anisotropic mode has to be
  // set before the extents. Zero is refused in the other mode because the extents are divisors in
  // ToDevice and ToLogical.
  if (d->s.mapMode == MM_TEXT) return TRUE;  // fixed in this mode
  if (cx == 0 || cy == 0) return FALSE;
  s = SIZE{cx, cy};
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::viewportOrg, x, y, false, old); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) { return SetPoint(dc, &DcState::viewportOrg, dx, dy, true, old); }
BOOL GetViewportOrgEx(HDC dc, LPPOINT org) { return GetStateField(dc, &DcState::viewportOrg, org); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::windowOrg, x, y, false, old); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) { return SetPoint(dc, &DcState::windowOrg, dx, dy, true, old); }
BOOL GetWindowOrgEx(HDC dc, LPPOINT org) { return GetStateField(dc, &DcState::windowOrg, org); }
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE old) { return SetExtent(dc, &DcState::viewportExt, cx, cy, old); }
BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE old) { return SetExtent(dc, &DcState::windowExt, cx, cy, old); }

BOOL GetViewportExtEx(HDC dc, LPSIZE ext) { return GetStateField(dc, &DcState::viewportExt, ext); }
BOOL GetWindowExtEx(HDC dc, LPSIZE ext) { return GetStateField(dc, &DcState::windowExt, ext); }

// Converts in place. A null array is accepted when the count is zero or less, as nothing is then
// read.
BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
  Dc* d = FindDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = ToDevice(*d, points[i].x, points[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
  Dc* d = FindDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = ToLogical(*d, points[i].x, points[i].y);
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);  // Drawing.cpp

// The position is in logical units, so a later change of the mapping moves the device point it
// stands for.
BOOL GetCurrentPositionEx(HDC dc, LPPOINT pos) {
  Dc* d = FindDc(dc);
  if (!d || !pos) return FALSE;
  *pos = d->s.pos;
  return TRUE;
}

// ---- clipping -------------------------------------------------------------------------------

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  Dc* d = FindDc(dc);
  if (!d) return ERROR;
  if (!region) {
    // No region means removing the clip, which makes sense only for a copy; the combining modes
    // need an operand.
    if (mode != RGN_COPY) return ERROR;
    d->s.hasClip = false;
    d->s.clip = QRegion();
    RecordClip(*d);
    return ClipResult(*d);
  }
  auto* r = FindAs<Region>(region, OBJ_REGION);
  if (!r) return ERROR;
  // A context without a clip starts from its whole universe, so RGN_DIFF with a region cuts a hole
  // in the surface instead of working on nothing. The region is used in device units, without
  // mapping.
  const QRegion current = d->s.hasClip ? *d->s.clip : QRegion(Universe(*d));
  QRegion next;
  switch (mode) {
    case RGN_COPY: next = r->rgn; break;
    case RGN_AND: next = current.intersected(r->rgn); break;
    case RGN_OR: next = current.united(r->rgn); break;
    case RGN_XOR: next = current.xored(r->rgn); break;
    case RGN_DIFF: next = current.subtracted(r->rgn); break;
    // An unknown mode leaves before the state is touched, so the old clip stays in force.
    default: return ERROR;
  }
  d->s.hasClip = true;
  d->s.clip = next;
  RecordClip(*d);
  return ClipResult(*d);
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

// Returns 1 with the program's clip copied into the region, 0 when no clip is set, in which case
// the region is left as it was, and -1 for a bad handle.
int GetClipRgn(HDC dc, HRGN region) {
  Dc* d = FindDc(dc);
  auto* r = FindAs<Region>(region, OBJ_REGION);
  if (!d || !r) return -1;
  if (!d->s.hasClip) return 0;
  r->rgn = d->s.clip;
  r->outline.reset();
  return 1;
}

int GetClipBox(HDC dc, LPRECT rect) {
  Dc* d = FindDc(dc);
  if (!d || !rect) return ERROR;
  const QRegion clip = EffectiveClip(*d);
  if (clip.isEmpty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  const QRect b = clip.boundingRect();
  POINT a = ToLogical(*d, b.left(), b.top());
  // QRect's right and bottom are inclusive while RECT's are exclusive, so one is added before
  // mapping: pixels 0 to 99 give the edge 100. The corners are sorted afterwards because a
  // mirrored axis swaps them.
  POINT c = ToLogical(*d, b.right() + 1, b.bottom() + 1);
  *rect = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return RegionKind(clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = FindDc(dc);
  if (!d) return ERROR;
  const QRect r = ToDeviceRect(*d, left, top, right, bottom);
  const QRegion current = d->s.hasClip ? *d->s.clip : QRegion(Universe(*d));
  // An empty rectangle removes nothing, but the context has an explicit clip afterwards even if it
  // had none before.
  d->s.clip = r.isEmpty() ? current : current.subtracted(QRegion(r));
  d->s.hasClip = true;
  RecordClip(*d);
  return ClipResult(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = FindDc(dc);
  if (!d) return ERROR;
  const QRect r = ToDeviceRect(*d, left, top, right, bottom);
  const QRegion current = d->s.hasClip ? *d->s.clip : QRegion(Universe(*d));
  // Unlike in ExcludeClipRect, an empty rectangle here leaves an empty clip, and nothing can be
  // drawn until the clip is changed.
  d->s.clip = r.isEmpty() ? QRegion() : current.intersected(QRegion(r));
  d->s.hasClip = true;
  RecordClip(*d);
  return ClipResult(*d);
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  Dc* d = FindDc(dc);
  if (!d || !rect) return FALSE;
  const QRect r = ToDeviceRect(*d, rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return FALSE;
  // Culling asks this for every shape: a clip of one rectangle (the usual case) is answered
  // from rectangles, without building the region.
  QRect box = Universe(*d);
  // Narrows the box by a clip of at most one rectangle and refuses a complex one. An empty clip
  // has an empty bounding rectangle, so the box becomes empty and the answer is no. If the second
  // clip is refused after the first has narrowed the box, the box is dropped and the full region
  // decides.
  const auto narrow = [&](const QRegion& clip) {
    if (clip.rectCount() > 1) return false;
    box &= clip.boundingRect();
    return true;
  };
  if ((!d->s.hasClip || narrow(d->s.clip)) && (!d->hasSystemClip || narrow(d->systemClip))) return box.intersects(r);
  return EffectiveClip(*d).intersects(r);
}

BOOL PtVisible(HDC dc, int x, int y) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  const POINT p = ToDevice(*d, x, y);
  return EffectiveClip(*d).contains(QPoint(p.x, p.y));
}

DcRecordEntry::DcRecordEntry() = default;
DcRecordEntry::DcRecordEntry(const DcRecordEntry& other) = default;
// The noexcept promise lets a container such as std::vector move entries when it grows; without
// it, copyable entries would be copied with all their vectors.
DcRecordEntry::DcRecordEntry(DcRecordEntry&& other) noexcept = default;
DcRecordEntry& DcRecordEntry::operator=(const DcRecordEntry& other) = default;
DcRecordEntry& DcRecordEntry::operator=(DcRecordEntry&& other) noexcept = default;
DcRecordEntry::~DcRecordEntry() = default;
