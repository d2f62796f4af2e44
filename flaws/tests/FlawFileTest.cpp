/*
 * Builds flaws in memory, writes them to text, and checks both the exact text and the flaw read
 * back from it. Most cases start from RichCrack, which fills nearly every optional part of a
 * section, or from OldSection, which assembles the text of an earlier version by hand. FlawText
 * and ReadFlawText are the two halves of the round trip, and damaged input is made by editing text
 * that FlawText produced. The tests share no state, since each builds its own flaw.
 */
#include "flaws/tests/FlawTestPatches.h"

#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using ZTools::FlawGeometry;
using ZTools::FrontGeomSegment;
using ZTools::List;
using ZTools::HouseFormat::SectionError;
using ZTools::SquareFlaw;
using ZTools::Trivex;

namespace {

std::string FlawText(const FlawGeometry& flaw)
{
    std::ostringstream out;
    flaw.Write(out);
    return out.str();
}

// An exception from ReadFile passes straight through, which the tests of damaged sections rely on.
std::unique_ptr<FlawGeometry> ReadFlawText(const std::string& text)
{
    std::istringstream in(text);
    return FlawGeometry::ReadFile(in);
}

List<int> FileIds(std::initializer_list<int> ids)
{
    List<int> list;
    for (int id : ids)
        list.Append(id);
    return list;
}

/// A crack over the unit square with one front along the edges 1-2-3, a
/// draft angle, both flags and anchors.
FlawGeometry RichCrack()
{
    // SquareFlaw supplies two patches over the vertices 1 to 4, so the front 1-2-3 below runs
    // along real patch edges.
    FlawGeometry flaw = SquareFlaw();
    flaw.templateParams.Radii[0] = 0.125;
    flaw.templateParams.NumRings = 4;
    flaw.fronts.Append(FileIds({1, 2, 3}));
    // Must come after the front is appended and before the draft angle is set: it creates the
    // segments that frontGeometry[0][0] refers to. Three ids make two segments.
    flaw.CollectFrontEdges();
    flaw.frontGeometry[0][0].hasDraftAngle = true;
    // One third has no finite decimal or binary form, so this value only survives the round trip
    // if enough digits are written. The radius 0.125 is exact in binary and can be compared with
    // plain equality.
    flaw.frontGeometry[0][0].draftAngle[1] = 1.0 / 3.0;
    flaw.biMaterialFlag = true;
    flaw.biMaterialAngle = 12.5;
    flaw.symmetryFlag = true;
    flaw.symmetrySurfName = "SYM_FACE";
    flaw.symmetrySurfType = 1;
    // An anchor is spread over three parallel lists, so its node, point and normal flag are
    // appended together to stay at the same index.
    flaw.anchorNodes.Append(101);
    flaw.anchorPoints.Append(Trivex(1, 2, 3));
    flaw.anchorNormals.Append(true);
    flaw.anchorNodes.Append(102);
    flaw.anchorPoints.Append(Trivex(4, 5, 6));
    flaw.anchorNormals.Append(false);
    return flaw;
}

/// A hand-made section of an older version around one flat patch 1, 2, 3.
std::string OldSection(int version, const std::string& afterCounts, int fronts = 1)
{
    // The pieces follow the order the reader expects: version, surface count, vertex ids, control
    // points, front count, then the caller's lines and the closing parenthesis. The fronts
    // argument has to agree with the FRONT blocks in afterCounts, so a section without fronts
    // passes 0.
    std::string text = "FLAWSURF\n(\nVERSION: " + std::to_string(version) + "\nNUM_SURFS: 1\nSURF: 0\n 1 2 3\n";
    FlawGeometry one;
    one.AddPatch(1, 2, 3, ZTools::FlatFlawPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)));
    for (const Trivex& p : one.patches[0].surface.controlPoints) {
        std::ostringstream line;
        // Seventeen significant digits are enough to bring a double back unchanged from decimal
        // text.
        line.precision(17);
        line << p.x << " " << p.y << " " << p.z << "\n";
        text += line.str();
    }
    return text + "NUM_FRONTS: " + std::to_string(fronts) + "\n" + afterCounts + ")\n";
}

} // namespace

TEST(FlawFile, WriteReadWriteIsByteIdentical)
{
    const FlawGeometry flaw = RichCrack();
    const std::string text = FlawText(flaw);
    const auto read = ReadFlawText(text);
    // Comparing the second text with the first covers whatever is written, including parts that
    // have no check of their own below.
    EXPECT_EQ(FlawText(*read), text);

    EXPECT_EQ(read->flawKind, FlawGeometry::Crack);
    EXPECT_EQ(read->crackType, FlawGeometry::UnknownCrack);
    ASSERT_EQ(read->patches.Count(), 2);
    for (int k = 0; k < 10; ++k) {
        const Trivex& a = read->patches[1].surface.controlPoints[k];
        const Trivex& b = flaw.patches[1].surface.controlPoints[k];
        // The control points are compared by distance with a small tolerance rather than bit for
        // bit.
        EXPECT_NEAR((a - b).Length(), 0.0, 1e-14);
    }
    ASSERT_EQ(read->fronts.Count(), 1);
    EXPECT_EQ(read->fronts[0].Count(), 3);
    EXPECT_EQ(read->frontGeometry[0].Count(), 2);
    EXPECT_TRUE(read->frontGeometry[0][0].hasDraftAngle);
    EXPECT_NEAR(read->frontGeometry[0][0].draftAngle[1], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(read->templateParams.Radii[0], 0.125);
    EXPECT_EQ(read->templateParams.NumRings, 4);
    EXPECT_TRUE(read->symmetryFlag);
    EXPECT_EQ(read->symmetrySurfName, "SYM_FACE");
    EXPECT_EQ(read->symmetrySurfType, 1);
    EXPECT_EQ(read->biMaterialAngle, 12.5);
    ASSERT_EQ(read->anchorNodes.Count(), 2);
    EXPECT_EQ(read->anchorNodes[1], 102);
    // Only the node ids of the anchors come back. The point was (1, 2, 3) and the normal flag true
    // before writing, yet both read as defaults, so code using a flaw just read cannot count on
    // them.
    EXPECT_TRUE(read->anchorPoints[0] == Trivex());
    EXPECT_FALSE(read->anchorNormals[0]);
    EXPECT_EQ(read->vertices.Count(), 4);
    // The next free id is one past the largest id in use: the square ends at vertex 4, so 5
    // follows.
    EXPECT_EQ(read->nextVertexId, 5);

    // The model database holds the section without its name line.
    const auto unnamed = ReadFlawText(text.substr(text.find('\n') + 1));
    // The unnamed text starts after the first line break, and writing the flaw again restores the
    // name line, so the result equals the full text.
    EXPECT_EQ(FlawText(*unnamed), text);
}

TEST(FlawFile, WriterLayout)
{
    FlawGeometry flaw;
    flaw.flawKind = FlawGeometry::Crack;
    List<int> front;
    // Twenty-five ids show both a full row and a short one: the rows hold ten, ten and five ids,
    // and the FRONT line carries the index 0 and the count 25.
    for (int id = 1; id <= 25; ++id)
        front.Append(id);
    flaw.fronts.Append(front);
    const std::string text = FlawText(flaw);
    EXPECT_NE(text.find("FRONT: 0 25\n 1 2 3 4 5 6 7 8 9 10\n 11 12 13 14 15 16 17 18 19 20\n 21 22 23 24 25\n"),
              std::string::npos)
        << text;

    // A void writes no fronts, so that its count reads back.
    FlawGeometry hollow(FlawGeometry::EllipsoidVoidType);
    // The front exists in memory, but the expected text has a count of 0 and goes from FLAW_TYPE
    // directly to the closing parenthesis.
    hollow.fronts.Append(FileIds({1, 2}));
    const std::string voidText = FlawText(hollow);
    EXPECT_NE(voidText.find("NUM_FRONTS: 0\nDO_TEMPLATE: 0\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: VOID\n)\n"), std::string::npos)
        << voidText;
    EXPECT_EQ(ReadFlawText(voidText)->flawKind, FlawGeometry::Void);

    // The stream's own settings stay as the caller left them.
    std::ostringstream out;
    // Write needs far more than four digits for its own numbers, so it has to put the caller's
    // precision back before it returns.
    out.precision(4);
    RichCrack().Write(out);
    EXPECT_EQ(out.precision(), 4);
}

TEST(FlawFile, OlderVersionsAndKinds)
{
    struct OldCase {
        const char* name;
        std::string text;
        int kind;
        int patches;
        // A negative value skips the radius check. Zero is a real expectation: the version 3 case
        // has no RADII block and keeps the initial radius.
        double radius;
    };
    // Three radii are listed for front 0 and the expected single radius is 0.2, the middle one.
    // They stand on two lines, so the reader must go on by count and not stop at the line end.
    const std::string v5Front = "FRONT: 0 2\n 1 2\nRADII: 0 3\n 0.1 0.2\n 0.3\nTEMP_PAR: x 1.5 5 12 2.5 0 0 1 0 0.05 1\n";
    // The template switch decides the kind of a void: with it the flaw reads as a notch, without
    // it as a void. The version decides refinement: the same single patch stays one in version 5
    // but becomes four in version 4. Versions 1 and 3 carry no FLAW_TYPE line and read as cracks.
    const OldCase cases[] = {
        {"version 3 is a crack", OldSection(3, "DO_TEMPLATE: 0\nFRONT: 0 2\n 1 2\n"), FlawGeometry::Crack, 1, 0.0},
        {"void with template is a notch",
         OldSection(5, "DO_TEMPLATE: 1\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: VOID\n" + v5Front), FlawGeometry::Notch, 1, 0.2},
        {"void without template", OldSection(5, "DO_TEMPLATE: 0\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: VOID\n", 0),
         FlawGeometry::Void, 1, -1.0},
        {"version 5 is never refined",
         OldSection(5, "DO_TEMPLATE: 1\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: CRACK\n" + v5Front), FlawGeometry::Crack, 1, 0.2},
        {"coarse version 4 is refined",
         OldSection(4, "DO_TEMPLATE: 1\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: CRACK\n" + v5Front), FlawGeometry::Crack, 4, 0.2},
        {"version 1 template values",
         OldSection(1, "FRONT: 0 2\n 1 2\nRADII: 0 1\n 0.9\nTEMP_PAR: x 1.5 5 12 2.5 0 0 1 0 0.05 1\n"),
         FlawGeometry::Crack, 1, 0.9},
    };
    for (const OldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto flaw = ReadFlawText(c.text);
        EXPECT_EQ(flaw->flawKind, c.kind);
        EXPECT_EQ(flaw->patches.Count(), c.patches);
        if (c.radius >= 0.0) {
            ASSERT_GE(flaw->templateParams.Radii.Count(), 1);
            EXPECT_EQ(flaw->templateParams.Radii[0], c.radius);
        }
    }
    // The first four numbers after the x land in ProgRatio, NumRings, NumCirc and MaxAspect, in
    // that order.
    const auto v5 = ReadFlawText(OldSection(5, "DO_TEMPLATE: 1\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: CRACK\n" + v5Front));
    EXPECT_EQ(v5->templateParams.ProgRatio, 1.5);
    EXPECT_EQ(v5->templateParams.NumRings, 5);
    EXPECT_EQ(v5->templateParams.NumCirc, 12);
    EXPECT_EQ(v5->templateParams.MaxAspect, 2.5);
    EXPECT_TRUE(v5->templateParams.SimpleIntersect);
    EXPECT_EQ(v5->templateParams.NotchRadius, 0.05);
    EXPECT_TRUE(v5->templateParams.TetElems);
    const auto v1 = ReadFlawText(OldSection(1, "FRONT: 0 2\n 1 2\nRADII: 0 1\n 0.9\nTEMP_PAR: x 1.5 5 12 2.5 0 0 1 0 0.05 1\n"));
    // The same TEMP_PAR line gave true under version 5. Under version 1 this flag stays false, so
    // the meaning of the later values depends on the version.
    EXPECT_FALSE(v1->templateParams.SimpleIntersect);
}

// A front carries the crack-front template unless the flaw says otherwise:
// the file's DO_TEMPLATE says it for the whole flaw, old files included, and
// a merged flaw keeps each front's flag.
TEST(FlawFile, FrontsWithoutATemplate)
{
    // This TEMP_PAR line stops after four values, and the sections using it must still read.
    const std::string v5Front = "FRONT: 0 2\n 1 2\nRADII: 0 1\n 0.2\nTEMP_PAR: x 1.5 5 12 2.5\n";
    const struct {
        const char* name;
        std::string text;
        bool templated;
    } old[] = {
        {"version 1", OldSection(1, v5Front), true},
        {"version 3 without template", OldSection(3, "DO_TEMPLATE: 0\nFRONT: 0 2\n 1 2\n"), false},
        {"version 5 with template", OldSection(5, "DO_TEMPLATE: 1\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: CRACK\n" + v5Front),
         true},
    };
    for (const auto& c : old) {
        SCOPED_TRACE(c.name);
        const auto flaw = ReadFlawText(c.text);
        ASSERT_EQ(flaw->fronts.Count(), 1);
        // Version 1 has no DO_TEMPLATE line at all and still gives a templated front, so an absent
        // line counts as yes.
        EXPECT_EQ(flaw->IsTemplateFront(0), c.templated);
        EXPECT_EQ(flaw->TemplateFrontCount(), c.templated ? 1 : 0);
    }

    FlawGeometry templated = RichCrack();
    const std::string withText = FlawText(templated);
    EXPECT_NE(withText.find("DO_TEMPLATE: 1\n"), std::string::npos);
    EXPECT_TRUE(ReadFlawText(withText)->IsTemplateFront(0));

    FlawGeometry plain = RichCrack();
    plain.SetTemplateFront(0, false);
    const std::string plainText = FlawText(plain);
    // Without a template the FRONT block follows FLAW_TYPE directly, while the front's ids are
    // still written.
    EXPECT_NE(plainText.find("DO_TEMPLATE: 0\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: CRACK\nFRONT: 0 3\n"), std::string::npos)
        << plainText;
    EXPECT_EQ(plainText.find("TEMPLATE_PARAMS"), std::string::npos);
    const auto back = ReadFlawText(plainText);
    EXPECT_EQ(back->flawKind, FlawGeometry::Crack);
    ASSERT_EQ(back->fronts.Count(), 1);
    EXPECT_EQ(back->fronts[0].Count(), 3);
    EXPECT_FALSE(back->IsTemplateFront(0));
    EXPECT_EQ(back->patches.Count(), plain.patches.Count());
    EXPECT_EQ(back->frontGeometry.Count(), 1);

    // Merging keeps each front's flag, on both sides.
    FlawGeometry merged = RichCrack();
    // The result has the fronts in merge order: its own templated one, the plain one, then the
    // templated one, which gives two template fronts out of three.
    merged.Merge(plain);
    merged.Merge(templated);
    ASSERT_EQ(merged.fronts.Count(), 3);
    EXPECT_TRUE(merged.IsTemplateFront(0));
    EXPECT_FALSE(merged.IsTemplateFront(1));
    EXPECT_TRUE(merged.IsTemplateFront(2));
    EXPECT_EQ(merged.TemplateFrontCount(), 2);
    merged.ClearSurface();
    // Front 1 was without a template just before. Clearing the surface drops that flag, and an
    // index with no flag counts as templated.
    EXPECT_TRUE(merged.IsTemplateFront(1));
}

TEST(FlawFile, FrontsTurnAlongTheirPatchEdge)
{
    struct TurnCase {
        const char* name;
        int templateType;
        int first;
    };
    const TurnCase cases[] = {{"crack template", ZTools::TemplateParams::CrackTemplate, 1},
                              {"notch template", ZTools::TemplateParams::NotchTemplate, 2}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlawGeometry flaw = SquareFlaw();
        flaw.templateParams.TemplateType = c.templateType;
        // The patch edge runs from 1 to 2. A crack template makes the front follow it, so 2-1 is
        // turned to 1-2, while a notch template wants the opposite direction and leaves 2-1 alone.
        flaw.fronts.Append(FileIds({2, 1}));  // against patch (1, 2, 3)
        ZTools::WarningCapture quiet;
        const auto read = ReadFlawText(FlawText(flaw));
        EXPECT_EQ(read->fronts[0][0], c.first);
    }
}

TEST(FlawFile, OptionalBlocks)
{
    FlawGeometry flaw = RichCrack();
    flaw.symmetryFlag = false;
    std::string text = FlawText(flaw);
    const size_t close = text.rfind(")\n");
    // Inserts the extra blocks just before the closing parenthesis, so the reader meets them as
    // the last blocks of an otherwise complete section.
    auto withBlocks = [&](const std::string& blocks) { return text.substr(0, close) + blocks + ")\n"; };

    // The reader has to step over exactly two points, then one facet with its id line and ten
    // points. One line too few or too many and SYMMETRY_CRACK would not be met as a keyword,
    // leaving the flag false.
    const auto skipped = ReadFlawText(withBlocks("INT_FRONT_PTS: 2\n1 2 3\n4 5 6\nTRIM_FACETS: 1\nSURF: 0\n1 2 3\n"
                                                 "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
                                                 "0 0 0\nSYMMETRY_CRACK:\n"));
    EXPECT_TRUE(skipped->symmetryFlag);
    EXPECT_TRUE(skipped->symmetrySurfName.IsEmpty());

    // Without front geometry blocks it comes from the patches.
    const std::string bare = text.substr(0, text.find("FRONT_GEOM:")) + ")\n";
    const auto collected = ReadFlawText(bare);
    ASSERT_EQ(collected->frontGeometry.Count(), 1);
    EXPECT_EQ(collected->frontGeometry[0].Count(), 2);
    // Collected segments know only the patch shape, so the draft angle set by RichCrack is gone
    // along with its block.
    EXPECT_FALSE(collected->frontGeometry[0][0].hasDraftAngle);

    const std::string zeros = text.substr(0, text.find("FRONT_DRAFT_ANGLE:")) +
                              "FRONT_DRAFT_ANGLE: 2\n 0 0 0 0\n 0 0 0 0\n)\n";
    // Four zeros per segment mean no draft angle, even though the block itself is present.
    EXPECT_FALSE(ReadFlawText(zeros)->frontGeometry[0][0].hasDraftAngle);
}

TEST(FlawFile, BadSectionsThrow)
{
    const std::string good = FlawText(RichCrack());
    const size_t close = good.rfind(")\n");
    struct BadCase {
        const char* name;
        std::string text;
        // Selects the expected exception: VersionException for a version number out of range,
        // FormatException for the other damage.
        bool version;
    };
    // Changes the first occurrence only. The searched text must be present, since replacing at
    // npos throws std::out_of_range and would end the test early.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The first patch's vertex id line replaced.
    auto withFirstIds = [&](const std::string& ids) {
        std::string text = good;
        // Eight is the length of "SURF: 0" with its line break, so start is the first character of
        // the id line.
        const size_t start = text.find("SURF: 0\n") + 8;
        text.replace(start, text.find('\n', start) - start, ids);
        return text;
    };
    // Versions 0 and 7 lie just outside the accepted range. The count 2000000000 still fits a
    // 32-bit int, so parsing alone does not reject it, whereas 99999999999 does not fit.
    const BadCase cases[] = {
        {"version 0", replaced("VERSION: 6", "VERSION: 0"), true},
        {"version 7", replaced("VERSION: 6", "VERSION: 7"), true},
        {"unknown keyword", good.substr(0, close) + "SOMETHING: 1\n)\n", false},
        {"local x before geometry", replaced("FRONT_GEOM: 2", "FRONT_LOCX: 2"), false},
        {"more local x than segments", replaced("FRONT_LOCX: 2", "FRONT_LOCX: 3"), false},
        {"missing surf keyword", replaced("SURF: 1", "SURFACE: 1"), false},
        {"huge id count", replaced("FRONT: 0 3", "FRONT: 0 2000000000"), false},
        {"vertex id past the largest", withFirstIds(" 99999999999 0 1"), false},
        {"negative vertex id", withFirstIds(" -1 0 1"), false},
        {"empty file", "", false},
        {"blank lines only", "\n\n", false},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.version)
            EXPECT_THROW(ReadFlawText(c.text), FlawGeometry::VersionException);
        else
            EXPECT_THROW(ReadFlawText(c.text), FlawGeometry::FormatException);
    }
    // A radius index beyond the fronts would grow the radius list without bound.
    EXPECT_THROW(ReadFlawText(OldSection(5, "DO_TEMPLATE: 1\nRETAIN_FRT_PTS: 0\nFLAW_TYPE: CRACK\n"
                                            "FRONT: 0 2\n 1 2\nRADII: 2000000000 1\n 0.5\nTEMP_PAR: x 1\n")),
                 FlawGeometry::FormatException);

    // Every truncation of the section ends with a section error, never a hang.
    std::vector<size_t> ends;
    // Collects the cut positions after every line break but the last, because cutting there would
    // leave the whole, valid section.
    for (size_t at = good.find('\n'); at != std::string::npos && at + 1 < good.size(); at = good.find('\n', at + 1))
        ends.push_back(at + 1);
    for (size_t end : ends) {
        SCOPED_TRACE(end);
        EXPECT_THROW(ReadFlawText(good.substr(0, end)), SectionError);
    }
}
