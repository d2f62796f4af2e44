#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "records/AnsysOutOptions.h"

#include <iosfwd>

namespace ZTools {

/// Writes an ANSYS deck of an FE model, section by section, to one output
/// stream: element types, nodes, elements and the further sections of the
/// deck. Reals written without a format of their own take the stream's
/// current state, which a section may change for the sections after it.
class AnsysDeckWriter {
public:
    /// Writer modes.
    enum Mode : int { FurtherProcessing = 0, Analysis = 1, Submodel = 2, VolumeMesh = 3 };

    /// A writer of the model to the stream (all three borrowed); writes nothing yet.
    AnsysDeckWriter(std::ostream& deck, FemModel& model, AnsysOutOptions& options, int mode);
    AnsysDeckWriter(const AnsysDeckWriter&) = delete;
    AnsysDeckWriter& operator=(const AnsysDeckWriter&) = delete;
    ~AnsysDeckWriter();

    /// The BF lines of a temperature condition: per-node values (type 16) or a
    /// table name on every node of its set (type 18), nodes ascending.
    void WriteTemperatures(const FemModel::BoundCond& condition);
    /// The SFE lines of face pressures kept in the deck's form: values (the
    /// all-but-zero ones left out) or a table name.
    void WriteNativePressures(const List<FemModel::NativePress>& pressures);
    /// The whole deck, section by section in the order ANSYS needs them, the
    /// kept text of the deck it was read from back in place; the load steps
    /// from 1 on with their loads, static solves and modal blocks. False, and
    /// nothing written, when the deck path cannot stand in a quoted argument.
    bool WriteDeck();
    /// The batch, directory and job lines of a deck with a path, the
    /// preprocessor start and the title.
    void WriteHeader();
    /// The conditions of load step `loadStep` by their kind.
    void WriteLoadStepLoads();
    /// The solve of a static load step in analysis decks (with substeps when
    /// contact was written and the step gives none); none when the step's
    /// kept text holds its own SOLVE.
    void WriteSolve(int loadStepIndex);
    /// The ET and KEYOP lines of the model's element types, 185, 186 and 187
    /// always among them; fills the type maps the element block reads.
    void WriteElementTypes();
    /// The NBLOCK of every mesh node and extra node (the mid-side nodes left
    /// out under linear output); leaves the stream in scientific notation.
    void WriteNodeBlock();
    /// The EBLOCK of every typed and native element the deck can carry;
    /// others are warned about ("Error writing element %d") and left out.
    void WriteElementBlock();
    /// The commands that end a surface-to-volume meshing deck.
    void WriteVolumeMeshMacro();
    /// "FINISH" and "/EXIT,nosav".
    void WriteExit();
    /// The "contact_surface_" node sets as CMBLOCKs, each with the element
    /// commands rebuilt from its attributes (none for a set without material
    /// or real-constant set).
    void WriteContactSurfaceComponents();
    /// The extra connections of the options (contact pairs and CEINTF ties),
    /// when they are switched on.
    void WriteConnections();
    /// The joint of the cracked local model with its global model: CEINTF
    /// constraint equations or a contact pair between the two cut surfaces.
    void WriteLocalGlobalConnection();
    /// The node components and surface elements of one contact pair.
    void WriteContactSurfaces(const List<String>& targetNames, int targetTypeId, const List<String>& contactNames,
                              int contactTypeId);
    /// The commands that read the initial-strain files of the options and
    /// impose the strains on the nodes. File names or formats holding a
    /// quote or a line break are refused with a warning and nothing is
    /// written, so the files cannot inject deck text.
    void WriteInitialStrainMacro();
    /// A CMBLOCK of the entries as given, right-aligned in 10 characters
    /// (11 where a range reaches an id of ten digits, whose sign would not
    /// fit), eight to a line; callers leave out the mid-side nodes of linear
    /// output beforehand.
    void WriteComponentBlock(const String& name, const char* entity, const List<int>& entries);
    /// The node and element sets of the model as CMBLOCK components: crack
    /// and front sets (with their "Jint_" twins for contour integrals), the
    /// other user sets, all template nodes and the template rings.
    void WriteComponents();
    /// The CP lines of every coupling kept from the deck, unchanged.
    void WriteCouplings();
    /// A LOCAL line for every coordinate system to write and every crack-tip frame.
    void WriteLocalSystems();
    /// The F lines of a moment condition (types 7 to 9), MX, MY, MZ per node.
    void WriteMoments(const FemModel::BoundCond& condition);
    /// The commands that merge the selected local surfaces into the global
    /// model, when the connection merges and removes mid-side nodes.
    void WriteLocalMergeConnection();
    /// The crack-tip frames of the model ("ct_jint", three axes each).
    void CollectJintFrames();
    /// The framed block of CINT commands, one set per crack-front node set
    /// (its "Jint_" component, the LOCAL system of its crack-tip frame), that
    /// the reading of such a deck skips again.
    void WriteJIntegralMacro();
    /// The "PREP7" block, the definitions of the tables the loads use and the
    /// *SET lines of the pilot and pretension nodes.
    void WritePrep7Block();
    /// The definitions of the tables the loads use (further-processing decks).
    void WriteTableDefinitions();
    /// The framed block that builds the crack-face contact pair (and its
    /// companion for a symmetric pair) when the options ask for crack-face contact.
    void WriteCrackFaceContact();

    /// The deck's own material lines as read, or minimal isotropic
    /// definitions of a model that did not come from a deck; marks the
    /// materials the deck defines as written.
    void WriteMaterials();

    /// The D lines of a displacement condition (types 1 to 3), nodes in
    /// ascending order, one line per component; sets the stream's precision to 9.
    void WriteDisplacements(const FemModel::BoundCond& condition);
    /// The F lines of a force condition (types 4 to 6), one line per
    /// component FX, FY, FZ; of a moment condition (types 7 to 9) MX, MY, MZ.
    void WriteForces(const FemModel::BoundCond& condition);
    /// Finds the nodes and directions that more than one force or moment
    /// value of the load step loads (as conditions mapped onto a new mesh
    /// can): F replaces, so WriteForces leaves them out and
    /// WriteSharedForces writes each once with the sum.
    void CollectSharedForces(const FemModel::LoadStep& step);
    void WriteSharedForces();
    /// A uniform temperature (type 17): "BFUNIF, TEMP, _TINY" for the
    /// smallest double, else "BF,all,TEMP," and the value, after clearing the
    /// earlier body loads from the second load step on.
    void WriteUniformTemperature(const FemModel::BoundCond& condition);
    /// Tells on standard output that body, rotation, Coriolis and acceleration
    /// loads (types 23 to 26) are not written as commands.
    void ReportBodyForce(const FemModel::BoundCond& condition);
    /// The SFE records of a pressure condition: one value (type 11) on a face
    /// set, per-node values (type 10) on a node set as four corner values per
    /// face, or a table (type 12); a pressure on another target is warned
    /// about. Values are written with the sign of the deck.
    void WriteFacePressure(const FemModel::BoundCond& condition);
    /// The commands that clear, at the start of a load step, what earlier
    /// steps left in the solver: the displacements, forces, face pressures
    /// and temperatures the step before held (the step writes all of its
    /// own again) and the step's own deletion flags; for a crack-face
    /// traction step every force, pressure and inertia load, its
    /// temperature source and (once per deck) zero thermal expansion. Uses
    /// `loadStep` as the step's number.
    void WriteLoadStepClears(const FemModel::LoadStep& step);
    /// The kinds of load (HeldLoad bits) that load step `index` writes, with
    /// the model level's supports, which every step writes.
    unsigned HeldLoadKinds(int index) const;
    enum HeldLoad : unsigned { HeldDisplacement = 1, HeldForce = 2, HeldPressure = 4, HeldTemperature = 8 };
    /// Whether the kept text of the set-up or of a load step before `index`
    /// holds a command that can change the selection.
    bool SelectsBefore(int index) const;
    /// The MPTEMP lines of the table and MPDATA lines of zeros for the property.
    void WriteMpZeros(const InterpFunc& table, int materialId, const char* property);
    /// The MPTEMP and MPDATA lines of the table for the property.
    void WriteMpTable(const InterpFunc& table, int materialId, const char* property);
    /// The true expansion tables again after zeroed ones, each after the
    /// comment "/COM, reset CTE after CFT"; ends the zeroing.
    void RestoreExpansion();
    /// Zero thermal expansion for every material that has some, unless
    /// already written in this deck (zeroCteWritten).
    void ZeroExpansion();
    /// Adds to the set the name of every table the loads of the model use.
    void CollectTableNames(Dict<String, int>& names) const;

    /// The model's text block of that name ("ANS_TITLE", "PRE_NODE",
    /// "PRE_SOLU", "POST_PREP7", "PRE_BCDATA", "PREP7"), without the commands
    /// the writer emits itself or that would break the new deck.
    void WritePassThroughBlock(const String& name);
    /// The "POST_PREP7" block.
    void WritePostPrep7Block();
    /// The "PRE_BCDATA" block.
    void WritePreBcdataBlock();
    /// The output controls of a load step and its own text blocks (modal
    /// boundary-condition blocks aside); nothing in FurtherProcessing mode.
    void WriteLoadStepBlocks(int loadStepIndex);
    /// A load step's modal boundary-condition blocks, unchanged; a "FINISH"
    /// line among them sets finishWritten.
    void WriteModalBcBlocks(int loadStepIndex);
    /// The "finish" and post-solution lines that close a load step.
    void WriteLoadStepEnd(int loadStepIndex);
    /// "TREF" and "TIME" of the first load step, then its output controls and
    /// text blocks; sets nsubstGiven when that step gives its own substeps.
    void WriteReferenceTemperatureAndTime();

    /// The macro that walks every result set after the run and writes
    /// displacements, temperatures and crack-face pressures to the neutral
    /// results file. Left out with a warning when the job or results name
    /// holds a quote or a line break.
    void WriteResultsExtraction();
    /// The resume of the static database (modal analyses) and the opening of POST1.
    void WriteExtractionHeader();
    /// The node masks and print vectors of the extraction macro.
    void WriteExtractionArrays();
    /// The commands of one result set: displacements, temperatures and
    /// crack-face pressures (and J-integrals with contour-integral output).
    void WriteStepResults();
    /// The INCLUDE lines of the modal load steps first to last, each extracted into a file of its own.
    void WriteModalIncludes(int first, int last);

    // Members, in the order the section writers know them.

    Dict<int, int> templateNodes;
    Dict<int, int> templateElems;
    /// Element rings around the crack fronts, innermost first (J-integral contours).
    List<Dict<int, int>> ringElementSets;
    /// Mid-side nodes left out under linear output (used as a set).
    Dict<int, int> omittedNodes;
    std::ostream* deck;
    FemModel* model;
    AnsysOutOptions* options;
    int mode;
    String dtpBaseName;
    /// The job name: the deck's base name, cut to 31 characters.
    String jobBaseName;
    /// Path of the deck being written; empty when unknown.
    String deckPath;
    int loadStep = 0;
    /// The load step's forces on shared nodes and directions: (node, 0 to 2
    /// for FX to FZ, 3 to 5 for MX to MZ) to their sum.
    Dict<Pair<int, int>, double> sharedForces;
    bool modalAnalysis = false;
    bool connectionsWritten = false;
    bool nsubstGiven = false;
    int lastTypeId = 0;
    /// ANSYS element number to the element type id written for it.
    Dict<int, int> typeIdByElement;
    /// Element type id to ANSYS element number, one entry per ET line from the model's data.
    Dict<int, int> writtenTypes;
    Dict<int, int> writtenMaterials;
    Dict<int, int> writtenReals;
    Dict<int, int> writtenContactTypes;
    Dict<int, List<Trivex>> jintFrames;
    Dict<int, int> jintFrameSystems;
    bool finishWritten = false;
    bool zeroCteWritten = false;

private:
    /// MPTEMP and MPDATA lines of a table, its values or zeros.
    void WriteMpLines(const InterpFunc& table, int materialId, const char* property, bool zeros);
    /// The expansion tables of every material, zeroed or true, each after its marker comment.
    void WriteExpansionTables(bool zeros);
    /// The material, real set and element types of a contact block, each
    /// written only when the deck does not define it yet.
    void WriteContactDefinitions(const AnsysContactOpts& contact, const List<FemModel::IFPair>& targetOptions,
                                 const List<FemModel::IFPair>& contactOptions);
    /// A CEINTF tie of the elements on the first components to the nodes of the others.
    void WriteTie(const List<String>& elementSide, const List<String>& nodeSide, const AnsysConstraintOpts& tie);
    /// The material's elastic lines (EX and PRXY per EX entry), or a comment
    /// for orthotropic and anisotropic elasticity.
    void WriteIsotropicMaterial(int id, FemModel::MatProps& material);
    /// "SFE, element, face, PRES,1," and the tail of the record line.
    void WriteFaceLine(int faceCode, const char* tail);
    /// The value line of an SFE record: the four corner values, negated.
    void WritePressureValues(const double values[4]);
    /// Whether a text can stand inside an APDL quoted argument or on a line of its own.
    static bool SafeDeckText(const String& text);
    /// The attribute table of a load step; null when it has none or the index is no load step.
    const FemModel::AttrTable* LoadStepAttrs(int index) const;
    bool IsLoadStep(int index) const;
    /// "finish", unless one has just been written.
    void WriteFinish();
    /// The first solved load step that is modal (not a crack-face traction step); -1 when none is.
    int FirstModalLoadStep() const;
    /// The first non-zero "analysis_type" of the solved load steps; 0 when none is given.
    int DeckAnalysisType() const;
    /// Whether deck output is linear (mid-side nodes left out).
    bool LinearOutput() const;
    void WriteElementTypeLine(int typeId, int number);
    void WriteKeyOptions(int typeId, const List<FemModel::IFPair>& options);
    void WriteNodeLine(int id, const FemModel::Node& node, int width);
    /// Writes one typed element; false when the deck cannot carry it.
    bool WriteTypedElement(const FemModel::Elem& elem, int width);
    void WriteNativeElement(const FemModel::Elem& elem, int idOffset, int width);
    /// Whether native elements move above every id: a typed element uses one of their ids.
    bool NativeElemsMove() const;
    /// Throws ArgumentError, before anything is written, when the moved
    /// native elements' ids would not fit.
    void RequireRoomForMovedIds() const;
};

/// Writes the ANSYS deck of the model in a write mode (the writer's Mode)
/// for the deck path (its directory and job name go into the header; empty
/// for none); false, with nothing written, when the path cannot be quoted.
bool WriteAnsysDeck(std::ostream& stream, FemModel& model, AnsysOutOptions& options, int writeMode,
                    const String& deckPath);

/// The ascending order of two ids (-1, 0, 1).
int CompareIds(const int& first, const int& second);

/// Sorts the ids ascending, drops repeats and writes every run of three or
/// more consecutive ids, and a final pair, as its first id and its negated
/// last id (1, 2, 3, 5, 6 gives 1, -3, 5, -6).
void CompressIdList(List<int>& ids);

} // namespace ZTools
