/*
 * Exercises four record types by writing each one to text, reading that text into a fresh record
 * and comparing a second write with the first. Small helpers supply the string streams and hide
 * that two of the records read through a FileIterator and two straight from a std::istream. The
 * reader tests feed hand-written sections instead, to pin down which keys, orders, versions and
 * spellings are accepted and which exception is thrown otherwise. The tests share no state, so
 * they can run in any order.
 */
#include "records/EdgeExtractParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::Trivex;
using namespace ZTools;

namespace {

// Works for any type with a const Write(std::ostream&). The stream starts with the standard six
// significant digits, under which a plain insertion of 1000000.0 gives 1e+06, so exact numbers in
// the result depend on the record's own formatting.
template <class Record>
std::string WrittenRecord(const Record& record)
{
    std::ostringstream out;
    record.Write(out);
    return out.str();
}

// The iterator is built on the stream, so the stream is declared first and destroyed last.
// Exceptions from Read pass straight through, which the EXPECT_THROW checks rely on.
GrowthVariables ReadVariables(const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in);
    GrowthVariables variables;
    variables.Read(lines);
    return variables;
}

// Starts from a default plan, so a key missing from the text shows up as whatever Read leaves
// there.
GrowthPlan ReadPlan(const std::string& text)
{
    std::istringstream in(text);
    GrowthPlan plan;
    plan.Read(in);
    return plan;
}

SifCompParams ReadSif(const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in);
    SifCompParams params;
    params.Read(lines);
    return params;
}

EdgeExtractParams ReadEdge(const std::string& text)
{
    std::istringstream in(text);
    EdgeExtractParams params;
    params.Read(in);
    return params;
}

} // namespace

TEST(GrowthVariables, DefaultsWriteOnlyTheFrame)
{
    // Default values are not written, so a reader has to arrive at the same defaults by itself for
    // the record to survive.
    EXPECT_EQ(WrittenRecord(GrowthVariables()), "GROWTH_VARIABLES\n(\nVERSION: 2\n)\n");
}

TEST(GrowthVariables, WriteReadWrite)
{
    GrowthVariables variables;
    variables.distStep = 0.1;
    variables.scaleNode = 0.3;
    variables.cyclesStep = 1.0 / 3.0;
    variables.userExtScale = 2.0;
    variables.startCycle = 1000000.0;
    // Larger than a 32-bit integer can hold, yet exact in a double, so a detour through int would
    // show.
    variables.endCycle = 12345678901.0;
    variables.endTime = 7.5;
    variables.frontMult = List<double>{1.0, 0.5};
    const std::string text = WrittenRecord(variables);
    EXPECT_NE(text.find("START_CYCLE: 1000000\n"), std::string::npos);
    const GrowthVariables read = ReadVariables(text);
    // Equal texts show that nothing changed between the two writes, but digits lost in the first
    // write would go unnoticed. The direct value checks below cover that.
    EXPECT_EQ(WrittenRecord(read), text);
    EXPECT_EQ(read.startCycle, 1000000.0);
    EXPECT_EQ(read.endCycle, 12345678901.0);
}

TEST(GrowthVariables, ReaderCases)
{
    const char* head = "GROWTH_VARIABLES\n(\nVERSION: 2\n";
    // Each body is placed between the common head and the closing parenthesis, so a case states
    // just the lines it is about.
    auto read = [head](const char* body) { return ReadVariables(std::string(head) + body + ")\n"); };
    // The order of these two keys matters: 0.3 is kept when MEDIAN_STEP comes first, while the
    // swapped order below ends with 0.5.
    EXPECT_EQ(read("MEDIAN_STEP: 0.2\nSCALE_NODE: 0.3\n").scaleNode, 0.3);
    EXPECT_EQ(read("SCALE_NODE: 0.3\nMEDIAN_STEP: 0.2\n").scaleNode, 0.5);
    // A cycle count is cut to a whole number, not rounded: 2500.7 becomes 2500, not 2501.
    EXPECT_EQ(read("END_CYCLE: 2500.7\n").endCycle, 2500.0);
    // An unknown key is skipped, and a repeated FRONT_MULT adds to the list instead of replacing
    // it: two values plus one make three.
    EXPECT_EQ(read("UNKNOWN_KEY: 4\nFRONT_MULT: 1 2\nFRONT_MULT: 3\n").frontMult.Count(), 3);
    GrowthVariables withoutDistance;
    withoutDistance.scaleNode = 0.3;
    // With no step distance set, scaleNode does not survive the round trip: 0.3 goes in and 0.5
    // comes back.
    EXPECT_EQ(ReadVariables(WrittenRecord(withoutDistance)).scaleNode, 0.5);
    // A list key without values is a format error, not an empty list.
    EXPECT_THROW(read("FRONT_MULT:\n"), GrowthVariables::FormatException);
    EXPECT_THROW(ReadVariables("GROWTH_VARIABLES\n(\nVERSION: 3\n)\n"), GrowthVariables::VersionException);
    EXPECT_THROW(ReadVariables("VARIABLES\n(\nVERSION: 2\n)\n"), GrowthVariables::FormatException);
}

TEST(GrowthPlan, DefaultsAndWriteReadWrite)
{
    GrowthPlan defaults;
    EXPECT_EQ(defaults.numSteps, 1);
    EXPECT_EQ(defaults.stepType, GrowthPlan::COMPUTED_STEPS);
    EXPECT_EQ(defaults.compStepFactor, 5.0);
    // The mask is 0x1000 + 0x20 + 0x10 + 0x4 + 0x1, so changing the numeric value of a flag can
    // break this check as well as changing the default.
    EXPECT_EQ(defaults.stopCriteria, 0x1035);

    GrowthPlan user;
    // User steps with an empty list, the counterpart of userSteps below, which has three entries.
    user.stepType = GrowthPlan::USER_STEPS;
    GrowthPlan linear;
    linear.stepType = GrowthPlan::LINEAR_STEPS;
    linear.linStepInc = 0.1;
    // Each criterion chosen here gets its own limit or list below, because a criterion named in
    // the file needs its data with it.
    linear.stopCriteria = GrowthPlan::MAX_STEPS | GrowthPlan::MAX_CYCLES | GrowthPlan::MAX_TIME
                          | GrowthPlan::MAX_DEPTH | GrowthPlan::HCF_THRESH;
    linear.maxSteps = 7;
    linear.maxCycles = 1000000.0;
    linear.maxTime = 2.5;
    linear.maxDepth = 0.125;
    linear.hcfLoadCases = List<std::int32_t>{2, 4};
    GrowthPlan constant;
    constant.stepType = GrowthPlan::CONST_STEPS;
    constant.numSteps = 12;
    constant.stopCriteria = 0x1000;
    GrowthPlan userSteps;
    userSteps.stepType = GrowthPlan::USER_STEPS;
    userSteps.userSteps = List<double>{0.1, 0.2, 0.3};
    const GrowthPlan* cases[] = {&defaults, &user, &linear, &constant, &userSteps};
    for (const GrowthPlan* plan : cases) {
        const std::string text = WrittenRecord(*plan);
        SCOPED_TRACE(text);
        const GrowthPlan read = ReadPlan(text);
        EXPECT_EQ(WrittenRecord(read), text);
        // Checked apart from the text, since a list left out by both writes would still give equal
        // texts.
        EXPECT_EQ(read.userSteps.Count(), plan->userSteps.Count());
    }
    EXPECT_EQ(ReadPlan(WrittenRecord(linear)).maxCycles, 1000000.0);
    EXPECT_EQ(ReadPlan(WrittenRecord(constant)).stopCriteria, GrowthPlan::FAILED_GROWTH);
}

TEST(GrowthPlan, ReaderCases)
{
    GrowthPlan noCriteria;
    noCriteria.stopCriteria = 0;
    noCriteria.maxSteps = 9;
    std::istringstream in(WrittenRecord(noCriteria));
    GrowthPlan read;
    // Read is called directly because ReadPlan would start from a default plan; here maxSteps has
    // to be 9 beforehand and still be 9 afterwards.
    read.maxSteps = 9;
    read.Read(in);
    // An empty mask does not come back empty: reading turns it into MAX_STEPS, so this record
    // changes in a round trip.
    EXPECT_EQ(read.stopCriteria, GrowthPlan::MAX_STEPS);
    EXPECT_EQ(read.maxSteps, 9);

    // The command language's names and the older step-count keyword.
    const GrowthPlan older = ReadPlan("(\nVERSION: 1\nGROWTH_TYPE: X\nNUM_MEDIAN_STEPS: 4\nSTEP_TYPE: SCONST\n"
                                      "CONST_STEP_SIZE: 0.5\nSTOP_CRITERION: MAX_STEPS MAX_DEPTH NONAME\n"
                                      "MAX_STEPS: 3\nMAX_DEPTH: 2.5\n)\n");
    // The text opens with the parenthesis instead of a section name, and version 1 is still
    // accepted.
    EXPECT_EQ(older.numSteps, 4);
    EXPECT_EQ(older.stepType, GrowthPlan::CONST_STEPS);
    // The unknown criterion NONAME adds no bit and raises no error, whereas an unknown STEP_TYPE
    // below throws.
    EXPECT_EQ(older.stopCriteria, GrowthPlan::MAX_STEPS | GrowthPlan::MAX_DEPTH);
    EXPECT_EQ(older.maxSteps, 3);
    EXPECT_EQ(older.maxDepth, 2.5);
    EXPECT_EQ(older.maxTime, 0.0);

    EXPECT_THROW(ReadPlan("GROWTH_PLAN\n(\nVERSION: 4\n)\n"), GrowthPlan::VersionException);
    EXPECT_THROW(ReadPlan("GROWTH_PLAN\n(\nVERSION: 3\nNUM_STEPS: 1\nSTEP_TYPE: ODD\n)\n"),
                 GrowthPlan::FormatException);
    // MAX_STEPS is named as a criterion but no MAX_STEPS line with its value follows, which makes
    // the section malformed.
    EXPECT_THROW(ReadPlan("GROWTH_PLAN\n(\nVERSION: 3\nNUM_STEPS: 1\nSTEP_TYPE: COMPUTED\n"
                          "COMP_STEP_FACTOR: 2\nSTOP_CRITERION: MAX_STEPS\n)\n"),
                 GrowthPlan::FormatException);
}

TEST(SifCompParams, WriteReadWrite)
{
    SifCompParams thermal;
    thermal.method = SifCompParams::EDI_J;
    thermal.thermalTerms = true;
    thermal.refTemperature = 21.5;
    thermal.largeRotations = true;
    // The braces fill the members in declaration order, so reordering the struct would silently
    // shift these values. The blank in the mesh name checks that the name stays one field when
    // read.
    thermal.initStress = {true, 4, "mesh file.inp", "res.odb", 2, 3, 0.5};
    thermal.initStrain = {true, 8, "m", "r", 1, -1, 1.0};
    thermal.haveEpjData = true;
    thermal.midsideDispCorr = true;
    SifCompParams vce;
    vce.method = SifCompParams::VCE;
    vce.pressureTerms = true;
    vce.crackFaceContact = true;
    for (const SifCompParams* params : {&thermal, &vce}) {
        const std::string text = WrittenRecord(*params);
        SCOPED_TRACE(text);
        const SifCompParams read = ReadSif(text);
        EXPECT_EQ(WrittenRecord(read), text);
        EXPECT_EQ(read.method, params->method);
    }
    // The file spells the method with a hyphen, unlike the enumerator; the match is
    // case-sensitive, as the edi-j case in ReaderCases shows.
    EXPECT_NE(WrittenRecord(thermal).find("SIF_METHOD: EDI-J\n"), std::string::npos);
    const SifCompParams read = ReadSif(WrittenRecord(thermal));
    EXPECT_EQ(read.initStress.meshFile, "mesh file.inp");
    EXPECT_EQ(read.initStrain.modelType, 8);
    SifCompParams unknownSolver;
    unknownSolver.initStress = {true, 7, "m", "r", 1, -1, 1.0};
    EXPECT_NE(WrittenRecord(unknownSolver).find("INIT_STRESS_FILES: 7 m r\n"), std::string::npos);
    // An unrecognised model type is written as its number, 7, but read back as 0 without an
    // exception.
    EXPECT_EQ(ReadSif(WrittenRecord(unknownSolver)).initStress.modelType, 0);
}

TEST(SifCompParams, ReaderCases)
{
    SifCompParams off;
    EXPECT_EQ(ReadSif(WrittenRecord(off)).refTemperature, 0.0);
    SifCompParams noResults;
    noResults.initStress = {true, 2, "mesh", "", 1, -1, 1.0};
    // An empty results name costs the whole entry: present was true when written and is false
    // after reading, although the mesh name was given.
    EXPECT_FALSE(ReadSif(WrittenRecord(noResults)).initStress.present);

    const SifCompParams lower = ReadSif("(\nVERSION: 1\nSIF_METHOD: M_INTEGRAL\nDO_THERMAL_TERMS: true\n"
                                        "REF_TEMPERATURE: 5\nDO_PRESSURE_TERMS: TRUE\nCF_PRESSURE_TYPE: X\n"
                                        "DO_CRACK_FACE_CONTACT: FALSE\nLARGE_ROTATIONS: yes\n)\n");
    EXPECT_TRUE(lower.thermalTerms);
    EXPECT_TRUE(lower.pressureDataPresent);
    // The word yes does not count as true, and it is not an error either.
    EXPECT_FALSE(lower.largeRotations);
    EXPECT_THROW(ReadSif("(\nVERSION: 2\n)\n"), SifCompParams::VersionException);
    EXPECT_THROW(ReadSif("(\nVERSION: 1\nSIF_METHOD: edi-j\n)\n"), SifCompParams::FormatException);

    SifCompParams a;
    SifCompParams b;
    b.finiteStrains = true;
    // Equality ignores finiteStrains but takes doEpj into account, so two equal records may still
    // differ in content.
    EXPECT_TRUE(a == b);
    b.doEpj = true;
    EXPECT_TRUE(a != b);
}

TEST(EdgeExtractParams, WriteReadWrite)
{
    EdgeExtractParams params;
    // Unlike GrowthVariables, this record writes its values even when they are defaults.
    EXPECT_EQ(WrittenRecord(params), "EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 150\nDO_PLANAR_SEED: FALSE\n"
                                     "PLANAR_ANGLE: 179\nMIN_PLANAR_FACETS: 5\nNUM_RETAIN_LINES: 0\n)\n");
    params.doPlanarSeed = true;
    params.kinkAngle = 135.25;
    params.AddRetainLine(Trivex(0, 1, 2), Trivex(3, 4.5, 6), true, 0.01);
    params.AddRetainLine(Trivex(-1, -2, -3), Trivex(1, 2, 3), false, 0.2);
    const std::string text = WrittenRecord(params);
    const EdgeExtractParams read = ReadEdge(text);
    EXPECT_EQ(WrittenRecord(read), text);
}

TEST(EdgeExtractParams, ReaderCases)
{
    const char* body = "KINK_ANGLE: 1\nDO_PLANAR_SEED: true\nPLANAR_ANGLE: 2\nMIN_PLANAR_FACETS: 3\n";
    const EdgeExtractParams lower =
        ReadEdge(std::string("(\nVERSION: 1\n") + body + "NUM_RETAIN_LINES: 1\n 0 0 0 1 1 1 true 0.5\n)\n");
    EXPECT_TRUE(lower.doPlanarSeed);
    // Stops the test here if the list is empty, so that the index below stays in range.
    ASSERT_EQ(lower.NumRetainLines(), 1);
    EXPECT_TRUE(lower.retainInfinite[0]);

    EdgeExtractParams params;
    std::istringstream version("EDGE_EXTRACT_PARAMS\n(\nVERSION: 2\nKINK_ANGLE: 1\n)\n");
    // The version is rejected before KINK_ANGLE is stored, so the angle stays 150. A local record
    // is used because it must be inspected after the exception.
    EXPECT_THROW(params.Read(version), EEVersionException);
    EXPECT_EQ(params.kinkAngle, 150.0);
    // A retain line needs eight values: six coordinates, the flag and a number. With seven, the
    // iterator's own exception comes out, not the record's.
    EXPECT_THROW(ReadEdge(std::string("(\nVERSION: 1\n") + body + "NUM_RETAIN_LINES: 1\n 0 0 0 1 1 1 true\n)\n"),
                 ZTools::FileIterator::NumValuesExc);
    // An unknown key is an error here, whereas GrowthVariables skips one.
    EXPECT_THROW(ReadEdge(std::string("(\nVERSION: 1\n") + body + "NUM_RETAIN_LINES: 0\nEXTRA: 1\n)\n"),
                 EEFormatException);
}
