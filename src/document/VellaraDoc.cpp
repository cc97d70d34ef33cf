/*
 * Carries out the drawing document's work on layers, shapes, scales, grid steps, angle snapping,
 * page limits and reports. Shape commands go to the active layer, where index 0 is the frontmost
 * shape; a change generally alters the arrays first, then sends the views a hint and marks the
 * document modified. The layer array, m_nActiveLayer and the flag for a layer shown for the while
 * belong together, so code that adds, removes or moves layers has to keep all three in step. The
 * unit formatter depends on the active layer's scale and is set again when that layer changes.
 */
#include "document/VellaraDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "document/Hints.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "document/Layer.h"
#include "reports/KVReport.h"
#include "document/RenamePrompt.h"
#include "document/SavedView.h"
#include "platform/text/StringConversion.h"
#include "resources/DocumentIds.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/MDIChildWnd.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "shapes/KVShape.h"

IMPLEMENT_DYNCREATE(CVellaraDoc, CVersionDoc)

CVellaraDoc::CVellaraDoc() {
  m_nPatternCount = kStandardPatterns;
  m_nGradientCount = kStandardGradients;
}

// Inside a destructor the virtual call runs this class's own version. After an earlier
// DeleteContents it finds the arrays empty, so nothing is deleted twice.
CVellaraDoc::~CVellaraDoc() { DeleteContents(); }

void CVellaraDoc::DeleteAllLayers() {
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
    CLayer* layer = m_layers[i];
    // Links first, so that no shape going leaves a link behind; shapes back to front.
    layer->m_links.DeleteAll();
    for (INT_PTR j = layer->m_shapes.GetSize() - 1; j >= 0; --j) delete layer->m_shapes[j];
    // The array still holds the pointers just deleted, so it is emptied before the layer's
    // destructor runs.
    layer->m_shapes.RemoveAll();
    delete layer;
  }
  m_layers.RemoveAll();
  // With no layers left any other index would make GetActiveLayer read outside the array.
  m_nActiveLayer = -1;
}

void CVellaraDoc::DeleteContents() {
  DeleteAllLayers();
  for (INT_PTR i = 0; i < m_savedViews.GetSize(); ++i) delete m_savedViews[i];
  m_savedViews.RemoveAll();
  for (INT_PTR i = 0; i < m_reports.GetSize(); ++i) delete m_reports[i];
  m_reports.RemoveAll();
  // The current report is one of those just deleted, or null already.
  m_pCurrentReport = nullptr;
  m_palette.DeleteObject();
}

void CVellaraDoc::ResetUnitFormatter() {
  m_dimUnit.Set(static_cast<SHORT>(m_nUnitsCode), m_bHideMetricUnits, static_cast<SHORT>(m_nPlaces), m_nResolution,
                static_cast<SHORT>(m_angleSnap.m_nAngularUnits), static_cast<SHORT>(m_nAnglePlaces));
}

LongRatio CVellaraDoc::GetScale(int index) const { return GetScaleForUnits(m_bEnglish, index); }

LongRatio CVellaraDoc::GetScaleForUnits(bool english, int index) const {
  return index < 0 ? m_customScale : GetTableScale(english, index);
}

int CVellaraDoc::FindScaleIndex(LONG num, LONG den) const { return FindTableScaleIndex(m_bEnglish, num, den); }

double CVellaraDoc::GetResolutionRatio(LONG resolution) const {
  // Zero, not 1, stands for no conversion; SetScaleAndUnits passes the same 0 to Rescale when only
  // the scale changes.
  if (resolution == m_nResolution) return 0;
  return UnitsPerInch(resolution) / UnitsPerInch(m_nResolution);
}

// The label base and steps are filled in even when the answer is null.
const GridEntry* CVellaraDoc::FindGridEntry(int scaleIndex, UINT& labelBase, const GridStep*& steps) const {
  const GridTable& table = GetGridTable(m_nUnitsCode);
  labelBase = table.labelBase;
  steps = table.steps;
  if (scaleIndex < 0) {
    // The custom scale takes the grid of the table scale just above it.
    scaleIndex = table.entryCount - 1;
    const double custom = static_cast<double>(m_customScale.numerator) / m_customScale.denominator;
    // Relies on the table's ratios falling as the index rises: the first one below the custom
    // ratio ends the search and the one before it is taken. With ratios 1, 1/2 and 1/4 at indexes
    // 1 to 3 and a custom 1/3, the search stops at 3 and gives 2. An equal ratio is not below, so
    // an exact match is itself chosen; a custom ratio above the whole table gives 1.
    for (int i = 1; i <= table.entryCount; ++i) {
      const LongRatio r = GetScale(i);
      if (static_cast<double>(r.numerator) / r.denominator < custom) {
        scaleIndex = i == 1 ? 1 : i - 1;
        break;
      }
    }
  }
  for (int i = 0; i < table.entryCount; ++i) {
    if (table.entries[i].scaleIndex == scaleIndex) return &table.entries[i];
  }
  return nullptr;
}

bool CVellaraDoc::GetGridChoices(CStringArray& labels) const {
  UINT labelBase = 0;
  const GridStep* steps = nullptr;
  const GridEntry* entry = FindGridEntry(GetActiveLayerScaleIndex(), labelBase, steps);
  if (!entry) return false;
  for (int k = 0; k < entry->count; ++k) {
    CString label;
    // Labels count from 1, so label 1 is the string at labelBase itself.
    label.LoadString(labelBase + entry->choices[k].label - 1);
    labels.Add(label);
  }
  return true;
}

void CVellaraDoc::GetGridStep(int choice, LongRatio& step) const {
  // Set before the tests below, so that each early return leaves a step of zero with a valid
  // denominator.
  step = {0, 1};
  const int scaleIndex = GetActiveLayerScaleIndex();
  UINT labelBase = 0;
  const GridStep* steps = nullptr;
  const GridEntry* entry = FindGridEntry(scaleIndex, labelBase, steps);
  if (!entry || choice < 1 || choice > entry->count) return;
  const GridStep& s = steps[entry->choices[choice - 1].step];
  // A step of 1/4 at resolution 72 starts as 72/4 and is reduced to 18/1 below. The products are
  // kept in 64 bits until then.
  long long num = static_cast<long long>(s.num) * m_nResolution;
  long long den = s.den;
  if (scaleIndex < 0) {
    // The entry's steps are for its table scale; they grow with the custom ratio over it.
    const LongRatio t = GetScale(entry->scaleIndex);
    // Multiplies by custom ratio over table ratio. For the step 72/4 with a table scale of 1/2 and
    // a custom 1/3 this gives 144/12, so the step shrinks from 18 to 12.
    num *= static_cast<long long>(t.denominator) * m_customScale.numerator;
    den *= static_cast<long long>(t.numerator) * m_customScale.denominator;
  }
  if (num != 0 || den != 0) {
    const long long g = std::gcd(num, den);
    if (g != 0) num /= g, den /= g;
  }
  // A custom ratio far from its table scale could leave more than 32 bits; the step keeps
  // its size at the precision that fits.
  while (num > INT32_MAX || den > INT32_MAX || num < INT32_MIN || den < INT32_MIN) num /= 2, den /= 2;
  // Halving can wear a small denominator down to 0, as with 2^32 over 1; such a step is given as
  // 0/1.
  if (den == 0) {
    step = {0, 1};
    return;
  }
  step = {static_cast<LONG>(num), static_cast<LONG>(den)};
}

CString CVellaraDoc::GetFrameTitleScale() const {
  const CLayer* layer = GetActiveLayer();
  if (!layer) return CString();
  CString scaleName;
  if (layer->m_nScaleIndex < 0) {
    scaleName.Format("%d : %d", static_cast<int>(m_customScale.numerator), static_cast<int>(m_customScale.denominator));
  } else {
    scaleName.LoadString(GetScaleNameId(m_bEnglish, layer->m_nScaleIndex));
  }
  CString title;
  // Format reads its arguments untyped, so the strings are cast to the pointer that %s expects.
  title.Format("%s - %s", static_cast<LPCTSTR>(GetTitle()), static_cast<LPCTSTR>(scaleName));
  return title;
}

int CVellaraDoc::GetActiveLayerScaleIndex() const {
  const CLayer* layer = GetActiveLayer();
  return layer ? layer->m_nScaleIndex : m_nDefaultScaleIndex;
}

void CVellaraDoc::GetActiveLayerScale(LongRatio& scale) const { scale = GetScale(ActiveLayerOrThrow()->m_nScaleIndex); }

const CDimUnit& CVellaraDoc::GetDimUnit() {
  // The active layer may have changed since the formatter was reset, so its scale index is
  // refreshed on each call. That is why this method is not const.
  m_dimUnit.m_scaleIndex = GetActiveLayerScaleIndex();
  return m_dimUnit;
}

bool CVellaraDoc::ActiveLayerContainsShape(CKVShape* shape) {
  CLayer* layer = GetActiveLayer();
  return layer && layer->ContainsShape(shape);
}

CLayer* CVellaraDoc::ActiveLayerOrThrow() const {
  CLayer* layer = GetActiveLayer();
  if (!layer) AfxThrowInvalidArgException();
  return layer;
}

// Without an active layer this throws before the shape is stored, so the shape still belongs to
// the caller.
void CVellaraDoc::AddShape(CKVShape* shape, CKVShape* replaced) {
  CLayer* layer = ActiveLayerOrThrow();
  if (!replaced) {
    layer->m_shapes.InsertAt(0, shape);
  } else {
    // Sent first because a successful replacement deletes the old shape, and the views need it
    // alive to work out what to redraw.
    UpdateAllViews(nullptr, HINT_SHAPE, replaced);
    // A shape to replace that is not the layer's leaves the new one frontmost, still owned.
    if (!layer->ReplaceShape(replaced, shape)) layer->m_shapes.InsertAt(0, shape);
  }
  UpdateAllViews(nullptr, HINT_SHAPE, shape);
  SetModifiedFlag(TRUE);
}

void CVellaraDoc::DeleteShape(CKVShape* shape) {
  CLayer* layer = GetActiveLayer();
  const int at = layer ? layer->FindShape(shape) : -1;
  if (at >= 0) {
    // The links are taken out of the layer's list while the shape still exists, so that none is
    // left joining a deleted shape. A shape that isn't in the active layer is not deleted.
    shape->RemoveLinks(&layer->m_links);
    layer->m_shapes.RemoveAt(at);
    delete shape;
  }
  SetModifiedFlag(TRUE);
}

bool CVellaraDoc::SetScaleAndUnits(const ScaleUnitsSettings& settings) {
  const bool english = IsEnglishUnits(settings.unitsCode);
  const LONG newResolution = ResolutionForUnits(settings.unitsCode);
  const int oldDefault = m_nDefaultScaleIndex;
  const int newDefault = settings.defaultScaleIndex;
  // Read before the next line may replace the custom ratio: with a negative default the old ratio
  // is m_customScale itself.
  const LongRatio oldRatio = GetScale(oldDefault);
  if (newDefault < 0 && settings.customScale) m_customScale = *settings.customScale;
  const LongRatio newRatio = GetScaleForUnits(english, newDefault);

  bool ok = true;
  bool sizeReported = false;
  // Each failure clears the result, but the message appears once at most; quiet holds back only
  // the message box.
  auto reportSize = [&] {
    ok = false;
    if (!sizeReported && !settings.quiet) AfxMessageBox(IDS_MAX_DRAWING_SIZE_EXCEEDED);
    sizeReported = true;
  };
  if (newResolution == m_nResolution) {
    if (!(oldRatio == newRatio)) {
      for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
        CLayer* layer = m_layers[i];
        // A layer that was given a scale other than the default keeps it.
        if (layer->m_nScaleIndex != oldDefault) continue;
        bool followed;
        if (oldDefault < 0 || newDefault < 0) {
          // To or from the custom ratio: the table can't give both ratios.
          followed = layer->Rescale(-1, this, oldRatio, newRatio, 0);
          // Rescale was given -1 whichever side was custom, so the layer gets the new default
          // index here, and only when the rescale succeeded.
          if (followed) layer->m_nScaleIndex = newDefault;
        } else {
          followed = layer->ChangeScale(newDefault, this);
        }
        if (!followed) reportSize();
      }
    }
  } else {
    // Measured against the old m_nResolution, which is replaced only after the loop. The loop also
    // needs the old m_nUnitsCode and, through GetScale, the old m_bEnglish, so these fields must
    // not be set any earlier.
    const double unitFactor = GetResolutionRatio(newResolution);
    bool unmatchedReported = false;
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
      CLayer* layer = m_layers[i];
      const int oldIndex = layer->m_nScaleIndex;
      const LongRatio layerOld = GetScale(oldIndex);
      int index = oldIndex;
      const bool matched = MapScaleIndexToUnits(index, settings.unitsCode, m_nUnitsCode);
      if (oldIndex == oldDefault) index = newDefault;
      // A layer on the old default needs no equal in the new table, since it takes the new default
      // index.
      if (!matched && oldIndex != oldDefault) {
        // Keeps its scale; the user hears of the first such layer.
        ok = false;
        if (!unmatchedReported && settings.messageId && !settings.quiet) {
          CString text;
          AfxFormatString1(text, settings.messageId, layer->m_strName);
          AfxMessageBox(text);
        }
        unmatchedReported = true;
        continue;
      }
      if (!layer->Rescale(index, this, layerOld, GetScaleForUnits(english, index), unitFactor)) reportSize();
    }
    m_nResolution = newResolution;
  }

  m_bEnglish = english;
  m_nUnitsCode = settings.unitsCode;
  m_bHideMetricUnits = settings.hideMetricUnits;
  m_nPlaces = settings.places;
  m_nAnglePlaces = settings.anglePlaces;
  m_nDefaultScaleIndex = newDefault;
  if (settings.angularUnits != m_angleSnap.m_nAngularUnits) m_angleSnap.SetAngularUnits(settings.angularUnits);
  if (settings.dimStandard) {
    m_dimStandard = *settings.dimStandard;
  } else {
    m_dimStandard.SetDefaults(english ? DimStandard::kInches : DimStandard::kMillimetres);
  }
  // Has to follow the fields above, from which the formatter is set.
  ResetUnitFormatter();
  m_dimUnit.m_scaleIndex = GetActiveLayerScaleIndex();
  // The formats follow the dimension standard rather than the unit system, as a standard passed in
  // the settings may differ from it. Whatever formats were set before are replaced.
  const bool metricStandard = m_dimStandard.standard != DimStandard::kInches;
  for (SHORT type = 0; type < 3; ++type) m_dimFormats[type].SetDefaults(type, metricStandard);
  SetModifiedFlag(TRUE);
  return ok;
}

void CVellaraDoc::GetAngleSnapChoices(CStringArray& choices) const { choices.Append(m_angleSnap.m_choices); }

void CVellaraDoc::SnapToAngle(LongPoint& point, const LongPoint& anchor, bool invert) const {
  const int steps = m_angleSnap.m_nSteps;
  if ((steps == 0) != invert) return;
  // Eight steps of 360 degrees are the 45-degree steps used when the snap is off and inverted.
  const int s = steps == 0 ? 8 : steps;
  const double a = AngleOfVector(point - anchor).Raw() / 65536.0;
  // Rounds to the nearest step: at 50 degrees with 12 steps, 50 * 12 / 360 + 0.5 is 2.17, the
  // floor is 2 and the result 60 degrees.
  const double snapped = std::floor(a * s / 360 + 0.5) * 360 / s;
  const Fixed m = Fixed::FromRaw(static_cast<std::int32_t>(snapped * 65536 + 0.5));
  constexpr std::int32_t k45 = 45 * 65536;
  // Multiples of 180 degrees take the anchor's y and the other multiples of 90 its x before
  // ConstrainTo45 runs. The point's own direction may be nearer to a diagonal: with 4 steps, 50
  // degrees snaps to 90 although 45 is closer.
  if (m.Raw() % k45 == 0) {
    if (m.Raw() % (4 * k45) == 0) {
      point.y = anchor.y;
    } else if (m.Raw() % (2 * k45) == 0) {
      point.x = anchor.x;
    }
    ConstrainTo45(point, anchor);
    return;
  }
  const SinCos sc(m);
  // The cosine can't be zero here, since multiples of 90 degrees have returned above. The point
  // keeps its x and moves up or down onto the line through the anchor: 100 units right of it at 60
  // degrees, y ends about 173.2 units from the anchor's.
  const double tangent = sc.sine / sc.cosine;
  const double y = point.x.Raw() * tangent + anchor.y.Raw() - tangent * anchor.x.Raw();
  point.y = Fixed::FromRawDoubleTrunc(y);
}

namespace {

// Whole pages of the size that reach a coordinate, in units; a page without size counts as
// one unit wide.
long long PagesReaching(int coordinate, LONG pageSize) {
  const long long page = pageSize > 0 ? pageSize : 1;
  return page * (coordinate / page + 1);
}

}  // namespace

// The limit applies to whole pages, so it is met earlier than 4095 by most page sizes. With a page
// width of 558, x = 3905 needs 7 pages or 3906 units and fits, while x = 3906 needs 8 pages or
// 4464 units and doesn't.
bool CVellaraDoc::IsWithinMaxDrawingSize(const LongPoint& point) const {
  const int x = RoundHalfAway(point.x.Raw() / 65536.0);
  const int y = RoundHalfAway(point.y.Raw() / 65536.0);
  return PagesReaching(x, m_pageSize.cx) <= kMaxDrawingUnits && PagesReaching(y, m_pageSize.cy) <= kMaxDrawingUnits;
}

int CVellaraDoc::GetMaxZoomExponent() const {
  const long long size = std::max(static_cast<long long>(m_nPagesAcross) * m_pageSize.cx,
                                  static_cast<long long>(m_nPagesDown) * m_pageSize.cy);
  int exponent = 5;
  // Each doubling of the size costs one step: two pages of 558 across make 1116, which passes 1024
  // but not 2048, so the exponent is 4 if the height is no larger.
  for (long long limit = 1024; exponent > 0 && size >= limit; limit *= 2) --exponent;
  return exponent;
}

void CVellaraDoc::UpdateMaxZoom() {
  m_nMaxZoomExponent = GetMaxZoomExponent();
  if (m_nZoomExponent > m_nMaxZoomExponent) {
    m_nZoomExponent = m_nMaxZoomExponent;
    // The previous zoom is replaced too, as it might lie above the new limit.
    m_nPrevZoomExponent = m_nMaxZoomExponent;
    UpdateAllViews(nullptr, HINT_ZOOM);
  }
}

void CVellaraDoc::AddShapes(CObList& shapes, CKVShape* replaced) {
  CLayer* layer = ActiveLayerOrThrow();
  // Each shape of the list in front of the last, so that the tail ends frontmost: in one move
  // of the layer's shapes, not one for each of a hundred thousand.
  const auto inFront = [&] {
    CKVShapeArray block;
    // The second argument is the growth step, so the first Add makes room for the whole list.
    block.SetSize(0, shapes.GetCount());
    // Walks from the tail because index 0 is the front: a list A, B, C becomes the block C, B, A,
    // the same order as adding the shapes one by one.
    for (POSITION pos = shapes.GetTailPosition(); pos;) block.Add(static_cast<CKVShape*>(shapes.GetPrev(pos)));
    layer->m_shapes.InsertAt(0, &block);
  };
  if (!replaced) {
    inFront();
  } else {
    UpdateAllViews(nullptr, HINT_SHAPE, replaced);
    if (!layer->ReplaceShapeWithList(replaced, shapes)) inFront();
  }
  UpdateAllViews(nullptr, HINT_SHAPE_LIST, &shapes);
  SetModifiedFlag(TRUE);
}

// Sends the views no hint; a caller that needs them redrawn has to do that itself.
void CVellaraDoc::OffsetAllShapes(const LongPoint& offset) {
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
    const CKVShapeArray& shapes = m_layers[i]->m_shapes;
    for (INT_PTR j = 0; j < shapes.GetSize(); ++j) shapes[j]->Offset(offset);
  }
  SetModifiedFlag(TRUE);
}

LongRect CVellaraDoc::GetDrawingExtent(bool raw) const {
  // Starts inside out, so that the first layer with shapes replaces all four sides. For a drawing
  // without shapes it is returned as it stands, with left beyond right.
  LongRect extent(Fixed::FromRaw(0x7FFFFFFF), Fixed::FromRaw(0x7FFFFFFF), Fixed::FromRaw(-0x7FFFFFFF),
                  Fixed::FromRaw(-0x7FFFFFFF));
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
    const CLayer* layer = m_layers[i];
    // An empty layer's extent would pull the union to the origin.
    if (layer->m_shapes.GetSize() == 0) continue;
    LongRect r;
    layer->GetExtent(r, raw);
    extent.Union(r);
  }
  return extent;
}

void CVellaraDoc::DocumentChanged() {
  UpdateFrameCounts();
  // Comes before the hint, so that the views redraw with the exponent already within the new
  // limit.
  UpdateMaxZoom();
  UpdateAllViews(nullptr, HINT_DOCUMENT);
  SetModifiedFlag(TRUE);
}

CLayer* CVellaraDoc::AddLayer(const char* name) {
  HideTemporarilyShownLayer();
  CString candidate;
  if (name) {
    candidate = name;
    while (!IsLayerNameFree(candidate)) {
      CString typed = candidate;
      if (!AskRenamePrompt(IDS_LAYER_LABEL, typed)) return nullptr;
      // Layer names are held in UTF-8, so the typed text is converted before the loop compares it
      // again.
      candidate = CStringToUtf8(typed);
    }
  } else {
    CString format;
    format.LoadString(IDS_NEW_LAYER_NAME);
    // Starts at the layer count plus one: with three layers, one of them named for number 4, the
    // new layer gets 5. Lower numbers are not tried, even when free.
    for (int n = GetLayerCount() + 1;; ++n) {
      CString text;
      text.Format(format, n);
      candidate = CStringToUtf8(text);
      if (IsLayerNameFree(candidate)) break;
    }
  }
  auto* layer = new CLayer;
  layer->m_strName = candidate;
  layer->m_nScaleIndex = m_nDefaultScaleIndex;
  layer->m_nGridIndex = 3;
  m_nActiveLayer = static_cast<LONG>(m_layers.Add(layer));
  // The document now answers with the new layer's scale, so the formatter is set again from it.
  ApplyDocumentUnits(m_dimUnit, *this);
  UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, layer);
  SetModifiedFlag(TRUE);
  return layer;
}

bool CVellaraDoc::IsLayerNameFree(const CString& name) const {
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i)
    if (m_layers[i]->m_strName == name) return false;
  return true;
}

// Hides whichever layer the active index names, so it has to run before the index or the array
// changes; afterwards it could hide another layer.
void CVellaraDoc::HideTemporarilyShownLayer() {
  if (m_bActiveLayerShownTemporarily) {
    if (CLayer* layer = GetActiveLayer()) layer->m_bHidden = true;
    m_bActiveLayerShownTemporarily = false;
  }
}

void CVellaraDoc::ShowActiveLayerTemporarily() {
  CLayer* layer = GetActiveLayer();
  // The flag is raised only for a layer that was really hidden, so that leaving an ordinary
  // visible layer doesn't hide it.
  if (layer && layer->m_bHidden) {
    layer->m_bHidden = false;
    m_bActiveLayerShownTemporarily = true;
  }
}

bool CVellaraDoc::SetActiveLayer(int index) {
  if (index == m_nActiveLayer) return false;
  // An index outside the layers throws here, before anything has changed.
  CLayer* layer = GetLayer(index);
  HideTemporarilyShownLayer();
  m_nActiveLayer = index;
  ShowActiveLayerTemporarily();
  ApplyDocumentUnits(m_dimUnit, *this);
  UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, layer);
  SetModifiedFlag(TRUE);
  return true;
}

void CVellaraDoc::DeleteLayer(int index) {
  CLayer* layer = GetLayer(index);
  // Sent while the layer and its shapes still exist, so that a view can finish with the shape it
  // is editing.
  UpdateAllViews(nullptr, HINT_END_EDITING);
  m_layers.RemoveAt(index);
  delete layer;
  if (index < m_nActiveLayer) {
    // The same layer stays active, only one place lower, so no hint of a new active layer is sent.
    --m_nActiveLayer;
  } else if (index == m_nActiveLayer) {
    // Otherwise the layer that moved into the gap becomes active. When the last one goes, the one
    // before it does, and deleting the only layer gives -1.
    if (m_nActiveLayer >= GetLayerCount()) m_nActiveLayer = GetLayerCount() - 1;
    // The layer shown for the while went with it; the next one is shown only if it must be.
    m_bActiveLayerShownTemporarily = false;
    ShowActiveLayerTemporarily();
    ApplyDocumentUnits(m_dimUnit, *this);
    UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, GetActiveLayer());
  }
  SetModifiedFlag(TRUE);
}

void CVellaraDoc::MergeLayers(int count, const int* indexes) {
  if (count < 1) return;
  CLayer* target = GetLayer(indexes[0]);
  HideTemporarilyShownLayer();
  m_nActiveLayer = indexes[0];
  // Runs from the highest index down, so that a removal doesn't shift those still to come. For the
  // indexes 2, 0, 4, layer 4 goes first, then layer 0, which moves the target and the active index
  // from 2 to 1; the new name then carries the number 2.
  for (int k = count - 1; k >= 1; --k) {
    const int index = indexes[k];
    CLayer* layer = GetLayer(index);
    target->m_shapes.Append(layer->m_shapes);
    // The shapes now belong to the target, so the old layer must let go of them before it is
    // deleted.
    layer->m_shapes.RemoveAll();
    // The links go with the shapes they join.
    while (!layer->m_links.IsEmpty()) target->m_links.AddTail(layer->m_links.RemoveHead());
    m_layers.RemoveAt(index);
    delete layer;
    if (index < m_nActiveLayer) --m_nActiveLayer;
  }
  ShowActiveLayerTemporarily();
  CString format;
  format.LoadString(IDS_MERGED_LAYER_NAME);
  target->m_strName.Format(format, m_nActiveLayer + 1);
  ApplyDocumentUnits(m_dimUnit, *this);
  UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, target);
  SetModifiedFlag(TRUE);
}

void CVellaraDoc::MoveLayers(CArray<int, int>& indexes, int destination) {
  CLayer* active = GetActiveLayer();
  std::vector<CLayer*> moved;
  // The layers are kept as pointers, since each removal shifts the indexes, and a bad index throws
  // before anything is moved. The indexes must not repeat, or a layer would be inserted twice.
  for (INT_PTR k = 0; k < indexes.GetSize(); ++k) moved.push_back(GetLayer(indexes[k]));
  for (CLayer* layer : moved) {
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
      if (m_layers[i] != layer) continue;
      // The destination counts places before the removal, so each layer taken from in front of it
      // pulls it down by one. Moving 0 and 1 of A, B, C, D to 3 brings it to 1 and gives C, A, B,
      // D.
      if (i < destination) --destination;
      m_layers.RemoveAt(i);
      break;
    }
  }
  destination = std::clamp(destination, 0, GetLayerCount());
  for (std::size_t k = 0; k < moved.size(); ++k) {
    m_layers.InsertAt(destination + static_cast<int>(k), moved[k]);
    indexes[static_cast<INT_PTR>(k)] = destination + static_cast<int>(k);
  }
  // The active layer is found again by its pointer; with none active nothing matches and the index
  // stays -1.
  for (INT_PTR i = 0; i < m_layers.GetSize(); ++i)
    if (m_layers[i] == active) m_nActiveLayer = static_cast<LONG>(i);
  UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, active);
  SetModifiedFlag(TRUE);
}

// Here the target place counts after the removal, unlike in MoveLayers: moving 0 to 2 in A, B, C
// gives B, C, A. If B was active at 1, its index drops to 0.
void CVellaraDoc::MoveLayer(int from, int to) {
  CLayer* layer = GetLayer(from);
  const LONG before = m_nActiveLayer;
  m_layers.RemoveAt(from);
  m_layers.InsertAt(to, layer);
  if (from == m_nActiveLayer) {
    m_nActiveLayer = to;
  } else if (from < m_nActiveLayer && to >= m_nActiveLayer) {
    --m_nActiveLayer;
  } else if (from > m_nActiveLayer && to <= m_nActiveLayer) {
    ++m_nActiveLayer;
  }
  if (m_nActiveLayer != before) UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, GetActiveLayer());
  SetModifiedFlag(TRUE);
}

int CVellaraDoc::GetFirstVisibleLayer() const {
  for (int i = 0; i < GetLayerCount(); ++i)
    if (!m_layers[i]->m_bHidden) return i;
  return m_bActiveLayerShownTemporarily ? m_nActiveLayer : -1;
}

int CVellaraDoc::GetLastVisibleLayer() const {
  for (int i = GetLayerCount() - 1; i >= 0; --i)
    if (!m_layers[i]->m_bHidden) return i;
  return m_bActiveLayerShownTemporarily ? m_nActiveLayer : -1;
}

// A layer shown for the while counts as visible, because its hidden flag is cleared meanwhile.
int CVellaraDoc::CountVisibleLayers() const {
  int count = 0;
  for (int i = 0; i < GetLayerCount(); ++i) count += m_layers[i]->m_bHidden ? 0 : 1;
  return count;
}

CKVReport* CVellaraDoc::AddReport(const char* name) {
  CString candidate;
  if (name) {
    candidate = name;
    // Report names stay in the system code page.
    while (!IsReportNameFree(candidate))
      if (!AskRenamePrompt(IDS_REPORT_LABEL, candidate)) return nullptr;
  } else {
    CString format;
    format.LoadString(IDS_NEW_REPORT_NAME);
    for (int n = static_cast<int>(m_reports.GetSize()) + 1;; ++n) {
      candidate.Format(format, n);
      if (IsReportNameFree(candidate)) break;
    }
  }
  auto* report = new CKVReport(true);
  report->m_strName = candidate;
  // The document owns the report from here on, and the returned pointer is only borrowed. The new
  // report doesn't become the current one.
  m_reports.Add(report);
  SetModifiedFlag(TRUE);
  return report;
}

bool CVellaraDoc::IsReportNameFree(const CString& name) const {
  for (INT_PTR i = 0; i < m_reports.GetSize(); ++i)
    if (m_reports[i]->m_strName == name) return false;
  return true;
}

void CVellaraDoc::RemoveReport(int index) {
  CKVReport* report = m_reports.GetAt(index);
  UpdateAllViews(nullptr, HINT_REPORT_REMOVED, report);
  m_reports.RemoveAt(index);
  // The caller goes on to delete the report, so the document must not keep pointing at it.
  if (m_pCurrentReport == report) m_pCurrentReport = nullptr;
  SetModifiedFlag(TRUE);
}

CKVReport* CVellaraDoc::FindReportByLinkId(LONG linkId) const {
  for (INT_PTR i = 0; i < m_reports.GetSize(); ++i)
    if (m_reports[i]->m_nLinkId == linkId) return m_reports[i];
  return nullptr;
}

CView* GetMainFrameActiveView() {
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (!frame) return nullptr;
  // Tested before the plain frame case because an MDI frame is a CFrameWnd too, but its drawings'
  // views belong to the child windows.
  if (auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame)) {
    CMDIChildWnd* child = mdi->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
  }
  return frame->GetActiveView();
}

CVellaraDoc* GetActiveDrawingDocument() {
  CView* view = GetMainFrameActiveView();
  // The cast gives null both for a view without a document and for a document of another class.
  return view ? DYNAMIC_DOWNCAST(CVellaraDoc, view->GetDocument()) : nullptr;
}
