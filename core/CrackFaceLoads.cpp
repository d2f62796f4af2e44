// Crack-face tractions as loads of the FE model: each traction of the core's
// list becomes, in its load step, a pressure or traction on the loaded crack
// faces and the consistent nodal forces of that surface load.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/SurfElemClass.h"
#include "records/CrackTraction.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "transforms/MeshTools.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace ZCore {

namespace {

using ZTools::FemModel;
using ZTools::List;
using ZTools::ResidElemTract;
using ZTools::String;
using ZTools::Trivex;

// Each crack-face traction is turned into face values, and these into a surface condition plus
// nodal forces in a load step of the core's FE model. ApplyCrackTractions drives the work: it
// clears earlier crack-face loads, adds missing load steps and sends each traction to the routine
// for its kind. That routine prepares the step, builds one record per face and passes the records
// to AddCftLoads, which integrates them and creates the conditions. The "CFT_type" attribute set
// there is what ClearCftLoads later recognises. Outside models and results are cached in the core
// by the file name given in the traction.
constexpr int kPressureBc = 28;
constexpr int kTractionBc = 29;
constexpr int kForceBc = 4;

/// The solid class of a volume element kind (codes 0 to 7); null otherwise.
const ZTools::ElemClass* SolidClass(int type)
{
    // The range is tested before the cast, so a code outside the solid kinds does not reach the
    // enum lookup.
    if (type < 0 || type > 7)
        return nullptr;
    const ZTools::ElemClass* solid = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(static_cast<FemModel::ElemType>(type), solid, surface);
    return solid;
}

/// The surface class of a face of n nodes; null for other counts.
const ZTools::SurfElemClass* FaceClass(int n)
{
    // Static objects, so the returned pointers stay valid after the call and callers do not own
    // them.
    static const ZTools::SECTriangle3 triangle3;
    static const ZTools::SECQuadrilateral4 quadrilateral4;
    static const ZTools::SECTriangle6 triangle6;
    static const ZTools::SECQuadrilateral8 quadrilateral8;
    switch (n) {
    case 3: return &triangle3;
    case 4: return &quadrilateral4;
    case 6: return &triangle6;
    case 8: return &quadrilateral8;
    default: return nullptr;
    }
}

Trivex NodePosition(const FemModel& model, int id)
{
    // An unknown id yields a default vector rather than an error, so callers need no null test.
    const FemModel::Node* node = model.nodes.Find(id);
    return node ? node->position : Trivex();
}

FemModel::AttrTable& Attrs(ZTools::ClonePtr<FemModel::AttrTable>& table)
{
    // The table is created on first use; conditions, sets and load steps may have none until an
    // attribute is written.
    if (!table)
        table = std::make_unique<FemModel::AttrTable>();
    return *table;
}

/// One crack face of the model's table as a record with all of its nodes.
ResidElemTract FaceRecord(const FemModel& model, const FemModel::CrackFace& face)
{
    ResidElemTract record;
    record.firstId = face.elemId;
    record.secondId = face.localFace;
    record.nodeIds = Z3DCore::CrackFaceNodeIds(model, face.elemId, face.localFace);
    // The element's own face table is preferred because it includes midside nodes; the nodes
    // stored with the face serve when the element or its face cannot be resolved.
    if (record.nodeIds.Count() == 0)
        record.nodeIds = face.nodes;
    for (int id : record.nodeIds)
        record.points.Append(NodePosition(model, id));
    // True for the two main-side kinds, false for the others.
    record.flag = face.kind == FemModel::CrackFace::MainFace || face.kind == FemModel::CrackFace::MainFrontFace;
    return record;
}

/// The members of a named node set; empty when the model lacks it.
ZTools::Dict<int, int> NamedNodes(const FemModel& model, const char* name)
{
    ZTools::Dict<int, int> ids;
    // The name leads to an id and the id to the set; a miss at either stage leaves the result
    // empty.
    if (const int* id = model.nodeSetIds.Find(name))
        if (const FemModel::Set* set = model.nodeSets.Find(*id))
            set->GetData(ids, true);
    return ids;
}

/// The time-step table-index list of "CFT_nodes" for one component.
void SetTimeStepDist(FemModel::AttrTable& attrs, const char* key, int numTimeSteps, int timeStep, int table)
{
    // The first time step starts a fresh list filled with -1, which also discards entries of an
    // earlier series. With 3 time steps, storing table 7 for step 1 then gives -1, 7, -1.
    if (timeStep == 0 || !attrs.Has(key)) {
        List<int> dist;
        for (int i = 0; i < numTimeSteps; ++i)
            dist.Append(-1);
        attrs.SetIntList(key, dist);
    }
    List<int>& dist = attrs.GetIntList(key);
    if (timeStep >= 0 && timeStep < dist.Count())
        dist[timeStep] = table;
}

/// The solver code of a temperature mesh file's extension; 0 when unknown.
int SolverOfExtension(const String& fileName)
{
    const String extension = fileName.PathExtension();
    if (extension == "inp")
        return 4;
    if (extension == "cdb")
        return 2;
    if (extension == "bdf")
        return 8;
    if (extension == "i")
        return 16;
    return 0;
}

/// Reads a mesh (resultsName empty) or results (meshName empty) through the
/// solver's wrapper; false when there is no reader or it gave nothing.
bool ReadOutside(int solverCode, const String& meshName, const String& resultsName,
                 std::unique_ptr<FemModel>& model, std::unique_ptr<ZTools::FemResults>& results)
{
    // Both callers ignore the returned flag and test the model or results pointer instead, so a
    // failed read shows up there as a null pointer.
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(solverCode);
    if (!wrapper)
        return false;
    return wrapper->ReadModelStress(meshName, resultsName, model, results);
}

} // namespace

// Nodes of one element face in the order of the solid class's face table. An unknown element, a
// non-solid kind or a face number out of range gives an empty list.
List<int> Z3DCore::CrackFaceNodeIds(const FemModel& model, int elemId, int localFace)
{
    List<int> ids;
    const FemModel::Elem* elem = model.elems.Find(elemId);
    if (!elem)
        return ids;
    const ZTools::ElemClass* solid = SolidClass(elem->type);
    if (!solid || localFace < 0 || localFace >= solid->FaceCount())
        return ids;
    const int* table = solid->FaceNodes(localFace);
    for (int i = 0; i < solid->FaceNodeCount(localFace); ++i) {
        // An element holding fewer nodes than its class expects gives no nodes at all, since a
        // partial list would be taken for a face of another shape.
        if (table[i] >= elem->nodes.Count())
            return List<int>();
        ids.Append(elem->nodes[table[i]]);
    }
    return ids;
}

// Adds one surface condition and three nodal-force conditions to a load step. The model must exist
// and loadStep must be a valid index. For a time series it is called once per time step, with
// timeStep running from 0 to numTimeSteps - 1.
void Z3DCore::AddCftLoads(int loadStep, int bcType, const List<ResidElemTract>& faces, const String& amplitude,
                          int nasSid, bool firstTractions, int numTimeSteps, int timeStep, double time,
                          bool compositeTets)
{
    FemModel& model = *femModel;
    List<int> faceCodes;
    ZTools::Dict<int, List<double>> pressures;
    ZTools::Dict<int, List<Trivex>> tractions;
    ZTools::Dict<int, Trivex> forces;
    static const ZTools::SECTriangle3 triangle;

    for (const ResidElemTract& record : faces) {
        // Element and local face are packed into one number: element 123, face 4 becomes 1234.
        // PrepareSurfTreatTraction unpacks the same form with division and remainder by 10.
        const int code = record.firstId * 10 + record.secondId;
        faceCodes.Append(code);
        const List<int> nodeIds = Z3DCore::CrackFaceNodeIds(model, record.firstId, record.secondId);
        if (nodeIds.Count() == 0)
            continue;
        // Every node of the face gets an entry first, because the sums below add into existing
        // entries; nodes shared by faces keep what they have gathered.
        for (int id : nodeIds)
            if (!forces.Contains(id))
                forces.Set(id, Trivex());
        const int n = nodeIds.Count();
        const ZTools::SurfElemClass* faceClass = FaceClass(n);
        if (!faceClass)
            continue;
        // With composite tetrahedra a 6-node face is treated as linear triangles, so its normal
        // and its forces both come from the 3-node class.
        const ZTools::SurfElemClass* integration = n == 6 && compositeTets ? &triangle : faceClass;

        Trivex positions[8];
        for (int i = 0; i < n; ++i)
            positions[i] = NodePosition(model, nodeIds[i]);
        Trivex nodal[8];
        if (bcType == kPressureBc) {
            ZTools::FullTensor tangents;
            integration->Tangents(positions, integration->Centroid(), tangents);
            // The last three tensor entries give the face normal, evaluated once at the centroid
            // and used for the whole face even when it is curved.
            const Trivex normal = Trivex(tangents[6], tangents[7], tangents[8]).Normalized();
            double p = 0.0;
            for (double value : record.values)
                p += value;
            // A face carries one uniform pressure, the mean of its record's values: 10, 20 and 30
            // become 20 at each node. A record without values gives zero.
            if (record.values.Count() > 0)
                p /= record.values.Count();
            List<double> values;
            for (int i = 0; i < n; ++i) {
                nodal[i] = normal * p;
                values.Append(p);
            }
            pressures.Set(code, values);
        } else {
            // A record can hold two traction sets. The first load step of a modal pair reads
            // extraPoints and the second reads morePoints.
            const List<Trivex>& source = firstTractions ? record.extraPoints : record.morePoints;
            List<Trivex> values;
            for (int i = 0; i < n; ++i) {
                // A source shorter than the node list is filled up with default vectors, so the
                // stored list matches the face's node count.
                nodal[i] = i < source.Count() ? source[i] : Trivex();
                values.Append(nodal[i]);
            }
            tractions.Set(code, values);
        }

        if (n == 6 && compositeTets) {
            // Nodes 3, 4 and 5 are the midsides of edges 0-1, 1-2 and 2-0, which cut the face into
            // four triangles. On a flat face with straight edges, centred midsides and uniform
            // traction, a corner receives 1/12 of the load and a midside, shared by three parts,
            // 3/12. The quadratic rule would instead give corners nothing and midsides a third
            // each.
            static const int parts[4][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {3, 4, 5}};
            for (const auto& part : parts) {
                const Trivex corners[3] = {positions[part[0]], positions[part[1]], positions[part[2]]};
                const Trivex loads[3] = {nodal[part[0]], nodal[part[1]], nodal[part[2]]};
                Trivex out[3];
                triangle.ConsistentNodalVectors(corners, loads, out);
                for (int k = 0; k < 3; ++k)
                    forces.Get(nodeIds[part[k]]) += out[k];
            }
        } else {
            Trivex out[8];
            // The face's shape functions spread the nodal tractions into forces, which add up at
            // nodes shared with neighbouring faces.
            integration->ConsistentNodalVectors(positions, nodal, out);
            for (int i = 0; i < integration->NodeCount() && i < n; ++i)
                forces.Get(nodeIds[i]) += out[i];
        }
    }

    // The loaded faces as a new surface set, and the surface load on it.
    const int surfSetId = model.AddSurfSet("cft_surf").id;
    for (int code : faceCodes)
        model.surfSets.Get(surfSetId).AddMember(code);
    const bool timeSeries = numTimeSteps > 1;
    // A condition joins the load step with factor 1.0; one of a time series
    // names its time step.
    auto listInStep = [&](int bcId, FemModel::AttrTable& attrs, bool timed) {
        // The time attributes are written only for a real series, so a single-step load carries
        // none of them.
        if (timed && timeSeries) {
            attrs.SetInt("cft_timestep", timeStep);
            attrs.SetInt("cft_num_timesteps", numTimeSteps);
            attrs.SetFloat("cft_time", time);
        }
        FemModel::LoadStep& step = model.loadSteps[loadStep];
        step.bcIds.Append(bcId);
        step.factors.Append(1.0);
    };
    {
        FemModel::BoundCond& surface = model.MakeBcName(bcType, FemModel::BoundCond::SurfSetTarget, surfSetId);
        if (bcType == kPressureBc)
            surface.memberValues = pressures;
        else
            surface.memberVectors = tractions;
        FemModel::AttrTable& attrs = Attrs(surface.attrs);
        attrs.SetString("CFT_type", bcType == kPressureBc ? "CFT_PRESS" : "CFT_TRACT");
        if (!amplitude.IsEmpty())
            attrs.SetString("CFT_AMPLITUDE", amplitude);
        // A pressure is passed as untimed and so gets no time attributes, whereas the force
        // conditions below are passed as timed.
        listInStep(surface.id, attrs, bcType == kTractionBc);
    }

    // The consistent forces, by ascending node id, without the negligible
    // ones and without the crack front's nodes.
    List<int> ids;
    for (const auto entry : forces)
        ids.Append(entry.key);
    // Sorting makes the order of the set's members independent of the dictionary's iteration
    // order.
    std::sort(ids.begin(), ids.end());
    double largest = 0.0;
    for (int id : ids) {
        const Trivex& force = forces.Get(id);
        // The reference is the largest single component, not the largest vector length, taken
        // before the front nodes are left out.
        largest = std::max({largest, std::fabs(force.x), std::fabs(force.y), std::fabs(force.z)});
    }
    const ZTools::Dict<int, int> frontNodes = NamedNodes(model, "all_front_nodes");
    List<int> kept;
    // Forces shorter than 1e-8 of that reference are dropped: with a largest component of 500 the
    // limit is 5e-6. Written as a negated comparison, the test keeps the nodes when all forces are
    // zero, since 0 < 0 is false.
    for (int id : ids)
        if (!(forces.Get(id).Length() < largest * 1e-8) && !frontNodes.Contains(id))
            kept.Append(id);
    const int nodeSetId = model.NodeSet("CFT_nodes").id;
    for (int id : kept)
        model.nodeSets.Get(nodeSetId).AddMember(id);

    static const char* const distKeys[3] = {"cft_x_timestep_dist", "cft_y_timestep_dist", "cft_z_timestep_dist"};
    for (int j = 0; j < 3; ++j) {
        ZTools::Dict<int, double> table;
        for (int id : kept)
            table.Set(id, forces.Get(id)[j]);
        FemModel::Set& nodes = model.nodeSets.Get(nodeSetId);
        nodes.distributions.Append(table);
        // Tables are appended and addressed by index, so each call adds three. Starting from a set
        // without tables, time step 0 uses 0, 1, 2 and time step 1 uses 3, 4, 5; the x list of a
        // three-step series then reads 0, 3, -1.
        const int tableIndex = nodes.distributions.Count() - 1;
        if (timeSeries)
            SetTimeStepDist(Attrs(nodes.attrs), distKeys[j], numTimeSteps, timeStep, tableIndex);

        // One bit per direction: 1 for x, 2 for y and 4 for z, so each condition loads a single
        // component.
        const std::uint32_t component = 1u << j;
        FemModel::BoundCond& force =
            model.MakeBcName(kForceBc, FemModel::BoundCond::NodeSetTarget, nodeSetId, component, String());
        force.components = component;
        force.fromSetValues = 1;
        // The condition points to its table in the node set, so the tables must keep their
        // positions for as long as it exists.
        force.setValueList = tableIndex;
        FemModel::AttrTable& attrs = Attrs(force.attrs);
        attrs.SetString("CFT_type", "CFT_FORCE");
        if (!amplitude.IsEmpty())
            attrs.SetString("AMPLITUDE", amplitude);
        attrs.SetString("OP", "NEW");
        listInStep(force.id, attrs, true);
        attrs.SetInt("nas_sid", nasSid);
    }
}

// Removes the crack-face conditions of one load step and leaves the rest in their order. The model
// must exist and the index must be valid.
void Z3DCore::ClearCftLoads(int loadStep)
{
    FemModel& model = *femModel;
    FemModel::LoadStep& step = model.loadSteps[loadStep];
    List<int> keptIds;
    List<double> keptFactors;
    List<int> deleted;
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        const FemModel::BoundCond* condition = model.boundConds.Find(step.bcIds[i]);
        // The attribute written by AddCftLoads is the mark of a crack-face load. An id with no
        // condition behind it counts as foreign and is kept.
        if (condition && condition->attrs && condition->attrs->Has("CFT_type")) {
            deleted.Append(step.bcIds[i]);
        } else {
            keptIds.Append(step.bcIds[i]);
            // The user's own loads keep their factors: they change from run
            // to run and this clear runs before every analysis.
            keptFactors.Append(i < step.factors.Count() ? step.factors[i] : 1.0);
        }
    }
    // The step's lists are emptied and refilled before any condition is deleted, so the step no
    // longer names the ones about to go.
    step.ClearBoundConds();
    for (int i = 0; i < keptIds.Count(); ++i) {
        step.bcIds.Append(keptIds[i]);
        step.factors.Append(keptFactors[i]);
    }
    // The presence test covers an id that the step listed twice: the second round finds it already
    // gone.
    for (int id : deleted)
        if (model.boundConds.Contains(id))
            model.DeleteBoundCond(id);
}

// Looks for the name as given and then for its last path part in the working directory. The
// argument changes only in the second case; on failure it still holds the caller's text, which the
// warnings print.
bool Z3DCore::FindFile(String& name) const
{
    if (name.IsEmpty())
        return false;
    if (std::ifstream(name.CStr()).is_open())
        return true;
    const String candidate = workingDirectory.IsEmpty() ? name.PathFileName()
                                                        : workingDirectory + "/" + name.PathFileName();
    if (!workingDirectory.IsEmpty() && std::ifstream(candidate.CStr()).is_open()) {
        // With working directory /run, a missing /data/part.cdb is replaced by /run/part.cdb when
        // that file can be opened.
        name = candidate;
        return true;
    }
    return false;
}

// Marks contact on the model and, when SIF parameters exist, in them as well. The model must be
// open.
void Z3DCore::EnableCrackFaceContact()
{
    femModel->attrs.SetString("crack_face_contact", "contact");
    if (sifCompParams) {
        sifCompParams->crackFaceContact = true;
        sifCompParams->contactDataPresent = true;
    }
}

// Readies a load step for crack-face loads and returns its load set id through the last argument,
// which is filled even when no temperature is asked for.
void Z3DCore::PrepareCftLoadStep(int loadStep, const String& label, const ZTools::CftTemperature& temperature,
                                 int& loadSetId)
{
    FemModel::LoadStep& step = femModel->loadSteps[loadStep];
    FemModel::AttrTable& attrs = Attrs(step.attrs);
    attrs.SetString("CFT_new_load_step", label);
    attrs.SetString("delete_sfe", "all,all,all");
    attrs.SetString("delete_force", "all,all,all");
    // An id already assigned is kept, so preparing the same step again does not use up another
    // number.
    if (step.loadSetId < 0) {
        step.loadSetId = NextLoadSetId();
        step.hasCaseData = true;
    }
    loadSetId = step.loadSetId;
    if (temperature.source == 0)
        return;
    // Older temperature attributes go first: a mesh-file source with an empty name writes none,
    // and the step must not keep the source of an earlier call.
    attrs.Remove("CFT_temp_source");
    attrs.Remove("CFT_allow_therm_expan");
    if (step.tempSetId <= 0)
        step.tempSetId = NextLoadSetId();
    switch (temperature.source) {
    case 1:
        attrs.SetString("CFT_temp_source", "CONSTANT");
        attrs.SetFloat("CFT_constant_temp", temperature.constantTemperature);
        break;
    case 2:
        attrs.SetString("CFT_temp_source", "PRIOR_LS");
        break;
    case 3:
        attrs.SetString("CFT_temp_source", "DTP_LS");
        break;
    case 4:
        if (!temperature.fileName.IsEmpty()) {
            attrs.SetString("CFT_temp_source", "MESH_FILE");
            attrs.SetString("CFT_file_temp", temperature.fileName);
            // Steps are written from 1 upward; the unset value -1 leaves the attribute out.
            if (temperature.loadStep > 0)
                attrs.SetInt("CFT_file_loadstep", temperature.loadStep);
        }
        break;
    default:
        break;
    }
    attrs.SetInt("CFT_allow_therm_expan", temperature.allowThermalExpansion ? 1 : 0);
}

namespace {

ZTools::CftTemperature TemperatureOf(const ZTools::CrackTraction& traction)
{
    ZTools::CftTemperature temperature;
    temperature.source = traction.temperatureSource;
    temperature.constantTemperature = traction.constantTemperature;
    temperature.loadStep = traction.temperatureStep;
    temperature.fileName = traction.temperatureFile;
    temperature.allowThermalExpansion = traction.thermalExpansion;
    return temperature;
}

} // namespace

/// The load step of a traction: made for it, or added to.
static int PrepareTractionStep(Z3DCore& core, const ZTools::CrackTraction& traction, int loadStep,
                               const char* label)
{
    int setId = 0;
    // A new case gets its labels, set ids and temperature. An existing step is only marked as
    // added to, so the traction's temperature settings are not applied to it.
    if (traction.newCase) {
        core.PrepareCftLoadStep(loadStep, label, TemperatureOf(traction), setId);
    } else {
        Attrs(core.femModel->loadSteps[loadStep].attrs).SetString("CFT_added_to_load_step", label);
        setId = core.LoadSetId(loadStep);
    }
    return setId;
}

// Puts one pressure on all faces of the crack, whichever side they belong to; the opposite face
// normals turn it into opposite forces.
void Z3DCore::ApplyConstantTraction(const ZTools::ConstantCrackTraction& traction, bool compositeTets)
{
    // A single evaluation at the default point serves all faces. The sign changes because
    // AddCftLoads multiplies the pressure by the face normal: a traction value of 5 is passed on
    // as -5.
    const double pressure = -traction.Evaluate(Trivex());
    List<ResidElemTract> records;
    for (const auto entry : femModel->crackFaces) {
        ResidElemTract record = FaceRecord(*femModel, entry.value);
        for (int i = 0; i < record.nodeIds.Count(); ++i)
            record.values.Append(pressure);
        records.Append(record);
    }
    const int setId = PrepareTractionStep(*this, traction, traction.loadCase, "constant");
    AddCftLoads(traction.loadCase, kPressureBc, records, traction.amplitude, setId, true, 1, 0, 0.0, compositeTets);
}

// Builds the treated surface from the uncracked model's faces, so that the traction can later be
// evaluated on the cracked one.
void Z3DCore::PrepareSurfTreatTraction(ZTools::SurfTreatCrackTraction& traction, const FemModel& uncracked)
{
    if (!origMeshTools || traction.faces.Count() == 0)
        return;
    List<List<int>> faceNodes;
    ZTools::Dict<int, Trivex> positions;
    for (int code : traction.faces) {
        const int elemId = code / 10;
        if (!uncracked.elems.Contains(elemId)) {
            ZTools::Logger::Instance().Warning(
                ZTools::TextCatalog::Instance().TranslateC("Element %d with EId+Fid (%d) not found"), elemId, code);
            // One missing element abandons the whole surface, as AddFaces is reached only after
            // the loop has resolved all codes.
            return;
        }
        const List<int> nodes = Z3DCore::CrackFaceNodeIds(uncracked, elemId, code % 10);
        faceNodes.Append(nodes);
        for (int id : nodes)
            positions.Set(id, NodePosition(uncracked, id));
    }
    traction.surface.AddFaces(faceNodes, positions);
}

// Samples a scalar distribution at the crack nodes, gathers it per face and applies it as
// pressure. Radial distributions and surface treatments share this path; the latter add a surface
// check and an element integration.
void Z3DCore::ApplyPressureDistribution(ZTools::CrackTraction& traction, bool compositeTets)
{
    FemModel& model = *femModel;
    // The cast relies on the kind tag alone, so the tag must match the object's real class.
    auto* treatment = traction.kind == ZTools::CrackTraction::SURFACE_TREAT
                          ? static_cast<ZTools::SurfTreatCrackTraction*>(&traction)
                          : nullptr;
    if (treatment) {
        ZTools::Dict<int, Trivex> positions;
        model.MainSideNodePositions(positions);
        ZTools::Dict<int, Trivex> mate;
        model.MateSideNodePositions(mate);
        // Both crack sides go into one table; where an id occurs in both, the mate side's position
        // replaces the main side's.
        for (const auto entry : mate)
            positions.Set(entry.key, entry.value);
        treatment->CheckSurface(positions);
    }
    ZTools::Dict<int, double> sampled;
    const char* const sets[3] = {"all_front_nodes", "all_main_side_nodes", "all_mate_side_nodes"};
    // Front nodes are sampled first and the side sets may overwrite them. A surface treatment
    // starts at index 1 and so skips the front set.
    for (int s = treatment ? 1 : 0; s < 3; ++s)
        for (const auto entry : NamedNodes(model, sets[s]))
            sampled.Set(entry.key, traction.Evaluate(NodePosition(model, entry.key)));

    List<ResidElemTract> records;
    for (const auto entry : model.crackFaces) {
        const ResidElemTract full = FaceRecord(model, entry.value);
        ResidElemTract record;
        record.firstId = full.firstId;
        record.secondId = full.secondId;
        record.nodeIds = full.nodeIds;
        record.flag = full.flag;
        // The corner nodes carry the distribution: the first half of a
        // quadratic face's node list.
        for (int i = 0; i < full.nodeIds.Count() / 2; ++i) {
            record.points.Append(full.points[i]);
            // A 6-node face takes 3 values and an 8-node face 4. A node that was not sampled
            // contributes zero, which still counts in the mean that AddCftLoads forms.
            const double* value = sampled.Find(full.nodeIds[i]);
            record.values.Append(value ? *value : 0.0);
        }
        records.Append(record);
    }
    // The integration works on the values before the sign change, so it has to stay ahead of the
    // loop below.
    if (treatment)
        treatment->IntegrateElements(records);
    for (ResidElemTract& record : records)
        for (double& value : record.values)
            value = -value;
    const int setId = PrepareTractionStep(*this, traction, traction.loadCase, "surface");
    AddCftLoads(traction.loadCase, kPressureBc, records, traction.amplitude, setId, true, 1, 0, 0.0, compositeTets);
}

// Applies a traction of fixed direction whose size is a polynomial of the distance along a second
// direction, with opposite signs on the two crack sides.
void Z3DCore::ApplyPolynomialTraction(const ZTools::Polynomial1DCrackTraction& traction, bool compositeTets)
{
    FemModel& model = *femModel;
    const Trivex force = traction.forceDirection.Normalized();
    const Trivex variation = traction.variationDirection.Normalized();
    auto valueAt = [&](const Trivex& x) {
        // The variation direction has unit length, so s is a true distance from the origin in
        // model units and may be negative.
        const double s = (x - traction.origin).Dot(variation);
        double value = 0.0;
        double power = 1.0;
        for (double coefficient : traction.coefficients) {
            // Coefficients run from the constant term upward: 2, 3, 1 at s = 2 give 2 + 6 + 4 =
            // 12.
            value += coefficient * power;
            power *= s;
        }
        return value;
    };
    ZTools::Dict<int, Trivex> sides;
    for (const auto entry : NamedNodes(model, "all_main_side_nodes"))
        sides.Set(entry.key, force * valueAt(NodePosition(model, entry.key)));
    // The dump comes before the mate side is added, so the file lists main-side nodes and their
    // unreversed tractions.
    if (ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "debug_poly_tract", false)) {
        std::ofstream debug("debug_poly_tract.txt");
        for (const auto entry : sides) {
            const Trivex x = NodePosition(model, entry.key);
            debug << entry.key << ' ' << x.x << ' ' << x.y << ' ' << x.z << ' ' << entry.value.x << ' '
                  << entry.value.y << ' ' << entry.value.z << '\n';
        }
    }
    for (const auto entry : NamedNodes(model, "all_mate_side_nodes"))
        sides.Set(entry.key, force * -valueAt(NodePosition(model, entry.key)));
    // Front values are kept apart from the sides: a front node has no sign of its own and takes it
    // from the face that reads it.
    ZTools::Dict<int, Trivex> front;
    for (const auto entry : NamedNodes(model, "all_front_nodes"))
        front.Set(entry.key, force * valueAt(NodePosition(model, entry.key)));

    List<ResidElemTract> records;
    for (const auto entry : model.crackFaces) {
        ResidElemTract record = FaceRecord(model, entry.value);
        for (int id : record.nodeIds) {
            // A side value wins over a front value. For a front node, a main front face takes the
            // traction as it is and other kinds take it reversed, so the two sides pull against
            // each other. A node in neither table gets a default vector.
            if (const Trivex* value = sides.Find(id))
                record.extraPoints.Append(*value);
            else if (const Trivex* atFront = front.Find(id))
                record.extraPoints.Append(entry.value.kind == FemModel::CrackFace::MainFrontFace ? *atFront
                                                                                                 : *atFront * -1.0);
            else
                record.extraPoints.Append(Trivex());
        }
        records.Append(record);
    }
    const int setId = PrepareTractionStep(*this, traction, traction.loadCase, "surface");
    AddCftLoads(traction.loadCase, kTractionBc, records, traction.amplitude, setId, true, 1, 0, 0.0, compositeTets);
}

// Applies tractions derived from an outside model's stresses, for one substep, for a modal pair of
// load steps or for a whole time history. Results may be null.
void Z3DCore::ApplyExternalTraction(const ZTools::ExternalCrackTraction& traction, const FemModel& outsideModel,
                                    ZTools::FemResults* outsideResults, bool compositeTets)
{
    FemModel& model = *femModel;
    const int loadCase = traction.loadCase;
    // A second step is used only when the caller has filled in both second fields and the load
    // step already exists; ApplyCrackTractions does this before the call.
    const bool second = traction.modal && traction.secondSubstep >= 0 && traction.secondLoadStep > 0
                        && traction.secondLoadStep < model.loadSteps.Count();
    int setId = 0;
    if (traction.newCase) {
        PrepareCftLoadStep(loadCase, "external_dist", TemperatureOf(traction), setId);
        if (second) {
            int unused = 0;
            PrepareCftLoadStep(traction.secondLoadStep, "external_dist", TemperatureOf(traction), unused);
        }
    } else {
        Attrs(model.loadSteps[loadCase].attrs).SetString("CFT_added_to_load_step", "external_dist");
        setId = LoadSetId(loadCase);
        if (second)
            Attrs(model.loadSteps[traction.secondLoadStep].attrs).SetString("CFT_added_to_load_step", "external_dist");
    }
    {
        // The sources are recorded before any traction is computed, so these attributes remain
        // even if no face receives a load.
        FemModel::AttrTable& attrs = Attrs(model.loadSteps[loadCase].attrs);
        attrs.SetString("CFT_ext_mesh", traction.meshFile);
        attrs.SetString("CFT_ext_results", traction.stressFile);
        attrs.SetInt("CFT_dtp_loadstep", traction.loadStep);
        attrs.SetInt("CFT_dtp_substep", traction.substep);
        if (second) {
            attrs.SetInt("CFT_dtp_second_substep", traction.secondSubstep);
            attrs.SetInt("CFT_dtp_second_loadstep", traction.secondLoadStep);
        }
        if (traction.modal)
            attrs.SetString("modal_step", "yes");
        if (second)
            attrs.SetInt("modal_second_step", traction.secondLoadStep);
    }
    if (second) {
        FemModel::AttrTable& attrs = Attrs(model.loadSteps[traction.secondLoadStep].attrs);
        // Must follow the preparation above, which may just have written this source for the
        // second step.
        attrs.Remove("CFT_temp_source");
        attrs.SetString("modal_step", "yes");
        attrs.SetInt("modal_first_step", loadCase);
    }

    // A substep of -2 or below asks for the full history of the outside load step.
    if (traction.substep <= -2) {
        const int* last = outsideResults ? outsideResults->lastSubStep.Find(traction.loadStep) : nullptr;
        List<double> times;
        if (last) {
            const int n = *last;
            // Both ends are included: a last substep of 4 gives 5 time steps, numbered 0 to 4.
            // Time step 0 comes first because it resets the index lists in SetTimeStepDist.
            for (int i = 0; i <= n; ++i) {
                const List<ResidElemTract> records = TractionsFromStress(traction, outsideModel, outsideResults, i);
                const double* time = outsideResults->stepTimes.Find(ZTools::ResultsId{traction.loadStep, i});
                // A substep without a stored time is entered as 0.0, which keeps the list aligned
                // with the time step numbers.
                times.Append(time ? *time : 0.0);
                AddCftLoads(loadCase, kTractionBc, records, traction.amplitude, setId, true, n + 1, i,
                            times[-1], compositeTets);
            }
        }
        model.attrs.SetFloatList("cft_timestep_times", times);
        return;
    }
    const List<ResidElemTract> records =
        TractionsFromStress(traction, outsideModel, outsideResults, traction.substep);
    if (records.Count() == 0)
        return;
    AddCftLoads(loadCase, kTractionBc, records, traction.amplitude, setId, true, 1, 0, 0.0, compositeTets);
    // The same records serve both steps; passing false selects their second traction set.
    if (second)
        AddCftLoads(traction.secondLoadStep, kTractionBc, records, traction.amplitude, setId, false, 1, 0, 0.0,
                    compositeTets);
}

// Rebuilds the crack-face loads from the core's traction list. Nothing changes when there is no
// model or no traction. It also updates the SIF flags, the outside caches and some fields of the
// tractions themselves.
void Z3DCore::ApplyCrackTractions(bool compositeTets)
{
    if (!femModel || !crackTractions || crackTractions->tractions.Count() == 0)
        return;
    FemModel& model = *femModel;
    if (sifCompParams) {
        sifCompParams->pressureTerms = true;
        sifCompParams->pressureDataPresent = true;
        sifCompParams->correctMidside = true;
    }
    // Old crack-face loads go before new ones are added, so a repeated run does not pile them up
    // in the steps visited here.
    for (int i = 1; i < model.loadSteps.Count(); ++i)
        ClearCftLoads(i);
    List<std::unique_ptr<ZTools::CrackTraction>>& tractions = crackTractions->tractions;
    // Steps are added until each traction's index is valid: with steps 0 to 2 and a load case of
    // 4, two more are made. The Apply routines index the steps without a check.
    for (const auto& traction : tractions)
        while (traction->loadCase >= model.loadSteps.Count())
            model.AddLoadStep();

    // Second modal steps are numbered from just after the last traction's load case, so a last
    // case of 4 makes the first of them 5.
    int extraStep = tractions[-1]->loadCase + 1;
    // Emptying the caches makes each application read the files anew, so changes on disk are
    // picked up.
    extModels.Clear();
    extResults.Clear();
    String label;
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    for (const auto& owned : tractions) {
        ZTools::CrackTraction& traction = *owned;
        if (traction.loadCase < 0)
            continue;   // no load step to write into
        // Turns false for an unknown kind or a missing outside file; such a traction then leaves
        // neither a case attribute nor a label.
        bool handled = true;
        switch (traction.kind) {
        case ZTools::CrackTraction::CONSTANT:
            ApplyConstantTraction(static_cast<ZTools::ConstantCrackTraction&>(traction), compositeTets);
            label = "constant";
            break;
        case ZTools::CrackTraction::RAD_1D_DIST:
        case ZTools::CrackTraction::RAD_2D_DIST:
            ApplyPressureDistribution(traction, compositeTets);
            label = "traction";
            break;
        case ZTools::CrackTraction::POLY_1D_DIST:
            ApplyPolynomialTraction(static_cast<ZTools::Polynomial1DCrackTraction&>(traction), compositeTets);
            label = "traction";
            break;
        case ZTools::CrackTraction::SURFACE_TREAT: {
            // The surface is built once and stays with the traction, so later applications reuse
            // it.
            auto& treatment = static_cast<ZTools::SurfTreatCrackTraction&>(traction);
            if (treatment.surface.faces.Count() == 0 && origModel)
                PrepareSurfTreatTraction(treatment, *origModel);
            ApplyPressureDistribution(traction, compositeTets);
            label = "traction";
            break;
        }
        case ZTools::CrackTraction::EXTERNAL_DIST: {
            auto& external = static_cast<ZTools::ExternalCrackTraction&>(traction);
            // The outside model and results, read once per application.
            auto cacheOutside = [&](const String& key, bool mesh) {
                // The search may change the name to a working-directory path, while the cache
                // keeps the traction's own spelling as key, which the later lookups use. True
                // means the file was found; the reader may still have produced nothing.
                String name = key;
                if (!FindFile(name)) {
                    log.Warning(catalog.TranslateC("Error applying mesh based CFT; missing file: %s"), name.CStr());
                    return false;
                }
                std::unique_ptr<FemModel> outside;
                std::unique_ptr<ZTools::FemResults> results;
                ReadOutside(external.solverCode, mesh ? name : String(), mesh ? String() : name, outside, results);
                if (mesh && outside)
                    extModels.Set(key, std::move(outside));
                if (!mesh && results)
                    extResults.Set(key, std::move(results));
                return true;
            };
            // The results file is looked for only after the mesh is available, so a missing mesh
            // gives one warning rather than two.
            if ((!extModels.Contains(external.meshFile) && !cacheOutside(external.meshFile, true))
                || (!extResults.Contains(external.stressFile) && !cacheOutside(external.stressFile, false))) {
                handled = false;
                break;
            }
            if (external.temperatureSource == 3)
                external.temperatureStep = external.loadCase;
            std::unique_ptr<ZTools::FemResults>* results = extResults.Find(external.stressFile);
            ZTools::FemResults* outsideResults = results ? results->get() : nullptr;
            if (external.modal && outsideResults) {
                const int* last = outsideResults->lastSubStep.Find(external.loadStep);
                const int* first = outsideResults->firstSubStep.Find(external.loadStep);
                // A pair needs at least two substeps in the outside load step. With a single one
                // the second fields are left as they were.
                if (last && first && *last > *first) {
                    // Steps 0 to 4 with extraStep 5 call for one more step, because
                    // ApplyExternalTraction accepts the second step only if its index exists.
                    if (model.loadSteps.Count() - 1 < extraStep)
                        model.AddLoadStep();
                    external.secondSubstep = 2;
                    external.secondLoadStep = extraStep;
                    ++extraStep;
                }
            }
            std::unique_ptr<FemModel>* outside = extModels.Find(external.meshFile);
            if (outside && *outside) {
                ApplyExternalTraction(external, **outside, outsideResults, compositeTets);
            } else {
                // No reader for the solver: no model, hence no faces.
                static const FemModel empty;
                ApplyExternalTraction(external, empty, outsideResults, compositeTets);
            }
            label = "traction";
            break;
        }
        default:
            handled = false;
            break;
        }
        if (!handled)
            continue;
        model.attrs.SetString(String::Format("crack_face_tract_case_%d", traction.loadCase), "");

        // A temperature mesh is read after the traction's loads are in place, so a failure here
        // gives a warning and leaves those loads applied. The cache test spares a second read when
        // tractions share a file.
        if (traction.temperatureSource == 4 && !traction.temperatureFile.IsEmpty()
            && !extModels.Contains(traction.temperatureFile)) {
            String name = traction.temperatureFile;
            if (!FindFile(name)) {
                log.Warning(catalog.TranslateC("Error applying mesh based CFT temperatures; missing file: %s"),
                            name.CStr());
                continue;
            }
            // The file extension picks the reader, independently of the solver code an external
            // traction carries for its stress files.
            const int solver = SolverOfExtension(name);
            if (solver == 0) {
                log.Warning(catalog.TranslateC("Unrecognized file type (%s)"), name.CStr());
                continue;
            }
            std::unique_ptr<FemModel> outside;
            std::unique_ptr<ZTools::FemResults> unused;
            ReadOutside(solver, name, String(), outside, unused);
            if (outside)
                extModels.Set(traction.temperatureFile, std::move(outside));
        }
    }
    // The label is that of the last traction handled; if none was, the attribute is not touched.
    if (!label.IsEmpty())
        model.attrs.SetString("crack_face_traction", label);
}

} // namespace ZCore
