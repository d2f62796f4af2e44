#include "femodel/FemModel.h"

#include "femodel/CrackSetNames.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"

#include <algorithm>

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

} // namespace

void FemModel::TemplateNodesAndElems(Dict<int, int>& nodeIds, Dict<int, int>& elemIds, List<Dict<int, int>>& rings,
                                     int ringCount)
{
    Dict<int, int> templateNodes;
    for (auto entry : nodeSets) {
        if (IsTemplateSetName(entry.value.name))
            entry.value.MergeInto(templateNodes, false);
    }
    // Only the elements around template nodes are looked up: a model without
    // them (most decks written) is spared the whole node-to-element map, and
    // gets the id ranges refreshed as the map's build would.
    if (templateNodes.Count() == 0)
        UpdateIdRanges();
    else
        BuildNodeElemMap();
    Dict<int, int> templateElems;
    for (auto node : templateNodes) {
        const ClonePtr<List<int>>* around = nodeElemMap.Find(node.key);
        if (!around)
            continue;
        for (int elemId : **around) {
            if (!templateElems.Contains(elemId) && IsTemplateElem(elems.Get(elemId), templateNodes))
                templateElems.Set(elemId, 0);
        }
    }
    if (ringCount > 0 && templateNodes.Count() > 0) {
        const int firstRing = rings.Count();
        Dict<int, int> frontNodes;
        AllFrontNodesFromFrontSets(frontNodes);
        Dict<int, int> ring;
        for (auto node : frontNodes) {
            if (const ClonePtr<List<int>>* around = nodeElemMap.Find(node.key)) {
                for (int elemId : **around)
                    ring.Set(elemId, 0);
            }
        }
        rings.Append(ring);
        for (int r = 1; r < ringCount; ++r) {
            Dict<int, int> next;
            for (auto previous : rings[firstRing + r - 1]) {
                for (int id : elems.Get(previous.key).nodes) {
                    const ClonePtr<List<int>>* around = nodeElemMap.Find(id);
                    if (!around)
                        continue;
                    for (int elemId : **around) {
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
        sectionId = highest + 1;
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

    const Set* facePairs = FindNamedSet(surfSets, surfSetIds, "all_crack_face_pairs");
    if (!facePairs) {
        FemWarning("No surface set all_crack_face_pairs: no interface elements made");
        return;
    }
    List<int> codes;
    facePairs->GetData(codes, true);
    int nextElemId = lastElemId + 1;
    for (auto entry : elems)
        nextElemId = std::max(nextElemId, entry.key + 1);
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
        AddElem(nextElemId, sectionId, type, nodeList);
        elemSets.Get(elemSetId).AddMember(nextElemId++);
    }
}

} // namespace ZTools
