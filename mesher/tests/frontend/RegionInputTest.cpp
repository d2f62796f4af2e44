#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/tests/frontend/CrackRegionFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Msh3D::CrackRegion3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

/// Number of lines of the text that start with the tag.
int InputTagCount(const std::string& text, const std::string& tag)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.rfind(tag, 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(RegionInput, DuplicatesAreRefusedWithNothingChanged)
{
    CrackRegion3D region;
    std::ostringstream journal;
    region.Journal = &journal;
    region.JournalOn = true;
    region.AddNode(7, Trivex(1, 2, 3), false);
    EXPECT_THROW(region.AddNode(7, Trivex(9, 9, 9), true), CrackRegion3D::DuplicateNodeError);
    EXPECT_EQ(region.RegionNodes.Get(7), Trivex(1, 2, 3));
    EXPECT_FALSE(region.NodeFlags.Contains(7));

    CrackRegionAddTetNodes(region, 1);
    region.AddElement(CrackRegionElem(5, 0, CrackRegion3D::Tetrahedron, 0, {1, 2, 3, 4}));
    EXPECT_THROW(region.AddElement(CrackRegionElem(5, 3, CrackRegion3D::Tetrahedron, 0, {1, 2, 3, 7})),
                 CrackRegion3D::DuplicateElemError);
    EXPECT_EQ(region.RegionElems.Get(5).region, 0);
    EXPECT_EQ(region.RegionElems.Get(5).nodes[3], 4);

    // Neither refusal wrote a record.
    EXPECT_EQ(InputTagCount(journal.str(), "NODE:"), 5);
    EXPECT_EQ(InputTagCount(journal.str(), "ELEM:"), 1);

    // The finder saw the first element only.
    region.MeshBound->Compute();
    EXPECT_EQ(region.MeshBound->BoundaryFaces().Count(), 4);
}

TEST(RegionInput, OrderMismatchIsJournalledButNotStored)
{
    CrackRegion3D region;
    std::ostringstream journal;
    region.Journal = &journal;
    region.JournalOn = true;
    region.AddElement(CrackRegionElem(1, 0, CrackRegion3D::Tetrahedron, 0, {1, 2, 3, 4}));
    EXPECT_THROW(region.AddElement(CrackRegionElem(2, 0, CrackRegion3D::Tetrahedron, 1,
                                                   {1, 2, 3, 5, 11, 12, 13, 14, 15, 16})),
                 CrackRegion3D::OrderMismatchError);
    EXPECT_FALSE(region.RegionElems.Contains(2));
    EXPECT_EQ(region.MaxElemId, 1);
    EXPECT_EQ(region.EdgeMidsides.Count(), 0);
    EXPECT_EQ(region.ElemOrder, 0);
    EXPECT_FALSE(region.ElemOrderUnset);
    EXPECT_EQ(InputTagCount(journal.str(), "ELEM:"), 2);
}

TEST(RegionInput, QuadraticHexahedraRegisterTheirEdges)
{
    // Two 20-node hexahedra side by side share the face x = 1 and its four edges.
    // Corner (i, j, k) of the first box is 1 + i + 2j + 4k; the second box
    // starts at the first one's i = 1 corners and adds 100 + 2j + 4k.
    const auto corner = [](int box, int i, int j, int k) {
        if (box == 1 && i == 1)
            return 100 + 2 * j + 4 * k;
        return 1 + i + box + 2 * j + 4 * k;
    };
    const auto midside = [](int a, int b) { return 10000 + 200 * std::min(a, b) + std::max(a, b); };
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    CrackRegion3D region;
    int highest = 0;
    for (int box = 0; box < 2; ++box) {
        CrackRegion3D::RegionElem element;
        element.id = box + 1;
        element.shape = CrackRegion3D::Hexahedron;
        element.order = 1;
        for (int c = 0; c < 8; ++c)
            element.nodes[c] = corner(box, c & 1, (c >> 1) & 1, (c >> 2) & 1);
        for (int e = 0; e < 12; ++e) {
            element.nodes[8 + e] = midside(element.nodes[kEdges[e][0]], element.nodes[kEdges[e][1]]);
            highest = std::max(highest, element.nodes[8 + e]);
        }
        region.AddElement(element);
    }
    EXPECT_EQ(region.EdgeMidsides.Count(), 20);
    EXPECT_EQ(region.NextMidsideId, highest + 1);
    EXPECT_EQ(region.EdgeMidsides.Get(UPair<int>{2, 4}), midside(2, 4));
    EXPECT_EQ(region.ElemOrder, 1);
}

TEST(RegionInput, BoundaryFacesAndTheirIds)
{
    struct Case {
        const char* name;
        int first;
        int second;
        int nextFaceId;
        bool idZero;
    };
    const Case cases[] = {{"ids 0 and 5", 0, 5, 6, true}, {"ids 3 and 9", 3, 9, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        EXPECT_TRUE(region.AddBoundaryFace(c.first, List<int>{1, 2, 3}, 0, -1, false));
        EXPECT_TRUE(region.AddBoundaryFace(c.second, List<int>{1, 2, 3, 4}, 0, 1, true));
        EXPECT_EQ(region.NextFaceId, c.nextFaceId);
        EXPECT_EQ(region.FaceIdZero, c.idZero);
        EXPECT_TRUE(region.FacesGiven);
    }

    CrackRegion3D region;
    region.AddBoundaryFace(4, List<int>{1, 2, 3, 4}, 0, -1, false);
    // A list of five ids is the triangle of its first three; the same id replaces.
    EXPECT_FALSE(region.AddBoundaryFace(4, List<int>{5, 6, 7, 8, 9}, 2, 3, true));
    const CrackRegion3D::GivenFace& face = region.GivenFaces->Get(4);
    EXPECT_EQ(face.corners[0], 5);
    EXPECT_EQ(face.corners[2], 7);
    EXPECT_EQ(face.corners[3], -1);
    EXPECT_EQ(face.regionA, 2);
    EXPECT_EQ(face.regionB, 3);
    EXPECT_TRUE(face.retained);

    // Too few ids is bad input, refused before anything is stored.
    EXPECT_THROW(region.AddBoundaryFace(11, List<int>{1, 2}, 0, -1, false), ZTools::ArgumentError);
    EXPECT_FALSE(region.GivenFaces->Contains(11));
    EXPECT_EQ(region.NextFaceId, 5);
}

TEST(RegionInput, MarksMaterialsAndOtherShapes)
{
    CrackRegion3D region;
    region.AddNode(3, Trivex(0, 0, 0), true);
    region.MarkVertex(3, true);
    EXPECT_EQ(region.NodeFlags.Get(3), 3);
    EXPECT_EQ(region.MaxNodeId, 3);

    // A material alone leaves the boundary to the elements.
    region.SetRegionMaterial(4, 17);
    EXPECT_FALSE(region.FacesGiven);
    EXPECT_EQ(region.GivenMaterials->Get(4), 17);
    EXPECT_EQ(region.GivenFaces, nullptr);

    // An unknown shape or order is refused, naming the element, before it is
    // journalled or stored.
    const struct {
        int shape;
        int order;
    } bad[] = {{4, 1}, {-1, 0}, {7, 0}, {0, 2}, {3, -1}};
    for (const auto& c : bad) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.order);
        CrackRegion3D other;
        std::ostringstream journal;
        other.Journal = &journal;
        other.JournalOn = true;
        try {
            other.AddElement(CrackRegionElem(9, 0, c.shape, c.order, {1, 2, 3, 4, 5, 6}));
            ADD_FAILURE() << "accepted";
        } catch (const ZTools::ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find("element 9"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(other.RegionElems.Contains(9));
        EXPECT_EQ(InputTagCount(journal.str(), "ELEM:"), 0);
        EXPECT_TRUE(other.ElemOrderUnset);
    }
}

// Elements come in the FE model's orientation (det J > 0 under the element
// classes) and are turned once on entry, mid-side nodes with their edges:
// every face the boundary finder lists turns into its element, so one
// element's boundary faces enclose a positive volume seen from inside.
TEST(RegionInput, ElementsInTheModelsOrientationAreTurnedOnce)
{
    struct Case {
        const char* name;
        int shape;
        std::vector<Trivex> corners;
        std::vector<int> order; // model-oriented corner order over the positions
    };
    const std::vector<Trivex> cube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const Case cases[] = {
        {"tetrahedron", CrackRegion3D::Tetrahedron, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 3}},
        {"pyramid", CrackRegion3D::Pyramid, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
         {0, 3, 2, 1, 4}},
        {"wedge", CrackRegion3D::Wedge, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {0, 2, 1, 3, 5, 4}},
        {"hexahedron", CrackRegion3D::Hexahedron, cube, {0, 2, 1, 3, 4, 6, 5, 7}},
    };
    for (const Case& c : cases) {
        for (const int order : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << " order " << order);
            CrackRegion3D region;
            for (size_t k = 0; k < c.corners.size(); ++k)
                region.AddNode(1 + static_cast<int>(k), c.corners[k], false);
            CrackRegion3D::RegionElem element;
            element.id = 1;
            element.shape = c.shape;
            element.order = order;
            for (size_t k = 0; k < c.order.size(); ++k)
                element.nodes[k] = 1 + c.order[k];
            // Mid-side node of corners a and b: 100 a + b, a < b.
            std::map<std::pair<int, int>, int> midsides;
            const int edges[4][12][2] = {
                {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}},
                {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}},
                {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}},
                {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
            };
            const int edgeCount[4] = {6, 8, 9, 12};
            if (order == 1) {
                for (int e = 0; e < edgeCount[c.shape]; ++e) {
                    const int a = element.nodes[edges[c.shape][e][0]];
                    const int b = element.nodes[edges[c.shape][e][1]];
                    const int m = 100 * std::min(a, b) + std::max(a, b);
                    element.nodes[static_cast<int>(c.order.size()) + e] = m;
                    midsides[{std::min(a, b), std::max(a, b)}] = m;
                }
            }
            region.AddElement(element);
            // The mid-side nodes stay on their edges.
            EXPECT_EQ(region.EdgeMidsides.Count(), order == 1 ? edgeCount[c.shape] : 0);
            for (const auto& [edge, m] : midsides)
                EXPECT_EQ(region.EdgeMidsides.Get(UPair<int>{edge.first, edge.second}), m);
            // Signed volume of the faces, each turned into the element: negative.
            region.MeshBound->Compute();
            Trivex centre;
            for (const Trivex& p : c.corners)
                centre += p / static_cast<double>(c.corners.size());
            double volume = 0.0;
            for (const auto entry : region.MeshBound->BoundaryFaces()) {
                const List<int>& f = entry.value;
                for (int k = 1; k + 1 < f.Count(); ++k) {
                    const Trivex a = region.RegionNodes.Get(f[0]) - centre;
                    const Trivex b = region.RegionNodes.Get(f[k]) - centre;
                    const Trivex d = region.RegionNodes.Get(f[k + 1]) - centre;
                    volume += a.Dot(b.Cross(d)) / 6.0;
                }
            }
            EXPECT_LT(volume, 0.0);
        }
    }
}

namespace {

/// A block of nx × ny × nz hexahedra (quadratic: mid-side nodes on every
/// edge) with lattice nodes numbered from 1 and element ids from 1, the
/// elements in region 0 below x = nx / 2 and region 1 beyond it. Nodes with
/// x = 0 are retained. Both lists are shuffled with a fixed seed, so that
/// the ids come scattered as a table's walk gives them.
struct VolumeBlock {
    std::vector<std::pair<int, Trivex>> nodes;
    std::vector<bool> retained;
    std::vector<CrackRegion3D::RegionElem> elements;

    VolumeBlock(int nx, int ny, int nz, int order)
    {
        const int sx = 2 * nx + 1, sy = 2 * ny + 1, sz = 2 * nz + 1;
        const auto id = [&](int i, int j, int k) { return 1 + i + sx * (j + sy * k); };
        for (int k = 0; k < sz; ++k)
            for (int j = 0; j < sy; ++j)
                for (int i = 0; i < sx; ++i) {
                    nodes.emplace_back(id(i, j, k), Trivex(0.5 * i, 0.5 * j, 0.5 * k));
                    retained.push_back(i == 0);
                }
        static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    CrackRegion3D::RegionElem element;
                    element.id = 1 + i + nx * (j + ny * k);
                    element.region = 2 * i < nx ? 0 : 1;
                    element.shape = CrackRegion3D::Hexahedron;
                    element.order = order;
                    // Corner a + 2b + 4c of the element at lattice corner (b, a, c): the model's orientation.
                    int lattice[8][3];
                    for (int c = 0; c < 8; ++c) {
                        lattice[c][0] = 2 * i + 2 * ((c >> 1) & 1);
                        lattice[c][1] = 2 * j + 2 * (c & 1);
                        lattice[c][2] = 2 * k + 2 * ((c >> 2) & 1);
                        element.nodes[c] = id(lattice[c][0], lattice[c][1], lattice[c][2]);
                    }
                    for (int e = 0; order == 1 && e < 12; ++e) {
                        const int* a = lattice[kEdges[e][0]];
                        const int* b = lattice[kEdges[e][1]];
                        element.nodes[8 + e] = id((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
                    }
                    elements.push_back(element);
                }
        std::mt19937 random(257);
        std::vector<std::size_t> places(nodes.size());
        for (std::size_t t = 0; t < places.size(); ++t)
            places[t] = t;
        std::shuffle(places.begin(), places.end(), random);
        std::vector<std::pair<int, Trivex>> shuffledNodes;
        std::vector<bool> shuffledRetained;
        for (const std::size_t t : places) {
            shuffledNodes.push_back(nodes[t]);
            shuffledRetained.push_back(retained[t]);
        }
        nodes = std::move(shuffledNodes);
        retained = std::move(shuffledRetained);
        std::shuffle(elements.begin(), elements.end(), random);
    }

    CrackRegion3D::VolumeInput Input() const
    {
        CrackRegion3D::VolumeInput input;
        input.nodeCount = static_cast<int>(nodes.size());
        input.elementCount = static_cast<int>(elements.size());
        input.nodes = [this](const std::function<void(int, const Trivex&, bool)>& visit) {
            for (std::size_t t = 0; t < nodes.size(); ++t)
                visit(nodes[t].first, nodes[t].second, retained[t]);
        };
        input.elements = [this](const std::function<void(const CrackRegion3D::RegionElem&)>& visit) {
            for (const CrackRegion3D::RegionElem& element : elements)
                visit(element);
        };
        return input;
    }
};

/// Everything the input leaves in a region, the tables in their walk order,
/// as text.
std::string RegionInputState(CrackRegion3D& region)
{
    std::ostringstream out;
    out << "max " << region.MaxNodeId << " " << region.MaxElemId << " next " << region.NextMidsideId << " order "
        << region.ElemOrder << " " << region.ElemOrderUnset << "\n";
    for (const auto entry : region.RegionNodes)
        out << "n " << entry.key << " " << entry.value.x << " " << entry.value.y << " " << entry.value.z << "\n";
    for (const auto entry : region.NodeFlags)
        out << "f " << entry.key << " " << entry.value << "\n";
    for (const auto entry : region.RegionElems) {
        out << "e " << entry.key << " " << entry.value.region << " " << entry.value.shape << " " << entry.value.order;
        for (const int node : entry.value.nodes)
            out << " " << node;
        out << "\n";
    }
    for (const auto entry : region.EdgeMidsides)
        out << "m " << entry.key.first << " " << entry.key.second << " " << entry.value << "\n";
    for (const auto& face : region.MeshBound->Faces())
        out << "face " << face.firstOwner << " " << face.firstLocal << " " << face.secondOwner << " "
            << face.secondLocal << " " << face.corners[0] << " " << face.corners[1] << " " << face.corners[2] << " "
            << face.corners[3] << "\n";
    region.MeshBound->Compute();
    for (const auto entry : region.MeshBound->BoundaryFaces()) {
        out << "b " << entry.key;
        for (const int corner : entry.value)
            out << " " << corner;
        const UPair<int>& sides = region.MeshBound->BoundarySides().Get(entry.key);
        out << " sides " << sides.first << " " << sides.second << "\n";
    }
    for (const auto entry : region.MeshBound->RegionNumbers())
        out << "r " << entry.key << " " << entry.value << "\n";
    return out.str();
}

/// Where two texts first differ, as the line number and both lines, or
/// nothing when they are the same: a large region's texts are too long for
/// a line-by-line comparison to show.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream inA(a);
    std::istringstream inB(b);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(inA, lineA));
        const bool moreB = static_cast<bool>(std::getline(inB, lineB));
        if (!moreA && !moreB)
            return "";
        if (moreA != moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": '" + (moreA ? lineA : "(end)") + "' against '" +
                   (moreB ? lineB : "(end)") + "'";
    }
}

/// What AddVolume or the additions one by one threw, or "none".
template <class Add>
std::string Outcome(Add&& add)
{
    try {
        add();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "none";
}

} // namespace

// A whole volume handed over at once leaves the region, its journal and its
// refusals as the nodes and then the elements given one by one do: the same
// tables walked in the same order, the same boundary, the same records. The
// large block's faces are entered from many runs of its element walk while it
// goes on, and its journal records are formatted in several runs; a walk of
// more elements than it announced hands the rest over after those entered
// ahead.
TEST(RegionInput, VolumeAtOnceLeavesWhatOneByOneLeaves)
{
    struct Case {
        const char* name;
        int order;
        int badElement;   // position of an element made refusable, -1 for none
        int badShape;     // its shape (-1 keeps it), else its order flips
        bool nodeBefore;  // the region holds a node before the volume comes
        int edge;         // elements along each side of a cube, 0 for the 4 × 3 × 3 block
        int announced;    // elements the input announces, -1 for as many as it has
    };
    const Case cases[] = {
        {"quadratic", 1, -1, -1, false, 0, -1},
        {"linear", 0, -1, -1, false, 0, -1},
        {"order mismatch", 1, 17, -1, false, 0, -1},
        {"unknown shape", 0, 5, 9, false, 0, -1},
        {"mid-side id without room after it", 1, 30, -2, false, 0, -1},
        {"node given before", 1, -1, -1, true, 0, -1},
        {"fewer elements announced", 1, -1, -1, false, 0, 20},
        {"none announced, one refused", 1, 30, -1, false, 0, 0},
        {"large block", 1, -1, -1, false, 21, -1},
        {"large block, a late element refused", 1, 9000, -1, false, 21, -1},
        {"large block, fewer elements announced", 1, -1, -1, false, 21, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeBlock block = c.edge > 0 ? VolumeBlock(c.edge, c.edge, c.edge, c.order) : VolumeBlock(4, 3, 3, c.order);
        if (c.badElement >= 0) {
            CrackRegion3D::RegionElem& bad = block.elements[static_cast<std::size_t>(c.badElement)];
            if (c.badShape == -2)
                bad.nodes[19] = INT_MAX;
            else if (c.badShape >= 0)
                bad.shape = c.badShape;
            else
                bad.order = 1 - bad.order;
        }
        CrackRegion3D atOnce;
        CrackRegion3D oneByOne;
        std::ostringstream atOnceJournal;
        std::ostringstream oneByOneJournal;
        atOnce.Journal = &atOnceJournal;
        oneByOne.Journal = &oneByOneJournal;
        atOnce.JournalOn = oneByOne.JournalOn = true;
        if (c.nodeBefore) {
            const std::pair<int, Trivex>& node = block.nodes[40];
            atOnce.AddNode(node.first, node.second, false);
            oneByOne.AddNode(node.first, node.second, false);
        }
        CrackRegion3D::VolumeInput input = block.Input();
        if (c.announced >= 0)
            input.elementCount = c.announced;
        atOnce.ExpectRegionSize(input.nodeCount, input.elementCount);
        oneByOne.ExpectRegionSize(input.nodeCount, input.elementCount);
        const std::string atOnceOutcome = Outcome([&] { atOnce.AddVolume(input); });
        const std::string oneByOneOutcome = Outcome([&] {
            for (std::size_t t = 0; t < block.nodes.size(); ++t)
                oneByOne.AddNode(block.nodes[t].first, block.nodes[t].second, block.retained[t]);
            for (const CrackRegion3D::RegionElem& element : block.elements)
                oneByOne.AddElement(element);
        });
        EXPECT_EQ(atOnceOutcome, oneByOneOutcome);
        EXPECT_EQ(atOnceOutcome == "none", c.badElement < 0 && !c.nodeBefore);
        EXPECT_EQ(FirstDifference(atOnceJournal.str(), oneByOneJournal.str()), "");
        EXPECT_EQ(FirstDifference(RegionInputState(atOnce), RegionInputState(oneByOne)), "");
        if (c.badElement < 0 && !c.nodeBefore && c.edge == 0) {
            EXPECT_EQ(atOnce.RegionElems.Count(), 36);
            // Edges along x 4 × 4 × 4, along y 5 × 3 × 4, along z 5 × 4 × 3.
            EXPECT_EQ(atOnce.EdgeMidsides.Count(), c.order == 1 ? 184 : 0);
        }
    }
}

// A node or element walk that fails part of the way passes its error on and
// leaves the region as it was, even after faces were entered from the
// elements already walked.
TEST(RegionInput, FailedWalkLeavesTheRegionAsItWas)
{
    for (const bool inElements : {true, false}) {
        SCOPED_TRACE(inElements ? "element walk" : "node walk");
        const VolumeBlock block(21, 21, 21, 1);
        CrackRegion3D::VolumeInput input = block.Input();
        const auto walkElements = input.elements;
        const auto walkNodes = input.nodes;
        if (inElements)
            input.elements = [&block](const std::function<void(const CrackRegion3D::RegionElem&)>& visit) {
                for (std::size_t t = 0; t < block.elements.size(); ++t) {
                    if (t == 5000)
                        throw std::runtime_error("element walk failed");
                    visit(block.elements[t]);
                }
            };
        else
            input.nodes = [&](const std::function<void(int, const Trivex&, bool)>& visit) {
                walkNodes(visit);
                throw std::runtime_error("node walk failed");
            };
        CrackRegion3D region;
        CrackRegion3D untouched;
        std::ostringstream journal;
        region.Journal = &journal;
        region.JournalOn = true;
        region.ExpectRegionSize(input.nodeCount, input.elementCount);
        untouched.ExpectRegionSize(input.nodeCount, input.elementCount);
        EXPECT_EQ(Outcome([&] { region.AddVolume(input); }),
                  inElements ? "element walk failed" : "node walk failed");
        EXPECT_EQ(journal.str(), "");
        EXPECT_EQ(region.MeshBound->ElementCount(), 0);
        EXPECT_EQ(FirstDifference(RegionInputState(region), RegionInputState(untouched)), "");
        // The region takes the whole volume afterwards.
        input.elements = walkElements;
        input.nodes = walkNodes;
        EXPECT_EQ(Outcome([&] { region.AddVolume(input); }), "none");
        EXPECT_EQ(region.MeshBound->ElementCount(), 21 * 21 * 21);
    }
}
