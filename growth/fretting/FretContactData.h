#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "growth/Basis.h"

#include <cstdint>

namespace ZTools {

class MeshTools;

/// One contact location: a single node, or a facet of the surface model.
struct FacetNode {
    FacetNode() = default;

    bool isNode = false;
    int nodeId = 0;        ///< node id when isNode
    Trivex point;          ///< node position when isNode
    int facetId = 0;       ///< element id of the facet
    List<int> nodeIds;     ///< corner node ids in element order
    List<Trivex> corners;  ///< corner positions, same order
    Trivex centroid;       ///< mean of the corners; the point of a node
    double area = 0.0;     ///< facet area; 0 for a node

    /// 0 for a node; for three corners half the parallelogram area of the
    /// first three, for four the whole; unchanged with fewer than three.
    void ComputeArea();
    /// The point of a node, else the mean of the corners.
    void ComputeCentroid();
    /// Whether every node id is a key of the set (true for no ids).
    bool AllNodesIn(const Dict<int, int>& set) const;
    /// Whether some node id is a key of the map.
    bool AnyNodeIn(const Dict<int, Trivex>& map) const;
    /// Nodes are equal by node id; otherwise by the node id lists.
    bool operator==(const FacetNode& other) const;
};

/// The name a contact pair answers to: its solver attribute
/// ("ansys_contact_pair", else "abaqus_contact_pair"), else the first names of
/// its two sides joined by "_"; empty when it has none.
String ContactPairName(const FemModel::SurfPairDef& pair);
/// Adds the nodes a contact side's name stands for: the node set of that
/// name, else the named surface's nodes; an unknown name adds nothing.
void AddContactNodes(const FemModel& model, const String& name, Dict<int, int>& nodeSet);

/// The node id of a node, else the wrapping sum of the node ids.
std::int32_t DictHash(const FacetNode& key);

/// The geometric description of one contact pair of a solved model: the two
/// sides' facets and nodes, the nodes in contact under load with their
/// partners on the target side, and the edge of the contact zone with local
/// frames. Rebuilt from scratch by every Process.
class FretContactData {
public:
    /// An edge as a node-id pair, smaller id first.
    using EdgeKey = UPair<int>;
    using EdgeSet = Dict<EdgeKey, int>;

    /// Finds the contact pair named first in `pairNames` and fills every field.
    /// Problems are logged as warnings and end the processing with `processed`
    /// false and the reason in `problem`; nothing is thrown. The first load
    /// case orients the sides, all of them are searched for nodes in contact.
    void Process(const FemModel& model, const FemResults& results, const MeshTools& tools,
                 const List<String>& pairNames, const List<ResultsId>& loadCases);

    bool processed = false;
    /// Why the last Process stopped short; empty once processed.
    String problem;
    String contactSurface;
    String targetSurface;
    List<FemModel::Elem> contactElems;
    List<FemModel::Elem> targetElems;
    Dict<int, FemModel::Node> contactNodes;
    Dict<int, FemModel::Node> targetNodes;
    Dict<int, Trivex> contactCoords;
    Dict<int, Trivex> targetCoords;
    /// Inward normal at every corner node of the side's facets.
    Dict<int, Trivex> contactNormals;
    Dict<int, Trivex> targetNormals;
    List<FacetNode> contactFacets;
    List<FacetNode> targetFacets;
    /// The nodes on the boundary of each side's facet patch.
    Dict<int, Trivex> contactEdgeCoords;
    Dict<int, Trivex> targetEdgeCoords;
    /// The edge of contact in walk order, a closed loop ending on its first id.
    List<int> edgeNodeIds;
    List<Trivex> edgeNodeCoords;
    /// Per edge node: rows normal × tangent, normal, tangent.
    List<Basis> edgeBases;
    List<Trivex> edgeTargetPoints;
    /// Contact-side nodes in contact in the load case that has the most.
    List<int> inContactIds;
    List<Trivex> inContactCoords;
    /// Per in-contact node: the nearest target corner node to its projection.
    List<int> pairedNodeIds;
    /// Per in-contact node: its projection onto the target surface.
    List<Trivex> pairedPoints;
    /// Smallest positive distance between two in-contact nodes.
    double minNodeSpacing = 1.0;

private:
    void Reset();
    bool FindPair(const FemModel& model, const List<String>& pairNames, Dict<int, int>& contactSet,
                  Dict<int, int>& targetSet);
    void OrientSides(const FemResults& results, const ResultsId& loadCase, Dict<int, int>& contactSet,
                     Dict<int, int>& targetSet);
    void FindInContactNodes(const FemModel& model, const FemResults& results, const List<ResultsId>& loadCases);
    void WalkEdge(const EdgeSet& allEdges, const EdgeSet& boundaryEdges);
    void BuildEdgeBases();
    void ProjectOnTarget();
};

/// The nodes of an edge set in walk order, from a free end (or, for a closed
/// loop, from the first edge's first node, which then ends the chain too);
/// several pieces follow one another. No edge is taken twice. False, the
/// chain untouched, for an empty set.
bool WalkEdgeChain(FretContactData::EdgeSet edges, List<int>& chain);

/// False when some mid-side node of a quadratic solid has a contact status of
/// exactly 0 at the load case while both corners of its edge have one and
/// their mean is above 0: such results lost their mid-side values.
bool CheckMidsideContactStatus(const FemModel& model, const FemResults& results, const ResultsId& loadCase);

} // namespace ZTools
