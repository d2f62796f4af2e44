/*
 * Sets up the mesher and looks up use positions in the node table.
 */
#include "mesher/generate/BaseSurfaceMesher.h"

#include <fstream>

namespace Msh3D {

thread_local int BaseSurfaceMesher::stepCounter = 0;

BaseSurfaceMesher::BaseSurfaceMesher() : nodeQueue(*this) {}

// Defined here because destroying stepLog needs std::ofstream to be complete.
BaseSurfaceMesher::~BaseSurfaceMesher() = default;

const ZTools::Trivex& BaseSurfaceMesher::LookUpUsePosition(const NodeUse& record) const
{
    return nodes.Get(record.node).position;
}

} // namespace Msh3D
