/*
 * Fills the crack-face tables crackFaces, keyed by face code, and crackFacesOfNode, the codes at
 * each node, from named surface and node sets, and answers queries on them. BuildCrackFaces is the
 * entry point: a void-face set takes precedence over everything else, then the crack-face set,
 * which is first derived from the crack node pairs if it is absent. StoreCrackFace writes both
 * tables, so they stay in step. In a pair set a node's value is its partner across the crack, and
 * -1 stands for none.
 */
#include "femodel/CrackSetNames.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <memory>

namespace ZTools {

namespace {

/// Clears out and inserts every member of the set (nothing for a missing set).
void MembersInto(const FemModel::Set* set, Dict<int, int>& out)
{
    out.Clear();
    if (set)
        set->MergeInto(out, true);
}

} // namespace

// Goes from name to id to set, so null means either that the name is unknown or that its id has no
// set in the table.
const FemModel::Set* FemModel::FindNamedSet(const Dict<int, Set>& table, const Dict<String, int>& names,
                                             const String& name)
{
    const int* id = names.Find(name);
    return id ? table.Find(*id) : nullptr;
}

FemModel::Set* FemModel::FindNamedSet(Dict<int, Set>& table, Dict<String, int>& names, const String& name)
{
    const int* id = names.Find(name);
    return id ? table.Find(*id) : nullptr;
}

// The element must exist, since it is fetched without a test. The result tells whether a node of
// the face is in front; a null front gives false.
bool FemModel::StoreCrackFace(int code, int kind, const Dict<int, int>* front)
{
    const int elemId = Fem::FaceCodeElem(code), localFace = Fem::FaceCodeFace(code);
    const Elem& elem = elems.Get(elemId);
    CrackFace entry;
    entry.elemId = elemId;
    entry.localFace = localFace;
    entry.kind = kind;
    const int* positions = nullptr;
    const int count = Fem::LocalFaceNodes(elem.type, localFace, positions);
    bool touchesFront = false;
    for (int k = 0; k < count; ++k) {
        const int nodeId = elem.nodes[positions[k]];
        entry.nodes.Append(nodeId);
        ClonePtr<List<int>>* codes = crackFacesOfNode.Find(nodeId);
        if (!codes) {
            crackFacesOfNode.Set(nodeId, ClonePtr<List<int>>(std::make_unique<List<int>>()));
            codes = crackFacesOfNode.Find(nodeId);
        }
        (*codes)->AppendUnique(code);
        if (front && front->Contains(nodeId))
            touchesFront = true;
    }
    crackFaces.Set(code, std::move(entry));
    return touchesFront;
}

void FemModel::BuildCrackFaces()
{
    const EditCheck<FemModel> editCheck(*this);
    crackFaces.Clear();
    crackFacesOfNode.Clear();
    if (FindNamedSet(surfSets, surfSetIds, Fem::AllVoidFacesName)) {
        VoidCrackFaces();
        return;
    }
    // The derivation adds the set to surfSets, so the pointer is taken afterwards by a second
    // lookup.
    if (!FindNamedSet(surfSets, surfSetIds, Fem::AllCrackFacesName))
        CrackFacesFromNodePairs();
    const Set* crackFaceSet = FindNamedSet(surfSets, surfSetIds, Fem::AllCrackFacesName);
    if (!crackFaceSet)
        return;
    Dict<int, int> front;
    MembersInto(FindNamedSet(nodeSets, nodeSetIds, Fem::AllFrontNodesName), front);

    SetIter member = crackFaceSet->Begin();
    for (member.First(); member.More(); member.Advance()) {
        const int code = member.Current();
        // Whether the face touches the front is known once its nodes have been walked, so it is
        // stored as a plain main face and its kind raised afterwards.
        const bool onFront = StoreCrackFace(code, CrackFace::MainFace, &front);
        if (onFront)
            crackFaces.Get(code).kind = CrackFace::MainFrontFace;
        const int mate = crackFaceSet->ValueOf(code);
        // The mate takes its front kind from the main face, hence the null front in its call.
        if (mate != -1)
            StoreCrackFace(mate, onFront ? CrackFace::MateFrontFace : CrackFace::MateFace, nullptr);
    }
}

void FemModel::CrackFacesFromNodePairs()
{
    const EditCheck<FemModel> editCheck(*this);
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName);
    if (!pairs)
        return;
    if (!nodeElemMapValid)
        BuildNodeElemMap();
    const Dict<int, int> mainFaces = pairs->FacesOnCorners();
    Set& crackFaceSet = AddSurfSet(String(Fem::AllCrackFacesName));

    for (auto entry : mainFaces) {
        const int code = entry.key;
        const Elem& elem = elems.Get(Fem::FaceCodeElem(code));
        const int* positions = Fem::ElemFaceNodes(elem.type, Fem::FaceCodeFace(code));
        // Three corners identify a face, four-cornered ones included. An unpaired node stands for
        // itself: corners 4, 7, 9 with pairs 4-104 and 7-107 give mates 104, 107, 9.
        int mates[3];
        for (int k = 0; k < 3; ++k) {
            const int nodeId = elem.nodes[positions[k]];
            const int partner = pairs->ValueOf(nodeId);
            mates[k] = partner != -1 ? partner : nodeId;
        }
        // The mate face contains mates[0], so the elements around that node are the whole search.
        const ClonePtr<List<int>>* candidates = nodeElemMap.Find(mates[0]);
        if (!candidates)
            continue;
        bool found = false;
        for (int candidateId : **candidates) {
            const Elem& candidate = elems.Get(candidateId);
            // Elements of the surface kinds have no faces here and are passed over.
            const ElemClass* candidateClass = Fem::SolidElemClassOf(candidate.type);
            if (!candidateClass)
                continue;
            for (int face = 0; face < candidateClass->FaceCount() && !found; ++face) {
                const int* corners = candidateClass->FaceCorners(face);
                int matching = 0;
                for (int c = 0; c < candidateClass->FaceCornerCount(face); ++c) {
                    const int nodeId = candidate.nodes[corners[c]];
                    if (nodeId == mates[0] || nodeId == mates[1] || nodeId == mates[2])
                        ++matching;
                }
                if (matching >= 3) {
                    crackFaceSet.AddMember(code, Fem::FaceCode(candidateId, face));
                    found = true;
                }
            }
            if (found)
                break;
        }
    }
}

void FemModel::VoidCrackFaces()
{
    const EditCheck<FemModel> editCheck(*this);
    const Set* voidFaces = FindNamedSet(surfSets, surfSetIds, Fem::AllVoidFacesName);
    if (!voidFaces)
        return;
    SetIter member = voidFaces->Begin();
    for (member.First(); member.More(); member.Advance()) {
        const int code = member.Current();
        if (elems.Contains(Fem::FaceCodeElem(code)))
            StoreCrackFace(code, CrackFace::VoidFace, nullptr);
    }
}

void FemModel::AllFrontNodes(Dict<int, int>& out) const
{
    MembersInto(FindNamedSet(nodeSets, nodeSetIds, Fem::AllFrontNodesName), out);
}

void FemModel::CrackNodePairNodes(Dict<int, int>& out) const
{
    MembersInto(FindNamedSet(nodeSets, nodeSetIds, Fem::AllCrackNodePairsName), out);
}

void FemModel::FrontNodesOfPairSet(const String& setName, Dict<int, int>& out) const
{
    out.Clear();
    const Set* pairs = FindNamedSet(nodeSets, nodeSetIds, setName);
    if (!pairs)
        return;
    // An integer list stored as front_nodes settles the question before the pairs are looked at,
    // even when it is empty.
    if (pairs->attrs) {
        const std::unique_ptr<Value>* listed = pairs->attrs->Find("front_nodes");
        if (listed && (*listed)->type == ValueIntList::TypeCode) {
            for (int nodeId : pairs->attrs->GetIntList("front_nodes"))
                out.Set(nodeId, 0);
            return;
        }
    }
    SetIter member = pairs->Begin();
    for (member.First(); member.More(); member.Advance()) {
        const int nodeId = member.Current();
        const int partner = member.CurrentValue();
        // Without that list, a node paired with nothing or with itself is on the front: 8 to -1
        // and 9 to 9 count, 10 to 110 does not.
        if (partner == -1 || partner == nodeId)
            out.Set(nodeId, 0);
    }
}

FemModel::CrackFace* FemModel::FindCrackFace(const List<int>& nodeIds)
{
    const int a = nodeIds[0], b = nodeIds[1], c = nodeIds[2];
    const ClonePtr<List<int>>* codes = crackFacesOfNode.Find(a);
    if (!codes)
        return nullptr;
    for (int code : **codes) {
        CrackFace* face = crackFaces.Find(code);
        if (!face)
            continue;
        const List<int>& faceNodes = face->nodes;
        // Quadratic faces list corners before mid-side nodes, so 6 nodes mean 3 corners and 8 mean
        // 4, while 3 and 4 are taken as they are.
        const int corners = faceNodes.Count() >= 5 ? faceNodes.Count() / 2 : faceNodes.Count();
        int j = -1;
        for (int k = 0; k < faceNodes.Count(); ++k) {
            if (faceNodes[k] == a) {
                j = k;
                break;
            }
        }
        if (j < 0 || corners == 0)
            continue;
        // The corners wrap round, and the second and third id may be swapped, as in a triangle
        // wound the other way: nodes 5, 8, 6 and ids 6, 8, 5 give j = 2, next = 5, after = 8, a
        // match.
        const int next = faceNodes[(j + 1) % corners], after = faceNodes[(j + 2) % corners];
        if ((next == b && after == c) || (next == c && after == b))
            return face;
    }
    return nullptr;
}

} // namespace ZTools
