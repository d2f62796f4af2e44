#include "femodel/BoundCond.h"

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

} // namespace Fem
} // namespace ZTools
