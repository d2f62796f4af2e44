/*
 * Checks how loads and materials next to a crack front are gathered from a model. One test reads
 * the material on each side of the crack plane, one turns boundary conditions on a crack face into
 * nodal load vectors, and one does the same for contact pressures held in the results. The crack
 * face test works on a single-brick model that it fills with conditions step by step, so its later
 * checks build on the loads added earlier.
 */
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "fracture/integrals/FractureParams.h"
#include "fracture/integrals/FrontLoads.h"
#include "fracture/iterators/TemplateIterators.h"
#include "fracture/tests/BrickNodes.h"
#include "fracture/tests/TemplateFixture.h"
#include "mesher/frontend/TemplateParams.h"

#include <gtest/gtest.h>

using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

namespace {

TEST(FrontMaterialPair, HomogeneousAndInterface)
{
    TemplateTest::SyntheticTemplate t(4, 2, 2, false, false);
    ZTools::TemplateParams params;
    const ZTools::FemResults results;
    const ZTools::Dict<int, ZTools::ColTensor> noTensors;
    // The results and load steps are empty, so the pair has to come from the mesh and its sections
    // alone.
    auto layers = ZTools::MakeTemplateIterator(false, params, t.front, t.model, results,
                                               List<ZTools::FractureParams::LoadStepData>(), noTensors, 0, true);
    ASSERT_NE(layers, nullptr);
    ZTools::MaterialPair pair = ZTools::FrontMaterialPair(*layers, t.model, t.nc);
    EXPECT_EQ(pair.first, 1);
    EXPECT_EQ(pair.second, 1);

    // Section 2 below the crack plane: the arcs start on the lower face.
    t.model.AddSection(2).matId = t.model.AddMatProps("aluminium").id;
    // Moves each element whose centre lies below the crack plane to section 2. The centre is the
    // mean of the node positions, and its offset from the template origin along the second local
    // axis gives the side.
    for (auto entry : t.model.elems) {
        Trivex centre;
        for (int id : entry.value.nodes)
            centre += t.model.nodes.Get(id).position;
        centre /= entry.value.nodes.Count();
        if (t.axes[1].Dot(centre - t.shift) < 0.0)
            entry.value.propId = 2;
    }
    pair = ZTools::FrontMaterialPair(*layers, t.model, t.nc);
    EXPECT_EQ(pair.first, 2);
    EXPECT_EQ(pair.second, 1);
    // Finding the pair must leave the iterator on the first layer, ready for a caller to loop
    // over.
    EXPECT_TRUE(layers->More());
    EXPECT_EQ(layers->LayerIndex(), 0);
}

/// One 20-node brick whose face 0 is a crack face, with its nodes at the
/// natural positions stretched by 2 in x.
struct CrackFaceModel {
    FemModel model;
    // Global node ids of the crack face, in the element's local face order.
    List<int> face;
    // The key that ties the crack face, the per-node lookup and the condition values together; all
    // three must use the same one.
    int faceCode = 0;

    CrackFaceModel()
    {
        const ZTools::ElemClass* brick = nullptr;
        const ZTools::SurfElemClass* surface = nullptr;
        FemModel::ElemClassOf(FemModel::ElemBrick20, brick, surface);
        Trivex natural[20];
        TemplateTest::BrickNaturalNodes(natural);
        List<int> nodes;
        for (int k = 0; k < 20; ++k) {
            model.AddNode(k + 1, Trivex(2 * natural[k].x, natural[k].y, natural[k].z), 0);
            nodes.Append(k + 1);
        }
        model.AddElem(5, 1, FemModel::ElemBrick20, nodes);
        // Local indices into the element's node list, which the loop below turns into global ids.
        const int* local = brick->FaceNodes(0);
        ZTools::Fem::CrackFace crackFace;
        crackFace.elemId = 5;
        crackFace.localFace = 0;
        for (int k = 0; k < brick->FaceNodeCount(0); ++k) {
            crackFace.nodes.Append(nodes[local[k]]);
            face.Append(nodes[local[k]]);
        }
        faceCode = 50;
        model.crackFaces.Set(faceCode, crackFace);
        for (int id : face)
            model.crackFacesOfNode.Set(id, std::make_unique<List<int>>(List<int>{faceCode}));
        model.AddLoadStep();
        model.AddLoadStep();
    }
    // Adds a condition on the crack face to a load step. Type 28 stores a single value for the
    // whole face, other types one vector per face node. The vectors differ from node to node, so a
    // mix-up in node order would show. A negative cftTimestep leaves the attribute out, and the
    // condition then applies whatever sub-step is asked for.
    void AddCondition(int step, int type, int cftTimestep)
    {
        FemModel::BoundCond& condition = model.MakeBcName(type, ZTools::Fem::BoundCond::FaceTarget, faceCode);
        if (type == 28)
            condition.memberValues.Set(faceCode, List<double>{2.0});
        else {
            List<Trivex> tractions;
            for (int k = 0; k < 8; ++k)
                tractions.Append(Trivex(k, 0, 1));
            condition.memberVectors.Set(faceCode, tractions);
        }
        if (cftTimestep >= 0) {
            condition.attrs = std::make_unique<ZTools::Fem::AttrTable>();
            condition.attrs->SetInt("cft_timestep", cftTimestep);
        }
        // Condition ids and factors are parallel lists, so each id needs its factor at the same
        // position.
        model.loadSteps[step].bcIds.Append(condition.id);
        model.loadSteps[step].factors.Append(1.0);
    }
};

TEST(CrackFaceLoads, PressureAndTractions)
{
    CrackFaceModel f;
    f.AddCondition(1, 28, -1);
    // The pressure acts against this normal: a value of 2 gives -2n at each node, and a scale of
    // 0.5 gives -n.
    const Trivex n = ZTools::TriangleNormal(f.model, f.face);
    EXPECT_NEAR(n.Length(), 1.0, 1e-15);
    Trivex loads[8];
    ASSERT_TRUE(ZTools::CrackFaceLoads(f.face, 1, 0, f.model, 1.0, loads));
    for (const Trivex& v : loads)
        EXPECT_NEAR((v + 2.0 * n).Length(), 0.0, 1e-15);
    Trivex half[8];
    ASSERT_TRUE(ZTools::CrackFaceLoads(f.face, 1, 0, f.model, 0.5, half));
    for (const Trivex& v : half)
        EXPECT_NEAR((v + n).Length(), 0.0, 1e-15);

    // Tractions of sub-step 3 only, together with the pressure, halved once.
    f.AddCondition(1, 29, 3);
    // Tractions enter with a minus sign, and the scale applies to each part. At k = 4 the load is
    // -n - 0.5 · (4, 0, 1) = -n - (2, 0, 0.5).
    Trivex both[8];
    ASSERT_TRUE(ZTools::CrackFaceLoads(f.face, 1, 3, f.model, 0.5, both));
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR((both[k] - (-n - 0.5 * Trivex(k, 0, 1))).Length(), 0.0, 1e-15) << k;
    // For sub-step 2 the tractions tied to sub-step 3 drop out and only the halved pressure is
    // left.
    Trivex other[8];
    ASSERT_TRUE(ZTools::CrackFaceLoads(f.face, 1, 2, f.model, 0.5, other));
    EXPECT_NEAR((other[3] + n).Length(), 0.0, 1e-15);

    // No load in step 2, a step the model lacks, a face that is no crack face.
    Trivex untouched[8];
    EXPECT_FALSE(ZTools::CrackFaceLoads(f.face, 2, 0, f.model, 1.0, untouched));
    EXPECT_FALSE(ZTools::CrackFaceLoads(f.face, 7, 0, f.model, 1.0, untouched));
    // The altered list contains 999, an id that no node of the model has. A call that finds no
    // load returns false and must not write to the output array.
    List<int> reversed = f.face;
    std::swap(reversed[0], reversed[2]);
    std::swap(reversed[1], reversed[3]);
    reversed[1] = 999;
    EXPECT_FALSE(ZTools::CrackFaceLoads(reversed, 1, 0, f.model, 1.0, untouched));
    for (const Trivex& v : untouched)
        EXPECT_EQ(v, Trivex());

    // Three collinear first nodes: the zero normal.
    EXPECT_EQ(ZTools::TriangleNormal(f.model, List<int>{f.face[0], f.face[4], f.face[1]}), Trivex());
}

// Only nodes 1 and 2 have a pressure; corners 3 and 4 have no entry and count as zero. No mesh is
// needed, since the face is just a list of ids.
TEST(ContactPressureLoads, QuarterPointInterpolation)
{
    ZTools::FemResults results;
    const List<int> face = {1, 2, 3, 4, 5, 6, 7, 8};
    results.AddValue(1, 0, ZTools::FemResults::ContactPressure, 1.0, ZTools::ResultsId{1, 0});
    results.AddValue(2, 0, ZTools::FemResults::ContactPressure, 1.0, ZTools::ResultsId{1, 0});
    Trivex loads[8];
    ASSERT_TRUE(ZTools::ContactPressureLoads(face, 1, 0, results, true, loads));
    // Mid-side values are interpolated from the corners. Node 5 lies between two loaded corners
    // and gets 1. Nodes 6 and 8 sit a quarter of the way from a loaded corner to an unloaded one,
    // which gives 0.75 · 1 + 0.25 · 0 = 0.75, where a plain average would give 0.5. Each pressure
    // becomes a load along +y.
    const double expected[8] = {1, 1, 0, 0, 1, 0.75, 0, 0.75};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(loads[k], Trivex(0, expected[k], 0)) << k;
    Trivex none[8];
    // Step 2 has no contact pressures stored, which is reported as no load.
    EXPECT_FALSE(ZTools::ContactPressureLoads(face, 2, 0, results, true, none));
}

} // namespace
