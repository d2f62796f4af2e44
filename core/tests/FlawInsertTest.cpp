#include "core/Z3DCore.h"

#include "base/tests/FileSizeLimit.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "femodel/ElemClass.h"
#include "flaws/ParametricFlaw.h"
#include "geometry/PlanarMesh.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusFaceLabels.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;
using ZTools::TemplateParams;
using ZTools::Trivex;

/// Runs the call and expects a core error of the code whose detail is the
/// text, with the warnings it logged.
template <class Call>
void ExpectRefusal(Call call, int code, const std::string& detail, const std::vector<std::string>& warnings)
{
    ZTools::WarningCapture capture;
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const ZCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(std::string(e.detail.CStr()), detail);
    }
    EXPECT_EQ(capture.Messages(), warnings);
}

void WriteFlaw(const FlawGeometry& flaw, const std::string& path)
{
    std::ofstream out(path);
    flaw.Write(out);
}

std::unique_ptr<FlawGeometry> ReadFlaw(const std::string& path)
{
    std::ifstream in(path);
    return FlawGeometry::ReadFile(in);
}

std::unique_ptr<FlawGeometry> Penny(double radius, bool symmetric = false)
{
    TemplateParams params;
    params.SetDefaults();
    std::unique_ptr<FlawGeometry> crack = ZTools::createCrackFlaw(3, List<double>{radius, radius}, params);
    crack->symmetryFlag = symmetric;
    crack->symmetrySurfName = "SYM";
    return crack;
}

std::unique_ptr<FlawGeometry> Notch()
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchRadius = 0.05;
    return ZTools::createNotchFlaw(3, List<double>{4.0, 1.0, 0.4, 0.05}, params);
}

TEST(CombineFlawFiles, MixedFlawsAreRefusedByName)
{
    TempDirectory dir;
    WriteFlaw(*Penny(1.0), dir / "a.crk");
    WriteFlaw(*Penny(2.0), dir / "b.crk");
    WriteFlaw(*Penny(1.0, true), dir / "sym.crk");
    WriteFlaw(*ZTools::createVoidFlaw(0, List<double>{1.0, 2.0, 3.0}), dir / "void.crk");
    WriteFlaw(*Notch(), dir / "n1.crk");
    WriteFlaw(*Notch(), dir / "n2.crk");

    struct Case {
        List<std::string> files;
        const char* text;
    };
    const Case cases[] = {
        {{"a.crk", "sym.crk"}, "Cannot mix symmetry and non-symmetry cracks"},
        {{"a.crk", "void.crk"}, "Cannot mix voids, nothces and cracks"},
        {{"n1.crk", "n2.crk"}, "Cannot insert multiple notches"},
        {List<std::string>(), "No flaw files to combine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        List<ZTools::FileName> names;
        for (const std::string& file : c.files)
            names.Append(ZTools::FileName((dir / file).c_str()));
        String combined;
        Z3DCore core;
        ExpectRefusal([&] { core.CombineFlawFiles(names, combined); }, 165, c.text,
                      {std::string("WARNING ") + c.text});
    }
    EXPECT_FALSE(std::filesystem::exists("_combined_.crk"));

    List<ZTools::FileName> missing{ZTools::FileName((dir / "a.crk").c_str()),
                                   ZTools::FileName((dir / "none.crk").c_str())};
    String combined;
    Z3DCore core;
    ExpectRefusal([&] { core.CombineFlawFiles(missing, combined); }, 101, dir / "none.crk", {});
}

TEST(CombineFlawFiles, OneFileIsItselfAndSeveralAreMergedIntoTheCombinedFile)
{
    const ScratchDirectory dir;
    WriteFlaw(*Penny(1.0), "a.crk");
    ZTools::FlawTransform up;
    up.translation = Trivex(0.0, 0.0, 3.0);
    ZTools::FlawTransform down;
    down.translation = Trivex(0.0, 0.0, -3.0);
    const std::unique_ptr<FlawGeometry> second = Penny(0.5)->Transformed(up);
    const std::unique_ptr<FlawGeometry> third = Penny(0.5)->Transformed(down);
    WriteFlaw(*second, "b.crk");
    WriteFlaw(*third, "c.crk");

    Z3DCore core;
    List<ZTools::FileName> one{ZTools::FileName("a.crk")};
    String combined;
    core.CombineFlawFiles(one, combined);
    EXPECT_STREQ(combined, "a.crk");
    EXPECT_FALSE(std::filesystem::exists("_combined_.crk"));

    List<ZTools::FileName> three{ZTools::FileName("a.crk"), ZTools::FileName("b.crk"), ZTools::FileName("c.crk")};
    core.CombineFlawFiles(three, combined);
    EXPECT_STREQ(combined, "_combined_.crk");
    const std::unique_ptr<FlawGeometry> merged = ReadFlaw("_combined_.crk");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->fronts.Count(), 3);
    EXPECT_EQ(merged->patches.Count(), 3 * Penny(1.0)->patches.Count());
}

// The combined flaw file the insertion reads next goes into a temporary file
// of the run's own beside it and takes its place only once whole: a write that
// fails half-way (a full disk) is refused and a kill in the middle of it leaves
// the combined file of the run before whole, never a truncated one.
TEST(CombineFlawFilesDeathTest, AWriteCutShortLeavesTheOldCombinedFileWhole)
{
    const ScratchDirectory dir;
    WriteFlaw(*Penny(1.0), "a.crk");
    ZTools::FlawTransform up;
    up.translation = Trivex(0.0, 0.0, 3.0);
    WriteFlaw(*Penny(0.5)->Transformed(up), "b.crk");
    List<ZTools::FileName> two{ZTools::FileName("a.crk"), ZTools::FileName("b.crk")};
    String combined;
    Z3DCore core;
    core.CombineFlawFiles(two, combined);
    const std::string whole = ReadTextFile("_combined_.crk");
    ASSERT_GT(whole.size(), 200u);
    const rlim_t limit = whole.size() / 2;
    const std::string old = "the combined flaw file of the run before\n";

    WriteTextFile("_combined_.crk", old);
    {
        SCOPED_TRACE("a write that fails");
        const ZTools::FileSizeLimit full(limit);
        EXPECT_THROW(core.CombineFlawFiles(two, combined), ZCore::FileWriteError);
    }
    EXPECT_TRUE(ReadTextFile("_combined_.crk") == old) << "the old combined file is not whole";
    {
        SCOPED_TRACE("a kill in the middle of the write");
        EXPECT_EXIT(ZTools::WriteUntilKilledPast(limit, [&] { core.CombineFlawFiles(two, combined); }),
                    testing::KilledBySignal(SIGXFSZ), "");
    }
    EXPECT_TRUE(ReadTextFile("_combined_.crk") == old) << "the old combined file is not whole";

    core.CombineFlawFiles(two, combined);
    EXPECT_TRUE(ReadTextFile("_combined_.crk") == whole) << "the combined file is not written anew";
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

/// The number of the model's "front_nodes_" node sets; the nodes of the last
/// one go to `front`.
int FrontNodeSets(const Z3DCore& core, List<int>& front)
{
    int sets = 0;
    for (const auto entry : core.femModel->nodeSets) {
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) != 0)
            continue;
        ++sets;
        entry.value.GetData(front, true);
    }
    return sets;
}

using CoreTest::PennyFlaw;

TEST(InsertParamFlaw, RefusalsLeaveTheModelAsItWas)
{
    struct Case {
        const char* name;
        bool openModel;
        double radius;
        bool templates;
        int code;
        const char* warning;
    };
    const Case cases[] = {
        {"no uncracked model", false, 0.5, true, 165, "Cannot insert a flaw without the original uncracked model."},
        {"radius 0", true, 0.0, true, 188,
         "Crack template radius must be > 0: give the crack a template radius (radius in the batch command, the radius "
         "of the flaw wizard's template page)"},
        {"templates off", true, 0.5, false, 188, "Cracks without templates no longer supported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        if (c.openModel)
            CoreTest::PutBlock(core);
        const FemModel* before = core.femModel.get();
        std::unique_ptr<ZTools::ParametricFlaw> crack = PennyFlaw(c.radius, c.templates);
        ASSERT_TRUE(crack);
        // The reason is the error's detail as well as the log's warning.
        ExpectRefusal([&] { core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr); }, c.code, c.warning,
                      {std::string("WARNING ") + c.warning});
        EXPECT_EQ(core.femModel.get(), before);
        EXPECT_EQ(core.stateFlags, 0);
        EXPECT_FALSE(core.flawGeometry);
    }
}

TEST(InsertParamFlaw, ANotchOfNoRadiusIsRefusedNamingItsParameter)
{
    Z3DCore core;
    CoreTest::PutBlock(core);
    std::unique_ptr<FlawGeometry> built = Notch();
    auto* notch = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
    ASSERT_TRUE(notch);
    notch->templateParams.NotchParamType = TemplateParams::RadiusAndNarc;
    notch->templateParams.Radii = List<double>{0.0};
    const char* const reason =
        "Crack template radius must be > 0: give the notch a radius (the parameter notch_radius of the command)";
    ExpectRefusal([&] { core.InsertParamFlaw(*notch, ZTools::FlawOrient(), 1, nullptr); }, 188, reason,
                  {std::string("WARNING ") + reason});
    EXPECT_FALSE(core.flawGeometry);
}

TEST(InsertParamFlaw, AShapeOfNoSizeIsRefusedNamingTheSize)
{
    struct Case {
        int type;
        std::vector<double> shape;
        const char* fault;
    };
    const Case cases[] = {
        {FlawGeometry::EllipseCrackType, {0.0, 0.0}, "Elliptical crack: the semi-axis a must be positive (it is 0)"},
        {FlawGeometry::EllipseCrackType, {1.0, -0.5},
         "Elliptical crack: the semi-axis b must be positive (it is -0.5)"},
        {FlawGeometry::RingCrackType, {1.0, 1.0, 1.0, 0.5, 1.0, 1.0},
         "Ring crack: the inner semi-axes c = 1 and d = 0.5 must be smaller than the outer a = 1 and b = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Z3DCore core;
        CoreTest::PutBlock(core);
        const FemModel* before = core.femModel.get();
        TemplateParams params;
        params.SetDefaults();
        params.Radii = List<double>{0.25};
        std::unique_ptr<FlawGeometry> built =
            ZTools::createCrackFlaw(c.type, List<double>(c.shape.data(), static_cast<int>(c.shape.size())), params);
        auto* crack = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
        ASSERT_TRUE(crack);
        ExpectRefusal([&] { core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr); }, 167, c.fault,
                      {std::string("WARNING ") + c.fault});
        EXPECT_EQ(core.femModel.get(), before);
        EXPECT_EQ(core.stateFlags, 0);
        EXPECT_FALSE(core.flawGeometry);
    }
}

TEST(InsertParamFlaw, APennyCrackIsMeshedAlongItsFront)
{
    const ScratchDirectory dir;
    Z3DCore core;
    core.OpenMeshMemModel(CoreTest::Block(), "block", 0, List<int>());
    std::ostringstream* log = CoreTest::RecordInto(core);
    std::unique_ptr<ZTools::ParametricFlaw> crack = PennyFlaw(0.8, true);
    ASSERT_TRUE(crack);
    // The anchor node is the block's node at the origin, 1e-6 away from the
    // translation: the insertion goes on without the anchor.
    int anchorId = 0;
    for (const auto entry : core.femModel->nodes)
        if (entry.value.position.Length() < 1e-12)
            anchorId = entry.key;
    ASSERT_GT(anchorId, 0);
    crack->anchorNodes.Append(anchorId);
    crack->anchorPoints.Append(Trivex(0.0, 0.0, 0.0));
    crack->anchorNormals.Append(false);
    ZTools::FlawOrient placement;
    placement.translation = Trivex(1e-6, 0.0, 0.0);

    ZTools::WarningCapture warnings;
    core.InsertParamFlaw(*crack, placement, 1, nullptr);
    EXPECT_EQ(core.stateFlags & 0x7, 0x7);
    EXPECT_EQ(crack->anchorNodes.Count(), 0);
    const std::vector<std::string> messages = warnings.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "WARNING Crack translation does not match anchor node;");
    EXPECT_EQ(messages[1], "WARNING anchor node information will not be recorded in session log.");
    EXPECT_EQ(log->str().find("anchor_node"), std::string::npos);
    EXPECT_NE(log->str().find("InsertParamFlaw(\n    flaw_type=CRACK,\n    crack_type=ELLIPSE,\n"
                              "    flaw_params=[2,2],\n    temp_radius=0.8,\n"),
              std::string::npos)
        << log->str();

    // One front on the flaw's front line: the circle of radius 2 in z = 0.
    List<int> front;
    EXPECT_EQ(FrontNodeSets(core, front), 1);
    ASSERT_GT(front.Count(), 8);
    for (const int id : front) {
        const Trivex& p = core.femModel->nodes.Get(id).position;
        EXPECT_NEAR(std::hypot(p.x - 1e-6, p.y), 2.0, 0.02) << "node " << id;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << "node " << id;
    }
    ASSERT_TRUE(core.templateParams);
    ASSERT_EQ(core.templateParams->Radii.Count(), 1);
    EXPECT_DOUBLE_EQ(core.templateParams->Radii[0], 0.8);
    EXPECT_TRUE(core.flawGeometry);

    // The new model's reconstruction, whose input was entered while the
    // conditions were carried over, is the one made from the cracked model
    // as it stands.
    ASSERT_TRUE(core.geomRecon && core.geomRecon->recon);
    ZTools::GeomRecon fresh;
    ZTools::ApplyGeomRecon(*core.femModel, fresh, false, false);
    fresh.SetKinkAngle(core.edgeExtractParams.kinkAngle);
    fresh.SetPlanarSeed(core.edgeExtractParams.doPlanarSeed, core.edgeExtractParams.planarAngle,
                        core.edgeExtractParams.minPlanarFacets);
    fresh.Reconstruct(false);
    EXPECT_EQ(core.geomRecon->element_ids.Count(), fresh.element_ids.Count());
    EXPECT_EQ(core.geomRecon->nodes.Count(), fresh.nodes.Count());
    const auto& facets = core.geomRecon->recon->facet_nodes;
    ASSERT_EQ(facets.Count(), fresh.recon->facet_nodes.Count());
    for (const auto entry : fresh.recon->facet_nodes) {
        const List<int>* corners = facets.Find(entry.key);
        ASSERT_TRUE(corners) << "facet " << entry.key;
        EXPECT_EQ(std::vector<int>(corners->begin(), corners->end()),
                  std::vector<int>(entry.value.begin(), entry.value.end()))
            << "facet " << entry.key;
    }
    const ZTools::Dict<int, int> corners = core.geomRecon->CornerNodes();
    const ZTools::Dict<int, int> freshCorners = fresh.CornerNodes();
    EXPECT_EQ(corners.Count(), freshCorners.Count());
    for (const auto entry : freshCorners)
        EXPECT_TRUE(corners.Contains(entry.key)) << "corner node " << entry.key;
}

/// A through crack of the length entering the block's face y = -5 across
/// the whole thickness in x, in the plane z = 0; the crack sticks out of the
/// block by the overhang on both faces x = -5 and x = 5 and at its mouth.
std::unique_ptr<ZTools::ParametricFlaw> ThroughFlaw(double length, double overhang)
{
    TemplateParams params;
    params.SetDefaults();
    const double d = 10.0 + 2.0 * overhang;
    const double a = length + overhang;
    std::unique_ptr<FlawGeometry> built = ZTools::createCrackFlaw(1, List<double>{a, a, a, d}, params);
    auto* through = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
    if (!through)
        return nullptr;
    built.release();
    std::unique_ptr<ZTools::ParametricFlaw> flaw(through);
    flaw->templateParams.Radii = List<double>{0.5};
    return flaw;
}

/// The front of a through crack of the length entering the block's face
/// y = -5: one front, the straight line y = -5 + length in z = 0 from the
/// face x = -5 to the face x = 5.
void ExpectFrontAcrossTheBlock(Z3DCore& core, double length)
{
    List<int> front;
    EXPECT_EQ(FrontNodeSets(core, front), 1);
    ASSERT_GT(front.Count(), 4);
    double xLo = 1e30, xHi = -1e30;
    for (const int id : front) {
        const Trivex& p = core.femModel->nodes.Get(id).position;
        EXPECT_NEAR(p.y, -5.0 + length, 0.02) << "node " << id;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << "node " << id;
        xLo = std::min(xLo, p.x);
        xHi = std::max(xHi, p.x);
    }
    EXPECT_NEAR(xLo, -5.0, 1e-6);
    EXPECT_NEAR(xHi, 5.0, 1e-6);
}

// The crack enters the face y = -5 and leaves the block through the faces
// x = -5 and x = 5 (its plane z = 0 runs along the element layers there):
// the front's nodes are those inside the block, from face to face.
void ExpectOverhangingThroughCrackMeshed()
{
    const ScratchDirectory dir;
    Z3DCore core;
    core.OpenMeshMemModel(CoreTest::Block(), "block", 0, List<int>());
    const double length = 3.0, overhang = 0.5;
    std::unique_ptr<ZTools::ParametricFlaw> crack = ThroughFlaw(length, overhang);
    ASSERT_TRUE(crack);
    ZTools::FlawOrient placement;
    placement.translation = Trivex(-5.0 - overhang, -5.0 - overhang, 0.0);
    core.InsertParamFlaw(*crack, placement, 1, nullptr);
    EXPECT_EQ(core.stateFlags & 0x5, 0x5);
    ExpectFrontAcrossTheBlock(core, length);
    // The template's node set names nodes of the model only.
    int templateSets = 0;
    for (const auto entry : core.femModel->nodeSets) {
        if (std::string(entry.value.name.CStr()).rfind("front_temp_nodes_", 0) != 0)
            continue;
        ++templateSets;
        List<int> members;
        entry.value.GetData(members, true);
        for (const int id : members)
            EXPECT_TRUE(core.femModel->nodes.Contains(id)) << "node " << id;
    }
    EXPECT_EQ(templateSets, 1);
    ASSERT_TRUE(core.templateParams);
    ASSERT_EQ(core.templateParams->Radii.Count(), 1);
    EXPECT_DOUBLE_EQ(core.templateParams->Radii[0], 0.5);
}

TEST(InsertParamFlaw, AThroughCrackIsMeshedAlongItsFront)
{
    ExpectOverhangingThroughCrackMeshed();
}

// A through crack as thick as the plate, its mouth in the face y = -5: the
// front ends exactly on the faces x = -5 and x = 5, across a layer of two
// and of four elements.
void ExpectPlateThickThroughCrackEndsOnBothFaces(int n)
{
    const ScratchDirectory dir;
    Z3DCore core;
    core.OpenMeshMemModel(CoreTest::Block(n, n, 4, 10.0 / n), "block", 0, List<int>());
    const double length = 3.0;
    std::unique_ptr<ZTools::ParametricFlaw> crack = ThroughFlaw(length, 0.0);
    ASSERT_TRUE(crack);
    ZTools::FlawOrient placement;
    placement.translation = Trivex(-5.0, -5.0, 0.0);
    core.InsertParamFlaw(*crack, placement, 1, nullptr);
    EXPECT_EQ(core.stateFlags & 0x5, 0x5);
    ExpectFrontAcrossTheBlock(core, length);
}

const int kPlateThickThroughCrackLayers[] = {2, 4};

TEST(InsertParamFlaw, AThroughCrackAsThickAsThePlateEndsOnBothFaces)
{
    for (const int n : kPlateThickThroughCrackLayers) {
        SCOPED_TRACE(testing::Message() << n << " elements across");
        ExpectPlateThickThroughCrackEndsOnBothFaces(n);
    }
}

/// The NASTRAN deck written from the model, read again into `read`.
void ReadWrittenNastranDeck(FemModel& model, const std::string& path, FemModel& read)
{
    std::ostringstream out;
    ASSERT_TRUE(ZTools::WriteNastranDeck(out, model, ZTools::NastranOutOptions(), 2));
    WriteTextFile(path, out.str());
    ASSERT_TRUE(ZTools::TranslateNastranDeck(read, path.c_str(), 0, 0));
}

/// A face's corners and the outward vector of its area (the corners' fan,
/// turned away from the element's centre).
std::vector<int> FaceCorners(const FemModel& model, int code, Trivex& area)
{
    const FemModel::Elem& elem = model.elems.Get(code / 10);
    const ZTools::ElemClass* solid = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(elem.type, solid, surface);
    std::vector<int> corners;
    if (!solid)
        return corners;
    const int face = code % 10;
    for (int c = 0; c < solid->FaceCornerCount(face); ++c)
        corners.push_back(elem.nodes[solid->FaceCorners(face)[c]]);
    const auto at = [&model](int node) { return model.nodes.Get(node).position; };
    area = Trivex();
    for (std::size_t c = 1; c + 1 < corners.size(); ++c)
        area += 0.5 * (at(corners[c]) - at(corners[0])).Cross(at(corners[c + 1]) - at(corners[0]));
    Trivex centre;
    int count = 0;
    for (const int node : elem.nodes)
        if (node > 0) {
            centre += at(node);
            ++count;
        }
    if (area.Dot(at(corners[0]) - centre / count) < 0.0)
        area = -area;
    return corners;
}

/// The side of the block a face of that outward vector area lies on ("+x",
/// "+y", "-y"; "other" for any other face).
std::string SideOfBlock(const Trivex& area)
{
    const Trivex n = area.Normalized();
    return n.x > 1.0 - 1e-9 ? "+x" : (n.y > 1.0 - 1e-9 ? "+y" : (n.y < 1e-9 - 1.0 ? "-y" : "other"));
}

/// The force of the pressures that the model's NASTRAN deck loads its faces
/// with (each card's pressure times the face's outward vector area), summed
/// by the side of the block the faces lie on ("+x", "+y", "-y"; "other" for
/// any other face); the pressures of the cards on each side and the corner
/// counts of the faces loaded go into the tables, and the faces' codes into
/// `loaded` when given (the deck keeps the model's element ids and corners).
std::map<std::string, Trivex> PressureForcesByDeck(FemModel& model, const std::string& path,
                                                   std::map<std::string, std::set<double>>& pressures,
                                                   std::set<std::size_t>& cornerCounts,
                                                   std::set<int>* loaded = nullptr)
{
    std::map<std::string, Trivex> forces;
    FemModel read;
    ReadWrittenNastranDeck(model, path, read);
    for (const auto entry : read.boundConds)
        for (const auto face : entry.value.memberValues) {
            Trivex area;
            cornerCounts.insert(FaceCorners(read, face.key, area).size());
            const std::string side = SideOfBlock(area);
            if (loaded)
                loaded->insert(face.key);
            for (const double pressure : face.value) {
                pressures[side].insert(pressure);
                forces[side] += pressure * area;
            }
        }
    return forces;
}

/// The block of the written NASTRAN deck, read again, with PLOAD4 cards of
/// set 7 on its side x = 5 (150) and on its side y = ySide (100).
std::unique_ptr<FemModel> BlockDeckWithSidePressures(double ySide)
{
    std::unique_ptr<FemModel> block = CoreTest::Block();
    block->AddLoadStep();
    std::ostringstream mesh;
    EXPECT_TRUE(ZTools::WriteNastranDeck(mesh, *block, ZTools::NastranOutOptions(), 2));
    std::string deck = mesh.str();
    const std::size_t subcase = deck.find("SUBCASE 1\n");
    const std::size_t end = deck.rfind("ENDDATA");
    if (subcase == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no subcase or end in the deck written";
        return nullptr;
    }
    std::string cards;
    for (const auto entry : block->elems) {
        for (int face = 0; face < 6; ++face) {
            Trivex area;
            const std::vector<int> corners = FaceCorners(*block, entry.key * 10 + face, area);
            bool onX = true, onY = true;
            for (const int corner : corners) {
                onX = onX && std::abs(block->nodes.Get(corner).position.x - 5.0) < 1e-9;
                onY = onY && std::abs(block->nodes.Get(corner).position.y - ySide) < 1e-9;
            }
            if (onX || onY)
                cards += "PLOAD4,7," + std::to_string(entry.key) + (onX ? ",150." : ",100.") + ",,,," +
                         std::to_string(corners[0]) + "," + std::to_string(corners[2]) + "\n";
        }
    }
    deck = deck.substr(0, end) + cards + deck.substr(end);
    deck.insert(subcase + 10, "    LOAD = 7\n");
    WriteTextFile("block.bdf", deck);
    auto model = std::make_unique<FemModel>();
    EXPECT_TRUE(ZTools::TranslateNastranDeck(*model, "block.bdf", 0, 0));
    return model;
}

/// The force of the face pressures a deck writer writes, by the side of the
/// block the faces lie on, and the codes of the faces loaded: each written
/// line read into its face code and the pressure the deck gives it (pushing
/// into the face).
using FaceLineReader = std::function<bool(const std::string& line, const FemModel& model, int& code, double& pressure)>;
std::map<std::string, Trivex> PressureForcesOfLines(const FemModel& model, const std::string& text,
                                                    const FaceLineReader& read, std::set<int>& loaded)
{
    std::map<std::string, Trivex> forces;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int code = 0;
        double pressure = 0.0;
        if (!read(line, model, code, pressure))
            continue;
        Trivex area;
        FaceCorners(model, code, area);
        forces[SideOfBlock(area)] += -pressure * area;
        loaded.insert(code);
    }
    return forces;
}

// A pressure table changed on the cracked model (one pressure of 300 on both
// sides; a table scaled or edited before the insertion alike) no longer
// stands for the faces read, and each deck writer chooses the faces from the
// set's nodes. The through crack's faces at its mouth, whose corners the
// mapped set holds, are left out: no crack face is loaded, each loaded side
// carries 300 over its area of 200, and no face off them (an inside face, or
// a face of an unloaded side whose corners lie on the loaded sides' edge) is
// loaded.
void ExpectEditedTableLoadsNoCrackFace(FemModel& model, const std::string& ySide)
{
    const FemModel::BoundCond* pressure = nullptr;
    for (const auto entry : model.boundConds)
        if (entry.value.type == 10 && entry.value.targetKind == FemModel::BoundCond::NodeSetTarget)
            pressure = &model.boundConds.Get(entry.key);
    ASSERT_TRUE(pressure);
    FemModel::Set& set = model.nodeSets.Get(pressure->targetId);
    ASSERT_TRUE(pressure->setValueList >= 0 && pressure->setValueList < set.distributions.Count());
    ZTools::Dict<int, double>& table = set.distributions[pressure->setValueList];
    for (const auto entry : table)
        table.Set(entry.key, -300.0);

    struct Written {
        std::map<std::string, Trivex> forces;
        std::set<int> faces;
    };
    std::map<std::string, Written> byWriter;
    std::map<std::string, std::set<double>> pressures;
    std::set<std::size_t> cornerCounts;
    Written& nastran = byWriter["NASTRAN"];
    nastran.forces = PressureForcesByDeck(model, "edited.bdf", pressures, cornerCounts, &nastran.faces);

    std::ostringstream abaqus;
    ZTools::AbaqusDeckWriter(abaqus, model, ZTools::AbaqusOutOptions(), 2).WriteSurfaceLoad(*pressure, false);
    // "element, P<face>, pressure"
    const FaceLineReader abaqusLine = [](const std::string& line, const FemModel& on, int& code, double& p) {
        int elem = 0, face = 0;
        const FemModel::Elem* found = nullptr;
        if (std::sscanf(line.c_str(), "%d, P%d, %lf", &elem, &face, &p) != 3 || !(found = on.elems.Find(elem)))
            return false;
        code = elem * 10 + ZTools::AbaqusFaceToLocal(found->type, face);
        return true;
    };
    Written& abaqusFaces = byWriter["ABAQUS"];
    abaqusFaces.forces = PressureForcesOfLines(model, abaqus.str(), abaqusLine, abaqusFaces.faces);

    std::ostringstream ansys;
    ZTools::AnsysOutOptions ansysOptions;
    ZTools::AnsysDeckWriter(ansys, model, ansysOptions, ZTools::AnsysDeckWriter::Analysis).WriteFacePressure(*pressure);
    // "SFE, element, face, PRES,1,R5.0", the corners' pressures on the next line.
    std::string ansysFace;
    const FaceLineReader ansysLine = [&ansysFace](const std::string& line, const FemModel& on, int& code,
                                                  double& p) {
        if (line.rfind("SFE", 0) == 0) {
            ansysFace = line;
            return false;
        }
        int elem = 0, face = 0;
        const FemModel::Elem* found = nullptr;
        double corners[4];
        if (std::sscanf(ansysFace.c_str(), "SFE, %d, %d", &elem, &face) != 2 || !(found = on.elems.Find(elem)) ||
            std::sscanf(line.c_str(), "%lf %lf %lf %lf", &corners[0], &corners[1], &corners[2], &corners[3]) != 4)
            return false;
        code = elem * 10 + ZTools::AnsysFaceToLocalFace(found->type, face);
        p = corners[0];
        return true;
    };
    Written& ansysFaces = byWriter["ANSYS"];
    ansysFaces.forces = PressureForcesOfLines(model, ansys.str(), ansysLine, ansysFaces.faces);

    ASSERT_GT(model.crackFaces.Count(), 0);
    for (const auto& [writer, written] : byWriter) {
        SCOPED_TRACE(writer);
        for (const int code : written.faces) {
            EXPECT_FALSE(model.crackFaces.Contains(code)) << "crack face " << code;
            // The unloaded sides carry nothing, and no inside face is loaded.
            Trivex area;
            FaceCorners(model, code, area);
            const std::string side = SideOfBlock(area);
            EXPECT_TRUE(side == "+x" || side == ySide) << "face " << code << " on " << side;
        }
        for (const std::string& side : {std::string("+x"), ySide}) {
            SCOPED_TRACE(side);
            ASSERT_TRUE(written.forces.count(side));
            const Trivex outward = side == "+x" ? Trivex(1.0, 0.0, 0.0) : Trivex(0.0, side == "+y" ? 1.0 : -1.0, 0.0);
            EXPECT_LT((written.forces.at(side) - -300.0 * 200.0 * outward).Length(), 1e-6 * 300.0 * 200.0);
        }
    }
}

// The block's side x = 5 and a side in y, which meet at an edge, are loaded
// by PLOAD4 cards of one set, 150 and 100: their nodes on the edge hold the
// mean of both. A penny crack in the block's middle remeshes the faces of
// both sides about it; a through crack cuts both sides, its mouth in the one
// in y. The cracked model's deck loads each face of the new mesh with the
// pressure of the side it lies on, and each side carries the force it
// carried before; so it does when the pressure's table has changed and the
// faces are chosen from the nodes, without the crack's faces.
TEST(InsertParamFlaw, NastranPressuresMeetingAtAnEdgeKeepTheirFacesInTheCrackedDeck)
{
    struct CrackCase {
        const char* name;
        double ySide;
        std::function<std::unique_ptr<ZTools::ParametricFlaw>()> crack;
        Trivex translation;
    };
    const CrackCase cases[] = {
        {"penny crack", 5.0, [] { return PennyFlaw(0.8, true); }, Trivex()},
        {"through crack", -5.0, [] { return ThroughFlaw(3.0, 0.5); }, Trivex(-5.5, -5.5, 0.0)},
    };
    for (const CrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory dir;
        std::unique_ptr<FemModel> model = BlockDeckWithSidePressures(c.ySide);
        ASSERT_TRUE(model);
        using SidePressures = std::map<std::string, std::set<double>>;
        const std::string ySide = c.ySide > 0.0 ? "+y" : "-y";
        const SidePressures own = {{"+x", {-150.0}}, {ySide, {-100.0}}};
        SidePressures pressures;
        std::set<std::size_t> cornerCounts;
        const std::map<std::string, Trivex> uncracked =
            PressureForcesByDeck(*model, "uncracked.bdf", pressures, cornerCounts);
        EXPECT_EQ(pressures, own);
        EXPECT_EQ(cornerCounts, (std::set<std::size_t>{4}));
        ASSERT_EQ(uncracked.size(), 2u);
        EXPECT_NEAR(uncracked.at("+x").x, -150.0 * 200.0, 1e-9);
        EXPECT_NEAR(std::abs(uncracked.at(ySide).y), 100.0 * 200.0, 1e-9);

        Z3DCore core;
        core.OpenMeshMemModel(std::move(model), "block", 8, List<int>());
        std::unique_ptr<ZTools::ParametricFlaw> crack = c.crack();
        ASSERT_TRUE(crack);
        ZTools::FlawOrient placement;
        placement.translation = c.translation;
        core.InsertParamFlaw(*crack, placement, 1, nullptr);
        ASSERT_TRUE(core.femModel);
        pressures.clear();
        cornerCounts.clear();
        const std::map<std::string, Trivex> forces =
            PressureForcesByDeck(*core.femModel, "cracked.bdf", pressures, cornerCounts);
        // No face takes a mean of the two.
        EXPECT_EQ(pressures, own);
        // Triangles of the new mesh about the crack are among the faces loaded.
        EXPECT_TRUE(cornerCounts.count(3));
        ASSERT_EQ(forces.size(), 2u);
        for (const auto& [side, force] : uncracked) {
            SCOPED_TRACE(side);
            ASSERT_TRUE(forces.count(side));
            EXPECT_LT((forces.at(side) - force).Length(), 1e-6 * force.Length());
        }
        ExpectEditedTableLoadsNoCrackFace(*core.femModel, ySide);
    }
}

TEST(InsertFileFlaw, UnreadableOrNonSymmetricFlawFilesAreRefused)
{
    TempDirectory dir;
    WriteFlaw(*Penny(1.0), dir / "plain.crk");
    WriteTextFile(dir / "bad.crk", "FLAWSURF\n(\nVERSION: 99\n)\n");
    WriteTextFile(dir / "empty.crk", "");
    struct Case {
        std::string file;
        bool symmetric;
        int code;
        std::string detail;
    };
    const Case cases[] = {
        {dir / "none.crk", false, 101, dir / "none.crk"},
        {dir / "bad.crk", false, 140, dir / "bad.crk"},
        {dir / "empty.crk", false, 140, dir / "empty.crk"},
        {dir / "plain.crk", true, 187, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Z3DCore core;
        CoreTest::PutBlock(core);
        const FemModel* before = core.femModel.get();
        ExpectRefusal([&] { core.InsertFileFlaw(c.file.c_str(), ZTools::FlawOrient(), TemplateParams(), c.symmetric,
                                                "SYM", 0, 0, nullptr); },
                      c.code, c.detail, {});
        EXPECT_EQ(core.femModel.get(), before);
        EXPECT_EQ(core.stateFlags, 0);
    }
}

/// Whether the two flaws hold the same patches, corner ids and control points.
void ExpectSamePatches(const FlawGeometry& got, const FlawGeometry& want)
{
    ASSERT_EQ(got.patches.Count(), want.patches.Count());
    for (int i = 0; i < got.patches.Count(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got.patches[i].vertexIds[k], want.patches[i].vertexIds[k]) << "patch " << i;
        for (int k = 0; k < 10; ++k)
            EXPECT_LT(got.patches[i].surface.controlPoints[k].Distance(want.patches[i].surface.controlPoints[k]),
                      1e-12)
                << "patch " << i << " point " << k;
    }
}

// The same penny given by its shape numbers and read from a file of its
// unrefined surface reaches the mesher with the same patches once the file
// statement asks for the parametric path's one refinement; a flaw saved as
// it was inserted (already refined) is inserted as saved, not refined again.
TEST(InsertFileFlaw, RefinesThePlacedFlawAsOftenAsAskedAndASavedFlawAsItIs)
{
    const ScratchDirectory dir;
    ZTools::FlawOrient placement;
    placement.translation = Trivex(0.25, 0.0, 0.0);

    Z3DCore parametric;
    CoreTest::PutBlock(parametric);
    std::unique_ptr<ZTools::ParametricFlaw> penny = PennyFlaw(0.8, true);
    ASSERT_TRUE(penny);
    WriteFlaw(*penny, "penny.crk");
    const int unrefined = penny->patches.Count();
    parametric.InsertParamFlaw(*penny, placement, 1, nullptr);
    ASSERT_TRUE(parametric.flawGeometry);
    const FlawGeometry& inserted = *parametric.flawGeometry;
    EXPECT_EQ(inserted.patches.Count(), 4 * unrefined);
    WriteFlaw(inserted, "saved.crk");

    struct Case {
        const char* name;
        const char* file;
        ZTools::FlawOrient placement;
        int levels;
    };
    const Case cases[] = {
        {"unrefined surface, refined once", "penny.crk", placement, 1},
        {"saved inserted flaw, as it is", "saved.crk", ZTools::FlawOrient(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        CoreTest::PutBlock(core);
        std::ostringstream* log = CoreTest::RecordInto(core);
        core.InsertFileFlaw(c.file, c.placement, inserted.templateParams, false, "", 0, c.levels, nullptr);
        ASSERT_TRUE(core.flawGeometry);
        ExpectSamePatches(*core.flawGeometry, inserted);
        // A re-run of the record refines as this run did.
        EXPECT_EQ(log->str().find("refinement_level") != std::string::npos, c.levels > 0) << log->str();
    }
}

// Flaws of several kinds are recorded as the statement takes them: a type
// list per kind, each flaw's word at its place and NONE at the others'.
TEST(InsertMultParamFlaw, RecordsEachKindsTypeWordsAtTheirFlawsPlaces)
{
    Z3DCore core;
    // An uncracked model but no current one: the call is recorded, then
    // the meshing refuses.
    core.origModel = CoreTest::Block();
    std::ostringstream* log = CoreTest::RecordInto(core);
    std::unique_ptr<ZTools::ParametricFlaw> crack = PennyFlaw(0.5, true);
    std::unique_ptr<FlawGeometry> built = ZTools::createVoidFlaw(0, List<double>{1.0, 2.0, 3.0});
    auto* hole = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
    ASSERT_TRUE(crack && hole);
    List<ZTools::ParametricFlaw*> flaws{crack.get(), hole};
    ZTools::FlawOrient second;
    second.translation = Trivex(0.0, 0.0, 5.0);
    ExpectRefusal([&] { core.InsertMultParamFlaw(flaws, List<ZTools::FlawOrient>{ZTools::FlawOrient(), second},
                                                 List<int>{1, 2}, nullptr); },
                  144, "InsertAndMesh", {});
    const std::string text = log->str();
    for (const char* argument : {"flaw_type=[CRACK,VOID]", "crack_type=[ELLIPSE,NONE]", "void_type=[NONE,ELLIPSOID]",
                                 "flaw_params=[[2,2],[1,2,3]]", "translation=[[0,0,0],[0,0,5]]",
                                 "refinement_level=[1,2]", "temp_radi"})
        EXPECT_NE(text.find(argument), std::string::npos) << argument << " in " << text;
}

TEST(InsertMergedFlaw, NeedsASavedModelAndAnInsertedFlaw)
{
    Z3DCore core;
    CoreTest::PutBlock(core);
    core.stateFlags = Z3DCore::UnsavedChanges;
    ExpectRefusal([&] { core.InsertMergedFlaw("none.crk", ZTools::FlawOrient(), ZCore::MergeFlawOptions(),
                                              TemplateParams(), nullptr); },
                  165, "Cannot insert a flaw into an unsaved model.",
                  {"WARNING Cannot insert a flaw into an unsaved model."});
    core.stateFlags = 0;
    ExpectRefusal([&] { core.InsertMergedFlaw("none.crk", ZTools::FlawOrient(), ZCore::MergeFlawOptions(),
                                              TemplateParams(), nullptr); },
                  165, "", {});
}

TEST(InsertUserBdryFlaw, BoundaryPointsFileLinesNeedFourValues)
{
    TempDirectory dir;
    WriteTextFile(dir / "points.txt", "0 0 0 1\n1 0 0 7 9\n1 1 0\n");
    Z3DCore core;
    List<Trivex> points;
    List<int> flags;
    ExpectRefusal([&] { core.ReadBoundaryPoints((dir / "points.txt").c_str(), points, flags); }, 140,
                  dir / "points.txt", {});
    WriteTextFile(dir / "points.txt", "0 0 0 1\n1\t0 0 7 9\n");
    core.ReadBoundaryPoints((dir / "points.txt").c_str(), points, flags);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points[1].x, 1.0);
    ASSERT_EQ(flags.Count(), 2);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
}

} // namespace

namespace {

/// A crack whose front ends exactly on nodes of a plate's surface.
struct SurfaceNodeCase {
    const char* name;
    bool tets;
    int cells;      // across the plate [-5, 5]²
    int type;
    std::vector<double> shape;
    Trivex at;
    std::vector<Trivex> ends;   // the front's ends, nodes of the plate's surface
};

const SurfaceNodeCase kSurfaceNodeCases[] = {
    {"edge through crack, hex20, mid-side nodes", false, 2, FlawGeometry::ThroughCrackType,
     {2.5, 2.5, 2.5, 10.0}, {-5, -5, 0}, {{-5, -2.5, 0}, {5, -2.5, 0}}},
    {"centre through crack, hex20, mid-side nodes", false, 2, FlawGeometry::CenterThroughCrackType,
     {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 10.0}, {-5, 0, 0}, {{-5, -2.5, 0}, {5, -2.5, 0}, {-5, 2.5, 0}, {5, 2.5, 0}}},
    {"long surface crack, hex20, mid-side nodes", false, 2, FlawGeometry::LongSurfaceCrackType, {5.0, 1.5, 0.75},
     {0, 4.25, 0}, {{-2.5, 5, 0}, {2.5, 5, 0}}},
    {"surface crack, hex20, mid-side nodes", false, 2, FlawGeometry::EllipseCrackType, {2.5, 2.0}, {0, 5, 0},
     {{-2.5, 5, 0}, {2.5, 5, 0}}},
    {"corner crack, hex20, mid-side nodes", false, 2, FlawGeometry::EllipseCrackType, {2.5, 2.5}, {5, 5, 0},
     {{2.5, 5, 0}, {5, 2.5, 0}}},
    {"edge through crack, tet10, corner nodes", true, 4, FlawGeometry::ThroughCrackType, {2.5, 2.5, 2.5, 10.0},
     {-5, -5, 0}, {{-5, -2.5, 0}, {5, -2.5, 0}}},
    {"centre through crack, tet10, corner nodes", true, 4, FlawGeometry::CenterThroughCrackType,
     {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 10.0}, {-5, 0, 0}, {{-5, -2.5, 0}, {5, -2.5, 0}, {-5, 2.5, 0}, {5, 2.5, 0}}},
    {"long surface crack, tet10, corner nodes", true, 4, FlawGeometry::LongSurfaceCrackType, {5.0, 1.5, 0.75},
     {0, 4.25, 0}, {{-2.5, 5, 0}, {2.5, 5, 0}}},
    {"surface crack, tet10, corner nodes", true, 4, FlawGeometry::EllipseCrackType, {2.5, 2.0}, {0, 5, 0},
     {{-2.5, 5, 0}, {2.5, 5, 0}}},
    {"corner crack, tet10, corner nodes", true, 4, FlawGeometry::EllipseCrackType, {5.0, 5.0}, {5, 5, 0},
     {{0, 5, 0}, {5, 0, 0}}},
    {"surface crack, tet10, face-diagonal nodes", true, 2, FlawGeometry::EllipseCrackType, {2.5, 2.0},
     {0, 5, 2.5}, {{-2.5, 5, 2.5}, {2.5, 5, 2.5}}},
};

/// Inserts the case's crack into its plate and expects the insertion to
/// succeed with the front ending on the case's nodes.
void ExpectFrontEndsOnSurfaceNodes(const SurfaceNodeCase& c)
{
    const ScratchDirectory dir;
    std::unique_ptr<FemModel> plate = CoreTest::Block(c.cells, c.cells, 4, 10.0 / c.cells, c.tets);
    const auto nodeAt = [](const FemModel& model, const Trivex& p) {
        for (const auto entry : model.nodes)
            if (entry.value.position.Distance(p) < 1e-9)
                return true;
        return false;
    };
    for (const Trivex& end : c.ends)
        ASSERT_TRUE(nodeAt(*plate, end)) << end.x << " " << end.y << " " << end.z;
    Z3DCore core;
    core.OpenMeshMemModel(std::move(plate), "plate", 0, List<int>());
    TemplateParams params;
    params.SetDefaults();
    std::unique_ptr<FlawGeometry> built =
        ZTools::createCrackFlaw(c.type, List<double>(c.shape.data(), static_cast<int>(c.shape.size())), params);
    std::unique_ptr<ZTools::ParametricFlaw> crack(dynamic_cast<ZTools::ParametricFlaw*>(built.get()));
    ASSERT_TRUE(crack);
    built.release();
    crack->templateParams.Radii = List<double>{0.25};
    ZTools::FlawOrient placement;
    placement.translation = c.at;
    // The long crack's depth runs into the plate from its mouth in the face y = 5.
    if (c.type == FlawGeometry::LongSurfaceCrackType)
        placement.yAxis = Trivex(0, -1, 0);
    try {
        core.InsertParamFlaw(*crack, placement, 1, nullptr);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "refused: " << error.what();
        return;
    }
    EXPECT_EQ(core.stateFlags & 0x5, 0x5);
    List<int> front;
    EXPECT_EQ(FrontNodeSets(core, front), c.type == FlawGeometry::CenterThroughCrackType ? 2 : 1);
    List<int> all;
    for (const auto entry : core.femModel->nodeSets)
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) == 0) {
            List<int> members;
            entry.value.GetData(members, true);
            for (const int id : members)
                all.Append(id);
        }
    for (const Trivex& end : c.ends) {
        double nearest = 1e30;
        for (const int id : all)
            nearest = std::min(nearest, core.femModel->nodes.Get(id).position.Distance(end));
        EXPECT_LT(nearest, 1e-6) << end.x << " " << end.y << " " << end.z;
    }
}

} // namespace

// Cracks of every kind whose front ends exactly on a node of the plate's
// surface, a corner node or a mid-side node (on a tet10 plate also the node
// at the middle of a face's diagonal), in hex20 and tet10 plates: each
// inserts, and its front ends on that node. Such an end is a vertex of both
// the crack and the part's face, the case in which the model intersection
// leaked. The table runs twice: what ran before in the same process (the
// triangulator's generator where the first round left it) refuses no
// insertion.
TEST(InsertParamFlaw, FrontsEndingExactlyOnASurfaceNodeInsert)
{
    for (const char* round : {"first round: ", "second round: "})
        for (const SurfaceNodeCase& c : kSurfaceNodeCases) {
            SCOPED_TRACE(std::string(round) + c.name);
            ExpectFrontEndsOnSurfaceNodes(c);
        }
}

// Tet10 surface cracks whose mouth runs along the plate's element faces,
// inserted after the planar triangulator's generator was advanced through
// many states (as earlier meshing in a session would), those at which such
// cracks were once refused among them: each inserts, its front ending on
// the plate's surface nodes.
TEST(InsertParamFlaw, Tet10SurfaceCracksInsertAfterManyTriangulatorStates)
{
    List<const SurfaceNodeCase*> cases;
    for (const SurfaceNodeCase& c : kSurfaceNodeCases)
        if (std::strcmp(c.name, "surface crack, tet10, corner nodes") == 0
            || std::strcmp(c.name, "surface crack, tet10, face-diagonal nodes") == 0)
            cases.Append(&c);
    ASSERT_EQ(cases.Count(), 2);
    int drawn = 0;
    for (const int draws : {0, 17, 251, 507, 744, 1829, 3001, 5587}) {
        for (; drawn < draws; ++drawn)
            ZTools::PlanarMesh::NextJitter();
        for (const SurfaceNodeCase* c : cases) {
            SCOPED_TRACE(testing::Message() << c->name << ", generator state " << ZTools::PlanarMesh::JitterState());
            ExpectFrontEndsOnSurfaceNodes(*c);
        }
    }
}

namespace {

/// Draws `draws` numbers from the planar triangulator's jitter generator, as
/// the earlier insertions of a session would have, then runs the check; its
/// failures go to standard error. The exit code: 0 when the check passed.
int CheckAfterJitterDraws(int draws, const std::function<void()>& check)
{
    for (int i = 0; i < draws; ++i)
        ZTools::PlanarMesh::NextJitter();
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        try {
            check();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "thrown: " << error.what();
        }
    }
    for (int i = 0; i < failures.size(); ++i)
        std::cerr << failures.GetTestPartResult(i).message() << '\n';
    return failures.size() == 0 ? 0 : 1;
}

/// The generator's draws before the insertion: none, as in a fresh session,
/// and counts at which surface and corner cracks whose mouth runs along the
/// plate's element faces were refused.
class InsertAfterEarlierInsertionsDeathTest : public ::testing::TestWithParam<int> {};

} // namespace

// The planar triangulator's generator is never reset, so an insertion meshes
// its crack surface from wherever the session's earlier insertions left it,
// and the crack's vertices along the part's face lie a little off it, each
// time differently. Every crack still inserts. Each insertion runs in a
// process of its own, so that it starts from the generator's first state
// advanced by the given draws.
TEST_P(InsertAfterEarlierInsertionsDeathTest, SurfaceCornerAndThroughCracksInsert)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int draws = GetParam();
    for (const SurfaceNodeCase& c : kSurfaceNodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(std::exit(CheckAfterJitterDraws(draws, [&c] { ExpectFrontEndsOnSurfaceNodes(c); })),
                    ::testing::ExitedWithCode(0), "");
    }
    {
        SCOPED_TRACE("through crack overhanging three faces");
        EXPECT_EXIT(std::exit(CheckAfterJitterDraws(draws, [] { ExpectOverhangingThroughCrackMeshed(); })),
                    ::testing::ExitedWithCode(0), "");
    }
    for (const int n : kPlateThickThroughCrackLayers) {
        SCOPED_TRACE(testing::Message() << "through crack as thick as the plate, " << n << " elements across");
        EXPECT_EXIT(std::exit(CheckAfterJitterDraws(draws, [n] { ExpectPlateThickThroughCrackEndsOnBothFaces(n); })),
                    ::testing::ExitedWithCode(0), "");
    }
}

INSTANTIATE_TEST_SUITE_P(JitterDraws, InsertAfterEarlierInsertionsDeathTest,
                         ::testing::Values(0, 507, 744, 930, 1829, 5587));

// A semi-ellipse as wide as the plate ends on the plate's corner edges,
// tangent to the side faces where it leaves through the top: there is no
// room for elements between its front and the side face. It is refused at
// once, naming the place, in place of a volume mesh that never closes.
TEST(InsertParamFlaw, AFrontLeavingAlongTheSideFaceAtACornerEdgeIsRefused)
{
    for (const bool tets : {false, true}) {
        SCOPED_TRACE(tets ? "tet10" : "hex20");
        const ScratchDirectory dir;
        Z3DCore core;
        core.OpenMeshMemModel(CoreTest::Block(2, 2, 4, 5.0, tets), "plate", 0, List<int>());
        TemplateParams params;
        params.SetDefaults();
        std::unique_ptr<FlawGeometry> built = ZTools::createCrackFlaw(FlawGeometry::EllipseCrackType, {5.0, 2.0}, params);
        auto* crack = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
        ASSERT_TRUE(crack);
        crack->templateParams.Radii = List<double>{0.25};
        ZTools::FlawOrient placement;
        placement.translation = Trivex(0, 5, 0);
        try {
            core.InsertParamFlaw(*crack, placement, 1, nullptr);
            ADD_FAILURE() << "inserted";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 186);
            const std::string detail = error.detail.CStr();
            EXPECT_TRUE(detail.find("leaves the body at (5, 5, 0) running along its surface") != std::string::npos
                        || detail.find("leaves the body at (-5, 5, 0) running along its surface") != std::string::npos)
                << detail;
        }
        EXPECT_EQ(core.stateFlags & 0x4, 0);
    }
}

namespace {

/// Distance of p from the outline of the square [-1, 1]² in z = 0.
double OffTheSquare(const Trivex& p)
{
    const double x = std::fabs(p.x);
    const double y = std::fabs(p.y);
    const double inPlane = x <= 1.0 && y <= 1.0 ? 1.0 - std::max(x, y) : std::hypot(std::max(x - 1.0, 0.0),
                                                                                        std::max(y - 1.0, 0.0));
    return std::hypot(inPlane, p.z);
}

// A crack bounded by a square, its four corners the front's: the sharp
// turns of the front at the corners take the template round them, and the
// two crack sides, each two triangles of the outline, open apart. The front
// runs along the square through its corners, and the template has the
// radius given, not the one the outline's size suggests (0.05 of its
// diagonal).
// A smoothed outline is the crack inserted: a surface crack's front given
// by nine points of a half circle, smoothed, keeps within 1.5 % of the
// circle, where the sides between the points cut 2.4 % inside it.
TEST(InsertUserBdryFlaw, ASmoothedOutlineIsTheCrackInserted)
{
    const ScratchDirectory dir;
    Z3DCore core;
    core.OpenMeshMemModel(CoreTest::Block(), "block", 0, List<int>());
    List<Trivex> outline;
    List<int> flags;
    for (int k = 0; k < 9; ++k) {
        const double angle = (-10.0 + 25.0 * k) * M_PI / 180.0;
        outline.Append(Trivex(1.2 * std::cos(angle), -5.0 + 1.2 * std::sin(angle), 0.0));
        flags.Append(1);
    }
    for (const double x : {-1.5, 1.5}) {
        outline.Append(Trivex(x, -6.0, 0.0));
        flags.Append(0);
    }
    TemplateParams params;
    params.SetDefaults();
    params.UseTemplates = true;
    params.Radii = List<double>{0.1};
    core.InsertUserBdryFlaw(outline, flags, "", 24, ZTools::FlawOrient(), ZCore::UserFlawOptions(), params, nullptr);
    List<int> front;
    ASSERT_EQ(FrontNodeSets(core, front), 1);
    double nearest = 1e9;
    for (const int id : front) {
        const Trivex& p = core.femModel->nodes.Get(id).position;
        nearest = std::min(nearest, std::hypot(p.x, p.y + 5.0));
    }
    EXPECT_GT(nearest, 1.2 * 0.985) << nearest;
}

TEST(InsertUserBdryFlaw, ASquareOfFrontCornersIsMeshedAlongItsSides)
{
    const ScratchDirectory dir;
    Z3DCore core;
    core.OpenMeshMemModel(CoreTest::Block(), "block", 0, List<int>());
    const List<Trivex> square{Trivex(-1, -1, 0), Trivex(1, -1, 0), Trivex(1, 1, 0), Trivex(-1, 1, 0)};
    TemplateParams params;
    params.SetDefaults();
    params.UseTemplates = true;
    params.Radii = List<double>{0.1};
    core.InsertUserBdryFlaw(square, List<int>{1, 1, 1, 1}, "", 0, ZTools::FlawOrient(), ZCore::UserFlawOptions(),
                            params, nullptr);
    ASSERT_TRUE(core.templateParams);
    ASSERT_EQ(core.templateParams->Radii.Count(), 1);
    EXPECT_EQ(core.templateParams->Radii[0], 0.1);
    // The tube reaches the radius from the sides and the radius times the
    // square root of two at the corners, its sections there mitred.
    const int* templateSet = core.femModel->nodeSetIds.Find("front_temp_nodes_0");
    ASSERT_TRUE(templateSet);
    List<int> tube;
    core.femModel->nodeSets.Get(*templateSet).GetData(tube, true);
    ASSERT_GT(tube.Count(), 0);
    double reach = 0.0;
    for (const int id : tube)
        reach = std::max(reach, OffTheSquare(core.femModel->nodes.Get(id).position));
    EXPECT_NEAR(reach, 0.1 * std::sqrt(2.0), 1e-9);

    List<int> front;
    ASSERT_EQ(FrontNodeSets(core, front), 1);
    std::set<int> cornersMet;
    for (const int id : front) {
        const Trivex& p = core.femModel->nodes.Get(id).position;
        EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.y)), 1.0, 1e-9) << "node " << id;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << "node " << id;
        for (int k = 0; k < square.Count(); ++k) {
            if (p.Distance(square[k]) < 1e-9)
                cornersMet.insert(k);
        }
    }
    EXPECT_EQ(cornersMet.size(), 4u);
}

} // namespace
