#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "base/FaceCode.h"
#include "base/tests/WarningCapture.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// An SFE text read in the solution of a model of one brick (element 7 unless
// told otherwise, nodes 1 to 20 or 1 to 8 in model order), quadratic unless
// told otherwise.
struct Pressures {
    explicit Pressures(const std::string& text, int mode = AnsysDeckTranslator::Import,
                       int type = FemModel::ElemBrick20, int elemId = 7)
    {
        read.Open(directory, text);
        const int count = type == FemModel::ElemBrick20 ? 20 : 8;
        for (int id = 1; id <= count; ++id)
            read.model.AddNode(id, Trivex(id, 0, 0), 0);
        List<int> nodes;
        for (int id = 1; id <= count; ++id)
            nodes.Append(id);
        read.model.AddElem(elemId, 0, type, nodes);
        read.translator->stage = 2;
        read.translator->MainPass(mode);
    }
    const FemModel::BoundCond& Only()
    {
        const FemModel::LoadStep& step = read.model.loadSteps[1];
        EXPECT_EQ(step.bcIds.Count(), 1);
        return read.model.boundConds.Get(step.bcIds[0]);
    }
    std::string Written(const FemModel::BoundCond& condition)
    {
        AnsysOutOptions options;
        std::ostringstream text;
        AnsysDeckWriter writer(text, read.model, options, AnsysDeckWriter::Analysis);
        writer.WriteFacePressure(condition);
        return text.str();
    }

    DeckDirectory directory;
    DeckRead read;
};

} // namespace

TEST(AnsysSfeReading, ImportedPressures)
{
    Pressures uniform("SFE,7,2,PRES,1,R5.0\n 100.0 100.0 100.0 100.0\n");
    EXPECT_EQ(uniform.Only().type, 11);
    EXPECT_EQ(uniform.Only().value, -100.0);
    EXPECT_EQ(uniform.Written(uniform.Only()),
              "SFE, 7, 2, PRES,1,R5.0\n   1.0000000e+02   1.0000000e+02   1.0000000e+02   1.0000000e+02\n");

    Pressures command("SFE,7,2,PRES,,1,1,1,2\n");
    EXPECT_EQ(command.Only().type, 10);

    Pressures table("SFE,7,2,PRES,,%P%\n");
    EXPECT_EQ(table.Only().type, 12);
    EXPECT_EQ(table.Only().tableName, "%P%");

    Pressures zero("SFE,7,2,PRES,1,R5.0\n 0.0 0.0 0.0 0.0\n");
    EXPECT_EQ(zero.Written(zero.Only()), "");

    // Three faces of different uniform values: each keeps its own, a
    // pressure per value; faces of varying values a per-node pressure.
    Pressures faces("SFE,7,1,PRES,,10,10,10,10\nSFE,7,2,PRES,,20,20,20,20\nSFE,7,3,PRES,,30,30,30,30\n");
    const FemModel::LoadStep& step = faces.read.model.loadSteps[1];
    ASSERT_EQ(step.bcIds.Count(), 3);
    for (int k = 0; k < 3; ++k) {
        const FemModel::BoundCond& face = faces.read.model.boundConds.Get(step.bcIds[k]);
        EXPECT_EQ(face.type, 11);
        EXPECT_EQ(face.value, -10.0 * (k + 1));
    }

    // Values that sum to zero are a load; only all zeros add nothing.
    Pressures alternating("SFE,7,1,PRES,,1,-1,1,-1\nSFE,7,3,PRES,,3,3,3,3\n");
    const FemModel::LoadStep& mixedStep = alternating.read.model.loadSteps[1];
    ASSERT_EQ(mixedStep.bcIds.Count(), 2);
    const FemModel::BoundCond& mixed = alternating.read.model.boundConds.Get(mixedStep.bcIds[1]);
    EXPECT_EQ(mixed.type, 10);
    const Dict<int, double>& mixedValues =
        alternating.read.model.nodeSets.Get(mixed.targetId).distributions[mixed.setValueList];
    EXPECT_TRUE(mixedValues.Contains(1));   // a corner of face 1 only
    EXPECT_EQ(mixedValues.Get(9), 0.0);     // mid-side node of corners 1 and 2

    Pressures other("SFE,7,2,CONV,,1\nSFE,7,2,PRES,,5,5,5,5\n");
    EXPECT_EQ(other.Only().value, -5.0);
}

// A face is coded as element id × 10 + face: an element of a larger id than
// a code can hold takes no pressure, said so, where its code wrapped around
// and named another element's face.
TEST(AnsysSfeReading, AnElementTooLargeForAFaceCodeTakesNoPressureAndSaysSo)
{
    for (int id : {Fem::kLargestFaceCodeElem, Fem::kLargestFaceCodeElem + 1, 2147483647}) {
        SCOPED_TRACE(id);
        const bool coded = id <= Fem::kLargestFaceCodeElem;
        WarningCapture warnings;
        Pressures read(String::Format("SFE,%d,2,PRES,,5,5,5,5\n", id).CStr(), AnsysDeckTranslator::Import,
                       FemModel::ElemBrick20, id);
        const FemModel::BoundCond& condition = read.Only();
        List<int> faces;
        read.read.model.surfSets.Get(condition.targetId).GetData(faces, true);
        EXPECT_EQ(faces.Count(), coded ? 1 : 0);
        if (coded) {
            EXPECT_EQ(Fem::FaceCodeElem(faces[0]), id);
        }
        bool said = false;
        for (const std::string& message : warnings.Messages())
            said = said || message.find(String::Format("element %d ignored", id).CStr()) != std::string::npos;
        EXPECT_EQ(said, !coded);
    }
}

// A pressure on an element or a face the model lacks is left out and said so,
// on the face-set road (equal values) and on the node road (unequal ones).
TEST(AnsysSfeReading, APressureOnNoElementOrFaceOfTheModelIsSaidSo)
{
    struct Case {
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {"SFE,8,2,PRES,,5,5,5,5\n", "Pressure on face 2 of element 8 ignored: the model has no such element"},
        {"SFE,8,2,PRES,,1,2,3,4\n", "Pressure on face 2 of element 8 ignored: the model has no such element"},
        {"SFE,7,9,PRES,,5,5,5,5\n", "Pressure on face 9 of element 7 ignored: the element has no such face"},
        {"SFE,7,9,PRES,,1,2,3,4\n", "Pressure on face 9 of element 7 ignored: the element has no such face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WarningCapture warnings;
        Pressures read(c.text);
        bool said = false;
        for (const std::string& message : warnings.Messages())
            said = said || message.find(c.said) != std::string::npos;
        EXPECT_TRUE(said);
    }
    WarningCapture warnings;
    Pressures fine("SFE,7,2,PRES,,5,5,5,5\n");
    for (const std::string& message : warnings.Messages())
        EXPECT_EQ(message.find("ignored"), std::string::npos) << message;
}

// An SFEBLOCK whose head is not read as a pressure block (its label is not
// in the label field) leaves its records to the driver; the block still ends
// at its SFE,END, which is no SFE line of its own, and the SFE lines after
// it are read as usual.
TEST(AnsysSfeReading, TheEndLineOfABlockLeftToTheDriverEndsIt)
{
    for (const char* block : {"SFEBLOCK,2,1,PRES\n(4i9,a10)\n        7        2        1        1 %T%\nSFE,END\n",
                              "SFEBLOCK,1,CONV\n(3i10)\n         7         2         1\nsfe , end\n"}) {
        SCOPED_TRACE(block);
        Pressures after(std::string(block) + "SFE,7,2,PRES,,5,5,5,5\n");
        EXPECT_EQ(after.Only().type, 11);
        EXPECT_EQ(after.Only().value, -5.0);
    }
}

// The values of an SFE line go to the corners of the ANSYS face in its own
// order: the brick's ANSYS corners I to P are model nodes 2, 6, 5, 1, 4, 8, 7, 3.
TEST(AnsysSfeReading, ValuesFollowTheCornersOfTheAnsysFace)
{
    struct Case {
        int type;
        const char* line;
        std::vector<std::pair<int, double>> nodeValues;
    };
    const Case cases[] = {
        {FemModel::ElemBrick20, "SFE,7,6,PRES,,1,1,1,2\n", {{4, -1.0}, {8, -1.0}, {7, -1.0}, {3, -2.0}}},
        {FemModel::ElemBrick8, "SFE,7,6,PRES,,1,1,1,2\n", {{4, -1.0}, {8, -1.0}, {7, -1.0}, {3, -2.0}}},
        {FemModel::ElemBrick20, "SFE,7,1,PRES,,1,2,3,4\n", {{6, -1.0}, {2, -2.0}, {1, -3.0}, {5, -4.0}}},
        {FemModel::ElemBrick8, "SFE,7,3,PRES,,1,2,3,4\n", {{6, -1.0}, {5, -2.0}, {7, -3.0}, {8, -4.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.type == FemModel::ElemBrick8 ? " on 8 nodes" : " on 20 nodes"));
        Pressures read(c.line, AnsysDeckTranslator::Import, c.type);
        const FemModel::BoundCond& nodal = read.Only();
        ASSERT_EQ(nodal.type, 10);
        const Dict<int, double>& values = read.read.model.nodeSets.Get(nodal.targetId).distributions[nodal.setValueList];
        for (const auto& [node, value] : c.nodeValues) {
            SCOPED_TRACE(node);
            ASSERT_TRUE(values.Contains(node));
            EXPECT_EQ(values.Get(node), value);
        }
    }
    // The mid-side node between O and P (nodes 7 and 3) takes their mean.
    Pressures quadratic("SFE,7,6,PRES,,1,1,1,2\n");
    const FemModel::BoundCond& nodal = quadratic.Only();
    EXPECT_EQ(quadratic.read.model.nodeSets.Get(nodal.targetId).distributions[nodal.setValueList].Get(19), -1.5);
}

// Read and written again, an SFE line of unequal values stays on its face
// with its values in their places, on every face of the brick.
TEST(AnsysSfeReading, UnequalValuesReadAndWrittenStayInPlace)
{
    for (int face = 1; face <= 6; ++face) {
        SCOPED_TRACE(face);
        Pressures read(String::Format("SFE,7,%d,PRES,,1,2,3,4\n", face).CStr());
        EXPECT_EQ(read.Written(read.Only()),
                  String::Format("SFE, 7, %d, PRES,1,R5.0\n"
                                 "   1.0000000e+00   2.0000000e+00   3.0000000e+00   4.0000000e+00\n",
                                 face)
                      .CStr());
    }
}

TEST(AnsysSfeReading, AnalysisModeKeepsThePressures)
{
    DeckDirectory directory;
    DeckRead read;
    read.Open(directory, "SFE,3,5,PRES,1,R5.0\n 1.0 1.0 1.0 1.0\nSFE,3,2,PRES,,%P%\n");
    for (int id = 1; id <= 10; ++id)
        read.model.AddNode(id, Trivex(id, 0, 0), 0);
    read.model.AddElem(3, 0, FemModel::ElemTet10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    read.model.nativeElemTypes.Set(3, 186);
    read.translator->stage = 2;
    read.translator->MainPass(AnsysDeckTranslator::Analysis);
    const List<FemModel::NativePress>& kept = read.model.nativePressures.Get(1);
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_EQ(kept[0].face, 4);   // a collapsed 186 brick's face 5 is the tetrahedron's fourth
    EXPECT_EQ(kept[0].values.Count(), 4);
    EXPECT_EQ(kept[0].values[0], -1.0);
    EXPECT_TRUE(kept[0].uniform);
    EXPECT_TRUE(kept[1].isTable);
    EXPECT_EQ(kept[1].tableName, "%P%");
    EXPECT_EQ(read.model.loadSteps[1].bcIds.Count(), 0);
}

TEST(AnsysSfeReading, GlobalModelTablesAtTheCurrentTime)
{
    FemModel model;
    AnsysFileStack input;
    AnsysDeckTranslator translator(model, input, 0, false);
    translator.currentTime = 1.5;
    translator.tableKinds.Set("%TE%", 2);
    translator.tableData.Set("%TE%", List<List<double>>{{0.0, 1.0, 2.0}, {7.0, 10.0, 20.0}});
    translator.tableKinds.Set("%T%", 0);
    translator.tableData.Set("%T%", List<List<double>>{{0.0, 1.0, 2.0}, {0.0, 4.0, 6.0}});
    auto entry = [](int elem, const char* table) {
        FemModel::NativePress pressure;
        pressure.elemId = elem;
        pressure.face = 1;
        pressure.isTable = table[0] != '\0';
        pressure.tableName = table;
        pressure.values = {-1.0, -1.0, -1.0, -1.0};
        return pressure;
    };
    List<FemModel::NativePress> byElement{entry(7, "%TE%"), entry(8, "%TE%")};
    translator.ResolveTablePressures(byElement, {"%TE%"});
    EXPECT_FALSE(byElement[0].isTable);
    EXPECT_EQ(byElement[0].values[3], -15.0);
    EXPECT_TRUE(byElement[0].tableName.IsEmpty());
    EXPECT_TRUE(byElement[1].isTable);   // element 8 has no row

    List<FemModel::NativePress> byTime{entry(7, "%T%"), entry(9, "")};
    translator.ResolveTablePressures(byTime, {"%T%"});
    EXPECT_EQ(byTime[0].values[0], -5.0);
    EXPECT_EQ(byTime[1].values[0], -1.0);   // its own value stays
}
