/*
 * Splits the crack faces into connected surfaces, and derives from them node sets for both crack
 * sides and ordered node sets along the fronts; further queries pair, filter and locate crack
 * nodes. CrackSurfaces comes first in the chain: it fills the crack-face table if that is empty,
 * and both CrackSideNodeSets and FrontNodeSetsFromCrackFaces start by calling it and then work
 * through the surface names it returns. Sets live in shared tables, so pointers into a table are
 * looked up again after sets have been added to it.
 */
#include "base/RangeSearchTree.h"
#include "femodel/CrackSetNames.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <utility>

namespace ZTools {

namespace {

/// Whether the first characters of the name, in lower case, are the prefix.
bool HasLowerPrefix(const String& name, const char* prefix)
{
    const String head = name.Substring(0, String(prefix).Length()).Lower();
    return head == prefix;
}

/// Whether the first characters of the name, in upper case, are the prefix.
bool HasUpperPrefix(const String& name, const char* prefix)
{
    const String head = name.Substring(0, String(prefix).Length()).Upper();
    return head == prefix;
}

/// A front edge: two corners of a main crack face, both front nodes, and the
/// mid-side node between them (-1 on a linear face).
struct FrontEdge {
    int first;
    int second;
    int midside;
};

/// Joins the edges into chains, each edge's second corner the next one's first.
List<List<FrontEdge>> ChainFrontEdges(const List<FrontEdge>& edges)
{
    // Each edge extends a chain at its end or its start, links two chains, or opens a new one.
    // After 1-2 and 3-4 have opened two chains, 2-3 finds the first as head and the second as
    // tail, and one chain 1-2-3-4 is left.
    List<List<FrontEdge>> chains;
    for (const FrontEdge& edge : edges) {
        int head = -1, tail = -1;
        for (int i = 0; i < chains.Count(); ++i) {
            if (chains[i][-1].second == edge.first)
                head = i;
            if (chains[i][0].first == edge.second)
                tail = i;
        }
        if (head < 0 && tail < 0) {
            chains.Append(List<FrontEdge>{edge});
        } else if (tail < 0) {
            chains[head].Append(edge);
        } else if (head < 0) {
            chains[tail].Insert(0, edge);
        } else {
            chains[head].Append(edge);
            // With head equal to tail the edge has closed a loop, and there is no second chain to
            // splice in.
            if (head != tail) {
                chains[head].AppendAll(chains[tail]);
                chains.RemoveAt(tail);
            }
        }
    }
    return chains;
}

/// a₀, m₀, a₁, m₁, …, bₙ₋₁ of a chain; linear faces contribute no mid-side nodes.
List<int> FrontNodeList(const List<FrontEdge>& chain)
{
    // Each edge gives its first corner, and the end of the chain is added after the loop, so the
    // chain must not be empty. A closed loop 1-2, 2-3, 3-1 yields 1, 2, 3, 1, with its starting
    // node repeated.
    List<int> nodeIds;
    for (const FrontEdge& edge : chain) {
        nodeIds.Append(edge.first);
        if (edge.midside != -1)
            nodeIds.Append(edge.midside);
    }
    nodeIds.Append(chain[-1].second);
    return nodeIds;
}

} // namespace

FemModel::Set& FemModel::FreshSurfSet(const String& name)
{
    // Rebuilding the crack surfaces replaces the sets of an earlier run
    // instead of adding sets of the same name beside them.
    if (const int* id = surfSetIds.Find(name)) {
        if (surfSets.Contains(*id))
            return AddSurfSet(*id, name);
    }
    return AddSurfSet(name);
}

// Flood fill over shared nodes: a pass takes one unvisited face, gathers what is connected to it
// and stores it as main_surface_k, with the mates of those faces in mate_surface_k. Returns the
// main names, or none if the crack-face or pair set is missing.
List<String> FemModel::CrackSurfaces()
{
    const EditCheck<FemModel> editCheck(*this);
    List<String> mainNames;
    if (crackFaces.Count() == 0)
        BuildCrackFaces();
    const Set* crackFaceSet = FindNamedSet(surfSets, surfSetIds, Fem::AllCrackFacesName);
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    if (!crackFaceSet || !pairs)
        return mainNames;

    Dict<int, int> unvisited;
    crackFaceSet->MergeInto(unvisited, true);
    for (int k = 0; unvisited.Count() > 0; ++k) {
        Dict<int, int> surface;
        List<int> stack{(*unvisited.begin()).key};
        while (stack.Count() > 0) {
            const int code = stack[-1];
            stack.RemoveLast();
            // A face can be stacked by several neighbours before it is taken; Set reports false
            // for the repeats. The starting face always leaves unvisited, so the outer loop ends.
            if (!surface.Set(code, 0))
                continue;
            unvisited.Remove(code);
            const CrackFace* face = crackFaces.Find(code);
            if (!face)
                break;
            // Only paired nodes join faces: a front node alone splits surfaces.
            for (int nodeId : face->nodes) {
                // Front nodes also carry the mate faces, as both sides share them, so crossing
                // there would mix mates into the main surface.
                if (pairs->ValueOf(nodeId) < 0)
                    continue;
                const ClonePtr<List<int>>* neighbours = crackFacesOfNode.Find(nodeId);
                if (!neighbours)
                    continue;
                for (int neighbour : **neighbours) {
                    if (!surface.Contains(neighbour))
                        stack.Append(neighbour);
                }
            }
        }
        const String mainName = String::Format("main_surface_%d", k);
        FreshSurfSet(mainName).AddMembers(surface);
        mainNames.Append(mainName);
        Set& mateSet = FreshSurfSet(String::Format("mate_surface_%d", k));
        // The sets above went into the same table; look the crack faces up anew.
        crackFaceSet = FindNamedSet(surfSets, surfSetIds, Fem::AllCrackFacesName);
        for (auto entry : surface)
            mateSet.AddMember(crackFaceSet->ValueOf(entry.key));
    }
    return mainNames;
}

// The main side takes the nodes of the surface's faces, the mate side their partners. An unpaired
// node goes into both: with 12 paired to 112 and 15 unpaired, main gets 12 and 15, mate 112 and
// 15.
List<String> FemModel::CrackSideNodeSets()
{
    const EditCheck<FemModel> editCheck(*this);
    List<String> mainNames;
    const List<String> surfaceNames = CrackSurfaces();
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    if (!pairs)
        return mainNames;
    for (int k = 0; k < surfaceNames.Count(); ++k) {
        Dict<int, int> sideNodes;
        const Set* surface = FindNamedSet(surfSets, surfSetIds, surfaceNames[k]);
        SetIter member = surface->Begin();
        for (member.First(); member.More(); member.Advance()) {
            // A face without a crack-face entry has no nodes to give.
            if (const CrackFace* face = crackFaces.Find(member.Current())) {
                for (int nodeId : face->nodes)
                    sideNodes.Set(nodeId, 0);
            }
        }
        const String mainName = String::Format("main_side_%d", k);
        NodeSet(mainName).AddMembers(sideNodes);
        mainNames.Append(mainName);
        Set& mateSide = NodeSet(String::Format("mate_side_%d", k));
        // NodeSet may have added to the table that holds the pair set, so the pointer is renewed
        // before it is read.
        pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
        for (auto entry : sideNodes) {
            const int partner = pairs->ValueOf(entry.key);
            mateSide.AddMember(partner == -1 ? entry.key : partner);
        }
    }
    return mainNames;
}

// Takes faces on the crack out of codes, unless that would leave nothing. Being const it does not
// build the crack faces; with an empty table it judges by the nodes of the pair set, and without
// that set codes stays unchanged.
void FemModel::DropCrackSurfaceFaces(List<int>& codes) const
{
    Dict<int, int> crackNodes;
    if (crackFaces.Count() == 0) {
        const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
        if (!pairs)
            return;
        Dict<int, int> members;
        pairs->GetData(members, true);
        for (const auto entry : members) {
            crackNodes.Set(entry.key, 0);
            if (entry.value >= 0)
                crackNodes.Set(entry.value, 0);
        }
    }
    const auto onCrack = [&](int code) {
        if (crackFaces.Count() > 0)
            return crackFaces.Contains(code);
        const Elem* elem = elems.Find(Fem::FaceCodeElem(code));
        const ElemClass* solid = elem ? Fem::SolidElemClassOf(elem->type) : nullptr;
        const int face = Fem::FaceCodeFace(code);
        // A code can name an element that is gone, one without solid faces or a face beyond its
        // class; none of these counts as on the crack, and the test has to precede FaceCorners.
        if (!solid || face >= solid->FaceCount())
            return false;
        const int* corners = solid->FaceCorners(face);
        for (int c = 0; c < solid->FaceCornerCount(face); ++c) {
            if (!crackNodes.Contains(elem->nodes[corners[c]]))
                return false;
        }
        return true;
    };
    List<int> kept;
    for (int code : codes) {
        if (!onCrack(code))
            kept.Append(code);
    }
    // A crack whose mouth cuts a loaded side puts crack faces among the
    // side's; a set on the crack faces alone is a load on them.
    if (kept.Count() > 0)
        codes = std::move(kept);
}

// Front edges are those of the main faces with both corners unpaired. They are collected per
// surface, chained, and written as one node set per chain, so a surface with two separate fronts
// gives two sets.
List<String> FemModel::FrontNodeSetsFromCrackFaces()
{
    const EditCheck<FemModel> editCheck(*this);
    List<String> frontNames;
    const List<String> surfaceNames = CrackSurfaces();
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    if (!pairs)
        return frontNames;
    int front = 0;
    for (const String& surfaceName : surfaceNames) {
        List<FrontEdge> edges;
        // Keyed by direction: a second 4-9 is dropped, while 9-4 counts as another edge.
        Dict<Pair<int, int>, int> recorded;
        const Set* surface = FindNamedSet(surfSets, surfSetIds, surfaceName);
        SetIter member = surface->Begin();
        for (member.First(); member.More(); member.Advance()) {
            const CrackFace* face = crackFaces.Find(member.Current());
            if (!face)
                continue;
            const List<int>& faceNodes = face->nodes;
            const bool quadratic = faceNodes.Count() >= 5;
            const int corners = quadratic ? faceNodes.Count() / 2 : faceNodes.Count();
            for (int i = 0; i < corners; ++i) {
                const int a = faceNodes[i], b = faceNodes[(i + 1) % corners];
                if (pairs->ValueOf(a) != -1 || pairs->ValueOf(b) != -1)
                    continue;
                if (!recorded.Set(Pair<int, int>{a, b}, 0))
                    continue;
                // Mid-side nodes follow the corners in edge order: on a 6-node face, i = 2 is the
                // edge from corner 2 to corner 0, with its mid-side node at position 5.
                edges.Append(FrontEdge{a, b, quadratic ? faceNodes[i + corners] : -1});
            }
        }
        const List<List<FrontEdge>> chains = ChainFrontEdges(edges);
        for (const List<FrontEdge>& chain : chains) {
            const String name = String::Format("front_nodes_%d", front++);
            NodeSet(name).AddMembers(FrontNodeList(chain), true);
            frontNames.Append(name);
        }
        pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    }
    return frontNames;
}

// Pairs each main-side node with the mate-side node at practically the same place and enters front
// nodes with -1. Entries already in out are not cleared.
void FemModel::CrackNodePairsByProximity(Dict<int, int>& out) const
{
    const Set* mainSide = FindNamedSet(nodeSets, nodeSetIds, Fem::AllMainSideNodesName);
    const Set* mateSide = FindNamedSet(nodeSets, nodeSetIds, Fem::AllMateSideNodesName);
    // The upper-case names come in as a couple: with just one of them present, the first lookup's
    // results stay.
    if (!mainSide || !mateSide) {
        const Set* upperMain = FindNamedSet(nodeSets, nodeSetIds, String(Fem::AllMainSideNodesName).Upper());
        const Set* upperMate = FindNamedSet(nodeSets, nodeSetIds, String(Fem::AllMateSideNodesName).Upper());
        if (upperMain && upperMate) {
            mainSide = upperMain;
            mateSide = upperMate;
        }
    }
    List<int> mainNodes, mateNodes;
    if (mainSide)
        mainSide->GetData(mainNodes, true);
    if (mateSide)
        mateSide->GetData(mateNodes, true);

    if (mainNodes.Count() > 0) {
        // An absolute tolerance in model units: a mate qualifies when it lies within 1e-8 of the
        // main node along each axis.
        constexpr double halfWidth = 1e-8;
        List<RangeSearchTree::AABB> boxes;
        for (int nodeId : mateNodes) {
            const Node* node = nodes.Find(nodeId);
            if (!node)
                continue;
            const Trivex& p = node->position;
            boxes.Append(RangeSearchTree::AABB{{p.x - halfWidth, p.y - halfWidth, p.z - halfWidth},
                                               {p.x + halfWidth, p.y + halfWidth, p.z + halfWidth},
                                               nodeId});
        }
        // Without a mate node nothing is paired, not even the front nodes.
        if (boxes.Count() == 0)
            return;
        const std::unique_ptr<RangeSearchTree> tree = RangeSearchTree::Create(boxes);
        for (int mainId : mainNodes) {
            const Node* node = nodes.Find(mainId);
            if (!node)
                continue;
            const List<int> near = tree->Query(node->position);
            // Several boxes can contain the point, so the nearest mate wins, the first on a tie,
            // and distance zero cannot be beaten.
            int nearest = -1;
            double nearestDistance = 0.0;
            for (int mateId : near) {
                const double distance = Distance(nodes.Get(mateId).position, node->position);
                if (nearest < 0 || distance < nearestDistance) {
                    nearest = mateId;
                    nearestDistance = distance;
                }
                if (distance == 0.0)
                    break;
            }
            if (nearest >= 0)
                out.Set(mainId, nearest);
        }
    }

    const Set* front = FindNamedSet(nodeSets, nodeSetIds, Fem::AllFrontNodesName);
    if (!front)
        front = FindNamedSet(nodeSets, nodeSetIds, String(Fem::AllFrontNodesName).Upper());
    if (!front)
        return;
    List<int> frontNodes;
    front->GetData(frontNodes, true);
    for (int nodeId : frontNodes)
        out.Set(nodeId, -1);
}

// One list per matching set, in table order; an empty set still gives a list, so the count agrees
// with FrontCount.
void FemModel::FrontNodeLists(List<List<int>>& out) const
{
    out.Clear();
    for (auto entry : nodeSets) {
        if (!HasLowerPrefix(entry.value.name, Fem::FrontNodesPrefix))
            continue;
        List<int> members;
        entry.value.GetData(members, true);
        out.Append(std::move(members));
    }
}

void FemModel::AllFrontNodesFromFrontSets(Dict<int, int>& out) const
{
    out.Clear();
    for (auto entry : nodeSets) {
        if (HasLowerPrefix(entry.value.name, Fem::FrontNodesPrefix))
            entry.value.MergeInto(out, false);
    }
}

int FemModel::FrontCount() const
{
    int count = 0;
    for (auto entry : nodeSets) {
        if (HasLowerPrefix(entry.value.name, Fem::FrontNodesPrefix))
            ++count;
    }
    return count;
}

// The pair set must match its name exactly, while the template sets match by prefix in any letter
// case.
void FemModel::CrackAndTemplateNodes(List<int>& out) const
{
    out.Clear();
    for (auto entry : nodeSets) {
        const String& name = entry.value.name;
        if (name == Fem::AllCrackNodePairsName || HasLowerPrefix(name, Fem::FrontTempNodesPrefix))
            entry.value.GetData(out, false);
    }
}

// Finds where the crack meets the outer surface. A main crack face is exterior too, but its
// corners are all crack nodes; an exterior face with one node on the crack and a corner off it
// marks the rim. From a face 3, 4, 20, 21 with 3 and 4 on the crack and 4 on a front, just 3 is
// reported.
void FemModel::CrackBoundaryNodes(Dict<int, Trivex>& out) const
{
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    if (!pairs)
        return;
    Dict<int, int> crackNodes;
    pairs->MergeInto(crackNodes, true);
    FacesByNode facesByNode;
    ExteriorFacesByNode(facesByNode);

    // Exterior faces that touch the crack and leave it.
    Dict<Face, int> leaving;
    for (auto node : crackNodes) {
        const List<Face>* faces = facesByNode.Find(node.key);
        if (!faces)
            continue;
        for (const Face& face : *faces) {
            for (int c = 0; c < face.cornerCount; ++c) {
                if (face.corners[c] != -999 && !crackNodes.Contains(face.corners[c])) {
                    if (!leaving.Contains(face))
                        leaving.Set(face, 0);
                    break;
                }
            }
        }
    }
    Dict<int, int> frontNodes;
    AllFrontNodesFromFrontSets(frontNodes);
    for (auto entry : leaving) {
        for (int nodeId : entry.key.nodes) {
            if (crackNodes.Contains(nodeId) && !frontNodes.Contains(nodeId))
                out.Set(nodeId, nodes.Get(nodeId).position);
        }
    }
}

// Adds to out over the matching sets, and passes over ids that have no node. The prefix must be
// upper case, as the name's head is folded to it before the comparison.
void FemModel::SideNodePositions(const char* upperPrefix, Dict<int, Trivex>& out) const
{
    for (auto entry : nodeSets) {
        if (!HasUpperPrefix(entry.value.name, upperPrefix))
            continue;
        List<int> members;
        entry.value.GetData(members, true);
        for (int nodeId : members) {
            if (const Node* node = nodes.Find(nodeId))
                out.Set(nodeId, node->position);
        }
    }
}

void FemModel::MainSideNodePositions(Dict<int, Trivex>& out) const
{
    SideNodePositions(Fem::MainSidePrefix, out);
}

void FemModel::MateSideNodePositions(Dict<int, Trivex>& out) const
{
    SideNodePositions(Fem::MateSidePrefix, out);
}

} // namespace ZTools
