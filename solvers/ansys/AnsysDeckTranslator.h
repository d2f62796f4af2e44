#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysFileStack.h"

#include <cstdint>
#include <memory>

namespace ZTools {

class AnsysDeckTranslator;
class NodePositions;

/// One nodal temperature of a BF or BFBLOCK run: a value, or a table
/// reference (the field with its "%" signs); node -1 stands for all nodes.
struct AnsysNodeTemperature {
    int node = 0;
    double value = 0.0;
    bool isValue = true;
    String table;
};

/// A keyword handler: called with its keyword's line current on the
/// translator's input; it leaves the input on the last line it used (or
/// pushes back the first line it did not use), as the main pass advances
/// after it returns. It may set `passLineThrough` to keep its line as text.
using KeywordHandler = void (*)(AnsysDeckTranslator& translator);

/// The state of one reading of an ANSYS deck: the FE model it fills, the file
/// stack it reads, the keyword tables that bind every recognised command to
/// its handler, the element and material tables the handlers consult, and the
/// processor stage, load step and block category under which the text that is
/// not translated is kept. One object serves one pass over one deck.
class AnsysDeckTranslator {
public:
    /// Translation modes.
    enum Mode : int { Import = 0, Analysis = 4, MeshOnly = 7 };

    /// Values returned by ClassifyElement.
    enum ElementClass : int { DropElement = 0, NativeElement = 1, SolidElement = 2, ContactElement = 3, SurfaceElement = 4 };

    /// The full translator over a model and an input stack (both borrowed).
    AnsysDeckTranslator(FemModel& model, AnsysFileStack& input, int meshCheckFlags, bool hasExtraLoadStepFiles);
    AnsysDeckTranslator(const AnsysDeckTranslator&) = delete;
    AnsysDeckTranslator& operator=(const AnsysDeckTranslator&) = delete;
    ~AnsysDeckTranslator();

    /// The main pass in a mode: every line whose upper-cased first field has a
    /// handler runs it, until the input ends or the stage becomes 3 (POST1).
    /// Lines without a handler are passed over; keeping them as text, the
    /// skips of the program's own blocks and the end step come with their handlers.
    void MainPass(int mode);

    /// Skips the crack-face contact block this program writes, from the
    /// current line to its END comment (or the end of the input); the line
    /// after it is pushed back, the model marked "crack_face_contact" =
    /// "contact". Does nothing unless lastComment is the block's START comment.
    void SkipCrackFaceContactBlock();
    /// Skips the J-integral macro this program writes, from the current line
    /// to its end comment (or the end of the input); the line after it is
    /// pushed back, the model marked "contour_integral" = "yes".
    void SkipJintMacro();

    // Pre-scan, tables and the end of a read.

    /// The first pass over the deck file on `prescanInput`: the analysis type,
    /// the DELTIM settings, the kind and values of every *DIM table and, per
    /// load kind, the tables the loads name. Changes neither the model nor
    /// the pass-through text. Throws AnsysFileStack::FileOpenError.
    void Prescan(const String& deckFileName);
    /// The values of the *DIM table on the current line of the pre-scan input
    /// with `rows` rows, from the *SET or *PREAD line after it.
    void ReadTableValues(int rows);
    /// End of an import: time tables the loads use are checked, node and
    /// element tables dropped with a warning.
    void CheckTimeTables();
    /// Pilot and pretension nodes named by *SET move from the mesh to the
    /// extra nodes, marked "pilot_num" or "pretension_num".
    void SeparatePilotNodes();
    /// The end of a read in a mode: mesh check, materials, native contact
    /// sets, pilot nodes, element types, load steps, time tables and
    /// surface-effect node sets, as the mode asks.
    void FinishRead(int mode);
    /// Native contact and target elements (170, 174) on the solid mesh become
    /// "contact_surface_" node sets (and a contact pair where a real set has
    /// exactly one of each).
    void BuildNativeContactSets();
    /// Native surface-effect elements (154) on the solid mesh become the node
    /// set "surf154_nodes".
    void CollectSurf154Nodes();

    // Elements.

    /// End-of-read check of the materials: warns "No material data found" for
    /// a model without any, creates the materials the sections name but the
    /// deck never defined, and merges materials with equal properties.
    void CheckMaterials();

    /// Files the current line and the following lines up to the next known
    /// keyword (a modal solution up to its FINISH) as a text block under the
    /// current category: on the model, or on the current load step under a
    /// name listed in its "pass_through_blocks".
    void PassThrough();
    /// Moves to the next load step when the current one has been written or
    /// opened by _LSNUM, and makes sure it exists in the model.
    void EnsureLoadStep();
    /// Opens the load step just moved to with the loads of the step before
    /// it (from step 1 on): the solver keeps every load until it is deleted
    /// or changed, so a step holds what the steps before it left.
    void CarryEarlierLoads();
    /// The condition, when an earlier load step holds it too, is replaced in
    /// the current step by a copy of its own (on a copy of its node set),
    /// which the step may change; returns the id the step holds.
    int OwnCondition(int id);
    /// Whether a SOLVE or LSWRITE has ended a load step: what follows
    /// belongs to a later step, not to the model's set-up.
    bool StepEnded() const;
    /// The abscissae of a time table around `currentTime`: (0, 0) before the
    /// first, (n-1, n-1) after the last, (k, k) on one, (k, k+1) between two.
    /// The indices stay as the caller set them when the time is no number.
    void FindTimeColumns(const List<double>& times, int& first, int& second) const;
    /// Marks the model ("modal_analysis") and the current load step
    /// ("modal_step") modal when the lines hold ANTYPE,2 or PERTURB,MODAL.
    void MarkModalStep(const List<String>& lines);
    /// The node-set name of the next displacement condition ("disp_", or
    /// "global_disp_" in Analysis mode, and the next node-set id) and the
    /// component bit of the label (UX 1, UY 2, UZ 4, ROTX 16, ROTY 32, ROTZ 64;
    /// other labels leave the bits alone).
    void DispName(String& name, const String& label, std::uint32_t& bits) const;
    /// The same for forces and moments ("force_" or "global_force_"; FX and MX 1, FY and MY 2, FZ and MZ 4).
    void ForceName(String& name, const String& label, std::uint32_t& bits) const;
    /// One displacement value on the nodes: a node set and a condition of type
    /// 2 of their own, in the current load step.
    void AddUniformDisplacement(const String& label, const List<int>& nodes, double value);
    /// One force (type 5) or moment (type 8, labels MX, MY, MZ) value on the nodes.
    void AddUniformForce(const String& label, const List<int>& nodes, double value);
    /// One displacement table (type 3) on the nodes, on a node set of its own.
    void AddDispByName(const String& label, const String& table, const List<int>& nodes);
    /// One force (type 6) or moment (type 9) table on the nodes.
    void AddForceByName(const String& label, const String& table, const List<int>& nodes);
    /// Displacements with a value per node (type 1): the values join the node set's value tables.
    void AddDispValues(const String& label, const List<int>& nodes, const Dict<int, double>& values);
    /// Forces (type 4) or moments (type 7) with a value per node.
    void AddForceValues(const String& label, const List<int>& nodes, const Dict<int, double>& values);
    /// One temperature for the whole model (type 17 on "all_nodes") in the
    /// current load step, unless the step holds that value already.
    void AddUniformTemperature(double value);
    /// A temperature given by a table name (type 18) on the whole model.
    void AddTempText(const List<int>& nodes, const String& table);
    /// Temperatures per node (type 16): the values join the value tables of "all_nodes".
    void AddTempValues(const List<int>& nodes, const Dict<int, double>& values);
    /// The node values of a table at `currentTime`: one value for every node
    /// of a time table (kind 0), a value per row of a time-and-node table
    /// (kind 1); between two time columns their mean.
    void ResolveTemperatureTable(const String& table, Dict<int, double>& out);
    /// A nodal temperature entry; a table reference is resolved at the current
    /// time when the table gives the node a value (resolved filled on first use).
    AnsysNodeTemperature NodeTemperature(int node, const String& valueField, Dict<int, double>& resolved);
    /// Appends the mean of the corner values for every mid-side node that a
    /// run of values left out; nothing when the run holds a table.
    void FillMidsideTemperatures(List<AnsysNodeTemperature>& entries) const;
    /// The condition of one run of nodal temperatures: uniform, by table or per node.
    void ApplyNodeTemperatures(const List<AnsysNodeTemperature>& entries);
    /// The surface-set name of the next pressure ("press_" and the next
    /// surface-set id) and the face codes of the entries: solid faces by their
    /// face number, surface-load elements through the face map (face node key
    /// to the face code of the solid face under them; `transferred` set).
    void PressFaces(String& name, const List<FemModel::NativePress>& entries, const Dict<String, int>& faceMap,
                    Dict<int, int>& faces, bool& transferred) const;
    /// The exterior faces of the solid mesh by their corner key (AnsysFaceMapKey) to their face codes.
    Dict<String, int> ExteriorFaceMap() const;
    /// The pressures of one SFE command group or block as conditions: one
    /// table pressure per table name, the values as one uniform pressure
    /// when every face carries the same one, else as per-node pressures.
    void ConvertPressures(const List<FemModel::NativePress>& pressures);
    /// The table pressures of one SFE group of a global model at `currentTime`:
    /// one time-and-element table gives each entry of an element it lists
    /// that element's value; tables of time alone give every entry its value.
    /// Resolved entries hold four negated values and no table.
    void ResolveTablePressures(List<FemModel::NativePress>& entries, const List<String>& tables);
    /// Per-node pressures (type 10) on a node set of their own: every face
    /// node gets the mean of the values its faces give it, a mid-side node
    /// the mean of its side's corners; faces of zero sum are left out.
    void AddNodalPressure(const List<FemModel::NativePress>& entries);
    /// One table pressure (type 12, the first entry's table name) on the entries' faces.
    void AddFacePressure(const List<FemModel::NativePress>& entries, const Dict<String, int>& faceMap);
    /// One pressure on the entries' faces: a surface set and a condition of
    /// type 11 with the first entry's first value, in the current load step.
    void AddPressure(const List<FemModel::NativePress>& entries, const Dict<String, int>& faceMap);

    /// Decides what an element record becomes (ElementClass). For a solid it
    /// picks the node layout from the element number and the repeated nodes,
    /// records the element number in the model, reorders a left-handed record
    /// (listing the element in flippedElements) and gives the FE-model type,
    /// the node count of the shape and the nodes in the model's order (0 where
    /// the record is too short to give a node).
    int ClassifyElement(int elemId, int typeId, int& nodeCount, const List<int>& nodes, int& modelType,
                        List<int>& modelNodes);
    /// Adds an element kept in the deck's own form with its native records
    /// ("native_element_eset", "_rc", "_secid", "_eshp", and for a known type
    /// "_et", "_keyop" and "_etype").
    void AddNativeElement(int elemId, int propId, const List<int>& nodes, int typeId, int realConstant,
                          int sectionId, int shape);
    /// Adds a solid element in the model's order with its native records
    /// ("native_element_eset", "native_element_rc", "native_node_list").
    void AddTypedElement(int elemId, int propId, int typeId, int realConstant, int modelType,
                         const List<int>& modelNodes, const List<int>& ansysNodes);
    /// Appends the corner node ids of an ANSYS face (1 to 6) of an element read
    /// from the deck; false when the model has no native node list or element
    /// number for it.
    bool NativeFaceNodes(int elemId, int face, List<int>& out) const;
    /// The (section id, element set id) of a (material, element coordinate
    /// system) pair, made with the set "section_elset_%d" on first use.
    Pair<int, int> SectionElset(int material, int coordSys);
    /// The inverted-element test of a shape code (0 to 9) over a record's node
    /// list: 0 a node is missing from the model, 1 not inverted, 2 inverted
    /// and the list reordered.
    int CheckElementOrientation(int code, List<int>& nodes) const;

    /// Appends the condition to load step `loadStep` (made when missing) with factor 1.
    void AddToLoadStep(const FemModel::BoundCond& condition);

    // The node selection of the deck, as far as the reader follows it.

    /// Stops the read at the current line with the problem said: the
    /// line asks for what the reader cannot give the written deck.
    [[noreturn]] void Refuse(const String& problem);
    /// The nodes of a load command's node field: a node, a range of nodes
    /// from it to `last` in steps of `step` (when `last` is given), ALL for
    /// the selected nodes, or a node component; refuses a picked node, an
    /// unknown name and ALL under a selection the reader does not follow.
    List<int> NodesOfField(const String& field, const String& last = String(), const String& step = String());
    /// The selected nodes, ascending; refuses when the reader does not follow the selection.
    List<int> SelectedNodes();
    /// Whether every node of the model is selected (refuses like SelectedNodes).
    bool AllNodesSelected();
    /// Applies a selection of nodes of the type (S, R, A, U; ALL, NONE, INVE of none) to the selection.
    void SelectNodes(const String& type, const List<int>& nodes);
    /// The selection is no longer known: what made it (the line and its place) is kept for the refusal.
    void LoseSelection();
    /// A CMSEL of the type on a named component (node components change the
    /// node selection, element components the element selection).
    void SelectComponent(const String& type, const String& name);
    /// Applies a selection of elements of the type (as SelectNodes) to the element selection.
    void SelectElements(const String& type, const List<int>& elements);
    /// The element selection is no longer known: the current line is kept for the refusal.
    void LoseElementSelection();
    /// The selected elements, ascending (all element records read when all are);
    /// empty while the element selection is not followed.
    List<int> SelectedElements() const;
    /// The conditions the current load step got from `firstNew` on (its
    /// index in the step's list) replace, node by node and direction by
    /// direction, what earlier conditions of the step held there: those lose
    /// the node, so that every node and direction has one condition in a step.
    void ReplaceEarlierNodeLoads(int firstNew);
    /// Removes the current load step's conditions of the types from `first` to `last` (a deletion of them all).
    void DeleteStepConditions(int first, int last);

    // Members, in the order the handlers know them.

    FemModel* model;
    AnsysFileStack* input;
    AnsysFileStack prescanInput;
    String lastComment;
    String category;
    int stage = 0;
    int stageAtFinish = 0;
    int meshCheckFlags;
    int mode = Import;
    bool hasExtraLoadStepFiles;
    bool sfeTablesPassedThrough = false;
    bool deltimTableWarned = false;
    int loadStep = 0;
    int lsnumCount = 0;
    int lastWrittenLoadStep = 0;
    double currentTime = -1.0;
    int analysisType = 0;
    String antypeLine;
    List<double> frictionTimes;
    List<double> frictionValues;
    double timeFriction = 0.0;
    int keyoptIndex = 0;
    int keyoptValue = 0;
    Dict<int, List<FemModel::IFPair>> keyOptions;
    Set<int> solidElementNumbers;
    Set<int> contactElementNumbers;
    Set<int> surfaceElementNumbers;
    /// Node layout code to the 1-based record positions of the model's nodes.
    Dict<int, List<int>> ansysNodeOrder;
    /// MP label to (property bit, component).
    Dict<String, Pair<int, int>> materialPropertyCodes;
    List<double> mptempTemperatures;
    Dict<String, KeywordHandler> mainHandlers;
    /// Element type id to ANSYS element number.
    Dict<int, int> elementTypes;
    /// Coordinate-system type to kind: 0 Cartesian, 1 cylindrical, 2 spherical.
    Dict<int, int> coordinateSystemKinds;
    /// Solid elements whose node order was reversed when read (used as a set).
    Dict<int, int> flippedElements;
    /// While an element block is read: the node positions the orientation
    /// test looks up (the node table does not change in a block); else null.
    const NodePositions* blockNodePositions = nullptr;
    /// The model's node and element ids in order, for the components' ranges.
    SortedModelIds modelIds;
    /// (material, element coordinate system) to (section id, element set id).
    Dict<Pair<int, int>, Pair<int, int>> sectionElsets;
    Dict<int, String> pilotNames;
    Dict<int, String> pretensionNames;
    int passThroughCount = 0;
    bool passLineThrough = false;
    Dict<String, KeywordHandler> prescanHandlers;
    int prescanAnalysisType = 0;
    List<List<double>> deltimValues;
    Dict<String, int> tempTableRefs;
    Dict<String, int> presTableRefs;
    Dict<String, int> forceTableRefs;
    Dict<String, int> dispTableRefs;
    Dict<String, int> inertiaTableRefs;
    Dict<String, int> tableKinds;
    /// Table name to its rows of values.
    Dict<String, List<List<double>>> tableData;
    Dict<String, int> setTables;
    /// Rotation-angle texts "%s|%s|%s" of an NBLOCK to the id of the system made for them.
    Dict<String, int> nodeCoordSystems;
    bool tableInGlobal = false;
    List<String> tableNames;
    Dict<int, int> crackNodes;
    bool ceWarned = false;
    /// The ANSYS release named by the deck's RELEASE comment; empty when none.
    String release;
    /// The table whose block the last *DIM filed, while *SET lines follow it; empty otherwise.
    String openTable;
    /// Every node is selected (until a selection command says otherwise).
    bool allSelected = true;
    /// The selected nodes when not all are (used as a set).
    Dict<int, int> selectedNodes;
    /// The selection command (line and place) the reader does not follow; empty while it follows the selection.
    String unfollowedSelection;
    /// The nodes of beams, shells and masses, whose ALL holds the rotations,
    /// made for the model's count of native elements rotationalNodesFor.
    Dict<int, int> rotationalNodes;
    int rotationalNodesFor = -1;
    /// Every element is selected.
    bool allElementsSelected = true;
    /// The model held elements before this reading: a file of load steps
    /// read onto it knows none of their records, so it cannot follow an
    /// element selection to its nodes.
    bool elementsReadBefore = false;
    /// The selected elements when not all are (used as a set).
    Dict<int, int> selectedElements;
    /// The element selection command (line and place) the reader does not
    /// follow; empty while it follows the element selection.
    String unfollowedElementSelection;
    /// What ESEL selects an element record by: its type, material, real
    /// constant set and section; filled for every record read.
    struct ElementRecordKeys {
        int typeId = 0;
        int material = 0;
        int realConstant = 0;
        int section = 0;
    };
    Dict<int, ElementRecordKeys> elementRecordKeys;
    /// Element components made by CM from the element selection, by
    /// upper-cased name; apart, those made from a selection the reader does
    /// not follow, with the line that made that selection.
    Dict<String, List<int>> selectionElementComponents;
    Dict<String, String> unfollowedElementComponents;
    /// Whether every node was selected when the current load step began: the
    /// written deck's lines on ALL at the step's start see that selection.
    bool stepStartsAllSelected = true;
    /// The active coordinate system (CSYS): node locations are selected in system 0 only.
    int activeCoordSystem = 0;
    /// Node components made by CM from the selection, by upper-cased name.
    Dict<String, List<int>> selectionComponents;
    /// FCUM: 0 a later force replaces, 1 adds to, 2 leaves the one before; and its scale of the values.
    int forceAccumulation = 0;
    double forceScale = 1.0;
    /// The force values the solver holds, by (node, label index): what an added force adds to.
    Dict<Pair<int, int>, double> appliedForces;
    /// The nodes and labels a table force holds (used as a set): nothing can be added to them.
    Dict<Pair<int, int>, int> tableForces;
    /// In load step loadHoldersStep, the condition that holds each (node, label index).
    Dict<Pair<int, int>, int> loadHolders;
    int loadHoldersStep = -1;

private:
    /// The lines of a pass-through block from the current line on; the stage
    /// a "/SOLU" among them brings back goes to newStage.
    List<String> GatherPassThroughLines(int& newStage);
    /// Records the nodes that the current line, kept as text, names by id
    /// (CE, CERIG, RBE3, CPNGEN; 0 for nodes it takes from the selection),
    /// each under the line and its place in the file, so that an insertion
    /// keeps them or is refused naming them.
    void NoteTextNodes();
    /// A surface set of the entries' faces and a pressure condition of the type on it, in the current load step.
    FemModel::BoundCond& AddFaceSetPressure(int type, const List<FemModel::NativePress>& entries,
                                            const Dict<String, int>& faceMap);
    /// A temperature condition of the type on "all_nodes" in the current load step.
    FemModel::BoundCond& AddAllNodesTemperature(int type);
    /// "has_nonzero_temp" on the current load step when the temperature is not zero.
    void MarkTemperatureStep(bool nonZero);
    /// A node set of that name with the nodes and a table or per-node condition of the type on it.
    void AddNamedNodeLoad(int type, const String& setName, std::uint32_t bits, const List<int>& nodes,
                          const String& table, const Dict<int, double>* values);
    /// A node set of that name with the nodes and a one-value condition of the type on it.
    void AddUniformNodeLoad(int type, const String& setName, std::uint32_t bits, const List<int>& nodes,
                            double value);

    friend std::unique_ptr<AnsysDeckTranslator> MakeLoadStepTranslator(FemModel&, AnsysFileStack&);
    friend std::unique_ptr<AnsysDeckTranslator> MakeMeshOnlyTranslator(FemModel&, AnsysFileStack&, int);

    /// Empties mainHandlers and enters the keywords of the variant (a bit of KeywordTable).
    void EnterMainHandlers(int variant);
    /// Skips lines from the current one to the end marker (or the end of the
    /// input) and pushes back the line after it; clears lastComment.
    void SkipMarkedBlock(const char* endMarker);
};

/// The translator of a load-step deck: the full one with the load-step keyword table.
std::unique_ptr<AnsysDeckTranslator> MakeLoadStepTranslator(FemModel& model, AnsysFileStack& input);
/// The translator that reads only the mesh: the full one with the mesh-only
/// keyword table (and the caller's mesh-check option).
std::unique_ptr<AnsysDeckTranslator> MakeMeshOnlyTranslator(FemModel& model, AnsysFileStack& input,
                                                            int meshCheckFlags = 0);

/// The rotation angles in degrees of a LOCAL command (about z, then x, then
/// y: THXY, THYZ, THZX) that turn the global axes into the axes u, v, w;
/// (0, 0, 0) when no rotation rebuilds them within 1e-4.
Trivex AxesToLocalAngles(const Trivex& u, const Trivex& v, const Trivex& w);

/// The ANSYS face number (from 1) of the element class's face (from 0) of a
/// model element type; -1 when the element has no such face.
int AnsysFaceNumber(int modelType, int localFace);

/// Whether a model element type is a quadratic solid (10-node tetrahedron,
/// 13-node pyramid, 15-node wedge, 20-node brick).
bool IsQuadraticSolid(int modelType);

/// The corner node ids of ANSYS face 1 to 6 of a solid of a model type, in
/// ANSYS corner order, each once (a triangle gives three); none when the
/// element has no such face or its node list is too short.
List<int> AnsysFaceCorners(int modelType, int ansysFace, const List<int>& nodes);

/// The four corner values of an ANSYS face of a quadratic solid from a node
/// value table, in ANSYS corner order (a triangle repeats its last corner; a
/// node without value and any other element type give 0).
void FaceCornerValues(int modelType, int ansysFace, const List<int>& nodes, const Dict<int, double>& values,
                      double corners[4]);

/// The key of a face in the face maps of the pressure readers: its distinct
/// corner node ids in ascending order.
String AnsysFaceMapKey(const List<int>& cornerNodes);

/// The element class's face index (from 0) of ANSYS face 1 to 6 of an
/// element of an FE-model type; -1 when the element has no such face.
int AnsysFaceToLocalFace(int modelType, int ansysFace);

// Keyword handlers of the element types, element blocks, nodes and local systems.

/// "ET": element type id (field 1) to ANSYS element number (field 2).
void OnElementType(AnsysDeckTranslator& translator);
/// "ETBLOCK": element types and their key options, one record per type.
void OnElementTypeBlock(AnsysDeckTranslator& translator);
/// "TYPE": kept as text when the type is known.
void OnType(AnsysDeckTranslator& translator);
/// "EBLOCK": the element records of a block.
void OnElementBlock(AnsysDeckTranslator& translator);
/// "NBLOCK": the node records of a block, node rotations as local systems.
void OnNblock(AnsysDeckTranslator& translator);
/// "N": one node (LOC) or its rotation angles (ANG), by the record version.
void OnNodeLine(AnsysDeckTranslator& translator);
/// "EN": one element record with its node lines, classified as EBLOCK records are.
void OnElementLine(AnsysDeckTranslator& translator);
/// "SE": a native element of the type (without nodes); kept as text.
void OnSe(AnsysDeckTranslator& translator);
/// "LOCAL": one local coordinate system.
void OnLocal(AnsysDeckTranslator& translator);
/// "FINISH", "FINI": leaves the processor (its stage kept in stageAtFinish).
void OnFinish(AnsysDeckTranslator& translator);
/// "*IF": drops every line up to and including the next *ENDIF.
void OnIf(AnsysDeckTranslator& translator);
/// "EXTOPT", "CINT": dropped.
void OnIgnored(AnsysDeckTranslator& translator);
/// The load deletions: the current load step gets "delete_bodyforce",
/// "delete_disp", "delete_force" or "delete_sfe" = "all,all,all".
void OnBodyForceDelete(AnsysDeckTranslator& translator);
void OnDispDelete(AnsysDeckTranslator& translator);
void OnForceDelete(AnsysDeckTranslator& translator);
void OnSfeDelete(AnsysDeckTranslator& translator);
/// "D", "DBLOCK": the displacements of one command run or block, as few
/// conditions as their labels, values and tables allow.
void OnDisplacements(AnsysDeckTranslator& translator);
/// "F", "FBLOCK": the same for forces and moments; F lines on the crack's nodes are dropped.
void OnForces(AnsysDeckTranslator& translator);
/// "BF": a run of nodal temperatures (other labels warned about and dropped).
void OnBodyForce(AnsysDeckTranslator& translator);
/// "BFBLOCK": a block of nodal temperatures.
void OnBodyForceBlock(AnsysDeckTranslator& translator);
/// "BFE": a run of element temperatures by body-load location.
void OnElementBodyForce(AnsysDeckTranslator& translator);
/// "BFEBLOCK": a block of element temperatures.
void OnElementBodyForceBlock(AnsysDeckTranslator& translator);
/// "BFUNIF": one uniform temperature ("_TINY" the smallest positive double);
/// in the preparation of the first load step only kept as text.
void OnUniformTemperature(AnsysDeckTranslator& translator);
/// "SFE", "SFEBLOCK": face pressures; turned into pressure conditions on
/// import, kept as the load step's native face pressures otherwise.
void OnSfe(AnsysDeckTranslator& translator);
/// "MP": one constant property, stored at temperature 0 and kept as text; in
/// the solution only kept as text.
void OnMp(AnsysDeckTranslator& translator);
/// "MPTEMP": the temperatures of the following MPDATA lines (a run of MPTEMP
/// lines makes one table), kept as text.
void OnMptemp(AnsysDeckTranslator& translator);
/// "MPDATA": property values at the MPTEMP temperatures (the lines of one
/// label and material read together), kept as text.
void OnMpdata(AnsysDeckTranslator& translator);
/// Mean of a table row at two time columns (one column when they are equal);
/// a column outside the row reads as the row's last entry.
double AnsysTableRowValue(const List<double>& row, int first, int second);

/// The key of a table in the translator's tables: "%" + the name (cut
/// before any "(", blanks removed) + "%".
String AnsysTableKey(const String& name);

/// The distinct face nodes of a surface element's node list (3, 4, 6 or 8
/// nodes, a collapsed quadrilateral reduced to its triangle); empty for
/// other counts.
List<int> CollapsedSurfaceNodes(const List<int>& nodes);
/// Adds the ids to the set (and the new ones to order, when given); true
/// (and stops) at the first id the model lacks.
bool CollectElementNodes(const FemModel& model, const List<int>& ids, Dict<int, int>& set,
                         List<int>* order = nullptr);

// Keyword handlers of the pre-scan.
void PrescanCdwrite(AnsysDeckTranslator& translator);
void PrescanAntype(AnsysDeckTranslator& translator);
void PrescanTableDim(AnsysDeckTranslator& translator);
void PrescanDeltim(AnsysDeckTranslator& translator);
void PrescanTime(AnsysDeckTranslator& translator);
void PrescanBodyForce(AnsysDeckTranslator& translator);
void PrescanBodyForceBlock(AnsysDeckTranslator& translator);
void PrescanSurfaceLoad(AnsysDeckTranslator& translator);
void PrescanSurfaceLoadBlock(AnsysDeckTranslator& translator);
void PrescanForces(AnsysDeckTranslator& translator);
void PrescanDisplacements(AnsysDeckTranslator& translator);
void PrescanInertia(AnsysDeckTranslator& translator);

// Keyword handlers of load steps, processors and the analysis type.

/// "_LSNUM", "_LSNUM=": the start of a load step of a deck this program wrote.
void OnLsnum(AnsysDeckTranslator& translator);
/// "LSWRITE": the load steps up to its file number exist and are written.
void OnLswrite(AnsysDeckTranslator& translator);
/// "LSCLEAR": the load step is marked "lsclear" = "all"; the line is dropped.
void OnLsclear(AnsysDeckTranslator& translator);
/// "LSSOLVE": dropped.
void OnLssolve(AnsysDeckTranslator& translator);
/// "NSUBST", "NSUBS": the load step is marked "ansys_nsubst"; kept as text.
void OnNsubst(AnsysDeckTranslator& translator);
/// "NLDIAG": the load step is marked "nldiag" = "off"; the line is dropped.
void OnNldiag(AnsysDeckTranslator& translator);
/// "/NOLIST": category "PREP7"; kept as text.
void OnNolist(AnsysDeckTranslator& translator);
/// "/PREP7": stage 1; kept as text.
void OnPrep7(AnsysDeckTranslator& translator);
/// "/POST1": stage 3, which ends the main pass.
void OnPost1(AnsysDeckTranslator& translator);
/// "SECTYPE", "SECDATA", "SECMODIF": kept as text of the model or the load step.
void OnSection(AnsysDeckTranslator& translator);
/// ":NEUTRAL": warns and skips to the ":CDWR" line.
void OnNeutral(AnsysDeckTranslator& translator);
/// "ANTYPE": the analysis type of the load step (a PERTURB,MODAL after an
/// ANTYPE without a known type makes it a modal linear perturbation).
void OnAntype(AnsysDeckTranslator& translator);

// Components, couplings, key options and inertia loads.

/// "CMBLOCK": a node or element component becomes a set of the model.
void OnComponentBlock(AnsysDeckTranslator& translator);
/// "CP": a coupled-node definition is kept verbatim with node sets of its nodes.
void OnCoupling(AnsysDeckTranslator& translator);
/// "CE", "CERIG", "CECMOD": kept as text (warned once).
void OnConstraintEquation(AnsysDeckTranslator& translator);
/// "KEYOP": a key option of a known element type (MESH200 types become solids or vanish).
void OnKeyop(AnsysDeckTranslator& translator);
/// "ACEL", "OMEGA" and their relatives: table arguments become inertia
/// conditions by table name; the line is kept as text.
void OnInertia(AnsysDeckTranslator& translator);

// Bookkeeping handlers.

/// "/AUX15": skipped up to and including its FINISH.
void OnAux15(AnsysDeckTranslator& translator);
/// "/COM": remembered as lastComment (not the RELEASE comment); dropped.
void OnComment(AnsysDeckTranslator& translator);
/// "CM": kept as text with a warning.
void OnComponent(AnsysDeckTranslator& translator);
/// "CDWRITE": dropped.
void OnCdwrite(AnsysDeckTranslator& translator);
/// "*SET": pilot ("_NPILOT") and pretension ("_NBOLT") node numbers (the
/// lines dropped); values of the table just defined join its block; any
/// other parameter is kept as text.
void OnSetParameter(AnsysDeckTranslator& translator);
/// "*DIM": a table the loads can use (by the mode) is filed as a block of
/// its own, any other definition kept with the PREP7 text.
void OnTableDim(AnsysDeckTranslator& translator);

/// "TB": plasticity and friction tables kept as text ("ANSYS_mat_props"),
/// the friction coefficients over time read; other tables warned about.
void OnMaterialTable(AnsysDeckTranslator& translator);
/// "SFCONTROL": with the SFEBLOCK after it kept as a block of the load step
/// (its table named in the step's "ansys_table_"); a lone one dropped.
void OnSfcontrol(AnsysDeckTranslator& translator);
/// "TREF": the reference temperature of load step 0.
void OnTref(AnsysDeckTranslator& translator);
/// "TIME": the time of load step 0 (in PREP7) or of the load step it opens,
/// with the friction coefficient of the friction table at that time.
void OnTime(AnsysDeckTranslator& translator);
/// "/SOLU", "/SOLUTION": stage 2; kept as text.
void OnSolu(AnsysDeckTranslator& translator);
/// "SOLVE", "SOLV": a lone SOLVE marks the load step "ansys_solve" = "yes"; kept as text.
void OnSolve(AnsysDeckTranslator& translator);
/// "SLOAD": kept as text of the load step (or of the model before the first one).
void OnSload(AnsysDeckTranslator& translator);
/// "SFGRAD": dropped.
void OnSfgrad(AnsysDeckTranslator& translator);
/// "/TITLE": the model's "title" (the text after "/TITLE,").
void OnTitle(AnsysDeckTranslator& translator);

/// Field k of the current line (after CommaSplitLine: the command's
/// argument k, empty fields counted); empty beyond the line's end.
String PositionalField(AnsysFileStack& input, int k);

/// "NSEL": the node selection by node number or location (other items are not followed); kept as text.
void OnNodeSelect(AnsysDeckTranslator& translator);
/// "ALLSEL", "ALLS": everything selected; kept as text.
void OnSelectAll(AnsysDeckTranslator& translator);
/// "ESEL", "ESLN", "ESLA", "ESLL", "ESLV": element selections; ESEL is
/// followed by element number, type, element name, material, real constant
/// set and section (S, R, A, U, ALL, NONE, INVE), the others not; kept as text.
void OnElementSelect(AnsysDeckTranslator& translator);
/// "NSLA", "NSLK", "NSLL", "NSLV": node selections the reader does not follow; kept as text.
void OnUnfollowedNodeSelect(AnsysDeckTranslator& translator);
/// "NSLE": the nodes of the selected elements (all, corner, mid-side or at
/// one place of the record), followed from the element selection; kept as text.
void OnNodesOfElements(AnsysDeckTranslator& translator);
/// "CSYS": the active coordinate system; kept as text.
void OnCoordinateSystem(AnsysDeckTranslator& translator);
/// "FCUM": how later forces meet the ones before (replace, add, ignore) and their scale; dropped.
void OnForceAccumulation(AnsysDeckTranslator& translator);
/// "DCUM", "SFCUM", "BFCUM": only the default (later loads replace, scale 1) is read; dropped.
void OnLoadAccumulation(AnsysDeckTranslator& translator);

/// "CMSEL": a contact or surface-effect block on a node component, read into
/// a contact pair and the component's attributes; other selections of a
/// known set are kept as text, of unknown names dropped.
void OnComponentSelect(AnsysDeckTranslator& translator);

} // namespace ZTools
