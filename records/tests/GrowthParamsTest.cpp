#include "base/ExceptBase.h"
#include "records/CrackGrowthRate.h"
#include "records/FatigueLoadScheduleBase.h"
#include "records/GrowthParams.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using namespace ZTools;

namespace {

// The prefix is put before each line, so nested sections can be checked for their indentation.
std::string Written(const GrowthParams& params, const char* prefix = "")
{
    std::ostringstream out;
    params.Write(out, prefix);
    return out.str();
}

// Reads into an object the caller already has, so a test can fill fields beforehand and see
// whether Read resets them.
void ReadText(GrowthParams& params, const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in);
    params.Read(lines);
}

// A cycles part that only knows whether it uses slip planes.
class TestModelData : public GrowthModelData {
public:
    explicit TestModelData(bool slip) : slip(slip) {}
    // Copying the parameters goes through the base class, so Clone must create the derived type or
    // the slip flag would be lost.
    std::unique_ptr<GrowthModelData> Clone() const override { return std::make_unique<TestModelData>(*this); }
    bool UsesSlipPlanes() const override { return slip; }
    void WriteBlock(std::ostream& out, const String& prefix) const override
    {
        out << prefix.CStr() << "CYCLES_RATE_TYPE: TEST\n";
    }
    void WriteBlockLines(List<String>& lines) const override { lines.Append("CYCLES_RATE_TYPE: TEST"); }
    bool slip;
};

// A schedule whose body names itself, to see where the parameters put it.
class TestSchedule : public FatigueLoadScheduleBase {
public:
    std::unique_ptr<FatigueLoadScheduleBase> Clone() const override { return std::make_unique<TestSchedule>(*this); }
    // Writes one recognisable line with the prefix it was given, which shows both whether the
    // schedule was written and how far it was indented.
    void Write(std::ostream& out, const String& prefix) const override { out << prefix.CStr() << "TEST_SCHEDULE\n"; }
};

// The records tests read growth parameters without the growth library: the
// plain schedule stands in for the one the program installs at start-up.
std::unique_ptr<FatigueLoadScheduleBase> PlainSchedule()
{
    return std::make_unique<FatigueLoadScheduleBase>();
}

// Installs the factory while globals are initialised, before a test body runs. The comma
// expression only serves to give the constant a value; the call is what counts.
const bool kPlainSchedulesInstalled = (FatigueLoadScheduleBase::InstallFactory(PlainSchedule), true);

// The slip flag acts as a label: tests tell models apart by asking whether they use slip planes.
std::unique_ptr<CrackGrowthRate> ModelWithSlip(bool slip)
{
    auto model = std::make_unique<CrackGrowthRate>();
    model->cyclesPart = std::make_unique<TestModelData>(slip);
    return model;
}

// Compared character by character, so spacing is part of the format. A newly built object writes
// nothing beyond these lines, which means that fields at their defaults are left out.
const char* const kDefaultText = "GROWTH_PARAMS\n"
                                 "(\n"
                                 "    VERSION: 4\n"
                                 "    GROWTH_TYPE:     UNSET\n"
                                 "    FEM_UNITS: LEN: UNKNOWN STR: UNKNOWN TEMP: UNKNOWN TIME: UNKNOWN PASSES: PASSES\n"
                                 ")\n";

} // namespace

TEST(GrowthParams, Defaults)
{
    const GrowthParams params;
    EXPECT_EQ(params.growthType, GrowthParams::UNSET);
    EXPECT_EQ(params.etaII, 1.0);
    EXPECT_EQ(params.etaIII, 1.0);
    EXPECT_EQ(params.retardation, GrowthParams::RET_NONE);
    EXPECT_EQ(params.maxKinkAngle, -1.0);
    EXPECT_FALSE(params.maxKinkAngleSet);
    EXPECT_TRUE(params.accelerate);
    EXPECT_FALSE(params.loadSchedule);
    EXPECT_FALSE(params.loadStepMap);
    EXPECT_EQ(params.GrowthRates().Count(), 0);
    EXPECT_FALSE(params.mnplMserr);
    EXPECT_EQ(params.mnplKIcKIIc, 1.0);
    EXPECT_EQ(params.mnplKIcKIIIc, 1.0);
    EXPECT_EQ(params.mnplSratio, 0.3);
    EXPECT_EQ(params.mnplAlpha, 3.0);
    EXPECT_EQ(params.mnplClosureF2, 1.0);
    EXPECT_EQ(params.mnplCof, 0.0);
}

TEST(GrowthParams, EquivalentK)
{
    struct KCase {
        int equiv;
        int sign;
        Trivex k;
        double expected;
    };
    // With the second factor 1 and the third 0, the magnitude is the root of 9 + 16 = 5, and KIII
    // = 7 can affect the sign only. FROM_KI makes it -5 because KI is negative; a KI of exactly 0
    // counts as positive. An unknown equivalence type, here 7, falls back to KI.
    const Trivex k(-3.0, 4.0, 7.0);
    const KCase cases[] = {
        {GrowthParams::EQUIV_SRR, GrowthParams::FROM_KI, k, -5.0},
        {GrowthParams::EQUIV_SRR, GrowthParams::FROM_KII, k, 5.0},
        {GrowthParams::EQUIV_SRR, GrowthParams::FROM_KIII, k, 5.0},
        {GrowthParams::EQUIV_SRR, GrowthParams::ALWAYS_POS, k, 5.0},
        {GrowthParams::EQUIV_SRR, GrowthParams::ALWAYS_NEG, k, -5.0},
        {GrowthParams::EQUIV_SRR, GrowthParams::FROM_KI, Trivex(0.0, 4.0, 0.0), 4.0},
        {GrowthParams::EQUIV_SRR, GrowthParams::ALWAYS_NEG, Trivex(), 0.0},
        {GrowthParams::EQUIV_KI, GrowthParams::FROM_KI, k, -3.0},
        {GrowthParams::EQUIV_KRSS, GrowthParams::FROM_KI, Trivex(), 0.0},
        {7, GrowthParams::FROM_KI, k, -3.0},
    };
    for (const KCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "equiv " << c.equiv << " sign " << c.sign);
        GrowthParams params;
        params.equivType = c.equiv;
        params.signSource = c.sign;
        params.gammaII = 1.0;
        params.gammaIII = 0.0;
        EXPECT_EQ(params.EquivalentK(c.k), c.expected);
    }
}

TEST(GrowthParams, ResolvedShearEquivalenceNeedsItsParameters)
{
    GrowthParams params;
    params.equivType = GrowthParams::EQUIV_KRSS;
    {
        // Without its parameters this equivalence does not fail but logs one message and returns
        // KI. The inner scope ends the capture before the second half of the test.
        LogCapture log;
        EXPECT_EQ(params.EquivalentK(Trivex(2.0, 3.0, 4.0)), 2.0);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "Parameters not set for K_eq=K_rss; using KI");
    }
    params.resolvedShearParamsSet = true;
    params.resolvedShearParams.resolvedShearStressIntensity =
        [](const Trivex&, const Trivex&, const ResolvedShearParams&, const Trivex& k) { return k; };
    EXPECT_EQ(params.EquivalentK(Trivex(2.0, 3.0, 4.0)), 5.0);
}

TEST(GrowthParams, TemperatureTables)
{
    GrowthParams params;
    EXPECT_THROW(params.ModulusAt(20.0), GrowthParams::MissingEData);
    EXPECT_THROW(params.YieldStrengthAt(20.0), GrowthParams::MissingYSData);
    params.modulusTable = std::make_unique<ZTools::InterpFunc>();
    params.modulusTable->AddPoint(20.0, 200000.0);
    params.modulusTable->AddPoint(400.0, 180000.0);
    // 210 lies midway between 20 and 400, so the modulus is the mean of the two entries. Below the
    // first temperature the first value is kept rather than extrapolated.
    EXPECT_EQ(params.ModulusAt(210.0), 190000.0);
    EXPECT_EQ(params.ModulusAt(0.0), 200000.0);
}

TEST(GrowthParams, ModelSelection)
{
    GrowthParams params;
    params.SetGrowthRate({0, 0, 0}, std::make_unique<CrackGrowthRate>());
    params.SetGrowthRate({0, 0, 1}, ModelWithSlip(true));
    params.SetCurrentGrowthRate({0, 0, 0});
    CrackGrowthRate* first = params.CurrentGrowthRate();
    ASSERT_NE(first, nullptr);

    // A failed selection must not push onto the stack either, otherwise a later restore would be
    // out of step.
    params.SelectGrowthRate(-1, 5);   // no match: nothing changes
    EXPECT_EQ(params.CurrentGrowthRate(), first);
    EXPECT_EQ(params.SelectionDepth(), 0);

    // The call finds the model under {0, 0, 1} and saves the former choice, so the depth grows to
    // 1. RestoreGrowthRate takes that choice back off the stack.
    params.SelectGrowthRate(-1, 1);
    EXPECT_EQ(params.CurrentGrowthRate(), params.FindGrowthRate(0, 1));
    EXPECT_EQ(params.SelectionDepth(), 1);
    params.RestoreGrowthRate();
    EXPECT_EQ(params.CurrentGrowthRate(), first);
    params.RestoreGrowthRate();   // empty stack: nothing
    EXPECT_EQ(params.CurrentGrowthRate(), first);

    EXPECT_FALSE(params.crystallographicKs);
    // The current model is the plain one again, so the flag can only have come from the other
    // model in the set. It is not kept up to date by itself: adding the model left it false until
    // this call.
    params.UpdateCrystallographicFlag();
    EXPECT_TRUE(params.crystallographicKs);
}

TEST(GrowthParams, DeepCopyRefersOnlyToItsOwnModels)
{
    auto source = std::make_unique<GrowthParams>();
    source->SetGrowthRate({0, 0, 0}, ModelWithSlip(false));
    source->SetGrowthRate({0, 0, 1}, ModelWithSlip(true));
    source->SetCurrentGrowthRate({0, 0, 0});
    // Leaves the second model current and the first on the stack, so the copy has to carry over
    // both the choice and the saved one.
    source->SelectGrowthRate(-1, 1);
    source->loadSchedule = std::make_unique<TestSchedule>();
    source->loadStepMap = std::make_unique<LoadStepMap>();
    source->yieldTable = std::make_unique<ZTools::InterpFunc>();
    source->yieldTable->AddPoint(1.0, 2.0);
    source->quasiStaticLoads.items.Append(LoadStepList::LoadStepItem(2, -1, 1.5, 1.0, 0.0));

    GrowthParams copy(*source);
    const CrackGrowthRate* copyCurrent = copy.CurrentGrowthRate();
    ASSERT_NE(copyCurrent, nullptr);
    EXPECT_NE(copyCurrent, source->CurrentGrowthRate());
    // The copy's current model must be found in its own set under the same key. A pointer taken
    // over from the source would fail here and dangle after the source is destroyed.
    EXPECT_EQ(copyCurrent, copy.FindGrowthRate(0, 1));
    EXPECT_EQ(copy.SelectionDepth(), 1);
    EXPECT_NE(copy.loadSchedule.get(), source->loadSchedule.get());
    // Shows that the schedule was cloned with its real type and not cut down to the base class.
    EXPECT_NE(dynamic_cast<TestSchedule*>(copy.loadSchedule.get()), nullptr);
    EXPECT_NE(copy.yieldTable.get(), source->yieldTable.get());
    EXPECT_TRUE(copy.quasiStaticLoads == source->quasiStaticLoads);

    // With the source gone, restoring works only if the saved selection also refers to the copy's
    // own models.
    source.reset();
    copy.RestoreGrowthRate();
    EXPECT_EQ(copy.CurrentGrowthRate(), copy.FindGrowthRate(0, 0));
    EXPECT_FALSE(copy.CurrentGrowthRate()->UsesSlipPlanes());

    copy = copy;   // self-assignment leaves it unchanged
    EXPECT_EQ(copy.GrowthRates().Count(), 2);
}

TEST(GrowthParams, SortedCopiesAreInKeyOrder)
{
    GrowthParams params;
    // The keys go in as 2, 0, 1, and only the one ending in 1 uses slip planes. In insertion order
    // that model would come last; in key order it is the middle one.
    for (int third : {2, 0, 1})
        params.SetGrowthRate({0, 0, third}, ModelWithSlip(third == 1));
    const List<std::unique_ptr<CrackGrowthRate>> sorted = params.SortedGrowthRateCopies();
    ASSERT_EQ(sorted.Count(), 3);
    EXPECT_FALSE(sorted[0]->UsesSlipPlanes());
    EXPECT_TRUE(sorted[1]->UsesSlipPlanes());
    EXPECT_FALSE(sorted[2]->UsesSlipPlanes());
    // The list holds copies, so changing them leaves the models in the parameters alone.
    EXPECT_NE(sorted[1].get(), params.FindGrowthRate(0, 1));
}

TEST(GrowthParams, ReadGrowthRatesFromLines)
{
    GrowthParams params;
    params.SetGrowthRate({0, 0, 0}, ModelWithSlip(true));
    params.SetCurrentGrowthRate({0, 0, 0});
    params.SelectGrowthRate(0, 0);
    const CrackGrowthRate* old = params.FindGrowthRate(0, 0);
    {
        LogCapture log;
        // Two models' worth of checking hangs on this failure: the bad line must throw, log once
        // and leave the existing set in place, so the same model pointer is found afterwards.
        EXPECT_THROW(params.ReadGrowthRates(List<String>{"VERSION: 2", "NUM_MODELS: 1", "BAD"}),
                     GrowthParams::FormatException);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "Error reading CRACK_GROWTH_RATE");
    }
    EXPECT_EQ(params.FindGrowthRate(0, 0), old);
    // A successful read replaces the whole set, empties the selection stack and makes the first
    // model current. The old model under this key used slip planes and the new one does not, which
    // shows the replacement.
    params.ReadGrowthRates(
        List<String>{"VERSION: 2", "NUM_MODELS: 2", "CYCLES_RATE_TYPE: NONE", "TIME_RATE_TYPE: NONE",
                     "CYCLES_RATE_TYPE: NONE", "TIME_RATE_TYPE: NONE"});
    EXPECT_EQ(params.GrowthRates().Count(), 2);
    EXPECT_EQ(params.SelectionDepth(), 0);
    EXPECT_EQ(params.CurrentGrowthRate(), params.FindGrowthRate(0, 0));
    EXPECT_FALSE(params.CurrentGrowthRate()->UsesSlipPlanes());
}

TEST(GrowthParams, NameFunctions)
{
    // The name table counts from 0, but the stored angle keeps 0 for unset, so MTS is entry 0 here
    // and value 1 below. An index past the table gives an empty string instead of an error.
    EXPECT_STREQ(GrowthParams::KinkAngleName(0), "MTS");
    EXPECT_STREQ(GrowthParams::KinkAngleName(9), "");
    EXPECT_EQ(GrowthParams::KinkAngleFromName("UNSET"), 0);
    EXPECT_EQ(GrowthParams::KinkAngleFromName("mts"), 1);
    EXPECT_STREQ(GrowthParams::GrowthTypeName(9), "UNSET");
    EXPECT_EQ(GrowthParams::ClosureModelFromName("OTHER"), 2);
    EXPECT_TRUE(GrowthParams::EnergyOptionFromName("SERR"));
    // Kink angle names are accepted in lower case, but this toughness name is not, and it throws
    // instead of falling back to a default.
    EXPECT_THROW(GrowthParams::ToughnessTypeFromName("isotropic"), GrowthParams::BadGrowthOption);
}

TEST(GrowthParamsSection, DefaultsWriteSixLines)
{
    EXPECT_EQ(Written(GrowthParams()), kDefaultText);
}

TEST(GrowthParamsSection, VersionsOtherThanFour)
{
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    // The body of a version 2 section is passed over, even lines that are no keywords. The type
    // set beforehand is lost as well, since Read starts from defaults. Version 5 throws, while
    // version 0 is read by keyword.
    ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 2\nGROWTH_TYPE: QUASI_STATIC\nANYTHING at all\n)\n");
    EXPECT_EQ(Written(params), kDefaultText);
    EXPECT_THROW(ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 5\n)\n"), GrowthParams::VersionException);
    ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 0\nGROWTH_TYPE: SUBCRITICAL\n)\n");
    EXPECT_EQ(params.growthType, GrowthParams::SUBCRITICAL);
}

TEST(GrowthParamsSection, RichRecordRoundTrips)
{
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    params.femUnits.FromString("MM|MPA|C|SEC|PASSES");
    params.equivType = GrowthParams::EQUIV_SRR;
    params.signSource = GrowthParams::ALWAYS_NEG;
    params.gammaII = 0.1;
    params.gammaIII = 1.0 / 3.0;
    params.closureFlag = true;
    params.accelerate = false;
    params.loadStepMap = std::make_unique<LoadStepMap>();
    params.loadStepMap->EnsureSteps(2);
    params.loadSchedule = std::make_unique<FatigueLoadScheduleBase>();
    // The models are stored in reverse key order on purpose, and the current one is the second to
    // be added. After reading, {0, 0, 0} must still be the current key.
    params.SetGrowthRate({0, 0, 1}, std::make_unique<CrackGrowthRate>());
    params.SetGrowthRate({0, 0, 0}, std::make_unique<CrackGrowthRate>());
    params.SetCurrentGrowthRate({0, 0, 0});
    params.loadSchedLabel = "two words";
    params.retardation = GrowthParams::MOD_GEN_WILLENBORG;
    params.modGenWillenborgParam = 0.7;
    params.kinkAngle = 4;
    params.maxKinkAngleSet = true;
    params.maxKinkAngle = 1.2345678901234;
    params.userPyFile = "my model.py";
    params.modulusTable = std::make_unique<ZTools::InterpFunc>();
    for (int i = 0; i < 4; ++i)
        params.modulusTable->AddPoint(20.0 * i, 200000.0 - i);
    params.pairingOrder = 2;
    params.anisoToughSet = true;
    params.anisoTough = List<double>{1.5, 2.5};
    params.trackFractionalSet = true;
    params.trackFractional = "ALL";
    params.mnplSratio = 0.25;
    params.mnplMserr = true;
    params.savedFileName = "saved.gp";

    const std::string text = Written(params, "  ");
    GrowthParams read;
    ReadText(read, text);
    // Since the text is the same after a full round trip, a field that was written but not read,
    // or read into the wrong place, would show here.
    EXPECT_EQ(Written(read, "  "), text);
    EXPECT_EQ(read.modulusTable->Count(), 4);
    EXPECT_EQ(read.GrowthRates().Count(), 2);
    EXPECT_EQ(read.CurrentGrowthRate(), read.FindGrowthRate(0, 0));
    EXPECT_EQ(read.loadSchedLabel, "two words");
    // One third has no finite decimal form, so this requires it to be written with nearly all
    // digits of a double.
    EXPECT_NEAR(read.gammaIII, params.gammaIII, 1e-15);
    EXPECT_NE(text.find("  GROWTH_PARAMS\n  (\n      VERSION: 4\n"), std::string::npos);
    EXPECT_NE(text.find("      CRACK_GROWTH_RATE\n      (\n          VERSION: 2\n"), std::string::npos);
}

TEST(GrowthParamsSection, NestedSectionsByGrowthType)
{
    GrowthParams params;
    params.loadSchedule = std::make_unique<TestSchedule>();
    params.SetGrowthRate({0, 0, 0}, std::make_unique<CrackGrowthRate>());
    params.SetCurrentGrowthRate({0, 0, 0});
    params.growthType = GrowthParams::SUBCRITICAL;
    // The outer prefix is two spaces and the section indents its contents by four more, so the
    // nested schedule starts after six.
    EXPECT_NE(Written(params, "  ").find("\n      TEST_SCHEDULE\n"), std::string::npos);

    // The schedule and model are still held by the object, but sections that only subcritical
    // growth uses are not written for this type. The object read back therefore has neither of
    // them.
    params.growthType = GrowthParams::QUASI_STATIC;
    params.quasiStaticN = 2.0;
    const std::string text = Written(params);
    EXPECT_EQ(text.find("TEST_SCHEDULE"), std::string::npos);
    EXPECT_EQ(text.find("CRACK_GROWTH_RATE"), std::string::npos);
    EXPECT_NE(text.find("    QUASI_STATIC_N: 2\n    QUASI_STATIC_LOADS: \n    NO_LOAD_STEPS:\n"), std::string::npos);
    GrowthParams read;
    ReadText(read, text);
    EXPECT_FALSE(read.loadSchedule);
    EXPECT_EQ(read.GrowthRates().Count(), 0);
    EXPECT_EQ(read.quasiStaticN, 2.0);
}

// A program that never installed the load schedules or the growth models
// hears so by name instead of reading schedules as empty and refusing models
// as bad lines.
TEST(GrowthParamsSection, UninstalledCataloguesFailLoudly)
{
    // Passing null takes the factory away for the whole program, not only for this object.
    FatigueLoadScheduleBase::InstallFactory(nullptr);
    GrowthModelData::InstallFactory(nullptr);
    GrowthParams params;
    // A try block is used because the message itself matters: it has to name the install function
    // the program must call.
    try {
        ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 4\nFATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\n)\n)\n");
        FAIL() << "no error";
    } catch (const LookupError& error) {
        EXPECT_NE(std::string(error.what()).find("InstallLoadSchedule()"), std::string::npos);
    }
    try {
        GrowthModelData::Make(0, 0, 0, 0, 0, 0);
        FAIL() << "no error";
    } catch (const LookupError& error) {
        EXPECT_NE(std::string(error.what()).find("InstallGrowthModels()"), std::string::npos);
    }
    // Puts the plain factory back, since other tests in this program read schedules and would fail
    // without it.
    FatigueLoadScheduleBase::InstallFactory(PlainSchedule);
}

TEST(GrowthParamsSection, KeywordErrors)
{
    // Each text breaks one rule: five numbers where three pairs need six, a keyword without its
    // value, an unknown keyword, a nested section that fails, a section left open, a wrong
    // heading. All must end in the same exception type, whichever part noticed the error.
    const char* const cases[] = {
        "GROWTH_PARAMS\n(\nVERSION: 4\nE_VS_TEMP: 3\n1 2 3 4 5\n)\n",
        "GROWTH_PARAMS\n(\nVERSION: 4\nSEQUENCE_ALGORITHM: GEN_WILLENBORG\n)\n",
        "GROWTH_PARAMS\n(\nVERSION: 4\nNO_SUCH_KEYWORD: 1\n)\n",
        "GROWTH_PARAMS\n(\nVERSION: 4\nETA_II:\n)\n",
        "GROWTH_PARAMS\n(\nVERSION: 4\nFATIGUE_LOAD_SCHEDULE\n(\nVERSION: 9\n)\n)\n",
        "GROWTH_PARAMS\n(\nVERSION: 4\nQUASI_STATIC_LOADS:\nBAD\n)\n",
        "GROWTH_PARAMS\n(\nVERSION: 4\n",
        "PARAMS\n(\nVERSION: 4\n)\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        GrowthParams params;
        EXPECT_THROW(ReadText(params, text), GrowthParams::FormatException);
    }
    GrowthParams params;
    // Errors in the units line keep their own type and are not turned into the parameters' format
    // error, so callers have to expect both.
    EXPECT_THROW(ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 4\nFEM_UNITS: LEN:\n)\n"), Units::FormatException);
}

// A failure inside a nested section reaches the user with the file, the
// line of the innermost failure, the section and the inner reason.
TEST(GrowthParamsSection, NestedErrorNamesFileLineAndReason)
{
    std::istringstream in("GROWTH_PARAMS\n(\nVERSION: 4\nLOAD_STEP_MAP\n(\nVERSION: 1\n"
                          "SUB_RANGE: 2\n1 0 0\n)\n)\n");
    // The name given here is the one that has to appear in the error.
    FileIterator lines(in, "params.txt");
    LogCapture log;
    GrowthParams params;
    try {
        params.Read(lines);
        FAIL() << "no error";
    } catch (const GrowthParams::FormatException& error) {
        EXPECT_EQ(error.fileName, "params.txt");
        EXPECT_EQ(error.lineNumber, 8);
        EXPECT_STREQ(error.what(), "params.txt, line 8: error reading LOAD_STEP_MAP: "
                                   "bad file section at params.txt, line 8: \"1 0 0\"");
    }
}

TEST(GrowthParamsSection, KeywordValues)
{
    GrowthParams params;
    ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 4\nE_VS_TEMP: 3\n1 2 3 4 5 6\nUSER_PY_FILE: a  b\n"
                     "SERR_EFF:\nANISO_TOUGH: 1 2\nANISO_TOUGH: 3\nKINK_ANGLE: FOO\nCLOSURE_FLAG:\n)\n");
    // The 3 counts pairs, so six numbers make three points.
    EXPECT_EQ(params.modulusTable->Count(), 3);
    // The value is put together from words with one space between them, so the double space in the
    // text does not survive.
    EXPECT_EQ(params.userPyFile, "a b");
    EXPECT_EQ(params.equivType, GrowthParams::EQUIV_SRR);
    // Repeated lines add to the list instead of replacing it: two values and then one make three.
    EXPECT_EQ(params.anisoTough.Count(), 3);
    // An unknown kink angle name is not an error and gives 1, the value that also stands for MTS.
    // A flag keyword without a value, as on the last line of the text, means true.
    EXPECT_EQ(params.kinkAngle, 1);
    EXPECT_TRUE(params.closureFlag);
}

TEST(GrowthParamsSection, LegacyVersionThree)
{
    GrowthParams params;
    // The old format goes by position: the lines after GLOBAL_CLOSURE and TEMPERATURE_SOURCE are
    // passed over whatever they hold, and so is the line after PY_EXT_FILE. Old names map to
    // present values, for example KSI_IN to a full set of units and WILLENBORG to GEN_WILLENBORG.
    ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 3\nLOAD_MODEL: CONST_GIVEN_R\nEXTEND_TYPE: CYCLES\n"
                     "FEM_UNITS: KSI_IN\nGLOBAL_CLOSURE: TRUE\nskipped line\nTEMPERATURE_SOURCE: CONSTANT\n"
                     "skipped\nCONST_AMP_R: 0.1\nRETARD_MODEL: WILLENBORG 1 2\nEFFECTIVE_TYPE: SERR\n"
                     "GAMMA_II: 0.5\nGAMMA_III: 0.25\nANGLE_STRAT: MSS\nETA_II: 2\nETA_III: 3\n"
                     "TOUGHNESS_TYPE: ISOTROPIC\nCONST_MEDIAN_STEP: 1\nCONST_CYCLES_STEP: 2\n"
                     "PY_EXT_FILE: x.py\nanything\n)\n");
    EXPECT_EQ(params.extendType, GrowthParams::CYCLES);
    EXPECT_EQ(params.femUnits.ToString(), "INCH|KSI|F|SEC|PASSES");
    EXPECT_TRUE(params.closureFlag);
    EXPECT_EQ(params.retardation, GrowthParams::GEN_WILLENBORG);
    EXPECT_EQ(params.equivType, GrowthParams::EQUIV_SRR);
    EXPECT_EQ(params.gammaIII, 0.25);
    EXPECT_EQ(params.kinkAngle, 2);
    EXPECT_EQ(params.etaIII, 3.0);

    // A required legacy line is missing: the ")" line is not "GAMMA_II:".
    EXPECT_THROW(ReadText(params, "GROWTH_PARAMS\n(\nVERSION: 3\nLOAD_MODEL: QS_MAXG\nEFFECTIVE_TYPE: KI\n)\n"),
                 GrowthParams::FormatException);
}
