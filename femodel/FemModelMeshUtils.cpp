#include "femodel/FemModel.h"

#include "base/ExceptBase.h"
#include "base/IdRoom.h"
#include "base/NumberText.h"
#include "base/Pair.h"
#include "base/ParallelParts.h"
#include "base/PointSearchTree.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

/// The position of a node of the list; null for an empty place or a node the table lacks.
const Trivex* PositionOf(const Dict<int, Fem::Node>& nodes, int id)
{
    if (id <= 0)
        return nullptr;
    const Fem::Node* node = nodes.Find(id);
    return node ? &node->position : nullptr;
}

/// The face of an element's local face j, tagged with its property id.
Fem::Face ElemFace(const Fem::Elem& elem, const ElemClass& elemClass, int j)
{
    const int* positions = elemClass.FaceNodes(j);
    List<int> ids;
    for (int k = 0; k < elemClass.FaceNodeCount(j); ++k)
        ids.Append(elem.nodes[positions[k]]);
    return Fem::Face(ids.Count(), ids, elem.propId);
}

/// Apex edges of the pyramid, in the order of its mid-side nodes 9 to 12.
constexpr int kPyramidApexEdges[4][2] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}};
/// Edges of the tetrahedron, in the order of its mid-side nodes 4 to 9.
constexpr int kTetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}};

Pair<int, int> EdgeKey(int a, int b)
{
    return {std::min(a, b), std::max(a, b)};
}

/// Gives the element the mid-side nodes found for its edges at the listed
/// places; true when at least one was found.
bool TakeSharedMidsides(Fem::Elem& elem, const Dict<Pair<int, int>, int>& edgeTable, const int (*edges)[2],
                        int edgeCount, int firstPlace, int nodeCount)
{
    for (int e = 0; e < edgeCount; ++e) {
        if (std::max(edges[e][0], edges[e][1]) >= elem.nodes.Count())
            return false;
    }
    List<int> found;
    bool any = false;
    for (int e = 0; e < edgeCount; ++e) {
        const int* id = edgeTable.Find(EdgeKey(elem.nodes[edges[e][0]], elem.nodes[edges[e][1]]));
        found.Append(id ? *id : 0);
        any = any || id;
    }
    if (!any)
        return false;
    while (elem.nodes.Count() < nodeCount)
        elem.nodes.Append(0);
    for (int e = 0; e < edgeCount; ++e)
        elem.nodes[firstPlace + e] = found[e];
    return true;
}

int HighestIdOfList(const List<int>& ids, int highest)
{
    for (int id : ids)
        highest = std::max(highest, id);
    return highest;
}

/// The highest node id the model names outside its node tables: in element
/// node lists (native ones may name nodes of the global model that no table
/// holds), constraints and groups, and the highest id ever inserted (a removed
/// node may still be named by a set).
int HighestNodeIdNamed(const FemModel& model)
{
    int highest = model.lastNodeId;
    for (const Dict<int, Fem::Elem>* table : {&model.elems, &model.nativeElems}) {
        for (auto entry : *table)
            highest = HighestIdOfList(entry.value.nodes, highest);
    }
    for (auto entry : model.nativeElemNodes)
        highest = HighestIdOfList(entry.value, highest);
    for (auto entry : model.mpcs) {
        for (const List<int>* list : {&entry.value.refNodes, &entry.value.nodes, &entry.value.extraNodes})
            highest = HighestIdOfList(*list, highest);
    }
    for (auto entry : model.groups)
        highest = HighestIdOfList(entry.value.ids, highest);
    return highest;
}

} // namespace

bool FemModel::HasOrphanNodes()
{
    BuildNodeElemMap();
    Dict<int, int> referenced;
    ReferencedNodes(referenced);
    // A large table is asked in parts side by side; any part's orphan answers.
    const std::size_t parts = PartsFor(static_cast<std::size_t>(nodes.Count()));
    std::vector<char> orphan(parts, 0);
    WalkInParts(nodes, parts, [](int, const Node&) {}, [&](std::size_t part, int id, const Node&) {
        if (!orphan[part] && !nodeElemMap.Contains(id) && !referenced.Contains(id))
            orphan[part] = 1;
    });
    return std::find(orphan.begin(), orphan.end(), 1) != orphan.end();
}

void FemModel::RemoveOrphanNodes()
{
    const EditCheck<FemModel> editCheck(*this);
    Dict<int, int> kept;
    for (const Dict<int, Elem>* table : {&elems, &nativeElems}) {
        for (auto entry : *table) {
            for (int id : entry.value.nodes)
                kept.Set(id, 0);
        }
    }
    for (auto entry : nativeNodes)
        kept.Set(entry.key, 0);
    for (auto entry : nodeSets) {
        const Set& set = entry.value;
        if (set.attrs && set.attrs->Has("from_ncopy"))
            set.MergeInto(kept, false);
    }
    List<int> orphans;
    for (auto entry : nodes) {
        if (!kept.Contains(entry.key))
            orphans.Append(entry.key);
    }
    for (int id : orphans)
        RemoveNode(id);
}

void FemModel::CleanCopiedNodeSets()
{
    const EditCheck<FemModel> editCheck(*this);
    for (auto entry : nodeSets) {
        Set& set = entry.value;
        if (!set.attrs || !set.attrs->Has("from_ncopy"))
            continue;
        List<int> members;
        set.GetData(members, true);
        for (int id : members) {
            if (!nodes.Contains(id) && !nativeNodes.Contains(id))
                set.RemoveMember(id);
        }
    }
}

namespace {

/// The squared lengths of the edges of one element after another whose two
/// ends have positions. Elements come in runs of one type: the class and its
/// edges are looked up once a run.
class EdgeLengths {
public:
    /// Calls each(squared length) for every edge of the element that a solid
    /// or planar class gives and whose ends `find` places; each returns false
    /// to stop. False when it stopped.
    template <class Find, class Each>
    bool Visit(const Fem::Elem& elem, Find find, Each each)
    {
        if (!classKnown || elem.type != classType) {
            classType = elem.type;
            elemClass = Fem::SolidElemClassOf(classType);
            classKnown = true;
            edgeEnds.clear();
            for (int e = 0; elemClass && e < elemClass->EdgeCount(); ++e)
                edgeEnds.emplace_back(elemClass->EdgeNodes(e)[0], elemClass->EdgeNodes(e)[1]);
        }
        if (!elemClass)
            return true;
        // Each corner is looked up once per element, not once per edge it ends.
        constexpr int kKnownPositions = 32;
        const Trivex* known[kKnownPositions];
        bool looked[kKnownPositions] = {};
        const auto positionAt = [&](int at) {
            if (at >= kKnownPositions)
                return find(elem.nodes[at]);
            if (!looked[at]) {
                known[at] = find(elem.nodes[at]);
                looked[at] = true;
            }
            return known[at];
        };
        for (const auto& [first, second] : edgeEnds) {
            if (first >= elem.nodes.Count() || second >= elem.nodes.Count())
                continue;
            const Trivex* a = positionAt(first);
            const Trivex* b = positionAt(second);
            if (!a || !b)
                continue;
            const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
            if (!each(dx * dx + dy * dy + dz * dz))
                return false;
        }
        return true;
    }

private:
    bool classKnown = false;
    Fem::ElemType classType {};
    const ElemClass* elemClass = nullptr;
    std::vector<std::pair<int, int>> edgeEnds;
};

} // namespace

double FemModel::MinEdgeLength() const
{
    return ZTools::MinEdgeLength(ElemOrders(elems), NodePositions(nodes, 8 * static_cast<std::int64_t>(elems.Count())));
}

bool HasMeasurableEdge(const Dict<int, Fem::Elem>& elems, const Dict<int, Fem::Node>& nodes)
{
    EdgeLengths lengths;
    const auto find = [&nodes](int id) { return PositionOf(nodes, id); };
    for (const auto entry : elems) {
        if (!lengths.Visit(entry.value, find, [](double length2) { return !(length2 > 0.0); }))
            return true;
    }
    return false;
}

double MinEdgeLength(const ElemOrders& elems, const NodePositions& table)
{
    // Squared lengths compared, one root at the end: the root is monotonic, so
    // the result is the same. Positions come from an array by id where the
    // ids are dense. A minimum does not depend on the order, so the elements
    // are taken in the order their records lie in memory.
    const auto find = [&table](int id) { return id <= 0 ? nullptr : table.Find(id); };
    double smallest2 = -1.0;
    EdgeLengths lengths;
    VisitElemsReadingAhead(elems.table, elems.byAddress, table, 8, [&](const Fem::Elem& elem, std::uint32_t) {
        lengths.Visit(elem, find, [&smallest2](double length2) {
            if (length2 > 0.0 && (smallest2 < 0.0 || length2 < smallest2))
                smallest2 = length2;
            return true;
        });
    });
    return smallest2 < 0.0 ? -1.0 : std::sqrt(smallest2);
}

void FemModel::FillAllSharedMidsideNodes()
{
    const EditCheck<FemModel> editCheck(*this);
    // Every pass but the last changes at least one linear element.
    for (int pass = 0; pass <= elems.Count(); ++pass) {
        BuildNodeElemMap();
        Dict<int, int> linear, quadratic, changed;
        for (auto entry : elems) {
            const Elem& elem = entry.value;
            if (elem.type != ElemTet4 && elem.type != ElemPyramid5)
                continue;
            for (int id : elem.nodes) {
                const ClonePtr<List<int>>* around = nodeElemMap.Find(id);
                if (!around)
                    continue;
                for (int other : **around) {
                    if (elems.Get(other).type == ElemTet10) {
                        linear.Set(entry.key, 0);
                        quadratic.Set(other, 0);
                    }
                }
            }
        }
        if (linear.Count() == 0 || quadratic.Count() == 0)
            return;
        FillSharedMidsideNodes(linear, quadratic, changed);
        for (auto entry : changed)
            linear.Remove(entry.key);
        BuildNodeElemMap();
        if (linear.Count() == 0 || changed.Count() == 0)
            return;
    }
}

void FemModel::FillSharedMidsideNodes(const Dict<int, int>& linearIds, const Dict<int, int>& quadraticIds,
                                      Dict<int, int>& changed)
{
    const EditCheck<FemModel> editCheck(*this);
    Dict<Face, Pair<int, int>> faceTable;
    for (auto entry : quadraticIds) {
        const Elem& elem = elems.Get(entry.key);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        if (!elemClass || elem.nodes.Count() < elemClass->NodeCount())
            continue;
        for (int j = 0; j < elemClass->FaceCount(); ++j)
            faceTable.Set(ElemFace(elem, *elemClass, j), {entry.key, j});
    }
    Dict<Pair<int, int>, int> edgeTable;
    for (auto entry : linearIds) {
        const Elem& elem = elems.Get(entry.key);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        if (!elemClass || elem.nodes.Count() < elemClass->NodeCount())
            continue;
        // The pyramid's quadrilateral base (face 0) meets no tetrahedron.
        for (int j = elem.type == ElemPyramid5 ? 1 : 0; j < elemClass->FaceCount(); ++j) {
            const Pair<int, int>* owner = faceTable.Find(ElemFace(elem, *elemClass, j));
            if (!owner)
                continue;
            const Elem& tet = elems.Get(owner->first);
            const int* row = Fem::SolidElemClassOf(ElemTet10)->FaceNodes(owner->second);
            for (int side = 0; side < 3; ++side) {
                const int a = tet.nodes[row[side]], b = tet.nodes[row[(side + 1) % 3]];
                edgeTable.Set(EdgeKey(a, b), tet.nodes[row[3 + side]]);
            }
        }
    }
    if (edgeTable.Count() == 0)
        return;
    for (auto entry : linearIds) {
        Elem& elem = elems.Get(entry.key);
        bool gained = false;
        if (elem.type == ElemTet4 && TakeSharedMidsides(elem, edgeTable, kTetEdges, 6, 4, 10)) {
            elem.type = ElemTet10;
            gained = true;
        } else if (elem.type == ElemPyramid5 && TakeSharedMidsides(elem, edgeTable, kPyramidApexEdges, 4, 9, 13)) {
            elem.type = ElemPyramid13;
            gained = true;
        }
        if (gained) {
            elem.attrs = nullptr;
            changed.Set(entry.key, 0);
            // The element now uses its new mid-side nodes too.
            nodeElemMapValid = false;
        }
    }
}

void FemModel::CenterTet10MidsideNodes(const Elem& elem)
{
    if (elem.type != ElemTet10 || elem.nodes.Count() < 10)
        return;
    const ElemClass* elemClass = Fem::SolidElemClassOf(ElemTet10);
    for (int place = 4; place < 10; ++place) {
        int first = 0, second = 0;
        elemClass->MidsideEnds(place, first, second);
        const Trivex* a = PositionOf(nodes, elem.nodes[first]);
        const Trivex* b = PositionOf(nodes, elem.nodes[second]);
        Node* midside = elem.nodes[place] > 0 ? nodes.Find(elem.nodes[place]) : nullptr;
        if (a && b && midside)
            midside->position = (*a + *b) * 0.5;
    }
}

void FemModel::RenumberNode(int nodeId)
{
    const EditCheck<FemModel> editCheck(*this);
    BuildNodeElemMap();
    if (!nodes.Contains(nodeId))
        return;
    // The new id lies above every node id the model holds, not only above the
    // node tables: it must not merge the node with one another record names.
    const int highest = std::max(maxNodeIdInUse, HighestNodeIdNamed(*this));
    RequireIdRoom(highest, 1, "node");
    const int newId = highest + 1;
    maxNodeIdInUse = newId;
    const Node node = nodes.Get(nodeId);
    nodes.Remove(nodeId);
    AddNode(newId, node);
    if (const ClonePtr<List<int>>* around = nodeElemMap.Find(nodeId)) {
        for (int elemId : **around) {
            for (int& id : elems.Get(elemId).nodes) {
                if (id == nodeId)
                    id = newId;
            }
        }
    }
    nodeElemMapValid = false;
}

void FemModel::UpdateCoordSysMaxId()
{
    const EditCheck<FemModel> editCheck(*this);
    for (auto entry : coordSystems)
        lastCoordSysId = std::max(lastCoordSysId, entry.key);
}

void FemModel::MatchNodesByPosition(List<int>& first, List<int>& second, double tolerance) const
{
    List<Pair<Trivex, int>> points;
    for (int id : first) {
        if (const Trivex* position = PositionOf(nodes, id))
            points.Append({*position, id});
    }
    const PointSearchTree tree(points);
    const Trivex margin(tolerance, tolerance, tolerance);
    List<int> matchedFirst, matchedSecond;
    for (int id : second) {
        const Trivex* position = PositionOf(nodes, id);
        if (!position)
            continue;
        const List<int> near = tree.FindNear(*position - margin, *position + margin);
        if (near.Count() != 1)
            continue;
        matchedFirst.Append(near[0]);
        matchedSecond.Append(id);
    }
    first = matchedFirst;
    second = matchedSecond;
}

bool FemModel::TestDump(int what) const
{
    const char* path = "test_model.mdl";
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (out && (what & 1)) {
        out << "NODES: " << nodes.Count() << '\n';
        for (auto entry : nodes) {
            const Node& node = entry.value;
            out << entry.key << ' ' << GeneralText(node.position.x, 6) << ' ' << GeneralText(node.position.y, 6)
                << ' ' << GeneralText(node.position.z, 6) << ' ' << node.coordSys << '\n';
        }
    }
    if (out && (what & 2)) {
        out << "ELEMS: " << elems.Count() << '\n';
        for (auto entry : elems) {
            const Elem& elem = entry.value;
            out << entry.key << ' ' << elem.propId << ' ' << elem.type << ' ' << elem.nodes.Count() << "\n   ";
            for (int id : elem.nodes)
                out << ' ' << id;
            out << '\n';
        }
    }
    out.close();
    if (!out) {
        FemWarning("Cannot write the file %s", path);
        return false;
    }
    return true;
}

int Fem::BoundCond::MakeFaceSurfSet(const String& name) const
{
    ZASSERT(owner);
    const Dict<int, int> faceCodes = owner->nodeSets.Get(targetId).FacesOnNodes();
    const int id = owner->NextSurfSetId();
    Set& set = owner->AddSurfSet(id, name.Length() > 0 ? name : String::Format("surf_set_%d", id));
    for (auto entry : faceCodes)
        set.AddMember(entry.key);
    return id;
}

double TriangleArea(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return 0.5 * (a.Cross(b) + b.Cross(c) + c.Cross(a)).Length();
}

} // namespace ZTools
