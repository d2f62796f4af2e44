/*
 * Turns a notch geometry into a plane mesh whose rings end on the two flanks. The constructor
 * finds each flank on the outermost ring, TraceFlank walks it inwards cell by cell, and FlankNodes
 * converts that path into end nodes for the rings. Nodes are added ring by ring before MakeLayer
 * joins neighbouring rings, because it looks them up by ring and sector. Nodes store grid indices
 * and flank parameters instead of coordinates, so NodePosition needs a geometry to place them.
 */
#include "mesher/generate/NotchTempXCMesh.h"

#include "base/ExceptBase.h"

#include <cmath>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Msh3D {

using ZTools::List;
using ZTools::UPair;
using ZTools::Vec2D;

namespace {

// Sector steps that cover a whole turn of the grid, with room to spare: no
// search along a ring needs more.
int SectorsPerTurn(const NotchTempXCGeometry& geometry)
{
    return static_cast<int>(2.0 * std::numbers::pi / geometry.sectorAngle) + 2;
}

[[noreturn]] void FlankNotFound(const char* what)
{
    throw ZTools::ArgumentError((std::string("notch cross-section mesh: ") + what).c_str());
}

// First sector from `start` on the outer ring at which the flank test changes.
int FirstSectorWhere(const NotchTempXCGeometry& geometry, bool lower, int start, bool inNotch)
{
    const int limit = SectorsPerTurn(geometry);
    int s = start;
    // The flank passes between the returned sector and the one before it, which is why the
    // constructor hands the result minus one to TraceFlank. The limit ends the search when a full
    // turn shows no change.
    for (int step = 0; geometry.InNotch(geometry.NodePos(geometry.ringCount, s), lower) == inNotch; ++step, ++s) {
        if (step > limit)
            FlankNotFound("the flank does not cross the outer ring");
    }
    return s;
}

void WriteSectionPoint(std::ostream& out, const Vec2D& p)
{
    out << p.x << ' ' << p.y;
}

} // namespace

NotchTempXCMesh::NotchTempXCMesh(const NotchTempXCGeometry& geometry)
{
    const int n = geometry.ringCount;
    const int lowerStart = FirstSectorWhere(geometry, true, static_cast<int>(-std::numbers::pi / geometry.sectorAngle),
                                            true);
    // Ring n + 1 stands for a cell just outside the grid. Its inner arc lies on the outermost
    // ring, so the walk begins with the crossing just found.
    const List<VirtualElem> lowerCells = TraceFlank(geometry, true, n + 1, lowerStart - 1);
    const int upperStart = FirstSectorWhere(geometry, false, 0, false);
    const List<VirtualElem> upperCells = TraceFlank(geometry, false, n + 1, upperStart - 1);

    List<FlankEntry> lowerF(n + 1), upperF(n + 1), lowerE, upperE;
    for (int k = 0; k <= n; ++k) {
        lowerF.Append({-1, 0.0});
        upperF.Append({-1, 0.0});
    }
    FlankNodes(geometry, true, lowerCells, lowerF, lowerE);
    FlankNodes(geometry, false, upperCells, upperF, upperE);

    // Ring 0 ends on the flank crossings along band 1 when there are any, else
    // on the nodes snapped to the flanks.
    const List<FlankEntry> lowerEnds = lowerE.Count() > 0 ? lowerE : List<FlankEntry>{lowerF[0]};
    const List<FlankEntry> upperEnds = upperE.Count() > 0 ? upperE : List<FlankEntry>{upperF[0]};
    // Entries run from the opening towards the root. Lower sectors therefore rise and upper ones
    // fall, so the last entry on either side borders the interior nodes and entry 0 is the far end
    // that MakeLayer needs.
    for (const FlankEntry& entry : lowerEnds)
        AddNode(0, entry.first, true, true, entry.second);
    for (int s = lowerEnds[-1].first + 1; s < upperEnds[-1].first; ++s)
        AddNode(0, s, false, false, 0.0);
    for (const FlankEntry& entry : upperEnds)
        AddNode(0, entry.first, true, false, entry.second);
    for (int i = 1; i <= n; ++i)
        AddRing(i, lowerF[i], upperF[i]);

    // Ring 0 may end in several flank nodes, so its layer takes the outermost of them. It must be
    // made first, because a layer's index is the number of its inner ring.
    if (n >= 1)
        MakeLayer(0, lowerEnds[0].first, lowerF[1].first, upperEnds[0].first, upperF[1].first);
    for (int i = 1; i < n; ++i)
        MakeLayer(i, lowerF[i].first, lowerF[i + 1].first, upperF[i].first, upperF[i + 1].first);
}

List<NotchTempXCMesh::VirtualElem> NotchTempXCMesh::TraceFlank(const NotchTempXCGeometry& geometry, bool lower,
                                                               int a, int b) const
{
    List<VirtualElem> cells;
    int c = 0;
    const int limit = (geometry.ringCount + 1) * (SectorsPerTurn(geometry) + 1);
    for (int step = 0;; ++step) {
        if (step > limit)
            FlankNotFound("the flank does not reach the root circle");
        const Vec2D x = geometry.NodePos(a - 1, b);
        const Vec2D y = geometry.NodePos(a - 1, b + 1);
        const bool xIn = geometry.InNotch(x, lower);
        // End nodes on different sides mean the flank crosses the inner arc. The walk then moves
        // one ring inwards, or stops if that arc is on the root circle, leaving the last cell's
        // exit side at -1.
        if (xIn != geometry.InNotch(y, lower)) {
            if (a - 1 <= 0)
                return cells;
            if (cells.Count() > 0)
                cells[-1].exitSide = 2;
            cells.Append({a - 1, b, 0, -1});
            --a;
            c = 0;
            continue;
        }
        // Otherwise the flank leaves by a radial side. Having entered by one, it carries on in the
        // same direction. Having entered by the outer arc, it is compared with the side at b: if
        // both corners there lie on one side of the flank, that side is not crossed and the exit
        // is at b + 1.
        const bool up = c == 3 || (c == 0 && geometry.InNotch(geometry.NodePos(a, b), lower) == xIn);
        if (cells.Count() > 0)
            cells[-1].exitSide = up ? 1 : 3;
        b += up ? 1 : -1;
        cells.Append({a, b, up ? 3 : 1, -1});
        c = up ? 3 : 1;
    }
}

void NotchTempXCMesh::FlankNodes(const NotchTempXCGeometry& g, bool lower, const List<VirtualElem>& cells,
                                 List<FlankEntry>& perRing, List<FlankEntry>& extras) const
{
    if (cells.Count() == 0)
        return;
    {
        const VirtualElem& first = cells[0];
        const auto crossing = g.RingFlankCrossing(first.ring, lower);
        // Fraction of the sector passed at the crossing, where 0.5 or more selects the next
        // sector. Only the index is rounded; the exact flank parameter is stored beside it.
        const double f = (crossing.first - g.SectorAngle(first.sector)) /
                         (g.SectorAngle(first.sector + 1) - g.SectorAngle(first.sector));
        perRing[first.ring] = {f >= 0.5 ? first.sector + 1 : first.sector, crossing.second};
    }
    // Cells run from the outside in and later writes to perRing replace earlier ones, so changing
    // the order would change where rings end.
    for (const VirtualElem& cell : cells) {
        const int k = cell.ring;
        const int s = cell.sector;
        if (cell.exitSide == 1 || cell.exitSide == 3) {
            // The radial side crossed, with its grid nodes on ring k and k - 1.
            const int side = cell.exitSide == 1 ? s + 1 : s;
            const auto crossing = g.RadialFlankCrossing(side, lower);
            const Vec2D outer = g.NodePos(k, side);
            const Vec2D inner = g.NodePos(k - 1, side);
            if (cell.entrySide == 0) {
                // Snap the ring node nearer to the crossing onto the flank when it is near enough.
                const double fromOuter = (crossing.first - outer).Length() / (inner - outer).Length();
                // The fraction is 0 at the outer node and 1 at the inner one. A value of 0.2 ends
                // ring k on this sector, 0.8 does so for ring k - 1, and 0.5 changes neither.
                if (fromOuter < 0.375)
                    perRing[k] = {side, g.FlankParam(outer, lower)};
                else if (fromOuter > 0.625)
                    perRing[k - 1] = {side, g.FlankParam(inner, lower)};
            } else if (k == 1) {
                // The innermost band can cross several radial lines, and these crossings become
                // separate end nodes of ring 0.
                extras.Append({side, crossing.second});
            } else {
                perRing[k - 1] = {side, crossing.second};
            }
        } else if (cell.exitSide == 2) {
            const auto crossing = g.RingFlankCrossing(k - 1, lower);
            const double f = (crossing.first - g.SectorAngle(s + 1)) / (g.SectorAngle(s) - g.SectorAngle(s + 1));
            perRing[k - 1] = {f < 0.5 ? s + 1 : s, crossing.second};
        }
    }
}

void NotchTempXCMesh::AddNode(int ring, int sector, bool onFlank, bool lowerFlank, double t)
{
    const int id = nodeCount++;
    nodes.Set(id, Node{id, ring, sector, onFlank, lowerFlank, t});
    nodeIds.Set(UPair<int>{ring, sector}, id);
}

void NotchTempXCMesh::AddRing(int ring, const FlankEntry& lower, const FlankEntry& upper)
{
    AddNode(ring, lower.first, true, true, lower.second);
    for (int s = lower.first + 1; s < upper.first; ++s)
        AddNode(ring, s, false, false, 0.0);
    AddNode(ring, upper.first, true, false, upper.second);
}

void NotchTempXCMesh::MakeLayer(int i, int b, int c, int e, int m)
{
    const auto id = [this](int ring, int sector) { return nodeIds.Get(UPair<int>{ring, sector}); };
    layers.AppendDefault();
    List<List<int>>& layer = layers[-1];
    // With inner sectors -2 to 2 and outer sectors -3 to 3, this makes one triangle at inner node
    // -2, then four quadrilaterals, then one triangle at inner node 2. The middle loop advances b
    // and c together, so b has reached e when the last fan starts.
    for (; c < b; ++c)
        layer.Append(List<int>{id(i, b), id(i + 1, c), id(i + 1, c + 1)});
    for (; b < e; ++b, ++c)
        layer.Append(List<int>{id(i, b), id(i + 1, c), id(i + 1, c + 1), id(i, b + 1)});
    for (; c < m; ++c)
        layer.Append(List<int>{id(i, b), id(i + 1, c), id(i + 1, c + 1)});
}

Vec2D NotchTempXCMesh::NodePosition(const Node& node, const NotchTempXCGeometry& geometry)
{
    // The parameter is relative to the flank length, so the node stays on its flank even when the
    // geometry passed in has another notch angle.
    if (node.onFlank)
        return node.lowerFlank ? geometry.LowerFlankPoint(node.t) : geometry.UpperFlankPoint(node.t);
    return geometry.NodePos(node.ring, node.sector);
}

Vec2D NotchTempXCMesh::NodePositionById(int id, const NotchTempXCGeometry& geometry) const
{
    return NodePosition(nodes.Get(id), geometry);
}

int NotchTempXCMesh::RingStartOffset(int ring) const
{
    // MakeLayer begins at the lower flank and lists the inner node first and the outer node
    // second, so these lookups find the lowest sector of the ring. A lowest sector of -3 gives 3.
    if (ring == 0)
        return -nodes.Get(layers[0][0][0]).sector;
    return -nodes.Get(layers[ring - 1][0][1]).sector;
}

int NotchTempXCMesh::CountNodes(int layerCount, bool a, bool b) const
{
    const List<List<int>>& first = layers[0];
    int c = 1;
    while (c < first.Count() && first[c].Count() == 3)
        ++c;
    // Quadrilaterals in layer 0, counting the upper fan as long as the lower one. Six elements
    // with one triangle at each end give 4, and without flags 4 + 1 = 5 nodes on ring 0.
    int total = first.Count() - 2 * c;
    if (a || b)
        total *= 2;
    total += 1;
    for (int i = 0; i < layerCount; ++i) {
        const List<List<int>>& layer = layers[i];
        const int k = layer.Count();
        // One flag counts 2k + 1 nodes along the outer ring and k + 1 between the rings; no flag
        // counts just the k + 1 on the ring. Both flags add one more per quadrilateral: k = 6 and
        // d = 1 give 20 + 4 = 24.
        if (a != b) {
            total += 3 * k + 2;
        } else if (!a) {
            total += k + 1;
        } else {
            int d = 0;
            while (d < k && layer[d].Count() == 3)
                ++d;
            total += 4 * k - 2 * d + 2;
        }
    }
    return total;
}

void NotchTempXCMesh::PlotMesh(const NotchTempXCGeometry& geometry, std::ostream& out) const
{
    for (const List<List<int>>& layer : layers) {
        for (const List<int>& element : layer) {
            for (int id : element) {
                const Node& node = nodes.Get(id);
                out << "t ";
                WriteSectionPoint(out, NodePosition(node, geometry));
                out << " 0 " << id << " (" << node.ring << ',' << node.sector << ")\n";
            }
            for (int i = 0; i < element.Count(); ++i) {
                out << "e ";
                WriteSectionPoint(out, NodePositionById(element[i], geometry));
                out << " 0 ";
                WriteSectionPoint(out, NodePositionById(element[(i + 1) % element.Count()], geometry));
                out << " 0\n";
            }
        }
    }
}

void NotchTempXCMesh::PlotCell(const VirtualElem& cell, const NotchTempXCGeometry& geometry, std::ostream& out)
{
    const int k = cell.ring;
    const int s = cell.sector;
    const Vec2D corners[4] = {geometry.NodePos(k, s), geometry.NodePos(k, s + 1), geometry.NodePos(k - 1, s + 1),
                              geometry.NodePos(k - 1, s)};
    for (int i = 0; i < 4; ++i) {
        out << "e ";
        // The preceding corner; adding 3 instead of subtracting 1 keeps the index from going
        // negative at i = 0.
        WriteSectionPoint(out, corners[(i + 3) % 4]);
        out << " 0 ";
        WriteSectionPoint(out, corners[i]);
        out << " 0 0 0 1\n";
    }
    out << "p 4";
    for (const Vec2D& corner : corners) {
        out << ' ';
        WriteSectionPoint(out, corner);
        out << " 0";
    }
    out << '\n';
}

} // namespace Msh3D
