#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/TextLines.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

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
    core.flawGeometry->AddPatch(2, 7, 4, Flat(Trivex(0, 0, 0), Trivex(0, 1, 0), Trivex(1, 0, 0.5)));
    const std::string file = dir / "crack.txt";
    core.WriteCrackGeometry(file.c_str());
    EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file)),
              (std::vector<std::string>{"vertices: 4", "2 0 0 0", "4 1 0 0.5", "7 0 1 0", "9 1 1 0", "triangles: 2",
                                        "9 7 2", "2 7 4"}));
}

TEST(ModelWriters, RefusalsComeBeforeTheFileIsTouched)
{
    TempDirectory dir;
    const std::string file = dir / "out.txt";
    const ZTools::String name = file.c_str();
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
    ZTools::FemModel::MatProps& soft = core.femModel->AddMatProps("SOFT");
    soft.SetValue(1, 0, 7.0e4, 20.0);
    soft.SetValue(2, 0, 0.33, 20.0);
    core.femModel->AddSection(soft.id, 0);
    const std::string file = dir / "matrices.txt";
    core.WriteInternal("material matrices 300", file.c_str());
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    ASSERT_EQ(lines.size(), 2u * 19u);
    for (size_t m = 0; m < 2; ++m) {
        const size_t start = 19 * m;
        SCOPED_TRACE(lines[start]);
        EXPECT_EQ(lines[start].rfind("material ", 0), 0u);
        ASSERT_EQ(lines[start + 1], "stiffness:");
        ASSERT_EQ(lines[start + 8], "compliance:");
        EXPECT_EQ(lines[start + 15], "thermal expansion:");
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
                EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-4) << i << "," << j;
            }
    }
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
    EXPECT_NE(log->str().find("WriteMeshModel(\n    model_type=ABAQUS,"), std::string::npos) << log->str();
}

TEST(WriteStdTempData, AModelWithoutFrontTemplatesGivesAnEmptyFile)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    const std::string file = dir / "std.txt";
    WriteTextFile(file, "old\n");
    core.WriteStdTempData(file.c_str());
    EXPECT_EQ(ReadTextFile(file), "");
}

} // namespace
} // namespace ModelWriterOpsTests
