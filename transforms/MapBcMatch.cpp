#include "transforms/MapBc.h"

#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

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

// The exterior faces of an element: bit i for its local face i.
using FaceBits = std::uint16_t;

// The exterior faces of every element that has one, from the table of
// exterior faces.
Dict<int, FaceBits> ExteriorFaceBits(const Dict<int, double>& exteriorFaces)
{
    Dict<int, FaceBits> bits;
    for (const auto& entry : exteriorFaces) {
        bool added = false;
        FaceBits& elem = bits.FindOrAdd(Fem::FaceCodeElem(entry.key), 0, added);
        elem = static_cast<FaceBits>(elem | (1u << Fem::FaceCodeFace(entry.key)));
    }
    return bits;
}

// The uses a target exterior node offers (see MapBc::TargetNodeUses), the
// exterior faces of an element given by exteriorOf(elemId) and their
// records by faceOf(key). Only reads the model, whose node to element map
// must be built.
template <class ExteriorOf, class FaceOf>
List<NodeUse> UsesOffered(const FemModel& model, int node, const Dict<int, int>& crackNodes,
                          const Trivex& crackNormal, bool facesOnly, const ExteriorOf& exteriorOf,
                          const FaceOf& faceOf)
{
    List<NodeUse> uses;
    const FemModel::Node* record = model.nodes.Find(node);
    if (!record)
        return uses;
    const bool onCrack = crackNodes.Contains(node);
    const Trivex& position = record->position;
    const int csys = record->coordSys;

    Dict<int, NeighbourNormals> neighbours;
    List<int> neighbourOrder;
    List<Trivex> midNormals;
    List<Trivex> midDirections;
    const auto* elems = model.nodeElemMap.Find(node);
    if (elems && *elems) {
        for (int elemId : **elems) {
            const FaceBits exterior = exteriorOf(elemId);
            if (exterior == 0)
                continue;
            const ElemClass* elemClass = Fem::SolidElemClassOf(model.elems.Get(elemId).type);
            if (!elemClass)
                continue;
            for (int i = 0; i < elemClass->FaceCount(); ++i) {
                if (!(exterior & (1u << i)))
                    continue;
                const int key = Fem::FaceCode(elemId, i);
                const FemModelTools::FaceInfo& face = faceOf(key);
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
            const Trivex toNeighbour = (model.nodes.Get(neighbour).position - position).Normalized();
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

} // namespace

List<NodeUse> MapBc::TargetNodeUses(int node, const Dict<int, int>& crackNodes, const Trivex& crackNormal,
                                    bool facesOnly)
{
    if (!targetModel->nodeElemMapValid)
        targetModel->BuildNodeElemMap();
    const auto exteriorOf = [this](int elemId) {
        const ElemClass* elemClass = Fem::SolidElemClassOf(targetModel->elems.Get(elemId).type);
        FaceBits bits = 0;
        for (int i = 0; elemClass && i < elemClass->FaceCount(); ++i)
            if (targetSurfFaces.Contains(Fem::FaceCode(elemId, i)))
                bits = static_cast<FaceBits>(bits | (1u << i));
        return bits;
    };
    return UsesOffered(*targetModel, node, crackNodes, crackNormal, facesOnly, exteriorOf,
                       [this](int key) -> const FaceInfo& {
                           if (!targetFaceCache.Contains(key))
                               targetFaceCache.Set(key, targetTools.FaceInfoOf(key));
                           return targetFaceCache.Get(key);
                       });
}

const List<NodeUse>& MapBc::ExteriorNodeLookup::Uses() const
{
    if (usesFailure)
        std::rethrow_exception(usesFailure);
    return uses;
}

const List<MapBc::SurfRef>& MapBc::ExteriorNodeLookup::Projections() const
{
    if (projectionsFailure)
        std::rethrow_exception(projectionsFailure);
    return projections;
}

MapBc::ExteriorNodeUses MapBc::OfferedExteriorUses(const Dict<int, int>& crackNodes, const Trivex& crackNormal,
                                                   std::size_t mostParts)
{
    if (!targetModel->nodeElemMapValid)
        targetModel->BuildNodeElemMap();
    // Every exterior face's record first, read on a few threads into the
    // cache in the table's order. A record holds the coordinate systems its
    // nodes had when it was read, which the matching changes as it goes;
    // no reader of the target's records looks at them.
    std::vector<int> faceKeys;
    for (const auto& entry : targetSurfFaces)
        if (!targetFaceCache.Contains(entry.key))
            faceKeys.push_back(entry.key);
    std::vector<FaceInfo> records(faceKeys.size());
    std::vector<char> read(faceKeys.size(), 0);
    const std::size_t faceParts = LookupParts(faceKeys.size());
    RunParts(faceParts, [&](std::size_t part) {
        for (std::size_t i = faceKeys.size() * part / faceParts; i < faceKeys.size() * (part + 1) / faceParts; ++i) {
            // A face that cannot be read is read again by each node that
            // asks for it, which then fails where the matching reaches it.
            try {
                targetTools.ReadFaceInfo(faceKeys[i], records[i]);
                read[i] = 1;
            } catch (...) {
            }
        }
    });
    for (std::size_t i = 0; i < faceKeys.size(); ++i)
        if (read[i])
            targetFaceCache.Set(faceKeys[i], std::move(records[i]));
    std::vector<FaceInfo>().swap(records);

    // Then the uses of every exterior node, in parts that each take a slab
    // of the nodes across x, as the lookups' parts do.
    ExteriorNodeUses offered;
    offered.nodes.reserve(static_cast<std::size_t>(targetSurfNodes.Count()));
    for (const auto& entry : targetSurfNodes)
        offered.nodes.push_back({entry.key, entry.value});
    offered.byX.reserve(offered.nodes.size());
    for (std::size_t i = 0; i < offered.nodes.size(); ++i) {
        const FemModel::Node* target = targetModel->nodes.Find(offered.nodes[i].first);
        offered.byX.push_back({target ? target->position.x : 0.0, static_cast<int>(i)});
    }
    std::sort(offered.byX.begin(), offered.byX.end(), [](const Pair<double, int>& a, const Pair<double, int>& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    const std::size_t count = offered.nodes.size();
    offered.lookups = List<ExteriorNodeLookup>(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
        offered.lookups.AppendDefault();
    const std::size_t nodeParts = std::clamp<std::size_t>(LookupParts(count), 1, mostParts);
    const Dict<int, FaceBits> exteriorBits = ExteriorFaceBits(targetSurfFaces);
    const auto exteriorOf = [&exteriorBits](int elemId) -> FaceBits {
        const FaceBits* bits = exteriorBits.Find(elemId);
        return bits ? *bits : 0;
    };
    RunParts(nodeParts, [&](std::size_t part) {
        FaceInfo unread;
        const auto targetFaceOf = [&](int key) -> const FaceInfo& {
            if (const FaceInfo* face = targetFaceCache.Find(key))
                return *face;
            targetTools.ReadFaceInfo(key, unread);
            return unread;
        };
        for (std::size_t k = count * part / nodeParts; k < count * (part + 1) / nodeParts; ++k) {
            const std::size_t i = static_cast<std::size_t>(offered.byX[k].second);
            const int node = offered.nodes[i].first;
            if (!targetModel->nodes.Find(node))
                continue;
            ExteriorNodeLookup& lookup = offered.lookups[static_cast<int>(i)];
            try {
                lookup.uses = UsesOffered(*targetModel, node, crackNodes, crackNormal, false, exteriorOf, targetFaceOf);
            } catch (...) {
                lookup.usesFailure = std::current_exception();
            }
        }
    });
    return offered;
}

List<MapBc::ExteriorNodeLookup> MapBc::LookUpExteriorNodes(const NodeUseClusters& clusters,
                                                           const RangeSearchTree* faceTree,
                                                           const Dict<int, int>& crackNodes,
                                                           const Trivex& crackNormal, double refSize,
                                                           ExteriorNodeUses* ahead)
{
    // The uses the nodes offer depend on the target alone: made ahead, or here.
    ExteriorNodeUses offered = ahead ? std::move(*ahead) : OfferedExteriorUses(crackNodes, crackNormal);
    // Then every exterior node's place among the source uses, in the order
    // of the table of exterior nodes. Nothing here writes to the models or
    // the caches: the source faces a part reads that the cache lacks go into
    // a cache of the part's own, which the part drops when it is done (on
    // its own thread, where the records were made). A record depends on the
    // source alone, which the mapping does not change: a later step that
    // wants one of them reads it again. A part takes a slab of the nodes
    // across x, so that the parts read few of the same source faces.
    const std::size_t count = offered.nodes.size();
    const std::size_t nodeParts = LookupParts(count);
    RunParts(nodeParts, [&](std::size_t part) {
        Dict<int, FaceInfo> partFaces;
        const std::function<const FaceInfo&(int)> sourceFaceOf = [&](int key) -> const FaceInfo& {
            if (const FaceInfo* face = sourceFaceCache.Find(key))
                return *face;
            if (const FaceInfo* face = partFaces.Find(key))
                return *face;
            partFaces.Set(key, sourceTools.FaceInfoOf(key));
            return partFaces.Get(key);
        };
        for (std::size_t k = count * part / nodeParts; k < count * (part + 1) / nodeParts; ++k) {
            const std::size_t i = static_cast<std::size_t>(offered.byX[k].second);
            ExteriorNodeLookup& lookup = offered.lookups[static_cast<int>(i)];
            const FemModel::Node* target = targetModel->nodes.Find(offered.nodes[i].first);
            if (!target)
                continue;
            lookup.placed = clusters.FindByGrid(target->position, 0.5 * offered.nodes[i].second, lookup.group);
            if (lookup.placed && lookup.group >= 0 && !lookup.usesFailure) {
                // Which of the group's uses the node matches: the uses it
                // offers were read, and the group's only depend on the source.
                const List<const NodeUse*>& group = clusters.groups[lookup.group];
                if (group.Count() <= 64) {
                    for (int k = 0; k < group.Count(); ++k) {
                        NodeUse wanted = *group[k];
                        wanted.node = offered.nodes[i].first;
                        wanted.pos = target->position;
                        if (FirstMatch(lookup.uses, wanted))
                            lookup.matches |= std::uint64_t{1} << k;
                    }
                    lookup.matchesKnown = true;
                }
            }
            if (!lookup.placed || lookup.group >= 0 || !faceTree)
                continue;
            try {
                lookup.projections = ProjectOnFaces(target->position, *faceTree, 0.25 * refSize, sourceFaceOf);
            } catch (...) {
                lookup.projectionsFailure = std::current_exception();
            }
        }
    });
    return std::move(offered.lookups);
}

void MapBc::MatchTargetNodes(const NodeUseClusters& clusters, const UseTable& useTable,
                             const FaceRefTable& faceRefTable, const EdgeRefTable& edgeRefTable,
                             const RangeSearchTree* faceTree, const RangeSearchTree* edgeTree,
                             PointUseTable& pointUseTable, MatchTable& matches, const Dict<int, int>& crackNodes,
                             const Trivex& crackNormal, double refSize, ExteriorNodeUses* offered)
{
    const List<ExteriorNodeLookup> lookups =
        LookUpExteriorNodes(clusters, faceTree, crackNodes, crackNormal, refSize, offered);
    // The nodes meet their records, their groups' uses and those uses'
    // places in the table of uses scattered over large tables: those of the
    // nodes a few on are asked for, in steps, while a node is matched (which
    // changes no answer).
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(targetSurfNodes.Count()));
    for (const auto& entry : targetSurfNodes)
        if (order.size() < static_cast<std::size_t>(lookups.Count()))
            order.push_back(entry.key);
    const auto groupAt = [&](std::size_t k) -> const List<const NodeUse*>* {
        const ExteriorNodeLookup& next = lookups[static_cast<int>(k)];
        if (!next.placed || next.group < 0 || clusters.groups[next.group].Count() == 0)
            return nullptr;
        return &clusters.groups[next.group];
    };
    constexpr std::size_t kRecordsAhead = 16, kUsesAhead = 8, kBucketsAhead = 4;
    // The sets whose edges went to nodes off them: set id -> farthest distance.
    Dict<int, double> offEdges;
    int at = -1;
    for (const auto& entry : targetSurfNodes) {
        const ExteriorNodeLookup& lookup = lookups[++at];
        const std::size_t here = static_cast<std::size_t>(at);
        if (here + kRecordsAhead < order.size()) {
            targetModel->nodes.Prefetch(order[here + kRecordsAhead]);
            if (const List<const NodeUse*>* group = groupAt(here + kRecordsAhead))
                PrefetchLine(group->begin());
        }
        if (here + kUsesAhead < order.size()) {
            targetModel->nodes.PrefetchFirst(order[here + kUsesAhead]);
            if (const List<const NodeUse*>* group = groupAt(here + kUsesAhead))
                PrefetchLine((*group)[0]);
        }
        if (here + kBucketsAhead < order.size())
            if (const List<const NodeUse*>* group = groupAt(here + kBucketsAhead))
                useTable.Prefetch(*(*group)[0]);
        const int a = entry.key;
        const double size = entry.value;
        FemModel::Node* target = targetModel->nodes.Find(a);
        if (!target)
            continue;
        const Trivex position = target->position;

        const List<const NodeUse*>* group = nullptr;
        if (!lookup.placed)
            group = clusters.FindGroup(position, 0.5 * size);
        else if (lookup.group >= 0)
            group = &clusters.groups[lookup.group];
        if (group) {
            const List<NodeUse>& offered = lookup.Uses();
            const bool known = lookup.matchesKnown && group == &clusters.groups[lookup.group];
            for (int k = 0; k < group->Count(); ++k) {
                if (known && !(lookup.matches & (std::uint64_t{1} << k)))
                    continue;
                const NodeUse& source = *(*group)[k];
                NodeUse wanted = source;
                wanted.node = a;
                wanted.pos = position;
                if (!known && !FirstMatch(offered, wanted))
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
                lookup.placed ? lookup.Projections()
                              : ProjectOnFaces(position, *faceTree, 0.25 * refSize,
                                               [this](int key) -> const FaceInfo& { return SourceFace(key); });
            if (projections.Count() > 0) {
                // Only face uses can match a face, and a node offers the
                // same face uses whether its other uses are asked for or not.
                const List<NodeUse>& offered = lookup.Uses();
                for (const SurfRef& projection : projections) {
                    const NodeUse wanted =
                        TargetUse(a, position, NodeUse::Face, projection.csys, projection.normal);
                    if (!FirstMatch(offered, wanted))
                        continue;
                    if (projections[0].csys >= 0)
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
            const List<NodeUse>& offered = lookup.Uses();
            const EdgeId edge = edgeBoxKeys.Get(nearest.box);
            const EdgeInfo info = sourceTools.EdgeInfoOf(edge);
            const NodeUse wanted = TargetUse(a, nearest.point, NodeUse::Edge, nearest.csys, info.dir, -info.dir);
            if (!FirstMatch(offered, wanted))
                continue;
            if (nearest.csys >= 0)
                target->coordSys = nearest.csys;
            // A node on the edge lies on it as nearly as a curved edge's new
            // nodes follow it; one farther off stands in for an edge the new
            // mesh has no node on, which its sets are told.
            constexpr double kOnEdge = 0.2;
            const double off = position.Distance(nearest.point);
            if (const SetRefs* refs = edgeRefTable.Find(edge))
                for (const SetRef& ref : *refs) {
                    AddEdgeMatch(matches, TargetUse(a, position, NodeUse::Edge, nearest.csys), ref);
                    if (off > kOnEdge * size && (ref.kind == SetRef::EdgeSetUse || ref.kind == SetRef::NodeSetUse)) {
                        bool added = false;
                        double& farthest = offEdges.FindOrAdd(ref.setId, 0.0, added);
                        farthest = std::max(farthest, off);
                    }
                }
        }
    }
    for (const auto& entry : offEdges)
        if (const FemModel::Set* set = targetModel->nodeSets.Find(entry.key))
            FemWarning("Node set %s: the cracked model has no node on part of its edges; nodes up to %.3g off "
                       "them take their place",
                       set->name.CStr(), entry.value);
}

const MapBc::FaceInfo& MapBc::SourceFace(int key)
{
    if (const FaceInfo* face = sourceFaceCache.Find(key))
        return *face;
    sourceFaceCache.Set(key, sourceTools.FaceInfoOf(key));
    return sourceFaceCache.Get(key);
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
