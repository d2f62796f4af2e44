/*
 * Holds the fixed keyword, element type and word tables of the ABAQUS translator and fills its
 * lookup members from them. FillFullHandlers, FillLoadStepHandlers and FillMeshHandlers each
 * rebuild the same handlers member for a different range of keywords, so the last one called
 * decides what is dispatched. All three take the method for a keyword from ReaderOf, which falls
 * back to the pass-through reader. The other fill methods supply the scan handlers, the element
 * kinds with their node orders, the reserved words and the material keywords.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"

#include <iterator>

namespace ZTools {

namespace {

// One keyword and whether a load-step deck knows it too. The method is not stored here but looked
// up by ReaderOf, so a new keyword needs a row in this table and, unless it is to pass through as
// text, one in ReaderOf.
struct KeywordRow {
    const char* keyword;
    bool loadStep;   // also in the load-step-deck table
};

// The full keyword table; every keyword ends a pass-through block. Keywords
// whose reader is not part of this translator yet are kept as pass-through text.
const KeywordRow FullKeywords[] = {
    {"*HEADING", true}, {"*SYSTEM", true}, {"*PART", true}, {"*ASSEMBLY", true}, {"*INSTANCE", true},
    {"*INCLUDE", true}, {"*NODE", true}, {"*NCOPY", true}, {"*NMAP", true}, {"*ELEMENT", true},
    {"*NSET", true}, {"*ELSET", true}, {"*SECTION CONTROLS", false}, {"*SOLID SECTION", true},
    {"*SHELL SECTION", false}, {"*BEAM SECTION", false}, {"*BEAM GENERAL SECTION", false},
    {"*CONNECTOR SECTION", false}, {"*CONNECTOR BEHAVIOR", false}, {"*AMPLITUDE", false}, {"*FIELD", false},
    {"*MATERIAL", true}, {"*MASS", false}, {"*SPRING", false}, {"*ROTARY INERTIA", false},
    {"*RIGID BODY", false}, {"*PRE-TENSION SECTION", false}, {"*BOUNDARY", true}, {"*TRANSFORM", true},
    {"*ORIENTATION", true}, {"*DISTRIBUTION", false}, {"*EQUATION", false}, {"*CLOAD", true},
    {"*DLOAD", true}, {"*CLEARANCE", false}, {"*SURFACE INTERACTION", true}, {"*SURFACE BEHAVIOR", false},
    {"*GAP CONDUCTANCE", false}, {"*SURFACE", true}, {"*SUBMODEL", false}, {"*DSLOAD", true},
    {"*DSECURRENT", true}, {"*MODEL CHANGE", false}, {"*TEMPERATURE", true},
    {"*INITIAL CONDITIONS", false}, {"*INITIAL CONDITION", false}, {"*INITIAL COND", false}, {"*TIE", false},
    {"*TIME POINTS", false}, {"*MPC", true}, {"*CONTACT", false}, {"*CONTACT PAIR", false},
    {"*CONTACT CONTROLS", false}, {"*CONTOUR INTEGRAL", false}, {"*COUPLING", false},
    {"*DISTRIBUTING COUPLING", false}, {"*KINEMATIC COUPLING", false}, {"*SHELL TO SOLID COUPLING", false},
    {"*LOAD CASE", true}, {"*END LOAD CASE", true}, {"*STEP", true}, {"*END STEP", true}, {"*ENDSTEP", true},
    {"*END PART", true}, {"*END INSTANCE", true}, {"*END ASSEMBLY", true}, {"*END", true}, {"*OUTPUT", false},
    {"*NODE OUTPUT", false}, {"*ELEMENT OUTPUT", false}, {"*CONTACT OUTPUT", false}, {"*MODAL OUTPUT", false},
    {"*ENERGY OUTPUT", false}, {"*RESTART", false}, {"*FILE FORMAT", false}, {"*NODE FILE", false},
    {"*EL FILE", false}, {"*NODE PRINT", false}, {"*EL PRINT", false}, {"*MODAL PRINT", false},
    {"*PREPRINT", false},
};

// The smallest of the three keyword ranges. All six are in the full table as well and get the same
// readers there; *INCLUDE and *PART are not among them.
const char* const MeshKeywords[] = {"*HEADING", "*NODE", "*ELEMENT", "*NSET", "*ELSET", "*SYSTEM"};

// Keywords first, then parameter and value words; the order is the order of
// insertion into the tree.
const char* const ReservedWords[] = {
    "*AMPLITUDE", "*ASSEMBLY", "*BEAM SECTION", "*BEAM GENERAL SECTION", "*BOUNDARY", "*CLEARANCE", "*CLOAD",
    "*CONCRETE DAMAGED PLASTICITY", "*CONCRETE COMPRESSION HARDENING", "*CONCRETE TENSION STIFFENING",
    "*CONCRETE COMPRESSION DAMAGE", "*CONCRETE TENSION DAMAGE", "*CONDUCTIVITY", "*CONNECTOR SECTION",
    "*CONNECTOR BEHAVIOR", "*CONTACT PROPERTY ASSIGNMENT", "*CONTACT INCLUSIONS", "*CONTACT CONTROLS",
    "*CONTACT PAIR", "*CONTACT OUTPUT", "*CONTACT", "*CONTOUR INTEGRAL", "*CONTROLS",
    "*COUPLED THERMAL-ELECTRICAL", "*COUPLING", "*CYCLIC HARDENING", "*CYCLIC SYMMETRY MODEL", "*CYCLIC",
    "*DAMAGE EVOLUTION", "*DAMAGE INITIATION", "*DAMAGE STABILIZATION", "*DEFORMATION PLASTICITY", "*DENSITY",
    "*DEPVAR", "*DISTRIBUTING COUPLING", "*DISTRIBUTION", "*DLOAD", "*DSECURRENT", "*DSLOAD", "*DYNAMIC",
    "*EL FILE", "*EL PRINT", "*ELASTIC", "*ELECTRICAL CONDUCTIVITY", "*ELEMENT", "*ELEMENT OUTPUT", "*ELSET",
    "*END ASSEMBLY", "*END INSTANCE", "*END LOAD CASE", "*END PART", "*END STEP", "*ENDSTEP", "*END",
    "*EQUATION", "*EXPANSION", "*FIELD", "*FILE FORMAT", "*FREQUENCY", "*FRICTION", "*GAP CONDUCTANCE",
    "*GLOBAL DAMPING", "*HEADING", "*HYPERELASTIC", "*HYPOELASTIC", "*INCLUDE", "*INITIAL CONDITIONS",
    "*INITIAL CONDITION", "*INITIAL COND", "*INSTANCE", "*KINEMATIC COUPLING", "*LOAD CASE", "*MASS",
    "*MATERIAL", "*MODAL DYNAMIC", "*MODAL OUTPUT", "*MODEL CHANGE", "*MPC", "*NCOPY", "*NMAP", "*NODE",
    "*NODE FILE", "*NODE PRINT", "*NORMAL", "*NSET", "*ORIENTATION", "*OUTPUT", "*PART", "*PLASTIC",
    "*POROUS BULK MODULI", "*POROUS ELASTIC", "*POROUS FAILURE CRITERIA", "*POROUS METAL PLASTICITY",
    "*PRE-TENSION SECTION", "*PREPRINT", "*RESTART", "*RIGID BODY", "*ROTARY INERTIA", "*SELECT EIGENMODES",
    "*SHEAR FAILURE", "*SHELL TO SOLID COUPLING", "*SOLID SECTION", "*SPECIFIC HEAT", "*SPRING", "*STATIC",
    "*STEADY STATE DYNAMICS", "*STEP", "*SUBMODEL", "*SURFACE BEHAVIOR", "*SURFACE INTERACTION",
    "*SURFACE PROPERTY ASSIGNMENT", "*SURFACE", "*SYSTEM", "*TEMPERATURE", "*TIE", "*TIME POINTS",
    "*TRANSFORM", "*USER MATERIAL",
    "ABSOLUTE EXTERIOR TOLERANCE", "ADJUST", "AMPLITUDE", "BINC", "BSTEP", "CHANGE NUMBER", "CONSTRAINT NAME",
    "CONVERT SDI", "CONTROLS", "COORDINATES", "CYCLIC SYMMETRY", "CYLINDRICAL", "DEFINITION", "DISPLACEMENT",
    "ELEMENT", "ELSET", "EXTERIOR TOLERANCE", "FILE", "FOLLOWER", "GENERATE", "INC", "INPUT", "INSTANCE",
    "INTERPOLATE", "ITERATIVE", "MASTER", "MATERIAL", "MIDSIDE", "MOD", "NAME", "NEW SET", "NEW", "NLGEOM",
    "NO", "NODE", "NSET", "OLD SET", "OP", "ORIENTATION", "PART", "PERTURBATION", "PIN SET",
    "POSITION TOLERANCE", "POISSON", "RAMP", "REF NODE", "SECTION", "SECTION CONTROLS", "SHIFT", "SLAVE",
    "SOLVER", "SPHERICAL", "SPRING", "STEP", "STRESS", "SUBMODEL", "SURFACE", "SYSTEM", "TAPER", "TEMPERATURE",
    "TIME", "TYPE", "UNSORTED", "USER", "VALUE", "VARIABLE", "VARIABLES", "YES", "Z RECTANGULAR",
};
// Guards against a lost comma: the compiler joins two neighbouring string literals into one, so
// "*TIE" "*STEP" would silently become a single word and the count would drop by one. Adding or
// removing a word means changing this number as well.
static_assert(std::size(ReservedWords) == 187);

// Keywords that FillMaterialKeywords enters into materialKeywords. This is a separate list from
// the reserved words and not a subset of them: *DAMPING appears only here.
const char* const MaterialKeywords[] = {
    "*CONCRETE DAMAGED PLASTICITY", "*CONCRETE COMPRESSION HARDENING", "*CONCRETE TENSION STIFFENING",
    "*CONCRETE COMPRESSION DAMAGE", "*CONCRETE TENSION DAMAGE", "*CONDUCTIVITY", "*CYCLIC HARDENING",
    "*DAMAGE EVOLUTION", "*DAMAGE INITIATION", "*DAMAGE STABILIZATION", "*DAMPING", "*DEFORMATION PLASTICITY",
    "*DEPVAR", "*HYPERELASTIC", "*HYPOELASTIC", "*PLASTIC", "*POROUS BULK MODULI", "*POROUS ELASTIC",
    "*POROUS FAILURE CRITERIA", "*POROUS METAL PLASTICITY", "*SHEAR FAILURE", "*SPECIFIC HEAT",
    "*USER MATERIAL",
};
static_assert(std::size(MaterialKeywords) == 23);

// Ties an element name of the deck to a kind, the key of the node count and node order tables.
// These kinds are not the element types that AbaqusFaceToLocal takes: 2 is the six-node wedge here
// but a pyramid there, so the two numbers must not be mixed.
struct ElemTypeRow {
    int kind;
    const char* name;
};

// Variants of one shape share a kind, since they have the same nodes in the same order: C3D8,
// C3D8R and DC3D8 are all kind 3. Kind 5 has a node count below but no name in this table.
const ElemTypeRow ElemTypeNames[] = {
    {0, "C3D4"}, {0, "C3D4H"}, {0, "C3D4T"}, {0, "DC3D4"},
    {1, "C3D5"}, {1, "C3D5H"},
    {2, "C3D6"}, {2, "C3D6H"}, {2, "C3D6T"}, {2, "DC3D6"},
    {3, "C3D8"}, {3, "C3D8H"}, {3, "C3D8I"}, {3, "C3D8IH"}, {3, "C3D8R"}, {3, "C3D8RH"}, {3, "C3D8S"},
    {3, "C3D8HS"}, {3, "C3D8T"}, {3, "C3D8HT"}, {3, "C3D8RT"}, {3, "C3D8RHT"}, {3, "DC3D8"},
    {4, "C3D10"}, {4, "C3D10H"}, {4, "C3D10M"}, {4, "C3D10MH"}, {4, "C3D10MT"}, {4, "C3D10MHT"},
    {4, "C3D10T"}, {4, "C3D10I"}, {4, "C3D10HS"}, {4, "DC3D10"},
    {6, "C3D15"}, {6, "C3D15H"}, {6, "DC3D15"},
    {7, "C3D20"}, {7, "C3D20H"}, {7, "C3D20R"}, {7, "C3D20RH"}, {7, "C3D20T"}, {7, "C3D20HT"},
    {7, "C3D20RT"}, {7, "C3D20RHT"}, {7, "DC3D20"},
};
static_assert(std::size(ElemTypeNames) == 45);

// Shape data by kind. The order lists ABAQUS node numbers, counted from 1, in the sequence in
// which the model keeps them.
struct KindRow {
    int kind;
    int nodes;
    List<int> order;   // empty: no node order known
};

} // namespace

// Fills four lookups from the two tables: name to kind, the same for heat transfer names, kind to
// node count and kind to node order.
void AbaqusDeckTranslator::FillElementTables()
{
    for (const ElemTypeRow& row : ElemTypeNames) {
        elemTypes.Set(String(row.name), row.kind);
        // Names that start with D, such as DC3D8, are the heat transfer elements and go into both
        // tables. C3D8T starts with C, so it is found in elemTypes alone.
        if (row.name[0] == 'D')
            heatElemTypes.Set(String(row.name), row.kind);
    }
    // For kind 0 a deck element with nodes a, b, c, d is kept as a, b, d, c. The quadratic rows
    // begin with the corner order of their linear shape, which lets types of one shape share a
    // face row in AbaqusFaceToLocal; a change to the corners here would make those face tables
    // wrong. Midside nodes follow their edge: in kind 4 the sixth place holds ABAQUS node 9, which
    // lies between nodes 2 and 4, the model's second and third corners.
    const KindRow kinds[] = {
        {0, 4, {1, 2, 4, 3}},
        {1, 5, List<int>()},
        {2, 6, {1, 3, 2, 4, 6, 5}},
        {3, 8, {4, 1, 8, 5, 3, 2, 7, 6}},
        {4, 10, {1, 2, 4, 3, 5, 9, 8, 10, 6, 7}},
        {5, 13, List<int>()},
        {6, 15, {1, 3, 2, 4, 6, 5, 9, 8, 7, 12, 11, 10, 13, 15, 14}},
        {7, 20, {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13}},
    };
    for (const KindRow& row : kinds) {
        kindNodeCount.Set(row.kind, row.nodes);
        // Kinds 1 and 5 have an empty order and get no entry, so a lookup in kindNodeOrder can
        // fail although kindNodeCount knows the kind. Code that uses both must allow for that.
        if (row.order.Count() > 0)
            kindNodeOrder.Set(row.kind, row.order);
    }
}

// Six keywords have a scan method beside their reader. They live in a table of their own, so the
// choice among the three reader tables does not change what a scan handles. ResolveSurfaceName
// relies on the names from such a scan when the model does not hold a surface yet.
void AbaqusDeckTranslator::FillScanHandlers()
{
    scanHandlers.Set("*NSET", &AbaqusDeckTranslator::ScanNset);
    scanHandlers.Set("*NODE", &AbaqusDeckTranslator::ScanNode);
    scanHandlers.Set("*ELSET", &AbaqusDeckTranslator::ScanElset);
    scanHandlers.Set("*ELEMENT", &AbaqusDeckTranslator::ScanElement);
    scanHandlers.Set("*SURFACE", &AbaqusDeckTranslator::ScanSurface);
    scanHandlers.Set("*INCLUDE", &AbaqusDeckTranslator::ScanInclude);
}

namespace {

// The readers of this translator by keyword; any other keyword of the tables
// is kept as a pass-through block.
AbaqusDeckTranslator::Handler ReaderOf(const String& keyword)
{
    // The methods are named from a free function, so those listed below must stay accessible from
    // outside the class.
    struct Row {
        const char* keyword;
        AbaqusDeckTranslator::Handler handler;
    };
    // Several spellings can share one method: *END STEP and *ENDSTEP both end a step, and the
    // three forms of *INITIAL CONDITIONS have one reader. A row has an effect only if its keyword
    // is also in FullKeywords or MeshKeywords, because the fill methods ask for no others.
    static const Row readers[] = {
        {"*HEADING", &AbaqusDeckTranslator::ReadHeading},
        {"*SYSTEM", &AbaqusDeckTranslator::ReadSystem},
        {"*PART", &AbaqusDeckTranslator::ReadPart},
        {"*ASSEMBLY", &AbaqusDeckTranslator::ReadAssembly},
        {"*END ASSEMBLY", &AbaqusDeckTranslator::EndAssembly},
        {"*INCLUDE", &AbaqusDeckTranslator::ReadInclude},
        {"*NODE", &AbaqusDeckTranslator::ReadNode},
        {"*ELEMENT", &AbaqusDeckTranslator::ReadElement},
        {"*NSET", &AbaqusDeckTranslator::ReadNset},
        {"*NCOPY", &AbaqusDeckTranslator::ReadNcopy},
        {"*NMAP", &AbaqusDeckTranslator::ReadNmap},
        {"*AMPLITUDE", &AbaqusDeckTranslator::ReadAmplitude},
        {"*ELSET", &AbaqusDeckTranslator::ReadElset},
        {"*MATERIAL", &AbaqusDeckTranslator::ReadMaterial},
        {"*ORIENTATION", &AbaqusDeckTranslator::ReadOrientation},
        {"*SOLID SECTION", &AbaqusDeckTranslator::ReadSolidSection},
        {"*SHELL SECTION", &AbaqusDeckTranslator::ReadShellSection},
        {"*BEAM SECTION", &AbaqusDeckTranslator::ReadBeamSection},
        {"*BEAM GENERAL SECTION", &AbaqusDeckTranslator::ReadBeamSection},
        {"*CONNECTOR SECTION", &AbaqusDeckTranslator::ReadConnectorSection},
        {"*CONNECTOR BEHAVIOR", &AbaqusDeckTranslator::ReadConnectorSection},
        {"*SECTION CONTROLS", &AbaqusDeckTranslator::ReadSectionControls},
        {"*TRANSFORM", &AbaqusDeckTranslator::ReadTransform},
        {"*INSTANCE", &AbaqusDeckTranslator::ReadInstance},
        {"*END INSTANCE", &AbaqusDeckTranslator::EndInstance},
        {"*END PART", &AbaqusDeckTranslator::EndPart},
        {"*END", &AbaqusDeckTranslator::ReadEnd},
        {"*STEP", &AbaqusDeckTranslator::ReadStep},
        {"*END STEP", &AbaqusDeckTranslator::EndStep},
        {"*ENDSTEP", &AbaqusDeckTranslator::EndStep},
        {"*MODEL CHANGE", &AbaqusDeckTranslator::ReadModelChange},
        {"*LOAD CASE", &AbaqusDeckTranslator::ReadLoadCase},
        {"*END LOAD CASE", &AbaqusDeckTranslator::EndLoadCase},
        {"*DISTRIBUTION", &AbaqusDeckTranslator::ReadDistribution},
        {"*BOUNDARY", &AbaqusDeckTranslator::ReadBoundary},
        {"*TEMPERATURE", &AbaqusDeckTranslator::ReadTemperature},
        {"*INITIAL CONDITIONS", &AbaqusDeckTranslator::ReadInitialConditions},
        {"*INITIAL CONDITION", &AbaqusDeckTranslator::ReadInitialConditions},
        {"*INITIAL COND", &AbaqusDeckTranslator::ReadInitialConditions},
        {"*FIELD", &AbaqusDeckTranslator::ReadField},
        {"*CONTOUR INTEGRAL", &AbaqusDeckTranslator::ReadContourIntegral},
        {"*OUTPUT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*NODE OUTPUT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*ELEMENT OUTPUT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*CONTACT OUTPUT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*MODAL OUTPUT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*ENERGY OUTPUT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*RESTART", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*FILE FORMAT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*NODE FILE", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*EL FILE", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*NODE PRINT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*EL PRINT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*MODAL PRINT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*PREPRINT", &AbaqusDeckTranslator::ReadOutputRequest},
        {"*SURFACE", &AbaqusDeckTranslator::ReadSurface},
        {"*TIE", &AbaqusDeckTranslator::ReadTie},
        {"*MPC", &AbaqusDeckTranslator::ReadMpc},
        {"*COUPLING", &AbaqusDeckTranslator::ReadCoupling},
        {"*RIGID BODY", &AbaqusDeckTranslator::ReadRigidBody},
        {"*PRE-TENSION SECTION", &AbaqusDeckTranslator::ReadPreTension},
        {"*CLOAD", &AbaqusDeckTranslator::ReadCload},
        {"*DLOAD", &AbaqusDeckTranslator::ReadDload},
        {"*DSLOAD", &AbaqusDeckTranslator::ReadDsload},
        {"*DSECURRENT", &AbaqusDeckTranslator::ReadDsecurrent},
        {"*SUBMODEL", &AbaqusDeckTranslator::ReadSubmodel},
        {"*CONTACT", &AbaqusDeckTranslator::ReadContact},
        {"*CONTACT PAIR", &AbaqusDeckTranslator::ReadContactPair},
        {"*CONTACT CONTROLS", &AbaqusDeckTranslator::ReadContactControls},
        {"*MASS", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*SPRING", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*ROTARY INERTIA", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*CLEARANCE", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*SURFACE INTERACTION", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*SURFACE BEHAVIOR", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*GAP CONDUCTANCE", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*TIME POINTS", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*DISTRIBUTING COUPLING", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*KINEMATIC COUPLING", &AbaqusDeckTranslator::ReadPreStepKeyword},
        {"*SHELL TO SOLID COUPLING", &AbaqusDeckTranslator::ReadPreStepKeyword},
    };
    // Keywords are compared as a whole, so *CONTACT does not catch *CONTACT PAIR and the order of
    // the rows does not matter. The linear search runs while a table is filled; dispatch then goes
    // through handlers.
    for (const Row& row : readers) {
        if (keyword == row.keyword)
            return row.handler;
    }
    // A keyword without a row still gets a valid handler, so no table entry is ever null.
    // *EQUATION is such a case: it is in the full table, and its block is kept as text.
    return &AbaqusDeckTranslator::PassThroughBlock;
}

} // namespace

// Enters each row of FullKeywords, whatever its loadStep flag says.
void AbaqusDeckTranslator::FillFullHandlers()
{
    // Emptied first because the three fill methods share this table; keywords left from a wider
    // table would otherwise still be dispatched.
    handlers.Clear();
    for (const KeywordRow& row : FullKeywords)
        handlers.Set(String(row.keyword), ReaderOf(String(row.keyword)));
}

// Takes the rows marked loadStep, with the same readers as in the full table. *STEP, *CLOAD and
// *SURFACE are in, while *TIE, *AMPLITUDE and *CONTACT PAIR are left out, so a reader must not
// count on those having been handled in such a deck.
void AbaqusDeckTranslator::FillLoadStepHandlers()
{
    handlers.Clear();
    for (const KeywordRow& row : FullKeywords) {
        if (row.loadStep)
            handlers.Set(String(row.keyword), ReaderOf(String(row.keyword)));
    }
}

// Uses its own short list rather than a flag in FullKeywords, so a keyword meant for mesh decks
// has to be added to MeshKeywords separately.
void AbaqusDeckTranslator::FillMeshHandlers()
{
    handlers.Clear();
    for (const char* keyword : MeshKeywords)
        handlers.Set(String(keyword), ReaderOf(String(keyword)));
}

void AbaqusDeckTranslator::FillReservedWords()
{
    // The count is taken from the array itself, so it follows the list; the words go in by the
    // order in which they are written there.
    reserved.Build(ReservedWords, static_cast<int>(std::size(ReservedWords)));
}

void AbaqusDeckTranslator::FillMaterialKeywords()
{
    // The value 0 carries no meaning: the table serves as a set, and what counts is whether a
    // keyword is in it.
    for (const char* keyword : MaterialKeywords)
        materialKeywords.Set(String(keyword), 0);
}

} // namespace ZTools
