/*
 * Builds and clears the state of the core, and reads crack-front template records out of an FE
 * model's node sets. A static table of default variables fills a registry of typed pointers. The
 * constructor fills that registry first, because the reset that follows reads the edge-extraction
 * defaults back through it. The reset works directly on the members, dropping most owned records
 * and remaking a few that must exist empty. Front templates are found by node-set name, ordered by
 * the number in the name, and read one by one, skipping those that are incomplete.
 */
#include "core/Z3DCore.h"
#include "core/GeomReconAhead.h"

#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/FlawGeometry.h"
#include "flaws/ParametricFlaw.h"
#include "growth/step/SifHistParams.h"
#include "growth/fretting/FretContactData.h"
#include "growth/fretting/FrettingLifeData.h"
#include "growth/fretting/FrettingNucleationLife.h"
#include "growth/loading/LoadSchedule.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackFaceNodes.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/SifCompParams.h"
#include "records/SifPath.h"
#include "records/TarmekOutOptions.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"

#include <cstring>
#include <utility>

namespace ZCore {

namespace {

// The defaults of the shared parameter groups: one process-wide variable per
// entry, which the registry points at and nothing writes after start-up.
int fitSmoothType = 1;
int fitPolyOrder = 3;
int fitDiscard = 0;
double fitExtrapolate = 2.0;
int fitMultPolyRatio = 5;
int fitMvPolyRange = 5;
bool fitRetain = false;
bool fitAutoAdjust = true;
ZTools::Trivex insertTranslation(0.0, 0.0, 0.0);
int insertRefinementLevel = 1;
double insertRadius = -1.0;
double insertProgressionRatio = 1.0;
int insertNumRings = 3;
int insertNumCirc = 8;
double insertMaxAspectRatio = 2.0;
bool insertSimpleIntsOnly = false;
bool insertExtendOpenEnds = true;
bool insertTetElements = false;
int analysisElemOrder = 2;
bool analysisDataCheck = false;
bool analysisOutputMat = false;
bool analysisOutputCs = false;
bool analysisWriteTemp = false;
bool analysisCfaceContact = false;
bool analysisCfaceTract = true;
bool analysisTransferBc = true;
double edgeKinkAngle = 150.0;
bool edgeDoPlanarSeed = false;
double edgePlanarAngle = 179.0;
int edgePlanarFacets = 5;

// The kind says which type the untyped target pointer of an entry stands for, so it must agree
// with the variable's declared type.
constexpr int IntKind = 1;
constexpr int DoubleKind = 2;
constexpr int BoolKind = 3;
constexpr int TrivexKind = 5;

struct DefaultEntry {
    const char* key;
    int kind;
    void* target;
};

// A new default needs a variable above and a row here with the matching kind. The key is the text
// DefaultValue looks up, so renaming one means changing its readers too.
const DefaultEntry kDefaults[] = {
    {"FitFrontParameters.smooth_type", IntKind, &fitSmoothType},
    {"FitFrontParameters.poly_order", IntKind, &fitPolyOrder},
    {"FitFrontParameters.discard", IntKind, &fitDiscard},
    {"FitFrontParameters.extrapolate", DoubleKind, &fitExtrapolate},
    {"FitFrontParameters.mult_poly_ratio", IntKind, &fitMultPolyRatio},
    {"FitFrontParameters.mv_poly_range", IntKind, &fitMvPolyRange},
    {"FitFrontParameters.retain", BoolKind, &fitRetain},
    {"FitFrontParameters.auto_adjust", BoolKind, &fitAutoAdjust},
    {"InsertParamFlaw.translation", TrivexKind, &insertTranslation},
    {"InsertParamFlaw.refinement_level", IntKind, &insertRefinementLevel},
    {"InsertParamFlaw.radius", DoubleKind, &insertRadius},
    {"InsertParamFlaw.progression_ratio", DoubleKind, &insertProgressionRatio},
    {"InsertParamFlaw.num_rings", IntKind, &insertNumRings},
    {"InsertParamFlaw.num_circ", IntKind, &insertNumCirc},
    {"InsertParamFlaw.max_aspect_ratio", DoubleKind, &insertMaxAspectRatio},
    {"InsertParamFlaw.simple_ints_only", BoolKind, &insertSimpleIntsOnly},
    {"InsertParamFlaw.extend_open_ends", BoolKind, &insertExtendOpenEnds},
    {"InsertParamFlaw.tet_elements", BoolKind, &insertTetElements},
    {"Analysis.elem_order", IntKind, &analysisElemOrder},
    {"Analysis.data_check", BoolKind, &analysisDataCheck},
    {"Analysis.output_mat", BoolKind, &analysisOutputMat},
    {"Analysis.output_cs", BoolKind, &analysisOutputCs},
    {"Analysis.write_temp", BoolKind, &analysisWriteTemp},
    {"Analysis.cface_contact", BoolKind, &analysisCfaceContact},
    {"Analysis.cface_tract", BoolKind, &analysisCfaceTract},
    {"Analysis.transfer_bc", BoolKind, &analysisTransferBc},
    {"SetEdgeParameters.kink_angle", DoubleKind, &edgeKinkAngle},
    {"SetEdgeParameters.do_planar_seed", BoolKind, &edgeDoPlanarSeed},
    {"SetEdgeParameters.planar_angle", DoubleKind, &edgePlanarAngle},
    {"SetEdgeParameters.planar_facets", IntKind, &edgePlanarFacets},
};

// Reads a default through the registry rather than from the variable. The entry's kind is not
// compared with T, so the caller must name the type the variable was declared with: double for
// "SetEdgeParameters.kink_angle", int for "SetEdgeParameters.planar_facets".
template <class T>
const T& DefaultValue(const ZTools::Dict<ZTools::String, ZclBinding>& registry, const char* key)
{
    return *static_cast<const T*>(registry.Get(key).target);
}

} // namespace

// The codes are not in ascending order (32 stands before 16), so the table is searched from the
// front. The entry with code -1 must stay last, as it is what ends the search.
const Z3DCore::ModelTypeName Z3DCore::ModelTypes[] = {
    {0, "UNKNOWN"}, {1, "ZDB"}, {2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {32, "TARMEK"}, {16, "SIERRA"}, {-1, nullptr},
};

const char* Z3DCore::ModelTypeWord(int code)
{
    // The end mark is tested before the comparison, so asking for code -1 also gives null. Codes
    // are compared whole: a combination such as 6 matches neither 2 nor 4.
    for (int i = 0; ModelTypes[i].code != -1; ++i)
        if (ModelTypes[i].code == code)
            return ModelTypes[i].name;
    return nullptr;
}

Z3DCore::Z3DCore() : zdbVersion("8.8")
{
    // The registry comes first: clearing the model state takes the edge
    // parameters from it, so a new core and a cleared one are alike.
    registerParameterDefaults();
    ResetAnalysisState();
    ErrorMessageTable::Instance().RegisterCoreMessages();
    viewWrapper = std::make_unique<BaseViewMngrWrapper>();
    // ResetAnalysisState does not touch the stop reasons or the growth status, so they get their
    // starting values here.
    growthStopReasons = 0;
    growthStatus = 0;
}

// Defined here and not in the header because the header only forward-declares many of the types
// held by unique_ptr. Destroying them needs their full definitions, which the includes above
// supply.
Z3DCore::~Z3DCore() = default;

void Z3DCore::registerParameterDefaults()
{
    // The registry receives the address of each variable, not its value, so a lookup gives what
    // the variable holds at that moment.
    for (const DefaultEntry& entry : kDefaults)
        parameterDefaults.Set(entry.key, ZclBinding{entry.kind, entry.target});
}

// Run settings such as the units, the recorder and the status file name are left as they are.
// Needs the parameter registry to be filled already.
void Z3DCore::ResetAnalysisState()
{
    resultsOfEarlierMesh = false;
    abaqusOptions.reset();
    abaqusCfcParams.reset();
    ansysOptions.reset();
    ansysCfcParams.reset();
    ansysInitialStrain.reset();
    growthData.reset();
    growthParams.reset();
    growthPlan.reset();
    currentCrackStep = -1;
    loadStepMap.reset();
    nastranOptions.reset();
    nastranCfcParams.reset();
    tarmekOptions.reset();
    sifCompParams.reset();
    sifHistParams.reset();
    sifPathData.reset();
    fitFrontData.reset();
    crackFrontIds.reset();
    // Remade empty instead of left null, with numbering starting again at 1.
    crackTractions = std::make_unique<ZTools::CrackTractionList>();
    crackTractions->nextId = 1;
    // The fresh record first clears all fields, then the four registered ones are set from the
    // registry, for example the kink angle to 150 and the planar facets to 5.
    edgeExtractParams = ZTools::EdgeExtractParams();
    edgeExtractParams.kinkAngle = DefaultValue<double>(parameterDefaults, "SetEdgeParameters.kink_angle");
    edgeExtractParams.doPlanarSeed = DefaultValue<bool>(parameterDefaults, "SetEdgeParameters.do_planar_seed");
    edgeExtractParams.planarAngle = DefaultValue<double>(parameterDefaults, "SetEdgeParameters.planar_angle");
    edgeExtractParams.minPlanarFacets = DefaultValue<int>(parameterDefaults, "SetEdgeParameters.planar_facets");
    retainLines.Clear();
    retainInfiniteExtent.Clear();
    retainTolerance.Clear();
    extraModelFiles.Clear();
    femModel.reset();
    globalModel.reset();
    globalDeckRead.reset();
    // Clears every state bit at once, UnsavedChanges included, so whether to save has to be
    // settled before the reset.
    stateFlags = 0;
    flawGeometry.reset();
    frettingParams.reset();
    geomRecon.reset();
    historySummary = ZTools::HistorySummary();
    modelType = 0;
    modelFileName = ZTools::String();
    databaseFile = ZTools::String();
    DropModelNeededFiles();
    noCrackRegions.Clear();
    origModel.reset();
    origGeomRecon.reset();
    origMeshTools.reset();
    origModelName = ZTools::String();
    origModelType = 0;
    meshTools2.reset();
    retainedNodes.Clear();
    // Like the traction list, the metadata record is replaced by an empty one and is not null
    // after a reset.
    analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    submodelElemMap.reset();
    submodelNodeMap.reset();
    lastGrowthStep = 0;
    oldRetainFlags = 0;
    meshParams.LoadPrefs();
    modelReadFilter = 0;
    zdbFileVersion = ZTools::String();
    zdbTemplateNodes.reset();
    zdbTemplateCoords.reset();
    zdbCrackFaceNodes.reset();
}

namespace {

/// The decimal number at the start of the text; 0 when it starts with none.
int LeadingNumber(const char* text)
{
    long value = 0;
    // Stops at the first character that is not a digit: "12_old" gives 12, while "-3" and an empty
    // text give 0.
    for (int i = 0; text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 1000000000L)
            break;
    }
    return static_cast<int>(value);
}

/// An int attribute, or the fallback when the table lacks it.
int IntOr(const ZTools::FemModel::AttrTable& attrs, const char* name, int fallback)
{
    // Only a missing attribute gives the fallback. One that is present goes through GetInt, and a
    // LookupError from there is caught in ReadFrontTemplate.
    return attrs.Has(name) ? attrs.GetInt(name) : fallback;
}

const ZTools::FemModel::Set* NodeSetNamed(const ZTools::FemModel& model, const ZTools::String& name)
{
    // Two lookups, name to id and id to set; null when either finds nothing.
    const int* id = model.nodeSetIds.Find(name);
    return id ? model.nodeSets.Find(*id) : nullptr;
}

/// The template record of one front; false when a set or a required
/// attribute is missing (or stored with another type).
bool ReadFrontTemplate(const ZTools::FemModel& model, int number, const ZTools::FemModel::Set& templateSet,
                       ZTools::TemplateNodes::FrontData& front)
{
    // The partner set's name is built from the parsed number, not from the template set's own
    // suffix: "front_temp_nodes_07" gives 7 and looks for "front_nodes_7".
    const ZTools::String frontName = ZTools::String::Format("front_nodes_%d", number);
    const ZTools::FemModel::Set* frontSet = NodeSetNamed(model, frontName);
    if (!frontSet || !model.nodeSetIds.Contains(templateSet.name))
        return false;
    // The record is filled as the checks go on, so after a false return it may be half filled and
    // must be thrown away.
    front.id = number;
    templateSet.GetData(front.nodes, true);
    frontSet->GetData(front.front_nodes, true);
    // The attribute table is held by pointer and may be absent; this test has to come before it is
    // dereferenced below.
    if (front.nodes.Count() == 0 || front.front_nodes.Count() == 0 || !templateSet.attrs)
        return false;
    const ZTools::FemModel::AttrTable& attrs = *templateSet.attrs;
    for (const char* required : {"linear", "num_layers", "num_rings", "num_circ", "closed", "stride"})
        if (!attrs.Has(required))
            return false;
    // Has proves only that an attribute exists. A typed read can still fail, and that turns into a
    // skipped front instead of an error for the whole model.
    try {
        front.linear = attrs.GetInt("linear");
        front.num_layers = attrs.GetInt("num_layers");
        front.num_rings = attrs.GetInt("num_rings");
        front.num_circ = attrs.GetInt("num_circ");
        front.closed = attrs.GetInt("closed") != 0;
        front.stride = attrs.GetInt("stride");
        front.symmetric = IntOr(attrs, "symmetric", 0) != 0;
        front.tets = IntOr(attrs, "tets", 0) != 0;
        if (attrs.Has("corner_stride")) {
            front.corner_stride = attrs.GetInt("corner_stride");
            front.mid_stride = IntOr(attrs, "mid_stride", 0);
        } else {
            // Strides worked out from the ring layout when the set does not store them. With 3
            // rings and 8 elements around, the corner stride is 3 * (8 * 3 - 1) + 1 = 70 and the
            // mid stride 3 * 8 + 1 = 25.
            front.corner_stride = front.num_rings * (front.num_circ * 3 - 1) + 1;
            front.mid_stride = front.num_rings * front.num_circ + 1;
        }
        // The presence of the attribute alone marks a notch; its value is not read. Ring starts
        // are taken only for a notched front.
        front.notch = attrs.Has("notch") ? 1 : 0;
        if (front.notch && attrs.Has("ring_starts"))
            front.ring_starts = attrs.GetIntList("ring_starts");
    } catch (const ZTools::LookupError&) {
        return false;
    }
    return true;
}

} // namespace

void Z3DCore::GetFrontTemplates(const ZTools::FemModel& model,
                                ZTools::List<ZTools::TemplateNodes::FrontData>& templates)
{
    static const char prefix[] = "front_temp_nodes_";
    // sizeof counts the terminating zero, hence the 1 taken off: 17 characters are compared, and
    // the number starts right after them.
    constexpr int prefixLength = sizeof(prefix) - 1;

    // Pairs a template set with the number parsed from its name, so that fronts are ordered by
    // number and not by text: 10, 2, 1 becomes 1, 2, 10, where text order would put 10 before 2.
    struct Candidate {
        int number;
        const ZTools::FemModel::Set* set;
    };
    ZTools::List<Candidate> candidates;
    for (const auto entry : model.nodeSets) {
        const ZTools::String& name = entry.value.name;
        if (std::strncmp(name.CStr(), prefix, prefixLength) == 0)
            candidates.Append({LeadingNumber(name.CStr() + prefixLength), &entry.value});
    }
    if (candidates.Count() == 0)
        return;

    // Each position takes, by exchange, every later entry with a smaller number.
    for (int j = 0; j < candidates.Count(); ++j)
        for (int k = j + 1; k < candidates.Count(); ++k)
            if (candidates[k].number < candidates[j].number)
                std::swap(candidates[j], candidates[k]);

    // Cleared only once a template set is known to exist. If every candidate is then rejected, the
    // caller gets an empty list, not its old contents.
    templates.Clear();
    for (const Candidate& candidate : candidates) {
        // A new record for each candidate, so nothing from a rejected front carries over into the
        // next one.
        ZTools::TemplateNodes::FrontData front;
        if (ReadFrontTemplate(model, candidate.number, *candidate.set, front))
            templates.Append(front);
    }
}

void Z3DCore::OpenInputFile(std::ifstream& in, const ZTools::String& fileName)
{
    // Expects a stream that is not open yet: opening an already open one fails but leaves is_open
    // true, so the test below would not notice.
    in.open(fileName.CStr(), std::ios::in);
    if (!in.is_open())
        throw BadFilename(fileName);
}

void Z3DCore::MapState(const ZTools::List<MapFlags>&, int)
{
    ZTools::Logger::Instance().Info("Map State not functional");
}

void Z3DCore::MapStateGlobal()
{
    ZTools::Logger::Instance().Info("Map State Global not functional");
}

// The empty body still holds its place among the virtual operations, whose order is part of the
// interface.
void Z3DCore::ReservedOp41() {}

void Z3DCore::SetModelDirectory(const ZTools::String&) {}

void BaseViewMngrWrapper::ReadViews(std::istream& in)
{
    ZTools::FileIterator lines(in);
    Z3DView::ReadSavedViews(lines, views);
}

void BaseViewMngrWrapper::WriteViews(std::ostream& out)
{
    Z3DView::WriteSavedViews(out, views);
}

FrettingState::FrettingState() = default;

FrettingState::~FrettingState() = default;

} // namespace ZCore
