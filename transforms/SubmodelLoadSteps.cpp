// Load steps of a submodel: the preparation of a local model from its global
// model, the merge of the local steps' conditions into the merged model, and
// the solver text blocks carried along with the steps.
#include "transforms/SubmodelMerger.h"

#include "base/Assert.h"
#include "base/FaceCode.h"
#include "femodel/FemWarning.h"
#include "transforms/SubmodelDetail.h"

#include <algorithm>

namespace ZTools {

using namespace SubmodelDetail;

namespace {

using BoundCond = FemModel::BoundCond;
using LoadStep = FemModel::LoadStep;

// The body load types are tested as one closed range, 23 to 26, so a type given a number inside it
// is treated as a body load by MergeStep.
constexpr int kBodyLoadFirst = 23; // BODY, OMEGA, CORIOLIS, ACCEL
constexpr int kBodyLoadLast = 26;
constexpr int kCftPressure = 28;
constexpr int kCftTraction = 29;

bool IsCrackFaceTraction(int type) { return type == kCftPressure || type == kCftTraction; }
bool IsBodyLoad(int type) { return type >= kBodyLoadFirst && type <= kBodyLoadLast; }

// Copies the global step's modal and crack-face flags into the local step.
void TakeStepFlags(const LoadStep& global, LoadStep& local)
{
    // Leaving early keeps the local step from gaining an empty attribute table when there is
    // nothing to take over.
    if (!global.attrs)
        return;
    FemModel::AttrTable& attrs = local.attrs.Ensure();
    // In each of the two pairs the first flag wins: a step with both modal_step and modal_dynamic
    // passes on only modal_step, and likewise for the two CFT texts.
    if (global.attrs->Has("modal_step"))
        attrs.SetString("modal_step", "yes");
    else if (global.attrs->Has("modal_dynamic"))
        attrs.SetString("modal_dynamic", "yes");
    if (const String* text = Attr<FemModel::ValueString>(global.attrs.get(), "CFT_new_load_step"))
        attrs.SetString("CFT_new_load_step", *text);
    else if (const String* added = Attr<FemModel::ValueString>(global.attrs.get(), "CFT_added_to_load_step"))
        attrs.SetString("CFT_added_to_load_step", *added);
}

// The text before the first "_", or the whole name.
String BlockPrefix(const String& name)
{
    // MergePassThroughBlocks compares blocks by this part, so "abc_1" and "abc_4" both count as
    // "abc" and a number added to a name does not make a block different.
    const int at = name.Find('_');
    return at < 0 ? name : name.Substring(0, at);
}

bool SameLines(const List<String>& a, const List<String>& b)
{
    // The order of the lines counts as well as their text. Unequal lengths are ruled out first, so
    // the index is valid in both lists.
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

// The lines of a block named in a step's "pass_through_blocks"; empty when the
// step lacks them.
List<String> BlockLines(const FemModel::AttrTable* attrs, const String& name)
{
    const List<String>* lines = Attr<FemModel::ValueStringList>(attrs, name.CStr());
    return lines ? *lines : List<String>();
}

// The local condition's element set name, for a condition on an element set.
String ElemSetNameOf(const FemModel& model, const BoundCond& condition)
{
    if (condition.targetKind != BoundCond::ElemSetTarget)
        return String();
    return SetName(model.elemSets, condition.targetId);
}

} // namespace

// Completes the local model from the global one: nodes and sections its elements refer to but
// lack, then load steps up to the global count, with the flags of the global steps. What the local
// model already holds under an id is kept.
void PrepareLocalModel(const FemModel& global, FemModel& local)
{
    List<int> missing;
    for (const auto entry : local.elems) {
        for (int id : entry.value.nodes) {
            // Id 0 marks an unused node place and is skipped. An id that the global model lacks
            // too is left out, so the Get below finds each one; AppendUnique keeps a node shared
            // by several elements from being added twice.
            if (id != 0 && !local.nodes.Contains(id) && global.nodes.Contains(id))
                missing.AppendUnique(id);
        }
    }
    for (int id : missing)
        local.AddNode(id, global.nodes.Get(id));

    // The table serves as a set of section ids, so each section is looked at once however many
    // elements use it.
    Dict<int, int> sectionIds;
    for (const auto entry : local.elems)
        sectionIds.Set(entry.value.propId, 0);
    for (const auto entry : sectionIds) {
        if (!local.sections.Contains(entry.key) && global.sections.Contains(entry.key))
            local.AddSection(entry.key, global.sections.Get(entry.key));
    }

    // Steps are only added, never removed: a local model with more steps than the global one keeps
    // them and a warning is given. Afterwards each global step index is also valid in the local
    // list, which the loop below needs.
    while (local.loadSteps.Count() < global.loadSteps.Count())
        local.AddLoadStep();
    if (local.loadSteps.Count() > global.loadSteps.Count())
        FemWarning("Local model has more load steps than global");

    // The walk starts at 1, so the first step gets neither the flags nor the mark that the global
    // step has conditions or case data.
    for (int j = 1; j < global.loadSteps.Count(); ++j) {
        const LoadStep& from = global.loadSteps[j];
        LoadStep& to = local.loadSteps[j];
        TakeStepFlags(from, to);
        if (from.bcIds.Count() > 0 || from.hasCaseData)
            to.attrs.Ensure().SetInt("global_has_bcs", 1);
    }
}

// Local ids are turned into merged ids through the map; -1 means the node has no counterpart.
int SubmodelMerger::TranslateNode(int id) const
{
    const int* merged = nodeMap.Find(id);
    return merged ? *merged : -1;
}

int SubmodelMerger::TranslateElem(int id) const
{
    const int* merged = elemMap.Find(id);
    return merged ? *merged : -1;
}

int SubmodelMerger::TranslateFace(int code) const
{
    int merged = -1;
    // The code is split into element and face number, the element is translated, and the code is
    // built again with the same face. If element 12 became 512, code 123 becomes face 3 of element
    // 512. The result is -1 when TryFaceCode refuses the pair.
    return Fem::TryFaceCode(TranslateElem(code / 10), code % 10, merged) ? merged : -1;
}

// Makes a new condition in the merged model and returns its id; the caller lists it in a step.
// Sets and surfaces are matched by name, nodes, elements and faces through the id maps. The target
// stays -1 when no counterpart is found. localModel must be set.
int SubmodelMerger::CopyBoundCond(FemModel& merged, const BoundCond& condition)
{
    ZASSERT(localModel);
    const FemModel& local = *localModel;
    int target = -1;
    switch (condition.targetKind) {
    case BoundCond::NodeSetTarget:
        target = NamedId(merged.nodeSetIds, SetName(local.nodeSets, condition.targetId));
        break;
    case BoundCond::ElemSetTarget:
        target = NamedId(merged.elemSetIds, SetName(local.elemSets, condition.targetId));
        break;
    case BoundCond::SurfSetTarget:
        target = NamedId(merged.surfSetIds, SetName(local.surfSets, condition.targetId));
        break;
    case BoundCond::SurfaceTarget: {
        const FemModel::Surface* surface = local.surfaces.Find(condition.targetId);
        target = surface ? NamedId(merged.surfaceIds, surface->name) : -1;
        break;
    }
    case BoundCond::NodeTarget:
        target = TranslateNode(condition.targetId);
        break;
    case BoundCond::ElemTarget:
        target = TranslateElem(condition.targetId);
        break;
    case BoundCond::FaceTarget:
        target = TranslateFace(condition.targetId);
        break;
    default:
        break;
    }
    BoundCond& copy =
        merged.MakeBcName(condition.type, condition.targetKind, target, condition.components, String());
    copy.value = condition.value;
    copy.direction = condition.direction;
    copy.tableName = condition.tableName;
    if (condition.fromSetValues) {
        copy.fromSetValues = condition.fromSetValues;
        copy.setValueList = condition.setValueList;
    }
    copy.attrs = condition.attrs;
    return copy.id;
}

// With 3 merged and 5 local steps, steps 0 to 2 are merged pairwise and local steps 3 and 4 are
// appended. A merged model with fewer than two steps is left unchanged.
void SubmodelMerger::MergeLoadSteps(FemModel& merged)
{
    if (merged.loadSteps.Count() < 2)
        return;
    // The count is taken before anything is appended, because AppendLocalStep makes the list
    // longer.
    const int mergedCount = merged.loadSteps.Count();
    const int localCount = localModel->loadSteps.Count();
    // Steps beyond the local model's keep the global conditions alone.
    for (int i = 0; i < std::min(mergedCount, localCount); ++i)
        MergeStep(merged, i);
    for (int i = mergedCount; i < localCount; ++i)
        AppendLocalStep(merged, i);
}

void SubmodelMerger::MergeStep(FemModel& merged, int index)
{
    const FemModel& local = *localModel;
    const LoadStep& from = local.loadSteps[index];
    LoadStep& to = merged.loadSteps[index];

    if (from.hasCaseData) {
        to.hasCaseData = true;
        // The merged step's own set ids win, and -1 marks one not yet given. For the load
        // combinations the longer list wins whole; the two are not joined.
        if (to.spcSetId == -1)
            to.spcSetId = from.spcSetId;
        if (to.loadSetId == -1)
            to.loadSetId = from.loadSetId;
        if (to.tempSetId == -1)
            to.tempSetId = from.tempSetId;
        if (from.loadCombination.Count() > to.loadCombination.Count())
            to.loadCombination = from.loadCombination;
        if (from.dynLoadCombination.Count() > to.dynLoadCombination.Count())
            to.dynLoadCombination = from.dynLoadCombination;
    }

    for (int k = 0; k < from.bcIds.Count(); ++k) {
        const BoundCond* condition = local.boundConds.Find(from.bcIds[k]);
        if (!condition || IsCrackFaceTraction(condition->type))
            continue;
        // A body load already held for the same element set is not added again, as it would act
        // twice on the same elements. Type and set name are compared, because the set ids belong
        // to different models.
        if (IsBodyLoad(condition->type)) {
            const String setName = ElemSetNameOf(local, *condition);
            bool held = false;
            for (int id : to.bcIds) {
                const BoundCond* other = merged.boundConds.Find(id);
                held = held || (other && other->type == condition->type && ElemSetNameOf(merged, *other) == setName);
            }
            if (held)
                continue;
        }
        if (!to.HasBoundCondNamed(condition->name)) {
            // The attribute holds the name of the set the condition was made for. The name
            // "all_elements" is not treated as a set, so such a condition is copied like any
            // other.
            const String* origin = Attr<FemModel::ValueString>(condition->attrs.get(), "orig_set_name");
            FemModel::Set* originSet =
                origin && !origin->IsEmpty() && !(*origin == "all_elements")
                    ? Named(merged.elemSets, merged.elemSetIds, *origin)
                    : nullptr;
            if (originSet) {
                // The global model has the set the condition was made for: the
                // local elements join it instead of a second condition.
                if (!local.elemSetIds.Contains(*origin)) {
                    for (const auto entry : local.elems) {
                        // Set members are merged ids, so each local element is translated first,
                        // and one without a counterpart is left out.
                        const int id = TranslateElem(entry.key);
                        if (id >= 0)
                            originSet->AddMember(id);
                    }
                }
            } else {
                const int id = CopyBoundCond(merged, *condition);
                to.bcIds.Append(id);
                // The factor is read at the index of the condition in the local step, since
                // skipped conditions make the merged list run differently.
                to.factors.Append(k < from.factors.Count() ? from.factors[k] : 1.0);
            }
        }
        if (from.attrs && from.attrs->Has("CFT_added_to_load_step")) {
            if (!to.attrs) {
                to.attrs = from.attrs;
            } else {
                // Only missing attributes are filled in, so the merged step's values win, and
                // repeating this for later conditions of the step changes nothing. Each value is
                // cloned because a table owns its values.
                for (const auto entry : *from.attrs) {
                    if (!to.attrs->Has(entry.key))
                        to.attrs->Set(entry.key, entry.value->Clone());
                }
            }
        }
    }
}

// Adds a new step at the end, so the caller must go through the local steps in order for the
// indices to agree.
void SubmodelMerger::AppendLocalStep(FemModel& merged, int index)
{
    const FemModel& local = *localModel;
    const LoadStep& from = local.loadSteps[index];
    LoadStep& to = merged.AddLoadStep();
    if (from.hasCaseData)
        to.CopyCaseData(from);
    for (int k = 0; k < from.bcIds.Count(); ++k) {
        const BoundCond* condition = local.boundConds.Find(from.bcIds[k]);
        if (!condition || IsCrackFaceTraction(condition->type))
            continue;
        int id = -1;
        // The name is looked for in this new step only. If an earlier condition of the step
        // already has it, that record's id is listed again with this condition's own factor;
        // otherwise a copy is made.
        if (to.HasBoundCondNamed(condition->name))
            id = NamedId(merged.bcIds, condition->name);
        if (id < 0)
            id = CopyBoundCond(merged, *condition);
        to.bcIds.Append(id);
        to.factors.Append(k < from.factors.Count() ? from.factors[k] : 1.0);
    }
    if (!to.attrs && from.attrs)
        to.attrs = from.attrs;
}

// Joins the text blocks of each local step to those of the merged step with the same index. A step
// keeps the names of its blocks in one list attribute and the lines of each block in an attribute
// of that name, so both have to be written.
void SubmodelMerger::MergePassThroughBlocks(FemModel& merged)
{
    const FemModel& local = *localModel;
    // Steps the merged model lacks have nowhere to take their blocks.
    const int steps = std::min(local.loadSteps.Count(), merged.loadSteps.Count());
    for (int i = 0; i < steps; ++i) {
        const LoadStep& from = local.loadSteps[i];
        const List<String>* localNames = Attr<FemModel::ValueStringList>(from.attrs.get(), "pass_through_blocks");
        if (!localNames)
            continue;
        LoadStep& to = merged.loadSteps[i];
        List<String>* mergedNames = nullptr;
        if (to.attrs && Attr<FemModel::ValueStringList>(to.attrs.get(), "pass_through_blocks"))
            mergedNames = &to.attrs->GetStringList("pass_through_blocks");
        // With no list in the merged step there is nothing to compare, and the local blocks are
        // taken over under their own names.
        if (!mergedNames) {
            FemModel::AttrTable& attrs = to.attrs.Ensure();
            for (const String& name : *localNames)
                attrs.SetStringList(name, BlockLines(from.attrs.get(), name));
            attrs.SetStringList("pass_through_blocks", *localNames);
            continue;
        }
        // The count is fixed before blocks are appended, so the number j + n differs for each
        // local block. With two merged blocks, the local block "abc_1" at position 1 becomes
        // "abc_3".
        const int n = mergedNames->Count();
        for (int j = 0; j < localNames->Count(); ++j) {
            const String prefix = BlockPrefix((*localNames)[j]);
            const List<String> lines = BlockLines(from.attrs.get(), (*localNames)[j]);
            bool present = false;
            // A block counts as present only if both prefix and lines agree; the same prefix with
            // other lines is added as a further block. Blocks appended earlier in this loop are
            // searched too, so a repeat within the local step is dropped.
            for (int m = 0; m < mergedNames->Count() && !present; ++m) {
                const String& name = (*mergedNames)[m];
                present = BlockPrefix(name) == prefix && SameLines(BlockLines(to.attrs.get(), name), lines);
            }
            if (present)
                continue;
            const String name = String::Format("%s_%d", prefix.CStr(), j + n);
            to.attrs->SetStringList(name, lines);
            mergedNames->Append(name);
        }
    }
}

} // namespace ZTools
