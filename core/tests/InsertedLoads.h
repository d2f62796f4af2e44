#pragma once
// For the tests of loads carried through an insertion: the insertion of a
// penny crack that replaces the whole mesh, and the resultant of loads (a
// total force and moment, that of a uniform pressure on a face, the
// comparison of two resultants to a share of the load).

#include "base/Trivex.h"
#include "base/tests/WarningCapture.h"
#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "flaws/FlawPlacement.h"
#include "geometry/PlanarMesh.h"
#include "transforms/MapBc.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CoreTest {

using ZTools::Trivex;

/// Opens the model in the core and inserts a penny crack of radius 2 at the
/// origin, which must replace the whole mesh: no node of the model is kept
/// in its place but on the elements of the nodes that rigid elements,
/// equations and coupled sets name, which the insertion keeps (nor is that
/// asked when `wholeMesh` is false). The insertion's warnings go to
/// `warnings` when given.
inline void InsertPennyReplacingTheMesh(ZCore::Z3DCore& core, std::unique_ptr<ZTools::FemModel> model, int modelType,
                                        std::vector<std::string>* warnings = nullptr, bool wholeMesh = true)
{
    const ZTools::FemModel before(*model);
    // The new mesh's surface points follow the process-wide jitter
    // generator, which the first open of a core does not reset: without
    // this the mesh, and so each face's share of a pressure, would depend on
    // the tests run before in the same process.
    ZTools::PlanarMesh::RestoreJitterState(ZTools::PlanarMesh::kJitterStart);
    core.OpenMeshMemModel(std::move(model), "cube", modelType, ZTools::List<int>());
    std::unique_ptr<ZTools::ParametricFlaw> crack = PennyFlaw(0.8, true);
    ASSERT_TRUE(crack);
    {
        ZTools::WarningCapture capture;
        core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr);
        if (warnings)
            *warnings = capture.Messages();
    }
    ASSERT_TRUE(core.femModel);
    // No node is kept in its place but those that records tying nodes by
    // id name, which the insertion keeps with the faces they lie on, and
    // the other nodes of the elements there.
    const ZTools::Dict<int, int> tied = ZTools::MapBc::ConstrainedNodes(before);
    ZTools::Dict<int, int> besideTied;
    for (const auto entry : before.elems) {
        const ZTools::List<int>& nodes = entry.value.nodes;
        if (std::any_of(nodes.begin(), nodes.end(), [&tied](int id) { return tied.Contains(id); }))
            for (const int id : nodes)
                besideTied.Set(id, 0);
    }
    for (const auto entry : before.nodes) {
        if (!wholeMesh)
            break;
        if (besideTied.Contains(entry.key))
            continue;
        const ZTools::FemModel::Node* node = core.femModel->nodes.Find(entry.key);
        ASSERT_FALSE(node && node->position.Distance(entry.value.position) < 1e-9)
            << "node " << entry.key << " kept: the mesh is not replaced";
    }
}

/// A total force and moment (about the origin).
struct Wrench {
    Trivex force;
    Trivex moment;
    void Add(const Trivex& at, const Trivex& f)
    {
        force += f;
        moment += at.Cross(f);
    }
};

/// The force and moment of a uniform pressure p pushing into the face of
/// the corners (in either turning), the face's outward side being away from
/// the element centre.
inline Wrench PressureOnCorners(const std::vector<Trivex>& corners, const Trivex& elemCentre, double p)
{
    Wrench wrench;
    Trivex area;
    for (std::size_t c = 1; c + 1 < corners.size(); ++c)
        area += 0.5 * (corners[c] - corners[0]).Cross(corners[c + 1] - corners[0]);
    const double outward = area.Dot(corners[0] - elemCentre) < 0.0 ? -1.0 : 1.0;
    for (std::size_t c = 1; c + 1 < corners.size(); ++c) {
        const Trivex triangle = 0.5 * (corners[c] - corners[0]).Cross(corners[c + 1] - corners[0]);
        wrench.Add((corners[0] + corners[c] + corners[c + 1]) / 3.0, -p * outward * triangle);
    }
    return wrench;
}

/// Expects the wrenches equal to the share of the load's size (its force,
/// and its moment over the cube's size).
inline void ExpectSameWrench(const Wrench& expected, const Wrench& found, double share, const std::string& what)
{
    const double size = expected.force.Length() + expected.moment.Length() / 10.0;
    EXPECT_LE((found.force - expected.force).Length(), share * size)
        << what << ": force (" << expected.force.x << ", " << expected.force.y << ", " << expected.force.z
        << ") became (" << found.force.x << ", " << found.force.y << ", " << found.force.z << ")";
    EXPECT_LE((found.moment - expected.moment).Length(), share * size * 10.0)
        << what << ": moment (" << expected.moment.x << ", " << expected.moment.y << ", " << expected.moment.z
        << ") became (" << found.moment.x << ", " << found.moment.y << ", " << found.moment.z << ")";
}

} // namespace CoreTest
