#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <sstream>
#include <string>
#include <tuple>

using namespace ZTools;
using namespace ZTools::AnsysTest;

TEST(AnsysFacePressures, FaceNumbersInvertTheReadersFaces)
{
    for (int type : {FemModel::ElemTet4, FemModel::ElemTet10, FemModel::ElemPyramid5, FemModel::ElemPyramid13,
                     FemModel::ElemWedge6, FemModel::ElemWedge15, FemModel::ElemBrick8, FemModel::ElemBrick20,
                     FemModel::ElemTri3, FemModel::ElemQuad8}) {
        SCOPED_TRACE(type);
        for (int local = 0; local < 6; ++local) {
            const int face = AnsysFaceNumber(type, local);
            if (face > 0) {
                EXPECT_EQ(AnsysFaceToLocalFace(type, face), local);
            }
        }
    }
    EXPECT_EQ(AnsysFaceNumber(FemModel::ElemPyramid5, 2), 5);
    EXPECT_EQ(AnsysFaceNumber(FemModel::ElemPyramid13, 2), 3);
    EXPECT_EQ(AnsysFaceNumber(FemModel::ElemBrick20, 6), -1);
    EXPECT_EQ(AnsysFaceNumber(FemModel::ElemWedge6, 5), -1);
}

TEST(AnsysFacePressures, CornerValues)
{
    List<int> brick;
    for (int id = 1; id <= 20; ++id)
        brick.Append(id);
    Dict<int, double> values;
    for (int id = 1; id <= 8; ++id)
        values.Set(id, 10.0 * id);
    double corners[4];
    FaceCornerValues(FemModel::ElemBrick20, 1, brick, values, corners);   // ANSYS corners J, I, L, K
    EXPECT_EQ(corners[0], 60.0);
    EXPECT_EQ(corners[1], 20.0);
    EXPECT_EQ(corners[2], 10.0);
    EXPECT_EQ(corners[3], 50.0);
    List<int> tet = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    values.Remove(3);
    FaceCornerValues(FemModel::ElemTet10, 2, tet, values, corners);   // I, J, L and L again; L without value
    EXPECT_EQ(corners[0], 10.0);
    EXPECT_EQ(corners[1], 20.0);
    EXPECT_EQ(corners[2], 0.0);
    EXPECT_EQ(corners[3], 0.0);
    // A linear brick has the corners of the quadratic one (they were all 0,
    // and a pressure per node on linear solids was lost from the deck).
    FaceCornerValues(FemModel::ElemBrick8, 1, brick, values, corners);
    EXPECT_EQ(corners[0], 60.0);
    EXPECT_EQ(corners[1], 20.0);
    EXPECT_EQ(corners[2], 10.0);
    EXPECT_EQ(corners[3], 50.0);
    // A 4-node tetrahedron's fourth face is face 5 of the collapsed brick it is written as.
    const List<int> tet4 = {1, 2, 4, 5};
    FaceCornerValues(FemModel::ElemTet4, 5, tet4, values, corners);   // K, I, L and L again
    EXPECT_EQ(corners[0], 50.0);
    EXPECT_EQ(corners[1], 10.0);
    EXPECT_EQ(corners[2], 40.0);
    EXPECT_EQ(corners[3], 40.0);
}

TEST(AnsysFacePressures, WrittenRecords)
{
    FemModel model;
    for (int id = 1; id <= 20; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    List<int> nodes;
    for (int id = 1; id <= 20; ++id)
        nodes.Append(id);
    model.AddElem(7, 0, FemModel::ElemBrick20, nodes);
    FemModel::Set& faces = model.AddSurfSet("press_1");
    faces.AddMember(7 * 10 + AnsysFaceToLocalFace(FemModel::ElemBrick20, 2));
    auto condition = [&](int type, int targetKind, int targetId) -> FemModel::BoundCond& {
        FemModel::BoundCond& made = model.MakeBcName(type, targetKind, targetId);
        made.value = -100.0;   // the model keeps tractions: the deck's pressure of 100
        made.tableName = "%PRES%";
        return made;
    };
    FemModel::Set& corners = model.NodeSet("press_2");
    corners.AddMembers(List<int>{1, 2, 5, 6, 9, 17, 18, 13}, false);
    Dict<int, double> values;
    for (int id : {1, 2, 5, 6})
        values.Set(id, -static_cast<double>(id));
    corners.distributions.Append(values);

    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteFacePressure(condition(11, FemModel::BoundCond::SurfSetTarget, faces.id));
    FemModel::BoundCond& zero = condition(11, FemModel::BoundCond::SurfSetTarget, faces.id);
    zero.value = 1e-16;
    writer.WriteFacePressure(zero);
    writer.WriteFacePressure(condition(12, FemModel::BoundCond::SurfSetTarget, faces.id));
    FemModel::BoundCond& nodal = condition(10, FemModel::BoundCond::NodeSetTarget, corners.id);
    nodal.fromSetValues = 1;
    nodal.setValueList = 0;
    writer.WriteFacePressure(nodal);
    // The node set's face is ANSYS face 1 (corners J, I, L, K: nodes 6, 2, 1, 5).
    EXPECT_EQ(text.str(), "SFE, 7, 2, PRES,1,R5.0\n   1.0000000e+02   1.0000000e+02   1.0000000e+02   1.0000000e+02\n"
                          "SFE, 7, 2, PRES,1,%PRES%\n"
                          "SFE, 7, 1, PRES,1,R5.0\n   6.0000000e+00   2.0000000e+00   1.0000000e+00   5.0000000e+00\n");
    EXPECT_FALSE(text.flags() & std::ios::scientific);

    // Mapped onto a remeshed model, a pressure holds each face's own value,
    // whichever faces its set has.
    text.str("");
    FemModel::BoundCond& mapped = condition(11, FemModel::BoundCond::SurfSetTarget, faces.id);
    mapped.memberValues.Set(7 * 10 + AnsysFaceToLocalFace(FemModel::ElemBrick20, 1), List<double>({-40.0}));
    writer.WriteFacePressure(mapped);
    EXPECT_EQ(text.str(), "SFE, 7, 1, PRES,1,R5.0\n   4.0000000e+01   4.0000000e+01   4.0000000e+01   4.0000000e+01\n");

    // A single value on a node set's faces (as a NASTRAN PLOAD4 set of one
    // pressure is read) is written on the faces its corners make; a table
    // on a surface and a traction cannot be, and say so by name.
    LogCapture log;
    text.str("");
    writer.WriteFacePressure(condition(11, FemModel::BoundCond::NodeSetTarget, corners.id));
    EXPECT_EQ(text.str(), "SFE, 7, 1, PRES,1,R5.0\n   1.0000000e+02   1.0000000e+02   1.0000000e+02   1.0000000e+02\n");
    text.str("");
    for (const auto& [type, kind, target] : {std::tuple{12, int(FemModel::BoundCond::SurfaceTarget), 0},
                                              std::tuple{13, int(FemModel::BoundCond::SurfSetTarget), faces.id}}) {
        const FemModel::BoundCond& refused = condition(type, kind, target);
        writer.WriteFacePressure(refused);
        EXPECT_EQ(log.Count("Condition " + std::string(refused.name.CStr()) + " not written"), 1) << type;
    }
    EXPECT_EQ(text.str(), "");
}

TEST(AnsysFacePressures, SfcontrolBlocksAndNativePressures)
{
    for (int mode : {0, 4}) {
        SCOPED_TRACE(mode);
        LogCapture log;
        AnsysTest::DeckDirectory directory;
        AnsysTest::DeckRead read;
        read.Open(directory, "/SOLU\nSFCONTROL,0,0,0\nSFCONTROL,1,0,0\nSFEBLOCK,1,1,PRES,TAB\n(4i9,a10)\n"
                             "        1        1        1        1 %PT%\nSFE,END\nSFCONTROL,2\n");
        read.translator->MainPass(mode);
        const FemModel::AttrTable& attrs = *read.model.loadSteps[read.translator->loadStep].attrs;
        const List<String>& blocks = attrs.GetStringList("pass_through_blocks");
        ASSERT_EQ(blocks.Count(), 1);
        EXPECT_EQ(attrs.GetStringList(blocks[0]).Count(), 5);
        EXPECT_EQ(attrs.GetStringList("ansys_table_")[0], "%PT%");
        EXPECT_EQ(log.Count("SFCONTROL and SFEBLOCK data passed through"), 1);
        EXPECT_EQ(log.Count("pressure likely will not be mapped"), mode == 0 ? 1 : 0);
    }

    FemModel model;
    model.AddElem(5, 0, FemModel::ElemBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    FemModel::NativePress tiny;
    tiny.elemId = 5;
    tiny.face = 1;
    tiny.values = {1e-16, 0.0, 0.0, 0.0};
    FemModel::NativePress real = tiny;
    real.values = {-2.0, -2.0, -2.0, -2.0};
    FemModel::NativePress table = tiny;
    table.isTable = true;
    table.tableName = "%PT%";
    FemModel::NativePress elsewhere = real;
    elsewhere.elemId = 9;
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteNativePressures({tiny, real, table, elsewhere});
    EXPECT_EQ(text.str(), "SFE, 5, 1, PRES,1,R5.0\n   2.0000000e+00   2.0000000e+00   2.0000000e+00   2.0000000e+00\n"
                          "SFE, 5, 1, PRES,1,%PT%\n");
}
