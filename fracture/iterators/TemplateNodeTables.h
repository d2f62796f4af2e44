/*
 * Holds the constant tables that turn a cell or crack face into plane indices and nodal weights. A
 * node's index is the start-table entry for its plane and position plus its offset, so moving the
 * starts lets one table serve cell after cell. On the corner planes position 0 is the inner row, 1
 * the radial row and 2 the outer row. On the mid plane bricks, wedges and 8-node faces use two
 * rows, but tetrahedra and triangles three, so each table needs the start helper with the matching
 * layout.
 */
#pragma once
#include "fracture/iterators/TemplateIterators.h"

// The node tables and nodal weights that the template variants share, and the
// start-table helpers of their walks. Nodes are (plane, position, offset);
// weights are per node of the table, in table order.

namespace ZTools::TemplateTables {

/// 15-node wedge and 20-node brick in the element classes' node order.
inline constexpr TemplateNodeRef kWedgeTable[15] = {
    {2, 0, 0}, {2, 2, 0}, {2, 2, 2}, {0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {2, 1, 0}, {2, 2, 1},
    {2, 1, 1}, {0, 1, 0}, {0, 2, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
// Offsets 0 and 2 are the ends of an arc and 1 is its middle. On the mid plane position 1 is the
// outer row: with plane 1 starts {5, 10, 0}, the entry {1, 1, 1} is index 11.
inline constexpr TemplateNodeRef kBrickTable[20] = {
    {0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0}, {2, 0, 2}, {2, 2, 0}, {2, 2, 2}, {0, 0, 1}, {0, 2, 1},
    {2, 0, 1}, {2, 2, 1}, {0, 1, 0}, {0, 1, 1}, {2, 1, 0}, {2, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
// The ones fall on entries 12 to 14, the wedge's mid-plane nodes. Corner planes carry 0, so the
// weight vanishes where the layer meets its neighbours.
inline constexpr double kWedgePlateau[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
// Only entry 12, the single inner mid-plane node, keeps its weight; the two outer ones drop to 0.
inline constexpr double kWedgeRamp[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
inline constexpr double kBrickPlateau[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
// Entries 16 and 17 are the inner mid-plane nodes, 18 and 19 the outer ones.
inline constexpr double kBrickRamp[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};

/// 8-node faces at the start of the arcs (first) and at their end (last).
inline constexpr TemplateNodeRef kFirstFaceTable[8] = {{2, 0, 0}, {0, 0, 0}, {0, 2, 0}, {2, 2, 0},
                                                       {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
// The corners run the opposite way round from kFirstFaceTable, which reverses the face normal. All
// offsets are 0, so the starts themselves must already point at the end of the arc.
inline constexpr TemplateNodeRef kLastFaceTable[8] = {{2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0},
                                                      {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}};
inline constexpr double kFacePlateau[8] = {0, 0, 0, 0, 1, 0, 1, 0};
// The inner mid-plane node is entry 4 in the first table but entry 6 in the last, so the ramps
// differ while the plateau is shared.
inline constexpr double kFirstFaceRamp[8] = {0, 0, 0, 0, 1, 0, 0, 0};
inline constexpr double kLastFaceRamp[8] = {0, 0, 0, 0, 0, 0, 1, 0};

/// Sets the corner rows (planes 0 and 2) and the mid row of a start table.
inline void SetStarts(StartTable& start, int inner, int radial, int outer, int midInner, int midOuter)
{
    start[0] = start[2] = {inner, radial, outer};
    // Without a radial row on the mid plane, the outer start goes to position 1.
    start[1] = {midInner, midOuter, 0};
}

/// Tetrahedra per [cell kind: 0 wedge, 1 brick][parity][tetrahedron - 1] (wedge cells use tetrahedra 1 to 3).
inline constexpr TemplateNodeRef kTetTables[2][2][5][10] = {
    {
        {
            {{0, 0, 0}, {0, 2, 2}, {0, 2, 0}, {2, 2, 0}, {0, 1, 1}, {0, 2, 1}, {0, 1, 0}, {1, 2, 0}, {1, 2, 1}, {1, 1, 0}},
            {{2, 0, 0}, {2, 2, 0}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {2, 2, 1}, {2, 1, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0}},
            {{0, 0, 0}, {2, 2, 2}, {0, 2, 2}, {2, 2, 0}, {1, 1, 1}, {1, 2, 2}, {0, 1, 1}, {1, 2, 1}, {2, 2, 1}, {1, 1, 0}},
            {},
            {},
        },
        {
            {{2, 0, 0}, {2, 2, 0}, {2, 2, 2}, {0, 0, 0}, {2, 1, 0}, {2, 2, 1}, {2, 1, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0}},
            {{2, 2, 2}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 2, 1}, {1, 2, 0}, {1, 2, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}},
            {{2, 2, 2}, {0, 2, 0}, {0, 2, 2}, {0, 0, 0}, {1, 2, 1}, {0, 2, 1}, {1, 2, 2}, {0, 1, 1}, {0, 1, 0}, {1, 1, 1}},
            {},
            {},
        },
    },
    {
        {
            {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {2, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}},
            {{0, 0, 2}, {0, 2, 2}, {0, 2, 0}, {2, 2, 2}, {0, 1, 2}, {0, 2, 1}, {0, 1, 1}, {1, 2, 1}, {1, 2, 2}, {1, 1, 1}},
            {{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {2, 0, 0}, {1, 0, 2}, {2, 1, 2}, {1, 1, 1}, {2, 1, 1}, {2, 0, 1}, {1, 0, 1}},
            {{0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {2, 2, 2}, {1, 2, 0}, {2, 1, 0}, {1, 1, 0}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}},
            {{0, 2, 0}, {2, 2, 2}, {2, 0, 0}, {0, 0, 2}, {1, 2, 1}, {2, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        },
        {
            {{0, 0, 2}, {0, 0, 0}, {2, 0, 2}, {0, 2, 2}, {0, 0, 1}, {1, 0, 1}, {1, 0, 2}, {1, 1, 1}, {0, 1, 1}, {0, 1, 2}},
            {{0, 2, 2}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {1, 2, 1}, {1, 2, 0}, {0, 2, 1}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}},
            {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {2, 0, 2}, {1, 1, 0}, {2, 1, 0}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 0, 1}},
            {{2, 0, 2}, {2, 2, 0}, {2, 2, 2}, {0, 2, 2}, {2, 1, 1}, {2, 2, 1}, {2, 1, 2}, {1, 2, 2}, {1, 2, 1}, {1, 1, 1}},
            {{2, 0, 2}, {2, 2, 0}, {0, 2, 2}, {0, 0, 0}, {2, 1, 1}, {1, 2, 1}, {1, 1, 1}, {0, 1, 1}, {1, 1, 0}, {1, 0, 1}},
        },
    },
};
// Weights follow the node order of the kTetTables row with the same indices: four corners, then
// the middles of edges 1-2, 2-3, 3-1, 3-4, 2-4 and 1-4. Reordering nodes means reordering weights.
// A 1 marks a plane 1 node. The parities cut brick faces along opposite diagonals: parity 0 joins
// {0, 2, 0} and {2, 2, 2} on the outer face, which fits the inner diagonal {0, 0, 0} to {2, 0, 2}
// of a parity 1 brick in the next ring.
inline constexpr double kTetPlateau[2][2][5][10] = {
    {
        {
            {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {0, 0, 0, 0, 1, 1, 0, 1, 0, 1},
            {},
            {},
        },
        {
            {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {0, 0, 0, 0, 0, 1, 1, 0, 1, 1},
            {0, 0, 0, 0, 1, 0, 1, 0, 0, 1},
            {},
            {},
        },
    },
    {
        {
            {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {0, 0, 0, 0, 1, 0, 1, 0, 0, 1},
            {0, 0, 0, 0, 1, 0, 1, 0, 0, 1},
            {0, 0, 0, 0, 1, 0, 1, 1, 1, 0},
        },
        {
            {0, 0, 0, 0, 0, 1, 1, 1, 0, 0},
            {0, 0, 0, 0, 1, 1, 0, 0, 1, 0},
            {0, 0, 0, 0, 1, 0, 1, 0, 0, 1},
            {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {0, 0, 0, 0, 0, 1, 1, 0, 1, 1},
        },
    },
};
// In the brick entries a mid-plane node weighs 1 on the inner row, 0.5 on the radial row and 0 on
// the outer row. The first tetrahedron of parity 0 ends with {1, 1, 0}, {1, 0, 1} and {1, 0, 0},
// hence 0.5, 1, 1.
inline constexpr double kTetRamp[2][2][5][10] = {
    {
        {
            {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0},
            {0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0},
            {0, 0, 0, 0, 0.5, 1, 0, 0.5, 0, 0},
            {},
            {},
        },
        {
            {0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0},
            {0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5},
            {0, 0, 0, 0, 0.5, 0, 1, 0, 0, 0.5},
            {},
            {},
        },
    },
    {
        {
            {0, 0, 0, 0, 0, 0, 0, 0.5, 1, 1},
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5},
            {0, 0, 0, 0, 1, 0, 0.5, 0, 0, 1},
            {0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0},
            {0, 0, 0, 0, 0, 0, 0.5, 1, 0.5, 0},
        },
        {
            {0, 0, 0, 0, 0, 1, 1, 0.5, 0, 0},
            {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0},
            {0, 0, 0, 0, 0.5, 0, 1, 0, 0, 1},
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5},
            {0, 0, 0, 0, 0, 0, 0.5, 0, 0.5, 1},
        },
    },
};
/// Crack-face triangles per [side][triangulation choice][triangle - 1].
inline constexpr TemplateNodeRef kTriangleTables[2][2][2][6] = {
    {
        {
            {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
            {{0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {1, 2, 0}, {2, 1, 0}, {1, 1, 0}},
        },
        {
            {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 1, 0}, {1, 2, 0}, {1, 1, 0}},
            {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {1, 0, 0}},
        },
    },
    {
        {
            {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
            {{0, 2, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}},
        },
        {
            {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}, {1, 2, 0}, {0, 1, 0}},
            {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 1, 0}},
        },
    },
};
// Triangulation choice 0 cuts the face from {0, 2, 0} to {2, 0, 0}, choice 1 from {0, 0, 0} to {2,
// 2, 0}. The choice has to follow the tetrahedra beneath: at the start of its arc a parity 0 brick
// has the first diagonal, a parity 1 brick the second. Side 1 lists the corners in reverse, which
// flips the normal.
inline constexpr double kTrianglePlateau[2][2][2][6] = {
    {
        {
            {0, 0, 0, 0, 1, 1},
            {0, 0, 0, 1, 0, 1},
        },
        {
            {0, 0, 0, 0, 1, 1},
            {0, 0, 0, 1, 0, 1},
        },
    },
    {
        {
            {0, 0, 0, 1, 1, 0},
            {0, 0, 0, 1, 0, 1},
        },
        {
            {0, 0, 0, 1, 1, 0},
            {0, 0, 0, 1, 0, 1},
        },
    },
};
// The weight falls from 1 at {1, 0, 0} to 0.5 at {1, 1, 0} and 0 at {1, 2, 0}. The diagonal's
// middle node has 0.5 in both triangles, so the ramp is continuous across their shared edge.
inline constexpr double kTriangleRamp[2][2][2][6] = {
    {
        {
            {0, 0, 0, 0, 0.5, 1},
            {0, 0, 0, 0, 0, 0.5},
        },
        {
            {0, 0, 0, 0, 0, 0.5},
            {0, 0, 0, 0.5, 0, 1},
        },
    },
    {
        {
            {0, 0, 0, 1, 0.5, 0},
            {0, 0, 0, 0.5, 0, 0},
        },
        {
            {0, 0, 0, 0.5, 0, 0},
            {0, 0, 0, 1, 0, 0.5},
        },
    },
};

/// Sets the corner rows and the three-entry mid row of a start table.
inline void SetTetStarts(StartTable& start, int inner, int radial, int outer, int midInner, int midRadial, int midOuter)
{
    start[0] = start[2] = {inner, radial, outer};
    // Cell diagonals put nodes on the mid plane's radial row, so the outer start moves to position
    // 2: with mid starts 5, 10 and 14, {1, 2, 1} is index 15.
    start[1] = {midInner, midRadial, midOuter};
}

/// Adds to the corner rows (both corner planes) and to the mid row.
inline void AdvanceStarts(StartTable& start, int inner, int radial, int outer, int midInner, int midRadial, int midOuter)
{
    // Both corner planes get the same steps, which keeps their rows equal. For the brick table,
    // steps of 2, 1 and 2 turn {10, 19, 24} into {12, 20, 26}, so the old arc's end nodes become
    // the next arc's first nodes.
    for (int plane : {0, 2}) {
        start[plane][0] += inner;
        start[plane][1] += radial;
        start[plane][2] += outer;
    }
    start[1][0] += midInner;
    // In a table filled by SetStarts() this entry is the outer mid row, so its step is passed as
    // midRadial.
    start[1][1] += midRadial;
    start[1][2] += midOuter;
}


} // namespace ZTools::TemplateTables
