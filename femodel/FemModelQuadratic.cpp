#include "femodel/FemModel.h"

#include "base/IdRoom.h"
#include "base/Pair.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZTools {

namespace {

/// The edges (pairs of positions in the node list) whose mid-side nodes a
/// linear element gains, in the order of the quadratic class's mid-side nodes.
struct LinearUpgrade {
    Fem::ElemType from;
    Fem::ElemType to;
    int edgeCount;
    int ends[12][2];
};

constexpr LinearUpgrade kLinearUpgrades[] = {
    {Fem::ElemTet4, Fem::ElemTet10, 6, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}}},
    {Fem::ElemPyramid5, Fem::ElemPyramid13, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
    {Fem::ElemWedge6, Fem::ElemWedge15, 9, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}},
    {Fem::ElemBrick8, Fem::ElemBrick20, 12, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}},
    {Fem::ElemTri3, Fem::ElemTri6, 3, {{0, 1}, {1, 2}, {2, 0}}},
    {Fem::ElemQuad4, Fem::ElemQuad8, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    {Fem::ElemSurfTri3, Fem::ElemSurfTri6, 3, {{0, 1}, {1, 2}, {2, 0}}},
    {Fem::ElemSurfQuad4, Fem::ElemSurfQuad8, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
};

const LinearUpgrade* UpgradeOf(int type)
{
    for (const LinearUpgrade& upgrade : kLinearUpgrades) {
        if (upgrade.from == type)
            return &upgrade;
    }
    return nullptr;
}

int CornerCount(const LinearUpgrade& upgrade)
{
    int count = 0;
    for (int e = 0; e < upgrade.edgeCount; ++e)
        count = std::max({count, upgrade.ends[e][0] + 1, upgrade.ends[e][1] + 1});
    return count;
}

/// One new edge: its ends (smaller id first) and its mid-side node.
struct NewEdge {
    int first;
    int second;
    int midside;
};

/// Whether a node between nodes in systems a and b needs a system of its own:
/// two different local systems, both in the model, not of equal angles.
bool NeedsMidsideSystem(const FemModel& model, int a, int b)
{
    if (a == b || a == 0 || b == 0)
        return false;
    const Fem::CoordSys* first = model.coordSystems.Find(a);
    const Fem::CoordSys* second = model.coordSystems.Find(b);
    if (!first || !second)
        return false;
    if (!first->HasAngles() || !second->HasAngles())
        return true;
    const Trivex angles = first->Angles(), otherAngles = second->Angles();
    return std::fabs(angles.x - otherAngles.x) > 0.1 || std::fabs(angles.y - otherAngles.y) > 0.1
           || std::fabs(angles.z - otherAngles.z) > 0.1;
}

/// The working state of one quadratic conversion.
class QuadraticPass {
public:
    explicit QuadraticPass(FemModel& model) : model(model) {}

    /// The mid-side node of the edge, made up when new; 0 when an end node is
    /// missing (reported once per edge).
    int MidsideOf(int a, int b)
    {
        const UPair<int> key{std::min(a, b), std::max(a, b)};
        if (const int* id = edgeMidNodes.Find(key))
            return *id;
        if (a <= 0 || b <= 0 || !model.nodes.Contains(a) || !model.nodes.Contains(b)) {
            if (!quiet && !reported.Contains(key)) {
                reported.Set(key, 0);
                FemWarning("Edge %d-%d has a missing end node: no mid-side node made", key.first, key.second);
            }
            return 0;
        }
        // The first new id is found when the first node is made: a model
        // that is quadratic already is not walked for it.
        if (!idsStarted) {
            idsStarted = true;
            const int largest = LargestNodeId();
            RequireIdRoom(largest, 1, "node");
            nextId = largest + 1;
        }
        const int id = TakeNextId(nextId, "node");
        edgeMidNodes.Set(key, id);
        return id;
    }

    int LargestNodeId() const
    {
        int largest = model.lastNodeId;
        for (auto entry : model.nodes)
            largest = std::max(largest, entry.key);
        return largest;
    }

    void Upgrade(Fem::Elem& elem, const LinearUpgrade& upgrade)
    {
        // A short node list gets empty corners, which then make no mid-side node.
        List<int> cornerIds = elem.nodes;
        while (cornerIds.Count() < CornerCount(upgrade))
            cornerIds.Append(0);
        elem.nodes = cornerIds;
        for (int e = 0; e < upgrade.edgeCount; ++e)
            elem.nodes.Append(MidsideOf(cornerIds[upgrade.ends[e][0]], cornerIds[upgrade.ends[e][1]]));
        elem.type = upgrade.to;
    }

    /// Whether FillMissing would change the element: a node list shorter
    /// than the type's or a node left empty.
    static bool MissesNodes(const Fem::Elem& elem)
    {
        const int count = Fem::SolidElemClassOf(elem.type)->NodeCount();
        if (elem.nodes.Count() < count)
            return true;
        for (int position = 0; position < count; ++position)
            if (elem.nodes[position] <= 0)
                return true;
        return false;
    }

    void FillMissing(Fem::Elem& elem)
    {
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        while (elem.nodes.Count() < elemClass->NodeCount())
            elem.nodes.Append(0);
        for (int position = 0; position < elemClass->NodeCount(); ++position) {
            if (elem.nodes[position] > 0)
                continue;
            int first = 0, second = 0;
            elemClass->MidsideEnds(position, first, second);
            if (first != second)
                elem.nodes[position] = MidsideOf(elem.nodes[first], elem.nodes[second]);
        }
    }

    /// Throws ArgumentError, before the model is changed, when too few node
    /// ids are left above its largest for the mid-side nodes the conversion
    /// makes, or too few coordinate system ids for the systems of mid-side
    /// nodes between two systems. Those are counted on copies of the elements
    /// only when the model's ids are so high that a bound of twelve per
    /// element does not fit.
    void RequireMidsideIds() const
    {
        const long long bound = 12LL * model.elems.Count();
        if (bound <= static_cast<long long>(INT_MAX) - 1 - model.lastNodeId
            && bound <= static_cast<long long>(INT_MAX) - 1 - model.lastCoordSysId)
            return;
        QuadraticPass count(model);
        count.quiet = true;
        count.idsStarted = true;
        for (auto entry : model.elems) {
            Fem::Elem elem = entry.value;
            if (const LinearUpgrade* upgrade = UpgradeOf(elem.type))
                count.Upgrade(elem, *upgrade);
            if (IsFilledType(elem.type) && MissesNodes(elem))
                count.FillMissing(elem);
        }
        RequireIdRoom(LargestNodeId(), count.edgeMidNodes.Count(), "node");
        long long systems = 0;
        for (auto entry : count.edgeMidNodes) {
            const Fem::Node* a = model.nodes.Find(entry.key.first);
            const Fem::Node* b = model.nodes.Find(entry.key.second);
            if (a && b && NeedsMidsideSystem(model, a->coordSys, b->coordSys))
                ++systems;
        }
        RequireIdRoom(model.lastCoordSysId, systems, "coordinate system");
    }

    /// The quadratic solid types whose empty mid-side places are filled in.
    static bool IsFilledType(int type)
    {
        return type == Fem::ElemTet10 || type == Fem::ElemPyramid13 || type == Fem::ElemWedge15
            || type == Fem::ElemBrick20;
    }

    FemModel& model;
    Dict<UPair<int>, int> edgeMidNodes;
    Dict<UPair<int>, int> reported;
    bool idsStarted = false;
    /// No warnings (a count ahead of the conversion).
    bool quiet = false;
    int nextId = 1;
};

bool IsFrontNode(const Fem::Node& node)
{
    return node.attrs && node.attrs->Has("Front_node");
}

Trivex MeanDirection(const Trivex& a, const Trivex& b)
{
    return ((a + b) * 0.5).Normalized();
}

/// The coordinate system of a node between nodes in systems a and b.
int MidsideCoordSys(FemModel& model, int a, int b)
{
    if (!NeedsMidsideSystem(model, a, b))
        return a == 0 || b == 0 ? 0 : a;
    const Fem::CoordSys first = model.coordSystems.Get(a);
    const Fem::CoordSys second = model.coordSystems.Get(b);
    const int newId = model.NextCoordSysId();
    Fem::CoordSys* made = nullptr;
    if (first.HasAngles() && second.HasAngles()) {
        made = &model.AddCoordSys(newId, (first.Angles() + second.Angles()) * 0.5);
    } else {
        made = &model.AddCoordSys(newId);
        made->firstVector = MeanDirection(first.firstVector, second.firstVector);
        made->secondVector = MeanDirection(first.secondVector, second.secondVector);
        made->origin = Trivex();
    }
    const std::uint32_t nodal = Fem::CoordSys::NodalTransform, rotation = Fem::CoordSys::NodalRotation;
    if ((first.flags | second.flags) & nodal)
        made->flags = nodal;
    else if ((first.flags | second.flags) & rotation)
        made->flags = rotation;
    else
        made->flags = 0;
    return newId;
}

/// Sorts match indices so that sets gain nodes in the edge table's order.
void SortIndices(List<Pair<int, double>>& matches)
{
    matches.Sort([](const Pair<int, double>& x, const Pair<int, double>& y) { return x.first - y.first; });
}

} // namespace

void FemModel::MakeQuadratic()
{
    const EditCheck<FemModel> editCheck(*this);
    QuadraticPass pass(*this);
    pass.RequireMidsideIds();
    // On a large model every element of the walk is a cache miss, and its
    // node list another: both are asked for ahead. Every linear element is
    // upgraded before any quadratic one is filled in, both in table order, so
    // the fills wait for the end of the walk; table entries stay in place.
    List<Elem*> unfilled;
    elems.WalkAhead([](int, const Elem& elem) { PrefetchNodeList(elem); }, [&pass, &unfilled](int, Elem& elem) {
        if (const LinearUpgrade* upgrade = UpgradeOf(elem.type))
            pass.Upgrade(elem, *upgrade);
        if (QuadraticPass::IsFilledType(elem.type) && QuadraticPass::MissesNodes(elem))
            unfilled.Append(&elem);
    });
    for (Elem* elem : unfilled)
        pass.FillMissing(*elem);
    if (pass.edgeMidNodes.Count() == 0)
        return;
    fromLinear = true;
    nodeElemMapValid = false;

    // The edges in table order, and an index from each smaller end to them, so
    // that sets are matched in time linear in their size.
    List<NewEdge> edges;
    Dict<int, List<int>> edgesAtNode;
    for (auto entry : pass.edgeMidNodes) {
        edgesAtNode.Set(entry.key.first, List<int>());
        edges.Append({entry.key.first, entry.key.second, entry.value});
    }
    for (int index = 0; index < edges.Count(); ++index)
        edgesAtNode.Get(edges[index].first).Append(index);

    for (const NewEdge& edge : edges) {
        if (nodes.Contains(edge.midside) || !nodes.Contains(edge.first) || !nodes.Contains(edge.second))
            continue;
        const Node a = nodes.Get(edge.first);
        const Node b = nodes.Get(edge.second);
        const int system = MidsideCoordSys(*this, a.coordSys, b.coordSys);
        Trivex position = (a.position + b.position) * 0.5;
        if (IsFrontNode(a) && !IsFrontNode(b))
            position = (a.position * 3.0 + b.position) * 0.25;
        else if (IsFrontNode(b) && !IsFrontNode(a))
            position = (b.position * 3.0 + a.position) * 0.25;
        AddNode(edge.midside, position, system);
    }

    Dict<int, int> forceSets;
    for (auto entry : boundConds) {
        if (entry.key > 0 && entry.value.type >= 4 && entry.value.type <= 9)
            forceSets.Set(entry.value.targetId, 0);
    }
    for (auto entry : nodeSets) {
        Set& set = entry.value;
        if (set.IsWholeModel())
            continue;
        Dict<int, int> members;
        set.GetData(members, true);
        List<Pair<int, double>> matches;
        for (auto member : members) {
            if (const List<int>* at = edgesAtNode.Find(member.key)) {
                for (int index : *at) {
                    if (members.Contains(edges[index].second))
                        matches.Append({index, 0.0});
                }
            }
        }
        SortIndices(matches);
        for (const auto& match : matches)
            set.AddMember(edges[match.first].midside);

        const bool forceSet = forceSets.Contains(entry.key) && set.distributions.Count() == 1;
        for (Dict<int, double>& column : set.distributions) {
            List<Pair<int, double>> values;
            for (auto value : column) {
                if (const List<int>* at = edgesAtNode.Find(value.key)) {
                    for (int index : *at) {
                        if (const double* other = column.Find(edges[index].second))
                            values.Append({index, forceSet ? 0.0 : (value.value + *other) / 2.0});
                    }
                }
            }
            SortIndices(values);
            for (const auto& value : values)
                column.Set(edges[value.first].midside, value.second);
        }
    }
}

} // namespace ZTools
