#pragma once
#include "base/Trivex.h"

namespace ZTools {

/// Natural positions of the 20-node serendipity brick on [−1, 1]³: corner i at
/// (2·bit 2 − 1, 2·bit 1 − 1, 2·bit 0 − 1), then the mid-side nodes of the
/// edges along ζ, η and ξ, four each.
extern const Trivex kBrick20NodePositions[20];

/// Value and gradient at a natural point of the 20-node brick function of the
/// node at the given natural position (a corner or the mid-point of an edge).
void Brick20Function(const Trivex& node, const Trivex& point, double& value, Trivex& gradient);

} // namespace ZTools
