/*
 * Turns forces at the nodes of a face set into a density whose integral, weighted with the shape
 * functions, gives those forces back. NodalForceDensities picks the usable faces, numbers their
 * nodes as unknowns, assembles the scaled reference matrices of ∫ N_i N_j and solves for the
 * density. The reference matrices depend on the node count alone, and a face's size enters as one
 * factor. With fromLinear only the corners are unknowns, and mid-side nodes are filled in
 * afterwards.
 */
#include "transforms/NodalForceDensity.h"

#include "base/Assert.h"
#include "transforms/FemModelTools.h"
#include "transforms/SparseSystem.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Three-node triangle over (0, 0), (1, 0), (0, 1).
constexpr double kTri3[9] = {1.0 / 12, 1.0 / 24, 1.0 / 24, 1.0 / 24, 1.0 / 12, 1.0 / 24, 1.0 / 24, 1.0 / 24, 1.0 / 12};
// Four-node square [-1, 1]^2: adjacent corners 2/9, opposite corners 1/9.
constexpr double kQuad4[16] = {4.0 / 9, 2.0 / 9, 1.0 / 9, 2.0 / 9, 2.0 / 9, 4.0 / 9, 2.0 / 9, 1.0 / 9,
                               1.0 / 9, 2.0 / 9, 4.0 / 9, 2.0 / 9, 2.0 / 9, 1.0 / 9, 2.0 / 9, 4.0 / 9};

// Six-node triangle: corners 0..2, mid-side nodes 3 (edge 0-1), 4 (1-2), 5 (2-0).
struct Tri6Matrix {
    // The 36 entries add up to 0.5, the area of the reference triangle.
    double m[36];

    Tri6Matrix()
    {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                m[6 * i + j] = Entry(i, j);
    }
    static double Entry(int i, int j)
    {
        // After the swap i <= j holds, so testing j alone finds two corners and testing i alone
        // two mid-side nodes.
        if (i > j)
            return Entry(j, i);
        if (j < 3) // two corners
            return i == j ? 1.0 / 60 : -1.0 / 360;
        if (i >= 3) // two mid-side nodes
            return i == j ? 4.0 / 45 : 2.0 / 45;
        // A corner and the mid-side node opposite it, or on one of its edges.
        return j == 3 + (i + 1) % 3 ? -1.0 / 90 : 0.0;
    }
};

// Eight-node serendipity square by 3 x 3 Gauss points, exact for its products
// (degree four in each direction).
struct Quad8Matrix {
    double m[64] = {};

    static void Shapes(double xi, double eta, double (&n)[8])
    {
        static const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        static const double mid[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (int k = 0; k < 4; ++k) {
            // a and b are both 1 at the node's own corner, where the product is 2 · 2 · 1 / 4 = 1;
            // at the other seven nodes one factor is zero.
            const double a = corner[k][0] * xi, b = corner[k][1] * eta;
            n[k] = (1 + a) * (1 + b) * (a + b - 1) / 4;
            if (mid[k][0] == 0.0)
                n[4 + k] = (1 - xi * xi) * (1 + mid[k][1] * eta) / 2;
            else
                n[4 + k] = (1 + mid[k][0] * xi) * (1 - eta * eta) / 2;
        }
    }
    Quad8Matrix()
    {
        const double points[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
        // The weights add up to 2 in each direction, so the whole matrix adds up to 4, the area of
        // the square.
        const double weights[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double n[8];
                Shapes(points[a], points[b], n);
                for (int i = 0; i < 8; ++i)
                    for (int j = 0; j < 8; ++j)
                        m[8 * i + j] += weights[a] * weights[b] * n[i] * n[j];
            }
    }
};

double FaceArea(const List<Trivex>& pos, int nodeCount)
{
    // Only corners enter, so curved sides count as straight. A quadrilateral is split along the
    // diagonal from corner 0 to corner 2.
    const double first = 0.5 * (pos[1] - pos[0]).Cross(pos[2] - pos[0]).Length();
    if (nodeCount == 3 || nodeCount == 6)
        return first;
    return first + 0.5 * (pos[2] - pos[0]).Cross(pos[3] - pos[0]).Length();
}

} // namespace

const double* ReferenceFaceMatrix(int nodeCount)
{
    // Built on the first call and kept until the program ends, so callers may hold the pointer but
    // must not free it. Null marks a node count without a matrix.
    static const Tri6Matrix tri6;
    static const Quad8Matrix quad8;
    switch (nodeCount) {
    case 3:
        return kTri3;
    case 4:
        return kQuad4;
    case 6:
        return tri6.m;
    case 8:
        return quad8.m;
    default:
        return nullptr;
    }
}

double ReferenceFaceArea(int nodeCount)
{
    // Has to match the shapes the matrices were integrated over, since it is the divisor of the
    // face scale.
    return nodeCount == 3 || nodeCount == 6 ? 0.5 : 4.0;
}

NodalDensities NodalForceDensities(const FemModelTools& tools, const FemModel::Set& nodeSet, const Dict<int, double>& forces,
                                   bool fromLinear)
{
    // Faces without a reference matrix or without area could give a node a
    // zero row; they take no part.
    const Dict<int, int> faceTable = nodeSet.FacesOnNodes();
    List<int> faces;
    for (const auto& entry : faceTable) {
        const FemModelTools::FaceInfo face = tools.FaceInfoOf(entry.key);
        const int size = fromLinear ? face.cornerCount : face.nodeCount;
        if (ReferenceFaceMatrix(size) != nullptr && face.pos.Count() >= face.nodeCount
            && FaceArea(face.pos, face.nodeCount) > 0.0)
            faces.Append(entry.key);
    }

    NodalDensities result;
    Dict<int, int> variableOf;
    List<int> nodeOf;
    List<double> force;
    for (int key : faces) {
        const FemModelTools::FaceNodes face = tools.FaceNodesOf(key);
        const int used = fromLinear ? face.cornerCount : face.nodeCount;
        for (int k = 0; k < used; ++k) {
            const int node = face.nodes[k];
            // A node shared by several faces stays one unknown, and its force is entered once.
            if (variableOf.Contains(node))
                continue;
            variableOf.Set(node, nodeOf.Count());
            nodeOf.Append(node);
            const double* value = forces.Find(node);
            // A node without a given force still gets an equation, with 0 on the right-hand side.
            force.Append(value ? *value : 0.0);
            // Adds magnitudes, so opposite forces do not cancel.
            result.total += std::abs(force[-1]);
        }
    }

    SparseSystem system(nodeOf.Count());
    for (int key : faces) {
        const FemModelTools::FaceInfo face = tools.FaceInfoOf(key);
        // A face from a linear mesh, or a linear face, uses its corner matrix.
        const int size = fromLinear ? face.cornerCount : face.nodeCount;
        const double* matrix = ReferenceFaceMatrix(size);
        // One constant factor stands for the Jacobian. A three-node face of area 2 has the factor
        // 4 and row sums of 4 · (1/12 + 2/24) = 2/3, so a force of 2 at each node gives the
        // density 3, the total 6 over the area 2.
        const double scale = FaceArea(face.pos, face.nodeCount) / ReferenceFaceArea(size);
        for (int k = 0; k < size; ++k)
            for (int l = 0; l < size; ++l) {
                const int row = variableOf.Get(face.nodes[k]);
                const int column = variableOf.Get(face.nodes[l]);
                const double v = scale * matrix[size * k + l];
                system.Add(row, column, v);
                if (row == column)
                    system.diag[row] += v;
            }
    }
    for (int i = 0; i < force.Count(); ++i)
        system.rhs[i] += force[i];
    const List<double> d = system.Solve();
    for (int i = 0; i < nodeOf.Count(); ++i)
        result.density.Set(nodeOf[i], d[i]);

    if (fromLinear)
        for (int key : faces) {
            const FemModelTools::FaceNodes face = tools.FaceNodesOf(key);
            const int c = face.cornerCount;
            // Node c + l lies between corners l and l + 1, wrapping at the last. The bound on
            // nodeCount skips faces without mid-side nodes.
            for (int l = 0; l < c && c + l < face.nodeCount; ++l) {
                const double a = result.density.Get(face.nodes[l]);
                const double b = result.density.Get(face.nodes[(l + 1) % c]);
                result.density.Set(face.nodes[c + l], (a + b) / 2.0);
            }
        }
    return result;
}

} // namespace ZTools
