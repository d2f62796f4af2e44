#include "mesher/generate/BaseSurfaceMesher.h"

#include <fstream>

namespace Msh3D {

int BaseSurfaceMesher::stepCounter = 0;

BaseSurfaceMesher::BaseSurfaceMesher() : nodeQueue(uses, nodes) {}

BaseSurfaceMesher::~BaseSurfaceMesher() = default;

const ZTools::Trivex& BaseSurfaceMesher::UsePosition(int use) const
{
    return nodes.Get(uses[use].node).position;
}

} // namespace Msh3D
