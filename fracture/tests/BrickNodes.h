#pragma once
#include "base/Trivex.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"

#include <cmath>

namespace TemplateTest {

/// The natural coordinates of the 20-node brick's nodes, in the class's node
/// order (shape function k is 1 at node k); returns how many were found.
inline int BrickNaturalNodes(ZTools::Trivex (&natural)[20])
{
    const ZTools::ElemClass* brick = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    ZTools::FemModel::ElemClassOf(ZTools::FemModel::ElemBrick20, brick, surface);
    const double g[3] = {-1.0, 0.0, 1.0};
    int found = 0;
    for (double x : g)
        for (double y : g)
            for (double z : g) {
                double N[20];
                brick->ShapeFunctions(ZTools::Trivex(x, y, z), N);
                for (int k = 0; k < 20; ++k)
                    if (std::fabs(N[k] - 1.0) < 1e-12) {
                        natural[k] = ZTools::Trivex(x, y, z);
                        ++found;
                    }
            }
    return found;
}

} // namespace TemplateTest
