/*
 * Calls the writers of Z3DCore, reads the files back and checks them against the model, the
 * results or known values. Each test works in its own temporary directory and fills a new core
 * from the shared fixtures or from PutTemplates. Two kinds of outcome are kept apart: a refused
 * call returns an error code and leaves an existing file as it was, while a call with nothing to
 * write replaces the file with an empty one. Matrix and Block cut the sections out of the text
 * that the larger tests compare.
 */
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/CrackedBlock.h"
#include "core/tests/TextLines.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "records/StdTemplateData.h"
#include "records/TemplateNodes.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ModelWriterOpsTests {
namespace {

using ZCore::Z3DCore;
using ZTools::Trivex;

/// A patch whose corner control points (0, 6 and 9) are the given points.
ZTools::CubicBezSurf Flat(const Trivex& a, const Trivex& b, const Trivex& c)
{
    // Only the corners are set, and they follow the order of the three vertex ids given to
    // AddPatch. The other control points keep their defaults.
    ZTools::CubicBezSurf surface;
    surface.controlPoints[0] = a;
    surface.controlPoints[6] = b;
    surface.controlPoints[9] = c;
    return surface;
}

TEST(WriteCrackGeometry, SharedVerticesAreWrittenOnceInAscendingIdOrder)
{
    TempDirectory dir;
    Z3DCore core;
    core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
    // The first patch names the higher ids; both share the edge 2-7.
    core.flawGeometry->AddPatch(9, 7, 2, Flat(Trivex(1, 1, 0), Trivex(0, 1, 0), Trivex(0, 0, 0)));
    // Vertices 2 and 7 have the same coordinates in both patches, so it makes no difference which
    // patch supplies the written point.
    core.flawGeometry->AddPatch(2, 7, 4, Flat(Trivex(0, 0, 0), Trivex(0, 1, 0), Trivex(1, 0, 0.5)));
    const std::string file = dir / "crack.txt";
    core.WriteCrackGeometry(file.c_str());
    // Six corners refer to four vertices. Only the vertex lines are sorted; the triangles keep the
    // order of the patches and of the ids within each patch, so "9 7 2" stays first.
    EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file)),
              (std::vector<std::string>{"vertices: 4", "2 0 0 0", "4 1 0 0.5", "7 0 1 0", "9 1 1 0", "triangles: 2",
                                        "9 7 2", "2 7 4"}));
}

TEST(ModelWriters, RefusalsComeBeforeTheFileIsTouched)
{
    TempDirectory dir;
    const std::string file = dir / "out.txt";
    const ZTools::String name = file.c_str();
    // One refused call: whether the core gets a model beforehand, the writer to run and the error
    // code it must end with.
    struct Row {
        const char* name;
        bool model;
        std::function<void(Z3DCore&)> call;
        int code;
    };
    const Row rows[] = {
        {"deck of the database type", true, [&](Z3DCore& core) { core.WriteMeshModel(1, name); }, 141},
        {"deck without a model", false, [&](Z3DCore& core) { core.WriteMeshModel(4, name); }, 144},
        {"geometry without a flaw", true, [&](Z3DCore& core) { core.WriteCrackGeometry(name); }, 144},
        {"internal without a model", false, [&](Z3DCore& core) { core.WriteInternal("material matrices", name); },
         144},
        {"template data without a model", false, [&](Z3DCore& core) { core.WriteStdTempData(name); }, 144},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores known content for each row. A writer that opened the file before checking its
        // input would empty it, and the comparison at the end of the loop would show that.
        WriteTextFile(file, "old\n");
        Z3DCore core;
        if (row.model)
            CoreTest::PutBlock(core);
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { row.call(core); }), row.code);
        EXPECT_EQ(ReadTextFile(file), "old\n");
    }
}

/// The 6 × 6 matrix of the six lines after the line at `start`.
std::vector<std::vector<double>> Matrix(const std::vector<std::string>& lines, size_t start)
{
    // Takes as many lines as there are, up to six, and as many numbers as parse on each line. A
    // short or damaged file gives smaller rows, so callers check the sizes before they index.
    std::vector<std::vector<double>> rows;
    for (size_t r = start + 1; r < start + 7 && r < lines.size(); ++r) {
        std::istringstream in(lines[r]);
        rows.emplace_back();
        for (double value; in >> value;)
            rows.back().push_back(value);
    }
    return rows;
}

TEST(WriteInternal, MaterialMatricesAreInverseToTheFilesDigits)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    // A second material beside the block's own, so that the file must hold two sections and each
    // can be tested for itself.
    ZTools::FemModel::MatProps& soft = core.femModel->AddMatProps("SOFT");
    soft.SetValue(1, 0, 7.0e4, 20.0);
    soft.SetValue(2, 0, 0.33, 20.0);
    core.femModel->AddSection(soft.id, 0);
    const std::string file = dir / "matrices.txt";
    core.WriteInternal("material matrices 300", file.c_str());
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    // A material takes 19 lines: its heading, a label and six rows for the stiffness, the same for
    // the compliance, and a label and three lines for the thermal expansion. The fixed offsets
    // below rest on this count.
    ASSERT_EQ(lines.size(), 2u * 19u);
    for (size_t m = 0; m < 2; ++m) {
        const size_t start = 19 * m;
        SCOPED_TRACE(lines[start]);
        EXPECT_EQ(lines[start].rfind("material ", 0), 0u);
        ASSERT_EQ(lines[start + 1], "stiffness:");
        ASSERT_EQ(lines[start + 8], "compliance:");
        EXPECT_EQ(lines[start + 15], "thermal expansion:");
        // The argument is the line of the label, so the rows read are the six that follow it.
        const auto stiffness = Matrix(lines, start + 1);
        const auto compliance = Matrix(lines, start + 8);
        ASSERT_EQ(stiffness.size(), 6u);
        ASSERT_EQ(compliance.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(stiffness[i].size(), 6u) << lines[start + 2 + i];
            ASSERT_EQ(compliance[i].size(), 6u) << lines[start + 9 + i];
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double product = 0.0;
                for (int k = 0; k < 6; ++k)
                    product += stiffness[i][k] * compliance[k][j];
                // Stiffness times compliance must give the identity. The tolerance is wide because
                // both matrices have been rounded to the digits printed in the file.
                EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-4) << i << "," << j;
            }
    }
    // This shorter name selects no data but is not refused. The file must come out empty, which
    // also shows that the matrices of the call above were replaced.
    core.WriteInternal("material", file.c_str());
    EXPECT_EQ(ReadTextFile(file), "");
}

TEST(WriteMeshModel, TheWrapperOfTheTypeWritesTheDeck)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    CoreTest::DeckStore store;
    CoreTest::UseStandInWrappers(core, store);
    std::ostringstream* log = CoreTest::RecordInto(core);
    const std::string file = dir / "deck.inp";
    core.WriteMeshModel(4, file.c_str());
    EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file)).size(), 16u);
    EXPECT_EQ(store.decks.count(file), 1u);
    // The numeric type 4 has to appear in the log by its name.
    EXPECT_NE(log->str().find("WriteMeshModel(\n    model_type=ABAQUS,"), std::string::npos) << log->str();
}

TEST(WriteStdTempData, AModelWithoutFrontTemplatesGivesAnEmptyFile)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    const std::string file = dir / "std.txt";
    // Here the old text must disappear, in contrast to a refused call, which would keep it.
    WriteTextFile(file, "old\n");
    core.WriteStdTempData(file.c_str());
    EXPECT_EQ(ReadTextFile(file), "");
}


/// The lines from the one that begins with `head` up to the next "end ..." line.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& head)
{
    // Keeps both the opening and the closing line, so a section with n entries gives n + 2 lines.
    // The result is empty if no line begins with the head, and runs to the last line if no closing
    // line follows.
    std::vector<std::string> block;
    bool in = false;
    for (const std::string& line : lines) {
        if (!in && line.rfind(head, 0) == 0)
            in = true;
        if (in)
            block.push_back(line);
        // Tested after the line has been stored, so that the closing line becomes part of the
        // block.
        if (in && line.rfind("end ", 0) == 0)
            break;
    }
    return block;
}

TEST(WriteKDerivData, TheCrackedModelItsSolutionAndItsFrontTemplate)
{
    TempDirectory dir;
    Z3DCore core;
    // Supplies the model, the results and the front template together; the refusal test below
    // takes them away one at a time.
    CoreTest::PutCrackedBlock(core);
    std::ostringstream* log = CoreTest::RecordInto(core);
    const std::string file = dir / "kderiv.txt";
    core.WriteKDerivData(file.c_str());
    EXPECT_NE(log->str().find("WriteKDerivData(\n    file_name="), std::string::npos) << log->str();
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    const ZTools::FemModel& model = *core.femModel;

    const std::vector<std::string> nodes = Block(lines, "begin nodes ");
    ASSERT_EQ(nodes.size(), static_cast<size_t>(model.nodes.Count()) + 2);
    EXPECT_EQ(nodes[0], "begin nodes " + std::to_string(model.nodes.Count()));
    const std::vector<std::string> elements = Block(lines, "begin elements ");
    ASSERT_EQ(elements.size(), static_cast<size_t>(model.elems.Count()) + 2);

    // Every node's displacement is the solver's, to the file's 17 digits.
    const std::vector<std::string> displacements = Block(lines, "begin displacements ");
    ASSERT_EQ(displacements.size(), nodes.size());
    int moved = 0;
    // Skips the opening and closing lines. The bound is written as i + 1 < size so that nothing is
    // subtracted from an unsigned size.
    for (size_t i = 1; i + 1 < displacements.size(); ++i) {
        std::istringstream in(displacements[i]);
        int id = 0;
        Trivex u;
        in >> id >> u.x >> u.y >> u.z;
        ASSERT_TRUE(in) << displacements[i];
        const ZTools::ResultsId step{1, -1};
        ASSERT_TRUE(core.femResults->HasValue(id, 0, ZTools::FemResults::Displacement, step)) << id;
        const Trivex expected = core.femResults->VectorValue(id, 0, ZTools::FemResults::Displacement, step);
        // Compared exactly, not within a tolerance: 17 significant digits are enough to restore a
        // double without loss.
        EXPECT_EQ(u, expected) << displacements[i];
        moved += u.Length() > 0.0 ? 1 : 0;
    }
    // Guards against a solution that is zero everywhere, for which the comparison above would
    // prove little.
    EXPECT_GT(moved, 0);

    // The closed front's template: its layers, rings and nodes.
    const std::vector<std::string> crack = Block(lines, "begin crack ");
    ASSERT_GE(crack.size(), 3u);
    // The opening line carries seven numbers after its prefix. Those for which 0 is a valid answer
    // start at -1, so a value that was never read cannot pass for a correct one.
    std::istringstream head(crack[0].substr(std::string("begin crack ").size()));
    int index = -1, layers = 0, rings = 0, circ = 0, closed = -1, symmetric = -1, count = 0;
    head >> index >> layers >> rings >> circ >> closed >> symmetric >> count;
    ASSERT_TRUE(head) << crack[0];
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(symmetric, 0);
    EXPECT_GT(layers, 0);
    // Collects the templates again from the model, so the header is compared with what the core
    // itself finds and not with fixed numbers.
    ZTools::List<ZTools::TemplateNodes::FrontData> fronts;
    core.GetFrontTemplates(model, fronts);
    ASSERT_EQ(fronts.Count(), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(layers, fronts[0].num_layers);
    EXPECT_EQ(rings, fronts[0].num_rings);
    EXPECT_EQ(circ, fronts[0].num_circ);
    EXPECT_EQ(count, fronts[0].nodes.Count());
    EXPECT_EQ(crack.back(), "end crack ");
}

TEST(WriteKDerivData, WithoutResultsOrModelIsRefusedAndLeavesAnExistingFileAlone)
{
    TempDirectory dir;
    const std::string file = dir / "kderiv.txt";
    // One way to spoil a complete core: strip removes or damages a single part, and code is the
    // error that must follow.
    struct Row {
        const char* name;
        std::function<void(Z3DCore&)> strip;
        int code;
    };
    const Row rows[] = {
        {"no results", [](Z3DCore& core) { core.femResults.reset(); }, 145},
        {"no model", [](Z3DCore& core) { core.femModel.reset(); }, 147},
        {"an element of no written type",
         [](Z3DCore& core) { (*core.femModel->elems.begin()).value.type = static_cast<ZTools::Fem::ElemType>(2); }, 147},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteTextFile(file, "old\n");
        // Built anew for each row, because strip damages the core and the next row needs it whole.
        Z3DCore core;
        CoreTest::PutCrackedBlock(core);
        row.strip(core);
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.WriteKDerivData(file.c_str()); }), row.code);
        EXPECT_EQ(ReadTextFile(file), "old\n");
    }
}

/// A model of 300 nodes, node i at (i, 2i, 0) and displaced by (0.001 i, 0,
/// -0.1), and a template set per row: its front number, first node, node
/// count, layers, rings and nodes around.
struct TemplateRow {
    int front;
    int first;
    int count;
    int layers;
    int rings;
    int circ;
};

void PutTemplates(Z3DCore& core, const std::vector<TemplateRow>& rows)
{
    core.femModel = std::make_unique<ZTools::FemModel>();
    ZTools::FemModel& model = *core.femModel;
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.femResults->AddType(ZTools::FemResults::Displacement, 0);
    for (int id = 1; id <= 300; ++id) {
        model.AddNode(id, Trivex(id, 2.0 * id, 0.0), 0);
        // Displacements are stored for all 300 nodes, so whatever ids a template covers, its nodes
        // have results.
        core.femResults->AddValue(id, 0, ZTools::FemResults::Displacement, Trivex(0.001 * id, 0, -0.1),
                                  ZTools::ResultsId{1, 1});
    }
    for (const TemplateRow& row : rows) {
        ZTools::FemModel::Set& templateSet = model.NodeSet(ZTools::String::Format("front_temp_nodes_%d", row.front));
        ZTools::List<int> ids;
        // A template's nodes are consecutive ids: front 1, with first 130 and count 53, takes 130
        // to 182.
        for (int id = row.first; id < row.first + row.count; ++id)
            ids.Append(id);
        templateSet.AddMembers(ids, true);
        templateSet.attrs = std::make_unique<ZTools::FemModel::AttrTable>();
        ZTools::FemModel::AttrTable& attrs = *templateSet.attrs;
        attrs.SetInt("linear", 0);
        attrs.SetInt("num_layers", row.layers);
        attrs.SetInt("num_rings", row.rings);
        attrs.SetInt("num_circ", row.circ);
        attrs.SetInt("closed", 0);
        attrs.SetInt("stride", 2);
        attrs.SetInt("symmetric", 0);
        attrs.SetInt("tets", 0);
        // The front itself gets two nodes. In front 2 these are 1 and 54, the first nodes of its
        // first corner section and of its mid-side section. For front 1 the second is 183, just
        // past its template, but still a node of the model.
        ZTools::FemModel::Set& frontSet = model.NodeSet(ZTools::String::Format("front_nodes_%d", row.front));
        frontSet.AddMembers(ZTools::List<int>{row.first, row.first + 53}, true);
    }
}

TEST(WriteStdTempData, OneSectionPerFrontInAscendingFrontNumber)
{
    TempDirectory dir;
    Z3DCore core;
    // Front 2 has three layers (a corner, a mid-side and a corner section)
    // of the standard two rings of nine; front 3 has three rings of eight,
    // whose nodes would fit the standard offsets but are laid out otherwise.
    PutTemplates(core, {{2, 1, 125, 3, 2, 9}, {1, 130, 53, 1, 2, 9}, {3, 200, 100, 1, 3, 8}});
    // Has to exist before the file is written in order to catch the warning about front 3.
    ZTools::WarningCapture warnings;
    const std::string file = dir / "std.txt";
    core.WriteStdTempData(file.c_str());
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Template 3 does not fit the standard template");

    struct Expected {
        int corners;
        int sides;
        int firstNode;
        int midSideNode;   // the first node of the mid-side section
    };
    // The rows follow ascending front number, although the sets were created in the order 2, 1, 3.
    // Front 2 counts three corner sets, the mid-side section included, but two side sets. Front 3
    // is given as zeros because its record must be there and be empty.
    const Expected expected[] = {{1, 1, 130, 0}, {3, 2, 1, 1 + 53}, {0, 0, 0, 0}};
    std::ifstream in(file);
    for (const Expected& front : expected) {
        SCOPED_TRACE(front.firstNode);
        ZTools::StdTemplateData record;
        record.Read(in);
        // The empty record has been read like the others, so the stream stays in step. There are
        // no sets to index, hence the early continue.
        if (front.corners == 0) {
            EXPECT_EQ(record.corner_sets.Count(), 0);
            EXPECT_EQ(record.node_coords.Count(), 0);
            continue;
        }
        ASSERT_EQ(record.corner_sets.Count(), 1);
        ASSERT_EQ(record.corner_sets[0].Count(), front.corners);
        ASSERT_EQ(record.side_sets[0].Count(), front.sides);
        EXPECT_EQ(record.corner_sets[0][0][0], front.firstNode);
        // A corner section has 53 nodes, so its last is first + 52, which is 182 for front 1.
        EXPECT_EQ(record.corner_sets[0][0][18], front.firstNode + 52);
        EXPECT_EQ(record.side_sets[0][0][33], front.firstNode + 35);
        if (front.midSideNode) {
            // The mid-side section of front 2 has 19 nodes, 54 to 72. The next corner section
            // begins at 73 and ends at 125, which accounts for all nodes of the template: 53 + 19
            // + 53.
            EXPECT_EQ(record.corner_sets[0][1][0], front.midSideNode);
            EXPECT_EQ(record.corner_sets[0][1][18], front.midSideNode + 18);
            EXPECT_EQ(record.corner_sets[0][2][0], front.midSideNode + 19);
        }
        // Coordinates here are small whole numbers, which text holds exactly, so they are compared
        // for equality. The displacements are decimal fractions and may differ by a rounding
        // error.
        for (const auto entry : record.node_coords) {
            EXPECT_EQ(entry.value, Trivex(entry.key, 2.0 * entry.key, 0.0)) << entry.key;
            EXPECT_LT(record.node_disps.Get(entry.key).Distance(Trivex(0.001 * entry.key, 0, -0.1)), 1e-12)
                << entry.key;
        }
    }
    // Reads everything up to the end, since the text contains no null character. Only blanks and
    // newlines may remain, so there is no fourth record.
    std::string rest;
    std::getline(in, rest, '\0');
    EXPECT_EQ(rest.find_first_not_of(" \n"), std::string::npos) << rest;
}

} // namespace
} // namespace ModelWriterOpsTests
