/*
 * Checks how Z3DCore turns crack-face tractions and temperatures into boundary conditions on a
 * finite element model. The models are built from one element, so forces can be worked out by hand
 * and compared node by node. The first tests pass face records straight to AddCftLoads, and later
 * ones go through the calls that build loads from a traction list, outside stresses or cached
 * temperature models. One call of AddCftLoads appends four conditions to a load step, first the
 * surface condition and then the x, y and z forces. The tests find conditions by that position, so
 * its order matters throughout.
 */
#include "core/Z3DCore.h"

#include "base/tests/WarningCapture.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/SurfElemClass.h"
#include "records/CrackTraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Copies the library's list into a std::vector, so that EXPECT_EQ can compare it with a braced
// list of expected values.
template <class T>
std::vector<T> CftVector(const ZTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::ResidElemTract;
using ZTools::Trivex;

// Takes solid element types only: ElemClassOf reports through two pointers, and the solid one is
// dereferenced without a test.
const ZTools::ElemClass& ClassOf(FemModel::ElemType type)
{
    const ZTools::ElemClass* solid = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(type, solid, surface);
    return *solid;
}

/// One element of the type (ids 1..n) whose corners are given and whose
/// mid-side nodes sit halfway along their edges.
std::unique_ptr<FemModel> OneElement(FemModel::ElemType type, const List<Trivex>& corners)
{
    const ZTools::ElemClass& elemClass = ClassOf(type);
    auto model = std::make_unique<FemModel>();
    List<int> ids;
    // Local node numbers start at 0 and ids at 1, so local node i has id i + 1; the tests use the
    // same shift when they turn FaceNodes entries into ids. The corners given must be as many as
    // the type has, since a node past them is taken as a mid-side node.
    for (int i = 0; i < elemClass.NodeCount(); ++i) {
        Trivex position;
        if (i < corners.Count()) {
            position = corners[i];
        } else {
            int first = 0;
            int second = 0;
            // The two ends are local corner numbers, which are already in the corner list and so
            // can be averaged.
            elemClass.MidsideEnds(i, first, second);
            position = (corners[first] + corners[second]) * 0.5;
        }
        model->AddNode(i + 1, position, 0);
        ids.Append(i + 1);
    }
    model->AddElem(1, 1, type, ids);
    return model;
}

/// A brick of 2 × 2 × 2 at the origin, corner i at 2 × its bits (x 4, y 2, z 1).
List<Trivex> BrickCorners()
{
    List<Trivex> corners;
    // Corner 5 has bits 4 and 1 set and lands at (2, 0, 2). Corners 0 to 3 lack bit 4 and so share
    // the plane x = 0.
    for (int i = 0; i < 8; ++i)
        corners.Append(Trivex((i & 4) ? 2 : 0, (i & 2) ? 2 : 0, (i & 1) ? 2 : 0));
    return corners;
}

/// A record for a local face with a uniform pressure on every node.
ResidElemTract PressureFace(const FemModel& model, int localFace, double pressure)
{
    // Reads element 1, the only one OneElement makes. The ids, points and values are filled in
    // step, one entry per face node in the face's own order; extraPoints stays empty, and a test
    // that wants traction vectors adds them itself.
    const FemModel::Elem& elem = model.elems.Get(1);
    const ZTools::ElemClass& elemClass = ClassOf(elem.type);
    ResidElemTract record;
    record.firstId = 1;
    record.secondId = localFace;
    for (int i = 0; i < elemClass.FaceNodeCount(localFace); ++i) {
        // FaceNodes gives positions within the element, which the element's node list turns into
        // model ids.
        const int id = elem.nodes[elemClass.FaceNodes(localFace)[i]];
        record.nodeIds.Append(id);
        record.points.Append(model.nodes.Get(id).position);
        record.values.Append(pressure);
    }
    return record;
}

/// The force of a node (x, y, z from the three FORCE conditions of a load
/// step, from its first force condition on).
Trivex NodeForce(const FemModel& model, int loadStep, int firstForce, int nodeId)
{
    Trivex force;
    const FemModel::LoadStep& step = model.loadSteps[loadStep];
    for (int j = 0; j < 3; ++j) {
        // Each of the three conditions carries one component and points through setValueList at
        // its own table in the node set.
        const FemModel::BoundCond& condition = model.boundConds.Get(step.bcIds[firstForce + j]);
        const FemModel::Set& nodes = condition.NodeSet();
        const double* value = nodes.distributions[condition.setValueList].Find(nodeId);
        // A node missing from the table counts as zero force, which lets the six-node face test
        // ask for corner nodes that carry no load.
        force[j] = value ? *value : 0.0;
    }
    return force;
}

const FemModel::Set& NodeSetNamed(const FemModel& model, const char* name)
{
    return model.nodeSets.Get(model.nodeSetIds.Get(name));
}

TEST(AddCftLoads, QuadraticBrickFaceGetsConsistentForcesAlongItsNormal)
{
    Z3DCore core;
    core.femModel = OneElement(FemModel::ElemBrick20, BrickCorners());
    FemModel& model = *core.femModel;
    model.AddLoadStep();
    const double p = 3.0;
    const double area = 4.0;
    // Load step 1 gets a type 28 condition for the only time step, number 0 of 1, with amplitude
    // "amp" and set number 7, which the force attributes must repeat.
    core.AddCftLoads(1, 28, List<ResidElemTract>{PressureFace(model, 0, p)}, "amp", 7, true, 1, 0, 0.0, false);

    const FemModel::LoadStep& step = model.loadSteps[1];
    ASSERT_EQ(step.bcIds.Count(), 4);
    const FemModel::BoundCond& pressure = model.boundConds.Get(step.bcIds[0]);
    EXPECT_EQ(pressure.type, 28);
    EXPECT_EQ(pressure.attrs->GetString("CFT_type"), "CFT_PRESS");
    EXPECT_EQ(pressure.attrs->GetString("CFT_AMPLITUDE"), "amp");
    // Key 10 holds the values for face 0 of element 1, one for each of its eight nodes.
    const List<double>& values = pressure.memberValues.Get(10);
    ASSERT_EQ(values.Count(), 8);
    for (double value : values)
        EXPECT_EQ(value, p);

    const ZTools::ElemClass& brick = ClassOf(FemModel::ElemBrick20);
    Trivex sum;
    // Forces begin at index 1 of the step because the pressure condition takes index 0.
    for (int i = 0; i < 8; ++i)
        sum += NodeForce(model, 1, 1, brick.FaceNodes(0)[i] + 1);
    EXPECT_NEAR(sum.Length(), p * area, 1e-12);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Trivex force = NodeForce(model, 1, 1, brick.FaceNodes(0)[i] + 1);
        // A uniform pressure on an eight-node face puts -1/12 of the total on each corner and 1/3
        // on each mid-side node. Here the total is 3 × 4 = 12, so corners get 1 against the load
        // and mid-sides 4 along it: 4 × 4 - 4 × 1 = 12. Scaling the summed vector checks direction
        // as well as size.
        const Trivex expected = i < 4 ? sum * (-1.0 / 12.0) : sum * (1.0 / 3.0);
        EXPECT_NEAR((force - expected).Length(), 0.0, 1e-12);
    }
    for (int j = 0; j < 3; ++j) {
        const FemModel::BoundCond& force = model.boundConds.Get(step.bcIds[1 + j]);
        EXPECT_EQ(force.type, 4);
        // One bit for each axis: 1 for x, 2 for y and 4 for z.
        EXPECT_EQ(force.components, 1u << j);
        EXPECT_EQ(force.attrs->GetString("CFT_type"), "CFT_FORCE");
        EXPECT_EQ(force.attrs->GetString("AMPLITUDE"), "amp");
        EXPECT_EQ(force.attrs->GetString("OP"), "NEW");
        EXPECT_EQ(force.attrs->GetInt("nas_sid"), 7);
        // With a single time step the conditions carry no time step number.
        EXPECT_FALSE(force.attrs->Has("cft_timestep"));
    }
    EXPECT_EQ(NodeSetNamed(model, "CFT_nodes").Size(), 8);
    EXPECT_EQ(model.surfSets.Get(model.surfSetIds.Get("cft_surf")).Size(), 1);
}

TEST(AddCftLoads, SixNodeFaceAsFourTrianglesOrWhole)
{
    List<Trivex> corners{Trivex(0, 0, 0), Trivex(3, 0, 0), Trivex(0, 2, 0), Trivex(0, 0, 5)};
    const ZTools::ElemClass& tet = ClassOf(FemModel::ElemTet10);
    for (const bool compositeTets : {true, false}) {
        SCOPED_TRACE(compositeTets);
        Z3DCore core;
        core.femModel = OneElement(FemModel::ElemTet10, corners);
        FemModel& model = *core.femModel;
        model.AddLoadStep();
        const ResidElemTract face = PressureFace(model, 0, 1.0);
        const Trivex a = face.points[0], b = face.points[1], c = face.points[2];
        // The first three face points are the corners, so half the cross product of two edges is
        // the area. The pressure is 1, so the area is also the total force.
        const double area = (b - a).Cross(c - a).Length() / 2;
        core.AddCftLoads(1, 28, List<ResidElemTract>{face}, "", 1, true, 1, 0, 0.0, compositeTets);

        const FemModel::Set& kept = NodeSetNamed(model, "CFT_nodes");
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const int node = tet.FaceNodes(0)[i] + 1;
            // As four flat triangles of area / 4, each triangle gives area / 12 to each of its
            // nodes. A corner belongs to one triangle and a mid-side node to three, hence area /
            // 12 and area / 4. Taken whole, the quadratic face puts nothing on its corners and
            // area / 3 on each mid-side node. Either way the six shares add up to the area.
            const double expected = i < 3 ? (compositeTets ? area / 12 : 0.0) : (compositeTets ? area / 4 : area / 3);
            EXPECT_NEAR(NodeForce(model, 1, 1, node).Length(), expected, 1e-12);
            // Nodes whose force is zero are left out of the set, so the whole face keeps only its
            // three mid-side nodes.
            EXPECT_EQ(kept.Contains(node), expected != 0.0);
        }
    }
}

TEST(AddCftLoads, CallsAddSetsAndConditionsAndTimeStepsFillTheTableLists)
{
    Z3DCore core;
    core.femModel = OneElement(FemModel::ElemBrick8, BrickCorners());
    FemModel& model = *core.femModel;
    model.AddLoadStep();
    ResidElemTract face = PressureFace(model, 0, 0.0);
    // One traction vector for each of the four face nodes; the pressures are zero, so the load
    // comes from these vectors.
    for (int i = 0; i < 4; ++i)
        face.extraPoints.Append(Trivex(1, 2, 3));
    const List<ResidElemTract> faces{face};

    core.AddCftLoads(1, 29, faces, "", 1, true, 3, 0, 0.5, false);
    const FemModel::Set& nodes = NodeSetNamed(model, "CFT_nodes");
    // The list has a slot for each of the three time steps, and -1 marks a step not yet filled. It
    // is read here because the next calls fill the other slots.
    const List<int> afterFirst = nodes.attrs->GetIntList("cft_x_timestep_dist");
    EXPECT_EQ(CftVector(afterFirst), (std::vector<int>{0, -1, -1}));
    core.AddCftLoads(1, 29, faces, "", 1, true, 3, 1, 1.5, false);
    core.AddCftLoads(1, 29, faces, "", 1, true, 3, 2, 2.5, false);

    const FemModel::Set& all = NodeSetNamed(model, "CFT_nodes");
    // Each call adds three tables to the set, x then y then z, so time step i has x at 3i, y at 3i
    // + 1 and z at 3i + 2. Step 2 gives 6, 7 and 8.
    EXPECT_EQ(CftVector(all.attrs->GetIntList("cft_x_timestep_dist")), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(CftVector(all.attrs->GetIntList("cft_y_timestep_dist")), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(CftVector(all.attrs->GetIntList("cft_z_timestep_dist")), (std::vector<int>{2, 5, 8}));
    const FemModel::LoadStep& step = model.loadSteps[1];
    // Three calls with four conditions each.
    ASSERT_EQ(step.bcIds.Count(), 12);
    int surfaces = 0;
    int forces = 0;
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        EXPECT_EQ(step.factors[i], 1.0);
        const FemModel::BoundCond& condition = model.boundConds.Get(step.bcIds[i]);
        surfaces += condition.type == 29;
        forces += condition.type == 4;
        EXPECT_EQ(condition.attrs->GetInt("cft_num_timesteps"), 3);
    }
    EXPECT_EQ(surfaces, 3);
    EXPECT_EQ(forces, 9);
    int cftSurfSets = 0;
    // Each call makes its own surface set under the same name, so the sets are counted by walking
    // them all instead of by a lookup of the name.
    for (const auto entry : model.surfSets)
        cftSurfSets += entry.value.name == "cft_surf";
    EXPECT_EQ(cftSurfSets, 3);
    // Call i starts at index 4i, so index 8 is the surface condition of the third call, at time
    // 2.5.
    const FemModel::BoundCond& last = model.boundConds.Get(step.bcIds[8]);
    EXPECT_EQ(last.attrs->GetFloat("cft_time"), 2.5);
    EXPECT_EQ(last.memberVectors.Get(10)[0], Trivex(1, 2, 3));
}

/// A brick whose face 0 is a main-side crack face, with load steps 0 and 1
/// and one user condition (factor 2.5) in step 1.
std::unique_ptr<FemModel> CrackedBrick()
{
    auto model = OneElement(FemModel::ElemBrick8, BrickCorners());
    ZTools::Fem::CrackFace face;
    face.elemId = 1;
    face.localFace = 0;
    face.kind = ZTools::Fem::CrackFace::MainFace;
    const ZTools::ElemClass& brick = ClassOf(FemModel::ElemBrick8);
    for (int i = 0; i < 4; ++i)
        face.nodes.Append(brick.FaceNodes(0)[i] + 1);
    // The crack face is stored under key 10, the key by which the tests later read the loads of
    // element 1, face 0.
    model->crackFaces.Set(10, face);
    model->AddLoadStep();
    FemModel::BoundCond& user = model->MakeBcName(17, FemModel::BoundCond::NodeSetTarget, model->AllNodesSet().id);
    user.value = 20.0;
    model->loadSteps[1].bcIds.Append(user.id);
    // A factor other than 1.0 tells this condition from the generated ones, whose factor is 1.0.
    model->loadSteps[1].factors.Append(2.5);
    return model;
}

// The load case is the index of the load step to be loaded. The core's traction list takes
// ownership of the record.
void AddConstant(Z3DCore& core, double pressure, int loadCase)
{
    auto traction = std::make_unique<ZTools::ConstantCrackTraction>();
    traction->pressure = pressure;
    traction->loadCase = loadCase;
    core.crackTractions->tractions.Append(std::move(traction));
}

TEST(ApplyCrackTractions, ConstantTractionLoadsItsStepAgainAndAgain)
{
    Z3DCore core;
    core.femModel = CrackedBrick();
    FemModel& model = *core.femModel;
    AddConstant(core, 5.0, 1);
    core.ApplyCrackTractions(false);
    core.ApplyCrackTractions(false);   // replaces the loads, keeps the user's

    const FemModel::LoadStep& step = model.loadSteps[1];
    // The user's condition, one pressure and three forces. Had the second run added to the first,
    // there would be nine.
    ASSERT_EQ(step.bcIds.Count(), 5);
    EXPECT_EQ(step.factors[0], 2.5);
    const FemModel::BoundCond& pressure = model.boundConds.Get(step.bcIds[1]);
    EXPECT_EQ(pressure.type, 28);
    // The pressure of 5 is stored on the face with its sign reversed.
    EXPECT_EQ(CftVector(pressure.memberValues.Get(10)), (std::vector<double>{-5.0, -5.0, -5.0, -5.0}));
    EXPECT_EQ(step.attrs->GetString("CFT_new_load_step"), "constant");
    EXPECT_EQ(step.attrs->GetString("delete_sfe"), "all,all,all");
    EXPECT_EQ(model.attrs.GetString("crack_face_traction"), "constant");
    EXPECT_TRUE(model.attrs.Has("crack_face_tract_case_1"));
    // The replaced conditions must leave the model too, not just the load step's list.
    EXPECT_EQ(model.boundConds.Count(), 5);
}

TEST(ApplyCrackTractions, LoadCaseBeyondTheStepsAppendsStepsAndAnEmptyListChangesNothing)
{
    Z3DCore core;
    core.femModel = CrackedBrick();
    FemModel& model = *core.femModel;
    // The model has steps 0 and 1, so load case 3 makes steps 2 and 3, and step 2 stays empty.
    AddConstant(core, 1.0, 3);
    core.ApplyCrackTractions(false);
    ASSERT_EQ(model.loadSteps.Count(), 4);
    EXPECT_EQ(model.loadSteps[2].bcIds.Count(), 0);
    EXPECT_EQ(model.loadSteps[3].bcIds.Count(), 4);

    const int conditions = model.boundConds.Count();
    // An empty traction list does not clear earlier loads: the four conditions of step 3 stay.
    core.crackTractions->tractions.Clear();
    core.ApplyCrackTractions(false);
    EXPECT_EQ(model.boundConds.Count(), conditions);
    EXPECT_EQ(model.loadSteps[3].bcIds.Count(), 4);
}

TEST(TractionsFromStress, UniformStressGivesMinusSTimesTheNormal)
{
    Z3DCore core;
    core.femModel = CrackedBrick();
    // The outside model is a copy of the cracked one, so its nodes coincide with those of the
    // crack face.
    FemModel outside = *core.femModel;
    ZTools::FemResults results;
    results.AddType(ZTools::FemResults::Stress, 0);
    // With equal normal stresses and no shear, the traction on a plane of any direction is 4 along
    // its normal, so the expected length does not depend on how the face is turned.
    for (const auto entry : outside.nodes)
        results.AddValue(entry.key, 0, ZTools::FemResults::Stress, ZTools::ColTensor(4, 4, 4, 0, 0, 0),
                         ZTools::ResultsId{1, 1});
    ZTools::ExternalCrackTraction traction;
    traction.loadStep = 1;
    traction.substep = 1;
    traction.solverCode = 2;

    const List<ResidElemTract> records = core.TractionsFromStress(traction, outside, &results, 1);
    ASSERT_EQ(records.Count(), 1);
    ASSERT_EQ(records[0].extraPoints.Count(), 4);
    EXPECT_TRUE(records[0].flag);
    for (const Trivex& t : records[0].extraPoints) {
        EXPECT_NEAR(t.Length(), 4.0, 1e-12);
        EXPECT_NEAR(std::fabs(t.x), 4.0, 1e-12);   // face 0 lies in the plane x = 0
    }

    ZTools::WarningCapture warnings;
    // An unknown solver code yields no records and one warning, not an exception.
    traction.solverCode = 0;
    EXPECT_EQ(core.TractionsFromStress(traction, outside, &results, 1).Count(), 0);
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_NE(warnings.Messages()[0].find("unknown analysis type"), std::string::npos);
}

TEST(ApplyCftTemperatures, UniformTemperatureWarnsPastANodalOneAndNodalValuesReplaceTheirTable)
{
    Z3DCore core;
    core.femModel = CrackedBrick();
    FemModel& target = *core.femModel;
    auto outside = std::make_unique<FemModel>(target);
    auto results = std::make_unique<ZTools::FemResults>();
    // Step 1, sub-step 1 has just a uniform temperature, while step 2, sub-step 1 has a value of
    // 10 × id at each node. The two calls below thus take different paths through the same
    // results.
    results->uniformTemps.Set(ZTools::ResultsId{1, 1}, 300.0);
    results->AddType(ZTools::FemResults::Temperature, 0);
    for (const auto entry : outside->nodes)
        results->AddValue(entry.key, 0, ZTools::FemResults::Temperature, 10.0 * entry.key, ZTools::ResultsId{2, 1});
    // The model and results are cached under the names the calls pass, so no file has to exist.
    core.extModels.Set("m.cdb", std::move(outside));
    core.extResults.Set("r.rst", std::move(results));

    // Load step 1 holds a nodal temperature before its uniform one.
    FemModel::BoundCond& nodal = target.MakeBcName(16, FemModel::BoundCond::NodeSetTarget, 0);
    FemModel::LoadStep& step = target.loadSteps[1];
    // Insertion at the front moves the brick's type 17 condition, of value 20, to index 1, where
    // its new value is looked for below.
    step.bcIds.Insert(0, nodal.id);
    step.factors.Insert(0, 1.0);
    {
        ZTools::WarningCapture warnings;
        core.ApplyCftTemperatures("m.cdb", "r.rst", 1, 1, 1, target);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find("constant temperature required"), std::string::npos);
    }
    EXPECT_EQ(target.boundConds.Get(target.loadSteps[1].bcIds[1]).value, 300.0);

    target.AddLoadStep();
    core.ApplyCftTemperatures("m.cdb", "r.rst", 2, 1, 2, target);
    // The second run must replace the first one's table, so the step still holds a single
    // condition.
    core.ApplyCftTemperatures("m.cdb", "r.rst", 2, 1, 2, target);
    ASSERT_EQ(target.loadSteps[2].bcIds.Count(), 1);
    const FemModel::BoundCond& temperatures = target.boundConds.Get(target.loadSteps[2].bcIds[0]);
    EXPECT_EQ(temperatures.type, 16);
    // Nodal temperatures sit in a table of the all-nodes set, which the condition names by index.
    const ZTools::Dict<int, double>& table = target.AllNodesSet().distributions[temperatures.setValueList];
    for (const auto entry : target.nodes)
        EXPECT_NEAR(table.Get(entry.key), 10.0 * entry.key, 1e-9);
}

TEST(ApplyMeshFileTemperatures, FileStepZeroReadsStepOneAndAUniformValueIsCopied)
{
    Z3DCore core;
    core.femModel = CrackedBrick();
    FemModel& target = *core.femModel;
    auto source = std::make_unique<FemModel>(*core.femModel);
    FemModel::BoundCond& uniform = source->MakeBcName(16, FemModel::BoundCond::NodeSetTarget, 0);
    uniform.value = 55.0;
    source->loadSteps[1].bcIds.Append(uniform.id);
    source->loadSteps[1].factors.Append(1.0);
    // Adds an empty step 2 to the source, for the call that finds no temperature to copy.
    source->AddLoadStep();
    core.extModels.Set("t.inp", std::move(source));

    const int before = target.boundConds.Count();
    core.ApplyMeshFileTemperatures(1, target, 2, "t.inp");   // no temperature condition there
    EXPECT_EQ(target.boundConds.Count(), before);
    core.ApplyMeshFileTemperatures(1, target, 0, "t.inp");
    // Only the type 16 condition comes across; the source's copy of the user's condition is not
    // added a second time.
    ASSERT_EQ(target.loadSteps[1].bcIds.Count(), 2);
    const FemModel::BoundCond& copied = target.boundConds.Get(target.loadSteps[1].bcIds[1]);
    EXPECT_EQ(copied.type, 16);
    EXPECT_EQ(copied.value, 55.0);
}

TEST(ApplyExternalTraction, TimeSeriesOverEverySubStep)
{
    Z3DCore core;
    core.femModel = CrackedBrick();
    FemModel& model = *core.femModel;
    FemModel outside = model;
    ZTools::FemResults results;
    results.AddType(ZTools::FemResults::Stress, 0);
    for (int substep = 0; substep <= 2; ++substep) {
        for (const auto entry : outside.nodes)
            results.AddValue(entry.key, 0, ZTools::FemResults::Stress,
                             ZTools::ColTensor(substep + 1, 0, 0, 0, 0, 0), ZTools::ResultsId{1, substep});
        results.stepTimes.Set(ZTools::ResultsId{1, substep}, 0.5 * substep);
    }
    ZTools::ExternalCrackTraction traction;
    traction.solverCode = 2;
    traction.loadStep = 1;
    // With this value the load covers all three stored sub-steps, as the list of times below
    // shows, instead of a single one.
    traction.substep = -2;
    traction.loadCase = 1;
    traction.meshFile = "outside.cdb";
    traction.stressFile = "outside.rst";
    core.ApplyExternalTraction(traction, outside, &results, false);

    EXPECT_EQ(CftVector(model.attrs.GetFloatList("cft_timestep_times")), (std::vector<double>{0.0, 0.5, 1.0}));
    const FemModel::LoadStep& step = model.loadSteps[1];
    EXPECT_EQ(step.attrs->GetString("CFT_new_load_step"), "external_dist");
    EXPECT_EQ(step.attrs->GetString("CFT_ext_results"), "outside.rst");
    ASSERT_EQ(step.bcIds.Count(), 1 + 3 * 4);   // the user's condition, then four per time step
    EXPECT_EQ(CftVector(NodeSetNamed(model, "CFT_nodes").attrs->GetIntList("cft_x_timestep_dist")),
              (std::vector<int>{0, 3, 6}));
    // The traction of time step i is -(i + 1) along x on the x = 0 face.
    const FemModel::BoundCond& last = model.boundConds.Get(step.bcIds[9]);
    EXPECT_EQ(last.attrs->GetInt("cft_timestep"), 2);
    EXPECT_NEAR(std::fabs(last.memberVectors.Get(10)[0].x), 3.0, 1e-12);
}

} // namespace
