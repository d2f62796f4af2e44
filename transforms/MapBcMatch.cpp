#include "transforms/MapBc.h"

#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"

#include <cmath>

namespace ZTools {

namespace {

// The normals a target corner's neighbour receives from the faces around
// the corner: as the previous corner of one face (before) and as the next
// corner of another (after).
struct NeighbourNormals {
    Trivex before;
    Trivex after;
    bool hasBefore = false;
    bool hasAfter = false;
};

NodeUse TargetUse(int node, const Trivex& pos, int kind, int csys, const Trivex& dir1 = Trivex(),
                  const Trivex& dir2 = NodeUse::NoDirection)
{
    NodeUse use;
    use.node = node;
    use.pos = pos;
    use.kind = kind;
    use.csys = csys;
    use.dir1 = dir1;
    use.dir2 = dir2;
    return use;
}

// Whether a face use with this normal is offered: not by crack-face nodes of
// a symmetry crack for normals within about 8 degrees of the crack normal.
bool OffersFace(bool onCrack, const Trivex& normal, const Trivex& crackNormal)
{
    return !onCrack || std::abs(normal.Dot(crackNormal)) < 0.99;
}

const NodeUse* FirstMatch(const List<NodeUse>& uses, const NodeUse& wanted)
{
    for (const NodeUse& use : uses)
        if (NodeUse::Matches(use, wanted))
            return &use;
    return nullptr;
}

MapBc::MatchUses& InnerTable(MapBc::MatchTable& matches, const MapBc::SetRef& ref)
{
    const Pair<int, int> key{ref.setId, ref.kind};
    if (MapBc::MatchUses* inner = matches.Find(key))
        return *inner;
    matches.Set(key, MapBc::MatchUses());
    return *matches.Find(key);
}

} // namespace

List<NodeUse> MapBc::TargetNodeUses(int node, const Dict<int, int>& crackNodes, const Trivex& crackNormal,
                                    bool facesOnly)
{
    List<NodeUse> uses;
    const FemModel::Node* record = targetModel->nodes.Find(node);
    if (!record)
        return uses;
    const bool onCrack = crackNodes.Contains(node);
    const Trivex& position = record->position;
    const int csys = record->coordSys;

    if (!targetModel->nodeElemMapValid)
        targetModel->BuildNodeElemMap();
    Dict<int, NeighbourNormals> neighbours;
    List<int> neighbourOrder;
    List<Trivex> midNormals;
    List<Trivex> midDirections;
    const auto* elems = targetModel->nodeElemMap.Find(node);
    if (elems && *elems) {
        for (int elemId : **elems) {
            const ElemClass* elemClass = Fem::SolidElemClassOf(targetModel->elems.Get(elemId).type);
            if (!elemClass)
                continue;
            for (int i = 0; i < elemClass->FaceCount(); ++i) {
                const int key = Fem::FaceCode(elemId, i);
                if (!targetSurfFaces.Contains(key))
                    continue;
                if (!targetFaceCache.Contains(key))
                    targetFaceCache.Set(key, targetTools.FaceInfoOf(key));
                const FaceInfo& face = targetFaceCache.Get(key);
                int j = 0;
                while (j < face.nodes.Count() && face.nodes[j] != node)
                    ++j;
                if (j == face.nodes.Count() || face.normals.Count() < face.nodes.Count())
                    continue;
                const int corners = face.cornerCount;
                if (j < corners) {
                    const int previous = j == 0 ? corners - 1 : j - 1;
                    const int next = j == corners - 1 ? 0 : j + 1;
                    for (int neighbour : {face.nodes[previous], face.nodes[next]})
                        if (!neighbours.Contains(neighbour)) {
                            neighbours.Set(neighbour, NeighbourNormals());
                            neighbourOrder.Append(neighbour);
                        }
                    NeighbourNormals& before = neighbours.Get(face.nodes[previous]);
                    before.before = face.normals[previous];
                    before.hasBefore = true;
                    NeighbourNormals& after = neighbours.Get(face.nodes[next]);
                    after.after = face.normals[next];
                    after.hasAfter = true;
                } else {
                    midNormals.Append(face.normals[j]);
                    midDirections.Append((face.pos[j - corners] - position).Normalized());
                }
            }
        }
    }

    if (midNormals.Count() > 0) {
        // A mid-side node: its one or two face directions and its edge.
        if (OffersFace(onCrack, midNormals[0], crackNormal))
            uses.Append(TargetUse(node, position, NodeUse::Face, csys, midNormals[0]));
        if (midNormals.Count() >= 2 && midNormals[1].Dot(midNormals[0]) < NodeUse::FaceCosine
            && OffersFace(onCrack, midNormals[1], crackNormal))
            uses.Append(TargetUse(node, position, NodeUse::Face, csys, midNormals[1]));
        if (!facesOnly)
            uses.Append(TargetUse(node, position, NodeUse::Edge, csys, midDirections[0], -midDirections[0]));
        return uses;
    }

    if (!facesOnly)
        uses.Append(TargetUse(node, position, NodeUse::Point, csys));
    List<AvgData> groups;
    for (int neighbour : neighbourOrder) {
        const NeighbourNormals& normals = neighbours.Get(neighbour);
        if (!facesOnly && normals.hasBefore && normals.hasAfter) {
            const Trivex toNeighbour = (targetModel->nodes.Get(neighbour).position - position).Normalized();
            uses.Append(TargetUse(node, position, NodeUse::Edge, csys, toNeighbour));
        }
        if (!normals.hasBefore)
            continue;
        bool grouped = false;
        for (AvgData& group : groups)
            if (group.avg.Dot(normals.before) > NodeUse::FaceCosine) {
                group.sum += normals.before;
                group.count += 1;
                group.avg = group.sum / group.count;
                grouped = true;
                break;
            }
        if (!grouped) {
            AvgData group;
            group.avg = group.sum = normals.before;
            group.count = 1;
            groups.Append(group);
        }
    }
    for (const AvgData& group : groups)
        if (OffersFace(onCrack, group.avg, crackNormal))
            uses.Append(TargetUse(node, position, NodeUse::Face, csys, group.avg));
    // Every pair of edges through the node, for source nodes inside an edge.
    const int made = uses.Count();
    for (int i = 0; i < made; ++i)
        for (int j = i + 1; j < made; ++j)
            if (uses[i].kind == NodeUse::Edge && uses[j].kind == NodeUse::Edge)
                uses.Append(TargetUse(node, position, NodeUse::Edge, csys, uses[i].dir1, uses[j].dir1));
    return uses;
}

void MapBc::MatchTargetNodes(const NodeUseClusters& clusters, const UseTable& useTable,
                             const FaceRefTable& faceRefTable, const EdgeRefTable& edgeRefTable,
                             const RangeSearchTree* faceTree, const RangeSearchTree* edgeTree,
                             PointUseTable& pointUseTable, MatchTable& matches, const Dict<int, int>& crackNodes,
                             const Trivex& crackNormal, double refSize)
{
    for (const auto& entry : targetSurfNodes) {
        const int a = entry.key;
        const double size = entry.value;
        FemModel::Node* target = targetModel->nodes.Find(a);
        if (!target)
            continue;
        const Trivex position = target->position;

        if (const List<NodeUse>* group = clusters.FindGroup(position, 0.5 * size)) {
            const List<NodeUse> offered = TargetNodeUses(a, crackNodes, crackNormal, false);
            for (const NodeUse& source : *group) {
                NodeUse wanted = source;
                wanted.node = a;
                wanted.pos = position;
                if (!FirstMatch(offered, wanted))
                    continue;
                target->coordSys = source.csys;
                for (const SetRef& ref : useTable.Get(source))
                    AddNodeMatch(matches, wanted, ref);
                if (pointUseTable.Contains(source))
                    pointUseTable.Remove(source);
            }
            continue;
        }

        if (faceTree) {
            const List<SurfRef> projections =
                ProjectOnFaces(position, *faceTree, 0.25 * refSize, sourceTools, sourceFaceCache);
            if (projections.Count() > 0) {
                const List<NodeUse> offered = TargetNodeUses(a, crackNodes, crackNormal, true);
                for (const SurfRef& projection : projections) {
                    const NodeUse wanted =
                        TargetUse(a, position, NodeUse::Face, projection.csys, projection.normal);
                    if (!FirstMatch(offered, wanted))
                        continue;
                    target->coordSys = projections[0].csys;
                    if (const SetRefs* refs = faceRefTable.Find(projection.face))
                        for (const SetRef& ref : *refs)
                            AddFaceMatch(matches, wanted, ref, projection.face);
                }
            }
        }

        if (edgeTree) {
            const EdgePoint nearest = NearestEdgePoint(position, *edgeTree, 0.1 * refSize, 1.25 * size);
            if (nearest.box < 0)
                continue;
            const List<NodeUse> offered = TargetNodeUses(a, crackNodes, crackNormal, false);
            const EdgeId edge = edgeBoxKeys.Get(nearest.box);
            const EdgeInfo info = sourceTools.EdgeInfoOf(edge);
            const NodeUse wanted = TargetUse(a, nearest.point, NodeUse::Edge, nearest.csys, info.dir, -info.dir);
            if (!FirstMatch(offered, wanted))
                continue;
            target->coordSys = nearest.csys;
            if (const SetRefs* refs = edgeRefTable.Find(edge))
                for (const SetRef& ref : *refs)
                    AddEdgeMatch(matches, TargetUse(a, position, NodeUse::Edge, nearest.csys), ref);
        }
    }
}

void MapBc::MatchPointUses(PointUseTable& pointUseTable, double x, const UseTable& useTable, MatchTable& matches)
{
    List<int> faces;
    for (const auto& entry : targetSurfFaces)
        faces.Append(entry.key);
    const std::unique_ptr<RangeSearchTree> tree = BuildFaceTree(faces, targetTools);
    if (!tree)
        return;
    List<NodeUse> matched;
    for (auto entry : pointUseTable) {
        const NodeUse& use = entry.key;
        const FemModel::Node* source = sourceModel->nodes.Find(use.node);
        if (!source)
            source = sourceModel->nativeNodes.Find(use.node);
        if (!source)
            continue;
        const List<SurfRef> projections = ProjectOnFaces(source->position, *tree, x, targetTools, targetFaceCache);
        if (projections.Count() == 0)
            continue;
        const FaceInfo face = targetTools.FaceInfoOf(projections[0].face);
        const double reach = 0.25 * FemModelTools::FaceMinEdgeLength(face);
        for (int i = 0; i < face.nodes.Count(); ++i) {
            if (face.pos[i].Distance(source->position) >= reach)
                continue;
            const NodeUse wanted = TargetUse(face.nodes[i], face.pos[i], NodeUse::Point, source->coordSys);
            for (const SetRef& ref : useTable.Get(use))
                AddNodeMatch(matches, wanted, ref);
            matched.Append(use);
            break;
        }
        entry.value.face = projections[0].face;
    }
    for (const NodeUse& use : matched)
        pointUseTable.Remove(use);
}

void MapBc::AddNodeMatch(MatchTable& matches, const NodeUse& use, const SetRef& ref)
{
    MatchUses& inner = InnerTable(matches, ref);
    const ValuedNodeUse key(use, ref.values);
    if (List<int>* faces = inner.Find(key))
        faces->AppendAll(ref.faces);
    else
        inner.Set(key, ref.faces);
}

void MapBc::AddFaceMatch(MatchTable& matches, const NodeUse& use, const SetRef& ref, int faceKey)
{
    MatchUses& inner = InnerTable(matches, ref);
    const ValuedNodeUse key(use, ref.values);
    if (!inner.Contains(key))
        inner.Set(key, List<int>());
    inner.Find(key)->Append(faceKey);
}

void MapBc::AddEdgeMatch(MatchTable& matches, const NodeUse& use, const SetRef& ref)
{
    InnerTable(matches, ref).Set(ValuedNodeUse(use, ref.values), List<int>());
}

} // namespace ZTools
