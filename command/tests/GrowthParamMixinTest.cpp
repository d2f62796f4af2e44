/*
 * Tests a group of growth parameters apart from the commands that use it. A small command lets the
 * group parse each statement and calls no growth operation, so the finished record can be read
 * from the group once the script has been played. The tests compare that record with expected
 * codes, growth models and load schedules, and some go on to compute growth rates from it. Most
 * work through tables with a fresh engine for each case, because a command keeps values between
 * statements. Bad parameters end the process and are played in a death test.
 */
#include "command/GrowthParamMixin.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/rates/GrowthCatalogue.h"
#include "growth/tests/rates/NasgroTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ZTools::GrowthParams;

/// SetGrowthParams as far as its growth parameters go.
class GrowthCommand : public ZclCommand {
    // Refers to the engine's core, which the command does not own. The constructor dereferences
    // the pointer it is given, so that must not be null.
    ZCore::Z3DCore& core;

public:
    GrowthCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("SetGrowthParams", log), core(*core)
    {
        // The group first takes its defaults, then enters its parameters and their bindings in the
        // command's own lists. The index is built last, so that it covers what the group has
        // entered. The params named here are the command's, not the record group.params.
        group.ResetParams();
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    // Parsing is all that happens, so the result stays in group.params until the next statement.
    void Execute() override { group.Parse(core, log); }
    void Print(std::ostream& out) override
    {
        out << "executing a SetGrowthParams command\n";
        group.Print(out);
    }

    // Public because the tests read the parsed record straight from it.
    GrowthParamMixin group;
};

struct GrowthParamMixinTest : testing::Test {
    void SetUp() override
    {
        ZTools::InstallGrowthModels();
        ZTools::InstallLoadSchedule();
    }
};

TEST_F(GrowthParamMixinTest, WordsAndNumbersBecomeRecordCodes)
{
    // A script's arguments and the codes expected in the record. The table thereby also fixes the
    // number behind each word.
    struct Case {
        const char* arguments;
        int growthType;
        int extendType;
        int equiv;
        int sign;
        int retardation;
        int kink;
        // Tells an angle of 0 from no angle at all: max_kink_angle=0 sets the flag with 0.0,
        // whereas -0.5 counts as not given and leaves -1.
        bool maxKinkSet;
        // In radians, while the script gives degrees: 90 becomes 1.5707963267948966.
        double maxKink;
        unsigned units;
    };
    // Leaving a word out is not the same as UNSET: without kink_angle_strategy the code is 1, as
    // for MTS, but UNSET gives 0. Where two parameters meet, equiv_type=EQUIV_KI gives 0 even
    // beside SERR_equiv=true, and fem_units wins over units, giving 0x121 instead of 0x233. A load
    // model without a growth type sets the type itself, so QS_EXPONENTIAL gives 2.
    const Case cases[] = {
        {"", 0, 0, 0, 0, 0, 1, false, -1.0, 0},
        {"kink_angle_strategy=UNSET", 0, 0, 0, 0, 0, 0, false, -1.0, 0},
        {"kink_angle_strategy=MTS", 0, 0, 0, 0, 0, 1, false, -1.0, 0},
        {"kink_angle_strategy=PLANAR, max_kink_angle=0", 0, 0, 0, 0, 0, 5, true, 0.0, 0},
        {"max_kink_angle=-0.5", 0, 0, 0, 0, 0, 1, false, -1.0, 0},
        {"max_kink_angle=90", 0, 0, 0, 0, 0, 1, true, 1.5707963267948966, 0},
        {"SERR_eff=true", 0, 0, 1, 0, 0, 1, false, -1.0, 0},
        {"SERR_equiv=true, equiv_type=EQUIV_KI", 0, 0, 0, 0, 0, 1, false, -1.0, 0},
        {"equiv_type=EQUIV_KRSS, SERR_equiv_sign=ALWAYS_NEG", 0, 0, 2, 4, 0, 1, false, -1.0, 0},
        {"growth_type=USER_POINTS, extension_type=CYCLES", 3, 1, 0, 0, 0, 1, false, -1.0, 0},
        {"extension_type=PASSES, load_sequence_alg=MOD_GEN_WILLENBORG", 0, 3, 0, 0, 2, 1, false, -1.0, 0},
        {"load_sequence_alg=GEN_WILLENBORG, SERR_equiv_sign=FROM_KI", 0, 0, 0, 0, 1, 1, false, -1.0, 0},
        {"units=METRIC", 0, 0, 0, 0, 0, 1, false, -1.0, 0x233},
        {"units=METRIC, fem_units=\"INCH|KSI|F\"", 0, 0, 0, 0, 0, 1, false, -1.0, 0x121},
        {"units=\"\"", 0, 0, 0, 0, 0, 1, false, -1.0, 0},
        {"growth_type=QUASI_STATIC, load_model=CONST_GIVEN_R", 2, 0, 0, 0, 0, 1, false, -1.0, 0},
        {"load_model=QS_EXPONENTIAL", 2, 0, 0, 0, 0, 1, false, -1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDirectory dir;
        // A new engine for each case brings a new command object, so nothing carries over from the
        // case before.
        GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
        engine.Play(std::string("SetGrowthParams(") + c.arguments + ")\n");
        // Refers into the command, which the engine's table owns, so it is valid as long as the
        // engine lives.
        const GrowthParams& record = engine.command->group.params;
        EXPECT_EQ(record.growthType, c.growthType);
        EXPECT_EQ(record.extendType, c.extendType);
        EXPECT_EQ(record.equivType, c.equiv);
        EXPECT_EQ(record.signSource, c.sign);
        EXPECT_EQ(record.retardation, c.retardation);
        EXPECT_EQ(record.kinkAngle, c.kink);
        EXPECT_EQ(record.maxKinkAngleSet, c.maxKinkSet);
        // The conversion from degrees is rounded, so a few units in the last place are allowed;
        // the codes around it are compared exactly.
        EXPECT_DOUBLE_EQ(record.maxKinkAngle, c.maxKink);
        EXPECT_EQ(record.femUnits.word, c.units);
        // No case names gamma_II or eta_III, so their defaults must come through each statement
        // unchanged.
        EXPECT_EQ(record.gammaII, 0.0);
        EXPECT_EQ(record.etaIII, 1.0);
    }
}

TEST_F(GrowthParamMixinTest, ConstantAmplitudeLoadModelMakesOneEndlessEvent)
{
    TempDirectory dir;
    GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
    engine.Play("SetGrowthParams(load_model=CONST_GIVEN_R, constant_amp_R=0.1)\n");
    const GrowthParams& record = engine.command->group.params;
    EXPECT_EQ(record.growthType, GrowthParams::SUBCRITICAL);
    // A cast of a null pointer gives null as well, so the check below covers both a missing
    // schedule and one of another class.
    const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(record.loadSchedule.get());
    ASSERT_NE(schedule, nullptr);
    ASSERT_EQ(schedule->root->children.Count(), 1);
    const auto* event = dynamic_cast<const ZTools::SimpleCyclic*>(schedule->root->children[0].get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->r, 0.1);
    // A count of -1 stands for repetition without end.
    EXPECT_EQ(event->repeatCount, -1);
    ASSERT_EQ(event->kmax.items.Count(), 1);
    // The load model names no load step, so the event is made for step 1, at its final sub-step
    // and with scale 1.
    EXPECT_EQ(event->kmax.items[0].step, 1);
    EXPECT_EQ(event->kmax.items[0].subStep, ZTools::LoadStepList::SUB_FINAL);
    EXPECT_EQ(event->kmax.items[0].scale, 1.0);

    // With a growth type given the load model is not used.
    GroupEngine<GrowthCommand> typed(dir / "typed.log", "SetGrowthParams");
    // Making the second engine has replaced the current playback, so a Play on the first one would
    // now run on the second one's commands. The record read from the first engine above is not
    // affected.
    typed.Play("SetGrowthParams(growth_type=QUASI_STATIC, load_model=CONST_GIVEN_R, constant_amp_R=0.1)\n");
    EXPECT_EQ(typed.command->group.params.loadSchedule, nullptr);
    EXPECT_EQ(typed.command->group.params.growthType, GrowthParams::QUASI_STATIC);
}

TEST_F(GrowthParamMixinTest, ModelWordsBuildTheCurrentGrowthModel)
{
    // The values are simply 1, 2, 3 and so on, since just their number matters here. The last two
    // members are the codes of the growth equation and of its stress-ratio part.
    struct Case {
        const char* flags;
        int values;
        int equation;
        int ratio;
    };
    // PARIS wins over NASGROV4, so 4 values are enough for the pair. CLOSURE gives ratio code 2,
    // but WALKER beside it takes precedence with 1, and next to NASGROV3 WALKER leaves the ratio
    // code at 0. WALKER alone, without values, still makes a model, with equation 0.
    const Case cases[] = {
        {"[PARIS]", 4, 0, 0},
        {"[PARIS, NASGROV4]", 4, 0, 0},
        {"[SINH, CLOSURE]", 8, 3, 2},
        {"[BILINEAR_PARIS, WALKER, CLOSURE]", 8, 1, 1},
        {"[NASGROV3, WALKER]", 17, 5, 0},
        {"[NASGROV4]", 29, 6, 0},
        {"[WALKER]", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // An empty list has no element type, so no values means no parameter.
        std::string props;
        // The first value opens the list and the last one closes it: 4 values give ",
        // fcg_model_props=[1, 2, 3, 4]". With no values the loop does not run and the text stays
        // empty.
        for (int i = 0; i < c.values; ++i)
            props += (i ? ", " : ", fcg_model_props=[") + std::to_string(i + 1) + (i + 1 == c.values ? "]" : "");
        TempDirectory dir;
        GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
        engine.Play(std::string("SetGrowthParams(fcg_model_flags=") + c.flags + props +
                    ", fcg_model_units=METRIC, fcg_model_title=\"alloy\")\n");
        const GrowthParams& record = engine.command->group.params;
        // No case gives a growth type; the model words alone make the growth subcritical.
        EXPECT_EQ(record.growthType, GrowthParams::SUBCRITICAL);
        ASSERT_NE(record.CurrentGrowthRate(), nullptr);
        const ZTools::GrowthModelData& model = *record.CurrentGrowthRate()->cyclesPart;
        EXPECT_EQ(model.EquationKind(), c.equation);
        EXPECT_EQ(model.RatioCode(), c.ratio);
        // Title and units must arrive even in the case without values.
        EXPECT_EQ(model.title, "alloy");
        EXPECT_EQ(model.units.word, 0x233u);
    }
}

TEST_F(GrowthParamMixinTest, ParisRateFromTheWrittenValues)
{
    TempDirectory dir;
    GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
    engine.Play("SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[2e-10, 3, 1, 100], fcg_model_units=METRIC)\n");
    const ZTools::CrackGrowthRate* rate = engine.command->group.params.CurrentGrowthRate();
    ASSERT_NE(rate, nullptr);
    ZTools::Units metric;
    metric.word = 0x233;
    // By hand: 2e-10 times 10 cubed is 2e-7, and the tolerance of 1e-15 is 5e-9 of that. Asking in
    // the units the model was given in keeps a conversion out of the result.
    EXPECT_NEAR(rate->CyclesRate(10.0, 0.0, metric, nullptr).rate, 2e-10 * std::pow(10.0, 3), 1e-15);

    // A later statement's words replace the model the first one left.
    engine.Play("SetGrowthParams(fcg_model_flags=[SINH], fcg_model_props=[1, 2, 3, 4, 1, 100])\n");
    // The model is fetched anew, because the pointer taken above belongs to the model that this
    // statement replaces.
    EXPECT_EQ(engine.command->group.params.CurrentGrowthRate()->cyclesPart->EquationKind(), 3);
}

/// The lines as a script list of quoted texts.
std::string QuotedList(const ZTools::List<ZTools::String>& lines)
{
    // The texts go in as they are, without escaping, so they must not contain a double quote. Two
    // lines a and b give ["a", "b"], and no lines give [].
    std::string list = "[";
    for (int i = 0; i < lines.Count(); ++i)
        list += std::string(i ? ", " : "") + "\"" + lines[i].CStr() + "\"";
    return list + "]";
}

/// Cycles of a through crack Kmax = 50 √(π a) from a0 to a1 under the rate,
/// summed over small steps in a (midpoint rule).
double ThroughCrackCycles(const ZTools::CrackGrowthRate& rate, double ratio, double a0, double a1)
{
    ZTools::Units metric;
    metric.word = 0x233;
    const double pi = std::acos(-1.0);
    const int steps = 400;
    // From 0.05 to 0.1 in 400 steps, da is 0.000125 and the first midpoint lies at 0.0500625.
    const double da = (a1 - a0) / steps;
    double cycles = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double a = a0 + (i + 0.5) * da;
        const double kmax = 50.0 * std::sqrt(pi * a);
        // The rate is growth per cycle, so da divided by it is the number of cycles spent on this
        // step. It is asked for with the range (1 - R) Kmax: at the first midpoint Kmax is about
        // 19.83, which at R = 0.5 gives a range of about 9.91. A rate of 0 would make the sum
        // infinite.
        cycles += da / rate.CyclesRate((1.0 - ratio) * kmax, ratio, metric, nullptr).rate;
    }
    return cycles;
}

TEST_F(GrowthParamMixinTest, NasgroFourFromWordsGrowsLikeItsModelLines)
{
    // All 29 values of the equation, in the order of its parameter list.
    const ZTools::List<double> values = ActiveNasgro4(2.0).ToParamList();
    // The words are refused when the number of values does not fit the model, so the list must be
    // complete before it goes into a script.
    ASSERT_EQ(values.Count(), 29);
    std::string props;
    // Seventeen significant digits bring a double back from text unchanged, which the exact
    // comparison at the end depends on.
    for (int i = 0; i < values.Count(); ++i)
        props += std::string(i ? ", " : "[") + ZTools::String::Format("%.17g", values[i]).CStr();
    props += "]";

    ZTools::CrackGrowthRate lines;
    // The 6 is the equation code that the word NASGROV4 leads to, so both routes should end at the
    // same equation.
    lines.cyclesPart = ZTools::MakeGrowthModelData(0, 6, 0, 0, 0, 0);
    lines.cyclesPart->units.word = 0x233;
    // The equation carries units of its own beside those of the model, and both are set to the
    // ones the words name.
    lines.cyclesPart->equation->units.word = 0x233;
    lines.cyclesPart->SetParams(0, 0, values);
    ZTools::CrackGrowthRate::ModelList models;
    // The list receives a copy that it owns; the local rate stays as it is.
    models.Append(std::make_unique<ZTools::CrackGrowthRate>(lines));

    TempDirectory dir;
    GroupEngine<GrowthCommand> byWords(dir / "words.log", "SetGrowthParams");
    byWords.Play("SetGrowthParams(fcg_model_flags=[NASGROV4], fcg_model_props=" + props +
                 ", fcg_model_units=METRIC)\n");
    // This engine is made after the first one has been played, because making it turns the current
    // playback over to its own commands.
    GroupEngine<GrowthCommand> byLines(dir / "lines.log", "SetGrowthParams");
    byLines.Play("SetGrowthParams(growth_model=" + QuotedList(ZTools::CrackGrowthRate::WriteListLines(models)) +
                 ")\n");
    const ZTools::CrackGrowthRate* fromWords = byWords.command->group.params.CurrentGrowthRate();
    const ZTools::CrackGrowthRate* fromLines = byLines.command->group.params.CurrentGrowthRate();
    ASSERT_NE(fromWords, nullptr);
    ASSERT_NE(fromLines, nullptr);
    for (const double ratio : {0.0, 0.1, 0.5}) {
        SCOPED_TRACE(ratio);
        const double cycles = ThroughCrackCycles(*fromLines, ratio, 0.05, 0.1);
        // Two sums that are both zero or both infinite would also compare equal, so these checks
        // come before the comparison.
        EXPECT_GT(cycles, 0.0);
        EXPECT_TRUE(std::isfinite(cycles));
        // Exact equality is fair here: both sums go through the same operations in the same order,
        // so a difference must come from the models.
        EXPECT_EQ(ThroughCrackCycles(*fromWords, ratio, 0.05, 0.1), cycles);
    }
}

TEST_F(GrowthParamMixinTest, LineParametersRebuildTheirParts)
{
    ZTools::CrackGrowthRate paris;
    paris.cyclesPart = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);
    paris.cyclesPart->SetParams(0, 0, ZTools::List<double>{5e-10, 2.0, 1.0, 100.0});
    ZTools::CrackGrowthRate::ModelList models;
    models.Append(std::make_unique<ZTools::CrackGrowthRate>(paris));

    ZTools::FatigueLoadSchedule schedule;
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    // The arguments begin as a written load does, with step, sub-step and scale, so this is load
    // step 3 with scale 2.
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(3, -2, 2.0, 1.0, 0.0));
    event->r = 0.25;
    // The schedule takes the event over and the local pointer is null afterwards, so the event has
    // to be filled in before this call.
    schedule.AddEvent(std::move(event));

    TempDirectory dir;
    GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
    // The model lines win over the words of the same statement.
    engine.Play("SetGrowthParams(growth_model=" + QuotedList(ZTools::CrackGrowthRate::WriteListLines(models)) +
                ", fcg_model_flags=[SINH], fcg_model_props=[1, 2, 3, 4, 5, 6], load_schedule_data=" +
                QuotedList(schedule.FormatText()) + ", quasi_static_loads=[\"ONE_STEP: 2 FINAL 1.5 1 0\"])\n");
    const GrowthParams& record = engine.command->group.params;
    ASSERT_NE(record.CurrentGrowthRate(), nullptr);
    // Equation 0 is the Paris model of the lines; the SINH words of the same statement would have
    // given 3.
    EXPECT_EQ(record.CurrentGrowthRate()->cyclesPart->EquationKind(), 0);
    // Model lines leave the growth type alone, unlike model words, which would have made it
    // SUBCRITICAL.
    EXPECT_EQ(record.growthType, GrowthParams::UNSET);
    const auto* read = dynamic_cast<const ZTools::FatigueLoadSchedule*>(record.loadSchedule.get());
    ASSERT_NE(read, nullptr);
    // Both schedules are compared in their written form, which takes in whatever the format writes
    // without naming each member.
    EXPECT_EQ(QuotedList(read->FormatText()), QuotedList(schedule.FormatText()));
    ASSERT_EQ(record.quasiStaticLoads.items.Count(), 1);
    // The text "2 FINAL 1.5 1 0" is read in order as load step 2, final sub-step and scale 1.5.
    EXPECT_EQ(record.quasiStaticLoads.items[0].step, 2);
    EXPECT_EQ(record.quasiStaticLoads.items[0].subStep, ZTools::LoadStepList::SUB_FINAL);
    EXPECT_EQ(record.quasiStaticLoads.items[0].scale, 1.5);
}

TEST_F(GrowthParamMixinTest, ALoadModelGivesItsLoadsToTheGrowthTypeItAgreesWith)
{
    // A schedule of its own: load step 3 at R = 0.25.
    ZTools::FatigueLoadSchedule own;
    // Step 3 and R = 0.25 differ from what the load model would make, which is step 1 with the R
    // of the statement, so the checks can tell whose loads were kept.
    auto ownEvent = std::make_unique<ZTools::SimpleCyclic>();
    ownEvent->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(3, -2, 2.0, 1.0, 0.0));
    ownEvent->r = 0.25;
    own.AddEvent(std::move(ownEvent));
    // Starts with a comma, so that it can be added to the arguments of a case.
    const std::string ownLines = ", load_schedule_data=" + QuotedList(own.FormatText());

    struct Case {
        const char* name;
        std::string arguments;
        int growthType;
        /// Load step and R of the schedule's one constant-amplitude event; step 0: no schedule.
        int scheduleStep;
        // Not looked at when scheduleStep is 0.
        double r;
        /// Load step of the one quasi-static load; 0: none.
        int quasiStaticStep;
        // Text after the "WARNING " prefix; empty when the statement must give no warning.
        const char* warning;
    };
    // A load model supplies loads when the growth type is unset, which it then sets, or when the
    // type agrees with it. Loads written out in the statement win over it: constant_amp_R=0.2
    // beside a schedule of its own leaves step 3 with R = 0.25. Whenever the model is passed over,
    // a warning says why.
    const Case cases[] = {
        {"constant R, type unset", "load_model=CONST_GIVEN_R, constant_amp_R=0.1", GrowthParams::SUBCRITICAL, 1, 0.1,
         0, ""},
        {"constant R, subcritical", "growth_type=SUBCRITICAL, load_model=CONST_GIVEN_R, constant_amp_R=0.2",
         GrowthParams::SUBCRITICAL, 1, 0.2, 0, ""},
        {"constant R, subcritical, own schedule",
         "growth_type=SUBCRITICAL, load_model=CONST_GIVEN_R, constant_amp_R=0.2" + ownLines,
         GrowthParams::SUBCRITICAL, 3, 0.25, 0,
         "load_model=CONST_GIVEN_R is not used: load_schedule_data gives the loads"},
        {"constant R, quasi-static", "growth_type=QUASI_STATIC, load_model=CONST_GIVEN_R, constant_amp_R=0.1",
         GrowthParams::QUASI_STATIC, 0, 0.0, 0, "load_model=CONST_GIVEN_R is not used with growth_type=QUASI_STATIC"},
        {"exponential, type unset", "load_model=QS_EXPONENTIAL", GrowthParams::QUASI_STATIC, 0, 0.0, 1, ""},
        {"exponential, quasi-static", "growth_type=QUASI_STATIC, load_model=QS_EXPONENTIAL",
         GrowthParams::QUASI_STATIC, 0, 0.0, 1, ""},
        {"exponential, quasi-static, own loads",
         "growth_type=QUASI_STATIC, load_model=QS_EXPONENTIAL, quasi_static_loads=[\"ONE_STEP: 2 FINAL 1.5 1 0\"]",
         GrowthParams::QUASI_STATIC, 0, 0.0, 2,
         "load_model=QS_EXPONENTIAL is not used: quasi_static_loads gives the loads"},
        {"exponential, subcritical", "growth_type=SUBCRITICAL, load_model=QS_EXPONENTIAL", GrowthParams::SUBCRITICAL,
         0, 0.0, 0, "load_model=QS_EXPONENTIAL is not used with growth_type=SUBCRITICAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        // Made before the script is played and anew for each case, so the messages compared below
        // are those of this statement.
        ZTools::WarningCapture warnings;
        GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
        engine.Play("SetGrowthParams(" + c.arguments + ")\n");
        const GrowthParams& record = engine.command->group.params;
        EXPECT_EQ(record.growthType, c.growthType);
        const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(record.loadSchedule.get());
        // Asking for no schedule matters as much as asking for the right one: a load model that
        // disagrees with the growth type must not leave its loads behind.
        if (c.scheduleStep == 0) {
            EXPECT_EQ(schedule, nullptr);
        } else {
            ASSERT_NE(schedule, nullptr);
            ASSERT_EQ(schedule->root->children.Count(), 1);
            const auto* event = dynamic_cast<const ZTools::SimpleCyclic*>(schedule->root->children[0].get());
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->r, c.r);
            ASSERT_EQ(event->kmax.items.Count(), 1);
            EXPECT_EQ(event->kmax.items[0].step, c.scheduleStep);
        }
        if (c.quasiStaticStep == 0) {
            EXPECT_EQ(record.quasiStaticLoads.items.Count(), 0);
        } else {
            ASSERT_EQ(record.quasiStaticLoads.items.Count(), 1);
            EXPECT_EQ(record.quasiStaticLoads.items[0].step, c.quasiStaticStep);
        }
        std::vector<std::string> expected;
        if (*c.warning != '\0')
            expected.push_back(std::string("WARNING ") + c.warning);
        // The whole list is compared, so an unexpected warning fails the case as surely as a
        // missing one.
        EXPECT_EQ(warnings.Messages(), expected);
    }
}

TEST_F(GrowthParamMixinTest, AMissionFileBecomesTheScheduleWithItsMap)
{
    TempDirectory dir;
    // The file is opened while the statement is parsed, so it has to exist before the script is
    // played.
    WriteTextFile(dir / "mission.txt", "*MISSION\n*LOADSTEPS\nA 2.0 1.0 1\nB 1.0 1.0 2\n*END LOADSTEPS\n*END MISSION\n");
    GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
    engine.Play("SetGrowthParams(load_schedule='" + (dir / "mission.txt") + "')\n");
    const GrowthParams& record = engine.command->group.params;
    const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(record.loadSchedule.get());
    ASSERT_NE(schedule, nullptr);
    // The two load steps of the file form one event together, not one each.
    ASSERT_EQ(schedule->root->children.Count(), 1);
    EXPECT_NE(dynamic_cast<const ZTools::NonPropCyclic*>(schedule->root->children[0].get()), nullptr);
    // The map comes from the same file; the statement gives no load_step_map.
    EXPECT_NE(record.loadStepMap, nullptr);
}

TEST_F(GrowthParamMixinTest, TheLinesArePrintedAsWritten)
{
    TempDirectory dir;
    {
        // The engine's stream is closed with the inner block, so the log is complete when it is
        // read below.
        GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
        engine.Play("SetGrowthParams(growth_type=SUBCRITICAL, gamma_II=0.5, closure_flag=true, "
                    "aniso_tough_params=[1, 2.5], user_py_file='u.py')\n"
                    "SetGrowthParams(max_kink_angle=30)\n");
    }
    const std::string log = ReadTextFile(dir / "playback.log");
    // Parameters that were not given are printed with their defaults, and true appears as 1. There
    // is no line for max_kink_angle, as the first statement does not set it.
    const std::string first = "    growth_type           : SUBCRITICAL\n"
                              "    fem_units             : \n"
                              "    SERR_equiv_sign       : \n"
                              "    gamma_II              : 0.5\n"
                              "    gamma_III             : 0\n"
                              "    closure_flag          : 1\n"
                              "    accelerate            : 1\n"
                              "    constant_time_k       : 0\n"
                              "    extension_type        : MEDIAN_EXT\n"
                              "    eta_II                : 1\n"
                              "    eta_III               : 1\n"
                              "    load_schedule_data    : []\n"
                              "    growth_model          : []\n"
                              "    load_step_map         : []\n"
                              "    load_sequence_alg     : \n"
                              "    kink_angle_strategy   : \n"
                              "    kink_angle_parameter  : \n"
                              "    quasi_static_n        : -1\n"
                              "    quasi_static_loads    : []\n"
                              "    user_py_file          : u.py\n"
                              "    aniso_tough_params    : [1,2.5]\n"
                              "    saved_file_name       : \n";
    EXPECT_NE(log.find(first), std::string::npos) << log;
    // The angle is logged in degrees as written, though the record holds radians. Its neighbours
    // are part of the search because the line has a fixed place between them.
    EXPECT_NE(log.find("    kink_angle_parameter  : \n    max_kink_angle        : 30\n    quasi_static_n"),
              std::string::npos)
        << log;
}

TEST(GrowthParamMixinDeathTest, ParameterErrorsEndTheRunWithTheirCodes)
{
    // The arguments, the exit code, the first line of the status file and the detail line of the
    // report.
    struct Case {
        const char* arguments;
        int exitCode;
        const char* status;
        const char* detail;
    };
    // NASGROV4 takes 29 values and gets 19 here. A missing schedule file and a malformed one end
    // with codes of their own, 2 and 1, so a calling script can tell them apart.
    const Case cases[] = {
        {"fcg_model_flags=[PARIS,WALKER], fcg_model_props=[1, 2, 3, 4, 5]", 3, "ERROR_PARAMETER",
         "    Growth model and parameters missmatch"},
        {"fcg_model_flags=[NASGROV4], fcg_model_props=[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
         "19]",
         3, "ERROR_PARAMETER", "    Growth model and parameters missmatch"},
        {"load_schedule='missing.txt'", 2, "ERROR_FILE_NAME", "    Cannot open load schedule file (missing.txt)"},
        {"load_schedule='bad.txt'", 1, "ERROR_FILE_FORMAT", "    File format error in load sequence file (bad.txt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDirectory dir;
        // Unlike the mission file accepted above, this one stops after a load step, without its
        // closing lines.
        WriteTextFile(dir / "bad.txt", "*MISSION\n*LOADSTEPS\nA 1 1 1\n");
        // There is no fixture, so the growth models are installed in the child itself. The working
        // directory is changed there too, which keeps the parent's and lets the messages show
        // plain relative names. The status file is set directly on the core, because
        // SetGrowthParams is the one command this engine knows.
        EXPECT_EXIT(
            {
                ZTools::InstallGrowthModels();
                std::filesystem::current_path(dir.path);
                GroupEngine<GrowthCommand> engine(dir / "playback.log", "SetGrowthParams");
                engine.core.statusFileName = (dir / "status.txt").c_str();
                engine.Play(std::string("SetGrowthParams(") + c.arguments + ")\n");
            },
            testing::ExitedWithCode(c.exitCode), "Parameter Error: ");
        // The detail line differs from case to case, so the complete frame is looked for in the
        // log, while the pattern above matches just the heading.
        const std::string frame = std::string(77, '=') + "\nParameter Error: \n" + c.detail + "\n" +
                                  std::string(77, '=') + "\n";
        EXPECT_NE(ReadTextFile(dir / "playback.log").find(frame), std::string::npos);
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this asks whether the file begins with the status word and the heading.
        EXPECT_EQ(ReadTextFile(dir / "status.txt").rfind(std::string(c.status) + "\nParameter Error: \n", 0), 0u);
    }
}

} // namespace
