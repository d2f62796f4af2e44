/*
 * Answers geometric questions about surfaceModel and about faces of solid elements: projections,
 * normals, neighbour distances, facets spanned by a node set, and coincident nodes. Point queries
 * start from a box tree of surface elements, project the point into each element the tree returns
 * and clamp the result to the element; FirstSurfaceCandidate feeds both the closest point and its
 * displacement. FindCoincidentNode keeps a second tree that is cached between calls and has to be
 * dropped when node positions change.
 */
#include "transforms/MeshTools.h"

#include "femodel/ElemClass.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "femodel/Set.h"
#include "femodel/SurfElemClass.h"

#include <algorithm>

namespace ZTools {

namespace {

// Neighbours along the boundary of quadratic faces, by local node position.
const int kTri6Previous[6] = {5, 3, 4, 0, 1, 2};
// Corners are 0 to 2 and mid-side nodes 3 to 5, so following this table from 0 visits 0, 3, 1, 4,
// 2, 5 and returns to 0. The table of previous nodes is its exact inverse; change them together.
const int kTri6Next[6] = {3, 4, 5, 1, 2, 0};
const int kQuad8Previous[8] = {7, 4, 5, 6, 0, 1, 2, 3};
// Following this from 0 visits 0, 4, 1, 5, 2, 6, 3, 7 and returns to 0.
const int kQuad8Next[8] = {4, 5, 6, 7, 1, 2, 3, 0};

// The surface class of a surface-model element, or null.
const SurfElemClass* SurfClassOf(const Fem::Elem& elem)
{
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    return FemModel::ElemClassOf(static_cast<Fem::ElemType>(elem.type), solidClass, surfClass) == Fem::KindSurface ? surfClass : nullptr;
}

// Keeps the order of nodeIds, since the interpolation pairs positions with shape functions by
// index.
List<Trivex> PositionsOf(const FemModel& model, const List<int>& nodeIds)
{
    List<Trivex> positions;
    for (int id : nodeIds)
        positions.Append(model.nodes.Get(id).position);
    return positions;
}

// Number of corners of a surface facet type: 3 for triangles, 4 for
// quadrilaterals, 0 for anything else.
int FacetCorners(int type)
{
    if (type == Fem::ElemSurfTri3 || type == Fem::ElemSurfTri6)
        return 3;
    if (type == Fem::ElemSurfQuad4 || type == Fem::ElemSurfQuad8)
        return 4;
    return 0;
}

// Tests only the leading corner nodes, so a quadratic facet qualifies even if its mid-side nodes
// are not in the set.
bool CornersIn(const Fem::Elem& elem, int corners, const Dict<int, int>& nodeSet)
{
    if (elem.nodes.Count() < corners)
        return false;
    for (int c = 0; c < corners; ++c)
        if (!nodeSet.Contains(elem.nodes[c]))
            return false;
    return true;
}

} // namespace

// Appends to four parallel lists, where one index describes one candidate. The lists are not
// cleared here, and candidates keep the order of the tree query, not of distance. Returns true
// only if this call added something.
bool MeshTools::SurfaceCandidates(const Trivex& point, List<int>& elemIds, List<const SurfElemClass*>& classes,
                                  List<Trivex>& naturals, List<double>& distances, double limit) const
{
    if (!surfElemTree)
        return false;
    bool any = false;
    for (int id : surfElemTree->Query(point)) {
        const Fem::Elem& elem = surfaceModel->elems.Get(id);
        const SurfElemClass* surfClass = SurfClassOf(elem);
        if (!surfClass)
            continue;
        const List<Trivex> positions = PositionsOf(*surfaceModel, elem.nodes);
        // The unclamped coordinates are kept for the inside test below, while the clamped ones
        // give a point that really lies on the element. The distance is measured to that point, so
        // a projection that falls beside the element is not reported as closer than it is.
        const Trivex uv = SurfNaturalCoords(*surfClass, elem.type, positions, point);
        const Trivex clamped = surfClass->ClampInside(uv);
        const Trivex x = InterpSurfVector(*surfClass, Vec2D(clamped.x, clamped.y), positions, false);
        const double distance = point.Distance(x);
        if (distance > limit)
            continue;
        // Projections outside their element only fill up a short list.
        if (!surfClass->IsInside(uv, tolerance) && elemIds.Count() > 2)
            continue;
        // A projection outside its element gets here only while the list holds at most two
        // entries: as the third it is added, as the fourth it is skipped. Entries already in the
        // list when the method was called count too.
        elemIds.Append(id);
        classes.Append(surfClass);
        naturals.Append(clamped);
        distances.Append(distance);
        any = true;
    }
    return any;
}

// Takes the first candidate accepted within minElemSize; the distances are not compared. On
// failure the outputs keep their values.
bool MeshTools::FirstSurfaceCandidate(const Trivex& point, int& elemId, const SurfElemClass*& surfClass,
                                      Vec2D& natural) const
{
    List<int> elemIds;
    List<const SurfElemClass*> classes;
    List<Trivex> naturals;
    List<double> distances;
    if (!SurfaceCandidates(point, elemIds, classes, naturals, distances, minElemSize))
        return false;
    elemId = elemIds[0];
    surfClass = classes[0];
    natural = Vec2D(naturals[0].x, naturals[0].y);
    return true;
}

bool MeshTools::ClosestSurfacePoint(const Trivex& point, Trivex& closest) const
{
    int elemId = -1;
    const SurfElemClass* surfClass = nullptr;
    Vec2D natural;
    if (!FirstSurfaceCandidate(point, elemId, surfClass, natural))
        return false;
    const List<Trivex> positions = PositionsOf(*surfaceModel, surfaceModel->elems.Get(elemId).nodes);
    // The natural coordinates were clamped by the search, so this point lies within the element.
    closest = InterpSurfVector(*surfClass, natural, positions, false);
    return true;
}

bool MeshTools::ClosestSurfaceDisplacement(const Trivex& point, Trivex& displacement, const ResultsId& step)
{
    int elemId = -1;
    const SurfElemClass* surfClass = nullptr;
    Vec2D natural;
    if (!FirstSurfaceCandidate(point, elemId, surfClass, natural))
        return false;
    List<Trivex> values;
    // The status is ignored: nodes without a displacement count as zero, and the method still
    // returns true.
    SurfElemDisplacements(elemId, values, step, false);
    displacement = InterpSurfVector(*surfClass, natural, values, false);
    return true;
}

// Projects onto one given element, with no distance limit. If the element has no surface class the
// outputs stay untouched, so a caller can detect this by passing surfClass as null. The node ids
// of surfElem have to exist in surfaceModel.
void MeshTools::ProjectOnSurfElem(const Elem& surfElem, const SurfElemClass*& surfClass, Trivex& natural,
                                  double& distance, const Trivex& point) const
{
    const SurfElemClass* elemClass = SurfClassOf(surfElem);
    if (!elemClass)
        return;
    const List<Trivex> positions = PositionsOf(*surfaceModel, surfElem.nodes);
    const Trivex clamped = elemClass->ClampInside(SurfNaturalCoords(*elemClass, surfElem.type, positions, point));
    surfClass = elemClass;
    natural = Trivex(clamped.x, clamped.y, 0.0);
    distance = point.Distance(InterpSurfVector(*elemClass, Vec2D(clamped.x, clamped.y), positions, false));
}

// Scans all nodes, so the cost grows with the surface model. Returns -1 if there is no node to
// consider; for equal distances the node met first wins.
int MeshTools::NearestSurfaceNode(const Trivex& point, bool skipMidside) const
{
    int nearest = -1;
    double nearestDistance = 0.0;
    for (const auto& entry : surfaceModel->nodes) {
        if (skipMidside && surfMidsideNodes.Contains(entry.key))
            continue;
        const double distance = entry.value.position.Distance(point);
        // Nothing can be meaningfully nearer than this, so the scan ends early.
        if (distance <= 1e-15)
            return entry.key;
        if (nearest < 0 || distance < nearestDistance) {
            nearest = entry.key;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Gives the unit normal at a local node, or at the centroid if localNode is negative. An element
// without a surface class gives a zero vector.
void MeshTools::SurfElemNormal(Trivex& normal, int localNode, int surfElemId) const
{
    const Fem::Elem& elem = surfaceModel->elems.Get(surfElemId);
    const SurfElemClass* surfClass = SurfClassOf(elem);
    if (!surfClass) {
        normal = Trivex();
        return;
    }
    const Vec2D at = localNode < 0 ? surfClass->Centroid() : surfClass->NodeNaturalCoords(localNode);
    Vec2D derivatives[8];
    // The smaller count keeps the loop within both the derivatives that were filled in and the
    // nodes that the element has.
    const int count = std::min(surfClass->ShapeDerivatives(at, derivatives), elem.nodes.Count());
    Trivex xu, xv;
    for (int i = 0; i < count; ++i) {
        const Trivex& p = surfaceModel->nodes.Get(elem.nodes[i]).position;
        xu += derivatives[i].x * p;
        xv += derivatives[i].y * p;
    }
    // Facets take the cross product of the two tangents, so node order decides the side: xu =
    // (1,0,0) and xv = (0,1,0) give (0,0,1). A line has just one tangent, which is turned a
    // quarter in the xy plane: (1,0,0) gives (0,-1,0).
    normal = elem.type == Fem::ElemLine3 ? Trivex(xu.y, -xu.x, 0.0) : xu.Cross(xv);
    normal = normal.Normalized();
}

// Averages the unit normals of the adjoining elements, evaluated at the node itself. Each element
// weighs the same whatever its size: (0,0,1) and (1,0,0) give about (0.707, 0, 0.707). Without
// adjoining elements the normal stays zero.
void MeshTools::SurfNodeNormal(Trivex& normal, int nodeId) const
{
    normal = Trivex();
    List<int> elemIds;
    if (!SurfElemsOfNode(nodeId, elemIds) || elemIds.Count() == 0)
        return;
    for (int elemId : elemIds) {
        const List<int>& elemNodes = surfaceModel->elems.Get(elemId).nodes;
        const int local = static_cast<int>(std::find(elemNodes.begin(), elemNodes.end(), nodeId) - elemNodes.begin());
        Trivex elemNormal;
        SurfElemNormal(elemNormal, local, elemId);
        normal += elemNormal;
    }
    normal = (normal / elemIds.Count()).Normalized();
}

// Appends the distance to each node next to this one along the element boundaries. In quadratic
// elements the neighbours of a corner are mid-side nodes, so these distances span about half an
// edge.
bool MeshTools::NeighbourDistances(int nodeId, List<double>& distances) const
{
    List<int> elemIds;
    if (!SurfElemsOfNode(nodeId, elemIds))
        return false;
    const Trivex& position = surfaceModel->nodes.Get(nodeId).position;
    // Adjoining elements share edges; remembering the neighbours already met keeps each distance
    // from being added twice.
    Dict<int, int> met;
    for (int elemId : elemIds) {
        const List<int>& elemNodes = surfaceModel->elems.Get(elemId).nodes;
        const int count = elemNodes.Count();
        const int place = static_cast<int>(std::find(elemNodes.begin(), elemNodes.end(), nodeId) - elemNodes.begin());
        int previous = 0, next = 0;
        // Linear elements list their nodes around the boundary, so neighbours are one step away
        // with wrap-around: in a quadrilateral, place 0 has previous 3 and next 1.
        if (count <= 4) {
            previous = place == 0 ? count - 1 : place - 1;
            next = (place + 1) % count;
        } else if (count <= 6) {
            previous = kTri6Previous[place];
            next = kTri6Next[place];
        } else {
            previous = kQuad8Previous[std::min(place, 7)];
            next = kQuad8Next[std::min(place, 7)];
        }
        for (int neighbourPlace : {previous, next}) {
            // The tables assume six or eight nodes. An element with five or seven may be sent to a
            // place it does not have, which is skipped.
            if (neighbourPlace >= count)
                continue;
            const int neighbour = elemNodes[neighbourPlace];
            if (met.Contains(neighbour))
                continue;
            met.Set(neighbour, 0);
            distances.Append(position.Distance(surfaceModel->nodes.Get(neighbour).position));
        }
    }
    return true;
}

// Collects the corner ids of each triangle or quadrilateral whose corners are all in the set;
// mid-side nodes are left out of faces. Positions covers every set node found in surfaceModel,
// including those that belong to no collected face.
void MeshTools::FacesOfNodeSet(Dict<int, int> nodeSet, List<List<int>>& faces, Dict<int, Trivex>& positions) const
{
    for (const auto& entry : surfaceModel->elems) {
        const int corners = FacetCorners(entry.value.type);
        if (corners == 0 || !CornersIn(entry.value, corners, nodeSet))
            continue;
        List<int> cornerIds;
        for (int c = 0; c < corners; ++c)
            cornerIds.Append(entry.value.nodes[c]);
        faces.Append(cornerIds);
    }
    for (const auto& entry : nodeSet)
        if (const Fem::Node* node = surfaceModel->nodes.Find(entry.key))
            positions.Set(entry.key, node->position);
}

// Unlike FacesOfNodeSet, this copies whole elements with their mid-side nodes. The corner test
// applies to triangles and quadrilaterals; elements of other types are taken without it.
void MeshTools::ElemsOfNodeSet(Dict<int, int> nodeSet, List<Elem>& surfElems, Dict<int, Node>& surfNodes) const
{
    for (const auto& entry : surfaceModel->elems) {
        const int corners = FacetCorners(entry.value.type);
        if (corners == 0 || CornersIn(entry.value, corners, nodeSet))
            surfElems.Append(entry.value);
    }
    for (const auto& entry : nodeSet)
        if (const Fem::Node* node = surfaceModel->nodes.Find(entry.key))
            surfNodes.Set(entry.key, *node);
}

// Transfers the members of a named set to the surface model's set of the same name. An unknown
// name changes nothing.
void MeshTools::CopyNodeSetToSurface(const String& name)
{
    const int* setId = nodeSetIds.Find(name);
    if (!setId)
        return;
    List<int> members;
    nodeSets.Get(*setId).GetData(members, true);
    List<int> taken;
    for (int id : members) {
        const Fem::Node* surfNode = surfaceModel->nodes.Find(id);
        const Fem::Node* node = nodes.Find(id);
        // An equal id is not enough: the positions have to match exactly, so a surface node that
        // has moved or reuses the number for another place is left out.
        if (surfNode && node && surfNode->position == node->position)
            taken.Append(id);
    }
    Set& target = surfaceModel->NodeSet(name);
    for (int id : taken)
        target.AddMember(id);
}

// Uses the first three ids, so the list needs at least three. Points (0,0,0), (1,0,0), (0,1,0)
// give (0,0,1); the reverse order flips the sign.
void MeshTools::FaceNormalOf(Trivex& normal, const FemModel& model, const List<int>& nodeIds)
{
    const Trivex& p0 = model.nodes.Get(nodeIds[0]).position;
    const Trivex& p1 = model.nodes.Get(nodeIds[1]).position;
    const Trivex& p2 = model.nodes.Get(nodeIds[2]).position;
    normal = (p1 - p0).Cross(p2 - p0).Normalized();
}

void MeshTools::InwardFaceNormal(const Elem& elem, int localFace, const FemModel& model, Trivex& normal)
{
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    if (FemModel::ElemClassOf(static_cast<Fem::ElemType>(elem.type), solidClass, surfClass) != Fem::KindSolid) {
        normal = Trivex();
        return;
    }
    const int* corners = solidClass->FaceCorners(localFace);
    const Trivex& c0 = model.nodes.Get(elem.nodes[corners[0]]).position;
    const Trivex& c1 = model.nodes.Get(elem.nodes[corners[1]]).position;
    const Trivex& c2 = model.nodes.Get(elem.nodes[corners[2]]).position;
    // The minus sign relies on FaceCorners listing corners so that their cross product points out
    // of the element.
    normal = -((c1 - c0).Cross(c2 - c0).Normalized());
}

// Adds the face's element to the list of each node on the face. Existing lists are extended, so
// several calls can build up one map. Elements that are not solid are ignored.
void MeshTools::AddFaceElems(const CrackFace& face, const FemModel& model, Dict<int, List<int>>& nodeElemIds)
{
    const Fem::Elem& elem = model.elems.Get(face.elemId);
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    if (FemModel::ElemClassOf(static_cast<Fem::ElemType>(elem.type), solidClass, surfClass) != Fem::KindSolid)
        return;
    const int count = solidClass->FaceNodeCount(face.localFace);
    const int* local = solidClass->FaceNodes(face.localFace);
    for (int i = 0; i < count; ++i) {
        // The class may describe more face nodes than the element lists; those places are skipped.
        if (local[i] >= elem.nodes.Count())
            continue;
        const int nodeId = elem.nodes[local[i]];
        List<int>* ids = nodeElemIds.Find(nodeId);
        if (!ids) {
            nodeElemIds.Set(nodeId, List<int>());
            // The pointer was null before the insertion, so it is fetched again to reach the list
            // now stored in the map.
            ids = nodeElemIds.Find(nodeId);
        }
        // An element with two crack faces meets their shared nodes twice but must be listed once.
        if (std::find(ids->begin(), ids->end(), face.elemId) == ids->end())
            ids->Append(face.elemId);
    }
}

// Covers the main side including its front faces. AddMateFaceElems does the same for the mate
// side; passing separate maps keeps the two sides apart.
void MeshTools::AddMainFaceElems(const List<CrackFace>& faces, const FemModel& model,
                                 Dict<int, List<int>>& nodeElemIds)
{
    for (const CrackFace& face : faces)
        if (face.kind == CrackFace::MainFace || face.kind == CrackFace::MainFrontFace)
            AddFaceElems(face, model, nodeElemIds);
}

void MeshTools::AddMateFaceElems(const List<CrackFace>& faces, const FemModel& model,
                                 Dict<int, List<int>>& nodeElemIds)
{
    for (const CrackFace& face : faces)
        if (face.kind == CrackFace::MateFace || face.kind == CrackFace::MateFrontFace)
            AddFaceElems(face, model, nodeElemIds);
}

// Returns the id of a node closer than tolerance to position, or -1. The node with the given id is
// tried first, which avoids the tree. After that the first match wins, not the nearest, and only
// nodes used by an element can be found. The comparison is strict, so a tolerance of zero never
// matches.
int MeshTools::FindCoincidentNode(const FemModel& model, int nodeId, const Trivex& position, double tolerance)
{
    if (const Fem::Node* node = model.nodes.Find(nodeId))
        if (node->position.Distance(position) < tolerance)
            return nodeId;
    // The boxes answer for one model only: asked about another, they are rebuilt.
    if (!coincidentTree || coincidentModel != &model || coincidentNodeCount != model.nodes.Count()
        || coincidentElemCount != model.elems.Count()) {
        // The cache is keyed by the model's address and its node and element counts. Moving nodes
        // changes none of these, so DropCoincidentTree has to be called after such a change.
        coincidentTree = BuildElemBoxTree(model);
        coincidentModel = &model;
        coincidentNodeCount = model.nodes.Count();
        coincidentElemCount = model.elems.Count();
    }
    for (int elemId : coincidentTree->Query(position)) {
        const Fem::Elem* elem = model.elems.Find(elemId);
        if (!elem)
            continue;
        for (int id : elem->nodes) {
            const Fem::Node* node = model.nodes.Find(id);
            if (node && node->position.Distance(position) < tolerance)
                return id;
        }
    }
    return -1;
}

// Clearing the tree is enough to force a rebuild on the next search, so the stored counts can
// stay. Call it also before the searched model goes away, since only its address is remembered.
void MeshTools::DropCoincidentTree()
{
    coincidentTree.reset();
    coincidentModel = nullptr;
}

} // namespace ZTools
