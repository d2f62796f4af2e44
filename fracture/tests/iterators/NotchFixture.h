#pragma once
#include "fracture/tests/TemplateFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TemplateTest {

/// A synthetic notch template around a straight notch root along local z.
/// The cross-section: a root circle of radius rho about the local z axis and
/// a slot open towards -x between flanks at y = -w and y = +w (w = rho cos 40
/// degrees, so that the root meets the flanks at a corner and no element there
/// is re-entrant). Arc k (0 the root, k the outer arc of ring k-1) lies on the
/// circle of radius rho (k+1) between the flanks and has 2 RS[k] straight
/// edges, its mid-side nodes at the edge midpoints. The root's vertices are
/// equally spaced in angle; an outer arc's vertices lie straight out from the
/// inner arc's, except the transition wedges' outer vertices, spread between
/// the inner arc's end and the flank, and the ends of a ring without
/// transitions, which lie on the flanks. Radial line m of ring i joins outer
/// vertex m to inner vertex m - B_i/2 (clamped to the inner arc). Every element
/// is straight-sided and a ring's area is that of the polygon of its two arcs.
/// Bricks and wedges are added to the model; the tetrahedral form places the
/// split diagonals' mid-side nodes by the cells' split parity.
struct SyntheticNotch {
    /// One node plane: arcs 0..R and per ring its radial row.
    struct Plane {
        std::vector<std::vector<int>> arcs;
        std::vector<std::vector<int>> radials;
    };

    std::vector<int> ringStarts;
    int rings;
    int layers;
    bool tets;
    double rho = 1.25;
    double flankHalfWidth = 1.25 * std::cos(40.0 * M_PI / 180.0);
    double layerLength = 0.8;
    /// Vertex angles of every arc, from the lower flank to the upper.
    std::vector<std::vector<double>> angles;
    Trivex axes[3];
    Trivex shift;
    FemModel model;
    ZTools::TemplateNodesFront front;
    std::vector<Plane> cornerPlanes;
    std::vector<Plane> midPlanes;
    int padding = 3;
    int nextId = 1;

    SyntheticNotch(std::vector<int> starts, int layerCount, bool tetrahedra)
        : ringStarts(std::move(starts)), rings(static_cast<int>(ringStarts.size()) - 1), layers(layerCount),
          tets(tetrahedra)
    {
        SkewPlacement(axes, shift);
        for (int k = 0; k <= rings; ++k)
            angles.push_back(ArcAngles(k));
        model.AddNode(999999, Trivex(100, 100, 100), 0);   // what the stride padding names
        for (int k = 0; k <= layers; ++k) {
            cornerPlanes.push_back(CornerPlane(k));
            if (k < layers)
                midPlanes.push_back(MidPlane((k + 0.5) * layerLength));
        }
        front.num_rings = rings;
        front.num_circ = 1;   // not used by the notch templates
        front.notch = 1;
        for (int start : ringStarts)
            front.ring_starts.Append(start);
        front.corner_stride = Count(cornerPlanes[0]) + padding;
        front.mid_stride = Count(midPlanes[0]) + padding;
        for (int k = 0; k <= layers; ++k) {
            AppendPlane(cornerPlanes[k]);
            if (k < layers)
                AppendPlane(midPlanes[k]);
        }
        if (!tets)
            AddElements();
    }

    int Around(int ring) const { return 2 * ringStarts[ring + 1]; }
    int Transitions(int ring) const { return 2 * (ringStarts[ring + 1] - ringStarts[ring]); }
    int ElementsPerLayer() const
    {
        int count = 0;
        for (int i = 0; i < rings; ++i)
            count += tets ? 5 * Around(i) - 2 * Transitions(i) : Around(i);
        return count;
    }
    bool IsTransition(int ring, int e) const
    {
        return 2 * e < Transitions(ring) || 2 * e >= 2 * Around(ring) - Transitions(ring);
    }
    /// The inner arc vertex of radial line m of a ring.
    int InnerVertex(int ring, int m) const
    {
        return std::clamp(m - Transitions(ring) / 2, 0, Around(ring) - Transitions(ring));
    }

    Trivex Place(const Trivex& local) const
    {
        return shift + axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
    }
    double ArcRadius(int k) const { return rho * (k + 1); }
    /// The angle at which arc k meets the lower flank.
    double FlankAngle(int k) const { return -M_PI + std::asin(flankHalfWidth / ArcRadius(k)); }
    std::vector<double> ArcAngles(int k) const
    {
        const int edges = 2 * ringStarts[k];
        std::vector<double> arc(edges + 1);
        const double start = FlankAngle(k);
        if (k == 0) {
            for (int j = 0; j <= edges; ++j)
                arc[j] = start + j * (-2 * start) / edges;
            return arc;
        }
        const std::vector<double>& inner = angles[k - 1];
        const int half = Transitions(k - 1) / 2;
        for (int j = 0; j <= edges; ++j) {
            if (j < half)
                arc[j] = start + (inner[0] - start) * j / half;
            else if (j > edges - half)
                arc[j] = -(start + (inner[0] - start) * (edges - j) / half);
            else
                arc[j] = inner[j - half];
        }
        arc[0] = start;
        arc[edges] = -start;
        return arc;
    }
    /// Vertex j of arc k.
    Trivex Vertex(int k, int j, double z) const
    {
        const double theta = angles[k][j];
        return Trivex(ArcRadius(k) * std::cos(theta), ArcRadius(k) * std::sin(theta), z);
    }
    /// Node j of arc k: vertices at even j, edge midpoints at odd j.
    Trivex ArcPoint(int k, int j, double z) const
    {
        if (j % 2 == 0)
            return Vertex(k, j / 2, z);
        return (Vertex(k, j / 2, z) + Vertex(k, j / 2 + 1, z)) * 0.5;
    }
    /// The midpoint of radial line m of a ring.
    Trivex RadialPoint(int ring, int m, double z) const
    {
        return (Vertex(ring, InnerVertex(ring, m), z) + Vertex(ring + 1, m, z)) * 0.5;
    }
    /// The area of a ring's cross-section: the polygon of its inner arc and its
    /// outer arc reversed.
    double RingArea(int ring) const
    {
        std::vector<Trivex> polygon;
        for (int j = 0; j <= 2 * ringStarts[ring]; ++j)
            polygon.push_back(Vertex(ring, j, 0));
        for (int j = 2 * ringStarts[ring + 1]; j >= 0; --j)
            polygon.push_back(Vertex(ring + 1, j, 0));
        double twice = 0.0;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Trivex& a = polygon[i];
            const Trivex& b = polygon[(i + 1) % polygon.size()];
            twice += a.x * b.y - a.y * b.x;
        }
        return std::fabs(twice) / 2;
    }

    int NewNode(const Trivex& local)
    {
        const int id = nextId++;
        model.AddNode(id, Place(local), 0);
        return id;
    }
    std::vector<int> Arc(int k, double z, bool full)
    {
        std::vector<int> ids;
        for (int j = 0; j <= 4 * ringStarts[k]; j += full ? 1 : 2)
            ids.push_back(NewNode(ArcPoint(k, j, z)));
        return ids;
    }
    /// Ring parities of the tetrahedral split: ring i's first cell keeps ring
    /// i-1's orientation after one transition cell at each end, else it flips.
    int RingParity(int ring) const
    {
        int parity = 0;
        for (int i = 1; i <= ring; ++i)
            parity = Transitions(i) == 2 ? parity : 1 - parity;
        return parity;
    }
    /// Corner plane k, as plane 0 of layer k sees it: every brick cell of a
    /// tetrahedral ring adds its split diagonal's midpoint after its first
    /// radial line; split parity 0 joins the inner arc's second vertex to the
    /// outer arc's first.
    Plane CornerPlane(int k)
    {
        const double z = k * layerLength;
        Plane plane;
        plane.arcs.push_back(Arc(0, z, true));
        for (int i = 0; i < rings; ++i) {
            std::vector<int> radial;
            for (int m = 0; m <= Around(i); ++m) {
                radial.push_back(NewNode(RadialPoint(i, m, z)));
                if (!tets || m == Around(i) || IsTransition(i, m))
                    continue;
                const int parity = (k + RingParity(i) + m) % 2;
                const int inner = InnerVertex(i, m) + (parity == 0 ? 1 : 0);
                const int outer = m + (parity == 0 ? 0 : 1);
                radial.push_back(NewNode((Vertex(i, inner, z) + Vertex(i + 1, outer, z)) * 0.5));
            }
            plane.radials.push_back(radial);
            plane.arcs.push_back(Arc(i + 1, z, true));
        }
        return plane;
    }
    /// A mid plane: rows of vertices for bricks; for tetrahedra full arcs (the
    /// edge midpoints are the centres of the arc faces) and per ring the centres
    /// of its radial faces.
    Plane MidPlane(double z)
    {
        Plane plane;
        for (int k = 0; k <= rings; ++k) {
            if (k > 0 && tets) {
                std::vector<int> radial;
                for (int m = 0; m <= Around(k - 1); ++m)
                    radial.push_back(NewNode(RadialPoint(k - 1, m, z)));
                plane.radials.push_back(radial);
            }
            plane.arcs.push_back(Arc(k, z, tets));
        }
        return plane;
    }
    static int Count(const Plane& plane)
    {
        int count = 0;
        for (const auto& arc : plane.arcs)
            count += static_cast<int>(arc.size());
        for (const auto& radial : plane.radials)
            count += static_cast<int>(radial.size());
        return count;
    }
    void AppendPlane(const Plane& plane)
    {
        auto append = [this](const std::vector<int>& ids) {
            for (int id : ids)
                front.nodes.Append(id);
        };
        append(plane.arcs[0]);
        for (std::size_t i = 0; i + 1 < plane.arcs.size(); ++i) {
            if (i < plane.radials.size())
                append(plane.radials[i]);
            append(plane.arcs[i + 1]);
        }
        for (int i = 0; i < padding; ++i)
            front.nodes.Append(999999);
    }
    /// Bricks and wedges, layer by layer, ring by ring, around each ring (unordered node lists).
    void AddElements()
    {
        model.AddSection(1).matId = model.AddMatProps("steel").id;
        int id = 1;
        for (int k = 0; k < layers; ++k)
            for (int i = 0; i < rings; ++i)
                for (int e = 0; e < Around(i); ++e) {
                    const bool wedge = IsTransition(i, e);
                    const int inner = InnerVertex(i, e);
                    List<int> nodes;
                    for (const Plane* plane : {&cornerPlanes[k], &cornerPlanes[k + 1]}) {
                        for (int j = 0; j <= (wedge ? 0 : 2); ++j)
                            nodes.Append(plane->arcs[i][2 * inner + j]);
                        for (int j = 0; j <= 2; ++j)
                            nodes.Append(plane->arcs[i + 1][2 * e + j]);
                        nodes.Append(plane->radials[i][e]);
                        nodes.Append(plane->radials[i][e + 1]);
                    }
                    for (int j = 0; j <= (wedge ? 0 : 1); ++j)
                        nodes.Append(midPlanes[k].arcs[i][inner + j]);
                    nodes.Append(midPlanes[k].arcs[i + 1][e]);
                    nodes.Append(midPlanes[k].arcs[i + 1][e + 1]);
                    model.AddElem(id++, 1, wedge ? 5 : 7, nodes);
                }
    }
};

} // namespace TemplateTest
