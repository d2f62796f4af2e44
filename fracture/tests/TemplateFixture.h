#pragma once
#include "base/Trivex.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "records/TemplateNodes.h"

#include <cmath>
#include <vector>

namespace TemplateTest {

using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// Volume of an element from its local node positions, by Gauss rules exact
/// for straight-sided wedges and bricks.
inline double ElementVolume(const Trivex* nodes, int count)
{
    const double g = std::sqrt(0.6);
    const double gauss[3] = {-g, 0.0, g};
    const double weights[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    const ZTools::ElemClass* solid = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    ZTools::FemModel::ElemClassOf(count == 10   ? ZTools::FemModel::ElemTet10
                                  : count == 15 ? ZTools::FemModel::ElemWedge15
                                                : ZTools::FemModel::ElemBrick20,
                                  solid, surface);
    auto detJ = [&](const Trivex& p) {
        Trivex d[20];
        solid->ShapeDerivatives(p, d);
        Trivex J[3];
        for (int i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                J[a] += nodes[i] * d[i][a];
        return std::fabs(J[0].Dot(J[1].Cross(J[2])));
    };
    double volume = 0.0;
    if (count == 10)   // straight-sided: a constant Jacobian
        return detJ(Trivex(0.25, 0.25, 0.25)) / 6.0;
    if (count == 15) {
        const double tri[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
        for (const auto& t : tri)
            for (int k = 0; k < 3; ++k)
                volume += detJ(Trivex(t[0], t[1], gauss[k])) * weights[k] / 6.0;
        return volume;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                volume += detJ(Trivex(gauss[i], gauss[j], gauss[k])) * weights[i] * weights[j] * weights[k];
    return volume;
}

/// A skew placement of a synthetic template: its local axes in model
/// coordinates, turned about an oblique axis, and a shift.
inline void SkewPlacement(Trivex (&axes)[3], Trivex& shift)
{
    const Trivex axis = Trivex(1.0, 2.0, 0.5).Normalized();
    const double angle = 0.7;
    for (int i = 0; i < 3; ++i) {
        Trivex e;
        e[i] = 1.0;
        axes[i] = e * std::cos(angle) + axis.Cross(e) * std::sin(angle) + axis * (axis.Dot(e) * (1 - std::cos(angle)));
    }
    shift = Trivex(3.0, -1.0, 2.0);
}

/// A synthetic crack-front template around a straight front along local z,
/// with straight-sided rings: ring r's outer arc lies on a polygon of radius
/// r·spacing whose vertices are the element corners, its mid-side nodes at
/// the edge midpoints, so that every element is exact and a ring's volume is
/// known. Wedge front elements, or bricks collapsed onto the front; full
/// model (arcs from θ = −π to π) or half model (θ = 0 to π). The template is
/// placed in the model by a rotation (columns: local x, y, z) and a shift.
struct SyntheticTemplate {
    int nc;
    int rings;
    int layers;
    bool collapsed;
    bool symmetric;
    bool tets;
    double spacing = 0.5;
    double layerLength = 0.8;
    Trivex axes[3];   ///< the local axes in model coordinates
    Trivex shift;
    FemModel model;
    ZTools::TemplateNodesFront front;
    /// Node ids of every corner plane (layers + 1) and every mid plane (layers).
    std::vector<std::vector<int>> cornerPlanes;
    std::vector<std::vector<int>> midPlanes;
    int padding = 2;
    int nextId = 1;
    /// Ring 0's radial mid-side nodes at the quarter points next to the front.
    bool quarterPoints = false;
    /// Every node's local position, by id − 1.
    std::vector<Trivex> localPositions;

    SyntheticTemplate(int around, int ringCount, int layerCount, bool collapsedFront, bool half,
                      bool tetrahedra = false, bool quarterPointNodes = false, double ringSpacing = 0.5)
        : nc(around), rings(ringCount), layers(layerCount), collapsed(collapsedFront), symmetric(half),
          tets(tetrahedra), spacing(ringSpacing), quarterPoints(quarterPointNodes)
    {
        SkewPlacement(axes, shift);
        model.AddNode(999999, Trivex(100, 100, 100), 0);   // what the stride padding names
        for (int k = 0; k <= layers; ++k) {
            cornerPlanes.push_back(tets ? TetCornerPlane(k, k * layerLength) : CornerPlane(k * layerLength));
            if (k < layers)
                midPlanes.push_back(tets ? TetMidPlane((k + 0.5) * layerLength) : MidPlane((k + 0.5) * layerLength));
        }
        front.num_rings = rings;
        front.num_circ = nc + 1;
        front.corner_stride = static_cast<int>(cornerPlanes[0].size()) + padding;
        front.mid_stride = static_cast<int>(midPlanes[0].size()) + padding;
        for (int k = 0; k <= layers; ++k) {
            AppendPlane(cornerPlanes[k]);
            if (k < layers)
                AppendPlane(midPlanes[k]);
        }
        front.symmetric = symmetric;
        if (!tets)
            AddElements();
    }

    Trivex Place(const Trivex& local) const
    {
        return shift + axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
    }
    double StartAngle() const { return symmetric ? 0.0 : -M_PI; }
    double Span() const { return symmetric ? M_PI : 2 * M_PI; }
    /// Polygon vertex j (0..nc) of radius rho.
    Trivex Vertex(double rho, int j, double z) const
    {
        const double theta = StartAngle() + j * Span() / nc;
        return Trivex(rho * std::cos(theta), rho * std::sin(theta), z);
    }
    /// Arc node j (0..2nc): vertices at even j, edge midpoints at odd j.
    Trivex ArcPoint(double rho, int j, double z) const
    {
        if (j % 2 == 0)
            return Vertex(rho, j / 2, z);
        return (Vertex(rho, j / 2, z) + Vertex(rho, j / 2 + 1, z)) * 0.5;
    }
    /// The area the polygon of radius rho covers.
    double PolygonArea(double rho) const { return 0.5 * nc * rho * rho * std::sin(Span() / nc); }

    int NewNode(const Trivex& local)
    {
        const int id = nextId++;
        model.AddNode(id, Place(local), 0);
        localPositions.push_back(local);
        return id;
    }
    std::vector<int> CornerPlane(double z)
    {
        std::vector<int> ids;
        const int frontCount = collapsed ? 2 * nc + 1 : 1;
        for (int j = 0; j < frontCount; ++j)
            ids.push_back(NewNode(Trivex(0, 0, z)));
        for (int r = 1; r <= rings; ++r) {
            AppendRadialRow(ids, r, z);
            AppendArc(ids, r, z);
        }
        return ids;
    }
    /// Ring r's nc+1 nodes halfway between its inner and outer polygon vertices (ring 1 at the
    /// quarter points with `quarterPoints`).
    void AppendRadialRow(std::vector<int>& ids, int r, double z)
    {
        const double inner = quarterPoints && r == 1 ? 0.75 : 0.5;
        for (int j = 0; j <= nc; ++j)
            ids.push_back(NewNode(Vertex(spacing * (r - 1), j, z) * inner + Vertex(spacing * r, j, z) * (1.0 - inner)));
    }
    /// Ring r's outer arc of 2nc+1 nodes.
    void AppendArc(std::vector<int>& ids, int r, double z)
    {
        for (int j = 0; j <= 2 * nc; ++j)
            ids.push_back(NewNode(ArcPoint(spacing * r, j, z)));
    }
    std::vector<int> MidPlane(double z)
    {
        std::vector<int> ids;
        const int frontCount = collapsed ? nc + 1 : 1;
        for (int j = 0; j < frontCount; ++j)
            ids.push_back(NewNode(Trivex(0, 0, z)));
        for (int r = 1; r <= rings; ++r)
            for (int j = 0; j <= nc; ++j)
                ids.push_back(NewNode(Vertex(spacing * r, j, z)));
        return ids;
    }
    /// A corner plane of the tetrahedral template: the split diagonals of the
    /// brick cells have their mid-side nodes at the diagonals' midpoints, the
    /// diagonal chosen by the cell's split parity as seen from layer k.
    std::vector<int> TetCornerPlane(int k, double z)
    {
        std::vector<int> ids;
        ids.push_back(NewNode(Trivex(0, 0, z)));
        const int firstRingParity = 1 - k % 2;
        for (int r = 1; r <= rings; ++r) {
            const double inner = spacing * (r - 1), outer = spacing * r;
            if (r == 1) {
                AppendRadialRow(ids, r, z);
            } else {
                const int ringParity = (firstRingParity + (r - 2)) % 2;
                for (int j = 0; j <= 2 * nc; ++j) {
                    if (j % 2 == 0) {
                        ids.push_back(NewNode((Vertex(inner, j / 2, z) + Vertex(outer, j / 2, z)) * 0.5));
                        continue;
                    }
                    const int e = j / 2;
                    const int parity = (ringParity + e) % 2;
                    const Trivex a = parity == 0 ? ArcPoint(inner, 2 * e + 2, z) : ArcPoint(inner, 2 * e, z);
                    const Trivex b = parity == 0 ? ArcPoint(outer, 2 * e, z) : ArcPoint(outer, 2 * e + 2, z);
                    ids.push_back(NewNode((a + b) * 0.5));
                }
            }
            AppendArc(ids, r, z);
        }
        return ids;
    }
    std::vector<int> TetMidPlane(double z)
    {
        std::vector<int> ids;
        ids.push_back(NewNode(Trivex(0, 0, z)));
        for (int r = 1; r <= rings; ++r) {
            AppendRadialRow(ids, r, z);
            AppendArc(ids, r, z);
        }
        return ids;
    }
    void AppendPlane(const std::vector<int>& ids)
    {
        for (int id : ids)
            front.nodes.Append(id);
        for (int i = 0; i < padding; ++i)
            front.nodes.Append(999999);
    }
    // Indices within a plane, ring r from 1.
    int FrontCount(bool corner) const { return collapsed ? (corner ? 2 * nc + 1 : nc + 1) : 1; }
    int Radial(int r, int j) const { return FrontCount(true) + (r - 1) * (3 * nc + 2) + j; }
    int Arc(int r, int j) const
    {
        if (r == 0)
            return collapsed ? j : 0;
        return FrontCount(true) + (r - 1) * (3 * nc + 2) + nc + 1 + j;
    }
    int MidRow(int r, int j) const
    {
        if (r == 0)
            return collapsed ? j : 0;
        return FrontCount(false) + (r - 1) * (nc + 1) + j;
    }
    /// The elements of the template, from the node indexing above (unordered node lists).
    void AddElements()
    {
        model.AddSection(1).matId = model.AddMatProps("steel").id;
        int id = 1;
        for (int k = 0; k < layers; ++k) {
            const std::vector<int>& c0 = cornerPlanes[k];
            const std::vector<int>& c1 = cornerPlanes[k + 1];
            const std::vector<int>& m = midPlanes[k];
            for (int r = 1; r <= rings; ++r)
                for (int e = 0; e < nc; ++e) {
                    List<int> nodes;
                    for (const std::vector<int>* plane : {&c0, &c1}) {
                        for (int j = 0; j <= 2; ++j) {
                            nodes.AppendUnique((*plane)[Arc(r - 1, 2 * e + j)]);
                            nodes.Append((*plane)[Arc(r, 2 * e + j)]);
                        }
                        nodes.Append((*plane)[Radial(r, e)]);
                        nodes.Append((*plane)[Radial(r, e + 1)]);
                    }
                    for (int j = 0; j <= 1; ++j) {
                        nodes.AppendUnique(m[MidRow(r - 1, e + j)]);
                        nodes.Append(m[MidRow(r, e + j)]);
                    }
                    const bool wedge = !collapsed && r == 1;
                    model.AddElem(id++, 1, wedge ? 5 : 7, nodes);
                }
        }
    }
};

} // namespace TemplateTest
