/*
 * Implements load steps, boundary conditions and amplitude curves of a finite element model. Steps
 * and conditions refer to other objects by id and look them up in the tables of the model they
 * belong to, so the owner must be set before any such lookup. A step pairs its condition ids with
 * factors by index, and edits have to keep the two lists in line.
 */
#include "femodel/BoundCond.h"

#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"

namespace ZTools {
namespace Fem {

LoadStep::LoadStep(const LoadStep& other)
{
    *this = other;
}

LoadStep& LoadStep::operator=(const LoadStep& other)
{
    if (this == &other)
        return *this;
    bcIds = other.bcIds;
    factors = other.factors;
    owner = other.owner;
    hasCaseData = other.hasCaseData;
    // When the source has no case data, the fields of this step keep their old values, and the
    // cleared flag marks them as meaningless.
    if (hasCaseData)
        CopyCaseData(other);
    modelChanges = other.modelChanges;
    name = other.name;
    attrs = other.attrs;
    return *this;
}

void LoadStep::ClearBoundConds()
{
    bcIds.Clear();
    factors.Clear();
}

void LoadStep::CopyCaseData(const LoadStep& other)
{
    spcSetId = other.spcSetId;
    loadSetId = other.loadSetId;
    dynLoadSetId = other.dynLoadSetId;
    tempSetId = other.tempSetId;
    spcSets = other.spcSets;
    loadScale = other.loadScale;
    loadCombination = other.loadCombination;
    dynLoadScale = other.dynLoadScale;
    dynLoadCombination = other.dynLoadCombination;
}

void BoundCond::ResetToType(int newType)
{
    type = newType;
    value = 0.0;
    direction = Trivex();
    tableName = String();
    components = 0;
    memberVectors.Clear();
    memberValues.Clear();
    targetKind = NoTarget;
    targetId = -1;
    fromSetValues = 0;
    setValueList = -1;
    // The owner and target go too, so both must be set again before the target accessors below can
    // be used.
    owner = nullptr;
}

Set& BoundCond::NodeSet() const
{
    ZASSERT(owner);
    // The target kind is not checked: the id is looked up among the node sets whatever kind the
    // condition has.
    return owner->nodeSets.Get(targetId);
}

Set& BoundCond::ElemSet() const
{
    ZASSERT(owner);
    return owner->elemSets.Get(targetId);
}

Set& BoundCond::SurfSet() const
{
    ZASSERT(owner);
    return owner->surfSets.Get(targetId);
}

Fem::Surface& BoundCond::Surface() const
{
    ZASSERT(owner);
    return owner->surfaces.Get(targetId);
}

BoundCond& LoadStep::BoundCondAt(int index) const
{
    ZASSERT(owner);
    return owner->boundConds.Get(bcIds[index]);
}

void LoadStep::RemoveBoundCond(int bcId)
{
    for (int i = 0; i < bcIds.Count(); ++i) {
        if (bcIds[i] != bcId)
            continue;
        bcIds.RemoveAt(i);
        // The factor list may be shorter than the id list, in which case there is no factor to
        // remove.
        if (i < factors.Count())
            factors.RemoveAt(i);
        return;
    }
}

bool LoadStep::HasBoundCondNamed(const String& bcName) const
{
    for (int i = 0; i < bcIds.Count(); ++i) {
        if (BoundCondAt(i).name == bcName)
            return true;
    }
    return false;
}

void LoadStep::MergeSpcSets(const Dict<int, int>& ids)
{
    if (spcSets.Count() == 0) {
        spcSets = ids;
        return;
    }
    for (auto entry : ids) {
        // Entries already held win: merging {3: 7, 4: 2} into {3: 1} gives {3: 1, 4: 2}.
        if (!spcSets.Contains(entry.key))
            spcSets.Set(entry.key, entry.value);
    }
}

void LoadStep::AddLoadPair(const IFPair& pair)
{
    loadCombination.Append(pair);
}

void LoadStep::AddDynLoadPair(const IFPair& pair)
{
    dynLoadCombination.Append(pair);
}

void LoadStep::SetLoadPairs(const List<IFPair>& pairs)
{
    loadCombination = pairs;
}

void LoadStep::SetDynLoadPairs(const List<IFPair>& pairs)
{
    dynLoadCombination = pairs;
}

void LoadStep::SetLoadCombination(double scale, const List<IFPair>& pairs)
{
    loadScale = scale;
    // Unlike SetLoadPairs this adds to the pairs already there, while the scale is replaced; a
    // second call therefore puts its scale on the earlier pairs as well.
    loadCombination.AppendAll(pairs);
}

void LoadStep::SetDynLoadCombination(double scale, const List<IFPair>& pairs)
{
    dynLoadScale = scale;
    dynLoadCombination.AppendAll(pairs);
}

double Amplitude::ValueAt(double time)
{
    // A time before the last one restarts at the first interval. The hint assumes the points have
    // not changed since the last lookup.
    const int start = lastInterval >= 0 && time >= lastTime ? lastInterval : 0;
    for (int i = start; i + 1 < points.Count(); ++i) {
        const UPair<double>& a = points[i];
        const UPair<double>& b = points[i + 1];
        // Both ends count as inside, so a time on a shared point takes the earlier interval unless
        // the hint starts later. A NaN time fits no interval and ends at the warning.
        if (!(a.first <= time && time <= b.first))
            continue;
        lastTime = time;
        lastInterval = i;
        // A step in the curve (two points at one time) has no slope to follow.
        if (b.first == a.first)
            return a.second;
        // With points (0, 0) and (2, 10), time 0.5 gives 0 + 10 * 0.5 / 2 = 2.5.
        return a.second + (b.second - a.second) * (time - a.first) / (b.first - a.first);
    }
    // A failed lookup leaves the hint as it was.
    FemWarning("Could not find amplitude at time: %f", time);
    return 1.0;
}

} // namespace Fem
} // namespace ZTools
