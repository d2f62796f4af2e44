#include "femodel/FemModel.h"

#include "base/IdRoom.h"
#include "femodel/CrackSetNames.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace ZTools {

namespace {

/// The section kind that interface elements belong to.
constexpr int kInterfaceSectionKind = 3;

bool IsTemplateSetName(const String& name)
{
    const String prefix(Fem::FrontTempNodesPrefix);
    return name.Substring(0, prefix.Length()).Lower() == prefix;
}

bool IsInterfaceType(int type)
{
    return type >= Fem::ElemInterface6 && type <= Fem::ElemInterface16;
}

/// Whether all the element's nodes are template nodes, or it is a 20-node
/// brick with exactly 15 of them (a brick whose one face row leaves the template).
bool IsTemplateElem(const Fem::Elem& elem, const Dict<int, int>& templateNodes)
{
    int inside = 0;
    for (int id : elem.nodes)
        inside += templateNodes.Contains(id) ? 1 : 0;
    return inside == elem.nodes.Count() || (elem.nodes.Count() == 20 && inside == 15);
}

/// The elements around chosen nodes of an element table, each node's list as
/// nodeElemMap holds it: the walk order of the table, once per occurrence.
/// Each Cover walks the table once and looks only at the nodes newly chosen,
/// so the few thousand template nodes of a million-node model cost a walk of
/// the elements, not a list for every node of the model.
class ChosenNodeElems {
public:
    explicit ChosenNodeElems(const Dict<int, Fem::Elem>& table) : table(table) {}

    /// Gathers the lists of the nodes not chosen before.
    void Cover(const std::vector<int>& ids)
    {
        std::vector<int> fresh;
        for (int id : ids) {
            if (!lists.Contains(id)) {
                lists.Set(id, List<int>());
                fresh.push_back(id);
            }
        }
        if (fresh.empty())
            return;
        // A bit per id over the range of the fresh ids, unless that range is
        // wide beyond both their number and a few megabytes of bits.
        const auto [lowest, highest] = std::minmax_element(fresh.begin(), fresh.end());
        const std::int64_t low = *lowest;
        const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(*highest) - low + 1);
        const bool useBits = range <= std::max<std::uint64_t>(64 * fresh.size(), std::uint64_t{1} << 24);
        std::vector<std::uint64_t> bits;
        Dict<int, int> chosen;
        if (useBits) {
            bits.assign(static_cast<std::size_t>((range + 63) / 64), 0);
            for (int id : fresh) {
                const std::uint64_t at = static_cast<std::uint64_t>(id - low);
                bits[at / 64] |= std::uint64_t{1} << (at % 64);
            }
        } else {
            for (int id : fresh)
                chosen.Set(id, 0);
        }
        // Nothing is added to the lists' table during the walk: the entries
        // found stay where they are.
        table.WalkAhead([](int, const Fem::Elem& soon) { PrefetchNodeList(soon); },
                        [&](int elemId, const Fem::Elem& elem) {
                            for (int nodeId : elem.nodes) {
                                const std::uint64_t at = static_cast<std::uint64_t>(nodeId - low);
                                const bool isChosen = useBits ? at < range && ((bits[at / 64] >> (at % 64)) & 1) != 0
                                                              : chosen.Contains(nodeId);
                                if (isChosen)
                                    lists.Find(nodeId)->Append(elemId);
                            }
                        });
    }

    /// The elements around a chosen node (empty for a node no element uses).
    std::span<const int> Of(int nodeId) const
    {
        const List<int>* listed = lists.Find(nodeId);
        if (!listed || listed->Count() == 0)
            return {};
        return {listed->begin(), static_cast<std::size_t>(listed->Count())};
    }

private:
    const Dict<int, Fem::Elem>& table;
    Dict<int, List<int>> lists;
};

} // namespace

void FemModel::TemplateNodesAndElems(Dict<int, int>& nodeIds, Dict<int, int>& elemIds, List<Dict<int, int>>& rings,
                                     int ringCount)
{
    Dict<int, int> templateNodes;
    for (auto entry : nodeSets) {
        if (IsTemplateSetName(entry.value.name))
            entry.value.MergeInto(templateNodes, false);
    }
    // The id ranges refreshed as a build of the map would: callers (the deck
    // writers) go on to use them.
    UpdateIdRanges();
    const bool withRings = ringCount > 0 && templateNodes.Count() > 0;
    Dict<int, int> frontNodes;
    if (withRings)
        AllFrontNodesFromFrontSets(frontNodes);
    // The elements around a node: from the map when it is built, else from
    // lists gathered here for the nodes asked about, which are few.
    ChosenNodeElems chosen(elems);
    const auto cover = [&](const std::vector<int>& ids) {
        if (!nodeElemMapValid)
            chosen.Cover(ids);
    };
    const auto around = [&](int nodeId) -> std::span<const int> {
        if (!nodeElemMapValid)
            return chosen.Of(nodeId);
        const ClonePtr<List<int>>* listed = nodeElemMap.Find(nodeId);
        if (!listed || !*listed || (*listed)->Count() == 0)
            return {};
        return {(*listed)->begin(), static_cast<std::size_t>((*listed)->Count())};
    };
    {
        std::vector<int> asked;
        for (auto node : templateNodes)
            asked.push_back(node.key);
        for (auto node : frontNodes)
            asked.push_back(node.key);
        cover(asked);
    }
    Dict<int, int> templateElems;
    for (auto node : templateNodes) {
        for (int elemId : around(node.key)) {
            if (!templateElems.Contains(elemId) && IsTemplateElem(elems.Get(elemId), templateNodes))
                templateElems.Set(elemId, 0);
        }
    }
    if (withRings) {
        const int firstRing = rings.Count();
        Dict<int, int> ring;
        for (auto node : frontNodes) {
            for (int elemId : around(node.key))
                ring.Set(elemId, 0);
        }
        rings.Append(ring);
        for (int r = 1; r < ringCount; ++r) {
            std::vector<int> ringNodes;
            for (auto previous : rings[firstRing + r - 1]) {
                for (int id : elems.Get(previous.key).nodes)
                    ringNodes.push_back(id);
            }
            cover(ringNodes);
            Dict<int, int> next;
            for (auto previous : rings[firstRing + r - 1]) {
                for (int id : elems.Get(previous.key).nodes) {
                    for (int elemId : around(id)) {
                        if (elems.Get(elemId).type != ElemBrick20 || next.Contains(elemId))
                            continue;
                        bool earlier = false;
                        for (int k = firstRing; k < rings.Count() && !earlier; ++k)
                            earlier = rings[k].Contains(elemId);
                        if (!earlier)
                            next.Set(elemId, 0);
                    }
                }
            }
            rings.Append(next);
        }
    }
    nodeIds = templateNodes;
    elemIds = templateElems;
}

void FemModel::TemplateNodePositions(Dict<int, Trivex>& out) const
{
    for (auto entry : nodeSets) {
        if (!IsTemplateSetName(entry.value.name))
            continue;
        List<int> members;
        entry.value.GetData(members, true);
        for (int id : members) {
            if (const Node* node = nodes.Find(id))
                out.Set(id, node->position);
        }
    }
}

void FemModel::BuildInterfaceElems()
{
    const EditCheck<FemModel> editCheck(*this);
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    if (!pairs)
        return;
    // Each crack face pair may become an element: the ids are checked before
    // anything changes.
    const Set* facePairs = FindNamedSet(surfSets, surfSetIds, "all_crack_face_pairs");
    List<int> codes;
    if (facePairs)
        facePairs->GetData(codes, true);
    int elemId = lastElemId;
    for (auto entry : elems)
        elemId = std::max(elemId, entry.key);
    RequireIdRoom(elemId, codes.Count(), "element");
    int sectionId = -1;
    for (auto entry : sections) {
        if (entry.value.kind == kInterfaceSectionKind) {
            sectionId = entry.key;
            break;
        }
    }
    if (sectionId < 0) {
        int highest = lastSectionId;
        for (auto entry : sections)
            highest = std::max(highest, entry.key);
        sectionId = NextFreeId(highest, "section");
        Section& section = AddSection(sectionId);
        section.kind = kInterfaceSectionKind;
        section.matId = -1;
    } else {
        List<int> oldElems;
        for (auto entry : elems) {
            if (IsInterfaceType(entry.value.type))
                oldElems.Append(entry.key);
        }
        for (int id : oldElems)
            RemoveElem(id);
    }
    int elemSetId = sections.Get(sectionId).elemSetId;
    if (Set* set = elemSets.Find(elemSetId)) {
        set->Clear();
    } else {
        elemSetId = ElemSet("interface_elems").id;
        sections.Get(sectionId).elemSetId = elemSetId;
    }

    if (!facePairs) {
        FemWarning("No surface set all_crack_face_pairs: no interface elements made");
        return;
    }
    const Set pairSet = *pairs;
    auto partner = [&pairSet](int id) {
        const int mate = pairSet.ValueOf(id);
        return mate > 0 ? mate : id;
    };
    for (int code : codes) {
        const Elem* found = elems.Find(Fem::FaceCodeElem(code));
        if (!found) {
            FemWarning("Crack face pair %d names no element: no interface element made", code);
            continue;
        }
        const Elem elem = *found;
        const ElemClass* elemClass = elem.type <= ElemBrick20 ? Fem::SolidElemClassOf(elem.type) : nullptr;
        const int face = Fem::FaceCodeFace(code);
        if (!elemClass || face >= elemClass->FaceCount())
            continue;
        const int* local = elemClass->FaceNodes(face);
        const int count = elemClass->FaceNodeCount(face);
        const int corners = count == 6 ? 3 : count == 8 ? 4 : count;
        List<int> cornerIds, midsideIds;
        // Corners against the face's rotation: l0, then l(c-1) down to l1.
        for (int k = 0; k < corners; ++k)
            cornerIds.Append(elem.nodes[local[k == 0 ? 0 : corners - k]]);
        // Mid-side nodes from the last down to the first.
        for (int k = count - 1; k >= corners; --k)
            midsideIds.Append(elem.nodes[local[k]]);
        List<int> nodeList = cornerIds;
        for (int id : cornerIds)
            nodeList.Append(partner(id));
        for (int id : midsideIds)
            nodeList.Append(id);
        for (int id : midsideIds)
            nodeList.Append(partner(id));
        const int type = count == 3 ? ElemInterface6 : count == 4 ? ElemInterface8 : count == 6 ? ElemInterface12
                                                                                                 : ElemInterface16;
        AddElem(++elemId, sectionId, type, nodeList);
        elemSets.Get(elemSetId).AddMember(elemId);
    }
}

} // namespace ZTools
