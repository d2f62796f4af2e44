/*
 * Works out which element faces bound the solid, their normals and nodes, and which faces or
 * elements belong to a given group of nodes. A face is named by an element and a local index; the
 * class tables give positions for it, and these index the element's own node list. Two rules
 * recur: a face met twice lies inside and cancels, and corners are matched whatever the order in
 * which neighbours list them. AddSurfaceFaces and PressureFacesOnNodes build on these to pick the
 * faces a surface or a load covers.
 */
#include "base/Assert.h"
#include "base/Vec2D.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "femodel/FaceParity.h"
#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ZTools {

namespace {

// The shape derivatives of a face class at each of its nodes, which every
// face normal evaluates: worked out once per class instead of once per node
// of every face.
struct NodeDerivatives {
    // at[k][j] belongs to the shape function of node j evaluated at node k; x is the derivative
    // along xi, y along eta.
    Vec2D at[8][8];
};

const NodeDerivatives& DerivativesAtNodes(int count)
{
    // Filled once, on the first call, and indexed by node count, so nine entries are needed to
    // reach 8. Counts other than 3, 4, 6 and 8 have no derivatives filled in; FaceNormalInto
    // checks the face class before it asks.
    static const std::array<NodeDerivatives, 9> tables = [] {
        std::array<NodeDerivatives, 9> all {};
        for (int nodeCount : {3, 4, 6, 8}) {
            const SurfElemClass* surface = Fem::SurfClassOfFaceNodeCount(nodeCount);
            for (int k = 0; surface && k < nodeCount; ++k)
                surface->ShapeDerivatives(surface->NodeNaturalCoords(k), all[nodeCount].at[k]);
        }
        return all;
    }();
    ZASSERT(count >= 0 && count < static_cast<int>(tables.size()));
    return tables[static_cast<std::size_t>(count)];
}

/// Mid-side nodes of the quadratic classes: (end, end, mid-side node) by
/// position in the element's node list, as the classes' edge tables list them.
struct EdgeTable {
    int type;
    int edgeCount;
    int edges[12][3];
};

// A row {2, 0, 6} says that the node at position 6 lies between those at 2 and 0. The order of the
// two ends is free, since MidsideNodesByEdge sorts them.
const EdgeTable kMidsideEdges[] = {
    {FemModel::ElemTet10, 6, {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {3, 2, 7}, {3, 1, 8}, {3, 0, 9}}},
    {FemModel::ElemPyramid13,
     8,
     {{1, 0, 5}, {2, 1, 6}, {3, 2, 7}, {0, 3, 8}, {4, 0, 9}, {4, 1, 10}, {4, 2, 11}, {4, 3, 12}}},
    {FemModel::ElemWedge15,
     9,
     {{1, 0, 6}, {2, 1, 7}, {0, 2, 8}, {4, 3, 9}, {5, 4, 10}, {3, 5, 11}, {3, 0, 12}, {4, 1, 13}, {5, 2, 14}}},
    {FemModel::ElemBrick20,
     12,
     {{1, 0, 8},
      {3, 2, 9},
      {5, 4, 10},
      {7, 6, 11},
      {2, 0, 12},
      {3, 1, 13},
      {6, 4, 14},
      {7, 5, 15},
      {4, 0, 16},
      {5, 1, 17},
      {6, 2, 18},
      {7, 3, 19}}},
    {FemModel::ElemTri6, 3, {{1, 0, 3}, {2, 1, 4}, {0, 2, 5}}},
    {FemModel::ElemQuad8, 4, {{1, 0, 4}, {2, 1, 5}, {3, 2, 6}, {0, 3, 7}}},
};

/// Calls visit(element id, element, class, local face) for every face of
/// every solid element, in table order.
template <class Visit>
void ForEachSolidFace(const Dict<int, FemModel::Elem>& elems, Visit&& visit)
{
    for (auto entry : elems) {
        const FemModel::Elem& elem = entry.value;
        // Relies on the solid types lying without gaps between ElemTet4 and ElemBrick20 in the
        // enumeration.
        if (elem.type < Fem::ElemTet4 || elem.type > Fem::ElemBrick20)
            continue;
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        for (int face = 0; face < elemClass->FaceCount(); ++face)
            visit(entry.key, elem, *elemClass, face);
    }
}

/// Removes an equal face from the table, or inserts this one.
void ToggleFace(FemModel::FaceTable& table, const FemModel::Face& face)
{
    // Leaves the faces met an odd number of times: one shared by two elements goes in and out
    // again.
    if (table.Contains(face))
        table.Remove(face);
    else
        table.Set(face, face);
}

} // namespace

// A first pass over corners alone cancels the shared faces, and the full Face with its mid-side
// nodes is built just for what is left. The table faces is not cleared: a face it already holds is
// taken out by the toggle.
void FemModel::CollectExteriorFaces(FaceTable& faces) const
{
    // Elements in ascending id order: neighbours usually have near ids, so a
    // shared face cancels soon after it was met and the pending faces stay few.
    std::vector<int> elemIds;
    elemIds.reserve(elems.Count());
    for (auto entry : elems) {
        if (entry.value.type >= ElemTet4 && entry.value.type <= ElemBrick20)
            elemIds.push_back(entry.key);
    }
    std::sort(elemIds.begin(), elemIds.end());
    Fem::FaceParity parity;
    for (int elemId : elemIds) {
        const Elem& elem = elems.Get(elemId);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        for (int face = 0; face < elemClass->FaceCount(); ++face) {
            Fem::FaceParity::Met met;
            met.cornerCount = elemClass->FaceCornerCount(face);
            const int* corners = elemClass->FaceCorners(face);
            for (int c = 0; c < met.cornerCount; ++c)
                met.corners[c] = elem.nodes[corners[c]];
            met.tag = elem.propId;
            met.elemId = elemId;
            met.localFace = face;
            parity.Toggle(met);
        }
    }
    int ids[8];
    for (const Fem::FaceParity::Met& met : parity.Kept()) {
        const Elem& elem = elems.Get(met.elemId);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        const int* positions = elemClass->FaceNodes(met.localFace);
        const int count = elemClass->FaceNodeCount(met.localFace);
        for (int k = 0; k < count; ++k)
            ids[k] = elem.nodes[positions[k]];
        Face built(count, ids, met.tag);
        built.elemId = met.elemId;
        built.localFace = met.localFace;
        ToggleFace(faces, built);
    }
}

void FemModel::ExteriorFacesByNode(FacesByNode& out) const
{
    out.Clear();
    FaceTable exterior;
    CollectExteriorFaces(exterior);
    for (auto entry : exterior) {
        for (int nodeId : entry.value.nodes) {
            List<Face>* faces = out.Find(nodeId);
            if (!faces) {
                out.Set(nodeId, List<Face>());
                faces = out.Find(nodeId);
            }
            faces->Append(entry.value);
        }
    }
}

List<Trivex> FemModel::FaceNormal(const Elem& elem, int localFace) const
{
    List<Trivex> normals;
    FaceNormalInto(elem, localFace, normals);
    return normals;
}

// Gives one unit normal per face node, in the order of the face's node list, as the cross product
// of the two surface tangents at that node. An unknown face type leaves normals empty after a
// warning.
void FemModel::FaceNormalInto(const Elem& elem, int localFace, List<Trivex>& normals) const
{
    normals.Clear();
    const int* positions = nullptr;
    const int count = Fem::LocalFaceNodes(elem.type, localFace, positions);
    const SurfElemClass* faceClass = Fem::SurfClassOfFaceNodeCount(count);
    if (!faceClass) {
        FemWarning("FemModel::FaceNormal face type error");
        return;
    }
    Trivex points[8];
    for (int k = 0; k < count; ++k)
        points[k] = nodes.Get(elem.nodes[positions[k]]).position;
    // The cross product scales with length squared, so the limit does too: a distance of 2 between
    // the first two nodes gives h = 2e-4 and a threshold of 4e-8.
    const double h = 1e-4 * Distance(points[0], points[1]);
    const double threshold = h * h;
    const NodeDerivatives& atNodes = DerivativesAtNodes(count);
    for (int k = 0; k < count; ++k) {
        const Vec2D* derivatives = atNodes.at[k];
        Trivex alongXi, alongEta;
        for (int j = 0; j < count; ++j) {
            alongXi += points[j] * derivatives[j].x;
            alongEta += points[j] * derivatives[j].y;
        }
        const Trivex normal = Cross(alongXi, alongEta);
        // One degenerate node, such as a collapsed corner, is enough to give the whole face its
        // corner normal; the normals appended so far are dropped so that the count stays one per
        // node.
        if (threshold > normal.Length()) {
            const Trivex cornerNormal = FaceCornerNormal(elem, localFace);
            normals.Clear();
            for (int i = 0; i < count; ++i)
                normals.Append(cornerNormal);
            return;
        }
        normals.Append(normal.Normalized());
    }
}

// Three corners fix the direction, and a fourth is not consulted. Elements outside the solid range
// get the zero vector.
Trivex FemModel::FaceCornerNormal(const Elem& elem, int localFace) const
{
    if (elem.type < ElemTet4 || elem.type > ElemBrick20)
        return Trivex();
    const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
    Fem::ElemFaceNodes(elem.type, localFace); // throws for a face the class does not have
    const int* corners = elemClass->FaceCorners(localFace);
    return CornerNormal(elem, corners[0], corners[1], corners[2]);
}

// The arguments first, second and third are positions in the element's node list, not node ids.
// The right-hand rule applies: (0,0,0), (1,0,0), (0,1,0) give +z, so swapping two of them turns
// the normal round.
Trivex FemModel::CornerNormal(const Elem& elem, int first, int second, int third) const
{
    const Trivex& p0 = nodes.Get(elem.nodes[first]).position;
    const Trivex& p1 = nodes.Get(elem.nodes[second]).position;
    const Trivex& p2 = nodes.Get(elem.nodes[third]).position;
    return Cross(p1 - p0, p2 - p0).Normalized();
}

Trivex FemModel::TriangleNormal(const List<int>& nodeIds) const
{
    const Trivex& p0 = nodes.Get(nodeIds[0]).position;
    const Trivex& p1 = nodes.Get(nodeIds[1]).position;
    const Trivex& p2 = nodes.Get(nodeIds[2]).position;
    return Cross(p1 - p0, p2 - p0).Normalized();
}

Dict<int, int> FemModel::FaceNodeIds(int elemId, int localFace) const
{
    Dict<int, int> nodeIds;
    const Elem& elem = elems.Get(elemId);
    const int* positions = nullptr;
    const int count = Fem::LocalFaceNodes(elem.type, localFace, positions);
    for (int k = 0; k < count; ++k)
        nodeIds.Set(elem.nodes[positions[k]], 0);
    return nodeIds;
}

// Adds to nodeIds without clearing it, so the nodes of several faces can be gathered.
void FemModel::FaceNodesInto(const Elem& elem, int index, Dict<int, int>& nodeIds) const
{
    const ElemClass* elemClass = nullptr;
    const SurfElemClass* surfaceClass = nullptr;
    const int kind = ElemClassOf(static_cast<ElemType>(elem.type), elemClass, surfaceClass);
    const int* positions = nullptr;
    const int count = Fem::LocalFaceNodes(elem.type, index, positions);
    // A planar element's "face" is one of its edges.
    if (kind == Fem::KindPlanar)
        positions = elemClass->EdgeNodes(index);
    for (int k = 0; k < count; ++k)
        nodeIds.Set(elem.nodes[positions[k]], 0);
}

// The key puts the smaller id first, so elements that run along an edge in opposite directions
// agree on it: ends 17 and 9 give {9, 17}. Linear elements have no row in the table and add
// nothing.
void FemModel::MidsideNodesByEdge(MidsideByEdge& out) const
{
    for (auto entry : elems) {
        for (const EdgeTable& table : kMidsideEdges) {
            if (table.type != entry.value.type)
                continue;
            const List<int>& ids = entry.value.nodes;
            for (int e = 0; e < table.edgeCount; ++e) {
                const int a = ids[table.edges[e][0]], b = ids[table.edges[e][1]];
                out.Set(Pair<int, int>{a < b ? a : b, a < b ? b : a}, ids[table.edges[e][2]]);
            }
        }
    }
}

// Solid elements lose their mid-side nodes first, and the listed nodes are removed after that,
// when the shortened elements no longer refer to their mid-side nodes. Surface elements keep their
// type and nodes.
void FemModel::ConvertToLinear(const Dict<int, int>& nodesToDelete)
{
    const EditCheck<FemModel> editCheck(*this);
    for (auto entry : elems) {
        Elem& elem = entry.value;
        int cornerCount = 0;
        // Subtracting 1 from the type below relies on each linear solid class standing directly
        // before its quadratic one.
        switch (elem.type) {
        case ElemBrick20: cornerCount = 8; break;
        case ElemWedge15: cornerCount = 6; break;
        case ElemPyramid13: cornerCount = 5; break;
        case ElemTet10: cornerCount = 4; break;
        default: continue;
        }
        // The quadratic solid classes list their mid-side nodes last.
        elem.type = static_cast<ElemType>(elem.type - 1);
        elem.nodes = List<int>(elem.nodes.begin(), cornerCount);
    }
    for (auto entry : nodesToDelete) {
        if (nodes.Contains(entry.key))
            RemoveNode(entry.key);
    }
    // The shortened node lists make the map out of date; CrackFacesFromNodePairs and
    // AddSurfaceFaces rebuild it on this flag.
    nodeElemMapValid = false;
}

// Looks for solid faces with every corner in nodeIds and adds all their nodes, mid-side ones
// included, to faceNodes. An element with two such faces is listed twice, while a face shared by
// two elements is one entry in found and lists one of them.
void FemModel::ElemsWithFaceOnNodes(const List<int>& nodeIds, List<int>& elemIds, Dict<int, int>& faceNodes) const
{
    Dict<int, int> listed;
    for (int nodeId : nodeIds)
        listed.Set(nodeId, 0);
    FaceTable found;
    int corners[4];
    ForEachSolidFace(elems, [&](int elemId, const Elem& elem, const ElemClass& elemClass, int face) {
        const int* cornerPositions = elemClass.FaceCorners(face);
        const int cornerCount = elemClass.FaceCornerCount(face);
        for (int k = 0; k < cornerCount; ++k) {
            corners[k] = elem.nodes[cornerPositions[k]];
            if (!listed.Contains(corners[k]))
                return;
        }
        const int* positions = elemClass.FaceNodes(face);
        for (int k = 0; k < elemClass.FaceNodeCount(face); ++k)
            faceNodes.Set(elem.nodes[positions[k]], 0);
        Face built(cornerCount, corners, 0);
        built.elemId = elemId;
        built.localFace = face;
        found.Set(built, built);
    });
    for (auto entry : found)
        elemIds.Append(entry.value.elemId);
}

// Returns the first element around nodeIds[0] with a face on exactly these nodes, or -1. A
// matching face contains nodeIds[0], so no other elements need looking at. Either the corners or
// the full node list may be given.
int FemModel::ElementWithFaceNodes(const List<int>& nodeIds) const
{
    Dict<int, int> wanted;
    for (int nodeId : nodeIds)
        wanted.Set(nodeId, 0);
    if (wanted.Count() == 0)
        return -1;
    BuildNodeElemMap();
    const ClonePtr<List<int>>* candidates = nodeElemMap.Find(nodeIds[0]);
    if (!candidates || !*candidates)
        return -1;
    // A face matches when its own distinct nodes, or its corners, are exactly the wanted ones.
    auto sameNodes = [&wanted](const Elem& elem, const int* positions, int count) {
        // Distinct nodes are counted, which lets a collapsed face match: nodes 5, 5, 8, 9 equal
        // the wanted 5, 8, 9.
        Dict<int, int> found;
        for (int k = 0; k < count; ++k) {
            const int node = elem.nodes[positions[k]];
            if (!wanted.Contains(node))
                return false;
            found.Set(node, 0);
        }
        return found.Count() == wanted.Count();
    };
    for (int elemId : **candidates) {
        const Elem* elem = elems.Find(elemId);
        if (!elem || elem->type < Fem::ElemTet4 || elem->type > Fem::ElemBrick20)
            continue;
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem->type);
        for (int face = 0; face < elemClass->FaceCount(); ++face) {
            if (sameNodes(*elem, elemClass->FaceNodes(face), elemClass->FaceNodeCount(face))
                || sameNodes(*elem, elemClass->FaceCorners(face), elemClass->FaceCornerCount(face)))
                return elemId;
        }
    }
    return -1;
}

FemModel::Surface& FemModel::AddSurface(const String& name, int type)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddSurface(NextSurfaceId(), name, type);
}

FemModel::Surface& FemModel::AddSurface(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddSurface(id, String::Format("surface_%d", id), Surface::Untyped);
}

// Collects the elements around the nodes, keeps the faces with every corner among them, and
// appends (element id, label) pairs to labels. For planar elements the edges take the place of
// faces. Nodes that yield both kinds give a warning and no labels.
void FemModel::AddSurfaceFaces(const Dict<int, int>& nodeIds, List<Pair<int, String>>& labels, bool oriented,
                               const Dict<int, Trivex>& directions)
{
    const EditCheck<FemModel> editCheck(*this);
    if (!nodeElemMapValid)
        BuildNodeElemMap();
    List<int> gathered;
    Dict<int, int> seen;
    for (auto entry : nodeIds) {
        const ClonePtr<List<int>>* elemIds = nodeElemMap.Find(entry.key);
        if (!elemIds)
            continue;
        for (int elemId : **elemIds) {
            if (seen.Set(elemId, 0))
                gathered.Append(elemId);
        }
    }

    // Candidates keyed by face, valued (element id, local face or edge).
    Dict<Face, Pair<int, int>> candidates;
    FaceTable oddFaces;
    bool solidFaces = false, edgeFaces = false;
    int corners[4];
    for (int elemId : gathered) {
        const Elem& elem = elems.Get(elemId);
        const ElemClass* elemClass = nullptr;
        const SurfElemClass* surfaceClass = nullptr;
        const int kind = ElemClassOf(static_cast<ElemType>(elem.type), elemClass, surfaceClass);
        if (kind != Fem::KindSolid && kind != Fem::KindPlanar)
            continue;
        const int faceCount = kind == Fem::KindSolid ? elemClass->FaceCount() : elemClass->EdgeCount();
        for (int k = 0; k < faceCount; ++k) {
            const int* cornerPositions = elemClass->FaceCorners(k);
            const int cornerCount = elemClass->FaceCornerCount(k);
            if (kind == Fem::KindSolid && oriented) {
                // The direction at the face's first corner decides, and a missing or zero one
                // rules nothing out. A normal along +z with direction (0, 0, -1) gives -1 and is
                // skipped; at a right angle the product is 0 and the face stays.
                const Trivex* direction = directions.Find(elem.nodes[cornerPositions[0]]);
                if (direction && direction->Length() > 0.0
                    && Dot(CornerNormal(elem, cornerPositions[0], cornerPositions[1], cornerPositions[2]),
                           *direction)
                           < 0.0)
                    continue;
            }
            int onNodes = 0;
            for (int c = 0; c < cornerCount; ++c) {
                corners[c] = elem.nodes[cornerPositions[c]];
                if (nodeIds.Contains(corners[c]))
                    ++onNodes;
            }
            const Face built(cornerCount, corners, 0);
            if (onNodes == cornerCount) {
                candidates.Set(built, Pair<int, int>{elemId, k});
                (kind == Fem::KindSolid ? solidFaces : edgeFaces) = true;
            }
            // Both owners of a shared candidate touch its nodes, so both were gathered and the
            // face cancels.
            if (kind == Fem::KindSolid)
                ToggleFace(oddFaces, built);
        }
    }

    if (solidFaces && edgeFaces) {
        FemWarning("Cannot create surface from both solid and surface elements");
        return;
    }
    // A face two gathered elements share lies inside the solid.
    const bool dropInner = solidFaces && directions.Count() == 0;
    for (auto entry : candidates) {
        // With directions given this filter is off, so a face between two elements can be chosen.
        if (dropInner && !oddFaces.Contains(entry.key))
            continue;
        // The label uses the zero-based local index: S2 is face 2 of a solid, E1 edge 1 of a
        // planar element.
        labels.Append(Pair<int, String>{entry.value.first,
                                        String::Format(solidFaces ? "S%d" : "E%d", entry.value.second)});
    }
}

void FemModel::AddSurfaceFaces(const Set& nodeSet, List<Pair<int, String>>& labels)
{
    const EditCheck<FemModel> editCheck(*this);
    Dict<int, int> nodeIds;
    nodeSet.GetData(nodeIds, true);
    AddSurfaceFaces(nodeIds, labels, false, Dict<int, Trivex>());
}

namespace {

// The unit mean of a face's node normals; zero for a face without one.
Trivex MeanFaceNormal(const FemModel& model, const FemModel::Elem& elem, int face)
{
    // A sum of zero, from no normals or from opposing ones, is returned as the zero vector instead
    // of being divided by its length.
    Trivex sum;
    for (const Trivex& normal : model.FaceNormal(elem, face))
        sum += normal;
    const double length = sum.Length();
    return length > 0.0 ? sum / length : Trivex();
}

// Faces of one side meet at smaller angles than this; sides that meet at an
// edge of the body, at larger ones.
constexpr double kSameSideCosine = 0.7071067811865476;

} // namespace

// Takes the faces lying on the node set, keeps the exterior ones, drops crack faces, and then
// compares them with the faces recorded in bc. A face whose nodes all belong to recorded faces but
// whose normal disagrees with theirs at some node, such as one that bridges two loaded sides, is
// left out. The parameter nodes hides the model's own node table here.
List<int> FemModel::PressureFacesOnNodes(const BoundCond& bc, const Set& nodes, bool cornersOnly) const
{
    const Dict<int, int> lying = cornersOnly ? nodes.FacesOnCorners() : nodes.FacesOnNodes();
    // A face is inside where another solid element of the same section has
    // a face of the same corners (as CollectExteriorFaces counts them).
    const auto sameCorners = [](const Elem& a, const int* aCorners, int aCount, const Elem& b, const int* bCorners,
                                int bCount) {
        // Order is ignored, as two neighbours may list a shared face in different orders.
        if (aCount != bCount)
            return false;
        for (int i = 0; i < aCount; ++i) {
            bool found = false;
            for (int j = 0; j < bCount && !found; ++j)
                found = a.nodes[aCorners[i]] == b.nodes[bCorners[j]];
            if (!found)
                return false;
        }
        return true;
    };
    const auto exterior = [&](int code) {
        const int elemId = Fem::FaceCodeElem(code);
        const Elem& elem = elems.Get(elemId);
        const ElemClass* solid = Fem::SolidElemClassOf(elem.type);
        const int face = Fem::FaceCodeFace(code);
        const int* corners = solid->FaceCorners(face);
        const int count = solid->FaceCornerCount(face);
        // A neighbour sharing the face also has its first corner, so the elements around that one
        // node suffice.
        const ClonePtr<List<int>>* around = nodeElemMap.Find(elem.nodes[corners[0]]);
        if (!around)
            return true;
        // Counts this face itself, so one neighbour makes 2, an even number and thus inner; none
        // makes 1, exterior.
        int met = 1;
        for (int otherId : **around) {
            const Elem* other = otherId == elemId ? nullptr : elems.Find(otherId);
            const ElemClass* otherSolid = other ? Fem::SolidElemClassOf(other->type) : nullptr;
            if (!otherSolid || other->propId != elem.propId)
                continue;
            for (int f = 0; f < otherSolid->FaceCount(); ++f) {
                if (sameCorners(elem, corners, count, *other, otherSolid->FaceCorners(f),
                                otherSolid->FaceCornerCount(f)))
                    ++met;
            }
        }
        return met % 2 == 1;
    };
    List<int> codes;
    for (const auto entry : lying) {
        if (exterior(entry.key))
            codes.Append(entry.key);
    }
    // Gives a result independent of table order; the comparison avoids the overflow that a - b
    // could run into.
    codes.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
    DropCrackSurfaceFaces(codes);

    // The loaded sides, as the faces recorded: each node of them with the
    // normals of the recorded faces on it.
    Dict<int, List<Trivex>> sideNormals;
    for (const auto entry : bc.memberValues) {
        const Elem* elem = elems.Find(Fem::FaceCodeElem(entry.key));
        const ElemClass* solid = elem ? Fem::SolidElemClassOf(elem->type) : nullptr;
        const int face = Fem::FaceCodeFace(entry.key);
        if (!solid || face >= solid->FaceCount())
            continue;
        // Every node of a recorded face collects its normal, so a node on an edge between two
        // sides holds one for each side.
        const Trivex normal = MeanFaceNormal(*this, *elem, face);
        const int* positions = solid->FaceNodes(face);
        for (int k = 0; k < solid->FaceNodeCount(face); ++k) {
            const int node = elem->nodes[positions[k]];
            if (List<Trivex>* present = sideNormals.Find(node))
                present->Append(normal);
            else
                sideNormals.Set(node, List<Trivex>({normal}));
        }
    }
    // With nothing recorded there is no side to compare with, so the geometric choice stands.
    if (sideNormals.Count() == 0)
        return codes;
    List<int> onSides;
    for (int code : codes) {
        const Elem& elem = elems.Get(Fem::FaceCodeElem(code));
        const ElemClass* solid = Fem::SolidElemClassOf(elem.type);
        const int face = Fem::FaceCodeFace(code);
        const Trivex normal = MeanFaceNormal(*this, elem, face);
        const int* positions = cornersOnly ? solid->FaceCorners(face) : solid->FaceNodes(face);
        const int count = cornersOnly ? solid->FaceCornerCount(face) : solid->FaceNodeCount(face);
        // A node off the recorded faces was added to the table since: the
        // face is a part of the load widened, not a face between sides.
        bool onSide = true;
        bool widened = false;
        for (int k = 0; k < count && !widened; ++k) {
            const List<Trivex>* normals = sideNormals.Find(elem.nodes[positions[k]]);
            // A null normals sets widened, and the || below then skips any_of, which would go
            // through that pointer.
            widened = !normals;
            // The limit is the cosine of 45 degrees: normals 20 degrees apart give 0.94 and pass,
            // 90 degrees give 0 and fail. One fitting normal at a node is enough, but each node
            // needs one.
            onSide = onSide && (widened || std::any_of(normals->begin(), normals->end(), [&](const Trivex& n) {
                                    return n.Dot(normal) >= kSameSideCosine;
                                }));
        }
        if (onSide || widened)
            onSides.Append(code);
    }
    return onSides;
}

} // namespace ZTools
