/*
 * Builds the element lists of a template swept along a front and can write them out as an FE
 * model. GenerateElements walks the segment ranges, rings, cross-sections and angles. For each
 * cell it takes a corner list from one of the node builders, then either stores it as it is or
 * cuts it into tetrahedra by a parity rule. Every stored list ends with a region id, so readers
 * must leave out the last entry. Those ids come from RegionIds, which relies on the angular split
 * that RegionSplit computes on first need.
 */
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include "femodel/FemModel.h"

#include <algorithm>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Tetrahedra of a front wedge (corners in the order (p,0,0) (p,k+1,1)
// (p,k,1) and the same at q), by diagonal parity: true, then false.
constexpr int kFrontWedgeTets[2][3][4] = {
    {{0, 1, 2, 5}, {3, 5, 4, 0}, {0, 4, 1, 5}},
    {{3, 5, 4, 0}, {4, 5, 2, 0}, {4, 2, 1, 0}},
};
// Tetrahedra of a notch prism (corners (p,o,r+1) (p,i,r) (p,o+1,r+1) and the
// same at q) when the diagonal parity is false; when it is true the front
// wedge's first row applies.
constexpr int kNotchPrismTets[3][4] = {{0, 1, 2, 3}, {3, 5, 4, 2}, {3, 4, 1, 2}};
// Tetrahedra of a brick by diagonal parity: true, then false. Neighbouring
// bricks of alternating parity split their shared face along one diagonal.
constexpr int kBrickTets[2][5][4] = {
    {{0, 1, 2, 4}, {1, 3, 2, 7}, {1, 5, 7, 4}, {2, 6, 4, 7}, {2, 7, 4, 1}},
    {{1, 0, 5, 3}, {3, 6, 2, 0}, {0, 6, 4, 5}, {5, 6, 7, 3}, {5, 6, 3, 0}},
};

// FE element type codes of the stand-alone template model.
constexpr int kWedgeType = 4;
constexpr int kBrickType = 6;

} // namespace

// Takes the ring before the angle, while BrickNodesBetween takes the angle before the ring;
// swapping two ints here compiles silently and yields another cell.
List<int> Template3D::BrickNodes(int p, int r, int c, int region) const
{
    return BrickNodesBetween(p, p + 1, c, r, region);
}

// Corner number is 4 for section q, plus 2 for ring r + 1, plus 1 for angle c + 1. Corner 6 is
// therefore (q, c, r + 1). kBrickTets depends on this numbering, and the ninth entry is the
// region.
List<int> Template3D::BrickNodesBetween(int p, int q, int c, int r, int region) const
{
    List<int> nodes(9);
    for (int position : {p, q}) {
        nodes.Append(VertexAt(position, c, r));
        nodes.Append(VertexAt(position, c + 1, r));
        nodes.Append(VertexAt(position, c, r + 1));
        nodes.Append(VertexAt(position, c + 1, r + 1));
    }
    nodes.Append(region);
    return nodes;
}

// Keeps the eight-corner layout for the innermost ring, but corners 0 and 1 are the same vertex,
// as are 4 and 5, because the inner edge shrinks to the front.
List<int> Template3D::CollapsedBrickNodes(int p, int q, int c, int region) const
{
    List<int> nodes(9);
    for (int position : {p, q}) {
        const int frontVertex = VertexAt(position, 0, 0);
        nodes.Append(frontVertex);
        nodes.Append(frontVertex);
        nodes.Append(VertexAt(position, c, 1));
        nodes.Append(VertexAt(position, c + 1, 1));
    }
    nodes.Append(region);
    return nodes;
}

List<int> Template3D::FrontWedgeNodes(int p, int q, int k, int region) const
{
    // The triangle runs from the front through angle k + 1 to k: the wedge
    // classes' corner order, which turns the other way round the sweep from
    // the ring bricks' circumferential step, so that the wedge comes out
    // positive like them.
    List<int> nodes(7);
    for (int position : {p, q}) {
        nodes.Append(VertexAt(position, 0, 0));
        nodes.Append(VertexAt(position, k + 1, 1));
        nodes.Append(VertexAt(position, k, 1));
    }
    nodes.Append(region);
    return nodes;
}

// Each brick gives five tetrahedra: four cut off at corners and one in the middle. The middle one
// joins corners 1, 2, 4, 7 or 0, 3, 5, 6 depending on parity, which decides the diagonal on all
// six faces.
void Template3D::SplitBrick(const List<int>& brick, int region, bool parity)
{
    for (const auto& tet : kBrickTets[parity ? 0 : 1]) {
        List<int> nodes(5);
        for (int corner : tet)
            nodes.Append(brick[corner]);
        nodes.Append(region);
        elements.Set(elementCount++, nodes);
    }
}

void Template3D::SplitPrism(const List<int>& prism, int region, bool parity, bool frontWedge)
{
    // The frontWedge flag matters only for false parity; with true parity both kinds of prism
    // share the first row.
    const auto& table = parity ? kFrontWedgeTets[0] : frontWedge ? kFrontWedgeTets[1] : kNotchPrismTets;
    for (const auto& tet : table) {
        List<int> nodes(5);
        for (int corner : tet)
            nodes.Append(prism[corner]);
        nodes.Append(region);
        elements.Set(elementCount++, nodes);
    }
}

void Template3D::AddVertexFlags(ZTools::Dict<int, int>& flags, int vertex, int bits)
{
    if (int* existing = flags.Find(vertex))
        *existing |= bits;
    else
        flags.Set(vertex, bits);
}

// Ring 0 counts as ring 1, so a front wedge and the brick outside it have equal parity, and their
// tables then pick the same diagonal on the shared face. Position 2, index 1 gives 2 + 1 + 1 = 4,
// true, for rings 0 and 1, and 5, false, for ring 2.
bool Template3D::DiagonalParity(int position, int ring, int index)
{
    return (position + (ring == 0 ? 1 : ring) + index) % 2 == 0;
}

// Returns one region id per angular step at the given front parameter. Where the faces bound a
// single region the id is simply repeated; otherwise the steps are dealt out by regionCircCounts.
List<int> Template3D::RegionIds(double param, bool wraps)
{
    const int circ = params.NumCirc;
    const int n = front->FaceCount(param, 0);
    List<int> ids(circ);
    if ((n == 1 && wraps) || (n == 2 && !wraps)) {
        const int region = front->Region(param, 0);
        for (int k = 0; k < circ; ++k)
            ids.Append(region);
        return ids;
    }
    if (regionCircCounts.Count() == 0)
        RegionSplit();
    for (int i = 0; i < regionCircCounts.Count() && i < n; ++i) {
        const int region = front->FaceRegion(param, 0, i);
        for (int j = 0; j < regionCircCounts[i] && ids.Count() < circ; ++j)
            ids.Append(region);
    }
    // The last sector has no stored count and takes whatever is left. With 8 steps, counts {3} and
    // three faces, face 0 supplies 3 ids and face 1 the other 5.
    const int last = front->FaceRegion(param, 0, std::min(regionCircCounts.Count(), n - 1));
    while (ids.Count() < circ)
        ids.Append(last);
    return ids;
}

// Counts corner points plus one point per edge lying in the section. For 8 steps and 3 rings the
// wedge front gives 3 * 26 + 1 = 79; tetrahedra add a diagonal in each of the 16 ring quads,
// giving 95.
int Template3D::NodeCountPerSection()
{
    const int c = params.NumCirc;
    const int r = params.NumRings;
    if (params.TetElems)
        return (4 * c + 2) * (r - 1) + 3 * (c + 1);
    if (params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront)
        return (2 * c + 1) * (r + 1) + (c + 1) * r;
    return r * (3 * c + 2) + 1;
}

// Without tetrahedra this is the corner count: 3 * 9 + 1 = 28 for 8 steps and 3 rings, or 36 when
// the front row has a vertex per angle. The tetrahedral formula instead equals one point per edge
// between two sections plus one per face diagonal there, 79 in the same case.
int Template3D::VertexCountPerSection()
{
    const int c = params.NumCirc;
    const int r = params.NumRings;
    if (params.TetElems)
        return (3 * c + 2) * r + 1;
    if (params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront)
        return (c + 1) * (r + 1);
    return r * (c + 1) + 1;
}

int Template3D::CollapsedFrontCount() const
{
    const bool free = params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront && !params.ConstrainedFront;
    return free ? params.NumCirc : 0;
}

// Integer halving, so 7 gives 3.
int Template3D::CollapsedFrontHalfCount() const
{
    return CollapsedFrontCount() / 2;
}

int NotchTemplate3D::NodeCountPerSection()
{
    return xcMesh.CountNodes(params.NotchNumRings, true, params.TetElems);
}

// Passes false for tetrahedra whatever TetElems says, unlike the base class, whose count changes
// with it.
int NotchTemplate3D::VertexCountPerSection()
{
    return xcMesh.CountNodes(params.NotchNumRings, false, false);
}

// Works out a parity offset per layer once and keeps it in arcParity, so the layers must be final
// before the first call. The offset flips from layer to layer, except where a layer starts with a
// three-entry cell followed by one of another size; that layer keeps its predecessor's offset.
bool NotchTemplate3D::DiagonalParity(int position, int ring, int index)
{
    if (arcParity.Count() == 0) {
        arcParity.Append(0);
        for (int n = 1; n < xcMesh.layers.Count(); ++n) {
            const List<List<int>>& cells = xcMesh.layers[n];
            const bool keeps = cells.Count() > 1 && cells[0].Count() == 3 && cells[1].Count() != 3;
            arcParity.Append(keeps ? arcParity[n - 1] : 1 - arcParity[n - 1]);
        }
    }
    const int parity = ring >= 0 && ring < arcParity.Count() ? arcParity[ring] : 0;
    return (position + index + parity) % 2 == 0;
}

// Restarts the element numbering at 0, so entries are written from the first key again.
// segmentRanges, positionParam and the vertices must be in place beforehand.
void Template3D::GenerateElements()
{
    elementCount = 0;
    const int circ = params.NumCirc;
    const int rings = params.NumRings;
    const bool tets = params.TetElems;
    const bool collapsed = !tets && params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront;
    int source = 0;
    for (const ZTools::UPair<int>& range : segmentRanges) {
        for (int r = 0; r < rings; ++r) {
            // The range end is exclusive and an element needs two sections, so a range of 0 to 4
            // gives three layers, and no element bridges two ranges.
            for (int p = range.first; p + 1 < range.second; ++p) {
                const int q = p + 1;
                const double mid = (positionParam.Get(q) + positionParam.Get(p)) * 0.5;
                const List<int> ids = RegionIds(mid, wrapsAround);
                for (int k = 0; k < circ; ++k) {
                    // Only ring 0 depends on the front type: a constrained collapsed front shares
                    // one vertex, a free one has a vertex per angle, and the remaining case, which
                    // includes tetrahedra, uses wedges.
                    List<int> nodes;
                    if (r > 0)
                        nodes = BrickNodes(p, r, k, ids[k]);
                    else if (collapsed && params.ConstrainedFront)
                        nodes = CollapsedBrickNodes(p, q, k, ids[k]);
                    else if (collapsed)
                        nodes = BrickNodes(p, 0, k, ids[k]);
                    else
                        nodes = FrontWedgeNodes(p, q, k, ids[k]);
                    if (!tets) {
                        elements.Set(elementCount++, nodes);
                        continue;
                    }
                    const bool parity = DiagonalParity(p, r, k);
                    // Prisms and bricks draw their keys from the one source counter, so a key
                    // occurs in just one of the two maps and tells the order of cutting. A prism
                    // yields three tetrahedra and a brick five.
                    if (r == 0) {
                        tetSourcePrisms.Set(source++, nodes);
                        SplitPrism(nodes, ids[k], parity, true);
                    } else {
                        tetSourceBricks.Set(source++, nodes);
                        SplitBrick(nodes, ids[k], parity);
                    }
                }
            }
        }
    }
}

int Template3D::FemNodeId(int vertex) const
{
    const int model = vertices.Get(vertex).modelVertex;
    // Before the model vertices are assigned the template numbers its own
    // vertices from 1, so that every node has an id the FE model accepts.
    return model >= 0 ? model : vertex + 1;
}

// Template vertices merged into one model vertex all report the position of the first one mapped
// to it, so a shared node id comes with a single position.
Trivex Template3D::FemNodePosition(int vertex) const
{
    const int model = vertices.Get(vertex).modelVertex;
    if (model >= 0) {
        if (const ZTools::UPair<int>* mapped = modelToTemplate.Find(model))
            return vertices.Get(mapped->first).position;
    }
    return vertices.Get(vertex).position;
}

ZTools::FemModel& Template3D::MakeFemModel(ZTools::FemModel& out, const Trivex& shift)
{
    return ElementsFemModel(out, shift);
}

ZTools::FemModel& Template3D::ElementsFemModel(ZTools::FemModel& out, const Trivex& shift)
{
    ZTools::FemModel model;
    model.AddSection(0).elemSetId = 0;
    ZTools::FemModel::Set& set = model.ElemSet("elems");
    int id = 0;
    for (const auto entry : elements) {
        // Advances for skipped entries too, so an element's id stays its place in the list,
        // counted from 1.
        ++id;
        const List<int>& list = entry.value;
        const int corners = list.Count() - 1;
        List<int> nodes(corners);
        for (int i = 0; i < corners; ++i) {
            const int node = FemNodeId(list[i]);
            model.AddNode(node, FemNodePosition(list[i]) + shift, 0);
            nodes.Append(node);
        }
        // Four-corner entries stop here: their nodes have been added, but no element is made for
        // them.
        if (corners != 6 && corners != 8)
            continue;
        model.AddElem(id, 0, corners == 6 ? kWedgeType : kBrickType, nodes);
        set.AddMember(id);
    }
    out = model;
    return out;
}

} // namespace Msh3D
