/*
 * Checks what a newly made core holds and the error message table that it fills. Constructing a
 * core registers its messages in the shared ErrorMessageTable instance, so the tests that read the
 * instance first make a core, even where they do not use it again. The tests of the table's own
 * rules work on a local table, which keeps their made-up codes out of the shared one. The
 * remaining tests compare the start state, the parameter defaults and the model type words with
 * fixed values, and open files in a temporary directory.
 */
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "records/AnalysisMeta.h"
#include "records/CrackTraction.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using ZCore::ErrorMessageTable;
using ZCore::Z3DCore;
using ZTools::String;

struct MessageCase {
    int code;
    const char* detail;
    const char* message;
};
// The rows cover three outcomes. A format without a place drops the detail, as for 145 and 209.
// One with a place inserts it as plain text, so a percent sign within "a%sb" is not read as a
// format. Codes 100, 204 and 999 are not registered and get the general text with code and detail.
const MessageCase kMessages[] = {
    {145, "ignored", "No displacement data available for operation"},
    {101, "a%sb", "Cannot open file (a%sb)"},
    {140, "/data/model.inp", "Error reading file (/data/model.inp)"},
    {144, "WriteCrackData", "No mesh data available for operation (WriteCrackData)"},
    {198, "", "Bad contact type for this analysis code ()"},
    {209, "x", "User extension python error"},
    {210, "/data/model.inp: No space left on device", "Error writing file (/data/model.inp: No space left on device)"},
    {212, "command 'x' must name m_STEP_001",
     "The solver command does not name the growth step's files (command 'x' must name m_STEP_001)"},
    {213, "m.dtp are of the mesh before the last flaw insertion or growth step",
     "No results of the open model's mesh (m.dtp are of the mesh before the last flaw insertion or growth step): "
     "run the analysis of the new mesh first"},
    {999, "d", "Unknown exception code (999) with detail (d)"},
    {100, "", "Unknown exception code (100) with detail ()"},
    {204, "%s%n", "Unknown exception code (204) with detail (%s%n)"},
};

TEST(CoreErrorMessages, TheCoreRegistersItsCodesAndMessagesTakeTheDetailAsText)
{
    const Z3DCore core;
    const ErrorMessageTable& table = ErrorMessageTable::Instance();
    // Pins the number of registered codes, so adding or removing one means changing this number.
    // Other tests make cores too, and registering the same codes again must not raise the count.
    EXPECT_EQ(table.Count(), 112);
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(table.Format(c.code, c.detail), c.message);
    }
}

TEST(CoreErrorMessages, ExceptionsCarryTheirCodeAndDetail)
{
    const Z3DCore core;
    const ZCore::BadFilename badName("m.inp");
    // The derived exceptions fix their own code, and the thrower gives only the detail.
    EXPECT_EQ(badName.code, 101);
    EXPECT_STREQ(badName.detail, "m.inp");
    const ZCore::FileReadError readError("r.dtp");
    EXPECT_EQ(readError.code, 140);
    // Binding the temporary to a const reference keeps it alive to the end of the test, so its
    // code and detail can still be read below.
    const ZTools::ExceptBase& base = ZCore::ExceptionBase(165, "");
    EXPECT_EQ(base.code, 165);
    EXPECT_STREQ(ErrorMessageTable::Instance().Format(base.code, base.detail),
                 "An error occurred while inserting or growing a flaw");
}

// Whether a message has a place for the detail: the batch frame puts a
// detail with no place on a line of its own.
TEST(CoreErrorMessages, AFormatTellsWhetherItTakesTheDetail)
{
    ErrorMessageTable table;
    table.Add(1, "Cannot open file (%s)");
    table.Add(2, "Maximum number of volume meshing restarts exceeded");
    // The doubled percent sign prints as a single one, so the s after it is ordinary text and no
    // place for a detail.
    table.Add(3, "100%%s done");
    EXPECT_TRUE(table.TakesDetail(1));
    EXPECT_FALSE(table.TakesDetail(2));
    EXPECT_FALSE(table.TakesDetail(3));
    // A code that was not added answers false as well.
    EXPECT_FALSE(table.TakesDetail(4));
}

// The message a user reads keeps the thrower's cause: under a text with no
// place for it, on a line of its own; a caught exception of a code the
// table does not hold is told by its own text.
TEST(CoreErrorMessages, TheDescriptionOfAnErrorKeepsItsDetail)
{
    ErrorMessageTable table;
    table.Add(101, "Cannot open file (%s)");
    table.Add(165, "An error occurred while inserting or growing a flaw");
    EXPECT_STREQ(table.Describe(101, "m.inp"), "Cannot open file (m.inp)");
    EXPECT_STREQ(table.Describe(165, "model intersection: face 114"),
                 "An error occurred while inserting or growing a flaw\nmodel intersection: face 114");
    // An empty detail adds no line, so the message does not end in a line break.
    EXPECT_STREQ(table.Describe(165, ""), "An error occurred while inserting or growing a flaw");
    // A bare number brings no text of its own, so an unregistered code gives the general message
    // here. The overload for a caught exception, used below, can fall back on the exception's
    // text.
    EXPECT_STREQ(table.Describe(7, "x"), "Unknown exception code (7) with detail (x)");
    EXPECT_STREQ(table.Describe(ZTools::ExceptBase(165, "why")),
                 "An error occurred while inserting or growing a flaw\nwhy");
    EXPECT_STREQ(table.Describe(ZTools::ArgumentError("no such front")), "no such front");
}

TEST(CoreErrorMessages, ALaterRegistrationReplacesTheFormat)
{
    ErrorMessageTable table;
    table.Add(7, "first %s");
    table.Add(7, "100%% second (%s)");
    EXPECT_STREQ(table.Format(7, "x"), "100% second (x)");
}

TEST(CoreObject, AFreshCoreHasNoModelAndTheBuiltInDefaults)
{
    const Z3DCore core;
    EXPECT_EQ(core.stateFlags, 0);
    EXPECT_EQ(core.currentCrackStep, -1);
    EXPECT_STREQ(core.zdbVersion, "8.8");
    // The four edge values appear again in kDefaults under SetEdgeParameters, so a new default has
    // to be entered in both places.
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.kinkAngle, 150.0);
    EXPECT_FALSE(core.edgeExtractParams.doPlanarSeed);
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.planarAngle, 179.0);
    EXPECT_EQ(core.edgeExtractParams.minPlanarFacets, 5);
    EXPECT_EQ(core.growthStatus, 0);
    EXPECT_EQ(core.growthStopReasons, 0);
    EXPECT_FALSE(core.recording);
    EXPECT_FALSE(core.femModel);
    EXPECT_FALSE(core.flawGeometry);
    EXPECT_FALSE(core.femResults);
    // The metadata and the traction list exist from the start, while the model, flaw geometry and
    // results are null. ASSERT ends the test before a null list would be read.
    ASSERT_TRUE(core.analysisMeta);
    ASSERT_TRUE(core.crackTractions);
    EXPECT_EQ(core.crackTractions->tractions.Count(), 0);
    EXPECT_EQ(core.crackTractions->nextId, 1);
    EXPECT_TRUE(core.viewWrapper);
    EXPECT_FALSE(core.recorder.HasSessionLog());
}

// One double carries the expected value for three types: kind 1 is an int, 2 a double and 3 a
// bool.
struct DefaultCase {
    const char* key;
    int kind;
    double value;   // bools as 0 and 1
};
// Holds 29 of the 30 entries. The translation is a point, which does not fit into one number, and
// is checked on its own after the loop.
const DefaultCase kDefaults[] = {
    {"FitFrontParameters.smooth_type", 1, 1},    {"FitFrontParameters.poly_order", 1, 3},
    {"FitFrontParameters.discard", 1, 0},        {"FitFrontParameters.extrapolate", 2, 2.0},
    {"FitFrontParameters.mult_poly_ratio", 1, 5}, {"FitFrontParameters.mv_poly_range", 1, 5},
    {"FitFrontParameters.retain", 3, 0},         {"FitFrontParameters.auto_adjust", 3, 1},
    {"InsertParamFlaw.refinement_level", 1, 1},  {"InsertParamFlaw.radius", 2, -1.0},
    {"InsertParamFlaw.progression_ratio", 2, 1.0}, {"InsertParamFlaw.num_rings", 1, 3},
    {"InsertParamFlaw.num_circ", 1, 8},          {"InsertParamFlaw.max_aspect_ratio", 2, 2.0},
    {"InsertParamFlaw.simple_ints_only", 3, 0},  {"InsertParamFlaw.extend_open_ends", 3, 1},
    {"InsertParamFlaw.tet_elements", 3, 0},      {"Analysis.elem_order", 1, 2},
    {"Analysis.data_check", 3, 0},               {"Analysis.output_mat", 3, 0},
    {"Analysis.output_cs", 3, 0},                {"Analysis.write_temp", 3, 0},
    {"Analysis.cface_contact", 3, 0},            {"Analysis.cface_tract", 3, 1},
    {"Analysis.transfer_bc", 3, 1},              {"SetEdgeParameters.kink_angle", 2, 150.0},
    {"SetEdgeParameters.do_planar_seed", 3, 0},  {"SetEdgeParameters.planar_angle", 2, 179.0},
    {"SetEdgeParameters.planar_facets", 1, 5},
};

TEST(CoreObject, TheDefaultsRegistryHoldsThirtyTypedEntries)
{
    const Z3DCore core;
    EXPECT_EQ(core.parameterDefaults.Count(), 30);
    for (const DefaultCase& c : kDefaults) {
        SCOPED_TRACE(c.key);
        const ZCore::ZclBinding* binding = core.parameterDefaults.Find(c.key);
        // Ends the test at a missing key, because the next line reads through the pointer.
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->kind, c.kind);
        // The target is an untyped pointer and the kind tells its real type. Reading a bool as an
        // int, for instance, would take in the bytes next to it.
        switch (c.kind) {
        case 1: EXPECT_EQ(*static_cast<const int*>(binding->target), static_cast<int>(c.value)); break;
        case 2: EXPECT_DOUBLE_EQ(*static_cast<const double*>(binding->target), c.value); break;
        case 3: EXPECT_EQ(*static_cast<const bool*>(binding->target), c.value != 0); break;
        }
    }
    const ZCore::ZclBinding* translation = core.parameterDefaults.Find("InsertParamFlaw.translation");
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation->kind, 5);
    const ZTools::Trivex& point = *static_cast<const ZTools::Trivex*>(translation->target);
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.z, 0.0);
}

TEST(CoreObject, ModelTypeWordsFollowTheTable)
{
    EXPECT_STREQ(Z3DCore::ModelTypeWord(0), "UNKNOWN");
    EXPECT_STREQ(Z3DCore::ModelTypeWord(1), "ZDB");
    EXPECT_STREQ(Z3DCore::ModelTypeWord(16), "SIERRA");
    EXPECT_STREQ(Z3DCore::ModelTypeWord(32), "TARMEK");
    // An unknown code gives a null pointer, unlike code 0, which has the word UNKNOWN. Callers
    // have to test for null before they use the result as text.
    EXPECT_EQ(Z3DCore::ModelTypeWord(1024), nullptr);
    EXPECT_EQ(Z3DCore::ModelTypeWord(-1), nullptr);
    // These codes also have a name in the solver wrappers, and the two lists must agree. Codes 0
    // and 1 are left out of the comparison.
    for (int code : {2, 4, 8, 16, 32})
        EXPECT_STREQ(Z3DCore::ModelTypeWord(code), ZCore::SolverCodeName(code));
}

TEST(CoreObject, PlaceholdersDoNothing)
{
    Z3DCore core;
    core.ReservedOp41();
    core.SetModelDirectory("/tmp");
    core.MapState(ZTools::List<Z3DCore::MapFlags>(), 0);
    core.MapStateGlobal();
    // None of the calls may mark the core as changed.
    EXPECT_EQ(core.stateFlags, 0);
}

TEST(CoreObject, OpenInputFileRefusesAMissingFile)
{
    Z3DCore core;
    TempDirectory dir;
    WriteTextFile(dir / "present.txt", "x\n");
    std::ifstream in;
    // The caller owns the stream, and it stays open after the call returns.
    core.OpenInputFile(in, (dir / "present.txt").c_str());
    EXPECT_TRUE(in.is_open());
    std::ifstream missing;
    try {
        core.OpenInputFile(missing, (dir / "absent.txt").c_str());
        FAIL() << "no error";
    } catch (const ZCore::BadFilename& error) {
        EXPECT_EQ(error.code, 101);
        // The detail has to be the full path as passed in, not just the file name.
        EXPECT_EQ(std::string(error.detail.CStr()), dir / "absent.txt");
    }
}

} // namespace
