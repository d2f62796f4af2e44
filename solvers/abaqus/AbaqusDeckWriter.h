#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include <ostream>
#include <vector>

namespace ZTools {

/// Writes the ABAQUS deck of the model to the stream. writeMode: 0 the local
/// model of an analysis (no kept model-level text), 1 the deck the solver
/// runs, 2 the model as a deck, 3 a surface mesh for volume meshing. The
/// stream's format state is left as it was. False when the stream failed.
bool WriteAbaqusDeck(std::ostream& out, FemModel& model, const AbaqusOutOptions& options, int writeMode);

/// Warns of every node or element set named as a whole-model set in other
/// letters (ALL_NODES) that holds fewer than all of them. Such a set is one of
/// its own in the model, but a solver compares set names without regard to
/// case: in a deck written from the model it is one with the set the deck
/// lists every node (or element) in, and what names it covers them all.
void WarnOfSetsTakenForAll(const FemModel& model);

/// The writer object of one deck: the model's indexes it needs and the block
/// writers, called in the order of the deck.
class AbaqusDeckWriter {
public:
    AbaqusDeckWriter(std::ostream& out, FemModel& model, const AbaqusOutOptions& options, int writeMode);

    /// Writes the whole deck, the model's id ranges measured first unless
    /// idRangesMeasured says they are.
    void WriteDeck();
    /// "*Heading" and the model's title.
    void WriteHeading();
    /// The comment lines naming the highest node and element ids, of the id
    /// ranges as measured.
    void WriteMaxIds();
    /// The kept raw lines of a model-level block ("HEADING", "UNKNOWN",
    /// "PRESTEP", "CONTACT"); nothing when the model has none.
    void WriteBlock(const char* name);

    /// The node blocks: every node in id order (mid-side nodes left out when
    /// linear elements are asked for), then the native nodes.
    void WriteNodes();
    /// The element blocks: the native elements by type and set, then the solid
    /// elements, one block per type, in ascending id order.
    void WriteElements();
    /// WriteNodes, then WriteElements: the same text, with the element
    /// blocks' preparation done while the nodes are written.
    void WriteNodesAndElements();

    /// The model's node sets, the template and crack-tip sets and all_nodes;
    /// then the sets made of other sets.
    void WriteNodeSets();
    /// The template rings, then the model's element sets.
    void WriteElemSets();
    /// One *Nset block, once per name in the deck; the ids in ascending order,
    /// or as given for an unsorted set; nothing for no ids. The ids are taken
    /// by value: a caller done with a large list moves it in.
    void WriteNodeSet(const String& name, List<int> ids, bool unsorted);
    void WriteNodeSetKeys(const String& name, const Dict<int, int>& ids, bool unsorted);
    /// One *Elset block of the ids in ascending order.
    void WriteElemSet(const String& name, List<int> ids);
    void WriteElemSetKeys(const String& name, const Dict<int, int>& ids);
    void WriteNestedNodeSets();
    void WriteNestedElemSets();
    /// Whether some node set of the model is made of other sets, one named so.
    bool IsSubSetName(const String& name) const;
    /// Whether the generate form (first, last a line) is shorter than the ids
    /// sixteen a line, for ids up to `highestId`.
    static bool GenerateIsShorter(int highestId, int idCount, int runCount);

    /// Every amplitude: its points four pairs a line, or its kept text.
    void WriteAmplitudes();

    /// The *Orientation blocks of the coordinate systems (not the nodal ones).
    void WriteOrientations();
    /// The *TRANSFORM blocks of the nodes that carry a coordinate system.
    void WriteNodeTransforms();
    /// One *TRANSFORM block.
    void WriteTransform(const String& name, const String& type, const Trivex& a, const Trivex& b);
    /// The *TRANSFORM block a node set carries as attributes; nothing without.
    void WriteSetTransform(const FemModel::Set& set);
    /// The section keywords, then the template section when asked for.
    void WriteSections();
    /// The line with the parameter set to the value (found without regard to
    /// case; the old value up to the next comma replaced); unchanged without it.
    static String ReplaceParameter(const String& line, const String& name, const String& value);
    /// Every material: the deck lines it was read with, or its tables.
    void WriteMaterials();
    /// Gives the first *EXPANSION block without field variables a second
    /// state, field variable 1 at 2, of zero expansion.
    static void AddZeroExpansionState(List<String>& lines);

    // Ties, couplings, rigid bodies, pre-tension sections and cyclic symmetry.

    /// The ties with a surface of the written model and pairs that match.
    void WriteTies();
    /// "*Cyclic symmetry model" from the model's "cyclic symmetry" values.
    void WriteCyclicSymmetry();
    /// The pre-tension sections (by element number only on a native element).
    void WritePreTensions();
    void WriteRigidBodies();
    /// One *EQUATION block per equation: node terms, the reference set and
    /// node terms, or set terms.
    void WriteEquations();
    /// The *MPC block of the constraints of kinds BEAM to C BIQUAD.
    void WriteMpcs();
    void WriteCouplings();

    // Surfaces, crack surfaces and contact.

    /// Every surface of the model as a *SURFACE block, each name once per deck.
    void WriteSurfaces();
    /// The element sets of one surface set of a surface (at position i of its
    /// set list), one per local face and element type, each written once per
    /// deck; appends their names and face labels ("S" + the deck's face
    /// number). A set shared by surfaces gives every one of them its sets.
    void WriteFaceElsets(int setId, const String& surfaceName, int position, List<String>& names,
                         List<String>& labels);
    /// When crack-face contact is asked for: the crack node sets, the crack
    /// side surfaces, their union "crack_both_sides" and the contact block.
    void WriteCrackSurfaces();
    /// The element sets and the element surface of one crack side; the faces
    /// touching the crack front are dropped from the lists unless includeFront.
    void WriteCrackSide(const String& side, List<int>& elements, List<int>& faces, bool includeFront,
                        List<String>& names, List<String>& labels);
    /// The *NORMAL block of a side: per node the mean of its faces' normals.
    void WriteContactNormals(const String& surface, const List<int>& elements, const List<int>& faces);
    /// The crack-face contact after its marker comment, from the options.
    void WriteCrackFaceContact();
    /// Notes the deck's own surface interactions as already defined.
    void RegisterSurfaceInteractions();
    /// The general contact kept from the deck read.
    void WriteGeneralContact();
    /// The model-level contact pairs: read ones, wrapper-made ones, split ones.
    void WriteContactPairs();
    /// The contact pairs read inside the *STEP of that load step.
    void WriteStepContactPairs(int step);
    /// The extra local/global ties and contacts of the options.
    void WriteExtraContacts();
    /// One extra entry: kind 3 a tie, kind 2 contact pairs; nothing for
    /// another kind, an empty list or a name the model does not have.
    void WriteExtraContact(int kind, const List<String>& seconds, const List<String>& firsts,
                           const AbaqusContactOpts& contact, const AbaqusConstraintOpts& constraint, int index);
    /// One *SUBMODEL block per marked node set and surface.
    void WriteSubmodelData();

    // Load steps.

    /// Sets `cftZeroExpansion` from the crack-face-traction load steps.
    void ScanCftExpansion();
    /// The initial conditions of load step 0; sets temperatureWritten when an
    /// initial temperature was written.
    void WriteInitialConditions(bool& temperatureWritten);
    /// The uniform displacements of load step 0, before the first step.
    void WriteModelBoundaryConditions();
    /// Load step `stepNumber` whole: header, loads, contour integrals, kept
    /// blocks and output requests.
    void WriteLoadStep(bool initialTemperatures);
    /// The comment lines, the *Step line, the procedure and the model changes
    /// of load step `stepNumber`.
    void WriteStepHeader();
    /// The temperature lines of a crack-face-traction load step.
    void WriteCftTemperature();
    /// The kept *BOUNDARY, *CLOAD, *DLOAD and *DSLOAD blocks of the load step.
    void WriteStepLoadBlocks(int step);
    /// The kept blocks of the load step that no other writer takes.
    void WriteStepBlocks(int step);
    /// One kept block; a one-line block equal to the last one written is left out.
    void WriteBlockLines(const List<String>& lines);
    /// The output requests of the load step, completed with what the program
    /// reads back, and "*END STEP".
    void WriteStepOutput(int step, bool initialTemperatures);
    /// The contour integrals along the crack fronts of the written model.
    void WriteContourIntegrals();

    /// Every condition of load step `stepNumber`, each by the writer of its type.
    void WriteLoadStepBcs();
    /// Whether the load step has a displacement, force or pressure with OP=NEW.
    void ScanOpNew(bool& dispNew, bool& forceNew, bool& pressNew);
    void WriteDisplacement(const FemModel::BoundCond& condition, bool opNew);
    /// The *Boundary line, unless it equals the last one written.
    void WriteBoundaryHeader(const String& type, const String& op, const String& amplitude, bool fixed);
    void WritePotential(const FemModel::BoundCond& condition);
    void WriteSurfaceTemp(const FemModel::BoundCond& condition);
    void WriteSubmodelBoundary(const FemModel::BoundCond& condition);
    /// A concentrated force or moment: per node, or one value on the node set.
    void WriteCload(const FemModel::BoundCond& condition, bool opNew);
    /// The *Cload line, unless it equals the last one written.
    void WriteCloadHeader(const String& op, const String& amplitude, bool follower, bool real, bool imaginary,
                          const String& loadCase);
    /// A body load (centrifugal, Coriolis, gravity, rotary acceleration).
    void WriteBodyLoad(const FemModel::BoundCond& condition);
    /// A load keyword line with its parts, unless it equals lastLine (ignoring
    /// case), which it then becomes.
    void WriteLoadHeader(const char* keyword, const String& op, const String& amplitude, const String& followerText,
                         bool real, bool imaginary, const String& loadCase, String& lastLine);
    /// The *Dload line, unless it equals the last one written.
    void WriteDloadHeader(const String& op, const String& amplitude, const String& follower, bool real,
                          bool imaginary, const String& loadCase);
    /// A pressure or traction on a named surface, a face set or (per node) a node set.
    void WriteSurfaceLoad(const FemModel::BoundCond& condition, bool opNew);
    /// A current density on a named surface or a face set.
    void WriteCurrentDensity(const FemModel::BoundCond& condition);
    /// A submodel surface load.
    void WriteSubmodelDsload(const FemModel::BoundCond& condition);
    void WriteTemperature(const FemModel::BoundCond& condition);

    /// A real as every real of the deck is written: "%.11e" (at most 19 characters).
    static String Real(double value);

    std::ostream& out;
    FemModel& model;
    const AbaqusOutOptions& options;
    int writeMode;
    int stepNumber = 0;
    /// Whether the model's id ranges are measured already (as
    /// FemModel::TemplateNodesAndElems does), so WriteDeck need not.
    bool idRangesMeasured = false;
    /// Mid-side nodes of the quadratic elements, when linear elements are asked for.
    Dict<int, int> midsideNodes;
    /// Crack-front template nodes and elements, and the elements of each ring.
    Dict<int, int> templateNodes;
    Dict<int, int> templateElems;
    List<Dict<int, int>> ringElems;
    /// Lower-case names of crack-side and template-ring element sets written
    /// so far, and upper-case names of the node sets written (values unused).
    Dict<String, int> writtenElemSets;
    Dict<String, int> writtenNodeSets;
    /// Element-set names and labels made for a surface set (by its id).
    struct FaceElsets {
        FaceElsets() = default;
        List<String> names;
        List<String> labels;
    };
    /// Surface names written (exact case), surface sets already turned into
    /// element sets, and surface interactions defined in the deck.
    Dict<String, int> writtenSurfaces;
    Dict<int, FaceElsets> writtenSurfSets;
    Dict<String, int> writtenInteractions;
    /// Crack-face-traction load steps run without thermal expansion.
    bool cftZeroExpansion = false;
    /// The last *Boundary, *Cload and *Dload lines written and the type of
    /// the last condition written, so that conditions alike share a line.
    String lastBoundaryLine;
    String lastCloadLine;
    String lastDloadLine;
    int lastBcType = 0;
    /// The last one-line kept block written in the load step.
    String lastSingleLine;
    /// Native element id to the id it was written under, in the MASS block
    /// and in the other native blocks.
    Dict<int, int> massIdMap;
    Dict<int, int> nativeIdMap;
    /// How the node and element blocks are shared out among threads.
    AbaqusSupport::LineSplit lineSplit;

private:
    /// A solid element with what its block is chosen by.
    struct SolidEntry {
        int id = 0;
        int type = 0;
        bool inTemplate = false;
        const FemModel::Elem* elem = nullptr;
    };
    /// The solid elements ascending by id while the element blocks are
    /// written: each block picks its elements from this array instead of a
    /// walk and a sort of the whole element table of its own.
    std::vector<SolidEntry> solidEntries;
    /// What the solid blocks are named by: the type names the elements were
    /// read with, and whether a load step solves coupled temperatures.
    struct SolidPlan {
        Dict<int, String> names;
        bool coupled = false;
    };
    /// Fills solidEntries and returns the names; reads the model only, and
    /// of the writer only templateElems.
    SolidPlan PlanSolidElements();
    /// The element blocks of WriteElements from the plan and solidEntries.
    void WriteElementBlocks(const SolidPlan& plan);

    /// Writes the text and ends the line.
    void Line(const char* text);
    /// One line of the values, "," between them, with the temperature last when asked.
    void WriteTableRow(const List<double>& values, double temperature, bool withTemperature);
    /// The *Elastic block from the tables; whether it had rows.
    bool WriteElasticTables(FemModel::MatProps& material);
    /// The *Expansion, *Density and *Electrical conductivity blocks from the tables.
    void WritePropertyTables(FemModel::MatProps& material);
    /// Kept section lines, the first with the element set's current name.
    void WriteKeptLines(const List<String>& lines, const String& setName);
    /// The crack template's solid section with the material of the options' file.
    void WriteTemplateSection();
    /// The node set a condition targets; null for other targets.
    const FemModel::Set* TargetNodeSet(const FemModel::BoundCond& condition) const;
    /// Node id to the component bits that a force or moment other than 0
    /// loads in the load steps from 1 to before `stepNumber`: a 0 there must
    /// be written, or the solver keeps the earlier load. Made when a step
    /// first asks.
    const Dict<int, std::uint32_t>& ForcesBefore();
    Dict<int, std::uint32_t> forcesBefore;
    int forcesBeforeStep = -1;
    /// Whether one of the ids is a node of the model.
    bool AnyModelNode(const List<int>& ids) const;
    /// Whether a member of the set is a node of the model: a set without one
    /// is not written, so nothing may name it.
    bool HoldsModelNode(const FemModel::Set& set) const;
    /// Whether the condition is written: not when its node set holds no node
    /// of the model or its element set no element (said once per condition),
    /// which would name a set the deck does not define.
    bool WritesCondition(const FemModel::BoundCond& condition) const;
    /// The data lines of a condition on a node set: one per node of its value
    /// table (ascending ids), else the set's name; the text between the target
    /// and the value is `middle`.
    void WriteSetData(const FemModel::BoundCond& condition, const FemModel::Set& set, const char* middle);
    /// The *Boundary line with the condition's own OP and AMPLITUDE and its data.
    void WriteOwnBoundary(const FemModel::BoundCond& condition, const char* dofText);
    /// The load step's attribute table; null when it has none or no such step.
    const FemModel::AttrTable* StepAttrs(int step) const;
    /// Whether the element set a kept *EL FILE or *EL PRINT block names exists.
    bool ElemSetOfBlockExists(const List<String>& lines) const;
    /// The header, then a compressed set's ranges as first, last, step.
    void WriteRanges(const String& header, const FemModel::Set& set);
    /// The ids sixteen a line, each followed by a comma, or as runs.
    void WriteIds(const List<int>& ids, bool generateForm);
    /// "first,last" a line for each run of IdRuns.
    void WriteIdRuns(const List<int>& runs);
    /// The element sets of faces grouped by local face, then by element type
    /// in order of first appearance, named prefix + type + "_S" + face number.
    void WriteFaceGroups(const String& prefix, const List<int>& elements, const List<int>& faces,
                         List<String>& names, List<String>& labels);
    /// The definition of a surface interaction with friction and the hard or
    /// linear pressure-overclosure, unless the deck defines the name already.
    void DefineInteraction(const String& name, double friction, int surfBehavior);
    /// "*SURFACE, TYPE=ELEMENT, NAME=" + name and its set lines.
    void WriteElementSurface(const String& name, const List<String>& names, const List<String>& labels);
    /// One data line first + ", " + second per position, when the lists match.
    void WritePairLines(const FemModel::SurfPairDef& pair);
    /// Writes one element entry: the id, then the nodes, at most 15 a line.
    void ElementEntry(int id, const List<int>& nodes);
    /// The ABAQUS type names the model's elements were read with, by type code.
    Dict<int, String> RecordedTypeNames(bool coupled) const;
    /// Throws ArgumentError, before the first line, when the native elements
    /// that move up past the highest element id (of the id ranges as
    /// measured) would not fit an int.
    void RequireRoomForMovedIds() const;
    void WriteNativeElements();
    /// One solid block: the elements of the type code, or of the other one, (in
    /// or out of the template) with their nodes at the positions given.
    void WriteSolidBlock(int typeCode, int templateFilter, const String& typeName, const List<int>& positions,
                         int otherTypeCode = -1);
};

} // namespace ZTools
