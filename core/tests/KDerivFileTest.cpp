/*
 * Fills a core with a small two-brick model and its displacements, has it write the derivative
 * text into a string stream, and checks what comes out. The accepted model's text is compared as a
 * whole with a stored golden file. For the refusals the same filled core is spoilt in one respect
 * before the call, and the error code is checked along with the stream, which must still be empty.
 * The model has to be filled before it is spoilt, since the filling creates both the model and the
 * results objects.
 */
#include "core/Z3DCore.h"

#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/SurfElemClass.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// Two separate 20-node bricks of edge 0.1 (nodes 1-20 and 21-40), steel
/// as section 1, displacements for every node but 40, node 5 fixed in x
/// and then in y and z (in the condition table's order, which visits the
/// newest first here), node 6 held by a rotation only, and two front
/// templates of which the first visited has no front node set.
void FillModel(Z3DCore& core)
{
    core.femModel = std::make_unique<FemModel>();
    FemModel& model = *core.femModel;
    const ZTools::ElemClass* brick = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(FemModel::ElemBrick20, brick, surface);
    for (int e = 0; e < 2; ++e) {
        List<Trivex> positions;
        List<int> ids;
        for (int i = 0; i < 20; ++i) {
            Trivex position;
            if (i < 8) {
                // The bits of the corner number choose the coordinates, 4 for x, 2 for y and 1 for
                // z: corner 5 (4 + 1) lies at (0.1, 0, 0.1).
                position = Trivex((i & 4) ? 0.1 : 0.0, (i & 2) ? 0.1 : 0.0, (i & 1) ? 0.1 : 0.0);
            } else {
                // The ends come back as local indices into `positions`, so the eight corners must
                // already be there; that is why they are made first in the same loop.
                int first = 0;
                int second = 0;
                brick->MidsideEnds(i, first, second);
                position = (positions[first] + positions[second]) * 0.5;
            }
            positions.Append(position);
            const int id = 20 * e + i + 1;
            // The second brick is shifted by 1 in x, ten times the edge length, so the two share
            // no node or face. Its ids run from 20 * 1 + 0 + 1 = 21 to 40.
            model.AddNode(id, position + Trivex(e, 0, 0), 0);
            ids.Append(id);
        }
        model.AddElem(e + 1, 1, FemModel::ElemBrick20, ids);
    }
    ZTools::Fem::MatProps& steel = model.AddMatProps("steel");
    steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 200000.0, 0.0);
    steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.3, 0.0);
    model.AddSection(1).matId = steel.id;

    // The components are a bit mask: 1 is x, 6 = 2 + 4 is y with z, and 8 is the lowest bit above
    // those three, a rotation.
    const struct {
        const char* set;
        int node;
        std::uint32_t components;
    } conditions[] = {{"turn", 6, 8}, {"fix_yz", 5, 6}, {"fix_x", 5, 1}};
    for (const auto& c : conditions) {
        const int setId = model.NodeSet(c.set).id;
        model.nodeSets.Get(setId).AddMember(c.node);
        model.MakeBcName(1, FemModel::BoundCond::NodeSetTarget, setId).components = c.components;
    }
    for (int front = 1; front <= 2; ++front) {
        FemModel::Set& templateSet = model.NodeSet(ZTools::String::Format("front_temp_nodes_%d", front));
        for (int id = 1; id <= 25; ++id)
            templateSet.AddMember(id);
        // The table has to exist before SetInt is called through the pointer. The set owns it, so
        // the two fronts do not share their attributes.
        templateSet.attrs = std::make_unique<FemModel::AttrTable>();
        for (const char* name : {"num_layers", "num_rings", "num_circ", "closed", "symmetric"})
            templateSet.attrs->SetInt(name, 2);
    }
    model.NodeSet("front_nodes_1").AddMember(3);

    core.femResults = std::make_unique<ZTools::FemResults>();
    core.femResults->AddType(ZTools::FemResults::Displacement, 0);
    for (int id = 1; id < 40; ++id)
        core.femResults->AddValue(id, 0, ZTools::FemResults::Displacement, Trivex(0.001 * id, 0, -0.1),
                                  ZTools::ResultsId{1, 1});
}

TEST(KDerivFile, TwoQuadraticBricksAsTheGoldenText)
{
    Z3DCore core;
    FillModel(core);
    std::ostringstream out;
    core.WriteKDerivFile(out);
    std::ifstream golden(ZORVA3D_TEST_DATA "/kderiv_two_bricks.txt");
    // Stops here when the data file cannot be opened; otherwise the text would be compared with an
    // empty string and the real cause would be hidden.
    ASSERT_TRUE(golden.is_open());
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(out.str(), expected.str());
}

TEST(KDerivFile, RefusalsComeBeforeAnyText)
{
    {
        SCOPED_TRACE("linear element");
        Z3DCore core;
        FillModel(core);
        // Uses the corner nodes of the first brick, which exist already, so that the element's
        // type is what the writer has to object to.
        core.femModel->AddElem(3, 1, FemModel::ElemBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
        std::ostringstream out;
        try {
            core.WriteKDerivFile(out);
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 147);
        }
        EXPECT_TRUE(out.str().empty());
    }
    {
        SCOPED_TRACE("no results");
        Z3DCore core;
        FillModel(core);
        // The model stays complete here and only the results are gone, hence a different code from
        // the one for the linear element.
        core.femResults.reset();
        std::ostringstream out;
        try {
            core.WriteKDerivFile(out);
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 145);
        }
        EXPECT_TRUE(out.str().empty());
    }
}

} // namespace
