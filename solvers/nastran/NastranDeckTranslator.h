#pragma once
#include "base/Dict.h"
#include "base/Pair.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "solvers/nastran/NastranFileStack.h"

#include <array>

namespace ZTools {

/// Element type code to the card grid numbers (from 1) that the model's
/// nodes 0, 1, 2 ... of that type take, for the solid and planar types.
const Dict<int, List<int>>& NastranElemNodeOrder();
/// The MAT9 coefficient order: the k-th coefficient of a MAT9 card (G11,
/// G12, ..., G66 row by row) is this entry's component of the packed
/// stiffness (the upper triangle column by column).
const List<int>& NastranMat9Order();

/// Reads a NASTRAN deck into a FemModel: a pre-scan pass collects what the
/// main pass needs to know ahead (BEGIN BULK, SUBCASE, grids, solids), the
/// main pass hands every card to the handler its name selects, and the
/// post-read steps turn the collected tables into model records. Lines no
/// handler takes are kept in the model as pass-through text under a section
/// key, so that the deck writer can put them back.
class NastranDeckTranslator {
public:
    /// A card handler: reads the current card of the stack it is bound to.
    using Handler = void (NastranDeckTranslator::*)();

    /// The full translation: every keyword table, the given mesh check mask.
    NastranDeckTranslator(FemModel& model, NastranFileStack& deck, int checkOption);
    /// The load-step deck (loadStep true) or the mesh only (false); no mesh check.
    NastranDeckTranslator(FemModel& model, NastranFileStack& deck, bool loadStep);
    NastranDeckTranslator(const NastranDeckTranslator&) = delete;
    NastranDeckTranslator& operator=(const NastranDeckTranslator&) = delete;

    /// The first pass over the deck (opened again by name).
    void PreScan(const String& fileName);
    /// The main pass in the given mode, then the post-read steps.
    void ReadCards(int mode);

    /// Finds the exterior face of an element that the grids name. With
    /// elemId -1 the face is searched among all exterior faces and elemId is
    /// set; otherwise among the faces of that element. On success the face
    /// index and normal are set and the face's nodes appended to faceNodes;
    /// on failure nothing changes.
    void FindElementFace(int& elemId, const List<int>& gridIds, int& faceIndex, List<int>& faceNodes,
                         Trivex& normal);
    /// Fills the exterior face table and the faces by node.
    void BuildFaceLists();
    /// For a PLOAD4 on a solid's face: sets g1 to the local node written as
    /// G1 and returns the one written as G3 or G4, or -1 when none is needed.
    static int Pload4CornerPair(const FemModel::Elem& elem, int faceIndex, int& g1);

    // Translator state shared by the card handlers.
    FemModel& model;
    NastranFileStack* deck;
    NastranFileStack preScanFiles;
    int passMode = 0;
    int checkOption = 0;
    String passThroughKey;
    Dict<int, List<int>> elemNodeOrder;
    Dict<String, Handler> preScanTable;
    Dict<String, Handler> cardTable;
    List<int> mat9Order;
    bool hasBeginBulk = false;
    bool inBulkData = false;
    bool hasSubcase = false;
    bool facesBuilt = false;
    bool hasRload = false;
    Dict<int, int> rloadIds;
    Dict<int, int> eigrIds;
    FemModel::FaceTable faceTable;
    FemModel::FacesByNode faceLists;
    int loadStepIndex = 0;
    Dict<int, int> omitIds;
    /// The SPC sets no subcase selects, warned about once each.
    Dict<int, int> unselectedSpcSets;
    bool keepPassThrough = false;
    List<int> bcsetIds;
    List<int> bgsetIds;
    /// Where each selected contact or glue set ("BCSET 100", "BGSET 100")
    /// was selected: the load steps of the subcases, 0 above the first.
    Dict<String, List<int>> contactSelectionSteps;
    List<int> cycsetIds;
    bool pload4Warned = false;
    /// A PLOAD on grids that are no face of a solid element was reported.
    bool ploadFaceWarned = false;
    /// The pre-scan met ENDDATA: grids and solids after it are not the model's.
    bool preScanPastEndData = false;

    /// A grid of the pre-scan given in a system other than the basic one.
    struct LocalGrid {
        int system = 0;
        Trivex position;
    };
    Dict<int, LocalGrid> localGrids;
    /// A coordinate-system card as the pre-scan met it; bulk data has no
    /// order, so the systems are resolved once the whole deck is read.
    struct CoordDefinition {
        char kind = 'R';              // R rectangular, C cylindrical, S spherical
        int reference = 0;            // RID of a CORD2 card
        Trivex points[3];             // A, B, C of a CORD2 card
        int grids[3] = {0, 0, 0};     // G1, G2, G3 of a CORD1 card
        bool byGrids = false;
        String deckName;              // the deck the card stands in
        int lineNumber = 0;           // the number of its first line there
        String line;                  // its first line
    };
    Dict<int, CoordDefinition> coordDefinitions;
    /// A resolved system: origin and unit axes in the basic system.
    struct ResolvedSystem {
        char kind = 'R';
        Trivex origin, x, y, z;
    };
    Dict<int, ResolvedSystem> resolvedSystems;
    /// 1 while a system is being resolved, 2 once it is: a cycle is seen.
    Dict<int, int> resolveStates;

    // Reading the current card's fields as numbers: a field must be a number
    // as a whole; any other text ends the read with FileIterator::NumValuesExc
    // naming the deck and line. An empty field gives the default.

    /// The integer of field index (0-based in the list), or the default.
    int IntField(NastranFileStack& stack, const List<String>& fields, int index, int defaultValue) const;
    /// The NASTRAN real of field index, or the default.
    double RealField(NastranFileStack& stack, const List<String>& fields, int index, double defaultValue) const;
    /// Ends the read: the card on top of the stack is wrong as the text says.
    [[noreturn]] void CardError(NastranFileStack& stack, const String& what) const;
    /// Ends the read when the bulk line on top, met as a card's first line,
    /// is a continuation or a line of data that continues no card.
    void RefuseLineOfNoCard(NastranFileStack& stack) const;
    /// The id in the card's first field (a grid's or an element's, as `what`
    /// says); ends the read as CardError does when it is missing or below 1,
    /// which no id of the deck's may be.
    int CardId(NastranFileStack& stack, const List<String>& fields, const char* what) const;
    /// Warns, naming the deck, line and card, when field index holds a grid
    /// the model lacks; a blank field names none.
    void WarnIfNoGrid(NastranFileStack& stack, const String& cardName, const List<String>& fields, int index) const;

    // Handlers and readers of the mesh cards.

    void OnGridCard();
    void ReadGridCard(NastranFileStack& stack);
    void OnSolidElementCard();
    void ReadSolidElementCard(NastranFileStack& stack);
    void ReadNativeElementCard();
    void ReadPropertyCard();
    /// Post-read: two 10-node tetrahedra around an OMIT grid become one pyramid.
    void MergeOmitPyramids();

    // Handlers of the set cards.

    /// SET1 and SET3 (grids) into node sets named by a "$ Set: " comment.
    void ReadSetCard();
    /// A case-control SET line into a node or element set by its comment.
    void ReadCaseControlSet();
    /// Appends the ids of the grids from first up to last.
    void AddIdRange(List<int>& ids, long long first, int last);
    /// Fills the element sets of the case control with the elements of
    /// their ranges, once every element is read.
    void AddElementRanges();
    /// Gives the main-side crack nodes of a pair set read without partners
    /// (a SET1 holds ids only) the mate-side node at their place.
    void PairCrackNodesByPlace();
    struct ElementRange {
        String set;
        long long first;
        int last;
    };
    List<ElementRange> elementRanges;
    /// A case-control SET that names no kind in its comment: its id and
    /// its words after "=", classified at the end of the read by the output
    /// requests that use it.
    struct CaseControlSet {
        int id = 0;
        List<String> words;
    };
    List<CaseControlSet> caseControlSets;
    /// The case-control SETs that stay as read, each with why: given to the
    /// model's "sets_kept_as_read" at the end of the read.
    List<String> setsKeptAsRead;
    /// Makes the node or element set of each case-control SET that the
    /// output requests of one kind use ("case_set_<id>", with the attribute
    /// "nas_case_set"); the others are listed in the model's
    /// "sets_kept_as_read", for the mesh changes that cannot map them.
    void ClassifyCaseControlSets();
    /// The ids of the case-control sets that the deck writer writes anew
    /// with every deck (the crack's surface nodes), read and left out.
    Dict<int, int> setsWrittenAnew;
    /// BCRESULTS: kept as text, but for the writer's own request of a set
    /// it writes anew.
    void OnBcresultsRequest();
    /// The model's grid and element ids in order, for the THRU ranges of
    /// the set and SPC1 cards.
    SortedModelIds modelIds;

    // Handlers of the executive and case control.

    /// SOL: marks a modal analysis and keeps the executive block up to CEND.
    void OnSolCard();
    /// TITLE: the model's title.
    void OnTitleCard();
    /// SUBCASE: appends the load step that the following selections fill.
    void OnSubcaseCard();
    /// METHOD: marks a modal subcase; the line is kept with the subcase.
    void OnMethodCard();
    /// PARAM, TSTEP1: kept as text after BEGIN BULK.
    void OnParamCard();
    /// NLCNTL: kept as text in bulk data or with the subcase.
    void OnNlcntlCard();
    /// K2GG, P2G: kept as text after the title.
    void OnMatrixSelectionCard();
    /// BOLTLD: kept as text with the subcase (case control) or the bolts (bulk data).
    void OnBoltLoadCard();
    /// Appends the line to the pass-through list of passThroughKey: the
    /// current load step's for "SUBCASE" (dropped when there is no such
    /// step), the model's otherwise.
    void StorePassThroughLine(const String& line);
    /// After a case-control selection: the subcase text or the title block
    /// takes the lines that follow.
    void SetSelectionKey();

    // Handlers of the coordinate systems and rigid elements.

    /// CORD1C, CORD1R, CORD2C, CORD2R, CORD2S (and '*' forms).
    void OnCoordCard();
    /// One coordinate-system card of the stack: the pre-scan keeps its
    /// definition, the main pass only reads past it.
    void ReadCoordCard(NastranFileStack& stack);
    /// Resolves every system the pre-scan met, in any order of definition
    /// and on any other system, into the model (the spherical ones are used
    /// for grid positions only).
    void ResolveCoordSystems();
    /// The system id resolved, for the system `user` defined by the card
    /// `from` (the card a refusal names).
    const ResolvedSystem& ResolveCoordSystem(int id, const CoordDefinition& from, int user);
    /// The basic position of a grid of the pre-scan (for a CORD1 card).
    Trivex GridInBasic(int grid, const CoordDefinition& card, int id);
    /// The basic position of a point given in the resolved system.
    static Trivex ToBasic(const ResolvedSystem& system, const Trivex& local);
    /// The basic position of a grid given in system cp; an undefined system
    /// ends the read naming the grid and the system.
    Trivex GridToBasic(NastranFileStack& stack, int grid, int cp, const Trivex& local);
    /// A grid's CD must name a system the model keeps.
    void CheckDisplacementSystem(NastranFileStack& stack, int grid, int cd);
    /// Ends the read: the system card is wrong as the text says.
    [[noreturn]] static void CoordError(const CoordDefinition& card, const String& what);
    /// RBE1 (kept as text), RBE2 and RBE3 into the model's rigid elements.
    void ReadRigidElementCard();
    /// MPC (small or free field) into one equation of the model, its set id
    /// kept as the attribute "nas_sid" and its components as
    /// "nas_components".
    void ReadMpcCard();
    /// Moves a grid that no element or native element uses from the nodes to
    /// the points; false when it is no such grid.
    bool MoveUnusedGridToPoints(int grid);

    // Handlers of the constraint and load-set cards.

    /// One single-point constraint read from SPC, SPC1 or SPCD.
    struct SpcEntry {
        int grid = 0;
        int components = 0;
        double value = 0.0;
    };
    /// SPC, SPC1, SPCD: bulk data gathers the constraints by card and set;
    /// case control selects the constraint set of the load step.
    void OnSpcCard();
    void OnSpcaddCard();
    /// LOAD and DLOAD: combinations in bulk data, selections in case control.
    void OnLoadCard();
    void OnDloadCard();
    void ReadCombinationCard(bool dynamic);
    void OnOmitCard();
    /// Post-read: the gathered constraints become displacement conditions.
    void ConvertSpcSets();
    /// Keeps the lines of a constraint on a scalar point as text.
    void KeepScalarPointConstraint(const List<String>& lines);
    /// One condition per degree of freedom over the set's constraints.
    void MakeSpcConditions(const String& cardName, int setId, const List<SpcEntry>& entries);
    /// Adds the condition to the load steps selecting its set (kind 0
    /// constraint, 1 load, 2 temperature); a load or temperature no step
    /// selects goes to load step 0, a constraint to no step (warned once per set).
    void AttachBcToLoadSteps(int bcId, int setId, int kind);
    /// The bulk-data fields of a set card and its set id; false for an
    /// empty card or a "=" line. Sets the pass-through key to "BULKDATA".
    bool ReadSetCardFields(List<String>& fields, int& setId);
    /// The current load step, appended when missing.
    FemModel::LoadStep& CurrentLoadStep();
    /// The id of a case-control "= id" selection, or -1 without "=".
    int SelectedSetId();
    /// Constraints by card name and set id ("SPC1_10").
    Dict<String, List<SpcEntry>> spcSets;
    Dict<int, Dict<int, int>> spcAddSets;
    Dict<int, List<FemModel::IFPair>> loadCombos;
    Dict<int, List<FemModel::IFPair>> dloadCombos;

    // Handlers of the load cards.

    /// One FORCE or MOMENT card: its grid, the system its vector is recorded
    /// in (0 once turned into basic components) and the vector.
    struct ForceEntry {
        int grid = 0;
        int coordSys = 0;
        Trivex vector;
    };
    /// FORCE and MOMENT gathered by card and set ("FORCE_3"); FORCE1 and
    /// FORCE2 are dropped.
    void OnForceCard();
    /// Post-read: one condition per component of every force and moment set.
    void ConvertForceSets();
    /// The conditions of the cards of one set recorded in one system.
    void MakeForceConditions(bool moment, int setId, const List<ForceEntry>& entries);
    /// The nodes of the crack sets, on which no force is kept.
    void GatherCrackNodes();
    int NextNodeSetNumber() const;
    /// "force_", "moment_" or "press_" and the next node-set number
    /// ("global_" first in pass mode 4).
    String LoadSetName(const char* kind) const;
    void EnsureWholeElemSet();
    void OnGravCard();
    void OnRforceCard();
    /// Adds a body load to the load steps whose load selection or
    /// combination names its set; none when no step does.
    void AttachBodyLoadToLoadSteps(int setId, int bcId);
    /// TEMP: grid temperatures by set in bulk data; the temperature
    /// selection in case control.
    void OnTempCard();
    /// Post-read: one table condition per TEMP set.
    void ConvertTempSets();
    void OnTempdCard();
    void SelectTemperatureSet();
    /// PLOAD and PLOAD4 gathered by set; PLOAD1 and PLOAD2 reported.
    void OnPressureCard();
    /// Post-read: one pressure condition per gathered set.
    void ConvertPressureSets();
    /// Appends a card laid out in 8-column fields to the pass-through list
    /// of the current key.
    void StoreCardAsPassThrough(const char* firstText, const List<String>& fields);
    /// The pressures of one set: grids of PLOAD cards (each with its
    /// pressure) or face nodes of PLOAD4 cards (each with its card's).
    struct PressureSet {
        PressureSet() {}
        List<int> grids;
        List<double> pressures;
        /// Node to the pressures of the PLOAD4 faces it lies on.
        Dict<int, List<double>> faceNodes;
        List<int> faceNodeOrder;
        List<double> cardPressures;
        /// Face code to the pressures of the cards on that face, so that the
        /// written deck loads the faces read, each with its own pressure.
        Dict<int, List<double>> faces;
    };
    /// Whether a PLOAD on the grids (a face of the solid element) loads the
    /// face toward the element's inside.
    bool PloadPointsIntoElement(const List<int>& grids, const FemModel::Elem& elem, const ElemClass& solid) const;
    /// Adds a card's pressure to the faces of its set.
    static void AddFacePressure(PressureSet& set, int elemId, int faceIndex, double pressure);
    Dict<int, PressureSet> ploadSets;
    Dict<int, PressureSet> pload4Sets;
    Dict<String, List<ForceEntry>> forceSets;
    Dict<int, int> crackNodeIds;
    Dict<int, Dict<int, double>> tempSets;
    /// Set id to the grid count of each of its TEMP cards ("3 3 1").
    Dict<int, String> tempCardPairs;

    // Handlers of the material cards and their post-read step.

    /// MAT1, MAT4, MAT5, MAT9, MAT11, MATT1, MATT4, MATT9, MATT11, TABLEM1,
    /// TABLEM2, TABLEM3 (and '*' forms).
    void ReadMaterialCard();
    /// Appends the card lines to "nastran_mat_props_%d" of the material.
    void StoreMaterialText(int matId, const List<String>& lines);
    /// Appends the card lines to "nastran_prop_tables".
    void StoreTableText(const List<String>& lines);
    /// Post-read: every solid section gets its element set ("section_elem_set_%d"),
    /// sections without one are removed, and the MATT tables become property tables.
    void ApplySectionsAndTables();
    /// Replaces one property table of the material by the TABLEM table.
    void ApplyMaterialTable(int tableId, int kind, int component, FemModel::MatProps& material);
    /// The values of a TABLEM table (factors of TABLEM2 and TABLEM3 times the
    /// card value); false when no TABLEM card defines the id.
    bool TableValues(int tableId, double cardValue, List<UPair<double>>& values);
    /// MATT1 with a shear-modulus table and E or NU on the card only: the
    /// other one's table at the G table's temperatures, under a table id of
    /// its own entered in the slots.
    void DeriveMat1Table(int matId, std::array<int, 28>& slots, FemModel::MatProps& material);
    /// Material id to the card that made it: 1 MAT1, 9 MAT9, 11 MAT11.
    Dict<int, int> matCardKinds;
    /// Material id to the table ids of its MATT card by slot (0 = none).
    Dict<int, std::array<int, 28>> mattTableIds;
    /// Table id to 1 TABLEM1, 2 TABLEM2, 3 TABLEM3.
    Dict<int, int> tableKinds;
    /// Table id to its points (temperature, value).
    Dict<int, List<UPair<double>>> tablePoints;
    /// Material id to the G of its MAT1 card, when given (the model keeps no G).
    Dict<int, double> mat1ShearModuli;

    // Handlers of the contact, glue, cyclic-symmetry and bolt cards.

    /// BCTSET, BCTADD, BCTPARM, BCTPARA, BCRPARA, BGADD, BGPARM; BGSET and
    /// CYCSET in bulk data (selections in case control); CYCADD.
    void OnContactCard();
    /// BSURFS: the node set "bsurfs_%d" of the faces the card names.
    void OnBsurfsCard();
    /// BSURF, CYCAXIS, BOLT, BOLTFOR: kept as text under their key.
    void OnKeptContactCard();
    /// Notes a case-control selection of a contact or glue set once, and
    /// the load step it stands in.
    void NoteContactSelection(const char* card, int id, List<int>& ids);
    /// BCSET in case control: the selected contact set.
    void OnBcsetCard();
    /// Post-read: the selected contact, glue and cyclic sets become pairs.
    void ConvertContactDefinitions();
    /// One contact pair from a BCTSET definition (the card's id, then the
    /// definition's fields), the number-th of its card, and the BCTPARM
    /// fields that apply; pairsBefore is the pair count before the card's.
    void AddContactPair(const List<String>& run, const List<String>& params, int number, int pairsBefore);
    /// One glue tie pair from a BGSET definition, as AddContactPair.
    void AddTiePair(const List<String>& run, int number, int pairsBefore);
    /// One cyclic-symmetry tie pair from a CYCSET card.
    void AddCyclicPair(const List<String>& fields);
    /// The pair of the table (tie or contact) named prefix and the id of
    /// field 0 (pairsBefore + 1 when not above 0), and "_" and the number
    /// for a card's definitions after its first, between the "bsurfs_"
    /// surfaces of fields mainField and mainField + 1, with their BCRPARA
    /// fields; pairId is set to the id. Null when either node set is missing.
    FemModel::SurfPairDef* MakePair(bool tie, const char* prefix, const List<String>& fields, int mainField, int number,
                                    int pairsBefore);
    int pairId = 0;
    Dict<int, List<String>> bctsetSets;
    Dict<int, List<String>> bctaddSets;
    Dict<int, List<String>> bctparmSets;
    Dict<int, List<String>> bcrparaSets;
    Dict<int, List<String>> bgsetSets;
    Dict<int, List<String>> bgaddSets;
    Dict<int, List<String>> bgparmSets;
    Dict<int, List<String>> cycsetSets;
    Dict<int, List<int>> cycaddSets;
    /// The lines of the contact and glue cards by "NAME id" (BCTPARA as
    /// BCTPARM), for a selected set written back as read.
    Dict<String, List<String>> contactCardLines;
    /// "BSURFS id" to the card's faces, each "id element grid grid grid".
    Dict<String, List<String>> bsurfsFaces;
    void KeepContactCardLines(const String& kind, int id);
    /// The pairs of the model before a selected set is converted.
    struct ContactSetStart {
        Dict<String, int> pairs;
    };
    ContactSetStart StartContactSet(bool glue) const;
    /// After a selected set is converted: when some of its definitions made
    /// no pair, the pairs it made are removed and its cards and selection
    /// are kept in the model to go back to the deck as read.
    void EndContactSet(bool glue, int id, const ContactSetStart& start);
    /// The contact and glue cards a set kept as read took.
    Dict<String, int> contactCardsTaken;
    /// Post-read: the contact and glue cards that neither a pair of the
    /// model nor a set kept as read writes again are kept as read.
    void KeepUnusedContactCards();

private:
    void BuildTables();
    void FillCardTable();
    void BindConstraintCards();
    void BindLoadCards();
    void BindMaterialCards();
    void BindContactCards();
    void Bind(Dict<String, Handler>& table, std::initializer_list<const char*> names, Handler handler);
    /// The names with and without the large-field '*'.
    void BindBoth(Dict<String, Handler>& table, std::initializer_list<const char*> names, Handler handler);
    void CollectPassThrough();
    void StorePassThrough(const String& key, const List<String>& lines);
    void PostRead();
    void RemoveUnusedSets();
    void SwitchPreScanToBulk();

    // Main-pass handlers of this class.
    void IgnoreCard();
    void OnEndData();
    /// Keeps the card as pass-through text (cards whose translation is not built).
    void KeepCardAsText();

    // Pre-scan handlers.
    void PreScanNothing();
    void PreScanSubcase();
    void PreScanBegin();
    void PreScanGrid();
    void PreScanSolid();
    void PreScanCoord();
    void PreScanSkip();
    void PreScanRload();
    void PreScanEigr();
    void PreScanEndData();
    /// SPOINT and EPOINT in the pre-scan: their ids are grid ids too, which
    /// no new node may take.
    void PreScanScalarPoints();
    void PreScanScalarElement();
    /// Raises the bound of the scalar point ids to the id in the field, when it is one.
    void RaiseScalarPointBound(const String& field);
};

/// The model attribute of the highest scalar or extra point id (SPOINT,
/// EPOINT) of the deck read: those ids are grid ids no new node may take.
inline constexpr const char* ScalarPointIdsAttr = "highest_scalar_point_id";
/// The highest id a new node must pass: the model's nodes and points and
/// the deck's scalar points.
int HighestNodeIdTaken(const FemModel& model);

/// Reads the deck (and the decks it includes) into the empty model: the
/// full translation in the given pass mode, with the mesh check mask (0 for
/// none). True when read; throws NastranFileStack::FileOpenError when a deck
/// cannot be opened and FileIterator::NumValuesExc for a malformed card.
bool TranslateNastranDeck(FemModel& model, const String& fileName, int passMode, int checkOption);
/// The load-step deck: the cards that a load step may change.
bool TranslateNastranLoadStepDeck(FemModel& model, const String& fileName);
/// The mesh only: grids, solid and shell elements and sets.
bool ReadNastranMesh(FemModel& model, const String& fileName);

} // namespace ZTools
