/*
 * Exercises the tables a SolidModel keeps beside its faces and edges: vertex tags, the regions and
 * surface repeated in the face geometry, and the retained groups with their face-to-group map.
 * Each test builds small models from nothing, edits or merges them, and compares the raw tables
 * afterwards. Group ids come from a counter starting at 0, so the expected ids follow from the
 * order of the calls. The last test checks that an empty model made from another shares no state
 * with it.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::AddTetraFacet;
using Msh3D::Testing::Vec;
using ZTools::Dict;
using ZTools::List;

// Returns -1 for a vertex without an entry; the tags tested here combine 1, 2 and 4, so a missing
// entry can't pass for a tag.
int CopyTagOf(const SolidModel& model, int vertex)
{
    const int* bits = model.vertexTags.Find(vertex);
    return bits ? *bits : -1;
}

TEST(SolidModelCopy, VertexTagsAreOredIn)
{
    SolidModel model(0);
    // False sets bit 1, true sets bit 2 and SetVertexTag4 sets bit 4, each leaving the others
    // alone: 1, then 1|2 = 3, then 3|4 = 7. Vertex 6 has no earlier entry, so it starts with just
    // 4.
    model.SetVertexTag(5, false);
    EXPECT_EQ(CopyTagOf(model, 5), 1);
    model.SetVertexTag(5, true);
    EXPECT_EQ(CopyTagOf(model, 5), 3);
    model.SetVertexTag4(5);
    EXPECT_EQ(CopyTagOf(model, 5), 7);
    model.SetVertexTag4(6);
    EXPECT_EQ(CopyTagOf(model, 6), 4);

    SolidModel other(0);
    other.SetVertexTag4(5);
    other.SetVertexTag(8, true);
    SolidModel target(0);
    target.SetVertexTag(5, false);
    // Vertex 5 is tagged on both sides and keeps both bits, 1|4 = 5; vertex 8 is known to the
    // other model alone and arrives with its 2.
    target.MergeVertexTags(other.vertexTags);
    EXPECT_EQ(CopyTagOf(target, 5), 5);
    EXPECT_EQ(CopyTagOf(target, 8), 2);
    EXPECT_EQ(target.vertexTags.Count(), 2);
}

struct RegionCase {
    const char* name;
    int old0, old1;      // the face's regions (and its geometry's copy)
    int new0, new1;
    int cached0, cached1;  // the copy afterwards
};

TEST(SolidModelCopy, FaceRegionsReachTheGeometry)
{
    // The geometry's copy is matched by old value. "exchanged" catches replacing in two passes,
    // where 0 becomes 1 and then 0 again, giving 0, 0. With equal old regions the value can't tell
    // the sides apart, so each side takes the new region of its own position.
    const RegionCase cases[] = {
        {"plain", 0, -1, 2, 3, 2, 3},
        {"exchanged", 0, 1, 1, 0, 1, 0},
        {"equal old regions", 4, 4, -1, 4, -1, 4},
        {"equal, first kept", 4, 4, 4, 7, 4, 7},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        AddTetraFacet(model, 1, 1, 3, 2, c.old0, c.old1);
        // The negative face id addresses face 1 all the same, and its sign doesn't swap the two
        // regions.
        model.SetFaceRegions(-1, c.new0, c.new1);
        EXPECT_EQ(model.faces.Get(1).region0, c.new0);
        EXPECT_EQ(model.faces.Get(1).region1, c.new1);
        EXPECT_EQ(model.faceGeometry.Get(1).region0, c.cached0);
        EXPECT_EQ(model.faceGeometry.Get(1).region1, c.cached1);
    }

    // A reversed copy follows the values, not the positions.
    SolidModel model(0);
    AddTetraFacet(model, 1, 1, 3, 2, 0, 1);
    model.faceGeometry.Get(1).region0 = 1;
    model.faceGeometry.Get(1).region1 = 0;
    // The face holds 0, 1 and its geometry 1, 0. Old 0 maps to 5 and old 1 to 6, so the geometry
    // must end as 6, 5.
    model.SetFaceRegions(1, 5, 6);
    EXPECT_EQ(model.faceGeometry.Get(1).region0, 6);
    EXPECT_EQ(model.faceGeometry.Get(1).region1, 5);
    EXPECT_THROW(model.SetFaceRegions(2, 0, 0), SolidModel::TopoFaceError);
}

TEST(SolidModelCopy, FaceSurfaceIsReplacedOnlyWhereThereIsGeometry)
{
    SolidModel model(0);
    AddTetraFacet(model, 1, 1, 3, 2);
    ZTools::CubicBezSurf patch;
    patch.controlPoints[4] = ZTools::Trivex(1, 2, 3);
    model.SetFaceSurface(-1, patch);
    EXPECT_EQ(model.faceGeometry.Get(1).surface.controlPoints[4], ZTools::Trivex(1, 2, 3));
    // Face 2 doesn't exist: the call neither throws, as SetFaceRegions does, nor creates a
    // geometry entry.
    model.SetFaceSurface(2, patch);
    EXPECT_FALSE(model.faceGeometry.Contains(2));
}

// Groups 0 .. count-1, group g of the faces 10 g and 10 g + 1.
void MakeCopyGroups(SolidModel& model, int count)
{
    // On a model whose group counter is 0, group g also gets id g, which the tests below rely on.
    for (int g = 0; g < count; ++g)
        model.NewRetainedGroup({10 * g, 10 * g + 1}, {1, 2, 3, 4});
}

TEST(SolidModelCopy, AddRetainedGroupReplacesTheGroupsOfItsFaces)
{
    SolidModel model(0);
    MakeCopyGroups(model, 4);
    // Face 31 belongs to group 3 and face 50 to none. Group 3 goes as a whole, and the new group
    // takes id 4 instead of reusing 3, which moves the counter to 5.
    model.AddRetainedGroup({31, 50}, {7, 8, 9});
    EXPECT_FALSE(model.retainedGroups.Contains(3));
    EXPECT_EQ(model.nextRetainedGroupId, 5);
    EXPECT_EQ(Vec(model.retainedGroups.Get(4).faces), (std::vector<int>{31, 50}));
    EXPECT_EQ(Vec(model.retainedGroups.Get(4).nodes), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(model.retainedGroupOfFace.Get(31), 4);
    EXPECT_EQ(model.retainedGroupOfFace.Get(50), 4);
    // The deleted group's other face no longer names it.
    EXPECT_FALSE(model.retainedGroupOfFace.Contains(30));
    EXPECT_EQ(model.retainedGroupOfFace.Get(20), 2);

    // A later group never takes over a stale entry.
    model.AddRetainedGroup({60}, {1, 2, 3});
    // Each map entry must name an existing group that lists the face in turn.
    for (const auto entry : model.retainedGroupOfFace) {
        SCOPED_TRACE(entry.key);
        ASSERT_TRUE(model.retainedGroups.Contains(entry.value));
        bool listed = false;
        for (int f : model.retainedGroups.Get(entry.value).faces)
            listed = listed || f == entry.key;
        EXPECT_TRUE(listed);
    }
}

TEST(SolidModelCopy, RetainedFaceMapAndReplacement)
{
    SolidModel model(0);
    Dict<int, int> map;
    map.Set(3, 4);
    map.Set(7, 1);
    // The counter moves past the largest group id in the map, 4 + 1 = 5, so a new group can't
    // collide with one already named. An empty map puts it back to 0, which gives the groups made
    // next the ids 0 and 1.
    model.SetRetainedGroupOfFace(map);
    EXPECT_EQ(model.nextRetainedGroupId, 5);
    model.SetRetainedGroupOfFace(Dict<int, int>());
    EXPECT_EQ(model.nextRetainedGroupId, 0);
    EXPECT_EQ(model.retainedGroupOfFace.Count(), 0);

    MakeCopyGroups(model, 2);
    // The replaced face leaves its place and the replacements go to the end, so {10, 11} becomes
    // {11, 10, 12, 13}. Face 10 is among its own replacements and must still be mapped afterwards.
    model.ReplaceFaceInRetainedGroup(10, {10, 12, 13});
    EXPECT_EQ(Vec(model.retainedGroups.Get(1).faces), (std::vector<int>{11, 10, 12, 13}));
    for (int f : {10, 11, 12, 13})
        EXPECT_EQ(model.retainedGroupOfFace.Get(f), 1);
    // Face 99 is in no group, so its replacement doesn't join one either.
    model.ReplaceFaceInRetainedGroup(99, {100});
    EXPECT_FALSE(model.retainedGroupOfFace.Contains(100));
}

TEST(SolidModelCopy, EmptyReplacementRemovesAnEmptiedGroup)
{
    SolidModel model(0);
    MakeCopyGroups(model, 2);  // group 0 of faces 0, 1; group 1 of faces 10, 11
    model.ReplaceFaceInRetainedGroup(10, List<int>());
    EXPECT_EQ(Vec(model.retainedGroups.Get(1).faces), (std::vector<int>{11}));
    EXPECT_FALSE(model.retainedGroupOfFace.Contains(10));

    model.retainedGroupOfFace.Set(50, 1);  // a map entry the group's face list lacks
    // Face 11 is the last one listed, so group 1 is deleted. Clearing the map by the group's list
    // alone would leave face 50 naming a deleted group; entries have to be found by their value.
    model.ReplaceFaceInRetainedGroup(11, List<int>());
    EXPECT_FALSE(model.retainedGroups.Contains(1));
    for (const auto entry : model.retainedGroupOfFace)
        EXPECT_NE(entry.value, 1) << entry.key;
    EXPECT_EQ(Vec(model.retainedGroups.Get(0).faces), (std::vector<int>{0, 1}));
    EXPECT_EQ(model.retainedGroupOfFace.Get(0), 0);
    // Deleting group 1 doesn't lower the counter, so its id isn't handed out again.
    EXPECT_EQ(model.nextRetainedGroupId, 2);
}

TEST(SolidModelCopy, MergedGroupsGetFreshIds)
{
    SolidModel model(0);
    MakeCopyGroups(model, 7);  // groups 0 .. 6
    SolidModel other(0);
    other.NewRetainedGroup({100}, {1, 2, 3});       // 0
    other.NewRetainedGroup({200, 201}, {4, 5, 6});  // 1
    other.NewRetainedGroup({300}, {7, 8, 9});       // 2

    // The order in which the face map names the groups, in table order.
    List<int> firstNamed;
    // New ids follow the map's own iteration order, so it is read here instead of assumed. Group 1
    // is named by two faces but counts once, at its first mention.
    for (const auto entry : other.retainedGroupOfFace)
        firstNamed.AppendUnique(entry.value);
    // Ids 0 to 2 exist in both models. The merged groups must become 7 to 9, with their map
    // entries renumbered to match, or they would overwrite the model's own.
    model.MergeRetainedGroups(other.retainedGroupOfFace, other.retainedGroups);
    for (int i = 0; i < firstNamed.Count(); ++i) {
        SCOPED_TRACE(i);
        const SolidModel::RetainedGroup& merged = model.retainedGroups.Get(7 + i);
        const SolidModel::RetainedGroup& source = other.retainedGroups.Get(firstNamed[i]);
        EXPECT_EQ(Vec(merged.faces), Vec(source.faces));
        EXPECT_EQ(Vec(merged.nodes), Vec(source.nodes));
        for (int f : source.faces)
            EXPECT_EQ(model.retainedGroupOfFace.Get(f), 7 + i);
    }
    EXPECT_EQ(model.retainedGroups.Count(), 10);
    // A group made afterwards does not overwrite a merged one.
    EXPECT_EQ(model.nextRetainedGroupId, 10);
}

TEST(SolidModelCopy, NewEmptyLikeCarriesParametersAndOnRequestTheBookkeeping)
{
    SolidModel model(0);
    AddTetraFacet(model, 1, 1, 3, 2);
    // This facet, added with true as its last argument, fills the retained tables: group 0 with
    // face 2 and nodes 1, 2, 4.
    model.AddFacet(2, 1, 0, -1, 1, 2, 4, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, true);
    model.reconParams.SetFeatureAngle(135.0);
    model.SetVertexTag(3, true);

    const std::unique_ptr<SolidModel> bare = model.NewEmptyLike(false);
    EXPECT_EQ(bare->reconParams.featureAngle, 135.0);
    EXPECT_EQ(bare->reconParams.featureCos, model.reconParams.featureCos);
    EXPECT_EQ(bare->faces.Count(), 0);
    EXPECT_EQ(bare->vertices.Count(), 0);
    EXPECT_EQ(bare->vertexTags.Count(), 0);
    EXPECT_EQ(bare->retainedGroups.Count(), 0);
    EXPECT_EQ(bare->retainedGroupOfFace.Count(), 0);
    EXPECT_EQ(bare->retainedFaces.Count(), 0);
    EXPECT_EQ(bare->maxVertexId, 0);
    EXPECT_EQ(bare->nextRetainedGroupId, 0);

    // The bookkeeping still names face 2 although the new model has no faces. The counter comes
    // along too, so the next group can't take id 0 from the copied one.
    const std::unique_ptr<SolidModel> kept = model.NewEmptyLike(true);
    EXPECT_EQ(kept->faces.Count(), 0);
    EXPECT_EQ(kept->vertexTags.Get(3), 2);
    EXPECT_EQ(kept->retainedFaces.Get(2), 1);
    EXPECT_EQ(kept->retainedGroupOfFace.Get(2), 0);
    EXPECT_EQ(Vec(kept->retainedGroups.Get(0).nodes), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(kept->nextRetainedGroupId, 1);

    // The copy is independent of its source.
    kept->SetVertexTag4(3);
    // Appending to a list inside a group shows that the groups' contents are copied as well as the
    // table. The next call then replaces group 0 in the copy, while the source must still map face
    // 2 to it.
    kept->retainedGroups.Get(0).faces.Append(9);
    kept->AddRetainedGroup({2}, {5, 6, 7});
    kept->reconParams.SetFeatureAngle(100.0);
    EXPECT_EQ(model.vertexTags.Get(3), 2);
    EXPECT_EQ(Vec(model.retainedGroups.Get(0).faces), (std::vector<int>{2}));
    EXPECT_EQ(model.retainedGroupOfFace.Get(2), 0);
    EXPECT_EQ(model.nextRetainedGroupId, 1);
    EXPECT_EQ(model.reconParams.featureAngle, 135.0);
}

} // namespace
