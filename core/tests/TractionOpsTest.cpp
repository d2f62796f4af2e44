/*
 * Checks that adding, changing and deleting crack tractions keeps several records of the core in
 * step: the traction list, the load steps of the model, their descriptions in the analysis
 * metadata and the load step map. The tests start from Prepare, call the core's functions and read
 * its members directly. The index passed in chooses the action: one equal to the number of
 * tractions adds a new one, a smaller one changes the traction stored there, and others fail with
 * code 197 before anything is touched.
 */
#include "core/Z3DCore.h"

#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackTraction.h"
#include "records/LoadStepMap.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ZCore::Z3DCore;
using ZTools::CftTemperature;
using ZTools::String;

/// A core holding the block with one load step after the base step, and
/// results that a traction change drops.
void Prepare(Z3DCore& core)
{
    CoreTest::PutBlock(core);
    // Step 0 is the base step, which has no description of its own. The model therefore starts
    // with two steps and the metadata with one.
    core.femModel->AddLoadStep();
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::Results | Z3DCore::Temperatures;
    core.analysisMeta->resultFile = "run.rst";
    core.analysisMeta->loadSteps.Append({"block.inp", ZTools::AnalysisMeta::GLOBAL});
}

// Gives an empty string both when the step has no attribute table and when the tag is missing, so
// an expectation fails with a readable difference instead of reading through a null pointer.
String StepTag(const Z3DCore& core, int step, const char* tag)
{
    const auto& attrs = core.femModel->loadSteps[step].attrs;
    return attrs && attrs->Has(tag) ? attrs->GetString(tag) : String();
}

int LoadCase(const Z3DCore& core, int index)
{
    return core.crackTractions->tractions[index]->loadCase;
}

TEST(CrackTractions, ANewTractionMakesItsLoadStepAndDropsTheResults)
{
    Z3DCore core;
    Prepare(core);
    core.CrackTractConst(0, 250.0, 3, CftTemperature(), "");
    ASSERT_EQ(core.femModel->loadSteps.Count(), 4);
    EXPECT_STREQ(StepTag(core, 3, "CFT_new_load_step"), "constant");
    // Load case 3 lies one past the next free step, 2. The model is filled up to it, giving four
    // steps with the base step, but only the new traction gets a description, hence two and not
    // three.
    ASSERT_EQ(core.analysisMeta->loadSteps.Count(), 2);
    EXPECT_STREQ(core.analysisMeta->loadSteps[-1].label, "Constant CFT");
    EXPECT_EQ(core.analysisMeta->loadSteps[-1].source, ZTools::AnalysisMeta::Z3D);
    ASSERT_EQ(core.crackTractions->tractions.Count(), 1);
    const ZTools::CrackTraction& traction = *core.crackTractions->tractions[0];
    EXPECT_EQ(traction.loadCase, 3);
    EXPECT_EQ(traction.id, 1);
    EXPECT_TRUE(traction.newCase);
    EXPECT_EQ(core.crackTractions->nextId, 2);
    ASSERT_TRUE(core.loadStepMap);
    EXPECT_TRUE(core.loadStepMap->HasCft(3));
    EXPECT_FALSE(core.femResults);
    // The flags for results and temperatures go together with the results object, those of the
    // mesh and the flaw stay, and the model now counts as unsaved.
    EXPECT_EQ(core.stateFlags, Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::UnsavedChanges);
    EXPECT_STREQ(core.analysisMeta->resultFile, "");

    // Into the existing load step 1: added, not owned.
    core.CrackTract1DPoly(1, ZTools::Trivex(0, 0, 1), ZTools::Trivex(1, 0, 0), ZTools::Trivex(), {1.0, 2.0}, 1,
                          CftTemperature(), "");
    // Step 1 was there before, so it gets the tag for an addition instead of the one for a new
    // step, and the number of steps stays at four.
    EXPECT_STREQ(StepTag(core, 1, "CFT_added_to_load_step"), "1D_poly");
    EXPECT_FALSE(core.crackTractions->tractions[1]->newCase);
    EXPECT_EQ(core.femModel->loadSteps.Count(), 4);

    // A change keeps the load case and the id.
    core.CrackTractConst(0, 300.0, 2, CftTemperature(), "amp");
    // The call passed load case 2, which a change ignores: the traction stays in step 3. The cast
    // throws if the stored object is of another kind.
    const auto& changed = dynamic_cast<const ZTools::ConstantCrackTraction&>(*core.crackTractions->tractions[0]);
    EXPECT_DOUBLE_EQ(changed.pressure, 300.0);
    EXPECT_EQ(changed.loadCase, 3);
    EXPECT_EQ(changed.id, 1);
    EXPECT_STREQ(changed.amplitude, "amp");
}

TEST(CrackTractions, BadIndexesFailBeforeAnyChange)
{
    Z3DCore core;
    Prepare(core);
    core.CrackTractConst(0, 1.0, 2, CftTemperature(), "");
    const int steps = core.femModel->loadSteps.Count();
    // The calls differ in function and arguments, so they are wrapped as functions without
    // parameters to share one loop.
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // One traction exists. Index 0 would change it and index 1 would add another, so 2 is the
    // first bad index for these calls, whereas a deletion fails from 1 on. The third case has a
    // valid index but asks for a polynomial where a constant traction is stored.
    const Case cases[] = {
        {"past the end", [&] { core.CrackTractConst(2, 1.0, 2, CftTemperature(), ""); }},
        {"negative", [&] { core.CrackTractConst(-1, 1.0, 2, CftTemperature(), ""); }},
        {"other family", [&] { core.CrackTract1DPoly(0, {}, {}, {}, {1.0}, 2, CftTemperature(), ""); }},
        {"delete past the end", [&] { core.CrackTractDelete(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful change would clear this flag, so finding it untouched afterwards shows that
        // the index was checked first.
        core.stateFlags = Z3DCore::Results;
        try {
            c.call();
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, 197);
        }
        EXPECT_EQ(core.stateFlags, Z3DCore::Results);
        EXPECT_EQ(core.crackTractions->tractions.Count(), 1);
        EXPECT_EQ(core.femModel->loadSteps.Count(), steps);
    }
}

TEST(CrackTractions, DeletingShiftsLaterLoadCasesAndTheLastClearsTheModelFlag)
{
    Z3DCore core;
    Prepare(core);
    core.CrackTractConst(0, 1.0, 2, CftTemperature(), "");
    core.CrackTractConst(1, 2.0, 3, CftTemperature(), "");
    core.CrackTractConst(2, 3.0, 4, CftTemperature(), "");
    ASSERT_EQ(core.femModel->loadSteps.Count(), 5);
    core.femModel->attrs.SetString("crack_face_traction", "yes");

    // The tractions hold load cases 2, 3 and 4. Deleting the first removes step 2, and the other
    // two move down to 2 and 3.
    core.CrackTractDelete(0);
    ASSERT_EQ(core.crackTractions->tractions.Count(), 2);
    EXPECT_EQ(LoadCase(core, 0), 2);
    EXPECT_EQ(LoadCase(core, 1), 3);
    EXPECT_EQ(core.femModel->loadSteps.Count(), 4);
    EXPECT_EQ(core.analysisMeta->loadSteps.Count(), 3);
    // The map counts without the base step, so it gives 3 where the model has 4.
    EXPECT_EQ(core.loadStepMap->NumLoadSteps(), 3);

    // Index 1 is now the traction added third. One traction is left after this, so the model keeps
    // its attribute until the next deletion.
    core.CrackTractDelete(1);
    EXPECT_TRUE(core.femModel->attrs.Has("crack_face_traction"));
    core.CrackTractDelete(0);
    EXPECT_EQ(core.crackTractions->tractions.Count(), 0);
    EXPECT_FALSE(core.femModel->attrs.Has("crack_face_traction"));
    EXPECT_EQ(core.femModel->loadSteps.Count(), 2);
    // Ids are never reused.
    core.CrackTractConst(0, 1.0, 2, CftTemperature(), "");
    EXPECT_EQ(core.crackTractions->tractions[0]->id, 4);
}

TEST(CrackTractions, SierraPutsEveryTractionInLoadCaseOne)
{
    Z3DCore core;
    Prepare(core);
    // Type 16 is the one whose word is SIERRA. With it the requested load case 3 is replaced by 1.
    core.analysisMeta->analysisType = 16;
    std::ostringstream* log = CoreTest::RecordInto(core);
    CftTemperature temperature;
    temperature.source = 1;
    temperature.constantTemperature = 70.0;
    core.CrackTractExternalDist(0, 2, "mesh.cdb", "stress.rst", 2, 0, 1.0, 3, temperature, "", true, 4);
    ASSERT_EQ(core.crackTractions->tractions.Count(), 1);
    const auto& traction = dynamic_cast<const ZTools::ExternalCrackTraction&>(*core.crackTractions->tractions[0]);
    EXPECT_EQ(traction.loadCase, 1);
    EXPECT_EQ(traction.substep, 1);
    EXPECT_EQ(traction.secondSubstep, -1);
    EXPECT_EQ(traction.temperatureSource, 1);
    EXPECT_STREQ(StepTag(core, 1, "CFT_added_to_load_step"), "external_dist");
    // Index -1 is the last load step, which is the step tagged above as long as the call adds
    // none.
    EXPECT_STREQ(core.femModel->loadSteps[-1].attrs->GetString("delete_sfe"), "all,all,all");
    EXPECT_EQ(log->str(), "\nCrackTractExternalDist(\n    model_type=ANSYS,\n    index=0,\n    mesh_file='mesh.cdb',\n"
                          "    stress_file='stress.rst',\n    external_step=2,\n    modal_analysis=true,\n"
                          "    second_substep=4,\n    load_case=1,\n    temperature_source=CONSTANT,\n"
                          "    constant_temperature=70)\n");
    // A change stores the given second sub-step.
    core.CrackTractExternalDist(0, 2, "mesh.cdb", "stress.rst", 2, 0, 1.0, 3, temperature, "", true, 4);
    // The reference was taken before the second call, so a change has to alter the stored object
    // and not put another in its place.
    EXPECT_EQ(traction.secondSubstep, 4);
}

} // namespace
