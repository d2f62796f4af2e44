#pragma once
// Small structured meshes for the transform tests: elements are placed by a
// map from their class's natural coordinates, so every node (mid-side nodes
// included) sits where the class expects it and neighbours share nodes.
#include "base/Trivex.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace MeshFixtures {

using ZTools::ElemClass;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// The natural coordinates of every node of a class: the grid point where
/// the node's shape function is 1.
inline std::vector<Trivex> NodeNaturalCoords(const ElemClass& elemClass)
{
    std::vector<Trivex> coords(elemClass.NodeCount());
    std::vector<bool> found(elemClass.NodeCount(), false);
    const double steps[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
    double shapes[20];
    for (double x : steps)
        for (double y : steps)
            for (double z : steps) {
                const Trivex point(x, y, z);
                const int count = elemClass.ShapeFunctions(point, shapes);
                for (int n = 0; n < count; ++n)
                    if (!found[n] && std::fabs(shapes[n] - 1.0) < 1e-12) {
                        bool others = true;
                        for (int m = 0; m < count; ++m)
                            if (m != n && std::fabs(shapes[m]) > 1e-12)
                                others = false;
                        if (others) {
                            coords[n] = point;
                            found[n] = true;
                        }
                    }
            }
    return coords;
}

/// Adds elements whose nodes are placed by maps of natural coordinates;
/// nodes at one place are shared.
class MeshBuilder {
public:
    explicit MeshBuilder(FemModel& target) : model(target) {}

    /// The node at the position, made on first use.
    int NodeAt(const Trivex& position)
    {
        const std::array<long long, 3> key = {std::llround(position.x * 1e6), std::llround(position.y * 1e6),
                                              std::llround(position.z * 1e6)};
        const auto known = ids.find(key);
        if (known != ids.end())
            return known->second;
        const int id = ++lastNode;
        model.AddNode(id, position, 0);
        ids[key] = id;
        return id;
    }

    /// Adds an element of the type; node n sits at map(natural coordinates of n).
    int AddMapped(ZTools::Fem::ElemType type, int propId, const std::function<Trivex(const Trivex&)>& map)
    {
        const ElemClass& elemClass = *ZTools::Fem::SolidElemClassOf(type);
        List<int> nodes;
        for (const Trivex& natural : NodeNaturalCoords(elemClass))
            nodes.Append(NodeAt(map(natural)));
        const int id = ++lastElem;
        model.AddElem(id, propId, type, nodes);
        return id;
    }

    /// A hexahedron (type 6 or 7) filling the axis-aligned box.
    int AddHex(int type, const Trivex& low, const Trivex& high, int propId = 1)
    {
        const double lowest = type == 6 ? 0.0 : -1.0;
        return AddMapped(static_cast<ZTools::Fem::ElemType>(type), propId, [&](const Trivex& natural) {
            Trivex p;
            for (int axis = 0; axis < 3; ++axis)
                p[axis] = low[axis] + (natural[axis] - lowest) / (1.0 - lowest) * (high[axis] - low[axis]);
            return p;
        });
    }

    /// A tetrahedron (type 0 or 1) on four corners, turned to positive volume.
    int AddTet(int type, Trivex a, Trivex b, const Trivex& c, const Trivex& d, int propId = 1)
    {
        if ((a - d).Dot((b - d).Cross(c - d)) < 0.0)
            std::swap(a, b);
        return AddMapped(static_cast<ZTools::Fem::ElemType>(type), propId, [&](const Trivex& natural) {
            return d + natural.x * (a - d) + natural.y * (b - d) + natural.z * (c - d);
        });
    }

    /// A block of nx × ny × nz cubes of the given size from the origin, each
    /// a hexahedron or six tetrahedra around its main diagonal.
    void AddBlock(int type, int nx, int ny, int nz, const Trivex& origin, double size)
    {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const Trivex low = origin + size * Trivex(i, j, k);
                    if (type >= 6) {
                        AddHex(type, low, low + Trivex(size, size, size));
                        continue;
                    }
                    const Trivex axes[3] = {Trivex(size, 0, 0), Trivex(0, size, 0), Trivex(0, 0, size)};
                    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                    for (const auto& order : orders) {
                        const Trivex b = low + axes[order[0]];
                        const Trivex c = b + axes[order[1]];
                        AddTet(type, low, b, c, low + Trivex(size, size, size));
                    }
                }
    }

    FemModel& model;
    int lastNode = 0;
    int lastElem = 0;

private:
    std::map<std::array<long long, 3>, int> ids;
};

/// A new condition of the model, listed in its first load step with factor 1.
inline FemModel::BoundCond& AddStepCondition(FemModel& model, int type, int targetKind, int targetId)
{
    FemModel::BoundCond& bc = model.MakeBcName(type, targetKind, targetId);
    model.loadSteps[0].bcIds.Append(bc.id);
    model.loadSteps[0].factors.Append(1.0);
    return bc;
}

} // namespace MeshFixtures
