#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusFileStack.h"
#include "solvers/abaqus/AbaqusRecordBlocks.h"
#include "solvers/abaqus/KeywordParams.h"
#include "solvers/abaqus/ReservedMap.h"

#include <functional>
#include <memory>
#include <vector>

namespace ZTools {

/// Reads an ABAQUS input deck (with its *INCLUDE files) into a FemModel: model
/// in `mode` 0, sub-modelling global model 1, without output requests 3,
/// load-step deck 4, mesh only 7; `checkLevel` selects the mesh checks run
/// afterwards (0 none). True when the deck was read; false after a logged
/// error, and the caller then drops the model. A deck that cannot be opened
/// throws AbaqusFileStack::FileOpenError.
bool TranslateAbaqusDeck(FemModel& model, const String& deckFile, int mode, int checkLevel);
/// What turns the model of a load-step read into the model TranslateAbaqusDeck
/// reads from the same deck in mode 4 without checks; empty when the two
/// reads may differ in more than it can mend.
using ToWholeDeck = std::function<void(FemModel&)>;
/// Reads a load-step deck (mode 4) with the load-step keyword table. When
/// toWholeDeck is given, it receives what makes the model the full read's:
/// no keyword that the full table reads other than output requests was met,
/// no name waited for the pre-scan, and each output request passed through
/// holds the lines the full table reads into its block.
bool TranslateAbaqusLoadStepDeck(FemModel& model, const String& deckFile, ToWholeDeck* toWholeDeck = nullptr);
/// Reads nodes, elements and sets of a deck (mode 7) with the mesh keyword table.
bool ReadAbaqusMesh(FemModel& model, const String& deckFile);
/// The point turned by angle degrees about the axis through a towards b
/// (unchanged direction-less when a equals b).
Trivex RotateAboutAxis(const Trivex& point, double angle, const Trivex& a, const Trivex& b);

/// The placement of an *INSTANCE: a translation, then a rotation by an angle
/// in degrees about the axis through a towards b.
struct InstanceTransform {
    /// The placement; the identity rotation when the angle is 0 or a equals b.
    static InstanceTransform Make(const Trivex& translation, const Trivex& a, const Trivex& b, double angle);
    /// The point translated, then rotated about the axis.
    Trivex Apply(const Trivex& point) const;
    /// The direction rotated only.
    Trivex Turn(const Trivex& direction) const;

    Trivex translation;
    Trivex a;
    Trivex b;
    double angle = 0.0;
    /// Row by row.
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

/// The reader object of one translation: its keyword tables, the state that
/// crosses keyword readers, and the readers themselves. Lives for one call of
/// an entry point.
class AbaqusDeckTranslator {
public:
    /// A keyword reader: reads its keyword line (current on entry) and its data
    /// lines, and leaves the last of them current or pushes the next keyword
    /// line back.
    using Handler = void (AbaqusDeckTranslator::*)();
    /// Which keyword table the reader uses.
    enum class Variant { Full, LoadStepDeck, MeshOnly };

    /// A translator over the stack of the main pass; the load-step-deck and
    /// mesh-only variants run no mesh check.
    AbaqusDeckTranslator(FemModel& model, AbaqusFileStack& input, int checkLevel, Variant variant = Variant::Full);
    AbaqusDeckTranslator(const AbaqusDeckTranslator&) = delete;
    AbaqusDeckTranslator& operator=(const AbaqusDeckTranslator&) = delete;
    ~AbaqusDeckTranslator();

    /// The main pass over the deck in the mode; false when it stopped at an
    /// ambiguous keyword (logged). Reader exceptions pass through.
    bool ReadDeck(int mode);
    /// Checks and completes the model after the main pass.
    void FinishModel(int mode);
    /// Collects the names of node sets, element sets and surfaces of the whole
    /// deck (includes too) before the main pass.
    void PreScan(const String& deckFile);
    /// Whether the model read so far, once MakeWholeDeck has mended it, is the
    /// one the full keyword table reads after the pre-scan: no keyword the
    /// full table reads and this one does not was met but output requests its
    /// reader would have read into the same lines, and no name was looked for
    /// among the pre-scan's names without a pre-scan.
    bool ReadAsWholeDeck() const { return wholeRead; }
    /// One output request that this translator passed through and the full
    /// table reads: its load step, the key of the block kept, the key the
    /// full table keeps the same lines under, and whether it is the step's
    /// *OUTPUT, FIELD.
    struct PassedRequest {
        int step = 0;
        String passedKey;
        String readKey;
        bool field = false;
    };
    /// The output requests passed through so far, in the order read.
    const List<PassedRequest>& PassedRequests() const { return passedRequests; }
    /// Gives each passed request's block in model the full table's key and
    /// marks the step's *OUTPUT, FIELD as the full table does.
    static void MakeWholeDeck(FemModel& model, const List<PassedRequest>& requests);

    /// The name with every double quote and blank turned into "_".
    static String CleanName(const String& name);
    /// The same after turning every "." (of an instance-qualified name) into "_".
    static String FlatName(const String& name);

    // Keyword readers.

    /// Keeps a block of keywords without reader as raw lines, up to the next
    /// keyword that has one, under the name of the open block.
    void PassThroughBlock();
    /// Has the main pass keep the keyword and its data lines as read: in the
    /// open step's blocks inside a step, else in the model's "PRESTEP" block.
    void KeepAsRead();
    /// *HEADING: the model title.
    void ReadHeading();
    /// *SYSTEM: the local system of the node data that follows.
    void ReadSystem();
    /// *PART: opens a part model.
    void ReadPart();
    /// *ASSEMBLY and *END ASSEMBLY.
    void ReadAssembly();
    void EndAssembly();
    /// *INCLUDE reaching the main pass (the first line of a file).
    void ReadInclude();
    /// *NODE: nodes, in the local system of *SYSTEM when one is active.
    void ReadNode();
    /// *ELEMENT: solid elements of the known types, native elements of the others.
    void ReadElement();
    /// The position of the node of a *NODE data line, in the global system.
    Trivex NodePosition(const AbaqusLineFields& fields, bool cylindrical, bool spherical) const;
    /// *NCOPY (SHIFT form): shifted and rotated copies of the nodes of a set.
    void ReadNcopy();
    /// *NMAP: kept as text before the first step (its mapping is not applied).
    void ReadNmap();
    /// Stores the copy of a node, shifted, then turned by angle degrees about
    /// the axis from a to b, under old id + id change; returns that id.
    int CopyNode(int oldId, const Trivex& shift, double angle, const Trivex& a, const Trivex& b, int idChange);
    /// *AMPLITUDE: a table over total time with relative values, else kept as text.
    void ReadAmplitude();
    /// *NSET and *ELSET: node and element sets, by ids, ranges or other sets.
    void ReadNset();
    void ReadElset();
    /// Replaces a node-set name of a keyword by the name the set is known under
    /// (case, assembly prefix, instances); warns when there is none.
    void ResolveNodeSet(String& name);
    /// The same for element sets; warns only when asked.
    void ResolveElemSet(String& name, bool warn);
    /// Splits "instance.item" (both cleaned); false, and the whole text as the
    /// item, without a dot.
    static bool SplitInstanceRef(const String& text, String& instance, String& item);
    /// The model's id of "instance.number"; -1 when it cannot be resolved.
    int InstanceNodeId(const String& text) const;
    /// The model's id of a node a data field names: a number as the deck
    /// writes it (WrittenNodeId) or "instance.number"; -1 when the field is
    /// neither or names no node of a known instance.
    int NodeReference(const String& field) const;
    /// Whether the field has the form "instance.number", resolved or not.
    static bool IsInstanceNodeRef(const String& field);
    int InstanceElemId(const String& text) const;
    /// Brings the node ids of a solid element, as read, into the model's node
    /// order (`order` 1-based, null for none); a brick with a face collapsed to
    /// a point becomes a pyramid, which changes typeCode. Returns `nodes`
    /// when they keep their order, else `ordered`, filled with them.
    static List<int>& OrderSolidNodes(List<int>& nodes, int& typeCode, const List<int>* order, List<int>& ordered);

    // Materials.

    /// *MATERIAL: opens the material of that name (made when missing).
    void ReadMaterial();
    /// Sub-keywords of an open material: property tables, and the deck lines
    /// kept for the writer.
    void ReadElastic();
    void ReadExpansion();
    void ReadDensity();
    void ReadElectricalConductivity();
    void ReadDeformationPlasticity();
    void ReadUserMaterial();
    /// The other sub-keywords: kept as text only.
    void ReadMaterialBlock();
    /// Appends the lines to the open material's text block on `model`.
    void StoreMaterialLines(const List<String>& lines);
    /// The inverse of a 6x6 matrix; false when it is singular.
    static bool Invert6x6(const double matrix[6][6], double inverse[6][6]);

    // Orientations and transforms.

    /// *ORIENTATION: a coordinate system computed from its points, or kept as text.
    void ReadOrientation();
    /// *TRANSFORM: the nodal system of a node set, given to its nodes after reading.
    void ReadTransform();
    /// Gives the nodes of every *TRANSFORM set their system.
    void ApplyTransforms();

    // Sections.

    /// *SOLID SECTION, *SHELL SECTION, *BEAM SECTION and *BEAM GENERAL SECTION.
    void ReadSolidSection();
    void ReadShellSection();
    void ReadBeamSection();
    /// *CONNECTOR SECTION, *CONNECTOR BEHAVIOR and *SECTION CONTROLS: kept as text.
    void ReadConnectorSection();
    void ReadSectionControls();
    /// After reading: merges identical solid sections, supplies one when the
    /// deck has none, gives every element its section and removes unused
    /// materials (not in mode 4).
    void FinishSections(int readMode);

    // Instances.

    /// *INSTANCE: the instance's own data go to a model of their own until
    /// *END INSTANCE copies them and the part into the target model.
    void ReadInstance();
    void EndInstance();
    /// *END PART, and *END with a parameter naming what it ends.
    void EndPart();
    void ReadEnd();
    /// The name an instance gives a name of its part (instance name, "_", name; cleaned).
    static String ScopedName(const String& name, const String& instance);
    /// Places a copied coordinate system as the instance is placed.
    static void TransformOrientation(const InstanceTransform& transform, FemModel::CoordSys& cs);
    /// Copies the part and the instance's own model into the target.
    void FlattenInstance(const String& instance, FemModel& instanceOwn, const String& part,
                         const InstanceTransform& transform, FemModel& target);
    /// Copies a model's mesh, sets, surfaces, systems, sections, rigid
    /// bodies, equations, multi-point constraints and conditions into the target with fresh ids, placed and with
    /// scoped names.
    void MergeInstanceModel(FemModel& source, const InstanceTransform& transform, const String& instance,
                            FemModel& target);
    /// A deck the translator cannot read right: what() says why.
    class Refusal : public ExceptBase {
    public:
        explicit Refusal(const String& why) : ExceptBase(0, why) {}
    };
    /// Throws Refusal when a load read as text (named after the keyword)
    /// stands inside a part or an instance: its numbers and names are the
    /// part's, and no instance of it could be given them.
    void RefuseTextLoadInPart(const char* keyword);

    // Steps and their contents.

    /// *STEP: a new load step with the step's own text (procedure, subheading).
    void ReadStep();
    /// *END STEP and *ENDSTEP: closes the step's pass-through block.
    void EndStep();
    /// *MODEL CHANGE: kept on the current load step for the writer.
    void ReadModelChange();
    /// *LOAD CASE: reported as not supported.
    void ReadLoadCase();
    /// *END LOAD CASE: nothing to do.
    void EndLoadCase();
    /// *DISTRIBUTION: kept as text of the block before the first step.
    void ReadDistribution();
    /// The output keywords (*OUTPUT, *NODE OUTPUT, *RESTART ...): step blocks.
    void ReadOutputRequest();
    /// *CONTOUR INTEGRAL: only the integral types asked for are remembered.
    void ReadContourIntegral();

    /// *BOUNDARY: displacement, temperature, potential and submodel conditions.
    void ReadBoundary();
    /// Degrees of freedom of the current *BOUNDARY data line: a code word, or
    /// a first and last degree of freedom.
    void ParseDofs(List<int>& dofs);
    /// Degrees of freedom of a code word (ENCASTRE, XSYMM, "1" ...); none, with
    /// a warning, for an unknown code.
    static void BcCodeDofs(const String& code, List<int>& dofs);
    /// The node set of that name (made when missing) with every key of the
    /// table added; whether all values equal the first; returns its id.
    int MakeLoadNodeSet(const Dict<int, double>& table, const String& name, bool& allEqual, double& first);
    /// Conditions on a node set with one value or with a value per node.
    void AddUniformDisp(int components, int setId, double value, const Dict<String, String>& texts);
    void AddNodalDisp(int components, int setId, const Dict<int, double>& table, const Dict<String, String>& texts);
    void AddUniformSurfTemp(int setId, double value, const Dict<String, String>& texts);
    void AddNodalSurfTemp(int setId, const Dict<int, double>& table, const Dict<String, String>& texts);
    void AddUniformPotential(int setId, double value, const Dict<String, String>& texts);
    void AddNodalPotential(int setId, const Dict<int, double>& table, const Dict<String, String>& texts);
    void AddNodalForce(int components, int setId, const Dict<int, double>& table, const Dict<String, String>& texts);
    /// Copies the texts into the condition's attributes and appends it with
    /// factor 1.0 to the current load step.
    void AttachBoundCond(FemModel::BoundCond& condition, const Dict<String, String>& texts);
    /// Load step `stepIndex` of `currentModel`, appended (with the steps
    /// before it) when missing.
    FemModel::LoadStep& CurrentLoadStep();

    /// The nodes that the data lines of one *BOUNDARY, *CLOAD or *TEMPERATURE
    /// block name, in line order with the file and line of each. They are
    /// looked for once the whole deck is read: a deck may define its nodes
    /// after the conditions on them, further on or in an *INCLUDE.
    class ConditionNodes {
    public:
        /// The nodes of a block of the keyword read into the target model.
        ConditionNodes(const char* keyword, const FemModel& target);
        /// Notes the node of the input's current line (once for the line).
        void Note(int node, const AbaqusFileStack& input);
        /// Whether the block named no node.
        bool Empty() const { return named.empty(); }
        /// Warns once for the block when the target lacks some of its nodes:
        /// how many distinct ones, and the first of them in line order with
        /// its file and line. The conditions stay as read; a deck written
        /// from the model leaves those nodes out.
        void WarnOfMissing() const;

    private:
        struct Named {
            int node;
            int file;   // index into files
            int line;
        };
        const char* keyword;
        const FemModel* target;
        std::vector<Named> named;
        List<String> files;
    };
    /// Keeps the nodes of a condition block for the check at the end of the
    /// read; not those of a block read into an instance's own model, which
    /// the next *INSTANCE replaces and whose conditions the model does not
    /// take over.
    void KeepConditionNodes(ConditionNodes&& block);

    /// *TEMPERATURE: per-node and per-set temperatures, or a results file.
    void ReadTemperature();
    /// *INITIAL CONDITIONS: temperatures, stresses, field variables, velocities.
    void ReadInitialConditions();
    /// *FIELD: reported as not read.
    void ReadField();

    // Loads.

    /// *CLOAD: per-node forces and moments on nodes and node sets; crack
    /// nodes are left out.
    void ReadCload();
    /// *DLOAD: face pressures and tractions on face sets, body loads on
    /// element sets; other labels kept as step text.
    void ReadDload();
    /// *DSLOAD: pressures and tractions on named surfaces, submodel loads.
    void ReadDsload();
    /// *DSECURRENT: current densities on named surfaces.
    void ReadDsecurrent();
    /// Gives the CENT loads read their angular velocity from the density of
    /// the loaded element's material, once sections are assigned.
    void FinishCentLoads();

    // Ties, couplings, rigid bodies and pre-tension sections.

    /// *TIE: the pairs of surfaces of a tie (a second *TIE of a name adds pairs).
    void ReadTie();
    /// *COUPLING with its *KINEMATIC or *DISTRIBUTING block kept as text.
    void ReadCoupling();
    /// *RIGID BODY (no data lines).
    void ReadRigidBody();
    /// *PRE-TENSION SECTION and its optional normal.
    void ReadPreTension();
    /// *MPC: a BEAM block, or the lines of the other kinds.
    void ReadMpc();
    /// The LINEAR, QUADRATIC, BILINEAR and C BIQUAD lines of an *MPC block.
    void ReadMpcLines();
    /// The terms of one equation of an *EQUATION block as read so far.
    struct EquationTerms {
        List<int> nodes;
        List<String> dofs;
        List<double> coefficients;
        /// Names of the node sets that are terms, in term order.
        List<String> groups;
        /// The last node and the last set with the coefficient -1.0.
        int refNode = -1;
        String refGroup;
        int termsRead = 0;
        /// One letter per term: "N" a node term, "S" a named set term.
        String kinds;
        /// A set term without a name was read.
        bool unnamedSet = false;
        /// A node term named an instance's node that cannot be found.
        bool unresolved = false;
    };
    /// *EQUATION: one or more equations of node and node-set terms.
    void ReadEquation();
    /// The terms of the current line (three fields each).
    void ReadEquationLine(EquationTerms& terms);
    /// Stores one equation in `currentModel` under the next id.
    void StoreEquation(const EquationTerms& terms);
    /// Moves the nodes of the set that no element uses from the mesh nodes to
    /// the native nodes, which remeshing leaves alone; nothing without the set.
    void SeparateReferenceNodes(const String& setName);

    // Surfaces.

    /// *SURFACE: node, element, revolution, cylinder and union surfaces.
    void ReadSurface();
    /// A node surface of node labels or node-set names; entries are (label
    /// or name, weight).
    void MapNodeSurface(const String& name, bool byNames, const List<Pair<String, double>>& entries);
    /// An element surface of element labels or element-set names with their
    /// face labels.
    void MapElementSurface(const String& name, bool byNames, const List<Pair<String, String>>& pairs);
    /// Replaces a surface name by the letter case under which the surface is,
    /// or will be, known (a placeholder surface for a later *SURFACE); warns
    /// below mode 3 when there is none.
    void ResolveSurfaceName(String& name);
    /// Turns the deck's face numbers of the solid-face surface sets into the
    /// element classes' local face indices.
    void ConvertSurfaceFaces();
    /// Adds the face (0 to 9) of each element to the face set; the elements
    /// whose ids are too large for a face code are passed over, with one
    /// warning that says how many of the element set's were, and for what.
    static void AddElementFaces(FemModel::Set& faces, const List<int>& elements, int face, const char* what,
                                const String& elemSetName);

    // Contact and other model-data keywords.

    /// *MASS, *SPRING, *CLEARANCE, *SURFACE INTERACTION ...: kept in the
    /// model block "PRESTEP"; interaction names recorded, clearances normalised.
    void ReadPreStepKeyword();
    /// *CONTACT (general contact) and its sub-keywords, as model attributes.
    void ReadContact();
    /// *CONTACT PAIR: a contact pair of the model with its keyword line.
    void ReadContactPair();
    /// *CONTACT CONTROLS: a pass-through block of the current step, normalised.
    void ReadContactControls();
    /// The program's own crack-face contact block after its marker comment:
    /// consumed, and the model marked "crack_face_contact".
    void ReadCrackFaceContact();
    /// *SUBMODEL: marks the driven node sets or surfaces with the keyword line.
    void ReadSubmodel();

    // Pre-scan readers.

    void ScanElement();
    void ScanElset();
    void ScanNode();
    void ScanNset();
    void ScanSurface();
    void ScanInclude();

    /// Stores a block of lines in load step `stepIndex` of `currentModel`
    /// (appending the steps up to it that the model lacks) and lists its key
    /// in the step's "pass_through_blocks".
    void StoreStepBlock(const String& key, const List<String>& lines);

    FemModel& model;
    AbaqusFileStack* input;
    ReservedMap reserved;
    KeywordParams params;
    AbaqusFileStack scanInput;
    int checkLevel;
    String blockName;
    int mode = 0;
    /// ABAQUS solid element type name to element kind (0 to 7).
    Dict<String, int> elemTypes;
    /// The heat-transfer names among them.
    Dict<String, int> heatElemTypes;
    /// Element kind to its node count and to its node order (1-based positions).
    Dict<int, int> kindNodeCount;
    Dict<int, List<int>> kindNodeOrder;
    Dict<String, Handler> handlers;
    Dict<String, Handler> scanHandlers;
    /// 0 top level, 1 inside *PART, 2 inside *INSTANCE, 3 inside *ASSEMBLY.
    int nesting = 0;
    /// Set at *END ASSEMBLY: the rest of the deck is outside any part or
    /// instance, so its plain numbers still name the assembly's own nodes and
    /// elements.
    bool assemblyEnded = false;
    FemModel* currentModel;
    /// One model per *PART, in the order read (owned; their addresses stay).
    List<std::unique_ptr<FemModel>> parts;
    Dict<String, int> partIndex;
    List<String> assemblyNames;
    /// Node id as written at assembly level to the id it was stored under.
    Dict<int, int> assemblyNodeMap;
    /// Element id as written at assembly level to the id it was stored under.
    Dict<int, int> assemblyElemMap;
    /// Instance name to its map of node ids (id in the part to id in the model),
    /// and the same for element ids.
    Dict<String, Dict<int, int>> nodeMaps;
    Dict<String, Dict<int, int>> elemMaps;
    /// NAME of every *INSTANCE read.
    List<String> instanceNames;
    /// The open instance: its name, its part, its own data and its placement.
    String instanceName;
    String instancePart;
    std::unique_ptr<FemModel> instanceModel;
    InstanceTransform instanceTransform;
    /// Whether the open instance's model began as a copy of its part, so
    /// that its own keywords name the part's nodes, elements and sets; it is
    /// then the one model copied at *END INSTANCE.
    bool instanceHoldsPart = false;
    /// Coordinate-system id of a *TRANSFORM to its node set name.
    Dict<int, String> transformSets;
    /// The same for a *TRANSFORM inside a part or an instance, until the
    /// instances copy it into the model: system id, node set name, model.
    struct PartTransform {
        int coordSysId = 0;
        String setName;
        const FemModel* owner = nullptr;
    };
    std::vector<PartTransform> partTransforms;
    /// The open *MATERIAL and its id; empty when none.
    String materialName;
    int materialId = -1;
    /// Material sub-keywords (values unused).
    Dict<String, int> materialKeywords;
    /// Names found by the pre-scan (values unused).
    Dict<String, int> nsetNames;
    Dict<String, int> elsetNames;
    Dict<String, int> surfaceNames;
    /// Whether PreScan filled the names above.
    bool scanned = false;
    /// The keywords the full table reads and this translator's does not; 1
    /// for those read as output requests there.
    Dict<String, int> wholeDeckOnly;
    List<PassedRequest> passedRequests;
    /// While an output request is passed through: whether the output request
    /// reader would take every line into its block so far (null otherwise),
    /// and whether the request groups *NODE OUTPUT and the like.
    bool* requestLinesSame = nullptr;
    bool requestGroup = false;
    /// What ReadAsWholeDeck tells.
    bool wholeRead = true;
    int stepIndex = 0;
    int nameCounter = 0;
    /// Nodes of the crack sides and front, which *CLOAD leaves out; made at
    /// the first *CLOAD.
    Dict<int, int> crackNodes;
    bool crackNodesMade = false;
    /// Face sets made by *DLOAD in `currentModel`, by element set and face
    /// label; emptied when another model becomes current.
    Dict<String, int> dloadFaceSets;
    /// CENT loads waiting for their density: the condition, the loaded
    /// element and the deck's magnitude.
    struct CentLoad {
        int conditionId = -1;
        int elemId = -1;
        double magnitude = 0.0;
        /// The model of the condition and the element (a part's or an
        /// instance's until copied into the model).
        const FemModel* owner = nullptr;
    };
    std::vector<CentLoad> centLoads;
    /// The condition blocks whose nodes are looked for once the deck is read.
    std::vector<ConditionNodes> conditionNodes;
    /// Materials named by a section before any *MATERIAL defined them (upper
    /// case) with the section's keyword and place ("*SOLID SECTION (deck.inp,
    /// line 12)"), and the places of the *MATERIAL lines (upper-case name →
    /// "deck.inp, line 30"): a solid section's material that the deck does
    /// not define, or defines without elastic constants, is told by its line
    /// once the deck is read.
    Dict<String, String> sectionMaterialPlaces;
    Dict<String, String> materialsDefined;
    /// The *ELEMENT blocks of the model itself: the keyword line's place
    /// ("deck.inp, line 12") and the lowest and highest element id, to tell
    /// an element that names a node the deck lacks by its block.
    struct ElementBlock {
        String place;
        int low = 0;
        int high = 0;
    };
    std::vector<ElementBlock> elementBlocks;
    void WarnOfMissingElementNodes() const;
    /// The keyword and place of the section being read.
    String sectionPlace;
    void NoteSectionPlace(const char* keyword);
    void WarnOfIncompleteMaterials() const;

    /// Set by a reader to have its keyword block kept as pass-through text too.
    bool keepBlock = false;
    bool systemActive = false;
    Trivex systemOrigin;
    /// Columns: the local x, y and z axes in global components.
    double systemAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    /// When the long node and element blocks are read in parts side by side.
    ParallelReadLimits partLimits;
    /// Data lines read in parts so far.
    long linesReadInParts = 0;
    /// Nodes and elements that *NODE and *ELEMENT blocks named the
    /// whole-model set for, which holds every one of them without a listing.
    long long wholeNodesListed = 0;
    long long wholeElemsListed = 0;

private:
    void FillElementTables();
    void FillScanHandlers();
    void FillFullHandlers();
    void FillLoadStepHandlers();
    void FillMeshHandlers();
    void FillReservedWords();
    void FillMaterialKeywords();
    /// Logs a data line that no reader took.
    void SkipDataLine();
    /// Passes an output request keyword of the full table through as the
    /// main pass does with a keyword this table lacks, and notes it when the
    /// full table's reader would read it into a block of the same lines;
    /// false, reading nothing, when it is not such a request at all.
    bool PassOutputRequestThrough(const String& keyword);
    /// The key part of the output request block of the current keyword line:
    /// field 0 as written, for an *OUTPUT with a second field "_" and that
    /// field as written (second receives it, else empty).
    String RequestBlockName(String& second) const;
    /// Whether the output request reader takes the current line into the
    /// block it reads (group: a request of *NODE OUTPUT and the like).
    bool RequestReaderTakes(bool group) const;
    /// Marks the read as not the whole deck's when the pre-scan's names, about
    /// to be looked in, were not collected.
    void NeedScannedNames();
    /// Adds the name of a parameter of the scanned line to a name set.
    void ScanName(const char* parameter, Dict<String, int>& names);
    /// Appends the block's lines to the list attribute of the target model.
    void AppendModelBlock(const char* name, const List<String>& lines);
    /// After a keyword line with INPUT=file: pushes that file, whose first line
    /// becomes current; otherwise advances to the line after the keyword line.
    void EnterDataLines(const String& inputFile);
    /// Whether the current line is a data line of the open block.
    bool AtDataLine();
    /// The id after lastId, the highest id of the table ("node", "element"),
    /// for renumbered assembly-level records; false (logged with the table
    /// and its highest id) when the ids are used up.
    bool NextFreeId(int lastId, const char* table, int& id);
    /// Whether a node's or element's id as written is 1 or more; false (logged
    /// with the line, which is not read) otherwise: a solver numbers them from
    /// 1, and an element's node list holds 0 for a place left empty.
    bool UsableId(const char* what, int id, const char* text, int line);
    /// Logs the parameters of the last parsed line that the keyword's reader does not read.
    void WarnIgnoredParameters(const char* keyword);
    /// The data lines of a set block: ids and names of sets, or with
    /// GENERATE (first, last, step) triples, cut at lastId (none when negative).
    void ReadSetData(bool generate, int lastId, List<int>& ids, List<int>& triples, List<String>& names);
    /// Adds the members read to the set as *NSET and *ELSET do; takes the ids
    /// over (left empty).
    void AddSetMembers(FemModel::Set& set, bool generate, bool ordered, const String& instance, bool elements,
                       List<int>& ids, const List<int>& triples);
    /// Drops the members of a node set read that are no nodes; removes a set
    /// left empty that names no other set, and adds the named sets.
    void RemoveMissingNodes(FemModel::Set& set, const String& name, const List<String>& setNames);
    /// The id of the material, element set or orientation a section names;
    /// made when missing (no orientation: 0).
    int SectionMaterial(const String& name);
    int SectionElemSet(const String& name);
    int SectionOrientation(const String& name);
    /// The keyword line and its data lines (the next keyword pushed back); in a
    /// composite section the last layer's material.
    List<String> SectionLines(bool composite, String& material);
    /// The record of the open material.
    FemModel::MatProps& OpenMaterial();
    /// Advances to the next line; when it is a data line of the open block,
    /// appends it to the block and returns true.
    bool NextDataLine(List<String>& block);
    /// The next line of a row of several lines; false (logged) when the data end first.
    bool RowContinues(List<String>& block, const char* keyword);
    /// Stores the material block and pushes the line after it back.
    void EndMaterialBlock(const List<String>& block);
    /// One value per data line into the property (density, conductivity).
    void ReadScalarProperty(int kind);
    /// A condition of the type on the node set: uniform with the value, or
    /// per node with the table (null) appended to the set's value tables.
    void AddSetCondition(int type, int components, int setId, double value, const Dict<int, double>* table,
                         const Dict<String, String>& texts);
    /// The target of a load data line (field 0): a node number, an instance's
    /// node or a node set (isNode false, key its id); false, with the message
    /// naming the set, when the set is not defined.
    bool NodeTarget(const char* undefinedMessage, int& key, bool& isNode);
    /// See the load readers: the OP=NEW block without data, and the kept texts.
    bool StoreOpNewBlock(const String& op, const char* keyword);
    Dict<String, String> LoadTexts(const char* const* flags, const char* const* upper, const char* const* written);
    /// A reference node given as a number goes into the node set of that
    /// name (made when missing), whose name is returned; else the flattened name.
    String ReferenceNodeSet(const String& value, const String& numberSetName);
    /// The submodel form of *BOUNDARY data lines.
    void ReadSubmodelBoundary(const String& op, int step, int inc);
    /// Appends the ids to the element set of that name (made when missing) and
    /// returns it; the whole-model set is returned untouched.
    FemModel::Set& AddToElemSet(const String& name, const List<int>& ids);
    /// The node ids of a native element's data line; at assembly level node
    /// numbers are mapped, "instance.node" through the instance's map.
    void NativeNodes(int firstField, List<int>& nodes);
    /// Whether plain numbers name assembly-level nodes and elements: inside
    /// the assembly, and after it outside any part.
    bool AtAssemblyLevel() const;
    /// The model id of a node number as the deck writes it: at assembly level
    /// the number of an assembly node names that node, stored under a new id;
    /// any other number is taken as written.
    int WrittenNodeId(int written) const;
    /// The same for an element number and the assembly's elements.
    int WrittenElemId(int written) const;
};

} // namespace ZTools
