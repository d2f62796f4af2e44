#pragma once
#include "base/Dict.h"
#include "base/EditCheck.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/AttrTable.h"
#include "femodel/BoundCond.h"
#include "femodel/ClonePtr.h"
#include "femodel/CoordSys.h"
#include "femodel/ElemType.h"
#include "femodel/Face.h"
#include "femodel/MatProps.h"
#include "femodel/MeshRecords.h"
#include "femodel/Set.h"
#include "femodel/SolverConstraints.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace ZTools {

class ElemClass;
class FemModel;
class FileIterator;
class SurfElemClass;

/// The ids of a model's nodes (main and native tables) and of its elements
/// in ascending order, for a reader that expands many ranges of ids in one
/// read: each long range then costs a search and the ids it holds, not a walk
/// over the tables. The ids of a kind are sorted on first use and again when
/// its tables' counts (or the model) change, as they do while a reader adds
/// records; a caller that also removes records keeps none across that.
class SortedModelIds {
public:
    /// The node ids, ascending; a node in both tables comes twice.
    const std::vector<int>& NodeIds(const FemModel& model);
    /// The element ids, ascending; an element in both tables comes twice.
    const std::vector<int>& ElemIds(const FemModel& model);

private:
    struct Kind {
        const void* table = nullptr;
        long long count = -1;
        std::vector<int> ids;
    };
    Kind nodes, elems;
};

/// The id after `last`, the highest id of a table ("node set", "coordinate
/// system"): a deck may number a record with the largest int, and the next id
/// must then be refused rather than wrap round to a negative one. Throws
/// ArgumentError naming the table and that id.
int NextFreeId(int last, const char* table);

/// The id counters of a FemModel: the highest id handed out or inserted so
/// far, per kind. Copied, assigned and reset as one group, so that a counter
/// added here cannot be missed by the model's copy, assignment or Clear.
struct FemModelCounters {
    // The next free id of each table, its counter plus one; each throws the
    // ArgumentError of NextFreeId when the counter is the largest int.
    int NextNodeId() const { return NextFreeId(lastNodeId, "node"); }
    int NextElemId() const { return NextFreeId(lastElemId, "element"); }
    int NextNodeSetId() const { return NextFreeId(lastNodeSetId, "node set"); }
    int NextElemSetId() const { return NextFreeId(lastElemSetId, "element set"); }
    int NextSurfSetId() const { return NextFreeId(lastSurfSetId, "surface set"); }
    int NextSurfaceId() const { return NextFreeId(lastSurfaceId, "surface"); }
    int NextCoordSysId() const { return NextFreeId(lastCoordSysId, "coordinate system"); }
    int NextAmplitudeId() const { return NextFreeId(lastAmplitudeId, "amplitude"); }
    int NextBcId() const { return NextFreeId(lastBcId, "boundary condition"); }
    int NextMatId() const { return NextFreeId(lastMatId, "material"); }
    int NextSectionId() const { return NextFreeId(lastSectionId, "section"); }
    int NextRigidBodyId() const { return NextFreeId(lastRigidBodyId, "rigid body"); }
    int NextCouplingId() const { return NextFreeId(lastCouplingId, "coupling"); }

    int lastNodeId = 0;
    int lastElemId = 0;
    /// Negative while the whole-model set "all_nodes" has not been made.
    int lastNodeSetId = -1;
    /// Negative while the whole-model set "all_elements" has not been made.
    int lastElemSetId = -1;
    int lastSurfSetId = -1;
    int lastSurfaceId = 0;
    int lastCoordSysId = 0;
    int lastAmplitudeId = 0;
    int lastBcId = 0;
    int lastMatId = 0;
    int lastSectionId = 0;
    int lastRigidBodyId = 0;
    int lastCouplingId = 0;
};

/// The name-to-id maps of the named kinds of a FemModel, copied, assigned and
/// cleared as one group.
struct FemModelNameMaps {
    Dict<String, int> nodeSetIds;
    Dict<String, int> elemSetIds;
    Dict<String, int> surfSetIds;
    Dict<String, int> surfaceIds;
    Dict<String, int> coordSysIds;
    Dict<String, int> amplitudeIds;
    Dict<String, int> bcIds;
    Dict<String, int> matIds;
    Dict<String, int> couplingIds;
};

/// The in-memory finite-element model: id-keyed tables of nodes, elements,
/// sets, surfaces, materials, sections, coordinate systems, loads and solver
/// constraints, its load steps, model attributes, per-kind id counters and
/// name maps, and the crack-face tables. A copy is deep and independent.
///
/// Ids: a record's table key equals its `id`. Inserting under an id raises the
/// kind's counter to it; creating without an id takes the counter plus one. So
/// generated ids never collide with inserted ones. Inserting under an id that
/// is present replaces the record.
class FemModel : public FemModelCounters, public FemModelNameMaps {
public:
    /// The class object of an element type code (one static object per class,
    /// never freed): codes 0–7 give the solid class and return 1, 8–11 the planar
    /// class and return 3, both leaving surfaceClass unchanged; other codes write
    /// null to solidClass, and 12–16 give the surface class and return 2, any
    /// other code null and 0. The kinds are Fem::ElemKind.
    static Fem::ElemKind ElemClassOf(Fem::ElemType type, const ElemClass*& solidClass,
                                     const SurfElemClass*& surfaceClass);

    using Value = Fem::Value;
    using ValueInt = Fem::ValueInt;
    using ValueFloat = Fem::ValueFloat;
    using ValueString = Fem::ValueString;
    using ValueIntList = Fem::ValueIntList;
    using ValueFloatList = Fem::ValueFloatList;
    using ValueDict = Fem::ValueDict;
    using ValueIntMap = Fem::ValueIntMap;
    using ValueIFPairList = Fem::ValueIFPairList;
    using ValueIVPairList = Fem::ValueIVPairList;
    using ValueStringList = Fem::ValueStringList;
    using ValueTrivex = Fem::ValueTrivex;
    using ValueTrivexList = Fem::ValueTrivexList;
    using ValueColTensor = Fem::ValueColTensor;
    using IFPair = Fem::IFPair;
    using IVPair = Fem::IVPair;
    using AttrTable = Fem::AttrTable;
    using ElemType = Fem::ElemType;
    using enum Fem::ElemType;
    using Node = Fem::Node;
    using Elem = Fem::Elem;
    using Edge = Fem::Edge;
    using Face = Fem::Face;
    using CrackFace = Fem::CrackFace;
    using Surface = Fem::Surface;
    using Set = Fem::Set;
    using SetIter = Fem::SetIter;
    using MatProps = Fem::MatProps;
    using Section = Fem::Section;
    using CoordSys = Fem::CoordSys;
    using BoundCond = Fem::BoundCond;
    using LoadStep = Fem::LoadStep;
    using ModelChange = Fem::ModelChange;
    using Amplitude = Fem::Amplitude;
    using SurfPairDef = Fem::SurfPairDef;
    using Coupling = Fem::Coupling;
    using CpSet = Fem::CpSet;
    using Group = Fem::Group;
    using RigidBody = Fem::RigidBody;
    using Mpc = Fem::Mpc;
    using Equation = Fem::Equation;
    using PretensionSection = Fem::PretensionSection;
    using SolverTable = Fem::SolverTable;
    /// A face pressure as an ANSYS deck gives it, kept for the deck written again.
    struct NativePress {
        int elemId = 0;
        /// The deck's face number (from 1).
        int face = 0;
        bool isTable = false;
        /// All corner values are equal.
        bool uniform = false;
        /// Corner values with the deck's sign reversed (one 0.0 for a table reference).
        List<double> values;
        /// The table reference with its "%" signs; empty for values.
        String tableName;
    };
    /// Node id to the ids of the elements (or crack faces) on it.
    using IdListMap = Dict<int, ClonePtr<List<int>>>;

    /// A model with one load step and the base coordinate system "%%base" (id 0).
    FemModel();
    /// Every member empty (no load step, no coordinate system), then copy assignment.
    FemModel(const FemModel& other);
    /// Deep copy of every table, counter, name map and crack table; the owner of
    /// every set, condition and load step becomes this model. The id ranges stay.
    FemModel& operator=(const FemModel& other);
    /// Takes over every table, counter, name map and crack table of other, as
    /// the copy would copy them (iteration orders included); other is left
    /// empty and is only fit to be destroyed or assigned to.
    FemModel(FemModel&& other) noexcept;
    FemModel& operator=(FemModel&& other) noexcept;
    ~FemModel();

    /// Empties the model for reuse. Keeps the load steps, the native element
    /// maps, the solver tables, the rigid-body and coupling counters, the
    /// quadratic flag and the id ranges; the base coordinate system is not
    /// re-created.
    void Clear();

    /// The broken invariants, one per line, empty when the model is
    /// consistent: every id counter at least the largest id of its tables,
    /// every name map entry naming a record of that id and name, and (while
    /// marked valid) the node-element maps matching the element tables.
    std::string CheckConsistency() const;

    // Nodes and elements. Each returns the stored record; the mesh forms mark
    // the adjacency maps stale, the native forms leave them alone. Native and
    // mesh entities share one node-id and one element-id counter.

    /// Stores a copy of the node under id.
    Node& AddNode(int id, const Node& node);
    /// Stores a new node without attributes.
    Node& AddNode(int id, const Trivex& position, int coordSys);
    /// Stores the nodes (moved from; each pair's first is its id) as AddNode of
    /// each in turn would, the table and its iteration order included; the
    /// ids must be distinct and absent from `nodes`. The table grows once
    /// instead of at every step, and no chain is searched for a present id.
    void AddNodes(Pair<int, Node>* entries, int count);
    /// AddNodes of copies of nodes kept elsewhere, without gathering them in
    /// pairs first: node t is a copy of *nodeOf(t) under the id idOf(t).
    template <class IdOf, class NodeOf>
    void AddNodeCopies(int count, IdOf&& idOf, NodeOf&& nodeOf)
    {
        StoreRecordsOf(nodes, lastNodeId, count, idOf, [&](int t, Node& node) { node = *nodeOf(t); });
    }
    /// AddNode(id, position, coordSys) of count new nodes at once, on the
    /// terms of AddNodes: node t has the id idOf(t) and the position
    /// positionOf(t).
    template <class IdOf, class PositionOf>
    void AddNewNodes(int count, IdOf&& idOf, PositionOf&& positionOf, int coordSys)
    {
        StoreRecordsOf(nodes, lastNodeId, count, idOf,
                       [&](int t, Node& node) { node = MakeNode(positionOf(t), coordSys); });
    }
    /// Stores a copy of the element under id.
    Elem& AddElem(int id, const Elem& elem);
    /// Stores the elements (moved from) as AddElem of each in turn would, on
    /// the terms of AddNodes.
    void AddElems(Pair<int, Elem>* entries, int count);
    /// Stores a new element without attributes.
    Elem& AddElem(int id, int propId, int type, const List<int>& nodeIds);
    /// AddElem(id, propId, type, nodeIds) of count new elements at once, on
    /// the terms of AddNodes: element t has the id idOf(t), and
    /// describe(t, propId, type) sets the other two and returns its node ids.
    template <class IdOf, class Describe>
    void AddNewElems(int count, IdOf&& idOf, Describe&& describe)
    {
        StoreRecordsOf(elems, lastElemId, count, idOf, [&](int t, Elem& elem) {
            int propId = 0, type = 0;
            const List<int>& nodeIds = describe(t, propId, type);
            elem = MakeElem(propId, type, nodeIds);
        });
    }
    /// Stores a copy of the node among the native nodes.
    Node& AddNativeNode(int id, const Node& node);
    /// Stores a new native node in coordinate system 0.
    Node& AddNativeNode(int id, const Trivex& position);
    /// Stores a copy of the element among the native elements.
    Elem& AddNativeElem(int id, const Elem& elem);
    /// Stores a new native element of type ElemNative.
    Elem& AddNativeElem(int id, int propId, const List<int>& nodeIds);
    /// Removes the node when present; sets and elements are not touched.
    void RemoveNode(int id);
    /// Removes the element when present.
    void RemoveElem(int id);
    /// Removes the native element with its solver node list and type number, when present.
    void RemoveNativeElem(int id);
    /// Removes every element naming a node (other than 0) that `nodes` lacks.
    void RemoveElemsWithMissingNodes();

    /// Stores a new surface with no set and no attribute; maps the name to id.
    Surface& AddSurface(int id, const String& name, int type);
    /// Stores a copy of the surface under id; maps its name to id.
    Surface& AddSurface(int id, const Surface& surface);

    // Sets. Node and element set operations make the whole-model set of their
    // kind ("all_nodes", "all_elements", id 0) first when it does not exist.

    /// "all_nodes", a known node set, or a new node set of that name.
    Set& NodeSet(const String& name);
    /// "all_elements", or a new element set of that name (a known name is not looked up).
    Set& ElemSet(const String& name);
    /// A new surface set of that name under the next id.
    Set& AddSurfSet(const String& name);
    /// A new set under id (replacing one there) with the name mapped to it;
    /// "all_nodes" and "all_elements" give the whole-model sets instead.
    Set& AddNodeSet(int id, const String& name);
    Set& AddElemSet(int id, const String& name);
    Set& AddSurfSet(int id, const String& name);
    /// A new set under id named "node_set_%d", "elem_set_%d" or "surf_set_%d".
    Set& AddNodeSet(int id);
    Set& AddElemSet(int id);
    Set& AddSurfSet(int id);
    /// A new set under the next id, named as above.
    Set& AddNodeSet();
    Set& AddElemSet();
    Set& AddSurfSet();
    /// The set of NodeSet, ElemSet or AddSurfSet (name) filled with a copy of
    /// the source; it keeps its id, and the name maps to it (the set's own name
    /// text is the source's).
    Set& NodeSet(const String& name, const Set& source);
    Set& ElemSet(const String& name, const Set& source);
    Set& AddSurfSet(const String& name, const Set& source);
    /// A new set under id and name filled with a copy of the source.
    Set& AddNodeSet(int id, const String& name, const Set& source);
    Set& AddElemSet(int id, const String& name, const Set& source);
    Set& AddSurfSet(int id, const String& name, const Set& source);
    /// As AddNodeSet / AddSurfSet, but a set already under id first moves to
    /// the next free id (with its name) so that its contents survive.
    Set& ReplaceNodeSet(int id, const String& name);
    Set& ReplaceNodeSet(int id, const String& name, const Set& source);
    Set& ReplaceSurfSet(int id, const String& name);
    Set& ReplaceSurfSet(int id, const String& name, const Set& source);
    /// The named set (found or created) made of the sets named in names: an
    /// empty or plain set becomes nested over them (names not yet known create
    /// empty sets), a nested one takes them as further sub-sets, an ordered one
    /// appends their members (unknown names are logged and passed over).
    Set& NodeSetFromNames(const String& name, const List<String>& names);
    Set& ElemSetFromNames(const String& name, const List<String>& names);
    /// The whole-model sets, made on first use.
    Set& AllNodesSet();
    Set& AllElemsSet();

    // Contact pairs, couplings and coupled-node sets.

    /// Stores the pair under its name, overwriting every field of a stored pair.
    SurfPairDef& AddContactPair(const SurfPairDef& pair);
    SurfPairDef& AddContactPair(const String& name, const String& firstSurface, const String& secondSurface);
    SurfPairDef& AddContactPair(const String& name, const List<String>& firstSurfaces,
                                const List<String>& secondSurfaces);
    /// A new coupling of kind 0 under the next id.
    Coupling& AddCoupling(const String& name);
    /// A new coupling under id (replacing one there), its name mapped to id.
    Coupling& AddCoupling(int id, const String& name, int kind = Coupling::Other);
    /// A copy of the coupling under its own id.
    Coupling& AddCoupling(const Coupling& other);
    /// A copy of the coupling under id; the other's name maps to id.
    Coupling& AddCoupling(int id, const Coupling& other);
    /// A new coupled-node set under id (replacing one there); no counter.
    CpSet& AddCpSet(int id);
    CpSet& AddCpSet(int id, const String& nodeSet);
    CpSet& AddCpSet(int id, const String& firstPairedSet, const String& secondPairedSet);
    /// A copy of the record under its own id.
    CpSet& AddCpSet(const CpSet& other);

    // Ties, rigid bodies, multi-point constraints and pretension sections.

    /// Stores the tie under its name, overwriting a tie of that name.
    SurfPairDef& AddTie(const SurfPairDef& tie);
    /// A new tie of that name with no surfaces, replacing one of that name.
    SurfPairDef& AddTie(const String& name);
    /// A new rigid body under id with empty texts.
    RigidBody& AddRigidBody(int id);
    /// A copy of the rigid body under its own id.
    RigidBody& AddRigidBody(const RigidBody& other);
    /// A copy of the rigid body under id.
    RigidBody& AddRigidBody(int id, const RigidBody& other);
    /// A new constraint of the type under id.
    Mpc& AddMpc(int id, int type);
    /// A copy of the constraint under id.
    Mpc& AddMpc(int id, const Mpc& other);
    /// Stores the whole equation under its own id, replacing one there.
    Equation& AddEquation(const Equation& equation);
    /// A new section under id.
    PretensionSection& AddPretensionSection(int id);
    /// A copy of the section under id.
    PretensionSection& AddPretensionSection(int id, const PretensionSection& other);

    // Mesh adjacency, id ranges and mesh queries.

    /// Refreshes the id ranges, then (when stale) rebuilds nodeElemMap and
    /// nativeNodeElemMap in one pass over each element table.
    void BuildNodeElemMap() const;
    /// Takes over the other model's adjacency maps when this model's are stale
    /// and both element tables walk through the same elements with the same
    /// nodes, so that the maps are the ones BuildNodeElemMap would build here
    /// (the id ranges are refreshed as it would). The other model's maps are
    /// left empty and stale. Returns whether the maps were taken.
    bool AdoptNodeElemMap(FemModel& other);
    /// Recomputes the id ranges from the tables (maxima 0 and minima
    /// 2147483647 for empty tables).
    void UpdateIdRanges() const;
    /// Appends, in ascending order, the ids from first to last of the nodes
    /// (main and native tables) or of the elements: what a deck's range of
    /// ids names, at no more cost than the records it holds, however far
    /// apart their ids. A reader expanding many ranges passes the sorted ids
    /// it keeps, so that a long range costs a search instead of a walk.
    void AppendNodeIdsInRange(List<int>& ids, long long first, long long last, SortedModelIds* sorted = nullptr) const;
    void AppendElemIdsInRange(List<int>& ids, long long first, long long last, SortedModelIds* sorted = nullptr) const;
    /// Adds (value 0) every mid-side node of the quadratic elements of `elems`
    /// that out does not hold yet.
    void CollectMidsideNodes(Dict<int, int>& out) const;
    /// The one element all the nodes share, or -1: the candidates are the lead
    /// node's elements, narrowed node by node until exactly one is left.
    int CommonElem(const List<int>& nodeIds) const;
    int CommonElem(const int* nodeIds, int count) const;
    /// The one element that holds every listed node (the intersection of the
    /// nodes' element lists; builds the adjacency when stale); -1 when no
    /// element or more than one holds them all.
    int ElementWithNodes(const List<int>& nodeIds) const;
    /// False when an element names a node (other than 0) that `nodes` lacks.
    bool AllElemNodesExist() const;
    /// Whether a linear tetrahedron or pyramid shares a node with a 10-node tetrahedron.
    bool HasLinearTetOnQuadTet() const;
    /// The first node (table order) closer than the tolerance to the point.
    bool FindNodeAt(const Trivex& point, double tolerance, int& id) const;
    /// Copies of the elements of `elems` on the node, in adjacency order.
    List<Elem> ElemsOfNode(int nodeId) const;
    /// Number of elements of type 0 or 1.
    int CountTetElems() const;
    /// Whether an element is a quadratic solid (type 1, 3, 5 or 7).
    bool HasQuadraticSolids() const;

    // Element faces and face normals. A face code is element id × 10 + the
    // local face index (ElemFaces.h).

    /// Exterior faces keyed by themselves: faces of solid elements met an odd
    /// number of times (a shared face cancels unless both elements carry
    /// different nonzero section ids, which are the faces' tags).
    using FaceTable = Dict<Face, Face>;
    /// Node id to the exterior faces that list it.
    using FacesByNode = Dict<int, List<Face>>;
    /// (smaller corner, larger corner) of an edge to its mid-side node.
    using MidsideByEdge = Dict<Pair<int, int>, int>;

    /// Adds or cancels every face of every solid element in faces.
    void CollectExteriorFaces(FaceTable& faces) const;
    /// Clears out, then lists every exterior face under each of its nodes.
    void ExteriorFacesByNode(FacesByNode& out) const;
    /// One unit normal per face node (right-hand rule over the face's node
    /// order); the corner-plane normal at every node of a degenerate face. A
    /// face not of 3, 4, 6 or 8 nodes logs a warning and gives an empty list.
    List<Trivex> FaceNormal(const Elem& elem, int localFace) const;
    /// FaceNormal into normals (emptied first), which keeps its storage.
    void FaceNormalInto(const Elem& elem, int localFace, List<Trivex>& normals) const;
    /// Normal of the plane through the first three corners of a solid's face;
    /// the zero vector for other kinds.
    Trivex FaceCornerNormal(const Elem& elem, int localFace) const;
    /// Unit normal of the plane through three nodes of the element, given by
    /// their positions in its node list.
    Trivex CornerNormal(const Elem& elem, int first, int second, int third) const;
    /// Unit normal of the plane through the first three listed nodes.
    Trivex TriangleNormal(const List<int>& nodeIds) const;
    /// The node ids of a face of the element.
    Dict<int, int> FaceNodeIds(int elemId, int localFace) const;
    /// Adds the nodes of a solid's face, a planar element's edge or a surface
    /// element's facet (index 0).
    void FaceNodesInto(const Elem& elem, int index, Dict<int, int>& nodeIds) const;
    /// Edge to mid-side node for every quadratic element (last write wins).
    void MidsideNodesByEdge(MidsideByEdge& out) const;
    /// Quadratic solids become linear ones; the listed nodes leave `nodes`.
    void ConvertToLinear(const Dict<int, int>& nodesToDelete);
    /// The solid elements owning a face whose corners are all listed (one per
    /// face, the later element winning) and the nodes of those faces.
    void ElemsWithFaceOnNodes(const List<int>& nodeIds, List<int>& elemIds, Dict<int, int>& faceNodes) const;
    /// The id of a solid element one of whose faces is made of exactly these
    /// nodes (all its nodes, or its corners alone), in any order and with
    /// repeats allowed; -1 when there is none. Builds the adjacency when stale.
    int ElementWithFaceNodes(const List<int>& nodeIds) const;
    /// A new surface under the next surface id.
    Surface& AddSurface(const String& name, int type);
    /// A new surface under id named "surface_%d", type 0.
    Surface& AddSurface(int id);
    /// Appends (element id, "S%d" or "E%d") for every solid face or planar
    /// edge whose corners all lie on the nodes. Oriented: faces whose normal
    /// points against the direction given at their first corner are skipped.
    /// Without directions, faces shared by two of the elements are inside and
    /// left out. Solid faces and planar edges together log a warning and
    /// append nothing.
    void AddSurfaceFaces(const Dict<int, int>& nodeIds, List<Pair<int, String>>& labels, bool oriented,
                         const Dict<int, Trivex>& directions);
    /// The same over the members of a node set, not oriented, no directions.
    void AddSurfaceFaces(const Set& nodeSet, List<Pair<int, String>>& labels);

    // Crack sets and the crack-face table.

    /// Refills crackFaces and crackFacesOfNode from the crack sets: the void
    /// faces when "all_void_faces" exists, else the faces of "all_crack_faces"
    /// (made from "all_crack_node_pairs" when missing) and their mates.
    void BuildCrackFaces();
    /// Creates the surface set "all_crack_faces" from "all_crack_node_pairs":
    /// each main-side face with its mate face code as value.
    void CrackFacesFromNodePairs();
    /// Fills the crack-face tables from "all_void_faces" (kind 0).
    void VoidCrackFaces();
    /// Clears out and inserts the members of "all_front_nodes".
    void AllFrontNodes(Dict<int, int>& out) const;
    /// Clears out and inserts the members of "all_crack_node_pairs".
    void CrackNodePairNodes(Dict<int, int>& out) const;
    /// Clears out and inserts the unpaired members of a valued node set (or
    /// its int-list attribute "front_nodes").
    void FrontNodesOfPairSet(const String& setName, Dict<int, int>& out) const;
    /// The crack face whose corners hold the three nodes consecutively, or null.
    CrackFace* FindCrackFace(const List<int>& nodeIds);

    // Crack surfaces, sides and front node sets.

    /// Creates (replacing sets of those names) main_surface_k and
    /// mate_surface_k for every connected main crack surface; returns the main names.
    List<String> CrackSurfaces();
    /// Creates or extends main_side_k and mate_side_k; returns the main names.
    List<String> CrackSideNodeSets();
    /// Removes from faces chosen by their nodes for a load on a node set
    /// (face codes) those lying on a crack or void surface: the crack-face
    /// table's faces, or without it the faces whose corners are all crack
    /// nodes ("all_crack_node_pairs", its members and their mates). Faces
    /// that all lie there stay: the set names the crack faces themselves.
    void DropCrackSurfaceFaces(List<int>& codes) const;
    /// The faces, in ascending codes, that a pressure on a node set loads
    /// when it records no faces that still stand for it: the exterior faces
    /// of solid elements whose corners (cornersOnly) or nodes all lie in the
    /// set, less the crack faces (DropCrackSurfaceFaces). Where the condition
    /// records the faces it was read on (memberValues: its loaded sides), a
    /// face all of whose nodes lie on recorded faces is kept only when each
    /// lies on one facing the face's way: the face of an unloaded side whose
    /// corners lie on the edge of two loaded sides is left out, and a face
    /// with a node the table gained since is kept.
    List<int> PressureFacesOnNodes(const BoundCond& bc, const Set& nodes, bool cornersOnly) const;
    /// Creates or extends one ordered front_nodes_k per front chain; returns the names.
    List<String> FrontNodeSetsFromCrackFaces();
    /// Main-side node to its coincident mate-side node; front nodes to -1.
    void CrackNodePairsByProximity(Dict<int, int>& out) const;
    /// Clears out, then the member list of every "front_nodes_" set.
    void FrontNodeLists(List<List<int>>& out) const;
    /// Clears out and inserts the members of every "front_nodes_" set.
    void AllFrontNodesFromFrontSets(Dict<int, int>& out) const;
    /// Number of node sets named "front_nodes_..." (in any case).
    int FrontCount() const;
    /// Clears out, then the members of "all_crack_node_pairs" and of every
    /// "front_temp_nodes_" set, in table order, repeats included.
    void CrackAndTemplateNodes(List<int>& out) const;
    /// Positions of the main-side crack nodes off the fronts that lie on
    /// exterior faces leaving the crack.
    void CrackBoundaryNodes(Dict<int, Trivex>& out) const;
    /// Positions of the members of the node sets named "MAIN_SIDE_..." or
    /// "MATE_SIDE_..." (in any case) that the node table holds.
    void MainSideNodePositions(Dict<int, Trivex>& out) const;
    void MateSideNodePositions(Dict<int, Trivex>& out) const;

    // Removing sets and surfaces, flattening nested sets. Deleting by name
    // takes the id from the name map, by id the name from the record; nothing
    // is renumbered and records naming the removed one keep its id.

    void DeleteNodeSet(const String& name);
    void DeleteNodeSet(int id);
    void DeleteElemSet(const String& name);
    void DeleteElemSet(int id);
    void DeleteSurfSet(const String& name);
    void DeleteSurfSet(int id);
    void DeleteSurface(const String& name);
    void DeleteSurface(int id);
    /// Turns the nested set of that name into a set holding its sub-sets'
    /// members (a whole-model sub-set makes it whole-model). Members of ordered
    /// sub-sets keep their order: the set becomes ordered, its own members
    /// following theirs.
    void FlattenNodeSet(const String& name);
    void FlattenElemSet(const String& name);

    // Symmetry planes and model queries.

    /// One entry per zero displacement of one component on a flat node or
    /// surface set normal to it: the plane's node ids, its kind (0 to 2 the
    /// global plane normal to X, Y, Z; 3 a plane in a local system), its unit
    /// normal, the set's name and kind (0 node set, 2 surface set).
    void SymmetryPlanes(List<Dict<int, int>>& planeNodes, List<int>& planeKinds, List<Trivex>& normals,
                        List<String>& setNames, List<int>& setKinds);
    /// Clears out, then the distinct materials of the solid sections (kind 0)
    /// that some element names.
    void SolidMaterialIds(Dict<int, int>& out) const;
    /// Whether two solid materials in use have different first densities.
    bool HasMultipleDensities() const;
    /// Whether two solid materials in use differ in their first elastic
    /// modulus or their first Poisson ratio (major, else minor).
    bool HasMultipleElasticProps() const;
    /// Whether every section names a material of `materials`.
    bool AllSectionMaterialsDefined() const;
    /// Appends the name of every node set.
    void NodeSetNames(List<String>& out) const;
    /// Clears out, then the names of surfaces and node sets (each once) a user
    /// may pick: the whole-model and crack bookkeeping sets are left out.
    void UserSetNames(List<String>& out) const;
    /// Adds the reference nodes of every multi-point constraint and the
    /// "ref_node" of every group that has one.
    void MpcAndGroupRefNodes(Dict<int, int>& out) const;

    // Id condensing.

    /// Renumbers nodes and elements (mesh, then native) to 1, 2, 3, ... in
    /// table order and carries the new ids into sets, node-set distributions
    /// and single-entity condition targets. A model whose tables hold exactly
    /// as many entries as the counters say is left alone. What cannot be
    /// carried over is reported on standard error.
    void CondenseIds();

    // The FE model text file: nodes, elements, sets, surfaces, boundary
    // conditions and the quadratic-origin flag.

    /// Writes the model in eight sections; reals with 17 significant digits.
    /// Throws ArgumentError, before writing anything, for a record the
    /// format cannot carry (a name that is empty or holds blanks, an empty
    /// element node list, surface or distribution column).
    void Write(std::ostream& out) const;
    /// Reads the eight sections from the start of the stream and adds their
    /// records. Throws FileIterator::NumValuesExc, whose text names the input
    /// (when a name is given), the line and what is wrong with it, for a short
    /// line, a field that is not a number or a missing section end; the model
    /// is then unchanged.
    void Read(std::istream& in, const String& name = String());
    /// Write into a file: a temporary file beside it, synced, then moved over
    /// it. False (the old file left as it was) when that fails.
    bool WriteFile(const String& path) const;
    /// Read from a file; false when it cannot be opened. Errors are thrown as
    /// by Read, their text starting with the path.
    bool ReadFile(const String& path);
    /// Writes one set record (header, member values, list, distributions).
    void WriteSetRecord(const Set& set, std::ostream& out) const;
    /// Reads one set record, emptying the output containers first.
    static void ReadSetRecord(FileIterator& in, int& id, String& name, std::uint32_t& flags,
                              Dict<int, int>& members, List<int>& list, List<Dict<int, double>>& distributions);

    // Materials and sections. Adding under an id replaces a record stored
    // there and raises the kind's counter; a name already mapped is pointed at
    // the new record. Each returns the stored record.

    /// An empty material under the next id and that name.
    MatProps& AddMatProps(const String& name);
    /// An empty material under id, named "mat_props_%d" with the id.
    MatProps& AddMatProps(int id);
    /// An empty material under id and name.
    MatProps& AddMatProps(int id, const String& name);
    /// A copy of the other material under the next id and that name (the
    /// record's id and name are its new key and name).
    MatProps& AddMatProps(const String& name, const MatProps& other);
    /// Removes the name from the name map and its material from the table.
    void DeleteMatProps(const String& name);
    /// Removes the material and its name mapping.
    void DeleteMatProps(int id);
    /// A section of the material and coordinate system under the next id.
    Section& AddSection(int matId, int coordSysId);
    /// A default section under id.
    Section& AddSection(int id);
    /// A copy of the other section under id.
    Section& AddSection(int id, const Section& other);
    /// The first section, in table order, of that kind whose element set,
    /// material and coordinate system have these names (an empty system name
    /// asks for the base system); false when none.
    bool FindSection(int kind, const String& matName, const String& elemSetName, const String& coordSysName,
                     int& id) const;
    /// Merges equal materials, coordinate systems (except nodal ones) and
    /// sections into the one with the smallest id and renumbers the references
    /// of sections and elements; undefined section references are warned about.
    void CondenseProperties();
    /// Merges materials with equal properties into the one with the lowest id
    /// and points the sections at it; systems and sections stay as they are.
    void MergeEqualMaterials();

    // Coordinate systems. The base system (id 0) is not in the name map.

    /// The system of that name, or a new default system under the next id.
    CoordSys& AddCoordSys(const String& name);
    /// The system of that name (found or new) with both vectors set.
    CoordSys& AddCoordSys(const String& name, const Trivex& firstVector, const Trivex& secondVector);
    /// A new default system under id, named "coord_sys_%d".
    CoordSys& AddCoordSys(int id);
    /// A new default system under id and name.
    CoordSys& AddCoordSys(int id, const String& name);
    /// A new system under id, named "coord_sys_%d", built from rotation angles in degrees.
    CoordSys& AddCoordSys(int id, const Trivex& angles);
    /// A copy of the other system under id; both "coord_sys_%d" and the
    /// other's name map to it.
    CoordSys& AddCoordSys(int id, const CoordSys& other);
    void DeleteCoordSys(const String& name);
    void DeleteCoordSys(int id);

    // Boundary conditions, load steps and amplitudes.

    /// The name part of a condition: the type's word, "_" and the target text,
    /// then for displacements, forces and moments the component suffixes.
    /// Unknown types give "UNKN_BC"; both faults are logged as warnings.
    static String GenBcName(int type, const String& target, std::uint32_t components);
    /// A new condition under the next id, named prefix + GenBcName made unique
    /// with "_2", "_3", ...; the target text is the target's name (kinds 1 to
    /// 4; empty when the model lacks the target) or "NODE%d", "ELEM%d",
    /// "FACE%d" with its id.
    BoundCond& MakeBcName(int type, int targetKind, int targetId, std::uint32_t components,
                          const String& prefix);
    BoundCond& MakeBcName(int type, int targetKind, int targetId);
    /// A copy of the other condition under the next id: both the generated
    /// and the copied name map to it.
    BoundCond& AddBoundCondCopy(const BoundCond& other);
    void DeleteBoundCond(const String& name);
    void DeleteBoundCond(int id);
    /// Appends a default load step owned by the model.
    LoadStep& AddLoadStep();
    /// The amplitude of that name, or a new one under the next id.
    Amplitude& AddAmplitude(const String& name);
    /// A new amplitude under id, named "amplitude_%d".
    Amplitude& AddAmplitude(int id);
    /// A new amplitude under id and name.
    Amplitude& AddAmplitude(int id, const String& name);
    /// A new amplitude under id with the other's name, points and attributes;
    /// both "amplitude_%d" and the other's name map to it.
    Amplitude& AddAmplitude(int id, const Amplitude& other);
    void DeleteAmplitude(const String& name);
    void DeleteAmplitude(int id);
    /// The value of the named amplitude at a time (Amplitude::ValueAt: outside
    /// its points a warning and 1.0). The name must be one of the model's
    /// amplitude names.
    double AmplitudeAt(const String& name, double time);
    /// The reference temperature of the first load step: its "ref_temp", else
    /// the value of its first uniform temperature condition; false (and 0) when none.
    bool ReferenceTemperature(double& value) const;
    /// Whether any load step carries temperatures.
    bool HasThermalLoad() const;
    /// Warns by name of each condition no load step lists: a deck writer
    /// writes a condition in the steps it acts in, so such a one is not written.
    void WarnOfConditionsInNoLoadStep() const;
    /// Whether the step holds nothing but plain zero displacements.
    bool HasOnlyZeroDisplacements(int stepIndex) const;
    /// Prepares the load steps added for crack-face tractions for writing:
    /// they get the displacement constraints of the last constrained load
    /// step; running it again changes nothing.
    void PrepareCftLoadSteps();

    // Boundary-condition nodes and material completeness.

    /// Adds (value 0) the nodes that the non-temperature conditions act on.
    void CollectBcNodes(Dict<int, int>& out) const;
    /// Adds the nodes of the named surface (value 0) or else node set (its
    /// member values); an unknown name adds nothing.
    void CollectNamedNodes(const String& name, Dict<int, int>& out) const;
    /// Whether every element's material section leads to a material with a
    /// Young's modulus and a Poisson ratio table; false without materials.
    bool MaterialsComplete() const;
    /// Whether the material has a Young's modulus and a major or a minor
    /// Poisson ratio table.
    static bool HasElasticProps(const MatProps& material);

    // Quadratic conversion.

    /// Turns linear elements quadratic and fills missing mid-side nodes of
    /// quadratic solids; new nodes sit at edge midpoints, or at the quarter
    /// point next to the one end carrying "Front_node". Node sets holding both
    /// ends of an edge gain its node, with interpolated (or, for force sets, 0)
    /// distribution values. An edge with a missing end node is warned about
    /// and left empty (0).
    void MakeQuadratic();

    // Crack-front template sets and interface elements.

    /// Replaces nodes with the members of the "front_temp_nodes_" sets and
    /// elems with the template elements; appends ringCount element rings
    /// around the fronts to rings (pass it empty). Reads nodeElemMap when it
    /// is built; else gathers the lists of the nodes it asks about, leaving
    /// the map unbuilt.
    void TemplateNodesAndElems(Dict<int, int>& nodeIds, Dict<int, int>& elemIds, List<Dict<int, int>>& rings,
                               int ringCount);
    /// Positions of the template set members that the node table holds.
    void TemplateNodePositions(Dict<int, Trivex>& out) const;
    /// (Re)creates one interface element per member of "all_crack_face_pairs".
    void BuildInterfaceElems();

    // Model data transfer to a new mesh.

    /// Copies the non-mesh definitions into target and maps retained nodes and
    /// "AUTO_CUT_SURF" onto its nodes.
    void TransferDefinitionsTo(FemModel& target) const;
    /// Logs that old retain-filter flags are ignored.
    static void WarnOldRetainFilter(int first, int second, int third);
    /// Adds the nodes of the sets and surfaces that ties, contact pairs (but
    /// "crack_..." sides) and rigid bodies name.
    void ConstraintNodes(Dict<int, int>& out) const;
    /// The same without the rigid bodies: the sets the surface pairs refer to.
    void CollectRefSetNodes(Dict<int, int>& out) const;
    /// Clears out, then the nodes referenced by native elements, groups,
    /// multi-point constraints and coupled-DOF sets; moves coupled nodes no
    /// element uses into nativeNodes.
    void ReferencedNodes(Dict<int, int>& out);

    // Mesh utilities and debug dump.

    /// Whether a node is used by no element and referenced by no other record.
    bool HasOrphanNodes();
    /// Removes nodes no element or native element uses, that are not native
    /// and not in a node set carrying "from_ncopy".
    void RemoveOrphanNodes();
    /// Drops from every node set carrying "from_ncopy" the members that are no
    /// nodes of the model (after a re-mesh the copied nodes may be gone); the
    /// sets themselves stay, conditions may name them.
    void CleanCopiedNodeSets();
    /// Smallest positive edge length of the solid and planar elements; -1 when none.
    double MinEdgeLength() const;
    /// Gives linear tetrahedra and pyramids next to 10-node tetrahedra their
    /// neighbours' shared mid-side nodes until nothing changes.
    void FillAllSharedMidsideNodes();
    /// One pass of that transition; changed element ids are added to changed.
    void FillSharedMidsideNodes(const Dict<int, int>& linearIds, const Dict<int, int>& quadraticIds,
                                Dict<int, int>& changed);
    /// Moves the mid-side nodes of a 10-node tetrahedron to its edge
    /// midpoints; other elements are left alone.
    void CenterTet10MidsideNodes(const Elem& elem);
    /// Gives the node the first id above every node id the model holds,
    /// updating the elements on it.
    void RenumberNode(int nodeId);
    /// Raises lastCoordSysId to the largest system id.
    void UpdateCoordSysMaxId();
    /// Replaces both lists by the pairs (a from first, b from second, in
    /// second's order) where exactly one node of first lies within the tolerance box of b.
    void MatchNodesByPosition(List<int>& first, List<int>& second, double tolerance) const;
    /// Writes the nodes (bit 1) and elements (bit 2) to "test_model.mdl";
    /// false when the file cannot be written.
    bool TestDump(int what) const;

    // Surface node offset.

    /// Shortest corner edge of the triangles and quadrilaterals; -1 when none.
    double MinSurfaceEdgeLength() const;
    /// Appends every element id in table order.
    void ElemIds(List<int>& out) const;
    /// Unit normals of the listed elements averaged at every node of the map.
    void SurfaceNodeNormals(const List<int>& elemIds, const IdListMap& nodeElems, Dict<int, Trivex>& out) const;
    /// Moves every node by 0.05 × the shortest surface edge along its averaged
    /// normal; out records the old positions.
    void OffsetSurfaceNodes(Dict<int, Trivex>& out);
    /// Sets the listed nodes to the given positions.
    void SetNodePositions(const Dict<int, Trivex>& positions);

    /// Named attributes of the whole model.
    AttrTable attrs;
    // Caches of the tables, rebuilt on demand also by read-only queries.
    /// Whether the adjacency maps match the node and element tables.
    mutable bool nodeElemMapValid = false;
    /// Node id to the ids of the elements of `elems` on it.
    mutable IdListMap nodeElemMap;
    /// Node id to the ids of the elements of `nativeElems` on it.
    mutable IdListMap nativeNodeElemMap;
    // Id ranges, recomputed on demand (0 until then); a copy keeps its own.
    mutable int maxNodeIdInUse = 0;
    mutable int maxElemIdInUse = 0;
    mutable int maxMatIdInUse = 0;
    mutable int maxCoordSysIdInUse = 0;
    mutable int maxSectionIdInUse = 0;
    mutable int maxCpSetIdInUse = 0;
    mutable int minNodeIdInUse = 0;
    mutable int minElemIdInUse = 0;
    /// Element id to its node ids in the solver's own order.
    Dict<int, List<int>> nativeElemNodes;
    /// Element id to the solver's own element type number.
    Dict<int, int> nativeElemTypes;
    Dict<int, Node> nodes;
    /// Nodes no mesh element uses that other records of the deck need.
    Dict<int, Node> nativeNodes;
    Dict<int, Elem> elems;
    /// Elements kept in the solver's own form.
    Dict<int, Elem> nativeElems;
    Dict<int, MatProps> materials;
    Dict<int, Set> nodeSets;
    Dict<int, Set> elemSets;
    Dict<int, Set> surfSets;
    Dict<int, Surface> surfaces;
    Dict<int, Section> sections;
    Dict<String, SurfPairDef> contactPairs;
    Dict<String, SurfPairDef> ties;
    Dict<int, CoordSys> coordSystems;
    Dict<int, Amplitude> amplitudes;
    Dict<int, BoundCond> boundConds;
    Dict<int, CpSet> cpSets;
    Dict<int, Group> groups;
    Dict<int, RigidBody> rigidBodies;
    Dict<int, Coupling> couplings;
    Dict<int, Mpc> mpcs;
    Dict<int, Equation> equations;
    /// Load steps in order; never empty after construction.
    List<LoadStep> loadSteps;
    Dict<int, PretensionSection> pretensionSections;
    Dict<int, SolverTable> solverTables;
    /// Load-step index to the face pressures kept in the deck's own form.
    Dict<int, List<NativePress>> nativePressures;
    /// Crack faces by face code.
    Dict<int, CrackFace> crackFaces;
    /// Node id to the face codes of the crack faces on it.
    IdListMap crackFacesOfNode;
    /// Whether the quadratic elements were made from a linear mesh.
    bool fromLinear = false;

private:
    friend class EditCheck<FemModel>;
    /// Stops the program when CheckConsistency finds a broken invariant; a
    /// check of the test build only, run when a public edit returns.
    void AssertConsistent() const;
    /// Size of the model for the edit check: its nodes and elements.
    long EditCheckSize() const;
    /// Public edits in progress (an edit calling another counts once).
    mutable int editDepth = 0;
    /// The set a name maps to, or null.
    static const Set* FindNamedSet(const Dict<int, Set>& table, const Dict<String, int>& names, const String& name);
    static Set* FindNamedSet(Dict<int, Set>& table, Dict<String, int>& names, const String& name);
    /// Stores the crack-face entry of a face code and lists it under its
    /// nodes; true when a node of the face is in front (when given).
    bool StoreCrackFace(int code, int kind, const Dict<int, int>* front);
    /// Node set positions of the sets whose name starts with the prefix (in upper case).
    void SideNodePositions(const char* upperPrefix, Dict<int, Trivex>& out) const;
    /// The surface set of that name emptied for refilling, or a new one.
    Set& FreshSurfSet(const String& name);

    static Node MakeNode(const Trivex& position, int coordSys);
    static Elem MakeElem(int propId, int type, const List<int>& nodeIds);
    /// Raises the counter to id when id is larger.
    static void RaiseCounter(int& counter, int id);
    /// Stores the record under id (replacing one there), sets its id and raises
    /// the counter, when there is one, to id.
    template <class Record, class Source>
    static Record& StoreRecord(Dict<int, Record>& table, int* counter, int id, Source&& record)
    {
        table.Set(id, std::forward<Source>(record));
        if (counter)
            RaiseCounter(*counter, id);
        Record& stored = table.Get(id);
        stored.id = id;
        return stored;
    }
    /// A default record under id with the name mapped to it.
    template <class Record>
    static Record& StoreNamedRecord(Dict<int, Record>& table, Dict<String, int>& names, int& counter, int id,
                                    const String& name)
    {
        Record record;
        record.name = name;
        Record& stored = StoreRecord(table, &counter, id, std::move(record));
        names.Set(name, id);
        return stored;
    }
    /// Removes the record and every name that leads to it (a copied boundary
    /// condition is reachable under two names; neither may outlive it).
    template <class Record>
    static void DeleteNamedRecord(Dict<int, Record>& table, Dict<String, int>& names, int id)
    {
        if (!table.Contains(id))
            return;
        table.Remove(id);
        List<String> stale;
        for (const auto entry : names) {
            if (entry.value == id)
                stale.Append(entry.key);
        }
        for (const String& name : stale)
            names.Remove(name);
    }
    /// Removes the name, the record it leads to and the record's other names.
    template <class Record>
    static void DeleteNamedRecord(Dict<int, Record>& table, Dict<String, int>& names, const String& name)
    {
        const int* id = names.Find(name);
        if (!id)
            return;
        const int doomed = *id;
        names.Remove(name);
        DeleteNamedRecord(table, names, doomed);
    }
    /// The name of a condition's target for GenBcName.
    String BcTargetText(int targetKind, int targetId) const;
    /// Points every set, condition and load step at this model.
    void AdoptOwnedRecords();
    /// The copy (a const source) or the move (an rvalue) of every member the
    /// assignments carry, then AdoptOwnedRecords.
    template <class Source>
    void AssignFrom(Source&& other);
    template <class Record>
    void StoreRecords(Dict<int, Record>& table, int& counter, Pair<int, Record>* entries, int count);
    /// The bulk forms of AddNode and AddElem: ids and the counter as each
    /// store would set them, then one AddAll. Record t has the id idOf(t);
    /// fill(t, record) assigns it.
    template <class Record, class IdOf, class Fill>
    void StoreRecordsOf(Dict<int, Record>& table, int& counter, int count, IdOf& idOf, const Fill& fill)
    {
        const EditCheck<FemModel> editCheck(*this);
        if (count <= 0)
            return;
        nodeElemMapValid = false;
        for (int t = 0; t < count; ++t)
            RaiseCounter(counter, idOf(t));
        table.AddAllOf(count, idOf, [&](int t, Record& record) {
            fill(t, record);
            record.id = idOf(t);
        });
    }
    Set& StoreSet(Dict<int, Set>& table, Dict<String, int>& names, int& lastId, int id, const String& name,
                  std::uint32_t kind);
    Set& WholeModelSet(Dict<int, Set>& table, Dict<String, int>& names, int& lastId, const char* name,
                       std::uint32_t kind);
    Set& CopyInto(Set& target, const Set& source, const String* name);
    /// CopyInto of a set taken over rather than copied.
    Set& MoveInto(Set& target, Set&& source, const String* name);
    void MoveSetAside(Dict<int, Set>& table, Dict<String, int>& names, int& lastId, int id);
    /// The element set of that name when known, else a new one.
    Set& KnownOrNewElemSet(const String& name);
    Set& SetFromNames(Set& set, bool elements, const List<String>& memberNames);
    static bool NestsSet(const Dict<int, Set>& table, const Set& outer, int id);
};

/// Area of the triangle a, b, c.
double TriangleArea(const Trivex& a, const Trivex& b, const Trivex& c);

} // namespace ZTools
