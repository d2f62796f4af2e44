/*
 * Measures surface edges, computes averaged node normals and shifts nodes a small way along them.
 * OffsetSurfaceNodes drives the work: it takes the step from the shortest edge, maps nodes to
 * elements, gets the normals and moves the nodes. It hands back the old positions, which
 * SetNodePositions can put back later.
 */
#include "femodel/FemModel.h"

namespace ZTools {

namespace {

/// Corner count of a triangle or quadrilateral type code; 0 for other codes.
int SurfaceCornerCount(int type)
{
    // Types with mid-side nodes report corners only, so edges are measured from corner to corner.
    switch (type) {
    case Fem::ElemTri3:
    case Fem::ElemTri6:
    case Fem::ElemSurfTri3:
    case Fem::ElemSurfTri6:
        return 3;
    case Fem::ElemQuad4:
    case Fem::ElemQuad8:
    case Fem::ElemSurfQuad4:
    case Fem::ElemSurfQuad8:
        return 4;
    default:
        return 0;
    }
}

} // namespace

double FemModel::MinSurfaceEdgeLength() const
{
    // A negative value means no edge found yet, and is returned when no surface element qualifies.
    double shortest = -1.0;
    for (auto entry : elems) {
        const Elem& elem = entry.value;
        const int corners = SurfaceCornerCount(elem.type);
        if (corners == 0 || elem.nodes.Count() < corners)
            continue;
        for (int k = 0; k < corners; ++k) {
            // The modulo closes the outline: with four corners, k = 3 pairs the last corner with
            // the first.
            const double length =
                nodes.Get(elem.nodes[k]).position.Distance(nodes.Get(elem.nodes[(k + 1) % corners]).position);
            if (shortest < 0.0 || length < shortest)
                shortest = length;
        }
    }
    return shortest;
}

void FemModel::ElemIds(List<int>& out) const
{
    for (auto entry : elems)
        out.Append(entry.key);
}

// Each element listed in nodeElems must also be in elemIds, as its normal is looked up without a
// check.
void FemModel::SurfaceNodeNormals(const List<int>& elemIds, const IdListMap& nodeElems,
                                  Dict<int, Trivex>& out) const
{
    Dict<int, Trivex> elemNormals;
    for (int id : elemIds) {
        const Elem& elem = elems.Get(id);
        ZASSERT(elem.nodes.Count() >= 3);
        const Trivex& p0 = nodes.Get(elem.nodes[0]).position;
        const Trivex& p1 = nodes.Get(elem.nodes[1]).position;
        const Trivex& p2 = nodes.Get(elem.nodes[2]).position;
        // Points (0,0,0), (1,0,0), (1,1,0) give (0,0,-1), opposite to the right-hand rule for that
        // node order.
        const Trivex normal = (p0 - p1).Cross(p2 - p1);
        const double length = normal.Length();
        elemNormals.Set(id, length == 0.0 ? Trivex() : normal / length);
    }
    for (auto entry : nodeElems) {
        const List<int>& around = *entry.value;
        if (around.Count() == 0)
            continue;
        Trivex sum;
        for (int id : around)
            sum += elemNormals.Get(id);
        const Trivex mean = sum / around.Count();
        const double length = mean.Length();
        // Normals that nearly cancel leave no clear direction; the tiny mean is kept unscaled.
        out.Set(entry.key, length < 1e-8 ? mean : mean / length);
    }
}

void FemModel::OffsetSurfaceNodes(Dict<int, Trivex>& out)
{
    const EditCheck<FemModel> editCheck(*this);
    const double distance = 0.1 * MinSurfaceEdgeLength();
    List<int> ids;
    ElemIds(ids);
    IdListMap nodeElems;
    for (int id : ids) {
        for (int nodeId : elems.Get(id).nodes) {
            if (!nodeElems.Contains(nodeId))
                nodeElems.Set(nodeId, ClonePtr<List<int>>(std::make_unique<List<int>>()));
            List<int>& around = *nodeElems.Get(nodeId);
            // An element that repeats a node still counts once in that node's average.
            around.AppendUnique(id);
        }
    }
    Dict<int, Trivex> normals;
    // All normals are computed before any node moves, so earlier shifts cannot affect later ones.
    SurfaceNodeNormals(ids, nodeElems, normals);
    for (auto entry : normals) {
        Node& node = nodes.Get(entry.key);
        // The old position must be saved before the move. A shortest edge of 2 gives a distance of
        // 0.2 and a shift of 0.1.
        out.Set(entry.key, node.position);
        node.position = node.position + entry.value * (0.5 * distance);
    }
}

void FemModel::SetNodePositions(const Dict<int, Trivex>& positions)
{
    const EditCheck<FemModel> editCheck(*this);
    for (auto entry : positions) {
        // Ids no longer in the model are skipped.
        if (Node* node = nodes.Find(entry.key))
            node->position = entry.value;
    }
}

} // namespace ZTools
