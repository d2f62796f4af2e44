/*
 * Evaluates one shape function of a 20-node brick, with its gradient, from the node's natural
 * position alone: a zero coordinate marks a mid-side node and names its edge axis, and without one
 * the node is a corner.
 */
#include "femodel/SerendipityBrick.h"

namespace ZTools {

const Trivex kBrick20NodePositions[20] = {
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},
    {-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0},
    {-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1},
    {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1},
};

void Brick20Function(const Trivex& node, const Trivex& point, double& value, Trivex& gradient)
{
    double linear[3];
    int midAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        linear[axis] = 1 + point[axis] * node[axis];
        if (node[axis] == 0)
            midAxis = axis;
    }
    if (midAxis < 0) {
        // Corner: (1 + ξξᵢ)(1 + ηηᵢ)(1 + ζζᵢ)(ξξᵢ + ηηᵢ + ζζᵢ − 2)/8.
        const double product = linear[0] * linear[1] * linear[2];
        const double sum = point.x * node.x + point.y * node.y + point.z * node.z;
        // At the node itself the three factors are 2 and the sum is 3, so the value is 8 * 1 / 8 =
        // 1.
        value = product * (sum - 2) / 8;
        for (int axis = 0; axis < 3; ++axis) {
            const double others = linear[(axis + 1) % 3] * linear[(axis + 2) % 3];
            // By the product rule the bracket is (sum - 2) + linear[axis], and linear[axis] is 1 +
            // point[axis] * node[axis], which leaves the -1.
            gradient[axis] = node[axis] * others * (sum + point[axis] * node[axis] - 1) / 8;
        }
        return;
    }
    // Mid-side node of an edge along midAxis: (1 − s²) times the linear factors of the other axes, over 4.
    const double s = point[midAxis];
    const int a = (midAxis + 1) % 3, b = (midAxis + 2) % 3;
    value = (1 - s * s) * linear[a] * linear[b] / 4;
    gradient[midAxis] = -2 * s * linear[a] * linear[b] / 4;
    gradient[a] = (1 - s * s) * node[a] * linear[b] / 4;
    gradient[b] = (1 - s * s) * linear[a] * node[b] / 4;
}

} // namespace ZTools
