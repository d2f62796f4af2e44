#pragma once
#include "femodel/CrackSetNames.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <functional>
#include <vector>

namespace ZTools::MeshTest {

/// Brick meshes on a grid of unit cells. Nodes sit on the half-step grid
/// (I, J, K) = 2 × (x, y, z); a brick's local corner n lies at offsets (bit 2,
/// bit 1, bit 0) of n along (x, y, z), its mid-side nodes halfway along their
/// edges (the class's MidsideEnds).
struct BrickGrid {
    int nx = 1, ny = 1, nz = 1;
    bool quadratic = false;
    /// Node id of a grid point; the mapping lets a fixture give one side of a
    /// crack its own nodes.
    std::function<int(int I, int J, int K, int cellK)> nodeId = [this](int I, int J, int K, int) {
        return GridId(I, J, K);
    };

    int GridId(int I, int J, int K) const { return 1 + I + (2 * nx + 1) * (J + (2 * ny + 1) * K); }
    static int CellId(int i, int j, int k) { return 1 + i + 10 * j + 100 * k; }

    /// Adds the nodes each element uses and the elements (ids CellId, section propId).
    void Build(FemModel& model, int propId = 1) const
    {
        const Fem::ElemType type = quadratic ? FemModel::ElemBrick20 : FemModel::ElemBrick8;
        const ElemClass* elemClass = Fem::SolidElemClassOf(type);
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    List<int> ids;
                    for (int n = 0; n < elemClass->NodeCount(); ++n) {
                        int a = 0, b = 0;
                        elemClass->MidsideEnds(n, a, b);
                        const int I = 2 * i + Bit(a, 2) + Bit(b, 2), J = 2 * j + Bit(a, 1) + Bit(b, 1),
                                  K = 2 * k + Bit(a, 0) + Bit(b, 0);
                        const int id = nodeId(I, J, K, k);
                        if (!model.nodes.Contains(id))
                            model.AddNode(id, Trivex(0.5 * I, 0.5 * J, 0.5 * K), 0);
                        ids.Append(id);
                    }
                    model.AddElem(CellId(i, j, k), propId, type, ids);
                }
    }

private:
    static int Bit(int corner, int bit) { return (corner >> bit) & 1; }
};

/// A crack in the plane z = 1 of a two-layer quadratic brick grid over the
/// half-grid rectangle [I0, I1] × [J0, J1]. The lower layer keeps the grid's
/// nodes (main side); the upper layer gets its own nodes (id + MateOffset) on
/// the crack except on the fronts: the rectangle's edges inside the part.
struct CrackedGrid {
    static constexpr int MateOffset = 10000;
    BrickGrid grid;
    int I0 = 0, I1 = 0, J0 = 0, J1 = 0;

    CrackedGrid(int nx, int ny, int i0, int i1, int j0, int j1) : I0(i0), I1(i1), J0(j0), J1(j1)
    {
        grid.nx = nx;
        grid.ny = ny;
        grid.nz = 2;
        grid.quadratic = true;
        grid.nodeId = [this](int I, int J, int K, int cellK) {
            const int id = grid.GridId(I, J, K);
            return cellK == 1 && K == 2 && IsPaired(I, J) ? id + MateOffset : id;
        };
    }

    /// Whether a grid point of the plane z = 1 is a crack node / a front node.
    bool OnCrack(int I, int J) const { return I >= I0 && I <= I1 && J >= J0 && J <= J1; }
    bool OnFront(int I, int J) const
    {
        return OnCrack(I, J)
               && ((I == I0 && I0 > 0) || (I == I1 && I1 < 2 * grid.nx) || (J == J0 && J0 > 0)
                   || (J == J1 && J1 < 2 * grid.ny));
    }
    bool IsPaired(int I, int J) const { return OnCrack(I, J) && !OnFront(I, J); }
    /// Whether the half-grid point carries a node of a 20-node brick (no face or cell centres).
    static bool IsNode(int I, int J) { return I % 2 == 0 || J % 2 == 0; }

    /// Builds the mesh and the sets "all_crack_node_pairs" and "all_front_nodes".
    void Build(FemModel& model) const
    {
        grid.Build(model);
        FemModel::Set& pairs = model.NodeSet(Fem::AllCrackNodePairsName);
        FemModel::Set& front = model.NodeSet(Fem::AllFrontNodesName);
        ForEachCrackNode([&](int I, int J, int id) {
            if (OnFront(I, J)) {
                pairs.AddMember(id, -1);
                front.AddMember(id);
            } else {
                pairs.AddMember(id, id + MateOffset);
            }
        });
    }

    /// Calls visit(I, J, main node id) for every crack node.
    template <class Visit>
    void ForEachCrackNode(Visit&& visit) const
    {
        for (int J = J0; J <= J1; ++J)
            for (int I = I0; I <= I1; ++I)
                if (IsNode(I, J))
                    visit(I, J, grid.GridId(I, J, 2));
    }
};

/// The list as a vector, for comparisons in test expectations.
inline std::vector<int> Ids(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

/// Nodes 1 to 4 at the corners of the unit tetrahedron, element 1.
inline FemModel UnitTet(int propId = 1)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddNode(4, Trivex(0, 0, 1), 0);
    model.AddElem(1, propId, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    return model;
}

} // namespace ZTools::MeshTest
