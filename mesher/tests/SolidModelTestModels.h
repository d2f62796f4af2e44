#pragma once
// Small solid models shared by the mesher's tests.
#include "mesher/SolidModel.h"

#include <vector>

namespace Msh3D::Testing {

/// The list as a vector, for comparisons in test expectations.
inline std::vector<int> Vec(const ZTools::List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

/// Corner positions of the unit tetrahedron, vertex ids 1 to 4.
inline ZTools::Trivex TetraPoint(int id)
{
    switch (id) {
    case 1: return {0.0, 0.0, 0.0};
    case 2: return {1.0, 0.0, 0.0};
    case 3: return {0.0, 1.0, 0.0};
    default: return {0.0, 0.0, 1.0};
    }
}

/// Enters one triangle of the given vertex ids at their tetrahedron positions.
inline void AddTetraFacet(SolidModel& model, int faceId, int a, int b, int c, int region0 = 0, int region1 = -1)
{
    model.AddFacet(faceId, 1, region0, region1, a, b, c, TetraPoint(a), TetraPoint(b), TetraPoint(c), false);
}

/// The closed tetrahedron, faces 1 to 4 oriented outwards, region 0 inside.
inline void BuildTetrahedron(SolidModel& model)
{
    AddTetraFacet(model, 1, 1, 3, 2);
    AddTetraFacet(model, 2, 1, 2, 4);
    AddTetraFacet(model, 3, 2, 3, 4);
    AddTetraFacet(model, 4, 1, 4, 3);
}

} // namespace Msh3D::Testing
