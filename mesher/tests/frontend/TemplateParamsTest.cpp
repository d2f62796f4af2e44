/*
 * Checks how a TemplateParams record is written as a keyword section and read back, and how its
 * first radius is scaled and restored. Small helpers turn a record into text or lines and text
 * into a record, so a case can go from fields to text and back and be compared field by field.
 * Most tests walk a table of named cases, with a trace naming the case that failed. Read is
 * expected to start from defaults and to change the record only once the whole section has been
 * accepted. The scaling tests also count the warnings emitted, through a capture object that lives
 * as long as the record under test.
 */
#include "mesher/frontend/TemplateParams.h"

#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::FileIterator;
using ZTools::TemplateParams;

namespace {

std::string TemplateText(const TemplateParams& params)
{
    std::ostringstream out;
    params.Write(out);
    return out.str();
}

std::vector<std::string> TemplateLines(const TemplateParams& params)
{
    std::vector<std::string> lines;
    std::istringstream in(TemplateText(params));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An exception from Read passes through to the caller, so this suits well-formed text; the tests
// for malformed input call Read themselves to inspect the record afterwards.
TemplateParams ReadTemplate(const std::string& text)
{
    std::istringstream stream(text);
    FileIterator in(stream);
    TemplateParams params;
    params.Read(in);
    return params;
}

std::string TemplateSection(const std::string& body)
{
    return "TEMPLATE_PARAMS\n(\nVERSION: 1\n" + body + ")\n";
}

/// Every stored field equal; the scaling pair is not stored and not compared.
void ExpectSameTemplate(const TemplateParams& a, const TemplateParams& b)
{
    EXPECT_EQ(a.UseTemplates, b.UseTemplates);
    EXPECT_EQ(a.TemplateType, b.TemplateType);
    EXPECT_EQ(a.RadiusType, b.RadiusType);
    // A count mismatch leaves this helper at once, which keeps the loop below from indexing past
    // the shorter list. The calling test still continues.
    ASSERT_EQ(a.Radii.Count(), b.Radii.Count());
    for (int i = 0; i < a.Radii.Count(); ++i)
        EXPECT_EQ(a.Radii[i], b.Radii[i]) << "radius " << i;
    EXPECT_EQ(a.ProgRatio, b.ProgRatio);
    EXPECT_EQ(a.NumRings, b.NumRings);
    EXPECT_EQ(a.NumCirc, b.NumCirc);
    EXPECT_EQ(a.MaxAspect, b.MaxAspect);
    EXPECT_EQ(a.SimpleIntersect, b.SimpleIntersect);
    EXPECT_EQ(a.FrontElemType, b.FrontElemType);
    EXPECT_EQ(a.UseQrtrPoints, b.UseQrtrPoints);
    EXPECT_EQ(a.ConstrainedFront, b.ConstrainedFront);
    EXPECT_EQ(a.TetElems, b.TetElems);
    EXPECT_EQ(a.NotchRadius, b.NotchRadius);
    EXPECT_EQ(a.NotchParamType, b.NotchParamType);
    EXPECT_EQ(a.NotchTotalRadius, b.NotchTotalRadius);
    EXPECT_EQ(a.NotchNumOnArc, b.NotchNumOnArc);
    EXPECT_EQ(a.NotchNumRings, b.NotchNumRings);
    EXPECT_EQ(a.NotchElemAspect, b.NotchElemAspect);
    EXPECT_EQ(a.NotchDraftAngle, b.NotchDraftAngle);
    EXPECT_EQ(a.NotchDraftLocation, b.NotchDraftLocation);
    EXPECT_EQ(a.ModelOutputType, b.ModelOutputType);
}

} // namespace

// NumRings is moved off its default to show that a disabled template drops its other fields
// instead of writing them.
TEST(TemplateParams, DisabledTemplateIsFiveLines)
{
    TemplateParams params;
    params.UseTemplates = false;
    params.NumRings = 7;
    const std::vector<std::string> expected = {"TEMPLATE_PARAMS", "(", "VERSION: 1", "USE_TEMPLATES: FALSE", ")"};
    EXPECT_EQ(TemplateLines(params), expected);
}

// The record starts with a changed ring count and a second radius, so the defaults seen afterwards
// must come from Read and not from construction. The text begins at the parenthesis, without the
// section keyword that the other inputs carry.
TEST(TemplateParams, VersionLineOnlyGivesTheDefaults)
{
    TemplateParams changed;
    changed.NumRings = 9;
    changed.Radii.Append(4.0);
    std::istringstream stream("(\nVERSION: 1\n)\n");
    FileIterator in(stream);
    changed.Read(in);
    ExpectSameTemplate(changed, TemplateParams());
    ASSERT_EQ(changed.Radii.Count(), 1);
    EXPECT_EQ(changed.Radii[0], -1.0);
}

// Each case changes a default record, writes it, reads it into a fresh one and compares all stored
// fields. Fields a case leaves alone hold defaults on both sides, so they match whether or not the
// writer emits them.
TEST(TemplateParams, WriteThenReadKeepsTheRecord)
{
    struct RoundTripCase {
        const char* name;
        void (*change)(TemplateParams&);
    };
    const RoundTripCase cases[] = {
        {"crack with three radii",
         [](TemplateParams& p) {
             p.Radii.Clear();
             p.Radii.Append(0.1);
             // One third has no finite decimal form and the comparison is exact, so the text must
             // carry enough digits to give back the same double. The next radius does the same for
             // a very small magnitude.
             p.Radii.Append(1.0 / 3.0);
             p.Radii.Append(2.5e-7);
             p.RadiusType = TemplateParams::VariableRadius;
             p.ProgRatio = 1.1;
             p.NumRings = 4;
             p.NumCirc = 12;
             p.MaxAspect = 3.25;
             p.SimpleIntersect = true;
             p.UseQrtrPoints = false;
             p.ModelOutputType = TemplateParams::TemplateOnly;
         }},
        {"collapsed bricks, unconstrained",
         [](TemplateParams& p) {
             p.FrontElemType = TemplateParams::CollapsedBrickFront;
             p.ConstrainedFront = false;
         }},
        {"tetrahedral template",
         [](TemplateParams& p) {
             p.FrontElemType = TemplateParams::TetFront;
             p.TetElems = true;
         }},
        {"crack without radii", [](TemplateParams& p) { p.Radii.Clear(); }},
        {"notch by rings and arc",
         [](TemplateParams& p) {
             p.TemplateType = TemplateParams::NotchTemplate;
             p.NotchRadius = 0.125;
             p.NotchNumRings = 5;
             p.NotchNumOnArc = 24;
             p.NotchElemAspect = 1.5;
             p.NotchDraftAngle = 2.0;
             p.NotchDraftLocation = 0.7;
             // The aspect limit and the tetrahedra flag are not tied to cracks: they must survive
             // in a notch section too.
             p.MaxAspect = 4.0;
             p.TetElems = true;
         }},
        {"notch by radius and arc",
         [](TemplateParams& p) {
             p.TemplateType = TemplateParams::NotchTemplate;
             p.NotchParamType = TemplateParams::RadiusAndNarc;
             p.NotchTotalRadius = 0.9;
             p.NotchNumOnArc = 20;
             p.ModelOutputType = TemplateParams::WithoutTemplate;
         }},
        {"notch by rings and radius",
         [](TemplateParams& p) {
             p.TemplateType = TemplateParams::NotchTemplate;
             p.NotchParamType = TemplateParams::NringAndRadius;
             p.NotchNumRings = 2;
             p.NotchTotalRadius = 0.3;
         }},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateParams written;
        c.change(written);
        const std::string text = TemplateText(written);
        const TemplateParams read = ReadTemplate(text);
        SCOPED_TRACE(text);
        if (written.TemplateType == TemplateParams::NotchTemplate) {
            // The crack-only fields are not written and come back as defaults.
            ASSERT_EQ(read.Radii.Count(), 1);
            EXPECT_EQ(read.Radii[0], -1.0);
            // Only the radii are aligned before the full comparison. A notch case that changed
            // another field the notch section omits would fail below.
            written.Radii = read.Radii;
        }
        ExpectSameTemplate(read, written);
    }
}

// The draft location is changed while the draft angle keeps its default, and still no keyword
// starting with NOTCH_DRAFT may appear: a location alone does not bring out the draft lines.
TEST(TemplateParams, OptionalNotchLines)
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchDraftLocation = 0.4;
    const std::string text = TemplateText(params);
    EXPECT_EQ(text.find("NOTCH_DRAFT"), std::string::npos) << text;
    EXPECT_EQ(text.find("NOTCH_ELEM_ASPECT"), std::string::npos) << text;
    EXPECT_EQ(text.find("MODEL_OUTPUT_TYPE"), std::string::npos) << text;
}

TEST(TemplateParams, KeywordAndValueRules)
{
    struct ReadCase {
        const char* name;
        const char* body;
        void (*check)(const TemplateParams&);
    };
    const ReadCase cases[] = {
        {"radius alias", "TEMP_RADIUS: 0.5\n",
         [](const TemplateParams& p) {
             // The value replaces the default entry of -1.0 rather than following it, so the count
             // is 1 and not 2. Likewise three values give 3, and the bare keyword empties the
             // list.
             ASSERT_EQ(p.Radii.Count(), 1);
             EXPECT_EQ(p.Radii[0], 0.5);
         }},
        {"three radii", "TEMP_RADII: 0.5 0.25 2\n", [](const TemplateParams& p) { EXPECT_EQ(p.Radii.Count(), 3); }},
        {"radii keyword alone", "TEMP_RADII:\n", [](const TemplateParams& p) { EXPECT_EQ(p.Radii.Count(), 0); }},
        {"unknown keywords skipped", "SOMETHING_NEW: 3\nword\nTEMP_NUM_RINGS: 6\n",
         [](const TemplateParams& p) { EXPECT_EQ(p.NumRings, 6); }},
        {"yes is false", "USE_TEMPLATES: yes\n", [](const TemplateParams& p) { EXPECT_FALSE(p.UseTemplates); }},
        {"lower-case true is true", "TEMP_SIMP_INT: true\n",
         [](const TemplateParams& p) { EXPECT_TRUE(p.SimpleIntersect); }},
        {"front element type alone", "TEMP_FRONT_ELEM_TYPE:\n",
         [](const TemplateParams& p) {
             // The keyword without a word is accepted and selects the tetrahedral front, which
             // also switches on TetElems although the body never mentions it.
             EXPECT_EQ(p.FrontElemType, TemplateParams::TetFront);
             EXPECT_TRUE(p.TetElems);
         }},
        {"unknown output type", "MODEL_OUTPUT_TYPE: EVERYTHING\n",
         [](const TemplateParams& p) { EXPECT_EQ(p.ModelOutputType, TemplateParams::WithTemplate); }},
        {"notch aliases", "TEMP_NOTCH_RADIUS: 0.2\nNOTCH_TET_ELEMS: TRUE\n",
         [](const TemplateParams& p) {
             EXPECT_EQ(p.NotchRadius, 0.2);
             EXPECT_TRUE(p.TetElems);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ReadTemplate(TemplateSection(c.body)));
    }
}

TEST(TemplateParams, MalformedSectionsThrowAndLeaveTheRecord)
{
    enum Expect { Format, Version, Values };
    struct BadCase {
        const char* name;
        // Owns its text because several cases are built from the temporary string returned by
        // TemplateSection; a plain pointer into it would dangle.
        std::string text;
        Expect expect;
    };
    const BadCase cases[] = {
        {"version 2", "TEMPLATE_PARAMS\n(\nVERSION: 2\n)\n", Version},
        {"no version line", "TEMPLATE_PARAMS\n(\nUSE_TEMPLATES: TRUE\n)\n", Format},
        {"lower-case enumeration word", TemplateSection("TEMP_FRONT_ELEM_TYPE: wedge\n"), Format},
        {"unknown template type", TemplateSection("TEMP_TYPE: VOID\n"), Format},
        {"radius type without word", TemplateSection("TEMP_RADIUS_TYPE:\n"), Format},
        {"notch parameter word", TemplateSection("NOTCH_PARAM_TYPE: NARC\n"), Format},
        {"boolean without value", TemplateSection("TET_ELEMS:\n"), Format},
        {"integer without value", TemplateSection("TEMP_NUM_RINGS:\n"), Format},
        {"truncated section", "TEMPLATE_PARAMS\n(\nVERSION: 1\nTEMP_NUM_RINGS: 4\nFOO: 1\n", Format},
        {"empty input", "", Format},
        {"output type without value", TemplateSection("MODEL_OUTPUT_TYPE:\n"), Values},
        {"version without value", "TEMPLATE_PARAMS\n(\nVERSION:\n)\n", Values},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateParams params;
        // A marker value that must outlive the failed read. The truncated case supplies a ring
        // count of 4 before the input ends, so a reader storing fields as it goes would leave 4
        // here.
        params.NumRings = 11;
        std::istringstream stream(c.text);
        FileIterator in(stream);
        switch (c.expect) {
        case Format:
            EXPECT_THROW(params.Read(in), TemplateParams::FormatException);
            break;
        case Version:
            EXPECT_THROW(params.Read(in), TemplateParams::VersionException);
            break;
        case Values:
            EXPECT_THROW(params.Read(in), FileIterator::NumValuesExc);
            break;
        }
        EXPECT_EQ(params.NumRings, 11);
    }
}

TEST(TemplateParams, FormatErrorNamesTheLine)
{
    std::istringstream stream(TemplateSection("TEMP_NUM_RINGS: 4\nTEMP_TYPE: VOID\n"));
    FileIterator in(stream);
    TemplateParams params;
    try {
        params.Read(in);
        FAIL() << "no exception";
    } catch (const TemplateParams::FormatException& error) {
        EXPECT_EQ(error.lineNumber, 5);
        EXPECT_NE(std::string(error.detail.CStr()).find("VOID"), std::string::npos);
    }
}

TEST(TemplateParams, ScaleAndResetTheFirstRadius)
{
    struct ScaleCase {
        double radius;
        int scalings;
        double scaled;
    };
    // With the factor 0.75, 2.0 becomes 1.5 and then 1.125. These values are exact in binary, so
    // equality can be tested without a tolerance. The -1.0 case has a radius equal to the idle
    // value of SavedRadius, so that value alone cannot tell whether the record is scaled.
    const ScaleCase cases[] = {
        {-1.0, 1, -0.75},
        {2.0, 1, 1.5},
        {0.0, 1, 0.0},
        {2.0, 2, 1.125},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " scaled " << c.scalings << " times");
        // Created anew for each case so the message count starts at zero.
        ZTools::WarningCapture warnings;
        TemplateParams params;
        params.Radii[0] = c.radius;
        params.Radii.Append(5.0);
        for (int i = 0; i < c.scalings; ++i)
            params.ScaleRadii(0.75);
        EXPECT_TRUE(params.AreRadiiScaled());
        EXPECT_EQ(params.Radii[0], c.scaled);
        EXPECT_EQ(params.Radii[1], 5.0);
        params.ResetRadii();
        EXPECT_FALSE(params.AreRadiiScaled());
        // After two scalings the reset must return to 2.0, not to the intermediate 1.5, so the
        // second scaling may not overwrite the saved radius.
        EXPECT_EQ(params.Radii[0], c.radius);
        EXPECT_EQ(params.SavedRadius, -1.0);
        // One warning per scaling and one for the reset: two scalings give three messages.
        ASSERT_EQ(warnings.Messages().size(), static_cast<size_t>(c.scalings + 1));
        EXPECT_EQ(warnings.Messages()[0], "WARNING Scale template radii 0.750000");
    }
}

TEST(TemplateParams, ResetWithoutScalingChangesNothing)
{
    ZTools::WarningCapture warnings;
    TemplateParams params;
    params.Radii[0] = 3.0;
    params.ResetRadii();
    // SavedRadius is still -1.0 at this point, so a reset that restored it unconditionally would
    // overwrite the 3.0.
    EXPECT_EQ(params.Radii[0], 3.0);
    EXPECT_TRUE(warnings.Messages().empty());
    // Reading a section makes the record unscaled without touching the saved radius.
    params.ScaleRadii(0.5);
    params.SetDefaults();
    EXPECT_FALSE(params.AreRadiiScaled());
    // The 3.0 is the first radius as it stood before the scaling by 0.5.
    EXPECT_EQ(params.SavedRadius, 3.0);
}
