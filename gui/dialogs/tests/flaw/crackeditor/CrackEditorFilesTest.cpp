/*
 * Tests the files that the crack editor reads and writes: STL export, front advance points and
 * saved cracks. The first tests call the stream functions directly with text in memory. The later
 * ones open the editor, press its buttons and send its commands, with answers to file dialogs and
 * message boxes set up beforehand because a modal window holds up the call that opens it. Success
 * is judged by the model's face count, and a refused or cancelled read by the model pointer
 * staying the same.
 */
#include "gui/dialogs/tests/flaw/crackeditor/CrackEditorTesting.h"

#include "gui/dialogs/flaw/crackeditor/CrackEditorFiles.h"
#include "gui/dialogs/flaw/crackeditor/SurfaceEditHandlers.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace CrackEditorTesting;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

// The line end after the last line adds no empty entry, so a text of 16 ended lines gives 16.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives an empty string for a file that cannot be opened, so a test for non-empty text also shows
// that the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Two faces: a flat one and one whose corners lie on one line.
ZTools::FlawGeometry TwoFaces()
{
    ZTools::FlawGeometry flaw(ZTools::FlawGeometry::GenericCrack, ZTools::TemplateParams());
    flaw.AddPatch(1, 2, 3, ZTools::FlatFlawPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)));
    // The third corner serves two checks: it lies on the line of the other two, which leaves no
    // normal, and its seven digits show the rounding to six.
    flaw.AddPatch(4, 5, 6, ZTools::FlatFlawPatch(Trivex(5, 0, 0), Trivex(6, 0, 0), Trivex(1234567, 0, 0)));
    flaw.RebuildVertices();
    return flaw;
}

// Fronts are numbered 0 to 2 here, each with one old point, one new point and no fitted point. The
// y of each new point tells the fronts apart after reading.
const char kThreeFronts[] = "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 3\n"
                            "OLD_FRT_PTS: 0 1\n0 0 0\nNEW_FRT_PTS: 0 1\n0 1 0\nFIT_FRT_PTS: 0 0\n"
                            "OLD_FRT_PTS: 1 1\n0 0 0\nNEW_FRT_PTS: 1 1\n0 2 0\nFIT_FRT_PTS: 1 0\n"
                            "OLD_FRT_PTS: 2 1\n0 0 0\nNEW_FRT_PTS: 2 1\n0 3 0\nFIT_FRT_PTS: 2 0\n}\n";

} // namespace

TEST(CrackEditorStl, TwoFacesGiveSixteenLinesAndACollinearFaceTheZeroNormal)
{
    const ZTools::EditCrackGeom model(TwoFaces(), nullptr);
    std::ostringstream out;
    ASSERT_TRUE(ZTools::WriteCrackStl(model, out));
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines.front(), "solid");
    EXPECT_EQ(lines.back(), "endsolid");
    for (int face = 0; face < 2; ++face) {
        // A face takes seven lines after the opening "solid": face 0 starts at index 1 and face 1
        // at index 8. The three vertex lines sit at at + 2 to at + 4.
        const size_t at = 1 + 7 * face;
        EXPECT_EQ(lines[at + 1], "    outer loop ");
        EXPECT_EQ(lines[at + 5], "    endloop ");
        EXPECT_EQ(lines[at + 6], "  endfacet ");
    }
    const std::string text = out.str();
    // Corners P1, P2, P3 at (0, 1), (0, 0), (1, 0), the patch's corners 0, 1, 2:
    // the flat face's normal is +z.
    EXPECT_NE(text.find("  facet normal 0 0 1\n    outer loop \n      vertex 0 0 0\n      vertex 1 0 0\n"
                        "      vertex 0 1 0\n"),
              std::string::npos);
    EXPECT_NE(text.find("  facet normal 0 0 0\n"), std::string::npos);
    // Six significant digits, as "%g" writes them.
    EXPECT_NE(text.find("1.23457e+06 0 0"), std::string::npos);

    // A crack without faces still gives a complete file of two lines.
    std::ostringstream empty;
    ZTools::WriteCrackStl(ZTools::EditCrackGeom(), empty);
    EXPECT_EQ(empty.str(), "solid\nendsolid\n");
}

// front1 is compared only when read is true; a refused text must leave no points at all.
struct AdvanceCase {
    const char* name;
    const char* text;
    bool read;
    std::vector<Trivex> front1;
};

TEST(CrackEditorFrontFile, TextFilesGiveFrontOneOrNothing)
{
    const AdvanceCase cases[] = {
        {"blank line skipped", "0 0 0\n\n1 0 0\n", true, {Trivex(0, 0, 0), Trivex(1, 0, 0)}},
        {"tabs and no last line end", "1\t2\t3\r\n4 5 6", true, {Trivex(1, 2, 3), Trivex(4, 5, 6)}},
        {"words read as zero", "a b c\n", true, {Trivex(0, 0, 0)}},
        {"empty file", "", true, {}},
        {"two numbers", "0 0 0\n1 0\n", false, {}},
        {"four numbers", "0 0 0 0\n", false, {}},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        Dict<int, List<Trivex>> points;
        EXPECT_EQ(ZTools::ReadFrontAdvancePoints(in, false, points), c.read);
        if (!c.read) {
            EXPECT_EQ(points.Count(), 0);
            continue;
        }
        // An empty file is a successful read, so front 1 must be present with an empty list, which
        // differs from having no entry.
        ASSERT_TRUE(points.Contains(1));
        EXPECT_EQ(std::vector<Trivex>(points.Get(1).begin(), points.Get(1).end()), c.front1);
    }
}

TEST(CrackEditorFrontFile, PropagationFilesGiveFittedPointsWhenThereAreAny)
{
    // The same dictionary goes through all four reads, so each step also shows what happens to the
    // points left by the one before.
    Dict<int, List<Trivex>> points;
    std::istringstream three(kThreeFronts);
    ASSERT_TRUE(ZTools::ReadFrontAdvancePoints(three, true, points));
    ASSERT_EQ(points.Count(), 3);
    // Keys are one above the front numbers in the file: front 2 is found under key 3. With no
    // fitted points anywhere, the new points are taken.
    EXPECT_EQ(points.Get(3)[0], Trivex(0, 3, 0));

    // A text file afterwards replaces front 1 only.
    std::istringstream text("7 7 7\n");
    ASSERT_TRUE(ZTools::ReadFrontAdvancePoints(text, false, points));
    EXPECT_EQ(points.Count(), 3);
    EXPECT_EQ(points.Get(1)[0], Trivex(7, 7, 7));
    EXPECT_EQ(points.Get(2)[0], Trivex(0, 2, 0));

    // Fitted points of one front: only that front, with its fitted points.
    std::istringstream fitted("CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 2\n"
                              "OLD_FRT_PTS: 0 1\n0 0 0\nNEW_FRT_PTS: 0 1\n0 1 0\nFIT_FRT_PTS: 0 0\n"
                              "OLD_FRT_PTS: 1 1\n0 0 0\nNEW_FRT_PTS: 1 1\n0 2 0\nFIT_FRT_PTS: 1 1\n9 9 9\n}\n");
    ASSERT_TRUE(ZTools::ReadFrontAdvancePoints(fitted, true, points));
    ASSERT_EQ(points.Count(), 1);
    // Only front 1 of the file has a fitted point, so key 2 alone remains. The new point of front
    // 0 is not used as a substitute, and the earlier three fronts are gone.
    EXPECT_EQ(points.Get(2)[0], Trivex(9, 9, 9));

    // A point line short of a coordinate: nothing.
    std::istringstream broken("CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 1\nOLD_FRT_PTS: 0 1\n0 0\n");
    EXPECT_FALSE(ZTools::ReadFrontAdvancePoints(broken, true, points));
    // A failed read clears the dictionary, so the fitted front from the step before does not
    // survive it.
    EXPECT_EQ(points.Count(), 0);
}

namespace {

using EditorFilesTest = EditorTest;

} // namespace

TEST_F(EditorFilesTest, AnInvalidFrontFileIsReportedAndLeavesNoPoints)
{
    Open(FlatCrack());
    auto& extend = static_cast<AdvanceHandler&>(Operation(EXTEND));
    // Puts in a point beforehand, so that the final count of 0 proves clearing and not just that
    // nothing was added.
    extend.frontPoints.Set(2, List<Trivex>{Trivex(1, 1, 1)});
    std::istringstream in("1 2\n");
    std::string caption;
    // The answer has to be in place before the read, because the message box opens inside that
    // call.
    AnswerBox(&caption);
    EXPECT_FALSE(ReadFrontAdvanceFile(extend, in, false));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "No Front Advance");
    EXPECT_EQ(extend.frontPoints.Count(), 0);
}

TEST_F(EditorFilesTest, SavedCrackReadsBackAndResetReturnsToTheOpenedCrack)
{
    Open(FlatCrack());
    // Edit first, so that the file holds something other than the opened crack.
    CrackEditHandler& split = Operation(SPLIT_FACES);
    Press(split.startButton);
    // The pick hits one triangle, which the split turns into three: 8 - 1 + 3 = 10 faces.
    PickAt(split, 0.7, 0.2);
    Press(split.applyButton);
    ASSERT_EQ(Model().faces.Count(), 10);

    const std::string crk = GuiTest::HomeDirectory() + "/edited.crk";
    sif_test::AnswerFile(crk);
    Command(EditGeomPanel::ID_SAVE_CRACK);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    ASSERT_FALSE(ReadAll(crk).empty());

    const std::string stl = GuiTest::HomeDirectory() + "/edited.stl";
    sif_test::AnswerFile(stl);
    Command(EditGeomPanel::ID_SAVE_STL);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    // The solid and endsolid lines plus seven lines for each of ten faces: 72.
    EXPECT_EQ(Lines(ReadAll(stl)).size(), 2u + 7u * 10u);

    Command(EditGeomPanel::ID_RESET);
    // Back at 8 faces, so the 10 found after the later read can only come from the file.
    ASSERT_EQ(Model().faces.Count(), 8);

    // Reading the file while an operation runs ends the operation first.
    Press(Operation(SMOOTH).startButton);
    sif_test::AnswerFile(crk);
    Command(EditGeomPanel::ID_READ_CRACK);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->activeOperation, nullptr);
    EXPECT_EQ(Model().faces.Count(), 10);
    // The front has to survive the file too: its two edges are there again, drawn with three
    // segments each.
    EXPECT_EQ(Model().FrontEdgeTable().Count(), 2);
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "fronts"), 2 * 3);

    // Reading a file does not move the reset point: Reset goes back to the crack the editor was
    // opened with.
    Command(EditGeomPanel::ID_RESET);
    EXPECT_EQ(Model().faces.Count(), 8);
}

TEST_F(EditorFilesTest, ARejectedFlawFileIsReportedAndChangesNothing)
{
    Open(FlatCrack());
    const std::string bad = AnalysisTesting::HomeFile("bad.crk", "this is no flaw file\n");
    // Remembers the model's address. The same address afterwards shows that no other model took
    // its place, which equal face counts alone could not.
    const ZTools::EditCrackGeom* before = panel->model.get();
    std::string caption;
    // Two modal windows follow each other here. The answer to the error box is handed over as a
    // follow-up to the file dialog's answer, so that it is ready when the box opens.
    sif_test::AnswerFile(bad, [&caption] { AnswerBox(&caption); });
    Command(EditGeomPanel::ID_READ_CRACK);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Error reading .crk file");
    EXPECT_EQ(panel->model.get(), before);
    EXPECT_EQ(Model().faces.Count(), 8);
}

TEST_F(EditorFilesTest, ACancelledReadChangesNothing)
{
    Open(FlatCrack());
    const ZTools::EditCrackGeom* before = panel->model.get();
    // No message box answer is set up, since a cancelled file dialog is no error to report.
    AnalysisTesting::AnswerCancel();
    Command(EditGeomPanel::ID_READ_CRACK);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->model.get(), before);
}
