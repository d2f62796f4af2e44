#include "base/tests/WarningCapture.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

using namespace ZTools;

namespace {

using ZTools::MeshTest::Ids;
using ZTools::MeshTest::UnitTet;

Trivex Mid(const FemModel& model, int a, int b)
{
    return (model.nodes.Get(a).position + model.nodes.Get(b).position) * 0.5;
}

void ExpectAt(const FemModel& model, int id, const Trivex& where)
{
    SCOPED_TRACE(id);
    ASSERT_TRUE(model.nodes.Contains(id));
    EXPECT_EQ(model.nodes.Get(id).position, where);
}

/// The node a linear element gained at a mid-side place.
int NodeAt(const FemModel& model, int elemId, int place)
{
    return model.elems.Get(elemId).nodes[place];
}

} // namespace

TEST(MakeQuadratic, TetGainsMidsideNodesInClassOrder)
{
    FemModel model = UnitTet();
    model.MakeQuadratic();
    const FemModel::Elem& elem = model.elems.Get(1);
    EXPECT_EQ(elem.type, FemModel::ElemTet10);
    EXPECT_EQ(Ids(elem.nodes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Every mid-side node at the middle of the edge its class place names.
    const ElemClass* tet10 = Fem::SolidElemClassOf(FemModel::ElemTet10);
    for (int place = 4; place < 10; ++place) {
        int a = 0, b = 0;
        tet10->MidsideEnds(place, a, b);
        ExpectAt(model, elem.nodes[place], Mid(model, elem.nodes[a], elem.nodes[b]));
    }
    ExpectAt(model, 8, Mid(model, 3, 4));
    ExpectAt(model, 10, Mid(model, 1, 4));
    EXPECT_TRUE(model.fromLinear);
}

TEST(MakeQuadratic, SharedFaceSharesItsMidsideNodes)
{
    FemModel model = UnitTet();
    model.AddNode(5, Trivex(1, 1, 1), 0);
    model.AddElem(2, 1, FemModel::ElemTet4, List<int>{1, 3, 2, 5});
    model.MakeQuadratic();
    EXPECT_EQ(model.nodes.Count(), 5 + 9); // one node per distinct edge
    EXPECT_EQ(NodeAt(model, 1, 4), NodeAt(model, 2, 6)); // edge 1-2
    EXPECT_EQ(NodeAt(model, 1, 5), NodeAt(model, 2, 5)); // edge 2-3
    EXPECT_EQ(NodeAt(model, 1, 6), NodeAt(model, 2, 4)); // edge 3-1
}

TEST(MakeQuadratic, QuarterPointNextToOneFrontNode)
{
    struct Case {
        const char* name;
        bool firstFront, secondFront;
        double expectedX;
    };
    const Case cases[] = {
        {"first end on the front", true, false, 0.25},
        {"second end on the front", false, true, 0.75},
        {"both ends on the front", true, true, 0.5},
        {"neither end", false, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        model.AddNode(1, Trivex(0, 0, 0), 0);
        model.AddNode(2, Trivex(1, 0, 0), 0);
        model.AddNode(3, Trivex(0, 1, 0), 0);
        for (int id : {1, 2}) {
            if ((id == 1 && c.firstFront) || (id == 2 && c.secondFront)) {
                model.nodes.Get(id).attrs = ClonePtr<Fem::AttrTable>(std::make_unique<Fem::AttrTable>());
                model.nodes.Get(id).attrs->SetInt("Front_node", id == 1 ? 0 : 7);
            }
        }
        model.AddElem(1, 1, FemModel::ElemTri3, List<int>{1, 2, 3});
        model.MakeQuadratic();
        ExpectAt(model, NodeAt(model, 1, 3), Trivex(c.expectedX, 0, 0));
    }
}

TEST(MakeQuadratic, NewIdsStartAboveTheNodeCounter)
{
    FemModel model = UnitTet();
    model.AddNativeNode(100, Trivex(5, 5, 5)); // shares the node counter
    model.MakeQuadratic();
    EXPECT_EQ(NodeAt(model, 1, 4), 101);
    EXPECT_FALSE(model.nodes.Contains(100));
}

TEST(MakeQuadratic, EdgeWithMissingEndIsReportedAndLeftEmpty)
{
    FemModel model = UnitTet();
    model.elems.Get(1).nodes[3] = 99; // no such node
    WarningCapture warnings;
    model.MakeQuadratic();
    const FemModel::Elem& elem = model.elems.Get(1);
    EXPECT_EQ(elem.type, FemModel::ElemTet10);
    EXPECT_EQ(elem.nodes[7], 0); // 3-99
    EXPECT_EQ(elem.nodes[8], 0); // 2-99
    EXPECT_EQ(elem.nodes[9], 0); // 1-99
    EXPECT_EQ(model.nodes.Count(), 4 + 3);
    EXPECT_EQ(warnings.Messages().size(), 3u);
}

TEST(MakeQuadratic, BrickMissingOneMidsideNodeGetsIt)
{
    FemModel model;
    MeshTest::BrickGrid grid;
    grid.quadratic = true;
    grid.Build(model);
    FemModel::Elem& brick = model.elems.Get(1);
    model.RemoveNode(brick.nodes[8]);
    brick.nodes[8] = 0;
    const List<int> before = brick.nodes;
    const int counter = model.lastNodeId;
    model.MakeQuadratic();
    const FemModel::Elem& after = model.elems.Get(1);
    EXPECT_EQ(after.nodes[8], counter + 1);
    for (int place = 0; place < 20; ++place) {
        if (place != 8) {
            EXPECT_EQ(after.nodes[place], before[place]) << place;
        }
    }
    int a = 0, b = 0;
    Fem::SolidElemClassOf(FemModel::ElemBrick20)->MidsideEnds(8, a, b);
    ExpectAt(model, counter + 1, Mid(model, after.nodes[a], after.nodes[b]));
}

TEST(MakeQuadratic, SecondRunAndQuadraticModelsChangeNothing)
{
    FemModel model = UnitTet();
    model.AddElem(2, 1, FemModel::ElemQuad4, List<int>{1, 2, 3, 4});
    model.MakeQuadratic();
    const FemModel first = model;
    model.fromLinear = false;
    model.MakeQuadratic();
    EXPECT_FALSE(model.fromLinear);
    EXPECT_EQ(model.nodes.Count(), first.nodes.Count());
    for (int id : {1, 2})
        EXPECT_EQ(Ids(model.elems.Get(id).nodes), Ids(first.elems.Get(id).nodes));
}

TEST(MakeQuadratic, CoordinateSystemOfTheNewNode)
{
    // A triangle: node 1 in system s1, nodes 2 and 3 in system s2; the node
    // of edge 1-2 is checked.
    struct Case {
        const char* name;
        Trivex firstAngles, secondAngles;
        bool withAngles;
        bool keepsFirst;
    };
    const Case cases[] = {
        {"angles within 0.1", Trivex(10, 0, 0), Trivex(10.05, 0, 0), true, true},
        {"angles apart", Trivex(10, 0, 0), Trivex(20, 0, 0), true, false},
        {"vectors", Trivex(), Trivex(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        if (c.withAngles) {
            model.AddCoordSys(3, c.firstAngles);
            model.AddCoordSys(5, c.secondAngles);
        } else {
            model.AddCoordSys(3).flags = Fem::CoordSys::NodalRotation;
            FemModel::CoordSys& second = model.AddCoordSys(5);
            second.flags = Fem::CoordSys::NodalTransform;
            second.firstVector = Trivex(0, 1, 0);
            second.secondVector = Trivex(-1, 0, 0);
        }
        model.AddNode(1, Trivex(0, 0, 0), 3);
        model.AddNode(2, Trivex(1, 0, 0), 5);
        model.AddNode(3, Trivex(0, 1, 0), 5);
        model.AddElem(1, 1, FemModel::ElemTri3, List<int>{1, 2, 3});
        model.MakeQuadratic();
        const int system = model.nodes.Get(NodeAt(model, 1, 3)).coordSys;
        if (c.keepsFirst) {
            EXPECT_EQ(system, 3);
            continue;
        }
        ASSERT_GT(system, 5);
        const FemModel::CoordSys& made = model.coordSystems.Get(system);
        EXPECT_STREQ(made.name, String::Format("coord_sys_%d", system));
        if (c.withAngles) {
            EXPECT_NEAR(made.Angles().x, 15.0, 1e-9);
            EXPECT_EQ(made.flags, 0u);
        } else {
            const double half = std::sqrt(0.5);
            EXPECT_NEAR(made.firstVector.x, half, 1e-15);
            EXPECT_NEAR(made.firstVector.y, half, 1e-15);
            EXPECT_NEAR(made.secondVector.x, -half, 1e-15);
            EXPECT_EQ(made.flags, std::uint32_t(Fem::CoordSys::NodalTransform));
        }
    }
    // An end in the base system gives the base system.
    FemModel model;
    model.AddCoordSys(3, Trivex(10, 0, 0));
    model.AddNode(1, Trivex(0, 0, 0), 3);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 3);
    model.AddElem(1, 1, FemModel::ElemTri3, List<int>{1, 2, 3});
    model.MakeQuadratic();
    EXPECT_EQ(model.nodes.Get(NodeAt(model, 1, 3)).coordSys, 0);
}

TEST(MakeQuadratic, NodeSetsGainNodesAndValues)
{
    FemModel model = UnitTet();
    FemModel::Set& both = model.NodeSet("both");
    both.AddMember(1);
    both.AddMember(2);
    both.distributions.Append(Dict<int, double>());
    both.distributions[0].Set(1, 2.0);
    both.distributions[0].Set(2, 4.0);
    FemModel::Set& forced = model.NodeSet("forced", both);
    model.MakeBcName(4, FemModel::BoundCond::NodeSetTarget, forced.id);
    model.NodeSet("one").AddMember(1);
    model.MakeQuadratic();
    const int middle = NodeAt(model, 1, 4);
    EXPECT_TRUE(model.NodeSet("both").Contains(middle));
    EXPECT_EQ(model.NodeSet("both").Size(), 3);
    EXPECT_EQ(model.NodeSet("one").Size(), 1);
    EXPECT_EQ(model.NodeSet("both").distributions[0].Get(middle), 3.0);
    EXPECT_EQ(model.NodeSet("forced").distributions[0].Get(middle), 0.0);
}

TEST(MakeQuadratic, RefusesBeforeAnyChangeWhenTooFewNodeIdsAreLeft)
{
    // One tet with its largest node id just below the ints' end: its six new
    // mid-side nodes fit exactly when the largest id is INT_MAX - 7.
    struct Case {
        int largest;
        bool fits;
    };
    for (const Case c : {Case{INT_MAX - 7, true}, Case{INT_MAX - 6, false}, Case{INT_MAX, false}}) {
        SCOPED_TRACE(c.largest);
        FemModel model;
        for (int k = 0; k < 4; ++k)
            model.AddNode(c.largest - 3 + k, Trivex(k == 1 ? 1 : 0, k == 2 ? 1 : 0, k == 3 ? 1 : 0), 0);
        model.AddElem(1, 1, FemModel::ElemTet4, List<int>{c.largest - 3, c.largest - 2, c.largest - 1, c.largest});
        std::ostringstream before;
        model.Write(before);
        if (c.fits) {
            model.MakeQuadratic();
            EXPECT_EQ(NodeAt(model, 1, 9), INT_MAX - 1);
            continue;
        }
        try {
            model.MakeQuadratic();
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), String::Format("the model's node ids reach %d: too few ids are left above it "
                                                      "for the 6 new nodes; renumber the model's nodes",
                                                      c.largest)
                                           .CStr());
        }
        std::ostringstream after;
        model.Write(after);
        EXPECT_EQ(after.str(), before.str());
        EXPECT_EQ(model.elems.Get(1).type, FemModel::ElemTet4);
    }
}
