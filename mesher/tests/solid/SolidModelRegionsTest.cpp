#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::CheckSolidModel;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

// Vertices live on an integer grid: id 1000 + 100 x + 10 y + z sits at (x, y, z).
int GridVertex(int x, int y, int z)
{
    return 1000 + 100 * x + 10 * y + z;
}

Trivex GridPoint(int id)
{
    return Trivex((id / 100) % 10, (id / 10) % 10, id % 10);
}

void AddGridTriangle(SolidModel& model, int faceId, int a, int b, int c, int region0, int region1)
{
    model.AddFacet(faceId, 1, region0, region1, a, b, c, GridPoint(a), GridPoint(b), GridPoint(c), false);
}

// Sides of a box, for the mask of RegionBox.
enum BoxSide { Bottom = 1, Top = 2, Front = 4, Back = 8, Left = 16, Right = 32, AllSides = 63 };

// The sides of the box lo..hi as two triangles each (face ids firstFace,
// firstFace + 1, ... in side order). A face's loop runs counter-clockwise seen
// from its region0 side, so region0 lies inside. Returns the face ids entered.
std::vector<int> RegionBox(SolidModel& model, int firstFace, const int lo[3], const int hi[3], int region0,
                           int region1, int mask = AllSides)
{
    const auto v = [&](int i) {
        return GridVertex((i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
    };
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    std::vector<int> ids;
    int faceId = firstFace;
    for (int s = 0; s < 6; ++s) {
        if (!(mask & (1 << s)))
            continue;
        const int* q = quads[s];
        AddGridTriangle(model, faceId, v(q[0]), v(q[1]), v(q[2]), region0, region1);
        AddGridTriangle(model, faceId + 1, v(q[0]), v(q[2]), v(q[3]), region0, region1);
        ids.push_back(faceId);
        ids.push_back(faceId + 1);
        faceId += 2;
    }
    return ids;
}

std::vector<int> RegionBox(SolidModel& model, int firstFace, int lo, int hi, int region0, int region1,
                           int mask = AllSides)
{
    const int l[3] = {lo, lo, lo};
    const int h[3] = {hi, hi, hi};
    return RegionBox(model, firstFace, l, h, region0, region1, mask);
}

// Two cubes of region 2 side by side and the wall between them (region 2 on
// both sides, region0 towards the first cube): each edge of the wall's rim
// carries three faces.
struct WalledBox {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> wall;
};

WalledBox AddWalledBox(SolidModel& model)
{
    const int lo1[3] = {0, 0, 0}, hi1[3] = {3, 3, 3};
    const int lo2[3] = {3, 0, 0}, hi2[3] = {6, 3, 3};
    WalledBox box;
    box.first = RegionBox(model, 1, lo1, hi1, 2, -1, AllSides & ~Right);
    box.second = RegionBox(model, 101, lo2, hi2, 2, -1, AllSides & ~Left);
    box.wall = RegionBox(model, 201, lo1, hi1, 2, 2, Right);
    return box;
}

std::map<int, int> AsMap(const Dict<int, int>& table)
{
    std::map<int, int> map;
    for (const auto entry : table)
        map[entry.key] = entry.value;
    return map;
}

std::map<int, int> AllWith(const std::vector<int>& faces, int value)
{
    std::map<int, int> map;
    for (int f : faces)
        map[f] = value;
    return map;
}

std::vector<std::pair<int, int>> AsPairs(const List<UPair<int>>& list)
{
    std::vector<std::pair<int, int>> pairs;
    for (const UPair<int>& pair : list)
        pairs.emplace_back(pair.first, pair.second);
    return pairs;
}

// The regions of the faces, for comparisons of before and after.
std::map<int, std::pair<int, int>> RegionsOf(const SolidModel& model)
{
    std::map<int, std::pair<int, int>> map;
    for (const auto entry : model.faces)
        map[entry.key] = {entry.value.region0, entry.value.region1};
    return map;
}

void ExpectRegions(const SolidModel& model, const std::vector<int>& faces, int region0, int region1)
{
    for (int f : faces) {
        SCOPED_TRACE(f);
        EXPECT_EQ(model.faces.Get(f).region0, region0);
        EXPECT_EQ(model.faces.Get(f).region1, region1);
    }
}

// ---- region shells and face-side walks

TEST(SolidModelRegions, ShellOfAClosedBox)
{
    SolidModel model(0);
    const std::vector<int> box = RegionBox(model, 1, 0, 3, 0, -1);
    for (int start : {1, 6, 12}) {
        SCOPED_TRACE(start);
        Dict<int, int> sides;
        Dict<int, int> vertexIds;
        EXPECT_TRUE(model.CollectRegionShell(start, 0, sides, vertexIds, true));
        EXPECT_EQ(AsMap(sides), AllWith(box, 0));
        EXPECT_EQ(vertexIds.Count(), 8);
        EXPECT_TRUE(vertexIds.Contains(GridVertex(3, 3, 3)));
        // Seen from outside every face has the region on its region1 side.
        EXPECT_TRUE(model.CollectRegionShell(start, -1, sides, vertexIds, true));
        EXPECT_EQ(AsMap(sides), AllWith(box, 1));
    }
}

TEST(SolidModelRegions, ShellsMeetAtAWall)
{
    SolidModel model(0);
    const WalledBox box = AddWalledBox(model);
    Dict<int, int> sides;
    Dict<int, int> vertexIds;
    EXPECT_TRUE(model.CollectRegionShell(box.first[3], 2, sides, vertexIds, true));
    std::map<int, int> expected = AllWith(box.first, 0);
    expected[box.wall[0]] = expected[box.wall[1]] = 0;
    EXPECT_EQ(AsMap(sides), expected);
    EXPECT_TRUE(model.CollectRegionShell(box.second[3], 2, sides, vertexIds, true));
    expected = AllWith(box.second, 0);
    expected[box.wall[0]] = expected[box.wall[1]] = 1;
    EXPECT_EQ(AsMap(sides), expected);

    // Across the rim the face-side walk stays in one cube.
    std::map<int, int> inFirst = AllWith(box.first, 1);
    inFirst[box.wall[0]] = inFirst[box.wall[1]] = 1;
    EXPECT_EQ(AsMap(model.CollectFaceSides(box.wall[0], 0)), inFirst);
    std::map<int, int> outside = AllWith(box.first, 2);
    for (int f : box.second)
        outside[f] = 2;
    EXPECT_EQ(AsMap(model.CollectFaceSides(box.first[0], 1)), outside);
}

TEST(SolidModelRegions, ShellOfAnOpenBox)
{
    struct Case {
        const char* name;
        int sideRegion1;  // region1 of the faces beside the hole
        bool closedOnly;
        bool closed;
    };
    const Case cases[] = {
        {"closed only", -1, true, false},
        {"open allowed", -1, false, true},
        {"special faces beside the hole", -4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        const std::vector<int> box = RegionBox(model, 1, 0, 3, 0, c.sideRegion1, AllSides & ~Top);
        Dict<int, int> sides;
        Dict<int, int> vertexIds;
        EXPECT_EQ(model.CollectRegionShell(1, 0, sides, vertexIds, c.closedOnly), c.closed);
        if (c.closed) {
            EXPECT_EQ(AsMap(sides), AllWith(box, 0));
            EXPECT_EQ(vertexIds.Count(), 8);
        }
    }
}

// Region 0 between the outer box (its region0 side) and the inner void (its
// region1 side): both shells, and their 16 vertices.
void ExpectShellsAroundVoid(SolidModel& model, const std::vector<int>& outer, const std::vector<int>& inner)
{
    Dict<int, int> sides;
    Dict<int, int> vertexIds;
    EXPECT_TRUE(model.CollectRegionShells(0, sides, vertexIds, true));
    std::map<int, int> expected = AllWith(outer, 0);
    for (int f : inner)
        expected[f] = 1;
    EXPECT_EQ(AsMap(sides), expected);
    EXPECT_EQ(vertexIds.Count(), 16);
}

TEST(SolidModelRegions, ShellStartFaceMustBoundTheRegion)
{
    SolidModel model(0);
    RegionBox(model, 1, 0, 3, 1, 2);
    Dict<int, int> sides;
    Dict<int, int> vertexIds;
    EXPECT_THROW(model.CollectRegionShell(1, 3, sides, vertexIds, false), SolidModel::TopoFaceRegionError);

    // An absent start face: the first face bounding the region, or nothing.
    sides.Set(99, 0);
    EXPECT_TRUE(model.CollectRegionShell(500, 3, sides, vertexIds, true));
    EXPECT_EQ(sides.Count(), 0);
    EXPECT_EQ(vertexIds.Count(), 0);
    EXPECT_TRUE(model.CollectRegionShell(500, 2, sides, vertexIds, true));
    EXPECT_EQ(sides.Count(), 12);
}

TEST(SolidModelRegions, ShellsOfAllSeedsAreGathered)
{
    // Region 0 lies between a box and a void inside it: two shells without a
    // common edge, one seed on each.
    SolidModel model(0);
    const std::vector<int> outer = RegionBox(model, 1, 0, 9, 0, -1);
    const std::vector<int> inner = RegionBox(model, 101, 3, 6, -1, 0);
    ASSERT_EQ(model.regionSeedFaces.Get(0).Count(), 1);
    ZTools::SmallSet<int, 3> seeds = model.regionSeedFaces.Get(0);
    seeds.Append(inner[0]);
    seeds.Append(outer[5]);  // on a shell already gathered
    model.regionSeedFaces.Set(0, seeds);

    ExpectShellsAroundVoid(model, outer, inner);

    // A region without seed faces has an empty shell.
    Dict<int, int> sides;
    Dict<int, int> vertexIds;
    model.regionSeedFaces.Set(7, ZTools::SmallSet<int, 3>());
    EXPECT_TRUE(model.CollectRegionShells(7, sides, vertexIds, true));
    EXPECT_EQ(sides.Count(), 0);
}

TEST(SolidModelRegions, ShellsReachAnInnerVoidWithoutItsOwnSeed)
{
    // Region 0 lies between a box and a closed void inside it; only the box
    // carries the region's seed.
    SolidModel model(0);
    const std::vector<int> outer = RegionBox(model, 1, 0, 9, 0, -1);
    const std::vector<int> inner = RegionBox(model, 101, 3, 6, -1, 0);
    ASSERT_EQ(model.regionSeedFaces.Get(0).Count(), 1);
    ASSERT_EQ(model.regionSeedFaces.Get(0)[0], outer[0]);
    ExpectShellsAroundVoid(model, outer, inner);
}

TEST(SolidModelRegions, FaceSidesOfOneSpace)
{
    SolidModel model(0);
    const std::vector<int> box = RegionBox(model, 1, 0, 3, 0, -1);
    AddGridTriangle(model, 50, GridVertex(5, 5, 5), GridVertex(6, 5, 5), GridVertex(5, 6, 5), 2, 2);

    EXPECT_EQ(AsMap(model.CollectFaceSides(3, 0)), AllWith(box, 1));
    EXPECT_EQ(AsMap(model.CollectFaceSides(3, 1)), AllWith(box, 2));
    // A free-floating face: the walk turns around its open edges onto its other side.
    EXPECT_EQ(AsMap(model.CollectFaceSides(50, 0)), (std::map<int, int>{{50, 3}}));
    EXPECT_EQ(AsMap(model.CollectFaceSides(-50, 1)), (std::map<int, int>{{50, 3}}));
}

TEST(SolidModelRegions, SpecialRegionShells)
{
    SolidModel model(0);
    const std::vector<int> first = RegionBox(model, 1, 0, 2, -4, -1);
    const std::vector<int> second = RegionBox(model, 101, 5, 7, -1, -4);
    RegionBox(model, 201, 3, 4, 0, -1);
    const List<Dict<int, int>> shells = model.SpecialRegionShells();
    ASSERT_EQ(shells.Count(), 2);
    std::set<std::map<int, int>> found{AsMap(shells[0]), AsMap(shells[1])};
    EXPECT_EQ(found, (std::set<std::map<int, int>>{AllWith(first, 0), AllWith(second, 1)}));
}

// ---- flood fill and the enclosing-region test

TEST(SolidModelRegions, FloodRegionLabelsOneSpace)
{
    SolidModel model(0);
    const std::vector<int> box = RegionBox(model, 1, 0, 3, -2, -1);
    AddGridTriangle(model, 50, GridVertex(5, 5, 5), GridVertex(6, 5, 5), GridVertex(5, 6, 5), -2, -3);

    Dict<int, int> reached;
    reached.Set(50, 0);
    model.FloodRegion(4, 0, 7, reached);
    std::map<int, int> expected = AllWith(box, 1);
    expected[50] = 0;  // present before, untouched
    EXPECT_EQ(AsMap(reached), expected);
    ExpectRegions(model, box, 7, -1);

    reached.Clear();
    model.FloodRegion(50, 1, 8, reached);
    EXPECT_EQ(AsMap(reached), (std::map<int, int>{{50, 3}}));
    ExpectRegions(model, {50}, 8, 8);
}

TEST(SolidModelRegions, EnclosingRegionsOfPendingSpaces)
{
    // Region 0 in a box 0..9 with a shell of -2 on both sides inside, and
    // region 1 in a box elsewhere. The tetrahedron touches the box at two of
    // its vertices, where a point test cannot decide.
    SolidModel model(0);
    const std::vector<int> outer = RegionBox(model, 1, 0, 9, 0, -1);
    const int p = GridVertex(0, 4, 4), q = GridVertex(9, 5, 5), r = GridVertex(4, 6, 3), s = GridVertex(5, 2, 6);
    AddGridTriangle(model, 101, p, q, r, -2, -2);
    AddGridTriangle(model, 102, p, s, q, -2, -2);
    AddGridTriangle(model, 103, p, r, s, -2, -2);
    AddGridTriangle(model, 104, q, s, r, -2, -2);
    const std::vector<int> shell = {101, 102, 103, 104};

    Dict<int, int> pending;
    for (int f : shell)
        pending.Set(f, 0);
    Dict<int, int> regions;
    regions.Set(0, outer[0]);
    EXPECT_TRUE(model.AssignEnclosingRegions(pending, regions));
    EXPECT_EQ(pending.Count(), 0);
    ExpectRegions(model, shell, 0, 0);
    ExpectRegions(model, outer, 0, -1);
}

TEST(SolidModelRegions, EnclosingRegionsWithoutWork)
{
    SolidModel model(0);
    RegionBox(model, 1, 0, 3, 0, -1);
    Dict<int, int> regions;
    regions.Set(0, 1);
    Dict<int, int> pending;
    EXPECT_TRUE(model.AssignEnclosingRegions(pending, regions));
    // Only sides of a known region or of none: nothing to test.
    pending.Set(1, 1);
    pending.Set(2, 0);
    EXPECT_FALSE(model.AssignEnclosingRegions(pending, regions));
    EXPECT_EQ(pending.Count(), 2);
}

TEST(SolidModelRegions, EnclosingRegionOutsideEveryRegion)
{
    SolidModel model(0);
    RegionBox(model, 1, 0, 3, 0, -1);
    const std::vector<int> shell = RegionBox(model, 101, 5, 7, -2, -5);
    Dict<int, int> pending;
    for (int f : shell)
        pending.Set(f, 0);
    Dict<int, int> regions;
    regions.Set(0, 1);
    EXPECT_THROW(model.AssignEnclosingRegions(pending, regions), SolidModel::NotInsideError);
}

TEST(SolidModelRegions, InnermostEnclosingRegionWins)
{
    // A box of region a holds a box of region b (no region outside b), which
    // holds a shell of -3: b encloses it, whatever the order of the regions.
    for (const auto& [a, b] : {std::pair<int, int>{0, 1}, std::pair<int, int>{1, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(std::pair<int, int>{a, b}));
        for (bool bFirst : {false, true}) {
            SCOPED_TRACE(bFirst ? "b first" : "a first");
            SolidModel model(0);
            RegionBox(model, 1, 0, 9, a, -1);
            RegionBox(model, 101, 2, 7, b, -1);
            const std::vector<int> shell = RegionBox(model, 201, 4, 5, -3, -3);
            Dict<int, int> pending;
            for (int f : shell)
                pending.Set(f, 0);
            Dict<int, int> regions;
            regions.Set(bFirst ? b : a, 1);
            regions.Set(bFirst ? a : b, 1);
            EXPECT_TRUE(model.AssignEnclosingRegions(pending, regions));
            ExpectRegions(model, shell, b, b);
        }
    }
}

// ---- region assignment after an insertion

TEST(SolidModelRegions, AssignValidRegionsChangesNothing)
{
    SolidModel model(0);
    RegionBox(model, 1, 0, 9, 0, -1);
    RegionBox(model, 101, 3, 6, -1, 0);  // a void in region 0
    const auto before = RegionsOf(model);
    Dict<int, int> pending;
    EXPECT_TRUE(model.AssignRegions(pending).Count() == 0);
    EXPECT_EQ(pending.Count(), 0);
    EXPECT_EQ(RegionsOf(model), before);
}

TEST(SolidModelRegions, AssignNewRegionsFromMarkedSpaces)
{
    // Region 4 in a box; inside it a shell whose inner sides are to become a
    // new region, and a face with -6 on both sides floating in that space.
    SolidModel model(0);
    const std::vector<int> outer = RegionBox(model, 1, 0, 9, 4, -1);
    const std::vector<int> inner = RegionBox(model, 101, 2, 7, -6, 4);
    AddGridTriangle(model, 300, GridVertex(4, 4, 4), GridVertex(5, 4, 4), GridVertex(4, 5, 4), -6, -6);
    const Msh3D::Testing::SolidModelCounters before = Msh3D::Testing::SolidModelCounters::Of(model);

    EXPECT_EQ(AsPairs(model.AssignRegions()), (std::vector<std::pair<int, int>>{{5, -6}}));
    ExpectRegions(model, inner, 5, 4);
    ExpectRegions(model, outer, 4, -1);
    EXPECT_FALSE(model.faces.Contains(300));
    ASSERT_TRUE(model.regionSeedFaces.Contains(5));
    ASSERT_EQ(model.regionSeedFaces.Get(5).Count(), 1);
    EXPECT_GE(model.regionSeedFaces.Get(5)[0], 101);
    EXPECT_LE(model.regionSeedFaces.Get(5)[0], 112);
    EXPECT_TRUE(CheckSolidModel(model, &before));
}

TEST(SolidModelRegions, AssignNewRegionIdsStartAtZero)
{
    SolidModel model(0);
    const std::vector<int> box = RegionBox(model, 1, 0, 3, -6, -1);
    ASSERT_EQ(model.regionSeedFaces.Count(), 0);
    EXPECT_EQ(AsPairs(model.AssignRegions()), (std::vector<std::pair<int, int>>{{0, -6}}));
    ExpectRegions(model, box, 0, -1);
    EXPECT_TRUE(model.regionSeedFaces.Contains(0));
}

TEST(SolidModelRegions, AssignCutRegions)
{
    struct Case {
        const char* name;
        bool membrane;  // cut by a wall across the box, else by a closed shell inside it
    };
    for (const Case& c : {Case{"wall across the box", true}, Case{"closed shell inside", false}}) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        std::vector<int> first;
        std::vector<int> second;
        std::vector<int> cut;
        if (c.membrane) {
            const WalledBox box = AddWalledBox(model);
            first = box.first;
            second = box.second;
            cut = box.wall;
        } else {
            first = RegionBox(model, 1, 0, 9, 2, -1);
            cut = RegionBox(model, 201, 3, 6, 2, 2);
        }
        const std::vector<std::pair<int, int>> created = AsPairs(model.AssignRegions());
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0], (std::pair<int, int>{3, 2}));
        // One side of the cut keeps 2, the other gets 3.
        const int kept = model.faces.Get(cut[0]).region0;
        for (int f : cut) {
            SCOPED_TRACE(f);
            const SolidModel::FaceData& face = model.faces.Get(f);
            EXPECT_EQ(std::set<int>({face.region0, face.region1}), std::set<int>({2, 3}));
            EXPECT_EQ(face.region0, kept);
        }
        // Both regions have seeds that bound them, so their shells can be walked.
        for (int region : {2, 3}) {
            SCOPED_TRACE(region);
            Dict<int, int> sides;
            Dict<int, int> vertexIds;
            EXPECT_TRUE(model.CollectRegionShells(region, sides, vertexIds, true));
            EXPECT_GE(sides.Count(), 12);
            for (const auto entry : sides) {
                const SolidModel::FaceData& face = model.faces.Get(entry.key);
                EXPECT_EQ(entry.value == 0 ? face.region0 : face.region1, region) << entry.key;
            }
        }
        if (c.membrane) {
            const int firstRegion = model.faces.Get(first[0]).region0;
            ExpectRegions(model, first, firstRegion, -1);
            ExpectRegions(model, second, firstRegion == 2 ? 3 : 2, -1);
        } else {
            ExpectRegions(model, first, 2, -1);
            ExpectRegions(model, cut, 3, 2);
        }
    }
}

TEST(SolidModelRegions, AssignFloodsSpacesWithoutRegion)
{
    // A space with one side of no region (or -4) is no region as a whole.
    for (int code : {-1, -4}) {
        SCOPED_TRACE(code);
        SolidModel model(0);
        const std::vector<int> box = RegionBox(model, 1, 0, 3, 0, -1);
        model.faces.Get(box[3]).region0 = -2;
        model.faces.Get(box[7]).region0 = code;
        model.faces.Get(box[9]).region1 = -4;
        EXPECT_EQ(model.AssignRegions().Count(), 0);
        ExpectRegions(model, box, -1, -1);
    }
}

TEST(SolidModelRegions, AssignEnclosedPlaceholderSpaces)
{
    SolidModel model(0);
    const std::vector<int> outer = RegionBox(model, 1, 0, 9, 0, -1);
    const std::vector<int> shell = RegionBox(model, 101, 3, 6, -5, -2);
    EXPECT_EQ(model.AssignRegions().Count(), 0);
    ExpectRegions(model, shell, 0, 0);

    SolidModel outside(0);
    RegionBox(outside, 1, 0, 3, 0, -1);
    RegionBox(outside, 101, 5, 7, -3, -2);
    EXPECT_THROW(outside.AssignRegions(), SolidModel::NotInsideError);
}

} // namespace

TEST(SolidModelRegions, NamedRegionCodes)
{
    struct Case {
        int code;
        bool enclosed;
    };
    const Case cases[] = {
        {SolidModel::NoRegion, false},
        {SolidModel::EnclosedFlawRegion, true},
        {SolidModel::EnclosedFlawRegionOther, true},
        {SolidModel::SpecialRegion, false},
        {SolidModel::EnclosedTemplateRegion, true},
        {SolidModel::NewRegion, false},
        {0, false},
        {7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SolidModel::TakesEnclosingRegion(c.code), c.enclosed);
    }
    EXPECT_EQ(SolidModel::NoRegion, -1);
    EXPECT_EQ(SolidModel::SpecialRegion, -4);
    EXPECT_EQ(SolidModel::NewRegion, -6);
}
