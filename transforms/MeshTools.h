#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/PackedBoxTree.h"
#include "base/Pair.h"
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"

#include <cstddef>
#include <memory>
#include <new>

namespace ZTools {

class ElemClass;
class FemResults;
class SurfElemClass;

/// Geometric and result questions about one FE model that stay valid while
/// other models come and go: which element contains a point and where, and
/// the exterior surface of the model. The object is a private copy of the
/// model it was built from; the FE results are not copied and must outlive
/// the queries that use them.
class MeshTools : public FemModel {
public:
    /// Copies the model and builds every search structure; `results` belong
    /// to the caller.
    MeshTools(const FemModel& source, FemResults* results);
    /// The same without results.
    explicit MeshTools(const FemModel& source);
    MeshTools(const MeshTools&) = delete;
    MeshTools& operator=(const MeshTools&) = delete;
    ~MeshTools();

    // Lookups. Each returns false, leaving the list untouched, when the
    // model (or the surface model) lacks the node or element.

    /// Ids of the elements that use the node.
    bool ElemsOfNode(int nodeId, List<int>& elemIds) const;
    /// Ids of the surface elements that use the node.
    bool SurfElemsOfNode(int nodeId, List<int>& elemIds) const;
    /// Node ids of a surface element.
    bool SurfElemNodes(int surfElemId, List<int>& nodeIds) const;
    /// Node ids of an element.
    bool ElemNodes(int elemId, List<int>& nodeIds) const;
    /// Whether the surface model holds the node.
    bool HasSurfNode(int nodeId) const;

    // Point location.

    /// The solid element containing the point, or else the nearest one: its
    /// id, class (after reduction of a collapsed element), natural
    /// coordinates (clamped into the element when the point lies outside)
    /// and the distance from the point (0 inside). `propFilter` -1 admits
    /// every property id. A non-exhaustive search of a point inside no
    /// element settles for the first element within a tenth of the smallest
    /// element size. False when no element is near.
    bool FindElement(const Trivex& point, int& elemId, const ElemClass*& elemClass, Trivex& natural,
                     double& distance, int propFilter = -1, bool exhaustive = false);
    /// The class and node positions of an element, a collapsed or partly
    /// empty one reduced to the class it really has; false when a node is
    /// missing from the model.
    bool ElemNodeCoords(const Elem& elem, const ElemClass*& elemClass, List<Trivex>& positions) const;
    /// The same, with the node ids of the reduced element.
    bool ElemNodeCoords(const Elem& elem, const ElemClass*& elemClass, List<Trivex>& positions,
                        List<int>& nodeIds) const;
    /// The type code and node ids of an element as it is solved: quadratic
    /// elements lacking a node become linear, an eight-node brick with
    /// collapsed edges a tetrahedron, wedge or pyramid.
    static Fem::ElemType ReducedElem(const Elem& elem, List<int>& nodeIds);
    /// Natural coordinates of a point for a solid class and node positions,
    /// or NoSolution() when the Jacobian is singular.
    Trivex SolidNaturalCoords(const ElemClass& elemClass, const List<Trivex>& positions, const Trivex& point) const;
    /// (u, v, 0) of the point nearest to `point` on a surface element (type
    /// code 12 to 16); it may lie outside the element.
    Trivex SurfNaturalCoords(const SurfElemClass& surfClass, int type, const List<Trivex>& positions,
                             const Trivex& point) const;
    /// (u, 0, 0) of the point nearest to `point` on a line.
    static Trivex LineNaturalCoord(const SurfElemClass& lineClass, const List<Trivex>& positions,
                                   const Trivex& point);
    /// The no-solution marker of SolidNaturalCoords.
    static Trivex NoSolution() { return Trivex(1e26, 1e26, 1e26); }
    /// Whether natural coordinates are the no-solution marker.
    static bool IsNoSolution(const Trivex& natural);

    /// Σ Nᵢ valueᵢ with the shape functions of the class at the natural point.
    static double InterpScalar(const ElemClass& elemClass, const Trivex& natural, const List<double>& values);
    static Trivex InterpVector(const ElemClass& elemClass, const Trivex& natural, const List<Trivex>& values);
    static ColTensor InterpTensor(const ElemClass& elemClass, const Trivex& natural,
                                  const List<ColTensor>& values);
    /// Σ Nᵢ valueᵢ on a surface class; the corner functions alone when
    /// `linearOnly` is set or fewer than six values are given.
    static double InterpSurfScalar(const SurfElemClass& surfClass, const Vec2D& natural, const List<double>& values,
                                   bool linearOnly);
    static Trivex InterpSurfVector(const SurfElemClass& surfClass, const Vec2D& natural,
                                   const List<Trivex>& values, bool linearOnly);

    /// The element containing the point within the tolerance.
    bool ElemAtPoint(const Trivex& point, int& elemId, Trivex& natural);
    /// True when an element lies nearer than the limit; else distance 0.
    bool IsNearModel(const Trivex& point, double& distance, double limit, bool exhaustive);
    /// The opposite answer of a non-exhaustive IsNearModel.
    bool IsAwayFromModel(const Trivex& point, double& distance, double limit);
    /// (node id, shape-function weight) of the element containing the point
    /// within the tolerance; false when there is none.
    bool ShapeWeightsAtPoint(const Trivex& point, List<Pair<int, double>>& weights);
    /// Every element whose box contains the point and which contains it
    /// (distance 0) or lies within the limit (clamped coordinates and distance).
    bool SolidCandidates(const Trivex& point, List<int>& elemIds, List<const ElemClass*>& classes,
                         List<Trivex>& naturals, List<double>& distances, double limit) const;
    /// Ids of the elements whose grown boxes overlap the box.
    void ElemsInBox(List<int>& elemIds, const Trivex& boxMin, const Trivex& boxMax) const;

    // Results at points. Gatherers give the nodal values of one element in
    // the node order of the class it is solved as (ReducedElem); a node
    // without a value takes the mean of its edge's end nodes when both have
    // one, else zero (reported on standard output when `verbose`).

    /// Where a node of a remeshed model lies in this model.
    struct NodeLocation {
        int elem = -1;
        const ElemClass* elemClass = nullptr;
        /// The class of a location on a surface-model element.
        const SurfElemClass* surfClass = nullptr;
        Trivex natural;
        double distance = 0.0;
        int nearestNode = -1;
    };

    /// Displacements of an element: -1 when it is missing, 0 when a node had
    /// no value, else 1.
    int ElemDisplacements(int elemId, List<Trivex>& values, const ResultsId& step, bool verbose);
    /// Total strains, as ElemDisplacements.
    int ElemStrains(int elemId, List<ColTensor>& values, const ResultsId& step, bool verbose);
    /// Stresses, as ElemDisplacements.
    int ElemStresses(int elemId, List<ColTensor>& values, const ResultsId& step, bool verbose);
    /// Displacements of a surface-model element, as ElemDisplacements.
    int SurfElemDisplacements(int surfElemId, List<Trivex>& values, const ResultsId& step, bool verbose);
    /// Temperatures of an element; true when a node had a value of its own.
    bool ElemTemperatures(int elemId, List<double>& values, const ResultsId& step, bool verbose);
    /// Contact status values of an element, as ElemTemperatures (never verbose).
    bool ElemContactStatus(int elemId, List<double>& values, const ResultsId& step, bool verbose);
    /// Temperatures of an element from the node values of a temperature
    /// condition's node set.
    void ElemBcTemperatures(int elemId, const BoundCond& condition, List<double>& values);

    /// Results interpolated at a point (the nearest point of the nearest
    /// element when it lies outside); false, output untouched, when the
    /// point cannot be located or there are no results.
    bool DisplacementAtPoint(const Trivex& point, Trivex& value, const ResultsId& step, int propFilter = -1);
    bool StrainAtPoint(const Trivex& point, ColTensor& value, const ResultsId& step, int propFilter = -1,
                       bool exhaustive = false);
    bool TensorAtPoint(const Trivex& point, ColTensor& value, const ResultsId& step, int propFilter = -1,
                       bool exhaustive = false);
    bool TemperatureAtPoint(const Trivex& point, double& value, const ResultsId& step, int propFilter = -1);
    bool ContactStatusAtPoint(const Trivex& point, double& value, const ResultsId& step, int propFilter = -1);
    /// Position, and displacement and stress of the first load step's last
    /// sub-step where the results hold them (else left as they are); false
    /// when the model lacks the node.
    bool NodeResults(int nodeId, Trivex& position, Trivex& displacement, ColTensor& stress) const;
    /// Locates every node of a remeshed model in this one. Nodes of undefined
    /// position are not mapped, and leave the remeshed model when no element
    /// uses them; nodes that cannot be located are warned about. Always true.
    bool MapRemeshedNodes(FemModel& remeshed, Dict<int, NodeLocation>& locations,
                          const Dict<int, int>& excluded = Dict<int, int>());
    /// Temperatures of a temperature condition of the remeshed model at its
    /// mapped nodes; a condition of another type gives nothing.
    void TransferBcTemperatures(int conditionId, const FemModel& remeshed, const Dict<int, NodeLocation>& locations,
                                Dict<int, double>& temperatures);

    // Surface queries over the surface model.

    /// Surface elements whose box contains the point, with the clamped local
    /// coordinates and distance of the point's projection: every one that
    /// projects inside within the limit, and those projecting outside while
    /// at most two entries are held.
    bool SurfaceCandidates(const Trivex& point, List<int>& elemIds, List<const SurfElemClass*>& classes,
                           List<Trivex>& naturals, List<double>& distances, double limit) const;
    /// The projection of the point on the first surface candidate within the
    /// smallest element size; false (output untouched) when there is none.
    bool ClosestSurfacePoint(const Trivex& point, Trivex& closest) const;
    /// The displacement at that projection.
    bool ClosestSurfaceDisplacement(const Trivex& point, Trivex& displacement, const ResultsId& step);
    /// The clamped projection of a point on a surface element: class, local
    /// coordinates and distance (untouched for an element of another kind).
    void ProjectOnSurfElem(const Elem& surfElem, const SurfElemClass*& surfClass, Trivex& natural,
                           double& distance, const Trivex& point) const;
    /// The nearest node of the surface model (mid-side nodes skipped on
    /// request); -1 when it has none.
    int NearestSurfaceNode(const Trivex& point, bool skipMidside) const;
    /// Unit normal of a surface element at a local node (-1: its centre); a
    /// line's normal lies in the x-y plane.
    void SurfElemNormal(Trivex& normal, int localNode, int surfElemId) const;
    /// Unit mean of the normals of the surface elements at the node; the zero
    /// vector for a node on none.
    void SurfNodeNormal(Trivex& normal, int nodeId) const;
    /// Distances from a surface node to its edge neighbours, each once.
    bool NeighbourDistances(int nodeId, List<double>& distances) const;
    /// Corner lists of the surface faces whose corners all lie in the set,
    /// and the positions of the set's surface nodes.
    void FacesOfNodeSet(Dict<int, int> nodeSet, List<List<int>>& faces, Dict<int, Trivex>& positions) const;
    /// Copies of the surface faces lying in the set and of every line, and of
    /// the set's surface nodes.
    void ElemsOfNodeSet(Dict<int, int> nodeSet, List<Elem>& surfElems, Dict<int, Node>& surfNodes) const;
    /// Adds to the surface model's node set of that name the members of the
    /// model's set that the surface model holds at exactly the same place.
    void CopyNodeSetToSurface(const String& name);
    /// Unit normal of the triangle of the first three listed nodes.
    static void FaceNormalOf(Trivex& normal, const FemModel& model, const List<int>& nodeIds);
    /// The negated normal of a solid element's face through its first three
    /// corners; zero for other elements.
    static void InwardFaceNormal(const Elem& elem, int localFace, const FemModel& model, Trivex& normal);
    /// Lists the face's element under every node of the face (once each).
    static void AddFaceElems(const CrackFace& face, const FemModel& model, Dict<int, List<int>>& nodeElemIds);
    /// AddFaceElems for the main-side faces (kinds 1 and 3) of a list.
    static void AddMainFaceElems(const List<CrackFace>& faces, const FemModel& model,
                                 Dict<int, List<int>>& nodeElemIds);
    /// AddFaceElems for the mate-side faces (kinds 2 and 4) of a list.
    static void AddMateFaceElems(const List<CrackFace>& faces, const FemModel& model,
                                 Dict<int, List<int>>& nodeElemIds);
    /// A node of the model within the tolerance of the position: the node of
    /// that id when it lies there, else one found through the element boxes
    /// of the model; -1 when none. The boxes are built on first need and
    /// rebuilt when another model is asked.
    int FindCoincidentNode(const FemModel& model, int nodeId, const Trivex& position, double tolerance);
    /// Forgets the boxes of FindCoincidentNode.
    void DropCoincidentTree();

    // Node sets of this model found again on the exterior of a remeshed one.

    /// Lists every exterior face of the remeshed model under each of its
    /// nodes, leaving out nodes whose faces all lie on the crack faces.
    void BuildExteriorNodeFaces(const FemModel& remeshed);
    /// Matches the remeshed model's exterior nodes to the old node set:
    /// to an old node within the tolerance (≤ 0: 1e-6), carrying its
    /// coordinate system and "Retain" mark, or to a surface face covered by
    /// the set whose orientation agrees with the node's faces. `matched`
    /// gets the matched node ids, `partners` what each was matched to,
    /// `locations` the node's place on a surface face.
    void MapNodeSetByProximity(FemModel& remeshed, double tolerance, const Dict<int, int>& oldSet,
                               Dict<int, int>& matched, Dict<int, int>& partners,
                               Dict<int, NodeLocation>& locations);
    /// The same, with the old nodes' normals compared to the new node's
    /// faces; nodes in `excluded` are not mapped.
    void MapNodeSetByNormals(FemModel& remeshed, double tolerance, const Dict<int, int>& oldSet,
                             const Dict<int, Trivex>& oldNormals, Dict<int, int>& matched, Dict<int, int>& partners,
                             Dict<int, NodeLocation>& locations, const Dict<int, int>& excluded);

    /// Exterior of the model: element faces as surface elements (id element
    /// id × 10 + face), free edges of planar elements as lines.
    std::unique_ptr<FemModel> surfaceModel;
    /// Results of the model, not owned; null when there are none.
    FemResults* results = nullptr;
    /// Node id to the elements on it, for the model and the surface model.
    IdListMap nodeElems;
    IdListMap surfNodeElems;
    /// Grown element boxes; absent when an element names a missing node.
    std::unique_ptr<RangeSearchTree> elemTree;
    std::unique_ptr<RangeSearchTree> surfElemTree;
    /// The element that contained the last located point (-1 for none), its
    /// reduced class and its node positions.
    int lastElem = -1;
    const ElemClass* lastElemClass = nullptr;
    List<Trivex> lastElemCoords;
    /// The grown box of those positions, as the element tree holds it: a
    /// point outside it is not tried in that element first, since the tree
    /// would not offer the element for it either.
    Trivex lastElemLow;
    Trivex lastElemHigh;
    /// The grown box of node positions, as the element tree's boxes are grown.
    static void GrownBounds(const List<Trivex>& positions, Trivex& low, Trivex& high);
    /// Largest and smallest element box diagonal.
    double maxElemSize = 0.01;
    double minElemSize = 1e32;
    /// Natural-coordinate tolerance of inside tests and iterations.
    double tolerance = 1e-7;
    /// Exterior node of a remeshed model to its exterior faces.
    Dict<int, List<Face>> exteriorNodeFaces;
    /// Mid-side node ids of the model and of the surface model.
    Dict<int, int> midsideNodes;
    Dict<int, int> surfMidsideNodes;

private:
    /// Element boxes of the model last asked by FindCoincidentNode, and which
    /// model that was (address and table sizes).
    std::unique_ptr<RangeSearchTree> coincidentTree;
    const FemModel* coincidentModel = nullptr;
    int coincidentNodeCount = 0;
    int coincidentElemCount = 0;

    /// The remeshed model exteriorNodeFaces describes (address and sizes).
    const FemModel* exteriorModel = nullptr;
    int exteriorNodeCount = 0;
    int exteriorElemCount = 0;

    void BuildSearchStructures();
    /// Builds exteriorNodeFaces unless it already describes this model.
    void EnsureExteriorNodeFaces(const FemModel& remeshed);
    /// Takes an old set node as the match of a remeshed node.
    void MatchToOldNode(Fem::Node& node, int oldNode, Dict<int, int>& matched, Dict<int, int>& partners) const;
    /// Surface elements whose box holds the point and which the set covers
    /// (a quadratic one at its corners suffices), in query order.
    List<int> CoveredSurfaceElems(const Trivex& point, const Dict<int, int>& oldSet) const;
    /// Drops the coincident-node boxes, describes the remeshed model's
    /// exterior and returns the coincidence distance to use.
    double StartMapping(const FemModel& remeshed, double tolerance);
    /// A remeshed node accepted on a surface element: matched (with its
    /// partner) unless an old node already took it, and located there.
    void RecordSurfaceMatch(int nodeId, bool takePartner, int partner, int surfElemId, const Trivex& point,
                            Dict<int, int>& matched, Dict<int, int>& partners,
                            Dict<int, NodeLocation>& locations) const;
    /// The location of a point on a surface element.
    NodeLocation SurfaceLocation(int surfElemId, const Trivex& point) const;
    void BuildElemTree();
    static void BuildNodeElemMap(const FemModel& model, IdListMap& target);
    void BuildSurfaceModel();
    void BuildSurfElemTree();
    bool PropAdmits(int elemId, int propFilter) const;
    /// The first entry of SurfaceCandidates within the smallest element size.
    bool FirstSurfaceCandidate(const Trivex& point, int& elemId, const SurfElemClass*& surfClass,
                               Vec2D& natural) const;
    template <class T>
    int GatherNodal(const FemModel& model, int elemId, FemResults::ResultsType type, const ResultsId& step,
                    bool verbose, const char* missingText, List<T>& values, bool& ownValue) const;
    template <class T>
    bool ValueAtPoint(const Trivex& point, T& value, FemResults::ResultsType type, const ResultsId& step,
                      int propFilter, bool exhaustive);
    /// Natural coordinates of the point in a solid candidate element that the
    /// filter admits and whose nodes exist; false when it drops out.
    bool SolveInCandidate(int elemId, int propFilter, const Trivex& point, const ElemClass*& reduced,
                          List<Trivex>& positions, Trivex& natural) const;
    /// The reduced class and node positions of a solid candidate element that
    /// the filter admits and whose nodes exist; false when it drops out.
    bool CandidateCoords(int elemId, int propFilter, const ElemClass*& reduced, List<Trivex>& positions) const;
    /// The positions of the nodes in list order; false when one is missing.
    bool NodePositions(const List<int>& nodeIds, List<Trivex>& positions) const;
    /// The first candidate containing the point within the tolerance, kept
    /// as the last element found; else, when `exhaustive` or no candidate is
    /// near enough to settle for, the nearest. `source` gives a candidate's
    /// element id, reduced class and node positions (see LiveElems and
    /// PackedElems in the source). False when no candidate can be solved.
    template <class Source>
    bool LocateAmong(const List<int>& candidates, const Source& source, int propFilter, const Trivex& point,
                     bool exhaustive, int& elemId, const ElemClass*& elemClass, Trivex& natural, double& distance);
    /// The first part of LocateAmong: the first candidate containing the
    /// point, kept as the last element found; false when none does.
    template <class Source>
    bool FirstContaining(const List<int>& candidates, const Source& source, int propFilter, const Trivex& point,
                         int& elemId, const ElemClass*& elemClass, Trivex& natural);
    /// The second part: the nearest candidate, or the first near enough.
    template <class Source>
    bool NearestAmong(const List<int>& candidates, const Source& source, int propFilter, const Trivex& point,
                      bool exhaustive, int& elemId, const ElemClass*& elemClass, Trivex& natural, double& distance);
    /// The margin around a linear element's node box, as a share of the
    /// box's diagonal, outside which the element holds no point.
    double NodeBoxShare() const;
    /// Whether the packed element data answers for elemTree: made once enough
    /// points have been located through the tree, and used while the element
    /// and node tables keep the sizes they had then.
    bool UsePackedElems();
    /// Packs elemTree's boxes and, by their slots, each candidate's class,
    /// property and node positions.
    void PackElems();

    /// What a location reads of a candidate, at the start of the candidate's
    /// block: a line of its own, the node positions in the lines after it.
    struct alignas(64) PackedElem {
        /// The box of the node positions.
        double low[3];
        double high[3];
        /// The class the element is solved as; null when it is no solid
        /// element with all of its nodes, which a location passes over.
        const ElemClass* reduced;
        int propId;
        int nodeCount;
    };
    static_assert(sizeof(PackedElem) == 64);
    std::unique_ptr<PackedBoxTree> packedElems;
    /// By slot of packedElems: blocks of packedBlockLines cache lines, each a
    /// PackedElem and the node positions after it.
    struct AlignedRelease {
        void operator()(std::byte* block) const { ::operator delete[](block, std::align_val_t{64}); }
    };
    std::unique_ptr<std::byte[], AlignedRelease> packedBlocks;
    int packedBlockLines = 0;
    const std::byte* PackedBlock(int slot) const
    {
        return packedBlocks.get() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(packedBlockLines) * 64;
    }
    const PackedElem& PackedHead(int slot) const
    {
        return *std::launder(reinterpret_cast<const PackedElem*>(PackedBlock(slot)));
    }
    const Trivex* PackedPositions(int slot) const
    {
        return std::launder(reinterpret_cast<const Trivex*>(PackedBlock(slot) + sizeof(PackedElem)));
    }
    /// The table sizes and tree the packed data was made from; -1 when none.
    int packedNodeCount = -1;
    int packedElemCount = -1;
    const RangeSearchTree* packedTree = nullptr;
    /// The NodeBoxShare the packed boxes were cut with.
    double packedShare = 0.0;
    /// Points located through elemTree while nothing is packed.
    long long treeLocations = 0;
    /// The candidates of a location and the positions of one, kept so that
    /// their storage is reused.
    List<int> candidateScratch;
    List<Trivex> positionScratch;
    /// Candidate sources of LocateAmong: elements looked up by id in the
    /// tables, and the packed data by slot.
    struct LiveElems;
    struct PackedElems;
};

/// The grown element boxes of any model (box id = element id).
std::unique_ptr<RangeSearchTree> BuildElemBoxTree(const FemModel& model);

} // namespace ZTools
