/*
 * Carries an old node set on the surface model over to the exterior nodes of a remeshed model.
 * Both mapping passes start through StartMapping, which brings the shared table of exterior faces
 * per node up to date, and then walk that table. For each node they first look for an old node at
 * the same position, then for a covered surface element whose direction and property agree with
 * one of the node's faces. Results gather in the caller's matched, partners and locations, while
 * the remeshed nodes themselves take over coordinate systems and the Retain attribute.
 * surfaceModel must be set before either pass runs.
 */
#include "transforms/MeshTools.h"

#include "femodel/ElemClass.h"
#include "femodel/Set.h"
#include "femodel/SurfElemClass.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kDefaultCoincidence = 1e-6;

// The unit normal of a face through its three smallest corner ids, from the
// unit vectors of the first to the second and to the third.
Trivex SortedCornerNormal(const FemModel::Face& face, const FemModel& model)
{
    // Relies on the corners being sorted by id, so the sign of the result follows the numbering
    // and not the outward side. Callers must compare it without regard to sign.
    const Trivex& p0 = model.nodes.Get(face.corners[0]).position;
    const Trivex first = (model.nodes.Get(face.corners[1]).position - p0).Normalized();
    const Trivex second = (model.nodes.Get(face.corners[2]).position - p0).Normalized();
    return first.Cross(second).Normalized();
}

// Whether an old node's normal agrees with the faces of a remeshed node: one
// face close to it, or their mean, or (at a corner of three faces) the
// bisector of two neighbouring faces.
bool NormalAgrees(const Trivex& oldNormal, const List<FemModel::Face>& faces, const FemModel& remeshed)
{
    if (oldNormal == Trivex())
        return false;
    const Trivex m = oldNormal.Normalized();
    List<Trivex> normals;
    Trivex sum;
    for (const FemModel::Face& face : faces) {
        Trivex normal;
        MeshTools::FaceNormalOf(normal, remeshed, face.nodes);
        // For unit normals, 0.75 accepts an angle up to about 41 degrees. The mean and the
        // bisectors below are held to 0.95, about 18 degrees.
        if (m.Dot(normal) > 0.75)
            return true;
        normals.Append(normal);
        sum += normal;
    }
    if (m.Dot(sum.Normalized()) > 0.95)
        return true;
    if (normals.Count() != 3)
        return false;
    // Covers an old normal that belongs to an edge of the corner. With face normals x, y and z and
    // an old normal of (0.707, 0.707, 0), the best single face gives 0.707 and the mean 0.816,
    // both too low, but the bisector of x and y gives 1. The modulo pairs the last face with the
    // first.
    for (int i = 0; i < 3; ++i) {
        const Trivex bisector = (normals[i] + normals[(i + 1) % 3]).Normalized();
        if (m.Dot(bisector) > 0.95)
            return true;
    }
    return false;
}

} // namespace

// Inverts the exterior face table into a list of faces per node, using all the nodes of a face and
// not just its corners. Crack nodes are filtered out afterwards, since that decision needs each
// node's complete list.
void MeshTools::BuildExteriorNodeFaces(const FemModel& remeshed)
{
    FaceTable faces;
    remeshed.CollectExteriorFaces(faces);
    exteriorNodeFaces.Clear();
    for (const auto& entry : faces)
        for (int nodeId : entry.key.nodes) {
            List<Face>* list = exteriorNodeFaces.Find(nodeId);
            if (!list) {
                exteriorNodeFaces.Set(nodeId, List<Face>());
                list = exteriorNodeFaces.Find(nodeId);
            }
            list->Append(entry.key);
        }

    // Nodes whose exterior faces all lie on the crack faces take no part.
    Dict<int, int> crackNodes;
    if (const int* setId = remeshed.nodeSetIds.Find("all_crack_node_pairs")) {
        Dict<int, int> pairs;
        remeshed.nodeSets.Get(*setId).GetData(pairs, true);
        for (const auto& pair : pairs) {
            crackNodes.Set(pair.key, 0);
            // A pair without a positive partner id still marks its key as a crack node.
            if (pair.value > 0)
                crackNodes.Set(pair.value, 0);
        }
    }
    List<int> onCrack;
    for (const auto& entry : exteriorNodeFaces) {
        bool allOnCrack = true;
        // The test looks at the corners of the surrounding faces, not at the node itself. A crack
        // node stays in the table as long as one of its faces has a corner off the crack. A slot
        // holding -999 is passed over so that it cannot keep a face from counting.
        for (const Face& face : entry.value)
            for (int corner : face.corners)
                allOnCrack = allOnCrack && (corner == -999 || crackNodes.Contains(corner));
        if (allOnCrack)
            onCrack.Append(entry.key);
    }
    // Removal waits until here because the loop above is still iterating over the same table.
    for (int nodeId : onCrack)
        exteriorNodeFaces.Remove(nodeId);

    // These three values identify the model the table was built from; EnsureExteriorNodeFaces
    // rebuilds when any of them differs.
    exteriorModel = &remeshed;
    exteriorNodeCount = remeshed.nodes.Count();
    exteriorElemCount = remeshed.elems.Count();
}

void MeshTools::EnsureExteriorNodeFaces(const FemModel& remeshed)
{
    if (exteriorModel == &remeshed && exteriorNodeCount == remeshed.nodes.Count()
        && exteriorElemCount == remeshed.elems.Count())
        return;
    BuildExteriorNodeFaces(remeshed);
}

// Partners and the coordinate system are overwritten, whereas an existing value in matched is kept
// and only a missing one starts at 0. oldNode must exist in surfaceModel.
void MeshTools::MatchToOldNode(Fem::Node& node, int oldNode, Dict<int, int>& matched, Dict<int, int>& partners) const
{
    if (!matched.Contains(node.id))
        matched.Set(node.id, 0);
    partners.Set(node.id, oldNode);
    const Fem::Node& old = surfaceModel->nodes.Get(oldNode);
    node.coordSys = old.coordSys;
    if (old.attrs && old.attrs->Has("Retain")) {
        if (!node.attrs)
            node.attrs = ClonePtr<AttrTable>(std::make_unique<AttrTable>());
        node.attrs->SetString("Retain", "yes");
    }
}

// Returns the elements found at the point whose nodes are all in oldSet. Without a search tree the
// result is empty, and the passes can then match by coincident nodes only.
List<int> MeshTools::CoveredSurfaceElems(const Trivex& point, const Dict<int, int>& oldSet) const
{
    List<int> covered;
    if (!surfElemTree)
        return covered;
    for (int surfElemId : surfElemTree->Query(point)) {
        const List<int>& elemNodes = surfaceModel->elems.Get(surfElemId).nodes;
        const int count = elemNodes.Count();
        int inSet = 0;
        for (int id : elemNodes)
            inSet += oldSet.Contains(id) ? 1 : 0;
        // Six-node and eight-node elements also qualify with exactly three or four nodes in the
        // set, which admits a set that lists only corner nodes.
        if (inSet == count || (count == 6 && inSet == 3) || (count == 8 && inSet == 4))
            covered.Append(surfElemId);
    }
    return covered;
}

double MeshTools::StartMapping(const FemModel& remeshed, double tolerance)
{
    DropCoincidentTree();
    EnsureExteriorNodeFaces(remeshed);
    return tolerance <= 0.0 ? kDefaultCoincidence : tolerance;
}

// The location is written on every call, even when a coincident old node has already settled the
// partner; takePartner governs only matched and partners.
void MeshTools::RecordSurfaceMatch(int nodeId, bool takePartner, int partner, int surfElemId, const Trivex& point,
                                   Dict<int, int>& matched, Dict<int, int>& partners,
                                   Dict<int, NodeLocation>& locations) const
{
    if (takePartner) {
        if (!matched.Contains(nodeId))
            matched.Set(nodeId, 0);
        partners.Set(nodeId, partner);
    }
    locations.Set(nodeId, SurfaceLocation(surfElemId, point));
}

MeshTools::NodeLocation MeshTools::SurfaceLocation(int surfElemId, const Trivex& point) const
{
    NodeLocation location;
    location.elem = surfElemId;
    ProjectOnSurfElem(surfaceModel->elems.Get(surfElemId), location.surfClass, location.natural, location.distance,
                      point);
    return location;
}

void MeshTools::MapNodeSetByProximity(FemModel& remeshed, double tolerance, const Dict<int, int>& oldSet,
                                      Dict<int, int>& matched, Dict<int, int>& partners,
                                      Dict<int, NodeLocation>& locations)
{
    tolerance = StartMapping(remeshed, tolerance);
    for (const auto& entry : exteriorNodeFaces) {
        Fem::Node* node = remeshed.nodes.Find(entry.key);
        if (!node)
            continue;
        const Trivex p = node->position;
        bool found = false;
        for (const auto& old : oldSet) {
            const Fem::Node* oldNode = surfaceModel->nodes.Find(old.key);
            // The distance must be strictly below the tolerance, and the first old node that meets
            // it wins, not the nearest.
            if (!oldNode || oldNode->position.Distance(p) >= tolerance)
                continue;
            MatchToOldNode(*node, old.key, matched, partners);
            found = true;
            break;
        }

        for (int surfElemId : CoveredSurfaceElems(p, oldSet)) {
            const Fem::Elem& surfElem = surfaceModel->elems.Get(surfElemId);
            Trivex reference;
            SurfElemNormal(reference, -1, surfElemId);
            const Face* passed = nullptr;
            for (const Face& face : entry.value) {
                // The face must carry the same property as the surface element, so a neighbouring
                // face of another property cannot claim the node.
                if (face.tag != surfElem.propId || face.cornerCount < 3)
                    continue;
                // The face's corner order may run either way round.
                if (std::fabs(reference.Dot(SortedCornerNormal(face, remeshed))) > 0.6) {
                    passed = &face;
                    break;
                }
            }
            if (!passed)
                continue;
            RecordSurfaceMatch(entry.key, !found, passed->corners[0], surfElemId, p, matched, partners, locations);
            // Fills in a coordinate system only where none is set, so a nonzero one taken from a
            // coincident old node survives.
            if (node->coordSys == 0)
                node->coordSys = surfaceModel->nodes.Get(surfElem.nodes[0]).coordSys;
            break;
        }
    }
}

// Differs from the proximity pass in comparing directions with their sign, which separates
// surfaces that lie together but face opposite ways. Excluded nodes are skipped entirely and keep
// whatever entries they had.
void MeshTools::MapNodeSetByNormals(FemModel& remeshed, double tolerance, const Dict<int, int>& oldSet,
                                    const Dict<int, Trivex>& oldNormals, Dict<int, int>& matched,
                                    Dict<int, int>& partners, Dict<int, NodeLocation>& locations,
                                    const Dict<int, int>& excluded)
{
    tolerance = StartMapping(remeshed, tolerance);
    for (const auto& entry : exteriorNodeFaces) {
        Fem::Node* node = remeshed.nodes.Find(entry.key);
        if (!node || excluded.Contains(entry.key))
            continue;
        const Trivex p = node->position;
        bool near = false;
        for (const auto& old : oldSet) {
            const Fem::Node* oldNode = surfaceModel->nodes.Find(old.key);
            if (!oldNode || oldNode->position.Distance(p) >= tolerance)
                continue;
            // Set before the normals are compared, so a coincident old node that disagrees still
            // stops the surface element from supplying a partner. The scan goes on after a
            // disagreement, because another old node at the same position may have a fitting
            // normal.
            near = true;
            const Trivex* normal = oldNormals.Find(old.key);
            // An old node without a recorded normal is accepted on position alone.
            if (!normal || NormalAgrees(*normal, entry.value, remeshed)) {
                MatchToOldNode(*node, old.key, matched, partners);
                break;
            }
        }

        for (int surfElemId : CoveredSurfaceElems(p, oldSet)) {
            const Fem::Elem& surfElem = surfaceModel->elems.Get(surfElemId);
            Trivex reference;
            bool haveReference = false;
            // Normals recorded for the old set take precedence over the element's own, and the
            // last one found is used.
            for (int id : surfElem.nodes)
                if (const Trivex* normal = oldSet.Contains(id) ? oldNormals.Find(id) : nullptr) {
                    reference = *normal;
                    haveReference = true;
                }
            if (!haveReference)
                SurfElemNormal(reference, -1, surfElemId);
            reference = reference.Normalized();

            double best = -1.0;
            int nearestOld = -1;
            double nearestDistance = 0.0;
            for (const Face& face : entry.value) {
                if (face.tag != surfElem.propId)
                    continue;
                Trivex faceNormal;
                FaceNormalOf(faceNormal, remeshed, face.nodes);
                const double d = reference.Dot(faceNormal);
                // Keeps the face closest in direction to the reference. Dots of 0.3, 0.9 and 0.7
                // leave best at 0.9, which passes the 0.6 limit below, an angle of about 53
                // degrees.
                if (d <= best)
                    continue;
                best = d;
                for (int id : surfElem.nodes) {
                    const Fem::Node& surfNode = surfaceModel->nodes.Get(id);
                    const double distance = surfNode.position.Distance(p);
                    // The strict comparison keeps the earlier node on a tie, and the negative id
                    // lets the first node in whatever its distance.
                    if (nearestOld < 0 || distance < nearestDistance) {
                        nearestOld = id;
                        nearestDistance = distance;
                        if (node->coordSys == 0)
                            node->coordSys = surfNode.coordSys;
                    }
                }
            }
            if (best <= 0.6)
                continue;
            RecordSurfaceMatch(entry.key, !near, nearestOld, surfElemId, p, matched, partners, locations);
            // The first covered element that passes settles the location; later ones are not
            // tried.
            break;
        }
    }
}

} // namespace ZTools
