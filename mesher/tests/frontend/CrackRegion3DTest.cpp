/*
 * Checks how a crack region starts out, takes its settings, rates quadrilaterals and words its
 * errors. Each test builds its own region, so no state passes between them. Two of them follow the
 * angle settings past the region into the parameters of the solid model it owns, where each angle
 * is held both in degrees and as a cosine. The shape and error tests are table driven and name the
 * failing row through a trace.
 */
#include "mesher/frontend/CrackRegion3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Msh3D::CrackRegion3D;
using ZTools::Trivex;

namespace {

const double kRegionPi = 3.14159265359;

// Cosine of the supplement of an angle in degrees: 135 gives cos(45 degrees), about 0.707. Results
// are compared with EXPECT_EQ, so the constant and the order of operations here must give the same
// bits as the solid model's own calculation.
double RegionSupplementCos(double degrees) { return std::cos(kRegionPi - degrees * kRegionPi / 180.0); }

} // namespace

TEST(CrackRegion3D, FreshObjectDefaults)
{
    CrackRegion3D region;
    EXPECT_EQ(region.NextFaceId, 1);
    EXPECT_EQ(region.KinkAngle, 150.0);
    EXPECT_EQ(region.MeshCommand, 0);
    EXPECT_FALSE(region.Template.UseTemplates);
    EXPECT_EQ(region.VertexTable->Count(), 0);
    EXPECT_FALSE(region.JournalOn);
    EXPECT_EQ(region.Journal, nullptr);
    EXPECT_EQ(region.ProgressInterval, -1);
    EXPECT_EQ(region.Output.NextNodeId, 1);
    EXPECT_EQ(region.Output.TemplateElemFirst, -1);

    // The solid model has to exist straight after construction, already holding the default
    // angles.
    const Msh3D::TopoReconParams& angles = region.Solid->reconParams;
    EXPECT_EQ(angles.featureAngle, 150.0);
    EXPECT_EQ(angles.flaggedAngle, 120.0);
    EXPECT_EQ(angles.relaxAngle, 10.0);
    // The supplement is written out by hand here, 180 - 150 = 30, so rounding may differ and a
    // tolerance is used.
    EXPECT_NEAR(angles.featureCos, std::cos(30.0 * kRegionPi / 180.0), 1e-11);
    EXPECT_NEAR(angles.flaggedCos, std::cos(60.0 * kRegionPi / 180.0), 1e-11);
    // The relaxed angle is the feature angle less the relax angle: 150 - 10 = 140, whose
    // supplement is 40.
    EXPECT_NEAR(angles.relaxedCos, std::cos(40.0 * kRegionPi / 180.0), 1e-11);
    EXPECT_FALSE(angles.planarPass);
}

TEST(CrackRegion3D, AngleChangesReachTheSolidModel)
{
    CrackRegion3D region;
    region.SetKinkAngle(135.0);
    region.SetPlanarSeed(20.0, 7);

    EXPECT_EQ(region.KinkAngle, 135.0);
    EXPECT_TRUE(region.PlanarSeed);
    EXPECT_EQ(region.PlanarAngle, 20.0);
    EXPECT_EQ(region.PlanarFacets, 7);
    const Msh3D::TopoReconParams& angles = region.Solid->reconParams;
    EXPECT_EQ(angles.featureAngle, 135.0);
    EXPECT_EQ(angles.featureCos, RegionSupplementCos(135.0));
    // Changing the kink angle must also refresh the relaxed cosine: 135 less the default relax
    // angle of 10 is 125.
    EXPECT_EQ(angles.relaxedCos, RegionSupplementCos(125.0));
    EXPECT_TRUE(angles.planarPass);
    EXPECT_EQ(angles.planarAngle, 20.0);
    // The planar angle goes through the same supplement, so 20 degrees is stored as cos(160
    // degrees), a negative value.
    EXPECT_EQ(angles.planarCos, RegionSupplementCos(20.0));
    EXPECT_EQ(angles.planarMinFacets, 7);
    // The planar seed keeps the kink angle set before it.
    EXPECT_EQ(angles.featureAngle, 135.0);
}

TEST(CrackRegion3D, ConfigurationStoresItsValues)
{
    CrackRegion3D region;
    region.MarkVertex(4, false);
    region.MarkVertex(4, true);
    region.MarkVertex(6, true);
    region.SetMeshCommand(2);
    region.SetMaxElemId(90);
    region.SetMaxNodeId(80);
    region.SetIdplFlag(true);
    region.AddTrimRegion(3);
    ZTools::Set<int> faces;
    faces.Add(121);
    faces.Add(343);
    region.SetSymmetryFaces(faces);
    ZTools::TemplateParams params;
    params.UseTemplates = true;
    params.TemplateType = ZTools::TemplateParams::NotchTemplate;
    region.SetTemplateParams(params);

    // Marks accumulate as bits: false contributes 1 and true contributes 2, so vertex 4, marked
    // both ways, holds 3 while vertex 6 holds only 2.
    EXPECT_EQ(region.NodeFlags.Get(4), 3);
    EXPECT_EQ(region.NodeFlags.Get(6), 2);
    EXPECT_EQ(region.MeshCommand, 2);
    EXPECT_EQ(region.MaxElemId, 90);
    EXPECT_EQ(region.MaxNodeId, 80);
    EXPECT_TRUE(region.IdplFlag);
    EXPECT_EQ(region.TrimRegions.Get(3), 1);
    // Handing over the faces is enough to switch symmetry on; no separate call is made.
    EXPECT_TRUE(region.IsSymmetry);
    ASSERT_EQ(region.SymmetryFaces.Count(), 2);
    // Either slot may hold 121, so the test does not depend on the set's order.
    EXPECT_TRUE(region.SymmetryFaces[0] == 121 || region.SymmetryFaces[1] == 121);
    EXPECT_TRUE(region.Template.UseTemplates);
    EXPECT_EQ(region.Template.TemplateType, ZTools::TemplateParams::NotchTemplate);
}

TEST(CrackRegion3D, QuadShapeQuality)
{
    struct Case {
        const char* name;
        Trivex corners[4];
        double quality;
    };
    const Case cases[] = {
        {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1.0},
        {"1 x 4 rectangle", {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, 0.25},
        {"4 x 1 the other way round", {{0, 0, 0}, {0, 1, 0}, {4, 1, 0}, {4, 0, 0}}, 0.25},
        {"tilted square", {{0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}}, 1.0 / std::sqrt(2.0)},
        {"collapsed to a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0.0},
        {"collapsed to a point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new region for each row, because every row uses node ids 1 to 4 again.
        CrackRegion3D region;
        for (int k = 0; k < 4; ++k)
            region.AddNode(k + 1, c.corners[k], false);
        EXPECT_NEAR(region.QuadShapeQuality(1, 2, 3, 4), c.quality, 1e-15);
    }
}

TEST(CrackRegion3D, ErrorTexts)
{
    struct Case {
        const char* name;
        // Holds a copy, since what() points into a temporary exception that is gone once the table
        // is initialised.
        std::string what;
        const char* expected;
    };
    const Case cases[] = {
        {"DuplicateNodeError", CrackRegion3D::DuplicateNodeError().what(), "duplicate node id specified"},
        {"DuplicateElemError", CrackRegion3D::DuplicateElemError().what(), "duplicate element id specified"},
        {"OrderMismatchError", CrackRegion3D::OrderMismatchError().what(), "element order mismatch"},
        {"InvalidFlawError", CrackRegion3D::InvalidFlawError().what(), "invalid flaw description"},
        {"InsertInRetained", CrackRegion3D::InsertInRetained().what(), "insert in retained face"},
        {"WatertightMeshError", CrackRegion3D::WatertightMeshError(12).what(),
         "problem with watertight mesh for face (12)"},
        {"WatertightLeakError", CrackRegion3D::WatertightLeakError().what(), "error forming watertight model"},
        {"TemplateSurfaceError", CrackRegion3D::TemplateSurfaceError().what(),
         "error conforming template to surface"},
        {"FlawNotInsideError", CrackRegion3D::FlawNotInsideError().what(),
         "the flaw does not appear to be in the body"},
        {"Max3DElementsError", CrackRegion3D::Max3DElementsError().what(), "maximun allowed elements generated"},
        {"Max3DRestartError", CrackRegion3D::Max3DRestartError().what(), "maximun restarts performed"},
        {"SurfMeshError", CrackRegion3D::SurfMeshError().what(), "surface meshing error"},
        {"VolumeMeshError", CrackRegion3D::VolumeMeshError().what(), "volume meshing error"},
        {"PyramidError", CrackRegion3D::PyramidError().what(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.what, c.expected);
    }
    // Caught as the standard runtime error the callers know, text intact after a copy.
    try {
        throw CrackRegion3D::WatertightMeshError(7);
    } catch (const std::runtime_error& error) {
        // Copying through the base slices off the derived type, so the message, face number
        // included, must be held by std::runtime_error itself.
        const std::runtime_error copy(error);
        EXPECT_STREQ(copy.what(), "problem with watertight mesh for face (7)");
    }
}
