/*
 * Checks how the translator turns uniform displacements, forces and pressures into boundary
 * conditions of load step 1. The Loads helper owns the model, an input stack with nothing on it
 * and the translator that works on both. The tests call the translator's methods directly, without
 * reading a deck, and then look at the sets, conditions and factors left in the model.
 */
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <string>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A translator over an empty deck, at a load step of a model with a few node sets.
struct Loads {
    explicit Loads(int mode = AnsysDeckTranslator::Import) : translator(model, input, 0, false)
    {
        translator.mode = mode;
        translator.loadStep = 1;
        // Sets made beforehand, so that the numbering under test goes on from sets the model
        // already has.
        for (const char* name : {"a", "b", "c"})
            model.NodeSet(name);
    }
    // Index -1 takes the newest condition of load step 1, so call it right after the load under
    // test is added.
    const FemModel::BoundCond& Last() { return model.boundConds.Get(model.loadSteps[1].bcIds[-1]); }
    // A target id has a meaning only together with its kind, which decides the table it is looked
    // up in.
    std::string TargetName(const FemModel::BoundCond& condition)
    {
        const Dict<int, FemModel::Set>& sets =
            condition.targetKind == FemModel::BoundCond::SurfSetTarget ? model.surfSets : model.nodeSets;
        return sets.Get(condition.targetId).name.CStr();
    }

    // Members are constructed in the order they are declared: model and input must stay above
    // translator, whose constructor is given both.
    FemModel model;
    AnsysFileStack input;
    AnsysDeckTranslator translator;
};

} // namespace

TEST(AnsysUniformLoads, DisplacementsAndForcesOnSetsOfTheirOwn)
{
    struct LoadCase {
        const char* label;
        bool force;
        int mode;
        int type;
        std::uint32_t bits;
        const char* setPrefix;
    };
    // A moment is told from a force by its type, 8 against 5, so MY has the bit of y, 2. A
    // rotation shares type 2 with the translations and needs a bit of its own: rotz has 64.
    // Analysis mode puts "global_" before the set's prefix.
    const LoadCase cases[] = {
        {"UY", false, AnsysDeckTranslator::Import, 2, 2, "disp_"},
        {"rotz", false, AnsysDeckTranslator::Import, 2, 64, "disp_"},
        {"UX", false, AnsysDeckTranslator::Analysis, 2, 1, "global_disp_"},
        {"FY", true, AnsysDeckTranslator::Import, 5, 2, "force_"},
        {"MY", true, AnsysDeckTranslator::Import, 8, 2, "force_"},
        {"mz", true, AnsysDeckTranslator::Analysis, 8, 4, "global_force_"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        Loads loads(c.mode);
        // Taken before the loop, as the calls raise the counter: with the last id at 3, the two
        // rounds expect the suffixes 4 and 5.
        const int nextSet = loads.model.lastNodeSetId + 1;
        for (int repeat = 0; repeat < 2; ++repeat) {
            if (c.force)
                loads.translator.AddUniformForce(c.label, {4, 5}, -2.5);
            else
                loads.translator.AddUniformDisplacement(c.label, {4, 5}, -2.5);
            // The same nodes twice make two sets with consecutive numbers.
            const FemModel::BoundCond& condition = loads.Last();
            EXPECT_EQ(condition.type, c.type);
            EXPECT_EQ(condition.components, c.bits);
            EXPECT_EQ(condition.value, -2.5);
            EXPECT_TRUE(condition.attrs);
            EXPECT_EQ(loads.TargetName(condition), c.setPrefix + std::to_string(nextSet + repeat));
            const FemModel::Set& set = loads.model.nodeSets.Get(condition.targetId);
            EXPECT_TRUE(set.members.Contains(4));
            EXPECT_TRUE(set.members.Contains(5));
        }
        // One factor for each of the two conditions: the load's size is in the condition's value,
        // and the factor stays 1.
        EXPECT_EQ(loads.model.loadSteps[1].factors.Count(), 2);
        EXPECT_EQ(loads.model.loadSteps[1].factors[0], 1.0);
    }

    // An unknown label leaves the bits as the caller had them.
    Loads loads;
    String name;
    // Any starting value that no single component has will do: a bit written by mistake then shows
    // as a change from 7.
    std::uint32_t bits = 7;
    loads.translator.DispName(name, "TEMP", bits);
    EXPECT_EQ(bits, 7u);
    loads.translator.ForceName(name, "HEAT", bits);
    EXPECT_EQ(bits, 7u);
}

TEST(AnsysUniformLoads, PressureOnSolidAndTransferredFaces)
{
    Loads loads;
    FemModel& model = loads.model;
    for (int id = 1; id <= 9; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(10, 0, FemModel::ElemBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
    // Node 7 comes twice, yet the element has to match the key made from 7, 6, 5 below: neither
    // the repeated node nor the order may count.
    model.AddNativeElem(20, 0, {5, 6, 7, 7});   // a collapsed surface-load quadrilateral
    model.AddNativeElem(21, 0, {1, 2, 9, 9});   // on no solid face
    Dict<String, int> faceMap;
    // A face is coded as ten times the element plus the local face, so this is face 4 of element
    // 10, or 104.
    faceMap.Set(AnsysFaceMapKey({7, 6, 5}), 10 * 10 + 4);

    List<FemModel::NativePress> entries;
    auto entry = [&entries](int element, double value) {
        FemModel::NativePress pressure;
        pressure.elemId = element;
        pressure.face = 1;
        pressure.values = {value, value, value, value};
        entries.Append(pressure);
    };
    // A solid's own face goes through the local face numbering; the entry on element 20 has to be
    // moved to the solid face beneath it. The two entries after that lead to no face and must add
    // none, which leaves two faces.
    entry(10, -3.0);
    entry(20, -4.0);
    entry(21, -4.0);
    entry(99, -4.0);   // no such element

    String name;
    Dict<int, int> faces;
    bool transferred = false;
    loads.translator.PressFaces(name, entries, faceMap, faces, transferred);
    // PressFaces only foretells the name: the counter has not moved yet, and the set itself comes
    // with AddPressure below.
    EXPECT_EQ(name, String::Format("press_%d", model.lastSurfSetId + 1));
    EXPECT_TRUE(transferred);
    EXPECT_EQ(faces.Count(), 2);
    EXPECT_TRUE(faces.Contains(104));
    EXPECT_TRUE(faces.Contains(10 * 10 + AnsysFaceToLocalFace(FemModel::ElemBrick8, 1)));

    loads.translator.AddPressure(entries, faceMap);
    const FemModel::BoundCond& condition = loads.Last();
    EXPECT_EQ(condition.type, 11);
    EXPECT_EQ(condition.targetKind, FemModel::BoundCond::SurfSetTarget);
    EXPECT_EQ(condition.value, -3.0);   // the first face's value, whatever the others hold
    EXPECT_EQ(loads.TargetName(condition), name.CStr());
    EXPECT_EQ(model.surfSets.Get(condition.targetId).members.Count(), 2);
}
