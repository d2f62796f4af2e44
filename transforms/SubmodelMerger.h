#pragma once
#include "base/Dict.h"
#include "base/KdTree3D.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace ZTools {

/// The working object of one submodel operation: it cuts a full model into a
/// local model (the selected elements) and a global model (the rest), finds
/// the local nodes of the cut surface and the global nodes they meet, and
/// merges a cracked local model back into its global model. The models are
/// borrowed, never owned; the merger owns its face, edge and id tables and the
/// search tree over global node positions. One merger serves one operation.
class SubmodelMerger {
public:
    /// One boundary face: corners in the face's own order (the fourth -1 for a
    /// triangle), the element and the face's position in the element's list.
    struct FaceRecord {
        int corners[4] = {-1, -1, -1, -1};
        int elemId = 0;
        int faceNumber = 0;
    };
    /// Faces keyed by their three smallest corner ids, ascending; a face met
    /// twice is removed, so what is left are the boundary faces.
    using FaceTable = Dict<UTriple<int>, FaceRecord>;
    /// (smaller corner, larger corner) to the edge's midside node, -1 for a
    /// linear element; a later element overwrites.
    using EdgeTable = Dict<UPair<int>, int>;
    /// Node or element ids with value 0, and id-to-id maps.
    using IdSet = Dict<int, int>;
    using IdMap = Dict<int, int>;

    /// Every table empty, the bounding box at zero, no search tree.
    SubmodelMerger();
    ~SubmodelMerger();
    SubmodelMerger(const SubmodelMerger&) = delete;
    SubmodelMerger& operator=(const SubmodelMerger&) = delete;

    // Node matching. The models are set first; then the tolerance, the local
    // scan and the global scan, in this order, before any matching operation.

    /// Sets the local and the global model (borrowed; they must outlive the
    /// scans); the tolerance is zero until ComputeTolerance measures it.
    void SetModels(const FemModel& local, const FemModel& global);
    /// The coordinate tolerance: 1e-6 times the shorter of the two models'
    /// shortest edges. The local model's edges are measured here; the global
    /// model's, a pass over all its elements, only once a comparison with the
    /// tolerance or Tolerance asks for them: the pairs of a cut lie at distance
    /// zero, which needs only one edge of the global model.
    void ComputeTolerance();
    /// Enters one solid element's faces (a face met twice is removed) and its
    /// edges with their midside nodes; other element types add nothing.
    static void AddElementFaces(const FemModel::Elem& elem, FaceTable& faces, EdgeTable& edges);
    /// Removes the face when its key is present, else inserts it.
    static void ToggleFace(const FaceRecord& face, FaceTable& faces);
    /// Local faces, edges, boundary nodes, bounding box and shortest edge.
    void ScanLocalModel();
    /// Faces, edges and boundary nodes of the global elements touching the
    /// local bounding box, and the search tree over those boundary nodes.
    void ScanGlobalNearRegion();
    /// Pairs each local cut-surface candidate with the nearest global node
    /// within 0.05 × the shortest local edge on every axis.
    void MatchNodesByPosition();
    /// Pairs local boundary nodes with the global nodes of the same id that lie
    /// within the tolerance; nodes of tied local node sets are left out unless
    /// retained.
    void MatchNodesById(const IdSet& retainedNodes);
    /// Pairs the equal midside nodes of local edges whose corners are paired.
    void MatchMidsideNodes(bool shortReport);
    /// The whole id-based pass over the two models; cutNodes is cleared and
    /// receives the local ids of all pairs.
    void FindCutSurfaceNodes(const FemModel& local, const FemModel& global, const IdSet& retainedNodes,
                             List<int>& cutNodes);

    // Load steps.

    /// Copies a local condition into the merged model with its target found
    /// again there (by name, or through the id maps); returns the new id.
    int CopyBoundCond(FemModel& merged, const FemModel::BoundCond& condition);
    /// Carries the local steps' solver text blocks into the merged steps.
    void MergePassThroughBlocks(FemModel& merged);

    // Merge and cut.

    /// Builds merged from the global model and the local model joined on the
    /// cut surface; paired nodes are one node unless separateNodes is set.
    /// Fills NodeMap and ElemMap. Logs warnings and never stops early.
    void MergeModels(const FemModel& local, const FemModel& global, bool separateNodes, FemModel& merged);
    /// The same, with the global model's tables moved into merged instead of
    /// copied: global is left empty. The merged model is the same.
    void MergeModels(const FemModel& local, FemModel&& global, bool separateNodes, FemModel& merged);
    /// Cuts full into local (the selected elements) and global (all others),
    /// both replaced; ids and names are kept, cut-surface nodes go to both.
    void CutSubmodel(const FemModel& full, const List<int>& selected, FemModel& local, FemModel& global);
    /// The node lists and attribute tables of a full model's elements while a
    /// cut has lent them to its local and global models: each element goes to
    /// one model only, so the two models can hold the full model's own lists
    /// while their decks are written instead of copies. The full model's node
    /// table is lent to the global model the same way, with the nodes the
    /// global model does not hold taken out of it. Each goes back to its
    /// element and the table to the full model when the loan ends (Return, or
    /// the destructor on every path, an exception included); the full model
    /// is then as it was, the order of its node table included. Meanwhile the
    /// full model's elements have empty node lists and no attributes and it
    /// has no nodes, neither model may add or remove elements, the global
    /// model may not add or remove nodes, and the loan must end before the
    /// models do.
    class ElemLoan {
    public:
        ElemLoan() = default;
        ~ElemLoan() { Return(); }
        ElemLoan(const ElemLoan&) = delete;
        ElemLoan& operator=(const ElemLoan&) = delete;
        /// Gives every lent list and table back; nothing when nothing is lent.
        void Return() noexcept;
        /// Whether lists or the node table are out on loan.
        bool Lent() const { return !lent.empty() || nodeOwner != nullptr; }

    private:
        friend class SubmodelMerger;
        /// Swaps the parts of each element with those of its holder.
        void Exchange() noexcept;
        /// Each element of the full model with the model's record holding its parts.
        std::vector<Pair<FemModel::Elem*, FemModel::Elem*>> lent;
        /// The model whose node table is lent, once nodes are taken out of it;
        /// the model holding the table meanwhile (null while the owner still
        /// does), and the nodes taken out.
        FemModel* nodeOwner = nullptr;
        FemModel* nodeHolder = nullptr;
        Dict<int, FemModel::Node>::TakenOut takenNodes;
    };
    /// CutSubmodel with each element's node list and attribute table lent to
    /// its model, and the node table to the global model, through loan
    /// (which gives back what it held first) rather than copied: the models
    /// and their decks are the same; the global model's node table walks in
    /// the full model's order.
    void CutSubmodel(FemModel& full, const List<int>& selected, FemModel& local, FemModel& global, ElemLoan& loan);
    /// Whether any of the names is a surface or a node set of local (first)
    /// and of global (second).
    static Pair<bool, bool> NamePresence(const List<String>& names, const FemModel& local, const FemModel& global);
    /// Adds the corner node ids of a native surface element to corners.
    static void CollectSurfaceElementCorners(const FemModel::Elem& elem, IdSet& corners);

    // Results and working tables.

    /// Local node id to paired global node id.
    const IdMap& MatchedNodes() const { return matchedNodes; }
    /// Global node id to paired local node id.
    const IdMap& GlobalToLocal() const { return globalToLocal; }
    /// Local node id to merged node id, after MergeModels.
    const IdMap& NodeMap() const { return nodeMap; }
    /// Local element id to merged element id, after MergeModels.
    const IdMap& ElemMap() const { return elemMap; }
    const FaceTable& LocalFaces() const { return localFaces; }
    const FaceTable& GlobalFaces() const { return globalFaces; }
    const EdgeTable& LocalEdges() const { return localEdges; }
    const EdgeTable& GlobalEdges() const { return globalEdges; }
    const IdSet& LocalBoundaryNodes() const { return localBoundary; }
    const IdSet& GlobalBoundaryNodes() const { return globalBoundary; }
    /// Corners of the local bounding box (zero until the local scan measures an edge).
    const Trivex& BoxLow() const { return boxLow; }
    const Trivex& BoxHigh() const { return boxHigh; }
    /// -1 until the local scan measures an edge.
    double ShortestLocalEdge() const { return shortestLocalEdge; }
    /// The tolerance; measures what ComputeTolerance left open first, from the
    /// global model, which must still be set.
    double Tolerance() const;
    bool HasSearchTree() const { return searchTree != nullptr; }

    /// The merge scans the local and the global model on two threads from
    /// this many elements of both on (tests lower it to run small models so).
    int scanPartsFrom = 4096;

private:
    /// Node side codes of the cut.
    enum Side : int { LocalSide = 0, GlobalSide = 1, BothSides = 2, ReferenceSide = 3 };

    void AddPair(int localId, int globalId);
    /// The faces of AddElementFaces alone, and its edges alone.
    static void AddFacesOf(const FemModel::Elem& elem, FaceTable& faces);
    static void AddEdgesOf(const FemModel::Elem& elem, EdgeTable& edges);
    /// The face part of the local scan (faces and boundary nodes), and its
    /// edge part (edges, box and shortest edge).
    void ScanLocalFaces();
    void ScanLocalEdges();
    /// ScanLocalModel and then ScanGlobalNearRegion, the same tables made: the
    /// local faces and then alongside() on one thread, the local edges and
    /// the global scan on another. alongside may only read the models and
    /// write what neither scan touches.
    void ScanInParts(const std::function<void()>& alongside);
    /// ScanGlobalNearRegion without its warnings: the boundary ids the global
    /// model lacks are appended to missing, in the scan's order.
    void ScanGlobalNear(List<int>& missing);
    /// The warnings of the global scan for the global node ids missing.
    void ReportMissingGlobalNodes(const List<int>& missing) const;
    /// Whether a distance is at most the tolerance, measuring of the global
    /// model only what the answer needs.
    bool WithinTolerance(double distance) const;
    /// Builds the search tree over the positions of the listed global nodes
    /// that the global model holds.
    void BuildSearchTree(const List<int>& globalIds);
    /// The nodes of the local model's tied node sets, except the retained ones.
    IdSet TiedNodes(const IdSet& retainedNodes) const;

    // Merge steps.
    int LargestGlobalNodeId() const;
    int LargestGlobalElemId() const;
    /// The local nodes and the local elements (copies in the local table's
    /// order, under their local ids; left under their merged ids, moved from)
    /// into merged; returns the merged ids of the local nodes in the local
    /// table's order.
    List<int> MergeNodesAndElems(FemModel& merged, bool separateNodes,
                                 std::vector<Pair<int, FemModel::Elem>>& localElems);
    void MergeNativeElems(FemModel& merged);
    void MergeNodeSets(FemModel& merged);
    void MergeElemSets(FemModel& merged);
    void MergeSurfSets(FemModel& merged);
    void MergeSurfaces(FemModel& merged);
    void MergeLoadSteps(FemModel& merged);
    void MergeStep(FemModel& merged, int index);
    void AppendLocalStep(FemModel& merged, int index);
    void MergeSections(FemModel& merged);
    void MergeCoordSystems(FemModel& merged);
    void MergeConstraints(FemModel& merged);
    void MergeCrackTipNodes(FemModel& merged);
    int TranslateNode(int id) const;
    int TranslateElem(int id) const;
    int TranslateFace(int code) const;

    // Cut steps.
    /// The cut; with a loan, full's elements are lent from lender (full itself).
    void Cut(const FemModel& full, const List<int>& selected, FemModel& local, FemModel& global, FemModel* lender,
             ElemLoan* loan);
    void CutNodeSets(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutElemSets(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutSurfSets(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutSurfaces(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutLoadSteps(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutSections(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutConnections(const FemModel& full, FemModel& local, FemModel& global) const;
    void CutNativeSurfaceElems(FemModel& local, FemModel& global) const;
    void CutConstraints(const FemModel& full, FemModel& local, FemModel& global) const;
    /// The side code of a node of the cut, -1 for a node without one.
    int NodeSide(int id) const;
    /// Where a condition on a single node, element or face goes: 0 local, 1 global.
    int SingleTargetSide(const FemModel::BoundCond& condition) const;

    const FemModel* localModel = nullptr;
    const FemModel* globalModel = nullptr;
    FaceTable localFaces;
    FaceTable globalFaces;
    IdSet localBoundary;
    IdSet globalBoundary;
    IdMap matchedNodes;
    IdMap globalToLocal;
    EdgeTable localEdges;
    EdgeTable globalEdges;
    IdMap nodeMap;
    IdMap elemMap;
    Trivex boxLow;
    Trivex boxHigh;
    /// Whether the local scan measured an edge (an empty local model has no box).
    bool hasLocalBox = false;
    std::unique_ptr<KdTree3D> searchTree;
    double shortestLocalEdge = -1.0;
    /// The global model's largest node and element ids, taken before its
    /// tables become the merged model's.
    int largestGlobalNode = 0;
    int largestGlobalElem = 0;
    mutable double tolerance = 0.0;
    /// The local model's part of the tolerance.
    double localTolerance = 0.0;
    /// Whether the global model's part is still to be measured into tolerance.
    mutable bool globalTolerancePending = false;
    /// Whether the global model has a measurable edge: -1 not yet known.
    mutable int globalHasEdge = -1;
    /// The cut's node sides of the ids sideCodes has no place for, and its
    /// selected elements.
    IdMap sides;
    IdSet selection;
    /// The node sides by id from firstSideCode on, where the node ids are
    /// dense (-1 for an id without a side); empty otherwise. Look sides up
    /// through NodeSide.
    std::vector<signed char> sideCodes;
    int firstSideCode = 0;
};

/// Completes a local model from its global model before a solver run: the
/// element nodes and sections it lacks, as many load steps as the global model
/// and the modal, crack-face and "global_has_bcs" flags of the global steps.
void PrepareLocalModel(const FemModel& global, FemModel& local);

} // namespace ZTools
