#pragma once
// Empty driver tables and given crack fronts for the edge-node tests.
#include "mesher/generate/MeshEdgeNodes.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

namespace Msh3D::Testing {

inline const MeshEdgeNodes::VertexPairSet kNoEdges;
inline const ZTools::Set<int> kNoVertices;
inline const MeshEdgeNodes::PairedVertices kNoPairs;
inline const MeshEdgeNodes::PositionMap kNoPositions;

/// A template whose front polylines are given directly.
struct GivenFronts : Template3D {
    GivenFronts(std::unique_ptr<FrontDesc> front, const ZTools::TemplateParams& params)
        : Template3D(0, std::move(front), params, false, false, nullptr)
    {
    }
    ZTools::List<ZTools::List<ZTools::Trivex>> FrontPolylines() override { return lines; }
    ZTools::List<ZTools::List<ZTools::Trivex>> lines;
};

/// A template map holding one template with the given fronts and first radius.
inline MeshEdgeNodes::TemplateMap Fronts(const ZTools::List<ZTools::List<ZTools::Trivex>>& lines, double radius)
{
    BuildFront line(Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    ZTools::TemplateParams params;
    params.Radii = {radius};
    auto front = std::make_unique<FrontDesc>(radius, false, line.chains, nullptr, line.model, false);
    auto tmpl = std::make_unique<GivenFronts>(std::move(front), params);
    tmpl->lines = lines;
    MeshEdgeNodes::TemplateMap templates;
    templates.Set(1, std::unique_ptr<Template3D>(std::move(tmpl)));
    return templates;
}

} // namespace Msh3D::Testing
