#include "mesher/frontend/CrackRegion3D.h"

#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Msh3D::CrackRegion3D;
using Msh3D::Flaw;
using ZTools::List;
using ZTools::Trivex;

/// The four faces of a tetrahedron over the vertices 1 to 4 (closed), or only
/// the first face (open); each of `fronts` fronts runs along one edge.
Flaw TetrahedronFlaw(bool closed, int fronts)
{
    Flaw flaw;
    flaw.Vertices.Set(1, Trivex(0, 0, 0));
    flaw.Vertices.Set(2, Trivex(1, 0, 0));
    flaw.Vertices.Set(3, Trivex(0, 1, 0));
    flaw.Vertices.Set(4, Trivex(0, 0, 1));
    flaw.AddFacet(1, 3, 2);
    if (closed) {
        flaw.AddFacet(1, 2, 4);
        flaw.AddFacet(2, 3, 4);
        flaw.AddFacet(3, 1, 4);
    }
    const int edges[3][2] = {{1, 2}, {2, 3}, {3, 1}};
    for (int f = 0; f < fronts; ++f) {
        List<int> front;
        front.Append(edges[f][0]);
        front.Append(edges[f][1]);
        flaw.Fronts.Set(f, front);
    }
    return flaw;
}

/// A region object with a journal and MaxNodeId 100.
struct JournalledRegion {
    std::ostringstream journal;
    CrackRegion3D region;
    JournalledRegion()
    {
        region.Journal = &journal;
        region.JournalOn = true;
        region.SetMaxNodeId(100);
    }
};

TEST(InsertionPipeline, CrackWithClosedSurfaceIsRefusedAfterJournalAndRenumbering)
{
    JournalledRegion fixture;
    CrackRegion3D& region = fixture.region;
    region.Template.Radii.Clear();
    region.Template.Radii.Append(0.5);
    const Flaw flaw = TetrahedronFlaw(true, 3);
    EXPECT_THROW(region.InsertCrack(flaw), CrackRegion3D::InvalidFlawError);
    EXPECT_NE(fixture.journal.str().find("CRCK:"), std::string::npos);
    EXPECT_EQ(region.MaxNodeId, 104);
    ASSERT_EQ(region.Template.Radii.Count(), 3);
    EXPECT_EQ(region.Template.Radii[2], 0.5);
    // The caller's flaw is not changed and nothing reached the solid model.
    EXPECT_TRUE(flaw.Vertices.Contains(1));
    EXPECT_EQ(region.VertexTable->Count(), 0);
    EXPECT_EQ(region.Output.LinearElems.Count(), 0);
}

TEST(InsertionPipeline, BodyWithOpenSurfaceIsRefused)
{
    JournalledRegion fixture;
    List<std::unique_ptr<ZTools::FemModel>> models;
    EXPECT_THROW(fixture.region.InsertBody(TetrahedronFlaw(false, 0)), CrackRegion3D::InvalidFlawError);
    EXPECT_THROW(fixture.region.InsertBodySurfaceOnly(TetrahedronFlaw(false, 0), models, false),
                 CrackRegion3D::InvalidFlawError);
    EXPECT_NE(fixture.journal.str().find("FLAW:"), std::string::npos);
    EXPECT_EQ(models.Count(), 0);
    EXPECT_EQ(fixture.region.Driver, nullptr);
}

TEST(InsertionPipeline, FlawNamingMissingVerticesIsRefusedBeforeRenumbering)
{
    struct BadFlawCase {
        const char* name;
        void (*spoil)(Flaw&);
    };
    const BadFlawCase cases[] = {
        {"facet corner", [](Flaw& flaw) { flaw.AddFacet(1, 2, 9); }},
        {"front vertex", [](Flaw& flaw) { flaw.Fronts.Get(0).Append(9); }},
        {"front of one vertex", [](Flaw& flaw) { flaw.Fronts.Get(0).RemoveAt(1); }},
    };
    for (const BadFlawCase& c : cases) {
        SCOPED_TRACE(c.name);
        JournalledRegion fixture;
        Flaw flaw = TetrahedronFlaw(false, 1);
        c.spoil(flaw);
        List<std::unique_ptr<ZTools::FemModel>> models;
        EXPECT_THROW(fixture.region.InsertCrack(flaw), CrackRegion3D::InvalidFlawError);
        EXPECT_THROW(fixture.region.InsertCrackSurfaceOnly(flaw, models, true), CrackRegion3D::InvalidFlawError);
        EXPECT_EQ(fixture.region.MaxNodeId, 100);
    }
}

// A flaw without facets (an empty flaw file, a record without patches) would
// pass the surface checks as a closed surface: every entry point refuses it
// as having no facets, before anything is renumbered.
TEST(InsertionPipeline, FlawWithoutFacetsIsRefusedAsSuch)
{
    struct EmptyFlawCase {
        const char* name;
        Flaw flaw;
    };
    Flaw frontOnly = TetrahedronFlaw(false, 1);
    frontOnly.Facets.Clear();
    frontOnly.FacetOrder.Clear();
    frontOnly.Patches.Clear();
    const EmptyFlawCase flaws[] = {{"nothing", Flaw()}, {"vertices and a front", frontOnly}};
    using Insert = void (*)(CrackRegion3D&, const Flaw&);
    const std::pair<const char*, Insert> entries[] = {
        {"crack", [](CrackRegion3D& region, const Flaw& flaw) { region.InsertCrack(flaw); }},
        {"body", [](CrackRegion3D& region, const Flaw& flaw) { region.InsertBody(flaw); }},
        {"crack surface", [](CrackRegion3D& region, const Flaw& flaw) {
             List<std::unique_ptr<ZTools::FemModel>> models;
             region.InsertCrackSurfaceOnly(flaw, models, true);
         }},
        {"body surface", [](CrackRegion3D& region, const Flaw& flaw) {
             List<std::unique_ptr<ZTools::FemModel>> models;
             region.InsertBodySurfaceOnly(flaw, models, false);
         }},
    };
    for (const EmptyFlawCase& c : flaws) {
        for (const auto& [entry, insert] : entries) {
            SCOPED_TRACE(std::string(c.name) + ", " + entry);
            JournalledRegion fixture;
            try {
                insert(fixture.region, c.flaw);
                ADD_FAILURE() << "no error";
            } catch (const CrackRegion3D::InvalidFlawError& error) {
                EXPECT_STREQ(error.what(), "invalid flaw description: flaw check: the flaw has no surface facets");
            }
            EXPECT_EQ(fixture.region.MaxNodeId, 100);
            EXPECT_EQ(fixture.region.Driver, nullptr);
        }
    }
}

TEST(InsertionPipeline, VolumeMeshesWithoutSurfacePhaseAreRefused)
{
    CrackRegion3D region;
    List<std::unique_ptr<ZTools::FemModel>> models;
    EXPECT_THROW(region.FinishVolumeMesh(models), ZTools::ArgumentError);
}

/// A crack in the mid-plane of the block [10, 11] x [20, 21] x [30, 31] of
/// one hexahedron, reaching past the block at x = 10, x = 11 and y = 20 and
/// ending at y = yEnd: through the whole block when that lies past y = 21.
Flaw ThroughCrack(double yEnd = 21.5)
{
    Flaw flaw;
    flaw.Vertices.Set(1, Trivex(9.5, 19.5, 30.5));
    flaw.Vertices.Set(2, Trivex(11.5, 19.5, 30.5));
    flaw.Vertices.Set(3, Trivex(11.5, yEnd, 30.5));
    flaw.Vertices.Set(4, Trivex(9.5, yEnd, 30.5));
    flaw.AddFacet(1, 2, 3);
    flaw.AddFacet(1, 3, 4);
    flaw.DefaultSize = 0.25;
    return flaw;
}

void AddBlock(CrackRegion3D& region)
{
    for (int n = 0; n < 8; ++n)
        region.AddNode(1 + n, Trivex(10 + (n & 1), 20 + ((n >> 1) & 1), 30 + ((n >> 2) & 1)), false);
    // In the FE model's orientation: element corner i + 2j + 4k at block node (j, i, k).
    CrackRegion3D::RegionElem hex;
    hex.id = 1;
    hex.shape = CrackRegion3D::Hexahedron;
    const int corners[8] = {1, 3, 2, 4, 5, 7, 6, 8};
    for (int n = 0; n < 8; ++n)
        hex.nodes[n] = corners[n];
    region.AddElement(hex);
    region.SetMaxNodeId(8);
    region.SetMaxElemId(1);
}

// A crack through the whole block cuts it in two: the surface-only run hands
// back one boundary model per piece, each on its own side of the crack.
TEST(InsertionPipeline, ThroughCrackSplitsTheBlockInTwo)
{
    CrackRegion3D region;
    AddBlock(region);
    List<std::unique_ptr<ZTools::FemModel>> models;
    region.InsertCrackSurfaceOnly(ThroughCrack(), models, false);
    ASSERT_EQ(models.Count(), 2);
    double lows[2] = {};
    for (int k = 0; k < 2; ++k) {
        double low = 1e9, high = -1e9;
        for (const auto node : models[k]->nodes) {
            low = std::min(low, node.value.position.z);
            high = std::max(high, node.value.position.z);
        }
        lows[k] = low;
        // Half the block's height, the block moved to the origin for meshing.
        EXPECT_NEAR(high - low, 0.5, 1e-9);
    }
    EXPECT_NEAR(std::fabs(lows[0] - lows[1]), 0.5, 1e-9);
    EXPECT_EQ(region.VolumeRegionIds.Count(), 2);
}

// An edge crack entering the block's face y = 20 across its whole width: the
// crack plane crosses the two vertical edges of that face and sticks out of
// three faces. The block stays one piece whose crack, inside the block only,
// has two sides of the crack's area there (1 x 0.5).
TEST(InsertionPipeline, EdgeCrackAcrossTwoBodyEdgesStaysInsideTheBlock)
{
    CrackRegion3D region;
    AddBlock(region);
    List<std::unique_ptr<ZTools::FemModel>> models;
    region.InsertCrackSurfaceOnly(ThroughCrack(20.5), models, false);
    ASSERT_EQ(models.Count(), 1);
    const ZTools::FemModel& model = *models[0];
    Trivex low(1e9, 1e9, 1e9), high(-1e9, -1e9, -1e9);
    for (const auto node : model.nodes) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], node.value.position[k]);
            high[k] = std::max(high[k], node.value.position[k]);
        }
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(high[k] - low[k], 1.0, 1e-9) << "axis " << k;
    double crackArea = 0.0;
    for (const auto elem : model.elems) {
        const List<int>& nodes = elem.value.nodes;
        bool inPlane = true;
        List<Trivex> points;
        for (const int id : nodes) {
            points.Append(model.nodes.Get(id).position);
            inPlane = inPlane && std::fabs(points[-1].z - low.z - 0.5) < 1e-9;
        }
        if (!inPlane)
            continue;
        for (int i = 1; i + 1 < points.Count(); ++i)
            crackArea += 0.5 * (points[i] - points[0]).Cross(points[i + 1] - points[0]).Length();
    }
    EXPECT_NEAR(crackArea, 2.0 * 0.5, 1e-9);
}

/// The caller's cancel, thrown by its progress callback at one stage.
struct Cancelled {
    int stage = 0;
};

struct CancellingProgress {
    int cancelStage = 0;
    std::vector<int> stages;
    static void Report(int stage, int, void* data)
    {
        auto* self = static_cast<CancellingProgress*>(data);
        self->stages.push_back(stage);
        if (stage == self->cancelStage)
            throw Cancelled{stage};
    }
};

// A model whose node ids come close to the ints' end: too few ids for the
// flaw's vertices are refused before the remesh starts, and a remesh that
// runs out of ids part way ends with the same refusal, not an overflow.
TEST(InsertionPipeline, TooFewNodeIdsAboveTheModelsAreRefused)
{
    struct Case {
        int largest;
        const char* text;
    };
    const std::string upFront = "the model's node ids reach " + std::to_string(INT_MAX - 3)
                              + ": too few ids are left above it for the 4 new nodes; renumber the model's nodes";
    const Case cases[] = {
        {INT_MAX - 3, upFront.c_str()},
        {INT_MAX - 20, ": too few ids are left above it for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        CrackRegion3D region;
        AddBlock(region);
        region.SetMaxNodeId(c.largest);
        try {
            region.InsertCrack(ThroughCrack());
            ADD_FAILURE() << "no refusal";
        } catch (const ZTools::ExceptBase& error) {
            const std::string text = std::string(error.what()) + " | " + error.detail.CStr();
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        }
    }
}

TEST(InsertionPipeline, CancelFromTheProgressCallbackReachesTheCallerAsThrown)
{
    // Stage 4 comes before the surface meshing, stage 5 from inside the volume
    // meshing: neither becomes a meshing error.
    for (const int stage : {4, 5}) {
        SCOPED_TRACE(stage);
        CrackRegion3D region;
        AddBlock(region);
        CancellingProgress progress;
        progress.cancelStage = stage;
        region.Progress = &CancellingProgress::Report;
        region.ProgressData = &progress;
        try {
            region.InsertCrack(ThroughCrack());
            ADD_FAILURE() << "no cancel";
        } catch (const Cancelled& cancel) {
            EXPECT_EQ(cancel.stage, stage);
        }
        const std::vector<int> reported{0, 3, 1, 4, 5};
        EXPECT_EQ(progress.stages, std::vector<int>(reported.begin(), reported.begin() + stage));
    }
}

} // namespace
