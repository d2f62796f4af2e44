/*
 * Checks the text form of a crack growth history: nested steps, fronts and points with end
 * markers, followed by the load step maps. BodyOf writes a history to a string and ReadBody parses
 * one into a new history, so most tests compare text with text or feed hand-written input to the
 * reader. LogCapture collects the messages logged while reading. Options the reader does not know
 * are logged and skipped, whereas lines with too few values throw.
 */
#include "records/CrackGrowthData.h"
#include "records/CrackGrowthWrappers.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::Trivex;
using namespace ZTools;

namespace {

std::string BodyOf(const CrackGrowthData& data)
{
    std::ostringstream out;
    data.Write(out);
    return out.str();
}

std::unique_ptr<CrackGrowthData> ReadBody(const std::string& text)
{
    auto data = std::make_unique<CrackGrowthData>();
    std::istringstream in(text);
    // The iterator works on the local stream, so both must live until Read returns; the history
    // does not need them afterwards.
    FileIterator lines(in);
    data->Read(lines);
    return data;
}

// A point with every member present.
FrontPoint FullPoint()
{
    FrontPoint point;
    // Sets the 22 lowest presence bits. Members without their bit would not be written, and the
    // round trip would not test them.
    point.presence = 0x3FFFFF;
    point.NPos = 0.25;
    // NO_DBL_VALUE marks a number that is not known. It is placed in lists, vectors and single
    // members here, since it has to come back from the text as the same marker.
    point.Ks = {Trivex(12.5, -0.125, NO_DBL_VALUE), Trivex(1e-9, 2e12, 3)};
    point.Gs = {Trivex(0.001, 0.002, 0.003)};
    point.Js = {1.5, NO_DBL_VALUE};
    point.Ts = {-3.25};
    point.Temp = {20, 21};
    point.Coord = Trivex(1, 2, 3);
    point.Axes[0] = Trivex(0, 1, 0);
    point.Axes[1] = Trivex(-1, 0, 0);
    point.KAng = NO_DBL_VALUE;
    point.Ext = 0.0625;
    point.NodeId = 1234;
    point.SectId[0] = 7;
    point.SectId[1] = 0;
    point.CODs = {Trivex(1e-5, 2e-5, 3e-5)};
    point.EditExtras().DcPoint = Trivex(NO_DBL_VALUE, 0.5, 0.5);
    point.EditExtras().Moduli = 200000;
    point.EditExtras().YS = 350;
    point.EditExtras().DEPTH = 0.75;
    // The empty list in the middle must keep its place; if it were dropped, the third list would
    // move to index 1.
    point.EPJs = {List<double>{1, 2, 3}, List<double>{}, List<double>{NO_DBL_VALUE}};
    point.FExt = {FractionalPart{"LoadCase_1", 0.5}, FractionalPart{"LoadCase_2", 0.25}};
    point.FAng = {FractionalPart{"Mode", -0.125}};
    point.EditExtras().CGM = "Paris law";
    point.EditExtras().TGM = "none";
    return point;
}

std::unique_ptr<CrackGrowthData> FullHistory()
{
    auto data = std::make_unique<CrackGrowthData>();
    data->presence = CrackGrowthData::HAS_START_POINT | CrackGrowthData::HAS_START_LEN;
    data->startPoint = Trivex(0.5, -1, 2);
    data->startLen = 0.1;
    for (int s = 0; s < 2; ++s) {
        data->EnsureStepFrontPoint(s, 0, 0);
        // Point 1 of front 1 is the one filled below. Point 0 before it stays without any presence
        // bit, so a point with no members is written and read as well.
        data->EnsureStepFrontPoint(s, 1, 1);
        CrackStep& step = data->steps[s];
        step.presence = 0x7F9;
        step.name = "Step one";
        step.extType = CrackStep::CYCLES;
        // Too large for 32 bits, so a narrower type on the way out or in would show.
        step.cycles = 123456789012345;
        step.time = 3600.5;
        step.fraction = 0.5;
        step.stopReason = CrackStep::K_CRIT;
        step.length = 0.01;
        step.totalPasses = 42;
        step.sifCompFlags = CrackStep::M_INTEGRAL | CrackStep::CFT | CrackStep::EPS0;
        CrackFront& front = step.fronts[0];
        front.presence = 0x3FF;
        front.id = 3;
        front.start = Trivex(0, 0, 0);
        front.stop = Trivex(1, 0, 0);
        front.symmetry = true;
        front.srcFile = "front.frt";
        front.extMult = 1.25;
        front.fitFrt = {Trivex(0, 1, 0), Trivex(1, 1, 0)};
        front.fitOld = {Trivex(0, 0, 0)};
        front.fitExt = {0.1, 0.2};
        front.fitParams.smoothingType = FitFrontParams::MOVING_POLY;
        front.fitParams.movingPolyRange = 9;
        front.points[0] = FullPoint();
        step.fronts[1].points[1].presence = FrontPoint::HAS_NPOS;
        step.fronts[1].points[1].NPos = 1;
    }
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 2);
    map.SetLabel(1, "ramp");
    data->SetLoadStepMap(0, map);
    // An empty map for step 1 is a real entry and has to survive, which makes two maps in the
    // file.
    data->SetLoadStepMap(1, LoadStepMap());
    return data;
}

} // namespace

TEST(CrackGrowthSection, RoundTripIsIdentical)
{
    LogCapture log;
    auto data = FullHistory();
    const std::string first = BodyOf(*data);
    auto back = ReadBody(first);
    // Equal text shows that reading loses nothing that was written. A member missing from the text
    // altogether would go unnoticed, which is why single values are checked below.
    EXPECT_EQ(BodyOf(*back), first);
    // A name the writer uses but the reader does not know would leave a message here.
    EXPECT_TRUE(log.messages.empty());

    const FrontPoint& point = back->steps[1].fronts[0].points[0];
    EXPECT_EQ(point.presence, 0x3FFFFFu);
    EXPECT_EQ(point.Ks[0].z, NO_DBL_VALUE);
    EXPECT_EQ(point.Js[1], NO_DBL_VALUE);
    EXPECT_EQ(point.KAng, NO_DBL_VALUE);
    EXPECT_EQ(point.Extras().DcPoint.x, NO_DBL_VALUE);
    EXPECT_EQ(point.EPJs.Count(), 3);
    EXPECT_EQ(point.EPJs[1].Count(), 0);
    EXPECT_EQ(point.EPJs[2][0], NO_DBL_VALUE);
    EXPECT_EQ(point.SectId[1], 0);
    EXPECT_EQ(point.FExt[1], (FractionalPart{"LoadCase_2", 0.25}));
    EXPECT_STREQ(point.Extras().CGM, "Paris law");
    const CrackStep& step = back->steps[1];
    EXPECT_EQ(step.cycles, 123456789012345);
    EXPECT_EQ(step.sifCompFlags, CrackStep::M_INTEGRAL | CrackStep::CFT | CrackStep::EPS0);
    EXPECT_EQ(step.stopReason, CrackStep::K_CRIT);
    EXPECT_EQ(step.fronts[0].fitParams.movingPolyRange, 9);
    EXPECT_TRUE(step.fronts[0].symmetry);
    EXPECT_EQ(back->loadCaseMaps.Count(), 2);
    ASSERT_NE(back->GetLoadStepMap(0), nullptr);
    EXPECT_STREQ(back->GetLoadStepMap(0)->Label(1), "ramp");
    EXPECT_EQ(back->GetLoadStepMap(0)->NumResultSets(), 2);
}

TEST(CrackGrowthSection, SectionFormAndStreamPosition)
{
    auto data = FullHistory();
    std::ostringstream out;
    data->WriteSection(out);
    out << "NEXT_SECTION\n";
    std::istringstream in(out.str());
    {
        // The caller takes the section's name line itself; the section reader then carries on from
        // the same stream.
        FileIterator caller(in);
        caller.Next();
        ASSERT_STREQ(caller.Field(0), "CRACK_GROWTH_DATA");
    }
    CrackGrowthData back;
    ReadCrackGrowthDataSection(back, in);
    EXPECT_EQ(BodyOf(back), BodyOf(*data));
    std::string rest;
    // The section reader must stop right after its own closing line. Had it read further ahead,
    // the start of the next section would be gone.
    std::getline(in, rest);
    EXPECT_EQ(rest, "NEXT_SECTION");
}

TEST(CrackGrowthSection, SmallBodyText)
{
    auto data = std::make_unique<CrackGrowthData>();
    data->EnsureStepFrontPoint(0, 0, 0);
    data->steps[0].fronts[0].presence = CrackFront::HAS_ID;
    data->steps[0].fronts[0].id = 2;
    FrontPoint& point = data->steps[0].fronts[0].points[0];
    point.presence = FrontPoint::HAS_GS | FrontPoint::HAS_KS | FrontPoint::HAS_SECT_ID | FrontPoint::HAS_CGM;
    // Numbers in the body have eight significant digits, so 1/3 becomes 0.33333333 and does not
    // come back exactly.
    point.Ks = {Trivex(1.0 / 3.0, 2, 3)};
    point.Gs = {Trivex(4, 5, 6)};
    point.SectId[0] = 3;   // the second stays -1: not written
    point.presence |= FrontPoint::HAS_TS;   // an empty list
    // A flag set with no names still yields a bare "SifCompFlags:" line, and an empty list a bare
    // "Ts:". An empty name or an unset CGM is left out despite its presence bit, since the reader
    // rejects a name line without a value.
    data->steps[0].presence = CrackStep::HAS_SIF_COMP_FLAGS | CrackStep::HAS_NAME;   // empty name: not written
    EXPECT_EQ(BodyOf(*data), "StepData: 1\n"
                             "SifCompFlags:\n"
                             "FrtData: 1\n"
                             "ID: 2\n"
                             "FrtPts: 1\n"
                             "Ks: 0.33333333 2 3\n"
                             "Gs: 4 5 6\n"
                             "Ts:\n"
                             "SectId: 3\n"
                             "ENDFP\n"
                             "ENDCF\n"
                             "ENDCS\n"
                             "LoadCaseMaps: 0\n"
                             "ENDFCGD\n");
    // The name and CGM have no line to be read from, so the comparison is between texts and not
    // between presence bits.
    auto back = ReadBody(BodyOf(*data));
    EXPECT_EQ(BodyOf(*back), BodyOf(*data));
    EXPECT_EQ(back->steps[0].fronts[0].points[0].Ts.Count(), 0);
}

TEST(CrackGrowthSection, StepsWithoutFrontsSurviveARoundTrip)
{
    // Steps 0 and 2 have no front, step 1 has one.
    auto data = std::make_unique<CrackGrowthData>();
    data->EnsureCrackSteps(2);
    data->steps[0].presence = CrackStep::HAS_LENGTH;
    data->steps[0].length = 2;
    data->EnsureStepFrontPoint(1, 0, 0);
    data->steps[2].presence = CrackStep::HAS_CYCLES;
    data->steps[2].cycles = 500;
    const std::string text = BodyOf(*data);
    // A search from the back limited to position 0 tests for a prefix. A step without fronts goes
    // from its own members straight to ENDCS, with no FrtData line between.
    EXPECT_EQ(text.rfind("StepData: 3\nLength: 2\nENDCS\n", 0), 0u);
    auto back = ReadBody(text);
    ASSERT_EQ(back->steps.Count(), 3);
    EXPECT_EQ(back->steps[0].fronts.Count(), 0);
    EXPECT_EQ(back->steps[0].length, 2.0);
    EXPECT_EQ(back->steps[1].fronts.Count(), 1);
    EXPECT_EQ(back->steps[2].fronts.Count(), 0);
    EXPECT_EQ(back->steps[2].cycles, 500);
    EXPECT_EQ(BodyOf(*back), text);

    // A step count beyond the steps written makes up no empty step.
    std::string overcounted = text;
    // Claims four steps where three are written; the reader must go by the steps it meets, not by
    // the count.
    overcounted.replace(0, std::string("StepData: 3").size(), "StepData: 4");
    EXPECT_EQ(ReadBody(overcounted)->steps.Count(), 3);
}

TEST(CrackGrowthSection, FlagNames)
{
    CrackStepWrapper wrapper;
    // The table from names to flags starts empty and has its ten entries once a name has been
    // looked up.
    EXPECT_EQ(wrapper.sifFlags.ReverseCount(), 0);
    auto data = ReadBody("StepData: 1\nSifCompFlags: CFT M_INTEGRAL\nFrtData: 1\nFrtPts: 0\nENDCF\nENDCS\nENDFCGD\n");
    // The two names are combined bit by bit: 0x20 | 0x01 = 0x21.
    EXPECT_EQ(data->steps[0].sifCompFlags, 0x21);
    EXPECT_NE(wrapper.sifFlags.Value("VCCT"), nullptr);
    EXPECT_EQ(wrapper.sifFlags.ReverseCount(), 10);
    const std::string text = BodyOf(*data);
    auto back = ReadBody(text);
    EXPECT_EQ(back->steps[0].sifCompFlags, 0x21);
}

TEST(CrackGrowthSection, TolerantReading)
{
    LogCapture log;
    // Repeated section headers before the data are skipped. The body mixes old or wrong spellings
    // with good lines to show which are accepted, which are ignored and which are logged.
    auto data = ReadBody("CRACK_GROWTH_DATA\n(\nCRACK_GROWTH_DATA\n(\n"
                         "StartLen: 2.5\n"
                         "StepData: 1\n"
                         "Extension: 3\n"
                         "ExtType: MEDIAN\n"
                         "StopReason: NOT_A_REASON\n"
                         "Name: two   words\n"
                         "FrtData: 1\n"
                         "Extension: 3\n"
                         "FitParams: MOVING_POLY 2 0 0 1.5 1.5\n"
                         "FrtPts: 1\n"
                         "NPos 0.5\n"
                         "SectId: 4\n"
                         "FExt: a:1 b:-2\n"
                         "EPJs: 2\n 1 2\n 3\n"
                         "ENDFP\n"
                         "ENDCF\n"
                         "ENDCS\n"
                         "LoadCaseMaps: 0\n"
                         "ENDFCGD\n");
    EXPECT_EQ(data->presence, CrackGrowthData::HAS_START_LEN);
    EXPECT_EQ(data->startLen, 2.5);
    ASSERT_EQ(data->steps.Count(), 1);
    const CrackStep& step = data->steps[0];
    // MEDIAN is accepted as another name for DIST. The unknown stop reason is logged instead and
    // leaves its presence bit unset.
    EXPECT_EQ(step.extType, CrackStep::DIST);
    EXPECT_EQ(step.presence, CrackStep::HAS_EXT_TYPE | CrackStep::HAS_NAME);
    // The name is put together again from the separate words, so a run of spaces shrinks to one.
    EXPECT_STREQ(step.name, "two words");
    const CrackFront& front = step.fronts[0];
    EXPECT_EQ(front.presence, CrackFront::HAS_FIT_PARAMS);
    EXPECT_EQ(front.fitParams.smoothingType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(front.fitParams.movingPolyRange, 5);   // five numbers: the range stays
    const FrontPoint& point = front.points[0];
    EXPECT_EQ(point.presence, FrontPoint::HAS_SECT_ID | FrontPoint::HAS_FEXT | FrontPoint::HAS_EPJS);
    EXPECT_EQ(point.SectId[0], 4);
    EXPECT_EQ(point.SectId[1], -1);
    // Thousandths again: "b:-2" is -2 / 1000.
    EXPECT_DOUBLE_EQ(point.FExt[1].value, -0.002);
    // The number after EPJs: counts the lists, and each list has a line of its own: {1, 2} and
    // {3}.
    ASSERT_EQ(point.EPJs.Count(), 2);
    EXPECT_EQ(point.EPJs[0].Count(), 2);
    EXPECT_EQ(point.EPJs[1][0], 3.0);
    // Messages come in input order. Extension: appears twice but is logged once, as the step
    // ignores it silently and the front does not know it. "NPos" without its colon is no known
    // option either.
    const std::vector<std::string> expected = {"Unrecognized value NOT_A_REASON for option StopReason:",
                                               "Unrecognized option: Extension:", "Unrecognized option: NPos"};
    EXPECT_EQ(log.messages, expected);
}

TEST(CrackGrowthSection, FitParamsLines)
{
    struct Case {
        const char* line;
        int type;
        int range;
        bool present;
    };
    // A type and five numbers are needed; a sixth is the range and counts for MOVING_POLY alone. A
    // line that is too short leaves the default type but still sets the presence bit, while an
    // unknown type leaves the bit unset.
    const Case cases[] = {
        {"FitParams: MOVING_POLY 2 1 1 1.5 1.5 7", FitFrontParams::MOVING_POLY, 7, true},
        {"FitParams: CUBIC_SPLINE 2 1 1 1.5 1.5 7", FitFrontParams::CUBIC_SPLINE, 5, true},
        {"FitParams: CUBIC_SPLINE 2 1 1", FitFrontParams::FIXED_ORDER_POLY, 5, true},
        {"FitParams: NOT_A_FIT 2 1 1 1.5 1.5 7", FitFrontParams::FIXED_ORDER_POLY, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        auto data = ReadBody(std::string("StepData: 1\nFrtData: 1\n") + c.line + "\nFrtPts: 0\nENDCF\nENDCS\nENDFCGD\n");
        const CrackFront& front = data->steps[0].fronts[0];
        EXPECT_EQ(front.fitParams.smoothingType, c.type);
        EXPECT_EQ(front.fitParams.movingPolyRange, c.range);
        // These fronts contain nothing else, so the bit can be compared with the whole presence
        // value.
        EXPECT_EQ(front.presence == CrackFront::HAS_FIT_PARAMS, c.present);
    }
}

TEST(CrackGrowthSection, MapsAndCounts)
{
    // Both maps name crack step 0. The second replaces the first, so one entry with two load steps
    // remains although two maps were announced.
    auto data = ReadBody("LoadCaseMaps: 2\n"
                         " LoadMap: 0\nLOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 1\n-1 -1 0\n)\n"
                         " LoadMap: 0\nLOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 2\n-1 -1 0 -1 -1 0\n)\n"
                         "ENDFCGD\n");
    ASSERT_EQ(data->loadCaseMaps.Count(), 1);
    EXPECT_EQ(data->loadCaseMaps[0].second.NumLoadSteps(), 2);

    // Counts beyond the input end the read without piling up records.
    auto cut = ReadBody("StepData: 2000000000\nFrtData: 2000000000\nFrtPts: 2000000000\nNPos: 1\n");
    ASSERT_EQ(cut->steps.Count(), 1);
    EXPECT_EQ(cut->steps[0].fronts.Count(), 1);
    EXPECT_EQ(cut->steps[0].fronts[0].points.Count(), 1);
}

TEST(CrackGrowthSection, TooFewValuesThrow)
{
    // Each body breaks off short of what its last line needs: a count, a full triple, a name or a
    // step number. Four numbers for Ks are one triple and a leftover, which throws instead of
    // being dropped.
    const char* const bodies[] = {
        "StepData:\n",
        "StartPoint: 1 2\n",
        "StepData: 1\nFrtData: 1\nFrtPts: 1\nKs: 1 2 3 4\n",
        "StepData: 1\nFrtData: 1\nFrtPts: 1\nAxes: 1 0 0 0 1 0 0 0\n",
        "StepData: 1\nName:\n",
        "LoadCaseMaps: 1\n LoadMap:\n",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_THROW(ReadBody(body), FileIterator::NumValuesExc);
    }
}
