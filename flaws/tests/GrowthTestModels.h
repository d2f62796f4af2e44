#pragma once
#include "flaws/FlawGeometry.h"

#include <map>
#include <memory>
#include <utility>

namespace ZTools {

/// The flaw as a growth step receives it: fronts emptied, one empty front and
/// nextVertexId above every id in use.
inline std::unique_ptr<FlawGeometry> GrowthCopy(const FlawGeometry& flaw)
{
    auto grown = std::make_unique<FlawGeometry>(flaw);
    grown->fronts.Clear();
    grown->frontGeometry.Clear();
    grown->fronts.AppendDefault();
    grown->frontGeometry.AppendDefault();
    grown->UpdateNextVertexId();
    return grown;
}

/// Directed patch edges that appear more than once: 0 for a consistently
/// oriented surface.
inline int RepeatedDirectedEdges(const FlawGeometry& flaw)
{
    std::map<std::pair<int, int>, int> uses;
    for (const FlawGeometry::Patch& patch : flaw.patches)
        for (int j = 0; j < 3; ++j)
            ++uses[{patch.vertexIds[j], patch.vertexIds[(j + 1) % 3]}];
    int repeated = 0;
    for (const auto& entry : uses)
        repeated += entry.second > 1 ? 1 : 0;
    return repeated;
}

} // namespace ZTools
