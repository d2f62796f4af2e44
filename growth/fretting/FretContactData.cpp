/*
 * Builds the geometric description of one contact pair, from solver results to edge frames and
 * projections. Process drives everything in a fixed order: it finds the named pair, orients its
 * two sides by contact status, collects facets, derives normals and boundary edges, picks the
 * nodes in contact, walks the contact edge and projects on the target side. Each step reads what
 * earlier ones left in the members of FretContactData, so the steps can't be swapped freely. Lists
 * that describe the same nodes are kept parallel by index. The file-local helpers work on
 * SideData, which refers to those members, and a separate check looks for lost mid-side contact
 * values.
 */
#include "growth/fretting/FretContactData.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/SolverConstraints.h"
#include "femodel/SurfElemClass.h"
#include "transforms/MeshTools.h"
#include "growth/RemoveIndices.h"

#include <limits>

namespace ZTools {

namespace {

// Lowest status at which a node counts when OrientSides decides which side is the contact side.
constexpr double kContactCondition = 0.51;
// Lowest status at which FindInContactNodes takes a node. It is stricter than the threshold above:
// a status of 1.0 can orient the sides and still yield no node in contact.
constexpr double kInContact = 1.5;

void WarnContact(const char* text)
{
    // The translated text goes in as an argument, not as the format, so a percent sign in it is
    // printed as it is.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

/// 3 for a triangular facet, 4 for a quadrilateral one, else 0.
int CornerCount(const FemModel::Elem& facet)
{
    // The six- and eight-node facets count by their corners alone. Callers rely on the corners
    // being the first entries of the node list and pass over a facet that gives 0, which includes
    // one with too short a list.
    switch (facet.type) {
    case Fem::ElemSurfTri3:
    case Fem::ElemSurfTri6:
        return facet.nodes.Count() >= 3 ? 3 : 0;
    case Fem::ElemSurfQuad4:
    case Fem::ElemSurfQuad8:
        return facet.nodes.Count() >= 4 ? 4 : 0;
    default:
        return 0;
    }
}

// An id the model doesn't know gives a default Trivex rather than an error, so callers can't tell
// the two apart.
Trivex PositionOf(const FemModel& model, int nodeId)
{
    const FemModel::Node* node = model.nodes.Find(nodeId);
    return node ? node->position : Trivex();
}

// False means that the node has no value at this load case, which differs from a value of 0; the
// output argument is then left untouched.
bool StatusAt(const FemResults& results, int nodeId, const ResultsId& loadCase, double& status)
{
    if (!results.HasValue(nodeId, 0, FemResults::ContactStatus, loadCase))
        return false;
    status = results.ScalarValue(nodeId, 0, FemResults::ContactStatus, loadCase);
    return true;
}

// Nodes without a status are passed over, and an empty set gives false.
bool AnyStatusAtLeast(const FemResults& results, const Dict<int, int>& nodeSet, const ResultsId& loadCase,
                      double threshold)
{
    for (const auto& entry : nodeSet) {
        double status = 0.0;
        if (StatusAt(results, entry.key, loadCase, status) && status >= threshold)
            return true;
    }
    return false;
}

/// The unit vector from a to b; zero for coincident points.
Trivex Direction(const Trivex& a, const Trivex& b)
{
    return (b - a).Normalized();
}

/// One side of the pair while its facets are built.
struct SideData {
    // These refer to the members of FretContactData for one side, so filling a SideData fills the
    // object itself. The two edge sets below belong to the SideData and last only as long as
    // Process runs.
    List<FemModel::Elem>& elems;
    Dict<int, Trivex>& coords;
    Dict<int, Trivex>& normals;
    List<FacetNode>& facets;
    Dict<int, Trivex>& edgeCoords;
    FretContactData::EdgeSet allEdges = FretContactData::EdgeSet();
    FretContactData::EdgeSet boundaryEdges = FretContactData::EdgeSet();
};

/// Node positions and inward node normals: the first facet's normal is
/// taken as it is, each later facet's is averaged in by halving the sum.
void ComputeNodeNormals(const FemModel& model, SideData& side)
{
    for (const FemModel::Elem& elem : side.elems) {
        const int corners = CornerCount(elem);
        if (corners == 0)
            continue;
        const Trivex a = PositionOf(model, elem.nodes[0]);
        const Trivex b = PositionOf(model, elem.nodes[1]);
        const Trivex c = PositionOf(model, elem.nodes[2]);
        // The factor -1 turns the normal against the corner order: corners (0,0,0), (1,0,0),
        // (0,1,0) have the cross product (0,0,1) and give (0,0,-1). Only the first three corners
        // are used, also for a quadrilateral.
        const Trivex normal = ((b - a).Cross(c - a) * -1.0).Normalized();
        for (int i = 0; i < corners; ++i) {
            const int id = elem.nodes[i];
            if (!side.coords.Contains(id))
                side.coords.Set(id, PositionOf(model, id));
            // Halving at each step gives later facets more weight: after three facets the weights
            // are 1/4, 1/4 and 1/2. The result thus depends on the facet order, and its length can
            // fall below 1.
            if (const Trivex* stored = side.normals.Find(id))
                side.normals.Set(id, (*stored + normal) / 2.0);
            else
                side.normals.Set(id, normal);
        }
    }
}

/// Facet records, and the edges of the side: all of them and those used by
/// one facet only (the boundary of the patch).
void BuildFacets(const FemModel& model, SideData& side)
{
    for (const FemModel::Elem& elem : side.elems) {
        const int corners = CornerCount(elem);
        if (corners == 0)
            continue;
        FacetNode facet;
        for (int i = 0; i < corners; ++i) {
            const int first = elem.nodes[i];
            // The modulo closes the outline: with four corners the last edge runs from corner 3
            // back to corner 0.
            const int second = elem.nodes[(i + 1) % corners];
            // Neighbouring facets may run along a shared edge in opposite directions. Sorting the
            // ids gives both the same key, without which the lookup below would miss the match.
            const FretContactData::EdgeKey edge{std::min(first, second), std::max(first, second)};
            side.allEdges.Set(edge, 0);
            // The second facet on an edge takes it out again. Facets 1-2-3 and 1-3-4 leave 1-2,
            // 2-3, 3-4 and 1-4 as the boundary, while 1-3 stays in allEdges only.
            if (side.boundaryEdges.Contains(edge))
                side.boundaryEdges.Remove(edge);
            else
                side.boundaryEdges.Set(edge, 0);
            facet.nodeIds.Append(first);
            facet.corners.Append(PositionOf(model, first));
        }
        facet.isNode = false;
        facet.facetId = elem.id;
        facet.ComputeArea();
        facet.ComputeCentroid();
        side.facets.Append(facet);
    }
}

// Needs the finished boundaryEdges, so it runs after BuildFacets. A node shared by two edges is
// set twice with the same position and kept once.
void CollectEdgeNodes(const FemModel& model, SideData& side)
{
    for (const auto& entry : side.boundaryEdges) {
        side.edgeCoords.Set(entry.key.first, PositionOf(model, entry.key.first));
        side.edgeCoords.Set(entry.key.second, PositionOf(model, entry.key.second));
    }
}

/// Removes the edges whose two ends both meet more than two edges of the set.
void PruneBranchEdges(FretContactData::EdgeSet& edges)
{
    Dict<int, int> degree;
    for (const auto& entry : edges) {
        for (int node : {entry.key.first, entry.key.second}) {
            if (int* count = degree.Find(node))
                ++*count;
            else
                degree.Set(node, 1);
        }
    }
    // The edges are gathered first and removed afterwards, with the degrees of the full set. This
    // way the outcome doesn't depend on the order of removal, and the set isn't changed while it
    // is iterated.
    List<FretContactData::EdgeKey> branchEdges;
    for (const auto& entry : edges)
        if (degree.Get(entry.key.first) > 2 && degree.Get(entry.key.second) > 2)
            branchEdges.Append(entry.key);
    for (const FretContactData::EdgeKey& edge : branchEdges)
        edges.Remove(edge);
}

// An end of an edge is free when this is false for it. The edge itself is left out of the search,
// since it always meets its own ends.
bool TouchesOther(const FretContactData::EdgeSet& edges, const FretContactData::EdgeKey& self, int node)
{
    for (const auto& entry : edges)
        if (!(entry.key == self) && (entry.key.first == node || entry.key.second == node))
            return true;
    return false;
}

/// The start of a chain over the set: an end met by no other edge, else
/// (a closed loop) the first node of the first edge; -1 for an empty set.
int FindChainStart(const FretContactData::EdgeSet& edges, bool& closed)
{
    // The caller reuses the flag for one piece after another, so a value from the piece before
    // must not survive.
    closed = false;
    for (const auto& entry : edges) {
        if (!TouchesOther(edges, entry.key, entry.key.first))
            return entry.key.first;
        if (!TouchesOther(edges, entry.key, entry.key.second))
            return entry.key.second;
    }
    // Reached only when every end meets another edge. The loop serves to fetch the first entry and
    // returns in its first pass.
    for (const auto& entry : edges) {
        closed = true;
        return entry.key.first;
    }
    return -1;
}

/// The closest point of the surface model to the point over the facets the
/// search tree offers, with no distance limit.
bool ProjectToSurface(const MeshTools& tools, const Trivex& point, Trivex& projected)
{
    List<int> elemIds;
    List<const SurfElemClass*> classes;
    List<Trivex> naturals;
    List<double> distances;
    if (!tools.SurfaceCandidates(point, elemIds, classes, naturals, distances,
                                 std::numeric_limits<double>::infinity()))
        return false;
    int best = 0;
    // The four lists are parallel, so the index of the smallest distance also selects the element,
    // its class and its natural coordinates. On a tie the earlier candidate stays.
    for (int i = 1; i < distances.Count(); ++i)
        if (distances[i] < distances[best])
            best = i;
    List<Trivex> positions;
    for (int id : tools.surfaceModel->elems.Get(elemIds[best]).nodes)
        positions.Append(tools.surfaceModel->nodes.Get(id).position);
    projected = MeshTools::InterpSurfVector(*classes[best], Vec2D(naturals[best].x, naturals[best].y), positions,
                                            false);
    return true;
}

} // namespace

String ContactPairName(const FemModel::SurfPairDef& pair)
{
    if (pair.attrs) {
        for (const char* attribute : {"ansys_contact_pair", "abaqus_contact_pair"}) {
            // The first attribute that is present decides. If it can't be read as a string,
            // neither the second attribute nor the surface names are tried.
            if (!pair.attrs->Contains(attribute))
                continue;
            try {
                return pair.attrs->GetString(attribute);
            } catch (const ExceptBase&) {
                return String();   // an attribute of another type names nothing
            }
        }
    }
    if (pair.firstSurfaces.Count() > 0 && pair.secondSurfaces.Count() > 0)
        return pair.firstSurfaces[0] + "_" + pair.secondSurfaces[0];
    return String();
}

/// Why no pair was chosen: none named, or the name is none of the model's
/// pairs (which are listed).
String NoPairText(const FemModel& model, const List<String>& pairNames)
{
    String names;
    for (const auto& entry : model.contactPairs) {
        const String name = ContactPairName(entry.value);
        if (name.Length() > 0)
            names = names + (names.Length() > 0 ? ", " : "") + name;
    }
    // With pairs A_B and C_D in the model and X asked for, the text reads "no contact pair X in
    // the model; its contact pairs are A_B, C_D".
    String text = pairNames.Count() == 0 ? String("no contact pair named")
                                         : "no contact pair " + pairNames[0] + " in the model";
    return text + (names.Length() > 0 ? "; its contact pairs are " + names : String("; it has no contact pair"));
}

void AddContactNodes(const FemModel& model, const String& name, Dict<int, int>& nodeSet)
{
    if (const int* setId = model.nodeSetIds.Find(name)) {
        if (const FemModel::Set* set = model.nodeSets.Find(*setId)) {
            // A node set takes precedence: a surface of the same name isn't looked at. Nodes are
            // added to what the set already holds, which lets FindPair gather several surfaces of
            // one side.
            set->MergeInto(nodeSet, false);
            return;
        }
    }
    model.CollectNamedNodes(name, nodeSet);
}

void FacetNode::ComputeArea()
{
    if (isNode) {
        area = 0.0;
        return;
    }
    if (corners.Count() < 3)
        return;
    // For corners (0,0,0), (2,0,0), (2,1,0) the cross product has length 2: a triangle gets area
    // 1, a quadrilateral that goes on to (0,1,0) gets 2.
    const double parallelogram = (corners[1] - corners[0]).Cross(corners[2] - corners[0]).Length();
    area = corners.Count() == 3 ? parallelogram / 2.0 : parallelogram;
}

void FacetNode::ComputeCentroid()
{
    if (isNode) {
        centroid = point;
        return;
    }
    Trivex sum;
    for (const Trivex& corner : corners)
        sum += corner;
    centroid = corners.Count() > 0 ? sum / static_cast<double>(corners.Count()) : Trivex();
}

bool FacetNode::AllNodesIn(const Dict<int, int>& set) const
{
    for (int id : nodeIds)
        if (!set.Contains(id))
            return false;
    return true;
}

bool FacetNode::AnyNodeIn(const Dict<int, Trivex>& map) const
{
    for (int id : nodeIds)
        if (map.Contains(id))
            return true;
    return false;
}

bool FacetNode::operator==(const FacetNode& other) const
{
    if (isNode && other.isNode)
        return nodeId == other.nodeId;
    if (nodeIds.Count() != other.nodeIds.Count())
        return false;
    // The order of the ids counts: 1-2-3 and 2-3-1 are different facets here.
    for (int i = 0; i < nodeIds.Count(); ++i)
        if (nodeIds[i] != other.nodeIds[i])
            return false;
    return true;
}

std::int32_t DictHash(const FacetNode& key)
{
    if (key.isNode)
        return key.nodeId;
    // Unsigned arithmetic wraps on overflow, where a signed sum would be undefined. The order of
    // the ids doesn't enter, so 1-2-3 and 2-3-1 both give 6 and only operator== tells them apart.
    std::uint32_t sum = 0;
    for (int id : key.nodeIds)
        sum += static_cast<std::uint32_t>(id);
    return static_cast<std::int32_t>(sum);
}

// The later steps append to the lists, so a second Process without this would mix the results of
// two pairs. A new result member has to be cleared here too.
void FretContactData::Reset()
{
    processed = false;
    problem = String();
    contactSurface = String();
    targetSurface = String();
    contactElems.Clear();
    targetElems.Clear();
    contactNodes.Clear();
    targetNodes.Clear();
    contactCoords.Clear();
    targetCoords.Clear();
    contactNormals.Clear();
    targetNormals.Clear();
    contactFacets.Clear();
    targetFacets.Clear();
    contactEdgeCoords.Clear();
    targetEdgeCoords.Clear();
    edgeNodeIds.Clear();
    edgeNodeCoords.Clear();
    edgeBases.Clear();
    edgeTargetPoints.Clear();
    inContactIds.Clear();
    inContactCoords.Clear();
    pairedNodeIds.Clear();
    pairedPoints.Clear();
    minNodeSpacing = 1.0;
}

void FretContactData::Process(const FemModel& model, const FemResults& results, const MeshTools& tools,
                              const List<String>& pairNames, const List<ResultsId>& loadCases)
{
    Reset();
    // Each stop is logged as it always was and kept as the reason.
    const auto stop = [this](const char* text) {
        WarnContact(text);
        problem = TextCatalog::Instance().TranslateC(text);
    };
    if (loadCases.Count() == 0) {
        problem = "no results load case";
        return;
    }
    if (!results.HasType(FemResults::ContactStatus, 0)) {
        stop("No contact status results");
        return;
    }
    model.BuildNodeElemMap();
    Dict<int, int> contactSet;
    Dict<int, int> targetSet;
    if (pairNames.Count() > 1)
        WarnContact("Processing only first contact pair");
    // A pair can be found and still bring no nodes. The list of available pairs is therefore added
    // to the reason only when no pair matched.
    const bool found = FindPair(model, pairNames, contactSet, targetSet);
    if (contactSet.Count() == 0) {
        stop("No master/contact nodes found");
        if (!found) {
            const String why = NoPairText(model, pairNames);
            Logger::Instance().Warning("%s", why.CStr());
            problem = problem + ": " + why;
        }
        return;
    }
    if (targetSet.Count() == 0) {
        stop("No slave/target nodes found");
        return;
    }
    // Has to come before the facets are collected, because a swap decides which set becomes the
    // contact side.
    OrientSides(results, loadCases[0], contactSet, targetSet);

    List<FemModel::Elem> facets;
    tools.ElemsOfNodeSet(contactSet, facets, contactNodes);
    // Facets without usable corners are dropped here, so the element lists hold only triangles and
    // quadrilaterals that can be turned into facet records.
    for (const FemModel::Elem& facet : facets)
        if (CornerCount(facet) > 0)
            contactElems.Append(facet);
    facets.Clear();
    tools.ElemsOfNodeSet(targetSet, facets, targetNodes);
    for (const FemModel::Elem& facet : facets)
        if (CornerCount(facet) > 0)
            targetElems.Append(facet);
    if (contactElems.Count() == 0) {
        stop("Cannot compute fretting nucleation without contact elements");
        return;
    }

    SideData contact{contactElems, contactCoords, contactNormals, contactFacets, contactEdgeCoords};
    SideData target{targetElems, targetCoords, targetNormals, targetFacets, targetEdgeCoords};
    ComputeNodeNormals(model, contact);
    ComputeNodeNormals(model, target);
    BuildFacets(model, contact);
    BuildFacets(model, target);
    CollectEdgeNodes(model, contact);
    CollectEdgeNodes(model, target);

    FindInContactNodes(model, results, loadCases);
    if (inContactIds.Count() == 0) {
        stop("No nodes in contact");
        return;
    }
    WalkEdge(contact.allEdges, contact.boundaryEdges);
    // The walk yields corner nodes of contact facets, which all have an entry in contactCoords, so
    // the coordinates stay parallel to edgeNodeIds.
    for (int id : edgeNodeIds)
        if (const Trivex* position = contactCoords.Find(id))
            edgeNodeCoords.Append(*position);
    // The frames come before the projection, since ProjectOnTarget removes failed nodes from ids,
    // coordinates and frames by the same indices.
    BuildEdgeBases();
    ProjectOnTarget();
    processed = true;
}

bool FretContactData::FindPair(const FemModel& model, const List<String>& pairNames, Dict<int, int>& contactSet,
                               Dict<int, int>& targetSet)
{
    if (pairNames.Count() == 0)
        return false;
    for (const auto& entry : model.contactPairs) {
        const FemModel::SurfPairDef& pair = entry.value;
        const String name = ContactPairName(pair);
        if (name.Length() == 0 || !(name == pairNames[0]))
            continue;
        // Only the first surface of each side lends its name, whereas the node sets below collect
        // the nodes of all its surfaces.
        contactSurface = pair.firstSurfaces.Count() > 0 ? pair.firstSurfaces[0] : String();
        targetSurface = pair.secondSurfaces.Count() > 0 ? pair.secondSurfaces[0] : String();
        for (const String& master : pair.firstSurfaces)
            AddContactNodes(model, master, contactSet);
        for (const String& slave : pair.secondSurfaces)
            AddContactNodes(model, slave, targetSet);
        return true;
    }
    return false;
}

void FretContactData::OrientSides(const FemResults& results, const ResultsId& loadCase, Dict<int, int>& contactSet,
                                  Dict<int, int>& targetSet)
{
    // The first side keeps its role if any of its nodes reaches the threshold, even when the other
    // side has such nodes too.
    if (AnyStatusAtLeast(results, contactSet, loadCase, kContactCondition))
        return;
    if (AnyStatusAtLeast(results, targetSet, loadCase, kContactCondition)) {
        // Sets and names are swapped together, so that contactSurface keeps naming the nodes in
        // contactSet.
        std::swap(contactSet, targetSet);
        std::swap(contactSurface, targetSurface);
        return;
    }
    // Not a stop: the sides stay as named, and Process goes on to look for nodes in contact in all
    // load cases.
    WarnContact("No contact conditions on master or slave nodes");
}

void FretContactData::FindInContactNodes(const FemModel& model, const FemResults& results,
                                         const List<ResultsId>& loadCases)
{
    Dict<int, int> kept;
    for (const ResultsId& loadCase : loadCases) {
        // Keyed by node id, so a node shared by several facets counts once in the comparison
        // below.
        Dict<int, int> inContact;
        for (const FacetNode& facet : contactFacets) {
            for (int id : facet.nodeIds) {
                double status = 0.0;
                if (StatusAt(results, id, loadCase, status) && status >= kInContact)
                    inContact.Set(id, 0);
            }
        }
        // One load case wins as a whole; the nodes of different cases are never merged. With 4, 7
        // and 7 nodes the second case is kept, as a tie doesn't replace the earlier one.
        if (inContact.Count() > kept.Count())
            kept = inContact;
    }
    for (const auto& entry : kept) {
        inContactIds.Append(entry.key);
        inContactCoords.Append(PositionOf(model, entry.key));
    }
    minNodeSpacing = std::numeric_limits<double>::max();
    for (const Trivex& a : inContactCoords) {
        for (const Trivex& b : inContactCoords) {
            // Each node is also compared with itself; the test for a positive distance keeps that
            // 0 out. With a single node the spacing stays at the largest double.
            const double distance = a.Distance(b);
            if (distance > 0.0 && distance < minNodeSpacing)
                minNodeSpacing = distance;
        }
    }
}

void FretContactData::WalkEdge(const EdgeSet& allEdges, const EdgeSet& boundaryEdges)
{
    // These unordered ids are a fallback: WalkEdgeChain replaces them, but leaves them alone when
    // it gets an empty set.
    for (const auto& entry : contactEdgeCoords)
        edgeNodeIds.Append(entry.key);
    EdgeSet walk;
    // Interior edges that join two boundary nodes get in as well. For quadrilaterals 1-2-5-4 and
    // 2-3-6-5 that is 2-5, whose ends both meet three edges, so pruning removes it and leaves the
    // loop through all six nodes.
    for (const auto& entry : allEdges)
        if (contactEdgeCoords.Contains(entry.key.first) && contactEdgeCoords.Contains(entry.key.second))
            walk.Set(entry.key, 0);
    if (walk.Count() > 0)
        PruneBranchEdges(walk);
    else
        walk = boundaryEdges;

    WalkEdgeChain(walk, edgeNodeIds);
}

// The set is taken by value because finished pieces are removed from it. For edges 1-2 and 2-3,
// started at 1, the chain is 1, 2, 3; a triangle gives 1, 2, 3, 1.
bool WalkEdgeChain(FretContactData::EdgeSet walk, List<int>& chain)
{
    using EdgeKey = FretContactData::EdgeKey;
    const int edgeCount = walk.Count();
    bool closed = false;
    int start = FindChainStart(walk, closed);
    if (start < 0)
        return false;
    chain.Clear();
    chain.Append(start);
    const auto appendUnlessLast = [&chain](int node) {
        if (chain[-1] != node)
            chain.Append(node);
    };
    int current = start;
    // Counts over all pieces and is never reset, so comparing it with edgeCount tells whether
    // edges remain elsewhere.
    int taken = 0;
    bool haveLast = false;
    EdgeKey last{0, 0};
    FretContactData::EdgeSet used;
    // Every step takes an edge not taken before or ends a piece, so the walk
    // ends; the bound is a guard only.
    for (int guard = 0; guard <= 4 * edgeCount + 4; ++guard) {
        bool found = false;
        for (const auto& entry : walk) {
            const EdgeKey& edge = entry.key;
            if (edge.first != current && edge.second != current)
                continue;
            if ((haveLast && edge == last) || used.Contains(edge))
                continue;   // an edge taken twice would let a loop with a tail run forever
            found = true;
            last = edge;
            break;
        }
        if (found) {
            ++taken;
            used.Set(last, 0);
            haveLast = true;
            current = last.first == current ? last.second : last.first;
        }
        // A piece ends when a loop is back at its start, or when no edge leads on while some are
        // still untaken. Its edges then go, so that FindChainStart sees only the remaining pieces.
        if ((closed && current == start && taken <= edgeCount) || (!found && taken < edgeCount)) {
            for (const auto& entry : used)
                walk.Remove(entry.key);
            used.Clear();
            if (walk.Count() == 0) {
                // Repeats the first node of a loop that ends the walk, which BuildEdgeBases takes
                // as the sign of a closed chain. A loop followed by another piece doesn't get its
                // first node repeated.
                appendUnlessLast(current);
                return true;
            }
            start = FindChainStart(walk, closed);
            chain.Append(start);
            current = start;
            haveLast = false;
            continue;
        }
        appendUnlessLast(current);
        // No edge leads on and none is left, so the open last piece is complete.
        if (!found)
            return true;
    }
    return true;
}

void FretContactData::BuildEdgeBases()
{
    const List<Trivex>& p = edgeNodeCoords;
    const int count = p.Count();
    const bool chainClosed = edgeNodeIds.Count() > 1 && edgeNodeIds[0] == edgeNodeIds[-1];
    for (int j = 0; j < count; ++j) {
        const int last = count - 1;
        Trivex tangent;
        if (count < 2) {
            tangent = Trivex();
        } else if (j == 0) {
            // In a closed chain the last point repeats the first, so the true predecessor of point
            // 0 is the one at last - 1.
            tangent = chainClosed ? (Direction(p[last - 1], p[0]) + Direction(p[0], p[1])) / 2.0
                                  : Direction(p[0], p[1]);
        } else if (j == last) {
            // The last point is the first one again and takes its tangent, already stored by then,
            // so that both ends of the loop agree.
            tangent = chainClosed ? edgeBases[0].rows[2] : Direction(p[last - 1], p[last]);
        } else {
            tangent = (Direction(p[j - 1], p[j]) + Direction(p[j], p[j + 1])) / 2.0;
        }
        // The mean of two unit vectors is shorter than 1 at a bend: (1,0,0) and (0,1,0) give
        // (0.5,0.5,0).
        tangent = tangent.Normalized();
        const int id = j < edgeNodeIds.Count() ? edgeNodeIds[j] : 0;
        const Trivex* stored = contactNormals.Find(id);
        const Trivex normal = stored ? *stored : Trivex();
        Basis frame;
        frame.rows[0] = normal.Cross(tangent).Normalized();
        frame.rows[1] = normal;
        frame.rows[2] = tangent;
        edgeBases.Append(frame);
    }
}

void FretContactData::ProjectOnTarget()
{
    // The target facets alone, numbered afresh: only positions and node ids
    // are asked of this model.
    FemModel surface;
    int nextId = 1;
    // Elements get new numbers but keep their node ids, so the ids found through this model are
    // also valid in the full one.
    for (const FemModel::Elem& elem : targetElems)
        surface.AddElem(nextId++, elem.propId, elem.type, elem.nodes);
    for (const auto& entry : targetNodes)
        surface.AddNode(entry.key, entry.value);
    const MeshTools targetTools(surface);

    List<int> failed;
    for (int i = 0; i < edgeNodeCoords.Count(); ++i) {
        // Only successes are appended, and failures are noted in ascending order, as RemoveIndices
        // requires. If 1 and 3 of five nodes fail, the three points belong to 0, 2 and 4, the very
        // entries that remain in the other lists.
        Trivex projected;
        if (ProjectToSurface(targetTools, edgeNodeCoords[i], projected))
            edgeTargetPoints.Append(projected);
        else
            failed.Append(i);
    }
    RemoveIndices(edgeNodeIds, failed);
    RemoveIndices(edgeNodeCoords, failed);
    RemoveIndices(edgeBases, failed);

    // The indices so far refer to the edge lists; left in place, they would remove unrelated
    // in-contact nodes.
    failed.Clear();
    for (int i = 0; i < inContactCoords.Count(); ++i) {
        Trivex projected;
        if (ProjectToSurface(targetTools, inContactCoords[i], projected)) {
            pairedPoints.Append(projected);
            pairedNodeIds.Append(targetTools.NearestSurfaceNode(projected, true));
        } else {
            failed.Append(i);
        }
    }
    RemoveIndices(inContactIds, failed);
    RemoveIndices(inContactCoords, failed);
}

bool CheckMidsideContactStatus(const FemModel& model, const FemResults& results, const ResultsId& loadCase)
{
    for (const auto& entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        // Local index of the first mid-side node, which equals the number of corners: a ten-node
        // tetrahedron has corners 0 to 3 and mid-side nodes from 4 on. The continue under default
        // moves on to the next element.
        int firstMidside = 0;
        switch (elem.type) {
        case Fem::ElemTet10: firstMidside = 4; break;
        case Fem::ElemPyramid13: firstMidside = 5; break;
        case Fem::ElemWedge15: firstMidside = 6; break;
        case Fem::ElemBrick20: firstMidside = 8; break;
        default: continue;
        }
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        if (!elemClass)
            continue;
        // The smaller count keeps the local index valid for both the element's node list and its
        // class.
        const int nodeCount = std::min(elem.nodes.Count(), elemClass->NodeCount());
        for (int local = firstMidside; local < nodeCount; ++local) {
            double midside = 0.0;
            // A missing value proves nothing and is passed over; only a stored 0 can fail the
            // check.
            if (!StatusAt(results, elem.nodes[local], loadCase, midside))
                continue;
            int first = 0;
            int second = 0;
            elemClass->MidsideEnds(local, first, second);
            if (first == local || first >= elem.nodes.Count() || second >= elem.nodes.Count())
                continue;
            double firstStatus = 0.0;
            double secondStatus = 0.0;
            if (!StatusAt(results, elem.nodes[first], loadCase, firstStatus)
                || !StatusAt(results, elem.nodes[second], loadCase, secondStatus))
                continue;
            // Corners with 2 and 1 have the mean 1.5, so a 0 between them fails the check. With 0
            // at both corners a 0 in the middle is consistent. The first such node settles the
            // answer.
            if (midside == 0.0 && (firstStatus + secondStatus) / 2.0 > 0.0)
                return false;
        }
    }
    return true;
}

} // namespace ZTools
