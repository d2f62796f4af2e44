#pragma once
#include "base/Assert.h"

namespace ZTools {

// Helpers shared by the element classes' implementations.

/// Moves a point of the unit cube in area-like coordinates whose sum exceeds 1
/// to the nearest point (in those coordinates) with sum 1 and no coordinate
/// below 0: the clamp of triangles, tetrahedra and wedges onto their slanted
/// face. Coordinates whose sum is at most 1 stay as they are.
void ProjectOntoSlantedFace(double* coordinates, int count);

/// True when low − tolerance ≤ value ≤ high + tolerance (the inside tests' bounds are inclusive).
inline bool WithinBounds(double value, double low, double high, double tolerance)
{
    return value >= low - tolerance && value <= high + tolerance;
}

/// Row of a constant node table; the index must be a row of the table.
template <int Rows, int Width>
const int* TableRow(const int (&table)[Rows][Width], int index)
{
    ZASSERT(index >= 0 && index < Rows);
    return table[index];
}

/// The two corners of mid-side node `node` from a table of corner pairs whose
/// first row belongs to node firstMidside; any node outside the table gives (node, node).
template <int Rows>
void MidsideEndsFromTable(const int (&ends)[Rows][2], int firstMidside, int node, int& first, int& second)
{
    if (node < firstMidside || node >= firstMidside + Rows) {
        first = second = node;
        return;
    }
    first = ends[node - firstMidside][0];
    second = ends[node - firstMidside][1];
}

} // namespace ZTools
