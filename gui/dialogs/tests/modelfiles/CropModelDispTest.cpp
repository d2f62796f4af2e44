#include "gui/dialogs/modelfiles/CropModelDisp.h"

#include "gui/dialogs/tests/modelfiles/BrickBlock.h"

#include "core/crop/ElementSetCroppers.h"
#include "core/crop/PlaneCroppers.h"
#include "gui/view/DisplayObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ZTools;

namespace {

const DisplayObject::Group& Boundary(CropModelDisp& crop)
{
    const DisplayObject::Group* group = crop.Display().FindGroup("bdry");
    EXPECT_NE(group, nullptr);
    static const DisplayObject::Group empty;
    return group ? *group : empty;
}

int Count(const auto& list)
{
    return list ? list->Count() : 0;
}

bool SameColor(const Z3DView::Color& a, const Z3DView::Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

/// Triangles of "bdry" in the colour.
int TrianglesIn(CropModelDisp& crop, const Z3DView::Color& color)
{
    const DisplayObject::Group& group = Boundary(crop);
    int count = 0;
    if (group.triangles)
        for (const DisplayObject::Triangle& triangle : *group.triangles)
            count += SameColor(triangle.color, color);
    return count;
}

/// The corners of "bdry"'s triangles, sorted, to compare two states.
std::vector<double> TriangleCorners(CropModelDisp& crop)
{
    std::vector<double> out;
    const DisplayObject::Group& group = Boundary(crop);
    if (group.triangles)
        for (const DisplayObject::Triangle& triangle : *group.triangles)
            for (const Trivex& corner : triangle.corners)
                out.push_back(corner.x * 1e6 + corner.y * 1e3 + corner.z);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CropModelDisp, TheBoundaryHoldsEveryExteriorFaceWithItsEdges)
{
    FemModel model;
    BrickBlock::Make(model, 3, 3, 1);
    CropModelDisp crop(&model);
    // 9 top, 9 bottom and 12 side faces, each two triangles and four edges.
    EXPECT_EQ(Count(Boundary(crop).triangles), 60);
    EXPECT_EQ(Count(Boundary(crop).vectors), 120);
    EXPECT_EQ(crop.BoundaryElements().Count(), 9);

    FemModel cube;
    const BrickBlock::Size size = BrickBlock::Make(cube, 3, 3, 3);
    CropModelDisp inner(&cube);
    EXPECT_EQ(inner.BoundaryElements().Count(), 26);
    EXPECT_FALSE(inner.BoundaryElements().Contains(size.Elem(1, 1, 1)));
}

TEST(CropModelDisp, APlanePreviewColoursTheFacesOfKeptElements)
{
    FemModel model;
    BrickBlock::Make(model, 3, 1, 1);
    CropModelDisp crop(&model);
    // Keep x below 1.5 with all nodes in: only the first brick, whose five
    // exterior faces turn the kept colour; the other nine faces stay grey.
    crop.Preview(ZCore::CartPlaneCropper(true, true, 0, 1.5));
    EXPECT_EQ(crop.PreviewCount(), 1);
    EXPECT_EQ(TrianglesIn(crop, CropModelDisp::kKeptColor), 10);
    EXPECT_EQ(TrianglesIn(crop, CropModelDisp::kDroppedColor), 18);
    // One node in is enough for the second brick.
    crop.Preview(ZCore::CartPlaneCropper(true, false, 0, 1.5));
    EXPECT_EQ(crop.PreviewCount(), 2);
    // Without element edges the faces come alone.
    crop.showElementEdges = false;
    crop.Preview(ZCore::CartPlaneCropper(true, false, 0, 1.5));
    EXPECT_EQ(Count(Boundary(crop).vectors), 0);
}

TEST(CropModelDisp, AFileNamingOnlyInteriorElementsShowsTheirOwnFaces)
{
    FemModel model;
    const BrickBlock::Size size = BrickBlock::Make(model, 3, 3, 3);
    CropModelDisp crop(&model);
    Dict<int, int> ids;
    ids.Set(size.Elem(1, 1, 1), 0);
    crop.Preview(ZCore::FromFileCropper(ids));
    EXPECT_EQ(crop.PreviewCount(), 1);
    EXPECT_EQ(TrianglesIn(crop, CropModelDisp::kKeptColor), 12);
    EXPECT_EQ(Count(Boundary(crop).triangles), 12);
    // Its twelve edges, and the outline of the whole cube: twelve edges of
    // three segments.
    EXPECT_EQ(Count(Boundary(crop).vectors), 24 + 36);

    // Ids the model does not have keep nothing, so "Crop" would not be offered.
    Dict<int, int> foreign;
    foreign.Set(999, 0);
    foreign.Set(1000, 0);
    crop.Preview(ZCore::FromFileCropper(foreign));
    EXPECT_EQ(crop.PreviewCount(), 0);
}

TEST(CropModelDisp, CropUndoAndRedoGiveBackTheSameFaces)
{
    FemModel model;
    BrickBlock::Make(model, 3, 1, 1);
    CropModelDisp crop(&model);
    const std::vector<double> whole = TriangleCorners(crop);
    crop.Crop(ZCore::CartPlaneCropper(true, true, 0, 2.5));
    const std::vector<double> cropped = TriangleCorners(crop);
    EXPECT_EQ(crop.BoundaryElements().Count(), 2);
    EXPECT_NE(cropped, whole);
    EXPECT_TRUE(crop.Undo());
    EXPECT_EQ(TriangleCorners(crop), whole);
    EXPECT_TRUE(crop.Redo());
    EXPECT_EQ(TriangleCorners(crop), cropped);
}

TEST(CropModelDisp, APickReturnsTheNearerElementOrNone)
{
    FemModel model;
    const BrickBlock::Size size = BrickBlock::Make(model, 1, 1, 2);
    CropModelDisp crop(&model);
    struct Row {
        Trivex start, end;
        int expected;
    };
    const Row rows[] = {
        {{0.5, 0.5, 5.0}, {0.5, 0.5, -5.0}, size.Elem(0, 0, 1)},
        {{0.5, 0.5, -5.0}, {0.5, 0.5, 5.0}, size.Elem(0, 0, 0)},
        // Stops above the top face.
        {{0.5, 0.5, 5.0}, {0.5, 0.5, 3.0}, -1},
        // Passes beside the block.
        {{3.0, 0.5, 5.0}, {3.0, 0.5, -5.0}, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(crop.PickElement(row.start, row.end, 0.01, 0.01), row.expected);

    // An element whose id is too large for a face code is picked as itself.
    FemModel large;
    for (const auto entry : model.nodes)
        large.AddNode(entry.key, entry.value.position, 0);
    large.AddElem(5, model.elems.Get(size.Elem(0, 0, 0)));
    large.AddElem(300000000, model.elems.Get(size.Elem(0, 0, 1)));
    CropModelDisp largeCrop(&large);
    EXPECT_EQ(largeCrop.PickElement(rows[0].start, rows[0].end, 0.01, 0.01), 300000000);
    EXPECT_EQ(largeCrop.PickElement(rows[1].start, rows[1].end, 0.01, 0.01), 5);
}

TEST(CropModelDisp, ReferenceElementsAndPointAreDrawnInTheirGroups)
{
    FemModel model;
    BrickBlock::Make(model, 1, 1, 1);
    auto native = [&model](int id, const char* type, const List<int>& nodes) {
        FemModel::Elem elem;
        elem.id = id;
        elem.type = FemModel::ElemNative;
        elem.nodes = nodes;
        elem.attrs.Ensure().SetString("native_element_etype", type);
        model.nativeElems.Set(id, elem);
    };
    native(10, "B21", List<int>{1, 2});
    native(11, "S8R", List<int>{1, 2, 4, 3, 5, 6, 7, 8});
    native(12, "MASS", List<int>{1});
    CropModelDisp crop;
    EXPECT_FALSE(crop.HasReferenceElements());
    crop.SetModel(&model);
    EXPECT_TRUE(crop.HasReferenceElements());
    const DisplayObject::Group* shell = crop.Display().FindGroup("shell");
    ASSERT_NE(shell, nullptr);
    // The beam's one segment and the shell's four edges; the shell's quadrilateral.
    EXPECT_EQ(Count(shell->vectors), 5);
    EXPECT_EQ(Count(shell->triangles), 2);

    crop.SetReferencePoint(Trivex(1, 2, 3));
    const DisplayObject::Group* ref = crop.Display().FindGroup("ref");
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(Count(ref->fixed), 1);
    EXPECT_EQ((*ref->fixed)[0].position.y, 2.0);
    Trivex position;
    EXPECT_TRUE(crop.GetNodeCoord(2, position));
    EXPECT_EQ(position.x, 1.0);
    EXPECT_FALSE(crop.GetNodeCoord(99, position));
}

} // namespace
