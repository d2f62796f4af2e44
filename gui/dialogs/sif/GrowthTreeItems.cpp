/*
 * Brings a tree of list items in line with a crack growth history by correcting the existing
 * children rather than building the tree anew. A refresh starts at the root, and an expanded item
 * walks its children with a cursor: the Place methods reuse the child at the cursor or insert a
 * new one before it, and RemoveRest drops what is left behind the cursor. Step, front and point
 * items address the history by index and get their position before their own Refresh. Collapsed
 * items are passed over until they are opened.
 */
#include "gui/dialogs/sif/GrowthTreeItems.h"

#include <cmath>
#include <cstring>

using FX::FXString;
using FX::FXStringFormat;
using FX::FXTreeItem;
using FX::FXTreeList;

namespace ZTools {

namespace {

// Step presence bits the history section knows but CrackStep does not name.
constexpr std::uint32_t kStepUserIndex = 0x2;
constexpr std::uint32_t kStepLoadFactors = 0x4;

FXString TrivexText(const char* key, const Trivex& v)
{
    // The text begins with the key, which is what lets PlaceLabel find the label again:
    // "StartPoint:" with 1, 0.5, 0 gives "StartPoint: < 1, 0.5, 0 >".
    return FXStringFormat("%s < %g, %g, %g >", key, v.x, v.y, v.z);
}

const CrackStep* StepOf(const CrackGrowthData* data, int step)
{
    // Null stands for a missing history as well as for an index out of range, so an item whose
    // step has gone can ask without checking first.
    return data && step >= 0 && step < data->steps.Count() ? &data->steps[step] : nullptr;
}

const CrackFront* FrontOf(const CrackGrowthData* data, int step, int front)
{
    // A bad step comes back as null from StepOf and is passed on, so callers need one test for the
    // whole chain of indices.
    const CrackStep* s = StepOf(data, step);
    return s && front >= 0 && front < s->fronts.Count() ? &s->fronts[front] : nullptr;
}

const FrontPoint* PointOf(const CrackGrowthData* data, int step, int front, int point)
{
    const CrackFront* f = FrontOf(data, step, front);
    return f && point >= 0 && point < f->points.Count() ? &f->points[point] : nullptr;
}

// A fixed word by code; "?" for a code without one.
const char* WordOf(int code, std::initializer_list<std::pair<int, const char*>> words, const char* other = "?")
{
    for (const auto& entry : words)
        if (entry.first == code)
            return entry.second;
    return other;
}

} // namespace

GrowthTreeItem::GrowthTreeItem() = default;

GrowthTreeItem::GrowthTreeItem(const FXString& label, FXTreeList* tree, int kind)
    : FXTreeItem(label), kind(kind), tree(tree)
{
    // Shows the expansion box although no children exist yet. Without it the user could not open
    // the item, and children are made only once it is open.
    if (kind != LABEL)
        setHasItems(true);
}

bool GrowthTreeItem::LabelContains(const char* text) const
{
    // Looks for the text anywhere in the label, and case matters.
    return std::strstr(getText().text(), text) != nullptr;
}

bool GrowthTreeItem::IsFirstChild() const
{
    // An item without a parent counts as first.
    return !getParent() || getParent()->getFirst() == this;
}

bool GrowthTreeItem::IsLastChild() const
{
    return getNext() == nullptr;
}

void GrowthTreeItem::BeginPlacing()
{
    // Null when there are no children yet; the Place methods then append.
    cursor = getFirst();
}

// Puts one plain line at the cursor. The key tells whether the child there is the same entry with
// perhaps an older value; the text is the full label, and it must contain the key, or the line
// would be made anew on each refresh.
void GrowthTreeItem::PlaceLabel(const char* key, const FXString& text)
{
    auto* at = dynamic_cast<GrowthTreeItem*>(cursor);
    if (!at || at->kind != LABEL || !at->LabelContains(key)) {
        at = new GrowthTreeItem(text, tree, LABEL);
        // Inserts before the cursor, or at the end when it is null. The child that did not match
        // stays where it is and is compared again with the next entry.
        tree->insertItem(cursor, this, at);
    } else if (at->getText() != text) {
        // Changing the text in place keeps the item, and with it the user's selection; an
        // unchanged text is left alone to spare the tree the work.
        tree->setItemText(at, text);
    }
    cursor = at->getNext();
}

// The counterpart of PlaceLabel for items with children. A child is reused when its class, its
// kind and, if a name is given, its label fit; make runs only otherwise. Reuse is what preserves
// an expanded branch: if the children are just "Steps" and a start point is added, its label goes
// in front, the cursor still stands on "Steps", and that item is kept open.
template <class Item, class Make>
Item* GrowthTreeItem::PlaceTyped(int childKind, const char* name, Make make)
{
    auto* at = dynamic_cast<Item*>(cursor);
    if (!at || at->kind != childKind || (name && !at->LabelContains(name))) {
        at = make();
        tree->insertItem(cursor, this, at);
    }
    cursor = at->getNext();
    return at;
}

// The name tells apart lists of the same kind under one parent, such as "FitFront Points:" and
// "FitOldFront Points:".
void GrowthTreeItem::PlaceTrivexList(const char* name, const char* prefix, const List<Trivex>& list)
{
    auto* item = PlaceTyped<TrivexListTreeItem>(TRIVEX_LIST, name,
                                                [&] { return new TrivexListTreeItem(tree, name, prefix); });
    // Handed over on each pass, also to a reused item, since the item has no history pointer to
    // look the values up with.
    item->SetList(list);
    item->Refresh();
}

void GrowthTreeItem::PlaceDblList(const char* name, const char* prefix, const List<double>& list)
{
    auto* item =
        PlaceTyped<DblListTreeItem>(DBL_LIST, name, [&] { return new DblListTreeItem(tree, name, prefix); });
    item->SetList(list);
    item->Refresh();
}

void GrowthTreeItem::RemoveRest()
{
    while (cursor) {
        // Read before the removal, because removeItem deletes the item together with its children.
        FXTreeItem* next = cursor->getNext();
        tree->removeItem(cursor);
        cursor = next;
    }
}

// The frame of each refresh: fill places the wanted children in order, and the rest is removed.
// Fill may return early when its data no longer exists; the cursor then still stands on the first
// child, so the item is emptied.
template <class Fill>
void GrowthTreeItem::RefreshChildren(Fill fill)
{
    // A collapsed item may hold outdated children. This does no harm, because opening it triggers
    // a rebuild from the root that corrects them.
    if (!isExpanded())
        return;
    BeginPlacing();
    fill();
    RemoveRest();
}

TopLevelTreeItem::TopLevelTreeItem(FXTreeList* tree, CrackGrowthData* data)
    : GrowthTreeItem("CrackGrowthData", tree, TOP_LEVEL), data(data)
{
}

// The history is used without a null check here and in StepsListTreeItem, so the tree must be
// given a valid one.
void TopLevelTreeItem::Refresh()
{
    RefreshChildren([this] {
        if (data->presence & CrackGrowthData::HAS_START_POINT)
            PlaceLabel("StartPoint:", TrivexText("StartPoint:", data->startPoint));
        if (data->presence & CrackGrowthData::HAS_START_LEN)
            PlaceLabel("StartLength:", FXStringFormat("StartLength: < %g >", data->startLen));
        // With the last step gone nothing is placed here, and RemoveRest takes the whole "Steps"
        // branch away.
        if (data->steps.Count() > 0)
            PlaceTyped<StepsListTreeItem>(STEPS_LIST, nullptr, [this] { return new StepsListTreeItem(tree, data); })
                ->Refresh();
    });
}

StepsListTreeItem::StepsListTreeItem(FXTreeList* tree, CrackGrowthData* data)
    : GrowthTreeItem("Steps", tree, STEPS_LIST), data(data)
{
}

void StepsListTreeItem::Refresh()
{
    RefreshChildren([this] {
        for (int s = 0; s < data->steps.Count(); ++s) {
            // Items are matched by place, not by step. After the second of three steps is deleted,
            // the second item shows the former third step and the third item is removed; an
            // expanded state stays with the place.
            auto* item =
                PlaceTyped<StepTreeItem>(STEP, nullptr, [this, s] { return new StepTreeItem(tree, data, s); });
            // Done also for a collapsed item, whose label is visible although its Refresh does
            // nothing.
            item->SetStep(s);
            item->Refresh();
        }
    });
}

StepTreeItem::StepTreeItem(FXTreeList* tree, CrackGrowthData* data, int step)
    : GrowthTreeItem(FXString(), tree, STEP), data(data), step(step)
{
    // The base class got an empty label, so this call always sets the real one.
    SetStep(step);
}

void StepTreeItem::SetStep(int index)
{
    step = index;
    const CrackStep* s = StepOf(data, step);
    // Steps are counted from 1 on screen: index 0 named "a" reads "CrackStep_1: < a >", and
    // without a name "CrackStep_1".
    const FXString label = s && (s->presence & CrackStep::HAS_NAME)
                               ? FXStringFormat("CrackStep_%d: < %s >", step + 1, s->name.CStr())
                               : FXStringFormat("CrackStep_%d", step + 1);
    if (getText() != label) {
        // During construction the item is not in the tree yet and only its own text can be set;
        // later the tree has to be told, so that it lays out the changed label.
        if (tree && getParent())
            tree->setItemText(this, label);
        else
            setText(label);
    }
}

void StepTreeItem::Refresh()
{
    RefreshChildren([this] {
        // Looked up again on each refresh, as edits may have moved or removed steps since the last
        // one.
        const CrackStep* s = StepOf(data, step);
        if (!s)
            return;
        if (s->presence & CrackStep::HAS_NAME)
            PlaceLabel("Step Name:", FXStringFormat("Step Name: < %s >", s->name.CStr()));
        if (s->presence & kStepUserIndex)
            PlaceLabel("User Step Index:", FXStringFormat("User Step Index: < %d >", s->userStepIndex));
        if (s->presence & kStepLoadFactors)
            PlaceTyped<LcListTreeItem>(LC_LIST, nullptr, [this] { return new LcListTreeItem(tree, data, step); });
        if (s->presence & CrackStep::HAS_EXT_TYPE)
            PlaceLabel("Extension Type:",
                       FXStringFormat("Extension Type: < %s >",
                                      WordOf(s->extType, {{CrackStep::DIST, "DIST"},
                                                          {CrackStep::CYCLES, "CYCLES"},
                                                          {CrackStep::TIME, "TIME"},
                                                          {CrackStep::USER, "USER"},
                                                          {CrackStep::QUASI_STATIC, "QUASI_STATIC"}})));
        if (s->presence & CrackStep::HAS_LENGTH)
            PlaceLabel("Extension Length:", FXStringFormat("Extension Length: < %g >", s->length));
        // The variadic format takes no note of the argument's type, so %g needs an explicit
        // double.
        if (s->presence & CrackStep::HAS_CYCLES)
            PlaceLabel("Extension Cycles:",
                       FXStringFormat("Extension Cycles: < %g >", static_cast<double>(s->cycles)));
        if (s->presence & CrackStep::HAS_TIME)
            PlaceLabel("Extension Time:", FXStringFormat("Extension Time: < %g >", s->time));
        if (s->presence & CrackStep::HAS_FRACTION)
            PlaceLabel("Extension Fraction:", FXStringFormat("Extension Fraction: < %g >", s->fraction));
        if (s->presence & CrackStep::HAS_STOP_REASON)
            PlaceLabel("Integration Stop Reason:",
                       FXStringFormat("Integration Stop Reason: < %s >",
                                      WordOf(s->stopReason, {{CrackStep::STEP_LENGTH, "STEP_LENGTH"},
                                                             {CrackStep::FULL_SCHED, "FULL_SCHED"},
                                                             {CrackStep::MAX_CYCLES, "MAX_CYCLES"},
                                                             {CrackStep::MAX_TIME, "MAX_TIME"},
                                                             {CrackStep::K_CRIT, "K_CRIT"},
                                                             {CrackStep::THRESHOLD, "THRESHOLD"},
                                                             {CrackStep::MAX_DEPTH, "MAX_DEPTH"},
                                                             {CrackStep::HCF_THRESH, "HCF_THRESH"}})));
        // Only the low four bits select the word; higher bits are masked off and not shown.
        if (s->presence & CrackStep::HAS_SIF_COMP_FLAGS)
            PlaceLabel("Sif Comp Method:",
                       FXStringFormat("Sif Comp Method: < %s >",
                                      WordOf(s->sifCompFlags & 0xF, {{CrackStep::M_INTEGRAL, "M_INTEGRAL"},
                                                                     {CrackStep::DISP_CORR, "DISP_CORR"},
                                                                     {CrackStep::VCCT, "VCCT"}})));
        for (int f = 0; f < s->fronts.Count(); ++f) {
            auto* item = PlaceTyped<FrontTreeItem>(FRONT, nullptr,
                                                   [this, f] { return new FrontTreeItem(tree, data, step, f); });
            // A reused item may have been made for another step index, so both indices are renewed
            // before the refresh.
            item->SetFront(step, f);
            item->Refresh();
        }
    });
}

FrontPartTreeItem::FrontPartTreeItem(const FXString& label, FXTreeList* tree, int kind, CrackGrowthData* data,
                                     int step, int front)
    : GrowthTreeItem(label, tree, kind), data(data), step(step), front(front)
{
}

void FrontPartTreeItem::SetFront(int stepIndex, int frontIndex)
{
    step = stepIndex;
    front = frontIndex;
}

FrontTreeItem::FrontTreeItem(FXTreeList* tree, CrackGrowthData* data, int step, int front)
    : FrontPartTreeItem(FXStringFormat("CrackFront_%d", front + 1), tree, FRONT, data, step, front)
{
}

// Goes through the tree for the label, so the item must already be inserted; the refresh of the
// step calls it after PlaceTyped, which sees to that.
void FrontTreeItem::SetFront(int stepIndex, int frontIndex)
{
    FrontPartTreeItem::SetFront(stepIndex, frontIndex);
    const FXString label = FXStringFormat("CrackFront_%d", front + 1);
    if (getText() != label)
        tree->setItemText(this, label);
}

void FrontTreeItem::Refresh()
{
    RefreshChildren([this] {
        const CrackFront* f = FrontOf(data, step, front);
        if (!f)
            return;
        if (f->presence & CrackFront::HAS_ID)
            PlaceLabel("Id:", FXStringFormat("Id: < %d >", f->id));
        if (f->presence & CrackFront::HAS_START)
            PlaceLabel("StartPoint:", TrivexText("StartPoint:", f->start));
        if (f->presence & CrackFront::HAS_STOP)
            PlaceLabel("StopPoint:", TrivexText("StopPoint:", f->stop));
        // With an empty prefix the entries are keyed by number alone, "0:", "1:" and so on,
        // counted from 0, unlike fronts and points.
        if (f->presence & CrackFront::HAS_FIT_FRT)
            PlaceTrivexList("FitFront Points:", "", f->fitFrt);
        if (f->presence & CrackFront::HAS_FIT_OLD)
            PlaceTrivexList("FitOldFront Points:", "", f->fitOld);
        if (f->presence & CrackFront::HAS_FIT_EXT)
            PlaceDblList("FitFront Extensions:", "", f->fitExt);
        if (f->presence & CrackFront::HAS_FIT_PARAMS) {
            auto* item = PlaceTyped<FitParamsTreeItem>(
                FIT_PARAMS, nullptr, [this] { return new FitParamsTreeItem(tree, data, step, front); });
            // The child keeps its own copy of the indices, so a change of this front's position
            // has to be passed down.
            item->SetFront(step, front);
            item->Refresh();
        }
        if (f->presence & CrackFront::HAS_SRC_FILE)
            PlaceLabel("SourceFile:", FXStringFormat("SourceFile: < %s >", f->srcFile.CStr()));
        // Depends on the number of points rather than on a presence bit; a front without points
        // gets no "FrontPointData" item.
        if (f->points.Count() > 0) {
            auto* item = PlaceTyped<PointListTreeItem>(
                POINT_LIST, nullptr, [this] { return new PointListTreeItem(tree, data, step, front); });
            item->SetFront(step, front);
            item->Refresh();
        }
    });
}

FitParamsTreeItem::FitParamsTreeItem(FXTreeList* tree, CrackGrowthData* data, int step, int front)
    : FrontPartTreeItem("FitParameters", tree, FIT_PARAMS, data, step, front)
{
}

void FitParamsTreeItem::Refresh()
{
    RefreshChildren([this] {
        const CrackFront* f = FrontOf(data, step, front);
        if (!f)
            return;
        const FitFrontParams::FitData& fit = f->fitParams;
        // A code outside the table shows as an empty word here, not as the "?" used for the words
        // of a step.
        PlaceLabel("Smoothing Type:",
                   FXStringFormat("Smoothing Type: < %s >",
                                  WordOf(fit.smoothingType, {{0, "KINK_EXTEN_POLY"},
                                                             {1, "FIXED_ORDER_POLY"},
                                                             {2, "MULTIPLE_POLY"},
                                                             {3, "MOVING_POLY"},
                                                             {4, "CUBIC_SPLINE"},
                                                             {5, "NOFIT_EXTRAP"},
                                                             {6, "NOFIT_NOEXTRAP"},
                                                             {7, "HERMITIAN"}},
                                         "")));
        PlaceLabel("Poly Order:", FXStringFormat("Poly Order: < %d >", fit.polyOrder));
        PlaceLabel("Num Discard:", FXStringFormat("Num Discard: < %d %d >", fit.discardFirst, fit.discardLast));
        PlaceLabel("Extrapolation:", FXStringFormat("Extrapolation: < %g %g >", fit.extrapFirst, fit.extrapLast));
    });
}

PointListTreeItem::PointListTreeItem(FXTreeList* tree, CrackGrowthData* data, int step, int front)
    : FrontPartTreeItem("FrontPointData", tree, POINT_LIST, data, step, front)
{
}

void PointListTreeItem::Refresh()
{
    RefreshChildren([this] {
        const CrackFront* f = FrontOf(data, step, front);
        // A front that no longer exists counts as having no points, so the loop places nothing and
        // old point items are removed.
        const int count = f ? f->points.Count() : 0;
        for (int p = 0; p < count; ++p) {
            auto* item = PlaceTyped<PointTreeItem>(
                POINT, nullptr, [this, p] { return new PointTreeItem(tree, data, step, front, p); });
            item->SetPoint(step, front, p);
            item->Refresh();
        }
    });
}

PointTreeItem::PointTreeItem(FXTreeList* tree, CrackGrowthData* data, int step, int front, int point)
    : GrowthTreeItem(FXStringFormat("FrontPoint_%d", point + 1), tree, POINT), data(data), step(step),
      front(front), point(point)
{
}

// Leaves the label alone: a point item is reused only at the same place in its list, so its number
// does not change.
void PointTreeItem::SetPoint(int stepIndex, int frontIndex, int pointIndex)
{
    step = stepIndex;
    front = frontIndex;
    point = pointIndex;
}

void PointTreeItem::Refresh()
{
    RefreshChildren([this] {
        const FrontPoint* p = PointOf(data, step, front, point);
        if (!p)
            return;
        // One entry per load step of the map in effect, by its result index; a
        // list shorter than the index asks for reads 0.
        List<int> results;
        // Load steps are numbered from 1, hence the loop's bounds. Without a map the results stay
        // empty, and the Ks, Js and Ts items appear with no entries.
        if (LoadStepMap* map = data->GetLoadStepMap(step))
            for (int i = 1; i <= map->NumLoadSteps(); ++i)
                results.Append(map->StepResultIndex(i));
        // Rearranges a point's values from result order to load step order. With values a, b and
        // result indices 0, 2, 1 the list becomes a, 0, b, since 2 is past the end; a negative
        // index reads zero too. The type of zero also sets the type of the list.
        auto byResult = [&results](const auto& values, auto zero) {
            List<decltype(zero)> list;
            for (int r : results)
                list.Append(r >= 0 && r < values.Count() ? values[r] : zero);
            return list;
        };
        const auto has = [p](std::uint32_t bit) { return (p->presence & bit) != 0; };
        if (has(FrontPoint::HAS_NPOS))
            PlaceLabel("Normalized Coord:", FXStringFormat("Normalized Coord: < %g >", p->NPos));
        // "LoadCase_" entries are numbered by position in the rearranged list, from 0, so load
        // step 1 reads "LoadCase_0:".
        if (has(FrontPoint::HAS_KS))
            PlaceTrivexList("Ks", "LoadCase_", byResult(p->Ks, Trivex(0, 0, 0)));
        if (has(FrontPoint::HAS_JS))
            PlaceDblList("Js", "LoadCase_", byResult(p->Js, 0.0));
        if (has(FrontPoint::HAS_TS))
            PlaceDblList("Ts", "LoadCase_", byResult(p->Ts, 0.0));
        if (has(FrontPoint::HAS_COORD))
            PlaceLabel("Coordinate:", TrivexText("Coordinate:", p->Coord));
        if (has(FrontPoint::HAS_AXES)) {
            auto* item = PlaceTyped<AxesTreeItem>(AXES, nullptr, [this] { return new AxesTreeItem(tree); });
            // The axes item knows no point to read from, so it must be given the values before its
            // refresh.
            item->SetAxes(p->Axes);
            item->Refresh();
        }
        // The angle is held in radians and shown in degrees: pi/6 reads 30. The key has no colon
        // because "(deg)" stands between in the label, and a key of "Kink Angle:" would not be
        // found there.
        if (has(FrontPoint::HAS_KANG))
            PlaceLabel("Kink Angle", FXStringFormat("Kink Angle (deg): < %g >", p->KAng * 180.0 / M_PI));
        if (has(FrontPoint::HAS_EXT))
            PlaceLabel("Extension:", FXStringFormat("Extension: < %g >", p->Ext));
        if (has(FrontPoint::HAS_NODE_ID))
            PlaceLabel("Node ID:", FXStringFormat("Node ID: < %d >", p->NodeId));
    });
}

AxesTreeItem::AxesTreeItem(FXTreeList* tree) : GrowthTreeItem("Local Axes", tree, AXES) {}

// Reads three vectors, so the caller must pass an array of at least that length.
void AxesTreeItem::SetAxes(const Trivex values[3])
{
    for (int i = 0; i < 3; ++i)
        axes[i] = values[i];
}

void AxesTreeItem::Refresh()
{
    RefreshChildren([this] {
        PlaceLabel("X Axes:", TrivexText("X Axes:", axes[0]));
        PlaceLabel("Y Axes:", TrivexText("Y Axes:", axes[1]));
        PlaceLabel("Z Axes:", TrivexText("Z Axes:", axes[2]));
    });
}

namespace {

// The closing colon keeps "LoadCase_1:" from matching the label of "LoadCase_11:".
FXString EntryKey(const String& prefix, int i)
{
    return prefix.IsEmpty() ? FXStringFormat("%d:", i) : FXStringFormat("%s%d:", prefix.CStr(), i);
}

} // namespace

TrivexListTreeItem::TrivexListTreeItem(FXTreeList* tree, const char* name, const char* prefix)
    : GrowthTreeItem(name, tree, TRIVEX_LIST), prefix(prefix)
{
}

void TrivexListTreeItem::Refresh()
{
    RefreshChildren([this] {
        for (int i = 0; i < list.Count(); ++i) {
            // Held in a variable because key.text() points into it and must stay valid through the
            // calls below.
            const FXString key = EntryKey(prefix, i);
            PlaceLabel(key.text(), TrivexText(key.text(), list[i]));
        }
    });
}

DblListTreeItem::DblListTreeItem(FXTreeList* tree, const char* name, const char* prefix)
    : GrowthTreeItem(name, tree, DBL_LIST), prefix(prefix)
{
}

void DblListTreeItem::Refresh()
{
    RefreshChildren([this] {
        // A shorter list than last time leaves its surplus entries behind the cursor, where
        // RemoveRest deletes them.
        for (int i = 0; i < list.Count(); ++i) {
            const FXString key = EntryKey(prefix, i);
            PlaceLabel(key.text(), FXStringFormat("%s < %g >", key.text(), list[i]));
        }
    });
}

LcListTreeItem::LcListTreeItem(FXTreeList* tree, CrackGrowthData* data, int step)
    : GrowthTreeItem("Load Factors", tree, LC_LIST), data(data), step(step)
{
}

} // namespace ZTools
